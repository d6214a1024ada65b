// The go-to window: the target list in draft and page views, the buttons' captions and states,
// the reading of signed and bad numbers, where each request leads, and the counted paragraphs
// and tables of a real document.

#include "../editing/EditingTestSupport.h"

#include "dialogs/tools/GoToDialog.h"
#include "model/TDoc.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dialogs {
namespace {

/// A document of given counts; the caret stands on a given item of each kind.
class TFakeSource final : public TGoToSource {
public:
    // The view can change between two calls of Refresh; tests flip Pages to imitate that.
    bool PageLayout() override { return Pages; }
    // The lookup with [] adds a 0 for a kind missing from the map, so such a kind, Bookmark for
    // instance, counts as having no items.
    int32_t Maximum(TGoToKind kind) override { return Max[kind]; }
    int32_t Current(TGoToKind kind) override { return At[kind]; }
    // Indexes are zero-based. The caret moves along with the record of the move, so a later
    // Current gives the new place.
    void GoTo(TGoToKind kind, int32_t index) override
    {
        Moves.push_back(index);
        At[kind] = index;
    }
    void GoToPrevious(TGoToKind kind) override
    {
        // -100 marks a step back in the list of moves, where it can't be mistaken for a zero-based
        // index.
        Moves.push_back(-100);
        --At[kind];
    }
    // The flag makes no difference here: the same names come back in the same order either way.
    std::vector<std::u16string> Bookmarks(bool) override { return Names; }
    void GoToBookmark(std::u16string_view name) override { Marks.emplace_back(name); }

