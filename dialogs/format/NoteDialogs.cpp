/*
 * Runs the line number dialog, the notes dialog and the note conversion dialog, and carries their
 * results to the caller or the document. The first two forms edit their own copies: a control's
 * handler writes the copy, then UpdateControls shows it again with m_updating set, so that the
 * refresh does not come back as an edit. The Show functions hand values out only after the form
 * was accepted. Both note commands go through RunNotesDialog, which applies changed settings first
 * and then inserts the note. Conversion changes the document while the notes dialog is still open.
 */
#include "dialogs/format/NoteDialogs.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/InsertDialogs.h"
#include "dialogs/format/SymbolsForm.h"
#include "dialogs/format/UnitText.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/sections/Notes.h"
#include "editing/sections/Sections.h"
#include "host/base/Utf.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TValEdit.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

// ---- line numbers

namespace {

// The index of a button is the value stored in LineNumberRestart: 0 for the page, 1 for the
// section, 2 for continuous. Reordering the names would change what is saved.
constexpr const char* RestartButtons[] = {"PageBtn", "SectionBtn", "ContinuousBtn"};
constexpr char16_t AutoText[] = u"Auto";

} // namespace

// Works on a copy of the page parameters, so the caller's stay as they are until the dialog is
// accepted. The handlers are attached first and UpdateControls fills the controls last, under its
// m_updating guard.
TLineNumForm::TLineNumForm(TComponent* owner, const model::TPageParams& params)
    : TStdDlgForm(owner), m_params(params)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(207100);
    const auto change = [this](TComponent* sender) {
        ControlChange(sender);
    };
    if (auto* box = Find<TCheckBox>("EnableChkBx")) {
        // The grey state can be chosen only when the interval came in unset; the user can then go
        // back to leaving it unset.
        box->SetAllowGrayed(m_params.LineNumberCountBy == model::Unset);
        box->OnClick = change;
    }
    if (auto* box = Find<TUpDownEdit>("StartEdt")) {
        box->SetSepDigits(0);
        box->SetMin(1);
        box->SetMax(32767);
        box->OnValChange = change;
    }
    if (auto* box = Find<TUpDownEdit>("ModEdt")) {
        box->SetSepDigits(0);
        box->SetMin(1);
        box->SetMax(100);
        box->OnValChange = change;
    }
    if (auto* box = Find<TUpDownEdit>("DistEdt")) {
        box->SetSepDigits(2);
        box->SetMin(0);
        // 31680 twips are 22 inches, at 1440 twips to the inch.
        box->SetMax(model::TwipsToUnits(31680));
        box->SetUnitTail();
        const int unit = model::CurrentUnit();
        // The word for automatic reads as 0, the same value for which UpdateControls shows "Auto".
        // Other text is read as a length in the unit that was current when the form was built.
        box->OnParse = [box, unit](std::u16string_view text, int32_t& value) {
            if (IsAutoText(text)) {
                value = 0;
                return true;
            }
            return ReadLengthWithUnit(text, unit, box->SepDigits(), value);
        };
        box->OnValChange = change;
    }
    for (const char* name : RestartButtons)
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = change;
    UpdateControls();
}

