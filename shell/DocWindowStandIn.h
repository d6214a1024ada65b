#pragma once

// A plain document window for the time the document window library is not
// installed: a child window of the main window that shows the document's
// pages and closes with the save question.

namespace model {
class TDocWindowFactory;
}

namespace shell {

/// The factory of the stand-in windows.
model::TDocWindowFactory& StandInDocWindows();

} // namespace shell
