/*
 * Runs the dialogs behind the table commands. A command takes its proposals from the general
 * options, and where needed from the document's selection, shows a modal form, and after
 * acceptance stores the choices and calls the matching editing action. Helpers at the top look
 * controls up by name, and free functions work out separators, columns and rows from the selected
 * paragraphs. The insert form calls those functions again when its controls change. Forms only
 * collect and check values; the command reads them after the modal run, while the form still
 * exists, and cancelling leaves the options as they were.
 */
#include "dialogs/format/TableDialogs.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "editing/Actions.h"
#include "editing/tables/Tables.h"
#include "host/shell/Files.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

namespace {

// The code a non-breaking hyphen has in paragraph text; CountSeparators counts it as a plain
// hyphen.
constexpr char16_t NonBreakingHyphen = 12;
// Bits of the general options' Flags, with opposite senses for the radio buttons: this one set
// means the second button of the insert form, while ShiftLeftFlag set means the first button of
// the delete form.
constexpr uint32_t ShiftDownFlag = 0x4000;
constexpr uint32_t ShiftLeftFlag = 0x2000;
constexpr const char EmptyValue[] = "Cette valeur ne peut pas être vide";

// The fallback is returned only when no TValEdit has that name; it does not replace an invalid
// entry, which Accept has to catch beforehand.
int32_t EditValue(const TForm& form, const char* name, int32_t fallback)
{
    auto* edit = dynamic_cast<TValEdit*>(form.FindComponent(name));
    return edit ? edit->Value() : fallback;
}

// A missing edit counts as valid, so a form whose layout lacks the control can still be accepted.
bool ValidEdit(const TForm& form, const char* name)
{
    auto* edit = dynamic_cast<TValEdit*>(form.FindComponent(name));
    return !edit || edit->Validate();
}

void SetupCount(const TForm& form, const char* name, int32_t maximum, int32_t value)
{
    if (auto* edit = dynamic_cast<TUpDownEdit*>(form.FindComponent(name))) {
        edit->SetSepDigits(0);
        edit->SetMin(1);
        edit->SetMax(maximum);
        edit->Increment = 1;
        // Stored options may lie outside the range, so the proposal is clamped: a stored 0 shows
        // as 1, and 200 columns with a maximum of 63 shows as 63.
        edit->SetValue(std::clamp(value, 1, maximum));
    }
}

bool IsChecked(const TForm& form, const char* name)
{
    auto* radio = dynamic_cast<TRadioButton*>(form.FindComponent(name));
    return radio && radio->Checked();
}

void Check(const TForm& form, const char* name)
{
    // A button already checked is left alone, so no second change is set off for it.
    if (auto* radio = dynamic_cast<TRadioButton*>(form.FindComponent(name)); radio && !radio->Checked())
        radio->SetChecked(true);
}

/// The "&Autre :" edit: enabled while its button is checked, focused when it was just checked.
void EnableOtherEdit(TForm& form, bool focus)
{
    auto* edit = dynamic_cast<TEdit*>(form.FindComponent("OtherEdit"));
    if (!edit)
        return;
    const bool on = IsChecked(form, "OtherRadio");
    edit->SetEnabled(on);
    // The insert form also gets here from its constructor, before it is shown, so focus moves only
    // on a visible form.
    if (on && focus && form.Visible())
        form.SetActiveControl(edit);
}

/// The "&Autre :" text is empty: says so and focuses it.
bool OtherIsEmpty(TForm& form)
{
    auto* edit = dynamic_cast<TEdit*>(form.FindComponent("OtherEdit"));
    // The text matters only while its own button is checked; with another separator chosen, an
    // empty edit does not block OK.
    if (!IsChecked(form, "OtherRadio") || !edit || !edit->GetWideCaption().empty())
        return false;
    ShowInformation(EmptyValue);
    if (form.Visible())
        form.SetActiveControl(edit);
    return true;
}

char16_t OtherCharacter(const TForm& form)
{
    auto* edit = dynamic_cast<TEdit*>(form.FindComponent("OtherEdit"));
    const std::u16string text = edit ? edit->GetWideCaption() : std::u16string();
    // Empty text yields ParagraphSeparator, whose code 2 is below 32. Both Separator methods
    // therefore treat it like a typed control character: paragraph marks in the insert form, a tab
    // in the table-to-text form.
    return text.empty() ? ParagraphSeparator : text.front();
}

bool RunForm(TStdDlgForm& form)
{
    return platform::RunModalAccepted(form);
}

class TLocalTableHost final : public TTableDialogHost {
public:
    bool IsDefaultTableFile(const model::TDoc& doc) override
    {
        // An unsaved document has an empty name and must not match, even if the default path were
        // empty too.
        return !doc.FileName.empty() && doc.FileName == GetDefaultTableFileName();
    }
    bool DefaultTableFileExists() override { return FileExists(GetDefaultTableFileName()); }
    bool RemoveDefaultTableFile() override
    {
        const std::u16string path = GetDefaultTableFileName();
        // A file that is already gone counts as removed, so the caller can disable "Rétablir" in
        // that case as well.
        return !FileExists(path) || host::RemoveFile(host::Utf16ToUtf8(path));
    }
    void EditDefaultTableFile() override {}
};

} // namespace

