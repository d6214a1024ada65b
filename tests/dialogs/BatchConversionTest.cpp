// "Conversion par lots": the files a run takes, the targets they get, what OK refuses, a run that goes
// on past a failure, a run in worker processes (this test program started again as the worker), and a
// whole run through the form into encrypted documents.

#include "dialogs/tools/BatchConversion.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/BatchWorkers.h"
#include "dialogs/tools/FileDialogs.h"
#include "dialogs/tools/PasswordDialogs.h"
#include "dialogs/tools/TextEncodingDialog.h"

#include "files/Loader.h"
#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"
#include "packages/PackageFormats.h"
#include "wordbinary/WordBinaryFormats.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "tests/files/FilesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace dialogs;
namespace fs = std::filesystem;

namespace {

/// A source tree: a.rtf, a.doc, b.docx, C.RTF, x.rtf as a folder, B/x.rtf, .cache/y.rtf and a link
/// from B/boucle back to the top.
class BatchFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable string and
        // holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "batch-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // Both folders keep their trailing slash, because Src() and Dst() append the relative name
        // without a separator.
        Source = host::Utf8ToUtf16(m_root + "/src/");
        Target = host::Utf8ToUtf16(m_root + "/dst/");
        // Each file holds the same RTF text whatever its extension, so the expectations below rest
        // on names and folders alone.
        for (const char* name : {"a.rtf", "a.doc", "b.docx", "C.RTF", "B/x.rtf", ".cache/y.rtf"})
            Write(name, "{\\rtf1 texte\\par}");
        // A folder whose name ends in .rtf: a collector that looked at names without checking the
        // entry type would list it as a document.
        fs::create_directories(m_root + "/src/x.rtf");
        // A link to an ancestor. A recursive walk that followed it would meet the same tree again
        // under B/boucle and list B/x.rtf more than once.
        fs::create_directory_symlink(m_root + "/src", m_root + "/src/B/boucle");
    }
    void TearDown() override
    {
        // The error_code overload does not throw when something cannot be deleted, and remove_all
        // deletes links without following them, so B/boucle goes as a link.
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_root + "/src/" + name;
        fs::create_directories(path.parent_path());
        // The stream is a temporary: it closes at the end of this statement, so the bytes are in
        // the file before the test goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::u16string Src(const char* name) const { return Source + host::Utf8ToUtf16(name); }
    std::u16string Dst(const char* name) const { return Target + host::Utf8ToUtf16(name); }
    // Target is an index into the list of target formats. The default, 2, gives .docx names, and 0
    // gives RTF.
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

// Bits of TBatchSettings::Sources, combined with |: Doc | Docx is 6 and takes both a.doc and
// b.docx.
constexpr uint8_t Rtf = 1, Doc = 2, Docx = 4;

TEST_F(BatchFilesTest, ExtensionsMatchExactlyWithoutCaseAndSubfoldersEndEvenWithALoop)
{
    struct TCase {
        uint8_t Sources;
        bool Subfolders;
        std::vector<std::u16string> Files;
    };
    // The lists are ordered by character code, so "B/x.rtf" and "C.RTF" come before "a.rtf". With
    // Rtf and subfolders, three of the candidates are taken: the folder x.rtf is not a file,
    // .cache/y.rtf is left out along with its hidden folder, and a.doc must not match although its
    // content is RTF. An empty mask gives an empty list, not every file.
    const TCase cases[] = {
        {Rtf, false, {Src("C.RTF"), Src("a.rtf")}},
        {Doc, false, {Src("a.doc")}},
        {Doc | Docx, false, {Src("a.doc"), Src("b.docx")}},
        {Rtf, true, {Src("B/x.rtf"), Src("C.RTF"), Src("a.rtf")}},
        {0, true, {}},
    };
    // The mask is printed as an int, since a uint8_t would go to the stream as a character.
    for (const TCase& c : cases)
        EXPECT_EQ(CollectBatchFiles(Settings(c.Sources, c.Subfolders)), c.Files)
            << int(c.Sources) << " " << c.Subfolders;
}

TEST_F(BatchFilesTest, TargetsMirrorTheTreeAndTwoSourcesOfOneNameGetTwoTargets)
{
    // a.doc and a.rtf both want a.docx. The plan keeps the order of its input, so the first one
    // listed gets the plain name and the second gets "a (2).docx" with Renamed set. Subfolders are
    // carried over, so B/x.rtf becomes B/x.docx under the target folder.
    const std::vector<TBatchJob> jobs =
        PlanBatch(Settings(Rtf | Doc, true), {Src("B/x.rtf"), Src("a.doc"), Src("a.rtf"), Src("C.RTF")});
    // A fatal check, because the lines below index the jobs.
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
    // An empty mask is refused with its own message, distinct from the one for a folder that holds
    // nothing suitable.
    EXPECT_EQ(CheckBatch(Settings(0, false)).Message,
              "Veuillez choisir au moins un format de document à convertir.");
    // A valid format bit, but one that no file of the tree matches even with subfolders included.
    TBatchSettings odt = Settings(8, true);
    EXPECT_EQ(CheckBatch(odt).Message,
              "Désolé, mais le dossier source ne contient aucun document du format spécifié.");
    // RTF into RTF in the same folder, written through another spelling of it.
    TBatchSettings same = Settings(Rtf, false, 0);
    // "src/B/../" names the source folder again but differs from it as text. The refusal therefore
    // needs the paths to be resolved before they are compared, and B has to exist for this
    // spelling to lead anywhere.
    same.TargetFolder = Source + u"B/../";
    const TBatchCheck refused = CheckBatch(same);
    EXPECT_NE(refused.Message.find("remplaceraient"), std::string::npos);
    // A refused check returns no jobs, so a caller that overlooked the message would still have
    // nothing to run.
    EXPECT_TRUE(refused.Jobs.empty());
    // The same formats into the separate dst folder are accepted. The two jobs are a.rtf and
    // C.RTF, as subfolders are off.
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
    // The sources have to exist on disk: the run looks for each one itself before it calls the
    // converter.
    for (const char* name : {"1.rtf", "2.rtf", "3.rtf"})
        std::ofstream(folder / name) << "x";
    // Four jobs with three different outcomes: 1.rtf and 3.rtf convert, 2.rtf is refused by the
    // converter, and absent.rtf was never created. The last job is marked as renamed, to check
    // that the summary mentions it.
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
            // The index counts from 1 and is announced for files that fail too, hence 1, 2, 3, 4
            // below.
            seen.push_back(index);
            EXPECT_EQ(count, 4);
            return true;
        });
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(report.Converted, 2);
    ASSERT_EQ(report.Failures.size(), 2u);
    const std::string summary = BatchSummary(report);
    // rfind with position 0 can only match at the very start, so this tests a prefix.
    EXPECT_EQ(summary.rfind("2 document(s) converti(s), 2 échec(s).", 0), 0u) << summary;
    EXPECT_NE(summary.find("2.rtf : document illisible ou endommagé"), std::string::npos) << summary;
    EXPECT_NE(summary.find("absent.rtf : fichier introuvable"), std::string::npos);
    // The new name of a renamed target appears in the summary, as the user would otherwise look
    // for 3.docx.
    EXPECT_NE(summary.find("3 (2).docx"), std::string::npos);

    // Cancelled at the second file: the rest is not converted.
    const TBatchReport cancelled = RunBatchJobs(
        jobs, [](const TBatchJob&) { return host::TStatus::Ok(); },
        [](int32_t index, int32_t, std::u16string_view) { return index < 2; });
    // Progress is asked before each conversion. It returns true for index 1 and false for index 2,
    // so exactly one file was converted when the run stopped.
    EXPECT_EQ(cancelled.Converted, 1);
    EXPECT_TRUE(cancelled.Cancelled);
    fs::remove_all(folder);
}

