// The field, table of contents and table properties dialogs on the generated French document of
// 300 pages (the table: a document of its own holding one table of 200 rows):
//   BM_FieldOpen              "Champ" for a new field made, shown and painted once, the pages laid
//                             out already as a window that showed them keeps them;
//   BM_FieldOpenUnpaginated   the same on a document whose layout was dropped: with no note to list,
//                             the dialog leaves the pages as they are;
//   BM_FieldOpenNoteAtEnd     the same with one footnote on the last page, in the page layout view:
//                             the dialog opens without laying out the pages;
//   BM_FieldChooseNoteAtEnd   that dialog, then "Appel de note" chosen: every page is laid out for the
//                             notes' page numbers (the one wait the notes cost);
//   BM_ContentsChange         "Table des matières": one check box changed and the preview built
//                             again from the document's headings;
//   BM_TablePropsOpen         "Propriétés du tableau" on the 200 rows, shown and painted once;
//   BM_TablePropsOk           the same, one alignment changed for every row, OK applied as one step
//                             and the pages laid out again.
// Each reports the median of its repetitions and the allocations per run; for instructions:
//   valgrind --tool=callgrind bench/page_object_dialogs_bench --benchmark_filter=BM_ContentsChange
//       --benchmark_min_time=0.01
// Targets on one core: a dialog open to its first paint within 50 ms, a change's preview within
// 5 ms, an OK with its re-layout within 0.5 s.

#include "bench/files/BenchFiles.h"
#include "tests/support/DialogRuns.h"
#include "bench/support/CountingAllocator.h"
#include "dialogs/format/FieldForm.h"
#include "dialogs/format/TablePropsForm.h"
#include "dialogs/format/TocIndexForms.h"
#include "editing/sections/Notes.h"
#include "editing/tables/Tables.h"
#include "host/window/Paint.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "platform/ui/TApp.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <vector>

