#pragma once

// What the fuzz targets that load whole documents share: the environment a load
// needs, message boxes that answer at once, and a file of the run's own for the
// inputs read from a file.

#include "model/MessageResults.h"

#include <string>

namespace corvalen_fuzz {

/// Once: the offscreen platform, graphics, fonts and the file services, and
/// message boxes that answer `answer` (a modal result) without showing anything.
/// A private folder of the run serves as the cache home, where the program's
/// temporary files go; it is removed at exit.
void InitDocumentFuzzing(model::ModalResult answer);

/// The file an input is written to for a load from a file (in the run's folder).
const std::string& FuzzInputFile();

/// Writes the bytes as the whole input file; false when it cannot be written.
bool WriteFuzzInputFile(const uint8_t* data, size_t size);

} // namespace corvalen_fuzz
