/*
 * Carries out the save commands: save, save under another name, save a copy or a template, and
 * write the recovery copy. A command asks its questions first, then sets the name, format,
 * encoding or key on the document or in the options and calls SaveDocument, which takes its target
 * from doc.FileName; copies put the old values back afterwards. State kept per document, by
 * construction number, holds the identity of its file and its recovery copy. Since a save replaces
 * the file, the document must afterwards open and lock the new one and record its identity, or the
 * next save would take it for another program's change.
 */
#include "files/SaveCommands.h"

#include "files/Backup.h"
#include "files/EncryptedFormat.h"
#include "files/Encryption.h"
#include "files/Save.h"
#include "files/SaveSelection.h"
#include "files/Services.h"

#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "host/shell/Folders.h"
#include "model/DocTypes.h"
#include "model/DocServices.h"
#include "model/IsoDates.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/AppFolders.h"
#include "platform/system/TempFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace model;

namespace {
/// What the save commands remember of a document beside the model.
struct TSaveState {
    // Lets a document that does have a FileName be treated as one without a place of its own, so
    // that saving asks for a name.
    bool Untitled = false;
    // The device, inode, size and time below mean something only while this is true.
    bool HasIdentity = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    int64_t ModifiedNs = 0;
    // Empty while the document has no recovery copy.
    std::u16string RecoveryFile;
    /// Holds a lock on the recovery copy while the document lives: another running copy of the
    /// program sees the copy in use and neither offers nor deletes it.
    int RecoveryLock = -1;
};
} // namespace

static std::map<uint32_t, TSaveState>& SaveStates()
{
    // Inserting into a std::map leaves references to other entries valid, which functions here
    // rely on when they hold a TSaveState across a whole save.
    static std::map<uint32_t, TSaveState> states;
    return states;
}

static TSaveState& StateOf(const TDoc& doc)
{
    // Asking about an unknown document creates an entry with the defaults: not untitled, no
    // identity, no recovery copy.
    return SaveStates()[doc.ConstructionNumber()];
}

void MarkUntitled(const TDoc& doc, bool untitled)
{
    StateOf(doc).Untitled = untitled;
}

std::u16string RecoveryFileOf(const TDoc& doc)
{
    return StateOf(doc).RecoveryFile;
}

static bool StatFile(const std::u16string& path, struct stat& info)
{
    // False for any failure of stat, not only for a file that does not exist.
    return ::stat(host::Utf16ToUtf8(path).c_str(), &info) == 0;
}