// The sender is the control being edited. A number box that is the sender is not written back, so
// its text is not replaced while the user types.
void TLineNumForm::UpdateControls(TComponent* sender)
{
    m_updating = true;
    const int32_t interval = m_params.LineNumberCountBy;
    if (auto* box = Find<TCheckBox>("EnableChkBx"))
        box->SetState(interval == model::Unset ? cbGrayed : interval != 0 ? cbChecked : cbUnchecked);
    // An interval of 0 means no line numbers. An unset one counts as off here too, so the
    // dependent controls are enabled only for a known, nonzero interval.
    const bool on = interval != 0 && interval != model::Unset;
    for (const char* name : {"StartEdt", "StartLbl", "DistEdt", "DistLbl", "ModEdt", "ModLbl", "PageBtn",
                             "SectionBtn", "ContinuousBtn", "RestartLbl"})
        if (auto* control = Find<TControl>(name))
            control->SetEnabled(on);
    const auto show = [&](const char* name, int32_t value) {
        auto* box = Find<TUpDownEdit>(name);
        if (!box || box == sender)
            return;
        if (value == model::Unset)
            box->SetUndefined(true);
        else
            box->SetValue(value);
    };
    show("StartEdt", m_params.LineNumberStart);
    // The box starts at 1, so an interval of 0 has no number to show and appears as undefined.
    show("ModEdt", interval == model::Unset || interval == 0 ? model::Unset : interval);
    if (auto* box = Find<TUpDownEdit>("DistEdt"); box && box != sender) {
        if (m_params.LineNumberDistance == model::Unset)
            box->SetUndefined(true);
        else if (m_params.LineNumberDistance == 0) {
            // The value goes in before the caption, so that the word is what remains visible for a
            // distance of 0.
            box->SetValue(0);
            box->SetWideCaption(AutoText);
        } else
            box->SetTwips(m_params.LineNumberDistance);
    }
    // A stored value outside 0 to 2 leaves all three buttons unchecked.
    for (uint8_t i = 0; i < 3; ++i)
        if (auto* radio = Find<TRadioButton>(RestartButtons[i]))
            radio->SetChecked(m_params.LineNumberRestart == i);
    m_updating = false;
}

// Takes the change of one control into m_params and then refreshes the others, because the
// interval decides which of them are enabled.
void TLineNumForm::ControlChange(TComponent* sender)
{
    if (m_updating)
        return;
    // Ticking the box sets the interval to 1 whatever it was before: an interval of 5 switched off
    // and on again comes back as 1.
    if (auto* box = Find<TCheckBox>("EnableChkBx"); box && sender == box)
        m_params.LineNumberCountBy = box->State() == cbGrayed ? model::Unset : box->Checked() ? 1 : 0;
    // An undefined or invalid entry leaves the stored value alone; DlgButtonClick checks the boxes
    // again on acceptance.
    if (auto* box = dynamic_cast<TUpDownEdit*>(sender); box && !box->Undefined() && box->IsValid()) {
        if (box == Find<TUpDownEdit>("StartEdt"))
            m_params.LineNumberStart = box->Value();
        else if (box == Find<TUpDownEdit>("ModEdt"))
            m_params.LineNumberCountBy = box->Value();
        else if (box == Find<TUpDownEdit>("DistEdt"))
            m_params.LineNumberDistance = box->GetTwips();
    }
    for (uint8_t i = 0; i < 3; ++i)
        if (auto* radio = Find<TRadioButton>(RestartButtons[i]); radio && sender == radio && radio->Checked())
            m_params.LineNumberRestart = i;
    UpdateControls(sender);
}

// Cancel returns before any check, so a bad entry cannot hold the user in the dialog. Another
// button accepts only after the number boxes pass.
void TLineNumForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // With an interval of 0 the boxes are disabled and their contents do not matter. With an unset
    // interval they are still checked, but may stay undefined.
    if (m_params.LineNumberCountBy != 0)
        for (const char* name : {"StartEdt", "DistEdt", "ModEdt"})
            if (auto* box = Find<TUpDownEdit>(name); box && !box->ValidateAllowUndefined()) {
                // A result of None keeps the dialog open for the entry to be corrected.
                SetModalResult(ModalResult::None);
                return;
            }
    SetModalResult(ModalResult::Ok);
}

// Returns false and leaves params untouched when the dialog is cancelled. On acceptance only the
// four line number fields are copied back, so the other page parameters keep the caller's values.
bool ShowLineNumberingDialog(model::TPageParams& params)
{
    auto form = std::make_unique<TLineNumForm>(nullptr, params);
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    params.LineNumberCountBy = form->Params().LineNumberCountBy;
    params.LineNumberDistance = form->Params().LineNumberDistance;
    params.LineNumberStart = form->Params().LineNumberStart;
    params.LineNumberRestart = form->Params().LineNumberRestart;
    return true;
}

// ---- notes

