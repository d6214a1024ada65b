#pragma once

#include "host/base/TResult.h"

namespace files {
class TLoadContext;
}

namespace packages {

/// Reads the DOCX package of a load context (its file or memory block) into
/// the context's document. An error with its reason when the package is damaged, holds no main
/// document part, or memory runs out; the loader reports the failure.
host::TStatus ReadDocxPackage(files::TLoadContext& context);

} // namespace packages
