#include "shell/commands/CommandServices.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"

#include "editing/Formatting.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "layout/SplitView.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "model/ContentStream.h"
#include "platform/Services.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/Links.h"
#include "shell/DocProject.h"
#include "shell/Printing.h"
#include "shell/ShellServices.h"
#include "shell/ShellState.h"
#include "shell/Startup.h"
#include "shell/TDocDispatcher.h"
#include "shell/help/THelpManager.h"

#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using shell::GetCommandManager;
using shell::TCommandManager;
using namespace std::string_literals;

/// The inserts page: one selected insert; what the commands tell it is recorded.
class TFakePanels final : public shell::TPanelTools {
public:
    TFakePanels() { shell::CommandServices().Install(this); }
    ~TFakePanels() override { shell::CommandServices().Uninstall(this); }
    bool ShowFindReplace(int32_t) override { return false; }
    std::u16string SelectedInsert() override { return Selected; }
    void SelectInsert(std::u16string_view path) override { Selected = path; }
    void InsertsChanged() override { ++Changes; }
    std::u16string Selected;
    int Changes = 0;
};

/// The one-line entry dialog answers a scripted text, checked by the caller's test unless told not to.
class TFakeFormatDialogs final : public shell::TFormatDialogTools {
public:
    TFakeFormatDialogs() { shell::CommandServices().Install(this); }
    ~TFakeFormatDialogs() override { shell::CommandServices().Uninstall(this); }
    bool ShowFontDialog(model::TDoc&) override { return false; }
    bool ShowParagraphDialog(model::TDoc&) override { return false; }
    bool ShowPageSetupDialog(model::TDoc&, model::TPageParams&, int32_t&) override { return false; }
    bool EditString(std::u16string& text, std::u16string_view caption,
                    const std::function<bool(const std::u16string&)>& validate) override
    {
        Caption = caption;
        if (CheckAnswer && !validate(Answer))
            return false;
        text = Answer;
        return true;
    }
    std::u16string Answer;
    std::u16string Caption;
    bool CheckAnswer = true;
};

/// The desktop: records what it is asked to open, opens nothing.
class TLinkRecorder final : public platform::TLinkHost {
public:
    TLinkRecorder() { platform::Services().Install(this); }
    ~TLinkRecorder() override { platform::Services().Uninstall(this); }
    platform::TLinkOpenResult OpenUrl(std::u16string_view url) override
    {
        Opened.emplace_back(url);
        return platform::TLinkOpenResult::Opened;
    }
    bool ActivateOpenDocument(std::u16string_view) override { return false; }
    bool OpenInProgram(std::u16string_view) override { return false; }
    void PutTextOnClipboard(std::u16string_view) override {}
    std::vector<std::u16string> Opened;
};

class CommandHandlersTest : public ::testing::Test {
protected:
    CommandHandlersTest()
    {
        shell::InstallServices();
        shell::InstallShellServices();
        shell::CreateDocDispatcher();
        shell::ResetCommandManager();
        m_folder = fs::temp_directory_path() / "handlers";
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    ~CommandHandlersTest() override
    {
        shell::ResetCommandManager();
        shell::FreeDocDispatcher();
        fs::remove_all(m_folder);
    }
    fs::path Write(const std::string& name, const std::string& content)
    {
        const fs::path path = m_folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    model::TDoc& Open(const std::string& name, const std::string& body = "Bonjour")
    {
        const fs::path path = Write(name, "{\\rtf1\\ansi " + body + "\\par}");
        EXPECT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(path.string())));
        return *Dispatcher().ActiveDoc();
    }
    static std::string Read(const fs::path& path)
    {
        return host::ReadFileString(path.string()).value_or("(none)");
    }
    static std::u16string Path16(const fs::path& path) { return host::Utf8ToUtf16(path.string()); }
    shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }
    TCommandManager& Manager() { return GetCommandManager(); }

    fs::path m_folder;
    shell::TBoxLog Boxes{platform::ModalResult::Yes};
};

TEST_F(CommandHandlersTest, ACommandWhoseLayerIsNotBuiltYetSaysSoByItsNameAndChangesNothing)
{
    model::TDoc& doc = Open("a.rtf");
    doc.SetSelection(0, 0, 0, 3, 0);
    struct TCase {
        int32_t Id;
        const char* Name;
    };
    const TCase cases[] = {{12000, "Format de la police"},       {9000, "Format du paragraphe"},
                           {863, "Assistance dactylographique"}, {640, "Options globales de Corvalen"},
                           {800, "Vérification orthographique"}, {101220, "À propos de Corvalen"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        Boxes.Texts.clear();
        EXPECT_TRUE(Manager().Execute(c.Id)) << "the rules keep the command enabled";
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_EQ(Boxes.Texts[0], "La fonction \""s + c.Name +
                                      "\" n'est pas encore disponible dans cette version de Corvalen.");
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Manager().RunningCommand(), 0);
}

TEST_F(CommandHandlersTest, ClosingAllClosesNoneWhenOneDocumentRefuses)
{
    model::TDoc& first = Open("a.rtf");
    Open("b.rtf");
    first.SetModified(true);
    Boxes.Answers = {platform::ModalResult::Cancel};
    Manager().Execute(160);
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), 2u);

    Boxes.Answers = {platform::ModalResult::No};
    Manager().Execute(160);
    EXPECT_TRUE(Dispatcher().OpenDocuments().empty());
}

