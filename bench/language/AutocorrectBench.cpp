// Autocorrection after each typed delimiter, on French prose typed in paragraphs of at most
// 800 positions in the middle of a 30-page document; and the completion search over 20,000
// learnt words. Each reports the median and the 99th percentile of one call, in microseconds.
// Then "Correction automatique" answered "Correction automatique" at its first question, over a
// 300-page document: words a second (goal: 10,000 at least).

#include "bench/support/EditingBench.h"
#include "bench/support/FrenchProse.h"
#include "editing/Actions.h"
#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/autocorrect/AutocorrectRun.h"
#include "language/spell/WordCompletion.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/Words.h"
#include "platform/settings/TIniFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

/// French options from empty settings, no spell checker, Caps Lock off.
class TBenchAutocorrect final : public language::TAutocorrectEnvironment {
public:
    // The language asked for is ignored: the same French options serve them all, and changes made
    // through the reference persist from call to call.
    language::TAutocorrectLangOptions& LangOptions(model::TLanguageId) override { return m_french; }
    uint32_t Switches() override { return 0x1BFF; }
    bool IsSpelledCorrectly(std::u16string_view, model::TLanguageId) override { return false; }
    bool CapsLockOn() override { return false; }
    void ClearCapsLock() override {}

private:
    // The store must stay declared before the options: members are initialised in declaration
    // order, and m_french is built from *m_store.
    std::unique_ptr<platform::TIniFile> m_store = platform::TIniFile::FromText("", true);
    language::TAutocorrectLangOptions m_french{12, *m_store};
};

std::u16string Prose(size_t length)
{
    // The seed is a local that starts at 1 on every call, so nothing carries over here from one
    // call to the next.
    uint32_t seed = 1;
    return bench::FrenchProse(seed, length, bench::TProse::Rich);
}

/// The text typed: prose with the signs French spaces.
std::u16string TypedText()
{
    std::u16string text;
    const std::u16string prose = Prose(4000);
    for (size_t i = 0; i < prose.size(); ++i) {
        text.push_back(prose[i]);
        // The insertion follows every 97th character, even inside a word; 4000 characters of prose
        // receive it 41 times. It brings quotes, a colon and an exclamation mark.
        if (i % 97 == 96)
            text += u" \"oui\" : bien! ";
    }
    return text;
}

