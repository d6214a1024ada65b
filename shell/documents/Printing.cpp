// The print command's side in the running program: the main window's part in a job.

#include "shell/documents/Printing.h"

#include "docwindow/TDocForm.h"
#include "docwindow/print/DesktopPrintHost.h"
#include "editing/LayoutView.h"
#include "layout/Painting.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/MessageBoxes.h"
#include "shell/commands/Commands.h"
#include "shell/ShellState.h"
#include "shell/documents/DocumentsWindow.h"
#include "platform/ui/TForm.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

namespace shell {

namespace {

/// The printer of the last job that the dialog confirmed: the next dialog starts on it.
std::u16string& LastPrinter()
{
    static std::u16string name;
    return name;
}

/// The question asked after a job when the document ends with envelope pages.
constexpr std::string_view EnvelopeQuestion = "Une ou plusieurs enveloppes sont associées au document "
                                              "actif. Voulez-vous imprimer cette ou ces enveloppes ?";

void PlaceCaretAt(model::TDoc& doc, const model::TDocPosition& at)
{
    doc.Select().ClearSelection(0);
    doc.Select().Caret = at;
    doc.Select().SelectionAnchor = at;
    editing::PlaceCaret(doc);
}

class TShellPrintHost final : public docwindow::TDesktopPrintHost {
public:
    TShellPrintHost(TDocumentsWindow* main, model::TDoc& doc) : m_main(main), m_doc(doc)
    {
        DocumentFile = doc.FileName;
    }
    ~TShellPrintHost() override
    {
        if (m_progress && m_main)
            m_main->EndProgress(true);
    }
    TShellPrintHost(const TShellPrintHost&) = delete;
    TShellPrintHost& operator=(const TShellPrintHost&) = delete;

