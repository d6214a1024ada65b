// Spell checking of the generated French document through the system's French dictionary: the
// whole document cold (caches emptied) and warm, the slowest background slice, and the spelling
// menu's word with its suggestions, first and reopened.

#include "bench/files/BenchFiles.h"

#include "language/spell/SpellPass.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "model/TDoc.h"
#include "model/TPar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A spell-check folder of its own holding the system's French dictionary; false without it.
bool SeedFrenchChecker()
{
    static const bool seeded = [] {
        const std::string system = "/usr/share/hunspell/fr_FR";
        if (!std::filesystem::exists(system + ".dic"))
            return false;
        const std::string folder = files::BenchTempPath("spell", "") + "/";
        std::filesystem::create_directories(folder);
        std::error_code error;
        std::filesystem::create_symlink(system + ".dic", folder + "fr_FR.dic", error);
        std::filesystem::create_symlink(system + ".aff", folder + "fr_FR.aff", error);
        std::ofstream(folder + "Français.cvk") << "[General]\r\nLanguage=1036\r\nEngine=hunspell\r\n"
                                                  "[Fixed Lexicons]\r\nCount=1\r\nLexicon1=fr_FR.dic\r\n";
        std::u16string folder16(folder.begin(), folder.end());
        auto manager = std::make_unique<language::TSpellcheckManager>(folder16);
        manager->PinOptions(0x1F0 | 0x20);
        manager->EnumerateCheckers();
        language::SetSpellcheckManager(std::move(manager));
        return language::GetSpellcheckManager().GetChecker(model::LanguageIdOf(1036), true) != nullptr;
    }();
    return seeded;
}

struct TSetUp {
    model::TDoc* Doc = nullptr;
    int64_t Words = 0;
};

TSetUp* SetUp(benchmark::State& state)
{
    static TSetUp setUp = [] {
        TSetUp out;
        files::InitFileBenchmarks();
        if (!SeedFrenchChecker())
            return out;
        out.Doc = files::LoadGeneratedFrenchDocument();
        for (int32_t p = 0; p < out.Doc->ParagraphCount(); ++p) {
            const model::TParText text(*out.Doc->Paragraph(p));
            bool inWord = false;
            for (int32_t i = 0; i < out.Doc->Paragraph(p)->Length(); ++i) {
                const char16_t c = text.Data()[i];
                const bool letter = c > u' ';
                out.Words += letter && !inWord;
                inWord = letter;
            }
        }
        return out;
    }();
    if (!setUp.Doc) {
        state.SkipWithError("the French dictionary is not installed");
        return nullptr;
    }
    return &setUp;
}

void CheckWholeDocument(model::TDoc& doc)
{
    language::TSpellcheckManager& manager = language::GetSpellcheckManager();
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        language::CheckParagraphRange(manager, doc, p, 0, doc.Paragraph(p)->Length());
}

// Every word looked up afresh: the checkers' caches emptied before each pass.
void BM_WholeDocumentCold(benchmark::State& state)
{
    TSetUp* setUp = SetUp(state);
    if (!setUp)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        language::GetSpellcheckManager().Invalidate();
        state.ResumeTiming();
        CheckWholeDocument(*setUp->Doc);
    }
    state.SetItemsProcessed(state.iterations() * setUp->Words);
}
BENCHMARK(BM_WholeDocumentCold)->Unit(benchmark::kMillisecond);

// The words known correct come from the cache (goal: 200,000 words a second or more).
void BM_WholeDocumentWarm(benchmark::State& state)
{
    TSetUp* setUp = SetUp(state);
    if (!setUp)
        return;
    CheckWholeDocument(*setUp->Doc);
    for (auto _ : state)
        CheckWholeDocument(*setUp->Doc);
    state.SetItemsProcessed(state.iterations() * setUp->Words);
}
BENCHMARK(BM_WholeDocumentWarm)->Unit(benchmark::kMillisecond);

// Background slices of 32 positions over the document, cold: the slowest one is the counter
// "worst_ms" (goal: 12 ms at most).
void BM_BackgroundSlices(benchmark::State& state)
{
    TSetUp* setUp = SetUp(state);
    if (!setUp)
        return;
    language::TSpellcheckManager& manager = language::GetSpellcheckManager();
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        manager.Invalidate();
        state.ResumeTiming();
        model::TDoc& doc = *setUp->Doc;
        for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
            for (int32_t from = 0; from < doc.Paragraph(p)->Length(); from += 32) {
                const auto start = std::chrono::steady_clock::now();
                language::CheckParagraphRange(manager, doc, p, from, from + 32);
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - start;
                worst = std::max(worst, took.count());
            }
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_BackgroundSlices)->Unit(benchmark::kMillisecond)->Iterations(3);

// The spelling menu's word: a misspelt word checked with its suggestions, caches emptied first
// (goal: 300 ms at most), then the same word again (goal: 10 ms at most).
void BM_SpellingMenuWord(benchmark::State& state)
{
    TSetUp* setUp = SetUp(state);
    if (!setUp)
        return;
    const bool reopened = state.range(0) != 0;
    language::TSpellchecker* checker =
        language::GetSpellcheckManager().GetChecker(model::LanguageIdOf(1036), true);
    std::vector<std::u16string> suggestions;
    for (auto _ : state) {
        if (!reopened) {
            state.PauseTiming();
            checker->ClearCaches();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(
            checker->CheckWord(u"développemnet", true, &suggestions, model::LanguageIdOf(1036)));
    }
}
BENCHMARK(BM_SpellingMenuWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
