/*
 * Connects the controls of the columns dialog to a TColumnsEditor and draws the preset boxes and
 * the page preview. A control event enters ControlChange, which passes the value to the editor and
 * then has UpdateControls show the editor's state in the controls. m_updating keeps events raised
 * by that refresh from coming back as input. Three rows of boxes act as a window on the columns,
 * starting at m_firstShown. ShowColumnsDialog reads the common format of the sections, runs the
 * form and, only after OK, applies the editor's result to the chosen scope.
 */
#include "dialogs/format/Columns.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/UnitText.h"
#include "editing/sections/Sections.h"
#include "graphics/Canvas.h"
#include "layout/PagePreview.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/Units.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TScrollBar.h"
#include "platform/controls/TValEdit.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>
#include <memory>
#include <string>

namespace dialogs {

using namespace platform;

namespace {

// The position in this array is the preset index given to the editor, and PresetRadios must keep
// the same order.
constexpr const char* PresetBoxes[] = {"Preset1Bx", "Preset2Bx", "Preset3Bx", "PresetLBx", "PresetRBx"};
// The captions under the boxes: their letters choose the preset from the keyboard.
constexpr const char* PresetRadios[] = {"Preset1Radio", "Preset2Radio", "Preset3Radio", "PresetLRadio",
                                        "PresetRRadio"};
constexpr int32_t Rows = 3;

// Row numbers start at 0: "WidthEdt" and 2 give "WidthEdt2".
std::string RowName(const char* stem, int32_t row)
{
    return std::string(stem) + std::to_string(row);
}

} // namespace

// The handlers and limits are set up first; UpdateControls comes last and fills the controls from
// the editor for the first time.
TColumnEditForm::TColumnEditForm(TComponent* owner, model::TDoc* doc, const model::TSectionFormat& format,
                                 const model::TPageParams& page, std::optional<model::TApplyTo> fixedScope)
    : TStdDlgForm(owner), m_editor(format, page)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(15100);
    const auto change = [this](TComponent* sender) {
        ControlChange(sender);
    };
    for (int index = 0; index < ColumnPresetCount; ++index) {
        if (auto* box = Find<TPaintBox>(PresetBoxes[index])) {
            box->OnPaint = [this, box, index](TComponent*) {
                PaintPreset(box->Canvas(), index, box->Width(), box->Height());
            };
            box->OnClick = change;
            // Applies the preset first, then makes the same check as the OK button, so a double
            // click can't get round a bad value.
            box->OnDblClick = [this, box](TComponent*) {
                ControlChange(box);
                if (OKClick())
                    SetModalResult(ModalResult::Ok);
            };
        }
        if (auto* radio = Find<TRadioButton>(PresetRadios[index]))
            radio->OnClick = change;
    }
    if (auto* count = Find<TUpDownEdit>("ColCountEdt")) {
        count->SetSepDigits(0);
        count->SetMin(1);
        count->SetMax(model::MaxColumns);
        count->OnValChange = change;
    }
    // The text width in the current unit is the upper limit for widths and gaps alike.
    const int32_t textUnits = model::TwipsToUnits(m_editor.TextWidth());
    for (int32_t row = 0; row < Rows; ++row)
        for (const char* stem : {"WidthEdt", "SpacingEdt"})
            if (auto* box = Find<TUpDownEdit>(RowName(stem, row).c_str())) {
                box->SetSepDigits(2);
                box->SetMin(0);
                box->SetMax(textUnits);
                box->SetUnitTail();
                AcceptOtherUnits(*box, model::CurrentUnit());
                box->OnValChange = change;
            }
    for (const char* name : {"LineBetweenChkBx", "EqualWidthChkBx"})
        if (auto* box = Find<TCheckBox>(name)) {
            const int32_t value =
                std::string_view(name) == "LineBetweenChkBx" ? format.LineBetween : format.EqualColumns;
            // The grayed state is offered only if the sections differed when the dialog opened;
            // otherwise the box has just two states.
            box->SetAllowGrayed(value == model::Unset);
            box->OnClick = change;
        }
    if (auto* bar = Find<TScrollBar>("ScrlBar"))
        bar->OnChange = change;

