/*
 * Exercises forms through real windows and the program's message loop. Most tests build forms
 * owned by m_owner, act on them through their methods or posted messages, then check what the
 * form, the window functions and App() report. Modal behaviour is watched from App().OnIdle,
 * because ShowModal does not return until the form has closed. The stored layout tests register
 * component classes and a text first, then construct a form whose constructor reads that text. The
 * text height used for scaling and the main form are state outside a single form, so the tests
 * that change them put them back.
 */
#include "platform/ui/TForm.h"

#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "graphics/Environment.h"
#include "platform/ui/StoredLayout.h"
#include "tests/platform/ui/UiTestSupport.h"
using namespace graphics;
using namespace platform;

using namespace host;

namespace uitest {
namespace {

class TFormTest : public UiTest {};

/// An editable field, as far as forms care.
class TFieldProbe : public TProbeControl {
public:
    using TProbeControl::TProbeControl;
    // Activation looks for a tab stop that answers true here. A plain TProbeControl with a tab
    // stop is passed over, which the activation tests below rely on.
    bool IsEditableField() const override { return true; }
};

// The idle handler acts as the user in two steps inside ShowModal's loop. In step 1 a result is
// set while allow is false, so the query refuses and the result falls back to None. Step 2 records
// that state, allows closing and sets Ok again, which ends the loop. The query therefore runs
// exactly twice.
TEST_F(TFormTest, RefusedCloseQueryKeepsTheModalFormOpen)
{
    auto* form = new TForm(m_owner.get());
    bool allow = false;
    int asked = 0;
    form->OnCloseQuery = [&](TComponent*, bool& canClose) {
        ++asked;
        canClose = allow;
    };
    int step = 0;
    // Starts at a value no step assigns, so the None expected later has to come from the reading
    // in step 2.
    platform::ModalResult afterRefusal = platform::ModalResult(-1);
    bool visibleAfterRefusal = false;
    App().OnIdle = [&] {
        ++step;
        if (step == 1) {
            form->SetModalResult(ModalResult::Ok);
        } else if (step == 2) {
            afterRefusal = form->ModalResult();
            visibleAfterRefusal = form->Visible();
            allow = true;
            form->SetModalResult(ModalResult::Ok);
        }
        // Gives the loop another message to fetch, so that it becomes idle again and the next step
        // runs instead of the loop waiting.
        PostMessage(App().Handle(), WM_NULL, 0, 0);
    };
    EXPECT_EQ(form->ShowModal(), ModalResult::Ok);
    EXPECT_EQ(afterRefusal, ModalResult::None);
    EXPECT_TRUE(visibleAfterRefusal);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(form->Visible());
    // The modal flag must go with the end of the run, or the form would still count as modal when
    // it is shown later.
    EXPECT_FALSE(form->FormState() & formstate::Modal);
}

// The measurements are taken in the idle handler, since the other window is enabled again by the
// time ShowModal returns. The handler closes the dialog at its first idle moment, so each modal
// run below is short and leaves its values in the captured variables.
TEST_F(TFormTest, ModalRunDisablesTheOtherWindowsAndCentresTheForm)
{
    TForm* other = NewForm(0, 0, 100, 100);
    auto* dialog = new TForm(m_owner.get());
    dialog->SetBounds(0, 0, 200, 100);
    // Starts as true, the opposite of what is expected, so a handler that never ran would fail the
    // test.
    bool otherEnabledDuring = true;
    TRect rectDuring;
    App().OnIdle = [&] {
        otherEnabledDuring = IsWindowEnabled(other->Handle());
        GetWindowRect(dialog->Handle(), rectDuring);
        dialog->Close();
        PostMessage(App().Handle(), WM_NULL, 0, 0);
    };
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel) << "closing a modal form cancels it";
    EXPECT_FALSE(otherEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    TRect screen{0, 0, ScreenWidth(), ScreenHeight()};
    // Without a usable screen width and height the expected position is worked out from the screen
    // rectangle instead.
    if (screen.IsEmpty())
        screen = GetScreenRect();
    // Centring halves the space left over on each axis: on a screen 1600 wide starting at 0, a
    // dialog 200 wide goes to (1600 - 200) / 2 = 700.
    EXPECT_EQ(rectDuring.Left, screen.Left + (screen.Width() - 200) / 2);
    EXPECT_EQ(rectDuring.Top, screen.Top + (screen.Height() - 100) / 2);

    // The second run uses the same idle handler, which overwrites rectDuring. With KeepPosition
    // set, the Left of 7 given here must survive ShowModal.
    dialog->SetKeepPosition(true);
    dialog->SetBounds(7, 9, 200, 100);
    dialog->ShowModal();
    EXPECT_EQ(rectDuring.Left, 7) << "KeepPosition: not centred";
}

// A window and the frame the desktop draws around it stay inside the work area: a dialog placed
// low (as under the caret or at the main window's bottom) moves up, one larger than the area keeps its
// title in sight, and a sizeable one is made smaller.
TEST(TFormFitTest, AWindowAndItsFrameFitTheWorkArea)
{
    const TRect area{0, 0, 1600, 1000};
    // The four numbers of a frame are the widths it adds at the left, top, right and bottom of the
    // window. With openbox a window must start at least 22 below the top of the area and end 1
    // before its bottom.
    const TRect openbox{1, 22, 1, 1}, none{};
    struct TCase {
        const char* Name;
        TRect Bounds, Frame;
        // Tells whether the window may be made smaller when it does not fit; otherwise it is only
        // moved.
        bool Shrink;
        TRect Fitted;
    };
    // A bottom edge at 1000 plus 1 of frame reaches 1001, so that window moves up by 1. A right
    // edge at 1700 plus 1 is 101 too far, so Left goes from 1500 to 1399. The window 1100 high
    // cannot fit: its top goes to 22 to keep the title in sight and its bottom hangs out at 1122,
    // unless it may shrink, when the bottom is cut to 1000 - 1 = 999.
    const TCase cases[] = {
        {"inside already", {500, 300, 1082, 757}, openbox, false, {500, 300, 1082, 757}},
        {"its bottom border below the screen", {510, 543, 1092, 1000}, openbox, false, {510, 542, 1092, 999}},
        {"its title above the screen", {510, 10, 1092, 467}, openbox, false, {510, 22, 1092, 479}},
        {"past the right edge", {1500, 100, 1700, 200}, openbox, false, {1399, 100, 1599, 200}},
        {"on a bare display", {583, 800, 1018, 1022}, none, false, {583, 778, 1018, 1000}},
        {"taller than the area, fixed", {100, 100, 500, 1200}, openbox, false, {100, 22, 500, 1122}},
        {"taller than the area, sizeable", {100, 100, 500, 1200}, openbox, true, {100, 22, 500, 999}},
        {"wider than the area, sizeable", {-50, 100, 1750, 300}, none, true, {0, 100, 1600, 300}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TForm::FitIntoArea(c.Bounds, c.Frame, area, c.Shrink), c.Fitted);
    }
}

// Top is asked for at 50 above the bottom of the work area with a height of 150, so 100 would hang
// below it. Showing the form moves it up by that much and leaves Left alone, as it already fits
// sideways.
TEST_F(TFormTest, AFormShownBelowTheWorkAreaComesUpIntoIt)
{
    const TRect area = GetMonitorWorkArea({0, 0});
    auto* dialog = new TForm(m_owner.get());
    dialog->SetBounds(area.Left + 20, area.Bottom - 50, 200, 150);
    dialog->Show();
    EXPECT_EQ(dialog->Top() + dialog->Height(), area.Bottom);
    EXPECT_EQ(dialog->Left(), area.Left + 20);
    dialog->Hide();
}

// The state is asked for before the window exists, and HandleNeeded creates the window without
// showing it. A dialog border then turns wsMaximized back into wsNormal, while a sizeable border
// keeps it. AutoScroll differs between the two forms in the same way, though neither sets it.
TEST_F(TFormTest, DialogBorderForcesTheNormalWindowState)
{
    auto* form = new TForm(m_owner.get());
    form->SetBorderStyle(bsDialog);
    form->SetWindowState(wsMaximized);
    form->HandleNeeded();
    EXPECT_EQ(form->WindowState(), wsNormal);

    auto* sizeable = new TForm(m_owner.get());
    sizeable->SetBorderStyle(bsSizeable);
    sizeable->SetWindowState(wsMaximized);
    sizeable->HandleNeeded();
    EXPECT_EQ(sizeable->WindowState(), wsMaximized);
    EXPECT_TRUE(sizeable->AutoScroll());
    EXPECT_FALSE(form->AutoScroll());
}

// Closing the main form only posts the quit message, so QuitPosted is true at once. QuitReceived
// becomes true when the message loop has fetched that message.
TEST_F(TFormTest, ClosingTheMainFormPostsTheQuitMessage)
{
    TForm* main = NewForm();
    App().SetMainForm(main);
    main->Close();
    EXPECT_TRUE(App().QuitPosted());
    App().ProcessMessages();
    EXPECT_TRUE(App().QuitReceived());
}

// Without an OnClose handler, closing hides the form and leaves the object usable, so it can be
// shown again. With caFree the object is destroyed later, by a message, so that code still running
// inside the form's Close does not lose the object under it.
TEST_F(TFormTest, ClosingAnOrdinaryFormHidesOrFreesItAsOnCloseSays)
{
    TForm* form = NewForm();
    form->Close();
    EXPECT_FALSE(form->Visible());
    form->Show();
    form->OnClose = [](TComponent*, TCloseAction& action) {
        action = caFree;
    };
    // The watch tells whether the form still exists without touching the form, whose pointer must
    // not be used after the pump.
    TControlWatch watch(form);
    form->Close();
    EXPECT_TRUE(watch.Alive()) << "freed by a posted message, not at once";
    Pump();
    EXPECT_FALSE(watch.Alive());
}

// Focus moving from one branch to another leaves from the inside out and enters from the outside
// in. From leftChild to right, the exits are leftChild and then left, followed by the enter of
// right. The form is the parent of both branches and has no handlers here, so it does not show up
// in the list.
TEST_F(TFormTest, FocusChangeSendsExitsUpAndEntersDown)
{
    TForm* form = NewForm();
    auto* left = new TProbeControl(m_owner.get());
    auto* leftChild = new TProbeControl(m_owner.get());
    auto* right = new TProbeControl(m_owner.get());
    left->SetParent(form);
    leftChild->SetParent(left);
    right->SetParent(form);
    std::vector<std::string> events;
    // The handlers run long after this lambda has returned, so name, its parameter, is captured by
    // value. The list is captured by reference because it lives as long as the test.
    auto watchFocus = [&](TWinControl* control, const char* name) {
        control->OnEnter = [&events, name](TComponent*) {
            events.push_back(std::string("enter ") + name);
        };
        control->OnExit = [&events, name](TComponent*) {
            events.push_back(std::string("exit ") + name);
        };
    };
    watchFocus(left, "left");
    watchFocus(leftChild, "leftChild");
    watchFocus(right, "right");
    leftChild->SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"enter left", "enter leftChild"}));
    EXPECT_EQ(GetFocus(), leftChild->Handle());
    EXPECT_EQ(form->ActiveControl(), leftChild);
    EXPECT_EQ(App().FocusedControl(), leftChild);
    events.clear();
    right->SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"exit leftChild", "exit left", "enter right"}));
}

