/*
 * Runs the print dialog, whose controls come from a stored layout and are found by name. The
 * constructor loads the layout and ties handlers to the controls; Init must follow, keeping its
 * input in m_input and filling the controls from it. The handlers keep dependent controls in step:
 * booklets force two-sided printing, and several pages per sheet force collating, with the user's
 * own settings saved and put back afterwards. Accept checks the choices, asks what is still open
 * through callbacks the host sets, and builds the TPrintChoices.
 */
#include "docwindow/print/PrintDialog.h"

#include "docwindow/print/SheetArrangement.h"
#include "host/base/Utf.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/dialogs/UiTexts.h"

#include <algorithm>
#include <string>

// Declared outside the namespace because the function it refers to is a global one.
void RegisterPrintDialogLayouts();

namespace docwindow {

using namespace platform;

// The static's initialiser runs once, so every dialog can call this and the layouts are still
// registered a single time.
void RegisterPrintLayouts()
{
    static const bool registered = [] {
        RegisterPrintDialogLayouts();
        return true;
    }();
    (void)registered;
}

namespace {

// Pairs a numeric control id with the component name in the layout. TPrintDlg::Item searches the
// table, and an id that is not in it gives null.
struct TItemName {
    int32_t Id;
    const char* Name;
};

// The dialog's ids and its controls.
constexpr TItemName Items[] = {
    {1139, "NameCombo"},      {1056, "AllPagesRadio"}, {1065, "CurrentPageRadio"},
    {1057, "SelectionRadio"}, {1066, "PagesRadio"},    {1161, "PagesEdit"},
    {1049, "ReverseCheck"},   {1150, "PrintCombo"},    {1051, "TwoSidedCheck"},
    {1036, "OptionsBtn"},     {1050, "BookletsCheck"}, {1149, "BookletCombo"},
    {1053, "CutLinesCheck"},  {1154, "CopiesEdit"},    {1041, "CollateCheck"},
    {1103, "PerSheetLabel"},  {1151, "PerSheetCombo"}, {1148, "PaperCombo"},
    {1039, "OkBtn"},
};

// Runs parallel to PagesPerSheetChoices: the same index must mean the same number of pages in
// both.
constexpr std::u16string_view PerSheetNames[] = {u"1 page",  u"2 pages", u"4 pages",
                                                 u"6 pages", u"8 pages", u"16 pages"};

// Replaces the first %d only, and returns a pattern without one unchanged: "&Toutes les pages
// (%d)" with 12 ends in "(12)".
std::u16string WithNumber(std::u16string_view pattern, int32_t number)
{
    std::u16string text(pattern);
    const size_t at = text.find(u"%d");
    if (at != std::u16string::npos)
        text.replace(at, 2, host::Utf8ToUtf16(std::to_string(number)));
    return text;
}

} // namespace

// Builds a text whose lines are separated by "\r". Papers A4 and A5 with custom sizes give "Papier
// : A4, A5, taille personnalisée"; the resolution line is left out when the printer lists none.
std::u16string PrinterProperties(const host::TPrinterInfo& printer)
{
    std::u16string text = u"Papier : ";
    for (size_t i = 0; i < printer.Papers.size(); ++i) {
        if (i > 0)
            text += u", ";
        text += printer.Papers[i].Name;
    }
    if (printer.CustomSizes)
        text += printer.Papers.empty() ? u"taille personnalisée" : u", taille personnalisée";
    text += u"\rRecto verso : ";
    text += printer.HasDuplexUnit() ? u"oui" : u"non";
    text += u"\rCouleur : ";
    text += printer.Color ? u"oui" : u"non";
    if (!printer.Resolutions.empty()) {
        text += u"\rRésolution : ";
        for (size_t i = 0; i < printer.Resolutions.size(); ++i) {
            if (i > 0)
                text += u", ";
            text += host::Utf8ToUtf16(std::to_string(printer.Resolutions[i]));
        }
        text += u" ppp";
    }
    return text;
}

// Null when the layout has no component of that name or it is of another type, which is why
// callers test the result before use.
template <typename T> T* TPrintDlg::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TPrintDlg::TPrintDlg(TComponent* owner) : TFormEx(owner)
{
    RegisterPrintLayouts();
    // Has to come before the Find calls below, which look up the controls of the layout.
    LayoutStatus = LoadStoredLayout();
    if (auto* check = Find<TCheckBox>("BookletsCheck"))
        check->OnClick = [this](TComponent*) {
            BookletsClicked();
        };
    if (auto* check = Find<TCheckBox>("TwoSidedCheck"))
        check->OnClick = [this](TComponent*) {
            TwoSidedClicked();
        };
    if (auto* combo = Find<TComboBox>("PerSheetCombo"))
        combo->OnChange = [this](TComponent*) {
            PerSheetChanged();
        };
    if (auto* combo = Find<TComboBox>("NameCombo"))
        combo->OnChange = [this](TComponent*) {
            PrinterChanged();
        };
    if (auto* button = Find<TButton>("OkBtn"))
        button->OnClick = [this](TComponent*) {
            if (Accept())
                SetModalResult(ModalResult::Ok);
        };
    if (auto* button = Find<TButton>("OptionsBtn"))
        button->OnClick = [this](TComponent*) {
            const host::TPrinterInfo* printer = SelectedPrinter();
            if (!printer || !RunWizard)
                return;
            // The wizard edits a copy. Only when it returns true is the copy written back to the
            // list under this printer's name, so a cancelled wizard leaves the stored settings
            // alone.
            TDuplexSettings settings = ParseDuplexSettings(
                FindPrinterDuplexSettings(m_input.DuplexList, printer->Name).value_or(""));
            if (RunWizard(printer->Name, settings))
                m_input.DuplexList = StorePrinterDuplexSettings(m_input.DuplexList, printer->Name,
                                                                FormatDuplexSettings(settings));
        };
    if (auto* button = Find<TButton>("PropertiesBtn"))
        button->OnClick = [this](TComponent*) {
            if (const host::TPrinterInfo* printer = SelectedPrinter(); printer && Message)
                Message(PrinterProperties(*printer), false);
        };
    // Entering the page list chooses "Pages", so the user need not click the radio button as well.
    if (auto* edit = Find<TEdit>("PagesEdit"))
        edit->OnEnter = [this](TComponent*) {
            if (auto* radio = Find<TRadioButton>("PagesRadio"))
                radio->SetChecked(true);
        };
}

TPrintDlg::~TPrintDlg() = default;

bool TPrintDlg::BindEvent(TComponent* target, std::string_view event, std::string_view handler)
{
    return TFormEx::BindEvent(target, event, handler);
}

TControl* TPrintDlg::Item(int32_t id) const
{
    for (const TItemName& item : Items)
        if (item.Id == id)
            return dynamic_cast<TControl*>(FindComponent(item.Name));
    return nullptr;
}

// The combo's item index is used directly as an index into m_input.Printers, so the combo must
// keep the order Init fills it in. The pointer refers into m_input and is good only until the next
// Init. Null when nothing is selected.
const host::TPrinterInfo* TPrintDlg::SelectedPrinter() const
{
    auto* combo = Find<TComboBox>("NameCombo");
    const int32_t index = combo ? combo->ItemIndex() : -1;
    if (index < 0 || index >= int32_t(m_input.Printers.size()))
        return nullptr;
    return &m_input.Printers[size_t(index)];
}

void TPrintDlg::Init(const TPrintDialogInput& input)
{
    // Stored before anything else because PrinterChanged and UpdateCollate, called below, read
    // m_input.
    m_input = input;
    // Envelope pages are not part of "all pages": 10 pages of which 2 are envelopes leave 8.
    const int32_t printable = std::max(0, input.Pages - input.EnvelopePages);
    if (auto* combo = Find<TComboBox>("NameCombo")) {
        combo->Items().Clear();
        // A printer name that is not in the list leaves the first printer selected; the default is
        // looked for only when no name was given.
        int32_t selected = 0;
        for (size_t i = 0; i < input.Printers.size(); ++i) {
            // Names as the system gives them, shown literally.
            combo->Items().AddW(input.Printers[i].Name);
            if (input.Printers[i].Name == input.Printer ||
                (input.Printer.empty() && input.Printers[i].IsDefault))
                selected = int32_t(i);
        }
        combo->SetItemIndex(input.Printers.empty() ? -1 : selected);
    }
    PrinterChanged();
    if (auto* radio = Find<TRadioButton>("AllPagesRadio")) {
        radio->SetWideCaption(WithNumber(u"&Toutes les pages (%d)", printable));
        radio->SetChecked(true);
    }
    if (auto* radio = Find<TRadioButton>("CurrentPageRadio")) {
        radio->SetWideCaption(WithNumber(u"&Page en cours (%d)", input.CurrentPage + 1));
        // CurrentPage counts from 0, so the test refuses a caret that stands on an envelope page
        // after the printable ones.
        radio->SetEnabled(input.CurrentPage < printable);
    }
    if (auto* radio = Find<TRadioButton>("SelectionRadio"))
        radio->SetEnabled(input.HasSelection);
    if (auto* edit = Find<TEdit>("PagesEdit"))
        edit->LimitText(int32_t(MaxPageListLength));
    if (auto* combo = Find<TComboBox>("PrintCombo"))
        combo->SetItemIndex(0);
    if (auto* check = Find<TCheckBox>("TwoSidedCheck"))
        check->SetChecked(input.TwoSided);
    if (auto* check = Find<TCheckBox>("CollateCheck"))
        check->SetChecked(input.Collate);
    // Cut lines apply to booklets only; BookletsClicked enables the box when that mode is switched
    // on.
    if (auto* check = Find<TCheckBox>("CutLinesCheck")) {
        check->SetChecked(input.CutLines);
        check->SetEnabled(false);
    }
    if (auto* combo = Find<TComboBox>("BookletCombo")) {
        const int32_t size = input.PagesPerBooklet;
        // The entries go up in steps of 4 pages, so 16 selects index 3, and Accept turns index 3
        // back into 16. Any size out of range selects the last entry.
        combo->SetItemIndex(size >= 4 && size <= 64 ? size / 4 - 1 : combo->Items().Count() - 1);
    }
    if (auto* combo = Find<TComboBox>("PaperCombo")) {
        combo->Items().Clear();
        combo->Items().AddW(u"Identique au format de page");
        // Item 0 stands for the page's own size, which shifts the paper sizes by one: item i + 1
        // is PaperSize(i), and Accept subtracts the 1 again.
        for (int i = 0; i < model::CustomPaperSize; ++i) {
            const model::TPaperSize& paper = model::PaperSize(i);
            combo->Items().Add(PaperSizeName(paper.Width, paper.Height));
        }
        combo->SetItemIndex(0);
    }
    // These calls come after the boxes are set, because the two-sided label and the collate state
    // are derived from them.
    FillPerSheet(false);
    TwoSidedClicked();
    UpdateCollate();
    // The keyboard starts in the number of copies: the first box of the dialog is the page list,
    // whose focus would choose "Pages" with no page in it, and Entrée would then print nothing.
    if (auto* copies = Find<TEdit>("CopiesEdit"))
        SetActiveControl(copies);
}

// Also called with no printer selected, when the lines show their labels alone.
void TPrintDlg::PrinterChanged()
{
    const host::TPrinterInfo* printer = SelectedPrinter();
    auto line = [&](const char* name, std::u16string_view label, const std::u16string& value) {
        if (auto* text = Find<TLabel>(name))
            text->SetWideCaption(std::u16string(label) + value);
    };
    line("StatusLabel", u"État : ", printer ? printer->State : std::u16string());
    line("TypeLabel", u"Type : ", printer ? printer->Model : std::u16string());
    line("WhereLabel", u"Emplacement : ", printer ? printer->Location : std::u16string());
    line("CommentLabel", u"Commentaire : ", printer ? printer->Comment : std::u16string());
    if (auto* check = Find<TCheckBox>("PrintToFileCheck")) {
        // The PDF printer always writes a file.
        if (printer && printer->IsPdfFile)
            check->SetChecked(true);
        check->SetEnabled(!printer || !printer->IsPdfFile);
    }
}

// Refills the list while keeping the current number if it is still offered; otherwise the first
// entry is selected. Booklets do without 1 and 6, so going from 6 pages to booklets selects 2.
void TPrintDlg::FillPerSheet(bool booklets)
{
    auto* combo = Find<TComboBox>("PerSheetCombo");
    if (!combo)
        return;
    // Read before the list is cleared, as PerSheet depends on the selected item.
    const int32_t current = PerSheet();
    combo->Items().Clear();
    int32_t selected = 0;
    for (size_t i = 0; i < std::size(PerSheetNames); ++i) {
        const int32_t pages = PagesPerSheetChoices[i];
        if (booklets && (pages == 1 || pages == 6))
            continue;
        const int32_t at = combo->Items().AddW(PerSheetNames[i]);
        // With entries left out, an item's position no longer equals its index in the choices, so
        // that index travels with the item: among the booklet entries "4 pages" stands at position
        // 1 but carries 2.
        combo->Items().PutObject(at, uintptr_t(i));
        if (pages == current)
            selected = at;
    }
    combo->SetItemIndex(selected);
}

// Reads the number from the index stored with the item, not from its position. Without a list or a
// selection it counts as one page per sheet.
int32_t TPrintDlg::PerSheet() const
{
    auto* combo = Find<TComboBox>("PerSheetCombo");
    if (!combo || combo->ItemIndex() < 0)
        return 1;
    return PagesPerSheetOfItem(int32_t(combo->Items().GetObject(combo->ItemIndex())));
}

void TPrintDlg::BookletsClicked()
{
    auto* booklets = Find<TCheckBox>("BookletsCheck");
    auto* twoSided = Find<TCheckBox>("TwoSidedCheck");
    // Does nothing unless the mode really changes; a repeated call would otherwise save the forced
    // values over the user's own.
    if (!booklets || !twoSided || booklets->Checked() == m_bookletMode)
        return;
    m_bookletMode = booklets->Checked();
    if (m_bookletMode) {
        // Both values must be saved before the lines below replace them.
        m_savedPerSheet = PerSheet();
        m_savedTwoSided = twoSided->Checked();
        FillPerSheet(true);
        twoSided->SetChecked(true);
        twoSided->SetEnabled(false);
    } else {
        auto* combo = Find<TComboBox>("PerSheetCombo");
        // FillPerSheet keeps the booklet number, so the loop then selects the one saved before: 6
        // pages, reduced to 2 by booklets, becomes 6 again.
        FillPerSheet(false);
        if (combo)
            for (int32_t i = 0; i < combo->Items().Count(); ++i)
                if (PagesPerSheetOfItem(int32_t(combo->Items().GetObject(i))) == m_savedPerSheet)
                    combo->SetItemIndex(i);
        twoSided->SetEnabled(true);
        twoSided->SetChecked(m_savedTwoSided);
    }
    if (auto* check = Find<TCheckBox>("CutLinesCheck"))
        check->SetEnabled(m_bookletMode);
    // Updated explicitly, since the two-sided box and the number of pages per sheet were both
    // changed from code here.
    TwoSidedClicked();
    UpdateCollate();
}

// The number chosen counts pages on one face when printing two-sided and pages on the whole sheet
// otherwise, so the label follows the box.
void TPrintDlg::TwoSidedClicked()
{
    auto* twoSided = Find<TCheckBox>("TwoSidedCheck");
    if (auto* label = Find<TLabel>("PerSheetLabel"))
        label->SetWideCaption(twoSided && twoSided->Checked() ? u"Pages sur une fa&ce :"
                                                              : u"Pages par &feuille :");
}

void TPrintDlg::PerSheetChanged()
{
    UpdateCollate();
}

void TPrintDlg::UpdateCollate()
{
    auto* collate = Find<TCheckBox>("CollateCheck");
    if (!collate)
        return;
    if (PerSheet() > 1) {
        // The user's setting is saved only on the first change to several pages. Going from 1 to 2
        // to 4 pages calls this twice, and a second save would record the forced tick; back at 1
        // page the original setting returns.
        if (!m_collateForced) {
            m_collateForced = true;
            m_savedCollate = collate->Checked();
        }
        collate->SetChecked(true);
        collate->SetEnabled(false);
    } else {
        if (m_collateForced) {
            m_collateForced = false;
            collate->SetChecked(m_savedCollate);
        }
        // Collate matters only when more than one page can print.
        collate->SetEnabled(m_input.Pages - m_input.EnvelopePages > 1);
    }
}

bool TPrintDlg::PrintSelection() const
{
    auto* radio = Find<TRadioButton>("SelectionRadio");
    return radio && radio->Checked();
}

// Checks the controls and builds the choices in a local object, so a refusal at any step returns
// false with m_choices untouched. It serves the OK button and is also called by the host before
// the dialog is shown.
bool TPrintDlg::Accept()
{
    const host::TPrinterInfo* printer = SelectedPrinter();
    if (!printer)
        return false;
    auto checked = [&](const char* name) {
        auto* check = Find<TCheckBox>(name);
        return check && check->Checked();
    };
    const bool twoSided = checked("TwoSidedCheck");
    // The PDF printer prints both sides itself: nothing to ask.
    std::optional<std::string> stored =
        printer->IsPdfFile ? std::optional<std::string>(FormatDuplexSettings({true, TBinding::Book, 0}))
                           : FindPrinterDuplexSettings(m_input.DuplexList, printer->Name);
    // Two-sided printing on a printer without stored settings needs the wizard first; cancelling
    // it refuses the whole acceptance.
    if (twoSided && !stored) {
        if (Message)
            Message(u"Les paramètres d'impression recto verso dépendent de l'imprimante utilisée.\rCes "
                    u"paramètres "
                    u"n'ont pas encore été définis pour l'imprimante \"" +
                        printer->Name +
                        u"\".\rVeuillez appuyer sur OK afin d'indiquer quels sont les paramètres appropriés "
                        u"à votre "
                        u"imprimante.\rCorvalen les mémorisera une fois pour toute.",
                    false);
        TDuplexSettings settings;
        if (!RunWizard || !RunWizard(printer->Name, settings))
            return false;
        stored = FormatDuplexSettings(settings);
        // Stored at once, so a refusal further down does not make the user go through the wizard
        // again.
        m_input.DuplexList = StorePrinterDuplexSettings(m_input.DuplexList, printer->Name, *stored);
    }
    TPrintChoices c;
    c.Printer = *printer;
    auto radio = [&](const char* name) {
        auto* button = Find<TRadioButton>(name);
        return button && button->Checked();
    };
    const int32_t printable = std::max(0, m_input.Pages - m_input.EnvelopePages);
    if (radio("PagesRadio")) {
        auto* edit = Find<TEdit>("PagesEdit");
        // A typed list is checked against all the pages, envelopes included, whereas "all pages"
        // stops before the envelopes.
        if (!ParsePageList(edit ? edit->GetWideCaption() : std::u16string(), m_input.Pages, c.Ranges)) {
            if (Message)
                Message(u"Le choix de pages n'est pas correct.", true);
            // Accept can run before the dialog has a window, and then there is nothing to focus.
            if (edit && edit->HasWindow())
                edit->SetFocus();
            return false;
        }
    } else if (radio("CurrentPageRadio")) {
        c.Ranges = {{m_input.CurrentPage, m_input.CurrentPage}};
    } else if (radio("SelectionRadio") && m_input.HasSelection) {
        // Every page of the selection's own document.
        c.Selection = true;
    } else if (printable > 0) {
        c.Ranges = {{0, printable - 1}};
    }
    auto* paper = Find<TComboBox>("PaperCombo");
    const int32_t paperIndex = paper ? paper->ItemIndex() : 0;
    // Two-sided printing needs the paper in the tray; Letter and A4 pages are taken to be it.
    const int32_t code = model::PaperSizeCode(m_input.FirstPaper.Cx, m_input.FirstPaper.Cy);
    // The question comes up only while the paper is left as the page's own size. A refusal opens
    // the paper list for the user to pick the real one; without the callback nothing is asked.
    if (twoSided && paperIndex <= 0 && code != 1 && code != 9 && AskPaperForTwoSided &&
        !AskPaperForTwoSided()) {
        if (paper && paper->HasWindow())
            paper->SetDroppedDown(true);
        return false;
    }
    // The entries follow the TPageSet values 0, 1 and 2; the clamp turns a missing selection, -1,
    // into All.
    if (auto* combo = Find<TComboBox>("PrintCombo"))
        c.Set = TPageSet(std::clamp(combo->ItemIndex(), 0, 2));
    c.Reverse = checked("ReverseCheck");
    c.TwoSided = twoSided;
    c.Duplex = twoSided ? ParseDuplexSettings(stored.value_or("")) : TDuplexSettings{};
    c.Booklets = checked("BookletsCheck");
    if (auto* combo = Find<TComboBox>("BookletCombo")) {
        const int32_t item = combo->ItemIndex();
        // The first 16 entries mean 4 to 64 pages; a later entry, or none selected, gives 0.
        c.PagesPerBooklet = item >= 0 && item < 16 ? (item + 1) * 4 : 0;
    }
    c.CutLines = checked("CutLinesCheck");
    if (auto* edit = Find<TEdit>("CopiesEdit")) {
        // Digits only, read no further than the largest count.
        int32_t copies = 0;
        // Reading stops at the first character that is not a digit, so "12x" means 12. The running
        // value is held at MaxCopies + 1 to keep a long row of digits from growing; an empty box
        // gives 0, which the clamp below raises to 1.
        for (char16_t ch : edit->GetWideCaption()) {
            if (ch < u'0' || ch > u'9')
                break;
            copies = std::min(MaxCopies + 1, copies * 10 + (ch - u'0'));
        }
        c.Copies = std::clamp(copies, 1, MaxCopies);
    }
    c.Collate = checked("CollateCheck");
    c.PagesPerSheet = PerSheet();
    // Item 0 leaves c.Paper at its initial value, meaning no separate paper was chosen.
    if (paperIndex > 0 && paperIndex <= model::CustomPaperSize) {
        const model::TPaperSize& size = model::PaperSize(paperIndex - 1);
        c.Paper = {size.Width, size.Height};
    }
    // The file name is asked for last, after every other check has passed, so nobody names a file
    // for choices that are then refused.
    if (printer->IsPdfFile || checked("PrintToFileCheck")) {
        if (!AskPdfName)
            return false;
        c.FilePath = AskPdfName();
        // A cancelled name keeps the dialog, without a word.
        if (c.FilePath.empty())
            return false;
        // Printing to a file from another printer hands the job to the PDF printer. The two-sided
        // settings stored for the original printer no longer apply and are replaced too.
        if (!printer->IsPdfFile) {
            c.Printer = host::PdfFilePrinter();
            c.Duplex = twoSided ? TDuplexSettings{true, TBinding::Book, 0} : TDuplexSettings{};
        }
    }
    if (c.Printer.IsPdfFile && twoSided)
        c.Duplex.DuplexUnit = true;
    m_choices = std::move(c);
    return true;
}

} // namespace docwindow