namespace {

/// The number formats of the list, in its order.
constexpr int32_t NoteFormats[] = {0, 1, 2, 3, 4, 9};
// Limits both what can be entered in the start box and what UpdateControls puts into it.
constexpr int32_t MaxNoteStart = 16383;

/// The last symbol chosen for a custom mark, for the program's run.
struct TLastSymbol {
    std::u16string Font = u"Symbol";
    uint32_t Code = 0x2A;
};
TLastSymbol& LastSymbol()
{
    // A function static, so the font and code last chosen are offered again by later dialogs until
    // the program ends.
    static TLastSymbol last;
    return last;
}

// Joins the first seven numbers, each followed by a comma, and ends with dots: a format of plain
// digits gives "1, 2, 3, 4, 5, 6, 7, ...".
std::u16string NoteFormatSample(int32_t format)
{
    std::u16string text;
    for (int32_t n = 1; n <= 7; ++n)
        text += model::NumberToTextByFormat(n, format) + u", ";
    return text + u"...";
}

} // namespace

// Holds copies of both settings, footnotes at index 0 of m_notes and endnotes at index 1, and of
// the options. The mode then decides which controls are shown, enabled or moved.
TFootnoteFrm::TFootnoteFrm(TComponent* owner, model::TDoc* doc, const model::TNoteSettings& footnotes,
                           const model::TNoteSettings& endnotes, TNotesMode mode,
                           const TNoteDialogOptions& options)
    : TStdDlgForm(owner), m_doc(doc), m_notes{footnotes, endnotes}, m_mode(mode), m_options(options)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    // Set before the rebuild, which works from it. The commands of this form are its own buttons,
    // wired to BtnClick below.
    Buttons().ButtonSet = 0;
    Buttons().RebuildButtons();
    SetHelpContext(37600);
    // Any kind other than 2 becomes 1, since later code tests sometimes for 1 and sometimes for 2
    // and both tests have to agree.
    if (m_options.Kind != 2)
        m_options.Kind = 1;
    const auto change = [this](TComponent* sender) {
        ControlChange(sender);
    };
    const auto click = [this](TComponent* sender) {
        BtnClick(sender);
    };
    for (const char* name : {"FootRadBtn", "EndRadBtn"})
        if (auto* radio = Find<TRadioButton>(name)) {
            radio->OnClick = change;
            // A double click on a note kind also inserts the note, but only where the insert
            // button could itself be pressed. In the other modes that button is hidden.
            radio->OnDblClick = [this](TComponent*) {
                if (auto* insert = Find<TButton>("InsertBtn");
                    insert && insert->Visible() && insert->Enabled())
                    BtnClick(insert);
            };
        }
    if (auto* list = Find<TComboBox>("FootLocatCmbBx")) {
        list->Items().AddW(u"Bas de page");
        list->Items().AddW(u"Sous le texte");
        list->OnChange = change;
    }
    if (auto* list = Find<TComboBox>("EndLocatCmbBx")) {
        list->Items().AddW(u"Fin de section");
        list->Items().AddW(u"Fin de document");
        list->OnChange = change;
    }
    if (auto* list = Find<TComboBox>("NumFmtCmbBx")) {
        // The items follow NoteFormats, so an item's index leads back to its format: the last
        // item, index 5, stands for format 9.
        for (int32_t format : NoteFormats)
            list->Items().AddW(NoteFormatSample(format));
        list->OnChange = change;
    }
    // Its items are not added here: they depend on the kind of note, and UpdateControls builds
    // them.
    if (auto* list = Find<TComboBox>("NumberingCmbBx"))
        list->OnChange = change;
    if (auto* box = Find<TUpDownEdit>("StartAtUpDnEdt")) {
        box->SetSepDigits(0);
        box->SetMin(1);
        box->SetMax(MaxNoteStart);
        box->OnValChange = change;
    }
    if (auto* mark = Find<TEdit>("CustomEdt")) {
        // Filled before the handler is attached, because ControlChange takes a change of this box
        // as typing and clears the mark's font.
        mark->SetWideCaption(m_options.MarkText);
        mark->OnChange = change;
    }
    for (const char* name : {"InsertBtn", "ApplyBtn", "ConvertBtn", "SymbolBtn", "FontBtn", "CancelBtn"})
        if (auto* button = Find<TButton>(name))
            button->OnClick = click;
    if (auto* cancel = Find<TButton>("CancelBtn"))
        cancel->SetCancel(true);

    // Insertion is offered only when the caret's paragraph is in the main text. Without a document
    // the test counts as passed.
    const bool inMain =
        !doc || doc->StoryOfParagraph(doc->Select().CurrentParagraphIndex()) == model::TStory::Main;
    switch (m_mode) {
    case TNotesMode::Insert:
        for (const char* name : {"CustomLbl", "CustomEdt", "SymbolBtn", "InsertBtn"})
            if (auto* control = Find<TControl>(name))
                control->SetEnabled(inMain);
        if (auto* insert = Find<TButton>("InsertBtn"))
            insert->SetDefault(inMain);
        break;
    case TNotesMode::OptionsOnly:
        for (const char* name : {"CustomLbl", "CustomEdt", "SymbolBtn", "InsertBtn"})
            if (auto* control = Find<TControl>(name))
                control->SetVisible(false);
        if (auto* apply = Find<TButton>("ApplyBtn")) {
            apply->SetDefault(true);
            // "&Appliquer" takes the place and tab position of "Annuler".
            if (auto* cancel = Find<TButton>("CancelBtn")) {
                // Both positions are read before either button moves; otherwise the second move
                // would use a place already changed.
                const int32_t applyTop = apply->Top(), cancelTop = cancel->Top();
                const int32_t cancelOrder = cancel->GetTabOrder();
                apply->SetTop(cancelTop);
                cancel->SetTop(applyTop);
                apply->SetTabOrder(cancelOrder);
            }
        }
        break;
    // This mode edits the notes of one section only, so insertion, conversion and the choice of
    // scope are hidden. The apply button serves as OK and cancel moves up to the place of the
    // hidden convert button.
    case TNotesMode::Section:
        for (const char* name :
             {"CustomLbl", "CustomEdt", "SymbolBtn", "InsertBtn", "ConvertBtn", "ApplyLbl", "ApplyCmbBx"})
            if (auto* control = Find<TControl>(name))
                control->SetVisible(false);
        if (auto* apply = Find<TButton>("ApplyBtn")) {
            apply->SetCaption("OK");
            apply->SetDefault(true);
        }
        if (auto* cancel = Find<TButton>("CancelBtn"))
            if (auto* convert = Find<TButton>("ConvertBtn"))
                cancel->SetTop(convert->Top());
        break;
    }
    // Conversion needs at least one footnote (story 1) or endnote (story 2) in the document.
    if (auto* convert = Find<TButton>("ConvertBtn"))
        convert->SetEnabled(doc && (!NoteReferences(*doc, 1).empty() || !NoteReferences(*doc, 2).empty()));
    if (m_mode != TNotesMode::Section && doc) {
        constexpr uint32_t Defaults = model::ApplyToBit(model::TApplyTo::ThisSection) |
                                      model::ApplyToBit(model::TApplyTo::SelectedSections) |
                                      model::ApplyToBit(model::TApplyTo::WholeDocument);
        // Fills m_scopes with the choices. The combo box receives them in the same order, so Scope
        // can use the selected index on m_scopes.
        const std::optional<model::TApplyTo> chosen = doc->Sections().FillApplyToList(&m_scopes, Defaults);
        if (auto* list = Find<TComboBox>("ApplyCmbBx")) {
            int32_t selected = 0;
            for (const model::TApplyToChoice& choice : m_scopes) {
                const int32_t at = list->Items().AddW(choice.Text);
                if (chosen && choice.Scope == *chosen && selected == 0)
                    selected = at;
            }
            list->SetItemIndex(selected);
        }
    }
    // Scope falls back to the first entry, so the list must not be empty. This covers the section
    // mode and a missing document.
    if (m_scopes.empty())
        m_scopes.push_back({u"à cette section", model::TApplyTo::ThisSection});
    UpdateControls();
}

