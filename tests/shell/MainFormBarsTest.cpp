// The main window's bars and the document area between them: the command bars, the document tab
// bar in each of its places, and the document windows below.

#include "shell/tabbar/DocBarDrops.h"
#include "shell/tabbar/DocBarInBand.h"
#include "shell/tabbar/DocBarLook.h"
#include "shell/tabbar/DocBarOverflow.h"
#include "shell/tabbar/DocBarPlace.h"
#include "shell/tabbar/DocBarSides.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/tabbar/TDocBar.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/CustomizeToolbarsForm.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/bars/ToolbarCustomisation.h"
#include "shell/bars/TToolbarSettings.h"

#include "docwindow/Services.h"
#include "graphics/Canvas.h"
#include "docwindow/TDocForm.h"
#include "host/base/Utf.h"
#include "host/dnd/DragDrop.h"
#include "layout/FontManager.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/CommandLine.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/TApp.h"
#include "platform/ui/THintWindow.h"
#include "platform/ui/TForm.h"
#include "platform/CommandIds.h"
#include "host/window/Input.h"
#include "shell/commands/TCommandManager.h"

#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// The document windows' services, with the fonts they lay pages out in.
struct TDocumentWindows {
    // The member Fonts is built before this body runs and destroyed after the destructor's body,
    // so the fonts exist for as long as the services are installed. As a local of a test it also
    // goes before the fixture puts the main window away.
    TDocumentWindows() { docwindow::InstallDefaultServices(); }
    ~TDocumentWindows() { docwindow::UninstallDefaultServices(); }
    layout::TFontManager Fonts;
};

// Gives each test a main window and a folder of its own, and puts the global view and edit options
// back afterwards. Tests may therefore write into ViewOptions() and EditOptions() freely, and take
// effect of it with shell::UpdateUINow().
class MainFormBarsTest : public ::testing::Test {
protected:
    MainFormBarsTest()
    {
        m_main = shell::MakeMainForm();
        m_folder = shell::MakeTestFolder("corvalen-main-bars");
    }
    ~MainFormBarsTest() override
    {
        // The options are restored before the window goes, so that nothing done while it is put
        // away works from a test's settings.
        platform::ViewOptions() = m_keptView;
        platform::EditOptions() = m_keptEdit;
        shell::PutAwayMainForm(m_main);
        fs::remove_all(m_folder);
    }
    // Writes a one-paragraph RTF file and gives its path in the UTF-16 form that OpenPath takes.
    // The same name twice in a test overwrites the same file, which is why the loops below number
    // their names.
    std::u16string MakeFile(const std::string& name)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path) << "{\\rtf1\\ansi Texte\\par}";
        return host::Utf8ToUtf16(path.string());
    }
    shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }
    /// A window's rectangle in the main window's client coordinates.
    host::TRect InMainForm(host::THwnd hwnd) const
    {
        host::TRect rect;
        host::GetWindowRect(hwnd, rect);
        // GetWindowRect answers in screen coordinates, and a null source window tells
        // MapWindowPoints just that. The result can be compared with the Top() and Height() of
        // controls that stand directly in the main window.
        host::TPoint corners[2] = {{rect.Left, rect.Top}, {rect.Right, rect.Bottom}};
        host::MapWindowPoints(host::NullHwnd, m_main->Handle(), corners, 2);
        return {corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
    }
    /// The document area (the MDI client) in the main window's client coordinates.
    host::TRect DocumentArea() const { return InMainForm(m_main->ClientWindow()); }

    shell::TMainForm* m_main = nullptr;
    fs::path m_folder;
    // The copies are taken by the member initialisers, before the constructor's body makes the
    // main window, so they hold the options as they were before the test.
    platform::TViewOptions m_keptView = platform::ViewOptions();
    platform::TEditOptions m_keptEdit = platform::EditOptions();
    shell::TBoxLog Boxes{platform::ModalResult::No};
};

// Goes through the same steps with the tab bar at the top and then at the bottom. Each round
// closes both its documents at the end, so the next one again starts from no document and a hidden
// bar.
TEST_F(MainFormBarsTest, TheDocumentAreaStaysBetweenTheBarsWhetherTheTabBarShowsOrNot)
{
    const TDocumentWindows windows;
    m_main->Show();
    const shell::TCommandBarBand& band = *m_main->Band();
    const shell::TDocBar& bar = *m_main->DocBar();
    const shell::TStatusBar& status = *m_main->StatusBar();
    ASSERT_GT(band.Height(), 0);
    // The area lies between the command bars (and a top tab bar) and the status bar (or a bottom
    // tab bar), and the maximised document window stands inside it.
    auto check = [&](const char* step) {
        // An ASSERT that fails in this lambda leaves the lambda, not the test; the trace names the
        // step in which it happened.
        SCOPED_TRACE(step);
        const host::TRect area = DocumentArea();
        // The expected edges start from the bars that stay, and the tab bar moves them only while
        // it is visible, since a hidden bar still has bounds. With the band from 0 to 60 and a
        // visible top bar from 60 to 84, the area must start at 84; with the bar hidden, at 60.
        int32_t top = band.Top() + band.Height(), bottom = status.Top();
        if (bar.Visible() && bar.Align() == platform::alTop)
            top = std::max(top, bar.Top() + bar.Height());
        if (bar.Visible() && bar.Align() == platform::alBottom)
            bottom = bar.Top();
        EXPECT_EQ(area.Top, top) << "the area starts right under the bars";
        EXPECT_EQ(area.Bottom, bottom) << "and ends right above the bars below";
        model::TDoc* active = Dispatcher().ActiveDoc();
        ASSERT_NE(active, nullptr);
        const docwindow::TDocForm* form = docwindow::DocFormOf(*active);
        ASSERT_NE(form, nullptr);
        EXPECT_GE(InMainForm(form->Handle()).Top, area.Top) << "the document window starts inside the area";
    };
    for (const shell::TDocBarPosition place : {shell::dbpTop, shell::dbpBottom}) {
        SCOPED_TRACE(place == shell::dbpTop ? "tab bar at the top" : "tab bar at the bottom");
        // Entry 1 of DocBar holds the tab bar's place. Writing it moves nothing by itself: the
        // UpdateUINow after the document has opened applies it.
        platform::ViewOptions().DocBar[1] = uint8_t(place);
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("seul.rtf")));
        shell::UpdateUINow();
        ASSERT_FALSE(bar.Visible());
        check("one document, no tab bar");
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("second.rtf")));
        shell::UpdateUINow();
        ASSERT_TRUE(bar.Visible());
        check("two documents, the tab bar shows");
        Dispatcher().CloseDocument(Dispatcher().ActiveDoc(), true);
        shell::UpdateUINow();
        ASSERT_FALSE(bar.Visible());
        check("one left, the tab bar hides again");
        // The tab bar is hidden here, so the 40 added pixels must go to the documents. No
        // UpdateUINow follows: the resize alone has to keep the area between the bars.
        m_main->SetClientHeight(m_main->ClientHeight() + 40);
        check("the window grows");
        Dispatcher().CloseDocument(Dispatcher().ActiveDoc(), true);
        shell::UpdateUINow();
    }
}

TEST_F(MainFormBarsTest, TheDefaultFontsNameFitsTheFontBoxAtItsDefaultWidthForEveryButtonSize)
{
    // The box shows its text in the interface font, whatever the size of the pictures.
    graphics::InitGraphics();
    m_main->Show();
    const int32_t commands[] = {Id(platform::TCommandId::FontName)};
    using shell::TButtonSize;
    // Three sizes, each full and reduced, make six bars. A bar is built for each from the font
    // command alone, so the width measured is the one the box gets by default and not one kept
    // from a user's settings.
    for (const TButtonSize size : {TButtonSize::Small, TButtonSize::Normal, TButtonSize::Large})
        for (const bool reduced : {false, true}) {
            SCOPED_TRACE(testing::Message() << "button size " << int(size) << (reduced ? ", reduced" : ""));
            auto* bar = new shell::TCommandBar(m_main, 1);
            bar->SetParent(m_main);
            bar->FillCommands(commands, shell::GetButtonMetrics(size, reduced, 96), 1, 600, true);
            platform::TAdvComboBox* box = bar->ComboBox(commands[0]);
            ASSERT_NE(box, nullptr);
            box->SetWideCaption(u"Times New Roman");
            // EM_GETRECT gives the rectangle in which the edit control writes, which is narrower
            // than the box with its border and drop-down button. Comparing with the box's own
            // width would let a clipped name pass.
            host::TRect textArea;
            host::SendMessage(box->EditWindow(), host::EM_GETRECT, 0,
                              reinterpret_cast<host::TLParam>(&textArea));
            // The text must be measured in the font the control really uses. WM_GETFONT answers
            // null for a control that was given none, hence the check before the font is selected.
            // The font stays the control's own and is not deleted here.
            auto* font = reinterpret_cast<host::TGdiFont*>(
                host::SendMessage(box->EditWindow(), host::WM_GETFONT, 0, 0));
            ASSERT_NE(font, nullptr);
            host::TDeviceContext dc;
            dc.SelectFont(font);
            const int32_t textWidth = dc.TextExtent(u"Times New Roman").Cx;
            EXPECT_EQ(font->LogFont().Height, host::SystemMetrics().NonClient().MessageFont.Height)
                << "the interface font's size";
            EXPECT_LE(textWidth, textArea.Width()) << "the box is " << box->Width() << " pixels wide";
            // The bar is made anew for each combination and removed at once, so that a bar of one
            // size does not stand in the window while the next is measured.
            delete bar;
        }
}

