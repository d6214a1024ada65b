/*
 * Turns text with embedded one-character codes into wrapped lines and clickable links, then paints
 * them and answers the mouse. LayoutText is the hub: it rebuilds m_lines with LayoutHyperText and
 * m_links with ParseHyperLinks, and painting and hit testing read the results. Lines and links
 * hold indices into Text, so a change of Text needs a new LayoutText before the next paint or
 * mouse message. m_hotLink and m_pressedLink point into m_links and end with it. Handlers may
 * destroy the box or lay it out again, so the mouse code checks a TControlWatch and looks links up
 * afresh after calling them.
 */
#include "platform/controls/THyperBox.h"

#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Glyphs.h"
#include "model/NumberText.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/THintWindow.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform {

using namespace graphics;

namespace hyperdetail {

/// Where a code of the markup ends and the number it carries.
struct THyperCode {
    size_t Next = 0;
    // Tells a missing or malformed number from a real 0, which is a valid colour and glyph number.
    bool HasNumber = false;
    uint32_t Number = 0;
};

/// Reads decimal digits up to the code `close`; a text that is no number below 2^32 counts as none.
static THyperCode ReadNumberTo(std::u16string_view text, size_t from, char16_t close)
{
    THyperCode code;
    size_t end = text.find(close, from);
    if (end == std::u16string_view::npos)
        end = text.size();
    // Set before the digits are checked, so a malformed number is still skipped whole instead of
    // showing up as text. Without a closing code the rest of the text belongs to this code.
    code.Next = end < text.size() ? end + 1 : end;
    const std::u16string_view digits = text.substr(from, end - from);
    // Ten digits are enough for any 32-bit value and keep the sum far from overflowing 64 bits;
    // leading zeros count towards the ten.
    if (digits.empty() || digits.size() > 10)
        return code;
    uint64_t value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return code;
        value = value * 10 + uint64_t(c - u'0');
    }
    // For example 4294967295 is accepted, while 4294967296 also has ten digits but is refused
    // here.
    if (value > 0xFFFFFFFFu)
        return code;
    code.HasNumber = true;
    code.Number = uint32_t(value);
    return code;
}

/// The extent of the code at `p`: a link's opening code takes its header and hint with it, the codes
/// that carry a number take it up to their closing code.
static THyperCode ReadHyperCode(std::u16string_view text, size_t p)
{
    // The caller must pass p below the text's length. Layout and painting both step by the extent
    // found here, which keeps the stored widths in step with the characters.
    const size_t n = text.size();
    const char16_t c = text[p];
    THyperCode code;
    code.Next = p + 1;
    switch (c) {
    case hyper::Link:
    case hyper::SilentLink:
        // The header is looked for before the hint, the same order ParseHyperLinks uses; a hint
        // placed ahead of the header would leave the header outside this code's extent.
        if (code.Next < n && text[code.Next] == hyper::HeaderStart)
            code.Next = ReadNumberTo(text, code.Next + 1, hyper::HeaderEnd).Next;
        if (code.Next < n && text[code.Next] == hyper::HintMark)
            code.Next = ReadNumberTo(text, code.Next + 1, hyper::HintMark).Next;
        return code;
    case hyper::HeaderStart:
        return ReadNumberTo(text, p + 1, hyper::HeaderEnd);
    case hyper::Colour:
    case hyper::Background:
    case hyper::Glyph:
    case hyper::Swatch:
        return ReadNumberTo(text, p + 1, c);
    default:
        return code;
    }
}

// The range takes in tab (9), line feed (10) and carriage return (13), so these count as codes and
// not as printable characters.
static bool IsHyperCode(char16_t c)
{
    return c >= 1 && c <= 22;
}

// Indent1 wins when both indents are switched on; the two do not add up.
static int32_t IndentOf(const THyperStyle& style, const THyperMetrics& metrics)
{
    return style.Indent1 ? metrics.Indent1 : style.Indent2 ? metrics.Indent2 : 0;
}

/// Parses a decimal header number, with an optional minus sign (the tree view's expanders are
/// negative); anything that is no 32-bit number gives 0.
static int32_t HeaderNumber(std::u16string_view digits)
{
    const bool negative = !digits.empty() && digits.front() == u'-';
    if (negative)
        digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 10)
        return 0;
    int64_t value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
    }
    // The sign is applied before the range check, so -2147483648 is accepted although 2147483648
    // without the sign gives 0.
    if (negative)
        value = -value;
    return value > INT32_MAX || value < INT32_MIN ? 0 : int32_t(value);
}

} // namespace hyperdetail

