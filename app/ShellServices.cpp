// What the lower libraries ask of the application shell, answered by the
// main window, the dispatcher and the templates.

#include "shell/bars/CommandPicture.h"
#include "shell/mainwindow/BoardHost.h"
#include "shell/mainwindow/DocWindowMouse.h"
#include "app/ShellServices.h"

#include "dialogs/Services.h"
#include "dialogs/tools/BatchConversion.h"
#include "dialogs/tools/CompletionList.h"
#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "editing/EditingServices.h"
#include "editing/search/DocumentSearch.h"
#include "panels/FindWindow.h"
#include "editing/Services.h"
#include "files/Services.h"
#include "host/base/ServiceRegistry.h"
#include "host/base/Utf.h"
#include "host/net/Download.h"
#include "host/window/Input.h"
#include "language/spell/CompletionSource.h"
#include "layout/Caret.h"
#include "language/spell/Spelling.h"
#include "graphics/Environment.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "panels/board/ControlBoards.h"
#include "panels/search/WordOccurrences.h"
#include "panels/FormatPalette.h"
#include "panels/Services.h"
#include "panels/BoardPages.h"
#include "panels/cliplib/ClipPopup.h"
#include "panels/cliplib/TClipLibPanel.h"
#include "editing/Formatting.h"
#include "model/TTableRow.h"
#include "shell/UiRefresh.h"
#include "platform/Services.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/RunningInstances.h"
#include "platform/ui/TApp.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "shell/documents/Backups.h"
#include "shell/clipboard/ClipBanks.h"
#include "shell/documents/DeferredReports.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/commands/Commands.h"
#include "shell/documents/DocumentResources.h"
#include "shell/ShellState.h"
#include "shell/documents/OpenSaveCommands.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/commands/TCommandManager.h"
#include "shell/help/THelpManager.h"
#include "shell/hotkeys/FastNavigationSlots.h"
#include "shell/hotkeys/THotKeyManager.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>
#include <cstdlib>