// The band and a top tab bar both dock to the window's top, so their order could depend on which
// of them appeared last. The steps bring them up in both orders and check each time that the band
// is first.
TEST_F(MainFormBarsTest, ATopTabBarDocksBelowTheCommandBarsWhicheverShowedLast)
{
    const TDocumentWindows windows;
    m_main->Show();
    const shell::TCommandBarBand& band = *m_main->Band();
    const shell::TDocBar& bar = *m_main->DocBar();
    // Entry 0 of Toolbars shows the command bars with 1 and hides them with 0; the test switches
    // it further down.
    platform::ViewOptions().Toolbars[0] = 1;
    // The band at the window's top, the tab bar right under it, the documents under both.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(band.Visible());
        ASSERT_TRUE(bar.Visible());
        ASSERT_EQ(bar.Align(), platform::alTop);
        EXPECT_EQ(band.Top(), 0);
        EXPECT_EQ(bar.Top(), band.Top() + band.Height());
        EXPECT_EQ(DocumentArea().Top, bar.Top() + bar.Height());
    };
    // The bar left at the bottom first: parked above the window, its bounds would sort it first.
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpBottom);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("un.rtf")));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("deux.rtf")));
    shell::UpdateUINow();
    ASSERT_EQ(bar.Align(), platform::alBottom);
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpTop);
    shell::UpdateUINow();
    check("moved from the bottom to the top");
    // Closing one of two documents hides the tab bar, and opening the next shows it while the band
    // is already in place. The opposite order, the band coming after the tab bar, follows below.
    Dispatcher().CloseDocument(Dispatcher().ActiveDoc(), true);
    shell::UpdateUINow();
    ASSERT_FALSE(bar.Visible());
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("trois.rtf")));
    shell::UpdateUINow();
    check("the tab bar shows again after the band");
    platform::ViewOptions().Toolbars[0] = 0;
    shell::UpdateUINow();
    ASSERT_FALSE(band.Visible());
    // Nothing may keep the hidden band's room free: the top edge of the tab bar drops from the
    // band's height to 0.
    EXPECT_EQ(bar.Top(), 0) << "without the band the tab bar takes the top";
    platform::ViewOptions().Toolbars[0] = 1;
    shell::UpdateUINow();
    check("the band shows again after the tab bar");
    m_main->SetClientWidth(m_main->ClientWidth() - 60);
    check("the window narrows");
}

// Follows a bottom tab bar through showing, hiding and resizing, then drags its upper edge to
// change its rows. The bottom edge must rest on the status bar throughout, so the bar grows
// upwards and the documents lose the height.
TEST_F(MainFormBarsTest, ABottomTabBarDocksAboveTheStatusBarAndItsTopEdgeChangesItsRows)
{
    const TDocumentWindows windows;
    // The place and the row count, entry 2, are set before the window shows, so the bar comes up
    // at the bottom with one row.
    platform::ViewOptions().DocBar[1] = shell::dbpBottom;
    platform::ViewOptions().DocBar[2] = 1;
    m_main->Show();
    const shell::TCommandBarBand& band = *m_main->Band();
    shell::TDocBar& bar = *m_main->DocBar();
    const shell::TStatusBar& status = *m_main->StatusBar();
    ASSERT_TRUE(status.Visible());
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(bar.Visible());
        EXPECT_EQ(bar.Align(), platform::alBottom);
        EXPECT_EQ(bar.Top() + bar.Height(), status.Top()) << "the tab bar stands right above the status bar";
        const host::TRect area = DocumentArea();
        EXPECT_EQ(area.Top, band.Top() + band.Height()) << "the documents start under the command bars";
        EXPECT_EQ(area.Bottom, bar.Top()) << "and end on the tab bar";
    };
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("un.rtf")));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("deux.rtf")));
    shell::UpdateUINow();
    check("two documents");
    EXPECT_EQ(bar.Layout().Tabs.size(), 2u);

    // Hidden with one document while the window shrinks, then shown again: it comes back above the
    // status bar, not below it.
    Dispatcher().CloseDocument(Dispatcher().ActiveDoc(), true);
    shell::UpdateUINow();
    ASSERT_FALSE(bar.Visible());
    EXPECT_EQ(DocumentArea().Bottom, status.Top());
    // The bar is hidden while the window loses 120 pixels, so the bounds it had belong to the
    // taller window and lie too low in this one. It has to be docked afresh when the next document
    // brings it back.
    m_main->SetClientHeight(m_main->ClientHeight() - 120);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("trois.rtf")));
    shell::UpdateUINow();
    check("shown again in a smaller window");

    // A bottom bar's rows change from the strip along its top edge; its bottom edge stays.
    auto send = [&bar](uint32_t msg, int32_t x, int32_t y, host::TWParam keys = 0) {
        // The message goes straight to the control, past the message queue and the real pointer.
        // The coordinates are those of the bar's client area, so they shift on the screen when the
        // bar's top edge moves.
        platform::TControl::Perform(&bar, msg, keys, host::MakeLParam(x, y));
    };
    using shell::DocBarMetric::Edge;
    using shell::DocBarMetric::RowHeight;
    // The last pixel row borders on the status bar. For a top bar it would be the edge to drag;
    // for a bottom bar it must not offer sizing.
    send(host::WM_MOUSEMOVE, 40, bar.Height() - 1);
    EXPECT_NE(bar.Cursor(), 3) << "no sizing cursor along the bottom edge";
    send(host::WM_MOUSEMOVE, 40, 0);
    EXPECT_EQ(bar.Cursor(), 3) << "the vertical sizing cursor along the top edge";
    send(host::WM_LBUTTONDOWN, 40, 0, host::MK_LBUTTON);
    ASSERT_TRUE(bar.ResizingRows());
    // The pointer two rows and two edges above the bar's bottom.
    send(host::WM_MOUSEMOVE, 40, bar.Height() - (2 * Edge + 2 * RowHeight), host::MK_LBUTTON);
    // The height wanted is counted from the bottom edge, which stays: the pointer stood 2 edges
    // and 2 rows above it, room for exactly two rows. The option changes during the drag, before
    // the button is released.
    EXPECT_EQ(platform::ViewOptions().DocBar[2], 2);
    EXPECT_EQ(bar.Height(), shell::DocBarThickness(2));
    check("two rows");
    // The bar has grown upwards meanwhile, so y = 0 is its new top edge and the release there
    // still stands for two rows.
    send(host::WM_LBUTTONUP, 40, 0);
    EXPECT_FALSE(bar.ResizingRows());

    // Back at the top, it docks above the documents again.
    platform::ViewOptions().DocBar[1] = shell::dbpTop;
    shell::UpdateUINow();
    EXPECT_EQ(bar.Align(), platform::alTop);
    EXPECT_EQ(DocumentArea().Bottom, status.Top());
}

TEST(DocBarDropsTest, ADragOverATabOffersACopyWithCtrlElseAMoveWhenAllowed)
{
    using namespace host::DropEffect;
    struct TCase {
        const char* Name;
        bool On;
        uint32_t Keys;
        uint32_t Allowed;
        uint32_t Effect;
    };
    // Read from top to bottom the cases give the rule: nothing when dragging is off; Ctrl without
    // Shift gives a copy, even if the source allows just moves; otherwise a move if allowed, then
    // a copy if allowed, else nothing. Ctrl with Shift and Copy | Move falls through to the move.
    const TCase cases[] = {
        {"drag and drop off", false, 0, Copy | Move, None},
        {"the source allows only a link", true, 0, Link, None},
        {"a move when allowed", true, 0, Copy | Move, Move},
        {"a copy when only that is allowed", true, 0, Copy, Copy},
        {"Ctrl asks for a copy", true, host::MK_CONTROL, Copy | Move, Copy},
        {"Ctrl with Shift does not", true, host::MK_CONTROL | host::MK_SHIFT, Copy | Move, Move},
        {"Ctrl gives a copy even when only moves are allowed", true, host::MK_CONTROL, Move, Copy},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(shell::TabDragEffect(c.On, c.Keys, c.Allowed), c.Effect);
    }
}

