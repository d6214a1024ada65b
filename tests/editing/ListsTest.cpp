/*
 * Checks how list labels are counted and written, and what the commands that apply, continue,
 * redefine, convert, paste and remove lists do to paragraphs, styles and list definitions. A
 * paragraph belongs to a list through the handle and level in its format. Renumber turns these
 * into label paragraphs, which Label reads back. A test that changes formats directly must call
 * Renumber before it reads labels, whereas the editing actions and their undo bring the labels up
 * to date themselves. Later fixtures and helpers add laid out labels and a gallery of ready-made
 * lists.
 */
#include "StructureTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/Formatting.h"
#include "editing/lists/Lists.h"
#include "editing/paste/PasteInternal.h"
#include "editing/Undo.h"
#include "host/fonts/FontMetricsSource.h"
#include "layout/FontManager.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/DocumentList.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "tests/graphics/GraphicsTestSupport.h"

using namespace editing;
using namespace model;

namespace {

class TListsTest : public TStructureFixture {
protected:
    // Many tests use style 0 directly, so it has to exist before they start.
    TListsTest() { StyleManager().EnsureNormalStyle(Doc->Styles()); }

    /// A numbered list: level n shows "1.2...n" in arabic, a tab after it.
    TAutoList& NumberedList(bool simple = false)
    {
        // The list is registered in the document, which keeps it; the tests hold plain references
        // and find it again by handle.
        TAutoList& list = *NewAutoList(*Doc);
        list.SimpleList = simple ? 1 : 0;
        for (int n = 0; n < 9; ++n) {
            TListLevel& level = list.Levels[size_t(n)];
            level.NumberFormat = NumberFormat::Decimal;
            level.Follower = ListFollower::Tab;
            std::u16string text;
            // A level text holds level indexes as raw characters, which numbering replaces with
            // that level's number. Level 2 gets the characters 0, 1 and 2 with dots between them,
            // which shows as "1.1.1". Each index is made as a string of one character because an
            // index of 0 would end a literal.
            for (int k = 0; k <= n; ++k)
                text += (k ? u"." : u"") + std::u16string(1, char16_t(k));
            level.LevelText = text;
            level.LevelParFormat.FirstIndent = -360;
            // Each level is indented 360 further than the one above: 360 for level 0, 720 for
            // level 1 and 3240 for level 8. The first line hangs back by 360.
            level.LevelParFormat.LeftIndent = int16_t(360 * (n + 1));
        }
        return list;
    }
    TAutoList& BulletList()
    {
        TAutoList& list = *NewAutoList(*Doc);
        list.SimpleList = 1;
        list.Levels[0].NumberFormat = NumberFormat::Bullet;
        list.Levels[0].LevelText = u"\u2022";
        return list;
    }
    void PutInList(int32_t p, const TAutoList& list, int level)
    {
        // Only the format changes here. The indents of the level are not copied to the paragraph,
        // and its label stays as it was until Renumber runs.
        Doc->Paragraph(p)->Format().List = uint32_t(list.Handle());
        Doc->Paragraph(p)->Format().ListLevel = int8_t(level);
    }
    /// The label of a paragraph without its follower.
    std::u16string Label(int32_t p)
    {
        const TPar* label = Doc->Paragraph(p)->ListLabel();
        if (!label || !Doc->Paragraph(p)->HasListNumber())
            return u"<none>";
        std::u16string text;
        {
            TParText plain(*label);
            text.assign(plain.Data(), size_t(label->Length()));
        }
        // At most one trailing tab or space is taken off, since a label ends with a single
        // follower.
        if (!text.empty() && (text.back() == u'\t' || text.back() == u' '))
            text.pop_back();
        return text;
    }
    void Renumber() { RenumberLists(*Doc); }
    /// Paragraphs that are all items of level 0 of one new simple numbered list, numbered.
    TAutoList& NumberedItems(const std::vector<std::u16string>& paragraphs)
    {
        // The text is set first, because the paragraphs must exist before they can be put in the
        // list.
        SetText(paragraphs);
        TAutoList& list = NumberedList(true);
        for (int32_t p = 0; p < int32_t(paragraphs.size()); ++p)
            PutInList(p, list, 0);
        Renumber();
        return list;
    }
    /// SetText keeps the first paragraph's format for every paragraph.
    void SetPlainText(const std::vector<std::u16string>& paragraphs)
    {
        SetText(paragraphs);
        // Only the list handle is cleared. A list level or indents that came over from the earlier
        // first paragraph remain.
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
            Doc->Paragraph(p)->Format().List = 0;
    }
};

TEST(TListNumberTextTest, FormatsAsTheLevelAsks)
{
    struct TCase {
        int64_t Number;
        int32_t Format;
        std::u16string Want;
    };
    const TCase cases[] = {
        {1, NumberFormat::LeadingZero, u"01"},
        {12, NumberFormat::LeadingZero, u"12"},
        {4, NumberFormat::UpperRoman, u"IV"},
        {4, NumberFormat::LowerRoman, u"iv"},
        {0, NumberFormat::UpperRoman, u""},
        {27, NumberFormat::UpperLetter, u"AA"},
        {2, NumberFormat::LowerLetter, u"b"},
        {-1, NumberFormat::LowerLetter, u""},
        {7, NumberFormat::None, u""},
        {7, NumberFormat::Bullet, u""},
        // Start values and counts beyond 32 bits are clamped, not wrapped.
        {int64_t(1) << 40, NumberFormat::Decimal, u"2147483647"},
    };
    // Letters run from A to Z and go on with AA, so 27 gives "AA". Zero has no roman form and
    // negative numbers have no letter, so these give an empty text, as do the formats that show no
    // number.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Number) + " in format " + std::to_string(c.Format));
        EXPECT_EQ(ListNumberToText(c.Number, c.Format, model::FrenchFrance), c.Want);
    }
}

