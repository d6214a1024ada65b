// Inserting files and saving the selection through the file dialogs: each inserted file is one undo
// step in the format of the chosen type, a concordance table marks its entries once per text, and
// the selection is written to a file of its own without changing the document.

#include "shell/commands/FileInsertionCommands.h"
#include "tests/support/DialogRuns.h"

#include "app/Startup.h"
#include "dialogs/tools/DocProperties.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "editing/fields/FieldRegistry.h"
#include "files/SaveSelectionCommand.h"
#include "host/base/Utf.h"
#include "host/window/CommonDialogs.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TField.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/TempFiles.h"
#include "shell/commands/TCommandManager.h"
#include "shell/documents/TDocDispatcher.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using platform::Id;
using platform::TCommandId;

class FileInsertionCommandsTest : public ::testing::Test {
protected:
    FileInsertionCommandsTest()
    {
        app::InstallServices();
        app::InstallShellServices();
        shell::CreateDocDispatcher();
        shell::ResetCommandManager();
        // Documents get their windows: their changes are recorded for undo.
        app::InstallWindowServices();
        platform::Services().Install(&Boxes);
        m_folder = shell::MakeTestFolder("inserer");
        platform::GetOptionsHolder().RecentDocs.Trim(0);
        platform::GetOptionsHolder().InsertDocs.Trim(0);
        platform::ClearLastFolders();
    }
    ~FileInsertionCommandsTest() override
    {
        host::SetFileDialogRunner(nullptr);
        dialogruns::AcceptRun<dialogs::TDocPropertiesForm>() = m_propertiesRunner;
        platform::ClearLastFolders();
        platform::GetOptionsHolder().InsertDocs.Trim(0);
        for (model::TDoc* doc : std::vector<model::TDoc*>(shell::GetDocDispatcher()->OpenDocuments()))
            shell::GetDocDispatcher()->CloseDocument(doc, true);
        app::UninstallWindowServices();
        shell::ResetCommandManager();
        shell::FreeDocDispatcher();
        fs::remove_all(m_folder);
        fs::remove_all(host::Utf16ToUtf8(platform::GetTempFolder()));
        platform::ResetTempFolder();
    }
    std::u16string Path(const std::string& name) const
    {
        return host::Utf8ToUtf16((m_folder / name).string());
    }
    /// An RTF file with that body.
    std::u16string MakeRtf(const std::string& name, const std::string& body)
    {
        std::ofstream(m_folder / name, std::ios::binary) << "{\\rtf1\\ansi " << body << "}";
        return Path(name);
    }
    /// The dialogs answer in turn: each with its files and type, or cancelled when it has none.
    void Answer(std::deque<std::pair<std::vector<std::u16string>, int32_t>> answers)
    {
        m_answers = std::move(answers);
        host::SetFileDialogRunner([this](const host::TFileDialogRequest& request) {
            Requests.push_back(request);
            host::TFileDialogResult result;
            if (m_answers.empty())
                return result;
            auto [files, index] = m_answers.front();
            m_answers.pop_front();
            result.Accepted = !files.empty();
            result.Files = files;
            result.FilterIndex = index;
            return result;
        });
    }
    /// An open document of that RTF body, the caret at its end.
    model::TDoc& NewDoc(const std::string& body)
    {
        const std::u16string path = MakeRtf("cible.rtf", body);
        EXPECT_TRUE(shell::GetDocDispatcher()->OpenPath(path));
        model::TDoc& doc = *shell::GetDocDispatcher()->ActiveDoc();
        const int32_t last = doc.StoryParagraphCount(model::TStory::Main) - 1;
        doc.Select().Ranges().Reset();
        model::MakePosition(last, doc.Paragraph(last)->Length() - 1, doc.Select().Caret);
        return doc;
    }
    static void Undo() { shell::GetCommandManager().Execute(TCommandId::Undo); }
    static std::u16string TextOf(model::TDoc& doc)
    {
        model::TDocRange range;
        doc.StoryRange(model::TStory::Main, range);
        return doc.GetMultiParagraphText(range, 0);
    }
    /// A document read from an RTF body, without window; the caller destroys it.
    model::TDoc* LoadRtf(const std::string& body)
    {
        const std::u16string path = MakeRtf("lu.rtf", body);
        model::TDoc* doc = model::CreateDocWithoutWindow();
        model::TDocOpeningOptions options;
        options.FileName = path;
        EXPECT_TRUE(model::Services().Files().LoadDocument(*doc, options).IsOk());
        return doc;
    }
    size_t Entries(model::TDoc& doc) { return editing::GetIndexEntryFields(doc).size(); }