/// The program's loader and the form answered by the test.
class BatchCommandTest : public files::TFilesTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the file services are installed
        // and removed while its environment exists.
        files::TFilesTest::SetUp();
        model::Services().Install(&files::FileServices());
    }
    void TearDown() override
    {
        // The AcceptRun hooks outlive a test, and the tests assign lambdas that capture their
        // locals by reference. Replacing them here keeps a later test from calling into a finished
        // stack frame.
        dialogruns::AcceptRun<dialogs::TBatConvForm>() = [](TBatConvForm& form) {
            return form.ShowModal() == platform::ModalResult::Ok;
        };
        dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
            return form.ShowModal() == platform::ModalResult::Ok;
        };
        model::Services().Uninstall(&files::FileServices());
        files::TFilesTest::TearDown();
    }
};

/// Set in the environment of the workers the tests start: this program then serves batch jobs on its
/// standard input instead of running its tests.
constexpr char WorkerVariable[] = "CORVALEN_TEST_BATCH_WORKER";

/// The worker's side: the same services as the tests', then the jobs.
class TTestWorker final : public BatchCommandTest {
public:
    int Serve()
    {
        // No test runner drives this object, so the fixture's SetUp and TearDown are called by
        // hand around the service loop.
        SetUp();
        // The program's answers to the save path's questions, as the real worker has them.
        files::Services().Install(&FileDialogs());
        // Jobs arrive on descriptor 0. The call returns when the serving ends, and its result
        // becomes the exit code of the worker process.
        const int result = ServeBatchJobs(0);
        files::Services().Uninstall(&FileDialogs());
        TearDown();
        return result;
    }
    // TestBody is pure virtual in ::testing::Test. It is defined only so that the class can be
    // instantiated; Serve() does not use it.
    void TestBody() override {}
};

