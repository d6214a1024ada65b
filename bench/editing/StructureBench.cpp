// Changes of structure through the edit-action dispatcher on a document of 30
// or 300 pages, each then undone and redone: a table of 100 rows and 5
// columns inserted in the middle of the document (action 61).
//
// The document is the typing benchmark's French prose with the real fonts and
// a bold word in every sentence, every paragraph broken into lines. Painting
// is stubbed: the stand-in view paints nothing and paginates nothing; the
// window is a stand-in that records nothing.
//
// Instructions: run under callgrind, collecting inside InsertTableOnce only,
//   valgrind --tool=callgrind --toggle-collect='InsertTableOnce*' bench/structure_bench
//       --benchmark_filter='BM_InsertTable/300'

#include "bench/support/CountingAllocator.h"
#include "bench/support/FrenchProse.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "editing/Tables.h"
#include "editing/Undo.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Services.h"
#include "layout/graphics/Canvas.h"
#include "layout/graphics/Environment.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace model;
using namespace editing;

namespace {

constexpr int32_t TextWidth = 9070;

class TStandInWindow final : public TDocWindow {
public:
    int32_t ViewWidth() const override { return 800; }
    int32_t ViewHeight() const override { return 600; }
    void LayoutControls() override {}
    void HideCaret() override {}
    void UpdateCaret() override {}
    void UpdateScrollRanges() override {}
    void ScrollContents(int32_t, int32_t) override {}
    void Activate() override {}
    void Release(TWindowRelease) override {}
    host::TRect PageArea() const override { return {0, 0, 800, 600}; }
    int32_t RulerMarkerWidth() const override { return 9; }
    void SetScrollBars(int32_t, int32_t, int32_t, int32_t) override {}
    void RulersFollowScroll(bool) override {}
    void UpdateNow() override {}
    bool HasFocus() const override { return true; }
    bool DraggedAnchor(int32_t&, int32_t&) const override { return false; }
    host::TDeviceContext* DeviceContext() override { return nullptr; }
    void UpdateCaretShown() override {}
    void EraseTrackingMarks() override {}
    void Repaint() override {}
    void RefreshFrame() override {}
};

class TStandInWindows final : public TDocWindowFactory {
public:
    TDocWindow* CreateWindow(TDoc&) override { return &Window; }
    TStandInWindow Window;
};

/// No boxes or pages; nothing is painted.
class TStandInView final : public TViewUpdates {
public:
    void Paginate(TDoc&, int32_t, int32_t) override {}
    int32_t LastVisiblePage(TDoc&) override { return 0; }
    int32_t PageOfParagraph(TDoc&, int32_t) override { return -1; }
    int32_t PageOfPosition(TDoc&, const TDocPosition&) override { return -1; }
    bool HasPendingNotes(TDoc&, int32_t) override { return false; }
    bool IsRangeVisible(TDoc&, const TDocRange&) override { return true; }
    void EnsureLayoutAtPosition(TDoc&, const TDocPosition&) override {}
    void ScrollCaretIntoView(TDoc&, int) override {}
    void ScrollToPoint(TDoc&, const TDocPosition&, int32_t, int32_t) override {}
    void PlaceCaret(TDoc&) override {}
    void PaintView(TDoc&, const TDocRange&) override {}
    void ScheduleRedraw(TDoc&, int32_t) override {}
    void SetCellBoxRange(TDoc&, int32_t, const TDocRange&) override {}
};

class TQuietView final : public TViewServices {
public:
    int32_t LineWidthFromBox(const TLine&) override { return TextWidth; }
    void LeaveBox(TLine&) override {}
    void TakeBoxSlot(TLine&) override {}
    bool BoxScalesPictures(const TLayoutBox*) override { return false; }
    bool LaidOutPageRect(TDoc&, int32_t, host::TRect&) override { return false; }
    void ArrangePages(TDoc&) override {}
    void RelayoutAll(TDoc&) override {}
    void FreePages(TDoc&) override {}
    void PaginateToEnd(TDoc&) override {}
    void EnsureLayoutAtCaret(TDoc&) override {}
    void ResetPageGeometry(TDoc&) override {}
    void RepaintView(TDoc&) override {}
    void ScrollContents(TDoc&, host::TPoint) override {}
    void FitColumnWidths(TSectionFormat&, int32_t) override {}
    void CloseSplitView(TDoc&) override {}
    int32_t LaidOutPageCount(const TDoc&) const override { return 0; }
    TSection* SectionOfLaidOutPage(const TDoc&, int32_t) const override { return nullptr; }
    std::vector<TPageLineBox> PageLineBoxes(const TDoc&) const override { return {}; }
    bool CurrentPageTop(const TDoc&, int32_t&) const override { return false; }
    bool CurrentPageTextLeft(const TDoc&, int32_t&) const override { return false; }
    int32_t DraftStyleAreaWidth(const TDoc&) const override { return 0; }
};

struct TBench {
    TStandInWindows Windows;
    TStandInView View;
    TQuietView ModelView;
    std::map<int, std::unique_ptr<TDoc>> Documents;
};

TBench& Bench()
{
    static TBench* bench = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        layout::InitEnvironment({});
        layout::InitGraphics();
        new layout::TFontManager;
        auto* b = new TBench;
        model::Services().Install(&layout::FontFactsService());
        model::Services().Install(&layout::LineFittingService());
        model::Services().Install(&b->Windows);
        model::Services().Install(&b->ModelView);
        model::Services().Install(&EditingServices());
        editing::Services().Install(&b->View);
        return b;
    }();
    return *bench;
}

