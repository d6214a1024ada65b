/*
 * Shows the picture format dialog and carries its result into the document.
 * ShowPictureFormatDialog copies the selected pictures' properties into an editor object, runs the
 * form on it, and writes back only what differs once the user accepts. Inside the form, control
 * events go to ControlChange or straight to the editor, and UpdateControls then shows the editor's
 * values again, so the widgets hold no state of their own that counts. The flag m_ready is off
 * while controls are being filled, which keeps those writes from coming back as user changes.
 */
#include "dialogs/format/PictureFormatForm.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/UnitText.h"
#include "editing/Actions.h"
#include "files/LinkedPictures.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/SamplePictures.h"
#include "layout/ShapePlacement.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/Units.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TValEdit.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace dialogs {

using namespace platform;

// UpdateControls writes box states through CheckBoxStateOf, while ControlChange compares State()
// with cbChecked. If the two sets of values drifted apart the build stops here.
static_assert(CheckBoxStateOf(TCheckState::Off) == cbUnchecked &&
              CheckBoxStateOf(TCheckState::On) == cbChecked &&
              CheckBoxStateOf(TCheckState::Grey) == cbGrayed);

namespace {

// The position in this list is the style number passed to ChooseStyle, compared with StyleBox and
// used to pick the sample picture, so the order must not change alone.
constexpr const char16_t* StyleCaptions[] = {
    u"&Aligné sur\rle texte", u"&Encadré",         u"&Rapproché", u"Au &travers", u"&Haut et bas",
    u"&Derrière\rle texte",   u"De&vant\rle texte"};
// The index is the side given to SetWrapSide and compared with WrapSide: "RSideBtn" stands for 2.
constexpr const char* SideButtons[] = {"BothSidesBtn", "LSideBtn", "RSideBtn", "LargestSideBtn"};
/// Distances by side: left, top, right, bottom.
constexpr const char* DistanceEdits[] = {"LDistEdt", "TDistEdt", "RDistEdt", "BDistEdt"};
/// The references offered, as item objects.
constexpr int32_t HorizontalReferences[] = {0, 1, 2, 4, 5, 6, 7};
// Paired by index with the numbers above. The numbers skip 3, so position and value part ways:
// "marge gauche" is item 3 but carries 4.
constexpr const char16_t* HorizontalNames[] = {u"Marge",           u"Page",         u"Colonne",
                                               u"marge gauche",    u"marge droite", u"marge intérieure",
                                               u"marge extérieure"};
// Unlike the absolute list below, this one has no 2 (the paragraph), so an aligned picture with
// reference 2 shows an empty box.
constexpr int32_t VerticalAlignReferences[] = {0, 1, 4, 5, 6, 7};
constexpr const char16_t* VerticalAlignNames[] = {
    u"Marge", u"Page", u"marge haute", u"marge basse", u"marge intérieure", u"marge extérieure"};
constexpr int32_t VerticalAbsReferences[] = {0, 1, 2, 4, 5, 6, 7};
constexpr const char16_t* VerticalAbsNames[] = {u"Marge",           u"Page",        u"Paragraphe",
                                                u"marge haute",     u"marge basse", u"marge intérieure",
                                                u"marge extérieure"};
// In twips, 1440 to the inch, so 22 inches. Positions may run from minus this value to plus it,
// distances from 0 to it.
constexpr int32_t MaxOffset = 31680;

// The page to open next time. The static lives as long as the program, so it is shared by
// successive dialogs; the returned reference lets DlgButtonClick write it and the constructor read
// it.
int& LastPicturePage()
{
    static int page = 0;
    return page;
}

// Stores each reference number as the item's object, since the item's position does not give it.
// Taking both arrays with the same N makes lists of unequal length fail to compile, but their
// order is not checked.
template <size_t N>
void FillReferences(TComboBox* combo, const int32_t (&references)[N], const char16_t* const (&names)[N])
{
    if (!combo)
        return;
    for (size_t i = 0; i < N; ++i)
        combo->Items().PutObject(combo->Items().AddW(names[i]), uintptr_t(references[i]));
}

// Selects by the stored number, not by position: 4 in "HorAbsRelBox" selects item 3. A value that
// no item carries, such as -1 or PictureMixed, clears the selection.
void SelectObject(TComboBox* combo, int32_t value)
{
    if (!combo)
        return;
    int32_t index = -1;
    for (int32_t i = 0; i < combo->Items().Count(); ++i)
        if (int32_t(combo->Items().GetObject(i)) == value)
            index = i;
    combo->SetItemIndex(index);
}

// PictureMixed must be caught before the conversion, because it is a marker and not a length. In
// range, the box gets the twips themselves; out of range, it gets the nearest limit in units, so a
// distance of 40000 shows as the maximum made from 31680.
void ShowTwips(TValEdit* edit, int32_t twips)
{
    if (!edit)
        return;
    if (twips == PictureMixed) {
        edit->SetUndefined(true);
        return;
    }
    // A stored value beyond the box's range shows at its end, so that OK is not refused for it.
    const int32_t units = std::clamp(model::TwipsToUnits(twips), edit->Min(), edit->Max());
    if (units == model::TwipsToUnits(twips))
        edit->SetTwips(twips);
    else
        edit->SetValue(units);
}

// Writes only on a difference, so a radio button that is already right is left alone. A null
// button is accepted, as the callers pass lookups that can fail.
void Check(TRadioButton* radio, bool on)
{
    if (radio && radio->Checked() != on)
        radio->SetChecked(on);
}

} // namespace

