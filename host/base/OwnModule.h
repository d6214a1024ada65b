#pragma once

// Parts of the program kept in modules of their own beside it (the network, the sound output), so
// that starting the program does not load the large libraries they need: each is loaded the first
// time it is used.

namespace host {

/// The address of `symbol` in the module `fileName` of the running program's own folder, loaded
/// at the first call; null when the module is missing, refused or has no such symbol. Only a
/// regular file in that folder, owned by the program's owner or the administrator and writable by
/// no one who could not change the program, is loaded: never a path from the environment or from
/// outside.
void* OwnModuleSymbol(const char* fileName, const char* symbol);

} // namespace host
