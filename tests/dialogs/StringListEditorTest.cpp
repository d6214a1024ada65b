// The list editor: its working copy, what its buttons may do as the text changes, the question of a
// text left unadded, and a personal dictionary's words edited through it.

#include "dialogs/tools/StringListEditor.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/DictionaryManager.h"

#include "language/spell/SpellcheckManager.h"
#include "language/spell/Spellchecker.h"

#include "host/base/Utf.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace dialogs;
namespace fs = std::filesystem;

namespace {

/// Answers every box from a script (then Yes) and records the texts.
class TScriptedBoxes final : public platform::TMessageBoxPresenter {
public:
    TScriptedBoxes() { platform::Services().Install(this); }
    ~TScriptedBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        if (Answers.empty())
            return platform::ModalResult::Yes;
        const platform::ModalResult answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
    std::vector<std::string> Texts;
    std::vector<platform::ModalResult> Answers;
};

std::vector<std::string> Utf8(const std::vector<std::u16string>& lines)
{
    std::vector<std::string> out;
    for (const std::u16string& line : lines)
        out.push_back(host::Utf16ToUtf8(line));
    return out;
}

class StringListEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
};

} // namespace

// The copy is sorted with case ignored (capitals first between equals) and holds each entry once; "Ajouter"
// wants a new text the check accepts, "Supprimer" an entry's text.
TEST_F(StringListEditorTest, TheButtonsFollowTheText)
{
    TStringListEditor editor(
        {u"poire", u"Abricot", u"pomme", u"poire", u"abricot"}, [](const std::u16string& text) {
            return std::none_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
        });
    EXPECT_EQ(Utf8(editor.Entries()), (std::vector<std::string>{"Abricot", "abricot", "poire", "pomme"}));
    EXPECT_EQ(editor.Selected(), -1);
    struct TCase {
        const char16_t* Text;
        bool Add;
        bool Delete;
        int32_t First; ///< the entry the list scrolls to
    };
    const TCase cases[] = {
        {u"", false, false, 0},      {u"po", true, false, 2},      {u"poire", false, true, 2},
        {u"Poire", true, false, 2},  {u"abricot", false, true, 0}, {u"kiwi2", false, false, -1},
        {u"zeste", true, false, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Text));
        editor.SetText(c.Text);
        EXPECT_EQ(editor.CanAdd(), c.Add);
        EXPECT_EQ(editor.CanDelete(), c.Delete);
        EXPECT_EQ(editor.FirstStartingWithText(), c.First);
        EXPECT_TRUE(editor.CanDeleteAll());
    }
    // Added in its place and selected; deleted, the next entry (or the last) is selected.
    editor.SetText(u"banane");
    editor.Add();
    EXPECT_EQ(Utf8(editor.Entries()),
              (std::vector<std::string>{"Abricot", "abricot", "banane", "poire", "pomme"}));
    EXPECT_EQ(editor.Selected(), 2);
    EXPECT_EQ(editor.Text(), u"banane");
    editor.Delete();
    EXPECT_EQ(editor.Selected(), 2);
    EXPECT_EQ(editor.Text(), u"poire");
    editor.Click(3);
    editor.Delete();
    EXPECT_EQ(editor.Selected(), 2);
    EXPECT_EQ(editor.Text(), u"poire");
    editor.Click(-1);
    EXPECT_EQ(editor.Text(), u"");
    editor.DeleteAll();
    EXPECT_TRUE(editor.Entries().empty());
    EXPECT_FALSE(editor.CanDeleteAll());
}

