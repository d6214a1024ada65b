#include "../editing/EditingTestSupport.h"

#include "editing/Undo.h"
#include "tests/support/DialogRuns.h"
#include "panels/FindWindow.h"
#include "panels/Services.h"
#include "panels/search/BatchFindReplaceForm.h"
#include "panels/search/EditSavedSearchForm.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"
#include "host/base/Utf.h"
#include "panels/search/FindFormatBar.h"
#include "panels/search/FindReplaceForm.h"
#include "panels/board/TBoardPage.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TPageControl.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "platform/dialogs/Menus.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "panels/search/SavedSearches.h"
#include "editing/search/SearchPattern.h"
#include "dialogs/format/StringEdit.h"
#include "platform/settings/OptionRecords.h"
#include "tests/support/RecordingBoardHost.h"

#include <algorithm>

using namespace panels::search;
using namespace editing::search;

namespace {

// Takes the place of the user during a search. A wrap question is counted and answered with yes,
// and messages are kept in order, so a test can check the last text shown or that nothing was
// asked.
class TRecordingPrompts : public TSearchPrompts {
public:
    std::vector<std::u16string> Shown;
    int WrapQuestions = 0;
    bool AskWrapAround(bool) override
    {
        ++WrapQuestions;
        return true;
    }
    void ShowInformation(std::u16string_view text) override { Shown.emplace_back(text); }
};

// Gives each test a fresh form wired to the fixture's document and to the recording prompts.
class TFindReplaceFormTest : public editing::TEditingFixture {
protected:
    TFindReplaceFormTest()
    {
        // The control framework and the text height are set before the form is made. The height is
        // the layout's own, which keeps the machine's display setting out of the positions the
        // tests compare.
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        Owner = std::make_unique<platform::TComponent>(nullptr);
        // The owner component frees the form, so this pointer is only borrowed and must not be
        // deleted.
        Form = new TFindReplaceForm(Owner.get());
        Form->Prompts = &Prompts;
        // Captures the fixture and reads Doc at the time of the call, so the form gets the
        // document current then and not the one present when the form was made.
        Form->Document = [this] {
            return Doc;
        };
    }