// Each pass of the outer loop fills one line greedily, up to a line end, a rule or the first
// visible item that no longer fits. The running style and colours carry over from line to line,
// and each line stores the state it starts with, so it can be painted without reading the text
// before it. The indent is part of a line's width and counts against maxWidth. Empty text gives no
// lines.
std::vector<THyperBoxLine> LayoutHyperText(std::u16string_view text, int32_t maxWidth,
                                           const THyperMetrics& metrics, const THyperMeasure& measure,
                                           uint32_t textColour, uint32_t backColour)
{
    using namespace hyperdetail;
    // The state that codes change along the way, kept in one struct so that a line break can
    // restore all of it at once.
    struct TRunning {
        THyperStyle Style;
        uint32_t Text = 0;
        uint32_t Back = 0;
    };
    std::vector<THyperBoxLine> lines;
    const size_t n = text.size();
    TRunning run{THyperStyle(), textColour, backColour};
    size_t pos = 0;
    while (pos < n) {
        THyperBoxLine line;
        line.Start = int32_t(pos);
        line.Style = run.Style;
        line.TextColour = run.Text;
        line.BackColour = run.Back;
        int32_t width = IndentOf(run.Style, metrics);
        bool visible = false;
        // The state just after the last plain space on this line. It is needed because codes read
        // after that space have already changed the running state by the time the overflow is
        // noticed.
        struct TBreak {
            bool Valid = false;
            size_t Pos = 0;
            TRunning State;
            int32_t Width = 0;
            size_t WidthCount = 0;
        } breakPoint;
        size_t p = pos;
        bool done = false;
        while (p < n && !done) {
            const char16_t c = text[p];
            const THyperCode code = ReadHyperCode(text, p);
            int32_t w = 0;
            bool visibleChar = false;
            switch (c) {
            case hyper::Collapse:
            case hyper::Expand:
            case hyper::ExpandSpace:
                // The three expander codes take the same width, so an entry with ExpandSpace lines
                // up with those that have a box.
                w = metrics.ExpanderGap + metrics.ExpanderSide;
                visibleChar = true;
                break;
            case hyper::CheckOff:
            case hyper::CheckOn:
                w = metrics.CheckGap + metrics.CheckSide;
                visibleChar = true;
                break;
            case hyper::Bold:
                run.Style.Bold = !run.Style.Bold;
                break;
            case hyper::LineEnd:
                // The code belongs to the line it ends, so a line end as the last character adds
                // no empty line after it.
                done = true;
                break;
            case hyper::Colour:
                // A colour code without a valid number goes back to the default colour passed in,
                // not to the colour before.
                run.Text = code.HasNumber ? code.Number : textColour;
                break;
            case hyper::Grey:
                run.Style.Grey = !run.Style.Grey;
                break;
            case hyper::Background:
                run.Back = code.HasNumber ? code.Number : backColour;
                // A background fills the whole line, so it applies to this line only while nothing
                // visible stands on it; later on the line it takes effect from the next one.
                if (!visible)
                    line.BackColour = run.Back;
                break;
            case hyper::Rule:
                // A rule stands on a line of its own: it ends the line before it, and is taken by the
                // line it starts.
                if (visible) {
                    // Leaves the rule unread: continue ends the loop through done, and the next
                    // line starts at this same code with nothing visible before it, so the rule is
                    // consumed there.
                    done = true;
                    continue;
                }
                done = true;
                break;
            case hyper::Glyph:
            case hyper::Swatch:
                w = metrics.GlyphWidth;
                visibleChar = true;
                break;
            case hyper::Indent1:
            case hyper::Indent2:
            case hyper::Centre:
                if (c == hyper::Indent1)
                    run.Style.Indent1 = !run.Style.Indent1;
                else if (c == hyper::Indent2)
                    run.Style.Indent2 = !run.Style.Indent2;
                else
                    run.Style.Centred = !run.Style.Centred;
                // Indent and centring fix where the line begins, so once something visible stands
                // on it they wait for the next line. Bold and grey are not copied into the line,
                // because PaintLine replays those codes as it meets them.
                if (!visible) {
                    line.Style.Indent1 = run.Style.Indent1;
                    line.Style.Indent2 = run.Style.Indent2;
                    line.Style.Centred = run.Style.Centred;
                    width = IndentOf(line.Style, metrics);
                }
                break;
            case u' ':
            case hyper::NoBreakSpace:
                // Both spaces are measured as a plain one, but only the plain space is recorded
                // below as a place to break.
                w = measure(u' ', run.Style.Bold);
                visibleChar = true;
                break;
            default:
                if (!IsHyperCode(c)) {
                    w = measure(c, run.Style.Bold);
                    visibleChar = true;
                }
                break;
            }
            // The test on visible lets the first visible item stay even when it is wider than the
            // line, so every pass consumes something and the outer loop ends, even with a zero or
            // negative maxWidth.
            if (visibleChar && visible && width + w > maxWidth) {
                // With 10-pixel characters and maxWidth 45, "aa bb" reaches 40 at the first b and
                // would reach 50 at the second. The line goes back to index 3 with width 30 and
                // three widths, and the next line starts at "bb". Without a space the break falls
                // right before the item that does not fit.
                if (breakPoint.Valid) {
                    p = breakPoint.Pos;
                    run = breakPoint.State;
                    width = breakPoint.Width;
                    line.Widths.resize(breakPoint.WidthCount);
                }
                break;
            }
            line.Widths.push_back(w);
            // Widths holds one entry per character of the text: a code puts its width on its first
            // character and zeros on the rest. PaintLine and LinkAtPoint index it by the offset
            // from Start.
            for (size_t k = p + 1; k < code.Next; ++k)
                line.Widths.push_back(0);
            width += w;
            visible = visible || visibleChar;
            p = code.Next;
            if (c == u' ') {
                breakPoint.Valid = true;
                breakPoint.Pos = p;
                breakPoint.State = run;
                breakPoint.Width = width;
                breakPoint.WidthCount = line.Widths.size();
            }
        }
        line.Count = int32_t(p) - line.Start;
        line.Widths.resize(size_t(line.Count));
        line.Width = width;
        lines.push_back(std::move(line));
        pos = p;
    }
    return lines;
}

