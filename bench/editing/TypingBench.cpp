// Typing 10,000 characters of prose one keystroke at a time through the
// edit-action dispatcher, at the end and in the middle of a document of 30 or
// 300 pages, then undoing and redoing the whole run.
//
// The document is the line-fitting benchmark's French prose with the real
// fonts, every paragraph broken into lines. Layout is what main has: line
// fitting, without a box tree or pagination; the stand-in view breaks the
// caret's paragraph into lines again after each keystroke, as the flow engine
// will, and paints nothing. The window is a stand-in that records nothing.
//
// Instructions per keystroke: run under callgrind, collecting inside
// TypeKeystroke only,
//   valgrind --tool=callgrind --toggle-collect='TypeKeystroke*' bench/typing_bench
//       --benchmark_filter='BM_TypeAtEnd/300' --benchmark_min_time=0.01
// and divide the instructions of TypeKeystroke by its calls.

#include "bench/support/CountingAllocator.h"
#include "bench/support/EditingBench.h"
#include "bench/support/FrenchProse.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "editing/Undo.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Services.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace model;
using namespace editing;

namespace {

constexpr int32_t Keystrokes = 10000;

/// A document of `pages` pages of 3,000 characters, every paragraph broken into lines.
TDoc& Document(int pages)
{
    return bench::ProseDocument(pages);
}

/// A paragraph in the middle of the document of about 600 positions, so that
/// documents of any size type into paragraphs of the same length.
int32_t MiddleParagraph(TDoc& doc)
{
    for (int32_t p = doc.ParagraphCount() / 2; p < doc.ParagraphCount(); ++p)
        if (doc.ParagraphLength(p) >= 550 && doc.ParagraphLength(p) <= 650)
            return p;
    return doc.ParagraphCount() / 2;
}

} // namespace

/// One keystroke through the dispatcher, flagged as the window does; kept out
/// of line so that callgrind can collect inside it alone.
[[gnu::noinline]] void TypeKeystroke(TDoc& doc, std::u16string& key)
{
    actions::TypeText(doc, key);
    if (TOperation* op = OperationAt(doc, doc.UndoIndex))
        op->Flags |= key[0] == u' ' ? OperationFlag::TypedSpace : OperationFlag::TypedCharacter;
}

static void TypeRun(benchmark::State& state, bool inTheMiddle)
{
    TDoc& doc = Document(int(state.range(0)));
    uint32_t seed = 7;
    std::u16string prose = bench::FrenchProse(seed, Keystrokes, bench::TProse::Plain);
    for (size_t i = 500; i < prose.size(); i += 500)
        prose[i] = u'\r';
    const std::vector<std::string> before = bench::ParagraphContents(doc);
    std::vector<double> times;
    times.reserve(Keystrokes);
    double undoMs = 0;
    double redoMs = 0;
    uint64_t allocations = 0;
    int64_t undoBytes = 0;
    bool same = true;
    for (auto _ : state) {
        const int32_t paragraph = inTheMiddle ? MiddleParagraph(doc) : doc.ParagraphCount() - 1;
        MakePosition(paragraph,
                     inTheMiddle ? doc.ParagraphLength(paragraph) / 2 : doc.ParagraphLength(paragraph) - 1,
                     doc.Select().Caret);
        doc.Select().Ranges().Reset();
        times.clear();
        const uint64_t allocationsBefore = bench::AllocationCount();
        std::u16string key(1, u' ');
        for (char16_t c : prose) {
            key[0] = c;
            const auto start = std::chrono::steady_clock::now();
            TypeKeystroke(doc, key);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        allocations = bench::AllocationCount() - allocationsBefore;
        undoBytes = UndoBytesHeld(doc);
        const std::vector<std::string> typed = bench::ParagraphContents(doc);
        auto start = std::chrono::steady_clock::now();
        UndoEverything(doc);
        undoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        same = same && bench::ParagraphContents(doc) == before;
        start = std::chrono::steady_clock::now();
        RedoEverything(doc);
        redoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        same = same && bench::ParagraphContents(doc) == typed;
        state.PauseTiming();
        UndoEverything(doc);
        ClearUndoHistory(doc);
        state.ResumeTiming();
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    state.counters["mean_ms"] = sum / double(times.size());
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["max_ms"] = sorted.back();
    state.counters["undo_all_ms"] = undoMs;
    state.counters["redo_all_ms"] = redoMs;
    state.counters["allocs_per_key"] = double(allocations) / Keystrokes;
    state.counters["undo_bytes"] = double(undoBytes);
    state.counters["same_bytes"] = same ? 1 : 0;
    if (!same)
        state.SkipWithError("undoing or redoing did not give the content back byte for byte");
}

static void BM_TypeAtEnd(benchmark::State& state)
{
    TypeRun(state, false);
}
BENCHMARK(BM_TypeAtEnd)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_TypeInTheMiddle(benchmark::State& state)
{
    TypeRun(state, true);
}
BENCHMARK(BM_TypeInTheMiddle)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
