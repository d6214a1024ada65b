/*
 * Converts between UTF-16 text and code-page bytes with ICU converters that stop at a character
 * they cannot map, so that the loops here choose the replacement themselves. Where a code page
 * cannot be opened, 1252 takes its place. Whole texts in UTF-8 bypass ICU converters. Single
 * characters go through reverse tables, built at the first use of a code page and kept in function
 * statics from then on.
 */
#include "host/locale/CodePage.h"

#include "host/base/Utf.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct TConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using TConverterPtr = std::unique_ptr<UConverter, TConverterCloser>;

// Gives the name ICU is asked for. Numbers without a case are built from the number: 1250 gives
// "windows-1250" and 437 gives "cp437". A name ICU lacks is not caught here; it makes the open in
// OpenStrict fail.
static std::string ConverterName(uint16_t codePage)
{
    switch (codePage) {
    case 10000:
        return "macintosh";
    case 20127:
        return "US-ASCII";
    case 28591:
        return "ISO-8859-1";
    case 65001:
        return "UTF-8";
    case 932:
        return "windows-31j";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    case 874:
        return "windows-874";
    default:
        if (codePage >= 1250 && codePage <= 1258)
            return "windows-" + std::to_string(codePage);
        return "cp" + std::to_string(codePage);
    }
}

// Returns null when ICU has no such converter, which callers must test before use. The stop
// callbacks replace ICU's default substitution, which would hide unmappable input from the loops
// below.
static TConverterPtr OpenStrict(uint16_t codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(ConverterName(codePage).c_str(), &status);
    if (U_FAILURE(status) || !conv)
        return nullptr;
    ucnv_setFallback(conv, false);
    ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return TConverterPtr(conv);
}

bool IsCodePageKnown(uint16_t codePage)
{
    return OpenStrict(codePage) != nullptr;
}

namespace {
// Character -> byte for the single bytes of one code page; 0 means "not one byte".
class TByteTable {
public:
    explicit TByteTable(uint16_t codePage)
    {
        m_bytes.fill(0);
        TConverterPtr conv = OpenStrict(codePage);
        if (!conv)
            conv = OpenStrict(1252);
        for (int b = 1; b < 256; ++b) {
            ucnv_reset(conv.get());
            const char byte = char(b);
            UChar out[4];
            UErrorCode status = U_ZERO_ERROR;
            const int32_t n = ucnv_toUChars(conv.get(), out, 4, &byte, 1, &status);
            // Lead bytes of double-byte code pages fail to decode alone and so get no entry. When
            // two bytes decode to the same character, the lower byte wins. In 1252, byte 0x80
            // decodes to U+20AC, so entry 0x20AC holds 0x80.
            if (U_SUCCESS(status) && n == 1 && m_bytes[out[0]] == 0)
                m_bytes[out[0]] = uint8_t(b);
        }
    }
    uint8_t Get(char16_t c) const { return m_bytes[c]; }

private:
    std::array<uint8_t, 65536> m_bytes;
};
} // namespace

uint8_t CharToCodePageByte(char16_t c, uint16_t codePage)
{
    // The table uses 0 for "not one byte", so without this test U+0000 would come out as '?'.
    if (c == 0)
        return 0;
    static std::map<uint16_t, std::unique_ptr<TByteTable>> tables;
    static uint16_t lastCodePage = 0;
    static const TByteTable* last = nullptr;
    // Runs of calls with one code page skip the map search. The kept pointer stays valid because
    // the map owns the tables and no entry is erased.
    if (!last || lastCodePage != codePage) {
        std::unique_ptr<TByteTable>& table = tables[codePage];
        if (!table)
            table = std::make_unique<TByteTable>(codePage);
        last = table.get();
        lastCodePage = codePage;
    }
    const uint8_t b = last->Get(c);
    return b ? b : uint8_t('?');
}

std::string EncodeCodePage(std::u16string_view text, uint16_t codePage, bool* lossy)
{
    if (lossy)
        *lossy = false;
    if (codePage == 65001) {
        std::string utf8 = Utf16ToUtf8(text);
        return utf8;
    }
    TConverterPtr conv = OpenStrict(codePage);
    if (!conv)
        conv = OpenStrict(1252);
    std::string out;
    // The extra 16 keeps the buffer non-empty for empty text. Its size is no hard limit, since an
    // overflow only leads to another pass.
    std::vector<char> buffer(text.size() * 4 + 16);
    const UChar* source = reinterpret_cast<const UChar*>(text.data());
    const UChar* sourceEnd = source + text.size();
    while (true) {
        char* target = buffer.data();
        const UChar* before = source;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(conv.get(), &target, buffer.data() + buffer.size(), &source, sourceEnd, nullptr,
                         true, &status);
        // Output is taken before the status is looked at, because bytes written ahead of an
        // overflow or a bad character belong to the result.
        out.append(buffer.data(), size_t(target - buffer.data()));
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND) {
            // The converter has moved past the character it could not take.
            out.push_back('?');
            if (lossy)
                *lossy = true;
            ucnv_resetFromUnicode(conv.get());
            // Guarantees progress: a pass that consumed nothing skips one unit, or the loop would
            // meet the same failure again. With "a日b" in 1252, the first pass writes "a" and
            // stops, '?' is added, and the second pass writes "b", giving "a?b".
            if (source == before && source < sourceEnd)
                ++source;
            continue;
        }
        break;
    }
    return out;
}

std::u16string DecodeCodePage(std::string_view bytes, uint16_t codePage)
{
    if (codePage == 65001)
        return Utf8ToUtf16(bytes);
    TConverterPtr conv = OpenStrict(codePage);
    if (!conv)
        conv = OpenStrict(1252);
    std::u16string out;
    std::vector<UChar> buffer(bytes.size() + 16);
    const char* source = bytes.data();
    const char* sourceEnd = source + bytes.size();
    while (true) {
        UChar* target = buffer.data();
        const char* before = source;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(conv.get(), &target, buffer.data() + buffer.size(), &source, sourceEnd, nullptr, true,
                       &status);
        out.append(reinterpret_cast<const char16_t*>(buffer.data()), size_t(target - buffer.data()));
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND ||
            status == U_TRUNCATED_CHAR_FOUND) {
            out.push_back(u'\uFFFD');
            ucnv_resetToUnicode(conv.get());
            // A truncated sequence is reported only at the end of the input, so nothing is left to
            // read. A lone lead byte 0x81 at the end of 932 text thus gives one U+FFFD.
            if (status == U_TRUNCATED_CHAR_FOUND)
                break;
            if (source == before && source < sourceEnd)
                ++source;
            continue;
        }
        break;
    }
    return out;
}

} // namespace host