// Turns the process into a worker when WorkerVariable is set. Google Test sets up its global
// environments before the first test, so a worker serves its jobs and exits from here without
// running a test.
class TBatchWorkerEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!std::getenv(WorkerVariable))
            return;
        TTestWorker worker;
        const int result = worker.Serve();
        // _Exit does not flush the C streams, so this has to come first. Leaving through _Exit
        // also skips static destructors and the rest of the test run.
        std::fflush(nullptr);
        std::_Exit(result);
    }
};
// The initializer registers the environment before main starts, in time for the test run. Google
// Test takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const WorkerEnvironment =
    ::testing::AddGlobalTestEnvironment(new TBatchWorkerEnvironment);

/// Runs start this test program as their workers.
class BatchWorkersTest : public BatchCommandTest {
protected:
    void SetUp() override
    {
        // The variable is set in this process's own environment and inherited by the workers it
        // starts. This process is not affected, because its global environments were set up before
        // any test ran.
        BatchCommandTest::SetUp();
        ::setenv(WorkerVariable, "1", 1);
        BatchWorkerCommand() = [] {
            char path[4096];
            // readlink does not write a terminating zero, so the string is built from the returned
            // length. On failure that length is -1, which the max turns into an empty path instead
            // of a huge size.
            const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
            return TBatchWorkerCommand{std::string(path, size_t(std::max<ssize_t>(length, 0))), {}};
        };
    }
    void TearDown() override
    {
        ::unsetenv(WorkerVariable);
        // The command and the watcher outlive the test like the AcceptRun hooks, so both are
        // replaced by neutral ones before the base fixture goes away.
        BatchWorkerCommand() = [] {
            return TBatchWorkerCommand{};
        };
        BatchProgressWatcher() = [](TBatchProgressForm&) {
        };
        BatchCommandTest::TearDown();
    }
    // Returns an empty string when the file cannot be opened, so a caller comparing two files has
    // to check that one of them is not empty.
    static std::string Bytes(const std::u16string& path)
    {
        std::ifstream in(host::Utf16ToUtf8(path), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

TEST_F(BatchCommandTest, AMetafilePictureIsKeptAsItIsInEveryTargetThatHoldsOne)
{
    // A vector drawing of a large page shown at a sixth of its size: its rendering at its own size would
    // be a 3000 x 2250 bitmap; the targets keep the drawing itself.
    const char* source = std::getenv("CORVALEN_SOURCE_DIR");
    ASSERT_TRUE(source);
    // The DOCX and DOC readers and writers, as the program has them.
    Platform.Temp = Folder();
    packages::InstallDefaultServices();
    wordbinary::InstallDefaultServices();
    // The destructor removes both services however the test ends: a failed ASSERT returns from the
    // middle of the function and would skip plain calls at its end.
    struct TFormatsInstalled {
        ~TFormatsInstalled()
        {
            files::Services().Uninstall(&wordbinary::WordBinaryFormatsService());
            files::Services().Uninstall(&packages::PackageFormatsService());
        }
    } installed;
    const std::u16string fixture =
        host::Utf8ToUtf16(std::string(source) + "/tests/data/pictures/large-metafile.rtf");
    auto load = [&](const std::u16string& path) -> model::TDoc* {
        model::TDocOpeningOptions options;
        options.FileName = path;
        options.Format = model::DocFormat::Detect;
        return Load(options);
    };
    // The original and its shape are still read after the later calls to load, so the documents
    // Load returns have to stay alive for the whole test.
    const model::TDoc* original = load(fixture);
    ASSERT_TRUE(original);
    ASSERT_EQ(original->Shapes().All().size(), 1u);
    model::TShape& drawn = *original->Shapes().All()[0];
    ASSERT_EQ(drawn.Picture().Kind(), model::TPictureKind::Emf);
    // A copy of the drawing's bytes, kept as the reference for every conversion below.
    const std::vector<uint8_t> emf = drawn.Picture().ReadBackingBytes();
    ASSERT_FALSE(emf.empty());
    // This and the scale of 16 percent, about a sixth, guard the fixture: with a small picture the
    // test could pass without covering the large case.
    ASSERT_GT(drawn.GetRenderSize().Cx, 2000) << "the fixture shows the large case";
    ASSERT_EQ(drawn.Props().HorizontalScale, 16);

    struct TCase {
        const char* Name;
        std::vector<int32_t> Targets; ///< converted one after the other, each from the last
    };
    // The numbers are target indexes: 0 is RTF, 1 is DOC and 2 is DOCX. The chains show that what
    // one writer stores can be read back and stored again by the next.
    const TCase cases[] = {
        {"RTF", {0}},
        {"DOCX", {2}},
        {"DOCX then RTF", {2, 0}},
        {"RTF then DOCX", {0, 2}},
        {"DOC", {1}},
        {"DOCX then DOC then RTF", {2, 1, 0}},
    };
    host::TSecret none;
    int32_t step = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::u16string from = fixture;
        for (int32_t target : c.Targets) {
            // The step counter runs across all cases, so no output replaces an earlier one. The
            // last case writes out8.docx, out9.doc and out10.rtf.
            const std::u16string to = Folder() + u"out" + host::Utf8ToUtf16(std::to_string(++step)) +
                                      (target == 0   ? u".rtf"
                                       : target == 1 ? u".doc"
                                                     : u".docx");
            const host::TStatus converted = ConvertBatchFile({from, to, false}, target, none);
            ASSERT_TRUE(converted.IsOk()) << converted.Error().Message;
            // The next conversion reads the file just written, so a loss in any link of the chain
            // shows in the final document.
            from = to;
        }
        const model::TDoc* again = load(from);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->Shapes().All().size(), 1u);
        model::TShape& read = *again->Shapes().All()[0];
        EXPECT_EQ(read.Picture().Kind(), model::TPictureKind::Emf);
        EXPECT_EQ(read.Picture().ReadBackingBytes(), emf) << "the drawing's own bytes";
        EXPECT_EQ(read.Picture().GetPixelSize(), drawn.Picture().GetPixelSize());
        // Shown at the same size. A DOC holds at most 31680 twips a side and keeps the rest in the
        // scale, which the model holds in whole percents: within one percent of 31680 twips then.
        const bool doc = std::find(c.Targets.begin(), c.Targets.end(), 1) != c.Targets.end();
        // The displayed size is the natural size times the scale in percent. It is compared
        // instead of the two factors because a DOC may share the same size differently between
        // them.
        auto shown = [](const model::TShape& shape, bool across) {
            const model::TShapeProps& props = shape.Props();
            return across ? props.NaturalWidth * props.HorizontalScale / 100
                          : props.NaturalHeight * props.VerticalScale / 100;
        };
        // 317 is one percent of 31680 rounded up. For the other formats 20 twips, one point,
        // leaves room for rounding.
        for (const bool across : {true, false})
            EXPECT_NEAR(shown(read, across), shown(drawn, across), doc ? 317 : 20) << across;
        if (!doc) {
            EXPECT_EQ(read.Props().NaturalWidth, drawn.Props().NaturalWidth);
            EXPECT_EQ(read.Props().NaturalHeight, drawn.Props().NaturalHeight);
            EXPECT_EQ(read.Props().HorizontalScale, drawn.Props().HorizontalScale);
        }
    }
}

TEST(BatchMessagesTest, FieldsSurviveTabsLineEndsAndBackslashes)
{
    // "a\\tb" is a backslash followed by the letter t and must not come back as a tab. "fin\\"
    // ends in a lone backslash, where an unescaper could read past the end.
    for (const std::string text : {"", "a", "a\\tb", "un\ttab", "deux\nlignes\r", "\\", "fin\\"})
        EXPECT_EQ(UnescapeBatchField(EscapeBatchField(text)), text);
    // Messages to the workers are lines with tab-separated fields, so an escaped field may contain
    // neither character.
    EXPECT_EQ(EscapeBatchField("a\tb\nc").find_first_of("\t\n"), std::string::npos);
}

TEST_F(BatchWorkersTest, WorkersWriteWhatTheProgramWritesAndListEachFailureWithItsReason)
{
    const std::u16string source = Folder() + u"src/";
    fs::create_directories(host::Utf16ToUtf8(source) + "sous");
    std::vector<TBatchJob> jobs;
    // Writes a source file and queues its job. The target keeps the whole source name and adds
    // .rtf, so trois.txt becomes trois.txt.rtf.
    auto add = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(host::Utf16ToUtf8(source) + name, std::ios::binary) << bytes;
        jobs.push_back({source + host::Utf8ToUtf16(name),
                        Folder() + u"workers/" + host::Utf8ToUtf16(name) + u".rtf", false});
    };
    add("un.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Bonjour\\b0  tout le monde\\par}");
    // The length is given because the literal contains zero bytes, at which a plain conversion to
    // string would stop. The 17 bytes begin with a ZIP signature under an .rtf name and break off,
    // so the file is recognised but cannot be read.
    add("abime.rtf", std::string("PK\x03\x04\x14\x00\x00\x00 tronqué", 17));
    add("sous/deux.rtf", "{\\rtf1\\ansi Deux\\par\\pard\\qc Centré\\par}");
    add("vide.rtf", "");
    add("trois.txt", "Trois lignes\nde texte\nbrut\n");
    TBatchWorkerSetup setup;
    setup.Workers = 3;
    setup.Target = 0;
    std::vector<int32_t> told;
    // Names in hand-out order, without their folders. The sizes are 69 bytes for un.rtf, 41 for
    // deux.rtf, 27 for trois.txt, 17 for abime.rtf and 0 for vide.rtf, so abime.rtf, second among
    // the jobs, is announced fourth.
    std::vector<std::u16string> names;
    const TBatchReport report = RunBatchJobsInWorkers(
        jobs, setup,
        [&](int32_t index, int32_t count, std::u16string_view name) {
            EXPECT_EQ(count, 5);
            told.push_back(index);
            names.emplace_back(name);
            return true;
        },
        [] { return true; });
    // The index counts the files handed out and is not the position in jobs.
    EXPECT_EQ(told, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // The largest files are handed out first, so that none is left to run alone at the end.
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"un.rtf", u"deux.rtf", u"trois.txt", u"abime.rtf", u"vide.rtf"}));
    EXPECT_EQ(report.Converted, 3);
    EXPECT_FALSE(report.Cancelled);
    ASSERT_EQ(report.Failures.size(), 2u);
    EXPECT_EQ(report.Failures[0].File, jobs[1].Source);
    EXPECT_EQ(report.Failures[0].Reason, "document illisible ou endommagé");
    EXPECT_EQ(report.Failures[1].Reason, "fichier vide");
    // A failed conversion leaves no partial target behind.
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(jobs[1].Target)));

    // The same files converted one after another in this program give the same bytes.
    for (size_t i : {size_t(0), size_t(2), size_t(4)}) {
        TBatchJob here = jobs[i];
        // A separate folder keeps the workers' output intact for the comparison. The test does not
        // create it, so the conversion has to.
        here.Target = Folder() + u"here/" + host::Utf8ToUtf16(std::to_string(i)) + u".rtf";
        host::TSecret none;
        ASSERT_TRUE(ConvertBatchFile(here, 0, none).IsOk()) << i;
        const std::string mine = Bytes(here.Target);
        // Without this check two unreadable files would both give an empty string and compare
        // equal.
        EXPECT_FALSE(mine.empty());
        EXPECT_EQ(Bytes(jobs[i].Target), mine) << host::Utf16ToUtf8(jobs[i].Source);
    }
}