// Links do not nest: the next link code of either kind closes the open one, and the scan goes on
// after it. The result is in text order without overlaps.
std::vector<THyperBoxHLink> ParseHyperLinks(std::u16string_view text)
{
    using namespace hyperdetail;
    std::vector<THyperBoxHLink> links;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (text[i] != hyper::Link && text[i] != hyper::SilentLink) {
            ++i;
            continue;
        }
        THyperBoxHLink link;
        link.Kind = text[i] == hyper::SilentLink ? THyperLinkKind::Silent : THyperLinkKind::Link;
        link.Start = int32_t(i);
        size_t j = i + 1;
        if (j < n && text[j] == hyper::HeaderStart) {
            size_t end = text.find(hyper::HeaderEnd, j + 1);
            // A header or hint that is not closed runs to the end of the text, as it does in
            // ReadHyperCode, which leaves the link without visible characters.
            end = end == std::u16string_view::npos ? n : end;
            const std::u16string_view header = text.substr(j + 1, end - j - 1);
            const size_t colon = header.find(u':');
            // A header such as 12:-3 gives Number1 12 and Number2 -3. Without a colon the whole
            // header is the first number and Number2 keeps its default.
            link.Number1 = HeaderNumber(header.substr(0, colon));
            if (colon != std::u16string_view::npos)
                link.Number2 = HeaderNumber(header.substr(colon + 1));
            j = end < n ? end + 1 : n;
        }
        if (j < n && text[j] == hyper::HintMark) {
            size_t end = text.find(hyper::HintMark, j + 1);
            end = end == std::u16string_view::npos ? n : end;
            link.Hint = host::Utf16ToUtf8(text.substr(j + 1, end - j - 1));
            j = end < n ? end + 1 : n;
        }
        size_t close = j;
        while (close < n && text[close] != hyper::Link && text[close] != hyper::SilentLink)
            ++close;
        // End is the index of the closing code itself and is exclusive, so a lookup at the closing
        // code finds no link; PaintLine relies on this to end the link's colours. A link that is
        // not closed ends with the text.
        link.End = int32_t(close);
        links.push_back(std::move(link));
        i = close + 1;
    }
    return links;
}

// The text goes in as it is, so its codes stay active and a link code inside would close the link
// early. Pass plain text through EscapeHyperText first.
std::u16string FormatLink(int32_t number, std::u16string_view text)
{
    // Starting from a string makes each + append; two char16_t values added directly would give an
    // integer sum.
    return std::u16string(1, hyper::Link) + hyper::HeaderStart + model::IntegerText(number) +
           hyper::HeaderEnd + std::u16string(text) + hyper::Link;
}

std::u16string FormatLink2(int32_t number1, int32_t number2, std::u16string_view text)
{
    return std::u16string(1, hyper::Link) + hyper::HeaderStart + model::IntegerText(number1) + u":" +
           model::IntegerText(number2) + hyper::HeaderEnd + std::u16string(text) + hyper::Link;
}

// Replaces each code by one space, so length and character positions stay the same. Line ends and
// tabs fall in the code range and become spaces too.
std::u16string EscapeHyperText(std::u16string_view text)
{
    std::u16string safe(text);
    for (char16_t& c : safe)
        if (hyperdetail::IsHyperCode(c))
            c = u' ';
    return safe;
}

// ---------------------------------------------------------------------------------------------
// THyperBox

namespace hyperdetail {
constexpr uintptr_t AutoScrollTimer = 1;
constexpr int32_t ArrowCursor = 1;
} // namespace hyperdetail

// The scroll bar starts hidden; LayoutText shows it when there are more lines than VisibleLines.
// The metrics are copied here once, and layout, painting and hit testing all work from that copy.
THyperBox::THyperBox(TComponent* owner) : TCustomControl(owner)
{
    const TInterfaceMetrics& metrics = InterfaceMetrics();
    m_metrics.LeftMargin = metrics.LeftMargin;
    m_metrics.Indent1 = metrics.Indent;
    m_metrics.Indent2 = metrics.WideIndent;
    m_metrics.ExpanderSide = metrics.ExpanderBox;
    m_metrics.ExpanderGap = metrics.Gap;
    m_metrics.CheckSide = metrics.CheckBox;
    m_metrics.CheckGap = metrics.CheckGap;
    m_metrics.GlyphWidth = ScaleFrom96DPI(16);
    BackColor = ResolveColor(SystemColor(5));
    TextColor = ResolveColor(SystemColor(8));
    m_scrollBar = new TScrollBarEx(this);
    m_scrollBar->Kind = sbVertical;
    m_scrollBar->SetVisible(false);
    m_scrollBar->SetParent(this);
    m_scrollBar->OnChange = [this](TComponent*) {
        ScrollBarChanged();
    };
}

THyperBox::~THyperBox() = default;

