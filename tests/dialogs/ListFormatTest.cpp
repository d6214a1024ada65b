// The rules of the bullets and numbering dialog's controls, the bullet symbol and picture choosers
// and the picture size proposal.

#include "dialogs/format/ListFormat.h"

#include "dialogs/format/LevelTextEdit.h"
#include "dialogs/format/ListForm.h"
#include "dialogs/format/ListGallery.h"
#include "files/Services.h"
#include "layout/FontManager.h"
#include "layout/Services.h"
#include "model/Handles.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TShape.h"
#include "platform/settings/OptionRecords.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using namespace dialogs;
using model::TAutoList;
namespace NF = model::NumberFormat;

// Drives TListFormatEditor, the symbol and picture choosers, the picture size proposal and the
// token text behind the level text field, without showing a dialog. The editor tests build a
// nine-level list in the fixture's document, hand it to an editor, call its setters as the
// controls would and read the result back through EditedLevel(). The choosers reach the user
// through replaceable asker functions, so tests put lambdas there that record what is offered and
// return a fixed answer. Gallery, askers and options are global, so the fixture resets the gallery
// before each test and puts all of them back afterwards.
class ListFormatTest : public ::testing::Test {
protected:
    ListFormatTest()
    {
        layout::InstallDefaultServices();
        files::InstallDefaultServices();
        ListGallery().Reset();
    }
    ~ListFormatTest() override
    {
        ListGallery().Reset();
        // The tests' askers capture local variables by reference. Leaving one installed would let
        // a later test call into a stack frame that no longer exists.
        BulletSymbolAsker() = AskBulletSymbolWithForm;
        BulletPictureAsker() = AskBulletPictureWithDialog;
        platform::GeneralOptions().LastBulPic.clear();
    }
    /// A multilevel list of the document: decimal "n." levels.
    TAutoList& Multilevel()
    {
        TAutoList& list = *model::NewAutoList(Doc);
        for (int32_t l = 0; l < 9; ++l) {
            model::TListLevel& level = list.Levels[size_t(l)];
            level.NumberFormat = NF::Decimal;
            // The character whose code is the level's index stands for that level's number, so
            // level 2 gets "\2.". Level 0 gets a real NUL, which is why the string is built by
            // count and not from a literal.
            level.LevelText = std::u16string(1, char16_t(l)) + u".";
            // The label sits at LeftIndent plus FirstIndent, so these values put it at 360 * l: 0
            // for level 0, 720 for level 2.
            level.LevelParFormat.LeftIndent = int16_t(360 * (l + 1));
            level.LevelParFormat.FirstIndent = -360;
        }
        return list;
    }
    model::TDoc Doc;
};

TEST_F(ListFormatTest, WorkingListsComeFromTheGivenListAndTheGalleryDefaults)
{
    TAutoList& given = Multilevel();
    TListFormatEditor editor(Doc, {&given, false}, 3, ListDialogFlag::Gallery | ListDialogFlag::Scope);
    ASSERT_NE(editor.Current(), nullptr);
    // The editor must work on its own copy, so that the document's list stays as it was while the
    // user edits.
    EXPECT_NE(editor.Current(), &given) << "a copy";
    EXPECT_TRUE(editor.Current()->SameLevels(given, 0));
    EXPECT_EQ(editor.Kind(), 2);
    EXPECT_EQ(editor.Level(), 3);
    EXPECT_TRUE(editor.Flags() & ListDialogFlag::Scope);
    editor.SetKind(0);
    EXPECT_TRUE(editor.Current()->SameLevels(*ListGallery().DefaultList(0), 0));
    EXPECT_EQ(editor.Level(), 0) << "a simple list edits its only level";

    // Several lists: no scope box, and nothing chosen gives several back.
    TListFormatEditor several(Doc, {nullptr, true}, -4, ListDialogFlag::Scope);
    EXPECT_EQ(several.Current(), nullptr);
    EXPECT_FALSE(several.Flags() & ListDialogFlag::Scope);
    // Starts at a value that is not expected back, so the check for 0 proves that TakeResult
    // writes the level. The editor was opened with -4, which is below the first level.
    int32_t level = 7;
    TListChoice result = several.TakeResult(level);
    EXPECT_TRUE(result.Several);
    EXPECT_EQ(result.List, nullptr);
    EXPECT_EQ(level, 0);
    // Loading a gallery format chooses it.
    several.LoadFormat(ListGallery().KindList(1)[2]);
    result = several.TakeResult(level);
    EXPECT_FALSE(result.Several);
    ASSERT_NE(result.List, nullptr);
    EXPECT_TRUE(result.List->SameLevels(*ListGallery().KindList(1)[2], 0));
    // The list handed out by TakeResult belongs to the caller. The earlier result held a null
    // list, so there was nothing to delete then.
    delete result.List;
}