// The form keeps a reference to the editor, which must outlive it, and changes it directly while
// the dialog is open. The layout is loaded before the lookups by name; a control that is not found
// is skipped.
TShpFormatForm::TShpFormatForm(TComponent* owner, TPictureFormatEditor& editor)
    : TStdDlgForm(owner), m_editor(editor)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(19000);
    // Three pictures give "Format des images (3)"; a single one keeps the caption from the layout.
    if (m_editor.Count() > 1)
        SetWideCaption(u"Format des images (" + host::Utf8ToUtf16(std::to_string(m_editor.Count())) + u")");
    for (int32_t box = 0; box < 7; ++box) {
        const std::string index = std::to_string(box);
        if (auto* label = Find<TLabel>(("StyleLabel" + index).c_str())) {
            label->SetWideCaption(StyleCaptions[box]);
            // The handlers capture the style number by value, since the loop variable is gone by
            // the time they run.
            label->OnClick = [this, box](TComponent* sender) {
                if (m_ready) {
                    m_editor.ChooseStyle(box);
                    UpdateControls(sender);
                }
            };
        }
        if (auto* paint = Find<TPaintBox>(("StyleBox" + index).c_str())) {
            paint->OnPaint = [this, box](TComponent*) {
                PaintStyle(box);
            };
            paint->OnClick = [this, box](TComponent* sender) {
                m_editor.ChooseStyle(box);
                UpdateControls(sender);
            };
            // A double click chooses the style and closes the dialog in one go, but only if the
            // number boxes hold valid values. Otherwise the choice stays and the form remains
            // open.
            paint->OnDblClick = [this, box](TComponent* sender) {
                m_editor.ChooseStyle(box);
                UpdateControls(sender);
                if (Accept())
                    SetModalResult(ModalResult::Ok);
            };
        }
    }
    for (const char* name : DistanceEdits)
        if (auto* edit = Find<TValEdit>(name)) {
            edit->SetSepDigits(2);
            edit->SetMin(0);
            edit->SetMax(model::TwipsToUnits(MaxOffset));
            edit->SetUnitTail();
            AcceptOtherUnits(*edit, model::CurrentUnit());
        }
    for (const char* name : {"HorAbsEdit", "VerAbsEdit"})
        if (auto* edit = Find<TValEdit>(name)) {
            edit->SetSepDigits(2);
            edit->SetMin(model::TwipsToUnits(-MaxOffset));
            edit->SetMax(model::TwipsToUnits(MaxOffset));
            edit->SetUnitTail();
            AcceptOtherUnits(*edit, model::CurrentUnit());
        }
    for (const char* name : {"WidthEdit", "HeightEdit"})
        if (auto* edit = Find<TValEdit>(name)) {
            edit->SetSepDigits(2);
            edit->SetMin(model::TwipsToUnits(1));
            // A picture already larger than the limit must still fit its own box. PictureMixed is
            // the lowest int32_t and so never wins here, and the 1 keeps the bound positive. With
            // a limit of 20000, a width of 24000 and mixed heights, the result is 24000.
            edit->SetMax(model::TwipsToUnits(
                std::max({1, m_editor.SizeLimit(), m_editor.ShownWidth(), m_editor.ShownHeight()})));
            edit->SetUnitTail();
            AcceptOtherUnits(*edit, model::CurrentUnit());
        }
    for (const char* name : {"ScaleXEdit", "ScaleYEdit"})
        if (auto* edit = Find<TValEdit>(name)) {
            edit->SetSepDigits(0);
            // The same bounds, 5 and 1000, clamp the value in UpdateControls; change them
            // together.
            edit->SetMin(5);
            edit->SetMax(1000);
            edit->SetTailString(u"%");
        }
    // Item order carries meaning: the index goes to SetAlignment, and UpdateControls selects the
    // placement minus one.
    if (auto* combo = Find<TComboBox>("HorAlignBox"))
        for (const char16_t* item : {u"gauche", u"centré", u"droite"})
            combo->Items().AddW(item);
    if (auto* combo = Find<TComboBox>("VerAlignBox"))
        for (const char16_t* item : {u"haut", u"centré", u"Bas"})
            combo->Items().AddW(item);
    FillReferences(Find<TComboBox>("HorAlignRelBox"), HorizontalReferences, HorizontalNames);
    FillReferences(Find<TComboBox>("HorAbsRelBox"), HorizontalReferences, HorizontalNames);
    FillReferences(Find<TComboBox>("VerAlignRelBox"), VerticalAlignReferences, VerticalAlignNames);
    FillReferences(Find<TComboBox>("VerAbsRelBox"), VerticalAbsReferences, VerticalAbsNames);
    const auto onChange = [this](TComponent* sender) {
        ControlChange(sender);
    };
    // Handlers are attached by control class, and ControlChange tells the controls apart by name.
    // A new edit, combo or check box in the layout is therefore wired here but does nothing until
    // it is named there.
    for (size_t i = 0; i < ComponentCount(); ++i) {
        TComponent* component = Component(i);
        if (auto* edit = dynamic_cast<TEdit*>(component))
            edit->OnChange = onChange;
        else if (auto* combo = dynamic_cast<TComboBox*>(component))
            combo->OnChange = onChange;
        else if (auto* radio = dynamic_cast<TRadioButton*>(component)) {
            // Only the button that is now checked reports. One that has just lost its mark would
            // otherwise apply the choice the user is leaving.
            radio->OnClick = [this, radio](TComponent*) {
                if (radio->Checked())
                    ControlChange(radio);
            };
            radio->OnDblClick = [this](TComponent*) {
                if (Accept())
                    SetModalResult(ModalResult::Ok);
            };
        } else if (auto* box = dynamic_cast<TCheckBox*>(component))
            box->OnClick = onChange;
    }
    // The test for an empty list must come first: with no pages the upper bound would be -1, below
    // the lower bound 0, which std::clamp does not allow.
    if (auto* pages = Find<TPageControl>("Pages"); pages && !pages->Pages().empty())
        pages->SetActivePage(
            pages->Pages()[size_t(std::clamp(LastPicturePage(), 0, int(pages->Pages().size()) - 1))]);
    // With no sender there is no control to spare, so the whole form is filled. This call also
    // turns m_ready on, which lets ControlChange act from here on.
    UpdateControls(nullptr);
}

