// Fields and the structures built of them on generated documents of 300 and 600 pages
// with the real fonts and pagination: French prose under headings on three levels (two a
// page), 500 index entries every 300 pages (a third of them sub-entries, a quarter
// repeating a word seen before), a footer "Page <PAGE> sur <NUMPAGES>" on every page, and
// 100 PAGEREF fields to headings' bookmarks and 100 STYLEREF fields spread through the text.
//
// BM_TocIndexThenUpdate/<pages> builds the table of contents at the start (action 37) and
// the index at the end (action 80) through the dispatcher, then updates every field;
// each step is reported in milliseconds ("toc_ms", "index_ms", "update_ms"), on a
// document of its own made (untimed) for each run.
//
// Build in Release. BM_UpdateAllFields/<pages> times `UpdateAllFields` over the whole
// document; between runs the first section's starting page number flips between 1 and
// 101 (untimed), so that every page reference changes length and is replaced with its
// codes, and the footers are evaluated again for every page by the pagination that
// follows. Figures: "fields" evaluated in the main text, "pages".
// Instructions per evaluated field: run under callgrind, collecting inside the update only,
//   valgrind --tool=callgrind --toggle-collect='UpdateEveryField*' bench/fields_bench
//       --benchmark_filter=BM_UpdateAllFields/300 --benchmark_min_time=0.01
// and divide the instructions by the "fields" counter.

#include "bench/support/BenchDocument.h"
#include "bench/support/FrenchProse.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/Services.h"
#include "host/base/Utf.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/Pagination.h"
#include "layout/Services.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace model;

namespace {

// Caps PAGEREF and STYLEREF fields separately and also sets their spacing: 600 headings / 100 puts
// them at every sixth heading.
constexpr int32_t ReferenceFields = 100;
constexpr int32_t EntriesPer300Pages = 500;

// Fields counts only the PAGEREF and STYLEREF fields of the main text; index entries have their
// own count and the two footer fields are in neither. FirstReference is a raw pointer that is not
// freed through this struct; BM_UpdateAllFields reads its shown text to tell whether an update
// changed it.
struct TFieldsDocument {
    std::unique_ptr<TDoc> Doc;
    int32_t Pages = 0;
    int32_t Fields = 0;
    int32_t Entries = 0;
    TField* FirstReference = nullptr;
};

// Also used for the body style, with level 9. The level is set after ClearParFormat so that the
// clearing cannot overwrite it, and the result is looked up by name because the style has been
// moved into the list by then.
int32_t AddHeadingStyle(TDoc& doc, std::u16string_view name, int8_t level)
{
    auto style = std::make_unique<TStyle>(&doc.Styles());
    style->Name = style->DisplayName = std::u16string(name);
    ClearCharFormat(style->CharFormat);
    ClearParFormat(style->ParFormat);
    style->ParFormat.OutlineLevel = level;
    doc.Styles().Add(std::move(style));
    return doc.Styles().Find(name);
}

// The open and close codes carry the same handle, which ties the text between them to the field as
// its shown result. The instruction is kept in field.Text, not in the paragraph.
void AppendField(TPar& par, TField& field, std::u16string_view shown)
{
    par.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(field.Handle())));
    par.AppendText(shown);
    par.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(field.Handle())));
}

/// An index entry on a word of the paragraph's text: a sub-entry of an earlier word for a
/// third of them, a word seen before for a quarter.
void AppendIndexEntry(TDoc& doc, TPar& par, const std::u16string& text, uint32_t seed, int32_t entry,
                      std::vector<std::u16string>& words)
{
    // Starts at character 40, or at the end of a shorter text, so the search position is never
    // past the text; with no space from there on, no entry is made.
    const size_t space = text.find(u' ', std::min<size_t>(40, text.size()));
    if (space == std::u16string::npos)
        return;
    // If the word is the last one, the second find gives npos and the count becomes huge; substr
    // cuts it at the end of the text.
    std::u16string word = text.substr(space + 1, text.find(u' ', space + 1) - space - 1);
    // Entry 0 finds the list empty and keeps its own word, which also avoids a remainder by zero.
    if (!words.empty() && entry % 4 == 0)
        word = words[(seed >> 8) % words.size()];
    // Stored before the parent is put in front, so the list never receives a "parent:word" pair
    // built here and prefixes do not pile up. It also means the list is not empty below: entry 0
    // picks itself and becomes "word:word".
    words.push_back(word);
    if (entry % 3 == 0)
        word = words[(seed >> 12) % words.size()] + u":" + word;
    TField* field = NewFieldOfCode(doc, FieldCode::IndexEntry);
    field->Text = u"XE \"" + EscapeFieldText(word) + u"\"";
    par.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(field->Handle())));
    par.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(field->Handle())));
}