    // Finds a control by its layout name and casts it to the type asked for. The name must exist
    // and the control must be a T or derive from it; the name is added to the failure message,
    // which tells which lookup went wrong.
    template <typename T> T& Control(const char* name)
    {
        auto* control = dynamic_cast<T*>(Form->FindComponent(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    // Declared before Owner on purpose: members are destroyed in reverse order, so the form, which
    // holds a pointer to these prompts, goes first.
    TRecordingPrompts Prompts;
    std::unique_ptr<platform::TComponent> Owner;
    TFindReplaceForm* Form = nullptr;
};

} // namespace

TEST_F(TFindReplaceFormTest, TheStoredLayoutGivesEveryControl)
{
    // Stops here when the layout did not load, since each later check looks up one of its
    // controls.
    ASSERT_TRUE(Form->LayoutStatus.IsOk());
    EXPECT_EQ(Form->Caption(), "Rechercher/Remplacer");
    auto& pages = Control<platform::TPageControl>("PageControl");
    ASSERT_EQ(pages.Pages().size(), 2u);
    EXPECT_EQ(pages.Pages()[0]->Caption(), "Rechercher");
    EXPECT_EQ(pages.Pages()[1]->Caption(), "Remplacer");
    EXPECT_EQ(Control<platform::TButton>("FindNextBtn").Caption(), "&Suivant");
    EXPECT_EQ(Control<platform::TButton>("RplcAllBtn").Caption(), "Rem&placer tout");
    // The find page hides what replaces; the replace page shows it.
    Form->State().Page = TSearchPage::Find;
    // The page was written straight into the state, so Relayout is what brings the controls into
    // line with it.
    Form->Relayout();
    EXPECT_FALSE(Control<platform::TControl>("ReplaceCmbBx").Visible());
    Form->State().Page = TSearchPage::Replace;
    Form->Relayout();
    EXPECT_TRUE(Control<platform::TControl>("ReplaceCmbBx").Visible());
    // The options start folded away even on the replace page. One click opens them and the same
    // button then offers to fold them again.
    EXPECT_FALSE(Control<platform::TControl>("OptPanel").Visible());
    Form->MoreLessClick();
    EXPECT_TRUE(Control<platform::TControl>("OptPanel").Visible());
    EXPECT_EQ(Control<platform::TButton>("MoreLessBtn").Caption(), "Moins");
}

TEST_F(TFindReplaceFormTest, WildcardsDisableWholeWordsAndKeepItsTick)
{
    Form->MoreLessClick();
    auto& whole = Control<platform::TCheckBox>("WholeWordsChkBx");
    auto& wildcards = Control<platform::TCheckBox>("WildcardChkBx");
    whole.SetChecked(true);
    // The tick is set from code, so the test calls the change handler itself; that is the step
    // that carries the tick into the state's flags.
    Form->ControlChange();
    EXPECT_TRUE(Form->State().Flags & FindFlag::WholeWords);
    wildcards.SetChecked(true);
    Form->ControlChange();
    // With wildcards on, the whole words box is cleared and greyed out. The earlier choice is
    // remembered apart from the tick, which is how it can come back below when wildcards go off.
    EXPECT_FALSE(whole.Checked());
    EXPECT_FALSE(whole.Enabled());
    wildcards.SetChecked(false);
    Form->ControlChange();
    EXPECT_TRUE(whole.Checked());
    EXPECT_TRUE(whole.Enabled());
}

TEST_F(TFindReplaceFormTest, OpeningTakesTheSelectionEscapedForWildcards)
{
    SetText({u"y = f(x)"});
    // Offsets 4 to 8 of "y = f(x)" cover exactly "f(x)".
    Select(0, 4, 0, 8);
    Form->State().Flags = FindFlag::Wildcards;
    Form->OpenOnPage(TSearchPage::Find);
    // Parentheses are operators in a wildcard pattern, so each gets a backslash; without it the
    // text taken from the document would not be searched for literally.
    EXPECT_EQ(Form->FindBoxText(), u"f\\(x\\)");
    EXPECT_TRUE(Form->Visible());
    // The selection is still in place, so opening again with wildcards off takes the same text,
    // this time unescaped.
    Form->State().Flags = 0;
    Form->OpenOnPage(TSearchPage::Find);
    EXPECT_EQ(Form->FindBoxText(), u"f(x)");
    // A tab typed or pasted shows as its code.
    Form->SetFindBoxText(u"a\tb");
    EXPECT_EQ(Form->FindBoxText(), u"a^tb");
}

TEST_F(TFindReplaceFormTest, ReplaceAllFromTheWindowThenTheRepeatCommand)
{
    SetText({u"un chat", u"deux chats", u"le chat"});
    SetCaret(0, 0);
    Form->State().Page = TSearchPage::Replace;
    Form->Relayout();
    Form->SetFindBoxText(u"chat");
    Form->SetReplaceBoxText(u"chien");
    // One match in each of the three paragraphs gives the count of 3 in the closing message.
    Form->ReplaceAllClick();
    EXPECT_EQ(Text(), u"un chien|deux chiens|le chien");
    ASSERT_FALSE(Prompts.Shown.empty());
    EXPECT_EQ(Prompts.Shown.back(), u"Recherche terminée. 3 remplacement(s) effectué(s).");
    // A single undo brings back all three paragraphs, so the whole replacement is one undo step.
    // It also puts "chat" back for the repeat below to find.
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un chat|deux chats|le chat");
    // The repeat runs replace all again; find next selects.
    Form->RunSearchCommand(TSearchCommand::Repeat);
    EXPECT_EQ(Text(), u"un chien|deux chiens|le chien");
    Form->SetFindBoxText(u"chien");
    // Puts the caret back at the start, so the next search does not depend on where the
    // replacement left it.
    SetCaret(0, 0);
    Form->RunSearchCommand(TSearchCommand::FindNext);
    ASSERT_TRUE(Doc->Select().HasSelection());
    EXPECT_EQ(Doc->GetRangeText(Doc->Select().Ranges().GetRange(0), 0x10), u"chien");
    // A search run by command also records its text, with the latest at the front.
    EXPECT_EQ(Form->State().FindHistory.front(), u"chien");
}

TEST_F(TFindReplaceFormTest, CommandsOpenTheWindowUntilASearchIsReady)
{
    SetText({u"abc"});
    Form->Hide();
    // Nothing was searched or replaced before and the window is hidden, so the command opens the
    // replace page instead of running. The unchanged text proves that no replacement took place.
    Form->RunSearchCommand(TSearchCommand::ReplaceAll);
    EXPECT_TRUE(Form->Visible());
    EXPECT_EQ(Form->State().Page, TSearchPage::Replace);
    EXPECT_EQ(Text(), u"abc");
}

TEST_F(TFindReplaceFormTest, TheSavedSearchEditorShowsRenamesAndDeletes)
{
    // The entries are given as "b" then "a", so the checks below also show that the editor sorts
    // them by name.
    std::vector<TSavedSearch> list(2);
    list[0].Name = u"b";
    list[0].FindText = u"deux";
    list[1].Name = u"a";
    list[1].FindText = u"un";
    list[1].Flags = FindFlag::WholeWords | FindFlag::Wildcards;
    auto* editor = new TEditSavedSearchForm(Owner.get(), list, TSavedSearchEditor::TMode::Edit);
    ASSERT_TRUE(editor->LayoutStatus.IsOk());
    EXPECT_EQ(editor->Caption(), "Modifier les recherches enregistrées");
    auto find = [&](const char* name) {
        return dynamic_cast<platform::TControl*>(editor->FindComponent(name));
    };
    auto* names = dynamic_cast<platform::TListBox*>(find("LstBx"));
    auto* description = dynamic_cast<platform::TMemo*>(find("DescMemo"));
    ASSERT_NE(names, nullptr);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(names->Items().Count(), 2);
    EXPECT_EQ(names->ItemIndex(), 0);
    // After sorting, the first entry is "a", which looks for "un". It has both whole words and
    // wildcards set, yet the options line names wildcards alone, because whole words has no effect
    // beside them.
    EXPECT_EQ(description->GetWideCaption(), u"Rechercher :\r\nun\r\n\r\nOptions : caractères génériques.");
    // A refused name keeps the entry open; then one accepted.
    std::vector<std::u16string> tried;
    // Replaces the name dialog. Candidates are passed to the editor's own check in turn and the
    // first one accepted is handed back; returning false would mean the user gave up.
    editor->AskName = [&](std::u16string_view, std::u16string& name,
                          const std::function<bool(std::u16string_view)>& check) {
        for (const char16_t* candidate : {u"B", u"c"}) {
            tried.emplace_back(candidate);
            if (check(candidate)) {
                name = candidate;
                return true;
            }
        }
        return false;
    };
    // Renames the selected entry "a". "B" is refused because "b" exists and names are compared
    // without regard to case; "c" is free.
    editor->CtrlClick(find("RenBtn"));
    EXPECT_EQ(tried, (std::vector<std::u16string>{u"B", u"c"}));
    EXPECT_EQ(editor->Editor().Names(), (std::vector<std::u16string>{u"b", u"c"}));
    // The list is sorted again after the rename: "c" comes after "b", so the selection moves from
    // 0 to 1 to stay on the renamed entry.
    EXPECT_EQ(names->ItemIndex(), 1);
    // The second click needs an entry still selected after the first deletion. Together they empty
    // the list, which turns the rename button off and clears the description.
    editor->CtrlClick(find("DelBtn"));
    editor->CtrlClick(find("DelBtn"));
    EXPECT_EQ(names->Items().Count(), 0);
    EXPECT_FALSE(find("RenBtn")->Enabled());
    EXPECT_EQ(description->GetWideCaption(), u"");
    // Closing with false yields no result, and the caller's list still has its 2 entries although
    // both were deleted in the editor. The edits are made on a copy.
    EXPECT_EQ(editor->Editor().Close(false), std::nullopt);
    EXPECT_EQ(list.size(), 2u);
}

namespace {

// Receives the message boxes while it is alive and answers each with OK. It installs itself in the
// constructor and withdraws in the destructor, so a box shown after the test does not reach a dead
// object.
class TBatchFormBoxes final : public platform::TMessageBoxPresenter {
public:
    TBatchFormBoxes() { platform::Services().Install(this); }
    ~TBatchFormBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

} // namespace

TEST_F(TFindReplaceFormTest, TheBatchDialogEditsBatchesAndRefusesToCloseOnABrokenOne)
{
    TBatchFormBoxes boxes;
    std::vector<TSavedSearch> searches(2);
    searches[0].Name = u"s1";
    searches[1].Name = u"s2";
    // A batch is stored as one line: its name, then the names of its searches in the order they
    // run, with bars between them. "lot|s1" is the batch "lot" with the one search "s1".
    auto* form = new TBFRForm(Owner.get(), {u"lot|s1"}, searches);
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    EXPECT_EQ(form->Caption(), "Rechercher/Remplacer par lots");
    auto find = [&](const char* name) {
        return dynamic_cast<platform::TControl*>(form->FindComponent(name));
    };
    // The first answer collides with the existing "lot" in all but case, the second is free, so
    // one click on the button covers both the refusal and the success.
    std::vector<std::u16string> answers = {u"LOT", u"neuf"};
    form->AskName = [&](std::u16string_view, std::u16string& name,
                        const std::function<bool(std::u16string_view)>& check) {
        for (const std::u16string& candidate : answers)
            if (check(candidate)) {
                name = candidate;
                return true;
            }
        return false;
    };
    form->CtrlClick(find("NewBtn"));
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Ce nom est déjà utilisé pour une recherche par lots."});
    EXPECT_EQ(form->Editor().Lines(), (std::vector<std::u16string>{u"lot|s1", u"neuf"}));
    auto* batches = dynamic_cast<platform::TListBox*>(find("LstBx"));
    ASSERT_NE(batches, nullptr);
    // The new batch becomes the selected one. Having no searches, it leaves nothing for the second
    // delete button to remove.
    EXPECT_EQ(batches->ItemIndex(), 1);
    EXPECT_FALSE(find("DelBtn2")->Enabled());
    // The new batch has no search: the dialog stays open and says why.
    boxes.Texts.clear();
    // Sets a known result first, so that finding None after the click means the dialog did not
    // accept.
    form->SetModalResult(platform::ModalResult::None);
    form->DlgButtonClick(form);
    EXPECT_EQ(form->ModalResult(), platform::ModalResult::None);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{host::Utf16ToUtf8(BatchWithoutSearchMessage)});
    // Replaces the search picker and returns index 1, which is "s2" in the list given to the form.
    form->ChooseSearch = [](size_t* chosen) {
        *chosen = 1;
        return true;
    };
    // Adding the same search twice is allowed and keeps both entries, giving "neuf|s2|s2". The
    // last one added is selected, hence Up is available and Down is not.
    form->CtrlClick(find("AddBtn"));
    form->CtrlClick(find("AddBtn"));
    EXPECT_EQ(form->Editor().Lines()[1], u"neuf|s2|s2");
    EXPECT_TRUE(find("UpBtn")->Enabled());
    EXPECT_FALSE(find("DnBtn")->Enabled());
    // The same click that was refused before now closes the dialog, since the batch has searches
    // to run.
    form->DlgButtonClick(form);
    EXPECT_EQ(form->ModalResult(), platform::ModalResult::Ok);
}

TEST_F(TFindReplaceFormTest, EachBoxOffersTheSpecialCodesItsLanguageTakes)
{
    // Every code a box offers compiles in that box's language; the others' codes are refused there.
    std::u16string detail;
    TFindPattern find;
    // Compiling a replacement needs a compiled find pattern, so a plain one is prepared once and
    // shared by the calls below.
    ASSERT_TRUE(CompileFindText(u"a", TPatternOptions{}, find, detail));
    // Compiles the two-character code, a caret and the letter, as the language of the given box,
    // and tells whether it was accepted.
    auto accepted = [&find, &detail](TSearchBox box, char16_t letter) {
        const char16_t text[] = {u'^', letter};
        // The length is passed explicitly because the array has no terminating null.
        const std::u16string_view code(text, 2);
        if (box == TSearchBox::Find) {
            TFindPattern pattern;
            return CompileFindText(code, TPatternOptions{}, pattern, detail);
        }
        TReplacement replacement;
        return CompileReplaceText(code, find, false, replacement, detail);
    };
    for (const TSearchBox box : {TSearchBox::Find, TSearchBox::Replace}) {
        SCOPED_TRACE(box == TSearchBox::Find ? "find box" : "replacement box");
        const TSearchBox other = box == TSearchBox::Find ? TSearchBox::Replace : TSearchBox::Find;
        // Collects the letters this box offers, to tell the codes both boxes share from those that
        // belong to the other box alone.
        std::u16string offered;
        for (const TSpecialCode& code : SpecialCodes(box)) {
            offered += code.Letter;
            EXPECT_TRUE(accepted(box, code.Letter)) << code.Caption;
        }
        for (const TSpecialCode& code : SpecialCodes(other)) {
            // A letter offered by both boxes is skipped here. It may mean something else in each,
            // but it is valid in both, so expecting a refusal would be wrong.
            if (offered.find(code.Letter) == std::u16string::npos) {
                EXPECT_FALSE(accepted(box, code.Letter)) << code.Caption;
            }
        }
    }
    // Reads the captions from the menu the form really builds, so the checks cover what the user
    // sees as well as the table of codes.
    auto captions = [this](TSearchBox box) {
        std::vector<std::string> shown;
        platform::TMenuItem& items = *Form->SpecialMenu(box).Items();
        for (int32_t i = 0; i < items.GetCount(); ++i)
            shown.push_back(items.GetItem(i)->Caption());
        return shown;
    };
    const std::vector<std::string> findMenu = captions(TSearchBox::Find);
    const std::vector<std::string> replaceMenu = captions(TSearchBox::Replace);
    auto has = [](const std::vector<std::string>& list, const char* caption) {
        return std::find(list.begin(), list.end(), caption) != list.end();
    };
    EXPECT_EQ(findMenu.front(), "Marque de &paragraphe");
    // The found text and the clipboard's contents exist only for a replacement, so the find menu
    // must not offer them.
    EXPECT_FALSE(has(findMenu, "Texte trouvé"));
    EXPECT_FALSE(has(findMenu, "Contenu du presse-papiers"));
    // These describe what to match, such as any character or a run of white space. They name no
    // definite text to insert, so the replace menu leaves them out.
    for (const char* caption : {"Tout ca&ractère", "&Image", "Espace blanc"})
        EXPECT_FALSE(has(replaceMenu, caption)) << caption;
    EXPECT_EQ(replaceMenu.back(), "Contenu du presse-papiers");
}

TEST_F(TFindReplaceFormTest, ASpecialCodeChosenTakesThePlaceOfTheBoxSelection)
{
    Form->OpenOnPage(TSearchPage::Replace, false);
    auto& box = Control<platform::TComboBox>("ReplaceCmbBx");
    // The item is looked up by its caption, so the test does not depend on its place in the menu.
    platform::TMenuItem& items = *Form->SpecialMenu(TSearchBox::Replace).Items();
    platform::TMenuItem* found = nullptr;
    for (int32_t i = 0; i < items.GetCount(); ++i)
        if (items.GetItem(i)->Caption() == "Texte trouvé")
            found = items.GetItem(i);
    ASSERT_NE(found, nullptr);
    box.SetWideCaption(u"chat noir");
    // The low word is the start and the high word the end of the selection. Positions 5 to 9 of
    // "chat noir" are "noir", so the chosen code replaces that word and leaves "chat " in front of
    // it.
    host::SendMessage(box.Handle(), host::CB_SETEDITSEL, 0, host::MakeLParam(5, 9));
    found->Click();
    EXPECT_EQ(Form->ReplaceBoxText(), u"chat ^&");
    EXPECT_TRUE(Control<platform::TControl>("ReplaceSpecialBtn").Visible());
    // Each code button follows its box: the find page hides the replacement's button and keeps the
    // other.
    Form->State().Page = TSearchPage::Find;
    Form->Relayout();
    EXPECT_FALSE(Control<platform::TControl>("ReplaceSpecialBtn").Visible());
    EXPECT_TRUE(Control<platform::TControl>("FindSpecialBtn").Visible());
}

namespace {

/// Answers every message box with one button and keeps the texts.
class TAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    // Stays installed as the receiver of message boxes for as long as it lives, and withdraws in
    // the destructor.
    explicit TAnsweringBoxes(platform::ModalResult answer) : Answer(answer)
    {
        platform::Services().Install(this);
    }
    ~TAnsweringBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return Answer;
    }
    // Open to change in the middle of a test, so one object can say yes to a first question and no
    // to the next.
    platform::ModalResult Answer;
    std::vector<std::string> Texts;
};

/// The program's find window and saved searches pointed at the fixture's document, put back after.
class TProgramSearchTest : public TFindReplaceFormTest {
protected:
    // Both members are references to the program's live objects, not copies. What a test changes
    // through them is seen by the menu commands it calls, and would be seen by later tests if it
    // were not put back.
    TProgramSearchTest() : Program(GetFindReplaceForm()), Saved(TSavedSearchList::Instance().Searches())
    {
        // Copies are taken before a test can change anything; the destructor writes them back.
        KeptSearches = Saved;
        KeptBatches = platform::GeneralOptions().BatchFindReplace;
        Program.Document = [this] {
            return Doc;
        };
        Program.Prompts = &Prompts;
    }
    // Runs before the base fixture is torn down, so the document and the prompts still exist while
    // the window is being detached from them.
    ~TProgramSearchTest() override
    {
        // The program's window outlives this fixture. Its document callback captures the fixture
        // and its prompts pointer leads into it, so both must be cleared here.
        Program.Document = nullptr;
        Program.Prompts = nullptr;
        Program.Hide();
        Saved = KeptSearches;
        platform::GeneralOptions().BatchFindReplace = KeptBatches;
        // The hook for the name dialog may hold a lambda with references to a finished test's
        // local variables, so it is emptied too.
        dialogruns::AcceptRun<dialogs::TStrEditForm>() = nullptr;
    }

