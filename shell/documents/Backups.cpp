// Backup copies in the running program.

#include "shell/documents/Backups.h"

#include "files/Backup.h"
#include "files/Save.h"
#include "files/SaveCommands.h"
#include "model/FileExtensions.h"
#include "model/IsoDates.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/TempFiles.h"

#include <algorithm>
#include <filesystem>

namespace shell {

namespace {

namespace LoadSaveBit {
constexpr uint32_t MakeBackups = 1u << 4;
constexpr uint32_t SubfolderPerDocument = 1u << 5;
constexpr uint32_t RemoveOld = 1u << 14;
} // namespace LoadSaveBit

/// The intervals the backup options offer, in minutes.
constexpr int32_t IntervalMinutes[] = {1,   2,   5,   10,  15,  20,  30,  45,  60,
                                       120, 180, 240, 300, 360, 540, 720, 1440};

bool g_backupsRunning = false;

/// No paragraph holds more than its mark.
bool IsEmptyDocument(const model::TDoc& doc)
{
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
        if (doc.ParagraphLength(i) > 1)
            return false;
    return true;
}

/// Writes the document to a file of its own name in a new temporary folder (formats that cannot
/// be written go as RTF), so that the backup carries the document's name; empty on failure.
std::u16string WriteBackupSource(model::TDoc& doc, const std::u16string& folder)
{
    std::u16string name = doc.FileName.substr(doc.FileName.rfind(u'/') + 1);
    if (name.empty())
        name = u"Document.rtf";
    model::DocFormat format = doc.FormatCode;
    if (!model::IsSaveableFormat(format)) {
        format = model::DocFormat::Rtf;
        name = files::WithExtension(name, u".rtf");
    }
    const std::u16string oldName = doc.FileName;
    const bool modified = doc.IsModified();
    doc.FileName = folder + name;
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(doc, options);
    options.Format = format;
    options.Flags = files::SavingFlag::Copy;
    options.Purpose = files::TSavePurpose::Backup;
    options.FileName = oldName;
    const bool written = bool(files::SaveDocument(doc, options));
    const std::u16string path = doc.FileName;
    doc.FileName = oldName;
    doc.SetModified(modified);
    return written ? path : std::u16string();
}

} // namespace

files::TBackupSettings StoredBackupSettings()
{
    const platform::TLoadSaveOptions& options = platform::LoadSaveOptions();
    files::TBackupSettings settings;
    settings.Enabled = (options.Flags & LoadSaveBit::MakeBackups) != 0;
    settings.SubfolderPerDocument = (options.Flags & LoadSaveBit::SubfolderPerDocument) != 0;
    settings.RemoveOld = (options.Flags & LoadSaveBit::RemoveOld) != 0;
    settings.Folder = options.BackupFolder;
    settings.MaxFilesIndex = options.BackupMaxFiles;
    settings.MinDiffIndex = options.BackupMinDiff;
    settings.RemoveAfterDays = options.BackupAutoRemoveAfter;
    return settings;
}

void PruneBackupFolder()
{
    if (!StoredBackupSettings().RemoveOld)
        return;
    model::TDoc none;
    files::MakeBackupCopy(none, u"", files::BackupFlag::PruneOnly);
}

void RunTimedBackups(const std::vector<model::TDoc*>& documents, int64_t idleMs)
{
    const files::TBackupSettings settings = StoredBackupSettings();
    if (!settings.Enabled || settings.Folder.empty() || g_backupsRunning)
        return;
    g_backupsRunning = true;
    const int32_t last = int32_t(std::size(IntervalMinutes)) - 1;
    const double interval = IntervalMinutes[std::clamp(settings.MinDiffIndex, 0, last)] / 1440.0;
    for (model::TDoc* doc : documents) {
        if (idleMs < 10000 && doc->ParagraphCount() >= 16384)
            continue;
        if (doc->GetStateFlag(model::TStateFlag::BeingPrinted))
            continue;
        const double now = model::NowAsDays();
        if (now - doc->LastBackupTime <= interval)
            continue;
        if (!doc->IsModified() || doc->BackupUndoIndex == doc->UndoIndex)
            continue;
        if (doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument) && IsEmptyDocument(*doc))
            continue;
        // The file on disk first, then what the document holds now.
        if (!doc->FileName.empty() && platform::FileExists(doc->FileName))
            files::MakeBackupCopy(*doc, u"", 0);
        const std::u16string folder = platform::CreateTempSubfolder();
        const std::u16string written = folder.empty() ? std::u16string() : WriteBackupSource(*doc, folder);
        bool filed = false;
        if (!written.empty())
            filed = files::MakeBackupCopy(*doc, written,
                                          files::BackupFlag::IgnoreInterval | files::BackupFlag::Move |
                                              files::BackupFlag::NamedByPath);
        std::error_code error;
        if (!folder.empty())
            std::filesystem::remove_all(std::filesystem::path(std::u16string(folder)), error);
        if (written.empty() || !filed) {
            // Tried again one interval later; the writer has told the user what went wrong.
            doc->LastBackupTime = model::NowAsDays();
            break;
        }
    }
    g_backupsRunning = false;
}

} // namespace shell
