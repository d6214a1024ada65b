// Searching the benchmark's French prose: every "les" found (case and accents folded) as select all
// walks them, every "les" replaced by "des" in one undo step and taken back, and the step count of
// patterns that a backtracking walk would take exponential time on, per character.
//
// The find page's own work: what a keystroke in its find box does before the idle slices take over
// (the instruction check, compiling, the matcher), the results text of 5,000 occurrences, and the
// marking of a selected word's other occurrences over the whole document.
//
// The document is the editing benchmarks' prose of 30 or 300 pages, in its stand-in window.

#include "bench/support/EditingBench.h"
#include "editing/Undo.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "editing/search/DocumentSearch.h"
#include "panels/search/FindPanelResults.h"
#include "panels/search/FindPanelText.h"
#include "editing/search/PatternMatcher.h"
#include "panels/search/WordOccurrences.h"
#include "platform/settings/OptionRecords.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace panels::search;
using namespace editing::search;

namespace {

class TSilentPrompts : public TSearchPrompts {
public:
    bool AskWrapAround(bool) override { return false; }
    void ShowInformation(std::u16string_view) override {}
};

model::TDoc& Document(int pages)
{
    bench::InstallEditingBenchServices();
    return bench::ProseDocument(pages);
}

TSearchSpan Everything(model::TDoc& doc)
{
    const int32_t last = doc.StoryParagraphCount(model::TStory::Main) - 1;
    return {{0, 0}, {last, doc.ParagraphLength(last)}};
}

/// Every occurrence of "les", one search after another, as select all runs them.
void BM_FindEveryLes(benchmark::State& state)
{
    model::TDoc& doc = Document(int(state.range(0)));
    TFindPattern pattern;
    std::u16string detail;
    CompileFindText(u"les", {}, pattern, detail);
    const TPatternMatcher matcher(pattern);
    TDocSearchText text(doc);
    const TSearchSpan scope = Everything(doc);
    int64_t found = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        found = 0;
        steps = 0;
        TSearchPosition at = scope.Start;
        while (true) {
            const TMatchResult r = matcher.FindForward(text, at, scope, {});
            steps += r.Steps;
            if (!r.Found)
                break;
            ++found;
            at = r.Occurrence.End;
        }
    }
    state.counters["found"] = double(found);
    state.counters["steps"] = double(steps);
}
BENCHMARK(BM_FindEveryLes)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

/// Replace all "les" by "des": one undo step, then undone for the next run.
void BM_ReplaceEveryLes(benchmark::State& state)
{
    model::TDoc& doc = Document(int(state.range(0)));
    TSilentPrompts prompts;
    TDocumentSearch search(prompts);
    TSearchSettings settings;
    settings.FindText = u"les";
    settings.ReplaceText = u"des";
    search.Prepare(settings, true);
    int32_t replaced = 0;
    for (auto _ : state) {
        doc.Select().Ranges().Reset();
        model::MakePosition(0, 0, doc.Select().Caret);
        replaced = search.ReplaceAll(doc, true);
        state.PauseTiming();
        editing::UndoLast(doc);
        state.ResumeTiming();
    }
    state.counters["replaced"] = double(replaced);
}
BENCHMARK(BM_ReplaceEveryLes)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Patterns that find nothing after trying every way from every start: steps per character.
void BM_NothingFound(benchmark::State& state)
{
    static const char16_t* const patterns[] = {u"?@?@?@?@?@z", u"[!x]{1,1000}y", u"*?@*?@x"};
    model::TDoc& doc = Document(30);
    TFindPattern pattern;
    std::u16string detail;
    TPatternOptions options;
    options.Wildcards = true;
    CompileFindText(patterns[state.range(0)], options, pattern, detail);
    const TPatternMatcher matcher(pattern);
    TDocSearchText text(doc);
    const TSearchSpan scope = Everything(doc);
    int64_t steps = 0;
    for (auto _ : state)
        steps = matcher.FindForward(text, scope.Start, scope, {}).Steps;
    state.counters["instructions"] = matcher.InstructionCount();
    state.counters["steps"] = double(steps);
}
BENCHMARK(BM_NothingFound)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

