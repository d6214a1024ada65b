/*
 * Connects the libraries to the objects that answer their questions, so that a lower library can
 * call upward through its registry without knowing the shell or the app. Each Install takes the
 * address of an object, and the interface type of that pointer tells which service is meant. The
 * work is split into stages, since some services can be handed over before any window exists and
 * others belong to the running shell or its windows. Only the window stage has a counterpart here
 * that takes its services out again.
 */
#include "app/Startup.h"

#include "shell/bars/CommandPicture.h"
#include "shell/clipboard/ClipBanks.h"
#include "shell/clipboard/ClipboardManager.h"
#include "dialogs/format/StyleImport.h"
#include "dialogs/format/SymbolsForm.h"
#include "model/DocumentList.h"
#include "shell/mainwindow/BoardHost.h"
#include "shell/mainwindow/DocWindowMouse.h"
#include "shell/documents/DocumentResources.h"
#include "shell/documents/TDocDispatcher.h"
#include "dialogs/tools/FileDialogs.h"
#include "shell/galleries/FullListPreview.h"
#include "app/ProgramServices.h"
#include "shell/mainwindow/ShellOptionsPeer.h"
#include "app/ShellServices.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/commands/TCommandManager.h"
#include "shell/hotkeys/FastNavigationSlots.h"

#include "dialogs/CommandPictures.h"
#include "dialogs/DialogServices.h"
#include "dialogs/Services.h"
#include "docwindow/Services.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "files/Services.h"
#include "language/Services.h"
#include "layout/FontManager.h"
#include "layout/PrinterMargins.h"
#include "layout/Services.h"
#include "model/Services.h"
#include "packages/PackageFormats.h"
#include "panels/lists/TListManager.h"
#include "panels/search/FindFormatBar.h"
#include "panels/search/FindReplaceForm.h"
#include "panels/FormatPalette.h"
#include "panels/Services.h"
#include "panels/palette/PaletteTemplates.h"
#include "panels/search/TFindPanel.h"
#include "panels/search/WordOccurrences.h"
#include "platform/Services.h"
#include "platform/dialogs/MessageDlg.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/Links.h"
#include "wordbinary/WordBinaryFormats.h"

namespace app {

namespace {

/// The installed fonts changed: the main window, when there is one, lays the documents out again.
class TMainFormFontChanges final : public layout::TFontChangeListener {
public:
    void FontsRefreshed() override
    {
        // Looked up at each notification, not kept, because the listener is installed whether or
        // not a main window exists. With none, the change needs no action here.
        if (shell::TMainForm* main = shell::GetMainForm())
            main->FontsChanged();
    }
};

/// The templates and open documents that styles are imported from.
class TShellStyleSources final : public dialogs::TStyleSources {
public:
    std::vector<std::u16string> List() override
    {
        // The templates folder is asked for again at each call, here and in Open, so nothing in
        // this object goes stale if it changes.
        return shell::ListTemplatesAndOpenDocuments(shell::TemplatesFolder());
    }
    std::u16string TemplatesFolder() override { return shell::TemplatesFolder(); }
    // What Open returns goes back through Release, which hands it to model::FreeTempDoc; a caller
    // should treat the pointer as gone after that.
    model::TDoc* Open(std::u16string_view path) override
    {
        return shell::OpenTemplateDocument(path, shell::TemplatesFolder());
    }
    void Release(model::TDoc* doc) override { model::FreeTempDoc(doc); }
};

} // namespace

void InstallDefaultServices()
{
    // Static because only its address is handed over: a plain local would end with this function
    // and leave a dangling pointer. styleSources below is static for the same reason.
    static TMainFormFontChanges fontChanges;
    layout::TLayoutRegistry& layout = layout::Services();
    layout.Install(&DefaultPrinterMargins());
    layout.Install(&FontNameQuestions());
    layout.Install(&fontChanges);
    layout.Install(&panels::HighlightOverlays());
    editing::TEditingRegistry& editing = editing::Services();
    // Reads the options holder at each question and copies nothing here, so later option changes
    // are seen without installing again. While the font size list is empty, for instance, it
    // answers with the default sizes.
    editing.Install(&EditingOptions());
    editing.Install(&EditingMessages());
    editing.Install(&EditingLinks());
    editing.Install(&EditingClipboardFacts());
    editing.Install(&SystemClipboardManager());
    editing.Install(&shell::ShellStructureTools());
    editing.Install(&shell::ShellDocumentTemplates());
    editing.Install(&shell::FastNavigationSlots());
    // Can be installed before there is a dispatcher: it asks for one at each call, and answers
    // false to opening or activating a document while there is none.
    platform::Services().Install(&ShellLinkHost());
    platform::Services().Install(&InterfaceColourHost());
    static TShellStyleSources styleSources;
    // Not a registry slot: the accessor returns a reference to a pointer, and the assignment
    // replaces whatever it held.
    dialogs::InstalledStyleSources() = &styleSources;
    dialogs::Services().Install(&DialogClipboard());
    dialogs::Services().Install(&DialogCommandPictures());
}

void InstallServices()
{
    layout::InstallDefaultServices();
    editing::InstallDefaultServices();
    platform::InstallDefaultServices();
    language::InstallDefaultServices();
    files::InstallDefaultServices();
    packages::InstallDefaultServices();
    wordbinary::InstallDefaultServices();
    dialogs::InstallDefaultServices();
    // Unqualified, so this is app's own function above, not a library's. It runs after the
    // libraries have installed their defaults.
    InstallDefaultServices();
    // What no layer provides yet keeps its null object: tests/app/StartupTest.cpp lists each such
    // slot with its reason, and fails when a slot is filled or added without being listed there.
}

void InstallShellServices()
{
    model::Services().Install(&ModelShellServices());
    platform::Services().Install(&PlatformShellHooks());
    files::TFilesRegistry& files = files::Services();
    files.Install(&FilesShell());
    files.Install(&shell::ShellClipBanks());
    files.Install(&dialogs::FileDialogs());
    editing::TEditingRegistry& editing = editing::Services();
    editing.Install(&EditingMainWindow());
    editing.Install(&EditingSounds());
    docwindow::TDocWindowRegistry& docWindows = docwindow::Services();
    docWindows.Install(&DocWindowsShell());
    docWindows.Install(&DocWindowsDragDrop());
    docWindows.Install(&shell::DocWindowMouse());
    panels::InstallPalettePainter(&PalettePainterOfShell());
    // Goes into the same model registry as ModelShellServices above, but as a different interface,
    // TControlBoardServices.
    model::Services().Install(&BoardDocuments());
    panels::Services().Install(&FindWindowShell());
    dialogs::Services().Install(&shell::DialogListPreviews());
}

void InstallShellOptionsPeer()
{
    platform::Services().Install(&shell::ShellOptionsPeer());
    platform::Services().Install(&panels::palette::FormatPaletteOptionsPeer());
}

void InstallWindowServices()
{
    platform::Services().Install(&platform::MessageDlgPresenter());
    platform::Services().Install(&FolderDialogPicker());
    docwindow::InstallDefaultServices();
}

// Mirrors InstallWindowServices: a service added there needs its removal here. Uninstall is given
// the object's address again, which works for the folder picker because its accessor returns the
// same static object at every call.
void UninstallWindowServices()
{
    platform::Services().Uninstall(&platform::MessageDlgPresenter());
    platform::Services().Uninstall(&FolderDialogPicker());
    docwindow::UninstallDefaultServices();
}

} // namespace app
