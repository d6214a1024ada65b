/*
 * Converts the documents of a folder to one target format, from the settings dialog to the final
 * summary. The settings are turned into a sorted file list, then into jobs that pair each source
 * with a target name not used twice, and these are checked before the dialog closes. The run asks
 * for a password or text encoding once, gives most jobs to worker processes and then converts the
 * .cod sources itself, one after another. Both parts yield reports that are merged and shown as
 * one message. Cancelling is a flag on the progress form, polled during the run.
 */
#include "dialogs/tools/BatchConversion.h"
#include "dialogs/tools/BatchWorkers.h"
#include "platform/ui/ModalRun.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/tools/PasswordDialogs.h"
#include "dialogs/tools/TextEncodingDialog.h"
#include "files/Encryption.h"
#include "files/SaveCommands.h"
#include "files/Services.h"
#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "packages/epub/EbookDialogs.h"
#include "packages/epub/EbookMeta.h"
#include "packages/epub/EpubExport.h"
#include "host/shell/Process.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TTrackBar.h"
#include "platform/ui/TApp.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

namespace dialogs {

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A target format as shown in the list, with the document format it saves to. DocFormat::None
// marks EPUB, which is exported instead of saved.
struct TBatchType {
    const char* Name;
    model::DocFormat Format;
};
// The position in this array is the bit in TBatchSettings::Sources, and SourceBoxes must keep the
// same order. RTF is bit 0 and DOCX bit 2, so Sources 5 means both.
constexpr const char* SourceNames[BatchSourceCount] = {"RTF", "DOC", "DOCX", "ODT", "COD", "TXT"};
constexpr TBatchType Targets[BatchTargetCount] = {
    {"RTF", model::DocFormat::Rtf},       {"DOC", model::DocFormat::Doc},
    {"DOCX", model::DocFormat::Docx},     {"COD", model::DocFormat::EncryptedRtf},
    {"TXT", model::DocFormat::PlainText}, {"EPUB", model::DocFormat::None},
};
const char* const SourceBoxes[BatchSourceCount] = {"RTFChkBx", "DOCChkBx", "DOCXChkBx",
                                                   "ODTChkBx", "CODChkBx", "TXTChkBx"};
/// Deeper folders are not searched: a tree that deep is a loop or a mistake.
constexpr int32_t MaxBatchDepth = 32;

// Only A to Z change, byte by byte, so the bytes of accented UTF-8 letters pass through intact.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// An empty folder stays empty; adding a slash would turn it into the root.
std::u16string WithFinalSlash(std::u16string folder)
{
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    return folder;
}

// Appends the matching files of one folder to out, then calls itself for the subfolders found. The
// order is that of the directory listing; CollectBatchFiles sorts the result.
void CollectIn(const fs::path& folder, const std::set<std::string>& extensions, bool subfolders,
               int32_t depth, std::vector<std::u16string>& out)
{
    std::error_code error;
    // A folder that cannot be opened contributes no files and does not stop the search.
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error)
        return;
    // Subfolders are gathered first and entered after the loop, so no more than one directory
    // listing per call is being read while this level is scanned.
    std::vector<fs::path> folders;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code statError;
        // A link to a folder is never followed: the tree could loop.
        if (entry.is_symlink(statError) && fs::is_directory(entry.path(), statError))
            continue;
        if (entry.is_directory(statError)) {
            // Folders whose name begins with a dot are left out, even when subfolders are wanted.
            if (subfolders && !name.empty() && name[0] != '.')
                folders.push_back(entry.path());
            // Applies to skipped folders too, so a folder named "old.doc" is not taken for a
            // document.
            continue;
        }
        if (!entry.is_regular_file(statError))
            continue;
        // The extension is compared in lower case with its dot, so "Letter.DOCX" matches ".docx".
        if (extensions.count(LowerAscii(entry.path().extension().string())))
            out.push_back(host::Utf8ToUtf16(entry.path().string()));
    }
    // The chosen folder is depth 0, so files up to 32 levels below it are found and deeper ones
    // are not.
    if (depth < MaxBatchDepth)
        for (const fs::path& sub : folders)
            CollectIn(sub, extensions, subfolders, depth + 1, out);
}

