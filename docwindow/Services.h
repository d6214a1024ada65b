#pragma once

// What the document window asks of the layers above it: the application shell
// (sounds, commands, the typing pop-ups, the status bar, the document
// dispatcher and the main window) and the language tools (checking as you
// type, the spelling menu's words and word completion).

#include "editing/SoundIds.h"
#include "host/base/ServiceRegistry.h"
#include "platform/CommandIds.h"
#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
struct TCharFormat;
struct TDocRange;
} // namespace model
namespace platform {
class TPopupMenu;
}

namespace docwindow {

using editing::TSoundId;
using platform::TCommandId;

/// The options the document window reads. The options holder of the shell
/// hands them out; the null shell answers these defaults.
struct TDocFormOptions {
    /// Full screen, and what it keeps (rulers and scroll bars come from the options holder's view
    /// state).
    bool FullScreen = false;
    bool FullScreenKeepsRuler = false;
    bool FullScreenKeepsScrollBars = false;
    /// The vertical bar's three browse buttons.
    bool BrowseButtons = true;
    /// Key sounds: event 12000 ("Pression sur une touche du clavier") is not disabled.
    bool KeySounds = false;
    /// "Signal de fin de ligne :", twips at 100 %, 0 off.
    int32_t EndOfLineBell = 0;
    /// Typing replaces the character after the caret.
    bool Overtype = false;
    bool Autocorrect = true;
    bool CheckAsYouType = true;
    bool UnderlineErrors = true;
    bool ClipNamePopup = false;
    /// "Navi&gation éclair".
    bool FastNavigation = true;
    /// "Tab. et Ret. arrière changent les niveau&x de liste".
    bool TabChangesListLevels = true;
    /// "Ctrl+Début&/Ctrl+Fin : seulement dans la partie du document active".
    bool CtrlHomeInStory = false;
    /// "La touche &Entrée sélectionne les occurrences".
    bool EnterSelectsOccurrences = false;
    /// "Afficher les &noms des fichiers avec leurs chemins".
    bool ShowFullPaths = false;
    /// The system's lines per wheel notch (-1 a page).
    int32_t WheelLines = 3;
};

/// The pop-ups shown while typing: the clip-name pop-up and the word-completion list.
enum class TTypingPopup : uint8_t { ClipName, WordCompletion };

/// What the document window asks of the application shell (`shell/`), one interface per role; the
/// shell implements them all in one `TDocWindowShell`.

/// The options and the states of the program that the windows follow.
class TDocWindowState {
public:
    virtual ~TDocWindowState();
    virtual TDocFormOptions Options() = 0;
    /// The toolbar customisation dialog is open: the windows take no input.
    virtual bool IsCustomizingToolbars() = 0;
    /// The main window's exception handler is reporting on a document.
    virtual bool IsEmergencyHandlingActive() = 0;
    /// The dispatcher's start-up opening runs (recovery copies, reopened documents).
    virtual bool IsStartupOpeningActive() = 0;
    /// A find or replace run is in progress.
    virtual bool IsFindRunning() = 0;
    /// The program closes because the drive it runs from goes away.
    virtual bool IsClosingForDriveRemoval() = 0;
};

/// Sounds.
class TDocWindowSounds {
public:
    virtual ~TDocWindowSounds();
    /// The sound scheme gives the event a sound of its own.
    virtual bool HasSound(int32_t event) = 0;
    bool HasSound(TSoundId event) { return HasSound(editing::Id(event)); }
    /// Plays an event; without `interrupt` a playing sound goes on.
    virtual void PlaySound(int32_t event, bool interrupt) = 0;
    void PlaySound(TSoundId event, bool interrupt) { PlaySound(editing::Id(event), interrupt); }
    /// Two sounds can play at once; otherwise the window mutes the others for a warning.
    virtual bool CanMixSounds() = 0;
    virtual void MuteSounds(bool mute) = 0;
    /// The next play of the event is a key repeat (the sound manager does not restart it).
    virtual void MarkSoundRepeat(int32_t event) = 0;
    void MarkSoundRepeat(TSoundId event) { MarkSoundRepeat(editing::Id(event)); }
};

/// Commands.
class TDocWindowCommands {
public:
    virtual ~TDocWindowCommands();
    virtual void ExecuteCommand(TCommandId command) = 0;
    virtual bool IsCommandEnabled(TCommandId command) = 0;
    /// The hint text of a command (the extra buttons of the vertical bar).
    virtual std::u16string CommandHint(TCommandId command) = 0;
    /// The caption and hot-key text of a command, as a menu shows them.
    virtual std::u16string CommandCaption(TCommandId command) = 0;
};

/// The typing pop-ups.
class TDocWindowPopups {
public:
    virtual ~TDocWindowPopups();
    virtual bool IsPopupShown(TTypingPopup popup) = 0;
    virtual void HidePopup(TTypingPopup popup) = 0;
    /// Both pop-ups hide.
    virtual void HideTypingPopups() = 0;
    /// After a typed character: the clip-name pop-up and the completion list follow the text
    /// before the caret; `hideCompletion` hides the list (a correction happened).
    virtual void RefreshTypingPopups(model::TDoc& doc, bool hideCompletion) = 0;
    /// A movement key while a pop-up shows: it moves in the pop-up's list; true when taken. Escape on
    /// the clip-name pop-up removes the typed marker and hides it.
    virtual bool PopupListKey(TTypingPopup popup, uint16_t key) = 0;
    /// Enter while a pop-up shows: the clip is inserted or the word completed; true when taken.
    virtual bool PopupEnter(model::TDoc& doc, TTypingPopup popup) = 0;
};

/// The status bar, activity and the interface.
class TDocWindowStatus {
public:
    virtual ~TDocWindowStatus();
    virtual void SetStatusMessage(std::u16string_view text) = 0;
    virtual void StampActivityTime() = 0;
    virtual void RequestUIUpdate() = 0;
    /// The main menu is refreshed at the next update.
    virtual void RefreshMainMenuSoon() = 0;
    /// The mouse cursor follows the keys at the next idle time.
    virtual void RequestCursorRefresh() = 0;
};

/// The document dispatcher.
class TDocWindowDocuments {
public:
    virtual ~TDocWindowDocuments();
    /// The window was closed: the dispatcher closes its document.
    virtual void CloseDocument(model::TDoc& doc) = 0;
    /// The window became the active one.
    virtual void DocumentActivated(model::TDoc& doc) = 0;
    /// The fast-navigation slot of a digit 0..9 (the dispatcher keeps them; edit action 84 fills
    /// one): its document, nullptr when free. The slots of closed documents are dropped first.
    virtual model::TDoc* FastNavigationDocument(int32_t slot) = 0;
    /// The paragraph of the slot's mark, -1 when none.
    virtual int32_t FastNavigationParagraph(int32_t slot) = 0;
    virtual void FreeFastNavigationSlot(int32_t slot) = 0;
};

/// Every role at once: what the shell installs.
class TDocWindowShell : public TDocWindowState,
                        public TDocWindowSounds,
                        public TDocWindowCommands,
                        public TDocWindowPopups,
                        public TDocWindowStatus,
                        public TDocWindowDocuments {
public:
    ~TDocWindowShell() override;
};

/// The word the spell checker found at the caret.
struct TCheckedWord {
    int32_t Paragraph = 0;
    int32_t Offset = 0;
    int32_t Length = 0;
    std::u16string Text;
    bool Misspelled = false;
    bool Doubled = false;
    bool HasChecker = true;
    model::TLanguageId Language = model::NoLanguage;
    std::vector<std::u16string> Suggestions;
};

/// What the document window asks of the language tools (`language/`).
class TLanguageTools {
public:
    virtual ~TLanguageTools();

