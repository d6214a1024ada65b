#include "tests/files/FilesTestSupport.h"

#include "files/Save.h"
#include "files/SaveSelection.h"

#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "model/TDoc.h"

#include <filesystem>

using namespace files;
using namespace model;

namespace {

/// Writes a small file for each picture, or fails from a given one on.
class TFakePictureWriter final : public TPictureWriter {
public:
    TFakePictureWriter() { Services().Install(this); }
    ~TFakePictureWriter() override { Services().Uninstall(this); }
    bool SavePictureAs(TShape&, const std::u16string& fileName, int32_t) override
    {
        if (int32_t(Names.size()) == FailAt)
            return false;
        Names.push_back(fileName);
        return bool(host::ReplaceFileContents(host::Utf16ToUtf8(fileName), "png"));
    }
    std::vector<std::u16string> Names;
    int32_t FailAt = -1;
};

class SaveSelectionTest : public TFilesTest {
protected:
    void SetUp() override
    {
        TFilesTest::SetUp();
        PictureNaming() = TPictureNaming{};
    }
    TFakeFileDialogs Dialogs;
    TFakePictureWriter Pictures;
};

} // namespace

TEST_F(SaveSelectionTest, PicturesFollowTheNumberOfTheFirstName)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_TRUE(doc);
    (void)WriteFile("Photo08.png", "taken");
    Dialogs.SaveAnswers = {{Folder() + u"Photo07.png", 5}};
    std::vector<TShape*> pictures(3, reinterpret_cast<TShape*>(doc));
    EXPECT_EQ(SavePictures(*doc, pictures), 3);
    ASSERT_EQ(Pictures.Names.size(), 3u);
    EXPECT_EQ(Pictures.Names[0], Folder() + u"Photo07.png");
    EXPECT_EQ(Pictures.Names[1], Folder() + u"Photo09.png");
    EXPECT_EQ(Pictures.Names[2], Folder() + u"Photo10.png");
    EXPECT_EQ(host::ReadFileString(host::Utf16ToUtf8(Folder() + u"Photo08.png")), "taken");
}

TEST_F(SaveSelectionTest, APictureThatCannotBeWrittenIsReportedAndEndsTheCommand)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_TRUE(doc);
    Dialogs.SaveAnswers = {{Folder() + u"Image1.png", 5}};
    Pictures.FailAt = 1;
    std::vector<TShape*> pictures(3, reinterpret_cast<TShape*>(doc));
    EXPECT_EQ(SavePictures(*doc, pictures), 1);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Erreur lors de l'écriture du fichier \"" + host::Utf16ToUtf8(Folder()) + "Image2.png\".");
}

TEST_F(SaveSelectionTest, NamesWithoutDigitsStartAgainAtOne)
{
    TPictureNaming naming;
    TakeNamingFromChosenName(naming, u"/d/vacances.png", false);
    EXPECT_EQ(NextPictureName(naming, u".png"), u"vacances2.png");
    TakeNamingFromChosenName(naming, u"/d/vacances.png", true);
    EXPECT_EQ(NextPictureName(naming, u".jpg"), u"Image2.jpg");
    TakeNamingFromChosenName(naming, u"/d/scan007.png", false);
    EXPECT_EQ(NextPictureName(naming, u".png"), u"scan008.png");
}

TEST_F(SaveSelectionTest, ASelectionIsWrittenWithoutChangingTheDocument)
{
    TDoc* doc = LoadRtf("{\\rtf1 un\\par deux\\par trois\\par}");
    ASSERT_TRUE(doc);
    doc->FileName = Folder() + u"doc.rtf";
    doc->SetSelection(1, 0, 1, 4, 1);
    const std::u16string target = WriteFile("extrait.txt", "old");
    Dialogs.EncodingAnswer = 0;
    ASSERT_TRUE(SaveSelectionToFile(*doc, target, DocFormat::PlainText));
    EXPECT_EQ(host::ReadFileString(host::Utf16ToUtf8(target)), "deux");
    EXPECT_EQ(doc->FileName, Folder() + u"doc.rtf");
    EXPECT_EQ(FreeInsertName(Folder() + u"extrait%d.txt"), Folder() + u"extrait1.txt");
    (void)WriteFile("extrait1.txt", "x");
    EXPECT_EQ(FreeInsertName(Folder() + u"extrait%d.txt"), Folder() + u"extrait2.txt");
}
