/*
 * Exercises the services that the document model reaches through ModelPlatformServices: folders,
 * system-data records, command-line switches, folder copies, confirmations and temporary names.
 * Calls go in through the model's interface, and the results are checked against the platform's
 * own functions, scratch folders or recorded message boxes. System-data records are held in memory
 * and also come back from a file after a reload. The fixture therefore resets the state and
 * removes that file before each test, or a user folder recorded by one test would decide the
 * result of another.
 */
#include "platform/system/ModelPlatform.h"

#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/TSysData.h"
#include "platform/system/TempFiles.h"
#include "tests/platform/PlatformTestSupport.h"

#include "model/DocServices.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform;

class ModelPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPlatformState();
        // Every case starts without a system-data file, as on a first start.
        std::remove(ToNativePath(GetAppFolder(TAppFolder::UserData) + u"crv.dat").c_str());
    }
    void TearDown() override { ResetPlatformState(); }

    model::TPlatformServices& Services() { return ModelPlatformServices(); }
};

TEST_F(ModelPlatformTest, UserFolderComesFromTheSystemDataRecordElseTheDocumentsFolder)
{
    // Number 5 stands for the documents folder, and its trailing slash lets the checks below
    // append a name directly. Numbers 4 and -1 give an empty path instead of failing.
    const std::u16string documents = Services().SpecialFolderPath(5);
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(documents.back(), u'/');
    EXPECT_EQ(documents, GetSpecialFolderPath(TSpecialFolder::Documents));
    EXPECT_EQ(Services().SpecialFolderPath(4), u"");
    EXPECT_EQ(Services().SpecialFolderPath(-1), u"");

    LoadSystemData();
    EXPECT_EQ(Services().UserFolder(), documents + u"Corvalen/");

    // A recorded folder that exists wins once the folder worked out so far is forgotten.
    TScratchFolder chosen;
    // The record is stored without its final separator, so the later comparison with chosen.Path()
    // also checks that UserFolder puts it back.
    const std::u16string recorded = RemoveTrailingBackslash(chosen.Path());
    Services().SetSystemDataRecord(TSysData::UserFolderTag, recorded);
    EXPECT_EQ(Services().UserFolder(), documents + u"Corvalen/");
    Services().ResetUserFolder();
    EXPECT_EQ(Services().UserFolder(), chosen.Path());
    EXPECT_EQ(Services().DefaultTableFileName(), chosen.Path() + u"Tableau par défaut.rtf");

    // A recorded folder that is gone falls back to the documents folder.
    Services().SetSystemDataRecord(TSysData::UserFolderTag, chosen / u"gone");
    // Needed again, because UserFolder would otherwise keep answering with the folder it found for
    // the previous record.
    Services().ResetUserFolder();
    EXPECT_EQ(Services().UserFolder(), documents + u"Corvalen/");
}

TEST_F(ModelPlatformTest, SystemDataRecordsSurviveARestart)
{
    LoadSystemData();
    // The space and the accented letter check that the text comes back from the file unchanged.
    const std::u16string requested = u"/tmp/Dossier élève/Corvalen";
    Services().SetSystemDataRecord(TSysData::RequestedUserFolderTag, requested);
    Services().SetSystemDataRecord(TSysData::UserFolderTag, u"/a");
    // A second value for the same tag replaces the first. It is longer, so the record also has to
    // grow from two characters to four.
    Services().SetSystemDataRecord(TSysData::UserFolderTag, u"/bcd");
    Services().SetSystemDataRecord(300, u"/ignored");
    EXPECT_EQ(Services().SystemDataRecord(TSysData::RequestedUserFolderTag), requested);

    // What a new start reads from the file.
    ResetSystemData();
    LoadSystemData();
    EXPECT_EQ(Services().SystemDataRecord(TSysData::RequestedUserFolderTag), requested);
    EXPECT_EQ(Services().SystemDataRecord(TSysData::UserFolderTag), u"/bcd");
    EXPECT_EQ(Services().SystemDataRecord(300), u"");
    // 300 cut down to one byte would be 44. An empty record there shows that the write was dropped
    // and did not wrap round onto another tag.
    EXPECT_EQ(Services().SystemDataRecord(300 - 256), u"");
    EXPECT_EQ(Services().SystemDataRecord(TSysData::InterfaceScaleTag), u"");
}