TEST_F(TListsTest, LevelsCountAndRestart)
{
    struct TCase {
        const char* Name;
        std::vector<int> Levels;
        bool NoRestart;
        std::vector<std::u16string> Want;
    };
    // In the levels 0, 1, 1, 0, 1 the last item follows a new item of level 0. Its own count
    // starts again and gives "2.1", or runs on from 2 to 3 and gives "2.3". In the third case the
    // missing level 0 item counts as number 1, so the real one that follows is "2".
    const TCase cases[] = {
        {"a shallower item restarts the deeper level",
         {0, 1, 1, 0, 1},
         false,
         {u"1", u"1.1", u"1.2", u"2", u"2.1"}},
        {"unless the deeper level keeps counting",
         {0, 1, 1, 0, 1},
         true,
         {u"1", u"1.1", u"1.2", u"2", u"2.3"}},
        {"a list starting deeper implies a first item", {1, 0}, false, {u"1.1", u"2"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::u16string> texts(c.Levels.size(), u"item");
        SetText(texts);
        // A new list for each case makes its count start afresh.
        TAutoList& list = NumberedList();
        // The setting belongs to the deeper level, the one whose count would otherwise start
        // again.
        list.Levels[1].NoRestart = c.NoRestart;
        for (size_t k = 0; k < c.Levels.size(); ++k)
            PutInList(int32_t(k), list, c.Levels[k]);
        Renumber();
        for (size_t k = 0; k < c.Want.size(); ++k)
            EXPECT_EQ(Label(int32_t(k)), c.Want[k]) << "item " << k;
    }
}

TEST_F(TListsTest, LegalLevelShowsHigherLevelsInArabic)
{
    SetText({u"un", u"deux"});
    TAutoList& list = NumberedList();
    list.Levels[0].NumberFormat = NumberFormat::UpperRoman;
    // The setting on level 1 changes only how that level's label writes the numbers above it: the
    // roman "I" of the first item appears as "1" in "1.1", while the first item's own label stays
    // roman.
    list.Levels[1].Legal = true;
    PutInList(0, list, 0);
    PutInList(1, list, 1);
    Renumber();
    EXPECT_EQ(Label(0), u"I");
    EXPECT_EQ(Label(1), u"1.1");
}

TEST_F(TListsTest, StartValuesFromFarOutsideStayInRange)
{
    SetText({u"un", u"deux"});
    TAutoList& list = NumberedList(true);
    // The second item would be one past the largest 32-bit number. Both items must therefore show
    // that largest number instead of wrapping to a negative one.
    list.Levels[0].StartValue = INT32_MAX;
    PutInList(0, list, 0);
    PutInList(1, list, 0);
    Renumber();
    EXPECT_EQ(Label(0), u"2147483647");
    EXPECT_EQ(Label(1), u"2147483647");
}

TEST_F(TListsTest, LabelsFollowTheListAndEmptyWhenTheParagraphLeaves)
{
    NumberedItems({u"un", u"deux", u"trois"});
    // This text ends with a space even though the level asks for a tab as its follower.
    EXPECT_EQ(Doc->Paragraph(2)->GetListNumberText(), u"3 ");
    Doc->Paragraph(1)->Format().List = 0;
    Renumber();
    // After renumbering, the paragraph that left has an empty label, and the one after it moves up
    // from 3 to 2.
    EXPECT_EQ(Label(1), u"");
    EXPECT_EQ(Label(2), u"2");
    // Renumbering also clears the mark that says the labels are out of date.
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::ListsStale));
}

TEST(TPictureBulletScaleTest, AFailedPictureKeepsItsSize)
{
    // Doubling the first value doubles the result, from 85 to 170. A second value of 0 cannot be
    // scaled by and gives a plain 100.
    EXPECT_EQ(PictureBulletScale(16, 16), 85);
    EXPECT_EQ(PictureBulletScale(32, 16), 170);
    EXPECT_EQ(PictureBulletScale(16, 0), 100); // the picture could not be loaded
}

TEST_F(TListsTest, PictureBulletThatFailedToLoadIsShownAtFullSize)
{
    SetText({u"un"});
    TAutoList& list = BulletList();
    TShape* picture = Doc->Shapes().NewShape(); // no picture data: its pixel height is 0
    list.Levels[0].PictureBullet = picture;
    PutInList(0, list, 0);
    Renumber();
    const TPar* label = Doc->Paragraph(0)->ListLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->LabelPictureScale, 100);
    // The label holds the picture's place character instead of the bullet from the level text,
    // even when there is no picture data.
    EXPECT_EQ(label->GetCharAt(0), PlainChar::InlineShape);
}

TEST_F(TListsTest, ApplyingAListRemovesTypedNumbersAndBullets)
{
    struct TCase {
        std::u16string Text;
        std::u16string Want;
    };
    const TCase cases[] = {
        {u"1. premier", u"premier"},      {u"a) deuxième", u"deuxième"}, {u"\u2022\ttroisième", u"troisième"},
        {u"- quatrième", u"quatrième"},   {u"-\t", u"-<tabulation>"}, // nothing follows the bullet
        {u"mot suivant", u"mot suivant"},                             // not a number
        {u"12 mots", u"12 mots"},                                     // a number needs its closing mark
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text.begin(), c.Text.end()));
        // The previous case left paragraph 0 in a list, and the new text would inherit that, so
        // the list handle must be cleared before each case.
        SetPlainText({c.Text});
        TAutoList& list = NumberedList(true);
        actions::ApplyList(*Doc, list);
        EXPECT_EQ(Text(0), c.Want);
        EXPECT_EQ(ListOf(Doc->Paragraph(0)->Format()), list.Handle());
    }
}

TEST_F(TListsTest, ApplyingAListIsOneUndoStep)
{
    SetText({u"1. un", u"deux"});
    // The selection reaches from the start of "1. un" to the end of "deux", so both paragraphs
    // join the list and the second becomes number 2.
    Select(0, 0, 1, 4);
    TAutoList& list = NumberedList(true);
    actions::ApplyList(*Doc, list);
    EXPECT_EQ(Text(), u"un|deux");
    EXPECT_EQ(Label(1), u"2");
    // Applying the list copies the level's indents to the paragraph, here the 360 of level 0.
    EXPECT_EQ(Doc->Paragraph(1)->Format().LeftIndent, 360);
    // A single undo has to bring back the typed "1. " as well as both paragraph formats.
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"1. un|deux");
    EXPECT_EQ(ListOf(Doc->Paragraph(0)->Format()), TListHandle::None);
    EXPECT_EQ(ListOf(Doc->Paragraph(1)->Format()), TListHandle::None);
}

