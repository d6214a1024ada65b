// Tables of contents: the headings of the main text (by the levels of their
// styles, or their own outline levels), one entry paragraph each in the
// styles "TOC 1" to "TOC 9", linked to a bookmark on the heading and ending
// with a PAGEREF field that the follow-up field update fills in. The whole
// table goes in as one run, inside a TOC field, under a bookmark of its own.

#include "editing/fields/TocIndex.h"

#include "editing/BuiltinStyles.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/InsDel.h"
#include "editing/Insertion.h"
#include "editing/Services.h"
#include "editing/fields/TocIndexInternal.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace editing {

using model::TCharFormat;
using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using model::TField;
using model::TPar;
using model::TParFormat;
using model::TTOC_Options;
using model::CharAttr::Bold;

namespace {
constexpr int32_t TocStyleBase = 18; // "TOC n" has built-in id n + 18
constexpr int32_t TocTitleStyle = 91;
constexpr int32_t TocDarkRed = 0xC0;

/// A heading taken into the table.
struct TTocHeading {
    // Paragraph number in the document. It is gathered in a first pass and used again when
    // bookmarks are added and entries written, so no paragraph may be added or removed ahead of it
    // in between.
    int32_t Paragraph;
    // Counts from 1, so adding it to TocStyleBase gives the built-in id of the entry's style:
    // level 2 gives 20.
    int32_t Level;
    // Left empty while headings are gathered. CollectTocHeadings fills it in its second pass, and
    // both the hyperlink and the PAGEREF of the entry are built from it.
    std::u16string Bookmark;
};
} // namespace

// Makes sure the document has every built-in style in `ids`, where the ids are built-in ids and
// not positions in the style list.
void EnsureTocIndexStyles(TDoc& doc, const std::vector<int32_t>& ids)
{
    // A document that already has them all leaves here without opening a template.
    const bool missing = std::any_of(ids.begin(), ids.end(),
                                     [&doc](int32_t id) { return doc.Styles().IndexOfBuiltIn(id) < 0; });
    if (!missing)
        return;
    // The format template is opened once for all of them, not once a style.
    TDocumentTemplates& templates = Services().Templates();
    TDoc* formatTemplate = templates.OpenFormatTemplate(doc);
    // Without a template a null style list is passed on, so EnsureBuiltinStyle is still called for
    // each id. The list belongs to the template, which therefore stays open until the loop is
    // over.
    for (int32_t id : ids)
        EnsureBuiltinStyle(doc, id, formatTemplate ? &formatTemplate->Styles() : nullptr);
    if (formatTemplate)
        templates.ReleaseTemplate(formatTemplate);
}

/// The TOC styles of `levels` levels taken from a named template first, then
/// from the document's own template (unless the document is one), the ones
/// neither has made in the document.
static void ImportTocStylesOfTemplate(TDoc& doc, const std::u16string& name, int32_t levels)
{
    TDocumentTemplates& templates = Services().Templates();
    TDoc* named = templates.OpenTemplate(doc, name);
    TDoc* own = doc.IsTemplate() ? nullptr : templates.OpenFormatTemplate(doc);
    // The format template can turn out to be the document itself, in which case it is not offered
    // as a source of styles. It is still released below, since the release depends only on whether
    // the opening gave a pointer.
    ImportTocStyles(doc, named ? &named->Styles() : nullptr, own && own != &doc ? &own->Styles() : nullptr,
                    levels, false);
    if (own)
        templates.ReleaseTemplate(own);
    if (named)
        templates.ReleaseTemplate(named);
}

// Resolves a built-in style into complete character and paragraph formats for a paragraph of the
// run. A style the document lacks gives the default formats instead, so both outputs are filled in
// either case.
void TocIndexStyleFormats(TDoc& doc, int32_t builtInId, TCharFormat& charOut, TParFormat& parOut)
{
    const int32_t index = doc.Styles().IndexOfBuiltIn(builtInId);
    if (const model::TStyle* style = doc.Styles().Find(index)) {
        style->ResolveFormat(&charOut, &parOut, 0);
        // Paragraph formats refer to a style by its position in the document's list, not by the
        // built-in id that was asked for.
        parOut.Style = int16_t(index);
    } else {
        model::DefaultCharFormat(charOut);
        model::DefaultParFormat(parOut);
    }
    // The new paragraphs carry no character style and are neither in a table nor collapsed,
    // whatever the resolved style says.
    charOut[model::CharAttr::CharStyle] = model::Unset;
    parOut.InTable = 0;
    parOut.Collapsed = 0;
}

