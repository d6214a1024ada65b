// Keystrokes in a 1024 × 768 document window on the 300-page French document: characters typed
// in the middle of the document and movement keys, each sent through the desktop's key path (key
// down, the hot-key manager, the character, edit action 13, line fitting, the ruler snapshot) and
// taken until the changed area is painted into the window's back buffer, also while the
// background spell check runs over the document (goal: 2 ms at most at the 99th percentile); then
// scrolling by the bar's page steps and by PgDn from the first page to the last, each step with
// the area it uncovers painted and, between two steps, the idle time in which the window lays
// pages out ahead; last, French with punctuation typed with autocorrection and completion on
// (20,000 learnt words; goal: 2 ms at most at the 99th percentile), with the shares of the
// corrections and of the completion search. Run with the tests' fonts:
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
#include "bench/files/FrenchRtf.h"

#include "docwindow/Services.h"
#include "docwindow/spelling/SpellingTools.h"
#include "docwindow/TDocForm.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "layout/DocLayout.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/spell/CompletionSource.h"
#include "language/spell/SpellPass.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/Spelling.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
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
    for (int tick = 0; tick < 8 && b.Form->Scroll().LayingOutAhead(); ++tick)
        host::SendMessage(b.Form->Handle(), host::WM_TIMER, docwindow::LayOutAheadTimer, 0);
}

