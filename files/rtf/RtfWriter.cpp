/*
 * Turns a range of a document's paragraphs into RTF, either plain or wrapped in encryption.
 * WriteRtf attaches the cipher where needed and runs one TRtfWriter, whose Write settles the
 * range, gathers the resources in use, writes the header tables and then the body. A paragraph's
 * content is a stream of text and codes that WriteParagraph walks with a cursor, passing each
 * piece to the method for its kind. Character formatting is lazy: m_want holds what the text asks
 * for, m_char what the output already says, and SyncCharFormat writes the difference just before
 * text. Code that writes \plain, a brace or a font change must therefore keep m_char and m_charSet
 * in step with what a reader would hold.
 */
#include "files/rtf/RtfWriter.h"

#include "files/Encryption.h"
#include "files/SaveContext.h"

#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace files {

using namespace model;

TRtfWriter::TRtfWriter(TSaveContext& context) : m_ctx(context), m_doc(context.Doc()) {}

TRtfWriter::~TRtfWriter() = default;

// ---- primitives

void TRtfWriter::Word(std::string_view word)
{
    m_ctx.WriteByte('\\');
    m_ctx.WriteString(word);
    // A letter or digit that follows would be read as part of the control word, and a space would
    // be swallowed as its end. Methods that write plain characters look at this flag and put one
    // space first; a backslash or a brace ends the word by itself.
    m_ctx.PendingDelimiter = true;
}

void TRtfWriter::WordParam(std::string_view word, int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters and a terminator, so 24 cannot
    // overflow.
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    m_ctx.WriteByte('\\');
    m_ctx.WriteString(word);
    m_ctx.WriteBytes(digits, size_t(n));
    m_ctx.PendingDelimiter = true;
}

// Off is written as the word with parameter 0: \b turns bold on, \b0 turns it off.
void TRtfWriter::Toggle(std::string_view word, bool on)
{
    if (on)
        Word(word);
    else
        WordParam(word, 0);
}

// Writes RTF syntax as it stands, with no escaping. When the text ends in a control word and plain
// characters may follow, the caller has to set PendingDelimiter itself, as is done after
// \pard\plain.
void TRtfWriter::Raw(std::string_view text)
{
    m_ctx.WriteString(text);
}

void TRtfWriter::HexByte(uint8_t byte)
{
    static constexpr char Digits[] = "0123456789abcdef";
    const char text[4] = {'\\', '\'', Digits[byte >> 4], Digits[byte & 15]};
    m_ctx.WriteBytes(text, 4);
}

void TRtfWriter::UnicodeChar(int32_t value)
{
    // Other readers take \u as a signed 16-bit number.
    WordParam("u", value > 32767 ? value - 65536 : value);
}

void TRtfWriter::Text(std::u16string_view text)
{
    for (char16_t c : text) {
        if (c >= 128) {
            UnicodeChar(c);
        } else if (c == 9) {
            // List texts and style names take the tab's code: their readers take no words.
            if (m_inListTable || m_inStyleSheet)
                HexByte(9);
            else
                Raw("\\tab ");
        } else if (c < 32) {
            HexByte(uint8_t(c));
        } else if (c == '\\' || c == '{' || c == '}') {
            const char escaped[2] = {'\\', char(c)};
            m_ctx.WriteBytes(escaped, 2);
        } else {
            if (m_ctx.PendingDelimiter)
                m_ctx.WriteByte(' ');
            m_ctx.WriteByte(uint8_t(c));
        }
    }
}

void TRtfWriter::TextDestination(std::string_view word, std::u16string_view text, bool alternative)
{
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 127; });
    if (!alternative || !wide) {
        Raw("{");
        Word(word);
        Raw(" ");
        Text(text);
        Raw("}");
        return;
    }
    // The 8-bit form for readers without Unicode, escaped like any text.
    Raw("{");
    Word("upr");
    Raw("{");
    Word(word);
    Raw(" ");
    for (char16_t c : text) {
        if (c < 128) {
            Text(std::u16string_view(&c, 1));
        } else {
            // Charset index 3 is the one ResetFormat also starts from; a character it has no byte
            // for becomes a question mark, so the 8-bit form keeps one place for each unit.
            const int byte = ByteInCharSetIndex(c, 3);
            HexByte(uint8_t(byte < 0 ? '?' : byte));
        }
    }
    Raw("}{\\*");
    Word("ud");
    Raw("{");
    Word(word);
    Raw(" ");
    Text(text);
    Raw("}}}");
}

