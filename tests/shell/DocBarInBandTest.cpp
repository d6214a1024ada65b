// The document tab bar inside the command bars: how many tabs the band's place holds, what goes to
// the drop-down, when it ends with "Plus...", and where the tabs stand.

#include "shell/tabbar/DocBarInBand.h"
#include "shell/tabbar/DocBarLook.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

shell::TBandTabMetrics Metrics(bool side = false, int32_t workWidth = 1920, int32_t workHeight = 1080)
{
    shell::TBandTabMetrics metrics;
    metrics.ButtonWidth = 24;
    metrics.Margin = 2;
    metrics.Border = 1;
    metrics.Side = side;
    metrics.WorkAreaWidth = workWidth;
    metrics.WorkAreaHeight = workHeight;
    return metrics;
}

TEST(DocBarInBandTest, TheBandsPlaceHoldsWholeRowsAndTheDropDownTheRestUpToItsRows)
{
    struct Case {
        const char* name;
        int32_t width, count, rows;
        shell::TBandTabMetrics metrics;
        int32_t perRow, inBand, overflowPerRow, overflowWidth, inOverflow, overflowRows;
        bool more;
        int32_t overflowHeight;
    };
    // Rows are 26 pixels apart (button 24, margin 2); the drop-down loses twice the border.
    const Case cases[] = {
        {"two documents fit", 360, 2, 3, Metrics(), 3, 2, 1, 0, 0, 0, false, 0},
        {"nine fill three rows of three", 360, 9, 3, Metrics(), 3, 9, 1, 0, 0, 0, false, 0},
        {"the tenth goes to the drop-down", 360, 10, 3, Metrics(), 3, 9, 3, 360, 1, 1, false, 24},
        {"fifteen rows at most, then Plus", 360, 60, 3, Metrics(), 3, 9, 3, 360, 45, 15, true, 414},
        {"a place under one tab wide keeps one a row", 100, 3, 1, Metrics(), 1, 1, 1, 100, 2, 2, false, 50},
        {"a low screen: half its height in rows", 360, 40, 1, Metrics(false, 1920, 300), 3, 3, 3, 360, 15, 5,
         true, 154},
        {"at a side many remaining double the width", 240, 20, 2, Metrics(true), 2, 4, 4, 480, 16, 4, false,
         102},
        {"not past a third of the work area", 400, 20, 2, Metrics(true), 3, 6, 3, 400, 14, 5, false, 128},
        {"at a side few remaining keep the width", 240, 9, 2, Metrics(true), 2, 4, 2, 240, 5, 3, false, 76},
        {"no document", 360, 0, 3, Metrics(), 3, 0, 1, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const shell::TBandTabSplit split = shell::SplitBandTabs(c.width, c.count, c.rows, c.metrics);
        EXPECT_EQ(split.PerRow, c.perRow);
        EXPECT_EQ(split.InBand, c.inBand);
        EXPECT_EQ(split.InOverflow, c.inOverflow);
        EXPECT_EQ(split.OverflowRows, c.overflowRows);
        EXPECT_EQ(split.More, c.more);
        EXPECT_EQ(split.OverflowHeight, c.overflowHeight);
        if (c.inOverflow > 0) {
            EXPECT_EQ(split.OverflowPerRow, c.overflowPerRow);
            EXPECT_EQ(split.OverflowWidth, c.overflowWidth);
        }
        EXPECT_EQ(split.InBand + split.InOverflow + (split.More ? 1 : 0) > 0, c.count > 0);
        EXPECT_LE(split.InBand + split.InOverflow, c.count) << "no document gets two tabs";
    }
}

TEST(DocBarInBandTest, TabsShareTheWidthInRowsAndPlusGoesBelowTheLastRow)
{
    shell::TBandTabMetrics metrics = Metrics();
    metrics.Margin = 4; // rows 28 apart, the band's first row 2 pixels down
    const shell::TTabLayout band = shell::LayoutBandTabs(360, 5, 3, false, metrics);
    ASSERT_EQ(band.Tabs.size(), 5u);
    EXPECT_EQ(band.TabWidth, 118);
    EXPECT_FALSE(band.Scrolls) << "no scroll buttons inside the command bars";
    EXPECT_EQ(band.Tabs[0], (host::TRect{3, 2, 121, 26}));
    EXPECT_EQ(band.Tabs[2], (host::TRect{239, 2, 357, 26}));
    EXPECT_EQ(band.Tabs[4], (host::TRect{121, 30, 239, 54})) << "second row, second column";
    // The drop-down's rows start at its top edge, unless the command bars stand at a side.
    const shell::TTabLayout overflow = shell::LayoutBandTabs(360, 4, 3, true, metrics);
    EXPECT_EQ(overflow.Tabs[0].Top, 0);
    EXPECT_EQ(overflow.Tabs[3].Top, 28);
    EXPECT_EQ(shell::MoreButtonPlace(360, 2, metrics), (host::TRect{3, 56, 357, 80}));
    metrics.Side = true;
    EXPECT_EQ(shell::LayoutBandTabs(360, 1, 3, true, metrics).Tabs[0].Top, 2);
    EXPECT_EQ(shell::MoreButtonPlace(360, 2, metrics).Top, 58);
}

} // namespace

