/*
 * Lets the user edit a sorted list of distinct strings in a dialog. TStringListEditor holds the
 * entries, the current text and the selected row, and decides what may be added or deleted. The
 * form passes user actions to it and then calls ShowState, which copies the editor's state back
 * into the controls; a flag stops those writes from coming back as user input. The text is either
 * typed freely or picked from fixed choices, and this mode must be set before the form is built.
 * ShowStringListEditor works on a copy and changes the caller's list only on acceptance.
 */
#include "dialogs/tools/StringListEditor.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/ToolTextFiles.h"

#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <utility>

namespace dialogs {

using namespace platform;

namespace {

/// Case ignored first, then as written, so that entries differing in case only keep one order.
bool EntryLess(std::u16string_view a, std::u16string_view b)
{
    // "Paris" and "paris" tie when case is ignored, so the plain comparison decides and puts
    // "Paris" first ('P' is below 'p'). Two entries thus rank equal only when they are identical,
    // which the binary searches and the removal of duplicates rely on.
    const int order = host::CompareLocaleText(a, b, host::TCaseRule::Ignore);
    return order != 0 ? order < 0 : a < b;
}

} // namespace

TStringListEditor::TStringListEditor(std::vector<std::u16string> entries, TEntryCheck check)
    : m_entries(std::move(entries)), m_check(std::move(check))
{
    // Sorting brings identical entries together, as unique only removes neighbours: b, a, b
    // becomes a, b. The check is not applied to the entries given here, only to later additions
    // and imports.
    std::sort(m_entries.begin(), m_entries.end(), EntryLess);
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end()), m_entries.end());
}

// Finds an exact match, case included, or gives -1. The binary search may stop at the next greater
// entry, hence the comparison with the text itself. It needs m_entries sorted by EntryLess.
int32_t TStringListEditor::IndexOf(std::u16string_view text) const
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), text, EntryLess);
    return at != m_entries.end() && *at == text ? int32_t(at - m_entries.begin()) : -1;
}

void TStringListEditor::SetText(std::u16string text)
{
    m_text = std::move(text);
}

// Compares the start of each entry with the current text, ignoring case, and gives the first match
// or -1. An empty text matches the first entry, so callers must test for it themselves.
int32_t TStringListEditor::FirstStartingWithText() const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].size() >= m_text.size() &&
            host::CompareLocaleText(std::u16string_view(m_entries[i]).substr(0, m_text.size()), m_text,
                                    host::TCaseRule::Ignore) == 0)
            return int32_t(i);
    return -1;
}

// Only an exact duplicate is refused, so "Paris" can be added beside "paris". With fixed choices
// the text must also be one of them.
bool TStringListEditor::CanAdd() const
{
    if (HasChoices() && std::find(m_choices.begin(), m_choices.end(), m_text) == m_choices.end())
        return false;
    return !m_text.empty() && IndexOf(m_text) < 0 && (!m_check || m_check(m_text));
}

// What gets deleted depends on the mode: the selected row with fixed choices, otherwise the entry
// equal to the typed text, even if no row is selected.
bool TStringListEditor::CanDelete() const
{
    return HasChoices() ? m_selected >= 0 : IndexOf(m_text) >= 0;
}

// An index outside the list clears the selection. In free-text mode the text follows the row, so
// it is cleared too; with fixed choices the text belongs to the combo box and stays.
void TStringListEditor::Click(int32_t index)
{
    m_selected = index >= 0 && size_t(index) < m_entries.size() ? index : -1;
    if (!HasChoices())
        m_text = m_selected >= 0 ? m_entries[size_t(m_selected)] : std::u16string();
}

void TStringListEditor::Add()
{
    if (!CanAdd())
        return;
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), m_text, EntryLess);
    // The position is turned into an index before the insertion, which invalidates the iterator.
    const int32_t index = int32_t(at - m_entries.begin());
    m_entries.insert(at, m_text);
    Click(index);
}

void TStringListEditor::Delete()
{
    const int32_t index = HasChoices() ? (CanDelete() ? m_selected : -1) : IndexOf(m_text);
    // In free-text mode the row comes from the text, not from m_selected. A request that CanDelete
    // would refuse ends here without a change.
    if (index < 0)
        return;
    m_entries.erase(m_entries.begin() + index);
    // Selects the entry that moved into the gap, or the new last one: deleting row 2 of 3 leaves 2
    // entries, and min(2, 1) selects row 1.
    Click(m_entries.empty() ? -1 : std::min(index, int32_t(m_entries.size()) - 1));
}

