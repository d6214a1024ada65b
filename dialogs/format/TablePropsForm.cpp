/*
 * Runs the table properties dialog over a TTablePropsEditor and, once it is accepted, sends the
 * edited row records to the document in one request. ShowTablePropertiesDialog reads the table at
 * the selection into copies, so cancelling leaves the rows as they were. In the form,
 * ControlChange receives an event, ApplyChange puts the value into the editor, and UpdateControls
 * refills the other controls from it. Typed widths wait in m_heldWidth until ApplyHeldWidth runs.
 * The same reading and writing helpers serve ShadeSelectedCells, and the edited rows can also be
 * written out as the default table file.
 */
#include "dialogs/format/TablePropsForm.h"

#include "dialogs/CommandPictures.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/Borders.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/ListSamples.h"
#include "dialogs/format/TableBorderPreview.h"
#include "dialogs/format/UnitText.h"
#include "editing/Actions.h"
#include "editing/tables/Tables.h"
#include "files/SaveCommands.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/shell/Files.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/dialogs/Menus.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

namespace {

// Twips, so 31680 / 1440 gives 22 inches; LengthEdit converts it to the user's unit.
constexpr int32_t MaxLength = 31680;
// The editor's value for "no shading". The shading box shows it as AutoColor, so ApplyChange and
// UpdateControls translate between the two.
constexpr int32_t NoColour = int32_t(0xFF000000);
// Edits whose text is held back while it is being typed; ControlChange looks the sender up here.
constexpr const char* WidthEdits[] = {"TableWidthEdit", "ColWidthEdit", "CellWidthEdit"};
// The order is left, top, right, bottom, because the position in the array is passed to the editor
// as the side number. The cell margin names below follow the same order.
constexpr const char* DefaultMarginEdits[] = {"DefLeftEdit", "DefTopEdit", "DefRightEdit", "DefBottomEdit"};
constexpr const char* CellMarginEdits[] = {"CellLeftEdit", "CellTopEdit", "CellRightEdit", "CellBottomEdit"};
// The position is the alignment value given to SetAlignment; the next array does the same for
// SetVerticalAlignment. Reordering the names would change what a button sets.
constexpr const char* AlignRadios[] = {"AlignLeftRadio", "AlignCentreRadio", "AlignRightRadio"};
constexpr const char* VAlignRadios[] = {"VTopRadio", "VCentreRadio", "VBottomRadio"};
// Must stay in the order of TBorderPreset, since PresetOf casts the position straight to the enum.
constexpr const char* PresetBoxes[] = {"NoneBox", "InsideBox", "OutsideBox", "AllBox"};
// Indexed by model::CurrentUnit(), which the constructor clamps to 0..4 to stay inside these five
// names.
constexpr const char16_t* TableUnitNames[] = {u"Centimètres", u"Pouces", u"Points", u"Picas", u"Millimètres"};

/// The choices kept for the program's run.
int& LastPage()
{
    // A function static, so the value outlives the form. The constructor reads it, DlgButtonClick
    // stores it, and ShowTablePropertiesDialog may replace it before the form is built.
    static int page = 0;
    return page;
}
bool& LastBorderWhole()
{
    static bool whole = false;
    return whole;
}
bool& LastShadingWhole()
{
    static bool whole = false;
    return whole;
}

// The inverse of StateOf: this one fills a box from the editor, the other reads the user's choice
// back. Whatever is neither on nor off counts as grey.
TCheckBoxState BoxState(TCheckState state)
{
    return state == TCheckState::On ? cbChecked : state == TCheckState::Off ? cbUnchecked : cbGrayed;
}

TCheckState StateOf(const TCheckBox& box)
{
    return box.State() == cbChecked     ? TCheckState::On
           : box.State() == cbUnchecked ? TCheckState::Off
                                        : TCheckState::Grey;
}

// Takes its limits in twips and converts them to the current unit. ShowWidth and UpdateControls
// call it again when a width edit goes from per cent back to a length, because PercentEdit has
// replaced the digits, limits and tail.
void LengthEdit(TValEdit& edit, int32_t minimum, int32_t maximum)
{
    edit.SetSepDigits(2);
    edit.SetMin(model::TwipsToUnits(minimum));
    edit.SetMax(model::TwipsToUnits(maximum));
    edit.SetUnitTail();
}

// The edit's number is in thousandths and has one decimal digit, so 500 stands for 50 % and 333
// for 33,3 %.
void PercentEdit(TValEdit& edit, int32_t minimum, int32_t maximum)
{
    edit.SetSepDigits(1);
    edit.SetMin(minimum);
    edit.SetMax(maximum);
    edit.SetTailString(u"%");
}

/// Shows a length, or an empty box for a mixed value.
void ShowLength(TValEdit* edit, int32_t twips)
{
    if (!edit)
        return;
    // MixedValue is the lowest int32_t and only a marker, so it must not reach the edit as a
    // length.
    if (twips == MixedValue)
        edit->SetUndefined(true);
    else
        edit->SetTwips(twips);
}

/// The borders preset a box stands for.
TBorderPreset PresetOf(int index)
{
    return TBorderPreset(index);
}

/// A preset's picture: the preview's cells in grey, its lines in ink.
void PaintPreset(graphics::TCanvas& canvas, TBorderPreset preset, int32_t columns, int32_t rows,
                 int32_t width, int32_t height, bool enabled)
{
    // The shell's pictures drawn for the presets; without them, drawn here.
    if (PaintCommandPicture(canvas, {0, 0, width, height}, BorderPresetPictureId(preset, columns, rows),
                            enabled))
        return;
    canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::BtnFace)), {0, 0, width, height});
    // A margin of 4 pixels around the picture. The lower bound of 5 keeps the area at least one
    // pixel wide in a tiny box: a width of 6 gives max(5, 2) = 5, so it runs from 4 to 5.
    const host::TRect area{4, 4, std::max(5, width - 4), std::max(5, height - 4)};
    canvas.FillRectColor(0xFFFFFF, area);
    const graphics::TColor ink(enabled ? 0x553A2B : 0xA6948A), grey(0xD0D0D0);
    const bool outside = preset == TBorderPreset::Outside || preset == TBorderPreset::All;
    const bool inside = preset == TBorderPreset::Inside || preset == TBorderPreset::All;
    // A line the preset draws is two pixels thick in ink; one it leaves out remains as a single
    // grey pixel, so the cell grid still shows.
    const auto hline = [&](int32_t y, bool on) {
        canvas.FillRectColor(on ? ink : grey, {area.Left, y, area.Right, y + (on ? 2 : 1)});
    };
    const auto vline = [&](int32_t x, bool on) {
        canvas.FillRectColor(on ? ink : grey, {x, area.Top, x + (on ? 2 : 1), area.Bottom});
    };
    // PreviewRows and PreviewColumns give 2 only when target cells are neighbours that way; with 1
    // there is no inner line to show.
    if (rows == 2)
        hline((area.Top + area.Bottom) / 2, inside);
    if (columns == 2)
        vline((area.Left + area.Right) / 2, inside);
    // The outer lines come after the inner ones and so cover their ends.
    hline(area.Top, outside);
    // Two pixels back from the edge, so that a thick line ends exactly on it: with Bottom at 20 it
    // fills rows 18 and 19.
    hline(area.Bottom - 2, outside);
    vline(area.Left, outside);
    vline(area.Right - 2, outside);
}

} // namespace

