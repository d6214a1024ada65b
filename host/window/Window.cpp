/*
 * Keeps the program's windows as records in one shared TWindowing state and carries out creation,
 * destruction, the window tree, geometry, show states, texts, properties and atoms on them.
 * Callers hold handles; functions turn a handle into a TWindowRecord, change the record, push the
 * change to the Backend functions and tell the window procedure through SendMessage. A handler may
 * destroy the very window being worked on, so a record pointer has to be looked up again after a
 * message has been sent. Most changes of place, size, order and visibility run through
 * SetWindowPos, which ShowWindow, MoveWindow and DestroyWindow build on. InitWindowing has to run
 * before windows exist, and CreateWindowEx calls it itself.
 */
#include "host/window/Window.h"

#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "host/window/WindowInternal.h"
#include "host/window/MenuInternal.h"

#include <algorithm>

namespace host {

TWindowing& Windowing()
{
    // Allocated once and never deleted, so destructors of other static objects can still reach the
    // state while the program exits.
    static TWindowing* state = new TWindowing();
    return *state;
}

// Also returns a record whose destruction has begun, which the teardown needs because its handlers
// still ask for the window's data. Null when the handle table has no entry for the handle.
TWindowRecord* FindWindowRecord(THwnd hwnd)
{
    return static_cast<TWindowRecord*>(Windowing().Handles.Get(uint32_t(hwnd)));
}

// The stricter lookup, for work that must not start on a window already going down. From the
// moment Destroying is set this returns null, while FindWindowRecord keeps finding the record
// until FreeWindowTree removes it.
TWindowRecord* LiveWindowRecord(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window && !window->Destroying ? window : nullptr;
}

uint32_t CurrentMessageTime()
{
    // Keeps the low 32 bits of the tick count, so the value wraps to 0 after 0xFFFFFFFF. Compare
    // two times by unsigned subtraction, not by which one is larger.
    return uint32_t(TickCount64());
}

// ---------------------------------------------------------------------------------------------
// Classes

TClassRecord* FindClassRecord(std::u16string_view name)
{
    // Class names match without regard to ASCII case, so "Edit" and "EDIT" name the same class and
    // cannot both be registered.
    for (auto& c : Windowing().Classes)
        if (EqualIgnoringAsciiCase(c->Class.ClassName, name))
            return c.get();
    return nullptr;
}

bool RegisterClass(const TWndClass& windowClass)
{
    // An empty name or one already taken is refused, and the existing class stays as it was.
    if (windowClass.ClassName.empty() || FindClassRecord(windowClass.ClassName))
        return false;
    auto record = std::make_unique<TClassRecord>();
    record->Class = windowClass;
    // Each new window copies this procedure from its class. Without the replacement,
    // CallWindowProc would answer 0 to every message, and a 0 from WM_NCCREATE makes
    // CreateWindowEx fail.
    if (!record->Class.Proc)
        record->Class.Proc = DefaultWindowProc();
    // Windows keep a plain pointer to their class record. The vector holds unique_ptr, so the
    // records stay at their addresses when it grows or when another class is erased.
    Windowing().Classes.push_back(std::move(record));
    return true;
}

bool UnregisterClass(std::u16string_view className)
{
    auto& classes = Windowing().Classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (EqualIgnoringAsciiCase((*it)->Class.ClassName, className)) {
            // A class in use cannot go, since its windows point to the record. The count falls in
            // FreeWindowTree, so a window in the middle of its destruction still holds its class.
            if ((*it)->WindowCount > 0)
                return false;
            classes.erase(it);
            return true;
        }
    }
    return false;
}

bool GetClassInfo(std::u16string_view className, TWndClass& windowClass)
{
    TClassRecord* record = FindClassRecord(className);
    if (!record)
        return false;
    windowClass = record->Class;
    return true;
}

std::u16string GetClassName(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? window->Class->Class.ClassName : std::u16string();
}

uint32_t GetClassStyle(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? window->Class->Class.Style : 0;
}

// ---------------------------------------------------------------------------------------------
// Start and end

void InitWindowing()
{
    TWindowing& state = Windowing();
    if (state.Started)
        return;
    // Set before the registrations and the backend start, so a nested call made from one of them
    // returns at once instead of starting everything twice.
    state.Started = true;
    state.AppActive = true;
    RegisterPredefinedClasses();
    BackendStart();
    RegisterStandardControls();
}

void DoneWindowing()
{
    TWindowing& state = Windowing();
    if (!state.Started)
        return;
    // The last entry is read afresh in each round because destroying one window also takes the
    // windows it owns out of the list. DestroyWindow returns false for a window already being
    // destroyed; the break then prevents an endless loop.
    while (!state.TopLevels.empty()) {
        THwnd top = state.TopLevels.back();
        if (!DestroyWindow(top))
            break;
    }
    BackendStop();
    state.Started = false;
}

bool IsWindowingStarted()
{
    return Windowing().Started;
}

// Counts records from CreateWindowEx until FreeWindowTree deletes them, so windows in the middle
// of destruction are still included.
size_t WindowCount()
{
    return Windowing().LiveCount;
}

// ---------------------------------------------------------------------------------------------
// The top-level order

void MoveTopLevelToFront(THwnd hwnd)
{
    auto& tops = Windowing().TopLevels;
    // TopLevels runs from front to back. The handle is taken out first so that it never stands in
    // the list twice.
    auto it = std::find(tops.begin(), tops.end(), hwnd);
    if (it != tops.end())
        tops.erase(it);
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    auto place = tops.begin();
    // A window without WS_EX_TOPMOST goes behind the leading topmost ones. With topmost T1 and T2
    // in [T1, T2, A, B], moving B to the front gives [T1, T2, B, A]; a topmost window would go to
    // the very start.
    if (!(window->ExStyle & WS_EX_TOPMOST)) {
        while (place != tops.end()) {
            TWindowRecord* other = FindWindowRecord(*place);
            if (!other || !(other->ExStyle & WS_EX_TOPMOST))
                break;
            ++place;
        }
    }
    tops.insert(place, hwnd);
}