TTableDialogHost::~TTableDialogHost() = default;

TTableDialogHost& LocalTableDialogHost()
{
    // One host is shared for the life of the process; callers borrow the reference and must not
    // delete it.
    static TLocalTableHost host;
    return host;
}

// ---- the text to convert

int32_t CountSeparators(std::u16string_view text, char16_t separator)
{
    // The wider matching applies only when the separator is '-'. The text "a-b–c" gives 2 for a
    // hyphen, but 1 when the en dash itself is the separator.
    int32_t count = 0;
    for (const char16_t c : text)
        if (c == separator ||
            (separator == u'-' && (c == NonBreakingHyphen || c == u'\u2013' || c == u'\u2014')))
            ++count;
    return count;
}

char16_t GuessTextSeparator(const std::vector<std::u16string>& paragraphs)
{
    if (paragraphs.empty())
        return ParagraphSeparator;
    // The order decides when several candidates fit. For "a,b-c" and "d,e-f", tab fails with a
    // count of 0, then comma occurs once in both and wins before the hyphen is tried. A single
    // paragraph needs only one occurrence.
    for (const char16_t candidate : {u'\t', u',', u'-'}) {
        const int32_t first = CountSeparators(paragraphs.front(), candidate);
        if (first > 0 && std::all_of(paragraphs.begin(), paragraphs.end(), [&](const std::u16string& text) {
                return CountSeparators(text, candidate) == first;
            }))
            return candidate;
    }
    return ParagraphSeparator;
}

int32_t ColumnsForSeparator(const std::vector<std::u16string>& paragraphs, char16_t separator)
{
    if (separator == ParagraphSeparator || paragraphs.empty())
        return 1;
    // Starting from the limit caps the result at 63 while the loop looks for the minimum. "a,b,c"
    // and "a,b" give 3 and 2 columns, so the result is 2.
    int32_t columns = MaxRowCells;
    for (const std::u16string& text : paragraphs)
        columns = std::min(columns, CountSeparators(text, separator) + 1);
    return columns;
}

int32_t RowsForParagraphs(int32_t paragraphs, int32_t columns)
{
    // Adding columns - 1 before the integer division rounds up: 7 paragraphs in 3 columns give (7
    // + 2) / 3 = 3 rows. A count of zero or less avoids the division and gives one row per
    // paragraph.
    return columns <= 0 ? paragraphs : (paragraphs + columns - 1) / columns;
}