TEST_F(ListFormatTest, NoneTakesThePlaceholderOutAndInsertingItBackNumbersInDecimal)
{
    TListFormatEditor editor(Doc, {&Multilevel(), false}, 1, 0);
    editor.EditedLevel().NumberFormat = NF::UpperRoman;
    // Built from single characters because a literal passed as a pointer would end at the NUL. The
    // text reads: parenthesis, number of level 0, dot, number of level 1, parenthesis.
    editor.EditedLevel().LevelText = std::u16string{u'(', u'\0', u'.', u'\1', u')'};
    editor.SetNumberFormat(NF::None);
    // Only the edited level's own placeholder, \1, goes. The number of level 0 stays, although
    // level 1 no longer has a number.
    EXPECT_EQ(editor.EditedLevel().LevelText, (std::u16string{u'(', u'\0', u'.', u')'}));
    EXPECT_EQ(editor.EditedLevel().NumberFormat, NF::None);
    // Back at the caret, before the closing parenthesis.
    EXPECT_EQ(editor.InsertLevelNumber(1, 3), 4u);
    EXPECT_EQ(editor.EditedLevel().LevelText, (std::u16string{u'(', u'\0', u'.', u'\1', u')'}));
    // The roman format set at the start is not remembered: None replaced it, and inserting the
    // number gives decimal.
    EXPECT_EQ(editor.EditedLevel().NumberFormat, NF::Decimal);
    // Inserting a placeholder already there moves it.
    EXPECT_EQ(editor.InsertLevelNumber(0, 5), 5u);
    // The old placeholder at index 1 lies before the caret, so taking it out shifts caret 5 to 4.
    // It goes in there, and the caret ends behind it at 5 again.
    EXPECT_EQ(editor.EditedLevel().LevelText, (std::u16string{u'(', u'.', u'\1', u')', u'\0'}));
    // The text edited without the level's own placeholder numbers nothing.
    editor.SetLevelText(u"x.");
    EXPECT_EQ(editor.EditedLevel().NumberFormat, NF::None);
}

TEST_F(ListFormatTest, AFormatPutsAMissingPlaceholderBackWhereTheTextSays)
{
    // Before is the text of a level without a number, After the text once a numbering format is
    // chosen.
    const struct {
        std::u16string Before, After;
    } cases[] = {
        {u"", std::u16string(1, u'\0')},
        {u".", std::u16string{u'\0', u'.'}},        // a lone delimiter stays after
        {u").", std::u16string{u')', u'\0', u'.'}}, // after another delimiter
        {u"n.", std::u16string{u'n', u'.', u'\0'}}, // after a letter: at the end
    };
    for (const auto& c : cases) {
        TAutoList& list = *model::NewAutoList(Doc);
        list.SimpleList = 1;
        // The level must start on None with no placeholder in its text, since it is the change to
        // a numbering format that puts one in.
        list.Levels[0].NumberFormat = NF::None;
        list.Levels[0].LevelText = c.Before;
        TListFormatEditor editor(Doc, {&list, false}, 0, 0);
        editor.SetNumberFormat(NF::LowerLetter);
        // The message shows Before only, narrowed character by character, which works because
        // these texts are plain ASCII.
        EXPECT_EQ(editor.EditedLevel().LevelText, c.After) << std::string(c.Before.begin(), c.Before.end());
    }
}

TEST_F(ListFormatTest, StartValueZeroStaysForDecimalOnly)
{
    TListFormatEditor editor(Doc, {&Multilevel(), false}, 0, 0);
    const struct {
        int32_t Format, Expected;
    } cases[] = {{NF::Decimal, 0},
                 {NF::LeadingZero, 0},
                 {NF::UpperRoman, 1},
                 {NF::LowerLetter, 1},
                 {NF::OrdinalWords, 1}};
    for (const auto& c : cases) {
        // The format goes first because the lowest start value allowed depends on it: the same 0
        // stays 0 under Decimal and becomes 1 under UpperRoman.
        editor.SetNumberFormat(c.Format);
        editor.SetStartValue(0);
        EXPECT_EQ(editor.EditedLevel().StartValue, c.Expected) << c.Format;
    }
    editor.SetNumberFormat(NF::Decimal);
    editor.SetStartValue(99999);
    // The start value is capped at the largest signed 16-bit number and does not wrap round.
    EXPECT_EQ(editor.EditedLevel().StartValue, 32767);
}

