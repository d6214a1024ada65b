/*
 * Saves a range of a document as plain text in the encoding and line-end style that the options
 * name. WritePlainText writes the byte order mark, limits the range and hands each paragraph to
 * WriteParagraphText, which walks its content stream and turns characters and special items into
 * UTF-16 units. One TTextOutput encodes those units and serves the whole save, since it may hold
 * half of a surrogate pair between calls; Finish must therefore come after the last paragraph.
 * Output to memory differs from a file: it gets no byte order mark and no list numbers.
 */
#include "files/Save.h"

#include "files/CodePages.h"

#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <algorithm>

namespace files {

using namespace model;

namespace {
/// Writes text in one of the plain-text encodings.
class TTextOutput {
public:
    TTextOutput(TSaveContext& context) : m_ctx(context), m_code(context.Options().CodePage) {}

    // Takes one UTF-16 unit. For UTF-8 a high surrogate is held back until the next call shows
    // whether a low one follows; the other encodings write each unit at once.
    void Char(char16_t c)
    {
        if (m_highSurrogate) {
            const char16_t high = m_highSurrogate;
            m_highSurrogate = 0;
            if (c >= 0xDC00 && c <= 0xDFFF && (m_code <= 1)) {
                // For example 0xD83D then 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
                // as F0 9F 98 80.
                const uint32_t code = 0x10000 + ((uint32_t(high) - 0xD800) << 10) + (uint32_t(c) - 0xDC00);
                const uint8_t bytes[4] = {uint8_t(0xF0 | code >> 18), uint8_t(0x80 | ((code >> 12) & 0x3F)),
                                          uint8_t(0x80 | ((code >> 6) & 0x3F)),
                                          uint8_t(0x80 | (code & 0x3F))};
                m_ctx.WriteBytes(bytes, 4);
                return;
            }
            // The held unit had no partner, so it goes out alone, as U+FFFD, and the current unit
            // is then handled afresh; it may itself be a high surrogate.
            Unit(high);
        }
        if (c >= 0xD800 && c <= 0xDBFF && m_code <= 1) {
            m_highSurrogate = c;
            return;
        }
        Unit(c);
    }
    void LineEnd(uint8_t style)
    {
        static constexpr const char16_t* Ends[4] = {u"\r\n", u"\r", u"\n", u"\n\r"};
        for (const char16_t* p = Ends[std::min<uint8_t>(style, 3)]; *p; ++p)
            Char(*p);
    }
    // Writes a high surrogate still held when the text ends; without this call it would be lost.
    void Finish()
    {
        if (m_highSurrogate) {
            Unit(m_highSurrogate);
            m_highSurrogate = 0;
        }
    }

private:
    void Unit(char16_t c)
    {
        switch (m_code) {
        case 0:
        case 1:
            if (c < 0x80) {
                m_ctx.WriteByte(uint8_t(c));
            } else if (c < 0x800) {
                const uint8_t bytes[2] = {uint8_t(0xC0 | c >> 6), uint8_t(0x80 | (c & 0x3F))};
                m_ctx.WriteBytes(bytes, 2);
            } else {
                // A lone surrogate has no UTF-8 form.
                const char16_t u = (c >= 0xD800 && c <= 0xDFFF) ? char16_t(0xFFFD) : c;
                const uint8_t bytes[3] = {uint8_t(0xE0 | u >> 12), uint8_t(0x80 | ((u >> 6) & 0x3F)),
                                          uint8_t(0x80 | (u & 0x3F))};
                m_ctx.WriteBytes(bytes, 3);
            }
            break;
        case 2:
            m_ctx.WriteWord(c);
            break;
        case 3:
            // The bytes are swapped before WriteWord, so this is the big-endian twin of case 2:
            // 0x0041 is passed on as 0x4100.
            m_ctx.WriteWord(uint16_t(c >> 8 | c << 8));
            break;
        default: {
            if (c < 128) {
                m_ctx.WriteByte(uint8_t(c));
                break;
            }
            // From 4 on, the option maps to a code page number by adding 1246, so 4 gives 1250.
            // The table maps bytes to characters, so the upper half is searched backwards from
            // character to byte; a character it lacks becomes '?'.
            const std::array<char16_t, 256>& table = SingleByteTable(uint16_t(m_code + 1246));
            int byte = '?';
            for (int b = 128; b < 256; ++b)
                if (table[size_t(b)] == c) {
                    byte = b;
                    break;
                }
            m_ctx.WriteByte(uint8_t(byte));
            break;
        }
        }
    }