    fs::path m_folder;
    shell::TBoxLog Boxes;
    std::vector<host::TFileDialogRequest> Requests;

private:
    const std::function<bool(dialogs::TDocPropertiesForm&)> m_propertiesRunner =
        dialogruns::AcceptRun<dialogs::TDocPropertiesForm>();
    std::deque<std::pair<std::vector<std::u16string>, int32_t>> m_answers;
};

/// A row of two cells.
std::string Row(const std::string& first, const std::string& second)
{
    return "\\trowd\\cellx2000\\cellx4000\\pard\\intbl " + first + "\\cell " + second + "\\cell\\row";
}

// Every chosen file is pasted in turn, each its own undo step, and becomes a recently inserted file
// (not a recent document); the chosen type is the format read: as plain text, an RTF file shows its
// code.
TEST_F(FileInsertionCommandsTest, EveryChosenFileIsPastedInTheChosenTypeEachOneUndoStep)
{
    const std::u16string first = MakeRtf("un.rtf", "Premier\\par");
    const std::u16string second = MakeRtf("deux.rtf", "Second\\par");
    model::TDoc& doc = NewDoc("Texte");
    shell::TTargetDocScope target(&doc);
    const std::u16string original = TextOf(doc);

    Answer({{{first, second}, 8}});
    ASSERT_TRUE(shell::GetCommandManager().Execute(TCommandId::InsertFile));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Title, u"Insérer un fichier");
    EXPECT_TRUE(Requests[0].MultiSelect);
    EXPECT_EQ(Requests[0].FilterIndex, 8) << "every document type";
    EXPECT_TRUE(platform::FolderExists(Requests[0].Folder)) << "the documents' folder";
    std::u16string text = TextOf(doc);
    EXPECT_NE(text.find(u"Premier"), std::u16string::npos) << host::Utf16ToUtf8(text);
    EXPECT_NE(text.find(u"Second"), std::u16string::npos) << host::Utf16ToUtf8(text);
    const auto& inserted = platform::GetOptionsHolder().InsertDocs.Entries();
    EXPECT_EQ(std::count(inserted.begin(), inserted.end(), first), 1);
    EXPECT_EQ(std::count(inserted.begin(), inserted.end(), second), 1);
    const auto& recent = platform::GetOptionsHolder().RecentDocs.Entries();
    EXPECT_EQ(std::count(recent.begin(), recent.end(), first), 0) << "no recent document";

    Undo();
    text = TextOf(doc);
    EXPECT_NE(text.find(u"Premier"), std::u16string::npos) << "one undo takes the last file only";
    EXPECT_EQ(text.find(u"Second"), std::u16string::npos);
    Undo();
    EXPECT_EQ(TextOf(doc), original);
    EXPECT_TRUE(Boxes.Texts.empty());

    // The plain-text type reads the file's bytes as text.
    Answer({{{first}, 7}});
    shell::InsertFileCommand(doc);
    EXPECT_NE(TextOf(doc).find(u"{\\rtf1"), std::u16string::npos) << host::Utf16ToUtf8(TextOf(doc));
    Undo();

    // Cancelled: nothing changes.
    Answer({});
    shell::InsertFileCommand(doc);
    EXPECT_EQ(TextOf(doc), original);
}

// With several ranges selected, one paste fills them all: only the first file is pasted.
TEST_F(FileInsertionCommandsTest, SeveralSelectedRangesTakeTheFirstFileOnly)
{
    const std::u16string first = MakeRtf("un.rtf", "Premier");
    const std::u16string second = MakeRtf("deux.rtf", "Second");
    model::TDoc& doc = NewDoc("aaa bbb ccc");
    doc.Select().SetSelection(0, 0, 0, 3, 0);
    model::TDocRange last;
    last.Start = {0, 8};
    last.End = {0, 11};
    doc.Select().Ranges().InsertRangeAt(1, last);
    ASSERT_EQ(doc.Select().Ranges().GetCount(), 2);
    Answer({{{first, second}, 8}});
    shell::InsertFileCommand(doc);
    const std::u16string text = TextOf(doc);
    EXPECT_NE(text.find(u"Premier"), std::u16string::npos) << host::Utf16ToUtf8(text);
    EXPECT_EQ(text.find(u"Second"), std::u16string::npos) << host::Utf16ToUtf8(text);
    EXPECT_EQ(platform::GetOptionsHolder().InsertDocs.Entries(), std::vector<std::u16string>{first});
}

