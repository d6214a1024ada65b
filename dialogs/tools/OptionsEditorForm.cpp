/*
 * Binds the controls of the options dialog, found by name in its stored layout, to a
 * `TOptionsEditor` that holds the values being edited. The constructor fills the lists and hooks
 * the events; from then on a change goes through `ControlChange` into the editor, and
 * `FillControls` reads the shown page back, so that options depending on each other stay in step.
 * `m_building` makes `ControlChange` ignore events raised while the form itself writes to the
 * controls. `ShowOptions` owns both objects and ends the run with the editor's `Accept` or
 * `Cancel`.
 */
#include "dialogs/tools/OptionsEditorForm.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/tools/StringListEditor.h"
#include "dialogs/tools/ToolDialogs.h"

#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "layout/FontManager.h"
#include "model/ColorScheme.h"
#include "model/Colors.h"
#include "model/TCharFormat.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TColorPal.h"
#include "platform/controls/TGUIColorPal.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TScrollingWinControl.h"

#include <algorithm>

namespace dialogs {

using namespace platform;

static std::string PageName(int page)
{
    return "Page" + std::to_string(page);
}

/// An item of the document colours: a square of the colour it paints with, then its name.
static void DrawColorItem(TListBox& list, int32_t index, const host::TRect& rect, TOwnerDrawState state)
{
    graphics::TCanvas& canvas = list.Canvas();
    const bool selected = (state & 1) != 0;
    canvas.FillRectColor(
        graphics::TColor(host::GetSysColor(selected ? host::syscolor::Highlight : host::syscolor::Window)),
        rect);
    // A row 18 high gives a side of 14: the black square is 14 by 14, and the coloured one, a
    // pixel further in on each side, is 12 by 12, which leaves a black frame one pixel wide.
    const int32_t side = rect.Height() - 4;
    // The row number is mapped to a scheme entry, so the list must keep the order its items were
    // added in; sorting it would pair names with the wrong colours.
    const uint32_t colour = model::SchemeColor(CurrentColorMode().Scheme, TOptionsEditor::ColorEntry(index));
    canvas.FillRectColor(graphics::TColor(0x000000),
                         {rect.Left + 2, rect.Top + 2, rect.Left + 2 + side, rect.Bottom - 2});
    canvas.FillRectColor(graphics::TColor(colour & 0xFFFFFF),
                         {rect.Left + 3, rect.Top + 3, rect.Left + 1 + side, rect.Bottom - 3});
    canvas.Font().SetColor(graphics::TColor(
        host::GetSysColor(selected ? host::syscolor::HighlightText : host::syscolor::WindowText)));
    // With a clear brush the text leaves the row's background, filled above, as it is.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW(rect.Left + side + 8, canvas.CenteredTextTop(rect), list.Items().GetW(index));
}

/// The layouts of the format and tool dialogs (with the classes they name).
static void RegisterOptionLayouts()
{
    static const bool registered = [] {
        RegisterFormatLayouts();
        RegisterToolLayouts();
        return true;
    }();
    (void)registered;
}

// The layout classes must be registered before the layout loads, and the layout loaded before a
// control can be found by name. `editor` is kept by reference and must outlive the form.
TOptionsEditorForm::TOptionsEditorForm(TComponent* owner, TOptionsEditor& editor)
    : TStdDlgForm(owner), m_editor(editor)
{
    RegisterOptionLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    // Adding items and setting limits may raise change events; with the flag up `ControlChange`
    // drops them, so half-built controls cannot write into the editor.
    m_building = true;
    if (auto* list = Find<TListBox>("CategoryLst")) {
        for (const std::string& caption : OptionPageCaptions())
            list->Items().Add(caption);
        list->OnClick = [this](TComponent* sender) {
            ControlChange(sender);
        };
    }
    for (const TOptionControl& control : OptionControls()) {
        TComponent* component = FindComponent(control.Name);
        // An option whose control is not in the loaded layout is passed over.
        if (!component)
            continue;
        auto change = [this](TComponent* sender) {
            ControlChange(sender);
        };
        // The first cast that fits wins, so a class must be tested before any class it derives
        // from. `TControl` comes last and takes what is left, check boxes included, through
        // `OnClick`.
        if (auto* colours = dynamic_cast<TColorPalComboBox*>(component)) {
            colours->Palette().Specials[0] =
                std::string_view(control.Name) == "ItemColorCmb"
                    ? TColorPalSpecial{model::TColorScheme::DefaultColor, ColorPalNoSwatch, "Couleur système",
                                       true}
                    : TColorPalSpecial{uint32_t(model::AutoColor), 0x000000, "Automatique", true};
            colours->OnChange = change;
        } else if (auto* picker = dynamic_cast<TGUIColorPalComboBox*>(component)) {
            // The event comes from the picker inside the drop-down, so the combo box is passed on
            // in its place: `ControlChange` goes by the sender's class and name.
            picker->Form().Picker().OnChange = [this, picker](TComponent*) {
                ControlChange(picker);
            };
        } else if (auto* combo = dynamic_cast<TComboBox*>(component)) {
            for (const std::string& item : m_editor.Items(control.Name))
                combo->Items().Add(item);
            combo->OnChange = change;
        } else if (auto* checks = dynamic_cast<TCheckListBox*>(component)) {
            for (const std::string& item : m_editor.Items(control.Name))
                checks->Items().Add(item);
            checks->OnClickCheck = change;
        } else if (auto* list = dynamic_cast<TListBox*>(component)) {
            for (const std::string& item : m_editor.Items(control.Name))
                list->Items().Add(item);
            list->OnClick = change;
            if (std::string_view(control.Name) == "ColorItemLst")
                list->OnDrawItem = [list](TComponent*, int32_t index, const host::TRect& rect,
                                          TOwnerDrawState state) {
                    DrawColorItem(*list, index, rect, state);
                };
        } else if (auto* number = dynamic_cast<TUpDownEdit*>(component)) {
            int32_t min = 0, max = 0;
            TOptionsEditor::NumberRange(control.Name, min, max);
            if (std::string_view(control.Name) == "MargBellEdt") {
                // Shown in the current unit, kept in twips.
                number->SetUnitTail();
                // The upper limit arrives in twips and is converted, as the box counts in the
                // current unit; the lower limit is fixed at zero.
                number->SetMin(0);
                number->SetMax(model::TwipsToUnits(max));
            } else {
                number->SetSepDigits(0);
                number->SetMin(min);
                number->SetMax(max);
            }
            number->OnValChange = change;
        } else if (auto* edit = dynamic_cast<TEdit*>(component)) {
            edit->OnChange = change;
        } else if (auto* button = dynamic_cast<TControl*>(component)) {
            button->OnClick = change;
            // The template buttons show a symbol; their hint names the dialog they open.
            if (std::string_view(control.Name).starts_with("Tmpl"))
                button->SetHint(control.Caption);
        }
    }
    if (auto* button = Find<TButton>("ExportBtn"))
        button->OnClick = [this](TComponent*) {
            ExportClick();
        };
    if (auto* button = Find<TButton>("ImportBtn"))
        button->OnClick = [this](TComponent*) {
            ImportClick();
        };
    // Lowered before `FillControls`, which raises and lowers the flag itself. The flag does not
    // nest: a call to `FillControls` inside a guarded stretch would end the guard early.
    m_building = false;
    FillControls();
}

TOptionsEditorForm::~TOptionsEditorForm() = default;

void TOptionsEditorForm::FillControls()
{
    m_building = true;
    const int page = m_editor.Page();
    SetHelpContext(m_editor.HelpContext());
    if (auto* list = Find<TListBox>("CategoryLst"))
        list->SetItemIndex(page);
    for (int index = 0; index < OptionPageCount; ++index)
        if (auto* box = dynamic_cast<TControl*>(FindComponent(PageName(index))))
            box->SetVisible(index == page);
    // Only the page shown: the others are filled when they are shown.
    for (const TOptionControl& control : OptionControls()) {
        TComponent* component = control.Page == page ? FindComponent(control.Name) : nullptr;
        // Writing to the edit in which the user is typing would replace the text under the caret,
        // so `ControlChange` names it in `m_typing` and it is skipped here, enabling included.
        if (!component || component == m_typing)
            continue;
        if (auto* box = dynamic_cast<TCheckBox*>(component))
            box->SetChecked(m_editor.Checked(control.Name));
        else if (auto* colours = dynamic_cast<TColorPalComboBox*>(component)) {
            colours->Palette().Color = m_editor.ColorValue(control.Name);
            colours->Invalidate();
        } else if (auto* picker = dynamic_cast<TGUIColorPalComboBox*>(component))
            picker->Invalidate();
        else if (auto* combo = dynamic_cast<TComboBox*>(component))
            combo->SetItemIndex(m_editor.Choice(control.Name));
        else if (auto* checks = dynamic_cast<TCheckListBox*>(component)) {
            for (int format = 0; format < 4; ++format)
                checks->SetChecked(format, m_editor.CopiesFormat(format) ? TCheckListBox::Checked
                                                                         : TCheckListBox::Unchecked);
        } else if (auto* list = dynamic_cast<TListBox*>(component))
            list->SetItemIndex(m_editor.Choice(control.Name));
        else if (auto* number = dynamic_cast<TUpDownEdit*>(component)) {
            // What the user typed wrong stays for the edit's warning.
            const std::optional<int32_t> value = m_editor.Number(control.Name);
            if (!m_editor.NumberInvalid(control.Name)) {
                // A missing value shows as undefined, which is not the same as zero.
                if (!value)
                    number->SetUndefined(true);
                else if (std::string_view(control.Name) == "MargBellEdt")
                    number->SetTwips(*value);
                else
                    number->SetValue(*value);
            }
        } else if (auto* edit = dynamic_cast<TEdit*>(component))
            edit->SetWideCaption(m_editor.Text(control.Name));
        // Whether an option is available can depend on another, so the state is asked for again at
        // each fill.
        if (auto* widget = dynamic_cast<TControl*>(component))
            widget->SetEnabled(m_editor.Enabled(control.Name));
    }
    if (auto* edit = Find<TEdit>("UserFolderEdt"))
        edit->SetReadOnly(true);
    m_building = false;
}

// Finds the sender's kind by casts, as the constructor does, passes its value on under the
// control's name, then refills the page.
void TOptionsEditorForm::ControlChange(TComponent* sender)
{
    if (m_building || !sender)
        return;
    const std::string name = sender->Name();
    if (name == "CategoryLst") {
        if (auto* list = Find<TListBox>("CategoryLst"))
            m_editor.SetPage(list->ItemIndex());
        FillControls();
        return;
    }
    // Set for number and text edits alone, and just for the length of this call, so that a later
    // fill refreshes them again.
    m_typing = nullptr;
    if (auto* box = dynamic_cast<TCheckBox*>(sender))
        m_editor.SetChecked(name, box->Checked());
    else if (auto* colours = dynamic_cast<TColorPalComboBox*>(sender))
        m_editor.SetColorValue(name, colours->Palette().Color);
    else if (dynamic_cast<TGUIColorPalComboBox*>(sender))
        // The picker changed the live interface colour and had it applied.
        m_editor.InterfaceColorApplied();
    else if (auto* combo = dynamic_cast<TComboBox*>(sender))
        m_editor.Choose(name, combo->ItemIndex());
    else if (auto* checks = dynamic_cast<TCheckListBox*>(sender)) {
        for (int format = 0; format < 4; ++format)
            m_editor.SetCopiesFormat(format, checks->GetChecked(format) == TCheckListBox::Checked);
    } else if (auto* list = dynamic_cast<TListBox*>(sender))
        m_editor.Choose(name, list->ItemIndex());
    else if (auto* number = dynamic_cast<TUpDownEdit*>(sender)) {
        m_typing = number;
        // Text that is not a valid number is flagged and not stored; `WarnInvalid` finds the flag
        // when the user exports or presses OK. For `MargBellEdt` the editor gets twips, which
        // `FillControls` hands back with `SetTwips`.
        if (!number->IsValid())
            m_editor.SetNumberInvalid(name, true);
        else
            m_editor.SetNumber(name, name == "MargBellEdt" ? number->GetTwips() : number->Value());
    } else if (auto* edit = dynamic_cast<TEdit*>(sender)) {
        m_typing = edit;
        m_editor.SetText(name, edit->GetWideCaption());
    } else if (name == "BrowseBtn")
        BrowseClick();
    else if (name == "FavFontsBtn")
        FavoriteFontsClick();
    else
        m_editor.Press(name);
    // The editor may have adjusted other options or their availability in reply, so the whole page
    // is read again before `m_typing` is let go.
    FillControls();
    m_typing = nullptr;
}

/// The first number edit of the form that holds no valid number shows its warning.
static bool WarnInvalid(TOptionsEditorForm& form, TOptionsEditor& editor)
{
    const std::string invalid = editor.InvalidNumber();
    if (invalid.empty())
        return true;
    if (auto* number = form.Find<TUpDownEdit>(invalid.c_str())) {
        // The page must be switched and shown first, as the edit may be on a hidden one. Its wrong
        // text survives the fill, since `FillControls` leaves flagged numbers as they are.
        editor.SetPage(FindOptionControl(invalid)->Page);
        form.FillControls();
        (void)number->Validate();
    }
    // OK or the export is refused even when the form has no edit of that name.
    return false;
}

// The base class sets the modal result, so it has to run first. Cancel passes without a check; for
// OK with an invalid number the result goes back to `None`, which keeps the dialog open.
void TOptionsEditorForm::DlgButtonClick(TComponent* sender)
{
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult() != platform::ModalResult::Ok)
        return;
    if (!WarnInvalid(*this, m_editor))
        SetModalResult(platform::ModalResult::None);
}

