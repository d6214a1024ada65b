#pragma once

#include "host/base/TResult.h"

namespace files {
class TSaveContext;
}

namespace wordbinary {

/// Writes the save context's document, or its range, as a Word 97-2003 file through
/// the context's output; fails with the reason when it could not. Shows no message.
host::TStatus WriteDocument(files::TSaveContext& context);

} // namespace wordbinary