// Draws background, sample, then frame, so the frame lies on top. The sample is centred: 40 pixels
// wide in a box of 60, it starts at 10. When the pictures differ in style, StyleBox gives -1 and
// no box is framed.
void TShpFormatForm::PaintStyle(int32_t box)
{
    auto* paint = Find<TPaintBox>(("StyleBox" + std::to_string(box)).c_str());
    if (!paint)
        return;
    graphics::TCanvas& canvas = paint->Canvas();
    const int32_t width = paint->Width(), height = paint->Height();
    canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::BtnFace)), {0, 0, width, height});
    if (graphics::TBitmap* sample = graphics::WrapSamplePictures(box))
        canvas.Draw((width - sample->Width()) / 2, (height - sample->Height()) / 2, sample);
    if (m_editor.StyleBox() == box) {
        const graphics::TColor frame(host::GetSysColor(host::syscolor::Highlight));
        canvas.FillRectColor(frame, {0, 0, width, 2});
        canvas.FillRectColor(frame, {0, height - 2, width, height});
        canvas.FillRectColor(frame, {0, 0, 2, height});
        canvas.FillRectColor(frame, {width - 2, 0, width, height});
    }
}

// Passes one user change to the editor, then refreshes the other controls. The sender is matched
// by comparing it with the control found under each name, so renaming a control in the layout
// silently cuts its link to the editor.
void TShpFormatForm::ControlChange(TComponent* sender)
{
    if (!m_ready)
        return;
    const auto is = [&](const char* name) {
        return sender == FindComponent(name);
    };
    // Null for other kinds of sender. The uses of edit below are reached only after the name of a
    // number box has matched.
    auto* edit = dynamic_cast<TValEdit*>(sender);
    // A number being typed that is not one yet changes nothing.
    if (edit && (edit->GetWideCaption().empty() || !edit->IsValid()))
        return;
    // The reference numbers offered start at 0, so -1 is free to mean that no item is selected.
    const auto comboObject = [sender]() -> int32_t {
        auto* combo = dynamic_cast<TComboBox*>(sender);
        return combo && combo->ItemIndex() >= 0 ? int32_t(combo->Items().GetObject(combo->ItemIndex())) : -1;
    };
    const auto comboIndex = [sender] {
        auto* combo = dynamic_cast<TComboBox*>(sender);
        return combo ? combo->ItemIndex() : -1;
    };
    // One index serves two unrelated lists: 1 is "LSideBtn" among the sides and the top distance
    // among the edits.
    for (int32_t side = 0; side < 4; ++side) {
        if (is(SideButtons[side]))
            m_editor.SetWrapSide(side);
        if (is(DistanceEdits[side]))
            m_editor.SetDistance(side, edit->GetTwips());
    }
    for (const bool vertical : {false, true}) {
        const char* prefix = vertical ? "Ver" : "Hor";
        const auto named = [&](const char* rest) {
            return is((std::string(prefix) + rest).c_str());
        };
        if (named("AlignBtn"))
            m_editor.SetAlignment(vertical, -1);
        else if (named("AlignBox") && comboIndex() >= 0)
            m_editor.SetAlignment(vertical, comboIndex());
        else if (named("AbsRelBox") && comboObject() >= 0)
            m_editor.SetAbsolute(vertical, comboObject());
        else if (named("AlignRelBox") && comboObject() >= 0)
            m_editor.SetReference(vertical, comboObject());
        else if (named("AbsBtn"))
            m_editor.SetAbsolute(vertical);
        else if (named("AbsEdit"))
            m_editor.SetOffset(vertical, edit->GetTwips());
    }
    // Lengths are read in twips whatever unit is shown; scales are plain percentages. For the
    // check boxes any state but checked, grey included, is passed as false.
    if (is("WidthEdit"))
        m_editor.SetWidth(edit->GetTwips());
    else if (is("HeightEdit"))
        m_editor.SetHeight(edit->GetTwips());
    else if (is("ScaleXEdit"))
        m_editor.SetScaleX(edit->Value());
    else if (is("ScaleYEdit"))
        m_editor.SetScaleY(edit->Value());
    else if (is("LockAspectBox"))
        m_editor.SetLockAspect(Find<TCheckBox>("LockAspectBox")->State() == cbChecked);
    else if (is("ZoomPageBox"))
        m_editor.SetFitToPage(Find<TCheckBox>("ZoomPageBox")->State() == cbChecked);
    else if (is("SaveInDocBox"))
        m_editor.SetSavedInDocument(Find<TCheckBox>("SaveInDocBox")->State() == cbChecked);
    UpdateControls(sender);
}

