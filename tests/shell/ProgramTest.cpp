/*
 * Runs `shell::RunProgram` against parts that log each step instead of doing it, then compares the
 * log, the exit code and the reported errors. The parts can bend the run in two ways: a hand-over
 * that takes all the files, and a step that throws. The command-line arguments are process-wide
 * and outlive a test, so each test that calls `RunProgram` sets them first. The last test works
 * without the parts and reads the last run version from small ini files.
 */
#include "shell/Program.h"

#include "platform/settings/TIniFile.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/CommandLine.h"
#include "platform/system/RunningInstances.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using shell::TStep;

/// Parts that record the steps; the hand-over and the loop are scripted.
class TRecordingParts final : public shell::TProgramParts {
public:
    void Run(TStep step) override
    {
        // The step is logged before the throw, so `Ran(FailAt)` is true even though that step
        // failed.
        Steps.push_back(step);
        if (step == FailAt)
            throw std::runtime_error("boom");
    }
    platform::TSettingsStorage& Settings() override { return m_store; }
    void ReadHotKeys(platform::TSettingsStorage&) override { HotKeysRead = true; }
    // Scripts the two outcomes: with `OtherCopyTakesAll` the result says handed over and
    // `FilesLeft` keeps its default; otherwise the whole list comes back as left over, for this
    // copy to open itself.
    platform::THandOverResult HandOver(const platform::TStartupCommandLine& commandLine) override
    {
        platform::THandOverResult result;
        result.HandedOver = OtherCopyTakesAll;
        if (!OtherCopyTakesAll)
            result.FilesLeft = commandLine.Files;
        return result;
    }
    void SetFilesToOpen(const std::vector<std::u16string>& files,
                        platform::TStartupOpenMode openMode) override
    {
        Files = files;
        OpenMode = openMode;
    }
    // These answer no throughout, so a run meets no documents to bring back, no minimised form, no
    // removed drive and no replaced settings.
    bool HasDocumentsToBringBack() override { return false; }
    bool IsMainFormMinimised() override { return false; }
    bool DriveRemoved() override { return false; }
    bool ClosingForDriveRemoval() override { return false; }
    bool SettingsReplaced() override { return false; }
    void ReportFatalError(const std::string& message) override { Errors.push_back(message); }

    // Tells whether a step was reached at least once; its place and how often it ran are not
    // checked.
    bool Ran(TStep step) const { return std::find(Steps.begin(), Steps.end(), step) != Steps.end(); }
    std::vector<TStep> Steps;
    std::vector<std::u16string> Files;
    // Starts as `NoFiles`, so finding `Open` after a run proves that `SetFilesToOpen` was called.
    platform::TStartupOpenMode OpenMode = platform::TStartupOpenMode::NoFiles;
    bool OtherCopyTakesAll = false;
    bool HotKeysRead = false;
    // The default has to differ from the steps a run goes through, or a plain run would throw
    // there.
    TStep FailAt = TStep(255);
    std::vector<std::string> Errors;

private:
    platform::TSettingsStorage m_store;
};