/// While it lives, nothing can be moved out of a folder (root included): its immutable attribute is set.
class TImmutableFolder {
public:
    explicit TImmutableFolder(const fs::path& folder) : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY))
    {
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) == 0) {
            int flags = m_flags | FS_IMMUTABLE_FL;
            m_set = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~TImmutableFolder()
    {
        if (m_set)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsSet() const { return m_set; }

private:
    int m_fd;
    int m_flags = 0;
    bool m_set = false;
};

TEST_F(CommandHandlersTest, CloseAndDeleteTrashesFirstAndClosesOnlyTheDocumentsWhoseFileWent)
{
    model::TDoc& first = Open("a.rtf");
    Open("b.rtf");
    platform::GetOptionsHolder().RecentDocs.Entries() = {first.FileName};
    Manager().Execute(1420);
    {
        const TImmutableFolder locked(m_folder);
        if (!locked.IsSet())
            GTEST_SKIP() << "the file system or the user cannot lock a folder";
        Boxes.Texts.clear();
        Manager().Execute(1429);
        EXPECT_EQ(Dispatcher().OpenDocuments().size(), 2u)
            << "a failed move keeps the documents and their changes";
        EXPECT_TRUE(fs::exists(m_folder / "a.rtf"));
        ASSERT_EQ(Boxes.Texts.size(), 2u);
        EXPECT_EQ(Boxes.Texts[1], "Impossible de supprimer les documents suivants :\r\r" +
                                      (m_folder / "a.rtf").string() + "\r" + (m_folder / "b.rtf").string());
    }
    Manager().Execute(1429);
    EXPECT_TRUE(Dispatcher().OpenDocuments().empty());
    EXPECT_FALSE(fs::exists(m_folder / "a.rtf"));
    EXPECT_FALSE(fs::exists(m_folder / "b.rtf"));
    EXPECT_TRUE(platform::GetOptionsHolder().RecentDocs.Entries().empty());
    EXPECT_TRUE(Manager().StateWord() & shell::ShellState::RebuildRecentFiles);
}

TEST_F(CommandHandlersTest, AnInsertNameIsCheckedBeforeTheRename)
{
    const std::u16string selected = Path16(Write("Inserts/a.rtf", "{\\rtf1 a}"));
    Write("Inserts/B.rtf", "{\\rtf1 b}");
    struct TCase {
        const char* Name;
        std::u16string Text;
        const char* Message;
    };
    const TCase cases[] = {
        {"empty", u"", "Cette valeur ne peut pas être vide"},
        {"too long", std::u16string(129, u'x'), "Le nom de cet insert est trop long."},
        {"invalid character", u"a:b", "Le nom de cet insert comprend des caractères non valides : \":\""},
        {"taken, in another case", u"b",
         "Un insert du nom de \"b\" est déjà présent dans cette collection d'inserts. Veuillez choisir un "
         "nom "
         "différent."},
        {"its own name", u"a", nullptr},
        {"a new name of 128 characters", std::u16string(128, u'x'), nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        EXPECT_EQ(shell::ValidateInsertName(c.Text, selected), c.Message == nullptr);
        if (c.Message) {
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            EXPECT_EQ(Boxes.Texts[0], c.Message);
        }
    }
}

TEST_F(CommandHandlersTest, RenamingAnInsertNeverReplacesAFileOfTheNewName)
{
    TFakePanels panels;
    TFakeFormatDialogs dialogs;
    panels.Selected = Path16(Write("Inserts/a.rtf", "{\\rtf1 a}"));
    Write("Inserts/b.rtf", "{\\rtf1 b}");
    // The file of the new name appears after the name was checked.
    dialogs.Answer = u"b";
    dialogs.CheckAnswer = false;
    Manager().Execute(5212);
    EXPECT_EQ(dialogs.Caption, u"Nouveau nom pour l'insert");
    EXPECT_EQ(Read(m_folder / "Inserts/b.rtf"), "{\\rtf1 b}");
    EXPECT_EQ(Read(m_folder / "Inserts/a.rtf"), "{\\rtf1 a}");
    ASSERT_FALSE(Boxes.Texts.empty());
    EXPECT_EQ(Boxes.Texts.back(), "Impossible de renommer l'insert \"a\".");

    dialogs.Answer = u"c";
    dialogs.CheckAnswer = true;
    Manager().Execute(5212);
    EXPECT_EQ(Read(m_folder / "Inserts/c.rtf"), "{\\rtf1 a}");
    EXPECT_FALSE(fs::exists(m_folder / "Inserts/a.rtf"));
    EXPECT_EQ(panels.Selected, Path16(m_folder / "Inserts/c.rtf"));
    EXPECT_EQ(panels.Changes, 1);
}

TEST_F(CommandHandlersTest, EditingAnInsertOpensDocumentsHereAndNeverRunsAProgram)
{
    TFakePanels panels;
    TLinkRecorder links;
    const fs::path script = Write("Inserts/macro.sh", "#!/bin/sh\ntouch \"$0.ran\"\n");
    fs::permissions(script, fs::perms::owner_all);
    panels.Selected = Path16(script);
    Manager().Execute(5210);
    EXPECT_TRUE(links.Opened.empty()) << "a script is refused, never handed to the desktop";
    EXPECT_FALSE(fs::exists(m_folder / "Inserts/macro.sh.ran"));

    panels.Selected = Path16(Write("Inserts/lettre.rtf", "{\\rtf1 lettre\\par}"));
    Manager().Execute(5210);
    ASSERT_NE(Dispatcher().ActiveDoc(), nullptr);
    EXPECT_EQ(Dispatcher().ActiveDoc()->FileName, panels.Selected);
    EXPECT_TRUE(links.Opened.empty());
}

/// The project dialog answers a given file.
class TFakeToolDialogs final : public shell::TToolDialogTools {
public:
    TFakeToolDialogs() { shell::CommandServices().Install(this); }
    ~TFakeToolDialogs() override { shell::CommandServices().Uninstall(this); }
    bool ShowOptions(int32_t) override { return false; }
    bool ShowBackupOptions() override { return false; }
    bool ShowBatchConversion() override { return false; }
    bool RunPersonalizationWizard() override { return false; }
    bool ShowHotKeys() override { return false; }
    bool ShowDocumentFormats() override { return false; }
    bool CustomizeStatusBar() override { return false; }
    bool CustomizeToolbars() override { return false; }
    bool ShowFactorySettings() override { return false; }
    bool ShowEnvelopes(model::TDoc& doc) override
    {
        EnvelopesFrom.push_back(doc.Caret.Paragraph);
        return false;
    }
    bool ChooseFavoritesFolder(std::u16string&) override { return false; }
    bool OrganizeFavorites() override { return false; }
    model::TDoc* ChooseDocument(std::u16string_view, const model::TDoc*, int32_t) override { return nullptr; }
    bool ShowGoTo(int32_t) override { return false; }
    bool ShowAbout() override { return false; }
    bool AskProjectFileName(std::u16string& path) override
    {
        Proposed = path;
        path = Answer;
        return true;
    }
    std::u16string Proposed;
    std::u16string Answer;
    /// The caret's paragraph each time the envelope dialog opened.
    std::vector<int32_t> EnvelopesFrom;
};

TEST_F(CommandHandlersTest, AfterAJobTheEnvelopesPrintFromTheirFirstPageOnYesOnly)
{
    TFakeToolDialogs dialogs;
    model::TDoc& doc = Open("lettre.rtf", "Lettre\\par Suite\\par Madame Durand\\par 3 rue Haute");
    const int32_t last = doc.LastParagraphOfStory(model::TStory::Main);
    ASSERT_EQ(last, 3);
    const std::string question = "Une ou plusieurs enveloppes sont associées au document actif. Voulez-vous "
                                 "imprimer cette ou ces enveloppes ?";
    struct TCase {
        const char* Name;
        int32_t FirstParagraph;
        int Answer;
        std::vector<std::string> Asked;
        std::vector<int32_t> EnvelopesFrom;
        int32_t CaretParagraph;
    };
    const TCase cases[] = {
        {"Yes prints from the first envelope paragraph",
         2,
         platform::ModalResult::Yes,
         {question},
         {2},
         last},
        {"No leaves everything", 2, platform::ModalResult::No, {question}, {}, 0},
        {"no envelope page asks nothing", -1, platform::ModalResult::Yes, {}, {}, 0},
        {"a paragraph past the main text asks nothing", last + 5, platform::ModalResult::Yes, {}, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc.ClearSelection(0);
        doc.Caret = model::TDocPosition{};
        doc.SelectionAnchor = doc.Caret;
        Boxes.Texts.clear();
        Boxes.Answers = {c.Answer};
        dialogs.EnvelopesFrom.clear();
        shell::OfferEnvelopePrinting(doc, c.FirstParagraph);
        EXPECT_EQ(Boxes.Texts, c.Asked);
        EXPECT_EQ(dialogs.EnvelopesFrom, c.EnvelopesFrom);
        EXPECT_EQ(doc.Caret.Paragraph, c.CaretParagraph);
        if (c.CaretParagraph == last) {
            // Back at the end of the main text, after its last character.
            model::TDocPosition end;
            doc.LastCharOfParagraph(end, last);
            EXPECT_EQ(doc.Caret.Offset, end.Offset);
            EXPECT_FALSE(doc.HasSelection());
        }
    }
}

TEST_F(CommandHandlersTest, AProjectOfTheSelectedDocumentsReplacesTheChosenFileWhole)
{
    TFakeToolDialogs dialogs;
    model::TDoc& first = Open("a.rtf");
    model::TDoc& second = Open("b.rtf");
    Open("c.rtf");
    Manager().SelectedDocuments() = {&first, &second};
    const fs::path project = Write("p.cvdp", std::string(5000, 'x'));
    dialogs.Answer = Path16(project);
    {
        shell::TTargetDocScope scope(&second);
        Manager().Execute(1428);
    }
    EXPECT_TRUE(dialogs.Proposed.ends_with(u"/Nouveau projet.cvdp"));
    EXPECT_EQ(Read(project), shell::BuildProjectText({{first.FileName, false}, {second.FileName, true}}));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_folder))
        ++files;
    EXPECT_EQ(files, 4u) << "no temporary file is left beside the project";
}

TEST_F(CommandHandlersTest, AFavouriteIsADesktopLinkInItsSubFolder)
{
    const fs::path file = Write("a.rtf", "{\\rtf1 a}");
    Manager().SetStateBits(shell::ShellState::RebuildFavorites, false);
    EXPECT_TRUE(Manager().ExecuteParam(200600, shell::TAddToFavoritesArg{Path16(file), u"Travail"}));
    const std::u16string link = shell::FavoritesFolder() + u"Travail/a.rtf.desktop";
    EXPECT_EQ(platform::ResolveShortcut(link), Path16(file));
    EXPECT_TRUE(Manager().StateWord() & shell::ShellState::RebuildFavorites);
    fs::remove_all(host::Utf16ToUtf8(shell::FavoritesFolder()));
}

} // namespace