// Compares the resolved paths, so links and ".." do not hide that two spellings mean one file. The
// weak form is needed because the target usually does not exist yet.
bool SamePath(const std::u16string& a, const std::u16string& b)
{
    std::error_code error;
    const fs::path pa = fs::weakly_canonical(fs::path(host::Utf16ToUtf8(a)), error);
    const fs::path pb = fs::weakly_canonical(fs::path(host::Utf16ToUtf8(b)), error);
    return pa == pb;
}

// RunBatchConversion raises this around the jobs it converts in its own process; other code reads
// and sets it through the two functions below.
bool g_batchRunning = false;

} // namespace

const char* BatchSourceName(int32_t index)
{
    return index >= 0 && index < BatchSourceCount ? SourceNames[index] : "";
}

const char* BatchTargetName(int32_t index)
{
    return index >= 0 && index < BatchTargetCount ? Targets[index].Name : "";
}

// An index out of range gives RTF, the same format as the fallback index 0 of BatchTargetOfName.
model::DocFormat BatchTargetFormat(int32_t index)
{
    return index >= 0 && index < BatchTargetCount ? Targets[index].Format : model::DocFormat::Rtf;
}

// The comparison is exact, including case. An unknown or empty name, such as a stored option that
// no longer fits, selects entry 0, RTF.
int32_t BatchTargetOfName(std::string_view name)
{
    for (int32_t i = 0; i < BatchTargetCount; ++i)
        if (name == Targets[i].Name)
            return i;
    return 0;
}

