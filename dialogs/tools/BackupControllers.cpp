// The rules of "Sauvegardes" and "Supprimer des sauvegardes": what each box allows, the questions
// before backups are deleted, and the change of the backup folder.

#include "dialogs/tools/BackupDialogs.h"

#include "files/Backup.h"
#include "host/base/Utf.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace dialogs {

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The position in this table is the value kept in MinDiff, so reordering the names would change
// the meaning of stored settings.
constexpr std::array<std::u16string_view, BackupIntervalCount> Intervals{
    u"1 minute",   u"2 minutes",  u"5 minutes", u"10 minutes", u"15 minutes", u"20 minutes",
    u"30 minutes", u"45 minutes", u"1 heure",   u"2 heures",   u"3 heures",   u"4 heures",
    u"5 heures",   u"6 heures",   u"9 heures",  u"12 heures",  u"24 heures"};

constexpr const char* DeleteAllQuestion =
    "La modification de cette option entraînera la suppression de tous les "
    "fichiers de sauvegarde.\rVoulez-vous continuer ?";
constexpr const char* PruneQuestion = "Corvalen s'apprête à supprimer des fichiers de sauvegarde en "
                                      "excédent.\rVoulez-vous continuer ?";
constexpr const char* NotEmptyQuestion =
    "Le dossier spécifié pour les sauvegardes de vos fichiers n'est pas vide.\r\rCorvalen a besoin d'avoir "
    "un "
    "dossier dédié exclusivement à ses sauvegardes, et celui-ci ne peut pas contenir de fichiers étrangers à "
    "la "
    "fonction de sauvegarde de Corvalen.\rPrenez garde : Corvalen pourra éventuellement effacer un certain "
    "nombre de fichiers parmi les plus anciens si vous avez activé l'option de sauvegarde correspondante.\r\r"
    "Voulez-vous quand même utiliser le fichier spécifié ?";

// Any result other than Yes counts as a refusal, including a message box that is merely closed.
bool AskYes(const char* question)
{
    return ShowMessageBox(question, TMessageKind::Confirmation,
                          MessageButtons::Yes | MessageButtons::Cancel) == ModalResult::Yes;
}

std::string Native(const std::u16string& path)
{
    return host::Utf16ToUtf8(path);
}

// Looks at the disk on each call, so the answer follows backups deleted a moment ago by this
// controller.
bool HasBackups(const std::u16string& folder)
{
    return !files::ListBackupFiles(Native(folder)).empty();
}

/// The folder exists and holds any entry at all (not following a link).
bool HoldsAnything(const std::u16string& folder)
{
    // The error code forms do not throw: a missing folder gives false. A folder that exists but
    // cannot be read gives true, because is_empty returns false on an error, so the user is asked
    // rather than the folder taken for empty.
    std::error_code error;
    const fs::path path(Native(folder));
    return fs::is_directory(fs::symlink_status(path, error)) && !fs::is_empty(path, error);
}

} // namespace

// An index outside the table gives an empty name.
std::u16string_view BackupIntervalName(int32_t index)
{
    return index >= 0 && index < BackupIntervalCount ? Intervals[size_t(index)] : std::u16string_view();
}

// Works on a copy of the record and brings stored numbers into range at once, since State hands
// them out as indexes and days without checking again. A stored 0 days becomes 1, and 5000 becomes
// 3650.
TBackupOptionsController::TBackupOptionsController(const TBackupRecord& record, std::u16string folder)
    : m_copy(record), m_folder(std::move(folder))
{
    m_copy.MinDiff = std::clamp(m_copy.MinDiff, 0, BackupIntervalCount - 1);
    m_copy.MaxFiles = std::clamp(m_copy.MaxFiles, 0, BackupMaximumCount - 1);
    m_copy.AutoRemoveAfter = std::clamp(m_copy.AutoRemoveAfter, 1, 3650);
}

TBackupState TBackupOptionsController::State() const
{
    TBackupState s;
    s.Create = (m_copy.Flags & backupflag::Create) != 0;
    s.Interval = m_copy.MinDiff;
    s.IntervalEnabled = s.Create;
    s.Maximum = m_copy.MaxFiles;
    s.SubfoldersEnabled = m_copy.MaxFiles != 0;
    // With a maximum index of 0 the box shows as off, but the flag in the copy is kept: choosing
    // another maximum brings the earlier choice back.
    s.Subfolders = (m_copy.Flags & backupflag::Subfolders) != 0 && s.SubfoldersEnabled;
    s.Remove = (m_copy.Flags & backupflag::RemoveOld) != 0;
    s.Days = m_copy.AutoRemoveAfter;
    s.DaysEnabled = s.Remove;
    s.HasBackups = HasBackups(m_folder);
    s.FolderChanged = m_folderChanged;
    return s;
}

void TBackupOptionsController::SetCreate(bool on)
{
    m_copy.Flags = on ? m_copy.Flags | backupflag::Create : m_copy.Flags & ~backupflag::Create;
}

// An index out of range leaves the interval as it was.
void TBackupOptionsController::SetInterval(int32_t index)
{
    if (index >= 0 && index < BackupIntervalCount)
        m_copy.MinDiff = index;
}

