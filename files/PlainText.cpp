// The plain-text reader: the encoding found from a byte-order mark or the
// bytes and confirmed by the user, one paragraph per line, and the line-end
// style the document writes back.

#include "files/Loader.h"

#include "files/CodePages.h"
#include "files/LetterStatistics.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/Services.h"

#include "host/locale/CodePage.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <string>

namespace files {

using namespace model;

/// Bytes a file's first window holds; the encoding is judged on them.
static constexpr size_t ScanWindow = 65536;

namespace {
struct TScan {
    bool Passed = true;
    bool Ascii = true;
};
} // namespace

// The UTF-8 scan: a lead byte announces its sequence, whose following bytes are
// passed over; a byte that cannot lead, or a zero, fails the scan.
static TScan ScanUtf8(std::string_view bytes)
{
    TScan scan;
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = uint8_t(bytes[i]);
        if (b == 0)
            return {false, scan.Ascii};
        if (b >= 0x80)
            scan.Ascii = false;
        const size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0)
            return {false, false};
        i += length;
    }
    return scan;
}

/// UTF-8 to UTF-16: characters beyond U+FFFF become surrogate pairs; each byte
/// that belongs to no well-formed sequence reads as one "?".
static std::u16string DecodeUtf8(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = uint8_t(bytes[i]);
        const size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        uint32_t code = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        bool valid = length != 0 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const uint8_t next = uint8_t(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr uint32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (code < Least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid) {
            text.push_back(u'?');
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            text.push_back(char16_t(0xD800 + (code >> 10)));
            text.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            text.push_back(char16_t(code));
        }
        i += length;
    }
    return text;
}

static std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t a = uint8_t(bytes[2 * i]), b = uint8_t(bytes[2 * i + 1]);
        text[i] = char16_t(bigEndian ? a << 8 | b : b << 8 | a);
    }
    return text;
}

// Zeros at every odd (even) offset: UTF-16 little-endian (big-endian) text
// without a mark.
static int32_t GuessUtf16(std::string_view bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return -1;
    bool oddZero = true, evenZero = true;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != 0)
            (i % 2 ? oddZero : evenZero) = false;
    }
    return oddZero && !evenZero ? 2 : evenZero && !oddZero ? 3 : -1;
}

/// The special character a control character or a marked character reads as; 0 for ordinary text.
static int32_t SpecialKindOf(char16_t c)
{
    switch (c) {
    case u'\t':
        return SpecialChar::Tab;
    case 11:
        return SpecialChar::LineBreak;
    case 12:
        return SpecialChar::PageBreak;
    case 15:
        return SpecialChar::ColumnBreak;
    case 16:
    case u'\u2011':
        return SpecialChar::NoBreakHyphen;
    case 31:
    case u'\u00AD':
        return SpecialChar::OptionalHyphen;
    case u'\u00A0':
        return SpecialChar::NoBreakSpace;
    default:
        return 0;
    }
}

/// The bytes of the load. A memory block ends at its first zero: its first zero unit when it is
/// UTF-16 with its mark (the clipboard's Unicode text), whose every other byte may be zero.
static std::string ReadAllBytes(TReadWindow& in, bool fromFile)
{
    std::string bytes;
    do {
        bytes.append(reinterpret_cast<const char*>(in.Data() + in.Position()), in.Available());
        in.SetPosition(in.End());
    } while (in.Refill());
    if (fromFile)
        return bytes;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
                bytes.resize(i);
                break;
            }
        if (bytes.size() % 2)
            bytes.pop_back();
    } else if (const size_t zero = bytes.find('\0'); zero != std::string::npos) {
        bytes.resize(zero);
    }
    return bytes;
}

