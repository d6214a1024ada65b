#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TSettingsStorage;

/// A list of file or folder names kept in the settings under the keys "1",
/// "2", ... of its section, most recent first.
class TFileList {
public:
    enum class TKind : uint8_t { Files = 0, Folders = 1 };

    explicit TFileList(TKind kind) : m_kind(kind) {}

    TKind Kind() const { return m_kind; }
    /// A locked list takes no new entries and is never trimmed.
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    const std::vector<std::u16string>& Entries() const { return m_entries; }
    std::vector<std::u16string>& Entries() { return m_entries; }

    /// Reads the list from its section; folder lists also read "Locked".
    void Load(std::string_view section, TSettingsStorage& store);
    /// Writes the entries as portable paths under "1", "2", ..., and "Locked" when set.
    void Save(std::string_view section, TSettingsStorage& store) const;
    /// Puts the name at the top (once: an equal entry goes), then trims to the
    /// history length. Names compare exactly, as paths do here.
    void AddRecent(std::u16string_view name);
    /// Drops entries from index `count` on (below 0: the history length); first
    /// the missing ones when the options ask for it. True when the count changed.
    bool Trim(int count);
    /// Drops files that do not exist; for folders, those that are neither on a
    /// removable medium nor existing folders. True when anything was dropped.
    bool RemoveMissing();

private:
    TKind m_kind;
    bool m_locked = false;
    std::vector<std::u16string> m_entries;
};

} // namespace platform