// Section mode uses the first entry whatever the combo box holds. So does a combo box with no
// selection, whose index is negative.
model::TApplyTo TFootnoteFrm::Scope()
{
    auto* list = Find<TComboBox>("ApplyCmbBx");
    const int32_t index = list && m_mode != TNotesMode::Section ? list->ItemIndex() : 0;
    return index >= 0 && index < int32_t(m_scopes.size()) ? m_scopes[size_t(index)].Scope : m_scopes[0].Scope;
}

// Shows the copies in the controls. The position lists keep their own settings side by side and
// only the one of the chosen kind is enabled, while the format, start and restart controls are
// shared and follow Chosen().
void TFootnoteFrm::UpdateControls(TComponent* sender)
{
    m_updating = true;
    const bool footnotes = m_options.Kind == 1;
    if (auto* radio = Find<TRadioButton>("FootRadBtn"))
        radio->SetChecked(footnotes);
    if (auto* radio = Find<TRadioButton>("EndRadBtn"))
        radio->SetChecked(!footnotes);
    if (auto* list = Find<TComboBox>("FootLocatCmbBx")) {
        // Position 2 selects the second item; other values show as the first.
        list->SetItemIndex(m_notes[0].Position == 2 ? 1 : 0);
        list->SetEnabled(footnotes);
    }
    if (auto* list = Find<TComboBox>("EndLocatCmbBx")) {
        list->SetItemIndex(m_notes[1].Position == 3 ? 1 : 0);
        list->SetEnabled(!footnotes);
    }
    const model::TNoteSettings& chosen = Chosen();
    if (auto* list = Find<TComboBox>("NumFmtCmbBx")) {
        const auto* at = std::find(std::begin(NoteFormats), std::end(NoteFormats), chosen.NumberFormat);
        // A format missing from NoteFormats shows as the first item. The stored value stays as it
        // was until the user picks another.
        list->SetItemIndex(at == std::end(NoteFormats) ? 0 : int32_t(at - std::begin(NoteFormats)));
    }
    if (auto* box = Find<TUpDownEdit>("StartAtUpDnEdt")) {
        // The number shows in the chosen format: "iv" for 4 in lower roman.
        box->SetNumberStyle(chosen.NumberFormat);
        // The box being typed in keeps its text; in other cases the stored start is brought into
        // the range the box accepts.
        if (box != sender)
            box->SetValue(std::clamp(chosen.Start, 1, MaxNoteStart));
    }
    if (auto* list = Find<TComboBox>("NumberingCmbBx")) {
        // Rebuilt on each refresh because restarting on each page exists only for footnotes.
        list->Items().Clear();
        list->Items().AddW(u"Continue");
        list->Items().AddW(u"Recommencer à chaque section");
        if (footnotes)
            list->Items().AddW(u"Recommencer à chaque page");
        // The index is the stored restart value. A value of 2 has no item among the two for
        // endnotes and shows as index 1; the stored value is not changed by this.
        list->SetItemIndex(std::min<int32_t>(chosen.Restart, list->Items().Count() - 1));
    }
    m_updating = false;
}

