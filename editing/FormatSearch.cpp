/*
 * Records where each formatting value holds in the text, as lists of ranges, and uses them to
 * select the text formatted like the selection or the caret. AnalyseParagraph reads the codes of
 * one paragraph and feeds the lists kept in TAnalysisWalk. Paragraphs must come in ascending
 * order, because a list joins a new run only to the last range of its entry. FindSimilarRanges
 * intersects the ranges of the current format's attributes, and FindSimilarFormatting turns the
 * result into the selection. AnalyseFormatting does the same walk for a fragment and adds its
 * tables, fields, shapes and broken links.
 */
#include "editing/FormatSearch.h"

#include "editing/EditingServices.h"
#include "editing/LayoutView.h"
#include "editing/fields/FieldRegistry.h"
#include "layout/Caret.h"
#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/FieldInstructions.h"
#include "model/TField.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TPar.h"
#include "model/TParFormat.h"

#include <algorithm>
#include <memory>
#include <string>
#include <optional>
#include <unordered_map>

namespace editing {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;

// FirstIndent and LineSpacingMultiple are no entries of their own: they travel as the extra word
// of LeftIndent and LineSpacing. The slots from List to Collapsed are not recorded at all.
bool IsRecordedParSlot(int slot)
{
    return slot != model::ParAttr::FirstIndent && slot != model::ParAttr::LineSpacingMultiple &&
           (slot < model::ParAttr::List || slot > model::ParAttr::Collapsed);
}

namespace {

/// The paragraph's extra word for a slot: what a value of the slot depends on.
int32_t ExtraOf(const model::TParFormat& format, int slot)
{
    // Keeps apart values that are equal but mean something different: two paragraphs with a left
    // indent of 720, one with a first indent of 0 and one of -360, give two entries.
    if (slot == model::ParAttr::LeftIndent)
        return format.FirstIndent;
    if (slot == model::ParAttr::LineSpacing)
        return format.LineSpacingMultiple;
    return 0;
}

/// One list of occurrences with its index by key, value, extra and style.
class TOccurrenceList {
public:
    /// Ranges of a list that does not join them stay one per call.
    TOccurrenceList(std::vector<TFormatOccurrence>& list, bool joins) : m_list(list), m_joins(joins) {}

    /// The value holds over [start, end) of paragraph `p`. A run continues the last range of its
    /// entry when that range reaches the start, or ends the paragraph before (skipping a row end
    /// marker) of the same story. `style` is -1, or the paragraph's style when direct formats are
    /// told apart by style.
    void Add(TDoc& doc, int key, int32_t value, int32_t extra, int32_t style, int32_t p, int32_t start,
             int32_t end)
    {
        // Only a bucket number: the four parts overlap in the 64 bits, so different combinations
        // may share one. The loop below therefore compares the full values.
        const uint64_t id = (uint64_t(uint32_t(key)) << 56) ^ (uint64_t(uint32_t(value)) << 16) ^
                            uint64_t(uint32_t(extra) * 0x9E3779B1u) ^ (uint64_t(uint32_t(style)) << 40);
        auto [slot, added] = m_index.try_emplace(id, std::vector<size_t>{});
        TFormatOccurrence* entry = nullptr;
        // The style is not part of the occurrence itself and is compared through m_styles, which
        // has the same indexes as the list.
        for (const size_t i : slot->second)
            if (m_list[i].Key == key && m_list[i].Value == value && m_list[i].Extra == extra &&
                m_styles[i] == style)
                entry = &m_list[i];
        TDocRange range;
        model::MakeRangeInParagraph(p, start, end, range);
        if (!entry) {
            // The index is the list's size before the new entry goes in. The list and m_styles
            // grow together here and nowhere else, which keeps their indexes equal.
            slot->second.push_back(m_list.size());
            m_list.push_back({key, value, extra, {range}});
            m_styles.push_back(style);
            return;
        }
        // Only the last range is looked at, hence the ascending order. After [0, 5) a run [5, 9)
        // gives [0, 9); a run that ends before the last range does must not shorten it, which the
        // maximum prevents.
        TDocRange& last = entry->Ranges.back();
        if (m_joins && Continues(doc, last.End, p, start))
            model::MakePosition(p, std::max(end, last.End.Paragraph == p ? last.End.Offset : end), last.End);
        else
            entry->Ranges.push_back(range);
    }