namespace {

/// Documents with windows keep their undo history, as in the program.
class EditingCommandsTest : public CommandHandlersTest {
protected:
    EditingCommandsTest()
    {
        shell::InstallWindowServices();
        platform::Services().Install(&Boxes);
    }
    ~EditingCommandsTest() override
    {
        for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
            Dispatcher().CloseDocument(doc, true);
        shell::UninstallWindowServices();
    }
    /// The paragraph's characters, its mark as "¶" and a page break as "|".
    static std::u16string Text(model::TDoc& doc, int32_t paragraph)
    {
        std::u16string text;
        for (int32_t i = 0; i < doc.ParagraphLength(paragraph); ++i) {
            const char16_t c = doc.Paragraph(paragraph)->GetCharAt(i);
            text += c == model::SpecialChar::ParagraphEnd ? u'¶'
                    : c == model::SpecialChar::PageBreak  ? u'|'
                                                          : c;
        }
        return text;
    }
    static void PlaceCaret(model::TDoc& doc, int32_t paragraph, int32_t offset)
    {
        doc.Selection().Reset();
        model::MakePosition(paragraph, offset, doc.Caret);
    }
};

TEST_F(EditingCommandsTest, DeletionsByKeyOneAfterAnotherUndoAsOne)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour");
    PlaceCaret(doc, 0, 7);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Manager().Execute(3220));
    EXPECT_EQ(Text(doc, 0), u"Bonj¶");
    Manager().Execute(3840);
    EXPECT_EQ(Text(doc, 0), u"Bonjour¶");
    EXPECT_EQ(doc.UndoIndex, -1);
}