/// The caret in the middle of the document, shown.
void CaretToMiddle(TBench& b)
{
    model::TDoc& doc = *b.Doc;
    const int32_t middle = doc.StoryParagraphCount(model::TStory::Main) / 2;
    doc.Select().ClearSelection(1);
    doc.Select().Caret = {middle, 0, 0, 0};
    model::Services().View().EnsureLayoutAtCaret(doc);
    b.Form->Caret().Update();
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
        b.Doc->View().ScrollToY(0);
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
        b.Doc->Select().ClearSelection(1);
        b.Doc->Select().Caret = {0, 0, 0, 0};
        b.Doc->View().ScrollToY(0);
        b.Form->Caret().Update();
        Paint(b);
        // A step may land the caret where it was (a page's empty end) while the view moves on.
        for (int guard = 0; guard < 100000; ++guard) {
            const model::TDocPosition before = b.Doc->Select().Caret;
            const int32_t top = b.Doc->View().ScrollOrigin().Y;
            Timed(state, ms, [&] { RunKeystroke(b, host::vk::Next, {}); });
            CALLGRIND_DUMP_STATS;
            IdleBetweenSteps(b);
            if (model::SamePosition(before, b.Doc->Select().Caret) && b.Doc->View().ScrollOrigin().Y == top)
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
        return language::GetSpellcheckManager().GetChecker(model::LanguageIdOf(1036), true) != nullptr;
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
    state.counters["pass_running"] =
        language::SpellStateForStatus(*b.Doc) == language::TSpellProgress::Running ? 1 : 0;
    Report(state, ms);
}
BENCHMARK(BM_TypeCharactersWhileChecking)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Processor milliseconds spent in the corrections (their layout and painting included) and in the
/// completion search during the keystrokes.
struct TAssistTimes {
    std::vector<double> Autocorrect, Completion;
    double AutocorrectTotal = 0, CompletionTotal = 0;
};

TAssistTimes& AssistTimes()
{
    static TAssistTimes times;
    return times;
}

/// A part of a keystroke in this thread's processor time, as the keystroke's own "cpu_" figures.
template <typename TStep> auto TimedPart(std::vector<double>& ms, double& total, TStep step)
{
    const double start = ThreadCpuMs();
    auto result = step();
    const double took = ThreadCpuMs() - start;
    ms.push_back(took);
    total += took;
    return result;
}

/// The window's language tools, the corrections timed.
class TTimedLanguageTools final : public docwindow::TLanguageTools {
public:
    explicit TTimedLanguageTools(docwindow::TLanguageTools& inner) : m_inner(inner) {}
    void CheckWordAtCaret(model::TDoc& doc, bool repaint) override { m_inner.CheckWordAtCaret(doc, repaint); }
    bool CheckPendingWord(model::TDoc& doc) override { return m_inner.CheckPendingWord(doc); }
    bool PendingMisspelledWord(model::TDoc& doc, model::TDocRange& range) override
    {
        return m_inner.PendingMisspelledWord(doc, range);
    }
    docwindow::TCheckedWord WordAtCaret(model::TDoc& doc) override { return m_inner.WordAtCaret(doc); }
    bool AutocorrectTyped(model::TDoc& doc, char16_t typed) override
    {
        TAssistTimes& times = AssistTimes();
        return TimedPart(times.Autocorrect, times.AutocorrectTotal,
                         [&] { return m_inner.AutocorrectTyped(doc, typed); });
    }
    std::vector<std::u16string> UserDictionaries() override { return m_inner.UserDictionaries(); }
    std::vector<model::TLanguageId> LanguageHistory() override { return m_inner.LanguageHistory(); }
    std::u16string LanguageName(model::TLanguageId language) override
    {
        return m_inner.LanguageName(language);
    }
    void ReplaceWord(model::TDoc& doc, const docwindow::TCheckedWord& word, std::u16string_view with) override
    {
        m_inner.ReplaceWord(doc, word, with);
    }
    void AddToDictionary(const docwindow::TCheckedWord& word, int32_t dictionary) override
    {
        m_inner.AddToDictionary(word, dictionary);
    }
    void EditDictionary(const docwindow::TCheckedWord& word, int32_t dictionary) override
    {
        m_inner.EditDictionary(word, dictionary);
    }
    void AddAutocorrectEntry(const docwindow::TCheckedWord& word, std::u16string_view with) override
    {
        m_inner.AddAutocorrectEntry(word, with);
    }
    void SetWordLanguage(model::TDoc& doc, model::TLanguageId language) override
    {
        m_inner.SetWordLanguage(doc, language);
    }

private:
    docwindow::TLanguageTools& m_inner;
};

/// The window's shell, its typing pop-ups answered as the program does for completion (the words
/// learnt, the candidates found) without showing a list; the search timed.
class TCompletingShell final : public docwindow::TDocWindowShell {
public:
    explicit TCompletingShell(docwindow::TDocWindowShell& inner) : m_inner(inner) {}
    docwindow::TDocFormOptions Options() override { return m_inner.Options(); }
    bool IsCustomizingToolbars() override { return m_inner.IsCustomizingToolbars(); }
    bool IsEmergencyHandlingActive() override { return m_inner.IsEmergencyHandlingActive(); }
    bool IsStartupOpeningActive() override { return m_inner.IsStartupOpeningActive(); }
    bool IsFindRunning() override { return m_inner.IsFindRunning(); }
    bool IsClosingForDriveRemoval() override { return m_inner.IsClosingForDriveRemoval(); }
    bool HasSound(int32_t event) override { return m_inner.HasSound(event); }
    void PlaySound(int32_t event, bool interrupt) override { m_inner.PlaySound(event, interrupt); }
    bool CanMixSounds() override { return m_inner.CanMixSounds(); }
    void MuteSounds(bool mute) override { m_inner.MuteSounds(mute); }
    void MarkSoundRepeat(int32_t event) override { m_inner.MarkSoundRepeat(event); }
    void ExecuteCommand(platform::TCommandId command) override { m_inner.ExecuteCommand(command); }
    bool IsCommandEnabled(platform::TCommandId command) override { return m_inner.IsCommandEnabled(command); }
    std::u16string CommandHint(platform::TCommandId command) override { return m_inner.CommandHint(command); }
    std::u16string CommandCaption(platform::TCommandId command) override
    {
        return m_inner.CommandCaption(command);
    }
    bool IsPopupShown(docwindow::TTypingPopup) override { return false; }
    void HidePopup(docwindow::TTypingPopup) override {}
    void HideTypingPopups() override {}
    void RefreshTypingPopups(model::TDoc& doc, bool hideCompletion) override
    {
        language::CollectTypedWord(doc);
        if (hideCompletion)
            return;
        TAssistTimes& times = AssistTimes();
        Found += !TimedPart(times.Completion, times.CompletionTotal, [&] {
                      return language::FindDocCompletions(doc, false);
                  }).Candidates.empty();
    }
    bool PopupListKey(docwindow::TTypingPopup, uint16_t) override { return false; }
    bool PopupEnter(model::TDoc&, docwindow::TTypingPopup) override { return false; }
    void SetStatusMessage(std::u16string_view text) override { m_inner.SetStatusMessage(text); }
    void StampActivityTime() override { m_inner.StampActivityTime(); }
    void RequestUIUpdate() override { m_inner.RequestUIUpdate(); }
    void RefreshMainMenuSoon() override { m_inner.RefreshMainMenuSoon(); }
    void RequestCursorRefresh() override { m_inner.RequestCursorRefresh(); }
    void CloseDocument(model::TDoc& doc) override { m_inner.CloseDocument(doc); }
    void DocumentActivated(model::TDoc& doc) override { m_inner.DocumentActivated(doc); }
    model::TDoc* FastNavigationDocument(int32_t slot) override
    {
        return m_inner.FastNavigationDocument(slot);
    }
    int32_t FastNavigationParagraph(int32_t slot) override { return m_inner.FastNavigationParagraph(slot); }
    void FreeFastNavigationSlot(int32_t slot) override { m_inner.FreeFastNavigationSlot(slot); }
    int32_t Found = 0;

private:
    docwindow::TDocWindowShell& m_inner;
};

/// 20,000 words learnt: the document's own and numbered ones, with the phrases of the document.
language::TCompletionSource& LearntWords()
{
    static language::TCompletionSource* source = [] {
        auto* made = new language::TCompletionSource(files::BenchTempPath("keystroke-learnt", ".cache"));
        const std::string rtf = files::GenerateFrenchRtf();
        std::vector<language::TCountedText> words, phrases;
        std::u16string word, previous;
        for (char c : rtf) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (letter) {
                word.push_back(char16_t(c));
                continue;
            }
            if (word.size() >= 3) {
                words.push_back({word, 1});
                if (!previous.empty())
                    phrases.push_back({previous + u" " + word, 1});
                previous = word;
            }
            word.clear();
        }
        made->Lists().Assign(words, phrases);
        std::vector<language::TCountedText> more(made->Lists().Words().begin(), made->Lists().Words().end());
        for (size_t i = 0; more.size() < 20000; ++i)
            more.push_back({std::u16string{u'm', u'o', u't', char16_t(u'a' + i % 26),
                                           char16_t(u'a' + i / 26 % 26), char16_t(u'a' + i / 676 % 26)},
                            1});
        made->Lists().Assign(more, std::vector<language::TCountedText>(made->Lists().Phrases().begin(),
                                                                       made->Lists().Phrases().end()));
        return made;
    }();
    return *source;
}

