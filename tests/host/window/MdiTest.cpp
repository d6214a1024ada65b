/*
 * Exercises the MDI client window: creating, activating, maximizing and closing documents, its
 * keyboard shortcuts, and the title a frame shows. The fixture nests a client in a frame window,
 * and documents are made by sending the client WM_MDICREATE. Documents pass their messages to
 * DefMDIChildProc, so the tests see its default behaviour while a recorder notes the traffic. Most
 * steps are sent messages whose effect is checked at once; the shortcuts go through the message
 * queue instead.
 */
#include "host/window/Mdi.h"

#include "host/window/Input.h"
#include "tests/host/window/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace host::testing {
namespace {

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"RecFrame", m_frameRecorder);
        RegisterRecordingClass(u"RecDoc", m_docRecorder);
        // Returning true makes the result of DefMDIChildProc the window's answer. Without this
        // call the documents would miss the MDI handling of activation, maximizing and closing.
        m_docRecorder.Handler = [](THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam,
                                   TLResult& result) {
            result = DefMDIChildProc(hwnd, message, wParam, lParam);
            return true;
        };
        m_frame =
            CreateWindowEx(0, u"RecFrame", u"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NullHwnd, 0, nullptr);
        TClientCreateStruct ccs;
        m_client = CreateWindowEx(WS_EX_CLIENTEDGE, u"MDICLIENT", u"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                  m_frame, 0, &ccs);
        ShowWindow(m_frame, SW_SHOWNORMAL);
    }
    void TearDown() override { DestroyAllWindows(); }

    // Returns the new document's handle, which WM_MDICREATE gives back as its result. The
    // structure can live on the stack because SendMessage returns after the message has been
    // handled.
    THwnd NewDocument(const char16_t* title)
    {
        TMdiCreateStruct create;
        create.ClassName = u"RecDoc";
        create.Title = title;
        // The cast turns the unsigned literal into the lowest int32_t, and position and size all
        // receive that same value.
        create.X = create.Y = create.Width = create.Height = int32_t(0x80000000);
        create.Style = WS_VISIBLE;
        return ParamToHwnd(SendMessage(m_client, WM_MDICREATE, 0, reinterpret_cast<TLParam>(&create)));
    }
    THwnd Active() { return ParamToHwnd(SendMessage(m_client, WM_MDIGETACTIVE, 0, 0)); }

    TRecorder m_frameRecorder, m_docRecorder;
    THwnd m_frame{}, m_client{};
};

TEST_F(MdiTest, NewDocumentBecomesActiveAndFocused)
{
    THwnd first = NewDocument(u"un");
    THwnd second = NewDocument(u"deux");
    ASSERT_NE(second, NullHwnd);
    EXPECT_EQ(Active(), second);
    EXPECT_EQ(GetFocus(), second);
    auto activations = m_docRecorder.Of(WM_MDIACTIVATE);
    // Creating the first document also activates it, so the last recorded notice is the one that
    // belongs to the switch.
    ASSERT_FALSE(activations.empty());
    EXPECT_EQ(activations.back().Hwnd, second);
    // In the notice a document receives, WParam names the document that loses the activation.
    EXPECT_EQ(ParamToHwnd(TLParam(activations.back().WParam)), first);
}