TEST_F(EditingCommandsTest, SelectAllTakesTheWholeTextAndTheNextFormatAppliesToIt)
{
    model::TDoc& doc = Open("a.rtf", "Bonjour");
    PlaceCaret(doc, 0, 3);
    EXPECT_TRUE(Manager().Execute(3740));
    ASSERT_TRUE(doc.HasSelection());
    model::TDocRange span;
    doc.Selection().GetSpan(span);
    EXPECT_EQ(std::make_pair(span.Start.Paragraph, span.Start.Offset), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(span.End.Paragraph, span.End.Offset), std::make_pair(0, doc.ParagraphLength(0)));
    Manager().Execute(12120);
    for (int32_t offset : {0, 6}) {
        model::TCharFormat format;
        doc.CharFormatInParagraph(0, offset, format);
        EXPECT_EQ(format[model::CharAttr::Bold], 1) << offset;
    }
}

TEST_F(CommandHandlersTest, TheRulerAndSplitCommandsShowAndHideThemAndTellTheirState)
{
    model::TDoc& doc = Open("a.rtf");
    const auto shown = [] {
        return platform::GetOptionsHolder().LiveViewState().HorizontalRuler != 0;
    };
    const bool before = shown();
    EXPECT_EQ(Manager().GetChecked(6060) == 1, before);
    EXPECT_TRUE(Manager().Execute(6060));
    EXPECT_NE(shown(), before);
    EXPECT_EQ(platform::GetOptionsHolder().ViewControls[0].HorizontalRuler != 0, !before) << "kept";
    EXPECT_EQ(Manager().GetChecked(6060) == 1, !before);
    Manager().Execute(6060);
    EXPECT_EQ(shown(), before);

    // "Fractionner" splits the window; the pane commands work only then; a double click on the
    // splitter runs "Annuler le fractionnement".
    EXPECT_FALSE(Manager().IsEnabled(8128));
    EXPECT_TRUE(Manager().Execute(8125));
    EXPECT_TRUE(layout::IsSplitOn(doc));
    EXPECT_EQ(Manager().GetChecked(8125), 1);
    EXPECT_TRUE(Manager().IsEnabled(8126));
    EXPECT_TRUE(Manager().Execute(8128));
    EXPECT_FALSE(layout::IsSplitOn(doc));
    EXPECT_EQ(Manager().GetChecked(8125), 0);
    Manager().Execute(8128);
    EXPECT_FALSE(layout::IsSplitOn(doc)) << "undoing a split never splits";
}

TEST_F(CommandHandlersTest, TheHelpCommandsOpenTheContentsAndTheTopicOfTheirId)
{
    class TViewer final : public shell::THelpViewer {
    public:
        bool IsOpen() const override { return !Shown.empty(); }
        void Show(const std::u16string&, const std::string& page, const std::string&, bool) override
        {
            Shown.push_back(page);
        }
        std::vector<std::string> Shown;
    } viewer;
    shell::THelpManager& help = shell::GetHelpManager();
    const std::u16string folder = help.HelpFolder();
    help.SetViewer(&viewer);
    help.SetHelpFolder(
        host::Utf8ToUtf16(std::string(std::getenv("CORVALEN_SOURCE_DIR")) + "/resources/help/pages"));
    Manager().Execute(100000);
    Manager().Execute(100070);
    help.SetViewer(nullptr);
    help.SetHelpFolder(folder);
    EXPECT_EQ(viewer.Shown, (std::vector<std::string>{"index.htm", "hotkeys.htm"}));
}