    bool Pages = true;
    // Counts by kind. Footnote is 0 to cover a kind with nothing to go to.
    std::map<TGoToKind, int32_t> Max{
        {TGoToKind::Page, 5},     {TGoToKind::Section, 4}, {TGoToKind::Paragraph, 9}, {TGoToKind::Line, 40},
        {TGoToKind::Footnote, 0}, {TGoToKind::Endnote, 2}, {TGoToKind::Table, 3}};
    // Zero-based positions, -1 where the caret is on no item: Page 2 is the third page of five,
    // and Table 2 is the last of three.
    std::map<TGoToKind, int32_t> At{
        {TGoToKind::Page, 2},      {TGoToKind::Section, 2},  {TGoToKind::Paragraph, 0}, {TGoToKind::Line, 0},
        {TGoToKind::Footnote, -1}, {TGoToKind::Endnote, -1}, {TGoToKind::Table, 2}};
    std::vector<std::u16string> Names;
    std::vector<int32_t> Moves;
    std::vector<std::u16string> Marks;
};

TEST(GoToController, DraftViewsHaveNoPageItemAndPageLayoutPutsItBackFirst)
{
    TFakeSource source;
    TGoToController controller(false);
    // Page is chosen while it still exists, so that the switch to a draft view takes the selected
    // entry away.
    controller.ChooseKind(TGoToKind::Page);
    source.Pages = false;
    const TGoToState& draft = controller.Refresh(source);
    ASSERT_EQ(draft.Kinds.size(), 7u);
    EXPECT_EQ(draft.Kinds.front(), TGoToKind::Section);
    EXPECT_EQ(draft.NumberLabel, u"&Numéro de la section :") << "the selection moves to a kind that exists";
    // Line has index 2 in the draft list. Once Page is back in front it has index 3, so the
    // controller has to remember the kind and not the position in the list.
    controller.ChooseKind(TGoToKind::Line);
    EXPECT_EQ(controller.Refresh(source).KindIndex, 2);
    source.Pages = true;
    const TGoToState& pages = controller.Refresh(source);
    EXPECT_EQ(pages.Kinds.front(), TGoToKind::Page);
    EXPECT_EQ(pages.KindIndex, 3) << "the selection stays on the same kind";
}

TEST(GoToController, ButtonsFollowTheKindTheTextAndTheCaret)
{
    struct TCase {
        const char* Name;
        TGoToKind Kind;
        const char16_t* Text;
        // Expected states of the two buttons. The second one serves both as next and as go to, and
        // Caption tells which.
        bool Previous, Go;
        const char16_t* Caption;
    };
    // An empty box means moving by one item: next needs an item after the caret (table index 2 of
    // 3 has none), previous needs one before it (paragraph 0 has none). A typed number turns
    // previous off and changes the caption, but not for a kind without items, where both buttons
    // are off.
    const TCase cases[] = {
        {"empty box, last table: no next", TGoToKind::Table, u"", true, false, u"&Suivant"},
        {"empty box, page 3 of 5: next and previous", TGoToKind::Page, u"", true, true, u"&Suivant"},
        {"a number typed: go, no previous", TGoToKind::Page, u"2", false, true, u"A&tteindre"},
        {"no footnote, 1 typed: disabled", TGoToKind::Footnote, u"1", false, false, u"&Suivant"},
        {"first paragraph, empty: no previous", TGoToKind::Paragraph, u"", false, true, u"&Suivant"},
        {"no endnote under the caret, empty: next", TGoToKind::Endnote, u"", false, true, u"&Suivant"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeSource source;
        TGoToController controller(false);
        // Kind and text come first, because Refresh works out the buttons from them together with
        // the source's counts and position.
        controller.ChooseKind(c.Kind);
        controller.SetText(c.Text);
        const TGoToState& s = controller.Refresh(source);
        EXPECT_EQ(s.PreviousEnabled, c.Previous);
        EXPECT_EQ(s.GoEnabled, c.Go);
        EXPECT_EQ(s.GoCaption, c.Caption);
        EXPECT_FALSE(s.ShowNames);
    }
}

TEST(GoToController, SignedAndAbsoluteNumbersLeadToTheirItemsAndBadOnesWarn)
{
    struct TCase {
        const char* Name;
        TGoToKind Kind;
        const char16_t* Text;
        // Zero-based, so one less than the number the user types.
        int32_t Moved; ///< -1: nothing moves
        const char16_t* Warning;
    };
    // A sign makes the number relative to the caret and the result is held within the document:
    // from page index 2, -5 stops at 0, and from section index 2, +3 would be 5 but stops at 3. An
    // unsigned number is not adjusted: 6 of 5 pages warns and nothing moves. Text that can't be
    // read as a whole number, or is too long for 32 bits, gets the other warning and not the one
    // about the range.
    const TCase cases[] = {
        {"-2 on page 3: page 1", TGoToKind::Page, u"-2", 0, u""},
        {"-5 on page 3: page 1 too", TGoToKind::Page, u"-5", 0, u""},
        {"+3 in the last but one section: the last", TGoToKind::Section, u"+3", 3, u""},
        {"absolute", TGoToKind::Line, u" 12 ", 11, u""},
        {"empty: the next", TGoToKind::Page, u"", 3, u""},
        {"past the maximum", TGoToKind::Page, u"6", -1, u"Le nombre doit être compris entre 1 et 5."},
        {"zero", TGoToKind::Page, u"0", -1, u"Le nombre doit être compris entre 1 et 5."},
        {"decimals with a point", TGoToKind::Page, u"1.5", -1, u"Le nombre spécifié n'est pas valide."},
        {"decimals with a comma", TGoToKind::Page, u"1,5", -1, u"Le nombre spécifié n'est pas valide."},
        {"twenty digits", TGoToKind::Line, u"12345678901234567890", -1,
         u"Le nombre spécifié n'est pas valide."},
        {"a unit", TGoToKind::Line, u"2 cm", -1, u"Le nombre spécifié n'est pas valide."},
        {"two signs", TGoToKind::Line, u"+-2", -1, u"Le nombre spécifié n'est pas valide."},
        {"a sign alone", TGoToKind::Line, u"-", -1, u"Le nombre spécifié n'est pas valide."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeSource source;
        source.At[TGoToKind::Section] = 2;
        TGoToController controller(false);
        controller.ChooseKind(c.Kind);
        controller.SetText(c.Text);
        std::u16string warning;
        // Go reports whether it moved, so a caller can tell from false that the warning is to be
        // shown.
        EXPECT_EQ(controller.Go(source, warning), c.Moved >= 0);
        EXPECT_EQ(warning, c.Warning);
        // Compares the whole list: a good number causes one move and no more, a bad one none.
        EXPECT_EQ(source.Moves, c.Moved >= 0 ? std::vector<int32_t>{c.Moved} : std::vector<int32_t>{});
        EXPECT_EQ(controller.Text(), c.Text) << "the box keeps what was typed, sign included";
    }
}

TEST(GoToController, BookmarksShowNamesAndGoByName)
{
    TFakeSource source;
    source.Names = {u"Début", u"Fin"};
    TGoToController controller(true);
    controller.ChooseKind(TGoToKind::Bookmark);
    const TGoToState& s = controller.Refresh(source);
    EXPECT_TRUE(s.ShowNames);
    EXPECT_TRUE(s.ByName);
    // Nothing was chosen yet, so the first name is selected, which is also why the button can be
    // enabled without any typing.
    EXPECT_EQ(s.NameIndex, 0);
    EXPECT_FALSE(s.PreviousEnabled);
    EXPECT_EQ(s.GoCaption, u"A&tteindre");
    // Index 1 is the second name; Go must pass the name itself on to the source and not its
    // position.
    controller.ChooseName(1);
    std::u16string warning;
    EXPECT_TRUE(controller.Go(source, warning));
    EXPECT_EQ(source.Marks, std::vector<std::u16string>{u"Fin"});
    EXPECT_EQ(controller.Refresh(source).NameIndex, 1) << "the same names keep the chosen one";
    // The old index 1 would lie outside a list of one name, so a changed list has to reset the
    // choice.
    source.Names = {u"Autre"};
    EXPECT_EQ(controller.Refresh(source).NameIndex, 0) << "new names select the first";
    // Without names there is no valid choice left, and the button must go off.
    source.Names.clear();
    EXPECT_FALSE(controller.Refresh(source).GoEnabled);
}

class TGoToDocTest : public editing::TEditingFixture {};

TEST_F(TGoToDocTest, EmptyParagraphsAreNotCountedAndPreviousStepsBack)
{
    // The texts stand in paragraphs 0, 2 and 5. Numbers in the window count only those three,
    // while the caret is checked by its place in the document.
    SetText({u"un", u"", u"deux", u"", u"", u"trois"});
    const std::unique_ptr<TGoToSource> source = MakeDocGoToSource(*Doc);
    // The extra one means that the highest number accepted is 4 although three paragraphs have
    // text.
    EXPECT_EQ(source->Maximum(TGoToKind::Paragraph), 4) << "three counted paragraphs, plus one";
    TGoToController controller(false);
    controller.ChooseKind(TGoToKind::Paragraph);
    // Number 2 is the counted paragraph with index 1, which is document paragraph 2; counting
    // empty ones would have led to paragraph 1.
    controller.SetText(u"2");
    std::u16string warning;
    ASSERT_TRUE(controller.Go(*source, warning));
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 2) << "the second non-empty paragraph";
    // Relative to the caret's counted paragraph: one further is the third, document paragraph 5,
    // past two empty ones.
    controller.SetText(u"+1");
    ASSERT_TRUE(controller.Go(*source, warning));
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 5);
    // Emptied first, since a typed number disables the previous button; the step back then skips
    // the empty paragraphs as well.
    controller.SetText(u"");
    controller.Previous(*source);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 2);
    EXPECT_EQ(source->Current(TGoToKind::Footnote), -1);
    EXPECT_EQ(source->Maximum(TGoToKind::Table), 0);
}

} // namespace
} // namespace dialogs