    static TSavedSearch Search(const char16_t* name, const char16_t* find, const char16_t* replace)
    {
        TSavedSearch search;
        search.Name = name;
        search.FindText = find;
        search.ReplaceText = replace;
        search.OptionsShown = true;
        return search;
    }

    TFindReplaceForm& Program;
    std::vector<TSavedSearch>& Saved;
    std::vector<TSavedSearch> KeptSearches;
    std::vector<std::u16string> KeptBatches;
};

// Appends an item that carries its command id in the tag. The separators made this way have ids of
// their own, which tell them apart from each other even though both captions are "-".
platform::TMenuItem* AddMenuItem(platform::TMenuItem& parent, const char* caption, platform::TCommandId id)
{
    auto* item = new platform::TMenuItem(nullptr);
    item->SetCaption(caption);
    item->SetTag(intptr_t(id));
    parent.Add(item);
    return item;
}

std::vector<std::u16string> Captions(const platform::TMenuItem& menu)
{
    std::vector<std::u16string> captions;
    for (int32_t i = 0; i < menu.GetCount(); ++i)
        captions.push_back(menu.GetItem(i)->CaptionW());
    return captions;
}

} // namespace

TEST_F(TProgramSearchTest, SavedSearchesAndBatchesAreChosenFromTheirMenus)
{
    using platform::TCommandId;
    TAnsweringBoxes boxes(platform::ModalResult::Ok);
    // Given out of order on purpose: after sorting, "a&b" is item 0 and "chats" is item 1, and the
    // clicks below rely on that.
    Saved = {Search(u"chats", u"chat", u"chien"), Search(u"a&b", u"a", u"b")};
    SortSavedSearches(Saved);
    // The batch refers to its search by name, so "chats" must be among the saved searches when the
    // batch runs.
    platform::GeneralOptions().BatchFindReplace = {u"lot|chats"};
    platform::TMenuItem root(nullptr);
    platform::TMenuItem* searches = AddMenuItem(root, "&Recherches enregistrées", TCommandId(0));
    platform::TMenuItem* separator = AddMenuItem(*searches, "-", TCommandId::SavedSearchesMenu);
    AddMenuItem(*searches, "&Enregistrer la recherche...", TCommandId::SaveFind);
    platform::TMenuItem* batches = AddMenuItem(root, "R&echercher/Remplacer par lots", TCommandId(0));
    AddMenuItem(*batches, "-", TCommandId::BatchFindReplaceMenu);
    AddMenuItem(*batches, "Mo&difier...", TCommandId::EditSavedSelections);
    // Made again each time the menu opens: nothing doubles, a bar shows as itself.
    panels::RebuildSearchListItems(root);
    panels::RebuildSearchListItems(root);
    // The saved names stand before the separator. The ampersand in "a&b" is doubled because a
    // single one in a menu caption marks the access key and would not be shown.
    EXPECT_EQ(Captions(*searches),
              (std::vector<std::u16string>{u"a&&b", u"chats", u"-", u"&Enregistrer la recherche..."}));
    EXPECT_TRUE(separator->Visible());
    EXPECT_EQ(Captions(*batches), (std::vector<std::u16string>{u"lot", u"-", u"Mo&difier..."}));

    // The batch runs on the document at once, one undo step.
    SetText({u"un chat", u"le chat noir"});
    // Runs batch "lot", whose one search turns "chat" into "chien". There is one match in each
    // paragraph, hence 2 replacements.
    batches->GetItem(0)->Click();
    EXPECT_EQ(Text(), u"un chien|le chien noir");
    ASSERT_FALSE(Prompts.Shown.empty());
    EXPECT_EQ(Prompts.Shown.back(), u"Recherche terminée. 2 remplacement(s) effectué(s).");
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un chat|le chat noir");

    // A saved search fills the window, shown on the page that replaces.
    searches->GetItem(1)->Click();
    EXPECT_TRUE(Program.Visible());
    EXPECT_EQ(Program.State().Page, TSearchPage::Replace);
    EXPECT_EQ(Program.FindBoxText(), u"chat");
    EXPECT_EQ(Program.ReplaceBoxText(), u"chien");

    // With nothing saved the separators go.
    Saved.clear();
    platform::GeneralOptions().BatchFindReplace.clear();
    // The rebuild takes out the names added earlier. The separator stays in the menu, merely
    // hidden, so it is still listed among the captions.
    panels::RebuildSearchListItems(root);
    EXPECT_EQ(Captions(*searches), (std::vector<std::u16string>{u"-", u"&Enregistrer la recherche..."}));
    EXPECT_FALSE(separator->Visible());
}

TEST_F(TProgramSearchTest, SavingAsksBeforeReplacingANameOrSavingTheSameSearchTwice)
{
    TAnsweringBoxes boxes(platform::ModalResult::Yes);
    Saved = {Search(u"abc", u"autre", u"")};
    std::vector<std::u16string> asked;
    // Runs in place of the name dialog: notes the name proposed, types "ABC" over it and accepts
    // through the form's own check.
    dialogruns::AcceptRun<dialogs::TStrEditForm>() = [&](dialogs::TStrEditForm& form) {
        asked.push_back(form.Text());
        dynamic_cast<platform::TEdit*>(form.FindComponent("TextEdit"))->SetWideCaption(u"ABC");
        return form.Accept();
    };
    Program.SetFindBoxText(u"chat");
    panels::SaveFind();
    // The find text is proposed as the name; "ABC" is "abc" in other letter case: asked, then replaced.
    EXPECT_EQ(asked, std::vector<std::u16string>{u"chat"});
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("Ce nom est déjà utilisé"), std::string::npos);
    // Still one entry: the old "abc" was overwritten, not joined by a second. It takes the new
    // spelling of the name as well as the new find text.
    ASSERT_EQ(Saved.size(), 1u);
    EXPECT_EQ(Saved[0].Name, u"ABC");
    EXPECT_EQ(Saved[0].FindText, u"chat");
    // The saved list has also reached the general options by now, without any further step.
    EXPECT_FALSE(platform::GeneralOptions().SavedSearches.empty());

