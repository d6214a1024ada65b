/*
 * Tests colour names, scheme lookup, brush caching and the switch between user and default
 * palettes. A fake graphics service registers itself with the shared service registry while it is
 * in scope, supplies predictable system colours and logs brush calls, so the tests can check both
 * results and call order. Colours keep red in the low byte.
 */
#include "DocTestSupport.h"

#include "model/Colors.h"
#include "model/Services.h"

#include <gtest/gtest.h>

using namespace model;

namespace {
class TFakeGraphics : public TPaletteGraphics {
public:
    // Registration follows the object's lifetime, so a test must declare the fake before the
    // objects that use it; locals are destroyed in reverse order.
    TFakeGraphics() { model::Services().Install(this); }
    ~TFakeGraphics() override { model::Services().Uninstall(this); }
    std::vector<std::string> Log;
    uint32_t SystemColor(int index) const override { return index == 5 ? 0x101010 : 0x202020; }
    uint32_t CreateSolidBrush(uint32_t color) override
    {
        Log.push_back("brush " + std::to_string(color));
        // Handles count up from 1, which lets a test tell a reused brush from a new one.
        return ++m_next;
    }
    void DeleteBrush(uint32_t brush) override { Log.push_back("delete " + std::to_string(brush)); }
    uint32_t AdaptColorToBackground(uint32_t color, uint32_t background) const override
    {
        // Inverts the 24 colour bits when text would vanish into its background, so a changed
        // result reveals which background was passed in.
        return color == background ? (~color & 0xFFFFFF) : color;
    }

private:
    uint32_t m_next = 0;
};
} // namespace

TEST(ColorsTest, Names)
{
    EXPECT_EQ(TColorManager::ColorName(0x00A5FF), u"Orange");
    EXPECT_EQ(TColorManager::ColorName(0x010101), u"RGB(1,1,1)");
    // Automatic differs from black in the top byte alone, so the lookup must not mask that byte
    // off.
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
    scheme.Colors[3] = 0x202020;
    EXPECT_EQ(SchemeColor(scheme, 14), 0x202020u);
    EXPECT_EQ(SchemeColor(scheme, 1), 0xF7DFC8u);
    // The scheme leaves this entry unset, and 0x101010 is what the fake returns for system index
    // 5.
    EXPECT_EQ(SchemeColor(scheme, 9), 0x101010u); // the system's window colour
    // The built-in scheme leaves the page margin uncoloured.
    EXPECT_EQ(BuiltInDefaultScheme().Colors[ColorEntry::PageMargin], TColorScheme::DefaultColor);
    EXPECT_EQ(BuiltInDefaultScheme().Colors[1], 0xF1CDA8u);
}

TEST(ColorsTest, PalettesAndBrushes)
{
    TFakeGraphics graphics;
    TFakeOptions options;
    TFakeShell shell;
    TPaletteColor color;
    color.SetColor(0x0000FF);
    EXPECT_EQ(color.Brush(), 1u);
    // The second call returns the cached handle and adds nothing to the log.
    EXPECT_EQ(color.Brush(), 1u);
    color.SetColor(0x00FF00);
    EXPECT_EQ(color.Brush(), 2u);
    // The old brush is released before its replacement is created, so a colour holds one brush at
    // a time.
    EXPECT_EQ(graphics.Log, (std::vector<std::string>{"brush 255", "delete 1", "brush 65280"}));

    TColorManager manager;
    options.Scheme.Colors[3] = 0x333333;
    manager.ApplyColorMode();
    EXPECT_EQ(shell.WindowRefreshes, 1);
    EXPECT_EQ(manager.UserPalette().Color(3), 0x333333u);
    // Entry 3 is the page colour here, so the fake sees equal colours and inverts 0x333333 to
    // 0xCCCCCC.
    EXPECT_EQ(manager.AdaptToPageColor(0x333333), 0xCCCCCCu);
    manager.UseDefaultPalette();
    EXPECT_EQ(manager.ActivePalette().Color(3), 0xFFFFFFu);
    // An automatic background resolves to the default palette's white page, so white text is
    // inverted to black.
    EXPECT_EQ(manager.AdaptToBackground(0xFFFFFF, 0xFF000000), 0x000000u);
}
