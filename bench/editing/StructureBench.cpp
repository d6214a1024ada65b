// Bold over the whole main text of a document of 30 or 300 pages (action 2),
// then one undo and one redo, through the edit-action dispatcher.
//
// The document is the typing benchmark's French prose with the real fonts and
// a bold word in every sentence, every paragraph broken into lines. Layout is
// what the editing tests have: line fitting without a box tree or pagination;
// painting is stubbed. Reported: milliseconds of the action, the undo and the
// redo, allocations of each, and the bytes the undo list keeps (the codes
// the bold removed, never text).
//
// Instructions: run under callgrind; every measured operation is dumped on its
// own (a file per operation, its name in the "desc: Trigger" line):
//   valgrind --tool=callgrind --collect-atstart=no bench/structure_bench
// Outside valgrind the markers cost nothing.

#include "bench/support/CountingAllocator.h"
#include "bench/support/EditingBench.h"
#include "bench/support/FrenchProse.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "editing/tables/Tables.h"
#include "editing/Undo.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Services.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define STRUCTURE_BENCH_START() CALLGRIND_START_INSTRUMENTATION
#define STRUCTURE_BENCH_STOP(name)                                                                           \
    do {                                                                                                     \
        CALLGRIND_STOP_INSTRUMENTATION;                                                                      \
        CALLGRIND_DUMP_STATS_AT(name);                                                                       \
    } while (0)
#else
#define STRUCTURE_BENCH_START() ((void)0)
#define STRUCTURE_BENCH_STOP(name) ((void)0)
#endif
#include "model/TCharFormat.h"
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

/// Appends the text with the second word of every sentence bold.
void WriteWithBoldWords(TPar& par, const std::u16string& text)
{
    size_t at = 0;
    bool sentenceStart = true;
    while (at < text.size()) {
        size_t end = text.find(u' ', at);
        if (end == std::u16string::npos)
            end = text.size();
        else
            ++end;
        const std::u16string word = text.substr(at, end - at);
        const bool bold = !sentenceStart && at > 0 && text[at - 1] == u' ' && word.size() > 2 &&
                          (at < 2 || text[at - 2] != u'.');
        if (bold) {
            par.AppendCode(CharAttr::Bold, 1);
            par.AppendText(word);
            par.AppendCode(CharAttr::Bold, 0);
            sentenceStart = true;
        } else {
            par.AppendText(word);
            if (word.find(u'.') != std::u16string::npos)
                sentenceStart = false;
        }
        at = end;
    }
}

