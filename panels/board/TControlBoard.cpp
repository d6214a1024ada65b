/*
 * Lays out, paints and drives one of two docked boards: a caption with two buttons, a selector of
 * page buttons, the control of the page shown, and a bar of that page's commands. Arrange turns
 * the view options and the board's size into m_buttons, m_caption and m_pageArea; Paint, HitTest
 * and DescribeForTests work from those rectangles, so a change of geometry belongs in Arrange. A
 * click goes from MouseDown to MouseUp, HitTest and Press, and a page button leads on to ShowPage.
 * ShowPage and Arrange call each other, and m_ready, lowered during layout and refresh, keeps that
 * from recursing.
 */
#include "panels/board/TControlBoard.h"

#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "panels/board/BoardInternal.h"
#include "panels/board/BoardLayout.h"
#include "panels/board/BoardPageTable.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>
#include <cstdio>

namespace panels::board {

using platform::TCommandId;

/// Pixels at 96 dots per inch between buttons and around the rows.
static constexpr int32_t Gap = 2;
// Side of the close and options buttons, in pixels. The lowest bar of the options glyph falls in
// row 11 of a 12-pixel box; with a side below 11 it would be drawn outside its button.
static constexpr int32_t CaptionButton = 12;

TControlBoard::TControlBoard(platform::TComponent* owner, TBoardHost& host, int32_t index)
    : platform::TCustomControl(owner), m_host(host), m_index(index)
{
    // Paint fills the whole client rectangle itself, so a separate erase beforehand would only add
    // flicker.
    SetNoEraseBackground(true);
    SetName(index == 0 ? "ControlBoard" : "ControlBoard2");
    SetColor(graphics::TColor(platform::InterfaceColors().Face));
}

// Asks PageIfMade, not MakePage, so that a board going away does not create pages just to detach
// them. A page whose control currently sits on another parent is left there.
TControlBoard::~TControlBoard()
{
    // The pages belong to the program, not to the board that shows them last.
    for (const TBoardPageRow& row : BoardPageRows())
        if (TBoardPage* made = PageIfMade(row.Id); made && made->Control().Parent() == this)
            made->Control().SetParent(nullptr);
}

const char* TControlBoard::ClassName() const
{
    return "TControlBoard";
}

// Recomputes every rectangle from the current size and options, then has ShowPage place the page.
// Callers that hold m_ready up must lower it first, as SetBounds and ShowPage do.
void TControlBoard::Arrange()
{
    // Leaves before anything is stored: with a zero width, the extra width written below would be
    // a negative number.
    if (Width() <= 0 || Height() <= 0)
        return;
    platform::TViewOptions& view = platform::ViewOptions();
    const int32_t button = std::max(8, m_host.ButtonSize());
    const int32_t least = LeastBoardWidth(button, Gap);
    // The width is handed over as the excess over the least width for the present button size: a
    // least width of 150 and a board of 210 give 60.
    SetBoardExtraWidth(view, m_index, Width() - least);
    const int32_t screen = platform::GetWorkArea().Width();
    // The selector gets at most half the work area, so 960 pixels on one 1920 wide. If the work
    // area reports no width, the board's own width is the limit.
    const int32_t usable =
        std::min(screen > 0 ? screen / 2 : Width(), least + BoardExtraWidth(view, m_index));

    m_buttons.clear();
    Canvas().Font().Assign(Font());
    const int32_t textHeight = std::max(13, Canvas().TextHeight());
    // At the smallest text height of 13 this gives 13 + 4 + 2 = 19. The caption then spans rows 1
    // to 19, because Paint draws the top frame line in row 0, and the 12-pixel buttons start at 1
    // + 7 / 2 = 4.
    const int32_t captionHeight = textHeight + 2 * Gap + 2;
    m_caption = host::TRect{0, 1, Width(), 1 + captionHeight};
    const int32_t centreY = m_caption.Top + (captionHeight - CaptionButton) / 2;
    // The caption buttons are placed from the right edge inwards: on a board 200 wide, close
    // starts at 186 and options at 172.
    const int32_t closeLeft = Width() - Gap - CaptionButton;
    m_buttons.push_back({host::TRect{closeLeft, centreY, closeLeft + CaptionButton, centreY + CaptionButton},
                         TPart::Close, 0});
    const int32_t optionsLeft = closeLeft - Gap - CaptionButton;
    m_buttons.push_back(
        {host::TRect{optionsLeft, centreY, optionsLeft + CaptionButton, centreY + CaptionButton},
         TPart::Options, 0});

    const std::vector<int32_t> pages = PagesOfBoard(view, m_index);
    const TSelectorLayout selector = LayoutSelector(int32_t(pages.size()), usable, button, Gap);
    // LayoutSelector's rectangles are moved below the caption, and for a board on the right also
    // by one gap.
    const int32_t selectorLeft = BoardOnRight(view, m_index) ? Gap : 0;
    const int32_t selectorTop = m_caption.Bottom;
    for (size_t i = 0; i < pages.size() && i < selector.Buttons.size(); ++i) {
        host::TRect rect = selector.Buttons[i];
        rect.Left += selectorLeft;
        rect.Right += selectorLeft;
        rect.Top += selectorTop;
        rect.Bottom += selectorTop;
        m_buttons.push_back({rect, TPart::Page, pages[i]});
    }
    // The stored page may no longer be among this board's pages. The last page then replaces it,
    // or -1 when the board has no page, which leaves both the page area and the command bar
    // unfilled.
    int32_t page = CurrentPageOfBoard(view, m_index);
    if (std::find(pages.begin(), pages.end(), page) == pages.end())
        page = pages.empty() ? -1 : pages.back();
    const std::vector<TCommandId> commands =
        page >= 0 ? PageCommands(platform::BoardPageAt(page)) : std::vector<TCommandId>{};
    // With 24-pixel buttons the bar takes 24 + 4 + 1 = 29 rows: the separator line, a gap, the
    // buttons and a gap. Without commands it takes none, and the page reaches the bottom edge.
    const int32_t barHeight = commands.empty() ? 0 : button + 2 * Gap + 1;
    const int32_t areaTop = selectorTop + selector.Height + 1;
    // The row just above the area is kept for the line Paint draws under the selector. The maximum
    // keeps the height from going negative on a board too short for its rows.
    m_pageArea = host::TRect{0, areaTop, Width(), std::max(areaTop, Height() - barHeight)};
    for (size_t i = 0; i < commands.size(); ++i) {
        const int32_t left = Gap + int32_t(i) * (button + Gap);
        const int32_t top = m_pageArea.Bottom + Gap + 1;
        m_buttons.push_back(
            {host::TRect{left, top, left + button, top + button}, TPart::Command, platform::Id(commands[i])});
    }
    // ShowPage returns at once for the page already shown, so the page is forgotten first to have
    // it placed in the new area. With m_ready lowered, ShowPage goes straight to placing instead
    // of calling back into Arrange. The earlier value is restored because callers may already have
    // lowered it.
    m_page = -1;
    if (page >= 0) {
        const bool ready = m_ready;
        m_ready = false;
        ShowPage(page);
        m_ready = ready;
    }
    Invalidate();
}

void TControlBoard::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Compared before the base call, which changes Width and Height. A mere move needs no new
    // layout, as the rectangles are relative to the board.
    const bool resized = width != Width() || height != Height();
    platform::TCustomControl::SetBounds(left, top, width, height);
    if (resized && m_ready && m_page >= 0) {
        m_ready = false;
        Arrange();
        m_ready = true;
    }
}