std::vector<std::u16string> SelectedParagraphTexts(model::TDoc& doc)
{
    std::vector<std::u16string> texts;
    // An empty result is what puts the insert form in insert mode, so having no selection must
    // return no texts rather than one empty text.
    if (!doc.Select().HasSelection() || doc.Select().Ranges().GetCount() == 0)
        return texts;
    // Only the first range is read; ShowInsertTableDialog turns down multiple selections before
    // calling this.
    const model::TDocRange range = doc.Select().Ranges().GetRange(0);
    int32_t last = std::min(range.End.Paragraph, doc.ParagraphCount() - 1);
    // A selection ending at the start of a paragraph does not take that paragraph.
    if (range.End.Offset == 0 && last > range.Start.Paragraph)
        --last;
    // A selection from paragraph 2, offset 3, to paragraph 4, offset 0, ends with last = 3:
    // paragraph 2 is taken from offset 3 and paragraph 3 in full. An empty paragraph in between
    // still adds an empty string, because the number of texts becomes the number of rows.
    for (int32_t p = std::max(range.Start.Paragraph, 0); p <= last; ++p) {
        const model::TPar& paragraph = *doc.Paragraph(p);
        const int32_t length = paragraph.Length() - 1; // without its end
        const int32_t start = p == range.Start.Paragraph ? std::clamp(range.Start.Offset, 0, length) : 0;
        // The lower bound is start, so the end pointer can never come before the start pointer
        // when the string is built.
        const int32_t end = p == range.End.Paragraph ? std::clamp(range.End.Offset, start, length) : length;
        const model::TParText text(paragraph);
        // The characters are copied into a string of their own, so the result does not depend on
        // the temporary paragraph text.
        texts.emplace_back(text.Data() + start, text.Data() + end);
    }
    return texts;
}

bool SplitKeepsRowsWithinLimit(const std::vector<TRowCells>& rows, int32_t columns)
{
    // Splitting into one column adds no cells, so even a row already at the limit passes.
    if (columns < 2)
        return true;
    return std::all_of(rows.begin(), rows.end(), [columns](const TRowCells& row) {
        // Each selected cell becomes `columns` cells, a gain of columns - 1. A row of 60 cells
        // with 2 selected gives 62 for two columns, which fits, and 64 for three, which does not.
        // The 64-bit arithmetic keeps the product from overflowing.
        return int64_t(row.Cells) + int64_t(columns - 1) * row.Selected <= MaxRowCells;
    });
}

std::vector<TRowCells> SelectedCellsPerRow(model::TDoc& doc)
{
    std::vector<TRowCells> rows;
    const std::vector<int32_t> selected = editing::SelectedCellStarts(doc);
    if (selected.empty())
        return rows;
    // The table is the one holding the first selected cell. Its rows without selected cells are
    // listed too, with Selected at 0.
    for (const editing::TRowSpan& row : editing::TableRowSpans(doc, selected.front())) {
        TRowCells counts;
        for (const model::TDocRange& cell : editing::RowCellRanges(doc, row)) {
            ++counts.Cells;
            // A cell is recognised by its first paragraph, the same key that SelectedCellStarts
            // returns.
            if (std::find(selected.begin(), selected.end(), cell.Start.Paragraph) != selected.end())
                ++counts.Selected;
        }
        rows.push_back(counts);
    }
    return rows;
}

// ---- "Insérer un tableau"

