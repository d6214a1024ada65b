// What editing and layout ask of the user and the desktop, answered by the
// options holder, the platform layer's message boxes and link opener, and the
// system clipboard; the links' questions to the shell; the folder dialog and the interface colour.

#include "app/ProgramServices.h"

#include "editing/EditingServices.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "layout/FontManager.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/Services.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TWinControl.h"
#include "shell/documents/TDocDispatcher.h"

#include <string>
#include <vector>

namespace app {

namespace {

/// The private type that marks clipboard text as not made of whole words (read by the paste engine).
constexpr const char* NonWholeWordsMime = "application/x-corvalen-non-whole-words";

class TOptionsForEditing final : public editing::TEditingOptions {
public:
    bool UndoesWholeWords() const override
    {
        return (platform::EditOptions().Flags & platform::EditFlags::UndoWholeWords) != 0;
    }
    uint32_t EditingBits() const override { return platform::EditOptions().Flags; }
    void SetEditingBits(uint32_t bits) override { platform::EditOptions().Flags = bits; }
    int32_t HyperlinkUnderline() const override { return platform::EditOptions().HLinkULine; }
    int32_t HyperlinkColor() const override { return platform::EditOptions().HLinkColor; }
    bool SortsBookmarksByName() const override
    {
        return (platform::GeneralOptions().Flags & platform::GeneralFlags::SortBookmarksByName) != 0;
    }
    bool SortsIndexMarksByName() const override
    {
        return (platform::GeneralOptions().Flags & platform::GeneralFlags::SortIndexMarksByName) != 0;
    }
    std::vector<std::u16string> FavouriteFonts() const override
    {
        return platform::GeneralOptions().FavFonts;
    }
    bool CalculatorReplacesSelection() const override
    {
        return (platform::GeneralOptions().FlagsDOff & platform::FlagsDOff::CalculatorReplacesSelection) != 0;
    }
    /// The options' list once read; the program's own before.
    std::vector<int32_t> PresetFontSizes() const override
    {
        const std::vector<int32_t>& sizes = platform::GeneralOptions().FontSizes;
        return sizes.empty() ? platform::DefaultFontSizes() : sizes;
    }
    bool UpdatesFieldsBeforePrinting() const override
    {
        return (platform::GeneralOptions().Flags & platform::GeneralFlags::UpdateFieldsWhenPrinting) != 0;
    }
};

/// Editing's messages are the platform layer's boxes, with their French captions.
class TMessagesForEditing final : public editing::TUserMessages {
public:
    void ShowInformation(std::u16string_view text) override
    {
        platform::ShowInformation(host::Utf16ToUtf8(text));
    }
    /// An optional message whose buttons are Oui and Non is asked as such: an answer the user kept
    /// is given at once. Any other number is asked as a plain Oui/Non question.
    model::ModalResult Confirm(int number, std::u16string_view text) override
    {
        constexpr uint16_t yesNo = platform::MessageButtons::Yes | platform::MessageButtons::No;
        const std::string utf8 = host::Utf16ToUtf8(text);
        if (platform::OptionalMessageButtons(number) == yesNo)
            return platform::AskConfirmation(utf8, platform::TMessageKind::Confirmation, number);
        return platform::ShowMessageBox(utf8, platform::TMessageKind::Confirmation, yesNo);
    }
    void ShowMessage(std::u16string_view caption, std::u16string_view text) override
    {
        platform::MessageDlgInfo().CustomCaption = host::Utf16ToUtf8(caption);
        platform::ShowMessageBox(host::Utf16ToUtf8(text), platform::TMessageKind::Plain,
                                 platform::MessageButtons::Ok);
    }
    void ShowError(std::u16string_view text) override { platform::ShowError(host::Utf16ToUtf8(text)); }
};

/// Links open through the platform layer, which reports its own failures.
class TLinksForEditing final : public editing::TLinkOpener {
public:
    bool OpenLinkTarget(std::u16string_view target) override
    {
        platform::OpenLinkTarget(target);
        return true;
    }
};

/// The system clipboard carries no locale on Linux.
class TClipboardForEditing final : public editing::TClipboardFacts {
public:
    model::TLanguageId ClipboardLocale() override { return {}; }
    bool SetTextNotWholeWords(std::u16string_view text) override
    {
        host::WriteSystemClipboard(
            {{"text/plain;charset=utf-8", host::Utf16ToUtf8(text)}, {NonWholeWordsMime, ""}});
        return true;
    }
};

/// The font manager asks through the platform layer's boxes; `control` is the dialog's control
/// (a platform::TWinControl) that holds the name, or nullptr.
class TFontQuestions final : public layout::TFontNameQuestions {
public:
    bool Confirm(std::u16string_view message, void*) override
    {
        return platform::ShowMessageBox(host::Utf16ToUtf8(message), platform::TMessageKind::Confirmation,
                                        platform::MessageButtons::Yes | platform::MessageButtons::No) ==
               platform::ModalResult::Yes;
    }
    void ShowError(std::u16string_view message, void* control) override
    {
        platform::ShowError(host::Utf16ToUtf8(message));
        if (control)
            static_cast<platform::TWinControl*>(control)->SetFocus();
    }
};

/// Links that name a file: an open document comes to the front, a document or picture opens in
/// the program; an address no browser took goes on the clipboard.
class TShellLinkHost final : public platform::TDesktopLinkHost {
public:
    bool ActivateOpenDocument(std::u16string_view path) override
    {
        shell::TDocDispatcher* dispatcher = shell::GetDocDispatcher();
        model::TDoc* doc = dispatcher ? dispatcher->FindOpenDocument(path, true) : nullptr;
        if (!doc)
            return false;
        dispatcher->Activate(*doc);
        return true;
    }
    bool OpenInProgram(std::u16string_view path) override
    {
        shell::TDocDispatcher* dispatcher = shell::GetDocDispatcher();
        return dispatcher && dispatcher->OpenPath(std::u16string(path));
    }
    void PutTextOnClipboard(std::u16string_view text) override
    {
        host::WriteSystemClipboard({{"text/plain;charset=utf-8", host::Utf16ToUtf8(text)}});
    }
};

/// Every "Parcourir..." that asks for a folder: the platform layer's file dialog showing folders.
class TFolderDialogPicker final : public platform::TFolderPicker {
public:
    bool PickFolder(std::u16string_view title, std::u16string& path) override
    {
        return platform::RunFolderDialog(title, path);
    }
};

/// The interface-colour picker applies the colour it set to every window: the colour mode applied
/// again tells the shell, which re-colours the bars, the boards, the documents and the menus.
class TColourModeInterfaceHost final : public platform::TInterfaceColourHost {
public:
    void ApplyInterfaceColour() override { platform::ApplyColorMode(); }
};

} // namespace

editing::TEditingOptions& EditingOptions()
{
    static auto* service = new TOptionsForEditing;
    return *service;
}

editing::TUserMessages& EditingMessages()
{
    static auto* service = new TMessagesForEditing;
    return *service;
}

editing::TLinkOpener& EditingLinks()
{
    static auto* service = new TLinksForEditing;
    return *service;
}

editing::TClipboardFacts& EditingClipboardFacts()
{
    static auto* service = new TClipboardForEditing;
    return *service;
}

layout::TFontNameQuestions& FontNameQuestions()
{
    static auto* service = new TFontQuestions;
    return *service;
}

platform::TLinkHost& ShellLinkHost()
{
    static auto* service = new TShellLinkHost;
    return *service;
}

platform::TFolderPicker& FolderDialogPicker()
{
    static auto* service = new TFolderDialogPicker;
    return *service;
}

platform::TInterfaceColourHost& InterfaceColourHost()
{
    static auto* service = new TColourModeInterfaceHost;
    return *service;
}

} // namespace app
