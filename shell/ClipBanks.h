#pragma once

// Clip banks: private documents that hold a copy of a document's selection, for printing it and
// saving it.

namespace files {
class TClipBanks;
}

namespace shell {

/// The shell's clip banks, which the files library reaches through its registry.
files::TClipBanks& ShellClipBanks();

} // namespace shell