    /// The runs that end paragraph `p - 1` cover the row end marker `p` too.
    void ExtendOverRowEnd(TDoc& doc, int32_t p)
    {
        if (p == 0)
            return;
        // Only ranges that reach the very end of the paragraph are lengthened, to the marker's
        // offset 1. A value that stopped earlier does not hold at the row's end.
        const int32_t length = doc.ParagraphLength(p - 1);
        for (TFormatOccurrence& entry : m_list) {
            TDocPosition& end = entry.Ranges.back().End;
            if (end.Paragraph == p - 1 && end.Offset == length)
                model::MakePosition(p, 1, end);
        }
    }

private:
    static bool Continues(TDoc& doc, const TDocPosition& end, int32_t p, int32_t start)
    {
        // Touching is enough, and an overlap counts as well.
        if (end.Paragraph == p)
            return end.Offset >= start;
        // Across paragraphs a run continues only from offset 0, and never from one story into
        // another.
        if (start != 0 || doc.StoryOfParagraph(end.Paragraph) != doc.StoryOfParagraph(p))
            return false;
        // With a cell paragraph 7, a row end marker 8 and the run in 9, a range ending in 7 is
        // measured against 7 instead of 8. It must still reach the full length of that paragraph.
        int32_t before = p - 1;
        if (end.Paragraph == before - 1 && before >= 0 && doc.IsRowEndMarker(before))
            before = end.Paragraph;
        return end.Paragraph == before && end.Offset == doc.ParagraphLength(before);
    }

    // The caller's vector, filled directly. It must outlive this object, and nothing else may add
    // to or reorder it meanwhile, because m_styles and m_index go by its positions.
    std::vector<TFormatOccurrence>& m_list;
    bool m_joins;
    // The style of each list entry, -1 where styles are not told apart.
    std::vector<int32_t> m_styles;
    // For each mixed id, the positions in m_list of the entries that share it.
    std::unordered_map<uint64_t, std::vector<size_t>> m_index;
};

/// What a walk over paragraphs keeps from one paragraph to the next.
struct TAnalysisWalk {
    // Character and paragraph runs are joined, special characters are not, so two tabs in a row
    // stay two ranges. The lists write straight into `out`.
    TAnalysisWalk(TDoc& doc, TFormatAnalysis& out, const TAnalysisOptions& options)
        : Doc(doc), Options(options), Characters(out.Character, true), Paragraphs(out.Paragraph, true),
          Special(out.Special, false)
    {
    }

    TDoc& Doc;
    // A reference, so the options must live as long as the walk.
    const TAnalysisOptions& Options;
    TOccurrenceList Characters;
    TOccurrenceList Paragraphs;
    TOccurrenceList Special;
    /// The style whose resolved formats are below, -1 before the first paragraph.
    int32_t CurrentStyle = -1;
    model::TCharFormat StyleChar;
    model::TParFormat StylePar{};

    /// The paragraph's style becomes the current one, its formats resolved.
    void UseStyleOf(const model::TParFormat& format)
    {
        // Neighbouring paragraphs often share a style; it is resolved again only when it changes.
        if (format.Style == CurrentStyle)
            return;
        CurrentStyle = format.Style;
        // Cleared first, so that an unknown style leaves empty formats and not those of the style
        // before.
        StyleChar = model::TCharFormat();
        StylePar = model::TParFormat{};
        if (const model::TStyle* style = Doc.Styles().Find(format.Style))
            style->ResolveFormat(&StyleChar, &StylePar, model::ResolveFlag::ListIndents);
    }