// Without a source format or a source folder the result is empty, and the disk is not read.
std::vector<std::u16string> CollectBatchFiles(const TBatchSettings& settings)
{
    std::set<std::string> extensions;
    // Each set bit becomes a lower-case extension with its dot, the form CollectIn compares with:
    // bit 1 gives ".doc".
    for (int32_t i = 0; i < BatchSourceCount; ++i)
        if (settings.Sources & (1u << i))
            extensions.insert("." + LowerAscii(SourceNames[i]));
    std::vector<std::u16string> files;
    if (extensions.empty() || settings.SourceFolder.empty())
        return files;
    CollectIn(fs::path(host::Utf16ToUtf8(settings.SourceFolder)), extensions, settings.Subfolders, 0, files);
    // Sorting makes the order, and with it the numbering in PlanBatch, independent of the
    // directory listing. It also puts equal paths side by side, as unique requires.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// Computes names without touching the disk. The path below the source folder is kept under the
// target: with source "/in", target "/out" and TXT, "/in/x/a.docx" becomes "/out/x/a.txt". If
// "/in/x/a.rtf" follows, it becomes "/out/x/a (2).txt" and is marked as renamed.
std::vector<TBatchJob> PlanBatch(const TBatchSettings& settings, const std::vector<std::u16string>& files)
{
    // The final slash keeps "/in" from matching "/inner/a.doc" in the prefix test below.
    const std::u16string source = WithFinalSlash(settings.SourceFolder);
    const std::u16string target = WithFinalSlash(settings.TargetFolder);
    const std::u16string extension = host::Utf8ToUtf16("." + LowerAscii(BatchTargetName(settings.Target)));
    std::set<std::u16string> taken;
    std::vector<TBatchJob> jobs;
    for (const std::u16string& file : files) {
        std::u16string relative =
            file.starts_with(source) ? file.substr(source.size()) : file.substr(file.rfind(u'/') + 1);
        // The extension is cut only when the last dot lies in the file name. In "v1.2/readme" the
        // dot comes before the slash, so nothing is removed; "x/a.b.doc" becomes "x/a.b".
        const size_t slash = relative.rfind(u'/');
        const size_t dot = relative.rfind(u'.');
        if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash + 1))
            relative.resize(dot);
        TBatchJob job{file, target + relative + extension, false};
        // Numbering starts at 2 because the first file of that name keeps it unnumbered, and goes
        // on until the name is free among the jobs planned so far.
        for (int32_t n = 2; taken.count(job.Target); ++n) {
            job.Target = target + relative + u" (" + host::Utf8ToUtf16(std::to_string(n)) + u")" + extension;
            job.Renamed = true;
        }
        taken.insert(job.Target);
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Returns either a message for the user or the jobs, not both. The dialog relies on this: an empty
// message means the jobs can be run.
TBatchCheck CheckBatch(const TBatchSettings& settings)
{
    TBatchCheck check;
    // The mask keeps the six bits that stand for formats (63), so stray higher bits do not count
    // as a choice.
    if ((settings.Sources & ((1u << BatchSourceCount) - 1)) == 0) {
        check.Message = "Veuillez choisir au moins un format de document à convertir.";
        return check;
    }
    const std::vector<std::u16string> files = CollectBatchFiles(settings);
    if (files.empty()) {
        check.Message = "Désolé, mais le dossier source ne contient aucun document du format spécifié.";
        return check;
    }
    std::vector<TBatchJob> jobs = PlanBatch(settings, files);
    // Each target is compared with its own source, which catches converting to the same format in
    // the same folder. One such job refuses the whole batch before any file is written.
    for (const TBatchJob& job : jobs)
        if (SamePath(job.Source, job.Target)) {
            check.Message = "Les documents convertis remplaceraient les documents d'origine. Choisissez un "
                            "autre dossier de destination ou un autre format.";
            return check;
        }
    check.Jobs = std::move(jobs);
    return check;
}

// Gives the reason a source cannot be converted, or an empty string when it can be tried. The test
// is made again for each job, since a file may have gone since the list was built.
std::string BatchSourceProblem(const TBatchJob& job)
{
    std::error_code error;
    const fs::path source(host::Utf16ToUtf8(job.Source));
    if (!fs::is_regular_file(source, error))
        return "fichier introuvable";
    // An empty file is no document of any format.
    if (fs::file_size(source, error) == 0 && !error)
        return "fichier vide";
    return {};
}

// Converts the jobs in order and records each outcome. A failed file does not stop the run; only
// the progress function returning false does, and the remaining jobs then appear neither as
// converted nor as failed.
TBatchReport RunBatchJobs(const std::vector<TBatchJob>& jobs, const TBatchConvert& convert,
                          const TBatchProgress& progress)
{
    TBatchReport report;
    const int32_t count = int32_t(jobs.size());
    for (int32_t i = 0; i < count; ++i) {
        const TBatchJob& job = jobs[size_t(i)];
        // Progress is reported before the conversion, counting from 1, so a cancel takes effect
        // between two files. The name is the part after the last slash, or the whole path without
        // one.
        if (progress && !progress(i + 1, count, job.Source.substr(job.Source.rfind(u'/') + 1))) {
            report.Cancelled = true;
            break;
        }
        if (std::string problem = BatchSourceProblem(job); !problem.empty()) {
            report.Failures.push_back({job.Source, std::move(problem)});
            continue;
        }
        const host::TStatus status = convert(job);
        if (!status) {
            report.Failures.push_back({job.Source, status.Error().Message});
            continue;
        }
        // A new name is listed only after a success, so the summary does not mention files that
        // were not written.
        ++report.Converted;
        if (job.Renamed)
            report.Renamed.push_back(job.Target);
    }
    return report;
}

// The first line holds the two counts, for example "3 document(s) converti(s), 1 échec(s).". Each
// failure, each changed name and a cancellation then get a line of their own, separated by
// carriage returns.
std::string BatchSummary(const TBatchReport& report)
{
    std::string text = std::to_string(report.Converted) + " document(s) converti(s), " +
                       std::to_string(report.Failures.size()) + " échec(s).";
    for (const TBatchFailure& failure : report.Failures)
        text += "\r" + host::Utf16ToUtf8(failure.File) + " : " + failure.Reason;
    for (const std::u16string& renamed : report.Renamed)
        text += "\rEnregistré sous un autre nom : " + host::Utf16ToUtf8(renamed);
    if (report.Cancelled)
        text += "\rConversion annulée.";
    return text;
}

bool IsBatchConversionRunning()
{
    return g_batchRunning;
}

void SetBatchConversionRunning(bool running)
{
    g_batchRunning = running;
}

// One value shared by the whole process, built on first use. RunBatchConversion fills it before
// converting to plain text and puts it back to its default at the end.
TBatchTextEncoding& BatchTextEncoding()
{
    static TBatchTextEncoding encoding;
    return encoding;
}

// ---------------------------------------------------------------------------------------------
// TBatConvForm

TBatConvForm::TBatConvForm(TComponent* owner, TBatchSettings& settings)
    : TStdDlgForm(owner), m_settings(settings)
{
    RegisterToolLayouts();
    // The controls are filled from the settings after this, since they are looked up by name in
    // the loaded layout.
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(37620);
    for (int32_t i = 0; i < BatchSourceCount; ++i)
        if (auto* box = Find<TCheckBox>(SourceBoxes[i]))
            box->SetChecked((m_settings.Sources & (1u << i)) != 0);
    if (auto* combo = Find<TComboBox>("DestFmtCmbBx")) {
        combo->Items().Clear();
        for (int32_t i = 0; i < BatchTargetCount; ++i)
            combo->Items().AddW(host::Utf8ToUtf16(Targets[i].Name));
        // The clamp keeps a target index outside the list from selecting nothing.
        combo->SetItemIndex(std::clamp(m_settings.Target, 0, BatchTargetCount - 1));
    }
    if (auto* box = Find<TCheckBox>("SubFoldChkBx"))
        box->SetChecked(m_settings.Subfolders);
    // A folder that no longer exists gives way to the documents folder.
    const std::u16string documents = DefaultFolderFor(2);
    // Changes only what the edits show; the settings keep their folders until ReadControls runs.
    auto fill = [this, &documents](const char* name, const std::u16string& folder) {
        if (auto* edit = Find<TEdit>(name))
            edit->SetWideCaption(FolderExists(folder) ? folder : documents);
    };
    fill("SrcPathEdt", m_settings.SourceFolder);
    fill("DestPathEdt", m_settings.TargetFolder);
    // The click handler keeps the edit's name and the title as a pointer and a view, not as
    // copies, so both must outlive the form. The two calls below pass literals.
    auto browse = [this](const char* button, const char* editName, std::u16string_view title) {
        if (auto* b = Find<TButton>(button))
            b->OnClick = [this, editName, title](TComponent*) {
                auto* edit = Find<TEdit>(editName);
                std::u16string folder = edit ? edit->GetWideCaption() : std::u16string();
                // The current text is the starting folder, and the edit is changed only when the
                // browser returns true.
                if (edit && BatchFolderBrowser()(title, folder))
                    edit->SetWideCaption(folder);
            };
    };
    // The keyboard starts on the first format.
    if (auto* first = Find<TCheckBox>(SourceBoxes[0]))
        SetActiveControl(first);
    browse("SrcBtn", "SrcPathEdt", u"Choisissez un dossier avec des documents à convertir :");
    browse("DestBtn", "DestPathEdt", u"Choisissez un dossier où placer les documents convertis :");
}

TBatConvForm::~TBatConvForm() = default;

// Copies the controls into the caller's settings; a missing control leaves its setting alone,
// except that a missing source box counts as unchecked. The mask is therefore cleared first and
// rebuilt bit by bit.
void TBatConvForm::ReadControls()
{
    m_settings.Sources = 0;
    for (int32_t i = 0; i < BatchSourceCount; ++i)
        if (auto* box = Find<TCheckBox>(SourceBoxes[i]); box && box->Checked())
            m_settings.Sources = uint8_t(m_settings.Sources | (1u << i));
    // An index of -1, for no selection, becomes 0, which is RTF.
    if (auto* combo = Find<TComboBox>("DestFmtCmbBx"))
        m_settings.Target = std::clamp(combo->ItemIndex(), 0, BatchTargetCount - 1);
    if (auto* box = Find<TCheckBox>("SubFoldChkBx"))
        m_settings.Subfolders = box->Checked();
    // Both folders are stored with a final slash.
    if (auto* edit = Find<TEdit>("SrcPathEdt"))
        m_settings.SourceFolder = WithFinalSlash(edit->GetWideCaption());
    if (auto* edit = Find<TEdit>("DestPathEdt"))
        m_settings.TargetFolder = WithFinalSlash(edit->GetWideCaption());
}

// Any button but Cancel reads the controls and checks them. The settings are written before the
// check, so entries refused here stay in them even if the user then cancels.
void TBatConvForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    ReadControls();
    TBatchCheck check = CheckBatch(m_settings);
    if (!check.Message.empty()) {
        ShowInformation(check.Message);
        // Clearing the result keeps the dialog open, so the user can change the choice that was
        // refused.
        SetModalResult(ModalResult::None);
        return;
    }
    // The checked jobs are kept for the caller, which then runs the very list that was checked
    // instead of searching the disk again.
    m_jobs = std::move(check.Jobs);
    SetModalResult(ModalResult::Ok);
}

