// The autocorrect options: the entry checks, the replacement buttons, imports and exports of
// replacement files, the spacing signs and the language's own switches; then the forms from their
// stored layouts, headless, with a scripted run.

#include "dialogs/format/SymbolsForm.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/AutocorrectOptions.h"
#include "dialogs/tools/StringListEditor.h"

#include "tests/language/AutocorrectTestSupport.h"

#include "host/base/Utf.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace dialogs;
using TLines = std::vector<std::u16string>;

namespace {

/// Answers every box with a fixed button and records the texts.
class TAutocorrectAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    // The box answers for as long as the object lives: construction installs it as the presenter
    // and destruction removes it, so a narrower scope limits which boxes it catches.
    explicit TAutocorrectAnsweringBoxes(platform::ModalResult answer) : Answer(answer)
    {
        platform::Services().Install(this);
    }
    ~TAutocorrectAnsweringBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return Answer;
    }
    platform::ModalResult Answer;
    std::vector<std::string> Texts;
};

bool Has(const std::vector<char16_t>& set, char16_t c)
{
    return std::find(set.begin(), set.end(), c) != set.end();
}

} // namespace

TEST(AutocorrectOptionsRulesTest, EntryChecksOfTheStringLists)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        bool Sentence;
        bool FileType;
    };
    // Sentence exceptions need a closing sign such as . or ? and no blank, which refuses etc and
    // M. X.; file types accept both and instead refuse a leading dot. Both checks refuse the empty
    // text, control characters and ||, since two bars separate entries in the settings.
    const TCase cases[] = {
        {"abbreviation", u"etc.", true, true},
        {"dotted with a hyphen", u"J.-C.", true, true},
        {"question mark", u"hein?", true, true},
        {"blank before the period", u"M. X.", false, true},
        {"one character", u".", false, false},
        {"no closing sign", u"etc", false, true},
        {"empty", u"", false, false},
        {"extension with its dot", u".txt", false, false},
        {"settings separator", u"a||b", false, false},
        {"control character", u"t\tx", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsSentenceException(c.Text), c.Sentence);
        EXPECT_EQ(IsFileTypeEntry(c.Text), c.FileType);
    }
}

TEST(AutocorrectOptionsRulesTest, TheDialogRewritesItsSwitchesOnly)
{
    // Aligning tables and the high bits are not in the dialog.
    EXPECT_EQ(RebuildAutocorrectSwitches(0xFFFF, 0), 0xE800);
    // The dialog owns the bits of 0x17FF, and the complement 0xE800 comes from the old value, so
    // each call shows one half alone.
    EXPECT_EQ(RebuildAutocorrectSwitches(0, 0xFFFF), 0x17FF);
    // 0x0800 lies outside the dialog's bits and survives; 0x0021 lies inside them and is taken
    // over.
    EXPECT_EQ(RebuildAutocorrectSwitches(0x0800, 0x0021), 0x0821);
}

