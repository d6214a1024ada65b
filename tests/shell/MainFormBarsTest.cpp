// The main window's bars and the document area between them: the command bars, the document tab
// bar in each of its places, and the document windows below.

#include "shell/DocBarPlace.h"
#include "shell/DocBarSides.h"
#include "shell/ShellServices.h"
#include "shell/Startup.h"
#include "shell/TDocBar.h"
#include "shell/TDocDispatcher.h"
#include "shell/TMainForm.h"
#include "shell/TStatusBar.h"
#include "shell/bars/TCommandBarBand.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "host/base/Utf.h"
#include "layout/FontManager.h"
#include "host/window/Window.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/CommandLine.h"
#include "platform/ui/TApp.h"

#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// The document windows' services, with the fonts they lay pages out in.
struct TDocumentWindows {
    TDocumentWindows() { docwindow::InstallDefaultServices(); }
    ~TDocumentWindows() { docwindow::UninstallDefaultServices(); }
    layout::TFontManager Fonts;
};

class MainFormBarsTest : public ::testing::Test {
protected:
    MainFormBarsTest()
    {
        platform::SetCommandLineArguments({});
        shell::InstallServices();
        shell::InstallShellServices();
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        m_main = new shell::TMainForm(nullptr);
        platform::App().SetMainForm(m_main);
        shell::CreateDocDispatcher();
        m_folder = fs::temp_directory_path() /
                   ("corvalen-main-bars-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                    std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    ~MainFormBarsTest() override
    {
        platform::ViewOptions() = m_keptView;
        shell::PutAwayMainForm(m_main);
        fs::remove_all(m_folder);
    }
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
        host::TPoint corners[2] = {{rect.Left, rect.Top}, {rect.Right, rect.Bottom}};
        host::MapWindowPoints(host::NullHwnd, m_main->Handle(), corners, 2);
        return {corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
    }
    /// The document area (the MDI client) in the main window's client coordinates.
    host::TRect DocumentArea() const { return InMainForm(m_main->ClientWindow()); }

    shell::TMainForm* m_main = nullptr;
    fs::path m_folder;
    platform::TViewOptions m_keptView = platform::ViewOptions();
    shell::TBoxLog Boxes{platform::ModalResult::No};
};

TEST_F(MainFormBarsTest, TheDocumentAreaStaysBelowTheCommandBarsWhetherTheTabBarShowsOrNot)
{
    const TDocumentWindows windows;
    m_main->Show();
    const shell::TCommandBarBand& band = *m_main->Band();
    const shell::TDocBar& bar = *m_main->DocBar();
    const shell::TStatusBar& status = *m_main->StatusBar();
    ASSERT_GT(band.Height(), 0);
    // The area lies between the command bars (and the tab bar when it shows) and the status bar,
    // and the maximised document window fills it.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const host::TRect area = DocumentArea();
        int32_t top = band.Top() + band.Height();
        if (bar.Visible() && bar.Top() >= band.Top())
            top = std::max(top, bar.Top() + bar.Height());
        EXPECT_GE(area.Top, top) << "the area starts under the bars";
        EXPECT_LE(area.Bottom, status.Top()) << "and ends above the status bar";
        if (bar.Visible()) {
            const host::TRect bars{0, std::min(bar.Top(), band.Top()), m_main->ClientWidth(),
                                   std::max(bar.Top() + bar.Height(), band.Top() + band.Height())};
            EXPECT_EQ(area.Top, bars.Bottom) << "no gap under the tab bar";
        } else {
            EXPECT_EQ(area.Top, band.Top() + band.Height()) << "no gap under the command bars";
        }
        model::TDoc* active = Dispatcher().ActiveDoc();
        ASSERT_NE(active, nullptr);
        const docwindow::TDocForm* form = docwindow::DocFormOf(*active);
        ASSERT_NE(form, nullptr);
        const host::TRect window = InMainForm(form->Handle());
        EXPECT_GE(window.Top, area.Top) << "the document window starts inside the area";
    };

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
    m_main->SetClientHeight(m_main->ClientHeight() + 40);
    check("the window grows");
}

} // namespace