/// Appends a paragraph's characters from offset 0 to its last character:
/// attribute and object codes are left out, and the breaks and tabs (kinds 6
/// to 9) become spaces except in first place; automatic note numbers go.
static void AppendTocHeadingText(const TPar& par, host::TMemory& run, bool atStart)
{
    std::u16string text;
    bool first = atStart;
    for (const model::TContentItem& item : model::TContentCursor(par)) {
        if (item.Kind == model::TContentKind::Truncated)
            break;
        if (item.IsText()) {
            for (size_t i = 0; i < item.CharCount(); ++i)
                text.push_back(item.CharAt(i));
            first = false;
            continue;
        }
        if (item.Type != model::CodeType::Special)
            continue;
        const int32_t value = item.Value;
        if (model::IsEndCode(item.Type, value))
            break;
        // `first` stays true when a leading break or tab is dropped, so a whole series of them
        // disappears: tab, tab, "A", tab, "B" becomes "A B".
        if (value >= model::SpecialChar::ColumnBreak && value <= model::SpecialChar::Tab) {
            if (!first)
                text.push_back(u' ');
            continue;
        }
        if (value == model::SpecialChar::AutoNoteNumber)
            continue;
        // The text collected so far has to go out before the code, or the special character would
        // land ahead of the words it follows.
        model::AppendRunText(run, text);
        text.clear();
        model::AppendRunCode(run, item.Type, value);
        first = false;
    }
    // Writes what was collected after the last special code, or the whole heading when there was
    // none.
    model::AppendRunText(run, text);
}

/// The list-number text with its tabs made spaces (none kept in first place).
static std::u16string TocNumberText(const TPar& par)
{
    std::u16string number = par.GetListNumberText();
    std::u16string out;
    for (char16_t c : number) {
        if (c >= 6 && c <= 9) {
            if (!out.empty())
                out.push_back(u' ');
        } else if (c != 16)
            out.push_back(c);
    }
    return out;
}

/// The styles' levels (index = style): from the style list of the options, or
/// from the styles' outline levels; `deepest` receives the deepest level taken.
static std::vector<int32_t> TocStyleLevels(TDoc& doc, const TTOC_Options& options, int32_t& deepest,
                                           bool& listGiven)
{
    const model::TStyleList& styles = doc.Styles();
    std::vector<int32_t> levels(size_t(styles.Count()), 0);
    listGiven = !options.StyleList.empty();
    deepest = std::clamp<int32_t>(options.Levels, 1, 9);
    if (listGiven) {
        if (styles.ParseTocStyles(options.StyleList, levels)) {
            // Brings the vector back to one element per style, which the loop below relies on when
            // it indexes by style number.
            levels.resize(size_t(styles.Count()), 0);
            deepest = *std::max_element(levels.begin(), levels.end());
        } else {
            // A list that fails to parse may have left some levels behind, so they are cleared and
            // the outline levels down to 3 decide alone.
            std::fill(levels.begin(), levels.end(), 0);
            deepest = 3;
        }
    }
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const int32_t outline = styles.At(i).ParFormat.OutlineLevel;
        // Outline levels count from 0 and table levels from 1. With `deepest` 3, outlines 0, 1 and
        // 2 give levels 1, 2 and 3, and outline 3 stays out. A level set by the list is kept, but
        // styles the list leaves out can still join through their outline.
        if (levels[size_t(i)] == 0 && outline >= 0 && outline < deepest && outline <= 8)
            levels[size_t(i)] = outline + 1;
    }
    return levels;
}

