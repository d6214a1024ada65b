#pragma once

// "Conversion par lots": every document of the chosen formats in a folder (and its subfolders)
// converted into one format, into a folder that mirrors the source folder.

#include "host/base/TResult.h"
#include "model/DocTypes.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class TSecret;
}

namespace dialogs {

/// The source formats, in the order of their boxes: RTF, DOC, DOCX, ODT, COD, TXT.
constexpr int32_t BatchSourceCount = 6;
const char* BatchSourceName(int32_t index);
/// The target formats, in the order of the list: RTF, DOC, DOCX, COD, TXT, EPUB.
constexpr int32_t BatchTargetCount = 6;
const char* BatchTargetName(int32_t index);
/// The document format a target saves in; None for the e-book.
model::DocFormat BatchTargetFormat(int32_t index);
/// The list entry of a stored target name; the first entry for a name of none.
int32_t BatchTargetOfName(std::string_view name);

/// What the dialog holds.
struct TBatchSettings {
    /// Bit i: source format i is converted.
    uint8_t Sources = 0;
    int32_t Target = 2;
    std::u16string SourceFolder, TargetFolder;
    bool Subfolders = false;
};

/// One file of a run: where it is read and where its conversion goes.
struct TBatchJob {
    std::u16string Source, Target;
    /// The target took a " (2)"-style name because another file of the run has its plain name.
    bool Renamed = false;
};

/// The files of the chosen formats, sorted: extensions compare without ASCII case, exactly ("*.doc"
/// does not take ".docx"); with subfolders, every folder below that is not hidden (a name starting
/// with "."). Links to folders are never followed and the depth is capped, so a loop ends.
std::vector<std::u16string> CollectBatchFiles(const TBatchSettings& settings);
/// The targets of the files: the target folder plus the path below the source folder, the extension
/// replaced; two sources that would write the same target (a.rtf and a.doc) give the second one
/// "a (2).docx", and so on.
std::vector<TBatchJob> PlanBatch(const TBatchSettings& settings, const std::vector<std::u16string>& files);

/// What OK finds: the files planned, or the message that keeps the dialog open.
struct TBatchCheck {
    std::string Message;
    std::vector<TBatchJob> Jobs;
};
TBatchCheck CheckBatch(const TBatchSettings& settings);

/// Converts one file; an error with the French reason the summary lists.
using TBatchConvert = std::function<host::TStatus(const TBatchJob& job)>;
/// Told before each file (1-based, of count); false cancels the rest.
using TBatchProgress = std::function<bool(int32_t index, int32_t count, std::u16string_view name)>;

struct TBatchFailure {
    std::u16string File;
    std::string Reason;
};
struct TBatchReport {
    int32_t Converted = 0;
    std::vector<TBatchFailure> Failures;
    std::vector<std::u16string> Renamed; ///< targets that took another name
    bool Cancelled = false;
};
/// Runs the jobs in order; a failed file is listed and the run goes on. A source gone since it was
/// listed fails as missing.
TBatchReport RunBatchJobs(const std::vector<TBatchJob>& jobs, const TBatchConvert& convert,
                          const TBatchProgress& progress);
/// "%d document(s) converti(s), %d échec(s)." then each failure with its reason and each renamed target.
std::string BatchSummary(const TBatchReport& report);

/// Why a listed source cannot be converted before it is even read (gone since it was listed, empty);
/// empty when it may be.
std::string BatchSourceProblem(const TBatchJob& job);
/// Loads one file into a windowless document and saves it in the target format (`key`: the password
/// of encrypted targets, enciphered for memory); the error holds the French reason. An e-book target
/// also gets its MOBI copy when the converter is installed.
host::TStatus ConvertBatchFile(const TBatchJob& job, int32_t target, const host::TSecret& key);

/// True while a run converts: the loader and the save path ask no question and show no progress.
bool IsBatchConversionRunning();
/// Enters or leaves batch mode (a worker process stays in it for its whole life).
void SetBatchConversionRunning(bool running);
/// The encoding and line ends that plain-text targets of the run are written in, asked once before the
/// run when the options leave the encoding open; Encoding -1: each document keeps its own.
struct TBatchTextEncoding {
    int32_t Encoding = -1;
    uint8_t LineEnds = 0;
};
TBatchTextEncoding& BatchTextEncoding();

/// The form on its stored layout over the settings.
class TBatConvForm : public platform::TStdDlgForm {
public:
    TBatConvForm(platform::TComponent* owner, TBatchSettings& settings);
    ~TBatConvForm() override;
    const char* ClassName() const override { return "TBatConvForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// OK reads the boxes and checks them; a message keeps the form open.
    void DlgButtonClick(platform::TComponent* sender) override;
    const std::vector<TBatchJob>& Jobs() const { return m_jobs; }
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void ReadControls();
    TBatchSettings& m_settings;
    std::vector<TBatchJob> m_jobs;
};

/// "Conversion du fichier %d sur %d (%s) ..." with a bar and "Annuler", shown while a run converts.
class TBatchProgressForm : public platform::TStdDlgForm {
public:
    explicit TBatchProgressForm(platform::TComponent* owner);
    ~TBatchProgressForm() override;
    const char* ClassName() const override { return "TBatchProgressForm"; }
    void ShowFile(int32_t index, int32_t count, std::u16string_view name);
    /// "Annuler" (or the window closed) asks the run to stop.
    void DlgButtonClick(platform::TComponent* sender) override;
    bool CancelAsked() const { return m_cancelAsked; }
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    bool m_cancelAsked = false;
};
/// Told while a run's progress window shows (tests answer "Annuler" through it); the default does nothing.
/// Stays a global: a test's way into the dialog's own loop; no layer above provides it.
std::function<void(TBatchProgressForm& form)>& BatchProgressWatcher();

/// Asks for a folder ("Parcourir..."); tests replace it.
/// Stays a global: the dialog's own folder chooser, replaced only by tests; no layer above provides it.
std::function<bool(std::u16string_view title, std::u16string& folder)>& BatchFolderBrowser();
/// The command: the dialog, the COD password asked once when COD is the target, the run, the summary.
void RunBatchConversion();

} // namespace dialogs
