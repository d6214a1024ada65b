/*
 * Finds which formats, styles, special characters, tables, fields and shapes occur in a part of a
 * document, and where. `RevealScopeKind` picks the kind of scope and `RevealScopeRanges` turns it
 * into ranges; `AnalyseReveal` walks their paragraphs with a `TWalker`, then goes through the
 * document's fields. Runs are grouped by attribute and value, and neighbouring pieces are joined
 * as they arrive, which works only if text is visited in document order. `CommonFormats` builds on
 * the same analysis and keeps the values whose ranges equal the whole scope.
 */
#include "panels/board/RevealAnalysis.h"

#include "editing/FormatSearch.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Sections.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <algorithm>
#include <map>

namespace panels::board {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;

namespace {

/// Where a range of paragraph `p` goes on a run that ends at `end`: the same paragraph from where
/// it stopped, or the next paragraph from its start (row end markers stepped over).
bool Continues(TDoc& doc, const TDocPosition& end, int32_t p, int32_t start)
{
    if (end.Paragraph == p)
        return end.Offset == start;
    // A run can cross into `p` only at its first character, from an earlier paragraph of the same
    // story; the main text never joins the footnotes.
    if (start != 0 || end.Paragraph > p || doc.StoryOfParagraph(end.Paragraph) != doc.StoryOfParagraph(p))
        return false;
    if (end.Offset != doc.ParagraphLength(end.Paragraph))
        return false;
    // If a run ends at the end of paragraph 4 and paragraph 5 is a row end marker, a piece from
    // the start of paragraph 6 carries it on. Any other paragraph between breaks the run.
    for (int32_t between = end.Paragraph + 1; between < p; ++between)
        if (!doc.IsRowEndMarker(between))
            return false;
    return true;
}

/// Adds [start, end) of paragraph `p` to ranges kept in document order.
void AddRange(TDoc& doc, TRanges& ranges, int32_t p, int32_t start, int32_t end)
{
    // Empty pieces are dropped, so no stored range has zero length.
    if (start >= end)
        return;
    // Only the last range is tried, so pieces must come in document order; an earlier piece added
    // late would stand as a separate range.
    if (!ranges.empty() && Continues(doc, ranges.back().End, p, start)) {
        model::MakePosition(p, end, ranges.back().End);
        return;
    }
    TDocRange range;
    model::MakeRangeInParagraph(p, start, end, range);
    ranges.push_back(range);
}

/// Runs by (key, value), each with its ranges in document order.
class TRunList {
public:
    void Add(TDoc& doc, int32_t key, int32_t value, int32_t p, int32_t start, int32_t end)
    {
        // The index holds positions in `m_runs`, not pointers, because the vector moves its
        // elements as it grows. The size passed here is the position the new run is about to take,
        // and runs stay in order of first appearance.
        auto [at, added] = m_index.try_emplace({key, value}, m_runs.size());
        if (added)
            m_runs.push_back({key, value, {}});
        AddRange(doc, m_runs[at->second].Ranges, p, start, end);
    }
    // Empties the list while the index keeps its old positions, so nothing may be added
    // afterwards.
    std::vector<TRevealRun> Take() { return std::move(m_runs); }

private:
    std::map<std::pair<int32_t, int32_t>, size_t> m_index;
    std::vector<TRevealRun> m_runs;
};

/// The special-character code of a character, 0 for an ordinary one.
int32_t SpecialCodeOfChar(char16_t c)
{
    // A listed character is reported under its own code. These codes share one list of keys with
    // those of `SpecialCodeOfElement`, so a new code must not equal one already used there.
    switch (c) {
    case 0x2014:
    case 0x2013:
    case 0x2003:
    case 0x2002:
    case 0x2005:
        return c;
    default:
        return 0;
    }
}

int32_t SpecialCodeOfElement(uint8_t type, int32_t value)
{
    // Section ends and inline shapes get a fixed code whatever their value; for a special element
    // the value itself is the code.
    if (type == model::CodeType::SectionEnd)
        return 3;
    if (type == model::CodeType::InlineShape)
        return 10;
    if (type != model::CodeType::Special)
        return 0;
    switch (value) {
    case model::SpecialChar::ColumnBreak:
    case model::SpecialChar::LineBreak:
    case model::SpecialChar::PageBreak:
    case model::SpecialChar::Tab:
    case model::SpecialChar::NoBreakSpace:
    case model::SpecialChar::NoBreakHyphen:
    case model::SpecialChar::OptionalHyphen:
        return value;
    default:
        return 0;
    }
}

struct TStyleFormats {
    model::TCharFormat Character;
    model::TParFormat Paragraph;
};

/// The resolved formats of a style, kept for the walk.
const TStyleFormats& StyleFormats(TDoc& doc, std::map<int32_t, TStyleFormats>& cache, int32_t style)
{
    // Each style is resolved once per walk. References into a `std::map` survive later insertions,
    // so a caller may hold the result while other styles are added.
    auto [at, added] = cache.try_emplace(style);
    if (added) {
        // The defaults go in first, so a style number that is not found still gives complete
        // formats.
        model::DefaultCharFormat(at->second.Character);
        model::DefaultParFormat(at->second.Paragraph);
        if (const model::TStyle* found = doc.Styles().Find(style))
            found->ResolveFormat(&at->second.Character, &at->second.Paragraph,
                                 model::ResolveFlag::ListIndents);
    }
    return at->second;
}

// Gathers the runs of one analysis. `Paragraph` must be called in document order, and `Finish`
// once after the last paragraph, since it empties the lists.
class TWalker {
public:
    TWalker(TDoc& doc, bool directOnly) : m_doc(doc), m_directOnly(directOnly) {}