namespace {

model::TDoc& Document()
{
    files::InitFileBenchmarks();
    static model::TDoc* doc = files::LoadGeneratedFrenchDocument();
    return *doc;
}

constexpr int32_t TableRows = 200;
constexpr int32_t TableColumns = 4;

/// A windowless document holding one table of 200 rows of four cells, every cell selected.
model::TDoc& TableDocument()
{
    files::InitFileBenchmarks();
    static model::TDoc* doc = [] {
        model::TDoc* made = model::CreateDocWithoutWindow();
        editing::InsertTable(*made, TableRows, TableColumns, false, nullptr);
        return made;
    }();
    const std::vector<editing::TRowSpan> rows = editing::TableRowSpans(*doc, 0);
    if (!rows.empty()) {
        const std::vector<model::TDocRange> last = editing::RowCellRanges(*doc, rows.back());
        if (!last.empty()) {
            doc->Select().SetSelection(rows.front().First, 0, last.back().End.Paragraph,
                                       last.back().End.Offset, 0);
            doc->Select().Caret = {rows.front().First, 0};
        }
    }
    return *doc;
}

/// Shows a form with every window made and painted once; its owner frees it.
void ShowAndPaint(platform::TForm& form)
{
    form.IncludeState(platform::cstate::NoActivateShow);
    form.Show();
    host::RedrawWindowTree(form.Handle());
    platform::App().ProcessMessages();
}

void ReportAllocations(benchmark::State& state, uint64_t before)
{
    state.counters["allocations"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}

/// The field dialog opened for a new field and cancelled once painted, with the note reference
/// chosen and painted again when asked.
bool OpenFieldDialog(model::TDoc& doc, bool chooseNoteReference = false)
{
    dialogruns::AcceptRun<dialogs::TFieldForm>() = [chooseNoteReference](dialogs::TFieldForm& form) {
        ShowAndPaint(form);
        if (chooseNoteReference) {
            auto* fields = form.Find<platform::TListBox>("FieldLstBx");
            const auto entries = dialogs::FieldDialogEntries();
            for (size_t i = 0; i < entries.size(); ++i)
                if (std::u16string_view(entries[i].Label) == u"Appel de note")
                    fields->SetItemIndex(int32_t(i));
            form.FieldLstBxClick(fields);
            host::RedrawWindowTree(form.Handle());
            platform::App().ProcessMessages();
        }
        return false;
    };
    uint8_t code = 255;
    std::vector<std::u16string> instructions{u""};
    const bool accepted = dialogs::ShowFieldDialog(doc, code, instructions);
    dialogruns::AcceptRun<dialogs::TFieldForm>() = nullptr;
    return accepted;
}

void BM_FieldOpen(benchmark::State& state)
{
    model::TDoc& doc = Document();
    layout::PaginateAll(doc);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenFieldDialog(doc));
    ReportAllocations(state, before);
}
BENCHMARK(BM_FieldOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FieldOpenUnpaginated(benchmark::State& state)
{
    model::TDoc& doc = Document();
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        layout::DiscardLayout(doc);
        const uint64_t before = bench::AllocationCount();
        state.ResumeTiming();
        benchmark::DoNotOptimize(OpenFieldDialog(doc));
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocations"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["pages"] = double(layout::DocLayout(doc).PageCount());
}
BENCHMARK(BM_FieldOpenUnpaginated)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

/// The generated novel again in the page layout view, with one footnote in its last paragraph.
model::TDoc& DocumentWithNoteAtEnd()
{
    files::InitFileBenchmarks();
    static model::TDoc* doc = [] {
        model::TDoc* made = files::LoadGeneratedFrenchDocument();
        made->Select().Caret = {made->LastParagraphOfStory(model::TStory::Main), 0};
        editing::InsertNote(*made, editing::TInsertNote_Options{});
        made->Select().Caret = {0, 0};
        made->View().SetViewModeValue(model::TViewMode::PageLayout);
        return made;
    }();
    return *doc;
}

void BM_FieldOpenNoteAtEnd(benchmark::State& state)
{
    model::TDoc& doc = DocumentWithNoteAtEnd();
    for (auto _ : state) {
        state.PauseTiming();
        layout::DiscardLayout(doc);
        state.ResumeTiming();
        benchmark::DoNotOptimize(OpenFieldDialog(doc));
    }
    state.counters["pages"] = double(layout::DocLayout(doc).PageCount());
}
BENCHMARK(BM_FieldOpenNoteAtEnd)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_FieldChooseNoteAtEnd(benchmark::State& state)
{
    model::TDoc& doc = DocumentWithNoteAtEnd();
    for (auto _ : state) {
        state.PauseTiming();
        layout::DiscardLayout(doc);
        state.ResumeTiming();
        benchmark::DoNotOptimize(OpenFieldDialog(doc, true));
    }
    state.counters["pages"] = double(layout::DocLayout(doc).PageCount());
}
BENCHMARK(BM_FieldChooseNoteAtEnd)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ContentsChange(benchmark::State& state)
{
    model::TDoc& doc = Document();
    layout::PaginateAll(doc);
    dialogs::TTOCForm form(nullptr, model::TTOC_Options{}, &doc);
    auto* numbers = form.Find<platform::TCheckBox>("PageNumChkBx");
    if (!numbers) {
        state.SkipWithError("no page number box");
        return;
    }
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        const bool want = !form.Options().PageNumbers;
        numbers->SetChecked(want);
        // A check set by code may not report its click: the change is handed on as a click does.
        if (form.Options().PageNumbers != want)
            form.ControlChange(numbers);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ContentsChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TablePropsOpen(benchmark::State& state)
{
    model::TDoc& doc = TableDocument();
    layout::PaginateAll(doc);
    dialogruns::AcceptRun<dialogs::TTablePropsForm>() = [](dialogs::TTablePropsForm& form) {
        ShowAndPaint(form);
        return false;
    };
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(dialogs::ShowTablePropertiesDialog(doc));
    ReportAllocations(state, before);
    dialogruns::AcceptRun<dialogs::TTablePropsForm>() = nullptr;
}
BENCHMARK(BM_TablePropsOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TablePropsOk(benchmark::State& state)
{
    model::TDoc& doc = TableDocument();
    layout::PaginateAll(doc);
    static bool second = false;
    dialogruns::AcceptRun<dialogs::TTablePropsForm>() = [](dialogs::TTablePropsForm& form) {
        ShowAndPaint(form);
        // Runs alternate between two alignments: each OK is a real change of every row.
        if (auto* radio = form.Find<platform::TRadioButton>(second ? "AlignLeftRadio" : "AlignCentreRadio"))
            radio->SetChecked(true);
        return form.Accept();
    };
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        if (!dialogs::ShowTablePropertiesDialog(doc)) {
            state.SkipWithError("the table was not changed");
            break;
        }
        layout::Paginate(doc, 0, INT32_MAX);
        second = !second;
    }
    ReportAllocations(state, before);
    dialogruns::AcceptRun<dialogs::TTablePropsForm>() = nullptr;
}
BENCHMARK(BM_TablePropsOk)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