TEST_F(TListsTest, IndentsGiveTheLevels)
{
    SetText({u"un", u"deux", u"trois", u"quatre"});
    // The different indents, in rising order, become the levels: 0 gives level 0, 360 gives 1 and
    // 720 gives 2. The last paragraph returns to level 1 and is the second item there, so its
    // label is "1.2".
    const int16_t indents[] = {0, 360, 720, 360};
    for (int32_t p = 0; p < 4; ++p)
        Doc->Paragraph(p)->Format().LeftIndent = indents[p];
    Select(0, 0, 3, 6);
    TAutoList& list = NumberedList();
    actions::ApplyList(*Doc, list);
    const int want[] = {0, 1, 2, 1};
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_EQ(Doc->Paragraph(p)->Format().ListLevel, want[p]) << "paragraph " << p;
    EXPECT_EQ(Label(2), u"1.1.1");
    EXPECT_EQ(Label(3), u"1.2");
}

TEST_F(TListsTest, RemovingTheListTakesTheIndentsOfAPlainNeighbour)
{
    SetText({u"avant", u"un", u"deux"});
    // The plain paragraph above has an indent of its own, 100, unlike the 720 of the items and the
    // 0 of an unindented paragraph, so the checks can tell where the new indent comes from.
    Doc->Paragraph(0)->Format().LeftIndent = 100;
    TAutoList& list = NumberedList(true);
    PutInList(1, list, 0);
    PutInList(2, list, 0);
    Doc->Paragraph(1)->Format().LeftIndent = Doc->Paragraph(2)->Format().LeftIndent = 720;
    Renumber();
    Select(1, 0, 2, 4);
    actions::RemoveListFromParagraphs(*Doc);
    for (int32_t p : {1, 2}) {
        EXPECT_EQ(ListOf(Doc->Paragraph(p)->Format()), TListHandle::None);
        EXPECT_EQ(Doc->Paragraph(p)->Format().LeftIndent, 100);
        EXPECT_EQ(Label(p), u"");
    }
    // Undo must restore the paragraphs' own 720, not the 360 that the list level would give.
    UndoLast(*Doc);
    EXPECT_EQ(ListOf(Doc->Paragraph(2)->Format()), list.Handle());
    EXPECT_EQ(Doc->Paragraph(2)->Format().LeftIndent, 720);
    EXPECT_EQ(Label(2), u"2");
}

TEST_F(TListsTest, EnterOnAnEmptyItemEndsTheList)
{
    NumberedItems({u"un", u""});
    SetCaret(1, 0);
    // Enter still makes a new paragraph here, but neither the empty item nor the new paragraph
    // stays in the list. The item above keeps its number.
    Type(u"\r");
    EXPECT_EQ(ListOf(Doc->Paragraph(1)->Format()), TListHandle::None);
    EXPECT_EQ(ListOf(Doc->Paragraph(2)->Format()), TListHandle::None);
    EXPECT_EQ(Label(0), u"1");
}

TEST_F(TListsTest, LabelsBecomeTextAndTheParagraphsLeaveTheList)
{
    SetText({u"un", u"deux"});
    TAutoList& list = NumberedList(true);
    PutInList(0, list, 0);
    PutInList(1, list, 0);
    // The indents are set to 720, unlike the 360 of the level, so the check below can tell that
    // converting left them alone.
    Doc->Paragraph(0)->Format().LeftIndent = Doc->Paragraph(1)->Format().LeftIndent = 720;
    Renumber();
    actions::ListNumbersToText(*Doc, list);
    // The follower becomes text too, so a tab stands between each number and the words.
    EXPECT_EQ(Text(), u"1<tabulation>un|2<tabulation>deux");
    EXPECT_EQ(ListOf(Doc->Paragraph(0)->Format()), TListHandle::None);
    EXPECT_EQ(Doc->Paragraph(1)->Format().LeftIndent, 720); // converting keeps the indents
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un|deux");
    EXPECT_EQ(Label(1), u"2");
}

TEST(TLabelSizeTest, StepsByFifteenPercentAtLeastTwoPoints)
{
    struct TCase {
        int32_t Size;
        bool Larger;
        int32_t Want;
    };
    // Sizes are in half points, so the smallest step of two points is 4. For 20, fifteen percent
    // is only 3 and the step becomes 4, giving 24 or 16; for 100 it is 15. The result is held
    // between 8 and 144: 140 going up stops at 144, and 10 going down stops at 8.
    const TCase cases[] = {
        {20, true, 24}, {20, false, 16}, {100, true, 115}, {140, true, 144}, {10, false, 8},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SteppedLabelSize(c.Size, c.Larger), c.Want) << c.Size << (c.Larger ? " up" : " down");
}

TEST_F(TListsTest, LabelSizeStepsTheLevelsInUseAndUndoes)
{
    SetText({u"un"});
    TAutoList& list = NumberedList();
    list.Levels[0].NumberCharFormat[CharAttr::Size] = 20;
    PutInList(0, list, 0);
    // With false as the second value the call only asks whether the size could change: it sets
    // Changed and leaves the size at 20. The same call with true carries the step out.
    TStepLabelArgs ask{1, false, false};
    actions::FormatListLevel(*Doc, ask);
    EXPECT_TRUE(ask.Changed);
    EXPECT_EQ(list.Levels[0].NumberCharFormat[CharAttr::Size], 20);
    TStepLabelArgs step{1, true, false};
    actions::FormatListLevel(*Doc, step);
    EXPECT_EQ(list.Levels[0].NumberCharFormat[CharAttr::Size], 24);
    // No paragraph uses level 1, so its size must stay unset.
    EXPECT_EQ(list.Levels[1].NumberCharFormat[CharAttr::Size], Unset);
    UndoLast(*Doc);
    EXPECT_EQ(list.Levels[0].NumberCharFormat[CharAttr::Size], 20);
}

TEST_F(TListsTest, ContinuesASingleItemListUpToTenParagraphsAway)
{
    for (int32_t distance : {10, 11}) {
        SCOPED_TRACE(distance);
        // Two paragraphs more than the distance are made, so the target is not the last paragraph
        // of the text.
        SetPlainText(std::vector<std::u16string>(size_t(distance + 2), u"texte"));
        TAutoList& existing = NumberedList(true);
        PutInList(0, existing, 0);
        // The copy has the same levels but no paragraphs yet, as a list has when it is about to be
        // applied.
        TAutoList& fresh = *CloneAutoList(*Doc, existing);
        SetCaret(distance, 0);
        TAutoList* found = FindListToContinue(*Doc, fresh, nullptr);
        // The list has a single item in paragraph 0. A caret in paragraph 10 still continues it,
        // and one in paragraph 11 does not.
        EXPECT_EQ(found, distance == 10 ? &existing : nullptr);
    }
}