// Writes the changed control into m_notes or m_options. A change of kind is stored first, so that
// the refresh at the end shows the settings of the new kind.
void TFootnoteFrm::ControlChange(TComponent* sender)
{
    if (m_updating)
        return;
    if (auto* radio = Find<TRadioButton>("FootRadBtn"); radio && sender == radio && radio->Checked())
        m_options.Kind = 1;
    if (auto* radio = Find<TRadioButton>("EndRadBtn"); radio && sender == radio && radio->Checked())
        m_options.Kind = 2;
    if (auto* list = Find<TComboBox>("FootLocatCmbBx"); list && sender == list)
        m_notes[0].Position = list->ItemIndex() == 1 ? 2 : 1;
    // The second item stores 3 and the first 0, matching the test in UpdateControls.
    if (auto* list = Find<TComboBox>("EndLocatCmbBx"); list && sender == list)
        m_notes[1].Position = list->ItemIndex() == 1 ? 3 : 0;
    if (auto* list = Find<TComboBox>("NumFmtCmbBx"); list && sender == list && list->ItemIndex() >= 0)
        Chosen().NumberFormat =
            NoteFormats[std::min<size_t>(size_t(list->ItemIndex()), std::size(NoteFormats) - 1)];
    if (auto* list = Find<TComboBox>("NumberingCmbBx"); list && sender == list && list->ItemIndex() >= 0)
        Chosen().Restart = uint8_t(list->ItemIndex());
    if (auto* box = Find<TUpDownEdit>("StartAtUpDnEdt"); box && sender == box) {
        // A half-typed or invalid number does not replace the stored start.
        if (!box->Undefined() && box->IsValid())
            Chosen().Start = box->Value();
        UpdateControls(sender);
        return;
    }
    if (auto* mark = Find<TEdit>("CustomEdt"); mark && sender == mark) {
        // Typing makes the mark plain text again.
        m_options.MarkText = mark->GetWideCaption();
        m_options.MarkFont.clear();
        return;
    }
    UpdateControls(sender);
}

