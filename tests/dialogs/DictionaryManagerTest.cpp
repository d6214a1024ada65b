// The dictionary manager over a spell-check folder of its own: what its lists show and which
// buttons act, what uninstalling deletes and keeps, personal dictionaries added, made and removed,
// and the backup that a cancel puts back, nested runs included.

#include "dialogs/tools/DictionaryManager.h"
#include "tests/support/DialogRuns.h"
#include "language/spell/CompletionSource.h"

#include "language/spell/DictionaryFiles.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/Spellchecker.h"

#include "host/base/Utf.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace dialogs;
namespace fs = std::filesystem;

namespace {

/// Answers from a script and records what was asked.
class TScriptedQuestions final : public TDictionaryManagerQuestions {
public:
    bool ConfirmUninstall(const std::u16string& languageName) override
    {
        Asked.push_back("uninstall " + host::Utf16ToUtf8(languageName));
        return UninstallAnswer;
    }
    bool ChooseDictionary(bool create, const std::u16string& folder, std::u16string& path) override
    {
        Asked.push_back(std::string(create ? "create " : "add ") + host::Utf16ToUtf8(path));
        Folders.push_back(folder);
        if (Chosen.empty())
            return false;
        path = Chosen.front();
        Chosen.erase(Chosen.begin());
        return true;
    }
    void Inform(const std::string& text) override { Told.push_back(text); }
    void ReportError(const std::string& text) override { Errors.push_back(text); }
    void EditDictionary(language::TSpellchecker&, size_t index) override { Edited.push_back(index); }

    bool UninstallAnswer = true;
    std::vector<std::u16string> Chosen; ///< the files chosen in turn; then cancelled
    std::vector<std::string> Asked;
    std::vector<std::u16string> Folders;
    std::vector<std::string> Told;
    std::vector<std::string> Errors;
    std::vector<size_t> Edited;
};

class DictionaryManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        m_folder = fs::path(testing::TempDir()) /
                   ("dictionaries_" + std::to_string(::getpid()) + "_" + std::to_string(++s_count));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_savedThesaurus = language::ThesaurusFileOf();
        // The French of every country shares one thesaurus; German has its own.
        language::ThesaurusFileOf() = [this](model::TLanguageId language) {
            return Path16("thes_" + std::to_string(model::PrimaryLanguage(language)) + ".thes");
        };
    }
    void TearDown() override
    {
        m_manager.reset();
        language::SpellBackup() = language::TSpellBackup();
        language::ThesaurusFileOf() = m_savedThesaurus;
        language::SetSpellcheckManager(nullptr);
        fs::remove_all(m_folder);
    }

    std::string Folder() const { return m_folder.string() + "/"; }
    std::u16string Path16(const std::string& name) const { return host::Utf8ToUtf16(Folder() + name); }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Folder() + name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Folder() + name, std::ios::binary);
        if (!in)
            return "(none)";
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    bool Exists(const std::string& name) const { return fs::exists(Folder() + name); }

    static std::string Description(int language, const std::vector<std::string>& fixed,
                                   const std::vector<std::string>& personal, bool engine)
    {
        std::string text = "[General]\r\nLanguage=" + std::to_string(language) + "\r\n";
        if (engine)
            text += "Engine=hunspell\r\n";
        text += "[Fixed Lexicons]\r\nCount=" + std::to_string(fixed.size()) + "\r\n";
        for (size_t i = 0; i < fixed.size(); ++i)
            text += "Lexicon" + std::to_string(i + 1) + "=" + fixed[i] + "\r\n";
        text += "[Editable Lexicons]\r\nCount=" + std::to_string(personal.size()) + "\r\n";
        for (size_t i = 0; i < personal.size(); ++i)
            text += "Lexicon" + std::to_string(i + 1) + "=" + personal[i] + "\r\n";
        return text;
    }

    /// French and Belgian French on one engine dictionary, German on a word list, a checker of a
    /// language the program does not know, and one whose engine dictionary is missing.
    void MakeFolder()
    {
        Write("mini.dic", "2\nchat\nchien\n");
        Write("mini.aff", "SET UTF-8\n");
        Write("deutsch.txt", "Haus\r\nKatze");
        Write("Mes mots.tlx", "Corvalen");
        Write("Belges.tlx", "septante");
        Write("Français.cvk", Description(1036, {"mini.dic"}, {"Mes mots.tlx"}, true));
        Write("Français.cache", "cache");
        Write("Français.hyph", "hyph");
        Write("Belge.cvk", Description(2060, {"mini.dic"}, {"Belges.tlx"}, true));
        Write("Allemand.cvk", Description(1031, {"deutsch.txt"}, {}, false));
        Write("Inconnu.cvk", Description(9999, {"deutsch.txt"}, {}, false));
        Write("Cassé.cvk", Description(1049, {"absent.dic"}, {}, true));
        Write("thes_12.thes", "fr");
        Write("thes_7.thes", "de");
        MakeManager();
    }
    void MakeManager()
    {
        m_manager = std::make_unique<language::TSpellcheckManager>(host::Utf8ToUtf16(Folder()));
        m_manager->EnumerateCheckers();
    }
    /// The line of the checker of a description.
    int32_t LineOf(const std::string& description) const
    {
        const auto& checkers = m_manager->Checkers();
        for (size_t i = 0; i < checkers.size(); ++i)
            if (checkers[i]->DescriptionPath() == Path16(description))
                return int32_t(i);
        return -1;
    }
    static std::vector<std::string> Utf8(const std::vector<std::u16string>& lines)
    {
        std::vector<std::string> out;
        for (const std::u16string& line : lines)
            out.push_back(host::Utf16ToUtf8(line));
        return out;
    }

    static inline int s_count = 0;
    fs::path m_folder;
    std::function<std::u16string(model::TLanguageId)> m_savedThesaurus;
    std::unique_ptr<language::TSpellcheckManager> m_manager;
    TScriptedQuestions m_questions;
};

} // namespace

