// The control board's pages on the generated French document (42 chapters, 210 headings): the
// heading list rebuilt after a heading edit and after a body keystroke, the reveal-formatting text
// at the caret as it moves and for the whole document, and the format palette's samples the first
// time and after.

#include "bench/files/BenchFiles.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "panels/board/RevealText.h"
#include "panels/lists/DocMapItems.h"
#include "panels/palette/PaletteTemplates.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

model::TDoc& Document()
{
    files::InitFileBenchmarks();
    return *files::LoadGeneratedFrenchDocument();
}

/// The headings listed again after the document says they changed (a heading edited).
void BM_HeadingListAfterHeadingEdit(benchmark::State& state)
{
    model::TDoc& doc = Document();
    int64_t headings = 0;
    for (auto _ : state) {
        doc.SetStateFlag(model::TStateFlag::DocumentMapStale, true);
        benchmark::DoNotOptimize(panels::lists::UpdateHeadingList(doc));
        headings = int64_t(panels::lists::HeadingListOf(doc).Items.size());
    }
    state.counters["headings"] = double(headings);
}
BENCHMARK(BM_HeadingListAfterHeadingEdit)->Unit(benchmark::kMillisecond);

/// A keystroke in body text: the list is asked again and nothing changed.
void BM_HeadingListAfterBodyKeystroke(benchmark::State& state)
{
    model::TDoc& doc = Document();
    doc.SetStateFlag(model::TStateFlag::DocumentMapStale, true);
    (void)panels::lists::UpdateHeadingList(doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(panels::lists::UpdateHeadingList(doc));
}
BENCHMARK(BM_HeadingListAfterBodyKeystroke)->Unit(benchmark::kMicrosecond);

/// The reveal text at the caret, the caret moving to another paragraph each time.
void BM_RevealTextPerCaretMove(benchmark::State& state)
{
    model::TDoc& doc = Document();
    doc.ClearSelection(0);
    panels::board::TRevealOptions options;
    const int32_t paragraphs = doc.StoryParagraphCount(model::TStory::Main);
    int32_t p = 0;
    size_t length = 0;
    for (auto _ : state) {
        p = (p + 37) % paragraphs;
        doc.Caret.Paragraph = p;
        doc.Caret.Offset = std::min(5, doc.ParagraphLength(p) - 1);
        length = panels::board::ProduceRevealText(doc, options).size();
    }
    state.counters["characters"] = double(length);
}
BENCHMARK(BM_RevealTextPerCaretMove)->Unit(benchmark::kMicrosecond);

/// The reveal text of the whole document, plain and direct formatting only.
void BM_RevealTextWholeDocument(benchmark::State& state)
{
    model::TDoc& doc = Document();
    doc.ClearSelection(0);
    panels::board::TRevealOptions options;
    options.WholeDocument = true;
    options.DirectOnly = state.range(0) != 0;
    size_t length = 0;
    for (auto _ : state)
        length = panels::board::ProduceRevealText(doc, options).size();
    state.counters["characters"] = double(length);
}
BENCHMARK(BM_RevealTextWholeDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// Every template's sample of the built-in palette: made from the start (the first showing of the
/// list), then again with the palette made.
void BM_PaletteSamples(benchmark::State& state)
{
    Document();
    const bool first = state.range(0) != 0;
    int32_t count = 0;
    for (auto _ : state) {
        if (first)
            panels::palette::ResetPaletteTemplates();
        panels::palette::TPaletteTemplates& palette = panels::palette::PaletteTemplates();
        count = palette.Count();
        for (int32_t i = 0; i < count; ++i)
            benchmark::DoNotOptimize(palette.Look(i));
    }
    state.counters["templates"] = double(count);
}
BENCHMARK(BM_PaletteSamples)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
