// The modal menu loop: pop-up menu windows, the highlight, keys, characters and the mouse.

#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/locale/CaseMap.h"
#include "host/window/Input.h"
#include "host/window/Menu.h"
#include "host/window/MenuInternal.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "host/window/WindowInternal.h"

#include <algorithm>

namespace host {

namespace {
// Runs the modal menu loop for a window's bar or a stand-alone pop-up menu. TrackPopupMenuEx and
// TrackMenuBar build a TMenuLoop on their stack, StartLoop publishes it through CurrentMenuLoop,
// RunMenuLoop pulls messages until Done is set, and FinishLoop closes what is left and reports the
// result. Keys, characters and mouse messages end up in SelectEntry, OpenPopup or ExecuteEntry, or
// in their bar counterparts. The stack of open pop-ups is indexed by level, 0 being the outermost.
// Messages sent to the owner can run code that changes or destroys menus, so entries and records
// are looked up again by handle after such calls.
struct TOpenPopup {
    THMenu Menu{};
    THwnd Window{};
    int32_t Selected = -1;
};

// State of one tracking session. Handlers record their outcome here and set Done; closing windows
// and telling the owner about the end is left to FinishLoop, so a handler can stop the loop from
// any depth.
struct TMenuLoop {
    THwnd Owner{};
    THMenu Bar{};       ///< the bar being tracked, NullMenu for a pop-up of its own
    uint32_t Flags = 0; ///< TPM_ flags
    bool Tracking = false;
    // Once a key or character sets this it stays true for the rest of the loop. MenuCuesShown then
    // answers true for the owner, and bar selections are no longer reported as made by the mouse.
    bool Keyboard = false;
    int32_t BarSelected = -1;
    std::vector<TOpenPopup> Popups; ///< outermost first
    bool Done = false;
    bool Chosen = false;
    // Meaningful when Chosen is true; 0 is also the initial value, so the id alone cannot tell a
    // choice from a cancel.
    uint32_t Command = 0;
    // Alt went down inside the loop and no other key followed; its release then ends the loop.
    bool AltAlone = false;
};
} // namespace

// Returns a reference, so StartLoop and FinishLoop can assign through it. The pointer refers to a
// local variable of the tracking function and must be cleared before that function returns.
static TMenuLoop*& CurrentMenuLoop()
{
    static TMenuLoop* loop = nullptr;
    return loop;
}

static constexpr char16_t PopupClassName[] = u"#32768";

bool IsInMenuLoop()
{
    return CurrentMenuLoop() != nullptr;
}

// A loop started or continued by keyboard overrides the window's own UISF_HIDEACCEL state. A
// window without a record counts as showing its cues.
bool MenuCuesShown(THwnd hwnd)
{
    if (const TMenuLoop* loop = CurrentMenuLoop(); loop && loop->Owner == hwnd && loop->Keyboard)
        return true;
    const TWindowRecord* window = FindWindowRecord(hwnd);
    return !window || !(window->UiState & UISF_HIDEACCEL);
}

// Builds a copy, so the caller can keep it after the loop has moved on; the three vectors run in
// parallel, one element per open level.
TMenuLoopView GetMenuLoopView()
{
    TMenuLoopView view;
    if (const TMenuLoop* loop = CurrentMenuLoop()) {
        view.Owner = loop->Owner;
        view.Bar = loop->Bar;
        view.BarSelected = loop->BarSelected;
        for (const TOpenPopup& popup : loop->Popups) {
            view.Menus.push_back(popup.Menu);
            view.Windows.push_back(popup.Window);
            view.Selected.push_back(popup.Selected);
        }
    }
    return view;
}

// TPM_NONOTIFY silences the messages guarded by this test; entering and leaving the loop and the
// final WM_COMMAND are reported regardless.
static bool Notifies(const TMenuLoop& loop)
{
    return (loop.Flags & TPM_NONOTIFY) == 0;
}

// ---------------------------------------------------------------------------------------------
// Pop-up windows

static void PaintPopupWindow(THwnd hwnd, TDeviceContext& dc)
{
    // OpenPopup stores the menu handle in the window's user data, which is how one window
    // procedure serves pop-ups of different menus.
    const THMenu menu = THMenu(uint32_t(GetWindowLongPtr(hwnd, GWLP_USERDATA)));
    const TMenuRecord* record = FindMenuRecord(menu);
    const TMenuLoop* loop = CurrentMenuLoop();
    if (!record || !loop)
        return;
    const THwnd owner = loop->Owner;
    TRect client;
    GetClientRect(hwnd, client);
    TGdiBrush fill;
    fill.Color = record->HasBackground ? record->Background : GetSysColor(4);
    dc.FillRect(client, &fill);
    TRect frame = client;
    DrawEdge(dc, frame, EDGE_RAISED, BF_RECT);
    const bool noAccel = !MenuCuesShown(owner);
    // Works on a copy because drawing an owner-drawn entry sends WM_DRAWITEM, and the owner may
    // alter the menu meanwhile, which would invalidate references into the live vector.
    const std::vector<TMenuEntry> entries = record->Entries;
    TMenuFontScope font(dc);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TMenuEntry& entry = entries[i];
        // The bar between columns sits in the gap left of the new column's first entry: with Left
        // at 60 it spans 56 to 58, and it stops 3 pixels short of the top and bottom of the client
        // area.
        if (i > 0 && (entry.Type & MFT_MENUBARBREAK)) {
            TRect bar{entry.Rect.Left - 4, 3, entry.Rect.Left - 2, client.Bottom - 3};
            DrawEdge(dc, bar, EDGE_ETCHED, BF_LEFT);
        }
        // Tested before each entry, since drawing the previous one may have destroyed the menu or
        // the owner.
        if (!FindMenuRecord(menu) || !IsWindow(owner))
            return;
        // The highlight is not passed as an argument; SelectEntry keeps it as MFS_HILITE in the
        // entry's State, which travels with the copy.
        DrawMenuEntry(owner, menu, entry, dc, entry.Rect, false, false, noAccel);
    }
}

