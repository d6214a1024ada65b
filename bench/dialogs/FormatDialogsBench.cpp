// The formatting dialogs on the generated French document of 300 pages:
//   BM_FontDialogOpen        the font dialog made on the selection's format, shown and painted once;
//   BM_ParagraphDialogOpen   the paragraph dialog the same way;
//   BM_FontPreviewKeystroke  one size typed in "T&aille :" and the preview laid out and painted again;
//   BM_StylesDialogFilled    "Styles du document" made on the document's sheet and filled;
//   BM_SymbolMapPaged        the DejaVu Sans map read from its font and painted page after page;
//   BM_BoldEverything        Ctrl+A and bold applied (then taken off) as the font dialog applies it,
//                            with the re-layout;
//   BM_IndentEverything      a left indent on every paragraph as the paragraph dialog applies it, the
//                            same way.
// Each reports the median of its repetitions and the allocations per run; for instructions:
//   valgrind --tool=callgrind bench/format_dialogs_bench --benchmark_filter=BM_FontPreviewKeystroke
//       --benchmark_min_time=0.01
// Targets on one core: a dialog open to its first paint within 50 ms, a keystroke's preview within
// 5 ms, a change of the whole document with its re-layout within 0.5 s.

#include "bench/files/BenchFiles.h"
#include "bench/support/CountingAllocator.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/ParFormatForm.h"
#include "dialogs/format/StylesForm.h"
#include "dialogs/format/SymbolsForm.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "graphics/Bitmap.h"
#include "host/window/Paint.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "model/TDoc.h"
#include "platform/controls/TEdit.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

model::TDoc& Document()
{
    files::InitFileBenchmarks();
    static model::TDoc* doc = [] {
        model::TDoc* loaded = files::LoadGeneratedFrenchDocument();
        loaded->Select().SetSelection(0, 0, 0, 7, 0);
        return loaded;
    }();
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

void BM_FontDialogOpen(benchmark::State& state)
{
    model::TDoc& doc = Document();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        ShowAndFree(std::make_unique<dialogs::TFontFormatForm>(nullptr, doc.Select().CurrentCharFormat, 0,
                                                               dialogs::ProgramFontNameAsker(),
                                                               dialogs::LocalFormatDialogHost()));
    ReportAllocations(state, before);
}
BENCHMARK(BM_FontDialogOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ParagraphDialogOpen(benchmark::State& state)
{
    model::TDoc& doc = Document();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        ShowAndFree(std::make_unique<dialogs::TParFormatForm>(nullptr, doc.Select().CurrentParFormat, 0,
                                                              dialogs::LocalFormatDialogHost()));
    ReportAllocations(state, before);
}
BENCHMARK(BM_ParagraphDialogOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FontPreviewKeystroke(benchmark::State& state)
{
    model::TDoc& doc = Document();
    dialogs::TFontFormatForm form(nullptr, doc.Select().CurrentCharFormat, 0, dialogs::ProgramFontNameAsker(),
                                  dialogs::LocalFormatDialogHost());
    auto* size = form.Find<platform::TEdit>("SizeEdit");
    if (!size) {
        state.SkipWithError("no size box");
        return;
    }
    graphics::TBitmap bitmap;
    bitmap.SetSize(400, 80);
    const std::u16string sizes[] = {u"12", u"14", u"10,5", u"20"};
    size_t next = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        size->SetWideCaption(sizes[next++ % std::size(sizes)]);
        form.PaintPreview(bitmap.Canvas(), 400, 80);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_FontPreviewKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StylesDialogFilled(benchmark::State& state)
{
    model::TDoc& doc = Document();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        editing::TFormatStyleListInfo info(doc);
        auto form = std::make_unique<dialogs::TEditStyleListForm>(
            nullptr, info, dialogs::TStyleEditorRunner(), dialogs::MessageBoxStyleAsker());
        form->Refresh();
        ShowAndFree(std::move(form));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_StylesDialogFilled)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SymbolMapPaged(benchmark::State& state)
{
    model::TDoc& doc = Document();
    platform::GeneralOptions().InsSymbolFont = u"DejaVu Sans";
    graphics::TBitmap bitmap;
    bitmap.SetSize(481, 161);
    const uint64_t before = bench::AllocationCount();
    int64_t pages = 0;
    for (auto _ : state) {
        dialogs::TInsertSymbolForm form(nullptr, &doc);
        form.Chooser().SetFont(u"DejaVu Sans");
        const int32_t codes = int32_t(form.Chooser().Codes().size());
        constexpr int32_t page =
            dialogs::TInsertSymbolForm::Columns * dialogs::TInsertSymbolForm::VisibleRows;
        for (int32_t index = 0; index < codes; index += page) {
            form.Chooser().SelectIndex(index);
            form.ScrollToCurrentCode();
            form.PaintMap(bitmap.Canvas(), 481, 161);
            ++pages;
        }
    }
    state.counters["pages"] = benchmark::Counter(double(pages) / double(state.iterations()));
    ReportAllocations(state, before);
}
BENCHMARK(BM_SymbolMapPaged)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

/// A change of the whole document, laid out again. Runs alternate between two values so that each
/// one changes every paragraph (a windowless document keeps no undo steps to take it back).
void ChangeEverything(benchmark::State& state, const std::function<void(model::TDoc&, bool)>& change)
{
    model::TDoc& doc = Document();
    const uint64_t before = bench::AllocationCount();
    bool second = false;
    for (auto _ : state) {
        doc.Select().SelectAll();
        change(doc, second);
        layout::PaginateAll(doc);
        second = !second;
    }
    // The pages laid out again each run: the whole document, not only its first pages.
    state.counters["pages"] = double(layout::DocLayout(doc).PageCount());
    ReportAllocations(state, before);
}

void BM_BoldEverything(benchmark::State& state)
{
    ChangeEverything(state, [](model::TDoc& doc, bool second) {
        editing::TCharFormatChange change;
        model::ClearCharFormat(change.Format);
        change.Format[model::CharAttr::Bold] = second ? 0 : 1;
        editing::actions::ApplyCharFormat(doc, {}, change);
    });
}
BENCHMARK(BM_BoldEverything)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_IndentEverything(benchmark::State& state)
{
    ChangeEverything(state, [](model::TDoc& doc, bool second) {
        model::TParFormat record;
        model::ClearParFormat(record);
        model::SetParAttr(record, model::ParAttr::LeftIndent, second ? 1440 : 720);
        editing::actions::FormatParagraphs(doc, {}, record);
    });
}
BENCHMARK(BM_IndentEverything)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
