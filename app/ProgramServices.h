#pragma once

// What the shell gives the libraries below it, installed by its start-up.

namespace editing {
class TClipboardFacts;
class TClipboardManager;
class TEditingOptions;
class TLinkOpener;
class TUserMessages;
} // namespace editing
namespace layout {
class TFontNameQuestions;
class TPrinterMargins;
} // namespace layout
namespace platform {
class TFolderPicker;
class TInterfaceColourHost;
class TLinkHost;
} // namespace platform

namespace app {

/// The clipboard manager over the system clipboard (editing/StructureServices.h).
editing::TClipboardManager& SystemClipboardManager();
/// The default printer's unprintable margins, asked once per paper size.
layout::TPrinterMargins& DefaultPrinterMargins();

/// Editing's option values, read from the options holder (UserServices.cpp).
editing::TEditingOptions& EditingOptions();
/// Editing's information, error and confirmation boxes: the platform layer's message boxes.
editing::TUserMessages& EditingMessages();
/// Editing's links, followed by the platform layer's link opener.
editing::TLinkOpener& EditingLinks();
/// What editing asks of the system clipboard.
editing::TClipboardFacts& EditingClipboardFacts();
/// The font manager's questions about a font name, as message boxes.
layout::TFontNameQuestions& FontNameQuestions();
/// The links' questions to the shell: open documents, opening in the program, the clipboard.
platform::TLinkHost& ShellLinkHost();
/// The folder dialog (the platform layer's file dialog showing folders), for every "Parcourir..." that
/// asks for a folder.
platform::TFolderPicker& FolderDialogPicker();
/// What the interface-colour picker asks once it has set a colour: the colour mode applied everywhere.
platform::TInterfaceColourHost& InterfaceColourHost();

} // namespace app
