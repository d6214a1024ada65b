#pragma once

#include "host/gdi/GdiTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace packages {

/// The font attribute value of a family name: the font manager's registered
/// font (registered when new), else the font already registered under that
/// name; 0x80000000 for an empty name or when neither gives one.
int32_t FontAttributeOfName(std::u16string_view name);
/// The same, noting what the document's font declarations say of the face (see
/// TFontManager::FindFont).
int32_t FontAttributeOfName(std::u16string_view name, const host::TFaceTraits& face);
/// The same with the PANOSE classification the declaration gives (all zero: none), kept for the writers.
int32_t FontAttributeOfName(std::u16string_view name, const host::TFaceTraits& face,
                            const std::array<uint8_t, 10>& panose);

/// Pitch and family from the generic family and pitch names of the packages' font declarations
/// ("roman", "swiss", "modern", "script", "decorative"; "fixed", "variable").
uint8_t PitchAndFamilyOfNames(std::string_view family, std::string_view pitch);

} // namespace packages