    std::optional<model::TApplyTo> chosen = fixedScope;
    if (fixedScope)
        m_scopes.push_back({u"à cette section", *fixedScope});
    else if (doc) {
        constexpr uint32_t Defaults = model::ApplyToBit(model::TApplyTo::Selection) |
                                      model::ApplyToBit(model::TApplyTo::ThisSection) |
                                      model::ApplyToBit(model::TApplyTo::SelectedSections) |
                                      model::ApplyToBit(model::TApplyTo::WholeDocument);
        chosen = doc->Sections().FillApplyToList(&m_scopes, Defaults);
    }
    // Reached without a document, or when the list came back empty. Scope relies on there being at
    // least one entry.
    if (m_scopes.empty())
        m_scopes.push_back({u"à tout le document", model::TApplyTo::WholeDocument});
    if (auto* scopes = Find<TComboBox>("ApplyToCmbBx")) {
        int32_t selected = 0;
        for (const model::TApplyToChoice& choice : m_scopes) {
            // The choices are added in the order of m_scopes, because Scope uses the item index to
            // look up that vector. Without a match the first entry stays selected.
            const int32_t at = scopes->Items().AddW(choice.Text);
            if (chosen && choice.Scope == *chosen && selected == 0)
                selected = at;
        }
        scopes->SetItemIndex(selected);
        scopes->SetEnabled(!fixedScope);
        scopes->OnChange = change;
    }
    if (auto* preview = Find<TPaintBox>("PreviewImg"))
        preview->OnPaint = [this, preview](TComponent*) {
            PaintPreview(preview->Canvas(), preview->Width(), preview->Height());
        };
    UpdateControls();
}

// An index outside the list, such as -1 for no selection, falls back to the first scope.
model::TApplyTo TColumnEditForm::Scope()
{
    auto* scopes = Find<TComboBox>("ApplyToCmbBx");
    const int32_t index = scopes ? scopes->ItemIndex() : 0;
    return index >= 0 && index < int32_t(m_scopes.size()) ? m_scopes[size_t(index)].Scope : m_scopes[0].Scope;
}

// Finds out which control sent the event by comparing pointers and passes on that control's value
// alone. The scroll position is read on each call, whoever the sender is.
void TColumnEditForm::ControlChange(TComponent* sender)
{
    if (m_updating)
        return;
    // A radio button counts only when it is checked, so the event of one being cleared doesn't
    // apply its preset; a click on a painted box always does.
    for (int index = 0; index < ColumnPresetCount; ++index)
        if (sender == Find<TPaintBox>(PresetBoxes[index]) ||
            (sender == Find<TRadioButton>(PresetRadios[index]) &&
             Find<TRadioButton>(PresetRadios[index])->Checked()))
            m_editor.ApplyPreset(index);
    // An empty or invalid count leaves the editor at its last good value while the user is still
    // typing.
    if (auto* count = Find<TUpDownEdit>("ColCountEdt");
        count && sender == count && !count->Undefined() && count->IsValid())
        m_editor.SetCount(count->Value());
    const auto state = [](TCheckBox& box) {
        return box.State() == cbGrayed ? model::Unset : box.Checked() ? 1 : 0;
    };
    if (auto* box = Find<TCheckBox>("LineBetweenChkBx"); box && sender == box)
        m_editor.SetLineBetween(state(*box));
    if (auto* box = Find<TCheckBox>("EqualWidthChkBx"); box && sender == box)
        m_editor.SetEqual(state(*box));
    for (int32_t row = 0; row < Rows; ++row) {
        auto* width = Find<TUpDownEdit>(RowName("WidthEdt", row).c_str());
        auto* spacing = Find<TUpDownEdit>(RowName("SpacingEdt", row).c_str());
        auto* box = sender == width ? width : sender == spacing ? spacing : nullptr;
        // Skips the rows that didn't send the event, and input that is empty or not yet valid.
        if (!box || box->Undefined() || !box->IsValid())
            continue;
        // Uses the window position from before this event, so the rows must be handled before
        // m_firstShown is read again. With m_firstShown at 2, row 1 is column 3, which carries the
        // label "4 :".
        const int32_t column = m_firstShown + row;
        if (box == width)
            m_editor.SetWidth(column, box->GetTwips());
        else
            m_editor.SetSpacing(column, box->GetTwips());
    }
    auto* bar = Find<TScrollBar>("ScrlBar");
    // Equal columns are edited through column 0, so the window goes back to the start to keep that
    // column in view.
    m_firstShown = m_editor.Equal() || !bar ? 0 : bar->Position();
    UpdateControls(sender);
}

