// Full screen (FullScreen): the main window fills the screen without its border, the document windows
// take it over maximised, and leaving gives every window its place back.

#include "shell/commands/CommandsInternal.h"

#include "docwindow/TDocForm.h"
#include "host/window/Input.h"
#include "host/window/Window.h"
#include "model/TDoc.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>
#include <vector>

namespace shell {

namespace {

/// The dispatcher's state bit while the windows change their layout.
constexpr uint16_t ChangingLayout = 0x10;

/// What full screen keeps for the run: the main window's placement and style, and the placement of
/// each document window when full screen began.
struct TSavedPlacements {
    host::TWindowPlacement Main{};
    intptr_t MainStyle = 0;
    bool HasMain = false;
    std::vector<std::pair<model::TDoc*, host::TWindowPlacement>> Windows;
};

TSavedPlacements& Saved()
{
    static TSavedPlacements saved;
    return saved;
}

struct TDocWindow {
    model::TDoc* Doc;
    host::THwnd Handle;
};

/// The document windows that have a window, in the dispatcher's order.
std::vector<TDocWindow> WindowsWithHandles()
{
    std::vector<TDocWindow> windows;
    if (const TDocDispatcher* dispatcher = GetDocDispatcher())
        for (model::TDoc* doc : dispatcher->OpenDocuments())
            if (docwindow::TDocForm* form = docwindow::DocFormOf(*doc); form && form->HasWindow())
                windows.push_back({doc, form->Handle()});
    return windows;
}

bool IsMaximized(host::THwnd window)
{
    host::TWindowPlacement placement;
    return host::GetWindowPlacement(window, placement) && placement.ShowCmd == host::SW_SHOWMAXIMIZED;
}

/// The main window without its border, filling the screen; or back in its frame and its place.
void FrameMainWindow(bool entering)
{
    TMainForm* main = GetMainForm();
    if (!main || !main->HasWindow())
        return;
    const host::THwnd window = main->Handle();
    TSavedPlacements& saved = Saved();
    constexpr intptr_t Frame = host::WS_CAPTION | host::WS_THICKFRAME;
    if (entering) {
        saved.HasMain = host::GetWindowPlacement(window, saved.Main);
        saved.MainStyle = host::GetWindowLongPtr(window, host::GWL_STYLE);
        host::SetWindowLongPtr(window, host::GWL_STYLE, (saved.MainStyle & ~Frame) | host::WS_POPUP);
        host::SetWindowPos(window, host::NullHwnd, 0, 0, 0, 0,
                           host::SWP_NOMOVE | host::SWP_NOSIZE | host::SWP_NOZORDER | host::SWP_NOACTIVATE |
                               host::SWP_FRAMECHANGED);
        const host::TRect screen = host::GetScreenRect();
        host::ShowWindow(window, host::SW_SHOWMAXIMIZED);
        host::SetWindowPos(window, host::NullHwnd, screen.Left, screen.Top, screen.Width(), screen.Height(),
                           host::SWP_NOZORDER | host::SWP_NOACTIVATE);
        return;
    }
    if (!saved.HasMain)
        return;
    host::SetWindowLongPtr(window, host::GWL_STYLE, saved.MainStyle);
    host::SetWindowPos(window, host::NullHwnd, 0, 0, 0, 0,
                       host::SWP_NOMOVE | host::SWP_NOSIZE | host::SWP_NOZORDER | host::SWP_NOACTIVATE |
                           host::SWP_FRAMECHANGED);
    if (saved.Main.ShowCmd == host::SW_SHOWMAXIMIZED && IsMaximized(window)) {
        // Still maximised: it keeps its normal place for later and fills the work area again. Going
        // through the normal state first would leave it there on a desktop that answers a change
        // of state late.
        host::SetWindowPlacement(window, saved.Main);
        const host::TRect area =
            host::GetMonitorWorkArea({saved.Main.NormalPosition.Left, saved.Main.NormalPosition.Top});
        host::SetWindowPos(window, host::NullHwnd, area.Left, area.Top, area.Width(), area.Height(),
                           host::SWP_NOZORDER | host::SWP_NOACTIVATE);
    } else {
        // The normal place first, so that a window that was maximised also comes back to it later.
        host::TWindowPlacement normal = saved.Main;
        normal.ShowCmd = host::SW_SHOWNORMAL;
        host::SetWindowPlacement(window, normal);
        host::SetWindowPlacement(window, saved.Main);
    }
    saved.HasMain = false;
}

} // namespace

void ToggleFullScreen(TCommandManager& manager)
{
    PlaySoundEvent(TSoundId::HideAll);
    TMainForm* main = GetMainForm();
    if (main && main->Band())
        main->Band()->HideAllOverflows();
    const bool entering = !manager.IsFullScreen();
    manager.SetFullScreen(entering);
    // Rulers and scroll bars follow what full screen keeps.
    for (const TDocWindow& window : WindowsWithHandles())
        docwindow::DocFormOf(*window.Doc)->RefreshLayout();

    TDocDispatcher* dispatcher = GetDocDispatcher();
    const std::vector<TDocWindow> windows = WindowsWithHandles();
    TSavedPlacements& saved = Saved();
    if (entering) {
        saved.Windows.clear();
        for (const TDocWindow& window : windows) {
            host::TWindowPlacement placement;
            if (host::GetWindowPlacement(window.Handle, placement))
                saved.Windows.emplace_back(window.Doc, placement);
        }
    }
    if (dispatcher)
        dispatcher->SetState(ChangingLayout, true);
    // The document windows stay in the multiple-document area; a lone maximised one is restored
    // while the frame changes and maximised again in the new frame.
    const bool loneMaximized = windows.size() == 1 && IsMaximized(windows.front().Handle);
    if (loneMaximized)
        host::ShowWindow(windows.front().Handle, host::SW_RESTORE);
    FrameMainWindow(entering);
    if (loneMaximized)
        host::ShowWindow(windows.front().Handle, host::SW_SHOWMAXIMIZED);

    model::TDoc* target = GetTargetDoc();
    if (entering) {
        if (target)
            if (docwindow::TDocForm* form = docwindow::DocFormOf(*target); form && form->HasWindow())
                host::ShowWindow(form->Handle(), host::SW_SHOWMAXIMIZED);
    } else {
        // Each window that still exists goes back to its place; those of documents closed meanwhile
        // are forgotten. A maximised one is restored first, so that its own place is the normal one.
        for (const auto& [savedDoc, placement] : saved.Windows) {
            model::TDoc* const doc = savedDoc;
            const auto still = std::find_if(windows.begin(), windows.end(),
                                            [doc](const TDocWindow& window) { return window.Doc == doc; });
            if (still == windows.end())
                continue;
            if (IsMaximized(still->Handle) && placement.ShowCmd != host::SW_SHOWMAXIMIZED)
                host::ShowWindow(still->Handle, host::SW_RESTORE);
            host::SetWindowPlacement(still->Handle, placement);
        }
        saved.Windows.clear();
        if (target && dispatcher && dispatcher->IsOpen(*target))
            dispatcher->Activate(*target);
    }

    if (main && main->HasWindow())
        host::SetActiveWindow(main->Handle());
    // Without the control board in full screen, copying a format with the mouse stops.
    if (entering && !(platform::ViewOptions().FSGui & platform::FullScreenKeeps::Board) &&
        manager.MouseTool() == TMouseTool::CopyingFormat)
        manager.Execute(TCommandId::MouseNormal);
    if (dispatcher)
        dispatcher->RequestBarRebuild();
    if (main) {
        main->UpdateUI();
        if (main->Band())
            main->Band()->Invalidate();
    }
    if (dispatcher)
        dispatcher->SetState(ChangingLayout, false);
    if (main)
        main->Invalidate();
    RequestUIUpdate();
}

} // namespace shell