void RecordFileIdentity(const TDoc& doc)
{
    TSaveState& state = StateOf(doc);
    struct stat info;
    // When the file cannot be examined the earlier identity is dropped too, and
    // ChangedByAnotherProgram then answers false.
    state.HasIdentity = StatFile(doc.FileName, info);
    if (state.HasIdentity) {
        state.Device = info.st_dev;
        state.Inode = info.st_ino;
        state.Size = info.st_size;
        // The seconds are widened before the multiplication, so it is done in 64 bits: 5 s and 20
        // ns give 5000000020. ChangedByAnotherProgram must compute the same value.
        state.ModifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
}

// Locks on Linux are advisory: another program may have written the file since
// it was loaded or saved.
static bool ChangedByAnotherProgram(const TDoc& doc)
{
    const TSaveState& state = StateOf(doc);
    struct stat info;
    // With no recorded identity, or no file left under the name, there is nothing to compare and
    // the save goes on without a question.
    if (!state.HasIdentity || !StatFile(doc.FileName, info))
        return false;
    // One difference is enough. A program that writes a new file and renames it over the old one
    // shows by the inode, even when size and time agree.
    return info.st_dev != state.Device || info.st_ino != state.Inode || info.st_size != state.Size ||
           int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec != state.ModifiedNs;
}

static bool IsUntitled(const TDoc& doc)
{
    return doc.FileName.empty() || StateOf(doc).Untitled;
}

// A file in the program's or the system's temporary folder is saved elsewhere.
static bool InTemporaryLocation(const TDoc& doc)
{
    // The slash at the end keeps "/tmp" from matching "/tmpfiles/a.rtf".
    std::u16string system = host::Utf8ToUtf16(host::SystemTempFolder());
    if (!system.empty() && system.back() != u'/')
        system += u'/';
    // Below, rfind with position 0 can match only at the start of the name, so comparing with 0 is
    // a prefix test. Empty folders are excluded first, because an empty prefix would match every
    // name.
    const std::u16string own = platform::GetTempFolder();
    return (!own.empty() && doc.FileName.rfind(own, 0) == 0) ||
           (!system.empty() && doc.FileName.rfind(system, 0) == 0);
}

// A save replaced the file: the document holds the new one, open and locked.
static void ReopenFile(TDoc& doc)
{
    // The old descriptor still refers to the file that was replaced; closing it also gives up the
    // lock held through it.
    if (doc.FileHandle >= 0)
        ::close(doc.FileHandle);
    doc.FileHandle = ::open(host::Utf16ToUtf8(doc.FileName).c_str(), O_RDWR | O_CLOEXEC);
    if (doc.FileHandle >= 0) {
        // The zeroed start and length, counted from SEEK_SET, cover the whole file however long it
        // grows. An F_OFD lock belongs to this open file, so closing another descriptor of the
        // same file does not drop it, as it would a classic fcntl lock. F_OFD_SETLK does not wait,
        // and its failure is ignored: the document then stays open without a lock.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        (void)::fcntl(doc.FileHandle, F_OFD_SETLK, &lock);
    }
    struct stat info;
    if (StatFile(doc.FileName, info))
        doc.Settings.FileSize = uint64_t(info.st_size);
    // Comes after the save, so that the document's own write is the state later compared against.
    RecordFileIdentity(doc);
}

static void UnlockRecoveryFile(TSaveState& state)
{
    if (state.RecoveryLock >= 0)
        ::close(state.RecoveryLock);
    // Makes a second call harmless; a stale number could by then belong to another file.
    state.RecoveryLock = -1;
}

/// Locks the recovery copy as it is now (each write replaces the file).
static void LockRecoveryFile(TSaveState& state)
{
    // The descriptor held so far refers to the copy before the last write, so its lock does not
    // cover the new file.
    UnlockRecoveryFile(state);
    state.RecoveryLock = ::open(host::Utf16ToUtf8(state.RecoveryFile).c_str(), O_RDWR | O_CLOEXEC);
    // The copy stays usable without a lock; RecoveryLock is then -1, which UnlockRecoveryFile
    // accepts.
    if (state.RecoveryLock < 0)
        return;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    (void)::fcntl(state.RecoveryLock, F_OFD_SETLK, &lock);
}

static void ForgetRecoveryFile(TDoc& doc)
{
    TSaveState& state = StateOf(doc);
    UnlockRecoveryFile(state);
    if (!state.RecoveryFile.empty())
        ::unlink(host::Utf16ToUtf8(state.RecoveryFile).c_str());
    state.RecoveryFile.clear();
    // WriteRecoveryCopy stores the undo index of its copy here; with the copy gone, the lowest
    // int32_t takes its place.
    doc.AutoSaveUndoIndex = int32_t(0x80000000);
}

// From here on the document owns `file`: WriteRecoveryCopy writes over it and ForgetRecoveryFile
// deletes it.
void AdoptRecoveryFile(const TDoc& doc, const std::u16string& file)
{
    TSaveState& state = StateOf(doc);
    state.RecoveryFile = file;
    LockRecoveryFile(state);
}

// With `keepFile` the copy stays on disk and only its lock goes, so another running copy of the
// program no longer sees it in use.
void ReleaseRecoveryFile(TDoc& doc, bool keepFile)
{
    if (keepFile)
        UnlockRecoveryFile(StateOf(doc));
    else
        ForgetRecoveryFile(doc);
    // Ends the life of every TSaveState reference to this document. A later StateOf would start an
    // empty entry.
    SaveStates().erase(doc.ConstructionNumber());
}

static host::TStatus SaveWhole(TDoc& doc, DocFormat format, uint8_t flags)
{
    TDocSavingOptions options;
    InitFileSavingOptions(doc, options);
    // The format goes through the options and not through doc.FormatCode, so a failed save leaves
    // the document's format alone.
    options.Format = format;
    options.Flags = flags;
    return SaveDocument(doc, options);
}

/// A name beside the document's own for a copy of what was read of it: "nom (récupéré).ext", or
/// "nom (récupéré 2).ext" and so on when that file exists.
static std::u16string RecoveredName(const std::u16string& fileName)
{
    const size_t slash = fileName.rfind(u'/');
    const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
    size_t dot = fileName.rfind(u'.');
    // A dot in a folder name or at the start of the file name begins no extension. In "/a.b/notes"
    // the name starts at 5 and the last dot is at 2, so the stem is the whole name and the
    // extension is empty.
    if (dot == std::u16string::npos || dot <= start)
        dot = fileName.size();
    const std::u16string stem = fileName.substr(0, dot);
    const std::u16string extension = fileName.substr(dot);
    struct stat info;
    // "/d/lettre.rtf" gives "/d/lettre (récupéré).rtf", then "/d/lettre (récupéré 2).rtf". The
    // 1000th name is returned even if it exists, which bounds the search; SaveCommand only
    // proposes the name in the save dialog.
    for (int n = 1;; ++n) {
        const std::u16string suffix =
            n == 1 ? u" (récupéré)" : u" (récupéré " + host::Utf8ToUtf16(std::to_string(n)) + u")";
        const std::u16string name = stem + suffix + extension;
        if (!StatFile(name, info) || n == 1000)
            return name;
    }
}

// The tests run from the cases that may not write to the document's own file to those that need an
// answer, and the backup comes last before the write. Wherever the own file is ruled out,
// SaveAsCommand takes over with its dialog and its result is returned.
CommandResult SaveCommand(TDoc& doc)
{
    // An untitled document skips this, because SaveAsCommand asks for the properties itself.
    if (!IsUntitled(doc) && !Services().Dialogs().AskDocumentProperties(doc))
        return CommandResult::Cancelled;
    // What was read of a damaged file, or of one whose tracked changes were accepted, never
    // replaces the file without the user choosing where it goes.
    if (doc.GetStateFlag(TStateFlag::OpenedWithLosses) && !IsUntitled(doc)) {
        platform::ShowInformation(
            "Le document " + QuotedName(doc.FileName.substr(doc.FileName.rfind(u'/') + 1)) +
            " a été ouvert avec des pertes : l'enregistrer sous son nom remplacerait le "
            "fichier d'origine par ce qui en a été lu. Enregistrez-le sous un nouveau "
            "nom.");
        return SaveAsCommand(doc, RecoveredName(doc.FileName), true);
    }
    // Comes after the test for losses, so a document with both flags is offered the "récupéré"
    // name and not its own.
    if (doc.GetStateFlag(TStateFlag::ReadOnly)) {
        platform::ShowInformation("Le document " +
                                  QuotedName(doc.FileName.substr(doc.FileName.rfind(u'/') + 1)) +
                                  " a été ouvert en lecture seule.");
        return SaveAsCommand(doc, doc.FileName, true);
    }
    if (IsUntitled(doc) || doc.GetStateFlag(TStateFlag::OpenedFromCopy) || InTemporaryLocation(doc))
        return SaveAsCommand(doc, doc.FileName, true);
    // True means that the format cannot be written or that the user refused the loss, so a new
    // format has to be chosen.
    if (CheckFormatLoss(doc, nullptr, doc.FormatCode))
        return SaveAsCommand(doc, doc.FileName, true);
    if (ChangedByAnotherProgram(doc)) {
        const platform::ModalResult answer =
            platform::AskConfirmation("Le document " + QuotedName(doc.FileName) +
                                          " a été modifié par une autre application. L'enregistrement de ce "
                                          "document dans Corvalen annulera "
                                          "toutes les modifications introduites par l'autre application. "
                                          "Enregistrer le document malgré tout ?",
                                      platform::TMessageKind::Confirmation, 3);
        if (answer == platform::ModalResult::No)
            return SaveAsCommand(doc, doc.FileName, true);
        // Anything but Yes or No, such as Cancel, stops here before anything is written.
        if (answer != platform::ModalResult::Yes)
            return CommandResult::Cancelled;
    }
    // The backup has to exist before the file is replaced; without it the save is given up.
    if (!MakeBackupCopy(doc, u"", 0))
        return CommandResult::Cancelled;
    // A failure returns before ForgetRecoveryFile, so the recovery copy outlives a save that did
    // not succeed.
    if (!SaveWhole(doc, doc.FormatCode, 0))
        return CommandResult::Failed;
    ReopenFile(doc);
    ForgetRecoveryFile(doc);
    return CommandResult::Saved;
}

// Moves an unchanged document's file to a new name, across file systems by
// copying it; the old file goes only once the new one is complete.
static bool MoveFile(const std::u16string& from, const std::u16string& to)
{
    const std::string source = host::Utf16ToUtf8(from);
    const std::string target = host::Utf16ToUtf8(to);
    // On one file system this is a single step that also replaces an existing target.
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    // Only EXDEV, a target on another file system, is worth a copy; any other error would stand in
    // its way too or needs the user's attention.
    if (errno != EXDEV)
        return false;
    // The whole file is held in memory for the copy.
    const std::optional<std::string> bytes = host::ReadFileString(source);
    if (!bytes || !host::ReplaceFileContents(target, *bytes))
        return false;
    return ::unlink(source.c_str()) == 0;
}

static CommandResult MoveDocumentFile(TDoc& doc, const std::u16string& name)
{
    // Both outcomes below call ReopenFile, which opens and locks the file under whichever name the
    // document ends up with.
    if (doc.FileHandle >= 0)
        ::close(doc.FileHandle);
    doc.FileHandle = -1;
    if (!MoveFile(doc.FileName, name)) {
        platform::ShowError("Échec du déplacement de " + QuotedName(doc.FileName) + ".");
        ReopenFile(doc);
        // The user has already seen the error, and the document keeps its old name and file.
        return CommandResult::Cancelled;
    }
    doc.FileName = name;
    Services().Shell().AddRecentFile(doc.FileName);
    ReopenFile(doc);
    return CommandResult::Saved;
}

// The format the clip collector was last saved in.
static DocFormat& CollectorFormat()
{
    // Rtf until a first collector save succeeds; the choice lasts as long as the process.
    static DocFormat format = DocFormat::Rtf;
    return format;
}

// `extension` is appended as it stands and must bring its own dot. "/a.b/notes" with ".rtf" gives
// "/a.b/notes.rtf", since a dot before the last slash belongs to a folder; "/d/x.txt" gives
// "/d/x.rtf".
std::u16string WithExtension(std::u16string name, std::u16string_view extension)
{
    const size_t slash = name.rfind(u'/');
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash))
        name.erase(dot);
    return name + std::u16string(extension);
}

