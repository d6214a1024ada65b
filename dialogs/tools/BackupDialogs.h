#pragma once

// "Sauvegardes": the interval, the per-document subfolders, the maximum per document, the removal
// of old backups and the backup folder; "Supprimer des sauvegardes": the backups of chosen
// documents deleted; and the question of what becomes of a system folder's files when it moves.
// The controllers act on the disk at once (deleting, pruning, moving the folder), as the dialogs
// do; only stamped backups are ever deleted.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
struct TLoadSaveOptions;
}

namespace dialogs {

/// The backup bits of the "LoadSave" flags.
namespace backupflag {
constexpr uint32_t Create = 1u << 4, Subfolders = 1u << 5, RemoveOld = 1u << 14;
}

/// The interval list's texts, by "Backup_MinDiff".
std::u16string_view BackupIntervalName(int32_t index);
constexpr int32_t BackupIntervalCount = 17;
constexpr int32_t BackupMaximumCount = 10; ///< "1" … "50", "Max"

/// What the dialog edits of the record.
struct TBackupRecord {
    uint32_t Flags = 0x5AB3;
    int32_t MinDiff = 2;
    int32_t MaxFiles = 5;
    int32_t AutoRemoveAfter = 120;
};

struct TBackupState {
    bool Create = false;
    int32_t Interval = 0;
    bool IntervalEnabled = false;
    bool Subfolders = false;
    bool SubfoldersEnabled = false;
    int32_t Maximum = 0;
    bool Remove = false;
    int32_t Days = 120;
    bool DaysEnabled = false;
    bool HasBackups = false;    ///< "&Supprimer des sauvegardes..." is enabled
    bool FolderChanged = false; ///< Annuler reads "Fermer", and closing counts as OK
};

/// What to do with the files of a system folder that moves.
enum class TFolderFiles : uint8_t { Ignore = 0, Copy = 1, Move = 2 };

/// Asks what to do with the files of a system folder that moves; true on OK.
using TFolderModeAsker = std::function<bool(TFolderFiles& mode, bool& overwrite)>;

class TBackupOptionsController {
public:
    TBackupOptionsController(const TBackupRecord& record, std::u16string folder);

    TBackupState State() const;
    const TBackupRecord& Copy() const { return m_copy; }
    const std::u16string& Folder() const { return m_folder; }

    void SetCreate(bool on);
    void SetInterval(int32_t index);
    void SetRemove(bool on);
    /// Changing the option while backups exist asks first and deletes them all on Oui; false when
    /// refused (the box goes back).
    bool SetSubfolders(bool on);
    /// A larger maximum is taken at once; a smaller one asks, then deletes the excess (or, to the
    /// first entry with subfolders, every backup); false when refused.
    bool SetMaximum(int32_t index);
    /// "&Parcourir..." chose `chosen`: taken when it differs, is allowed, is empty or the user
    /// accepts a folder with files, and the present backups were left, copied or moved as asked.
    bool ChangeFolder(const std::u16string& chosen, const TFolderModeAsker& askMode);
    /// OK: false while the removal box is checked and the days edit is invalid.
    bool Accept(bool daysValid, int32_t days);

private:
    TBackupRecord m_copy;
    std::u16string m_folder;
    bool m_folderChanged = false;
};

class TDeleteBackupsController {
public:
    explicit TDeleteBackupsController(std::u16string folder);
    /// Each plain name of the folder's backups once.
    const std::vector<std::u16string>& Names() const { return m_names; }
    /// "Supprimer": with nothing checked, the information and false (the dialog stays); else the
    /// backups of the checked names go and true.
    bool Delete(const std::vector<bool>& checked);

private:
    std::u16string m_folder;
    std::vector<std::u16string> m_names;
};

/// "Sauvegardes" on a record (in/out) and the program's backup folder; true on OK (or after the
/// folder changed). `showBackups` runs "Voir les sauvegardes".
bool ShowBackupOptions(platform::TLoadSaveOptions& options, const std::function<void()>& showBackups);
/// "Supprimer des sauvegardes" on a folder; true when some were deleted.
bool ShowDeleteBackups(const std::u16string& folder);
/// What to do with the files of a system folder being moved, under `caption`; true on OK.
bool AskFolderChangeMode(TFolderFiles& mode, bool& overwrite, const std::u16string& caption);

} // namespace dialogs