TEST(AutocorrectOptionsRulesTest, ReplaceButtonsFollowTheTypedPair)
{
    language::test::TFakeAutocorrect env;
    language::TAutocorrectLangOptions& options = env.Options();
    ASSERT_TRUE(options.SetReplacement(u"teh", u"the"));
    struct TCase {
        const char* Name;
        std::u16string From, To;
        bool Add, Replace;
    };
    // Add needs a text not listed yet, Replace a listed one whose pair would change. The lookup
    // ignores case but the comparison does not, so TEH finds teh and offers Replace even with the
    // same replacement. Unusable text switches both off.
    const TCase cases[] = {
        {"new pair", u"qwzx", u"quoi", true, false},
        {"listed, other replacement", u"teh", u"thé", false, true},
        {"listed, same replacement", u"teh", u"the", false, false},
        {"listed in other case", u"TEH", u"the", false, true},
        {"empty text to replace", u"", u"the", false, false},
        {"control character", u"te\u0001h", u"the", false, false},
        {"bars the settings cannot keep", u"a||b", u"c", false, false},
        {"bars in the replacement", u"ab", u"c||d", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TReplaceButtonStates states = GetReplaceButtonStates(options, c.From, c.To);
        EXPECT_EQ(states.Add, c.Add);
        EXPECT_EQ(states.Replace, c.Replace);
    }
}

TEST(AutocorrectOptionsRulesTest, ListScrollsToTheBestAgreement)
{
    language::TSortedWords words(true);
    words.Assign({u"abc\tsalut", u"abd\tsalutation", u"Bonj\tbonjour", u"xy\tsal"});
    // Agreement is counted from the start of the replacement: salutations shares 5 letters with
    // salut, 10 with salutation and 3 with sal, so row 1 wins.
    EXPECT_EQ(FindReplacementByTarget(words, u"salutations"), 1);
    EXPECT_EQ(FindReplacementByTarget(words, u"sa"), 0); // equal agreements: the topmost
    // salut also ends in ut, but the first letters differ, so nothing agrees.
    EXPECT_EQ(FindReplacementByTarget(words, u"zut"), -1);
    EXPECT_EQ(FindReplacementByStart(words, u"ab"), 0);
    EXPECT_EQ(FindReplacementByStart(words, u"bon"), 2); // case ignored when nothing matches exactly
    EXPECT_EQ(FindReplacementByStart(words, u"q"), -1);
}

TEST(AutocorrectOptionsRulesTest, OrdinalEditorIsOfferedOutsideTheFixedLanguages)
{
    language::test::TFakeAutocorrect env;
    // 7, 10 and 16 are refused even when the options allow editing; 12 and 9 follow the
    // OrdinalsEditable switch.
    const std::pair<int32_t, bool> cases[] = {{12, true}, {9, true}, {7, false}, {10, false}, {16, false}};
    for (const auto& [languageId, offered] : cases) {
        SCOPED_TRACE(languageId);
        env.Language = languageId;
        language::TAutocorrectLangOptions& options = env.Options();
        options.OrdinalsEditable = true;
        EXPECT_EQ(OrdinalEditorOffered(options), offered);
        options.OrdinalsEditable = false;
        EXPECT_FALSE(OrdinalEditorOffered(options));
    }
}

TEST(AutocorrectOptionsRulesTest, ImportKeepsPairsAndDropsWhatWouldLoseWords)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        TLines Entries;
        int32_t Dropped;
    };
    // A line that has text but gives no usable pair adds one to Dropped; the empty line in the
    // second row is not counted. ^s stands for the no-break space. The split literals stop a hex
    // escape from swallowing the letter after it, as \x01b would be one character.
    const TCase cases[] = {
        {"line ends of every kind",
         "teh\tthe\r\nadn\tand\rqqn\tquelqu'un\n",
         {u"teh\tthe", u"adn\tand", u"qqn\tquelqu'un"},
         0},
        {"line without TAB vanishes no word",
         "teh\tthe\nexigeance\n\nM.\tMonsieur",
         {u"teh\tthe", u"M.\tMonsieur"},
         1},
        {"control character and empty text to replace",
         "a\x01"
         "b\tc\n\tvide\nok\tbien\x02\n",
         {},
         3},
        {"bars the settings cannot keep", "a||b\tc\nd\te||f\n", {}, 2},
        {"marked no-break space", "oui^s^:\toui^s^:\n", {u"oui\u00A0:\toui\u00A0:"}, 0},
        {"UTF-8 after its mark",
         "\xEF\xBB\xBF"
         "cafe\tcafé\n",
         {u"cafe\tcafé"},
         0},
        {"code page without a mark", "cafe\tcaf\xE9\n", {u"cafe\tcafé"}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // 1252 is the code page for files without a mark: there E9 becomes é, while the marked row
        // is read as UTF-8.
        const TReplacementImport imported = ParseReplacementFile(c.Bytes, 1252);
        EXPECT_EQ(imported.Entries, c.Entries);
        EXPECT_EQ(imported.Dropped, c.Dropped);
    }
}

TEST(AutocorrectOptionsRulesTest, ExportedFilesReadBackAsTheyWere)
{
    const TLines ascii = {u"adn\tand", u"teh\tthe"};
    // Plain ASCII needs no mark, and each pair ends with \r\n, the last one too.
    EXPECT_EQ(FormatReplacementFile(ascii), "adn\tand\r\nteh\tthe\r\n");
    const TLines french = {u"cafe\tcafé", u"oui :\toui\u00A0:"};
    const std::string bytes = FormatReplacementFile(french);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    for (const TLines* lines : {&ascii, &french}) {
        // Reading back with 1252 shows that the mark, not the code page, decides: é is two bytes
        // in the written file and would otherwise come back as two characters.
        const TReplacementImport back = ParseReplacementFile(FormatReplacementFile(*lines), 1252);
        EXPECT_EQ(back.Entries, *lines);
        EXPECT_EQ(back.Dropped, 0);
    }
    // The colon is dropped and the blanks on both sides of it stay, hence the double space.
    EXPECT_EQ(ProposedReplacementFileName(u"Options de correction automatique : Français (France)"),
              u"Options de correction automatique  Français (France).txt");
    EXPECT_EQ(ProposedReplacementFileName(u"a*b/c<d>e?f\\g|h\"i"), u"abcdefghi.txt");
}

