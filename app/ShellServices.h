#pragma once

// What the shell gives the libraries below it, answered by the main window, the dispatcher and the
// templates; installed by the start-up (app/Startup.cpp).

namespace dialogs {
class TCommandPictures;
class TDialogClipboard;
} // namespace dialogs
namespace docwindow {
class TDocWindowShell;
class TDragDropShell;
} // namespace docwindow
namespace editing {
class TMainWindowServices;
class TSoundEvents;
} // namespace editing
namespace files {
class TFileShell;
}
namespace model {
class TShellServices;
class TControlBoardServices;
} // namespace model
namespace panels {
class TFindWindowShell;
class TPalettePainter;
} // namespace panels
namespace platform {
class TShellHooks;
}

namespace app {

/// The model's questions about open documents and the application.
model::TShellServices& ModelShellServices();
/// The window framework's hooks: keys, commands, help and sounds.
platform::TShellHooks& PlatformShellHooks();
/// The progress, templates, backups and downloads of loading and saving.
files::TFileShell& FilesShell();
/// The main window's progress and idle-time requests for editing.
editing::TMainWindowServices& EditingMainWindow();
/// The sound scheme's events for editing.
editing::TSoundEvents& EditingSounds();
/// What the document windows ask of the shell, and their drags and drops.
docwindow::TDocWindowShell& DocWindowsShell();
docwindow::TDragDropShell& DocWindowsDragDrop();
/// The format palette's way to the active document and the format painter.
panels::TPalettePainter& PalettePainterOfShell();
/// The find window's preference for the board's find page and its format bars' command host.
panels::TFindWindowShell& FindWindowShell();
/// The dialogs' way to the clipboard, and to the command bars' pictures.
dialogs::TDialogClipboard& DialogClipboard();
dialogs::TCommandPictures& DialogCommandPictures();
/// The control board's part in the documents' lives.
model::TControlBoardServices& BoardDocuments();

} // namespace app
