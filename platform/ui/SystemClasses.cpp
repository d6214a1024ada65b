/*
 * Copies a system window class into a control's creation parameters, without its global flag; an
 * unknown class changes nothing.
 */
#include "platform/ui/TWinControl.h"

#include "host/window/Window.h"

namespace platform {

void BaseOnSystemClass(TCreateParams& params, std::u16string_view systemClass)
{
    host::TWndClass system;
    if (!host::GetClassInfo(systemClass, system))
        return;
    params.WindowClass = system;
    params.WindowClass.Style &= ~uint32_t(host::CS_GLOBALCLASS);
}

} // namespace platform
