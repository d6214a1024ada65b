#pragma once

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "host/window/Input.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace model {
class TDoc;
}
namespace layout {
class TFontManager;
}

namespace dwtest {

/// The shell as the window sees it: options to set, sounds and commands recorded.
class TFakeShell : public docwindow::TDocWindowShell {
public:
    docwindow::TDocFormOptions Settings;
    std::set<int32_t> SchemeSounds;
    std::vector<int32_t> Sounds;
    std::vector<int32_t> Commands;
    std::set<int32_t> EnabledCommands;
    std::vector<model::TDoc*> Closed;
    bool Mixes = true;
    int32_t Mutes = 0;
    std::map<int32_t, model::TDoc*> Slots;
    std::map<int32_t, int32_t> SlotParagraphs;

    docwindow::TDocFormOptions Options() override { return Settings; }
    bool IsCustomizingToolbars() override { return false; }
    bool IsEmergencyHandlingActive() override { return false; }
    bool IsStartupOpeningActive() override { return false; }
    bool IsFindRunning() override { return false; }
    bool IsClosingForDriveRemoval() override { return false; }
    bool HasSound(int32_t event) override { return SchemeSounds.count(event) != 0; }
    void PlaySound(int32_t event, bool) override
    {
        if (Mutes == 0)
            Sounds.push_back(event);
    }
    bool CanMixSounds() override { return Mixes; }
    void MuteSounds(bool mute) override { Mutes += mute ? 1 : -1; }
    void MarkSoundRepeat(int32_t) override {}
    /// Runs at each command, after it is recorded.
    std::function<void(int32_t)> OnCommand;
    void ExecuteCommand(platform::TCommandId command) override
    {
        Commands.push_back(platform::Id(command));
        if (OnCommand)
            OnCommand(platform::Id(command));
    }
    bool IsCommandEnabled(platform::TCommandId command) override
    {
        return EnabledCommands.count(platform::Id(command)) != 0;
    }
    std::u16string CommandHint(platform::TCommandId command) override
    {
        return u"commande " + std::u16string(1, char16_t('0' + platform::Id(command) % 10));
    }
    std::u16string CommandCaption(platform::TCommandId) override { return u"C&ommande"; }
    bool IsPopupShown(docwindow::TTypingPopup) override { return false; }
    void HidePopup(docwindow::TTypingPopup) override {}
    void HideTypingPopups() override {}
    void RefreshTypingPopups(model::TDoc&, bool) override {}
    bool PopupListKey(docwindow::TTypingPopup, uint16_t) override { return false; }
    bool PopupEnter(model::TDoc&, docwindow::TTypingPopup) override { return false; }
    void SetStatusMessage(std::u16string_view) override {}
    void StampActivityTime() override {}
    void RequestUIUpdate() override {}
    void RefreshMainMenuSoon() override {}
    void RequestCursorRefresh() override {}
    void CloseDocument(model::TDoc& doc) override { Closed.push_back(&doc); }
    void DocumentActivated(model::TDoc&) override {}
    model::TDoc* FastNavigationDocument(int32_t slot) override
    {
        auto it = Slots.find(slot);
        return it == Slots.end() ? nullptr : it->second;
    }
    int32_t FastNavigationParagraph(int32_t slot) override
    {
        auto it = SlotParagraphs.find(slot);
        return it == SlotParagraphs.end() ? -1 : it->second;
    }
    void FreeFastNavigationSlot(int32_t slot) override { Slots.erase(slot); }
};

/// The language tools: the word at the caret as the test sets it; choices recorded.
class TFakeLanguage : public docwindow::TLanguageTools {
public:
    docwindow::TCheckedWord Word;
    std::vector<std::u16string> Dictionaries;
    std::vector<model::TLanguageId> History;
    std::vector<std::u16string> Replacements;

    void CheckWordAtCaret(model::TDoc&, bool) override {}
    bool CheckPendingWord(model::TDoc&) override { return true; }
    bool PendingMisspelledWord(model::TDoc&, model::TDocRange&) override { return false; }
    docwindow::TCheckedWord WordAtCaret(model::TDoc&) override { return Word; }
    bool AutocorrectTyped(model::TDoc&, char16_t) override { return false; }
    std::vector<std::u16string> UserDictionaries() override { return Dictionaries; }
    std::vector<model::TLanguageId> LanguageHistory() override { return History; }
    std::u16string LanguageName(model::TLanguageId language) override;
    void ReplaceWord(model::TDoc&, const docwindow::TCheckedWord&, std::u16string_view replacement) override
    {
        Replacements.emplace_back(replacement);
    }
    void AddToDictionary(const docwindow::TCheckedWord&, int32_t) override {}
    void EditDictionary(const docwindow::TCheckedWord&, int32_t) override {}
    void AddAutocorrectEntry(const docwindow::TCheckedWord&, std::u16string_view) override {}
    void SetWordLanguage(model::TDoc&, model::TLanguageId) override {}
};

/// The mouse's parameterised commands, picked formats and named menus, recorded.
class TFakeMouseShell : public docwindow::TMouseShell {
public:
    std::vector<std::pair<int32_t, docwindow::TCommandParam>> ParamCommands;
    int32_t PickedFormats = 0;
    std::map<std::string, platform::TPopupMenu*> Menus;
    std::set<int32_t> DisabledSounds;