TEST(AutocorrectOptionsRulesTest, SpacingSignsShowWhatTakesASpace)
{
    const std::u16string& signs = EditableSpacingSigns();
    EXPECT_EQ(signs.size(), 45u);
    EXPECT_TRUE(std::is_sorted(signs.begin(), signs.end()));
    EXPECT_EQ(signs.find(u'"'), std::u16string::npos);
    // The blank separates the signs in the field, so it cannot be one of them.
    EXPECT_EQ(signs.find(u' '), std::u16string::npos);

    language::test::TFakeAutocorrect env;
    const language::TAutocorrectLangOptions& french = env.Options();
    // SR holds the characters that take no space before them; the field shows the opposite, the
    // editable signs missing from SR.
    const std::u16string before = SpacingSignsText(french.SR);
    for (char16_t c : std::u16string(u"!?:;%°»"))
        EXPECT_NE(before.find(c), std::u16string::npos) << char(c);
    EXPECT_EQ(before.find(u'.'), std::u16string::npos);
    EXPECT_EQ(before.find(u"  "), std::u16string::npos);

    struct TCase {
        const char* Name;
        std::u16string Edit;
        bool ExclamationTakesSpace;
    };
    // Erasing ! leaves two blanks side by side, and the letters a, b and c are no editable signs;
    // neither may upset the result.
    const TCase cases[] = {
        {"unchanged", before, true},
        {"sign deleted", std::u16string(before).erase(before.find(u'!'), 1), false},
        {"letters typed", before + u" abc", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<char16_t> set = french.SR;
        set.push_back(u'\t'); // not an editable sign: stays whatever the text
        std::sort(set.begin(), set.end());
        // Editable signs missing from the text join the set and those present leave it, so
        // deleting ! from the text puts ! into the set.
        ApplySpacingSignsText(set, c.Edit);
        EXPECT_EQ(Has(set, u'!'), !c.ExclamationTakesSpace);
        EXPECT_TRUE(Has(set, u'\t'));
        EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
        std::vector<char16_t> expected = french.SR;
        if (!c.ExclamationTakesSpace)
            expected.push_back(u'!');
        expected.push_back(u'\t');
        std::sort(expected.begin(), expected.end());
        // The whole set is compared, so a change to a sign nobody edited shows as well.
        EXPECT_EQ(set, expected);
    }
}

TEST(AutocorrectOptionsRulesTest, ASignChosenInTheTableJoinsTheFieldOnce)
{
    struct TCase {
        std::u16string Text;
        char16_t Sign;
        std::u16string After;
        size_t At;
    };
    // The result is the index of the sign in the text. After "! ?" the new sign lands at 4, behind
    // an added blank; a trailing blank already there is used instead; a sign already shown is just
    // located, as ? at 2.
    const TCase cases[] = {
        {u"", u'!', u"!", 0},
        {u"! ?", u';', u"! ? ;", 4},
        {u"! ? ", u';', u"! ? ;", 4},
        {u"! ? ;", u'?', u"! ? ;", 2},
    };
    for (const TCase& c : cases) {
        std::u16string text = c.Text;
        EXPECT_EQ(AddSpacingSign(text, c.Sign), c.At);
        EXPECT_EQ(text, c.After);
    }
}

TEST(AutocorrectOptionsRulesTest, LanguageSwitchesChangeTheirOwnBits)
{
    // State i goes to bit i and bits beyond the list are kept: true, false on 1100 sets bit 0,
    // clears bit 1 and leaves bits 2 and 3.
    EXPECT_EQ(ApplyLanguageSwitchStates(0b1100, {true, false}), 0b1101);
    EXPECT_EQ(ApplyLanguageSwitchStates(0b1111, {false, false}), 0b1100);
    EXPECT_EQ(ApplyLanguageSwitchStates(0x1000, {true, true, true}), 0x1007);
}

namespace {

class AutocorrectOptionsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InitControlFramework();
        // Setting the screen's text height to that of the layouts keeps the forms from depending
        // on the display of the machine.
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        // The runner and the options are global and the tests overwrite both, so they are kept
        // here and put back in TearDown.
        m_runner = dialogruns::ModalRun<platform::TForm>();
        m_saved = platform::GetOptionsHolder().Autocorrect;
        // Leaves 0x0400 as the one dialog bit that is off, so the boxes are not all in the same
        // state at the start.
        platform::GetOptionsHolder().Autocorrect.Flags = 0x1BFF;
    }
    void TearDown() override
    {
        dialogruns::ModalRun<platform::TForm>() = m_runner;
        platform::GetOptionsHolder().Autocorrect = m_saved;
    }
    // The cast gives null for a missing name and for another control type alike; the failure then
    // carries the name.
    template <typename T> static T* Find(platform::TForm& form, const char* name)
    {
        auto* control = dynamic_cast<T*>(form.FindComponent(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Calls the handler itself so that the form reacts as it does to typing; a field without a
    // handler just gets its text.
    static void Type(platform::TForm& form, const char* name, std::u16string_view text)
    {
        auto* edit = Find<platform::TEdit>(form, name);
        edit->SetWideCaption(text);
        if (edit->OnChange)
            edit->OnChange(edit);
    }
    static bool Enabled(platform::TForm& form, const char* name)
    {
        return Find<platform::TControl>(form, name)->Enabled();
    }

    language::test::TFakeAutocorrect Env;

private:
    std::function<platform::ModalResult(platform::TForm&)> m_runner;
    platform::TAutocorrectOptions m_saved;
};

} // namespace

TEST_F(AutocorrectOptionsFormTest, TypedPairsAreAddedAndReplaced)
{
    TAutocorrectOptionsForm form(nullptr);
    ASSERT_TRUE(form.LayoutStatus.IsOk());
    form.Setup(model::LanguageIdOf(1036));
    EXPECT_EQ(form.Caption(), "Options de correction automatique : Français (France)");
    language::TAutocorrectLangOptions& options = Env.Options();
    auto* list = Find<platform::TListBox>(form, "RplcLstBx");
    // The list box shows one row per pair in the order of the options, which is why a
    // replacement's index serves as a row index further down.
    EXPECT_EQ(size_t(list->Items().Count()), options.RplcTxt.Size());

    Type(form, "RplcEdt", u"qwzx");
    Type(form, "WithEdt", u"quoi");
    EXPECT_TRUE(Enabled(form, "AddBtn"));
    EXPECT_FALSE(Enabled(form, "RplcBtn"));
    form.AddClick();
    ASSERT_GE(options.FindReplacement(u"qwzx"), 0);
    EXPECT_EQ(list->ItemIndex(), options.FindReplacement(u"qwzx"));
    EXPECT_EQ(size_t(list->Items().Count()), options.RplcTxt.Size());
    // The typed pair is now in the list with the same replacement, so adding it again is off and
    // deleting it is on.
    EXPECT_FALSE(Enabled(form, "AddBtn"));
    EXPECT_TRUE(Enabled(form, "DelBtn"));

    Type(form, "WithEdt", u"quoique");
    EXPECT_FALSE(Enabled(form, "AddBtn"));
    EXPECT_TRUE(Enabled(form, "RplcBtn"));
    form.ReplaceClick();
    EXPECT_EQ(options.GetReplacement(size_t(options.FindReplacement(u"qwzx"))).To, u"quoique");

    Type(form, "RplcEdt", u"a||b");
    EXPECT_FALSE(Enabled(form, "AddBtn"));
    // Called directly, past the disabled button: the handler has to refuse the pair by itself.
    form.AddClick();
    EXPECT_LT(options.FindReplacement(u"a||b"), 0);

    list->SetItemIndex(options.FindReplacement(u"qwzx"));
    // Moving the row from code is followed by the click handler, which brings the chosen pair's
    // replacement into WithEdt.
    form.ListClick();
    EXPECT_EQ(Find<platform::TEdit>(form, "WithEdt")->GetWideCaption(), u"quoique");
    const size_t count = options.RplcTxt.Size();
    form.DeleteClick();
    EXPECT_LT(options.FindReplacement(u"qwzx"), 0);
    EXPECT_EQ(options.RplcTxt.Size(), count - 1);
    EXPECT_EQ(size_t(list->Items().Count()), count - 1);
}

TEST_F(AutocorrectOptionsFormTest, BoxesShowAndSetTheSwitches)
{
    TAutocorrectOptionsForm form(nullptr);
    form.Setup(model::LanguageIdOf(1036));
    int32_t& flags = platform::GetOptionsHolder().Autocorrect.Flags;
    EXPECT_TRUE(Find<platform::TCheckBox>(form, "AsYouTypeChkBx")->Checked());
    EXPECT_FALSE(Find<platform::TCheckBox>(form, "SplchkChkBx")->Checked());
    EXPECT_TRUE(Find<platform::TButton>(form, "MoreOptBtn")->Visible());
    flags |= 0x0800;
    auto* capitals = Find<platform::TCheckBox>(form, "CapSentChkBx");
    capitals->SetChecked(false);
    // SetChecked changes the box; the handler carries the state into the flags and disables the
    // button that belongs to it.
    form.ControlChange(capitals);
    EXPECT_EQ(flags & 0x0004, 0);
    EXPECT_NE(flags & 0x0800, 0); // not in the dialog: kept
    EXPECT_FALSE(Enabled(form, "CapSentExceptBtn"));

    auto* quotes = Find<platform::TCheckBox>(form, "RplcQuotesChkBx");
    quotes->SetChecked(false);
    form.ControlChange(quotes);
    // This switch goes into the options of the language, and FrQuotesRadBtn is disabled along with
    // it.
    EXPECT_FALSE(Env.Options().AllowQuotes);
    EXPECT_FALSE(Enabled(form, "FrQuotesRadBtn"));

    Env.Language = 7;
    // A new form is set up after the language change; 7 is also one of the languages without an
    // ordinal editor.
    TAutocorrectOptionsForm german(nullptr);
    german.Setup(model::LanguageIdOf(1031));
    EXPECT_FALSE(Find<platform::TButton>(german, "MoreOptBtn")->Visible());
    EXPECT_FALSE(Find<platform::TButton>(german, "OrdinalBtn")->Visible());
}

TEST_F(AutocorrectOptionsFormTest, DefaultsComeBackAfterTheQuestion)
{
    Env.Language = 16; // no list of its own: the general one
    TAutocorrectOptionsForm form(nullptr);
    form.Setup(model::LanguageIdOf(1040));
    // Cuts the list to a single pair, so that keeping it and restoring the 8 defaults give
    // different sizes.
    Env.Options().RplcTxt.Assign({u"zz\tyy"});
    {
        // The inner block removes the presenter that answers No before the one that answers Yes is
        // installed.
        TAutocorrectAnsweringBoxes boxes(platform::ModalResult::No);
        form.RestoreDefaultsClick();
        EXPECT_EQ(Env.Options().RplcTxt.Size(), 1u);
        ASSERT_EQ(boxes.Texts.size(), 1u);
    }
    TAutocorrectAnsweringBoxes boxes(platform::ModalResult::Yes);
    form.RestoreDefaultsClick();
    EXPECT_EQ(Env.Options().RplcTxt.Size(), 8u);
    EXPECT_EQ(Find<platform::TListBox>(form, "RplcLstBx")->Items().Count(), 8);
}

TEST_F(AutocorrectOptionsFormTest, ImportDropsLinesWithoutTabAndSaysHowMany)
{
    // The process id in the name keeps test runs at the same time from sharing the file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("corvalen-rplc-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file, std::ios::binary) << "teh\tthe\nexigeance\nadn\tand\n";
    TAutocorrectOptionsForm form(nullptr);
    form.Setup(model::LanguageIdOf(1036));
    TAutocorrectAnsweringBoxes boxes(platform::ModalResult::Ok);
    form.ImportFile(host::Utf8ToUtf16(file.string()));
    // Removed before the checks, so a failed ASSERT cannot leave it behind.
    std::filesystem::remove(file);
    const language::TAutocorrectLangOptions& options = Env.Options();
    // The pairs come out sorted, adn before teh, whatever their order in the file, and nothing
    // else is in the list.
    EXPECT_EQ(options.RplcTxt.Items(), (TLines{u"adn\tand", u"teh\tthe"}));
    EXPECT_LT(options.FindReplacement(u"exigeance"), 0);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    // The message begins with the number of dropped lines, here the one without a TAB.
    EXPECT_EQ(boxes.Texts[0].substr(0, 2), "1 ");
}

TEST_F(AutocorrectOptionsFormTest, ClosingWithAPairNotAddedAsks)
{
    TAutocorrectOptionsForm form(nullptr);
    form.Setup(model::LanguageIdOf(1036));
    Type(form, "RplcEdt", u"qwzx");
    Type(form, "WithEdt", u"quoi");
    platform::TButton* ok = form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok);
    for (const auto answer : {platform::ModalResult::No, platform::ModalResult::Yes}) {
        TAutocorrectAnsweringBoxes boxes(answer);
        platform::ForceNextConfirmation();
        // Cleared in each round, so the result read below comes from this click.
        form.SetModalResult(platform::ModalResult::None);
        ok->Click();
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_NE(boxes.Texts[0].find("\"qwzx\""), std::string::npos);
        // No keeps the dialog open, with no modal result; Yes lets OK through, and the pair is
        // given up rather than added.
        EXPECT_EQ(form.ModalResult(), answer == platform::ModalResult::No ? platform::ModalResult::None
                                                                          : platform::ModalResult::Ok);
    }
    EXPECT_LT(Env.Options().FindReplacement(u"qwzx"), 0);
}

// The exceptions and the ordinals open in the list editor, each with its caption, label and entry
// check; what the editor accepts becomes the language's list, what it cancels changes nothing.
TEST_F(AutocorrectOptionsFormTest, ExceptionsAndOrdinalsAreEditedInTheListEditor)
{
    TAutocorrectOptionsForm form(nullptr);
    ASSERT_TRUE(form.LayoutStatus.IsOk());
    form.Setup(model::LanguageIdOf(1036));
    language::TAutocorrectLangOptions& options = Env.Options();
    // The editor's runner is global too; it is replaced in each row and put back at the end.
    const auto saved = dialogruns::AcceptRun<dialogs::TStrLstEditForm>();
    struct TCase {
        const char* Button;
        const char* Caption;
        std::u16string Refused; ///< a text the entry check refuses (empty: none)
        std::u16string Added;
        bool Accept;
    };
    // The cancelled row has to come before the accepted one: both add xyzw. to the same list, and
    // the first expects it to be absent afterwards.
    const TCase cases[] = {
        {"CapSentExceptBtn", "Correction automatique - Exceptions", u"M. X.", u"xyzw.", false},
        {"CapSentExceptBtn", "Correction automatique - Exceptions", u"M. X.", u"xyzw.", true},
        {"OtherExBtn", "Correction automatique - Exceptions", u"", u"iPhone", true},
        {"OrdinalBtn", "Auto correction - Ordinaux", u"", u"qq", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Button) + (c.Accept ? " accepted" : " cancelled"));
        std::string caption;
        // Stays true for rows without a refused text, so the check below holds for them.
        bool refused = true;
        dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [&](TStrLstEditForm& editorForm) {
            caption = editorForm.Caption();
            TStringListEditor& editor = editorForm.Editor();
            if (!c.Refused.empty()) {
                editor.SetText(c.Refused);
                refused = !editor.CanAdd();
            }
            editor.SetText(c.Added);
            editor.Add();
            return c.Accept;
        };
        // The click opens the editor and the function above plays its user before Click returns,
        // so caption and refused are filled in by the next statement.
        Find<platform::TButton>(form, c.Button)->Click();
        EXPECT_EQ(caption, c.Caption);
        EXPECT_TRUE(refused);
        // Ordinals is a plain vector and is counted; the two exception lists have a search of
        // their own.
        const bool present = std::string(c.Button) == "OrdinalBtn"
                                 ? std::count(options.Ordinals.begin(), options.Ordinals.end(), c.Added) > 0
                             : std::string(c.Button) == "OtherExBtn" ? options.OtherEx.Find(c.Added) >= 0
                                                                     : options.CapSentEx.Find(c.Added) >= 0;
        EXPECT_EQ(present, c.Accept);
    }
    EXPECT_FALSE(options.OrdinalsSorted);
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = saved;
}

