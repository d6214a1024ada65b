#pragma once

// The text files the tool dialogs read (address books, contact exports, string
// lists): their encoding and the limits every one of them keeps.

#include "host/base/TResult.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dialogs {

/// A file larger than this is refused before it is read.
constexpr uint64_t MaxToolTextFileBytes = 16u << 20;

/// The text of a file's bytes: a byte-order mark decides (UTF-8, UTF-16 little- or
/// big-endian; an odd last byte of UTF-16 is dropped, a lone surrogate
/// becomes U+FFFD), else valid UTF-8 is read as
/// such, else Windows-1252. NUL characters are dropped.
std::u16string DecodeToolText(std::string_view bytes);

/// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsWellFormedUtf8(std::string_view bytes);

/// Reads a regular file of at most `MaxToolTextFileBytes` and decodes it. A folder,
/// a pipe or a device is refused without being opened for reading, so that it
/// never blocks; the error is the French message to show, naming the file.
host::TResult<std::u16string> ReadToolTextFile(std::u16string_view fileName);

} // namespace dialogs