    void Paragraph(int32_t p, int32_t start, int32_t end, TRevealAnalysis& out)
    {
        if (m_doc.IsRowEndMarker(p))
            return;
        const model::TPar& par = *m_doc.Paragraph(p);
        const int32_t length = par.Length();
        start = std::clamp(start, 0, length);
        // `start` is already within the paragraph here, so the lower bound is valid and a reversed
        // range becomes empty.
        end = std::clamp(end, start, length);
        if (start >= end)
            return;
        const model::TParFormat format = par.Format();
        const int32_t style = format.Style;
        const TStyleFormats& base = StyleFormats(m_doc, m_styles, style);
        if (std::find(out.Styles.begin(), out.Styles.end(), style) == out.Styles.end())
            out.Styles.push_back(style);
        for (int slot = 1; slot < model::ParAttr::Count; ++slot) {
            if (!editing::IsRecordedParSlot(slot) || model::IsParAttrUnset(format, slot))
                continue;
            const int32_t value = model::GetParAttr(format, slot);
            // With `directOnly`, a value equal to the style's is left out, even if it was set on
            // the paragraph itself. The style slot is exempt, so the style is still reported.
            if (m_directOnly && slot != model::ParAttr::Style &&
                value == model::GetParAttr(base.Paragraph, slot))
                continue;
            m_paragraphs.Add(m_doc, slot, value, p, start, end);
        }
        if (format.InTable > 0)
            AddRange(m_doc, out.Tables, p, start, end);

        // The walk starts at the first byte even when `start` lies further on, because codes
        // before `start` decide the format in force there. The format begins at the defaults, not
        // at the style's values.
        model::TCharFormat run = model::DefaultCharFormatRef();
        const uint8_t* bytes = par.Content().Data();
        const size_t size = par.Content().Size();
        int32_t position = 0;
        int32_t runStart = 0;
        for (size_t at = 0; at < size && position < end;) {
            // The size is tested first, so a code is never read past the end of the content.
            if (size - at >= model::CodeBytes && model::IsCodeAt(bytes + at)) {
                const uint8_t type = model::CodeTypeAt(bytes + at);
                const int32_t value = model::CodeValueAt(bytes + at);
                if (model::IsAttributeCode(type)) {
                    // Closes the run before the format changes. Several attribute codes in a row
                    // at one position close it only once, as no text lies between them.
                    if (position > runStart) {
                        // Clipped to the scope. For a scope of 5 to 10 with codes at 3 and 7, the
                        // run 0-3 becomes 5-3 and is dropped, the next gives 5-7, and the call
                        // after the loop gives 7-10.
                        FlushRun(run, base.Character, p, std::max(runStart, start), std::min(position, end));
                        runStart = position;
                    }
                    // The type of an attribute code is also its index in the character format.
                    run[type] = value;
                } else if (model::CodeTakesPosition(type)) {
                    // The position moves on for text before `start` too; only the report is held
                    // back.
                    if (position >= start)
                        if (const int32_t code = SpecialCodeOfElement(type, value))
                            m_specials.Add(m_doc, code, 0, p, position, position + 1);
                    ++position;
                }
                at += model::CodeBytes;
            } else {
                if (position >= start && size - at >= model::CharBytes)
                    if (const int32_t code = SpecialCodeOfChar(char16_t(model::ReadWord(bytes + at))))
                        m_specials.Add(m_doc, code, 0, p, position, position + 1);
                ++position;
                at += model::CharBytes;
            }
        }
        // The last run has no code after it to close it, so it is added here.
        FlushRun(run, base.Character, p, std::max(runStart, start), end);
    }