static void MoveTopLevelToBack(THwnd hwnd)
{
    auto& tops = Windowing().TopLevels;
    auto it = std::find(tops.begin(), tops.end(), hwnd);
    if (it != tops.end())
        tops.erase(it);
    tops.push_back(hwnd);
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

TPoint ClientOriginOnScreen(const TWindowRecord& window)
{
    // A child's Rect counts from the client area of its parent, a top-level Rect from the screen,
    // so the walk adds position and insets at each level. A child at (10, 20) with insets of 1,
    // inside a frame at (100, 100) without insets, has its client origin at (111, 121).
    TPoint origin{window.Rect.Left + window.Insets.Left, window.Rect.Top + window.Insets.Top};
    const TWindowRecord* parent = window.IsChild() ? FindWindowRecord(window.Parent) : nullptr;
    while (parent) {
        origin.X += parent->Rect.Left + parent->Insets.Left;
        origin.Y += parent->Rect.Top + parent->Insets.Top;
        parent = parent->IsChild() ? FindWindowRecord(parent->Parent) : nullptr;
    }
    return origin;
}

// Asks the window procedure how much of the window is frame and stores the answer as Insets.
// Returns true when the client rectangle changed; false can mean no change or that the window is
// gone, so callers look the record up again.
bool RecalcInsets(TWindowRecord& window)
{
    TRect oldClient = window.ClientRect();
    TNcCalcSize calc{window.Rect};
    THwnd hwnd = window.Handle;
    SendMessage(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<TLParam>(&calc));
    // The handler of WM_NCCALCSIZE may have destroyed the window, which would leave the reference
    // passed in dangling. From here on only the fresh pointer is used.
    TWindowRecord* live = FindWindowRecord(hwnd);
    if (!live)
        return false;
    // Insets are the distance from each window edge to the answered rectangle. For a window of 0
    // to 100 and an answer of 2 to 98, both sides get 2. Negative distances become 0, so an answer
    // cannot make the client area larger than the window.
    live->Insets = {
        std::max(0, calc.Rect.Left - live->Rect.Left), std::max(0, calc.Rect.Top - live->Rect.Top),
        std::max(0, live->Rect.Right - calc.Rect.Right), std::max(0, live->Rect.Bottom - calc.Rect.Bottom)};
    return !(live->ClientRect() == oldClient);
}

TRect DefaultInsets(const TWindowRecord& window)
{
    TRect insets;
    // Edge styles count for children only; a top-level window gets insets here just for its scroll
    // bars. The extended edges add up, and WS_BORDER takes precedence over WS_THICKFRAME: a child
    // with WS_EX_CLIENTEDGE and WS_BORDER gets 2 + 1 = 3 on each side.
    if (window.IsChild()) {
        int32_t edge = 0;
        if (window.ExStyle & WS_EX_CLIENTEDGE)
            edge += 2;
        if (window.ExStyle & WS_EX_STATICEDGE)
            edge += 1;
        if (window.Style & WS_BORDER)
            edge += 1;
        else if (window.Style & WS_THICKFRAME)
            edge += 4;
        insets = {edge, edge, edge, edge};
    }
    // Scroll bars come on top of the edge: the vertical one narrows the client area at the right,
    // the horizontal one at the bottom.
    if (window.Style & WS_VSCROLL)
        insets.Right += ScrollBarThickness(SB_VERT);
    if (window.Style & WS_HSCROLL)
        insets.Bottom += ScrollBarThickness(SB_HORZ);
    return insets;
}

// Registers the record first, then sends WM_GETMINMAXINFO (top-level only), WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_PARENTNOTIFY (children), WM_SIZE and WM_MOVE, and shows the window
// last. Any of these handlers may destroy the window, hence the repeated lookups. NullHwnd means
// that the class or parent was missing, a handler refused, or the window did not survive its
// creation.
THwnd CreateWindowEx(uint32_t exStyle, std::u16string_view className, std::u16string_view windowName,
                     uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height, THwnd parent,
                     uintptr_t id, void* createParams)
{
    InitWindowing();
    TWindowing& state = Windowing();
    TClassRecord* windowClass = FindClassRecord(className);
    if (!windowClass)
        return NullHwnd;
    const bool child = (style & WS_CHILD) != 0;
    // A child needs a live parent and fails without one. For a top-level window the parent only
    // serves to find an owner, so a missing or dying one leaves it without an owner.
    TWindowRecord* parentWindow = parent != NullHwnd ? LiveWindowRecord(parent) : nullptr;
    if (child && !parentWindow)
        return NullHwnd;

    auto* window = new TWindowRecord();
    // The handle exists before the first message goes out, so handlers can already use it with the
    // other functions here.
    THwnd hwnd = THwnd(state.Handles.Add(window));
    window->Handle = hwnd;
    window->Class = windowClass;
    ++windowClass->WindowCount;
    window->Proc = windowClass->Class.Proc;
    // These three bits are held back. WS_VISIBLE is set once ShowWindow really shows the window,
    // and minimized or maximized live in ShowState, from which GetWindowLongPtr puts the bits
    // back.
    window->Style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window->ExStyle = exStyle;
    window->Text = std::u16string(windowName);
    window->UiState = InitialUiState(child ? parent : NullHwnd);
    // A negative width or height counts as 0, so Right is never left of Left. The creation data
    // below still carries the numbers the caller gave.
    window->Rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    window->NormalRect = window->Rect;
    if (child) {
        window->Parent = parent;
        // A child made with id 0 takes its own handle value as id, which keeps it distinct from
        // its siblings.
        window->Id = id != 0 ? id : uintptr_t(uint32_t(hwnd));
        parentWindow->Children.push_back(hwnd);
    } else {
        // The owner is the top-level window above the given parent, so naming a button as parent
        // makes its frame the owner.
        if (parentWindow)
            window->Owner = GetAncestorTopLevel(parent);
        state.TopLevels.push_back(hwnd);
        MoveTopLevelToFront(hwnd);
    }
    ++state.LiveCount;
    if (!(exStyle & WS_EX_HOST_UNMAPPED))
        BackendCreate(*window);

    // Lives on this function's stack and serves both WM_NCCREATE and WM_CREATE. A handler must
    // copy what it needs, since the pointer is invalid after creation returns.
    TCreateStruct create;
    create.CreateParams = createParams;
    create.Parent = parent;
    create.Id = window->Id;
    create.X = x;
    create.Y = y;
    create.Width = width;
    create.Height = height;
    create.Style = style;
    create.ExStyle = exStyle;
    create.Name = std::u16string(windowName);
    create.ClassName = windowClass->Class.ClassName;

    if (!child) {
        TMinMaxInfo info;
        // Goes out before WM_NCCREATE, so a procedure must be able to take this message before it
        // has received its creation data.
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<TLParam>(&info));
    }
    // A procedure that answers 0 refuses the window. DestroyWindow then does the full teardown, so
    // that procedure still receives WM_DESTROY and WM_NCDESTROY.
    if (SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<TLParam>(&create)) == 0) {
        DestroyWindow(hwnd);
        return NullHwnd;
    }
    if (!LiveWindowRecord(hwnd))
        return NullHwnd;
    if (!child && (style & (WS_MAXIMIZE | WS_MINIMIZE))) {
        // Made in its state, shown or not.
        TWindowRecord* w = FindWindowRecord(hwnd);
        // The asked-for rectangle is kept as the normal one, so a later restore returns to it.
        // When both style bits are set, maximized wins.
        w->NormalRect = w->Rect;
        w->ShowState = (style & WS_MAXIMIZE) ? TShowState::Maximized : TShowState::Minimized;
        if (w->ShowState == TShowState::Maximized)
            w->Rect = BackendScreenRect(true, {x, y});
        if (w->Widget)
            BackendApplyGeometry(*w);
    }
    RecalcInsets(*FindWindowRecord(hwnd));
    // Only -1 refuses creation here; other answers, 0 included, let it go on.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<TLParam>(&create)) == -1) {
        DestroyWindow(hwnd);
        return NullHwnd;
    }
    // The pointer from before the messages may be stale, so it is fetched again, and a window
    // destroyed in its own WM_CREATE ends the creation.
    window = LiveWindowRecord(hwnd);
    if (!window)
        return NullHwnd;
    window->Created = true;
    FollowClientSize(*window);
    if (window->Widget)
        BackendApplyGeometry(*window);
    // The message number sits in the low word and the lower 16 bits of the id above it: an id of
    // 0x12345 arrives as 0x2345. The parent gets the full handle in lParam.
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, TWParam(WM_CREATE) | (TWParam(uint16_t(window->Id)) << 16),
                    HwndToParam(hwnd));
    if (!LiveWindowRecord(hwnd))
        return NullHwnd;
    TWindowRecord* created = FindWindowRecord(hwnd);
    TRect client = created->ClientRect();
    const uint32_t sizeKind = created->SizeKind();
    // A minimized window reports a client size of 0 by 0, although its Rect still holds the larger
    // size.
    if (sizeKind == SIZE_MINIMIZED)
        client = {};
    SendMessage(hwnd, WM_SIZE, sizeKind, MakeLParam(client.Width(), client.Height()));
    if (TWindowRecord* w = LiveWindowRecord(hwnd)) {
        // WM_MOVE carries the corner of the client area, not of the window: in the parent's client
        // coordinates for a child, on the screen for a top-level window.
        TPoint origin{w->Rect.Left + w->Insets.Left, w->Rect.Top + w->Insets.Top};
        SendMessage(hwnd, WM_MOVE, 0, MakeLParam(origin.X, origin.Y));
    }
    if (!LiveWindowRecord(hwnd))
        return NullHwnd;
    if (style & WS_VISIBLE) {
        // SW_SHOW leaves the show state as it is, which suits a child. Top-level windows get the
        // command that matches the styles held back above, with maximized tested before minimized
        // as in the earlier step.
        int32_t command = child ? SW_SHOW : SW_SHOWNORMAL;
        if (!child && (style & WS_MAXIMIZE))
            command = SW_SHOWMAXIMIZED;
        else if (!child && (style & WS_MINIMIZE))
            command = SW_SHOWMINNOACTIVE;
        else if (!child && (exStyle & WS_EX_NOACTIVATE))
            command = SW_SHOWNA;
        ShowWindow(hwnd, command);
    }
    // Showing sends messages too, so the handle is handed out only if the window is still alive.
    return LiveWindowRecord(hwnd) ? hwnd : NullHwnd;
}

