/*
 * Drives a main window and the shell around it, checking the state left behind by commands, window
 * messages, timer ticks and idle work. A fixture test gets a form and a scratch folder, opens
 * small RTF files through the document dispatcher, acts on the form, then reads back documents,
 * bars, boxes or options. Options, command manager, installed services and command-line arguments
 * are shared by the whole process, so tests that change them put many of them back. Start-up
 * counts as running until WM_ENDOFSTARTUP is handled, which is why several tests send that message
 * before relying on idle work. Sent messages take effect before the call returns; posted ones need
 * the message loop pumped.
 */
#include "dialogs/tools/ToolDialogRun.h"
#include "shell/statusbar/BackgroundCounts.h"
#include "tests/support/DialogRuns.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/commands/Commands.h"
#include "shell/hotkeys/THotKeyManager.h"
#include "graphics/Canvas.h"
#include "host/window/Paint.h"
#include "platform/settings/ColorModes.h"
#include "shell/documents/DocProject.h"
#include "shell/mainwindow/FloatingToolbar.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/tabbar/DocBarPlace.h"
#include "shell/tabbar/DocBarSides.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/PersonalizeHost.h"
#include "platform/dialogs/UiTexts.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/commands/TCommandManager.h"

#include "docwindow/Services.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "docwindow/TDocForm.h"
#include "docwindow/TRuler.h"
#include "host/base/Exception.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "host/dnd/DragDrop.h"
#include "host/window/Caret.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "host/window/Messages.h"
#include "host/window/WindowTypes.h"
#include "platform/controls/TScrollBarEx.h"
#include "layout/FontManager.h"
#include "layout/Services.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "platform/Services.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/CommandLine.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/SystemHelpers.h"
#include "platform/system/TempFiles.h"
#include "platform/ui/TApp.h"

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "host/shell/Files.h"
#include "platform/CommandIds.h"

#include "platform/system/ProgramState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using platform::TInstanceRequest;

// Googletest builds a new instance for each test, so the form and folder start fresh, while
// process-wide options carry over from one test to the next. The members are initialised before
// the constructor body runs and destroyed after the destructor body, so Boxes exists both while
// the form is made and while it is put away.
class MainFormTest : public ::testing::Test {
protected:
    MainFormTest()
    {
        m_main = shell::MakeMainForm();
        m_folder = shell::MakeTestFolder("corvalen-main-form");
    }
    ~MainFormTest() override
    {
        // The form is put away before the folder holding its documents' files is removed. The
        // arguments are emptied because they outlive the form: a "-sd" or "-p" set by one test
        // would still be there for the next.
        shell::PutAwayMainForm(m_main);
        platform::SetCommandLineArguments({});
        fs::remove_all(m_folder);
    }
    // Writes a minimal one-paragraph RTF file into the scratch folder and returns its full path as
    // UTF-16. Calling it again with the same name rewrites the same text and gives the same path,
    // which the tests use to build the path they expect.
    std::u16string MakeFile(const std::string& name)
    {
        const fs::path path = m_folder / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller can open it.
        std::ofstream(path) << "{\\rtf1\\ansi Texte\\par}";
        return host::Utf8ToUtf16(path.string());
    }
    // Runs the message loop until the condition holds, for at most 200 rounds with a 5 ms pause in
    // each, so a condition that stays false takes at least a second. Given a condition that is
    // always false, it serves as a plain wait that lets posted messages and paints finish.
    template <typename TCondition> bool PumpUntil(TCondition condition)
    {
        for (int i = 0; i < 200 && !condition(); ++i) {
            platform::App().ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The condition is evaluated once more here, so it must bear being called repeatedly, and
        // a change made by the last round still counts.
        return condition();
    }
    // Looks the dispatcher up at each call instead of keeping it, because some tests free it and
    // create another. It must not be called between those two steps.
    shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }

    // Set in the constructor body and handed back to PutAwayMainForm in the destructor; tests use
    // it without owning it.
    shell::TMainForm* m_main = nullptr;
    fs::path m_folder;
    // Collects the texts of message boxes in Boxes.Texts, so a test can check which were shown and
    // in what order. It is set up with No as its answer.
    shell::TBoxLog Boxes{platform::ModalResult::No};
};

TEST_F(MainFormTest, AnotherCopyMayHandADocumentOverOnlyWhileFewerThanAHundredAreOpen)
{
    // Names d0.rtf to d98.rtf give 99 separate documents, the highest count at which the answer is
    // still 1. One more makes a hundred and turns it to 0, so both sides of the limit are checked.
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("d" + std::to_string(i) + ".rtf")));
    EXPECT_EQ(m_main->AnswerRequest(TInstanceRequest::CanOpen, {}), 1);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("last.rtf")));
    EXPECT_EQ(m_main->AnswerRequest(TInstanceRequest::CanOpen, {}), 0);
}

TEST_F(MainFormTest, TheClipboardIsReadForThePasteCommandsOnlyOnceStartUpHasEnded)
{
    // Counts the reads of a clipboard holding text.
    class TCountingClipboard final : public editing::TClipboardSnapshot {
    public:
        // Each opening counts as one read and supplies a text item, so the clipboard always has
        // something to paste. A disabled paste command can therefore only come from the start-up
        // rule, not from an empty clipboard.
        bool Open() override
        {
            ++Reads;
            Take({{"text/plain;charset=utf-8", "copié"}});
            return true;
        }
        void Close() override {}
        int Reads = 0;
    } clipboard;
    // The service keeps using this local object, so it has to be uninstalled before the test
    // returns.
    editing::Services().Install(&clipboard);
    m_main->Show();
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("lettre.rtf")));
    // Marks what is known of the clipboard as out of date, so a read is due. Without it the zero
    // reads checked below would not show that start-up holds the read back.
    shell::GetCommandManager().SetStateBits(shell::ShellState::ClipboardChanged, true);
    EXPECT_FALSE(shell::GetCommandManager().IsEnabled(TCommandId::EditPaste));
    EXPECT_EQ(clipboard.Reads, 0) << "not read while the program starts";
    // Sent, not posted: the end of start-up has been handled when this returns, and the next line
    // can rely on it.
    host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    EXPECT_TRUE(shell::GetCommandManager().IsEnabled(TCommandId::EditPaste));
    // Asking twice is deliberate: the first question reads the clipboard, the second has to be
    // answered from what was found, leaving the count at 1.
    EXPECT_TRUE(shell::GetCommandManager().IsEnabled(TCommandId::EditPaste));
    EXPECT_EQ(clipboard.Reads, 1) << "read once until it changes";
    editing::Services().Uninstall(&clipboard);
}

TEST_F(MainFormTest, NoDocumentIsHandedOverWhileTheActiveOneTracksTheMouse)
{
    // Declared first so that it outlives the document, which is closed by hand before the test
    // ends.
    layout::TFontManager fonts;
    docwindow::InstallDefaultServices();
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("lettre.rtf")));
    model::TDoc& doc = *Dispatcher().OpenDocuments()[0];
    docwindow::TDocForm& form = *docwindow::DocFormOf(doc);
    // Sets the selecting bit by hand, as if a mouse selection were in progress; clearing only that
    // bit below leaves the window's other modes as they were.
    form.ModeWord |= docwindow::mm::Selecting;
    EXPECT_EQ(m_main->AnswerRequest(TInstanceRequest::CanOpen, {}), 0);
    form.ModeWord &= ~docwindow::mm::Selecting;
    EXPECT_EQ(m_main->AnswerRequest(TInstanceRequest::CanOpen, {}), 1);
    // The document and its window go before the services they work with are uninstalled.
    Dispatcher().CloseDocument(&doc, true);
    docwindow::UninstallDefaultServices();
}

TEST_F(MainFormTest, AHandedOverFileOpensAndAFileToPrintThatWasOpenStaysOpen)
{
    const std::u16string file = MakeFile("lettre.rtf");
    // The answer 1 means the file was taken over. The document it opens stays open and is the one
    // that the print request below finds.
    EXPECT_EQ(m_main->AnswerRequest(TInstanceRequest::OpenFile, file), 1);
    ASSERT_EQ(Dispatcher().OpenDocuments().size(), 1u);
    // The print command shows the dialog "Imprimer"; the user cancels it.
    int dialogs = 0;
    // The hook already in place is kept and called from the new one, so the program's normal idle
    // work goes on while the dialog is up.
    const auto idle = platform::App().OnIdle;
    platform::App().OnIdle = [&] {
        if (idle)
            idle();
        platform::TForm* form = platform::App().ActiveForm();
        // AnswerRequest returns only after the print dialog has closed, so the dialog has to be
        // cancelled from inside idle work. Idle work may run again before it closes; testing for a
        // result of None makes sure that one dialog is counted once.
        if (form && std::string_view(form->ClassName()) == "TPrintDlg" &&
            form->ModalResult() == platform::ModalResult::None) {
            ++dialogs;
            form->SetModalResult(platform::ModalResult::Cancel);
            // Setting the result does not wake a loop that waits for input. The empty message
            // does, so the dialog's loop goes round and sees the result.
            host::PostMessage(form->Handle(), host::WM_NULL, 0, 0);
        }
    };
    // The answer is 1 although the user cancels: it tells that the request was handled, not that
    // something was printed.
    EXPECT_EQ(m_main->AnswerRequest(TInstanceRequest::OpenAndPrint, file), 1);
    // The replacement refers to this test's local variables, so it has to be taken out before they
    // go.
    platform::App().OnIdle = idle;
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), 1u) << "only what the request opened is closed";
    // A path that is not absolute is refused with 0; the file name alone would depend on the
    // current folder of whichever copy resolves it.
    EXPECT_EQ(m_main->AnswerRequest(TInstanceRequest::OpenFile, u"relatif.rtf"), 0);
    // An absolute path of 1101 characters, the slash and 1100 letters, is answered 0 as well.
    EXPECT_EQ(m_main->AnswerRequest(TInstanceRequest::OpenFile, u"/" + std::u16string(1100, u'a')), 0);
}

