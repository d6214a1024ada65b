// "Conversion par lots": the files a run takes, the targets they get, what OK refuses, a run that goes
// on past a failure, and a whole run through the form into encrypted documents.

#include "dialogs/tools/BatchConversion.h"
#include "dialogs/tools/PasswordDialogs.h"

#include "files/Loader.h"
#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "model/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/system/MessageBoxes.h"
#include "tests/files/FilesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace dialogs;
namespace fs = std::filesystem;

namespace {

/// A source tree: a.rtf, a.doc, b.docx, C.RTF, x.rtf as a folder, B/x.rtf, .cache/y.rtf and a link
/// from B/boucle back to the top.
class BatchFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "batch-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        Source = host::Utf8ToUtf16(m_root + "/src/");
        Target = host::Utf8ToUtf16(m_root + "/dst/");
        for (const char* name : {"a.rtf", "a.doc", "b.docx", "C.RTF", "B/x.rtf", ".cache/y.rtf"})
            Write(name, "{\\rtf1 texte\\par}");
        fs::create_directories(m_root + "/src/x.rtf");
        fs::create_directory_symlink(m_root + "/src", m_root + "/src/B/boucle");
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_root + "/src/" + name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::u16string Src(const char* name) const { return Source + host::Utf8ToUtf16(name); }
    std::u16string Dst(const char* name) const { return Target + host::Utf8ToUtf16(name); }
    TBatchSettings Settings(uint8_t sources, bool subfolders, int32_t target = 2) const
    {
        TBatchSettings settings;
        settings.Sources = sources;
        settings.Subfolders = subfolders;
        settings.Target = target;
        settings.SourceFolder = Source;
        settings.TargetFolder = Target;
        return settings;
    }

    std::string m_root;
    std::u16string Source, Target;
};

constexpr uint8_t Rtf = 1, Doc = 2, Docx = 4;

TEST_F(BatchFilesTest, ExtensionsMatchExactlyWithoutCaseAndSubfoldersEndEvenWithALoop)
{
    struct TCase {
        uint8_t Sources;
        bool Subfolders;
        std::vector<std::u16string> Files;
    };
    const TCase cases[] = {
        {Rtf, false, {Src("C.RTF"), Src("a.rtf")}},
        {Doc, false, {Src("a.doc")}},
        {Doc | Docx, false, {Src("a.doc"), Src("b.docx")}},
        {Rtf, true, {Src("B/x.rtf"), Src("C.RTF"), Src("a.rtf")}},
        {0, true, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CollectBatchFiles(Settings(c.Sources, c.Subfolders)), c.Files)
            << int(c.Sources) << " " << c.Subfolders;
}

TEST_F(BatchFilesTest, TargetsMirrorTheTreeAndTwoSourcesOfOneNameGetTwoTargets)
{
    const std::vector<TBatchJob> jobs =
        PlanBatch(Settings(Rtf | Doc, true), {Src("B/x.rtf"), Src("a.doc"), Src("a.rtf"), Src("C.RTF")});
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].Target, Dst("B/x.docx"));
    EXPECT_EQ(jobs[1].Target, Dst("a.docx"));
    EXPECT_FALSE(jobs[1].Renamed);
    EXPECT_EQ(jobs[2].Target, Dst("a (2).docx"));
    EXPECT_TRUE(jobs[2].Renamed);
    EXPECT_EQ(jobs[3].Target, Dst("C.docx"));
}

TEST_F(BatchFilesTest, OkRefusesNoFormatNoFileAndTargetsThatWouldReplaceTheirSources)
{
    EXPECT_EQ(CheckBatch(Settings(0, false)).Message,
              "Veuillez choisir au moins un format de document à convertir.");
    TBatchSettings odt = Settings(8, true);
    EXPECT_EQ(CheckBatch(odt).Message,
              "Désolé, mais le dossier source ne contient aucun document du format spécifié.");
    // RTF into RTF in the same folder, written through another spelling of it.
    TBatchSettings same = Settings(Rtf, false, 0);
    same.TargetFolder = Source + u"B/../";
    const TBatchCheck refused = CheckBatch(same);
    EXPECT_NE(refused.Message.find("remplaceraient"), std::string::npos);
    EXPECT_TRUE(refused.Jobs.empty());
    const TBatchCheck accepted = CheckBatch(Settings(Rtf, false, 0));
    EXPECT_TRUE(accepted.Message.empty());
    EXPECT_EQ(accepted.Jobs.size(), 2u);
}

