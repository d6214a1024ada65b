/*
 * Wraps the system's LISTBOX so that its items, selection and scroll position outlive the window.
 * While a window exists it holds the items and answers by messages; without one, a saved list and
 * saved indexes stand in. Properties that are window styles are stored in fields and the window is
 * recreated: DestroyWnd saves the contents, CreateParams turns the fields into styles and
 * CreateWnd puts the contents back. The strings object passes deletions and item data through the
 * list box. Selection, drawing and measuring notifications arrive in Dispatch, which turns them
 * into events.
 */
#include "platform/controls/TListBox.h"

#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "model/Units.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"

#include <algorithm>

namespace platform {
using namespace host;
using namespace graphics;

// ---------------------------------------------------------------------------------------------
// The items

static constexpr TItemMessages ListBoxMessages = {LB_GETCOUNT,     LB_GETTEXTLEN, LB_GETTEXT,
                                                  LB_INSERTSTRING, LB_ADDSTRING,  LB_DELETESTRING,
                                                  LB_GETITEMDATA,  LB_SETITEMDATA};

// Holds references to the list box and to its saved list, so it must not outlive the list box.
TListBoxStrings::TListBoxStrings(TListBox& list, TStringList& saved)
    : TWindowStrings(list, saved, ListBoxMessages), m_list(list)
{
}

// Goes through the list box, whose DeleteString calls DeleteItem on this object. DeleteString must
// therefore not call Delete, or the two would call each other without end.
void TListBoxStrings::Delete(int32_t index)
{
    m_list.DeleteString(index);
}

// Counting down keeps the remaining indexes valid: three items go as 2, 1, 0. What is left is then
// reset in whichever store is in use, the window or the saved list.
void TListBoxStrings::Clear()
{
    // Item by item, so that a descendant's records of its items go with them.
    for (int32_t i = Count(); i-- > 0;)
        m_list.DeleteString(i);
    if (m_list.GetHandle() != NullHwnd)
        SendMessage(m_list.Handle(), LB_RESETCONTENT, 0, 0);
    else
        m_saved.Clear();
}

// An item's object and its item data are one and the same value, so setting either replaces the
// other.
uintptr_t TListBoxStrings::GetObject(int32_t index) const
{
    return m_list.GetItemData(index);
}

void TListBoxStrings::PutObject(int32_t index, uintptr_t object)
{
    m_list.SetItemData(index, object);
}

// ---------------------------------------------------------------------------------------------
// The list box

TListBox::TListBox(TComponent* owner)
    : TWinControl(owner), m_items(std::make_unique<TListBoxStrings>(*this, m_saved))
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(SystemColor(5));
    SetControlStyle(cstyle::DoubleClicks);
    m_canvas.SetControl(this);
}

TListBox::~TListBox()
{
    // The canvas gives up its device context while the window it belongs to still exists.
    m_canvas.FreeHandle();
    // The window goes before the items' owner does.
    DestroyWindowTree();
}

const char* TListBox::ClassName() const
{
    return "TListBox";
}

void TListBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    BaseOnSystemClass(params, ListBoxClass);
    // The sunken client edge takes the place of the plain border; with both, the box would have
    // two.
    params.Style &= ~WS_BORDER;
    params.ExStyle |= WS_EX_CLIENTEDGE;
    // LBS_HASSTRINGS makes an owner-drawn list keep its texts too, which reading items back by
    // LB_GETTEXT depends on. Without LBS_NOTIFY there would be no LBN_SELCHANGE or LBN_DBLCLK for
    // Dispatch to handle.
    params.Style |= WS_HSCROLL | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY;
    if (m_columns > 0)
        params.Style |= LBS_MULTICOLUMN;
    if (m_style == lbOwnerDrawFixed)
        params.Style |= LBS_OWNERDRAWFIXED;
    else if (m_style == lbOwnerDrawVariable)
        params.Style |= LBS_OWNERDRAWVARIABLE;
    // The extended mode counts only together with multiple selection; on its own it changes no
    // style.
    if (m_multiSelect)
        params.Style |= m_extendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (m_sorted)
        params.Style |= LBS_SORT;
    if (m_noIntegralHeight)
        params.Style |= LBS_NOINTEGRALHEIGHT;
    params.WindowClass.Style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!HasWindow())
        return;
    SetWindowPos(Handle(), NullHwnd, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Shares the width less 4 pixels among the columns: 121 with 3 columns gives 117 / 3 = 39. The
    // minimum of 1 keeps a very narrow box from asking for a width of zero or less.
    if (m_columns > 0)
        SendMessage(Handle(), LB_SETCOLUMNWIDTH, TWParam(std::max(1, (Width() - 4) / m_columns)), 0);
    if (m_saved.Count() > 0) {
        // The saved data is the window's own (a descendant's records included), put back as it was.
        SendMessage(Handle(), WM_SETREDRAW, 0, 0);
        m_items->RestoreItems();
        SendMessage(Handle(), WM_SETREDRAW, 1, 0);
        SetTopIndex(m_savedTopIndex);
        SetItemIndex(m_savedItemIndex);
    }
}

