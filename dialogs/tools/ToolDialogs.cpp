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

bool ShowZoomOptionsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowZoomOptionsDialog", "Affiche les options du zoom");
    return false;
}

bool ShowSpotlightOptionsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowSpotlightOptionsDialog", "Options du spot");
    return false;
}

void ShowImagePreviewWindow(graphics::TGraphic&, std::u16string_view, bool)
{
    NotYetAvailable("dialogs::ShowImagePreviewWindow", "Aperçu de l'image");
}

} // namespace dialogs