TEST_F(EditingCommandsTest, APageBreakStandsInAParagraphOfItsOwn)
{
    struct TCase {
        const char* Name;
        int32_t Offset;
        std::vector<std::u16string> Paragraphs;
    };
    const TCase cases[] = {
        {"mid-paragraph", 3, {u"Bon¶", u"|¶", u"jour¶"}},
        {"at offset 0", 0, {u"|¶", u"Bonjour¶"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open(std::string(c.Name) + ".rtf", "Bonjour");
        PlaceCaret(doc, 0, c.Offset);
        Manager().Execute(3002);
        std::vector<std::u16string> paragraphs;
        for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
            paragraphs.push_back(Text(doc, p));
        EXPECT_EQ(paragraphs, c.Paragraphs);
    }
}

TEST_F(EditingCommandsTest, DeletingTheParagraphBetweenTwoTablesAlignsTheLowerOne)
{
    model::TDoc& doc =
        Open("tables.rtf", "\\trowd\\cellx2000\\pard\\intbl "
                           "A\\cell\\row\\pard\\par\\trowd\\cellx3000\\pard\\intbl B\\cell\\row\\pard fin");
    // A, its row end, the empty paragraph, B, its row end, "fin".
    ASSERT_FALSE(doc.IsInTable(2));
    ASSERT_TRUE(doc.IsInTable(3));
    PlaceCaret(doc, 2, 0);
    EXPECT_TRUE(Manager().Execute(3200));
    ASSERT_TRUE(doc.IsInTable(2));
    const model::TTableRow* upper = doc.TableRowOf(0);
    const model::TTableRow* lower = doc.TableRowOf(2);
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(lower->Record.Cells[0].Right, upper->Record.Cells[0].Right);
}

} // namespace

namespace {

/// A spell checker for every language; the words given to the typing assistant are kept.
class TFakeLanguage final : public shell::TLanguageTools {
public:
    TFakeLanguage() { shell::CommandServices().Install(this); }
    ~TFakeLanguage() override { shell::CommandServices().Uninstall(this); }
    bool CheckSpelling(model::TDoc&) override { return false; }
    bool ShowAutocorrectOptions(uint16_t, std::u16string_view) override { return false; }
    bool AutocorrectDocument(model::TDoc&) override { return false; }
    int32_t ShowHyphenationDialog(model::THyphenationSettings&, uint16_t) override { return -1; }
    std::u16string ShowThesaurus(std::u16string_view, uint16_t) override { return {}; }
    bool ShowTypingAssistant(model::TDoc&) override { return false; }
    bool HasSpellChecker(uint16_t) override { return true; }
    void AddTypingAssistantWords(uint16_t, const std::vector<std::u16string>& texts) override
    {
        Words.insert(Words.end(), texts.begin(), texts.end());
    }
    bool ChooseTextLanguage(model::TDoc&) override { return false; }
    bool ChooseDefaultLanguage(model::TDoc&) override { return false; }
    std::vector<std::u16string> Words;
};

TEST_F(CommandHandlersTest, TheTypingAssistantTakesSelectionsOfAtMost63Characters)
{
    model::TDoc& doc = Open("long.rtf", std::string(70, 'x') + " et  court");
    doc.SetSelection(0, 0, 0, 70, 0);
    Boxes.Texts.clear();
    Manager().Execute(864);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("pas disponible pour la langue"), std::string::npos) << "no spell checker";

    TFakeLanguage language;
    Boxes.Texts.clear();
    Manager().Execute(864);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "La chaîne de caractères que vous voulez ajouter à l'assistance dactylographique est "
              "trop longue. Le maximum autorisé est de 63 caractères.");
    EXPECT_TRUE(language.Words.empty());

    doc.SetSelection(0, 73, 0, 80, 0);
    Manager().Execute(864);
    EXPECT_EQ(language.Words, std::vector<std::u16string>{u"court"}) << "leading blanks dropped";
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, BehindTheTextThenInFrontLeavesNoBehindMark)
{
    model::TDoc& doc = Open("picture.rtf");
    model::TShape* shape = doc.NewShape();
    shape->Props().WrapType = 2;
    doc.SelectedShapes() = {shape};
    Manager().Execute(15084);
    EXPECT_EQ(shape->Props().WrapType, 3);
    EXPECT_EQ(shape->Props().GetProp(954), 1);
    Manager().Execute(15085);
    EXPECT_EQ(shape->Props().WrapType, 3);
    EXPECT_FALSE(shape->Props().HasProp(954));
    doc.SelectedShapes().clear();
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, HeaderRowsGoOnFromTheTopAndOffAgain)
{
    model::TDoc& doc = Open("rows.rtf", "\\trowd\\cellx2000\\pard\\intbl un\\cell\\row"
                                        "\\trowd\\cellx2000\\pard\\intbl deux\\cell\\row"
                                        "\\trowd\\cellx2000\\pard\\intbl trois\\cell\\row\\pard fin");
    // Each row: its cell's paragraph and its row end.
    const auto header = [&doc](int32_t row) {
        return doc.TableRowOf(row * 2)->Record.HeaderRow;
    };
    doc.SetSelection(0, 0, 2, 2, 0);
    Manager().Execute(16190);
    EXPECT_EQ(header(0), 1);
    EXPECT_EQ(header(1), 1);
    EXPECT_EQ(header(2), 0);
    Manager().Execute(16190);
    EXPECT_EQ(header(0), 0);
    EXPECT_EQ(header(1), 0);

    doc.Selection().Reset();
    model::MakePosition(4, 1, doc.Caret);
    Manager().Execute(16190);
    EXPECT_EQ(header(2), 0) << "a middle row below no header row switches header rows off";
}

} // namespace