TEST_F(BatchWorkersTest, ACrashedOrSlowWorkerFailsItsFileOnlyAndCancelStopsTheRun)
{
    const std::u16string source = Folder() + u"src/";
    fs::create_directories(host::Utf16ToUtf8(source));
    std::vector<TBatchJob> jobs;
    for (const char* name : {"a.rtf", "b.rtf", "c.rtf", "d.rtf"}) {
        std::ofstream(host::Utf16ToUtf8(source) + name) << "{\\rtf1 x\\par}";
        jobs.push_back(
            {source + host::Utf8ToUtf16(name), Folder() + u"out/" + host::Utf8ToUtf16(name), false});
    }
    // A worker that cannot be started fails each file with its reason.
    BatchWorkerCommand() = [] {
        return TBatchWorkerCommand{"/nonexistent/corvalen", {}};
    };
    TBatchWorkerSetup setup;
    setup.Workers = 2;
    setup.Target = 0;
    // Both callbacks may be null: the run then reports no progress and is never cancelled.
    TBatchReport report = RunBatchJobsInWorkers(jobs, setup, nullptr, nullptr);
    EXPECT_EQ(report.Converted, 0);
    ASSERT_EQ(report.Failures.size(), 4u);
    // The last job is checked because it shows that the run tried every file instead of giving up
    // at the first failed start.
    EXPECT_EQ(report.Failures[3].Reason, "impossible de lancer le convertisseur");

    // A worker that reads its job and never answers: each file times out and the run goes on.
    BatchWorkerCommand() = [] {
        return TBatchWorkerCommand{"/bin/sleep", {"30"}};
    };
    // Short, so that four files on two workers time out quickly, and far below the 30 seconds the
    // command sleeps.
    setup.TimeoutMs = 100;
    report = RunBatchJobsInWorkers(jobs, setup, nullptr, nullptr);
    ASSERT_EQ(report.Failures.size(), 4u);
    EXPECT_EQ(report.Failures[0].Reason, "délai dépassé");

    // A worker that ends at once ("true"): the file it had fails, the next one gets a new worker.
    BatchWorkerCommand() = [] {
        return TBatchWorkerCommand{"/bin/true", {}};
    };
    // Raised again so that a slow machine cannot turn the expected reason into a timeout.
    setup.TimeoutMs = 10000;
    report = RunBatchJobsInWorkers(jobs, setup, nullptr, nullptr);
    ASSERT_EQ(report.Failures.size(), 4u);
    // It may end before or after its first message reached it.
    EXPECT_TRUE(report.Failures[2].Reason == "le convertisseur s'est arrêté" ||
                report.Failures[2].Reason == "impossible de lancer le convertisseur")
        << report.Failures[2].Reason;

    // Cancelled while the first files convert: nothing more is handed out than the file the worker
    // converts and the one waiting behind it.
    BatchWorkerCommand() = [] {
        return TBatchWorkerCommand{"/bin/sleep", {"30"}};
    };
    // One worker makes the count exact: one file being converted and one waiting behind it give 2.
    setup.Workers = 1;
    int32_t handedOut = 0;
    report = RunBatchJobsInWorkers(
        jobs, setup,
        [&](int32_t, int32_t, std::u16string_view) {
            ++handedOut;
            return true;
        },
        [] { return false; });
    // The last callback answers false, which means stop. The files under way would otherwise have
    // lasted until the 10 second limit.
    EXPECT_TRUE(report.Cancelled);
    EXPECT_EQ(handedOut, 2);
    EXPECT_EQ(report.Converted, 0);
}

