#pragma once

// File names proposed for documents, and ordering callbacks of lists.

#include "model/TDocPosition.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace model {

class TDoc;
class TShape;

/// The characters of `name` that cannot stand in a file name (unless kept) and
/// control characters become spaces; then the name is trimmed.
void SanitizeFileName(std::u16string& name, bool keepCharacters);
/// How a caller finds the sentence at a position.
using TSentenceFinder = TDocRange (*)(TDoc& doc, const TDocPosition& position);
/// A file name made of the first sentence of the main text (trailing ".", "!"
/// and "?" removed), in the folder and with the extension of the default name;
/// the default name when there is no such sentence.
std::u16string SuggestFileName(TDoc& doc, std::u16string_view defaultName, bool keepCharacters,
                               TSentenceFinder sentenceAt);

// Ordering callbacks for list sorting: negative, zero or positive.
int CompareByNumber(int32_t a, int32_t b);
/// Shapes by the position of their anchor objects.
int CompareByAnchorPosition(const TShape& a, const TShape& b);
/// Index entry texts part by part, parts separated by ':'.
int CompareIndexEntryNames(std::u16string_view a, std::u16string_view b);

} // namespace model