const char* THyperBox::ClassName() const
{
    return "THyperBox";
}

// LayoutText stores the text and background colours in the lines, so these two show fully only
// after a new layout. The grey and link colours are read while painting. Nothing is repainted from
// here.
void THyperBox::UsePanelColors()
{
    const TInterfaceColors& colors = InterfaceColors();
    BackColor = colors.Face;
    TextColor = colors.Ui[0];
    GreyColor = colors.Ui[1];
    LinkColor = colors.Ui[4];
    HotLinkColor = colors.Ui[5];
}

int32_t THyperBox::GetLineHeight()
{
    // Zero means not measured yet. The height is then kept, so after a change of font it must go
    // back to 0 to be measured again. The minimum of 1 protects the divisions by line height in
    // LinkAtPoint and the timer code.
    if (m_lineHeight == 0) {
        TCanvas canvas;
        canvas.SetHandle(&ScreenDC());
        canvas.SetFont(Font());
        m_lineHeight = std::max(1, canvas.TextHeight());
        canvas.SetHandle(nullptr);
    }
    return m_lineHeight;
}

// Measures one character alone, so a line's width is the sum of its characters' widths, without
// kerning between them. LayoutHyperText calls this for each printable character.
int32_t THyperBox::MeasureChar(char16_t c, bool bold)
{
    TCanvas canvas;
    canvas.SetHandle(&ScreenDC());
    canvas.SetFont(Font());
    if (bold)
        canvas.Font().SetStyle(fontstyle::Bold);
    const int32_t width = canvas.TextWidthW(std::u16string_view(&c, 1));
    canvas.SetHandle(nullptr);
    return width;
}

// Keeps the last page full: with 20 lines and 8 visible the greatest top line is 12. INT32_MAX in
// VisibleLines means no limit, and then any line may be on top. The scroll bar is not moved here.
void THyperBox::SetTopLine(int32_t line)
{
    const int32_t last =
        std::max(0, int32_t(m_lines.size()) - (VisibleLines == INT32_MAX ? 1 : VisibleLines));
    *m_topLine = std::clamp(line, 0, last);
    Invalidate();
}

void THyperBox::LayoutText(int32_t width, int32_t* topLine)
{
    // Ends a running press or drag, its timer included, while the old links still exist; m_links
    // is replaced further down.
    if (m_hotLink || m_pressedLink)
        Perform(host::WM_CANCELMODE);
    if (width == 0)
        width = Width();
    // A caller's variable is kept by pointer and written on every scroll, so it must live until
    // another layout replaces it. Without one the box uses its own.
    m_topLine = topLine ? topLine : &m_ownTopLine;
    const THyperMeasure measure = [this](char16_t c, bool bold) {
        return MeasureChar(c, bold);
    };
    m_layoutWidth = width - 2 * m_metrics.LeftMargin;
    m_lines = LayoutHyperText(Text, m_layoutWidth, m_metrics, measure, TextColor, BackColor);
    m_hotLink = nullptr;
    m_pressedLink = nullptr;
    // The text is first laid out at full width. Only if that gives too many lines is it wrapped
    // again, narrower by the scroll bar. With 10 visible lines, 12 may become 13, and the top line
    // is then held between 0 and 3.
    if (VisibleLines != INT32_MAX && int32_t(m_lines.size()) > VisibleLines) {
        const int32_t barWidth = m_scrollBar->Thickness();
        m_layoutWidth -= barWidth;
        m_lines = LayoutHyperText(Text, m_layoutWidth, m_metrics, measure, TextColor, BackColor);
        const int32_t lineCount = int32_t(m_lines.size());
        *m_topLine = std::clamp(*m_topLine, 0, std::max(0, lineCount - VisibleLines));
        if (!Suspended) {
            // Setting up the bar can call its OnChange; the flag keeps ScrollBarChanged from
            // scrolling the text with half-set values.
            m_settingBar = true;
            m_scrollBar->Min = 0;
            m_scrollBar->Max = lineCount - 1;
            m_scrollBar->PageSize = VisibleLines;
            // A page step is one line less than a full page, so one line of the old page stays in
            // view.
            m_scrollBar->LargeChange = std::max(1, VisibleLines - 1);
            m_scrollBar->Position = *m_topLine;
            m_scrollBar->SetBounds(Width() - 2 - barWidth, 2, barWidth, Height() - 4);
            m_scrollBar->CalcLayout(0);
            m_scrollBar->SetVisible(true);
            m_settingBar = false;
        }
    } else {
        // Everything fits, so the text starts at its first line. Without a line limit the top line
        // is left as the caller set it.
        if (VisibleLines != INT32_MAX)
            *m_topLine = 0;
        m_scrollBar->SetVisible(false);
    }
    m_maxLineWidth = 0;
    for (const THyperBoxLine& line : m_lines)
        m_maxLineWidth = std::max(m_maxLineWidth, line.Width);
    m_links = ParseHyperLinks(Text);
    // The mouse may rest over a different link now that the text has moved. This sets the hot link
    // directly, without calling OnHotChange.
    UpdateHotLinkFromCursor();
    if (!Suspended)
        Invalidate();
}

