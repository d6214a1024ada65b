// A band at the left or right side: the overflow window beside its bar, the rich hint beside it,
// and the strip that marks the contextual bars along the band's outer edge.

#include "shell/bars/BarNameLabel.h"
#include "shell/bars/BarSidePlaces.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TExtCommandBarForm.h"

#include "host/gdi/TDibSection.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "platform/ui/ControlHelpers.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace host {
// Defined in TRect's own namespace so that argument-dependent lookup finds it from inside the test
// library. A failed EXPECT_EQ on two rectangles then prints their four edges, left, top, right,
// bottom, in readable form.
inline std::ostream& operator<<(std::ostream& out, const TRect& r)
{
    return out << '{' << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << '}';
}
} // namespace host

namespace {

using platform::TCommandId;

using namespace shell;
using host::TRect;

// Right and Bottom lie one past the last pixel, so a window flush with the right edge has Right ==
// 1280. The three placement tests below take this rectangle as input, so their numbers don't
// depend on the real display.
constexpr TRect SideScreen{0, 0, 1280, 1024};

// Checks OverflowWindowRect as pure geometry, without creating a window. The bar's placement picks
// the preferred side, the screen can force the other side, and the vertical position is limited
// separately from the horizontal one.
TEST(BarSidePlacesTest, TheOverflowWindowOpensTowardsTheDocumentsAndStaysOnTheScreen)
{
    struct TCase {
        const char* Name;
        TRect Bar;
        TBarPlacement Placement;
        int32_t Width, Height;
        bool Names;
        TRect Expected;
    };
    // Low bars: the top is the smaller of the bar's top and the screen's bottom less the reserve
    // and the height, 1024 - 30 - 100 = 894, or 1024 - 60 - 100 = 864 with names. A height of 1100
    // would give -106, so the top becomes 0 and the bottom runs off the screen. At width 1000
    // neither side fits (590 + 1000 > 1280, 500 - 1000 < 0), so the window ends at the right edge:
    // 1280 - 1000 = 280.
    const TCase cases[] = {
        {"top: joined below, same left",
         {100, 80, 400, 140},
         TBarPlacement::Top,
         300,
         70,
         false,
         {100, 140, 400, 210}},
        {"left: right of the bar, level with it",
         {0, 200, 90, 270},
         TBarPlacement::Left,
         160,
         100,
         false,
         {90, 200, 250, 300}},
        {"right: left of the bar",
         {1190, 200, 1280, 270},
         TBarPlacement::Right,
         160,
         100,
         false,
         {1030, 200, 1190, 300}},
        {"left, low: 30 px above the screen's bottom",
         {0, 940, 90, 1010},
         TBarPlacement::Left,
         160,
         100,
         false,
         {90, 894, 250, 994}},
        {"left, low, with names: 60 px",
         {0, 940, 90, 1010},
         TBarPlacement::Left,
         160,
         100,
         true,
         {90, 864, 250, 964}},
        {"right, low",
         {1190, 990, 1280, 1024},
         TBarPlacement::Right,
         160,
         100,
         false,
         {1030, 894, 1190, 994}},
        {"taller than the screen: kept at its top",
         {0, 300, 90, 370},
         TBarPlacement::Left,
         160,
         1100,
         false,
         {90, 0, 250, 1100}},
        {"a left bar at the screen's right edge: the other side",
         {1190, 200, 1280, 270},
         TBarPlacement::Left,
         160,
         100,
         false,
         {1030, 200, 1190, 300}},
        {"a right bar at the screen's left edge: the other side",
         {0, 200, 90, 270},
         TBarPlacement::Right,
         160,
         100,
         false,
         {90, 200, 250, 300}},
        {"wider than either side: inside the screen",
         {500, 200, 590, 270},
         TBarPlacement::Left,
         1000,
         100,
         false,
         {280, 200, 1280, 300}},
    };
    // The rows share one check, and the row's name goes into the failure message because the line
    // number alone would not tell which row failed.
    for (const TCase& c : cases) {
        TOverflowPlaceInput in;
        in.Bar = c.Bar;
        in.Placement = c.Placement;
        in.Width = c.Width;
        in.Height = c.Height;
        in.Screen = SideScreen;
        in.NamesShown = c.Names;
        EXPECT_EQ(OverflowWindowRect(in), c.Expected) << c.Name;
    }
}

// Checks SideHintRect with a 300 x 80 hint and a gap of 4. Horizontally the hint is placed from
// the bar; vertically it starts at the cursor, or below whatever is open beside the bar.
TEST(BarSidePlacesTest, TheRichHintOfASideBarStandsBesideItUnderItsOverflowWindow)
{
    struct TCase {
        const char* Name;
        TBarPlacement Placement;
        TRect Bar;
        // An empty optional stands for a closed overflow window, which leaves the cursor's Y to
        // decide the hint's top.
        std::optional<TRect> Overflow;
        host::TPoint Cursor;
        TRect Expected;
        // Last in the struct and given a default, so that rows without a name label can simply
        // leave it out.
        std::optional<TRect> Label = std::nullopt;
    };
    // Left bar: 90 + 4 = 94 across and the cursor's 130 down. Right bar: 1190 - 4 - 300 = 886.
    // With an overflow ending at 220 the top is 224, and with a label below that ending at 260 it
    // is 264. A cursor at 1000 would push the hint past the bottom, so its top becomes 1024 - 80 =
    // 944. A left bar ending at 1280 has no room on its right, so the hint changes sides.
    const TCase cases[] = {
        {"left, at the cursor",
         TBarPlacement::Left,
         {0, 100, 90, 170},
         std::nullopt,
         {40, 130},
         {94, 130, 394, 210}},
        {"right, at the cursor",
         TBarPlacement::Right,
         {1190, 100, 1280, 170},
         std::nullopt,
         {1200, 130},
         {886, 130, 1186, 210}},
        {"left, under the open overflow",
         TBarPlacement::Left,
         {0, 100, 90, 170},
         TRect{90, 100, 250, 220},
         {40, 130},
         {94, 224, 394, 304}},
        {"at the bottom of the screen",
         TBarPlacement::Left,
         {0, 960, 90, 1024},
         std::nullopt,
         {40, 1000},
         {94, 944, 394, 1024}},
        {"a left bar at the right edge: on its left",
         TBarPlacement::Left,
         {1190, 100, 1280, 170},
         std::nullopt,
         {1200, 130},
         {886, 130, 1186, 210}},
        {"left, under the name label joined below the overflow",
         TBarPlacement::Left,
         {0, 100, 90, 170},
         TRect{90, 100, 250, 220},
         {40, 130},
         {94, 264, 394, 344},
         TRect{90, 220, 250, 260}},
        {"right, under the label of an empty window",
         TBarPlacement::Right,
         {1190, 100, 1280, 170},
         TRect{1070, 100, 1190, 104},
         {1200, 130},
         {886, 148, 1186, 228},
         TRect{1070, 104, 1190, 144}},
    };
    // Size and gap are the same for each row, so a differing result comes from the bar, its
    // placement, the cursor or the windows open beside it.
    for (const TCase& c : cases) {
        THintPlaceInput in;
        in.Bar = c.Bar;
        in.Placement = c.Placement;
        in.Width = 300;
        in.Height = 80;
        in.Gap = 4;
        in.Overflow = c.Overflow;
        in.Label = c.Label;
        in.Cursor = c.Cursor;
        in.Screen = SideScreen;
        EXPECT_EQ(SideHintRect(in), c.Expected) << c.Name;
    }
}

// Checks TopHintRect. With nothing open the hint hangs below the bar at the cursor's X; once the
// overflow window occupies that place, the hint moves beside the bar and the cursor no longer
// matters.
TEST(BarSidePlacesTest, TheRichHintOfATopBarKeepsClearOfItsOverflowWindowAndNameLabel)
{
    struct TCase {
        const char* Name;
        TRect Bar;
        std::optional<TRect> Overflow;
        std::optional<TRect> Label;
        host::TPoint Cursor;
        TRect Expected;
    };
    // Cursor at 1200: 1200 + 300 passes 1280, so the hint slides back to 980. Overflow open: the
    // left edge is the widest right edge plus the gap, 500 + 4 = 504, or 560 + 4 = 564 when the
    // label sticks out further. Bar ending at 1200: 1204 + 300 does not fit, so it goes left, 900
    // - 4 - 300 = 596. Bar ending at 1010: 1014 + 80 passes 1024, so it goes above, 980 - 4 - 80 =
    // 896.
    const TCase cases[] = {
        {"no overflow: below the bar at the cursor",
         {200, 60, 500, 90},
         std::nullopt,
         std::nullopt,
         {260, 75},
         {260, 94, 560, 174}},
        {"near the screen's right edge at the cursor",
         {900, 60, 1280, 90},
         std::nullopt,
         std::nullopt,
         {1200, 75},
         {980, 94, 1280, 174}},
        {"overflow open: right of the bar",
         {200, 60, 500, 90},
         TRect{200, 90, 500, 150},
         TRect{200, 150, 500, 170},
         {260, 75},
         {504, 94, 804, 174}},
        {"a label wider than the bar: right of the label",
         {200, 60, 400, 90},
         TRect{200, 90, 400, 150},
         TRect{200, 150, 560, 190},
         {260, 75},
         {564, 94, 864, 174}},
        {"no room on the right: left of the bar",
         {900, 60, 1200, 90},
         TRect{900, 90, 1200, 150},
         std::nullopt,
         {960, 75},
         {596, 94, 896, 174}},
        {"a bar at the screen's bottom: the hint above it",
         {200, 980, 500, 1010},
         std::nullopt,
         std::nullopt,
         {260, 990},
         {260, 896, 560, 976}},
    };
    for (const TCase& c : cases) {
        THintPlaceInput in;
        in.Bar = c.Bar;
        in.Placement = TBarPlacement::Top;
        in.Width = 300;
        in.Height = 80;
        in.Gap = 4;
        in.Overflow = c.Overflow;
        in.Label = c.Label;
        in.Cursor = c.Cursor;
        in.Screen = SideScreen;
        EXPECT_EQ(TopHintRect(in), c.Expected) << c.Name;
    }
}

// The widening needs three things together: a side placement, an empty window and names shown.
// Each of the last three rows drops one of them and gets the plain width back.
TEST(BarSidePlacesTest, AnEmptyOverflowWindowWithNamesIsAsWideAsItsLabelAndSomeRoom)
{
    struct TCase {
        const char* Name;
        TBarPlacement Placement;
        bool Empty, Names;
        int32_t ExpectedWidth;
    };
    // Widened: LabelWidth 120 + LabelRoom 50 = 170. In the top row the result is the Width passed
    // in, 60, and not the 90 of the rectangle given as Bar.
    const TCase cases[] = {
        {"left, empty, named: label + room", TBarPlacement::Left, true, true, 170},
        {"right, empty, named", TBarPlacement::Right, true, true, 170},
        {"left, empty, no names: its own width", TBarPlacement::Left, true, false, 60},
        {"left, with items, named: its own width", TBarPlacement::Left, false, true, 60},
        {"top: the bar's width", TBarPlacement::Top, true, true, 60},
    };
    for (const TCase& c : cases) {
        TOverflowPlaceInput in;
        // The right bar touches the right screen edge and the left bar the left one, so the window
        // has room on its preferred side and the side switch stays out of this test.
        in.Bar = c.Placement == TBarPlacement::Right ? TRect{1190, 200, 1280, 270} : TRect{0, 200, 90, 270};
        in.Placement = c.Placement;
        in.Width = 60;
        in.Height = 4;
        in.Screen = SideScreen;
        in.NamesShown = c.Names;
        in.Empty = c.Empty;
        in.LabelWidth = 120;
        in.LabelRoom = 50;
        const TRect rect = OverflowWindowRect(in);
        EXPECT_EQ(rect.Width(), c.ExpectedWidth) << c.Name;
        // The extra width has to grow away from the bar. For a right bar the window's right edge
        // stays at 1190 and its left edge moves out to 1190 - 170 = 1020; growing the other way
        // would cover the bar.
        if (c.Placement == TBarPlacement::Right) {
            EXPECT_EQ(rect.Right, in.Bar.Left) << c.Name;
        } else if (c.Placement == TBarPlacement::Left) {
            EXPECT_EQ(rect.Left, in.Bar.Right) << c.Name;
        }
    }
}

/// A band at a side (or the top) of a form, filled from the default settings with the table bar
/// shown as well.
class SideBandTest : public uitest::UiTest {
protected:
    // Serves both as the bit number in the visibility mask and as the index passed to Bar, Arrange
    // and ShowBar.
    static constexpr int32_t TableBar = 19;

