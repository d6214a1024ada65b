/*
 * The open and save dialogs with an added area holding a folder list, a check box and, when
 * wanted, a file preview. Run prepares the folder bar and then executes the desktop dialog, which
 * calls back into DoLayout and the change handlers while it is up. Those handlers keep the combo
 * and the preview in line with the current folder, file and type. The folder bar exists only
 * during a run, so they test for it first. OpenDocuments wraps one such run in a request
 * structure.
 */
#include "dialogs/tools/OpenDialogs.h"

#include "dialogs/tools/FilePreview.h"
#include "dialogs/tools/FolderHistory.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/CommonDialogs.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/PathDisplay.h"

#include <algorithm>

namespace dialogs {

using namespace platform;

int32_t OpenDialogAreaWidth(bool preview, int32_t screenWidth)
{
    // The wide area needs both conditions: a preview on a screen 1023 pixels wide still gets 160.
    return preview && screenWidth >= 1024 ? 280 : 160;
}

const char* FolderBarCheckCaption(bool saveDialog)
{
    return saveDialog ? "Déplacer le fichier" : "Ouvrir en lecture seule";
}

namespace {
constexpr int32_t BarLabelHeight = 16, BarComboHeight = 24, BarCheckHeight = 22, BarGap = 4;
}

TExOpenDialog::TExOpenDialog(TComponent* owner) : TOpenDialog(owner) {}

TExOpenDialog::~TExOpenDialog() = default;

// Returns the shared list of the options, not a copy. PictureMode must be set before the dialog
// runs, as Run picks the history through this.
TFileList& TExOpenDialog::History() const
{
    return PictureMode ? GetOptionsHolder().PicPaths : GetOptionsHolder().DocPaths;
}

bool TExOpenDialog::Execute()
{
    return Run(false);
}

bool TExSaveDialog::Execute()
{
    return Run(true);
}

// CheckBoxWanted goes in as the wish to show the box and comes out as whether it was ticked, so a
// caller using the same object again must set it again.
bool TExOpenDialog::Run(bool save)
{
    m_save = save;
    ExtraAreaWidth =
        OpenDialogAreaWidth(PreviewWanted, host::SystemMetrics().Metric(host::TSysMetric::ScreenWidth));
    // Created before DoExecute because the layout and folder handlers use it during the run.
    m_bar = std::make_unique<TFolderBar>(History(), [](TFileList& list) { return EditFolderHistory(list); });
    // The program's own box stands in the folder bar; the desktop's read-only box stays hidden.
    Options |= openoption::ofHideReadOnly;
    m_ticked = false;
    // A destructor does this so that the pointer to the deleted preview is cleared on every way
    // out, an exception included.
    struct TAfterRun {
        TExOpenDialog& Dialog;
        ~TAfterRun()
        {
            // The controls went with the dialog's area.
            Dialog.m_preview = nullptr;
            Dialog.SkipNextSelectionPreview = false;
        }
    } afterRun{*this};
    const bool chosen = DoExecute(save);
    // The tick was copied to m_ticked on each click, so the check box itself is not needed here.
    // This also happens after a cancel; the return value tells whether it counts.
    CheckBoxWanted = CheckBoxWanted && m_ticked;
    // Only the first file's folder is remembered, and it must be done before the bar is released.
    if (chosen && !Files.empty())
        m_bar->RememberFolderOf(Files.front());
    m_bar.reset();
    return chosen;
}

void TExOpenDialog::DoLayout()
{
    TWinControl* area = ExtraPanel();
    if (!area)
        return;
    const host::TRect client = GetStaticRect();
    const int32_t width = client.Width();
    // The controls are created once; the positions below are set on every call, so the area can be
    // laid out again after a change of size.
    if (!Initialised) {
        Initialised = true;
        auto* label = new TLabel(area);
        label->SetName("FldrLbl");
        label->SetParent(area);
        label->SetCaption("Do&ssiers :");
        auto* combo = new TComboBox(area);
        combo->SetName("FldrCmbBx");
        combo->SetParent(area);
        combo->SetStyle(csDropDownList);
        combo->OnChange = [this, combo](TComponent*) {
            FolderComboClick(combo->ItemIndex());
        };
        label->SetFocusControl(combo);
        auto* check = new TCheckBox(area);
        check->SetName("FldrChkBx");
        check->SetParent(area);
        check->SetCaption(FolderBarCheckCaption(m_save));
        check->SetChecked(false);
        check->SetVisible(CheckBoxWanted);
        check->OnClick = [this, check](TComponent*) {
            m_ticked = check->Checked();
        };
        if (PreviewWanted) {
            // Template choice has its own preview options: entry 1, against entry 0 for other
            // files.
            m_preview = new TFilePreviewPanel(area, GeneralOptions().ODlgData[ChoosingTemplates ? 1 : 0],
                                              PictureMode);
            m_preview->SetName("PreviewPnl");
            m_preview->SetParent(area);
        }
        FillFolderCombo();
    }
    // `top` runs down the area: the label takes 0 to 16, the combo 16 to 40, the check box 44 to
    // 66. The preview starts at 74, or at 48 when there is no check box, and its height never goes
    // below 0.
    int32_t top = 0;
    if (auto* label = dynamic_cast<TLabel*>(area->FindComponent("FldrLbl")))
        label->SetBounds(0, top, width, BarLabelHeight);
    top += BarLabelHeight;
    if (auto* combo = dynamic_cast<TComboBox*>(area->FindComponent("FldrCmbBx")))
        combo->SetBounds(0, top, width, BarComboHeight);
    top += BarComboHeight + BarGap;
    if (CheckBoxWanted) {
        if (auto* check = dynamic_cast<TCheckBox*>(area->FindComponent("FldrChkBx")))
            check->SetBounds(0, top, width, BarCheckHeight);
        top += BarCheckHeight + BarGap;
    }
    if (m_preview) {
        m_preview->SetBounds(0, top + BarGap, width, std::max(0, client.Height() - top - BarGap));
        m_preview->Arrange();
        PreviewCurrent();
    }
}

void TExOpenDialog::FillFolderCombo()
{
    TWinControl* area = ExtraPanel();
    auto* combo = area ? dynamic_cast<TComboBox*>(area->FindComponent("FldrCmbBx")) : nullptr;
    if (!combo || !m_bar)
        return;
    combo->Items().Clear();
    // Leaves room for the list's scroll bar: a combo 160 wide with a 17 pixel bar gives 130. The
    // minimum of 40 keeps the width usable for a very narrow combo.
    const int32_t width = std::max(40, combo->Width() - host::SystemMetrics().NonClient().ScrollWidth - 13);
    const TTextWidth measure = [combo](std::u16string_view text) {
        return combo->Canvas().TextWidthW(text);
    };
    // Only the folder rows are shortened, and only as shown: the bar keeps its own entries, and a
    // choice goes back to it by index. The rows must therefore stay in the order of Entries().
    for (const TFolderEntry& entry : m_bar->Entries())
        combo->Items().AddW(entry.Kind == TFolderEntryKind::Folder
                                ? ShortenPathForDisplay(entry.Text, measure, width, true)
                                : entry.Text);
    combo->SetItemIndex(m_bar->IndexOfFolder(CurrentFolder()));
}

void TExOpenDialog::FolderComboClick(int32_t index)
{
    if (!m_bar)
        return;
    TWinControl* area = ExtraPanel();
    auto* combo = area ? dynamic_cast<TComboBox*>(area->FindComponent("FldrCmbBx")) : nullptr;
    // The bar decides what the row means; the cases here only carry it out on the controls or the
    // dialog.
    switch (m_bar->Choose(index)) {
    case TFolderBarAction::Refill:
        FillFolderCombo();
        break;
    case TFolderBarAction::ClearSelection:
        if (combo)
            combo->SetItemIndex(-1);
        break;
    case TFolderBarAction::MoveToFolder:
        // The dialog goes there as if the user had: the name typed stays.
        host::MoveFileDialogTo(m_bar->Folder());
        break;
    case TFolderBarAction::None:
        break;
    }
}

// The format depends on the chosen file type as well as on whether the dialog saves or opens.
void TExOpenDialog::PreviewCurrent()
{
    if (m_preview)
        m_preview->ShowPreview(GetFileName(), PreviewFormat(m_save, FilterIndex));
}

void TExOpenDialog::DoSelectionChange()
{
    TOpenDialog::DoSelectionChange();
    // The flag holds back a single preview: it is cleared after every selection change, whether it
    // was set or not.
    if (!SkipNextSelectionPreview)
        PreviewCurrent();
    SkipNextSelectionPreview = false;
}

void TExOpenDialog::DoFolderChange()
{
    TOpenDialog::DoFolderChange();
    TWinControl* area = ExtraPanel();
    // Selects the row of the new folder, so the combo also follows moves made in the dialog
    // itself.
    if (auto* combo = area ? dynamic_cast<TComboBox*>(area->FindComponent("FldrCmbBx")) : nullptr;
        combo && m_bar)
        combo->SetItemIndex(m_bar->IndexOfFolder(CurrentFolder()));
    PreviewCurrent();
}

void TExOpenDialog::DoTypeChange(int32_t newIndex)
{
    TOpenDialog::DoTypeChange(newIndex);
    // Forgotten first, because the same file may have to be shown in another format under the new
    // type.
    if (m_preview)
        m_preview->Forget();
    PreviewCurrent();
}

bool OpenDocuments(TOpenDocumentsRequest& request)
{
    TExOpenDialog dialog(nullptr);
    dialog.Title = request.Title;
    dialog.Filter = request.Filter;
    dialog.FilterIndex = request.FilterIndex;
    dialog.FileName = request.FileName;
    dialog.InitialDir = request.InitialDir;
    dialog.FolderSlot = request.FolderSlot;
    dialog.Options = openoption::ofPathMustExist | openoption::ofFileMustExist |
                     (request.MultiSelect ? openoption::ofAllowMultiSelect : 0);
    dialog.CheckBoxWanted = request.OfferReadOnly;
    dialog.ChoosingTemplates = request.Templates;
    // The results are cleared before the run, so a cancelled dialog leaves no files and no
    // read-only wish from an earlier use; FilterIndex changes only on success.
    request.Files.clear();
    request.ReadOnly = false;
    if (!dialog.Execute())
        return false;
    request.Files = dialog.Files;
    request.FilterIndex = dialog.FilterIndex;
    // After the run this holds the user's tick, no longer the offer set above.
    request.ReadOnly = dialog.CheckBoxWanted;
    return true;
}

} // namespace dialogs
