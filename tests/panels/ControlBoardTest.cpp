/*
 * Runs the control boards, the panels docked at the sides of the main window, against a host that
 * records commands, menus and updates. Each test sets the view options, calls UpdateControlBoards
 * to bring the boards in line with them, and then presses parts of a board or works on one of its
 * pages. The last three tests go on to the document: the heading map moves the caret and chapters,
 * and the bookmark and style commands change it through dialogs answered by hooks. Pages are
 * refreshed by hand before their selection is checked.
 */
#include "panels/board/ControlBoards.h"

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/StringEdit.h"
#include "dialogs/format/StylesForm.h"
#include "editing/Actions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Undo.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "panels/BoardPages.h"
#include "panels/styles/TStylePanel.h"
#include "platform/controls/TEdit.h"
#include "panels/board/BoardInternal.h"
#include "panels/board/BoardLayout.h"
#include "panels/board/TControlBoard.h"
#include "panels/lists/DocMapItems.h"
#include "panels/lists/TBookmarkPanel.h"
#include "panels/lists/TDocMap.h"
#include "platform/controls/ControlClasses.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "tests/support/RecordingBoardHost.h"

#include <memory>
#include <string>
#include <vector>

namespace panels {
namespace {

using platform::TCommandId;

using TFakeBoardHost = testsupport::TRecordingBoardHost;

class TControlBoardTest : public editing::TEditingFixture {
protected:
    TControlBoardTest()
    {
        platform::InitControlFramework();
        // Owner frees the form, so Main is a plain pointer that must not be deleted.
        Owner = std::make_unique<platform::TComponent>(nullptr);
        Main = new platform::TForm(Owner.get());
        Main->SetBounds(0, 0, 1000, 700);
        Main->HandleNeeded();
        // The view options are global: they are saved here, set to their defaults for the test,
        // and put back by the destructor.
        View = platform::ViewOptions();
        platform::ViewOptions() = platform::TViewOptions{};
        Host.Doc = Doc;
        SetText({u"Un", u"texte un", u"Deux", u"texte deux", u"Trois", u"texte trois"});
        // Paragraphs 0, 2 and 4 become headings of level 0; the others get 9, which the map does
        // not list.
        for (int32_t p = 0; p < 6; ++p)
            Doc->Paragraph(p)->Format().OutlineLevel = int8_t(p % 2 == 0 ? 0 : 9);
        // The levels were written straight into the paragraphs, so the map is marked as out of
        // date by hand.
        Doc->SetStateFlag(model::TStateFlag::DocumentMapStale, true);
    }
    ~TControlBoardTest() override
    {
        // The hooks outlive a test, and some capture its local variables by reference; they have
        // to be cleared before another dialog runs.
        dialogruns::AcceptRun<dialogs::TEditStyleForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TStrEditForm>() = nullptr;
        // The boards are freed while the host, the main form and the document they work with still
        // exist. The options are restored last, when no board is left to read them.
        FreeControlBoards();
        lists::ForgetHeadingList(*Doc);
        platform::ViewOptions() = View;
    }

    board::TControlBoard& First()
    {
        board::TControlBoard* board = GetControlBoard();
        EXPECT_NE(board, nullptr);
        return *board;
    }
    /// The client point in the middle of a part of the board.
    host::TPoint PointOf(board::TControlBoard& board, board::TControlBoard::TPart part, int32_t value)
    {
        // Scans row by row for the first point that hits the wanted part with the wanted value,
        // then steps two pixels right and down from that corner to land inside it.
        for (int32_t y = 0; y < board.Height(); ++y)
            for (int32_t x = 0; x < board.Width(); ++x) {
                const auto hit = board.HitTest({x, y});
                if (hit.Part == part && hit.Value == value)
                    return {x + 2, y + 2};
            }
        // Fails the test but still has to return a point, as the function gives a value back.
        ADD_FAILURE() << "no such part";
        return {};
    }

