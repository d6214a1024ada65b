#pragma once

#include <cstdint>
#include <string_view>

namespace packages {

/// The font attribute value of a family name: the font manager's registered
/// font (registered when new), else the font already registered under that
/// name; 0x80000000 for an empty name or when neither gives one.
int32_t FontAttributeOfName(std::u16string_view name);

} // namespace packages
