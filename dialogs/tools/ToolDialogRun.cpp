/*
 * Runs a tool dialog modally: a null form counts as cancelled, the seam borrows the form, and
 * ExecuteModalForm takes ownership of it.
 */
#include "dialogs/tools/ToolDialogRun.h"

#include "dialogs/tools/ToolDialogHost.h"
#include "platform/ui/ModalRun.h"
#include "platform/dialogs/DialogForms.h"

namespace dialogs {

TToolDialogHost::~TToolDialogHost() = default;

bool RunToolDialog(std::unique_ptr<platform::TForm> form)
{
    if (!form)
        return false;
    if (platform::ModalRunSeam())
        return platform::RunModalAccepted(*form);
    return platform::ExecuteModalForm(std::move(form));
}

} // namespace dialogs
