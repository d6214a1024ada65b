/*
 * Tells the user that a feature is unavailable; the UTF-8 variant first reports the call, then
 * converts the name and goes through the UTF-16 one.
 */
#include "dialogs/NotYetAvailable.h"

#include "host/base/ServiceRegistry.h"
#include "host/base/Utf.h"
#include "platform/system/MessageBoxes.h"

namespace dialogs {

void SayNotYetAvailable(std::u16string_view name)
{
    platform::ShowInformationFmtW(
        "La fonction \"%s\" n'est pas encore disponible dans cette version de Corvalen.", name);
}

void NotYetAvailable(const char* call, std::string_view name)
{
    host::ReportUninstalledCall(call);
    SayNotYetAvailable(host::Utf8ToUtf16(name));
}

} // namespace dialogs
