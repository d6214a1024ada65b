#pragma once

// The program's start-up, as far as it exists.

namespace shell {

/// Installs into every library's registry what the libraries above it provide,
/// lowest library first. The program calls it once, before any document is made;
/// what no library provides yet keeps its null object.
void InstallServices();

} // namespace shell