    void Finish(TRevealAnalysis& out)
    {
        out.Character = m_characters.Take();
        out.Paragraph = m_paragraphs.Take();
        out.Specials = m_specials.Take();
        std::sort(out.Styles.begin(), out.Styles.end());
    }

private:
    void FlushRun(const model::TCharFormat& format, const model::TCharFormat& base, int32_t p, int32_t start,
                  int32_t end)
    {
        if (start >= end)
            return;
        // An attribute that does not change is added again for each run, and `AddRange` joins the
        // pieces: 0-4 and 4-10 with the same value become one range 0-10.
        for (int a = 0; a < model::CharAttr::Count; ++a) {
            if (a == model::CharAttr::CharStyle || format[a] == model::Unset)
                continue;
            if (m_directOnly && format[a] == base[a])
                continue;
            m_characters.Add(m_doc, a, format[a], p, start, end);
        }
    }

    TDoc& m_doc;
    bool m_directOnly;
    std::map<int32_t, TStyleFormats> m_styles;
    TRunList m_characters;
    TRunList m_paragraphs;
    TRunList m_specials;
};

// Tells whether a range touches the scope, with a rule for empty ranges. Against 5-10, the range
// 2-5 lies before it and 10-10 after it, but the empty range 5-5 counts as inside.
bool Overlaps(const TRanges& scope, const TDocRange& range)
{
    for (const TDocRange& in : scope) {
        const bool before = model::ComparePositions(range.End, in.Start) <= 0 &&
                            model::ComparePositions(range.Start, in.Start) < 0;
        const bool after = model::ComparePositions(range.Start, in.End) >= 0;
        if (!before && !after)
            return true;
    }
    return false;
}

} // namespace

TRevealScope RevealScopeKind(TDoc& doc, bool wholeDocument)
{
    if (wholeDocument) {
        if (!editing::IsEditingHeaderFooter(doc))
            return TRevealScope::Document;
        model::TField* container = editing::EditedContainer(doc);
        bool footer = false;
        if (model::TSection* section = editing::EditedHeaderFooterSection(doc))
            for (int slot = 0; slot < model::HeaderFooterSlot::Count; ++slot)
                if (section->HeadersFooters[size_t(slot)] == container && container)
                    footer = slot == model::HeaderFooterSlot::LeftFooter ||
                             slot == model::HeaderFooterSlot::RightFooter ||
                             slot == model::HeaderFooterSlot::FirstFooter;
        return footer ? TRevealScope::Footer : TRevealScope::Header;
    }
    return doc.Select().HasSelection() ? TRevealScope::Selection : TRevealScope::InsertionPoint;
}

TRanges RevealScopeRanges(TDoc& doc, TRevealScope kind)
{
    TRanges out;
    const int32_t count = doc.ParagraphCount();
    auto addSpan = [&](const TDocRange& range) {
        const int32_t first = std::clamp(range.Start.Paragraph, 0, count - 1);
        const int32_t last = std::clamp(range.End.Paragraph, first, count - 1);
        // Paragraphs between the first and the last are taken whole; the range's own offsets apply
        // only at its two ends.
        for (int32_t p = first; p <= last && count > 0; ++p) {
            const int32_t start = p == range.Start.Paragraph ? range.Start.Offset : 0;
            const int32_t end = p == range.End.Paragraph ? range.End.Offset : doc.ParagraphLength(p);
            AddRange(doc, out, p, std::clamp(start, 0, doc.ParagraphLength(p)),
                     std::clamp(end, 0, doc.ParagraphLength(p)));
        }
    };
    switch (kind) {
    case TRevealScope::Document:
        for (const model::TStory story :
             {model::TStory::Main, model::TStory::Footnotes, model::TStory::Endnotes}) {
            const int32_t first = doc.FirstParagraphOfStory(story);
            const int32_t last = doc.LastParagraphOfStory(story);
            // Skips a story that has no paragraphs.
            if (first < 0 || last < first)
                continue;
            TDocRange range;
            model::MakePosition(first, 0, range.Start);
            model::MakePosition(last, doc.ParagraphLength(last), range.End);
            addSpan(range);
        }
        break;
    case TRevealScope::Header:
    case TRevealScope::Footer:
        addSpan(editing::EditedHeaderFooterRange(doc));
        break;
    case TRevealScope::Selection: {
        std::vector<TDocRange> ranges;
        const model::TCompoundFragment& selection = doc.Select().Ranges();
        for (int32_t i = 0; i < selection.GetCount(); ++i)
            ranges.push_back(selection.GetRange(i));
        // The parts of a selection are put in document order first, since `AddRange` joins a piece
        // only to the one added just before it.
        std::sort(ranges.begin(), ranges.end(), [](const TDocRange& a, const TDocRange& b) {
            return model::ComparePositions(a.Start, b.Start) < 0;
        });
        for (const TDocRange& range : ranges)
            addSpan(range);
        break;
    }
    case TRevealScope::InsertionPoint: {
        const int32_t p = std::clamp(doc.Select().Caret.Paragraph, 0, std::max(0, count - 1));
        if (count == 0)
            break;
        const int32_t length = doc.ParagraphLength(p);
        TDocRange range;
        // Takes one position on each side of the caret: offset 5 gives 4-6, offset 0 gives 0-1,
        // and the end of a paragraph of length 10 gives 9-10. An empty paragraph gives an empty
        // range, which `addSpan` drops, so the scope has no ranges.
        model::MakeRangeInParagraph(p, std::clamp(doc.Select().Caret.Offset - 1, 0, length),
                                    std::clamp(doc.Select().Caret.Offset + 1, 0, length), range);
        addSpan(range);
        break;
    }
    }
    return out;
}

bool ScopeOnRowEndsOnly(TDoc& doc, TRevealScope kind)
{
    if (kind != TRevealScope::Selection && kind != TRevealScope::InsertionPoint)
        return false;
    const int32_t count = doc.ParagraphCount();
    auto onRowEnd = [&](int32_t p) {
        return p >= 0 && p < count && doc.IsRowEndMarker(p);
    };
    if (kind == TRevealScope::InsertionPoint)
        return onRowEnd(doc.Select().Caret.Paragraph);
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const TDocRange& range = selection.GetRange(i);
        // The last paragraph is excused when the selection only reaches its start: from a row end
        // marker in paragraph 7 to offset 0 of paragraph 8 still counts as row ends only.
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p)
            if (!onRowEnd(p) &&
                !(p == range.End.Paragraph && range.End.Offset == 0 && p > range.Start.Paragraph))
                return false;
    }
    // A selection without parts passes the loop untested, so it is refused here.
    return selection.GetCount() > 0;
}

