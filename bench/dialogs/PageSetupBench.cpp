// The page setup and columns dialogs on the generated French document of 300 pages:
//   BM_PageSetupOpen          "Mise en page" made on the caret's setup, shown and painted once;
//   BM_PageSetupKeystroke     one left margin typed and the page preview painted again;
//   BM_PageSetupApply         a new left margin for the whole document, laid out again;
//   BM_ColumnsOpen            "Colonnes" made on the sections' format, shown and painted once;
//   BM_ColumnsApply           two columns for the whole document (then one), laid out again.
// Each reports the median of its repetitions and the allocations per run; for instructions:
//   valgrind --tool=callgrind bench/page_setup_bench --benchmark_filter=BM_PageSetupKeystroke
//       --benchmark_min_time=0.01
// Targets on one core: a dialog open to its first paint within 50 ms, a keystroke's preview within
// 5 ms, a change of the whole document with its re-layout within 0.5 s.

#include "bench/files/BenchFiles.h"
#include "bench/support/CountingAllocator.h"
#include "dialogs/format/Columns.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/PageSetupForm.h"
#include "editing/sections/Sections.h"
#include "graphics/Bitmap.h"
#include "host/window/Paint.h"
#include "layout/Pagination.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/controls/TValEdit.h"
#include "platform/ui/TApp.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

namespace {

model::TDoc& Document()
{
    files::InitFileBenchmarks();
    static model::TDoc* doc = files::LoadGeneratedFrenchDocument();
    return *doc;
}

/// Shows a form with every window made and painted once, then frees it.
void ShowAndFree(std::unique_ptr<platform::TForm> form)
{
    form->IncludeState(platform::cstate::NoActivateShow);
    form->Show();
    host::RedrawWindowTree(form->Handle());
    platform::App().ProcessMessages();
}

void ReportAllocations(benchmark::State& state, uint64_t before)
{
    state.counters["allocations"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}

/// The pages built again from the first, as a window's document does after the change (a windowless
/// one records no pages to redo).
void RelayOut(model::TDoc& doc)
{
    layout::Paginate(doc, 0, INT32_MAX);
}

model::TPageParams CaretSetup(model::TDoc& doc)
{
    model::TPageParams setup;
    doc.Sections().GetPageParamsAtCaret(setup);
    return setup;
}

void BM_PageSetupOpen(benchmark::State& state)
{
    model::TDoc& doc = Document();
    const model::TPageParams setup = CaretSetup(doc);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        ShowAndFree(std::make_unique<dialogs::TPageFormatForm>(nullptr, &doc, setup, std::nullopt,
                                                               dialogs::LocalFormatDialogHost()));
    ReportAllocations(state, before);
}
BENCHMARK(BM_PageSetupOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PageSetupKeystroke(benchmark::State& state)
{
    model::TDoc& doc = Document();
    dialogs::TPageFormatForm form(nullptr, &doc, CaretSetup(doc), std::nullopt,
                                  dialogs::LocalFormatDialogHost());
    auto* left = form.Find<platform::TUpDownEdit>("LMEdt");
    if (!left) {
        state.SkipWithError("no left margin box");
        return;
    }
    graphics::TBitmap bitmap;
    bitmap.SetSize(168, 180);
    const std::u16string margins[] = {u"2,5 cm", u"3 cm", u"4,5 cm", u"2 cm"};
    size_t next = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        left->SetWideCaption(margins[next++ % std::size(margins)]);
        form.PaintPreview(bitmap.Canvas(), 168, 180);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PageSetupKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PageSetupApply(benchmark::State& state)
{
    model::TDoc& doc = Document();
    model::TPageParams setup;
    model::ClearPageParams(setup);
    static bool second = false;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        // Runs alternate between two margins: a windowless document keeps no undo step to take back.
        setup.LeftMargin = second ? 1417 : 2551;
        editing::ApplyPageSetup(doc, model::TApplyTo::WholeDocument, setup);
        RelayOut(doc);
        second = !second;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PageSetupApply)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ColumnsOpen(benchmark::State& state)
{
    model::TDoc& doc = Document();
    model::TSectionFormat format;
    doc.Sections().GetCommonSectionFormat(format);
    const model::TPageParams setup = CaretSetup(doc);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        ShowAndFree(std::make_unique<dialogs::TColumnEditForm>(nullptr, &doc, format, setup, std::nullopt));
    ReportAllocations(state, before);
}
BENCHMARK(BM_ColumnsOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ColumnsApply(benchmark::State& state)
{
    model::TDoc& doc = Document();
    model::TSectionFormat format;
    doc.Sections().GetCommonSectionFormat(format);
    const model::TPageParams setup = CaretSetup(doc);
    static bool second = false;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        dialogs::TColumnsEditor editor(format, setup);
        editor.SetCount(second ? 1 : 2);
        editing::ApplySectionFormat(doc, model::TApplyTo::WholeDocument, editor.Result());
        RelayOut(doc);
        second = !second;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ColumnsApply)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