TEST_F(MainFormTest, ShutDownSwitchClosesAtTheEndOfStartUp)
{
    // The switch has to be in place before the end of start-up is handled, since that is the
    // moment at which it acts.
    platform::SetCommandLineArguments({u"-sd", u"1"});
    m_main->Show();
    EXPECT_FALSE(m_main->StartupFinished());
    // Posted this time, so it is handled inside the loop that PumpUntil runs. StartupFinished is
    // therefore still false until the pumping begins, and the loop stops as soon as a quit is
    // posted.
    host::PostMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    EXPECT_TRUE(PumpUntil([] { return platform::App().QuitPosted(); }));
    EXPECT_TRUE(m_main->StartupFinished());
}

TEST_F(MainFormTest, OnlyTheFirstRunOffersThePersonalisationAndNotWhenStartedToPrint)
{
    // The question's own buttons show on its box only.
    class TQuestion final : public platform::TMessageBoxPresenter {
    public:
        TQuestion() { platform::Services().Install(this); }
        ~TQuestion() override { platform::Services().Uninstall(this); }
        platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind kind,
                                             uint16_t) override
        {
            // One string describes a whole box: the first 30 bytes of its text, its kind and the
            // captions of its first two buttons. The captions are read while the box is up,
            // because they are changed for that box and changed back afterwards.
            Boxes.push_back(std::string(text).substr(0, 30) + "|" + std::to_string(int(kind)) + "|" +
                            platform::MessageButtonCaption(0) + "|" + platform::MessageButtonCaption(1));
            // Answering No to the offer is what leads to the second box, the one saying that
            // personalising stays possible later. A Yes would take another path.
            return platform::ModalResult::No;
        }
        std::vector<std::string> Boxes;
    };
    struct TCase {
        int32_t runCount;
        std::vector<std::u16string> arguments;
        std::vector<std::string> boxes;
    };
    // Only a run count of 0 brings boxes: first the question with its own captions, then a notice
    // with the ordinary ones. Counts 1 and 7 bring none, and neither does count 0 when "-p" and a
    // file are on the command line.
    const std::vector<TCase> cases = {
        {0,
         {},
         {"Merci d'installer le traitemen|3|Oui, faisons-le maintenant|Non, je le ferai plus tard",
          "Vous pourrez toujours personna|2|&Oui|&Non"}},
        {1, {}, {}},
        {7, {}, {}},
        {0, {u"-p", MakeFile("a.rtf")}, {}},
    };
    for (const TCase& c : cases) {
        TQuestion question;
        platform::GeneralOptions().RunCount = c.runCount;
        platform::SetCommandLineArguments(c.arguments);
        shell::OfferPersonalizationAtFirstRun();
        EXPECT_EQ(question.Boxes, c.boxes) << c.runCount;
        // Checked for every case, after the call: the ordinary caption is back and wide buttons
        // are off, whether or not the question was shown. Otherwise the next box of the program
        // would carry the question's buttons.
        EXPECT_EQ(platform::MessageButtonCaption(0), "&Oui");
        EXPECT_FALSE(platform::WideMessageButtons());
    }
    // Leaves a count that is not a first run, so later tests do not get the offer.
    platform::GeneralOptions().RunCount = 1;
}

TEST_F(MainFormTest, AnErrorOutsideAChangeIsOnlyReported)
{
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("a.rtf")));
    // No critical change has been begun, so the handler shows the exception's own text in a single
    // box and leaves the document open.
    m_main->HandleException(host::Exception("Division par zéro"));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Division par zéro");
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), 1u);
}

TEST_F(MainFormTest, AnErrorInsideAChangeClosesThatDocumentAloneAndAsksOnlyWhenItWasModified)
{
    // Each round starts with no document open, because the last line of the loop closes the one
    // that remained. The different file names keep the two rounds apart.
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "modified" : "unmodified");
        Boxes.Texts.clear();
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile(modified ? "m.rtf" : "u.rtf")));
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile(modified ? "other-m.rtf" : "other-u.rtf")));
        // With two documents open this is index 2 - 2 = 0, the one opened first. The failing
        // document is thus not the last one opened, so closing simply the newest would fail the
        // test.
        model::TDoc* broken = Dispatcher().OpenDocuments()[Dispatcher().OpenDocuments().size() - 2];
        broken->SetModified(modified);
        // Begun and never ended, as when an exception leaves a change halfway. The handler has to
        // bring the depth back to 0 itself, which is checked below.
        broken->BeginCriticalChange();
        m_main->HandleException(host::Exception("Erreur interne"));
        // The notice that the document must be closed comes in both rounds; a modified document
        // adds a second box after it. The notice is therefore at index 0 either way.
        ASSERT_EQ(Boxes.Texts.size(), modified ? 2u : 1u);
        EXPECT_EQ(Boxes.Texts[0], "Erreur interne. Le document \"" +
                                      host::Utf16ToUtf8(MakeFile(modified ? "m.rtf" : "u.rtf")) +
                                      "\" doit être fermé.");
        EXPECT_FALSE(Dispatcher().IsOpen(*broken));
        EXPECT_EQ(model::CriticalChangeDepth(), 0);
        EXPECT_FALSE(shell::IsHandlingEmergency());
        EXPECT_EQ(Dispatcher().OpenDocuments().size(), 1u) << "the other document stays";
        // Closes the survivor so that the next round again begins with an empty list, on which the
        // index and the count of one above depend.
        Dispatcher().CloseDocument(Dispatcher().OpenDocuments()[0], true);
    }
}

TEST_F(MainFormTest, WhenTheProgramsMediumGoesModifiedDocumentsKeepRecoveryCopiesHere)
{
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("modifie.rtf")));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("intact.rtf")));
    // Of the two documents only this one has changes to lose, so only one copy is expected.
    Dispatcher().OpenDocuments()[0]->SetModified(true);
    m_main->Show();
    m_main->ProgramMediumGone();
    EXPECT_TRUE(PumpUntil([] { return platform::App().QuitPosted(); })) << "closes without asking";
    // The program closes with a modified document open and still shows no box; the recovery copy
    // takes the place of the question about saving.
    EXPECT_TRUE(Boxes.Texts.empty());
    EXPECT_TRUE(shell::DriveRemoved());
    // Freeing the dispatcher before looking for copies shows that this copy survives the closing
    // of its document, unlike the copies of an ordinary session, which go with it.
    shell::FreeDocDispatcher();
    const std::vector<std::u16string> copies = shell::FindRecoveryCopies();
    ASSERT_EQ(copies.size(), 1u) << "the modified document only, kept after it closed";
    // Finding the folder at position 0, with the search limited to position 0, is a test for
    // "starts with": the copy lies in the local temporary folder.
    EXPECT_EQ(copies[0].rfind(platform::LocalTempFolder(), 0), 0u);
    ::unlink(host::Utf16ToUtf8(copies[0]).c_str());
    // The removal flags belong to the process, not to the form, so they are cleared for the tests
    // that follow. A new dispatcher replaces the one freed above.
    shell::SetDriveRemoval(false, false);
    shell::CreateDocDispatcher();
}

TEST_F(MainFormTest, RecoveryCopiesLeaveADocumentBeingPrintedAlone)
{
    // An interval of 1 ms makes a copy due after the 2 ms pauses below, so the test need not wait
    // for a real interval. The setting lasts as long as this object.
    TScopedEnvironment interval("CORVALEN_RECOVERY_INTERVAL_MS", "1");
    // Gathers the contents of all recovery copies in the temporary folder, recognised by their
    // extension. A copy that cannot be read still adds an empty string, so the number of strings
    // equals the number of files.
    const auto copies = [] {
        std::vector<std::string> texts;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(host::Utf16ToUtf8(platform::GetTempFolder())))
            if (entry.path().extension() == ".cvb")
                texts.push_back(host::ReadFileString(entry.path().string()).value_or(""));
        return texts;
    };
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("imprime.rtf")));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("libre.rtf")));
    model::TDoc* printed = Dispatcher().OpenDocuments()[0];
    // Both documents are modified, so the printing flag is the only thing that can keep one of
    // them from getting a copy.
    for (model::TDoc* doc : Dispatcher().OpenDocuments())
        doc->SetModified(true);
    printed->SetStateFlag(model::TStateFlag::BeingPrinted, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The timer's work is called directly; no real timer has to fire, and the copies are on disk
    // when the call returns.
    m_main->TimerTick(shell::MainTimer::Periodic);
    std::vector<std::string> texts = copies();
    ASSERT_EQ(texts.size(), 1u);
    // A copy contains its document's file name, which tells which of the two was written.
    EXPECT_NE(texts[0].find("libre.rtf"), std::string::npos);
    EXPECT_EQ(texts[0].find("imprime.rtf"), std::string::npos);

    // Once printing is over, the next round writes its copy too.
    printed->SetStateFlag(model::TStateFlag::BeingPrinted, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_main->TimerTick(shell::MainTimer::Periodic);
    EXPECT_EQ(copies().size(), 2u);
    // Freeing the dispatcher closes both documents. In an ordinary closing the copies are removed
    // with them, so the folder has to be free of copies afterwards.
    shell::FreeDocDispatcher();
    EXPECT_TRUE(copies().empty()) << "closing the documents takes their copies away";
    shell::CreateDocDispatcher();
}

TEST_F(MainFormTest, TimedCopiesWaitWhileALongOperationRuns)
{
    TScopedEnvironment interval("CORVALEN_RECOVERY_INTERVAL_MS", "1");
    const auto copies = [] {
        int32_t count = 0;
        // Adds 1 for each file with the extension of a recovery copy; the comparison counts as 0
        // or 1.
        for (const fs::directory_entry& entry :
             fs::directory_iterator(host::Utf16ToUtf8(platform::GetTempFolder())))
            count += entry.path().extension() == ".cvb";
        return count;
    };
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("longue.rtf")));
    Dispatcher().OpenDocuments()[0]->SetModified(true);
    {
        // The autocorrection over a document holds it for as long as its popup waits.
        const platform::TProgramStateScope running(platform::ProgramState::LongOperation);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_main->TimerTick(shell::MainTimer::Periodic);
        EXPECT_EQ(copies(), 0) << "no copy while the operation changes the document";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The document is still modified and its copy still due, so a skipped round only delays the
    // copy and does not cancel it.
    m_main->TimerTick(shell::MainTimer::Periodic);
    EXPECT_EQ(copies(), 1) << "the next round after it writes the copy";
    shell::FreeDocDispatcher();
    shell::CreateDocDispatcher();
}

