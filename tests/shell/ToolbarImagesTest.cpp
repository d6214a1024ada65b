/*
 * Checks toolbar pictures from two sides: the lookup from a command id to a cell, and the PNG
 * strips that hold the cells. The two meet in the cell index, since the list of command ids fixes
 * how many cells a strip has, and an index times the cell's side gives the column where that
 * picture starts.
 */
#include "shell/bars/ToolbarImages.h"
#include "shell/bars/TToolbarSettings.h"

#include "host/gdi/TDibSection.h"
#include "graphics/PngImage.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::TCommandId;

using namespace shell;

TEST(ToolbarImagesTest, CommandsFindTheirCellOrTheOneTheyBorrow)
{
    const auto ids = ToolbarImageCommands();
    ASSERT_GT(ids.size(), 200u);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), ids.size()) << "every id once";
    EXPECT_EQ(CommandImageIndex(0), 0);
    EXPECT_GT(CommandImageIndex(Id(TCommandId::FileNew)), 0);
    EXPECT_EQ(CommandImageIndex(Id(TCommandId::BrowsePage)), CommandImageIndex(Id(TCommandId::FileNew)));
    EXPECT_EQ(CommandImageIndex(Id(TCommandId::SideBySideHorizontal)),
              CommandImageIndex(Id(TCommandId::TileHorizontally)));
    EXPECT_EQ(CommandImageIndex(424242), -1);
    EXPECT_GT(CommandImageIndex(Id(TCommandId::SplitButtonArrowPicture)), 0) << "the arrow of split buttons";

    // Every command of the default bars, in both styles, has a picture (combo boxes, separators and
    // line breaks excepted).
    for (const TToolbarStyle style : {TToolbarStyle::Banded, TToolbarStyle::Classic}) {
        for (int32_t bar = 0; bar < BarCount; ++bar) {
            for (const int32_t id : DefaultBarCommands(bar, style)) {
                // Ids from 200000 to 299999 are skipped like the separators. The lookup gives -1
                // for an unknown id and 0 for the empty cell, so asking for more than 0 rules out
                // both.
                if (id > 0 && id != TCommandId::BarSeparator && id != TCommandId::BarLineBreak &&
                    (id < 200000 || id >= 300000)) {
                    EXPECT_GT(CommandImageIndex(id), 0) << "bar " << bar << ", command " << id;
                }
            }
        }
    }
}

TEST(ToolbarImagesTest, TheStripsHoldOneSquareCellPerCommandAtEachSizeAndScale)
{
    const size_t cells = ToolbarImageCommands().size();
    for (const int32_t size : {20, 24, 28}) {
        for (const int32_t scale : {1, 2}) {
            const auto png = ToolbarStripPng(size, scale);
            graphics::TPNGImage strip;
            ASSERT_TRUE(strip.LoadFromBytes(png.data(), png.size())) << size << "x" << scale;
            EXPECT_EQ(strip.Width(), int32_t(cells) * size * scale);
            EXPECT_EQ(strip.Height(), size * scale);
            // Cell 0 is empty (white); the cell of "Gras" holds ink.
            const host::TDibSection& pixels = *strip.PixelsForReading();
            // The index times the cell's side is its left edge: index 3 at size 24 and scale 2
            // would start at column 3 * 48 = 144.
            const int32_t cell = size * scale, bold = CommandImageIndex(Id(TCommandId::Bold)) * cell;
            bool inkInEmpty = false, inkInBold = false;
            for (int32_t y = 0; y < cell; ++y) {
                for (int32_t x = 0; x < cell; ++x) {
                    inkInEmpty |= (pixels.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF;
                    // One pixel whose low byte is under half counts as ink, while the empty cell
                    // must be pure white in all three colour bytes.
                    inkInBold |= (pixels.Row(y)[bold + x] & 0xFF) < 0x80;
                }
            }
            EXPECT_FALSE(inkInEmpty);
            EXPECT_TRUE(inkInBold);
        }
    }
    // A size outside the three above gives no bytes, not a scaled strip.
    EXPECT_TRUE(ToolbarStripPng(16, 1).empty());
}

} // namespace