// Fills the document in one pass: styles, then headings each followed by body paragraphs, then one
// shared footer, and last the indexes and stale marks that depend on the finished paragraph list.
// The seeds are fixed, so the same page count asks for the same sequence of paragraphs on each
// run. firstReference must come in null, since only a null one is filled.
void Generate(TDoc& doc, int32_t targetPages, int32_t& fields, int32_t& entries, TField*& firstReference)
{
    doc.RemoveParagraph(0);
    DefaultPageParams(doc.Sections().At(0)->PageParams);
    doc.View().UpdatePageGeometry();
    const int32_t font =
        int32_t(uint32_t(layout::TFontManager::Instance()->FindFont(u"Times New Roman", 0)->Handle));
    const int32_t headingFont =
        int32_t(uint32_t(layout::TFontManager::Instance()->FindFont(u"Arial", 0)->Handle));
    const int32_t body = AddHeadingStyle(doc, u"Corps", 9);
    const int32_t levels[3] = {AddHeadingStyle(doc, u"Titre 1", 0), AddHeadingStyle(doc, u"Titre 2", 1),
                               AddHeadingStyle(doc, u"Titre 3", 2)};
    const std::u16string levelNames[3] = {u"\"Titre 1\"", u"\"Titre 2\"", u"\"Titre 3\""};

    // About 3,900 characters fill a page; two headings a page.
    const int64_t chars = int64_t(targetPages) * 3900;
    // For 300 pages: 1,170,000 characters and 600 headings, so 1,950 characters of body text under
    // each heading.
    const int32_t headings = targetPages * 2;
    const int64_t charsPerHeading = chars / headings;
    std::vector<std::u16string> bookmarks;
    uint32_t seed = 11;
    int64_t written = 0;
    int32_t references = 0;
    int32_t styleReferences = 0;
    // 600 headings give 6 and 1,200 give 12. The lower bound of 1 keeps the remainder below
    // defined when there are fewer than 100 headings.
    const int32_t referenceEvery = std::max(1, headings / ReferenceFields);
    const int64_t entryCount = int64_t(targetPages) * EntriesPer300Pages / 300;
    std::vector<std::u16string> words;
    entries = 0;
    for (int32_t h = 0; h < headings; ++h) {
        TPar& heading = bench::AppendParagraph(doc, TStory::Main);
        // In each run of six headings the levels are 0, 2, 2, 1, 2, 2, so most headings are on the
        // deepest level.
        const int level = h % 6 == 0 ? 0 : h % 3 == 0 ? 1 : 2;
        heading.Format().Style = int16_t(levels[level]);
        heading.Format().OutlineLevel = int8_t(level);
        heading.Format().KeepWithNext = 1;
        heading.Format().SpaceBefore = 240;
        // The bookmark opens before the heading's font codes and closes before its paragraph end,
        // so it covers the heading's text but not the paragraph mark.
        TField* mark = NewBookmark(doc, u"_Titre" + host::Utf8ToUtf16(std::to_string(h)));
        heading.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(mark->Handle())));
        heading.AppendCode(CharAttr::Font, headingFont);
        // Gives 32, 28 and 24 for levels 0, 1 and 2.
        heading.AppendCode(CharAttr::Size, 32 - 4 * level);
        heading.AppendText(bench::FrenchProse(seed, 40, bench::TProse::Plain));
        heading.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(mark->Handle())));
        heading.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        // One name is added per heading, so bookmarks[i] is the name for heading i and the list
        // already holds h + 1 names when the body text of heading h is written.
        bookmarks.push_back(mark->Text);

        // Whole paragraphs are added until the quota is reached, so a section usually runs past
        // it. Heading lengths are not counted, neither here nor in `written`.
        for (int64_t inSection = 0; inSection < charsPerHeading;) {
            // A linear congruential step that wraps at 32 bits. The values below are taken from
            // the upper bits, because the low bits of such a generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            // Between 300 and 1,199 characters.
            const size_t length = 300 + (seed >> 16) % 900;
            TPar& par = bench::AppendParagraph(doc, TStory::Main);
            par.Format().Style = int16_t(body);
            par.Format().WidowControl = 1;
            par.Format().SpaceAfter = 120;
            par.AppendCode(CharAttr::Font, font);
            const std::u16string prose = bench::FrenchProse(seed, length, bench::TProse::Rich);
            par.AppendText(prose);
            // Spreads the entries evenly by comparing entries / entryCount with written / chars,
            // multiplied out in 64 bits to avoid rounding. For 300 pages, entry k is due once k *
            // 2,340 characters are written. The second test is needed because `written` can go
            // past `chars`.
            if (entries * chars <= written * entryCount && entries < entryCount) {
                AppendIndexEntry(doc, par, prose, seed, entries, words);
                ++entries;
            }
            // Only the first body paragraph after a heading qualifies, so a heading brings at most
            // one reference of each kind.
            if (inSection == 0 && h % referenceEvery == 0) {
                // Heading 0 is left out because the bookmark index below is a remainder by h.
                if (references < ReferenceFields && h > 0) {
                    TField* ref = NewFieldOfCode(doc, FieldCode::PageRef);
                    ref->Text = u"PAGEREF " + bookmarks[size_t((h * 7919) % h)] + u" \\h";
                    if (!firstReference)
                        firstReference = ref;
                    par.AppendText(u" (voir page ");
                    // The "?" stands as the result until the first update replaces it.
                    AppendField(par, *ref, u"?");
                    par.AppendText(u")");
                    ++references;
                }
                if (styleReferences < ReferenceFields) {
                    TField* ref = NewFieldOfCode(doc, FieldCode::StyleRef);
                    // Cycles through the three heading styles; the names are quoted because they
                    // contain a space.
                    ref->Text = u"STYLEREF " + levelNames[styleReferences % 3];
                    par.AppendText(u" Section : ");
                    AppendField(par, *ref, u"?");
                    ++styleReferences;
                }
            }
            par.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
            inSection += par.Length();
            written += par.Length();
        }
    }
    // Counts what was really placed. For 300 pages h takes 0, 6, ... 594, which gives 100 STYLEREF
    // but 99 PAGEREF fields, as heading 0 gets none: 199 in all.
    fields = references + styleReferences;

    TField* footer = NewFieldOfKind(doc, ObjectKind::Container);
    TField* page = NewFieldOfCode(doc, FieldCode::Page);
    page->Text = u"PAGE";
    TField* count = NewFieldOfCode(doc, 26);
    count->Text = u"NUMPAGES";
    TPar& footerText = bench::AppendParagraph(doc, TStory::HeadersFooters);
    footerText.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(footer->Handle())));
    footerText.AppendCode(CharAttr::Font, font);
    footerText.AppendText(u"Page ");
    AppendField(footerText, *page, u"1");
    footerText.AppendText(u" sur ");
    AppendField(footerText, *count, u"1");
    footerText.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    // Unlike a heading's bookmark, the footer container closes after the paragraph end, so it
    // encloses the whole paragraph.
    footerText.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(footer->Handle())));
    // The sections share one footer object, so a change to it shows in each of them.
    for (int32_t i = 0; i < doc.Sections().Count(); ++i)
        doc.Sections().At(i)->HeadersFooters[HeaderFooterSlot::RightFooter] = footer;
    // Done after the last paragraph is appended, so that each stored index matches the paragraph's
    // place in the document.
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
        doc.Paragraph(i)->SetIndex(i);
    editing::MarkFieldPositionsStale(doc);
    doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    doc.View().UpdatePageGeometry();
}

