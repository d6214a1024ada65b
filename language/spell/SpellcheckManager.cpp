/*
 * Keeps the program's checkers and the lexicons they share, and finds or starts the checker for a
 * text's language. The first GetSpellcheckManager call seeds the folder, makes the manager and
 * lists the descriptions; GetChecker then loads a description and its lexicons only when a
 * language is asked for. Lexicons belong to the manager, keyed by path, while checkers count their
 * uses, so checkers have to be destroyed before the shared map. Changes to words go through
 * Invalidate, which marks earlier results as stale.
 */
#include "language/spell/SpellcheckManager.h"

#include "language/spell/SpellLexicon.h"
#include "language/spell/SpellSeeding.h"
#include "language/spell/Spellchecker.h"

#include "platform/settings/OptionRecords.h"
#include "platform/settings/TIniFile.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"

#include <algorithm>

namespace language {

// A function-local static, so the pointer is built at its first use, whichever function needs it
// first.
static std::unique_ptr<TSpellcheckManager>& ManagerSlot()
{
    static std::unique_ptr<TSpellcheckManager> manager;
    return manager;
}

TSpellcheckManager& GetSpellcheckManager()
{
    std::unique_ptr<TSpellcheckManager>& slot = ManagerSlot();
    if (!slot) {
        // Seeding has to come first, because EnumerateCheckers sees only descriptions already in
        // the folder. After SetSpellcheckManager(nullptr) the next call goes through these steps
        // again.
        const std::u16string folder = platform::GetAppFolder(platform::TAppFolder::UserSpelling);
        (void)SeedSpellcheckers(folder, SystemDictionaryFolder, BuiltLexiconFolder());
        slot = std::make_unique<TSpellcheckManager>(folder);
        slot->EnumerateCheckers();
    }
    return *slot;
}

void SetSpellcheckManager(std::unique_ptr<TSpellcheckManager> manager)
{
    ManagerSlot() = std::move(manager);
}

bool HasSpellcheckManager()
{
    return ManagerSlot() != nullptr;
}

TSpellcheckManager::TSpellcheckManager(std::u16string folder) : m_folder(std::move(folder))
{
    if (!m_folder.empty() && m_folder.back() != u'/')
        m_folder += u'/';
}

// Each checker releases its lexicons through this manager, so m_shared must still be alive when
// the checkers go. What is left in it afterwards includes lexicons whose write failed.
TSpellcheckManager::~TSpellcheckManager()
{
    // Checkers write back their lexicons as they go; the shared list goes last.
    m_checkers.clear();
    // A word list whose write failed earlier gets one more try.
    for (auto& [path, lexicon] : m_shared)
        if (lexicon->IsWordList() && lexicon->Modified())
            (void)platform::WriteFileAtomically(lexicon->SaveTo, lexicon->WordListFileText());
}

uint32_t TSpellcheckManager::Options() const
{
    return m_pinnedOptions ? *m_pinnedOptions : uint32_t(platform::GeneralOptions().SCFlags);
}

void TSpellcheckManager::EnumerateCheckers()
{
    // The old checkers go first, so that what they save on destruction is on disk before the files
    // are read again.
    m_checkers.clear();
    std::vector<std::u16string> files;
    platform::ListFilesRecursive(m_folder, u"*.cvk", files, false);
    for (const std::u16string& file : files) {
        // A checker that failed to start stays off when the folder is listed again.
        if (m_disabled.count(file))
            continue;
        platform::TIniFile ini(file, true, platform::TIniFile::TMode::Read);
        ini.OpenKey("General");
        if (ini.ReadInteger("Language", 0, 0, 0xFFFF) != 0)
            m_checkers.push_back(std::make_unique<TSpellchecker>(*this, file));
    }
}

void TSpellcheckManager::FreeCheckers()
{
    // Each checker leaves the list before its destructor runs, so the list does not hold one that
    // is being destroyed.
    while (!m_checkers.empty()) {
        std::unique_ptr<TSpellchecker> last = std::move(m_checkers.back());
        m_checkers.pop_back();
    }
}

void TSpellcheckManager::RemoveChecker(size_t index)
{
    if (index >= m_checkers.size())
        return;
    std::unique_ptr<TSpellchecker> gone = std::move(m_checkers[index]);
    m_checkers.erase(m_checkers.begin() + std::ptrdiff_t(index));
}

TSpellchecker* TSpellcheckManager::GetChecker(model::TLanguageId language, bool initialize)
{
    const model::TLanguageId key = CheckerLanguageKey(language);
    // Goes backwards so that DisableBrokenChecker can erase entry i without moving those still to
    // visit. Of two checkers for one language the later in the list is taken, and if that one
    // cannot start the search ends with nullptr.
    for (size_t i = m_checkers.size(); i-- > 0;) {
        TSpellchecker& checker = *m_checkers[i];
        if (!checker.DescriptionLoaded())
            (void)checker.LoadDescription();
        if (checker.DescriptionLoaded() && checker.Language() == key)
            return initialize ? InitializeChecker(i) : &checker;
        if (!checker.DescriptionLoaded() && initialize)
            DisableBrokenChecker(i);
    }
    // Reached only when no description matched; each key is noted once, and only for a language of
    // the supported table.
    if (SupportedLanguageIndex(language) >= 0 &&
        std::find(m_missingLanguages.begin(), m_missingLanguages.end(), key) == m_missingLanguages.end())
        m_missingLanguages.push_back(key);
    return nullptr;
}

bool TSpellcheckManager::SupportsLanguage(model::TLanguageId language)
{
    const model::TLanguageId key = CheckerLanguageKey(language);
    // Unlike GetChecker, this leaves unreadable descriptions in the list and records nothing as
    // missing.
    for (size_t i = m_checkers.size(); i-- > 0;) {
        TSpellchecker& checker = *m_checkers[i];
        if (!checker.DescriptionLoaded())
            (void)checker.LoadDescription();
        if (checker.DescriptionLoaded() && checker.Language() == key)
            return true;
    }
    return false;
}

TSpellchecker* TSpellcheckManager::InitializeChecker(size_t index)
{
    TSpellchecker& checker = *m_checkers[index];
    if (checker.Initialized() || checker.Initialize())
        return &checker;
    DisableBrokenChecker(index);
    return nullptr;
}

// The checker is off until the program ends; its description stays where it is, so that a
// dictionary installed later (or a file put right) serves at the next start.
void TSpellcheckManager::DisableBrokenChecker(size_t index)
{
    // Copied before the erase, which destroys the checker holding the string.
    const std::u16string path = m_checkers[index]->DescriptionPath();
    m_checkers.erase(m_checkers.begin() + std::ptrdiff_t(index));
    if (!m_disabled.insert(path).second)
        return;
    platform::QueueMessageBox(
        platform::FormatMessageText("Impossible d'initialiser le vérificateur orthographique \"%s\".",
                                    host::Utf16ToUtf8(path)),
        platform::TMessageKind::Error, platform::MessageButtons::Ok);
}

void TSpellcheckManager::Invalidate()
{
    // The new number lets GetCaseForm see that its stored forms are stale. OnInvalidate is called
    // last, so that a check started from it finds the caches empty.
    ++m_generation;
    for (size_t i = m_checkers.size(); i-- > 0;)
        m_checkers[i]->ClearCaches();
    if (OnInvalidate)
        OnInvalidate();
}

void TSpellcheckManager::ReloadCheckers()
{
    for (auto& checker : m_checkers)
        checker->ReloadLexicons();
    Invalidate();
}

TSpellcheckLexicon* TSpellcheckManager::FindSharedLexicon(std::u16string_view path) const
{
    auto it = m_shared.find(path);
    return it == m_shared.end() ? nullptr : it->second.get();
}

TSpellcheckLexicon* TSpellcheckManager::AddSharedLexicon(std::u16string_view path,
                                                         std::unique_ptr<TSpellcheckLexicon> lexicon)
{
    // A lexicon already held under this path would be destroyed, so look with FindSharedLexicon
    // first. The returned pointer stays the manager's and is valid until DropSharedLexicon.
    auto& slot = m_shared[std::u16string(path)];
    slot = std::move(lexicon);
    return slot.get();
}

void TSpellcheckManager::DropSharedLexicon(TSpellcheckLexicon* lexicon)
{
    for (auto it = m_shared.begin(); it != m_shared.end(); ++it)
        if (it->second.get() == lexicon) {
            m_shared.erase(it);
            return;
        }
}

} // namespace language
