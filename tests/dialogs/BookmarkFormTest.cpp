// The bookmark chooser: which bookmark it selects, where typing scrolls the list, what OK refuses,
// and OK disabled for a document without bookmarks.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/tools/BookmarkForm.h"
#include "editing/Actions.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogs {
namespace {

// Checks the bookmark chooser in two layers: the matching and refusal functions alone, from a
// table of typed texts, then the dialog on a test document. No user is needed, because a callback
// held by AcceptRun gets the form, fills its edit box and answers for the OK button. Message boxes
// go to a recorder that stays installed for as long as its object lives, so a refusal can be read
// back as text.
class TRecordingBoxes final : public platform::TMessageBoxPresenter {
public:
    TRecordingBoxes() { platform::Services().Install(this); }
    ~TRecordingBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

TEST(BookmarkChoice, TheSelectionTheTypeAheadAndTheRefusals)
{
    const std::vector<std::u16string> names{u"Annexe", u"chapitre_2", u"Chapitre_10", u"fin"};
    struct TCase {
        const char16_t* Text;
        int32_t Selected, Scrolled;
        const char16_t* Refusal;
    };
    // Matching ignores case: "chapitre_10" finds index 2. A text that is no whole name selects
    // index 0, yet may still scroll: "CHAP" scrolls to 1, the first name with that prefix. Without
    // such a name, or without any text, the scroll index is -1.
    const TCase cases[] = {
        {u"chapitre_10", 2, 2, u""},
        {u"CHAP", 0, 1, u"Le signet \"CHAP\" n'existe pas."},
        {u"", 0, -1, u"Cette valeur ne peut pas être vide"},
        {u"zèbre", 0, -1, u"Le signet \"zèbre\" n'existe pas."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::u16string(c.Text).size());
        EXPECT_EQ(BookmarkToSelect(names, c.Text), c.Selected);
        EXPECT_EQ(FirstBookmarkStartingWith(names, c.Text), c.Scrolled);
        EXPECT_EQ(BookmarkChoiceRefusal(names, c.Text), c.Refusal);
    }
    // An empty list has no index 0 to fall back on.
    EXPECT_EQ(BookmarkToSelect({}, u"fin"), -1);
}

class TBookmarkFormTest : public editing::TEditingFixture {
protected:
    TBookmarkFormTest()
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    // The callback is stored outside the test and captures its locals by reference, so it must be
    // dropped before another run could call it.
    ~TBookmarkFormTest() override { dialogruns::AcceptRun<dialogs::TBookmarkForm>() = nullptr; }
    void Mark(int32_t paragraph, std::u16string_view name)
    {
        Select(paragraph, 0, paragraph, 2);
        editing::actions::InsertBookmark(*Doc, name);
        Doc->Select().ClearSelection(0);
    }
};

TEST_F(TBookmarkFormTest, OkGivesAnExistingBookmarkAndRefusesOthersKeepingTheDialogOpen)
{
    SetText({u"un", u"deux", u"trois"});
    Mark(0, u"Debut");
    Mark(2, u"Fin");
    TRecordingBoxes boxes;
    std::vector<std::u16string> shown;
    dialogruns::AcceptRun<dialogs::TBookmarkForm>() = [&](TBookmarkForm& form) {
        shown.push_back(form.Name());
        auto* edit = dynamic_cast<platform::TEdit*>(form.FindComponent("NameEdt"));
        edit->SetWideCaption(u"Milieu");
        EXPECT_FALSE(form.Accept());
        edit->SetWideCaption(u"fin");
        return form.Accept();
    };
    std::u16string name = u"FIN";
    EXPECT_TRUE(ShowBookmarkChooser(*Doc, name));
    EXPECT_EQ(shown, std::vector<std::u16string>{u"Fin"}) << "the given name's bookmark, selected";
    // The name comes back as typed, not in the bookmark's own spelling "Fin".
    EXPECT_EQ(name, u"fin");
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Le signet \"Milieu\" n'existe pas."});
}

TEST_F(TBookmarkFormTest, WithoutBookmarksOkIsDisabled)
{
    SetText({u"rien"});
    // Starts as true so that a missing OK button fails the test as well.
    bool okEnabled = true;
    dialogruns::AcceptRun<dialogs::TBookmarkForm>() = [&](TBookmarkForm& form) {
        if (platform::TDlgButton* ok = form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok))
            okEnabled = ok->Enabled();
        EXPECT_TRUE(form.Names().empty());
        return false;
    };
    std::u16string name;
    EXPECT_FALSE(ShowBookmarkChooser(*Doc, name));
    EXPECT_FALSE(okEnabled);
}

} // namespace
} // namespace dialogs