void TListBox::DestroyWnd()
{
    // Has to run before the base class destroys the window, as the items and both indexes are read
    // from it. An empty list leaves the saved indexes as they were.
    if (const int32_t count = m_items->SaveItems(); count > 0) {
        m_savedTopIndex = TopIndex();
        m_savedItemIndex = ItemIndex();
        // The data goes with the saved items: the window must not report it deleted.
        for (int32_t i = 0; i < count; ++i)
            SendMessage(Handle(), LB_SETITEMDATA, TWParam(i), 0);
    }
    TWinControl::DestroyWnd();
}

// Scales the height read from the layout to the interface font. The field is written directly, so
// the window is not recreated; heights given to SetItemHeight after loading are taken unscaled.
void TListBox::Loaded()
{
    TWinControl::Loaded();
    m_itemHeight = model::ScaleByUIFont(m_itemHeight);
}

// Gives -1 when a single-selection list has nothing selected. In a multiple selection LB_GETCURSEL
// reports the item with the focus, which need not be selected.
int32_t TListBox::ItemIndex()
{
    if (!HasWindow())
        return m_savedItemIndex;
    return int32_t(SendMessage(Handle(), LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int32_t index)
{
    if (!HasWindow() && GetHandle() == NullHwnd) {
        m_savedItemIndex = index;
        return;
    }
    // Nothing to do if the index is already current, except in a multiple selection with no item
    // selected: the focus may be on item 2 while item 2 is unselected, and it must still be
    // selected.
    if (index == ItemIndex() && !(m_multiSelect && index >= 0 && SelCount() == 0))
        return;
    if (!m_multiSelect) {
        // An index of -1 clears the selection.
        SendMessage(Handle(), LB_SETCURSEL, TWParam(index), 0);
        return;
    }
    // Every item is set in turn, so the one at the index is left as the only selected one.
    // LB_SETSEL takes the state first and the index second. The caret then follows, so that
    // ItemIndex reports the same item.
    for (int32_t i = Items().Count(); i-- > 0;)
        SendMessage(Handle(), LB_SETSEL, i == index ? 1 : 0, i);
    if (index >= 0)
        SendMessage(Handle(), LB_SETCARETINDEX, TWParam(index), 0);
}

int32_t TListBox::TopIndex()
{
    if (!HasWindow())
        return m_savedTopIndex;
    return int32_t(SendMessage(Handle(), LB_GETTOPINDEX, 0, 0));
}

void TListBox::SetTopIndex(int32_t index)
{
    if (!HasWindow()) {
        m_savedTopIndex = index;
        return;
    }
    if (TopIndex() != index)
        SendMessage(Handle(), LB_SETTOPINDEX, TWParam(index), 0);
}

// A standard list takes its row height from the font, so the window is asked. Owner-drawn lists,
// and a list without a window, use the stored height.
int32_t TListBox::ItemHeight()
{
    if (m_style == lbStandard && HasWindow()) {
        TRect r;
        if (SendMessage(Handle(), LB_GETITEMRECT, 0, reinterpret_cast<TLParam>(&r)) != LB_ERR)
            return r.Height();
        return int32_t(SendMessage(Handle(), LB_GETITEMHEIGHT, 0, 0));
    }
    return m_itemHeight;
}

void TListBox::SetItemHeight(int32_t value)
{
    // Zero and negative heights are ignored. A new height needs a new window, because the system
    // asks for the height of fixed owner-drawn rows when the window is created.
    if (value <= 0 || value == m_itemHeight)
        return;
    m_itemHeight = value;
    RecreateWindow();
}

void TListBox::SetColumns(int32_t value)
{
    if (value == m_columns)
        return;
    // Only a change between none and some columns switches LBS_MULTICOLUMN and needs a new window;
    // going from 2 to 3 just sets a new width. In that last case the new value cannot be zero, so
    // the division holds.
    const bool recreate = (value == 0) != (m_columns == 0);
    m_columns = value;
    if (recreate)
        RecreateWindow();
    else if (HasWindow())
        SendMessage(Handle(), LB_SETCOLUMNWIDTH, TWParam(std::max(1, (Width() - 4) / m_columns)), 0);
}

void TListBox::SetStyle(TListBoxStyle value)
{
    if (value == m_style)
        return;
    m_style = value;
    RecreateWindow();
}

void TListBox::SetMultiSelect(bool value)
{
    if (value == m_multiSelect)
        return;
    m_multiSelect = value;
    RecreateWindow();
}

void TListBox::SetExtendedSelect(bool value)
{
    if (value == m_extendedSelect)
        return;
    m_extendedSelect = value;
    RecreateWindow();
}

void TListBox::SetSorted(bool value)
{
    if (value == m_sorted)
        return;
    m_sorted = value;
    RecreateWindow();
}

void TListBox::SetNoIntegralHeight(bool value)
{
    if (value == m_noIntegralHeight)
        return;
    m_noIntegralHeight = value;
    RecreateWindow();
}

int32_t TListBox::SelCount()
{
    if (!HasWindow())
        return 0;
    if (!m_multiSelect)
        return ItemIndex() >= 0 ? 1 : 0;
    // LB_GETSELCOUNT fails with a negative number, which counts as no selection.
    return int32_t(std::max<TLResult>(0, SendMessage(Handle(), LB_GETSELCOUNT, 0, 0)));
}

// LB_GETSEL answers a bad index with a negative number, so an index out of range reads as not
// selected.
bool TListBox::Selected(int32_t index)
{
    return HasWindow() && SendMessage(Handle(), LB_GETSEL, TWParam(index), 0) > 0;
}

// In a single selection, deselecting clears the list only if that item is the current one; for
// another index the selection stays.
void TListBox::SetSelected(int32_t index, bool selected)
{
    if (GetHandle() == NullHwnd)
        return;
    if (m_multiSelect)
        SendMessage(Handle(), LB_SETSEL, selected ? 1 : 0, index);
    else if (selected)
        SetItemIndex(index);
    else if (ItemIndex() == index)
        SetItemIndex(-1);
}

void TListBox::SelectAll()
{
    if (!m_multiSelect || GetHandle() == NullHwnd)
        return;
    for (int32_t i = Items().Count(); i-- > 0;)
        SendMessage(Handle(), LB_SETSEL, 1, i);
}

// The frame's share is the height less the client height. With 97 and 93 and rows of 16, five
// items need 4 + 80 = 84.
int32_t TListBox::CalcHeightForItems(int32_t count)
{
    return Height() - ClientHeight() + count * ItemHeight();
}

int32_t TListBox::ItemAtPos(TPoint point)
{
    if (!GetClientRect().Contains(point) || !HasWindow())
        return -1;
    const int32_t count = Items().Count();
    for (int32_t i = TopIndex(); i < count; ++i) {
        const TRect r = ItemRect(i);
        if (r.Contains(point))
            return i;
        // In a single column, once an item starts below the point, the later ones do too. With
        // several columns the next item may be at the top of the next column, so the search goes
        // on.
        if (r.Top > point.Y && !m_columns)
            break;
    }
    return -1;
}

// An index equal to the count gives the place just after the last item: if that is 0, 32, 100, 48,
// the result is 0, 48, 100, 64. Index 0 takes the first branch even in an empty list, so count - 1
// is never negative below. Other indexes past the end give an empty rectangle.
TRect TListBox::ItemRect(int32_t index)
{
    const int32_t count = Items().Count();
    TRect r;
    if (index < count || index == 0) {
        if (HasWindow())
            SendMessage(Handle(), LB_GETITEMRECT, TWParam(index), reinterpret_cast<TLParam>(&r));
        return r;
    }
    if (index == count && HasWindow()) {
        SendMessage(Handle(), LB_GETITEMRECT, TWParam(count - 1), reinterpret_cast<TLParam>(&r));
        const int32_t h = r.Height();
        return {r.Left, r.Top + h, r.Right, r.Bottom + h};
    }
    return {};
}

// Scrolls no further than needed. With a client height of 93 and rows of 16, five rows fit: from
// top 0, item 4 leaves the top at 0 and item 5 moves it to 1, so that item 5 is in the last full
// row.
int32_t TListBox::TopIndexToShow(int32_t index)
{
    const int32_t top = TopIndex();
    if (index < top)
        return index;
    const int32_t rows = ClientHeight() / std::max(1, ItemHeight());
    return index - rows >= top ? index - rows + 1 : top;
}

std::u16string TListBox::SelectedTextW()
{
    return Items().SelectedTextW(ItemIndex());
}

std::string TListBox::SelectedText()
{
    return Utf16ToUtf8(SelectedTextW());
}

uintptr_t TListBox::SelectedObject()
{
    return Items().SelectedObject(ItemIndex());
}

void TListBox::SetSelectedObject(uintptr_t object)
{
    SetItemIndex(Items().IndexOfObject(object));
}

uintptr_t TListBox::GetItemData(int32_t index)
{
    return m_items->ItemData(index);
}

void TListBox::SetItemData(int32_t index, uintptr_t data)
{
    m_items->SetItemData(index, data);
}

void TListBox::DeleteString(int32_t index)
{
    m_items->DeleteItem(index);
}

void TListBox::DrawItem(int32_t index, const TRect& rect, TOwnerDrawState state)
{
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    // The background is filled even for an index past the items; only the text is left out then.
    m_canvas.FillRect(rect);
    if (index >= Items().Count())
        return;
    const int32_t textHeight = m_canvas.TextHeight();
    // Centres the text in the row: a height of 13 in a row of 16 starts 1 pixel down.
    m_canvas.TextOutW(rect.Left + InterfaceMetrics().SmallMargin, rect.Top + (ItemHeight() - textHeight) / 2,
                      Items().GetW(index));
}

// The height comes in holding the stored item height, which stands unless the handler changes it.
void TListBox::MeasureItem(int32_t index, int32_t& height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, index, height);
}

void TListBox::DrawItemMessage(TMessage& message)
{
    // The second function decides on the focus rectangle: the item must have the focus, and
    // neither the list's own switch nor the system's state flag may forbid it.
    PaintOwnerDrawnItem(
        *this, m_canvas, message,
        [this](int32_t index, const TRect& rect, uint32_t state) { DrawItem(index, rect, state); },
        [this](uint32_t state) { return (state & ODS_FOCUS) && !NoFocusRect && !(state & ODS_NOFOCUSRECT); });
}

void TListBox::MouseDownForDrag(TMessage& message)
{
    const bool shift = (message.WParam & MK_SHIFT) != 0, ctrl = (message.WParam & MK_CONTROL) != 0;
    const int32_t pressed = ItemAtPos(PointFromLParam(message.LParam));
    // The window never sees this press, as it would reduce an extended selection to the pressed
    // item before the drag began. Shift without Ctrl is excepted, since it extends a range.
    if (m_multiSelect && (!shift || ctrl) && pressed >= 0 && Selected(pressed)) {
        // A press on a selected item of a multiple selection drags the whole selection.
        BeginDrag(false);
        return;
    }
    // Handling the press may destroy the list box, so it is watched and touched afterwards only if
    // alive. In a multiple selection Shift or Ctrl means selecting, and no drag starts.
    TControlWatch watch(this);
    TWinControl::Dispatch(message);
    if (watch.Alive() && !(m_multiSelect && (shift || ctrl)))
        BeginDrag(false);
}

// In drag mode 1 a left press that meets no child goes straight to Dispatch, where WM_LBUTTONDOWN
// starts the drag. As the base class's WndProc is passed over, the button state is recorded here.
void TListBox::WndProc(TMessage& message)
{
    if ((message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) && DragMode() == 1 &&
        !IsDragged() && !ChildAtPoint(PointFromLParam(message.LParam), false)) {
        IncludeState(cstate::LButtonDown);
        Dispatch(message);
        return;
    }
    TWinControl::WndProc(message);
}

void TListBox::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_KEYDOWN: {
        const uint16_t key = LowWordU(TLParam(message.WParam));
        // Other state bits are masked off and the rest compared exactly, so Ctrl+Shift+A is not
        // taken for Ctrl+A.
        const TShiftState mods =
            ShiftStateFromKeyData(message.LParam) & (shift::Shift | shift::Alt | shift::Ctrl);
        if (CtrlASelectsAll && key == 'A' && mods == shift::Ctrl) {
            if (Items().Count() > 0) {
                SelectAll();
                // LB_SETSEL sends no LBN_SELCHANGE, so the click is raised here.
                Click();
            }
            message.Result = 1;
            return;
        }
        if (EnterIsDblClick && key == vk::Return) {
            DblClick();
            message.Result = 1;
            return;
        }
        break;
    }
    case XN_COMMAND:
        switch (HighWordU(TLParam(message.WParam))) {
        case LBN_SELCHANGE: {
            // A handler run by Changed may destroy the list box; Click is called only if it is
            // still there.
            TControlWatch watch(this);
            Changed();
            if (watch.Alive())
                Click();
            break;
        }
        case LBN_DBLCLK:
            DblClick();
            break;
        default:
            break;
        }
        return;
    case XN_DRAWITEM:
        DrawItemMessage(message);
        return;
    case XN_MEASUREITEM:
        if (auto* measure = reinterpret_cast<TMeasureItemStruct*>(message.LParam)) {
            // Only a variable-height list asks for each item; a fixed one reports the stored
            // height. The result is at least 1, whatever a handler returns.
            int32_t height = m_itemHeight;
            if (m_style == lbOwnerDrawVariable)
                MeasureItem(int32_t(measure->ItemId), height);
            measure->ItemHeight = uint32_t(std::max(1, height));
            message.Result = 1;
        }
        return;
    case WM_MOUSEMOVE:
        if (ItemHints) {
            // Only an item whose text is too wide for the list gets its full text as a hint. Over
            // other items, or none, the hint is emptied and one already showing is cancelled.
            const int32_t index = ItemAtPos(PointFromLParam(message.LParam));
            std::string hint;
            if (index >= 0) {
                const std::u16string text = Items().GetW(index);
                // The width is measured on the list's canvas, which must have the list's own font
                // for the comparison to hold.
                m_canvas.SetFont(Font());
                const int32_t overflow = Items().Count() * ItemHeight() > ClientHeight() ? VScrollWidth() : 0;
                if (m_canvas.TextWidthW(text) > ClientWidth() - overflow)
                    hint = Utf16ToUtf8(text);
            }
            SetHint(hint);
            if (hint.empty() && HasApp())
                App().CancelHint();
        }
        break;
    case WM_LBUTTONDOWN:
        // Taken before the window handles the press, so this is the index that was current before
        // the click.
        MouseDownIndex = ItemIndex();
        if (DragMode() == 1) {
            MouseDownForDrag(message);
            return;
        }
        break;
    case WM_SIZE:
        TWinControl::Dispatch(message);
        if (m_columns > 0 && HasWindow())
            SendMessage(Handle(), LB_SETCOLUMNWIDTH, TWParam(std::max(1, (Width() - 4) / m_columns)), 0);
        return;
    default:
        break;
    }
    TWinControl::Dispatch(message);
}