// The form keeps a reference to the editor, which must outlive it. With cellsItem false the scope
// boxes offer just the whole table; selection merely picks the wording of the cells item. The
// layout is loaded first because the later steps look the controls up by name, then events are
// wired, and the last step fills the controls.
TTablePropsForm::TTablePropsForm(TComponent* owner, TTablePropsEditor& editor, bool cellsItem, bool selection,
                                 bool editingDefaultFile)
    : TStdDlgForm(owner), m_editor(editor)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(37630);
    SetupEdits();
    // Item 0 is per cent and item 1 the length unit. ApplyChange tests for index 0 and
    // UpdateControls sets 0 or 1, so the order matters.
    for (const char* name : {"TableUnitCombo", "ColUnitCombo", "CellUnitCombo"})
        if (auto* combo = Find<TComboBox>(name)) {
            combo->Items().AddW(u"Pourcentage");
            combo->Items().AddW(TableUnitNames[std::clamp(model::CurrentUnit(), 0, 4)]);
        }
    // Item 1 means an exact height; ApplyChange and UpdateControls rely on that index.
    if (auto* combo = Find<TComboBox>("HeightKindCombo")) {
        combo->Items().AddW(u"Au moins");
        combo->Items().AddW(u"Exactement");
    }
    for (const char* name : {"BorderScopeCombo", "ShadingScopeCombo"})
        if (auto* combo = Find<TComboBox>(name)) {
            // The object stored with an item, 0 for cells and 1 for the table, tells the scopes
            // apart. The index can't: "tout le tableau" is item 0 when the cells item is left out
            // and item 1 otherwise.
            if (cellsItem)
                combo->Items().PutObject(
                    combo->Items().AddW(selection ? u"cellules sélectionnées" : u"cellule active"), 0);
            combo->Items().PutObject(combo->Items().AddW(u"tout le tableau"), 1);
        }
    // The remembered scopes, unless only the whole table is offered.
    m_editor.BorderWholeTable = !cellsItem || LastBorderWhole();
    m_editor.ShadingWholeTable = !cellsItem || LastShadingWhole();
    if (auto* combo = Find<TComboBox>("BorderWidthCombo")) {
        for (int32_t twips : BorderWidths)
            combo->Items().AddW(BorderPoints(twips) + u" pt");
        combo->SetStyle(csOwnerDrawFixed);
        combo->OnDrawItem = [combo](TComponent*, int32_t index, const host::TRect& rect, TOwnerDrawState) {
            // The index is checked before it reaches the array, so a draw request without a valid
            // item paints nothing.
            if (index >= 0 && size_t(index) < std::size(BorderWidths))
                DrawBorderWidthItem(combo->Canvas(), rect, BorderWidths[size_t(index)]);
        };
    }
    if (auto* combo = Find<TColorPalComboBox>("BorderColorCombo"))
        combo->Palette().Specials[0] = {uint32_t(model::AutoColor), 0x000000, "Automatique", true};
    // AutoColor is offered here as "Aucun(e)" with a white sample, while the border box above
    // shows the same value as automatic black.
    if (auto* combo = Find<TColorPalComboBox>("ShadingCombo"))
        combo->Palette().Specials[0] = {uint32_t(model::AutoColor), 0xFFFFFF, "Aucun(e)", true};
    // Comes after the scopes are set, because they decide which cells' borders are searched for a
    // first line.
    const auto [width, colour] = m_editor.FirstBorderChoice();
    m_chosenWidth = width;
    m_chosenColour = colour;
    // While the default table file itself is the open document, saving over it from here is turned
    // off.
    if (auto* button = Find<TButton>("DefaultButton"))
        button->SetEnabled(!editingDefaultFile);
    WireEvents();
    // The remembered index is clamped to the pages that exist; an empty page control is left
    // alone.
    if (auto* pages = Find<TPageControl>("Pages"); pages && !pages->Pages().empty())
        pages->SetActivePage(
            pages->Pages()[size_t(std::clamp(LastPage(), 0, int(pages->Pages().size()) - 1))]);
    // No sender, so no control is skipped and the whole form is filled from the editor.
    UpdateControls(nullptr);
}

TTablePropsForm::~TTablePropsForm() = default;

