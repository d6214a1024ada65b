/*
 * Puts a check mark before the items of an owner-drawn list box and keeps each mark in a heap
 * record whose address is the item's data in the window. Reads go through RecordOf, which copes
 * with items that have no record yet, and writes go through MakeRecord, which creates one on first
 * use. Mouse, keyboard and the select-all box change marks, and UpdateSelectAllBox then brings the
 * box in line. Marks set the box and the box sets marks, so m_selectAllActive is switched off
 * during either step to keep the two from calling each other in a loop.
 */
#include "platform/controls/TCheckListBox.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "platform/controls/TButton.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/StoredLayout.h"

#include <algorithm>

namespace platform {
using namespace host;
using namespace graphics;

/// What the window keeps as an item's data: the caller's data and the check state, so both follow the
/// item wherever the list moves it.
struct TCheckListBox::TItemRecord {
    uintptr_t Data = 0;
    TCheckBoxState State = Unchecked;
};

TCheckListBox::TCheckListBox(TComponent* owner) : TListBox(owner)
{
    m_checkWidth = MenuCheckWidth();
    m_checkHeight = MenuCheckHeight();
    SetStyle(lbOwnerDrawFixed);
}

TCheckListBox::~TCheckListBox()
{
    FreeRecords();
}

const char* TCheckListBox::ClassName() const
{
    return "TCheckListBox";
}

void TCheckListBox::FreeRecords()
{
    // Every record goes, and the list keeps no address of a freed one.
    for (int32_t i = Items().Count(); i-- > 0;) {
        // The base accessor is named explicitly because this class's own GetItemData returns the
        // caller's data, not the record's address.
        delete reinterpret_cast<TItemRecord*>(TListBox::GetItemData(i));
        TListBox::SetItemData(i, 0);
    }
}

void TCheckListBox::CreateParams(TCreateParams& params)
{
    TListBox::CreateParams(params);
    // A variable-height owner-draw style is left alone. A list with neither style gets the fixed
    // one, since the marks are painted in answer to XN_DRAWITEM.
    if (!(params.Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
        params.Style |= LBS_OWNERDRAWFIXED;
}

TCheckListBox::TItemRecord* TCheckListBox::RecordOf(int32_t index)
{
    if (index < 0 || index >= Items().Count())
        return nullptr;
    return reinterpret_cast<TItemRecord*>(TListBox::GetItemData(index));
}

// The index must be in range, and callers test it first: RecordOf answers null for a bad index
// too, and a record would then be allocated for no item.
TCheckListBox::TItemRecord& TCheckListBox::MakeRecord(int32_t index)
{
    if (TItemRecord* record = RecordOf(index))
        return *record;
    auto* record = new TItemRecord();
    TListBox::SetItemData(index, reinterpret_cast<uintptr_t>(record));
    return *record;
}

uintptr_t TCheckListBox::GetItemData(int32_t index)
{
    const TItemRecord* record = RecordOf(index);
    return record ? record->Data : 0;
}

void TCheckListBox::SetItemData(int32_t index, uintptr_t data)
{
    if (index < 0 || index >= Items().Count())
        return;
    MakeRecord(index).Data = data;
}

void TCheckListBox::DeleteString(int32_t index)
{
    if (TItemRecord* record = RecordOf(index)) {
        // The address is cleared before the record is freed, so an XN_DELETEITEM sent for this
        // item carries zero and the record is not freed twice.
        TListBox::SetItemData(index, 0);
        delete record;
    }
    TListBox::DeleteString(index);
}

TCheckBoxState TCheckListBox::GetChecked(int32_t index)
{
    const TItemRecord* record = RecordOf(index);
    return record ? record->State : Unchecked;
}

void TCheckListBox::SetChecked(int32_t index, TCheckBoxState state)
{
    if (index < 0 || index >= Items().Count())
        return;
    TItemRecord& record = MakeRecord(index);
    if (record.State != state) {
        record.State = state;
        RepaintCheck(index);
    }
    UpdateSelectAllBox();
}

void TCheckListBox::RepaintCheck(int32_t index)
{
    if (!HasWindow())
        return;
    TRect r = ItemRect(index);
    r.Right = r.Left + m_checkWidth + 2;
    InvalidateRect(Handle(), &r, !(ControlStyle() & cstyle::Opaque));
    UpdateWindow(Handle());
}

void TCheckListBox::Toggle(int32_t index)
{
    SetChecked(index, GetChecked(index) == Unchecked ? Checked : Unchecked);
    if (OnClickCheck)
        OnClickCheck(this);
}

void TCheckListBox::UpdateSelectAllBox()
{
    if (!m_selectAllBox || !m_selectAllActive)
        return;
    const int32_t count = Items().Count();
    int32_t checked = 0;
    for (int32_t i = 0; i < count; ++i)
        checked += GetChecked(i) == Checked ? 1 : 0;
    // Setting the box fires its click; it must not act on the list meanwhile.
    m_selectAllActive = false;
    // An empty list counts as fully checked, since 0 == 0. With 3 of 4 items checked, or one of
    // them greyed, the box is unchecked.
    m_selectAllBox->SetChecked(checked == count);
    m_selectAllActive = true;
}

void TCheckListBox::AddSelectAllBox()
{
    if (m_selectAllBox || !Parent())
        return;
    m_selectAllBox = new TCheckBox(Owner() ? Owner() : this);
    // Asks for the Remove notification, by which Notification drops the pointer if the box is
    // freed first.
    FreeNotification(m_selectAllBox);
    m_selectAllBox->SetParent(Parent());
    m_selectAllBox->SetTabOrder(GetTabOrder() + 1);
    const int32_t margin = InterfaceMetrics().SmallMargin;
    m_selectAllBox->SetBounds(Left() + margin + 1, Top() + Height() + margin, m_selectAllBox->Width(),
                              m_selectAllBox->Height());
    m_selectAllBox->SetWideCaption(u"tout s\u00E9lectionner");
    m_selectAllBox->OnClick = [this](TComponent*) {
        if (!m_selectAllActive)
            return;
        const TCheckBoxState state = m_selectAllBox->Checked() ? Checked : Unchecked;
        // With the flag off, each SetChecked below skips its update of the box. Otherwise, ticking
        // the box over 4 unchecked items would count 1 of 4 after the first item and untick it
        // again.
        m_selectAllActive = false;
        for (int32_t i = Items().Count(); i-- > 0;)
            SetChecked(i, state);
        m_selectAllActive = true;
        // OnClickCheck may free the list, so members are used afterwards only if it is still
        // alive. The update then picks up marks the handler changed.
        TControlWatch watch(this);
        if (OnClickCheck)
            OnClickCheck(this);
        if (watch.Alive())
            UpdateSelectAllBox();
    };
    CtrlASelectsAll = true;
    m_selectAllActive = true;
    UpdateSelectAllBox();
}

void TCheckListBox::SelectAll()
{
    const TCheckBoxState state = GetChecked(0) == Unchecked ? Checked : Unchecked;
    for (int32_t i = Items().Count(); i-- > 0;)
        SetChecked(i, state);
}

void TCheckListBox::Notification(TComponent* component, TOperation operation)
{
    TListBox::Notification(component, operation);
    if (operation == TOperation::Remove && component == m_selectAllBox) {
        m_selectAllBox = nullptr;
        m_selectAllActive = false;
    }
}

void TCheckListBox::KeyPress(char16_t& key)
{
    TListBox::KeyPress(key);
    if (key == u' ' && ItemIndex() >= 0)
        Toggle(ItemIndex());
}

void TCheckListBox::DrawCheck(const TRect& column, TCheckBoxState state)
{
    TDeviceContext* dc = Canvas().Handle();
    const int32_t left = column.Left + (column.Width() - m_checkWidth) / 2;
    const int32_t top = column.Top + (column.Height() - m_checkHeight) / 2;
    uint32_t flags = DFCS_BUTTONCHECK;
    if (state != Unchecked)
        flags |= DFCS_CHECKED;
    if (state == Grayed)
        flags |= DFCS_INACTIVE;
    DrawFrameControl(*dc, {left, top, left + m_checkWidth, top + m_checkHeight}, DFC_BUTTON, flags);
}

// A plain click counts only inside the check column, while one with Shift or Ctrl counts anywhere
// on the row. Shift covers the items from MouseDownIndex to the one hit: from 2 to 5 it checks
// items 2 to 5, and with Ctrl as well it flips each, a greyed one becoming checked. Without a
// range, the single item is toggled.
void TCheckListBox::PressInList(TMessage& message)
{
    const TPoint point = PointFromLParam(message.LParam);
    const int32_t index = ItemAtPos(point);
    if (index < 0)
        return;
    const bool shift = (message.WParam & MK_SHIFT) != 0, ctrl = (message.WParam & MK_CONTROL) != 0;
    const bool inColumn = point.X - ItemRect(index).Left < m_checkWidth + 2;
    if (!inColumn && !shift && !ctrl)
        return;
    int32_t first = index, last = index;
    bool setToggle = false;
    if (MouseDownIndex >= 0 && shift) {
        first = std::min(index, MouseDownIndex);
        last = std::max(index, MouseDownIndex);
        setToggle = ctrl;
    }
    if (first == last) {
        Toggle(first);
        return;
    }
    // The records are written directly rather than through SetChecked, so that one repaint, one
    // update of the box and one OnClickCheck serve the whole range.
    for (int32_t i = last; i >= first; --i) {
        TItemRecord& record = MakeRecord(i);
        record.State = setToggle && record.State == Checked ? Unchecked : Checked;
    }
    Repaint();
    UpdateSelectAllBox();
    if (OnClickCheck)
        OnClickCheck(this);
}

void TCheckListBox::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONDOWN: {
        TControlWatch watch(this);
        TListBox::Dispatch(message);
        if (watch.Alive())
            PressInList(message);
        return;
    }
    case XN_DRAWITEM: {
        auto* item = reinterpret_cast<TDrawItemStruct*>(message.LParam);
        // A list box sends item id -1 when it is empty, and then there is no mark to draw.
        if (!item || !item->Hdc || int32_t(item->ItemId) < 0)
            break;
        // The check column first, in the list's own colour so the selection leaves it alone.
        const TRect column{item->RcItem.Left, item->RcItem.Top, item->RcItem.Left + m_checkWidth + 2,
                           item->RcItem.Bottom};
        Canvas().SetHandle(item->Hdc);
        Canvas().FillRectColor(Color(), column);
        DrawCheck(column, GetChecked(int32_t(item->ItemId)));
        Canvas().SetHandle(nullptr);
        // Narrowing the rectangle makes the base class, which gets the message next, draw the item
        // to the right of the mark.
        item->RcItem.Left = column.Right;
        break;
    }
    case XN_DELETEITEM:
        // The list dropped an item on its own (emptied or destroyed): its record goes with it.
        if (auto* del = reinterpret_cast<TDeleteItemStruct*>(message.LParam))
            delete reinterpret_cast<TItemRecord*>(del->ItemData);
        message.Result = 1;
        return;
    default:
        break;
    }
    TListBox::Dispatch(message);
}

bool TCheckListBox::SetProperty(std::string_view name, const TLayoutValue& value)
{
    if (name == "OnClickCheck")
        return BindLayoutEvent(this, name, value);
    return TListBox::SetProperty(name, value);
}

} // namespace platform
