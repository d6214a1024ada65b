/*
 * Checks how colour schemes turn into text and back, how the colour modes are loaded, saved and
 * restored, and how the view options for control board pages and toolbars are made consistent. The
 * modes live in one shared object reached through ColorModes(), which loading fills from an ini
 * file and saving compares with the built-in modes. The settings version must be set before
 * loading, because older settings are read in another way.
 */
#include "platform/settings/ColorModes.h"

#include "platform/settings/OptionRecords.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/settings/TIniFile.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
using namespace model;
using namespace platform;

class ColorModesTest : public ::testing::Test {
protected:
    // Tests change the shared modes, so each starts from a reset state. The version set here
    // selects the current way of reading; the test for old settings lowers it again before it
    // loads.
    void SetUp() override
    {
        ResetPlatformState();
        SetSettingsVersions(10310001);
    }
    void TearDown() override { ResetPlatformState(); }
};

TEST_F(ColorModesTest, SchemesAreWrittenWithoutTrailingDefaults)
{
    TColorScheme scheme;
    // In a new scheme every colour is the default, so all of them count as trailing and nothing is
    // written.
    EXPECT_EQ(ColorSchemeToText(scheme), "");
    scheme.Colors[0] = 0x00E6D8AD;
    scheme.Colors[2] = 0x12345678;
    // Colour 1 is still the default but lies before a changed one, so it is written as FFFFFFFF to
    // keep colour 2 in its place: three groups of eight digits.
    EXPECT_EQ(ColorSchemeToText(scheme), "00E6D8ADFFFFFFFF12345678");
    EXPECT_EQ(TextToColorScheme("00E6D8ADFFFFFFFF12345678"), scheme);
    // A group cut short is ignored, and so is everything after a broken group.
    const TColorScheme partial = TextToColorScheme("0000000100000002000003");
    // The text splits into 00000001, 00000002 and 000003. The last has only six digits, so colour
    // 2 keeps its default.
    EXPECT_EQ(partial.Colors[1], 2u);
    EXPECT_EQ(partial.Colors[2], TColorScheme::DefaultColor);
    // The G spoils the first group, and the intact second group is not read either, so colour 1
    // stays at its default instead of becoming 2.
    EXPECT_EQ(TextToColorScheme("0000000G00000002").Colors[1], TColorScheme::DefaultColor);
}

TEST_F(ColorModesTest, TheNamedSchemesIncludeTheOnesOfTheModes)
{
    const auto schemes = ListBuiltInColorSchemes();
    ASSERT_EQ(schemes.size(), 17u);
    EXPECT_EQ(schemes[0].first, "Standard");
    EXPECT_EQ(schemes[0].second, TColorScheme());
    for (const auto& [name, scheme] : schemes) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TextToColorScheme(ColorSchemeToText(scheme)), scheme);
    }
    EXPECT_EQ(BuiltInColorMode(1).Scheme, schemes[8].second);
    EXPECT_EQ(BuiltInColorMode(2).Scheme, schemes[9].second);
    EXPECT_EQ(BuiltInColorMode(1).UIColor, 0x202020u);
}

TEST_F(ColorModesTest, AStoredSchemeReplacesTheWholeBuiltInOne)
{
    // Only one colour is stored for mode 1. The others must become defaults, not the colours of
    // the built-in scheme, since trailing defaults are left out when a scheme is written. The
    // ColorMode key counts as a choice and turns off following the desktop.
    auto ini = TIniFile::FromText("[ColorScheme]\r\nMode1CS=00112233\r\nColorMode=0\r\n", true);
    LoadColorModes(*ini, 0);
    const TColorScheme& scheme = ColorModes().Modes[1].Scheme;
    EXPECT_EQ(scheme.Colors[0], 0x00112233u);
    for (size_t i = 1; i < TColorScheme::Size; ++i)
        EXPECT_EQ(scheme.Colors[i], TColorScheme::DefaultColor);
    EXPECT_EQ(ColorModes().Current, 0);
    EXPECT_FALSE(ColorModes().FollowSystem);
}

TEST_F(ColorModesTest, WithoutAChoiceTheModeFollowsTheDesktop)
{
    // The probe replaces the real desktop query, so the result does not depend on the machine.
    // Dark gives mode 1, light gives mode 0.
    SetSystemDarkModeProbe([] { return true; });
    auto ini = TIniFile::FromText("[ColorScheme]\r\n", true);
    LoadColorModes(*ini, 0);
    EXPECT_TRUE(ColorModes().FollowSystem);
    EXPECT_EQ(ColorModes().Current, 1);
    SetSystemDarkModeProbe([] { return false; });
    // The mode is worked out during loading, so the new probe answer is checked after a second
    // load.
    LoadColorModes(*ini, 0);
    EXPECT_EQ(ColorModes().Current, 0);
}