// Sets up the edits that hold a length at all times. The three width edits get only their accepted
// units here, since their limits depend on whether they show twips or per cent.
void TTablePropsForm::SetupEdits()
{
    // The one length here that may be negative: the table's left edge can lie left of the origin.
    if (auto* edit = Find<TValEdit>("IndentEdit"))
        LengthEdit(*edit, -MaxLength, MaxLength);
    for (const char* name : DefaultMarginEdits)
        if (auto* edit = Find<TValEdit>(name))
            LengthEdit(*edit, 0, MaxLength);
    for (const char* name : CellMarginEdits)
        if (auto* edit = Find<TValEdit>(name))
            LengthEdit(*edit, 0, MaxLength);
    if (auto* edit = Find<TValEdit>("HeightEdit"))
        LengthEdit(*edit, 0, MaxLength);
    for (const char* name : {"IndentEdit", "HeightEdit", "TableWidthEdit", "ColWidthEdit", "CellWidthEdit",
                             "DefLeftEdit", "DefTopEdit", "DefRightEdit", "DefBottomEdit", "CellLeftEdit",
                             "CellTopEdit", "CellRightEdit", "CellBottomEdit"})
        if (auto* edit = Find<TValEdit>(name))
            AcceptOtherUnits(*edit, model::CurrentUnit());
}

// Gives edits, combos and buttons one common handler, then adds the special ones. ApplyChange
// later tells the controls apart by name, so a new control needs a branch there but no wiring
// here.
void TTablePropsForm::WireEvents()
{
    const auto onChange = [this](TComponent* sender) {
        ControlChange(sender);
    };
    for (size_t i = 0; i < ComponentCount(); ++i) {
        TComponent* component = Component(i);
        if (auto* edit = dynamic_cast<TEdit*>(component))
            edit->OnChange = onChange;
        else if (auto* combo = dynamic_cast<TComboBox*>(component))
            combo->OnChange = onChange;
        else if (auto* button = dynamic_cast<TButtonControl*>(component))
            button->OnClick = [this, button](TComponent*) {
                // A radio button that is not checked when its click arrives is ignored, so in a
                // group just the newly chosen one changes the editor.
                auto* radio = dynamic_cast<TRadioButton*>(button);
                if (!radio || radio->Checked())
                    ControlChange(button);
            };
    }
    // Follows the loop on purpose: the handler replaces a general one set there, and the button
    // asks for saving instead of reaching ApplyChange.
    if (auto* button = Find<TButton>("DefaultButton"))
        button->OnClick = [this](TComponent*) {
            SaveAsDefault();
        };
    if (auto* preview = Find<TPaintBox>("Preview")) {
        preview->OnPaint = [this](TComponent*) {
            PaintPreview();
        };
        preview->OnMouseMove = [this, preview](TComponent*, TShiftState, int32_t x, int32_t y) {
            const int element = BorderElementAt(x, y, m_editor.PreviewColumns(), m_editor.PreviewRows(),
                                                preview->Width(), preview->Height());
            // Mouse moves within one element stop here, which spares a repaint and a new hint for
            // each pixel.
            if (element == m_hot)
                return;
            // Moving to another element applies a half-typed width.
            ApplyHeldWidth();
            m_hot = element;
            // Off the elements the number is negative and can't index the border states, so the
            // hint is emptied instead.
            preview->SetHint(
                element < 0 ? std::string()
                            : host::Utf16ToUtf8(BorderElementHint(m_editor.BorderStates()[size_t(element)])));
            preview->Invalidate();
        };
        preview->OnMouseDown = [this](TComponent*, TMouseButton button, TShiftState, int32_t, int32_t) {
            // The time of the press lets the release tell a click from a long press.
            if (button == TMouseButton::Left)
                m_pressedAt = host::TickCount64();
        };
        preview->OnMouseUp = [this, preview](TComponent*, TMouseButton button, TShiftState, int32_t x,
                                             int32_t y) {
            // The element is the one under the pointer at release, whatever was under it at the
            // press.
            const int element = BorderElementAt(x, y, m_editor.PreviewColumns(), m_editor.PreviewRows(),
                                                preview->Width(), preview->Height());
            if (button == TMouseButton::Right) {
                // Opens even off the elements; a negative element then disables the two entries
                // that need one.
                ShowBorderMenu(element, preview->ClientToScreen({x, y}));
                return;
            }
            if (button != TMouseButton::Left)
                return;
            // Held for more than 1000 ms, the press picks up the element's line: 1200 ms picks it
            // up, 1000 ms still counts as a click.
            if (element >= 0)
                ClickElement(element, host::TickCount64() - m_pressedAt > 1000);
        };
    }
    for (int i = 0; i < 4; ++i)
        if (auto* box = Find<TPaintBox>(PresetBoxes[i])) {
            // The index is captured by value, because the handler runs long after the loop has
            // ended.
            box->OnPaint = [this, box, i](TComponent*) {
                PaintPreset(box->Canvas(), PresetOf(i), m_editor.PreviewColumns(), m_editor.PreviewRows(),
                            box->Width(), box->Height(), box->Enabled());
            };
            box->OnClick = [this, i](TComponent*) {
                ApplyPreset(PresetOf(i));
            };
        }
}

int32_t TTablePropsForm::ChosenWidth() const
{
    return m_chosenWidth;
}

int32_t TTablePropsForm::ChosenColour() const
{
    return m_chosenColour;
}

// Entry point for control events. It records the sender in m_changed for Accept to check, then
// either holds the value, leaves it because it is not a valid number, or applies it and refreshes
// the rest.
void TTablePropsForm::ControlChange(TComponent* sender)
{
    // UpdateControls is filling the form, so the event does not come from the user. The control
    // now shows the editor's own value and is taken off the list that Accept validates.
    if (!m_ready) {
        std::erase(m_changed, sender);
        return;
    }
    const bool widthEdit = std::any_of(std::begin(WidthEdits), std::end(WidthEdits),
                                       [&](const char* name) { return sender == FindComponent(name); });
    if (sender != m_heldWidth)
        ApplyHeldWidth();
    // Widths are not applied at each key. Typing "12" would first set a width of 1, and for the
    // table that would scale every edge before the second digit arrived.
    if (widthEdit) {
        m_heldWidth = sender;
        if (std::find(m_changed.begin(), m_changed.end(), sender) == m_changed.end())
            m_changed.push_back(sender);
        return;
    }
    if (std::find(m_changed.begin(), m_changed.end(), sender) == m_changed.end())
        m_changed.push_back(sender);
    // A number half typed, wrong or emptied changes nothing; OK says what is wrong with it.
    if (auto* edit = dynamic_cast<TValEdit*>(sender);
        edit && (edit->GetWideCaption().empty() || !edit->IsValid()))
        return;
    // The editor must change first, since UpdateControls reads the new state back from it. The
    // sender is passed on so that the text being typed is not rewritten.
    ApplyChange(sender);
    UpdateControls(sender);
}

