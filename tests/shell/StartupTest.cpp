#include "shell/Startup.h"

#include "editing/Services.h"
#include "files/Loader.h"
#include "layout/Services.h"
#include "model/Services.h"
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
    EXPECT_EQ(&editing::Services().View(), &editing::LayoutViewUpdates());
}
