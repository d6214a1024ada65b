// The document tab bar.

#include "shell/tabbar/TDocBar.h"
#include "platform/ui/InterfaceLook.h"
#include "shell/bars/ToolbarCustomisation.h"
#include "shell/mainwindow/PersonalizeHost.h"
#include "graphics/Canvas.h"
#include "shell/bars/BarContextMenus.h"

#include "files/SaveCommands.h"
#include "graphics/Bitmap.h"
#include "graphics/ColorReduction.h"
#include "model/TDoc.h"
#include "host/dnd/DragDrop.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "platform/dialogs/Menus.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/ResizeGrip.h"
#include "platform/ui/TApp.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/commands/Commands.h"
#include "shell/tabbar/DocBarDrops.h"
#include "shell/tabbar/DocBarInBand.h"
#include "shell/tabbar/DocBarLook.h"
#include "shell/tabbar/DocBarOverflow.h"
#include "shell/tabbar/DocBarPlace.h"
#include "shell/tabbar/DocBarSides.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/bars/ButtonTint.h"
#include "shell/bars/CommandPicture.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/commands/TCommandManager.h"
#include "shell/commands/CommandMenus.h"
#include "shell/menus/MenuResources.h"

#include <climits>
#include <cstdlib>
#include <utility>
#include <memory>

#include <algorithm>