static TLResult PopupWindowProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    switch (message) {
    case WM_PAINT: {
        TPaintStruct paint;
        if (TDeviceContext* dc = BeginPaint(hwnd, paint)) {
            PaintPopupWindow(hwnd, *dc);
            EndPaint(hwnd, paint);
        }
        return 0;
    }
    // Reports the background as erased, because PaintPopupWindow fills the whole client area
    // itself; a separate erase would flicker.
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

static void RegisterPopupClass()
{
    // Registration happens on the first pop-up; later calls find the class and leave.
    TWndClass existing;
    if (GetClassInfo(PopupClassName, existing))
        return;
    TWndClass windowClass;
    windowClass.Proc = {&PopupWindowProc, nullptr};
    windowClass.Cursor = LoadCursor(TSystemCursor::Arrow);
    windowClass.ClassName = PopupClassName;
    RegisterClass(windowClass);
}

/// Where a pop-up of `size` goes for the point and alignment flags: on the work area, and past the
/// excluded rectangle when it would cover it.
static TRect PlacePopup(TSize size, TPoint at, uint32_t flags, const TRect* exclude, bool vertical)
{
    int32_t x = at.X, y = at.Y;
    // Alignment says which part of the pop-up lies on the point: with a width of 200 and x = 500,
    // centring gives 400 and right alignment gives 300.
    if (flags & TPM_CENTERALIGN)
        x -= size.Cx / 2;
    else if (flags & TPM_RIGHTALIGN)
        x -= size.Cx;
    if (flags & TPM_VCENTERALIGN)
        y -= size.Cy / 2;
    else if (flags & TPM_BOTTOMALIGN)
        y -= size.Cy;
    const TRect work = GetMonitorWorkArea(at);
    // Clamps to the work area. The outer max wins when the pop-up is larger than the area, so its
    // left and top edges stay visible. With an area from 0 to 1000 and a width of 200, x = 900
    // becomes 800.
    x = std::max(work.Left, std::min(x, work.Right - size.Cx));
    y = std::max(work.Top, std::min(y, work.Bottom - size.Cy));
    TRect rect{x, y, x + size.Cx, y + size.Cy};
    // Clamping may have pushed the pop-up over the excluded rectangle, so this comes after it.
    // Below is tried before above, and right before left. With an exclusion from 500 to 520, a
    // height of 300 and an area from 0 to 768, 520 + 300 does not fit, so y becomes 500 - 300 =
    // 200. If neither side has room the clamped place is kept.
    if (exclude && !exclude->IsEmpty() && Overlaps(rect, *exclude)) {
        if (vertical) {
            if (exclude->Bottom + size.Cy <= work.Bottom)
                y = exclude->Bottom;
            else if (exclude->Top - size.Cy >= work.Top)
                y = exclude->Top - size.Cy;
        } else {
            if (exclude->Right + size.Cx <= work.Right)
                x = exclude->Right;
            else if (exclude->Left - size.Cx >= work.Left)
                x = exclude->Left - size.Cx;
        }
        rect = {x, y, x + size.Cx, y + size.Cy};
    }
    return rect;
}

// Accepts -1 for "no entry" and answers null, so callers can pass a Selected value without testing
// it first. The pointer is into the menu's live entries and should not be held across messages to
// the owner.
static TMenuEntry* EntryAt(THMenu menu, int32_t position)
{
    return position >= 0 ? FindMenuEntry(menu, uint32_t(position), MF_BYPOSITION) : nullptr;
}

static void NotifySelect(TMenuLoop& loop, THMenu menu, int32_t position, bool mouse)
{
    const TMenuEntry* entry = EntryAt(menu, position);
    if (!entry || !Notifies(loop))
        return;
    // The type and state bits have the same values as their MF_ counterparts, so they can be
    // masked straight into the flags; MFS_GRAYED (0x3) covers both MF_GRAYED and MF_DISABLED.
    uint32_t flags = (entry->Type & (MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_SEPARATOR)) |
                     (entry->State & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT)) | MF_HILITE;
    uint32_t item = entry->Id;
    // An entry with a sub-menu is named by position instead of id. For position 2 reached by mouse
    // with no other bits set, the low word is 2 and the high word 0x80 | 0x10 | 0x8000 = 0x8090.
    if (entry->SubMenu != NullMenu) {
        flags |= MF_POPUP;
        item = uint32_t(position);
    }
    if (mouse)
        flags |= MF_MOUSESELECT;
    SendMessage(loop.Owner, WM_MENUSELECT,
                TWParam(MakeLParam(int32_t(item & 0xFFFF), int32_t(flags & 0xFFFF))), MenuToParam(menu));
}