// The first form has a tab stop that is not editable, so no control becomes active and the form's
// own window takes the focus. In the second form the plain tab stop comes first, yet the editable
// field after it is chosen.
TEST_F(TFormTest, ActivationFocusesTheFirstEditableTabStopOrTheFormItself)
{
    auto* plain = new TForm(m_owner.get());
    auto* button = new TProbeControl(m_owner.get());
    button->SetTabStop(true);
    button->SetParent(plain);
    plain->Show();
    EXPECT_EQ(plain->ActiveControl(), nullptr);
    EXPECT_EQ(GetFocus(), plain->Handle());

    auto* dialog = new TForm(m_owner.get());
    auto* first = new TProbeControl(m_owner.get());
    auto* field = new TFieldProbe(m_owner.get());
    first->SetTabStop(true);
    field->SetTabStop(true);
    first->SetParent(dialog);
    field->SetParent(dialog);
    dialog->Show();
    EXPECT_EQ(dialog->ActiveControl(), field);
    EXPECT_EQ(GetFocus(), field->Handle());
}

// The field itself is never hidden, only the panel around it. The form must still drop it as
// active control, since the focus cannot stay on something that is no longer visible.
TEST_F(TFormTest, HidingAChildWithTheActiveControlClearsIt)
{
    auto* form = new TForm(m_owner.get());
    auto* panel = new TProbeControl(m_owner.get());
    auto* field = new TFieldProbe(m_owner.get());
    panel->SetParent(form);
    field->SetParent(panel);
    field->SetTabStop(true);
    form->Show();
    ASSERT_EQ(form->ActiveControl(), field);
    panel->Hide();
    EXPECT_EQ(form->ActiveControl(), nullptr);
}