TEST_F(TListsTest, ContinuingNeedsTheSameLevelsAndNoStyle)
{
    SetText({u"un", u"deux", u"trois"});
    TAutoList& existing = NumberedList(true);
    PutInList(0, existing, 0);
    TAutoList& other = NumberedList(true);
    // One different number format at level 0 is enough to make the two lists unlike, although the
    // caret is right below the existing item.
    other.Levels[0].NumberFormat = NumberFormat::UpperLetter;
    SetCaret(1, 0);
    EXPECT_EQ(FindListToContinue(*Doc, other, nullptr), nullptr);

    TAutoList& same = *CloneAutoList(*Doc, existing);
    EXPECT_EQ(FindListToContinue(*Doc, same, nullptr), &existing);
    // Once a style carries the existing list it is no longer offered, even to an identical copy.
    Doc->Styles().At(0).ParFormat.List = uint32_t(existing.Handle());
    EXPECT_EQ(FindListToContinue(*Doc, same, nullptr), nullptr);
    Doc->Styles().At(0).ParFormat.List = 0;
}

TEST_F(TListsTest, PastedListJoinsTheListAbove)
{
    SetText({u"un", u"deux", u"collé"});
    TAutoList& existing = NumberedList(true);
    PutInList(0, existing, 0);
    PutInList(1, existing, 0);
    TAutoList& pasted = *CloneAutoList(*Doc, existing);
    PutInList(2, pasted, 0);
    // The merge looks only at the lists noted here, so the test enters the copy by hand as a paste
    // would, and the merge must empty the note afterwards.
    AddedLists(*Doc) = {&pasted};
    MergePastedLists(*Doc);
    EXPECT_EQ(ListOf(Doc->Paragraph(2)->Format()), existing.Handle());
    EXPECT_TRUE(AddedLists(*Doc).empty());
    Renumber();
    EXPECT_EQ(Label(2), u"3");
}

TEST_F(TListsTest, RedefiningAListRenumbersAndUndoes)
{
    TAutoList& list = NumberedItems({u"un", u"deux"});
    // This definition is built apart from the document's own lists and serves only to carry the
    // new levels into the action.
    TAutoList definition(Doc);
    definition.Assign(list);
    definition.Levels[0].NumberFormat = NumberFormat::UpperLetter;
    definition.Levels[0].LevelParFormat.LeftIndent = 1080;
    // The action exchanges levels: the list receives the new ones and the definition ends up with
    // the old. A caller must not read the definition afterwards as the format it asked for. The
    // paragraphs take the new left indent of 1080 as well.
    actions::RedefineList(*Doc, list, definition);
    EXPECT_EQ(Label(1), u"B");
    EXPECT_EQ(Doc->Paragraph(1)->Format().LeftIndent, 1080);
    EXPECT_EQ(definition.Levels[0].NumberFormat, NumberFormat::Decimal); // the old levels come back
    UndoLast(*Doc);
    EXPECT_EQ(list.Levels[0].NumberFormat, NumberFormat::Decimal);
    EXPECT_EQ(Label(1), u"2");
}

TEST_F(TListsTest, ModifyingStylesRedefinesTheirLists)
{
    TAutoList& list = NumberedItems({u"un"});
    TFormatStyleListInfo info(*Doc);
    auto definition = std::make_unique<TAutoList>(Doc);
    definition->Assign(list);
    definition->Levels[0].NumberFormat = NumberFormat::LowerRoman;
    // The entry names the list to change by its handle and owns the new definition, which must be
    // moved in.
    info.Lists.push_back({list.Handle(), std::move(definition)});
    actions::ModifyStyles(*Doc, info);
    EXPECT_EQ(Label(0), u"i");
    UndoLast(*Doc);
    EXPECT_EQ(Label(0), u"1");
}

TEST_F(TListsTest, RemovingAListTakesItFromStylesAndParagraphs)
{
    SetText({u"un", u"deux"});
    TAutoList& list = NumberedList(true);
    PutInList(0, list, 0);
    PutInList(1, list, 0);
    // The list is also attached to a style, so clearing the paragraphs alone would leave the style
    // pointing to a removed list.
    Doc->Styles().At(0).ParFormat.List = uint32_t(list.Handle());
    actions::RemoveList(*Doc, list);
    EXPECT_FALSE(Doc->Styles().At(0).HasList());
    EXPECT_EQ(ListOf(Doc->Paragraph(0)->Format()), TListHandle::None);
    EXPECT_EQ(ListOf(Doc->Paragraph(1)->Format()), TListHandle::None);
}

TEST_F(TListsTest, ActionsRefuseAListOfAnotherDocument)
{
    SetText({u"un"});
    TDoc other;
    // The list is registered in another document, so its handle has no place in this one. Each
    // action has to return without touching the paragraph's text or format.
    TAutoList& foreign = *NewAutoList(other);
    for (void (*action)(TDoc&, TAutoList&) :
         {actions::ApplyList, actions::RemoveList, actions::ListNumbersToText, actions::ApplyListAsNew})
        action(*Doc, foreign);
    EXPECT_EQ(ListOf(Doc->Paragraph(0)->Format()), TListHandle::None);
    EXPECT_EQ(Text(), u"un");
}

TEST_F(TListsTest, ApplyingACopyMakesANewListWithTheSameLevels)
{
    SetText({u"un", u"deux"});
    TAutoList& list = NumberedList(true);
    PutInList(0, list, 0);
    SetCaret(1, 0);
    const size_t before = Doc->Lists().size();
    actions::ApplyListAsNew(*Doc, list);
    ASSERT_EQ(Doc->Lists().size(), before + 1);
    // New lists are added at the end, so the last one is the copy just made.
    const TAutoList& copy = *Doc->Lists().back();
    EXPECT_EQ(ListOf(Doc->Paragraph(1)->Format()), copy.Handle());
    EXPECT_TRUE(copy.SameLevels(list, 0));
    // The copy counts on its own. Had the paragraph joined the original list, its label would be
    // "2".
    EXPECT_EQ(Label(1), u"1");
}

// ---- the gallery

