#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Formatted text, edges and frame controls drawn on a device context by the desktop's rules.

namespace host {

class TDeviceContext;

/// DrawText flags.
constexpr uint32_t DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800, DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000,
                   DT_END_ELLIPSIS = 0x8000, DT_WORD_ELLIPSIS = 0x40000, DT_HIDEPREFIX = 0x100000,
                   DT_PREFIXONLY = 0x200000;

/// Draws text in a rectangle with the selected font, the text colour and the background mode:
/// lines end at CR, LF or CR LF; with DT_WORDBREAK lines also break between words, and a word wider
/// than the rectangle stays whole (DT_EDITCONTROL breaks it between characters instead); "&" marks
/// the next character as a mnemonic (underlined, "&&" is one "&") unless DT_NOPREFIX; DT_HIDEPREFIX
/// draws no underline and DT_PREFIXONLY only the underline. Tabs expand to stops of 8 average
/// character widths (DT_TABSTOP: the count in bits 8..15). Output is clipped to the rectangle unless
/// DT_NOCLIP. With DT_CALCRECT nothing is drawn: the rectangle's right and bottom are set to bound the
/// text. Returns the height of the text (from the rectangle's top when vertically centred or at the
/// bottom: the offset of the text's bottom); 0 for an empty context.
int32_t DrawText(TDeviceContext& dc, std::u16string_view text, TRect& rect, uint32_t flags);

/// The text without mnemonic marks ("&x" becomes "x", "&&" becomes "&").
std::u16string StripMnemonics(std::u16string_view text);
/// The mnemonic character of a caption (after the first single "&" that is not the last character),
/// or 0.
char16_t MnemonicOf(std::u16string_view text);

/// DrawEdge edges and flags.
constexpr uint32_t BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
                   EDGE_RAISED = 0x5, EDGE_SUNKEN = 0xA, EDGE_ETCHED = 0x6, EDGE_BUMP = 0x9;
constexpr uint32_t BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF,
                   BF_MIDDLE = 0x800, BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000,
                   BF_MONO = 0x8000;

/// Draws the 3-D edges of a rectangle in the system colours; with BF_ADJUST the rectangle shrinks to
/// what lies inside them.
bool DrawEdge(TDeviceContext& dc, TRect& rect, uint32_t edge, uint32_t flags);

/// DrawFrameControl kinds and states.
constexpr uint32_t DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4;
constexpr uint32_t DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIO = 0x4, DFCS_BUTTON3STATE = 0x8,
                   DFCS_BUTTONPUSH = 0x10, DFCS_SCROLLUP = 0x0, DFCS_SCROLLDOWN = 0x1, DFCS_SCROLLLEFT = 0x2,
                   DFCS_SCROLLRIGHT = 0x3, DFCS_SCROLLCOMBOBOX = 0x5, DFCS_MENUARROW = 0x0,
                   DFCS_MENUCHECK = 0x1, DFCS_MENUBULLET = 0x2, DFCS_CAPTIONCLOSE = 0x0,
                   DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_FLAT = 0x4000,
                   DFCS_MONO = 0x8000;

/// Draws a check box, radio button, push button, scroll arrow, menu glyph or caption button of the
/// desktop in a rectangle.
bool DrawFrameControl(TDeviceContext& dc, const TRect& rect, uint32_t kind, uint32_t state);

/// Draws a glyph of the "Marlett" symbol font as a shape, centred in the rectangle at the size the
/// font would give it: "0" minimize, "1" maximize, "2" restore, "3" "4" "5" "6" left, right, up and
/// down triangles, "7" "8" small left and right triangles, "a" check mark, "h" and "i" bullets, "n" radio
/// dot, "r" close cross. Other characters draw nothing and answer false.
bool DrawMarlettGlyph(TDeviceContext& dc, const TRect& rect, char16_t glyph, TColorRef color);

} // namespace host
