// Ranges of a document: paragraphs and stories, the canonical shape of
// fragments against paragraphs and tables, queries on ranges, and the
// character formats at positions.

#include "model/TDoc.h"

#include "model/CharSets.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/Words.h"

#include <algorithm>

namespace model {

// ---- ranges of paragraphs and stories

void TDoc::LastCharOfParagraph(TDocPosition& position, int32_t paragraph)
{
    // A negative paragraph means the one before the position's own, so the position must then lie
    // beyond paragraph 0. The result stands on the last character, not behind it: offset 9 in a
    // paragraph of length 10.
    const int32_t p = paragraph < 0 ? position.Paragraph - 1 : paragraph;
    MakePosition(p, std::max(0, ParagraphLength(p) - 1), position);
}

// Sets the position behind the last character, at offset 10 for a length of 10, which suits the
// excluded end of a range. A negative paragraph is read as in LastCharOfParagraph.
void TDoc::EndOfParagraph(TDocPosition& position, int32_t paragraph)
{
    const int32_t p = paragraph < 0 ? position.Paragraph - 1 : paragraph;
    MakePosition(p, ParagraphLength(p), position);
}

void TDoc::ParagraphRange(int32_t paragraph, TDocRange& out)
{
    MakeRange(paragraph, 0, paragraph, ParagraphLength(paragraph), out);
}

void TDoc::AllParagraphsRange(TDocRange& out)
{
    const int32_t last = ParagraphCount() - 1;
    MakeRange(0, 0, last, ParagraphLength(last), out);
}

void TDoc::StoryRange(TStory story, TDocRange& out)
{
    const int32_t first = FirstParagraphOfStory(story);
    const int32_t last = LastParagraphOfStory(story);
    // A story without paragraphs gives an empty range at the place where it would begin.
    if (last < first) {
        MakeRange(first, 0, first, 0, out);
        return;
    }
    MakeRange(first, 0, last, ParagraphLength(last), out);
}

void TDoc::MainTextRange(TDocRange& out)
{
    StoryRange(TStory::Main, out);
}

void TDoc::CurrentStoryRange(TDocRange& out)
{
    StoryRange(StoryOfParagraph(m_select->Caret.Paragraph), out);
}

void TDoc::DocumentRange(TDocRange& out)
{
    // The range ends with the endnotes story, whereas AllParagraphsRange goes by the paragraph
    // count. A negative answer is raised to paragraph 0.
    int32_t last = LastParagraphOfStory(TStory::Endnotes);
    last = std::max(last, 0);
    MakeRange(0, 0, last, ParagraphLength(last), out);
}

// ---- ordering and normalising

void TDoc::OrderRangeEnds(TDocRange& range, bool tableFlag)
{
    const int32_t last = ParagraphCount() - 1;
    // Each paragraph is clamped before its offset, because the offset limit is the length of the
    // clamped paragraph. The document must have at least one paragraph.
    for (TDocPosition* end : {&range.Start, &range.End}) {
        end->Paragraph = std::clamp(end->Paragraph, 0, last);
        end->Offset = std::clamp(end->Offset, 0, ParagraphLength(end->Paragraph));
    }
    if (ComparePositions(range.End, range.Start) < 0)
        std::swap(range.Start, range.End);
    TDocPosition& start = range.Start;
    // A start behind a paragraph's last character covers nothing of it and moves to the start of
    // the next paragraph. In a table it stays when the paragraph is the last of its cell, as
    // moving would take it into another cell.
    if (start.Offset == ParagraphLength(start.Paragraph) && start.Paragraph < last) {
        bool move = true;
        if (IsInTable(start.Paragraph)) {
            TDocRange cell;
            CellRange(start.Paragraph, cell);
            move = cell.End.Paragraph != start.Paragraph;
        }
        if (move)
            MakePosition(start.Paragraph + 1, 0, start);
    }
    TDocPosition& end = range.End;
    // An end at offset 0 covers nothing of its paragraph and moves back to the end of the one
    // before. With tableFlag set, an end inside a table stays where it is.
    if (end.Offset == 0 && end.Paragraph > 0 && !(tableFlag && IsInTable(end.Paragraph)))
        MakePosition(end.Paragraph - 1, ParagraphLength(end.Paragraph - 1), end);
    // The two moves can pass each other. With paragraph 2 of length 10, the range from (2,10) to
    // (3,0) gets start (3,0) and end (2,10), and is collapsed to (3,0).
    if (ComparePositions(range.End, range.Start) < 0)
        range.End = range.Start;
}

// Brings the ranges into one agreed shape: whole cells are widened first, then neighbouring ranges
// are joined where the text or table structure allows it.
void TDoc::NormaliseFragment(TCompoundFragment& fragment)
{
    for (int32_t i = 0; i < fragment.GetCount(); ++i) {
        TDocRange& range = fragment.GetRange(i);
        // A range within one paragraph that takes in the end of a cell's last paragraph stands for
        // the whole cell, so its start goes back to the start of the cell.
        if (range.Start.Paragraph == range.End.Paragraph && IsInTable(range.End.Paragraph) &&
            range.End.Offset >= ParagraphLength(range.End.Paragraph)) {
            TDocRange cell;
            CellRange(range.End.Paragraph, cell);
            if (cell.End.Paragraph == range.End.Paragraph)
                range.Start = cell.Start;
        }
    }
    fragment.Normalise();
    bool tables = false;
    for (int32_t i = 0; i < fragment.GetCount() && !tables; ++i)
        tables =
            IsInTable(fragment.GetRange(i).Start.Paragraph) || IsInTable(fragment.GetRange(i).End.Paragraph);
    // Tables need a second pass: the first joins pieces within cells, and the second can then see
    // complete rows and join those.
    for (int pass = 0; pass < (tables ? 2 : 1); ++pass) {
        // Going backwards keeps the indexes still to be visited valid after a removal, and lets a
        // joined range be joined again with the one before it.
        for (int32_t i = fragment.GetCount() - 2; i >= 0; --i) {
            TDocRange& a = fragment.GetRange(i);
            const TDocRange& b = fragment.GetRange(i + 1);
            // Only ranges that meet exactly at a paragraph boundary of the same story are
            // candidates: the first ends behind its last character, the second starts at offset 0
            // of the next paragraph.
            if (a.End.Paragraph + 1 != b.Start.Paragraph || b.Start.Offset != 0 ||
                a.End.Offset != ParagraphLength(a.End.Paragraph) ||
                StoryOfParagraph(a.End.Paragraph) != StoryOfParagraph(b.Start.Paragraph))
                continue;
            const bool inTables = IsInTable(a.End.Paragraph) || IsInTable(b.Start.Paragraph);
            bool merge = !inTables;
            // Whole cells of one row stay one range each: a block of cells keeps its cells.
            if (inTables && pass == 0)
                merge = InSameCell(a.Start.Paragraph, b.Start.Paragraph) &&
                        InSameCell(a.End.Paragraph, b.End.Paragraph);
            // Rows are joined when the first range ends in the last paragraph of its row without
            // starting before that row, and the second covers its own row from the start to at
            // least the end.
            if (inTables && pass == 1) {
                TDocRange rowA;
                TDocRange rowB;
                RowRange(a.End.Paragraph, rowA);
                RowRange(b.Start.Paragraph, rowB);
                merge = a.End.Paragraph + 1 == rowA.End.Paragraph + 1 &&
                        ComparePositions(a.Start, rowA.Start) >= 0 && SamePosition(b.Start, rowB.Start) &&
                        ComparePositions(b.End, rowB.End) >= 0;
                // After a row-end marker it is enough that the next range starts at the start of
                // its row; it need not reach that row's end.
                merge = merge || (IsRowEndMarker(a.End.Paragraph) && SamePosition(b.Start, rowB.Start));
            }
            if (!merge)
                continue;
            // b refers to the entry about to be removed, so its end has to be copied first.
            a.End = b.End;
            fragment.RemoveRangeAt(i + 1);
        }
    }
}

// Tells whether the fragment selects cells rather than text inside a cell. The outer ends are
// taken from the first and last range, so the ranges must be in document order.
bool TDoc::IsCellSelection(const TCompoundFragment& fragment)
{
    if (IsFragmentEmpty(&fragment))
        return false;
    const int32_t first = fragment.GetRange(0).Start.Paragraph;
    const int32_t last = fragment.GetRange(fragment.GetCount() - 1).End.Paragraph;
    if (!IsInTable(first) || !IsInTable(last))
        return false;
    TDocRange a;
    TDocRange b;
    TableRange(first, a);
    TableRange(last, b);
    // Both outer ends must lie in the same table; a selection running from one table into another
    // does not count.
    if (!SameRange(a, b))
        return false;
    for (int32_t i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& range = fragment.GetRange(i);
        // A range inside one cell must reach the cell's end, otherwise it is a plain text
        // selection. Ranges that go from one cell to another pass without this test.
        if (InSameCell(range.Start.Paragraph, range.End.Paragraph)) {
            TDocRange cell;
            CellRange(range.End.Paragraph, cell);
            if (ComparePositions(range.End, cell.End) < 0)
                return false;
        }
    }
    return true;
}

// True when a range takes only part of a table row at either of its ends. A range from the start
// of one row to the end of a later one gives false.
bool TDoc::RangeCutsTableRow(const TDocRange& range)
{
    // Text selected inside one cell and stopping before its end cuts no row. If it reaches the
    // cell's end, it is measured against the row like any other range.
    if (InSameCell(range.Start.Paragraph, range.End.Paragraph)) {
        TDocRange cell;
        CellRange(range.End.Paragraph, cell);
        if (ComparePositions(range.End, cell.End) < 0)
            return false;
    }
    if (IsInTable(range.Start.Paragraph)) {
        TDocRange row;
        RowRange(range.Start.Paragraph, row);
        if (ComparePositions(range.Start, row.Start) > 0)
            return true;
    }
    // The end is judged by its own row, which may be a different one from the start's or belong to
    // another table.
    if (IsInTable(range.End.Paragraph)) {
        TDocRange row;
        RowRange(range.End.Paragraph, row);
        if (ComparePositions(range.End, row.End) < 0)
            return true;
    }
    return false;
}

bool TDoc::IsAtNoteEnd(const TDocPosition& position)
{
    if (!IsNoteParagraph(position.Paragraph))
        return false;
    const int32_t p = position.Paragraph;
    // Only the last position of the paragraph counts, the place of its mark, not the one behind
    // it.
    if (position.Offset != ParagraphLength(p) - 1)
        return false;
    // The last paragraph of a note: the next one starts another note or the story ends.
    const TStory story = StoryOfParagraph(p);
    if (p == LastParagraphOfStory(story))
        return true;
    // Notes have no end of their own here, so the end is found by looking for a note that starts
    // at the very beginning of the next paragraph.
    for (const auto& field : Fields().All())
        if (field->Kind == ObjectKind::Note && field->Start.Paragraph == p + 1 && field->Start.Offset == 0)
            return true;
    return false;
}

bool TDoc::RangeCrossesNoteEnd(const TDocRange& range)
{
    // The range is narrowed to the note stories. For a range wholly before the footnotes, first is
    // greater than last and the loop does not run.
    const int32_t first = std::max(range.Start.Paragraph, FirstParagraphOfStory(TStory::Footnotes));
    const int32_t last = std::min(range.End.Paragraph, LastParagraphOfStory(TStory::Endnotes));
    for (int32_t p = first; p <= last; ++p) {
        TDocPosition end;
        MakePosition(p, ParagraphLength(p) - 1, end);
        // The end of the range is excluded, so a range that stops right before the note's last
        // mark does not cross it, while one that takes in the mark does.
        if (IsAtNoteEnd(end) && PositionInRange(end, range))
            return true;
    }
    return false;
}

// Every range must start and end at a word edge and must not be empty. A fragment without ranges
// passes, so callers that need a selection have to test for one.
bool TDoc::IsWholeWordsFragment(const TCompoundFragment& fragment)
{
    for (int32_t i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& range = fragment.GetRange(i);
        if (IsRangeEmpty(range))
            return false;
        // A single inline shape is an object, not a word.
        if (range.Start.Paragraph == range.End.Paragraph && range.End.Offset - range.Start.Offset == 1 &&
            Paragraph(range.Start.Paragraph)->GetCharAt(range.Start.Offset) == PlainChar::InlineShape)
            return false;
        auto edge = [&](const TDocPosition& at, bool start) {
            const TPar& par = *Paragraph(at.Paragraph);
            // The paragraph's start, its mark and the place behind it are edges by themselves.
            // Testing them first also keeps the reads below from going to offset -1 or past the
            // text.
            if (at.Offset == 0 || at.Offset >= par.Length() - 1)
                return true;
            // A delimiter on either side makes an edge. In "one two", with the space as delimiter,
            // offsets 3 and 4 are edges and 5 is not.
            return IsWordDelimiter(par.GetCharAt(at.Offset - 1)) ||
                   (start && IsWordDelimiter(par.GetCharAt(at.Offset))) ||
                   (!start && IsWordDelimiter(par.GetCharAt(at.Offset)));
        };
        if (!edge(range.Start, true) || !edge(range.End, false))
            return false;
    }
    return true;
}

// ---- formats

/// The field forcing its look on the text it ends at (paragraph, offset).
static const TField* FieldEndingAt(TDoc& doc, int32_t paragraph, int32_t offset)
{
    const TField* found = nullptr;
    for (const auto& field : doc.Fields().All()) {
        // Symbol and hyperlink fields, note references and note marks count; other fields leave
        // the format of following text alone.
        const bool forces = (field->Kind == ObjectKind::Field &&
                             (field->Code == FieldCode::Symbol || field->Code == FieldCode::Hyperlink)) ||
                            field->Kind == ObjectKind::NoteReference || field->Kind == ObjectKind::NoteMark;
        if (!forces || field->End.Paragraph != paragraph)
            continue;
        // At offset 0 a field counts only if it also starts in this paragraph, so one that began
        // earlier and ends right at the paragraph's start is passed over. When several fit, the
        // last in the list wins.
        if (field->End.Offset == offset && (offset > 0 || field->Start.Paragraph == paragraph))
            found = field.get();
    }
    return found;
}

// Gives the format at an insertion point: that of the character before it, or of the first
// character at offset 0. Just behind a field with a forced look, the attributes that make up this
// look are taken from the text outside.
void TDoc::CharFormatInParagraph(int32_t paragraph, int32_t offset, TCharFormat& out)
{
    TPar& par = *Paragraph(paragraph);
    par.NormaliseContent();
    par.CharFormatAt(std::max(offset - 1, 0), out);
    if (GetStateFlag(TStateFlag::NoFieldEdgeRule) || Fields().All().empty())
        return;
    // Field positions are brought up to date before they are compared with the offset.
    Services().Editing().RefreshFieldPositions(*this);
    const TField* field = FieldEndingAt(*this, paragraph, offset);
    if (!field)
        return;
    // The look outside the field: before its start, else after its end.
    TCharFormat outside;
    bool found = false;
    int32_t before = field->Start.Paragraph == paragraph ? field->Start.Offset : 0;
    // Fields that directly follow each other are stepped over, so that the look of one is not
    // replaced by that of its neighbour. With fields at 4 to 6 and 6 to 9, offset 9 leads back to
    // 4, and the character at 3 gives the format.
    while (before > 0) {
        const TField* adjacent = FieldEndingAt(*this, paragraph, before);
        if (!adjacent || adjacent == field)
            break;
        before = adjacent->Start.Paragraph == paragraph ? adjacent->Start.Offset : 0;
    }
    if (before > 0) {
        par.CharFormatAt(before - 1, outside);
        // With no text before the fields, the character behind the insertion point serves instead;
        // at the paragraph's end there is none, and the format stays as read.
        found = true;
    } else if (offset < par.Length()) {
        par.CharFormatAt(offset, outside);
        found = true;
    }
    if (!found)
        return;
    // Only what the kind of field forces is replaced: the font for a symbol, underline and colour
    // for a hyperlink, the vertical position for a note. The other attributes still come from the
    // character before the offset.
    if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Symbol)
        out[CharAttr::Font] = outside[CharAttr::Font];
    else if (field->Kind == ObjectKind::Field) {
        out[CharAttr::Underline] = outside[CharAttr::Underline];
        out[CharAttr::Color] = outside[CharAttr::Color];
    } else
        out[CharAttr::VerticalPosition] = outside[CharAttr::VerticalPosition];
}