TEST_F(MainFormTest, FilesDroppedOnTheMainWindowOpen)
{
    // The space in this name has to be written as %20 in the address below, so opening the file
    // also tests that addresses are decoded.
    MakeFile("deux x.rtf");
    // Two file addresses, each line ended by a carriage return and a line feed as in the
    // text/uri-list format. The final line end must not count as a third, empty address.
    const std::string uris = "file://" + host::Utf16ToUtf8(MakeFile("un.rtf")) + "\r\nfile://" +
                             (m_folder / "deux%20x.rtf").string() + "\r\n";
    host::TDropTarget& drops = m_main->FileDrops();
    host::TDragInfo text;
    text.Types = {"text/plain;charset=utf-8"};
    // Copying is allowed here, so the refusal can only come from the type of the data.
    text.Allowed = host::DropEffect::Copy;
    EXPECT_EQ(drops.DragEnter(text), host::DropEffect::None) << "text is no file to open";
    /// The addresses, read at the drop.
    class TUris final : public host::TDropData {
    public:
        explicit TUris(std::string list) : m_list(std::move(list)) {}
        std::vector<std::string> Types() const override { return {"text/uri-list"}; }
        // Hands the list out for its own type only. For another type the output is emptied and the
        // answer is false, as for a source that does not offer it.
        bool Read(std::string_view type, size_t, std::string& out) override
        {
            out = type == "text/uri-list" ? m_list : std::string();
            return type == "text/uri-list";
        }

    private:
        std::string m_list;
    } data(uris);
    host::TDragInfo files;
    files.Types = {"text/uri-list"};
    files.Allowed = host::DropEffect::Copy | host::DropEffect::Move;
    // Both copying and moving are allowed and Copy is answered, so the source is not told that its
    // files were moved away.
    EXPECT_EQ(drops.Drop(files, data), host::DropEffect::Copy);
    ASSERT_EQ(Dispatcher().OpenDocuments().size(), 2u);
    // The second address became the second document, and its name holds a real space again: order
    // and decoding are checked together.
    EXPECT_EQ(Dispatcher().OpenDocuments()[1]->FileName, MakeFile("deux x.rtf"));
}

TEST_F(MainFormTest, FullScreenTwiceGivesTheMainWindowAndEveryDocumentWindowTheirPlaceBack)
{
    docwindow::InstallDefaultServices();
    m_main->SetBounds(30, 40, 800, 600);
    m_main->Show();
    // Documents now open restored instead of maximised, so the test can give each window a place
    // of its own. The option is set back once both are open.
    platform::LiveOptions().NewDocMaximize = false;
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("un.rtf")));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("deux.rtf")));
    platform::LiveOptions().NewDocMaximize = true;
    std::vector<host::THwnd> windows;
    for (model::TDoc* doc : Dispatcher().OpenDocuments())
        windows.push_back(docwindow::DocFormOf(*doc)->Handle());
    ASSERT_EQ(windows.size(), 2u);
    // One window is restored at a known place and the other maximised, so that both kinds of state
    // have to be brought back.
    host::SetWindowPlacement(windows[0], {host::SW_SHOWNORMAL, {}, {}, {10, 20, 310, 220}});
    host::ShowWindow(windows[1], host::SW_SHOWMAXIMIZED);
    // Takes a snapshot with one entry for each document window, holding its show command and
    // restored rectangle, and then one for the main window. In that last entry, index 2, the
    // number is the window's style, not a show command.
    const auto placements = [&windows, this] {
        std::vector<std::pair<uint32_t, host::TRect>> out;
        for (const host::THwnd window : windows) {
            host::TWindowPlacement placement;
            host::GetWindowPlacement(window, placement);
            out.emplace_back(placement.ShowCmd, placement.NormalPosition);
        }
        host::TRect main;
        host::GetWindowRect(m_main->Handle(), main);
        out.emplace_back(uint32_t(host::GetWindowLongPtr(m_main->Handle(), host::GWL_STYLE)), main);
        return out;
    };
    const auto before = placements();
    ASSERT_EQ(before[1].first, uint32_t(host::SW_SHOWMAXIMIZED));
    ASSERT_NE(before[2].first & host::WS_CAPTION, 0u);

    shell::TCommandManager& manager = shell::GetCommandManager();
    // A reference to the live options: the ruler is switched on through it for this test, and the
    // copy made next puts everything back at the end.
    platform::TViewControls& controls = platform::GetOptionsHolder().ViewControls[0];
    const platform::TViewControls controlsBefore = controls;
    controls.HorizontalRuler = 1;
    docwindow::TDocForm* restored = docwindow::DocFormOf(*Dispatcher().OpenDocuments()[0]);
    // The ruler option takes effect on an open window only when its layout is refreshed. The check
    // after it makes sure there is a visible ruler for full screen to hide.
    restored->RefreshLayout();
    ASSERT_TRUE(restored->Ruler->Visible());
    EXPECT_TRUE(manager.Execute(TCommandId::FullScreen));
    EXPECT_FALSE(restored->Ruler->Visible()) << "full screen hides the rulers by default";
    const auto during = placements();
    // The style of the main window, entry 2, must have lost both its caption and its sizing
    // border.
    EXPECT_EQ(during[2].first & (host::WS_CAPTION | host::WS_THICKFRAME), 0u) << "no border in full screen";
    EXPECT_EQ(during[2].second, host::GetScreenRect()) << "the main window fills the screen";
    EXPECT_EQ(during[1].first, uint32_t(host::SW_SHOWMAXIMIZED)) << "the active document fills it too";
    // A window moved meanwhile still gets its place of before.
    host::SetWindowPlacement(windows[0], {host::SW_SHOWNORMAL, {}, {}, {40, 40, 100, 100}});
    EXPECT_TRUE(manager.Execute(TCommandId::FullScreen));
    // Compares the complete snapshots: show commands and places of both documents, and style and
    // rectangle of the main window. The place given to the first window during full screen must
    // not show up here.
    EXPECT_EQ(placements(), before);
    EXPECT_TRUE(restored->Ruler->Visible()) << "and gives them back";
    controls = controlsBefore;
    EXPECT_EQ(Dispatcher().State() & 0x10, 0) << "the layout bit is cleared";
    // Goes through a copy of the list, because closing a document takes it out of the dispatcher's
    // own list.
    for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
        Dispatcher().CloseDocument(doc, true);
}

TEST_F(MainFormTest, DocumentWindowsFillTheClientOfDocumentsAndFollowItsSize)
{
    docwindow::InstallDefaultServices();
    m_main->SetBounds(0, 0, 800, 600);
    m_main->Show();
    // Compares sizes only: the document window's outer width and height against the client area
    // that holds the documents. The position does not enter into it.
    auto fills = [this](const model::TDoc& doc) {
        host::TRect client, window;
        host::GetClientRect(m_main->ClientWindow(), client);
        host::GetWindowRect(docwindow::DocFormOf(doc)->Handle(), window);
        return client.Width() == window.Width() && client.Height() == window.Height();
    };
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("un.rtf")));
    model::TDoc& first = *Dispatcher().OpenDocuments()[0];
    EXPECT_EQ(docwindow::DocFormOf(first)->WindowState(), platform::wsMaximized);
    EXPECT_TRUE(fills(first));
    // Changing the main window alone has to resize the maximised document inside it, with no
    // message pumping in between.
    m_main->SetBounds(0, 0, 640, 480);
    EXPECT_TRUE(fills(first)) << "the window follows the main window's size";

    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("deux.rtf")));
    EXPECT_TRUE(fills(*Dispatcher().OpenDocuments()[1]))
        << "the next window takes the state of the active one";

    // The last window left restored makes the next ones open restored.
    Dispatcher().CloseDocument(Dispatcher().OpenDocuments()[1], true);
    // Restoring the last remaining window and then closing it is what turns the option for new
    // windows off; the next document shows the effect by opening restored.
    docwindow::DocFormOf(first)->SetWindowState(platform::wsNormal);
    Dispatcher().CloseDocument(&first, true);
    platform::App().ProcessMessages();
    EXPECT_FALSE(platform::LiveOptions().NewDocMaximize);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("trois.rtf")));
    EXPECT_EQ(docwindow::DocFormOf(*Dispatcher().OpenDocuments()[0])->WindowState(), platform::wsNormal);
    // The closing above changed this shared option, so it is set back for the tests that follow.
    platform::LiveOptions().NewDocMaximize = true;
    Dispatcher().CloseDocument(Dispatcher().OpenDocuments()[0], true);
    docwindow::UninstallDefaultServices();
}

