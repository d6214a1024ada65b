#pragma once

#include "host/base/TResult.h"

namespace files {
class TSaveContext;
}

namespace packages {

/// Writes the range of a save as a DOCX package through the save's output
/// (the document's file, replaced atomically, or a memory block); fails with
/// the reason when the package could not be written. The document is not
/// changed.
host::TStatus WriteDocxPackage(files::TSaveContext& context);

} // namespace packages
