// The program's answers to the hot-key manager: commands through the command manager, characters
// to the active document window, help through the help manager.

#include "docwindow/TDocForm.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/Insertion.h"
#include "host/window/Messages.h"
#include "model/TStyle.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "panels/FormatPalette.h"
#include "platform/system/MessageBoxes.h"
#include "shell/commands/Commands.h"
#include "shell/ShellState.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"
#include "platform/settings/OptionRecords.h"
#include "shell/commands/TCommandManager.h"
#include "shell/help/THelpManager.h"
#include "shell/hotkeys/FastNavigationSlots.h"
#include "shell/hotkeys/THotKeyManager.h"

namespace shell {

namespace hotkeydata {
// Declared by hand here, so the definition must keep this namespace and signature or the program
// won't link.
std::span<const uint8_t> DefaultHotKeys();
}

namespace {

// Holds no state: each answer looks up the command manager, the active document or its window at
// the moment of the call. One instance can therefore serve the hot-key manager for the whole run.
class TProgramHotKeyActions final : public THotKeyActions {
public:
    bool IsEnabled(int32_t command) override { return GetCommandManager().IsEnabled(TCommandId(command)); }
    void Execute(int32_t command) override { ExecuteCommand(TCommandId(command)); }
    // The reason is asked for without naming the command, so it is whatever the command manager
    // holds at that moment; only the name in the message comes from `command`. With no reason
    // nothing is shown, and with no name the shorter sentence is used.
    void ShowUnavailable(int32_t command) override
    {
        TCommandManager& commands = GetCommandManager();
        const std::string reason = host::Utf16ToUtf8(commands.GetDisabledReasonText());
        if (reason.empty())
            return;
        const std::string name = host::Utf16ToUtf8(commands.GetCommandHint(TCommandId(command)));
        const std::string text =
            name.empty()
                ? "La commande est actuellement indisponible parce que " + reason + "."
                : "La commande \"" + name + "\" est actuellement indisponible parce que " + reason + ".";
        platform::AskConfirmation(text, platform::TMessageKind::Information, 43);
    }
    void ShowHelpTopic(uint32_t topic) override { GetHelpManager().ShowTopic(topic); }
    bool GoToStoredPosition(int32_t digit) override { return FastNavigationSlots().GoTo(digit); }
    bool IsFullScreen() override { return GetCommandManager().IsFullScreen(); }
    // Both are needed: a document can be active in the dispatcher without a document window to
    // receive characters.
    bool HasActiveDocument() override { return GetActiveDoc() && docwindow::GetActiveDocForm(); }
    void EnterCharacterCode(std::string_view code) override
    {
        if (docwindow::TDocForm* form = docwindow::GetActiveDocForm())
            form->EnterCharacterCode(code);
    }
    // The list number picks the kind of value: 0 a font name, 1 a font size, 2 a font colour,
    // anything else a highlight colour. The numbers must agree with the value lists that
    // THotKeysController fills.
    void ApplyValue(int32_t list, std::string_view value) override
    {
        if (list == 0) {
            GetCommandManager().ExecuteParam(TCommandId::FontName, TCommandArg(host::Utf8ToUtf16(value)));
        } else if (list == 1) {
            // The size is in half points, so "24" stands for 12 pt. Characters that aren't digits
            // are skipped, and once the number reaches 100000 further digits are ignored, which
            // keeps it from overflowing. A result of 0 runs nothing.
            int32_t size = 0;
            for (char c : value)
                size = c >= '0' && c <= '9' && size < 100000 ? size * 10 + (c - '0') : size;
            if (size > 0)
                ExecuteCommandParam(TCommandId::FontSize, size);
        } else {
            // A colour is a decimal RGB value; anything else reads as no value.
            uint32_t colour = 0;
            // Eight digits are enough for the largest colour, 16777215, and keep the sum below
            // 100000000, well inside 32 bits. An eight-digit number above 0xFFFFFF is still
            // refused by the last test.
            bool number = !value.empty() && value.size() <= 8;
            for (char c : value) {
                number = number && c >= '0' && c <= '9';
                colour = number ? colour * 10 + uint32_t(c - '0') : 0;
            }
            if (number && colour <= 0xFFFFFF)
                ApplyColourHotKey(list, colour);
        }
    }
    void InsertSymbol(std::string_view font, uint32_t character) override
    {
        if (model::TDoc* doc = GetActiveDoc())
            editing::InsertCharacter(*doc, char16_t(character), host::Utf8ToUtf16(font));
    }
    // Styles of the document win over palette templates with the same key. The result tells the
    // caller whether the key was used; code 0 means no key and is refused before either search.
    bool ApplyStyleHotKey(uint32_t code) override
    {
        model::TDoc* doc = GetActiveDoc();
        if (!doc || code == 0)
            return false;
        const int32_t style = doc->Styles().FindByHotKey(code);
        if (style < 0) {
            // Then the format palette's templates.
            const int32_t entry = panels::PaletteTemplateOfHotKey(code);
            return entry >= 0 && panels::UsePaletteTemplate(entry);
        }
        editing::TApplyStyleArgs args;
        args.Style = style;
        editing::actions::ApplyStyle(*doc, {}, args);
        return true;
    }
    void DropRichHint() override { DropCommandBarRichHint(); }
};

} // namespace

// The colour is stored in the general options before any command runs, because the commands
// started here are given no colour of their own. The command bars are repainted in every case, so
// they can show the new colour even when no text changes.
void ApplyColourHotKey(int32_t list, uint32_t colour)
{
    const bool font = list == 2;
    platform::TGeneralOptions& general = platform::GeneralOptions();
    (font ? general.FontCol : general.HiliteCol) = int32_t(colour);
    RepaintCommandBars();
    TCommandManager& commands = GetCommandManager();
    // With the matching mouse tool off, the key only runs the command for that mode and stops.
    // With it already on, the key colours the selection, if there is one.
    if (commands.MouseTool() != (font ? TMouseTool::FontColour : TMouseTool::Highlighting)) {
        ExecuteCommand(font ? TCommandId::FontColourMode : TCommandId::Highlighting);
        return;
    }
    if (model::TDoc* doc = GetActiveDoc(); doc && doc->Select().HasSelection())
        ExecuteCommand(font ? TCommandId::FontColourPen : TCommandId::Highlighter);
}

THotKeyManager& GetHotKeyManager()
{
    // Made before the manager, which keeps its address. Function statics are destroyed in reverse
    // order, so the actions also outlive the manager.
    static TProgramHotKeyActions actions;
    static THotKeyManager manager = [] {
        // The lambda runs once, at the first call, so no caller gets a manager without its
        // actions.
        THotKeyManager made(hotkeydata::DefaultHotKeys());
        made.SetActions(&actions);
        return made;
    }();
    return manager;
}

} // namespace shell