/// A document of `pages` pages of 3,000 characters with a bold word in every
/// sentence, every paragraph broken into lines.
TDoc& Document(int pages)
{
    TBench& bench = Bench();
    std::unique_ptr<TDoc>& doc = bench.Documents[pages];
    if (doc)
        return *doc;
    doc = std::make_unique<TDoc>(TDocKind::WithWindow);
    const int32_t font =
        int32_t(uint32_t(layout::TFontManager::Instance()->FindFont(u"Times New Roman", 0)->Handle));
    uint32_t seed = 1;
    int64_t chars = 0;
    int32_t index = doc->ParagraphCount();
    while (chars < int64_t(pages) * 3000) {
        seed = seed * 1103515245u + 12345u;
        const size_t length = 300 + (seed >> 16) % 900;
        const std::u16string text = bench::FrenchProse(seed, length, bench::TProse::Plain);
        std::unique_ptr<TPar> par = doc->CreateParagraph();
        par->AppendCode(CharAttr::Font, font);
        // The first word of each sentence is bold.
        bool sentenceStart = true;
        size_t from = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            const bool end = i == text.size() || text[i] == u' ';
            if (!end)
                continue;
            if (sentenceStart && i > from) {
                par->AppendCode(CharAttr::Bold, 1);
                par->AppendText(std::u16string_view(text).substr(from, i - from));
                par->AppendCode(CharAttr::Bold, 0);
                sentenceStart = false;
            } else
                par->AppendText(std::u16string_view(text).substr(from, i - from));
            if (i < text.size())
                par->AppendText(u" ");
            sentenceStart = sentenceStart || (i > 0 && text[i - 1] == u'.');
            from = i + 1;
        }
        par->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        chars += par->Length();
        doc->InsertParagraph(index++, TStory::Main, std::move(par));
    }
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i)
        doc->Paragraph(i)->ResetLayout(true, TextWidth);
    return *doc;
}

} // namespace

/// One table insertion through the dispatcher; kept out of line for callgrind.
[[gnu::noinline]] void InsertTableOnce(TDoc& doc)
{
    TInsertTableArgs args{100, 5, 0};
    PerformEditAction(doc, TEditAction::InsertTable, &args);
}

static void BM_InsertTable(benchmark::State& state)
{
    TDoc& doc = Document(int(state.range(0)));
    const int32_t paragraphs = doc.ParagraphCount();
    double insertMs = 0;
    double undoMs = 0;
    double redoMs = 0;
    uint64_t allocations = 0;
    int64_t undoBytes = 0;
    bool same = true;
    for (auto _ : state) {
        const int32_t middle = paragraphs / 2;
        MakePosition(middle, 0, doc.Caret);
        doc.Selection().Reset();
        const uint64_t allocationsBefore = bench::AllocationCount();
        auto start = std::chrono::steady_clock::now();
        InsertTableOnce(doc);
        insertMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        allocations = bench::AllocationCount() - allocationsBefore;
        undoBytes = UndoBytesHeld(doc);
        same = same && doc.ParagraphCount() == paragraphs + 100 * 6 && doc.IsRowEndMarker(middle + 5);
        start = std::chrono::steady_clock::now();
        UndoLast(doc);
        undoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        same = same && doc.ParagraphCount() == paragraphs;
        start = std::chrono::steady_clock::now();
        RedoNext(doc);
        redoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        same = same && doc.ParagraphCount() == paragraphs + 100 * 6;
        state.PauseTiming();
        UndoLast(doc);
        ClearUndoHistory(doc);
        state.ResumeTiming();
    }
    state.counters["insert_ms"] = insertMs;
    state.counters["undo_ms"] = undoMs;
    state.counters["redo_ms"] = redoMs;
    state.counters["allocs"] = double(allocations);
    state.counters["undo_bytes"] = double(undoBytes);
    if (!same)
        state.SkipWithError("the table did not go in, or undo and redo did not give the document back");
}
BENCHMARK(BM_InsertTable)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
