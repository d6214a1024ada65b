#include "dialogs/tools/ToolDialogs.h"

#include "dialogs/NotYetAvailable.h"

namespace dialogs {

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
