#pragma once

// The autocorrect options of a language ("Options de correction automatique : %s"), the spacing
// rules ("Règles de gestion des espaces") and the language's own switches: the rules the forms
// follow, kept free of controls, and the forms on their stored layouts.

#include "model/LanguageId.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace language {
class TAutocorrectLangOptions;
class TSortedWords;
} // namespace language

namespace dialogs {

/// An entry of "Pas de majuscule après :": two characters at least, ending with '.', '!' or '?',
/// no word delimiter but '-' and '.' before the last character ("etc.", "J.-C.").
bool IsSentenceException(std::u16string_view text);
/// An entry of the file types: not empty, not beginning with '.', no control character or "||".
bool IsFileTypeEntry(std::u16string_view text);

/// The switches the options dialog rewrites; the others keep their values.
constexpr int32_t AutocorrectDialogSwitches = 0x17FF;
/// The switches word after the dialog's boxes gave `checked`.
int32_t RebuildAutocorrectSwitches(int32_t previous, int32_t checked);

/// Which of "Ajo&uter" and "Remp&lacer" a pair typed into the fields enables: neither for a text
/// with a control character or "||".
struct TReplaceButtonStates {
    bool Add = false;
    bool Replace = false;
};
TReplaceButtonStates GetReplaceButtonStates(const language::TAutocorrectLangOptions& options,
                                            std::u16string_view from, std::u16string_view to);

/// The entry the replacement list scrolls to: by the replacement text (the longest agreement over
/// the shorter length, the topmost among equals) or by the start of the text to replace (case
/// first, then ignoring it); -1 for none.
int32_t FindReplacementByTarget(const language::TSortedWords& entries, std::u16string_view to);
int32_t FindReplacementByStart(const language::TSortedWords& entries, std::u16string_view from);

/// "Ordinaux..." is offered: the ordinals are editable and the language writes them as such.
bool OrdinalEditorOffered(const language::TAutocorrectLangOptions& options);

/// A replacement file read for "Importer...": its entries, and the lines dropped because they
/// hold no TAB, an empty text to replace, a control character or "||".
struct TReplacementImport {
    std::vector<std::u16string> Entries; ///< "from" TAB "to", "^s^" turned into U+00A0
    int32_t Dropped = 0;
};
/// UTF-8 after a byte-order mark, else in `codePage`; lines end with CR, LF or CR LF; blank lines
/// are neither entries nor dropped.
TReplacementImport ParseReplacementFile(std::string_view bytes, uint16_t codePage);
/// The entries as "Exporter..." writes them: UTF-8 lines ending CR LF, with a byte-order mark
/// only when a character is not ASCII.
std::string FormatReplacementFile(const std::vector<std::u16string>& entries);
/// The file name "Exporter..." proposes: the caption without " * / : < > ? \ |, and ".txt".
std::u16string ProposedReplacementFileName(std::u16string_view caption);

/// The punctuation signs the spacing rules show, in code order (45 signs).
const std::u16string& EditableSpacingSigns();
/// The editable signs not in `set`, separated by single blanks.
std::u16string SpacingSignsText(const std::vector<char16_t>& set);
/// `set` after an edit gave `text`: every editable sign missing from the text is in it, the others
/// not; members that are not editable signs stay; the set is sorted.
void ApplySpacingSignsText(std::vector<char16_t>& set, std::u16string_view text);

/// A sign chosen in the character table for a spacing-rules field: appended (after a blank when the
/// text does not end with one) when the text lacks it. The sign's index in the text.
size_t AddSpacingSign(std::u16string& text, char16_t sign);

/// The language's own switches word after the check list gave `states` (bit i from item i).
int32_t ApplyLanguageSwitchStates(int32_t word, const std::vector<bool>& states);

class TAutocorrectOptionsForm : public platform::TStdDlgForm {
public:
    explicit TAutocorrectOptionsForm(platform::TComponent* owner);
    ~TAutocorrectOptionsForm() override;
    const char* ClassName() const override { return "TAutocorrectOptionsForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Prepares the form for a language; its options are changed in place.
    void Setup(model::TLanguageId language);
    /// Puts a text into the field to replace and focuses the replacement field.
    void Preset(std::u16string_view word);
    void UpdateControls();
    void ControlChange(platform::TComponent* sender);
    void ListClick();
    void AddClick();
    void ReplaceClick();
    /// Ajouter and Remplacer: the entry of the two edits goes into the list when the button may act.
    void StoreReplacement(bool replacing);
    void DeleteClick();
    /// Takes a file's entries in place of the list; says how many lines were dropped.
    void ImportFile(std::u16string_view fileName);
    bool ExportFile(std::u16string_view fileName);
    void RestoreDefaultsClick();
    void DlgButtonClick(platform::TComponent* sender) override;
    /// The character table's choice replaces the selection of a replacement field ("RplcEdt" or
    /// "WithEdt"), which keeps the focus; the character is offered first the next time.
    void PickCharacter(const char* field);
    /// "Fic&hiers pris en charge...": the file types in the list editor.
    void EditFileTypes();

private:
    template <typename T> T* Find(const char* name) const;
    void FillList();
    void AfterListChange();
    void SetupLanguage();
    void ConnectControls();

    language::TAutocorrectLangOptions* m_options = nullptr;
    bool m_suspended = false;
    bool m_fromList = false;
    bool m_scrollByTarget = false;
};

/// Runs the options dialog for a language, with `word` put into the field to replace when not
/// empty. Cancelling puts back the language's options, the switches and the file types.
bool ShowAutocorrectOptions(model::TLanguageId language, std::u16string_view word);

/// The spacing rules of a language; on OK (true) the sign sets and the two switches hold the
/// dialog's values.
bool ShowSpacingRulesDialog(language::TAutocorrectLangOptions& options);
/// The language's own switches as a check list; on OK (true) bits 0 to count - 1 of `word` hold
/// the items' states, the other bits are unchanged.
bool ShowLanguageOwnFlagsDialog(std::u16string_view caption, const std::vector<std::string>& switches,
                                int32_t& word);

} // namespace dialogs