TInsTableForm::TInsTableForm(TComponent* owner, std::vector<std::u16string> paragraphs, int32_t columns,
                             int32_t rows, TTableDialogHost& host, bool editingDefaultFile)
    : TStdDlgForm(owner), m_paragraphs(std::move(paragraphs)), m_host(host)
{
    // A failed layout load does not stop the constructor: LayoutStatus keeps the outcome, and the
    // lookups by name below are checked for null.
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(37600);
    // In convert mode these counts are provisional; the ControlChange call at the end replaces
    // them with values worked out from the paragraphs.
    SetupCount(*this, "ColumnsEdit", MaxRowCells, columns);
    SetupCount(*this, "RowsEdit", 16384, rows);
    auto* separators = Find<TControl>("SeparatorGroup");
    auto* size = Find<TControl>("SizeGroup");
    if (!ConvertMode()) {
        SetWideCaption(u"Insérer un tableau");
        if (separators)
            separators->Hide();
        // With the separator group hidden, the size group is centred across the client width.
        if (size)
            size->SetLeft((ClientWidth() - size->Width()) / 2);
    } else {
        SetWideCaption(u"Convertir le texte en tableau");
        if (separators && size)
            size->SetTop(separators->Top() + separators->Height() - size->Height());
        if (auto* other = Find<TEdit>("OtherEdit")) {
            other->SetMaxLength(1);
            // The preset hyphen is also what makes a guessed hyphen work, since that guess checks
            // "OtherRadio" and Separator then reads this text.
            other->SetWideCaption(u"-");
        }
        const char16_t guessed = GuessTextSeparator(m_paragraphs);
        Check(*this, guessed == u'\t'  ? "TabRadio"
                     : guessed == u',' ? "CommaRadio"
                     : guessed == u'-' ? "OtherRadio"
                                       : "ParagraphRadio");
        // When converting, the row count follows from the paragraphs and the columns, so it is
        // shown but cannot be typed.
        if (auto* rowsEdit = Find<TValEdit>("RowsEdit"))
            rowsEdit->SetEnabled(false);
    }
    for (const char* name : {"ParagraphRadio", "TabRadio", "CommaRadio", "OtherRadio"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = [this, radio](TComponent*) {
                // Reacts only to the button that is now checked, not to one that has just lost its
                // check.
                if (radio->Checked())
                    ControlChange(radio);
            };
    for (const char* name : {"ColumnsEdit", "OtherEdit"})
        if (auto* edit = Find<TEdit>(name))
            edit->OnChange = [this, edit](TComponent*) {
                ControlChange(edit);
            };
    // The answer is kept in a field because "Rétablir" can remove the file while the dialog is
    // open.
    m_restoreEnabled = m_host.DefaultTableFileExists();
    if (auto* button = Find<TButton>("DefaultsButton")) {
        button->SetEnabled(!editingDefaultFile);
        // The form owns the menu, so the raw pointers held by the handlers below refer to objects
        // that live with the form.
        auto* menu = new TPopupMenu(this);
        auto item = [menu](std::u16string_view caption, std::function<void()> act) {
            auto* entry = new TMenuItem(menu);
            entry->SetCaptionW(caption);
            entry->OnClick = [act](TMenuItem*) {
                act();
            };
            menu->Items()->Add(entry);
            return entry;
        };
        item(u"Modifier", [this] { EditDefaults(); });
        TMenuItem* restore = item(u"Rétablir", [this] { RestoreDefaults(); });
        // The state is read at each opening of the menu, not once here, so a successful restore
        // disables the entry the next time.
        menu->OnBeforePopup = [this, restore](TPopupMenu*) {
            restore->SetEnabled(m_restoreEnabled);
        };
        button->OnClick = [menu, button](TComponent*) {
            const host::TPoint below = button->ClientToScreen({0, button->Height()});
            menu->Popup(below.X, below.Y);
        };
    }
    // Until now ControlChange returned at once, so setting up the controls could not trigger
    // calculations on a half-prepared form. In convert mode one explicit call now fills in both
    // counts.
    m_ready = true;
    if (ConvertMode())
        ControlChange(nullptr);
}

void TInsTableForm::ControlChange(TComponent* sender)
{
    // m_ready also guards against re-entry: it is false while this method writes the edits, so an
    // OnChange raised by its own SetValue returns here.
    if (!m_ready || !ConvertMode())
        return;
    auto* columnsEdit = Find<TValEdit>("ColumnsEdit");
    const bool fromColumns = sender && sender == columnsEdit;
    // An unfinished or invalid column entry leaves the row count unchanged until it can be read.
    if (fromColumns && !columnsEdit->IsValid())
        return;
    m_ready = false;
    EnableOtherEdit(*this, sender == FindComponent("OtherRadio"));
    const char16_t separator = Separator();
    // A typed column count is kept; any other change replaces it with the one the separator gives.
    if (!fromColumns && columnsEdit)
        columnsEdit->SetValue(ColumnsForSeparator(m_paragraphs, separator));
    int32_t rows = int32_t(m_paragraphs.size());
    // With paragraph marks, typed columns spread the paragraphs over rows: 7 paragraphs and 3
    // columns show 3 rows. With a comma, the same 7 paragraphs stay 7 rows, one for each.
    if (separator == ParagraphSeparator && fromColumns)
        rows = RowsForParagraphs(rows, columnsEdit->Value());
    if (auto* rowsEdit = Find<TValEdit>("RowsEdit"))
        rowsEdit->SetValue(std::clamp(rows, 1, 16384));
    m_ready = true;
}

char16_t TInsTableForm::Separator() const
{
    if (IsChecked(*this, "TabRadio"))
        return u'\t';
    if (IsChecked(*this, "CommaRadio"))
        return u',';
    if (IsChecked(*this, "OtherRadio")) {
        // A control character typed stands for paragraph marks.
        const char16_t c = OtherCharacter(*this);
        return c < 32 ? ParagraphSeparator : c;
    }
    return ParagraphSeparator;
}

int32_t TInsTableForm::Columns() const
{
    return EditValue(*this, "ColumnsEdit", 1);
}

int32_t TInsTableForm::Rows() const
{
    return EditValue(*this, "RowsEdit", 1);
}

bool TInsTableForm::Accept()
{
    if (!ValidEdit(*this, "ColumnsEdit") || !ValidEdit(*this, "RowsEdit"))
        return false;
    // The check for a typed character applies only in convert mode; in insert mode the separator
    // group is hidden.
    return !(ConvertMode() && OtherIsEmpty(*this));
}

void TInsTableForm::EditDefaults()
{
    // The flag must be set along with the cancel result: ShowInsertTableDialog sees a form that
    // was not accepted, and only DefaultsWanted tells this apart from a plain cancel.
    m_editDefaults = true;
    SetModalResult(ModalResult::Cancel);
}

void TInsTableForm::RestoreDefaults()
{
    if (ShowMessageBox(
            "Voulez-vous rétablir les propriétés par défaut d'origine pour les nouveaux tableaux ?",
            TMessageKind::Confirmation, MessageButtons::Yes | MessageButtons::No) != ModalResult::Yes)
        return;
    // If the file could not be removed the entry stays enabled, so the user can try again.
    if (m_host.RemoveDefaultTableFile())
        m_restoreEnabled = false;
}

void TInsTableForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    // Cancel must not go through Accept, or an invalid entry would raise a message when the user
    // only wants to leave.
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool SelectionHoldsComplexObjects(model::TDoc& doc)
{
    if (!doc.Select().HasSelection() || doc.Select().Ranges().GetCount() == 0)
        return false;
    const model::TDocRange range = doc.Select().Ranges().GetRange(0);
    const auto before = [](const model::TDocPosition& a, const model::TDocPosition& b) {
        return a.Paragraph != b.Paragraph ? a.Paragraph < b.Paragraph : a.Offset < b.Offset;
    };
    // The selection is half-open: a position at its start is inside, one at its end is not. A
    // bookmark that ends inside is caught, while one that encloses the whole selection with both
    // ends outside is not.
    const auto inside = [&](const model::TDocPosition& p) {
        return !before(p, range.Start) && before(p, range.End);
    };
    for (const auto& field : doc.Fields().All()) {
        if (!field)
            continue;
        if (field->Kind == model::ObjectKind::Bookmark && (inside(field->Start) || inside(field->End)))
            return true;
        // A field over several paragraphs cannot be cut into cells.
        if (field->Kind == model::ObjectKind::Field && field->Start.Paragraph != field->End.Paragraph &&
            before(field->Start, range.End) && before(range.Start, field->End))
            return true;
    }
    return false;
}

bool ShowInsertTableDialog(model::TDoc& doc, TTableDialogHost& host)
{
    if (doc.Select().HasSelection() && doc.Select().Ranges().GetCount() > 1) {
        ShowInformation("Un certain nombre de fragments non contigus sont actuellement sélectionnés dans ce "
                        "document. La commande utilisée ne peut pas s'appliquer à une sélection "
                        "multiple.\r\rVeuillez sélectionner un fragment unique et recommencer.");
        return false;
    }
    if (SelectionHoldsComplexObjects(doc)) {
        ShowInformation(
            "Cette action ne peut pas s'appliquer à une sélection qui comprend des signets ou des "
            "champs de structure complexe.");
        return false;
    }
    TGeneralOptions& options = GeneralOptions();
    std::vector<std::u16string> paragraphs = SelectedParagraphTexts(doc);
    // Noted before the paragraphs are moved into the form, after which the local vector no longer
    // tells the mode.
    const bool convert = !paragraphs.empty();
    auto form = std::make_unique<TInsTableForm>(nullptr, std::move(paragraphs), options.TblData[0],
                                                options.InsTableRows, host, host.IsDefaultTableFile(doc));
    if (!RunForm(*form)) {
        if (form->DefaultsWanted())
            host.EditDefaultTableFile();
        return false;
    }
    // A conversion leaves the stored counts alone, since its columns and rows come from the text
    // rather than from a preference for new tables.
    if (convert)
        return editing::actions::TextToTable(doc,
                                             {form->Columns(), form->Rows(), int32_t(form->Separator())});
    // The column count fits one byte because the edit's maximum is 63.
    options.TblData[0] = uint8_t(form->Columns());
    options.InsTableRows = form->Rows();
    return editing::actions::InsertTable(doc, {form->Rows(), form->Columns(), 0});
}

// ---- "Fractionner les cellules"

TSplitCellsForm::TSplitCellsForm(TComponent* owner, int32_t columns, int32_t rows,
                                 std::vector<TRowCells> cells)
    : TStdDlgForm(owner), m_cells(std::move(cells))
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(37610);
    SetupCount(*this, "ColumnsEdit", MaxRowCells, columns);
    SetupCount(*this, "RowsEdit", MaxRowCells, rows);
}

int32_t TSplitCellsForm::Columns() const
{
    return EditValue(*this, "ColumnsEdit", 2);
}

int32_t TSplitCellsForm::Rows() const
{
    return EditValue(*this, "RowsEdit", 1);
}

bool TSplitCellsForm::Accept()
{
    if (!ValidEdit(*this, "ColumnsEdit") || !ValidEdit(*this, "RowsEdit"))
        return false;
    // Checked after the edits are valid, because the limit depends on the column count. With no
    // rows recorded the check passes.
    if (!SplitKeepsRowsWithinLimit(m_cells, Columns())) {
        ShowWarning("Cette opération dépasserait le nombre maximal de colonnes autorisé dans une ligne de "
                    "tableau.");
        return false;
    }
    return true;
}

void TSplitCellsForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool ShowSplitCellsDialog(model::TDoc& doc)
{
    TGeneralOptions& options = GeneralOptions();
    auto form = std::make_unique<TSplitCellsForm>(nullptr, options.TblData[1], options.TblData[2],
                                                  SelectedCellsPerRow(doc));
    if (!RunForm(*form))
        return false;
    const int32_t columns = form->Columns(), rows = form->Rows();
    // Both choices are stored before the one-by-one case is examined, so that case still keeps the
    // row count of 1 and only its column count is replaced.
    options.TblData[1] = uint8_t(columns);
    options.TblData[2] = uint8_t(rows);
    if (columns == 1 && rows == 1) {
        // Nothing to split; next time the dialog proposes two columns.
        options.TblData[1] = 2;
        return false;
    }
    return editing::actions::SplitCells(doc, {rows, columns});
}

// ---- "Supprimer les cellules", "Insérer des cellules"

TShiftCellsForm::TShiftCellsForm(TComponent* owner, bool deleting, bool second)
    : TStdDlgForm(owner), m_deleting(deleting)
{
    // m_deleting is set before this body runs, so ClassName already gives the name that fits the
    // chosen variant.
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(deleting ? 37620 : 37625);
    Check(*this, second ? "SecondRadio" : "FirstRadio");
}

bool TShiftCellsForm::Second() const
{
    // If neither button is checked, or the control is missing, this gives false and the first
    // choice applies.
    return IsChecked(*this, "SecondRadio");
}

bool ShowDeleteCellsDialog(model::TDoc& doc)
{
    const editing::TTableSelection kind = editing::TableSelectionKind(doc);
    if (kind == editing::TTableSelection::WholeRows || kind == editing::TTableSelection::WholeTable) {
        // Whole rows or a whole table leave no cells to shift, so no question is asked. The cast
        // relies on both enumerations giving these two kinds the same values.
        editing::actions::DeleteCells(doc, editing::TCellDeletion(kind));
        return true;
    }
    // A reference, so the assignment after the dialog writes straight into the general options
    // without touching the other bits.
    uint32_t& flags = GeneralOptions().Flags;
    // The first button ("vers la gauche") is the one the flag checks.
    auto form = std::make_unique<TShiftCellsForm>(nullptr, true, (flags & ShiftLeftFlag) == 0);
    if (!RunForm(*form))
        return false;
    const bool left = !form->Second();
    flags = left ? flags | ShiftLeftFlag : flags & ~ShiftLeftFlag;
    editing::actions::DeleteCells(doc,
                                  left ? editing::TCellDeletion::ShiftLeft : editing::TCellDeletion::ShiftUp);
    return true;
}

bool ShowInsertCellsDialog(model::TDoc& doc)
{
    uint32_t& flags = GeneralOptions().Flags;
    // Here a set flag checks the second button, the reverse of the delete command, so the test is
    // != 0.
    auto form = std::make_unique<TShiftCellsForm>(nullptr, false, (flags & ShiftDownFlag) != 0);
    if (!RunForm(*form))
        return false;
    const bool down = form->Second();
    flags = down ? flags | ShiftDownFlag : flags & ~ShiftDownFlag;
    return editing::actions::InsertCells(doc, down ? editing::TCellInsertion::ShiftDown
                                                   : editing::TCellInsertion::ShiftRight);
}

// ---- "Convertir le tableau en texte"

TTableToTextForm::TTableToTextForm(TComponent* owner, int32_t separator) : TStdDlgForm(owner)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(37640);
    auto* other = Find<TEdit>("OtherEdit");
    if (other) {
        other->SetMaxLength(1);
        other->SetWideCaption(u"-");
    }
    // Paragraph marks have to be tested before the range below 32, because their code 2 falls in
    // it too. A stored 9 then checks the tab button, and a stored ';' checks "OtherRadio" and
    // replaces the preset hyphen.
    if (separator == ParagraphSeparator)
        Check(*this, "ParagraphRadio");
    else if (separator == u',')
        Check(*this, "CommaRadio");
    else if (separator < 32)
        Check(*this, "TabRadio");
    else {
        Check(*this, "OtherRadio");
        if (other)
            other->SetWideCaption(std::u16string(1, char16_t(separator)));
    }
    for (const char* name : {"ParagraphRadio", "TabRadio", "CommaRadio", "OtherRadio"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = [this, radio](TComponent*) {
                if (radio->Checked())
                    ControlChange(radio);
            };
    // Checking a button above happened before the handlers were attached, so the edit's enabled
    // state is set here, without moving focus.
    EnableOtherEdit(*this, false);
}

void TTableToTextForm::ControlChange(TComponent* sender)
{
    EnableOtherEdit(*this, sender == FindComponent("OtherRadio"));
}

char16_t TTableToTextForm::Separator() const
{
    if (IsChecked(*this, "ParagraphRadio"))
        return ParagraphSeparator;
    if (IsChecked(*this, "CommaRadio"))
        return u',';
    if (IsChecked(*this, "OtherRadio")) {
        const char16_t c = OtherCharacter(*this);
        // A control character, or the code 2 that OtherCharacter gives for empty text, falls back
        // to a tab, unlike in the insert form, where it means paragraph marks.
        return c < 32 ? u'\t' : c;
    }
    return u'\t';
}

bool TTableToTextForm::Accept()
{
    return !OtherIsEmpty(*this);
}

void TTableToTextForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool ShowTableToTextDialog(model::TDoc& doc)
{
    TGeneralOptions& options = GeneralOptions();
    auto form = std::make_unique<TTableToTextForm>(nullptr, options.TableToTextCellSep);
    if (!RunForm(*form))
        return false;
    const char16_t separator = form->Separator();
    // A character above 255 does not fit the setting: it is used, and the setting stays.
    if (separator <= 0xFF)
        options.TableToTextCellSep = separator;
    editing::actions::TableToText(doc, separator);
    return true;
}

} // namespace dialogs