// The pointer returned is good until the next LayoutText. Links do not overlap, so at most one can
// match, and the closing code itself belongs to none.
const THyperBoxHLink* THyperBox::LinkAtPosition(int32_t pos) const
{
    for (auto link = m_links.rbegin(); link != m_links.rend(); ++link)
        if (link->Start <= pos && pos < link->End)
            return &*link;
    return nullptr;
}

int32_t THyperBox::TextLeft(const THyperBoxLine& line) const
{
    int32_t left = m_metrics.LeftMargin + hyperdetail::IndentOf(line.Style, m_metrics);
    if (line.Style.Centred)
        left += std::max(0, (m_layoutWidth - line.Width) / 2);
    return left;
}

const THyperBoxHLink* THyperBox::LinkAtPoint(int32_t x, int32_t y)
{
    const int32_t lineHeight = GetLineHeight();
    // Needed before the division, which rounds towards zero: a point just above the text would
    // otherwise count as being on the first line.
    if (y < TopMargin())
        return nullptr;
    const int32_t visibleIndex = (y - TopMargin()) / lineHeight;
    const int32_t index = visibleIndex + *m_topLine;
    if (index >= int32_t(m_lines.size()) || (VisibleLines != INT32_MAX && visibleIndex >= VisibleLines))
        return nullptr;
    const THyperBoxLine& line = m_lines[size_t(index)];
    // Painting shifts the text by XOffset, so the point is shifted back before the widths are
    // walked. Characters of zero width, such as the codes of a link, cannot be hit.
    const int32_t target = x - XOffset;
    int32_t left = TextLeft(line);
    for (size_t k = 0; k < line.Widths.size(); ++k) {
        if (line.Widths[k] > 0 && target >= left && target < left + line.Widths[k])
            return LinkAtPosition(line.Start + int32_t(k));
        left += line.Widths[k];
    }
    return nullptr;
}

void THyperBox::SetHotLink(const THyperBoxHLink* link)
{
    if (link == m_hotLink)
        return;
    // Stored before the handler runs, so OnHotChange already sees the new link. The handler may
    // destroy the box, hence the check before Invalidate.
    m_hotLink = link;
    TControlWatch watch(this);
    if (OnHotChange)
        OnHotChange(this);
    if (watch.Alive())
        Invalidate();
}

void THyperBox::UpdateHotLinkFromCursor()
{
    host::TPoint point;
    if (!HasWindow() || !host::GetCursorPos(point)) {
        m_hotLink = nullptr;
        return;
    }
    point = ScreenToClient(point);
    const bool inside = point.X >= 0 && point.Y >= 0 && point.X < Width() && point.Y < Height();
    m_hotLink = inside ? LinkAtPoint(point.X, point.Y) : nullptr;
}

void THyperBox::ScrollBarChanged()
{
    if (m_settingBar)
        return;
    SetTopLine(m_scrollBar->Position);
}

// The timer is killed only while there is a window, but the flags are cleared in any case. The
// pressed link is left alone, for the caller to deal with.
void THyperBox::StopDragging()
{
    if (m_timerOn && HasWindow())
        host::KillTimer(Handle(), hyperdetail::AutoScrollTimer);
    m_timerOn = false;
    m_dragging = false;
}

// Drops the drag, the hot link and the press without calling OnDragEnd or OnHotChange; owners are
// not told of a cancelled drag from here.
void THyperBox::CancelMouseModes()
{
    StopDragging();
    m_hotLink = nullptr;
    m_pressedLink = nullptr;
    Invalidate();
}

void THyperBox::MouseMove(TShiftState shift, int32_t x, int32_t y)
{
    TCustomControl::MouseMove(shift, x, y);
    // Kept for the auto-scroll timer, which needs the position while the mouse rests outside the
    // box and no moves arrive.
    m_cursorY = y;
    TControlWatch watch(this);
    SetHotLink(LinkAtPoint(x, y));
    if (!watch.Alive())
        return;
    if (m_pressedLink && AllowDrag && OnDragMove) {
        if (!m_dragging) {
            // A press becomes a drag once the mouse has moved far enough on either axis; below
            // both limits it can still end as a click.
            if (std::abs(x - m_pressPoint.X) < DragWidth() && std::abs(y - m_pressPoint.Y) < DragHeight())
                return;
            const THyperBoxHLink* pressed = m_pressedLink;
            // Starting to drag a normal link first reports a click on it, so the owner can select
            // the entry before it is dragged.
            if (pressed->Kind == THyperLinkKind::Link && OnLinkClick) {
                OnLinkClick(pressed, m_pressPoint, false);
                if (!watch.Alive())
                    return;
            }
            // The click handler may have laid the text out again and so replaced all links; the
            // pressed one is looked up again at the point of the press.
            m_pressedLink = LinkAtPoint(m_pressPoint.X, m_pressPoint.Y);
            m_dragging = true;
            if (HasWindow())
                m_timerOn = host::SetTimer(Handle(), hyperdetail::AutoScrollTimer, 200) != 0;
        }
        // The handler can replace this value to show whether a drop is possible; left untouched,
        // it gives the arrow.
        int32_t cursor = hyperdetail::ArrowCursor;
        OnDragMove(this, cursor);
        if (watch.Alive())
            SetCursor(cursor);
        return;
    }
    // A pressed link keeps its cursor while the mouse leaves it. Otherwise the hot link decides,
    // but a silent one shows the plain arrow.
    const THyperBoxHLink* link = m_pressedLink                                          ? m_pressedLink
                                 : m_hotLink && m_hotLink->Kind == THyperLinkKind::Link ? m_hotLink
                                                                                        : nullptr;
    SetCursor(link && OnLinkCursor ? OnLinkCursor(link->Number1) : hyperdetail::ArrowCursor);
}

void THyperBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    TControlWatch watch(this);
    TCustomControl::MouseDown(button, shift, x, y);
    if (!watch.Alive() || button != TMouseButton::Left)
        return;
    // Looks the link up again, because a press can arrive without a move to this point before it.
    SetHotLink(LinkAtPoint(x, y));
    if (!watch.Alive())
        return;
    // The kind is not checked here, so a double click reaches silent links too, while the single
    // clicks reported on release or at the start of a drag leave them out.
    if ((shift & shift::Double) != 0 && m_hotLink && OnLinkClick) {
        OnLinkClick(m_hotLink, {x, y}, true);
        if (!watch.Alive())
            return;
    }
    // Read after the handler, which may have changed the layout and with it the hot link.
    m_pressedLink = m_hotLink;
    m_pressPoint = {x, y};
}

void THyperBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    TControlWatch watch(this);
    TCustomControl::MouseUp(button, shift, x, y);
    if (!watch.Alive() || button != TMouseButton::Left)
        return;
    // A release that ends a drag is not a click. Otherwise the click counts only if the mouse is
    // still on the link it pressed; comparing pointers is enough, as both point into m_links.
    if (m_dragging) {
        StopDragging();
        if (OnDragEnd)
            OnDragEnd(this);
    } else if (m_pressedLink && m_pressedLink == m_hotLink && m_pressedLink->Kind == THyperLinkKind::Link &&
               OnLinkClick) {
        OnLinkClick(m_pressedLink, {x, y}, false);
    }
    if (!watch.Alive())
        return;
    // The press is cleared only after the handlers have run, and the hot link is found anew
    // because they may have replaced the links.
    m_pressedLink = nullptr;
    SetHotLink(LinkAtPoint(x, y));
    if (watch.Alive())
        Invalidate();
}

void THyperBox::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case host::WM_TIMER:
        if (message.WParam == hyperdetail::AutoScrollTimer && m_dragging) {
            const int32_t lineHeight = GetLineHeight();
            const int32_t lineCount = int32_t(m_lines.size());
            const int32_t visible = VisibleLines == INT32_MAX ? lineCount : VisibleLines;
            if (m_cursorY < 0)
                SetTopLine(*m_topLine - std::max(1, -m_cursorY / lineHeight));
            else if (m_cursorY >= Height())
                SetTopLine(std::min(*m_topLine + std::max(1, (m_cursorY - Height()) / lineHeight),
                                    std::max(0, lineCount - visible)));
            if (m_scrollBar->Visible()) {
                // SetTopLine does not move the bar, so it follows here; the flag keeps its change
                // from coming back as a scroll.
                m_settingBar = true;
                m_scrollBar->SetPosition(*m_topLine);
                m_settingBar = false;
            }
            return;
        }
        break;
    case host::WM_CANCELMODE:
        CancelMouseModes();
        break;
    case host::WM_DESTROY:
        StopDragging();
        break;
    case host::XM_MOUSELEAVE:
        SetHotLink(nullptr);
        Invalidate();
        break;
    case host::XM_HINTSHOW: {
        auto* info = reinterpret_cast<THintInfo*>(message.LParam);
        // The result starts as 1 and becomes 0 only where the handler supplies a text. Clearing
        // the text first makes the test below depend on the handler alone.
        message.Result = 1;
        // FIXME: perform a pending interface update first, once the shell offers that call.
        const THyperBoxHLink* link =
            info ? LinkAtPoint(info->CursorInControl.X, info->CursorInControl.Y) : nullptr;
        if (link && link->Kind == THyperLinkKind::Link && OnLinkHint) {
            info->Text.clear();
            OnLinkHint(*info, link->Number1, link->Number2);
            if (!info->Text.empty()) {
                info->MaxWidth = 300;
                message.Result = 0;
            }
        }
        return;
    }
    default:
        break;
    }
    TCustomControl::Dispatch(message);
}