// Both forms are shown, the dialog last, so it is the active window. Hiding it must pass
// activation to the window that remains.
TEST_F(TFormTest, HidingTheActiveDialogActivatesTheProgramsNextWindow)
{
    auto* main = new TForm(m_owner.get());
    main->Show();
    auto* dialog = new TForm(m_owner.get());
    dialog->Show();
    ASSERT_EQ(GetActiveWindow(), dialog->Handle());
    dialog->Hide();
    EXPECT_EQ(GetActiveWindow(), main->Handle());
}

// New bounds for a minimized form are kept for later and do not restore it. After wsNormal the
// window has them: Left 20 + 300 gives Right 320 and Top 30 + 150 gives Bottom 180.
TEST_F(TFormTest, SetBoundsOnAMinimizedFormChangesItsRestoredSize)
{
    auto* form = new TForm(m_owner.get());
    form->SetBorderStyle(bsSizeable);
    form->SetBounds(10, 10, 200, 100);
    form->Show();
    form->SetWindowState(wsMinimized);
    ASSERT_TRUE(IsIconic(form->Handle()));
    form->SetBounds(20, 30, 300, 150);
    EXPECT_TRUE(IsIconic(form->Handle()));
    form->SetWindowState(wsNormal);
    TRect rect;
    GetWindowRect(form->Handle(), rect);
    EXPECT_EQ(rect, (TRect{20, 30, 320, 180}));
}