// Shows the editor's values in the controls, leaving the value of most senders untouched so that a
// number being typed is not rewritten under the caret. Typing a width thus updates the scale boxes
// but not "WidthEdit". There must be no early return: m_ready would stay off and later changes
// would be ignored.
void TShpFormatForm::UpdateControls(TComponent* sender)
{
    m_ready = false;
    // Also covers a null control, so the lookups below need no test of their own.
    const auto show = [sender](TComponent* control) {
        return control && control != sender;
    };
    for (int32_t box = 0; box < 7; ++box)
        if (auto* paint = Find<TPaintBox>(("StyleBox" + std::to_string(box)).c_str()))
            paint->Invalidate();
    const int32_t side = m_editor.WrapSide();
    for (int32_t i = 0; i < 4; ++i)
        if (auto* radio = Find<TRadioButton>(SideButtons[i])) {
            radio->SetEnabled(m_editor.SidesEnabled());
            Check(radio, side == i);
        }
    for (int32_t i = 0; i < 4; ++i)
        if (auto* edit = Find<TValEdit>(DistanceEdits[i])) {
            // Distances need at least one floating picture. With three pictures, two inline leaves
            // the box usable (2 < 3) and three inline disables it. The 0 then shown is display
            // only and does not reach the editor.
            const bool enabled =
                m_editor.DistanceEnabled(i) && m_editor.InlineCount() < int32_t(m_editor.Count());
            edit->SetEnabled(enabled);
            if (show(edit))
                ShowTwips(edit, enabled ? m_editor.Distance(i) : 0);
        }
    const bool floating = m_editor.PositionEnabled();
    for (const bool vertical : {false, true}) {
        const std::string prefix = vertical ? "Ver" : "Hor";
        const auto find = [&](const char* rest) {
            return FindComponent(prefix + rest);
        };
        // 0 is an absolute placement and 1 to 3 are alignments, so 2 selects item 1, "centré".
        // PictureMixed is neither: both radio buttons go off and the boxes of both halves are
        // emptied.
        const int32_t placement = floating ? m_editor.Placement(vertical) : PictureMixed;
        const bool aligned = placement >= 1 && placement <= 3;
        const bool absolute = placement == 0;
        for (const char* rest : {"AlignBtn", "AlignBox", "AlignRelBox", "AbsBtn", "AbsEdit", "AbsRelBox"})
            if (auto* control = dynamic_cast<TControl*>(find(rest)))
                control->SetEnabled(floating);
        Check(dynamic_cast<TRadioButton*>(find("AlignBtn")), aligned);
        Check(dynamic_cast<TRadioButton*>(find("AbsBtn")), absolute);
        const int32_t reference = floating ? m_editor.Reference(vertical) : PictureMixed;
        if (auto* combo = dynamic_cast<TComboBox*>(find("AlignBox")); show(combo))
            combo->SetItemIndex(aligned ? placement - 1 : -1);
        if (auto* combo = dynamic_cast<TComboBox*>(find("AlignRelBox")); show(combo))
            SelectObject(combo, aligned ? reference : -1);
        if (auto* combo = dynamic_cast<TComboBox*>(find("AbsRelBox")); show(combo))
            SelectObject(combo, absolute ? reference : -1);
        if (auto* edit = dynamic_cast<TValEdit*>(find("AbsEdit")); show(edit))
            ShowTwips(edit, absolute ? m_editor.Offset(vertical) : PictureMixed);
    }
    if (auto* edit = Find<TValEdit>("WidthEdit"); show(edit))
        ShowTwips(edit, m_editor.ShownWidth());
    if (auto* edit = Find<TValEdit>("HeightEdit"); show(edit))
        ShowTwips(edit, m_editor.ShownHeight());
    // Clamped for display only: a scale of 3 shows as 5, and the editor keeps 3 unless the user
    // types in the box.
    for (const auto& [name, value] :
         {std::pair{"ScaleXEdit", m_editor.ScaleX()}, std::pair{"ScaleYEdit", m_editor.ScaleY()}})
        if (auto* edit = Find<TValEdit>(name); show(edit)) {
            if (value == PictureMixed)
                edit->SetUndefined(true);
            else
                edit->SetValue(std::clamp(value, 5, 1000));
        }
    if (auto* box = Find<TCheckBox>("LockAspectBox"); show(box)) {
        // Grey is allowed only while the pictures differ, so a click cannot choose it once they
        // agree.
        box->SetAllowGrayed(m_editor.LockAspect() == TCheckState::Grey);
        box->SetState(CheckBoxStateOf(m_editor.LockAspect()));
    }
    if (auto* box = Find<TCheckBox>("ZoomPageBox")) {
        box->SetEnabled(m_editor.InlineCount() > 0);
        if (show(box)) {
            box->SetAllowGrayed(m_editor.FitToPage() == TCheckState::Grey);
            box->SetState(CheckBoxStateOf(m_editor.FitToPage()));
        }
    }
    // A picture the document holds is saved with it: the box is for linked pictures.
    if (auto* box = Find<TCheckBox>("SaveInDocBox")) {
        const std::optional<TCheckState> saved = m_editor.SavedInDocument();
        // Without a linked picture the box is disabled and shown ticked. Comparing the empty
        // optional with Grey gives false, so that case needs no branch.
        box->SetEnabled(saved.has_value());
        if (show(box)) {
            box->SetAllowGrayed(saved == TCheckState::Grey);
            box->SetState(CheckBoxStateOf(saved.value_or(TCheckState::On)));
        }
    }
    if (auto* info = Find<TLabel>("InfoLbl2"))
        info->SetWideCaption(m_editor.InfoText());
    m_ready = true;
}