// Returns a reference, so the browser used by the form can be replaced; by default it is the
// platform's folder dialog.
std::function<bool(std::u16string_view title, std::u16string& folder)>& BatchFolderBrowser()
{
    static std::function<bool(std::u16string_view, std::u16string&)> browser = [](std::u16string_view title,
                                                                                  std::u16string& folder) {
        return BrowseForFolder(title, folder);
    };
    return browser;
}

// Loads one source into a document without a window and writes it in the target format. Every
// failure comes back as a short text that goes into the summary next to the file name. The key is
// the enciphered password and is needed only for encrypted targets.
host::TStatus ConvertBatchFile(const TBatchJob& job, int32_t target, const host::TSecret& key)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    // Destroys the document on each of the many ways out of the function.
    struct TFree {
        model::TDoc* Doc;
        ~TFree() { model::DestroyDocument(Doc); }
    } freeDoc{doc};
    doc->SetStateFlag(model::TStateFlag::CopySilently, true);
    doc->SetStateFlag(model::TStateFlag::SkipInitialZoomAndCaret, true);
    model::TDocOpeningOptions options;
    options.FileName = job.Source;
    // The format is detected by the loader and not taken from the extension.
    options.Format = model::DocFormat::Detect;
    options.Flags = model::OpeningFlag::ReadOnly;
    if (!model::Services().Files().LoadDocument(*doc, options))
        return host::TError{"document illisible ou endommagé"};
    // The target keeps the subfolders of its source, so its folder may have to be created first.
    // The path is cut after the last slash.
    const std::u16string folder = job.Target.substr(0, job.Target.rfind(u'/') + 1);
    if (!ForceFolders(folder))
        return host::TError{"impossible de créer le dossier de destination"};
    const model::DocFormat format = BatchTargetFormat(target);
    // None stands for EPUB, which goes through the exporter and does not reach the save command
    // below.
    if (format == model::DocFormat::None) {
        packages::TSaveDocAsEbookOptions metadata = packages::DefaultEbookMetadata(*doc);
        if (doc->Properties.Title.empty()) {
            // The book is named after its own file, which may be "a (2).epub".
            std::u16string name = job.Target.substr(job.Target.rfind(u'/') + 1);
            metadata[packages::TSaveDocAsEbookOptions::Title] = name.substr(0, name.rfind(u'.'));
        }
        if (!packages::ExportEbook(*doc, job.Target, metadata, packages::EbookOptionsFromRecords()))
            return host::TError{"impossible d'écrire le livre électronique"};
        // The MOBI copy, when the converter is installed; the run's summary says when it is not.
        const std::string converter = packages::FindEbookConverter();
        // Without the converter the EPUB alone counts as a success.
        if (converter.empty())
            return host::TStatus::Ok();
        const std::string& parameters = LoadSaveOptions().KindlegenCmdline;
        const std::vector<std::string> arguments = packages::EbookConverterArguments(
            parameters.empty() ? std::string_view(packages::DefaultConverterParameters) : parameters,
            host::Utf16ToUtf8(job.Target), host::Utf16ToUtf8(files::WithExtension(job.Target, u".mobi")));
        // Any exit code other than 0 makes the job a failure, although the EPUB is already on the
        // disk; the message says so.
        if (host::RunProgramAndWait(converter, arguments, 240000) != 0)
            return host::TError{"livre électronique écrit, mais sa copie MOBI a échoué"};
        return host::TStatus::Ok();
    }
    // The format and, for encrypted targets, the key are put on the document before it is saved.
    doc->FormatCode = format;
    if (format == model::DocFormat::EncryptedRtf && !doc->EncryptionKey.Assign(key.View()))
        return host::TError{"mot de passe indisponible"};
    // A failed save leaves the switch and shares the final message; a refused one is reported
    // separately.
    switch (files::SaveAsCommand(*doc, job.Target, false)) {
    case files::CommandResult::Saved:
        return host::TStatus::Ok();
    case files::CommandResult::Cancelled:
        return host::TError{"enregistrement refusé"};
    case files::CommandResult::Failed:
        break;
    }
    return host::TError{"impossible d'écrire le fichier converti"};
}

