#pragma once

#include <string>
#include <string_view>

namespace platform {

/// A path as the settings store it: under the user folder "%" + the rest; in
/// portable mode (unless the settings are written for a copy on a fixed disk),
/// on the program's medium "%%" + the rest after the medium's mount point; any
/// other path unchanged.
std::u16string EncodePortablePath(std::u16string_view path);
/// The inverse: "%%" puts the program's medium in front, "%" the user folder.
std::u16string DecodePortablePath(std::u16string_view text);
/// In portable mode, a missing path that does not lie on the program's medium
/// is tried with the medium's mount point in place of its own first components
/// (a medium mounted under another name); the new path is kept when it exists.
void FixPortableDrive(std::u16string& path);
/// True when the file begins with the UTF-8 byte-order mark.
bool HasUtf8Bom(std::u16string_view fileName);

} // namespace platform