// The new key replaces the document's at once, before anything is written, so a caller that may
// fail or only writes a copy must keep the old key and put it back. When the user gives no
// password the key is untouched.
bool AskEncryptionKeyForSaving(TDoc& doc)
{
    host::TSecret password;
    if (!Services().Dialogs().AskPasswordForSaving(doc, password))
        return false;
    GetEncryptionManager().EncipherForMemory(password.View(), doc.EncryptionKey);
    // The password in clear is needed only to make the key, so it is wiped here and not left until
    // the function ends.
    password.Clear();
    return true;
}

bool RefusedAsOpenElsewhere(const TDoc& doc, const std::u16string& name)
{
    const TDoc* other = model::Services().Shell().FindOpenDocument(name);
    // Finding the document itself is no conflict: saving under its present name is allowed.
    if (!other || other == &doc)
        return false;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::u16string shortName = name.substr(name.rfind(u'/') + 1);
    platform::ShowError(
        "Un document situé dans le même dossier et portant le même nom (" + QuotedName(shortName) +
        ") est déjà ouvert. Il est impossible d'enregistrer deux documents sous le même nom dans le "
        "même dossier. Vous pouvez soit enregistrer le présent document sous un nom différent dans "
        "ce même dossier, soit conserver le même nom mais l'enregistrer dans un dossier différent.");
    return true;
}

