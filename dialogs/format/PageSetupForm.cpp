/*
 * Runs the page setup dialog on a private copy of the page parameters, held by an editor object
 * that applies the rules. The constructor loads the stored layout, looks up controls by name and
 * routes their events into one change handler. That handler writes the changed value to the editor
 * and then refills the controls from it, so a rule that alters a second value shows at once. A
 * flag set during the refill stops the handler from answering the form's own changes. OK runs
 * three checks in sequence, and the caller's parameters and scope are written only after the
 * dialog is accepted.
 */
#include "dialogs/format/PageSetupForm.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/FormFields.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/NoteDialogs.h"
#include "dialogs/format/UnitText.h"
#include "editing/sections/Sections.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Utf.h"
#include "layout/PagePreview.h"
#include "layout/PrinterMargins.h"
#include "layout/Services.h"
#include "model/TDoc.h"
#include "model/Units.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/InterfaceLook.h"

#include <memory>

namespace dialogs {

using namespace platform;

namespace {

// Ties a control's name in the stored layout to the record field it edits. The name is looked up
// at run time, so renaming a control in the layout without changing this table leaves its field
// without an editor, with no error raised.
struct TBoxField {
    const char* Name;
    TPageField Field;
};
constexpr TBoxField NumberBoxes[] = {
    {"WEdt", TPageField::PaperWidth},      {"HEdt", TPageField::PaperHeight},
    {"LMEdt", TPageField::LeftMargin},     {"RMEdt", TPageField::RightMargin},
    {"TMEdt", TPageField::TopMargin},      {"BMEdt", TPageField::BottomMargin},
    {"HMEdt", TPageField::HeaderDistance}, {"FMEdt", TPageField::FooterDistance},
};

struct TBoxFlag {
    const char* Name;
    TPageFlag Flag;
};
constexpr TBoxFlag FlagBoxes[] = {{"MirrorBx", TPageFlag::Mirror},
                                  {"OEBx", TPageFlag::OddEven},
                                  {"FPBx", TPageFlag::FirstPage},
                                  {"SEBx", TPageFlag::HideEndnotes}};

// Indexed by the numeric value of TApplyTo, so the order must follow that enumeration. The
// constructor also takes entry 0 as the text for the whole document.
constexpr const char16_t* ScopeTexts[] = {u"à tout le document", u"à partir de ce point", u"à la sélection",
                                          u"à cette section", u"aux sections sélectionnées"};

constexpr char PrintableQuestion[] =
    "Une ou plusieurs marges ont été définies en dehors de la zone imprimable de l'imprimante par "
    "défaut.\r\rSi vous cliquez sur \"Oui\", Corvalen rétablira des valeurs minimales pour ces marges, et "
    "vous ramènera à la boîte de dialogue \"Mise en page\".\r\rSi vous cliquez sur \"Non\", Corvalen "
    "gardera les valeurs de marge actuelles, et la boîte de dialogue \"Mise en page\" sera fermée.\r\rSi "
    "vous cliquez sur \"Annuler\", Corvalen n'effectuera aucun changement et vous ramènera à la boîte de "
    "dialogue \"Mise en page\".";
constexpr int PrintableQuestionNo = 18;
constexpr char MarginsTooLarge[] = "Les marges sont trop grandes pour ce format de papier.";
constexpr char DefaultQuestion[] =
    "Voulez-vous que format actuel de mise en page devienne celui de la mise en page par défaut ?";

} // namespace

// Returns a reference to a function-local static, so a caller can assign the page to open on, and
// the value lasts from one dialog to the next.
int32_t& PageFormatPageShown()
{
    static int32_t page = 0;
    return page;
}

TPageFormatForm::TPageFormatForm(TComponent* owner, model::TDoc* doc, const model::TPageParams& params,
                                 std::optional<model::TApplyTo> fixedScope, TFormatDialogHost& host)
    : TStdDlgForm(owner), m_doc(doc), m_editor(params), m_host(host)
{
    RegisterFormatLayouts();
    // The layout has to be loaded before the first Find, which searches the form's components by
    // name. The result is kept in LayoutStatus, and the setup below tests each lookup, so a
    // control that is absent is skipped.
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(4000);
    const auto change = [this](TComponent* sender) {
        ControlChange(sender);
    };
    for (const TBoxField& entry : NumberBoxes)
        if (auto* box = Find<TUpDownEdit>(entry.Name)) {
            box->SetSepDigits(2);
            const bool paper =
                entry.Field == TPageField::PaperWidth || entry.Field == TPageField::PaperHeight;
            // Paper sides start at the smallest allowed paper length, while margins and header or
            // footer distances may go down to zero. The limits are converted from twips because
            // the box works in the user's current unit.
            box->SetMin(paper ? model::TwipsToUnits(MinPaperLength) : 0);
            box->SetMax(model::TwipsToUnits(MaxPageLength));
            box->SetUnitTail();
            AcceptOtherUnits(*box, model::CurrentUnit());
            box->OnValChange = change;
        }
    if (auto* sizes = Find<TComboBox>("SizeBx")) {
        // Fills positions 0 to CustomPaperSize - 1, so a list position equals the paper index the
        // editor uses. The custom entry is left out here; UpdateControls adds it when the paper
        // matches no listed size.
        for (int32_t i = 0; i < model::CustomPaperSize; ++i)
            sizes->Items().AddW(host::Utf8ToUtf16(platform::PaperSizeNameAt(i, false)));
        sizes->OnChange = change;
    }
    for (const TBoxFlag& entry : FlagBoxes)
        if (auto* box = Find<TCheckBox>(entry.Name)) {
            // A box takes the third, grayed state only where the editor allows it for that flag.
            box->SetAllowGrayed(m_editor.MayBeGrayed(entry.Flag));
            box->OnClick = change;
        }
    for (const char* name : {"PortBtn", "LandBtn"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = change;
    for (const char* name : {"LineNumBtn", "DefBtn", "CopyBtn", "PasteBtn"})
        if (auto* button = Find<TButton>(name))
            button->OnClick = change;
    for (const char* name : {"PImg", "LImg"})
        if (auto* picture = Find<TPaintBox>(name))
            picture->OnPaint = [this, picture](TComponent*) {
                PaintOrientation(picture->Canvas(), picture->Width(), picture->Height());
            };
    if (auto* preview = Find<TPaintBox>("PreviewImg"))
        preview->OnPaint = [this, preview](TComponent*) {
            PaintPreview(preview->Canvas(), preview->Width(), preview->Height());
        };

    // With a fixed scope the list gets this single entry and is disabled further down, so the user
    // sees the target but cannot change it.
    if (fixedScope)
        m_scopes.push_back({ScopeTexts[size_t(*fixedScope)], *fixedScope});
    std::optional<model::TApplyTo> chosen = fixedScope;
    if (!fixedScope && m_doc) {
        constexpr uint32_t Defaults = model::ApplyToBit(model::TApplyTo::ThisSection) |
                                      model::ApplyToBit(model::TApplyTo::SelectedSections) |
                                      model::ApplyToBit(model::TApplyTo::WholeDocument);
        // The document fills the list with its choices, and the returned scope, if there is one,
        // is preselected below. The mask has one bit for each of the three scopes named above.
        chosen = m_doc->Sections().FillApplyToList(&m_scopes, Defaults);
    }
    // Scope() falls back on element 0, so the vector must never stay empty. This covers a form
    // opened without a document or fixed scope, as well as a document that offers no choice.
    if (m_scopes.empty())
        m_scopes.push_back({ScopeTexts[0], model::TApplyTo::WholeDocument});
    if (auto* scopes = Find<TComboBox>("ApplyBx")) {
        int32_t selected = 0;
        for (const model::TApplyToChoice& choice : m_scopes) {
            // Entries are added in the order of m_scopes, because Scope() later uses the list
            // position as an index into that vector.
            const int32_t at = scopes->Items().AddW(choice.Text);
            if (chosen && choice.Scope == *chosen && selected == 0)
                selected = at;
        }
        scopes->SetItemIndex(selected);
        scopes->SetEnabled(!fixedScope);
        scopes->OnChange = change;
    }
    if (auto* pages = Find<TPageControl>("Pages")) {
        // The remembered page is shown before the handler is attached to the page control.
        ShowPageOf(*this, PageFormatPageShown());
        pages->OnChange = change;
    }
    // Has to come after the paper list is filled: UpdateControls compares the list's length with
    // CustomPaperSize to tell whether the custom entry is present.
    UpdateControls();
}

model::TApplyTo TPageFormatForm::Scope()
{
    auto* scopes = Find<TComboBox>("ApplyBx");
    const int32_t index = scopes ? scopes->ItemIndex() : 0;
    // No selection gives a negative index, and a missing list gives 0; an index outside the vector
    // falls back to the first scope.
    return index >= 0 && index < int32_t(m_scopes.size()) ? m_scopes[size_t(index)].Scope : m_scopes[0].Scope;
}

void TPageFormatForm::UpdateControls(TComponent* sender)
{
    // Setting a control's value can raise its change event. While this flag is on, ControlChange
    // returns at once, so a half-finished refill is not read back into the record. Any early
    // return added below must clear the flag first, or the dialog stops reacting to its controls.
    m_updating = true;
    for (const TBoxField& entry : NumberBoxes) {
        const int32_t value = m_editor.Field(entry.Field);
        auto* box = Find<TUpDownEdit>(entry.Name);
        // The box being typed in is skipped, since rewriting its text would reformat it under the
        // user's caret.
        if (!box || box == sender)
            continue;
        // Unset means the value is not known, for instance when it is undefined in the record, so
        // the box is shown as undefined and not as zero.
        if (value == model::Unset)
            box->SetUndefined(true);
        else
            box->SetTwips(value);
    }
    // With facing pages the two side margins are labelled inner and outer in place of left and
    // right; the record fields behind the boxes stay the same.
    const bool facing = m_editor.Facing();
    if (auto* label = Find<TLabel>("LMLbl"))
        label->SetCaption(facing ? "&Intérieure :" : "&Gauche :");
    if (auto* label = Find<TLabel>("RMLbl"))
        label->SetCaption(facing ? "&Extérieure :" : "&Droite :");
    for (const TBoxFlag& entry : FlagBoxes)
        if (auto* box = Find<TCheckBox>(entry.Name)) {
            const uint8_t value = m_editor.Flag(entry.Flag);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
            // GCC 12 at -O3 reads flag 4 (the count) here (-Warray-bounds); the boxes above name flags
            // 0 to 3 only.
            box->SetAllowGrayed(m_editor.MayBeGrayed(entry.Flag));
#pragma GCC diagnostic pop
            // UnsetByte must be tested before the plain truth test, because a nonzero marker would
            // otherwise show as checked.
            const TCheckBoxState state = value == UnsetByte ? cbGrayed : value ? cbChecked : cbUnchecked;
            if (box->State() != state)
                box->SetState(state);
        }
    if (auto* sizes = Find<TComboBox>("SizeBx")) {
        const int32_t index = m_editor.PaperIndex();
        const bool custom = index == model::CustomPaperSize;
        // The custom entry sits just past the standard sizes, so a count above CustomPaperSize
        // means it is present. It is added when the paper becomes custom and removed when a listed
        // size is chosen again, and this must happen before the index is selected.
        const bool listed = sizes->Items().Count() > model::CustomPaperSize;
        if (custom && !listed)
            sizes->Items().AddW(host::Utf8ToUtf16(platform::PaperSizeNameAt(model::CustomPaperSize, false)));
        else if (!custom && listed)
            sizes->Items().Delete(model::CustomPaperSize);
        sizes->SetItemIndex(index);
    }
    // An orientation that is neither 0 nor 1 leaves both radio buttons unchecked, and the portrait
    // picture is the one shown.
    const uint8_t orientation = m_editor.Params().Orientation;
    if (auto* radio = Find<TRadioButton>("PortBtn"))
        radio->SetChecked(orientation == 0);
    if (auto* radio = Find<TRadioButton>("LandBtn"))
        radio->SetChecked(orientation == 1);
    if (auto* picture = Find<TPaintBox>("PImg"))
        picture->SetVisible(orientation != 1);
    if (auto* picture = Find<TPaintBox>("LImg"))
        picture->SetVisible(orientation == 1);
    if (auto* paste = Find<TButton>("PasteBtn"))
        paste->SetEnabled(TPageSetupEditor::HasCopy());
    if (auto* preview = Find<TPaintBox>("PreviewImg"))
        preview->Invalidate();
    m_updating = false;
}

void TPageFormatForm::ControlChange(TComponent* sender)
{
    if (m_updating)
        return;
    // Changing the page or the scope does not touch the record. The preview is repainted because
    // the scope is one of the inputs to its drawing.
    if (sender == Find<TPageControl>("Pages") || sender == Find<TComboBox>("ApplyBx")) {
        if (auto* preview = Find<TPaintBox>("PreviewImg"))
            preview->Invalidate();
        return;
    }
    for (const TBoxField& entry : NumberBoxes)
        if (auto* box = Find<TUpDownEdit>(entry.Name); box && box == sender) {
            // An invalid text leaves the field as it was; an emptied box stays unset.
            if (box->Undefined())
                break;
            if (box->IsValid())
                m_editor.SetField(entry.Field, box->GetTwips());
            // Passing the sender leaves its text alone while the other controls follow the new
            // value. After invalid text the record is unchanged, and the refill simply shows it
            // again elsewhere.
            UpdateControls(sender);
            return;
        }
    for (const TBoxFlag& entry : FlagBoxes)
        if (auto* box = Find<TCheckBox>(entry.Name); box && box == sender) {
            // Maps the three box states to the record's byte: grayed to UnsetByte, checked to 1
            // and unchecked to 0. UpdateControls makes the reverse conversion.
            m_editor.SetFlag(entry.Flag, box->State() == cbGrayed    ? UnsetByte
                                         : box->State() == cbChecked ? 1
                                                                     : 0);
            break;
        }
    if (auto* sizes = Find<TComboBox>("SizeBx"); sizes && sender == sizes)
        m_editor.ChoosePaper(sizes->ItemIndex());
    // The Checked test makes a button act only when it is the selected one, so an event from the
    // button being cleared cannot set its orientation.
    if (auto* radio = Find<TRadioButton>("PortBtn"); radio && sender == radio && radio->Checked())
        m_editor.ChooseOrientation(0);
    if (auto* radio = Find<TRadioButton>("LandBtn"); radio && sender == radio && radio->Checked())
        m_editor.ChooseOrientation(1);
    if (sender == Find<TButton>("LineNumBtn"))
        ShowLineNumberingDialog(m_editor.Params());
    if (sender == Find<TButton>("DefBtn")) {
        if (ValidateNumberBoxes(*this) && CheckMargins()) {
            // The parameters are copied and captured by value, so the callback works on its own
            // record and does not depend on the editor. They go to the whole template document,
            // whatever scope is chosen in the dialog.
            const model::TPageParams params = m_editor.Params();
            m_host.ApplyToTemplate(DefaultQuestion, [params](model::TDoc& templateDoc) {
                editing::ApplyPageSetup(templateDoc, model::TApplyTo::WholeDocument, params);
            });
        }
        return;
    }
    // The boxes are validated before copying. The refill at the end then asks HasCopy again, which
    // lets the paste button become available straight away.
    if (sender == Find<TButton>("CopyBtn") && ValidateNumberBoxes(*this))
        m_editor.Copy();
    if (sender == Find<TButton>("PasteBtn"))
        m_editor.Paste();
    UpdateControls();
}

// Reports margins that leave no room and moves the focus to the first box of the failing
// direction: the left margin for the width, otherwise the top margin. Returns true when the caller
// may go on.
bool TPageFormatForm::CheckMargins()
{
    const TMarginCheck fit = m_editor.CheckFit();
    if (fit == TMarginCheck::Ok)
        return true;
    ShowMessageBox(MarginsTooLarge, TMessageKind::Warning, MessageButtons::Ok);
    if (auto* box = Find<TUpDownEdit>(fit == TMarginCheck::TooLargeAcross ? "LMEdt" : "TMEdt"))
        SetFocusShowingPage(box);
    return false;
}

// Returns true when the dialog may close, either because the margins fit the printer or because
// the user keeps them. False keeps it open.
bool TPageFormatForm::CheckPrintableMargins()
{
    const model::TPageParams& params = m_editor.Params();
    // Without both paper sides there is nothing to ask the printer about, so the check passes. It
    // also passes when the printer gives no minimum margins.
    if (params.PaperWidth == model::Unset || params.PaperHeight == model::Unset)
        return true;
    host::TRect minima{};
    if (!layout::Services().Printer().UnprintableMargins(params.PaperWidth, params.PaperHeight, minima))
        return true;
    // Set as soon as one section has a header or footer container; the outer loop then stops. Both
    // the fit test and the correction receive it, so they judge the same case.
    bool headersOrFooters = false;
    if (m_doc)
        for (int32_t i = 0; i < m_doc->Sections().Count() && !headersOrFooters; ++i)
            for (model::TField* container : m_doc->Sections().At(i)->HeadersFooters)
                headersOrFooters = headersOrFooters || container != nullptr;
    if (m_editor.FitsPrintable(minima, headersOrFooters))
        return true;
    ShowPageOf(*this, 0);
    switch (AskConfirmation(PrintableQuestion, TMessageKind::Confirmation, PrintableQuestionNo)) {
    case ModalResult::Yes:
        // The margins are raised in the record and shown, but the answer is still false, so the
        // user sees the corrected values before confirming again.
        m_editor.RaiseToPrintable(minima, headersOrFooters);
        UpdateControls();
        return false;
    case ModalResult::No:
        return true;
    default:
        return false;
    }
}

void TPageFormatForm::DlgButtonClick(TComponent* sender)
{
    // A sender that is not a dialog button yields null here and goes through the same checks as
    // OK.
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // The order matters: the margin checks read the record, so the boxes are validated first.
    // Evaluation stops at the first failure, which means the user gets one message at a time.
    // ModalResult::None then keeps the dialog open.
    if (!ValidateNumberBoxes(*this) || !CheckMargins() || !CheckPrintableMargins()) {
        SetModalResult(ModalResult::None);
        return;
    }
    SetModalResult(ModalResult::Ok);
}

void TPageFormatForm::PaintPreview(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    const host::TColorRef face = platform::InterfaceColors().Face;
    // The background is painted before the early return, so an unavailable preview shows a plain
    // area and not the previous drawing.
    canvas.FillRectColor(graphics::TColor(face), {0, 0, width, height});
    if (!m_editor.CanPreview())
        return;
    // A copy, so the substitute values below serve the drawing and never reach the record being
    // edited.
    model::TPageParams setup = m_editor.Params();
    // Distances and flags not set draw as none: the picture shows what is known.
    if (setup.HeaderDistance == model::Unset)
        setup.HeaderDistance = 0;
    if (setup.FooterDistance == model::Unset)
        setup.FooterDistance = 0;
    // An unset orientation is derived from the paper: 16838 by 11906 gives 1, while 11906 by
    // 16838, or a square sheet, gives 0.
    if (setup.Orientation == UnsetByte)
        setup.Orientation = setup.PaperWidth > setup.PaperHeight ? 1 : 0;
    // Recomputed from the current lengths so the picture follows each edit: a width of 11906 with
    // two margins of 1417 leaves 9072 twips.
    setup.TextWidth = setup.PaperWidth - setup.LeftMargin - setup.RightMargin;
    canvas.Brush().SetColor(graphics::TColor(face));
    layout::PaintPagePreview(canvas, {0, 0, width, height}, setup, nullptr, nullptr, Scope(),
                             layout::PreviewFlag::Outline);
}

void TPageFormatForm::PaintOrientation(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    canvas.FillRectColor(graphics::TColor(0xFFFFFF), {0, 0, width, height});
    canvas.Brush().SetColor(graphics::TColor(0x808080));
    canvas.FrameRect({0, 0, width, height});
    // 16 points at 96 dots per inch, grown with the interface font as the pictures are.
    const int32_t letterHeight = model::ScaleByUIFont(21);
    graphics::TFont font;
    font.SetNameW(u"Times New Roman");
    font.SetStyle(graphics::fontstyle::Bold);
    // A negative height asks for the character height without the internal leading, following the
    // Windows font convention.
    font.SetHeight(-letterHeight);
    font.SetColor(graphics::TColor(0));
    canvas.SetFont(font);
    // A clear brush keeps the letter from painting a box behind itself. The solid style is
    // restored at the end because the canvas may be used again.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    const int32_t letterWidth = canvas.TextWidthW(u"A");
    canvas.TextOutW((width - letterWidth) / 2, (height - letterHeight) / 2, u"A");
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
}

bool ShowPageFormatDialog(model::TDoc& doc, model::TPageParams& params, model::TApplyTo& scope,
                          TFormatDialogHost& host, std::optional<model::TApplyTo> fixedScope)
{
    auto form = std::make_unique<TPageFormatForm>(nullptr, &doc, params, fixedScope, host);
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    // Reached only on acceptance, so a cancelled dialog leaves the caller's parameters and scope
    // as they were. The values are read while the form still exists; it is destroyed on return.
    params = form->Params();
    scope = form->Scope();
    if (auto* pages = form->Find<TPageControl>("Pages"); pages && pages->ActivePage())
        PageFormatPageShown() = pages->ActivePage()->PageIndex();
    return true;
}

} // namespace dialogs