// Each checker shows its own dictionaries; the personal ones may be changed only on a checker that
// started. A language the program does not know is listed by its file's name.
TEST_F(DictionaryManagerTest, TheListsAndButtonsFollowTheSelectedChecker)
{
    MakeFolder();
    TDictionaryManagerController controller(*m_manager, m_questions, nullptr);
    controller.Refresh();
    struct TCase {
        const char* Description;
        const char* Line;
        std::vector<std::string> Main;
        std::vector<std::string> Personal;
        bool CanChangePersonal;
    };
    const TCase cases[] = {
        {"Français.cvk", "Français (France)", {"mini.dic"}, {"Mes mots.tlx"}, true},
        {"Belge.cvk", "Français (Belgique)", {"mini.dic"}, {"Belges.tlx"}, true},
        {"Allemand.cvk", "Allemand (Allemagne)", {"deutsch.txt"}, {}, true},
        {"Inconnu.cvk", "Inconnu", {"deutsch.txt"}, {}, true},
        {"Cassé.cvk", "Russe", {"absent.dic"}, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Description);
        const int32_t line = LineOf(c.Description);
        ASSERT_GE(line, 0);
        controller.SelectChecker(line);
        EXPECT_EQ(controller.SelectedChecker(), line);
        EXPECT_EQ(host::Utf16ToUtf8(controller.CheckerLines()[size_t(line)]).rfind(c.Line, 0), 0u)
            << host::Utf16ToUtf8(controller.CheckerLines()[size_t(line)]);
        EXPECT_EQ(Utf8(controller.MainLines()), c.Main);
        EXPECT_EQ(Utf8(controller.PersonalLines()), c.Personal);
        // The first personal dictionary is the one acted on.
        EXPECT_EQ(controller.SelectedPersonal(), c.Personal.empty() ? -1 : 0);
        const TDictionaryManagerController::TEnabled enabled = controller.Enabled();
        EXPECT_TRUE(enabled.Uninstall);
        EXPECT_TRUE(enabled.PersonalList);
        EXPECT_EQ(enabled.Add, c.CanChangePersonal);
        EXPECT_EQ(enabled.Create, c.CanChangePersonal);
        EXPECT_EQ(enabled.Remove, c.CanChangePersonal && !c.Personal.empty());
        EXPECT_EQ(enabled.Edit, c.CanChangePersonal && !c.Personal.empty());
    }
    // With no checker at all every list is empty and nothing acts.
    for (const auto& entry : fs::directory_iterator(m_folder))
        fs::remove(entry.path());
    MakeManager();
    TDictionaryManagerController empty(*m_manager, m_questions, nullptr);
    empty.Refresh();
    EXPECT_TRUE(empty.CheckerLines().empty());
    EXPECT_TRUE(empty.MainLines().empty());
    EXPECT_TRUE(empty.PersonalLines().empty());
    EXPECT_EQ(empty.SelectedChecker(), -1);
    const TDictionaryManagerController::TEnabled enabled = empty.Enabled();
    EXPECT_FALSE(enabled.Uninstall || enabled.PersonalList || enabled.Add || enabled.Remove ||
                 enabled.Create || enabled.Edit);
    empty.Uninstall();
    empty.Add();
    EXPECT_TRUE(m_questions.Asked.empty());
}

