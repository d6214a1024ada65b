/*
 * Works out which files on disk belong to a spell checker, copies them to a temporary folder, puts
 * them back, or deletes them when a checker is uninstalled. The backup runs from Make, which has
 * the checkers write what they hold before copying, to Discard, with Restore possible in between.
 * CheckerFiles gives Make its list, while UninstallFiles gives UninstallChecker a narrower one
 * that spares dictionaries and thesauri shared with other checkers. Both are built from the
 * checkers' descriptions, so those are loaded on demand. The backup object is shared through
 * SpellBackup, and its list of pairs decides what can be put back.
 */
#include "language/spell/DictionaryFiles.h"

#include "language/spell/CompletionSource.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/Spellchecker.h"
#include "language/thesaurus/Thesaurus.h"

#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/TempFiles.h"

#include "host/base/Utf.h"
#include "host/shell/Files.h"

#include <algorithm>
#include <optional>

namespace language {

namespace {

std::u16string FolderPart(std::u16string_view path)
{
    // The slash is kept, so "/a/b.dic" gives "/a/", and a bare file name gives an empty string.
    const size_t slash = path.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? std::u16string_view()
                                                             : path.substr(0, slash + 1));
}

void AddOnce(std::vector<std::u16string>& list, std::u16string path)
{
    // Empty paths are dropped here, so callers can pass a name that may not exist, such as the
    // thesaurus of a language without one.
    if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end())
        list.push_back(std::move(path));
}

bool SameFileName(std::u16string_view a, std::u16string_view b)
{
    // Paths are case-sensitive here; the thesaurus of two languages is the same file or not.
    return a == b;
}

/// Whether a checker other than the one at `skip` names the path among its main (`fixed`) or
/// personal dictionaries.
bool OtherCheckerNames(TSpellcheckManager& manager, size_t skip, std::u16string_view path, bool fixed)
{
    const auto& checkers = manager.Checkers();
    for (size_t i = 0; i < checkers.size(); ++i) {
        if (i == skip)
            continue;
        // The lexicon lists come from the description, so one not yet read would make a shared
        // dictionary look unshared and let it be deleted.
        TSpellchecker& other = *checkers[i];
        if (!other.DescriptionLoaded())
            (void)other.LoadDescription();
        for (const TLexiconEntry& entry : fixed ? other.FixedLexicons() : other.EditableLexicons())
            if (entry.Path == path)
                return true;
    }
    return false;
}

} // namespace

TSpellBackup::TSpellBackup(TSpellBackup&& other) noexcept
    : m_active(other.m_active), m_folder(std::move(other.m_folder)), m_files(std::move(other.m_files)),
      m_failed(std::move(other.m_failed))
{
    // The source gives up the folder: left active, its destructor could delete copies the new
    // object now owns.
    other.m_active = false;
}

TSpellBackup& TSpellBackup::operator=(TSpellBackup&& other) noexcept
{
    if (this != &other) {
        // The copies held so far are deleted before the folder's name is overwritten, since
        // nothing else here remembers where they are.
        if (m_active && !m_folder.empty())
            platform::DeleteFolderTree(m_folder);
        m_active = other.m_active;
        m_folder = std::move(other.m_folder);
        m_files = std::move(other.m_files);
        m_failed = std::move(other.m_failed);
        other.m_active = false;
    }
    return *this;
}

TSpellBackup::~TSpellBackup()
{
    // The copies never outlive the backup.
    if (m_active && !m_folder.empty())
        platform::DeleteFolderTree(m_folder);
}

// Needs the folder made by Make: without one, Record refuses the copy and an existing file gives
// false.
bool TSpellBackup::Keep(std::u16string_view path)
{
    // Originals stand at even places and copies at odd ones, hence the step of two.
    for (size_t i = 0; i + 1 < m_files.size(); i += 2)
        if (m_files[i] == path)
            return true;
    if (!platform::FileExists(path))
        return true;
    Record(path);
    // Record returns nothing, so success is read from the list: a new pair puts this path second
    // from the end.
    return m_files.size() >= 2 && m_files[m_files.size() - 2] == path;
}

