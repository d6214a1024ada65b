#pragma once

#include "model/LanguageId.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace language {

/// Puts a description and a copy of the system's dictionary in the spell-check folder for each
/// language whose dictionary is installed in `systemFolder` (a trailing '/'), once per language:
/// a language seeded before is not seeded again, so that a checker the user removed stays
/// removed. English checks with the lexicons made with the program when `lexiconFolder` (a
/// trailing '/', "" none) holds them, also where it was seeded for the system's engine before.
/// Returns the languages seeded by this call.
std::vector<uint32_t> SeedSpellcheckers(std::u16string_view folder, std::u16string_view systemFolder,
                                        std::u16string_view lexiconFolder = {});

/// Where the lexicons made with the program lie ("" when they were not made).
std::u16string BuiltLexiconFolder();

/// The Debian package that installs the dictionary of a language ("" when there is none).
std::string DictionaryPackage(model::TLanguageId language);

/// Offers each language of `missing` from `offered` on (which moves past them): `ask` puts the
/// question; on yes `tell` names the distribution's package to install, or says there is none.
/// Nothing is downloaded or run: the dictionary is seeded at the next start once installed.
/// Returns the languages the user said yes to.
std::vector<model::TLanguageId> OfferMissingDictionaries(const std::vector<model::TLanguageId>& missing,
                                                         size_t& offered,
                                                         const std::function<bool(const std::string&)>& ask,
                                                         const std::function<void(const std::string&)>& tell);

/// Where the Debian dictionaries lie.
constexpr std::u16string_view SystemDictionaryFolder = u"/usr/share/hunspell/";

} // namespace language
