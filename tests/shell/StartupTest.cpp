/*
 * Checks that the shell joins the libraries by placing their services in process-wide registries.
 * The tests compare addresses, so a registry must hand out the provider's own object, not an equal
 * one. Window services form a second layer, installed after the base ones and taken off again.
 */
#include "shell/Startup.h"

#include "docwindow/TDocFormWindow.h"
#include "layout/PrinterMargins.h"
#include "shell/ProgramServices.h"

#include "editing/Services.h"
#include "files/Loader.h"
#include "layout/Services.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "platform/Services.h"
#include "platform/dialogs/MessageDlg.h"
#include "platform/settings/ModelOptions.h"
#include "platform/system/ModelPlatform.h"

#include <gtest/gtest.h>

TEST(StartupTest, InstallsWhatTheLibrariesProvide)
{
    shell::InstallServices();
    EXPECT_EQ(&model::Services().LineFitting(), &layout::LineFittingService());
    EXPECT_EQ(&model::Services().Fonts(), &layout::FontFactsService());
    EXPECT_EQ(&model::Services().View(), &layout::ViewServices());
    EXPECT_EQ(&model::Services().Editing(), &editing::EditingServices());
    EXPECT_EQ(&model::Services().Files(), &files::FileServices());
    EXPECT_EQ(&model::Services().Platform(), &platform::ModelPlatformServices());
    EXPECT_EQ(&model::Services().Options(), &platform::ModelOptions());
    EXPECT_EQ(&editing::Services().ClipboardManager(), &shell::SystemClipboardManager());
    EXPECT_EQ(&layout::Services().Printer(), &shell::DefaultPrinterMargins());
}

TEST(StartupTest, TheMessageBoxFormComesWithTheWindows)
{
    // Called here as well because a test may run alone or after the other one, so installing twice
    // in one process has to work.
    shell::InstallServices();
    EXPECT_NE(&platform::Services().MessageBoxes(), &platform::MessageDlgPresenter())
        << "a tool without windows answers its boxes on the error stream";
    EXPECT_NE(&model::Services().DocWindows(), &docwindow::DocFormFactory())
        << "documents of tools have no window";
    shell::InstallWindowServices();
    EXPECT_EQ(&platform::Services().MessageBoxes(), &platform::MessageDlgPresenter());
    EXPECT_EQ(&model::Services().DocWindows(), &docwindow::DocFormFactory());
    // The registries outlive this test, so the window layer comes off again; otherwise later tests
    // in the process would find it installed.
    shell::UninstallWindowServices();
    EXPECT_NE(&platform::Services().MessageBoxes(), &platform::MessageDlgPresenter());
    EXPECT_NE(&model::Services().DocWindows(), &docwindow::DocFormFactory());
}