namespace {

TEST_F(CommandHandlersTest, AColourCountCommandNeedsAPictureWithMoreColours)
{
    model::TDoc& doc = Open("colours.rtf");
    model::TShape* shape = doc.NewShape();
    doc.SelectedShapes() = {shape};
    shape->Picture().SetColorCount(2);
    EXPECT_FALSE(Manager().IsEnabled(15050));
    EXPECT_EQ(Manager().GetDisabledReason(), 85);
    shape->Picture().SetColorCount(5);
    EXPECT_TRUE(Manager().IsEnabled(15051));
    EXPECT_FALSE(Manager().IsEnabled(15052)) << "8 colours kept, 5 there";
    doc.SelectedShapes().clear();
}

} // namespace

TEST_F(CommandHandlersTest, ControlBoardPagesMoveBetweenTheBoardsAndBoardOneIsNeverLeftEmpty)
{
    constexpr int32_t all = (1 << 11) - 1;
    platform::TViewOptions& view = platform::ViewOptions();
    Open("board.rtf");

    // Every other page disabled, the inserts page shown on board 1: hiding it enables page 0.
    view.ControlBoard = {1, 0};
    view.DisCBTabs = all & ~(1 << 10);
    view.CBTabs2 = 0;
    view.CBTab = 10;
    EXPECT_EQ(Manager().GetChecked(6430), shell::Checked::Yes);
    Manager().Execute(6430);
    EXPECT_EQ(view.DisCBTabs, all & ~1);
    EXPECT_EQ(view.CBTab & 0xFFFF, 0);
    EXPECT_EQ(Manager().GetChecked(6420), shell::Checked::Yes);
    EXPECT_EQ(Manager().GetChecked(6430), shell::Checked::No);

    // Board 1 shows only page 5: moving it to board 2 gives board 2 up.
    view.ControlBoard = {1, 2};
    view.DisCBTabs = all & ~((1 << 5) | (1 << 3));
    view.CBTabs2 = 1 << 3;
    view.CBTab = (3 << 16) | 5;
    EXPECT_EQ(Manager().GetChecked(6453), shell::Checked::Yes);
    Manager().Execute(6455);
    EXPECT_EQ(view.ControlBoard[1], 1);
    EXPECT_EQ(view.CBTabs2, 0);
    EXPECT_EQ(view.CBTab & 0xFFFF, 5);
    EXPECT_EQ(Manager().GetChecked(6506), shell::Checked::Yes);

    // Two boards with no disabled page: the five highest pages but board 1's go to board 2.
    view.ControlBoard = {1, 0};
    view.DisCBTabs = 0;
    view.CBTabs2 = 0;
    view.CBTab = 8;
    ASSERT_TRUE(Manager().IsEnabled(6507));
    Manager().Execute(6507);
    EXPECT_EQ(view.ControlBoard[1], 2);
    EXPECT_EQ(view.CBTabs2, (1 << 10) | (1 << 9) | (1 << 7) | (1 << 6) | (1 << 5));
    EXPECT_EQ(view.CBTab & 0xFFFF, 8);
    EXPECT_EQ(Manager().GetChecked(6428), shell::Checked::Yes);
    EXPECT_EQ(Manager().GetChecked(6460), shell::Checked::Yes);

    // Closing the left board keeps board 2's pages, alone, on the one board left.
    const int second = (view.CBTab >> 16) & 0xFFFF;
    Manager().Execute(6501);
    EXPECT_EQ(view.ControlBoard[1], 1);
    EXPECT_EQ(view.DisCBTabs, all & ~((1 << 10) | (1 << 9) | (1 << 7) | (1 << 6) | (1 << 5)));
    EXPECT_EQ(view.CBTab & 0xFFFF, second);

    // A hidden board refuses its placements.
    Manager().Execute(6500);
    EXPECT_EQ(view.ControlBoard[0], 0);
    EXPECT_FALSE(Manager().IsEnabled(6505));
    EXPECT_EQ(Manager().GetChecked(6500), shell::Checked::No);
}

