/*
 * Checks how a scroll box works out its range from its children, limits its position and moves the
 * children along. Most tests take a box from NewBox, add children, call Realign so that the range
 * is up to date, and then scroll by message or by method. One reads a stored layout instead, to
 * see which ranges are scaled with the text height.
 */
#include "platform/ui/TScrollingWinControl.h"

#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "platform/ui/StoredLayout.h"
#include "tests/platform/ui/UiTestSupport.h"
using namespace graphics;
using namespace platform;

using namespace host;

namespace uitest {
namespace {

class TScrollingWinControlTest : public UiTest {
protected:
    TScrollBox* NewBox(int32_t width, int32_t height)
    {
        TForm* form = NewForm(0, 0, 500, 400);
        auto* box = new TScrollBox(m_owner.get());
        // Without a border the client area is exactly the width and height passed in, which the
        // expected ranges and positions depend on.
        box->SetBorderStyle(0);
        box->SetBounds(0, 0, width, height);
        box->SetParent(form);
        return box;
    }
};

// The range reaches the lowest child edge, 150 + 100 = 250, and the highest position is what the
// client height leaves over, 250 - 200 = 50. Sideways the child ends at 60, well inside 300, so
// there is no horizontal bar.
TEST_F(TScrollingWinControlTest, RangeCoversTheChildrenAndTheBarLimitsThePosition)
{
    TScrollBox* box = NewBox(300, 200);
    auto* child = new TProbeControl(m_owner.get());
    child->SetBounds(10, 150, 50, 100);
    child->SetParent(box);
    box->Realign();
    EXPECT_EQ(box->VertScrollBar().Range(), 250);
    EXPECT_EQ(box->VertScrollBar().MaxPosition(), 50);
    EXPECT_TRUE(GetWindowLongPtr(box->Handle(), GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongPtr(box->Handle(), GWL_STYLE) & WS_HSCROLL);

    // Page down moves by the client height, clamped to the maximum; the child moves with it.
    SendMessage(box->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(box->VertScrollBar().Position(), 50);
    EXPECT_EQ(child->Top(), 100);
    EXPECT_EQ(GetScrollPos(box->Handle(), SB_VERT), 50);
    // One line is 8, so the position goes from 50 to 42 and the child, laid out at 150, stands at
    // 150 - 42 = 108.
    SendMessage(box->Handle(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(box->VertScrollBar().Position(), 42);
    EXPECT_EQ(child->Top(), 108);
    SendMessage(box->Handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(child->Top(), 150);
}

TEST_F(TScrollingWinControlTest, ThumbTrackingMovesTheChildrenAsTheThumbMoves)
{
    TScrollBox* box = NewBox(300, 200);
    auto* child = new TProbeControl(m_owner.get());
    child->SetBounds(0, 100000, 50, 100);
    child->SetParent(box);
    // Brings the range to 100000 + 100 = 100100, so positions up to 99900 are allowed and 70000 is
    // not cut down.
    box->Realign();
    TScrollInfo info;
    // Only the position is passed on, so the window keeps the range and page it already has.
    info.Mask = SIF_POS;
    info.Pos = 70000;
    SetScrollInfo(box->Handle(), SB_VERT, info, true);
    // The thumb drag reports its position in 16 bits of the message; the window keeps all of it.
    SendMessage(box->Handle(), WM_VSCROLL, SB_THUMBTRACK | (TWParam(uint16_t(70000)) << 16), 0);
    // 70000 does not fit in 16 bits and arrives in the message as 70000 - 65536 = 4464. The
    // expected position shows that the full value is read from the window's scroll data.
    EXPECT_EQ(box->VertScrollBar().Position(), 70000);
    EXPECT_EQ(child->Top(), 30000);
}

// The child ends at 1600, which an automatic range would follow. Assigning 1000 has switched that
// off, so Realign leaves the range as it is.
TEST_F(TScrollingWinControlTest, AssigningTheRangeSwitchesAutomaticScrollingOff)
{
    TScrollBox* box = NewBox(300, 200);
    box->VertScrollBar().SetRange(1000);
    EXPECT_FALSE(box->AutoScroll());
    auto* child = new TProbeControl(m_owner.get());
    child->SetBounds(0, 1500, 50, 100);
    child->SetParent(box);
    box->Realign();
    EXPECT_EQ(box->VertScrollBar().Range(), 1000);
}

// The plain child reaches 250 + 100 = 350. The right aligned one needs room beside it, so its
// width of 40 is added rather than its edge being compared.
TEST_F(TScrollingWinControlTest, RightAlignedChildAddsItsWidth)
{
    TScrollBox* box = NewBox(300, 200);
    auto* plain = new TProbeControl(m_owner.get());
    plain->SetBounds(250, 0, 100, 50);
    plain->SetParent(box);
    auto* right = new TProbeControl(m_owner.get());
    right->SetBounds(0, 0, 40, 50);
    right->SetParent(box);
    right->SetAlign(alRight);
    box->Realign();
    EXPECT_EQ(box->HorzScrollBar().Range(), 350 + 40);
}

// The first box sets its own range and turns automatic scrolling off; the second leaves both out.
// The measures are multiples of 13, so 16 / 13 scales them without rounding.
constexpr std::string_view ScrollLayout = R"(object ScrollForm: TForm
  object Assigned: TScrollBox
    Width = 130
    Height = 130
    AutoScroll = False
    VertScrollBar.Range = 260
  end
  object Automatic: TScrollBox
    Width = 130
    Height = 130
  end
end
)";

class TScrollLayoutForm : public TForm {
public:
    explicit TScrollLayoutForm(TComponent* owner) : TForm(owner)
    {
        Status = LoadStoredLayout({"TScrollLayoutForm"});
    }
    host::TStatus Status;
};

TEST_F(TScrollingWinControlTest, ReadingAt16Over13ScalesOnlyTheRangesTheLayoutAssigned)
{
    RegisterStoredLayout("TScrollLayoutForm", ScrollLayout);
    TForm::SetScreenTextHeight(16);
    auto* form = new TScrollLayoutForm(m_owner.get());
    // The height applies to all forms, so it is put back as soon as the constructor has read the
    // layout.
    TForm::SetScreenTextHeight(TForm::LayoutTextHeight);
    auto* assigned = dynamic_cast<TScrollBox*>(form->FindComponent("Assigned"));
    auto* automatic = dynamic_cast<TScrollBox*>(form->FindComponent("Automatic"));
    ASSERT_TRUE(assigned && automatic);
    // The assigned range is scaled like the sizes, 260 * 16 / 13 = 320. The other box has no
    // children and was given no range, so it stays at 0.
    EXPECT_EQ(assigned->VertScrollBar().Range(), 320);
    EXPECT_EQ(assigned->VertScrollBar().Position(), 0);
    EXPECT_EQ(automatic->VertScrollBar().Range(), 0);
    EXPECT_EQ(assigned->Width(), 160);
}

// The rectangles are counted from the top of the content, not from what is showing. With 100
// visible, a bottom edge at 320 needs position 320 - 100 = 220. The second rectangle then lies
// above the view, so its top edge of 100 becomes the position.
TEST_F(TScrollingWinControlTest, BringRectIntoViewScrollsTheLeastNeeded)
{
    TScrollBox* box = NewBox(200, 100);
    auto* child = new TProbeControl(m_owner.get());
    child->SetBounds(0, 0, 50, 600);
    child->SetParent(box);
    box->Realign();
    box->BringRectIntoView({0, 300, 10, 320});
    EXPECT_EQ(box->VertScrollBar().Position(), 220);
    box->BringRectIntoView({0, 100, 10, 120});
    EXPECT_EQ(box->VertScrollBar().Position(), 100);
}

} // namespace
} // namespace uitest
