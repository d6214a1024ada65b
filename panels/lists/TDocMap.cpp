/*
 * Draws the headings of a document as an indented, collapsible list and turns the mouse into
 * navigation, previews, block moves and level changes. Refresh brings the document's heading list
 * up to date and, when something visible changed, RebuildRows derives the rows, the scroll bars
 * and the top row from it. Scroll position, collapsed branches and selection live in the
 * TDocMapItems of the document, while m_rows holds indices into its Items. m_shownList is the list
 * those rows were built from; drawing and hit tests go through it, and null means the rows must be
 * built again. A press is only recorded: movement can make it a drag, and the release drops,
 * shifts levels or clicks.
 */
#include "panels/lists/TDocMap.h"

#include "graphics/Canvas.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "layout/PanelPreview.h"
#include "model/TDoc.h"
#include "panels/board/BoardLayout.h"
#include "panels/lists/DocMapItems.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>
#include <cstdio>

namespace panels::lists {

// Pixels at 96 dots per inch.
static constexpr int32_t MapMargin = 3;
// Also the unit of a sideways drag: one step of pointer travel is one heading level.
static constexpr int32_t MapIndentStep = 22;
// Odd, so the one-pixel strokes of the box have a true centre: 9 / 2 = 4 leaves four pixels on
// either side.
static constexpr int32_t MapBoxSide = 9;
/// The timer that scrolls the map while a drag holds the pointer above or below it.
static constexpr uintptr_t MapAutoScrollTimer = 1;
// In milliseconds: a drag held outside scrolls about five rows a second.
static constexpr uint32_t MapAutoScrollPeriod = 200;

// Both bars start hidden; LayoutScrollBars shows them when the rows need them. Their handlers pass
// the user's scrolling on to the heading list, and m_settingBars shuts them off while the map
// itself sets up the bars.
TDocMap::TDocMap(platform::TComponent* owner, board::TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    SetNoEraseBackground(true);
    SetColor(graphics::TColor(platform::InterfaceColors().Face));
    SetName("DocMap");
    m_hBar = new platform::TScrollBarEx(this);
    m_hBar->Kind = platform::sbHorizontal;
    m_hBar->SetVisible(false);
    m_hBar->SetParent(this);
    m_hBar->OnChange = [this](platform::TComponent*) {
        if (TDocMapItems* list = List(); list && !m_settingBars) {
            list->HorizontalScroll = m_hBar->Position;
            Invalidate();
        }
    };
    m_vBar = new platform::TScrollBarEx(this);
    m_vBar->Kind = platform::sbVertical;
    m_vBar->SetVisible(false);
    m_vBar->SetParent(this);
    m_vBar->OnChange = [this](platform::TComponent*) {
        if (!m_settingBars)
            SetTopRow(m_vBar->Position);
    };
}

// The handlers capture this and the bars are owned components, so they are detached before the
// members they use go away.
TDocMap::~TDocMap()
{
    StopAutoScroll();
    m_hBar->OnChange = nullptr;
    m_vBar->OnChange = nullptr;
}

const char* TDocMap::ClassName() const
{
    return "TDocMap";
}

// The list of the current document, null without one. It can differ from m_shownList until the
// next RebuildRows, so code that pairs it with m_rows compares the two first.
TDocMapItems* TDocMap::List()
{
    return m_doc ? &HeadingListOf(*m_doc) : nullptr;
}

// Level 0 starts at 3 + 22 - 11 = 14 and level 1 at 36, less the horizontal scroll. The half step
// leaves room for the collapse box, which at level 0 begins at 14 - 9 - 2 = 3, right on the
// margin.
int32_t TDocMap::TextLeft(int32_t level) const
{
    const TDocMapItems* list = m_shownList;
    const int32_t scroll = list ? list->HorizontalScroll : 0;
    return MapMargin + (level + 1) * MapIndentStep - MapIndentStep / 2 - scroll;
}

// Rows that fit in full, taken from the last bar layout when the vertical bar is shown. At least
// 1, so paging still moves in a map lower than one row.
int32_t TDocMap::PageRows() const
{
    if (m_layout.Vertical)
        return m_layout.VerticalPage;
    const int32_t height = m_layout.PageHeight > 0 ? m_layout.PageHeight : ClientHeight() - 2 * MapMargin;
    return std::max(1, height / m_rowHeight);
}

// Measures the widest row as if unscrolled, then places both bars from one computed layout. A
// level 1 heading 100 pixels wide needs 100 + 44 - 11 + 4 = 137, plus 5 for the margins. The
// client size is recorded so that Refresh can notice a resize. m_rows and m_shownList must already
// belong together, since the rows index its Items.
void TDocMap::LayoutScrollBars()
{
    m_laidOutWidth = ClientWidth();
    m_laidOutHeight = ClientHeight();
    const int32_t width = m_laidOutWidth;
    const int32_t height = m_laidOutHeight;
    const TDocMapItems* list = m_shownList;
    int32_t content = 0;
    if (list && !m_rows.empty()) {
        for (const int32_t heading : m_rows) {
            const TDocMapItem& item = list->Items[size_t(heading)];
            content = std::max(content, Canvas().TextWidthW(item.Text) + (item.Level + 1) * MapIndentStep -
                                            MapIndentStep / 2 + 4);
        }
    } else {
        content = Canvas().TextWidthW(NoHeadings) + 4;
    }
    content += MapMargin + 2;
    const int32_t barWidth = m_vBar->Thickness();
    const int32_t barHeight = m_hBar->Thickness();
    m_layout =
        LayoutMapScrollBars(width, height, content, int32_t(m_rows.size()), m_rowHeight, barWidth, barHeight);
    // Changing range or position may fire OnChange, which would write half-set values back into
    // the list.
    m_settingBars = true;
    if (m_layout.Horizontal) {
        const bool wasHidden = !m_hBar->Visible();
        m_hBar->Min = 0;
        m_hBar->Max = m_layout.HorizontalMax;
        m_hBar->PageSize = m_layout.HorizontalPage;
        m_hBar->SmallChange = MapIndentStep;
        m_hBar->LargeChange = m_layout.HorizontalLarge;
        m_hBar->SetBounds(2, height - 2 - barHeight,
                          std::max(0, width - (m_layout.Vertical ? barWidth : 0) - 4), barHeight);
        m_hBar->SetVisible(true);
        // A bar that has just appeared starts at the left edge; one that was already there keeps
        // the list's offset.
        if (TDocMapItems* own = List(); own && wasHidden)
            own->HorizontalScroll = 0;
        m_hBar->SetPosition(List() ? List()->HorizontalScroll : 0);
    } else {
        m_hBar->SetVisible(false);
        // Without a bar the user could not scroll back, so an old offset must not keep shifting
        // the text.
        if (TDocMapItems* own = List())
            own->HorizontalScroll = 0;
    }
    // The bar's position is not set here: RebuildRows ends with SetTopRow, which clamps the top
    // row to the new page and then moves the bar.
    if (m_layout.Vertical) {
        m_vBar->Min = 0;
        m_vBar->Max = m_layout.VerticalMax;
        m_vBar->PageSize = m_layout.VerticalPage;
        m_vBar->SmallChange = 1;
        m_vBar->LargeChange = m_layout.VerticalLarge;
        m_vBar->SetBounds(width - 2 - barWidth, 2, barWidth,
                          std::max(0, height - (m_layout.Horizontal ? barHeight : 0) - 4));
        m_vBar->SetVisible(true);
    } else {
        m_vBar->SetVisible(false);
    }
    m_settingBars = false;
}

// Can be called with no timer running. The flags are cleared even when the window is gone, so a
// later drag can start a new timer.
void TDocMap::StopAutoScroll()
{
    if (m_timerOn && HasWindow())
        host::KillTimer(Handle(), MapAutoScrollTimer);
    m_timerOn = false;
    m_autoScroll = 0;
}

// SetTopRow clamps, so ticks that arrive at either end leave the top row where it is.
void TDocMap::AutoScrollTick()
{
    if (const TDocMapItems* list = m_shownList; list && m_autoScroll != 0 && m_layout.Vertical)
        SetTopRow(list->TopRow + m_autoScroll);
}

// The row at a height in client pixels, whatever the x; -1 above the margin or past the last row.
// The margin test comes first because integer division truncates toward zero and would give a y
// just above the margin to the top row.
int32_t TDocMap::RowAt(int32_t y) const
{
    if (!m_shownList || y < MapMargin)
        return -1;
    const int32_t row = (y - MapMargin) / m_rowHeight + m_shownList->TopRow;
    return row < int32_t(m_rows.size()) ? row : -1;
}

// In client pixels, relative to the top row, so rows scrolled off above get a negative top. The
// extra 4 pixels pad the text, which Paint starts 2 pixels in. An invalid row gives an empty
// rectangle, which lets callers ask before they test the row.
host::TRect TDocMap::TextRect(int32_t row)
{
    if (!m_shownList || row < 0 || row >= int32_t(m_rows.size()))
        return {};
    const TDocMapItem& item = m_shownList->Items[size_t(m_rows[size_t(row)])];
    const int32_t left = TextLeft(item.Level);
    const int32_t top = MapMargin + (row - m_shownList->TopRow) * m_rowHeight;
    return host::TRect{left, top, left + Canvas().TextWidthW(item.Text) + 4, top + m_rowHeight};
}

// The single place that limits the top row: with 30 rows and a page of 10 it stays within 0 to 20,
// and with fewer rows than a page it is 0.
void TDocMap::SetTopRow(int32_t row)
{
    TDocMapItems* list = List();
    if (!list)
        return;
    list->TopRow = std::clamp(row, 0, std::max(0, int32_t(m_rows.size()) - PageRows()));
    // The vertical bar's handler calls this method, so the bar is moved with the handler shut off.
    if (m_vBar->Visible() && m_vBar->Position != list->TopRow) {
        m_settingBars = true;
        m_vBar->SetPosition(list->TopRow);
        m_settingBars = false;
    }
    Invalidate();
}

// The order matters: m_shownList and m_rows are set first because the layout measures through
// them, and the layout comes before PageRows, which reads its result. `current` is an index into
// Items, not a row; ShownHeading turns it into the heading that is marked as current.
void TDocMap::RebuildRows(int32_t current, bool refreshing)
{
    TDocMapItems* list = List();
    m_shownList = list;
    if (!list) {
        m_rows.clear();
        Invalidate();
        return;
    }
    const int32_t shown = list->ShownHeading(current);
    list->Current = shown;
    m_rows = list->ListedRows(m_levelFilter);
    LayoutScrollBars();
    if (shown >= 0) {
        // Keep the current heading in view, moving the top row as little as possible.
        const auto at = std::find(m_rows.begin(), m_rows.end(), shown);
        const int32_t row = at == m_rows.end() ? -1 : int32_t(at - m_rows.begin());
        // The old top row may lie past the end once a branch is collapsed or the filter changes,
        // so it is first cut to the last row: a top row of 12 with 5 rows left becomes 4.
        const int32_t top = board::KeepInView(
            row, std::min(list->TopRow, std::max(0, int32_t(m_rows.size()) - 1)), PageRows());
        list->TopRow = top;
        list->FollowCurrent(refreshing);
    }
    // Also needed when no heading is current: it clamps the top row to the new row count and
    // brings the bar in line.
    SetTopRow(list->TopRow);
    Invalidate();
}

// Rebuilds only when the list, the document, the filter or the size changed, or when the caret
// moved under another shown heading; typing within one section costs no new layout. While a
// preview is in progress the map stays as it is.
void TDocMap::Refresh(model::TDoc* doc)
{
    const int32_t filter = std::clamp(platform::ViewOptions().DocMapLvls, 0, 8);
    if (!doc) {
        if (m_doc || !m_rows.empty()) {
            m_doc = nullptr;
            m_shownList = nullptr;
            m_rows.clear();
            Invalidate();
        }
        return;
    }
    if (layout::PanelPreviewStage(*doc) != 0)
        return;
    m_refreshing = true;
    // Clearing the pointer makes the comparison with &list below fail, which forces the rebuild.
    if ((ClientWidth() != m_laidOutWidth || ClientHeight() != m_laidOutHeight) && m_shownList)
        m_shownList = nullptr; // laid out again for the new size
    // Comes before the caret lookup, so that the heading found is an index into the updated list.
    // A replaced list always means new rows, because the old ones index the former Items.
    const bool replaced = UpdateHeadingList(*doc);
    TDocMapItems& list = HeadingListOf(*doc);
    const int32_t caretHeading = list.FindHeadingAt(MapParagraphOfCaret(*doc), filter);
    if (replaced || doc != m_doc || &list != m_shownList || filter != m_levelFilter) {
        m_doc = doc;
        m_levelFilter = filter;
        RebuildRows(caretHeading, true);
    } else if (list.ShownHeading(caretHeading) != list.Current) {
        RebuildRows(caretHeading, true);
    }
    m_refreshing = false;
}

void TDocMap::ApplyColours()
{
    SetColor(graphics::TColor(platform::InterfaceColors().Face));
    Invalidate();
}

// The heading list is dropped for whichever document goes, but the map's own pointers only when it
// was showing that one; m_shownList would otherwise point at a forgotten list.
void TDocMap::DocumentDestroyed(model::TDoc& doc)
{
    ForgetHeadingList(doc);
    if (m_doc == &doc) {
        m_doc = nullptr;
        m_shownList = nullptr;
        m_rows.clear();
    }
}

// Acts on what lies at the point: the text selects the heading and goes to it, or folds its branch
// on a double click; the box folds or unfolds the branch. A point beside both does nothing.
void TDocMap::ClickAt(int32_t x, int32_t y, platform::TShiftState shift, bool doubleClick)
{
    if (m_doc && layout::PanelPreviewStage(*m_doc) != 0)
        layout::CancelPanelPreview(*m_doc, true);
    TDocMapItems* list = List();
    // Rows built from another list would pick the wrong headings, so the click is ignored until
    // the next rebuild.
    if (!list || list != m_shownList)
        return;
    const int32_t row = RowAt(y);
    if (row < 0)
        return;
    const int32_t heading = m_rows[size_t(row)];
    const host::TRect text = TextRect(row);
    if (x >= text.Left && x < text.Right) {
        if (doubleClick) {
            list->SetCollapsed(heading, !list->IsCollapsed(heading));
            RebuildRows(heading, false);
            return;
        }
        // Ctrl wins when both keys are held.
        const TClickKind kind = (shift & platform::shift::Ctrl)    ? TClickKind::Toggle
                                : (shift & platform::shift::Shift) ? TClickKind::Range
                                                                   : TClickKind::Plain;
        list->ApplyClick(heading, kind, m_rows);
        RebuildRows(heading, false);
        GoToHeading(*m_doc, list->Items[size_t(heading)]);
        m_host.RequestInterfaceUpdate();
        return;
    }
    // Exactly the pixels of the drawn box: with text at 36 it takes x from 25 to 33. The second
    // press of a double click is ignored here, so a quick pair of clicks folds the branch once
    // instead of folding and unfolding it.
    if (x >= text.Left - MapBoxSide - 2 && x < text.Left - 2 && !doubleClick &&
        list->HasListedChild(heading, m_levelFilter)) {
        list->SetCollapsed(heading, !list->IsCollapsed(heading));
        RebuildRows(heading, false);
        // A collapsed branch that held the only selected heading gives the selection to its top.
        if (list->IsCollapsed(heading) && list->CountSelected() == 1) {
            const std::vector<int32_t> rows = list->ListedRows(m_levelFilter);
            bool listed = false;
            // Just one heading is selected at this point, so `listed` is set once and tells
            // whether that heading still has a row.
            for (size_t i = 0; i < list->Items.size(); ++i)
                if (list->IsSelected(int32_t(i)))
                    listed = std::find(rows.begin(), rows.end(), int32_t(i)) != rows.end();
            if (!listed) {
                // With nothing selected, Paint highlights the current heading instead.
                list->ClearSelection();
                RebuildRows(heading, false);
            }
        }
        m_host.RequestInterfaceUpdate();
    }
}

// dropRow is a gap between rows, not a row: 0 is before the first and m_rows.size() after the
// last. When nothing moved, the repaint only wipes the drop line.
void TDocMap::DropAt(int32_t dropRow)
{
    TDocMapItems* list = List();
    if (!list || !m_doc)
        return;
    if (MoveHeadingBlocks(*m_doc, *list, m_rows, dropRow, m_levelFilter))
        m_host.RequestInterfaceUpdate();
    else
        Invalidate();
}

void TDocMap::ShiftLevels(int32_t steps)
{
    TDocMapItems* list = List();
    if (list && m_doc && steps != 0 && ShiftHeadingLevels(*m_doc, *list, steps, m_levelFilter))
        m_host.RequestInterfaceUpdate();
}

// Resets the drag state before looking at the button, so a press of another button abandons a
// drag, and the left release that follows finds m_pressed false and does nothing. Selecting and
// navigating wait for MouseUp, since the press may still become a drag.
void TDocMap::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    m_levelDrag = false;
    m_levelSteps = 0;
    m_dropRow = -1;
    if (button == platform::TMouseButton::Right) {
        // A right press cancels a drag; otherwise it brings the map's menu.
        if (wasDragging)
            Invalidate();
        else
            m_host.ShowContextMenu("DOCMAP", ClientToScreen({x, y}));
        return;
    }
    if (button != platform::TMouseButton::Left)
        return;
    // A press ends the preview and keeps the view it shows.
    if (m_doc && layout::PanelPreviewStage(*m_doc) != 0)
        layout::CancelPanelPreview(*m_doc, false);
    if (shift & platform::shift::Double) {
        ClickAt(x, y, shift, true);
        return;
    }
    const int32_t row = RowAt(y);
    const host::TRect text = TextRect(row);
    // The box counts as part of the heading, so a drag can start on it too.
    if (row >= 0 && x >= text.Left - MapBoxSide - 2 && x < text.Right) {
        m_pressed = true;
        m_pressPoint = host::TPoint{x, y};
    }
}