bool IsWindow(THwnd hwnd)
{
    return LiveWindowRecord(hwnd) != nullptr;
}

// First pass of the teardown: WM_DESTROY from the parent down to its children, while all records
// still exist. Nothing is freed here, so a parent's handler can still read its children.
static void SendDestroyTree(THwnd hwnd)
{
    if (!FindWindowRecord(hwnd))
        return;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    // A copy, because handlers may add or remove children while the loop runs; each handle is
    // looked up before use.
    std::vector<THwnd> children = window->Children;
    for (THwnd c : children) {
        if (TWindowRecord* cw = FindWindowRecord(c)) {
            // Set before the child hears of it. A DestroyWindow call on the child from a handler
            // then returns false instead of starting a second teardown.
            cw->Destroying = true;
            SendDestroyTree(c);
        }
    }
}

// Second pass: frees the children first, then sends WM_NCDESTROY and removes the record.
// WM_NCDESTROY is thus the last message of the teardown, and at that moment the window's own
// record is still readable.
static void FreeWindowTree(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    std::vector<THwnd> children = window->Children;
    for (THwnd c : children)
        FreeWindowTree(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // The handler of WM_NCDESTROY may have led to the record being freed already, so it is looked
    // up once more before the cleanup touches it.
    window = FindWindowRecord(hwnd);
    if (!window)
        return;
    TWindowing& state = Windowing();
    // Queue, paint and backend state refer to this window and must let go of it while the record
    // still exists.
    ForgetQueueStateOf(hwnd);
    ForgetPaintState(*window);
    if (window->Widget)
        BackendDestroy(*window);
    if (window->IsChild()) {
        if (TWindowRecord* parent = FindWindowRecord(window->Parent)) {
            auto& list = parent->Children;
            list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
        }
    } else {
        auto& tops = state.TopLevels;
        tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
        // Other top-level windows may remember this one as their last active popup; the entry is
        // cleared so that the handle does not linger there.
        for (THwnd t : tops)
            if (TWindowRecord* other = FindWindowRecord(t); other && other->LastActivePopup == hwnd)
                other->LastActivePopup = NullHwnd;
    }
    --window->Class->WindowCount;
    // The handle leaves the table before the record is deleted, so no lookup can return a pointer
    // to freed memory.
    state.Handles.Remove(uint32_t(hwnd));
    --state.LiveCount;
    delete window;
}

// Takes down owned windows, hides the window, marks it as Destroying, drops its input state,
// notifies the parent and then runs the two passes. Returns false when the handle is unknown or
// its destruction is already under way, which makes nested calls harmless no-ops.
bool DestroyWindow(THwnd hwnd)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window)
        return false;
    if (!window->IsChild()) {
        // Collected before destroying, because each DestroyWindow call removes entries from
        // TopLevels and would upset a loop over it.
        std::vector<THwnd> owned;
        for (THwnd t : Windowing().TopLevels)
            if (TWindowRecord* other = LiveWindowRecord(t); other && other->Owner == hwnd)
                owned.push_back(t);
        for (THwnd o : owned)
            DestroyWindow(o);
        // Handlers of the owned windows may have destroyed this one in the meantime. The caller's
        // wish is then fulfilled, so the answer is true.
        window = LiveWindowRecord(hwnd);
        if (!window)
            return true;
    }
    // Hidden while the window still counts as live: SetWindowPos leaves out WM_WINDOWPOSCHANGING
    // and WM_WINDOWPOSCHANGED once Destroying is set.
    if (window->Style & WS_VISIBLE)
        SetWindowPos(hwnd, NullHwnd, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    window = LiveWindowRecord(hwnd);
    if (!window)
        return true;
    window->Destroying = true;
    // The menu of a bar belongs to whoever made it; it only forgets the window.
    if (TMenuRecord* bar = FindMenuRecord(THMenu(window->Menu)); bar && bar->BarWindow == hwnd)
        bar->BarWindow = NullHwnd;
    ForgetInputStateOf(hwnd, true);
    // From here on FindWindowRecord is needed, since LiveWindowRecord no longer returns a window
    // marked as Destroying.
    window = FindWindowRecord(hwnd);
    if (window && window->IsChild() && !(window->ExStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(window->Parent, WM_PARENTNOTIFY,
                    TWParam(WM_DESTROY) | (TWParam(uint16_t(window->Id)) << 16), HwndToParam(hwnd));
    SendDestroyTree(hwnd);
    FreeWindowTree(hwnd);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Procedures and window data

TWndProc GetWindowProc(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? window->Proc : TWndProc{};
}

TWndProc SetWindowProc(THwnd hwnd, TWndProc proc)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return {};
    // Hands back the procedure that was in place, so the new one can pass messages on to it
    // through CallWindowProc.
    return std::exchange(window->Proc, proc);
}

TLResult CallWindowProc(TWndProc proc, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    // An empty procedure answers 0, the same as a handler that returns 0.
    if (!proc)
        return 0;
    return proc.Function(proc.Object, hwnd, message, wParam, lParam);
}

intptr_t GetWindowLongPtr(THwnd hwnd, int32_t index)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return 0;
    switch (index) {
    case GWL_STYLE:
        // The stored Style never holds the minimized and maximized bits; they are worked out from
        // ShowState, so callers see them as ordinary style bits.
        return intptr_t(window->Style | (window->ShowState == TShowState::Minimized ? WS_MINIMIZE : 0) |
                        (window->ShowState == TShowState::Maximized ? WS_MAXIMIZE : 0));
    case GWL_EXSTYLE:
        return intptr_t(window->ExStyle);
    case GWLP_ID:
        return intptr_t(window->Id);
    case GWLP_USERDATA:
        return window->UserData;
    default:
        return 0;
    }
}

// Changes the record only. New styles reach the frame and the backend through SetWindowPos with
// SWP_FRAMECHANGED. A return of 0 can be the old value, an unknown index or an unknown window.
intptr_t SetWindowLongPtr(THwnd hwnd, int32_t index, intptr_t value)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return 0;
    intptr_t old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWL_STYLE: {
        // Visibility cannot be changed this way: the current WS_VISIBLE bit stays whatever the
        // value says, and the show state bits are dropped. Writing a style without WS_VISIBLE to a
        // visible window leaves it visible.
        uint32_t keep = window->Style & WS_VISIBLE;
        window->Style = (uint32_t(value) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) | keep;
        break;
    }
    case GWL_EXSTYLE:
        // Whether a window was made without a backend counterpart is settled at creation, so this
        // bit keeps its current value.
        window->ExStyle = (uint32_t(value) & ~WS_EX_HOST_UNMAPPED) | (window->ExStyle & WS_EX_HOST_UNMAPPED);
        break;
    case GWLP_ID:
        window->Id = uintptr_t(value);
        break;
    case GWLP_USERDATA:
        window->UserData = value;
        break;
    default:
        return 0;
    }
    return old;
}

