/*
 * Checks where the program keeps its files and how it takes paths apart, first under the desktop's
 * XDG variables, then beside a portable program. The expected folders are built from the same
 * environment variables the lookups depend on, so no path of the test machine is written down. The
 * fixture resets the platform state before and after each test, because tests here move the
 * program location and the current folder. Scratch folders hold whatever a test writes.
 */
#include "platform/system/AppFolders.h"

#include "platform/system/TempFiles.h"
#include "tests/platform/PlatformTestSupport.h"

#include "host/base/Utf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
using namespace platform;

class AppFoldersTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
};

static std::u16string Environment(const char* name)
{
    return host::Utf8ToUtf16(std::getenv(name));
}

TEST_F(AppFoldersTest, FoldersFollowTheDesktopConventions)
{
    // Folder names come back with a closing slash, so a file name can be appended directly, as the
    // settings and table names below are.
    EXPECT_EQ(GetAppFolder(TAppFolder::Common), Environment("XDG_DATA_HOME") + u"/Corvalen/");
    EXPECT_EQ(GetAppFolder(TAppFolder::CommonHidden), Environment("XDG_DATA_HOME") + u"/Corvalen/Hidden/");
    EXPECT_EQ(GetAppFolder(TAppFolder::UserData), Environment("XDG_CONFIG_HOME") + u"/Corvalen/");
    EXPECT_EQ(GetAppFolder(TAppFolder::UserSpelling), GetAppFolder(TAppFolder::User) + u"Orthographe/");
    EXPECT_TRUE(FolderExists(GetAppFolder(TAppFolder::UserSpelling)));
    EXPECT_EQ(GetTempFolder(), Environment("XDG_CACHE_HOME") + u"/Corvalen/Temp/");
    // The number picks the proposal: 0 gives the user folder itself, 3 its Documents subfolder,
    // and 1 the desktop's own documents folder.
    EXPECT_EQ(DefaultFolderFor(0), GetAppFolder(TAppFolder::User));
    EXPECT_EQ(DefaultFolderFor(3), GetAppFolder(TAppFolder::User) + u"Documents/");
    // Documents are proposed in the desktop's documents folder, which exists once asked for.
    EXPECT_EQ(DefaultFolderFor(1), GetSpecialFolderPath(TSpecialFolder::Documents));
    EXPECT_TRUE(FolderExists(DefaultFolderFor(1)));
    EXPECT_EQ(GetDefaultTableFileName(), GetAppFolder(TAppFolder::User) + u"Tableau par défaut.rtf");
    // A bare name is placed in the user data folder, while an absolute one passes through
    // unchanged.
    EXPECT_EQ(ResolveSettingsFileName(u"x.ini"), GetAppFolder(TAppFolder::UserData) + u"x.ini");
    EXPECT_EQ(ResolveSettingsFileName(u"/etc/x.ini"), u"/etc/x.ini");
}

TEST_F(AppFoldersTest, PortableModeKeepsEverythingBesideTheProgram)
{
    TScratchFolder medium;
    SetProgramLocation(
        TProgramLocation{medium / u"corvalen", medium.Path(), RemoveTrailingBackslash(medium.Path()), true});
    for (TAppFolder kind : {TAppFolder::Common, TAppFolder::UserData, TAppFolder::User})
        EXPECT_EQ(GetAppFolder(kind), medium.Path());
    EXPECT_EQ(GetAppFolder(TAppFolder::CommonPublic), medium.Path() + u"Public/");
    // Comes after the move to the new location, so the next lookup works from the medium.
    ResetTempFolder();
    EXPECT_EQ(GetTempFolder(), medium.Path() + u"Temp/");
    EXPECT_EQ(ResolveSettingsFileName(u"Corvalen.ini"), medium.Path() + u"Corvalen.ini");
}

TEST_F(AppFoldersTest, PathPieces)
{
    EXPECT_EQ(SplitPathComponents(u"/home/u/a.rtf"), (std::vector<std::u16string>{u"home", u"u", u"a.rtf"}));
    // Doubled and closing slashes give no empty pieces. The leading slash above leaves no trace
    // either, so the pieces alone do not tell an absolute path from a relative one.
    EXPECT_EQ(SplitPathComponents(u"rel//x/"), (std::vector<std::u16string>{u"rel", u"x"}));
    EXPECT_EQ(ExtractFileName(u"/a/b.docx"), u"b.docx");
    // Only a dot inside the last component counts, and not when it opens the name. With several
    // dots the last one decides, and the dot belongs to the result.
    EXPECT_EQ(ExtractFileExt(u"/a.b/c"), u"");
    EXPECT_EQ(ExtractFileExt(u"/a/.profile"), u"");
    EXPECT_EQ(ExtractFileExt(u"/a/b.tar.gz"), u".gz");
    EXPECT_EQ(AddTrailingBackslash(u"/a"), u"/a/");
    EXPECT_EQ(AddTrailingBackslash(u"/a/"), u"/a/");
    // All closing slashes go, not just one, but the root keeps its own because nothing would
    // remain.
    EXPECT_EQ(RemoveTrailingBackslash(u"/a//"), u"/a");
    EXPECT_EQ(RemoveTrailingBackslash(u"/"), u"/");
}

TEST_F(AppFoldersTest, FoldersAndTheCurrentFolder)
{
    TScratchFolder folder;
    EXPECT_TRUE(IsFolderEmpty(folder.Path()));
    EXPECT_TRUE(ForceFolders(folder / u"a/b/c"));
    EXPECT_FALSE(IsFolderEmpty(folder.Path()));
    EXPECT_TRUE(FolderExists(folder / u"a/b/c"));
    EXPECT_FALSE(FolderExists(folder.Write(u"file", "x")));
    EXPECT_TRUE(FileExists(folder / u"file"));
    // A link that names nothing still takes its name.
    ASSERT_EQ(::symlink("nowhere", ToNativePath(folder / u"dangling").c_str()), 0);
    // FileExists looks at what the link leads to, PathExists at the entry itself.
    EXPECT_FALSE(FileExists(folder / u"dangling"));
    EXPECT_TRUE(PathExists(folder / u"dangling"));
    EXPECT_TRUE(PathExists(folder / u"file"));
    EXPECT_TRUE(PathExists(folder / u"a"));
    EXPECT_FALSE(PathExists(folder / u"missing"));
    EXPECT_FALSE(PathExists(u""));

    const std::u16string before = GetCurrentFolder();
    PushCurrentDirectory(folder / u"a");
    EXPECT_EQ(GetCurrentFolder(), folder / u"a/");
    PopCurrentDirectory();
    // One pop more than there were pushes: it has to leave the current folder alone.
    PopCurrentDirectory();
    EXPECT_EQ(GetCurrentFolder(), before);
}

TEST_F(AppFoldersTest, NamesEndingInASeparatorAreRefused)
{
    TRecordingMessageBoxes boxes;
    EXPECT_TRUE(CheckLocationName(u"Lettres"));
    EXPECT_FALSE(CheckLocationName(u"Lettres/"));
    EXPECT_FALSE(CheckLocationName(u"Lettres\\"));
    // Each refused name shows the message once, and the accepted name shows none.
    EXPECT_EQ(boxes.Texts, (std::vector<std::string>(2, "Cet emplacement n'est pas autorisé.")));
}

TEST_F(AppFoldersTest, WithoutAPickerNoFolderIsChosen)
{
    // The path is both input and output, so a start value shows that a refusal leaves it
    // untouched.
    std::u16string path = u"/tmp";
    EXPECT_FALSE(BrowseForFolder(u"Dossier", path));
    EXPECT_EQ(path, u"/tmp");
}