// The \* lets a reader that does not know the word skip the whole group. Empty text writes no
// group at all.
void TRtfWriter::StarTextDestination(std::string_view word, std::u16string_view text)
{
    if (text.empty())
        return;
    Raw("{\\*");
    Word(word);
    Raw(" ");
    Text(text);
    Raw("}");
}

// ---- entry

host::TStatus TRtfWriter::Write()
{
    const TDocSavingOptions& options = m_ctx.Options();
    m_firstParagraph = options.RangeStart.Paragraph;
    m_startOffset = options.RangeStart.Offset;
    m_lastParagraph = options.RangeEnd.Paragraph;
    m_endOffset = options.RangeEnd.Offset;
    // The first paragraph is clamped before the last because it serves as the lower bound of the
    // second clamp. A reversed range shrinks to its first paragraph, and a document without
    // paragraphs gives 0 for both.
    m_firstParagraph = std::clamp(m_firstParagraph, 0, std::max(0, m_doc.ParagraphCount() - 1));
    m_lastParagraph = std::clamp(m_lastParagraph, m_firstParagraph, std::max(0, m_doc.ParagraphCount() - 1));
    // Compact output writes characters above 127 as raw bytes instead of \'xx, ends paragraphs
    // with a backslash and a carriage return, and leaves out the line breaks between paragraphs.
    m_compact = options.Format == DocFormat::EncryptedRtf;
    m_nativePictures = !options.MetafilePictures || options.Format == DocFormat::EncryptedRtf ||
                       options.Purpose == TSavePurpose::RecoveryCopy;

    if (m_ctx.ToMemory()) {
        // Reserves 256 bytes for each paragraph on top of what the buffer already holds: ten
        // paragraphs ask for 2560 more. The cap keeps a huge document from claiming too much at
        // once; the figure is just a guess at the size and does not limit the output.
        size_t estimate = size_t(m_lastParagraph - m_firstParagraph + 1) * 256;
        estimate = std::min(estimate, MaxMemoryReservation);
        options.Memory->Reserve(options.Memory->Size() + estimate);
    }
    // Has to run before the tables are written, since m_used decides which lists get a number. The
    // numbers start at 1 and follow the order of m_used.Lists.
    MarkUsedResources(m_ctx, m_used);
    int32_t nextList = 1;
    for (uint32_t list : m_used.Lists)
        m_listNumbers[list] = nextList++;

    Raw("{");
    Raw("\\rtf1\\ansi\\uc0");
    m_ctx.PendingDelimiter = true;
    WordParam("deflang", DefaultCharFormatRef()[CharAttr::Language]);
    if (m_doc.Settings.TypingLanguage != 0)
        WordParam("deflangcoding", m_doc.Settings.TypingLanguage);
    // The tables come before the body because the body refers to fonts, colours, styles and lists
    // by number, and a reader must know these by then.
    WriteFontTable();
    WriteColorTable();
    WriteStyleSheet();
    WriteListTables();
    if (!(options.Flags & SavingFlag::NoInfo)) {
        WriteInfo();
        WriteDocumentSettings();
    }
    WriteBody();
    Raw("}");
    return m_ctx.Outcome();
}

// ---- body

void TRtfWriter::ResetFormat()
{
    // Brings the reader and the writer's own record to the same known state. Font and size are
    // written out because a reader's defaults may differ from ours. m_want is made equal to m_char
    // at the end, so the next SyncCharFormat writes nothing unless an attribute is set in between.
    Raw("\\pard\\plain");
    m_ctx.PendingDelimiter = true;
    const TCharFormat& def = DefaultCharFormatRef();
    m_charSet = 3;
    WordParam("f", FontNumber(def[CharAttr::Font]));
    WordParam("fs", def[CharAttr::Size]);
    DefaultParFormat(m_lastPar);
    m_lastPar.WidowControl = int8_t(m_doc.Settings.DefaultWidowControl);
    m_char = def;
    m_char[CharAttr::Font] = WrittenFont(def[CharAttr::Font]);
    m_want = m_char;
}

