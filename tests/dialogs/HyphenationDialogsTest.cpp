// The editor of hyphenated words: its pattern rules, the list kept in word order,
// and the form from its stored layout, headless.

#include "dialogs/tools/HyphExceptionsEditor.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/HyphenationDialogs.h"

#include "host/base/Utf.h"
#include "dialogs/tools/HyphOptionsDialog.h"
#include "dialogs/tools/LanguageDialogs.h"
#include "dialogs/tools/ThesaurusDialog.h"
#include "language/thesaurus/Thesaurus.h"
#include "platform/controls/THyperBox.h"
#include "model/DocTypes.h"
#include "platform/controls/TValEdit.h"
#include "language/hyphenation/HyphManager.h"
#include "model/Languages.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "host/locale/Language.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs;

namespace {

using TLines = std::vector<std::u16string>;

/// Answers every box with a fixed button and records the texts.
class THyphenationAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    // Installed for as long as the object lives, so its scope decides which boxes it answers.
    // Unlike a scripted list, it gives the same button however many boxes come.
    explicit THyphenationAnsweringBoxes(platform::ModalResult answer) : m_answer(answer)
    {
        platform::Services().Install(this);
    }
    ~THyphenationAnsweringBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return m_answer;
    }
    std::vector<std::string> Texts;

private:
    platform::ModalResult m_answer;
};

} // namespace

// The rules work together: spaces vanish, soft hyphens count as hyphens, a run of hyphens becomes
// one, and hyphens at either end are dropped.
TEST(HyphExceptionsEditorTest, PatternsAreNormalisedBeforeUse)
{
    struct TCase {
        std::u16string Text;
        std::u16string Pattern;
    };
    // In the first case "com--bi" keeps one hyphen, "bi nai" closes up to "binai" and the last
    // hyphen goes, giving "com-binai-son". The last case has nothing left but a hyphen at the
    // edge, so the pattern is empty.
    const TCase cases[] = {{u" com--bi nai-son- ", u"com-binai-son"},
                           {u"--crè\u00ADme", u"crè-me"},
                           {u"a\u00AD\u00AD-b", u"a-b"},
                           {u" - ", u""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Text));
        EXPECT_EQ(NormaliseHyphPattern(c.Text), c.Pattern);
    }
}

TEST(HyphExceptionsEditorTest, ListedWordsAreReplacedAndNewOnesInsertedInOrder)
{
    THyphExceptionsEditor editor;
    // The two lists run in parallel: the word at an index owns the pattern at the same index, and
    // both arrive in word order.
    editor.Load({u"combinaison", u"crème"}, {u"com-bi-nai-son", u"crème"});
    // The pattern's word is listed: its line is selected, the button replaces it.
    THyphExceptionsEditor::TView view = editor.Update(u"COMBI-NAISON", false);
    EXPECT_EQ(view.Selected, 0);
    EXPECT_TRUE(view.ScrollToSelected);
    EXPECT_TRUE(view.AddReplaces);
    EXPECT_TRUE(view.AddEnabled);
    view = editor.Add(u"COMBI-NAISON");
    // The pattern is stored as typed, capitals included, and the number of lines does not change.
    EXPECT_EQ(editor.Lines(), (TLines{u"COMBI-NAISON", u"crème"}));
    // A pattern equal to a line cannot be added again.
    EXPECT_FALSE(view.AddEnabled);
    // A word only beginning like a listed one selects it but adds a line of its own.
    view = editor.Update(u"cr-è", true);
    EXPECT_EQ(view.Selected, 1);
    EXPECT_FALSE(view.ScrollToSelected);
    EXPECT_FALSE(view.AddReplaces);
    editor.Add(u"cr-è");
    // "crè" sorts before "crème" because it is its beginning, so the new line goes in at index 1
    // and pushes "crème" to 2.
    EXPECT_EQ(editor.Lines(), (TLines{u"COMBI-NAISON", u"cr-è", u"crème"}));
    // A replaced line keeps its word, which differs only in case.
    EXPECT_EQ(editor.Words(), (TLines{u"combinaison", u"crè", u"crème"}));
    // Deleting the last line selects the one before and shows it.
    editor.Select(2);
    std::u16string text;
    view = editor.Delete(text);
    // The text handed back is the pattern of the line now selected, not of the one deleted:
    // "crème" goes and "cr-è" comes out.
    EXPECT_EQ(text, u"cr-è");
    EXPECT_EQ(view.Selected, 1);
    EXPECT_EQ(editor.Lines(), (TLines{u"COMBI-NAISON", u"cr-è"}));
    // A pattern with a bar or a control character cannot be kept.
    EXPECT_FALSE(editor.Update(u"a|b", false).AddEnabled);
    EXPECT_FALSE(editor.Update(u"a\x01b", false).AddEnabled);
    // A file's lines in any order are sorted by their words.
    editor.LoadLines({u"zé-bre", u"a-bri", u"Mai-son"});
    // The order is that of "abri", "maison", "zébre". Comparing raw characters would have put
    // "Mai-son" first because of its capital.
    EXPECT_EQ(editor.Lines(), (TLines{u"a-bri", u"Mai-son", u"zé-bre"}));
}

class HyphenationDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        // The runner slots are shared by the whole test program. Each test here may overwrite them
        // with lambdas that refer to its own locals, so the earlier ones are kept and put back in
        // TearDown.
        m_savedRunner = dialogruns::AcceptRun<dialogs::TCustomizeHyphForm>();
        m_savedChooser = dialogruns::AcceptRun<dialogs::TChooseLangForm>();
        m_savedOptions = dialogruns::ModalRun<dialogs::THyphOptForm>();
    }
    void TearDown() override
    {
        dialogruns::AcceptRun<dialogs::TCustomizeHyphForm>() = m_savedRunner;
        dialogruns::AcceptRun<dialogs::TChooseLangForm>() = m_savedChooser;
        dialogruns::ModalRun<dialogs::THyphOptForm>() = m_savedOptions;
    }

    // Finds a control of the stored layout by name and checks its type. ASSERT cannot be used in a
    // function that returns a value, hence EXPECT with the name as its message. Callers must give
    // a name and a class that the layout really has.
    template <typename T> static T& Item(platform::TForm& form, const char* name)
    {
        auto* control = dynamic_cast<T*>(form.FindComponent(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

private:
    std::function<bool(TCustomizeHyphForm&)> m_savedRunner;
    std::function<bool(TChooseLangForm&)> m_savedChooser;
    // This slot answers with a button rather than yes or no, because the options dialog can end in
    // more than two ways.
    std::function<platform::ModalResult(THyphOptForm&)> m_savedOptions;
};

TEST_F(HyphenationDialogsTest, TheFormEditsThePatternSetOnlyWhenAccepted)
{
    language::TLangHyphData french(1036, nullptr);
    // Given out of order on purpose: the form's list and the forms read back afterwards are in
    // word order, with "com-bi-nai-son" first.
    french.SetExceptionForms({u"crème", u"com-bi-nai-son"});
    // Set on the last lines of the runner. Without it the checks inside could be skipped unnoticed
    // if the form were never run.
    bool checked = false;
    dialogruns::AcceptRun<dialogs::TCustomizeHyphForm>() = [&](TCustomizeHyphForm& form) {
        EXPECT_TRUE(form.LayoutStatus) << form.LayoutStatus.Error().Message;
        auto& edit = Item<platform::TEdit>(form, "PatternEdt");
        auto& add = Item<platform::TButton>(form, "AddBtn");
        auto& list = Item<platform::TListBox>(form, "PatternLstBx");
        EXPECT_EQ(list.Items().Count(), 2);
        // The initial pattern is listed already: nothing to add.
        EXPECT_FALSE(add.Enabled());
        EXPECT_EQ(list.ItemIndex(), 0);
        // Setting the caption counts as typing: the button's state follows without any handler
        // being called from here.
        edit.SetWideCaption(u"ta-pis");
        EXPECT_TRUE(add.Enabled());
        // "tapis" is a new word, so the button offers to add. Comparing in UTF-8 keeps a failure
        // message readable.
        EXPECT_EQ(host::Utf16ToUtf8(add.GetWideCaption()), "&Ajouter");
        form.AddBtnClick();
        EXPECT_EQ(list.Items().Count(), 3);
        EXPECT_EQ(list.Items().GetW(2), u"ta-pis");
        // Closing with a pattern not added asks first; "Non" keeps the dialog open.
        edit.SetWideCaption(u"zè-bre");
        {
            // The inner block limits this presenter to the click on OK, and it is uninstalled as
            // soon as the block ends.
            THyphenationAnsweringBoxes boxes(platform::ModalResult::No);
            form.OKBtnClick();
            EXPECT_EQ(boxes.Texts.size(), 1u);
            // EXPECT does not stop the test, so an empty list is turned into "not found" rather
            // than read at index 0.
            EXPECT_NE(boxes.Texts.empty() ? std::string::npos : boxes.Texts[0].find("\"zè-bre\""),
                      std::string::npos);
            // No result means that the form has not been closed, so the refused OK leaves the user
            // where they were.
            EXPECT_EQ(form.ModalResult(), platform::ModalResult::None);
        }
        checked = true;
        // What the runner returns, not the refused click, decides that the dialog is accepted.
        // "ta-pis" was added and is therefore stored below; "zè-bre" was merely typed and is not.
        return !(form.Caption().empty());
    };
    ASSERT_TRUE(ShowHyphExceptionsDialog(french, u"com-bi-nai-son"));
    EXPECT_TRUE(checked);
    EXPECT_EQ(french.ExceptionForms(), (TLines{u"com-bi-nai-son", u"crème", u"ta-pis"}));
    std::vector<int32_t> breaks;
    french.GetBreaks(u"tapis", breaks);
    // A break is the number of letters before the cut: "ta-pis" can be cut after "ta", so 2.
    EXPECT_EQ(breaks, (std::vector<int32_t>{2}));

    dialogruns::AcceptRun<dialogs::TCustomizeHyphForm>() = [&](TCustomizeHyphForm& form) {
        auto& list = Item<platform::TListBox>(form, "PatternLstBx");
        // Changing the index from code is not a click, so the handler is called by hand to bring
        // the line's pattern into the edit box.
        list.SetItemIndex(0);
        form.PatternLstBxClick();
        EXPECT_EQ(host::Utf16ToUtf8(Item<platform::TEdit>(form, "PatternEdt").GetWideCaption()),
                  "com-bi-nai-son");
        form.DelBtnClick();
        EXPECT_EQ(list.Items().Count(), 2);
        return false;
    };
    // The runner deleted a line and then returned false. The form works on its own copy of the
    // list, so the three stored patterns are still there.
    EXPECT_FALSE(ShowHyphExceptionsDialog(french, u""));
    EXPECT_EQ(french.ExceptionCount(), 3u);
}

TEST_F(HyphenationDialogsTest, PatternsGoToAFileAndComeBackFromIt)
{
    language::TLangHyphData french(1036, nullptr);
    french.SetExceptionForms({u"crème", u"a-b"});
    // The accent in the name makes the path go through UTF-16, which would show a conversion lost
    // on the way to the disk.
    const std::u16string file = host::Utf8ToUtf16(::testing::TempDir()) + u"schémas.txt";
    dialogruns::AcceptRun<dialogs::TCustomizeHyphForm>() = [&](TCustomizeHyphForm& form) {
        // Stands in for the file chooser: it receives the proposed name and returns the path to
        // write.
        form.AskSaveFile = [&](const std::u16string& proposed) {
            EXPECT_NE(proposed.find(u"Schémas de coupe de mots 1.txt"), std::u16string::npos);
            return file;
        };
        form.SaveBtnClick();
        // The file begins with the UTF-8 byte order mark and ends its lines with CR LF, the last
        // one included. The lines come in word order, "a-b" before "crème". A failed read gives an
        // empty text and fails the comparison.
        EXPECT_EQ(platform::ReadWholeFile(file).value_or(""), "\xEF\xBB\xBF"
                                                              "a-b\r\ncrème\r\n");
        // Written without the mark, with bare line feeds and out of order, as a text editor might
        // leave it. Loading has to cope with all three.
        EXPECT_TRUE(platform::WriteFileAtomically(file, "z-z\nb-c\n"));
        form.AskLoadFile = [&] {
            return file;
        };
        form.LoadBtnClick();
        return true;
    };
    ASSERT_TRUE(ShowHyphExceptionsDialog(french, u""));
    // Loading replaces the list rather than adding to it: "a-b" and "crème" are gone and the new
    // lines are sorted.
    EXPECT_EQ(french.ExceptionForms(), (TLines{u"b-c", u"z-z"}));
}

TEST_F(HyphenationDialogsTest, ChoosingALanguage)
{
    model::TLangManager& manager = model::GetLangManager();
    struct TCase {
        const char* Name;
        // Used twice: as the language passed in and as the one that must be selected when the form
        // opens.
        uint32_t Given;
        uint32_t Flags;
        int32_t Pick; // the item picked: -1 keeps the given language's, -2 picks "<aucune>"
        // Whether the caller has something to apply. Keeping the same language gives false even
        // after OK, unless the flag asks for acceptance in any case.
        bool Result;
        uint32_t After;
    };
    // The value 0x7FF is not in the ordinary list, yet it must appear and be selected, or pressing
    // OK would silently change the language. Since it is kept, the result is false as in the first
    // case.
    const TCase cases[] = {
        {"same language", 1036, 0, -1, false, 1036},
        {"same language, always accepted", 1036, chooselang::AlwaysAccept, -1, true, 1036},
        {"an unknown language is listed last", 0x7FF, 0, -1, false, 0x7FF},
        {"no language", 1036, chooselang::OfferNone, -2, true, model::Raw(model::NoLanguage)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        dialogruns::AcceptRun<dialogs::TChooseLangForm>() = [&](TChooseLangForm& form) {
            EXPECT_TRUE(form.LayoutStatus);
            auto& list = Item<platform::TListBox>(form, "LangLstBx");
            // The list box and Listed() run in parallel. The lines below rely on it when they use
            // an index from one in the other.
            EXPECT_EQ(list.Items().Count(), int32_t(form.Listed().size()));
            const int32_t selected = list.ItemIndex();
            EXPECT_GE(selected, 0);
            EXPECT_EQ(form.Listed()[size_t(selected)].second, model::LanguageIdOf(c.Given));
            if (c.Given == 0x7FF) {
                EXPECT_EQ(selected, list.Items().Count() - 1);
            }
            // The row is looked for by its language because its place in the list is not something
            // to count on.
            if (c.Pick == -2)
                for (size_t i = 0; i < form.Listed().size(); ++i)
                    if (form.Listed()[i].second == model::NoLanguage)
                        list.SetItemIndex(int32_t(i));
            // The result is set before the handler runs, as a press of OK would leave it. It is
            // read again afterwards, so the form has the last word.
            form.SetModalResult(platform::ModalResult::Ok);
            form.DlgButtonClick(&form);
            return form.ModalResult() == platform::ModalResult::Ok;
        };
        // Passed in and out: it holds the given language before the call and the chosen one after
        // it.
        model::TLanguageId language = model::LanguageIdOf(c.Given);
        EXPECT_EQ(ShowChooseLanguageDialog(language, c.Flags, "Langue du texte", 16000), c.Result);
        EXPECT_EQ(language, model::LanguageIdOf(c.After));
    }
    // "<aucune>" never goes into the recent languages.
    const std::vector<model::TLanguageId>& after = manager.History();
    EXPECT_EQ(std::find(after.begin(), after.end(), model::NoLanguage), after.end());
}

TEST_F(HyphenationDialogsTest, TheOptionsDialogStartsManualHyphenationOrGivesUp)
{
    struct TCase {
        const char* Name;
        bool Automatic;
        platform::ModalResult Answer; // to the question about automatic hyphenation
        THyphOptionsResult Result;
        bool AutomaticAfter;
        // How many boxes the button may raise. Confirmation is asked when automatic hyphenation is
        // on, and not otherwise.
        size_t Questions;
    };
    const TCase cases[] = {
        {"automatic off: at once", false, platform::ModalResult::No, THyphOptionsResult::Manual, false, 0},
        {"automatic on, confirmed", true, platform::ModalResult::Yes, THyphOptionsResult::Manual, false, 1},
        {"automatic on, declined", true, platform::ModalResult::No, THyphOptionsResult::Cancelled, true, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::THyphenationSettings options;
        options.Automatic = c.Automatic;
        options.ConsecutiveLimit = 0;
        // Lives outside the runner because the presenter and its texts are gone once the runner
        // returns.
        size_t questions = 0;
        dialogruns::ModalRun<dialogs::THyphOptForm>() = [&](THyphOptForm& form) {
            EXPECT_TRUE(form.LayoutStatus) << form.LayoutStatus.Error().Message;
            auto& limit = Item<platform::TUpDownEdit>(form, "HyphLimitEdt");
            // A limit of zero means no limit, so the box shows words instead of "0".
            EXPECT_EQ(host::Utf16ToUtf8(limit.GetWideCaption()), "Pas de limite");
            THyphenationAnsweringBoxes boxes(c.Answer);
            // The handler tells the buttons apart by the sender, so the button for manual
            // hyphenation is passed rather than the form.
            form.DlgButtonClick(&Item<platform::TButton>(form, "ManBtn"));
            questions = boxes.Texts.size();
            // Declined: the dialog stays; it is then cancelled.
            return form.ModalResult() == platform::ModalResult::None ? platform::ModalResult::Cancel
                                                                     : form.ModalResult();
        };
        EXPECT_EQ(ShowHyphOptionsDialog(options, model::LanguageIdOf(1036)), c.Result);
        // Confirming turns the automatic setting off in the caller's options, although the dialog
        // ends by starting manual hyphenation. Declining leaves it on.
        EXPECT_EQ(options.Automatic, c.AutomaticAfter);
        // The words shown in the limit's box must be read back as zero, whichever way the dialog
        // ends.
        EXPECT_EQ(options.ConsecutiveLimit, 0);
        EXPECT_EQ(questions, c.Questions);
    }
}

TEST_F(HyphenationDialogsTest, CancellingTheOptionsPutsTheHyphenatedWordsBack)
{
    // This is the manager's own data for French, shared with the rest of the program, not a copy
    // like those built in the tests above.
    language::TLangHyphData& french = language::GetHyphManager().GetLangData(model::LanguageIdOf(1036));
    french.SetExceptionForms({u"a-b"});
    model::THyphenationSettings options;
    options.ConsecutiveLimit = 3;
    dialogruns::ModalRun<dialogs::THyphOptForm>() = [&](THyphOptForm& form) {
        EXPECT_EQ(Item<platform::TUpDownEdit>(form, "HyphLimitEdt").Value(), 3);
        french.SetExceptionForms({u"x-y", u"z-t"}); // as "&Personnaliser..." would
        return platform::ModalResult::Cancel;
    };
    EXPECT_EQ(ShowHyphOptionsDialog(options, model::LanguageIdOf(1036)), THyphOptionsResult::Cancelled);
    // Changes made to the words while the dialog is open reach the shared data at once. Cancel
    // therefore has to put back the list as it was on opening, not merely drop its own settings.
    EXPECT_EQ(french.ExceptionForms(), (TLines{u"a-b"}));
    // Emptied so that the exceptions do not stay behind for later tests that ask the manager for
    // French.
    french.SetExceptionForms({});
}

namespace {

/// "maison" links "logis" and "demeure"; "logis" links "abri".
const std::string SmallThesaurus = "\xEF\xBB\xBF"
                                   "maison|1\n(Nom)|logis|demeure\n"
                                   "logis|1\n(Nom)|abri|maison\n"
                                   "demeure|1\n(Nom)|maison\n"
                                   "abri|1\n(Nom)|refuge\n";

// FollowLink takes the position of a headword, not its text. Looking it up keeps the tests free of
// the order in which the words are stored.
int32_t HeadIndex(const language::TThesData& data, std::u16string_view word)
{
    return data.Find(word);
}

} // namespace

TEST(ThesaurusBrowserTest, LinksAreFollowedAndWalkedBack)
{
    language::TThesData data;
    ASSERT_TRUE(data.Load(SmallThesaurus));
    TThesaurusBrowser browser(data, u"maison");
    // The current word is still the one the browser was opened with, so inserting it would change
    // nothing.
    EXPECT_FALSE(browser.CanInsert());
    browser.FollowLink(0, HeadIndex(data, u"logis"));
    EXPECT_TRUE(browser.CanInsert());
    browser.FollowLink(0, HeadIndex(data, u"abri"));
    EXPECT_EQ(browser.Current(), u"abri");
    // The history now holds "maison" and "logis", and the markup offers a way back as long as
    // there is somewhere to go.
    EXPECT_NE(browser.DefinitionMarkup().find(u"<-- Retour"), std::u16string::npos);
    // A first argument of 1 means back, 0 means a headword. Each step back takes one word off the
    // history, from "abri" to "logis" and then to "maison".
    browser.FollowLink(1, 0);
    EXPECT_EQ(browser.Current(), u"logis");
    browser.FollowLink(1, 0);
    EXPECT_EQ(browser.Current(), u"maison");
    EXPECT_TRUE(browser.History().empty());
    // Following links and returning to the start counts as no change, so there is again nothing to
    // insert.
    EXPECT_FALSE(browser.CanInsert());
    // Typing empties the history: no back link.
    browser.FollowLink(0, HeadIndex(data, u"logis"));
    browser.Typed(u" abri ");
    EXPECT_TRUE(browser.History().empty());
    EXPECT_EQ(browser.DefinitionMarkup().find(u"<-- Retour"), std::u16string::npos);
    // The spaces typed around the word are trimmed before it is looked up or returned.
    EXPECT_EQ(browser.Result(), u"abri");
}

TEST_F(HyphenationDialogsTest, TheThesaurusFormShowsWhatTheWordHas)
{
    language::TThesData data;
    ASSERT_TRUE(data.Load(SmallThesaurus));
    TThesForm form(nullptr, data, u"zèbre");
    EXPECT_TRUE(form.LayoutStatus) << form.LayoutStatus.Error().Message;
    // The form is never shown here, so the first lookup has to be asked for explicitly.
    form.ShowCurrentWord();
    auto& list = Item<platform::TListBox>(form, "LookupBx");
    EXPECT_EQ(list.Items().Count(), 1);
    // This line is a message, not a word. Turning the list off keeps it from being picked and
    // inserted.
    EXPECT_EQ(list.Items().GetW(0), u"(Pas de suggestion)");
    EXPECT_FALSE(list.Enabled());
    EXPECT_EQ(form.Definitions()->Text, u"Pas de définition pour \"zèbre\".");
    EXPECT_FALSE(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok)->Enabled());
    // Typing another word: its suggestions, and "Insérer" can insert it.
    Item<platform::TEdit>(form, "LookupEdt").SetWideCaption(u"mai");
    EXPECT_TRUE(list.Enabled());
    // The typed text matches the beginning of a headword: "mai" finds "maison".
    EXPECT_EQ(list.Items().GetW(0), u"maison");
    EXPECT_TRUE(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok)->Enabled());
    list.SetItemIndex(0);
    // Setting the index does not notify the form, so the change is reported by hand.
    form.ControlChange(&list);
    EXPECT_EQ(form.Browser().Current(), u"maison");
    EXPECT_EQ(Item<platform::TEdit>(form, "LookupEdt").GetWideCaption(), u"maison");
    // Picking from the list keeps the typed word as a step to return to. The form also writes
    // "maison" into the edit box, and that must not count as typing, which would empty the
    // history. "zèbre" is absent because typing "mai" had cleared what came before.
    EXPECT_EQ(form.Browser().History(), (TLines{u"mai"}));
}

// Japanese has no thesaurus at all; German could have one, but none is installed from a package:
// either is said, never nothing.
TEST_F(HyphenationDialogsTest, ALanguageWithoutThesaurusIsSaid)
{
    for (const model::TLanguageId language : {model::LanguageIdOf(1041), model::LanguageIdOf(1031)}) {
        SCOPED_TRACE(model::Raw(language));
        // A new presenter for each language, so that the count of one box starts again from zero.
        THyphenationAnsweringBoxes boxes(platform::ModalResult::Ok);
        EXPECT_FALSE(ShowThesaurusDialog(u"mot", language).has_value());
        // ASSERT is needed here because the next line reads the first text.
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_NE(boxes.Texts[0].find("pas encore disponible pour la langue"), std::string::npos);
    }
}

// The default language: the check box gives the list's language or none; without a language the
// user's own is shown, the list off; the template button offers the value chosen.
TEST_F(HyphenationDialogsTest, DefaultLanguageComesFromTheCheckBoxAndTheList)
{
    // The same form serves all the cases, so Init must also undo what the previous one left in the
    // check box and the list.
    TDefLangForm form(nullptr);
    ASSERT_TRUE(form.LayoutStatus) << form.LayoutStatus.Error().Message;
    auto& box = Item<platform::TCheckBox>(form, "ChkBx");
    auto& combo = Item<platform::TComboBox>(form, "CmbBx");
    // Neither expected value is 0xFFFF, so a button that never calls back cannot pass, not even in
    // the check for 0.
    uint32_t offered = 0xFFFF;
    form.ApplyToTemplate = [&](model::TLanguageId language) {
        offered = model::Raw(language);
    };
    struct TCase {
        const char* Name;
        uint32_t Given;
        bool Checked;      ///< the check box after Init
        uint32_t Selected; ///< the list's language after Init
    };
    const TCase cases[] = {
        {"a language", 1031, true, 1031},
        {"none: the user's language, off", 0, false, host::UserDefaultLanguageId()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        form.Init(model::LanguageIdOf(c.Given));
        EXPECT_EQ(box.Checked(), c.Checked);
        EXPECT_EQ(combo.Enabled(), c.Checked);
        // The index is used just below, so a list with nothing selected has to stop the test here.
        ASSERT_GE(combo.ItemIndex(), 0);
        EXPECT_EQ(form.Listed()[size_t(combo.ItemIndex())].second, model::LanguageIdOf(c.Selected));
        // With the box unchecked the list still shows the user's language, but the value chosen is
        // 0. What is displayed and what is returned must not be confused.
        EXPECT_EQ(model::Raw(form.Chosen()), c.Checked ? c.Selected : 0u);
    }
    form.Init(model::LanguageIdOf(1031));
    // A real click, so the link from the button to ApplyToTemplate is tested along with the value.
    Item<platform::TButton>(form, "DefBtn").Click();
    EXPECT_EQ(offered, 1031u);
    box.SetChecked(false);
    EXPECT_FALSE(combo.Enabled());
    EXPECT_EQ(model::Raw(form.Chosen()), 0u);
    Item<platform::TButton>(form, "DefBtn").Click();
    // Having no language is a choice too: the button passes 0 on instead of doing nothing.
    EXPECT_EQ(offered, 0u);
}
