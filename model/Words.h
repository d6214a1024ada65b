#pragma once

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
