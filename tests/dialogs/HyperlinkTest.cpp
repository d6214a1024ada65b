// The hyperlink dialog: the target box split at its last "#", the questions about bookmarks that do not
// exist, "#" in file names and encoded characters, relative paths, and what OK, Cancel and "Modifier"
// do to the document.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/Hyperlink.h"
#include "dialogs/tools/BookmarkForm.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "editing/fields/FieldRegistry.h"
#include "model/TField.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TEdit.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <deque>

namespace dialogs {
namespace {

// None of these functions needs a form or a document: they take text and return text or a yes or
// no, so the rules the dialog applies on OK are fixed here by example.
TEST(HyperlinkTargets, SplitsQuestionsAndRelativePaths)
{
    // The "#" belongs to neither half. HyperlinkBoxText puts it back between them, so splitting
    // and joining must return the text first typed.
    const THyperlinkTarget file = SplitHyperlinkText(u"/home/marie/Rapport#2.doc");
    EXPECT_EQ(file.Target, u"/home/marie/Rapport");
    EXPECT_EQ(file.Location, u"2.doc");
    EXPECT_EQ(HyperlinkBoxText(file), u"/home/marie/Rapport#2.doc");
    // With nothing before the "#", the empty target stands for the current document. The
    // instruction written later then has a \l part and no address.
    EXPECT_EQ(SplitHyperlinkText(u"#Intro").Location, u"Intro");
    EXPECT_TRUE(SplitHyperlinkText(u"#Intro").Target.empty());

    // The doubt arises when the part after "#" could be the end of a file name: "2.doc" has an
    // extension, "chapitre" has none. An address is exempt even when a dot follows, as in
    // "partie2.x".
    EXPECT_TRUE(HashMayBeInFileName(u"/home/marie/Rapport#2.doc", false));
    EXPECT_FALSE(HashMayBeInFileName(u"https://exemple.fr/page.htm#partie2.x", true)) << "an address";
    EXPECT_FALSE(HashMayBeInFileName(u"#Intro.doc", false)) << "a bookmark of this document";
    EXPECT_FALSE(HashMayBeInFileName(u"/docs/a.rtf#chapitre", false)) << "no extension after the #";

    // The path holds both %20 and %2E. Getting the later one shows the direction of the scan.
    EXPECT_EQ(EncodedSequence(u"/home/Mes%20Docs/a%2Eb.rtf"), u"%2E") << "scanned from the end";
    // A "%" followed by "/a" is no encoded character, since two hexadecimal digits must follow. A
    // folder named "100%" therefore passes without a question.
    EXPECT_EQ(EncodedSequence(u"/home/100%/a.rtf"), u"");

    // The second argument is the folder itself, without a final slash. A sibling folder costs one
    // "../"; /etc shares nothing but the root with /home/marie/docs, so the path stays absolute,
    // as it does when the folder is empty.
    EXPECT_EQ(RelativeLinkPath(u"/home/marie/docs/a.rtf", u"/home/marie/docs"), u"a.rtf");
    EXPECT_EQ(RelativeLinkPath(u"/home/marie/images/b.png", u"/home/marie/docs"), u"../images/b.png");
    EXPECT_EQ(RelativeLinkPath(u"/etc/c.txt", u"/home/marie/docs"), u"/etc/c.txt");
    EXPECT_EQ(RelativeLinkPath(u"/home/marie/docs/a.rtf", u""), u"/home/marie/docs/a.rtf");
}

/// Answers the questions from a list (Oui when it runs out), recording them.
class TScriptedBoxes final : public platform::TMessageBoxPresenter {
public:
    TScriptedBoxes() { platform::Services().Install(this); }
    ~TScriptedBoxes() override { platform::Services().Uninstall(this); }
    // The text is recorded before the answer is looked up, so an unplanned question still leaves a
    // trace in Texts. As it is answered Yes, a test that expects silence has to check that Texts
    // is empty.
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        if (Answers.empty())
            return platform::ModalResult::Yes;
        const platform::ModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::vector<std::string> Texts;
    // Used from the front. The tests assign a whole new list before a call, so an answer left over
    // from one step cannot serve the next.
    std::deque<platform::ModalResult> Answers;
};

class HyperlinkTest : public editing::TEditingFixture {
protected:
    HyperlinkTest()
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    ~HyperlinkTest() override
    {
        // The runners are shared by form type and outlive the fixture, while the lambdas stored in
        // them refer to the test's own objects. Emptying them here keeps a later test from calling
        // into a fixture that is gone.
        dialogruns::AcceptRun<dialogs::THyperlinkForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TBookmarkForm>() = nullptr;
    }
    /// OK with the target typed; the dialog's answer.
    bool OkWith(std::u16string_view target)
    {
        bool accepted = false;
        // The runner stands in for the modal loop: it types and presses OK itself. It refers to
        // this call's locals, so a test that opens the dialog again must first install another
        // runner.
        dialogruns::AcceptRun<dialogs::THyperlinkForm>() = [&](THyperlinkForm& form) {
            form.Find<platform::TEdit>("URLEdt")->SetWideCaption(target);
            accepted = form.Accept();
            return accepted;
        };
        ShowInsertHyperlinkDialog(*Doc);
        return accepted;
    }
    // Looks near the start of the first paragraph, so tests must put their link there. It also
    // moves the caret, which is why callers set the caret again before the next dialog.
    model::TField* Link()
    {
        SetCaret(0, 1);
        return editing::HyperlinkAtCaret(*Doc, nullptr);
    }
    TScriptedBoxes Boxes;
};

TEST_F(HyperlinkTest, AMissingBookmarkIsAskedAboutAndNonOpensTheChooser)
{
    SetText({u"début"});
    SetCaret(0, 0);
    int chooser = 0;
    // Returning false is leaving the chooser without a bookmark, so the hyperlink dialog is not
    // accepted either.
    dialogruns::AcceptRun<dialogs::TBookmarkForm>() = [&chooser](TBookmarkForm&) {
        ++chooser;
        return false;
    };
    Boxes.Answers = {platform::ModalResult::No};
    EXPECT_FALSE(OkWith(u"#Intro"));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this checks how the
    // question begins and leaves its ending free.
    EXPECT_EQ(Boxes.Texts[0].rfind("Le signet \"Intro\" n'existe pas.", 0), 0u);
    EXPECT_EQ(chooser, 1);
    // Cancel gives up at once: the chooser's count stays at 1.
    Boxes.Answers = {platform::ModalResult::Cancel};
    EXPECT_FALSE(OkWith(u"#Intro"));
    EXPECT_EQ(chooser, 1);

    // Counted after the two refusals, so that the difference of one belongs to the accepted
    // insertion, text and field together.
    const int32_t undo = editing::UndoListCount(*Doc);
    Boxes.Answers = {platform::ModalResult::Yes};
    EXPECT_TRUE(OkWith(u"#Intro"));
    EXPECT_EQ(editing::UndoListCount(*Doc), undo + 1);
    EXPECT_EQ(Text(0), u"Introdébut") << "the bookmark's name is the text";
    ASSERT_NE(Link(), nullptr);
    EXPECT_EQ(Link()->Text, u"HYPERLINK \\l \"Intro\"");
}

TEST_F(HyperlinkTest, AHashInAFileNameAndEncodedCharactersAreAskedAbout)
{
    SetText({u""});
    SetCaret(0, 0);
    Boxes.Answers = {platform::ModalResult::No};
    EXPECT_FALSE(OkWith(u"/home/marie/Rapport#2.doc"));
    // Both halves of the split are quoted, which lets the user see how the "#" was understood.
    EXPECT_NE(Boxes.Texts.back().find("un signet nommé \"2.doc\" qui se trouverait dans un document appelé "
                                      "\"/home/marie/Rapport\""),
              std::string::npos);
    // Yes confirms the split: the target and the bookmark are written as two separate arguments.
    Boxes.Answers = {platform::ModalResult::Yes};
    EXPECT_TRUE(OkWith(u"/home/marie/Rapport#2.doc"));
    ASSERT_NE(Link(), nullptr);
    EXPECT_EQ(Link()->Text, u"HYPERLINK \"/home/marie/Rapport\" \\l \"2.doc\"");

    // A fresh paragraph is needed because Link() left the caret inside the link just made.
    SetText({u""});
    SetCaret(0, 0);
    Boxes.Texts.clear();
    Boxes.Answers = {platform::ModalResult::No};
    EXPECT_FALSE(OkWith(u"/home/Mes%20Docs/a.rtf"));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("(\"%20\")"), std::string::npos);
    Boxes.Texts.clear();
    // The answer list is used up, so this box is answered Yes, and the dialog is still refused:
    // the message is a statement, not a choice.
    EXPECT_FALSE(OkWith(u"")) << "an empty target";
    EXPECT_EQ(Boxes.Texts.back(), "Cette valeur ne peut pas être vide");
    Boxes.Texts.clear();
    // This address has both an encoded space and a "#", either of which would raise a question in
    // a file path.
    EXPECT_TRUE(OkWith(u"https://exemple.fr/a%20b#partie"));
    EXPECT_TRUE(Boxes.Texts.empty()) << "an address raises no question";
}

TEST_F(HyperlinkTest, ModifyShowsTheLinkAndCancelTakesBackTheSelectionItMade)
{
    SetText({u"lien"});
    Select(0, 0, 0, 4);
    editing::actions::InsertHyperlink(*Doc, u"HYPERLINK \"https://exemple.fr\" \\o \"Exemple\"");
    // A bare caret in the middle of the link: the selection seen in the runner can then come from
    // the dialog alone.
    SetCaret(0, 2);
    dialogruns::AcceptRun<dialogs::THyperlinkForm>() = [this](THyperlinkForm& form) {
        EXPECT_TRUE(form.ModifyMode());
        EXPECT_EQ(form.GetWideCaption(), u"Modifier l'hyperlien");
        EXPECT_EQ(form.Find<platform::TEdit>("URLEdt")->GetWideCaption(), u"https://exemple.fr");
        EXPECT_EQ(form.Find<platform::TEdit>("TipEdt")->GetWideCaption(), u"Exemple");
        EXPECT_EQ(form.Find<platform::TEdit>("TextEdt")->GetWideCaption(), u"lien");
        EXPECT_TRUE(form.Find<platform::TControl>("RmvBtn")->Visible());
        EXPECT_TRUE(Doc->Select().HasSelection()) << "the link's text is selected";
        form.Cancelled();
        return false;
    };
    ShowEditHyperlinkDialog(*Doc);
    EXPECT_FALSE(Doc->Select().HasSelection());

    // The address alone is changed. The tip and the text have to survive, as the instruction and
    // paragraph checked below show.
    dialogruns::AcceptRun<dialogs::THyperlinkForm>() = [](THyperlinkForm& form) {
        form.Find<platform::TEdit>("URLEdt")->SetWideCaption(u"https://exemple.org");
        return form.Accept();
    };
    SetCaret(0, 2);
    const int32_t undo = editing::UndoListCount(*Doc);
    EXPECT_TRUE(ShowEditHyperlinkDialog(*Doc));
    EXPECT_EQ(editing::UndoListCount(*Doc), undo + 1);
    ASSERT_NE(Link(), nullptr);
    EXPECT_EQ(Link()->Text, u"HYPERLINK \"https://exemple.org\" \\o \"Exemple\"");
    EXPECT_EQ(Text(0), u"lien");

    // A new text is typed over the link's, in the same step.
    SetCaret(0, 2);
    dialogruns::AcceptRun<dialogs::THyperlinkForm>() = [](THyperlinkForm& form) {
        form.Find<platform::TEdit>("TextEdt")->SetWideCaption(u"exemple");
        form.Find<platform::TEdit>("URLEdt")->SetWideCaption(u"https://exemple.net");
        return form.Accept();
    };
    EXPECT_TRUE(ShowEditHyperlinkDialog(*Doc));
    EXPECT_EQ(Text(0), u"exemple");
    ASSERT_NE(Link(), nullptr) << "the link holds the new text";
    // The undo goes back to exemple.org, the address of the previous edit, not to the exemple.fr
    // the link began with.
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(0), u"lien") << "one undo takes back the text and the instruction";
    ASSERT_NE(Link(), nullptr);
    EXPECT_EQ(Link()->Text, u"HYPERLINK \"https://exemple.org\" \\o \"Exemple\"");
}

TEST_F(HyperlinkTest, AnAddressAtTheCaretIsProposedAndSelectedUntilCancel)
{
    SetText({u"voir https://exemple.fr/page ici"});
    // "voir " takes offsets 0 to 4, so the address starts at 5 and offset 10 falls inside it. The
    // proposal must stop at the space before "ici".
    SetCaret(0, 10);
    dialogruns::AcceptRun<dialogs::THyperlinkForm>() = [this](THyperlinkForm& form) {
        // The address is still plain text with no field around it, so this is an insertion, not a
        // change.
        EXPECT_FALSE(form.ModifyMode());
        EXPECT_EQ(form.Find<platform::TEdit>("URLEdt")->GetWideCaption(), u"https://exemple.fr/page");
        EXPECT_TRUE(Doc->Select().HasSelection());
        form.Cancelled();
        return false;
    };
    ShowInsertHyperlinkDialog(*Doc);
    EXPECT_FALSE(Doc->Select().HasSelection()) << "Cancel takes back the selection the dialog made";
}

} // namespace
} // namespace dialogs
