// The document window the keystroke and drag benchmarks work in: the 300-page French document in
// a 1024 × 768 window inside a frame of documents.

#pragma once

namespace model {
class TDoc;
}
namespace platform {
class TForm;
}
namespace docwindow {
class TDocForm;
}

namespace dwbench {

struct TDocWindowBench {
    platform::TForm* Frame = nullptr;
    model::TDoc* Doc = nullptr;
    docwindow::TDocForm* Form = nullptr;
};

/// Made on the first call and kept: the services, the frame, the document loaded and its window
/// shown with the focus; `paginateAll` lays every page out first (else pages come as they show).
TDocWindowBench& OpenFrenchDocWindow(bool paginateAll);

/// Takes the waiting messages and paints what changed into the window's back buffer.
void PaintDocWindow(TDocWindowBench& bench);

} // namespace dwbench