// Uninstalling deletes the checker's description, cache, patterns and the dictionaries and
// thesaurus no other checker uses; a "no" deletes nothing.
TEST_F(DictionaryManagerTest, UninstallingKeepsWhatAnotherCheckerUses)
{
    MakeFolder();
    TDictionaryManagerController controller(*m_manager, m_questions, nullptr);
    controller.Refresh();
    controller.SelectChecker(LineOf("Français.cvk"));
    m_questions.UninstallAnswer = false;
    controller.Uninstall();
    EXPECT_EQ(m_questions.Asked, std::vector<std::string>{"uninstall Français (France)"});
    EXPECT_TRUE(Exists("Français.cvk"));
    EXPECT_EQ(controller.CheckerLines().size(), 5u);

    m_questions.UninstallAnswer = true;
    controller.Uninstall();
    EXPECT_EQ(controller.CheckerLines().size(), 4u);
    EXPECT_EQ(LineOf("Français.cvk"), -1);
    EXPECT_EQ(controller.SelectedChecker(), 0);
    struct TFile {
        const char* Name;
        bool Kept;
    };
    const TFile afterFrench[] = {
        {"Français.cvk", false}, {"Français.cache", false}, {"Français.hyph", false},
        {"Mes mots.tlx", false}, {"mini.dic", true},        {"mini.aff", true},
        {"thes_12.thes", true},  {"Belges.tlx", true},      {"deutsch.txt", true},
    };
    for (const TFile& file : afterFrench)
        EXPECT_EQ(Exists(file.Name), file.Kept) << file.Name;

    // The last checker of the engine dictionary and of the thesaurus takes them along.
    controller.SelectChecker(LineOf("Belge.cvk"));
    controller.Uninstall();
    for (const char* gone : {"Belge.cvk", "Belges.tlx", "mini.dic", "mini.aff", "thes_12.thes"})
        EXPECT_FALSE(Exists(gone)) << gone;
    // A word list main dictionary is shared the same way, without an affix file.
    controller.SelectChecker(LineOf("Allemand.cvk"));
    controller.Uninstall();
    EXPECT_TRUE(Exists("deutsch.txt"));
    EXPECT_FALSE(Exists("thes_7.thes"));
    EXPECT_TRUE(m_questions.Errors.empty());
}

// A checker changed in the same run (a word added, a dictionary added) writes nothing back when
// it is uninstalled: its deleted files stay deleted.
TEST_F(DictionaryManagerTest, UninstallingAChangedCheckerWritesNothingBack)
{
    MakeFolder();
    TDictionaryManagerController controller(*m_manager, m_questions, nullptr);
    controller.Refresh();
    controller.SelectChecker(LineOf("Français.cvk"));
    language::TSpellchecker& checker = *m_manager->Checkers()[size_t(LineOf("Français.cvk"))];
    ASSERT_TRUE(checker.Initialized());
    ASSERT_TRUE(checker.AddToLexicon(u"Vaugirard", 0));
    Write("Autres.tlx", "mot");
    m_questions.Chosen = {Path16("Autres.tlx")};
    controller.Add();
    ASSERT_TRUE(checker.Modified());
    const std::u16string description = checker.DescriptionPath();
    language::TCompletionSource* learnt = language::CompletionSourceOf(description);
    ASSERT_NE(learnt, nullptr);
    learnt->Lists().CountWord(u"Vaugirard");
    learnt->Lists().CountPhrase(u"rue Vaugirard");
    controller.Uninstall();
    language::SaveCompletionSources(); // the program's end: the learnt words went with the checker
    language::ForgetCompletionSource(description);
    m_manager.reset(); // every checker left writes what it holds
    for (const char* gone : {"Français.cvk", "Mes mots.tlx", "Autres.tlx", "Français.cache"})
        EXPECT_FALSE(Exists(gone)) << gone;
    EXPECT_TRUE(Exists("mini.dic"));
}

