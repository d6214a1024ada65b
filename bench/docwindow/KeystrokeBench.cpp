// Keystrokes in a 1024 × 768 document window on the 300-page French document: characters typed
// in the middle of the document and movement keys, each sent through the desktop's key path (key
// down, the hot-key manager, the character, edit action 13, line fitting, the ruler snapshot) and
// taken until the changed area is painted into the window's back buffer, also while the
// background spell check runs over the document (goal: 2 ms at most at the 99th percentile); then
// scrolling by the bar's page steps and by PgDn from the first page to the last, each step with
// the area it uncovers painted and, between two steps, the idle time in which the window lays
// pages out ahead. Run with the tests' fonts:
//
//   FONTCONFIG_FILE=build/tests/fonts.conf QT_QPA_PLATFORM=offscreen build/bench/keystroke_bench
//
// The counters are milliseconds: the median, the 99th percentile and the maximum of one keystroke
// (or one scroll step), in elapsed time and (cpu_) in this thread's processor time. Instructions
// a key: run under callgrind collecting inside RunKeystroke,
//   valgrind --tool=callgrind --toggle-collect='*RunKeystroke*' build/bench/keystroke_bench
//       --benchmark_filter=BM_TypeCharacters
// (one command line), and divide the instructions of RunKeystroke by its calls. Instructions of each
// scroll step: collect inside RunBarPageStep (or RunKeystroke with --benchmark_filter=BM_PageDown);
// under callgrind each scroll step ends its own profile (callgrind.out.PID.N).

#include "bench/docwindow/DocWindowBench.h"

#include "bench/files/BenchFiles.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "layout/DocLayout.h"
#include "language/spell/SpellPass.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/Spelling.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using TBench = dwbench::TDocWindowBench;

TBench& Bench()
{
    return dwbench::OpenFrenchDocWindow(false);
}

void Paint(TBench& b)
{
    dwbench::PaintDocWindow(b);
}

/// One key through the desktop's input path, taken and painted; kept out of line for callgrind.
[[gnu::noinline]] void RunKeystroke(TBench& b, uint32_t key, std::u16string_view text)
{
    host::SendKeyInput(key, true, 0, text);
    host::SendKeyInput(key, false, 0);
    Paint(b);
}

/// One page step of the vertical bar, the uncovered area painted; kept out of line for callgrind.
[[gnu::noinline]] void RunBarPageStep(TBench& b, platform::TScrollBarEx& bar)
{
    bar.SetPosition(bar.Position + bar.LargeChange);
    Paint(b);
}

/// The pause between two scroll steps (a bar repeats every 50 ms, a held key about every 33):
/// the idle time the window's look-ahead timer takes, a tick at a time, as long as it runs and at
/// most eight pages' worth.
void IdleBetweenSteps(TBench& b)
{
    for (int tick = 0; tick < 8 && b.Form->LayingOutAhead(); ++tick)
        host::SendMessage(b.Form->Handle(), host::WM_TIMER, docwindow::LayOutAheadTimer, 0);
}

/// The caret in the middle of the document, shown.
void CaretToMiddle(TBench& b)
{
    model::TDoc& doc = *b.Doc;
    const int32_t middle = doc.StoryParagraphCount(model::TStory::Main) / 2;
    doc.ClearSelection(1);
    doc.Caret = {middle, 0, 0, 0};
    model::Services().View().EnsureLayoutAtCaret(doc);
    b.Form->UpdateCaret();
    Paint(b);
}

/// The processor time of this thread, milliseconds: a step's own cost on one core, without the
/// time other programs of a loaded machine take from it.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

/// The processor time of each step of the running benchmark.
std::vector<double>& CpuMs()
{
    static std::vector<double> cpu;
    return cpu;
}

void Report(benchmark::State& state, std::vector<double>& ms)
{
    auto percentiles = [&state](std::vector<double>& v, const std::string& prefix) {
        if (v.empty())
            return;
        std::sort(v.begin(), v.end());
        state.counters[prefix + "median_ms"] = v[v.size() / 2];
        state.counters[prefix + "p99_ms"] = v[std::min(v.size() - 1, v.size() * 99 / 100)];
        state.counters[prefix + "max_ms"] = v.back();
    };
    percentiles(ms, "");
    percentiles(CpuMs(), "cpu_");
    CpuMs().clear();
}

template <typename TStep> void Timed(benchmark::State& state, std::vector<double>& ms, TStep step)
{
    const double cpu = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    CpuMs().push_back(ThreadCpuMs() - cpu);
    ms.push_back(took.count());
    state.SetIterationTime(took.count() / 1000);
}