/// A document of `pages` pages of 3,000 characters; in every sentence one word is bold.
TDoc& Document(int pages)
{
    return bench::ProseDocument(pages, WriteWithBoldWords);
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

/// Action 2 over the whole main text; out of line for callgrind.
[[gnu::noinline]] void BoldEverything(TDoc& doc)
{
    TDocRange all;
    doc.MainTextRange(all);
    TCharFormat bold;
    ClearCharFormat(bold);
    bold[CharAttr::Bold] = 1;
    actions::ApplyCharFormat(doc, {nullptr, &all}, {bold});
}

static void BM_BoldWholeText(benchmark::State& state)
{
    TDoc& doc = Document(int(state.range(0)));
    const std::vector<std::string> before = bench::ParagraphContents(doc);
    double actionMs = 0;
    double undoMs = 0;
    double redoMs = 0;
    uint64_t actionAllocs = 0;
    uint64_t undoAllocs = 0;
    uint64_t redoAllocs = 0;
    int64_t kept = 0;
    bool same = true;
    for (auto _ : state) {
        doc.Select().Ranges().Reset();
        MakePosition(0, 0, doc.Select().Caret);
        uint64_t allocations = bench::AllocationCount();
        auto start = std::chrono::steady_clock::now();
        STRUCTURE_BENCH_START();
        BoldEverything(doc);
        STRUCTURE_BENCH_STOP(("bold/" + std::to_string(state.range(0))).c_str());
        actionMs = MillisecondsSince(start);
        actionAllocs = bench::AllocationCount() - allocations;
        kept = UndoBytesHeld(doc);
        const std::vector<std::string> bold = bench::ParagraphContents(doc);
        allocations = bench::AllocationCount();
        start = std::chrono::steady_clock::now();
        STRUCTURE_BENCH_START();
        UndoLast(doc);
        STRUCTURE_BENCH_STOP((("bold/" + std::to_string(state.range(0))) + " undo").c_str());
        undoMs = MillisecondsSince(start);
        undoAllocs = bench::AllocationCount() - allocations;
        same = same && bench::ParagraphContents(doc) == before;
        allocations = bench::AllocationCount();
        start = std::chrono::steady_clock::now();
        STRUCTURE_BENCH_START();
        RedoNext(doc);
        STRUCTURE_BENCH_STOP((("bold/" + std::to_string(state.range(0))) + " redo").c_str());
        redoMs = MillisecondsSince(start);
        redoAllocs = bench::AllocationCount() - allocations;
        same = same && bench::ParagraphContents(doc) == bold;
        state.PauseTiming();
        UndoEverything(doc);
        ClearUndoHistory(doc);
        state.ResumeTiming();
    }
    state.counters["action_ms"] = actionMs;
    state.counters["undo_ms"] = undoMs;
    state.counters["redo_ms"] = redoMs;
    state.counters["action_allocs"] = double(actionAllocs);
    state.counters["undo_allocs"] = double(undoAllocs);
    state.counters["redo_allocs"] = double(redoAllocs);
    state.counters["kept_bytes"] = double(kept);
    state.counters["same_bytes"] = same ? 1 : 0;
    if (!same)
        state.SkipWithError("undoing or redoing did not give the content back byte for byte");
}
BENCHMARK(BM_BoldWholeText)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

/// One table insertion through the dispatcher; kept out of line for callgrind.
[[gnu::noinline]] void InsertTableOnce(TDoc& doc)
{
    TInsertTableArgs args{100, 5, 0};
    actions::InsertTable(doc, args);
}

static void BM_InsertTable(benchmark::State& state)
{
    TDoc& doc = Document(int(state.range(0)));
    const int32_t paragraphs = doc.ParagraphCount();
    double insertMs = 0;
    double undoMs = 0;
    double redoMs = 0;
    uint64_t allocations = 0;
    int64_t undoBytes = 0;
    bool same = true;
    for (auto _ : state) {
        const int32_t middle = paragraphs / 2;
        MakePosition(middle, 0, doc.Select().Caret);
        doc.Select().Ranges().Reset();
        const uint64_t allocationsBefore = bench::AllocationCount();
        auto start = std::chrono::steady_clock::now();
        STRUCTURE_BENCH_START();
        InsertTableOnce(doc);
        STRUCTURE_BENCH_STOP(("table/" + std::to_string(state.range(0))).c_str());
        insertMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        allocations = bench::AllocationCount() - allocationsBefore;
        undoBytes = UndoBytesHeld(doc);
        same = same && doc.ParagraphCount() == paragraphs + 100 * 6 && doc.IsRowEndMarker(middle + 5);
        start = std::chrono::steady_clock::now();
        STRUCTURE_BENCH_START();
        UndoLast(doc);
        STRUCTURE_BENCH_STOP((("table/" + std::to_string(state.range(0))) + " undo").c_str());
        undoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        same = same && doc.ParagraphCount() == paragraphs;
        start = std::chrono::steady_clock::now();
        STRUCTURE_BENCH_START();
        RedoNext(doc);
        STRUCTURE_BENCH_STOP((("table/" + std::to_string(state.range(0))) + " redo").c_str());
        redoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        same = same && doc.ParagraphCount() == paragraphs + 100 * 6;
        state.PauseTiming();
        UndoLast(doc);
        ClearUndoHistory(doc);
        state.ResumeTiming();
    }
    state.counters["insert_ms"] = insertMs;
    state.counters["undo_ms"] = undoMs;
    state.counters["redo_ms"] = redoMs;
    state.counters["allocs"] = double(allocations);
    state.counters["undo_bytes"] = double(undoBytes);
    if (!same)
        state.SkipWithError("the table did not go in, or undo and redo did not give the document back");
}
BENCHMARK(BM_InsertTable)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

#undef STRUCTURE_BENCH_START
#undef STRUCTURE_BENCH_STOP