// Shows the whole state of the editor. The count, width and spacing boxes aren't rewritten when
// they are the sender, so the text being typed stays as it is; a null sender refreshes them all.
void TColumnEditForm::UpdateControls(TComponent* sender)
{
    m_updating = true;
    const model::TSectionFormat& format = m_editor.Format();
    const bool mixed = m_editor.CountMixed();
    // A mixed count becomes 0, which leaves no column to show but still differs from 1, so the two
    // check boxes stay visible.
    const int32_t count = mixed ? 0 : format.ColumnCount;
    for (int index = 0; index < ColumnPresetCount; ++index) {
        if (auto* box = Find<TPaintBox>(PresetBoxes[index]))
            box->Invalidate();
        if (auto* radio = Find<TRadioButton>(PresetRadios[index]))
            radio->SetChecked(m_editor.MatchesPreset(index));
    }
    if (auto* box = Find<TUpDownEdit>("ColCountEdt"); box && box != sender) {
        if (mixed)
            box->SetUndefined(true);
        else
            box->SetValue(count);
    }
    // A smaller count can leave the window past the end: with m_firstShown at 5 and the count cut
    // to 4, it moves to 1. The scroll bar and the rows below depend on the corrected value.
    m_firstShown = std::clamp(m_firstShown, 0, std::max(0, count - Rows));
    const auto showState = [](TCheckBox* box, int32_t value) {
        if (!box)
            return;
        const TCheckBoxState wanted = value == model::Unset ? cbGrayed : value ? cbChecked : cbUnchecked;
        if (box->State() != wanted)
            box->SetState(wanted);
    };
    auto* lineBetween = Find<TCheckBox>("LineBetweenChkBx");
    showState(lineBetween, format.LineBetween);
    if (lineBetween)
        lineBetween->SetVisible(count != 1);
    auto* equal = Find<TCheckBox>("EqualWidthChkBx");
    showState(equal, format.EqualColumns);
    if (equal)
        equal->SetVisible(count != 1);
    for (const char* name : {"ColNoLbl", "ColWidthLbl"})
        if (auto* label = Find<TLabel>(name))
            label->SetVisible(!mixed);
    if (auto* label = Find<TLabel>("ColSpacingLbl"))
        label->SetVisible(!mixed && count > 1);
    if (auto* bar = Find<TScrollBar>("ScrlBar")) {
        bar->SetVisible(!mixed && count > Rows);
        bar->SetEnabled(!m_editor.Equal());
        // Eight columns give positions 0 to 5, the last one showing columns 6 to 8.
        bar->SetParams(m_firstShown, 0, std::max(0, count - Rows));
    }
    const graphics::TColor face(platform::InterfaceColors().Face), window(0xFFFFFF);
    for (int32_t row = 0; row < Rows; ++row) {
        const int32_t column = m_firstShown + row;
        const bool exists = !mixed && column < count;
        auto* label = Find<TLabel>(RowName("ColLbl", row).c_str());
        auto* width = Find<TUpDownEdit>(RowName("WidthEdt", row).c_str());
        auto* spacing = Find<TUpDownEdit>(RowName("SpacingEdt", row).c_str());
        if (label) {
            label->SetVisible(exists);
            label->SetCaption(std::to_string(column + 1) + " :");
        }
        // The editor is asked only about columns that exist; hidden rows get an empty geometry.
        const model::TColumnGeometry geometry = exists ? m_editor.Geometry(column) : model::TColumnGeometry{};
        if (width) {
            width->SetVisible(exists);
            // With equal columns the first row stands for them all and the others only show the
            // result. A single column always fills the text width, so its box is disabled.
            const bool enabled = count > 1 && (!m_editor.Equal() || column == 0);
            width->SetEnabled(enabled);
            width->SetColor(enabled ? window : face);
            if (exists && width != sender)
                width->SetTwips(geometry.Width);
        }
        if (spacing) {
            // The last column has no gap after it.
            spacing->SetVisible(exists && column < count - 1);
            const bool enabled = !m_editor.Equal() || column == 0;
            spacing->SetEnabled(enabled);
            spacing->SetColor(enabled ? window : face);
            if (exists && column < count - 1 && spacing != sender)
                spacing->SetTwips(geometry.Gap);
        }
    }
    if (auto* preview = Find<TPaintBox>("PreviewImg"))
        preview->Invalidate();
    m_updating = false;
}

