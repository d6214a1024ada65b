#pragma once

// Case helpers of the word check, shared by the checker and its suggestions.

#include <string>
#include <string_view>
#include <vector>

namespace language {

std::u16string ToUpper(std::u16string_view word);
std::u16string ToLower(std::u16string_view word);
bool HasUpperLetter(std::u16string_view word);
/// At least one capital and no lower-case letter.
bool IsAllCapitals(std::u16string_view word);
/// Appends the text unless the list already holds it.
void AddUnique(std::vector<std::u16string>& list, std::u16string text);

} // namespace language
