#pragma once

// Texts the dialogs build for their messages.

#include <initializer_list>
#include <string>
#include <string_view>

namespace dialogs {

/// The pattern with each "%s" replaced in order by the texts given (a "%s" past the last text stays).
std::u16string FillPlaceholders(std::u16string_view pattern,
                                std::initializer_list<std::u16string_view> values);

} // namespace dialogs