void TRtfWriter::WriteBody()
{
    const uint8_t flags = m_ctx.Options().Flags;
    if (!(flags & SavingFlag::NoInfo)) {
        const bool mainText = m_doc.StoryOfParagraph(m_firstParagraph) == TStory::Main;
        if (mainText && m_doc.Sections().Count() > 0) {
            // The section lookup and RangeReachesEnd below depend on up-to-date ranges. The
            // section's format is written only if the saved range reaches that section's end; a
            // fragment from the middle carries no section properties.
            m_doc.Sections().UpdateSectionRanges();
            TSection* section = m_doc.Sections().SectionOfParagraph(m_firstParagraph);
            TDocRange range;
            MakeRange(m_firstParagraph, m_startOffset, m_lastParagraph, m_endOffset, range);
            if (section && section->RangeReachesEnd(range))
                WriteSectionFormat(*section, true);
        }
        // The parameter says which kinds of note occur: 0 for footnotes only or none, 1 for
        // endnotes only, 2 for both.
        const int32_t fet = m_ctx.Endnotes ? (m_ctx.Footnotes ? 2 : 1) : 0;
        WordParam("fet", fet);
        const uint8_t separators = m_doc.Settings.NoteSeparators;
        if (m_ctx.Footnotes || fet != 0 ||
            separators != (NoteSeparator::Footnotes | NoteSeparator::Endnotes)) {
            static constexpr const char* Groups[4] = {"ftnsep", "ftnsepc", "aftnsep", "aftnsepc"};
            for (int g = 0; g < 4; ++g) {
                // Groups 0 and 1 belong to footnotes, 2 and 3 to endnotes, and the odd ones are
                // the continuation separators. Group 3, for example, tests the endnote bit and
                // writes \chftnsepc. A separator that is switched off is still written, as an
                // empty paragraph, because leaving the group out would give the reader's default
                // line.
                Raw("{\\*");
                Word(Groups[g]);
                Raw("\\pard\\plain");
                m_ctx.PendingDelimiter = true;
                const bool shown =
                    (separators & (g < 2 ? NoteSeparator::Footnotes : NoteSeparator::Endnotes)) != 0;
                if (shown)
                    Word(g % 2 == 0 ? "chftnsep" : "chftnsepc");
                Word("par");
                Raw("}");
            }
        }
    }
    ResetFormat();
    WriteParagraphs(m_firstParagraph, m_startOffset, m_lastParagraph, m_endOffset, !m_ctx.ToMemory());
    // Objects still open where the range stops are closed here, from the last entry back to the
    // first, since RTF groups must nest.
    for (size_t i = m_open.size(); i-- > 0;)
        WriteObjectCode(false, m_open[i], m_lastParagraph);
    // A file whose range stops inside a paragraph gets a closing \par; a fragment in memory does
    // not, so that it can end in the middle of a line.
    if (!m_ctx.ToMemory() && m_endOffset >= 0 && m_endOffset < m_doc.ParagraphLength(m_lastParagraph))
        Word("par");
}

void TRtfWriter::WriteParagraphs(int32_t first, int32_t startOffset, int32_t last, int32_t endOffset,
                                 bool progress)
{
    for (int32_t index = first; index <= last && !m_ctx.Aborted(); ++index) {
        const int32_t from = index == first ? startOffset : 0;
        int32_t to = -1;
        // An end offset that is negative or not short of the paragraph's length stays -1, which
        // means the whole content.
        if (index == last && endOffset >= 0 && endOffset < m_doc.ParagraphLength(index))
            to = endOffset;
        WriteParagraph(index, from, to);
        if (progress)
            m_ctx.ParagraphWritten();
    }
}

// Records the wish without writing anything, so attributes that are set and taken back before the
// next text cost no output. The font goes through WrittenFont here, as it does for m_char in
// ResetFormat; otherwise equal fonts could compare as different.
void TRtfWriter::SetCharAttr(int attribute, int32_t value)
{
    if (attribute == CharAttr::Font)
        value = WrittenFont(value);
    m_want[attribute] = value;
}