TEST_F(MdiTest, CtrlF6GoesToTheNextDocumentAndCtrlF4ClosesTheActiveOne)
{
    THwnd first = NewDocument(u"un");
    THwnd second = NewDocument(u"deux");
    SendKeyInput(vk::Control, true, MOD_CONTROL);
    SendKeyInput(vk::F(6), true, MOD_CONTROL);
    // This loop replaces PumpMessages because the shortcut must be offered to TranslateMDISysAccel
    // before dispatch. A translated message is not dispatched as well, or the key would be handled
    // twice.
    TMsg msg;
    bool translated = false;
    while (PeekMessage(msg, NullHwnd, 0, 0, PM_REMOVE)) {
        if (TranslateMDISysAccel(m_client, msg)) {
            translated = true;
            continue;
        }
        DispatchMessage(msg);
    }
    EXPECT_TRUE(translated);
    // With two documents, going on from the second wraps round to the first, so the Ctrl+F4 sent
    // next closes the first.
    EXPECT_EQ(Active(), first);
    SendKeyInput(vk::F(4), true, MOD_CONTROL);
    while (PeekMessage(msg, NullHwnd, 0, 0, PM_REMOVE))
        if (!TranslateMDISysAccel(m_client, msg))
            DispatchMessage(msg);
    // The releases follow the closing, so Control was still down when F4 was handled and no key
    // stays pressed after the test.
    SendKeyInput(vk::F(4), false, MOD_CONTROL);
    SendKeyInput(vk::Control, false, 0);
    PumpMessages();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(Active(), second);
}

TEST_F(MdiTest, MaximizedStateMovesToTheNewlyActiveDocument)
{
    THwnd first = NewDocument(u"un");
    THwnd second = NewDocument(u"deux");
    SendMessage(m_client, WM_MDIMAXIMIZE, TWParam(uint32_t(second)), 0);
    int32_t maximized = 0;
    // The LParam of WM_MDIGETACTIVE may point to a flag that receives whether the active document
    // is maximized.
    SendMessage(m_client, WM_MDIGETACTIVE, 0, reinterpret_cast<TLParam>(&maximized));
    EXPECT_EQ(maximized, 1);
    // Activating the first document must both maximize it and restore the second, since the state
    // passes from one to the other.
    SendMessage(m_client, WM_MDIACTIVATE, TWParam(uint32_t(first)), 0);
    EXPECT_TRUE(IsZoomed(first));
    EXPECT_FALSE(IsZoomed(second));
    TRect area, rect;
    GetClientRect(m_client, area);
    GetClientRect(first, rect);
    // The maximized document's client area is as wide as the MDI client's, so its borders take
    // nothing from the visible width.
    EXPECT_EQ(rect.Width(), area.Width());
}

TEST_F(MdiTest, AMaximizedDocumentsCaptionJoinsTheFramesTitle)
{
    SetWindowText(m_frame, u"Traitement de texte Corvalen");
    const std::u16string frame = u"Traitement de texte Corvalen";
    THwnd first = NewDocument(u"un");
    THwnd second = NewDocument(u"deux");
    // GetShownTitle gives the composed title, while GetWindowText further down reads the text
    // stored for the frame.
    EXPECT_EQ(GetShownTitle(m_frame), frame) << "no document maximized";
    SendMessage(m_client, WM_MDIMAXIMIZE, TWParam(uint32_t(second)), 0);
    EXPECT_EQ(GetShownTitle(m_frame), frame + u" - [deux]");
    // Switching, renaming, restoring and closing, each seen at once.
    SendMessage(m_client, WM_MDIACTIVATE, TWParam(uint32_t(first)), 0);
    EXPECT_EQ(GetShownTitle(m_frame), frame + u" - [un]");
    SetWindowText(first, u"Lettre.rtf");
    EXPECT_EQ(GetShownTitle(m_frame), frame + u" - [Lettre.rtf]");
    EXPECT_EQ(GetWindowText(m_frame), frame) << "the frame's own text stays";
    ShowWindow(first, SW_RESTORE);
    EXPECT_EQ(GetShownTitle(m_frame), frame);
    // Maximizing through ShowWindow must update the title just as WM_MDIMAXIMIZE did.
    ShowWindow(first, SW_SHOWMAXIMIZED);
    // Closing a maximized document hands the maximized state to the one that remains, so its
    // caption takes over in the title.
    SendMessage(m_client, WM_MDIDESTROY, TWParam(uint32_t(first)), 0);
    EXPECT_EQ(GetShownTitle(m_frame), frame + u" - [deux]");
    SendMessage(m_client, WM_MDIDESTROY, TWParam(uint32_t(second)), 0);
    EXPECT_EQ(GetShownTitle(m_frame), frame);
}

} // namespace
} // namespace host::testing
