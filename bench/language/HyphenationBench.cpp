// Hyphenation with the French patterns of the system's hyphen-fr: the hyphenation points of the
// words of generated French prose (goal: 300,000 words a second or more), and the generated
// French document paginated from scratch without and with automatic hyphenation (goal: at most
// 10 % slower hyphenating). Run with the tests' fonts:
//
//   FONTCONFIG_FILE=build/tests/fonts.conf QT_QPA_PLATFORM=offscreen build/bench/hyphenation_bench

#include "bench/files/BenchFiles.h"
#include "bench/support/FrenchProse.h"

#include "language/data/LanguageFiles.h"
#include "language/hyphenation/HyphManager.h"

#include "host/base/Utf.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/Services.h"
#include "model/TDoc.h"
#include "platform/system/FileUtils.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class TFrenchFiles final : public language::THyphFiles {
public:
    std::u16string File;
    std::u16string PatternFile(uint16_t key) override { return key == 1036 ? File : std::u16string(); }
    void LanguageMissing(uint16_t) override {}
};

/// The manager over the system's French patterns, installed for layout; nullptr without them.
language::THyphManager* FrenchHyphenation()
{
    static std::unique_ptr<language::THyphManager> manager = []() -> std::unique_ptr<language::THyphManager> {
        const std::optional<std::string> dic = platform::ReadWholeFile(u"/usr/share/hyphen/hyph_fr_FR.dic");
        if (!dic)
            return nullptr;
        host::TResult<std::string> converted = language::ConvertHyphenDictionary(*dic);
        if (!converted)
            return nullptr;
        static TFrenchFiles files;
        files.File = host::Utf8ToUtf16(files::BenchTempPath("hyph", ".hyph"));
        if (!platform::WriteFileAtomically(files.File, converted.Value()))
            return nullptr;
        files::InitFileBenchmarks();
        auto out = std::make_unique<language::THyphManager>(files);
        layout::Services().Install(out.get());
        return out;
    }();
    return manager.get();
}

/// The words of about 2 MB of generated prose, letters only.
const std::vector<std::u16string>& ProseWords()
{
    static const std::vector<std::u16string> words = [] {
        uint32_t seed = 1;
        const std::u16string prose = bench::FrenchProse(seed, 2'000'000, bench::TProse::Rich);
        std::vector<std::u16string> out;
        std::u16string word;
        for (char16_t c : prose) {
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0xC0;
            if (letter) {
                word += c;
                continue;
            }
            if (!word.empty())
                out.push_back(std::move(word));
            word.clear();
        }
        return out;
    }();
    return words;
}

void BM_GetBreaks(benchmark::State& state)
{
    language::THyphManager* manager = FrenchHyphenation();
    if (!manager) {
        state.SkipWithError("hyphen-fr is not installed");
        return;
    }
    const language::TLangHyphData& french = manager->GetLangData(model::LanguageIdOf(1036));
    const std::vector<std::u16string>& words = ProseWords();
    std::vector<int32_t> breaks;
    for (auto _ : state)
        for (const std::u16string& word : words) {
            french.GetBreaks(word, breaks);
            benchmark::DoNotOptimize(breaks.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(words.size()));
}
BENCHMARK(BM_GetBreaks)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] void PaginateFromScratch(model::TDoc& doc)
{
    layout::DiscardLayout(doc);
    layout::PaginateAll(doc);
}

// Argument 0: no hyphenation; 1: automatic hyphenation over the whole zone.
void BM_PaginateHyphenating(benchmark::State& state)
{
    if (!FrenchHyphenation()) {
        state.SkipWithError("hyphen-fr is not installed");
        return;
    }
    model::TDoc& doc = *files::LoadGeneratedFrenchDocument();
    doc.Hyphenation.Automatic = state.range(0) != 0;
    doc.Hyphenation.ZoneTwips = 0;
    for (auto _ : state)
        PaginateFromScratch(doc);
    if (const layout::TDocLayout* laidOut = layout::FindDocLayout(doc))
        state.counters["pages"] = double(laidOut->PageCount());
    doc.Hyphenation.Automatic = false;
}
BENCHMARK(BM_PaginateHyphenating)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