// ---------------------------------------------------------------------------------------------
// TBatchProgressForm

TBatchProgressForm::TBatchProgressForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    (void)LoadStoredLayout();
    // The set is chosen before the buttons are rebuilt, so that the form shows Cancel alone.
    Buttons().ButtonSet = dlgbuttons::Cancel;
    Buttons().RebuildButtons();
}

TBatchProgressForm::~TBatchProgressForm() = default;

void TBatchProgressForm::ShowFile(int32_t index, int32_t count, std::u16string_view name)
{
    if (auto* label = Find<TLabel>("FileLbl"))
        label->SetWideCaption(host::Utf8ToUtf16("Conversion du fichier " + std::to_string(index) + " sur " +
                                                std::to_string(count) + " (") +
                              std::u16string(name) + u") ...");
    if (auto* bar = Find<TProgressBar>("ProgressBar")) {
        // The range is at least 1, so an empty count does not give an empty bar. The position is
        // the number of files before this one: file 3 of 10 shows 2.
        bar->SetRange(0, std::max(1, count));
        bar->SetPosition(index - 1);
    }
}

// The form is not closed here. The click only leaves a mark, which RunBatchConversion polls
// between files and in its idle step.
void TBatchProgressForm::DlgButtonClick(TComponent*)
{
    m_cancelAsked = true;
}

