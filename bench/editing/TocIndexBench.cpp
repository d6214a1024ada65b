// A table of contents (action 37) and an index (action 80) built at the start
// of a generated document of 300 or 600 pages, through the edit-action
// dispatcher, then undone.
//
// The document is the typing benchmark's French prose with the real fonts:
// two headings a page on three levels ("Heading 1" to "Heading 3"), and 500
// index entries every 300 pages (a third of them sub-entries, some repeated
// on several pages). The view stands in for layout: a page is a fixed number
// of paragraphs, so that the index has real page numbers to sort and merge.
// Reported: milliseconds of each build and of its undo, allocations, the
// number of entries made.
//
// Instructions: run under callgrind, collecting inside BuildToc or BuildIndexOnce only,
//   valgrind --tool=callgrind --toggle-collect='BuildIndexOnce*' bench/toc_index_bench
//       --benchmark_filter='BM_BuildIndex/300'

#include "bench/support/CountingAllocator.h"
#include "bench/support/EditingBench.h"
#include "bench/support/FrenchProse.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/FieldRegistry.h"
#include "editing/Services.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace model;
using namespace editing;

namespace {

constexpr int HeadingsPerPage = 2;
constexpr int EntriesPer300Pages = 500;

/// Pages of a fixed number of paragraphs; nothing is laid out or painted.
class TPagedStandInView final : public TViewUpdates {
public:
    void Paginate(TDoc&, int32_t, int32_t) override {}
    int32_t LastVisiblePage(TDoc&) override { return 0; }
    int32_t PageOfParagraph(TDoc&, int32_t paragraph) override { return paragraph / ParagraphsPerPage; }
    int32_t PageOfPosition(TDoc&, const TDocPosition& position) override
    {
        return position.Paragraph / ParagraphsPerPage;
    }
    bool HasPendingNotes(TDoc&, int32_t) override { return false; }
    bool IsRangeVisible(TDoc&, const TDocRange&) override { return true; }
    void EnsureLayoutAtPosition(TDoc&, const TDocPosition&) override {}
    void ScrollCaretIntoView(TDoc&, int) override {}
    void ScrollToPoint(TDoc&, const TDocPosition&, int32_t, int32_t) override {}
    void PlaceCaret(TDoc&) override {}
    void PaintView(TDoc&, const TDocRange&) override {}
    void ScheduleRedraw(TDoc&, int32_t) override {}
    void SetCellBoxRange(TDoc&, int32_t, const TDocRange&) override {}
    int32_t ParagraphsPerPage = 4;
};

TPagedStandInView& PagedView()
{
    static TPagedStandInView* view = [] {
        bench::InstallEditingBenchServices();
        auto* v = new TPagedStandInView;
        Services().Install(v);
        return v;
    }();
    return *view;
}

int32_t ImportHeadingStyle(TDoc& doc, int level)
{
    const TStyleList& builtIns = StyleManager().BuiltIns();
    if (doc.Styles().IndexOfBuiltIn(level) < 0) {
        TImportStylesInfo info;
        info.Source = &builtIns;
        info.Pending.push_back(builtIns.IndexOfBuiltIn(level));
        doc.Styles().ImportStyles(info, nullptr, false);
    }
    return doc.Styles().IndexOfBuiltIn(level);
}

/// Prose of `pages` pages of 3,000 characters, with headings and index entries.
TDoc& Document(int pages)
{
    static std::map<int, std::unique_ptr<TDoc>> documents;
    PagedView();
    std::unique_ptr<TDoc>& doc = documents[pages];
    if (doc)
        return *doc;
    doc = std::make_unique<TDoc>(TDocKind::WithWindow);
    StyleManager().EnsureNormalStyle(doc->Styles());
    const int32_t headingStyles[3] = {ImportHeadingStyle(*doc, 1), ImportHeadingStyle(*doc, 2),
                                      ImportHeadingStyle(*doc, 3)};
    const int32_t font = bench::EditingBenchFont();
    const int headings = pages * HeadingsPerPage;
    const int entries = pages * EntriesPer300Pages / 300;
    uint32_t seed = 7;
    int64_t chars = 0;
    int32_t index = doc->ParagraphCount();
    int headingCount = 0;
    int entryCount = 0;
    std::vector<std::u16string> words;
    while (chars < int64_t(pages) * 3000) {
        seed = seed * 1103515245u + 12345u;
        const bool heading = headingCount * int64_t(pages) * 3000 <= chars * headings;
        std::unique_ptr<TPar> par = doc->CreateParagraph();
        par->AppendCode(CharAttr::Font, font);
        if (heading) {
            const int level = headingCount % 5 == 0 ? 0 : (headingCount % 5 < 3 ? 1 : 2);
            par->Format().Style = int16_t(headingStyles[level]);
            par->Format().OutlineLevel = int8_t(level);
            par->AppendText(bench::FrenchProse(seed, 20 + (seed >> 20) % 40, bench::TProse::Plain));
            ++headingCount;
        } else {
            const std::u16string text =
                bench::FrenchProse(seed, 300 + (seed >> 16) % 900, bench::TProse::Plain);
            par->AppendText(text);
            if (entryCount * int64_t(pages) * 3000 <= chars * entries) {
                // A word of the paragraph, a sub-entry for a third, a word seen before for a quarter.
                const size_t space = text.find(u' ', 40);
                std::u16string word = text.substr(space + 1, text.find(u' ', space + 1) - space - 1);
                if (!words.empty() && entryCount % 4 == 0)
                    word = words[(seed >> 8) % words.size()];
                words.push_back(word);
                if (entryCount % 3 == 0)
                    word = words[(seed >> 12) % words.size()] + u":" + word;
                TField* field = NewFieldOfCode(*doc, FieldCode::IndexEntry);
                field->Text = u"XE \"" + EscapeFieldText(word) + u"\"";
                par->AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(field->Handle())));
                par->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(field->Handle())));
                ++entryCount;
            }
        }
        par->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        chars += par->Length();
        doc->InsertParagraph(index++, TStory::Main, std::move(par));
    }
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i)
        doc->Paragraph(i)->ResetLayout(true, bench::EditingTextWidth);
    MarkFieldPositionsStale(*doc);
    return *doc;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int32_t CountFields(TDoc& doc, uint8_t code)
{
    int32_t n = 0;
    for (TField* field : FieldList(doc))
        n += field->Kind == ObjectKind::Field && field->Code == code;
    return n;
}

} // namespace