/// Dropped data that offers types and gives nothing.
class TOfferedTypes final : public host::TDropData {
public:
    explicit TOfferedTypes(std::vector<std::string> types) : m_types(std::move(types)) {}
    std::vector<std::string> Types() const override { return m_types; }
    // Counts the request before refusing it, so a test can tell a drop handler that tried to read
    // the data from one that looked at the types alone.
    bool Read(std::string_view, size_t, std::string&) override
    {
        ++Reads;
        return false;
    }
    int Reads = 0;

private:
    std::vector<std::string> m_types;
};

// Walks one drag through the drop target the way the system would: enter, over, leave and drop.
// Resting on a tab brings its document forward by a timer, while dropping there leaves the
// documents as they are.
TEST_F(MainFormBarsTest, ADragRestingOnATabBringsItsDocumentForwardAndADropOnATabTakesNothing)
{
    const TDocumentWindows windows;
    // Without this option TabDragEffect answers None for every drag, and the Move expected below
    // would not come.
    platform::EditOptions().Flags |= platform::EditFlags::DragAndDrop;
    // The queue is shared by the whole program; emptied here, the count of 1 after the drop can
    // come from this test alone.
    platform::ClearQueuedMessageBoxes();
    m_main->Show();
    // The main window's timers run once start-up is over.
    host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("premier.rtf")));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("second.rtf")));
    shell::UpdateUINow();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_TRUE(bar.Visible());
    model::TDoc* first = Dispatcher().OpenDocuments()[0];
    model::TDoc* second = Dispatcher().OpenDocuments()[1];
    ASSERT_EQ(Dispatcher().ActiveDoc(), second);
    host::TDropTarget* target = host::DropTargetOf(bar.Handle());
    ASSERT_EQ(target, &bar.Drops()) << "the bar takes drags once its window exists";

    // Describes a drag of plain text held over the middle of a rectangle given in the bar's
    // coordinates. A drop target receives screen points, hence the conversion. For {0, 0, 1, 1}
    // the halves round down to (0, 0), the bar's corner, where there is no tab.
    auto over = [&bar](const host::TRect& rect) {
        host::TDragInfo drag;
        drag.Types = {"text/plain;charset=utf-8"};
        drag.Allowed = host::DropEffect::Copy | host::DropEffect::Move;
        drag.Point = bar.ClientToScreen({(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2});
        return drag;
    };
    const host::TRect firstTab = bar.Layout().Tabs[0];
    EXPECT_EQ(target->DragEnter(over(firstTab)), host::DropEffect::Move);
    EXPECT_EQ(target->DragOver(over(firstTab)), host::DropEffect::Move);
    EXPECT_EQ(bar.Drops().HoveredDocument(), first);
    // The main window's timer brings the document forward after a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The timer fires only if messages are processed, so the loop pumps them instead of just
    // sleeping. It ends as soon as the document is active; the five seconds are a limit for a slow
    // machine, well past the one second expected.
    while (Dispatcher().ActiveDoc() != first && std::chrono::steady_clock::now() < deadline) {
        platform::App().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(Dispatcher().ActiveDoc(), first) << "the tab held under the drag came to the front";

    // Beside the tabs nothing is offered; leaving forgets the tab, so the timer brings nothing.
    shell::UpdateUINow();
    EXPECT_EQ(target->DragOver(over({0, 0, 1, 1})), host::DropEffect::None);
    EXPECT_EQ(bar.Drops().HoveredDocument(), nullptr);
    EXPECT_EQ(target->DragOver(over(bar.Layout().Tabs[1])), host::DropEffect::Move);
    EXPECT_EQ(bar.Drops().HoveredDocument(), second);
    target->DragLeave();
    // Calls what the timer would call, without the wait. The second tab was hovered a moment
    // before, so the first document staying active shows that DragLeave cleared it.
    bar.Drops().HoverElapsed();
    EXPECT_EQ(Dispatcher().ActiveDoc(), first) << "a drag that left the bar activates nothing";

    // A drop takes nothing: text is refused with the information, once the idle work runs; files
    // are not opened.
    TOfferedTypes text({"text/plain;charset=utf-8"});
    // The offered Move of DragOver becomes None at the drop, which tells the source that nothing
    // was taken, so it must not delete its text as after a move.
    EXPECT_EQ(target->Drop(over(firstTab), text), host::DropEffect::None);
    EXPECT_EQ(text.Reads, 0);
    ASSERT_EQ(platform::QueuedMessageBoxCount(), 1u);
    EXPECT_TRUE(Boxes.Texts.empty()) << "not shown inside the drop";
    // Does by hand what the idle work does later: it takes the waiting box off the queue and shows
    // it, and Boxes records the text.
    EXPECT_TRUE(platform::ShowQueuedMessageBox());
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], shell::TabDropRefusedText());
    // Dropped files are refused in silence: no box is queued, and the open list keeps its two
    // documents.
    TOfferedTypes files({"text/uri-list"});
    EXPECT_EQ(target->Drop(over(firstTab), files), host::DropEffect::None);
    EXPECT_EQ(platform::QueuedMessageBoxCount(), 0u);
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), 2u);
}