// The current text is kept, so it can be added again to the emptied list.
void TStringListEditor::DeleteAll()
{
    m_entries.clear();
    m_selected = -1;
}

// Replaces the whole list with the lines of a text; nothing is merged with the earlier entries.
void TStringListEditor::Import(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    // The loop goes one step past the last character, so a final line without a line break is
    // still taken.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is one line end. In "a\r\nb" the break at 1 gives "a", the LF at 2 is skipped and
        // the next line starts at 3.
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Blank lines and lines that fail the check are dropped without a message. If none passes, the
    // list ends up empty.
    std::erase_if(lines,
                  [this](const std::u16string& line) { return line.empty() || (m_check && !m_check(line)); });
    std::sort(lines.begin(), lines.end(), EntryLess);
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    m_entries = std::move(lines);
    m_selected = -1;
}

// Writes UTF-8 with CR LF after each entry, the last one included. The byte order mark is added
// only when some character is not ASCII, so "a" gives a plain file and "é" one that starts with EF
// BB BF.
std::string StringListFileBytes(const std::vector<std::u16string>& entries)
{
    std::string out;
    bool ascii = true;
    for (const std::u16string& entry : entries) {
        ascii = ascii && std::all_of(entry.begin(), entry.end(), [](char16_t c) { return c < 0x80; });
        out += host::Utf16ToUtf8(entry);
        out += "\r\n";
    }
    return ascii ? out : "\xEF\xBB\xBF" + out;
}

// Leaves out the characters that Windows forbids in file names: "Mots : A/B" gives "Mots  AB.txt",
// with both spaces kept.
std::u16string ProposedStringListFileName(std::u16string_view caption)
{
    std::u16string name;
    for (char16_t c : caption)
        if (std::u16string_view(u"\"*/:<>?\\|").find(c) == std::u16string_view::npos)
            name += c;
    return name + u".txt";
}

// Works directly on the caller's editor, which must outlive the form. The mode is read here once,
// so the choices have to be set before construction.
TStrLstEditForm::TStrLstEditForm(TComponent* owner, TStringListEditor& editor)
    : TStdDlgForm(owner), m_editor(editor)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    if (auto* edit = Find<TEdit>("StrEdt"))
        edit->OnChange = [this, edit](TComponent*) {
            // ShowState writes to this box as well; without the test, its own write would call it
            // again.
            if (m_filling)
                return;
            m_editor.SetText(edit->GetWideCaption());
            ShowState();
        };
    if (auto* combo = Find<TComboBox>("PredefCmbBx")) {
        const bool choices = m_editor.HasChoices();
        combo->SetVisible(choices);
        if (auto* edit = Find<TEdit>("StrEdt"))
            edit->SetVisible(!choices);
        // The combo box takes the place of the entry box, so the main label and the initial focus
        // have to move to it.
        if (choices) {
            for (const std::u16string& choice : m_editor.Choices())
                combo->Items().AddW(choice);
            if (auto* label = Find<TLabel>("MainLbl"))
                label->SetFocusControl(combo);
            SetActiveControl(combo);
        }
        combo->OnChange = [this, combo](TComponent*) {
            if (m_filling)
                return;
            const int32_t index = combo->ItemIndex();
            const auto& choices = m_editor.Choices();
            // No selected row gives an empty text, which CanAdd refuses, so the Add button goes
            // off.
            m_editor.SetText(index >= 0 && size_t(index) < choices.size() ? choices[size_t(index)]
                                                                          : std::u16string());
            ShowState();
        };
    }
    if (auto* list = Find<TListBox>("StrLstBx"))
        list->OnClick = [this, list](TComponent*) {
            if (m_filling)
                return;
            m_editor.Click(list->ItemIndex());
            ShowState();
            // With fixed choices a click only marks the row to delete. In free-text mode the entry
            // is now in the box, selected so that typing replaces it.
            if (m_editor.HasChoices())
                return;
            if (auto* edit = Find<TEdit>("StrEdt")) {
                edit->SetFocus();
                edit->SelectAll();
            }
        };
    // Refreshes the controls after each action, so the actions below only have to change the
    // editor. A button the layout lacks is skipped.
    auto bind = [this](const char* name, std::function<void()> action) {
        if (auto* button = Find<TButton>(name))
            button->OnClick = [this, action = std::move(action)](TComponent*) {
                action();
                ShowState();
            };
    };
    bind("AddBtn", [this] { m_editor.Add(); });
    bind("DelBtn", [this] { m_editor.Delete(); });
    bind("DelAllBtn", [this] {
        if (ShowMessageBox("Voulez-vous vraiment supprimer tous les éléments de cette liste ?",
                           TMessageKind::Confirmation,
                           MessageButtons::Yes | MessageButtons::No) == ModalResult::Yes)
            m_editor.DeleteAll();
    });
    bind("LoadBtn", [this] {
        TOpenDialog dialog(nullptr);
        dialog.Title = "Importer";
        dialog.Filter = "Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*";
        dialog.Options |= openoption::ofPathMustExist | openoption::ofFileMustExist;
        // The result is ignored because ImportFile shows its own error message.
        if (dialog.Execute() && !dialog.Files.empty())
            (void)ImportFile(dialog.Files.front());
    });
    bind("SaveBtn", [this] {
        TSaveDialog dialog(nullptr);
        dialog.Title = "Exporter";
        dialog.Filter = "Fichiers texte (*.txt)|*.txt";
        dialog.Options |=
            openoption::ofOverwritePrompt | openoption::ofHideReadOnly | openoption::ofPathMustExist;
        // The caption is read at the click, since ShowStringListEditor sets it after this
        // constructor has run.
        dialog.FileName = ProposedStringListFileName(GetWideCaption());
        if (dialog.Execute() && !dialog.Files.empty())
            (void)ExportFile(dialog.Files.front());
    });
    // Hidden unless the caller asks for the two buttons.
    ShowImportExport(false);
    ShowState();
}