namespace shell {

using namespace DocBarMetric;
using host::TRect;

// Lays out, paints and runs the document tab bar. Refresh copies the dispatcher's list with its
// captions and modified marks, applies the position option and ends in Relayout, whose rectangles
// TabAt, Paint and the drag code then read. Inside the command bars a second bar in a drop-down
// takes the tabs that do not fit, and the two bars act as partners. A left press is only recorded;
// movement or release turns it into a row resize, a tab move, scrolling, activation or closing.
TTabLayout LayoutTopTabs(int32_t width, int32_t count, int32_t rows, int32_t first, bool centred)
{
    TTabLayout layout;
    const int32_t n = std::max(1, rows);
    const int32_t available = width - 2 * Edge;
    if (count <= 0 || available <= 0)
        return layout;
    // The count rounded up to whole columns, so that slots / n is the number of tabs a full row
    // needs: 5 documents in 2 rows give 6 slots, 3 to a row.
    const int32_t slots = std::max(n, (count + n - 1) / n * n);
    int32_t offset = 0;
    // Both sides cover all the rows together. The products are made in 64 bits, so a long list
    // cannot overflow them.
    if (int64_t(slots) * TabWidth < int64_t(available) * n) {
        layout.TabWidth = std::min(MaxTabWidth, available / (slots / n));
        // When the cap on the width bites, a row holds more tabs than slots / n, and fewer rows
        // are used. Tabs that still need several rows are then widened to fill the row, which may
        // take them past MaxTabWidth.
        layout.PerRow = std::max(1, std::min(count, available / layout.TabWidth));
        if (layout.PerRow < count)
            layout.TabWidth = available / layout.PerRow;
        layout.First = 0;
        layout.Visible = count;
        // Only a single row that holds every tab is centred; in the other cases the tabs start at
        // the left edge.
        if (centred && n == 1 && layout.PerRow >= count)
            offset = (available - count * layout.TabWidth) / 2;
    } else {
        // Tabs become narrow once a row at normal width would be three bar widths long or more.
        const int32_t base = slots / n * TabWidth + 2 * Edge >= 3 * width ? NarrowTabWidth : TabWidth;
        // What is left between the two scroll buttons. It is held at 1 or more, so a bar narrower
        // than its buttons still gives a tab width above zero.
        const int32_t q = std::max(1, width - 2 * (Edge + ScrollWidth));
        layout.Visible = std::min(count, q / base * n);
        layout.PerRow = std::max(1, layout.Visible / n);
        layout.TabWidth = q / layout.PerRow;
        // Holds the start back so that the last page is a full one: with 20 documents and 6
        // visible, a wish for 25 becomes 14. Callers can therefore pass a start that lies outside
        // the list.
        layout.First = std::clamp(first, 0, std::max(0, count - layout.Visible));
        layout.Scrolls = true;
        layout.LeftButton = {Edge, Edge + Border, Edge + ScrollWidth, Edge + Border + n * RowHeight};
        layout.RightButton = {width - Edge - ScrollWidth, Edge + Border, width - Edge,
                              Edge + Border + n * RowHeight};
    }
    // One tab less than a page, so that a tab of the old page stays in sight after a scroll: 2
    // rows of 4 move by 7.
    layout.Step = std::max(1, layout.PerRow * n - 1);
    const int32_t perPage = n * layout.PerRow;
    // Rows that would stay empty are left at the top, and the tabs fill the lower ones. With 2
    // rows of 4 and 3 tabs, (8 - 3) / 4 = 1, so the tabs stand in the second row; with 5 tabs it
    // is 0 and both rows are used.
    const int32_t emptyRows = std::max(0, perPage - (count - layout.First)) / layout.PerRow;
    const int32_t left = (layout.Scrolls ? ScrollWidth : 0) + Edge + offset;
    // Only the tabs of this page get a rectangle, so Tabs[k] belongs to document First + k. Every
    // lookup in either direction has to add or take off First.
    for (int32_t i = layout.First; i < count && i < layout.First + perPage; ++i) {
        const int32_t column = (i - layout.First) % layout.PerRow;
        const int32_t row = (i - layout.First) / layout.PerRow + emptyRows;
        const int32_t x = left + column * layout.TabWidth;
        const int32_t y = row * RowHeight + Edge + Border;
        layout.Tabs.push_back({x, y, x + layout.TabWidth, y + RowHeight});
    }
    return layout;
}

/// The pictures of the scroll buttons (commands of the image strip), and their size.
constexpr int32_t ScrollLeftPicture = Id(TCommandId::ScrollBackHorizontalPicture),
                  ScrollRightPicture = Id(TCommandId::ScrollOnHorizontalPicture),
                  ScrollUpPicture = Id(TCommandId::ScrollBackVerticalPicture),
                  ScrollDownPicture = Id(TCommandId::ScrollOnVerticalPicture), ScrollPictureSize = 24;
/// How far the pointer moves with a button held before a tab is dragged.
constexpr int32_t DragDistance = 4;
/// "Un double-clic sur un bouton de barre des documents enregistre le document".
constexpr uint32_t DoubleClickSaves = 1u << 12;
/// "Trier les boutons".
constexpr uint32_t SortedTabs = 0x400;

// Changes the caller's selection in place. Shift adds a range and wins when Ctrl is held too; Ctrl
// alone toggles one document. Documents picked earlier stay picked in both cases.
void PickDocuments(std::vector<model::TDoc*>& selected, const std::vector<model::TDoc*>& open,
                   model::TDoc* active, model::TDoc* clicked, bool shift, bool ctrl)
{
    // A document that is not in the open list gets the place open.size(), which the range loop
    // stops short of and the sort puts last.
    auto place = [&open](model::TDoc* doc) {
        return int32_t(std::find(open.begin(), open.end(), doc) - open.begin());
    };
    auto add = [&selected](model::TDoc* doc) {
        if (std::find(selected.begin(), selected.end(), doc) == selected.end())
            selected.push_back(doc);
    };
    if (shift) {
        // The range runs between the active document and the clicked one, in either direction:
        // active at 4 and a click at 1 add places 1 to 4. With nothing active it is the clicked
        // document alone.
        const int32_t from = active ? place(active) : place(clicked);
        const int32_t to = place(clicked);
        for (int32_t i = std::min(from, to); i <= std::max(from, to) && i < int32_t(open.size()); ++i)
            add(open[size_t(i)]);
    } else if (ctrl) {
        // An empty selection stands for the active document alone, so the first Ctrl+click on
        // another tab selects both. A Ctrl+click on the active tab itself adds it here and takes
        // it out again below.
        if (selected.empty() && active)
            selected.push_back(active);
        if (const auto it = std::find(selected.begin(), selected.end(), clicked); it != selected.end())
            selected.erase(it);
        else
            selected.push_back(clicked);
    }
    // One selected document means the same as none, so the list holds either nothing or at least
    // two.
    if (selected.size() == 1)
        selected.clear();
    // The selection follows the open list's order.
    std::stable_sort(selected.begin(), selected.end(),
                     [&place](model::TDoc* a, model::TDoc* b) { return place(a) < place(b); });
}

// Finds the gap between tabs that a drop at the point would use. Index is the document the tab
// would go before; it stays -1 outside the bounds, where Away tells a point well clear of the bar
// from one just beside it.
TTabDrop TabDropAt(const TTabLayout& layout, int32_t count, host::TPoint point, const TRect& bounds,
                   int32_t dragDistance)
{
    TTabDrop drop;
    if (!bounds.Contains(point)) {
        // A margin of twice the drag distance surrounds the bar, 8 pixels for a distance of 4. A
        // slip of the pointer inside it does not count as leaving the bar, which matters because
        // leaving closes the document.
        const int32_t grow = 2 * dragDistance;
        const TRect near{bounds.Left - grow, bounds.Top - grow, bounds.Right + grow, bounds.Bottom + grow};
        drop.Away = !near.Contains(point);
        return drop;
    }
    // The last tab of the pointer's row that was already passed; it stays -1 when the point lies
    // in no row of tabs.
    int32_t last = -1;
    // The mark stands across the tab's row at a place along it.
    auto markAt = [&layout](const TRect& tab, int32_t along) {
        // The mark is 3 pixels thick, centred on the given place, and stops 1 pixel short of the
        // tab's edges on both sides.
        return layout.Vertical ? TRect{tab.Left + 1, along - 1, tab.Right - 1, along + 2}
                               : TRect{along - 1, tab.Top + 1, along + 2, tab.Bottom - 1};
    };
    for (size_t i = 0; i < layout.Tabs.size(); ++i) {
        const TRect& tab = layout.Tabs[i];
        // The row (or a side bar's column) under the point, then the first tab whose middle lies
        // beyond it.
        const int32_t across = layout.Vertical ? point.X : point.Y,
                      along = layout.Vertical ? point.Y : point.X;
        const int32_t from = layout.Vertical ? tab.Left : tab.Top,
                      to = layout.Vertical ? tab.Right : tab.Bottom;
        const int32_t middle = layout.Vertical ? (tab.Top + tab.Bottom) / 2 : (tab.Left + tab.Right) / 2;
        if (across < from || across >= to)
            continue;
        const int32_t index = layout.First + int32_t(i);
        // The middle of a tab decides between before and after it. On a tab from 100 to 200 a
        // pointer at 140 drops before it, while 150 goes on to the next tab.
        if (middle > along) {
            drop.Index = index;
            // A mark normally straddles the border to the tab before. The first tab of a row has
            // none there, so its mark is moved 3 pixels into the tab.
            const bool firstOfRow = i == 0 || (layout.Vertical ? layout.Tabs[i - 1].Left != tab.Left
                                                               : layout.Tabs[i - 1].Top != tab.Top);
            drop.Mark = markAt(tab, (layout.Vertical ? tab.Top : tab.Left) + (firstOfRow ? 3 : 0));
            return drop;
        }
        last = index;
        drop.Mark = markAt(tab, layout.Vertical ? tab.Bottom : tab.Right);
    }
    // Past the middle of a row's last tab the drop goes after that tab, even if more rows follow.
    // In no row at all it is the end of the list, and the mark stays empty.
    drop.Index = last >= 0 ? last + 1 : count;
    return drop;
}

// Turns the gap a tab is dropped into, counted before the move, into its place after the move.
// Taking the tab out shifts the later ones down by one: from 1 before 4 gives 3, but from 4 before
// 1 gives 1. The gaps on either side of the tab change nothing and give -1.
int32_t MovedTabPlace(int32_t from, int32_t to)
{
    if (to < 0 || to == from || to == from + 1)
        return -1;
    return to > from ? to - 1 : to;
}

// The grip is set up before ApplyPosition, which replaces its least width when the bar has
// vertical buttons. The bar stays hidden until Refresh has documents to show.
TDocBar::TDocBar(platform::TComponent* owner)
    : platform::TCustomControl(owner), m_drops(std::make_unique<TDocBarDrops>(*this))
{
    SetName("DocBar");
    SetUpGrip();
    ApplyPosition();
    SetVisible(false);
}

// The bar inside the drop-down. It reads no position option and has no grip of its own: its place
// is fixed as in the command bars, and TakeOverflow hands it its documents, layout and size.
TDocBar::TDocBar(platform::TComponent* owner, TDocBar& mainBar)
    : platform::TCustomControl(owner), m_drops(std::make_unique<TDocBarDrops>(*this)), m_overflowBar(true),
      m_partner(&mainBar)
{
    SetName("DocBarOverflow");
    m_position = dbpCommandBars;
    m_rows = mainBar.m_rows;
}

TDocBar::~TDocBar()
{
    // The drop-down's overflow bar shares this bar's drop target: it goes first.
    delete std::exchange(m_dropDown, nullptr);
}

void TDocBar::CreateWnd()
{
    platform::TCustomControl::CreateWnd();
    // The overflow bar's drags are the bar's in the band: one hover for both.
    if (HasWindow())
        host::RegisterDropTarget(Handle(), m_overflowBar ? &m_partner->Drops() : m_drops.get());
}

// Any hover still showing is ended and the drop target replaced while the window handle exists;
// the base class destroys it last.
void TDocBar::DestroyWindowHandle()
{
    (m_overflowBar ? m_partner->Drops() : *m_drops).DragLeave();
    host::RegisterDropTarget(Handle(), nullptr);
    platform::TCustomControl::DestroyWindowHandle();
}

const char* TDocBar::ClassName() const
{
    return "TDocBar";
}

// Brings the bar in line with the dispatcher's documents and the view options. The steps depend on
// each other: list, position, place in the window, visibility, then layout.
void TDocBar::Refresh(TDocDispatcher& dispatcher)
{
    // The overflow bar owns no list. The main bar refreshes and passes the overflow's share back
    // through TakeOverflow.
    if (m_overflowBar) {
        m_partner->Refresh(dispatcher);
        return;
    }
    // Sorted before the list is read, so that places in m_docs match the dispatcher's own, which
    // DropTab relies on when it moves a document by number.
    if (platform::ViewOptions().Flags & SortedTabs)
        dispatcher.SortByFileName();
    // A copy that can outlive the documents in it, which is why the mouse handlers ask IsOpen
    // before they use an entry. The captions and modified marks run parallel to it by index.
    m_docs = dispatcher.OpenDocuments();
    m_active = dispatcher.ActiveDoc();
    m_captions.clear();
    m_modified.clear();
    for (model::TDoc* doc : m_docs) {
        m_captions.push_back(dispatcher.DocumentCaption(*doc));
        m_modified.push_back(doc->IsModified());
    }
    // Comes before the tests below, which read m_position.
    ApplyPosition();
    const bool customising = GetCommandManager().IsCustomizing();
    const bool wanted = DocBarWanted(int32_t(m_docs.size()), m_active != nullptr, customising);
    const bool inBand = m_position == dbpCommandBars;
    // Inside the command bars, customising keeps the bar's place (it can be picked and sized like
    // the other bars) but hides the tabs.
    const bool shown = wanted && !(inBand && customising);
    PlaceInBand(inBand, wanted, shown);
    if (shown && !Visible() && m_position == dbpBottom)
        KeepAboveBottomBars();
    if (shown != Visible())
        SetVisible(shown);
    // The active tab is scrolled into view only on request; otherwise each refresh would undo the
    // user's own scrolling. With m_first 3 and 5 visible, tabs 3 to 7 show, so an active document
    // at 9 sets m_first to 9, which the layout then limits.
    if (dispatcher.RevealTabRequested() && m_active) {
        const auto it = std::find(m_docs.begin(), m_docs.end(), m_active);
        const int32_t index = int32_t(it - m_docs.begin());
        if (index < m_first || index >= m_first + std::max(1, m_layout.Visible))
            m_first = index;
    }
    Relayout();
}

// Takes over the position, the form and the number of rows from the view options, and docks and
// sizes the bar to match.
void TDocBar::ApplyPosition()
{
    const int32_t rows = std::clamp(int32_t(platform::ViewOptions().DocBar[2]), 1, 5);
    const TDocBarPosition position = GetDocBarPosition();
    const bool vertical = UsesVerticalButtons();
    // Nothing is touched while these three stay the same. A change of DocBarWidth alone therefore
    // has no effect here, and GripResized sets that width itself.
    if (position == m_position && vertical == m_verticalButtons && rows == m_rows)
        return;
    m_position = position;
    m_verticalButtons = vertical;
    m_rows = rows;
    platform::TResizeGrip& grip = GetResizeGrip();
    // The grip serves only the side positions. At the top and bottom the rows are dragged through
    // the strip that MouseDown tests.
    grip.On = position == dbpLeft || position == dbpRight;
    // Vertical buttons go down to one column, narrower than a side bar's least width.
    grip.MinWidth = vertical ? DocBarThickness(1) : SideBarMinWidth;
    if (position == dbpLeft || position == dbpRight) {
        SetAlign(position == dbpLeft ? platform::alLeft : platform::alRight);
        // With vertical buttons the rows option counts columns, and the width follows from it. A
        // plain side bar has a free width, kept in an option of its own.
        SetWidth(vertical ? DocBarThickness(rows) : platform::ViewOptions().DocBarWidth);
    } else if (position == dbpBottom) {
        if (!Visible() || Align() != platform::alBottom)
            KeepAboveBottomBars();
        // Docked only after the move above, since the docking order goes by the bounds the bar has
        // at this moment.
        SetAlign(platform::alBottom);
        // A bottom bar keeps its bottom edge: grown downwards it would pass the status bar's.
        const int32_t thickness = DocBarThickness(rows);
        // The top moves instead of the bottom: a bar at 670 with a height of 30 that becomes 56
        // thick goes to 644, and its bottom edge stays at 700.
        SetBounds(Left(), Top() + Height() - thickness, Width(), thickness);
    } else if (position == dbpCommandBars) {
        // It fills its place in the band once it stands there.
        SetAlign(platform::alNone);
    } else {
        SetAlign(platform::alTop);
        SetHeight(DocBarThickness(rows));
    }
}

// Moves the bar between the main window and its place in the command bars. placeShown rules the
// place and shown the tabs; the two differ while the command bars are customised.
void TDocBar::PlaceInBand(bool inBand, bool placeShown, bool shown)
{
    TMainForm* main = GetMainForm();
    TCommandBarBand* band = main ? main->Band() : nullptr;
    // Without a main window or a band there is nowhere to move to, and the bar stays where it is.
    if (!band)
        return;
    band->ShowDocumentBar(inBand && placeShown);
    if (m_dropDown && !shown)
        m_dropDown->Close();
    if (!inBand) {
        if (Parent() != main)
            SetParent(main);
        if (m_dropDown)
            m_dropDown->Close();
        return;
    }
    TCommandBar* place = band->Bar(DocumentBarIndex);
    // The parent is set only when it differs, because every Refresh of the main bar comes through
    // here.
    if (Parent() != place)
        SetParent(place);
    SetAlign(platform::alClient);
}

// Collects what the band layout needs to know. Without a band the button sizes keep the defaults
// of TBandTabMetrics, and only the work area is filled in.
TBandTabMetrics TDocBar::BandMetrics() const
{
    TBandTabMetrics metrics;
    const TMainForm* main = GetMainForm();
    if (const TCommandBarBand* band = main ? main->Band() : nullptr) {
        metrics.ButtonWidth = band->Metrics().ButtonWidth;
        metrics.Margin = band->Metrics().Margin;
        metrics.Border = band->Metrics().BorderWidth;
        metrics.Side = band->AtSide();
    }
    const TRect work = platform::GetWorkArea();
    metrics.WorkAreaWidth = work.Width();
    metrics.WorkAreaHeight = work.Height();
    return metrics;
}

// Splits the documents between the band and the drop-down: the first ones become tabs here, and
// the rest go to the overflow bar. The main bar's m_docs keeps all of them; only its layout is cut
// short.
void TDocBar::RelayoutInBand()
{
    const TBandTabMetrics metrics = BandMetrics();
    const TMainForm* main = GetMainForm();
    const int32_t rows = main && main->Band() ? main->Band()->DocumentBarRows() : 1;
    const TBandTabSplit split = SplitBandTabs(Width(), int32_t(m_docs.size()), rows, metrics);
    m_layout = LayoutBandTabs(Width(), split.InBand, split.PerRow, false, metrics);
    // The band does not scroll, so its first tab is always the first document.
    m_first = 0;
    // The drop-down is made at the first overflow and then kept. Its window is created at once,
    // and its bar becomes the partner that the drag, hover and hit tests use.
    if (split.InOverflow > 0 && !m_dropDown) {
        m_dropDown = new TDocBarDropDown(*this);
        m_dropDown->HandleNeeded();
        m_partner = &m_dropDown->OverflowBar();
    }
    // Runs even when nothing overflows any more, so that the partner drops documents it held
    // before. In the main bar m_partner and m_dropDown are set together, so a partner implies a
    // drop-down.
    if (m_partner) {
        const TTabLayout overflow =
            LayoutBandTabs(split.OverflowWidth, split.InOverflow, split.OverflowPerRow, true, metrics);
        const TRect more =
            split.More ? MoreButtonPlace(split.OverflowWidth, split.OverflowRows, metrics) : TRect{};
        // Every document with a tab in the band: the drop-down collapses.
        m_partner->TakeOverflow(*this, split.InBand, split.InOverflow, overflow, more, split.OverflowWidth,
                                split.InOverflow > 0 ? split.OverflowHeight : 0);
        if (split.InOverflow == 0)
            m_dropDown->Close();
        else if (m_dropDown->IsOpen())
            m_dropDown->Open();
    }
    Invalidate();
}

// Copies the slice of the main bar's lists that starts at offset, together with the finished
// layout and size. The overflow bar never works these out itself.
void TDocBar::TakeOverflow(const TDocBar& from, int32_t offset, int32_t count, const TTabLayout& layout,
                           const TRect& more, int32_t width, int32_t height)
{
    const auto first = size_t(offset), last = size_t(offset + count);
    m_docs.assign(from.m_docs.begin() + ptrdiff_t(first), from.m_docs.begin() + ptrdiff_t(last));
    m_captions.assign(from.m_captions.begin() + ptrdiff_t(first), from.m_captions.begin() + ptrdiff_t(last));
    m_modified.assign(from.m_modified.begin() + ptrdiff_t(first), from.m_modified.begin() + ptrdiff_t(last));
    m_active = from.m_active;
    // Links this bar's tab numbers to places in the open list: with an offset of 6, tab 1 here is
    // document 7 there. DragTarget and DropTab add it.
    m_offset = offset;
    m_layout = layout;
    m_more = more;
    // The old hover index may now stand for another document, so it is cleared until the next
    // mouse move.
    m_hover = -1;
    m_closeHot = false;
    m_verticalButtons = false;
    SetBounds(Left(), Top(), width, height);
    Invalidate();
}

// Finds the document whose tab lies under a screen point, first in this bar and then in its
// partner. Each bar converts the point to its own coordinates, which needs a window.
model::TDoc* TDocBar::DocumentAtScreen(host::TPoint point) const
{
    auto at = [point](const TDocBar& bar) -> model::TDoc* {
        if (!bar.HasWindow())
            return nullptr;
        const int32_t tab = bar.TabAt(bar.ScreenToClient(point));
        return tab >= 0 && size_t(tab) < bar.m_docs.size() ? bar.m_docs[size_t(tab)] : nullptr;
    };
    if (model::TDoc* doc = at(*this))
        return doc;
    // Inside the command bars the drop-down's tabs count while it shows.
    const TDocBar* other = ShownPartner();
    return other ? at(*other) : nullptr;
}

// The other bar of the pair, but only while the user can see it; otherwise null. Hit tests and
// drags then pass over a closed drop-down, whose bar still holds its last layout.
TDocBar* TDocBar::ShownPartner() const
{
    if (m_position != dbpCommandBars || !m_partner || !m_partner->HasWindow())
        return nullptr;
    // The test depends on the side asking: the overflow bar looks at the main bar's window, while
    // the main bar asks whether its drop-down is open.
    if (m_overflowBar)
        return host::IsWindowVisible(m_partner->Handle()) ? m_partner : nullptr;
    return m_dropDown && m_dropDown->IsOpen() ? m_partner : nullptr;
}

// The end position for a drop. In the command bars the main bar's m_docs also holds the overflow's
// documents, so only the tabs laid out here count; a scrolling bar counts the hidden ones too.
int32_t TDocBar::TabCount() const
{
    return m_position == dbpCommandBars ? int32_t(m_layout.Tabs.size()) : int32_t(m_docs.size());
}

void TDocBar::KeepAboveBottomBars()
{
    // Bars docked at the bottom go in the order of their bottom edges, nearest the window's edge
    // first: a bar whose bounds were left lower while it was hidden (the window has shrunk since)
    // would otherwise take the status bar's place. Above the window it is placed after them.
    if (Top() + Height() > 0)
        SetBounds(Left(), -Height(), Width(), Height());
}

void TDocBar::Relayout()
{
    // TakeOverflow has already set this bar's layout, so a repaint is enough.
    if (m_overflowBar) {
        Invalidate();
        return;
    }
    if (m_position == dbpCommandBars) {
        RelayoutInBand();
        return;
    }
    const bool centred = (platform::ViewOptions().Flags & platform::ViewFlags::CentredTabs) != 0;
    const int32_t count = int32_t(m_docs.size());
    if (m_position == dbpLeft || m_position == dbpRight)
        m_layout = m_verticalButtons
                       ? LayoutVerticalTabs(Height(), count, m_rows, m_first, centred, m_position == dbpRight)
                       : LayoutSideTabs(Width(), Height(), count, m_first, m_position == dbpLeft);
    else
        m_layout = LayoutTopTabs(Width(), count, m_rows, m_first, centred);
    // Takes back the start as the layout limited it, so that the next scroll steps from a real
    // position instead of one beyond the end.
    m_first = m_layout.First;
    Invalidate();
}

// Returns an index into m_docs, not into the layout's Tabs, or -1 where there is no tab. Code that
// needs the rectangle has to take First off again.
int32_t TDocBar::TabAt(host::TPoint point) const
{
    for (size_t i = 0; i < m_layout.Tabs.size(); ++i)
        if (m_layout.Tabs[i].Contains(point))
            return m_layout.First + int32_t(i);
    return -1;
}

// Clears a hover that no longer holds, for a pointer that left without a last mouse move. It never
// sets a new one; that is left to MouseMove.
void TDocBar::UpdateHover(host::TPoint cursor)
{
    if (m_hover >= 0) {
        // Only this bar's own window under the pointer counts: one over it hides the tab.
        const bool over = HasWindow() && host::IsWindowVisible(Handle()) &&
                          host::WindowFromPoint(cursor) == Handle() &&
                          TabAt(ScreenToClient(cursor)) == m_hover;
        if (!over) {
            m_hover = -1;
            m_closeHot = false;
            Invalidate();
        }
    }
    // Only the main bar passes the call on. If the overflow bar did so too, the two would call
    // each other without end.
    if (!m_overflowBar && m_position == dbpCommandBars && m_partner)
        m_partner->UpdateHover(cursor);
}

void TDocBar::Scroll(bool forward)
{
    // May go below zero or past the end, since Relayout limits it: from 2 back by 7 gives -5,
    // which becomes 0.
    m_first += forward ? m_layout.Step : -m_layout.Step;
    Relayout();
}

// A left press starts a row drag on the inner edge; elsewhere it only records what it hit.
// MouseMove may turn that into a tab drag, and MouseUp carries out the click.
void TDocBar::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    if (button == platform::TMouseButton::Right) {
        if (m_dragging || m_rowResizing) {
            // A right press cancels the drag.
            EndDrags();
            return;
        }
        ShowMenu({x, y});
        return;
    }
    if (button != platform::TMouseButton::Left)
        return;
    if (!m_layout.Vertical && (m_position == dbpTop || m_position == dbpBottom) &&
        InRowsStrip(y, Height(), m_position == dbpBottom)) {
        // The bar's inner edge: a drag changes the number of rows.
        m_rowResizing = true;
        // With the mouse captured the drag goes on outside the narrow strip. EndDrags releases it.
        CaptureMouse();
        return;
    }
    m_pressed = TabAt({x, y});
    // Kept for two uses: MouseMove measures the drag distance from it, and painting asks whether
    // the press began on the close button.
    m_pressPoint = {x, y};
    m_dragging = false;
    // Only the close button changes its look with the press, so other presses need no repaint
    // here.
    if (m_closeHot)
        Invalidate();
}

