// The bookmark pop-up list on 10,000 bookmarks: one typed character of the type-ahead (the search
// for the first name that begins with what was typed, found or not), and a page down; the
// allocations each costs. The window itself only paints what its controller says.

#include "bench/support/CountingAllocator.h"
#include "dialogs/tools/StringListPopup.h"
#include "host/window/Input.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t BookmarkCount = 10000;

/// Names as documents have them: "Chapitre_1" … with a few that share long beginnings.
std::vector<std::u16string> Bookmarks()
{
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < BookmarkCount; ++i) {
        std::u16string name = i % 3 == 0 ? u"Chapitre_" : i % 3 == 1 ? u"Annexe_" : u"Section_";
        for (const char c : std::to_string(i))
            name += char16_t(c);
        names.push_back(std::move(name));
    }
    return names;
}

dialogs::TPopupGeometry Geometry()
{
    dialogs::TPopupMetrics metrics;
    metrics.Count = BookmarkCount;
    metrics.RowHeight = 20;
    metrics.Widest = 180;
    metrics.Monitor = {0, 0, 1920, 1080};
    metrics.MainWindow = metrics.Monitor;
    metrics.Point = {dialogs::CentredPopupX, 0};
    return dialogs::ComputePopupGeometry(metrics);
}

void Report(benchmark::State& state, uint64_t before)
{
    state.counters["allocations"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}

/// "Sec" typed, the third letter the one measured: the list's last third begins with it.
void BM_TypeAheadIn10000Bookmarks(benchmark::State& state)
{
    const std::vector<std::u16string> names = Bookmarks();
    const dialogs::TPopupGeometry geometry = Geometry();
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialogs::TStringListPopup list(names, geometry);
        list.Type(u'S');
        list.Type(u'e');
        state.ResumeTiming();
        const uint64_t before = bench::AllocationCount();
        benchmark::DoNotOptimize(list.Type(u'c'));
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocations"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

/// The worst case: a letter that no name begins with, every name compared before the beep.
void BM_TypeAheadMissIn10000Bookmarks(benchmark::State& state)
{
    dialogs::TStringListPopup list(Bookmarks(), Geometry());
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.Type(u'x'));
    Report(state, before);
}

void BM_PageDownIn10000Bookmarks(benchmark::State& state)
{
    dialogs::TStringListPopup list(Bookmarks(), Geometry());
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        if (list.Selected() == BookmarkCount - 1)
            list.Key(host::vk::Home);
        list.Key(host::vk::Next);
        benchmark::DoNotOptimize(list.Top());
    }
    Report(state, before);
}

} // namespace

BENCHMARK(BM_TypeAheadIn10000Bookmarks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAheadMissIn10000Bookmarks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDownIn10000Bookmarks)->Unit(benchmark::kMicrosecond);