TEST_F(AutocorrectOptionsFormTest, CancelPutsEverythingBack)
{
    language::TAutocorrectLangOptions& options = Env.Options();
    const size_t count = options.RplcTxt.Size();
    int32_t& flags = platform::GetOptionsHolder().Autocorrect.Flags;
    // Cancel comes first, so the round with OK starts from the untouched list and count still fits
    // both.
    for (const auto result : {platform::ModalResult::Cancel, platform::ModalResult::Ok}) {
        SCOPED_TRACE(int(result));
        flags = 0x1BFF;
        dialogruns::ModalRun<platform::TForm>() = [&](platform::TForm& form) {
            auto* self = dynamic_cast<TAutocorrectOptionsForm*>(&form);
            // The text handed to ShowAutocorrectOptions is already in the field, so typing the
            // replacement completes the pair.
            EXPECT_EQ(Find<platform::TEdit>(form, "RplcEdt")->GetWideCaption(), u"qwzx");
            Type(form, "WithEdt", u"quoi");
            self->AddClick();
            auto* box = Find<platform::TCheckBox>(form, "AsYouTypeChkBx");
            box->SetChecked(false);
            self->ControlChange(box);
            return result;
        };
        const bool accepted = ShowAutocorrectOptions(model::LanguageIdOf(1036), u"qwzx");
        EXPECT_EQ(accepted, result == platform::ModalResult::Ok);
        // Pair and switch were both changed while the form was open; Cancel has to take back both,
        // OK keep both.
        EXPECT_EQ(options.FindReplacement(u"qwzx") >= 0, accepted);
        EXPECT_EQ(options.RplcTxt.Size(), accepted ? count + 1 : count);
        EXPECT_EQ(flags & 1, accepted ? 0 : 1);
    }
}

