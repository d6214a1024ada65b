// Line fitting of a 300-page document of French prose with the real fonts.
//
// Instructions per character: run under callgrind, collecting inside FitDocument only,
//   valgrind --tool=callgrind --toggle-collect='FitDocument*' bench/line_fitting_bench
//       --benchmark_filter=BM_RefitDocument --benchmark_min_time=0.01
// (one command line), and divide the instructions of FitDocument by its calls and by
// the character count the benchmark prints.

#include "bench/support/FrenchProse.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Services.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
using namespace model;
using namespace layout;
using namespace graphics;

namespace {

constexpr int32_t TextWidth = 9070; // an A4 page with 2.5 cm margins, twips
constexpr int64_t DocumentChars = 300 * 3000;

struct TBenchDocument {
    std::unique_ptr<TDoc> Doc;
    int64_t Chars = 0;
};

TBenchDocument& Document()
{
    static TBenchDocument* document = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        InitEnvironment({});
        InitGraphics();
        auto* manager = new TFontManager;
        InstallDefaultServices();
        auto* d = new TBenchDocument;
        d->Doc = std::make_unique<TDoc>();
        const int32_t font = int32_t(uint32_t(manager->FindFont(u"Times New Roman", 0)->Handle));
        uint32_t seed = 1;
        int32_t index = d->Doc->ParagraphCount();
        while (d->Chars < DocumentChars) {
            seed = seed * 1103515245u + 12345u;
            const size_t length = 300 + (seed >> 16) % 900;
            std::unique_ptr<TPar> par = d->Doc->CreateParagraph();
            par->AppendCode(CharAttr::Font, font);
            par->AppendText(bench::FrenchProse(seed, length, bench::TProse::Rich));
            par->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
            d->Chars += par->Length();
            d->Doc->InsertParagraph(index++, TStory::Main, std::move(par));
        }
        return d;
    }();
    return *document;
}

} // namespace

// Every paragraph broken into lines once; kept out of line so that callgrind can
// collect inside it alone.
[[gnu::noinline]] void FitDocument(TDoc& doc)
{
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
        doc.Paragraph(i)->ResetLayout(true, TextWidth);
}

// The first fitting: fonts made, width caches and kerning tables filled.
static void BM_FitDocumentCold(benchmark::State& state)
{
    TBenchDocument& d = Document();
    for (auto _ : state) {
        state.PauseTiming();
        TFontManager::Instance()->RefreshFonts();
        state.ResumeTiming();
        FitDocument(*d.Doc);
    }
    state.counters["chars"] = double(d.Chars);
    state.SetItemsProcessed(int64_t(state.iterations()) * d.Chars);
}
BENCHMARK(BM_FitDocumentCold)->Unit(benchmark::kMillisecond);

// Fitting again with the caches warm, as after an edit that lays the document out anew.
static void BM_RefitDocument(benchmark::State& state)
{
    TBenchDocument& d = Document();
    FitDocument(*d.Doc);
    for (auto _ : state)
        FitDocument(*d.Doc);
    state.counters["chars"] = double(d.Chars);
    state.SetItemsProcessed(int64_t(state.iterations()) * d.Chars);
}
BENCHMARK(BM_RefitDocument)->Unit(benchmark::kMillisecond);
