// The options editor:
//   BM_OptionsEditorOpen   the working copy taken, the form made on its layout, every page's controls
//                          filled, shown and painted once, then cancelled;
//   BM_OptionsPageSwitch   another page chosen in the category list: the controls shown again, and with
//                          the argument 1 the form painted.
// Each reports the median of its repetitions and the allocations per run; for instructions:
//   valgrind --tool=callgrind bench/options_editor_bench --benchmark_filter=BM_OptionsPageSwitch
//       --benchmark_min_time=0.01
// Targets on one core: open to the first paint within 100 ms, a page switch within 16 ms.

#include "bench/files/BenchFiles.h"
#include "bench/support/CountingAllocator.h"
#include "dialogs/tools/OptionsEditor.h"
#include "dialogs/tools/OptionsEditorForm.h"
#include "host/window/Paint.h"
#include "platform/controls/TListBox.h"
#include "platform/ui/TApp.h"

#include <benchmark/benchmark.h>

namespace {

void ReportAllocations(benchmark::State& state, uint64_t before)
{
    state.counters["allocations"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}

void Paint(platform::TForm& form)
{
    host::RedrawWindowTree(form.Handle());
    platform::App().ProcessMessages();
}

void BM_OptionsEditorOpen(benchmark::State& state)
{
    files::InitFileBenchmarks();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        dialogs::TOptionsEditor editor(dialogs::NullOptionsShell(), 2);
        dialogs::TOptionsEditorForm form(nullptr, editor);
        form.IncludeState(platform::cstate::NoActivateShow);
        form.Show();
        Paint(form);
        form.Hide();
        editor.Cancel();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_OptionsEditorOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OptionsPageSwitch(benchmark::State& state)
{
    files::InitFileBenchmarks();
    dialogs::TOptionsEditor editor(dialogs::NullOptionsShell(), 0);
    dialogs::TOptionsEditorForm form(nullptr, editor);
    form.IncludeState(platform::cstate::NoActivateShow);
    form.Show();
    Paint(form);
    auto* list = form.Find<platform::TListBox>("CategoryLst");
    int page = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        page = (page + 1) % dialogs::OptionPageCount;
        list->SetItemIndex(page);
        form.ControlChange(list);
        if (state.range(0))
            Paint(form);
    }
    ReportAllocations(state, before);
    form.Hide();
    editor.Cancel();
}
BENCHMARK(BM_OptionsPageSwitch)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