TEST_F(MainFormTest, TheIdleWorkShowsACaretAPaintHidAfterABlink)
{
    layout::TFontManager fonts;
    docwindow::InstallDefaultServices();
    m_main->Show();
    // Start-up is ended first, since idle work is what this test exercises.
    host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("un.rtf")));
    model::TDoc& doc = *Dispatcher().OpenDocuments()[0];
    docwindow::TDocForm& form = *docwindow::DocFormOf(doc);
    platform::App().ProcessMessages();
    host::SetFocus(form.Handle());
    // The caret can only be shown at a place that has been laid out and arranged on a page, so
    // both are done before it is updated. Without the focus set above, the window would not be the
    // one holding the caret.
    model::Services().View().EnsureLayoutAtCaret(doc);
    model::Services().View().ArrangePages(doc);
    form.Caret().Update();
    ASSERT_TRUE(form.ModeWord & docwindow::mm::CaretShown);
    // A typed character's paint hides the caret and leaves it hidden.
    doc.Window()->HideCaret();
    // Run right after the hiding, this idle round must leave the caret hidden, otherwise it would
    // flicker between two typed characters.
    m_main->OnIdle();
    EXPECT_FALSE(form.ModeWord & docwindow::mm::CaretShown) << "not before a blink has passed";
    // Waits for the system's blink time and 50 ms more, so the test does not depend on the exact
    // moment at which the blink time is over.
    std::this_thread::sleep_for(std::chrono::milliseconds(host::GetCaretBlinkTime() + 50));
    m_main->OnIdle();
    EXPECT_TRUE(form.ModeWord & docwindow::mm::CaretShown);
    Dispatcher().CloseDocument(&doc, true);
    docwindow::UninstallDefaultServices();
}

TEST_F(MainFormTest, StatusBarFieldsHoldTheirTextsSideBySideAtEveryWidth)
{
    // The main window is not shown: the bar has no window of its own when it first takes the texts,
    // as when the program starts without a file.
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("lettre.rtf")));
    // The modified state gives field 2 a text of its own, "Modifié", so more fields have something
    // to fit.
    Dispatcher().ActiveDoc()->SetModified(true);
    shell::UpdateUINow();
    shell::TStatusBar& bar = *m_main->StatusBar();
    ASSERT_EQ(bar.FieldText(2), "Modifié");
    ASSERT_FALSE(bar.FieldText(0).empty());
    graphics::TCanvas measure;
    measure.SetHandle(&graphics::ScreenDC());
    // Measures with the bar's own font on the screen's device, so the widths compared below are
    // those of the text as the bar draws it.
    measure.SetFont(bar.Canvas().Font());
    const uint32_t saved = bar.ShownFields();
    // The fields shown by default, then all of them.
    for (const uint32_t shown : {saved, 0xFFFFFu}) {
        bar.SetShownFields(shown);
        for (const int32_t width : {320, 480, 640, 800, 1024, 1600}) {
            SCOPED_TRACE(std::to_string(width) + " pixels, fields " + std::to_string(shown));
            // The main window's width: the bar follows it.
            m_main->SetClientSize(width, m_main->ClientHeight());
            // A bar 370 pixels wide is accepted even when the window is narrower: at a width of
            // 320 the limit is 370, at 480 it is 480.
            ASSERT_LE(bar.Width(), std::max(width, 370));
            std::vector<std::pair<host::TRect, int>> fields;
            for (int field = 0; field < shell::StatusFieldCount; ++field) {
                const host::TRect rect = bar.FieldRect(field);
                // An empty rectangle stands for a field that is not shown at this width; it has
                // neither a place nor a text to check.
                if (rect.IsEmpty())
                    continue;
                fields.push_back({rect, field});
                EXPECT_GE(rect.Left, 0) << "field " << field;
                EXPECT_LE(rect.Right, bar.Width()) << "field " << field;
                // The text, drawn a margin in from the field's left, ends inside the field.
                if (const std::string& text = bar.FieldText(field); !text.empty()) {
                    EXPECT_GE(rect.Width(), measure.TextWidth(text) + 6)
                        << "field " << field << " \"" << text << "\"";
                }
            }
            EXPECT_TRUE(!fields.empty());
            // Fields need not lie in the order of their numbers. Once sorted by left edge,
            // comparing neighbours is enough: if each ends before the next begins, no two of them
            // overlap.
            std::sort(fields.begin(), fields.end(),
                      [](const auto& a, const auto& b) { return a.first.Left < b.first.Left; });
            for (size_t i = 1; i < fields.size(); ++i)
                EXPECT_LE(fields[i - 1].first.Right, fields[i].first.Left)
                    << "fields " << fields[i - 1].second << " and " << fields[i].second << " overlap";
        }
    }
    // The canvas only borrowed the screen's device, so it lets go of it before it is destroyed.
    measure.SetHandle(nullptr);
    bar.SetShownFields(saved);
    Dispatcher().ActiveDoc()->SetModified(false);
    Dispatcher().CloseDocument(Dispatcher().ActiveDoc(), true);
}

TEST_F(MainFormTest, TheProgressGaugeRepaintsOnlyWhenItGainsABlock)
{
    m_main->Show();
    shell::TStatusBar& bar = *m_main->StatusBar();
    ASSERT_TRUE(PumpUntil([&] { return bar.Visible() && bar.PaintCount() > 0; }));
    m_main->BeginProgress(100, u"Chargement");
    // Pumps for the full second, so the paints caused by showing the window and starting the
    // progress are over before they are counted.
    PumpUntil([] { return false; });
    const int32_t paints = bar.PaintCount();
    // Steps 1 and 2 of 100 do not fill another block, so they must cause no paint; step 3 does. No
    // messages are pumped between the calls, so the paint has to happen inside SetProgress itself.
    bar.SetProgress(1);
    bar.SetProgress(2);
    EXPECT_EQ(bar.PaintCount(), paints);
    bar.SetProgress(3);
    EXPECT_GT(bar.PaintCount(), paints);
    m_main->EndProgress(true);
}

TEST_F(MainFormTest, TheStatusBarShowsTheTypingModeTheInsertKeySwitchesAndTheWritingGoal)
{
    shell::ResetCommandManager();
    // A goal of 10 words set when the document had one: two were added since.
    const fs::path file = m_folder / "objectif.rtf";
    // The three words less the one that was there at the start give 2 of the 10 words aimed at,
    // the text expected in field 13.
    std::ofstream(file) << "{\\rtf1\\ansi\\wrttargtype2\\wrttarg10\\wrttargrelto1 Un deux trois\\par}";
    ASSERT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(file.string())));
    shell::TStatusBar& bar = *m_main->StatusBar();
    shell::UpdateUINow();
    EXPECT_EQ(bar.FieldText(3), "Insertion");
    EXPECT_EQ(bar.FieldText(13), "   2 mots sur 10   ");
    // Three presses go to overwrite, back to insertion and to overwrite again, so the command is
    // seen to switch both ways and not merely to set a mode.
    for (const char* expected : {"Refrappe", "Insertion", "Refrappe"}) {
        ASSERT_TRUE(shell::GetCommandManager().Execute(TCommandId::InsertOverwrite));
        EXPECT_EQ(bar.FieldText(3), expected) << "at once, without waiting for idle time";
    }
    shell::ResetCommandManager();
    Dispatcher().CloseDocument(Dispatcher().ActiveDoc(), true);
}

TEST_F(MainFormTest, OnlyAReachedWritingGoalBlinks)
{
    m_main->Show();
    shell::TStatusBar& bar = *m_main->StatusBar();
    ASSERT_TRUE(PumpUntil([&] { return bar.Visible() && bar.PaintCount() > 0; }));
    // The text has three words and the goals count from 0: with a goal of 50 it is not reached,
    // with a goal of 2 it is. Only the second may blink.
    for (const auto& [target, blinks] : {std::pair{50, false}, std::pair{2, true}}) {
        SCOPED_TRACE(target);
        const fs::path file = m_folder / ("but" + std::to_string(target) + ".rtf");
        std::ofstream(file) << "{\\rtf1\\ansi\\wrttargtype2\\wrttarg" << target
                            << "\\wrttargrelto0 Un deux trois\\par}";
        ASSERT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(file.string())));
        shell::UpdateUINow();
        // Lets the paints caused by opening the document and refreshing the bar finish, so that a
        // later one can only come from the blinking.
        PumpUntil([] { return false; });
        const int32_t paints = bar.PaintCount();
        bar.BlinkGoal();
        // For the goal not reached, this waits its full time to show that no paint follows. For
        // the reached one it ends at the first paint.
        EXPECT_EQ(PumpUntil([&] { return bar.PaintCount() > paints; }), blinks);
        Dispatcher().CloseDocument(Dispatcher().ActiveDoc(), true);
    }
}