uintptr_t GetDlgCtrlID(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window && window->IsChild() ? window->Id : 0;
}

// ---------------------------------------------------------------------------------------------
// The tree

THwnd GetParent(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return NullHwnd;
    // For a top-level window this is its owner, so a result that is not null does not prove that
    // the window is a child.
    return window->IsChild() ? window->Parent : window->Owner;
}

// Moves the window between child lists and the top-level order and returns the former parent.
// NullHwnd is ambiguous: it stands for a refusal as well as for a window that had no parent
// before.
THwnd SetParent(THwnd hwnd, THwnd parent)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    // A window cannot go under itself or one of its own descendants; that would close a loop which
    // the walks up the parents could never leave.
    if (!window || hwnd == parent || (parent != NullHwnd && IsChild(hwnd, parent)))
        return NullHwnd;
    TWindowRecord* newParent = parent != NullHwnd ? LiveWindowRecord(parent) : nullptr;
    if (parent != NullHwnd && !newParent)
        return NullHwnd;
    TWindowing& state = Windowing();
    THwnd old = window->IsChild() ? window->Parent : NullHwnd;
    if (window->IsChild()) {
        if (TWindowRecord* p = FindWindowRecord(window->Parent)) {
            auto& list = p->Children;
            list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
        }
    } else {
        auto& tops = state.TopLevels;
        tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
    }
    // The window becomes the front child and loses its owner. Rect is not converted here: its
    // numbers now count from the new parent's client area, so a caller who wants the same place on
    // the screen has to move the window.
    if (newParent) {
        window->Style |= WS_CHILD;
        window->Parent = parent;
        window->Owner = NullHwnd;
        newParent->Children.insert(newParent->Children.begin(), hwnd);
    } else {
        window->Style &= ~WS_CHILD;
        window->Parent = NullHwnd;
        state.TopLevels.push_back(hwnd);
        MoveTopLevelToFront(hwnd);
    }
    if (window->Widget)
        BackendSetParent(*window);
    return old;
}

THwnd GetAncestorTopLevel(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    while (window && window->IsChild()) {
        TWindowRecord* parent = FindWindowRecord(window->Parent);
        // When a parent's record is missing the climb ends, and the highest window reached is
        // returned.
        if (!parent)
            break;
        window = parent;
    }
    return window ? window->Handle : NullHwnd;
}

// Points into the live list, so the result is good only until windows are created, destroyed or
// reordered.
static const std::vector<THwnd>* SiblingList(const TWindowRecord& window)
{
    if (window.IsChild()) {
        TWindowRecord* parent = FindWindowRecord(window.Parent);
        return parent ? &parent->Children : nullptr;
    }
    return &Windowing().TopLevels;
}

THwnd GetWindow(THwnd hwnd, uint32_t relation)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return NullHwnd;
    // Owner and first child come from the window's own record, so they are answered before any
    // sibling list is needed.
    if (relation == GW_OWNER)
        return window->IsChild() ? NullHwnd : window->Owner;
    if (relation == GW_CHILD)
        return window->Children.empty() ? NullHwnd : window->Children.front();
    const std::vector<THwnd>* siblings = SiblingList(*window);
    if (!siblings || siblings->empty())
        return NullHwnd;
    auto it = std::find(siblings->begin(), siblings->end(), hwnd);
    // Lists run from front to back, so next means one place further behind. In [A, B, C] the next
    // of A is B, and both the previous of A and the next of C are NullHwnd.
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        return it != siblings->end() && it + 1 != siblings->end() ? *(it + 1) : NullHwnd;
    case GW_HWNDPREV:
        return it != siblings->end() && it != siblings->begin() ? *(it - 1) : NullHwnd;
    default:
        return NullHwnd;
    }
}

// True at any depth below the parent, but not for the parent itself. The walk ends at a top-level
// window, so owned windows do not count as children.
bool IsChild(THwnd parent, THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    while (window && window->IsChild()) {
        if (window->Parent == parent)
            return true;
        window = FindWindowRecord(window->Parent);
    }
    return false;
}

// Returns a copy in front-to-back order, so the caller can loop over it while handlers create or
// destroy windows.
std::vector<THwnd> GetChildWindows(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? window->Children : std::vector<THwnd>();
}

// Also a copy; a window in it may be gone by the time the caller reaches it, so test each with
// IsWindow before use, as BroadcastToTopLevels does.
std::vector<THwnd> GetTopLevelWindows()
{
    return Windowing().TopLevels;
}

THwnd GetLastActivePopup(THwnd hwnd)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window)
        return NullHwnd;
    if (window->LastActivePopup != NullHwnd && LiveWindowRecord(window->LastActivePopup))
        return window->LastActivePopup;
    // With no popup recorded, or one that is no longer alive, the window itself is the answer.
    return hwnd;
}

// ---------------------------------------------------------------------------------------------
// Geometry