TEST(ProgramTest, StartsAndEndsInItsOrder)
{
    // `RunProgram` looks at these arguments as well as at its `commandLine` parameter, as the
    // uninstall test shows.
    platform::SetCommandLineArguments({});
    TRecordingParts parts;
    platform::TStartupCommandLine commandLine;
    commandLine.Files = {u"/tmp/lettre.rtf"};
    commandLine.OpenMode = platform::TStartupOpenMode::Open;
    EXPECT_EQ(shell::RunProgram(parts, commandLine), 0);
    // The end is not a plain reversal of the start. Options are saved before the first part is
    // freed, and the end sound is played while the sound manager still exists.
    const std::vector<TStep> expected = {
        TStep::ApplyUserFolderChange,
        TStep::CreateSoundManager,
        TStep::CreateClipboardManager,
        TStep::CreateInlinePreviewCache,
        TStep::CreateAutocorrectManager,
        TStep::DistributeUpdatedFiles,
        TStep::SetTitleAndIcon,
        TStep::PlayStartSound,
        TStep::CreateSharedManagers,
        TStep::CreateToolbarManager,
        TStep::CreateMainForm,
        TStep::CreateMenus,
        TStep::CreateToolbarMenus,
        TStep::CreateFindReplaceForm,
        TStep::CreateDocDispatcher,
        TStep::LoadOptions,
        TStep::ApplyToolbarMetrics,
        TStep::SetMainCaption,
        TStep::ShowMainFormEarly,
        TStep::OfferRecoveryCopies,
        TStep::PostEndOfStartup,
        TStep::ShowMainForm,
        TStep::RequestUIUpdate,
        TStep::RegisterGlobalHotKeys,
        TStep::RunLoop,
        TStep::UnregisterGlobalHotKeys,
        TStep::SaveOptions,
        TStep::FreeDocDispatcher,
        TStep::FreeFindReplaceForm,
        TStep::FreeToolWindows,
        TStep::FreeInlinePreviewCache,
        TStep::FreeClipboardManager,
        TStep::FreeMainForm,
        TStep::FreeToolbarManager,
        TStep::FreeSharedManagers,
        TStep::PlayEndSound,
        TStep::FreeAutocorrectManager,
        TStep::FreeSoundManager,
        TStep::FreeFormatPalette,
        TStep::RunPendingProgram,
        TStep::CleanTempFolder,
        TStep::PruneBackups,
        TStep::FinishModules,
    };
    // Stops the test on a different length, because the loop indexes `Steps` by the size of
    // `expected` and would run past a shorter log.
    ASSERT_EQ(parts.Steps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(parts.Steps[i], expected[i]) << "step " << i << ": " << shell::StepName(parts.Steps[i]);
    EXPECT_TRUE(parts.HotKeysRead);
    // `HandOver` returned the file as left over, and the same list has to arrive in
    // `SetFilesToOpen`.
    EXPECT_EQ(parts.Files, commandLine.Files);
    EXPECT_EQ(parts.OpenMode, platform::TStartupOpenMode::Open);
}

TEST(ProgramTest, ASecondCopyThatHandedEverythingOverEndsWithoutWritingOptions)
{
    platform::SetCommandLineArguments({});
    TRecordingParts parts;
    parts.OtherCopyTakesAll = true;
    platform::TStartupCommandLine commandLine;
    commandLine.Files = {u"/tmp/lettre.rtf"};
    commandLine.OpenMode = platform::TStartupOpenMode::Open;
    EXPECT_EQ(shell::RunProgram(parts, commandLine), 0);
    EXPECT_FALSE(parts.Ran(TStep::CreateMainForm)) << "no window";
    EXPECT_FALSE(parts.Ran(TStep::SaveOptions));
    EXPECT_TRUE(parts.Ran(TStep::FinishModules)) << "the final steps still run";
    EXPECT_TRUE(parts.Errors.empty()) << "the hand-over is a silent end";
}

TEST(ProgramTest, AnErrorDuringStartUpIsReportedAndSkipsTheRest)
{
    platform::SetCommandLineArguments({});
    TRecordingParts parts;
    // This step comes after `CreateMainForm` and before `LoadOptions` in the order above, so the
    // options have not been loaded when it throws.
    parts.FailAt = TStep::CreateDocDispatcher;
    EXPECT_EQ(shell::RunProgram(parts, {}), 1);
    ASSERT_EQ(parts.Errors.size(), 1u);
    EXPECT_EQ(parts.Errors[0], "boom");
    EXPECT_FALSE(parts.Ran(TStep::RunLoop));
    EXPECT_FALSE(parts.Ran(TStep::SaveOptions));
    EXPECT_TRUE(parts.Ran(TStep::CleanTempFolder));
}

TEST(ProgramTest, UninstallingEndsAtOnce)
{
    // The switch arrives through the process-wide arguments while the parsed command line stays
    // empty; the run returns 0 without a single step.
    platform::SetCommandLineArguments({u"-ui", u"x"});
    TRecordingParts parts;
    EXPECT_EQ(shell::RunProgram(parts, {}), 0);
    EXPECT_TRUE(parts.Steps.empty());
    // Puts the empty list back, since the arguments would otherwise stay set after this test.
    platform::SetCommandLineArguments({});
}

TEST(ProgramTest, TheLastRunVersionComesFromGeneralElseInternal)
{
    struct TCase {
        const char* Name;
        const char* Ini;
        int32_t Version;
    };
    // A value of 0 counts as absent: in the third row the general 0 gives way to the internal
    // 10900001. With neither key present the answer is 10310001.
    const TCase cases[] = {
        {"general", "[General]\nLastRunVer=11200003\n[Internal]\nLastRunVer=10900000\n", 11200003},
        {"only internal", "[Internal]\nLastRunVer=10900000\n", 10900000},
        {"zero under general", "[General]\nLastRunVer=0\n[Internal]\nLastRunVer=10900001\n", 10900001},
        {"none", "[General]\nRunCount=3\n", 10310001},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "lastrun.ini";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The unnamed stream closes at the end of the statement, so the text is in the file before
        // `TIniFile` opens it. Each case truncates the text of the one before.
        std::ofstream(file) << c.Ini;
        platform::TIniFile store(file.u16string(), true, platform::TIniFile::TMode::Read);
        EXPECT_EQ(shell::ReadLastRunVersion(store), c.Version);
    }
    std::filesystem::remove(file);
}

} // namespace