TEST_F(ModelPlatformTest, CommandLineSwitches)
{
    // The upper-case -DLS counts as DontLoadSettings and -n as DontCreateNewDoc. The word dss has
    // no dash, so DontSaveSettings stays off, and a longer word that merely begins with fullscreen
    // does not turn on FullScreen.
    SetCommandLineArguments({u"-DLS", u"-fullscreen_is_not_a_switch", u"dss", u"-n", u"/home/u/a.rtf"});
    struct TCase {
        int Switch;
        bool Present;
    };
    // The last three rows lie outside the valid numbers: one below the first, one just past the
    // last and one far beyond. They must answer false.
    const TCase cases[] = {
        {int(TSwitch::DontLoadSettings), true},
        {int(TSwitch::DontCreateNewDoc), true},
        {int(TSwitch::DontSaveSettings), false},
        {int(TSwitch::FullScreen), false},
        {int(TSwitch::Print), false},
        {-1, false},
        {SwitchCount, false},
        {255, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Services().HasCommandLineSwitch(c.Switch), c.Present) << "switch " << c.Switch;
}

TEST_F(ModelPlatformTest, FolderEmptinessAndCopies)
{
    TScratchFolder source;
    TScratchFolder target;
    EXPECT_TRUE(Services().IsFolderEmpty(source.Path()));
    // Both trees get the same relative name with different bytes, so the content of the target
    // tells which file won. The subfolder makes the copy go below the top level.
    source.Write(u"a/b.txt", "new");
    target.Write(u"a/b.txt", "kept");
    EXPECT_FALSE(Services().IsFolderEmpty(source.Path()));

    // Without overwriting, the file already in the target is kept, and the call still returns
    // true: a skipped file is no failure.
    EXPECT_TRUE(Services().CopyFolderTree(source.Path(), target.Path(), false));
    EXPECT_EQ(ReadFileBytes(target / u"a/b.txt"), "kept");
    // The source stays: this is a copy, never a move.
    EXPECT_EQ(ReadFileBytes(source / u"a/b.txt"), "new");
    EXPECT_TRUE(Services().CopyFolderTree(source.Path(), target.Path(), true));
    EXPECT_EQ(ReadFileBytes(target / u"a/b.txt"), "new");
    EXPECT_EQ(ReadFileBytes(source / u"a/b.txt"), "new");
}

TEST_F(ModelPlatformTest, ConfirmationsAndMissingDialogsAnswerCautiously)
{
    TRecordingMessageBoxes boxes;
    boxes.Answer = ModalResult::No;
    EXPECT_EQ(Services().AskWithButtons(u"Écraser « a » ?",
                                        model::MessageButtons::Yes | model::MessageButtons::No, -1),
              model::ModalResult::No);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    // The UTF-16 question reaches the box as a narrow string with its accent and quotation marks
    // intact.
    EXPECT_EQ(boxes.Texts[0], "Écraser « a » ?");

    model::FolderChoice choice = model::FolderChoice::Move;
    bool overwrite = true;
    // With no dialog to ask, the call returns false and leaves both reference arguments alone:
    // Move and true go in and come out again.
    EXPECT_FALSE(Services().AskUserFolderChange(choice, overwrite));
    EXPECT_EQ(choice, model::FolderChoice::Move);
    EXPECT_TRUE(overwrite);
}

TEST_F(ModelPlatformTest, TemporaryNamesLieInTheTemporaryFolder)
{
    const std::u16string folder = ModelTempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'/');
    struct TCase {
        int Purpose;
        std::u16string_view Suffix;
    };
    // Purposes 2 and 3 have suffixes of their own, while the unknown 99 falls back to .tmp, the
    // suffix of purpose 0.
    const TCase cases[] = {{0, u".tmp"}, {2, u".rtf"}, {3, u".bmp"}, {99, u".tmp"}};
    std::u16string previous;
    for (const TCase& c : cases) {
        const std::u16string name = ModelTempFileNameFor(c.Purpose);
        // Searching from position 0 can only match at the very start, so a result of 0 means the
        // name begins with the folder.
        EXPECT_EQ(name.rfind(folder, 0), 0u) << c.Purpose;
        EXPECT_TRUE(name.ends_with(c.Suffix)) << c.Purpose;
        EXPECT_NE(name, previous);
        // Only a name is produced. The file does not exist until the caller creates it.
        EXPECT_FALSE(PathExists(name));
        previous = name;
    }
}
