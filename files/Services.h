#pragma once

// What the document files library asks of the layers above it.

#include "editing/SoundIds.h"
#include "host/base/ServiceRegistry.h"
#include "host/base/TResult.h"
#include "model/DocTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace host {
class TSecret;
}
namespace model {
class TDoc;
class TShape;
} // namespace model

namespace files {

using editing::TSoundId;

class TLoadContext;
class TRtfReader;
class TSaveContext;

/// The backup settings of the options (section "LoadSave").
struct TBackupSettings {
    bool Enabled = false;              // make backups on save
    bool SubfolderPerDocument = false; // each document's backups in a subfolder of its name
    bool RemoveOld = false;            // remove backups older than the age limit
    std::u16string Folder;             // the backup folder
    int32_t MaxFilesIndex = 5;         // into 1, 2, 3, 4, 6, 10, 20, 30, 50; 9: no limit
    int32_t MinDiffIndex = 2;          // into the minimum intervals in minutes
    int32_t RemoveAfterDays = 120;
};

/// What loading asks of the application shell (`shell/`): the progress display,
/// the clipboard's base address and downloads.
class TFileShell {
public:
    virtual ~TFileShell();
    /// Shows the progress of a long load or save on the main window.
    virtual void BeginProgress(uint64_t maximum, std::u16string_view message) = 0;
    virtual void SetProgress(uint64_t position) = 0;
    /// Hides it; with `fill` the bar shows full for a moment first.
    virtual void EndProgress(bool fill) = 0;
    /// A batch conversion runs: loads show no progress and ask nothing.
    virtual bool IsBatchConversionRunning() const = 0;
    /// The address the clipboard manager holds as base of HTML content; empty when none.
    virtual std::u16string ClipboardBaseAddress() const = 0;
    /// Fetches an http or https address into a file (bounded in size and time);
    /// false when it failed.
    virtual bool DownloadUrlToFile(std::u16string_view url, const std::string& path) = 0;
    /// A file was opened read-only because full access was refused; the main
    /// window reports the list later.
    virtual void AddRefusedAccessFile(std::u16string_view path) = 0;
    /// A file written or saved goes to the recent-files list.
    virtual void AddRecentFile(std::u16string_view path) = 0;
    /// Plays a sound event (a selection saved, a recovery copy made).
    virtual void PlaySoundEvent(int event) = 0;
    void PlaySoundEvent(editing::TSoundId event) { PlaySoundEvent(editing::Id(event)); }
    /// The backup settings; backups off when none are known.
    virtual TBackupSettings BackupSettings() const = 0;
    /// The folder of document templates, with a final "/"; empty when none.
    virtual std::u16string TemplatesFolder() const = 0;
    /// The inserts folder that the clip library shows, with a final "/"; empty when none.
    virtual std::u16string InsertsFolder() const = 0;
    /// A file was written in the inserts folder: the clip library reads it again.
    virtual void InsertsChanged() = 0;
};

/// What the save dialog proposes and what the user chose.
struct TSaveDialogRequest {
    std::u16string Title;
    /// In: the proposed name; out: the chosen one.
    std::u16string FileName;
    /// In: the proposed document format; out: the chosen one.
    model::DocFormat Format = model::DocFormat::Rtf;
    /// The dialog lists the picture formats in place of the document formats.
    bool PictureFormats = false;
    /// With the picture formats: in, the proposed entry of that list (0 to 5); out, the chosen one.
    int32_t PictureFormat = 0;
    /// The dialog offers its box that moves the document; out: it was ticked.
    bool OfferMove = false;
    bool Move = false;
    /// The document's own file, which the dialog's preview may show; the load of
    /// that file tries the password kept for the preview first. Empty when none.
    std::u16string PreviewFile;
};

/// What loading and saving ask of the dialogs (`dialogs/tools`).
class TFileDialogs {
public:
    virtual ~TFileDialogs();
    /// The password of an encrypted document ("Mot de passe", at most 64
    /// characters); false when cancelled. `rememberForAll` is the box that tries
    /// the password on every encrypted document.
    virtual bool AskOpenPassword(std::u16string_view fileName, host::TSecret& password,
                                 bool& rememberForAll) = 0;
    /// A password for saving in the encrypted format (typed twice); false when cancelled.
    virtual bool AskPasswordForSaving(model::TDoc& doc, host::TSecret& password) = 0;
    /// The save dialog; false when cancelled.
    virtual bool AskSaveFileName(model::TDoc& doc, TSaveDialogRequest& request) = 0;
    /// The document-properties dialog; false when cancelled.
    virtual bool AskDocumentProperties(model::TDoc& doc) = 0;
    /// The properties of a file written from the selection, always asked; they edit the
    /// document's record, which the caller restores. False when cancelled.
    virtual bool AskSelectionProperties(model::TDoc& doc) = 0;
    /// The text conversion dialog over the document's text: the encoding code and
    /// the line-end style; false when cancelled.
    virtual bool ChooseTextEncoding(model::TDoc& doc, int32_t& encoding, uint8_t& lineEnds) = 0;
    /// The text conversion dialog over the raw bytes of a text file being opened,
    /// with the guessed encoding code; false when cancelled.
    virtual bool ConfirmTextEncoding(std::u16string_view fileName, std::string_view bytes,
                                     int32_t& encoding) = 0;
};

/// The answer of a format test that a library above may make more closely.
enum class TFormatTest : uint8_t { NotTested, Passed, Failed };

/// The Word binary and Write formats (`wordbinary/`).
class TWordBinaryFormats {
public:
    virtual ~TWordBinaryFormats();
    /// Tests a compound file for a Word document ("WordDocument" stream with a
    /// known identifier and version) and keeps the storage open in the context
    /// for the reader when it passes. NotTested: the signature decides.
    virtual TFormatTest TestWordBinary(TLoadContext& context) = 0;
    /// The readers; an error with its reason when the document was not read. A
    /// reader that fails reports its own error to the user or leaves it to the loader.
    virtual host::TStatus ReadDocFile(TLoadContext& context) = 0;
    virtual host::TStatus ReadWriFile(TLoadContext& context) = 0;
    /// Writes a save as DOC (format 1); an error with its reason when not written.
    /// Shows no message: the save dispatcher reports.
    virtual host::TStatus WriteDocFile(TSaveContext& context) = 0;
};

/// The XML package and HTML formats (`packages/`).
class TPackageFormats {
public:
    virtual ~TPackageFormats();
    /// The readers of DOCX and OpenDocument files (which unpack their package
    /// themselves) and of HTML from memory; an error with its reason when not read.
    virtual host::TStatus ReadDocxPackage(TLoadContext& context) = 0;
    virtual host::TStatus ReadOdtPackage(TLoadContext& context) = 0;
    virtual host::TStatus ReadHtmlDocument(TLoadContext& context) = 0;
    /// The writers of a save: a DOCX package, and HTML when the options ask for
    /// it. An error with its reason after a failure the writer reported or left to
    /// the save dispatcher.
    virtual host::TStatus WriteDocxPackage(TSaveContext& context) = 0;
    virtual host::TStatus WriteHtmlDocument(TSaveContext& context) = 0;
};

/// Clip banks (the shell's): private documents holding a copy of part of a document.
class TClipBanks {
public:
    virtual ~TClipBanks();
    /// A new private document holding a copy of the document's selection: all
    /// its ranges, or its selected shapes. nullptr when none could be made.
    virtual model::TDoc* CopySelection(model::TDoc& doc) = 0;
    /// Frees a document that CopySelection made.
    virtual void Free(model::TDoc* bank) = 0;
};

/// Everything the files library calls in the layers above it, one slot per
/// interface. The program installs the real ones at start-up; tests install
/// fakes. An interface nobody installed answers through its null object, which
/// does nothing, returns the documented default and reports the call. Not owned.
class TFilesRegistry final : public host::TServiceRegistry {
public:
    TFilesRegistry();
    ~TFilesRegistry();

