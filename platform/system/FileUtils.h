#pragma once

#include "host/base/TResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {
struct TLocalTime;
}

namespace platform {

/// The lines of a text; a line ends at CR, LF, CR LF or LF CR. The views point
/// into the text.
std::vector<std::string_view> SplitTextLines(std::string_view text);

/// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(std::u16string_view fileName);
/// Writes bytes to a file through a temporary file in the same folder, flushed
/// and renamed over the file, so that a failure leaves the old file whole; the
/// error says what failed.
host::TStatus WriteFileAtomically(std::u16string_view fileName, std::string_view bytes);
/// The file made or replaced with the text as its whole content.
host::TStatus SaveStringToFile(std::u16string_view fileName, std::string_view text);

/// The size of a file in bytes; 0 when it does not exist.
uint64_t GetFileSizeByName(std::u16string_view fileName);
/// The time a file was made and last written, local, to two seconds; nullopt
/// when the file does not exist.
std::optional<host::TLocalTime> GetFileCreationTime(std::u16string_view fileName);
std::optional<host::TLocalTime> GetFileModifiedTime(std::u16string_view fileName);
/// Same size and same bytes.
bool FilesEqual(std::u16string_view first, std::u16string_view second);

/// A size as people read it: "65 534 octets" below 65,535 bytes; from
/// 16,777,215 bytes on, mebibytes with two decimals ("20,00 Mo", the locale's
/// decimal separator); in between "3 Mo" for whole mebibytes, else "64 Ko".
std::u16string FormatByteSize(uint64_t bytes);
/// `FormatByteSize` of a file's size.
std::u16string FileSizeText(std::u16string_view fileName);

/// The text without the characters " * / : < > ? \ |.
std::u16string RemoveInvalidFileNameChars(std::u16string_view text);

/// Sets the position of an open file descriptor to its start.
bool RewindFile(int fileDescriptor);

} // namespace platform