    // Builds a new form and band on each call, so a loop over placements starts each round with
    // bars that no earlier round has changed. The band gets m_owner as its owner, and the tests
    // never delete it themselves.
    TCommandBarBand& NewBand(TBarPlacement placement)
    {
        auto* band = new TCommandBarBand(m_owner.get());
        band->SetParent(NewForm(0, 0, 700, 560)); // on the 800 × 600 test screen
        const uint32_t visible = TCommandBarBand::DefaultVisibleMask(m_settings) | (1u << TableBar);
        if (placement == TBarPlacement::Top) {
            band->Fill(m_settings, visible, 700);
        } else {
            // FillSide is not told which side it fills, so the alignment is what distinguishes a
            // left band from a right one here.
            band->SetAlign(placement == TBarPlacement::Left ? platform::alLeft : platform::alRight);
            band->FillSide(m_settings, visible);
        }
        Pump();
        return *band;
    }
    /// The colour of a bar's pixel as it shows on the screen (0x00BBGGRR).
    static uint32_t PixelOf(const host::TDibSection& shot, int32_t x, int32_t y)
    {
        return host::PixelToColor(shot.Row(y)[x]) & 0xFFFFFF;
    }
    // Invalidate only marks the control as needing paint; UpdateWindow makes it paint before the
    // grab. Without both, a picture taken just after changing Name or Customising could still show
    // the old state.
    static std::unique_ptr<host::TDibSection> Shot(platform::TWinControl& control)
    {
        control.Invalidate();
        host::UpdateWindow(control.Handle());
        return host::GrabWindow(control.Handle());
    }

