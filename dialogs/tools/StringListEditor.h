#pragma once

// The editor of a sorted list of strings (the words of a personal dictionary and the like): a
// working copy changed through an entry box and handed back only on OK.

#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// Whether a text may be an entry of the list.
using TEntryCheck = std::function<bool(const std::u16string& text)>;
/// Whether the dialog may close with OK on a list.
using TListCheck = std::function<bool(const std::vector<std::u16string>& entries)>;

/// The editor without its widgets: the working copy (sorted with case ignored, then as written;
/// each entry once), the text in the entry box, the selected entry and what the buttons may do.
class TStringListEditor {
public:
    explicit TStringListEditor(std::vector<std::u16string> entries, TEntryCheck check = {});

    /// Entries picked from these choices instead of typed: the text is the choice picked, "Ajo&uter"
    /// wants one not in the list yet, "&Supprimer" takes out the selected entry and a click on an
    /// entry leaves the choice as it is.
    void SetChoices(std::vector<std::u16string> choices) { m_choices = std::move(choices); }
    bool HasChoices() const { return !m_choices.empty(); }
    const std::vector<std::u16string>& Choices() const { return m_choices; }

    const std::vector<std::u16string>& Entries() const { return m_entries; }
    const std::u16string& Text() const { return m_text; }
    /// The entry box's text changed.
    void SetText(std::u16string text);
    /// The selected entry, -1 for none.
    int32_t Selected() const { return m_selected; }
    /// The entry the list scrolls to: the first beginning with the text (-1 when none does).
    int32_t FirstStartingWithText() const;

    /// "Ajo&uter": a text not empty, not an entry yet, that the check accepts.
    bool CanAdd() const;
    /// "&Supprimer": the text is an entry (with choices: an entry is selected).
    bool CanDelete() const;
    /// "&Tout supprimer": the list holds something.
    bool CanDeleteAll() const { return !m_entries.empty(); }

    /// A click on an entry (-1: none): the entry box takes its text.
    void Click(int32_t index);
    /// Puts the text in its sorted place, selected.
    void Add();
    /// Takes out the entry equal to the text (with choices: the selected one); the entry now at its
    /// place (or the last) is selected.
    void Delete();
    void DeleteAll();
    /// "Importer...": the lines of a file (ending CR, LF or CR LF) become the working copy, sorted,
    /// without empty lines, lines the check refuses and repeats; nothing is selected.
    void Import(std::u16string_view text);

private:
    int32_t IndexOf(std::u16string_view text) const;

    std::vector<std::u16string> m_entries;
    std::vector<std::u16string> m_choices;
    TEntryCheck m_check;
    std::u16string m_text;
    int32_t m_selected = -1;
};

/// A list as "Exporter..." writes it: UTF-8 lines ending CR LF, with a byte-order mark only when a
/// character is not ASCII.
std::string StringListFileBytes(const std::vector<std::u16string>& entries);
/// The file name "Exporter..." proposes: the caption without " * / : < > ? \ |, and ".txt".
std::u16string ProposedStringListFileName(std::u16string_view caption);

/// The form on its stored layout over an editor.
class TStrLstEditForm : public platform::TStdDlgForm {
public:
    TStrLstEditForm(platform::TComponent* owner, TStringListEditor& editor);
    ~TStrLstEditForm() override;
    const char* ClassName() const override { return "TStrLstEditForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    TStringListEditor& Editor() { return m_editor; }
    /// Shows the editor's list, text and buttons.
    void ShowState();
    /// OK with a text waiting to be added asks whether to close without it.
    void DlgButtonClick(platform::TComponent* sender) override;
    /// Shows or hides "Importer..." and "Exporter...".
    void ShowImportExport(bool shown);
    /// Reads a file into the working copy; false (the error said) when it cannot be read.
    bool ImportFile(std::u16string_view fileName);
    /// Writes the working copy to a file, whole or not at all; false (the error said) on failure.
    bool ExportFile(std::u16string_view fileName) const;
    /// The caller's last word on OK: a refused list keeps the dialog open.
    void SetClosingCheck(TListCheck check) { m_closingCheck = std::move(check); }

private:
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

    TStringListEditor& m_editor;
    TListCheck m_closingCheck;
    bool m_filling = false;
};

/// Edits a list under a caption, the label naming it, entries of at most `maxLength` characters
/// (0: no limit) that the check accepts, with "Importer..." and "Exporter..." when asked. True on
/// OK, the list then holding the working copy.
bool ShowStringListEditor(std::vector<std::u16string>& list, std::u16string_view caption,
                          std::u16string_view label, int32_t helpTopic, int32_t maxLength,
                          const TEntryCheck& check = {}, bool importExport = false);
/// Everything a caller may ask of the editor besides the list.
struct TStringListSetup {
    std::u16string Caption;
    std::u16string Label;
    int32_t HelpTopic = 0;
    /// The longest entry, 0 for no limit.
    int32_t MaxLength = 0;
    TEntryCheck Check;
    /// The entries are picked from these (a drop-down list in place of the entry box) when not empty.
    std::vector<std::u16string> Choices;
    TListCheck ClosingCheck;
    /// Called with the form once filled, before its caption and label are set.
    std::function<void(TStrLstEditForm& form)> Init;
    bool ImportExport = false;
};
bool ShowStringListEditor(std::vector<std::u16string>& list, const TStringListSetup& setup);

/// A text the next editor opened starts with in its entry box (taken, then emptied).
std::u16string& StringListEditorPreset();

} // namespace dialogs