void TRtfWriter::SyncCharFormat()
{
    if (std::memcmp(&m_want, &m_char, sizeof m_char) == 0)
        return;
    // A character style ends only where the character properties go back to the plain ones: a
    // reader keeps the style a \cs named until then. The font, size and language the plain
    // properties take are the reader's defaults, which need not be ours: they are written again.
    if (m_want[CharAttr::CharStyle] < 0 && m_char[CharAttr::CharStyle] >= 0) {
        Word("plain");
        m_charSet = 3;
        // After \plain the record returns to the defaults, so an attribute that is still wanted,
        // such as bold, differs again and is rewritten by the loop below. Setting font, size and
        // language to Unset forces the same for them even where the wanted value equals our
        // default.
        m_char = DefaultCharFormatRef();
        for (const int a : {int(CharAttr::Font), int(CharAttr::Size), int(CharAttr::Language)})
            if (m_want[a] != Unset)
                m_char[a] = Unset;
    }
    for (int a = 0; a < CharAttr::Count; ++a) {
        if (m_want[a] == m_char[a])
            continue;
        WriteCharAttr(a, m_want[a]);
        m_char[a] = m_want[a];
    }
}

void TRtfWriter::ApplyCharFormat(const TCharFormat& format, int first)
{
    for (int a = first; a < CharAttr::Count; ++a)
        if (format[a] != Unset)
            SetCharAttr(a, format[a]);
}

void TRtfWriter::WriteCharacter(char16_t c)
{
    // While a field's result is being rebuilt, its stored characters are dropped.
    if (m_inRebuiltResult)
        return;
    SyncCharFormat();
    if (c < 128) {
        if (c == '\\' || c == '{' || c == '}') {
            const char escaped[2] = {'\\', char(c)};
            m_ctx.WriteBytes(escaped, 2);
        } else {
            if (m_ctx.PendingDelimiter)
                m_ctx.WriteByte(' ');
            m_ctx.WriteByte(uint8_t(c));
        }
        return;
    }
    int value = c;
    // The answer is kept until the font changes, so IsSymbolFont is not asked for each character.
    if (m_symbolFontCode != m_char[CharAttr::Font]) {
        m_symbolFontCode = m_char[CharAttr::Font];
        m_symbolFont = IsSymbolFont(TFontHandle(uint32_t(m_symbolFontCode)));
    }
    if (!m_symbolFont) {
        const int index = CharSetIndexOfChar(c);
        int byte = -1;
        // A character of charset 3 that also exists in the current charset is written with that
        // charset's byte. This saves a font switch and a switch back, for instance around
        // punctuation within foreign text.
        if (index == 3 && m_charSet != 0 && m_charSet != 3)
            byte = ByteInCharSetIndex(c, m_charSet);
        if (byte < 0 && index != 0) {
            if (index != m_charSet) {
                // A charset is selected through the font, so \f is written again although the font
                // attribute is the same. m_charSet is changed first, and later characters of the
                // same charset then need no switch.
                m_charSet = index;
                WordParam("f", FontNumber(m_char[CharAttr::Font]));
            }
            byte = ByteInCharSetIndex(c, index);
        }
        value = byte >= 0 ? byte : c;
    } else if (c >= 0xF000 && c <= 0xF0FF) {
        // Symbol fonts keep their glyph codes in the private area.
        value = c - 0xF000;
    }
    if (value > 255) {
        UnicodeChar(value);
    } else if (m_compact) {
        if (m_ctx.PendingDelimiter)
            m_ctx.WriteByte(' ');
        m_ctx.WriteByte(uint8_t(value));
    } else {
        HexByte(uint8_t(value));
    }
}

// What a special character is written as: a control word, or a control symbol written as it is
// (`Symbol`); none for the others.
struct TSpecialRtf {
    int32_t Special;
    const char* Written;
    bool Symbol;
};
static const TSpecialRtf* SpecialCharacterRtf(int32_t value)
{
    static constexpr TSpecialRtf Written[] = {
        {SpecialChar::ParagraphEnd, "par", false},
        {SpecialChar::ColumnBreak, "column", false},
        {SpecialChar::LineBreak, "line", false},
        {SpecialChar::PageBreak, "page", false},
        {SpecialChar::Tab, "tab", false},
        {SpecialChar::NoBreakSpace, "\\~", true},
        {SpecialChar::NoBreakHyphen, "\\_", true},
        {SpecialChar::OptionalHyphen, "\\-", true},
        {SpecialChar::AutoNoteNumber, "chftn", false},
    };
    for (const TSpecialRtf& entry : Written)
        if (entry.Special == value)
            return &entry;
    return nullptr;
}