/// Last: it keeps the French checker, the corrections and the learnt words installed. French with
/// the signs that take spaces, quotes and a misspelling the lists correct, typed key by key.
void BM_TypeWithAutocorrectionAndCompletion(benchmark::State& state)
{
    if (!SeedFrenchChecker()) {
        state.SkipWithError("the French dictionary is not installed");
        return;
    }
    TBench& b = Bench();
    static TTimedLanguageTools language(docwindow::SpellingTools());
    static TCompletingShell shell(docwindow::Services().Shell());
    docwindow::Services().Install(&language);
    docwindow::Services().Install(&shell);
    language::SetCompletionSourceFinder([](model::TLanguageId) { return &LearntWords(); });
    platform::EditOptions().Flags |= platform::EditFlags::WordCompletion;
    // At the end of a paragraph in the middle: what is typed ends the paragraph's text.
    CaretToMiddle(b);
    model::TDoc& doc = *b.Doc;
    doc.Select().Caret.Offset = doc.ParagraphLength(doc.Select().Caret.Paragraph) - 1;
    b.Form->Caret().Update();
    static const std::u16string text =
        u" Il dit \"oui\" : bien! Une exigeance de la maison, voila; le dévelop"
        u"pement de la ville ? Oui.";
    size_t n = 0;
    auto type = [&](auto step) {
        const char16_t c = text[n++ % text.size()];
        const uint32_t key = c == u' '                ? ' '
                             : c >= u'a' && c <= u'z' ? uint32_t(c - u'a' + 'A')
                             : c >= u'A' && c <= u'Z' ? uint32_t(c)
                                                      : 0xBA;
        step([&] { RunKeystroke(b, key, std::u16string(1, c)); });
    };
    // Once through untimed: the dictionary, the lists and the corrections are read at first use.
    for (size_t i = 0; i < text.size(); ++i)
        type([](auto key) { key(); });
    TAssistTimes& times = AssistTimes();
    times = {};
    shell.Found = 0;
    std::vector<double> ms;
    for (auto _ : state)
        type([&](auto key) { Timed(state, ms, key); });
    double total = 0;
    for (double one : CpuMs())
        total += one;
    auto p99 = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * 99 / 100)];
    };
    state.counters["autocorrect_share"] = total > 0 ? times.AutocorrectTotal / total : 0;
    state.counters["completion_share"] = total > 0 ? times.CompletionTotal / total : 0;
    state.counters["autocorrect_cpu_p99_ms"] = p99(times.Autocorrect);
    state.counters["completion_cpu_p99_ms"] = p99(times.Completion);
    state.counters["lists_shown"] = shell.Found;
    Report(state, ms);
    language::SetCompletionSourceFinder({});
}
BENCHMARK(BM_TypeWithAutocorrectionAndCompletion)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