// Sorts the caller's samples in place and adds two counters. With 2000 samples these are the
// elements at 1000 and 1980; without samples there is nothing to index, so no counter appears.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// Each pass types one word and its delimiter with the timer paused, then times a single
// AutocorrectTyped call on that delimiter. The document and the position in the text carry over
// from pass to pass, so the passes are successive moments of one typing session.
void BM_AutocorrectTyped(benchmark::State& state)
{
    bench::InstallEditingBenchServices();
    static TBenchAutocorrect environment;
    language::SetAutocorrectEnvironment(&environment);
    model::TDoc& doc = bench::ProseDocument(30);
    int32_t paragraph = doc.ParagraphCount() / 2;
    const std::u16string text = TypedText();
    std::vector<double> micros;
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Paragraphs of prose length: a new one every 800 positions.
        if (doc.ParagraphLength(paragraph) > 800) {
            // The carriage return is typed at the paragraph's end, which opens a new paragraph
            // after it; the index then moves on to that one.
            doc.Select().Caret.Paragraph = paragraph;
            doc.Select().Caret.Offset = doc.ParagraphLength(paragraph) - 1;
            editing::actions::TypeText(doc, u"\r");
            ++paragraph;
        }
        // The caret is set afresh on each pass, because the paragraph may have changed and the
        // correction timed before may have altered its length.
        doc.Select().Caret.Paragraph = paragraph;
        doc.Select().Caret.Offset = doc.ParagraphLength(paragraph) - 1;
        char16_t c = text[next++ % text.size()];
        // An apostrophe ends the word too, whether or not it counts as a delimiter. For "le " the
        // loop types l and e, and c is left holding the space. The index wraps round the text, so
        // the loop relies on the text containing a delimiter, which the inserted spaces guarantee.
        while (!model::IsWordDelimiter(c) && c != u'\'') {
            editing::actions::TypeText(doc, std::u16string_view(&c, 1));
            c = text[next++ % text.size()];
        }
        // The delimiter goes into the document before the call, since AutocorrectTyped is told of
        // a character already typed.
        editing::actions::TypeText(doc, std::u16string_view(&c, 1));
        state.ResumeTiming();
        // The benchmark library reports only an average over the passes, so each call is also
        // timed by hand to give the percentiles their samples.
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(language::AutocorrectTyped(doc, c));
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // The environment was installed globally, so it is taken out again and does not carry over
    // into the next benchmark.
    language::SetAutocorrectEnvironment(nullptr);
    ReportPercentiles(state, micros);
}
// A fixed count keeps the number of samples behind the percentiles constant and lets the document
// grow by the same typing on each run.
BENCHMARK(BM_AutocorrectTyped)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_FindCompletions(benchmark::State& state)
{
    language::TCompletionLists lists;
    std::vector<language::TCountedText> words, phrases;
    const std::u16string prose = Prose(400000);
    std::u16string word;
    std::u16string previous;
    // The added space closes the last word, which would otherwise never be stored.
    for (char16_t c : prose + u" ") {
        if (!model::IsWordDelimiter(c)) {
            word.push_back(c);
            continue;
        }
        // Words of one or two characters are skipped without touching previous, so a phrase can
        // bridge them: "maison de soleil" yields the phrase "maison soleil".
        if (word.size() >= 3) {
            words.push_back({word, 1});
            if (!previous.empty())
                phrases.push_back({previous + u" " + word, 1});
            previous = word;
        }
        word.clear();
    }
    // Distinct words numbered past the prose's own, up to 20,000.
    lists.Assign(words, phrases);
    // The words are read back after Assign and copied, since the second Assign below replaces the
    // lists they come from. The phrases are copied there for the same reason.
    std::vector<language::TCountedText> more(lists.Words().begin(), lists.Words().end());
    // The last four letters are i in base 26, lowest digit first: 0 gives "motaaaa" and 27 gives
    // "motbbaa". Four digits allow 456976 different words, far more than are needed.
    for (size_t i = 0; more.size() < 20000; ++i)
        more.push_back(
            {std::u16string{u'm', u'o', u't', char16_t(u'a' + i % 26), char16_t(u'a' + i / 26 % 26),
                            char16_t(u'a' + i / 676 % 26), char16_t(u'a' + i / 17576 % 26)},
             1});
    lists.Assign(more, std::vector<language::TCountedText>(lists.Phrases().begin(), lists.Phrases().end()));
    const std::u16string text = Prose(20000);
    language::TCompletionOptions options;
    std::vector<double> micros;
    size_t at = 200;
    for (auto _ : state) {
        // The step comes before the first use, so the first caret is 207, and it returns to 200 at
        // the end of the text. Keeping it at 200 or above means at - 200 cannot wrap below zero.
        at = at + 7 < text.size() ? at + 7 : 200;
        const std::u16string_view before = std::u16string_view(text).substr(at - 200, 200);
        // This view starts where the other does but reaches 200 characters past the caret; substr
        // shortens it near the end of the text. At 207 it covers 7 to 406.
        const std::u16string_view evidence = std::u16string_view(text).substr(at - 200, 400);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(language::FindCompletions(lists, before, evidence, options));
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["words"] = double(lists.Words().size());
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_FindCompletions)->Iterations(2000)->Unit(benchmark::kMicrosecond);

/// The user who lets the run correct everything at its first question.
class TAutomaticAnswers final : public language::TAutocorrectQuestions {
public:
    void Begin() override {}
    language::TAutocorrectAnswer Ask(const std::u16string&, const std::u16string&,
                                     model::TLanguageId) override
    {
        // The count ends up in the "questions" counter; more than one would show that the run kept
        // asking after the automatic answer.
        ++Questions;
        return language::TAutocorrectAnswer::Automatic;
    }
    language::TAutocorrectAnswer Poll() override { return language::TAutocorrectAnswer::None; }
    void End() override {}
    void Finished(const std::u16string&) override {}
    int32_t Questions = 0;
};

void BM_AutocorrectDocumentAutomatically(benchmark::State& state)
{
    bench::InstallEditingBenchServices();
    static TBenchAutocorrect environment;
    language::SetAutocorrectEnvironment(&environment);
    model::TDoc& doc = bench::ProseDocument(300);
    int64_t words = 0;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        const model::TParText text(*doc.Paragraph(p));
        bool inWord = false;
        for (int32_t i = 0; i < doc.ParagraphLength(p); ++i) {
            const char16_t c = text[i];
            const bool letter = !model::IsWordDelimiter(c);
            // A word counts at its first letter only, where a delimiter or the paragraph's start
            // gives way to a letter: "le jardin" adds 2. This happens before the run, which may
            // change the text.
            words += letter && !inWord;
            inWord = letter;
        }
    }
    language::TAutocorrectRunResult result;
    TAutomaticAnswers answers;
    double seconds = 0;
    for (auto _ : state) {
        doc.Select().Caret.Paragraph = 0;
        doc.Select().Caret.Offset = 0;
        const auto start = std::chrono::steady_clock::now();
        result = language::AutocorrectDocument(doc, answers);
        // This is assigned, not summed, so it holds the last pass alone and matches the words
        // counted once.
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    language::SetAutocorrectEnvironment(nullptr);
    state.counters["words"] = double(words);
    state.counters["changes"] = result.Changes;
    state.counters["questions"] = answers.Questions;
    state.counters["words_per_s"] = seconds > 0 ? double(words) / seconds : 0;
}
// One iteration only, because the run edits the document: a second pass would meet text that is
// already corrected.
BENCHMARK(BM_AutocorrectDocumentAutomatically)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