TEST_F(AutocorrectOptionsFormTest, SpacingRulesAndLanguageSwitchesOnOkOnly)
{
    language::TAutocorrectLangOptions& options = Env.Options();
    const std::vector<char16_t> sr = options.SR;
    for (const auto result : {platform::ModalResult::Cancel, platform::ModalResult::Ok}) {
        SCOPED_TRACE(int(result));
        dialogruns::ModalRun<platform::TForm>() = [&](platform::TForm& form) {
            auto* before = Find<platform::TEdit>(form, "REdt");
            std::u16string text = before->GetWideCaption();
            EXPECT_EQ(text, SpacingSignsText(sr));
            // Erasing ! from the field means it no longer takes a space, so with OK it appears in
            // SR.
            text.erase(text.find(u'!'), 1);
            before->SetWideCaption(text);
            Find<platform::TCheckBox>(form, "NbspBox")->SetChecked(false);
            return result;
        };
        const bool accepted = ShowSpacingRulesDialog(options);
        EXPECT_EQ(accepted, result == platform::ModalResult::Ok);
        EXPECT_EQ(Has(options.SR, u'!'), accepted);
        EXPECT_EQ(options.NonbrSpcs, !accepted);
        // Both values go back, so the second round starts as the first did.
        options.SR = sr;
        options.NonbrSpcs = true;
    }

    int32_t word = 0b1100;
    dialogruns::ModalRun<platform::TForm>() = [&](platform::TForm& form) {
        auto* list = Find<platform::TCheckListBox>(form, "ChkLstBx");
        EXPECT_EQ(form.Caption(), "Correction automatique - Autres options");
        EXPECT_EQ(list->Items().Count(), 2);
        list->SetChecked(0, platform::TCheckListBox::Checked);
        // A grayed box leaves bit 1 at 0, as it was; the checked one sets bit 0, and bits 2 and 3
        // lie beyond the two rows, so 1100 becomes 1101.
        list->SetChecked(1, platform::TCheckListBox::Grayed);
        return platform::ModalResult::Ok;
    };
    EXPECT_TRUE(ShowLanguageOwnFlagsDialog(u"Correction automatique - Autres options", {"a", "b"}, word));
    EXPECT_EQ(word, 0b1101);
}