/// "Suivant" of the find window with a pattern that finds nothing, from the document's start: the
/// whole search as the user waits for its "not found".
void BM_FindNextNothing(benchmark::State& state)
{
    model::TDoc& doc = Document(int(state.range(0)));
    TSilentPrompts prompts;
    TDocumentSearch search(prompts);
    TSearchSettings settings;
    settings.FindText = u"?@?@?@?@?@z";
    settings.Flags = FindFlag::Wildcards;
    search.Prepare(settings, false);
    for (auto _ : state) {
        doc.Select().Ranges().Reset();
        model::MakePosition(0, 0, doc.Select().Caret);
        benchmark::DoNotOptimize(search.FindNext(doc));
    }
}
BENCHMARK(BM_FindNextNothing)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A keystroke in the find page's box: the instruction check, the pattern compiled and its matcher
/// made; the search itself then runs in idle slices.
void BM_PanelKeystroke(benchmark::State& state)
{
    const std::u16string text = u"les chats noirs";
    for (auto _ : state) {
        TFindPanelCheck check;
        check.FindText = text;
        bool valid = false;
        benchmark::DoNotOptimize(FindPanelInstruction(check, valid));
        TFindPattern pattern;
        std::u16string detail;
        CompileFindText(text, {}, pattern, detail);
        const TPatternMatcher matcher(pattern);
        benchmark::DoNotOptimize(matcher.IsValid());
    }
}
BENCHMARK(BM_PanelKeystroke)->Unit(benchmark::kMicrosecond);

/// The results text of 5,000 occurrences of "de", each a link with its snippet.
void BM_ResultsText(benchmark::State& state)
{
    model::TDoc& doc = Document(300);
    TFindPattern pattern;
    std::u16string detail;
    CompileFindText(u"de", {}, pattern, detail);
    const TPatternMatcher matcher(pattern);
    TPanelResults results;
    results.Restart();
    SearchPanelSlice(doc, matcher, false, results, [&results] { return results.Occurrences.size() < 5000; });
    const std::vector<TPanelDocument> documents{{&results, 0, u"roman.rtf"}};
    bool listed = false;
    size_t length = 0;
    for (auto _ : state)
        length = FindResultsText(documents, {}, listed).size();
    state.counters["occurrences"] = double(results.Occurrences.size());
    state.counters["characters"] = double(length);
}
BENCHMARK(BM_ResultsText)->Unit(benchmark::kMillisecond);

/// A selected word's other occurrences found over the whole document, idle slice after idle slice
/// (a clock that stands still lets one slice run to the end).
void BM_MarkSelectedWord(benchmark::State& state)
{
    model::TDoc& doc = Document(int(state.range(0)));
    const uint32_t flags = platform::EditOptions().Flags;
    platform::EditOptions().Flags &=
        ~(platform::EditFlags::NoOccurrenceHighlight | platform::EditFlags::OccurrencesMatchCase);
    uint64_t now = 1000;
    panels::SetWordOccurrenceClock([&now] { return now; });
    // The first word of the second paragraph.
    int32_t end = 0;
    while (end < doc.ParagraphLength(1) && doc.Paragraph(1)->GetText()[end] != u' ')
        ++end;
    int32_t count = 0;
    for (auto _ : state) {
        doc.Select().SetSelection(1, 0, 1, end, 0);
        panels::TrackSelectedWord(doc);
        for (int i = 0; i < 1000 && panels::WordOccurrenceStatus(doc).Scanning; ++i) {
            now += 150;
            panels::ScanWordOccurrences(doc);
        }
        count = panels::WordOccurrenceStatus(doc).Count;
        state.PauseTiming();
        panels::ClearWordOccurrences(doc);
        state.ResumeTiming();
    }
    state.counters["occurrences"] = double(count);
    panels::ForgetWordOccurrences(doc);
    panels::SetWordOccurrenceClock(nullptr);
    platform::EditOptions().Flags = flags;
}
BENCHMARK(BM_MarkSelectedWord)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