// OK with a text typed and not added asks whether to close without it: no keeps the form open, yes
// closes without the text. Cancel hands nothing back.
TEST_F(StringListEditorTest, OkAsksAboutATextNotAdded)
{
    TScriptedBoxes boxes;
    const auto saved = dialogruns::AcceptRun<dialogs::TStrLstEditForm>();
    struct TCase {
        const char* Name;
        const char16_t* Typed;
        std::vector<platform::ModalResult> Answers;
        bool Accepted;
        std::vector<std::string> After;
        size_t Questions;
    };
    const TCase cases[] = {
        {"nothing waiting", u"", {}, true, {"a", "b"}, 0},
        {"an entry's text", u"a", {}, true, {"a", "b"}, 0},
        {"kept open", u"c", {platform::ModalResult::No}, false, {"a", "b"}, 1},
        {"closed without it", u"c", {platform::ModalResult::Yes}, true, {"a", "b"}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        boxes.Texts.clear();
        boxes.Answers = c.Answers;
        bool stayedOpen = false;
        dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [&](TStrLstEditForm& form) {
            auto* edit = dynamic_cast<platform::TEdit*>(form.FindComponent("StrEdt"));
            EXPECT_NE(edit, nullptr);
            if (edit)
                edit->SetWideCaption(c.Typed);
            form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok)->Click();
            stayedOpen = form.ModalResult() != platform::ModalResult::Ok;
            return !stayedOpen;
        };
        std::vector<std::u16string> list{u"b", u"a"};
        EXPECT_EQ(ShowStringListEditor(list, u"Liste", u"&Mots :", 0, 0), c.Accepted);
        EXPECT_EQ(Utf8(list), c.Accepted ? c.After : (std::vector<std::string>{"b", "a"}));
        ASSERT_EQ(boxes.Texts.size(), c.Questions);
        if (c.Questions) {
            EXPECT_EQ(boxes.Texts[0],
                      "Voulez-vous vraiment fermer cette boîte de dialogue sans ajouter \"c\" à la "
                      "liste ?");
        }
    }
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = saved;
}

// The form's buttons act on the copy and follow its states; "Tout supprimer" asks first.
TEST_F(StringListEditorTest, TheFormActsThroughTheEditor)
{
    TScriptedBoxes boxes;
    TStringListEditor editor({u"un", u"deux"});
    TStrLstEditForm form(nullptr, editor);
    ASSERT_TRUE(form.LayoutStatus.IsOk()) << form.LayoutStatus.Error().Message;
    auto* edit = dynamic_cast<platform::TEdit*>(form.FindComponent("StrEdt"));
    auto* list = dynamic_cast<platform::TListBox*>(form.FindComponent("StrLstBx"));
    auto button = [&](const char* name) {
        return dynamic_cast<platform::TButton*>(form.FindComponent(name));
    };
    ASSERT_TRUE(edit && list && button("AddBtn") && button("DelBtn") && button("DelAllBtn"));
    EXPECT_EQ(list->Items().Count(), 2);
    EXPECT_FALSE(button("AddBtn")->Enabled());
    edit->SetWideCaption(u"trois");
    EXPECT_TRUE(button("AddBtn")->Enabled());
    EXPECT_FALSE(button("DelBtn")->Enabled());
    button("AddBtn")->Click();
    EXPECT_EQ(list->Items().Count(), 3);
    EXPECT_EQ(host::Utf16ToUtf8(list->Items().GetW(list->ItemIndex())), "trois");
    EXPECT_TRUE(button("DelBtn")->Enabled());
    boxes.Answers = {platform::ModalResult::No};
    button("DelAllBtn")->Click();
    EXPECT_EQ(list->Items().Count(), 3);
    button("DelAllBtn")->Click();
    EXPECT_EQ(list->Items().Count(), 0);
    EXPECT_EQ(boxes.Texts.size(), 2u);
}

// A personal dictionary's words in the editor: accepted, the dictionary holds them and its file gets
// them when written; cancelled, nothing changes. A word holding a tab cannot be added.
TEST_F(StringListEditorTest, APersonalDictionaryIsEditedThroughTheList)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("list_editor_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "mots.txt") << "Haus\r\nKatze";
    std::ofstream(folder / "Perso.tlx") << "Corvalen\r\nzut";
    std::ofstream(folder / "Allemand.cvk") << "[General]\r\nLanguage=1031\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                                              "Lexicon1=mots.txt\r\n[Editable Lexicons]\r\nCount=1\r\n"
                                              "Lexicon1=Perso.tlx\r\n";
    {
        language::TSpellcheckManager manager(host::Utf8ToUtf16(folder.string() + "/"));
        manager.EnumerateCheckers();
        language::TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1031), true);
        ASSERT_NE(checker, nullptr);
        const auto saved = dialogruns::AcceptRun<dialogs::TStrLstEditForm>();
        std::vector<std::string> captions;
        bool accept = false;
        bool tabRefused = false;
        dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [&](TStrLstEditForm& form) {
            captions.push_back(form.Caption());
            TStringListEditor& editor = form.Editor();
            EXPECT_EQ(editor.Text(), u"Fenster"); // the word handed over
            editor.SetText(u"a\tb");
            tabRefused = !editor.CanAdd();
            editor.SetText(u"Fenster");
            editor.Add();
            editor.SetText(u"zut");
            editor.Delete();
            return accept;
        };
        for (const bool ok : {false, true}) {
            accept = ok;
            StringListEditorPreset() = u"Fenster";
            EXPECT_EQ(EditPersonalDictionary(*checker, 0), ok);
            EXPECT_EQ(Utf8(checker->LexiconWords(0)), ok ? (std::vector<std::string>{"Corvalen", "Fenster"})
                                                         : (std::vector<std::string>{"Corvalen", "zut"}));
            EXPECT_EQ(checker->CheckWord(u"Fenster", false, nullptr, model::LanguageIdOf(1031)) ==
                          language::CheckResult::Correct,
                      ok);
        }
        EXPECT_TRUE(tabRefused);
        EXPECT_EQ(captions, std::vector<std::string>(2, "Dictionnaire personnel \"Perso.tlx\""));
        EXPECT_FALSE(EditPersonalDictionary(*checker, 1));
        dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = saved;
    }
    std::ifstream in(folder / "Perso.tlx", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Corvalen\r\nFenster");
    fs::remove_all(folder);
}