TEST_F(TFormTest, FormTimersTickOnItsWindowAndDieWithIt)
{
    TForm* form = NewForm();
    TMessageLog log(*form);
    form->StartTimer(3, 1);
    // A timer without a window keeps messages coming while the loop below waits. Its ticks go to
    // the empty callback and not to the form, so they do not count in the log.
    uintptr_t guard = SetTimer(NullHwnd, 0, 40, [](void*, THwnd, uintptr_t, uint32_t) {});
    while (log.Count(WM_TIMER) == 0)
        App().HandleMessage();
    KillTimer(NullHwnd, guard);
    // WM_TIMER carries the timer's id in WParam, so 3 shows that the tick belongs to the timer
    // started above.
    EXPECT_EQ(log.Seen().back().WParam, 3u);
    form->StopTimer(3);
    form->StopTimer(99); // never started: ignored
}

// ---------------------------------------------------------------------------------------------
// Stored layouts

class TLayoutForm : public TForm {
public:
    // The layout is read in the constructor's body, when Status and Clicks are already initialised
    // and virtual calls already reach this class. Read from the base constructor, the layout would
    // not find the BindEvent below.
    explicit TLayoutForm(TComponent* owner) : TForm(owner) { Status = LoadStoredLayout({"TLayoutForm"}); }
    const char* ClassName() const override { return "TLayoutForm"; }
    // Links a handler name in the layout to code. Only the pair OnClick and BoxClick is known;
    // false reports any other pair as not bound. The cast relies on the target being a control,
    // which holds for Box, the one object in LayoutText that names a handler.
    bool BindEvent(TComponent* target, std::string_view event, std::string_view handler) override
    {
        if (event == "OnClick" && handler == "BoxClick") {
            static_cast<TControl*>(target)->OnClick = [this](TComponent*) {
                ++Clicks;
            };
            return true;
        }
        return false;
    }
    host::TStatus Status;
    int Clicks = 0;
};