// With a backup, every file is copied before it goes; one that cannot be copied stops the
// uninstall before anything is deleted, and the message names it.
TEST_F(DictionaryManagerTest, UninstallingRefusesAFileThatCouldNotBeCopied)
{
    MakeFolder();
    language::TSpellBackup backup;
    backup.Make(*m_manager);
    ASSERT_TRUE(backup.Active());
    TDictionaryManagerController controller(*m_manager, m_questions, &backup);
    controller.Refresh();
    controller.SelectChecker(LineOf("Français.cvk"));
    // A personal dictionary added after the backup was made has no copy yet, and the backup's
    // folder has gone: the copy cannot be made.
    Write("Tardif.tlx", "mot");
    m_questions.Chosen = {Path16("Tardif.tlx")};
    controller.Add();
    fs::remove_all(host::Utf16ToUtf8(backup.Folder()));
    controller.Uninstall();
    ASSERT_EQ(m_questions.Errors.size(), 1u);
    EXPECT_NE(m_questions.Errors[0].find(Folder() + "Tardif.tlx"), std::string::npos)
        << m_questions.Errors[0];
    for (const char* kept : {"Français.cvk", "Mes mots.tlx", "Tardif.tlx", "Français.cache"})
        EXPECT_TRUE(Exists(kept)) << kept;
    EXPECT_NE(LineOf("Français.cvk"), -1);
}

// The backup copies each file once, named by its place in the record; a restore puts every file
// back over what the run changed or deleted, and makes the checkers again.
TEST_F(DictionaryManagerTest, TheBackupPutsBackEveryFile)
{
    MakeFolder();
    // Words learnt since the cache was last written are part of what the backup keeps.
    const std::u16string french = Path16("Français.cvk");
    language::TCompletionSource* learnt = language::CompletionSourceOf(french);
    learnt->Lists().Assign({{u"Vaugirard", 4}}, {{u"rue Vaugirard", 2}});
    language::TSpellBackup backup;
    backup.Make(*m_manager);
    // Opening stops every checker.
    for (const auto& checker : m_manager->Checkers())
        EXPECT_FALSE(checker->Initialized());
    const std::vector<std::u16string>& files = backup.Files();
    ASSERT_EQ(files.size() % 2, 0u);
    std::map<std::u16string, int> times;
    for (size_t i = 0; i < files.size(); i += 2) {
        ++times[files[i]];
        EXPECT_EQ(files[i + 1], backup.Folder() + host::Utf8ToUtf16(std::to_string(i)));
    }
    for (const auto& [file, count] : times)
        EXPECT_EQ(count, 1) << host::Utf16ToUtf8(file);
    // The shared engine dictionary with its affix file, the cache and the patterns are there; the
    // missing dictionary is not.
    for (const char* name : {"mini.dic", "mini.aff", "Français.cache", "Français.hyph", "thes_12.thes"})
        EXPECT_EQ(times.count(Path16(name)), 1u) << name;
    EXPECT_EQ(times.count(Path16("absent.dic")), 0u);

    TDictionaryManagerController controller(*m_manager, m_questions, &backup);
    controller.Refresh();
    controller.SelectChecker(LineOf("Français.cvk"));
    controller.Uninstall();
    Write("Belges.tlx", "changé");
    backup.Restore(*m_manager);
    EXPECT_TRUE(backup.Active());
    for (const char* name : {"Français.cvk", "Français.cache", "Mes mots.tlx"})
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_EQ(Read("Belges.tlx"), "septante");
    EXPECT_EQ(language::CompletionSourceOf(french)->Lists().WordCount(u"Vaugirard"), 4)
        << "read back from the restored cache";
    language::ForgetCompletionSource(french);
    EXPECT_NE(LineOf("Français.cvk"), -1);
    EXPECT_EQ(m_manager->Checkers().size(), 5u);
    const std::u16string copies = backup.Folder();
    backup.Discard(*m_manager);
    EXPECT_FALSE(backup.Active());
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(copies)));
}