    void ExecuteCommandParam(platform::TCommandId command, const docwindow::TCommandParam& param) override
    {
        ParamCommands.emplace_back(platform::Id(command), param);
    }
    void AddPickedFormat(const model::TCharFormat&) override { ++PickedFormats; }
    platform::TPopupMenu* NamedPopupMenu(std::string_view name) override
    {
        auto it = Menus.find(std::string(name));
        return it == Menus.end() ? nullptr : it->second;
    }
    bool IsSoundDisabled(int32_t event) override { return DisabledSounds.count(event) != 0; }
};

/// The clipboard manager's drag formats and the dispatcher's dropped files: the files go into the
/// active document as the dispatcher would put them.
class TFakeDragDropShell : public docwindow::TDragDropShell {
public:
    model::TDoc* Target = nullptr;
    std::vector<std::pair<std::vector<std::u16string>, int32_t>> Opened;
    std::vector<std::string> Extra;

    std::vector<std::string> DragFormats(model::TDoc&) override { return Extra; }
    bool RenderSelection(model::TDoc&, std::string_view, std::string&) override { return false; }
    void OpenDroppedFiles(const std::vector<std::u16string>& paths, int32_t mode) override;
};

/// The hot-key manager: every key it is offered, none taken.
class TFakeHotKeys : public platform::TShellHooks {
public:
    std::vector<uint32_t> Keys;
    std::vector<uint32_t> SysKeys;
    bool KeyDownNotify(platform::TMessage& message) override
    {
        Keys.push_back(uint32_t(message.WParam));
        return false;
    }
    bool SysKeyDownNotify(platform::TMessage& message) override
    {
        SysKeys.push_back(uint32_t(message.WParam));
        return false;
    }
    bool SysCharNotify(platform::TMessage&) override { return false; }
};

/// Every library's services, a frame with its client of documents, the fakes of the shell and the
/// language tools, and documents read from RTF shown in their windows.
class TDocWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// A document read from RTF text, in its window, laid out and focused.
    model::TDoc& Open(const std::string& rtf);
    /// An RTF document of paragraphs of text.
    static std::string Rtf(const std::vector<std::string>& paragraphs, const std::string& extra = {});
    /// The RTF list tables of one numbered list ("1.", "2.", …), list 7 as override 1.
    static std::string NumberedListTable();
    docwindow::TDocForm& Form(model::TDoc& doc);
    void Pump();
    /// A key pressed and released through the desktop's input path.
    void Key(uint32_t key, uint32_t modifiers = 0, std::u16string_view text = {});
    /// Characters typed (each as its key with its text).
    void Type(std::u16string_view text);
    /// The answer of the message boxes shown from now on.
    void SetAnswer(model::ModalResult answer);
    /// The text of a paragraph without its end mark.
    static std::u16string Text(model::TDoc& doc, int32_t paragraph);
    /// Mouse input at a window point of a form, through the desktop's input path; the modifiers
    /// are the MOD_ bits (held as keys for the time of the action).
    void MouseAt(docwindow::TDocForm& form, host::TPointerAction action, host::TPoint point,
                 uint32_t modifiers = 0, host::TPointerButton button = host::TPointerButton::Left);
    /// The window point of a caret place of a paragraph's line (the line's middle height).
    host::TPoint PointOf(model::TDoc& doc, int32_t paragraph, int32_t offset, int32_t dx = 0);
    /// The selection's ranges as text, "p:o-p:o" joined by ",".
    static std::string SelectionText(model::TDoc& doc);

    TFakeShell Shell;
    TFakeLanguage Language;
    TFakeHotKeys HotKeys;
    TFakeMouseShell MouseShell;
    TFakeDragDropShell DragDropShell;
    platform::TForm* Frame = nullptr;
    std::unique_ptr<layout::TFontManager> Fonts;
    std::vector<model::TDoc*> Docs;
    std::vector<std::string> MessageBoxes;
    uint64_t Now = 100000;
};

} // namespace dwtest
