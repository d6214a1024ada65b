// Typing 10,000 characters of prose one keystroke at a time through the
// edit-action dispatcher, at the end and in the middle of a document of 30 or
// 300 pages, then undoing and redoing the whole run.
//
// The document is the line-fitting benchmark's French prose with the real
// fonts, every paragraph broken into lines. Layout is what main has: line
// fitting, without a box tree or pagination; the stand-in view breaks the
// caret's paragraph into lines again after each keystroke, as the flow engine
// will, and paints nothing. The window is a stand-in that records nothing.
//
// Instructions per keystroke: run under callgrind, collecting inside
// TypeKeystroke only,
//   valgrind --tool=callgrind --toggle-collect='TypeKeystroke*' bench/typing_bench
//       --benchmark_filter='BM_TypeAtEnd/300' --benchmark_min_time=0.01
// and divide the instructions of TypeKeystroke by its calls.

#include "bench/support/CountingAllocator.h"
#include "bench/support/FrenchProse.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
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
constexpr int32_t Keystrokes = 10000;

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

/// A document of `pages` pages of 3,000 characters, every paragraph broken into lines.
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
        std::unique_ptr<TPar> par = doc->CreateParagraph();
        par->AppendCode(CharAttr::Font, font);
        par->AppendText(bench::FrenchProse(seed, length, bench::TProse::Plain));
        par->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        chars += par->Length();
        doc->InsertParagraph(index++, TStory::Main, std::move(par));
    }
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i)
        doc->Paragraph(i)->ResetLayout(true, TextWidth);
    return *doc;
}

/// The content of every paragraph in its canonical form, for byte comparisons
/// (typing leaves redundant format codes that normalisation drops).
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

/// A paragraph in the middle of the document of about 600 positions, so that
/// documents of any size type into paragraphs of the same length.
int32_t MiddleParagraph(TDoc& doc)
{
    for (int32_t p = doc.ParagraphCount() / 2; p < doc.ParagraphCount(); ++p)
        if (doc.ParagraphLength(p) >= 550 && doc.ParagraphLength(p) <= 650)
            return p;
    return doc.ParagraphCount() / 2;
}

} // namespace

/// One keystroke through the dispatcher, flagged as the window does; kept out
/// of line so that callgrind can collect inside it alone.
[[gnu::noinline]] void TypeKeystroke(TDoc& doc, std::u16string& key)
{
    PerformEditActionOn(doc, TEditAction::InsertRunAtCaret, &key);
    if (TOperation* op = OperationAt(doc, doc.UndoIndex))
        op->Flags |= key[0] == u' ' ? OperationFlag::TypedSpace : OperationFlag::TypedCharacter;
}

static void TypeRun(benchmark::State& state, bool inTheMiddle)
{
    TDoc& doc = Document(int(state.range(0)));
    uint32_t seed = 7;
    std::u16string prose = bench::FrenchProse(seed, Keystrokes, bench::TProse::Plain);
    for (size_t i = 500; i < prose.size(); i += 500)
        prose[i] = u'\r';
    const std::vector<std::string> before = Contents(doc);
    std::vector<double> times;
    times.reserve(Keystrokes);
    double undoMs = 0;
    double redoMs = 0;
    uint64_t allocations = 0;
    int64_t undoBytes = 0;
    bool same = true;
    int64_t refits = 0;
    for (auto _ : state) {
        const int32_t paragraph = inTheMiddle ? MiddleParagraph(doc) : doc.ParagraphCount() - 1;
        MakePosition(paragraph, inTheMiddle ? doc.ParagraphLength(paragraph) / 2 : doc.ParagraphLength(paragraph) - 1,
                     doc.Caret);
        doc.Selection().Reset();
        times.clear();
        const uint64_t allocationsBefore = bench::AllocationCount();
        const int64_t refitsBefore = Bench().View.Refits;
        std::u16string key(1, u' ');
        for (char16_t c : prose) {
            key[0] = c;
            const auto start = std::chrono::steady_clock::now();
            TypeKeystroke(doc, key);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        allocations = bench::AllocationCount() - allocationsBefore;
        refits = Bench().View.Refits - refitsBefore;
        undoBytes = UndoBytesHeld(doc);
        const std::vector<std::string> typed = Contents(doc);
        auto start = std::chrono::steady_clock::now();
        UndoEverything(doc);
        undoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        same = same && Contents(doc) == before;
        start = std::chrono::steady_clock::now();
        RedoEverything(doc);
        redoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        same = same && Contents(doc) == typed;
        state.PauseTiming();
        UndoEverything(doc);
        ClearUndoHistory(doc);
        state.ResumeTiming();
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    state.counters["mean_ms"] = sum / double(times.size());
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["max_ms"] = sorted.back();
    state.counters["undo_all_ms"] = undoMs;
    state.counters["redo_all_ms"] = redoMs;
    state.counters["allocs_per_key"] = double(allocations) / Keystrokes;
    state.counters["undo_bytes"] = double(undoBytes);
    state.counters["same_bytes"] = same ? 1 : 0;
    state.counters["refits"] = double(refits);
    if (!same)
        state.SkipWithError("undoing or redoing did not give the content back byte for byte");
}

static void BM_TypeAtEnd(benchmark::State& state)
{
    TypeRun(state, false);
}
BENCHMARK(BM_TypeAtEnd)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_TypeInTheMiddle(benchmark::State& state)
{
    TypeRun(state, true);
}
BENCHMARK(BM_TypeInTheMiddle)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