    platform::TViewOptions View;
    TFakeBoardHost Host;
    std::unique_ptr<platform::TComponent> Owner;
    platform::TForm* Main = nullptr;
};

TEST_F(TControlBoardTest, ShowsDocksAndHidesWithTheSettings)
{
    UpdateControlBoards(Host, *Main, true);
    board::TControlBoard& board = First();
    EXPECT_TRUE(board.Visible());
    EXPECT_EQ(board.Align(), platform::alLeft);
    // Wider than the least width at first: the find page's scopes show whole in the interface font.
    EXPECT_EQ(board.Width(), board::LeastBoardWidth(24, 2) + 72);
    EXPECT_EQ(board.CurrentPage(), 0);
    EXPECT_TRUE(DocumentMapShown());
    // The second board is not made until the settings ask for it.
    EXPECT_EQ(GetSecondControlBoard(), nullptr);

    // The value 2 docks the second board on the right, as checked below.
    platform::ViewOptions().ControlBoard[1] = 2;
    // One bit for each page: bits 9 and 10 give the second board two pages.
    platform::ViewOptions().CBTabs2 = (1 << 9) | (1 << 10);
    // One number holds the current page of both boards: the upper 16 bits for the second, the
    // lower 16 for the first. 10 << 16 selects page 10 there and leaves page 0 on the first.
    platform::ViewOptions().CBTab = 10 << 16;
    UpdateControlBoards(Host, *Main, true);
    ASSERT_NE(GetSecondControlBoard(), nullptr);
    EXPECT_EQ(GetSecondControlBoard()->Align(), platform::alRight);
    EXPECT_EQ(GetSecondControlBoard()->CurrentPage(), 10);

    UpdateControlBoards(Host, *Main, false);
    EXPECT_FALSE(board.Visible()) << "no document, print preview or customisation";
    EXPECT_FALSE(DocumentMapShown());
    // With its setting at 0 the board stays hidden even though the call allows boards to show.
    platform::ViewOptions().ControlBoard[0] = 0;
    UpdateControlBoards(Host, *Main, true);
    EXPECT_FALSE(board.Visible());
}

TEST_F(TControlBoardTest, ButtonsSwitchPagesAndRunCommands)
{
    UpdateControlBoards(Host, *Main, true);
    board::TControlBoard& board = First();
    using P = board::TControlBoard::TPart;
    const int updates = Host.Updates;
    // A press is made in two steps, as for a mouse click: the point is turned into a hit, and the
    // hit is pressed.
    board.Press(board.HitTest(PointOf(board, P::Page, 3)));
    EXPECT_EQ(board.CurrentPage(), 3);
    EXPECT_GT(Host.Updates, updates) << "the page's commands are enabled again for it";
    EXPECT_EQ(platform::ViewOptions().CBTab & 0xFFFF, 3);
    EXPECT_EQ(Host.Focused, 1) << "the document takes the keyboard back";
    board.Press(board.HitTest(PointOf(board, P::Command, platform::Id(TCommandId::Sections))));
    board.Press(board.HitTest(PointOf(board, P::Close, 0)));
    // The close button hides nothing by itself; it runs a command through the host, like any other
    // button.
    EXPECT_EQ(Host.Ran, (std::vector<TCommandId>{TCommandId::Sections, TCommandId::CloseLeftBoard}));
    board.Press(board.HitTest(PointOf(board, P::Options, 0)));
    EXPECT_EQ(Host.Menus, (std::vector<std::string>{"CBOARD"}));
    // A hidden page has no button and cannot be shown.
    platform::ViewOptions().DisCBTabs = 1 << 5;
    // The changed setting is applied by Arrange; after it page 5 is gone and asking for it leaves
    // page 3 in place.
    board.Arrange();
    board.ShowPage(5);
    EXPECT_EQ(board.CurrentPage(), 3);
}

TEST_F(TControlBoardTest, TheMapFollowsTheCaretAndGoesToAClickedHeading)
{
    // Paragraph 3 is "texte deux", the text under the heading "Deux", which is entry 1 of the
    // list.
    SetCaret(3, 2);
    UpdateControlBoards(Host, *Main, true);
    auto* map = dynamic_cast<lists::TDocMap*>(board::PageIfMade(platform::TBoardPageId::DocumentMap));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Rows().size(), 3u);
    EXPECT_EQ(lists::HeadingListOf(*Doc).Current, 1) << "the caret lies under the second heading";
    const host::TRect third = map->TextRect(2);
    map->ClickAt(third.Left + 3, third.Top + 3, 0, false);
    // Row 2 of the map is "Trois", paragraph 4 of the document; the caret goes to its start.
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 4);
    EXPECT_EQ(Doc->Select().Caret.Offset, 0);
    EXPECT_GT(Host.Updates, 0);
    // A double click collapses nothing here (no sub-headings) and leaves the caret.
    SetCaret(0, 1);
    map->ClickAt(third.Left + 3, third.Top + 3, 0, true);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 0);
    // Off the text nothing happens.
    map->ClickAt(map->Width() - 2, third.Top + 3, 0, false);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 0);
    // Dropping the first heading before the third swaps the first two chapters.
    lists::HeadingListOf(*Doc).ClearSelection();
    lists::HeadingListOf(*Doc).SetSelected(0, true);
    // The heading takes the text under it along: paragraphs 0 and 1 land just before paragraph 4,
    // the heading of row 2.
    map->DropAt(2);
    EXPECT_EQ(Text(), u"Deux|texte deux|Un|texte un|Trois|texte trois");
}

