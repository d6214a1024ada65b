#include "dialogs/tools/ToolDialogRun.h"

#include "dialogs/tools/ToolDialogHost.h"
#include "platform/dialogs/DialogForms.h"

namespace dialogs {

TToolDialogHost::~TToolDialogHost() = default;

std::function<bool(platform::TForm& form)>& ToolDialogRunner()
{
    static std::function<bool(platform::TForm&)> runner;
    return runner;
}

bool RunToolDialog(std::unique_ptr<platform::TForm> form)
{
    if (!form)
        return false;
    if (ToolDialogRunner())
        return ToolDialogRunner()(*form);
    return platform::ExecuteModalForm(std::move(form));
}

} // namespace dialogs
