/*
 * Answers a request for the picture preview with a not-yet-available notice, ignoring its
 * arguments.
 */
#include "dialogs/tools/ToolDialogs.h"

#include "dialogs/NotYetAvailable.h"

namespace dialogs {

void ShowImagePreviewWindow(graphics::TGraphic&, std::u16string_view, bool)
{
    NotYetAvailable("dialogs::ShowImagePreviewWindow", "Aperçu de l'image");
}

} // namespace dialogs