TEST_F(BatchWorkersTest, AFileWaitingBehindACrashedOrHungWorkerIsConvertedByTheNextOne)
{
    // A scripted worker: it answers each file at once, except that it crashes on "crash.rtf", never
    // answers "hang.rtf" and says "ghost.rtf" is converted without writing it.
    BatchWorkerCommand() = [] {
        // The script skips the header line, then splits each job at its tabs. "exec" makes sleep
        // replace the shell, so killing the worker ends the sleep too. Other files get an empty
        // target. The answer carries the job's index and is written to descriptor 0, so the
        // channel to a worker has to work in both directions.
        return TBatchWorkerCommand{"/bin/sh",
                                   {"-c",
                                    "IFS=$(printf '\\t'); read -r header; "
                                    "while read -r kind index source target; do "
                                    "case \"${source##*/}\" in crash.rtf) exit 3;; hang.rtf) exec sleep 30;; "
                                    "ghost.rtf) ;; *) : > \"$target\" || exit 4;; esac; "
                                    "printf 'R\\t%s\\t0\\t\\n' \"$index\" >&0; done"}};
    };
    const std::string source = host::Utf16ToUtf8(Folder()) + "src/";
    fs::create_directories(source);
    // Created here because the script's redirection cannot make a missing folder.
    fs::create_directories(host::Utf16ToUtf8(Folder()) + "out");
    struct TCase {
        const char* First;
        const char* Reason;
    };
    // A target said to be converted but not found when the run flushes them is no success either.
    for (const TCase& c : {TCase{"crash", "le convertisseur s'est arrêté"}, TCase{"hang", "délai dépassé"},
                           TCase{"ghost", "impossible d'écrire le fichier converti"}}) {
        SCOPED_TRACE(c.First);
        std::vector<TBatchJob> jobs;
        for (const std::string& name : {std::string(c.First), std::string("b"), std::string("c")}) {
            // The three sources have the same size, so handing out the largest first gives no
            // reason to put "b" or "c" ahead of the file that fails.
            std::ofstream(source + name + ".rtf") << "{\\rtf1 x\\par}";
            jobs.push_back({host::Utf8ToUtf16(source + name + ".rtf"),
                            Folder() + u"out/" + host::Utf8ToUtf16(name) + u".rtf", false});
            // "b" and "c" have the same targets in every case. A file left by the case before
            // would satisfy the existence checks below.
            fs::remove(host::Utf16ToUtf8(jobs.back().Target));
        }
        // One worker: "b" waits in its input while it converts the first file.
        TBatchWorkerSetup setup;
        setup.Workers = 1;
        // Bounds the "hang" case; the other files are answered at once.
        setup.TimeoutMs = 300;
        std::vector<int32_t> told;
        const TBatchReport report = RunBatchJobsInWorkers(
            jobs, setup,
            [&](int32_t index, int32_t, std::u16string_view) {
                told.push_back(index);
                return true;
            },
            nullptr);
        // "b" is given to a second worker after the first is lost, but its progress is announced
        // only once.
        EXPECT_EQ(told, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_FALSE(report.Cancelled);
        EXPECT_EQ(report.Converted, 2);
        ASSERT_EQ(report.Failures.size(), 1u);
        EXPECT_EQ(report.Failures[0].File, jobs[0].Source);
        EXPECT_EQ(report.Failures[0].Reason, c.Reason);
        EXPECT_TRUE(fs::exists(host::Utf16ToUtf8(jobs[1].Target)));
        EXPECT_TRUE(fs::exists(host::Utf16ToUtf8(jobs[2].Target)));
    }
}

TEST_F(BatchWorkersTest, EncryptedTargetsAskThePasswordOnceAndADamagedFileIsListed)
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
    // Fills in the form and presses OK without showing it. The modal result is set before
    // DlgButtonClick, which handles the button, and is read again afterwards so that a refusal
    // would count as not accepted.
    dialogruns::AcceptRun<dialogs::TBatConvForm>() = [&](TBatConvForm& form) {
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
    // The password form has two fields that must agree, so both get the same text. OnChange is
    // called by hand to let the form react as it would to typing.
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [&](platform::TStdDlgForm& form) {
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
    // Asked once for the whole run, although two encrypted files are written by separate
    // processes.
    EXPECT_EQ(passwords, 1);
    EXPECT_FALSE(IsBatchConversionRunning());
    std::vector<std::u16string> progress;
    for (const std::u16string& message : FileShell.ProgressMessages)
        if (message.starts_with(u"Conversion du fichier"))
            progress.push_back(message);
    // The empty file is announced too, so there are three messages. It comes last because the
    // largest files go first.
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[0], u"Conversion du fichier 1 sur 3 (deux.rtf) ...");
    for (const char* name : {"un.cod", "sous/deux.cod"}) {
        std::ifstream in(host::Utf16ToUtf8(target) + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_FALSE(bytes.empty()) << name;
        // The text of the sources must not be readable in the target.
        EXPECT_EQ(bytes.find("Bonjour"), std::string::npos) << "enciphered";
    }
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(target) + "vide.cod"));
    ASSERT_FALSE(Boxes.Texts.empty());
    EXPECT_EQ(Boxes.Texts.back().rfind("2 document(s) converti(s), 1 échec(s).", 0), 0u)
        << Boxes.Texts.back();
    EXPECT_NE(Boxes.Texts.back().find("vide.rtf"), std::string::npos);

    // Cancelling the password converts nothing.
    fs::remove_all(host::Utf16ToUtf8(target));
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm&) {
        return false;
    };
    RunBatchConversion();
    // The target folder was deleted after the first run, so un.cod could only come from this one.
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(target) + "un.cod"));
}