// Puts the current page's control into m_pageArea, taking it over from another parent if need be,
// and hides the other made pages that still sit on this board. Pages parented elsewhere are not
// touched.
void TControlBoard::PlacePage()
{
    if (m_page < 0)
        return;
    TBoardPage& page = MakePage(platform::BoardPageAt(m_page), m_host, *this);
    platform::TWinControl& control = page.Control();
    // The parent comes before the bounds, since bounds are relative to the parent.
    if (control.Parent() != this)
        control.SetParent(this);
    control.SetBounds(m_pageArea.Left, m_pageArea.Top, m_pageArea.Width(), m_pageArea.Height());
    control.Show();
    for (const TBoardPageRow& row : BoardPageRows())
        if (TBoardPage* made = PageIfMade(row.Id);
            made && platform::BoardPageIndex(row.Id) != m_page && made->Control().Parent() == this)
            made->Control().Hide();
}

// Switches to a page of this board; a page that is not on it, or is already shown, changes
// nothing.
void TControlBoard::ShowPage(int32_t page)
{
    platform::TViewOptions& view = platform::ViewOptions();
    const std::vector<int32_t> pages = PagesOfBoard(view, m_index);
    if (std::find(pages.begin(), pages.end(), page) == pages.end() || page == m_page)
        return;
    // Both boards share CBTab: the low 16 bits hold the first board's page, the high 16 bits the
    // second's. From 0x00050002, page 3 gives 0x00050003 on the first board and 0x00030002 on the
    // second. It is written before any relayout because Arrange asks for the current page again.
    if (m_index == 0)
        view.CBTab = (view.CBTab & ~0xFFFF) | page;
    else
        view.CBTab = (view.CBTab & 0xFFFF) | (page << 16);
    // The test for no page comes first so that BoardPageAt is not called with -1.
    const bool commandsChanged = m_page < 0 || PageCommands(platform::BoardPageAt(m_page)) !=
                                                   PageCommands(platform::BoardPageAt(page));
    m_page = page;
    if (commandsChanged && m_ready) {
        // The command row differs: lay the board out again around the new page.
        m_ready = false;
        Arrange();
        m_ready = true;
        return;
    }
    PlacePage();
    RefreshPage();
    Invalidate();
}