/// The first bookmark whose begin code lies in the paragraph, by paragraph.
static std::unordered_map<int32_t, TField*> FirstTocBookmarksByParagraph(TDoc& doc)
{
    std::unordered_map<int32_t, TField*> out;
    for (TField* field : FieldList(doc)) {
        if (field->Kind != model::ObjectKind::Bookmark)
            continue;
        // The first bookmark met is stored, and a later one replaces it only if it starts earlier
        // in the paragraph, so the result does not depend on the order of the field list.
        auto [it, added] = out.emplace(field->Start.Paragraph, field);
        if (!added && model::ComparePositions(field->Start, it->second->Start) < 0)
            it->second = field;
    }
    return out;
}

// Lowers one UTF-16 unit at a time, so the length never changes. The set of taken bookmark names
// is filled and searched through this function, which makes the comparison ignore case.
std::u16string LowerCharsOf(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    return out;
}

/// Gives the heading a bookmark when it has none (named from its text).
static std::u16string TocHeadingBookmark(TDoc& doc, int32_t paragraph,
                                         const std::unordered_map<int32_t, TField*>& bookmarks,
                                         std::unordered_set<std::u16string>& taken)
{
    if (auto it = bookmarks.find(paragraph); it != bookmarks.end())
        return it->second->Text;
    const TPar& par = *doc.Paragraph(paragraph);
    const int32_t last = std::max(0, par.Length() - 1);
    int32_t from = 0;
    // Leading characters with codes 2 to 8 stay outside the bookmark. The scan stops at the last
    // position, the paragraph's end, so a heading made only of such characters gives an empty
    // range.
    while (from < last && par.GetCharAt(from) >= 2 && par.GetCharAt(from) <= 8)
        ++from;
    TDocRange range;
    model::MakeRange(paragraph, from, paragraph, last, range);
    // An empty heading (a list number only) is named from the caret's place.
    if (from == last)
        doc.Select().Caret = range.Start;
    const std::u16string name = ProposeBookmarkName(
        doc, range, [&taken](std::u16string_view text) { return taken.count(LowerCharsOf(text)) > 0; });
    // The name is recorded at once, because a later heading with the same text is checked against
    // this set in the same pass.
    taken.insert(LowerCharsOf(name));
    TField* mark = model::NewBookmark(doc, name);
    InsertFieldCodes(doc, *mark, range.Start, range.End);
    return name;
}

/// A new field for a run: detached from the document, the run's insertion attaches it.
static TField* NewTocRunField(TDoc& doc, uint8_t code, std::u16string text, TRunObjects& objects)
{
    TField* field = model::NewFieldOfCode(doc, code);
    field->Text = std::move(text);
    objects.Fields.push_back(doc.Fields().DetachField(field));
    return field;
}

// The code's value is the field's handle. The open and the close code of a field carry the same
// handle, which is how the two ends are matched with the object in `objects`.
static void AppendTocObjectCode(host::TMemory& run, uint8_t type, const TField& field)
{
    model::AppendRunCode(run, type, int32_t(uint32_t(field.Handle())));
}

/// Starts a run paragraph in a format: its character attributes as codes.
static void StartTocParagraph(host::TMemory& run, const TCharFormat& format)
{
    model::AppendCharFormatCodes(run, format, &model::DefaultCharFormatRef());
}

// Ends the paragraph with its mark followed by its format. Anything that belongs to the paragraph,
// a field's close code included, has to be appended before this call.
static void EndTocParagraph(host::TMemory& run, const TParFormat& format)
{
    model::AppendRunCode(run, model::CodeType::Special, model::SpecialChar::ParagraphEnd);
    model::AppendParagraphEnd(run, format);
}

// Finds the innermost field of a code whose range holds the position, both ends included. `range`
// is written only when a field is found, so callers must test the result before using it.
TField* FieldOfCodeAround(TDoc& doc, uint8_t code, const TDocPosition& position, TDocRange& range)
{
    TField* found = nullptr;
    for (TField* field : FieldList(doc)) {
        if (field->Kind != model::ObjectKind::Field || field->Code != code)
            continue;
        const TDocRange r = GetFieldRange(doc, *field);
        if (model::ComparePositions(r.Start, position) > 0 || model::ComparePositions(position, r.End) > 0)
            continue;
        // The list is in start order: a later start lies inside the one found.
        found = field;
        range = r;
    }
    return found;
}

