#pragma once

// The inside of the menus, shared by Menu.cpp and MenuLoop.cpp only.

#include "host/window/Menu.h"

#include <string>
#include <vector>

namespace host {

class TDeviceContext;

struct TMenuEntry {
    uint32_t Type = 0;
    uint32_t State = 0;
    uint32_t Id = 0;
    THMenu SubMenu{};
    uintptr_t Data = 0;
    std::u16string Text;
    TRect Rect; ///< laid out: bar coordinates (window rectangle) or pop-up client coordinates
};

struct TMenuRecord {
    THMenu Handle{};
    bool Popup = false;
    std::vector<TMenuEntry> Entries;
    bool HasBackground = false;
    TColorRef Background = 0;
    THwnd BarWindow{}; ///< the window whose bar this menu is
};

TMenuRecord* FindMenuRecord(THMenu menu);
/// The entry named by position or, by command id, searched depth first through the sub-menus.
TMenuEntry* FindMenuEntry(THMenu menu, uint32_t item, uint32_t flags, TMenuRecord** owner = nullptr,
                          int32_t* position = nullptr);

inline bool IsSeparatorEntry(const TMenuEntry& entry)
{
    return (entry.Type & MFT_SEPARATOR) != 0;
}
inline bool IsEnabledEntry(const TMenuEntry& entry)
{
    return (entry.State & MFS_GRAYED) == 0;
}

/// The menu font of the desktop, selected into `dc` while the object lives.
class TMenuFontScope {
public:
    explicit TMenuFontScope(TDeviceContext& dc);
    ~TMenuFontScope();
    TMenuFontScope(const TMenuFontScope&) = delete;
    TMenuFontScope& operator=(const TMenuFontScope&) = delete;

private:
    TDeviceContext& m_dc;
    class TGdiFont* m_previous;
};

/// Measures an entry: WM_MEASUREITEM to the owner for an owner-drawn one, else from its caption.
TSize MeasureMenuEntry(THwnd owner, const TMenuEntry& entry, bool bar, TDeviceContext& dc);
/// Draws an entry in `rect`: WM_DRAWITEM to the owner for an owner-drawn one, else the caption.
void DrawMenuEntry(THwnd owner, THMenu menu, const TMenuEntry& entry, TDeviceContext& dc, const TRect& rect,
                   bool bar, bool hot, bool noAccel);
/// The ODS_ bits of an entry.
uint32_t MenuEntryDrawState(const TMenuEntry& entry, bool hot, bool noAccel);
/// Lays out the pop-up's entries in columns (client coordinates); returns the window size.
TSize LayoutPopupMenu(THwnd owner, TMenuRecord& menu);
/// Lays out a bar for a window `width` pixels wide; returns its height.
int32_t LayoutMenuBar(THwnd hwnd, TMenuRecord& menu, int32_t width);
/// Paints a window's bar into its bar image and shows it.
void PaintMenuBar(THwnd hwnd);
/// The index of the entry of a bar at a point of the window rectangle (-1 none).
int32_t MenuBarEntryAt(THwnd hwnd, TPoint windowPoint);
/// Whether the entries of the window's menus show their "&" underlines now: always while a loop
/// opened from the keyboard runs, else by the window's keyboard-cue state.
bool MenuCuesShown(THwnd hwnd);

/// The loop's answer to the keys of a window with a bar (DefWindowProc): Alt pressed and released
/// alone, and F10.
bool MenuKeyFromDefault(THwnd hwnd, uint32_t message, TWParam wParam);

/// A mouse button went down: an Alt held for a click or a drag is not Alt pressed alone, and its
/// release does not select the menu bar.
void ForgetAltPressedAlone();

} // namespace host
