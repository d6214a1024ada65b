/*
 * Asks where page numbers go and shows the answer in a small page picture. The controls themselves
 * hold the choice: the constructor fills them from the options, and Options() reads them back both
 * for the caller and for each paint, so a change only has to invalidate the picture. The format
 * button works differently, acting on the document at once and apart from these options. The
 * service at the end offers the same dialog through the interface of the editing code.
 */
#include "dialogs/format/PageNumbers.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/FormatDialogs.h"
#include "graphics/Canvas.h"
#include "layout/PagePreview.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

// The function is empty until someone assigns one through the returned reference; while it is
// empty, EditFormat opens the number format dialog itself.
std::function<bool(model::TDoc& doc)>& PageNumberFormatRunner()
{
    static std::function<bool(model::TDoc&)> runner;
    return runner;
}

TPageNumForm::TPageNumForm(TComponent* owner, const editing::TPageNumberOptions& options, model::TDoc* doc)
    : TStdDlgForm(owner), m_doc(doc)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(21000);
    if (auto* combo = Find<TComboBox>("PositionCombo")) {
        for (std::u16string_view name : {u"Haut de page (en-tête)", u"Bas de page (pied de page)"})
            combo->Items().AddW(name);
        // Item 0 must stay the top of the page, because Options() reads index 0 as Top and
        // anything else as Bottom.
        combo->SetItemIndex(options.Position == layout::TPageNumberPosition::Top ? 0 : 1);
        combo->OnChange = [this](TComponent*) {
            Changed();
        };
    }
    if (auto* combo = Find<TComboBox>("AlignCombo")) {
        for (std::u16string_view name : {u"à gauche", u"centré", u"à droite", u"intérieur", u"extérieur"})
            combo->Items().AddW(name);
        // The items follow the order of TPageNumberAlign, since the value is cast to an index here
        // and back in Options(). A value above 4 selects the last item.
        combo->SetItemIndex(std::min(static_cast<int32_t>(options.Alignment), 4));
        combo->OnChange = [this](TComponent*) {
            Changed();
        };
    }
    if (auto* box = Find<TCheckBox>("FirstPageCheck")) {
        box->SetChecked(options.StartOnFirstPage);
        box->OnClick = [this](TComponent*) {
            Changed();
        };
    }
    if (auto* button = Find<TButton>("FormatBtn"))
        button->OnClick = [this](TComponent*) {
            EditFormat();
        };
    if (auto* preview = Find<TPaintBox>("Preview"))
        preview->OnPaint = [this, preview](TComponent*) {
            PaintPreview(preview->Canvas(), preview->Width(), preview->Height());
        };
}

editing::TPageNumberOptions TPageNumForm::Options() const
{
    // A control missing from the layout leaves its option at the default. With nothing selected
    // the index is -1, which gives Bottom for the position and is clamped to 0, "à gauche", for
    // the alignment.
    editing::TPageNumberOptions options;
    if (auto* combo = Find<TComboBox>("PositionCombo"))
        options.Position =
            combo->ItemIndex() == 0 ? layout::TPageNumberPosition::Top : layout::TPageNumberPosition::Bottom;
    if (auto* combo = Find<TComboBox>("AlignCombo"))
        options.Alignment = static_cast<layout::TPageNumberAlign>(std::clamp(combo->ItemIndex(), 0, 4));
    if (auto* box = Find<TCheckBox>("FirstPageCheck"))
        options.StartOnFirstPage = box->Checked();
    return options;
}

void TPageNumForm::Changed()
{
    if (auto* preview = Find<TPaintBox>("Preview"))
        preview->Invalidate();
}

void TPageNumForm::EditFormat()
{
    if (!m_doc)
        return;
    const bool changed =
        PageNumberFormatRunner() ? PageNumberFormatRunner()(*m_doc) : ShowPageNumberFormatDialog(*m_doc);
    // The change is made already: leaving the dialog no longer cancels anything.
    if (changed)
        if (TDlgButton* cancel = Buttons().ButtonCtl(TDlgButtonKind::Cancel))
            cancel->SetCaption("Fermer");
    Changed();
}

void TPageNumForm::PaintPreview(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    const uint32_t face = platform::InterfaceColors().Face;
    canvas.FillRectColor(graphics::TColor(face), {0, 0, width, height});
    // This is a local record filled anew at each paint, so the picture follows the document and
    // the mirror flag set below stays out of it.
    model::TPageParams setup;
    if (m_doc)
        m_doc->Sections().GetPageParamsAtCaret(setup);
    else
        model::DefaultPageParams(setup);
    const editing::TPageNumberOptions options = Options();
    // Inside and outside numbers change sides from page to page: two facing pages show it.
    setup.MirrorMargins = options.Alignment >= layout::TPageNumberAlign::Inside ? 1 : 0;
    const layout::TPageNumberMark mark{options.Position, options.Alignment};
    canvas.Brush().SetColor(graphics::TColor(face));
    // The rectangle is moved up by 10 and keeps its size: in a box 200 high it runs from -10 to
    // 190. The fill above covers the whole box, including the strip this leaves at the bottom.
    layout::PaintPagePreview(canvas, {0, -10, width, height - 10}, setup, nullptr, &mark,
                             model::TApplyTo::WholeDocument, 0);
}

bool ShowPageNumbersDialog(editing::TPageNumberOptions& options, model::TDoc* doc)
{
    auto form = std::make_unique<TPageNumForm>(nullptr, options, doc);
    const bool accepted = platform::RunModalAccepted(*form);
    // Cancelling leaves `options` untouched, but a number format already changed through
    // EditFormat stays in the document.
    if (accepted)
        options = form->Options();
    return accepted;
}

namespace {

class TPageNumberDialogService final : public editing::TPageNumberDialog {
public:
    bool ShowPageNumbersDialog(model::TDoc& doc, editing::TPageNumberOptions& options) override
    {
        // The namespace must be written out: the bare name would find this member, which hides the
        // free function.
        return dialogs::ShowPageNumbersDialog(options, &doc);
    }
};

} // namespace

editing::TPageNumberDialog& PageNumberDialogService()
{
    static TPageNumberDialogService service;
    return service;
}

} // namespace dialogs
