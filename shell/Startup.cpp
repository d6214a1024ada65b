#include "shell/Startup.h"

#include "docwindow/Services.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "files/Services.h"
#include "layout/PrinterMargins.h"
#include "layout/Services.h"
#include "packages/PackageFormats.h"
#include "platform/Services.h"
#include "platform/dialogs/MessageDlg.h"
#include "shell/DocumentResources.h"
#include "shell/ProgramServices.h"
#include "wordbinary/WordBinaryFormats.h"

namespace shell {

void InstallDefaultServices()
{
    layout::Services().Install(&DefaultPrinterMargins());
    editing::TEditingRegistry& editing = editing::Services();
    editing.Install(&SystemClipboardManager());
    editing.Install(&ShellStructureTools());
    editing.Install(&ShellDocumentTemplates());
}

void InstallServices()
{
    layout::InstallDefaultServices();
    editing::InstallDefaultServices();
    platform::InstallDefaultServices();
    files::InstallDefaultServices();
    packages::InstallDefaultServices();
    wordbinary::InstallDefaultServices();
    InstallDefaultServices();
    // FIXME: these still answer with their libraries' null objects, until an owner exists: the control
    // board, the formatting dialogs, the spell checker's facts and the palette graphics for the model;
    // hyphenation, the font manager's questions and its change listener for layout; fast navigation
    // and the language tools for editing; the folder picker for the platform; the clipboard's base
    // address for files. The document windows, the shell's own services, sounds and downloads are
    // installed by InstallWindowServices and InstallShellServices.
}

void InstallWindowServices()
{
    platform::Services().Install(&platform::MessageDlgPresenter());
    docwindow::InstallDefaultServices();
}

void UninstallWindowServices()
{
    platform::Services().Uninstall(&platform::MessageDlgPresenter());
    docwindow::UninstallDefaultServices();
}

} // namespace shell