// Applies the width edit that is waiting, if there is one. Call it before an action that reads or
// changes the table; with nothing held, the cast of a null pointer fails and the method returns.
void TTablePropsForm::ApplyHeldWidth()
{
    TComponent* held = m_heldWidth;
    // Cleared before the work starts, so a nested call finds nothing to do. An empty or invalid
    // text is no longer held either, but its entry in m_changed lets Accept check it.
    m_heldWidth = nullptr;
    auto* edit = dynamic_cast<TValEdit*>(held);
    if (!edit || edit->Undefined() || edit->GetWideCaption().empty() || !edit->IsValid())
        return;
    ApplyChange(held);
    UpdateControls(held);
}

// Finds the sender by its name and passes its value to the matching editor method. It changes the
// editor or the chosen border line but no control; callers follow it with UpdateControls.
void TTablePropsForm::ApplyChange(TComponent* sender)
{
    const auto is = [&](const char* name) {
        return sender == FindComponent(name);
    };
    // These small readers return 0 or -1 when the sender is of another type, so they can be called
    // without a check in the branches below.
    const auto twips = [sender] {
        auto* edit = dynamic_cast<TValEdit*>(sender);
        return edit ? edit->GetTwips() : 0;
    };
    const auto value = [sender] {
        auto* edit = dynamic_cast<TValEdit*>(sender);
        return edit ? edit->Value() : 0;
    };
    const auto comboIndex = [sender] {
        auto* combo = dynamic_cast<TComboBox*>(sender);
        return combo ? combo->ItemIndex() : -1;
    };
    // Stepping changes the editor's selected cells; the listener is told so that the document's
    // selection can follow.
    const auto moved = [this] {
        if (OnSelectionMoved)
            OnSelectionMoved(m_editor.SelectedCells());
    };
    if (is("TableUnitCombo"))
        m_editor.SetWidthInPercent(comboIndex() == 0);
    else if (is("TableWidthEdit")) {
        // The edit's number means thousandths or a length depending on the mode, so the mode is
        // asked before the number is read.
        if (m_editor.WidthInPercent())
            m_editor.SetTableRelativeWidth(value());
        else
            m_editor.SetTableWidth(twips());
    } else if (is("IndentEdit"))
        m_editor.SetLeftIndent(twips());
    else if (is("PrevRowButton") || is("NextRowButton")) {
        m_editor.StepRow(is("NextRowButton"));
        moved();
    } else if (is("PrevColButton") || is("NextColButton")) {
        m_editor.StepColumn(is("NextColButton"));
        moved();
    } else if (is("HeightCheck"))
        m_editor.SetHeightState(StateOf(*Find<TCheckBox>("HeightCheck")));
    else if (is("HeightKindCombo"))
        m_editor.SetHeightExactly(comboIndex() == 1);
    else if (is("HeightEdit"))
        m_editor.SetHeight(twips());
    else if (is("SplitCheck"))
        m_editor.SetSplitState(StateOf(*Find<TCheckBox>("SplitCheck")));
    else if (is("HeaderCheck"))
        m_editor.SetHeaderState(StateOf(*Find<TCheckBox>("HeaderCheck")));
    else if (is("ColUnitCombo") || is("CellUnitCombo"))
        m_editor.SetRelative(is("ColUnitCombo"), comboIndex() == 0);
    else if (is("ColWidthEdit") || is("CellWidthEdit")) {
        const bool columns = is("ColWidthEdit");
        // The same number has two meanings: at 25 % Value() gives 250 thousandths, while a length
        // goes through GetTwips(). The state of the targets decides which one SetWidth expects.
        m_editor.SetWidth(columns, m_editor.Width(columns).Relative ? value() : twips());
    } else if (is("SameMarginsCheck"))
        m_editor.SetUseDefaultMargins(Find<TCheckBox>("SameMarginsCheck")->State() == cbChecked);
    else if (is("BorderScopeCombo") || is("ShadingScopeCombo")) {
        auto* combo = dynamic_cast<TComboBox*>(sender);
        // Reads the object stored with the item, as its index varies with the number of scopes
        // offered.
        const bool whole = combo->ItemIndex() >= 0 && combo->Items().GetObject(combo->ItemIndex()) == 1;
        (is("BorderScopeCombo") ? m_editor.BorderWholeTable : m_editor.ShadingWholeTable) = whole;
    } else if (is("BorderWidthCombo")) {
        const int32_t index = comboIndex();
        // No choice, index -1, keeps the earlier width. Picking a width changes no border yet; it
        // is used by the next click or preset.
        if (index >= 0 && index < int32_t(std::size(BorderWidths)))
            m_chosenWidth = BorderWidths[size_t(index)];
    } else if (is("BorderColorCombo"))
        m_chosenColour = int32_t(Find<TColorPalComboBox>("BorderColorCombo")->Palette().Color);
    else if (is("ShadingCombo")) {
        const uint32_t colour = Find<TColorPalComboBox>("ShadingCombo")->Palette().Color;
        // 0x80000000 is how UpdateControls shows shadings that differ. Applying it would give the
        // cells one value, so it is skipped; AutoColor, shown as "Aucun(e)", becomes NoColour.
        if (colour != 0x80000000u)
            m_editor.SetShading(int32_t(colour) == model::AutoColor ? NoColour : int32_t(colour));
    } else {
        // None of the names above matched, so the sender is looked up in the name arrays, whose
        // position is the value or side to set. An unknown sender changes nothing.
        for (int i = 0; i < 3; ++i) {
            if (is(AlignRadios[i]))
                m_editor.SetAlignment(i);
            if (is(VAlignRadios[i]))
                m_editor.SetVerticalAlignment(i);
        }
        for (int side = 0; side < 4; ++side) {
            if (is(DefaultMarginEdits[side]))
                m_editor.SetDefaultMargin(side, twips());
            if (is(CellMarginEdits[side]))
                m_editor.SetCellMargin(side, twips());
        }
    }
}