void TRtfWriter::WriteSpecial(uint8_t type, int32_t value, int32_t index)
{
    // Tabs, breaks and paragraph ends carry character formatting too, so pending changes must be
    // out before them.
    SyncCharFormat();
    switch (type) {
    case CodeType::Special:
        // A backslash followed by a carriage return means the same as \par to a reader, in fewer
        // bytes.
        if (value == SpecialChar::ParagraphEnd && m_compact)
            Raw("\\\r");
        else if (const TSpecialRtf* written = SpecialCharacterRtf(value))
            written->Symbol ? Raw(written->Written) : Word(written->Written);
        break;
    case CodeType::SectionEnd: {
        Word("sect");
        Word("sectd");
        // The code names the section that ends here, while RTF puts a section's properties at its
        // start. So the format of the next section follows \sectd, with the kind of break taken
        // from the ended one. After the last section nothing more is written.
        TSection* ended = TSection::FromHandle(TSectionHandle(uint32_t(value)));
        // The sections' list follows the text once their ranges are up to date.
        m_doc.Sections().UpdateSectionRanges();
        if (ended && ended->Number + 1 < m_doc.Sections().Count()) {
            WriteSectionFormat(*m_doc.Sections().At(ended->Number + 1), false);
            WriteSectionBreakKind(*ended);
        }
        break;
    }
    case CodeType::CellEnd:
        Word("cell");
        // When the range ends in this cell, no row end follows in the output, so the row is closed
        // here; \pard then leaves the table before the extra \par. OpenLastRow leaves closing to
        // the caller.
        if (index == m_lastParagraph && !(m_ctx.Options().Flags & SavingFlag::OpenLastRow)) {
            Word("row");
            Word("pard");
            if (!(m_ctx.Options().Flags & SavingFlag::NoParAfterTable))
                Word("par");
        }
        break;
    case CodeType::RowEnd:
        Word("row");
        break;
    case CodeType::InlineShape:
        // A linked picture is saved as its link: the field's result stays empty.
        if (TShape* shape = TShape::FromHandle(TShapeHandle(uint32_t(value)));
            shape && shape->Owner() == &m_doc && !InLinkedPicture(m_open))
            WriteRtfPicture(*shape);
        break;
    default:
        break;
    }
}

// These objects write no text of their own, so their codes may change places with attribute codes;
// other objects end a code block.
bool TRtfWriter::IsMovableMark(const TField& field)
{
    return field.Kind == ObjectKind::NoteReference || field.Kind == ObjectKind::Bookmark;
}

// Reads the attribute codes from p on; returns the offset after them.
// Reads the attribute codes and the marks (opens and closes of bookmarks and
// note references) from p on; returns the offset after them.
size_t TRtfWriter::ReadCodeBlock(const uint8_t* bytes, size_t p, size_t end, std::vector<TAttrCode>& out,
                                 std::vector<std::pair<bool, TField*>>* marks) const
{
    // Both vectors are emptied first, so callers can reuse them from block to block. Passing null
    // for `marks` still steps over the marks but does not collect them.
    out.clear();
    if (marks)
        marks->clear();
    TContentCursor cursor(bytes, p, end);
    for (TContentItem item = cursor.Peek(); item.IsCode(); item = cursor.Peek()) {
        if (item.IsAttribute()) {
            out.push_back({uint8_t(item.Attribute()), item.Value});
        } else if (item.IsObject()) {
            TField* field = TField::FromHandle(item.Field());
            // The item was only peeked at, so stopping here leaves the returned offset in front of
            // it and the caller handles that object itself.
            if (!field || field->Owner() != &m_doc || !IsMovableMark(*field))
                break;
            if (marks)
                marks->emplace_back(item.Kind == TContentKind::ObjectOpen, field);
        } else {
            break;
        }
        cursor.Skip(item);
    }
    return cursor.Offset();
}

// The paragraph's format, or the frame paragraph of its drop cap (the reader joins the two again).
void TRtfWriter::WriteParagraphFormat(TPar& paragraph, bool fromStart)
{
    TParFormat format = paragraph.Format();
    // Only a paragraph written from its start can show its drop cap; a range that begins further
    // in gets the ordinary format.
    TField* dropCap = fromStart ? LeadingDropCap(paragraph) : nullptr;
    if (!dropCap || !dropCap->DropCapData) {
        if (WriteParFormat(format, m_lastPar))
            m_lastPar = format;
        return;
    }
    const TDropCapData& data = *dropCap->DropCapData;
    const int32_t spacing = data.Height;
    const int32_t distance = data.Distance;
    Word("pard");
    WordParam("sl", spacing);
    WordParam("slmult", 0);
    WordParam("li", format.LeftIndent);
    // The frame paragraph comes out first, so the page break has to be on it to move the drop cap
    // along with the text.
    if (format.PageBreakBefore == 1)
        Word("pagebb");
    Raw("\\keepn\\pvpara");
    WordParam("dropcapli", data.Lines);
    WordParam("dropcapt", data.Kind);
    if (data.Kind == 2)
        Word("phpg");
    if (distance > 0) {
        WordParam("dxfrtext", distance);
        WordParam("dfrmtxtx", distance);
        WordParam("dfrmtxty", 0);
    }
    m_dropCapFrame = dropCap;
}