// No coordinates arrive here, so the tab is the hovered one that the last MouseMove recorded.
void TDocBar::DblClick()
{
    const int32_t tab = m_hover;
    if (tab < 0 || size_t(tab) >= m_docs.size() || !(platform::GeneralOptions().FlagsDOn & DoubleClickSaves))
        return;
    // The list may be older than the dispatcher's, so the document must still be open before it is
    // saved.
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (dispatcher && dispatcher->IsOpen(*m_docs[size_t(tab)]))
        ExecuteCommand(TCommandId::FileSave, m_docs[size_t(tab)]);
}

platform::TPopupMenu* TDocBar::ContextMenu()
{
    // Kept: the choice arrives after the menu has closed, and runs the item's command.
    if (!m_menu)
        m_menu = MakeBarContextMenu(this, "DOCBAR");
    return m_menu;
}

void TDocBar::ShowMenu(host::TPoint point)
{
    platform::TPopupMenu* menu = ContextMenu();
    // The menu is placed in screen coordinates, while the mouse handlers work in those of the bar.
    const host::TPoint at = ClientToScreen(point);
    menu->SetPopupSource(this);
    menu->Popup(at.X, at.Y);
}

/// Stands for the dragged tab where a bar holds none of it: the place test is made on open-list
/// places, across both bars inside the command bars.
constexpr int32_t NoDraggedTab = INT32_MAX / 2;