TDoc* ListGalleryDocument()
{
    // The order matters, because the search takes the first list that fits. The first two must be
    // passed over: one is simple, and the other mixes a bullet into its numbered levels. The
    // caller gets the document as a plain pointer and has to see that it is destroyed.
    TDoc* gallery = CreateDocWithoutWindow();
    auto add = [&](bool simple, int32_t format) {
        TAutoList& list = *NewAutoList(*gallery);
        list.SimpleList = simple ? 1 : 0;
        for (TListLevel& level : list.Levels) {
            level.NumberFormat = format;
            level.LevelText = std::u16string(1, char16_t(0));
        }
        return &list;
    };
    add(true, NumberFormat::Bullet);
    TAutoList* mixed = add(false, NumberFormat::Decimal);
    mixed->Levels[4].NumberFormat = NumberFormat::Bullet;
    add(false, NumberFormat::Bullet)->Name = "puces";
    add(false, NumberFormat::LowerLetter)->Name = "lettres";
    return gallery;
}

TEST_F(TListsTest, GalleryGivesTheFirstMultiLevelListOfTheKind)
{
    TDoc* gallery = ListGalleryDocument();
    for (bool bullets : {true, false}) {
        std::unique_ptr<TAutoList> copy = GalleryListFrom(*gallery, *Doc, bullets);
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->IsSimple());
        // Level 4 shows that the mixed list was not taken, since a bullet stands there among its
        // decimal levels. The numbered choice must be the lettered list.
        EXPECT_EQ(copy->Levels[4].NumberFormat, bullets ? NumberFormat::Bullet : NumberFormat::LowerLetter);
    }
    DestroyDocument(gallery);
    // Without a function that makes the gallery there is no list to offer, and the result is null.
    Tools.MakeListGallery = nullptr;
    EXPECT_EQ(GalleryList(*Doc, true), nullptr);
}

TEST_F(TListsTest, ASimpleListGoingDownBecomesMultiLevel)
{
    // The levels that a simple list lacks are taken from this gallery when it becomes multi-level.
    Tools.MakeListGallery = ListGalleryDocument;
    SetText({u"un", u"deux"});
    TAutoList& list = NumberedList(true);
    list.Levels[0].NumberFormat = NumberFormat::UpperRoman;
    for (int32_t p : {0, 1}) {
        PutInList(p, list, 0);
        // The paragraphs are indented by 720 while the list's level 0 says 360. The new levels
        // start from the paragraphs' indent and add 360 per level, so level 2 ends at 1440.
        Doc->Paragraph(p)->Format().FirstIndent = -360;
        Doc->Paragraph(p)->Format().LeftIndent = 720;
    }
    SetCaret(1, 0);
    actions::QuickParagraphFormat(*Doc, {}, TQuickParagraphStep::ListLevelDown);
    EXPECT_FALSE(list.IsSimple());
    EXPECT_EQ(list.Levels[0].NumberFormat, NumberFormat::UpperRoman); // level 0 is kept
    EXPECT_EQ(list.Levels[1].NumberFormat, NumberFormat::LowerLetter);
    EXPECT_EQ(list.Levels[2].LevelParFormat.LeftIndent, 720 + 2 * 360);
    EXPECT_EQ(Doc->Paragraph(1)->Format().ListLevel, 1);
    EXPECT_EQ(Doc->Paragraph(1)->Format().LeftIndent, 720 + 360);
    EXPECT_EQ(Doc->Paragraph(0)->Format().ListLevel, 0);
    // One undo returns both the paragraph and the list definition, which is simple again.
    UndoLast(*Doc);
    EXPECT_TRUE(list.IsSimple());
    EXPECT_EQ(Doc->Paragraph(1)->Format().LeftIndent, 720);
}

} // namespace

