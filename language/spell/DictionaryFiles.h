#pragma once

// The file work of the dictionary manager: the backup of every file the checkers use (put back
// when the user cancels), uninstalling a checker, and the personal dictionaries a checker may be
// given.

#include "host/base/TResult.h"
#include "model/LanguageId.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace language {

class TSpellcheckManager;

/// Copies of the checkers' files in a temporary folder: the descriptions, main and personal
/// dictionaries (with their affix files), completion caches, hyphenation patterns and thesauri.
/// Each file is copied once, its copy named by the number of names recorded before it ("0", "2",
/// "4"...).
class TSpellBackup {
public:
    TSpellBackup() = default;
    TSpellBackup(TSpellBackup&& other) noexcept;
    TSpellBackup& operator=(TSpellBackup&& other) noexcept;
    TSpellBackup(const TSpellBackup&) = delete;
    TSpellBackup& operator=(const TSpellBackup&) = delete;
    ~TSpellBackup();

    bool Active() const { return m_active; }
    const std::u16string& Folder() const { return m_folder; }
    /// Pairs in the order recorded: a file's full path, then its copy's.
    const std::vector<std::u16string>& Files() const { return m_files; }
    /// Files that were there but could not be copied.
    const std::vector<std::u16string>& FailedCopies() const { return m_failed; }
    /// Makes sure deleting a file loses nothing for good: true when it has a copy (one is made now
    /// when it has none yet) or there is no such file; false when the copy cannot be made.
    bool Keep(std::u16string_view path);

    /// Brings the files up to date (what the checkers hold is written, every checker stops) and
    /// copies them. Nothing when a backup is active already.
    void Make(TSpellcheckManager& manager);
    /// Every checker goes (its writes come before the copies are put back), the copies are put
    /// back and the checkers are made again from the restored descriptions. The backup stays.
    void Restore(TSpellcheckManager& manager);
    /// Deletes the copies; every result of the checkers becomes stale.
    void Discard(TSpellcheckManager& manager);

private:
    void Record(std::u16string_view path);

    bool m_active = false;
    std::u16string m_folder;
    std::vector<std::u16string> m_files;
    std::vector<std::u16string> m_failed;
};

/// The program's backup: one at a time, spanning the options dialog that runs the manager.
TSpellBackup& SpellBackup();

/// The thesaurus file of a language (the thesaurus module's by default; tests give their own).
/// Stays a global: this library's own file naming, replaced only by tests; no layer above provides it.
std::function<std::u16string(model::TLanguageId language)>& ThesaurusFileOf();

/// The files of the checker at an index, each once, in the order the backup takes them: the
/// description, the main dictionaries (an engine's with its affix file), the personal ones, the
/// completion cache, the hyphenation patterns and the thesaurus.
std::vector<std::u16string> CheckerFiles(TSpellcheckManager& manager, size_t index);

/// The files that uninstalling the checker at an index deletes: its own, less the dictionaries
/// and the thesaurus another checker also uses.
std::vector<std::u16string> UninstallFiles(TSpellcheckManager& manager, size_t index);

/// Uninstalls the checker at an index: its unsaved changes are dropped (nothing of it is written
/// again), its files go and so does the checker. With an active backup, every file is copied there
/// first; one that cannot be copied stops everything before anything is deleted, the error naming it.
host::TStatus UninstallChecker(TSpellcheckManager& manager, size_t index, TSpellBackup* backup);

/// Whether a file chosen for a personal dictionary lies right in the spell-check folder (not in
/// a sub-folder of it).
bool IsInSpellFolder(const TSpellcheckManager& manager, std::u16string_view path);

} // namespace language
