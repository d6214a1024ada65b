#pragma once

// Qt-facing helpers shared by host implementation files; never included outside host/.

namespace host {

/// Makes sure a Qt GUI application object exists (fonts and text drawing need one). Creates one
/// on first call when the program has none; the platform comes from QT_QPA_PLATFORM.
void EnsureGuiApplication();

} // namespace host