TRevealAnalysis AnalyseReveal(TDoc& doc, const TRanges& scope, bool directOnly)
{
    TRevealAnalysis out;
    out.Scope = scope;
    out.DirectOnly = directOnly;
    TWalker walker(doc, directOnly);
    {
        // The block ends `flag` with the walk, before the field positions are refreshed.
        model::TStateFlagScope flag(doc, model::TStateFlag::NoFieldEdgeRule);
        for (const TDocRange& range : scope)
            for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p)
                walker.Paragraph(p, p == range.Start.Paragraph ? range.Start.Offset : 0,
                                 p == range.End.Paragraph ? range.End.Offset : doc.ParagraphLength(p), out);
    }
    walker.Finish(out);

    // Comes before the loop, which reads field ranges and compares them with the scope.
    editing::RefreshFieldPositions(doc);
    for (const std::unique_ptr<model::TField>& owned : doc.Fields().All()) {
        model::TField& field = *owned;
        const bool typed = field.Kind == model::ObjectKind::Field;
        const bool note = field.Kind == model::ObjectKind::NoteReference;
        const bool dropCap = field.Kind == model::ObjectKind::DropCap;
        const bool anchor = field.Kind == model::ObjectKind::ShapeAnchor;
        if (!typed && !note && !dropCap && !anchor)
            continue;
        const TDocRange range = editing::GetFieldRange(doc, field);
        if (!Overlaps(scope, range))
            continue;
        // An anchor is listed with the floating shapes, and only if it has a shape; it never goes
        // into `Fields`.
        if (anchor) {
            if (field.Shape)
                out.FloatingShapes.push_back({&field, range});
            continue;
        }
        // The entry points to a field that the document owns, so the analysis must not be used
        // once that field is gone.
        out.Fields.push_back({&field, range});
        if (typed && field.Code == model::FieldCode::Hyperlink) {
            std::u16string target;
            std::u16string location;
            model::ParseHyperlinkInstruction(field.Text, target, location, nullptr);
            // Only links within the document are checked: no target, and a location that names no
            // bookmark. A link with a target is never listed as broken.
            if (target.empty() && !location.empty() && !editing::FindBookmark(doc, location))
                out.BrokenLinks.push_back({&field, range});
        }
    }
    return out;
}

void CommonFormats(TDoc& doc, const TRanges& ranges, model::TCharFormat& character,
                   model::TParFormat& paragraph)
{
    // `directOnly` is off because values that come from the style count here as well.
    const TRevealAnalysis analysis = AnalyseReveal(doc, ranges, false);
    for (int a = 0; a < model::CharAttr::Count; ++a)
        character[a] = model::Unset;
    model::ClearParFormat(paragraph);
    for (const TRevealRun& run : analysis.Character)
        if (SameRanges(run.Ranges, analysis.Scope))
            character[run.Key] = run.Value;
    for (const TRevealRun& run : analysis.Paragraph)
        if (SameRanges(run.Ranges, analysis.Scope))
            model::SetParAttr(paragraph, run.Key, run.Value);
}

bool SameRanges(const TRanges& a, const TRanges& b)
{
    // Ranges are compared in pairs by position in the list, so both lists must be ordered and
    // joined in the same way; two empty lists are equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (model::ComparePositions(a[i].Start, b[i].Start) != 0 ||
            model::ComparePositions(a[i].End, b[i].End) != 0)
            return false;
    return true;
}

} // namespace panels::board