    /// Checks the word being typed at the caret; `repaint` repaints it when its mark changed.
    virtual void CheckWordAtCaret(model::TDoc& doc, bool repaint) = 0;
    /// Checks the word left pending; true when it is now accepted.
    virtual bool CheckPendingWord(model::TDoc& doc) = 0;
    /// A misspelled word waits to be checked again once typing leaves it; its range.
    virtual bool PendingMisspelledWord(model::TDoc& doc, model::TDocRange& range) = 0;
    /// The word at the caret (looking back over delimiters when none touches it).
    virtual TCheckedWord WordAtCaret(model::TDoc& doc) = 0;
    /// Autocorrection after a typed delimiter; true when it changed the document.
    virtual bool AutocorrectTyped(model::TDoc& doc, char16_t typed) = 0;
    /// The user dictionaries of the current checker, by file name.
    virtual std::vector<std::u16string> UserDictionaries() = 0;
    /// The recent languages, most recent first (at most 8).
    virtual std::vector<model::TLanguageId> LanguageHistory() = 0;
    virtual std::u16string LanguageName(model::TLanguageId language) = 0;

    // The spelling menu's choices, on the word WordAtCaret gave.
    virtual void ReplaceWord(model::TDoc& doc, const TCheckedWord& word, std::u16string_view replacement) = 0;
    virtual void AddToDictionary(const TCheckedWord& word, int32_t dictionary) = 0;
    virtual void EditDictionary(const TCheckedWord& word, int32_t dictionary) = 0;
    virtual void AddAutocorrectEntry(const TCheckedWord& word, std::u16string_view replacement) = 0;
    /// The word takes a language (character attribute 22, one undo step) that joins the history.
    virtual void SetWordLanguage(model::TDoc& doc, model::TLanguageId language) = 0;
};

/// The record of a parameterised command: the zoom of ZoomStep (direction 1 in, -1 out; the point,
/// view pixels relative to the page; the page, 0x80000000 none; the step in percent), the address
/// of OpenLink, the tab index of TabStopsDialog (0x80000000 none).
struct TCommandParam {
    int32_t Direction = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Page = int32_t(0x80000000);
    int32_t Step = 0;
    int32_t Value = int32_t(0x80000000);
    std::u16string Text;
};

/// What the mouse of the document window asks of the shell: the tools' and the rulers'
/// parameterised commands, the format palette, the main window's named popup menus and the
/// sound settings.
class TMouseShell {
public:
    virtual ~TMouseShell();
    virtual void ExecuteCommandParam(TCommandId command, const TCommandParam& param) = 0;
    /// The format palette adds a template "Modèle de format %d" holding the format.
    virtual void AddPickedFormat(const model::TCharFormat& format) = 0;
    /// The main window's popup menu of a _MENU resource (CLIPBRD, TXTFMT, RULER ...), made on
    /// first use and kept by the main window; nullptr when there is none.
    virtual platform::TPopupMenu* NamedPopupMenu(std::string_view name) = 0;
    /// The sound settings disable the event.
    virtual bool IsSoundDisabled(int32_t event) = 0;
};

/// The clipboard manager's and the dispatcher's part in drag and drop.
class TDragDropShell {
public:
    virtual ~TDragDropShell();
    /// The MIME types a drag of the document's selection offers, in order (the clipboard manager's
    /// table); nothing is rendered yet.
    virtual std::vector<std::string> DragFormats(model::TDoc& doc) = 0;
    /// The clipboard manager renders the selection in one of those types; false when it cannot.
    virtual bool RenderSelection(model::TDoc& doc, std::string_view mimeType, std::string& out) = 0;
    /// The dispatcher's dropped files: mode 1 each pasted at the caret, mode 2 a link to each.
    virtual void OpenDroppedFiles(const std::vector<std::u16string>& paths, int32_t mode) = 0;
};

/// Everything the document window calls in the layers above it. The program
/// installs the real ones at start-up; tests install fakes. An interface
/// nobody installed answers through its null object. Not owned.
class TDocWindowRegistry final : public host::TServiceRegistry {
public:
    TDocWindowRegistry();
    ~TDocWindowRegistry();