// Called at each idle step with the progress form. The default does nothing, and the reference
// lets a caller put another function in its place.
std::function<void(TBatchProgressForm& form)>& BatchProgressWatcher()
{
    static std::function<void(TBatchProgressForm&)> watcher = [](TBatchProgressForm&) {
    };
    return watcher;
}

static bool EndsWithCod(const std::u16string& path)
{
    // The length is tested first, because the subtraction would wrap around for a path shorter
    // than four characters.
    return path.size() >= 4 &&
           host::EqualIgnoringAsciiCase(std::u16string_view(path).substr(path.size() - 4), ".cod");
}

/// Adds what a later part of the run did to the report of the first.
static void MergeReport(TBatchReport& into, TBatchReport&& more)
{
    // Counts are added and lists appended, so the failures of the first part stay ahead of those
    // of the second.
    into.Converted += more.Converted;
    into.Cancelled = into.Cancelled || more.Cancelled;
    for (TBatchFailure& failure : more.Failures)
        into.Failures.push_back(std::move(failure));
    for (std::u16string& renamed : more.Renamed)
        into.Renamed.push_back(std::move(renamed));
}

// All questions come first, and giving up on one ends the run before any file is converted. The
// jobs are then split between worker processes and this one, and the two reports are merged for a
// single summary.
void RunBatchConversion()
{
    // The settings are static, so the dialog opens with the previous choices while the program
    // runs. The stored option is read for the first run only.
    static TBatchSettings settings = [] {
        TBatchSettings initial;
        initial.Target = BatchTargetOfName(LoadSaveOptions().BatConvDestFmt);
        return initial;
    }();
    std::vector<TBatchJob> jobs;
    {
        TBatConvForm form(nullptr, settings);
        if (!platform::RunModalAccepted(form))
            return;
        // The jobs are copied out because the form is destroyed at the end of this block, before
        // the run starts.
        jobs = form.Jobs();
    }
    LoadSaveOptions().BatConvDestFmt = BatchTargetName(settings.Target);
    // The password of encrypted targets is asked once, before any file, and kept enciphered.
    host::TSecret key;
    if (BatchTargetFormat(settings.Target) == model::DocFormat::EncryptedRtf) {
        host::TSecret password;
        if (!AskPasswordForSaving(password))
            return;
        // From here on only the enciphered form is kept; the plain password is cleared at once.
        files::GetEncryptionManager().EncipherForMemory(password.View(), key);
        password.Clear();
    }
    // Plain-text targets: the encoding is asked once, before any file, unless the options fix it.
    struct TRunEncoding {
        // The shared encoding goes back to its default however the function ends, so one run does
        // not influence the next.
        ~TRunEncoding() { BatchTextEncoding() = {}; }
    } runEncoding;
    if (BatchTargetFormat(settings.Target) == model::DocFormat::PlainText) {
        const int32_t fixed = LoadSaveOptions().TxtEncoding;
        // A value from 0 to 11 means that the options fix the encoding, and no question is asked.
        if (fixed < 0 || fixed > 11) {
            // The question needs a document to work on, so an empty one is made and destroyed
            // before the answer is looked at.
            model::TDoc* sample = model::CreateDocWithoutWindow();
            TBatchTextEncoding chosen{0, 0};
            const bool asked = ChooseTextEncoding(*sample, chosen.Encoding, chosen.LineEnds);
            model::DestroyDocument(sample);
            if (!asked)
                return;
            BatchTextEncoding() = chosen;
        }
    }
    // Encrypted sources ask for their password as they load: they convert last, here; the others in
    // worker processes, one per processor.
    std::vector<TBatchJob> inWorkers, here;
    // The extension alone decides, in upper or lower case. Each group keeps the sorted order.
    for (TBatchJob& job : jobs)
        (EndsWithCod(job.Source) ? here : inWorkers).push_back(std::move(job));
    const int32_t count = int32_t(inWorkers.size() + here.size());

    TBatchProgressForm progressForm(nullptr);
    progressForm.Show();
    files::TFileShell& shell = files::Services().Shell();
    // Shows the file in the shell's progress and in the form, then returns whether to go on. The
    // index counts from 1 over both groups, while the shell gets the number of files before this
    // one.
    auto showFile = [&](int32_t index, std::u16string_view name) {
        const std::u16string message = host::Utf8ToUtf16("Conversion du fichier " + std::to_string(index) +
                                                         " sur " + std::to_string(count) + " (") +
                                       std::u16string(name) + u") ...";
        shell.BeginProgress(uint64_t(count), message);
        shell.SetProgress(uint64_t(index - 1));
        progressForm.ShowFile(index, count, name);
        return !progressForm.CancelAsked();
    };
    // Processing the messages is what lets a click on Cancel arrive during the run; the mark is
    // therefore read after it.
    auto idle = [&] {
        App().ProcessMessages();
        BatchProgressWatcher()(progressForm);
        return !progressForm.CancelAsked();
    };
    TBatchReport report;
    if (!inWorkers.empty()) {
        TBatchWorkerSetup setup;
        // hardware_concurrency may return 0 when the number is unknown, so at least one worker is
        // asked for.
        setup.Workers = int32_t(std::max(1u, std::thread::hardware_concurrency()));
        setup.Target = settings.Target;
        host::TSecret plain;
        // The workers' setup takes the password in plain form, so it is deciphered just for this
        // part. Without a key it stays empty.
        if (!key.Empty())
            files::GetEncryptionManager().DecipherFromMemory(key, plain);
        setup.Password = plain.View();
        setup.TextEncoding = BatchTextEncoding();
        report = RunBatchJobsInWorkers(
            inWorkers, setup,
            [&](int32_t index, int32_t, std::u16string_view name) { return showFile(index, name); }, idle);
        // Comes after the workers' run has returned, since the setup was given a view of this
        // secret.
        plain.Clear();
    }
    // A cancel during the first part also drops the jobs meant for this process.
    if (!here.empty() && !report.Cancelled) {
        // Batch mode and muted boxes end with the run, whatever ends it.
        struct TBatchMode {
            // The initializer runs before the constructor's body, so it records the state from
            // before the boxes are muted. The destructor restores that state and does not simply
            // unmute.
            bool WasMuted = MessageBoxesMuted();
            TBatchMode()
            {
                g_batchRunning = true;
                SetMessageBoxesMuted(true);
            }
            ~TBatchMode()
            {
                g_batchRunning = false;
                SetMessageBoxesMuted(WasMuted);
            }
        } mode;
        // Numbering continues after the workers' jobs: with 7 of them, the first file here is
        // shown as number 8.
        const int32_t offset = int32_t(inWorkers.size());
        MergeReport(report,
                    RunBatchJobs(
                        here,
                        [&](const TBatchJob& job) { return ConvertBatchFile(job, settings.Target, key); },
                        [&](int32_t index, int32_t, std::u16string_view name) {
                            // Messages are processed before the file is shown, so a waiting Cancel
                            // stops the run without starting this file.
                            return idle() && showFile(offset + index, name);
                        }));
    }
    shell.EndProgress(false);
    progressForm.Hide();
    key.Clear();
    std::string summary = BatchSummary(report);
    // The note about the missing converter is added once for the whole run, and only when at least
    // one book was written.
    if (BatchTargetFormat(settings.Target) == model::DocFormat::None && report.Converted > 0 &&
        packages::FindEbookConverter().empty())
        summary += "\rAucune copie MOBI n'a été faite : Corvalen a besoin de la commande ebook-convert pour "
                   "les créer (paquet calibre).";
    // The muting has ended with the block above, so this message is shown as usual.
    ShowInformation(summary);
}

} // namespace dialogs