TEST_F(AutocorrectOptionsFormTest, FileTypesAreEditedInTheListEditorAndPutBackOnCancel)
{
    std::vector<std::u16string>& types = platform::GetOptionsHolder().Autocorrect.FileExts;
    // The reference reaches the live options, and TearDown puts the former list back.
    types = {u"doc", u"txt"};
    const auto saved = dialogruns::AcceptRun<dialogs::TStrLstEditForm>();
    for (const auto result : {platform::ModalResult::Cancel, platform::ModalResult::Ok}) {
        SCOPED_TRACE(int(result));
        dialogruns::ModalRun<platform::TForm>() = [&](platform::TForm& form) {
            // The inner function has to be in place before the button is clicked, because the
            // click opens the editor from within the running form.
            dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [&](TStrLstEditForm& editor) {
                EXPECT_EQ(editor.Caption(), "Fichiers pris en charge");
                for (const char16_t* refused : {u".odt", u"a||b"}) {
                    editor.Editor().SetText(refused);
                    EXPECT_FALSE(editor.Editor().CanAdd());
                }
                editor.Editor().SetText(u"abw");
                editor.Editor().Add();
                return true;
            };
            Find<platform::TButton>(form, "FileExtBtn")->Click();
            // The accepted editor writes through at once, sorted, while the outer form is still
            // open; its Cancel therefore has to restore the two old types.
            EXPECT_EQ(types, (TLines{u"abw", u"doc", u"txt"}));
            return result;
        };
        EXPECT_EQ(ShowAutocorrectOptions(model::LanguageIdOf(1036), u""),
                  result == platform::ModalResult::Ok);
        EXPECT_EQ(types.size(), result == platform::ModalResult::Ok ? 3u : 2u);
    }
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = saved;
}