/// The view option that lets pointing at a page's item preview it in the document.
static constexpr uint32_t PanelPreviewsFlag = 0x200;

// Previews the heading whose text is under the pointer; any other spot, or the view option
// switched off, ends the preview.
void TDocMap::PreviewAt(int32_t x, int32_t y)
{
    if (!m_doc)
        return;
    TDocMapItems* list = List();
    const int32_t row = list && list == m_shownList ? RowAt(y) : -1;
    const host::TRect text = TextRect(row);
    if (row < 0 || x < text.Left || x >= text.Right || !(platform::ViewOptions().Flags & PanelPreviewsFlag)) {
        layout::EndPanelPreview(*m_doc);
        return;
    }
    const int32_t paragraph = list->Items[size_t(m_rows[size_t(row)])].Paragraph;
    // The list is only brought up to date by Refresh, so its paragraph number can lie past the end
    // of a document that has since become shorter.
    if (paragraph >= m_doc->ParagraphCount())
        return;
    // The caret already in the heading: nothing to show.
    if (layout::PanelPreviewStage(*m_doc) == 0 && m_doc->Select().Caret.Paragraph == paragraph) {
        layout::EndPanelPreview(*m_doc);
        return;
    }
    model::TDocRange range;
    m_doc->ParagraphRange(paragraph, range);
    layout::StartPanelPreview(*m_doc, nullptr, range, false);
}

