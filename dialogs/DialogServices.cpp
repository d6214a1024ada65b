#include "dialogs/DialogServices.h"

#include "dialogs/format/PageNumbers.h"
#include "editing/Services.h"

namespace dialogs {

void InstallDefaultServices()
{
    editing::Services().Install(&PageNumberDialogService());
}

} // namespace dialogs