// Where the paragraph's content to write ends: after the character before `endOffset` and the
// closes that follow it (-1: the whole content).
size_t TRtfWriter::ContentEnd(TPar& paragraph, int32_t index, int32_t endOffset) const
{
    const uint8_t* bytes = paragraph.Content().Data();
    const size_t size = paragraph.Content().Size();
    if (endOffset < 0)
        return size;
    // Offset 0 has no character before it, so the start of the first character is used. The closes
    // after the end are taken in so that an object whose content ends exactly there is also closed
    // within the range.
    size_t end = endOffset > 0 ? paragraph.StreamOffsetAfter(endOffset - 1) : paragraph.StreamOffsetOf(0);
    TContentCursor cursor(bytes, end, size);
    while (cursor.NextIs(TContentKind::ObjectClose))
        cursor.Next();
    // A floating shape anchored just before the paragraph end goes with a range that ends there
    // (the last paragraph of a header or footer is written without its end).
    if (endOffset == m_doc.ParagraphLength(index) - 1) {
        for (TContentItem item = cursor.Peek(); item.IsObject(); item = cursor.Peek()) {
            const TField* field = TField::FromHandle(item.Field());
            if (!field || field->Kind != ObjectKind::ShapeAnchor)
                break;
            cursor.Skip(item);
        }
    }
    return cursor.Offset();
}

// Characters from p to runEnd; plain ASCII goes out in one piece.
void TRtfWriter::WriteCharacterRun(const uint8_t* bytes, size_t p, size_t runEnd)
{
    while (p < runEnd) {
        size_t q = p;
        // The fast path is off while a result is being rebuilt or a note is pending, because then
        // each character needs WriteCharacter's check or the WriteNote call after it.
        while (q < runEnd && !m_inRebuiltResult && !m_pendingNote) {
            const uint16_t c = ReadWord(bytes + q);
            if (c < 32 || c >= 128 || c == '\\' || c == '{' || c == '}')
                break;
            q += CharBytes;
        }
        // One synchronisation and one delimiter serve the whole piece, since no code can occur
        // inside a run. A single character takes the general path below. Pieces go through a
        // 256-byte buffer: 600 characters leave as 256, 256 and 88.
        if (q - p >= 2 * CharBytes) {
            SyncCharFormat();
            if (m_ctx.PendingDelimiter)
                m_ctx.WriteByte(' ');
            char ascii[256];
            while (p < q) {
                size_t n = 0;
                for (; p < q && n < sizeof ascii; p += CharBytes)
                    ascii[n++] = char(bytes[p]);
                m_ctx.WriteBytes(ascii, n);
            }
            continue;
        }
        WriteCharacter(char16_t(ReadWord(bytes + p)));
        p += CharBytes;
        if (m_pendingNote && !m_inRebuiltResult)
            WriteNote();
    }
}

// The format `run` gives when applied to what is asked for now.
TCharFormat TRtfWriter::FormatAfter(const TCharFormat& format, const std::vector<TAttrCode>& run) const
{
    // Works on a copy and leaves m_want alone, so a block can be tried out before it is applied.
    // Fonts are mapped as in SetCharAttr to keep the comparison fair, and a later code for the
    // same attribute wins.
    TCharFormat changed = format;
    for (const TAttrCode& code : run)
        changed[code.Attribute] = code.Attribute == CharAttr::Font ? WrittenFont(code.Value) : code.Value;
    return changed;
}

