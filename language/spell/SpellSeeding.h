#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace language {

/// Puts a description and a copy of the system's dictionary in the spell-check folder for each
/// language whose dictionary is installed in `systemFolder` (a trailing '/'), once per language:
/// a language seeded before is not seeded again, so that a checker the user removed stays
/// removed. Returns the languages seeded by this call.
std::vector<uint32_t> SeedSpellcheckers(std::u16string_view folder, std::u16string_view systemFolder);

/// Where the Debian dictionaries lie.
constexpr std::u16string_view SystemDictionaryFolder = u"/usr/share/hunspell/";

} // namespace language