void BM_TypeCharacters(benchmark::State& state)
{
    TBench& b = Bench();
    CaretToMiddle(b);
    std::vector<double> ms;
    static const char16_t letters[] = u"le chat dort sur le tapis ";
    size_t n = 0;
    for (auto _ : state) {
        const char16_t c = letters[n++ % (sizeof(letters) / sizeof(letters[0]) - 1)];
        const uint32_t key = c == u' ' ? ' ' : uint32_t(c - u'a' + 'A');
        Timed(state, ms, [&] { RunKeystroke(b, key, std::u16string(1, c)); });
    }
    Report(state, ms);
}
BENCHMARK(BM_TypeCharacters)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MovementKeys(benchmark::State& state)
{
    TBench& b = Bench();
    CaretToMiddle(b);
    std::vector<double> ms;
    static const uint32_t keys[] = {host::vk::Right, host::vk::Down, host::vk::End,  host::vk::Left,
                                    host::vk::Up,    host::vk::Home, host::vk::Down, host::vk::Right};
    size_t n = 0;
    for (auto _ : state) {
        const uint32_t key = keys[n++ % std::size(keys)];
        Timed(state, ms, [&] { RunKeystroke(b, key, {}); });
    }
    Report(state, ms);
}
BENCHMARK(BM_MovementKeys)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The vertical bar's page steps from the first page to the last, pagination included.
void BM_BarPageSteps(benchmark::State& state)
{
    TBench& b = Bench();
    std::vector<double> ms;
    for (auto _ : state) {
        b.Doc->ScrollToY(0);
        Paint(b);
        platform::TScrollBarEx& bar = *b.Form->VerticalBar;
        for (int guard = 0; guard < 100000; ++guard) {
            const int32_t before = bar.Position;
            Timed(state, ms, [&] { RunBarPageStep(b, bar); });
            CALLGRIND_DUMP_STATS;
            IdleBetweenSteps(b);
            if (bar.Position == before)
                break;
        }
    }
    Report(state, ms);
    state.counters["pages"] = double(layout::DocLayout(*b.Doc).PageCount());
}
BENCHMARK(BM_BarPageSteps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// PgDn from the first page to the last.
void BM_PageDown(benchmark::State& state)
{
    TBench& b = Bench();
    std::vector<double> ms;
    for (auto _ : state) {
        b.Doc->ClearSelection(1);
        b.Doc->Caret = {0, 0, 0, 0};
        b.Doc->ScrollToY(0);
        b.Form->UpdateCaret();
        Paint(b);
        // A step may land the caret where it was (a page's empty end) while the view moves on.
        for (int guard = 0; guard < 100000; ++guard) {
            const model::TDocPosition before = b.Doc->Caret;
            const int32_t top = b.Doc->ScrollOrigin().Y;
            Timed(state, ms, [&] { RunKeystroke(b, host::vk::Next, {}); });
            CALLGRIND_DUMP_STATS;
            IdleBetweenSteps(b);
            if (model::SamePosition(before, b.Doc->Caret) && b.Doc->ScrollOrigin().Y == top)
                break;
        }
    }
    Report(state, ms);
    state.counters["pages"] = double(layout::DocLayout(*b.Doc).PageCount());
}
BENCHMARK(BM_PageDown)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A spell-check folder of its own holding the system's French dictionary, its manager the
/// program's; false without the dictionary.
bool SeedFrenchChecker()
{
    static const bool seeded = [] {
        const std::string system = "/usr/share/hunspell/fr_FR";
        if (!std::filesystem::exists(system + ".dic"))
            return false;
        const std::string folder = files::BenchTempPath("keystroke-spell", "") + "/";
        std::filesystem::create_directories(folder);
        std::error_code error;
        std::filesystem::create_symlink(system + ".dic", folder + "fr_FR.dic", error);
        std::filesystem::create_symlink(system + ".aff", folder + "fr_FR.aff", error);
        std::ofstream(folder + "Français.cvk") << "[General]\r\nLanguage=1036\r\nEngine=hunspell\r\n"
                                                  "[Fixed Lexicons]\r\nCount=1\r\nLexicon1=fr_FR.dic\r\n";
        auto manager = std::make_unique<language::TSpellcheckManager>(host::Utf8ToUtf16(folder));
        manager->PinOptions(0x1F0 | 0x20);
        manager->EnumerateCheckers();
        language::SetSpellcheckManager(std::move(manager));
        return language::GetSpellcheckManager().GetChecker(1036, true) != nullptr;
    }();
    return seeded;
}

/// Last, as it leaves the French checker installed for the process. Characters typed while the
/// background spell check runs over the document: one tick of the
/// spelling timer (a slice of about 10 ms) between two keys, outside the time taken, as the
/// timer gives one every 10 ms. The counter "pass_running" is 1 when the pass was still going at
/// the end.
void BM_TypeCharactersWhileChecking(benchmark::State& state)
{
    if (!SeedFrenchChecker()) {
        state.SkipWithError("the French dictionary is not installed");
        return;
    }
    TBench& b = Bench();
    CaretToMiddle(b);
    language::RestartSpellcheck(*b.Doc);
    std::vector<double> ms;
    static const char16_t letters[] = u"le chat dort sur le tapis ";
    size_t n = 0;
    for (auto _ : state) {
        (void)language::SpellTimerTick(*b.Doc);
        const char16_t c = letters[n++ % (sizeof(letters) / sizeof(letters[0]) - 1)];
        const uint32_t key = c == u' ' ? ' ' : uint32_t(c - u'a' + 'A');
        Timed(state, ms, [&] { RunKeystroke(b, key, std::u16string(1, c)); });
    }
    state.counters["pass_running"] = language::SpellStateForStatus(*b.Doc) == 5 ? 1 : 0;
    Report(state, ms);
}
BENCHMARK(BM_TypeCharactersWhileChecking)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
