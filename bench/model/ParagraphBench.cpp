// Inserting characters into paragraphs and resolving the character format at
// positions, for paragraphs of 100, 10,000 and 100,000 positions.

#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
using namespace model;

// French prose with a format change every 40 characters or so, as text styled
// by hand has.
static TPar& MakeParagraph(TDoc& doc, int32_t positions)
{
    static const std::u16string prose =
        u"Le vieux phare veillait sur la baie depuis plus d'un siècle, et chaque nuit sa lumière ";
    TPar& par = *doc.InsertParagraph(doc.ParagraphCount(), TStory::Main, doc.CreateParagraph());
    int32_t written = 0;
    int32_t code = 0;
    // One position is kept for the paragraph end: 100 positions give pieces of 40, 40 and 19, then
    // the end code. Italic codes are not counted in this sum.
    while (written < positions - 1) {
        const int32_t take = std::min<int32_t>(40, positions - 1 - written);
        par.AppendText(std::u16string_view(prose).substr(size_t(written % 40), size_t(take)));
        written += take;
        // The values alternate 0, 1, 0, so the second piece follows an "off" code and the third an
        // "on" code.
        par.AppendCode(CharAttr::Italic, (code++) & 1);
    }
    par.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    par.NormaliseContent();
    return par;
}

static void BM_InsertCharacter(benchmark::State& state)
{
    TDoc doc;
    TPar& par = MakeParagraph(doc, int32_t(state.range(0)));
    // Computed once; it stays the middle because each pass removes the character it inserted.
    // Otherwise the paragraph would grow with the iteration count.
    const int32_t middle = par.Length() / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(par.InsertText(middle, u"x"));
        // Deletion works on stream offsets, not positions, so the lookup is repeated after each
        // insertion and is part of the measured time.
        const size_t offset = par.StreamOffsetOf(middle);
        benchmark::DoNotOptimize(par.DeleteContent(offset, CharBytes));
    }
    state.SetLabel("insert and remove one character in the middle");
}
BENCHMARK(BM_InsertCharacter)->Arg(100)->Arg(10000)->Arg(100000);

static void BM_FormatAtPosition(benchmark::State& state)
{
    TDoc doc;
    TPar& par = MakeParagraph(doc, int32_t(state.range(0)));
    uint32_t seed = 12345;
    TCharFormat format;
    for (auto _ : state) {
        // A fixed seed gives the same sequence of positions in each run, and unsigned overflow
        // simply wraps. The remainder keeps the position between 0 and Length() - 1.
        seed = seed * 1103515245u + 12345u;
        par.CharFormatAt(int32_t(seed % uint32_t(par.Length())), format);
        benchmark::DoNotOptimize(format);
    }
    state.SetLabel("format of the element at a random position");
}
BENCHMARK(BM_FormatAtPosition)->Arg(100)->Arg(10000)->Arg(100000);
