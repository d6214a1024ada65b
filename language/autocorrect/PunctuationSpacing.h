#pragma once

// Whether the two characters around a position of a paragraph want a space
// between them, from a language's sign sets: the classifier the autocorrect
// rules share.

#include <cstdint>
#include <string_view>

namespace editing {
struct TSpacingAdjustment;
}
namespace model {
class TDoc;
struct TDocPosition;
} // namespace model

namespace language {

class TAutocorrectLangOptions;

/// The class of the character on one side of a position.
enum class TSpacingClass : uint8_t {
    Space = 0,         ///< a space character
    NoSpaceAfter = 1,  ///< a sign of `SL`, or the paragraph start on the before side
    NoSpaceBefore = 2, ///< a sign of `SR`, or the paragraph end on the after side
    Other = 3,         ///< any other character that is neither a letter, a digit nor a punctuation sign
    Spaced = 4,        ///< a letter or digit, or a sign in neither set (French ";" ":" "!" "?")
};

struct TSpacingAround {
    TSpacingClass Before = TSpacingClass::NoSpaceAfter;
    TSpacingClass After = TSpacingClass::NoSpaceBefore;
    bool AfterInSL = false;
    bool AfterInSR = false;
    bool AfterNeither = false;
};

/// A space character (U+0020, U+00A0, the typographic spaces ...).
bool IsSpacingSpace(char16_t c);
/// A sign of the punctuation set the classifier knows.
bool IsPunctuationSign(char16_t c);

/// Classifies position `p` of a paragraph's text (`text` holds its positions,
/// the paragraph mark last). `timeSeparator` is the first character of the
/// user's time separator.
TSpacingAround ClassifyAroundPosition(std::u16string_view text, int32_t p,
                                      const TAutocorrectLangOptions& options, char16_t timeSeparator);
/// A character that accepts a space after it meets one that accepts a space before it.
bool SpaceWanted(const TSpacingAround& around);

/// The user's time separator's first character.
char16_t UserTimeSeparator();

/// At a seam of inserted or deleted text, inside the edit action that made it: one space goes in
/// where the characters around want one, superfluous spaces go (two after a sentence end stay
/// when the language accepts them). Nothing changes next to a field or bookmark code.
editing::TSpacingAdjustment AdjustPunctuationSpacing(model::TDoc& doc, const model::TDocPosition& position);

} // namespace language