TEST_F(TControlBoardTest, TheBookmarksPageRenamesItsHighlightedBookmarkAndKeepsItHighlighted)
{
    for (const auto& [paragraph, name] : {std::pair{1, u"alpha"}, std::pair{3, u"beta"}}) {
        // Each bookmark covers the first two characters of its paragraph.
        Doc->Select().SetSelection(paragraph, 0, paragraph, 2, 0);
        editing::actions::InsertBookmark(*Doc, name);
    }
    SetCaret(0, 0);
    UpdateControlBoards(Host, *Main, true);
    First().ShowPage(1);
    lists::TBookmarkPanel* page = lists::ShownBookmarkPanel();
    ASSERT_NE(page, nullptr);
    page->Refresh(Doc);
    ASSERT_EQ(page->Listing().Names.size(), 2u);
    page->Pick(1);
    // The name is read from the listing, so the test does not depend on how the page sorts its
    // entries.
    const std::u16string picked = page->Listing().Names[1];

    std::u16string caption;
    int32_t maxLength = -1;
    std::u16string typed = u"1er";
    bool accepted = false;
    // Runs in place of the user each time the dialog opens. It captures typed by reference, so the
    // second rename below needs only a new value and no new hook.
    dialogruns::AcceptRun<dialogs::TStrEditForm>() = [&](dialogs::TStrEditForm& form) {
        caption = form.GetWideCaption();
        maxLength = dynamic_cast<platform::TEdit*>(form.FindComponent("TextEdit"))->MaxLength();
        dynamic_cast<platform::TEdit*>(form.FindComponent("TextEdit"))->SetWideCaption(typed);
        accepted = form.Accept();
        return accepted;
    };
    RenameBookmark();
    EXPECT_FALSE(accepted) << "a name beginning with a digit is refused";
    EXPECT_EQ(caption, u"Renommer le signet");
    EXPECT_EQ(maxLength, 40);
    // After the refusal the bookmark still has its old name.
    EXPECT_NE(editing::FindBookmark(*Doc, picked), nullptr);

    typed = u"Gamma";
    RenameBookmark();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(editing::FindBookmark(*Doc, picked), nullptr);
    ASSERT_NE(editing::FindBookmark(*Doc, u"Gamma"), nullptr);
    page->Refresh(Doc);
    // Checked first, because a negative value would turn into a huge index in the cast below.
    ASSERT_GE(page->Selected(), 0);
    EXPECT_EQ(page->Listing().Names[size_t(page->Selected())], u"Gamma")
        << "the renamed bookmark stays highlighted";
}

/// Answers every question of the style dialogs with Oui.
class TYesStyleAsker final : public dialogs::TStyleAsker {
public:
    void Tell(std::u16string_view text) override { Told.emplace_back(text); }
    bool Confirm(std::u16string_view) override { return true; }
    int YesNoCancel(std::u16string_view) override { return 0; }
    std::vector<std::u16string> Told;
};