void TSpellBackup::Record(std::u16string_view path)
{
    if (path.empty() || std::find(m_files.begin(), m_files.end(), path) != m_files.end() ||
        !platform::FileExists(path))
        return;
    // The number is appended to the folder as it stands, which relies on the folder's path ending
    // with a slash. A failed copy adds no pair, so the next file takes the same number.
    const std::u16string copy = m_folder + host::Utf8ToUtf16(std::to_string(m_files.size()));
    const std::optional<std::vector<uint8_t>> bytes = host::ReadFileBytes(host::Utf16ToUtf8(path));
    // A file that could not be copied is not listed: it is never put back, and never deleted.
    if (m_folder.empty() || !bytes ||
        !host::WritePrivateFile(host::Utf16ToUtf8(copy), bytes->data(), bytes->size())) {
        m_failed.emplace_back(path);
        return;
    }
    m_files.emplace_back(path);
    m_files.push_back(copy);
}

void TSpellBackup::Make(TSpellcheckManager& manager)
{
    if (m_active)
        return;
    m_folder = platform::CreateTempSubfolder();
    m_files.clear();
    m_failed.clear();
    // The caches copied are the lists as they stand, which a restore then reads back.
    SaveCompletionSources();
    // All checkers are stopped and their descriptions written before the first copy is made,
    // because a dictionary may be shared by several of them and must be copied in its final state.
    const auto& checkers = manager.Checkers();
    for (size_t i = checkers.size(); i-- > 0;) {
        TSpellchecker& checker = *checkers[i];
        if (!checker.DescriptionLoaded())
            (void)checker.LoadDescription();
        if (!checker.DescriptionLoaded())
            continue;
        checker.Shutdown();
        if (checker.Modified())
            (void)checker.SaveDescription();
    }
    for (size_t i = checkers.size(); i-- > 0;)
        if (checkers[i]->DescriptionLoaded())
            for (const std::u16string& file : CheckerFiles(manager, i))
                Record(file);
    // Set last, once the pairs are complete; from here on a second Make does nothing and Restore,
    // Discard and the destructor act on the folder.
    m_active = true;
}

void TSpellBackup::Restore(TSpellcheckManager& manager)
{
    if (!m_active)
        return;
    // The checkers write what they hold as they go; the copies then win over those writes.
    manager.FreeCheckers();
    // A copy that can't be read is skipped, leaving the current file as it is. Files that did not
    // exist when the backup was made have no pair and are not touched.
    for (size_t i = 0; i + 1 < m_files.size(); i += 2)
        if (const std::optional<std::string> bytes = platform::ReadWholeFile(m_files[i + 1]))
            (void)platform::WriteFileAtomically(m_files[i], *bytes);
    // Must follow the writes, since the new checkers are built from the descriptions found on
    // disk.
    manager.EnumerateCheckers();
    // Nothing may go on using a checker of before: every result is stale.
    manager.Invalidate();
}

void TSpellBackup::Discard(TSpellcheckManager& manager)
{
    if (!m_active)
        return;
    if (!m_folder.empty())
        platform::DeleteFolderTree(m_folder);
    m_folder.clear();
    m_files.clear();
    m_failed.clear();
    m_active = false;
    manager.Invalidate();
}

TSpellBackup& SpellBackup()
{
    // Built at the first call and destroyed at program exit, when the destructor deletes copies
    // still held.
    static TSpellBackup backup;
    return backup;
}

// The function is returned by reference so that it can be replaced. It must not be left empty, as
// calling an empty std::function throws.
std::function<std::u16string(model::TLanguageId language)>& ThesaurusFileOf()
{
    static std::function<std::u16string(model::TLanguageId)> namer = [](model::TLanguageId language) {
        return GetThesaurusFileName(language);
    };
    return namer;
}

std::vector<std::u16string> CheckerFiles(TSpellcheckManager& manager, size_t index)
{
    std::vector<std::u16string> files;
    if (index >= manager.Checkers().size())
        return files;
    TSpellchecker& checker = *manager.Checkers()[index];
    // Without a readable description the list is empty, so Make copies nothing for such a checker.
    if (!checker.DescriptionLoaded() && !checker.LoadDescription())
        return files;
    AddOnce(files, checker.DescriptionPath());
    // Counts down from the last entry; testing before the decrement ends the loop at 0 without the
    // unsigned index wrapping.
    for (size_t i = checker.FixedLexicons().size(); i-- > 0;) {
        const std::u16string& path = checker.FixedLexicons()[i].Path;
        if (checker.UsesEngine())
            AddOnce(files, WithExtension(path, u".aff"));
        AddOnce(files, path);
    }
    for (size_t i = checker.EditableLexicons().size(); i-- > 0;)
        AddOnce(files, checker.EditableLexicons()[i].Path);
    AddOnce(files, checker.CachePath());
    AddOnce(files, WithExtension(checker.DescriptionPath(), u".hyph"));
    AddOnce(files, ThesaurusFileOf()(checker.Language()));
    return files;
}