// Must run before Generate, which fetches its fonts through TFontManager::Instance(). The work is
// done once per process, and a QT_QPA_PLATFORM already set in the environment is kept.
void InstallServices()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    graphics::InitEnvironment({});
    graphics::InitGraphics();
    new layout::TFontManager;
    layout::InstallDefaultServices();
    editing::InstallDefaultServices();
}

// The order matters: services before the document, content before pagination, and pagination
// before the page count is read.
std::unique_ptr<TFieldsDocument> MakeDocument(int32_t pages)
{
    InstallServices();
    auto made = std::make_unique<TFieldsDocument>();
    made->Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
    Generate(*made->Doc, pages, made->Fields, made->Entries, made->FirstReference);
    layout::PaginateAll(*made->Doc);
    made->Pages = layout::DocLayout(*made->Doc).PageCount();
    return made;
}

// Keeps one document per page count for the life of the process. The benchmark library may call a
// benchmark function several times while it settles the iteration count, and those calls then
// share the document and whatever state earlier ones left in it.
TFieldsDocument& Document(int32_t pages)
{
    static std::map<int32_t, std::unique_ptr<TFieldsDocument>> documents;
    std::unique_ptr<TFieldsDocument>& slot = documents[pages];
    if (!slot)
        slot = MakeDocument(pages);
    return *slot;
}

