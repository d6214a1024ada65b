// Bold over the whole main text of a document of 30 or 300 pages (action 2),
// then one undo and one redo, through the edit-action dispatcher.
//
// The document is the typing benchmark's French prose with the real fonts and
// a bold word in every sentence, every paragraph broken into lines. Layout is
// what the editing tests have: line fitting without a box tree or pagination;
// painting is stubbed. Reported: milliseconds of the action, the undo and the
// redo, allocations of each, and the bytes the undo list keeps (the codes
// the bold removed, never text).
//
// Instructions: run under callgrind, collecting inside BoldEverything only,
//   valgrind --tool=callgrind --toggle-collect='BoldEverything*' bench/structure_bench
//       --benchmark_filter='BM_BoldWholeText/300'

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
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

/// The window of the document: it records nothing.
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
    TTableInteraction TableInteraction() const override { return {}; }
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

/// The view as main has it: no boxes or pages; the caret's paragraph is
/// broken into lines again, nothing is painted.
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
    void PlaceCaret(TDoc& doc) override
    {
        TPar& par = *doc.Paragraph(doc.Caret.Paragraph);
        if (!par.HasFlag(ParFlag::LaidOut) || par.GetLineCount() == 0) {
            par.ResetLayout(true, TextWidth);
            ++Refits;
        }
    }
    void PaintView(TDoc&, const TDocRange&) override {}
    void ScheduleRedraw(TDoc&, int32_t) override {}
    void SetCellBoxRange(TDoc&, int32_t, const TDocRange&) override {}
    int64_t Refits = 0;
};

/// The null objects of what typing does not use, answering quietly.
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

/// A document of `pages` pages of 3,000 characters; in every sentence one word is bold.
TDoc& Document(int pages)
{
    TBench& bench = Bench();
    std::unique_ptr<TDoc>& doc = bench.Documents[pages];
    if (doc)
        return *doc;
    doc = std::make_unique<TDoc>(TDocKind::WithWindow);
    const int32_t font = int32_t(uint32_t(layout::TFontManager::Instance()->FindFont(u"Times New Roman", 0)->Handle));
    uint32_t seed = 1;
    int64_t chars = 0;
    int32_t index = doc->ParagraphCount();
    while (chars < int64_t(pages) * 3000) {
        seed = seed * 1103515245u + 12345u;
        const size_t length = 300 + (seed >> 16) % 900;
        const std::u16string text = bench::FrenchProse(seed, length, bench::TProse::Plain);
        std::unique_ptr<TPar> par = doc->CreateParagraph();
        par->AppendCode(CharAttr::Font, font);
        // The second word of every sentence is bold.
        size_t at = 0;
        bool sentenceStart = true;
        while (at < text.size()) {
            size_t end = text.find(u' ', at);
            if (end == std::u16string::npos)
                end = text.size();
            else
                ++end;
            const std::u16string word = text.substr(at, end - at);
            const bool bold = !sentenceStart && at > 0 && text[at - 1] == u' ' && word.size() > 2 &&
                              (at < 2 || text[at - 2] != u'.');
            if (bold) {
                par->AppendCode(CharAttr::Bold, 1);
                par->AppendText(word);
                par->AppendCode(CharAttr::Bold, 0);
                sentenceStart = true;
            } else {
                par->AppendText(word);
                if (word.find(u'.') != std::u16string::npos)
                    sentenceStart = false;
            }
            at = end;
        }
        par->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        chars += par->Length();
        doc->InsertParagraph(index++, TStory::Main, std::move(par));
    }
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i)
        doc->Paragraph(i)->ResetLayout(true, TextWidth);
    return *doc;
}

std::vector<std::string> Contents(TDoc& doc)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
        doc.Paragraph(i)->NormaliseContent();
        const host::TMemory& content = doc.Paragraph(i)->Content();
        out.emplace_back(reinterpret_cast<const char*>(content.Data()), content.Size());
    }
    return out;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

/// Action 2 over the whole main text; out of line for callgrind.
[[gnu::noinline]] void BoldEverything(TDoc& doc)
{
    TDocRange all;
    doc.MainTextRange(all);
    TCharFormat bold;
    ClearCharFormat(bold);
    bold[CharAttr::Bold] = 1;
    uint8_t mode = 0;
    PerformEditAction(doc, TEditAction::FormatCharacters, nullptr, nullptr, &mode, &bold, &all);
}

static void BM_BoldWholeText(benchmark::State& state)
{
    TDoc& doc = Document(int(state.range(0)));
    const std::vector<std::string> before = Contents(doc);
    double actionMs = 0;
    double undoMs = 0;
    double redoMs = 0;
    uint64_t actionAllocs = 0;
    uint64_t undoAllocs = 0;
    uint64_t redoAllocs = 0;
    int64_t kept = 0;
    bool same = true;
    for (auto _ : state) {
        doc.Selection().Reset();
        MakePosition(0, 0, doc.Caret);
        uint64_t allocations = bench::AllocationCount();
        auto start = std::chrono::steady_clock::now();
        BoldEverything(doc);
        actionMs = MillisecondsSince(start);
        actionAllocs = bench::AllocationCount() - allocations;
        kept = UndoBytesHeld(doc);
        const std::vector<std::string> bold = Contents(doc);
        allocations = bench::AllocationCount();
        start = std::chrono::steady_clock::now();
        UndoLast(doc);
        undoMs = MillisecondsSince(start);
        undoAllocs = bench::AllocationCount() - allocations;
        same = same && Contents(doc) == before;
        allocations = bench::AllocationCount();
        start = std::chrono::steady_clock::now();
        RedoNext(doc);
        redoMs = MillisecondsSince(start);
        redoAllocs = bench::AllocationCount() - allocations;
        same = same && Contents(doc) == bold;
        state.PauseTiming();
        UndoEverything(doc);
        ClearUndoHistory(doc);
        state.ResumeTiming();
    }
    state.counters["action_ms"] = actionMs;
    state.counters["undo_ms"] = undoMs;
    state.counters["redo_ms"] = redoMs;
    state.counters["action_allocs"] = double(actionAllocs);
    state.counters["undo_allocs"] = double(undoAllocs);
    state.counters["redo_allocs"] = double(redoAllocs);
    state.counters["kept_bytes"] = double(kept);
    state.counters["same_bytes"] = same ? 1 : 0;
    if (!same)
        state.SkipWithError("undoing or redoing did not give the content back byte for byte");
}
BENCHMARK(BM_BoldWholeText)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);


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