TEST(BatchRunTest, AFailedFileIsListedAndTheRunGoesOn)
{
    const fs::path folder = fs::temp_directory_path() / ("batchrun-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto path = [&](const char* name) {
        return host::Utf8ToUtf16((folder / name).string());
    };
    for (const char* name : {"1.rtf", "2.rtf", "3.rtf"})
        std::ofstream(folder / name) << "x";
    const std::vector<TBatchJob> jobs = {{path("1.rtf"), u"/t/1.docx", false},
                                         {path("2.rtf"), u"/t/2.docx", false},
                                         {path("absent.rtf"), u"/t/absent.docx", false},
                                         {path("3.rtf"), u"/t/3 (2).docx", true}};
    std::vector<int32_t> seen;
    const TBatchReport report = RunBatchJobs(
        jobs,
        [](const TBatchJob& job) {
            return job.Source.ends_with(u"2.rtf")
                       ? host::TStatus(host::TError{"document illisible ou endommagé"})
                       : host::TStatus::Ok();
        },
        [&](int32_t index, int32_t count, std::u16string_view) {
            seen.push_back(index);
            EXPECT_EQ(count, 4);
            return true;
        });
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(report.Converted, 2);
    ASSERT_EQ(report.Failures.size(), 2u);
    const std::string summary = BatchSummary(report);
    EXPECT_EQ(summary.rfind("2 document(s) converti(s), 2 échec(s).", 0), 0u) << summary;
    EXPECT_NE(summary.find("2.rtf : document illisible ou endommagé"), std::string::npos) << summary;
    EXPECT_NE(summary.find("absent.rtf : fichier introuvable"), std::string::npos);
    EXPECT_NE(summary.find("3 (2).docx"), std::string::npos);

    // Cancelled at the second file: the rest is not converted.
    const TBatchReport cancelled = RunBatchJobs(
        jobs, [](const TBatchJob&) { return host::TStatus::Ok(); },
        [](int32_t index, int32_t, std::u16string_view) { return index < 2; });
    EXPECT_EQ(cancelled.Converted, 1);
    EXPECT_TRUE(cancelled.Cancelled);
    fs::remove_all(folder);
}

/// The program's loader and the form answered by the test.
class BatchCommandTest : public files::TFilesTest {
protected:
    void SetUp() override
    {
        files::TFilesTest::SetUp();
        model::Services().Install(&files::FileServices());
    }
    void TearDown() override
    {
        BatchConversionRunner() = [](TBatConvForm& form) {
            return form.ShowModal() == platform::ModalResult::Ok;
        };
        PasswordDialogRunner() = [](platform::TStdDlgForm& form) {
            return form.ShowModal() == platform::ModalResult::Ok;
        };
        model::Services().Uninstall(&files::FileServices());
        files::TFilesTest::TearDown();
    }
};

TEST_F(BatchCommandTest, EncryptedTargetsAskThePasswordOnceAndADamagedFileIsListed)
{
    const std::u16string source = Folder() + u"src/";
    const std::u16string target = Folder() + u"dst/";
    fs::create_directories(host::Utf16ToUtf8(source) + "sous");
    for (const char* name : {"un.rtf", "sous/deux.rtf"})
        std::ofstream(host::Utf16ToUtf8(source) + name) << "{\\rtf1\\ansi Bonjour\\par}";
    // Zero bytes: not a document.
    std::ofstream(host::Utf16ToUtf8(source) + "vide.rtf");
    int32_t forms = 0;
    std::vector<std::string> messages;
    BatchConversionRunner() = [&](TBatConvForm& form) {
        ++forms;
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        form.Find<platform::TCheckBox>("RTFChkBx")->SetChecked(true);
        form.Find<platform::TCheckBox>("SubFoldChkBx")->SetChecked(true);
        form.Find<platform::TComboBox>("DestFmtCmbBx")->SetItemIndex(3);
        form.Find<platform::TEdit>("SrcPathEdt")->SetWideCaption(source);
        form.Find<platform::TEdit>("DestPathEdt")->SetWideCaption(target);
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    int32_t passwords = 0;
    PasswordDialogRunner() = [&](platform::TStdDlgForm& form) {
        ++passwords;
        for (const char* name : {"Edt", "Edt2"}) {
            auto* edit = dynamic_cast<platform::TEdit*>(form.FindComponent(name));
            edit->SetWideCaption(u"motdepasse-1");
            if (edit->OnChange)
                edit->OnChange(edit);
        }
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    RunBatchConversion();
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(passwords, 1);
    EXPECT_FALSE(IsBatchConversionRunning());
    std::vector<std::u16string> progress;
    for (const std::u16string& message : FileShell.ProgressMessages)
        if (message.starts_with(u"Conversion du fichier"))
            progress.push_back(message);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[0], u"Conversion du fichier 1 sur 3 (deux.rtf) ...");
    for (const char* name : {"un.cod", "sous/deux.cod"}) {
        std::ifstream in(host::Utf16ToUtf8(target) + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes.find("Bonjour"), std::string::npos) << "enciphered";
    }
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(target) + "vide.cod"));
    ASSERT_FALSE(Boxes.Texts.empty());
    EXPECT_EQ(Boxes.Texts.back().rfind("2 document(s) converti(s), 1 échec(s).", 0), 0u)
        << Boxes.Texts.back();
    EXPECT_NE(Boxes.Texts.back().find("vide.rtf"), std::string::npos);

    // Cancelling the password converts nothing.
    fs::remove_all(host::Utf16ToUtf8(target));
    PasswordDialogRunner() = [](platform::TStdDlgForm&) {
        return false;
    };
    RunBatchConversion();
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(target) + "un.cod"));
}

} // namespace