// Places the page again before refreshing it, which brings its control back if it has been given
// another parent since. m_ready is put back to its earlier value, not simply raised, because
// Arrange reaches this through ShowPage with it lowered.
void TControlBoard::RefreshPage()
{
    if (Height() <= 0 || m_page < 0)
        return;
    const bool ready = m_ready;
    m_ready = false;
    PlacePage();
    MakePage(platform::BoardPageAt(m_page), m_host, *this).Refresh(m_host.ActiveDocument());
    m_ready = ready;
}

const char* TControlBoard::MenuName() const
{
    // The second board's menu shows and hides the pages of the second board.
    return m_index == 0 ? "CBOARD" : "CBOARD2";
}

// Takes client coordinates and returns the first button containing the point. Value is a page
// index for a page button and a command id for a command button.
TControlBoard::THit TControlBoard::HitTest(host::TPoint point) const
{
    for (const TButton& button : m_buttons)
        if (button.Rect.Contains(point))
            return THit{button.Part, button.Value};
    return {};
}

void TControlBoard::Press(const THit& hit)
{
    switch (hit.Part) {
    case TPart::Close:
        m_host.RunCommand(m_index == 0 ? TCommandId::CloseLeftBoard : TCommandId::CloseRightBoard);
        break;
    case TPart::Options:
        m_host.ShowContextMenu(MenuName(), ClientToScreen({m_caption.Left, m_caption.Bottom}));
        break;
    case TPart::Page:
        ShowPage(hit.Value);
        m_host.FocusDocument();
        // The commands that act on a page are enabled by the page shown.
        m_host.RequestInterfaceUpdate();
        break;
    // The state is asked again at the click, since it may have changed since the button was last
    // painted.
    case TPart::Command:
        if (m_host.CommandEnabled(platform::TCommandId(hit.Value)))
            m_host.RunCommand(platform::TCommandId(hit.Value));
        break;
    case TPart::None:
        break;
    }
}