// Takes the tab bar in the command band through its states in order: two tabs that fit, an
// overflow into the drop-down, a full drop-down with Plus, the band at the side, and back to the
// top. The later steps use the documents opened by the earlier ones.
TEST_F(MainFormBarsTest, InsideTheCommandBarsTheTabsThatDoNotFitGoToTheDropDownWhereADragFindsThemToo)
{
    const TDocumentWindows windows;
    platform::EditOptions().Flags |= platform::EditFlags::DragAndDrop;
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpCommandBars);
    // The number of tabs that fit depends on the band's width, so it is fixed before the window
    // shows.
    m_main->SetClientWidth(1000);
    m_main->Show();
    host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    shell::TCommandBarBand& band = *m_main->Band();
    shell::TDocBar& bar = *m_main->DocBar();
    const shell::TCommandBar& place = *band.Bar(shell::DocumentBarIndex);
    std::vector<model::TDoc*> docs;
    auto open = [&](int32_t count) {
        // The count is a total, not a number to add: open(2) and then open(5) opens three more. A
        // document just opened is the active one, which is how docs gets it, in the same order as
        // the open list.
        while (int32_t(docs.size()) < count) {
            ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("doc" + std::to_string(docs.size()) + ".rtf")));
            docs.push_back(Dispatcher().ActiveDoc());
        }
        shell::UpdateUINow();
    };
    open(2);
    ASSERT_TRUE(band.DocumentBarShown());
    ASSERT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Parent(), &place) << "the tabs stand in the band's document-bar place";
    EXPECT_TRUE(place.Visible());
    EXPECT_EQ(place.Left() + place.Width(), band.Width()) << "at the band's end";
    EXPECT_EQ(DocumentArea().Top, band.Top() + band.Height()) << "no bar of its own above the documents";
    EXPECT_EQ(bar.Layout().Tabs.size(), 2u);
    EXPECT_EQ(bar.DropDown(), nullptr) << "no drop-down before tabs overflow";

    // Enough documents to fill the place and spill into the drop-down.
    const shell::TBandTabSplit fits = shell::SplitBandTabs(bar.Width(), 1, band.DocumentBarRows(), {});
    const int32_t inBand = fits.PerRow * band.DocumentBarRows();
    open(inBand + 3);
    ASSERT_EQ(int32_t(bar.Layout().Tabs.size()), inBand);
    ASSERT_NE(bar.DropDown(), nullptr);
    // The reference is kept for the rest of the test, through the closing of the drop-down:
    // closing hides its window but the overflow bar lives on.
    shell::TDocBar& overflow = bar.DropDown()->OverflowBar();
    EXPECT_TRUE(overflow.IsOverflowBar());
    EXPECT_EQ(bar.Partner(), &overflow);
    ASSERT_EQ(overflow.Documents().size(), 3u);
    EXPECT_EQ(overflow.Documents()[0], docs[size_t(inBand)])
        << "the drop-down goes on in the open list's order";
    EXPECT_EQ(overflow.Layout().Tabs.size(), 3u);
    EXPECT_TRUE(overflow.MoreButton().IsEmpty()) << "every document has a tab: no Plus";

    // The pointer on the place opens the drop-down; away from both it closes again.
    host::TRect placeRect;
    host::GetWindowRect(bar.Handle(), placeRect);
    const host::TPoint onBar{placeRect.Left + 5, placeRect.Top + 5};
    // Track is given the time and the pointer, so the test needs no waiting and no real mouse. Two
    // calls 100 apart on the place open the drop-down; the calls at 1200 and 1500, far from both
    // windows, close it again. The times must rise through the test.
    bar.DropDown()->Track(1000, onBar);
    bar.DropDown()->Track(1100, onBar);
    ASSERT_TRUE(bar.DropDown()->IsOpen());
    host::TRect shown;
    host::GetWindowRect(bar.DropDown()->Handle(), shown);
    EXPECT_EQ(shown.Top, placeRect.Bottom) << "right below the place";

    // A drag resting on a drop-down tab brings its document forward through the bar's own timer.
    host::TDropTarget* target = host::DropTargetOf(overflow.Handle());
    ASSERT_EQ(target, &bar.Drops()) << "one drop target for the bar and its drop-down";
    const host::TRect tab = overflow.Layout().Tabs[1];
    host::TDragInfo drag;
    drag.Types = {"text/plain;charset=utf-8"};
    drag.Allowed = host::DropEffect::Copy | host::DropEffect::Move;
    // The point is converted by the overflow bar, in whose coordinates the tab lies. The target is
    // shared with the bar in the band and has to find out from the screen point which of the two
    // is under the drag.
    drag.Point = overflow.ClientToScreen({(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
    EXPECT_EQ(target->DragOver(drag), host::DropEffect::Move);
    // Tab 1 of the drop-down is the second document past the band: with 6 in the band it is
    // docs[7].
    EXPECT_EQ(bar.Drops().HoveredDocument(), docs[size_t(inBand + 1)]);
    bar.Drops().HoverElapsed();
    EXPECT_EQ(Dispatcher().ActiveDoc(), docs[size_t(inBand + 1)]);
    target->DragLeave();
    bar.DropDown()->Track(1200, {placeRect.Left - 300, placeRect.Bottom + 400});
    bar.DropDown()->Track(1500, {placeRect.Left - 300, placeRect.Bottom + 400});
    EXPECT_FALSE(bar.DropDown()->IsOpen()) << "away from both, it closed";
    drag.Point = overflow.ClientToScreen({(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
    // The point is the one that found a document while the drop-down was open. Its layout still
    // has the tabs, so the lookup must also ask whether the drop-down is open.
    EXPECT_EQ(bar.DocumentAtScreen(drag.Point), nullptr) << "a closed drop-down's tabs are not found";

    // More documents than the drop-down's rows hold: it ends with Plus.
    const shell::TBandTabSplit full = shell::SplitBandTabs(bar.Width(), 1000, band.DocumentBarRows(), [&] {
        shell::TBandTabMetrics metrics;
        metrics.ButtonWidth = band.Metrics().ButtonWidth;
        metrics.Margin = band.Metrics().Margin;
        metrics.Border = band.Metrics().BorderWidth;
        metrics.WorkAreaWidth = platform::GetWorkArea().Width();
        metrics.WorkAreaHeight = platform::GetWorkArea().Height();
        return metrics;
    }());
    // One document more than band and drop-down hold together: with 6 and 40 that is 47 open, 40
    // of them listed below, and Plus has to stand for the one left over.
    open(inBand + full.InOverflow + 1);
    EXPECT_EQ(int32_t(overflow.Documents().size()), full.InOverflow);
    EXPECT_FALSE(overflow.MoreButton().IsEmpty());
    EXPECT_EQ(overflow.MoreButton().Top, overflow.Layout().Tabs.back().Bottom + band.Metrics().Margin)
        << "below the last row";
    EXPECT_EQ(overflow.Height(), full.OverflowHeight);

    // With the command bars at the left the place comes after their bars, down the side.
    platform::ViewOptions().Toolbars[2] = 1;
    // Entry 2 of Toolbars puts the command bars at the left side. The tab bar keeps the same
    // parent, and the place now runs down the side in the column's width, less the band's border.
    shell::UpdateUINow();
    ASSERT_TRUE(band.AtSide());
    EXPECT_EQ(bar.Parent(), &place);
    EXPECT_TRUE(place.Visible());
    EXPECT_GT(place.Top(), 0);
    EXPECT_EQ(place.Width() + band.Metrics().BorderWidth, band.Width());
    // A column narrower than one tab divides to 0, and the maximum makes that one tab a row.
    // Enough documents are open by now to fill each row, so the count is rows times tabs in a row.
    EXPECT_EQ(int32_t(bar.Layout().Tabs.size()),
              std::max(1, bar.Width() / shell::BandTabWidth) * band.DocumentBarRows());
    platform::ViewOptions().Toolbars[2] = 0;
    shell::UpdateUINow();
    ASSERT_FALSE(band.AtSide());

    // Back to the top: the bar leaves the band, which gives its place up.
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpTop);
    shell::UpdateUINow();
    EXPECT_EQ(bar.Parent(), m_main);
    EXPECT_FALSE(band.DocumentBarShown());
    EXPECT_FALSE(place.Visible());
    EXPECT_EQ(bar.Top(), band.Top() + band.Height());
    // The drop-down object stays with the bar after the move, closed; the pointer is still valid
    // here.
    EXPECT_FALSE(bar.DropDown()->IsOpen());
}

// Covers the order in which windows are destroyed: the tab bar is a child of the band's place and
// its drop-down is open when the fixture takes the main window down. The test passes if that ends
// normally, so there is no check after Open.
TEST_F(MainFormBarsTest, TheMainWindowClosesWhileTheTabsStandInTheCommandBarsAndTheirDropDownIsOpen)
{
    const TDocumentWindows windows;
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpCommandBars);
    m_main->SetClientWidth(800);
    m_main->Show();
    // Twelve documents are more than a window 800 pixels wide holds in its band, which is what
    // creates the drop-down.
    for (int32_t i = 0; i < 12; ++i)
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("fin" + std::to_string(i) + ".rtf")));
    shell::UpdateUINow();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_NE(bar.DropDown(), nullptr);
    bar.DropDown()->Open();
    ASSERT_TRUE(bar.DropDown()->IsOpen());
    // The fixture puts the window away: the bar, its place and its drop-down go without a fault.
}

TEST_F(MainFormBarsTest, InsideTheCommandBarsATabIsDraggedFromTheBandToItsDropDownAndBack)
{
    const TDocumentWindows windows;
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpCommandBars);
    m_main->SetClientWidth(1000);
    m_main->Show();
    shell::TDocBar& bar = *m_main->DocBar();
    // Three documents more than the band's place holds.
    for (int32_t i = 0; !bar.DropDown() || bar.DropDown()->OverflowBar().Documents().size() < 3; ++i) {
        // The drop-down does not exist until tabs overflow, so the loop condition tests the
        // pointer first. This limit ends the test if the overflow never comes, where the loop
        // would otherwise go on opening files.
        ASSERT_LT(i, 40);
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("tir" + std::to_string(i) + ".rtf")));
        shell::UpdateUINow();
    }
    shell::TDocBar& overflow = bar.DropDown()->OverflowBar();
    // Splits the open list: the documents before this index have their tabs in the band, and the
    // three from it on are in the drop-down.
    const int32_t shown = int32_t(bar.Layout().Tabs.size());
    ASSERT_EQ(int32_t(overflow.Layout().Tabs.size()), 3);
    const std::vector<model::TDoc*> order = Dispatcher().OpenDocuments();

    // Mouse input on one bar; a point of the other bar given in that bar's coordinates.
    auto send = [](shell::TDocBar& on, uint32_t msg, host::TPoint at, host::TWParam keys = host::MK_LBUTTON) {
        platform::TControl::Perform(&on, msg, keys, host::MakeLParam(at.X, at.Y));
    };
    auto from = [](const shell::TDocBar& to, const shell::TDocBar& of, host::TPoint at) {
        // During a drag the bar that was pressed gets the mouse messages, also while the pointer
        // is over the other bar. The point must then be in the pressed bar's coordinates, so it
        // goes through the screen, and it may be negative or past the bar's size.
        return to.ScreenToClient(of.ClientToScreen(at));
    };
    auto inTab = [](const host::TRect& tab) {
        // Ten pixels from the left edge lies in the tab's first half, so a drop there means the
        // place before this tab.
        return host::TPoint{tab.Left + 10, (tab.Top + tab.Bottom) / 2};
    };
    const host::TRect lastInBand = bar.Layout().Tabs.back();
    const host::TRect firstBelow = overflow.Layout().Tabs[0], secondBelow = overflow.Layout().Tabs[1];

    // A drag from the place opens the drop-down at once; while it is closed its tabs take no drop.
    ASSERT_FALSE(bar.DropDown()->IsOpen());
    // The ten pixels between press and move are enough for the bar to take it as a drag and not as
    // a click.
    send(bar, host::WM_LBUTTONDOWN, inTab(bar.Layout().Tabs[0]));
    send(bar, host::WM_MOUSEMOVE, {inTab(bar.Layout().Tabs[0]).X + 10, inTab(bar.Layout().Tabs[0]).Y});
    EXPECT_TRUE(bar.DropDown()->IsOpen());
    send(bar, host::WM_MOUSEMOVE, from(bar, overflow, inTab(secondBelow)));
    EXPECT_FALSE(overflow.DragMark().IsEmpty());
    // Closed in the middle of the drag, with the pointer on the same spot: the mark has to vanish
    // from both bars, as a tab that cannot be seen must not take a drop.
    bar.DropDown()->Close();
    send(bar, host::WM_MOUSEMOVE, from(bar, overflow, inTab(secondBelow)));
    EXPECT_TRUE(bar.DragMark().IsEmpty());
    EXPECT_TRUE(overflow.DragMark().IsEmpty());
    // The right button pressed during a drag cancels it, so the release of the left button after
    // it must leave the order as it was.
    send(bar, host::WM_RBUTTONDOWN, from(bar, overflow, inTab(secondBelow)),
         host::MK_LBUTTON | host::MK_RBUTTON);
    send(bar, host::WM_LBUTTONUP, from(bar, overflow, inTab(secondBelow)), 0);
    ASSERT_EQ(Dispatcher().OpenDocuments(), order);

    host::TRect place;
    host::GetWindowRect(bar.Handle(), place);
    bar.DropDown()->Track(1000, {place.Left + 5, place.Top + 5});
    bar.DropDown()->Track(1100, {place.Left + 5, place.Top + 5});
    ASSERT_TRUE(bar.DropDown()->IsOpen());

    struct TCase {
        const char* Name;
        bool FromBand;
        host::TRect Pressed;
        bool OntoBand;
        host::TPoint To;
        int32_t Cursor;
        bool Marked;
    };
    // The place after the band's last tab and the place before the drop-down's first are one
    // position in the open list. Dragging either of these two tabs to it changes nothing, so the
    // cursor is NoDrop and no mark shows; the neighbouring cases move a tab by at least one place.
    // The last case lies far outside both bars, where a release would close the document.
    const TCase cases[] = {
        {"the band's last tab onto the drop-down's first place is its own place",
         true,
         lastInBand,
         false,
         {firstBelow.Left + 2, firstBelow.Top + 4},
         shell::TabDragCursor::NoDrop,
         false},
        {"the band's first tab before the drop-down's second", true, bar.Layout().Tabs[0], false,
         inTab(secondBelow), shell::TabDragCursor::Inserts, true},
        {"the drop-down's first tab after the band's last is its own place",
         false,
         firstBelow,
         true,
         {lastInBand.Right - 2, lastInBand.Top + 4},
         shell::TabDragCursor::NoDrop,
         false},
        {"the drop-down's last tab before the band's first", false, overflow.Layout().Tabs[2], true,
         inTab(bar.Layout().Tabs[0]), shell::TabDragCursor::Inserts, true},
        {"far from both bars it would close",
         true,
         bar.Layout().Tabs[0],
         false,
         {firstBelow.Left, overflow.Height() + 200},
         shell::TabDragCursor::Removes,
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        shell::TDocBar& source = c.FromBand ? bar : overflow;
        shell::TDocBar& target = c.OntoBand ? bar : overflow;
        // The rectangles were read before the loop and stay valid because each round ends
        // cancelled, with the open list checked against the first order.
        send(source, host::WM_LBUTTONDOWN, inTab(c.Pressed));
        send(source, host::WM_MOUSEMOVE, from(source, target, c.To));
        EXPECT_EQ(source.Cursor(), c.Cursor);
        EXPECT_EQ(!target.DragMark().IsEmpty(), c.Marked) << "the mark shows on the bar under the pointer";
        EXPECT_TRUE(source.DragMark().IsEmpty() || &source == &target);
        // A right press cancels: nothing moves or closes.
        send(source, host::WM_RBUTTONDOWN, from(source, target, c.To), host::MK_LBUTTON | host::MK_RBUTTON);
        send(source, host::WM_LBUTTONUP, from(source, target, c.To), 0);
        EXPECT_TRUE(target.DragMark().IsEmpty());
        ASSERT_EQ(Dispatcher().OpenDocuments(), order);
    }

    // Dropped on the marks: the band's first document goes between the drop-down's first two, then
    // the drop-down's last comes first.
    send(bar, host::WM_LBUTTONDOWN, inTab(bar.Layout().Tabs[0]));
    send(bar, host::WM_MOUSEMOVE, from(bar, overflow, inTab(secondBelow)));
    send(bar, host::WM_LBUTTONUP, from(bar, overflow, inTab(secondBelow)), 0);
    // With four tabs in the band and documents 0 to 6, dropping 0 before the drop-down's second
    // tab, 5, gives 1 2 3 4 0 5 6. The copy takes 1 to 4, then 0 is added, then 5 and 6. The band
    // now shows 1 2 3 4, and 0 stands first in the drop-down.
    std::vector<model::TDoc*> expected(order.begin() + 1, order.begin() + shown + 1);
    expected.push_back(order[0]);
    expected.insert(expected.end(), order.begin() + shown + 1, order.end());
    EXPECT_EQ(Dispatcher().OpenDocuments(), expected);
    EXPECT_EQ(overflow.Documents()[0], order[0]) << "the band's next document moved up into its place";
    EXPECT_EQ(bar.Documents()[size_t(shown - 1)], order[size_t(shown)]);

    ASSERT_TRUE(bar.DropDown()->IsOpen());
    // Read again after the first drop, since the bars were laid out anew. The layout may differ
    // from the copies taken before the drag.
    const host::TRect lastBelow = overflow.Layout().Tabs.back();
    send(overflow, host::WM_LBUTTONDOWN, inTab(lastBelow));
    send(overflow, host::WM_MOUSEMOVE, from(overflow, bar, inTab(bar.Layout().Tabs[0])));
    send(overflow, host::WM_LBUTTONUP, from(overflow, bar, inTab(bar.Layout().Tabs[0])), 0);
    // Moves the last entry to the front: 1 2 3 4 0 5 6 becomes 6 1 2 3 4 0 5. A vector's insert
    // accepts a reference to one of its own elements, and the old last entry is then dropped.
    expected.insert(expected.begin(), expected.back());
    expected.pop_back();
    EXPECT_EQ(Dispatcher().OpenDocuments(), expected);
    EXPECT_EQ(bar.Documents()[0], expected[0]);
    EXPECT_TRUE(bar.DragMark().IsEmpty());
}

