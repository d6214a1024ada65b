// "Propriétés du document": the boxes both ways, one undo step from the File menu, and the question
// before a first save.

#include "dialogs/tools/DocProperties.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/ToolDialogs.h"
#include "editing/Undo.h"
#include "platform/controls/TEdit.h"
#include "platform/settings/OptionRecords.h"
#include "tests/editing/EditingTestSupport.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

// Runs the document properties dialog without a user: a handler placed in the `AcceptRun` slot
// receives the form, reads and fills its boxes, and its return value stands for OK or Cancel. The
// first test installs its own handler and works on a bare properties record; the others go through
// `Answer` and the fixture's document. The slot outlives each test, so a handler must be in place
// before the dialog call and is cleared on destruction.
class DocPropertiesTest : public editing::TEditingFixture {
protected:
    // The handler set by `Answer` captures `this`, so leaving it in the slot would let a later
    // dialog run call into a destroyed fixture.
    ~DocPropertiesTest() override { dialogruns::AcceptRun<dialogs::TDocPropertiesForm>() = nullptr; }
    // Answers the dialog with a title typed, or cancels it; counts the times it shows.
    void Answer(bool ok, std::u16string_view title = u"")
    {
        // The title is copied into the closure because the handler runs after `Answer` has
        // returned, when a view could point to text that is gone.
        dialogruns::AcceptRun<dialogs::TDocPropertiesForm>() =
            [this, ok, title = std::u16string(title)](TDocPropertiesForm& form) {
                ++Shown;
                EXPECT_TRUE(form.LayoutStatus);
                // The caption must be read before the next line overwrites it; it is what the
                // dialog proposed, not what the test types.
                ShownTitle = form.Find<platform::TEdit>("TitleEdt")->GetWideCaption();
                form.Find<platform::TEdit>("TitleEdt")->SetWideCaption(title);
                return ok;
            };
    }
    int Shown = 0;
    std::u16string ShownTitle;
};

TEST_F(DocPropertiesTest, EveryBoxShowsItsFieldAndOkWritesThemBackCutTo2048Characters)
{
    model::TDocProperties properties;
    properties.Title = u"Titre";
    properties.Subject = u"Sujet";
    properties.Author = u"Auteur";
    properties.Manager = u"Responsable";
    properties.Company = u"Compagnie";
    properties.Category = u"Catégorie";
    properties.Keywords = u"mots, clés";
    properties.Comments = u"Ligne 1\r\nLigne 2";
    // The last author has no box in the table below, so it must come through OK unchanged.
    properties.LastAuthor = u"Dernier";
    dialogruns::AcceptRun<dialogs::TDocPropertiesForm>() = [](TDocPropertiesForm& form) {
        const std::pair<const char*, std::u16string_view> shown[] = {
            {"TitleEdt", u"Titre"},         {"SubjEdt", u"Sujet"},
            {"AuthorEdt", u"Auteur"},       {"ManagerEdt", u"Responsable"},
            {"CompanyEdt", u"Compagnie"},   {"CategoryEdt", u"Catégorie"},
            {"KeywordsEdt", u"mots, clés"}, {"CommentMemo", u"Ligne 1\r\nLigne 2"},
        };
        for (const auto& [name, text] : shown)
            EXPECT_EQ(form.Find<platform::TEdit>(name)->GetWideCaption(), text) << name;
        // 3000 characters go past the limit, so the result shows the cut to 2048 on the way back.
        form.Find<platform::TEdit>("SubjEdt")->SetWideCaption(std::u16string(3000, u's'));
        return true;
    };
    ASSERT_TRUE(EditDocProperties(properties));
    EXPECT_EQ(properties.Subject, std::u16string(2048, u's'));
    EXPECT_EQ(properties.Title, u"Titre");
    EXPECT_EQ(properties.LastAuthor, u"Dernier");
}