bool GetWindowRect(THwnd hwnd, TRect& rect)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    rect = window->Rect;
    // A child's Rect is relative to its parent's client area and is shifted to the screen here; a
    // top-level Rect is in screen coordinates already.
    if (window->IsChild()) {
        if (TWindowRecord* parent = FindWindowRecord(window->Parent)) {
            TPoint origin = ClientOriginOnScreen(*parent);
            rect = {rect.Left + origin.X, rect.Top + origin.Y, rect.Right + origin.X, rect.Bottom + origin.Y};
        }
    }
    return true;
}

bool GetClientRect(THwnd hwnd, TRect& rect)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    rect = window->ClientRect();
    return true;
}

bool ClientToScreen(THwnd hwnd, TPoint& point)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    TPoint origin = ClientOriginOnScreen(*window);
    point.X += origin.X;
    point.Y += origin.Y;
    return true;
}

bool ScreenToClient(THwnd hwnd, TPoint& point)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    TPoint origin = ClientOriginOnScreen(*window);
    point.X -= origin.X;
    point.Y -= origin.Y;
    return true;
}

void MapWindowPoints(THwnd from, THwnd to, TPoint* points, size_t count)
{
    // The shift is the origin of the source minus the origin of the target. From a window at (150,
    // 80) to one at (100, 50) it is (50, 30), so the point (0, 0) becomes (50, 30). NullHwnd
    // stands for the screen and adds nothing.
    TPoint delta;
    if (TWindowRecord* window = from != NullHwnd ? FindWindowRecord(from) : nullptr) {
        TPoint origin = ClientOriginOnScreen(*window);
        delta.X += origin.X;
        delta.Y += origin.Y;
    }
    if (TWindowRecord* window = to != NullHwnd ? FindWindowRecord(to) : nullptr) {
        TPoint origin = ClientOriginOnScreen(*window);
        delta.X -= origin.X;
        delta.Y -= origin.Y;
    }
    for (size_t i = 0; i < count; ++i) {
        points[i].X += delta.X;
        points[i].Y += delta.Y;
    }
}

static void ApplyZOrder(TWindowRecord& window, THwnd insertAfter)
{
    THwnd hwnd = window.Handle;
    if (!window.IsChild()) {
        // The topmost bit changes before the move because MoveTopLevelToFront reads it to choose
        // the place.
        if (insertAfter == HWND_TOPMOST)
            window.ExStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            window.ExStyle &= ~WS_EX_TOPMOST;
        if (insertAfter == HWND_BOTTOM) {
            MoveTopLevelToBack(hwnd);
        } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            MoveTopLevelToFront(hwnd);
        } else {
            auto& tops = Windowing().TopLevels;
            // Taken out before the target is searched, so the position is right for the shortened
            // list: placing A behind B in [A, B, C] goes over [B, C] to [B, A, C]. A target that
            // is not in the list puts the window at the back.
            tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
            auto it = std::find(tops.begin(), tops.end(), insertAfter);
            tops.insert(it == tops.end() ? tops.end() : it + 1, hwnd);
        }
    } else {
        TWindowRecord* parent = FindWindowRecord(window.Parent);
        if (!parent)
            return;
        // Children have no topmost group, so the topmost values simply mean the front of the
        // parent's list.
        auto& list = parent->Children;
        list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
        if (insertAfter == HWND_BOTTOM) {
            list.push_back(hwnd);
        } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            list.insert(list.begin(), hwnd);
        } else {
            auto it = std::find(list.begin(), list.end(), insertAfter);
            list.insert(it == list.end() ? list.end() : it + 1, hwnd);
        }
    }
    if (window.Widget)
        BackendApplyZOrder(window);
}

// Reports bounds already stored in the record. It adds SWP_NOMOVE or SWP_NOSIZE for what stayed
// equal, so the receiver can tell which part changed.
void NotifyBoundsChanged(THwnd hwnd, const TRect& oldRect, const TRect& oldClient, uint32_t flags)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    TWindowPos pos{
        hwnd, NullHwnd, window->Rect.Left, window->Rect.Top, window->Rect.Width(), window->Rect.Height(),
        flags};
    if (window->Rect.Left == oldRect.Left && window->Rect.Top == oldRect.Top)
        pos.Flags |= SWP_NOMOVE;
    // A changed client area counts as a change of size even when the outer size is equal, for
    // example after a scroll bar appeared. SWP_FRAMECHANGED forces the size to be reported;
    // ChangeShowState relies on that.
    if (window->Rect.Width() == oldRect.Width() && window->Rect.Height() == oldRect.Height() &&
        window->ClientRect() == oldClient && !(flags & SWP_FRAMECHANGED))
        pos.Flags |= SWP_NOSIZE;
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<TLParam>(&pos));
}