void TControlBoard::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x,
                              int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    // A press of any other button clears the remembered one, so a left release that follows it
    // does not trigger anything.
    m_pressed = button == platform::TMouseButton::Left ? HitTest({x, y}) : THit{};
    if (button == platform::TMouseButton::Right)
        m_host.ShowContextMenu(MenuName(), ClientToScreen({x, y}));
}

void TControlBoard::MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseUp(button, shift, x, y);
    if (button != platform::TMouseButton::Left)
        return;
    const THit hit = HitTest({x, y});
    const THit pressed = m_pressed;
    // Cleared before Press, which may run a command or lay the board out again.
    m_pressed = {};
    // Acts only when press and release meet the same button, so sliding off cancels. The value is
    // compared too because all page buttons share one part, as do all command buttons.
    if (hit.Part != TPart::None && hit.Part == pressed.Part && hit.Value == pressed.Value)
        Press(hit);
}

/// A cross or three dots drawn in a caption button.
static void PaintCaptionGlyph(graphics::TCanvas& canvas, const host::TRect& rect, bool close,
                              graphics::TColor ink)
{
    if (close) {
        // Both diagonals are drawn pixel by pixel with a margin of 2: in a 12-pixel box they cover
        // rows and columns 2 to 9.
        for (int32_t i = 2; i < rect.Width() - 2; ++i) {
            canvas.FillRectColor(
                ink, host::TRect{rect.Left + i, rect.Top + i, rect.Left + i + 1, rect.Top + i + 1});
            canvas.FillRectColor(
                ink, host::TRect{rect.Right - i - 1, rect.Top + i, rect.Right - i, rect.Top + i + 1});
        }
        return;
    }
    // The other glyph is three one-pixel bars, each shorter than the one above: in a 12-pixel box
    // they are 8, 6 and 4 wide, in rows 5, 8 and 11.
    const int32_t y = rect.Top + rect.Height() / 2 - 1;
    canvas.FillRectColor(ink, host::TRect{rect.Left + 2, y, rect.Right - 2, y + 1});
    canvas.FillRectColor(ink, host::TRect{rect.Left + 3, y + 3, rect.Right - 3, y + 4});
    canvas.FillRectColor(ink, host::TRect{rect.Left + 4, y + 6, rect.Right - 4, y + 7});
}