// An imported file replaces the copy: its lines (CR, LF or CR LF) sorted, without empty lines, lines the
// check refuses and repeats; nothing stays selected.
TEST_F(StringListEditorTest, ImportKeepsTheLinesTheCheckAcceptsOnceEach)
{
    const TEntryCheck noDigits = [](const std::u16string& text) {
        return std::none_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    struct TCase {
        const char* Name;
        const char16_t* File;
        bool Check;
        std::vector<std::string> After;
    };
    const TCase cases[] = {
        {"repeats and an empty line", u"b\r\na\r\n\r\na", false, {"a", "b"}},
        {"lines refused by the check", u"un1\ndeux\rtrois2\r\nquatre\n", true, {"deux", "quatre"}},
        {"CR only, LF CR", u"x\r\ry\n\rx", false, {"x", "y"}},
        {"nothing", u"", false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringListEditor editor({u"ancien", u"mot"}, c.Check ? noDigits : TEntryCheck{});
        editor.Click(1);
        editor.Import(c.File);
        EXPECT_EQ(Utf8(editor.Entries()), c.After);
        EXPECT_EQ(editor.Selected(), -1);
    }
}

// "Exporter..." writes UTF-8 lines ending CR LF, with a byte-order mark only for text beyond ASCII, under a
// name made of the caption without the characters a file name cannot hold.
TEST_F(StringListEditorTest, ExportWritesUtf8LinesUnderTheCaptionsName)
{
    EXPECT_EQ(StringListFileBytes({u"a", u"b"}), "a\r\nb\r\n");
    EXPECT_EQ(StringListFileBytes({u"a", u"é"}), "\xEF\xBB\xBF"
                                                 "a\r\n\xC3\xA9\r\n");
    EXPECT_EQ(StringListFileBytes({}), "");
    EXPECT_EQ(host::Utf16ToUtf8(ProposedStringListFileName(u"Correction : mots * \"à\" <a>/b\\c|d?")),
              "Correction  mots  à abcd.txt");
}

// The buttons show only when the caller asks; a file exported then imported gives the same list; a file
// that cannot be read or written is said and leaves the list as it was.
TEST_F(StringListEditorTest, TheFormImportsAndExportsFiles)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("list_files_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto saved = dialogruns::AcceptRun<dialogs::TStrLstEditForm>();
    for (const bool asked : {false, true}) {
        dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [asked](TStrLstEditForm& form) {
            for (const char* name : {"LoadBtn", "SaveBtn"}) {
                auto* button = dynamic_cast<platform::TButton*>(form.FindComponent(name));
                EXPECT_TRUE(button && button->Visible() == asked) << name;
            }
            return false;
        };
        std::vector<std::u16string> list{u"a"};
        EXPECT_FALSE(ShowStringListEditor(list, u"Liste", u"&Mots :", 0, 0, {}, asked));
    }
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = saved;

    TScriptedBoxes boxes;
    TStringListEditor editor({u"été", u"hiver", u"automne"});
    TStrLstEditForm form(nullptr, editor);
    const std::u16string file = host::Utf8ToUtf16((folder / "saisons.txt").string());
    ASSERT_TRUE(form.ExportFile(file));
    TStringListEditor other({u"printemps"});
    TStrLstEditForm second(nullptr, other);
    ASSERT_TRUE(second.ImportFile(file));
    EXPECT_EQ(other.Entries(), editor.Entries());
    auto* list = dynamic_cast<platform::TListBox*>(second.FindComponent("StrLstBx"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Items().Count(), 3);
    EXPECT_TRUE(boxes.Texts.empty());

    EXPECT_FALSE(second.ImportFile(host::Utf8ToUtf16((folder / "absent.txt").string())));
    EXPECT_FALSE(second.ImportFile(host::Utf8ToUtf16(folder.string())));
    EXPECT_FALSE(second.ExportFile(host::Utf8ToUtf16((folder / "absent" / "x.txt").string())));
    EXPECT_EQ(boxes.Texts.size(), 3u);
    EXPECT_EQ(other.Entries(), editor.Entries());
    fs::remove_all(folder);
}

// With choices the entries are picked from a drop-down list: "Ajouter" wants a choice not in the list yet,
// "Supprimer" a selected entry, and a click on an entry leaves the choice alone. The caller's closing check
// may keep the dialog open, and its set-up hook sees the form before the caption is set.
TEST_F(StringListEditorTest, ChoicesAndTheCallersChecks)
{
    TStringListEditor editor({u"Arial"});
    editor.SetChoices({u"Arial", u"DejaVu Sans", u"Liberation Serif"});
    struct TCase {
        const char16_t* Text;
        int32_t Click;
        bool Add;
        bool Delete;
    };
    const TCase cases[] = {
        {u"", -1, false, false},         {u"Arial", -1, false, false},   {u"Arial", 0, false, true},
        {u"DejaVu Sans", 0, true, true}, {u"Courier", -1, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Text));
        editor.SetText(c.Text);
        editor.Click(c.Click);
        EXPECT_EQ(editor.Text(), c.Text);
        EXPECT_EQ(editor.CanAdd(), c.Add);
        EXPECT_EQ(editor.CanDelete(), c.Delete);
    }
    editor.SetText(u"Liberation Serif");
    editor.Add();
    EXPECT_EQ(Utf8(editor.Entries()), (std::vector<std::string>{"Arial", "Liberation Serif"}));
    editor.Click(0);
    editor.Delete();
    EXPECT_EQ(Utf8(editor.Entries()), (std::vector<std::string>{"Liberation Serif"}));
    EXPECT_EQ(editor.Selected(), 0);

    TScriptedBoxes boxes;
    const auto saved = dialogruns::AcceptRun<dialogs::TStrLstEditForm>();
    int32_t closings = 0;
    std::string captionAtInit = "?";
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [&](TStrLstEditForm& form) {
        auto* combo = dynamic_cast<platform::TComboBox*>(form.FindComponent("PredefCmbBx"));
        auto* edit = dynamic_cast<platform::TEdit*>(form.FindComponent("StrEdt"));
        auto* add = dynamic_cast<platform::TButton*>(form.FindComponent("AddBtn"));
        EXPECT_TRUE(combo && edit && add);
        if (!combo || !edit || !add)
            return false;
        EXPECT_TRUE(combo->Visible());
        EXPECT_FALSE(edit->Visible());
        EXPECT_EQ(combo->Items().Count(), 3);
        EXPECT_FALSE(add->Enabled());
        combo->SetItemIndex(1);
        combo->OnChange(combo);
        EXPECT_TRUE(add->Enabled());
        add->Click();
        // Refused once by the caller, then accepted.
        form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok)->Click();
        EXPECT_NE(form.ModalResult(), platform::ModalResult::Ok);
        form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok)->Click();
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    TStringListSetup setup;
    setup.Caption = u"Mes polices préférées";
    setup.Label = u"Mes po&lices préférées :";
    setup.Choices = {u"Arial", u"DejaVu Sans", u"Liberation Serif"};
    setup.ClosingCheck = [&closings](const std::vector<std::u16string>& entries) {
        EXPECT_EQ(entries.size(), 2u);
        return ++closings > 1;
    };
    setup.Init = [&captionAtInit](TStrLstEditForm& form) {
        captionAtInit = form.Caption();
    };
    std::vector<std::u16string> list{u"Arial"};
    EXPECT_TRUE(ShowStringListEditor(list, setup));
    EXPECT_EQ(Utf8(list), (std::vector<std::string>{"Arial", "DejaVu Sans"}));
    EXPECT_EQ(closings, 2);
    EXPECT_NE(captionAtInit, "Mes polices préférées");
    EXPECT_TRUE(boxes.Texts.empty());
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = saved;
}