namespace app {

namespace {

// Answers the model from the shell's dispatcher, options and global state. The dispatcher can be
// null, as it is made and freed by steps of the run; the answers then are that no document is open
// and that there is no partner for scrolling.
class TModelShell final : public model::TShellServices {
public:
    void RequestUIUpdate() override { shell::RequestUIUpdate(); }
    void RefreshAllDocWindows() override
    {
        // Documents without a window are passed over; the others are repainted through the window
        // the model knows.
        if (shell::TDocDispatcher* dispatcher = shell::GetDocDispatcher())
            for (model::TDoc* doc : dispatcher->OpenDocuments())
                if (doc->Window())
                    doc->Window()->Repaint();
    }
    bool IsApplicationClosing() const override { return shell::IsTerminating(); }
    bool IsOpenDocument(const model::TDoc& doc) const override
    {
        return shell::GetDocDispatcher() && shell::GetDocDispatcher()->IsOpen(doc);
    }
    model::TDoc* FindOpenDocument(std::u16string_view fileName) const override
    {
        return shell::GetDocDispatcher() ? shell::GetDocDispatcher()->FindOpenDocument(fileName, false)
                                         : nullptr;
    }
    // Compares addresses: the question is about this very object, not about a document with the
    // same file name. With no active document the answer is false.
    bool IsActiveDocument(const model::TDoc& doc) const override { return shell::GetActiveDoc() == &doc; }
    bool IsInTemplatesFolder(std::u16string_view fileName) const override
    {
        // A prefix test, exact to the character and so sensitive to case. substr only shortens its
        // result when the name is shorter than the folder, so such a name compares unequal instead
        // of throwing.
        const std::u16string folder = shell::TemplatesFolder();
        return fileName.substr(0, folder.size()) == folder;
    }
    /// The other document of the side-by-side pair, while synchronous scrolling is on.
    model::TDoc* SyncScrollPartner(const model::TDoc& doc) const override
    {
        shell::TDocDispatcher* dispatcher = shell::GetDocDispatcher();
        if (!dispatcher || !(platform::GeneralOptions().Flags & platform::GeneralFlags::SynchronousScrolling))
            return nullptr;
        // The pair works both ways: asked for the first document it gives the second, and the
        // reverse. Since the address of doc is never null, an unset pair matches neither test and
        // the answer is null.
        model::TDoc* first = dispatcher->SideBySideFirst();
        model::TDoc* second = dispatcher->SideBySideSecond();
        if (&doc == first)
            return second;
        if (&doc == second)
            return first;
        return nullptr;
    }
    std::u16string HotKeyToText(uint32_t hotKey) const override
    {
        // The shell gives the hot key's text in UTF-8, while the model works in UTF-16.
        return host::Utf8ToUtf16(shell::HotKeyToText(hotKey));
    }
    void SetApplicationTitle() override
    {
        // The title may be asked for when no application object exists; the request is then
        // dropped. The SetTitleAndIcon step sets the same title.
        if (platform::HasApp())
            platform::App().SetTitle(shell::ApplicationTitle);
    }
    bool IsOtherInstanceRunning() const override { return platform::IsAnotherInstanceRunning(); }
    // The decision depends on the shape painted just before, so the stored pointer is replaced
    // only after the model has been asked. On the first call the previous shape is null. Swapping
    // the two lines would compare each shape with itself.
    bool KeepPictureLoaded(model::TShape& shape) override
    {
        const bool keep = model::KeepPictureLoaded(shape, m_lastPainted);
        m_lastPainted = &shape;
        return keep;
    }
    int32_t ScreenHeight() const override { return graphics::ScreenHeight(); }
    bool IsCopyInProgress() const override { return false; }

private:
    // Not owned. This class only stores the pointer and passes it on, without reading the shape
    // behind it.
    const model::TShape* m_lastPainted = nullptr;
};

// Forwards the platform layer's hooks to the shell. The key hooks turn a message into the hot key
// manager's terms: the key from WParam, the modifiers from the message and the live key state, and
// AltGr as a separate answer. The manager's result goes back unchanged.
class TPlatformShell final : public platform::TShellHooks {
public:
    // Goes through the main window's own closing rather than ending the process; without a main
    // window nothing happens.
    void EndSession() override
    {
        if (shell::TMainForm* main = shell::GetMainForm())
            main->CloseMainWindow();
    }
    void RequestUIUpdate() override { shell::RequestUIUpdate(); }
    void StampActivityTime() override { shell::StampCommandTime(); }
    // The platform layer passes the command as a bare number, and the cast gives it back its type
    // without checking the range.
    void ExecuteCommand(int32_t command) override { shell::ExecuteCommand(platform::TCommandId(command)); }
    model::TDoc* ActiveDocument() override { return shell::GetActiveDoc(); }
    bool KeyDownNotify(platform::TMessage& message) override
    {
        return shell::GetHotKeyManager().KeyDown(KeyModifiers(message), KeyOf(message), AltGrHeld());
    }
    bool SysKeyDownNotify(platform::TMessage& message) override
    {
        return shell::GetHotKeyManager().SysKeyDown(KeyModifiers(message), KeyOf(message), AltGrHeld());
    }
    // The release of a key is passed on without modifiers, unlike the two key-down hooks.
    bool SysKeyUpNotify(platform::TMessage& message) override
    {
        return shell::GetHotKeyManager().SysKeyUp(KeyOf(message));
    }
    bool SysCharNotify(platform::TMessage& message) override
    {
        // A letter typed with Alt runs the hot key of its letter key, whatever key the layout puts it on.
        const uint32_t c = uint32_t(message.WParam);
        // Letters are brought to upper case because a letter's virtual key code equals its capital
        // in ASCII: 'e' (0x65) becomes 0x45, the code of the E key. Everything else, such as a
        // digit or an accented letter, becomes 0 and so names no letter key.
        const uint32_t key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : (c >= 'A' && c <= 'Z') ? c : 0;
        return shell::GetHotKeyManager().SysChar(KeyModifiers(message), key, AltGrHeld());
    }
    bool IsChordPrefix(uint32_t code) override { return shell::GetHotKeyManager().IsChordPrefix(code); }
    std::string HotKeyToText(uint32_t code) override { return shell::HotKeyToText(code); }
    void ShowHelpTopic(uint32_t topic) override { shell::GetHelpManager().ShowTopic(topic); }
    void PlaySoundEvent(int32_t event) override { shell::PlaySoundEvent(event); }

private:
    // The key or character is taken from the low 16 bits of WParam.
    static uint32_t KeyOf(const platform::TMessage& message) { return uint32_t(message.WParam) & 0xFFFF; }
    static uint32_t KeyModifiers(const platform::TMessage& message)
    {
        // Bit 29 of LParam is the context code of a keyboard message, set while Alt is held. The
        // live state is consulted too, so Alt counts when either of them reports it.
        const bool alt =
            (uint32_t(message.LParam) & (1u << 29)) != 0 || host::GetKeyState(host::vk::Menu) < 0;
        // GetKeyState returns a negative value while a key is down, hence the comparisons with 0.
        // The bits add up: Ctrl and Shift held together give both flags, and no modifier gives 0.
        return (host::GetKeyState(host::vk::Shift) < 0 ? shell::HotKeyModifier::Shift : 0) |
               (alt ? shell::HotKeyModifier::Alt : 0) |
               (host::GetKeyState(host::vk::Control) < 0 ? shell::HotKeyModifier::Ctrl : 0);
    }
    // Asks for the right Alt key alone, which the Alt bit of KeyModifiers does not tell from the
    // left one. The manager gets it as an argument of its own.
    static bool AltGrHeld() { return host::GetKeyState(host::vk::RMenu) < 0; }
};

// What the file layer asks of the shell: progress, downloads, recent files, folders and sounds.
// Progress arrives as 64-bit sizes while the main window counts in 32-bit integers, so
// BeginProgress chooses a divisor that SetProgress then applies to each position.
class TFilesShell final : public files::TFileShell {
public:
    void BeginProgress(uint64_t maximum, std::u16string_view message) override
    {
        // The divisor makes the maximum fit a signed 32-bit integer. For 5,000,000,000 the
        // division gives 2 and the scale is 3, so the window gets 1,666,666,666; a scale of 2
        // would still give 2,500,000,000, which is too large. Up to 0x7FFFFFFF the scale is 1. It
        // is never 0, which the divisions rely on.
        m_scale = maximum > 0x7FFFFFFF ? maximum / 0x7FFFFFFF + 1 : 1;
        if (shell::TMainForm* main = shell::GetMainForm())
            main->BeginProgress(int32_t(maximum / m_scale), std::u16string(message));
    }
    void SetProgress(uint64_t position) override
    {
        // Uses the scale of the latest BeginProgress, so a position has to be counted in the same
        // unit as the maximum given there.
        if (shell::TMainForm* main = shell::GetMainForm())
            main->SetProgress(int32_t(position / m_scale));
    }
    void EndProgress(bool fill) override
    {
        if (shell::TMainForm* main = shell::GetMainForm())
            main->EndProgress(fill);
    }
    bool IsBatchConversionRunning() const override { return dialogs::IsBatchConversionRunning(); }
    std::u16string ClipboardBaseAddress() const override { return {}; }
    /// Pictures that pasted or opened pages name by address: over HTTPS only, at most 64 MiB.
    bool DownloadUrlToFile(std::u16string_view url, const std::string& path) override
    {
        // The address is converted to UTF-8 for the download, while the target path already is a
        // narrow string. The size limit travels with the request.
        host::TDownloadRequest request;
        request.Url = host::Utf16ToUtf8(url);
        request.TargetPath = path;
        request.MaxBytes = MaxDownloadedPictureBytes;
        // The end-to-end tests' loopback server has a certificate of its own, made for the run.
        if (const char* extra = std::getenv("CORVALEN_TEST_CA_FILE"); extra && *extra)
            request.ExtraCaFile = extra;
        host::TDownloadProgress progress;
        // Both conditions are needed: the download must report success and the progress record
        // must say that it is complete. Otherwise the caller gets false, even if part of the file
        // was written.
        return bool(host::DownloadUrlToFile(request, progress)) && progress.Complete;
    }
    void AddRefusedAccessFile(std::u16string_view path) override { shell::AddRefusedAccessFile(path); }
    void AddRecentFile(std::u16string_view path) override { shell::AddRecentDocument(path); }
    void PlaySoundEvent(int event) override { shell::PlaySoundEvent(event); }
    files::TBackupSettings BackupSettings() const override { return shell::StoredBackupSettings(); }
    std::u16string TemplatesFolder() const override { return shell::TemplatesFolder(); }
    // Read from the options at each call, so a folder changed in the settings counts from the next
    // request.
    std::u16string InsertsFolder() const override { return platform::ClipLibraryOptions().ClipFolder; }
    void InsertsChanged() override { panels::InsertsChanged(); }

private:
    // 64 shifted left by 20 is 67,108,864, which fits the 32-bit operand before it is widened to
    // 64 bits.
    static constexpr uint64_t MaxDownloadedPictureBytes = 64u << 20;
    // Starts at 1, so that a SetProgress before the first BeginProgress does not divide by zero.
    uint64_t m_scale = 1;
};

// Gives editing the main window's progress bar, status message and later activation. Each call
// looks the window up again, because it can be missing early or late in a run; the request is then
// dropped. Unlike the file layer's progress, the maximum is already a 32-bit number and needs no
// scale.
class TEditingMainWindow final : public editing::TMainWindowServices {
public:
    bool IsProgressActive() const override
    {
        return shell::GetMainForm() && shell::GetMainForm()->ProgressShown();
    }
    void BeginProgress(std::u16string_view text, int32_t maximum) override
    {
        // The main window takes the maximum first and the text second, the reverse of this
        // interface.
        if (shell::TMainForm* main = shell::GetMainForm())
            main->BeginProgress(maximum, std::u16string(text));
    }
    void SetProgress(int32_t position) override
    {
        if (shell::TMainForm* main = shell::GetMainForm())
            main->SetProgress(position);
    }
    void EndProgress(bool fill) override
    {
        if (shell::TMainForm* main = shell::GetMainForm())
            main->EndProgress(fill);
    }
    void ActivateLater(model::TDoc& doc) override
    {
        if (shell::TMainForm* main = shell::GetMainForm())
            main->ActivateLater(&doc);
    }
    void UpdateUINow() override { shell::UpdateUINow(); }
    void ClearStatusMessage() override {}
    void SaveStatusMessage() override
    {
        if (shell::TMainForm* main = shell::GetMainForm())
            main->SaveStatusMessage();
    }
    void RestoreStatusMessage() override
    {
        if (shell::TMainForm* main = shell::GetMainForm())
            main->RestoreStatusMessage();
    }
};

/// The sound events of the editing layer.
class TEditingSounds final : public editing::TSoundEvents {
public:
    void PlaySoundEvent(int32_t event) override { shell::PlaySoundEvent(event); }
};

/// Where the caret's line of a document is on the screen.
dialogs::TCaretPlace CaretPlace(model::TDoc& doc)
{
    // Returned with its default values when the document has no form or the form has no window
    // yet, since there is nothing to convert to screen coordinates.
    dialogs::TCaretPlace place;
    docwindow::TDocForm* form = docwindow::DocFormOf(doc);
    if (!form || !form->HasWindow())
        return place;
    // Computed again before CaretPoint is read below, so that the place follows the text just
    // typed.
    layout::ComputeCaretPoint(doc);
    // The caret goes through two conversions: from the view to the window here, then from the
    // window to the screen below.
    const host::TPoint caret = form->ViewToWindow(layout::CaretPoint(doc));
    const int32_t height = layout::CaretShape(doc).Height;
    const host::TPoint top = form->ClientToScreen({caret.X, caret.Y});
    // The same column, one caret height lower. With the caret at 200 in the window, a height of 18
    // and the window's origin at 100 on the screen, the line runs from 300 to 318.
    const host::TPoint bottom = form->ClientToScreen({caret.X, caret.Y + height});
    place.LineTop = top.Y;
    place.LineBottom = bottom.Y;
    place.CaretX = top.X;
    return place;
}

/// The document windows' view of the shell. Typing pop-ups and fast navigation's slots have no
/// owner in the shell yet and answer as the null shell does.
class TDocWindowsShell final : public docwindow::TDocWindowShell {
public:
    docwindow::TDocFormOptions Options() override
    {
        // Built anew at each call from the command manager and the settings, so a changed option
        // is seen the next time a window asks.
        docwindow::TDocFormOptions options;
        options.Overtype = shell::GetCommandManager().Overtype();
        // "Signal de fin de ligne :", twips from the line's end.
        options.EndOfLineBell = platform::EditOptions().MargBellArea;
        // "FS_GUI": a set bit keeps the element in full screen (4 rulers, 8 scroll bars).
        options.FullScreen = shell::GetCommandManager().IsFullScreen();
        // The bits are tested one by one: a setting of 12 keeps both the rulers and the scroll
        // bars, and 8 keeps the scroll bars alone.
        options.FullScreenKeepsRuler =
            (platform::ViewOptions().FSGui & platform::FullScreenKeeps::Rulers) != 0;
        options.FullScreenKeepsScrollBars =
            (platform::ViewOptions().FSGui & platform::FullScreenKeeps::ScrollBars) != 0;
        // False when there is no sound manager.
        options.KeySounds = shell::GetSoundManager() && shell::GetSoundManager()->IsTypingSoundEnabled();
        options.EnterSelectsOccurrences =
            (platform::EditOptions().Flags & platform::EditFlags::EnterSelectsOccurrences) != 0;
        return options;
    }
    bool IsCustomizingToolbars() override { return shell::GetCommandManager().IsCustomizing(); }
    bool IsEmergencyHandlingActive() override { return shell::IsHandlingEmergency(); }
    bool IsStartupOpeningActive() override
    {
        // Reads one bit of the dispatcher's state; without a dispatcher no start-up opening is
        // under way.
        return shell::GetDocDispatcher() &&
               (shell::GetDocDispatcher()->State() & shell::DispatcherState::Startup) != 0;
    }
    bool IsFindRunning() override { return panels::IsSearchRunning(); }
    bool IsClosingForDriveRemoval() override { return shell::ClosingForDriveRemoval(); }
    bool HasSound(int32_t event) override
    {
        return shell::GetSoundManager() && shell::GetSoundManager()->HasEventSound(event);
    }
    // Sounds mix: a playing sound goes on whatever the window asks.
    void PlaySound(int32_t event, bool) override { shell::PlaySoundEvent(event); }
    // Goes with PlaySound above, which ignores its second argument.
    bool CanMixSounds() override { return true; }
    void MuteSounds(bool mute) override
    {
        // Without a sound manager the count stays as it is too, so it only holds suspensions that
        // were really made.
        shell::TSoundManager* sounds = shell::GetSoundManager();
        if (!sounds)
            return;
        // Each mute suspends the sounds once more and is counted; each release undoes one. After
        // two mutes and one release, one suspension remains. A release without an earlier mute
        // from here does nothing, so it cannot lift a suspension made elsewhere.
        if (mute) {
            sounds->Suspend();
            ++m_muted;
        } else if (m_muted > 0) {
            sounds->Resume();
            --m_muted;
        }
    }
    void MarkSoundRepeat(int32_t event) override
    {
        if (shell::TSoundManager* sounds = shell::GetSoundManager())
            sounds->SetRepeatGuard(event);
    }
    void ExecuteCommand(platform::TCommandId command) override { shell::ExecuteCommand(command); }
    bool IsCommandEnabled(platform::TCommandId command) override
    {
        return shell::GetCommandManager().IsEnabled(command);
    }
    std::u16string CommandHint(platform::TCommandId command) override
    {
        // The plain hint; CommandCaption below asks for the same text with the HotKey flag.
        return shell::GetCommandManager().GetCommandHint(command);
    }
    std::u16string CommandCaption(platform::TCommandId command) override
    {
        return shell::GetCommandManager().GetCommandHint(command, shell::HintFlag::HotKey);
    }
    // The clip pop-up and the completion list.
    bool IsPopupShown(docwindow::TTypingPopup popup) override
    {
        // The two pop-ups live in different libraries and are told apart by the enumeration. A
        // value that is neither gives false.
        if (popup == docwindow::TTypingPopup::ClipName)
            return panels::cliplib::ClipPopup().IsShown();
        return popup == docwindow::TTypingPopup::WordCompletion && dialogs::CompletionList().IsShown();
    }
    void HidePopup(docwindow::TTypingPopup popup) override
    {
        if (popup == docwindow::TTypingPopup::ClipName)
            panels::cliplib::ClipPopup().Hide();
        if (popup == docwindow::TTypingPopup::WordCompletion)
            dialogs::CompletionList().Hide();
    }
    void HideTypingPopups() override { shell::HideTypingPopups(); }
    void RefreshTypingPopups(model::TDoc& doc, bool hideCompletion) override
    {
        // The callback runs the PlaceInsert command through the shell, so the clip pop-up itself
        // needs no knowledge of the commands. The reference is fetched on every refresh, whether
        // or not the option then hides the pop-up.
        panels::cliplib::TClipPopup& clips = panels::cliplib::InstalledClipPopup(
            [] { shell::ExecuteCommand(shell::TCommandId::PlaceInsert); });
        if (platform::ClipLibraryOptions().Flags & panels::cliplib::ClipFlag::Popup)
            clips.ShowForTyping(doc, CaretPlace(doc));
        else
            clips.Hide();
        // The completion list is considered only while the clip pop-up does not show.
        if (clips.IsShown()) {
            // Only one typing pop-up shows at a time and the clip pop-up has priority. Returning
            // here also skips the collecting of the typed word below.
            dialogs::CompletionList().Hide();
            return;
        }
        // With completion switched off the list is hidden at once, since it may still be showing
        // from before the option changed, and no word is collected.
        if (!(platform::EditOptions().Flags & platform::EditFlags::WordCompletion)) {
            dialogs::CompletionList().Hide();
            return;
        }
        // Done before hideCompletion is looked at, so the word just typed is still collected when
        // the caller only wants the list out of the way.
        language::CollectTypedWord(doc);
        dialogs::TCompletionList& list = dialogs::CompletionList();
        if (hideCompletion) {
            list.Hide();
            return;
        }
        // Set once, on the first refresh that gets this far; later refreshes find the handler in
        // place and keep it.
        if (!list.OnAppear)
            list.OnAppear = [] {
                shell::PlaySoundEvent(editing::TSoundId::TypingAssistance);
            };
        // Given the overtype state and the caret's place as they are now, both of which can change
        // between two keystrokes.
        list.Refresh(doc, shell::GetCommandManager().Overtype(), CaretPlace(doc));
    }
    bool PopupListKey(docwindow::TTypingPopup popup, uint16_t key) override
    {
        // Escape has a handler of its own in the clip pop-up and other keys move its selection.
        // The completion list gets every key, Escape included, through MoveSelection.
        if (popup == docwindow::TTypingPopup::ClipName)
            return key == host::vk::Escape ? panels::cliplib::ClipPopup().EscapeKey()
                                           : panels::cliplib::ClipPopup().MoveSelection(key);
        return popup == docwindow::TTypingPopup::WordCompletion &&
               dialogs::CompletionList().MoveSelection(key);
    }
    bool PopupEnter(model::TDoc& doc, docwindow::TTypingPopup popup) override
    {
        // The result comes from the pop-up that was asked; for a value naming neither pop-up it is
        // false and the document is not touched.
        if (popup == docwindow::TTypingPopup::ClipName)
            return panels::cliplib::ClipPopup().Enter(doc);
        return popup == docwindow::TTypingPopup::WordCompletion && dialogs::CompletionList().Accept(doc);
    }
    void SetStatusMessage(std::u16string_view text) override
    {
        // An empty text selects the None message and so clears the line, while any other text is
        // shown as the Alone kind. Nothing happens while the main window or its status bar is
        // missing.
        if (shell::TMainForm* main = shell::GetMainForm(); main && main->StatusBar())
            main->StatusBar()->SetMessage(text.empty() ? shell::TStatusMessage::None
                                                       : shell::TStatusMessage::Alone,
                                          host::Utf16ToUtf8(text));
    }
    void StampActivityTime() override { shell::StampCommandTime(); }
    void RequestUIUpdate() override { shell::RequestUIUpdate(); }
    void RefreshMainMenuSoon() override { shell::RequestUIUpdate(); }
    void RequestCursorRefresh() override {}
    void CloseDocument(model::TDoc& doc) override
    {
        // Closing goes through the dispatcher, which keeps the list of open documents; without one
        // the request is dropped.
        if (shell::TDocDispatcher* dispatcher = shell::GetDocDispatcher())
            dispatcher->CloseDocument(&doc, true);
    }
    void DocumentActivated(model::TDoc& doc) override
    {
        if (shell::TDocDispatcher* dispatcher = shell::GetDocDispatcher())
            dispatcher->NoteActivated(doc);
    }
    model::TDoc* FastNavigationDocument(int32_t slot) override
    {
        // The document and the paragraph of a slot are asked for in two separate calls with the
        // same slot number, and FreeFastNavigationSlot empties that slot.
        return shell::FastNavigationSlots().Document(slot);
    }
    int32_t FastNavigationParagraph(int32_t slot) override
    {
        return shell::FastNavigationSlots().Paragraph(slot);
    }
    void FreeFastNavigationSlot(int32_t slot) override { shell::FastNavigationSlots().Free(slot); }

private:
    // The number of suspensions made by MuteSounds and not yet resumed; it never goes below 0.
    int32_t m_muted = 0;
};

/// Drags and drops of the document windows: dropped files go to the dispatcher; a drag out offers
/// the clipboard manager's formats, each written when a target asks for it.
class TDocWindowsDragDrop final : public docwindow::TDragDropShell {
public:
    std::vector<std::string> DragFormats(model::TDoc& doc) override
    {
        // The format setting is cut to its low byte here and in RenderSelection alike. The two
        // must use the same value, or a drag would offer a type that is then rendered under other
        // settings.
        return shell::SelectionDragTypes(doc, uint8_t(platform::EditOptions().ClipFmts));
    }
    bool RenderSelection(model::TDoc& doc, std::string_view mimeType, std::string& out) override
    {
        // Called with one of the types offered by DragFormats; the content goes to out and the
        // result tells the caller whether it may be used.
        return shell::RenderSelectionAs(doc, mimeType, uint8_t(platform::EditOptions().ClipFmts), out);
    }
    void OpenDroppedFiles(const std::vector<std::u16string>& paths, int32_t mode) override
    {
        // Without a dispatcher the dropped files are ignored.
        if (shell::TDocDispatcher* dispatcher = shell::GetDocDispatcher())
            dispatcher->OpenDroppedFiles(paths, mode);
    }
};

/// What the model tells the control board of its documents.
class TBoardDocuments final : public model::TControlBoardServices {
public:
    void ResetFindOrigin(model::TDoc& doc) override { editing::search::ResetFindOrigin(doc); }
    // The search, the word occurrences and the control boards each keep something about a
    // document. All three are told while the reference is still valid, so that none is left
    // pointing at a document that is gone.
    void DocumentDestroyed(model::TDoc& doc) override
    {
        editing::search::ResetFindOrigin(doc);
        panels::ForgetWordOccurrences(doc);
        panels::ControlBoardsDocumentDestroyed(doc);
    }
    void UserSelectionMoved(model::TDoc& doc) override { panels::TrackSelectedWord(doc); }
    bool SelectWordOccurrences(model::TDoc& doc) override { return panels::SelectWordOccurrences(doc); }
};

/// The dialogs copy as the copy command does.
class TShellDialogClipboard final : public dialogs::TDialogClipboard {
public:
    // Shares the shell's own copy function, so a dialog and the copy command put the same formats
    // on the clipboard.
    bool CopySelection(model::TDoc& doc) override { return shell::CopySelectionToClipboard(doc); }
};

/// The dialogs' small buttons show the command bars' pictures.
class TShellCommandPictures final : public dialogs::TCommandPictures {
public:
    bool Paint(graphics::TCanvas& canvas, const host::TRect& rect, int32_t picture, bool enabled) override
    {
        return shell::PaintDialogPicture(canvas, rect, picture, enabled);
    }
};

/// "Re&cherche par défaut" on the find page: the find commands open it while the board can show;
/// the find window's format bars run their commands as the board's buttons do.
class TShellFindWindow final : public panels::TFindWindowShell {
public:
    bool FindPageInstead() override
    {
        // Both must hold: the user's option and an enabled ControlBoard command. If the board
        // cannot show, the find commands fall back on the find window, even with the option set.
        return (platform::EditOptions().Flags & platform::EditFlags::FindPanelFirst) != 0 &&
               shell::GetCommandManager().IsEnabled(platform::TCommandId::ControlBoard);
    }
    // The address of an object the shell returns by reference, so it is not null; the caller does
    // not own it.
    panels::board::TBoardHost* CommandHost() override { return &shell::ShellBoardHost(); }
};

} // namespace

// The service is made on the first call and never deleted, as in the functions below. The
// reference therefore stays valid until the process ends, even for code that runs during the
// destruction of static objects. Two calls give the same object.
dialogs::TDialogClipboard& DialogClipboard()
{
    static auto* service = new TShellDialogClipboard;
    return *service;
}

dialogs::TCommandPictures& DialogCommandPictures()
{
    static auto* service = new TShellCommandPictures;
    return *service;
}

panels::TFindWindowShell& FindWindowShell()
{
    static auto* service = new TShellFindWindow;
    return *service;
}

/// The format palette's way to the active document and the format painter.
class TShellPalettePainter final : public panels::TPalettePainter {
public:
    model::TDoc* ActiveDocument() override { return shell::GetActiveDoc(); }
    // The painter counts as active while it is the current mouse tool, whatever formats it holds.
    bool PainterActive() override
    {
        return shell::GetCommandManager().MouseTool() == shell::TMouseTool::FormatPainter;
    }
    void LoadPainter(const model::TCharFormat& character, const model::TParFormat& paragraph) override
    {
        shell::TCommandManager& manager = shell::GetCommandManager();
        // The command runs only when the painter is not yet the mouse tool. It comes before the
        // fields are written, so that whatever it loads from the document is replaced by the
        // palette's formats.
        if (manager.MouseTool() != shell::TMouseTool::FormatPainter)
            shell::ExecuteCommand(shell::TCommandId::FormatPainter);
        editing::TFormatPainterState& painter = manager.Painter();
        // PainterFormats refuses a painter with a style name, so a name left from an earlier copy
        // would hide the formats written below.
        painter.StyleName.clear();
        painter.CharFormat = character;
        painter.ParFormat = paragraph;
        // Table rows from an earlier copy are dropped as well, leaving only the character and
        // paragraph formats to apply.
        painter.Rows.clear();
        // Marks the painter as loaded; without it PainterFormats would answer false. The bars are
        // then repainted, as the state behind their buttons has changed.
        manager.SetCopiedCharFormat(true);
        shell::RepaintCommandBars();
        shell::RequestUIUpdate();
    }
    bool PainterFormats(model::TCharFormat& character, model::TParFormat& paragraph) override
    {
        shell::TCommandManager& manager = shell::GetCommandManager();
        const editing::TFormatPainterState& painter = manager.Painter();
        // False when nothing was copied or when the painter carries a named style rather than
        // direct formats. The two output parameters are then left untouched.
        if (!manager.HasCopiedCharFormat() || !painter.StyleName.empty())
            return false;
        character = painter.CharFormat;
        paragraph = painter.ParFormat;
        return true;
    }
    void FocusDocument() override
    {
        // The active child window can be missing, for instance with no document open, and the
        // focus then stays where it is. The interface update below is requested in either case.
        if (shell::TMainForm* main = shell::GetMainForm())
            if (platform::TForm* form = main->GetActiveMDIChild())
                form->SetFocus();
        shell::RequestUIUpdate();
    }
};

panels::TPalettePainter& PalettePainterOfShell()
{
    static auto* service = new TShellPalettePainter;
    return *service;
}

model::TControlBoardServices& BoardDocuments()
{
    static auto* service = new TBoardDocuments;
    return *service;
}

model::TShellServices& ModelShellServices()
{
    // A single instance matters here: it remembers the last painted shape from one
    // KeepPictureLoaded call to the next.
    static auto* service = new TModelShell;
    return *service;
}

platform::TShellHooks& PlatformShellHooks()
{
    static auto* service = new TPlatformShell;
    return *service;
}

files::TFileShell& FilesShell()
{
    // One object for all callers, so the progress scale set by BeginProgress is the one
    // SetProgress finds. Two progress runs at the same time would share it.
    static auto* service = new TFilesShell;
    return *service;
}

editing::TMainWindowServices& EditingMainWindow()
{
    static auto* service = new TEditingMainWindow;
    return *service;
}

editing::TSoundEvents& EditingSounds()
{
    static auto* service = new TEditingSounds;
    return *service;
}

docwindow::TDocWindowShell& DocWindowsShell()
{
    // The document windows share this object and with it one count of mutes: sounds muted by one
    // window stay muted until as many releases have come, from whichever window.
    static auto* service = new TDocWindowsShell;
    return *service;
}

docwindow::TDragDropShell& DocWindowsDragDrop()
{
    static auto* service = new TDocWindowsDragDrop;
    return *service;
}

} // namespace app