TEST_F(ColorModesTest, OldSettingsKeepTheirOwnColoursInTheThirdMode)
{
    SetSettingsVersions(10306999);
    auto ini = TIniFile::FromText("[ColorScheme]\r\nColors2=00000001\r\n", true);
    // The second argument is the interface colour from the old settings. Together with Colors2 it
    // fills mode 2, which becomes the current one.
    LoadColorModes(*ini, 0x123456);
    EXPECT_EQ(ColorModes().Current, 2);
    EXPECT_EQ(ColorModes().Modes[2].UIColor, 0x123456u);
    EXPECT_EQ(ColorModes().Modes[2].Scheme.Colors[0], 1u);

    // Old colours equal to the built-in mode 2 are not a choice of the user's own, so the mode
    // follows the desktop as if nothing had been stored.
    const std::string builtIn = ColorSchemeToText(BuiltInColorMode(2).Scheme);
    auto same = TIniFile::FromText("[ColorScheme]\r\nColors2=" + builtIn + "\r\n", true);
    LoadColorModes(*same, BuiltInColorMode(2).UIColor);
    EXPECT_TRUE(ColorModes().FollowSystem);
    EXPECT_EQ(ColorModes().Modes[2], BuiltInColorMode(2));
}

TEST_F(ColorModesTest, OnlyChangedModesAreWritten)
{
    TScratchFolder folder;
    ColorModes().Modes[0].UIColor = 0x101010;
    ColorModes().Modes[2].Scheme.Colors[0] = 5;
    ColorModes().FollowSystem = false;
    TIniFile ini(folder / u"c.ini", false, TIniFile::TMode::Write);
    ini.OpenKey("ColorScheme");
    SaveColorModes(ini);
    // Mode 1 is unchanged and has no key, and modes 0 and 2 write only the part that differs.
    // Interface colours are decimal, 0x101010 being 1052688, while schemes are groups of hex
    // digits.
    EXPECT_EQ(ini.WrittenText(), "[ColorScheme]\r\nMode0UI=1052688\r\nMode2CS=" +
                                     ColorSchemeToText(ColorModes().Modes[2].Scheme) + "\r\nColorMode=0");
}

TEST_F(ColorModesTest, ABackupUndoesACancelledEdit)
{
    // The backup must be taken before the first edit. Restoring brings back both the modes and the
    // choice of the current one.
    BackupColorModes();
    ColorModes().Modes[1].UIColor = 1;
    ColorModes().Current = 2;
    RestoreColorModes();
    EXPECT_EQ(ColorModes().Modes[1], BuiltInColorMode(1));
    EXPECT_EQ(ColorModes().Current, 0);
}

TEST_F(ColorModesTest, ControlBoardPagesAreMadeConsistent)
{
    // CBTab packs two page numbers, the first board's in the low 16 bits and the second board's in
    // the high 16. DisCBTabs and CBTabs2 hold one bit per page: disabled pages, and pages on the
    // second board. Align 2 means two boards.
    struct TCase {
        const char* Name;
        int32_t CBTab, DisCBTabs, CBTabs2;
        uint8_t Align;
        int32_t ExpectCBTab, ExpectDis, ExpectTabs2;
        uint8_t ExpectAlign;
    };
    // In the second case 0x408 disables pages 3 and 10, so page 3 gives way to page 9. In the
    // fourth, 0x2 is page 1, already on the first board; removing it empties the set and the
    // second board goes away. In the last, 0x1C is pages 2 to 4, page 2 is disabled, 0x18 remains,
    // and page 5 moves to 4.
    const TCase cases[] = {
        {"all disabled enables the first", 0, 0x7FF, 0, 0, 0, 0x7FE, 0, 0},
        {"a disabled current page moves to the highest enabled", 3, 0x408, 0, 0, 9, 0x408, 0, 0},
        {"one board clears the second set", 1, 0, 0x6, 1, 1, 0, 0, 1},
        {"the second board loses the first board's page", 0x00020001, 0, 0x2, 2, 0x00020001, 0, 0, 0},
        {"the second board's page falls into its set", 0x00050001, 0x4, 0x1C, 2, 0x00040001, 0x4, 0x18, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TViewOptions view;
        view.CBTab = c.CBTab;
        view.DisCBTabs = c.DisCBTabs;
        view.CBTabs2 = c.CBTabs2;
        view.ControlBoard[1] = c.Align;
        ValidateControlBoardPages(view);
        EXPECT_EQ(view.DisCBTabs, c.ExpectDis);
        EXPECT_EQ(view.CBTabs2, c.ExpectTabs2);
        EXPECT_EQ(view.ControlBoard[1], c.ExpectAlign);
        EXPECT_EQ(view.CBTab & 0xFFFF, c.ExpectCBTab & 0xFFFF);
        // The high half of CBTab matters only while there are two boards, so it is compared only
        // then.
        if (c.ExpectAlign == 2) {
            EXPECT_EQ(view.CBTab, c.ExpectCBTab);
        }
    }
    TViewOptions two;
    two.ControlBoard[1] = 2;
    two.CBTab = 0x00030001;
    EXPECT_TRUE(IsControlBoardPageActive(two, 3));
    two.ControlBoard[1] = 1;
    // Page 3 is still in the high half, but with one board only the low half counts.
    EXPECT_FALSE(IsControlBoardPageActive(two, 3));
    EXPECT_TRUE(IsControlBoardPageActive(two, 1));
}

TEST_F(ColorModesTest, TheClassicBarsStayOnTop)
{
    TViewOptions view;
    view.Toolbars = {1, 0, 2};
    EXPECT_EQ(GetToolbarPosition(view), 2);
    // A nonzero second value overrides the position in the third, so the result drops from 2 to 0.
    view.Toolbars[1] = 1;
    EXPECT_EQ(GetToolbarPosition(view), 0);
}
