/*
 * Checks the objects made at program start and freed at exit, together with the start-up steps
 * that hand the environment and the form classes their data. The managers are global, so a test
 * that calls CreateSharedManagers also calls FreeSharedManagers; the first test even starts by
 * requiring that none exist.
 */
#include "platform/settings/SharedManagers.h"

#include "platform/system/ProgramState.h"
#include "tests/platform/PlatformTestSupport.h"

#include "layout/FontManager.h"
#include "layout/ViewPainter.h"
#include "graphics/Bitmap.h"
#include "graphics/Environment.h"
#include "graphics/SamplePictures.h"
#include "graphics/ServiceBitmap.h"

#include "host/locale/Language.h"
#include "model/Colors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
using namespace model;
using namespace layout;
using namespace graphics;
using namespace platform;

namespace {
// Keeps the registered names in their order, so a test can check both the count and the first one.
class TRecordingRegistry : public TFormClassRegistry {
public:
    void RegisterFormClass(std::string_view name) override { Names.emplace_back(name); }
    std::vector<std::string> Names;
};
} // namespace

TEST(SharedManagersTest, MadeAtStartAndFreedAtExit)
{
    ASSERT_EQ(TFontManager::Instance(), nullptr);
    CreateSharedManagers();
    EXPECT_EQ(SharedScratchBuffer().size(), 1024u);
    ASSERT_NE(SharedServiceBitmap(), nullptr);
    // The painter and the shared pointer must name the same bitmap, or painting would go to one
    // that nobody else sees.
    EXPECT_EQ(&layout::ProgramViewPainter().Bitmap(), SharedServiceBitmap())
        << "the view painter paints into it";
    EXPECT_EQ(SharedServiceBitmap()->Bits(), nullptr) << "its pixels come with the first painting";
    ASSERT_NE(SharedEmptyBitmap(), nullptr);
    EXPECT_NE(TFontManager::Instance(), nullptr);
    FreeSharedManagers();
    EXPECT_EQ(SharedServiceBitmap(), nullptr);
    EXPECT_EQ(SharedEmptyBitmap(), nullptr);
    EXPECT_EQ(TFontManager::Instance(), nullptr);
    EXPECT_TRUE(SharedScratchBuffer().empty());
}

TEST(SharedManagersTest, SamplePicturesAreFreedAtExit)
{
    // A sample picture made again shows the frame colour of its time.
    TPaletteColor& frame = ColorManager().ActivePalette().Entry(ColorEntry::PageOutline);
    const uint32_t saved = frame.Color();
    CreateSharedManagers();
    frame.SetColor(0x0000FF);
    TBitmap* before = PositionSamplePictures(0);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(host::PixelToColor(before->ScanLine(0)[0]) & 0xFFFFFF, 0x0000FFu);
    // The colour changes before the free, so a picture that outlived it would still show 0x0000FF
    // below.
    frame.SetColor(0x00FF00);
    FreeSharedManagers();
    TBitmap* after = PositionSamplePictures(0);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(host::PixelToColor(after->ScanLine(0)[0]) & 0xFFFFFF, 0x00FF00u);
    // This picture was made after the managers were freed, so it has to be freed by hand.
    FreeSamplePictures();
    frame.SetColor(saved);
}

TEST(SharedManagersTest, TheEnvironmentLearnsWhereTheProgramRuns)
{
    ResetPlatformState();
    const TEnvironmentSetup setup = PlatformEnvironmentSetup();
    EXPECT_EQ(setup.ProgramFolder, u"/opt/corvalen/");
    EXPECT_FALSE(setup.ProgramOnRemovableDrive);
    ASSERT_TRUE(setup.LoadSystemData);
    EXPECT_EQ(setup.LoadSystemData(), 100);
    ResetPlatformState();
}

TEST(SharedManagersTest, InterfaceCodePageIndexFollowsTheLanguage)
{
    struct TCase {
        const char* Tag;
        int Index;
    };
    for (const TCase& c : {TCase{"fr-FR", 6}, TCase{"pl-PL", 4}, TCase{"ru-RU", 5}, TCase{"ja-JP", 6}}) {
        SCOPED_TRACE(c.Tag);
        host::SetUserLocale(c.Tag);
        // Made anew for each tag, after the locale is set. Japanese gets the same index 6 as
        // French.
        CreateSharedManagers();
        EXPECT_EQ(InterfaceCodePageIndex(), c.Index);
        FreeSharedManagers();
    }
    host::SetUserLocale("fr-FR");
}

TEST(SharedManagersTest, FormClassesAreRegisteredAndStartUpIsMarked)
{
    // Cleared first, so that the StartupUnderWay bit checked below can only come from
    // RegisterFormClasses.
    ProgramStateFlags() = 0;
    TRecordingRegistry registry;
    RegisterFormClasses(registry);
    EXPECT_EQ(registry.Names.size(), 33u);
    EXPECT_EQ(registry.Names.front(), "TAdvComboBox");
    EXPECT_TRUE(HasProgramState(ProgramState::StartupUnderWay));
    ProgramStateFlags() = 0;
}
