#include "dialogs/tools/ToolDialogs.h"

#include "dialogs/NotYetAvailable.h"

namespace dialogs {

bool ShowOptions(TOptionsPage page)
{
    // The colour modes' page is opened by its own command, named after the page.
    NotYetAvailable("dialogs::ShowOptions",
                    page == TOptionsPage::ColourModes ? "Personnaliser..." : "Options globales de Corvalen");
    return false;
}

} // namespace dialogs