TEST_F(BatchWorkersTest, AnnulerInTheProgressWindowEndsTheRunAndTheSummarySaysSo)
{
    const std::u16string source = Folder() + u"src/";
    fs::create_directories(host::Utf16ToUtf8(source));
    for (const char* name : {"a.rtf", "b.rtf", "c.rtf"})
        std::ofstream(host::Utf16ToUtf8(source) + name) << "{\\rtf1 x\\par}";
    dialogruns::AcceptRun<dialogs::TBatConvForm>() = [&](TBatConvForm& form) {
        form.Find<platform::TCheckBox>("RTFChkBx")->SetChecked(true);
        form.Find<platform::TComboBox>("DestFmtCmbBx")->SetItemIndex(2);
        form.Find<platform::TEdit>("SrcPathEdt")->SetWideCaption(source);
        form.Find<platform::TEdit>("DestPathEdt")->SetWideCaption(Folder() + u"dst/");
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    // Workers that never answer: only "Annuler" ends the run.
    BatchWorkerCommand() = [] {
        return TBatchWorkerCommand{"/bin/sleep", {"30"}};
    };
    std::u16string shown;
    // The watcher receives the progress window during the run. It notes the label first, then
    // presses the button, since the window may not be used after the run ends.
    BatchProgressWatcher() = [&](TBatchProgressForm& form) {
        shown = form.Find<platform::TLabel>("FileLbl")->GetWideCaption();
        form.DlgButtonClick(&form);
    };
    RunBatchConversion();
    EXPECT_TRUE(shown.starts_with(u"Conversion du fichier ")) << host::Utf16ToUtf8(shown);
    ASSERT_FALSE(Boxes.Texts.empty());
    // The files under way when the run was cancelled count neither as converted nor as failed.
    EXPECT_EQ(Boxes.Texts.back().rfind("0 document(s) converti(s), 0 échec(s).", 0), 0u)
        << Boxes.Texts.back();
    EXPECT_NE(Boxes.Texts.back().find("Conversion annulée."), std::string::npos);
}

TEST_F(BatchWorkersTest, AnEbookRunWritesTheBooksAndSaysOnceThatNoMobiCopyCanBeMade)
{
    const std::u16string source = Folder() + u"src/";
    fs::create_directories(host::Utf16ToUtf8(source));
    for (const char* name : {"a.rtf", "b.rtf"})
        std::ofstream(host::Utf16ToUtf8(source) + name) << "{\\rtf1\\ansi Un livre\\par}";
    dialogruns::AcceptRun<dialogs::TBatConvForm>() = [&](TBatConvForm& form) {
        form.Find<platform::TCheckBox>("RTFChkBx")->SetChecked(true);
        auto* targets = form.Find<platform::TComboBox>("DestFmtCmbBx");
        EXPECT_EQ(targets->Items().Count(), BatchTargetCount);
        // Looked up by name, so the test does not depend on where EPUB stands in the list.
        targets->SetItemIndex(BatchTargetOfName("EPUB"));
        form.Find<platform::TEdit>("SrcPathEdt")->SetWideCaption(source);
        form.Find<platform::TEdit>("DestPathEdt")->SetWideCaption(Folder() + u"dst/");
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    // No converter on the path.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // An empty folder as the whole PATH hides any ebook-convert installed on the machine. The
    // workers still start, as their command is an absolute path.
    const std::string empty = host::Utf16ToUtf8(Folder()) + "vide";
    fs::create_directories(empty);
    ::setenv("PATH", empty.c_str(), 1);
    RunBatchConversion();
    ::setenv("PATH", path.c_str(), 1);
    // An EPUB is a ZIP archive, so it begins with "PK".
    for (const char* name : {"a.epub", "b.epub"})
        EXPECT_EQ(Bytes(Folder() + u"dst/" + host::Utf8ToUtf16(name)).substr(0, 2), "PK") << name;
    ASSERT_FALSE(Boxes.Texts.empty());
    const std::string summary = Boxes.Texts.back();
    EXPECT_EQ(summary.rfind("2 document(s) converti(s), 0 échec(s).", 0), 0u) << summary;
    EXPECT_NE(summary.find("ebook-convert"), std::string::npos) << summary;
    // The first and the last occurrence are at the same place, so the tool is named once although
    // two books were written.
    EXPECT_EQ(summary.find("ebook-convert"), summary.rfind("ebook-convert"));
}

TEST_F(BatchWorkersTest, APlainTextRunAsksItsEncodingOnceAndEveryWorkerWritesInIt)
{
    const std::u16string source = Folder() + u"src/";
    fs::create_directories(host::Utf16ToUtf8(source));
    for (const char* name : {"a.rtf", "b.rtf", "c.rtf"})
        std::ofstream(host::Utf16ToUtf8(source) + name) << "{\\rtf1\\ansi Premi\\'e8re\\par Seconde\\par}";
    // Set explicitly so that a text encoding chosen earlier cannot influence the run.
    platform::LoadSaveOptions().TxtEncoding = -1;
    dialogruns::AcceptRun<dialogs::TBatConvForm>() = [&](TBatConvForm& form) {
        form.Find<platform::TCheckBox>("RTFChkBx")->SetChecked(true);
        form.Find<platform::TComboBox>("DestFmtCmbBx")->SetItemIndex(BatchTargetOfName("TXT"));
        form.Find<platform::TEdit>("SrcPathEdt")->SetWideCaption(source);
        form.Find<platform::TEdit>("DestPathEdt")->SetWideCaption(Folder() + u"dst/");
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    int32_t asked = 0;
    // Answers the encoding question without showing the form and counts how often it is asked.
    dialogruns::AcceptRun<dialogs::TTextConvForm>() = [&](TTextConvForm& form) {
        ++asked;
        form.ChooseEncoding(1); // UTF-8 with its byte-order mark
        auto* ends = form.Find<platform::TComboBox>("LineEndCmb");
        ends->SetItemIndex(2); // LF alone
        // Selecting the item in code is followed by a direct call of the handler, so that the form
        // takes over the new line end.
        ends->OnChange(ends);
        return true;
    };
    RunBatchConversion();
    // The fixture's TearDown does not reset this hook, so the test does it before its local
    // counter goes out of scope.
    dialogruns::AcceptRun<dialogs::TTextConvForm>() = [](TTextConvForm& form) {
        return form.ShowModal() == platform::ModalResult::Ok;
    };
    EXPECT_EQ(asked, 1);
    // The byte-order mark, then "è" as the two bytes C3 A8, then a single LF between the
    // paragraphs and none after the last. The same bytes in all three files show that each worker
    // received the choice.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(Bytes(Folder() + u"dst/" + host::Utf8ToUtf16(name)), "\xEF\xBB\xBFPremi\xC3\xA8re\nSeconde")
            << name;
    EXPECT_EQ(BatchTextEncoding().Encoding, -1) << "the run's encoding ends with it";
}

} // namespace
