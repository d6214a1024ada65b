// The command states of one interface refresh after each keystroke: in the 300-page typing document,
// a keystroke is typed (action 13), the selection is put back over a range of mixed bold, and the
// enabled and checked states of every command of the categories (which the default bars and the main
// menu list) are asked inside one refresh, as the interface refresh asks them.
//
// Instructions per refresh: run under callgrind, collecting inside RefreshCommandStates only,
//   valgrind --tool=callgrind --toggle-collect='RefreshCommandStates*' bench/command_state_bench
//       --benchmark_min_time=0.01
// and divide the instructions of RefreshCommandStates by its calls.

#include "bench/support/CountingAllocator.h"
#include "bench/support/EditingBench.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/Undo.h"
#include "model/TDoc.h"
#include "shell/commands/CommandTables.h"
#include "shell/commands/TCommandManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int Keystrokes = 1000;

/// Every id of the 32 categories, once, in ascending order.
std::vector<int32_t> RefreshedIds()
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < shell::CategoryCount; ++i)
        for (int32_t id : shell::CommandCategory(i).Ids)
            ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

/// A paragraph of about 600 positions in the first half of the document.
int32_t FormattedParagraph(model::TDoc& doc)
{
    for (int32_t p = doc.ParagraphCount() / 4; p < doc.ParagraphCount(); ++p)
        if (doc.ParagraphLength(p) >= 550 && doc.ParagraphLength(p) <= 650)
            return p;
    return doc.ParagraphCount() / 4;
}

} // namespace

/// One refresh: kept out of line so that callgrind can collect inside it alone.
[[gnu::noinline]] int32_t RefreshCommandStates(shell::TCommandManager& manager,
                                               const std::vector<int32_t>& ids)
{
    const shell::TCommandRefreshScope refresh(manager);
    int32_t on = 0;
    for (int32_t id : ids)
        on += int32_t(manager.IsEnabled(platform::TCommandId(id))) +
              int32_t(manager.GetChecked(platform::TCommandId(id)));
    return on;
}

static void BM_CommandStatesAfterKeystroke(benchmark::State& state)
{
    bench::InstallEditingBenchServices();
    model::TDoc& doc = bench::ProseDocument(300);
    const shell::TTargetDocScope target(&doc);
    shell::TCommandManager& manager = shell::GetCommandManager();
    const std::vector<int32_t> ids = RefreshedIds();

    // Bold over the first half of one paragraph's text: a selection over the whole is mixed.
    const int32_t formatted = FormattedParagraph(doc);
    const int32_t length = doc.ParagraphLength(formatted) - 1;
    doc.Select().SetSelection(formatted, 0, formatted, length / 2, 0);
    editing::TCharFormatChange bold;
    model::ClearCharFormat(bold.Format);
    bold.Format[model::CharAttr::Bold] = 1;
    editing::actions::ApplyCharFormat(doc, {}, bold);
    const int32_t typedInto = doc.ParagraphCount() - 1;

    std::vector<double> times;
    times.reserve(Keystrokes);
    uint64_t allocations = 0;
    int32_t sink = 0;
    for (auto _ : state) {
        times.clear();
        std::u16string key(1, u'a');
        uint64_t allocationsAfterFirst = 0;
        for (int i = 0; i < Keystrokes; ++i) {
            state.PauseTiming();
            model::MakePosition(typedInto, doc.ParagraphLength(typedInto) - 1, doc.Select().Caret);
            doc.Select().Ranges().Reset();
            key[0] = i % 6 == 5 ? u' ' : char16_t(u'a' + i % 26);
            editing::actions::TypeText(doc, key);
            doc.Select().SetSelection(formatted, 0, formatted, length, 0);
            state.ResumeTiming();
            const uint64_t before = bench::AllocationCount();
            const auto start = std::chrono::steady_clock::now();
            sink += RefreshCommandStates(manager, ids);
            times.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            if (i > 0)
                allocationsAfterFirst += bench::AllocationCount() - before;
        }
        allocations = allocationsAfterFirst;
        state.PauseTiming();
        editing::UndoEverything(doc);
        editing::ClearUndoHistory(doc);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sink);
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.counters["ids"] = double(ids.size());
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
    state.counters["max_us"] = sorted.back();
    state.counters["allocs_per_refresh_after_first"] = double(allocations) / (Keystrokes - 1);
}
BENCHMARK(BM_CommandStatesAfterKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);