TEST_F(TControlBoardTest, TheStylesPageKeepsSelectedTheStyleItsCommandsChangedEachOneUndoStep)
{
    platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    // The document's list may be another object after a change or an undo: always asked afresh.
    const auto styles = [this]() -> model::TStyleList& {
        return Doc->Styles();
    };
    // The two styles added below build on style 0, so Normal must be there first.
    model::StyleManager().EnsureNormalStyle(styles());
    const auto add = [&styles](std::u16string name, int32_t basedOn) {
        auto style = std::make_unique<model::TStyle>(&styles());
        style->Name = style->DisplayName = std::move(name);
        style->BasedOn = basedOn;
        // The list gives the style its number, so it is read back from the style that Add returns.
        return styles().Add(std::move(style)).ParFormat.Style;
    };
    const int32_t title = add(u"Titre", 0);
    // Based on "Titre", which is why deleting that one further down takes this one with it.
    const int32_t subtitle = add(u"Sous-titre", title);
    UpdateControlBoards(Host, *Main, true);
    First().ShowPage(4);
    styles::TStylePanel* page = styles::ShownStylePanel();
    ASSERT_NE(page, nullptr);
    SetCaret(1, 0);
    page->Refresh(Doc);
    // Makes sure "Titre" is not selected already, or the check after the edit would prove nothing.
    ASSERT_NE(page->SelectedStyle(), title);
    // The number of undoable operations so far; the test compares differences, so what came before
    // does not matter.
    const auto steps = [this] {
        return editing::OperationsAfterId(*Doc, 0);
    };
    dialogs::TFormatDialogHost& host = dialogs::LocalFormatDialogHost();

    // Cancelled: nothing changes.
    dialogruns::AcceptRun<dialogs::TEditStyleForm>() = [](dialogs::TEditStyleForm&) {
        // Answering false closes the dialog as cancelled.
        return false;
    };
    int32_t before = steps();
    EXPECT_FALSE(EditStyle(*Doc, title, host, nullptr));
    EXPECT_EQ(steps(), before);

    // Changes the style inside the dialog and accepts; the document gets the change only through
    // EditStyle, as one step.
    dialogruns::AcceptRun<dialogs::TEditStyleForm>() = [](dialogs::TEditStyleForm& form) {
        form.Editor().Style().CharFormat[model::CharAttr::Italic] = 1;
        return form.Accept();
    };
    EXPECT_TRUE(EditStyle(*Doc, title, host, nullptr));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(styles().At(title).CharFormat[model::CharAttr::Italic], 1);
    page->Refresh(Doc);
    EXPECT_EQ(page->SelectedStyle(), title) << "the edited style, though the caret stands elsewhere";

    // Fills in just the name; the new style is found again by it.
    dialogruns::AcceptRun<dialogs::TEditStyleForm>() = [](dialogs::TEditStyleForm& form) {
        form.Find<platform::TEdit>("NameEdit")->SetWideCaption(u"Remarque");
        return form.Accept();
    };
    before = steps();
    EXPECT_TRUE(NewStyle(*Doc, host, nullptr));
    EXPECT_EQ(steps(), before + 1);
    const int32_t note = styles().IndexOfName(u"Remarque");
    ASSERT_GE(note, 0);
    page->Refresh(Doc);
    EXPECT_EQ(page->SelectedStyle(), note);

    before = steps();
    // Takes its formatting from the selection, here the caret in paragraph 1, and still selects
    // the style that was redefined.
    RedefineStyleFromSelection(*Doc, subtitle);
    EXPECT_EQ(steps(), before + 1);
    page->Refresh(Doc);
    EXPECT_EQ(page->SelectedStyle(), subtitle);

    // "Titre" goes with its dependent in one step, and comes back with it.
    TYesStyleAsker asker;
    before = steps();
    EXPECT_TRUE(DeleteStyle(*Doc, title, asker));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_LT(styles().IndexOfDisplayName(u"Titre"), 0);
    EXPECT_LT(styles().IndexOfDisplayName(u"Sous-titre"), 0);
    page->Refresh(Doc);
    EXPECT_TRUE(styles().Find(page->SelectedStyle())) << "a style still there stays selected";
    // One undo is enough for both styles, as they were deleted in one step.
    editing::UndoLast(*Doc);
    EXPECT_GE(styles().IndexOfDisplayName(u"Titre"), 0);
    EXPECT_GE(styles().IndexOfDisplayName(u"Sous-titre"), 0);

    before = steps();
    EXPECT_FALSE(DeleteStyle(*Doc, 0, asker)) << "Normal stays";
    EXPECT_EQ(steps(), before);
    // A number with no style behind it is refused in the same way.
    EXPECT_FALSE(DeleteStyle(*Doc, 999, asker));
}

} // namespace
} // namespace panels
