// The COMBOBOX class: a selection field (an EDIT part, or a field drawn here for drop-down lists), a
// button and a list part that is a real window: a child under the field for simple combo boxes, a
// pop-up for the others. The items live in the list part; the combo box asks it for them.

#include "host/window/StdListBoxInternal.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"

#include <algorithm>

namespace host {

namespace {
// Keeps what one combo box remembers between messages; ComboBoxProc and its helpers all work on
// this one record. The items stay in the list part, and `Selected` holds the box's own choice,
// which can differ from the list's highlight while the list is open. CloseUp settles the two: it
// takes over the highlight or puts it back. Notifications run the owner's code, which may destroy
// the box, so the state is fetched again through ComboOf before it is used after such a call.
struct TComboState final : TControlState {
    THwnd Edit{};
    THwnd List{};
    // Index of the chosen item, -1 for none. Moving the mouse over the open list changes only the
    // list's highlight; this follows when CloseUp accepts.
    int32_t Selected = -1;
    // Text or item height plus 6 pixels of edge. CB_GETITEMHEIGHT and CB_SETITEMHEIGHT with index
    // -1 take the 6 off and add it back.
    int32_t FieldHeight = 0;
    // Least width of the open list in pixels. At 0 the list is as wide as the box, because
    // DroppedRect takes the larger of the two.
    int32_t DroppedWidth = 0;
    // Works as the upper limit on rows when the list opens: 50 items show 30 rows, 5 items show 5.
    int32_t MinVisible = 30;
    bool Dropped = false;
    bool Focused = false;
    bool ButtonDown = false;
    bool Updating = false; ///< the combo box itself changes the edit part's text
    // Set while CloseUp sends its notifications, when `Dropped` is still true, so that a nested
    // CloseUp returns at once.
    bool Closing = false;
    bool FirstReleaseAfterDrop = false;
    /// The list opened by a press that is still down: the box holds the mouse until the release,
    /// then hands it to the list (a release over an item chooses it at once).
    bool PressTracking = false;
};

/// The keys the combo box takes from its edit part.
constexpr uint32_t CBE_KEYDOWN = 0x0399, CBE_CHAR = 0x039A;
} // namespace

// The kind sits in the two lowest style bits: 1 simple, 2 drop-down, 3 drop-down list. It is a
// number to compare, not a set of flags, so testing a single bit would confuse 3 with 1 or 2.
static uint32_t KindOf(uint32_t style)
{
    return style & 0x3;
}
// Null means that the window has no combo box state, either not yet or no longer. Callers check it
// after each step that may have destroyed the box.
static TComboState* ComboOf(THwnd hwnd)
{
    return ControlStateOf<TComboState>(hwnd);
}

// Follows the system's scroll bar width, but stays at least 12 pixels wide so that the arrow can
// still be hit.
static int32_t ButtonWidth()
{
    return std::max(12, SystemMetrics().Metric(TSysMetric::VScrollWidth));
}

// The part that shows the selection, in client pixels. A simple box has a field of `FieldHeight`
// over its full width, with the list below. The other kinds use the whole client height and leave
// out the button: a client width of 200 with a 17 pixel button gives a field from 0 to 183.
static TRect FieldRect(THwnd hwnd, const TComboState& combo)
{
    TRect client;
    GetClientRect(hwnd, client);
    const uint32_t kind = KindOf(StyleOf(hwnd));
    if (kind == CBS_SIMPLE)
        return {0, 0, client.Right, std::min(client.Bottom, combo.FieldHeight)};
    return {0, 0, std::max(0, client.Right - ButtonWidth()), client.Bottom};
}

// Empty for a simple box, which has no button. PaintCombo then draws none, and no press counts as
// being on it.
static TRect ButtonRect(THwnd hwnd)
{
    TRect client;
    GetClientRect(hwnd, client);
    if (KindOf(StyleOf(hwnd)) == CBS_SIMPLE)
        return {};
    return {std::max(0, client.Right - ButtonWidth()), 0, client.Right, client.Bottom};
}

// Copies an item's text out of the list part, asking for the length first to size the buffer. An
// index the list refuses, such as -1, gives an empty string.
static std::u16string ListText(THwnd list, int32_t index)
{
    const TLResult length = SendMessage(list, LB_GETTEXTLEN, TWParam(intptr_t(index)), 0);
    if (length < 0)
        return {};
    // One unit more than the length, because LB_GETTEXT also writes a terminating zero.
    std::u16string text(size_t(length) + 1, u'\0');
    const TLResult copied =
        SendMessage(list, LB_GETTEXT, TWParam(intptr_t(index)), reinterpret_cast<TLParam>(text.data()));
    // Cuts the terminator off again. A failed copy answers a negative number, which counts as 0
    // here instead of turning into a huge size.
    text.resize(size_t(std::max<TLResult>(0, std::min(copied, length))));
    return text;
}

// Changes the edit part's text without reporting it as typing: while `Updating` is set, the
// EN_UPDATE and EN_CHANGE branches of ComboBoxProc do nothing. Does nothing for a box without an
// edit part.
static void SetEditText(THwnd hwnd, TComboState& combo, const std::u16string& text)
{
    if (combo.Edit == NullHwnd)
        return;
    combo.Updating = true;
    SetWindowText(combo.Edit, text);
    // Setting the text sends messages, so the state is looked up again before the flag is cleared.
    if (TComboState* c = ComboOf(hwnd)) {
        c->Updating = false;
        if (c->Focused)
            SendMessage(c->Edit, EM_SETSEL, 0, -1);
    }
}

/// Shows the selection in the field: the edit part's text, or a repaint of the drawn field.
static void ShowSelection(THwnd hwnd, TComboState& combo)
{
    // With an edit part and no selection the text is left alone, so typed text that matches no
    // item stays.
    if (combo.Edit != NullHwnd) {
        if (combo.Selected >= 0)
            SetEditText(hwnd, combo, ListText(combo.List, combo.Selected));
    } else {
        TRect field = FieldRect(hwnd, combo);
        InvalidateRect(hwnd, &field, true);
    }
    NotifyAccessibleChange(hwnd);
}

// Sets the choice in the box and in the list together and shows it. It sends no CBN_SELCHANGE
// itself; callers that act for the user send it afterwards.
static void SetSelected(THwnd hwnd, TComboState& combo, int32_t index)
{
    const TLResult count = SendMessage(combo.List, LB_GETCOUNT, 0, 0);
    // An index past the end means no selection: with 5 items, index 5 becomes -1.
    if (index >= count)
        index = -1;
    combo.Selected = index;
    SendMessage(combo.List, LB_SETCURSEL, TWParam(intptr_t(index)), 0);
    // Without a selection the edit part keeps its text. CB_SETCURSEL with a negative index clears
    // it in a step of its own.
    if (index < 0 && combo.Edit != NullHwnd)
        return;
    ShowSelection(hwnd, combo);
}

// ---------------------------------------------------------------------------------------------
// Dropping down and closing

static void CloseUp(THwnd hwnd, bool accept)
{
    TComboState* combo = ComboOf(hwnd);
    // `Closing` covers the time in which the owner is being told but `Dropped` is still true.
    // Without it, an owner that closes the list from its handler would start the whole sequence
    // again.
    if (!combo || !combo->Dropped || combo->Closing)
        return;
    // The end of the choice is told while the list still shows, then it closes.
    combo->Closing = true;
    const THwnd list = combo->List;
    const int32_t highlighted = int32_t(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (accept) {
        // CBN_SELCHANGE goes out only for a real change. If item 2 was chosen and the highlight is
        // on 4, the owner gets CBN_SELCHANGE and then CBN_SELENDOK; if the highlight is still on
        // 2, only CBN_SELENDOK. Keys move `Selected` along with the highlight, so their change is
        // not reported a second time here.
        if (highlighted != combo->Selected && highlighted >= 0) {
            SetSelected(hwnd, *combo, highlighted);
            NotifyCommand(hwnd, CBN_SELCHANGE);
        }
        if (ComboOf(hwnd))
            NotifyCommand(hwnd, CBN_SELENDOK);
    } else {
        // On cancel the list's highlight goes back to the box's own selection, so both agree
        // again.
        SendMessage(list, LB_SETCURSEL, TWParam(intptr_t(combo->Selected)), 0);
        NotifyCommand(hwnd, CBN_SELENDCANCEL);
    }
    if ((combo = ComboOf(hwnd)) == nullptr)
        return;
    // These flags must be cleared before the mouse is released below. Losing the capture sends
    // WM_CAPTURECHANGED to the list or the box, and both handlers would otherwise call CloseUp
    // again.
    combo->Dropped = false;
    combo->ButtonDown = false;
    combo->Closing = false;
    combo->PressTracking = false;
    // Releases the mouse only when the list or the box holds it, so a capture that another window
    // has taken meanwhile is kept.
    if (GetCapture() == list || GetCapture() == hwnd)
        ReleaseCapture();
    // The list is hidden before CBN_CLOSEUP goes out, so the owner hears of the closing when it is
    // done.
    ShowWindow(list, SW_HIDE);
    InvalidateRect(hwnd, nullptr, true);
    NotifyCommand(hwnd, CBN_CLOSEUP);
}

// Works out the screen rectangle of the open list: under the box if it fits, else above it. The
// same calculation answers CB_GETDROPPEDCONTROLRECT while the list is closed.
static TRect DroppedRect(THwnd hwnd, const TComboState& combo)
{
    TRect window;
    GetWindowRect(hwnd, window);
    const int32_t count = int32_t(SendMessage(combo.List, LB_GETCOUNT, 0, 0));
    // A failed or zero answer counts as 1 pixel, so the height stays positive.
    const int32_t itemHeight =
        int32_t(std::max<TLResult>(1, SendMessage(combo.List, LB_GETITEMHEIGHT, 0, 0)));
    // An empty list still opens with one row. Eight items of 16 pixels give 8 * 16 + 2 = 130
    // pixels; the 2 is room for the border above and below.
    const int32_t rows = std::max(1, std::min(count, std::max(1, combo.MinVisible)));
    const int32_t height = rows * itemHeight + 2;
    const int32_t width = std::max(window.Width(), combo.DroppedWidth);
    const TRect area = GetMonitorWorkArea({window.Left, window.Bottom});
    int32_t top = window.Bottom;
    // The list moves above the box only when it does not fit below and does fit above. With the
    // box at 1000 to 1024, a height of 130 and a work area from 0 to 1080, the bottom would be
    // 1154, so the top becomes 870. If neither side has room, it stays below.
    if (top + height > area.Bottom && window.Top - height >= area.Top)
        top = window.Top - height;
    int32_t left = window.Left;
    // Shifts a list that is too wide to the left until it ends at the work area's edge, but never
    // past the area's left side.
    if (left + width > area.Right)
        left = std::max(area.Left, area.Right - width);
    return {left, top, left + width, top + height};
}

/// Opens the list. The list takes the mouse, unless the box keeps it for the press that opened it.
static void DropDown(THwnd hwnd, bool byPress = false)
{
    TComboState* combo = ComboOf(hwnd);
    if (!combo || combo->Dropped || KindOf(StyleOf(hwnd)) == CBS_SIMPLE)
        return;
    // Sent before the list is measured, so an owner that fills the list in its CBN_DROPDOWN
    // handler gets a size that fits the new items.
    NotifyCommand(hwnd, CBN_DROPDOWN);
    // The handler may have destroyed the box or opened the list itself; in both cases there is
    // nothing left to do.
    if ((combo = ComboOf(hwnd)) == nullptr || combo->Dropped)
        return;
    combo->Dropped = true;
    const TRect r = DroppedRect(hwnd, *combo);
    // Starts the highlight at the box's selection, since typing in the edit part may have moved
    // the list's own.
    SendMessage(combo->List, LB_SETCURSEL, TWParam(intptr_t(combo->Selected)), 0);
    // Shown without activation, so the window the user works in stays active while the list is up.
    SetWindowPos(combo->List, HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Scrolls the selected item into view. Without a selection the list starts at its top instead
    // of where it was last scrolled to.
    if (TListBoxState* list = ControlStateOf<TListBoxState>(combo->List)) {
        if (combo->Selected >= 0)
            EnsureListItemVisible(combo->List, *list, combo->Selected);
        else
            SetListTop(combo->List, *list, 0);
    }
    combo->PressTracking = byPress;
    // Whoever holds the mouse also gets presses outside its own window, which is how
    // ComboListMouse notices a press elsewhere and closes the list. For a press still held down,
    // the box keeps the mouse and TrackPress passes the events on.
    SetCapture(byPress ? hwnd : combo->List);
    InvalidateRect(hwnd, nullptr, true);
}

/// A point of the box's client area in its list's client coordinates.
static TLParam ToListPoint(THwnd hwnd, THwnd list, TLParam lParam)
{
    TPoint point = PointFromLParam(lParam);
    MapWindowPoints(hwnd, list, &point, 1);
    return PointToParam(point);
}

/// The mouse held down after the press that opened the list: moves over the list highlight its
/// items; the release over an item chooses it, elsewhere it leaves the list open with the mouse.
static bool TrackPress(THwnd hwnd, TComboState& combo, uint32_t message, TWParam wParam, TLParam lParam)
{
    // False leaves the event to the caller's normal handling; this applies when no opening press
    // is being held.
    if (!combo.PressTracking || !combo.Dropped)
        return false;
    const THwnd list = combo.List;
    TRect client;
    GetClientRect(list, client);
    const TLParam at = ToListPoint(hwnd, list, lParam);
    const bool overList = client.Contains(PointFromLParam(at));
    if (message == WM_MOUSEMOVE) {
        // Moves outside the list are used up as well, and the last highlight stays.
        if (overList)
            SendMessage(list, WM_MOUSEMOVE, wParam, at);
        return true;
    }
    // The release.
    combo.PressTracking = false;
    // `PressTracking` is already off here, and has to be: both ways out below take the mouse away
    // from the box, and its WM_CAPTURECHANGED handler would close the list if the flag were still
    // set.
    combo.ButtonDown = false;
    combo.FirstReleaseAfterDrop = false;
    InvalidateRect(hwnd, nullptr, true);
    if (overList) {
        // ComboListMouse chooses the item and closes the list. This can run the owner's code, so
        // `combo` is not used again afterwards.
        SendMessage(list, WM_LBUTTONUP, wParam, at);
        return true;
    }
    // The press was a plain click on the box. The list now takes the mouse as if it had been
    // opened by a key, and a later click chooses or closes.
    SetCapture(list);
    return true;
}

// Mouse handling for the list part of an open combo box. Here `hwnd` is the list and `list.Combo`
// the box. True means the message is used up; false, also given while the list is closed, leaves
// it to the list's own handling.
bool ComboListMouse(THwnd hwnd, TListBoxState& list, uint32_t message, TWParam wParam, TLParam lParam)
{
    TComboState* combo = ComboOf(list.Combo);
    if (!combo || !combo->Dropped)
        return false;
    TRect client;
    GetClientRect(hwnd, client);
    const TPoint point = PointFromLParam(lParam);
    const bool inside = client.Contains(point);
    switch (message) {
    case WM_MOUSEMOVE:
        if (inside) {
            const TLResult hit = SendMessage(hwnd, LB_ITEMFROMPOINT, 0, lParam);
            // LB_ITEMFROMPOINT answers the index in the low word and sets the high word when the
            // point is on no item. An answer of 0x00010004 is therefore ignored, while 0x00000004
            // highlights item 4.
            if (!(hit >> 16)) {
                const int32_t index = int32_t(hit & 0xFFFF);
                if (index != list.Current)
                    SetListCurrent(hwnd, list, index);
            }
        }
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        if (!inside) {
            // A press on the combo box's own button closes the list as the button would.
            TPoint screen = point;
            // The press is in the list's coordinates, but the box is another window, so the two
            // are compared on the screen.
            ClientToScreen(hwnd, screen);
            TRect comboRect;
            GetWindowRect(list.Combo, comboRect);
            combo->FirstReleaseAfterDrop = comboRect.Contains(screen);
            // A press outside the list counts as cancelling: the highlight is dropped and the box
            // keeps its selection.
            CloseUp(list.Combo, false);
            return true;
        }
        if (message == WM_RBUTTONDOWN)
            return true;
        // A press inside chooses nothing yet; the choice is made on release, so the user can still
        // drag to another item.
        combo->FirstReleaseAfterDrop = false;
        return true;
    case WM_LBUTTONUP:
        if (combo->FirstReleaseAfterDrop) {
            combo->FirstReleaseAfterDrop = false;
            if (!inside)
                return true;
        }
        if (inside) {
            const TLResult hit = SendMessage(hwnd, LB_ITEMFROMPOINT, 0, lParam);
            if (!(hit >> 16))
                SetListCurrent(hwnd, list, int32_t(hit & 0xFFFF));
            // Accepts whatever is highlighted now. A release in the empty space below the last
            // item therefore takes the item highlighted before.
            CloseUp(list.Combo, true);
        }
        return true;
    case WM_CAPTURECHANGED:
        // Losing the mouse to another window closes the list without choosing. When CloseUp itself
        // releases the mouse, `Dropped` is already false and this message has returned further up.
        if (ParamToHwnd(lParam) != hwnd)
            CloseUp(list.Combo, false);
        return true;
    default:
        (void)wParam;
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Keys

static bool IsBrowseKey(uint32_t key)
{
    return key == vk::Up || key == vk::Down || key == vk::Prior || key == vk::Next || key == vk::Home ||
           key == vk::End;
}

/// Moves the selection by a key: live in the open list, or directly in the closed combo box.
static void Browse(THwnd hwnd, TComboState& combo, uint32_t key)
{
    const int32_t count = int32_t(SendMessage(combo.List, LB_GETCOUNT, 0, 0));
    // Also protects the clamp below, whose upper bound would be -1 for an empty list.
    if (count == 0)
        return;
    const bool editKeepsHomeEnd = combo.Edit != NullHwnd && (key == vk::Home || key == vk::End);
    if (editKeepsHomeEnd && !combo.Dropped)
        return;
    // An open list moves on from its highlight, which the mouse may have moved; a closed box moves
    // on from its selection.
    int32_t from = combo.Dropped ? int32_t(SendMessage(combo.List, LB_GETCURSEL, 0, 0)) : combo.Selected;
    int32_t page = 1;
    // A page is one row less than fits, so one row of the old page stays in view: 8 visible rows
    // give steps of 7. If the list's state is not found, a page is a single row.
    if (TListBoxState* list = ControlStateOf<TListBoxState>(combo.List))
        page = std::max(1, VisibleItemCount(combo.List, *list) - 1);
    int32_t to = from;
    switch (key) {
    case vk::Up:
        // With nothing selected, Up goes to the first item, and so does Down, because -1 + 1 is 0.
        to = from < 0 ? 0 : from - 1;
        break;
    case vk::Down:
        to = from + 1;
        break;
    case vk::Prior:
        to = from - page;
        break;
    case vk::Next:
        to = from + page;
        break;
    case vk::Home:
        to = 0;
        break;
    case vk::End:
        to = count - 1;
        break;
    default:
        return;
    }
    // Steps past an end stop there: with 10 items, a page of 7 from item 8 gives 15, which becomes
    // 9.
    to = std::clamp(to, 0, count - 1);
    // Both must be unchanged. If item 2 is selected and the mouse has highlighted 3, Up leads back
    // to 2, and the highlight still has to move there.
    if (to == combo.Selected && to == from)
        return;
    SetSelected(hwnd, combo, to);
    NotifyCommand(hwnd, CBN_SELCHANGE);
    // In a closed box each step is a finished choice, so CBN_SELENDOK follows at once. While the
    // list is open, CloseUp sends it.
    if (TComboState* c = ComboOf(hwnd); c && !c->Dropped)
        NotifyCommand(hwnd, CBN_SELENDOK);
}

/// Handles a key of the combo box (or its edit part); true when it was used.
static bool ComboKey(THwnd hwnd, TComboState& combo, uint32_t message, TWParam wParam)
{
    const uint32_t key = uint32_t(wParam);
    // Alt counts when the message is a system key or when the key state's high bit says it is
    // held.
    const bool alt = message == WM_SYSKEYDOWN || (GetKeyState(vk::Menu) & 0x8000);
    // F4, Alt+Down and Alt+Up open the list or close it. Closing this way accepts the highlighted
    // item.
    if (key == vk::F(4) || (alt && (key == vk::Down || key == vk::Up))) {
        if (combo.Dropped)
            CloseUp(hwnd, true);
        else
            DropDown(hwnd);
        return true;
    }
    // Other keys with Alt are left to the default handling.
    if (alt)
        return false;
    // Enter accepts and Escape cancels, but only while the list is open; otherwise they are not
    // the box's keys.
    if (combo.Dropped && (key == vk::Return || key == vk::Escape)) {
        CloseUp(hwnd, key == vk::Return);
        return true;
    }
    if (IsBrowseKey(key)) {
        // In a closed box with an edit part, Home and End are refused so that they can move the
        // caret in the text.
        if (combo.Edit != NullHwnd && !combo.Dropped && (key == vk::Home || key == vk::End))
            return false;
        Browse(hwnd, combo, key);
        return true;
    }
    return false;
}

// Offers a key of the edit part to the combo box around it. True means the box has used the key.
// An edit control whose parent is no combo box, or which is not that box's edit part, gets false.
bool ForwardComboKey(THwnd edit, uint32_t message, TWParam wParam, TLParam lParam)
{
    const THwnd parent = GetParent(edit);
    TComboState* combo = ComboOf(parent);
    if (!combo || combo->Edit != edit)
        return false;
    // Bit 29 marks a system key. It carries the kind of message through CBE_KEYDOWN, whose handler
    // turns it back into WM_SYSKEYDOWN or WM_KEYDOWN for ComboKey.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        return SendMessage(parent, CBE_KEYDOWN, wParam,
                           lParam | (message == WM_SYSKEYDOWN ? 0x20000000 : 0)) != 0;
    if (message == WM_CHAR && combo->Dropped && (wParam == u'\r' || wParam == 27))
        return true;
    return false;
}

// Picks an item by its first letter in a box without an edit part, and reports it just as Browse
// does.
static void TypeInList(THwnd hwnd, TComboState& combo, char16_t ch)
{
    // Control characters such as Enter (13) and Escape (27) also arrive as WM_CHAR and are no
    // search text.
    if (ch < 32)
        return;
    const std::u16string prefix(1, ch);
    const int32_t from =
        combo.Dropped ? int32_t(SendMessage(combo.List, LB_GETCURSEL, 0, 0)) : combo.Selected;
    // LB_FINDSTRING starts behind the given item and wraps around, so typing the same letter again
    // steps through the items that begin with it.
    const int32_t found = int32_t(SendMessage(combo.List, LB_FINDSTRING, TWParam(intptr_t(from)),
                                              reinterpret_cast<TLParam>(prefix.c_str())));
    // Nothing found, or only the item already chosen: no change, so no notification.
    if (found < 0 || found == combo.Selected)
        return;
    SetSelected(hwnd, combo, found);
    NotifyCommand(hwnd, CBN_SELCHANGE);
    if (TComboState* c = ComboOf(hwnd); c && !c->Dropped)
        NotifyCommand(hwnd, CBN_SELENDOK);
}

// ---------------------------------------------------------------------------------------------
// Painting

static void PaintCombo(THwnd hwnd, TComboState& combo, TDeviceContext& dc)
{
    const uint32_t style = StyleOf(hwnd);
    TRect client;
    GetClientRect(hwnd, client);
    SelectControlFont(hwnd, dc);
    // The owner may set the text colour while it answers for the brush, so this comes before the
    // colours for highlighted and disabled boxes, which override it.
    const TGdiBrush* brush = ControlColors(hwnd, WM_CTLCOLOREDIT, dc);
    const TRect button = ButtonRect(hwnd);
    if (!button.IsEmpty()) {
        uint32_t state = DFCS_SCROLLCOMBOBOX;
        if (combo.Dropped || combo.ButtonDown)
            state |= DFCS_PUSHED;
        if (style & WS_DISABLED)
            state |= DFCS_INACTIVE;
        DrawFrameControl(dc, button, DFC_SCROLL, state);
    }
    // With an edit part, only the button is drawn here; the edit window paints the field itself.
    if (combo.Edit != NullHwnd)
        return;
    const TRect field = FieldRect(hwnd, combo);
    // Only a closed, enabled box with the focus shows its field highlighted. While the list is
    // open, the highlight is seen there.
    const bool highlight = combo.Focused && !combo.Dropped && !(style & WS_DISABLED);
    const bool ownerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    if (ownerDraw) {
        if (brush && !brush->Hollow)
            dc.FillRect(field, brush);
        TDrawItemStruct item;
        item.CtlType = ODT_COMBOBOX;
        item.CtlId = uint32_t(GetDlgCtrlID(hwnd));
        // Without a selection this is 0xFFFFFFFF, which tells the owner that there is no item to
        // draw.
        item.ItemId = uint32_t(combo.Selected);
        item.ItemAction = ODA_DRAWENTIRE;
        item.ItemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) |
                         ((style & WS_DISABLED) ? ODS_DISABLED : 0);
        item.HwndItem = hwnd;
        item.Hdc = &dc;
        item.RcItem = {field.Left + 1, field.Top + 1, field.Right - 1, field.Bottom - 1};
        item.ItemData =
            combo.Selected >= 0
                ? uintptr_t(SendMessage(combo.List, LB_GETITEMDATA, TWParam(intptr_t(combo.Selected)), 0))
                : 0;
        // The owner gets a pointer to a local structure, valid only while this call runs.
        if (THwnd owner = NotifyTarget(hwnd); owner != NullHwnd)
            SendMessage(owner, WM_DRAWITEM, TWParam(item.CtlId), reinterpret_cast<TLParam>(&item));
        return;
    }
    const TRect inner{field.Left + 1, field.Top + 1, field.Right - 1, field.Bottom - 1};
    if (brush && !brush->Hollow)
        dc.FillRect(field, brush);
    if (highlight) {
        TGdiBrush hl{GetSysColor(syscolor::Highlight), false};
        dc.FillRect(inner, &hl);
        dc.SetTextColor(GetSysColor(syscolor::HighlightText));
    } else if (style & WS_DISABLED) {
        dc.SetTextColor(GetSysColor(syscolor::GrayText));
    }
    if (combo.Selected >= 0) {
        TRect text{inner.Left + 2, inner.Top, inner.Right, inner.Bottom};
        // Transparent, so the text does not paint a background of its own over the fill above. The
        // old mode is restored because the context is not this function's.
        const TBkMode oldMode = dc.SetBkMode(TBkMode::Transparent);
        DrawText(dc, ListText(combo.List, combo.Selected), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        dc.SetBkMode(oldMode);
    }
    if (highlight && !HidesFocus(hwnd))
        dc.DrawFocusRect(inner);
}

// ---------------------------------------------------------------------------------------------
// Creation and layout

static void PlaceParts(THwnd hwnd, TComboState& combo)
{
    // Fits the parts into the box after a change of size, font or field height. A drop-down's list
    // is not placed here, as DropDown positions it each time it opens.
    const TRect field = FieldRect(hwnd, combo);
    // Leaves room for the field's edge: a field of 183 by 24 gives an edit part at 2, 1 of 180 by
    // 22. The sizes are held at 0 for a box too small for them.
    if (combo.Edit != NullHwnd)
        SetWindowPos(combo.Edit, NullHwnd, field.Left + 2, field.Top + 1, std::max(0, field.Width() - 3),
                     std::max(0, field.Height() - 2), SWP_NOZORDER | SWP_NOACTIVATE);
    // A simple box's list takes all the height below the field.
    if (KindOf(StyleOf(hwnd)) == CBS_SIMPLE && combo.List != NullHwnd) {
        TRect client;
        GetClientRect(hwnd, client);
        SetWindowPos(combo.List, NullHwnd, 0, field.Bottom, client.Width(),
                     std::max(0, client.Height() - field.Bottom), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Sets `FieldHeight` from the control's font, or from the owner's answer for an owner-drawn box.
// It has to run again when the font changes, and PlaceParts after it.
static void MeasureField(THwnd hwnd, TComboState& combo)
{
    TDeviceContext* dc = GetDC(NullHwnd);
    if (!dc)
        return;
    SelectControlFont(hwnd, *dc);
    combo.FieldHeight = dc->TextMetrics().Height + 6;
    ReleaseDC(NullHwnd, dc);
    const uint32_t style = StyleOf(hwnd);
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        TMeasureItemStruct measure;
        measure.CtlType = ODT_COMBOBOX;
        measure.CtlId = uint32_t(GetDlgCtrlID(hwnd));
        // Item -1 stands for the selection field rather than an item of the list.
        measure.ItemId = uint32_t(-1);
        // The text height is the suggestion, and it stands if the owner leaves the structure
        // alone.
        measure.ItemHeight = uint32_t(combo.FieldHeight - 6);
        if (THwnd owner = NotifyTarget(hwnd); owner != NullHwnd)
            SendMessage(owner, WM_MEASUREITEM, TWParam(measure.CtlId), reinterpret_cast<TLParam>(&measure));
        // Caps the answer at 255 before the edge is added: 20 gives a field of 26, 1000 gives 261.
        combo.FieldHeight = int32_t(std::min<uint32_t>(measure.ItemHeight, 255)) + 6;
    }
}

// Builds the state, then the list, then the edit part. False makes WM_CREATE answer -1, which
// cancels the creation of the box.
static bool CreateParts(THwnd hwnd, const TCreateStruct& create)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    // Must come before the parts are created. ComboBoxProc sends messages to the default handling
    // while there is no state, and the parts may already send some during their creation.
    window->Extra = std::make_unique<TComboState>();
    TComboState& combo = *ComboOf(hwnd);
    const uint32_t style = create.Style;
    const uint32_t kind = KindOf(style);
    MeasureField(hwnd, combo);
    // Hands the box's styles on to the list, which keeps the items and does the sorting.
    // LBS_NOINTEGRALHEIGHT keeps the list from rounding the height it is given to whole rows.
    uint32_t listStyle = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT |
                         ((style & CBS_OWNERDRAWFIXED) ? LBS_OWNERDRAWFIXED : 0) |
                         ((style & CBS_OWNERDRAWVARIABLE) ? LBS_OWNERDRAWVARIABLE : 0) |
                         ((style & CBS_SORT) ? LBS_SORT : 0) |
                         ((style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0) |
                         ((style & CBS_DISABLENOSCROLL) ? LBS_DISABLENOSCROLL : 0);
    THwnd self = hwnd;
    if (kind == CBS_SIMPLE) {
        combo.List = CreateWindowEx(WS_EX_CLIENTEDGE, ComboListClass, u"", WS_CHILD | WS_VISIBLE | listStyle,
                                    0, 0, 0, 0, hwnd, 1000, &self);
    } else {
        // The pop-up starts without WS_VISIBLE, so it stays hidden until DropDown places and shows
        // it. Its extended styles keep it above other windows and from being activated.
        combo.List = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, ComboListClass, u"",
                                    WS_POPUP | WS_BORDER | listStyle, 0, 0, 10, 10, hwnd, 0, &self);
    }
    if (ComboOf(hwnd) == nullptr || combo.List == NullHwnd)
        return false;
    // A drop-down list gets no edit part. A null `Edit` is the sign, used throughout, that the
    // field is drawn by the box itself.
    if (kind != CBS_DROPDOWNLIST) {
        uint32_t editStyle = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        combo.Edit = CreateWindowEx(0, EditClass, create.Name, editStyle, 0, 0, 0, 0, hwnd, 1001, nullptr);
    }
    if (TComboState* c = ComboOf(hwnd))
        PlaceParts(hwnd, *c);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The procedure

TLResult ComboBoxProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    // Handled before the state is looked up, because this message creates it.
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const TCreateStruct*>(lParam);
        return create && CreateParts(hwnd, *create) ? 0 : -1;
    }
    if (message == WM_NCCALCSIZE) {
        // The scroll-bar styles are its list's: the box keeps no room for scroll bars of its own,
        // and its arrow stands at its right edge.
        const TLResult result = DefWindowProc(hwnd, message, wParam, lParam);
        if (auto* calc = reinterpret_cast<TNcCalcSize*>(lParam)) {
            // Gives back what the default calculation took off for the bar: a right edge of 183
            // with a 17 pixel bar becomes 200 again.
            if (StyleOf(hwnd) & WS_VSCROLL)
                calc->Rect.Right += ScrollBarThickness(SB_VERT);
            if (StyleOf(hwnd) & WS_HSCROLL)
                calc->Rect.Bottom += ScrollBarThickness(SB_HORZ);
        }
        return result;
    }
    TComboState* combo = ComboOf(hwnd);
    // Messages that come before WM_CREATE has built the state, or after it is gone, get the
    // default handling.
    if (!combo)
        return DefWindowProc(hwnd, message, wParam, lParam);
    const uint32_t style = StyleOf(hwnd);
    switch (message) {
    case WM_SETFONT: {
        TLResult result = 0;
        HandleFontMessage(hwnd, message, wParam, lParam, result);
        if (combo->Edit != NullHwnd)
            SendMessage(combo->Edit, WM_SETFONT, wParam, lParam);
        SendMessage(combo->List, WM_SETFONT, wParam, lParam);
        // The parts have the new font now. The field is measured again and the parts placed anew,
        // as both depend on the text height.
        if ((combo = ComboOf(hwnd)) != nullptr) {
            MeasureField(hwnd, *combo);
            PlaceParts(hwnd, *combo);
        }
        return 0;
    }
    case WM_GETFONT: {
        TLResult result = 0;
        HandleFontMessage(hwnd, message, wParam, lParam, result);
        return result;
    }
    case WM_SIZE:
        PlaceParts(hwnd, *combo);
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_DESTROY:
        // Only a pop-up list is destroyed here. A simple box's list has WS_CHILD and goes with its
        // parent.
        if (combo->List != NullHwnd && !(GetWindowLongPtr(combo->List, GWL_STYLE) & WS_CHILD))
            DestroyWindow(combo->List);
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Reports the background as done; PaintCombo fills the field with the control's brush, so
    // erasing first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintControl(hwnd, message, wParam, [&](TDeviceContext& dc) { PaintCombo(hwnd, *combo, dc); });
        return 0;
    case WM_ENABLE:
        if (combo->Edit != NullHwnd)
            EnableWindow(combo->Edit, wParam != 0);
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_SETFOCUS:
        // A box with an edit part passes the focus on. CBN_SETFOCUS then comes from the
        // EN_SETFOCUS branch below, so it is not sent here as well.
        if (combo->Edit != NullHwnd) {
            SetFocus(combo->Edit);
            return 0;
        }
        if (!combo->Focused) {
            combo->Focused = true;
            InvalidateRect(hwnd, nullptr, true);
            NotifyCommand(hwnd, CBN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS: {
        const THwnd to = ParamToHwnd(TLParam(wParam));
        // Focus moving to the box's own edit or list part stays within the control, so the owner
        // is not told of a loss.
        if (to == combo->Edit || to == combo->List)
            return 0;
        // The list closes first, so the owner hears of the cancelled choice and the closing before
        // CBN_KILLFOCUS.
        CloseUp(hwnd, false);
        if ((combo = ComboOf(hwnd)) != nullptr && combo->Focused) {
            combo->Focused = false;
            InvalidateRect(hwnd, nullptr, true);
            NotifyCommand(hwnd, CBN_KILLFOCUS);
        }
        return 0;
    }
    case WM_COMMAND:
        if (ParamToHwnd(lParam) == combo->Edit) {
            switch (HighWordU(TLParam(wParam))) {
            case EN_SETFOCUS:
                // `Focused` makes sure that CBN_SETFOCUS goes out once, though the focus can
                // arrive through the box, the edit or the list.
                if (!combo->Focused) {
                    combo->Focused = true;
                    SendMessage(combo->Edit, EM_SETSEL, 0, -1);
                    NotifyCommand(hwnd, CBN_SETFOCUS);
                }
                break;
            case EN_KILLFOCUS: {
                const THwnd now = GetFocus();
                if (now != hwnd && now != combo->List) {
                    CloseUp(hwnd, false);
                    if ((combo = ComboOf(hwnd)) != nullptr && combo->Focused) {
                        combo->Focused = false;
                        NotifyCommand(hwnd, CBN_KILLFOCUS);
                    }
                }
                break;
            }
            case EN_UPDATE:
                // Changes made by SetEditText are not typing and stay unreported.
                if (!combo->Updating)
                    NotifyCommand(hwnd, CBN_EDITUPDATE);
                break;
            case EN_CHANGE:
                if (!combo->Updating) {
                    // The typed text selects the list item it names (the list decides how it matches).
                    const std::u16string text = GetWindowText(combo->Edit);
                    // Starting at -1 searches from the first item.
                    const int32_t found =
                        int32_t(SendMessage(combo->List, LB_FINDSTRING, TWParam(intptr_t(-1)),
                                            reinterpret_cast<TLParam>(text.c_str())));
                    if ((combo = ComboOf(hwnd)) == nullptr)
                        return 0;
                    // Only the list's highlight follows the typing; `Selected` and so CB_GETCURSEL
                    // stay as they were until the choice is accepted. Text without a match leaves
                    // the highlight where it is.
                    if (found >= 0)
                        SendMessage(combo->List, LB_SETCURSEL, TWParam(intptr_t(found)), 0);
                    NotifyCommand(hwnd, CBN_EDITCHANGE);
                }
                break;
            default:
                break;
            }
        }
        return 0;
    case CBL_LISTNOTIFY:
        switch (uint32_t(wParam)) {
        case LBN_SELCHANGE:
            // A user's selection in the simple combo box's list, or in the list while it is open.
            if (KindOf(style) == CBS_SIMPLE) {
                const int32_t index = int32_t(SendMessage(combo->List, LB_GETCURSEL, 0, 0));
                if (index != combo->Selected) {
                    SetSelected(hwnd, *combo, index);
                    NotifyCommand(hwnd, CBN_SELCHANGE);
                    if (ComboOf(hwnd))
                        NotifyCommand(hwnd, CBN_SELENDOK);
                }
            }
            break;
        case LBN_DBLCLK:
            NotifyCommand(hwnd, CBN_DBLCLK);
            break;
        case LBN_SETFOCUS:
            if (!combo->Focused) {
                combo->Focused = true;
                NotifyCommand(hwnd, CBN_SETFOCUS);
            }
            break;
        default:
            break;
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The focus is set first. That can notify the owner, so the state is fetched again before
        // the press is handled.
        const THwnd focusTarget = combo->Edit != NullHwnd ? combo->Edit : hwnd;
        if (GetFocus() != focusTarget)
            SetFocus(focusTarget);
        if ((combo = ComboOf(hwnd)) == nullptr)
            return 0;
        const TPoint point = PointFromLParam(lParam);
        const bool onButton = ButtonRect(hwnd).Contains(point);
        // A drop-down list opens from a press anywhere on it; a box with an edit part opens only
        // from the button.
        if (KindOf(style) != CBS_SIMPLE && (onButton || KindOf(style) == CBS_DROPDOWNLIST)) {
            if (combo->Dropped) {
                CloseUp(hwnd, true);
            } else {
                combo->ButtonDown = true;
                DropDown(hwnd, true);
            }
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (TrackPress(hwnd, *combo, message, wParam, lParam))
            return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
        if (TrackPress(hwnd, *combo, message, wParam, lParam))
            return 0;
        combo->ButtonDown = false;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // The press that opened the list lost the mouse to something other than the list.
        if (combo->PressTracking) {
            combo->PressTracking = false;
            combo->ButtonDown = false;
            // Reached only when the mouse was taken away in mid-press. TrackPress clears the flag
            // before it hands the mouse to the list.
            if (ParamToHwnd(lParam) != combo->List)
                CloseUp(hwnd, false);
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (!combo->Dropped) {
            // Only the sign counts, so one message moves the selection by one item, whether the
            // delta is 120 or 360.
            const int16_t delta = HighWord(TLParam(wParam));
            Browse(hwnd, *combo, delta > 0 ? vk::Up : vk::Down);
            return 0;
        }
        return SendMessage(combo->List, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (ComboKey(hwnd, *combo, message, wParam))
            return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case CBE_KEYDOWN:
        // The answer travels back through ForwardComboKey: 1 means that the box has used the key.
        return ComboKey(hwnd, *combo, (lParam & 0x20000000) ? WM_SYSKEYDOWN : WM_KEYDOWN, wParam) ? 1 : 0;
    case WM_CHAR:
        if (combo->Edit == NullHwnd)
            TypeInList(hwnd, *combo, char16_t(wParam));
        return 0;
    case WM_GETDLGCODE:
        // In a dialog, Enter and Escape would go to its default and cancel buttons. While the list
        // is open the box asks for all keys, so that they reach ComboKey.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (combo->Dropped ? DLGC_WANTALLKEYS : 0);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        if (THwnd parent = NotifyTarget(hwnd); parent != NullHwnd) {
            // Colour requests of the parts go to the owner under the box's handle, so the owner
            // sees one control. An answer of 0 falls back to the default colours.
            const TLResult answer = SendMessage(parent, message, wParam, HwndToParam(hwnd));
            if (answer != 0)
                return answer;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        const std::u16string value = text ? std::u16string(text) : std::u16string();
        DefWindowProc(hwnd, message, wParam, lParam);
        if (combo->Edit != NullHwnd) {
            SetEditText(hwnd, *combo, value);
            return 1;
        }
        // A box without an edit part cannot show free text, so setting the text selects the item
        // that matches it in full. Without a match the selection stays and the answer is CB_ERR,
        // except for empty text.
        const int32_t found = int32_t(SendMessage(combo->List, LB_FINDSTRINGEXACT, TWParam(intptr_t(-1)),
                                                  reinterpret_cast<TLParam>(value.c_str())));
        if ((combo = ComboOf(hwnd)) == nullptr)
            return 0;
        if (found >= 0)
            SetSelected(hwnd, *combo, found);
        return found >= 0 || value.empty() ? 1 : CB_ERR;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::u16string text = combo->Edit != NullHwnd ? GetWindowText(combo->Edit)
                              : combo->Selected >= 0  ? ListText(combo->List, combo->Selected)
                                                      : std::u16string();
        if (message == WM_GETTEXTLENGTH)
            return TLResult(text.size());
        return CopyTextToBuffer(text, wParam, lParam);
    }
    case WM_GETOBJECT:
        if (TAccItem* item = DescribedItem(wParam, lParam, TAccRole::ComboBox)) {
            // A value that is already there is kept; otherwise the text of the field is used.
            if (item->Value.empty())
                item->Value = combo->Edit != NullHwnd ? GetWindowText(combo->Edit)
                              : combo->Selected >= 0  ? ListText(combo->List, combo->Selected)
                                                      : std::u16string();
            item->State |= combo->Dropped ? accstate::Expanded : accstate::Collapsed;
            if (combo->Focused)
                item->State |= accstate::Focused;
            DefWindowProc(hwnd, message, wParam, lParam);
            // A name that only repeats the value is dropped, so the same text is not given twice.
            // The default handling runs before this, so a name it sets is checked too.
            item->Name = item->Name == item->Value ? std::u16string() : item->Name;
            return 1;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);

    // --- the combo box's messages ---
    case CB_ADDSTRING:
        return SendMessage(combo->List, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return SendMessage(combo->List, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        const int32_t index = int32_t(intptr_t(wParam));
        const TLResult left = SendMessage(combo->List, LB_DELETESTRING, wParam, 0);
        // A negative answer means nothing was deleted, so the selection must not shift.
        if ((combo = ComboOf(hwnd)) != nullptr && left >= 0) {
            // Keeps `Selected` on the same item: with 5 selected, deleting 2 makes it 4, deleting
            // 5 makes it -1, and deleting 7 changes nothing.
            if (combo->Selected == index)
                combo->Selected = -1;
            else if (combo->Selected > index)
                --combo->Selected;
            ShowSelection(hwnd, *combo);
        }
        return left;
    }
    case CB_RESETCONTENT:
        SendMessage(combo->List, LB_RESETCONTENT, 0, 0);
        if ((combo = ComboOf(hwnd)) != nullptr) {
            combo->Selected = -1;
            if (combo->Edit != NullHwnd)
                SetEditText(hwnd, *combo, u"");
            else
                InvalidateRect(hwnd, nullptr, true);
        }
        return 0;
    case CB_GETCOUNT:
        return SendMessage(combo->List, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
        return combo->Selected;
    case CB_SETCURSEL: {
        const int32_t index = int32_t(intptr_t(wParam));
        SetSelected(hwnd, *combo, index);
        // SetSelected leaves the edit text alone when there is no selection, so it is cleared
        // here.
        if ((combo = ComboOf(hwnd)) != nullptr && index < 0 && combo->Edit != NullHwnd)
            SetEditText(hwnd, *combo, u"");
        return combo && combo->Selected >= 0 ? combo->Selected : CB_ERR;
    }
    case CB_GETLBTEXT:
        return SendMessage(combo->List, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return SendMessage(combo->List, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA:
        return SendMessage(combo->List, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA:
        return SendMessage(combo->List, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
        return SendMessage(combo->List, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return SendMessage(combo->List, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        const int32_t found = int32_t(SendMessage(combo->List, LB_FINDSTRING, wParam, lParam));
        // Without a match the selection stays as it was.
        if ((combo = ComboOf(hwnd)) == nullptr || found < 0)
            return CB_ERR;
        SetSelected(hwnd, *combo, found);
        return found;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            DropDown(hwnd);
        else
            CloseUp(hwnd, false);
        return 1;
    case CB_GETDROPPEDSTATE:
        return combo->Dropped ? 1 : 0;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam) {
            // While closed, this answers where the list would open now; while open, where it
            // really is.
            TRect r = combo->Dropped ? TRect{} : DroppedRect(hwnd, *combo);
            if (combo->Dropped)
                GetWindowRect(combo->List, r);
            *reinterpret_cast<TRect*>(lParam) = r;
        }
        return 1;
    case CB_SETDROPPEDWIDTH:
        // Negative widths become 0, which means as wide as the box.
        combo->DroppedWidth = std::max(0, int32_t(intptr_t(wParam)));
        return combo->DroppedWidth;
    case CB_GETDROPPEDWIDTH: {
        TRect window;
        GetWindowRect(hwnd, window);
        return std::max(combo->DroppedWidth, window.Width());
    }
    case CB_SETMINVISIBLE:
        if (int32_t(intptr_t(wParam)) <= 0)
            return 0;
        combo->MinVisible = int32_t(intptr_t(wParam));
        return 1;
    case CB_GETMINVISIBLE:
        return combo->MinVisible;
    case CB_GETITEMHEIGHT:
        // Index -1 asks for the selection field, without the 6 pixels of edge; other indexes go to
        // the list.
        if (int32_t(intptr_t(wParam)) == -1)
            return std::max(1, combo->FieldHeight - 6);
        return SendMessage(combo->List, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETITEMHEIGHT:
        if (int32_t(intptr_t(wParam)) == -1) {
            combo->FieldHeight = LowWord(lParam) + 6;
            PlaceParts(hwnd, *combo);
            InvalidateRect(hwnd, nullptr, true);
            return 0;
        }
        return SendMessage(combo->List, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETTOPINDEX:
        return SendMessage(combo->List, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        return SendMessage(combo->List, LB_SETTOPINDEX, wParam, 0);
    case CB_GETEDITSEL:
        return combo->Edit != NullHwnd ? SendMessage(combo->Edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        // The start is in the low word and the end in the high word. The end is read as signed, so
        // 0xFFFF becomes -1, which selects to the end of the text.
        return combo->Edit != NullHwnd ? SendMessage(combo->Edit, EM_SETSEL, LowWordU(lParam),
                                                     TLParam(int16_t(HighWordU(lParam))))
                                       : CB_ERR;
    case CB_LIMITTEXT:
        return combo->Edit != NullHwnd ? SendMessage(combo->Edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETCOMBOBOXINFO:
        if (auto* info = reinterpret_cast<TComboBoxInfo*>(lParam)) {
            info->ItemRect = FieldRect(hwnd, *combo);
            info->ButtonRect = ButtonRect(hwnd);
            info->ButtonState = combo->ButtonDown ? 0x8 : 0;
            info->Combo = hwnd;
            info->Edit = combo->Edit != NullHwnd ? combo->Edit : hwnd;
            info->List = combo->List;
            return 1;
        }
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace host