// Works out where a dragged tab would land, on this bar or on its visible partner. Before is a
// place in the whole open list, so that a move between the two bars is an ordinary move within one
// list.
TDocBar::TTabTarget TDocBar::DragTarget(int32_t tab, host::TPoint point)
{
    const bool sorted = (platform::ViewOptions().Flags & SortedTabs) != 0;
    const int32_t from = m_offset + tab;
    auto on = [from, sorted](TDocBar& bar, host::TPoint at) {
        TTabTarget target;
        target.Bar = &bar;
        target.Feedback = TabDragFeedback(bar.m_layout, bar.TabCount(), NoDraggedTab, at, bar.GetClientRect(),
                                          DragDistance, sorted);
        if (!target.Feedback.Mark)
            return target;
        // The own-place test is made here on open-list places. When document 5 is dragged to the
        // front of a drop-down that starts at 6, Before is 6, which is just after itself, and so
        // nothing would move.
        target.Before = bar.m_offset + target.Feedback.Index;
        if (MovedTabPlace(from, target.Before) < 0) {
            // Its own place, or just after it.
            target.Feedback.Mark = false;
            target.Feedback.Cursor = TabDragCursor::NoDrop;
            target.Before = -1;
        }
        return target;
    };
    TTabTarget target = on(*this, point);
    // The partner is asked only when the point lies outside this bar; a point on this bar is
    // settled already.
    TDocBar* partner = target.Feedback.Index < 0 ? ShownPartner() : nullptr;
    if (!partner)
        return target;
    // Inside the command bars the tab may go to the other bar; it closes only far from both.
    const TTabTarget other = on(*partner, partner->ScreenToClient(ClientToScreen(point)));
    if (other.Feedback.Index >= 0)
        return other;
    // The document closes only if the point is far from both bars. Just beside the partner, this
    // bar's Removes is turned into NoDrop.
    if (other.Feedback.Cursor != TabDragCursor::Removes)
        target.Feedback.Cursor = TabDragCursor::NoDrop;
    return target;
}