// Shared end of insert and apply. An invalid start number returns before anything is set, so the
// dialog stays open and m_result keeps its value.
void TFootnoteFrm::Finish(TNotesResult result)
{
    if (auto* box = Find<TUpDownEdit>("StartAtUpDnEdt"); box && !box->Validate())
        return;
    m_result = result;
    SetModalResult(ModalResult::Ok);
}

void TFootnoteFrm::BtnClick(TComponent* sender)
{
    if (sender == Find<TButton>("InsertBtn"))
        Finish(TNotesResult::Insert);
    else if (sender == Find<TButton>("ApplyBtn"))
        Finish(TNotesResult::Apply);
    else if (sender == Find<TButton>("CancelBtn")) {
        // Cancelling skips the check of the start number, so an invalid entry does not stop the
        // user from leaving.
        m_result = TNotesResult::Cancel;
        SetModalResult(ModalResult::Cancel);
    } else if (sender == Find<TButton>("ConvertBtn")) {
        // The conversion is made in the document at once and leaving this dialog does not take it
        // back, so the cancel button then reads "Fermer".
        if (m_doc && ShowConvertNotesDialog(*m_doc))
            if (auto* cancel = Find<TButton>("CancelBtn"))
                cancel->SetCaption("Fermer");
    } else if (sender == Find<TButton>("SymbolBtn")) {
        std::u16string font = LastSymbol().Font;
        const uint32_t code = ShowSymbolChooser(font, LastSymbol().Code, nullptr, false);
        // A code of 0 leaves the mark as it is. One above 0xFFFF is refused because the mark is
        // stored as a single 16-bit character.
        if (code == 0 || code > 0xFFFF)
            return;
        LastSymbol() = {font, code};
        m_options.MarkText = std::u16string(1, char16_t(code));
        m_options.MarkFont = font;
        if (auto* mark = Find<TEdit>("CustomEdt")) {
            // The guard keeps ControlChange from treating the new caption as typing, which would
            // clear the font stored just above.
            m_updating = true;
            mark->SetWideCaption(m_options.MarkText);
            m_updating = false;
        }
    } else if (sender == Find<TButton>("FontBtn")) {
        // The reference picks the format of the chosen kind, so footnote and endnote marks are
        // edited separately.
        model::TCharFormat& format =
            m_options.Kind == 2 ? m_options.EndnoteMarkFormat : m_options.FootnoteMarkFormat;
        if (auto* box = Find<TUpDownEdit>("StartAtUpDnEdt"))
            FontDialogSelectionText() = box->GetWideCaption();
        // The font dialog works on a copy, which replaces the stored format only when accepted.
        model::TCharFormat edited = format;
        if (ShowFontFormatDialog(edited, FontDialogFlag::MayStayUnset, 14000, LocalFormatDialogHost()))
            format = edited;
    }
}

// Sends the dialog's button event through the same path as the buttons' own clicks, so both end in
// the same checks and results.
void TFootnoteFrm::DlgButtonClick(TComponent* sender)
{
    BtnClick(sender);
}

