#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace model {

/// True for characters that end words. Punctuation and spaces are delimiters,
/// the optional hyphen is not; other characters are delimiters unless the
/// locale's text services see a letter or a digit. In path mode, exactly the
/// characters that cannot stand in a file name.
bool IsWordDelimiter(char16_t c);

/// Stores whether one character is a delimiter.
void SetDelimiterBit(char16_t c, bool delimiter);

/// Makes the apostrophes (' ` ‘ ’) word delimiters (true) or word characters.
void SetApostrophesAsDelimiters(bool delimiters);

/// While on, word delimiters are the path delimiters.
void SetPathMode(bool on);

/// An apostrophe: straight, grave, the typographic quotes and the acute accent.
bool IsApostropheChar(char16_t c);

/// A run of positions of one paragraph.
struct TTextSpan {
    int32_t Start = 0;
    int32_t Length = 0;
};

/// The word at an offset of a paragraph's plain text of `length` positions (its
/// end mark last): from the offset it grows forwards while the next character
/// lies before the end mark and is neither a delimiter nor a symbol position, then
/// backwards while the character before it is neither. With the web-address option
/// on, an address there is the word. `symbols` is sorted. Addresses need the
/// platform's address test and the options' file types; without them there is none.
TTextSpan GetWordAt(const char16_t* text, int32_t length, int32_t offset,
                    const std::vector<int32_t>& symbols);
/// The word at an offset as GetWordAt finds it while the apostrophes are delimiters, whatever
/// SetApostrophesAsDelimiters says: after an elision ("l'homme"), the word elided to.
TTextSpan GetElidedWordAt(const char16_t* text, int32_t length, int32_t offset,
                          const std::vector<int32_t>& symbols);
/// GetWordAt at an offset and GetElidedWordAt at the last character of the word it finds, the
/// second taking what the first found.
void GetWordAndElidedWordAt(const char16_t* text, int32_t length, int32_t offset,
                            const std::vector<int32_t>& symbols, TTextSpan& word, TTextSpan& elided);
/// The web address around an offset; length 0 when there is none.
TTextSpan GetWebAddressAt(const char16_t* text, int32_t length, int32_t offset);
/// The file name around an offset: a word of path characters whose extension is a
/// supported file type; length 0 when there is none.
TTextSpan GetFilePathAt(const char16_t* text, int32_t length, int32_t offset,
                        const std::vector<int32_t>& symbols);
/// A web address, else a file name; length 0 when neither.
TTextSpan GetAddressAt(const char16_t* text, int32_t length, int32_t offset,
                       const std::vector<int32_t>& symbols);

} // namespace model