namespace {

/// A white face pixel tinted as a plain or a checked command button.
shell::TPixel TintedWhite(bool checked)
{
    shell::TPixel pixel[1] = {0xFFFFFF};
    shell::TButtonLook look;
    look.Checked = checked ? shell::TChecked::Yes : shell::TChecked::No;
    look.InterfaceColor = shell::LightInterfaceColor;
    shell::TintButtonPixels(pixel, 1, look);
    return pixel[0];
}

TEST(DocBarInBandTest, TabsTakeTheButtonsTintTheActiveOneCheckedAndPickedOnesAStripedRing)
{
    const shell::TPixel plain = TintedWhite(false), checked = TintedWhite(true);
    ASSERT_NE(plain, checked);
    constexpr int32_t Width = 40, Height = 24;
    struct TCase {
        const char* Name;
        bool Active;
        bool Picked;
        /// Expected at the middle and on the line one pixel in from the edge.
        shell::TPixel Middle, Line;
        /// Whether the ring (between the line and the ring's width) mixes both tints.
        bool Striped;
    };
    const TCase cases[] = {
        {"an ordinary tab", false, false, plain, plain, false},
        {"the active tab: checked all over", true, false, checked, checked, false},
        {"a picked tab: a ring around a plain middle", false, true, plain, checked, true},
        {"the active tab picked too", true, true, checked, checked, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<shell::TPixel> face(size_t(Width * Height), 0xFFFFFF);
        shell::TBandTabLook look;
        look.Active = c.Active;
        look.Picked = c.Picked;
        shell::TintBandTab(face, Width, look);
        auto at = [&face](int32_t x, int32_t y) {
            return face[size_t(y * Width + x)];
        };
        EXPECT_EQ(at(Width / 2, Height / 2), c.Middle);
        EXPECT_EQ(at(Width / 2, 1), c.Line);
        EXPECT_EQ(at(1, Height / 2), c.Line);
        EXPECT_EQ(at(Width - 2, Height - 2), c.Line);
        // Inside the ring's width both tints alternate along the edge; past it the middle's tint.
        int32_t plainInRing = 0, checkedInRing = 0;
        for (int32_t x = shell::PickedRingWidth; x < Width - shell::PickedRingWidth; ++x) {
            plainInRing += at(x, 3) == plain;
            checkedInRing += at(x, 3) == checked;
            EXPECT_EQ(at(x, shell::PickedRingWidth), c.Middle) << x;
        }
        EXPECT_EQ(plainInRing > 0 && checkedInRing > 0, c.Striped);
    }
}

} // namespace