// The table read: the first whose first row has two cells; rows of other shapes and rows with an
// empty cell give nothing; a text repeated in the first column keeps its first row; quotes and
// backslashes of the entry are escaped.
TEST_F(FileInsertionCommandsTest, TheConcordanceIsTheFirstTwoCellTableEachTextOnce)
{
    struct TCase {
        const char* Name;
        std::string Body;
        bool Found;
        std::vector<std::u16string> Texts;
        std::vector<std::u16string> Instructions;
    };
    const std::string threeCells =
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row";
    const TCase cases[] = {
        {"repeated text",
         Row("ours", "Ours brun") + Row("loup", "Loup") + Row("ours", "Autre") + "\\pard fin",
         true,
         {u"ours", u"loup"},
         {u"XE \"Ours brun\"", u"XE \"Loup\""}},
        {"trimmed and escaped",
         Row("  chat ", "le \"chat\" \\\\ noir") + "\\pard fin",
         true,
         {u"chat"},
         {u"XE \"le \\\"chat\\\" \\\\ noir\""}},
        {"empty cells",
         Row("", "vide") + Row("seul", " ") + Row("lynx", "Lynx") + "\\pard fin",
         true,
         {u"lynx"},
         {u"XE \"Lynx\""}},
        {"other rows skipped",
         Row("a", "A") + threeCells + Row("b\\par c", "B") + Row("d", "D") + "\\pard fin",
         true,
         {u"a", u"d"},
         {u"XE \"A\"", u"XE \"D\""}},
        {"first table of three columns",
         "avant\\par " + threeCells + "\\pard entre\\par " + Row("x", "X") + "\\pard fin",
         true,
         {u"x"},
         {u"XE \"X\""}},
        {"no table", "Rien\\par", false, {}, {}},
        {"three columns only", threeCells + "\\pard fin", false, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc* doc = LoadRtf(c.Body);
        shell::TConcordance concordance;
        EXPECT_EQ(shell::ReadConcordance(*doc, concordance), c.Found);
        EXPECT_EQ(concordance.Texts, c.Texts);
        EXPECT_EQ(concordance.Instructions, c.Instructions);
        model::DestroyDocument(doc);
    }
}

// The concordance chosen marks every occurrence of its texts and says how many entries were added;
// a closed concordance is loaded for the command only, an open one is read as it is; a document
// without the table is named in the message.
TEST_F(FileInsertionCommandsTest, AutomaticIndexingMarksTheConcordanceTextsAndCountsThem)
{
    const std::u16string concordance =
        MakeRtf("concordance.rtf",
                Row("ours", "Ours") + Row("loup", "Loup") + Row("ours", "Plantigrade") + "\\pard fin");
    const std::u16string plain = MakeRtf("simple.rtf", "Pas de tableau\\par");
    model::TDoc& doc = NewDoc("un ours brun\\par l'ours et le loup");
    shell::TTargetDocScope target(&doc);
    shell::TDocDispatcher& dispatcher = *shell::GetDocDispatcher();
    const size_t open = dispatcher.OpenDocuments().size();

    Answer({{{concordance}, 8}});
    ASSERT_TRUE(shell::GetCommandManager().Execute(TCommandId::AutoIndex));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_FALSE(Requests[0].MultiSelect);
    EXPECT_EQ(Entries(doc), 3u);
    for (const model::TField* entry : editing::GetIndexEntryFields(doc))
        EXPECT_TRUE(entry->Text == u"XE \"Ours\"" || entry->Text == u"XE \"Loup\"")
            << host::Utf16ToUtf8(entry->Text);
    EXPECT_EQ(Boxes.Texts, std::vector<std::string>{"Nouvelles entrées ajoutées : 3"});
    EXPECT_EQ(dispatcher.OpenDocuments().size(), open) << "the loaded concordance is freed";
    Undo();
    EXPECT_EQ(Entries(doc), 0u) << "one undo step";

    // Open, the concordance is read from its window even when its file is gone.
    ASSERT_TRUE(dispatcher.OpenDocument(concordance, model::DocFormat::Detect, 0));
    fs::remove(m_folder / "concordance.rtf");
    Boxes.Texts.clear();
    Answer({{{concordance}, 8}});
    shell::AutoIndexFromConcordance(doc);
    EXPECT_EQ(Entries(doc), 3u);
    EXPECT_EQ(Boxes.Texts, std::vector<std::string>{"Nouvelles entrées ajoutées : 3"});

    Boxes.Texts.clear();
    Answer({{{plain}, 8}});
    shell::AutoIndexFromConcordance(doc);
    EXPECT_EQ(Entries(doc), 3u);
    EXPECT_EQ(Boxes.Texts,
              std::vector<std::string>{"Ce document (simple.rtf) ne contient pas de tableau à 2 colonnes."});
}

// The selection goes to a file of its own; the name of another open document is refused and the
// dialog asked again; the next save proposes the format and folder used; the document is unchanged.
TEST_F(FileInsertionCommandsTest, SavingTheSelectionWritesItAloneAndRemembersFormatAndFolder)
{
    model::TDoc& doc = NewDoc("Avant extrait apr\\'e8s");
    shell::TTargetDocScope target(&doc);
    doc.Select().SetSelection(0, 6, 0, 13, 0);
    doc.Properties.Title = u"Mon titre";
    const std::u16string before = TextOf(doc);
    const std::u16string other = MakeRtf("autre.rtf", "Autre\\par");
    ASSERT_TRUE(shell::GetDocDispatcher()->OpenDocument(other, model::DocFormat::Detect, 0));

    // The properties are asked for with the selection's text as title; "Sujet" is typed.
    std::vector<std::u16string> titles;
    dialogruns::AcceptRun<dialogs::TDocPropertiesForm>() = [&titles](dialogs::TDocPropertiesForm& form) {
        model::TDocProperties shown;
        form.GetProperties(shown);
        titles.push_back(shown.Title);
        shown.Subject = u"Sujet";
        form.SetProperties(shown);
        return true;
    };
    Answer({{{other}, 1}, {{Path("extrait.rtf")}, 1}});
    ASSERT_TRUE(shell::GetCommandManager().Execute(TCommandId::SaveSelection));
    EXPECT_EQ(titles, std::vector<std::u16string>{u"extrait"});
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_TRUE(Requests[0].Save);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("est déjà ouvert"), std::string::npos) << Boxes.Texts[0];
    const std::string written = shell::ReadFileText(m_folder / "extrait.rtf");
    EXPECT_NE(written.find("extrait"), std::string::npos) << written;
    EXPECT_NE(written.find("Sujet"), std::string::npos) << "the properties go into the file";
    EXPECT_EQ(written.find("Avant"), std::string::npos) << written;
    EXPECT_EQ(shell::ReadFileText(m_folder / "autre.rtf").find("extrait"), std::string::npos);
    EXPECT_EQ(TextOf(doc), before);
    EXPECT_EQ(doc.Properties.Title, u"Mon titre") << "the file's title is not the document's";
    EXPECT_TRUE(doc.Properties.Subject.empty());
    EXPECT_EQ(shell::GetCommandManager().StateWord() & shell::ShellState::SavingSelection, 0u);

    // Cancelling the properties writes nothing.
    dialogruns::AcceptRun<dialogs::TDocPropertiesForm>() = [](dialogs::TDocPropertiesForm&) {
        return false;
    };
    Answer({{{Path("annule.rtf")}, 1}});
    EXPECT_EQ(files::SaveSelectionCommand(doc), files::CommandResult::Cancelled);
    EXPECT_FALSE(fs::exists(m_folder / "annule.rtf"));
    dialogruns::AcceptRun<dialogs::TDocPropertiesForm>() = [](dialogs::TDocPropertiesForm&) {
        return true;
    };

    // The type chosen is proposed next time, in the folder used; cancelled, nothing is written.
    Answer({{{Path("extrait.docx")}, 3}, {}});
    files::SaveSelectionCommand(doc);
    EXPECT_TRUE(fs::exists(m_folder / "extrait.docx"));
    Requests.clear();
    EXPECT_EQ(files::SaveSelectionCommand(doc), files::CommandResult::Cancelled);
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].FilterIndex, 3);
    EXPECT_TRUE(fs::equivalent(host::Utf16ToUtf8(Requests[0].Folder), m_folder))
        << host::Utf16ToUtf8(Requests[0].Folder);
    EXPECT_EQ(fs::path(host::Utf16ToUtf8(Requests[0].FileName)).extension(), ".docx");
}

} // namespace