    // The same search again: asked with the name it bears; "Non" saves nothing.
    boxes.Answer = platform::ModalResult::No;
    boxes.Texts.clear();
    panels::SaveFind();
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("\"ABC\""), std::string::npos);
    // The name dialog did not open a second time, so the question about an identical search comes
    // before a name is asked for.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Saved.size(), 1u);
}

TEST_F(TProgramSearchTest, SavingNeedsAValidSearchAndEditingNeedsASavedOne)
{
    struct TCase {
        const char* Name;
        std::u16string FindText;
        bool Wildcards;
        bool CanSave;
    };
    // The backwards range "[z-a]" is a fault only as a pattern, so its case turns wildcards on. An
    // empty text leaves nothing to search for whatever the options are.
    const TCase cases[] = {
        {"plain text", u"chat", false, true},
        {"a valid pattern", u"ch?t", true, true},
        {"a pattern that does not compile", u"[z-a]", true, false},
        {"nothing to find", u"", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Program.SetFindBoxText(c.FindText);
        // FindWildcards switches the option over instead of setting it, so it is called only when
        // the current state differs from what the case needs.
        if (c.Wildcards != ((Program.State().Flags & FindFlag::Wildcards) != 0))
            panels::FindWildcards();
        EXPECT_EQ(panels::CanSaveFind(), c.CanSave);
    }
    // The window is shared and the fixture does not restore its flags, so wildcards must not be
    // left on for later tests.
    if (Program.State().Flags & FindFlag::Wildcards)
        panels::FindWildcards();
    Saved.clear();
    EXPECT_FALSE(panels::HasSavedFinds());
    Saved = {Search(u"abc", u"autre", u"")};
    EXPECT_TRUE(panels::HasSavedFinds());
}

TEST_F(TFindReplaceFormTest, TheScopeChoiceDecidesWhereReplaceAllLooks)
{
    auto& selectionButton = Control<platform::TRadioButton>("SelRadBtn");
    auto& documentButton = Control<platform::TRadioButton>("WholeDocRadBtn");
    for (const bool wholeDocument : {true, false}) {
        SCOPED_TRACE(wholeDocument ? "the whole document chosen" : "the selection kept");
        SetText({u"chat un", u"chat deux", u"chat trois"});
        // Covers the first two paragraphs completely, "chat deux" being 9 characters long. The
        // third paragraph also has a match, which is what tells the two scopes apart.
        Select(0, 0, 1, 9);
        Form->OpenOnPage(TSearchPage::Replace, false);
        ASSERT_TRUE(selectionButton.Visible());
        EXPECT_TRUE(selectionButton.Checked()) << "a selection over paragraphs is searched in";
        Form->SetFindBoxText(u"chat");
        Form->SetReplaceBoxText(u"chien");
        // Opening the window ticks the selection button by itself, so only the other choice needs
        // an action here.
        if (wholeDocument)
            documentButton.SetChecked(true);
        Form->ReplaceAllClick();
        EXPECT_EQ(Text(),
                  wholeDocument ? u"chien un|chien deux|chien trois" : u"chien un|chien deux|chat trois");
    }
    // Part of a word is no scope: no choice.
    SetText({u"chat un"});
    // Offsets 1 to 3 are "ha" inside "chat": too little to be meant as a place to search in, so
    // the buttons are hidden.
    Select(0, 1, 0, 3);
    Form->OpenOnPage(TSearchPage::Replace, false);
    EXPECT_FALSE(selectionButton.Visible());
}

TEST_F(TFindReplaceFormTest, BrowsingByTheLastSearchGoesBothWaysWithoutAsking)
{
    SetText({u"chat un", u"deux chat", u"trois"});
    SetCaret(1, 0);
    Form->Hide();
    // No search yet: the window opens for one.
    EXPECT_FALSE(Form->BrowseBySearch(false));
    EXPECT_TRUE(Form->Visible());
    Form->SetFindBoxText(u"chat");
    // Starting from paragraph 1, this finds the "chat" of "deux chat". No match follows it, as the
    // last paragraph is "trois".
    Form->FindNextClick();
    ASSERT_TRUE(Doc->Select().HasSelection());
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 1);
    // Forgets what the ordinary search above may have shown or asked, so the final checks speak of
    // browsing alone.
    Prompts.Shown.clear();
    const int questions = Prompts.WrapQuestions;
    // Down from the last one: nothing, no wrap, no message, the selection stays.
    EXPECT_FALSE(Form->BrowseBySearch(false));
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 1);
    // Up: the first one, whatever the window's direction.
    EXPECT_TRUE(Form->BrowseBySearch(true));
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 0);
    // The upward direction was passed as an argument for this one step and was not written into
    // the window's own options.
    EXPECT_FALSE(Form->State().Flags & FindFlag::Upward);
    EXPECT_EQ(Prompts.WrapQuestions, questions);
    EXPECT_TRUE(Prompts.Shown.empty());
}

