/*
 * Checks how temporary names are handed out and which leftovers a cleaning removes. The fixture
 * points the program location at a scratch folder, so files written under Temp/ there are the ones
 * GetTempFolder and CleanTempFolder see. Names come from running counters, which makes the
 * expected numbers depend on the order of calls within a test. A listening instance socket plays
 * the part of a second running copy, which holds the cleaning back.
 */
#include "platform/system/TempFiles.h"

#include "platform/system/AppFolders.h"
#include "platform/system/RunningInstances.h"
#include "tests/platform/PlatformTestSupport.h"

#include "host/shell/InstanceChannel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
using namespace platform;

class TempFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, because the location set below is itself part of the platform
        // state.
        ResetPlatformState();
        m_medium = std::make_unique<TScratchFolder>();
        // A private temporary folder for each test.
        SetProgramLocation(TProgramLocation{m_medium->Path() + u"corvalen", m_medium->Path(),
                                            RemoveTrailingBackslash(m_medium->Path()), true});
    }
    void TearDown() override
    {
        // State goes back before the folder is deleted, so the platform does not keep a location
        // that no longer exists.
        ResetPlatformState();
        m_medium.reset();
    }
    std::unique_ptr<TScratchFolder> m_medium;
};

TEST_F(TempFilesTest, NamesAreNewEvenWhenNoFileWasMade)
{
    const std::u16string first = NewTempFileName(u".rtf");
    const std::u16string second = NewTempFileName(u".rtf");
    EXPECT_NE(first, second);
    // The calls above took 0 and 1 without making a file. Number 2 is then found on disk and
    // passed over, so the recovery copy gets 3 and the plain name, which has no tilde, gets 4.
    EXPECT_EQ(first, GetTempFolder() + u"~Crv0.rtf");
    // A name that exists is skipped.
    m_medium->Write(u"Temp/~Crv2.cvb", "x");
    EXPECT_EQ(NewTempFileNameFor(TTempPurpose::RecoveryCopy), GetTempFolder() + u"~Crv3.cvb");
    EXPECT_EQ(NewPlainTempFileName(u".sh"), GetTempFolder() + u"Crv4.sh");
    const std::u16string folder = CreateTempSubfolder();
    // Subfolders count on their own from 0, although the file names have already reached 4.
    EXPECT_EQ(folder, GetTempFolder() + u"~Crv0/");
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_EQ(CreateTempSubfolder(), GetTempFolder() + u"~Crv1/");
}

TEST_F(TempFilesTest, TheTemporaryFolderIsPrivate)
{
    ResetPlatformState();
    ResetTempFolder();
    struct stat info;
    ASSERT_EQ(::stat(ToNativePath(GetTempFolder()).c_str(), &info), 0);
    // The mask 077 picks the rights of group and others: mode 0700 gives 0, while 0755 would give
    // 055 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_TRUE(TempFileUsable(u"probe.tmp"));
    EXPECT_FALSE(FileExists(GetTempFolder() + u"probe.tmp")) << "the probe is removed again";
}

TEST_F(TempFilesTest, RecoveryCopiesSurviveTheCleaningAtStart)
{
    m_medium->Write(u"Temp/~Crv1.tmp", "x");
    m_medium->Write(u"Temp/~Crv2.cvb", "recovery");
    m_medium->Write(u"Temp/~Crv3/inner.bmp", "x");
    m_medium->Write(u"Temp/other.txt", "x");
    // The start cleaning takes files and whole folders with the ~Crv prefix but spares the .cvb
    // copy. The exit cleaning takes that one too. A file without the prefix outlives both.
    CleanTempFolder(TTempCleanup::AtStart);
    EXPECT_FALSE(FileExists(GetTempFolder() + u"~Crv1.tmp"));
    EXPECT_TRUE(FileExists(GetTempFolder() + u"~Crv2.cvb"));
    EXPECT_FALSE(FolderExists(GetTempFolder() + u"~Crv3"));
    EXPECT_TRUE(FileExists(GetTempFolder() + u"other.txt"));
    CleanTempFolder(TTempCleanup::AtExit);
    EXPECT_FALSE(FileExists(GetTempFolder() + u"~Crv2.cvb"));
    EXPECT_TRUE(FileExists(GetTempFolder() + u"other.txt"));
}

TEST_F(TempFilesTest, NothingIsCleanedWhileAnotherCopyRuns)
{
    m_medium->Write(u"Temp/~Crv1.tmp", "x");
    host::TInstanceServer other;
    // Listening in the shared socket folder is enough to count as another copy. The callback just
    // has to exist.
    ASSERT_TRUE(other.Listen(host::InstanceSocketFolder() + "/instance-other-copy",
                             [](uint32_t, const std::string&) { return 0; }));
    CleanTempFolder(TTempCleanup::AtStart);
    EXPECT_TRUE(FileExists(GetTempFolder() + u"~Crv1.tmp"));
    // With the socket closed, the same call removes the same file, which shows that the other copy
    // was what held it back.
    other.Close();
    CleanTempFolder(TTempCleanup::AtStart);
    EXPECT_FALSE(FileExists(GetTempFolder() + u"~Crv1.tmp"));
}