// Every measure is a multiple of 13, so scaling by 16 / 13 gives whole numbers and the expected
// values involve no rounding.
constexpr std::string_view LayoutText = R"(object LayoutForm: TLayoutForm
  Caption = 'Mise en page'
  ClientWidth = 260
  ClientHeight = 130
  BorderStyle = bsSingle
  object Box: TProbeControl
    Left = 13
    Top = 13
    Width = 26
    Height = 13
    OnClick = BoxClick
  end
  object Field: TFieldProbe
    Left = 52
    Top = 13
    Width = 78
    Height = 26
    TabStop = True
  end
  ActiveControl = Field
end
)";

// Prepares what TLayoutForm needs before it is constructed: a factory for each probe class the
// layout names, and the text under the same name that the form's constructor asks for.
class TStoredLayoutTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        RegisterComponentClass("TProbeControl",
                               [](TComponent* owner) -> TComponent* { return new TProbeControl(owner); });
        RegisterComponentClass("TFieldProbe",
                               [](TComponent* owner) -> TComponent* { return new TFieldProbe(owner); });
        RegisterStoredLayout("TLayoutForm", LayoutText);
    }
    void TearDown() override
    {
        // The text height is set for all forms and not for one, so it goes back to the reference
        // height, or later tests would read their layouts scaled.
        TForm::SetScreenTextHeight(TForm::LayoutTextHeight);
        UiTest::TearDown();
    }
};