// Asks the window through WM_WINDOWPOSCHANGING, applies bounds, frame, order and visibility in
// that order, repaints what is needed and reports with WM_WINDOWPOSCHANGED. The last message is
// left out when nothing changed or the window is being destroyed.
bool SetWindowPos(THwnd hwnd, THwnd insertAfter, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t flags)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    TWindowPos pos{hwnd, insertAfter, x, y, width, height, flags};
    // Parts the caller does not want changed are filled with the current values, so the handler
    // sees real numbers instead of unused arguments.
    if (flags & SWP_NOMOVE) {
        pos.X = window->Rect.Left;
        pos.Y = window->Rect.Top;
    }
    if (flags & SWP_NOSIZE) {
        pos.Width = window->Rect.Width();
        pos.Height = window->Rect.Height();
    }
    if (!window->Destroying)
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<TLParam>(&pos));
    window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    // The handler may have edited the position, the size and the flags, so the flags are read back
    // and the caller's arguments are not used for them.
    flags = pos.Flags;
    if (!window->IsChild() && !(flags & SWP_NOSIZE)) {
        // Applied after the handler, so its answer cannot push a top-level window below its
        // minimum size either.
        pos.Width = std::max(pos.Width, window->MinimumSize.X);
        pos.Height = std::max(pos.Height, window->MinimumSize.Y);
    }
    // Taken after the handler has run, since it may have moved the window itself; the comparisons
    // below need the state right before this change.
    const TRect oldRect = window->Rect;
    const TRect oldClient = window->ClientRect();
    const bool wasVisible = IsWindowVisible(hwnd);
    bool changed = false;

    TRect newRect = {pos.X, pos.Y, pos.X + std::max(0, pos.Width), pos.Y + std::max(0, pos.Height)};
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        if (!(newRect == oldRect)) {
            window->Rect = newRect;
            changed = true;
        }
    }
    if (changed || (flags & SWP_FRAMECHANGED)) {
        // SWP_FRAMECHANGED runs this step even with equal bounds, which is how a changed style
        // reaches the backend and the insets.
        if (flags & SWP_FRAMECHANGED)
            BackendApplyStyles(*window);
        RecalcInsets(*window);
        window = FindWindowRecord(hwnd);
        if (!window)
            return false;
        FollowClientSize(*window);
        if (window->Widget)
            BackendApplyGeometry(*window);
        changed = true;
    }
    // The normal rectangle follows the window only in the normal state, so moving a maximized
    // window does not spoil the place it restores to.
    if (!window->IsChild() && window->ShowState == TShowState::Normal)
        window->NormalRect = window->Rect;
    if (!(flags & SWP_NOZORDER)) {
        ApplyZOrder(*window, insertAfter);
        // A request for a new order counts as a change even if the window ends up in the same
        // place, so WM_WINDOWPOSCHANGED is still sent.
        changed = true;
    }

    if ((flags & SWP_SHOWWINDOW) && !(window->Style & WS_VISIBLE)) {
        window->Style |= WS_VISIBLE;
        // Only a top-level window shown without SWP_NOACTIVATE asks the backend to activate it.
        if (window->Widget)
            BackendSetVisible(*window, true, !(flags & SWP_NOACTIVATE) && !window->IsChild());
        InvalidateRect(hwnd, nullptr, true);
        changed = true;
    } else if ((flags & SWP_HIDEWINDOW) && (window->Style & WS_VISIBLE)) {
        window->Style &= ~WS_VISIBLE;
        if (window->Widget)
            BackendSetVisible(*window, false, false);
        changed = true;
    }
    // The first branch handles a real change of visibility with activation allowed. The second
    // catches an active window that is hidden with SWP_NOACTIVATE, as DestroyWindow does, so that
    // it does not stay the active one.
    if (!window->IsChild() && wasVisible != IsWindowVisible(hwnd) && !(flags & SWP_NOACTIVATE)) {
        if (IsWindowVisible(hwnd)) {
            SetActiveWindow(hwnd);
        } else if (Windowing().Active == hwnd) {
            ForgetInputStateOf(hwnd, false);
        }
    } else if (!window->IsChild() && !IsWindowVisible(hwnd) && Windowing().Active == hwnd) {
        ForgetInputStateOf(hwnd, false);
    }
    // Activation may have run handlers that destroyed the window. The change itself was made, so
    // the result is true.
    window = FindWindowRecord(hwnd);
    if (!window)
        return true;
    if (window->IsChild() && wasVisible && (changed || !IsWindowVisible(hwnd))) {
        // The parent has to repaint the place the child left. The old Rect is already in the
        // parent's client coordinates and can be passed on unchanged.
        TRect area = oldRect;
        InvalidateRect(window->Parent, &area, true);
    }
    if (changed && IsWindowVisible(hwnd) && !(oldRect == window->Rect)) {
        uint32_t classStyle = window->Class->Class.Style;
        // Content that depends on the size is redrawn in full only if the class asks for it:
        // CS_HREDRAW for a new width, CS_VREDRAW for a new height. A plain move triggers neither.
        bool redrawAll = (oldRect.Width() != window->Rect.Width() && (classStyle & CS_HREDRAW)) ||
                         (oldRect.Height() != window->Rect.Height() && (classStyle & CS_VREDRAW));
        if (redrawAll && !(flags & SWP_NOREDRAW))
            InvalidateRect(hwnd, nullptr, true);
    }
    if (changed && !window->Destroying)
        NotifyBoundsChanged(hwnd, oldRect, oldClient, flags);
    return true;
}

