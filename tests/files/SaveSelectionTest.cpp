/*
 * Runs the commands that save pictures, a selection or an insert, and compares the resulting
 * files, message boxes and remembered state with what is expected. A test loads a small RTF
 * document, queues answers in the fake dialogs, calls the command and then reads the test folder
 * back. Picture naming and insert memory live outside the fixtures, so each fixture resets the
 * state it depends on after its base class has been set up. The folder rules for inserts are
 * checked separately on plain path strings, without a document or a disk.
 */
#include "tests/files/FilesTestSupport.h"

#include "files/Save.h"
#include "files/SaveSelection.h"
#include "files/rtf/RtfPictures.h"

#include "host/base/Utf.h"
#include "host/shell/AtomicFile.h"
#include "host/shell/Files.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TDocPosition.h"
#include "model/TShape.h"
#include "editing/SoundIds.h"

#include <filesystem>

using namespace files;
using namespace model;

namespace {

/// A shape of a document holding a small PNG picture; without one, a shape no file can be written of.
TShape* PictureShape(TDoc& doc, bool withPicture = true)
{
    TShape* shape = doc.Shapes().NewShape();
    if (withPicture) {
        EXPECT_TRUE(MakeSolidFillPicture(*shape, 0x336699));
    }
    return shape;
}

bool Exists(const std::u16string& path)
{
    return std::filesystem::exists(host::Utf16ToUtf8(path));
}

class SaveSelectionTest : public TFilesTest {
protected:
    void SetUp() override
    {
        TFilesTest::SetUp();
        // The naming outlives a test. Without this reset, a base name or number taken by one test
        // would show up in the names proposed in the next.
        PictureNaming() = TPictureNaming{};
    }
    // Answers in SaveAnswers are used in order, one per dialog shown. An empty list makes the
    // dialog count as cancelled.
    TFakeFileDialogs Dialogs;
};

} // namespace

// Only the first name comes from the dialog; the others are counted up from it. From Photo07,
// number 08 is occupied and skipped, so the three pictures become 07, 09 and 10, with the leading
// zero kept while the number needs it. The occupied file must keep its content.
TEST_F(SaveSelectionTest, PicturesFollowTheNumberOfTheFirstName)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_TRUE(doc);
    (void)WriteFile("Photo08.png", "taken");
    Dialogs.SaveAnswers = {{Folder() + u"Photo07.png", 5}};
    std::vector<TShape*> pictures{PictureShape(*doc), PictureShape(*doc), PictureShape(*doc)};
    // The result is the number of pictures written, not the last number used.
    EXPECT_EQ(SavePictures(*doc, pictures), 3);
    EXPECT_TRUE(Exists(Folder() + u"Photo07.png"));
    EXPECT_TRUE(Exists(Folder() + u"Photo09.png"));
    EXPECT_TRUE(Exists(Folder() + u"Photo10.png"));
    EXPECT_FALSE(Exists(Folder() + u"Photo11.png"));
    EXPECT_EQ(host::ReadFileString(host::Utf16ToUtf8(Folder() + u"Photo08.png")), "taken");
}

TEST_F(SaveSelectionTest, APictureThatCannotBeWrittenIsReportedAndEndsTheCommand)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_TRUE(doc);
    Dialogs.SaveAnswers = {{Folder() + u"Image1.png", 5}};
    // The second picture cannot be written.
    std::vector<TShape*> pictures{PictureShape(*doc), PictureShape(*doc, false), PictureShape(*doc)};
    // The first picture is written and the second fails, so the count stays at 1. Had the command
    // gone on to the third picture, the count would be 2.
    EXPECT_EQ(SavePictures(*doc, pictures), 1);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "Erreur lors de l'écriture du fichier \"" + host::Utf16ToUtf8(Folder()) + "Image2.png\".");
}

TEST_F(SaveSelectionTest, NamesWithoutDigitsStartAgainAtOne)
{
    TPictureNaming naming;
    // A name without digits counts as number 1, so the next one is 2. The extension comes from the
    // caller of NextPictureName, not from the chosen file.
    TakeNamingFromChosenName(naming, u"/d/vacances.png", false);
    EXPECT_EQ(NextPictureName(naming, u".png"), u"vacances2.png");
    // With true as the last argument the chosen name is not taken over: the base is "Image" again,
    // and the count restarts so that the next number is 2.
    TakeNamingFromChosenName(naming, u"/d/vacances.png", true);
    EXPECT_EQ(NextPictureName(naming, u".jpg"), u"Image2.jpg");
    // The width of the number is kept: 007 is followed by 008, not by 8.
    TakeNamingFromChosenName(naming, u"/d/scan007.png", false);
    EXPECT_EQ(NextPictureName(naming, u".png"), u"scan008.png");
}

