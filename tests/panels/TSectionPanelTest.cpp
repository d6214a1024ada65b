/*
 * Exercises the section page through the links in its text: each link key is passed to
 * RunSectionLink, and the document, the host and the page's text are then examined. Links act on
 * the current section, which is the one picked or else the one holding the caret or selection. A
 * caret move drops the pick, so tests set the caret first and highlight afterwards. Dialogs,
 * message boxes and commands are replaced by hooks and recorders. Several of these, like the group
 * flags and the page setup's shown page, are shared state that must be put back.
 */
#include "panels/board/TSectionPanel.h"

#include "SectionTestSupport.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/NoteDialogs.h"
#include "dialogs/format/PageSetupForm.h"
#include "platform/controls/TValEdit.h"
#include "editing/Undo.h"
#include "editing/sections/Sections.h"
#include "panels/board/SectionSummary.h"
#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/ProgramState.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace panels::board {
namespace {

using platform::TCommandId;

// Records the texts and gives a preset answer, No unless a test changes it, so a question is
// declined by default.
class TAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    TAnsweringBoxes() { platform::Services().Install(this); }
    ~TAnsweringBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return Answer;
    }
    std::vector<std::string> Texts;
    platform::ModalResult Answer = platform::ModalResult::No;
};

class TSectionPanelTest : public editing::TEditingFixture {
protected:
    TSectionPanelTest()
    {
        Host.Doc = Doc;
        Groups = platform::GeneralOptions().CBCats[0];
        SetText({u"un", u"deux", u"trois"});
        // Ending a section in each of the first two paragraphs leaves three sections of one
        // paragraph each, so in these tests a section's index equals its paragraph's.
        EndSectionAt(*Doc, 0, u"un", model::TBreakKind::NewPage);
        EndSectionAt(*Doc, 1, u"deux", model::TBreakKind::NewPage);
    }
    ~TSectionPanelTest() override
    {
        // The picked section is remembered per document outside the page, so it is dropped before
        // the document goes.
        ForgetSectionState(*Doc);
        platform::GeneralOptions().CBCats[0] = Groups;
    }

    TRecordingBoardHost Host;
    uint8_t Groups = 0;
};

TEST_F(TSectionPanelTest, TheCurrentSectionFollowsTheCaretUnlessOneWasPicked)
{
    struct TCase {
        const char* Name;
        int32_t FromParagraph, ToParagraph;
        int32_t Section;
    };
    // A section of -1 means that the selection covers more than one, so none is current.
    const TCase cases[] = {
        {"caret in the second", 1, 1, 1},
        {"selection inside the third", 2, 2, 2},
        {"selection over two sections", 0, 2, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first two cases both stay within one paragraph; the expected section tells the plain
        // caret from the selection of two characters.
        if (c.FromParagraph == c.ToParagraph && c.Section == 1)
            SetCaret(c.FromParagraph, 1);
        else
            Select(c.FromParagraph, 0, c.ToParagraph, 2);
        EXPECT_EQ(CurrentSectionIndex(*Doc), c.Section);
    }
    // The loop's last case has left its wide selection in place, which is why the page has no
    // section to describe here.
    EXPECT_EQ(SectionPageText(*Doc), u"\x0f<Aucune section n'est sélectionnée>");

    HighlightSection(*Doc, 0);
    EXPECT_EQ(CurrentSectionIndex(*Doc), 0) << "a pick holds over a selection of several sections";
    EXPECT_NE(SectionPageText(*Doc).find(u"Mise en page"), std::u16string::npos);
    SetCaret(2, 1);
    EXPECT_EQ(CurrentSectionIndex(*Doc), 2) << "the caret moved: the pick is forgotten";
}

TEST_F(TSectionPanelTest, GroupAndSectionLinksChangeOnlyThePage)
{
    // 127 sets the seven lowest bits, one for each open group. A group's link flips its own bit,
    // so the first run hides the group's lines and the second brings 127 back.
    platform::GeneralOptions().CBCats[0] = 127;
    SetCaret(0, 0);
    RunSectionLink(Host, *Doc, sectiongroup::PageSetup);
    EXPECT_EQ(platform::GeneralOptions().CBCats[0], 127 & ~(1 << sectiongroup::PageSetup));
    EXPECT_EQ(SectionPageText(*Doc).find(u"Format du papier"), std::u16string::npos);
    RunSectionLink(Host, *Doc, sectiongroup::PageSetup);
    EXPECT_EQ(platform::GeneralOptions().CBCats[0], 127);

    // Section keys count up from FirstSection with zero-based indexes, so + 2 picks the third
    // section.
    RunSectionLink(Host, *Doc, sectionlink::FirstSection + 2);
    EXPECT_EQ(CurrentSectionIndex(*Doc), 2);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 0) << "highlighting leaves the caret";
    EXPECT_EQ(Host.Focused, 0) << "and the keyboard on the page";
    EXPECT_FALSE(Doc->IsModified());
}

