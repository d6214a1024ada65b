#pragma once

// The document file formats the program reads and writes, in one table: each format's short
// name (the one settings store), its extension, the name the interface shows for it and
// whether the program saves in it. Every list of document extensions is built from here.

#include "model/DocTypes.h"

#include <optional>
#include <span>
#include <string_view>

namespace model {

/// One document file format.
struct TFileFormatInfo {
    DocFormat Format;
    const char* ShortName;         // "RTF": what settings and command lines store
    std::u16string_view Extension; // ".rtf": with its dot, in lower case
    const char* DisplayName;       // "Document RTF": what file dialogs and messages show
    bool Saveable;                 // the program writes files in this format
};

/// The file formats in the order of their codes (Rtf to PlainText).
std::span<const TFileFormatInfo> FileFormats();
/// A file format's entry; a code outside the file formats gives the nearest one (below Rtf
/// gives Rtf, past PlainText gives PlainText).
const TFileFormatInfo& FileFormatInfo(DocFormat format);
/// The extension of a file format (".rtf" ...); ".rtf" for any other format.
std::u16string_view FormatExtension(DocFormat format);
/// The format whose extension this is (with its dot; ASCII case ignored).
std::optional<DocFormat> FormatOfExtension(std::u16string_view extension);
/// The extension (with its dot; ASCII case ignored) is one of a document format.
bool IsDocumentExtension(std::u16string_view extension);
/// The format whose extension ends the file name (ASCII case ignored), none when no
/// document extension ends it.
std::optional<DocFormat> FormatOfFileName(std::u16string_view fileName);
/// The format of a short name ("RTF" ... "TXT", case counts).
std::optional<DocFormat> FormatOfShortName(std::string_view name);
/// The program writes files in this format.
bool IsSaveableFormat(DocFormat format);

} // namespace model