// Fills one width edit with its unit combo, for the columns or for the selected cells. The limits
// and tail are set again on each call, because the targets may have switched between per cent and
// twips.
void TTablePropsForm::ShowWidth(const char* editName, const char* unitName, bool columns)
{
    auto* edit = Find<TValEdit>(editName);
    auto* unit = Find<TComboBox>(unitName);
    if (!edit || !unit)
        return;
    const TWidthState state = m_editor.Width(columns);
    edit->SetEnabled(!state.KindMixed);
    // Some targets are relative and some are not, so no single number fits. The combo stays
    // usable: choosing a unit there calls SetRelative for the targets.
    if (state.KindMixed) {
        unit->SetItemIndex(-1);
        edit->SetUndefined(true);
        return;
    }
    unit->SetItemIndex(state.Relative ? 0 : 1);
    if (state.Relative) {
        // 10 to 1000 thousandths, that is 1 % to 100 % of the table width. A value outside is
        // clamped for display, and the editor keeps its own.
        PercentEdit(*edit, 10, 1000);
        if (state.Value == MixedValue)
            edit->SetUndefined(true);
        else
            edit->SetValue(std::clamp(state.Value, 10, 1000));
    } else {
        // MinCellWidth is 180 twips, and at 20 twips to the point that makes 9 pt.
        LengthEdit(*edit, MinCellWidth, MaxLength);
        ShowLength(edit, state.Value);
    }
}

// Refills the form from the editor after a change. The sender keeps its content, but whether it is
// enabled or may turn grey can still be updated; a null sender refills everything.
void TTablePropsForm::UpdateControls(TComponent* sender)
{
    // Setting a control can raise its change event. While this is false ControlChange applies
    // nothing, which prevents a loop between the controls and the editor.
    m_ready = false;
    // False for a control the layout lacks as well as for the sender, so it also serves as the
    // null check.
    const auto show = [sender](TComponent* control) {
        return control && control != sender;
    };
    // "Tableau"
    const bool percent = m_editor.WidthInPercent();
    if (auto* unit = Find<TComboBox>("TableUnitCombo"); show(unit))
        unit->SetItemIndex(percent ? 0 : 1);
    if (auto* edit = Find<TValEdit>("TableWidthEdit"); show(edit)) {
        if (percent) {
            // 5 % to 200 % of the available width: unlike a cell within its table, a table may be
            // wider than the text.
            PercentEdit(*edit, 50, 2000);
            edit->SetValue(std::clamp(m_editor.RelativeWidth(), 50, 2000));
        } else {
            LengthEdit(*edit, MinCellWidth, MaxLength);
            edit->SetTwips(m_editor.TableWidth());
        }
    }
    const int32_t alignment = std::clamp(m_editor.Alignment(), 0, 2);
    for (int i = 0; i < 3; ++i)
        if (auto* radio = Find<TRadioButton>(AlignRadios[i]); radio && radio->Checked() != (i == alignment))
            radio->SetChecked(i == alignment);
    if (auto* edit = Find<TValEdit>("IndentEdit")) {
        // The indent can be typed just for a left-aligned table; the edit still shows the left
        // edge otherwise.
        edit->SetEnabled(alignment == 0);
        if (show(edit))
            edit->SetTwips(m_editor.TableLeft());
    }
    for (int side = 0; side < 4; ++side)
        if (auto* edit = Find<TValEdit>(DefaultMarginEdits[side]); show(edit))
            edit->SetTwips(m_editor.DefaultMargin(side));
    // "Ligne"
    const bool severalRows = m_editor.Rows().size() > 1;
    for (const char* name : {"PrevRowButton", "NextRowButton"})
        if (auto* button = Find<TControl>(name))
            button->SetEnabled(severalRows);
    if (auto* label = Find<TLabel>("RowLabel"))
        label->SetWideCaption(m_editor.RowLabel());
    const TCheckState height = m_editor.HeightState();
    if (auto* box = Find<TCheckBox>("HeightCheck")) {
        // Grey is allowed or forbidden before the state is set, and for the sender too, because
        // its own click may have made the heights equal.
        box->SetAllowGrayed(m_editor.HeightMayBeGrey());
        if (show(box))
            box->SetState(BoxState(height));
    }
    if (auto* combo = Find<TComboBox>("HeightKindCombo")) {
        // The kind and the value of the height mean something only when the selected rows have a
        // set height; off and grey disable both.
        combo->SetEnabled(height == TCheckState::On);
        if (show(combo))
            combo->SetItemIndex(m_editor.HeightExactly() ? 1 : 0);
    }
    if (auto* edit = Find<TValEdit>("HeightEdit")) {
        edit->SetEnabled(height == TCheckState::On);
        if (show(edit))
            edit->SetTwips(m_editor.HeightValue());
    }
    if (auto* box = Find<TCheckBox>("SplitCheck"); show(box)) {
        box->SetAllowGrayed(m_editor.SplitState() == TCheckState::Grey);
        box->SetState(BoxState(m_editor.SplitState()));
    }
    if (auto* box = Find<TCheckBox>("HeaderCheck")) {
        box->SetEnabled(m_editor.HeaderEnabled());
        if (show(box)) {
            box->SetAllowGrayed(m_editor.HeaderState() == TCheckState::Grey);
            box->SetState(BoxState(m_editor.HeaderState()));
        }
    }
    // "Colonne" and "Cellule"
    const bool severalSpans = m_editor.ColumnSpans().size() > 1;
    for (const char* name : {"PrevColButton", "NextColButton"})
        if (auto* button = Find<TControl>(name))
            button->SetEnabled(severalSpans);
    if (auto* label = Find<TLabel>("ColumnLabel"))
        label->SetWideCaption(m_editor.ColumnLabel());
    // ShowWidth writes the unit combo as well as the edit, so both are skipped while this edit is
    // the sender. When the combo is the sender it does run, because the edit then needs new limits
    // and a new tail.
    if (sender != FindComponent("ColWidthEdit"))
        ShowWidth("ColWidthEdit", "ColUnitCombo", true);
    if (sender != FindComponent("CellWidthEdit"))
        ShowWidth("CellWidthEdit", "CellUnitCombo", false);
    const int32_t vertical = m_editor.VerticalAlignment();
    // A value outside 0 to 2 matches no button, which leaves the three unchecked.
    for (int i = 0; i < 3; ++i)
        if (auto* radio = Find<TRadioButton>(VAlignRadios[i]); radio && radio->Checked() != (i == vertical))
            radio->SetChecked(i == vertical);
    const TCheckState same = m_editor.DefaultMarginsState();
    if (auto* box = Find<TCheckBox>("SameMarginsCheck"); show(box)) {
        box->SetAllowGrayed(same == TCheckState::Grey);
        box->SetState(BoxState(same));
    }
    for (int side = 0; side < 4; ++side)
        if (auto* edit = Find<TValEdit>(CellMarginEdits[side])) {
            // Own margins can be typed only when the cells do not follow the table's defaults. In
            // the on and grey states the edits are emptied instead of showing a number that is not
            // in use.
            edit->SetEnabled(same == TCheckState::Off);
            if (!show(edit))
                continue;
            if (same == TCheckState::Off)
                ShowLength(edit, m_editor.CellMargin(side));
            else
                edit->SetUndefined(true);
        }
    // "Bordures" and "Arrière-plan"
    for (const auto& [name, whole] : {std::pair{"BorderScopeCombo", m_editor.BorderWholeTable},
                                      std::pair{"ShadingScopeCombo", m_editor.ShadingWholeTable}})
        if (auto* combo = Find<TComboBox>(name); show(combo))
            for (int32_t i = 0; i < combo->Items().Count(); ++i)
                if ((combo->Items().GetObject(i) == 1) == whole)
                    combo->SetItemIndex(i);
    if (auto* combo = Find<TComboBox>("BorderWidthCombo"); show(combo)) {
        const auto* at = std::find(std::begin(BorderWidths), std::end(BorderWidths), m_chosenWidth);
        // A width taken from an existing border need not be in the list; item 1 is shown then, and
        // m_chosenWidth stays as it is.
        combo->SetItemIndex(at == std::end(BorderWidths) ? 1 : int32_t(at - std::begin(BorderWidths)));
    }
    if (auto* combo = Find<TColorPalComboBox>("BorderColorCombo"); show(combo)) {
        // The colour is written straight into the palette, so the box has to be repainted by hand.
        combo->Palette().Color = uint32_t(m_chosenColour);
        combo->Invalidate();
    }
    if (auto* combo = Find<TColorPalComboBox>("ShadingCombo"); show(combo)) {
        const int32_t shading = m_editor.Shading();
        // The reverse of the translation in ApplyChange: differing shadings become 0x80000000, no
        // shading becomes AutoColor.
        combo->Palette().Color = shading == MixedValue ? 0x80000000u
                                 : shading == NoColour ? uint32_t(model::AutoColor)
                                                       : uint32_t(shading);
        combo->Invalidate();
    }
    const bool single = m_editor.PreviewColumns() == 1 && m_editor.PreviewRows() == 1;
    for (int i = 0; i < 4; ++i)
        if (auto* box = Find<TPaintBox>(PresetBoxes[i])) {
            // For a single cell, presets 0 and 3 are enough: it has no inside lines, so "inside"
            // would draw nothing and "outside" would equal "all". The boxes are repainted because
            // their pictures depend on the preview's columns and rows.
            box->SetVisible(!single || i == 0 || i == 3);
            box->Invalidate();
        }
    if (auto* preview = Find<TPaintBox>("Preview"))
        preview->Invalidate();
    m_ready = true;
}

