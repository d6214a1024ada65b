#pragma once

// What the files tests share: the fakes of the layers above, a running font
// manager, recorded message boxes, and loading from bytes, files and the corpus.

#include "files/Services.h"

#include "layout/FontManager.h"
#include "platform/system/MessageBoxes.h"
#include "tests/model/DocTestSupport.h"

#include "model/DocServices.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace files {

/// Records every message box and answers from a queue (then with the default).
class TRecordingBoxes : public platform::TMessageBoxPresenter {
public:
    TRecordingBoxes();
    ~TRecordingBoxes() override;
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind kind,
                                         uint16_t buttons) override;

    std::vector<std::string> Texts;
    std::deque<platform::ModalResult> Answers;
    platform::ModalResult DefaultAnswer = platform::ModalResult::Cancel;
};

/// The shell as the loader sees it: progress recorded, a template and a base
/// address when set, downloads answered from a map of files.
class TFakeFileShell : public TFileShell {
public:
    TFakeFileShell();
    ~TFakeFileShell() override;
    void BeginProgress(uint64_t maximum, std::u16string_view message) override;
    void SetProgress(uint64_t position) override { LastProgress = position; }
    void EndProgress(bool) override { ++ProgressEnds; }
    bool IsBatchConversionRunning() const override { return Batch; }
    std::u16string ClipboardBaseAddress() const override { return BaseAddress; }
    bool DownloadUrlToFile(std::u16string_view url, const std::string& path) override;
    void AddRefusedAccessFile(std::u16string_view path) override { Refused.emplace_back(path); }
    void AddRecentFile(std::u16string_view path) override { Recent.emplace_back(path); }
    void PlaySoundEvent(int event) override { Sounds.push_back(event); }
    TBackupSettings BackupSettings() const override { return Backups; }
    std::u16string TemplatesFolder() const override { return Templates; }
    std::u16string InsertsFolder() const override { return Inserts; }
    void InsertsChanged() override { ++InsertRefreshes; }

    std::vector<std::u16string> ProgressMessages;
    uint64_t LastProgress = 0;
    int ProgressEnds = 0;
    bool Batch = false;
    std::u16string BaseAddress;
    /// Every address asked for, in order; `Downloader` fetches them when set (else each fails).
    std::vector<std::u16string> Downloads;
    std::function<bool(std::u16string_view url, const std::string& path)> Downloader;
    std::vector<std::u16string> Refused;
    std::vector<std::u16string> Recent;
    std::vector<int> Sounds;
    TBackupSettings Backups;
    std::u16string Templates;
    std::u16string Inserts;
    int InsertRefreshes = 0;
};

/// The dialogs as loading and saving see them: passwords and file names from
/// queues (an empty queue cancels), encodings answered with a set value.
class TFakeFileDialogs final : public TFileDialogs {
public:
    TFakeFileDialogs();
    ~TFakeFileDialogs() override;
    bool AskOpenPassword(std::u16string_view, host::TSecret& password, bool&) override;
    bool AskPasswordForSaving(model::TDoc&, host::TSecret& password) override;
    bool AskSaveFileName(model::TDoc&, TSaveDialogRequest& request) override;
    bool AskDocumentProperties(model::TDoc&) override { return PropertiesAnswer; }
    bool AskSelectionProperties(model::TDoc&) override { return PropertiesAnswer; }
    bool ChooseTextEncoding(model::TDoc&, int32_t& encoding, uint8_t& lineEnds) override;
    bool ConfirmTextEncoding(std::u16string_view, std::string_view bytes, int32_t& encoding) override;

    std::vector<std::string> Passwords;
    /// Whether the password dialog's box that keeps the password for all documents is ticked.
    bool RememberForAll = false;
    std::string SavingPassword;
    /// An answer of the save dialog: a name and the format chosen, a document format or, when
    /// the dialog lists the picture formats, an entry of that list.
    struct TSaveAnswer {
        TSaveAnswer(std::u16string name, model::DocFormat format)
            : Name(std::move(name)), Code(int32_t(format))
        {
        }
        TSaveAnswer(std::u16string name, int32_t pictureFormat) : Name(std::move(name)), Code(pictureFormat)
        {
        }
        std::u16string Name;
        int32_t Code;
    };
    std::deque<TSaveAnswer> SaveAnswers;
    std::vector<TSaveDialogRequest> SaveRequests;
    /// Runs while the save dialog shows (what its preview would do).
    std::function<void(const TSaveDialogRequest&)> WhileSaveDialogShows;
    /// Whether the dialog's move box is ticked when it is offered.
    bool MoveAnswer = false;
    bool PropertiesAnswer = true;
    /// The encoding the conversion dialogs choose; -1 cancels, -2 keeps the guess.
    int32_t EncodingAnswer = -2;
    int32_t LineEndAnswer = -1;
    int OpenQuestions = 0;
    /// The guesses the conversion dialog was shown.
    std::vector<int32_t> ConfirmedGuesses;
};

