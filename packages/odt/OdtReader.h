#pragma once

#include "host/base/TResult.h"

namespace files {
class TLoadContext;
}

namespace packages {

/// Reads the OpenDocument text package of a load context (its file or memory
/// block) into the context's document. An error with its reason when the package holds no
/// content part or no body, when a part is damaged, when it is encrypted (after
/// telling the user) or when memory runs out; the loader reports the others.
host::TStatus ReadOdtPackage(files::TLoadContext& context);

} // namespace packages