std::u16string ShownText(TDoc& doc, TField& field)
{
    return doc.GetRangeText(editing::GetFieldRange(doc, field), 0);
}

} // namespace

// Kept out of line and outside the unnamed namespace so that its symbol matches the callgrind
// pattern 'UpdateEveryField*'.
[[gnu::noinline]] void UpdateEveryField(TDoc& doc)
{
    editing::UpdateAllFields(doc, nullptr, nullptr);
}

static void BM_UpdateAllFields(benchmark::State& state)
{
    TFieldsDocument& d = Document(int32_t(state.range(0)));
    TDoc& doc = *d.Doc;
    // An untimed first update replaces the "?" placeholders, so the timed ones start from
    // evaluated results.
    UpdateEveryField(doc);
    int64_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TSection& first = *doc.Sections().At(0);
        // Flips from the value found, not from a fixed start, because the cached document may come
        // from an earlier call with either number.
        first.PageNumberStart = first.PageNumberStart == 101 ? 1 : 101;
        const std::u16string before = ShownText(doc, *d.FirstReference);
        state.ResumeTiming();
        UpdateEveryField(doc);
        state.PauseTiming();
        // Adds 0 or 1, so "references changed" is 1 when each update altered the first reference;
        // a lower figure means some runs replaced nothing there.
        changed += ShownText(doc, *d.FirstReference) != before;
        state.ResumeTiming();
    }
    state.counters["fields"] = d.Fields;
    state.counters["references changed"] = double(changed) / double(state.iterations());
    state.counters["pages"] = double(layout::DocLayout(doc).PageCount());
}
BENCHMARK(BM_UpdateAllFields)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

static double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The kind is tested along with the code, so an object of another kind with the same code value is
// not counted.
static int32_t CountFieldsOfCode(TDoc& doc, uint8_t code)
{
    int32_t n = 0;
    for (TField* field : editing::FieldList(doc))
        n += field->Kind == ObjectKind::Field && field->Code == code;
    return n;
}

static void BM_TocIndexThenUpdate(benchmark::State& state)
{
    // The times are overwritten, not summed, in each iteration, so the counters show the last one;
    // with Iterations(1) that is the only one.
    double tocMs = 0;
    double indexMs = 0;
    double updateMs = 0;
    int32_t entries = 0;
    int32_t pages = 0;
    bool built = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Made afresh instead of taken from Document(), because the builds change the document and
        // would spoil the cached one for other runs.
        std::unique_ptr<TFieldsDocument> d = MakeDocument(int32_t(state.range(0)));
        TDoc& doc = *d->Doc;
        entries = d->Entries;
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        MakePosition(0, 0, doc.Select().Caret);
        doc.Select().Ranges().Reset();
        TTOC_Options options;
        editing::actions::BuildTableOfContents(doc, options);
        tocMs = MillisecondsSince(start);

        start = std::chrono::steady_clock::now();
        TDocRange main;
        // Read after the table of contents is in, since that insertion moves the end of the main
        // text.
        doc.MainTextRange(main);
        doc.Select().Caret = main.End;
        doc.Select().Ranges().Reset();
        std::u16string instruction = u"INDEX \\h \"A\" \\c \"2\" \\z \"1036\"";
        editing::actions::BuildIndex(doc, instruction);
        indexMs = MillisecondsSince(start);

        start = std::chrono::steady_clock::now();
        // Runs after both builds, so the new table and index are in the document when the fields
        // are updated.
        UpdateEveryField(doc);
        updateMs = MillisecondsSince(start);

        state.PauseTiming();
        // Exactly one field of each code must exist, and a failure in one iteration stays recorded
        // through the later ones.
        built = built && CountFieldsOfCode(doc, FieldCode::Toc) == 1 && CountFieldsOfCode(doc, 8) == 1;
        pages = layout::DocLayout(doc).PageCount();
        // `doc` refers into `d`, so the checks and the page count come first. The document is
        // destroyed while the timer is paused.
        d.reset();
        state.ResumeTiming();
    }
    state.counters["toc_ms"] = tocMs;
    state.counters["index_ms"] = indexMs;
    state.counters["update_ms"] = updateMs;
    state.counters["entries"] = entries;
    state.counters["pages"] = pages;
    if (!built)
        state.SkipWithError("the table of contents or the index was not built");
}
// A single iteration is fixed because each one needs a whole document generated and paginated
// first, which pausing hides from the timer but not from the run's length.
BENCHMARK(BM_TocIndexThenUpdate)->Arg(300)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);
