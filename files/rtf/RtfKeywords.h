#pragma once

// What the RTF reader and writer share: the keyword table and its index, the
// scanner of one control word, the byte classes and the hexadecimal codecs.

#include "files/rtf/RtfWords.h"
#include "model/TField.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace files {

class TReadWindow;

using model::CheckedBoxChar;
using model::UncheckedBoxChar;

/// The longest word the scanner keeps; a longer one is an unknown word.
constexpr size_t MaxRtfWordLetters = 32;

/// One control word as scanned: its letters in lower case, and its parameter.
struct TRtfToken {
    char Letters[MaxRtfWordLetters];
    /// Letters scanned; above MaxRtfWordLetters only the first ones are kept.
    size_t LetterCount = 0;
    /// A '-' or digits followed the letters.
    bool HasParam = false;
    /// The signed decimal parameter, wrapping at 32 bits; 0 without digits.
    int32_t Param = 0;

    std::string_view Word() const
    {
        return {Letters, LetterCount < MaxRtfWordLetters ? LetterCount : MaxRtfWordLetters};
    }
    /// The parameter, or 1 without one (what switches a toggle such as \b on).
    int32_t ParamOr1() const { return HasParam ? Param : 1; }
};

/// The word of an id, "" out of range; its length.
const char* RtfKeywordText(int id);
size_t RtfKeywordLength(int id);
/// The 104 words that can open a destination, in id order.
std::span<const int16_t> RtfDestinationWords();
bool IsRtfDestinationWord(int id);

/// Builds the lookup index; the first lookup builds it too.
void BuildRtfKeywordIndex();
/// The id of lower-case letters, RtfWord::Unknown when the table lacks them.
int LookupRtfKeyword(std::string_view letters);
inline int LookupRtfKeyword(const TRtfToken& token)
{
    return token.LetterCount > MaxRtfWordLetters ? RtfWord::Unknown : LookupRtfKeyword(token.Word());
}

/// 'a'..'z' and 'A'..'Z' give the lower-case letter, every other byte 0.
uint8_t RtfLetterClass(uint8_t byte);
/// '0'..'9', 'a'..'f', 'A'..'F' give 0..15, every other byte 255.
uint8_t RtfHexValue(uint8_t byte);
/// Bytes from 0x20 up except '\', '{', '}' and 0xA0: text that converts in one step.
bool IsRtfPlainText(uint8_t byte);
/// The same as a table of 256 entries, for loops over runs of text.
const bool* RtfPlainTextTable();

/// Scans the control word whose first letter is at the window's position: its
/// letters, an optional '-' and digits, and one space that delimits it. The
/// position ends after the token. The window is refilled as needed and never written.
void ScanRtfControlWord(TReadWindow& in, TRtfToken& token);

/// True at "\" followed by a letter, and at "{\*".
bool IsRtfControlWordAt(const TReadWindow& in, size_t offset = 0);
bool IsRtfStarGroupAt(const TReadWindow& in, size_t offset = 0);

/// Decodes a run of consecutive escapes \'hh at the position into `target` (at
/// most `maximum` bytes); the position ends after the last escape decoded. An
/// escape without two hexadecimal digits ends the run and is dropped: the
/// position then passes "\'" and the digits it has. Returns the bytes written.
size_t DecodeRtfQuotedHexRun(TReadWindow& in, uint8_t* target, size_t maximum);
/// Decodes pairs of hexadecimal digits into `target` (at most `maximum`),
/// stopping before a pair whose first byte is no digit or that is cut by the
/// end; spaces and line ends between pairs are passed over. Returns the count.
size_t DecodeRtfHexPairs(TReadWindow& in, uint8_t* target, size_t maximum);
/// Two lower-case hexadecimal digits per byte, high nibble first; `target`
/// takes 2 × count characters.
void EncodeRtfHex(const uint8_t* source, char* target, size_t count);

} // namespace files
