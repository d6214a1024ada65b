#pragma once

// Each language's frequent words, which rank spelling suggestions (English only so far).

#include "model/LanguageId.h"

#include <cstdint>
#include <string_view>

namespace language {

/// Whether the word, case ignored, is one of the frequent words of the checker's language.
bool IsPriorityWord(model::TLanguageId checkerLanguage, std::u16string_view word);
/// The English list's text, one word a line.
std::string_view PriorityWordsEnglishText();

} // namespace language