TEST_F(SaveSelectionTest, ASelectionIsWrittenWithoutChangingTheDocument)
{
    TDoc* doc = LoadRtf("{\\rtf1 un\\par deux\\par trois\\par}");
    ASSERT_TRUE(doc);
    doc->FileName = Folder() + u"doc.rtf";
    // Paragraphs count from 0, so this selects offsets 0 to 4 of the second paragraph, the word
    // "deux" without its paragraph mark.
    doc->Select().SetSelection(1, 0, 1, 4, 1);
    const std::u16string target = WriteFile("extrait.txt", "old");
    Dialogs.EncodingAnswer = 0;
    ASSERT_TRUE(SaveSelectionToFile(*doc, target, DocFormat::PlainText));
    // The old content is gone, and no line end follows the word because the mark was not selected.
    EXPECT_EQ(host::ReadFileString(host::Utf16ToUtf8(target)), "deux");
    EXPECT_EQ(doc->FileName, Folder() + u"doc.rtf");
    // The %d is filled with the first number from 1 whose file does not exist. The existing
    // extrait.txt has no number and so takes none.
    EXPECT_EQ(FreeInsertName(Folder() + u"extrait%d.txt"), Folder() + u"extrait1.txt");
    (void)WriteFile("extrait1.txt", "x");
    EXPECT_EQ(FreeInsertName(Folder() + u"extrait%d.txt"), Folder() + u"extrait2.txt");
}

namespace {

// Adds an empty inserts folder inside the test folder and forgets earlier inserts, so that
// proposed folders and numbers depend on the running test alone.
class SaveAsInsertTest : public SaveSelectionTest {
protected:
    void SetUp() override
    {
        SaveSelectionTest::SetUp();
        InsertMemory() = TInsertMemory{};
        // The path ends with a slash, so tests append names to it directly.
        FileShell.Inserts = Folder() + u"inserts/";
        std::filesystem::create_directories(host::Utf16ToUtf8(FileShell.Inserts));
    }
    std::u16string Inserts() const { return FileShell.Inserts; }
};

} // namespace

TEST_F(SaveAsInsertTest, TheSelectionIsProposedUnderItsTextAndWrittenInTheInsertsFolder)
{
    TDoc* doc = LoadRtf("{\\rtf1 Bonjour: madame ?\\par suite\\par}");
    ASSERT_TRUE(doc);
    doc->FileName = Folder() + u"doc.rtf";
    // The selection runs from the start of the first paragraph to the end of "suite" in the
    // second. The proposed name uses the first paragraph only, while the file must hold both.
    doc->Select().SetSelection(0, 0, 1, 5, 1);
    Dialogs.SaveAnswers = {{Inserts() + u"Tableaux/salut.rtf", DocFormat::Rtf}};
    EXPECT_EQ(SaveAsInsert(*doc, nullptr), CommandResult::Saved);
    ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
    EXPECT_EQ(Dialogs.SaveRequests[0].Title, u"Enregistrer comme insert");
    // Cut at the end of the first paragraph, trailing delimiters dropped, the colon replaced.
    EXPECT_EQ(Dialogs.SaveRequests[0].FileName, Inserts() + u"Bonjour  madame.rtf");
    // The fixture creates only the inserts folder itself, yet Images exists after a text insert
    // too.
    EXPECT_TRUE(std::filesystem::is_directory(host::Utf16ToUtf8(Inserts() + u"Images")));
    const std::string written =
        host::ReadFileString(host::Utf16ToUtf8(Inserts() + u"Tableaux/salut.rtf")).value_or("");
    EXPECT_NE(written.find("suite"), std::string::npos);
    EXPECT_EQ(InsertMemory().LastPath, Inserts() + u"Tableaux/salut.rtf");
    // The subfolder is remembered relative to the inserts folder, without a slash at either end.
    EXPECT_EQ(InsertMemory().TextSubfolder, u"Tableaux");
    EXPECT_EQ(FileShell.Sounds, std::vector<int>{Id(editing::TSoundId::SaveDocument)});
    EXPECT_EQ(FileShell.InsertRefreshes, 1);
    EXPECT_EQ(doc->FileName, Folder() + u"doc.rtf");

    // The next insert starts in the remembered subfolder; an empty selection text gives "Insert 1".
    doc->Select().SetSelection(0, 0, 0, 0, 1);
    Dialogs.SaveAnswers.clear();
    EXPECT_EQ(SaveAsInsert(*doc, nullptr), CommandResult::Cancelled);
    ASSERT_EQ(Dialogs.SaveRequests.size(), 2u);
    EXPECT_EQ(Dialogs.SaveRequests[1].FileName, Inserts() + u"Tableaux/Insert 1.rtf");
}

