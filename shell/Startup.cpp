#include "shell/Startup.h"

#include "editing/Notes.h"
#include "editing/Lists.h"
#include "editing/Paste.h"
#include "editing/Sections.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "editing/ShapePictures.h"
#include "files/EncryptedFormat.h"
#include "files/Loader.h"
#include "files/PictureWriter.h"
#include "files/Services.h"
#include "files/rtf/RtfPictures.h"
#include "layout/PrinterMargins.h"
#include "layout/Services.h"
#include "layout/ViewPainter.h"
#include "layout/graphics/ShapePictures.h"
#include "model/Services.h"
#include "platform/Services.h"
#include "platform/dialogs/MessageDlg.h"
#include "platform/system/ModelPlatform.h"
#include "shell/DocumentResources.h"
#include "wordbinary/WordBinaryFormats.h"

namespace shell {

void InstallServices()
{
    // The model's registry.
    model::TModelRegistry& model = model::Services();
    model.Install(&layout::LineFittingService());
    model.Install(&layout::FontFactsService());
    model.Install(&layout::ShapePicturesService());
    model.Install(&layout::ViewServices());
    model.Install(&editing::EditingServices());
    model.Install(&files::FileServices());
    model.Install(&platform::ModelPlatformServices());
    // FIXME: install the options holder's TModelOptions, the document windows, the shell's own services,
    // the control board, the formatting dialogs, the spell checker's facts and the palette graphics once
    // their libraries provide them.

    // Layout's registry: painting with the caret.
    layout::Services().Install(&layout::ProgramViewPainter());
    layout::Services().Install(&layout::DefaultPrinterMarginsService());
    // FIXME: layout's registry: hyphenation (language tools), the font manager's questions (platform
    // message boxes), its change listener (document windows) and the spell checker's line checks.

    // The editing registry: the shapes' pictures, the view requests of the post-actions answered by
    // layout, the paste engine and the system clipboard.
    editing::Services().Install(&editing::ShapeEditingService());
    editing::Services().Install(&editing::LayoutViewUpdates());
    editing::Services().Install(&editing::DocumentFieldEvaluation());
    editing::Services().Install(&editing::DocumentPasteEngine());
    editing::Services().Install(&editing::SystemClipboardManager());
    editing::Services().Install(&editing::NoteEditingService());
    editing::Services().Install(&editing::DocumentListEditing());
    editing::Services().Install(&editing::SectionEditing());
    editing::Services().Install(&shell::ShellStructureTools());
    editing::Services().Install(&shell::ShellDocumentTemplates());
    // FIXME: the editing registry: the options holder's editing options, the platform's messages and link
    // opener, the main window, sounds, the clipboard's locale, the document windows, fast navigation, the
    // language tools, the document writer, the structured commands' tools (envelopes, the manual
    // hyphenation dialog, dropped files), and the later parts of editing.

    // FIXME: the platform registry: the folder picker (dialogs), the shell's hooks and its options peer.

    // The files registry.
    files::Services().Install(&files::RtfPicturesService());
    files::Services().Install(&files::PictureWriterService());
    files::Services().Install(&files::EncryptedFormatService());
    files::Services().Install(&wordbinary::WordBinaryFormatsService());
    // FIXME: the files registry: the shell's progress, templates, base address and downloads, the
    // package readers and the file dialogs, once their libraries exist.
}

void InstallWindowServices()
{
    platform::Services().Install(&platform::MessageDlgPresenter());
}

void UninstallWindowServices()
{
    platform::Services().Uninstall(&platform::MessageDlgPresenter());
}

} // namespace shell
