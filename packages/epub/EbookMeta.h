#pragma once

// What the e-book command remembers of each document and hands to the
// converter: the metadata block, the publication date's form and the MOBI step.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

/// The metadata typed in the e-book dialog, in the order of the dialog's edits.
struct TSaveDocAsEbookOptions {
    enum Field : int {
        Title,
        Author,
        Subject,
        Description,
        Publisher,
        Identifier,
        Coverage,
        Rights,
        Price,
        Date,
        Count
    };
    std::array<std::u16string, Count> Fields;
    std::u16string& operator[](int field) { return Fields[size_t(field)]; }
    const std::u16string& operator[](int field) const { return Fields[size_t(field)]; }
};

/// The "EbookMeta" block of one document: per non-empty field a 3-byte tag
/// ("TTL", "AUT", "SUB", "DSC", "PBL", "IDN", "CVR", "RHT", "PRC", "DAT"), a
/// 32-bit little-endian byte length and the UTF-16LE text.
std::string EncodeEbookMeta(const TSaveDocAsEbookOptions& options);
/// Reads a block into the fields it holds (the others stay as they are). A field
/// whose length passes the block's end, or is odd, ends the reading; false then.
bool DecodeEbookMeta(std::string_view block, TSaveDocAsEbookOptions& options);

/// "aaaa", "aaaa-MM" or "aaaa-MM-jj" with a year 1..9999, a month 1..12 and a day 1..31.
bool IsValidPublicationDate(std::u16string_view text);

/// The converter's parameters while "kindlegen_cmdline" is not set: the EPUB file, then the MOBI file.
inline constexpr char DefaultConverterParameters[] = "%1 %2";
/// The name of the converter command looked for on the PATH.
inline constexpr char EbookConverterCommand[] = "ebook-convert";
/// The converter's full path: the first regular, executable file of that name
/// in a folder of PATH; empty when there is none.
std::string FindEbookConverter();
/// The converter's arguments from the parameters setting: blank-separated
/// tokens (double quotes group and are removed), each "%1" replaced by the EPUB
/// file and "%2" by the MOBI file, so that a name with blanks or quotes stays
/// one argument; without "%2" the MOBI file is added at the end.
std::vector<std::string> EbookConverterArguments(std::string_view parameters, const std::string& epub,
                                                 const std::string& mobi);
/// Makes a MOBI file beside the EPUB file with the converter, started with an
/// argument list (no shell) and not waited for; when the converter is missing,
/// tells the user which package provides it. Nothing is ever downloaded.
/// True when the converter was started.
bool ConvertEbookToMobi(const std::u16string& epub, std::string_view parameters);

} // namespace packages
