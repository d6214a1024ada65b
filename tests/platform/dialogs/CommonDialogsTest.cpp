/*
 * Checks the open, save, folder and colour dialogs without putting a desktop dialog on the screen.
 * The fixture installs a runner that stores each request, calls an optional hook that plays the
 * user's part during the run, and returns a prepared answer. Tests set the answer and hook first,
 * call Execute or RunFolderDialog, then compare the stored request and the dialog's own fields.
 * Remembered folders are shared between dialogs, so they are cleared before and after each test.
 */
#include "tests/platform/dialogs/DialogTestSupport.h"

#include "host/window/CommonDialogs.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "graphics/Environment.h"
#include "platform/controls/TButton.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "host/base/Utf.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

/// Answers the file dialog as the test says and keeps what it was asked.
class CommonDialogsTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ClearLastFolders();
        // The runner captures this, so TearDown must remove it before the fixture is destroyed, or
        // a later dialog would call into a dead object.
        host::SetFileDialogRunner([this](const host::TFileDialogRequest& request) {
            // A copy is kept so that the request can still be checked after Execute has returned.
            m_requests.push_back(request);
            // The answer is copied before the hook runs, so a change the hook makes to m_answer
            // counts for the next run, not this one.
            host::TFileDialogResult result = m_answer;
            if (m_whileRunning)
                m_whileRunning(request);
            return result;
        });
    }
    void TearDown() override
    {
        host::SetFileDialogRunner(nullptr);
        host::SetColorDialogRunner(nullptr);
        ClearLastFolders();
        DialogTest::TearDown();
    }
    std::vector<host::TFileDialogRequest> m_requests;
    // Left at its defaults this is a cancelled dialog, which several tests rely on by not setting
    // it.
    host::TFileDialogResult m_answer;
    // Runs while Execute is still on the stack, the one moment at which the request's callbacks
    // are used as a live dialog would use them.
    std::function<void(const host::TFileDialogRequest&)> m_whileRunning;
};

TEST_F(CommonDialogsTest, AMultipleSelectionFillsFilesAndTheFolderSlot)
{
    TOpenDialog dialog(nullptr);
    dialog.Options |= openoption::ofAllowMultiSelect;
    // The slot names where the folder of the chosen files is remembered. It falls back to 0 after
    // the run, so it has to be set again for each Execute that should use it.
    dialog.FolderSlot = 2;
    m_answer.Accepted = true;
    m_answer.Files = {u"/home/u/Docs/a.rtf", u"/home/u/Docs/b.rtf"};
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files, m_answer.Files);
    EXPECT_EQ(dialog.FileName, u"/home/u/Docs/a.rtf");
    EXPECT_TRUE(m_requests.front().MultiSelect);
    EXPECT_EQ(LastFolder(2), u"/home/u/Docs");
    EXPECT_EQ(dialog.FolderSlot, 0);

    // The next run of that kind of file starts in the folder remembered.
    TOpenDialog next(nullptr);
    next.FolderSlot = 2;
    next.Execute();
    EXPECT_EQ(m_requests.back().Folder, u"/home/u/Docs");
}

// The read-only box shows unless the options hide it, and its state comes back in the options; a
// save dialog's name handler is asked through the request.
TEST_F(CommonDialogsTest, TheReadOnlyBoxAndTheNameHandlerReachTheDialog)
{
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        TOpenDialog dialog(nullptr);
        // Each pass starts with the option opposite to the answer. With ticked true the box starts
        // clear and comes back set; with false it starts set and comes back clear. The final state
        // can thus come from the answer alone.
        dialog.Options = openoption::ofAllowMultiSelect | (ticked ? 0 : openoption::ofReadOnly);
        m_answer.Accepted = true;
        m_answer.Files = {u"/tmp/a.rtf"};
        m_answer.ReadOnly = ticked;
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(m_requests.back().ReadOnlyCaption, u"Ouvrir en lecture seule");
        EXPECT_EQ(m_requests.back().ReadOnly, !ticked) << "the box starts as the options say";
        EXPECT_EQ((dialog.Options & openoption::ofReadOnly) != 0, ticked);
    }
    // The options stay at their defaults here, and these hide the box. The answer still says
    // read-only, but with no box shown it must not reach the options.
    TOpenDialog hidden(nullptr);
    m_answer.ReadOnly = true;
    ASSERT_TRUE(hidden.Execute());
    EXPECT_TRUE(m_requests.back().ReadOnlyCaption.empty());
    EXPECT_EQ(hidden.Options & openoption::ofReadOnly, 0);
    EXPECT_FALSE(m_requests.back().OnNameChosen) << "an open dialog asks no name handler";

    TSaveDialog save(nullptr);
    // The handler gets name and index by reference. Its changes must come back through the
    // request, so /tmp/x with index 1 becomes /tmp/x.doc with index 2.
    save.OnNameChosen = [](TComponent*, std::u16string& name, int32_t& index) {
        name += u".doc";
        index = 2;
        return true;
    };
    m_whileRunning = [](const host::TFileDialogRequest& request) {
        // A failed ASSERT leaves this lambda only, not the test; it keeps an empty handler from
        // being called below.
        ASSERT_TRUE(request.OnNameChosen);
        std::u16string name = u"/tmp/x";
        int32_t index = 1;
        EXPECT_TRUE(request.OnNameChosen(name, index));
        EXPECT_EQ(name, u"/tmp/x.doc");
        EXPECT_EQ(index, 2);
    };
    save.Execute();
    EXPECT_TRUE(m_requests.back().ReadOnlyCaption.empty()) << "a save dialog has no read-only box";
}

