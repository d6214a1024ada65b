/*
 * Shows a dialog with ten digit buttons that bind the document's current place to a number or
 * release a number already in use. RunFastNavigation builds the form, fills in the state of the
 * buttons and then shows it, modally or through a runner set beforehand. Clicks and digit keys
 * both end in ToggleSlot, which frees a used slot and keeps the dialog open, or binds a free one
 * and closes it. The slots themselves belong to the window shell, so they may point to other
 * documents than the one the form was opened for.
 */
#include "docwindow/input/FastNavigation.h"

#include "docwindow/Services.h"
#include "docwindow/input/EditCalls.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "layout/Box.h"
#include "layout/Pagination.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TDoc.h"
#include "platform/controls/TLabel.h"
#include "platform/ui/TApp.h"

#include <cstdio>
#include <filesystem>

namespace docwindow {

static std::function<void(TFastNavForm&)>& Runner()
{
    // A static inside the function is created on first use, so the runner can be set during
    // start-up whatever the order in which other statics are initialised.
    static std::function<void(TFastNavForm&)> runner;
    return runner;
}

void SetFastNavigationRunner(std::function<void(TFastNavForm&)> runner)
{
    Runner() = std::move(runner);
}

// The button size grows with the interface text.
static int32_t ButtonSize()
{
    const int32_t text = platform::TForm::ScreenTextHeight();
    // Integer scaling from a base text height of 13: a height of 16 gives 40 * 16 / 13 = 49, while
    // 13 or less keeps 40.
    return text > 13 ? 40 * text / 13 : 40;
}

static constexpr int32_t MarginUnit = 8;

TFastNavButton::TFastNavButton(platform::TComponent* owner, int32_t number)
    : platform::TGraphicControl(owner), m_number(number)
{
}

const char* TFastNavButton::ClassName() const
{
    return "TCommandBarButton";
}

void TFastNavButton::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const host::TRect r{0, 0, Width(), Height()};
    // RGB(176, 196, 222) bound, RGB(255, 250, 205) free; red in the low byte.
    canvas.FillRectColor(Bound ? 0xDEC4B0 : 0xCDFAFF, r);
    canvas.Font().SetSize(16);
    canvas.Font().SetStyle(graphics::fontstyle::Bold);
    canvas.Font().SetColor(0);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    const std::string digit = std::to_string(m_number);
    // The digit is measured after size and style are set, since centring depends on the font in
    // use.
    const host::TSize size = canvas.TextExtent(digit);
    canvas.TextOut((r.Width() - size.Cx) / 2, (r.Height() - size.Cy) / 2, digit);
}

TFastNavForm::TFastNavForm(platform::TComponent* owner, model::TDoc& doc)
    : platform::TFormEx(owner), m_doc(doc)
{
    SetCaption("Navigation éclair");
    SetBorderStyle(platform::bsDialog);
    SetBorderIcons(platform::bordericon::biSystemMenu | platform::bordericon::biHelp);
    SetHelpContext(37800);
    // The width holds ten buttons, nine gaps of one unit and two units of margin on each side,
    // which makes 13 units. With c = 40 and d = 8 the client area is 504 by 250, and the last
    // button ends at 488, leaving 16 at the right.
    const int32_t c = ButtonSize(), d = MarginUnit;
    const int32_t width = 13 * d + 10 * c, height = c * 100 / 16;
    SetClientSize(width, height);
    m_explanation =
        "Si vous voulez pouvoir revenir rapidement à l'emplacement actuel du document, assignez-lui un "
        "numéro "
        "en appuyant sur la touche numérique correspondante du clavier principal, ou bien cliquez sur le "
        "bouton "
        "concerné ci-dessous.\rPar la suite, au cours de votre navigation dans le document, il vous suffira "
        "d'appuyer sur la combinaison de touches Ctrl+numéro de l'emplacement visé pour vous y rendre : "
        "Ctrl+1, "
        "Ctrl+2, Ctrl+3, etcetera.\r\rPour annuler l'association entre un emplacement du document et son "
        "numéro "
        "de navigation éclair, appuyez sur la touche numérique correspondante du clavier principal, ou bien "
        "cliquez sur le bouton concerné ci-dessous.";
    auto* label = new platform::TLabel(this);
    label->SetAutoSize(false);
    label->SetParent(this);
    label->SetBounds(2 * d, 2 * d, width - 4 * d, c * 37 / 10);
    label->SetCaption(m_explanation);
    for (int32_t i = 0; i < 10; ++i) {
        // Buttons stand in keyboard order, 1 to 9 and then 0, but m_buttons is indexed by digit
        // and not by place.
        const int32_t number = i < 9 ? i + 1 : 0;
        auto* button = new TFastNavButton(this, number);
        button->SetParent(this);
        button->SetBounds(2 * d + i * (d + c), height - c * 18 / 10, c, c);
        button->OnClick = [this, number](platform::TComponent*) {
            ToggleSlot(number);
        };
        m_buttons[size_t(number)] = button;
    }
    // The form gets key presses before the focused control, so the digits work wherever the focus
    // is.
    SetKeyPreview(true);
}

