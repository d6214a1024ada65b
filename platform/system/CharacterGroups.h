#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

/// The single-byte Windows code pages a character belongs to, for choosing the
/// character set of a run of text.
enum class TCharacterGroup : uint8_t {
    None = 0,
    CentralEuropean = 1, ///< 1250
    Cyrillic = 2,        ///< 1251
    Western = 3,         ///< 1252
    Greek = 4,           ///< 1253
    Turkish = 5,         ///< 1254
    Hebrew = 6,          ///< 1255
    Arabic = 7,          ///< 1256
    Baltic = 8,          ///< 1257
};

/// The group of a UTF-16 code unit.
TCharacterGroup CharacterGroup(char16_t c);

/// Translates `count` bytes of Mac Roman text into code page 1252.
void MacRomanToAnsi(const uint8_t* source, uint8_t* destination, size_t count);

} // namespace platform
