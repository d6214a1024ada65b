/*
 * Answers a print job's questions with dialogs and message boxes. ChoosePrint fills a TPrintDlg
 * from the stored print options and the document's state, gives it callbacks for what it has to
 * ask or announce, and on acceptance hands back the choices and writes the options the next job
 * starts from; a cancelled dialog changes neither. Plain messages and questions go through Ask,
 * which turns UTF-16 text into the UTF-8 passed to ShowMessageBox. NamedPrinterChoices serves jobs
 * without a dialog and does not touch the stored options.
 */
#include "docwindow/print/DesktopPrintHost.h"

#include "docwindow/print/PrintDialog.h"
#include "docwindow/print/TwoSidedDialogs.h"
#include "host/base/Utf.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <string>

namespace docwindow {

using namespace platform;

namespace {

// Holds one %d, which AskShrinkMargins replaces with the section number. The text explains the
// buttons Yes, No and Cancel, so it has to agree with the set passed there.
constexpr std::u16string_view MarginsOfSection =
    u"Les marges de la section %d ont été définies en dehors de la zone imprimable de votre imprimante. Des "
    u"fragments "
    u"de votre document pourraient bien ne pas s'imprimer correctement si vous l'imprimez tel "
    u"quel.\r\rCliquez sur "
    u"\"Oui\" si vous voulez que Corvalen imprime votre document avec mise à l'échelle afin qu'il ne soit "
    u"pas tronqué "
    u"à l'impression. Notez que texte et graphismes s'imprimeront avec une taille légèrement plus "
    u"petite.\r\rCliquez "
    u"sur \"Non\" si vous voulez imprimer votre document tel quel malgré tout. N'oubliez pas que certaines "
    u"portions de "
    u"votre document pourraient bien ne pas s'imprimer correctement.\r\rCliquez sur \"Annuler\" si vous "
    u"voulez "
    u"abandonner l'impression et ajuster les marges de votre document manuellement.";
constexpr std::u16string_view MarginsForOptions =
    u"Une ou plusieurs marges de page de votre document sont trop petites pour vos options actuelles "
    u"d'impression. "
    u"Des fragments de votre document pourraient bien ne pas s'imprimer correctement si vous l'imprimez tel "
    u"quel avec "
    u"les options d'impression actuelles.\r\rCliquez sur \"Oui\" si vous voulez que Corvalen imprime le "
    u"contenu de "
    u"votre document avec mise à l'échelle supplémentaire afin qu'il ne soit pas tronqué à l'impression. "
    u"Notez que "
    u"texte et graphismes s'imprimeront avec une taille légèrement plus petite.\r\rCliquez sur \"Non\" si "
    u"vous voulez "
    u"imprimer votre document tel quel malgré tout. N'oubliez pas que certaines portions de votre document "
    u"pourraient bien ne pas s'imprimer correctement.\r\rCliquez sur \"Annuler\" si vous voulez abandonner "
    u"l'impression et ajuster les marges de votre document manuellement.";
// The text explains the buttons Ignore and No, so it has to change together with the button set
// passed in ChoosePrint.
constexpr std::u16string_view PaperForTwoSided =
    u"Corvalen a détecté d'éventuels problèmes concernant le format de page spécifié pour ce document. Pour "
    u"imprimer "
    u"les documents en mode recto verso, Corvalen a besoin de connaître la taille exacte des feuilles de "
    u"papier se "
    u"trouvant dans le bac d'alimentation de l'imprimante.\r\rSi le format de page du document et le format "
    u"des "
    u"feuilles de papier utilisées est le même, veuillez cliquer sur \"Ignorer\".\r\rSi le format de page du "
    u"document "
    u"et le format des feuilles de papier utilisées n'est pas le même, veuillez cliquer sur \"Non\". Vous "
    u"devrez alors "
    u"indiquer quelle est la taille exacte des feuilles de papier se trouvant dans le bac d'alimentation de "
    u"l'imprimante.";

ModalResult Ask(std::u16string_view text, TMessageKind kind, uint16_t buttons)
{
    return ShowMessageBox(host::Utf16ToUtf8(text), kind, buttons);
}

} // namespace

// Looks for the extension in the last path component only, so a dot in a folder name does not
// count: "/a.b/report.odt" and "/a.b/report" both give "/a.b/report.pdf".
std::u16string ProposedPdfName(std::u16string_view documentFile)
{
    const size_t slash = documentFile.rfind(u'/');
    std::u16string_view name =
        slash == std::u16string_view::npos ? documentFile : documentFile.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    // A dot at the very start belongs to the name: ".notes" becomes ".notes.pdf" instead of losing
    // its whole name.
    if (dot != std::u16string_view::npos && dot > 0)
        name = name.substr(0, dot);
    // Reached for an empty path and for one that ends in a slash; the folder is dropped as well.
    if (name.empty())
        return u"Document.pdf";
    const std::u16string_view folder =
        slash == std::u16string_view::npos ? std::u16string_view() : documentFile.substr(0, slash + 1);
    return std::u16string(folder) + std::u16string(name) + u".pdf";
}

bool TDesktopPrintHost::ChoosePrint(TPrintChoices& choices, int32_t pages, int32_t envelopePages)
{
    // A reference to the stored options themselves, so nothing may be written through it before
    // the dialog is accepted.
    TPrintOptions& options = PrintOptions();
    TPrintDialogInput input;
    input.Pages = pages;
    input.EnvelopePages = envelopePages;
    input.CurrentPage = CurrentPage;
    input.HasSelection = HasSelection;
    input.FirstPaper = FirstPaper;
    input.Printers = host::AllPrinters();
    // The printer already in the choices is preselected; with an empty name the dialog looks for
    // the default one.
    input.Printer = choices.Printer.Name;
    input.TwoSided = options.Flags & printflags::TwoSided;
    input.Collate = options.Flags & printflags::Collate;
    input.CutLines = options.Flags & printflags::CutLines;
    // A stored size outside 4 to 64 goes in as 0, for which the dialog selects the last entry of
    // its booklet list.
    input.PagesPerBooklet = options.BookletSize >= 4 && options.BookletSize <= 64 ? options.BookletSize : 0;
    input.DuplexList = options.PrnDuplexInfoEx;

    TPrintDlg dialog(nullptr);
    dialog.Init(input);
    dialog.RunWizard = [](const std::u16string& printer, TDuplexSettings& settings) {
        return RunTwoSidedOptionsWizard(settings, printer);
    };
    dialog.Message = [](std::u16string_view text, bool warning) {
        Ask(text, warning ? TMessageKind::Warning : TMessageKind::Information, MessageButtons::Ok);
    };
    // Only Ignore confirms that the paper matches the page; any other answer gives false and makes
    // Accept refuse.
    dialog.AskPaperForTwoSided = [] {
        return Ask(PaperForTwoSided, TMessageKind::Confirmation,
                   MessageButtons::No | MessageButtons::Ignore) == ModalResult::Ignore;
    };
    // Gives the path in UTF-8, or an empty string when the user cancels, which TPrintDlg::Accept
    // treats as a refusal.
    dialog.AskPdfName = [this] {
        TSaveDialog save(nullptr);
        save.Filter = "Fichiers PDF (*.pdf)|*.pdf";
        save.FileName = ProposedPdfName(DocumentFile);
        // A proposed name without a folder, such as "Document.pdf", leaves InitialDir as it is.
        if (const size_t slash = save.FileName.rfind(u'/'); slash != std::u16string::npos)
            save.InitialDir = save.FileName.substr(0, slash + 1);
        if (!save.Execute() || save.FileName.empty())
            return std::string();
        std::string path = host::Utf16ToUtf8(save.FileName);
        // The length is tested first because path.size() - 4 would wrap around for a shorter name.
        // "report" becomes "report.pdf", while "report.pdf" stays as it is.
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".pdf") != 0)
            path += ".pdf";
        return path;
    };
    // Started to print without the dialog: its OK is pressed at once, and the dialog shows only
    // when the choices are refused.
    const bool accepted = AcceptAtOnce && dialog.Accept();
    // Once Accept has succeeded the dialog is not shown at all; otherwise it opens so that the
    // user can correct the choices, and only OK goes on from here.
    if (!accepted && dialog.ShowModal() != ModalResult::Ok)
        return false;
    choices = dialog.Choices();
    // What the next job starts from.
    options.PrnDuplexInfoEx = dialog.DuplexList();
    // Clears just the three bits this dialog controls, so the other bits of the byte survive. The
    // cast is there because ~ yields an int.
    uint8_t flags =
        options.Flags & uint8_t(~(printflags::Collate | printflags::TwoSided | printflags::CutLines));
    if (choices.Collate)
        flags |= printflags::Collate;
    // Booklets tick the two-sided box by themselves, so that tick is not stored as a preference
    // for the next job.
    if (choices.TwoSided && !choices.Booklets)
        flags |= printflags::TwoSided;
    if (choices.CutLines)
        flags |= printflags::CutLines;
    options.Flags = flags;
    // A size of 0 is stored as a number above 64, which the range test on the way in turns back
    // into 0; a size of 16 is stored and read back as 16. A job without booklets keeps the earlier
    // size.
    if (choices.Booklets)
        options.BookletSize = choices.PagesPerBooklet > 0 ? choices.PagesPerBooklet : 2147483647;
    return true;
}

