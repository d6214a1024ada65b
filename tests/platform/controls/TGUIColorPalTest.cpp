/*
 * Checks how the picker turns track bar moves and preset clicks into one global interface colour,
 * and when it tells the host to apply it. Each channel is edited through a bar whose position is
 * the negated channel value. A bar move changes the colour at once but delays the apply, which
 * Tick performs once 200 ms have passed without another move. The clock is replaced by a counter,
 * so the tests advance time themselves.
 */
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TGUIColorPal.h"
#include "platform/controls/TTrackBar.h"
#include "platform/settings/ColorModes.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace uitest {
namespace {

/// Counts the applications of the interface colour.
class TCountingColourHost final : public TInterfaceColourHost {
public:
    TCountingColourHost() { Services().Install(this); }
    ~TCountingColourHost() override { Services().Uninstall(this); }
    void ApplyInterfaceColour() override { Applied.push_back(TGUIColorPal::InterfaceColour()); }
    std::vector<uint32_t> Applied;
};

class TGUIColorPalTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ResetColorModes();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        // The colour modes are global. Resetting them after the base teardown also undoes a colour
        // applied during that teardown.
        ResetColorModes();
    }
    TGUIColorPal* NewPicker()
    {
        auto* picker = new TGUIColorPal(m_owner.get());
        picker->SetParent(NewForm(100, 100, 300, 300));
        // The picker takes its time from m_now, so a test must advance that value itself and then
        // call Tick.
        picker->Clock = [this] {
            return m_now;
        };
        picker->OnChange = [this](TComponent*) {
            ++m_changes;
        };
        return picker;
    }
    static void MoveBar(TGUIColorPal& picker, int channel, int32_t position)
    {
        TTrackBar* bar = picker.Bar(channel);
        bar->SetPosition(position);
        // The handler is called by hand, so a move counts here without relying on SetPosition to
        // raise it.
        bar->OnChange(bar);
    }
    TCountingColourHost m_host;
    uint64_t m_now = 10000;
    int m_changes = 0;
};

} // namespace

TEST_F(TGUIColorPalTest, TrackBarsApply200MsAfterTheLastMove)
{
    TGUIColorPal* picker = NewPicker();
    // Positions are negated, so this range stands for channel values from 160 to 255.
    EXPECT_EQ(picker->Bar(0)->Min(), -255);
    EXPECT_EQ(picker->Bar(0)->Max(), -160);
    MoveBar(*picker, 0, -200);
    // Bar 0 drives the low byte: position -200 means 200, or 0xC8.
    EXPECT_EQ(TGUIColorPal::InterfaceColour(), 0xFFFFC8u) << "the colour changes at once";
    m_now += 150;
    picker->Tick(m_now);
    // This move restarts the delay at 10150. The tick at 10300 is 150 ms later and applies
    // nothing; the one at 10351 is 201 ms later and applies both moves together, with 180 = 0xB4
    // in the middle byte.
    MoveBar(*picker, 1, -180);
    m_now += 150;
    picker->Tick(m_now);
    EXPECT_TRUE(m_host.Applied.empty()) << "150 ms after the last move";
    m_now += 51;
    picker->Tick(m_now);
    ASSERT_EQ(m_host.Applied.size(), 1u);
    EXPECT_EQ(m_host.Applied[0], 0xFFB4C8u);
    EXPECT_EQ(m_changes, 1);
    picker->Tick(m_now + 1000);
    EXPECT_EQ(m_host.Applied.size(), 1u) << "applied once";
}

TEST_F(TGUIColorPalTest, PresetsApplyAtOnceAndDarkRestoresTheLastDarkColour)
{
    TGUIColorPal* picker = NewPicker();
    picker->ClickBox(8);
    // The clock has not moved since the click, so a preset does not wait for the 200 ms.
    picker->Tick(m_now);
    ASSERT_EQ(m_host.Applied.size(), 1u);
    EXPECT_EQ(m_host.Applied[0], DarkInterfacePresets[1]);
    EXPECT_TRUE(picker->DarkButton()->Checked());
    // A dark colour switches the bars to another range, which stands for channel values from 32 to
    // 80.
    EXPECT_EQ(picker->Bar(2)->Min(), -80);
    EXPECT_EQ(picker->Bar(2)->Max(), -32);

    picker->LightButton()->OnClick(picker->LightButton());
    EXPECT_EQ(TGUIColorPal::InterfaceColour(), 0xFFFFFFu);
    picker->DarkButton()->OnClick(picker->DarkButton());
    EXPECT_EQ(TGUIColorPal::InterfaceColour(), DarkInterfacePresets[1]);
    EXPECT_EQ(picker->Bar(0)->Position(), -0x48);
}

TEST_F(TGUIColorPalTest, ClosingWithAPendingChangeAppliesIt)
{
    TGUIColorPal* picker = NewPicker();
    MoveBar(*picker, 2, -170);
    EXPECT_TRUE(picker->PendingApply());
    // No tick runs after the move, so the destructor has to do the pending apply. Bar 2 drives the
    // high byte: -170 gives 0xAA.
    delete picker;
    ASSERT_EQ(m_host.Applied.size(), 1u);
    EXPECT_EQ(m_host.Applied[0], 0xAAFFFFu);
    EXPECT_EQ(m_changes, 1);
}

} // namespace uitest