void TBackupOptionsController::SetRemove(bool on)
{
    m_copy.Flags = on ? m_copy.Flags | backupflag::RemoveOld : m_copy.Flags & ~backupflag::RemoveOld;
}

// Returns false when the user refuses, with both the flag and the files untouched. Changing the
// layout of existing backups means deleting them first, and this happens right here: dropping the
// copied options later does not bring the files back.
bool TBackupOptionsController::SetSubfolders(bool on)
{
    // Setting the state it already has must not ask, let alone delete.
    if (on == ((m_copy.Flags & backupflag::Subfolders) != 0))
        return true;
    if (HasBackups(m_folder)) {
        if (!AskYes(DeleteAllQuestion))
            return false;
        // The backups go, and the subfolders they leave empty; nothing else in the folder.
        files::DeleteBackups(Native(m_folder), nullptr);
    }
    m_copy.Flags = on ? m_copy.Flags | backupflag::Subfolders : m_copy.Flags & ~backupflag::Subfolders;
    return true;
}

bool TBackupOptionsController::SetMaximum(int32_t index)
{
    if (index < 0 || index >= BackupMaximumCount)
        return false;
    // The last index means no limit. Reading it as INT32_MAX places it above the other choices, so
    // leaving it for any of them counts as a reduction.
    const auto countOf = [](int32_t i) {
        return i == BackupMaximumCount - 1 ? INT32_MAX : files::BackupMaximumOfIndex(i);
    };
    // A limit that is not lower, or a folder without backups, leaves nothing in excess, so no
    // question is needed.
    if (countOf(index) >= countOf(m_copy.MaxFiles) || !HasBackups(m_folder)) {
        m_copy.MaxFiles = index;
        return true;
    }
    // Index 0 also turns the subfolders off in State, so with that flag set all backups go, as
    // they do in SetSubfolders, instead of only the excess.
    if (index == 0 && (m_copy.Flags & backupflag::Subfolders)) {
        if (!AskYes(DeleteAllQuestion))
            return false;
        m_copy.MaxFiles = index;
        files::DeleteBackups(Native(m_folder), nullptr);
        return true;
    }
    if (!AskYes(PruneQuestion))
        return false;
    // Reached only after a Yes. Pruning is immediate and uses the number of files the index stands
    // for, not the index itself.
    m_copy.MaxFiles = index;
    files::PruneBackups(Native(m_folder), countOf(index));
    return true;
}

// Each refusal and a failed copy return before m_folder is assigned, so the old folder stays in
// use. An empty choice or the current folder changes nothing and asks nothing.
bool TBackupOptionsController::ChangeFolder(const std::u16string& chosen, const TFolderModeAsker& askMode)
{
    if (chosen.empty() || chosen == m_folder)
        return false;
    if (!IsAllowedFolder(chosen)) {
        ShowError("Cet emplacement n'est pas autorisé.");
        return false;
    }
    if (HoldsAnything(chosen) && !AskYes(NotEmptyQuestion))
        return false;
    // Only an old folder with something in it raises the question of its files. A missing asker
    // counts as a refusal; Ignore leaves the files where they are, and Move differs from copying
    // only by the last argument.
    if (HoldsAnything(m_folder)) {
        TFolderFiles mode = TFolderFiles::Ignore;
        bool overwrite = false;
        if (!askMode || !askMode(mode, overwrite))
            return false;
        if (mode != TFolderFiles::Ignore &&
            !CopyFolderTree(m_folder, chosen, overwrite, mode == TFolderFiles::Move))
            return false;
    }
    std::error_code error;
    fs::create_directories(Native(chosen), error);
    m_folder = chosen;
    m_folderChanged = true;
    return true;
}

// The days are checked only while old backups are to be removed; with that option off, an invalid
// entry does not block the dialog and the earlier number stays. The limits are those of the
// constructor, but here a value outside them is refused instead of clamped.
bool TBackupOptionsController::Accept(bool daysValid, int32_t days)
{
    if (m_copy.Flags & backupflag::RemoveOld) {
        if (!daysValid || days < 1 || days > 3650)
            return false;
        m_copy.AutoRemoveAfter = days;
    }
    return true;
}

// The names are read once, and their order fixes which check box belongs to which document.
TDeleteBackupsController::TDeleteBackupsController(std::u16string folder) : m_folder(std::move(folder))
{
    for (const std::string& name : files::BackupPlainNames(Native(m_folder)))
        m_names.push_back(host::Utf8ToUtf16(name));
}

// Pairs check boxes and names by position; surplus elements on either side are ignored. False
// means nothing was ticked and nothing deleted.
bool TDeleteBackupsController::Delete(const std::vector<bool>& checked)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < m_names.size() && i < checked.size(); ++i)
        if (checked[i])
            names.push_back(Native(m_names[i]));
    if (names.empty()) {
        ShowInformation(
            "Veuillez, s'il vous plaît, indiquer quels sont les documents dont vous voulez supprimer "
            "les sauvegardes.");
        return false;
    }
    // The list limits the deletion to the ticked documents, whereas the options controller passes
    // null to delete them all.
    files::DeleteBackups(Native(m_folder), &names);
    return true;
}

} // namespace dialogs
