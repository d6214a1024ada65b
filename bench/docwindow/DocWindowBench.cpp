/*
 * Builds one document window that a process's benchmarks share, and paints it on demand. The
 * caret, selection, scroll position and typed text that one benchmark leaves behind are what the
 * next one starts from.
 */
#include "bench/docwindow/DocWindowBench.h"

#include "bench/files/BenchFiles.h"
#include "bench/files/FrenchRtf.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "host/window/Input.h"
#include "host/window/Paint.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <string>

namespace dwbench {

TDocWindowBench& OpenFrenchDocWindow(bool paginateAll)
{
    // The static's initializer runs once, so paginateAll counts only on the first call; a later
    // call with another value gets the same window unchanged.
    static TDocWindowBench* bench = [paginateAll] {
        files::InitFileBenchmarks();
        docwindow::InstallDefaultServices();
        platform::InitControlFramework();
        auto* b = new TDocWindowBench;
        b->Frame = new platform::TForm(nullptr);
        b->Frame->SetFormStyle(platform::fsMDIForm);
        b->Frame->SetBounds(0, 0, 1100, 900);
        platform::App().SetMainForm(b->Frame);
        b->Frame->Show();
        const std::string rtf = files::GenerateFrenchRtf();
        b->Doc = model::CreateDocWithWindow();
        model::TDocOpeningOptions options;
        // The options get a pointer into rtf, which lives until the lambda returns and so outlasts
        // the load.
        model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        (void)model::Services().Files().LoadDocument(*b->Doc, options);
        b->Form = docwindow::DocFormOf(*b->Doc);
        b->Form->SetBounds(0, 0, 1024, 768);
        b->Form->Show();
        host::SetFocus(b->Form->Handle());
        if (paginateAll)
            layout::PaginateAll(*b->Doc);
        // Takes the messages left by showing and focusing, so the first measured step doesn't pay
        // for them.
        platform::App().ProcessMessages();
        return b;
    }();
    return *bench;
}

void PaintDocWindow(TDocWindowBench& bench)
{
    // Messages go first because handling them can invalidate more of the window, which
    // UpdateWindow then paints at once.
    platform::App().ProcessMessages();
    host::UpdateWindow(bench.Form->Handle());
    bench.Form->ReleaseBackBufferContext();
}

} // namespace dwbench
