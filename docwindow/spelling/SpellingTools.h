#pragma once

#include "model/LanguageId.h"

namespace model {
class TDoc;
struct TDocRange;
} // namespace model

namespace docwindow {

class TLanguageTools;

/// The window's language tools over the spell checker of `language/`; made once.
TLanguageTools& SpellingTools();

/// Gives the text the language (the only attribute set, one "changement de langue" undo step):
/// the selection's, else `word` when given, else the caret's typing format; the language then
/// heads the recently used ones.
void SetTextLanguage(model::TDoc& doc, model::TLanguageId language, const model::TDocRange* word);

} // namespace docwindow