// A value of the wrong type falls through to the base class, but an unknown style name is refused
// at once.
bool TListBox::SetProperty(std::string_view name, const TLayoutValue& value)
{
    int32_t number = 0;
    bool flag = false;
    if (name == "Columns" && value.AsInt32(number)) {
        SetColumns(number);
        return true;
    }
    if (name == "ItemHeight" && value.AsInt32(number)) {
        SetItemHeight(number);
        return true;
    }
    if (name == "MultiSelect" && value.AsBool(flag)) {
        SetMultiSelect(flag);
        return true;
    }
    if (name == "Sorted" && value.AsBool(flag)) {
        SetSorted(flag);
        return true;
    }
    if (name == "Style") {
        // The position found is cast to TListBoxStyle, so these names must keep the enum's order.
        static constexpr std::string_view names[] = {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"};
        size_t index = 0;
        if (!LayoutEnumIndex(value, names, index))
            return false;
        SetStyle(TListBoxStyle(index));
        return true;
    }
    if (name == "Items.Strings" && value.Kind == TLayoutValue::TKind::List) {
        // The strings are added after any items already there; nothing is cleared first.
        for (const std::string& item : value.Items)
            Items().Add(item);
        return true;
    }
    if (name == "OnDrawItem" || name == "OnMeasureItem")
        return BindLayoutEvent(this, name, value);
    return TWinControl::SetProperty(name, value);
}

} // namespace platform
