#pragma once

namespace language {

/// Installs what the language engines give the layers below them (the spelling checks, the
/// hyphenation, the language facts of the model); called once by the program at start-up.
void InstallDefaultServices();

} // namespace language
