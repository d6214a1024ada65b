/*
 * Checks which of a document's automatic lists the list page shows, how it titles them and what
 * its commands do to the document. The fixture puts a simple list on the first of four paragraphs
 * and a multilevel one on the third, then places the page on a form. Tests change the model or the
 * caret, call Refresh so that the page catches up, and read back its items, selection and rebuild
 * count. A fake host counts focus requests and a recorder collects message boxes. The filter lives
 * in the shared view options, so the fixture saves it and puts it back.
 */
#include "panels/lists/TListManager.h"

#include "../editing/EditingTestSupport.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "platform/ui/TApp.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TForm.h"
#include "tests/support/RecordingBoardHost.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace panels::lists {
namespace {

using platform::TCommandId;

using TFakeBoardHost = testsupport::TRecordingBoardHost;

// Installed as the program's message box service for as long as it lives, it keeps each text and
// answers Ok at once, so a refusal can be checked without a window.
class TBoxes final : public platform::TMessageBoxPresenter {
public:
    TBoxes() { platform::Services().Install(this); }
    ~TBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

/// A numbered simple list on paragraph 0 and a multilevel one on paragraph 2, a page on a form.
class TListManagerTest : public editing::TEditingFixture {
protected:
    TListManagerTest()
    {
        platform::InitControlFramework();
        Filter = platform::ViewOptions().LstManType;
        Owner = std::make_unique<platform::TComponent>(nullptr);
        Main = new platform::TForm(Owner.get());
        Main->SetBounds(0, 0, 400, 600);
        Main->HandleNeeded();
        Page = std::make_unique<TListManager>(nullptr, Host);
        Page->SetParent(Main);
        Page->SetBounds(0, 0, 300, 500);
        Host.Doc = Doc;
        SetText({u"un", u"deux", u"trois", u"quatre"});
        Numbers = model::NewAutoList(*Doc);
        Numbers->SimpleList = 1;
        // Built from a character list because the text begins with a null character, at which a
        // plain literal would end.
        Numbers->Levels[0].LevelText = std::u16string{u'\0', u'.'};
        Outline = model::NewAutoList(*Doc);
        Outline->SimpleList = 0;
        // Paragraphs refer to a list by its handle; 0 means no list.
        Doc->Paragraph(0)->Format().List = uint32_t(Numbers->Handle());
        Doc->Paragraph(2)->Format().List = uint32_t(Outline->Handle());
        platform::ViewOptions().LstManType = 3;
    }
    ~TListManagerTest() override
    {
        // The page lets go of the document first, then leaves the form, and is destroyed before
        // Owner takes the form down. It has no owner, so only the unique_ptr deletes it.
        Page->DocumentDestroyed(*Doc);
        Page->SetParent(nullptr);
        Page.reset();
        Owner.reset();
        platform::ViewOptions().LstManType = Filter;
    }
    std::vector<std::u16string> Titles() const
    {
        std::vector<std::u16string> titles;
        // The number in a title is the position among the lists shown, not a property of the list,
        // so filtering renumbers them.
        for (size_t i = 0; i < Page->Shown().size(); ++i)
            titles.push_back(ListItemTitle(int32_t(i), *Page->Shown()[i].List, Page->Filter()));
        return titles;
    }
    TFakeBoardHost Host;
    std::unique_ptr<platform::TComponent> Owner;
    platform::TForm* Main = nullptr;
    std::unique_ptr<TListManager> Page;
    model::TAutoList* Numbers = nullptr;
    model::TAutoList* Outline = nullptr;
    // The view option as it was before the test, not the page's current filter.
    uint8_t Filter = 3;
};

TEST_F(TListManagerTest, TheDocumentsListsShowInParagraphOrderWithTheirKind)
{
    Page->Refresh(Doc);
    EXPECT_EQ(Titles(),
              (std::vector<std::u16string>{u"Liste 1 (simple numérotée)", u"Liste 2 (hiérarchisée)"}));
    EXPECT_EQ(Page->Shown()[0].Use, ListUse::Paragraphs);
    // The filter keeps the selected list when it still passes.
    Page->Pick(1);
    // Filter 2 lets only the multilevel list through. It was "Liste 2 (hiérarchisée)"; alone it
    // becomes "Liste 1", without its kind, and it stays selected.
    Page->SetFilter(2);
    EXPECT_EQ(platform::ViewOptions().LstManType, 2);
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Liste 1"});
    EXPECT_EQ(Page->SelectedList(), Outline);
    Page->SetFilter(0);
    EXPECT_TRUE(Page->Shown().empty());
    EXPECT_EQ(Page->SelectedList(), nullptr);
    EXPECT_GT(Host.Focused, 0) << "nothing to show: the document gets the keyboard";
}

TEST_F(TListManagerTest, ADocumentWithoutListsShowsThatItHasNone)
{
    // Both lists still exist in the document, but no paragraph or style refers to them any more,
    // and that is enough to leave them out.
    for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
        Doc->Paragraph(p)->Format().List = 0;
    Page->Refresh(Doc);
    EXPECT_TRUE(Page->Shown().empty());
    EXPECT_EQ(std::u16string(NoLists), u"<Aucune liste dans ce document>");
    EXPECT_FALSE(Page->SelectListInDocument());
}

TEST_F(TListManagerTest, OnlyAChangeOfTheListsRebuildsTheItems)
{
    Page->Refresh(Doc);
    const int32_t rebuilds = Page->Rebuilds();
    Page->Refresh(Doc);
    SetCaret(1, 2);
    Type(u"texte");
    Page->Refresh(Doc);
    EXPECT_EQ(Page->Rebuilds(), rebuilds) << "typing in the body";
    // Written straight into the model with no notice to the page, so Refresh has to find the
    // difference itself. The typing before it was in paragraph 1, which has no list.
    Outline->Levels[3].NumberFormat = model::NumberFormat::UpperRoman;
    Page->Refresh(Doc);
    EXPECT_EQ(Page->Rebuilds(), rebuilds + 1) << "a level changed";
}

TEST_F(TListManagerTest, StyleListsAreRefusedAndListsWithoutParagraphsExplained)
{
    TBoxes boxes;
    // A style carries a third list that no paragraph uses.
    model::TAutoList* styled = model::NewAutoList(*Doc);
    styled->SimpleList = 1;
    styled->Levels[0].NumberFormat = model::NumberFormat::Bullet;
    auto style = std::make_unique<model::TStyle>(&Doc->Styles());
    style->Name = style->DisplayName = u"Puce";
    // The style's paragraph format is the only reference to this list, so it is shown after the
    // two used by paragraphs, with the use Style.
    style->ParFormat.List = uint32_t(styled->Handle());
    Doc->Styles().Add(std::move(style));
    Page->Refresh(Doc);
    ASSERT_EQ(Page->Shown().size(), 3u);
    EXPECT_EQ(Page->Shown()[2].Use, ListUse::Style);
    Page->Pick(2);
    // Each refused command returns false and shows exactly one box, so the count goes to 1 here
    // and to 2 after the next command.
    EXPECT_FALSE(Page->IncludeSelectionInList());
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("sous le contrôle des styles"), std::string::npos);
    EXPECT_FALSE(Page->SelectListInDocument());
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_NE(boxes.Texts[1].find("n'est associée à aucun des paragraphes"), std::string::npos);