void TOptionsEditorForm::ExportClick()
{
    // An invalid number stops the export too, as the editor has not stored what the box shows.
    if (!WarnInvalid(*this, m_editor))
        return;
    TSaveDialog dialog(nullptr);
    dialog.Title = "Sauvegarder la configuration...";
    dialog.Filter = "Fichiers INI (*.ini)|*.ini";
    dialog.Options |= openoption::ofOverwritePrompt;
    if (dialog.Execute() && !dialog.Files.empty())
        (void)m_editor.Export(dialog.Files.front());
}

// A successful import closes the form as Cancel, so `ShowOptions` calls `editor.Cancel` instead of
// `Accept` and returns false. A dismissed file dialog or a failed import leaves the options open.
void TOptionsEditorForm::ImportClick()
{
    TOpenDialog dialog(nullptr);
    dialog.Title = "Importer une configuration...";
    dialog.Filter = "Fichiers INI (*.ini)|*.ini";
    dialog.Options |= openoption::ofPathMustExist | openoption::ofFileMustExist;
    if (dialog.Execute() && !dialog.Files.empty() && m_editor.Import(dialog.Files.front()))
        SetModalResult(platform::ModalResult::Cancel);
}

// `path` is both the folder the chooser starts from and the one chosen. The box is not touched
// here: `ControlChange`, which calls this, refills the page afterwards.
void TOptionsEditorForm::BrowseClick()
{
    std::u16string path = m_editor.UserFolder();
    if (path.empty())
        path = GetAppFolder(TAppFolder::User);
    if (BrowseForFolder(u"Sélectionnez un dossier pour vos fichiers personnels :", path))
        (void)m_editor.ChooseUserFolder(path);
}