TEST(FloatingToolbarTest, ItsRowsGiveItsSizeAndItOpensUnderTheButtonInsideTheWorkArea)
{
    // Three buttons, a row break and one more button; the 5 after the 0 is never looked at. With
    // buttons of 24 and 2 added to each, the size is 2 + 2 + 3 * 26 = 82 wide and 2 * 26 + 4 = 56
    // high.
    const int32_t two[] = {1, 2, 3, shell::FloatingRowBreak, 4, 0, 5};
    EXPECT_EQ(shell::FloatingToolbarClientSize(two, 24, 2), (host::TSize{2 + 2 + 3 * 26, 2 * 26 + 2 + 2}))
        << "the first row is the widest; the list ends at 0";
    // Here the widest row is the last one, with no break after it, and the width is 2 + 78 = 80
    // instead of 82. The list has no 0, so its end also ends the buttons.
    const int32_t wider[] = {1, shell::FloatingRowBreak, 2, 3, 4};
    EXPECT_EQ(shell::FloatingToolbarClientSize(wider, 24, 2), (host::TSize{2 + 3 * 26, 2 * 26 + 2 + 2}));
    const std::span<const int32_t> kind = shell::FloatingToolbarKind(0).Commands;
    EXPECT_EQ(kind.size(), 12u);
    EXPECT_EQ(shell::FloatingToolbarKind(0).Caption, "Type d'objet");

    const host::TRect work{0, 0, 1000, 700};
    struct TCase {
        const char* Name;
        host::TRect Button;
        int32_t Padded;
        host::TPoint Place;
    };
    // The toolbar measures 160 by 90. Under a button ending at 917, 317 it goes to 757, 317. Under
    // one ending at 617 it would reach 707, beyond the work area's 700, so its top moves to 700 -
    // 90 - 5 = 605, or 601 with a padded border of 4.
    const TCase cases[] = {
        {"under the button, right edges together", {900, 300, 917, 317}, 0, {917 - 160, 317}},
        {"near the bottom: moved up above it", {900, 600, 917, 617}, 0, {917 - 160, 700 - 90 - 5}},
        {"the padded border counts", {900, 600, 917, 617}, 4, {917 - 160, 700 - 90 - 4 - 5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const host::TPoint place = shell::FloatingToolbarPlace(c.Button, {160, 90}, work, c.Padded);
        EXPECT_EQ(place.X, c.Place.X);
        EXPECT_EQ(place.Y, c.Place.Y);
    }
}

TEST_F(MainFormTest, TheBrowseButtonsToolbarOpensUnderItKeepsItsPlaceAndGoesOnAKey)
{
    layout::TFontManager fonts;
    docwindow::InstallDefaultServices();
    shell::ResetCommandManager();
    m_main->Show();
    host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    // A document has to be open, since the toolbar hangs from the browse button on that document's
    // vertical scroll bar.
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("objets.rtf")));
    model::TDoc& doc = *Dispatcher().ActiveDoc();
    docwindow::TDocForm& form = *docwindow::DocFormOf(doc);
    platform::App().ProcessMessages();
    ASSERT_TRUE(form.VerticalBar && form.VerticalBar->HasWindow());

    ASSERT_TRUE(shell::GetCommandManager().Execute(TCommandId::BrowseObject));
    shell::TFloatingToolbar* toolbar = shell::BrowseObjectToolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->IsShowing());
    EXPECT_EQ(toolbar->Caption(), "Type d'objet");
    EXPECT_EQ(form.VerticalBar->PressedPart, 5) << "the browse button looks pressed";
    // Two rows: "Image" starts the second, under "Rechercher".
    const shell::TBarLayout& layout = toolbar->Bar().Layout();
    ASSERT_EQ(layout.Items.size(), 11u);
    EXPECT_EQ(layout.RowsUsed, 2);
    EXPECT_EQ(layout.Items[6].Command, TCommandId::BrowsePicture);
    EXPECT_EQ(layout.Items[6].Left, layout.Items[0].Left);
    EXPECT_GT(layout.Items[6].Top, layout.Items[0].Top);

    host::TRect button = form.VerticalBar->PartRects[5];
    // The part's rectangle is in the scroll bar's own coordinates, so its lower right corner is
    // converted to the screen's before it is compared with the toolbar.
    host::TPoint corner{button.Right, button.Bottom};
    host::ClientToScreen(form.VerticalBar->Handle(), corner);
    host::TRect placed;
    ASSERT_TRUE(host::GetWindowRect(toolbar->Handle(), placed));
    EXPECT_EQ(placed.Right, corner.X);
    // At most the button's bottom, not equal to it: the toolbar may have been moved up to stay
    // inside the work area.
    EXPECT_LE(placed.Top, corner.Y);

    // Dragged away while a document is open: it stays.
    host::SetWindowPos(toolbar->Handle(), host::NullHwnd, placed.Left - 80, placed.Top - 80, 0, 0,
                       host::SWP_NOSIZE | host::SWP_NOZORDER | host::SWP_NOACTIVATE);
    host::TRect after;
    // Read straight after the attempted move with no messages pumped, so the move itself must be
    // refused, not undone later.
    ASSERT_TRUE(host::GetWindowRect(toolbar->Handle(), after));
    EXPECT_EQ(after.Left, placed.Left);
    EXPECT_EQ(after.Top, placed.Top);

    // A key closes it and the browse button comes back up; it is kept for the next time.
    host::SendMessage(toolbar->Handle(), host::WM_KEYDOWN, 0x1B, 0);
    EXPECT_FALSE(toolbar->IsShowing());
    EXPECT_EQ(form.VerticalBar->PressedPart, platform::TScrollBarEx::NoPart);
    ASSERT_TRUE(shell::GetCommandManager().Execute(TCommandId::BrowseObject));
    EXPECT_EQ(shell::BrowseObjectToolbar(), toolbar);
    EXPECT_TRUE(toolbar->IsShowing());
    // The toolbar is kept between uses, so it is freed here by hand, while the document and the
    // services still exist.
    shell::FreeBrowseObjectToolbar();
    Dispatcher().CloseDocument(&doc, true);
    shell::ResetCommandManager();
    docwindow::UninstallDefaultServices();
}

TEST_F(MainFormTest, CommandsReachTheirButtonsAndBoxesOnTheShownBars)
{
    m_main->SetBounds(0, 0, 1900, 900);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("barres.rtf")));
    shell::TCommandManager& manager = shell::GetCommandManager();
    shell::TCommandBarBand& band = *m_main->Band();
    std::vector<std::vector<int32_t>> menus;
    // Called in place of showing the menu, which would wait for a user. It records the command
    // held in each item's Tag, and refers to a local list, so it is removed at the end of the
    // test.
    shell::TCommandBar::SetMenuTracker([&menus](platform::TPopupMenu& menu, host::TPoint) {
        EXPECT_TRUE(shell::TCommandBar::IsDropDownOpen()) << "no overflow window opens over it";
        std::vector<int32_t> commands;
        for (int32_t i = 0; i < menu.Items()->GetCount(); ++i)
            commands.push_back(int32_t(menu.Items()->GetItem(i)->Tag()));
        menus.push_back(commands);
    });
    // The button whose face opens a menu drops it once, from the bar or from its overflow window.
    ASSERT_TRUE(manager.Execute(TCommandId::SpaceBeforeAfter));
    // Exactly one menu: a button found both on its bar and in the overflow window must not drop it
    // twice.
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_GE(menus[0].size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(menus[0].begin(), menus[0].begin() + 3),
              (std::vector<int32_t>{Id(TCommandId::ToggleSpaceBefore), Id(TCommandId::ToggleSpaceAfter),
                                    Id(TCommandId::ToggleSpaceBeforeAfter)}))
        << "the \"SPACEBEFOREAFTER\" menu";
    for (int32_t i = 0; i < shell::BarCount; ++i)
        EXPECT_FALSE(band.Bar(i)->IsOverflowShown()) << "bar " << i << ": closed under the menu";
    EXPECT_FALSE(shell::TCommandBar::IsDropDownOpen());

    // The font size box takes the focus and drops its list.
    platform::TAdvComboBox* sizes = nullptr;
    // A box may sit on its bar or, when the bar lacks room, in that bar's overflow window. The
    // search takes the first one found in either place.
    for (int32_t i = 0; i < shell::BarCount && !sizes; ++i) {
        shell::TCommandBar* bar = band.Bar(i);
        sizes = bar->ComboBox(Id(TCommandId::FontSize));
        if (!sizes && bar->OverflowBar())
            sizes = bar->OverflowBar()->ComboBox(Id(TCommandId::FontSize));
    }
    ASSERT_NE(sizes, nullptr);
    ASSERT_TRUE(manager.Execute(TCommandId::FontSizeList));
    EXPECT_TRUE(sizes->DroppedDown());
    sizes->SetDroppedDown(false);

    // With the bars hidden nothing is reached: no menu, and the command reports no control.
    band.SetVisible(false);
    menus.clear();
    EXPECT_TRUE(manager.Execute(TCommandId::SpaceBeforeAfter));
    EXPECT_TRUE(menus.empty());
    band.SetVisible(true);
    EXPECT_FALSE(band.InvokeToolbarCommand(12345678)) << "a command on no bar";
    shell::TCommandBar::SetMenuTracker(nullptr);
}

TEST_F(MainFormTest, ANarrowWindowScrollsItsBarsAndACommandBringsItsBarIn)
{
    m_main->SetBounds(0, 0, 1900, 900);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("defile.rtf")));
    shell::TCommandBarBand& band = *m_main->Band();
    platform::TControl& control = band;
    // Resizes the band alone, through its base class, and leaves the main window's own width as it
    // is.
    const auto resize = [&control](int32_t width) {
        control.SetBounds(control.Left(), control.Top(), width, control.Height());
    };
    resize(3000);
    EXPECT_FALSE(band.Scrolling()) << "every bar fits";
    // At 420 pixels the bars no longer fit in the band, so the two scroll buttons appear, one at
    // each end of it.
    resize(420);
    ASSERT_TRUE(band.Scrolling());
    shell::TBandScrollButton* back = band.ScrollButton(true);
    shell::TBandScrollButton* on = band.ScrollButton(false);
    ASSERT_TRUE(back && on);
    EXPECT_TRUE(back->Visible() && on->Visible());
    EXPECT_FALSE(back->Enabled()) << "nothing before the first bar";
    EXPECT_TRUE(on->Enabled());
    EXPECT_EQ(back->Left(), 0);
    EXPECT_EQ(on->Left() + on->Width(), band.Width());
    // Kept as the starting point: one click on each button must lead back to exactly this bar.
    const int32_t first = band.FirstShown();
    EXPECT_TRUE(band.Bar(first)->Visible());

    // The on button shows the next bar first; back returns.
    on->Click();
    EXPECT_GT(band.FirstShown(), first);
    EXPECT_FALSE(band.Bar(first)->Visible());
    EXPECT_TRUE(back->Enabled());
    back->Click();
    EXPECT_EQ(band.FirstShown(), first);

    // A command on the help bar (at the far end) brings that bar into view.
    ASSERT_FALSE(band.Bar(shell::HelpBarIndex)->Visible());
    const int32_t helpCommand = band.Bar(shell::HelpBarIndex)->Layout().Items.front().Command;
    // The first command on the help bar may be disabled in this setting. A refusal is accepted
    // then, and the bar is required to be in view only when the command is enabled.
    EXPECT_TRUE(band.InvokeToolbarCommand(helpCommand) ||
                !shell::GetCommandManager().IsEnabled(platform::TCommandId(helpCommand)));
    if (shell::GetCommandManager().IsEnabled(platform::TCommandId(helpCommand))) {
        EXPECT_TRUE(band.Bar(shell::HelpBarIndex)->Visible());
    }
    // Wide again: no scrolling, and the help bar ends at the band's right edge.
    resize(3000);
    EXPECT_FALSE(band.Scrolling());
    EXPECT_FALSE(back->Visible());
    shell::TCommandBar& help = *band.Bar(shell::HelpBarIndex);
    EXPECT_EQ(help.Left() + help.Width(), band.Width());
}

} // namespace