// The save dialog's preview may show the document's own file: it gets the path,
// and an encrypted document's password is kept for the preview's load of it.
static void OfferToPreview(const TDoc& doc, TSaveDialogRequest& request)
{
    if (IsUntitled(doc) || doc.FileName.empty())
        return;
    request.PreviewFile = doc.FileName;
    // The key is held enciphered in memory; the password is recovered just long enough to hand it
    // to the preview. SaveAsCommand forgets the preview's copy when it returns.
    if (doc.FormatCode == DocFormat::EncryptedRtf && !doc.EncryptionKey.View().empty()) {
        host::TSecret password;
        GetEncryptionManager().DecipherFromMemory(doc.EncryptionKey, password);
        SetPreviewPassword(doc.FileName, password.View());
        password.Clear();
    }
}

CommandResult SaveAsCommand(TDoc& doc, const std::u16string& fileName, bool withDialog)
{
    // Whatever the outcome, the password the dialog's preview used is not kept.
    struct TForgetPreview {
        // A destructor does this so that each of the function's returns is covered.
        ~TForgetPreview() { ForgetPreviewPassword(); }
    } forgetPreview;
    bool move = false;
    const bool collector = doc.GetStateFlag(TStateFlag::ClipCollectorDocument);
    std::u16string name = fileName;
    // The chosen format stays in this local; doc.FormatCode follows only when SaveDocument has
    // succeeded.
    DocFormat format = doc.FormatCode;
    if (withDialog) {
        if (!Services().Dialogs().AskDocumentProperties(doc))
            return CommandResult::Cancelled;
        if (collector) {
            // The collector keeps its own file: what it writes is a copy under a new name.
            format = CollectorFormat();
            name = WithExtension(doc.UntitledDocumentName(), DocumentExtension(format));
        }
        // Each refusal shows the dialog again. The name and format are taken from the request
        // before the tests, so the user finds the last choice and not the first proposal.
        for (;;) {
            TSaveDialogRequest request;
            request.Title = u"Enregistrer sous";
            request.FileName = name;
            request.Format = format;
            // What was read of a file with losses is written anew, never moved in place of its file.
            request.OfferMove = !collector && !IsUntitled(doc) && doc.FileHandle >= 0 &&
                                !doc.GetStateFlag(TStateFlag::ReadOnly) &&
                                !doc.GetStateFlag(TStateFlag::OpenedWithLosses);
            OfferToPreview(doc, request);
            if (!Services().Dialogs().AskSaveFileName(doc, request))
                return CommandResult::Cancelled;
            name = request.FileName;
            format = request.Format;
            if (name == doc.FileName && doc.GetStateFlag(TStateFlag::ReadOnly)) {
                platform::ShowInformation("Le document " +
                                          QuotedName(doc.FileName.substr(doc.FileName.rfind(u'/') + 1)) +
                                          " a été ouvert en lecture seule.");
                continue;
            }
            if (RefusedAsOpenElsewhere(doc, name))
                continue;
            if (CheckFormatLoss(doc, nullptr, format))
                continue;
            // The answer counts only when the move was offered.
            move = request.OfferMove && request.Move;
            break;
        }
    }
    // Renaming is enough only if the file already holds what would be written. A modified
    // document, or one that changes format, is written anew and its old file is removed after the
    // save.
    if (move && !doc.IsModified() && format == doc.FormatCode && name != doc.FileName)
        return MoveDocumentFile(doc, name);
    // Kept because the save reads encoding and line ends from the document, so the new choices
    // must be set there before it is known to succeed.
    const int32_t oldEncoding = doc.PlainTextEncoding;
    const uint8_t oldLineEnds = doc.PlainTextOption;
    if (format >= DocFormat::PlainText && format < DocFormat::Detect) {
        int32_t encoding = doc.PlainTextEncoding;
        uint8_t lineEnds = doc.PlainTextOption;
        if (!Services().Dialogs().ChooseTextEncoding(doc, encoding, lineEnds))
            return CommandResult::Cancelled;
        doc.PlainTextEncoding = encoding;
        doc.PlainTextOption = lineEnds;
    }
    struct stat info;
    const bool batch = Services().Shell().IsBatchConversionRunning();
    // A backup is needed only when the target exists and is about to be replaced; a batch
    // conversion makes none.
    if (!batch && StatFile(name, info) && !MakeBackupCopy(doc, name, BackupFlag::NamedByPath))
        return CommandResult::Cancelled;
    // Taken before AskEncryptionKeyForSaving can replace the key, so that a failed save or a
    // collector copy can restore it.
    host::TSecret oldPassword;
    (void)oldPassword.Assign(doc.EncryptionKey.View());
    // Without the dialog no password is asked for and the key already in the document is used.
    if (format == DocFormat::EncryptedRtf && withDialog && !AskEncryptionKeyForSaving(doc)) {
        doc.PlainTextEncoding = oldEncoding;
        doc.PlainTextOption = oldLineEnds;
        return CommandResult::Cancelled;
    }
    // The target is written whole or not at all: after a failure an existing
    // file of that name is as it was.
    const std::u16string oldName = doc.FileName;
    // SaveDocument writes to doc.FileName, so the new name goes in first and is taken back on
    // failure.
    doc.FileName = name;
    if (collector) {
        // The Copy flag leaves the collector's format and modified state alone, and the lines
        // below restore the rest on success as well as on failure.
        const host::TStatus written = SaveWhole(doc, format, SavingFlag::Copy);
        doc.FileName = oldName;
        (void)doc.EncryptionKey.Assign(oldPassword.View());
        doc.PlainTextEncoding = oldEncoding;
        doc.PlainTextOption = oldLineEnds;
        if (!written)
            return CommandResult::Failed;
        CollectorFormat() = format;
        Services().Shell().AddRecentFile(name);
        return CommandResult::Saved;
    }
    if (!SaveWhole(doc, format, 0)) {
        doc.FileName = oldName;
        (void)doc.EncryptionKey.Assign(oldPassword.View());
        doc.PlainTextEncoding = oldEncoding;
        doc.PlainTextOption = oldLineEnds;
        return CommandResult::Failed;
    }
    // The moved document's old file goes once the new one is in place.
    if (move && oldName != doc.FileName)
        (void)::unlink(host::Utf16ToUtf8(oldName).c_str());
    // Each of these flags would send the next SaveCommand back to the dialog; the document now has
    // a complete file of its own.
    doc.SetStateFlag(TStateFlag::OpenedFromCopy, false);
    doc.SetStateFlag(TStateFlag::ReadOnly, false);
    doc.SetStateFlag(TStateFlag::OpenedWithLosses, false);
    MarkUntitled(doc, false);
    Services().Shell().AddRecentFile(doc.FileName);
    if (batch) {
        // A batch conversion keeps no descriptor or lock on the file it has just written.
        if (doc.FileHandle >= 0)
            ::close(doc.FileHandle);
        doc.FileHandle = -1;
    } else {
        ReopenFile(doc);
    }
    ForgetRecoveryFile(doc);
    return CommandResult::Saved;
}