bool MoveWindow(THwnd hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint)
{
    return SetWindowPos(hwnd, NullHwnd, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void SetWindowMinimumSize(THwnd hwnd, TPoint size)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || window->IsChild())
        return;
    window->MinimumSize = {std::max(0, size.X), std::max(0, size.Y)};
    BackendApplyMinimumSize(*window);
    const TRect& rect = window->Rect;
    // Passes the current size and lets SetWindowPos raise it. At 200 by 100 with a minimum of 300
    // by 80, the window becomes 300 by 100.
    if (rect.Width() < window->MinimumSize.X || rect.Height() < window->MinimumSize.Y)
        SetWindowPos(hwnd, NullHwnd, 0, 0, rect.Width(), rect.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TPoint GetWindowMinimumSize(THwnd hwnd)
{
    const TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? window->MinimumSize : TPoint{};
}

static void BroadcastToTopLevels(uint32_t message)
{
    for (THwnd top : GetTopLevelWindows())
        if (IsWindow(top))
            SendMessage(top, message, 0, 0);
}

void BroadcastFontChange()
{
    BroadcastToTopLevels(WM_FONTCHANGE);
}

void BroadcastSettingChange()
{
    BroadcastToTopLevels(WM_SETTINGCHANGE);
}

bool BringWindowToTop(THwnd hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Every window from this one up to its top-level window must have WS_VISIBLE. A visible button in
// a hidden frame gives false; the owner of a top-level window plays no part.
bool IsWindowVisible(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    while (window) {
        if (!(window->Style & WS_VISIBLE))
            return false;
        if (!window->IsChild())
            return true;
        window = FindWindowRecord(window->Parent);
    }
    return false;
}

bool IsIconic(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window && window->ShowState == TShowState::Minimized;
}

bool IsZoomed(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window && window->ShowState == TShowState::Maximized;
}

static void ChangeShowState(THwnd hwnd, TShowState state)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || window->ShowState == state)
        return;
    const TRect oldRect = window->Rect;
    const TRect oldClient = window->ClientRect();
    // Saved only on leaving the normal state. Going from normal to maximized to minimized and back
    // to normal therefore returns to the first rectangle, not the maximized one.
    if (window->ShowState == TShowState::Normal)
        window->NormalRect = window->Rect;
    window->ShowState = state;
    // A maximized child fills its parent's client area, a top-level window the work area of its
    // screen. Minimizing leaves Rect untouched.
    if (state == TShowState::Maximized) {
        if (window->IsChild()) {
            TRect parentClient;
            GetClientRect(window->Parent, parentClient);
            window->Rect = parentClient;
        } else {
            window->Rect = BackendScreenRect(true, {window->Rect.Left, window->Rect.Top});
        }
    } else if (state == TShowState::Normal) {
        window->Rect = window->NormalRect;
    }
    RecalcInsets(*window);
    window = FindWindowRecord(hwnd);
    if (!window)
        return;
    FollowClientSize(*window);
    if (window->Widget) {
        BackendApplyShowState(*window);
        BackendApplyGeometry(*window);
    }
    if (state != TShowState::Minimized)
        InvalidateRect(hwnd, nullptr, true);
    // A change of state always reports the size, so that WM_SIZE carries the new kind.
    NotifyBoundsChanged(hwnd, oldRect, oldClient, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Returns whether the window's own WS_VISIBLE bit was set before, not whether the call worked. The
// bit is read without regard to hidden parents.
bool ShowWindow(THwnd hwnd, int32_t command)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window)
        return false;
    const bool wasVisible = (window->Style & WS_VISIBLE) != 0;
    const bool child = window->IsChild();
    if (command == SW_HIDE) {
        if (!wasVisible)
            return false;
        SendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
        SetWindowPos(hwnd, NullHwnd, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
        if (TWindowRecord* hidden = LiveWindowRecord(hwnd); hidden && (hidden->ExStyle & WS_EX_MDICHILD))
            RefreshFrameTitle(hwnd);
        return true;
    }
    // The starting values are those for SW_SHOW and other commands without a case below: keep the
    // show state and activate, unless the window is a child.
    bool activate = !child;
    TShowState state = window->ShowState;
    switch (command) {
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        state = TShowState::Normal;
        break;
    case SW_SHOWNOACTIVATE:
        state = TShowState::Normal;
        activate = false;
        break;
    case SW_SHOWNA:
        activate = false;
        break;
    case SW_SHOWMINIMIZED:
        state = TShowState::Minimized;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        state = TShowState::Minimized;
        activate = false;
        break;
    case SW_SHOWMAXIMIZED:
        state = TShowState::Maximized;
        break;
    default:
        break;
    }
    // The window's own style overrules the command, so SW_SHOWNORMAL does not activate such a
    // window either.
    if (window->ExStyle & WS_EX_NOACTIVATE)
        activate = false;
    if (!wasVisible)
        SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
    if (!LiveWindowRecord(hwnd))
        return wasVisible;
    // The state changes before the window is made visible, so it appears at its final size at
    // once.
    ChangeShowState(hwnd, state);
    // Without activation the window also keeps its place in the order, so it does not jump in
    // front of the one the user works with.
    SetWindowPos(hwnd, NullHwnd, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | (activate ? 0 : SWP_NOACTIVATE) |
                     (activate ? 0 : SWP_NOZORDER));
    // SetWindowPos activates only when visibility changes, so a window that was visible already is
    // activated here.
    if (activate && !child && LiveWindowRecord(hwnd) && state != TShowState::Minimized)
        SetActiveWindow(hwnd);
    if (!child && (command == SW_MINIMIZE) && Windowing().Active == hwnd)
        ForgetInputStateOf(hwnd, false);
    if (TWindowRecord* shown = LiveWindowRecord(hwnd); shown && (shown->ExStyle & WS_EX_MDICHILD))
        RefreshFrameTitle(hwnd);
    return wasVisible;
}

bool GetWindowPlacement(THwnd hwnd, TWindowPlacement& placement)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    placement.ShowCmd = window->ShowState == TShowState::Minimized   ? SW_SHOWMINIMIZED
                        : window->ShowState == TShowState::Maximized ? SW_SHOWMAXIMIZED
                                                                     : SW_SHOWNORMAL;
    // Outside the normal state Rect holds the maximized or last bounds, so the remembered normal
    // rectangle is reported instead.
    placement.NormalPosition = window->ShowState == TShowState::Normal ? window->Rect : window->NormalRect;
    return true;
}

bool SetWindowPlacement(THwnd hwnd, const TWindowPlacement& placement)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    // For a maximized or minimized window only this value changes now, and it takes effect at the
    // next restore. A normal window is moved right away.
    window->NormalRect = placement.NormalPosition;
    if (window->ShowState == TShowState::Normal) {
        const TRect& r = placement.NormalPosition;
        SetWindowPos(hwnd, NullHwnd, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    int32_t command = int32_t(placement.ShowCmd);
    if (command != 0 && (window->Style & WS_VISIBLE))
        ShowWindow(hwnd, command);
    return true;
}

// Returns whether the window was disabled before the call, not whether the call worked; an unknown
// window gives false as well.
bool EnableWindow(THwnd hwnd, bool enable)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window)
        return false;
    const bool wasDisabled = (window->Style & WS_DISABLED) != 0;
    // No message is sent when nothing changes. For an enabled window and enable set to true, both
    // sides are false and the call ends here.
    if (wasDisabled == !enable)
        return wasDisabled;
    if (!enable) {
        // Sent while the window is still enabled, so it can end a drag or other mode first. Its
        // handler may destroy the window, hence the new lookup.
        SendMessage(hwnd, WM_CANCELMODE, 0, 0);
        window = LiveWindowRecord(hwnd);
        if (!window)
            return wasDisabled;
        window->Style |= WS_DISABLED;
        TWindowing& state = Windowing();
        // Focus and capture must not stay with a disabled window or anything inside it, or input
        // would keep reaching it.
        if (state.Focus != NullHwnd && (state.Focus == hwnd || IsChild(hwnd, state.Focus)))
            SetFocus(NullHwnd);
        if (state.Capture != NullHwnd && (state.Capture == hwnd || IsChild(hwnd, state.Capture)))
            ReleaseCapture();
    } else {
        window->Style &= ~WS_DISABLED;
    }
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

// Looks at the window's own bit only; a child of a disabled window can still count as enabled.
bool IsWindowEnabled(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window && !(window->Style & WS_DISABLED);
}

static bool RectOnScreen(const TWindowRecord& window, TRect& rect)
{
    return GetWindowRect(window.Handle, rect);
}

// Goes down one level per round, taking the frontmost child that contains the point, until no
// child matches.
static THwnd DeepestChildAt(THwnd hwnd, TPoint screenPoint)
{
    for (;;) {
        TWindowRecord* window = FindWindowRecord(hwnd);
        if (!window)
            return hwnd;
        TPoint origin = ClientOriginOnScreen(*window);
        TPoint local{screenPoint.X - origin.X, screenPoint.Y - origin.Y};
        // A point on the frame or a scroll bar lies outside the client area and belongs to this
        // window, so its children are not searched.
        if (!window->ClientRect().Contains(local))
            return hwnd;
        THwnd found = NullHwnd;
        for (THwnd c : window->Children) {
            TWindowRecord* cw = FindWindowRecord(c);
            // Hidden and disabled children and those without a widget are passed over, so a point
            // on a disabled button yields the window behind it.
            if (!cw || !(cw->Style & WS_VISIBLE) || (cw->Style & WS_DISABLED) || !cw->Widget)
                continue;
            if (cw->Rect.Contains(local)) {
                found = c;
                break;
            }
        }
        if (found == NullHwnd)
            return hwnd;
        hwnd = found;
    }
}

THwnd WindowFromPoint(TPoint screenPoint)
{
    // From front to back, so the first window that contains the point is the one the user sees
    // there.
    for (THwnd top : Windowing().TopLevels) {
        TWindowRecord* window = FindWindowRecord(top);
        if (!window || !window->Widget || !(window->Style & WS_VISIBLE) ||
            window->ShowState == TShowState::Minimized)
            continue;
        TRect rect;
        if (RectOnScreen(*window, rect) && rect.Contains(screenPoint))
            return DeepestChildAt(top, screenPoint);
    }
    return NullHwnd;
}

// Unlike WindowFromPoint it looks one level deep and includes hidden and disabled children. A
// point outside the client area gives NullHwnd, a point on no child gives the parent itself.
THwnd ChildWindowFromPoint(THwnd parent, TPoint clientPoint)
{
    TWindowRecord* window = FindWindowRecord(parent);
    if (!window)
        return NullHwnd;
    if (!window->ClientRect().Contains(clientPoint))
        return NullHwnd;
    for (THwnd c : window->Children) {
        TWindowRecord* cw = FindWindowRecord(c);
        if (cw && cw->Rect.Contains(clientPoint))
            return c;
    }
    return parent;
}

// ---------------------------------------------------------------------------------------------
// Texts

bool SetWindowText(THwnd hwnd, std::u16string_view text)
{
    if (!IsWindow(hwnd))
        return false;
    // The message passes a bare pointer that must end with a zero, which a string_view does not
    // promise, so the text is copied first.
    std::u16string copy(text);
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<TLParam>(copy.c_str())) != 0;
}