    /// Records the set attributes of the character run [start, end) of paragraph `p`.
    void FlushCharacterRun(const model::TCharFormat& runFormat, int32_t p, int32_t start, int32_t end)
    {
        // Also covers a paragraph whose codes follow each other with no text between them.
        if (start >= end)
            return;
        // For a bare caret the selection's current character format takes the place of the one
        // read from the text.
        model::TCharFormat format = !Options.WholeDocument && !Doc.Select().HasSelection()
                                        ? Doc.Select().CurrentCharFormat
                                        : runFormat;
        // What the style gives anyway is unset, so that the loop below records direct formatting
        // alone.
        if (Options.DirectOnly)
            model::UnsetEqualCharAttrs(format, StyleChar);
        for (int a = 0; a < model::CharAttr::Count; ++a) {
            if (a == model::CharAttr::CharStyle || format[a] == model::Unset)
                continue;
            // Language is not told apart by style, so its ranges can run on through paragraphs of
            // different styles.
            const bool direct = Options.DirectOnly && a != model::CharAttr::Language;
            Characters.Add(Doc, a, format[a], 0, direct ? CurrentStyle : -1, p, start, end);
        }
    }

    void AddSpecial(int32_t kind, int32_t p, int32_t at)
    {
        // The kind serves as both key and value, over the one position the character takes.
        Special.Add(Doc, kind, kind, 0, -1, p, at, at + 1);
    }
};

bool IsRecordedSpecialKind(int32_t kind)
{
    return kind == model::SpecialChar::ColumnBreak || kind == model::SpecialChar::LineBreak ||
           kind == model::SpecialChar::PageBreak || kind == model::SpecialChar::Tab ||
           kind == model::SpecialChar::NoBreakSpace || kind == model::SpecialChar::NoBreakHyphen ||
           kind == model::SpecialChar::OptionalHyphen;
}

bool IsRecordedSpecialChar(char16_t c)
{
    // En space, em space, four-per-em space, en dash and em dash. They are ordinary characters in
    // the content, not codes, and so need a test of their own.
    return c == 0x2002 || c == 0x2003 || c == 0x2005 || c == 0x2013 || c == 0x2014;
}

/// Analyses positions [from, to) of paragraph `p` (to -1: its end).
void AnalyseParagraph(TAnalysisWalk& walk, int32_t p, int32_t from, int32_t to)
{
    TDoc& doc = walk.Doc;
    // The marker adds no entry of its own. The ranges that end just before it are drawn over it,
    // so that a value can run on from one table row to the next.
    if (doc.IsRowEndMarker(p)) {
        walk.Characters.ExtendOverRowEnd(doc, p);
        walk.Paragraphs.ExtendOverRowEnd(doc, p);
        return;
    }
    if (doc.IsHiddenCellParagraph(p))
        return;
    const model::TPar& par = *doc.Paragraph(p);
    const int32_t length = par.Length();
    // A negative or too large end becomes the paragraph's length. A fragment that ends at offset 0
    // of a paragraph leaves nothing there and returns below.
    if (to < 0 || to > length)
        to = length;
    if (from >= to)
        return;
    // A copy, since the direct search unsets attributes in it.
    model::TParFormat format = par.Format();
    const bool direct = walk.Options.DirectOnly;
    if (direct) {
        // Must come before the walk over the content too: FlushCharacterRun uses the style's
        // character format and number set here.
        walk.UseStyleOf(format);
        model::UnsetEqualParAttrs(format, walk.StylePar);
    }
    // The extra word is read from the paragraph's full format. In the reduced one the first indent
    // may be unset while the left indent is still there.
    const model::TParFormat& own = par.Format();
    for (int slot = 1; slot < model::ParAttr::Count; ++slot)
        if (IsRecordedParSlot(slot) && !model::IsParAttrUnset(format, slot))
            walk.Paragraphs.Add(doc, slot, model::GetParAttr(format, slot), ExtraOf(own, slot),
                                direct ? walk.CurrentStyle : -1, p, from, to);

    // The walk starts at the paragraph's start so that the run format at `from` is in force.
    model::TCharFormat run = model::DefaultCharFormatRef();
    const uint8_t* bytes = par.Content().Data();
    const size_t size = par.Content().Size();
    // Counts positions while `at` counts bytes: an attribute code moves `at` but not `position`.
    // The loop ends as soon as `to` is reached.
    int32_t position = 0;
    int32_t runStart = from;
    for (size_t at = 0; at < size && position < to;) {
        // The size is checked first, so that no code is read beyond the end of the content.
        if (size - at >= model::CodeBytes && model::IsCodeAt(bytes + at)) {
            const uint8_t type = model::CodeTypeAt(bytes + at);
            const int32_t value = model::CodeValueAt(bytes + at);
            if (model::IsAttributeCode(type)) {
                // The run so far is recorded before the attribute changes. If two codes stand
                // together at position 4, the first closes [0, 4) and the second finds nothing to
                // close, so both apply to the text from 4 on.
                if (position > runStart) {
                    walk.FlushCharacterRun(run, p, runStart, position);
                    runStart = position;
                }
                run[type] = value;
            } else if (model::CodeTakesPosition(type)) {
                // Codes before `from` are counted to keep the position right but are not recorded.
                if (position >= from) {
                    if (type == model::CodeType::Special && IsRecordedSpecialKind(value & 0xFF))
                        walk.AddSpecial(value & 0xFF, p, position);
                    else if (type == model::CodeType::SectionEnd)
                        walk.AddSpecial(model::PlainChar::SectionEnd, p, position);
                    else if (type == model::CodeType::InlineShape) {
                        const model::TShape* shape =
                            model::TShape::FromHandle(model::TShapeHandle(uint32_t(value)));
                        // A handle that finds no shape is recorded as an ordinary inline shape.
                        walk.AddSpecial(shape && shape->IsHorizontalRule() ? HorizontalRuleElement
                                                                           : model::PlainChar::InlineShape,
                                        p, position);
                    }
                }
                ++position;
            }
            at += model::CodeBytes;
        } else {
            const char16_t c = char16_t(model::ReadWord(bytes + at));
            if (position >= from && IsRecordedSpecialChar(c))
                walk.AddSpecial(c, p, position);
            ++position;
            at += model::CharBytes;
        }
        if (position <= from)
            runStart = from;
    }
    // No code closes the last run, so it is recorded here.
    walk.FlushCharacterRun(run, p, std::max(runStart, from), to);
}

/// The bookmark a field links to inside the document: a page or note reference's, an in-document
/// hyperlink's location; empty for other fields and links to elsewhere.
std::u16string LinkedBookmark(const model::TField& field)
{
    std::u16string name;
    if (field.Kind != model::ObjectKind::Field)
        return name;
    if (field.Code == model::FieldCode::PageRef) {
        model::ParsePageRefInstruction(field.Text, nullptr, nullptr, name);
    } else if (field.Code == model::FieldCode::NoteRef) {
        model::ParseNoteRefInstruction(field.Text, nullptr, nullptr, name);
    } else if (field.Code == model::FieldCode::Hyperlink) {
        std::u16string target;
        model::ParseHyperlinkInstruction(field.Text, target, name, nullptr);
        // With a target the location lies in another document, and comparing it with this one's
        // bookmarks would say nothing.
        if (!target.empty())
            name.clear();
    }
    return name;
}

/// The ranges of both lists, sorted, that lie in both.
std::vector<TDocRange> Intersect(const std::vector<TDocRange>& a, const std::vector<TDocRange>& b)
{
    // Goes through both lists at once, which needs them in ascending order without overlaps. [0,
    // 10) with [2, 4) and [6, 12) gives [2, 4) and [6, 10).
    std::vector<TDocRange> out;
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        TDocRange common;
        if (model::IntersectRanges(&common, a[i], b[j]) && !model::IsRangeEmpty(common))
            out.push_back(common);
        // The range that ends first cannot meet anything further on in the other list, so it is
        // the one to leave behind.
        if (model::ComparePositions(a[i].End, b[j].End) < 0)
            ++i;
        else
            ++j;
    }
    return out;
}

/// Narrows `found` to the ranges of the occurrence with that key, value and extra; false when the
/// search must end (nothing found so far, or nothing left).
bool Narrow(const std::vector<TFormatOccurrence>& list, int key, int32_t value, std::optional<int32_t> extra,
            std::optional<std::vector<TDocRange>>& found)
{
    for (const TFormatOccurrence& entry : list) {
        if (entry.Key != key || entry.Value != value || (extra && entry.Extra != *extra))
            continue;
        // The first attribute supplies the ranges, later ones cut them down. The optional tells
        // "nothing searched yet" from "nothing left", and an extra that is not given matches any.
        found = found ? Intersect(*found, entry.Ranges) : entry.Ranges;
        break;
    }
    return found && !found->empty();
}

/// A range that ends at offset 0 ends at the end of the paragraph before; one that starts at the
/// end of its paragraph starts at the next; empty ones go.
void TidyRanges(TDoc& doc, std::vector<TDocRange>& ranges)
{
    for (TDocRange& range : ranges) {
        if (model::IsRangeEmpty(range))
            continue;
        // A range from (3, 0) to (5, 0) becomes one to (4, 20) when paragraph 4 has 20 positions,
        // so paragraph 5 is no longer touched.
        if (range.End.Offset == 0 && range.End.Paragraph > range.Start.Paragraph)
            model::MakePosition(range.End.Paragraph - 1, doc.ParagraphLength(range.End.Paragraph - 1),
                                range.End);
        if (range.Start.Offset >= doc.ParagraphLength(range.Start.Paragraph) &&
            range.Start.Paragraph < range.End.Paragraph)
            model::MakePosition(range.Start.Paragraph + 1, 0, range.Start);
    }
    // Needed after the moves as well: from (4, 20) to (5, 0) both ends fall on (4, 20) and nothing
    // remains.
    std::erase_if(
        ranges, [](const TDocRange& range) { return model::ComparePositions(range.Start, range.End) >= 0; });
}

/// What the search compares its result with: the selection, or the caret (its paragraph for the
/// paragraph search alone).
model::TFragmentPtr ComparedScope(TDoc& doc, bool character, bool paragraph)
{
    if (doc.Select().HasSelection())
        return model::CloneFragment(doc.Select().Ranges());
    TDocRange caret;
    // The paragraph search finds at least whole stretches of paragraphs, so a bare caret is
    // compared as its full paragraph. Finding just that one then counts as finding nothing new.
    if (paragraph && !character)
        model::MakeRangeInParagraph(doc.Select().Caret.Paragraph, 0,
                                    doc.ParagraphLength(doc.Select().Caret.Paragraph), caret);
    else
        model::MakeRangeFromPositions(doc.Select().Caret, doc.Select().Caret, caret);
    return model::AcquireFragmentOfRange(caret);
}

} // namespace