/// The model's fakes, the files shell, message boxes, the font manager and a
/// private folder for files, for the time of one test case.
class TFilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A windowless document loaded from an RTF block in memory; nullptr (and a
    /// failed expectation) when the load fails.
    model::TDoc* LoadRtf(std::string_view rtf);
    /// Loads with the given options into a new windowless document; the
    /// document stays alive until the test ends, also after a failure.
    model::TDoc* Load(model::TDocOpeningOptions& options, bool* loaded = nullptr);
    /// Writes a file in the test's folder and returns its path.
    std::u16string WriteFile(std::string_view name, std::string_view bytes);
    std::u16string Folder() const { return m_folder; }
    /// A new font manager in place of the test's, as in a new session: what documents said of
    /// faces is forgotten. The old one lives until the test ends, with the documents that use it.
    void RenewFontManager();
    /// After a file written from DescribedFacesRtf is read into a renewed font manager: each face
    /// has what the fixture said of it, and nothing more.
    void ExpectFacesAsDescribed();

    model::TFakeOptions Options;
    model::TFakePlatform Platform;
    model::TFakeShell Shell;
    model::TFakeView View;
    model::TFakeDocEditing Editing;
    TRecordingBoxes Boxes;
    TFakeFileShell FileShell;
    std::unique_ptr<layout::TFontManager> Fonts;

private:
    std::u16string m_folder;
    std::vector<model::TDoc*> m_docs;
    std::vector<std::unique_ptr<layout::TFontManager>> m_pastFonts;
};

/// A paragraph's plain text: characters, special characters as their kind, the
/// end mark left out.
std::u16string ParagraphText(const model::TDoc& doc, int32_t index);
/// The paragraphs of a story joined by "|".
std::u16string StoryText(const model::TDoc& doc, model::TStory story);

/// An RTF text naming three faces: one installed and two that are not, one of them described
/// (roman, modern; fixed or variable pitch; a PANOSE classification), the other not.
inline constexpr const char* DescribedFacesRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New "
    "Roman;}"
    "{\\f1\\fmodern\\fcharset0\\fprq1{\\*\\panose 020b0609020204030204}Police Absente;}"
    "{\\f2\\fcharset0 Police Muette;}}\\f1 a\\f2 b\\f0 c\\par}";
/// The character format in effect at a position.
model::TCharFormat FormatAt(const model::TDoc& doc, int32_t paragraph, int32_t offset);
/// The family name of the font at a position.
std::u16string FontNameAt(const model::TDoc& doc, int32_t paragraph, int32_t offset);

/// Bytes as lower-case hexadecimal text, with CR LF after every `lineLength` bytes when it is not 0 (the
/// data of RTF pictures).
std::string HexText(std::string_view bytes, size_t lineLength = 0);
std::string HexText(const std::vector<uint8_t>& bytes, size_t lineLength = 0);
/// A black PNG picture of that size in pixels.
std::vector<uint8_t> BlackPng(int32_t width, int32_t height);
/// An enhanced metafile 2540 x 1270 (0.01 mm) with a red line.
std::vector<uint8_t> RedLineEmf();

/// The corpus of real documents: the folder CORVALEN_CORPUS names, else tests/corpus of the source tree;
/// empty when that folder is missing.
std::string CorpusFolder();
/// Why a corpus test cannot run: empty when `path` (a corpus folder or file) exists, else a message that
/// names the missing folder. An empty `path` stands for a missing corpus.
std::string MissingCorpus(const std::string& path);
/// The bytes of a file, empty when it cannot be read.
std::string ReadBytes(const std::string& path);

} // namespace files

/// Fails the test, rather than skipping it, when the corpus folder or file `path` is missing: the corpus
/// is part of the repository, so a missing one is a broken checkout.
#define REQUIRE_CORPUS(path)                                                                                 \
    if (const std::string missingCorpus = files::MissingCorpus(path); !missingCorpus.empty())                \
    GTEST_FAIL() << missingCorpus