TEST_F(ListFormatTest, NumbersToBulletsAndBackRestoresTheLevel)
{
    TListFormatEditor editor(Doc, {&Multilevel(), false}, 2, 0);
    editor.SetNumberFormat(NF::UpperLetter);
    editor.SetStartValue(4);
    // A copy, not a reference: EditedLevel() gives access to the level that the next calls change,
    // so a reference would compare the level with itself.
    const model::TListLevel before = editor.EditedLevel();
    editor.SetLevelBullets(true);
    EXPECT_TRUE(model::IsBulletFormat(editor.EditedLevel().NumberFormat));
    // The bullet text comes from the editor's bullet version of the same level, index 2 here.
    EXPECT_EQ(editor.EditedLevel().LevelText, editor.BulletVersion(2).LevelText);
    editor.SetLevelBullets(false);
    EXPECT_EQ(editor.EditedLevel().NumberFormat, NF::UpperLetter);
    EXPECT_EQ(editor.EditedLevel().StartValue, 4);
    EXPECT_EQ(editor.EditedLevel().LevelText, before.LevelText);
}

TEST_F(ListFormatTest, TheTextIndentKeepsTheLabelWhereItWasWithinTheIndentRange)
{
    TListFormatEditor editor(Doc, {&Multilevel(), false}, 0, 0);
    EXPECT_EQ(editor.LabelPosition(), 0);
    // With the label held at 0, moving the text to 1440 has to turn FirstIndent from -360 into
    // -1440.
    ASSERT_TRUE(editor.SetTextIndent(1440));
    EXPECT_EQ(editor.LabelPosition(), 0) << "the number stays";
    EXPECT_EQ(editor.TextIndent(), 1440);
    ASSERT_TRUE(editor.SetLabelPosition(720));
    EXPECT_EQ(editor.TextIndent(), 1440) << "the number moves alone";
    // FirstIndent is the label's position less the text's: 720 - 1440 = -720.
    EXPECT_EQ(editor.EditedLevel().LevelParFormat.FirstIndent, -720);

    // Values that would put 63,360 twips into a 16-bit indent are refused, changing nothing.
    ASSERT_TRUE(editor.SetTextIndent(0));
    // The text has to be at 0 first. With the text still at 1440, this label would need a
    // FirstIndent of -31680 - 1440 = -33120, which 16 bits cannot hold.
    ASSERT_TRUE(editor.SetLabelPosition(-31680));
    const struct {
        bool Text;
        // The first case is within the range by itself but would need a FirstIndent of -31680 -
        // 31680 = -63360. The other three are one twip outside the range of 31,680 either way.
        int32_t Twips;
    } refused[] = {{true, 31680}, {true, 31681}, {false, 31681}, {false, -31681}};
    for (const auto& c : refused) {
        const model::TParFormat before = editor.EditedLevel().LevelParFormat;
        EXPECT_FALSE(c.Text ? editor.SetTextIndent(c.Twips) : editor.SetLabelPosition(c.Twips)) << c.Twips;
        EXPECT_EQ(editor.EditedLevel().LevelParFormat.LeftIndent, before.LeftIndent);
        EXPECT_EQ(editor.EditedLevel().LevelParFormat.FirstIndent, before.FirstIndent);
    }
    EXPECT_TRUE(editor.SetTextIndent(-31680)) << "the label where the text starts";
    EXPECT_EQ(editor.EditedLevel().LevelParFormat.FirstIndent, 0);
}

TEST_F(ListFormatTest, TheSymbolChooserStartsOnTheLevelsFontAndSymbolAndDropsThePicture)
{
    // Held until the end of the test, because the font manager is looked up through Instance()
    // again below. One that already exists is used as it is.
    std::unique_ptr<layout::TFontManager> fonts;
    if (!layout::TFontManager::Instance())
        fonts = std::make_unique<layout::TFontManager>();
    std::u16string askedFont;
    char16_t askedCode = 0;
    bool answer = true;
    // Both parameters go in and out: on entry they hold what the chooser offers, on return what
    // the user picked. They are recorded before being overwritten, and a false return means
    // cancelled.
    BulletSymbolAsker() = [&](std::u16string& font, char16_t& code) {
        askedFont = font;
        askedCode = code;
        font = u"Wingdings";
        code = 0xA7;
        return answer;
    };
    model::TListLevel level;
    level.NumberFormat = NF::Bullet;
    level.LevelText.clear();
    // Gives the level a picture, so that the check below can show that choosing a symbol removes
    // it.
    level.PictureBullet = Doc.Shapes().NewShape();
    ASSERT_TRUE(ChooseBulletSymbol(level));
    EXPECT_EQ(askedFont, layout::TFontManager::Instance()->FallbackFontName()) << "the universal font";
    EXPECT_EQ(askedCode, u' ') << "a space for an empty text";
    EXPECT_EQ(level.LevelText, u"\u00A7");
    // The font is kept among the number's character attributes as a handle, so it is turned back
    // into a name before comparing.
    EXPECT_EQ(model::FontNameOf(model::TFontHandle(uint32_t(level.NumberCharFormat[model::CharAttr::Font]))),
              u"Wingdings");
    EXPECT_EQ(level.PictureBullet, nullptr);
    // Cancelled: nothing changes; the level's own font and symbol are offered.
    answer = false;
    EXPECT_FALSE(ChooseBulletSymbol(level));
    EXPECT_EQ(askedFont, u"Wingdings");
    EXPECT_EQ(askedCode, 0xA7);
}