// Lets a caret that stands just behind a table still find it. From paragraph 5, offset 0, with 12
// characters in paragraph 4, the result is paragraph 4, offset 11. The step never crosses into
// another story, and at the very start of one the position comes back unchanged.
TDocPosition PositionOneBack(TDoc& doc, const TDocPosition& position)
{
    TDocPosition out = position;
    if (out.Offset > 0)
        --out.Offset;
    else if (out.Paragraph > 0 &&
             doc.StoryOfParagraph(out.Paragraph - 1) == doc.StoryOfParagraph(out.Paragraph))
        model::MakePosition(out.Paragraph - 1, std::max(0, doc.ParagraphLength(out.Paragraph - 1) - 1), out);
    return out;
}

// Reads the page-number settings from the table as it stands in the document, replacing what
// `options` held for them. The tab settings come from the first paragraph in a TOC style alone;
// the page numbers count as present if a PAGEREF field starts inside the range.
void InspectTocLook(TDoc& doc, const TDocRange& range, TTOC_Options& options)
{
    options.RightAlignedPageNumbers = false;
    options.PageNumbers = false;
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p) {
        const TPar& par = *doc.Paragraph(p);
        const model::TStyle* style = doc.Styles().Find(par.Format().Style);
        if (!style || style->BuiltInId < TocStyleBase + 1 || style->BuiltInId > TocStyleBase + 9)
            continue;
        const model::TTabTable& tabs = model::TabManager().Table(par.Format().TabTable);
        bool hasTab = false;
        for (int32_t i = 0; i < par.Length() && !hasTab; ++i)
            hasTab = par.GetCharAt(i) == u'\t';
        // A right tab stop counts only if the paragraph also contains a tab character. With
        // several right stops, the leader of the last one is kept.
        for (uint32_t packed : tabs)
            if (model::TabStopKind(packed) == model::TabKind::Right && hasTab) {
                options.RightAlignedPageNumbers = true;
                options.Leader = model::UnpackTabStop(packed).Leader;
            }
        break;
    }
    std::vector<TField*> near;
    FieldsNearRange(doc, range, near);
    for (TField* field : near) {
        if (field->Kind != model::ObjectKind::Field || field->Code != model::FieldCode::PageRef)
            continue;
        if (model::ComparePositions(field->Start, range.Start) >= 0 &&
            model::ComparePositions(field->Start, range.End) < 0)
            options.PageNumbers = true;
    }
}

// Carries the formatting of the table's paragraphs over into their styles. Each TOC or title style
// is redefined once, from the first paragraph in the range that uses it; later paragraphs of the
// same style have no effect.
void RedefineTocStyles(TDoc& doc, const TDocRange& range)
{
    const TDocPosition caret = doc.Select().Caret;
    // RedefineStyleFromSelection works on the current selection, so the user's ranges are copied
    // here and put back together with the caret at the end.
    model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
    std::vector<int32_t> done;
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p) {
        const int32_t index = doc.Paragraph(p)->Format().Style;
        const model::TStyle* style = doc.Styles().Find(index);
        if (!style)
            continue;
        const bool toc = (style->BuiltInId > TocStyleBase && style->BuiltInId <= TocStyleBase + 9) ||
                         style->BuiltInId == TocTitleStyle;
        if (!toc || std::find(done.begin(), done.end(), index) != done.end())
            continue;
        done.push_back(index);
        doc.Select().SetSelection(p, 0, p, std::max(0, doc.ParagraphLength(p) - 1), 1 | 8);
        doc.Select().SelectionChanged();
        RedefineStyleFromSelection(doc, index, 0);
    }
    doc.Select().Caret = caret;
    doc.Select().Ranges().Assign(*selection);
    doc.Select().SelectionChanged();
}

/// The table's bookmark name: "_Table des matières" made valid, numbered from 2 when taken.
static std::u16string TocBookmarkName(TDoc& doc)
{
    std::u16string base = u"_Table des matières";
    // The name is made valid before the search, so that the name tested is the very one the
    // bookmark will get.
    model::MakeValidBookmarkName(base);
    if (!BookmarkExists(doc, base))
        return base;
    for (int n = 2;; ++n) {
        std::u16string name = base + u"_" + host::Utf8ToUtf16(std::to_string(n));
        if (!BookmarkExists(doc, name))
            return name;
    }
}

