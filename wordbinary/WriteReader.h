#pragma once

namespace files {
class TLoadContext;
}

namespace wordbinary {

/// Reads a Windows Write file (the loader has opened it) into the load context's
/// document; false when it is damaged.
bool ReadWriteDocument(files::TLoadContext& context);

} // namespace wordbinary