bool SetWindowIconName(THwnd hwnd, std::string_view iconName)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    window->IconName = std::string(iconName);
    BackendSetIcon(*window);
    return true;
}

std::string GetWindowIconName(THwnd hwnd)
{
    const TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? window->IconName : std::string();
}

std::u16string GetWindowText(THwnd hwnd)
{
    if (!IsWindow(hwnd))
        return {};
    TLResult length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return {};
    // One extra character for the closing zero, and the size passed with WM_GETTEXT includes it: a
    // text of 5 needs a buffer of 6.
    std::u16string text(size_t(length) + 1, u'\0');
    TLResult copied =
        SendMessage(hwnd, WM_GETTEXT, TWParam(text.size()), reinterpret_cast<TLParam>(text.data()));
    // The count comes from the window procedure, so it is held between 0 and the announced length
    // before it sets the size. This also cuts off the closing zero.
    text.resize(size_t(std::clamp<TLResult>(copied, 0, length)));
    return text;
}

int32_t GetWindowTextLength(THwnd hwnd)
{
    return IsWindow(hwnd) ? int32_t(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Helper for answering WM_GETTEXT. The capacity includes the closing zero, so "Hello" with a
// capacity of 4 writes "Hel" plus the zero and returns 3. A null buffer or a capacity of 0 writes
// nothing.
TLResult CopyTextToBuffer(std::u16string_view text, TWParam capacity, TLParam buffer)
{
    auto* out = reinterpret_cast<char16_t*>(buffer);
    if (!out || capacity == 0)
        return 0;
    const size_t count = std::min(text.size(), size_t(capacity) - 1);
    std::copy_n(text.data(), count, out);
    out[count] = 0;
    return TLResult(count);
}

// ---------------------------------------------------------------------------------------------
// Properties and atoms

bool SetProp(THwnd hwnd, uint16_t atom, intptr_t value)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || atom == 0)
        return false;
    // Each atom appears at most once per window; setting it again replaces the value.
    for (auto& p : window->Props) {
        if (p.first == atom) {
            p.second = value;
            return true;
        }
    }
    window->Props.emplace_back(atom, value);
    return true;
}

// 0 means a missing property as well as a stored 0, so callers that must tell them apart should
// not store 0.
intptr_t GetProp(THwnd hwnd, uint16_t atom)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return 0;
    for (auto& p : window->Props)
        if (p.first == atom)
            return p.second;
    return 0;
}

intptr_t RemoveProp(THwnd hwnd, uint16_t atom)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return 0;
    for (auto it = window->Props.begin(); it != window->Props.end(); ++it) {
        if (it->first == atom) {
            intptr_t value = it->second;
            window->Props.erase(it);
            return value;
        }
    }
    return 0;
}

bool SetProp(THwnd hwnd, std::u16string_view name, intptr_t value)
{
    // An existing atom is used without adding a reference, so setting the same property on many
    // windows does not raise its count each time.
    uint16_t atom = GlobalFindAtom(name);
    if (atom == 0)
        atom = GlobalAddAtom(name);
    return SetProp(hwnd, atom, value);
}

intptr_t GetProp(THwnd hwnd, std::u16string_view name)
{
    // Reading never creates an atom: an unknown name cannot be a property of any window, so the
    // answer is 0.
    uint16_t atom = GlobalFindAtom(name);
    return atom ? GetProp(hwnd, atom) : 0;
}

namespace {
// One slot of the atom table. References of 0 marks a free slot that GlobalAddAtom may fill again.
struct TAtom {
    std::u16string Name;
    int32_t References = 0;
};
} // namespace

static std::vector<TAtom>& Atoms()
{
    static auto* atoms = new std::vector<TAtom>();
    return *atoms;
}

// An atom is this number plus its slot index, so slot 2 is 0xC002. No valid atom is 0, which
// leaves 0 free to mean failure.
constexpr uint16_t FirstAtom = 0xC000;

uint16_t GlobalFindAtom(std::u16string_view name)
{
    auto& atoms = Atoms();
    for (size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i].References > 0 && EqualIgnoringAsciiCase(atoms[i].Name, name))
            return uint16_t(FirstAtom + i);
    return 0;
}

uint16_t GlobalAddAtom(std::u16string_view name)
{
    if (name.empty() || name.size() > 255)
        return 0;
    auto& atoms = Atoms();
    // A name already present gains a reference and keeps its number, so each GlobalAddAtom needs
    // its own GlobalDeleteAtom.
    if (uint16_t atom = GlobalFindAtom(name)) {
        ++atoms[atom - FirstAtom].References;
        return atom;
    }
    // Free slots are filled before the table grows, and the other slots stay where they are,
    // because their index is part of their number.
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (atoms[i].References == 0) {
            atoms[i] = {std::u16string(name), 1};
            return uint16_t(FirstAtom + i);
        }
    }
    // With 0x3FFF slots the last atom is 0xC000 + 0x3FFE = 0xFFFE, so the numbers stay within 16
    // bits.
    if (atoms.size() >= 0x3FFF)
        return 0;
    atoms.push_back({std::u16string(name), 1});
    return uint16_t(FirstAtom + atoms.size() - 1);
}

uint16_t GlobalDeleteAtom(uint16_t atom)
{
    auto& atoms = Atoms();
    if (atom >= FirstAtom && size_t(atom - FirstAtom) < atoms.size()) {
        TAtom& entry = atoms[atom - FirstAtom];
        // The entry is emptied but not erased; erasing it would shift the later slots and change
        // the atoms others hold. Deleting a free slot again does nothing, so the count never goes
        // below 0.
        if (entry.References > 0 && --entry.References == 0)
            entry.Name.clear();
    }
    return 0;
}

std::u16string GlobalGetAtomName(uint16_t atom)
{
    auto& atoms = Atoms();
    if (atom >= FirstAtom && size_t(atom - FirstAtom) < atoms.size() &&
        atoms[atom - FirstAtom].References > 0)
        return atoms[atom - FirstAtom].Name;
    return {};
}

TRect GetMonitorWorkArea(TPoint screenPoint)
{
    // The same area that a maximized top-level window fills, as ChangeShowState asks the backend
    // with the same argument.
    return BackendScreenRect(true, screenPoint);
}

TRect GetScreenRect()
{
    return BackendScreenRect(false, {});
}

TRect GetDesktopFrameMargins(THwnd hwnd)
{
    const TWindowRecord* window = LiveWindowRecord(hwnd);
    // WS_CAPTION consists of more than one bit, so all of them must be set; a window with only a
    // border shares a bit with it but has no caption. Windows that fail the test get empty
    // margins.
    if (!window || window->IsChild() || window->Embedded || (window->Style & WS_CAPTION) != WS_CAPTION)
        return {};
    return BackendFrameMargins(*window);
}

} // namespace host
