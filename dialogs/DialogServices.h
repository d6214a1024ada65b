#pragma once

// What the dialogs library offers the layers below it: the dialogs their commands ask for.

namespace language {
class TSpellingDialogs;
}

namespace dialogs {

/// Installs the dialogs into the lower layers' slots; the program calls it at start-up.
void InstallDefaultServices();

/// The personal dictionary editor and the word case question, as the spelling asks for them.
language::TSpellingDialogs& SpellingDialogsService();

} // namespace dialogs