static void InvalidateEntry(THwnd window, THMenu menu, int32_t position)
{
    if (const TMenuEntry* entry = EntryAt(menu, position))
        InvalidateRect(window, &entry->Rect, false);
}

// Moves the highlight of one open level; position -1 removes it. The state bit in the menu and
// popup.Selected change together, because painting reads the first and navigation the second.
static void SelectEntry(TMenuLoop& loop, size_t level, int32_t position, bool mouse)
{
    if (level >= loop.Popups.size())
        return;
    TOpenPopup& popup = loop.Popups[level];
    // Repeated mouse moves over the same entry stop here, so the owner gets no duplicate
    // WM_MENUSELECT.
    if (popup.Selected == position)
        return;
    if (TMenuEntry* old = EntryAt(popup.Menu, popup.Selected))
        old->State &= ~uint32_t(MFS_HILITE);
    InvalidateEntry(popup.Window, popup.Menu, popup.Selected);
    popup.Selected = position;
    if (TMenuEntry* entry = EntryAt(popup.Menu, position))
        entry->State |= MFS_HILITE;
    InvalidateEntry(popup.Window, popup.Menu, position);
    // Copied before painting, which may call the owner; after that the reference into the Popups
    // vector is not used again.
    const THwnd window = popup.Window;
    const THMenu menu = popup.Menu;
    // Paints at once, so the new highlight is on screen before the owner hears of it.
    UpdateWindow(window);
    NotifySelect(loop, menu, position, mouse);
}

// Same contract as SelectEntry, but the bar is repainted as a whole and not by invalidating single
// entries.
static void SelectBarEntry(TMenuLoop& loop, int32_t position, bool mouse)
{
    if (loop.BarSelected == position)
        return;
    if (TMenuEntry* old = EntryAt(loop.Bar, loop.BarSelected))
        old->State &= ~uint32_t(MFS_HILITE);
    loop.BarSelected = position;
    if (TMenuEntry* entry = EntryAt(loop.Bar, position))
        entry->State |= MFS_HILITE;
    PaintMenuBar(loop.Owner);
    NotifySelect(loop, loop.Bar, position, mouse);
}

// Closes innermost first until `level` pop-ups remain; level 0 closes them all.
static void ClosePopupsFrom(TMenuLoop& loop, size_t level)
{
    while (loop.Popups.size() > level) {
        const TOpenPopup popup = loop.Popups.back();
        // Removed from the stack before its window is destroyed, so code run by the destruction or
        // by the owner's handler no longer finds this level in the loop.
        loop.Popups.pop_back();
        // The highlight bit lives in the menu, which outlives the window; left set, the entry
        // would look highlighted the next time the menu opens, although Selected starts at -1.
        if (TMenuEntry* entry = EntryAt(popup.Menu, popup.Selected))
            entry->State &= ~uint32_t(MFS_HILITE);
        DestroyWindow(popup.Window);
        if (Notifies(loop))
            SendMessage(loop.Owner, WM_UNINITMENUPOPUP, TWParam(uint32_t(popup.Menu)), 0);
    }
}

// Steps with wrap-around past separators; disabled entries can still be highlighted. From -1 it
// starts at the first or last entry depending on the direction.
static int32_t StepSelectable(THMenu menu, int32_t from, int32_t step)
{
    const int32_t count = GetMenuItemCount(menu);
    if (count <= 0)
        return -1;
    int32_t position = from;
    // At most one full round, so a menu of nothing but separators ends with -1. Adding count keeps
    // the remainder positive: from 0 with step -1 in a menu of 4, (0 - 1 + 4) % 4 = 3.
    for (int32_t n = 0; n < count; ++n) {
        position = position < 0 ? (step > 0 ? 0 : count - 1) : (position + step + count) % count;
        const TMenuEntry* entry = EntryAt(menu, position);
        if (entry && !IsSeparatorEntry(entry[0]))
            return position;
    }
    return -1;
}