    TSaveContext& m_ctx;
    int32_t m_code;
    char16_t m_highSurrogate = 0;
};
} // namespace

static void WriteParagraphText(TSaveContext& context, TTextOutput& out, int32_t index, int32_t start,
                               int32_t end, bool wholeToFile)
{
    TDoc& doc = context.Doc();
    const TPar& paragraph = *doc.Paragraph(index);
    const uint8_t lineEnd = context.Options().LineEndStyle;
    // A list number is not part of the content stream, so it is written ahead of it, and only when
    // the whole paragraph goes to a file. Bullets become an asterisk and a space.
    if (wholeToFile && paragraph.HasListNumber()) {
        const TAutoList* list = TAutoList::FromHandle(ListOf(paragraph.Format()));
        if (list && list->IsBulletLevel(paragraph.Format().ListLevel)) {
            out.Char(u'*');
            out.Char(u' ');
        } else {
            for (char16_t c : paragraph.GetListNumberText())
                out.Char(c);
        }
    }
    const host::TMemory& content = paragraph.Content();
    const size_t from = start > 0 ? paragraph.StreamOffsetOf(start) : 0;
    // A negative end, or one at or past the paragraph's length, means up to the end of the stream,
    // end mark included.
    const size_t stop = end >= 0 && end < paragraph.Length() ? paragraph.StreamOffsetOf(end) : content.Size();
    for (const TContentItem& item : TContentCursor(content.Data(), from, stop)) {
        switch (item.Kind) {
        case TContentKind::Text:
            for (size_t i = 0; i < item.CharCount(); ++i)
                out.Char(item.CharAt(i));
            break;
        case TContentKind::Special:
            switch (item.SpecialKind()) {
            case SpecialChar::ParagraphEnd:
            case SpecialChar::ColumnBreak:
            case SpecialChar::LineBreak:
                out.LineEnd(lineEnd);
                break;
            case SpecialChar::Tab:
                out.Char(u'\t');
                break;
            case SpecialChar::PageBreak:
                out.Char(char16_t(12));
                break;
            case SpecialChar::NoBreakSpace:
                out.Char(u'\u00A0');
                break;
            case SpecialChar::NoBreakHyphen:
                out.Char(char16_t(16));
                break;
            case SpecialChar::OptionalHyphen:
                out.Char(u'\u00AD');
                break;
            default:
                break;
            }
            break;
        case TContentKind::SectionEnd:
            out.LineEnd(lineEnd);
            break;
        case TContentKind::CellEnd: {
            // The last cell of a row is known by the row end marker in the next paragraph; the
            // other cells are parted by tabs.
            const bool rowEnds = index + 1 < doc.ParagraphCount() && doc.IsRowEndMarker(index + 1);
            if (rowEnds)
                out.LineEnd(lineEnd);
            else
                out.Char(u'\t');
            break;
        }
        case TContentKind::InlineShape:
            out.Char(u' ');
            break;
        default:
            break;
        }
    }
}

host::TStatus WritePlainText(TSaveContext& context)
{
    TDoc& doc = context.Doc();
    const TDocSavingOptions& options = context.Options();
    TTextOutput out(context);
    const bool toFile = !context.ToMemory();
    if (toFile) {
        switch (options.CodePage) {
        case 1:
            context.WriteString("\xEF\xBB\xBF");
            break;
        case 2:
            context.WriteString("\xFF\xFE");
            break;
        case 3:
            context.WriteString("\xFE\xFF");
            break;
        default:
            break;
        }
    }
    const int32_t first = std::clamp(options.RangeStart.Paragraph, 0, doc.ParagraphCount() - 1);
    // Clamping from `first` upwards makes a reversed range shrink to one paragraph.
    const int32_t last = std::clamp(options.RangeEnd.Paragraph, first, doc.ParagraphCount() - 1);
    int32_t endOffset = options.RangeEnd.Offset;
    // A file does not end with a line end of its own: the last paragraph's end mark stays out.
    if (toFile && endOffset >= doc.ParagraphLength(last))
        endOffset = doc.ParagraphLength(last) - 1;
    for (int32_t index = first; index <= last && !context.Aborted(); ++index) {
        const int32_t start = index == first ? options.RangeStart.Offset : 0;
        const int32_t end = index == last ? endOffset : -1;
        // An end just before the end mark still counts as whole; otherwise the last paragraph of a
        // file, shortened above, would lose its list number.
        const bool whole = start == 0 && (end < 0 || end >= doc.ParagraphLength(index) - 1);
        WriteParagraphText(context, out, index, start, end, toFile && whole);
        context.ParagraphWritten();
    }
    out.Finish();
    return context.Outcome();
}

} // namespace files