// Leaves all arguments untouched on cancel. In section mode the scope and the mark's text and font
// also stay as passed in, since their controls are hidden there.
TNotesResult ShowNotesDialog(model::TDoc* doc, model::TNoteSettings& footnotes,
                             model::TNoteSettings& endnotes, model::TApplyTo& scope, TNotesMode mode,
                             TNoteDialogOptions& options)
{
    auto form = std::make_unique<TFootnoteFrm>(nullptr, doc, footnotes, endnotes, mode, options);
    const bool closed = platform::RunModalAccepted(*form);
    // The form's own result tells insert from apply, as both close it with Ok.
    const TNotesResult result = closed ? form->Result() : TNotesResult::Cancel;
    if (result == TNotesResult::Cancel)
        return result;
    footnotes = form->Footnotes();
    endnotes = form->Endnotes();
    options.FootnoteMarkFormat = form->Options().FootnoteMarkFormat;
    options.EndnoteMarkFormat = form->Options().EndnoteMarkFormat;
    options.Kind = form->Options().Kind;
    if (mode != TNotesMode::Section) {
        scope = form->Scope();
        options.MarkText = form->Options().MarkText;
        options.MarkFont = form->Options().MarkFont;
    }
    return result;
}

// ---- conversions

std::vector<model::TField*> NoteReferences(model::TDoc& doc, int32_t story)
{
    std::vector<model::TField*> references;
    // Story 2 selects fields whose NoteKind is 1 and any other story those with 0. The pointers
    // are borrowed: the document keeps the fields, so the result must not outlive them.
    for (const std::unique_ptr<model::TField>& field : doc.Fields().All())
        if (field && field->Kind == model::ObjectKind::NoteReference &&
            field->NoteKind == (story == 2 ? 1 : 0))
            references.push_back(field.get());
    return references;
}

namespace {

// The order has to match TNoteConversion, because Conversion turns the index into that type.
constexpr const char* ConversionButtons[] = {"ToEndBtn", "ToFootBtn", "SwapBtn"};

} // namespace

// Offers only conversions that have notes to work on, and swapping only when both kinds exist.
TConvertNotesForm::TConvertNotesForm(TComponent* owner, bool hasFootnotes, bool hasEndnotes)
    : TStdDlgForm(owner)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    const bool enabled[] = {hasFootnotes, hasEndnotes, hasFootnotes && hasEndnotes};
    bool chosen = false;
    for (size_t i = 0; i < 3; ++i)
        if (auto* radio = Find<TRadioButton>(ConversionButtons[i])) {
            radio->SetEnabled(enabled[i]);
            // The first usable one-way conversion is checked: with endnotes only, that is the
            // second button. Swapping is never preselected.
            const bool first = enabled[i] && !chosen && i < 2;
            radio->SetChecked(first);
            chosen = chosen || first;
            radio->OnDblClick = [this, radio](TComponent*) {
                if (radio->Enabled())
                    SetModalResult(ModalResult::Ok);
            };
        }
}

// Reads the choice from the buttons. If none is both checked and enabled, the answer is footnotes
// to endnotes.
TNoteConversion TConvertNotesForm::Conversion() const
{
    for (size_t i = 0; i < 3; ++i)
        if (auto* radio = Find<TRadioButton>(ConversionButtons[i]);
            radio && radio->Checked() && radio->Enabled())
            return TNoteConversion(i);
    return TNoteConversion::FootnotesToEndnotes;
}

// Returns true only when notes were passed on for conversion; having no notes, cancelling or an
// empty choice gives false. BtnClick relies on this to rename its cancel button.
bool ShowConvertNotesDialog(model::TDoc& doc)
{
    std::vector<model::TField*> footnotes = NoteReferences(doc, 1);
    const std::vector<model::TField*> endnotes = NoteReferences(doc, 2);
    if (footnotes.empty() && endnotes.empty())
        return false;
    auto form = std::make_unique<TConvertNotesForm>(nullptr, !footnotes.empty(), !endnotes.empty());
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    std::vector<model::TField*> notes;
    // ConvertNotes is given no direction, only the notes, so the choice is expressed by which list
    // is passed. A swap passes both.
    switch (form->Conversion()) {
    case TNoteConversion::FootnotesToEndnotes:
        notes = std::move(footnotes);
        break;
    case TNoteConversion::EndnotesToFootnotes:
        notes = endnotes;
        break;
    case TNoteConversion::Swap:
        notes = std::move(footnotes);
        notes.insert(notes.end(), endnotes.begin(), endnotes.end());
        break;
    }
    if (notes.empty())
        return false;
    editing::actions::ConvertNotes(doc, notes);
    return true;
}

// ---- the commands