static bool OpenPopup(TMenuLoop& loop, THMenu menu, TPoint at, uint32_t flags, const TRect* exclude,
                      bool vertical, int32_t position, bool selectFirst)
{
    // Sent before the record is looked up, because owners commonly fill or change the menu in this
    // handler. The checks that follow also cover a handler that destroyed the menu or the owner,
    // or ended the loop.
    if (Notifies(loop))
        SendMessage(loop.Owner, WM_INITMENUPOPUP, TWParam(uint32_t(menu)), MakeLParam(position, 0));
    TMenuRecord* record = FindMenuRecord(menu);
    if (!record || record->Entries.empty() || !IsWindow(loop.Owner) || loop.Done)
        return false;
    const TSize size = LayoutPopupMenu(loop.Owner, *record);
    // Layout may send WM_MEASUREITEM to the owner, so the menu has to be found again before going
    // on.
    if (!FindMenuRecord(menu) || size.Cx <= 0)
        return false;
    const TRect rect = PlacePopup(size, at, flags, exclude, vertical);
    RegisterPopupClass();
    const THwnd window =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, PopupClassName, u"", WS_POPUP,
                       rect.Left, rect.Top, rect.Width(), rect.Height(), loop.Owner, 0, nullptr);
    if (window == NullHwnd)
        return false;
    // Must be set before the window is shown, since painting reads the menu handle from here.
    SetWindowLongPtr(window, GWLP_USERDATA, intptr_t(uint32_t(menu)));
    loop.Popups.push_back({menu, window, -1});
    // Shown without activation, so the owner stays the active window while the menu is open.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(window);
    // Comes after the level was pushed, as SelectEntry finds the pop-up by its index in the stack.
    if (selectFirst)
        SelectEntry(loop, loop.Popups.size() - 1, StepSelectable(menu, -1, 1), false);
    return true;
}

// Bar entries are laid out relative to the window rectangle and pop-up entries relative to the
// client area, hence two conversions for the origin; width and height carry over unchanged.
static TRect ScreenRectOfEntry(THwnd window, const TRect& rect, bool bar)
{
    TPoint origin{rect.Left, rect.Top};
    if (bar) {
        TRect windowRect;
        GetWindowRect(window, windowRect);
        origin = {windowRect.Left + rect.Left, windowRect.Top + rect.Top};
    } else {
        ClientToScreen(window, origin);
    }
    return {origin.X, origin.Y, origin.X + rect.Width(), origin.Y + rect.Height()};
}

static void OpenBarPopup(TMenuLoop& loop, int32_t position, bool selectFirst)
{
    // Closes the previous drop-down before the highlight moves, so the owner gets its
    // WM_UNINITMENUPOPUP before the WM_MENUSELECT of the new entry.
    ClosePopupsFrom(loop, 0);
    SelectBarEntry(loop, position, !loop.Keyboard);
    const TMenuEntry* entry = EntryAt(loop.Bar, position);
    // A command entry or a disabled one is merely highlighted; nothing opens beneath it.
    if (!entry || entry->SubMenu == NullMenu || !IsEnabledEntry(*entry))
        return;
    const TRect item = ScreenRectOfEntry(loop.Owner, entry->Rect, true);
    // The entry itself is the excluded rectangle, so a drop-down without room below goes above the
    // bar entry where that fits.
    OpenPopup(loop, entry->SubMenu, {item.Left, item.Bottom}, 0, &item, true, position, selectFirst);
}

static bool OpenSubMenu(TMenuLoop& loop, size_t level, bool selectFirst)
{
    const TOpenPopup popup = loop.Popups[level];
    const TMenuEntry* entry = EntryAt(popup.Menu, popup.Selected);
    if (!entry || entry->SubMenu == NullMenu || !IsEnabledEntry(*entry))
        return false;
    // Already open for this entry: leaves it alone, so moving the mouse within the parent entry
    // does not close and reopen it.
    if (loop.Popups.size() > level + 1 && loop.Popups[level + 1].Menu == entry->SubMenu)
        return true;
    ClosePopupsFrom(loop, level + 1);
    // Opens to the right, 3 pixels above the entry's top. With an entry from 900 to 1000, a
    // sub-menu 150 wide and a work area ending at 1024, clamping gives x = 874, which overlaps the
    // entry; PlacePopup then moves it to the left side, 900 - 150 = 750.
    const TRect item = ScreenRectOfEntry(popup.Window, entry->Rect, false);
    return OpenPopup(loop, entry->SubMenu, {item.Right, item.Top - 3}, 0, &item, false, popup.Selected,
                     selectFirst);
}

/// Chooses an entry: a sub-menu opens with its first entry highlighted, a command ends the loop.
static void ExecuteEntry(TMenuLoop& loop, size_t level, int32_t position)
{
    SelectEntry(loop, level, position, false);
    const TMenuEntry* entry = EntryAt(loop.Popups[level].Menu, position);
    // Separators and disabled entries can receive the highlight, but choosing them leaves the menu
    // open.
    if (!entry || IsSeparatorEntry(*entry) || !IsEnabledEntry(*entry))
        return;
    if (entry->SubMenu != NullMenu) {
        OpenSubMenu(loop, level, true);
        return;
    }
    // The command is just recorded here; delivery waits until FinishLoop has taken the menu down.
    loop.Command = entry->Id;
    loop.Chosen = true;
    loop.Done = true;
}

