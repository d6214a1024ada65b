// Laying out content that grows in one place: a single paragraph of N characters
// and a single table of N rows, with the real fonts. Each run lays out a new
// document, as one is laid out when it is opened (every line broken, every page
// built); the time must grow linearly with N, which Google Benchmark's complexity
// fit reports (BigO and RMS). On a busy machine the memory a large document
// spreads over costs time of its own: the instruction counts below are the
// steadier measure.
//
// Instructions: run under callgrind, collecting inside one step only, for example
//   valgrind --tool=callgrind --toggle-collect='LayOutFromScratch*' bench/long_content_bench
//       --benchmark_filter=BM_LongParagraph/1000000 --benchmark_min_time=0.01
// (one command line).

#include "bench/support/BenchDocument.h"
#include "bench/support/FrenchProse.h"
#include "editing/Services.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/Pagination.h"
#include "layout/Services.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace model;
using namespace layout;
using namespace graphics;

int32_t LayOutFromScratch(TDoc& doc);

namespace {

int32_t BodyFont()
{
    static const int32_t font = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        InitEnvironment({});
        InitGraphics();
        auto* manager = new TFontManager;
        InstallDefaultServices();
        editing::InstallDefaultServices();
        return int32_t(uint32_t(manager->FindFont(u"Times New Roman", 0)->Handle));
    }();
    return font;
}

std::unique_ptr<TDoc> NewDocument()
{
    auto doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
    doc->RemoveParagraph(0);
    DefaultPageParams(doc->Sections().At(0)->PageParams);
    doc->View().UpdatePageGeometry();
    return doc;
}

void Finish(TDoc& doc)
{
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
        doc.Paragraph(i)->SetIndex(i);
    doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    doc.View().UpdatePageGeometry();
}

/// One justified paragraph of `chars` characters of French prose.
std::unique_ptr<TDoc> LongParagraph(int64_t chars)
{
    auto doc = NewDocument();
    TPar& par = bench::AppendParagraph(*doc, TStory::Main);
    par.Format().Alignment = ParAlign::Justify;
    par.AppendCode(CharAttr::Font, BodyFont());
    uint32_t seed = 11;
    for (int64_t written = 0; written < chars;) {
        const std::u16string text = bench::FrenchProse(seed, 4000, bench::TProse::Plain);
        par.AppendText(text);
        written += int64_t(text.size());
        seed = seed * 1103515245u + 12345u;
    }
    par.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    Finish(*doc);
    return doc;
}

/// One table of `rows` rows of three short cells.
std::unique_ptr<TDoc> LongTable(int64_t rows)
{
    auto doc = NewDocument();
    uint32_t seed = 5;
    for (int64_t r = 0; r < rows; ++r)
        bench::AppendProseRow(*doc, BodyFont(), seed, {20, 30}, false);
    TPar& after = bench::AppendParagraph(*doc, TStory::Main);
    after.AppendCode(CharAttr::Font, BodyFont());
    after.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    Finish(*doc);
    return doc;
}

/// Lays out a new document of size N made by `make`, N being the benchmark's argument: each run
/// lays out a document as it is opened, which no earlier layout of it has touched.
void LayOutDocumentOfSize(benchmark::State& state, std::unique_ptr<TDoc> (*make)(int64_t))
{
    int32_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TDoc> doc = make(state.range(0));
        state.ResumeTiming();
        pages = LayOutFromScratch(*doc);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.SetComplexityN(state.range(0));
}

} // namespace

[[gnu::noinline]] int32_t LayOutFromScratch(TDoc& doc)
{
    DiscardLayout(doc);
    PaginateAll(doc);
    return DocLayout(doc).PageCount();
}

static void BM_LongParagraph(benchmark::State& state)
{
    LayOutDocumentOfSize(state, LongParagraph);
}
BENCHMARK(BM_LongParagraph)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

static void BM_LongTable(benchmark::State& state)
{
    LayOutDocumentOfSize(state, LongTable);
}
BENCHMARK(BM_LongTable)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