// Writes in doc.FormatCode, which InitFileSavingOptions copies, so a caller that wants another
// format sets it on the document first. The document's name is swapped for the length of the save
// and restored on either result.
host::TStatus WriteToFile(TDoc& doc, const std::u16string& fileName, uint32_t options)
{
    const std::u16string oldName = doc.FileName;
    doc.FileName = fileName;
    TDocSavingOptions saving;
    InitFileSavingOptions(doc, saving);
    // Bit 0 of `options` asks for HTML: 1 and 3 do, 2 does not. The Copy flag keeps the document
    // modified if it was.
    saving.Flags = SavingFlag::Copy | ((options & 1) ? SavingFlag::Html : 0);
    host::TStatus result = SaveDocument(doc, saving);
    doc.FileName = oldName;
    return result;
}

// An empty `folder` allows any place. Otherwise it must end in a slash, because it is joined
// directly to the file name and used as a prefix.
static CommandResult WriteCopyFromDialog(TDoc& doc, const std::u16string& title, const std::u16string& folder)
{
    TSaveDialogRequest request;
    request.Title = title;
    request.FileName =
        folder.empty() ? doc.FileName : folder + doc.FileName.substr(doc.FileName.rfind(u'/') + 1);
    request.Format = doc.FormatCode;
    for (;;) {
        if (!Services().Dialogs().AskSaveFileName(doc, request))
            return CommandResult::Cancelled;
        // Subfolders pass: with "/m/" the name "/m/a/b.rtf" is accepted and "/n/b.rtf" is not. The
        // request keeps the refused name for the next round.
        if (!folder.empty() && request.FileName.rfind(folder, 0) != 0) {
            platform::ShowInformation(
                "Les modèles de document doivent être placés dans le dossier suivant (ou l'un "
                "de ses sous-dossiers) :\r\r" +
                host::Utf16ToUtf8(folder));
            continue;
        }
        // The document already is that template, so this is an ordinary save and not a copy.
        if (!folder.empty() && request.FileName == doc.FileName)
            return SaveCommand(doc);
        if (RefusedAsOpenElsewhere(doc, request.FileName))
            continue;
        break;
    }
    // The format, encoding, line ends and key are changed on the document for the write and
    // restored at the end whatever the result, so no return may come in between.
    const DocFormat oldFormat = doc.FormatCode;
    const int32_t oldEncoding = doc.PlainTextEncoding;
    const uint8_t oldLineEnds = doc.PlainTextOption;
    host::TSecret oldPassword;
    (void)oldPassword.Assign(doc.EncryptionKey.View());
    CommandResult result = CommandResult::Cancelled;
    doc.FormatCode = request.Format;
    bool ready = true;
    if (request.Format == DocFormat::EncryptedRtf) {
        ready = AskEncryptionKeyForSaving(doc);
    } else if (request.Format >= DocFormat::PlainText && request.Format < DocFormat::Detect) {
        int32_t encoding = doc.PlainTextEncoding;
        uint8_t lineEnds = doc.PlainTextOption;
        ready = Services().Dialogs().ChooseTextEncoding(doc, encoding, lineEnds);
        // Assigned even when the user declined: nothing is written then, and the old values come
        // back below.
        doc.PlainTextEncoding = encoding;
        doc.PlainTextOption = lineEnds;
    }
    if (ready) {
        // The status becomes a command result; when a question was declined, `result` is still
        // Cancelled.
        result = WriteToFile(doc, request.FileName, 0) ? CommandResult::Saved : CommandResult::Failed;
        if (result == CommandResult::Saved)
            Services().Shell().AddRecentFile(request.FileName);
    }
    doc.FormatCode = oldFormat;
    doc.PlainTextEncoding = oldEncoding;
    doc.PlainTextOption = oldLineEnds;
    (void)doc.EncryptionKey.Assign(oldPassword.View());
    return result;
}

