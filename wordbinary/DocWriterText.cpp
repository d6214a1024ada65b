// The DOC writer's text: the stories in their order, each paragraph's characters
// and codes with its runs, fields, bookmarks, notes, drop caps, table rows and the
// header and footer story.

#include "wordbinary/DocWriterInternal.h"

#include "wordbinary/EscherRecord.h"
#include "wordbinary/Sprms.h"

#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "model/TabStops.h"
#include "model/Units.h"

#include <algorithm>
#include <cstring>

namespace wordbinary {

using namespace model;

// The text starts at byte 0x600, so a position is the distance from there in characters: m_fc
// 0x60A is position 10 in 8-bit text and 5 in 16-bit text. It is right only while m_fc stands in
// the text.
int32_t TDocWriter::Cp() const
{
    return int32_t((m_fc - 0x600) >> (m_eightBit ? 0 : 1));
}

// Every character of a run of text has a byte in the 8-bit code page.
static bool FitsEightBits(const TContentItem& run)
{
    const uint8_t* bytes = run.Data;
    const size_t size = run.Bytes;
    size_t i = 0;
    // Four ASCII characters at a time.
    for (; i + 8 <= size; i += 8) {
        uint64_t words;
        std::memcpy(&words, bytes + i, 8);
        // The mask covers all but the low seven bits of each of the four characters, so a zero
        // result means that all four are below 0x80. From the first group that fails, the loop
        // below checks the rest one by one.
        if ((words & 0xFF80FF80FF80FF80ull) != 0)
            break;
    }
    for (; i + CharBytes <= size; i += CharBytes) {
        const char16_t c = char16_t(ReadWord(bytes + i));
        if (c >= 0x80 && !(c >= 0xA0 && c <= 0xFF) && !IsCp1252Char(c))
            return false;
    }
    return true;
}

// Decides for the whole document at once, before any text is written: WriteChars, Cp and all run
// limits use the chosen width, so it must not change afterwards. One paragraph text character
// without a byte in the code page makes everything 16-bit.
void TDocWriter::ChooseTextEncoding()
{
    m_eightBit = true;
    for (int32_t p = 0; p < m_doc.ParagraphCount() && m_eightBit; ++p) {
        for (const TContentItem& item : TContentCursor(*m_doc.Paragraph(p))) {
            if (item.IsText() && !FitsEightBits(item)) {
                m_eightBit = false;
                break;
            }
        }
    }
    for (const auto& field : m_doc.Fields().All())
        if (m_eightBit && field->Kind == ObjectKind::Field)
            for (char16_t c : field->Text)
                if (c >= 256) {
                    m_eightBit = false;
                    break;
                }
}

// Sets the character and paragraph formats that the next runs are compared with. The resolved
// formats are kept per style, so a long document resolves each style once; an unknown style gives
// the defaults.
void TDocWriter::SetBaseFormats(int32_t styleIndex)
{
    if (styleIndex == m_baseStyle)
        return;
    // The open run must be closed first: CloseRun writes the run as its difference from
    // m_baseChar, and that has to be the base its characters were written under.
    CloseRun();
    m_baseStyle = styleIndex;
    auto found = m_styleFormats.find(styleIndex);
    if (found == m_styleFormats.end()) {
        TCharFormat character;
        TParFormat paragraph;
        DefaultCharFormat(character);
        DefaultParFormat(paragraph);
        if (const TStyle* style = m_doc.Styles().Find(styleIndex))
            style->ResolveFormat(&character, &paragraph, ResolveFlag::KeepLanguage);
        found = m_styleFormats.emplace(styleIndex, std::make_pair(character, paragraph)).first;
    }
    m_baseChar = found->second.first;
    m_basePar = found->second.second;
}

// The formats a run has without properties of its own: its paragraph style's, with what its
// character style sets over them, as the reader gives them to every run of that style.
TCharFormat TDocWriter::RunBaseFormat(const TCharFormat& run) const
{
    TCharFormat base = m_baseChar;
    // The same choice as in EncodeCharProps: inside a note reference the built-in reference style
    // counts, not the run's own. The two must agree, or attributes would be left out against a
    // style that was not written.
    const int32_t charStyle = m_inNoteReference >= 0
                                  ? m_doc.Styles().IndexOfBuiltIn(m_inNoteReference == 1 ? 42 : 38)
                                  : run[CharAttr::CharStyle];
    if (charStyle == Unset || charStyle < 0 || charStyle >= m_doc.Styles().Count())
        return base;
    const TStyle& style = m_doc.Styles().At(charStyle);
    if (style.Kind != model::StyleKind::Character)
        return base;
    // The note reference styles are written on the default paragraph font: their own formats only.
    TCharFormat own = style.CharFormat;
    if (style.BuiltInId != 38 && style.BuiltInId != 42) {
        TParFormat unused;
        style.ResolveFormat(&own, &unused, ResolveFlag::StartUnset | ResolveFlag::KeepLanguage);
    }
    // Only what the character style really sets goes over the paragraph style's values. The style
    // index itself is skipped, as it is not a value to compare runs with.
    for (int a = 0; a < CharAttr::Count; ++a)
        if (own[a] != Unset && a != CharAttr::CharStyle)
            base[a] = own[a];
    return base;
}

// Leaves in the format only what the run does not get from its styles, so that the property lists
// stay short and text without direct formatting gets none.
TCharFormat TDocWriter::RunOwnFormat(const TCharFormat& run) const
{
    TCharFormat format = run;
    const TCharFormat base = RunBaseFormat(run);
    UnsetEqualCharAttrs(format, base);
    // A font is written by its number: one of the base's number is the base's, and styles without
    // a font are read in the file's default font, number 0.
    if (format[CharAttr::Font] != Unset) {
        const int32_t baseFont = base[CharAttr::Font];
        // Two different fonts of the model can have the same number in the file. A font is
        // therefore dropped when the numbers agree, with an Unset or 0 base font counted as number
        // 0.
        const int32_t baseNumber = baseFont == Unset || baseFont == 0 ? 0 : FontNumber(baseFont);
        if (FontNumber(format[CharAttr::Font]) == baseNumber)
            format[CharAttr::Font] = Unset;
    }
    return format;
}

// Ends the run from m_runStart to m_fc with the properties of m_run. Call it before m_run, the
// base formats or m_inNoteReference change, since all three are read here. Without characters
// since the last call it does nothing, so an extra call does no harm.
void TDocWriter::CloseRun()
{
    if (m_fc == m_runStart)
        return;
    TCharFormat format = RunOwnFormat(m_run);
    std::vector<uint8_t>& grpprl = m_runScratch;
    grpprl.clear();
    EncodeCharProps(format, grpprl);
    AddCharRun(m_runStart, m_fc, grpprl);
    m_runStart = m_fc;
}

// Gives one character a run of its own with extra properties, as field characters and note numbers
// need. The extra ones come last, so they win over the run's. The text before is closed first, or
// it would take them on too.
void TDocWriter::WriteSpecialRun(char16_t c, const std::vector<uint8_t>& extra)
{
    CloseRun();
    WriteChar(c);
    TCharFormat format = RunOwnFormat(m_run);
    std::vector<uint8_t>& grpprl = m_runScratch;
    grpprl.clear();
    EncodeCharProps(format, grpprl);
    grpprl.insert(grpprl.end(), extra.begin(), extra.end());
    AddCharRun(m_runStart, m_fc, grpprl);
    m_runStart = m_fc;
}

// ---- stories

void TDocWriter::WriteTextStream()
{
    // Room for the text of every story and for its pages of runs at once: the stream is never
    // copied as it grows. What is reserved and not written is never touched.
    size_t characters = 0;
    for (int32_t p = 0; p < m_doc.ParagraphCount(); ++p)
        characters += size_t(std::max(m_doc.Paragraph(p)->Length(), 0)) + 1;
    const size_t textBytes = characters << (m_eightBit ? 0 : 1);
    m_word.reserve(0x600 + 2 * textBytes + 512 * size_t(m_doc.ParagraphCount()) / 8 + 65536);
    m_word.assign(0x600, 0);
    // All three start at the first byte of the text. From here on each run begins where the last
    // one ended, which the formatting pages depend on.
    m_fc = m_runStart = m_parRunEnd = 0x600;
    m_story = WriterStory::Main;
    m_storyBase = 0;
    // The stories follow each other in the file as main text, footnotes, headers, endnotes. The
    // main text must be first in time as well, because writing it collects the notes whose texts
    // come later.
    m_counts[0] = WriteStoryRange(m_firstParagraph, m_startOffset, m_lastParagraph, m_endOffset);
    WriteNoteStory(0);
    WriteHeaderStory();
    WriteNoteStory(1);
    // If there is any story besides the main text, one more paragraph mark ends the whole text. It
    // is not counted in any of the four story lengths.
    if (m_counts[1] + m_counts[2] + m_counts[3] > 0)
        WriteParagraphMark(m_lastParagraph);
    CloseRun();
    FinishPages();
    // The last section has no break character of its own, so its end is recorded here, after all
    // stories.
    m_sections.emplace_back(Cp(), m_doc.Sections().SectionOfParagraph(m_lastParagraph));
    SetFib32(0x4C, uint32_t(m_counts[0]));
    SetFib32(0x50, uint32_t(m_counts[1]));
    SetFib32(0x54, uint32_t(m_counts[2]));
    SetFib32(0x60, uint32_t(m_counts[3]));
    const uint32_t textEnd = m_fc;
    // The text's start and end as older readers look for them.
    SetFib32(0x18, 0x600);
    SetFib32(0x1C, textEnd);
    WriteDrawings();
    if (!m_headerCps.empty()) {
        std::vector<uint8_t> plc;
        for (int32_t cp : m_headerCps)
            AppendU32(plc, uint32_t(cp));
        PutTable(0xF2, plc);
    }
    // WriteBinTables takes the end of the text from m_fc, so the value saved before WriteDrawings
    // is put back.
    m_fc = textEnd;
    WriteBinTables();
    WriteSections();
    WriteShapeAnchors();
}

int32_t TDocWriter::WriteStoryRange(int32_t firstParagraph, int32_t startOffset, int32_t lastParagraph,
                                    int32_t endOffset)
{
    const uint32_t before = m_fc;
    for (int32_t index = firstParagraph; index <= lastParagraph && index < m_doc.ParagraphCount(); ++index) {
        const TParFormat& format = m_doc.Paragraph(index)->Format();
        // A paragraph without a style, or with one that no longer exists, is written with style 0.
        const int32_t style =
            IsParAttrUnset(format, ParAttr::Style) || !m_doc.Styles().Find(format.Style) ? 0 : format.Style;
        SetBaseFormats(style);
        const int32_t length = m_doc.ParagraphLength(index);
        // The offsets apply only to the first and the last paragraph, those between are written
        // whole. Clamping keeps the end from falling before the start when both lie in one
        // paragraph.
        const int32_t from = index == firstParagraph ? std::clamp(startOffset, 0, length) : 0;
        const int32_t to = index == lastParagraph ? std::clamp(endOffset, from, length) : length;
        WriteParagraph(index, from, to);
        if (m_story == WriterStory::Main)
            m_ctx.ParagraphWritten();
    }
    CloseRun();
    // The length is measured from the bytes written, so it includes the marks and field characters
    // that the writer adds itself.
    return int32_t((m_fc - before) >> (m_eightBit ? 0 : 1));
}

/// The character of the file that stands for a special character of the text; -1 none.
static int CharacterOfSpecial(int32_t kind)
{
    static constexpr std::pair<int32_t, int> Characters[] = {
        {SpecialChar::ColumnBreak, 14},   {SpecialChar::LineBreak, 11},
        {SpecialChar::PageBreak, 12},     {SpecialChar::Tab, 9},
        {SpecialChar::NoBreakSpace, 160}, {SpecialChar::NoBreakHyphen, 30},
        {SpecialChar::OptionalHyphen, 31}};
    for (auto [special, character] : Characters)
        if (special == kind)
            return character;
    return -1;
}

void TDocWriter::WriteParagraph(int32_t index, int32_t from, int32_t to)
{
    TPar& par = *m_doc.Paragraph(index);
    par.NormaliseContent();
    TCharFormat format;
    // The run's format is taken where the range begins, so that attributes set earlier in the
    // paragraph count although their codes lie before it.
    par.CharFormatAt(from, format);
    if (!SameCharFormat(format, m_run)) {
        CloseRun();
        m_run = format;
    }
    m_paragraphEnded = false;
    m_trailingFieldEnds = 0;
    m_dropCapWritten = false;
    const TParFormat& parFormat = par.Format();
    // A collapsed heading is recorded as an empty bookmark at its start. Only headings of the main
    // text outside tables qualify, written from their first character and with the option at 0.
    if (from == 0 && m_story == WriterStory::Main && parFormat.Collapsed == 1 && parFormat.OutlineLevel < 9 &&
        parFormat.InTable != 1 && model::Services().Options().CollapseOption() == 0) {
        std::u16string name;
        for (;;) {
            // The counter goes on from paragraph to paragraph and skips each number whose name is
            // already taken by a bookmark of the document.
            const std::string number = std::to_string(++m_collapsedNumber);
            name = u"_collapsedh_" + std::u16string(number.begin(), number.end());
            bool used = false;
            for (const auto& field : m_doc.Fields().All())
                used |= field->Kind == ObjectKind::Bookmark && field->Text == name;
            if (!used)
                break;
        }
        m_bookmarkNames.push_back(name);
        m_bookmarkStarts.push_back(Cp());
        m_bookmarkEndIndex.push_back(int32_t(m_bookmarkEnds.size()));
        m_bookmarkEnds.push_back(Cp());
    }

    int32_t position = 0;
    for (const TContentItem& item : TContentCursor(par)) {
        if (item.IsText()) {
            // The characters of the range go out at once.
            const int32_t count = int32_t(item.CharCount());
            // The overlap of this text with the range: with from 3, to 10 and five characters at
            // position 0, the characters at 3 and 4 are written. Inside a check box field nothing
            // is, because its result was saved as data.
            const int32_t first = std::max(from, position), last = std::min(to, position + count);
            if (first < last && !m_checkBoxResult)
                WriteContentChars(item.Data + size_t(first - position) * CharBytes, size_t(last - first));
            position += count;
            continue;
        }
        if (!item.IsCode())
            break; // bytes cut short (streams are checked when they enter a paragraph)
        const uint8_t type = item.Type;
        const int32_t value = item.Value;
        if (item.IsAttribute()) {
            // An attribute code takes no position. The run is closed only when the value really
            // changes, so repeated codes do not split it.
            if (position >= from && position <= to && m_run[type] != value) {
                CloseRun();
                m_run[type] = value;
            }
            continue;
        }
        if (item.IsObject()) {
            TField* field = TField::FromHandle(item.Field());
            // An object that is gone or belongs to another document is passed over, so no field is
            // written for a stale code.
            if (!field || field->Owner() != &m_doc)
                continue;
            const bool open = item.Kind == TContentKind::ObjectOpen;
            // Looks ahead to the first character of the field's result, past attribute codes, to
            // learn whether the box is ticked. This must happen before HandleObject, which writes
            // the state when the field opens.
            if (open && field->Kind == ObjectKind::Field && field->Code == FieldCode::FormCheckBox) {
                const host::TMemory& content = par.Content();
                TContentCursor result(content.Data(), item.End(), content.Size());
                TContentItem box = result.Peek();
                for (; box.IsAttribute(); result.Skip(box), box = result.Peek()) {
                }
                m_checkBoxTicked = box.IsText() && box.CharAt(0) == CheckedBoxChar;
            }
            // An object that opens right at the end of the range is left out, but one that closes
            // there is still closed. Otherwise an object that ends with the range would stay open.
            if (open ? (position >= from && position < to) : (position >= from && position <= to))
                HandleObject(open, *field, index);
            continue;
        }
        const bool inside = position >= from && position < to;
        ++position;
        if (!inside)
            continue;
        switch (type & 0x7F) {
        case CodeType::Special:
            switch (value) {
            case SpecialChar::ParagraphEnd:
                WriteChar(13);
                m_paragraphEnded = true;
                break;
            case SpecialChar::AutoNoteNumber: {
                std::vector<uint8_t> spec;
                AppendU16(spec, SprmCode::CharSpecial);
                AppendU8(spec, 1);
                WriteSpecialRun(2, spec);
                break;
            }
            default:
                if (const int character = CharacterOfSpecial(value); character >= 0)
                    WriteChar(char16_t(character));
                break;
            }
            break;
        case CodeType::SectionEnd:
            // The break before the last paragraph's end is not written as one: WriteTextStream
            // records the last section itself. Other breaks are recorded after their character,
            // which thus belongs to the section it ends.
            if (index == m_lastParagraph) {
                WriteChar(13);
            } else {
                WriteChar(12);
                if (TSection* section = TSection::FromHandle(item.Section());
                    section && section->Owner() == &m_doc)
                    m_sections.emplace_back(Cp(), section);
            }
            m_paragraphEnded = true;
            break;
        case CodeType::CellEnd:
        case CodeType::RowEnd:
            // Cells and rows end with the same character; a row's end is told apart by the row
            // properties that WriteParagraphProps adds to its paragraph.
            WriteChar(7);
            m_paragraphEnded = true;
            break;
        case CodeType::InlineShape:
            // A linked picture is saved as its link: the field's result stays empty.
            if (TShape* shape = TShape::FromHandle(item.Shape());
                shape && shape->Owner() == &m_doc && !InLinkedPicture(m_open))
                WriteInlinePicture(*shape);
            break;
        default:
            break;
        }
    }
    if (index == m_lastParagraph) {
        // The range can end inside objects. They are closed innermost first, and from a copy of
        // the list, because HandleObject removes entries from m_open while this loop runs.
        const std::vector<TField*> open = m_open;
        for (size_t k = open.size(); k-- > 0;)
            HandleObject(false, *open[k], index);
    }
    // A range that stops inside a paragraph still needs a paragraph mark. Field ends written
    // before that mark do not trail it, so their count goes back to 0.
    if (!m_paragraphEnded) {
        WriteChar(13);
        m_trailingFieldEnds = 0;
    }
    WriteParagraphProps(index, m_trailingFieldEnds);
}

// Writes the paragraph's properties as their difference from the style's, over the text since the
// last paragraph run. The argument counts the field ends that were written after the paragraph
// mark.
void TDocWriter::WriteParagraphProps(int32_t index, int32_t trailingFieldEnds)
{
    const TPar& par = *m_doc.Paragraph(index);
    TParFormat format = par.Format();
    // The drop cap's paragraph, written before this one, has taken over the page break; kept here
    // too, it would part the letter from its text.
    if (m_dropCapWritten)
        format.PageBreakBefore = 0;
    const TAutoList* list = TAutoList::FromHandle(ListOf(format));
    if (list && format.FirstIndent < 0 && format.LeftIndent > 0) {
        // A hanging list paragraph keeps a stop at its indent for the text after its number.
        const TTabTable& tabs =
            TabManager().Table(IsParAttrUnset(format, ParAttr::TabTable) ? 0 : format.TabTable);
        if (!HasTabStopAt(tabs, format.LeftIndent)) {
            TTabTable copy = tabs;
            AddPackedTabStop(copy, PackTabStop(format.LeftIndent, TabKind::List, 0));
            SortTabStops(copy);
            format.TabTable = int16_t(TabManager().InternTable(copy));
        }
    }
    // With the paragraph's own style as the base, equal attributes are left to the style. The
    // order matters: the tab stop added above is part of the comparison.
    TParFormat own = format;
    UnsetEqualParAttrs(own, m_basePar);
    if (list) {
        const TParFormat& level = list->Level(std::clamp<int>(format.ListLevel, 0, 8)).LevelParFormat;
        // A list level brings its own paragraph format, which a reader applies over the style.
        // Whatever the level sets is therefore written out with the paragraph's value, even where
        // it equals the style's and was just removed.
        for (int a = 0; a < ParAttr::Count; ++a)
            if (a != ParAttr::Style && a != ParAttr::List && a != ParAttr::ListLevel &&
                !IsParAttrUnset(level, a))
                CopyParAttr(own, a, format);
        own.List = format.List;
        own.ListLevel = format.ListLevel;
    }
    // Set after the comparison, which may have removed it: the list has to start with a style
    // number.
    own.Style = int16_t(m_baseStyle);
    std::vector<uint8_t>& grpprl = m_parScratch;
    grpprl.clear();
    EncodeParProps(own, grpprl, false, m_baseStyle);
    // Row properties go on the row's end paragraph only. They can be long, so they are added
    // before the list is measured by MoveHugeParProps.
    if (m_rangeHoldsTables && format.InTable == 1 && m_doc.IsRowEndMarker(index))
        AppendRowProps(index, grpprl);
    MoveHugeParProps(grpprl);
    const uint32_t unit = m_eightBit ? 1 : 2;
    // Field ends after the mark already belong to the next paragraph, so this one stops before
    // them: two of them in 16-bit text take 4 bytes off the end.
    const uint32_t end = m_fc - uint32_t(trailingFieldEnds) * unit;
    AddParRun(m_parRunEnd, end, grpprl);
    m_parRunEnd = end;
    // After the last paragraph there is none to take the trailing field ends, so they get a mark
    // of their own with the same properties.
    if (trailingFieldEnds >= 1 && index == m_lastParagraph) {
        WriteChar(13);
        AddParRun(m_parRunEnd, m_fc, grpprl);
        m_parRunEnd = m_fc;
        CloseRun();
    }
}

// Adds a paragraph mark that the document does not hold, formatted like the end of the given
// paragraph. It resolves that paragraph's style itself and leaves m_run and the base formats as
// they are.
void TDocWriter::WriteParagraphMark(int32_t index)
{
    CloseRun();
    const TPar& par = *m_doc.Paragraph(index);
    WriteChar(13);
    TCharFormat mark;
    TDocPosition end;
    MakePosition(index, std::max(par.Length() - 1, 0), end);
    m_doc.CharFormatAtPosition(end, mark);
    mark[CharAttr::CharStyle] = Unset;
    std::vector<uint8_t> grpprl;
    EncodeCharProps(mark, grpprl);
    AddCharRun(m_runStart, m_fc, grpprl);
    m_runStart = m_fc;
    // The mark's properties against the effective format of its own style, which a reader
    // starts from (the run's base may be another style's).
    TParFormat own = par.Format();
    TParFormat chain;
    DefaultParFormat(chain);
    const int32_t style =
        IsParAttrUnset(own, ParAttr::Style) || !m_doc.Styles().Find(own.Style) ? 0 : own.Style;
    if (const TStyle* found = m_doc.Styles().Find(style))
        found->ResolveFormat(nullptr, &chain, ResolveFlag::KeepLanguage);
    UnsetEqualParAttrs(own, chain);
    // The extra mark must not count as part of a table, even if the paragraph it copies stands in
    // one.
    UnsetParAttr(own, ParAttr::InTable);
    own.Style = int16_t(style);
    grpprl.clear();
    EncodeParProps(own, grpprl, false, style);
    MoveHugeParProps(grpprl);
    AddParRun(m_parRunEnd, m_fc, grpprl);
    m_parRunEnd = m_fc;
}

void TDocWriter::WriteSeparatorMark()
{
    CloseRun();
    WriteChar(13);
    AddCharRun(m_runStart, m_fc, {});
    m_runStart = m_fc;
    std::vector<uint8_t> grpprl;
    // The whole list is style number 0, so the mark has no direct formatting.
    AppendU16(grpprl, 0);
    AddParRun(m_parRunEnd, m_fc, grpprl);
    m_parRunEnd = m_fc;
}

// ---- objects

void TDocWriter::HandleObject(bool open, TField& field, int32_t paragraph)
{
    std::vector<uint8_t> spec;
    AppendU16(spec, SprmCode::CharSpecial);
    AppendU8(spec, 1);
    const auto opened = std::find(m_open.begin(), m_open.end(), &field);
    // An end whose start was not written, because it lies before the range or was skipped below,
    // is dropped. A drop cap is let through: it does its work at its end and is not put in m_open.
    if (!open && opened == m_open.end() && field.Kind != ObjectKind::DropCap)
        return;
    // A note's mark starts a run of its own (its `model::NoteType`); -1 ends it.
    auto markRun = [&](int kind) {
        // Closed before the member changes, because the styles of a run depend on it in both
        // RunBaseFormat and EncodeCharProps.
        CloseRun();
        m_inNoteReference = kind;
        if (kind >= 0)
            m_open.push_back(&field);
        else
            m_open.erase(opened);
    };
    switch (field.Kind) {
    case ObjectKind::Field: {
        const bool entry = field.Code == FieldCode::IndexEntry;
        std::vector<uint8_t> vanish;
        AppendU16(vanish, SprmCode::CharFieldVanish);
        AppendU8(vanish, 1);
        // Each story has its own field table, with positions from StoryCp, while bookmarks use Cp.
        // An index entry gets no place in the table and no separator; it is hidden text instead.
        TFieldTable& table = m_fields[size_t(m_story)];
        if (open) {
            CloseRun();
            if (!entry) {
                table.Cps.push_back(StoryCp());
                table.Descriptors.push_back(0x13);
                table.Descriptors.push_back(field.Code);
            }
            std::vector<uint8_t> begin = spec;
            if (entry)
                begin.insert(begin.end(), vanish.begin(), vanish.end());
            // A date is shown in the language of its field, which other programs take from the
            // field's characters: it is said there whatever the language around it.
            const int32_t language = IsDateTimeFieldCode(field.Code) ? m_run[CharAttr::Language] : Unset;
            std::vector<uint8_t> languageSprms;
            if (language != Unset) {
                for (const uint16_t sprm : {SprmCode::CharLanguage80, SprmCode::CharLanguage}) {
                    AppendU16(languageSprms, sprm);
                    AppendU16(languageSprms, uint16_t(language));
                }
                // Needed only when the run does not write its language itself, which is when it
                // equals the language of its styles.
                if (RunOwnFormat(m_run)[CharAttr::Language] == Unset)
                    begin.insert(begin.end(), languageSprms.begin(), languageSprms.end());
            }
            WriteSpecialRun(19, begin);
            const std::u16string instruction = u" " + field.Text + u" ";
            WriteChars(instruction.data(), instruction.size());
            // The instruction gets the same language as the start character. Its run is written
            // here by hand, and m_runStart moves on so that the next CloseRun finds nothing left.
            if (language != Unset && RunOwnFormat(m_run)[CharAttr::Language] == Unset) {
                std::vector<uint8_t> grpprl;
                EncodeCharProps(RunOwnFormat(m_run), grpprl);
                grpprl.insert(grpprl.end(), languageSprms.begin(), languageSprms.end());
                AddCharRun(m_runStart, m_fc, grpprl);
                m_runStart = m_fc;
            }
            if (field.Code == FieldCode::FormCheckBox && !m_checkBoxResult) {
                // The tick state goes into data, and from here until the field closes
                // WriteParagraph leaves out text. Setting the member after the instruction matters
                // only for what follows it.
                WriteCheckBoxData(m_checkBoxTicked);
                m_checkBoxResult = &field;
            }
            if (entry) {
                TCharFormat format = m_run;
                UnsetEqualCharAttrs(format, m_baseChar);
                format[CharAttr::CharStyle] = Unset;
                std::vector<uint8_t> grpprl;
                EncodeCharProps(format, grpprl);
                grpprl.insert(grpprl.end(), vanish.begin(), vanish.end());
                AddCharRun(m_runStart, m_fc, grpprl);
                m_runStart = m_fc;
            } else {
                CloseRun();
                table.Cps.push_back(StoryCp());
                table.Descriptors.push_back(0x94);
                table.Descriptors.push_back(0xFF);
                WriteSpecialRun(20, spec);
            }
            m_open.push_back(&field);
            return;
        }
        m_open.erase(opened);
        if (m_checkBoxResult == &field)
            m_checkBoxResult = nullptr;
        CloseRun();
        if (!entry) {
            table.Cps.push_back(StoryCp());
            table.Descriptors.push_back(0x95);
            table.Descriptors.push_back(0x80);
        }
        std::vector<uint8_t> end = spec;
        if (entry)
            end.insert(end.end(), vanish.begin(), vanish.end());
        WriteSpecialRun(21, end);
        // The end came after the paragraph mark, so it is counted for WriteParagraphProps, which
        // leaves it to the next paragraph.
        if (m_paragraphEnded)
            ++m_trailingFieldEnds;
        return;
    }
    case ObjectKind::Bookmark:
        // Not entered in m_open, so its end is dropped by the check at the top.
        if (field.Flags & FieldFlag::HiddenBookmark)
            return;
        if (open) {
            m_bookmarkNames.push_back(field.Text);
            m_bookmarkStarts.push_back(Cp());
            m_bookmarkEndIndex.push_back(-1);
            m_openBookmarks.push_back(&field);
            m_open.push_back(&field);
            return;
        }
        m_open.erase(opened);
        for (size_t b = m_openBookmarks.size(); b-- > 0;)
            if (m_openBookmarks[b] == &field && m_bookmarkEndIndex[b] < 0) {
                m_bookmarkEndIndex[b] = int32_t(m_bookmarkEnds.size());
                m_bookmarkEnds.push_back(Cp());
                break;
            }
        return;
    case ObjectKind::NoteReference:
        if (open) {
            TField* note = field.Partner;
            // References count only in the main text and with a note of this document. The order
            // in which they are met here is the order in which WriteNoteStory writes the notes.
            if (!note || note->Owner() != &m_doc || m_story != WriterStory::Main)
                return;
            TNoteTables& notes = m_notes[note->NoteKind == model::NoteType::Endnote ? 1 : 0];
            notes.ReferenceCps.push_back(Cp());
            notes.AutoNumbered.push_back((field.Flags & FieldFlag::AutoNumbered) ? 1 : 0);
            notes.Notes.push_back(note);
            markRun(note->NoteKind == model::NoteType::Endnote ? 1 : 0);
            return;
        }
        markRun(-1);
        return;
    case ObjectKind::NoteMark:
        if (open) {
            if (m_story != WriterStory::Footnotes && m_story != WriterStory::Endnotes)
                return;
            markRun(m_story == WriterStory::Endnotes ? 1 : 0);
            return;
        }
        markRun(-1);
        return;
    case ObjectKind::ShapeAnchor:
        if (open && field.Shape && field.Shape->Owner() == &m_doc)
            WriteShapeAnchor(*field.Shape);
        return;
    case ObjectKind::DropCap: {
        if (open || !field.DropCapData || m_story != WriterStory::Main)
            return;
        const TPar& par = *m_doc.Paragraph(paragraph);
        const TDropCapData& data = *field.DropCapData;
        CloseRun();
        // The mark splits the paragraph: the drop cap's letters become a paragraph of their own in
        // front of the rest. This happens at the object's end, once the letters are written.
        WriteChar(13);
        CloseRun();
        TParFormat format;
        DefaultParFormat(format);
        const int32_t spacing = data.Height;
        // The height goes out as a negative spacing whatever its sign in the model: both 600 and
        // -600 are written as -600, with the multiple flag at 0.
        format.LineSpacing = int16_t(spacing < 0 ? spacing : -std::abs(spacing));
        format.LineSpacingMultiple = 0;
        format.LeftIndent = par.Format().LeftIndent;
        format.PageBreakBefore = par.Format().PageBreakBefore;
        format.KeepWithNext = 1;
        TParFormat own = format;
        UnsetEqualParAttrs(own, m_basePar);
        // These three are written even if the style has the same values, since the comparison
        // above would have left them out.
        CopyParAttr(own, ParAttr::LineSpacing, format);
        CopyParAttr(own, ParAttr::LineSpacingMultiple, format);
        CopyParAttr(own, ParAttr::KeepWithNext, format);
        own.Style = int16_t(m_baseStyle);
        std::vector<uint8_t> grpprl;
        EncodeParProps(own, grpprl, false, m_baseStyle);
        AppendU16(grpprl, SprmCode::ParaPositionCode);
        AppendU8(grpprl, data.Kind == 2 ? 0xA0 : 0x20);
        AppendU16(grpprl, SprmCode::ParaDropCap);
        // Kind in the low three bits, the number of lines above them: kind 1 over 3 lines gives 1
        // + 24 = 25.
        AppendU16(grpprl, uint16_t(data.Kind + data.Lines * 8));
        const int32_t distance = data.Distance;
        if (distance > 0) {
            AppendU16(grpprl, SprmCode::ParaDistanceFromText);
            AppendU16(grpprl, uint16_t(distance));
        }
        AddParRun(m_parRunEnd, m_fc, grpprl);
        m_parRunEnd = m_fc;
        m_dropCapWritten = true;
        return;
    }
    default:
        return;
    }
}

// ---- table rows

void TDocWriter::AppendRowProps(int32_t index, std::vector<uint8_t>& out)
{
    TTableRow* rowObject = m_doc.TableRowOf(index);
    if (!rowObject)
        return;
    const TTableRowRecord& row = rowObject->Record;
    const int32_t cellCount = std::clamp(row.CellCount, 0, int32_t(MaxTableCells));
    // In the main text only the cells inside the saving range are written.
    int32_t firstCell = 0, lastCell = cellCount - 1;
    // Counts the cell ends before the row's end to find the first cell that is saved. If saving
    // starts in the third cell, two cell ends lie before it and firstCell becomes 2.
    if (m_story == WriterStory::Main) {
        TDocRange rowRange;
        m_doc.RowRange(index, rowRange);
        int32_t cell = 0;
        for (int32_t p = rowRange.Start.Paragraph; p < index && cell < cellCount; ++p) {
            if (m_doc.Paragraph(p)->GetEndChar() != PlainChar::CellEnd)
                continue;
            if (p < m_firstParagraph)
                firstCell = cell + 1;
            if (p > m_lastParagraph && lastCell >= cell)
                lastCell = cell - 1;
            ++cell;
        }
    }
    const int32_t n = std::max(0, lastCell - firstCell + 1);
    // The width of the cells left out in front. Taking it off each right edge keeps the row at its
    // left position: with edges 2000, 4000 and 6000, left 0 and the first cell dropped, the shift
    // is 2000 and the edges become 2000 and 4000.
    const int32_t shift = firstCell > 0 ? row.Cells[size_t(firstCell - 1)].Right - row.Left : 0;
    auto cellAt = [&](int32_t i) -> const TTableCell& {
        return row.Cells[size_t(firstCell + i)];
    };
    const int32_t gap = row.Padding[0] == Unset ? 0 : row.Padding[0];
    AppendU16(out, SprmCode::ParaRowEnd);
    AppendU8(out, 1);
    AppendU16(out, SprmCode::TableGapHalf);
    AppendU16(out, uint16_t(gap));
    AppendU16(out, SprmCode::TableDefTable);
    // The stored length is one more than the bytes that follow it. For 3 cells these are 1 for the
    // count, 8 for the four edges and 20 per cell, 69 in all, and 70 is written.
    AppendU16(out, uint16_t(22 * n + 4));
    AppendU8(out, uint8_t(n));
    AppendU16(out, uint16_t(row.Left));
    for (int32_t i = 0; i < n; ++i)
        AppendU16(out, uint16_t(cellAt(i).Right - shift));
    for (int32_t i = 0; i < n; ++i) {
        const TTableCell& cell = cellAt(i);
        // Bits 5 and 6 hold the merge state, bits 7 and 8 the vertical alignment.
        AppendU16(out, uint16_t((cell.Merged ? 0x20 : 0) | (cell.MergeStart ? 0x40 : 0) |
                                (static_cast<int>(cell.VerticalAlignment) & 3) << 7));
        AppendU16(out, 0);
        // Kept left, top, right, bottom; written top, left, bottom, right.
        static constexpr int Order[4] = {1, 0, 3, 2};
        for (int side : Order) {
            TBorder border = cell.Borders[side];
            uint32_t brc = 0;
            if (border.Style == NoBorderStyle) {
                // Three cases: all bits set for "no border", 0 for a side on which neither style
                // nor width is set, and else the same packing as Brc80.
                brc = 0xFFFFFFFF;
            } else if (border.Style != 0 || border.Width != 0) {
                const int32_t kind = border.Style == 26 ? 14 : border.Style == 27 ? 15 : border.Style;
                brc = uint32_t(std::clamp(border.Width * 8 / 20, 0, 255)) | uint32_t(kind & 0xFF) << 8 |
                      uint32_t(NearestStdColorIndex(uint32_t(border.Color), 0xFFFFFFFFu)) << 16 |
                      uint32_t(std::clamp(border.Spacing / 20, 0, 31)) << 24;
            }
            AppendU32(out, brc);
        }
    }
    AppendU16(out, SprmCode::TableRowHeight);
    AppendU16(out, uint16_t(row.Height));
    if (row.PreferredWidth > 0) {
        AppendU16(out, SprmCode::TableWidth);
        AppendU8(out, 2);
        AppendU16(out, uint16_t(row.PreferredWidth));
    }
    if (row.KeepTogether) {
        AppendU16(out, SprmCode::TableCantSplit);
        AppendU8(out, 1);
    }
    if (row.HeaderRow) {
        AppendU16(out, SprmCode::TableHeaderRow);
        AppendU8(out, 1);
    }
    AppendU16(out, SprmCode::TableJustify90);
    AppendU16(out, static_cast<uint16_t>(row.Alignment));
    AppendU16(out, SprmCode::TableJustify);
    AppendU16(out, static_cast<uint16_t>(row.Alignment));
    // One past the last shaded cell. The arrays below start at the first cell and stop here, so
    // unshaded cells in between get an entry with the automatic colour.
    int32_t shaded = 0;
    for (int32_t i = 0; i < n; ++i)
        if (cellAt(i).Shading.BackColor != AutoColor && cellAt(i).Shading.BackColor != Unset)
            shaded = i + 1;
    if (shaded > 0) {
        AppendU16(out, SprmCode::TableCellShading80);
        AppendU8(out, uint8_t(2 * shaded));
        for (int32_t i = 0; i < shaded; ++i) {
            const int32_t color = cellAt(i).Shading.BackColor;
            const int index =
                color == AutoColor || color == Unset ? 0 : NearestStdColorIndex(uint32_t(color), 0xFFFFFF);
            // The index goes above the low five bits: 7 is written as 224.
            AppendU16(out, uint16_t(index * 32));
        }
    }
    if (row.Shading.BackColor != AutoColor && row.Shading.BackColor != Unset) {
        AppendU16(out, SprmCode::TableShading);
        AppendU8(out, 10);
        AppendU32(out, uint32_t(AutoColor));
        AppendU32(out, uint32_t(row.Shading.BackColor));
        AppendU16(out, 0);
    }
    for (int32_t i = 0; i < n; ++i) {
        // Paddings kept left, top, right, bottom; written top, left, bottom, right.
        static constexpr std::pair<int, uint8_t> Sides[4] = {{1, 1}, {0, 2}, {3, 4}, {2, 8}};
        for (auto [side, flag] : Sides) {
            const int32_t padding = cellAt(i).Padding[side];
            if (padding == Unset)
                continue;
            AppendU16(out, SprmCode::TableCellPadding);
            AppendU8(out, 6);
            // The cells are given as a range whose end is not included, i to i + 1 for one cell.
            // Only paddings set on the cell itself are written; the others follow the row's
            // defaults below.
            AppendU8(out, uint8_t(i));
            AppendU8(out, uint8_t(i + 1));
            AppendU8(out, flag);
            AppendU8(out, 3);
            AppendU16(out, uint16_t(padding));
        }
    }
    {
        static constexpr std::pair<int, uint8_t> Sides[4] = {{1, 1}, {0, 2}, {3, 4}, {2, 8}};
        for (auto [side, flag] : Sides) {
            const int32_t padding = side == 0 ? gap : (row.Padding[side] == Unset ? 0 : row.Padding[side]);
            if (padding == 0)
                continue;
            AppendU16(out, SprmCode::TableCellPaddingDefault);
            AppendU8(out, 6);
            AppendU8(out, 0);
            AppendU8(out, 1);
            AppendU8(out, flag);
            AppendU8(out, 3);
            AppendU16(out, uint16_t(padding));
        }
    }
    const int32_t firstPadding = n > 0 && cellAt(0).Padding[0] != Unset ? cellAt(0).Padding[0] : gap;
    AppendU16(out, SprmCode::TableWidthIndent);
    AppendU8(out, 3);
    // The indent is the row's left edge plus the first cell's left padding: an edge at -108 with a
    // padding of 108 gives 0.
    AppendU16(out, uint16_t(row.Left + firstPadding));
    bool kinds = false, colors = false;
    for (int32_t i = 0; i < n; ++i)
        for (const TBorder& border : cellAt(i).Borders) {
            // Two things do not fit the short borders above: styles 26 and 27, and colours outside
            // the palette. Each gets extra properties only if some cell uses it.
            kinds |= border.Style == 26 || border.Style == 27;
            colors |=
                border.Style != NoBorderStyle && border.Style != 0 && ExactStandardColor(border.Color) < 0;
        }
    static constexpr int Order[4] = {1, 0, 3, 2};
    if (kinds) {
        AppendU16(out, SprmCode::TableCellBorderStyle);
        AppendU8(out, uint8_t(4 * n));
        for (int32_t i = 0; i < n; ++i)
            for (int side : Order)
                AppendU8(out, uint8_t(cellAt(i).Borders[side].Style));
    }
    if (colors) {
        for (int k = 0; k < 4; ++k) {
            // The codes run top, left, bottom, right, so k must follow the same order as the sides
            // in Order.
            AppendU16(out, uint16_t(SprmCode::TableCellBorderColorTop + k));
            AppendU8(out, uint8_t(4 * n));
            for (int32_t i = 0; i < n; ++i)
                AppendU32(out, uint32_t(cellAt(i).Borders[Order[k]].Color));
        }
    }
    if (shaded > 0) {
        // At most 22 cells per property, so that no length byte passes 255.
        static constexpr uint16_t Groups[2][3] = {
            {SprmCode::TableCellShading, SprmCode::TableCellShading2nd, SprmCode::TableCellShading3rd},
            {SprmCode::TableCellShadingRaw, SprmCode::TableCellShadingRaw2nd,
             SprmCode::TableCellShadingRaw3rd}};
        for (const auto& group : Groups)
            for (int32_t g = 0; g < 3 && 22 * g < shaded; ++g) {
                // Each entry has 10 bytes, so 22 cells take 220. With 50 shaded cells the three
                // properties hold 22, 22 and 6 entries, and an unused property is not written.
                const int32_t count = std::min(22, shaded - 22 * g);
                AppendU16(out, group[g]);
                AppendU8(out, uint8_t(10 * count));
                for (int32_t i = 22 * g; i < 22 * g + count; ++i) {
                    AppendU32(out, uint32_t(AutoColor));
                    const int32_t color = cellAt(i).Shading.BackColor;
                    AppendU32(out, uint32_t(color == Unset ? AutoColor : color));
                    AppendU16(out, 0);
                }
            }
    }
    AppendU8(out, 6);
}

// ---- notes and headers

void TDocWriter::WriteNoteStory(int kind)
{
    TNoteTables& notes = m_notes[size_t(kind)];
    const int storyIndex = kind == 0 ? 1 : 3;
    if (notes.Notes.empty())
        return;
    m_story = kind == 0 ? WriterStory::Footnotes : WriterStory::Endnotes;
    // Positions in the note tables count from the start of the story, so the texts begin at 0
    // whatever comes before them.
    m_storyBase = Cp();
    int32_t count = 0;
    for (TField* note : notes.Notes) {
        notes.TextCps.push_back(count);
        count +=
            WriteStoryRange(note->Start.Paragraph, note->Start.Offset, note->End.Paragraph, note->End.Offset);
    }
    notes.TextCps.push_back(count);
    const TStory story = kind == 0 ? TStory::Footnotes : TStory::Endnotes;
    // One more mark ends the story and is counted in its length. Its format comes from the story's
    // last paragraph, or from the last one of the range if the story has none.
    WriteParagraphMark(m_doc.LastParagraphOfStory(story) >= 0 ? m_doc.LastParagraphOfStory(story)
                                                              : m_lastParagraph);
    notes.TextCps.push_back(count + 3);
    m_counts[storyIndex] = count + 1;
}

void TDocWriter::WriteHeaderStory()
{
    TDocRange range;
    MakeRange(m_firstParagraph, m_startOffset, m_lastParagraph, m_endOffset, range);
    if (m_doc.StoryOfParagraph(m_firstParagraph) != TStory::Main)
        return;
    m_doc.Sections().UpdateSectionRanges();
    const std::vector<TSection*> sections = m_doc.Sections().GetSectionsOfRange(range);
    // Empty ones too: an empty paragraph still takes its line, and it reads back as it was.
    auto written = [&](const TSection& section, const TField* container) {
        // A header is written only if the saved range reaches the end of its section; otherwise
        // its place in the table stays empty.
        return container && container->Owner() == &m_doc && section.RangeReachesEnd(range);
    };
    const uint8_t separators = m_doc.Settings.NoteSeparators;
    // Separators that are not hidden are reason enough for the story, even without a header. It is
    // left out only when both are hidden and no header qualifies.
    bool write = separators != (NoteSeparator::Footnotes | NoteSeparator::Endnotes);
    for (const TSection* section : sections)
        for (const TField* container : section->HeadersFooters)
            write |= written(*section, container);
    if (!write)
        return;
    m_story = WriterStory::Headers;
    m_storyBase = Cp();
    int32_t count = 0;
    m_headerCps.push_back(0);
    for (int k = 0; k < 6; ++k) {
        const bool shown = !(separators & (k < 3 ? NoteSeparator::Footnotes : NoteSeparator::Endnotes));
        if (shown) {
            // The separator stories: two paragraph marks each.
            WriteSeparatorMark();
            WriteSeparatorMark();
            count += 2;
        }
        // Each slot gets its end position, also when nothing was written: a repeated position
        // marks an empty one. With all six separators shown, the table begins 0, 2, 4, 6, 8, 10,
        // 12.
        m_headerCps.push_back(count);
    }
    for (const TSection* section : sections) {
        for (const TField* container : section->HeadersFooters) {
            if (written(*section, container)) {
                count += WriteStoryRange(container->Start.Paragraph, container->Start.Offset,
                                         container->End.Paragraph, container->End.Offset);
                // Each text is followed by a mark that is not part of it but is counted, so the
                // next one starts after the mark.
                WriteParagraphMark(container->End.Paragraph);
                count += 1;
            }
            m_headerCps.push_back(count);
        }
    }
    const int32_t last = m_doc.LastParagraphOfStory(TStory::HeadersFooters);
    // A last mark closes the story. It is in the final position and in the story's length, so both
    // end at the same place.
    WriteParagraphMark(last >= 0 && m_doc.StoryParagraphCount(TStory::HeadersFooters) > 0 ? last
                                                                                          : m_lastParagraph);
    count += 1;
    m_headerCps.push_back(count);
    m_counts[2] = count;
}

} // namespace wordbinary