TEST_F(DocPropertiesTest, TheMenuCommandChangesThePropertiesInOneUndoStepAndCancelChangesNothing)
{
    Doc->Properties.Title = u"Avant";
    // The undo count is compared with this starting value, so the test doesn't depend on what the
    // fixture has already recorded.
    const int32_t before = editing::UndoListCount(*Doc);
    // The cancelled run also types a title, which proves that the edited text is dropped and not
    // merely that nothing was typed.
    Answer(false, u"Annulé");
    EXPECT_FALSE(ShowDocumentPropertiesDialog(*Doc));
    EXPECT_EQ(Doc->Properties.Title, u"Avant");
    EXPECT_EQ(editing::UndoListCount(*Doc), before);

    Answer(true, u"Après");
    EXPECT_TRUE(ShowDocumentPropertiesDialog(*Doc));
    EXPECT_EQ(Doc->Properties.Title, u"Après");
    ASSERT_EQ(editing::UndoListCount(*Doc), before + 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Properties.Title, u"Avant");
}

TEST_F(DocPropertiesTest, BeforeAFirstSaveTheDialogShowsOnlyWhenTheOptionsAskForIt)
{
    SetText({u"Le rapport annuel. Suite du texte."});
    uint32_t& flags = platform::LoadSaveOptions().Flags;
    struct TCase {
        const char* what;
        bool option;
        bool neverSaved;
        model::DocFormat format;
        bool askedBefore;
        bool insist;
        bool ok;
        int shown;
        bool result;
    };
    // Plain text wins over everything, even an insisting caller. Insisting overrides both an
    // earlier question and a document already saved. In "asked already" the handler would cancel,
    // so a true result confirms that it never ran.
    const TCase cases[] = {
        {"option off", false, true, model::DocFormat::Rtf, false, false, true, 0, true},
        {"already saved", true, false, model::DocFormat::Rtf, false, false, true, 0, true},
        {"plain text", true, true, model::DocFormat::PlainText, false, false, true, 0, true},
        {"asked, cancelled", true, true, model::DocFormat::Rtf, false, false, false, 1, false},
        {"asked, accepted", true, true, model::DocFormat::Docx, false, false, true, 1, true},
        {"asked already", true, true, model::DocFormat::Rtf, true, false, false, 0, true},
        {"asked already, the caller insists", true, false, model::DocFormat::Rtf, true, true, true, 1, true},
        {"plain text, the caller insists", true, true, model::DocFormat::PlainText, false, true, true, 0,
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only bit 2 of the shared options changes; the other flags keep their values.
        flags = c.option ? flags | (1u << 2) : flags & ~(1u << 2);
        Doc->SetStateFlag(model::TStateFlag::NeverSaved, c.neverSaved);
        Doc->FormatCode = c.format;
        // An accepted case leaves "Rapport" behind, and the proposal is expected only for an empty
        // title, so each case starts without one.
        Doc->Properties.Title.clear();
        SetAskedForProperties(*Doc, c.askedBefore);
        Shown = 0;
        Answer(c.ok, u"Rapport");
        // The result tells whether the save may go on: it is false only when the dialog was shown
        // and cancelled.
        EXPECT_EQ(AskPropertiesBeforeFirstSave(*Doc, c.insist), c.result);
        EXPECT_EQ(Shown, c.shown);
        // Whatever the answer, a document shown the dialog is marked as asked.
        EXPECT_EQ(WasAskedForProperties(*Doc), c.askedBefore || c.shown == 1);
        if (c.shown) {
            // An empty title is proposed from the first sentence.
            EXPECT_EQ(ShownTitle, u"Le rapport annuel");
            // The proposal is stored in the document itself and survives a cancel: the typed
            // "Rapport" is dropped, but "Le rapport annuel" stays.
            EXPECT_EQ(Doc->Properties.Title, c.ok ? u"Rapport" : u"Le rapport annuel");
        }
    }
    // The last case leaves the document marked as asked, so the mark is removed before the test
    // ends.
    SetAskedForProperties(*Doc, false);
}

} // namespace
} // namespace dialogs