// The common gate for the dialog's button handler and the double clicks, so these ways of
// accepting apply the same check to the number boxes.
bool TShpFormatForm::Accept()
{
    return ValidateNumberBoxes(*this);
}

// The page is remembered only when CloseIfValuesHold reports success; a refused close leaves the
// earlier value. No active page, or a negative index, is stored as 0.
void TShpFormatForm::DlgButtonClick(TComponent* sender)
{
    if (!CloseIfValuesHold(sender, [this] { return Accept(); }))
        return;
    if (auto* pages = Find<TPageControl>("Pages"))
        LastPicturePage() = pages->ActivePage() ? std::max(0, pages->ActivePage()->PageIndex()) : 0;
}

// Returns true when the user accepted. The form changes the editor as the user works and nothing
// is rolled back here, so on false the caller must drop the editor's contents.
bool ShowShapeFormatDialog(TPictureFormatEditor& editor)
{
    auto form = std::make_unique<TShpFormatForm>(nullptr, editor);
    return platform::RunModalAccepted(*form);
}

// shapes, props and facts run in parallel, and the editor's callbacks use the same index into
// shapes. That list must therefore keep its order once the editor exists. Returns true when the
// dialog was accepted, even if nothing changed.
bool ShowPictureFormatDialog(model::TDoc& doc)
{
    std::vector<model::TShape*> shapes;
    // Horizontal rules are shapes too but are not offered here; a selection of nothing else ends
    // in the message below.
    for (model::TShape* shape : doc.Select().SelectedShapes())
        if (shape && !shape->IsHorizontalRule())
            shapes.push_back(shape);
    if (shapes.empty()) {
        ShowInformation("La sélection ne comprend aucune image.");
        return false;
    }
    // The picture at the caret comes first: the values shown start from it.
    const auto atCaret = std::find_if(shapes.begin(), shapes.end(), [&doc](const model::TShape* shape) {
        // Without the first test, a shape with no anchor paragraph would match a caret whose
        // paragraph is also null.
        return shape->AnchorParagraph() &&
               shape->AnchorParagraph() == doc.Paragraph(doc.Select().Caret.Paragraph) &&
               shape->AnchorOffset() == doc.Select().Caret.Offset;
    });
    if (atCaret != shapes.end())
        std::rotate(shapes.begin(), atCaret, atCaret + 1);
    std::vector<model::TShapeProps> props;
    std::vector<TPictureFacts> facts;
    for (model::TShape* shape : shapes) {
        props.push_back(shape->Props());
        model::TDocGraphic& picture = shape->Picture();
        TPictureFacts fact;
        fact.Kind = picture.Kind();
        // With an error_code a missing or unreadable file does not throw; its size is then given
        // as 0.
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(
            std::filesystem::path(host::Utf16ToUtf8(picture.BackingFileName())), error);
        fact.FileSize = error ? 0 : int64_t(size);
        if (fact.Kind == model::TPictureKind::Png || fact.Kind == model::TPictureKind::Jpeg) {
            const host::TSize pixels = picture.GetPixelSize();
            fact.PixelWidth = pixels.Cx;
            fact.PixelHeight = pixels.Cy;
        }
        // No link field leaves Link empty, which marks the picture as held by the document.
        if (const model::TField* link = files::LinkOfPicture(doc, *shape))
            fact.Link = files::LinkedPictureAddress(*link);
        facts.push_back(fact);
    }
    TPictureFormatEditor editor(props, facts,
                                [&shapes](size_t i) { return shapes[i]->Picture().ComputeWrapContour(); });
    // An absolute position keeps the picture where the layout put it.
    editor.SetPlaceKeeper(
        [&doc, &shapes](size_t i, const model::TShapeProps& before, model::TShapeProps& after) {
            return layout::KeepShapePlace(doc, *shapes[i], before, after);
        });
    if (!ShowShapeFormatDialog(editor))
        return false;
    // The two lists pair by index and take only pictures whose properties differ from the
    // document's. If just the second of three was altered, each list has one entry; if none was,
    // no edit is made.
    std::vector<model::TShape*> changed;
    std::vector<model::TShapeProps> changedProps;
    for (size_t i = 0; i < shapes.size(); ++i)
        if (!editor.Props()[i].SameAs(shapes[i]->Props())) {
            changed.push_back(shapes[i]);
            changedProps.push_back(editor.Props()[i]);
        }
    if (!changed.empty())
        editing::actions::SetShapeProperties(doc, changed, changedProps);
    // A linked picture kept in the document loses its link: its field goes, the picture stays.
    std::vector<model::TField*> links;
    // Fields are collected first and deleted together, so no lookup runs on a document already
    // losing its fields. Two pictures under the same field add it once. A shape flagged
    // LinkPlaceholder keeps its field even when the user ticked the box.
    for (size_t i = 0; i < shapes.size(); ++i)
        if (editor.KeepsInDocument(i) && !(shapes[i]->Flags & model::ShapeFlag::LinkPlaceholder))
            if (model::TField* link = files::LinkOfPicture(doc, *shapes[i]);
                link && std::find(links.begin(), links.end(), link) == links.end())
                links.push_back(link);
    if (!links.empty())
        editing::actions::DeleteListedFields(doc, links);
    return true;
}

} // namespace dialogs
