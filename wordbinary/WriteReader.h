#pragma once

#include "host/base/TResult.h"

namespace files {
class TLoadContext;
}

namespace wordbinary {

/// Reads a Windows Write file (the loader has opened it) into the load context's
/// document; an error with its reason when it is damaged.
host::TStatus ReadWriteDocument(files::TLoadContext& context);

} // namespace wordbinary