// A block of attribute codes and of marks that write no text, from p on: readers lay such codes
// out in either order, so the block is taken as one. A run of attributes that the next block
// takes back after the text between them goes into a group. Returns the offset after the block.
size_t TRtfWriter::WriteCodeBlock(const uint8_t* bytes, size_t p, size_t end, int32_t index, TRunState& state)
{
    const size_t runEnd = ReadCodeBlock(bytes, p, end, state.Run, &state.Marks);
    const auto writeMarks = [&] {
        for (const auto& [open, mark] : state.Marks)
            WriteObjectCode(open, mark, index);
    };
    if (state.Leading) {
        writeMarks(); // the attributes went with the format at the start
        return runEnd;
    }
    // This is the block that the look-ahead found when the group was opened. Closing the brace
    // restores m_char, and applying the run brings m_want back to it, so the text that follows
    // needs no control words.
    if (state.GroupOpen) {
        CloseRunGroup(state);
        for (const TAttrCode& code : state.Run)
            SetCharAttr(code.Attribute, code.Value);
        writeMarks();
        state.AfterText = false;
        return runEnd;
    }
    const TCharFormat changed = FormatAfter(m_want, state.Run);
    if (SameCharFormat(changed, m_want)) {
        // Codes that change nothing leave the text before them directly before what follows.
        writeMarks();
        return runEnd;
    }
    bool temporary = false;
    if (state.AfterText) {
        // A run is temporary when, after the text that follows it, the next block brings every
        // attribute back to what it is now.
        TContentCursor ahead(bytes, runEnd, end);
        // Example: A, bold on, B, bold off, C. At the first block the look-ahead finds B and then
        // a block that restores the format, so the output is A{\b B}C rather than A\b B\b0 C.
        // Codes read ahead go to state.Next, because state.Run is still to be applied.
        if (ahead.Next().IsText() && !ahead.AtEnd()) {
            ReadCodeBlock(bytes, ahead.Offset(), end, state.Next, nullptr);
            temporary = !state.Next.empty() && SameCharFormat(FormatAfter(changed, state.Next), m_want);
        }
    }
    if (temporary) {
        // Pending changes must be written before the brace: inside the group they would be lost to
        // the reader at its end, while the saved m_char would claim they still hold.
        SyncCharFormat();
        state.BeforeGroup = m_char;
        state.CharSetBeforeGroup = m_charSet;
        Raw("{");
        state.GroupOpen = true;
    }
    for (const TAttrCode& code : state.Run)
        SetCharAttr(code.Attribute, code.Value);
    writeMarks();
    state.AfterText = false;
    return runEnd;
}

void TRtfWriter::CloseRunGroup(TRunState& state)
{
    // A reader drops the group's formatting at the brace, so the record returns to the state saved
    // when it opened. m_want is not touched; the caller's next codes set it.
    Raw("}");
    m_char = state.BeforeGroup;
    m_charSet = state.CharSetBeforeGroup;
    state.GroupOpen = false;
}

// An object's open or close code; a field's open code first notes its result's font and first
// character.
void TRtfWriter::WriteObjectAt(const uint8_t* bytes, size_t p, size_t end, TField* object, int32_t index)
{
    // Looks ahead with a cursor of its own, so the attribute codes read here are still processed
    // by WriteParagraph later. The result's font is the one wanted now unless codes right after
    // the open change it, and the first character is zero when no text follows them directly.
    TContentCursor cursor(bytes, p, end);
    const bool open = cursor.Next().Kind == TContentKind::ObjectOpen;
    if (object && open && object->Kind == ObjectKind::Field) {
        m_resultFont = m_want[CharAttr::Font];
        TContentItem item = cursor.Peek();
        for (; item.IsAttribute(); cursor.Skip(item), item = cursor.Peek())
            if (item.Attribute() == CharAttr::Font)
                m_resultFont = WrittenFont(item.Value);
        m_resultFirstChar = item.IsText() ? item.CharAt(0) : u'\0';
    }
    if (object)
        WriteObjectCode(open, object, index);
}

