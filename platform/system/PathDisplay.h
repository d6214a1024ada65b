#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Width in pixels of a text in the font it will be shown in.
using TTextWidth = std::function<int(std::u16string_view text)>;

/// A path fitted into `width` pixels for display. The whole path is shown when
/// `full` is set, when the option "show file names with their paths" is on, or
/// when the path is a folder (ends with '/'); otherwise the file name alone.
/// Folders after the first are replaced by "..." from the left until it fits,
/// then the middle of a long file name.
std::u16string ShortenPathForDisplay(std::u16string_view path, const TTextWidth& measure, int width,
                                     bool full);

} // namespace platform
