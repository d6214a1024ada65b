#include "shell/Startup.h"

#include "layout/Services.h"
#include "model/Services.h"

namespace shell {

void InstallServices()
{
    // The model's registry.
    model::TModelRegistry& model = model::Services();
    model.Install(&layout::LineFittingService());
    model.Install(&layout::FontFactsService());
    model.Install(&layout::ViewServices());
    // FIXME: install the options holder's TModelOptions, the platform's TPlatformServices, the document
    // windows, the shell's own services, the control board, the formatting dialogs, editing,
    // files, the spell checker's facts and the palette graphics once their libraries provide them.

    // FIXME: layout's registry: hyphenation (language tools), the font manager's questions (platform
    // message boxes), its change listener (document windows) and painting with the caret (layout's
    // painting, once it exists).

    // FIXME: the platform registry: the message box form and the folder picker (dialogs), the shell's
    // hooks and its options peer.
}

} // namespace shell
