#pragma once

namespace docwindow {

class TLanguageTools;

/// The window's language tools over the spell checker of `language/`; made once.
TLanguageTools& SpellingTools();

} // namespace docwindow
