// The window group's commands on the real main window: all windows minimised and back, the active
// window's state, the side-by-side comparison started, swapped, rearranged and ended; and the
// program's web pages.

#include "dialogs/tools/DocumentList.h"
#include "tests/support/DialogRuns.h"
#include "platform/controls/TListBox.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/TCommandManager.h"
#include "shell/update/UpdateCheck.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "host/base/Utf.h"
#include "host/window/Messages.h"
#include "model/TDoc.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"

#include "tests/shell/ShellTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using platform::TWindowState;

// Sets up a real main window for the window commands and restores what they change. The general
// options hold the side-by-side and scrolling flags and the update host decides whether the web
// pages are offered; both are process-wide, so they are copied before a test and written back
// after it.
class WindowCommandsTest : public ::testing::Test {
protected:
    WindowCommandsTest() : m_general(platform::GeneralOptions()), m_host(shell::UpdateHost())
    {
        m_main = shell::MakeMainForm();
        docwindow::InstallDefaultServices();
        m_folder = shell::MakeTestFolder("corvalen-window-commands");
        m_main->SetBounds(0, 0, 900, 700);
        m_main->Show();
        m_main->UpdateUI();
    }
    // Documents are closed first, while the main window that holds their forms still exists; the
    // saved options and host are written back after the window is gone.
    ~WindowCommandsTest() override
    {
        // A copy of the list is walked, since each close takes an entry out of the original.
        for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
            Dispatcher().CloseDocument(doc, true);
        shell::PutAwayMainForm(m_main);
        platform::GeneralOptions() = m_general;
        shell::UpdateHost() = m_host;
        fs::remove_all(m_folder);
    }
    // Opens a document with the given number of one-word paragraphs. One is enough for tests that
    // arrange windows; the scrolling test asks for 400 so that the view has somewhere to go.
    model::TDoc& Open(const std::string& name, int paragraphs = 1)
    {
        const fs::path path = m_folder / name;
        std::string body;
        for (int i = 0; i < paragraphs; ++i)
            body += "Texte\\par ";
        std::ofstream(path) << "{\\rtf1\\ansi " + body + "}";
        EXPECT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(path.string())));
        // The tab bar shows from the second document on: the document area takes its size.
        m_main->UpdateUI();
        return *Dispatcher().OpenDocuments().back();
    }
    static shell::TCommandManager& Manager() { return shell::GetCommandManager(); }
    static shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }
    static docwindow::TDocForm& Form(model::TDoc& doc) { return *docwindow::DocFormOf(doc); }
    // Turns position and size into edges, so that two windows' places can be compared in one step,
    // as the swap test does.
    static host::TRect Bounds(model::TDoc& doc)
    {
        const docwindow::TDocForm& form = Form(doc);
        return {form.Left(), form.Top(), form.Left() + form.Width(), form.Top() + form.Height()};
    }
    platform::TGeneralOptions m_general;
    std::string m_host;
    shell::TMainForm* m_main = nullptr;
    fs::path m_folder;
    // Boxes are answered with Cancel unless a test says otherwise, and their texts are kept so
    // that a test can show that none appeared.
    shell::TBoxLog Boxes{platform::ModalResult::Cancel};
};

TEST_F(WindowCommandsTest, CascadeAndTilesArrangeEveryWindowInTheDocumentArea)
{
    model::TDoc& a = Open("a.rtf");
    model::TDoc& b = Open("b.rtf");
    model::TDoc& c = Open("c.rtf");
    Manager().Execute(TCommandId::Cascade);
    std::vector<int32_t> tops, lefts;
    for (model::TDoc* doc : {&a, &b, &c}) {
        tops.push_back(Bounds(*doc).Top);
        lefts.push_back(Bounds(*doc).Left);
    }
    // Sorting leaves open which document stands at which step; what counts is that the three steps
    // are all taken.
    std::sort(tops.begin(), tops.end());
    std::sort(lefts.begin(), lefts.end());
    EXPECT_EQ(tops, (std::vector<int32_t>{0, 24, 48})) << "each window steps down and right";
    // Equal lists mean that the step is the same in both directions, 24 down and 24 to the right.
    EXPECT_EQ(lefts, tops);
    Manager().Execute(TCommandId::TileHorizontally);
    EXPECT_EQ(Bounds(a).Left, Bounds(b).Left);
    EXPECT_EQ(Bounds(a).Width(), Bounds(b).Width());
    EXPECT_NE(Bounds(a).Top, Bounds(b).Top) << "horizontal tiles stand one above the other";
    Manager().Execute(TCommandId::TileVertically);
    EXPECT_EQ(Bounds(a).Top, Bounds(b).Top);
    EXPECT_EQ(Bounds(a).Height(), Bounds(c).Height());
    EXPECT_NE(Bounds(a).Left, Bounds(b).Left) << "vertical tiles stand side by side";
    // Three tiles share the width of a main window 900 wide and 700 high, so each one ends up
    // taller than wide.
    EXPECT_GT(Bounds(a).Height(), Bounds(a).Width());
}

