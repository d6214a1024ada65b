/*
 * Keeps a most-recent-first list of paths and moves it to and from one settings section. Loading
 * accepts either of two key layouts, while saving writes only the numbered one. Adding a name ends
 * in a trim, which may also drop missing paths, so one call can remove several entries.
 */
#include "platform/settings/TFileList.h"

#include "platform/settings/OptionRecords.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/AppFolders.h"

#include <algorithm>
#include <string>

namespace platform {

void TFileList::Load(std::string_view section, TSettingsStorage& store)
{
    m_entries.clear();
    store.OpenKey(section);
    if (SettingsVersion() > 10200003) {
        for (int i = 1;; ++i) {
            // The first number that reads as empty ends the list, so the numbering must have no
            // gaps.
            std::u16string path = store.ReadPath(std::to_string(i));
            if (path.empty())
                break;
            m_entries.push_back(std::move(path));
        }
    } else {
        const int32_t count = store.ReadInteger("Count", 0, 0, 30);
        for (int32_t i = 0; i < count; ++i) {
            // A count of 3 reads "A", "B" and "C"; an empty one is skipped without ending the
            // list.
            std::u16string path = store.ReadPath(std::string(1, char('A' + i)));
            if (!path.empty())
                m_entries.push_back(std::move(path));
        }
    }
    if (m_kind == TKind::Folders)
        m_locked = store.ReadBool("Locked", false);
}

void TFileList::Save(std::string_view section, TSettingsStorage& store) const
{
    store.OpenKey(section);
    for (size_t i = 0; i < m_entries.size(); ++i)
        store.WritePath(std::to_string(i + 1), m_entries[i]);
    store.WriteIntegerNonZero("Locked", m_locked ? 1 : 0);
}

void TFileList::AddRecent(std::u16string_view name)
{
    if (m_locked)
        return;
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), name), m_entries.end());
    m_entries.insert(m_entries.begin(), std::u16string(name));
    Trim(-1);
}

bool TFileList::Trim(int count)
{
    if (m_locked)
        return false;
    const size_t before = m_entries.size();
    if (GeneralOptions().FlagsDOff & FlagsDOff::DropMissingFromHistories)
        RemoveMissing();
    // A limit of 0 empties the list, even of the name AddRecent has just put in front.
    const size_t limit = size_t(std::max(0, count < 0 ? int(GeneralOptions().Histories) : count));
    if (m_entries.size() > limit)
        m_entries.resize(limit);
    return m_entries.size() != before;
}

bool TFileList::RemoveMissing()
{
    const size_t before = m_entries.size();
    // Going backwards keeps the indices still to visit valid after an erase.
    for (size_t i = m_entries.size(); i-- > 0;) {
        const std::u16string& entry = m_entries[i];
        // A folder on a removable drive stays even if it cannot be found now.
        const bool keep =
            m_kind == TKind::Files ? FileExists(entry) : (IsRemovableDrive(entry) || FolderExists(entry));
        if (!keep)
            m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
    }
    return m_entries.size() != before;
}

} // namespace platform