    // Shared by NewBand and the expectations, so the default bar width a test compares with comes
    // from the same settings that filled the band.
    const TToolbarSettings m_settings{TToolbarStyle::Banded, TBarScreen{}};
};

// Goes from layout to behaviour to pixels on one bar: the overflow's rows and size, its opening
// and closing over time, its place on the screen, then its painted frame. The later parts need the
// window that the timing steps leave open.
TEST_F(SideBandTest, TheOverflowOfASideBarIsANarrowBlockBesideItWithTheTimingOfTheTop)
{
    for (const TBarPlacement placement : {TBarPlacement::Left, TBarPlacement::Right}) {
        SCOPED_TRACE(placement == TBarPlacement::Left ? "left" : "right");
        TCommandBarBand& band = NewBand(placement);
        TCommandBar& bar = *band.Bar(0);
        ASSERT_TRUE(bar.Visible());
        TCommandBar* inner = bar.OverflowBar();
        ASSERT_NE(inner, nullptr);
        ASSERT_FALSE(inner->Layout().Items.empty()) << "the side width holds only some of the buttons";
        // Rows as wide as the bar at the top, then the window narrows to its widest row; its first
        // row keeps clear of the top border it has at a side.
        const TButtonMetrics& m = band.Metrics();
        // Collects the right edge of the widest row, from which the narrowed window width is
        // worked out. Each item must also fit the width of the same bar at the top, since that is
        // where the rows were broken.
        int32_t widest = 0;
        for (const TBarItemPlace& item : inner->Layout().Items) {
            widest = std::max(widest, item.Left + item.Width);
            EXPECT_LE(item.Left + item.Width + m.Margin + m.BorderWidth, m_settings.DefaultBarWidth(0));
        }
        EXPECT_EQ(inner->Width(), widest + m.Margin + m.BorderWidth);
        EXPECT_EQ(inner->Layout().Items.front().Top, m.BorderWidth + m.Margin);
        EXPECT_GT(inner->Layout().RowsUsed, 1);
        // Each row takes a button and the margin above it; one more margin closes the last row.
        // Both borders count in the height even while the bar has a name and the bottom one is not
        // drawn.
        EXPECT_EQ(inner->Height(),
                  inner->Layout().RowsUsed * (m.ButtonWidth + m.Margin) + m.Margin + 2 * m.BorderWidth);

        // Both points share the bar's middle X. The second lies 700 px below the bar's top,
        // further than the 600 px test screen is high, so it cannot fall on the bar or its
        // overflow window.
        const host::TPoint over = bar.ClientToScreen({bar.Width() / 2, bar.Height() / 2});
        const host::TPoint away = bar.ClientToScreen({bar.Width() / 2, 700});
        struct TStep {
            int64_t Ms;
            bool Over;
            bool Shown;
        };
        // The times are arguments, so nothing waits. Opening takes a second poll over the bar, 50
        // ms after the first. At 1250 the pointer has been away for 150 ms and the window is still
        // open. Returning at 1300 restarts the count: at 1350, 250 ms after the first departure,
        // it is still open, and it closes only by 1600, 250 ms after the second. The last two
        // steps reopen it for the checks below.
        const TStep steps[] = {{1000, true, false},  {1050, true, true},  {1100, false, true},
                               {1250, false, true},  {1300, true, true},  {1350, false, true},
                               {1600, false, false}, {2000, true, false}, {2050, true, true}};
        for (const TStep& step : steps) {
            bar.TrackOverflow(step.Ms, step.Over ? over : away);
            EXPECT_EQ(bar.IsOverflowShown(), step.Shown) << step.Ms;
        }
        TRect barRect, shown;
        host::GetWindowRect(bar.Handle(), barRect);
        host::GetWindowRect(bar.OverflowForm()->Handle(), shown);
        if (placement == TBarPlacement::Left)
            EXPECT_EQ(shown.Left, barRect.Right) << "towards the documents";
        else
            EXPECT_EQ(shown.Right, barRect.Left) << "towards the documents";
        // Level with the bar, unless that would take it near the bottom of the screen.
        const int32_t room = platform::ScreenArea().Bottom - shown.Height() - 30;
        EXPECT_EQ(shown.Top, std::min(barRect.Top, room));
        EXPECT_EQ(shown.Width(), inner->Width());
        EXPECT_EQ(shown.Height(), inner->Height());

        // Framed on three sides in the band's colour, the face inside; the bar's name label joins
        // below, where no border is drawn; without names there is one.
        Pump();
        ASSERT_FALSE(bar.Name.empty()) << "names are shown by default";
        auto shot = Shot(*inner);
        ASSERT_NE(shot, nullptr);
        const int32_t w = inner->Width(), h = inner->Height();
        // The middle of the top, left and right edges, away from the corners where two borders
        // meet.
        for (const host::TPoint edge : {host::TPoint{w / 2, 0}, {0, h / 2}, {w - 1, h / 2}})
            EXPECT_EQ(PixelOf(*shot, edge.X, edge.Y), BandColor) << edge.X << ", " << edge.Y;
        EXPECT_NE(PixelOf(*shot, w / 2, h - 1), BandColor) << "the label joins below";
        // The first pixel row below the top border; band colour here would mean the border is
        // thicker than the metrics say.
        EXPECT_NE(PixelOf(*shot, w / 2, m.BorderWidth), BandColor);
        // No refill follows: the overflow bar looks at the outer bar's Name when it paints, so
        // clearing the name and repainting is enough to bring the bottom border in.
        bar.Name.clear();
        shot = Shot(*inner);
        EXPECT_EQ(PixelOf(*shot, w / 2, h - 1), BandColor) << "no label: a bottom border";
        bar.HideOverflow();
    }
}

// Uses a lone bar without a band, so the test sets the row width, the overflow width and the name
// itself and can make the name the widest part.
TEST_F(SideBandTest, WithNamesTheSideOverflowIsAtLeastAsWideAsTheNameLabelAndAButton)
{
    // A bar whose overflow holds one narrow row, below a long name.
    std::vector<int32_t> commands(12, Id(TCommandId::Bold));
    const TButtonMetrics m = GetButtonMetrics(TButtonSize::Normal, true, 96);
    auto* bar = new TCommandBar(m_owner.get(), 2);
    bar->SetParent(NewForm(0, 0, 200, 560));
    bar->Placement = TBarPlacement::Left;
    // Placement, overflow width and name are set before FillCommands because the overflow bar gets
    // its width during the fill. The limit is three buttons with their margins, against two in the
    // bar itself.
    bar->SideOverflowWidth = 3 * (m.ButtonWidth + m.Margin);
    bar->Name = u"Notes de bas de page & Notes de fin";
    bar->FillCommands(commands, m, 2, 2 * (m.ButtonWidth + m.Margin), true);
    TCommandBar* inner = bar->OverflowBar();
    ASSERT_NE(inner, nullptr);
    ASSERT_FALSE(inner->Layout().Items.empty());
    TCommandBarCatHintWindow& label = TCommandBarCatHintWindow::Get(m_owner.get());
    const int32_t labelWidth = label.NaturalWidth(bar->Name);
    // Guards the next check: if the name were narrower than three buttons, the items could set the
    // width and the label rule would not be tested.
    ASSERT_GT(labelWidth, 3 * (m.ButtonWidth + m.Margin)) << "the name is wider than the items";
    // The room beside the label is one button's width here, whereas the empty window in the
    // customising test gets a fixed 50 px.
    EXPECT_EQ(inner->Width(), labelWidth + m.ButtonWidth);

    // Without a name it narrows to its items.
    bar->Name.clear();
    // Filling again is needed: unlike the border, which follows the name at the next paint, the
    // width is worked out in FillCommands.
    bar->FillCommands(commands, m, 2, 2 * (m.ButtonWidth + m.Margin), true);
    EXPECT_LT(inner->Width(), labelWidth);
}

// Shows that being selected while customising opens the overflow window by itself: the pointer
// stays away from the bar throughout, so hovering cannot be the cause.
TEST_F(SideBandTest, WhileCustomisingTheSelectedBarsEmptyOverflowShowsItsNameLabelWithATopLine)
{
    TCommandBarBand& band = NewBand(TBarPlacement::Left);
    TCommandBar& bar = *band.Bar(0);
    ASSERT_TRUE(bar.Visible());
    ASSERT_FALSE(bar.Name.empty());
    const TButtonMetrics& m = band.Metrics();
    // A list short enough to fit: nothing overflows.
    const int32_t one[] = {Id(TCommandId::Bold)};
    bar.FillCommands(one, m, 1, bar.Width(), true);
    // Either outcome counts as nothing overflowing: no inner bar at all, or one without items. The
    // null check has to come first.
    ASSERT_TRUE(!bar.OverflowBar() || bar.OverflowBar()->Layout().Items.empty());
    const host::TPoint away = bar.ClientToScreen({bar.Width() / 2, 700});
    bar.TrackOverflow(1000, away);
    EXPECT_FALSE(bar.IsOverflowShown()) << "outside customisation an empty window stays closed";

    // Sets both flags, as the window is expected for the bar selected during customisation. The
    // next poll opens it, with no hovering beforehand.
    bar.Customising = bar.SelectedForCustomising = true;
    bar.TrackOverflow(1050, away);
    ASSERT_TRUE(bar.IsOverflowShown());
    TRect barRect, shown;
    host::GetWindowRect(bar.Handle(), barRect);
    host::GetWindowRect(bar.OverflowForm()->Handle(), shown);
    TCommandBarCatHintWindow* label = TCommandBarCatHintWindow::Existing();
    // Existing returns a pointer that may be null, so it is tested before use; the assertion ends
    // the test before the lines below dereference it.
    ASSERT_TRUE(label && label->IsShowingFor(bar));
    EXPECT_EQ(shown.Left, barRect.Right);
    // The empty window takes its width from the label: the text's natural width plus 50 px of
    // room, the same sum as 120 + 50 = 170 in the geometry test.
    EXPECT_EQ(shown.Width(), label->NaturalWidth(label->Text()) + 50);
    EXPECT_TRUE(label->HasTopLine()) << "no items above it";
    // The label starts exactly where the window ends, so the two read as one block without a gap
    // or an overlap.
    EXPECT_EQ(label->ScreenRect().Top, shown.Bottom);

    bar.Customising = bar.SelectedForCustomising = false;
    // One poll after the flags are cleared, 50 ms after the window opened, both the window and its
    // label must be gone.
    bar.TrackOverflow(1100, away);
    EXPECT_FALSE(bar.IsOverflowShown());
    EXPECT_FALSE(label->IsShowingFor(bar));
}

// Samples single pixels of the painted table bar: inside the strip, just past it, and at its far
// end. The outer edge is the top for a top band, the left for a left band and the right for a
// right band.
TEST_F(SideBandTest, AContextualBarIsMarkedByAPinkStripAlongTheBandsOuterEdge)
{
    struct TCase {
        const char* Name;
        TBarPlacement Placement;
    };
    const TCase cases[] = {
        {"top", TBarPlacement::Top}, {"left", TBarPlacement::Left}, {"right", TBarPlacement::Right}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandBarBand& band = NewBand(c.Placement);
        band.Arrange(TableBar);
        TCommandBar& table = *band.Bar(TableBar);
        ASSERT_TRUE(table.Visible());
        const int32_t margin = band.Metrics().Margin;
        const int32_t w = table.Width(), h = table.Height();
        // A point inside the strip, and one just past it on the same line into the bar.
        host::TPoint in{w / 2, margin / 2}, past{w / 2, margin};
        if (c.Placement == TBarPlacement::Left)
            in = {margin / 2, h / 2}, past = {margin, h / 2};
        else if (c.Placement == TBarPlacement::Right)
            in = {w - 1 - margin / 2, h / 2}, past = {w - 1 - margin, h / 2};
        auto shot = Shot(table);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(PixelOf(*shot, in.X, in.Y), ContextualStripColor);
        EXPECT_NE(PixelOf(*shot, past.X, past.Y), ContextualStripColor) << "one margin wide";
        // The strip runs the bar's whole edge.
        const host::TPoint end =
            c.Placement == TBarPlacement::Top ? host::TPoint{w - 1, in.Y} : host::TPoint{in.X, h - 1};
        EXPECT_EQ(PixelOf(*shot, end.X, end.Y), ContextualStripColor);
        // Not on a standard bar, nor while customising; gone with the bar.
        auto standard = Shot(*band.Bar(0));
        // The probe was worked out from the table bar's height, and the first bar may be shorter,
        // so Y is limited to its last row.
        EXPECT_NE(PixelOf(*standard, in.X, std::min(in.Y, band.Bar(0)->Height() - 1)), ContextualStripColor);
        table.Customising = true;
        // The flag alone changes no pixels; a new shot repaints the bar, and the same probe must
        // no longer find the strip's colour.
        shot = Shot(table);
        EXPECT_NE(PixelOf(*shot, in.X, in.Y), ContextualStripColor) << "customising";
        table.Customising = false;
        band.ShowBar(TableBar, false);
        EXPECT_FALSE(table.Visible());
    }
}

// Paints the selected bar and samples the middle of each edge. Red marks an edge that can be
// dragged, so which edges turn red depends on the band's placement and on the bar.
TEST_F(SideBandTest, TheSelectedBarWhileCustomisingHasBlueEdgesAndItsResizableEdgesRed)
{
    struct TCase {
        const char* Name;
        TBarPlacement Placement;
        int32_t Bar;
        // There is no flag for the top edge, because it is expected in the plain selection colour
        // in each row.
        bool RedBottom, RedRight, RedLeft;
    };
    // At a side the edge towards the documents sets the column's width.
    const TCase cases[] = {
        {"top: the width is dragged at the right", TBarPlacement::Top, 0, false, true, false},
        {"left: the rows at the bottom, the column at the right", TBarPlacement::Left, 0, true, true, false},
        {"right: the rows at the bottom, the column at the left", TBarPlacement::Right, 0, true, false, true},
        {"the help bar keeps its size", TBarPlacement::Top, HelpBarIndex, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandBarBand& band = NewBand(c.Placement);
        band.Arrange(c.Bar);
        TCommandBar& bar = *band.Bar(c.Bar);
        ASSERT_TRUE(bar.Visible());
        // Set after the band has been filled and arranged; Shot then repaints the bar, so the
        // edges show the new state.
        bar.Customising = bar.SelectedForCustomising = true;
        const auto shot = Shot(bar);
        ASSERT_NE(shot, nullptr);
        const int32_t w = bar.Width(), h = bar.Height();
        // Turns a row's flag into the expected colour, so that an edge which must not be resizable
        // is checked for the selection colour and not merely for the absence of red.
        const auto colour = [](bool red) {
            return red ? ResizableEdgeColor : SelectedBarEdgeColor;
        };
        EXPECT_EQ(PixelOf(*shot, w / 2, 0), SelectedBarEdgeColor) << "top";
        EXPECT_EQ(PixelOf(*shot, 0, h / 2), colour(c.RedLeft)) << "left";
        EXPECT_EQ(PixelOf(*shot, w / 2, h - 1), colour(c.RedBottom)) << "bottom";
        EXPECT_EQ(PixelOf(*shot, w - 1, h / 2), colour(c.RedRight)) << "right";
        bar.Customising = bar.SelectedForCustomising = false;
    }
}

} // namespace
