/*
 * Works out which formats a special paste can offer and runs the dialog that picks one. The
 * overload taking a clipboard reads it and passes plain format numbers to the other, which does
 * the choosing without touching the clipboard. The form rebuilds its list from that result at
 * opening and after each reported change, keeping m_rows and the visible rows in the same order so
 * that a row index finds its format. An accepted format is remembered for the run and selects its
 * row next time.
 */
#include "dialogs/format/PasteFormatChoice.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "platform/controls/TListBox.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;
namespace ClipFormat = editing::ClipFormat;

namespace {

/// The list's rows in their order. Metafiles never reach the clipboard here, so they have no row.
constexpr TPasteFormatRow PasteRows[] = {
    {u"Texte sans mise en forme", ClipFormat::UnicodeText},
    {u"Texte avec mise en forme (RTF)", ClipFormat::RichText},
    {u"HTML", ClipFormat::Html},
    {u"Image Bitmap", ClipFormat::Dib},
    {u"Fichiers", ClipFormat::Files},
};

bool Offers(const std::vector<int32_t>& formats, int32_t format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Dib and Bitmap share one row, so either counts as the other when matching the remembered choice.
bool IsPicture(int32_t format)
{
    return format == ClipFormat::Dib || format == ClipFormat::Bitmap;
}

} // namespace

TPasteFormatChoice PasteFormatChoice(const std::vector<int32_t>& formats, bool canPaste, int32_t remembered)
{
    TPasteFormatChoice choice;
    choice.CanPaste = canPaste;
    for (const TPasteFormatRow& row : PasteRows) {
        int32_t format = row.Format;
        // The picture row takes a BMP when there is one, else the PNG most programs offer.
        if (format == ClipFormat::Dib && !Offers(formats, format))
            format = ClipFormat::Bitmap;
        if (!Offers(formats, format))
            continue;
        const bool rememberedRow =
            remembered != 0 && (format == remembered || (IsPicture(format) && IsPicture(remembered)));
        // Read before the row is added, the size is the index that row is about to get.
        if (rememberedRow)
            choice.Selected = int32_t(choice.Rows.size());
        choice.Rows.push_back({row.Caption, format});
    }
    // The first row stands in when the remembered format is not on offer; with no rows the
    // selection stays -1.
    if (choice.Selected < 0 && !choice.Rows.empty())
        choice.Selected = 0;
    return choice;
}

TPasteFormatChoice PasteFormatChoice(editing::TClipboardManager& clipboard, int32_t remembered)
{
    // A clipboard that cannot be opened gives no rows and CanPaste false, which turns OK off in
    // the form.
    if (!clipboard.Open())
        return {};
    // Both the format list and the classification are read within the same opening, so they
    // describe the same content.
    const TPasteFormatChoice choice = PasteFormatChoice(
        clipboard.Formats(), editing::ClassifyClipboard(clipboard) != editing::TClipboardClass::Nothing,
        remembered);
    clipboard.Close();
    return choice;
}

int32_t& RememberedPasteFormat()
{
    static int32_t format = 0;
    return format;
}

TClipboardChangeSource::~TClipboardChangeSource() = default;

TPasteSpecialForm::TPasteSpecialForm(TComponent* owner, editing::TClipboardManager& clipboard)
    : TStdDlgForm(owner), m_clipboard(clipboard)
{
    RegisterFormatLayouts();
    // The layout is named after what the dialog chooses: the format of the paste.
    LayoutStatus = LoadStoredLayout({"TPasteFormatForm"});
    Buttons().RebuildButtons();
    if (auto* list = Find<TListBox>("LstBx")) {
        list->OnDblClick = [this](TComponent* sender) {
            LstBxDblClick(sender);
        };
        SetActiveControl(list);
    }
    RefreshFormats();
}

void TPasteSpecialForm::RefreshFormats()
{
    const TPasteFormatChoice choice = PasteFormatChoice(m_clipboard, RememberedPasteFormat());
    // The captions are views of string literals in PasteRows, so rows copied out of the local
    // result stay valid.
    m_rows = choice.Rows;
    m_canPaste = choice.CanPaste;
    if (auto* list = Find<TListBox>("LstBx")) {
        list->Items().Clear();
        for (const TPasteFormatRow& row : m_rows)
            list->Items().AddW(std::u16string(row.Caption));
        list->SetItemIndex(choice.Selected);
    }
    if (TDlgButton* ok = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        ok->SetEnabled(m_canPaste);
}

int32_t TPasteSpecialForm::SelectedFormat()
{
    auto* list = Find<TListBox>("LstBx");
    const int32_t index = list ? list->ItemIndex() : -1;
    // Gives 0 for a missing list, no selection or an index past the rows.
    return index >= 0 && size_t(index) < m_rows.size() ? m_rows[size_t(index)].Format : 0;
}

void TPasteSpecialForm::LstBxDblClick(TComponent*)
{
    // A double click can come with no row selected, which must not close the dialog.
    if (m_canPaste && SelectedFormat() != 0)
        SetModalResult(ModalResult::Ok);
}

void TPasteSpecialForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // OK is off while the clipboard holds nothing to paste; Entrée must not get past that either.
    SetModalResult(m_canPaste ? ModalResult::Ok : ModalResult::None);
}

bool ShowPasteSpecialDialog(int32_t& format, TClipboardChangeSource* changes)
{
    auto form = std::make_unique<TPasteSpecialForm>(nullptr, editing::Services().ClipboardManager());
    // The listener goes before the form does, on every way out.
    struct TListening {
        TClipboardChangeSource* Changes;
        ~TListening()
        {
            if (Changes)
                Changes->SetClipboardListener(nullptr);
        }
    } listening{changes};
    // The callback keeps a bare pointer to the form. `listening` is declared after `form` and so
    // destroyed before it, which ends the calls while the form still exists.
    if (changes)
        changes->SetClipboardListener([form = form.get()] { form->RefreshFormats(); });
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    format = form->SelectedFormat();
    // Accepting with no row selected gives 0 to the caller but leaves the earlier remembered
    // format in place.
    if (format != 0)
        RememberedPasteFormat() = format;
    return true;
}

} // namespace dialogs