TEST_F(MainFormTest, TheTabBarsMenuDocksItAtASideAsVerticalButtonsOrFullWidthTabs)
{
    platform::TViewOptions& view = platform::ViewOptions();
    // The options are changed in place through the reference, by this test and by the commands it
    // runs; this copy puts all of them back at the end.
    const platform::TViewOptions kept = view;
    view.Flags &= ~0x800u;
    m_main->Show();
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("un.rtf")));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("deux.rtf")));
    shell::TDocBar& bar = *m_main->DocBar();
    shell::TCommandManager& manager = shell::GetCommandManager();
    // Docks the bar as a user would, through a command. The repaint makes the captions actually be
    // drawn, and the wait lets the resulting messages be handled.
    auto dock = [&](int32_t command) {
        EXPECT_TRUE(manager.Execute(platform::TCommandId(command)));
        shell::UpdateUINow();
        bar.Repaint(); // the captions, turned for vertical buttons
        PumpUntil([] { return false; });
    };
    struct TCase {
        int32_t Command;
        platform::TAlign Align;
        bool Vertical;
        int32_t TabThickness;
    };
    const int32_t thickness = shell::DocBarMetric::RowHeight;
    // The cases build on one another, so their order matters: the first docks left with vertical
    // buttons, the second switches those off in the same place, the third moves right and still
    // has full-width tabs. The last goes to the top, where the tabs lie side by side.
    const TCase cases[] = {
        {Id(TCommandId::DocBarLeft), platform::alLeft, true, thickness},
        {Id(TCommandId::DocBarVerticalButtons), platform::alLeft, true,
         0}, // full-width tabs: as wide as the bar, less its edges
        {Id(TCommandId::DocBarRight), platform::alRight, true, 0},
        {Id(TCommandId::DocBarTop), platform::alTop, false, thickness},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        dock(c.Command);
        EXPECT_EQ(bar.Align(), c.Align);
        // The place is a choice of five; "vertical buttons" is checked while they are on.
        EXPECT_EQ(manager.GetChecked(platform::TCommandId(c.Command)) == shell::TChecked::Yes,
                  c.Command != TCommandId::DocBarVerticalButtons);
        const shell::TTabLayout& layout = bar.Layout();
        EXPECT_EQ(layout.Vertical, c.Vertical);
        ASSERT_EQ(layout.Tabs.size(), 2u);
        if (c.Align == platform::alTop) {
            EXPECT_EQ(bar.Height(), shell::DocBarThickness(1));
            EXPECT_EQ(layout.Tabs[0].Height(), thickness);
        } else if (c.TabThickness) {
            EXPECT_EQ(bar.Width(), shell::DocBarThickness(1));
            EXPECT_EQ(layout.Tabs[0].Width(), thickness);
        } else {
            // With full-width tabs the bar takes its width from the options, and a tab may be at
            // most 5 pixels narrower than the bar. Its height is then the thickness of a row.
            EXPECT_EQ(bar.Width(), view.DocBarWidth);
            EXPECT_EQ(layout.Tabs[0].Height(), thickness);
            EXPECT_GE(layout.Tabs[0].Width(), view.DocBarWidth - 5);
        }
    }
    view = kept;
}

TEST_F(MainFormTest, TheTabBarShowsFromTheSecondDocumentAndHidesWhenOneIsLeft)
{
    m_main->Show();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("seul.rtf")));
    shell::UpdateUINow();
    EXPECT_FALSE(bar.Visible()) << "a lone document has no tab bar";
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("second.rtf")));
    shell::UpdateUINow();
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Layout().Tabs.size(), 2u);
    Dispatcher().CloseDocument(Dispatcher().ActiveDoc(), true);
    shell::UpdateUINow();
    EXPECT_FALSE(bar.Visible()) << "hidden again once one is left";

    platform::TViewOptions& view = platform::ViewOptions();
    const platform::TViewOptions kept = view;
    // With the flag cleared, one document is enough for the bar to show. The options are put back
    // before customising is tried, so that each reason for showing the bar is tested alone.
    view.Flags &= ~shell::NoDocBarForOneDocument;
    shell::UpdateUINow();
    EXPECT_TRUE(bar.Visible()) << "shown for one document once the option is off";
    view = kept;
    shell::GetCommandManager().SetCustomizing(true);
    shell::UpdateUINow();
    EXPECT_TRUE(bar.Visible()) << "shown while the command bars are customised";
    shell::GetCommandManager().SetCustomizing(false);
    shell::UpdateUINow();
    EXPECT_FALSE(bar.Visible());
}

TEST_F(MainFormTest, TheTabBarsEdgeDragChangesItsRowsAndADraggedTabMarksWhereItGoes)
{
    platform::TViewOptions& view = platform::ViewOptions();
    const platform::TViewOptions kept = view;
    // In this array entry 1 is the place of the bar and entry 2 the number of rows, which the
    // drags below change.
    view.DocBar[1] = shell::dbpTop;
    m_main->Show();
    for (const char* name : {"a.rtf", "b.rtf", "c.rtf"})
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile(name)));
    shell::UpdateUINow();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_TRUE(bar.Visible());
    // A copy of the order before the drags, used both to show that a cancelled drag changed
    // nothing and to build the order expected after the drop.
    const std::vector<model::TDoc*> order = Dispatcher().OpenDocuments();
    // Passes a mouse message straight to the bar, in the bar's own coordinates, so the real
    // pointer and what lies under it play no part.
    auto send = [&bar](uint32_t msg, int32_t x, int32_t y, host::TWParam keys = 0) {
        platform::TControl::Perform(&bar, msg, keys, host::MakeLParam(x, y));
    };
    using shell::DocBarMetric::Edge;
    using shell::DocBarMetric::RowHeight;

    // The bar's bottom edge: a press there and a drag down give two rows, then five at most, then one.
    send(host::WM_MOUSEMOVE, 40, bar.Height() - 1);
    EXPECT_EQ(bar.Cursor(), 3) << "the vertical sizing cursor over the edge";
    send(host::WM_LBUTTONDOWN, 40, bar.Height() - 1, host::MK_LBUTTON);
    EXPECT_TRUE(bar.ResizingRows());
    // Two edges and two row heights down from the top is the height of a bar with two rows, so the
    // count becomes 2 at once, while the button is still held.
    send(host::WM_MOUSEMOVE, 40, 2 * Edge + 2 * RowHeight, host::MK_LBUTTON);
    EXPECT_EQ(view.DocBar[2], 2);
    EXPECT_EQ(bar.Height(), shell::DocBarThickness(2));
    // Far more than five rows' worth, so the count stops at 5; the move to 3 pixels next shows the
    // lower limit of 1.
    send(host::WM_MOUSEMOVE, 40, 900, host::MK_LBUTTON);
    EXPECT_EQ(view.DocBar[2], 5);
    send(host::WM_MOUSEMOVE, 40, 3, host::MK_LBUTTON);
    EXPECT_EQ(view.DocBar[2], 1);
    send(host::WM_LBUTTONUP, 40, 3);
    EXPECT_FALSE(bar.ResizingRows());
    EXPECT_EQ(bar.Height(), shell::DocBarThickness(1));

    // The first tab dragged over the third shows the mark at the third's left edge; over its own
    // place no mark; far below, the cursor that says it would close; a right press cancels.
    const host::TRect first = bar.Layout().Tabs[0], third = bar.Layout().Tabs[2];
    // A height 8 pixels inside the first tab, the same for all moves along the row, so only the
    // horizontal position decides where the tab would go.
    const int32_t y = first.Top + 8;
    send(host::WM_LBUTTONDOWN, first.Left + 10, y, host::MK_LBUTTON);
    send(host::WM_MOUSEMOVE, third.Left + 10, y, host::MK_LBUTTON);
    EXPECT_EQ(bar.Cursor(), shell::TabDragCursor::Inserts);
    // The middle of the mark, not one of its sides, lies on the third tab's left edge.
    EXPECT_EQ((bar.DragMark().Left + bar.DragMark().Right) / 2, third.Left);
    bar.Repaint();
    send(host::WM_MOUSEMOVE, first.Left + 20, y, host::MK_LBUTTON);
    EXPECT_EQ(bar.Cursor(), shell::TabDragCursor::NoDrop);
    EXPECT_TRUE(bar.DragMark().IsEmpty());
    send(host::WM_MOUSEMOVE, first.Left + 20, bar.Height() + 60, host::MK_LBUTTON);
    EXPECT_EQ(bar.Cursor(), shell::TabDragCursor::Removes);
    send(host::WM_RBUTTONDOWN, first.Left + 20, bar.Height() + 60, host::MK_LBUTTON | host::MK_RBUTTON);
    EXPECT_EQ(bar.Cursor(), 0);
    // The left button is still down when the right press cancels. Its release, at a place where a
    // live drag would close the document, must do nothing any more.
    send(host::WM_LBUTTONUP, first.Left + 20, bar.Height() + 60);
    EXPECT_EQ(Dispatcher().OpenDocuments(), order) << "a cancelled drag closes and moves nothing";

    // A drop on the mark moves the document there.
    send(host::WM_LBUTTONDOWN, first.Left + 10, y, host::MK_LBUTTON);
    send(host::WM_MOUSEMOVE, third.Left + 10, y, host::MK_LBUTTON);
    send(host::WM_LBUTTONUP, third.Left + 10, y);
    EXPECT_TRUE(bar.DragMark().IsEmpty());
    // From a, b, c the first document is dropped before the third, which gives b, a, c.
    EXPECT_EQ(Dispatcher().OpenDocuments(), (std::vector<model::TDoc*>{order[1], order[0], order[2]}));
    view = kept;
}