TEST_F(WindowCommandsTest, MinimisingAllThenUndoingGivesBackOnlyTheWindowsItMinimised)
{
    model::TDoc& a = Open("a.rtf");
    model::TDoc& b = Open("b.rtf");
    model::TDoc& c = Open("c.rtf");
    for (model::TDoc* doc : {&a, &b, &c})
        Form(*doc).SetWindowState(platform::wsNormal);
    // One window is minimised outside the command, to show later that the undo leaves it alone.
    Form(b).SetWindowState(platform::wsMinimized);
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::RestoreAll)) << "nothing was minimised by the command yet";

    Manager().Execute(TCommandId::MinimizeAll);
    for (model::TDoc* doc : {&a, &b, &c})
        EXPECT_EQ(Form(*doc).WindowState(), platform::wsMinimized);
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::MinimizeAll));
    // The reason is asked for without naming a command, so it must be read right after the
    // IsEnabled call it explains, before another query.
    EXPECT_EQ(Manager().GetDisabledReason(), 80);
    ASSERT_TRUE(Manager().IsEnabled(TCommandId::RestoreAll));

    Manager().Execute(TCommandId::RestoreAll);
    EXPECT_EQ(Form(a).WindowState(), platform::wsNormal);
    EXPECT_EQ(Form(b).WindowState(), platform::wsMinimized) << "minimised before, so not the command's";
    EXPECT_EQ(Form(c).WindowState(), platform::wsNormal);
    // The undo works once: after it there is no set of windows left to give back, and the command
    // goes off again with its own reason.
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::RestoreAll));
    EXPECT_EQ(Manager().GetDisabledReason(), 81);
}

TEST_F(WindowCommandsTest, TheActiveWindowsStateCommandsSetItAndAreOffInThatState)
{
    model::TDoc& doc = Open("a.rtf");
    // The first row expects to be able to maximise, so the window must not be maximised already.
    Form(doc).SetWindowState(platform::wsNormal);
    struct TCase {
        int32_t Id;
        TWindowState State;
    };
    // A command is off while the window is in its state, so no state follows itself here; the
    // normal state is reached once from maximised and once from minimised.
    for (const TCase& c : {TCase{Id(TCommandId::WindowStateMaximised), platform::wsMaximized},
                           TCase{Id(TCommandId::WindowStateNormal), platform::wsNormal},
                           TCase{Id(TCommandId::WindowStateMinimised), platform::wsMinimized},
                           TCase{Id(TCommandId::WindowStateNormal), platform::wsNormal}}) {
        SCOPED_TRACE(c.Id);
        ASSERT_TRUE(Manager().IsEnabled(platform::TCommandId(c.Id)));
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_EQ(Form(doc).WindowState(), c.State);
        // The command is on before it runs and off right after, so the window's new state is what
        // turned it off.
        EXPECT_FALSE(Manager().IsEnabled(platform::TCommandId(c.Id)));
    }
}