TEST_F(EditingCommandsTest, AStyleByNameIsFoundWhateverItsCaseOrMadeFromTheSelectionWhenTheUserAgrees)
{
    model::TDoc& doc = Open("styles.rtf", "{\\stylesheet{\\s0 Normal;}{\\s1 Titre 1;}}{\\b Bonjour}");
    const int32_t heading = doc.Styles().Find(u"Titre 1");
    ASSERT_GE(heading, 0);
    auto styleOfFirst = [&doc] {
        return int32_t(doc.Paragraph(0)->Format().Style);
    };

    Boxes.Texts.clear();
    Manager().ExecuteParam(209050, std::u16string(u"titre 1"));
    EXPECT_TRUE(Boxes.Texts.empty()) << "an existing style is applied unasked";
    EXPECT_EQ(styleOfFirst(), heading);

    const int32_t count = doc.Styles().Count();
    Boxes.Answers = {platform::ModalResult::No};
    Manager().ExecuteParam(209050, std::u16string(u"Mon style"));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("\"Mon style\" ne se trouve pas"), std::string::npos) << Boxes.Texts[0];
    EXPECT_EQ(doc.Styles().Count(), count) << "refused: no style made";
    EXPECT_EQ(styleOfFirst(), heading);

    Boxes.Answers = {platform::ModalResult::Yes};
    Manager().ExecuteParam(209050, std::u16string(u"Mon style"));
    const int32_t made = doc.Styles().Find(u"mon style");
    ASSERT_GE(made, 0);
    EXPECT_EQ(doc.Styles().Count(), count + 1);
    EXPECT_EQ(doc.Styles().At(made).BasedOn, heading);
    EXPECT_EQ(styleOfFirst(), made);
    Manager().Execute(3840);
    EXPECT_EQ(doc.Styles().Count(), count) << "one undo takes the new style away";
    EXPECT_EQ(styleOfFirst(), heading);

    Boxes.Texts.clear();
    Manager().ExecuteParam(209050, std::u16string());
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Cette valeur ne peut pas être vide");
}

TEST_F(EditingCommandsTest, APageBreakInATableSplitsTheTableFirst)
{
    model::TDoc& doc = Open("table.rtf", "\\trowd\\cellx2000\\pard\\intbl un\\cell\\row"
                                         "\\trowd\\cellx2000\\pard\\intbl deux\\cell\\row\\pard fin");
    int32_t second = -1;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        if (Text(doc, p).starts_with(u"deux"))
            second = p;
    ASSERT_GE(second, 0);
    PlaceCaret(doc, second, 0);
    Manager().Execute(3002);
    int32_t breakAt = -1;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        if (Text(doc, p) == u"|¶")
            breakAt = p;
    ASSERT_GE(breakAt, 0) << "the break stands in a paragraph of its own";
    EXPECT_FALSE(doc.IsInTable(breakAt)) << "between the two pieces of the table";
    EXPECT_TRUE(doc.IsInTable(breakAt - 1));
    // The split leaves a paragraph between the pieces, into which the break went.
    ASSERT_LT(breakAt + 2, doc.ParagraphCount());
    EXPECT_EQ(Text(doc, breakAt + 1), u"¶");
    EXPECT_TRUE(doc.IsInTable(breakAt + 2));
    EXPECT_TRUE(Text(doc, breakAt + 2).starts_with(u"deux"));
}

TEST_F(EditingCommandsTest, ViewCommandsToggleTheirOptionAndTheirCheckedStateFollows)
{
    model::TDoc& doc = Open("view.rtf");
    platform::TViewOptions& view = platform::ViewOptions();
    struct TCase {
        int32_t Id;
        uint32_t Flag;
    };
    for (const TCase& c : {TCase{6131, 0x80}, TCase{6132, 0x400}, TCase{6134, 0x8000}, TCase{6135, 0x10000},
                           TCase{6141, 0x20000}, TCase{6510, 0x200}}) {
        SCOPED_TRACE(c.Id);
        const uint32_t before = view.Flags;
        Manager().Execute(c.Id);
        EXPECT_EQ(view.Flags, before ^ c.Flag);
        EXPECT_EQ(Manager().GetChecked(c.Id),
                  (view.Flags & c.Flag) ? shell::Checked::Yes : shell::Checked::No);
        Manager().Execute(c.Id);
        EXPECT_EQ(view.Flags, before);
    }

    Manager().Execute(6523);
    EXPECT_EQ(view.DocMapLvls, 3);
    EXPECT_EQ(Manager().GetChecked(6523), shell::Checked::Yes);
    EXPECT_EQ(Manager().GetChecked(6528), shell::Checked::No);

    // Headers and footers: in and out again; a draft view leaves them.
    view.Flags |= 0x8;
    Manager().Execute(7200);
    EXPECT_EQ(view.Flags & 0x8, 0u) << "white space comes back first";
    EXPECT_EQ(Manager().GetChecked(7200), shell::Checked::Yes);
    Manager().Execute(7410);
    EXPECT_EQ(Manager().GetChecked(7200), shell::Checked::No);
    Manager().Execute(7200);
    Manager().Execute(8102);
    EXPECT_EQ(doc.GetViewMode(), model::TViewMode::Draft);
    EXPECT_EQ(Manager().GetChecked(7200), shell::Checked::No);
    EXPECT_EQ(Manager().GetChecked(8102), shell::Checked::Yes);
    Manager().Execute(8101);
    EXPECT_EQ(doc.GetViewMode(), model::TViewMode::PageLayout);

    // The zoom presets: a fit mode, then 100 %.
    Manager().Execute(6172);
    EXPECT_EQ(Manager().GetChecked(6172), shell::Checked::Yes);
    EXPECT_EQ(Manager().GetChecked(6174), shell::Checked::No);
    Manager().Execute(6174);
    EXPECT_EQ(doc.Zoom(), 100);
    EXPECT_EQ(Manager().GetChecked(6174), shell::Checked::Yes);
    EXPECT_EQ(Manager().GetChecked(6172), shell::Checked::No);
}