CommandResult SaveCopyCommand(TDoc& doc)
{
    return WriteCopyFromDialog(doc, u"Enregistrer une copie...", u"");
}

CommandResult SaveAsTemplateCommand(TDoc& doc)
{
    std::u16string folder = Services().Shell().TemplatesFolder();
    if (folder.empty())
        return CommandResult::Failed;
    // WriteCopyFromDialog relies on this slash; without it a neighbouring folder whose name begins
    // the same would pass its prefix test.
    if (folder.back() != u'/')
        folder += u'/';
    const std::string path = host::Utf16ToUtf8(folder);
    struct stat info;
    // Creates only the last level, so the parent folder must exist; the umask narrows the mode.
    if (::stat(path.c_str(), &info) != 0 && ::mkdir(path.c_str(), 0777) != 0) {
        platform::ShowError("Impossible de créer le dossier " + QuotedName(folder) + ".");
        return CommandResult::Failed;
    }
    return WriteCopyFromDialog(doc, u"Enregistrer comme modèle", folder);
}

bool WriteRecoveryCopy(TDoc& doc)
{
    TSaveState& state = StateOf(doc);
    // An unmodified document needs no first copy, but an existing copy is still rewritten so that
    // it follows the document.
    if (!doc.IsModified() && state.RecoveryFile.empty())
        return false;
    // A copy whose folder went away (the program's medium was removed) is written anew elsewhere.
    if (!state.RecoveryFile.empty() &&
        !platform::FolderExists(state.RecoveryFile.substr(0, state.RecoveryFile.rfind(u'/') + 1))) {
        UnlockRecoveryFile(state);
        // The empty name makes the lines below choose a new temporary file, as for a first copy.
        state.RecoveryFile.clear();
    }
    const bool first = state.RecoveryFile.empty();
    const std::u16string recovery = first ? platform::NewTempFileName(u".cvb") : state.RecoveryFile;
    const std::u16string oldName = doc.FileName;
    doc.FileName = recovery;
    TDocSavingOptions options;
    InitFileSavingOptions(doc, options);
    // A document in the encrypted format that has a key keeps its copy enciphered, so its text
    // does not reach the temporary folder in clear. Others are written as Rtf whatever their own
    // format.
    options.Format = doc.FormatCode == DocFormat::EncryptedRtf && !doc.EncryptionKey.Empty()
                         ? DocFormat::EncryptedRtf
                         : DocFormat::Rtf;
    options.Flags = SavingFlag::Copy;
    options.Purpose = TSavePurpose::RecoveryCopy;
    // Set after InitFileSavingOptions, which took the temporary name, so that the progress message
    // shows the user's name.
    options.FileName = oldName;
    const bool modified = doc.IsModified();
    const host::TStatus result = SaveDocument(doc, options);
    doc.FileName = oldName;
    doc.SetModified(modified);
    // The recovery name is stored only on success. A failed first copy leaves no name behind, and
    // a failed later one leaves the earlier copy and its lock in place.
    if (!result)
        return false;
    state.RecoveryFile = recovery;
    // The write put a new file under the name, so the lock must be taken again even when the name
    // is the same.
    LockRecoveryFile(state);
    doc.AutoSaveUndoIndex = doc.UndoIndex;
    Services().Shell().PlaySoundEvent(TSoundId::BackupCopy);
    return true;
}

} // namespace files
