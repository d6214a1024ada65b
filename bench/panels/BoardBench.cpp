// The control board's pages on the generated French document (42 chapters, 210 headings): the
// shown pages refreshed at an idle moment with nothing changed, the map painted, the heading list
// rebuilt after a heading edit and after a body keystroke, the reveal-formatting text at the caret as
// it moves and for the whole document, and the format palette's samples the first time and after.

#include "bench/files/BenchFiles.h"
#include "bench/support/CountingAllocator.h"
#include "host/window/Paint.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "panels/board/RevealText.h"
#include "panels/board/TBoardPage.h"
#include "panels/board/TRevealPanel.h"
#include "panels/board/TSectionPanel.h"
#include "panels/board/TSelPanel.h"
#include "panels/lists/TDocMap.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "panels/lists/DocMapItems.h"
#include "panels/palette/PaletteTemplates.h"
#include "tests/support/RecordingBoardHost.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

model::TDoc& Document()
{
    files::InitFileBenchmarks();
    return *files::LoadGeneratedFrenchDocument();
}

/// A host whose pages only read the document: the commands they ask for do not run.
struct TIdleHost : testsupport::TRecordingBoardHost {
    explicit TIdleHost(model::TDoc& doc)
    {
        Doc = &doc;
        Runs = false;
    }
};

/// A board-sized window holding one page, shown.
struct TPageWindow {
    platform::TComponent Owner{nullptr};
    std::unique_ptr<panels::board::TBoardPage> Page;

    TPageWindow(model::TDoc& doc, panels::board::TBoardHost& host, int32_t page)
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        platform::InitControlFramework();
        auto* form = new platform::TForm(&Owner);
        form->SetBounds(0, 0, 260, 700);
        form->IncludeState(platform::cstate::NoActivateShow);
        form->Show();
        switch (page) {
        case 0:
            Page = std::make_unique<panels::lists::TDocMap>(nullptr, host);
            break;
        case 3:
            Page = std::make_unique<panels::board::TSectionPanel>(nullptr, host);
            break;
        case 6:
            Page = std::make_unique<panels::board::TRevealPanel>(nullptr, host);
            break;
        default:
            Page = std::make_unique<panels::board::TSelPanel>(nullptr, host);
            break;
        }
        Page->Control().SetParent(form);
        Page->Control().SetBounds(0, 0, 250, 690);
        Page->Refresh(&doc);
        platform::App().ProcessMessages();
        Page->Refresh(&doc);
    }
};

/// A shown page refreshed again with nothing changed in the document (the interface's idle update):
/// the map (0), the sections (3), reveal formatting at the caret (6) and the selection (7).
void BM_IdleRefresh(benchmark::State& state)
{
    model::TDoc& doc = Document();
    doc.Select().ClearSelection(0);
    doc.Select().Caret.Paragraph = 40;
    doc.Select().Caret.Offset = 3;
    TIdleHost host(doc);
    TPageWindow window(doc, host, int32_t(state.range(0)));
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        window.Page->Refresh(&doc);
    state.counters["allocations"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_IdleRefresh)->Arg(0)->Arg(3)->Arg(6)->Arg(7)->Unit(benchmark::kMicrosecond);

/// The map painted whole, its rows laid out.
void BM_MapPaint(benchmark::State& state)
{
    model::TDoc& doc = Document();
    TIdleHost host(doc);
    TPageWindow window(doc, host, 0);
    platform::TWinControl& map = window.Page->Control();
    for (auto _ : state) {
        map.Invalidate();
        host::UpdateWindow(map.Handle());
    }
}
BENCHMARK(BM_MapPaint)->Unit(benchmark::kMillisecond);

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
    doc.Select().ClearSelection(0);
    panels::board::TRevealOptions options;
    const int32_t paragraphs = doc.StoryParagraphCount(model::TStory::Main);
    int32_t p = 0;
    size_t length = 0;
    for (auto _ : state) {
        p = (p + 37) % paragraphs;
        doc.Select().Caret.Paragraph = p;
        doc.Select().Caret.Offset = std::min(5, doc.ParagraphLength(p) - 1);
        length = panels::board::ProduceRevealText(doc, options).size();
    }
    state.counters["characters"] = double(length);
}
BENCHMARK(BM_RevealTextPerCaretMove)->Unit(benchmark::kMicrosecond);

/// The reveal text of the whole document, plain and direct formatting only.
void BM_RevealTextWholeDocument(benchmark::State& state)
{
    model::TDoc& doc = Document();
    doc.Select().ClearSelection(0);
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