TEST_F(TSectionPanelTest, DialogLinksRunTheirCommandWithTheCaretInTheSection)
{
    // The columns and page setup dialogs are held to the section while they run, the page setup
    // opening on the page of the link; -1: the page shown is left as it was.
    struct TCase {
        int32_t Key;
        TCommandId Command;
        bool SectionScope;
        int32_t Page;
    };
    const TCase cases[] = {
        {sectionlink::Columns, TCommandId::Columns, true, -1},
        {sectionlink::Margins, TCommandId::PageSetup, true, dialogs::PageFormatMarginsPage},
        {sectionlink::Paper, TCommandId::PageSetup, true, dialogs::PageFormatPaperPage},
        {sectionlink::PageNumbers, TCommandId::PageNumberFormat, false, -1},
        {sectionlink::Endnotes, TCommandId::NoteOptions, false, -1},
    };
    const int32_t savedPage = dialogs::PageFormatPageShown();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Key);
        // The caret starts in section 0, so its arrival in paragraph 2 can only come from the
        // link.
        SetCaret(0, 1);
        HighlightSection(*Doc, 2);
        Host.Ran.clear();
        // A known starting page: links with -1 must leave this 2 alone, and the others must have
        // replaced it by the time the command runs.
        dialogs::PageFormatPageShown() = 2;
        bool scoped = false;
        int32_t page = -1;
        // The scope flag and the page are sampled while the command runs, because the flag is
        // cleared again before RunSectionLink returns.
        Host.OnRun = [&] {
            scoped = platform::HasProgramState(platform::ProgramState::SectionPanelScope);
            page = dialogs::PageFormatPageShown();
        };
        RunSectionLink(Host, *Doc, c.Key);
        EXPECT_EQ(Host.Ran, std::vector<TCommandId>{c.Command});
        EXPECT_EQ(scoped, c.SectionScope);
        EXPECT_EQ(page, c.Page < 0 ? 2 : c.Page);
        EXPECT_FALSE(platform::HasProgramState(platform::ProgramState::SectionPanelScope)) << "cleared after";
        EXPECT_EQ(Doc->Select().Caret.Paragraph, 2);
        EXPECT_EQ(Doc->Select().Caret.Offset, 0);
        EXPECT_EQ(CurrentSectionIndex(*Doc), 2);
    }
    // The hook holds references to variables of the loop body, which no longer exist here.
    Host.OnRun = nullptr;
    dialogs::PageFormatPageShown() = savedPage;
}