// Places outside the document are clamped to the nearest paragraph and offset, so a stale position
// still gets a format.
void TDoc::CharFormatAtPosition(const TDocPosition& position, TCharFormat& out)
{
    const int32_t p = std::clamp(position.Paragraph, 0, ParagraphCount() - 1);
    CharFormatInParagraph(p, std::clamp(position.Offset, 0, ParagraphLength(p)), out);
}

TLanguageId TDoc::LanguageAt(int32_t paragraph, int32_t offset)
{
    TCharFormat format;
    CharFormatInParagraph(paragraph, offset, format);
    return LanguageIdOf(uint32_t(format[CharAttr::Language]));
}

/// Calls `visit(paragraph, from, to)` for the part of every paragraph a range covers.
template <typename F> static void ForEachCoveredParagraph(TDoc& doc, const TDocRange& range, F visit)
{
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p) {
        const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
        const int32_t to = p == range.End.Paragraph ? range.End.Offset : doc.ParagraphLength(p);
        // A range that ends at offset 0 of a later paragraph does not cover it: (2,3) to (4,0)
        // visits paragraphs 2 and 3. An empty range at (3,0) still visits paragraph 3, so a bare
        // caret has a format too.
        if (p == range.End.Paragraph && to == 0 && p != range.Start.Paragraph)
            break;
        visit(p, from, to);
    }
}

