/*
 * Checks the lists of recent files and folders: how they are stored, how new names enter, and when
 * entries are dropped. A list reads the global options and the settings version at the time of a
 * call, so the tests set those first and the fixture resets them.
 */
#include "platform/settings/TFileList.h"

#include "platform/settings/OptionRecords.h"
#include "platform/settings/TIniFile.h"
#include "platform/system/AppFolders.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
using namespace platform;

class TFileListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
};

TEST_F(TFileListTest, SavesPortablePathsUnderNumberedKeysAndReadsThemBack)
{
    TScratchFolder folder;
    const std::u16string user = GetAppFolder(TAppFolder::User);
    TFileList list(TFileList::TKind::Folders);
    list.Entries() = {user + u"Lettres/", u"/srv/partage/"};
    list.SetLocked(true);
    TIniFile writer(folder / u"l.ini", false, TIniFile::TMode::Write);
    list.Save("DocPaths", writer);
    // The user folder is stored as a percent sign, so the entry stays valid if that folder moves;
    // a path outside it is written whole.
    EXPECT_EQ(writer.WrittenText(), "[DocPaths]\r\n1=%Lettres/\r\n2=/srv/partage/\r\nLocked=1");

    auto reader = TIniFile::FromText(writer.WrittenText(), true);
    TFileList loaded(TFileList::TKind::Folders);
    loaded.Load("DocPaths", *reader);
    EXPECT_EQ(loaded.Entries(), list.Entries());
    EXPECT_TRUE(loaded.Locked());
}

TEST_F(TFileListTest, ReadsStopAtTheFirstMissingKeyAndOldListsUseLetters)
{
    auto ini = TIniFile::FromText("[L]\r\n1=/a\r\n2=\r\n3=/c\r\nCount=3\r\nA=/x\r\nB=\r\nC=/z\r\n", true);
    TFileList list(TFileList::TKind::Files);
    list.Load("L", *ini);
    // Numbered reading ends at the empty entry 2, so /c is not reached.
    EXPECT_EQ(list.Entries(), (std::vector<std::u16string>{u"/a"}));
    SetSettingsVersions(10200003);
    list.Load("L", *ini);
    // The old version number switches to letters up to Count. Here the empty B is skipped and
    // reading goes on to C; the new entries replace the earlier /a.
    EXPECT_EQ(list.Entries(), (std::vector<std::u16string>{u"/x", u"/z"}));
}

TEST_F(TFileListTest, RecentNamesGoOnTopOnceAndTheListKeepsItsLength)
{
    GeneralOptions().Histories = 3;
    TFileList list(TFileList::TKind::Files);
    for (const char16_t* name : {u"/d/a.rtf", u"/d/b.rtf", u"/d/c.rtf", u"/d/a.rtf"})
        list.AddRecent(name);
    // With room for three, the second a.rtf moves to the top instead of being added again.
    EXPECT_EQ(list.Entries(), (std::vector<std::u16string>{u"/d/a.rtf", u"/d/c.rtf", u"/d/b.rtf"}));
    list.AddRecent(u"/d/A.RTF"); // another file on Linux
    EXPECT_EQ(list.Entries(), (std::vector<std::u16string>{u"/d/A.RTF", u"/d/a.rtf", u"/d/c.rtf"}));
    EXPECT_TRUE(list.Trim(1));
    // Trim tells whether it removed something, so the second call gives false.
    EXPECT_FALSE(list.Trim(1));
    list.SetLocked(true);
    list.AddRecent(u"/d/new.rtf");
    // A locked list takes no new name and loses none, even with a limit of 0.
    EXPECT_FALSE(list.Trim(0));
    EXPECT_EQ(list.Entries(), (std::vector<std::u16string>{u"/d/A.RTF"}));
}

TEST_F(TFileListTest, MissingEntriesGoWhenTheOptionsSaySo)
{
    TScratchFolder folder;
    const std::u16string kept = folder.Write(u"kept.rtf", "x");
    TFileList files(TFileList::TKind::Files);
    files.Entries() = {kept, folder / u"gone.rtf"};
    EXPECT_FALSE(files.Trim(-1));
    GeneralOptions().FlagsDOff |= FlagsDOff::DropMissingFromHistories;
    EXPECT_TRUE(files.Trim(-1));
    EXPECT_EQ(files.Entries(), (std::vector<std::u16string>{kept}));

    TFileList folders(TFileList::TKind::Folders);
    // The drive answer is fixed by the test, so the result does not depend on the machine.
    SetRemovableDriveAnswer(DriveOf(folder.Path()), false);
    folders.Entries() = {folder.Path(), folder / u"gone/"};
    EXPECT_TRUE(folders.RemoveMissing());
    EXPECT_EQ(folders.Entries(), (std::vector<std::u16string>{folder.Path()}));

    // A folder on a removable medium stays even while the medium is away.
    const std::u16string away = u"/media/nobody/CLE/Docs/";
    SetRemovableDriveAnswer(DriveOf(away), true);
    folders.Entries() = {away};
    EXPECT_FALSE(folders.RemoveMissing());
}