// At the reference height the numbers are taken unchanged: Box at 13, 13 with size 26 by 13 ends
// at 39, 26. The click at the end shows that the handler bound through BindEvent reaches this very
// form.
TEST_F(TStoredLayoutTest, LayoutAtTheReferenceTextHeightIsReadAsWritten)
{
    auto* form = new TLayoutForm(m_owner.get());
    ASSERT_TRUE(form->Status.IsOk()) << form->Status.Error().Message;
    EXPECT_EQ(form->Caption(), "Mise en page");
    EXPECT_EQ(form->ClientWidth(), 260);
    EXPECT_EQ(form->ClientHeight(), 130);
    auto* box = dynamic_cast<TProbeControl*>(form->FindComponent("Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Parent(), form);
    EXPECT_EQ(box->BoundsRect(), (TRect{13, 13, 39, 26}));
    EXPECT_EQ(form->ActiveControl(), form->FindComponent("Field"))
        << "the reference is resolved after reading";
    box->Click();
    EXPECT_EQ(form->Clicks, 1);
}

TEST_F(TStoredLayoutTest, LayoutReadAtALargerTextHeightIsScaled)
{
    // Must come before the form is made, because its constructor reads and scales the layout.
    TForm::SetScreenTextHeight(16);
    auto* form = new TLayoutForm(m_owner.get());
    ASSERT_TRUE(form->Status.IsOk()) << form->Status.Error().Message;
    // Each number is multiplied by 16 / 13: 260 becomes 320 and 130 becomes 160. Box goes to 16,
    // 16 with size 32 by 16, so it ends at 48, 32.
    EXPECT_EQ(form->ClientWidth(), 320);
    EXPECT_EQ(form->ClientHeight(), 160);
    auto* box = dynamic_cast<TControl*>(form->FindComponent("Box"));
    EXPECT_EQ(box->BoundsRect(), (TRect{16, 16, 48, 32}));
}

TEST_F(TStoredLayoutTest, BrokenLayoutsFailWithTheirLine)
{
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Error;
    };
    std::string deep = "object A: TLayoutForm\n";
    for (int32_t level = 0; level <= TLayoutReader::MaxDepth; ++level)
        deep += "object P" + std::to_string(level) + ": TProbeControl\n";
    const std::string deepError = "stored layout line " + std::to_string(TLayoutReader::MaxDepth + 2) +
                                  ": objects nested more than " + std::to_string(TLayoutReader::MaxDepth) +
                                  " deep";
    // The errors name TForm and not TLayoutForm because the text is read into a plain TForm. For
    // the missing end the line is 3, one after the last line written. 32768 is one more than a
    // signed 16-bit coordinate can hold. The last case borrows its pointers from deep and
    // deepError, which must stay unchanged while the table is used.
    const TCase cases[] = {
        {"unknown class", "object A: TLayoutForm\n  object B: TNoSuchClass\n  end\nend\n",
         "stored layout line 2: unknown class TNoSuchClass"},
        {"unknown property", "object A: TLayoutForm\n  Colour = clRed\nend\n",
         "stored layout line 2: no property Colour of this value in TForm"},
        {"unterminated string", "object A: TLayoutForm\n  Caption = 'ouvert\nend\n",
         "stored layout line 2: unterminated string"},
        {"missing end", "object A: TLayoutForm\n  Left = 3\n",
         "stored layout line 3: property, object or end expected"},
        {"position past the window coordinates", "object A: TLayoutForm\n  Top = 0\n  Left = 32768\nend\n",
         "stored layout line 3: no property Left of this value in TForm"},
        {"size past the window coordinates", "object A: TLayoutForm\n  ClientWidth = 2000000000\nend\n",
         "stored layout line 2: no property ClientWidth of this value in TForm"},
        {"negative size", "object A: TLayoutForm\n  object B: TProbeControl\n    Height = -1\n  end\nend\n",
         "stored layout line 3: no property Height of this value in TProbeControl"},
        {"objects nested too deep", deep.c_str(), deepError.c_str()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new owner for each case keeps whatever a failed read has already created apart from
        // the next case.
        TComponent owner(nullptr);
        auto* form = new TForm(&owner);
        TLayoutReader reader(c.Text, form);
        host::TStatus status = reader.Read();
        ASSERT_FALSE(status.IsOk());
        EXPECT_EQ(status.Error().Message, c.Error);
    }
}

// ---------------------------------------------------------------------------------------------
// Multiple documents

TEST_F(TFormTest, MultipleDocumentFrameHoldsItsChildren)
{
    auto* frame = new TForm(m_owner.get());
    frame->SetFormStyle(fsMDIForm);
    frame->SetBorderStyle(bsSizeable);
    frame->SetBounds(0, 0, 500, 400);
    App().SetMainForm(frame);
    frame->Show();
    ASSERT_NE(frame->ClientWindow(), NullHwnd);
    auto* first = new TForm(m_owner.get());
    first->SetFormStyle(fsMDIChild);
    auto* second = new TForm(m_owner.get());
    second->SetFormStyle(fsMDIChild);
    ASSERT_TRUE(second->HasWindow());
    EXPECT_EQ(host::GetParent(second->Handle()), frame->ClientWindow());
    EXPECT_EQ(frame->GetActiveMDIChild(), second);
    EXPECT_EQ(frame->GetMDIChildCount(), 2u);

    // Without the minimize icon, closing a document window does nothing unless OnClose says so.
    first->SetBorderIcons(bordericon::biSystemMenu);
    first->Close();
    EXPECT_TRUE(first->Visible());
    first->OnClose = [](TComponent*, TCloseAction& action) {
        action = caHide;
    };
    first->Close();
    EXPECT_FALSE(first->Visible());
    App().SetMainForm(nullptr);
}

// The key message is wrapped in another message whose LParam points to it. Perform returns only
// after the form has dealt with it, so a local variable will do. An answer of 1 means the form
// took it, and the main form must then have received the command exactly once.
TEST_F(TFormTest, TheMenuKeyOfDialogsAndDocumentWindowsOpensTheMainMenu)
{
    auto* frame = new TForm(m_owner.get());
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 500, 400);
    App().SetMainForm(frame);
    frame->Show();
    auto* document = new TForm(m_owner.get());
    document->SetFormStyle(fsMDIChild);
    TForm* dialog = NewForm(50, 50, 200, 100);
    TMessageLog frameLog(*frame);
    for (TForm* form : {document, dialog}) {
        SCOPED_TRACE(form == document ? "document window" : "dialog");
        // Starts the count afresh, so the single WM_SYSCOMMAND expected below was caused by the
        // form of this round.
        frameLog.Clear();
        TMessage key{WM_SYSCOMMAND, SC_KEYMENU, 'f', 0};
        EXPECT_EQ(form->Perform(XM_APPSYSCOMMAND, 0, reinterpret_cast<TLParam>(&key)), 1);
        ASSERT_EQ(frameLog.Count(WM_SYSCOMMAND), 1u);
        for (const TMessage& seen : frameLog.Seen()) {
            if (seen.Msg == WM_SYSCOMMAND) {
                EXPECT_EQ(seen.WParam, SC_KEYMENU);
            }
        }
    }
    App().SetMainForm(nullptr);
}

} // namespace
} // namespace uitest