TFormatOccurrences AnalyseDocumentFormats(TDoc& doc)
{
    TFormatAnalysis analysis;
    const TAnalysisOptions options;
    {
        // The walk refers to `analysis`, so it lives in a block that ends before the lists are
        // moved out.
        TAnalysisWalk walk(doc, analysis, options);
        model::TStateFlagScope flag(doc, model::TStateFlag::NoFieldEdgeRule);
        for (const model::TStory story :
             {model::TStory::Main, model::TStory::Footnotes, model::TStory::Endnotes}) {
            // A negative first paragraph means the story has none, and its loop does not run.
            // Headers and footers are not among the stories walked.
            const int32_t first = doc.FirstParagraphOfStory(story);
            const int32_t last = doc.LastParagraphOfStory(story);
            for (int32_t p = std::max(first, 0); first >= 0 && p <= last; ++p)
                AnalyseParagraph(walk, p, 0, -1);
        }
    }
    TFormatOccurrences out;
    out.Character = std::move(analysis.Character);
    out.Paragraph = std::move(analysis.Paragraph);
    return out;
}

TFormatAnalysis AnalyseFormatting(TDoc& doc, const model::TCompoundFragment& fragment,
                                  const TAnalysisOptions& options)
{
    TFormatAnalysis out;
    {
        TAnalysisWalk walk(doc, out, options);
        model::TStateFlagScope flag(doc, model::TStateFlag::NoFieldEdgeRule);
        // The ranges must be in ascending order for the runs to join from one to the next.
        for (int32_t i = 0; i < fragment.GetCount(); ++i) {
            const TDocRange& r = fragment.GetRange(i);
            if (r.Start.Paragraph == r.End.Paragraph) {
                AnalyseParagraph(walk, r.Start.Paragraph, r.Start.Offset, r.End.Offset);
                continue;
            }
            // The first paragraph runs from the start offset to its end, those between are taken
            // whole, and the last one up to the end offset.
            AnalyseParagraph(walk, r.Start.Paragraph, r.Start.Offset, -1);
            for (int32_t p = r.Start.Paragraph + 1; p < r.End.Paragraph; ++p)
                AnalyseParagraph(walk, p, 0, -1);
            AnalyseParagraph(walk, r.End.Paragraph, 0, r.End.Offset);
        }
    }
    // The whole tables the fragment's paragraphs lie in.
    for (int32_t i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& r = fragment.GetRange(i);
        for (int32_t p = r.Start.Paragraph; p <= r.End.Paragraph && p < doc.ParagraphCount(); ++p) {
            if (!doc.IsInTable(p))
                continue;
            TDocRange table;
            doc.TableRange(p, table);
            // Two ranges of the fragment can lie in the same table, which is listed once. The
            // range covers the whole table, even parts outside the fragment.
            if (std::none_of(out.Tables.begin(), out.Tables.end(),
                             [&](const TDocRange& known) { return model::SameRange(known, table); }))
                out.Tables.push_back(table);
            // Goes on behind the table: met at paragraph 12, a table that ends at 24 is left for
            // 25. The maximum keeps the loop from stepping back.
            p = std::max(p, table.End.Paragraph);
        }
    }
    auto inFragment = [&](const TDocRange& range) {
        for (int32_t i = 0; i < fragment.GetCount(); ++i)
            if (model::IntersectRanges(nullptr, fragment.GetRange(i), range))
                return true;
        return false;
    };
    // The results are plain pointers to fields the document owns, and are good only as long as it
    // keeps them.
    for (const std::unique_ptr<model::TField>& field : doc.Fields().All())
        if (inFragment(GetFieldRange(doc, *field)))
            out.Fields.push_back(field.get());
    for (const std::unique_ptr<model::TShape>& shape : doc.Shapes().All()) {
        const model::TPar* anchor = shape->AnchorParagraph();
        if (!anchor)
            continue;
        const int32_t p = anchor->GetIndex();
        // The anchor's paragraph decides, not its offset. The break keeps a shape from being
        // listed twice when two ranges share that paragraph.
        for (int32_t i = 0; i < fragment.GetCount(); ++i)
            if (p >= fragment.GetRange(i).Start.Paragraph && p <= fragment.GetRange(i).End.Paragraph) {
                out.Shapes.push_back(shape.get());
                break;
            }
    }
    const std::vector<std::u16string>& bookmarks = doc.Fields().BookmarkNames();
    // Only fields found in the fragment are tested, but against the bookmark names of the whole
    // document.
    for (model::TField* field : out.Fields) {
        const std::u16string name = LinkedBookmark(*field);
        if (!name.empty() && std::find(bookmarks.begin(), bookmarks.end(), name) == bookmarks.end())
            out.BrokenLinks.push_back(field);
    }
    return out;
}

