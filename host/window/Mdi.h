#pragma once

#include "host/window/WindowTypes.h"

// Multiple-document windows: the "MDICLIENT" class, which holds the document windows of a frame, and the
// default handling of frames and their children.

namespace host {

/// CreateWindowEx's creation parameter for "MDICLIENT".
struct TClientCreateStruct {
    THwnd WindowMenu{};
    uint32_t FirstChildId = 0xFF00;
};

/// Default handling of a frame window whose client window is `client`: WM_SIZE fills the frame's client
/// area with the client window; activation and commands that concern the active child go to it.
TLResult DefFrameProc(THwnd hwnd, THwnd client, uint32_t message, TWParam wParam, TLParam lParam);
/// Default handling of a document window: activation inside its client, the system commands (close,
/// minimize, maximize, restore, next window) and the sizes of a maximized child.
TLResult DefMDIChildProc(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
/// The document-window keys: Ctrl+F4 closes the active child, Ctrl+F6 and Ctrl+Tab go to the next one,
/// with Shift to the previous one. True when the message was such a key and was acted on.
bool TranslateMDISysAccel(THwnd client, const TMsg& msg);

} // namespace host
