/*
 * Checks the move of the user's folder to another place, on real files below the home directory
 * and with fake platform and shell objects. RelocateUserFolder takes its input from the platform's
 * records, the dialog answers and the shell, and leaves its result in the files and in the
 * records. The tests hold it to one rule: the old files are deleted and the record changed only
 * after a copy that really succeeded. Where something stands in the way, the old folder and its
 * record must be found as they were.
 */
#include "DocTestSupport.h"

#include "host/base/Utf.h"
#include "model/UserFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace model;

namespace fs = std::filesystem;

// Gives a test an old folder with one file at its top and one in a subfolder, so that a move has
// to handle both levels.
class UserFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        Root = fs::path(getenv("HOME")) / "relocation";
        // Clears what an earlier run, or the first half of a test that calls SetUp twice, has left
        // behind.
        fs::remove_all(Root);
        fs::create_directories(Root / "old" / "Sons");
        std::ofstream(Root / "old" / "Corvalen.ini") << "[General]";
        std::ofstream(Root / "old" / "Sons" / "a.cvn") << "son";
        // Record 6 names the folder in use and record 7 the folder wanted. A finished move shows
        // in record 6 taking the value of record 7.
        Platform.Records[6] = host::Utf8ToUtf16((Root / "old").string());
        Platform.Records[7] = host::Utf8ToUtf16((Root / "new").string());
    }
    void TearDown() override { fs::remove_all(Root); }

    fs::path Root;
    TFakePlatform Platform;
    TFakeShell Shell;
};

TEST_F(UserFolderTest, MovesAfterCheckingTheCopy)
{
    RelocateUserFolder();
    EXPECT_TRUE(fs::exists(Root / "new" / "Sons" / "a.cvn"));
    EXPECT_FALSE(fs::exists(Root / "old" / "Sons" / "a.cvn"));
    EXPECT_FALSE(fs::exists(Root / "old" / "Corvalen.ini"));
    EXPECT_EQ(Platform.Records[6], Platform.Records[7]);
    EXPECT_EQ(Platform.UserFolderResets, 1);
    EXPECT_EQ(Shell.Titles, 1);
}

TEST_F(UserFolderTest, WithoutARecordTheFolderInUseIsThePlatformsDefault)
{
    Platform.Records[6].clear();
    // The default folder ends with a slash, unlike the records, and the move must work with it all
    // the same.
    Platform.DefaultUserFolder = host::Utf8ToUtf16((Root / "old").string()) + u"/";
    RelocateUserFolder();
    EXPECT_TRUE(fs::exists(Root / "new" / "Sons" / "a.cvn"));
    EXPECT_FALSE(fs::exists(Root / "old" / "Corvalen.ini"));
    EXPECT_EQ(Platform.Records[6], Platform.Records[7]);
}

TEST_F(UserFolderTest, KeepsTheOldFolderWhenTheCopyFails)
{
    const std::u16string old = Platform.Records[6];
    Platform.CopyReally = false; // reported as done, but nothing was copied
    RelocateUserFolder();
    EXPECT_TRUE(fs::exists(Root / "old" / "Corvalen.ini"));
    EXPECT_EQ(Platform.Records[6], old);
    EXPECT_EQ(Platform.UserFolderResets, 0);

    // Now the reverse: the files may arrive, but the copy reports a failure, and that alone must
    // keep the old folder.
    Platform.CopyReally = true;
    Platform.CopyResult = false;
    RelocateUserFolder();
    EXPECT_TRUE(fs::exists(Root / "old" / "Corvalen.ini"));
    EXPECT_EQ(Platform.Records[6], old);
}

TEST_F(UserFolderTest, KeptFilesAreNotDeleted)
{
    // Without overwrite an existing different file stays in the new folder: the
    // source must not be deleted then.
    fs::create_directories(Root / "new");
    std::ofstream(Root / "new" / "Corvalen.ini") << "[autre]";
    Platform.DialogOverwrite = false;
    const std::u16string old = Platform.Records[6];
    RelocateUserFolder();
    EXPECT_TRUE(fs::exists(Root / "old" / "Corvalen.ini"));
    EXPECT_EQ(Platform.Records[6], old);
}

TEST_F(UserFolderTest, RefusesToCopyIntoItself)
{
    // The target lies inside the source, so the refusal has to come before any copy starts and
    // before the inner folder is created.
    Platform.Records[7] = host::Utf8ToUtf16((Root / "old" / "inner").string());
    const std::u16string old = Platform.Records[6];
    RelocateUserFolder();
    EXPECT_TRUE(Platform.Copies.empty());
    EXPECT_FALSE(fs::exists(Root / "old" / "inner"));
    EXPECT_EQ(Platform.Records[6], old);
}

TEST_F(UserFolderTest, CopyIgnoreCancelAndOtherCases)
{
    // With Copy the old files stay where they are, but the record still changes to the new folder.
    Platform.DialogChoice = FolderChoice::Copy;
    RelocateUserFolder();
    EXPECT_TRUE(fs::exists(Root / "old" / "Corvalen.ini"));
    EXPECT_TRUE(fs::exists(Root / "new" / "Corvalen.ini"));
    EXPECT_EQ(Platform.Records[6], Platform.Records[7]);

    // Builds the folders and both records anew, since after the copy record 6 already equals
    // record 7 and an unchanged record would prove nothing. The other settings of the fakes are
    // kept.
    SetUp();
    Platform.DialogOk = false;
    const std::u16string old = Platform.Records[6];
    RelocateUserFolder();
    EXPECT_EQ(Platform.Records[6], old);

    Platform.DialogOk = true;
    // The dialog is accepted again, so the other running instance is what stops the move here.
    Shell.OtherInstance = true;
    RelocateUserFolder();
    EXPECT_EQ(Platform.Records[6], old);

    Shell.OtherInstance = false;
    // With the dialog accepted and no other instance, switch 11 alone must leave the record as it
    // was.
    Platform.Switches.insert(11);
    RelocateUserFolder();
    EXPECT_EQ(Platform.Records[6], old);
}