void TRtfWriter::WriteParagraph(int32_t index, int32_t startOffset, int32_t endOffset)
{
    TPar& paragraph = *m_doc.Paragraph(index);
    const bool fromStart = startOffset == 0;
    // A row's definition precedes its first cell: at the start of the range or the document, after
    // text outside a table, or after a row end marker.
    if (m_doc.IsInTable(index) && (index == m_firstParagraph || index == 0 || !m_doc.IsInTable(index - 1) ||
                                   m_doc.IsRowEndMarker(index - 1)))
        WriteRowDefinition(index);
    if (fromStart && paragraph.HasListNumber())
        WriteListLabel(paragraph);
    WriteParagraphFormat(paragraph, fromStart);

    const uint8_t* bytes = paragraph.Content().Data();
    const size_t size = paragraph.Content().Size();
    size_t p = fromStart ? 0 : paragraph.StreamOffsetOf(startOffset);
    const size_t end = ContentEnd(paragraph, index, endOffset);

    // The character format at the start.
    TCharFormat start = DefaultCharFormatRef();
    // From the middle of a paragraph, the codes before p are replayed to find the format in force
    // there. From the start, the attributes ahead of the first text or special character are
    // collected, looking past objects.
    if (!fromStart) {
        ApplyAttributeCodes(start, bytes, p);
    } else {
        for (const TContentItem& item : TContentCursor(bytes, size)) {
            if (item.IsAttribute())
                start[item.Attribute()] = item.Value;
            else if (!item.IsObject())
                break;
        }
    }
    ApplyCharFormat(start);

    TRunState state;
    // The leading attributes have just been applied through ApplyCharFormat, so until text or a
    // special character appears WriteCodeBlock writes only the marks.
    state.Leading = fromStart;
    TContentCursor cursor(bytes, p, end);
    while (!m_ctx.Aborted()) {
        const TContentItem item = cursor.Next();
        if (item.IsText()) {
            state.Leading = false;
            WriteCharacterRun(bytes, item.Offset, item.End());
            state.AfterText = true;
            continue;
        }
        if (!item.IsCode())
            break; // the end, or bytes cut short (streams are checked when they enter a paragraph)
        TField* object = item.IsObject() ? TField::FromHandle(item.Field()) : nullptr;
        // An object that belongs to another document is treated as none: its code is passed over
        // and nothing is written for it.
        if (object && object->Owner() != &m_doc)
            object = nullptr;
        if (item.IsAttribute() || (object && IsMovableMark(*object))) {
            // The block may span many items, so the cursor jumps to its end. It contains at least
            // the current item, so the loop moves on each time.
            cursor.SetOffset(WriteCodeBlock(bytes, item.Offset, end, index, state));
            continue;
        }
        if (item.IsObject()) {
            WriteObjectAt(bytes, item.Offset, end, object, index);
            continue;
        }
        state.Leading = false;
        WriteSpecial(item.Type, item.Value, index);
        if (item.Kind == TContentKind::Special && m_pendingNote && !m_inRebuiltResult)
            WriteNote();
        state.AfterText = true;
    }
    // The loop can stop with a group still open, as when saving is aborted, and the brace and the
    // saved state must still be paired.
    if (state.GroupOpen)
        CloseRunGroup(state);
    if (!m_compact)
        Raw("\r\n");
}

host::TStatus WriteRtf(TSaveContext& context)
{
    TDoc& doc = context.Doc();
    const bool encrypted = context.Options().Format == DocFormat::EncryptedRtf;
    TEncryptionManager& cipher = GetEncryptionManager();
    if (encrypted) {
        // Refused before anything is written, so the memory target stays as it was.
        if (context.ToMemory())
            return host::TError{"an encrypted document is written only to a file"};
        host::TSecret password;
        cipher.DecipherFromMemory(doc.EncryptionKey, password);
        uint8_t header[EncryptedHeaderSize];
        cipher.BuildEncryptedHeader(header, password.View());
        password.Clear();
        // The header goes out before the cipher is attached, since a reader needs it to set up
        // decryption; SetCipher is given its size as the position where the body starts. The
        // password is cleared as soon as the header is built.
        context.WriteBytes(header, sizeof header);
        context.SetCipher(&cipher, EncryptedHeaderSize);
    }
    TRtfWriter writer(context);
    host::TStatus result = writer.Write();
    if (encrypted) {
        // The buffered body has to pass through the cipher before the trailer value is taken, and
        // the trailer has to be flushed before the cipher is detached. Keys are wiped last, when
        // nothing more will be written.
        context.Flush();
        const TKey16 trailer = cipher.TrailerValue();
        context.WriteBytes(trailer.data(), trailer.size());
        context.Flush();
        context.SetCipher(nullptr, 0);
        cipher.WipeKeys();
        // An error from the body is kept as it is; after a good body, the outcome is read again so
        // that a failure while writing the trailer is reported too.
        if (result)
            result = context.Outcome();
    }
    return result;
}

} // namespace files