/// The encoding of the bytes (0 UTF-8, 1 UTF-8 with its mark, 2 and 3 UTF-16 little- and
/// big-endian, 4 to 11 the code pages 1250 to 1257) from a byte-order mark or a guess; `skip` is
/// the length of the mark. `ask` is cleared when the bytes leave no doubt to confirm.
static int32_t GuessEncoding(const std::string& bytes, size_t& skip, bool& ask)
{
    const std::string_view window = std::string_view(bytes).substr(0, ScanWindow);
    skip = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        skip = 3;
        ask = false;
        return 1;
    }
    if (const TScan scan = ScanUtf8(window); scan.Passed) {
        ask = ask && !scan.Ascii;
        return 0;
    }
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 &&
        (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) {
        skip = 2;
        return bytes[0] == '\xFF' ? 2 : 3;
    }
    if (const int32_t utf16 = GuessUtf16(window); utf16 >= 0)
        return utf16;
    const uint16_t userCodePage = UserAnsiCodePage();
    const uint16_t defaultCodePage = userCodePage >= 1250 && userCodePage <= 1257 ? userCodePage : 1252;
    return 4 + (GuessCodePage(window, defaultCodePage) - 1250);
}

static std::u16string DecodeText(std::string_view body, int32_t encoding)
{
    if (encoding <= 1)
        return DecodeUtf8(body);
    if (encoding <= 3)
        return DecodeUtf16(body, encoding == 3);
    return host::DecodeCodePage(body, uint16_t(encoding + 1246));
}

/// Puts the text in the document, one paragraph a line; returns the line-end style to write back
/// (0 CR LF or mixed, 1 CR, 2 LF, 3 LF CR). A line end followed by anything but its partner is a
/// lone one, so that files with lone line ends keep them.
static uint8_t AppendLines(TLoadContext& context, const std::u16string& text)
{
    bool crLf = false, lfCr = false, loneCr = false, loneLf = false;
    size_t start = 0;
    auto flush = [&](size_t end) {
        for (size_t i = start; i < end;) {
            size_t j = i;
            while (j < end && text[j] >= 32 && !SpecialKindOf(text[j]))
                ++j;
            LoaderAppendText(context, std::u16string_view(text).substr(i, j - i));
            if (j < end) {
                if (const int32_t kind = SpecialKindOf(text[j]))
                    LoaderAppendParEnd(context, kind);
                // Other control characters, zeros among them, are dropped.
                ++j;
            }
            i = j;
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        flush(i);
        const char16_t partner = c == u'\r' ? u'\n' : u'\r';
        if (i + 1 < text.size() && text[i + 1] == partner) {
            (c == u'\r' ? crLf : lfCr) = true;
            ++i;
        } else {
            (c == u'\r' ? loneCr : loneLf) = true;
        }
        start = i + 1;
        LoaderAppendParEnd(context, SpecialChar::ParagraphEnd);
        context.NewParagraph(context.Paragraph->Format());
    }
    flush(text.size());
    const int kinds = int(crLf) + int(lfCr) + int(loneCr) + int(loneLf);
    return kinds != 1 ? 0 : lfCr ? 3 : loneCr ? 1 : loneLf ? 2 : 0;
}

host::TStatus ReadPlainText(TLoadContext& context)
{
    TReadWindow& in = context.Window;
    TDoc& doc = context.Doc;
    const bool fromFile = context.Options.Source == TDocSource::File;
    const std::string bytes = ReadAllBytes(in, fromFile);

    size_t skip = 0;
    // A load that asks no question (a preview) takes the guess.
    bool ask = fromFile && !doc.GetStateFlag(TStateFlag::NoFormatQuestions);
    int32_t encoding = GuessEncoding(bytes, skip, ask);
    const std::string_view window = std::string_view(bytes).substr(0, ScanWindow);
    if (ask && !Services().Dialogs().ConfirmTextEncoding(context.Options.FileName, window, encoding))
        encoding = -1;
    if (encoding < 0 || encoding > 11) {
        doc.SetStateFlag(TStateFlag::ErrorReported, true);
        return host::TError{"no text encoding was chosen"};
    }
    doc.PlainTextEncoding = encoding;
    doc.PlainTextOption = AppendLines(context, DecodeText(std::string_view(bytes).substr(skip), encoding));
    if (in.Failed())
        return host::TError{"the text could not be read from the file"};
    return host::TStatus::Ok();
}

} // namespace files