// A bar entry without a sub-menu acts as a command at once; one with a sub-menu opens with its
// first selectable entry highlighted.
static void ExecuteBarEntry(TMenuLoop& loop, int32_t position)
{
    const TMenuEntry* entry = EntryAt(loop.Bar, position);
    if (!entry || !IsEnabledEntry(*entry))
        return;
    if (entry->SubMenu != NullMenu) {
        OpenBarPopup(loop, position, true);
        return;
    }
    SelectBarEntry(loop, position, false);
    loop.Command = entry->Id;
    loop.Chosen = true;
    loop.Done = true;
}

// ---------------------------------------------------------------------------------------------
// Keys, characters and the mouse

/// A typed character: the captions the loop draws itself answer by their "&" letter; otherwise the
/// owner answers WM_MENUCHAR. Returns false when nothing answered.
static bool MenuCharacter(TMenuLoop& loop, char16_t character)
{
    // Characters go to the innermost open pop-up, or to the bar while none is open.
    const bool inBar = loop.Popups.empty();
    const THMenu menu = inBar ? loop.Bar : loop.Popups.back().Menu;
    const TMenuRecord* record = FindMenuRecord(menu);
    if (!record)
        return false;
    const int32_t current = inBar ? loop.BarSelected : loop.Popups.back().Selected;
    const char16_t folded = ToLowerChar(character);
    std::vector<int32_t> matches;
    for (size_t i = 0; i < record->Entries.size(); ++i) {
        const TMenuEntry& entry = record->Entries[i];
        // Owner-drawn entries are left out, so a letter meant for them reaches the owner through
        // WM_MENUCHAR. Disabled entries do match.
        if (!(entry.Type & (MFT_OWNERDRAW | MFT_SEPARATOR)) && ToLowerChar(MnemonicOf(entry.Text)) == folded)
            matches.push_back(int32_t(i));
    }
    TLResult answer = 0;
    // Local matches are packed in the same form as the owner's answer, so one switch handles both:
    // a single match at position 3 gives 0x20003, MNC_EXECUTE with 3 in the low word.
    if (matches.size() == 1) {
        answer = TLResult(MNC_EXECUTE << 16) | matches[0];
    } else if (!matches.empty()) {
        // With several matches the letter cycles the highlight without choosing. For matches 1, 4
        // and 6, a highlight on 4 moves to 6, and from 6 it wraps to 1.
        auto next = std::find_if(matches.begin(), matches.end(), [&](int32_t m) { return m > current; });
        answer = TLResult(MNC_SELECT << 16) | (next != matches.end() ? *next : matches.front());
    } else {
        answer =
            SendMessage(loop.Owner, WM_MENUCHAR,
                        TWParam(MakeLParam(character, inBar ? 0 : int32_t(MF_POPUP))), MenuToParam(menu));
        // The handler may have called EndMenu; the character then counts as answered and no entry
        // is touched.
        if (CurrentMenuLoop() != &loop || loop.Done)
            return true;
    }
    const uint32_t kind = HighWordU(answer);
    const int32_t position = LowWordU(answer);
    // The low word is a position for MNC_EXECUTE and MNC_SELECT alone, so an out-of-range value
    // does not matter for the other kinds.
    if (position >= GetMenuItemCount(menu) && kind >= MNC_EXECUTE)
        return false;
    switch (kind) {
    case MNC_CLOSE:
        loop.Done = true;
        return true;
    case MNC_EXECUTE:
        if (inBar)
            ExecuteBarEntry(loop, position);
        else
            ExecuteEntry(loop, loop.Popups.size() - 1, position);
        return true;
    case MNC_SELECT:
        if (inBar)
            SelectBarEntry(loop, position, false);
        else
            SelectEntry(loop, loop.Popups.size() - 1, position, false);
        return true;
    // MNC_IGNORE lands here. TrackMenuBar ends the loop on false, while a loop already running
    // simply carries on.
    default:
        return false;
    }
}

static int32_t StepBar(const TMenuLoop& loop, int32_t step)
{
    const int32_t count = GetMenuItemCount(loop.Bar);
    if (count <= 0)
        return -1;
    // With nothing highlighted, either direction starts at the first entry. Otherwise it wraps: in
    // a bar of 5, stepping -1 from 0 gives 4.
    return loop.BarSelected < 0 ? 0 : (loop.BarSelected + step + count) % count;
}

// While a drop-down is open the neighbour's drop-down opens in its place; otherwise just the
// highlight moves.
static void MoveAlongBar(TMenuLoop& loop, int32_t step)
{
    const int32_t next = StepBar(loop, step);
    if (loop.Popups.empty())
        SelectBarEntry(loop, next, false);
    else
        OpenBarPopup(loop, next, true);
}

