// The stand-in document window.

#include "shell/DocWindowStandIn.h"

#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "platform/ui/TApp.h"
#include "shell/ShellState.h"
#include "shell/TDocDispatcher.h"
#include "shell/TMainForm.h"

namespace shell {

namespace {

// Shows one document in an MDI child window and serves the model through TDocWindow.
// TStandInFactory makes it with the main form as owner and shows it at once. Closing goes from
// OnCloseQuery to OnClose, which hands the document to the dispatcher; Release then cuts the link
// to the document. The controls, carets and scroll bars a full window manages have empty methods
// here.
class TStandInDocWindow final : public platform::TForm, public model::TDocWindow {
public:
    TStandInDocWindow(platform::TComponent* owner, model::TDoc& doc) : platform::TForm(owner), m_doc(&doc)
    {
        SetFormStyle(platform::fsMDIChild);
        SetBorderStyle(platform::bsSizeable);
        SetBounds(0, 0, 560, 360);
        // The tests short-circuit: MayCloseDocument runs only while a document is attached and
        // neither program exit nor drive removal is under way.
        OnCloseQuery = [this](platform::TComponent*, bool& canClose) {
            canClose = !m_doc || IsTerminating() || ClosingForDriveRemoval() || MayCloseDocument(*m_doc);
        };
        // caNone keeps the form from closing itself, because the dispatcher closes the document
        // and the window together with it.
        OnClose = [this](platform::TComponent*, platform::TCloseAction& action) {
            action = platform::caNone;
            if (TDocDispatcher* dispatcher = GetDocDispatcher(); dispatcher && m_doc)
                dispatcher->CloseDocument(m_doc, true);
        };
    }
    const char* ClassName() const override { return "TDocForm"; }

    // model::TDocWindow
    int32_t ViewWidth() const override { return ClientWidth(); }
    int32_t ViewHeight() const override { return ClientHeight(); }
    void LayoutControls() override {}
    void HideCaret() override {}
    void UpdateCaret() override {}
    void UpdateScrollRanges() override {}
    // The distances are ignored: the whole client area is marked for repainting instead of moving
    // pixels.
    void ScrollContents(int32_t, int32_t) override { Invalidate(); }
    /// The window's activation, and the document's request to bring it to the front.
    void Activate() override
    {
        // The base must be named, since an unqualified call would enter this override again.
        platform::TForm::Activate();
        if (!Visible())
            Show();
        TMainForm* main = GetMainForm();
        // Skipping the message when this child is already active avoids a needless activation that
        // could lead back here.
        if (main && main->GetActiveMDIChild() != this && main->ClientWindow() != host::NullHwnd)
            host::SendMessage(main->ClientWindow(), host::WM_MDIACTIVATE, host::TWParam(uint32_t(Handle())),
                              0);
        RequestUIUpdate();
    }
    void Release(model::TWindowRelease) override
    {
        // Cleared first, so a late paint or close query finds null and leaves the document alone.
        m_doc = nullptr;
        platform::TForm::Release();
    }
    host::TRect PageArea() const override { return GetClientRect(); }
    int32_t RulerMarkerWidth() const override { return 9; }
    void SetScrollBars(int32_t, int32_t, int32_t, int32_t) override {}
    void RulersFollowScroll(bool) override {}
    void UpdateNow() override { Update(); }
    bool HasFocus() const override { return Active(); }
    bool DraggedAnchor(int32_t&, int32_t&) const override { return false; }
    model::TTableInteraction TableInteraction() const override { return {}; }
    host::TDeviceContext* DeviceContext() override { return nullptr; }
    void UpdateCaretShown() override {}
    void EraseTrackingMarks() override {}
    void Repaint() override { Invalidate(); }
    void RefreshFrame() override {}

protected:
    void Paint() override
    {
        // Filling the whole client area first also gives a released window, which has no pages to
        // draw, a defined background.
        Canvas().FillRectColor(0x00808080, GetClientRect());
        if (m_doc)
            layout::ProgramViewPainter().PaintView(*m_doc, Canvas().Handle(), nullptr);
    }

private:
    model::TDoc* m_doc;
};

class TStandInFactory final : public model::TDocWindowFactory {
public:
    model::TDocWindow* CreateWindow(model::TDoc& doc) override
    {
        TMainForm* main = GetMainForm();
        // Without a main form there is no MDI parent, so callers must expect null.
        if (!main)
            return nullptr;
        auto* window = new TStandInDocWindow(main, doc);
        window->Show();
        return window;
    }
};

} // namespace

model::TDocWindowFactory& StandInDocWindows()
{
    // Made on the first call and never deleted, so the reference stays valid until the process
    // ends.
    static auto* factory = new TStandInFactory;
    return *factory;
}

} // namespace shell