/// The message paragraph of a table without headings, in bold dark red.
static std::u16string TocErrorText(TDoc& doc, const TTOC_Options& options, bool bookmarkMissing,
                                   const std::vector<int32_t>& levels, bool listGiven)
{
    if (bookmarkMissing)
        return u"Le signet \"" + options.Bookmark + u"\" n'existe pas.";
    std::u16string text = options.Bookmark.empty()
                              ? std::u16string(u"Aucun paragraphe de titre ne se trouve dans ce document.")
                              : u"Le fragment de document associé au signet \"" + options.Bookmark +
                                    u"\" ne contient aucun paragraphe de titre.";
    std::u16string names;
    if (listGiven)
        for (int32_t i = 0; i < int32_t(levels.size()); ++i)
            if (levels[size_t(i)] > 0 && i < doc.Styles().Count()) {
                if (!names.empty())
                    names += u", ";
                names += doc.Styles().At(i).DisplayName;
            }
    if (names.empty())
        names = u"comme \"Titre 1\", \"Titre 2\", etc.";
    return text + u" Veuillez créer des titres en appliquant des styles de niveau hiérarchique (" + names +
           u").";
}

/// The tab position of right-aligned page numbers at a paragraph.
static int32_t TocTabPosition(TDoc& doc, int32_t paragraph)
{
    if (model::TSection* section = doc.Sections().SectionOfParagraph(paragraph);
        section && section->Format.ColumnCount > 1) {
        // In a section with several columns the numbers line up at the right edge of the first
        // column, since the full text width would reach across its neighbours.
        model::TColumnGeometry column{};
        section->GetColumnGeometry(0, column);
        return column.Width;
    }
    model::TPageParams params{};
    doc.Sections().GetPageParamsAtCaret(params);
    return params.TextWidth;
}

/// The table being rebuilt goes, whole paragraphs when one follows (else the last one's mark
/// stays); kept settings replace `options`. The new table comes where the old one began.
static void RemoveOldToc(TDoc& doc, TField& old, const TDocRange& oldRange, TTOC_Options& options,
                         std::u16string& keptInstruction, TDocPosition& insertion)
{
    if (options.KeepExistingSettings) {
        RedefineTocStyles(doc, oldRange);
        keptInstruction = old.Text;
        // The settings are parsed into a fresh object, so nothing the caller asked for survives in
        // it. The keep flag has to be set again because the later steps still test it.
        TTOC_Options parsed;
        model::ParseTocInstruction(old.Text, parsed);
        parsed.KeepExistingSettings = true;
        InspectTocLook(doc, oldRange, parsed);
        options = parsed;
    }
    const int32_t first = oldRange.Start.Paragraph;
    const int32_t last = oldRange.End.Paragraph;
    const int32_t storyLast = doc.LastParagraphOfStory(doc.StoryOfParagraph(first));
    TDocPosition from;
    TDocPosition to;
    model::MakePosition(first, 0, from);
    // With a following paragraph the deletion runs to its start and takes the last mark of the
    // table along. At the end of the story it stops before that mark, so a paragraph remains to
    // hold the new table.
    if (last < storyLast)
        model::MakePosition(last + 1, 0, to);
    else
        model::MakePosition(last, std::max(0, doc.ParagraphLength(last) - 1), to);
    DeleteRange(doc, nullptr, from, 0, to);
    const std::vector<TField*>& fields = FieldList(doc);
    // DeleteRange may already have removed the field with its codes. Only the address is compared
    // here, so `old` is not read unless it is still in the list.
    if (std::find(fields.begin(), fields.end(), &old) != fields.end())
        DeleteField(doc, old);
    // Offset 0 means the new table needs no leading paragraph split.
    model::MakePosition(first, 0, insertion);
}

