#pragma once

#include <string>

namespace model {
class TPlatformServices;
}

namespace platform {

/// The platform layer's answers to the document model's questions (folders,
/// the system-data file, the command line, keys, confirmations), installed in
/// the model's registry at start-up.
model::TPlatformServices& ModelPlatformServices();

/// The program's temporary folder, with a trailing '/'.
std::u16string ModelTempFolder();
/// A new unique name in the temporary folder with the suffix of the purpose
/// (0 ".tmp", 1 the recovery-copy suffix, 2 ".rtf", 3 ".bmp"; any other number
/// takes ".tmp"); the file is not made.
std::u16string ModelTempFileNameFor(int purpose);

} // namespace platform