// Starts from the current character and paragraph formats and keeps the ranges where their set
// attributes hold together. The result is empty when there is nothing beyond what is selected
// already.
std::vector<TDocRange> FindSimilarRanges(TDoc& doc, bool character, bool paragraph)
{
    const TFormatOccurrences occurrences = AnalyseDocumentFormats(doc);
    std::optional<std::vector<TDocRange>> found;
    // Ends both loops as soon as the intersection has nothing left.
    bool none = false;
    if (character)
        for (int a = model::CharAttr::Count - 2; a >= 0 && !none; --a)
            if (const int32_t value = doc.Select().CurrentCharFormat[a]; value != model::Unset)
                none = !Narrow(occurrences.Character, a, value, std::nullopt, found);
    if (paragraph && !none) {
        const model::TParFormat current = doc.Select().CurrentParFormat;
        for (int slot = model::ParAttr::Count - 1; slot >= 0 && !none; --slot) {
            // The style is left out, so paragraphs of another style match if their formatting is
            // the same.
            if (!IsRecordedParSlot(slot) || slot == model::ParAttr::Style ||
                model::IsParAttrUnset(current, slot))
                continue;
            // These two must agree in their extra word too: a left indent of 720 with a first
            // indent of -360 does not match 720 with 0.
            const bool paired = slot == model::ParAttr::LeftIndent || slot == model::ParAttr::LineSpacing;
            none = !Narrow(occurrences.Paragraph, slot, model::GetParAttr(current, slot),
                           paired ? std::optional<int32_t>(ExtraOf(current, slot)) : std::nullopt, found);
        }
    }
    // Nothing was found, or neither search had a set attribute to look for.
    if (none || !found)
        return {};
    TidyRanges(doc, *found);
    if (found->empty())
        return {};
    model::TFragmentPtr result = model::AcquireFragment();
    result->SetCount(0);
    for (const TDocRange& range : *found)
        result->InsertRangeAt(result->GetCount(), range);
    // Brought into normal form before the comparison with the selection, which goes range by
    // range.
    doc.NormaliseFragment(*result);
    const model::TFragmentPtr scope = ComparedScope(doc, character, paragraph);
    if (result->SameRanges(*scope))
        return {};
    std::vector<TDocRange> out;
    for (int32_t i = 0; i < result->GetCount(); ++i)
        out.push_back(result->GetRange(i));
    return out;
}

