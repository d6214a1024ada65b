#pragma once

// The language data files of the spelling folder: their names, and the seeding
// of the patterns and thesauri from the system's hyphen and mythes packages.

#include "host/base/TResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace language {

/// The name (without folder and extension) that the files of a checker key carry
/// in the spelling folder ("Français" for 1036), empty for a language never seeded.
std::u16string SeededLanguageStem(uint16_t key);

/// A system hyphen dictionary (its first line names the character set) turned
/// into a ".hyph" file: UTF-8 with a byte-order mark, the lines that only the
/// system's hyphenator reads (NEXTLEVEL, COMPOUND..., NOHYPHEN) dropped.
host::TResult<std::string> ConvertHyphenDictionary(std::string_view dic);
/// A system thesaurus (".dat", its first line names the character set) turned
/// into a ".thes" file: the same records after a byte-order mark.
host::TResult<std::string> ConvertThesaurusData(std::string_view dat);

/// One file to seed: the system file, the converter and the name it gets.
struct TSeedFile {
    std::u16string Source;  ///< full name of the system file
    std::u16string Target;  ///< name in the spelling folder ("Français.hyph")
    bool Thesaurus = false; ///< converted as a thesaurus, else as patterns
    std::string Package{};  ///< the distribution's package that installs the system file
};
/// The files seeded from the system packages (French and American English).
std::vector<TSeedFile> DefaultSeedFiles();
/// The seed file of the thesaurus a language's thesaurus file ("Français.thes") comes from;
/// nullopt for a language none is seeded for.
std::optional<TSeedFile> ThesaurusSeedFile(std::u16string_view thesaurusFile);

/// Writes every seed file not yet seeded into `folder` (trailing '/'); the names
/// seeded are remembered in `seededList` (a file, one name a line) so that a file
/// the user removes stays removed. A missing system file is skipped and tried
/// again at the next start. Returns the names written.
std::vector<std::u16string> SeedLanguageFiles(const std::vector<TSeedFile>& files, std::u16string_view folder,
                                              std::u16string_view seededList);

/// Seeds the default files into the user's spelling folder, once a run; the
/// names seeded are remembered in the user's application-data folder.
void SeedLanguageFilesOnce();

} // namespace language
