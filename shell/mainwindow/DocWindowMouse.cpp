// What the document windows' mouse asks of the shell: the parameterised commands of the tools and
// the rulers, the format picker's pick, the named popup menus of the main window and whether a
// sound event is switched off.

#include "shell/mainwindow/DocWindowMouse.h"

#include "docwindow/Services.h"
#include "host/base/Geometry.h"
#include "model/TDoc.h"
#include "panels/FormatPalette.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/commands/CommandArgs.h"
#include "shell/commands/TCommandManager.h"
#include "shell/sound/SoundManager.h"

namespace shell {

namespace {

constexpr int32_t NoValue = int32_t(0x80000000);

class TDocWindowsMouse final : public docwindow::TMouseShell {
public:
    void ExecuteCommandParam(TCommandId command, const docwindow::TCommandParam& param) override
    {
        GetCommandManager().ExecuteParam(command, CommandArgOf(platform::Id(command), param));
    }
    void AddPickedFormat(const model::TCharFormat& format) override
    {
        panels::FormatPalette().AddPickedFormat(format);
    }
    platform::TPopupMenu* NamedPopupMenu(std::string_view name) override
    {
        TMainForm* main = GetMainForm();
        return main ? main->NamedPopupMenu(name) : nullptr;
    }
    bool IsSoundDisabled(int32_t event) override
    {
        TSoundManager* sounds = GetSoundManager();
        return !sounds || sounds->Settings().IsDisabled(event);
    }
};

} // namespace

TCommandArg CommandArgOf(int32_t command, const docwindow::TCommandParam& param)
{
    switch (TCommandId(command)) {
    case TCommandId::ZoomStep: {
        // A zoom step anchored where the magnifier was clicked: the point is given relative to its
        // page, the zoom wants it in the document's view.
        TZoomStepArg step{param.Direction > 0, true, param.X, param.Y, param.Step};
        model::TDoc* doc = GetTargetDoc();
        if (param.Page != NoValue && doc) {
            host::TRect page;
            doc->View().GetPageViewRect(param.Page, page);
            step.AnchorX += page.Left;
            step.AnchorY += page.Top;
        }
        return step;
    }
    default:
        if (!param.Text.empty())
            return param.Text;
        if (param.Value != NoValue)
            return param.Value;
        return std::monostate{};
    }
}

docwindow::TMouseShell& DocWindowMouse()
{
    static TDocWindowsMouse mouse;
    return mouse;
}

} // namespace shell
