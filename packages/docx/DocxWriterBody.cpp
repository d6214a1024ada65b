// The body of the DOCX writer: stories, paragraphs, runs, special characters,
// fields, bookmarks, notes, sections, headers and footers, and drop caps.

#include "packages/docx/DocxVocabulary.h"
#include "packages/docx/DocxWriterInternal.h"

#include "files/SaveContext.h"

#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstring>

namespace packages {

using namespace model;

// Checks paragraph numbers alone: a negative start, an end before the start or an end past the
// last paragraph gives false and leaves out as it was. Offsets are copied unchecked, so a caller
// must not take true to mean that the range holds text.
bool TDocxWriter::FieldRange(const TField& field, TDocRange& out) const
{
    if (field.Start.Paragraph < 0 || field.End.Paragraph < field.Start.Paragraph ||
        field.End.Paragraph >= m_doc.ParagraphCount())
        return false;
    out.Start = field.Start;
    out.End = field.End;
    return true;
}

/// What a story's writing sets aside while another story is written inside it.
struct TDocxParagraphState {
    // The members are filled by position from the brace list at the top of WriteStory. Adding or
    // moving one means changing that list in the same order, and the restoring assignments at its
    // end.
    TXML* P;
    TXML* Parent;
    TXML* PPr;
    TXML* Run;
    TCharFormat RunFormat;
    int32_t Style;
    int32_t Index;
    bool End;
    bool FieldCodes;
    bool FootnoteMark;
    bool EndnoteMark;
    bool DropCap;
    // The lists are copied whole, since the inner story clears the writer's own. They hold plain
    // pointers; the fields belong to the document.
    std::vector<TField*> Open;
    std::vector<TField*> Deferred;
    int32_t RangeLast;
    int Depth;
    TDocxWriterPart* Part;
};

// Stories nest: a note is written from the middle of the paragraph that refers to it, and a header
// from the middle of a section's properties. The writer's position is therefore saved first, reset
// to that of a fresh story, and put back at the end, so the outer paragraph goes on as if nothing
// had happened.
void TDocxWriter::WriteStory(const TDocRange& range, TDocxWriterPart& part, TXML& target)
{
    const TDocxParagraphState saved{m_p,
                                    m_parent,
                                    m_pPr,
                                    m_run,
                                    m_runFormat,
                                    m_paragraphStyle,
                                    m_paragraphIndex,
                                    m_paragraphEnd,
                                    m_fieldCodes,
                                    m_inFootnoteMark,
                                    m_inEndnoteMark,
                                    m_dropCapPending,
                                    m_open,
                                    m_deferredEnds,
                                    m_rangeLastParagraph,
                                    m_tableDepth,
                                    m_currentPart};
    // Kept apart from the saved state but for the same purpose: while this is set WriteParagraph
    // drops text, so a story written inside a check box's result would otherwise lose its
    // characters.
    const TField* const savedCheckBox = m_checkBoxResult;
    m_checkBoxResult = nullptr;
    m_open.clear();
    m_deferredEnds.clear();
    m_fieldCodes = m_inFootnoteMark = m_inEndnoteMark = m_dropCapPending = false;
    // A note may be referred to from within a table cell. Its own story starts at depth 0, or
    // WriteRange would not see the tables in it.
    m_tableDepth = 0;
    m_currentPart = &part;
    const bool savedW15 = m_partHasW15;
    m_partHasW15 = true;
    // The last paragraph closes what is still open, so it must be one that gets written. A range
    // that ends at offset 0 takes nothing from its end paragraph: from 3:0 to 7:0 the last one is
    // 6, not 7.
    m_rangeLastParagraph = range.End.Paragraph;
    if (range.End.Offset <= 0 && range.End.Paragraph > range.Start.Paragraph)
        m_rangeLastParagraph = range.End.Paragraph - 1;
    WriteRange(range, target);
    const bool mainStory = &target == m_body;
    if (mainStory && m_doc.StoryOfParagraph(range.Start.Paragraph) == TStory::Main) {
        // The last section's properties stand at the end of the body, after its paragraphs; an
        // earlier section's go into the paragraph that ends it. The ranges are brought up to date
        // before the section is looked up, and a save that stops short of the section's end writes
        // none.
        m_doc.Sections().UpdateSectionRanges();
        TSection* section = m_doc.Sections().SectionOfParagraph(std::max(0, m_rangeLastParagraph));
        if (section && section->RangeReachesEnd(range))
            WriteSectionProps(*section, target);
    }
    // Restored after the section's properties, because writing those can start header and footer
    // stories that save and restore this same state in turn.
    m_p = saved.P;
    m_parent = saved.Parent;
    m_pPr = saved.PPr;
    m_run = saved.Run;
    m_runFormat = saved.RunFormat;
    m_paragraphStyle = saved.Style;
    m_paragraphIndex = saved.Index;
    m_paragraphEnd = saved.End;
    m_fieldCodes = saved.FieldCodes;
    m_inFootnoteMark = saved.FootnoteMark;
    m_inEndnoteMark = saved.EndnoteMark;
    m_dropCapPending = saved.DropCap;
    m_open = saved.Open;
    m_deferredEnds = saved.Deferred;
    m_rangeLastParagraph = saved.RangeLast;
    m_tableDepth = saved.Depth;
    m_currentPart = saved.Part;
    m_partHasW15 = savedW15;
    m_checkBoxResult = savedCheckBox;
}

void TDocxWriter::WriteRange(TDocRange range, TXML& parent)
{
    // The range is a copy whose start moves forward as paragraphs are written. A cancelled save is
    // noticed between paragraphs, and what has been written so far stays in the tree.
    while (!m_ctx.Aborted()) {
        const int32_t p = range.Start.Paragraph;
        if (p > range.End.Paragraph || p >= m_doc.ParagraphCount())
            return;
        // Nothing is left when the end is not beyond the start, except where the end also reaches
        // the paragraph's length. With both offsets 0, a paragraph of length 5 is left out, while
        // one of length 0 is still written as an empty paragraph.
        if (p == range.End.Paragraph && range.End.Offset <= range.Start.Offset &&
            !(p == range.Start.Paragraph && range.End.Offset >= m_doc.ParagraphLength(p)))
            return;
        if (m_tableDepth == 0 && m_doc.IsInTable(p)) {
            // The start is not moved here: the loop relies on WriteTable to move it past the rows
            // it wrote, or it would never end. Inside a table the depth is above 0 and paragraphs
            // are written as plain ones.
            WriteTable(range, parent);
            continue;
        }
        const int32_t length = m_doc.ParagraphLength(p);
        if (p == range.End.Paragraph) {
            WriteParagraph(p, range.Start.Offset, std::min(range.End.Offset, length), parent);
            return;
        }
        WriteParagraph(p, range.Start.Offset, length, parent);
        range.Start = TDocPosition{p + 1, 0};
    }
}

/// A font is written by its name: one of the base's name is the base's, as it is read back.
static void UnsetFontOfTheSameName(TCharFormat& format, const TCharFormat& base)
{
    // Two different handles can carry the same name, which the comparison of numbers in
    // UnsetEqualCharAttrs does not catch. An unset font on either side leaves nothing to compare.
    const int32_t font = format[CharAttr::Font];
    if (font == Unset || base[CharAttr::Font] == Unset)
        return;
    if (FontNameOf(TFontHandle(files::CanonicalFont(font))) ==
        FontNameOf(TFontHandle(files::CanonicalFont(base[CharAttr::Font]))))
        format[CharAttr::Font] = Unset;
}

TXML& TDocxWriter::CurrentRun()
{
    // The run is made when content first needs it and then reused. Its properties are fixed at
    // that moment, so a change to m_runFormat or to the note and field flags shows only after
    // EndRun.
    if (m_run)
        return *m_run;
    // A run left without content goes before the next is made.
    if (TXML* last = m_p->LastChild();
        last && last->Name() == "w:r" &&
        (last->ChildCount() == 0 || (last->ChildCount() == 1 && last->FirstChild()->Name() == "w:rPr")))
        m_p->RemoveLastChild();
    m_run = &m_p->AddWChild("r");
    // Only what differs from the styles is written: the base is the paragraph style, overlaid by
    // the character style if there is one. Bold text in a bold style thus gets no bold of its own.
    TCharFormat base = m_styles[size_t(m_paragraphStyle)].Char;
    TCharFormat props = m_runFormat;
    // The style of a note's mark wins over the run's own character style, which is looked at only
    // when neither flag is set. -1 stands for no character style.
    int32_t markStyle = m_inFootnoteMark ? m_footnoteStyle : m_inEndnoteMark ? m_endnoteStyle : -1;
    // The run's own character style, whose properties the style then gives.
    if (const int32_t own = m_runFormat[CharAttr::CharStyle];
        markStyle < 0 && own >= 0 && size_t(own) < m_styles.size() && m_styles[size_t(own)].Character)
        markStyle = own;
    if (markStyle >= 0)
        OverlayCharFormat(base, m_styles[size_t(markStyle)].Char);
    UnsetEqualCharAttrs(props, base);
    UnsetFontOfTheSameName(props, base);
    // Written anew in both cases, so that a style number that is out of range, or that names a
    // paragraph style, never reaches the file.
    props[CharAttr::CharStyle] = markStyle >= 0 ? markStyle : Unset;
    if (m_fieldCodes)
        props[CharAttr::Font] = Unset;
    // Put back from the run even where it equals the style's and was dropped above, so that the
    // code of a date or time field states its language itself.
    if (m_fieldCodes && m_fieldLanguage)
        props[CharAttr::Language] = m_runFormat[CharAttr::Language];
    WriteRunProps(props, *m_run);
    return *m_run;
}

TXML& TDocxWriter::CurrentText()
{
    TXML& run = CurrentRun();
    // Text is joined to the last element only if that is a text element. For "a", a tab and "b"
    // the run gets a text, a tab and a second text, which keeps their order.
    if (TXML* last = run.LastChild(); last && last->Name() == "w:t")
        return *last;
    return run.AddWChild("t");
}

void TDocxWriter::WriteParagraphFormat(int32_t index, TXML& p, bool dropCapFrame, bool secondPart)
{
    const TPar& paragraph = *m_doc.Paragraph(index);
    // Works on a copy: the paragraph in the document keeps its format.
    TParFormat format = paragraph.Format();
    // The drop cap's paragraph starts from the defaults and takes its line height from the cap.
    // Keeping it with the next paragraph ties it to the text it belongs to.
    if (dropCapFrame) {
        DefaultParFormat(format);
        format.LineSpacing = int16_t(m_dropCapHeight);
        format.LineSpacingMultiple = 0;
        format.LeftIndent = paragraph.Format().LeftIndent;
        format.PageBreakBefore = paragraph.Format().PageBreakBefore;
        format.KeepWithNext = 1;
        format.Background = AutoColor;
    }
    // The page break was already given to the drop cap's paragraph; repeated here it would part
    // the cap from its text.
    if (secondPart)
        format.PageBreakBefore = 0;
    const TParFormat& style = m_styles[size_t(m_paragraphStyle)].Par;
    // The full values are kept before the equal ones are unset, since the checks below have to
    // compare against what the paragraph really has.
    const TParFormat own = format;
    UnsetEqualParAttrs(format, style);
    // What a reader gives the paragraph from what is left: its list level, then its style and the
    // style's list level. Where that differs from the paragraph, the paragraph's value is written.
    auto levelOf = [](const TParFormat& f, TParFormat& out) {
        // Neither 0 nor 0x80000000 leads to a list. Without one the function gives false and
        // leaves out untouched, so the callers use the level only after true.
        const TAutoList* list =
            f.List != 0x80000000u && f.List != 0 ? TAutoList::FromHandle(ListOf(f)) : nullptr;
        if (!list)
            return false;
        // A list without a level of its own is read at level 0.
        out = list->Level(f.ListLevel == UnsetByte ? 0 : std::clamp<int>(f.ListLevel, 0, 8)).LevelParFormat;
        // A level's format may carry a style and list of its own. Left in, they would flow into
        // the expected values as if the paragraph had them.
        UnsetParAttr(out, ParAttr::Style);
        UnsetParAttr(out, ParAttr::List);
        UnsetParAttr(out, ParAttr::ListLevel);
        return true;
    };
    // Each fill touches only what is still unset, so the order of the calls is the order of
    // precedence. Example: paragraph and style both have left indent 0, the list level 360. The 0
    // is dropped as equal to the style, the expected value becomes 360, and the loop below writes
    // the 0 back.
    TParFormat expected = format;
    TParFormat level;
    if (levelOf(format, level))
        FillUnsetParAttrs(expected, level);
    FillUnsetParAttrs(expected, style);
    if (levelOf(style, level))
        FillUnsetParAttrs(expected, level);
    // The style is left out because it is set further down; the tab table is not compared here.
    for (int slot = 0; slot < ParAttr::Count; ++slot)
        if (slot != ParAttr::TabTable && slot != ParAttr::Style &&
            GetParAttr(expected, slot) != GetParAttr(own, slot))
            CopyParAttr(format, slot, own);
    // The two indents are written as a pair: if either is needed, both take the paragraph's own
    // values.
    if (format.FirstIndent != UnsetWord || format.LeftIndent != UnsetWord) {
        format.FirstIndent = own.FirstIndent;
        format.LeftIndent = own.LeftIndent;
    }
    // A list without its level is read at level 0 by other readers: the level goes with it.
    if (!IsParAttrUnset(format, ParAttr::List) && IsParAttrUnset(format, ParAttr::ListLevel))
        format.ListLevel = own.ListLevel != UnsetByte     ? own.ListLevel
                           : style.ListLevel != UnsetByte ? style.ListLevel
                                                          : int8_t(0);
    // The number WriteParagraph settled on, which can differ from the paragraph's when that was
    // out of range or named a character style.
    format.Style = int16_t(m_paragraphStyle);
    // In the file a paragraph is in a table by standing inside the table's elements, not by a
    // property.
    UnsetParAttr(format, ParAttr::InTable);
    m_pPr = WriteParagraphProps(format, p);
}

void TDocxWriter::WriteParagraph(int32_t index, int32_t startOffset, int32_t endOffset, TXML& parent)
{
    TPar& paragraph = *m_doc.Paragraph(index);
    // Done before the content's address and size are taken below. The cursors read that memory
    // directly, so the content must not change while they run.
    paragraph.NormaliseContent();
    m_p = &parent.AddWChild("p");
    m_parent = &parent;
    m_pPr = nullptr;
    m_run = nullptr;
    m_paragraphEnd = false;
    m_paragraphIndex = index;
    // An index outside the style table is brought into it, and a character style is replaced by
    // style 0. CurrentRun and WriteParagraphFormat index the table with this number without
    // checking again.
    m_paragraphStyle = std::clamp<int32_t>(paragraph.Format().Style, 0, int32_t(m_styles.size()) - 1);
    if (m_styles[size_t(m_paragraphStyle)].Character)
        m_paragraphStyle = 0;
    m_dropCapPending = false;
    // A part that starts further in has no drop cap to set apart. The cap's data is copied to
    // members here because WriteParagraphFormat needs the height at once.
    if (startOffset == 0)
        if (TField* dropCap = files::LeadingDropCap(paragraph); dropCap && dropCap->DropCapData) {
            const TDropCapData& data = *dropCap->DropCapData;
            m_dropCapPending = true;
            m_dropCapKind = data.Kind;
            m_dropCapLines = data.Lines;
            m_dropCapDistance = data.Distance;
            m_dropCapHeight = data.Height;
        }
    WriteParagraphFormat(index, *m_p, m_dropCapPending, false);
    {
        // The format in force at the start offset seeds the runs, so codes before a partial range
        // need not be replayed. The flag is meant for this one query, hence the block of its own.
        TStateFlagScope flag(m_doc);
        flag.Push(TStateFlag::NoFieldEdgeRule);
        m_doc.CharFormatInParagraph(index, startOffset, m_runFormat);
    }
    // Ends held back by the paragraph before are written ahead of this one's content. The list is
    // taken out first, as WriteObjectCode can add to it; m_paragraphEnd is already false, so the
    // ends are not put off again.
    const std::vector<TField*> deferred = std::move(m_deferredEnds);
    m_deferredEnds.clear();
    for (TField* field : deferred)
        WriteObjectCode(false, *field);

    const host::TMemory& content = paragraph.Content();
    const uint8_t* bytes = content.Data();
    const size_t size = content.Size();
    // Offset 0 means the very first byte, so that codes standing before the first character are
    // read too.
    const size_t p = startOffset == 0 ? 0 : paragraph.StreamOffsetOf(startOffset);
    // The end is moved past the closing codes that directly follow it. A field whose result ends
    // exactly where the range does is so closed by its own code.
    TContentCursor closes(bytes, endOffset >= paragraph.Length() ? size : paragraph.StreamOffsetOf(endOffset),
                          size);
    while (closes.NextIs(TContentKind::ObjectClose))
        closes.Next();
    const size_t end = closes.Offset();
    const TSection* endedSection = nullptr;
    const TStory story = m_doc.StoryOfParagraph(index);
    std::u16string chars;
    TContentCursor cursor(bytes, p, end);
    while (true) {
        const TContentItem item = cursor.Next();
        if (item.IsText()) {
            if (m_checkBoxResult)
                continue; // a check box's character: readers draw the box from its state
            chars.resize(item.CharCount());
            for (size_t i = 0; i < chars.size(); ++i)
                chars[i] = item.CharAt(i);
            CurrentText().Text += chars;
            continue;
        }
        if (!item.IsCode())
            break; // the end, or bytes cut short (streams are checked when they enter a paragraph)
        const int32_t value = item.Value;
        if (item.IsAttribute()) {
            // A code that repeats the current value does not split the run.
            if (m_runFormat[item.Attribute()] != value) {
                m_runFormat[item.Attribute()] = value;
                EndRun();
            }
            continue;
        }
        switch (item.Kind) {
        case TContentKind::Special:
            switch (item.SpecialKind()) {
            case SpecialChar::ParagraphEnd:
                // The mark itself adds no element. It changes where later codes go: a field's end
                // waits for the next paragraph, and a bookmark's mark goes to the parent.
                m_paragraphEnd = true;
                break;
            case SpecialChar::ColumnBreak:
                CurrentRun().AddWChild("br").AddWAttr("type", "column");
                break;
            case SpecialChar::LineBreak:
                CurrentRun().AddWChild("br").AddWAttr("type", "textWrapping");
                break;
            case SpecialChar::PageBreak:
                CurrentRun().AddWChild("br").AddWAttr("type", "page");
                break;
            case SpecialChar::Tab:
                CurrentRun().AddWChild("tab");
                break;
            case SpecialChar::NoBreakSpace:
                CurrentText().Text += u'\u00A0';
                break;
            case SpecialChar::NoBreakHyphen:
                CurrentRun().AddWChild("noBreakHyphen");
                break;
            case SpecialChar::OptionalHyphen:
                CurrentRun().AddWChild("softHyphen");
                break;
            case SpecialChar::AutoNoteNumber:
                // The number is meaningful inside a note's own story; in other stories the code
                // writes nothing.
                if (story == TStory::Footnotes)
                    CurrentRun().AddWChild("footnoteRef");
                else if (story == TStory::Endnotes)
                    CurrentRun().AddWChild("endnoteRef");
                break;
            default:
                break;
            }
            break;
        case TContentKind::SectionEnd:
            m_paragraphEnd = true;
            // Remembered until the content is done, since the section's properties follow the
            // mark's look in the paragraph's properties.
            endedSection = TSection::FromHandle(item.Section());
            break;
        case TContentKind::CellEnd:
        case TContentKind::RowEnd:
            m_paragraphEnd = true;
            break;
        case TContentKind::InlineShape:
            // A linked picture is saved as its link: the field's result stays empty.
            if (TShape* shape = TShape::FromHandle(item.Shape());
                shape && shape->Owner() == &m_doc && !InLinkedPicture(m_open))
                WriteShape(*shape, CurrentRun());
            break;
        case TContentKind::ObjectOpen: {
            TField* field = TField::FromHandle(item.Field());
            // A field of another document is passed over. It never enters the open list, so its
            // closing code is ignored as well.
            if (!field || field->Owner() != &m_doc)
                break;
            // A field whose result is empty is written without its separator, so that a
            // reader gives it no result of its own (the close may lie past the range).
            const TContentItem next = TContentCursor(bytes, cursor.Offset(), size).Peek();
            m_emptyFieldResult = next.Kind == TContentKind::ObjectClose && next.Value == value;
            // The box's state is the first character of the field's result, with attribute codes
            // before it skipped. A separate cursor looks ahead, so the main one still reads the
            // result. Both answers must be set before WriteObjectCode, which uses them.
            TContentCursor result(bytes, cursor.Offset(), size);
            TContentItem first = result.Peek();
            while (first.IsAttribute()) {
                result.Skip(first);
                first = result.Peek();
            }
            m_checkBoxChecked = first.IsText() && first.CharCount() > 0 && first.CharAt(0) == CheckedBoxChar;
            // WriteNoteReference makes the mark's run at once, so these codes have to be in
            // m_runFormat before it is called. They are taken from the main cursor and not met
            // again.
            if (field->Kind == ObjectKind::NoteReference) {
                // The mark's own look, given by the codes right after its start.
                for (TContentItem code = cursor.Peek(); code.IsAttribute(); code = cursor.Peek()) {
                    m_runFormat[code.Attribute()] = code.Value;
                    cursor.Skip(code);
                }
            }
            WriteObjectCode(true, *field);
            break;
        }
        case TContentKind::ObjectClose: {
            TField* field = TField::FromHandle(item.Field());
            if (!field || field->Owner() != &m_doc)
                break;
            if (field->Kind == ObjectKind::DropCap && m_dropCapPending) {
                // The rest of the paragraph goes into a paragraph of its own.
                m_dropCapPending = false;
                // One paragraph of the document becomes two in the file. The first holds the cap;
                // this one has the same index, and m_pPr now points to its properties, so the
                // mark's look and a section's end land here.
                m_p = &parent.AddWChild("p");
                m_run = nullptr;
                WriteParagraphFormat(index, *m_p, false, true);
                break;
            }
            WriteObjectCode(false, *field);
            break;
        }
        default:
            break;
        }
    }
    // No later paragraph could take the ends, so what is still open is closed here, innermost
    // first. The loop ends because WriteObjectCode does not defer in this paragraph and removes
    // the field from the list.
    if (index == m_rangeLastParagraph)
        while (!m_open.empty())
            WriteObjectCode(false, *m_open.back());
    // The paragraph mark's look: what differs from the paragraph style.
    TCharFormat mark = m_runFormat;
    UnsetEqualCharAttrs(mark, m_styles[size_t(m_paragraphStyle)].Char);
    UnsetFontOfTheSameName(mark, m_styles[size_t(m_paragraphStyle)].Char);
    mark[CharAttr::CharStyle] = Unset;
    if (!IsCharFormatClear(mark)) {
        if (!m_pPr)
            m_pPr = &m_p->AddWChild("pPr");
        // The mark's properties come before a section's.
        WriteRunProps(mark, *m_pPr);
    }
    if (endedSection) {
        if (!m_pPr)
            m_pPr = &m_p->AddWChild("pPr");
        WriteSectionProps(*endedSection, *m_pPr);
    }
    m_dropCapPending = false;
    m_run = nullptr;
    // Counts paragraphs placed directly in the body; those in notes, headers and table cells are
    // not reported.
    if (&parent == m_body && m_doc.StoryOfParagraph(index) == TStory::Main)
        m_ctx.ParagraphWritten();
}

// ---- objects

void TDocxWriter::WriteObjectCode(bool open, TField& field)
{
    if (open) {
        switch (field.Kind) {
        case ObjectKind::Field: {
            // The field's codes get a run of their own, ended before and after, because CurrentRun
            // writes properties differently while m_fieldCodes is set.
            EndRun();
            m_fieldCodes = true;
            m_fieldLanguage = IsDateTimeFieldCode(field.Code);
            TXML& run = CurrentRun();
            m_fieldLanguage = false;
            TXML& begin = run.AddWChild("fldChar").AddWAttr("fldCharType", "begin");
            // A check box inside another one's result is written as an ordinary field, since
            // m_checkBoxResult can remember just one.
            const bool checkBox = field.Code == FieldCode::FormCheckBox && !m_checkBoxResult;
            if (checkBox) {
                // The box's state goes in its form data; the field has no result of its own.
                TXML& data = begin.AddWChild("ffData");
                data.AddWChild("enabled");
                data.AddWChild("calcOnExit").AddWVal("0");
                TXML& box = data.AddWChild("checkBox");
                box.AddWChild("sizeAuto");
                box.AddWChild("default").AddWValInt(m_checkBoxChecked ? 1 : 0);
                m_checkBoxResult = &field;
            }
            run.AddWChild("instrText").Text = u" " + field.Text + u" ";
            // The separator is what announces a result. An index entry, an empty result and a
            // check box have none, so the end mark follows the instruction directly.
            if (field.Code != FieldCode::IndexEntry && !m_emptyFieldResult && !checkBox)
                run.AddWChild("fldChar").AddWAttr("fldCharType", "separate");
            m_fieldCodes = false;
            EndRun();
            break;
        }
        case ObjectKind::Bookmark:
            if (!(field.Flags & FieldFlag::HiddenBookmark))
                AddBookmarkMark(field, "bookmarkStart").AddWAttrW("name", field.Text);
            // Text after the mark must start a new run; the current one stands before the mark,
            // and adding to it would move the text out of the bookmark.
            EndRun();
            break;
        case ObjectKind::NoteReference:
            WriteNoteReference(field);
            break;
        case ObjectKind::NoteMark:
            if (m_doc.StoryOfParagraph(m_paragraphIndex) == TStory::Endnotes)
                m_inEndnoteMark = true;
            else
                m_inFootnoteMark = true;
            EndRun();
            break;
        case ObjectKind::ShapeAnchor:
            if (field.Shape && field.Shape->Owner() == &m_doc)
                WriteShape(*field.Shape, CurrentRun());
            break;
        default:
            break;
        }
        // Kinds that write nothing, and hidden bookmarks, are entered too, so that each close
        // finds its open.
        m_open.push_back(&field);
        return;
    }
    // A field opened before the range began is not in the list. Its close is dropped, or the file
    // would hold an end without a start.
    const auto found = std::find(m_open.begin(), m_open.end(), &field);
    if (found == m_open.end())
        return;
    // A close after the paragraph's end belongs to the next paragraph, whose start writes it. The
    // field stays in the open list meanwhile. The last paragraph has no successor and closes at
    // once.
    if (m_paragraphEnd && m_paragraphIndex != m_rangeLastParagraph) {
        if (std::find(m_deferredEnds.begin(), m_deferredEnds.end(), &field) == m_deferredEnds.end())
            m_deferredEnds.push_back(&field);
        return;
    }
    switch (field.Kind) {
    case ObjectKind::Field:
        if (m_checkBoxResult == &field)
            m_checkBoxResult = nullptr;
        EndRun();
        m_fieldCodes = true;
        CurrentRun().AddWChild("fldChar").AddWAttr("fldCharType", "end");
        m_fieldCodes = false;
        EndRun();
        break;
    case ObjectKind::Bookmark:
        if (!(field.Flags & FieldFlag::HiddenBookmark))
            AddBookmarkMark(field, "bookmarkEnd");
        EndRun();
        break;
    case ObjectKind::NoteReference:
    case ObjectKind::NoteMark:
        // From here on runs take their own look again; the run is ended so that the change shows.
        m_inFootnoteMark = m_inEndnoteMark = false;
        EndRun();
        break;
    default:
        break;
    }
    m_open.erase(std::find(m_open.begin(), m_open.end(), &field));
}

int64_t TDocxWriter::BookmarkId(const model::TField& field)
{
    // Bookmarks are numbered in the order they are written: a file read and saved again keeps
    // its ids, whatever order the document keeps its fields in.
    const auto [found, added] = m_fieldIds.emplace(&field, int64_t(m_fieldIds.size()));
    return found->second;
}

TXML& TDocxWriter::AddBookmarkMark(const TField& field, std::string_view element)
{
    // A mark after the last paragraph's end goes after the paragraph, where a reader puts it back.
    TXML& holder = m_paragraphEnd && m_parent ? *m_parent : *m_p;
    return holder.AddWChild(element).AddWAttrInt("id", BookmarkId(field));
}

void TDocxWriter::WriteNoteReference(TField& mark)
{
    // The note's text is written in full at the moment its reference is met, so notes stand in
    // their part in the order of their references. Without a partner in this document no reference
    // is written.
    TField* note = mark.Partner;
    if (!note || note->Owner() != &m_doc) {
        EndRun();
        return;
    }
    const int kind = note->NoteKind == model::NoteType::Endnote ? 2 : 1;
    // Must come first: the part's pointer is followed on the next line.
    WriteNoteSeparators(kind);
    TDocxWriterPart& part = *(kind == 2 ? m_endnotesPart : m_footnotesPart);
    // The number is taken before the story is written, so that a note referred to inside this one
    // gets the next.
    const int32_t id = (kind == 2 ? m_endnoteIds : m_footnoteIds)++;
    TXML& entry = part.Root->AddWChild(kind == 2 ? "endnote" : "footnote");
    entry.AddWAttrInt("id", id);
    TDocRange range;
    if (FieldRange(*note, range))
        WriteStory(range, part, entry);
    // A note must hold a paragraph.
    if (entry.ChildCount() == 0)
        entry.AddWChild("p");
    // The flags are set after WriteStory, which puts back the outer ones. They give the reference
    // its style and stay set until the reference's close, so that a custom mark's text has the
    // same look.
    EndRun();
    if (kind == 2)
        m_inEndnoteMark = true;
    else
        m_inFootnoteMark = true;
    TXML& reference = CurrentRun().AddWChild(kind == 2 ? "endnoteReference" : "footnoteReference");
    if (!(mark.Flags & FieldFlag::AutoNumbered))
        reference.AddWAttr("customMarkFollows", "1");
    reference.AddWAttrInt("id", id);
}

// ---- sections

void TDocxWriter::WriteSectionProps(const TSection& section, TXML& parent)
{
    // The schema fixes the order of the children: header and footer references, note formats,
    // type, page size, margins, line numbers, page numbers, columns, then the two flags. A new
    // element has to go in its proper place.
    TXML& sectPr = parent.AddWChild("sectPr");
    static constexpr int Slots[] = {HeaderFooterSlot::LeftHeader,  HeaderFooterSlot::RightHeader,
                                    HeaderFooterSlot::LeftFooter,  HeaderFooterSlot::RightFooter,
                                    HeaderFooterSlot::FirstHeader, HeaderFooterSlot::FirstFooter};
    for (int slot : Slots)
        WriteHeaderFooter(slot, section, sectPr);
    WriteNoteFormat(section.Footnotes, sectPr.AddWChild("footnotePr"));
    WriteNoteFormat(section.Endnotes, sectPr.AddWChild("endnotePr"));
    int32_t number = -1;
    m_doc.Sections().UpdateSectionRanges();
    for (int32_t i = 0; i < m_doc.Sections().Count(); ++i)
        if (m_doc.Sections().At(i) == &section)
            number = i;
    // The document keeps a break with the section before it, the file with the section it starts.
    // Section 2 therefore takes its type from section 1, counting from 0; section 0 has none
    // before it, and a section not found stays at -1.
    if (number > 0) {
        const TBreakKind kind = m_doc.Sections().At(number - 1)->Format.BreakKind;
        const char* names[] = {"continuous", nullptr, "evenPage", "oddPage"};
        // Value 1 has no name in the table: the element is left out and readers take their
        // default, a new page.
        const int k = int(kind);
        if (k >= 0 && k <= 3 && names[k])
            sectPr.AddWChild("type").AddWVal(names[k]);
    }
    const TPageParams& page = section.PageParams;
    TXML& size = sectPr.AddWChild("pgSz");
    size.AddWAttrInt("w", page.PaperWidth).AddWAttrInt("h", page.PaperHeight);
    if (page.Orientation == 1)
        size.AddWAttr("orient", "landscape");
    sectPr.AddWChild("pgMar")
        .AddWAttrInt("top", page.TopMargin)
        .AddWAttrInt("right", page.RightMargin)
        .AddWAttrInt("bottom", page.BottomMargin)
        .AddWAttrInt("left", page.LeftMargin)
        .AddWAttrInt("header", page.HeaderDistance)
        .AddWAttrInt("footer", page.FooterDistance)
        .AddWAttrInt("gutter", 0);
    if (page.LineNumberCountBy > 0) {
        TXML& lines = sectPr.AddWChild("lnNumType");
        lines.AddWAttrInt("countBy", page.LineNumberCountBy);
        if (page.LineNumberDistance > 0)
            lines.AddWAttrInt("distance", page.LineNumberDistance);
        // The file's start is one lower than the document's, and not below 0: 5 is written as 4,
        // and both 1 and 0 as 0.
        lines.AddWAttrInt("start", std::max(page.LineNumberStart - 1, 0));
        if (page.LineNumberRestart == 1)
            lines.AddWAttr("restart", "newSection");
        else if (page.LineNumberRestart == 2)
            lines.AddWAttr("restart", "continuous");
    }
    static constexpr const char* PageFormats[] = {"decimal", "lowerLetter", "upperLetter", "lowerRoman",
                                                  "upperRoman"};
    TXML& numbers = sectPr.AddWChild("pgNumType");
    // A format number above 4 is written as the last in the table.
    numbers.AddWAttr("fmt", PageFormats[std::min<int>(section.PageNumberFormat, 4)]);
    if (section.PageNumberStart != -1)
        numbers.AddWAttrInt("start", section.PageNumberStart);
    const TSectionFormat& format = section.Format;
    TXML& cols = sectPr.AddWChild("cols");
    // Kept within the table of columns, which the loop below indexes up to this count.
    const int32_t count = std::clamp(format.ColumnCount, 1, MaxColumns);
    if (!format.EqualColumns && count > 1)
        cols.AddWAttr("equalWidth", "0");
    if (format.LineBetween)
        cols.AddWAttr("sep", "1");
    cols.AddWAttrInt("space", format.Spacing);
    if (count > 1) {
        cols.AddWAttrInt("num", count);
        if (!format.EqualColumns)
            for (int32_t c = 0; c < count; ++c) {
                TXML& col = cols.AddWChild("col");
                col.AddWAttrInt("w", format.Columns[size_t(c)].Width);
                // The space belongs between columns: of three, the first two have one and the last
                // has none.
                if (c + 1 < count)
                    col.AddWAttrInt("space", format.Columns[size_t(c)].SpaceAfter);
            }
    }
    if (page.EndnotesNotAtEnd)
        sectPr.AddWChild("noEndnote");
    if (page.TitlePage)
        sectPr.AddWChild("titlePg");
}

void TDocxWriter::WriteHeaderFooter(int slot, const TSection& section, TXML& sectPr)
{
    TField* container = section.HeadersFooters[size_t(slot)];
    if (!container || container->Owner() != &m_doc)
        return;
    const files::TDocSavingOptions& options = m_ctx.Options();
    // This is the range of the whole save, not of the story at hand. A section whose end is not
    // saved gets no headers or footers.
    TDocRange saved;
    saved.Start = options.RangeStart;
    saved.End = options.RangeEnd;
    if (!section.RangeReachesEnd(saved))
        return;
    TDocRange range;
    if (!FieldRange(*container, range))
        return;
    // Empty ones too: an empty paragraph still takes its line, and it reads back as it was.
    const bool header = slot == HeaderFooterSlot::LeftHeader || slot == HeaderFooterSlot::RightHeader ||
                        slot == HeaderFooterSlot::FirstHeader;
    // The counters run through the whole save, so each section's headers and footers get files of
    // their own and no name is used twice.
    const std::string file = header ? "header" + std::to_string(m_headers++) + ".xml"
                                    : "footer" + std::to_string(m_footers++) + ".xml";
    TDocxWriterPart& part = AddPart("word/" + file, header ? "w:hdr" : "w:ftr");
    part.Root->SpacePreserve = 1;
    AddDocxNamespaces(*part.Root, "document");
    AddOverrideContentType("/word/" + file, DocxContentType(header ? "header" : "footer"));
    // Left pages are the even ones. The right page's header or footer serves as the default.
    const char* type = slot == HeaderFooterSlot::LeftHeader || slot == HeaderFooterSlot::LeftFooter ? "even"
                       : slot == HeaderFooterSlot::FirstHeader || slot == HeaderFooterSlot::FirstFooter
                           ? "first"
                           : "default";
    // The relationship belongs to the document's part, where the section's properties stand, and
    // its target is the bare name, relative to the word folder.
    sectPr.AddWChild(header ? "headerReference" : "footerReference")
        .AddWAttr("type", type)
        .AddAttr("r:id", AddRelationship(*m_documentPart,
                                         DocxRelationshipType(header ? "/header" : "/footer"), file));
    WriteStory(range, part, *part.Root);
    // The root must hold at least one paragraph, also when the story wrote none.
    if (part.Root->ChildCount() == 0)
        part.Root->AddWChild("p");
}

} // namespace packages
