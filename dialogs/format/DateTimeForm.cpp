/*
 * Shows the date and time dialog and the small editor for one picture. In the first, controls hold
 * no state of their own: a change goes through ControlChange into the TDateTimeChoice, then
 * UpdateControls writes the whole choice back to the controls. The m_updating flag breaks the
 * circle, since writing to a control may raise its change event again. Drawing and hints read
 * m_rows, the list as last shown. ShowDateTimeDialog prepares the language and the list of
 * languages, runs the form and passes the choice to the program's settings on OK.
 */
#include "dialogs/format/DateTimeForm.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Geometry.h"
#include "host/gdi/SystemMetrics.h"
#include "host/locale/Language.h"
#include "model/Languages.h"
#include "model/TDoc.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"

#include <memory>

namespace dialogs {

using namespace platform;

namespace {

/// The width of each of the two mark columns, in pixels at 96 dots per inch.
constexpr int32_t MarkColumnWidth = 13;

int32_t ScaledColumn()
{
    // Multiplies before dividing, as integer division first would lose the scale. With text 16
    // high on the screen and 13 in the layout, 13 * 16 / 13 gives 16 pixels.
    return MarkColumnWidth * TForm::ScreenTextHeight() / TForm::LayoutTextHeight;
}

} // namespace

TDateTimeForm::TDateTimeForm(TComponent* owner, TDateTimeChoice choice,
                             std::vector<std::pair<std::u16string, model::TLanguageId>> languages)
    : TStdDlgForm(owner), m_choice(std::move(choice)), m_languages(std::move(languages))
{
    RegisterFormatLayouts();
    // The controls come from the stored layout and are found by name, so it has to be loaded
    // before any Find below. Each lookup accepts a missing control and goes on without it.
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(8000);
    // Keeps events raised while the lists are being filled from reaching the choice.
    m_updating = true;
    // One handler serves all controls that change something; ControlChange tells them apart by the
    // sender.
    auto changed = [this](TComponent* sender) {
        ControlChange(sender);
    };
    if (auto* combo = Find<TComboBox>("LangCmbBx")) {
        // Added in the order of m_languages, because ControlChange uses the combo's index directly
        // in that vector.
        for (const auto& [name, id] : m_languages)
            combo->Items().AddW(name);
        combo->OnChange = changed;
    }
    if (auto* list = Find<TListBox>("CaseLstBx")) {
        for (const std::u16string& item : DateCaseItems())
            list->Items().AddW(item);
        list->OnClick = changed;
    }
    if (auto* box = Find<TCheckBox>("AutoUpdateChkBx"))
        box->OnClick = changed;
    for (const char* name : {"DefDateFmtBtn", "DefTimeFmtBtn", "EditBtn", "RestoreBtn"})
        if (auto* button = Find<TButton>(name))
            button->OnClick = changed;
    if (auto* list = Find<TListBox>("FmtLstBx")) {
        list->OnClick = changed;
        // A double click closes the dialog as OK does.
        list->OnDblClick = [this](TComponent*) {
            SetModalResult(ModalResult::Ok);
        };
        list->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect,
                                  TOwnerDrawState state) {
            DrawRow(index, rect, (state & 1) != 0);
        };
        list->OnMouseMove = [this, list](TComponent*, TShiftState, int32_t x, int32_t y) {
            const std::string hint = host::Utf16ToUtf8(HintAt(x, y));
            // The hint shows again only when its text changes.
            if (hint != list->Hint())
                list->SetHint(hint);
        };
    }
    m_updating = false;
    // The selections, marks and enabled buttons are first set here, from the choice.
    UpdateControls();
}

void TDateTimeForm::UpdateControls()
{
    m_updating = true;
    // Refreshed before the list is filled, so that an index in the list box is the same index in
    // m_rows for DrawRow and HintAt.
    m_rows = m_choice.Rows();
    if (auto* combo = Find<TComboBox>("LangCmbBx"))
        for (size_t i = 0; i < m_languages.size(); ++i)
            if (m_languages[i].second == m_choice.Language())
                combo->SetItemIndex(int32_t(i));
    if (auto* list = Find<TListBox>("CaseLstBx"))
        list->SetItemIndex(m_choice.Case());
    if (auto* box = Find<TCheckBox>("AutoUpdateChkBx"))
        box->SetChecked(m_choice.AutoUpdate());
    if (auto* list = Find<TListBox>("FmtLstBx")) {
        // Clearing the list loses its scroll position. It is put back after the selection is set,
        // as selecting a row may scroll the list too.
        const int32_t top = list->TopIndex();
        list->Items().Clear();
        for (const TDateTimeRow& row : m_rows)
            list->Items().AddW(row.Text);
        list->SetItemIndex(m_choice.Selected());
        list->SetTopIndex(top);
    }
    auto enable = [this](const char* name, bool on) {
        if (auto* button = Find<TButton>(name))
            button->SetEnabled(on);
    };
    // Each button follows the test that guards its action in the choice, so an enabled button has
    // an effect. The tests depend on the selected slot and must run after every change.
    enable("DefDateFmtBtn", m_choice.CanSetDefaultDate());
    enable("DefTimeFmtBtn", m_choice.CanSetDefaultTime());
    enable("EditBtn", m_choice.CanEdit());
    enable("RestoreBtn", m_choice.CanRestore());
    m_updating = false;
}