TEST_F(MainFormTest, ASideBarsGripSnapsVerticalButtonsToWholeColumnsAndKeepsAFullWidthBarsWidth)
{
    platform::TViewOptions& view = platform::ViewOptions();
    const platform::TViewOptions kept = view;
    view.Flags &= ~0x800u;
    // Docks the bar on the left, as the check of its alignment confirms; the flag cleared above
    // gives it vertical buttons one column wide.
    view.DocBar[1] = 3;
    m_main->Show();
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("un.rtf")));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("deux.rtf")));
    shell::UpdateUINow();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_EQ(bar.Align(), platform::alLeft);
    ASSERT_EQ(bar.Width(), shell::DocBarThickness(1));
    // A press on the bar's right edge, a drag by `by` pixels and a release there.
    auto drag = [&bar](int32_t by) {
        const int32_t x = bar.Width() - 1, y = 100;
        platform::TControl::Perform(&bar, host::WM_LBUTTONDOWN, host::MK_LBUTTON, host::MakeLParam(x, y));
        platform::TControl::Perform(&bar, host::WM_MOUSEMOVE, host::MK_LBUTTON, host::MakeLParam(x + by, y));
        platform::TControl::Perform(&bar, host::WM_LBUTTONUP, 0, host::MakeLParam(x + by, y));
        shell::UpdateUINow();
    };
    using shell::DocBarMetric::RowHeight;
    drag(40);
    EXPECT_EQ(view.DocBar[2], 3) << "31 + 40 pixels hold three columns, rounded";
    EXPECT_EQ(bar.Width(), shell::DocBarThickness(3));
    EXPECT_EQ(bar.Layout().Tabs[0].Width(), RowHeight);
    // Dragging 200 pixels to the left goes past the other edge of the bar, yet one column remains.
    drag(-200);
    EXPECT_EQ(view.DocBar[2], 1) << "back to one column";
    EXPECT_EQ(bar.Width(), shell::DocBarThickness(1));

    // Full-width tabs: the width dragged to is kept, within a third of the work area.
    view.Flags |= 0x800u;
    shell::UpdateUINow();
    ASSERT_EQ(bar.Width(), view.DocBarWidth);
    drag(50);
    // The expected width is the one from before the test plus 50, so this also shows that the
    // drags over whole columns left the stored width alone.
    EXPECT_EQ(view.DocBarWidth, kept.DocBarWidth + 50);
    EXPECT_EQ(bar.Width(), view.DocBarWidth);
    // 5000 pixels is more than the limit allows, so the width kept is the largest one permitted
    // for the work area.
    drag(5000);
    EXPECT_EQ(view.DocBarWidth, shell::SideBarMaxWidth(platform::GetWorkArea().Width()));
    view = kept;
}

TEST_F(MainFormTest, AReachedWritingGoalStaysReachedWhenTextIsDeletedAfterwards)
{
    shell::ResetCommandManager();
    const fs::path file = m_folder / "atteint.rtf";
    std::ofstream(file) << "{\\rtf1\\ansi\\wrttargtype2\\wrttarg2\\wrttargrelto0 Un deux trois\\par}";
    ASSERT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(file.string())));
    model::TDoc& doc = *Dispatcher().ActiveDoc();
    shell::TStatusBar& bar = *m_main->StatusBar();
    shell::UpdateUINow();
    // The text has three words but the field shows 2 of 2: a reached goal is shown at its target,
    // not at the actual count.
    EXPECT_EQ(bar.FieldText(13), "   2 mots sur 2   ");
    doc.Select().Ranges().Reset();
    // "Un deux trois" is 13 characters long, so position 13 is its end. Twelve deletions backwards
    // from there leave only the "U".
    model::MakePosition(0, 13, doc.Select().Caret);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(shell::GetCommandManager().Execute(TCommandId::DeleteBackward));
    // With a count shown, the idle work counts again.
    bar.SetShownFields(bar.ShownFields() | 1u << 7);
    host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    // The idle work is run inside the condition, so each round of pumping also gives the count a
    // chance to advance until it is up to date.
    EXPECT_TRUE(PumpUntil([&] {
        m_main->OnIdle();
        return shell::CountsUpToDate(doc);
    }));
    shell::UpdateUINow();
    // Position 0 means that the field starts with this text: 13 characters less 12 make 1.
    EXPECT_EQ(bar.FieldText(7).find("Car. : 1"), 0u) << "one character is left";
    EXPECT_EQ(bar.FieldText(13), "   2 mots sur 2   ") << "the goal stays reached";
    shell::ResetCommandManager();
}

TEST_F(MainFormTest, ComingBackToTheProgramDropsGoneFilesFromTheHistoriesAndKeepsTheClipboardHistoryShort)
{
    const std::u16string first = MakeFile("un.rtf"), second = MakeFile("deux.rtf"),
                         third = MakeFile("trois.rtf");
    // Only the path is built; the file is never created, so it is the one entry that should
    // disappear.
    const std::u16string gone = host::Utf8ToUtf16((m_folder / "parti.rtf").string());
    struct TCase {
        bool DropMissing, ClipboardHistory;
        std::vector<std::u16string> Recent;
        size_t Clips;
    };
    // The list goes in as first, gone, second, third and the limit is 2. With missing files
    // dropped, the first two that exist remain. With that option off, nothing is trimmed: all four
    // entries and all three clips stay. With the clipboard history switched off, its items go
    // entirely.
    const TCase cases[] = {
        {true, true, {first, second}, 2},
        {true, false, {first, second}, 0},
        {false, true, {first, gone, second, third}, 3},
    };
    m_main->Show();
    shell::CreateClipboardManager();
    for (const TCase& c : cases) {
        // The limit is 3 while the three items are added and is lowered to 2 only afterwards, so
        // the trimming can be attributed to the activation message.
        platform::GeneralOptions().Histories = 3;
        platform::EditOptions().Flags |= platform::EditFlags::ClipboardHistory;
        shell::TClipboardManager& clipboard = *shell::GetClipboardManager();
        // Empties the history, so each case starts from nothing and the three items added are all
        // there is.
        clipboard.TrimHistory(0);
        for (const char* text : {"un", "deux", "trois"})
            clipboard.AddHistoryItem(std::vector<host::TClipboardItem>{{"text/plain;charset=utf-8", text}});
        ASSERT_EQ(clipboard.HistoryCount(), 3u);
        platform::GetOptionsHolder().RecentDocs.Entries() = {first, gone, second, third};
        platform::GeneralOptions().Histories = 2;
        if (!c.ClipboardHistory)
            platform::EditOptions().Flags &= ~platform::EditFlags::ClipboardHistory;
        if (c.DropMissing)
            platform::GeneralOptions().FlagsDOff |= platform::FlagsDOff::DropMissingFromHistories;
        else
            platform::GeneralOptions().FlagsDOff &= ~platform::FlagsDOff::DropMissingFromHistories;

        // A first parameter of 1 says that the program is becoming active. The message is sent, so
        // the histories are already trimmed on the next line.
        host::SendMessage(m_main->Handle(), host::WM_ACTIVATEAPP, 1, 0);
        EXPECT_EQ(platform::GetOptionsHolder().RecentDocs.Entries(), c.Recent) << c.DropMissing;
        EXPECT_EQ(clipboard.HistoryCount(), c.Clips) << c.DropMissing << c.ClipboardHistory;
        clipboard.TrimHistory(0);
    }
    shell::FreeClipboardManager();
    platform::GetOptionsHolder().RecentDocs.Entries().clear();
    platform::ResetOptionRecords();
}

