#pragma once

// The list engine shared by list boxes and the list part of combo boxes, in host/window only.

#include "host/window/StdControlsInternal.h"

#include <string>
#include <vector>

namespace host {

struct TListItem {
    std::u16string Text;
    uintptr_t Data = 0;
    int32_t Height = 0; ///< variable owner-drawn items
    bool Selected = false;
};

struct TListBoxState final : TControlState {
    ~TListBoxState() override;
    int32_t Count() const;

    std::vector<TListItem> Items;
    int32_t Top = 0;
    int32_t Current = -1; ///< the selection of a single-selection list
    int32_t Caret = -1;   ///< the item with the focus rectangle
    int32_t Anchor = -1;  ///< where a range selection starts
    int32_t ItemHeight = 16;
    int32_t ColumnWidth = 0;
    int32_t HorizontalExtent = 0;
    int32_t HorzPos = 0;
    int32_t WheelDelta = 0;
    bool Focused = false;
    bool Tracking = false;
    bool Redraw = true;
    std::u16string TypeAhead;
    uint32_t TypeAheadTime = 0;
    THwnd Combo{}; ///< the combo box a list part belongs to
};

/// The list part tells its combo box: wParam LBN_SELCHANGE (a selection by the user), LBN_DBLCLK,
/// LBN_SETFOCUS, LBN_KILLFOCUS, or one of the codes below; lParam the list.
constexpr uint32_t CBL_LISTNOTIFY = 0x0398;
constexpr uint32_t CBL_CHOSEN = 0x100, CBL_CANCELLED = 0x101;

int32_t VisibleItemCount(THwnd hwnd, const TListBoxState& list);
TRect ItemRectOf(THwnd hwnd, const TListBoxState& list, int32_t index);
void SetListTop(THwnd hwnd, TListBoxState& list, int32_t top);
void EnsureListItemVisible(THwnd hwnd, TListBoxState& list, int32_t index);
void SetListCurrent(THwnd hwnd, TListBoxState& list, int32_t index);
void UpdateListScrollBar(THwnd hwnd, TListBoxState& list);
bool IsListItemSelected(THwnd hwnd, const TListBoxState& list, int32_t index);
int32_t FindListString(const TListBoxState& list, int32_t after, std::u16string_view text, bool exact,
                       bool hasStrings, uintptr_t data);
int32_t InsertListItem(THwnd hwnd, TListBoxState& list, int32_t index, TLParam lParam, bool sorted);
int32_t DeleteListItem(THwnd hwnd, TListBoxState& list, int32_t index);
void ResetListContent(THwnd hwnd, TListBoxState& list);

/// The mouse over a dropped-down list part: it follows the pointer and ends the drop with a choice or
/// a cancel. True when the message was one of its own.
bool ComboListMouse(THwnd hwnd, TListBoxState& list, uint32_t message, TWParam wParam, TLParam lParam);
/// Keys and characters of a combo box's edit part that the combo box itself handles (the arrows, F4,
/// Enter and Escape while dropped down); true when the combo box took the message.
bool ForwardComboKey(THwnd edit, uint32_t message, TWParam wParam, TLParam lParam);

} // namespace host