// "Ajouter..." and "Créer..." take files of the spell-check folder only (a sub-folder is refused
// too, and the file dialog comes back); the new dictionary is the selected line. "Créer..." on an
// existing file keeps its words; "Retirer" leaves the file on disk.
TEST_F(DictionaryManagerTest, PersonalDictionariesAreAddedMadeAndRemoved)
{
    MakeFolder();
    fs::create_directories(m_folder / "sous");
    Write("sous/Loin.tlx", "mot");
    Write("Proche.tlx", "mot");
    TDictionaryManagerController controller(*m_manager, m_questions, nullptr);
    controller.Refresh();
    controller.SelectChecker(LineOf("Français.cvk"));
    const std::string outside = "Les fichiers de vérification orthographique doivent se trouver dans ce "
                                "dossier :\r\r" +
                                Folder();
    m_questions.Chosen = {u"/tmp/Ailleurs.tlx", Path16("sous/Loin.tlx"), Path16("Proche.tlx")};
    controller.Add();
    EXPECT_EQ(m_questions.Told, (std::vector<std::string>{outside, outside}));
    EXPECT_EQ(m_questions.Asked.size(), 3u);
    EXPECT_EQ(m_questions.Folders.back(), Path16(""));
    EXPECT_EQ(Utf8(controller.PersonalLines()), (std::vector<std::string>{"Mes mots.tlx", "Proche.tlx"}));
    EXPECT_EQ(controller.SelectedPersonal(), 1);

    // Adding a dictionary the checker has already selects its line.
    m_questions.Chosen = {Path16("Mes mots.tlx")};
    controller.Add();
    EXPECT_EQ(controller.PersonalLines().size(), 2u);
    EXPECT_EQ(controller.SelectedPersonal(), 0);

    // "Créer..." proposes the first free name; an existing file chosen keeps its words.
    m_questions.Asked.clear();
    m_questions.Chosen = {Path16("Proche2.tlx")};
    Write("Proche2.tlx", "gardé");
    controller.Create();
    EXPECT_EQ(m_questions.Asked, std::vector<std::string>{"create " + Folder() + "Mon dictionnaire 1.tlx"});
    EXPECT_EQ(controller.SelectedPersonal(), 2);
    EXPECT_EQ(Read("Proche2.tlx"), "gardé");
    m_questions.Chosen = {Path16("Neuf.tlx")};
    controller.Create();
    EXPECT_TRUE(Exists("Neuf.tlx"));
    EXPECT_EQ(Utf8(controller.PersonalLines()),
              (std::vector<std::string>{"Mes mots.tlx", "Proche.tlx", "Proche2.tlx", "Neuf.tlx"}));

    controller.SelectPersonal(1);
    controller.Edit();
    EXPECT_EQ(m_questions.Edited, std::vector<size_t>{1});
    controller.Remove();
    EXPECT_EQ(Utf8(controller.PersonalLines()),
              (std::vector<std::string>{"Mes mots.tlx", "Proche2.tlx", "Neuf.tlx"}));
    EXPECT_EQ(controller.SelectedPersonal(), 0);
    EXPECT_TRUE(Exists("Proche.tlx"));
    // The description names the dictionaries the checker has now.
    m_manager.reset();
    const std::string description = Read("Français.cvk");
    EXPECT_NE(description.find("Neuf.tlx"), std::string::npos) << description;
    EXPECT_EQ(description.find("=Proche.tlx"), std::string::npos) << description;
}

// The dialog run with its backup: cancelled, the run is undone; inside another run's backup (the
// options dialog around it), cancelling the second run undoes only that run, and putting back the
// outer backup undoes the first as well.
TEST_F(DictionaryManagerTest, ACancelledRunIsUndoneAndNestedRunsUndoTheirOwn)
{
    MakeFolder();
    language::SetSpellcheckManager(std::move(m_manager));
    auto& manager = language::GetSpellcheckManager();
    auto line = [&](const std::string& description) {
        for (size_t i = 0; i < manager.Checkers().size(); ++i)
            if (manager.Checkers()[i]->DescriptionPath() == Path16(description))
                return int32_t(i);
        return -1;
    };
    const auto savedRunner = dialogruns::AcceptRun<dialogs::TSpellcheckEditForm>();
    TDictionaryManagerQuestions* savedQuestions = DictionaryManagerQuestions();
    DictionaryManagerQuestions() = &m_questions;
    std::string action;
    bool accept = false;
    std::vector<std::string> shown;
    dialogruns::AcceptRun<dialogs::TSpellcheckEditForm>() = [&](TSpellcheckEditForm& form) {
        auto* list = dynamic_cast<platform::TListBox*>(form.FindComponent("SystemLstBx"));
        EXPECT_NE(list, nullptr);
        if (list)
            shown.push_back(std::to_string(list->Items().Count()));
        TDictionaryManagerController& controller = form.Controller();
        if (action == "uninstall") {
            controller.SelectChecker(line("Allemand.cvk"));
            controller.Uninstall();
        } else if (action == "create") {
            controller.SelectChecker(line("Français.cvk"));
            m_questions.Chosen = {Path16("Nouveau.tlx")};
            controller.Create();
        }
        form.ShowState();
        return accept;
    };

    // Alone and cancelled: "Créer..." leaves its file, the description no longer names it.
    action = "create";
    ShowSpellcheckEditor();
    EXPECT_TRUE(Exists("Nouveau.tlx"));
    EXPECT_EQ(Read("Français.cvk").find("Nouveau.tlx"), std::string::npos);
    EXPECT_TRUE(language::SpellBackup().Active()); // left for the options dialog around it
    language::SpellBackup().Discard(manager);

    // First run accepted (German uninstalled), second run cancelled (a dictionary made): only the
    // second is undone; the outer backup then brings German back.
    action = "uninstall";
    accept = true;
    ShowSpellcheckEditor();
    EXPECT_FALSE(Exists("Allemand.cvk"));
    const std::u16string outerFolder = language::SpellBackup().Folder();
    action = "create";
    accept = false;
    fs::remove(Folder() + "Nouveau.tlx");
    ShowSpellcheckEditor();
    EXPECT_EQ(language::SpellBackup().Folder(), outerFolder);
    EXPECT_FALSE(Exists("Allemand.cvk"));
    EXPECT_EQ(Read("Français.cvk").find("Nouveau.tlx"), std::string::npos);
    language::SpellBackup().Restore(manager);
    language::SpellBackup().Discard(manager);
    EXPECT_TRUE(Exists("Allemand.cvk"));
    EXPECT_TRUE(Exists("deutsch.txt"));
    EXPECT_NE(line("Allemand.cvk"), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "5", "4"}));

    dialogruns::AcceptRun<dialogs::TSpellcheckEditForm>() = savedRunner;
    DictionaryManagerQuestions() = savedQuestions;
}