namespace {

TEST_F(TListsTest, ParagraphQueries)
{
    SetPlainText({u"un", u"deux", u"trois", u"quatre"});
    TAutoList& list = NumberedList();
    TAutoList& other = NumberedList();
    PutInList(0, list, 0);
    PutInList(1, list, 1);
    PutInList(2, other, 0);
    struct TCase {
        int32_t First, Second;
        bool Want;
    };
    // A paragraph compared with itself gives false when it is in no list, and an index before the
    // first paragraph or past the last gives false instead of failing.
    const TCase cases[] = {{0, 1, true}, {0, 2, false}, {3, 3, false}, {-1, 0, false}, {0, 9, false}};
    for (const TCase& c : cases)
        EXPECT_EQ(SameListParagraphs(*Doc, c.First, c.Second), c.Want) << c.First << ", " << c.Second;

    // The selection covers the list's only level 1 item but not its level 0 item in paragraph 0.
    // Level 1 alone is therefore fully selected, and asking for any level fails because of the
    // item left out.
    Select(1, 0, 2, 2);
    EXPECT_TRUE(ListLevelFullySelected(*Doc, list, 1));
    EXPECT_FALSE(ListLevelFullySelected(*Doc, list, 0));
    EXPECT_FALSE(ListLevelFullySelected(*Doc, list, AnyListLevel));
    EXPECT_FALSE(ListUsedByStyle(*Doc, list));
    Doc->Styles().At(0).ParFormat.List = uint32_t(list.Handle());
    EXPECT_TRUE(ListUsedByStyle(*Doc, list));
    Doc->Styles().At(0).ParFormat.List = 0;
}

TEST_F(TListsTest, SnapshotPutsDefinitionsBack)
{
    TAutoList& list = NumberedList();
    auto snapshot = SnapshotLists(*Doc);
    list.Levels[3].NumberFormat = NumberFormat::UpperRoman;
    list.SimpleList = 1;
    // Restoring uses the snapshot up and leaves it empty, so it can serve only once.
    RestoreLists(*Doc, snapshot);
    EXPECT_EQ(list.Levels[3].NumberFormat, NumberFormat::Decimal);
    EXPECT_FALSE(list.IsSimple());
    EXPECT_TRUE(snapshot.empty());
}

TEST_F(TListsTest, StyleControlledListsAreEditedThroughTheStyle)
{
    SetPlainText({u"titre"});
    TAutoList& list = NumberedList();
    TStyle& style = Doc->Styles().At(0);
    style.ParFormat.List = uint32_t(list.Handle());
    Doc->Select().CurrentParFormat.Style = 0;

    Messages.Answer = model::ModalResult::No;
    // False tells the caller not to go on with its command. It is returned whatever the user
    // answers, because a Yes leads to the style's list dialog instead. True comes only when the
    // style carries no list, as at the end of this test.
    EXPECT_FALSE(CheckStyleListControl(*Doc));
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_NE(Messages.Shown[0].find(u"style associé (\"" + style.Name + u"\")"), std::u16string::npos);
    EXPECT_NE(Messages.Shown[0].find(u"au style \"" + style.Name + u"\" ?"), std::u16string::npos);
    EXPECT_TRUE(Tools.ListDialogTitles.empty());

    // Yes: the dialog changes level 2 of the list and picks that level.
    Messages.Answer = model::ModalResult::Yes;
    // The callback stands in for the dialog: it may change the list's levels in place and choose a
    // level, and returning true accepts both.
    Tools.ListDialog = [](TAutoList*& chosen, int32_t& level) {
        chosen->Levels[2].NumberFormat = NumberFormat::LowerLetter;
        level = 2;
        return true;
    };
    EXPECT_FALSE(CheckStyleListControl(*Doc));
    ASSERT_EQ(Tools.ListDialogTitles.size(), 1u);
    EXPECT_EQ(Tools.ListDialogTitles[0], u"Style \"" + style.Name + u"\" - Format de liste");
    EXPECT_EQ(Doc->Styles().At(0).ParFormat.ListLevel, 2);
    EXPECT_EQ(list.Levels[2].NumberFormat, NumberFormat::LowerLetter);
    // The change made inside the dialog is an undo step of its own.
    UndoLast(*Doc);
    EXPECT_EQ(list.Levels[2].NumberFormat, NumberFormat::Decimal);

    // A cancelled dialog leaves the definitions as they were.
    Tools.ListDialog = [](TAutoList*& chosen, int32_t&) {
        chosen->Levels[0].NumberFormat = NumberFormat::UpperRoman;
        return false;
    };
    // The callback changed the live definition before it returned false, so the old levels have to
    // be put back after the dialog closes.
    EditStyleListFormat(*Doc, 0);
    EXPECT_EQ(list.Levels[0].NumberFormat, NumberFormat::Decimal);

    Doc->Styles().At(0).ParFormat.List = 0;
    EXPECT_TRUE(CheckStyleListControl(*Doc));
}

// The commands that change a list directly name themselves and the style that carries the list; the
// style is the paragraph's own when it carries the list, else the first that does.
TEST_F(TListsTest, ACommandOnAStyleCarriedListNamesItselfAndTheCarryingStyle)
{
    SetPlainText({u"titre"});
    TAutoList& list = NumberedList();
    Doc->Select().CurrentParFormat.List = uint32_t(list.Handle());
    Doc->Select().CurrentParFormat.Style = 0;
    // A list that no style carries may be changed directly, so the command is let through without
    // a message.
    EXPECT_TRUE(CheckListGovernedByStyle(*Doc, u"Supprimer les puces")) << "no style carries it";
    EXPECT_TRUE(Messages.Shown.empty());

    auto added = std::make_unique<TStyle>(&Doc->Styles());
    added->Name = added->DisplayName = u"Puce";
    TStyle& carrier = Doc->Styles().Add(std::move(added));
    carrier.ParFormat.List = uint32_t(list.Handle());
    carrier.ParFormat.ListLevel = 3;
    Messages.Answer = model::ModalResult::No;
    // The command name holds a "%s" on purpose: the message must show it as it stands and not
    // treat it as a place to fill in.
    EXPECT_FALSE(CheckListGovernedByStyle(*Doc, u"Supprimer %s les puces"));
    ASSERT_EQ(Messages.Shown.size(), 1u);
    const std::u16string& text = Messages.Shown[0];
    EXPECT_EQ(text.find(u"La commande \"Supprimer %s les puces\" s'applique"), 0u) << "the hint as text";
    EXPECT_NE(text.find(u"le style associé (\"" + carrier.Name + u"\")"), std::u16string::npos);
    EXPECT_NE(text.find(u"au style \"" + carrier.Name + u"\" ?"), std::u16string::npos);
    EXPECT_TRUE(Tools.ListDialogTitles.empty()) << "No opens nothing";

    // The paragraph's own style comes first when it carries the list; Yes edits its list format at
    // its list level.
    Doc->Styles().At(0).ParFormat.List = uint32_t(list.Handle());
    Messages.Answer = model::ModalResult::Yes;
    // Starting at -1 makes a shown level of 0 proof that the dialog was really called.
    int32_t levelShown = -1;
    Tools.ListDialog = [&levelShown](TAutoList*&, int32_t& level) {
        levelShown = level;
        return false;
    };
    EXPECT_FALSE(CheckListGovernedByStyle(*Doc, u"Modifier le format de liste"));
    ASSERT_EQ(Tools.ListDialogTitles.size(), 1u);
    EXPECT_EQ(Tools.ListDialogTitles[0], u"Style \"" + Doc->Styles().At(0).Name + u"\" - Format de liste");
    EXPECT_EQ(levelShown, 0);
    // Style 0 still carries the list too, but the paragraph's own style now carries it as well and
    // takes precedence, so the dialog opens at level 3 instead of 0.
    Doc->Select().CurrentParFormat.Style = 1;
    EXPECT_FALSE(CheckListGovernedByStyle(*Doc, u"Modifier le format de liste"));
    EXPECT_EQ(levelShown, 3) << "the carrying style's list level";
}

} // namespace

namespace {

TEST_F(TListsTest, RedefiningAStyleCarriesTheIndentsIntoItsListLevel)
{
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "another style's paragraph uses the list" : "only the style uses the list");
        SetPlainText({u"un", u"deux"});
        auto plain = std::make_unique<TStyle>(&Doc->Styles());
        plain->Name = plain->DisplayName = u"Autre";
        // Both formats are cleared, so the added style sets nothing itself and brings no list of
        // its own.
        ClearCharFormat(plain->CharFormat);
        ClearParFormat(plain->ParFormat);
        Doc->Styles().Add(std::move(plain));
        TAutoList& list = NumberedList(true);
        PutInList(0, list, 0);
        Doc->Paragraph(0)->Format().Style = 0;
        Doc->Paragraph(0)->Format().FirstIndent = -200;
        Doc->Paragraph(0)->Format().LeftIndent = 1000;
        if (shared) {
            PutInList(1, list, 0);
            // The last style is the one just added, so the second paragraph uses the list without
            // using the style being redefined.
            Doc->Paragraph(1)->Format().Style = int16_t(Doc->Styles().Count() - 1);
        }
        Doc->Select().CurrentParFormat = Doc->Paragraph(0)->Format();
        const size_t lists = Doc->Lists().size();
        // When only the style's paragraph uses the list, its level 0 is changed in place, from 360
        // to 1000. When another style's paragraph uses it too, the style gets a new list with the
        // 1000 and the old list keeps its 360, so the other paragraph does not move.
        actions::RedefineStyleFromSelection(*Doc, 0);
        const TAutoList& used = *TAutoList::FromHandle(ListOf(Doc->Styles().At(0).ParFormat));
        EXPECT_EQ(used.Levels[0].LevelParFormat.LeftIndent, 1000);
        EXPECT_EQ(used.Levels[0].LevelParFormat.FirstIndent, -200);
        EXPECT_EQ(&used == &list, !shared);
        EXPECT_EQ(Doc->Lists().size(), lists + (shared ? 1 : 0));
        EXPECT_EQ(list.Levels[0].LevelParFormat.LeftIndent, shared ? 360 : 1000);
        // Both passes share one document, so the style must let go of the list before the next
        // pass begins.
        Doc->Styles().At(0).ParFormat.List = 0;
    }
}

} // namespace