    TFileShell& Shell() const { return m_shell.Get(); }
    TWordBinaryFormats& WordBinary() const { return m_wordBinary.Get(); }
    TPackageFormats& Packages() const { return m_packages.Get(); }
    TFileDialogs& Dialogs() const { return m_dialogs.Get(); }
    TClipBanks& ClipBanks() const { return m_clipBanks.Get(); }

    void Install(TFileShell* service) { m_shell.Install(service); }
    void Install(TWordBinaryFormats* service) { m_wordBinary.Install(service); }
    void Install(TPackageFormats* service) { m_packages.Install(service); }
    void Install(TFileDialogs* service) { m_dialogs.Install(service); }
    void Install(TClipBanks* service) { m_clipBanks.Install(service); }
    void Uninstall(const TFileShell* service) { m_shell.Uninstall(service); }
    void Uninstall(const TWordBinaryFormats* service) { m_wordBinary.Uninstall(service); }
    void Uninstall(const TPackageFormats* service) { m_packages.Uninstall(service); }
    void Uninstall(const TFileDialogs* service) { m_dialogs.Uninstall(service); }
    void Uninstall(const TClipBanks* service) { m_clipBanks.Uninstall(service); }

    void Reset() override;

private:
    host::TServiceSlot<TFileShell> m_shell;
    host::TServiceSlot<TWordBinaryFormats> m_wordBinary;
    host::TServiceSlot<TPackageFormats> m_packages;
    host::TServiceSlot<TFileDialogs> m_dialogs;
    host::TServiceSlot<TClipBanks> m_clipBanks;
};

/// The files library's registry of the program.
TFilesRegistry& Services();

/// Installs into the model's registry what the files library provides it: the loader.
void InstallDefaultServices();

} // namespace files
