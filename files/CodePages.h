#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace files {

/// Windows character sets of font tables.
namespace CharSet {
enum : int32_t { Ansi = 0, Default = 1, Symbol = 2, Mac = 77, Oem = 255 };
}

/// The code page of a character set; the user's code page for an unknown one.
uint16_t CodePageOfCharSet(int32_t charSet);
/// The character set of a code page; 0 (ANSI) for one without its own.
int32_t CharSetOfCodePage(uint16_t codePage);
/// The 8-bit code page and the character set of the user's language.
uint16_t UserAnsiCodePage();
int32_t UserCharSet();

/// The code page of text in a symbol font: each byte stands for the glyph of its own code.
constexpr uint16_t SymbolCodePage = 42;

/// One character per byte of a single-byte code page (undefined bytes U+FFFD), built once per
/// code page; for SymbolCodePage each byte gives the character of its own value.
const std::array<char16_t, 256>& SingleByteTable(uint16_t codePage);
/// True for the code pages whose characters may take more than one byte.
bool IsMultiByteCodePage(uint16_t codePage);

/// Translates bytes of the Macintosh character set to the Windows one in place
/// of a copy (`out` may equal `in`).
void MacRomanBytesToAnsi(const uint8_t* in, uint8_t* out, size_t count);

} // namespace files