namespace {

/// Labels laid out on the real line fitting with the synthetic test font.
class TListLabelLayoutTest : public TListsTest {
protected:
    TListLabelLayoutTest()
    {
        // The font can be looked up only once the manager exists, so its handle is fetched last
        // and stored in the signed form that character formats use.
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<layout::TFontManager>();
        layout::InstallDefaultServices();
        model::Services().Install(&ModelView);
        Font = int32_t(uint32_t(Manager->FindFont(host::SyntheticFontName, 0)->Handle));
    }
    ~TListLabelLayoutTest() override { Manager.reset(); }
    std::unique_ptr<layout::TFontManager> Manager;
    int32_t Font = 0;
};

TEST_F(TListLabelLayoutTest, AlignedLabelsMoveLeftByTheirWidth)
{
    struct TCase {
        const char* Name;
        uint8_t Alignment;
        uint8_t Follower;
        int Divisor; // 0: no shift
    };
    // The divisor says how far a label moves left: a right-aligned one by its full width, a
    // centred one by half, a left-aligned one not at all. A width of 300 would give shifts of 300,
    // 150 and 0.
    const TCase cases[] = {
        {"left", 0, ListFollower::Tab, 0},
        {"right, tab", 2, ListFollower::Tab, 1},
        {"centred, tab", 1, ListFollower::Tab, 2},
        {"right, space", 2, ListFollower::Space, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetPlainText({u""});
        TPar& par = *Doc->Paragraph(0);
        (void)par.DeleteContent(0, par.Content().Size());
        TParBuilder(par).Attr(CharAttr::Font, Font).Attr(CharAttr::Size, 30).Text(u"texte").End();
        par.Format().LeftIndent = 1440;
        par.Format().FirstIndent = -720;
        TAutoList& list = NumberedList(true);
        // Starting at 10 gives a label of two digits, which is why four x positions are expected
        // below.
        list.Levels[0].StartValue = 10;
        list.Levels[0].Alignment = c.Alignment;
        list.Levels[0].Follower = c.Follower;
        PutInList(0, list, 0);
        Renumber();
        const TPar* label = par.ListLabel();
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->GetLineCount(), 1);
        const std::vector<int32_t>& x = label->GetLine(0)->XPositions;
        ASSERT_EQ(x.size(), 4u); // start, "1", "0", follower
        // The label's width: up to the tab, or with its space.
        const int32_t width = (c.Follower == ListFollower::Tab ? x[2] : x[3]) - x[0];
        // A width of zero would make the shift check pass without proving anything.
        EXPECT_GT(width, 0);
        EXPECT_EQ(label->LabelAlignment, c.Alignment);
        EXPECT_EQ(label->LabelShift, c.Divisor ? width / c.Divisor : 0);
        if (c.Follower == ListFollower::Tab) {
            EXPECT_GT(x[3], x[2]); // the tab still reaches a stop
        }
    }
}

} // namespace

