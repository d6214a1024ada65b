#pragma once

// Telling the Windows code pages 1250 to 1257 apart in 8-bit text by the
// letters its bytes would stand for.

#include <cstdint>
#include <string_view>

namespace files {

/// The weight of a byte in a code page (1250..1257): how often, per 100,000
/// letters of that code page's main language, the letter it encodes occurs;
/// 0 for bytes below the code page's threshold and for what is no letter.
uint16_t LetterWeight(uint16_t codePage, uint8_t byte);
/// A code page's score for a text: its bytes' weights summed, divided by the
/// number of bytes above 64 (0 when there are none).
int64_t CodePageScore(std::string_view bytes, uint16_t codePage);
/// The code page (1250..1257) whose letters fit the text best. Ties go to
/// `defaultCodePage`, then to 1252, then to the highest code page.
uint16_t GuessCodePage(std::string_view bytes, uint16_t defaultCodePage);

} // namespace files