// A click gives the element the chosen width and colour, or removes its line when it already has
// exactly them. A long press goes the other way: it takes the width and colour from the element
// and leaves the table alone.
void TTablePropsForm::ClickElement(int element, bool longPress)
{
    if (element < 0 || element >= BorderElement::Count)
        return;
    ApplyHeldWidth();
    if (longPress) {
        const TBorderState state = m_editor.BorderStates()[size_t(element)];
        // Without one definite line there is nothing to pick up, and the earlier choice stays.
        if (state.HasLine()) {
            m_chosenWidth = state.Border.Width;
            m_chosenColour = state.Border.Color;
        }
    } else
        m_editor.ClickBorderElement(element, m_chosenWidth, m_chosenColour);
    UpdateControls(nullptr);
}

// Builds the menu anew at each call, so the enabled entries match the current borders and what has
// been copied.
void TTablePropsForm::ShowBorderMenu(int element, host::TPoint at)
{
    auto* menu = new TPopupMenu(this);
    const auto item = [this, menu](std::u16string_view caption, bool enabled, std::function<void()> act) {
        auto* entry = new TMenuItem(menu);
        entry->SetCaptionW(caption);
        entry->SetEnabled(enabled);
        // The action is copied into the handler, and the element number into the action, so
        // neither depends on this method's locals when the entry is clicked. A held width is
        // applied first and the form is refilled afterwards.
        entry->OnClick = [this, act](TMenuItem*) {
            ApplyHeldWidth();
            act();
            UpdateControls(nullptr);
        };
        menu->Items()->Add(entry);
    };
    const bool onElement = element >= 0;
    // Copying needs an element that the targets have: a lone cell, for instance, has no inside
    // lines, and their Present is false.
    item(u"Copier la bordure", onElement && m_editor.BorderStates()[size_t(std::max(element, 0))].Present,
         [this, element] { m_editor.CopyBorder(element); });
    item(u"Copier toutes les bordures", true, [this] { m_editor.CopyAllBorders(); });
    item(u"Coller la bordure", onElement && TTablePropsEditor::CanPasteBorder(),
         [this, element] { m_editor.PasteBorder(element); });
    item(u"Coller toutes les bordures", TTablePropsEditor::CanPasteAllBorders(),
         [this] { m_editor.PasteAllBorders(); });
    menu->Popup(at.X, at.Y);
}