void TDocBar::ShowDragMark(const TRect& mark)
{
    // MouseMove calls this for both bars at every step of a drag, so an unchanged mark must not
    // cause a repaint.
    if (mark == m_mark)
        return;
    m_mark = mark;
    Invalidate();
}

// Carries out the drop of a dragged tab: close the document, move it, or do nothing. The target is
// worked out afresh for the point of release, by the same rules that gave the cursor during the
// drag.
void TDocBar::DropTab(int32_t tab, host::TPoint point)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // The document may have closed during the drag, so the index and the open state are checked
    // first.
    if (!dispatcher || tab < 0 || size_t(tab) >= m_docs.size() || !dispatcher->IsOpen(*m_docs[size_t(tab)]))
        return;
    const TTabTarget target = DragTarget(tab, point);
    if (target.Feedback.Cursor == TabDragCursor::Removes) {
        // Dropped far from the bar: the document closes (asking to save it first).
        dispatcher->Activate(*m_docs[size_t(tab)]);
        ExecuteCommand(TCommandId::FileClose, m_docs[size_t(tab)]);
        return;
    }
    if (!target.Feedback.Mark)
        return;
    const int32_t from = m_offset + tab;
    const int32_t place = MovedTabPlace(from, target.Before);
    if (place < 0)
        return;
    // Takes the document's final place, not the gap it was dropped into; MovedTabPlace has made
    // the conversion.
    dispatcher->MoveDocument(from, place);
    GetCommandManager().SetStateBits(ShellState::RebuildWindowList, true);
    // m_docs still has the old order, so the list is read again before anything else uses it.
    Refresh(*dispatcher);
    UpdateUINow();
}