void TDoc::CommonParagraphFormat(const TCompoundFragment* fragment, const TDocRange* range, TParFormat& out)
{
    // The fragment takes precedence over the range, and without either the current selection is
    // used.
    TFragmentPtr ranges = fragment ? CloneFragment(*fragment)
                          : range  ? AcquireFragmentOfRange(*range)
                                   : CloneFragment(m_select->Ranges());
    bool first = true;
    for (int32_t i = 0; i < ranges->GetCount(); ++i)
        ForEachCoveredParagraph(*this, ranges->GetRange(i), [&](int32_t p, int32_t, int32_t) {
            // Row-end markers hold no text of the user's, so their format must not disturb the
            // common one.
            if (IsRowEndMarker(p))
                return;
            // The first paragraph supplies the whole format; each later one can only unset
            // attributes in which it differs.
            if (first)
                out = Paragraph(p)->Format();
            else
                UnsetDifferentParAttrs(out, Paragraph(p)->Format());
            first = false;
        });
    // Nothing was counted, for instance because only row-end markers are covered, so `out` is
    // filled from a default instead of being left as it came in.
    if (first)
        TableParFormat(out);
}

void TDoc::CommonCharacterFormat(const TCompoundFragment* fragment, const TDocRange* range, TCharFormat& out)
{
    TFragmentPtr ranges = fragment ? CloneFragment(*fragment)
                          : range  ? AcquireFragmentOfRange(*range)
                                   : CloneFragment(m_select->Ranges());
    bool first = true;
    for (int32_t i = 0; i < ranges->GetCount(); ++i)
        ForEachCoveredParagraph(*this, ranges->GetRange(i), [&](int32_t p, int32_t from, int32_t to) {
            if (IsRowEndMarker(p))
                return;
            TPar& par = *Paragraph(p);
            // The content is normalised before stream offsets are taken from it, since offsets
            // from before a rewrite would no longer fit.
            par.NormaliseContent();
            TCharFormat format;
            par.CharFormatAt(from, format);
            // Every attribute code between the first and the last covered position.
            const size_t begin = par.StreamOffsetOf(from);
            // Up to the paragraph's end the whole remaining stream is read. Otherwise reading
            // stops at the last covered character, so codes that only affect the text behind it
            // are ignored. For an empty range the bound falls back to `from`.
            const size_t end =
                to >= par.Length() ? par.Content().Size() : par.StreamOffsetOf(std::max(to - 1, from));
            // An attribute code with a value other than the one at the start makes that attribute
            // Unset. If a size of 20 is followed by 24 and then 20 again, it stays Unset, because
            // the last 20 is compared with Unset.
            for (const TContentItem& item : TContentCursor(par.Content().Data(), begin, end))
                if (item.IsAttribute() && format[item.Attribute()] != item.Value)
                    format[item.Attribute()] = Unset;
            if (first)
                out = format;
            else
                UnsetDifferentCharAttrs(out, format);
            first = false;
        });
    // With no paragraph counted, the default character format is returned.
    if (first)
        DefaultCharFormat(out);
}

} // namespace model