// Checks the shown rows only. Columns scrolled out of view need no check, because ControlChange
// passes only valid input to the editor and scrolling refills the boxes from it.
bool TColumnEditForm::OKClick()
{
    auto* count = Find<TUpDownEdit>("ColCountEdt");
    if (count && !count->ValidateAllowUndefined())
        return false;
    // An undefined count means the sections may keep different counts, so there are no rows to
    // check.
    if (!count || count->Undefined() || m_editor.CountMixed())
        return true;
    const int32_t columns = m_editor.Format().ColumnCount;
    for (int32_t row = 0; row < Rows; ++row) {
        const int32_t column = m_firstShown + row;
        if (column >= columns)
            break;
        auto* width = Find<TUpDownEdit>(RowName("WidthEdt", row).c_str());
        // Hidden and disabled boxes are skipped, since the user couldn't correct an error in them.
        if (width && width->Visible() && width->Enabled() && !width->Validate())
            return false;
        auto* spacing = Find<TUpDownEdit>(RowName("SpacingEdt", row).c_str());
        if (column < columns - 1 && spacing && spacing->Visible() && spacing->Enabled() &&
            !spacing->Validate())
            return false;
    }
    return true;
}

void TColumnEditForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    // Any sender other than the Cancel button goes through the check; if that fails, the result
    // stays None.
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(OKClick() ? ModalResult::Ok : ModalResult::None);
}

// Draws a sketch from the index and the box size alone; the editor only decides whether the preset
// is highlighted.
void TColumnEditForm::PaintPreset(graphics::TCanvas& canvas, int index, int32_t width, int32_t height)
{
    const bool chosen = m_editor.MatchesPreset(index);
    const platform::TInterfaceColors& colors = platform::InterfaceColors();
    canvas.FillRectColor(graphics::TColor(chosen ? 0xD77800 : colors.Face), {0, 0, width, height});
    const int32_t margin = std::max(3, width / 8);
    canvas.FillRectColor(graphics::TColor(0xFFFFFF), {margin, 2, width - margin, height - 2});
    // Bands of short lines: one, two or three equal bands, or a narrow and a wide one.
    const int32_t inner = width - 2 * margin - 4, gap = std::max(2, inner / 12);
    int32_t bands[3] = {inner, 0, 0};
    int32_t bandCount = 1;
    if (index == 1 || index == 2) {
        bandCount = index + 1;
        for (int32_t b = 0; b < bandCount; ++b)
            bands[b] = (inner - gap * (bandCount - 1)) / bandCount;
    } else if (index >= 3) {
        bandCount = 2;
        // The wide band takes the remainder, so both bands and the gap fill inner exactly despite
        // the rounding.
        const int32_t narrow = (inner - gap) / 3, wide = inner - gap - narrow;
        bands[0] = index == 3 ? narrow : wide;
        bands[1] = index == 3 ? wide : narrow;
    }
    int32_t x = margin + 2;
    for (int32_t b = 0; b < bandCount; ++b) {
        // One-pixel lines every three pixels; a height of 30 gives seven of them, from 5 to 23.
        for (int32_t y = 5; y + 1 < height - 4; y += 3)
            canvas.FillRectColor(graphics::TColor(0x808080), {x, y, x + bands[b], y + 1});
        x += bands[b] + gap;
    }
}

void TColumnEditForm::PaintPreview(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    const host::TColorRef face = platform::InterfaceColors().Face;
    canvas.FillRectColor(graphics::TColor(face), {0, 0, width, height});
    model::TPageParams page = m_editor.Page();
    // Set on a local copy, so the preview uses the same text width as the editor's calculations.
    page.TextWidth = m_editor.TextWidth();
    canvas.Brush().SetColor(graphics::TColor(face));
    const model::TSectionFormat format = m_editor.Format();
    // With a mixed count there is no single column layout to draw, so no format is passed.
    layout::PaintPagePreview(canvas, {0, 0, width, height}, page, m_editor.CountMixed() ? nullptr : &format,
                             nullptr, Scope(), layout::PreviewFlag::Outline);
}

// The document's sections are only read until the dialog is accepted, so Cancel has nothing to
// undo. The scope and result are taken from the form after its modal run, which is why it is owned
// here.
bool ShowColumnsDialog(model::TDoc& doc, std::optional<model::TApplyTo> fixedScope)
{
    model::TSectionFormat format;
    doc.Sections().GetCommonSectionFormat(format);
    model::TPageParams page;
    doc.Sections().GetPageParamsAtCaret(page);
    auto form = std::make_unique<TColumnEditForm>(nullptr, &doc, format, page, fixedScope);
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    doc.View().SetViewMode(model::TViewMode::PageLayout);
    editing::ApplySectionFormat(doc, form->Scope(), form->Editor().Result());
    return true;
}

bool ShowColumnsDialog(model::TDoc& doc)
{
    // The second argument selects the overload above, so this doesn't call itself; the user then
    // picks the scope from the list.
    return ShowColumnsDialog(doc, std::nullopt);
}

} // namespace dialogs