// Paints the bar and reads single pixels, to tell three looks apart: a plain face, a ring around a
// picked tab, and the checked face of the active one. Both documents are picked, so the second tab
// also shows that being active wins over the ring.
TEST_F(MainFormBarsTest, InsideTheCommandBarsTheActiveTabIsCheckedAndAPickedOneRinged)
{
    const TDocumentWindows windows;
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpCommandBars);
    m_main->SetClientWidth(1000);
    m_main->Show();
    for (const char* name : {"a.rtf", "b.rtf"})
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile(name)));
    const std::vector<model::TDoc*> docs = Dispatcher().OpenDocuments();
    shell::GetCommandManager().SelectedDocuments() = docs;
    Dispatcher().Activate(*docs[1]);
    shell::UpdateUINow();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_EQ(bar.Layout().Tabs.size(), 2u);
    shell::TBandTabLook look;
    look.Brightness = m_main->Band()->Bar(shell::DocumentBarIndex)->Brightness;
    auto tinted = [&look](bool checked) {
        // The expected colours are not written down but made by the program's own tinting of a
        // white pixel, with the brightness of the band's place. A change of the palette therefore
        // does not break the test; a tab painted with another look does.
        shell::TPixel pixel[1] = {0xFFFFFF};
        shell::TButtonLook button;
        button.Brightness = look.Brightness;
        button.Checked = checked ? shell::TChecked::Yes : shell::TChecked::No;
        button.InterfaceColor = shell::LightInterfaceColor;
        shell::TintButtonPixels(pixel, 1, button);
        return pixel[0];
    };
    bar.Repaint();
    const std::unique_ptr<host::TDibSection> image = host::GrabWindow(bar.Handle());
    ASSERT_TRUE(image);
    auto at = [&image](int32_t x, int32_t y) {
        // The upper byte of a pixel carries no colour and may differ, so it is masked off before
        // comparing.
        return image->Row(y)[x] & 0xFFFFFF;
    };
    // Right of the short captions the faces are bare: the first (picked) tab is plain inside its
    // ring, with the solid line one pixel in; the second (active) is checked all over.
    const host::TRect picked = bar.Layout().Tabs[0], active = bar.Layout().Tabs[1];
    // Both tabs stand in one row, so the middle of the first serves for the second too.
    const int32_t middle = (picked.Top + picked.Bottom) / 2;
    EXPECT_EQ(at(picked.Right - 15, middle), tinted(false));
    EXPECT_EQ(at(picked.Right - 15, picked.Top + 1), tinted(true));
    EXPECT_EQ(at(active.Right - 15, middle), tinted(true));
    // Three pixels in is where a picked tab would have its striped ring; the active tab must show
    // the plain checked colour there.
    EXPECT_EQ(at(active.Right - 15, active.Top + 3), tinted(true));
    shell::GetCommandManager().SelectedDocuments().clear();
}