TEST_F(TFindReplaceFormTest, TheFormatBoxesFollowTheFormatsAndUntickingOneEmptiesIt)
{
    TSavedSearch saved;
    saved.Name = u"n";
    saved.FindText = u"chat";
    saved.OptionsShown = true;
    // Both sides get a style, so clearing one can be seen to leave the other alone.
    saved.FindStyle = u"Titre 1";
    saved.ReplaceStyle = u"Normal";
    Form->ApplySearch(saved);
    auto& findBox = Control<platform::TCheckBox>("FindFmtChkBx");
    EXPECT_TRUE(findBox.Checked()) << "a side with a format shows its box ticked";
    EXPECT_EQ(Form->State().FindFormat.Style, u"Titre 1");
    findBox.SetChecked(false);
    // The tick and the format go together: an unticked box means no format on that side, so the
    // handler empties it instead of setting it aside.
    Form->ControlChange();
    EXPECT_TRUE(Form->State().FindFormat.IsEmpty());
    EXPECT_EQ(Form->State().ReplaceFormat.Style, u"Normal") << "the other side keeps its format";
    // Hiding the options unticks both boxes and so empties both formats.
    Form->MoreLessClick();
    EXPECT_FALSE(Form->State().OptionsShown);
    EXPECT_TRUE(Form->State().ReplaceFormat.IsEmpty());
}