// Finishes what the press began. Drags come first, then the scroll and overflow buttons, and only
// then the tabs, so a release after a drag is never taken for a click.
void TDocBar::MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    if (button != platform::TMouseButton::Left)
        return;
    if (m_rowResizing) {
        EndDrags();
        return;
    }
    // Read and cleared in one step: the press is over on every path below, and EndDrags would wipe
    // the index before DropTab gets it.
    const int32_t pressed = std::exchange(m_pressed, -1);
    if (m_dragging) {
        EndDrags();
        DropTab(pressed, {x, y});
        return;
    }
    if (m_layout.Scrolls && m_layout.LeftButton.Contains({x, y}))
        return Scroll(false);
    if (m_layout.Scrolls && m_layout.RightButton.Contains({x, y}))
        return Scroll(true);
    // m_more is filled in only by TakeOverflow. The partner here is the main bar, which owns the
    // drop-down.
    if (m_overflowBar && m_more.Contains({x, y})) {
        // "Plus...": the list of every open document.
        if (m_partner->m_dropDown)
            m_partner->m_dropDown->Close();
        ExecuteCommand(TCommandId::ActivateDocumentWindow);
        return;
    }
    const int32_t tab = TabAt({x, y});
    if (tab < 0 || size_t(tab) >= m_docs.size())
        return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher || !dispatcher->IsOpen(*m_docs[size_t(tab)]))
        return;
    // TabAt has found this tab in the layout, so taking First off gives a valid index into Tabs.
    const TRect close = TabCloseButton(m_layout.Tabs[size_t(tab - m_layout.First)], m_verticalButtons);
    model::TDoc* doc = m_docs[size_t(tab)];
    // Shift or Ctrl changes the selection and then goes on: the clicked document is also made
    // active. PickDocuments edits the command manager's list directly, with the document that was
    // active before the click.
    if (shift & (platform::shift::Shift | platform::shift::Ctrl)) {
        PickDocuments(GetCommandManager().SelectedDocuments(), dispatcher->OpenDocuments(),
                      dispatcher->ActiveDoc(), doc, (shift & platform::shift::Shift) != 0,
                      (shift & platform::shift::Ctrl) != 0);
        dispatcher->RequestBarRebuild();
        RequestUIUpdate();
    }
    if (m_overflowBar && m_partner->m_dropDown)
        m_partner->m_dropDown->Close();
    // The document becomes active before a click on its close button closes it, so it is in front
    // while the command runs.
    dispatcher->Activate(*doc);
    if (close.Contains({x, y}))
        ExecuteCommand(TCommandId::FileClose, doc);
}

// Does one of three things: resize the rows, track a dragged tab, or set the cursor over the bar's
// edge. The last two also go on to update the hover.
void TDocBar::MouseMove(platform::TShiftState, int32_t x, int32_t y)
{
    if (m_rowResizing) {
        // The distance from the bar's outer edge (the top of a top bar, the bottom of a bottom bar,
        // which stays where it is) gives the rows.
        const int32_t rows = RowsForEdgeDrag(m_position == dbpBottom ? Height() - y : y);
        // The bar changes only when the pointer reaches another whole row. The number goes into
        // the view option first, because ApplyPosition reads it from there.
        if (rows != m_rows) {
            platform::ViewOptions().DocBar[2] = uint8_t(rows);
            ApplyPosition();
            Relayout();
            UpdateUINow();
        }
        return;
    }
    // A tab drag begins once the pointer is 4 pixels from the press point in either direction. A
    // smaller movement remains a click.
    if (m_pressed >= 0 && !m_dragging &&
        (std::abs(x - m_pressPoint.X) >= DragDistance || std::abs(y - m_pressPoint.Y) >= DragDistance)) {
        m_dragging = true;
        // A tab dragged from the band's place can go to the drop-down: it opens at once.
        if (m_dropDown && !m_dropDown->IsOpen())
            m_dropDown->Open();
    }
    if (m_dragging) {
        // The mark shows on the bar the tab would go to (inside the command bars, maybe the other).
        const TTabTarget target = DragTarget(m_pressed, {x, y});
        ShowCursor(target.Feedback.Cursor);
        const TRect mark = target.Feedback.Mark ? target.Feedback.MarkRect : TRect{};
        // Each bar gets either the mark or an empty rectangle, so the mark leaves one bar as it
        // appears on the other.
        ShowDragMark(target.Bar == this ? mark : TRect{});
        if (m_partner)
            m_partner->ShowDragMark(target.Bar == m_partner ? mark : TRect{});
    } else {
        // The same strip test as in MouseDown, so that the cursor shows exactly where a press
        // would start a row drag.
        const bool edge = (m_position == dbpTop || m_position == dbpBottom) &&
                          InRowsStrip(y, Height(), m_position == dbpBottom);
        ShowCursor(edge ? 3 : 0);
    }
    const int32_t hover = TabAt({x, y});
    const bool closeHot =
        hover >= 0 && hover >= m_layout.First && size_t(hover - m_layout.First) < m_layout.Tabs.size() &&
        TabCloseButton(m_layout.Tabs[size_t(hover - m_layout.First)], m_verticalButtons).Contains({x, y});
    // Moves within the same tab part repaint nothing.
    if (hover != m_hover || closeHot != m_closeHot) {
        m_hover = hover;
        m_closeHot = closeHot;
        Invalidate();
    }
}