// Repeats the look of the tabs for each edge of the window, with buttons turned upright at the
// left and full-width tabs at the right. The same two documents serve for the whole table; what
// changes between rounds is the place and one view flag.
TEST_F(MainFormBarsTest, OnEveryEdgeTheTabsAreCommandButtonsTheActiveOneCheckedAndAPickedOneRinged)
{
    const TDocumentWindows windows;
    platform::TViewOptions& view = platform::ViewOptions();
    const uint32_t flags = view.Flags;
    m_main->SetClientWidth(1000);
    m_main->SetClientHeight(700);
    m_main->Show();
    for (const char* name : {"a.rtf", "b.rtf"})
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile(name)));
    const std::vector<model::TDoc*> docs = Dispatcher().OpenDocuments();
    auto tinted = [this](bool checked) {
        shell::TPixel pixel[1] = {0xFFFFFF};
        shell::TButtonLook button;
        button.Brightness = m_main->Band()->Bar(shell::DocumentBarIndex)->Brightness;
        button.Checked = checked ? shell::TChecked::Yes : shell::TChecked::No;
        button.InterfaceColor = shell::LightInterfaceColor;
        shell::TintButtonPixels(pixel, 1, button);
        return pixel[0];
    };
    struct TCase {
        const char* Name;
        shell::TDocBarPosition Position;
        uint32_t Flags;
        bool Vertical;
    };
    const TCase cases[] = {
        {"top", shell::dbpTop, 0, false},
        {"bottom", shell::dbpBottom, 0, false},
        {"left, vertical buttons", shell::dbpLeft, 0, true},
        {"right, full-width tabs", shell::dbpRight, 0x800, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        view.DocBar[1] = uint8_t(c.Position);
        // Clears the one flag before adding the case's own, so the full-width setting of one round
        // does not leak into another and the user's other flags stay as they were.
        view.Flags = (flags & ~0x800u) | c.Flags;
        shell::GetCommandManager().SelectedDocuments() = docs;
        Dispatcher().Activate(*docs[1]);
        Dispatcher().RequestBarRebuild();
        shell::UpdateUINow();
        shell::TDocBar& bar = *m_main->DocBar();
        ASSERT_TRUE(bar.Visible());
        ASSERT_EQ(bar.Layout().Tabs.size(), 2u);
        bar.Repaint();
        const std::unique_ptr<host::TDibSection> image = host::GrabWindow(bar.Handle());
        ASSERT_TRUE(image);
        auto at = [&image](host::TPoint p) {
            return image->Row(p.Y)[p.X] & 0xFFFFFF;
        };
        // Past the short captions (above them on vertical buttons) the faces are bare: the picked
        // tab is plain inside its ring with the solid line one pixel in, the active one checked.
        auto bare = [&c](const host::TRect& tab, int32_t in) -> host::TPoint {
            // A negative depth asks for the middle of the tab, otherwise it is the distance from
            // the edge. An upright tab has the two axes swapped: with in = 1 it gives the column
            // one pixel from the left, 15 pixels below the top, where the others give the row one
            // pixel from the top, 15 pixels from the right.
            if (c.Vertical)
                return {in < 0 ? (tab.Left + tab.Right) / 2 : tab.Left + in, tab.Top + 15};
            return {tab.Right - 15, in < 0 ? (tab.Top + tab.Bottom) / 2 : tab.Top + in};
        };
        const host::TRect picked = bar.Layout().Tabs[0], active = bar.Layout().Tabs[1];
        EXPECT_EQ(at(bare(picked, -1)), tinted(false));
        EXPECT_EQ(at(bare(picked, 1)), tinted(true));
        // Three pixels in lies the striped ring: along it some pixels are tinted.
        int32_t striped = 0;
        // A single pixel of a striped ring may fall in a gap between two stripes, so eight
        // neighbours are looked at, to the left along a level tab and downwards along an upright
        // one, and one tinted pixel is enough.
        for (int32_t step = 0; step < 8; ++step) {
            const host::TPoint p = bare(picked, 3);
            striped += at({c.Vertical ? p.X : p.X - step, c.Vertical ? p.Y + step : p.Y}) != tinted(false);
        }
        EXPECT_GT(striped, 0) << "the ring";
        EXPECT_EQ(at(bare(active, -1)), tinted(true));
        EXPECT_EQ(at(bare(active, 1)), tinted(true));
        // The frames: grey round the active tab, lighter round the other.
        EXPECT_EQ(at({active.Left, (active.Top + active.Bottom) / 2}),
                  shell::ColorRefOfPixel(shell::BandTabFrame(false, false, true)));
        EXPECT_EQ(at({picked.Left, (picked.Top + picked.Bottom) / 2}),
                  shell::ColorRefOfPixel(shell::BandTabFrame(false, false, false)));
    }
    // The selection holds pointers to this test's documents, so it is emptied before they go.
    shell::GetCommandManager().SelectedDocuments().clear();
    view.Flags = flags;
}

// Follows the close button through hidden, shown, hot and pressed by its frame colours and by the
// amount of dark ink inside. The mouse messages build on each other, so the order of the steps is
// part of the test.
TEST_F(MainFormBarsTest, TheCloseButtonShowsTheClosePictureAndTurnsHotThenPressedUnderThePointer)
{
    const TDocumentWindows windows;
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpTop);
    m_main->SetClientWidth(1000);
    m_main->Show();
    for (const char* name : {"un.rtf", "deux.rtf"})
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile(name)));
    shell::UpdateUINow();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_TRUE(bar.Visible());
    const host::TRect tab = bar.Layout().Tabs[0];
    const host::TRect close = shell::TabCloseButton(tab, false);
    // Thirty pixels from the left is on the tab but away from its close button, whose rectangle
    // comes from TabCloseButton.
    const host::TPoint onCaption{tab.Left + 30, (tab.Top + tab.Bottom) / 2};
    const host::TPoint onClose{(close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2};
    auto send = [&bar](uint32_t msg, host::TPoint p, host::TWParam keys = 0) {
        platform::TControl::Perform(&bar, msg, keys, host::MakeLParam(p.X, p.Y));
    };
    auto grab = [&bar] {
        bar.Repaint();
        return host::GrabWindow(bar.Handle());
    };
    auto pixel = [](uint32_t colorRef) {
        return shell::ColorRefOfPixel(colorRef);
    };
    auto darkInside = [&close](const host::TDibSection& image) {
        int32_t dark = 0;
        // The two outer pixels on each side hold the frames and are left out. A pixel is dark when
        // its three channels add up to less than 384, an average under 128: (100, 100, 100) makes
        // 300 and counts, (200, 200, 200) makes 600 and does not.
        for (int32_t y = close.Top + 2; y < close.Bottom - 2; ++y)
            for (int32_t x = close.Left + 2; x < close.Right - 2; ++x) {
                const uint32_t p = image.Row(y)[x];
                dark += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128;
            }
        return dark;
    };
    const std::unique_ptr<host::TDibSection> none = grab();
    ASSERT_TRUE(none);
    EXPECT_EQ(darkInside(*none), 0) << "no close button off the hovered tab";

    struct TCase {
        const char* Name;
        std::function<void()> Do;
        uint32_t Frame;
        bool Inner;
    };
    const TCase cases[] = {
        {"on the tab", [&] { send(host::WM_MOUSEMOVE, onCaption); }, shell::BandTabFrame(false, false, false),
         false},
        {"on the close button", [&] { send(host::WM_MOUSEMOVE, onClose); },
         shell::BandTabFrame(false, true, false), false},
        {"pressed on it", [&] { send(host::WM_LBUTTONDOWN, onClose, host::MK_LBUTTON); },
         shell::BandTabFrame(true, true, false), true},
    };
    int32_t hotInk = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each step starts from the state the last one left: the pointer must have come onto the
        // button before the press on it means anything.
        c.Do();
        ASSERT_EQ(bar.HoveredTab(), 0);
        const std::unique_ptr<host::TDibSection> image = grab();
        ASSERT_TRUE(image);
        // The frame is sampled in the middle of its top side and of its left side, clear of the
        // corners. The pixel just below the top one then tells whether there is a second, inner
        // frame.
        EXPECT_EQ(image->Row(close.Top)[onClose.X] & 0xFFFFFF, pixel(c.Frame));
        EXPECT_EQ(image->Row(onClose.Y)[close.Left] & 0xFFFFFF, pixel(c.Frame));
        const uint32_t inner = image->Row(close.Top + 1)[onClose.X] & 0xFFFFFF;
        if (c.Inner)
            EXPECT_EQ(inner, pixel(shell::PressedInnerFrame));
        else
            EXPECT_NE(inner, pixel(shell::PressedInnerFrame));
        // The picture: a dark cross, smaller while pressed.
        const int32_t ink = darkInside(*image);
        EXPECT_GT(ink, 4);
        // Only the pressed case, the last in the table, has an inner frame, so hotInk by then
        // holds the ink of the hot button before it. Moved up in the table, the pressed case would
        // be compared with another value.
        if (c.Inner)
            EXPECT_LT(ink, hotInk);
        else
            hotInk = ink;
    }
    // Released elsewhere on the tab, nothing closes.
    send(host::WM_LBUTTONUP, onCaption);
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), 2u);
    // A press on the tab itself hides the close button while it lasts.
    send(host::WM_MOUSEMOVE, onCaption);
    send(host::WM_LBUTTONDOWN, onCaption, host::MK_LBUTTON);
    const std::unique_ptr<host::TDibSection> pressedTab = grab();
    ASSERT_TRUE(pressedTab);
    EXPECT_EQ(darkInside(*pressedTab), 0);
    send(host::WM_LBUTTONUP, onCaption);
    EXPECT_GT(darkInside(*grab()), 4) << "back once released";
}