TEST_F(MainFormTest, LeavingTheProgramForgetsAHalfTypedChord)
{
    m_main->Show();
    shell::THotKeyManager& keys = shell::GetHotKeyManager();
    // Ctrl+K is only the first half of a chord: the key is taken, but nothing runs until a second
    // key comes.
    EXPECT_TRUE(keys.HandleKey(shell::HotKeyModifier::Ctrl, 'K'));
    ASSERT_TRUE(keys.HasPendingKey());
    host::SendMessage(m_main->Handle(), host::WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(keys.HasPendingKey()) << "coming back keeps it";
    // A first parameter of 0 says that the program is being left. Only this direction drops the
    // pending key, otherwise a key typed much later would complete the old chord.
    host::SendMessage(m_main->Handle(), host::WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(keys.HasPendingKey());
}

TEST_F(MainFormTest, NewlyInstalledFontsLayEveryDocumentOutAgainOnce)
{
    layout::TFontManager fonts;
    docwindow::InstallDefaultServices();
    m_main->Show();
    host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("un.rtf")));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("deux.rtf")));
    platform::App().ProcessMessages();
    // The cache is emptied behind the main window's back: only documents laid out again take fonts
    // from it.
    struct TQuiet final : layout::TFontChangeListener {
        void FontsRefreshed() override {}
    } quiet;
    layout::TFontChangeListener& mainListener = layout::Services().FontChanges();
    layout::Services().Install(&quiet);
    fonts.RefreshFonts();
    layout::Services().Install(&mainListener);
    // Starting from an empty cache is what gives the last check its meaning: fonts can only be
    // back in it if documents asked for them.
    ASSERT_EQ(fonts.SharedFontCount(), 0u);
    // The desktop tells every top-level window; the application's window passes it on again.
    host::BroadcastFontChange();
    // With the broadcast, the main window is told of the change a second time, yet it must post
    // only one request to lay the documents out.
    host::SendMessage(m_main->Handle(), host::WM_FONTCHANGE, 0, 0);
    host::TMsg msg;
    size_t posted = 0;
    // Takes just this one kind of message out of the queue and dispatches it by hand, so the
    // requests can be counted and are still carried out.
    while (host::PeekMessage(msg, m_main->Handle(), shell::WM_FONTSCHANGED, shell::WM_FONTSCHANGED,
                             host::PM_REMOVE | host::PM_NOYIELD)) {
        ++posted;
        host::DispatchMessage(msg);
    }
    EXPECT_EQ(posted, 1u);
    EXPECT_GT(fonts.SharedFontCount(), 0u) << "the documents were laid out again";
    for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
        Dispatcher().CloseDocument(doc, true);
    docwindow::UninstallDefaultServices();
}

TEST_F(MainFormTest, TheAutomaticColourModeFollowsTheDesktopOnceItSaysItChanged)
{
    m_main->Show();
    host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    struct TCase {
        bool FollowSystem, Customizing, Announced;
        uint8_t Mode;
    };
    // The probe reports a dark desktop in all cases. Mode 1 follows at once only if the mode
    // follows the system, the change was announced and no customising is going on; each other case
    // lacks one of these.
    const TCase cases[] = {
        {true, false, true, 1},
        {true, false, false, 0},
        {false, false, true, 0},
        {true, true, true, 0},
    };
    shell::TCommandManager& manager = shell::GetCommandManager();
    for (const TCase& c : cases) {
        // Each case starts again from mode 0 with fresh settings, so a mode taken over in one case
        // cannot satisfy the next.
        platform::ResetColorModes();
        platform::ColorModes().Current = 0;
        platform::ColorModes().FollowSystem = c.FollowSystem;
        platform::SetSystemDarkModeProbe([] { return true; });
        manager.SetCustomizing(c.Customizing);
        if (c.Announced)
            host::BroadcastSettingChange();
        m_main->OnIdle();
        EXPECT_EQ(platform::ColorModes().Current, c.Mode) << c.FollowSystem << c.Customizing << c.Announced;
        // Customising ends without a new announcement. In the last case the mode now goes from 0
        // to 1, so the earlier announcement was remembered; in the second it stays 0, since none
        // was made.
        manager.SetCustomizing(false);
        m_main->OnIdle();
        EXPECT_EQ(platform::ColorModes().Current, c.FollowSystem && c.Announced ? 1 : 0)
            << "a change seen while the bars were customised waits for them";
    }
    // The probe and the colour modes are shared by the process, so both are put back for other
    // tests.
    platform::SetSystemDarkModeProbe(nullptr);
    platform::ResetColorModes();
}

TEST_F(MainFormTest, TheMainWindowNeverGetsSmallerThanItsMinimum)
{
    m_main->SetBounds(10, 10, 800, 600);
    m_main->Show();
    // The limit is given for 96 DPI and scaled, so the check also holds on a screen with another
    // resolution.
    const int32_t minimum = graphics::ScaleFrom96DPI(shell::MainFormMinimumSize);
    // Only the width is below the limit. It is raised to the minimum while the height of 500 is
    // kept as asked, so each direction is limited by itself.
    m_main->SetBounds(10, 10, 100, 500);
    host::TRect rect;
    host::GetWindowRect(m_main->Handle(), rect);
    EXPECT_EQ(rect.Width(), minimum);
    EXPECT_EQ(rect.Height(), 500);
    EXPECT_EQ(host::GetWindowMinimumSize(m_main->Handle()), (host::TPoint{minimum, minimum}));
}

TEST_F(MainFormTest, ClosingIsRefusedWhileBarsAreCustomisedAndLeavesFullScreenFirst)
{
    docwindow::InstallDefaultServices();
    m_main->SetBounds(30, 40, 800, 600);
    m_main->Show();
    shell::TCommandManager& manager = shell::GetCommandManager();
    manager.SetCustomizing(true);
    // The refusal comes from customising alone: the same question is answered with true further
    // down, once that has ended.
    EXPECT_FALSE(m_main->CloseQuery());
    manager.SetCustomizing(false);
    host::TRect before;
    host::GetWindowRect(m_main->Handle(), before);
    ASSERT_TRUE(manager.Execute(shell::TCommandId::FullScreen));
    ASSERT_TRUE(manager.IsFullScreen());
    // Asking whether the window may close already ends full screen, before anything is closed, so
    // the rectangle read next is the ordinary one again.
    EXPECT_TRUE(m_main->CloseQuery());
    EXPECT_FALSE(manager.IsFullScreen());
    host::TRect after;
    host::GetWindowRect(m_main->Handle(), after);
    EXPECT_EQ(after, before) << "the place stored at exit is the window's own";
    docwindow::UninstallDefaultServices();
}

TEST_F(MainFormTest, StatusBarFieldsTellTheLanguageAndIconsAndClicksClearAReachedGoalAndOpenTheColourModes)
{
    shell::ResetCommandManager();
    m_main->SetBounds(0, 0, 1400, 600);
    m_main->Show();
    const fs::path file = m_folder / "langue.rtf";
    std::ofstream(file)
        << "{\\rtf1\\ansi\\wrttargtype2\\wrttarg2\\wrttargrelto0 \\lang1036 Un deux trois\\par}";
    ASSERT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(file.string())));
    model::TDoc& doc = *Dispatcher().ActiveDoc();
    shell::TStatusBar& bar = *m_main->StatusBar();
    // Shows fields 4, 5, 13 and 19 only; the wide window leaves them room, and the clicks below
    // need fields that have a rectangle.
    bar.SetShownFields(1u << 4 | 1u << 5 | 1u << 13 | 1u << 19);
    shell::UpdateUINow();
    // Language 1036 in the file is French as used in France.
    EXPECT_EQ(bar.FieldText(5), "fr-FR");
    EXPECT_EQ(bar.StatusIcons(), 0);
    // Only the format code in memory is changed, which is enough for the icon. It is set back
    // before the document is closed.
    doc.FormatCode = model::DocFormat::EncryptedRtf;
    shell::UpdateUINow();
    EXPECT_EQ(bar.StatusIcons(), shell::StatusIcon::Encrypted);

    std::vector<std::string> opened;
    // Records the captions of a menu instead of showing it, which would wait for a choice. It
    // refers to a local list and is therefore removed once the menu has been checked.
    shell::TStatusBar::SetMenuTracker([&opened](platform::TPopupMenu& menu, host::TPoint) {
        for (int32_t i = 0; i < menu.Items()->GetCount(); ++i)
            opened.push_back(menu.Items()->GetItem(i)->Caption());
    });
    // Clicks in the middle of a field, with a move first as a real mouse would make. The rectangle
    // is read at each call, because the fields may have shifted in the meantime.
    const auto click = [&bar](int field) {
        const host::TRect rect = bar.FieldRect(field);
        const host::TLParam at = host::MakeLParam(rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2);
        platform::TControl::Perform(&bar, host::WM_MOUSEMOVE, 0, at);
        platform::TControl::Perform(&bar, host::WM_LBUTTONDOWN, host::MK_LBUTTON, at);
        platform::TControl::Perform(&bar, host::WM_LBUTTONUP, 0, at);
    };
    ASSERT_FALSE(bar.FieldRect(19).IsEmpty());
    click(19);
    EXPECT_EQ(opened, (std::vector<std::string>{"&Automatique", "&Clair", "&Sombre", "&Personnalisé", "-",
                                                "P&ersonnaliser..."}));
    shell::TStatusBar::SetMenuTracker(nullptr);

    EXPECT_EQ(bar.FieldText(13), "   2 mots sur 2   ");
    ASSERT_FALSE(bar.FieldRect(13).IsEmpty());
    std::vector<std::string> dialogs;
    // Takes over the running of dialogs: it notes the class of each one and returns false, so no
    // user is needed and no new target is set. It is removed right after the click.
    dialogruns::AcceptRun<platform::TForm>() = [&dialogs](platform::TForm& form) {
        dialogs.emplace_back(form.ClassName());
        return false;
    };
    click(13);
    dialogruns::AcceptRun<platform::TForm>() = nullptr;
    // One click on the reached goal does two things: the old target becomes 0 and the dialog for a
    // new one is run. As that dialog gave no new target, the field is empty after the next update.
    EXPECT_EQ(doc.Settings.WritingTarget.Value, 0) << "the reached goal is cleared";
    EXPECT_EQ(dialogs, std::vector<std::string>{"TTargetForm"}) << "then a new target is asked for";
    shell::UpdateUINow();
    EXPECT_EQ(bar.FieldText(13), "");
    doc.FormatCode = model::DocFormat::Rtf;
    Dispatcher().CloseDocument(&doc, true);
    shell::ResetCommandManager();
}