TEST_F(ListFormatTest, APictureKeepsTheSymbolAndAnUnreadableOneIsReported)
{
    dialogstest::TRecordedBoxes boxes;
    // The process id in the name keeps test runs that go on at the same time from using each
    // other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("corvalen-bullet-" + std::to_string(getpid()) + ".png");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // chooser opens the file.
    std::ofstream(file) << "not a picture";
    BulletPictureAsker() = [&](const std::u16string&, const std::u16string&) {
        return file.u16string();
    };
    model::TListLevel level;
    level.NumberFormat = NF::Bullet;
    level.LevelText = u"o";
    EXPECT_FALSE(ChooseBulletPicture(level, Doc));
    EXPECT_EQ(level.PictureBullet, nullptr);
    EXPECT_EQ(level.LevelText, u"o");
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("Impossible d'ouvrir l'image"), std::string::npos) << boxes.Texts[0];
    EXPECT_NE(boxes.Texts[0].find(file.filename().string()), std::string::npos) << boxes.Texts[0];
    // Needed for the next part as well as for tidiness, since the remembered path must now lead
    // nowhere.
    std::filesystem::remove(file);
    // The remembered file that is gone is not offered.
    platform::GeneralOptions().LastBulPic = file.u16string();
    // Starts as something not empty, so an empty value afterwards proves that the asker was called
    // and was given no name.
    std::u16string offered = u"?";
    BulletPictureAsker() = [&](const std::u16string& name, const std::u16string&) {
        offered = name;
        return std::u16string();
    };
    EXPECT_FALSE(ChooseBulletPicture(level, Doc));
    EXPECT_TRUE(offered.empty());
}

TEST(BulletPictureSizeTest, TheProposalIsTheLeastSizeAsHighAsThePicture)
{
    // A point is 20 twips and a screen pixel 15. So 400 twips are 26.7, rounded to 27 pixels; 24
    // points are 32 pixels, and 85 % of that is 27.2. For the tallest case, 80000 / 20 gives 4000
    // points.
    const struct {
        int32_t Twips, Points;
    } cases[] = {
        {400, 24},     // 20 points, 27 pixels: 24 points make an 85 % font of 27 pixels
        {15, 2},       // one pixel
        {80000, 4000}, // taller than any size: its own height
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposedBulletPictureSize(c.Twips), c.Points) << c.Twips;
}

} // namespace

namespace {

// Each editing call returns whether it changed the text, which is how the refusals at both ends
// and at the token limit are seen.
TEST(LevelTokensTest, EditsStopAtTheEdgesAndAtTwoHundredFiftyFiveTokens)
{
    dialogs::TLevelTokens tokens;
    tokens.SetText(std::u16string{u'(', u'\1', u')'}, 0);
    EXPECT_FALSE(tokens.Backspace()) << "at the start";
    tokens.Right();
    EXPECT_EQ(tokens.Caret(), 1u);
    tokens.Right();
    EXPECT_EQ(tokens.Caret(), 2u) << "a placeholder is one token";
    tokens.End();
    EXPECT_FALSE(tokens.Delete()) << "at the end";
    // The caret stands at 3, behind the closing parenthesis, so that is the token removed.
    EXPECT_TRUE(tokens.Backspace());
    EXPECT_EQ(tokens.Text(), (std::u16string{u'(', u'\1'}));

    // A paste stops at the first control character.
    tokens.SetText(u"", 0);
    EXPECT_TRUE(tokens.Paste(u"ab\tcd"));
    EXPECT_EQ(tokens.Text(), u"ab");
    EXPECT_EQ(tokens.Caret(), 2u);
    // The control character comes first, so nothing is left to insert and the paste reports false.
    EXPECT_FALSE(tokens.Paste(u"\ncd"));

    // 10,000 characters pasted give 255 tokens; one more character is refused.
    tokens.SetText(u"", 0);
    // A paste that fits only in part still succeeds: the first 255 characters go in and the rest
    // is dropped.
    EXPECT_TRUE(tokens.Paste(std::u16string(10000, u'x')));
    EXPECT_EQ(tokens.Text().size(), 255u);
    EXPECT_FALSE(tokens.Insert(u'y'));
    EXPECT_FALSE(tokens.Paste(u"z"));
    // SetText keeps to the same limit and brings the caret back into the shortened text: 300
    // characters become 255, and caret 400 becomes 255.
    tokens.SetText(std::u16string(300, u'x'), 400);
    EXPECT_EQ(tokens.Text().size(), 255u);
    EXPECT_EQ(tokens.Caret(), 255u);
}

} // namespace
