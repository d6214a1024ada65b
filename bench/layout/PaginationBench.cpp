// Pagination of a generated 1,000-page document with the real fonts: French prose
// (the line-fitting benchmark's), headings kept with the next paragraph, footnotes,
// tables with a header row, two-column sections and a header holding a PAGE field.
//
// Build in Release. The four figures:
//   BM_PaginateFromScratch   every line broken again and every page built (DiscardLayout, PaginateAll);
//   BM_PaginateKeptLines     every page built from lines kept (FreePages, PaginateAll);
//   BM_IdleSlice/<page>      one idle slice of six pages from a page (linear: the same at any page);
//   BM_IdleSlicesToTheEnd    the whole document in idle slices (linear: per page as the kept lines);
//   BM_EditSameWidth         a word of the same width changed on page 500 (no page laid out again);
//   BM_EditAddedSentence     a sentence added on page 500, paginated from its page to the last
//                            visible one plus five, as the post-actions of an edit do.
// Instructions: run under callgrind, collecting inside one step only, for example
//   valgrind --tool=callgrind --toggle-collect='PaginateFromScratch*' bench/pagination_bench
//       --benchmark_filter=BM_PaginateFromScratch --benchmark_min_time=0.01
// (one command line); the line fitting inside it is the inclusive cost of
// BreakParagraphIntoLines in the same profile.

#include "bench/support/BenchDocument.h"
#include "bench/support/FrenchProse.h"
#include "editing/Services.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/Pagination.h"
#include "layout/ViewGeometry.h"
#include "layout/Services.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TTableRow.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace model;
using namespace layout;
using namespace graphics;

namespace {

constexpr int32_t TargetPages = 1000;
constexpr int32_t EditedPage = 500;

struct TBenchDocument {
    std::unique_ptr<TDoc> Doc;
    int32_t Font = 0;
    int32_t HeadingFont = 0;
    int32_t Pages = 0;
    /// A paragraph on the edited page and an offset in a word of it.
    int32_t EditedParagraph = 0;
};

/// Prose up to about the target page count, with the other features spread through it.
void Generate(TBenchDocument& d)
{
    TDoc& doc = *d.Doc;
    doc.RemoveParagraph(0);
    TPageParams& params = doc.Sections().At(0)->PageParams;
    DefaultPageParams(params);
    doc.View().UpdatePageGeometry();

    struct TNote {
        TField* Note;
        std::u16string Text;
    };
    std::vector<TNote> notes;
    uint32_t seed = 7;
    // About 3,900 characters fill a page here: stop at the target.
    const int64_t chars = int64_t(TargetPages) * 3900;
    int64_t written = 0;
    for (int32_t n = 0; written < chars; ++n) {
        if (n % 12 == 0) {
            TPar& heading = bench::AppendParagraph(doc, TStory::Main);
            heading.Format().KeepWithNext = 1;
            heading.Format().SpaceBefore = 240;
            heading.AppendCode(CharAttr::Font, d.HeadingFont);
            heading.AppendCode(CharAttr::Size, 32);
            heading.AppendText(bench::FrenchProse(seed, 40, bench::TProse::Rich));
            heading.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        }
        if (n % 60 == 30)
            bench::AppendProseTable(doc, d.Font, seed, true);
        if (n % 150 == 75 || n % 150 == 90) {
            // Two columns from a continuous break to a new page.
            TSection* ending = doc.Sections().At(doc.Sections().Count() - 1);
            TSection* next = doc.Sections().NewSection();
            next->PageParams = ending->PageParams;
            ending->Format.BreakKind = TBreakKind::Continuous;
            if (n % 150 == 90) {
                ending->Format.BreakKind = TBreakKind::NewPage;
                ending->Format.ColumnCount = 2;
                ending->Format.EqualColumns = 1;
                ending->Format.Spacing = 720;
            }
            TPar& mark = bench::AppendParagraph(doc, TStory::Main);
            mark.AppendCode(CharAttr::Font, d.Font);
            mark.AppendText(bench::FrenchProse(seed, 200, bench::TProse::Rich));
            mark.AppendCode(CodeType::SectionEnd, int32_t(uint32_t(ending->Handle())));
        }
        seed = seed * 1103515245u + 12345u;
        const size_t length = 300 + (seed >> 16) % 900;
        TPar& par = bench::AppendParagraph(doc, TStory::Main);
        par.Format().WidowControl = 1;
        par.Format().SpaceAfter = 120;
        par.AppendCode(CharAttr::Font, d.Font);
        par.AppendText(bench::FrenchProse(seed, length, bench::TProse::Rich));
        if (n % 20 == 10) {
            TField* note = doc.Fields().NewField();
            note->Kind = ObjectKind::Note;
            TField* reference = doc.Fields().NewField();
            reference->Kind = ObjectKind::NoteReference;
            reference->Flags = FieldFlag::AutoNumbered;
            reference->Partner = note;
            note->Partner = reference;
            par.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(reference->Handle())));
            par.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(reference->Handle())));
            notes.push_back({note, bench::FrenchProse(seed, 150, bench::TProse::Rich)});
        }
        par.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        written += par.Length();
    }
    // Each note's text opens with its object's code and closes with it after
    // the paragraph mark, as the readers make it.
    for (const TNote& note : notes) {
        TPar& par = bench::AppendParagraph(doc, TStory::Footnotes);
        par.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(note.Note->Handle())));
        par.AppendCode(CharAttr::Font, d.Font);
        par.AppendCode(CharAttr::Size, 20);
        par.AppendText(note.Text);
        par.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        par.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(note.Note->Handle())));
        const int32_t index = doc.LastParagraphOfStory(TStory::Footnotes);
        MakePosition(index, 0, note.Note->Start);
        MakePosition(index, par.Length(), note.Note->End);
    }
    // A header with the page number.
    TField* header = doc.Fields().NewField();
    header->Kind = ObjectKind::Container;
    TField* page = doc.Fields().NewField();
    page->Code = FieldCode::Page;
    TPar& headerText = bench::AppendParagraph(doc, TStory::HeadersFooters);
    headerText.AppendCode(CharAttr::Font, d.Font);
    headerText.AppendText(u"Page ");
    headerText.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(page->Handle())));
    headerText.AppendText(u"1");
    headerText.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(page->Handle())));
    headerText.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    const int32_t headerIndex = doc.LastParagraphOfStory(TStory::HeadersFooters);
    MakePosition(headerIndex, 0, header->Start);
    MakePosition(headerIndex, headerText.Length(), header->End);
    for (int32_t i = 0; i < doc.Sections().Count(); ++i)
        doc.Sections().At(i)->HeadersFooters[HeaderFooterSlot::RightHeader] = header;
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
        doc.Paragraph(i)->SetIndex(i);
    doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    doc.View().UpdatePageGeometry();
}

