/*
 * Turns a document's objects, list labels and table rows into RTF. An object comes to
 * WriteObjectCode twice, at its open code and at its close code, and m_open holds the ones opened
 * in between. A note reference leaves its note in m_pendingNote for WriteNote, which sends the
 * note's paragraphs through WriteParagraph with an m_open of their own. m_char, m_charSet and
 * m_lastPar stand for the format a reader has at this point of the output. An RTF closing brace
 * takes the reader back to an earlier format, so code that closes a group has to put these members
 * back too.
 */
#include "files/rtf/RtfWriter.h"

#include "files/rtf/RtfKeywords.h"

#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>

namespace files {

using namespace model;

// Writes one end of an object. An open code that is written adds the field to m_open, and a close
// code is acted on only if it finds the field there, so both ends are written or neither is. A
// case that returns instead of breaking in the open switch thereby silences its close code as
// well.
void TRtfWriter::WriteObjectCode(bool open, TField* field, int32_t index)
{
    // This comes before the NoObjects test, so that option doesn't hold back shapes. Anchors never
    // enter m_open.
    if (field->Kind == ObjectKind::ShapeAnchor) {
        // The shape goes out at its anchor's open code; the close code writes nothing.
        if (open && field->Shape && field->Shape->Owner() == &m_doc) {
            SyncCharFormat();
            WriteRtfShape(*field->Shape, index);
        }
        return;
    }
    // Applies to both ends, so with this option nothing is added to m_open and no group is left
    // half open.
    if (m_ctx.Options().Flags & SavingFlag::NoObjects)
        return;
    if (open) {
        switch (field->Kind) {
        case ObjectKind::Field: {
            // The codes before the open code have made the format at the field's
            // start the current one; the braces below return a reader to it.
            SyncCharFormat();
            // Pushed before the first brace and popped after the last. Being a stack, it lets a
            // field inside another field's result get its own formats back first.
            m_saved.push_back({m_char, m_charSet, m_lastPar});
            // Four groups are open when this case ends: two here, one for fldrslt and one for its
            // content. The instruction's two groups are closed on the way, and the form field
            // group closes itself. The close code's four braces must match this count.
            Raw("{{");
            Word("field");
            Raw("{\\*");
            Word("fldinst");
            Raw("{");
            WordParam("f", FontNumber(m_resultFont));
            // A date is shown in the language of its field, which other programs take from the
            // instruction: it is said there whatever the language around it.
            if (IsDateTimeFieldCode(field->Code) && m_char[CharAttr::Language] != Unset)
                WordParam("lang", m_char[CharAttr::Language]);
            Raw("  ");
            Text(field->Text);
            Raw(" }");
            if (field->Code == FieldCode::FormCheckBox) {
                // The box's state goes as the form field's result; its character is the reader's.
                Raw("{\\*\\formfield{\\fftype1");
                WordParam("ffres", m_resultFirstChar == CheckedBoxChar ? 1 : 0);
                Raw("}}");
            }
            Raw("}{");
            Word("fldrslt");
            Raw("{");
            // The result group starts in the result's font, which the codes after
            // the open code then find written.
            WordParam("f", FontNumber(m_resultFont));
            // The reader now has this font, so m_char must say so. Otherwise the next format
            // comparison would be made against the font from before the field.
            m_char[CharAttr::Font] = m_resultFont;
            // A check box's character is drawn by readers from the form field's state; a
            // symbol's result is written, since other readers show the result as it stands.
            if (field->Code == FieldCode::FormCheckBox)
                m_inRebuiltResult = true;
            break;
        }
        case ObjectKind::Bookmark:
            if (!(field->Flags & FieldFlag::HiddenBookmark)) {
                SyncCharFormat();
                Raw("{\\*");
                Word("bkmkstart");
                Raw(" ");
                Text(field->Text);
                Raw("}");
            }
            break;
        case ObjectKind::NoteReference:
            // Only remembered here; the note itself goes out at the close code, after the
            // reference's own content. Without a partner the footnote style is taken and no note
            // follows.
            m_pendingNote = field->Partner;
            if ((field->Partner && field->Partner->NoteKind == model::NoteType::Endnote
                     ? m_endnoteStyleNumber
                     : m_footnoteStyleNumber) >= 0)
                WordParam("cs", field->Partner && field->Partner->NoteKind == model::NoteType::Endnote
                                    ? m_endnoteStyleNumber
                                    : m_footnoteStyleNumber);
            break;
        // The style is written only where the paragraph belongs to a note, and the story tells
        // endnotes from footnotes. The field is added to m_open either way, and the close code
        // repeats the paragraph test before it leaves the style.
        case ObjectKind::NoteMark:
            if (m_doc.IsNoteParagraph(index) &&
                (m_doc.StoryOfParagraph(index) == TStory::Endnotes ? m_endnoteStyleNumber
                                                                   : m_footnoteStyleNumber) >= 0)
                WordParam("cs", m_doc.StoryOfParagraph(index) == TStory::Endnotes ? m_endnoteStyleNumber
                                                                                  : m_footnoteStyleNumber);
            break;
        // Only the frame being written now counts. Any other drop cap returns before m_open, so
        // its close code won't end a paragraph.
        case ObjectKind::DropCap:
            if (field != m_dropCapFrame)
                return;
            break;
        default:
            return;
        }
        m_open.push_back(field);
        return;
    }
    // The search is by pointer and not just at the back, because objects can overlap: bookmark A
    // may open before B and also close before it. A close code whose open code was not written
    // ends here.
    const auto it = std::find(m_open.begin(), m_open.end(), field);
    if (it == m_open.end())
        return;
    m_open.erase(it);
    switch (field->Kind) {
    case ObjectKind::Field: {
        Raw("}}}}");
        m_inRebuiltResult = false;
        if (m_saved.empty())
            break;
        const TSavedFormats saved = m_saved.back();
        m_saved.pop_back();
        // The braces took the reader back to the saved formats; the current ones
        // are written again where they differ.
        m_char = saved.Char;
        m_charSet = saved.CharSet;
        // m_lastPar keeps the paragraph's present format, while the reader is back at the saved
        // one. Only the difference between the two needs writing, and m_lastPar stays as it is.
        WriteParFormat(m_lastPar, saved.Par);
        break;
    }
    case ObjectKind::Bookmark:
        if (!(field->Flags & FieldFlag::HiddenBookmark)) {
            Raw("{\\*");
            Word("bkmkend");
            Raw(" ");
            Text(field->Text);
            Raw("}");
        }
        break;
    case ObjectKind::NoteReference:
        // WriteNote clears m_pendingNote, so a note is written once at most.
        if (m_pendingNote)
            WriteNote();
        // Leaves the note's character style, so that the text after the reference doesn't take it
        // on.
        if (m_defaultStyleNumber >= 0)
            WordParam("cs", m_defaultStyleNumber);
        break;
    case ObjectKind::NoteMark:
        if (m_doc.IsNoteParagraph(index) && m_defaultStyleNumber >= 0)
            WordParam("cs", m_defaultStyleNumber);
        break;
    case ObjectKind::DropCap: {
        // The frame ends; the paragraph goes on in its own format.
        SyncCharFormat();
        m_dropCapFrame = nullptr;
        Word("par");
        Word("pard");
        // The format is a copy, so clearing the page break leaves the document alone. With the
        // break kept, the rest of the paragraph would move to a new page, away from its drop cap.
        TParFormat format = m_doc.Paragraph(index)->Format();
        format.PageBreakBefore = 0;
        TParFormat def;
        DefaultParFormat(def);
        // After \pard a reader has the default format, with widow control as the document sets it.
        // The comparison must start from the same state, or a paragraph that differs from the
        // document's setting would lose its own.
        def.WidowControl = int8_t(m_doc.Settings.DefaultWidowControl);
        WriteParFormatDiff(format, def);
        m_lastPar = format;
        break;
    }
    default:
        break;
    }
}

// Writes the pending note as a group at the current place in the text. The state of the
// surrounding text is saved first and put back after the group, since the note's paragraphs change
// all of it.
void TRtfWriter::WriteNote()
{
    TField* note = m_pendingNote;
    // Cleared before any paragraph is written, so that a reference inside the note's text starts
    // with nothing pending and can't write this note again.
    m_pendingNote = nullptr;
    if (!note || note->Owner() != &m_doc)
        return;
    // Must come before the copies below: they have to hold what the reader has when the group
    // opens, as that is what it returns to.
    SyncCharFormat();
    const TCharFormat savedChar = m_char;
    const int savedCharSet = m_charSet;
    const TParFormat savedPar = m_lastPar;
    const std::vector<TField*> savedOpen = m_open;
    // Close codes in the note must find only objects opened in the note, and the loop after the
    // paragraphs must not close those of the surrounding text.
    m_open.clear();
    Raw("{");
    Word("footnote");
    if (note->NoteKind == model::NoteType::Endnote)
        Word("ftnalt");
    ResetFormat();
    const int32_t first = note->Start.Paragraph;
    const int32_t last = std::max(first, note->End.Paragraph);
    // The last paragraph goes without its end, unless it is an empty one after others (after a
    // table, say): without its end it would not come back.
    const bool lastWithEnd =
        last > first && last < m_doc.ParagraphCount() && m_doc.ParagraphLength(last) <= 1;
    // A limit of -1 writes a paragraph whole. For paragraphs 10 to 12 with the last 8 long, 10 and
    // 11 get -1 and 12 gets 7, which drops its end. If 12 had length 1, it would get -1 as well.
    for (int32_t index = first; index <= last && index < m_doc.ParagraphCount(); ++index)
        WriteParagraph(index, 0,
                       index == last && !lastWithEnd ? std::max(0, m_doc.ParagraphLength(index) - 1) : -1);
    // Closes what the note left open, innermost first, so its groups end before the note's own
    // brace. Each call removes the last element, which is why the index runs downwards.
    for (size_t i = m_open.size(); i-- > 0;)
        WriteObjectCode(false, m_open[i], last);
    Raw("}");
    m_open = savedOpen;
    m_char = savedChar;
    m_want = savedChar;
    m_charSet = savedCharSet;
    m_lastPar = savedPar;
}

// Writes the label's text as a listtext group ahead of the paragraph, starting from default
// formats. Of the label's content only text, character attributes and tabs are written; anything
// else is skipped. The paragraph's own formats are put back at the end, as the closing brace does
// for the reader.
void TRtfWriter::WriteListLabel(const TPar& paragraph)
{
    const TPar* label = paragraph.ListLabel();
    if (!label)
        return;
    const TCharFormat savedChar = m_char;
    const TCharFormat savedWant = m_want;
    const int savedCharSet = m_charSet;
    Raw("{");
    Word("listtext");
    Raw("\\pard\\plain");
    // The control words went out raw, so the need for a delimiter has to be noted by hand. Without
    // it a label starting with a letter would become part of \plain.
    m_ctx.PendingDelimiter = true;
    m_char = DefaultCharFormatRef();
    m_char[CharAttr::Font] = WrittenFont(m_char[CharAttr::Font]);
    // Wanted and written formats start out equal, so nothing is written until the label sets an
    // attribute of its own.
    m_want = m_char;
    m_charSet = 3;
    for (const TContentItem& item : TContentCursor(*label)) {
        if (item.IsText()) {
            for (size_t i = 0; i < item.CharCount(); ++i)
                WriteCharacter(item.CharAt(i));
        } else if (item.IsAttribute()) {
            SetCharAttr(item.Attribute(), item.Value);
        } else if (item.Kind == TContentKind::Special && item.SpecialKind() == SpecialChar::Tab) {
            WriteSpecial(item.Type, item.Value, -1);
        }
    }
    Raw("}");
    m_char = savedChar;
    m_want = savedWant;
    m_charSet = savedCharSet;
}

// Writes the definition of the row that holds the paragraph. When the written range covers only
// some of the row's cells, just those are defined, moved so that the first of them starts at the
// row's left edge.
void TRtfWriter::WriteRowDefinition(int32_t index)
{
    TTableRow* row = m_doc.TableRowOf(index);
    if (!row)
        return;
    const TTableRowRecord& record = row->Record;
    // The upper bound keeps the index within the fixed number of cells. With no cells the clamps
    // below still get a valid range, and the cell loop's own test against cellCount writes none.
    const int32_t cellCount = std::clamp(record.CellCount, 0, int32_t(MaxTableCells));
    int32_t firstCell = 0;
    int32_t lastCell = cellCount - 1;
    bool whole = true;
    // A paragraph outside the written range gets its row in full, with the starting values above.
    const bool inRange = index >= m_firstParagraph && index <= m_lastParagraph;
    if (inRange) {
        firstCell = std::clamp(m_doc.CellIndexOfParagraph(index), 0, std::max(0, cellCount - 1));
        TDocRange rowRange;
        m_doc.RowRange(index, rowRange);
        const int32_t lastInRow = std::min(m_lastParagraph, rowRange.End.Paragraph);
        lastCell = std::clamp(m_doc.CellIndexOfParagraph(lastInRow), firstCell, std::max(0, cellCount - 1));
        TDocRange table;
        m_doc.TableRange(index, table);
        whole = table.Start.Paragraph >= m_firstParagraph && table.End.Paragraph <= m_lastParagraph;
        // A range that reaches the row's end marker takes in all cells up to the last.
        if (m_doc.IsRowEndMarker(lastInRow))
            lastCell = cellCount - 1;
    }
    // With Left -108 and right edges 2000, 4000 and 6000, starting at the second cell gives a
    // shift of 2108. The edges written are then 1892 and 3892, so both cells keep their width of
    // 2000.
    const int32_t shift = firstCell > 0 ? record.Cells[size_t(firstCell - 1)].Right - record.Left : 0;

    Word("trowd");
    if (record.HeaderRow)
        Word("trhdr");
    if (record.KeepTogether)
        Word("trkeep");
    if (record.Alignment == model::TRowAlign::Center)
        Word("trqc");
    else if (record.Alignment == model::TRowAlign::Right)
        Word("trqr");
    WordParam("trgaph", record.Padding[0] == Unset ? 0 : record.Padding[0]);
    WordParam("trleft", record.Left);
    // Compared with zero and not by sign, so negative heights are written too.
    if (record.Height != 0)
        WordParam("trrh", record.Height);
    // The preferred width is meant for the complete table; with only a part of it written, readers
    // would stretch the remaining cells to that width.
    if (whole && record.PreferredWidth != 0) {
        Raw("\\trftsWidth2");
        WordParam("trwWidth", record.PreferredWidth);
    }
    if (record.Shading.BackColor != AutoColor && record.Shading.BackColor != Unset)
        WordParam("trcbpat", m_ctx.ColorNumber(record.Shading.BackColor));
    static constexpr const char* PaddingWords[4][2] = {{"trpaddfb3", "trpaddb"},
                                                       {"trpaddfl3", "trpaddl"},
                                                       {"trpaddfr3", "trpaddr"},
                                                       {"trpaddft3", "trpaddt"}};
    // Padding is stored left, top, right, bottom, while the words go bottom, left, right, top.
    // These are the matching slots.
    static constexpr int PaddingSlots[4] = {3, 0, 2, 1};
    for (int i = 0; i < 4; ++i) {
        const int32_t value = record.Padding[PaddingSlots[i]];
        Raw("\\");
        Raw(PaddingWords[i][0]);
        WordParam(PaddingWords[i][1], value == Unset ? 0 : value);
    }
    for (int32_t c = firstCell; c <= lastCell && c < cellCount; ++c) {
        const TTableCell& cell = record.Cells[size_t(c)];
        if (cell.MergeStart)
            Word("clvmgf");
        else if (cell.Merged)
            Word("clvmrg");
        if (cell.RelativeWidth)
            Word("clrltvwdth");
        WriteBorder("clbrdrt", cell.Borders[1], false);
        WriteBorder("clbrdrl", cell.Borders[0], false);
        WriteBorder("clbrdrb", cell.Borders[3], false);
        WriteBorder("clbrdrr", cell.Borders[2], false);
        // The sides the cell sets; the others take the row's. As every writer does, \clpadl
        // carries the top padding and \clpadt the left one.
        static constexpr struct {
            int Side;
            const char* Word;
            const char* Unit;
        } CellPadding[4] = {{1, "clpadl", "\\clpadfl3"},
                            {0, "clpadt", "\\clpadft3"},
                            {3, "clpadb", "\\clpadfb3"},
                            {2, "clpadr", "\\clpadfr3"}};
        // Values go first and units after them, in two passes over the same sides. A cell that
        // sets only its left padding gets \clpadt with the value and then \clpadft3.
        bool anyPadding = false;
        for (const auto& p : CellPadding)
            if (cell.Padding[p.Side] != Unset) {
                WordParam(p.Word, cell.Padding[p.Side]);
                anyPadding = true;
            }
        if (anyPadding) {
            for (const auto& p : CellPadding)
                if (cell.Padding[p.Side] != Unset)
                    Raw(p.Unit);
            // The unit words are raw and end in a digit, so whatever follows must be kept apart
            // from them.
            m_ctx.PendingDelimiter = true;
        }
        if (cell.VerticalAlignment == model::TCellVAlign::Center)
            Word("clvertalc");
        else if (cell.VerticalAlignment == model::TCellVAlign::Bottom)
            Word("clvertalb");
        if (cell.Shading.BackColor != AutoColor && cell.Shading.BackColor != Unset)
            WordParam("clcbpat", m_ctx.ColorNumber(cell.Shading.BackColor));
        // Must be the last word for the cell: \cellx ends its definition, and properties written
        // after it would go to the next cell.
        WordParam("cellx", cell.Right - shift);
    }
}

} // namespace files