void TDocMap::Dispatch(platform::TMessage& message)
{
    if (message.Msg == host::WM_TIMER && message.WParam == MapAutoScrollTimer) {
        AutoScrollTick();
        return;
    }
    // Whatever interrupts the mouse this way may swallow the release, and the timer would go on
    // scrolling.
    if (message.Msg == host::WM_CANCELMODE)
        StopAutoScroll();
    if (message.Msg == host::XM_MOUSELEAVE && m_doc && layout::PanelPreviewStage(*m_doc) != 0)
        layout::EndPanelPreview(*m_doc);
    platform::TCustomControl::Dispatch(message);
}

// Without a button the pointer previews; with the left one held after a press on a heading it
// drags. The direction is settled once, when the drag passes the threshold: up and down moves
// blocks, sideways changes levels.
void TDocMap::MouseMove(platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseMove(shift, x, y);
    if (!m_pressed && !(shift & (platform::shift::Left | platform::shift::Right)))
        PreviewAt(x, y);
    if (!m_pressed || !(shift & platform::shift::Left))
        return;
    TDocMapItems* list = List();
    if (!list || m_rows.empty())
        return;
    if (!m_dragging) {
        if (!platform::DragThresholdExceeded(m_pressPoint, {x, y}))
            return;
        // A tie counts as vertical. A block move needs at least two rows, a level change a filter
        // other than 0; a refused drag stays a press, so its release still clicks.
        const bool vertical = std::abs(y - m_pressPoint.Y) >= std::abs(x - m_pressPoint.X);
        if (vertical ? m_rows.size() < 2 : m_levelFilter == 0)
            return;
        // A drag acts on the pressed heading alone unless it is one of the selected ones.
        const int32_t row = RowAt(m_pressPoint.Y);
        if (row >= 0 && !list->IsSelected(m_rows[size_t(row)])) {
            list->ClearSelection();
            list->SetSelected(m_rows[size_t(row)], true);
        }
        m_dragging = true;
        m_levelDrag = !vertical;
        m_levelSteps = 0;
    }
    if (m_levelDrag) {
        // Whole indent steps, halves away from the press point; limited to the levels allowed.
        const int32_t dx = x - m_pressPoint.X;
        // Division truncates toward zero, so the half step is added on the side of the movement:
        // 10 pixels give 0 steps, 11 give 1, 33 give 2 and -11 give -1.
        const int32_t steps = (dx >= 0 ? dx + MapIndentStep / 2 : dx - MapIndentStep / 2) / MapIndentStep;
        const int32_t clamped = ClampLevelSteps(*list, steps, m_levelFilter);
        if (clamped != m_levelSteps) {
            m_levelSteps = clamped;
            Invalidate();
        }
        return;
    }
    // Held above the map or below its rows: the map scrolls a row at every tick.
    const int32_t bottom = ClientHeight() - (m_layout.Horizontal ? m_hBar->Thickness() : 0);
    const int32_t outside = y < 0 ? -1 : y > bottom ? 1 : 0;
    if (outside != 0 && m_layout.Vertical) {
        // Started once per stay outside; later moves only update the direction.
        if (!m_timerOn && HasWindow())
            m_timerOn = host::SetTimer(Handle(), MapAutoScrollTimer, MapAutoScrollPeriod) != 0;
        m_autoScroll = outside;
        return;
    }
    StopAutoScroll();
    // Rounds to the nearest gap. With rows 18 pixels high and the top row 0, y = 11 gives (8 + 9)
    // / 18 = 0, before the first row, and y = 12 gives 1, after it.
    const int32_t dropRow =
        std::clamp((y - MapMargin + m_rowHeight / 2) / m_rowHeight + list->TopRow, 0, int32_t(m_rows.size()));
    if (dropRow != m_dropRow) {
        m_dropRow = dropRow;
        Invalidate();
    }
}