// Paints from the back to the front: ground, separator line or overflow button, tabs with the
// hovered one's close button, drop mark, scroll buttons and highlight frame.
void TDocBar::Paint()
{
    platform::TControlCanvas& canvas = Canvas();
    const TRect client = GetClientRect();
    const bool inBand = m_position == dbpCommandBars;
    // Inside the command bars the bar takes their face.
    canvas.FillRectColor(inBand ? ColorRefOfPixel(BarFaceColor(LightInterfaceColor)) : 0x00E0E0E0, client);
    // The separator line along the edge towards the documents.
    if (m_position == dbpCommandBars)
        PaintMoreButton(canvas);
    else if (m_position == dbpBottom)
        canvas.FillRectColor(0x00A0A0A0, {0, 0, client.Right, Border});
    else
        canvas.FillRectColor(0x00A0A0A0, {0, client.Bottom - Border, client.Right, client.Bottom});
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    for (size_t i = 0; i < m_layout.Tabs.size(); ++i) {
        const size_t index = size_t(m_layout.First) + i;
        // Stops the loop if the layout names more tabs than there are documents, since
        // PaintBandTab reads the lists by this index.
        if (index >= m_docs.size())
            break;
        // Every tab, wherever the bar stands, is a command button's face.
        const TRect& rect = m_layout.Tabs[i];
        PaintBandTab(canvas, rect, index);
        // A press on the tab itself (not on its close button) or a drag hides the close button.
        const TRect close = TabCloseButton(rect, m_verticalButtons);
        const bool tabPressed = m_pressed >= 0 && (m_dragging || !close.Contains(m_pressPoint));
        if (int32_t(index) == m_hover && !tabPressed)
            PaintCloseButton(canvas, close);
    }
    // Painted after the tabs, because it lies across the border between two of them.
    if (!m_mark.IsEmpty())
        canvas.FillRectColor(0x00000000, m_mark);
    if (m_layout.Scrolls) {
        // The scroll pictures of the command bars, each button enabled while it can move.
        const bool vertical = m_layout.Vertical;
        const int32_t count = int32_t(m_docs.size());
        PaintCommandButton(canvas, m_layout.LeftButton, vertical ? ScrollUpPicture : ScrollLeftPicture,
                           ScrollPictureSize, m_layout.First > 0);
        // Enabled while documents follow the last tab laid out: with First 14, 6 tabs and 20
        // documents it is off.
        PaintCommandButton(canvas, m_layout.RightButton, vertical ? ScrollDownPicture : ScrollRightPicture,
                           ScrollPictureSize, m_layout.First + int32_t(m_layout.Tabs.size()) < count);
    }
    if (PersonalizeHighlight() & PersonalizeHighlightBits::DocumentBar)
        platform::PaintBarHighlightFrame(canvas, client, graphics::ScreenPixelsPerInch());
}

void TDocBar::PaintMoreButton(platform::TControlCanvas& canvas)
{
    if (m_more.IsEmpty())
        return;
    TBandTabLook look;
    look.Brightness = BandBrightness();
    PaintBandFace(canvas, m_more, look, BandTabFrame(false, false, false),
                  [](graphics::TCanvas& on, const TRect& face) {
                      const std::u16string caption = u"Plus...";
                      on.Font().SetColor(0x00000000);
                      on.TextOutW((face.Width() - on.TextWidthW(caption)) / 2, on.CenteredTextTop(face),
                                  caption);
                  });
}

// Paints a button face in three stages: the caller draws the content on a white bitmap, the pixels
// are tinted as the look demands, and the result is copied to the bar and framed. Tabs and the
// overflow button share it.
void TDocBar::PaintBandFace(platform::TControlCanvas& canvas, const TRect& rect, const TBandTabLook& look,
                            uint32_t frame, const std::function<void(graphics::TCanvas&, const TRect&)>& draw)
{
    const int32_t width = rect.Width(), height = rect.Height();
    if (width <= 0 || height <= 0)
        return;
    graphics::TBitmap face;
    face.SetPixelFormat(graphics::TPixelFormat::Bit32);
    face.SetSize(width, height);
    graphics::TCanvas& on = face.Canvas();
    on.FillRectColor(0x00FFFFFF, {0, 0, width, height});
    on.SetFont(canvas.Font());
    on.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // The callback draws with the origin at the face's own corner, so it must use the rectangle it
    // is given and not the one on the bar.
    draw(on, {0, 0, width, height});
    std::vector<TPixel> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // The pixels are gathered row by row without gaps, pixel x of row y at y * width + x, and
        // the mask drops the unused top byte.
        const uint32_t* row = face.ScanLine(y);
        for (int32_t x = 0; x < width; ++x)
            pixels[size_t(y * width + x)] = row[x] & 0xFFFFFF;
    }
    TintBandTab(pixels, width, look);
    DrawPixels(canvas, {rect.Left, rect.Top}, pixels, width);
    canvas.Brush().SetColor(frame);
    canvas.FrameRect(rect);
    // The frame needed a coloured brush; it is clear again for whatever is drawn next.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
}

void TDocBar::PaintBandTab(platform::TControlCanvas& canvas, const TRect& rect, size_t index)
{
    model::TDoc* doc = m_docs[index];
    const std::vector<model::TDoc*>& picked = GetCommandManager().SelectedDocuments();
    TBandTabLook look;
    look.Active = doc == m_active;
    // Picked is looked up in the command manager's selection at each paint, the same list that
    // PickDocuments edits.
    look.Picked = std::find(picked.begin(), picked.end(), doc) != picked.end();
    look.Brightness = BandBrightness();
    look.StripeWidth = 2 * BandMetrics().Border;
    const bool pressed = m_pressed >= 0 && size_t(m_pressed) == index;
    PaintBandFace(canvas, rect, look, BandTabFrame(pressed, int32_t(index) == m_hover, look.Active),
                  [this, index](graphics::TCanvas& on, const TRect& face) {
                      // White matches the ground PaintBandFace has filled. A vertical caption
                      // paints its own ground in this colour, and any other would show as a block
                      // after the tint.
                      PaintCaption(on, face, index, 0x00FFFFFF);
                  });
}

void TDocBar::PaintCloseButton(platform::TControlCanvas& canvas, const TRect& close)
{
    const int32_t side = std::min(close.Width(), close.Height());
    if (side <= 0)
        return;
    // Pressed: the press began on it and has not turned into a drag of the tab.
    const bool pressed =
        m_pressed >= 0 && m_pressed == m_hover && !m_dragging && close.Contains(m_pressPoint);
    // The pushed-in face shows only while the pointer is still on the button. When it slides off
    // with the button held, the face comes back, but the press is remembered.
    DrawPixels(canvas, {close.Left, close.Top}, CloseButtonFace(side, pressed && m_closeHot), side);
    canvas.Brush().SetColor(BandTabFrame(pressed, m_closeHot, false));
    canvas.FrameRect(close);
    if (pressed && m_closeHot) {
        canvas.Brush().SetColor(PressedInnerFrame);
        canvas.FrameRect({close.Left + 1, close.Top + 1, close.Right - 1, close.Bottom - 1});
    }
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
}

// The brightness set for the document bar's place in the band, or 1 while there is no band. It is
// used wherever the bar stands, so the tabs keep one look.
uint8_t TDocBar::BandBrightness() const
{
    const TMainForm* main = GetMainForm();
    const TCommandBarBand* band = main ? main->Band() : nullptr;
    return band ? band->Bar(DocumentBarIndex)->Brightness : 1;
}