namespace {

TEST_F(TListsTest, ContinuesOnlyListsCloseToTheTarget)
{
    struct TCase {
        const char* Name;
        std::vector<int32_t> Items; // paragraphs of the existing list
        int32_t Target;
        bool Bullets;
        bool Want;
    };
    // A list without gaps continues only in the paragraph right after it. With a gap the reach is
    // twice the mean step between items: paragraphs 0 and 2 have a step of 2, so the reach is 4
    // and the last target is 2 + 4 = 6. Bullets have no number to carry on, and distance does not
    // count for them.
    const TCase cases[] = {
        {"contiguous and adjacent", {0, 1}, 2, false, true},
        {"contiguous, one paragraph between", {0, 1}, 3, false, false},
        {"with a gap: within twice the mean step", {0, 2}, 6, false, true},
        {"with a gap: beyond it", {0, 2}, 7, false, false},
        {"bullets continue from anywhere", {0, 1}, 9, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetPlainText(std::vector<std::u16string>(10, u"texte"));
        TAutoList& existing = c.Bullets ? BulletList() : NumberedList(true);
        for (int32_t p : c.Items)
            PutInList(p, existing, 0);
        TAutoList& fresh = *CloneAutoList(*Doc, existing);
        SetCaret(c.Target, 0);
        EXPECT_EQ(FindListToContinue(*Doc, fresh, nullptr), c.Want ? &existing : nullptr);
    }
}

TEST_F(TListsTest, LabelSizeWithoutOneStepsFromTheParagraphMarks)
{
    SetPlainText({u"un", u"deux"});
    TAutoList& list = NumberedList(true);
    PutInList(0, list, 0);
    PutInList(1, list, 0);
    TCharFormat size;
    ClearCharFormat(size);
    size[CharAttr::Size] = 40;
    TCompoundFragment mark;
    // Offsets 4 to 5 of "deux" cover just its paragraph mark, so the text keeps its size and only
    // the mark is 40.
    mark.SetSingleRange(1, 4, 1, 5);
    FormatCharacters(*Doc, mark, size);
    Select(0, 0, 1, 4);
    // Smaller starts from the smallest mark (the default size), larger from the largest.
    const int32_t smallest = Doc->Paragraph(0)->CharAttrAt(CharAttr::Size, 2);
    // The first value gives the direction: 0 makes the labels smaller and 1 larger.
    TStepLabelArgs down{0, true, false};
    actions::FormatListLevel(*Doc, down);
    EXPECT_EQ(list.Levels[0].NumberCharFormat[CharAttr::Size], SteppedLabelSize(smallest, false));
    // The undo clears the stored size again, so that the second step also has to start from the
    // paragraph marks.
    UndoLast(*Doc);
    TStepLabelArgs up{1, true, false};
    actions::FormatListLevel(*Doc, up);
    // The largest mark is 40, and fifteen percent of that is 6.
    EXPECT_EQ(list.Levels[0].NumberCharFormat[CharAttr::Size], 46);
}

} // namespace

namespace {

TEST_F(TListsTest, APastedListContinuesTheListItLandsAfter)
{
    SetPlainText({u"un", u"deux", u""});
    TAutoList& existing = NumberedList(true);
    PutInList(0, existing, 0);
    PutInList(1, existing, 0);
    Renumber();
    const size_t lists = Doc->Lists().size();
    SetCaret(2, 0);
    // In the pasted text "collé" is a list item and "reste" is not. Although the pasted definition
    // is added to the document, the item itself is moved over to the list above and becomes its
    // number 3.
    ASSERT_TRUE(PasteRich("#list\ncollé\n#nolist\nreste"));
    ASSERT_EQ(Doc->Lists().size(), lists + 1); // the pasted definition came along
    EXPECT_EQ(Text(2), u"collé");
    EXPECT_EQ(ListOf(Doc->Paragraph(2)->Format()), existing.Handle());
    EXPECT_EQ(Label(2), u"3");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un|deux|");
}

} // namespace

namespace {

TEST_F(TListsTest, SampleLabelsForTheDialogs)
{
    TAutoList& multi = NumberedList();
    multi.Levels[0].NumberFormat = NumberFormat::UpperRoman;
    multi.Levels[1].StartValue = 3;
    // Level 1 starts at 3 and level 0 at 1, so the sample reads "I.3". Turning the legal setting
    // on changes only the way the level above is written.
    EXPECT_EQ(ListLabelSample(multi, 1, 0, model::FrenchFrance), u"I.3");
    multi.Levels[1].Legal = true;
    EXPECT_EQ(ListLabelSample(multi, 1, 0, model::FrenchFrance), u"1.3");
    multi.Levels[0].NumberFormat = NumberFormat::Bullet;
    multi.Levels[1].Legal = false;
    EXPECT_EQ(ListLabelSample(multi, 1, 0, model::FrenchFrance),
              u"1.3"); // a bullet level shows its value in arabic

    TAutoList& simple = NumberedList(true);
    simple.Levels[0].NumberFormat = NumberFormat::LowerLetter;
    // The last argument counts items on from the start value: 0 would give "a", and 2 gives "c".
    EXPECT_EQ(ListLabelSample(simple, 0, 2, model::FrenchFrance), u"c");
}

} // namespace

namespace {

TEST_F(TListsTest, ACellCoveredByAMergeIsNotNumbered)
{
    SetTable({1, 1}); // "0.0", row end, "1.0", row end, "end"
    TAutoList& list = NumberedList(true);
    // The row ends are paragraphs too, at 1 and 3, so the two cells and the text after the table
    // are paragraphs 0, 2 and 4.
    for (int32_t p : {0, 2, 4})
        PutInList(p, list, 0);
    Renumber();
    ASSERT_EQ(Label(2), u"2");
    TTableRow* top = Doc->TableRowOf(0);
    TTableRow* below = Doc->TableRowOf(2);
    ASSERT_TRUE(top && below);
    // The upper cell starts the vertical merge and the lower one is only marked as merged, which
    // makes its paragraph hidden.
    top->Record.Cells[0].MergeStart = top->Record.Cells[0].Merged = 1;
    below->Record.Cells[0].Merged = 1;
    // The row records were changed directly, so what was worked out from them earlier has to be
    // dropped before hidden cells are asked for.
    Doc->ClearTableCaches();
    ASSERT_TRUE(Doc->IsHiddenCellParagraph(2));
    Renumber();
    EXPECT_EQ(Label(0), u"1");
    EXPECT_EQ(Label(2), u"");
    // The hidden item gets an empty label and uses up no number, so the text after the table goes
    // from 3 to 2.
    EXPECT_EQ(Label(4), u"2");
}

} // namespace

namespace {

TEST_F(TListsTest, CommonLevelFormatsKeepWhatTheParagraphsShare)
{
    SetPlainText({u"un", u"deux", u"trois"});
    TAutoList& list = NumberedList();
    PutInList(0, list, 0);
    PutInList(1, list, 0);
    PutInList(2, list, 1);
    for (int32_t p : {0, 1}) {
        Doc->Paragraph(p)->Format().LeftIndent = 500;
        // The right indents differ, 100 and 200, while the left indents agree, so one field must
        // be reported and the other left unset.
        Doc->Paragraph(p)->Format().RightIndent = int16_t(100 * (p + 1));
    }
    TCharFormat bold;
    ClearCharFormat(bold);
    bold[CharAttr::Bold] = 1;
    for (int32_t p : {0, 1}) {
        TCompoundFragment mark;
        // The range covers only the last position of each paragraph, its mark, because the marks
        // are what the common character format is read from.
        mark.SetSingleRange(p, Doc->ParagraphLength(p) - 1, p, Doc->ParagraphLength(p));
        FormatCharacters(*Doc, mark, bold);
    }
    const TListLevelFormats common = CommonLevelFormats(*Doc, list);
    EXPECT_EQ(common.Paragraphs[0].LeftIndent, 500);
    EXPECT_EQ(common.Paragraphs[0].RightIndent, UnsetWord); // they differ
    // Both paragraphs are in the same list, yet the common format leaves the list out, since it
    // describes a level of that list.
    EXPECT_EQ(ListOf(common.Paragraphs[0]), TListHandle::None);
    EXPECT_EQ(common.Characters[0][CharAttr::Bold], 1); // the marks' own bold
    // Only what the marks set themselves is reported. A size that merely comes from elsewhere
    // stays unset.
    EXPECT_EQ(common.Characters[0][CharAttr::Size], Unset);
    // Level 1 has a single paragraph, so that paragraph's own values are the common ones. Level 5
    // has none and its format stays clear.
    EXPECT_EQ(common.Paragraphs[1].LeftIndent, Doc->Paragraph(2)->Format().LeftIndent);
    EXPECT_TRUE(IsParFormatClear(common.Paragraphs[5]));
}

} // namespace
