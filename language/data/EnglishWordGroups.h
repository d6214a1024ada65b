#pragma once

// The built-in English word groups: inflected forms and homophones, one group a line, words
// separated by ','.

#include <optional>
#include <string>
#include <string_view>

namespace language {

std::string_view EnglishInflectedFormsText();
std::string_view EnglishHomophonesText();

/// The deflated built-in word-group resource of a name ("INFLECTEDFORMS_9", "HOMOPHONES_9");
/// nothing for a language without one.
std::optional<std::string> BuiltInWordGroups(std::string_view name);

} // namespace language