/// Action 37 at the document's start; out of line for callgrind.
[[gnu::noinline]] void BuildToc(TDoc& doc)
{
    MakePosition(0, 0, doc.Caret);
    doc.Selection().Reset();
    TTOC_Options options;
    PerformEditActionOn(doc, TEditAction::BuildTableOfContents, &options);
}

/// Action 80 at the document's start; out of line for callgrind.
[[gnu::noinline]] void BuildIndexOnce(TDoc& doc)
{
    MakePosition(0, 0, doc.Caret);
    doc.Selection().Reset();
    std::u16string instruction = u"INDEX \\h \"A\" \\c \"2\" \\z \"1036\"";
    PerformEditActionOn(doc, TEditAction::BuildIndex, &instruction);
}

template <void (*Build)(TDoc&)> static void RunBuild(benchmark::State& state, uint8_t code)
{
    TDoc& doc = Document(int(state.range(0)));
    PagedView().ParagraphsPerPage = std::max<int32_t>(1, doc.ParagraphCount() / int32_t(state.range(0)));
    const int32_t paragraphs = doc.ParagraphCount();
    double buildMs = 0;
    double undoMs = 0;
    uint64_t allocations = 0;
    int32_t made = 0;
    bool restored = true;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        auto start = std::chrono::steady_clock::now();
        Build(doc);
        buildMs = MillisecondsSince(start);
        allocations = bench::AllocationCount() - before;
        made = doc.ParagraphCount() - paragraphs;
        state.PauseTiming();
        const bool built = CountFields(doc, code) == 1;
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        UndoEverything(doc);
        undoMs = MillisecondsSince(start);
        state.PauseTiming();
        restored = restored && built && doc.ParagraphCount() == paragraphs && CountFields(doc, code) == 0;
        ClearUndoHistory(doc);
        state.ResumeTiming();
    }
    state.counters["build_ms"] = buildMs;
    state.counters["undo_ms"] = undoMs;
    state.counters["allocs"] = double(allocations);
    state.counters["paragraphs_made"] = double(made);
    if (!restored)
        state.SkipWithError("the build made no field, or undoing it did not give the document back");
}

static void BM_BuildToc(benchmark::State& state)
{
    RunBuild<BuildToc>(state, FieldCode::Toc);
}
BENCHMARK(BM_BuildToc)->Arg(300)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_BuildIndex(benchmark::State& state)
{
    RunBuild<BuildIndexOnce>(state, 8);
}
BENCHMARK(BM_BuildIndex)->Arg(300)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);