/// The headings in scope (the main text, or the paragraphs of the bookmark), each with the
/// bookmark its entry links to.
static std::vector<TTocHeading> CollectTocHeadings(TDoc& doc, const TTOC_Options& options,
                                                   const std::vector<int32_t>& styleLevels, int32_t deepest,
                                                   bool listGiven, bool& bookmarkMissing)
{
    int32_t firstParagraph = 0;
    int32_t lastParagraph = doc.LastParagraphOfStory(model::TStory::Main);
    bookmarkMissing = false;
    if (!options.Bookmark.empty()) {
        if (TField* mark = FindBookmark(doc, options.Bookmark)) {
            const TDocRange range = GetFieldRange(doc, *mark);
            firstParagraph = range.Start.Paragraph;
            lastParagraph = range.End.Paragraph;
        } else {
            bookmarkMissing = true;
            // An end before the start keeps the loop from running, so the list stays empty and the
            // caller writes the message paragraph.
            lastParagraph = -1;
        }
    }
    std::vector<TTocHeading> headings;
    for (int32_t p = firstParagraph; p <= lastParagraph; ++p) {
        const TPar& par = *doc.Paragraph(p);
        const int32_t style = par.Format().Style;
        int32_t level = style >= 0 && style < int32_t(styleLevels.size()) ? styleLevels[size_t(style)] : 0;
        const int32_t outline = par.Format().OutlineLevel;
        // The paragraph's own outline level is a last resort: it counts only when the style gives
        // no level, no style list was set and the options allow it.
        if (level == 0 && !listGiven && options.UseOutlineLevels && outline >= 0 && outline < deepest &&
            outline <= 8)
            level = outline + 1;
        if (level == 0)
            continue;
        // A length of 1 is the paragraph mark alone. Such a paragraph is left out unless it shows
        // a list number, which is enough for an entry.
        if (par.Length() <= 1 && par.GetListNumberText().empty())
            continue;
        headings.push_back({p, level, {}});
    }
    // Bookmarks come in a second pass, so the map and the set of taken names are built once, and a
    // document without headings gets no new bookmark.
    if (!headings.empty()) {
        const std::unordered_map<int32_t, TField*> bookmarks = FirstTocBookmarksByParagraph(doc);
        std::unordered_set<std::u16string> taken;
        for (const std::u16string& name : GetBookmarkList(doc))
            taken.insert(LowerCharsOf(name));
        for (TTocHeading& heading : headings)
            heading.Bookmark = TocHeadingBookmark(doc, heading.Paragraph, bookmarks, taken);
    }
    return headings;
}

/// "Normal", the levels used and the title get their styles (from the template when one is named).
static void EnsureTocStyles(TDoc& doc, const TTOC_Options& options, const std::vector<TTocHeading>& headings)
{
    // Built-in id 0 is "Normal", needed even without headings for the message and for the
    // paragraph after the table.
    std::vector<int32_t> styleIds{0};
    if (!headings.empty()) {
        int32_t maxLevel = 1;
        for (const TTocHeading& heading : headings)
            maxLevel = std::max(maxLevel, heading.Level);
        // Levels without a heading of their own are covered too: a document with only level 3
        // headings still gets "TOC 1" to "TOC 3", ids 19 to 21.
        for (int32_t n = 1; n <= maxLevel; ++n)
            styleIds.push_back(TocStyleBase + n);
        if (options.TitleFlag)
            styleIds.push_back(TocTitleStyle);
        // The import comes before EnsureTocIndexStyles, which creates only what is still missing.
        // In the other order the styles would already exist when the named template is consulted.
        if (!options.KeepExistingSettings && !options.TemplateName.empty())
            ImportTocStylesOfTemplate(doc, options.TemplateName, maxLevel);
    }
    EnsureTocIndexStyles(doc, styleIds);
}

/// The tab table of right-aligned page numbers at the insertion point; 0 without them.
static int32_t TocTabTable(TDoc& doc, const TTOC_Options& options, int32_t paragraph)
{
    if (!(options.PageNumbers && options.RightAlignedPageNumbers))
        return 0;
    const int32_t position = TocTabPosition(doc, paragraph);
    int leader = options.Leader;
    if (leader == 255)
        leader = 1;
    model::TTabTable table;
    model::AddTabStop(table, position, model::TabKind::Right, leader);
    return model::TabManager().InternTable(table);
}

