// The files library's registry and the null object of every interface it holds.

#include "files/Services.h"

#include "editing/Services.h"
#include "files/Loader.h"
#include "files/TransferWriter.h"
#include "model/Services.h"
#include "platform/system/MessageBoxes.h"

namespace files {

// The destructor of a derived class calls that of its base, so each interface needs a body for its
// own, even if nothing is left to release.
TFileShell::~TFileShell() = default;
TWordBinaryFormats::~TWordBinaryFormats() = default;
TPackageFormats::~TPackageFormats() = default;
TFileDialogs::~TFileDialogs() = default;
TClipBanks::~TClipBanks() = default;

// The null objects' methods report through this function, directly or by MissingReader, with the
// full name of the call. They then return a neutral value that lets the caller go on or give up in
// its usual way.
static void Missing(const char* call)
{
    host::ReportUninstalledCall(call);
}

namespace {

/// No progress display, no templates, no base address, no downloads.
class TNullShell final : public TFileShell {
public:
    void BeginProgress(uint64_t, std::u16string_view) override
    {
        Missing("files::TFileShell::BeginProgress");
    }
    void SetProgress(uint64_t) override { Missing("files::TFileShell::SetProgress"); }
    void EndProgress(bool) override { Missing("files::TFileShell::EndProgress"); }
    bool IsBatchConversionRunning() const override
    {
        // The comma operator makes the report first and then yields the value on its right. The
        // other methods below that return a value in one line use the same form.
        return Missing("files::TFileShell::IsBatchConversionRunning"), false;
    }
    std::u16string ClipboardBaseAddress() const override
    {
        return Missing("files::TFileShell::ClipboardBaseAddress"), u"";
    }
    bool DownloadUrlToFile(std::u16string_view, const std::string&) override
    {
        return Missing("files::TFileShell::DownloadUrlToFile"), false;
    }
    void AddRefusedAccessFile(std::u16string_view) override
    {
        Missing("files::TFileShell::AddRefusedAccessFile");
    }
    void AddRecentFile(std::u16string_view) override { Missing("files::TFileShell::AddRecentFile"); }
    void PlaySoundEvent(int) override { Missing("files::TFileShell::PlaySoundEvent"); }
    // The settings are value-initialised, so they hold the defaults of their type.
    TBackupSettings BackupSettings() const override
    {
        return Missing("files::TFileShell::BackupSettings"), TBackupSettings{};
    }
    std::u16string TemplatesFolder() const override
    {
        return Missing("files::TFileShell::TemplatesFolder"), u"";
    }
    // SaveAsInsert takes the empty folder as a cancelled command and returns before it creates
    // folders or opens a dialog.
    std::u16string InsertsFolder() const override { return Missing("files::TFileShell::InsertsFolder"), u""; }
    void InsertsChanged() override { Missing("files::TFileShell::InsertsChanged"); }
};

/// Every dialog is cancelled but the properties, which change nothing and go on,
/// and the encoding, which stays as the document has it.
class TNullDialogs final : public TFileDialogs {
public:
    bool AskOpenPassword(std::u16string_view, host::TSecret&, bool&) override
    {
        return Missing("files::TFileDialogs::AskOpenPassword"), false;
    }
    bool AskPasswordForSaving(model::TDoc&, host::TSecret&) override
    {
        return Missing("files::TFileDialogs::AskPasswordForSaving"), false;
    }
    // False ends the dialog loops of the save commands on their first turn. With true and an
    // unchanged request, a loop that refuses the name would ask for ever.
    bool AskSaveFileName(model::TDoc&, TSaveDialogRequest&) override
    {
        return Missing("files::TFileDialogs::AskSaveFileName"), false;
    }
    bool AskDocumentProperties(model::TDoc&) override
    {
        return Missing("files::TFileDialogs::AskDocumentProperties"), true;
    }
    // True lets SaveSelectionCommand continue with the title it has already set.
    bool AskSelectionProperties(model::TDoc&) override
    {
        return Missing("files::TFileDialogs::AskSelectionProperties"), true;
    }
    // SaveSelectionToFile fills both values from the document before the call, so leaving them
    // untouched keeps the document's encoding and line ends.
    bool ChooseTextEncoding(model::TDoc&, int32_t&, uint8_t&) override
    {
        return Missing("files::TFileDialogs::ChooseTextEncoding"), true;
    }
    bool ConfirmTextEncoding(std::u16string_view, std::string_view, int32_t&) override
    {
        return Missing("files::TFileDialogs::ConfirmTextEncoding"), true;
    }
};

/// A load of a format whose library is not installed fails.
static host::TStatus MissingReader(const char* call)
{
    // The report comes first, then an error that the caller handles like any other failed load.
    Missing(call);
    return host::TError{"no reader of this format"};
}

/// Compound files are judged by their signature; their readers fail.
class TNullWordBinary final : public TWordBinaryFormats {
public:
    TFormatTest TestWordBinary(TLoadContext&) override
    {
        return Missing("files::TWordBinaryFormats::TestWordBinary"), TFormatTest::NotTested;
    }
    host::TStatus ReadDocFile(TLoadContext&) override
    {
        return MissingReader("files::TWordBinaryFormats::ReadDocFile");
    }
    host::TStatus ReadWriFile(TLoadContext&) override
    {
        return MissingReader("files::TWordBinaryFormats::ReadWriFile");
    }
    // The writer makes its own report and error, since the text in MissingReader speaks of a
    // reader.
    host::TStatus WriteDocFile(TSaveContext&) override
    {
        Missing("files::TWordBinaryFormats::WriteDocFile");
        return host::TError{"no writer of this format"};
    }
};

// The readers fail through MissingReader without a message to the user. The writers also show one,
// because a save was asked for, and still return an error so that it is not taken as done.
class TNullPackages final : public TPackageFormats {
public:
    host::TStatus ReadDocxPackage(TLoadContext&) override
    {
        return MissingReader("files::TPackageFormats::ReadDocxPackage");
    }
    host::TStatus ReadOdtPackage(TLoadContext&) override
    {
        return MissingReader("files::TPackageFormats::ReadOdtPackage");
    }
    host::TStatus ReadHtmlDocument(TLoadContext&) override
    {
        return MissingReader("files::TPackageFormats::ReadHtmlDocument");
    }
    /// Without the package library the save is refused, as for any format that cannot be written.
    host::TStatus WriteDocxPackage(TSaveContext&) override
    {
        Missing("files::TPackageFormats::WriteDocxPackage");
        platform::ShowInformation(
            "Corvalen ne peut pas pour le moment enregistrer de document au format "
            "\"Document MS Word DOCX\". Veuillez, s'il vous plaît, choisir un autre format.");
        return host::TError{"no writer of this format"};
    }
    host::TStatus WriteHtmlDocument(TSaveContext&) override
    {
        Missing("files::TPackageFormats::WriteHtmlDocument");
        // This message is shown as an error, while the DOCX one is shown as information.
        platform::ShowError(
            "Corvalen ne peut pas pour le moment enregistrer de document au format \"HTML\".");
        return host::TError{"no writer of this format"};
    }
};

/// No clip bank can be made.
class TNullClipBanks final : public TClipBanks {
public:
    // On null, SaveSelectionToFile restores the document's text settings and returns false.
    // Selections of shapes or of several ranges therefore cannot be written, while a single range
    // needs no bank.
    model::TDoc* CopySelection(model::TDoc&) override
    {
        return Missing("files::TClipBanks::CopySelection"), nullptr;
    }
    // SaveSelectionToFile does not come here with a null bank, as it frees only a bank it has
    // received.
    void Free(model::TDoc*) override { Missing("files::TClipBanks::Free"); }
};

/// The null objects live as long as the program, so that nothing that runs at
/// exit meets a destroyed one.
struct TNulls {
    TNullShell Shell;
    TNullWordBinary WordBinary;
    TNullPackages Packages;
    TNullDialogs Dialogs;
    TNullClipBanks ClipBanks;
};

} // namespace

// The objects are built on the first call, so a registry constructed during start-up finds them
// whatever the order of static objects in other source files. The pointer is never deleted.
static TNulls& Nulls()
{
    static auto* nulls = new TNulls;
    return *nulls;
}

// Each slot receives the registry, the text of the expression that reaches it, and its null
// object. The null objects must exist by then, which the first call of Nulls ensures.
TFilesRegistry::TFilesRegistry()
    : m_shell(*this, "files::Services().Shell()", Nulls().Shell),
      m_wordBinary(*this, "files::Services().WordBinary()", Nulls().WordBinary),
      m_packages(*this, "files::Services().Packages()", Nulls().Packages),
      m_dialogs(*this, "files::Services().Dialogs()", Nulls().Dialogs),
      m_clipBanks(*this, "files::Services().ClipBanks()", Nulls().ClipBanks)
{
}

TFilesRegistry::~TFilesRegistry() = default;

// A new slot has to be added here as well as in the constructor and in TNulls; otherwise a reset
// would pass it over.
void TFilesRegistry::Reset()
{
    m_shell.Reset();
    m_wordBinary.Reset();
    m_packages.Reset();
    m_dialogs.Reset();
    m_clipBanks.Reset();
}

// Built on the first call and never destroyed, like the null objects it refers to, so code that
// runs at exit can still call it.
TFilesRegistry& Services()
{
    static auto* registry = new TFilesRegistry;
    return *registry;
}

// Connects this library to the two others: the model library receives the file services and the
// editing library the RTF transfer writer. It installs nothing in the registry above, so the
// shell, the dialogs and the other slots have to be installed separately.
void InstallDefaultServices()
{
    model::Services().Install(&FileServices());
    editing::Services().Install(&RtfTransferWriter());
}

} // namespace files