TEST_F(WindowCommandsTest, SideBySideStartsWithTheOtherOfTwoSwapsRearrangesAndEnds)
{
    model::TDoc& a = Open("a.rtf");
    model::TDoc& b = Open("b.rtf");
    // The document opened last would otherwise be the active one, and the active one takes the
    // first place. With two documents open the partner is clear and nothing has to be asked.
    Dispatcher().Activate(a);
    // The stored flag would put one window above the other, and it may be set from earlier use, so
    // it is cleared to start with the two side by side.
    platform::GeneralOptions().Flags &= ~platform::GeneralFlags::SideBySideOneAboveTheOther;
    Manager().Execute(TCommandId::SideBySideWith);
    ASSERT_TRUE(Dispatcher().IsSideBySide());
    EXPECT_EQ(Dispatcher().SideBySideFirst(), &a) << "the target document comes first";
    EXPECT_EQ(Dispatcher().SideBySideSecond(), &b);
    EXPECT_EQ(Manager().GetChecked(TCommandId::SideBySideWith), shell::TChecked::Yes);
    // Both places are kept, because the checks below compare later arrangements with this one.
    const host::TRect left = Bounds(a), right = Bounds(b);
    EXPECT_LT(left.Left, right.Left) << "side by side, the first on the left";

    Manager().Execute(TCommandId::SwapSideBySide);
    EXPECT_EQ(Dispatcher().SideBySideFirst(), &b);
    // A swap exchanges the two rectangles exactly; the windows are not laid out anew with other
    // sizes.
    EXPECT_EQ(Bounds(b), left);
    EXPECT_EQ(Bounds(a), right);
    Manager().Execute(TCommandId::SwapSideBySide);
    EXPECT_EQ(Dispatcher().SideBySideFirst(), &a) << "swapping twice gives the first arrangement back";
    EXPECT_EQ(Bounds(a), left);

    Manager().Execute(TCommandId::SideBySideHorizontal);
    EXPECT_EQ(Manager().GetChecked(TCommandId::SideBySideHorizontal), shell::TChecked::Yes);
    EXPECT_LT(Bounds(a).Top, Bounds(b).Top) << "one above the other";
    EXPECT_EQ(Bounds(a).Left, Bounds(b).Left);
    Manager().Execute(TCommandId::SideBySideVertical);
    EXPECT_EQ(Manager().GetChecked(TCommandId::SideBySideVertical), shell::TChecked::Yes);
    // Returning from the stacked arrangement must give the first document the very place it had at
    // the start.
    EXPECT_EQ(Bounds(a), left);

    Manager().Execute(TCommandId::CloseSideBySide);
    EXPECT_FALSE(Dispatcher().IsSideBySide());
    EXPECT_EQ(Manager().GetChecked(TCommandId::SideBySideWith), shell::TChecked::No);
}

TEST_F(WindowCommandsTest, TheSideBySideMenuItemNamesThePartnerOrTheEnd)
{
    platform::TMenuItem root(nullptr);
    auto* item = new platform::TMenuItem(&root);
    shell::SetMenuItemCommand(*item, Id(TCommandId::SideBySideWith));
    root.Add(item);
    // The caption depends on the open documents and on the pair, so the menu is refreshed before
    // each reading. The text is cut at the tab that sets off a shortcut; without a tab the search
    // finds nothing and the whole caption is returned.
    const auto caption = [&] {
        shell::RefreshMenu(Manager(), root, false);
        const std::u16string text = item->CaptionW();
        return text.substr(0, text.find(u'\t'));
    };
    model::TDoc& a = Open("lettre.rtf");
    // One document has no partner to name, so the caption stays general.
    EXPECT_EQ(caption(), u"Côte à côte avec ...");
    Open("réponse.rtf");
    Dispatcher().Activate(a);
    EXPECT_EQ(caption(), u"Côte à côte avec \"réponse.rtf\"");
    Manager().Execute(TCommandId::SideBySideWith);
    // While a pair is shown the same command ends it, and the caption says so.
    EXPECT_EQ(caption(), u"Fermer le côte à côte");
    Open("troisième.rtf");
    // This ends the pair. With three documents open there is no single partner any more, so the
    // caption is general again.
    Manager().Execute(TCommandId::SideBySideWith);
    EXPECT_EQ(caption(), u"Côte à côte avec ...");
}

