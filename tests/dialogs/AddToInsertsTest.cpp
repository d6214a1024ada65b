// "Ajouter la sélection du document aux inserts": the subfolders the settings remember, table cells
// among the tables, a single picture through the picture dialog.

#include "dialogs/format/InsertDialogs.h"

#include "files/SaveSelection.h"
#include "files/rtf/RtfPictures.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "tests/files/FilesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class AddToInsertsTest : public files::TFilesTest {
protected:
    void SetUp() override
    {
        // The base class goes first, and its Folder() and FileShell are used below.
        files::TFilesTest::SetUp();
        // The insert memory and the clip library options outlive a single test: the first is reset
        // and the second saved, so that no remembered folder leaks from one test into another.
        files::InsertMemory() = files::TInsertMemory{};
        m_saved = platform::ClipLibraryOptions();
        FileShell.Inserts = Folder() + u"inserts/";
        std::filesystem::create_directories(host::Utf16ToUtf8(FileShell.Inserts + u"Lettres"));
    }
    void TearDown() override
    {
        platform::ClipLibraryOptions() = m_saved;
        files::TFilesTest::TearDown();
    }
    std::u16string Inserts() const { return FileShell.Inserts; }
    // Records each save request and replies from SaveAnswers; with no answer in the list the
    // dialog counts as cancelled.
    files::TFakeFileDialogs Dialogs;

private:
    platform::TClipLibraryOptions m_saved;
};

TEST_F(AddToInsertsTest, TextStartsInTheRememberedFolderAndTableCellsAmongTheTables)
{
    // The cells "un" and "deux" are paragraphs 0 and 1, and "bonjour" is paragraph 3. The
    // selections below give paragraph and offset pairs: (0, 0) to (1, 4) ends after the four
    // letters of "deux", and (3, 0) to (3, 7) covers "bonjour".
    model::TDoc* doc = LoadRtf(
        "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl un\\cell deux\\cell\\row\\pard bonjour\\par}");
    ASSERT_TRUE(doc);
    platform::TClipLibraryOptions& options = platform::ClipLibraryOptions();
    options.AddTextClipRecentFolder = u"Lettres";

    // The cells: proposed under "Tableaux" (cancelled here); the folder remembered for texts stays.
    doc->Select().SetSelection(0, 0, 1, 4, 1);
    ASSERT_TRUE(doc->IsCellSelection(doc->Select().Ranges()));
    EXPECT_FALSE(dialogs::ShowAddSelectionToInsertsDialog(*doc));
    ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
    EXPECT_EQ(Dialogs.SaveRequests[0].FileName, Inserts() + u"Tableaux/un.rtf");
    EXPECT_EQ(options.AddTextClipRecentFolder, u"Lettres");

    // Text: proposed in the remembered folder; the folder chosen is remembered in the settings.
    doc->Select().SetSelection(3, 0, 3, 7, 1);
    // The answer differs from the proposal in both folder and name, so the checks can tell the
    // folder chosen, "Images", from the one proposed, "Lettres".
    Dialogs.SaveAnswers = {{Inserts() + u"Images/salut.rtf", model::DocFormat::Rtf}};
    EXPECT_TRUE(dialogs::ShowAddSelectionToInsertsDialog(*doc));
    ASSERT_EQ(Dialogs.SaveRequests.size(), 2u);
    EXPECT_EQ(Dialogs.SaveRequests[1].FileName, Inserts() + u"Lettres/bonjour.rtf");
    EXPECT_TRUE(std::filesystem::exists(host::Utf16ToUtf8(Inserts() + u"Images/salut.rtf")));
    EXPECT_EQ(options.AddTextClipRecentFolder, u"Images");
    EXPECT_EQ(FileShell.InsertRefreshes, 1) << "the inserts page reads the folder again";

    // Cancelled: nothing forgotten.
    Dialogs.SaveAnswers.clear();
    EXPECT_FALSE(dialogs::ShowAddSelectionToInsertsDialog(*doc));
    EXPECT_EQ(options.AddTextClipRecentFolder, u"Images");
    EXPECT_EQ(FileShell.InsertRefreshes, 1);
}

TEST_F(AddToInsertsTest, ASinglePictureGoesToThePictureFolderRemembered)
{
    model::TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_TRUE(doc);
    model::TShape* picture = doc->Shapes().NewShape();
    ASSERT_TRUE(files::MakeSolidFillPicture(*picture, 0x336699));
    // The shape is put straight into the list of selected shapes, with no text selected.
    doc->Select().SelectedShapes() = {picture};
    platform::ClipLibraryOptions().AddGraphicClipRecentFolder = u"Lettres";
    Dialogs.SaveAnswers = {{Inserts() + u"Images/fleur.png", 5}};
    EXPECT_TRUE(dialogs::ShowAddSelectionToInsertsDialog(*doc));
    ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
    EXPECT_TRUE(Dialogs.SaveRequests[0].PictureFormats);
    // The proposal is a numbered name, where a text selection proposes its own first words.
    EXPECT_EQ(Dialogs.SaveRequests[0].FileName, Inserts() + u"Lettres/Insert 1.png");
    EXPECT_TRUE(std::filesystem::exists(host::Utf16ToUtf8(Inserts() + u"Images/fleur.png")));
    // Pictures have their own remembered folder, separate from the one for texts, and it too
    // follows the user's choice.
    EXPECT_EQ(platform::ClipLibraryOptions().AddGraphicClipRecentFolder, u"Images");
}

} // namespace