void TTablePropsForm::ApplyPreset(TBorderPreset preset)
{
    ApplyHeldWidth();
    m_editor.ApplyBorderPreset(preset, m_chosenWidth, m_chosenColour);
    UpdateControls(nullptr);
}

void TTablePropsForm::PaintPreview()
{
    auto* preview = Find<TPaintBox>("Preview");
    if (!preview)
        return;
    PaintBorderPreview(preview->Canvas(), m_editor.BorderStates(), m_editor.PreviewColumns(),
                       m_editor.PreviewRows(), preview->Width(), preview->Height(), m_hot);
}

// Decides whether the values may stand; a false return keeps the caller from going on. Only edits
// in m_changed are checked, so a number that came from the table and was not touched can't block
// the dialog. Disabled and emptied edits are passed over, and the first failure ends the search.
bool TTablePropsForm::Accept()
{
    ApplyHeldWidth();
    for (TComponent* changed : m_changed)
        if (auto* edit = dynamic_cast<TValEdit*>(changed);
            edit && edit->Enabled() && !edit->GetWideCaption().empty() && !edit->ValidateAllowUndefined())
            return false;
    return true;
}

// Checks the values before asking, then hands out the edited copies. The document's table is not
// touched, so this works before the dialog is accepted.
void TTablePropsForm::SaveAsDefault()
{
    if (!Accept())
        return;
    if (ShowMessageBox("Voulez-vous que Corvalen utilise les propriétés de tableau actuelles pour créer de "
                       "nouveaux tableaux ?",
                       TMessageKind::Confirmation,
                       MessageButtons::Yes | MessageButtons::No) != ModalResult::Yes)
        return;
    if (OnSaveDefault)
        OnSaveDefault(m_editor.Rows());
}

void TTablePropsForm::DlgButtonClick(TComponent* sender)
{
    // The page and the scopes are remembered only past this point, when the check has let the
    // button through.
    if (!CloseIfValuesHold(sender, [this] { return Accept(); }))
        return;
    // Falls back to the first page when no page is active or its index is negative.
    if (auto* pages = Find<TPageControl>("Pages"))
        LastPage() = pages->ActivePage() ? std::max(0, pages->ActivePage()->PageIndex()) : 0;
    LastBorderWhole() = m_editor.BorderWholeTable;
    LastShadingWhole() = m_editor.ShadingWholeTable;
}

// ---- the default table file

bool WriteDefaultTableFile(const std::vector<model::TTableRowRecord>& rows, const std::u16string& path)
{
    if (rows.empty())
        return false;
    // The document is built without a window, and the deleter destroys it on every way out of the
    // function.
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> doc(model::CreateDocWithoutWindow(),
                                                             model::DestroyDocument);
    if (!doc)
        return false;
    int32_t columns = 1;
    // The widest row sets the number of columns: rows of 3 and 5 cells give 5. The clamp keeps an
    // odd CellCount between 1 and MaxTableCells.
    for (const model::TTableRowRecord& row : rows)
        columns = std::max(columns, std::clamp(row.CellCount, 1, model::MaxTableCells));
    std::vector<model::TTableRowRecord> records = rows;
    // Works on copies, so clearing these two fields does not affect the rows being edited in the
    // dialog.
    for (model::TTableRowRecord& record : records) {
        record.RowRange = {};
        record.Changed = 0;
    }
    // The table is inserted at the caret, which is therefore set to the start of the new document.
    doc->Select().Caret = {};
    if (!editing::actions::InsertTable(*doc, {int32_t(records.size()), columns, 0}, &records))
        return false;
    doc->FormatCode = model::DocFormat::Rtf;
    // Written beside the old file first: a failure keeps the old one.
    const std::u16string temporary = path + u".tmp";
    // WriteToFile takes the UTF-16 name, while RemoveFile and std::rename need the same names in
    // UTF-8.
    const std::string target = host::Utf16ToUtf8(path), written = host::Utf16ToUtf8(temporary);
    if (!files::WriteToFile(*doc, temporary, 0).IsOk()) {
        host::RemoveFile(written);
        ShowError("Impossible d'enregistrer les propriétés par défaut des tableaux.");
        return false;
    }
    // On POSIX systems std::rename replaces an existing target. Where it fails, the temporary file
    // is removed and the old default file stays in place.
    if (std::rename(written.c_str(), target.c_str()) != 0) {
        host::RemoveFile(written);
        ShowError("Impossible d'enregistrer les propriétés par défaut des tableaux.");
        return false;
    }
    return true;
}

// ---- the command