TBenchDocument& Document()
{
    static TBenchDocument* document = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        InitEnvironment({});
        InitGraphics();
        auto* manager = new TFontManager;
        auto* d = new TBenchDocument;
        InstallDefaultServices();
        editing::InstallDefaultServices();
        d->Font = int32_t(uint32_t(manager->FindFont(u"Times New Roman", 0)->Handle));
        d->HeadingFont = int32_t(uint32_t(manager->FindFont(u"Arial", 0)->Handle));
        d->Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        Generate(*d);
        PaginateAll(*d->Doc);
        d->Pages = DocLayout(*d->Doc).PageCount();
        // A prose paragraph that starts on the edited page.
        const TPage* page = DocLayout(*d->Doc).Page(std::min(EditedPage, d->Pages - 1));
        for (const TLine* line : const_cast<TPage*>(page)->CollectLines(RoleBit(BoxRole::Main)))
            if (line->LineIndex == 0 && !line->Paragraph->Format().KeepWithNext &&
                line->Paragraph->Format().InTable == 0 && line->Paragraph->Length() > 200) {
                d->EditedParagraph = line->Paragraph->GetIndex();
                break;
            }
        return d;
    }();
    return *document;
}

int32_t PageCount(TDoc& doc)
{
    return DocLayout(doc).PageCount();
}

} // namespace

[[gnu::noinline]] void PaginateFromScratch(TDoc& doc)
{
    DiscardLayout(doc);
    PaginateAll(doc);
}

[[gnu::noinline]] void PaginateKeptLines(TDoc& doc)
{
    FreePages(doc);
    PaginateAll(doc);
}

[[gnu::noinline]] void PaginateSlice(TDoc& doc, int32_t from)
{
    Paginate(doc, from, from + 5);
}

// The paragraph relaid out after an edit and the pages the post-actions ask for:
// from the first page marked to the last visible one (the edited page and the
// next) plus five.
[[gnu::noinline]] int32_t RelayOutEdit(TDoc& doc, int32_t paragraph)
{
    doc.CurrentPostActions().Reset();
    doc.RelayoutParagraph(paragraph);
    const int32_t first = doc.CurrentPostActions().FirstPage;
    if (first == TPostActions::NoPage)
        return 0;
    const int32_t lastVisible = first + 1;
    Paginate(doc, first, lastVisible + 5);
    doc.CurrentPostActions().Reset();
    return PageCount(doc) - first;
}