/// One entry paragraph: a hyperlink to the heading's bookmark around its number, its text and
/// its page reference; the last one also closes the table's field.
static void WriteTocEntry(TDoc& doc, host::TMemory& run, TRunObjects& objects, const TTOC_Options& options,
                          const TTocHeading& heading, int32_t tabTable, TField* closeAfter)
{
    TCharFormat entryChar;
    TParFormat entryPar;
    TocIndexStyleFormats(doc, TocStyleBase + heading.Level, entryChar, entryPar);
    const bool rightAligned = options.PageNumbers && options.RightAlignedPageNumbers;
    // Replaces the tab stops of the TOC style, so the tab written before the page number reaches
    // the computed right edge.
    if (rightAligned)
        entryPar.TabTable = int16_t(tabTable);
    StartTocParagraph(run, entryChar);
    TField* link = NewTocRunField(doc, model::FieldCode::Hyperlink,
                                  model::BuildHyperlinkInstruction(u"", heading.Bookmark, nullptr), objects);
    AppendTocObjectCode(run, model::CodeType::ObjectOpen, *link);
    const TPar& par = *doc.Paragraph(heading.Paragraph);
    const std::u16string number = TocNumberText(par);
    model::AppendRunText(run, number);
    AppendTocHeadingText(par, run, number.empty());
    if (options.PageNumbers) {
        if (rightAligned)
            model::AppendRunCode(run, model::CodeType::Special, model::SpecialChar::Tab);
        else
            model::AppendRunText(run, u" ");
        TField* pageRef =
            NewTocRunField(doc, model::FieldCode::PageRef, u"PAGEREF " + heading.Bookmark, objects);
        AppendTocObjectCode(run, model::CodeType::ObjectOpen, *pageRef);
        // Stands in as the field's result until the field update puts the page number there.
        model::AppendRunText(run, u"?");
        AppendTocObjectCode(run, model::CodeType::ObjectClose, *pageRef);
    }
    AppendTocObjectCode(run, model::CodeType::ObjectClose, *link);
    if (closeAfter)
        AppendTocObjectCode(run, model::CodeType::ObjectClose, *closeAfter);
    EndTocParagraph(run, entryPar);
}