// The form shows the controller: its lists, the selected lines and the buttons' states, and its
// buttons act through it.
TEST_F(DictionaryManagerTest, TheFormShowsAndActsThroughTheController)
{
    MakeFolder();
    TDictionaryManagerController controller(*m_manager, m_questions, nullptr);
    controller.Refresh();
    TSpellcheckEditForm form(nullptr, controller);
    ASSERT_TRUE(form.LayoutStatus.IsOk()) << form.LayoutStatus.Error().Message;
    EXPECT_EQ(form.Caption(), "Vérificateurs et dictionnaires d'orthographe");
    auto list = [&](const char* name) {
        return dynamic_cast<platform::TListBox*>(form.FindComponent(name));
    };
    auto button = [&](const char* name) {
        return dynamic_cast<platform::TButton*>(form.FindComponent(name));
    };
    ASSERT_NE(list("SystemLstBx"), nullptr);
    ASSERT_NE(list("UsrLexLstBx"), nullptr);
    ASSERT_NE(list("MainLexLstBx"), nullptr);
    EXPECT_EQ(list("SystemLstBx")->Items().Count(), 5);
    EXPECT_FALSE(list("MainLexLstBx")->Enabled());
    const int32_t german = LineOf("Allemand.cvk");
    controller.SelectChecker(german);
    form.ShowState();
    EXPECT_EQ(list("SystemLstBx")->ItemIndex(), german);
    EXPECT_EQ(host::Utf16ToUtf8(list("MainLexLstBx")->Items().GetW(0)), "deutsch.txt");
    EXPECT_EQ(list("UsrLexLstBx")->Items().Count(), 0);
    for (const char* name : {"RmvUsrLexBtn", "EdtLexBtn"}) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_FALSE(button(name)->Enabled()) << name;
    }
    for (const char* name : {"UninstallBtn", "AddUsrLexBtn", "NewUsrLexBtn"}) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_TRUE(button(name)->Enabled()) << name;
    }
    // Every caption fits its control and the form, in the form's own font.
    for (size_t i = 0; i < form.ComponentCount(); ++i) {
        auto* control = dynamic_cast<platform::TControl*>(form.Component(i));
        // The OK and Cancel row is the framework's.
        if (!control || control->Name().empty() || control->Caption().empty())
            continue;
        std::string caption = control->Caption();
        caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
        const int32_t needed =
            form.Canvas().TextWidth(caption) + (dynamic_cast<platform::TButton*>(control) ? 16 : 0);
        EXPECT_LE(needed, control->Width()) << caption;
        EXPECT_LE(control->Left() + needed, form.ClientWidth()) << caption;
    }
    m_questions.Chosen = {Path16("Mots allemands.tlx")};
    button("NewUsrLexBtn")->Click();
    EXPECT_EQ(list("UsrLexLstBx")->Items().Count(), 1);
    EXPECT_EQ(list("UsrLexLstBx")->ItemIndex(), 0);
    EXPECT_TRUE(button("RmvUsrLexBtn")->Enabled());
}