TPrintAnswer TDesktopPrintHost::AskShrinkMargins(bool severalPerSheet, int32_t section)
{
    // Only the section text contains %d. The options text has none, so the replacement is skipped
    // and `section` goes unused.
    std::u16string text(severalPerSheet ? MarginsForOptions : MarginsOfSection);
    if (const size_t at = text.find(u"%d"); at != std::u16string::npos)
        text.replace(at, 2, host::Utf8ToUtf16(std::to_string(section)));
    switch (Ask(text, TMessageKind::Confirmation,
                MessageButtons::Yes | MessageButtons::No | MessageButtons::Cancel)) {
    case ModalResult::Yes:
        return TPrintAnswer::Yes;
    case ModalResult::No:
        return TPrintAnswer::No;
    // Any result other than Yes or No counts as Cancel.
    default:
        return TPrintAnswer::Cancel;
    }
}

bool TDesktopPrintHost::TwoSidedPrompt(const host::TPrinterInfo& printer, int32_t sheets, int32_t step,
                                       const TDuplexSettings& settings)
{
    return ShowTwoSidedPrompt(printer.Name, sheets, step, settings);
}

void TDesktopPrintHost::ShowError(std::u16string_view text)
{
    Ask(text, TMessageKind::Error, MessageButtons::Ok);
}

void TDesktopPrintHost::ShowInformation(std::u16string_view text)
{
    Ask(text, TMessageKind::Information, MessageButtons::Ok);
}

// Prefers the named printer, then the default one, then the first in the list. With no printers at
// all, the printer in the result keeps its initial value.
TPrintChoices NamedPrinterChoices(std::u16string_view printer)
{
    TPrintChoices choices;
    std::vector<host::TPrinterInfo> printers = host::AllPrinters();
    // The default is taken only while nothing is chosen, whereas a name match replaces it wherever
    // it stands: with A as default and B requested, A is taken first and B then overwrites it.
    for (const host::TPrinterInfo& info : printers)
        if (info.Name == printer || (choices.Printer.Name.empty() && info.IsDefault))
            choices.Printer = info;
    for (const host::TPrinterInfo& info : printers)
        if (info.Name == printer)
            choices.Printer = info;
    if (choices.Printer.Name.empty() && !printers.empty())
        choices.Printer = printers.front();
    return choices;
}

} // namespace docwindow