    TDocWindowShell& Shell() const { return m_shell.Get(); }
    TLanguageTools& Language() const { return m_language.Get(); }
    TMouseShell& Mouse() const { return m_mouse.Get(); }
    TDragDropShell& DragDrop() const { return m_dragDrop.Get(); }

    void Install(TDocWindowShell* service) { m_shell.Install(service); }
    void Install(TLanguageTools* service) { m_language.Install(service); }
    void Install(TMouseShell* service) { m_mouse.Install(service); }
    void Install(TDragDropShell* service) { m_dragDrop.Install(service); }
    void Uninstall(const TDocWindowShell* service) { m_shell.Uninstall(service); }
    void Uninstall(const TLanguageTools* service) { m_language.Uninstall(service); }
    void Uninstall(const TMouseShell* service) { m_mouse.Uninstall(service); }
    void Uninstall(const TDragDropShell* service) { m_dragDrop.Uninstall(service); }

    void Reset() override;

private:
    host::TServiceSlot<TDocWindowShell> m_shell;
    host::TServiceSlot<TLanguageTools> m_language;
    host::TServiceSlot<TMouseShell> m_mouse;
    host::TServiceSlot<TDragDropShell> m_dragDrop;
};

/// The document window's registry of the program.
TDocWindowRegistry& Services();

/// Installs what the document window gives the layers below: the factory of
/// document windows in the model's registry.
void InstallDefaultServices();
/// Takes them out again (documents made afterwards have no window).
void UninstallDefaultServices();

} // namespace docwindow
