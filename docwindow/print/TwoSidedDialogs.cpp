/*
 * Runs two modal dialogs for two-sided printing: a wizard that turns the user's answers into
 * TDuplexSettings, and a prompt that says how many sheets to load or which way up to put the
 * printed stack back. In the wizard, Init ticks radio buttons from the given settings, Next and
 * Back change pages through Show, and Settings reads the buttons back, so the controls themselves
 * hold the answers. Both forms load their layout in the constructor and then look controls up by
 * name; Init comes after that and before ShowModal. Pictures are worked out at paint time from the
 * current answers or step.
 */
#include "docwindow/print/TwoSidedDialogs.h"

#include "docwindow/print/PrintDialog.h"
#include "docwindow/print/TwoSidedPictures.h"
#include "host/base/Utf.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPageControl.h"
#include "platform/system/MessageBoxes.h"

#include <string>

namespace docwindow {

using namespace platform;

namespace {

constexpr std::u16string_view DuplexInstruction = u"Les imprimantes duplex impriment recto verso de deux "
                                                  u"manières différentes. Veuillez sélectionner l'option "
                                                  u"adéquate ci-dessous :";
// Serves the main page as well as both by-hand pages; Show switches to DuplexInstruction for
// DuplexTabSheet alone.
constexpr std::u16string_view OtherInstruction =
    u"Afin d'imprimer les pages dans l'ordre souhaité, Corvalen a besoin des précisions suivantes concernant "
    u"cette "
    u"imprimante (veuillez sélectionner l'option adéquate ci-dessous) :";
constexpr std::u16string_view PaperPathHelp =
    u"Pour déterminer de quelle façon procède votre imprimante, vous pouvez faire le petit test d'impression "
    u"suivant :\r\r1) placez une feuille de papier dans le bac d'alimentation de votre imprimante.\r2) "
    u"Tracez au "
    u"crayon une croix ou toute autre marque sur la face supérieure de la feuille (recto).\r3) créez un "
    u"nouveau "
    u"document dans Corvalen, et tapez quelques mots.\r4) faites apparaître la fenêtre de dialogue Imprimer "
    u"(Fichier "
    u"| Imprimer...)\r5) imprimez le document.\r\rJetez un coup d'oeil sur la page qui vient d'être "
    u"imprimée.\r\ra) "
    u"le texte du document s'est-il imprimé sur le côté de la feuille où vous aviez fait une croix ou une "
    u"marque au "
    u"crayon ? Alors, l'impression se fait sur le recto des feuilles provenant du bac d'alimentation.\r\rb) "
    u"le texte "
    u"du document s'est-il imprimé sur le côté vierge de la feuille (pas de croix ni de marque au crayon) ? "
    u"Alors, "
    u"l'impression se fait sur le verso des feuilles provenant du bac d'alimentation.";
constexpr std::u16string_view TurnNote =
    u"Notez que selon la marque et le type de votre imprimante, ainsi que l'orientation (portrait ou "
    u"paysage) du "
    u"document en cours, il sera peut-être également nécessaire de faire pivoter le lot de feuilles de 180 "
    u"degrés "
    u"avant de le réinsérer dans le bac d'alimentation. Pour déterminer quelle est la méthode appropriée à "
    u"votre "
    u"imprimante, nous vous suggérons de faire de courts tests d'impression préalables avec des documents en "
    u"orientation portrait et paysage.";

/// Replaces the first "%s" and the first "%d".
std::u16string Fill(std::u16string_view pattern, std::u16string_view text, int32_t number = 0)
{
    // Either placeholder may be absent, in which case its argument has no effect. Both are two
    // characters long, hence the fixed replace length. For example "%d page(s) ... %s" with "HAUT"
    // and 12 becomes "12 page(s) ... HAUT".
    std::u16string out(pattern);
    if (size_t at = out.find(u"%s"); at != std::u16string::npos)
        out.replace(at, 2, text);
    if (size_t at = out.find(u"%d"); at != std::u16string::npos)
        out.replace(at, 2, host::Utf8ToUtf16(std::to_string(number)));
    return out;
}

void ShowInformation(std::u16string_view text)
{
    ShowMessageBox(host::Utf16ToUtf8(text), TMessageKind::Information, MessageButtons::Ok);
}

/// A page of the wizard: its picture and its two choices with the illustration of each.
struct TWizardPage {
    const char* Page;
    const char* Picture;
    const char* First;
    // Also the picture used when neither choice is checked, because PictureBits tests the second
    // button and falls back to these bits.
    uint32_t FirstBits;
    const char* Second;
    uint32_t SecondBits;
};

// The names must match the controls of the stored layout, since they are the keys for every
// lookup. A duplex unit adds LowerFace to UpperFace because it prints both sides, and both answers
// of NonDuplexTabSheet2 carry OutputSheets so that the output tray stays drawn whichever is
// chosen.
const TWizardPage WizardPages[] = {
    {"MainTabSheet", "MainTabSheetPicture", "NonDuplexRadBtn", twosidedpicture::UpperFace, "DuplexRadBtn",
     twosidedpicture::UpperFace | twosidedpicture::LowerFace},
    {"NonDuplexTabSheet1", "NonDuplexTabSheet1Picture", "PrintsToTopRadBtn", twosidedpicture::UpperFace,
     "PrintsToBtmRadBtn", twosidedpicture::LowerFace},
    {"NonDuplexTabSheet2", "NonDuplexTabSheet2Picture", "OutputTopPrintedRadBtn",
     twosidedpicture::OutputFaceUp | twosidedpicture::OutputSheets, "OutputTopBlankRadBtn",
     twosidedpicture::OutputSheets},
    {"DuplexTabSheet", "DuplexTabSheetPicture", "BookRadBtn", twosidedpicture::BookBinding, "TabletRadBtn",
     twosidedpicture::TabletBinding},
};

/// A paint box draws the illustration its owner names at paint time.
void DrawPictureInto(TPaintBox* box, std::function<uint32_t()> bits)
{
    if (!box)
        return;
    // The bits are asked for again at each paint rather than fixed here, so a changed answer needs
    // no more than an Invalidate. The handler is stored in the box it draws on, which is why it
    // can hold a plain pointer to it.
    box->OnPaint = [box, bits = std::move(bits)](TComponent*) {
        DrawTwoSidedPicture(box->Canvas(), host::TRect{0, 0, box->Width(), box->Height()}, bits());
    };
}

} // namespace

template <typename T> T* TTwoSidePrnOptFrm::Find(const char* name) const
{
    // Gives null both when no component has the name and when it is of another type, so each
    // caller tests the result before using it.
    return dynamic_cast<T*>(FindComponent(name));
}

TTwoSidePrnOptFrm::TTwoSidePrnOptFrm(TComponent* owner) : TFormEx(owner)
{
    // The layouts are registered before the stored one is loaded, and the lookups below come after
    // both because they need the loaded controls. A failed load is kept in LayoutStatus and does
    // not stop construction; the null tests then skip whatever is absent.
    RegisterPrintLayouts();
    LayoutStatus = LoadStoredLayout();
    // The click handlers call this member rather than the function itself, so a replacement
    // assigned after construction takes effect.
    Message = ShowInformation;
    if (auto* button = Find<TButton>("NextBtn"))
        button->OnClick = [this](TComponent*) {
            Next();
        };
    if (auto* button = Find<TButton>("BackBtn"))
        button->OnClick = [this](TComponent*) {
            Back();
        };
    if (auto* button = Find<TButton>("HelpBtn"))
        button->OnClick = [this](TComponent*) {
            Message(PaperPathHelp);
        };
    // Each page's picture shows its chosen answer and follows a click on the other one.
    for (const TWizardPage& page : WizardPages) {
        auto* box = Find<TPaintBox>(page.Picture);
        DrawPictureInto(box, [this, name = page.Page] { return PictureBits(name); });
        for (const char* choice : {page.First, page.Second})
            if (auto* radio = Find<TRadioButton>(choice))
                radio->OnClick = [box](TComponent*) {
                    if (box)
                        box->Invalidate();
                };
    }
    Show("MainTabSheet");
}

uint32_t TTwoSidePrnOptFrm::PictureBits(std::string_view page) const
{
    for (const TWizardPage& entry : WizardPages)
        if (page == entry.Page) {
            auto* second = Find<TRadioButton>(entry.Second);
            // A missing second button counts as unchecked and gives the first picture.
            return second && second->Checked() ? entry.SecondBits : entry.FirstBits;
        }
    return 0;
}

void TTwoSidePrnOptFrm::Init(std::u16string_view printer, const TDuplexSettings& settings)
{
    SetWideCaption(Fill(u"\"%s\" : options d'impression recto verso", printer));
    // Just the chosen button of each pair is set; clearing its partner is left to the radio
    // buttons' own grouping.
    auto check = [&](const char* name, bool value) {
        if (auto* radio = Find<TRadioButton>(name))
            radio->SetChecked(value);
    };
    check(settings.DuplexUnit ? "DuplexRadBtn" : "NonDuplexRadBtn", true);
    check(settings.Binding == TBinding::Tablet ? "TabletRadBtn" : "BookRadBtn", true);
    // The answers of every page are filled in, including those on the branch the user may never
    // open. PaperPath 2, for example, has bit 0 clear and bit 1 set, so it ticks PrintsToBtmRadBtn
    // and OutputTopPrintedRadBtn.
    check(settings.PaperPath & 1 ? "PrintsToTopRadBtn" : "PrintsToBtmRadBtn", true);
    check(settings.PaperPath & 2 ? "OutputTopPrintedRadBtn" : "OutputTopBlankRadBtn", true);
    Show("MainTabSheet");
}

TDuplexSettings TTwoSidePrnOptFrm::Settings() const
{
    auto checked = [&](const char* name) {
        auto* radio = Find<TRadioButton>(name);
        return radio && radio->Checked();
    };
    // Only the branch in use is read; the other field keeps its default. With a duplex unit
    // PaperPath comes back as 0 even if Init was given 3, and without one Binding comes back as
    // Book. Printing on the upper face with blank sides up in the output gives PaperPath 1.
    TDuplexSettings settings;
    settings.DuplexUnit = checked("DuplexRadBtn");
    if (settings.DuplexUnit)
        settings.Binding = checked("TabletRadBtn") ? TBinding::Tablet : TBinding::Book;
    else
        settings.PaperPath =
            uint8_t((checked("PrintsToTopRadBtn") ? 1 : 0) | (checked("OutputTopPrintedRadBtn") ? 2 : 0));
    return settings;
}

std::string TTwoSidePrnOptFrm::PageName() const
{
    auto* pages = Find<TPageControl>("Pages");
    return pages && pages->ActivePage() ? pages->ActivePage()->Name() : std::string();
}

void TTwoSidePrnOptFrm::Show(const char* page)
{
    auto* pages = Find<TPageControl>("Pages");
    auto* sheet = Find<TTabSheet>(page);
    if (pages && sheet)
        pages->SetActivePage(sheet);
    const std::string name = page;
    // These are the pages on which Next closes the dialog, so this test has to agree with the one
    // in Next; otherwise the button would read OK on a page that goes on, or the reverse.
    const bool last = name == "DuplexTabSheet" || name == "NonDuplexTabSheet2";
    if (auto* next = Find<TButton>("NextBtn"))
        next->SetWideCaption(last ? u"OK" : u"&Suite >");
    if (auto* back = Find<TButton>("BackBtn"))
        back->SetEnabled(name != "MainTabSheet");
    if (auto* label = Find<TLabel>("InstructionLabel"))
        label->SetWideCaption(name == "DuplexTabSheet" ? DuplexInstruction : OtherInstruction);
}

void TTwoSidePrnOptFrm::Next()
{
    const std::string page = PageName();
    if (page == "DuplexTabSheet" || page == "NonDuplexTabSheet2") {
        SetModalResult(ModalResult::Ok);
        return;
    }
    if (page == "NonDuplexTabSheet1") {
        Show("NonDuplexTabSheet2");
        return;
    }
    // Reached from the main page, and also when PageName returns an empty string. The duplex
    // answer picks the branch: one page for a duplex unit, two for printing by hand.
    auto* duplex = Find<TRadioButton>("DuplexRadBtn");
    Show(duplex && duplex->Checked() ? "DuplexTabSheet" : "NonDuplexTabSheet1");
}

void TTwoSidePrnOptFrm::Back()
{
    // Both DuplexTabSheet and NonDuplexTabSheet1 follow directly on the main page, so they share
    // the same way back.
    Show(PageName() == "NonDuplexTabSheet2" ? "NonDuplexTabSheet1" : "MainTabSheet");
}

template <typename T> T* TTwoSidePrintFrm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TTwoSidePrintFrm::TTwoSidePrintFrm(TComponent* owner) : TFormEx(owner)
{
    RegisterPrintLayouts();
    LayoutStatus = LoadStoredLayout();
    Message = ShowInformation;
    if (auto* button = Find<TButton>("NoteBtn"))
        button->OnClick = [this](TComponent*) {
            Message(TurnNote);
        };
    DrawPictureInto(Find<TPaintBox>("Page1Picture"), [] { return twosidedpicture::BlankSheets; });
    // Reads the member when painting because Init sets it after this constructor has finished.
    DrawPictureInto(Find<TPaintBox>("Page2Picture"), [this] { return m_secondPicture; });
}

void TTwoSidePrintFrm::Init(std::u16string_view printer, int32_t sheets, int32_t step,
                            const TDuplexSettings& settings)
{
    SetWideCaption(Fill(u"Impression recto verso (%s)", printer));
    auto* pages = Find<TPageControl>("Pages");
    // Any step other than 1 is treated as the second pass. Step 1 does not look at the settings,
    // as blank sheets can be loaded either way up.
    if (step == 1) {
        if (auto* label = Find<TLabel>("LoadLabel"))
            label->SetWideCaption(Fill(u"Veuillez placer %d feuille(s) vierge(s) dans le bac d'alimentation "
                                       u"de votre imprimante, puis appuyez "
                                       u"sur OK.",
                                       u"", sheets));
        if (pages)
            pages->SetActivePage(Find<TTabSheet>("Page1"));
        return;
    }
    // A printer that prints on the upper face needs the blank side up for the second pass, and one
    // that prints on the lower face needs it down. The word in the text and the arrow in the
    // picture are both taken from bit 0 and have to stay in step.
    const std::u16string_view face = settings.PaperPath & 1 ? u"HAUT" : u"BAS";
    m_secondPicture =
        twosidedpicture::BlankSheets |
        (settings.PaperPath & 1 ? twosidedpicture::BlankSideUp : twosidedpicture::BlankSideDown);
    // The wording for one sheet has no %d, so no number is passed. Twelve sheets with bit 0 set
    // give "Quand le lot de 12 page(s)" and "vers le HAUT".
    const std::u16string text =
        sheets == 1
            ? Fill(
                  u"Quand l'impression du premier côté sera achevée, veuillez replacer la ou les feuilles de "
                  u"papier dans le bac d'alimentation, côté non imprimé dirigé vers le %s. Puis, appuyez sur "
                  u"OK.",
                  face)
            : Fill(u"Quand le lot de %d page(s) aura été imprimé, veuillez le replacer dans le bac "
                   u"d'alimentation, côté non imprimé dirigé vers le %s. Puis, appuyez sur OK.",
                   face, sheets);
    if (auto* label = Find<TLabel>("TurnLabel"))
        label->SetWideCaption(text);
    if (pages)
        pages->SetActivePage(Find<TTabSheet>("Page2"));
}

uint32_t TTwoSidePrintFrm::PictureBits() const
{
    auto* pages = Find<TPageControl>("Pages");
    const bool second = pages && pages->ActivePage() && pages->ActivePage()->Name() == "Page2";
    // Follows the active page rather than the step given to Init, as Text does, so the two
    // describe the same page.
    return second ? m_secondPicture : uint32_t(twosidedpicture::BlankSheets);
}

std::u16string TTwoSidePrintFrm::Text() const
{
    auto* pages = Find<TPageControl>("Pages");
    const bool second = pages && pages->ActivePage() && pages->ActivePage()->Name() == "Page2";
    auto* label = Find<TLabel>(second ? "TurnLabel" : "LoadLabel");
    return label ? label->GetWideCaption() : std::u16string();
}

bool RunTwoSidedOptionsWizard(TDuplexSettings& settings, std::u16string_view printer)
{
    TTwoSidePrnOptFrm form(nullptr);
    form.Init(printer, settings);
    // Any result but Ok leaves the caller's settings as they were; they are overwritten only after
    // the form has closed with its answers complete.
    if (form.ShowModal() != ModalResult::Ok)
        return false;
    settings = form.Settings();
    return true;
}

bool ShowTwoSidedPrompt(std::u16string_view printer, int32_t sheets, int32_t step,
                        const TDuplexSettings& settings)
{
    TTwoSidePrintFrm form(nullptr);
    form.Init(printer, sheets, step, settings);
    return form.ShowModal() == ModalResult::Ok;
}

} // namespace docwindow