TEST_F(WindowCommandsTest, WithThreeDocumentsSideBySideAsksForThePartnerAndACancelStartsNothing)
{
    model::TDoc& a = Open("a.rtf");
    model::TDoc& b = Open("b.rtf");
    model::TDoc& c = Open("c.rtf");
    // The list offers the two others, not the active document.
    std::vector<model::TDoc*> offered;
    // The hook notes what the list offers and returns false, which stands for cancelling the
    // dialog.
    dialogruns::AcceptRun<dialogs::TDocListForm>() = [&offered](dialogs::TDocListForm& form) {
        offered = form.Listed();
        return false;
    };
    Manager().Execute(TCommandId::SideBySideWith);
    EXPECT_FALSE(Dispatcher().IsSideBySide());
    // Document c was opened last and is the active one, so it is missing from the list.
    EXPECT_EQ(offered, (std::vector<model::TDoc*>{&a, &b}));
    EXPECT_TRUE(Boxes.Texts.empty());
    // The one picked goes beside the active document.
    dialogruns::AcceptRun<dialogs::TDocListForm>() = [](dialogs::TDocListForm& form) {
        // The list holds a and b in that order, so index 1 picks b.
        form.Find<platform::TListBox>("LstBx")->SetItemIndex(1);
        return true;
    };
    Manager().Execute(TCommandId::SideBySideWith);
    // The hook is global, and a later test that opens this dialog would be answered by it if it
    // stayed.
    dialogruns::AcceptRun<dialogs::TDocListForm>() = nullptr;
    ASSERT_TRUE(Dispatcher().IsSideBySide());
    EXPECT_EQ(Dispatcher().SideBySideFirst(), &c);
    EXPECT_EQ(Dispatcher().SideBySideSecond(), &b);
}

TEST_F(WindowCommandsTest, SynchronousScrollingKeepsHowFarApartTheTwoViewsStand)
{
    model::TDoc& a = Open("a.rtf");
    model::TDoc& b = Open("b.rtf");
    Dispatcher().Activate(a);
    // The command is a toggle, so the flag must be off for the first use to turn it on.
    platform::GeneralOptions().Flags &= ~platform::GeneralFlags::SynchronousScrolling;
    Manager().Execute(TCommandId::SideBySideWith);
    ASSERT_TRUE(Dispatcher().IsSideBySide());
    Manager().Execute(TCommandId::SynchronousScrolling);
    EXPECT_EQ(Manager().GetChecked(TCommandId::SynchronousScrolling), shell::TChecked::Yes);
    // Each view keeps the partner's position minus its own, so the two offsets are opposite: with
    // one view at 20 and the other at 120 they would be 100 and -100.
    EXPECT_EQ(a.View().PartnerScrollOffset, b.View().ScrollOrigin().Y - a.View().ScrollOrigin().Y);
    EXPECT_EQ(b.View().PartnerScrollOffset, -a.View().PartnerScrollOffset);
    Manager().Execute(TCommandId::SynchronousScrolling);
    EXPECT_EQ(Manager().GetChecked(TCommandId::SynchronousScrolling), shell::TChecked::No);
}

TEST_F(WindowCommandsTest, ScrollingOneViewOfThePairScrollsTheOtherAtTheSameDistance)
{
    model::TDoc& a = Open("a.rtf", 400);
    model::TDoc& b = Open("b.rtf", 400);
    model::TDoc& c = Open("c.rtf", 400);
    Dispatcher().Activate(a);
    platform::GeneralOptions().Flags &= ~platform::GeneralFlags::SynchronousScrolling;
    // The pair is named directly and not through the command, which would ask for a partner with
    // three documents open.
    Dispatcher().SideBySide(&a, &b);
    ASSERT_TRUE(Dispatcher().IsSideBySide());

    // Both views reach at least 160 down.
    a.View().ScrollToY(1 << 20);
    // The target of 1048576 lies far beyond the text, so the view stops at its lowest position.
    // The check below makes sure that this is at least 160, enough for the largest position used
    // later, 150, to be reached without being cut short.
    b.View().ScrollToY(1 << 20);
    ASSERT_GE(std::min(a.View().ScrollOrigin().Y, b.View().ScrollOrigin().Y), 160);

    // Off: each view scrolls alone.
    b.View().ScrollToY(120);
    // This leaves a at 20 and b at 120, the distance of 100 that the command is to keep once it is
    // on.
    a.View().ScrollToY(20);
    EXPECT_EQ(b.View().ScrollOrigin().Y, 120);

    // On: the other view follows, keeping the 100 between them, whichever one scrolls.
    Manager().Execute(TCommandId::SynchronousScrolling);
    struct Case {
        model::TDoc* scrolled;
        int32_t to;
        int32_t a;
        int32_t b;
    };
    // The distance stays 120 - 20 = 100 throughout: a at 50 takes b to 150, b at 130 takes a to
    // 30, and a at 0 takes b to 100. The second row shows that the link works in both directions.
    const Case cases[] = {{&a, 50, 50, 150}, {&b, 130, 30, 130}, {&a, 0, 0, 100}};
    for (const Case& step : cases) {
        step.scrolled->View().ScrollToY(step.to);
        EXPECT_EQ(a.View().ScrollOrigin().Y, step.a) << step.to;
        EXPECT_EQ(b.View().ScrollOrigin().Y, step.b) << step.to;
    }
    // A document outside the pair moves nobody.
    c.View().ScrollToY(70);
    EXPECT_EQ(a.View().ScrollOrigin().Y, 0);
    EXPECT_EQ(b.View().ScrollOrigin().Y, 100);
}