void TControlBoard::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const graphics::TColor face = graphics::TColor(colours.Face);
    const graphics::TColor ink = graphics::TColor(colours.Ui[0]);
    const graphics::TColor frame = graphics::TColor(colours.FrameBrush);
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(face, client);
    canvas.FillRectColor(frame, host::TRect{0, 0, client.Right, 1});
    canvas.Font().Assign(Font());
    canvas.Font().SetStyle(graphics::fontstyle::Bold);
    canvas.Font().SetColor(ink);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOut(Gap + 2, canvas.CenteredTextTop(m_caption), "Pupitre de commande");
    // Bold is for the caption alone; the initials drawn below use the plain style.
    canvas.Font().SetStyle(0);
    for (const TButton& button : m_buttons) {
        switch (button.Part) {
        case TPart::Close:
        case TPart::Options:
            PaintCaptionGlyph(canvas, button.Rect, button.Part == TPart::Close, ink);
            break;
        case TPart::Page: {
            const bool down = button.Value == m_page;
            if (down)
                canvas.FillRectColor(graphics::TColor(colours.Track), button.Rect);
            // Page pictures are fetched like command pictures, under an id offset by the page
            // index, and are always painted as enabled.
            const TCommandId id = TCommandId(FirstPageButtonId + button.Value);
            if (!m_host.PaintCommand(canvas, button.Rect, id, true)) {
                // No picture: the page's initials stand in.
                const std::u16string name =
                    host::Utf8ToUtf16(PageRow(platform::BoardPageAt(button.Value)).Name);
                const std::u16string initials = name.substr(0, 2);
                canvas.Font().SetColor(ink);
                // Set again for each button, because the frame of the previous one changed the
                // brush.
                canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
                const int32_t width = canvas.TextWidthW(initials);
                canvas.TextOutW(button.Rect.Left + (button.Rect.Width() - width) / 2,
                                canvas.CenteredTextTop(button.Rect), initials);
            }
            canvas.Brush().SetColor(down ? ink : frame);
            canvas.FrameRect(button.Rect);
            break;
        }
        case TPart::Command: {
            const TCommandId id = TCommandId(button.Value);
            const bool enabled = m_host.CommandEnabled(id);
            if (!m_host.PaintCommand(canvas, button.Rect, id, enabled)) {
                // No picture: the initials of the command's first two words stand in.
                const std::u16string hint = m_host.CommandHint(id);
                std::u16string initials;
                // Takes each character that starts a word, stopping at two: "Open file now" gives
                // "Of", and "Copy" gives "C".
                for (size_t i = 0; i < hint.size() && initials.size() < 2; ++i)
                    if (hint[i] != u' ' && (i == 0 || hint[i - 1] == u' '))
                        initials += hint[i];
                canvas.Font().SetColor(graphics::TColor(enabled ? colours.Ui[0] : colours.Ui[1]));
                canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
                const int32_t width = canvas.TextWidthW(initials);
                canvas.TextOutW(button.Rect.Left + (button.Rect.Width() - width) / 2,
                                canvas.CenteredTextTop(button.Rect), initials);
                canvas.Brush().SetColor(frame);
                canvas.FrameRect(button.Rect);
            }
            break;
        }
        case TPart::None:
            break;
        }
    }
    const int32_t selectorBottom = m_pageArea.Top - 1;
    canvas.FillRectColor(frame, host::TRect{0, selectorBottom, client.Right, selectorBottom + 1});
    // Without a command bar the page area ends at the client's bottom edge, and no line is drawn.
    if (m_pageArea.Bottom < client.Bottom)
        canvas.FillRectColor(frame, host::TRect{0, m_pageArea.Bottom, client.Right, m_pageArea.Bottom + 1});
    // The personalisation wizard points at the boards.
    if (platform::InterfaceHighlight() & platform::HighlightBits::ControlBoards)
        platform::PaintBarHighlightFrame(canvas, client, graphics::ScreenPixelsPerInch());
}

// Gives tab-separated lines in screen pixels: one for the board, one per button, then the page's
// own. A hidden or windowless board gives an empty text.
std::string TControlBoard::DescribeForTests()
{
    std::string text;
    if (!Visible() || !HasWindow())
        return text;
    char line[128];
    const host::TPoint origin = ClientToScreen({0, 0});
    std::snprintf(line, sizeof line, "board\t%d\t%d\t%d\t%d\t%d\tpage\t%d\n", m_index, origin.X, origin.Y,
                  origin.X + Width(), origin.Y + Height(), m_page);
    text += line;
    for (const TButton& button : m_buttons) {
        const char* part = button.Part == TPart::Close     ? "close"
                           : button.Part == TPart::Options ? "options"
                           : button.Part == TPart::Page    ? "pagebutton"
                                                           : "pagecommand";
        std::snprintf(line, sizeof line, "board\t%d\t%s\t%d\t%d\t%d\t%d\t%d\n", m_index, part, button.Value,
                      origin.X + button.Rect.Left, origin.Y + button.Rect.Top, origin.X + button.Rect.Right,
                      origin.Y + button.Rect.Bottom);
        text += line;
    }
    if (m_page >= 0)
        if (TBoardPage* page = PageIfMade(platform::BoardPageAt(m_page)))
            text += page->DescribeForTests();
    return text;
}

} // namespace panels::board