static void BM_PaginateFromScratch(benchmark::State& state)
{
    TBenchDocument& d = Document();
    for (auto _ : state)
        PaginateFromScratch(*d.Doc);
    state.counters["pages"] = double(PageCount(*d.Doc));
    state.SetItemsProcessed(int64_t(state.iterations()) * PageCount(*d.Doc));
}
BENCHMARK(BM_PaginateFromScratch)->Unit(benchmark::kMillisecond);

static void BM_PaginateKeptLines(benchmark::State& state)
{
    TBenchDocument& d = Document();
    PaginateAll(*d.Doc);
    for (auto _ : state)
        PaginateKeptLines(*d.Doc);
    state.counters["pages"] = double(PageCount(*d.Doc));
    state.SetItemsProcessed(int64_t(state.iterations()) * PageCount(*d.Doc));
}
BENCHMARK(BM_PaginateKeptLines)->Unit(benchmark::kMillisecond);

static void BM_IdleSlice(benchmark::State& state)
{
    TBenchDocument& d = Document();
    const int32_t from = std::min(int32_t(state.range(0)), d.Pages - 6);
    PaginateAll(*d.Doc);
    Paginate(*d.Doc, from, from - 1); // the pages from `from` on are freed
    for (auto _ : state) {
        PaginateSlice(*d.Doc, from);
        state.PauseTiming();
        Paginate(*d.Doc, from, from - 1);
        state.ResumeTiming();
    }
    state.counters["pages"] = 6;
    PaginateAll(*d.Doc);
}
BENCHMARK(BM_IdleSlice)->Arg(0)->Arg(250)->Arg(500)->Arg(990)->Unit(benchmark::kMicrosecond);

// The whole document paginated the way idle time does it, six pages a slice:
// linear when the time per page matches the kept-lines figure.
[[gnu::noinline]] int32_t PaginateInIdleSlices(TDoc& doc)
{
    FreePages(doc);
    int32_t slices = 0;
    while (!doc.GetStateFlag(TStateFlag::FullyPaginated)) {
        PaginateSlice(doc, PageCount(doc));
        ++slices;
    }
    return slices;
}

static void BM_IdleSlicesToTheEnd(benchmark::State& state)
{
    TBenchDocument& d = Document();
    PaginateAll(*d.Doc);
    int32_t slices = 0;
    for (auto _ : state)
        slices = PaginateInIdleSlices(*d.Doc);
    state.counters["slices"] = slices;
    state.counters["pages"] = double(PageCount(*d.Doc));
    state.SetItemsProcessed(int64_t(state.iterations()) * PageCount(*d.Doc));
}
BENCHMARK(BM_IdleSlicesToTheEnd)->Unit(benchmark::kMillisecond);

static void BM_EditSameWidth(benchmark::State& state)
{
    TBenchDocument& d = Document();
    PaginateAll(*d.Doc);
    TPar& par = *d.Doc->Paragraph(d.EditedParagraph);
    const TPage* first = DocLayout(*d.Doc).Page(0);
    int32_t pages = 0;
    for (auto _ : state) {
        // A letter changes case to a letter of the same width ("e" and "e" swap with themselves).
        const char16_t c = par.GetCharAt(100);
        (void)par.DeleteContent(par.StreamOffsetOf(100), CharBytes);
        (void)par.InsertText(100, std::u16string(1, c));
        pages = RelayOutEdit(*d.Doc, d.EditedParagraph);
    }
    state.counters["pages relaid"] = pages;
    state.counters["earlier pages kept"] = DocLayout(*d.Doc).Page(0) == first;
}
BENCHMARK(BM_EditSameWidth)->Unit(benchmark::kMicrosecond);

static void BM_EditAddedSentence(benchmark::State& state)
{
    TBenchDocument& d = Document();
    PaginateAll(*d.Doc);
    TPar& par = *d.Doc->Paragraph(d.EditedParagraph);
    const TPage* first = DocLayout(*d.Doc).Page(0);
    const std::u16string sentence =
        u"Une phrase de plus, assez longue pour faire une ligne entière de texte. ";
    int32_t pages = 0;
    for (auto _ : state) {
        (void)par.InsertText(50, sentence);
        pages = RelayOutEdit(*d.Doc, d.EditedParagraph);
        state.PauseTiming();
        (void)par.DeleteContent(par.StreamOffsetOf(50), sentence.size() * CharBytes);
        RelayOutEdit(*d.Doc, d.EditedParagraph);
        PaginateAll(*d.Doc);
        state.ResumeTiming();
    }
    state.counters["pages relaid"] = pages;
    state.counters["earlier pages kept"] = DocLayout(*d.Doc).Page(0) == first;
}
BENCHMARK(BM_EditAddedSentence)->Unit(benchmark::kMillisecond);
