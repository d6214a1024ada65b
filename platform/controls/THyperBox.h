#pragma once

#include "platform/ui/TCustomControl.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class THyperBox;
class TScrollBarEx;
struct THintInfo;

/// Control codes of the hyper-box markup (UTF-16 units inside its text).
namespace hyper {
constexpr char16_t Link = 1, HeaderStart = 2, HeaderEnd = 3, HintMark = 4, SilentLink = 5, Collapse = 6,
                   Expand = 7, CheckOff = 8, CheckOn = 9, ExpandSpace = 11, Bold = 12, LineEnd = 13,
                   Colour = 14, Grey = 15, Background = 16, Rule = 17, Glyph = 18, Swatch = 19, Indent1 = 20,
                   Indent2 = 21, Centre = 22, NoBreakSpace = 0xA0;
}

/// The running style of hyper-box text.
struct THyperStyle {
    bool Bold = false;
    bool Indent1 = false;
    bool Indent2 = false;
    bool Centred = false;
    bool Grey = false;
    friend bool operator==(const THyperStyle&, const THyperStyle&) = default;
};

/// One laid-out line, owned by its box. Positions are 0-based indices into the box's text.
struct THyperBoxLine {
    int32_t Start = 0;
    int32_t Count = 0;
    std::vector<int32_t> Widths; ///< one per character of the line, 0 for codes
    int32_t Width = 0;           ///< from the left margin, indentation included
    THyperStyle Style;
    uint32_t TextColour = 0;
    uint32_t BackColour = 0;
};

/// A link that shows as one, or a silent link that reads as plain text.
enum class THyperLinkKind : uint8_t { Link, Silent };

/// One link, owned by its box: the positions of its opening and closing codes and its numbers.
struct THyperBoxHLink {
    THyperLinkKind Kind = THyperLinkKind::Link;
    int32_t Start = 0;
    int32_t End = 0;
    int32_t Number1 = 0;
    int32_t Number2 = 0;
    std::string Hint; ///< UTF-8
};

/// The lengths of the layout in pixels.
struct THyperMetrics {
    int32_t LeftMargin = 8;
    int32_t Indent1 = 12;
    int32_t Indent2 = 22;
    int32_t ExpanderSide = 9;
    int32_t ExpanderGap = 4;
    int32_t CheckSide = 13;
    int32_t CheckGap = 5;
    int32_t GlyphWidth = 16;
};

/// The width of one character of the text in the given weight.
using THyperMeasure = std::function<int32_t(char16_t c, bool bold)>;

/// Wraps hyper-box text to `maxWidth`; every line holds at least one visible character when there is one.
std::vector<THyperBoxLine> LayoutHyperText(std::u16string_view text, int32_t maxWidth,
                                           const THyperMetrics& metrics, const THyperMeasure& measure,
                                           uint32_t textColour, uint32_t backColour);
/// The links of hyper-box text with their numbers and hints.
std::vector<THyperBoxHLink> ParseHyperLinks(std::u16string_view text);

/// A link with one number: code 1, header, text, code 1.
std::u16string FormatLink(int32_t number, std::u16string_view text);
/// A link with two numbers.
std::u16string FormatLink2(int32_t number1, int32_t number2, std::u16string_view text);
/// Text from a document made safe for a hyper box: the markup codes 1 to 22 become spaces.
std::u16string EscapeHyperText(std::u16string_view text);

using TLinkClickEvent = std::function<void(const THyperBoxHLink* link, host::TPoint point, bool doubleClick)>;
using TLinkCursorEvent = std::function<int32_t(int32_t number)>;
using TLinkColorEvent = std::function<void(const THyperBoxHLink* link, uint32_t& colour)>;
using TLinkHintEvent = std::function<void(THintInfo& info, int32_t number1, int32_t number2)>;
using TDragMoveEvent = std::function<void(TComponent* sender, int32_t& cursor)>;

