// "Toutes les commandes" of the hot-key dialog filled: every command of the categories named by the
// command manager and sorted by the locale's collation, then the keys of the first item read as the
// dialog shows them. Allocations are counted per fill.
//
// Instructions per fill: run under callgrind, collecting inside FillAllCommands only,
//   valgrind --tool=callgrind --toggle-collect='FillAllCommands*' bench/hot_keys_bench
// and divide the instructions of FillAllCommands by its calls.

#include "bench/support/CountingAllocator.h"
#include "host/locale/Language.h"
#include "shell/hotkeys/HotKeysController.h"
#include "shell/hotkeys/THotKeyManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace shell::hotkeydata {
std::span<const uint8_t> DefaultHotKeys();
}

/// One fill of the list, kept out of line for callgrind.
[[gnu::noinline]] size_t FillAllCommands(shell::THotKeysController& dialog)
{
    dialog.SelectCategory(int32_t(dialog.Categories().size()) - 5);
    return dialog.Items().size() + dialog.State().Current.size();
}

static void BM_AllCommandsFilled(benchmark::State& state)
{
    host::SetUserLocale("fr-FR");
    shell::THotKeyManager manager(shell::hotkeydata::DefaultHotKeys());
    shell::THotKeysController dialog(manager, {}, nullptr);
    const size_t items = FillAllCommands(dialog);
    if (items < 200)
        std::abort();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(FillAllCommands(dialog));
    state.counters["commands"] = double(items);
    state.counters["allocations"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_AllCommandsFilled)->Unit(benchmark::kMillisecond);