namespace {

using TRecordingCommandHost = testsupport::TRecordingBoardHost;

} // namespace

TEST_F(TFindReplaceFormTest, EachSidesFormatBarShowsUnderItsTickedBoxAndRunsItsSidesCommands)
{
    TRecordingCommandHost host;
    // Supplies the host on which the bar's buttons run their commands. This one only records them,
    // so no format dialog opens.
    struct TShell final : panels::TFindWindowShell {
        explicit TShell(panels::board::TBoardHost& host) : Host(host) {}
        bool FindPageInstead() override { return false; }
        panels::board::TBoardHost* CommandHost() override { return &Host; }
        panels::board::TBoardHost& Host;
    } shell(host);
    panels::Services().Install(&shell);
    Form->OpenOnPage(TSearchPage::Replace, false);
    auto& findBar = Control<TFindFormatBar>("FindFormatBar");
    auto& replaceBar = Control<TFindFormatBar>("ReplaceFormatBar");
    const platform::TControl& findBox = Control<platform::TControl>("FindCmbBx");
    const platform::TControl& replaceBox = Control<platform::TControl>("ReplaceCmbBx");
    // Measured with the options closed, as the reference for the move down here and the return to
    // place at the end.
    const int32_t replaceTop = replaceBox.Top();
    Form->MoreLessClick();
    EXPECT_FALSE(findBar.Visible()) << "a bar waits for its box to be ticked";
    Form->SetFormatTicked(TSearchBox::Find, true);
    Form->SetFormatTicked(TSearchBox::Replace, true);
    EXPECT_TRUE(findBar.Visible());
    EXPECT_TRUE(replaceBar.Visible());

    // Each bar under its box, right-aligned; the replacement lower to make room for the find side's
    // row, and the options below the replacement's row.
    EXPECT_GT(replaceBox.Top(), replaceTop);
    // Checks the same rule for both pairs: the bar starts at or below the bottom edge of its box,
    // and their right edges coincide.
    for (const auto& [bar, box] :
         {std::pair<const TFindFormatBar*, const platform::TControl*>{&findBar, &findBox},
          {&replaceBar, &replaceBox}}) {
        EXPECT_GE(bar->Top(), box->Top() + box->Height());
        EXPECT_EQ(bar->Left() + bar->Width(), box->Left() + box->Width());
    }
    // Follows the column down: the find bar ends above the replacement's label, the replacement's
    // bar above the options, and the options within the window. A form that did not grow with its
    // rows would fail the last check.
    EXPECT_LE(findBar.Top() + findBar.Height(), Control<platform::TControl>("ReplaceLbl").Top());
    EXPECT_LE(replaceBar.Top() + replaceBar.Height(), Control<platform::TControl>("OptPanel").Top());
    EXPECT_LE(Control<platform::TControl>("OptPanel").Top() +
                  Control<platform::TControl>("OptPanel").Height(),
              Form->ClientHeight());

    // Clicking the two bars in turn makes the recorded list alternate between find and replace.
    // The buttons stand for font, paragraph, style and language, in that order.
    for (size_t i = 0; i < 4; ++i) {
        findBar.Click(i);
        replaceBar.Click(i);
    }
    using platform::TCommandId;
    EXPECT_EQ(host.Ran,
              (std::vector<TCommandId>{TCommandId::FindFontFormat, TCommandId::ReplaceFontFormat,
                                       TCommandId::FindParagraphFormat, TCommandId::ReplaceParagraphFormat,
                                       TCommandId::FindStyle, TCommandId::ReplaceStyle,
                                       TCommandId::FindLanguage, TCommandId::ReplaceLanguage}));
    // On the find page the replace side's bar goes with its box.
    Form->OpenOnPage(TSearchPage::Find, false);
    EXPECT_TRUE(findBar.Visible());
    EXPECT_FALSE(replaceBar.Visible());
    Form->MoreLessClick();
    EXPECT_EQ(replaceBox.Top(), replaceTop) << "back in place with the options hidden";
    // The shell is a local object, so it is withdrawn before the test ends. The click after it
    // adds nothing to the 8 commands, four buttons on each of two bars.
    panels::Services().Uninstall(&shell);
    findBar.Click(0);
    EXPECT_EQ(host.Ran.size(), 8u) << "without a host the buttons do nothing";
}

