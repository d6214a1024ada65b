#pragma once

// Qt-facing helpers shared by host implementation files; never included outside host/.

namespace host {

/// Makes sure a Qt application object exists (fonts, text drawing and windows need one). Creates a
/// widget application on first call when the program has none; the platform comes from QT_QPA_PLATFORM.
void EnsureGuiApplication();

} // namespace host