void TDocMap::MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseUp(button, shift, x, y);
    if (button != platform::TMouseButton::Left || !m_pressed)
        return;
    m_pressed = false;
    StopAutoScroll();
    if (m_dragging) {
        m_dragging = false;
        // Taken out before the drop, so a repaint caused by the move no longer finds a drop line
        // to draw. It is still -1 when the pointer never crossed a valid gap, and then nothing is
        // dropped.
        const int32_t dropRow = m_dropRow;
        m_dropRow = -1;
        if (m_levelDrag)
            ShiftLevels(m_levelSteps);
        else if (dropRow >= 0)
            DropAt(dropRow);
        m_levelDrag = false;
        m_levelSteps = 0;
        Invalidate();
        return;
    }
    // Uses the press point, so a hand that slips a little between press and release still hits the
    // heading it aimed at.
    ClickAt(m_pressPoint.X, m_pressPoint.Y, shift, false);
}

// A positive direction moves down the list: direction -1 with 3 lines takes top row 10 to 7. A
// line count of 0 or less still moves one row.
void TDocMap::WheelNotch(int32_t direction, int32_t lines, bool page)
{
    if (const TDocMapItems* list = m_shownList)
        SetTopRow(list->TopRow + direction * (page ? PageRows() : std::max(1, lines)));
}