void TDateTimeForm::ControlChange(TComponent* sender)
{
    if (m_updating)
        return;
    if (sender == Find<TComboBox>("LangCmbBx")) {
        const int32_t index = Find<TComboBox>("LangCmbBx")->ItemIndex();
        // The index is -1 when nothing is selected; the language then stays as it is.
        if (index >= 0 && index < int32_t(m_languages.size()))
            m_choice.SetLanguage(m_languages[size_t(index)].second);
    } else if (sender == Find<TListBox>("CaseLstBx"))
        m_choice.SetCase(Find<TListBox>("CaseLstBx")->ItemIndex());
    else if (sender == Find<TCheckBox>("AutoUpdateChkBx"))
        m_choice.SetAutoUpdate(Find<TCheckBox>("AutoUpdateChkBx")->Checked());
    else if (sender == Find<TListBox>("FmtLstBx"))
        m_choice.Select(Find<TListBox>("FmtLstBx")->ItemIndex());
    else if (sender == Find<TButton>("DefDateFmtBtn"))
        m_choice.SetDefaultDate();
    else if (sender == Find<TButton>("DefTimeFmtBtn"))
        m_choice.SetDefaultTime();
    else if (sender == Find<TButton>("EditBtn")) {
        // The editor works on this copy. It is stored only if the dialog is accepted, and CanEdit
        // is asked first so that the editor does not open for a system format.
        std::u16string format = m_choice.SelectedFormat();
        if (m_choice.CanEdit() &&
            ShowEditDateFormatDialog(format, m_choice.IsTimeSlot(m_choice.SelectedSlot()),
                                     m_choice.Language()))
            m_choice.SetSelectedFormat(std::move(format));
    } else if (sender == Find<TButton>("RestoreBtn")) {
        if (ShowMessageBox("Voulez-vous rétablir les formats de date et d'heure d'origine pour la langue "
                           "sélectionnée ?",
                           TMessageKind::Confirmation,
                           MessageButtons::Yes | MessageButtons::No) == ModalResult::Yes)
            m_choice.Restore();
    }
    // Runs even when the action was refused or cancelled, which brings the controls back in line
    // with the choice.
    UpdateControls();
}

void TDateTimeForm::DrawRow(int32_t index, const host::TRect& rect, bool selected)
{
    auto* list = Find<TListBox>("FmtLstBx");
    // The list may ask for a row that m_rows does not hold, so the index is checked before use.
    if (!list || index < 0 || index >= int32_t(m_rows.size()))
        return;
    const TDateTimeRow& row = m_rows[size_t(index)];
    graphics::TCanvas& canvas = list->Canvas();
    // The whole row is filled first, since the texts are drawn without a background of their own.
    canvas.FillRectColor(
        graphics::TColor(host::GetSysColor(selected ? host::syscolor::Highlight : host::syscolor::Window)),
        rect);
    canvas.Font().SetColor(graphics::TColor(
        host::GetSysColor(selected ? host::syscolor::HighlightText : host::syscolor::WindowText)));
    const int32_t top = canvas.CenteredTextTop(rect);
    // With a column of 13 pixels, the letter stands at Left + 2, the square runs from Left + 16 to
    // Left + 22 and the text starts at Left + 28.
    const int32_t column = ScaledColumn();
    // The system's own format: a small square stands for the regional settings. Filling sets the
    // brush: the texts are drawn after it, over a clear brush.
    if (row.SystemFormat)
        canvas.FillRectColor(canvas.Font().Color(),
                             {rect.Left + column + 3, rect.Top + 4, rect.Left + column + 9, rect.Bottom - 4});
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // The canvas font is shared by what is drawn next, so bold is set for the mark alone and the
    // old style is put back before the row's text. A row marked as both defaults would show "D".
    const uint8_t style = canvas.Font().Style();
    if (row.DefaultDate || row.DefaultTime) {
        canvas.Font().SetStyle(uint8_t(style | graphics::fontstyle::Bold));
        canvas.TextOutW(rect.Left + 2, top, row.DefaultDate ? u"D" : u"H");
        canvas.Font().SetStyle(style);
    }
    canvas.TextOutW(rect.Left + 2 * column + 2, top, row.Text);
}

std::u16string TDateTimeForm::HintAt(int32_t x, int32_t y)
{
    auto* list = Find<TListBox>("FmtLstBx");
    if (!list)
        return {};
    // The row under the pointer is taken from the list box, which accounts for scrolling; a point
    // below the last row gives no hint.
    const int32_t index = list->ItemAtPos({x, y});
    if (index < 0 || index >= int32_t(m_rows.size()))
        return {};
    const int32_t column = ScaledColumn();
    // The limits match the columns of DrawRow. At 13 pixels, x from 0 to 12 asks for the default
    // mark, 13 to 25 for the system icon, and 26 onwards gives no hint.
    return x < column       ? DateTimeRowHint(m_rows[size_t(index)], 0)
           : x < 2 * column ? DateTimeRowHint(m_rows[size_t(index)], 1)
                            : std::u16string();
}

void TDateTimeForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    // Cancel gets no result from this method; any other sender closes the dialog as accepted.
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(ModalResult::Ok);
}

TEditDateFmtForm::TEditDateFmtForm(TComponent* owner, std::u16string format, bool timeFormat,
                                   model::TLanguageId language)
    : TStdDlgForm(owner), m_language(language)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    if (auto* memo = Find<TMemo>("LegendMemo")) {
        memo->SetReadOnly(true);
        memo->SetWideCaption(DateFormatLegend(timeFormat));
    }
    if (auto* preview = Find<TEdit>("PreviewEdt"))
        preview->SetReadOnly(true);
    if (auto* edit = Find<TEdit>("FormatEdt")) {
        edit->SetMaxLength(int32_t(MaxDateFormatLength));
        edit->OnChange = [this](TComponent* sender) {
            FormatEdtChange(sender);
        };
    }
    // Comes last, when the legend, the limit and the change handler are in place, and also fills
    // the preview for the initial picture.
    SetFormat(format);
}

std::u16string TEditDateFmtForm::Format() const
{
    // The edit field is the only place where the picture is kept, so this reads what the user has
    // typed so far.
    auto* edit = Find<TEdit>("FormatEdt");
    return edit ? edit->GetWideCaption() : std::u16string();
}

void TEditDateFmtForm::SetFormat(std::u16string_view format)
{
    if (auto* edit = Find<TEdit>("FormatEdt"))
        edit->SetWideCaption(format.substr(0, MaxDateFormatLength));
    // Called directly so that the preview is right whether or not setting the text raises
    // OnChange. The sender is not used, hence the null.
    FormatEdtChange(nullptr);
}

std::u16string TEditDateFmtForm::Preview() const
{
    auto* preview = Find<TEdit>("PreviewEdt");
    return preview ? preview->GetWideCaption() : std::u16string();
}

void TEditDateFmtForm::FormatEdtChange(TComponent*)
{
    const std::u16string format = Format();
    // An empty picture shows an empty preview without asking the formatter. Otherwise the clock is
    // read at each change, and the case conversion of the main dialog is not applied.
    const std::u16string text =
        format.empty()
            ? std::u16string()
            : host::Utf8ToUtf16(host::FormatDatePicture(host::Utf16ToUtf8(format), host::CurrentLocalTime(),
                                                        uint16_t(model::Raw(m_language))));
    if (auto* preview = Find<TEdit>("PreviewEdt"))
        preview->SetWideCaption(text);
}

void TEditDateFmtForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // Returning without a modal result keeps the dialog open, with the cursor back in the field
    // where it can take it. An empty picture must not pass as OK, because SetSelectedFormat would
    // read it as a return to the built-in format.
    if (Format().empty()) {
        ShowInformation("Cette valeur ne peut pas être vide");
        if (auto* edit = Find<TEdit>("FormatEdt"); edit && edit->CanTakeFocus())
            edit->SetFocus();
        return;
    }
    SetModalResult(ModalResult::Ok);
}

bool ShowEditDateFormatDialog(std::u16string& format, bool time, model::TLanguageId language)
{
    auto form = std::make_unique<TEditDateFmtForm>(nullptr, format, time, language);
    const bool accepted = platform::RunModalAccepted(*form);
    // The caller's picture is untouched on this path; it is replaced only by an accepted text that
    // is not empty.
    if (!accepted || form->Format().empty())
        return false;
    format = form->Format();
    return true;
}

bool ShowDateTimeDialog(model::TLanguageId& language, model::TDoc* doc)
{
    // The user's system language is the fallback. The document's language at the start of the
    // selection, or at the caret, replaces it unless the document gives the empty id.
    model::TLanguageId wanted = model::LanguageIdOf(host::UserDefaultLanguageId());
    if (doc) {
        const model::TDocPosition at = doc->Select().SelectionStartOrCaret();
        if (const model::TLanguageId caret = doc->LanguageAt(at.Paragraph, at.Offset);
            caret != model::TLanguageId{})
            wanted = caret;
    }
    std::vector<std::pair<std::u16string, model::TLanguageId>> languages;
    model::GetLangManager().FillLanguageList(languages, false, wanted);
    bool listed = false;
    for (const auto& row : languages)
        listed = listed || row.second == wanted;
    // The starting language must be one of the combo's rows, or nothing would be selected there. A
    // language that is not listed gives way to the first one.
    if (!listed && !languages.empty())
        wanted = languages.front().second;
    platform::TDateTimeFormatInfo& program = platform::GetOptionsHolder().DateTimeFormats;
    TDateTimeChoice choice(program, wanted, host::CurrentLocalTime());
    // The list of languages is moved into the form, so it must not be read after this line.
    auto form = std::make_unique<TDateTimeForm>(nullptr, std::move(choice), std::move(languages));
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    // The only write to the program's settings. The form has to be alive here, because its choice
    // still holds the edited copy.
    form->Choice().Accept(program);
    language = form->Choice().Language();
    return true;
}

} // namespace dialogs