// The hints come as an array in button order: font, paragraph, style, language. A part with
// nothing set says so, and the wording depends on the side.
TEST(FindFormatHints, EachButtonSaysWhatItsPartOfTheFormatHolds)
{
    TFindFormat empty;
    EXPECT_EQ(FindFormatHints(TSearchBox::Find, empty),
              (std::array<std::u16string, 4>{u"Aucun format de police n'est prévu pour la recherche",
                                             u"Aucun format de paragraphe n'est prévu pour la recherche",
                                             u"Aucun style n'est prévu pour la recherche",
                                             u"Aucun code de langue n'est prévu pour la recherche"}));
    EXPECT_EQ(FindFormatHints(TSearchBox::Replace, empty)[1],
              u"Aucun format de paragraphe n'est prévu pour le remplacement");

    TFindFormat format;
    format.Char[model::CharAttr::Bold] = 1;
    // The language is stored among the character attributes but reported by the fourth hint alone,
    // so the font hint must describe the bold and leave this out.
    format.Char[model::CharAttr::Language] = 1036;
    // A style number inside the paragraph part does not count as paragraph formatting, so the
    // second hint still says that nothing is set.
    format.Par.Style = 3;
    format.Style = u"Titre 1";
    const std::array<std::u16string, 4> find = FindFormatHints(TSearchBox::Find, format);
    EXPECT_TRUE(find[0].starts_with(u"Rechercher : ")) << "bold";
    EXPECT_EQ(find[0].find(u"Fran"), std::u16string::npos) << "the language has its own button";
    EXPECT_EQ(find[1], u"Aucun format de paragraphe n'est prévu pour la recherche")
        << "the paragraph's style is the style button's";
    EXPECT_EQ(find[2], u"Style à rechercher : Titre 1");
    EXPECT_TRUE(find[3].starts_with(u"Code de langue à rechercher : Fran"));
    // The same format given to the replace side differs in its lead-in: it is applied to the found
    // text instead of being looked for.
    const std::array<std::u16string, 4> replace = FindFormatHints(TSearchBox::Replace, format);
    EXPECT_TRUE(replace[0].starts_with(u"Appliquer au texte trouvé : "));
    EXPECT_EQ(replace[2], u"Style à appliquer au texte trouvé : Titre 1");
    EXPECT_TRUE(replace[3].starts_with(u"Code de langue à appliquer au texte trouvé : "));
}
