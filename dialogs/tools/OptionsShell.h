#pragma once

// What the options editor needs of the shell: the windows it repaints or closes, the full-screen
// mode, the default templates and the dialogs of other layers it opens from its pages.

#include <cstdint>
#include <string>

namespace platform {
struct TDefDocTemplates;
struct TLoadSaveOptions;
} // namespace platform

namespace dialogs {

/// What changed when the options editor closed with OK, for the shell to bring the documents up to date.
struct TAppliedOptions {
    bool Relayout = false;          ///< the justification options or heading collapsing changed
    bool ExpandHeadings = false;    ///< heading collapsing is now off
    bool Respell = false;           ///< the apostrophe option changed
    bool OccurrencesOff = false;    ///< occurrence highlighting is now off
    bool FastNavigationOff = false; ///< fast navigation is now off
    bool FontListsChanged = false;  ///< favourite fonts or the favourites-only option changed
    bool AcceptDroppedFiles = true; ///< "Glisser-déplacer"
};

/// The kinds of document whose default template the options editor edits.
enum class TTemplateSlot : uint8_t { Formatted = 0, PlainText = 1 };
/// The three dialogs that edit a template: font, paragraph, page setup.
enum class TTemplateEdit : uint8_t { Font = 0, Paragraph = 1, PageSetup = 2 };

/// The shell's side of the options editor; the shell passes one in for each run.
class TOptionsShell {
public:
    virtual ~TOptionsShell();
    /// The text rendering option changed: font caches emptied, every document window repainted.
    virtual void ApplyRenderMode(uint8_t mode) = 0;
    virtual bool IsFullScreen() = 0;
    /// Full screen off and on again, so that it hides what the options now say.
    virtual void RefreshFullScreen() = 0;
    /// After OK: the documents, the dispatcher and the font lists follow the new options.
    virtual void OptionsApplied(const TAppliedOptions& changes) = 0;
    /// The interface (menus, bars, status) shows the options again.
    virtual void RefreshInterface() = 0;
    /// True while the main window is closing (a restart is then not asked about).
    virtual bool MainWindowClosing() = 0;
    /// Closes the main window for a restart; false when the user kept it open.
    virtual bool CloseMainWindow() = 0;
    /// Opens (once) the slot's template from `templates` and runs one of its dialogs on it.
    virtual void EditDefaultTemplate(TTemplateSlot slot, TTemplateEdit edit,
                                     const platform::TDefDocTemplates& templates) = 0;
    /// Ends the template editing: on OK the changed templates are saved, else every change made
    /// since they were opened is undone; hidden template documents are freed.
    virtual void CloseDefaultTemplates(bool keepChanges) = 0;
    /// The backup options on the working load-and-save options; true on OK.
    virtual bool EditBackupOptions(platform::TLoadSaveOptions& options) = 0;
    /// The spell-checker and dictionary manager; its changes are undone by `EndSpellcheckerEdit`.
    virtual void EditSpellcheckers() = 0;
    /// Cancel: puts back the spelling files the manager changed; OK drops that backup.
    virtual void EndSpellcheckerEdit(bool keepChanges) = 0;
    virtual void EditAddressBooks() = 0;
    /// The templates folder, with its final '/'.
    virtual std::u16string TemplatesFolder() = 0;
    /// Chooses a template of the templates folder, starting at `name`; true with `name` the choice,
    /// relative to that folder.
    virtual bool ChooseTemplateFile(std::u16string& name) = 0;
};

/// A shell that does nothing: for the editor run outside the program (tests, benchmarks).
TOptionsShell& NullOptionsShell();

} // namespace dialogs