static void MenuKey(TMenuLoop& loop, uint32_t key)
{
    const bool barMode = loop.Bar != NullMenu;
    const bool inBar = barMode && loop.Popups.empty();
    loop.Keyboard = true;
    // Alt does nothing until it is released; a different key in between clears the flag, so that
    // release no longer closes the menu.
    if (key == vk::Menu) {
        loop.AltAlone = true;
        return;
    }
    loop.AltAlone = false;
    switch (key) {
    case vk::Escape:
        // A submenu closes alone; the drop-down of the bar closes with the loop, as on the desktop:
        // the keys go back to the window, not to the bar.
        if (loop.Popups.size() > 1)
            ClosePopupsFrom(loop, loop.Popups.size() - 1);
        else
            loop.Done = true;
        break;
    case vk::Up:
    case vk::Down:
        // On the bar both arrows open the highlighted entry's drop-down; in a pop-up they step
        // through its entries.
        if (inBar) {
            OpenBarPopup(loop, loop.BarSelected, true);
        } else if (!loop.Popups.empty()) {
            const TOpenPopup& popup = loop.Popups.back();
            SelectEntry(loop, loop.Popups.size() - 1,
                        StepSelectable(popup.Menu, popup.Selected, key == vk::Down ? 1 : -1), false);
        }
        break;
    // Left closes a sub-menu first. From the bar's own drop-down it goes to the previous bar
    // entry, and in a stand-alone pop-up with one level it does nothing.
    case vk::Left:
        if (loop.Popups.size() > 1)
            ClosePopupsFrom(loop, loop.Popups.size() - 1);
        else if (barMode)
            MoveAlongBar(loop, -1);
        break;
    case vk::Right:
        // When the highlighted entry has no sub-menu that can open, the key falls through to the
        // bar and moves to the next entry, even from a nested level.
        if (!loop.Popups.empty() && OpenSubMenu(loop, loop.Popups.size() - 1, true))
            break;
        if (barMode)
            MoveAlongBar(loop, 1);
        break;
    case vk::Return:
        if (inBar)
            ExecuteBarEntry(loop, loop.BarSelected);
        else if (!loop.Popups.empty() && loop.Popups.back().Selected >= 0)
            ExecuteEntry(loop, loop.Popups.size() - 1, loop.Popups.back().Selected);
        break;
    default:
        if (key == vk::F(10) && barMode)
            loop.Done = true;
        break;
    }
}

static int32_t EntryAtPoint(THMenu menu, TPoint point)
{
    const TMenuRecord* record = FindMenuRecord(menu);
    if (!record)
        return -1;
    for (size_t i = 0; i < record->Entries.size(); ++i)
        if (record->Entries[i].Rect.Contains(point))
            return int32_t(i);
    return -1;
}

// Double clicks count as presses, because the second press of a quick pair arrives as a
// double-click message instead of a button-down.
static bool IsButtonDown(uint32_t message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK ||
           message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN;
}

