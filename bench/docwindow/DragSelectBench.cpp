// A selection dragged with the mouse held below a 1024 × 768 document window on the 300-page French
// document: a press on page 100, the mouse held 32 pixels below the view, and the drag-scrolling
// timer's ticks back to back until the selection spans 50 pages; then the same after a double
// click (by words). A frame is one tick: the replayed mouse move, the extension of the selection,
// the scroll and the paint into the window's back buffer. Run with the tests' fonts:
//
//   FONTCONFIG_FILE=build/tests/fonts.conf QT_QPA_PLATFORM=offscreen build/bench/drag_select_bench
//
// The counters are milliseconds (median, 99th percentile and worst frame) and the frames counted.
// Instructions a frame: run under callgrind collecting inside RunFrame,
//   valgrind --tool=callgrind --toggle-collect='*RunFrame*' build/bench/drag_select_bench
//       --benchmark_filter=BM_DragSelectCharacters
// (one command line), and divide the instructions of RunFrame by its calls.

#include "bench/docwindow/DocWindowBench.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using TBench = dwbench::TDocWindowBench;

TBench& Bench()
{
    return dwbench::OpenFrenchDocWindow(true);
}

void Paint(TBench& b)
{
    dwbench::PaintDocWindow(b);
}

/// One tick of the drag-scrolling timer, painted; kept out of line for callgrind.
[[gnu::noinline]] void RunFrame(TBench& b)
{
    b.Form->Drag().AutoScrollTick();
    Paint(b);
}

/// Page 100 at the top of the view; the window point of a place in its text.
host::TPoint ShowPage100(TBench& b)
{
    model::TDoc& doc = *b.Doc;
    doc.Select().ClearSelection(1);
    host::TRect page;
    doc.View().GetPageViewRect(99, page);
    doc.View().ScrollToY(page.Top);
    Paint(b);
    return b.Form->ViewToWindow({page.Left + page.Width() / 2, page.Top + 200});
}

/// The page of the selection's moving end.
int32_t SelectionEndPage(model::TDoc& doc)
{
    return doc.Select().HasSelection() ? doc.Select().Caret.Page : -1;
}

void Report(benchmark::State& state, std::vector<double>& ms)
{
    if (ms.empty())
        return;
    state.counters["frames"] = double(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

/// Holds the mouse below the view after a press (or a double click) at page 100 and ticks until the
/// selection reaches 50 pages further.
void DragFromPage100(benchmark::State& state, bool byWords)
{
    TBench& b = Bench();
    docwindow::TDocForm& form = *b.Form;
    std::vector<double> ms;
    for (auto _ : state) {
        const host::TPoint start = ShowPage100(b);
        host::SendMouseInput(host::TPointerAction::Press, host::TPointerButton::Left,
                             form.ClientToScreen(start));
        Paint(b);
        if (byWords)
            form.Perform(host::WM_LBUTTONDBLCLK, host::MK_LBUTTON, host::MakeLParam(start.X, start.Y));
        const host::TPoint below{start.X, form.ViewRect.Bottom + 32};
        // The move that leaves the view, given to the window as the desktop reports it (the point
        // may lie beyond the window's client area, where the capture keeps it).
        Paint(b);
        form.Perform(host::WM_MOUSEMOVE, host::MK_LBUTTON, host::MakeLParam(below.X, below.Y));
        Paint(b);
        if (!(form.ModeWord & docwindow::mm::Selecting)) {
            state.SkipWithError("the press started no selection");
            break;
        }
        const int32_t target = 99 + 50;
        for (int guard = 0; guard < 100000 && SelectionEndPage(*b.Doc) < target; ++guard) {
            const auto begin = std::chrono::steady_clock::now();
            RunFrame(b);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
            ms.push_back(took.count());
            state.SetIterationTime(took.count() / 1000);
        }
        host::SendMouseInput(host::TPointerAction::Release, host::TPointerButton::Left,
                             form.ClientToScreen(below));
        Paint(b);
        state.counters["pages"] = double(SelectionEndPage(*b.Doc) - 99);
    }
    Report(state, ms);
}

void BM_DragSelectCharacters(benchmark::State& state)
{
    DragFromPage100(state, false);
}
BENCHMARK(BM_DragSelectCharacters)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DragSelectWords(benchmark::State& state)
{
    DragFromPage100(state, true);
}
BENCHMARK(BM_DragSelectWords)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
