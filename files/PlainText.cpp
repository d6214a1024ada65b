// The plain-text reader: the encoding found from a byte-order mark or the
// bytes, and one paragraph per line.

#include "files/Loader.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <string>

namespace files {

using namespace model;

/// Bytes that are well-formed UTF-8 (a sequence cut at the end counts as well-formed).
static bool IsUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = uint8_t(bytes[i]);
        const size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0)
            return false;
        for (size_t k = 1; k < length; ++k)
            if (i + k < bytes.size() && (uint8_t(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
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

bool ReadPlainText(TLoadContext& context)
{
    // FIXME: the choice of encoding dialog and the line-end style of the full plain-text import.
    TReadWindow& in = context.Window;
    std::string bytes;
    do {
        bytes.append(reinterpret_cast<const char*>(in.Data() + in.Position()), in.Available());
        in.SetPosition(in.End());
    } while (in.Refill());

    std::u16string text;
    TDoc& doc = context.Doc;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        text = host::Utf8ToUtf16(std::string_view(bytes).substr(3));
        doc.PlainTextEncoding = 1;
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        text = DecodeUtf16(std::string_view(bytes).substr(2), bytes[0] == '\xFE');
        doc.PlainTextEncoding = bytes[0] == '\xFE' ? 3 : 2;
    } else if (IsUtf8(bytes)) {
        text = host::Utf8ToUtf16(bytes);
        doc.PlainTextEncoding = 0;
    } else {
        const uint16_t codePage = UserAnsiCodePage();
        text = host::DecodeCodePage(bytes, codePage);
        doc.PlainTextEncoding = codePage >= 1250 && codePage <= 1257 ? 4 + (codePage - 1250) : 6;
    }

    size_t start = 0;
    auto flush = [&](size_t end) {
        for (size_t i = start; i < end;) {
            size_t j = i;
            while (j < end && text[j] >= 32)
                ++j;
            LoaderAppendText(context, std::u16string_view(text).substr(i, j - i));
            if (j < end) {
                const int32_t kind = text[j] == u'\t'   ? SpecialChar::Tab
                                     : text[j] == u'\f' ? SpecialChar::PageBreak
                                                        : 0;
                if (kind)
                    LoaderAppendParEnd(context, kind);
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
        if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
            ++i;
        start = i + 1;
        LoaderAppendParEnd(context, SpecialChar::ParagraphEnd);
        context.NewParagraph(context.Paragraph->Format());
    }
    flush(text.size());
    return !in.Failed();
}

} // namespace files
