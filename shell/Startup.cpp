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
    // FIXME: the document windows, the shell's own services, the control board, the formatting dialogs,
    // the spell checker's facts and the palette graphics for the model; hyphenation (language tools),
    // the font manager's questions (platform message boxes) and its change listener (document windows)
    // for layout; the main window, sounds, the document windows, fast navigation, the language tools,
    // the document writer and the dialogs for editing; the folder picker, the shell's hooks and its
    // options peer for the platform; the shell's progress, base address and downloads and the file dialogs
    // for files: once their libraries provide them.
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
