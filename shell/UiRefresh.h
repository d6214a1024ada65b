#pragma once

// The refresh of what the bars, menus and status bar show: a change only raises a flag, and the
// main window's idle work refreshes everything once.

namespace shell {

void RequestUIUpdate();
void UpdateUIIfRequested();
void UpdateUINow();

} // namespace shell