TEST_F(SaveAsInsertTest, AFolderOutsideTheInsertsFolderIsRefusedAndTheDialogReturns)
{
    TDoc* doc = LoadRtf("{\\rtf1 texte\\par}");
    ASSERT_TRUE(doc);
    doc->Select().SetSelection(0, 0, 0, 5, 1);
    // The second answer begins with the inserts path but climbs out of it through "..", so
    // comparing the beginning of the text would not be enough to refuse it.
    Dialogs.SaveAnswers = {{Folder() + u"ailleurs.rtf", DocFormat::Rtf},
                           {Inserts() + u"../ailleurs.rtf", DocFormat::Rtf},
                           {Inserts() + u"ici.rtf", DocFormat::Rtf}};
    EXPECT_EQ(SaveAsInsert(*doc, nullptr), CommandResult::Saved);
    EXPECT_EQ(Dialogs.SaveRequests.size(), 3u);
    const std::string message = "Les inserts doivent être placés dans le dossier \"" +
                                host::Utf16ToUtf8(Folder()) + "inserts\", ou dans un de ses sous-dossiers.";
    EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{message, message}));
    // One check covers both refused answers, since "inserts/../ailleurs.rtf" leads to this same
    // file.
    EXPECT_FALSE(std::filesystem::exists(host::Utf16ToUtf8(Folder() + u"ailleurs.rtf")));
    EXPECT_TRUE(std::filesystem::exists(host::Utf16ToUtf8(Inserts() + u"ici.rtf")));
}

TEST_F(SaveAsInsertTest, ASinglePictureGoesThroughThePictureDialog)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_TRUE(doc);
    // Made beforehand so that a file can be placed in it. With "Insert 1.png" occupied, the dialog
    // has to propose number 2.
    std::filesystem::create_directories(host::Utf16ToUtf8(Inserts() + u"Images"));
    (void)WriteFile("inserts/Images/Insert 1.png", "taken");
    Dialogs.SaveAnswers = {{Folder() + u"dehors.png", 5}, {Inserts() + u"Images/fleur.png", 5}};
    TShape* picture = PictureShape(*doc);
    // Passing a shape instead of null selects the picture dialog. The first answer lies outside
    // the inserts folder and is refused, hence two requests.
    EXPECT_EQ(SaveAsInsert(*doc, picture), CommandResult::Saved);
    ASSERT_EQ(Dialogs.SaveRequests.size(), 2u);
    EXPECT_TRUE(Dialogs.SaveRequests[0].PictureFormats);
    EXPECT_EQ(Dialogs.SaveRequests[0].FileName, Inserts() + u"Images/Insert 2.png");
    EXPECT_TRUE(Exists(Inserts() + u"Images/fleur.png"));
    EXPECT_FALSE(Exists(Folder() + u"dehors.png"));
    EXPECT_EQ(InsertMemory().PictureSubfolder, u"Images");
    EXPECT_EQ(FileShell.InsertRefreshes, 1);
    // A picture that cannot be written is reported.
    host::InjectWriteFault(host::TWriteFault::Rename);
    Dialogs.SaveAnswers = {{Inserts() + u"Images/autre.png", 5}};
    // An expectation rather than an assertion: a mismatch does not leave the test, so the fault
    // below is still cleared and cannot reach later saves.
    EXPECT_EQ(SaveAsInsert(*doc, picture), CommandResult::Failed);
    host::ClearWriteFault();
    // Still 1 from the successful save: a failed one does not refresh the inserts.
    EXPECT_EQ(FileShell.InsertRefreshes, 1);
}