TFastNavForm::~TFastNavForm() = default;

const char* TFastNavForm::ClassName() const
{
    return "TFastNavForm";
}

TFastNavButton* TFastNavForm::Button(int32_t number) const
{
    return number >= 0 && number <= 9 ? m_buttons[size_t(number)] : nullptr;
}

// Brings colours and hints in line with the shell's slots. It must run before the form is shown
// and after a slot is freed, as the buttons keep their own Bound copy.
void TFastNavForm::RefreshHints()
{
    TDocWindowShell& shell = Services().Shell();
    const bool fullPaths = shell.Options().ShowFullPaths;
    for (int32_t number = 0; number <= 9; ++number) {
        TFastNavButton* button = m_buttons[size_t(number)];
        model::TDoc* doc = shell.FastNavigationDocument(number);
        button->Bound = doc != nullptr;
        if (!doc) {
            button->SetHint("");
            continue;
        }
        std::u16string name = doc->FileName.empty() ? doc->UntitledDocumentName() : doc->FileName;
        if (!fullPaths)
            name = std::filesystem::path(name).filename().u16string();
        std::string hint = host::Utf16ToUtf8(name);
        const int32_t paragraph = shell.FastNavigationParagraph(number);
        char buffer[64];
        if (doc->View().IsDraftView()) {
            std::snprintf(buffer, sizeof(buffer), " (paragraphe %d)", paragraph + 1);
            hint += buffer;
        } else if (paragraph >= 0) {
            // The paragraph is laid out first, because its page is read from the box of its first
            // line. If there is no box or page, the index stays 0 and the hint shows page 1.
            layout::EnsureParagraphLaidOut(*doc, paragraph);
            int32_t page = 0;
            const model::TPar* par = doc->Paragraph(paragraph);
            if (par->GetLineCount() > 0 && par->GetLine(0)->Box)
                if (const layout::TBox* box = layout::TBox::From(par->GetLine(0)->Box); box->Page)
                    page = box->Page->PageIndex;
            std::snprintf(buffer, sizeof(buffer), " (page %d)", page + 1);
            hint += buffer;
        }
        hint += "\r\rCliquez pour ôter cet emplacement de la navigation éclair.";
        button->SetHint(hint);
        button->Invalidate();
    }
}

void TFastNavForm::ToggleSlot(int32_t number)
{
    TDocWindowShell& shell = Services().Shell();
    if (shell.FastNavigationDocument(number)) {
        shell.FreeFastNavigationSlot(number);
        RefreshHints();
        // RefreshHints passes over free slots before its Invalidate call, so the button just
        // released would keep its old colour without this loop.
        for (TFastNavButton* button : m_buttons)
            button->Invalidate();
        return;
    }
    edits::FastNavigationMark(m_doc, number);
    // The modal result ends a modal run; a form shown in another way has to be closed directly.
    SetModalResult(platform::ModalResult::Ok);
    if (!(FormState() & platform::formstate::Modal))
        Close();
}

void TFastNavForm::KeyDown(uint16_t& key, platform::TShiftState shift)
{
    // The inherited handler goes first and may consume the key by setting it to 0, in which case
    // nothing more is done with it.
    platform::TFormEx::KeyDown(key, shift);
    if (key == 0)
        return;
    if (key == host::vk::Escape) {
        SetModalResult(platform::ModalResult::Cancel);
        key = 0;
        return;
    }
    // Key codes of the main digit row equal the characters '0' to '9', so '7' gives 7. The numeric
    // keypad has other codes and does not match.
    if (key >= '0' && key <= '9') {
        const int32_t number = key - '0';
        key = 0;
        ToggleSlot(number);
    }
}

void RunFastNavigation(model::TDoc& doc)
{
    // The form lives only for this call, so a runner must be done with the reference when it
    // returns.
    auto form = std::make_unique<TFastNavForm>(nullptr, doc);
    form->RefreshHints();
    if (Runner())
        Runner()(*form);
    else
        form->ShowModal();
}

} // namespace docwindow