/// Shows a short rich text with clickable links, expand and check boxes, glyphs, swatches, bold and grey
/// runs, indented and centred lines and rules, word-wrapped, scrolled vertically by the program's own
/// scroll bar, and painted through an off-screen bitmap. Owners build the text with the markup and
/// receive clicks, cursor, colour and hint requests and drags by callbacks.
class THyperBox : public TCustomControl {
public:
    explicit THyperBox(TComponent* owner);
    ~THyperBox() override;
    const char* ClassName() const override;

    std::u16string Text;
    /// Wraps `Text` to `width` (0: the control's width), shows or hides the scroll bar, parses the links
    /// and repaints. `topLine` is the owner's variable for the first visible line (null: the box's own).
    void LayoutText(int32_t width = 0, int32_t* topLine = nullptr);
    int32_t LayoutWidth() const { return m_layoutWidth; }
    const std::vector<THyperBoxLine>& Lines() const { return m_lines; }
    const std::vector<THyperBoxHLink>& Links() const { return m_links; }
    int32_t TopLine() const { return *m_topLine; }
    void SetTopLine(int32_t line);
    int32_t VisibleLines = INT32_MAX;
    int32_t GetLineHeight();
    int32_t MaxLineWidth() const { return m_maxLineWidth; }
    int32_t TopMargin() const { return m_metrics.ExpanderGap; }
    int32_t XOffset = 0;
    const THyperMetrics& Metrics() const { return m_metrics; }

    uint32_t BackColor = 0xFFFFFF;
    uint32_t TextColor = 0;
    uint32_t LinkColor = 0xFF0000;
    uint32_t HotLinkColor = 0x0000FF;
    uint32_t GreyColor = 0xA0A0A0;
    /// The interface colour mode's panel colours in place of the five colours.
    void UsePanelColors();
    bool StyleLinks = true;
    bool Border = true;
    bool InvertGlyphsInDarkMode = false;
    bool AllowDrag = false;
    bool Suspended = false;

    const THyperBoxHLink* HotLink() const { return m_hotLink; }
    const THyperBoxHLink* PressedLink() const { return m_pressedLink; }
    bool Dragging() const { return m_dragging; }
    TScrollBarEx* ScrollBar() const { return m_scrollBar; }

    /// The link whose opening code is at or before `pos` and whose closing code is after it, or null.
    const THyperBoxHLink* LinkAtPosition(int32_t pos) const;
    /// The link under a client point, or null.
    const THyperBoxHLink* LinkAtPoint(int32_t x, int32_t y);

    TLinkClickEvent OnLinkClick;
    TLinkCursorEvent OnLinkCursor;
    TLinkColorEvent OnLinkColor;
    TLinkHintEvent OnLinkHint;
    TNotifyEvent OnHotChange;
    TDragMoveEvent OnDragMove;
    TNotifyEvent OnDragEnd;

    void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;

private:
    int32_t TextLeft(const THyperBoxLine& line) const;
    void SetHotLink(const THyperBoxHLink* link);
    void UpdateHotLinkFromCursor();
    void CancelMouseModes();
    void ScrollBarChanged();
    void StopDragging();
    void PaintLine(graphics::TCanvas& canvas, const THyperBoxLine& line, int32_t y);
    int32_t MeasureChar(char16_t c, bool bold);

    std::vector<THyperBoxLine> m_lines;
    std::vector<THyperBoxHLink> m_links;
    int32_t m_ownTopLine = 0;
    int32_t* m_topLine = &m_ownTopLine;
    int32_t m_layoutWidth = 0;
    int32_t m_lineHeight = 0;
    int32_t m_maxLineWidth = 0;
    THyperMetrics m_metrics;
    const THyperBoxHLink* m_hotLink = nullptr;
    const THyperBoxHLink* m_pressedLink = nullptr;
    host::TPoint m_pressPoint;
    bool m_dragging = false;
    bool m_timerOn = false;
    bool m_settingBar = false;
    int32_t m_cursorY = 0;
    TScrollBarEx* m_scrollBar = nullptr;
};

} // namespace platform
