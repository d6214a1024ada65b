// The band hidden automatically: the strip along its edge that calls it, what keeps it or sends it
// away, and the moment it waits before it goes.

#include "shell/bars/BandAutoHide.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace shell;

/// A window 800 × 600 on a 1920 × 1080 screen, margin 10, thresholds 4, frame 4; the band shown at
/// the top, 800 × 40.
TFloatingBandFacts Facts(uint8_t position, host::TPoint cursor)
{
    TFloatingBandFacts facts;
    facts.Position = position;
    facts.Cursor = cursor;
    facts.Client = {800, 600};
    facts.Screen = {1920, 1080};
    facts.Band = position == 0   ? host::TRect{0, 0, 800, 40}
                 : position == 1 ? host::TRect{0, 0, 150, 600}
                                 : host::TRect{650, 0, 800, 600};
    facts.BandVisible = true;
    return facts;
}

} // namespace

TEST(BandAutoHideTest, ThePointerAtTheBandsEdgeCallsIt)
{
    const struct {
        uint8_t Position;
        host::TPoint Cursor;
        bool In;
    } cases[] = {
        {0, {400, 0}, true},      {0, {400, 3}, true},    {0, {400, 4}, false},   {0, {400, -1080}, true},
        {0, {400, -1081}, false}, {0, {-10, 0}, true},    {0, {-11, 0}, false},   {0, {809, 0}, true},
        {0, {810, 0}, false},     {1, {7, 300}, true},    {1, {8, 300}, false},   {1, {-1920, 300}, true},
        {1, {0, -10}, true},      {1, {0, -11}, false},   {1, {0, 609}, true},    {1, {0, 610}, false},
        {2, {792, 300}, true},    {2, {791, 300}, false}, {2, {2719, 300}, true}, {2, {2720, 300}, false},
        {2, {795, 300}, true},    {0, {5, 300}, false},   {1, {400, 0}, false},   {2, {0, 300}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InBandTriggerZone(Facts(c.Position, c.Cursor)), c.In)
            << int(c.Position) << " at " << c.Cursor.X << "," << c.Cursor.Y;
}

TEST(BandAutoHideTest, TheBandStaysWhileThePointerIsOverItOrItIsInUse)
{
    const host::TPoint away{400, 300}, edge{400, 0}, over{400, 45}, justPast{400, 50};
    const struct {
        const char* Name;
        host::TPoint Cursor;
        std::function<void(TFloatingBandFacts&)> Change;
        bool Hide;
    } cases[] = {
        {"pointer away", away, nullptr, true},
        {"pointer at the edge", edge, nullptr, false},
        {"pointer over the band, within the margin", over, nullptr, false},
        {"pointer past the margin", justPast, nullptr, true},
        {"a hidden band waits for the edge", over, [](TFloatingBandFacts& f) { f.BandVisible = false; },
         true},
        {"a menu or a box is open", away, [](TFloatingBandFacts& f) { f.MenuOrComboActive = true; }, false},
        {"an overflow window is open", away, [](TFloatingBandFacts& f) { f.BarInUse = true; }, false},
        {"customising keeps it", away, [](TFloatingBandFacts& f) { f.Customising = true; }, false},
        {"customising wins over an inactive program", away,
         [](TFloatingBandFacts& f) {
             f.Customising = true;
             f.AppActive = false;
         },
         false},
        {"before start-up ends", edge, [](TFloatingBandFacts& f) { f.StartupFinished = false; }, true},
        {"the program is inactive", edge, [](TFloatingBandFacts& f) { f.AppActive = false; }, true},
        {"the window is disabled", edge, [](TFloatingBandFacts& f) { f.WindowEnabled = false; }, true},
        {"a document follows the mouse", over, [](TFloatingBandFacts& f) { f.DocumentTracksMouse = true; },
         true},
    };
    for (const auto& c : cases) {
        TFloatingBandFacts facts = Facts(0, c.Cursor);
        if (c.Change)
            c.Change(facts);
        EXPECT_EQ(ShouldHideFloatingBand(facts), c.Hide) << c.Name;
    }
}

TEST(BandAutoHideTest, TheBandComesAtOnceAndGoesOnlyAfterThePointerHasStayedAway)
{
    // (time, hide wanted) → shown after the check.
    const struct {
        int64_t Now;
        bool WantHidden;
        bool Shown;
    } steps[] = {
        {0, true, false},    // hidden from the start
        {50, false, true},   // the pointer reaches the edge: shown at once
        {100, true, true},   // it leaves: still shown
        {450, true, true},   // 350 ms away
        {480, false, true},  // back over the band: the wait starts again
        {500, true, true},   //
        {899, true, true},   // 399 ms away
        {900, true, false},  // 400 ms: hidden
        {2000, true, false}, // stays hidden
    };
    TBandAutoHide autoHide;
    for (const auto& s : steps)
        EXPECT_EQ(autoHide.Step(s.WantHidden, s.Now), s.Shown) << "at " << s.Now;
}