static void MenuMouse(TMenuLoop& loop, const TMsg& msg)
{
    // Finds the pop-up by the message's window. The handlers below return once a window matches,
    // so a press on a pop-up's frame does not reach the outside-click test at the end.
    for (size_t level = 0; level < loop.Popups.size(); ++level) {
        if (loop.Popups[level].Window != msg.Hwnd)
            continue;
        const THMenu menu = loop.Popups[level].Menu;
        const int32_t position = EntryAtPoint(menu, PointFromLParam(msg.LParam));
        const TMenuEntry* entry = EntryAt(menu, position);
        switch (msg.Message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // Over the frame or a gap, position is -1 and both the highlight and an open sub-menu
            // stay as they are.
            if (position >= 0) {
                // Deeper levels close when the highlight leaves their parent entry; on the same
                // entry the sub-menu remains open.
                if (loop.Popups[level].Selected != position)
                    ClosePopupsFrom(loop, level + 1);
                SelectEntry(loop, level, position, true);
                OpenSubMenu(loop, level, false);
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // In a stand-alone pop-up the right button chooses only with TPM_RIGHTBUTTON;
            // drop-downs of a bar accept either button.
            if (msg.Message == WM_RBUTTONUP && loop.Tracking && !(loop.Flags & TPM_RIGHTBUTTON))
                break;
            if (entry && entry->SubMenu == NullMenu)
                ExecuteEntry(loop, level, position);
            break;
        default:
            break;
        }
        return;
    }
    if (loop.Bar != NullMenu && msg.Hwnd == loop.Owner && msg.Message >= WM_NCMOUSEMOVE &&
        msg.Message <= WM_NCMBUTTONDBLCLK && msg.WParam == TWParam(HTMENU)) {
        // Non-client messages carry screen coordinates while the bar is laid out from the window's
        // corner: for a window at (100, 50), the point (130, 70) becomes (30, 20).
        TRect windowRect;
        GetWindowRect(loop.Owner, windowRect);
        const TPoint screen = PointFromLParam(msg.LParam);
        const int32_t position =
            MenuBarEntryAt(loop.Owner, {screen.X - windowRect.Left, screen.Y - windowRect.Top});
        if (msg.Message == WM_NCMOUSEMOVE) {
            // Hovering switches drop-downs only once one is open; a bar that is merely highlighted
            // from the keyboard ignores the mouse passing over it.
            if (position >= 0 && position != loop.BarSelected && !loop.Popups.empty())
                OpenBarPopup(loop, position, false);
        } else if (msg.Message == WM_NCLBUTTONDOWN) {
            // Pressing the entry whose drop-down is open closes the menu, as does pressing the bar
            // beside its entries.
            if (position < 0 || (position == loop.BarSelected && !loop.Popups.empty()))
                loop.Done = true;
            else
                OpenBarPopup(loop, position, false);
        }
        return;
    }
    // A press elsewhere cancels the menu. The message is consumed by the loop and not passed on to
    // the window under the mouse.
    if (IsButtonDown(msg.Message))
        loop.Done = true;
}

static void HandleLoopMessage(TMenuLoop& loop, const TMsg& msg)
{
    switch (msg.Message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Queues the character for a letter key, which the loop later reads as WM_CHAR or
        // WM_SYSCHAR and hands to MenuCharacter.
        TranslateMessage(msg);
        MenuKey(loop, uint32_t(msg.WParam));
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (msg.WParam == vk::Menu && loop.AltAlone)
            loop.Done = true;
        return;
    case WM_CHAR:
    case WM_SYSCHAR:
        loop.Keyboard = true;
        MenuCharacter(loop, char16_t(msg.WParam));
        return;
    default:
        if (IsMouseMessage(msg.Message) ||
            (msg.Message >= WM_NCMOUSEMOVE && msg.Message <= WM_NCMBUTTONDBLCLK)) {
            MenuMouse(loop, msg);
            return;
        }
        // Paint, timer and other messages still reach their windows, so the rest of the program
        // keeps working while the menu is open.
        DispatchMessage(msg);
    }
}

static void RunMenuLoop(TMenuLoop& loop)
{
    while (!loop.Done) {
        if (!IsWindow(loop.Owner))
            break;
        TMsg msg;
        if (!PeekMessage(msg, NullHwnd, 0, 0, PM_REMOVE)) {
            if (Notifies(loop))
                SendMessage(loop.Owner, WM_ENTERIDLE, MSGF_MENU,
                            HwndToParam(loop.Popups.empty() ? NullHwnd : loop.Popups.back().Window));
            // Checked again after WM_ENTERIDLE, whose handler may have ended the loop or posted
            // something; waiting regardless could leave the menu standing until the next input.
            if (!loop.Done && QueuedMessageCount() == 0)
                WaitMessage();
            continue;
        }
        if (msg.Message == WM_QUIT) {
            // Posts the quit message again, since this loop has removed it from the queue and the
            // program's outer loop needs it to end.
            PostQuitMessage(int32_t(msg.WParam));
            break;
        }
        HandleLoopMessage(loop, msg);
    }
}

static void StartLoop(TMenuLoop& loop, THMenu initMenu)
{
    // Set before the first message, so the owner's handlers already see IsInMenuLoop as true and
    // cannot start a second loop.
    CurrentMenuLoop() = &loop;
    SendMessage(loop.Owner, WM_ENTERMENULOOP, loop.Tracking ? 1 : 0, 0);
    if (Notifies(loop))
        SendMessage(loop.Owner, WM_INITMENU, TWParam(uint32_t(initMenu)), 0);
}

static void FinishLoop(TMenuLoop& loop)
{
    // The pop-ups close while the loop is still current; the bar's highlight and the closing
    // WM_MENUSELECT follow.
    ClosePopupsFrom(loop, 0);
    if (TMenuEntry* entry = EntryAt(loop.Bar, loop.BarSelected)) {
        entry->State &= ~uint32_t(MFS_HILITE);
        loop.BarSelected = -1;
        PaintMenuBar(loop.Owner);
    }
    if (Notifies(loop) && IsWindow(loop.Owner))
        SendMessage(loop.Owner, WM_MENUSELECT, TWParam(MakeLParam(0, 0xFFFF)), 0);
    // Cleared before WM_EXITMENULOOP, so a handler of that message can already open another menu.
    CurrentMenuLoop() = nullptr;
    if (IsWindow(loop.Owner))
        SendMessage(loop.Owner, WM_EXITMENULOOP, loop.Tracking ? 1 : 0, 0);
    // Posted rather than sent, so the command runs from the message queue after this function has
    // finished its cleanup. It carries the low 16 bits: id 0x12345 arrives as 0x2345.
    if (loop.Chosen && !(loop.Flags & TPM_RETURNCMD))
        PostMessage(loop.Owner, WM_COMMAND, TWParam(loop.Command & 0xFFFF), 0);
}

int32_t TrackPopupMenuEx(THMenu menu, uint32_t flags, int32_t x, int32_t y, THwnd owner,
                         const TTpmParams* params)
{
    // Menu loops do not nest: a call made while one runs returns 0 without sending messages.
    if (CurrentMenuLoop() || !IsMenu(menu) || !IsWindow(owner))
        return 0;
    TMenuLoop loop;
    loop.Owner = owner;
    loop.Flags = flags;
    loop.Tracking = true;
    loop.Keyboard = LastInputWasKeyboard();
    StartLoop(loop, menu);
    const bool shown = OpenPopup(loop, menu, {x, y}, flags, params ? &params->Exclude : nullptr,
                                 (flags & TPM_VERTICAL) != 0, 0, false);
    if (shown)
        RunMenuLoop(loop);
    // Runs even when no pop-up opened, so that the WM_ENTERMENULOOP sent by StartLoop gets its
    // matching WM_EXITMENULOOP.
    FinishLoop(loop);
    if (flags & TPM_RETURNCMD)
        return loop.Chosen ? int32_t(loop.Command) : 0;
    return shown ? 1 : 0;
}

void TrackMenuBar(THwnd hwnd, char16_t key, bool mouse, TPoint screenPoint)
{
    const THMenu bar = GetMenu(hwnd);
    // A window without a bar is covered too, since GetMenuItemCount gives -1 for a dead handle.
    if (CurrentMenuLoop() || GetMenuItemCount(bar) <= 0)
        return;
    TMenuLoop loop;
    loop.Owner = hwnd;
    loop.Bar = bar;
    loop.Keyboard = !mouse;
    StartLoop(loop, bar);
    if (mouse) {
        TRect windowRect;
        GetWindowRect(hwnd, windowRect);
        const int32_t position =
            MenuBarEntryAt(hwnd, {screenPoint.X - windowRect.Left, screenPoint.Y - windowRect.Top});
        if (position >= 0)
            OpenBarPopup(loop, position, false);
        else
            loop.Done = true;
    } else if (key == 0) {
        // Repaints because Keyboard is now set and MenuCuesShown answers true, which brings up the
        // "&" underlines.
        PaintMenuBar(hwnd);
        SelectBarEntry(loop, 0, false);
    } else {
        PaintMenuBar(hwnd);
        if (!MenuCharacter(loop, key))
            loop.Done = true;
    }
    // If Done was set above, this returns at once and FinishLoop still balances the start
    // messages.
    RunMenuLoop(loop);
    FinishLoop(loop);
}

bool GetMenuItemRect(THwnd hwnd, THMenu menu, uint32_t position, TRect& rect)
{
    const TMenuEntry* entry = EntryAt(menu, int32_t(position));
    if (!entry)
        return false;
    // The bar is checked first and needs no running loop; a pop-up menu has a rectangle only while
    // it is open in the current loop.
    if (GetMenu(hwnd) == menu) {
        rect = ScreenRectOfEntry(hwnd, entry->Rect, true);
        return true;
    }
    if (const TMenuLoop* loop = CurrentMenuLoop())
        for (const TOpenPopup& popup : loop->Popups)
            if (popup.Menu == menu) {
                rect = ScreenRectOfEntry(popup.Window, entry->Rect, false);
                return true;
            }
    return false;
}

bool EndMenu()
{
    TMenuLoop* loop = CurrentMenuLoop();
    if (!loop)
        return false;
    loop->Done = true;
    // Wakes the loop if it is sleeping in WaitMessage, so that it notices Done. The pop-ups are
    // still open when this function returns.
    PostMessage(loop->Owner, WM_NULL, 0, 0);
    return true;
}

// Tracks Alt outside a menu loop; the loop has its own flag for the same purpose.
static bool altAlone = false;

void ForgetAltPressedAlone()
{
    altAlone = false;
}

bool MenuKeyFromDefault(THwnd hwnd, uint32_t message, TWParam wParam)
{
    if (message == WM_SYSKEYDOWN || message == WM_KEYDOWN) {
        // Rewritten on each key press: Alt sets it and a following letter clears it, so releasing
        // Alt after a shortcut does not select the bar. Presses return false and continue through
        // default handling.
        altAlone = message == WM_SYSKEYDOWN && wParam == vk::Menu;
        return false;
    }
    // Alt released alone arrives without its modifier, as a plain key release.
    if (message != WM_SYSKEYUP && !(message == WM_KEYUP && wParam == vk::Menu))
        return false;
    // F10 works by itself, but not with Shift held, since Shift+F10 conventionally asks for a
    // context menu.
    const bool opens =
        (wParam == vk::Menu && altAlone) || (wParam == vk::F(10) && !(GetKeyState(vk::Shift) & 0x8000));
    altAlone = false;
    // The key may arrive at a child control; the bar belongs to its top-level window.
    const THwnd top = GetAncestorTopLevel(hwnd);
    if (!opens || top == NullHwnd || GetMenu(top) == NullMenu)
        return false;
    // Goes through WM_SYSCOMMAND, so the window's own procedure sees the request before a menu
    // opens.
    SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
    return true;
}

} // namespace host