// Works in a fixed order: remove the old table, gather the headings, prepare the styles, write the
// run, insert it, then bookmark it. Headings are gathered after the removal, so entries of the old
// table are not taken in and the paragraph numbers match the document the run goes into.
void BuildTableOfContents(TDoc& doc, const TTOC_Options& given)
{
    TTOC_Options options = given;
    TDocPosition insertion = doc.Select().Caret;
    // With a selection, the table goes after the end of the last range; the selected text itself
    // is not replaced.
    if (doc.Select().HasSelection())
        insertion = doc.Select().Ranges().GetRange(doc.Select().Ranges().GetCount() - 1).End;

    // The table in place, found from the position one character back.
    TDocRange oldRange;
    TField* old = FieldOfCodeAround(doc, model::FieldCode::Toc, PositionOneBack(doc, insertion), oldRange);
    std::u16string keptInstruction;
    if (old)
        RemoveOldToc(doc, *old, oldRange, options, keptInstruction, insertion);
    doc.Select().ClearSelection(1);
    doc.Select().Caret = insertion;
    doc.Select().SelectionChanged();

    int32_t deepest = 3;
    bool listGiven = false;
    // Has to follow RemoveOldToc, which may have replaced `options` with the settings of the old
    // table.
    const std::vector<int32_t> styleLevels = TocStyleLevels(doc, options, deepest, listGiven);
    bool bookmarkMissing = false;
    const std::vector<TTocHeading> headings =
        CollectTocHeadings(doc, options, styleLevels, deepest, listGiven, bookmarkMissing);
    const bool error = headings.empty();
    EnsureTocStyles(doc, options, headings);
    const int32_t tabTable = TocTabTable(doc, options, insertion.Paragraph);

    // The run: a TOC field around the entry paragraphs (or the message), then
    // an empty "Normal" paragraph unless an existing table was replaced.
    host::TMemory run;
    TRunObjects objects;
    int32_t paragraphs = 0;
    TCharFormat normalChar;
    TParFormat normalPar;
    TocIndexStyleFormats(doc, 0, normalChar, normalPar);
    // In the middle of a paragraph the run starts with a paragraph end in that paragraph's own
    // format. The text before the caret thus keeps its look and the table begins on a paragraph of
    // its own.
    if (insertion.Offset > 0) {
        TParFormat own = doc.Paragraph(insertion.Paragraph)->Format();
        EndTocParagraph(run, own);
        ++paragraphs;
    }
    // Kept settings reuse the old instruction word for word; otherwise a new one is built from the
    // options.
    TField* toc = NewTocRunField(doc, model::FieldCode::Toc,
                                 options.KeepExistingSettings && !keptInstruction.empty()
                                     ? keptInstruction
                                     : model::BuildTocInstruction(options),
                                 objects);
    AppendTocObjectCode(run, model::CodeType::ObjectOpen, *toc);
    if (error) {
        TCharFormat look = normalChar;
        look[Bold] = 1;
        look[model::CharAttr::Color] = TocDarkRed;
        StartTocParagraph(run, look);
        model::AppendRunText(run, TocErrorText(doc, options, bookmarkMissing, styleLevels, listGiven));
        AppendTocObjectCode(run, model::CodeType::ObjectClose, *toc);
        EndTocParagraph(run, normalPar);
        ++paragraphs;
    } else {
        if (options.TitleFlag) {
            TCharFormat titleChar;
            TParFormat titlePar;
            TocIndexStyleFormats(doc, TocTitleStyle, titleChar, titlePar);
            StartTocParagraph(run, titleChar);
            model::AppendRunText(run, options.TitleText);
            EndTocParagraph(run, titlePar);
            ++paragraphs;
        }
        for (size_t i = 0; i < headings.size(); ++i) {
            WriteTocEntry(doc, run, objects, options, headings[i], tabTable,
                          i + 1 == headings.size() ? toc : nullptr);
            ++paragraphs;
        }
    }
    // Taken before the closing paragraph is counted, so that one stays outside the table. At
    // paragraph 10 with three entries and no title, offset 0 gives 10 to 12; offset 5 adds the
    // split paragraph and gives 11 to 13.
    const int32_t tableFirst = insertion.Paragraph + (insertion.Offset > 0 ? 1 : 0);
    const int32_t tableLast = insertion.Paragraph + paragraphs - 1;
    // A replaced table gets no further empty paragraph, so rebuilding repeatedly does not pile
    // them up.
    if (!old) {
        StartTocParagraph(run, normalChar);
        EndTocParagraph(run, normalPar);
        ++paragraphs;
    }
    doc.Select().UpdateTypingFormat(insertion, true);
    InsertRun(doc, run, insertion, 0, doc.StoryOfParagraph(insertion.Paragraph), paragraphs, &objects);

    TDocRange tableRange;
    model::MakeRange(tableFirst, 0, tableLast, std::max(0, doc.ParagraphLength(tableLast) - 1), tableRange);
    // The right tab was set on the entry paragraphs only. Redefining the styles from the inserted
    // paragraphs moves it into the TOC styles themselves.
    if (!error && tabTable != 0)
        RedefineTocStyles(doc, tableRange);

    // The bookmark goes in after the run because its two codes need positions in the finished
    // table; it ends before the last paragraph's mark.
    TField* mark = model::NewBookmark(doc, TocBookmarkName(doc));
    InsertFieldCodes(doc, *mark, tableRange.Start, tableRange.End);

    doc.Select().ClearSelection(1);
    doc.Select().Caret = tableRange.End;
    model::TPostActions& post = doc.CurrentPostActions();
    // The pending post-actions get the same caret and an emptied selection, so they agree with the
    // state set just above.
    post.Caret = doc.Select().Caret;
    post.Selection->Reset();
}

void actions::BuildTableOfContents(TDoc& doc, const TTOC_Options& options)
{
    TEditActionScope action(doc, TEditAction::BuildTableOfContents);
    // The qualifier is needed: inside `actions` the bare name would find this function again and
    // recurse without end. The scope object stays alive for the whole build, so all its changes
    // belong to one edit action.
    editing::BuildTableOfContents(doc, options);
}

void actions::BuildIndex(TDoc& doc, std::u16string_view instruction)
{
    // Hands the index builder over as a function pointer and leaves the call to RunIndexAction.
    // The qualifier selects the builder in `editing` rather than this function of the same name.
    RunIndexAction(doc, instruction, &editing::BuildIndex);
}

} // namespace editing
