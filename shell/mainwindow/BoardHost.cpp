/*
 * Answers the control boards' requests by passing them on to the command manager, the toolbar
 * settings, the main window and the document dispatcher. One host object, built on first use,
 * serves both the callers of ShellBoardHost and the refresh in UpdateBoards. It has no fields of
 * its own: the main window, active document and button size are looked up again at the time of the
 * call, so no pointer to them is kept between calls. The refresh works out whether boards may show
 * at the moment and hands that answer to the panels code along with the host.
 */
#include "shell/mainwindow/BoardHost.h"

#include "model/TDoc.h"
#include "panels/board/ControlBoards.h"
#include "panels/board/TBoardPage.h"
#include "platform/dialogs/Menus.h"
#include "platform/ui/TForm.h"
#include "shell/bars/CommandPicture.h"
#include "shell/bars/ToolbarImages.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/bars/TToolbarSettings.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/MainWindowBars.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/UiRefresh.h"

namespace shell {

namespace {

class TShellBoardHost final : public panels::board::TBoardHost {
public:
    bool RunCommand(platform::TCommandId id) override { return GetCommandManager().Execute(id); }
    model::TDoc* ActiveDocument() override { return GetActiveDoc(); }
    void ShowContextMenu(std::string_view menuName, host::TPoint screenPoint) override
    {
        if (TMainForm* main = GetMainForm())
            if (platform::TPopupMenu* menu = main->NamedPopupMenu(menuName))
                menu->Popup(screenPoint.X, screenPoint.Y);
    }
    void Dock(panels::TDockPlace) override {}
    std::u16string CommandHint(platform::TCommandId id) override
    {
        return GetCommandManager().GetCommandHint(id);
    }
    bool CommandEnabled(platform::TCommandId id) override { return GetCommandManager().IsEnabled(id); }
    bool PaintCommand(graphics::TCanvas& canvas, const host::TRect& rect, platform::TCommandId id,
                      bool enabled) override
    {
        // A negative index means the command has no picture; false then goes back before anything
        // is drawn on the canvas.
        if (CommandImageIndex(platform::Id(id)) < 0)
            return false;
        // Same arguments as in ButtonSize, so the picture size and the button width come from one
        // set of metrics; change both calls together.
        const TButtonMetrics metrics = GetButtonMetrics(ButtonSizeSetting(), false, 96);
        PaintCommandButton(canvas, rect, platform::Id(id), metrics.ImageSize, enabled);
        return true;
    }
    int32_t ButtonSize() override { return GetButtonMetrics(ButtonSizeSetting(), false, 96).ButtonWidth; }
    void FocusDocument() override
    {
        if (TMainForm* main = GetMainForm())
            if (platform::TForm* form = main->GetActiveMDIChild())
                form->SetFocus();
    }
    void RequestInterfaceUpdate() override { RequestUIUpdate(); }
    dialogs::TFormatDialogHost& FormatDialogs() override { return ShellFormatDialogHost(); }
    dialogs::TStyleHotKeyHolders* StyleHotKeys() override { return &ShellHotKeyHolders(); }
    std::vector<model::TDoc*> OpenDocuments() override
    {
        // Without a dispatcher the caller gets an empty list, so it needs no null check.
        TDocDispatcher* dispatcher = GetDocDispatcher();
        return dispatcher ? dispatcher->OpenDocuments() : std::vector<model::TDoc*>{};
    }
    std::vector<model::TDoc*> SelectedDocuments() override { return GetCommandManager().SelectedDocuments(); }

private:
    static TButtonSize ButtonSizeSetting()
    {
        return GetToolbarManager().Settings(TToolbarStyle::Banded).ButtonSize;
    }
};

TShellBoardHost& BoardHost()
{
    static TShellBoardHost host;
    return host;
}

} // namespace

panels::board::TBoardHost& ShellBoardHost()
{
    return BoardHost();
}

void UpdateBoards(TMainForm& main)
{
    TCommandManager& manager = GetCommandManager();
    const model::TDoc* doc = GetActiveDoc();
    // The null test on the document comes first because the preview test dereferences it. Full
    // screen alone does not rule the boards out: with a document open, no preview and no
    // customizing, FullScreenAllows decides.
    const bool allowed = doc && !doc->View().IsPrintPreview() && !manager.IsCustomizing() &&
                         (!manager.IsFullScreen() || FullScreenAllows(platform::FullScreenKeeps::Board));
    // Called even when allowed is false, so that the panels code learns of the refusal too.
    panels::UpdateControlBoards(BoardHost(), main, allowed);
}

void FreeBoards()
{
    panels::FreeControlBoards();
}

} // namespace shell