namespace {

/// The table at the selection or the caret, as the dialog and the shading command edit it: its rows,
/// copies of their records, and the rows and cells selected (or the caret's).
struct TTableAtSelection {
    // First paragraphs of the selected cells; ReadTableAtSelection matches them against the cells
    // of each row.
    std::vector<int32_t> CellStarts;
    // Runs parallel to Copies: entry r of both is the same row. SelectedRows and the Row of a
    // TCellRef are indices into them, and WriteTableRecords depends on this order.
    std::vector<editing::TRowSpan> Spans;
    std::vector<model::TTableRowRecord> Copies;
    std::vector<int32_t> SelectedRows;
    std::vector<TCellRef> SelectedCells;
    int32_t AvailableWidth = 0;
};

/// False when neither the selection nor the caret lies in a table.
bool ReadTableAtSelection(model::TDoc& doc, TTableAtSelection& table)
{
    table.CellStarts = editing::SelectedCellStarts(doc);
    // Any paragraph of the table will do to find its rows. Without selected cells it is the start
    // of the selection or the caret.
    const int32_t anchor =
        table.CellStarts.empty() ? doc.Select().SelectionStartOrCaret().Paragraph : table.CellStarts.front();
    table.Spans = editing::TableRowSpans(doc, anchor);
    if (table.Spans.empty())
        return false;
    const model::TDocPosition start = doc.Select().SelectionStartOrCaret();
    const model::TDocPosition end =
        doc.Select().HasSelection() ? doc.Select().Ranges().LastRange().End : doc.Select().Caret;
    for (int32_t r = 0; r < int32_t(table.Spans.size()); ++r) {
        const editing::TRowSpan& span = table.Spans[size_t(r)];
        table.Copies.push_back(span.Row->Record);
        // An overlap test on paragraph numbers. A row from 10 to its marker at 14 is selected by a
        // range from 12 to 20, since 14 >= 12 and 10 <= 20; a caret at 15 misses it.
        if (span.Marker >= start.Paragraph && span.First <= end.Paragraph)
            table.SelectedRows.push_back(r);
        // A cell counts as selected when its first paragraph is among CellStarts.
        const std::vector<model::TDocRange> cells = editing::RowCellRanges(doc, span);
        for (int32_t c = 0; c < int32_t(cells.size()); ++c)
            if (std::find(table.CellStarts.begin(), table.CellStarts.end(),
                          cells[size_t(c)].Start.Paragraph) != table.CellStarts.end())
                table.SelectedCells.push_back({r, c});
    }
    // The text width of the section in which the table begins. Without a section it remains 0,
    // which the editor takes as unknown.
    if (const model::TSection* section = doc.Sections().SectionOfParagraph(table.Spans.front().First))
        table.AvailableWidth = section->PageParams.TextWidth;
    return true;
}

/// The edited records go to the table's rows as one undo step.
void WriteTableRecords(model::TDoc& doc, const std::vector<editing::TRowSpan>& spans,
                       const std::vector<model::TTableRowRecord>& records)
{
    // Rows and Records are paired by position, so the records must come in the order of the spans,
    // one for each.
    editing::TTableFormatRequest request;
    for (const editing::TRowSpan& span : spans)
        request.Rows.push_back(span.Row);
    request.Records = records;
    request.FirstParagraph = spans.front().First;
    // The flag holds for as long as this object lives, so it must be created before the call and
    // needs a name; a temporary would end at once.
    model::TStateFlagScope repair(doc, model::TStateFlag::RepairAfterFormat);
    editing::actions::FormatTableRows(doc, request);
}

} // namespace

// Returns true only when the dialog was accepted and the records were written. With no table at
// the selection it returns false without opening anything.
bool ShowTablePropertiesDialog(model::TDoc& doc)
{
    TTableAtSelection table;
    if (!ReadTableAtSelection(doc, table))
        return false;
    const std::vector<int32_t>& cellStarts = table.CellStarts;
    const std::vector<editing::TRowSpan>& spans = table.Spans;
    const editing::TTableSelection kind = editing::TableSelectionKind(doc);
    // True when the selected cell starts are all row markers, and also when there are none, as
    // std::all_of is true for an empty range. Either way the dialog offers the whole table as its
    // only scope.
    const bool onRowEnd = std::all_of(cellStarts.begin(), cellStarts.end(), [&](int32_t p) {
        return std::any_of(spans.begin(), spans.end(),
                           [p](const editing::TRowSpan& s) { return s.Marker == p; });
    });
    // The record copies are moved into the editor, so table.Copies must not be used afterwards;
    // the selected rows and cells are copied.
    TTablePropsEditor editor(std::move(table.Copies), table.SelectedRows, table.SelectedCells,
                             table.AvailableWidth);
    // Whole rows open the row page, a block of cells the column page, when one of the first three was last.
    if (LastPage() <= 2 &&
        (kind == editing::TTableSelection::CellBlock || kind == editing::TTableSelection::WholeRows))
        LastPage() = kind == editing::TTableSelection::WholeRows ? 1 : 2;
    const std::u16string defaultFile = GetDefaultTableFileName();
    // The form is declared after the editor and defaultFile, which it refers to, and is therefore
    // destroyed before them. A document without a file name does not count as the default file.
    auto form = std::make_unique<TTablePropsForm>(
        nullptr, editor, kind != editing::TTableSelection::WholeTable && !onRowEnd,
        doc.Select().HasSelection(), !doc.FileName.empty() && doc.FileName == defaultFile);
    // Makes the document's selection follow the dialog's row and column buttons. The cell ranges
    // are read afresh from the document at each step.
    form->OnSelectionMoved = [&doc, &spans](const std::vector<TCellRef>& cells) {
        if (cells.empty())
            return;
        std::vector<model::TDocRange> ranges;
        for (const TCellRef& cell : cells) {
            const std::vector<model::TDocRange> row = editing::RowCellRanges(doc, spans[size_t(cell.Row)]);
            // A cell that has no range in the document's row is skipped rather than read past the
            // end.
            if (cell.Cell < int32_t(row.size()))
                ranges.push_back(row[size_t(cell.Cell)]);
        }
        if (ranges.empty())
            return;
        doc.Select().SetSelection(ranges.front().Start.Paragraph, 0, ranges.back().End.Paragraph,
                                  ranges.back().End.Offset, 0);
        // Set after the selection, so the caret ends at the start of the first cell whatever
        // SetSelection did with it.
        doc.Select().Caret = ranges.front().Start;
    };
    form->OnSaveDefault = [&defaultFile](const std::vector<model::TTableRowRecord>& rows) {
        return WriteDefaultTableFile(rows, defaultFile);
    };
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    // The spans date from before the dialog opened and still refer to the document's rows, so
    // nothing that runs meanwhile may replace those rows. The selection handler above changes just
    // the selection and the caret.
    WriteTableRecords(doc, spans, editor.Rows());
    return true;
}

// Takes the same path as the dialog, with one change instead of a form. ShadingWholeTable keeps
// its default of false, so the shading goes to the selected cells. The colour is in the editor's
// terms, where 0xFF000000 removes the shading. Returns false when there is no table to shade.
bool ShadeSelectedCells(model::TDoc& doc, int32_t colour)
{
    TTableAtSelection table;
    if (!ReadTableAtSelection(doc, table))
        return false;
    TTablePropsEditor editor(std::move(table.Copies), table.SelectedRows, table.SelectedCells,
                             table.AvailableWidth);
    editor.SetShading(colour);
    WriteTableRecords(doc, table.Spans, editor.Rows());
    return true;
}

} // namespace dialogs
