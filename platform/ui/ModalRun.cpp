// The seam every dialog's modal run goes through.

#include "platform/ui/ModalRun.h"

#include "platform/ui/TForm.h"

namespace platform {

TModalRun& ModalRunSeam()
{
    static TModalRun run;
    return run;
}

model::ModalResult RunModal(TForm& form)
{
    if (const TModalRun& run = ModalRunSeam())
        return run(form);
    return form.ShowModal();
}

bool RunModalAccepted(TForm& form)
{
    return RunModal(form) == model::ModalResult::Ok;
}

} // namespace platform