/// The picture of a tab: the clip collector shows the picture of its window's command, or of
/// collecting everything copied while it does so; any other document the icon of its file type.
static void PaintDocumentIcon(graphics::TCanvas& canvas, host::TPoint at, const model::TDoc& doc,
                              std::u16string_view file)
{
    if (!doc.GetStateFlag(model::TStateFlag::ClipCollectorDocument)) {
        PaintTabIcon(canvas, at, file);
        return;
    }
    constexpr int32_t ShowCollector = Id(TCommandId::ToggleClipCollector),
                      CollectEverything = Id(TCommandId::CollectorStoresEverything);
    const TClipboardManager* clipboard = GetClipboardManager();
    // Without a clipboard manager the picture is that of the window's command.
    const int32_t command = clipboard && clipboard->CollectsEverything() ? CollectEverything : ShowCollector;
    // The command picture may change the brush, and the caption is written right after it, so
    // colour and style are put back as PaintTabIcon does.
    const graphics::TColor brushColor = canvas.Brush().Color();
    const graphics::TBrushStyle brushStyle = canvas.Brush().Style();
    PaintCommandButton(canvas, {at.X, at.Y, at.X + TabIconSize, at.Y + TabIconSize}, command, TabIconSize,
                       true);
    canvas.Brush().SetColor(brushColor);
    canvas.Brush().SetStyle(brushStyle);
}

// Draws a tab's icon and caption, upright or turned. The parameter face is the ground colour and
// is used only for a turned caption.
void TDocBar::PaintCaption(graphics::TCanvas& canvas, const TRect& rect, size_t index, uint32_t face)
{
    // Colours are 0x00BBGGRR, so a modified document's caption is red and any other black.
    const uint32_t ink = m_modified[index] ? 0x000000FF : 0x00000000;
    // Length runs along the text and thickness across it, so the same measurements serve both
    // forms.
    const int32_t length = m_verticalButtons ? rect.Height() : rect.Width();
    const int32_t thickness = m_verticalButtons ? rect.Width() : rect.Height();
    const std::u16string caption =
        canvas.TruncateText(m_captions[index], std::max(0, length - CaptionMargin));
    // Centres the icon across the tab and also serves as the gap before and after it. A tab 24
    // pixels thick gives 4, so the text starts at 2 * 4 + 16 = 24.
    const int32_t m = std::max(0, (thickness - TabIconSize) / 2);
    model::TDoc& doc = *m_docs[index];
    const std::u16string file = doc.FileName.empty() ? doc.UntitledDocumentName() : doc.FileName;
    if (!m_verticalButtons) {
        PaintDocumentIcon(canvas, {rect.Left + m, rect.Top + m}, doc, file);
        canvas.Font().SetColor(ink);
        canvas.TextOutW(rect.Left + 2 * m + TabIconSize, canvas.CenteredTextTop(rect), caption);
        return;
    }
    // A vertical button's caption runs upwards: it is drawn along a bitmap as long as the tab,
    // then the bitmap is turned a quarter turn into the tab.
    auto strip = std::make_unique<graphics::TBitmap>();
    strip->SetPixelFormat24();
    // The sides are swapped, and the strip is a little smaller than the tab so that it does not
    // cover the frame. A tab 22 wide and 150 high gets a strip of 149 by 20, which stands 20 by
    // 149 once turned.
    strip->SetSize(std::max(1, rect.Height() - 1), std::max(1, rect.Width() - 2));
    graphics::TCanvas& along = strip->Canvas();
    along.FillRectColor(face, {0, 0, strip->Width(), strip->Height()});
    // The caption was shortened with the bar's font, so the strip must use the same one for it to
    // fit.
    along.SetFont(canvas.Font());
    along.Font().SetColor(ink);
    along.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // One pixel less than m, because the strip is drawn one pixel inside the tab.
    PaintDocumentIcon(along, {m, std::max(0, m - 1)}, doc, file);
    along.TextOutW(2 * m + TabIconSize, along.CenteredTextTop({0, 0, strip->Width(), strip->Height()}),
                   caption);
    graphics::RotateBitmapQuarterTurn(strip);
    canvas.Draw(rect.Left + 1, rect.Top + 1, strip.get());
}

void TDocBar::SetUpGrip()
{
    platform::TResizeGrip& grip = GetResizeGrip();
    grip.MinWidth = SideBarMinWidth;
    grip.MaxWidth = SideBarMaxWidth(platform::GetWorkArea().Width());
    // Snaps the width while the grip is being dragged, so a bar of vertical buttons grows by whole
    // columns. A plain side bar follows the pointer freely.
    grip.OnResizing = [this](platform::TControl*, int32_t& width) {
        if (m_verticalButtons)
            width = SnapVerticalButtonsWidth(width);
    };
    grip.OnResized = [this](platform::TControl*, int32_t& width) {
        GripResized(width);
    };
}

// Stores the result of a finished grip drag in the view options. The width is passed by reference,
// so the grip's owner gets the snapped value back.
void TDocBar::GripResized(int32_t& width)
{
    if (m_verticalButtons) {
        // Whole columns: their number is the bar's rows.
        width = SnapVerticalButtonsWidth(width);
        // Takes the margins off and divides by the column width to get the number of columns,
        // which ApplyPosition reads back as rows.
        platform::ViewOptions().DocBar[2] = uint8_t((width - 2 * Edge - Border) / RowHeight);
    } else {
        platform::ViewOptions().DocBarWidth = width;
        // Set directly, because ApplyPosition returns early when only the width has changed.
        SetWidth(width);
    }
    ApplyPosition();
    Relayout();
    RequestUIUpdate();
}

void TDocBar::ShowCursor(int32_t cursor)
{
    if (Cursor() == cursor)
        return;
    SetCursor(cursor);
    // The new cursor is also shown at once instead of with the next mouse message. For 0 only the
    // property changes.
    if (cursor != 0 && platform::HasApp())
        host::SetCursor(platform::App().GetCursor(cursor));
}

// Ends a row drag or a tab drag without carrying anything out, and clears the mark on both bars.
// MouseUp calls it before a drop; a right press or a cancel message calls it alone, and nothing is
// moved or closed.
void TDocBar::EndDrags()
{
    // Only a row drag has captured the mouse here, so this is noted before the flag is cleared.
    const bool captured = m_rowResizing;
    m_rowResizing = false;
    m_dragging = false;
    m_pressed = -1;
    m_mark = {};
    if (m_partner)
        m_partner->ShowDragMark({});
    ShowCursor(0);
    if (captured)
        ReleaseMouse();
    Invalidate();
}

void TDocBar::Dispatch(platform::TMessage& message)
{
    // The system asks for modes to end, for instance when a dialog opens; a drag left running
    // would react to later mouse moves.
    if (message.Msg == host::WM_CANCELMODE && (m_dragging || m_rowResizing))
        EndDrags();
    // The base class handles the message first, so that the layout below works with the new width.
    // The overflow bar is left out, since TakeOverflow sets its size and its layout together.
    platform::TCustomControl::Dispatch(message);
    // Inside the band the bar follows its place's size.
    if (message.Msg == host::WM_SIZE && !m_overflowBar && m_position == dbpCommandBars)
        RelayoutInBand();
}

} // namespace shell