// A control gets no mouse move when the pointer leaves it unseen or a window comes over it, so the
// hovered tab can go stale. The idle work of the main window looks again, and these cases set up
// the ways in which it happens.
TEST_F(MainFormBarsTest, TheCloseButtonHidesInTheIdleWorkOnceThePointerIsNoLongerOverItsTab)
{
    const TDocumentWindows windows;
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpTop);
    m_main->Show();
    host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0);
    for (const char* name : {"un.rtf", "deux.rtf", "trois.rtf"})
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile(name)));
    shell::UpdateUINow();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_TRUE(bar.Visible());
    const host::TRect tab = bar.Layout().Tabs[1];
    const host::TPoint onTab{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2};
    // The pointer comes onto the second tab: its close button shows.
    auto hover = [&] {
        // Both are needed: the message makes the bar note the tab as hovered, and the real cursor
        // position is what the idle work finds when it looks again.
        const host::TPoint screen = bar.ClientToScreen(onTab);
        host::SetCursorPos(screen.X, screen.Y);
        platform::TControl::Perform(&bar, host::WM_MOUSEMOVE, 0, host::MakeLParam(onTab.X, onTab.Y));
        return bar.HoveredTab();
    };
    // A borderless window without an owner, made before the table because one of the cases uses it
    // by reference.
    platform::TForm cover(nullptr);
    cover.SetBorderStyle(platform::bsNone);
    struct TCase {
        const char* Name;
        std::function<void()> Then;
        int32_t Hovered;
    };
    const TCase cases[] = {
        {"the pointer stays", [] {}, 1},
        {"the pointer went to another tab unseen",
         [&] {
             // The cursor moves without a message to the bar. The result is -1 and not 2: the idle
             // work drops the old tab but leaves it to a real mouse move to hover the new one.
             const host::TPoint other = bar.ClientToScreen({bar.Layout().Tabs[2].Left + 5, onTab.Y});
             host::SetCursorPos(other.X, other.Y);
         },
         -1},
        {"the pointer left the window unseen",
         [&] {
             host::TRect window;
             host::GetWindowRect(m_main->Handle(), window);
             host::SetCursorPos(window.Right + 50, window.Bottom + 50);
         },
         -1},
        {"a window came over the bar",
         [&] {
             const host::TPoint screen = bar.ClientToScreen({tab.Left, tab.Top});
             // Twenty pixels more than the tab on each side: the position goes back by 20 and the
             // size grows by 40, so the pointer in the tab's middle lies well under the cover.
             cover.SetBounds(screen.X - 20, screen.Y - 20, tab.Width() + 40, tab.Height() + 40);
             cover.Show();
         },
         -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The last case leaves the cover showing; hidden here, it cannot lie over the bar when a
        // round starts by hovering.
        cover.Hide();
        ASSERT_EQ(hover(), 1);
        c.Then();
        m_main->OnIdle();
        EXPECT_EQ(bar.HoveredTab(), c.Hovered);
    }
    cover.Hide();
}

// Sizes bars with the mouse while the customisation form is open. The bar merely notes the change;
// CustomizeToolbarsIdle hands it to the settings, and UpdateUINow then rebuilds the bars. A test
// that reads the settings or a new width before these calls would find the old values.
TEST_F(MainFormBarsTest, TheSelectedBarsEdgeDraggedOrDoubleClickedTellsTheOpenCustomisation)
{
    m_main->SetClientWidth(1000);
    m_main->Show();
    shell::TCustomizeToolbarsForm& form = shell::ShowCustomizeToolbars();
    shell::TToolbarSettings& settings = shell::GetToolbarManager().ActiveSettings();
    constexpr int32_t Index = 2;
    // An edge can be dragged on the bar that is selected in the form, so a bar is selected and the
    // interface updated before the mouse is used.
    ASSERT_TRUE(form.Controller().SelectBar(Index));
    shell::UpdateUINow();
    shell::TCommandBar& bar = *m_main->Band()->Bar(Index);
    ASSERT_TRUE(bar.SelectedForCustomising);
    auto send = [](shell::TCommandBar& on, uint32_t msg, int32_t x, int32_t y, host::TWParam keys = 0) {
        platform::TControl::Perform(&on, msg, keys, host::MakeLParam(x, y));
    };
    const int32_t width = bar.Width(), y = bar.Height() / 2;
    EXPECT_FALSE(bar.OnResizableEdge({width / 2, y}));
    ASSERT_TRUE(bar.OnResizableEdge({width - 1, y}));
    send(bar, host::WM_MOUSEMOVE, width - 1, y);
    EXPECT_EQ(bar.Cursor(), 5) << "the horizontal sizing cursor";
    // Dragged 60 pixels to the right: stored, marked, the bars rebuilt at the next idle moment.
    send(bar, host::WM_LBUTTONDOWN, width - 1, y, host::MK_LBUTTON);
    // From width - 1 to width + 59 is 60 pixels: a bar 200 wide is held at 199, dragged to 259,
    // and becomes 260 wide. The hint shows that new width during the drag.
    send(bar, host::WM_MOUSEMOVE, width + 59, y, host::MK_LBUTTON);
    const platform::THintWindow* sizeHint = nullptr;
    // The bar does not give out its hint window, so it is looked for by type among the bar's
    // components.
    for (size_t i = 0; i < bar.ComponentCount() && !sizeHint; ++i)
        sizeHint = dynamic_cast<const platform::THintWindow*>(bar.Component(i));
    ASSERT_NE(sizeHint, nullptr);
    EXPECT_TRUE(sizeHint->IsShowing()) << "the size shows while the edge is dragged";
    EXPECT_EQ(sizeHint->Hint(), std::to_string(width + 60) + " pixels");
    send(bar, host::WM_LBUTTONUP, width + 59, y);
    EXPECT_FALSE(sizeHint->IsShowing());
    // Cleared just before the idle work, so that finding it set afterwards proves that taking over
    // the width marks the settings as changed.
    settings.Modified = false;
    shell::CustomizeToolbarsIdle();
    EXPECT_EQ(settings.BarWidths[Index], width + 60);
    EXPECT_TRUE(settings.Modified);
    shell::UpdateUINow();
    EXPECT_EQ(m_main->Band()->Bar(Index)->Width(), width + 60);
    // A double-click on the edge: back to the default width.
    shell::TCommandBar& wider = *m_main->Band()->Bar(Index);
    // The system sends a double-click message in place of the second press, followed by a release.
    // A stored width of 0 stands for the default.
    send(wider, host::WM_LBUTTONDBLCLK, wider.Width() - 1, y, host::MK_LBUTTON);
    send(wider, host::WM_LBUTTONUP, wider.Width() - 1, y);
    shell::CustomizeToolbarsIdle();
    EXPECT_EQ(settings.BarWidths[Index], 0);
    // A bar near the band's end made wider than the room left: the band scrolls to it.
    constexpr int32_t Late = 5;
    ASSERT_TRUE(form.Controller().SelectBar(Late));
    shell::UpdateUINow();
    shell::TCommandBar& late = *m_main->Band()->Bar(Late);
    ASSERT_TRUE(late.Visible() && late.SelectedForCustomising);
    const int32_t lateWidth = late.Width();
    send(late, host::WM_LBUTTONDOWN, lateWidth - 1, y, host::MK_LBUTTON);
    // There is no move between press and release here: the release alone must carry the new width,
    // 400 pixels more.
    send(late, host::WM_LBUTTONUP, lateWidth - 1 + 400, y);
    shell::CustomizeToolbarsIdle();
    shell::UpdateUINow();
    EXPECT_TRUE(m_main->Band()->Scrolling());
    EXPECT_TRUE(m_main->Band()->Bar(Late)->Visible()) << "the widened bar is in view";
    EXPECT_EQ(settings.BarWidths[Late], lateWidth + 400);
    ASSERT_TRUE(form.Controller().SelectBar(Index));
    shell::UpdateUINow();
    // Nothing waits once taken; Annuler puts the opening's width back.
    shell::TBarFrameChange none;
    // The idle work above took the change and emptied the slot, so asking again must answer false
    // and a change is not applied twice.
    EXPECT_FALSE(shell::TakeBarFrameChange(none));
    send(wider, host::WM_LBUTTONDOWN, wider.Width() - 1, y, host::MK_LBUTTON);
    send(wider, host::WM_LBUTTONUP, wider.Width() + 29, y);
    shell::CustomizeToolbarsIdle();
    EXPECT_NE(settings.BarWidths[Index], 0);

    // At the left: the edge towards the documents sets the column's width, the lower edge the rows.
    platform::ViewOptions().Toolbars[2] = 1;
    shell::RebuildCommandBars();
    shell::UpdateUINow();
    shell::TCommandBar& side = *m_main->Band()->Bar(Index);
    ASSERT_EQ(side.Placement, shell::TBarPlacement::Left);
    const int32_t column = side.Width(), height = side.Height();
    // At the side a bar has two edges to drag. The right one belongs to the whole column and is
    // stored once, in SideWidth; the lower one belongs to the bar itself and is stored by its
    // index, in SideRows.
    EXPECT_EQ(side.EdgeAt({column - 1, height / 2}), shell::TCommandBar::TEdge::Column);
    EXPECT_EQ(side.EdgeAt({column / 2, height - 1}), shell::TCommandBar::TEdge::Length);
    send(side, host::WM_LBUTTONDOWN, column - 1, height / 2, host::MK_LBUTTON);
    send(side, host::WM_LBUTTONUP, column + 39, height / 2);
    shell::CustomizeToolbarsIdle();
    EXPECT_EQ(settings.SideWidth, column + 40);
    shell::TCommandBar& column2 = *m_main->Band()->Bar(Index);
    const int32_t row = column2.Metrics().ButtonWidth + column2.Metrics().Margin;
    send(column2, host::WM_LBUTTONDOWN, 10, column2.Height() - 1, host::MK_LBUTTON);
    // The release lies half a row below the third: with rows of 26 pixels that is 3 * 26 + 13 =
    // 91, which counts as three rows.
    send(column2, host::WM_LBUTTONUP, 10, 3 * row + row / 2);
    shell::CustomizeToolbarsIdle();
    EXPECT_EQ(settings.SideRows[Index], 3);

    // Finishing with false gives the changes up. The form is a plain object here, deleted by the
    // test after it has finished. The settings are then asked for anew, not read through the
    // earlier reference, and hold the zeros from before the form opened.
    EXPECT_TRUE(form.Finish(false));
    delete &form;
    platform::ViewOptions().Toolbars[2] = 0;
    EXPECT_EQ(shell::GetToolbarManager().ActiveSettings().BarWidths[Index], 0);
    EXPECT_EQ(shell::GetToolbarManager().ActiveSettings().BarWidths[Late], 0);
    EXPECT_EQ(shell::GetToolbarManager().ActiveSettings().SideWidth, 0);
    EXPECT_EQ(shell::GetToolbarManager().ActiveSettings().SideRows[Index], 0);
}