TEST_F(CommonDialogsTest, TheInitialFolderLosesItsTrailingSlashButTheRoot)
{
    struct TCase {
        const char* Name;
        std::u16string InitialDir;
        std::u16string FileName;
        std::u16string Folder;
    };
    const TCase cases[] = {
        {"the root keeps its slash", u"/", u"", u"/"},
        {"a folder loses it", u"/home/u/Docs/", u"", u"/home/u/Docs"},
        {"else the file's folder", u"", u"/tmp/lettre.rtf", u"/tmp"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaveDialog dialog(nullptr);
        dialog.InitialDir = c.InitialDir;
        dialog.FileName = c.FileName;
        dialog.Execute();
        EXPECT_EQ(m_requests.back().Folder, c.Folder);
        EXPECT_TRUE(m_requests.back().Save);
        // The initial folder serves a single run and is cleared even though the answer here is a
        // cancel.
        EXPECT_TRUE(dialog.InitialDir.empty());
    }
}

// The folder dialog shows folders only, starts on the folder given or what is left of its path, and
// answers the folder chosen; a cancelled one leaves the path alone and no folder slot remembers it.
TEST_F(CommonDialogsTest, TheFolderDialogAnswersTheFolderChosen)
{
    const std::u16string tmp = host::Utf8ToUtf16(testing::TempDir());
    struct TCase {
        const char* Name;
        std::u16string Start;
        std::u16string Shown;
        bool Accept;
        std::u16string Chosen;
        std::u16string Result;
    };
    // This test creates neither level, so the dialog has to climb past both of them, back to the
    // temporary folder.
    const std::u16string gone = tmp + u"corvalen-gone-folder/deeper";
    // The request shows folders other than the root without a trailing slash, so the temporary
    // folder is brought to the same form for the comparison.
    const std::u16string shownForGone = RemoveTrailingBackslash(tmp);
    const TCase cases[] = {
        {"chosen, its trailing slash dropped", u"/", u"/", true, u"/tmp/Sauvegardes/", u"/tmp/Sauvegardes"},
        {"a folder that is gone opens on its parent", gone, shownForGone, true, u"/tmp", u"/tmp"},
        {"cancelled", u"/", u"/", false, u"", u"/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh answer for each case, so that the files of an accepted case do not reach the
        // cancelled one.
        m_answer = {};
        m_answer.Accepted = c.Accept;
        if (c.Accept)
            m_answer.Files = {c.Chosen};
        // The path goes in as the starting folder and comes out as the chosen one, so each case
        // works on its own copy.
        std::u16string path = c.Start;
        EXPECT_EQ(RunFolderDialog(u"Choisissez un dossier pour vos sauvegardes :", path), c.Accept);
        // The reference is taken after the run, because storing another request could move the
        // vector's elements.
        const host::TFileDialogRequest& request = m_requests.back();
        EXPECT_TRUE(request.PickFolder);
        EXPECT_FALSE(request.Save);
        EXPECT_TRUE(request.ReadOnlyCaption.empty());
        EXPECT_EQ(request.Title, u"Choisissez un dossier pour vos sauvegardes :");
        EXPECT_EQ(request.Folder, c.Shown);
        EXPECT_EQ(path, c.Accept ? c.Result : c.Start);
    }
    EXPECT_TRUE(LastFolder(0).empty()) << "the folder dialog keeps no last folder";
}

TEST_F(CommonDialogsTest, CancellingAfterATypeChangeKeepsTheFilterIndex)
{
    TOpenDialog dialog(nullptr);
    // The filter is a row of name and pattern pairs, and the types count from 1: RTF is 1 and text
    // is 2.
    dialog.Filter = "Documents RTF (*.rtf)|*.rtf|Texte (*.txt)|*.txt";
    dialog.FilterIndex = 1;
    std::vector<int32_t> seen;
    dialog.OnTypeChange = [&seen, &dialog](TComponent*, int32_t index) {
        seen.push_back(index);
        EXPECT_EQ(dialog.FilterIndex, index) << "the dialog follows the type while it runs";
    };
    m_whileRunning = [](const host::TFileDialogRequest& request) {
        // Plays a user who switches to the second type before cancelling. FilterIndex is 2 during
        // the run and must be back at 1 afterwards.
        request.OnTypeChange(2);
    };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(seen, (std::vector<int32_t>{2}));
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_EQ(m_requests.back().Filter, u"Documents RTF (*.rtf)|*.rtf|Texte (*.txt)|*.txt");
}

TEST_F(CommonDialogsTest, TheDialogKeepsTheSizeTheUserGaveIt)
{
    graphics::SetScreenSize(1000, 800);
    TOpenDialog dialog(nullptr);
    dialog.Execute();
    // On a 1000 by 800 screen, 75 % is 750 by 600. Centring gives a left edge of (1000 - 750) / 2
    // = 125 and a top of (800 - 600) / 2 = 100.
    EXPECT_EQ(m_requests.back().Bounds, (host::TRect{125, 100, 875, 700})) << "75 % by default, centred";
    // The final size is kept as a percentage of the screen: 500 of 1000 and 400 of 800 are both
    // 50.
    m_answer.FinalSize = {500, 400};
    dialog.Execute();
    // An empty final size must not replace the stored one. This run opens at 500 by 400, centred
    // at 250, 200, and the stored 50 stays.
    m_answer.FinalSize = {};
    dialog.Execute();
    EXPECT_EQ(m_requests.back().Bounds, (host::TRect{250, 200, 750, 600}));
    EXPECT_EQ(GeneralOptions().ODlgData[2], 50);
}

TEST_F(CommonDialogsTest, TheSelectionIsReadWhileTheDialogRuns)
{
    TOpenDialog dialog(nullptr);
    dialog.FileName = u"/tmp/avant.rtf";
    std::u16string during;
    int selections = 0;
    dialog.OnSelectionChange = [&](TComponent*) {
        ++selections;
        // Read inside the handler, because GetFileName gives the file under selection during the
        // run and goes back to FileName once the dialog is cancelled.
        during = dialog.GetFileName();
    };
    m_whileRunning = [](const host::TFileDialogRequest& request) {
        request.OnSelectionChange(u"/tmp/pendant.rtf");
    };
    dialog.Execute();
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(during, u"/tmp/pendant.rtf");
    EXPECT_EQ(dialog.GetFileName(), u"/tmp/avant.rtf");
}

/// An open dialog with a control of its own in the dialog's area, as a preview would have.
class TDialogWithAButton : public TOpenDialog {
public:
    // The width is set before Execute, since it travels in the request and asks for the area.
    TDialogWithAButton() : TOpenDialog(nullptr) { ExtraAreaWidth = 180; }
    // Called for each layout of the area. The controls are made on the first call, when the panel
    // exists; later calls only record the new size.
    void DoLayout() override
    {
        if (!Initialised) {
            Initialised = true;
            // The panel is both owner and parent, so the button goes when the panel does.
            Button = new TButton(ExtraPanel());
            Button->SetParent(ExtraPanel());
            Button->SetBounds(8, 8, 120, 24);
            Freed = std::make_unique<TControlWatch>(Button);
        }
        Areas.push_back(GetStaticRect());
    }
    // Points to a destroyed button once Execute is over, so it is used only inside the hook;
    // afterwards Freed tells whether the button is alive.
    TButton* Button = nullptr;
    std::unique_ptr<TControlWatch> Freed;
    std::vector<host::TRect> Areas;
};

TEST_F(CommonDialogsTest, DescendantsPutTheirControlsInTheDialogsAreaAndTheyGoWithIt)
{
    TDialogWithAButton dialog;
    host::THwnd buttonParent{}, area{};
    bool buttonShown = false;
    m_whileRunning = [&](const host::TFileDialogRequest& request) {
        // The desktop layer makes the area inside its dialog; here a window of the program stands for it.
        area = host::CreateWindowEx(0, host::StaticClass, u"", host::WS_POPUP | host::WS_VISIBLE, 300, 200,
                                    request.ExtraAreaWidth, 300, host::NullHwnd, 0, nullptr);
        // The first layout creates the button in a 180 by 300 area. The second, after the resize
        // to 420, must keep that button and add the second entry of Areas.
        request.OnLayout(area);
        host::SetWindowPos(area, host::NullHwnd, 0, 0, request.ExtraAreaWidth, 420,
                           host::SWP_NOMOVE | host::SWP_NOZORDER | host::SWP_NOACTIVATE);
        request.OnLayout(area);
        ASSERT_TRUE(dialog.Button->HasWindow());
        // Parent and visibility are read now and kept in locals, as the button no longer exists
        // when they are checked.
        buttonParent = host::GetAncestorTopLevel(dialog.Button->Handle());
        buttonShown = host::IsWindowVisible(dialog.Button->Handle());
        // The area goes before the runner returns, so Execute has to finish with the windows
        // inside it already destroyed.
        host::DestroyWindow(area);
    };
    EXPECT_EQ(dialog.GetStaticRect(), host::TRect{}) << "no area before the dialog runs";
    dialog.Execute();
    EXPECT_EQ(m_requests.back().ExtraAreaWidth, 180);
    EXPECT_EQ(dialog.Areas, (std::vector<host::TRect>{{0, 0, 180, 300}, {0, 0, 180, 420}}));
    EXPECT_EQ(buttonParent, area);
    EXPECT_TRUE(buttonShown);
    EXPECT_FALSE(dialog.Freed->Alive()) << "the controls go with the area";
    EXPECT_EQ(dialog.ExtraPanel(), nullptr);
    EXPECT_EQ(dialog.GetStaticRect(), host::TRect{});

    // A plain open dialog asks for no area.
    m_whileRunning = nullptr;
    TOpenDialog plain(nullptr);
    plain.Execute();
    EXPECT_EQ(m_requests.back().ExtraAreaWidth, 0);
}

// Patterns are separated by semicolons and one match is enough. A pattern must cover the whole
// name, so *.rtf refuses lettre.rtf.bak, while *.* also takes notes, which has no dot.
TEST(FilterPatternTest, PatternsMatchAnyCase)
{
    struct TCase {
        const char* Name;
        std::u16string Patterns;
        std::u16string File;
        bool Shown;
    };
    const TCase cases[] = {
        {"capitals under *.rtf", u"*.rtf", u"LETTRE.RTF", true},
        {"mixed case", u"*.rtf", u"Lettre.Rtf", true},
        {"second pattern", u"*.jpg;*.jpeg", u"photo.JPEG", true},
        {"other type", u"*.rtf", u"lettre.txt", false},
        {"no partial match", u"*.rtf", u"lettre.rtf.bak", false},
        {"every file, with an extension", u"*.*", u"lettre.rtf", true},
        {"every file, without one", u"*.*", u"notes", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(host::FilterPatternMatches(c.Patterns, c.File), c.Shown);
    }
}

TEST_F(CommonDialogsTest, TheColourDialogSharesTheCustomColours)
{
    std::array<uint8_t, 64>& stored = GetOptionsHolder().Colors.CustomColors;
    // The 64 bytes hold 16 colours of four bytes each, and four bytes of 0xFF mark an unset entry.
    stored.fill(0xFF);
    // Entry 1, lowest byte first: 0x10, 0x20, 0x30, 0 is seen by the dialog as 0x302010.
    stored[4] = 0x10, stored[5] = 0x20, stored[6] = 0x30, stored[7] = 0;
    std::array<host::TColorRef, 16> seen{};
    host::SetColorDialogRunner([&seen](host::TColorRef& color, std::array<host::TColorRef, 16>& custom) {
        seen = custom;
        // Entry 2 covers bytes 8 to 11, so 0x0000FF must be stored as 0xFF, 0, 0, 0. Entry 3, from
        // byte 12, is not touched.
        custom[2] = 0x0000FF;
        color = 0x808080;
        return true;
    });
    TColorDialog dialog(nullptr);
    dialog.Color = 0x123456;
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color, 0x808080u);
    EXPECT_EQ(seen[1], 0x302010u);
    EXPECT_EQ(stored[8], 0xFF);
    EXPECT_EQ(stored[9], 0x00);
    EXPECT_EQ(stored[11], 0x00);
    EXPECT_EQ(stored[12], 0xFF) << "a colour the user left alone stays unset";
}

} // namespace