TEST_F(AutocorrectOptionsFormTest, TheCharacterTableFillsTheFieldsBesideItsButtons)
{
    const auto saved = dialogruns::AcceptRun<dialogs::TInsertSymbolForm>();
    uint32_t offered = 0;
    std::vector<uint16_t> restricted;
    // 0 makes the run below cancel the table; another value is selected and accepted.
    uint32_t choice = 0;
    dialogruns::AcceptRun<dialogs::TInsertSymbolForm>() = [&](TInsertSymbolForm& symbols) {
        // Read before a choice is made, so offered is what the table opened with.
        offered = symbols.Chooser().CurrentCode();
        restricted = symbols.Chooser().Codes();
        if (choice == 0)
            return false;
        symbols.Chooser().SelectCode(choice);
        return true;
    };

    TAutocorrectOptionsForm form(nullptr);
    ASSERT_TRUE(form.LayoutStatus.IsOk());
    form.Setup(model::LanguageIdOf(1036));
    Type(form, "RplcEdt", u"abc");
    auto* from = Find<platform::TEdit>(form, "RplcEdt");
    // Selects the b of abc, so the expected text is a, é, c.
    from->SetSelStart(1);
    from->SetSelLength(1);
    choice = 0x00E9;
    Find<platform::TControl>(form, "RplcSymBtn")->Click();
    EXPECT_EQ(from->GetWideCaption(), u"a\u00E9c") << "the selection is replaced, not the whole text";
    EXPECT_TRUE(Enabled(form, "AddBtn")) << "the buttons follow the new text";
    choice = 0;
    // The field holds x, yet the table is to open on the é chosen just before; the two differ so
    // that the check can tell.
    Type(form, "WithEdt", u"x");
    Find<platform::TControl>(form, "WithSymBtn")->Click();
    EXPECT_EQ(offered, 0x00E9u) << "the last character is offered first";
    EXPECT_EQ(Find<platform::TEdit>(form, "WithEdt")->GetWideCaption(), u"x") << "cancelled";

    // The spacing rules: only the editable signs; a sign chosen is added once and selected.
    language::TAutocorrectLangOptions& options = Env.Options();
    dialogruns::ModalRun<platform::TForm>() = [&](platform::TForm& rules) {
        auto* before = Find<platform::TEdit>(rules, "REdt");
        before->SetWideCaption(u"!");
        choice = u'?';
        Find<platform::TControl>(rules, "RSymBtn")->Click();
        EXPECT_EQ(before->GetWideCaption(), u"! ?");
        EXPECT_EQ(before->GetSelTextW(), u"?");
        // The same sign chosen again is found in the text, so no second ? appears.
        Find<platform::TControl>(rules, "RSymBtn")->Click();
        EXPECT_EQ(before->GetWideCaption(), u"! ?");
        return platform::ModalResult::Cancel;
    };
    const std::vector<char16_t> sr = options.SR;
    EXPECT_FALSE(ShowSpacingRulesDialog(options));
    EXPECT_EQ(options.SR, sr);
    const std::u16string& signs = EditableSpacingSigns();
    // restricted was last filled through RSymBtn, so it holds the codes of the rules' table and
    // not those of the first form.
    EXPECT_EQ(restricted, std::vector<uint16_t>(signs.begin(), signs.end()));
    dialogruns::AcceptRun<dialogs::TInsertSymbolForm>() = saved;
}