// Every installed family, the favourites-only option set aside for the moment.
static std::vector<std::u16string> AllFontFamilies()
{
    std::vector<std::u16string> families;
    layout::TFontManager* fonts = layout::TFontManager::Instance();
    if (!fonts)
        return families;
    // The filter belongs to the shared font manager, so it is lifted for this one listing and then
    // set again from the general options, not from the value it had before.
    fonts->SetShowOnlyFavourites(false);
    for (const auto& [name, font] : fonts->FillFontList())
        families.push_back(name);
    fonts->SetShowOnlyFavourites(
        (platform::GeneralOptions().Flags & platform::GeneralFlags::OnlyFavouriteFonts) != 0);
    // `std::unique` drops only neighbouring duplicates, hence the sort first: Times, Arial, Arial
    // becomes Arial, Times. The order goes by character code, so "Z" comes before "a".
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

void TOptionsEditorForm::FavoriteFontsClick()
{
    // A copy is edited, so leaving the list editor without accepting changes nothing in the
    // options.
    std::vector<std::u16string> fonts = m_editor.FavoriteFonts();
    TStringListSetup setup;
    setup.Caption = u"Mes polices préférées";
    setup.Label = u"Mes po&lices préférées :";
    setup.HelpTopic = 212100;
    setup.Choices = AllFontFamilies();
    if (ShowStringListEditor(fonts, setup))
        m_editor.SetFavoriteFonts(std::move(fonts));
}

// Returns true only when the options were accepted. The editor is declared before the form, so it
// is destroyed after the form that refers to it.
bool ShowOptions(TOptionsPage page, TOptionsShell& shell)
{
    TOptionsEditor editor(shell, int(page));
    TOptionsEditorForm form(nullptr, editor);
    const platform::ModalResult result = platform::RunModal(form);
    // `Accept` is tried for OK alone; if it fails, the run ends like a cancelled one, with
    // `Cancel` called and false returned.
    if (result == platform::ModalResult::Ok && editor.Accept())
        return true;
    editor.Cancel();
    return false;
}

} // namespace dialogs
