/*
 * Checks the pictures drawn for the update and install windows, first on their own and then inside
 * the forms that show them. The first two tests ask for the drawings by name or by copy direction,
 * render them to pixels and judge the result by counting colours, so they hold for small
 * differences in drawing but not for a wrong or missing part. The last test builds the real forms,
 * looks their components up by name and compares positions and sizes.
 */
#include "shell/update/WindowPictures.h"

#include "graphics/Bitmap.h"
#include "graphics/Picture.h"
#include "graphics/SvgImage.h"
#include "host/gdi/GdiTypes.h"
#include "host/gdi/TDibSection.h"
#include "host/svg/SvgDocument.h"
#include "platform/controls/ExtCtrls.h"
#include "shell/update/InstallWindow.h"
#include "shell/update/UpdateWindow.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace shell;

/// Pixels of columns [left, right) near `colour` (each channel within 12).
int32_t CountNear(const host::TDibSection& image, int32_t left, int32_t right, host::TColorRef colour)
{
    // Covers every row but only the given columns, so a caller can ask about one vertical band.
    // The right bound is exclusive and must not pass the image width, since nothing clips it here.
    int32_t count = 0;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = left; x < right; ++x) {
            const host::TColorRef pixel = host::PixelToColor(image.Row(y)[x]);
            bool near = true;
            // All three channels must match. For Screen, 0xEAB27F, shift 0 compares against 0x7F
            // (127), so values from 115 to 139 pass, then shifts 8 and 16 do the same for 0xB2 and
            // 0xEA.
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 12;
            count += near;
        }
    return count;
}

// Colours of the drawings (as 0x00BBGGRR): the screen of the computer, the body of the drive, the arrow.
constexpr host::TColorRef Screen = 0xEAB27F, Drive = 0x1E8AE0, Arrow = 0x4A9A3C;

TEST(WindowPicturesTest, EveryPictureIsSelfContainedAndDraws)
{
    for (const char* name : {"CHK4UPDATES", "PC", "FLASHDRIVE", "DOWNARROW"}) {
        const std::string_view svg = WindowPictureSvg(name);
        ASSERT_FALSE(svg.empty()) << name;
        // Text that comes back unchanged had no outside reference to remove.
        EXPECT_EQ(host::RemoveOutsideReferences(svg), svg) << name << " reads nothing but itself";
        auto picture = WindowPicture(name);
        ASSERT_NE(picture, nullptr) << name;
        auto* image = dynamic_cast<graphics::TSVGImage*>(picture.get());
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->IsRenderable()) << name;
        const auto rendered = image->Render(image->Width(), image->Height());
        ASSERT_NE(rendered, nullptr);
        // Fewer near-white pixels than the whole area means at least one pixel differs from white
        // by more than 12 in some channel.
        EXPECT_LT(CountNear(*rendered, 0, rendered->Width(), 0xFFFFFF),
                  rendered->Width() * rendered->Height())
            << name << " draws something";
    }
    // Names must match as they stand: one with an extension gives empty text, and an unknown one
    // gives no picture.
    EXPECT_TRUE(WindowPictureSvg("PC.svg").empty());
    EXPECT_EQ(WindowPicture("AUTRE"), nullptr);
    const auto banner = WindowPicture("CHK4UPDATES");
    EXPECT_EQ(banner->Width(), 477) << "the update window's width";
    EXPECT_EQ(banner->Height(), 64);
}

// At 480 pixels wide, each third is 160 columns: source in 0 to 159, arrow in 160 to 319, target
// in 320 to 479. Each outer third must also hold no pixel of the other side's colour, so a swapped
// or overlapping drawing fails in both directions.
TEST(WindowPicturesTest, TheInstallPictureGoesFromTheSourceToTheTarget)
{
    struct TCase {
        TCopyDirection Direction;
        host::TColorRef Left, Right;
    };
    for (const TCase& c : {TCase{TCopyDirection::ToRemovable, Screen, Drive},
                           TCase{TCopyDirection::ToComputer, Drive, Screen}}) {
        const auto bitmap = InstallPicture(c.Direction, 480, 60);
        ASSERT_NE(bitmap, nullptr);
        const host::TDibSection& image = *bitmap->PixelsForReading();
        ASSERT_EQ(image.Width(), 480);
        ASSERT_EQ(image.Height(), 60);
        EXPECT_GT(CountNear(image, 0, 160, c.Left), 100) << int(c.Direction);
        EXPECT_EQ(CountNear(image, 0, 160, c.Right), 0) << int(c.Direction);
        EXPECT_GT(CountNear(image, 320, 480, c.Right), 100) << int(c.Direction);
        EXPECT_EQ(CountNear(image, 320, 480, c.Left), 0) << int(c.Direction);
        EXPECT_GT(CountNear(image, 160, 320, Arrow), 100) << "the arrow between them";
        EXPECT_EQ(host::PixelToColor(image.Row(0)[0]), 0xFFFFFFu) << "on white";
        // Row 59 and column 479 are the last ones of a 480 by 60 image, the corner opposite the
        // one checked before.
        EXPECT_EQ(host::PixelToColor(image.Row(59)[479]), 0xFFFFFFu);
    }
    EXPECT_EQ(InstallPicture(TCopyDirection::ToRemovable, 0, 60), nullptr);
    EXPECT_NE(InstallPicture(TCopyDirection::ToRemovable, 3, 1), nullptr) << "a tiny picture still draws";
}

class WindowPicturesUi : public uitest::UiTest {};

TEST_F(WindowPicturesUi, TheWindowsShowTheirPicturesAboveTheirText)
{
    TCheckUpdateForm update(nullptr, "www.corvalen.example");
    ASSERT_TRUE(update.LayoutStatus.IsOk());
    // The cast gives null both for a missing component and for one of another type, so the null
    // checks below cover the two cases.
    auto* logo = dynamic_cast<platform::TImage*>(update.FindComponent("LogoImg"));
    auto* text = dynamic_cast<platform::TControl*>(update.FindComponent("Lbl1"));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(logo->Picture().Graphic(), nullptr);
    EXPECT_FALSE(logo->Picture().Graphic()->Empty());
    // Top plus height is the first row below the banner, so touching the text is allowed and
    // overlapping it is not.
    EXPECT_LE(logo->Top() + logo->Height(), text->Top()) << "the banner stands above the text";

    for (const TCopyDirection direction : {TCopyDirection::ToRemovable, TCopyDirection::ToComputer}) {
        TInstallToForm install(nullptr, direction);
        ASSERT_TRUE(install.LayoutStatus.IsOk());
        auto* image = dynamic_cast<platform::TImage*>(install.FindComponent("Img"));
        auto* intro = dynamic_cast<platform::TControl*>(install.FindComponent("IntroLbl"));
        ASSERT_NE(image, nullptr);
        ASSERT_NE(intro, nullptr);
        auto* bitmap = dynamic_cast<graphics::TBitmap*>(image->Picture().Graphic());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Width(), image->Width()) << "drawn at the size of its place";
        EXPECT_EQ(bitmap->Height(), image->Height());
        EXPECT_LE(image->Top() + image->Height(), intro->Top());
    }
}

} // namespace
