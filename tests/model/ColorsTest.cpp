#include "DocTestSupport.h"

#include "model/Colors.h"

#include <gtest/gtest.h>

namespace {
class TFakeGraphics : public TPaletteGraphics {
public:
    TFakeGraphics() { InstallPaletteGraphics(this); }
    ~TFakeGraphics() override { InstallPaletteGraphics(nullptr); }
    std::vector<std::string> Log;
    uint32_t SystemColor(int index) const override { return index == 5 ? 0x101010 : 0x202020; }
    uint32_t CreateSolidBrush(uint32_t color) override
    {
        Log.push_back("brush " + std::to_string(color));
        return ++m_next;
    }
    void DeleteBrush(uint32_t brush) override { Log.push_back("delete " + std::to_string(brush)); }
    uint32_t AdaptColorToBackground(uint32_t color, uint32_t background) const override
    {
        return color == background ? (~color & 0xFFFFFF) : color;
    }

private:
    uint32_t m_next = 0;
};
}

TEST(ColorsTest, Names)
{
    EXPECT_EQ(TColorManager::ColorName(0x00A5FF), u"Orange");
    EXPECT_EQ(TColorManager::ColorName(0x010101), u"RGB(1,1,1)");
    EXPECT_EQ(TColorManager::ColorName(0xFF000000), u"Automatique");
    EXPECT_EQ(TColorManager::ColorName(0x000000), u"Noir");
    EXPECT_EQ(TColorManager::ColorName(0xFFFFFF), u"Blanc");
    EXPECT_EQ(TColorManager::ColorName(0x0000FF), u"Rouge");
    EXPECT_EQ(ColorEntryName(14), u"Marge de page");
}

TEST(ColorsTest, SchemeEntries)
{
    TFakeGraphics graphics;
    TColorScheme scheme;
    scheme.fill(-1);
    scheme[3] = 0x202020;
    EXPECT_EQ(SchemeColor(scheme, 14), 0x202020u);
    EXPECT_EQ(SchemeColor(scheme, 1), 0xF7DFC8u);
    EXPECT_EQ(SchemeColor(scheme, 9), 0x101010u); // the system's window colour
    // The built-in scheme leaves the page margin uncoloured.
    EXPECT_EQ(BuiltInDefaultScheme()[ColorEntry::PageMargin], -1);
    EXPECT_EQ(BuiltInDefaultScheme()[1], 0xF1CDA8);
}

TEST(ColorsTest, HexadecimalSchemes)
{
    TColorScheme scheme;
    scheme.fill(-1);
    EXPECT_EQ(SchemeToHex(scheme), u"");
    scheme[1] = 0x00F1CDA8;
    const std::u16string hex = SchemeToHex(scheme);
    EXPECT_EQ(hex, u"FFFFFFFF00F1CDA8");
    TColorScheme back;
    back.fill(0);
    HexToScheme(back, hex);
    EXPECT_EQ(back[0], -1);
    EXPECT_EQ(back[1], 0x00F1CDA8);
    for (int i = 2; i < 15; ++i)
        EXPECT_EQ(back[size_t(i)], -1);
    HexToScheme(back, u"00f1cda8xyz");
    EXPECT_EQ(back[0], 0x00F1CDA8);
    EXPECT_EQ(back[1], -1);
}

TEST(ColorsTest, PalettesAndBrushes)
{
    TFakeGraphics graphics;
    TFakeOptions options;
    TFakeShell shell;
    TPaletteColor color;
    color.SetColor(0x0000FF);
    EXPECT_EQ(color.Brush(), 1u);
    EXPECT_EQ(color.Brush(), 1u);
    color.SetColor(0x00FF00);
    EXPECT_EQ(color.Brush(), 2u);
    EXPECT_EQ(graphics.Log, (std::vector<std::string>{"brush 255", "delete 1", "brush 65280"}));

    TColorManager manager;
    options.Scheme[3] = 0x333333;
    manager.ApplyColorMode();
    EXPECT_EQ(shell.WindowRefreshes, 1);
    EXPECT_EQ(manager.UserPalette().Color(3), 0x333333u);
    EXPECT_EQ(manager.AdaptToPageColor(0x333333), 0xCCCCCCu);
    manager.UseDefaultPalette();
    EXPECT_EQ(manager.ActivePalette().Color(3), 0xFFFFFFu);
    EXPECT_EQ(manager.AdaptToBackground(0xFFFFFF, 0xFF000000), 0x000000u);
}