std::vector<std::u16string> UninstallFiles(TSpellcheckManager& manager, size_t index)
{
    std::vector<std::u16string> files;
    if (index >= manager.Checkers().size())
        return files;
    TSpellchecker& checker = *manager.Checkers()[index];
    // Unlike CheckerFiles, this goes on when the description can't be read: the description, cache
    // and hyphenation files are still listed, so a damaged checker can be uninstalled.
    if (!checker.DescriptionLoaded())
        (void)checker.LoadDescription();
    AddOnce(files, checker.DescriptionPath());
    for (size_t i = checker.FixedLexicons().size(); i-- > 0;) {
        const std::u16string& path = checker.FixedLexicons()[i].Path;
        // Skipping here spares the affix file too. If checkers 0 and 2 both name "fr.dic",
        // uninstalling 0 keeps "fr.dic" and "fr.aff" for 2.
        if (OtherCheckerNames(manager, index, path, true))
            continue;
        if (checker.UsesEngine())
            AddOnce(files, WithExtension(path, u".aff"));
        AddOnce(files, path);
    }
    for (size_t i = checker.EditableLexicons().size(); i-- > 0;) {
        const std::u16string& path = checker.EditableLexicons()[i].Path;
        if (!OtherCheckerNames(manager, index, path, false))
            AddOnce(files, path);
    }
    AddOnce(files, checker.CachePath());
    AddOnce(files, WithExtension(checker.DescriptionPath(), u".hyph"));
    // The thesaurus is found by language, which is known only from a loaded description.
    if (checker.DescriptionLoaded()) {
        const std::u16string thesaurus = ThesaurusFileOf()(checker.Language());
        bool shared = false;
        const auto& checkers = manager.Checkers();
        for (size_t i = 0; i < checkers.size() && !thesaurus.empty() && !shared; ++i)
            if (i != index && checkers[i]->DescriptionLoaded())
                shared = SameFileName(ThesaurusFileOf()(checkers[i]->Language()), thesaurus);
        if (!shared)
            AddOnce(files, thesaurus);
    }
    return files;
}

host::TStatus UninstallChecker(TSpellcheckManager& manager, size_t index, TSpellBackup* backup)
{
    if (index >= manager.Checkers().size())
        return host::TStatus::Ok();
    // The list is taken while the checker still exists, as RemoveChecker makes the index stale.
    const std::vector<std::u16string> files = UninstallFiles(manager, index);
    // The whole list is secured before the first deletion, so an early return leaves the checker
    // and its files in place.
    if (backup && backup->Active())
        for (const std::u16string& file : files)
            if (!backup->Keep(file))
                return host::TError{
                    "Le vérificateur orthographique n'a pas été désinstallé : le fichier \"" +
                    host::Utf16ToUtf8(file) +
                    "\" n'a pas pu être sauvegardé, et sa suppression ne pourrait pas être annulée."};
    // Its changes would be written over the files about to go: they are dropped first.
    manager.Checkers()[index]->DiscardChanges();
    // The completion lists are held apart from the checker and would be written at program end,
    // bringing the deleted cache back.
    ForgetCompletionSource(manager.Checkers()[index]->DescriptionPath());
    for (const std::u16string& file : files)
        (void)host::RemoveFile(host::Utf16ToUtf8(file));
    manager.RemoveChecker(index);
    manager.Invalidate();
    return host::TStatus::Ok();
}

bool IsInSpellFolder(const TSpellcheckManager& manager, std::u16string_view path)
{
    // Compares whole folder names with the final slash, so the manager's folder must end with one.
    // For "/spell/", "/spell/a.dic" passes and "/spell/sub/a.dic" does not.
    return !path.empty() && FolderPart(path) == manager.Folder();
}

} // namespace language
