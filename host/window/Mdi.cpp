/*
 * Runs multiple-document windows: a client window inside a frame holds document windows, one of
 * them active. ClientProc keeps a state record for each client from WM_CREATE to WM_NCDESTROY and
 * carries out the WM_MDI messages, while DefFrameProc and DefMDIChildProc are the fallbacks for
 * the frame and the documents and mostly forward to the client. Changes of the active document go
 * through ActivateChild, which sends the notifications, raises the window, hands on the maximized
 * state, moves the focus and refreshes the frame's title. Since those steps run program code,
 * handles are tested again with IsWindow between them.
 */
#include "host/window/Mdi.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "host/window/WindowInternal.h"

#include <algorithm>
#include <map>

namespace host {

namespace {
struct TMdiClient {
    // May name a window that no longer exists, so readers test it with IsWindow first.
    THwnd Active{};
    uint32_t FirstChildId = 0xFF00;
    // Number of documents placed at a default position so far; it picks the next offset.
    int32_t Cascade = 0;
};
} // namespace

// Built on first use and deliberately never freed, so no destructor runs at program exit while
// windows may still look up their state.
static std::map<THwnd, TMdiClient>& Clients()
{
    static auto* clients = new std::map<THwnd, TMdiClient>();
    return *clients;
}

// Null means that the window is not a live client, and callers use it as that test. The pointer
// survives other clients being added to the map, but not this client's WM_NCDESTROY, so it is
// fetched again after calls that may destroy windows.
static TMdiClient* ClientState(THwnd client)
{
    auto it = Clients().find(client);
    return it != Clients().end() ? &it->second : nullptr;
}

/// The document windows of a client, topmost first.
static std::vector<THwnd> MdiChildren(THwnd client)
{
    std::vector<THwnd> children;
    for (THwnd c : GetChildWindows(client))
        if (GetWindowLongPtr(c, GWL_EXSTYLE) & WS_EX_MDICHILD)
            children.push_back(c);
    return children;
}

// Stretches a maximized document over the whole client area without changing its place in the
// stacking order or activating it.
static void FillClient(THwnd client, THwnd child)
{
    TRect area;
    GetClientRect(client, area);
    SetWindowPos(child, NullHwnd, 0, 0, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes `child` the active document, or none for NullHwnd. Old and new windows both get
// WM_MDIACTIVATE with the old handle in WParam and the new one in LParam, so each can tell which
// side it is on.
static void ActivateChild(THwnd client, THwnd child)
{
    TMdiClient* state = ClientState(client);
    if (!state)
        return;
    THwnd old = state->Active;
    // With no change of document only the focus is put right: it moves to the document if the
    // frame is active and the focus is not already somewhere inside it.
    if (old == child) {
        if (child != NullHwnd && GetActiveWindow() == GetAncestorTopLevel(client) && GetFocus() != child &&
            !IsChild(child, GetFocus()))
            SetFocus(child);
        return;
    }
    // Read before any message goes out, as handlers could change the old window's state.
    const bool wasMaximized = old != NullHwnd && IsZoomed(old);
    // Set before the messages, so that a handler asking for the active document gets the new one,
    // and a nested call for the same child ends in the branch above.
    state->Active = child;
    if (old != NullHwnd && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, 0, 0);
        SendMessage(old, WM_MDIACTIVATE, TWParam(uint32_t(old)), HwndToParam(child));
    }
    if (child == NullHwnd || !IsWindow(child))
        return;
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A maximized document window hands its state on to the one that becomes active.
    if (wasMaximized && IsWindow(old)) {
        ShowWindow(old, SW_SHOWNOACTIVATE);
        ShowWindow(child, SW_SHOWMAXIMIZED);
    }
    SendMessage(child, WM_NCACTIVATE, 1, 0);
    SendMessage(child, WM_MDIACTIVATE, TWParam(uint32_t(old)), HwndToParam(child));
    // SetFocus activates the top-level window of its target, so without this test a document
    // change in a background frame would pull that frame to the front.
    if (IsWindow(child) && GetActiveWindow() == GetAncestorTopLevel(client))
        SetFocus(child);
    if (IsWindow(child))
        RefreshFrameTitle(child);
}

/// The maximized, visible active document window of a frame, if any.
static THwnd MaximizedActiveChild(const TWindowRecord& frame)
{
    // The first child that is an MDI client decides the answer; later children are not looked at.
    for (THwnd child : frame.Children) {
        const TMdiClient* state = ClientState(child);
        if (!state)
            continue;
        // Its own visibility: the frame itself may not be shown yet.
        if (IsWindow(state->Active) && IsZoomed(state->Active) &&
            (GetWindowLongPtr(state->Active, GWL_STYLE) & WS_VISIBLE))
            return state->Active;
        return NullHwnd;
    }
    return NullHwnd;
}

// Joins the frame's text with that of a maximized active document: "Editor" and "a.txt" give
// "Editor - [a.txt]", and an empty frame text gives "[a.txt]". Child windows, and frames whose
// document has no text, show their own text unchanged.
std::u16string ShownWindowTitle(const TWindowRecord& window)
{
    if (window.IsChild())
        return window.Text;
    const THwnd child = MaximizedActiveChild(window);
    const std::u16string childText = child != NullHwnd ? GetWindowText(child) : std::u16string();
    if (childText.empty())
        return window.Text;
    return window.Text.empty() ? u"[" + childText + u"]" : window.Text + u" - [" + childText + u"]";
}

std::u16string GetShownTitle(THwnd hwnd)
{
    const TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? ShownWindowTitle(*window) : std::u16string();
}

// Does nothing unless the parent is an MDI client and its frame is a top-level window with a
// widget to carry the title.
void RefreshFrameTitle(THwnd documentWindow)
{
    const THwnd client = GetParent(documentWindow);
    if (!ClientState(client))
        return;
    TWindowRecord* frame = FindWindowRecord(GetParent(client));
    if (frame && !frame->IsChild() && frame->Widget)
        BackendSetTitle(*frame);
}

// Picks from the visible documents, topmost first. With A, B, C and `from` A, forward gives B and
// backward gives C, the bottom one, whatever `from` is. Forward from the last or from an unlisted
// window wraps to the front. Fewer than two visible documents give NullHwnd.
static THwnd NextChild(THwnd client, THwnd from, bool previous)
{
    std::vector<THwnd> children = MdiChildren(client);
    children.erase(
        std::remove_if(children.begin(), children.end(), [](THwnd c) { return !IsWindowVisible(c); }),
        children.end());
    if (children.size() < 2)
        return NullHwnd;
    if (previous)
        return children.back();
    auto it = std::find(children.begin(), children.end(), from);
    return it == children.end() || it + 1 == children.end() ? children.front() : *(it + 1);
}

static TLResult ClientProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    switch (message) {
    case WM_CREATE: {
        TMdiClient state;
        if (const auto* create = reinterpret_cast<const TCreateStruct*>(lParam);
            create && create->CreateParams)
            state.FirstChildId = static_cast<const TClientCreateStruct*>(create->CreateParams)->FirstChildId;
        // From here on ClientState recognises the window as a client; WM_MDICREATE returns 0
        // without this entry.
        Clients()[hwnd] = state;
        return 0;
    }
    case WM_NCDESTROY:
        Clients().erase(hwnd);
        return 0;
    case WM_MDICREATE: {
        const auto* create = reinterpret_cast<const TMdiCreateStruct*>(lParam);
        TMdiClient* state = ClientState(hwnd);
        if (!create || !state)
            return 0;
        int32_t x = create->X, y = create->Y, width = create->Width, height = create->Height;
        constexpr int32_t UseDefault = int32_t(0x80000000);
        TRect area;
        GetClientRect(hwnd, area);
        // One default coordinate replaces both. Offsets run 0, 24, 48 up to 168, and the ninth
        // window starts at 0 again.
        if (x == UseDefault || y == UseDefault) {
            x = y = (state->Cascade++ % 8) * 24;
        }
        // One default dimension replaces both with three quarters of the client area: 800 by 600
        // gives 600 by 450.
        if (width == UseDefault || height == UseDefault) {
            width = area.Width() * 3 / 4;
            height = area.Height() * 3 / 4;
        }
        uint32_t style = create->Style | WS_CHILD | WS_CLIPSIBLINGS;
        // The window is created hidden and at normal size, and the two removed styles are applied
        // afterwards through ShowWindow. The creation structure itself is passed on as the child's
        // creation parameter.
        THwnd child = CreateWindowEx(WS_EX_MDICHILD | WS_EX_NOPARENTNOTIFY, create->ClassName, create->Title,
                                     style & ~(WS_VISIBLE | WS_MAXIMIZE), x, y, width, height, hwnd, 0,
                                     const_cast<TMdiCreateStruct*>(create));
        if (child == NullHwnd)
            return 0;
        if (style & WS_MAXIMIZE)
            ShowWindow(child, SW_SHOWMAXIMIZED);
        else if (style & WS_VISIBLE)
            ShowWindow(child, SW_SHOW);
        // A document created without WS_VISIBLE does not become the active one.
        if (IsWindow(child) && (style & WS_VISIBLE))
            ActivateChild(hwnd, child);
        return HwndToParam(child);
    }
    case WM_MDIDESTROY: {
        THwnd child = ParamToHwnd(TLParam(wParam));
        TMdiClient* state = ClientState(hwnd);
        if (state && state->Active == child) {
            // The successor is activated while the closing window still exists, so that window
            // still gets its deactivation messages. NextChild gives NullHwnd when no second
            // visible document is left.
            THwnd next = NextChild(hwnd, child, false);
            // Must be read before ActivateChild, which restores a maximized window when it hands
            // that state on.
            const bool maximized = IsZoomed(child);
            ActivateChild(hwnd, next != child ? next : NullHwnd);
            if (maximized && next != NullHwnd && IsWindow(next))
                ShowWindow(next, SW_SHOWMAXIMIZED);
        }
        DestroyWindow(child);
        // DestroyWindow runs handlers that may have changed or removed the client's state, hence
        // the fresh lookup.
        if (TMdiClient* s = ClientState(hwnd); s && s->Active == child)
            s->Active = NullHwnd;
        // The closed document's text may have been part of the frame's title.
        if (TWindowRecord* frame = FindWindowRecord(GetParent(hwnd));
            frame && !frame->IsChild() && frame->Widget)
            BackendSetTitle(*frame);
        return 0;
    }
    case WM_MDIACTIVATE:
        ActivateChild(hwnd, ParamToHwnd(TLParam(wParam)));
        return 0;
    case WM_MDIGETACTIVE: {
        TMdiClient* state = ClientState(hwnd);
        // A handle left over from a destroyed window is reported as no active document.
        THwnd active = state && IsWindow(state->Active) ? state->Active : NullHwnd;
        if (auto* maximized = reinterpret_cast<int32_t*>(lParam))
            *maximized = active != NullHwnd && IsZoomed(active) ? 1 : 0;
        return HwndToParam(active);
    }
    case WM_MDINEXT: {
        TMdiClient* state = ClientState(hwnd);
        THwnd from = wParam ? ParamToHwnd(TLParam(wParam)) : (state ? state->Active : NullHwnd);
        THwnd next = NextChild(hwnd, from, lParam != 0);
        // Going forward also sends the window being left to the bottom, so repeated steps visit
        // every document: A, B, C becomes B, C, A. Going backward only raises the bottom one,
        // giving C, A, B.
        if (next != NullHwnd) {
            ActivateChild(hwnd, next);
            if (lParam == 0 && from != NullHwnd && IsWindow(from))
                SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_MDIMAXIMIZE:
        ShowWindow(ParamToHwnd(TLParam(wParam)), SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE:
        ShowWindow(ParamToHwnd(TLParam(wParam)), SW_RESTORE);
        return 0;
    case WM_MDISETMENU:
    case WM_MDIREFRESHMENU:
        return 0;
    case WM_MDICASCADE:
    case WM_MDITILE: {
        std::vector<THwnd> children = MdiChildren(hwnd);
        TRect area;
        GetClientRect(hwnd, area);
        int32_t index = 0, count = int32_t(children.size());
        // Walks from the bottom window to the top, so in a cascade the topmost window gets the
        // largest offset and the title rows beneath it stay uncovered.
        for (auto it = children.rbegin(); it != children.rend(); ++it, ++index) {
            // A window still maximized would be stretched back over the client by DefMDIChildProc
            // as soon as its size changed.
            if (IsZoomed(*it))
                ShowWindow(*it, SW_RESTORE);
            // Cascaded windows step by 24 pixels. Tiles share the area equally: three horizontal
            // tiles in a height of 600 start at 0, 200 and 400, each 200 high.
            if (message == WM_MDICASCADE)
                SetWindowPos(*it, NullHwnd, index * 24, index * 24, area.Width() * 3 / 4,
                             area.Height() * 3 / 4, SWP_NOZORDER | SWP_NOACTIVATE);
            else if (wParam & 1) // horizontal tiles: one above the other
                SetWindowPos(*it, NullHwnd, 0, area.Height() * index / std::max(count, 1), area.Width(),
                             area.Height() / std::max(count, 1), SWP_NOZORDER | SWP_NOACTIVATE);
            else // vertical tiles: side by side
                SetWindowPos(*it, NullHwnd, area.Width() * index / std::max(count, 1), 0,
                             area.Width() / std::max(count, 1), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 1;
    }
    case WM_SIZE:
        // Maximized documents follow the client's new size; the others keep theirs.
        for (THwnd c : MdiChildren(hwnd))
            if (IsZoomed(c))
                FillClient(hwnd, c);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
        // The client does not keep the focus while it has an active document.
        if (TMdiClient* state = ClientState(hwnd); state && IsWindow(state->Active))
            SetFocus(state->Active);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Must run before a window of class MDICLIENT is created. The colour index is what EraseBackground
// fills with, and a cursor of 0 makes the default cursor handling show the arrow.
void RegisterPredefinedClasses()
{
    TWndClass mdi;
    mdi.ClassName = u"MDICLIENT";
    mdi.Proc = {&ClientProc, nullptr};
    mdi.BackgroundColorIndex = 12; // the application work space
    mdi.Cursor = 0;
    RegisterClass(mdi);
}

TLResult DefFrameProc(THwnd hwnd, THwnd client, uint32_t message, TWParam wParam, TLParam lParam)
{
    switch (message) {
    case WM_SIZE:
        if (client != NullHwnd && IsWindow(client)) {
            TRect area;
            GetClientRect(hwnd, area);
            // The client always fills the frame; its own WM_SIZE then refits the maximized
            // documents.
            MoveWindow(client, 0, 0, area.Width(), area.Height(), true);
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
        // First link of the focus chain: frame to client, then client to active document.
        if (client != NullHwnd && IsWindow(client)) {
            SetFocus(client);
            return 0;
        }
        break;
    case WM_NEXTDLGCTL:
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TLResult DefMDIChildProc(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    THwnd client = GetParent(hwnd);
    switch (message) {
    case WM_CHILDACTIVATE:
        SendMessage(client, WM_MDIACTIVATE, TWParam(uint32_t(hwnd)), 0);
        return 0;
    case WM_SETFOCUS:
        // Covers focus that arrives without ActivateChild, such as a direct SetFocus by the
        // program. When ActivateChild itself set the focus, Active already matches and the two do
        // not call each other again.
        if (TMdiClient* state = ClientState(client); state && state->Active != hwnd)
            ActivateChild(client, hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CLOSE:
        // Closing goes through the client rather than DefWindowProc's DestroyWindow, so that
        // another document is activated first.
        SendMessage(client, WM_MDIDESTROY, TWParam(uint32_t(hwnd)), 0);
        return 0;
    case WM_SYSCOMMAND:
        // The last argument of WM_MDINEXT is the direction, 0 forward and 1 backward. Other
        // commands go on to DefWindowProc, where SC_CLOSE returns here as WM_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
            SendMessage(client, WM_MDINEXT, TWParam(uint32_t(hwnd)), 0);
            return 0;
        case SC_PREVWINDOW:
            SendMessage(client, WM_MDINEXT, TWParam(uint32_t(hwnd)), 1);
            return 0;
        default:
            break;
        }
        break;
    case WM_SIZE:
        if (IsZoomed(hwnd) && IsWindow(client)) {
            TRect area, mine;
            GetClientRect(client, area);
            GetWindowRect(hwnd, mine);
            // FillClient changes the size and so can bring another WM_SIZE; comparing the sizes
            // first ends that loop.
            if (mine.Width() != area.Width() || mine.Height() != area.Height())
                FillClient(client, hwnd);
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// To be called with a key message before it is dispatched. True means the key was used up as a
// document command: Ctrl+F4 closes, Ctrl+F6 or Ctrl+Tab goes to the next document, and with Shift
// to the previous one.
bool TranslateMDISysAccel(THwnd client, const TMsg& msg)
{
    if (msg.Message != WM_KEYDOWN && msg.Message != WM_SYSKEYDOWN)
        return false;
    // Alt must be up, which leaves Alt+F4 to close the top-level window.
    if (!(GetKeyState(vk::Control) & 0x8000) || (GetKeyState(vk::Menu) & 0x8000))
        return false;
    TMdiClient* state = ClientState(client);
    if (!state || !IsWindow(state->Active))
        return false;
    const bool shift = (GetKeyState(vk::Shift) & 0x8000) != 0;
    uint32_t command = 0;
    if (msg.WParam == vk::F(4))
        command = SC_CLOSE;
    else if (msg.WParam == vk::F(6) || msg.WParam == vk::Tab)
        command = shift ? SC_PREVWINDOW : SC_NEXTWINDOW;
    if (command == 0)
        return false;
    // The close is posted, so the document is not destroyed while the caller is still working on
    // this key; switching documents happens at once.
    if (command == SC_CLOSE)
        PostMessage(state->Active, WM_SYSCOMMAND, command, 0);
    else
        SendMessage(state->Active, WM_SYSCOMMAND, command, 0);
    return true;
}

} // namespace host