void THyperBox::Paint()
{
    // While Suspended is set nothing is drawn, not even the background. LayoutText also skips the
    // scroll bar's setup then, so a new layout is needed once it is cleared.
    if (Suspended)
        return;
    TCanvas& canvas = Canvas();
    const int32_t border = Border ? 2 : 0;
    const int32_t barWidth = m_scrollBar->Visible() ? m_scrollBar->Width() : 0;
    canvas.FillRectColor(TColor(BackColor), {border, border, Width() - border - barWidth, Height() - border});
    if (Border) {
        // A sunken frame two pixels wide.
        auto edge = [&canvas](int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t topLeft,
                              uint32_t bottomRight) {
            canvas.FillRectColor(TColor(topLeft), {left, top, right, top + 1});
            canvas.FillRectColor(TColor(topLeft), {left, top, left + 1, bottom});
            canvas.FillRectColor(TColor(bottomRight), {left, bottom - 1, right, bottom});
            canvas.FillRectColor(TColor(bottomRight), {right - 1, top, right, bottom});
        };
        edge(0, 0, Width(), Height(), 0x808080, BackColor);
        edge(1, 1, Width() - 1, Height() - 1, 0x404040, 0xC0C0C0);
    }
    host::TDeviceContext* dc = canvas.Handle();
    dc->SetBkMode(host::TBkMode::Transparent);
    const int32_t lineHeight = GetLineHeight();
    const int32_t lineCount = int32_t(m_lines.size());
    // The case without a limit is kept apart because adding a top line of 1 or more to INT32_MAX
    // would overflow.
    const int32_t last =
        VisibleLines == INT32_MAX ? lineCount - 1 : std::min(lineCount - 1, *m_topLine + VisibleLines - 1);
    for (int32_t index = *m_topLine; index <= last; ++index) {
        const int32_t y = (index - *m_topLine) * lineHeight + TopMargin();
        const THyperBoxLine& line = m_lines[size_t(index)];
        // Fills the full width of the line, not just the part behind its text; the transparent
        // text mode set above keeps this colour behind the letters.
        canvas.FillRectColor(TColor(line.BackColour),
                             {border, y, Width() - border - barWidth, y + lineHeight});
        PaintLine(canvas, line, y);
    }
}