    bool ChoosePrint(docwindow::TPrintChoices& choices, int32_t pages, int32_t envelopePages) override
    {
        if (!TDesktopPrintHost::ChoosePrint(choices, pages, envelopePages))
            return false;
        LastPrinter() = choices.Printer.Name;
        if (EnvelopeFeed >= 0) {
            // Envelopes print their own pages, one to a sheet, where the feed puts them.
            choices.Ranges = {EnvelopeRange};
            choices.Selection = false;
            choices.PagesPerSheet = 1;
            choices.Paper = {};
            choices.Booklets = false;
            choices.EnvelopeFeed = EnvelopeFeed;
            choices.EnvelopeFaceUp = EnvelopeFaceUp;
        }
        return true;
    }
    bool HideFormattingMarks() override
    {
        if (!layout::PaintSettings().ShowMarks)
            return false;
        layout::PaintSettings().ShowMarks = false;
        return true;
    }
    void ShowFormattingMarks() override { layout::PaintSettings().ShowMarks = true; }
    void EnableMainWindow(bool enable) override
    {
        if (m_main)
            m_main->Form().SetEnabled(enable);
    }
    void Progress(int32_t done, int32_t total) override
    {
        if (!m_main)
            return;
        if (!m_progress) {
            m_main->BeginProgress(total, u"Impression...");
            m_progress = true;
        }
        m_main->SetProgress(done);
    }
    void OfferEnvelopes(int32_t firstParagraph) override
    {
        if (OfferEnvelopesAfterJob)
            OfferEnvelopePrinting(m_doc, firstParagraph);
    }
    /// A document of envelopes only (the envelope dialog's) is not offered its envelopes again.
    bool OfferEnvelopesAfterJob = true;
    /// An envelope job: its feed kind (-1 for an ordinary job), face and pages.
    int32_t EnvelopeFeed = -1;
    bool EnvelopeFaceUp = false;
    docwindow::TPageRange EnvelopeRange;

private:
    TDocumentsWindow* m_main;
    model::TDoc& m_doc;
    bool m_progress = false;
};

/// The printer a "PrintTo" command line names: the first argument after its file.
std::u16string CommandLinePrinter()
{
    const platform::TStartupCommandLine commandLine = platform::ParseStartupArguments();
    return commandLine.PrinterArguments.empty() ? std::u16string() : commandLine.PrinterArguments.front();
}

} // namespace

void OfferEnvelopePrinting(model::TDoc& doc, int32_t firstParagraph)
{
    if (firstParagraph < 0 || firstParagraph > doc.LastParagraphOfStory(model::TStory::Main) ||
        platform::ShowMessageBox(EnvelopeQuestion, platform::TMessageKind::Confirmation,
                                 platform::MessageButtons::Yes | platform::MessageButtons::No) !=
            platform::ModalResult::Yes)
        return;
    model::TDocPosition at;
    at.Paragraph = firstParagraph;
    PlaceCaretAt(doc, at);
    ExecuteCommand(TCommandId::Envelopes, &doc);
    doc.LastCharOfParagraph(at, doc.LastParagraphOfStory(model::TStory::Main));
    PlaceCaretAt(doc, at);
}

std::string PdfFileBeside(std::u16string_view documentPath)
{
    std::filesystem::path path(platform::ToNativePath(documentPath));
    path.replace_extension(".pdf");
    return path.string();
}

bool PrintEnvelopePages(model::TDoc& doc, int32_t firstPage, int32_t lastPage, int32_t feed, bool faceUp)
{
    TShellPrintHost host(DocumentsWindow(), doc);
    host.OfferEnvelopesAfterJob = false;
    host.EnvelopeFeed = std::clamp(feed, 0, 5);
    host.EnvelopeFaceUp = faceUp;
    // Every page is an envelope in a document made for the job: the range runs past its end.
    host.EnvelopeRange = firstPage < 0 ? docwindow::TPageRange{0, std::numeric_limits<int32_t>::max() - 1}
                                       : docwindow::TPageRange{firstPage, std::max(firstPage, lastPage)};
    host.CurrentPage = doc.Select().Caret.Page;
    docwindow::TPrintChoices choices;
    choices.Printer.Name = LastPrinter();
    const docwindow::TPrintResult result = docwindow::PrintDocument(doc, host, std::move(choices), true);
    if (docwindow::TDocForm* form = docwindow::DocFormOf(doc)) {
        form->RefreshLayout();
        form->Invalidate();
    }
    return result == docwindow::TPrintResult::Printed;
}

bool PrintDocumentCommand(model::TDoc& doc, bool offerEnvelopes)
{
    TShellPrintHost host(DocumentsWindow(), doc);
    host.OfferEnvelopesAfterJob = offerEnvelopes;
    host.CurrentPage = doc.Select().Caret.Page;
    host.HasSelection = doc.Select().HasSelection() || !doc.Select().SelectedShapes().empty();
    if (doc.Sections().Count() > 0) {
        const model::TPageParams& page = doc.Sections().At(0)->PageParams;
        host.FirstPaper = {page.PaperWidth, page.PaperHeight};
    }
    docwindow::TPrintChoices choices;
    choices.Printer.Name = LastPrinter();
    bool withDialog = true;
    if (PrintingCommandLine()) {
        if (platform::HasCommandLineSwitch(platform::TSwitch::PrintTo)) {
            const std::u16string printer = CommandLinePrinter();
            choices = docwindow::NamedPrinterChoices(printer);
            // A printer that is not there is not replaced by another one.
            if (choices.Printer.Name.empty() || (!printer.empty() && choices.Printer.Name != printer)) {
                host.ShowError(u"Impossible d'initialiser l'imprimante.");
                SetCommandLinePrintFailed();
                return false;
            }
            // The PDF printer asks no file name here: it writes beside the document.
            if (choices.Printer.IsPdfFile)
                choices.FilePath = PdfFileBeside(doc.FileName);
            withDialog = false;
        } else if (platform::HasCommandLineSwitch(platform::TSwitch::NoPrintDialog)) {
            host.AcceptAtOnce = true;
        }
    }
    const docwindow::TPrintResult result =
        docwindow::PrintDocument(doc, host, std::move(choices), withDialog);
    // A copy started to print says at its end whether every file printed.
    if (PrintingCommandLine() && result != docwindow::TPrintResult::Printed)
        SetCommandLinePrintFailed();
    // The window shows the document at its own zoom again.
    if (docwindow::TDocForm* form = docwindow::DocFormOf(doc)) {
        form->RefreshLayout();
        form->Invalidate();
    }
    return result == docwindow::TPrintResult::Printed;
}

} // namespace shell
