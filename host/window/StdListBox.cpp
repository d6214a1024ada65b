// The LISTBOX class (and the list part of combo boxes): items with their data, one of three selection
// modes, standard, fixed owner-drawn and variable owner-drawn items, columns, the keyboard with
// type-ahead, and the window's own vertical scroll bar.

#include "host/window/StdListBoxInternal.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/locale/CaseMap.h"
#include "host/locale/Collation.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"

#include <algorithm>
#include <cstring>

namespace host {

TListBoxState::~TListBoxState() = default;

// Gives null before WM_NCCREATE has attached the state, and also when the window's extra data is
// of another kind, so callers must test the result.
static TListBoxState* ListOf(THwnd hwnd)
{
    return ControlStateOf<TListBoxState>(hwnd);
}

// A list keeps texts unless it is owner-drawn without LBS_HASSTRINGS. In that one case an item is
// only the caller's number, and adding, finding, sorting and reading items all work on Data
// instead of Text.
static bool HasStrings(uint32_t style)
{
    return (style & LBS_HASSTRINGS) || !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE));
}
// Both multiple modes keep the selection in each item's Selected flag. In single selection the
// flags are not consulted and Current alone decides.
static bool MultiSelect(uint32_t style)
{
    return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

int32_t TListBoxState::Count() const
{
    return int32_t(Items.size());
}

// ---------------------------------------------------------------------------------------------
// Geometry

static int32_t ClientHeight(THwnd hwnd)
{
    TRect client;
    GetClientRect(hwnd, client);
    return client.Height();
}

// A height of an item's own counts only in variable owner-drawn lists and only when it is above
// zero; everything else, including an index out of range, gets the common height. The result is at
// least 1, so sums of heights always advance.
static int32_t HeightOf(const TListBoxState& list, int32_t index, uint32_t style)
{
    if ((style & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < list.Count() &&
        list.Items[size_t(index)].Height > 0)
        return list.Items[size_t(index)].Height;
    return std::max(1, list.ItemHeight);
}

/// Rows of one column (fixed heights).
static int32_t RowsPerPage(THwnd hwnd, const TListBoxState& list)
{
    // Both the quotient and the divisor are held at 1 or more, because callers divide by this
    // result and a client area lower than one item would otherwise give 0.
    return std::max(1, ClientHeight(hwnd) / std::max(1, list.ItemHeight));
}

/// Items that fit from the top index on (whole items only, at least one).
int32_t VisibleItemCount(THwnd hwnd, const TListBoxState& list)
{
    const uint32_t style = StyleOf(hwnd);
    if (style & LBS_MULTICOLUMN) {
        TRect client;
        GetClientRect(hwnd, client);
        // Only whole columns count, but at least one. A client 250 wide with columns of 100 gives
        // 2 columns, and with 6 rows the result is 12 items.
        const int32_t columns = std::max(1, client.Width() / std::max(1, list.ColumnWidth));
        return RowsPerPage(hwnd, list) * columns;
    }
    if (!(style & LBS_OWNERDRAWVARIABLE))
        return RowsPerPage(hwnd, list);
    const int32_t height = ClientHeight(hwnd);
    int32_t used = 0, n = 0;
    // Heights are summed from the top item until one no longer fits. In a client 100 high, items
    // of 40, 40 and 40 add up to 40, 80 and 120, so 2 are counted. The result depends on Top and
    // changes as the list scrolls.
    for (int32_t i = list.Top; i < list.Count(); ++i) {
        used += HeightOf(list, i, style);
        if (used > height)
            break;
        ++n;
    }
    return std::max(1, n);
}

// The item's rectangle in client coordinates, relative to the current Top. Items scrolled out get
// a rectangle outside the client area rather than an error, and painting, hit testing and
// accessibility rely on that to sort them out.
TRect ItemRectOf(THwnd hwnd, const TListBoxState& list, int32_t index)
{
    const uint32_t style = StyleOf(hwnd);
    TRect client;
    GetClientRect(hwnd, client);
    if (style & LBS_MULTICOLUMN) {
        const int32_t rows = RowsPerPage(hwnd, list);
        const int32_t offset = index - list.Top;
        // Items run down a column and then on to the next. C++ division rounds toward zero, so
        // negative offsets are shifted first to round down. With 4 rows, offset -2 gives (-2 - 4 +
        // 1) / 4 = -1, and the row below becomes -2 + 4 = 2: third row of the column to the left.
        const int32_t column = offset >= 0 ? offset / rows : (offset - rows + 1) / rows;
        const int32_t row = offset - column * rows;
        const int32_t width = std::max(1, list.ColumnWidth);
        return {column * width, row * list.ItemHeight, (column + 1) * width, (row + 1) * list.ItemHeight};
    }
    int32_t top = 0;
    if (style & LBS_OWNERDRAWVARIABLE) {
        // With heights that differ, the position is the sum of the heights between Top and the
        // item: added going down, subtracted for an item above the top, which so gets a negative
        // position. The cost grows with the distance from Top.
        if (index >= list.Top)
            for (int32_t i = list.Top; i < index; ++i)
                top += HeightOf(list, i, style);
        else
            for (int32_t i = index; i < list.Top; ++i)
                top -= HeightOf(list, i, style);
    } else {
        top = (index - list.Top) * list.ItemHeight;
    }
    // Horizontal scrolling moves the whole row left by HorzPos pixels. The row is as wide as the
    // larger of client and extent, so a highlight still covers the visible part after scrolling.
    const int32_t left = -list.HorzPos;
    const int32_t width = std::max(client.Width(), list.HorizontalExtent);
    return {left, top, left + width, top + HeightOf(list, index, style)};
}

// Finds the item under a client point. `outside` tells whether the point missed the client area or
// the items, yet an index is still returned then, the nearest at that end, so that a drag past the
// edge goes on selecting. Only an empty list gives -1.
static int32_t ItemAt(THwnd hwnd, const TListBoxState& list, TPoint point, bool* outside)
{
    TRect client;
    GetClientRect(hwnd, client);
    *outside = !client.Contains(point);
    if (list.Items.empty())
        return -1;
    // The search goes a little beyond the whole items that fit, so a partly visible item at the
    // bottom can be hit. With Top 0, 3 whole items and 10 in the list, items 0 to 4 are tried.
    const int32_t last = std::min(list.Count() - 1, list.Top + VisibleItemCount(hwnd, list) + 1);
    for (int32_t i = list.Top; i <= last; ++i) {
        const TRect r = ItemRectOf(hwnd, list, i);
        if (point.Y >= r.Top && point.Y < r.Bottom &&
            (!(StyleOf(hwnd) & LBS_MULTICOLUMN) || (point.X >= r.Left && point.X < r.Right)))
            return i;
    }
    // A point above the client area counts as the top item. `outside` is already true here, since
    // the client rectangle cannot contain a negative Y.
    if (point.Y < 0)
        return list.Top;
    *outside = true;
    return std::min(last, list.Count() - 1);
}

// The largest top index that still leaves the end of the list filling the window. Every change of
// Top by scrolling is held to it, and it is 0 when everything fits or the list is empty.
static int32_t MaxTop(THwnd hwnd, const TListBoxState& list)
{
    const uint32_t style = StyleOf(hwnd);
    if (style & LBS_MULTICOLUMN) {
        const int32_t rows = RowsPerPage(hwnd, list);
        // Columns are counted rounding up, and the result is a multiple of the rows so that Top
        // stays at the start of a column. 10 items in 4 rows make 3 columns; with 2 shown, the
        // limit is (3 - 2) * 4 = 4.
        const int32_t columns = (list.Count() + rows - 1) / rows;
        TRect client;
        GetClientRect(hwnd, client);
        const int32_t shown = std::max(1, client.Width() / std::max(1, list.ColumnWidth));
        return std::max(0, columns - shown) * rows;
    }
    if (style & LBS_OWNERDRAWVARIABLE) {
        const int32_t height = ClientHeight(hwnd);
        // Walks back from the end while whole items still fit. When even the last item is higher
        // than the client area, the walk stops at Count, and the limit below brings it back to the
        // last item.
        int32_t used = 0, top = list.Count();
        while (top > 0 && used + HeightOf(list, top - 1, style) <= height)
            used += HeightOf(list, --top, style);
        return std::min(top, std::max(0, list.Count() - 1));
    }
    return std::max(0, list.Count() - RowsPerPage(hwnd, list));
}

// Copies the list's position and size into the window's scroll bars. It must run after any change
// of count, top, item height, column width or extent, for the bars keep their own copy of these
// numbers.
void UpdateListScrollBar(THwnd hwnd, TListBoxState& list)
{
    const uint32_t style = StyleOf(hwnd);
    // While redrawing is off the bars are left alone, which keeps long runs of insertions cheap.
    // WM_SETREDRAW calls this again when redrawing is switched back on.
    if (!list.Redraw)
        return;
    if (style & WS_VSCROLL && !(style & LBS_MULTICOLUMN)) {
        TScrollInfo info;
        info.Mask =
            SIF_RANGE | SIF_PAGE | SIF_POS | ((style & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
        info.Min = 0;
        // The range is inclusive and the bar's last position is Max - Page + 1. For 20 items with
        // 5 visible that is 19 - 5 + 1 = 15, the same limit MaxTop gives for fixed heights.
        info.Max = std::max(0, list.Count() - 1);
        info.Page = uint32_t(VisibleItemCount(hwnd, list));
        info.Pos = list.Top;
        SetScrollInfo(hwnd, SB_VERT, info, true);
    }
    if (style & WS_HSCROLL) {
        TScrollInfo info;
        info.Mask = SIF_RANGE | SIF_PAGE | SIF_POS;
        TRect client;
        GetClientRect(hwnd, client);
        if (style & LBS_MULTICOLUMN) {
            const int32_t rows = RowsPerPage(hwnd, list);
            // With columns the bar counts columns, not items: 10 items in 4 rows give Max 2, and
            // Top 4 is position 1. HandleScroll multiplies by the rows to get back to an item
            // index.
            info.Max = std::max(0, (list.Count() + rows - 1) / rows - 1);
            info.Page = uint32_t(std::max(1, client.Width() / std::max(1, list.ColumnWidth)));
            info.Pos = list.Top / rows;
        } else {
            info.Max = std::max(0, list.HorizontalExtent - 1);
            info.Page = uint32_t(client.Width());
            info.Pos = list.HorzPos;
        }
        SetScrollInfo(hwnd, SB_HORZ, info, true);
    }
}

// The common way to scroll by items. Callers may pass a top out of range; it is brought into range
// here, and nothing is repainted when the result equals the present top.
void SetListTop(THwnd hwnd, TListBoxState& list, int32_t top)
{
    const uint32_t style = StyleOf(hwnd);
    if (style & LBS_MULTICOLUMN) {
        const int32_t rows = RowsPerPage(hwnd, list);
        // In a list with columns Top must be the first item of a column. With 5 rows, a request
        // for 7 becomes 5.
        top = top / rows * rows;
    }
    top = std::clamp(top, 0, MaxTop(hwnd, list));
    if (top == list.Top)
        return;
    list.Top = top;
    if (list.Redraw)
        InvalidateRect(hwnd, nullptr, true);
    UpdateListScrollBar(hwnd, list);
}

// Scrolls only when the item lies outside the whole items now shown. An index out of range, such
// as the -1 of no selection, is ignored, so callers need not test it first.
void EnsureListItemVisible(THwnd hwnd, TListBoxState& list, int32_t index)
{
    if (index < 0 || index >= list.Count())
        return;
    if (index < list.Top) {
        SetListTop(hwnd, list, index);
        return;
    }
    const int32_t shown = VisibleItemCount(hwnd, list);
    if (index >= list.Top + shown) {
        if (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) {
            // Going up from the wanted item, earlier items are added while all still fit, so the
            // wanted item ends as the last whole one. A count of visible items would not do here,
            // because it depends on which heights are at the top.
            int32_t top = index;
            int32_t used = HeightOf(list, index, StyleOf(hwnd));
            while (top > 0 && used + HeightOf(list, top - 1, StyleOf(hwnd)) <= ClientHeight(hwnd))
                used += HeightOf(list, --top, StyleOf(hwnd));
            SetListTop(hwnd, list, top);
        } else {
            SetListTop(hwnd, list, index - shown + 1);
        }
    }
}

// Marks one item for repainting. It uses the present Top, so a change of selection must invalidate
// the old item before scrolling moves it. Indices out of range are ignored.
static void InvalidateItem(THwnd hwnd, const TListBoxState& list, int32_t index)
{
    if (!list.Redraw || index < 0 || index >= list.Count())
        return;
    TRect r = ItemRectOf(hwnd, list, index);
    InvalidateRect(hwnd, &r, true);
}

// ---------------------------------------------------------------------------------------------
// Owner notifications

static THwnd OwnerOf(THwnd hwnd, const TListBoxState& list)
{
    // The list of a combo box takes its owner from the combo box, so the messages about items
    // reach the window that created the combo box and not the combo box itself.
    if (list.Combo != NullHwnd)
        return NotifyTarget(list.Combo);
    return NotifyTarget(hwnd);
}

// The control number the owner knows: that of the combo box when the list belongs to one.
static uint32_t OwnerDrawId(THwnd hwnd, const TListBoxState& list)
{
    return uint32_t(GetDlgCtrlID(list.Combo != NullHwnd ? list.Combo : hwnd));
}

// Asks the owner for a height with WM_MEASUREITEM. In a variable list with a valid index the
// answer belongs to that item; otherwise, as with -1 from WM_CREATE, it becomes the common height.
// Lists that are not owner-drawn are left as they are.
static void MeasureItem(THwnd hwnd, TListBoxState& list, int32_t index)
{
    const uint32_t style = StyleOf(hwnd);
    if (!(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
        return;
    TMeasureItemStruct measure;
    measure.CtlType = list.Combo != NullHwnd ? ODT_COMBOBOX : ODT_LISTBOX;
    measure.CtlId = OwnerDrawId(hwnd, list);
    measure.ItemId = uint32_t(std::max(0, index));
    // The present height is filled in beforehand, so an owner that leaves the field alone, or a
    // list without an owner, keeps it.
    measure.ItemHeight = uint32_t(list.ItemHeight);
    if (index >= 0 && index < list.Count())
        measure.ItemData = list.Items[size_t(index)].Data;
    if (THwnd owner = OwnerOf(hwnd, list); owner != NullHwnd)
        SendMessage(owner, WM_MEASUREITEM, TWParam(measure.CtlId), reinterpret_cast<TLParam>(&measure));
    // The limit is applied while the number is still unsigned; a huge answer would otherwise turn
    // negative in the conversion. The height ends between 1 and 32767.
    const int32_t height = std::max<int32_t>(1, int32_t(std::min<uint32_t>(measure.ItemHeight, 32767)));
    if ((style & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < list.Count())
        list.Items[size_t(index)].Height = height;
    else
        list.ItemHeight = height;
}

// Tells the owner that an item goes away, so that it can release what the item's data refers to.
// The index must be valid and the item still in the list, so this comes before any erasing. Items
// whose data is 0 are passed over.
static void DeleteItemNotify(THwnd hwnd, const TListBoxState& list, int32_t index)
{
    const TListItem& item = list.Items[size_t(index)];
    if (item.Data == 0)
        return;
    TDeleteItemStruct del;
    del.CtlType = list.Combo != NullHwnd ? ODT_COMBOBOX : ODT_LISTBOX;
    del.CtlId = OwnerDrawId(hwnd, list);
    del.ItemId = uint32_t(index);
    del.HwndItem = list.Combo != NullHwnd ? list.Combo : hwnd;
    del.ItemData = item.Data;
    if (THwnd owner = OwnerOf(hwnd, list); owner != NullHwnd)
        SendMessage(owner, WM_DELETEITEM, TWParam(del.CtlId), reinterpret_cast<TLParam>(&del));
}

static void NotifyList(THwnd hwnd, const TListBoxState& list, uint32_t code)
{
    // A combo box hears every notification from its list, whatever the list's style, with the code
    // in wParam and the list's handle in lParam. A list on its own reports to its parent only with
    // LBS_NOTIFY.
    if (list.Combo != NullHwnd) {
        SendMessage(list.Combo, CBL_LISTNOTIFY, code, HwndToParam(hwnd));
        return;
    }
    if (StyleOf(hwnd) & LBS_NOTIFY)
        NotifyCommand(hwnd, code);
}

/// The list takes or loses the focus: the caret's item, or the whole list when it is empty, is painted
/// again and the parent is told.
static void SetListFocus(THwnd hwnd, TListBoxState& list, bool focused)
{
    list.Focused = focused;
    InvalidateItem(hwnd, list, list.Caret);
    if (list.Items.empty())
        InvalidateRect(hwnd, nullptr, true);
    NotifyList(hwnd, list, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

// ---------------------------------------------------------------------------------------------
// Items

static bool SameUpper(std::u16string_view a, std::u16string_view b)
{
    // Characters are compared one to one in upper case, so texts of different length can never be
    // equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpperChar(a[i]) != ToUpperChar(b[i]))
            return false;
    return true;
}

// Searches forward from the item after `after`, round the end, and tries that item last. The
// comparison ignores case and takes the whole text or just its beginning; without strings, the
// item's data is compared with `data`. An empty text that need not match exactly fits the first
// item tried.
int32_t FindListString(const TListBoxState& list, int32_t after, std::u16string_view text, bool exact,
                       bool hasStrings, uintptr_t data)
{
    const int32_t count = list.Count();
    if (count == 0)
        return LB_ERR;
    const int32_t start = after < -1 || after >= count ? -1 : after;
    // Each item is visited once. With 5 items and a start of 3 the order is 4, 0, 1, 2, 3; with a
    // start of -1 it is 0 to 4.
    for (int32_t n = 1; n <= count; ++n) {
        const int32_t i = (start + n) % count;
        const TListItem& item = list.Items[size_t(i)];
        if (!hasStrings) {
            if (item.Data == data)
                return i;
            continue;
        }
        if (exact ? SameUpper(item.Text, text)
                  : item.Text.size() >= text.size() &&
                        SameUpper(std::u16string_view(item.Text).substr(0, text.size()), text))
            return i;
    }
    return LB_ERR;
}

// A binary search for the place of a new item, which relies on the items already being in order.
// LB_INSERTSTRING puts items where it is told, so it can upset that order even in a sorted list.
static int32_t SortedPlace(THwnd hwnd, const TListBoxState& list, const TListItem& item)
{
    const uint32_t style = StyleOf(hwnd);
    const bool strings = HasStrings(style);
    int32_t low = 0, high = list.Count();
    while (low < high) {
        const int32_t mid = (low + high) / 2;
        int cmp = 0;
        if (strings) {
            cmp = CompareLocaleText(item.Text, list.Items[size_t(mid)].Text, TCaseRule::Ignore);
        } else {
            TCompareItemStruct compare;
            compare.CtlType = list.Combo != NullHwnd ? ODT_COMBOBOX : ODT_LISTBOX;
            compare.CtlId = OwnerDrawId(hwnd, list);
            compare.HwndItem = list.Combo != NullHwnd ? list.Combo : hwnd;
            // The new item is not in the list yet, so it goes to the owner with the index -1 and
            // only its data identifies it. Without an owner every comparison counts as equal and
            // the item lands at the end.
            compare.ItemId1 = uint32_t(-1);
            compare.ItemData1 = item.Data;
            compare.ItemId2 = uint32_t(mid);
            compare.ItemData2 = list.Items[size_t(mid)].Data;
            THwnd owner = OwnerOf(hwnd, list);
            cmp = owner != NullHwnd ? int(SendMessage(owner, WM_COMPAREITEM, TWParam(compare.CtlId),
                                                      reinterpret_cast<TLParam>(&compare)))
                                    : 0;
        }
        // Equal items go to the right, so a new item follows those equal to it. Adding b to a, b,
        // b, c: the middle 2 is equal, low becomes 3; item 3 is greater, high becomes 3; the place
        // is 3.
        if (cmp < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Keeps a remembered index on the same item when another is inserted or removed. Inserting at 2
// turns 2 into 3 and leaves 1. Removing 2 turns 3 into 2, and an index of 2 itself becomes -1. A
// value of -1 means none and stays.
static void ShiftIndex(int32_t& index, int32_t at, int32_t delta, bool removed)
{
    if (index < 0)
        return;
    if (removed && index == at)
        index = -1;
    else if (index >= at + (removed ? 1 : 0))
        index += delta;
}

// Adds an item and returns the index it got. `lParam` is a text, copied here, or the item's data
// when the list keeps no strings. An unsorted index out of range, such as -1, appends; `sorted`
// ignores the index given.
int32_t InsertListItem(THwnd hwnd, TListBoxState& list, int32_t index, TLParam lParam, bool sorted)
{
    const uint32_t style = StyleOf(hwnd);
    TListItem item;
    if (HasStrings(style)) {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        item.Text = text ? std::u16string(text) : std::u16string();
    } else {
        item.Data = uintptr_t(lParam);
    }
    if (sorted)
        index = SortedPlace(hwnd, list, item);
    else if (index < 0 || index > list.Count())
        index = list.Count();
    list.Items.insert(list.Items.begin() + index, std::move(item));
    ShiftIndex(list.Current, index, 1, false);
    ShiftIndex(list.Caret, index, 1, false);
    ShiftIndex(list.Anchor, index, 1, false);
    // The item must already be in the list and at its final index, because MeasureItem reads its
    // data and stores the height there.
    if (style & LBS_OWNERDRAWVARIABLE)
        MeasureItem(hwnd, list, index);
    if (list.Redraw) {
        InvalidateRect(hwnd, nullptr, true);
        UpdateListScrollBar(hwnd, list);
    }
    NotifyAccessibleChange(hwnd);
    return index;
}

// Removes one item and returns how many remain, or LB_ERR for a bad index. If the current item is
// the one removed, no other takes its place: Current becomes -1.
int32_t DeleteListItem(THwnd hwnd, TListBoxState& list, int32_t index)
{
    if (index < 0 || index >= list.Count())
        return LB_ERR;
    DeleteItemNotify(hwnd, list, index);
    list.Items.erase(list.Items.begin() + index);
    ShiftIndex(list.Current, index, -1, true);
    ShiftIndex(list.Caret, index, -1, true);
    ShiftIndex(list.Anchor, index, -1, true);
    // Fewer items may leave Top past the end or leave empty room below the last item, so Top is
    // first brought back to an existing item and then to the limit of MaxTop.
    if (list.Top > 0 && list.Top >= list.Count())
        list.Top = std::max(0, list.Count() - 1);
    list.Top = std::min(list.Top, MaxTop(hwnd, list));
    if (list.Redraw) {
        InvalidateRect(hwnd, nullptr, true);
        UpdateListScrollBar(hwnd, list);
    }
    NotifyAccessibleChange(hwnd);
    return list.Count();
}

void ResetListContent(THwnd hwnd, TListBoxState& list)
{
    // Each item is announced to the owner while all are still present, so the indices reported
    // match the list. The items are cleared only afterwards.
    for (int32_t i = 0; i < list.Count(); ++i)
        DeleteItemNotify(hwnd, list, i);
    list.Items.clear();
    list.Top = 0;
    list.HorzPos = 0;
    list.Current = list.Caret = list.Anchor = -1;
    if (list.Redraw) {
        InvalidateRect(hwnd, nullptr, true);
        UpdateListScrollBar(hwnd, list);
    }
    NotifyAccessibleChange(hwnd);
}

bool IsListItemSelected(THwnd hwnd, const TListBoxState& list, int32_t index)
{
    if (index < 0 || index >= list.Count())
        return false;
    return MultiSelect(StyleOf(hwnd)) ? list.Items[size_t(index)].Selected : index == list.Current;
}

// Sets current item and caret together, for lists with single selection; an index past the end
// clears both. The parent is not told, since programs call this through LB_SETCURSEL too; callers
// that act for the user send LBN_SELCHANGE themselves.
void SetListCurrent(THwnd hwnd, TListBoxState& list, int32_t index)
{
    if (index >= list.Count())
        index = -1;
    if (index == list.Current && index == list.Caret)
        return;
    // The old items are invalidated while Current and Caret still name them; after the assignment
    // their indices would be lost and the old highlight would stay on the screen.
    InvalidateItem(hwnd, list, list.Current);
    InvalidateItem(hwnd, list, list.Caret);
    list.Current = index;
    list.Caret = index;
    InvalidateItem(hwnd, list, index);
    EnsureListItemVisible(hwnd, list, index);
}

// Sets or clears the flags of a range, both ends included and given in either order. The ends are
// cut to the list, so an empty list does nothing, and only items that really change are repainted.
static void SelectRange(THwnd hwnd, TListBoxState& list, int32_t first, int32_t last, bool select)
{
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, list.Count() - 1);
    for (int32_t i = first; i <= last; ++i) {
        if (list.Items[size_t(i)].Selected != select) {
            list.Items[size_t(i)].Selected = select;
            InvalidateItem(hwnd, list, i);
        }
    }
}

// Moves the focus mark without touching the selection, which the multiple modes keep apart from
// the caret. The old place is invalidated before the new one is scrolled into view.
static void MoveCaret(THwnd hwnd, TListBoxState& list, int32_t index)
{
    InvalidateItem(hwnd, list, list.Caret);
    list.Caret = index;
    InvalidateItem(hwnd, list, index);
    EnsureListItemVisible(hwnd, list, index);
}

/// A selection by the user: the same rules for the mouse and the keys. Returns whether it changed.
static bool UserSelect(THwnd hwnd, TListBoxState& list, int32_t index, bool shift, bool ctrl, bool toggle)
{
    const uint32_t style = StyleOf(hwnd);
    if (index < 0 || index >= list.Count() || (style & LBS_NOSEL))
        return false;
    if (!MultiSelect(style)) {
        const bool changed = list.Current != index;
        SetListCurrent(hwnd, list, index);
        return changed;
    }
    // The flags are remembered because the steps below may clear an item and set it again.
    // Comparing at the end reports only a real change: clicking the one item already selected
    // returns false and sends no notification.
    std::vector<bool> before(list.Items.size());
    for (size_t i = 0; i < list.Items.size(); ++i)
        before[i] = list.Items[i].Selected;
    if (style & LBS_EXTENDEDSEL) {
        if (shift) {
            // With Shift the anchor stays put, so the range can grow and shrink from it. From
            // anchor 2, going to 5 selects 2 to 5, and going back to 3 leaves 2 to 3. Ctrl held as
            // well keeps what was selected outside the range.
            if (list.Anchor < 0)
                list.Anchor = index;
            if (!ctrl)
                SelectRange(hwnd, list, 0, list.Count() - 1, false);
            SelectRange(hwnd, list, list.Anchor, index, true);
        } else if (ctrl) {
            // With Ctrl only a press or the space bar, which pass `toggle`, changes the item and
            // sets a new anchor. Without `toggle` just the caret moves.
            if (toggle) {
                list.Items[size_t(index)].Selected = !list.Items[size_t(index)].Selected;
                InvalidateItem(hwnd, list, index);
                list.Anchor = index;
            }
        } else {
            SelectRange(hwnd, list, 0, list.Count() - 1, false);
            SelectRange(hwnd, list, index, index, true);
            list.Anchor = index;
        }
    } else if (toggle) {
        list.Items[size_t(index)].Selected = !list.Items[size_t(index)].Selected;
        InvalidateItem(hwnd, list, index);
    }
    MoveCaret(hwnd, list, index);
    for (size_t i = 0; i < list.Items.size(); ++i)
        if (before[i] != list.Items[i].Selected)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Painting

static void PaintList(THwnd hwnd, TListBoxState& list, TDeviceContext& dc)
{
    const uint32_t style = StyleOf(hwnd);
    TRect client;
    GetClientRect(hwnd, client);
    SelectControlFont(hwnd, dc);
    // The colours are asked for in the name of the combo box when the list is part of one. The
    // colours set by the answer are kept in `text` and `back`, because painting selected items
    // overwrites them in the device context.
    const THwnd colourSource = list.Combo != NullHwnd ? list.Combo : hwnd;
    const TGdiBrush* brush = ControlColors(colourSource, WM_CTLCOLORLISTBOX, dc);
    const TColorRef text = dc.TextColor(), back = dc.BkColor();
    const bool ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    const bool disabled = (style & WS_DISABLED) != 0;
    const TRect clip = dc.ClipBox();
    int32_t lastBottom = 0;
    for (int32_t i = list.Top; i < list.Count(); ++i) {
        const TRect r = ItemRectOf(hwnd, list, i);
        // In one column nothing after the first item below the client area can be visible. With
        // columns the next item may start at the top of a new column, so there only the right edge
        // ends the loop.
        if (r.Top >= client.Bottom && !(style & LBS_MULTICOLUMN))
            break;
        if (r.Left >= client.Right)
            break;
        // Counted before the clip test, so that the background after the last item starts at the
        // right height even if the items themselves need no painting.
        lastBottom = std::max(lastBottom, r.Bottom);
        if (!Overlaps(r, clip))
            continue;
        const bool selected = IsListItemSelected(hwnd, list, i);
        const bool focused = list.Focused && i == list.Caret;
        if (ownerDraw) {
            TDrawItemStruct item;
            item.CtlType = list.Combo != NullHwnd ? ODT_COMBOBOX : ODT_LISTBOX;
            item.CtlId = OwnerDrawId(hwnd, list);
            item.ItemId = uint32_t(i);
            item.ItemAction = ODA_DRAWENTIRE;
            item.ItemState = (selected ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                             (disabled ? ODS_DISABLED : 0) | (HidesFocus(hwnd) ? ODS_NOFOCUSRECT : 0);
            item.HwndItem = list.Combo != NullHwnd ? list.Combo : hwnd;
            item.Hdc = &dc;
            item.RcItem = r;
            item.ItemData = list.Items[size_t(i)].Data;
            // The owner draws clipped to its item, and whatever it selects or changes in the
            // device context is undone afterwards, so it cannot affect the next items.
            const int32_t saved = dc.SaveState();
            dc.IntersectClipRect(r);
            if (THwnd owner = OwnerOf(hwnd, list); owner != NullHwnd)
                SendMessage(owner, WM_DRAWITEM, TWParam(item.CtlId), reinterpret_cast<TLParam>(&item));
            dc.RestoreState(saved);
            continue;
        }
        TGdiBrush highlight{GetSysColor(syscolor::Highlight), false};
        // In a disabled list a selected item gets the normal background and grey text like the
        // others; the highlight is left out.
        if (selected && !disabled) {
            dc.FillRect(r, &highlight);
            dc.SetTextColor(GetSysColor(syscolor::HighlightText));
            dc.SetBkColor(highlight.Color);
        } else {
            if (brush && !brush->Hollow)
                dc.FillRect(r, brush);
            dc.SetTextColor(disabled ? GetSysColor(syscolor::GrayText) : text);
            dc.SetBkColor(back);
        }
        TRect textRect{r.Left + 2, r.Top, r.Right, r.Bottom};
        // The background has just been filled, so the text is drawn transparent over it and the
        // former mode put back. The text starts 2 pixels in from the item's left edge.
        const TBkMode oldMode = dc.SetBkMode(TBkMode::Transparent);
        DrawText(dc, list.Items[size_t(i)].Text, textRect,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
        dc.SetBkMode(oldMode);
        if (focused && !HidesFocus(hwnd))
            dc.DrawFocusRect(r);
    }
    dc.SetTextColor(text);
    dc.SetBkColor(back);
    // The empty area after the last item.
    if (brush && !brush->Hollow) {
        // WM_ERASEBKGND erases nothing, so the area without items must be filled here. With
        // columns that is the rest of the last column below the last item, and everything to the
        // right of that column.
        if (style & LBS_MULTICOLUMN) {
            if (list.Count() > list.Top) {
                const TRect last = ItemRectOf(hwnd, list, list.Count() - 1);
                dc.FillRect({last.Left, last.Bottom, last.Right, client.Bottom}, brush);
                dc.FillRect({last.Right, client.Top, client.Right, client.Bottom}, brush);
            } else {
                dc.FillRect(client, brush);
            }
        } else if (lastBottom < client.Bottom) {
            dc.FillRect({client.Left, lastBottom, client.Right, client.Bottom}, brush);
        }
    }
    // An empty list has no caret item to carry the focus mark, so the rectangle goes where the
    // first item would be.
    if (list.Focused && list.Items.empty() && !ownerDraw && !HidesFocus(hwnd))
        dc.DrawFocusRect({client.Left, client.Top, client.Right, client.Top + list.ItemHeight});
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

static void SelectFromMouse(THwnd hwnd, TListBoxState& list, TPoint point, TWParam keys, bool press)
{
    bool outside = false;
    const int32_t index = ItemAt(hwnd, list, point, &outside);
    if (index < 0)
        return;
    const uint32_t style = StyleOf(hwnd);
    const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
    bool changed = false;
    if (style & LBS_EXTENDEDSEL) {
        if (press)
            changed = UserSelect(hwnd, list, index, shift, ctrl, true);
        else if (list.Anchor >= 0)
            changed = UserSelect(hwnd, list, index, true, ctrl, false);
    } else if (style & LBS_MULTIPLESEL) {
        if (press)
            changed = UserSelect(hwnd, list, index, false, false, true);
    } else {
        changed = UserSelect(hwnd, list, index, false, false, false);
    }
    if (changed)
        NotifyList(hwnd, list, LBN_SELCHANGE);
}

// Moves by a navigation key and returns false for other keys or an empty list, which the caller
// then hands to the default procedure. A key that cannot move further still counts as handled.
static bool KeyMove(THwnd hwnd, TListBoxState& list, uint32_t key)
{
    const uint32_t style = StyleOf(hwnd);
    const int32_t count = list.Count();
    if (count == 0)
        return false;
    const int32_t from = MultiSelect(style) ? list.Caret : list.Current;
    // In one column a page is one item less than is visible, so the last item seen stays in view
    // as a guide: 10 visible items move by 9. With columns the page is all of the visible ones.
    const int32_t page = std::max(1, VisibleItemCount(hwnd, list) - ((style & LBS_MULTICOLUMN) ? 0 : 1));
    const int32_t rows = RowsPerPage(hwnd, list);
    int32_t to = from;
    switch (key) {
    case vk::Up:
        to = from < 0 ? 0 : from - 1;
        break;
    case vk::Down:
        to = from < 0 ? 0 : from + 1;
        break;
    case vk::Left:
        to = (style & LBS_MULTICOLUMN) ? from - rows : from;
        break;
    case vk::Right:
        to = (style & LBS_MULTICOLUMN) ? from + rows : from;
        break;
    case vk::Prior:
        to = from < 0 ? 0 : from - page;
        break;
    case vk::Next:
        to = from < 0 ? 0 : from + page;
        break;
    case vk::Home:
        to = 0;
        break;
    case vk::End:
        to = count - 1;
        break;
    default:
        return false;
    }
    // The steps above may run past either end, or go below 0 from no selection, and are brought
    // back here. With 3 items, a page down from 1 ends at 2.
    to = std::clamp(to, 0, count - 1);
    const bool shift = (GetKeyState(vk::Shift) & 0x8000) != 0,
               ctrl = (GetKeyState(vk::Control) & 0x8000) != 0;
    bool changed = false;
    // In extended mode Ctrl with a movement key moves only the caret, leaving the selection for
    // the space bar to change. LBS_MULTIPLESEL does the same for each movement key.
    if ((style & LBS_EXTENDEDSEL) && ctrl && !shift) {
        MoveCaret(hwnd, list, to);
    } else if (style & LBS_MULTIPLESEL) {
        MoveCaret(hwnd, list, to);
    } else {
        changed = UserSelect(hwnd, list, to, shift, false, false);
    }
    if (changed)
        NotifyList(hwnd, list, LBN_SELCHANGE);
    return true;
}

// Gathers typed characters into a beginning to search for and selects the item found. Lists
// without strings have nothing to compare and ignore the keys.
static void TypeAhead(THwnd hwnd, TListBoxState& list, char16_t ch)
{
    const uint32_t style = StyleOf(hwnd);
    if (!HasStrings(style) || list.Items.empty())
        return;
    const uint32_t now = GetMessageTime();
    // A pause of more than 1000 milliseconds starts a new word. The subtraction is unsigned, so
    // the result stays right when the message time wraps round to 0.
    if (now - list.TypeAheadTime > 1000)
        list.TypeAhead.clear();
    list.TypeAheadTime = now;
    list.TypeAhead.push_back(ch);
    const int32_t from = MultiSelect(style) ? list.Caret : list.Current;
    // A first character looks after the current item; more characters extend the match in place.
    int32_t found =
        FindListString(list, list.TypeAhead.size() == 1 ? from : from - 1, list.TypeAhead, false, true, 0);
    // When the longer text matches nothing, the last character starts afresh and looks after the
    // current item. Typing b twice with no item beginning with bb therefore steps to the next item
    // with b.
    if (found == LB_ERR && list.TypeAhead.size() > 1) {
        list.TypeAhead.assign(1, ch);
        found = FindListString(list, from, list.TypeAhead, false, true, 0);
    }
    if (found == LB_ERR)
        return;
    // UserSelect moves the caret itself but refuses in a list with LBS_NOSEL; the second branch
    // still brings the caret to the match in the multiple modes.
    if (UserSelect(hwnd, list, found, false, false, false))
        NotifyList(hwnd, list, LBN_SELCHANGE);
    else if (MultiSelect(style))
        MoveCaret(hwnd, list, found);
}

// Handles the window's own scroll bars in three units: pixels for the horizontal bar of a plain
// list, items for the vertical bar, and columns when the list has columns.
static void HandleScroll(THwnd hwnd, TListBoxState& list, bool vertical, TWParam wParam)
{
    const uint32_t style = StyleOf(hwnd);
    const uint32_t code = LowWordU(TLParam(wParam));
    const int32_t rows = (style & LBS_MULTICOLUMN) ? RowsPerPage(hwnd, list) : 1;
    if (!vertical && !(style & LBS_MULTICOLUMN)) {
        TRect client;
        GetClientRect(hwnd, client);
        int32_t pos = list.HorzPos;
        switch (code) {
        case SB_LINEUP:
            pos -= 8;
            break;
        case SB_LINEDOWN:
            pos += 8;
            break;
        case SB_PAGEUP:
            pos -= client.Width();
            break;
        case SB_PAGEDOWN:
            pos += client.Width();
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The thumb's position is read from the scroll bar, because the message carries only
            // 16 bits of it, too few for long lists or wide extents.
            TScrollInfo info;
            info.Mask = SIF_TRACKPOS;
            GetScrollInfo(hwnd, SB_HORZ, info);
            pos = info.TrackPos;
            break;
        }
        default:
            return;
        }
        // The last position shows the right end of the extent: an extent of 500 in a client 200
        // wide stops at 300. An extent no wider than the client does not scroll at all.
        pos = std::clamp(pos, 0, std::max(0, list.HorizontalExtent - client.Width()));
        if (pos != list.HorzPos) {
            list.HorzPos = pos;
            InvalidateRect(hwnd, nullptr, true);
            UpdateListScrollBar(hwnd, list);
        }
        return;
    }
    const int32_t page = std::max(rows, VisibleItemCount(hwnd, list) - ((style & LBS_MULTICOLUMN) ? 0 : 1));
    int32_t top = list.Top;
    switch (code) {
    case SB_LINEUP:
        top -= rows;
        break;
    case SB_LINEDOWN:
        top += rows;
        break;
    case SB_PAGEUP:
        top -= page;
        break;
    case SB_PAGEDOWN:
        top += page;
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        // One past the last item on purpose: SetListTop cuts it back to the last full page.
        top = list.Count();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        TScrollInfo info;
        info.Mask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, vertical ? SB_VERT : SB_HORZ, info);
        top = info.TrackPos * rows;
        break;
    }
    default:
        return;
    }
    SetListTop(hwnd, list, top);
}

// ---------------------------------------------------------------------------------------------
// Accessibility

static void ListParts(THwnd hwnd, const TListBoxState& list, std::vector<TAccItem>& parts)
{
    TRect client;
    GetClientRect(hwnd, client);
    const uint32_t style = StyleOf(hwnd);
    parts.reserve(parts.size() + list.Items.size());
    for (int32_t i = 0; i < list.Count(); ++i) {
        TAccItem item;
        item.Role = TAccRole::ListItem;
        item.Name = list.Items[size_t(i)].Text;
        item.Rect = ItemRectOf(hwnd, list, i);
        item.State = accstate::Selectable | accstate::Focusable;
        if (IsListItemSelected(hwnd, list, i))
            item.State |= accstate::Selected;
        if (list.Focused && i == list.Caret)
            item.State |= accstate::Focused;
        if (!Overlaps(item.Rect, client))
            item.State |= accstate::Invisible;
        (void)style;
        parts.push_back(std::move(item));
    }
}

// ---------------------------------------------------------------------------------------------
// The procedure

static void SetupList(THwnd hwnd, const TCreateStruct* create)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    auto list = std::make_unique<TListBoxState>();
    // Only for the list of a combo box do the creation parameters point to a window handle, that
    // of the combo box. It is copied at once, and for other lists the parameters belong to the
    // program and are not read.
    if (GetClassName(hwnd) == ComboListClass || (window->Style & LBS_COMBOBOX)) {
        if (create && create->CreateParams)
            list->Combo = *static_cast<const THwnd*>(create->CreateParams);
    }
    window->Extra = std::move(list);
}

// Takes the common item height from the font in use, measured on the screen's device context.
// Owner-drawn lists are left out, since their height is the owner's answer.
static void MeasureFontHeight(THwnd hwnd, TListBoxState& list)
{
    const uint32_t style = StyleOf(hwnd);
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
        return;
    TDeviceContext* dc = GetDC(NullHwnd);
    if (!dc)
        return;
    SelectControlFont(hwnd, *dc);
    list.ItemHeight = std::max(1, dc->TextMetrics().Height);
    ReleaseDC(NullHwnd, dc);
}

TLResult ListBoxProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    if (message == WM_NCCREATE) {
        SetupList(hwnd, reinterpret_cast<const TCreateStruct*>(lParam));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    TListBoxState* list = ListOf(hwnd);
    if (!list)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Read once for each message. The pointer in `list`, in contrast, must be fetched again after
    // calls that can run the program's code and destroy the window, as WM_LBUTTONDOWN does below.
    const uint32_t style = StyleOf(hwnd);
    const bool multi = MultiSelect(style);
    TLResult result = 0;
    if (HandleFontMessage(hwnd, message, wParam, lParam, result)) {
        if (message == WM_SETFONT) {
            MeasureFontHeight(hwnd, *list);
            UpdateListScrollBar(hwnd, *list);
        }
        return result;
    }
    switch (message) {
    case WM_CREATE:
        MeasureFontHeight(hwnd, *list);
        // A fixed owner-drawn list asks for its height once, here; a variable one asks for each
        // item as it is inserted.
        if (style & LBS_OWNERDRAWFIXED)
            MeasureItem(hwnd, *list, -1);
        if (list->ColumnWidth == 0) {
            TRect client;
            GetClientRect(hwnd, client);
            list->ColumnWidth = std::max(1, client.Width() / 2);
        }
        return 0;
    case WM_DESTROY:
        // The owner gets its WM_DELETEITEM messages while the window and the items still exist.
        // Clearing the items afterwards ensures that none is announced twice.
        if (!list->Items.empty()) {
            for (int32_t i = 0; i < list->Count(); ++i)
                DeleteItemNotify(hwnd, *list, i);
            list->Items.clear();
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SIZE:
        // A higher window shows more items, which lowers the limit for Top. Without this step,
        // enlarging a list scrolled to its end would leave empty room at the bottom.
        list->Top = std::min(list->Top, MaxTop(hwnd, *list));
        UpdateListScrollBar(hwnd, *list);
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing; PaintList fills each item and the rest
        // itself, which avoids flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintControl(hwnd, message, wParam, [&](TDeviceContext& dc) { PaintList(hwnd, *list, dc); });
        return 0;
    case WM_SETREDRAW:
        // Changes made while redrawing is off skip the scroll bar, so it is brought up to date
        // here. The items are not invalidated by this message.
        list->Redraw = wParam != 0;
        if (list->Redraw)
            UpdateListScrollBar(hwnd, *list);
        return 0;
    case WM_SETFOCUS:
        // A multiple-selection list without a caret starts at the first item, so that the space
        // bar has something to act on. Single selection stays without a current item.
        if (list->Caret < 0 && list->Count() > 0 && multi)
            list->Caret = 0;
        SetListFocus(hwnd, *list, true);
        return 0;
    case WM_KILLFOCUS:
        SetListFocus(hwnd, *list, false);
        return 0;
    case WM_UPDATEUISTATE:
        // The default handling comes first because it changes the state that decides whether the
        // focus rectangle is shown; the caret's item is then painted by the new state.
        DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateItem(hwnd, *list, list->Caret);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_CAPTURECHANGED:
        // A drop-down list that is not a child window offers its mouse messages to the combo box
        // logic first. Those not taken there go on to the second switch and are treated like those
        // of any list.
        if (list->Combo != NullHwnd && !(style & WS_CHILD) &&
            ComboListMouse(hwnd, *list, message, wParam, lParam))
            return 0;
        break;
    default:
        break;
    }
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The list of a combo box does not take the focus when clicked; only a list on its own
        // does.
        if (list->Combo == NullHwnd && GetFocus() != hwnd)
            SetFocus(hwnd);
        // Changing the focus runs handlers of the program, which may destroy this window, so the
        // window is tested and the state looked up again before it is used.
        if (!IsWindow(hwnd) || (list = ListOf(hwnd)) == nullptr)
            return 0;
        list->Tracking = true;
        SetCapture(hwnd);
        SelectFromMouse(hwnd, *list, PointFromLParam(lParam), wParam, true);
        // The selection has just been reported to the parent, whose handler may have destroyed the
        // list, so the state is looked up again before the double click is reported.
        if (message == WM_LBUTTONDBLCLK && (list = ListOf(hwnd)) != nullptr)
            NotifyList(hwnd, *list, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (list->Tracking && (wParam & MK_LBUTTON)) {
            TPoint point = PointFromLParam(lParam);
            TRect client;
            GetClientRect(hwnd, client);
            // Dragging above or below the list scrolls by one item for each mouse message.
            // Scrolling comes before selecting, so the item picked at the edge is one that has
            // just come into view.
            if (point.Y < 0 && list->Top > 0)
                SetListTop(hwnd, *list, list->Top - 1);
            else if (point.Y >= client.Height())
                SetListTop(hwnd, *list, list->Top + 1);
            SelectFromMouse(hwnd, *list, point, wParam, false);
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
        if (list->Tracking) {
            // Cleared before the capture is released, since the release makes WM_CAPTURECHANGED
            // arrive. That message also ends the tracking when another window takes the capture in
            // the middle of a drag.
            list->Tracking = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        list->Tracking = false;
        return 0;
    case WM_MOUSEWHEEL: {
        // Fine wheels send less than a full notch of 120, so the remainder is kept. Two turns of
        // 80 give first 80, no notch, then 160: one notch, 40 left over, and the list goes up 3
        // items, or one column in a list with columns.
        list->WheelDelta += HighWord(TLParam(wParam));
        const int32_t notches = list->WheelDelta / 120;
        if (notches == 0)
            return 0;
        list->WheelDelta -= notches * 120;
        const int32_t rows = (style & LBS_MULTICOLUMN) ? RowsPerPage(hwnd, *list) : 3;
        SetListTop(hwnd, *list, list->Top - notches * rows);
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        // A non-zero lParam is the handle of a separate scroll bar control; only the window's own
        // bars scroll the list.
        if (lParam == 0)
            HandleScroll(hwnd, *list, message == WM_VSCROLL, wParam);
        return 0;
    case WM_KEYDOWN: {
        const uint32_t key = uint32_t(wParam);
        // In extended mode the space bar selects the caret's item alone, or toggles it with Ctrl;
        // in LBS_MULTIPLESEL it always toggles. Single selection leaves the space to the
        // type-ahead in WM_CHAR.
        if (key == vk::Space && multi && list->Caret >= 0) {
            const bool changed =
                UserSelect(hwnd, *list, list->Caret, false, (GetKeyState(vk::Control) & 0x8000) != 0, true);
            if (changed)
                NotifyList(hwnd, *list, LBN_SELCHANGE);
            return 0;
        }
        if (!KeyMove(hwnd, *list, key))
            return DefWindowProc(hwnd, message, wParam, lParam);
        return 0;
    }
    case WM_CHAR:
        // Control characters such as Enter or Backspace do not take part in the type-ahead. In the
        // multiple modes the space is left out because WM_KEYDOWN has already used it.
        if (wParam >= 32 && !(multi && wParam == u' '))
            TypeAhead(hwnd, *list, char16_t(wParam));
        return 0;
    case WM_GETOBJECT:
        if (TAccItem* item = DescribedItem(wParam, lParam, TAccRole::List)) {
            if (multi)
                item->State |= accstate::MultiSelectable;
            // The list's role and state are set before the default handling, which completes the
            // same description with the window's general facts.
            DefWindowProc(hwnd, message, wParam, lParam);
            return 1;
        }
        if (wParam == AccParts && lParam) {
            ListParts(hwnd, *list, *reinterpret_cast<std::vector<TAccItem>*>(lParam));
            return 1;
        }
        return 0;

    // --- the list's messages ---
    case LB_ADDSTRING:
        return InsertListItem(hwnd, *list, -1, lParam, (style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        return InsertListItem(hwnd, *list, int32_t(intptr_t(wParam)), lParam, false);
    case LB_DELETESTRING:
        return DeleteListItem(hwnd, *list, int32_t(intptr_t(wParam)));
    case LB_RESETCONTENT:
        ResetListContent(hwnd, *list);
        return 0;
    case LB_GETCOUNT:
        return list->Count();
    case LB_GETTEXTLEN: {
        const int32_t i = int32_t(intptr_t(wParam));
        if (i < 0 || i >= list->Count())
            return LB_ERR;
        // The length is in 16-bit characters without the closing zero. A list without strings
        // answers with the size of the data value that LB_GETTEXT would copy.
        return HasStrings(style) ? TLResult(list->Items[size_t(i)].Text.size()) : TLResult(sizeof(uintptr_t));
    }
    case LB_GETTEXT: {
        const int32_t i = int32_t(intptr_t(wParam));
        if (i < 0 || i >= list->Count() || lParam == 0)
            return LB_ERR;
        const TListItem& item = list->Items[size_t(i)];
        if (!HasStrings(style)) {
            std::memcpy(reinterpret_cast<void*>(lParam), &item.Data, sizeof item.Data);
            return sizeof(uintptr_t);
        }
        // The buffer's size is not passed, so the caller must provide room for the length from
        // LB_GETTEXTLEN plus one character for the closing zero.
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        std::copy(item.Text.begin(), item.Text.end(), buffer);
        buffer[item.Text.size()] = 0;
        return TLResult(item.Text.size());
    }
    case LB_GETITEMDATA: {
        const int32_t i = int32_t(intptr_t(wParam));
        return i >= 0 && i < list->Count() ? TLResult(list->Items[size_t(i)].Data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        const int32_t i = int32_t(intptr_t(wParam));
        // The index -1 gives the same data to all items. No owner is told that the former values
        // are gone.
        if (i == -1) {
            for (TListItem& item : list->Items)
                item.Data = uintptr_t(lParam);
            return 0;
        }
        if (i < 0 || i >= list->Count())
            return LB_ERR;
        list->Items[size_t(i)].Data = uintptr_t(lParam);
        return 0;
    }
    case LB_GETCURSEL:
        // In the multiple modes there is no single current item, so the caret's index is returned,
        // whether that item is selected or not.
        return multi ? list->Caret : list->Current;
    case LB_SETCURSEL: {
        if (multi)
            return LB_ERR;
        const int32_t i = int32_t(intptr_t(wParam));
        SetListCurrent(hwnd, *list, i < 0 ? -1 : i);
        // Clearing the selection with -1 also answers LB_ERR, although it has worked, so this
        // result alone does not show a failure.
        return i < 0 || i >= list->Count() ? LB_ERR : i;
    }
    case LB_GETSEL: {
        const int32_t i = int32_t(intptr_t(wParam));
        if (i < 0 || i >= list->Count())
            return LB_ERR;
        return IsListItemSelected(hwnd, *list, i) ? 1 : 0;
    }
    case LB_SETSEL: {
        if (!multi)
            return LB_ERR;
        const int32_t i = int32_t(lParam);
        // The index -1 selects or clears the whole list. Unlike a selection by the user, this
        // sends no LBN_SELCHANGE.
        if (i == -1) {
            SelectRange(hwnd, *list, 0, list->Count() - 1, wParam != 0);
            return 0;
        }
        if (i < 0 || i >= list->Count())
            return LB_ERR;
        SelectRange(hwnd, *list, i, i, wParam != 0);
        return 0;
    }
    case LB_SELITEMRANGE:
        if (!multi)
            return LB_ERR;
        // Both ends travel in one parameter as 16-bit words, which limits this message to items up
        // to 65535; LB_SELITEMRANGEEX takes full numbers.
        SelectRange(hwnd, *list, LowWordU(lParam), HighWordU(lParam), wParam != 0);
        return 0;
    case LB_SELITEMRANGEEX:
        if (!multi)
            return LB_ERR;
        // The order of the two ends decides what happens: 2 and 5 select items 2 to 5, while 5 and
        // 2 clear the same items.
        if (int32_t(intptr_t(wParam)) <= int32_t(lParam))
            SelectRange(hwnd, *list, int32_t(intptr_t(wParam)), int32_t(lParam), true);
        else
            SelectRange(hwnd, *list, int32_t(lParam), int32_t(intptr_t(wParam)), false);
        return 0;
    case LB_GETSELCOUNT: {
        if (!multi)
            return LB_ERR;
        int32_t n = 0;
        for (const TListItem& item : list->Items)
            n += item.Selected ? 1 : 0;
        return n;
    }
    case LB_GETSELITEMS: {
        if (!multi)
            return LB_ERR;
        auto* out = reinterpret_cast<int32_t*>(lParam);
        int32_t n = 0;
        // Stops at the number of entries the caller has room for, given in wParam, and returns how
        // many were written, in ascending order. Without a buffer the answer is 0.
        for (int32_t i = 0; i < list->Count() && n < int32_t(wParam); ++i)
            if (list->Items[size_t(i)].Selected && out)
                out[n++] = i;
        return n;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        return FindListString(*list, int32_t(intptr_t(wParam)),
                              text ? std::u16string_view(text) : std::u16string_view(),
                              message == LB_FINDSTRINGEXACT, HasStrings(style), uintptr_t(lParam));
    }
    case LB_SELECTSTRING: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        const int32_t found = FindListString(*list, int32_t(intptr_t(wParam)),
                                             text ? std::u16string_view(text) : std::u16string_view(), false,
                                             HasStrings(style), uintptr_t(lParam));
        if (found == LB_ERR)
            return LB_ERR;
        // In the multiple modes the match is added to the selection and the caret stays where it
        // is; in single selection it becomes the current item and is scrolled into view.
        if (multi)
            SelectRange(hwnd, *list, found, found, true);
        else
            SetListCurrent(hwnd, *list, found);
        return found;
    }
    case LB_GETTOPINDEX:
        return list->Top;
    case LB_SETTOPINDEX: {
        const int32_t i = int32_t(intptr_t(wParam));
        // An empty list accepts any index from 0 on, and SetListTop then brings it to 0.
        if (i < 0 || (i >= list->Count() && list->Count() > 0))
            return LB_ERR;
        SetListTop(hwnd, *list, i);
        return 0;
    }
    case LB_GETITEMRECT: {
        const int32_t i = int32_t(intptr_t(wParam));
        // Index 0 is allowed for an empty list, which gives the place where the first item would
        // appear.
        if (lParam == 0 || i < 0 || (i >= list->Count() && !(i == 0 && list->Count() == 0)))
            return LB_ERR;
        *reinterpret_cast<TRect*>(lParam) = ItemRectOf(hwnd, *list, i);
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int32_t i = ItemAt(hwnd, *list, PointFromLParam(lParam), &outside);
        // The low word is the item and the high word is 1 when the point missed the items. Item 7
        // as the nearest to a point outside gives 0x10007. An empty list answers item 0 with the
        // high word set.
        return TLResult(uint32_t(uint16_t(i < 0 ? 0 : i)) | (uint32_t(outside || i < 0 ? 1 : 0) << 16));
    }
    case LB_SETITEMHEIGHT: {
        const int32_t i = int32_t(intptr_t(wParam));
        const int32_t height = LowWord(lParam);
        if (height <= 0 || height > 255)
            return LB_ERR;
        // In a variable list a valid index sets that item's height only; otherwise the index is
        // ignored and the common height changes.
        if ((style & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < list->Count())
            list->Items[size_t(i)].Height = height;
        else
            list->ItemHeight = height;
        UpdateListScrollBar(hwnd, *list);
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    }
    case LB_GETITEMHEIGHT:
        return HeightOf(*list, int32_t(intptr_t(wParam)), style);
    case LB_SETCOLUMNWIDTH:
        // The width is kept at 1 or more because the number of visible columns is found by
        // dividing by it.
        list->ColumnWidth = std::max(1, int32_t(intptr_t(wParam)));
        UpdateListScrollBar(hwnd, *list);
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case LB_SETHORIZONTALEXTENT:
        list->HorizontalExtent = std::max(0, int32_t(intptr_t(wParam)));
        UpdateListScrollBar(hwnd, *list);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return list->HorizontalExtent;
    case LB_SETCARETINDEX: {
        const int32_t i = int32_t(intptr_t(wParam));
        if (i < 0 || i >= list->Count())
            return LB_ERR;
        // In the multiple modes the caret moves without selecting. In single selection caret and
        // current item go together, so setting the caret selects the item as well.
        if (multi)
            MoveCaret(hwnd, *list, i);
        else
            SetListCurrent(hwnd, *list, i);
        return 0;
    }
    case LB_GETCARETINDEX:
        return multi ? list->Caret : list->Current;
    case LB_SETANCHORINDEX:
        list->Anchor = int32_t(intptr_t(wParam));
        return 0;
    case LB_GETANCHORINDEX:
        return list->Anchor;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace host