// Walks the line's characters as the layout did, replaying the codes from the state stored at its
// start. Plain characters are collected into runs and drawn together, and x advances by the stored
// widths, so what is drawn agrees with what LinkAtPoint finds.
void THyperBox::PaintLine(TCanvas& canvas, const THyperBoxLine& line, int32_t y)
{
    using namespace hyperdetail;
    const std::u16string_view text(Text);
    const int32_t lineHeight = GetLineHeight();
    const int32_t t = std::max(1, InterfaceMetrics().LineWidth);
    THyperStyle style = line.Style;
    uint32_t textColour = line.TextColour;
    // A link may have wrapped over from the line before, in which case its opening code is not on
    // this line.
    const THyperBoxHLink* link = LinkAtPosition(line.Start);
    int32_t x = TextLeft(line) + XOffset;
    const int32_t textStart = x;
    // While a link is held down, other links under the mouse do not light up. During a drag both
    // do: the one being dragged and the one under the mouse.
    auto isActive = [this](const THyperBoxHLink* candidate) {
        return candidate &&
               (candidate == m_pressedLink || (candidate == m_hotLink && (!m_pressedLink || m_dragging)));
    };
    auto selectFont = [&]() {
        uint32_t colour = style.Grey ? GreyColor : textColour;
        bool underline = false;
        if (link && link->Kind == THyperLinkKind::Link) {
            const bool active = isActive(link);
            // With StyleLinks the link colours replace grey and text colours, and OnLinkColor may
            // change the colour of links that are not active. Without it a link keeps its text
            // colour, and only text already in LinkColor changes when the link is active.
            if (StyleLinks) {
                if (active) {
                    underline = true;
                    colour = HotLinkColor;
                } else {
                    colour = LinkColor;
                    if (OnLinkColor)
                        OnLinkColor(link, colour);
                }
            } else if (active && colour == LinkColor) {
                colour = HotLinkColor;
            }
        }
        canvas.SetFont(Font());
        canvas.Font().SetStyle(
            uint8_t((style.Bold ? fontstyle::Bold : 0) | (underline ? fontstyle::Underline : 0)));
        canvas.Font().SetColor(TColor(colour));
        return colour;
    };
    const size_t end = size_t(line.Start + line.Count);
    size_t runStart = size_t(line.Start);
    int32_t runX = x;
    auto flush = [&](size_t upTo) {
        if (upTo > runStart) {
            selectFont();
            // The glyphs fill with a solid brush, which would paint behind the text in their colour.
            canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
            canvas.TextOutW(runX, y, text.substr(runStart, upTo - runStart));
        }
    };
    size_t p = size_t(line.Start);
    while (p < end) {
        const char16_t c = text[p];
        const int32_t w = line.Widths[p - size_t(line.Start)];
        if (!IsHyperCode(c)) {
            if (p == runStart)
                runX = x;
            x += w;
            ++p;
            continue;
        }
        // The run so far must be drawn before the code is handled, since the code may change the
        // style, colour or link it is drawn with.
        flush(p);
        const THyperCode code = ReadHyperCode(text, p);
        const int32_t boxTop = y;
        switch (c) {
        case hyper::Link:
        case hyper::SilentLink:
            link = LinkAtPosition(int32_t(p));
            break;
        case hyper::Bold:
            style.Bold = !style.Bold;
            break;
        case hyper::Grey:
            style.Grey = !style.Grey;
            break;
        case hyper::Colour:
            textColour = code.HasNumber ? code.Number : TextColor;
            break;
        case hyper::Collapse:
        case hyper::Expand: {
            const uint32_t colour = style.Grey ? GreyColor : textColour;
            const int32_t side = m_metrics.ExpanderSide;
            const int32_t left = x + m_metrics.ExpanderGap;
            const int32_t top = boxTop + (lineHeight - side) / 2;
            // An active expander gets a frame twice as thick; each further frame lies one pixel
            // outside the one before, so the box grows outwards and the sign inside stays put.
            const int32_t frames = isActive(link) ? 2 * t : t;
            for (int32_t k = 0; k < frames; ++k) {
                const host::TRect r{left - k, top - k, left + side + k, top + side + k};
                canvas.FillRectColor(TColor(colour), {r.Left, r.Top, r.Right, r.Top + 1});
                canvas.FillRectColor(TColor(colour), {r.Left, r.Bottom - 1, r.Right, r.Bottom});
                canvas.FillRectColor(TColor(colour), {r.Left, r.Top, r.Left + 1, r.Bottom});
                canvas.FillRectColor(TColor(colour), {r.Right - 1, r.Top, r.Right, r.Bottom});
            }
            // With a side of 9 and a line width of 1, the bar lies in row 4, the middle of rows 0
            // to 8, and runs from column 2 up to 7. Expand adds the same bar upright, which makes
            // a plus.
            const int32_t barTop = top + side / 2 - t / 2;
            canvas.FillRectColor(TColor(colour), {left + 2 * t, barTop, left + side - 2 * t, barTop + t});
            if (c == hyper::Expand) {
                const int32_t barLeft = left + side / 2 - t / 2;
                canvas.FillRectColor(TColor(colour), {barLeft, top + 2 * t, barLeft + t, top + side - 2 * t});
            }
            break;
        }
        case hyper::CheckOff:
        case hyper::CheckOn: {
            const int32_t side = m_metrics.CheckSide;
            const int32_t left = x + m_metrics.CheckGap;
            const int32_t top = boxTop + (lineHeight - side) / 2;
            canvas.FillRectColor(TColor(0xFFFFFF), {left, top, left + side, top + side});
            canvas.FillRectColor(TColor(0x808080), {left, top, left + side, top + 1});
            canvas.FillRectColor(TColor(0x808080), {left, top, left + 1, top + side});
            canvas.FillRectColor(TColor(0x808080), {left, top + side - 1, left + side, top + side});
            canvas.FillRectColor(TColor(0x808080), {left + side - 1, top, left + side, top + side});
            // The tick has fixed pixel offsets, down from column 3 to 5 and up from 6 to 10, and
            // does not scale with CheckSide; a box under 12 pixels would not hold it inside its
            // frame.
            if (c == hyper::CheckOn) {
                // A tick of two strokes, drawn as short spans.
                for (int32_t k = 0; k < 3; ++k)
                    canvas.FillRectColor(TColor(0), {left + 3 + k, top + 6 + k, left + 4 + k, top + 8 + k});
                for (int32_t k = 0; k < 5; ++k)
                    canvas.FillRectColor(TColor(0), {left + 6 + k, top + 7 - k, left + 7 + k, top + 9 - k});
            }
            break;
        }
        case hyper::Swatch: {
            const int32_t side = ScaleFrom96DPI(12);
            // Centres the square in the width the layout gave it: at 96 DPI, 12 in 16 leaves 2
            // pixels on each side.
            const int32_t left = x + (w - side) / 2;
            const int32_t top = boxTop + (lineHeight - side) / 2;
            canvas.FillRectColor(TColor(0x808080), {left, top, left + side, top + side});
            // Only the low 24 bits are used as the colour, and a swatch without a number is black.
            canvas.FillRectColor(TColor(code.HasNumber ? code.Number & 0xFFFFFF : 0),
                                 {left + 1, top + 1, left + side - 1, top + side - 1});
            break;
        }
        case hyper::Rule: {
            const int32_t top = boxTop + lineHeight / 2;
            canvas.FillRectColor(TColor(0xFFC0C0), {textStart, top, textStart + m_layoutWidth, top + t});
            canvas.FillRectColor(TColor(0xE0E0E0),
                                 {textStart + t, top + t, textStart + t + m_layoutWidth, top + 2 * t});
            // Nothing is lost by leaving here: the layout ends a line right after its rule, and
            // the text before it has been flushed.
            return;
        }
        case hyper::Glyph: {
            // The cap comes before the conversion to a signed number, so a huge value cannot turn
            // negative. A code without a number asks for glyph 0.
            std::unique_ptr<TBitmap> glyph = CutSharedGlyph(
                int32_t(code.HasNumber ? std::min<uint32_t>(code.Number, 1000) : 0), line.BackColour);
            // This leaves only the switch: x still advances by the glyph's width, so the text
            // after a glyph that could not be had keeps its place.
            if (!glyph)
                break;
            if (isActive(link))
                LightenBitmap(*glyph, 4);
            // FIXME: invert the glyph's colours when InvertGlyphsInDarkMode is set and the dark mode is on.
            canvas.Draw(x, boxTop + (lineHeight - glyph->Height()) / 2, glyph.get());
            break;
        }
        default:
            break;
        }
        x += w;
        // Skips the digits, header and hint of the code, so they are not drawn as text; the next
        // run starts right after them.
        p = code.Next;
        runStart = p;
        runX = x;
    }
    // Draws the text after the last code, or the whole line if it has no codes.
    flush(end);
}

} // namespace platform