namespace {

// The target's selection as "paragraph:offset-paragraph:offset", "caret p:o" without one.
std::string SelectionText(model::TDoc& doc)
{
    const auto at = [](const model::TDocPosition& p) {
        return std::to_string(p.Paragraph) + ":" + std::to_string(p.Offset);
    };
    if (!doc.HasSelection())
        return "caret " + at(doc.Caret);
    const model::TDocRange& range = doc.Selection().GetRange(0);
    return at(range.Start) + "-" + at(range.End);
}

TEST_F(EditingCommandsTest, SelectionCommandsSelectAroundTheCaret)
{
    struct TCase {
        int32_t Id;
        int32_t Paragraph, Offset;
        const char* Selected;
    };
    // "Une phrase. Deux mots ici." then "Suite" in a second section, on a page of its own.
    const TCase cases[] = {
        {3740, 0, 13, "0:0-2:6"},   {3760, 0, 13, "0:12-0:16"}, {3760, 0, 26, "0:22-0:25"},
        {3785, 0, 13, "0:12-0:26"}, {3800, 0, 13, "0:0-0:27"},  {3780, 0, 13, "0:0-0:27"},
        {3805, 0, 13, "0:0-1:1"},   {3810, 0, 13, "0:0-1:1"},   {3810, 2, 2, "2:0-2:6"},
    };
    model::TDoc& doc = Open("select.rtf", "Une phrase. Deux mots ici.\\par\\sect Suite");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        PlaceCaret(doc, c.Paragraph, c.Offset);
        EXPECT_TRUE(Manager().Execute(c.Id));
        EXPECT_EQ(SelectionText(doc), c.Selected);
    }
}

TEST_F(EditingCommandsTest, AnArmedPainterFormatsWhatASelectionCommandSelects)
{
    model::TDoc& doc = Open("painter.rtf", "Une phrase. Deux mots ici.");
    Manager().SetMouseTool(shell::TMouseTool::FormatPainter);
    Manager().Painter().CharFormat[model::CharAttr::Bold] = 1;
    PlaceCaret(doc, 0, 13);
    Manager().Execute(3760);
    model::TCharFormat format;
    doc.CharFormatInParagraph(0, 14, format);
    EXPECT_EQ(format[model::CharAttr::Bold], 1);
    doc.CharFormatInParagraph(0, 3, format);
    EXPECT_NE(format[model::CharAttr::Bold], 1);
}

TEST_F(EditingCommandsTest, UndoingAndRedoingEverythingWalkTheWholeHistory)
{
    model::TDoc& doc = Open("history.rtf", "Bonjour");
    PlaceCaret(doc, 0, 3);
    Manager().Execute(3002);
    Manager().Execute(3004);
    Manager().Execute(3000);
    const int32_t edited = doc.ParagraphCount();
    Manager().Execute(3880);
    EXPECT_EQ(doc.ParagraphCount(), 1);
    EXPECT_EQ(Text(doc, 0), u"Bonjour¶");
    Manager().Execute(3900);
    EXPECT_EQ(doc.ParagraphCount(), edited);
    EXPECT_NE(Text(doc, edited - 1).find(u"jour"), std::u16string::npos);
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, WordDeletionsTakeTheWordBeforeOrAfterTheCaret)
{
    struct TCase {
        int32_t Id;
        int32_t Offset;
        bool Selected;
        const char16_t* Left;
    };
    const TCase cases[] = {
        {3240, 9, false, u"Une mots ici.¶"},
        {3260, 4, false, u"Une mots ici.¶"},
        {3240, 0, false, u"Une deux mots ici.¶"},
        {3260, 4, true, u"Une mots ici.¶"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        model::TDoc& doc =
            Open(std::to_string(c.Id) + std::to_string(c.Offset) + ".rtf", "Une deux mots ici.");
        PlaceCaret(doc, 0, c.Offset);
        if (c.Selected)
            doc.SetSelection(0, c.Offset, 0, c.Offset + 2, 0);
        Manager().Execute(c.Id);
        EXPECT_EQ(Text(doc, 0), c.Left);
    }
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, CaseCommandsChangeTheSelectedText)
{
    struct TCase {
        int32_t Id;
        const char16_t* Result;
    };
    const TCase cases[] = {
        {3980, u"UNE DEUX mots.¶"},
        {4000, u"une deux mots.¶"},
        {4020, u"uNE DEUX mots.¶"},
        {4030, u"Une Deux mots.¶"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        model::TDoc& doc = Open(std::to_string(c.Id) + ".rtf", "Une deux mots.");
        doc.SetSelection(0, 0, 0, 8, 0);
        Manager().Execute(c.Id);
        EXPECT_EQ(Text(doc, 0), c.Result);
    }
}

TEST_F(EditingCommandsTest, ParagraphCommandsJoinAndSortTheSelectedParagraphs)
{
    model::TDoc& doc = Open("paragraphs.rtf", "poire\\par pomme\\par abricot");
    doc.SetSelection(0, 0, 2, 3, 0);
    Manager().Execute(3930);
    EXPECT_EQ(Text(doc, 0), u"abricot¶");
    EXPECT_EQ(Text(doc, 2), u"pomme¶");
    doc.SetSelection(0, 0, 1, 2, 0);
    Manager().Execute(3920);
    EXPECT_EQ(doc.ParagraphCount(), 2);
}

} // namespace
