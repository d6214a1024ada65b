#pragma once

// What the file benchmarks share: the headless set-up, the generated French document
// loaded into a windowless document, temporary paths and a single load of a file.

#include <cstdint>
#include <functional>
#include <string>

namespace model {
class TDoc;
}

namespace files {

/// Qt offscreen, graphics, fonts and every service, as the program installs them. Once a
/// process; later calls do nothing.
void InitFileBenchmarks();

/// The generated French document (`GenerateFrenchRtf`) loaded from memory into a new
/// windowless document that lives as long as the process; aborts when it does not load.
model::TDoc* LoadGeneratedFrenchDocument();

/// "<$TMPDIR or /tmp>/corvalen-<stem>-<pid><extension>": a path no other process uses.
std::string BenchTempPath(const char* stem, const char* extension);

/// One load of the file at `path` into a new windowless document, destroyed afterwards.
/// Out of line so that callgrind can collect inside it alone
/// (`--toggle-collect='files::LoadIntoNewDocument*'`).
bool LoadIntoNewDocument(const std::string& path);

/// How far the resident memory of a call rises above what the process held before
/// it: the call runs in a child process whose freed memory went back to the system
/// first and whose peak was reset, so that every call starts alike; -1 on failure.
int64_t PeakGrowthOf(const std::function<void()>& call);

} // namespace files
