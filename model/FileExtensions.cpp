/*
 * Looks up document formats by code, extension, file name or short name in one constant table.
 * Lookups by code index the table directly, while lookups by text scan it from the top and return
 * an empty optional when nothing matches. Extension tests share one ASCII case-insensitive
 * comparison.
 */
#include "model/FileExtensions.h"

#include <algorithm>

namespace model {

// Rows must stay in the order of the DocFormat codes, because the code itself serves as the row
// index.
static constexpr TFileFormatInfo Formats[FileFormatCount] = {
    {DocFormat::Rtf, "RTF", u".rtf", "Document RTF", true},
    {DocFormat::Doc, "DOC", u".doc", "Document MS Word DOC", true},
    {DocFormat::Docx, "DOCX", u".docx", "Document MS Word DOCX", true},
    {DocFormat::Odt, "ODT", u".odt", "OpenDocument ODF", false},
    {DocFormat::EncryptedRtf, "COD", u".cod", "Document COD crypté", true},
    {DocFormat::Write, "WRI", u".wri", "Document MS Write", false},
    {DocFormat::PlainText, "TXT", u".txt", "Texte pur", true},
};

// Only the first text is folded, and only A to Z, so the second must already be in lower case.
static bool EqualIgnoringCase(std::u16string_view text, std::u16string_view lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

std::span<const TFileFormatInfo> FileFormats()
{
    return Formats;
}

const TFileFormatInfo& FileFormatInfo(DocFormat format)
{
    return Formats[std::clamp(int32_t(format), 0, FileFormatCount - 1)];
}

std::u16string_view FormatExtension(DocFormat format)
{
    return IsFileFormat(format) ? Formats[int32_t(format)].Extension : Formats[0].Extension;
}

std::optional<DocFormat> FormatOfExtension(std::u16string_view extension)
{
    for (const TFileFormatInfo& info : Formats)
        if (EqualIgnoringCase(extension, info.Extension))
            return info.Format;
    return std::nullopt;
}

bool IsDocumentExtension(std::u16string_view extension)
{
    return FormatOfExtension(extension).has_value();
}

std::optional<DocFormat> FormatOfFileName(std::u16string_view fileName)
{
    // The length test comes first, since a shorter name would make the subtraction wrap and substr
    // throw. "a.docx" ends in "docx", so it fails ".doc" and matches ".docx".
    for (const TFileFormatInfo& info : Formats)
        if (fileName.size() >= info.Extension.size() &&
            EqualIgnoringCase(fileName.substr(fileName.size() - info.Extension.size()), info.Extension))
            return info.Format;
    return std::nullopt;
}

std::optional<DocFormat> FormatOfShortName(std::string_view name)
{
    for (const TFileFormatInfo& info : Formats)
        if (name == info.ShortName)
            return info.Format;
    return std::nullopt;
}

bool IsSaveableFormat(DocFormat format)
{
    return IsFileFormat(format) && Formats[int32_t(format)].Saveable;
}

} // namespace model