    // A list with paragraphs: they become the selection.
    Page->Pick(0);
    EXPECT_TRUE(Page->SelectListInDocument());
    EXPECT_TRUE(Doc->Select().HasSelection());
}

TEST_F(TListManagerTest, ACutPictureIsOfferedToTheFullPreview)
{
    Page->Refresh(Doc);
    // The cut flag and the preview place are read after the form is shown and the page painted;
    // the queries use screen coordinates.
    Main->Show();
    Page->Repaint();
    ASSERT_EQ(Page->ItemRecords().size(), 2u);
    EXPECT_TRUE(Page->ItemRecords()[1].Cut) << "nine levels in one item";
    const host::TRect item = Page->ItemRect(1);
    host::TPoint button{}, origin{};
    std::array<int32_t, 7> entry{};
    // The point is 20 pixels right of and 30 below the item's corner. The same offsets are used
    // for item 0, where the query must fail because nothing was cut.
    ASSERT_TRUE(Page->PreviewPlace().Query(Page->ClientToScreen({item.Left + 20, item.Top + 30}), button,
                                           origin, entry));
    EXPECT_EQ(entry[6], 1);
    EXPECT_GT(entry[4], item.Height()) << "the whole list";
    EXPECT_LT(button.X, Page->ClientToScreen({item.Right, 0}).X);
    const host::TRect first = Page->ItemRect(0);
    EXPECT_FALSE(Page->PreviewPlace().Query(Page->ClientToScreen({first.Left + 20, first.Top + 30}), button,
                                            origin, entry))
        << "a simple list's picture fits";
}

} // namespace
} // namespace panels::lists