int32_t FindSimilarFormatting(TDoc& doc, bool character, bool paragraph)
{
    // A copy, so the ranges hold while the selection is rebuilt from them. When it is empty, the
    // selection stays as it was and 0 is returned.
    const std::vector<TDocRange> found = FindSimilarRanges(doc, character, paragraph);
    if (found.empty())
        return 0;
    doc.Select().SetSelection(found[0].Start.Paragraph, found[0].Start.Offset, found[0].End.Paragraph,
                              found[0].End.Offset, 8);
    // SetSelection takes a single range. The others are appended directly to the selection, which
    // has to be told of the change afterwards.
    for (size_t i = 1; i < found.size(); ++i)
        doc.Select().Ranges().InsertRangeAt(doc.Select().Ranges().GetCount(), found[i]);
    doc.Select().SelectionChanged();
    {
        // The caret moves to the first range without the view following it; whether to scroll is
        // decided below.
        model::TStateFlagScope flag(doc, model::TStateFlag::NoCaretScrolling);
        doc.Select().Caret = found[0].Start;
    }
    bool visible = false;
    for (const TDocRange& range : found)
        visible = visible || IsRangeVisible(doc, range);
    // Scrolls only if none of the ranges is in view, and then to the first, where the caret
    // stands.
    if (!visible) {
        model::TStateFlagScope flag(doc, model::TStateFlag::NoViewPainting);
        layout::ScrollCaretIntoView(doc, 4);
    }
    PaintView(doc, TDocRange{});
    return int32_t(found.size());
}

} // namespace editing