TEST_F(MainFormBarsTest, WhileTheBarsAreCustomisedTheBandKeepsTheTabBarsPlaceButHidesItsTabs)
{
    const TDocumentWindows windows;
    platform::ViewOptions().DocBar[1] = uint8_t(shell::dbpCommandBars);
    m_main->SetClientWidth(800);
    m_main->Show();
    shell::TCommandBarBand& band = *m_main->Band();
    shell::TDocBar& bar = *m_main->DocBar();
    const shell::TCommandBar& place = *band.Bar(shell::DocumentBarIndex);
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("seul.rtf")));
    struct TCase {
        const char* Name;
        int32_t Documents;
        bool Customising;
        bool PlaceShown;
        bool TabsShown;
    };
    // A lone document hides the bar (the view flag's default) unless the bars are customised.
    const TCase cases[] = {
        {"one document", 1, false, false, false},
        {"one document, customising", 1, true, true, false},
        {"documents, customising", 14, true, true, false},
        {"documents, customising over", 14, false, true, true},
    };
    // The documents are opened up to each case's number and none are closed, so the table must not
    // go down in documents. Customising alone turns the place on for a single document; with
    // fourteen it stays on, and the tabs come back when customising ends.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        while (int32_t(Dispatcher().OpenDocuments().size()) < c.Documents)
            ASSERT_TRUE(Dispatcher().OpenPath(
                MakeFile("perso" + std::to_string(Dispatcher().OpenDocuments().size()) + ".rtf")));
        shell::GetCommandManager().SetCustomizing(c.Customising);
        shell::UpdateUINow();
        EXPECT_EQ(band.DocumentBarShown(), c.PlaceShown);
        EXPECT_EQ(place.Visible(), c.PlaceShown);
        EXPECT_EQ(bar.Visible(), c.TabsShown);
        // With one document there has been no overflow and so no drop-down yet. Where there is
        // one, Open must do nothing, as its tabs would show without those of the band.
        if (c.Customising && bar.DropDown()) {
            bar.DropDown()->Open();
            EXPECT_FALSE(bar.DropDown()->IsOpen()) << "no drop-down without the tabs";
        }
    }
    // Customising is a state of the command manager and not of the options the fixture restores,
    // so the test turns it off itself.
    shell::GetCommandManager().SetCustomizing(false);
}

/// Pixels of a rectangle of a picture clearly darker than a button face in every channel (the
/// arrows are a dark grey-blue; greyed, they are much lighter).
bool IsDark(uint32_t pixel)
{
    // The shifts bind tighter than the masks, so each part reads one channel. (90, 100, 130) is
    // dark; one channel of 170 or more is enough to make a pixel light.
    return (pixel & 0xFF) < 170 && (pixel >> 8 & 0xFF) < 170 && (pixel >> 16 & 0xFF) < 170;
}

int32_t DarkPixels(const host::TDibSection& image, const host::TRect& rect)
{
    int32_t count = 0;
    // The rectangle is cut to the picture, so a button that reaches past the bar's edge reads no
    // pixels outside. An empty rectangle counts 0.
    for (int32_t y = std::max(0, rect.Top); y < std::min(rect.Bottom, image.Height()); ++y)
        for (int32_t x = std::max(0, rect.Left); x < std::min(rect.Right, image.Width()); ++x) {
            const uint32_t pixel = image.Row(y)[x];
            count += IsDark(pixel);
        }
    return count;
}

TEST_F(MainFormBarsTest, TheScrollButtonsShowTheBarsArrowsGreyedWhileTheyCannotMove)
{
    const TDocumentWindows windows;
    platform::ViewOptions().DocBar[1] = shell::dbpTop;
    m_main->Show();
    // Fourteen tabs are more than the window holds in one row, so the bar shows its scroll
    // buttons. Activating the first document then brings the bar to its start, where there is
    // nothing to scroll back to.
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("doc" + std::to_string(i) + ".rtf")));
    Dispatcher().Activate(*Dispatcher().OpenDocuments()[0]);
    shell::UpdateUINow();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_TRUE(bar.Layout().Scrolls);
    ASSERT_EQ(bar.Layout().First, 0);
    auto grab = [&bar] {
        bar.Repaint();
        return host::GrabWindow(bar.Handle());
    };
    std::unique_ptr<host::TDibSection> image = grab();
    ASSERT_TRUE(image);
    const host::TRect left = bar.Layout().LeftButton, right = bar.Layout().RightButton;
    EXPECT_GT(DarkPixels(*image, right), 10) << "the arrow to scroll on, in full colour";
    EXPECT_EQ(DarkPixels(*image, left), 0) << "nothing to scroll back to: the arrow is greyed";
    // Moves on from the start; now there are tabs before the first one shown, and the back arrow
    // must lose its grey.
    bar.Scroll(true);
    image = grab();
    EXPECT_GT(DarkPixels(*image, left), 10) << "once scrolled on, the arrow back is in full colour";
    // The two arrows point apart: the dark pixels of the back arrow lie further left in its button.
    auto darkCentre = [&image](const host::TRect& rect) {
        // The average distance of the dark pixels from the button's left side: dark columns 4, 5
        // and 6 give 5. The lambda holds image by reference and so reads the grab made after
        // scrolling. Without dark pixels it gives -1 instead of dividing by zero.
        int64_t sum = 0, count = 0;
        for (int32_t y = rect.Top; y < rect.Bottom; ++y)
            for (int32_t x = rect.Left; x < rect.Right; ++x) {
                const uint32_t pixel = image->Row(y)[x];
                if (IsDark(pixel)) {
                    sum += x - rect.Left;
                    ++count;
                }
            }
        return count ? double(sum) / double(count) : -1.0;
    };
    EXPECT_LT(darkCentre(left), darkCentre(right));
}

} // namespace