/// The last kind of note inserted, for the program's run.
static uint8_t& LastNoteKind()
{
    static uint8_t kind = 1;
    return kind;
}

/// The notes dialog on the section at the caret; the settings go to the chosen scope as one undo
/// step, and an insertion is chained to it.
static bool RunNotesDialog(model::TDoc& doc, TNotesMode mode)
{
    model::TSection* section = doc.Sections().SectionOfParagraph(doc.Select().CurrentParagraphIndex());
    // A paragraph without a section falls back to the first one, and a document with no sections
    // ends the command.
    if (!section && doc.Sections().Count() > 0)
        section = doc.Sections().At(0);
    if (!section)
        return false;
    // The dialog changes these copies, so the section still holds the old values for the
    // comparison below.
    model::TNoteSettings footnotes = section->Footnotes, endnotes = section->Endnotes;
    TNoteDialogOptions options;
    options.FootnoteMarkFormat = doc.Settings.FootnoteReferenceFormat;
    options.EndnoteMarkFormat = doc.Settings.EndnoteReferenceFormat;
    options.Kind = LastNoteKind();
    model::TApplyTo scope = model::TApplyTo::ThisSection;
    const TNotesResult result = ShowNotesDialog(&doc, footnotes, endnotes, scope, mode, options);
    if (result == TNotesResult::Cancel)
        return false;
    // Remembered after apply as well as insert, but not after cancel.
    LastNoteKind() = options.Kind;

    const auto same = [](const model::TNoteSettings& a, const model::TNoteSettings& b) {
        return a.Position == b.Position && a.Restart == b.Restart && a.NumberFormat == b.NumberFormat &&
               a.Start == b.Start;
    };
    model::TNoteMarkFormats marks;
    marks.Footnote = options.FootnoteMarkFormat;
    marks.Endnote = options.EndnoteMarkFormat;
    const bool marksChanged = !model::SameCharFormat(marks.Footnote, doc.Settings.FootnoteReferenceFormat) ||
                              !model::SameCharFormat(marks.Endnote, doc.Settings.EndnoteReferenceFormat);
    bool settingsApplied = false;
    // Settings are applied only if a position, restart, format or start differs from the
    // section's, or a mark format differs from the document's. Otherwise settingsApplied stays
    // false and the insertion stands alone.
    if (!same(footnotes, section->Footnotes) || !same(endnotes, section->Endnotes) || marksChanged) {
        // A temporary section carries the new note settings on top of the current section's
        // format. The mark formats travel separately, and only when they changed.
        model::TSection carrier(&doc);
        carrier.AssignFormat(*section);
        carrier.Footnotes = footnotes;
        carrier.Endnotes = endnotes;
        settingsApplied = editing::ApplyNoteSettings(doc, scope, carrier, marksChanged ? &marks : nullptr);
    }
    if (result != TNotesResult::Insert)
        return true;
    editing::TInsertNote_Options insert;
    insert.Story = options.Kind;
    insert.FootnoteMarkFormat = options.FootnoteMarkFormat;
    insert.EndnoteMarkFormat = options.EndnoteMarkFormat;
    // The pointers refer to the local options, which live until the insertion is done. An empty
    // mark leaves both unset, and a font is passed only together with a mark.
    if (!options.MarkText.empty())
        insert.MarkText = &options.MarkText;
    if (!options.MarkText.empty() && !options.MarkFont.empty())
        insert.FontName = &options.MarkFont;
    if (settingsApplied) {
        // The chaining object must stay in scope during the insertion. It is created only when a
        // settings step exists for the insertion to join.
        editing::TChainedAction chained(doc, model::TOperationKind::NoteSettings);
        editing::actions::InsertNote(doc, insert);
    } else
        editing::actions::InsertNote(doc, insert);
    return true;
}

bool ShowInsertNoteDialog(model::TDoc& doc)
{
    return RunNotesDialog(doc, TNotesMode::Insert);
}

// The insert button is hidden in this mode, so the dialog ends in apply or cancel and no note is
// added.
bool ShowNoteOptionsDialog(model::TDoc& doc)
{
    return RunNotesDialog(doc, TNotesMode::OptionsOnly);
}

} // namespace dialogs