TEST_F(WindowCommandsTest, ADocumentTakesNoTypingWhileTheBarsAreCustomised)
{
    model::TDoc& doc = Open("a.rtf");
    // The second pass shows that typing comes back, and it also leaves the shared command manager
    // out of customising for later tests.
    for (bool customising : {true, false}) {
        Manager().SetCustomizing(customising);
        const int32_t before = doc.TypedCharacters;
        // The character message goes straight to the form, so the result does not depend on
        // keyboard focus.
        Form(doc).Perform(host::XN_CHAR, u'x', 0);
        // The difference is compared, not the total, so characters counted earlier do not matter.
        EXPECT_EQ(doc.TypedCharacters - before, customising ? 0 : 1) << customising;
    }
}

TEST_F(WindowCommandsTest, TheProgramsWebPagesOpenOnItsSiteAndNeedOne)
{
    // Links are recorded here while the test runs, so the pages can be checked by address.
    shell::TLinkRecorder links;
    shell::UpdateHost() = "";
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::WebSite));
    // The command is also run while it is off, to show that it opens nothing without a site even
    // when called directly.
    Manager().Execute(TCommandId::WebSite);
    EXPECT_TRUE(links.Opened.empty());
    shell::UpdateHost() = "www.corvalen.example";
    ASSERT_TRUE(Manager().IsEnabled(TCommandId::WebSite));
    Manager().Execute(TCommandId::WebSite);
    Manager().Execute(TCommandId::LatestNews);
    EXPECT_EQ(links.Opened, (std::vector<std::u16string>{u"https://www.corvalen.example/fr",
                                                         u"https://www.corvalen.example/fr/news"}));
}

} // namespace

namespace {

TEST_F(WindowCommandsTest, TheWindowMenuOpensWithTheDocumentsListedAndItsItemsStatesRead)
{
    // The fixture leaves the menus out, so this test has to create them before it can search the
    // menu bar.
    m_main->CreateMenus();
    Open("un.rtf");
    Open("deux.rtf");
    platform::TMenuItem& bar = *m_main->Menu()->Items();
    platform::TMenuItem* window = nullptr;
    for (int32_t i = 0; i < bar.GetCount(); ++i) {
        std::u16string caption = bar.GetItem(i)->CaptionW();
        // The ampersand marks the access key and can stand anywhere in the caption, so it is
        // removed before comparing.
        std::erase(caption, u'&');
        if (caption == u"Fenêtre")
            window = bar.GetItem(i);
    }
    ASSERT_NE(window, nullptr);
    window->Click(); // what the bar does as the menu opens
    std::vector<std::u16string> shown;
    // Starts as true, so the final check also fails if the command is not found in the menu.
    bool undoMinimiseEnabled = true;
    for (int32_t i = 0; i < window->GetCount(); ++i) {
        const platform::TMenuItem& item = *window->GetItem(i);
        // Hidden items are left out on purpose: the unused placeholders for documents are still in
        // the menu, and the last caption check relies on their being invisible.
        if (item.Visible() && !item.IsSeparator())
            shown.push_back(item.CaptionW());
        if (shell::MenuItemCommand(item) == TCommandId::RestoreAll)
            undoMinimiseEnabled = item.Enabled();
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), u"&1 un.rtf"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), u"&2 deux.rtf"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), u"Fenêtres"), shown.end()) << "placeholders stay hidden";
    EXPECT_FALSE(undoMinimiseEnabled) << "nothing was minimised by the command";
}

} // namespace