TStrLstEditForm::~TStrLstEditForm() = default;

void TStrLstEditForm::ShowImportExport(bool shown)
{
    for (const char* name : {"LoadBtn", "SaveBtn"})
        if (auto* button = Find<TButton>(name))
            button->SetVisible(shown);
}

// A file that cannot be read is reported and leaves the list as it was.
bool TStrLstEditForm::ImportFile(std::u16string_view fileName)
{
    host::TResult<std::u16string> text = ReadToolTextFile(fileName);
    if (!text) {
        ShowError(text.Error().Message);
        return false;
    }
    m_editor.Import(text.Value());
    ShowState();
    return true;
}

// Writes the entries as they stand in the dialog, including changes not yet accepted.
bool TStrLstEditForm::ExportFile(std::u16string_view fileName) const
{
    if (!WriteFileAtomically(fileName, StringListFileBytes(m_editor.Entries())).IsOk()) {
        ShowErrorFmtW("Impossible d'écrire le fichier \"%s\".", fileName);
        return false;
    }
    return true;
}

// Brings the controls in line with the editor. Call it after any change made to the editor from
// outside the form's handlers.
void TStrLstEditForm::ShowState()
{
    // Raised before the first write and lowered after the last, so the change and click handlers
    // ignore what is set here.
    m_filling = true;
    if (auto* list = Find<TListBox>("StrLstBx")) {
        const auto& entries = m_editor.Entries();
        // The rows are compared first and rebuilt only when they differ, as this runs at every
        // keystroke.
        bool same = list->Items().Count() == int32_t(entries.size());
        for (size_t i = 0; same && i < entries.size(); ++i)
            same = list->Items().GetW(int32_t(i)) == entries[i];
        if (!same) {
            list->Items().Clear();
            for (const std::u16string& entry : entries)
                list->Items().AddW(entry);
        }
        list->SetItemIndex(m_editor.Selected());
        // Scrolls to the first entry that begins with the typed text. An empty text would match
        // row 0 and send the list back to its top, so it is left out.
        if (const int32_t first = m_editor.FirstStartingWithText(); first >= 0 && !m_editor.Text().empty())
            list->SetTopIndex(first);
    }
    // Written only when different, so the text the user is typing is not set over itself.
    if (auto* edit = Find<TEdit>("StrEdt"); edit && edit->GetWideCaption() != m_editor.Text())
        edit->SetWideCaption(m_editor.Text());
    if (auto* combo = Find<TComboBox>("PredefCmbBx"); combo && m_editor.HasChoices()) {
        const auto& choices = m_editor.Choices();
        const auto at = std::find(choices.begin(), choices.end(), m_editor.Text());
        const int32_t index = at == choices.end() ? -1 : int32_t(at - choices.begin());
        if (combo->ItemIndex() != index)
            combo->SetItemIndex(index);
    }
    auto enable = [this](const char* name, bool on) {
        if (auto* button = Find<TButton>(name))
            button->SetEnabled(on);
    };
    enable("AddBtn", m_editor.CanAdd());
    enable("DelBtn", m_editor.CanDelete());
    enable("DelAllBtn", m_editor.CanDeleteAll());
    m_filling = false;
}