TEST_F(TSectionPanelTest, AToggleChangesTheSectionInOneUndoStep)
{
    SetCaret(0, 0);
    HighlightSection(*Doc, 1);
    RunSectionLink(Host, *Doc, sectionlink::MirrorMargins);
    EXPECT_EQ(SectionAt(*Doc, 1)->PageParams.MirrorMargins, 1);
    // Changing the section is not a caret move, so the pick is kept.
    EXPECT_EQ(CurrentSectionIndex(*Doc), 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(SectionAt(*Doc, 1)->PageParams.MirrorMargins, 0);

    const uint8_t separators = Doc->Settings.NoteSeparators;
    RunSectionLink(Host, *Doc, sectionlink::FootnoteSeparators);
    // Only bit 0 flips: a value of 0 becomes 1, and 1 becomes 0. This is a setting of the
    // document, not of the section.
    EXPECT_EQ(Doc->Settings.NoteSeparators, separators ^ 1);
}

TEST_F(TSectionPanelTest, LineNumberingEditsTheSectionAloneInOneUndoStep)
{
    SetCaret(0, 0);
    HighlightSection(*Doc, 1);
    const int32_t before = SectionAt(*Doc, 1)->PageParams.LineNumberCountBy;
    // The cancelled run comes first: the dialog sets 5 both times, but the value may reach the
    // section only when the dialog is accepted.
    for (const bool accept : {false, true}) {
        dialogruns::AcceptRun<dialogs::TLineNumForm>() = [accept](dialogs::TLineNumForm& form) {
            form.Find<platform::TUpDownEdit>("ModEdt")->SetValue(5);
            return accept;
        };
        RunSectionLink(Host, *Doc, sectionlink::LineNumbers);
        EXPECT_EQ(SectionAt(*Doc, 1)->PageParams.LineNumberCountBy, accept ? 5 : before);
    }
    // The hook is shared, so it is cleared before another test can meet it.
    dialogruns::AcceptRun<dialogs::TLineNumForm>() = nullptr;
    EXPECT_TRUE(Host.Ran.empty()) << "no command: the section's own setup";
    EXPECT_EQ(SectionAt(*Doc, 1)->PageParams.LineNumberCountBy, 5);
    EXPECT_EQ(SectionAt(*Doc, 0)->PageParams.LineNumberCountBy, before);
    EXPECT_EQ(SectionAt(*Doc, 2)->PageParams.LineNumberCountBy, before);
    EXPECT_EQ(CurrentSectionIndex(*Doc), 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(SectionAt(*Doc, 1)->PageParams.LineNumberCountBy, before);
}

TEST_F(TSectionPanelTest, CreatingAnEvenPageHeaderAsksForItsOptionAndNonChangesNothing)
{
    TAnsweringBoxes boxes;
    SetCaret(1, 0);
    // The key carries both the header slot and the action. Nothing is highlighted, so the caret in
    // paragraph 1 decides that section 1 is meant.
    RunSectionLink(Host, *Doc, HeaderFooterKey(0, THeaderFooterAction::Create));
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("spécifiques des pages paires et impaires"), std::string::npos);
    // With the answer No the option stays off, the slot stays empty and the document counts as
    // unchanged.
    EXPECT_EQ(SectionAt(*Doc, 1)->PageParams.OddEvenHeaders, 0);
    EXPECT_EQ(SectionAt(*Doc, 1)->HeadersFooters[0], nullptr);
    EXPECT_FALSE(Doc->IsModified());
}

TEST_F(TSectionPanelTest, ANewHeaderIsEditedOnItsPageAndOneNoPageCanShowIsTakenBackAndExplained)
{
    TAnsweringBoxes boxes;
    SetCaret(2, 0);
    HighlightSection(*Doc, 2);
    RunSectionLink(Host, *Doc, HeaderFooterKey(1, THeaderFooterAction::Create));
    EXPECT_TRUE(boxes.Texts.empty());
    ASSERT_NE(SectionAt(*Doc, 2)->HeadersFooters[1], nullptr);
    EXPECT_TRUE(editing::IsEditingHeaderFooter(*Doc));
    // Creating a header also opens it for editing, and the container being edited is the new
    // header itself.
    EXPECT_EQ(editing::EditedContainer(*Doc), SectionAt(*Doc, 2)->HeadersFooters[1]);
    editing::LeaveHeaderFooterEditing(*Doc);
    // Takes the first half back so that the second starts without headers. The list also counts
    // steps that can be redone, so the count alone would never reach zero; the index falling below
    // 0 is what ends the loop.
    while (editing::UndoListCount(*Doc) > 0 && Doc->UndoIndex >= 0)
        editing::UndoLast(*Doc);
    // Drops the undone steps, so the count taken later isn't mixed up with them.
    editing::ClearRedoTail(*Doc);

    // After a continuous break the section's pages are the section before's.
    SectionAt(*Doc, 1)->Format.BreakKind = model::TBreakKind::Continuous;
    // The break kind was written directly into the model, so the ranges are brought up to date by
    // hand.
    Doc->Sections().UpdateSectionRanges();
    SetCaret(2, 0);
    HighlightSection(*Doc, 2);
    const int32_t steps = editing::UndoListCount(*Doc);
    RunSectionLink(Host, *Doc, HeaderFooterKey(1, THeaderFooterAction::Create));
    ASSERT_EQ(boxes.Texts.size(), 1u);
    // The message counts sections from one: index 2 is "section 3".
    EXPECT_EQ(boxes.Texts[0],
              "L'en-tête ne peut pas être créé car actuellement aucune page de type approprié "
              "n'appartient à la section 3.\rVeuillez créer une page du type approprié dans la "
              "section 3, et recommencez.");
    EXPECT_EQ(SectionAt(*Doc, 2)->HeadersFooters[1], nullptr);
    EXPECT_EQ(SectionAt(*Doc, 0)->HeadersFooters[1], nullptr) << "the first section's slots went too";
    // The failed attempt must remove its own steps altogether, not just undo them, or they could
    // still be redone.
    EXPECT_EQ(editing::UndoListCount(*Doc), steps) << "nothing left to undo or redo";
    EXPECT_EQ(CurrentSectionIndex(*Doc), 2);
}

TEST_F(TSectionPanelTest, ASectionsOwnHeaderIsCreatedAndDeletedInOneUndoStepEach)
{
    model::TSection& second = *SectionAt(*Doc, 1);
    // The last argument chooses between an empty header (false) and a copy of an earlier section's
    // (true).
    model::TField* made = editing::CreateSectionHeaderFooter(*Doc, second, 3, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(second.HeadersFooters[3], made);
    // Creating one header in the second section also fills all six slots of the first.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_NE(SectionAt(*Doc, 0)->HeadersFooters[size_t(slot)], nullptr)
            << "the first section has them all";
    EXPECT_EQ(editing::CreateSectionHeaderFooter(*Doc, second, 3, false), nullptr) << "already there";

    // A copy takes the nearest earlier section's text.
    model::TSection& third = *SectionAt(*Doc, 2);
    model::TField* copy = editing::CreateSectionHeaderFooter(*Doc, third, 3, true);
    ASSERT_NE(copy, nullptr);
    // The copy is a field of its own, so editing one section's header leaves the other's alone.
    EXPECT_NE(copy, made);

    const int32_t before = editing::UndoListCount(*Doc);
    HighlightSection(*Doc, 1);
    RunSectionLink(Host, *Doc, HeaderFooterKey(3, THeaderFooterAction::Delete));
    EXPECT_EQ(second.HeadersFooters[3], nullptr);
    EXPECT_EQ(editing::UndoListCount(*Doc), before + 1);
    editing::UndoLast(*Doc);
    // Undo puts the very same field back, not a new one, so pointers to it compare equal again.
    EXPECT_EQ(second.HeadersFooters[3], made);
}

TEST_F(TSectionPanelTest, BreakLinksPutTheCaretOnTheBreakAndOfferTheKinds)
{
    SetCaret(1, 0);
    RunSectionLink(Host, *Doc, sectionlink::BreakBefore);
    // The break before section 1 ends paragraph 0. By the caret alone section 0 would now be
    // current, so the link has to keep section 1 picked.
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 0);
    EXPECT_EQ(CurrentSectionIndex(*Doc), 1) << "the section stays highlighted";
    EXPECT_EQ(Host.Menus, std::vector<std::string>{"SECTBREAKKIND"});
}

TEST_F(TSectionPanelTest, ThePageListsTheSectionsAndForgetsAClosedDocument)
{
    platform::InitControlFramework();
    auto owner = std::make_unique<platform::TComponent>(nullptr);
    auto* form = new platform::TForm(owner.get());
    form->SetBounds(0, 0, 400, 500);
    form->HandleNeeded();
    // The form and the page belong to owner, which is local and so ends before the fixture lets go
    // of the host and the document.
    auto* made = new TSectionPanel(owner.get(), Host);
    made->SetParent(form);
    made->SetBounds(0, 0, 240, 400);
    TSectionPanel& panel = *made;
    SetCaret(1, 0);
    panel.Refresh(Doc);
    EXPECT_EQ(panel.ItemCount(), 3);
    EXPECT_EQ(panel.SelectedItem(), 1);
    EXPECT_EQ(panel.Text(), SectionPageText(*Doc));
    // The document is in fact still alive; the call alone must make the page drop its items and
    // text.
    panel.DocumentDestroyed(*Doc);
    EXPECT_EQ(panel.ItemCount(), 0);
    EXPECT_TRUE(panel.Text().empty());
}

} // namespace
} // namespace panels::board