TEST(InsertFolderTest, SubfoldersAreRelativeToTheInsertsFolder)
{
    EXPECT_EQ(InsertSubfolderOf(u"/i/", u"/i/a.rtf"), u"");
    EXPECT_EQ(InsertSubfolderOf(u"/i/", u"/i/Images/x/a.png"), u"Images/x");
    // "/ij/" shares its first letters with "/i/" but is another folder. The empty result is the
    // same as for a file directly in the inserts folder, so it does not tell the two apart;
    // IsInInsertsFolder does.
    EXPECT_EQ(InsertSubfolderOf(u"/i/", u"/ij/a.rtf"), u"");
    // Resolves to /etc/a, which is outside.
    EXPECT_FALSE(IsInInsertsFolder(u"/i/", u"/i/x/../../etc/a"));
    EXPECT_FALSE(IsInInsertsFolder(u"/i/", u"/i/"));
    // "..a" is an ordinary folder name; only a part that is exactly ".." climbs.
    EXPECT_TRUE(IsInInsertsFolder(u"/i/", u"/i/..a/b.rtf"));
}

namespace {

/// Hands out a prepared document as the clip bank of any selection.
class TFakeClipBanks final : public TClipBanks {
public:
    // Registered for the lifetime of the object, so the service never keeps a pointer to a fake
    // that has gone out of scope.
    TFakeClipBanks() { files::Services().Install(this); }
    ~TFakeClipBanks() override { files::Services().Uninstall(this); }
    TDoc* CopySelection(TDoc& doc) override
    {
        Copied.push_back(&doc);
        return Bank;
    }
    // Only records the call. The document stays alive, which lets the test read its name after the
    // save.
    void Free(TDoc* bank) override { Freed.push_back(bank); }
    TDoc* Bank = nullptr;
    std::vector<TDoc*> Copied;
    std::vector<TDoc*> Freed;
};

} // namespace

TEST_F(SaveSelectionTest, SeveralRangesAreWrittenThroughAClipBankWithoutItsLastMark)
{
    TFakeClipBanks banks;
    TDoc* doc = LoadRtf("{\\rtf1 un\\par deux\\par trois\\par}");
    ASSERT_TRUE(doc);
    doc->FileName = Folder() + u"doc.rtf";
    doc->Select().SetSelection(0, 0, 0, 2, 1);
    // Covers "trois" in the third paragraph. With the first range it leaves "deux" out, so the
    // selection is not one continuous piece.
    TDocRange third;
    third.Start.Paragraph = 2;
    third.End.Paragraph = 2;
    third.End.Offset = 5;
    doc->Select().Ranges().InsertRangeAt(1, third);
    ASSERT_EQ(doc->Select().Ranges().GetCount(), 2);
    banks.Bank = LoadRtf("{\\rtf1 un\\par trois\\par}");
    ASSERT_TRUE(banks.Bank);
    const std::u16string bankName = banks.Bank->FileName;
    Dialogs.EncodingAnswer = 0;
    Dialogs.LineEndAnswer = 0;
    const std::u16string target = Folder() + u"deux-parts.txt";
    ASSERT_TRUE(SaveSelectionToFile(*doc, target, DocFormat::PlainText));
    EXPECT_EQ(banks.Copied, std::vector<TDoc*>{doc});
    EXPECT_EQ(banks.Freed, std::vector<TDoc*>{banks.Bank});
    // The mark between the two paragraphs becomes a line end, while the one that closes the bank
    // is dropped.
    EXPECT_EQ(host::ReadFileString(host::Utf16ToUtf8(target)), "un\r\ntrois");
    EXPECT_EQ(banks.Bank->FileName, bankName);
    EXPECT_EQ(doc->FileName, Folder() + u"doc.rtf");

    // Without a clip bank nothing is written, rather than the first range alone.
    banks.Bank = nullptr;
    EXPECT_FALSE(SaveSelectionToFile(*doc, Folder() + u"rien.txt", DocFormat::PlainText));
    EXPECT_FALSE(std::filesystem::exists(host::Utf16ToUtf8(Folder() + u"rien.txt")));
}