// Cancel leaves at once without questions. Any other button must pass the question about pending
// text and then the caller's closing check before the form closes with Ok.
void TStrLstEditForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // A text typed and not added yet: the user says whether to close without it.
    if (m_editor.CanAdd() &&
        AskConfirmationFmtW(
            "Voulez-vous vraiment fermer cette boîte de dialogue sans ajouter \"%s\" à la liste ?",
            m_editor.Text(), TMessageKind::Confirmation, 35) != ModalResult::Yes) {
        // The result None keeps the dialog open, so the user can still add the text.
        SetModalResult(ModalResult::None);
        return;
    }
    // The caller judges the whole list here, whereas the entry check sees one text at a time.
    if (m_closingCheck && !m_closingCheck(m_editor.Entries())) {
        SetModalResult(ModalResult::None);
        return;
    }
    SetModalResult(ModalResult::Ok);
}

// One slot shared by the program. The next free-text editor to open takes the text and empties the
// slot, so set it just before opening.
std::u16string& StringListEditorPreset()
{
    static std::u16string preset;
    return preset;
}

bool ShowStringListEditor(std::vector<std::u16string>& list, const TStringListSetup& setup)
{
    const int32_t maxLength = setup.MaxLength;
    // Joins the length limit and the caller's check, so additions and imports obey both. A limit
    // of 0 or less means none; the length counts UTF-16 units, so with 63 a text of 64 is refused.
    TStringListEditor editor(list, [maxLength, check = setup.Check](const std::u16string& text) {
        return (maxLength <= 0 || int32_t(text.size()) <= maxLength) && (!check || check(text));
    });
    editor.SetChoices(setup.Choices);
    // Takes the preset and empties it in one step. With fixed choices it is left in place, as the
    // text must be one of the choices.
    if (!editor.HasChoices())
        editor.SetText(std::exchange(StringListEditorPreset(), std::u16string()));
    TStrLstEditForm form(nullptr, editor);
    form.SetClosingCheck(setup.ClosingCheck);
    form.SetHelpContext(uint32_t(setup.HelpTopic));
    form.ShowImportExport(setup.ImportExport);
    if (auto* edit = dynamic_cast<TEdit*>(form.FindComponent("StrEdt")); edit && maxLength > 0)
        edit->SetMaxLength(maxLength);
    form.ShowState();
    // Init runs on a filled form, but the caption and main label are set after it and replace
    // whatever it put there.
    if (setup.Init)
        setup.Init(form);
    form.SetWideCaption(setup.Caption);
    if (auto* text = dynamic_cast<TLabel*>(form.FindComponent("MainLbl")))
        text->SetWideCaption(setup.Label);
    if (!platform::RunModalAccepted(form))
        return false;
    // The result comes back sorted and without duplicates, so the caller's order can change even
    // if the user edited nothing.
    list = editor.Entries();
    return true;
}

// Shortcut for callers that need no fixed choices, closing check or Init step; those fields of the
// setup keep their defaults.
bool ShowStringListEditor(std::vector<std::u16string>& list, std::u16string_view caption,
                          std::u16string_view label, int32_t helpTopic, int32_t maxLength,
                          const TEntryCheck& check, bool importExport)
{
    TStringListSetup setup;
    setup.Caption = caption;
    setup.Label = label;
    setup.HelpTopic = helpTopic;
    setup.MaxLength = maxLength;
    setup.Check = check;
    setup.ImportExport = importExport;
    return ShowStringListEditor(list, setup);
}

} // namespace dialogs
