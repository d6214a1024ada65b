/*
 * Checks how document paths are shortened so that they survive a move of the program or its
 * medium, and how they are expanded again. One percent sign stands for the user folder and two for
 * the medium the program runs from; other paths pass through unchanged. The results depend on the
 * global program location, so each test starts from a reset state and sets the location it needs.
 */
#include "platform/settings/PortablePaths.h"

#include "platform/system/AppFolders.h"
#include "platform/system/ProgramState.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
using namespace platform;

class PortablePathsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }

    // A program running from a medium mounted at `medium`.
    void RunFrom(const std::u16string& medium)
    {
        // The fields are the program file, its folder with a closing slash, the medium without
        // one, and the flag for portable mode.
        SetProgramLocation(
            TProgramLocation{medium + u"/Corvalen/corvalen", medium + u"/Corvalen/", medium, true});
    }
};

TEST_F(PortablePathsTest, PathsUnderTheUserFolderStartWithPercent)
{
    const std::u16string user = GetAppFolder(TAppFolder::User);
    // The percent sign replaces the folder together with its closing slash, so the rest must start
    // without one.
    ASSERT_EQ(user.back(), u'/');
    EXPECT_EQ(EncodePortablePath(user + u"Lettres/a.rtf"), u"%Lettres/a.rtf");
    EXPECT_EQ(DecodePortablePath(u"%Lettres/a.rtf"), user + u"Lettres/a.rtf");
    // Paths compare exactly: another case is another folder.
    std::u16string other = user;
    // Changes the second character, such as the h of "/home", so that the path is sure to differ
    // from the user folder.
    other[1] = other[1] == u'h' ? u'H' : u'h';
    EXPECT_EQ(EncodePortablePath(other + u"a.rtf"), other + u"a.rtf");
    EXPECT_EQ(EncodePortablePath(u"/srv/docs/a.rtf"), u"/srv/docs/a.rtf");
    EXPECT_EQ(DecodePortablePath(u"/srv/docs/a.rtf"), u"/srv/docs/a.rtf");
    EXPECT_EQ(DecodePortablePath(u""), u"");
}

TEST_F(PortablePathsTest, PathsOnTheProgramsMediumStartWithTwoPercents)
{
    TScratchFolder medium;
    // Path() ends with a slash; it is cut off because RunFrom adds its own.
    const std::u16string drive = medium.Path().substr(0, medium.Path().size() - 1);
    RunFrom(drive);
    EXPECT_EQ(GetAppFolder(TAppFolder::User), drive + u"/Corvalen/");
    // This path lies both in the user folder and on the medium; the user folder is tried first and
    // wins.
    EXPECT_EQ(EncodePortablePath(drive + u"/Corvalen/Lettres/a.rtf"), u"%Lettres/a.rtf");
    EXPECT_EQ(EncodePortablePath(drive + u"/Docs/a.rtf"), u"%%/Docs/a.rtf");
    EXPECT_EQ(DecodePortablePath(u"%%/Docs/a.rtf"), drive + u"/Docs/a.rtf");
    // A folder whose name merely begins like the medium's is not on it.
    EXPECT_EQ(EncodePortablePath(drive + u"x/a.rtf"), drive + u"x/a.rtf");
    EXPECT_EQ(EncodePortablePath(u"/srv/a.rtf"), u"/srv/a.rtf");

    // While settings are saved for an installation, the path that was shortened above must stay
    // complete.
    SetProgramState(ProgramState::SavingForInstall, true);
    EXPECT_EQ(EncodePortablePath(drive + u"/Docs/a.rtf"), drive + u"/Docs/a.rtf");
}

TEST_F(PortablePathsTest, AMediumMountedElsewhereIsFound)
{
    TScratchFolder root;
    const std::u16string now = root / u"media/u/NEW";
    root.Write(u"media/u/NEW/Docs/a.rtf", "x");
    RunFrom(now);
    std::u16string path = root / u"media/u/OLD/Docs/a.rtf";
    // The path names the old mount folder OLD. The same file exists under NEW, where the program
    // runs now, so the path is rewritten to it.
    FixPortableDrive(path);
    EXPECT_EQ(path, now + u"/Docs/a.rtf");

    std::u16string missing = root / u"media/u/OLD/Docs/none.rtf";
    const std::u16string before = missing;
    // The new medium has no such file, so the path is left as it was instead of pointing to
    // another missing file.
    FixPortableDrive(missing);
    EXPECT_EQ(missing, before);

    // After the reset the program is no longer portable, and the very path that was rewritten
    // above stays untouched.
    ResetPlatformState();
    std::u16string fixedMode = root / u"media/u/OLD/Docs/a.rtf";
    FixPortableDrive(fixedMode);
    EXPECT_EQ(fixedMode, root / u"media/u/OLD/Docs/a.rtf");
}

TEST_F(PortablePathsTest, Utf8ByteOrderMark)
{
    TScratchFolder folder;
    EXPECT_TRUE(HasUtf8Bom(folder.Write(u"a.txt", "\xEF\xBB\xBFtext")));
    EXPECT_FALSE(HasUtf8Bom(folder.Write(u"b.txt", "text")));
    // A file shorter than the three-byte mark must give false, even though its only byte matches
    // the first of them.
    EXPECT_FALSE(HasUtf8Bom(folder.Write(u"c.txt", "\xEF")));
    EXPECT_FALSE(HasUtf8Bom(folder / u"missing.txt"));
}
