/*
 * Loads a text file of limited size and turns it into UTF-16. ReadToolTextFile checks the file and
 * reads its bytes, then DecodeToolText picks the encoding from the byte order mark or, without
 * one, from whether the bytes are valid UTF-8. Failures come back as an error with a message, not
 * as an exception or a dialog.
 */
#include "dialogs/tools/ToolTextFiles.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include <filesystem>

namespace dialogs {

bool IsWellFormedUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = uint8_t(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot start a valid sequence.
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = uint8_t(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // `least` rejects overlong forms: E0 80 80 decodes to 0, below 0x800. ED A0 80 gives the
        // surrogate 0xD800 and is refused too.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

static std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = uint8_t(bytes[i]);
        const auto second = uint8_t(bytes[i + 1]);
        text.push_back(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    // A surrogate without its other half names no character.
    for (size_t i = 0; i < text.size(); ++i) {
        // A complete pair is stepped over whole, so its low half is not then taken for a lone one.
        if (host::IsHighSurrogate(text[i]) && i + 1 < text.size() && host::IsLowSurrogate(text[i + 1]))
            ++i;
        else if (host::IsHighSurrogate(text[i]) || host::IsLowSurrogate(text[i]))
            text[i] = 0xFFFD;
    }
    return text;
}

std::u16string DecodeToolText(std::string_view bytes)
{
    std::u16string text;
    // Marks are tested first, because FF FE is not valid UTF-8 and would otherwise fall through to
    // code page 1252. A lone E9 byte does end there.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        text = host::Utf8ToUtf16(bytes.substr(3));
    else if (bytes.starts_with("\xFF\xFE"))
        text = DecodeUtf16(bytes.substr(2), false);
    else if (bytes.starts_with("\xFE\xFF"))
        text = DecodeUtf16(bytes.substr(2), true);
    else if (IsWellFormedUtf8(bytes))
        text = host::Utf8ToUtf16(bytes);
    else
        text = host::DecodeCodePage(bytes, 1252);
    std::erase(text, u'\0');
    return text;
}

host::TResult<std::u16string> ReadToolTextFile(std::u16string_view fileName)
{
    const std::string failure =
        platform::FormatMessageText("Impossible de lire le fichier \"%s\".", host::Utf16ToUtf8(fileName));
    std::error_code error;
    const std::filesystem::path path(platform::ToNativePath(fileName));
    if (!std::filesystem::is_regular_file(path, error) || error)
        return host::TError{failure};
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return host::TError{failure};
    if (size > MaxToolTextFileBytes)
        return host::TError{platform::FormatMessageText(
            "Le fichier \"%s\" est trop volumineux (16 Mo au plus).", host::Utf16ToUtf8(fileName))};
    std::optional<std::string> bytes = platform::ReadWholeFile(fileName);
    // The size is checked again because the file can grow between the first check and the read.
    if (!bytes || bytes->size() > MaxToolTextFileBytes)
        return host::TError{failure};
    return DecodeToolText(*bytes);
}

} // namespace dialogs
