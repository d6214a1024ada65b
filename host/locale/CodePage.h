#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// The byte of a character in an 8-bit code page, with no best-fit guesses:
/// a character the code page cannot hold as one byte gives '?'.
uint8_t CharToCodePageByte(char16_t c, uint16_t codePage);

/// Text to a code page (1252, 1250, 932, 65001 UTF-8, 10000 Mac Roman ...).
/// Strict: each character the code page lacks becomes '?' and sets *lossy.
std::string EncodeCodePage(std::u16string_view text, uint16_t codePage, bool* lossy = nullptr);

/// Bytes of a code page to text; each byte sequence the code page does not
/// define becomes U+FFFD. An unknown code page is read as 1252.
std::u16string DecodeCodePage(std::string_view bytes, uint16_t codePage);

/// True when ICU has a converter for the code page.
bool IsCodePageKnown(uint16_t codePage);

} // namespace host
