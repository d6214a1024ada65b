#pragma once

// The small table dialogs of the "Tableau" menu: "Insérer un tableau" (or "Convertir le texte en
// tableau" over a selection), "Fractionner les cellules", "Supprimer les cellules", "Insérer des cellules"
// and "Convertir le tableau en texte". Each asks its numbers and choices, keeps them in the settings and
// runs its table action as one step that can be undone.

#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// What the insert-table dialog needs of the shell: the default table file, which new tables copy.
class TTableDialogHost {
public:
    virtual ~TTableDialogHost();
    /// The document is the default table file itself.
    virtual bool IsDefaultTableFile(const model::TDoc& doc) = 0;
    virtual bool DefaultTableFileExists() = 0;
    /// "Rétablir": the file is closed when open and deleted; false when it could not be deleted.
    virtual bool RemoveDefaultTableFile() = 0;
    /// "Modifier": the file opens (made when missing) with its first table selected.
    virtual void EditDefaultTableFile() = 0;
};

/// A host on the default table file's path, for dialogs run outside the shell: it cannot open documents.
TTableDialogHost& LocalTableDialogHost();

// ---- the text to convert into a table

/// Separator codes: paragraph marks, or the character itself.
constexpr char16_t ParagraphSeparator = 2;
/// The most cells a table row holds.
constexpr int32_t MaxRowCells = 63;

/// How often the separator occurs in the text; a hyphen also counts the non-breaking hyphen and the
/// en and em dashes.
int32_t CountSeparators(std::u16string_view text, char16_t separator);
/// The separator found the same non-zero number of times in every paragraph: tab, comma, then hyphen;
/// paragraph marks when none is.
char16_t GuessTextSeparator(const std::vector<std::u16string>& paragraphs);
/// The column count the separator gives: 1 for paragraph marks, else the smallest count + 1 over the
/// paragraphs, at most 63.
int32_t ColumnsForSeparator(const std::vector<std::u16string>& paragraphs, char16_t separator);
/// The rows of paragraphs converted by paragraph marks into that many columns (rounded up).
int32_t RowsForParagraphs(int32_t paragraphs, int32_t columns);
/// The selected text of each selected paragraph, from the selection's start to its end.
std::vector<std::u16string> SelectedParagraphTexts(model::TDoc& doc);

/// The selection holds a bookmark's end or a field over several paragraphs: it cannot become a table.
bool SelectionHoldsComplexObjects(model::TDoc& doc);

/// One row of a table for splitting cells: its cells and how many of them are selected.
struct TRowCells {
    int32_t Cells = 0;
    int32_t Selected = 0;
};
/// Splitting each selected cell into `columns` keeps every row within 63 cells.
bool SplitKeepsRowsWithinLimit(const std::vector<TRowCells>& rows, int32_t columns);
/// The rows of the caret's table with their selected cells.
std::vector<TRowCells> SelectedCellsPerRow(model::TDoc& doc);

// ---- the forms

/// "Insérer un tableau", or "Convertir le texte en tableau" when paragraphs are given.
class TInsTableForm : public platform::TStdDlgForm {
public:
    /// `paragraphs` empty: insert mode with the counts given; otherwise the counts are guessed.
    TInsTableForm(platform::TComponent* owner, std::vector<std::u16string> paragraphs, int32_t columns,
                  int32_t rows, TTableDialogHost& host, bool editingDefaultFile);
    const char* ClassName() const override { return "TInsTableForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    bool ConvertMode() const { return !m_paragraphs.empty(); }
    /// What changes when a control changes (convert mode): the other edit, the counts.
    void ControlChange(platform::TComponent* sender);
    /// OK: valid counts, a character typed for "&Autre :".
    bool Accept();
    int32_t Columns() const;
    int32_t Rows() const;
    /// ParagraphSeparator or the character.
    char16_t Separator() const;
    /// "Modifier" of "Propriétés par défaut": closes the dialog and asks the default table file open.
    void EditDefaults();
    /// "Rétablir": after a question, the default table file goes.
    void RestoreDefaults();
    bool DefaultsWanted() const { return m_editDefaults; }
    bool RestoreEnabled() const { return m_restoreEnabled; }
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::vector<std::u16string> m_paragraphs;
    TTableDialogHost& m_host;
    bool m_ready = false;
    bool m_editDefaults = false;
    bool m_restoreEnabled = false;
};

/// "Fractionner les cellules": columns and rows, and the selected cells per row for the check.
class TSplitCellsForm : public platform::TStdDlgForm {
public:
    TSplitCellsForm(platform::TComponent* owner, int32_t columns, int32_t rows, std::vector<TRowCells> cells);
    const char* ClassName() const override { return "TSplitCellsForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    bool Accept();
    int32_t Columns() const;
    int32_t Rows() const;
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::vector<TRowCells> m_cells;
};

/// "Supprimer les cellules" and "Insérer des cellules": two ways to move the other cells.
class TShiftCellsForm : public platform::TStdDlgForm {
public:
    /// `deleting`: "Décaler vers la &gauche" / "Décaler vers le &haut"; else "Décaler vers la &droite" /
    /// "Décaler vers le &bas". `second` checks the second button.
    TShiftCellsForm(platform::TComponent* owner, bool deleting, bool second);
    const char* ClassName() const override { return m_deleting ? "TDelCellsForm" : "TInsCellsForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// The second button is checked.
    bool Second() const;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    bool m_deleting;
};

/// "Convertir le tableau en texte": the character between the cells' texts.
class TTableToTextForm : public platform::TStdDlgForm {
public:
    TTableToTextForm(platform::TComponent* owner, int32_t separator);
    const char* ClassName() const override { return "TTableToTextForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    void ControlChange(platform::TComponent* sender);
    bool Accept();
    /// ParagraphSeparator, a tab, a comma or the character typed (a control character is a tab).
    char16_t Separator() const;
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
};

/// The commands. The insert-table command refuses a multiple selection; the table-to-text one uses a
/// character above 255 without storing it (the setting holds one byte).
bool ShowInsertTableDialog(model::TDoc& doc, TTableDialogHost& host);
bool ShowSplitCellsDialog(model::TDoc& doc);
bool ShowInsertCellsDialog(model::TDoc& doc);
bool ShowDeleteCellsDialog(model::TDoc& doc);
bool ShowTableToTextDialog(model::TDoc& doc);

} // namespace dialogs