// Draws from the top row down and stops at the first row below the client area. It changes no
// state of the list, so it can run at any point of a drag.
void TDocMap::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(graphics::TColor(colours.Face), client);
    canvas.Font().Assign(Font());
    const TDocMapItems* list = m_shownList;
    if (!list || m_rows.empty()) {
        canvas.Font().SetColor(graphics::TColor(colours.Ui[1]));
        canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        canvas.TextOutW(MapMargin, MapMargin, NoHeadings);
        return;
    }
    const bool noneSelected = list->CountSelected() == 0;
    for (int32_t row = list->TopRow; row < int32_t(m_rows.size()); ++row) {
        host::TRect text = TextRect(row);
        if (text.Top >= client.Bottom)
            break;
        const int32_t heading = m_rows[size_t(row)];
        const TDocMapItem& item = list->Items[size_t(heading)];
        if (m_levelDrag && m_levelSteps != 0 && list->IsSelected(heading)) {
            // During a sideways drag the selected headings show at their new level.
            const int32_t shift = m_levelSteps * MapIndentStep;
            // Only this local rectangle moves, and the box follows because it is placed from
            // text.Left; the document changes on release.
            text.Left += shift;
            text.Right += shift;
        }
        const bool highlighted = list->IsSelected(heading) || (noneSelected && heading == list->Current);
        canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
        canvas.Brush().SetColor(graphics::TColor(highlighted ? colours.Ui[3] : colours.Face));
        canvas.Font().SetColor(graphics::TColor(highlighted ? colours.Ui[2] : colours.Ui[0]));
        canvas.TextRect(text, text.Left + 2, canvas.CenteredTextTop(text), item.Text);
        if (heading == list->Current)
            canvas.DrawFocusRect(text);
        if (list->HasListedChild(heading, m_levelFilter)) {
            const int32_t boxLeft = text.Left - MapBoxSide - 2;
            const int32_t boxTop = text.Top + (m_rowHeight - MapBoxSide) / 2;
            const host::TRect box{boxLeft, boxTop, boxLeft + MapBoxSide, boxTop + MapBoxSide};
            const graphics::TColor ink = graphics::TColor(colours.Ui[0]);
            canvas.Brush().SetColor(ink);
            canvas.FrameRect(box);
            const int32_t middleY = boxTop + MapBoxSide / 2, middleX = boxLeft + MapBoxSide / 2;
            canvas.FillRectColor(ink,
                                 host::TRect{boxLeft + 2, middleY, boxLeft + MapBoxSide - 2, middleY + 1});
            // The upright stroke turns the minus of an open branch into a plus.
            if (list->IsCollapsed(heading))
                canvas.FillRectColor(ink,
                                     host::TRect{middleX, boxTop + 2, middleX + 1, boxTop + MapBoxSide - 2});
        }
    }
    if (m_dragging && m_dropRow >= 0) {
        // The line is two pixels high and straddles the gap: for the gap two rows below the top,
        // with 18-pixel rows, it covers y = 38 and 39 around the boundary at 39.
        const int32_t y = MapMargin + (m_dropRow - list->TopRow) * m_rowHeight - 1;
        canvas.FillRectColor(graphics::TColor(colours.Ui[0]),
                             host::TRect{client.Left, y, client.Right, y + 2});
    }
}

// One tab-separated line for each visible row: row index, level counted from 1, then left, top,
// right and bottom in screen pixels. Empty while the map has no window, is hidden or has no list.
std::string TDocMap::DescribeForTests()
{
    std::string text;
    const TDocMapItems* list = m_shownList;
    if (!list || !HasWindow() || !Visible())
        return text;
    for (int32_t row = list->TopRow; row < int32_t(m_rows.size()); ++row) {
        const host::TRect rect = TextRect(row);
        if (rect.Top >= ClientHeight())
            break;
        const TDocMapItem& item = list->Items[size_t(m_rows[size_t(row)])];
        const host::TPoint topLeft = ClientToScreen({rect.Left, rect.Top});
        // Wide enough for the longest line: the word, six tabs and six numbers of up to 11
        // characters make 78, plus the terminator.
        char line[96];
        std::snprintf(line, sizeof line, "maprow\t%d\t%d\t%d\t%d\t%d\t%d", row, item.Level + 1, topLeft.X,
                      topLeft.Y, topLeft.X + rect.Width(), topLeft.Y + rect.Height());
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace panels::lists
