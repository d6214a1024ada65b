/*
 * Prints a document or its selection, to a printer queue or into a PDF file. PrintDocument takes
 * the choices, lays the pages out, lists and arranges those to print, checks the margins and hands
 * the plan's steps to RunPlan. RunPlan sends pages to PrintCell, which opens a sheet through
 * BeginSheet, paints the page into its cell and closes a full sheet through EndSheet. These
 * functions share one TJobState, and TJobCleanup puts the document and the host back on the way
 * out. The last functions place envelopes on larger paper and match a sheet to a printer's papers.
 */
#include "docwindow/print/PrintDocument.h"

#include "docwindow/print/SheetArrangement.h"
#include "editing/Envelopes.h"
#include "editing/fields/FieldEvaluation.h"
#include "files/Services.h"
#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TVectorSurface.h"
#include "host/print/PrinterJob.h"
#include "layout/PrintPages.h"
#include "model/DocTypes.h"
#include "model/IsoDates.h"
#include "model/TDoc.h"

#include <algorithm>
#include <cmath>

namespace docwindow {

TPrintHost::~TPrintHost() = default;

// Grey reaches printer queues only; a PDF job is opened without options. StartJob treats a null
// result as a failed start.
std::unique_ptr<host::TPrinterJob> TPrintHost::OpenJob(const TPrintChoices& choices, int32_t dotsPerInch)
{
    if (choices.Printer.IsPdfFile)
        return host::NewPdfFileJob(choices.FilePath, dotsPerInch);
    host::TJobOptions options;
    options.Grey = choices.Grey;
    return host::NewQueueJob(choices.Printer.Name, dotsPerInch, options);
}

// A PDF file has no unprintable border, hence the zero margins. On false, CheckMargins passes over
// the page as if it fitted.
bool TPrintHost::MinimumMargins(const host::TPrinterInfo& printer, int32_t width, int32_t height,
                                host::TRect& margins)
{
    if (printer.IsPdfFile) {
        margins = {};
        return true;
    }
    return host::PrinterMinimumMargins(printer.Name, width, height, margins);
}

namespace {

// Set by TJobCleanup::PrintingStarted and cleared by its destructor, so it is not yet set for a
// job whose dialog is still open.
bool g_printing = false;

constexpr std::u16string_view CannotStartPrinter = u"Impossible d'initialiser l'imprimante.";
constexpr std::u16string_view CannotCopySelection = u"Impossible d'imprimer la sélection.";
constexpr std::u16string_view BookletsNeedPortrait =
    u"Désolé, mais les documents en mode Paysage ne peuvent pas être imprimés en tant que brochures. Pour "
    u"imprimer "
    u"ce document en tant que brochure, il vous faut changer l'orientation des pages et adopter le mode "
    u"Portrait. Si "
    u"ce document est déjà en mode Portrait, vous pouvez essayer de le réimprimer en plaçant un nombre de "
    u"pages "
    u"différent sur chacune des faces des feuilles.";
// A millimetre in twips.
constexpr int32_t Millimetre = 57;
/// Paper this much larger than an envelope (twips) is still the envelope's own.
constexpr int32_t EnvelopePaperSlack = Millimetre;

// Rounds to the nearest pixel, with 1440 twips to the inch: 11906 twips at 600 dpi is 4960.83, so
// 4961.
int32_t Pixels(int32_t twips, int32_t dpi)
{
    return int32_t(std::lround(double(twips) * dpi / 1440));
}

/// Everything a job holds from the dialog to the clean-up.
struct TJobState {
    // Stays the user's document even when a selection prints; the pages then come from Bank.
    model::TDoc& Doc;
    TPrintHost& Host;
    TPrintChoices Choices;
    // One resolution for the layout and the printer's job, so that page pixels and paper pixels
    // can be set against each other.
    int32_t Dpi = 0;
    std::u16string Title;
    /// The clip bank whose document prints when the selection does (freed after the layout).
    model::TDoc* Bank = nullptr;
    /// The laid-out document (its zoom, palette and layout come back when it goes).
    std::unique_ptr<layout::TPrintJob> Layout;
    int32_t EnvelopePages = 0;
    /// The paragraph the first envelope page starts with, -1 without envelope pages.
    int32_t FirstEnvelopeParagraph = -1;
    /// Ordered page indexes, and what the job knows of each.
    std::vector<int32_t> Pages;
    // Runs parallel to Pages: the same position in both lists means the same page.
    std::vector<layout::TPrintPageInfo> Infos;
    TSheetArrangement Sheet;
    // Stays 1 unless the user answers Yes in CheckMargins.
    double MarginScale = 1;
    /// The printer's job, open between a plan's start and end.
    std::unique_ptr<host::TPrinterJob> Job;
    // The paper last given to the printer's job; BeginSheet compares the next sheet's paper with
    // it.
    host::TJobPaper Paper;
    // The open sheet, null between sheets.
    host::TDeviceContext* Dc = nullptr;
    // Cells used since the plan's last StartJob step, blank ones included. Its remainder by the
    // pages per sheet is the next cell: with 4 per sheet, 6 used cells make the next one cell 2 of
    // the second sheet.
    int32_t Cells = 0;
    // Raised by a CutLines step and lowered by EndSheet, so it holds for one side of a sheet.
    bool CutSide = false;
    // Pages painted over all copies, without blank cells. PrintDocument reads 0 as cancelled.
    int32_t Printed = 0;
    bool Failed = false;
};

/// Puts everything back on every way out of a job: the printer's job dropped unfinished, the
/// layout, the clip bank, the printing flags, the window, the view mode and the formatting marks.
class TJobCleanup {
public:
    // Must be built before the view mode or the marks change, because it saves the state it later
    // restores. It is declared after the TJobState in PrintDocument, so it is destroyed first,
    // while that state still exists.
    explicit TJobCleanup(TJobState& state)
        : m_state(state), m_viewMode(state.Doc.View().GetViewMode()),
          m_beingPrinted(state.Doc.GetStateFlag(model::TStateFlag::BeingPrinted))
    {
        // From the first layout on, the document's pages are the job's: background work leaves it.
        state.Doc.SetStateFlag(model::TStateFlag::BeingPrinted, true);
    }
    ~TJobCleanup()
    {
        // The order matters: the layout may be the clip bank's, so it goes before the bank is
        // freed.
        m_state.Job.reset();
        m_state.Layout.reset();
        if (m_state.Bank) {
            files::Services().ClipBanks().Free(m_state.Bank);
            m_state.Bank = nullptr;
        }
        // Returns to the value found at the start rather than to false, in case the flag was
        // already set.
        m_state.Doc.SetStateFlag(model::TStateFlag::BeingPrinted, m_beingPrinted);
        // A job that ends before PrintingStarted, such as one cancelled in the dialog, never
        // disabled the window and leaves both the window and the flag alone.
        if (m_printing) {
            g_printing = false;
            m_state.Host.EnableMainWindow(true);
        }
        if (m_state.Doc.View().GetViewMode() != m_viewMode)
            m_state.Doc.View().SetViewModeValue(m_viewMode);
        if (m_marks)
            m_state.Host.ShowFormattingMarks();
    }
    TJobCleanup(const TJobCleanup&) = delete;
    TJobCleanup& operator=(const TJobCleanup&) = delete;

    void MarksHidden() { m_marks = true; }
    void PrintingStarted()
    {
        m_printing = true;
        g_printing = true;
        m_state.Host.EnableMainWindow(false);
    }

private:
    TJobState& m_state;
    model::TViewMode m_viewMode;
    bool m_beingPrinted;
    bool m_marks = false;
    bool m_printing = false;
};

// True when the sheet has a size of its own: several pages share it, or the user chose a paper
// with both sides above 0. Otherwise each page prints on a sheet of its own size.
bool PagedTogether(const TJobState& s)
{
    return s.Sheet.PagesPerSheet > 1 || (s.Choices.Paper.Cx > 0 && s.Choices.Paper.Cy > 0);
}

TJobPageSize SizeOf(const layout::TPrintPageInfo& info)
{
    return {info.Width, info.Height, info.Landscape};
}

/// The sheet a listed page prints on, as it lies (twips).
host::TSize SheetOf(const TJobState& s, const layout::TPrintPageInfo& info)
{
    if (PagedTogether(s))
        return {s.Sheet.SheetWidth, s.Sheet.SheetHeight};
    return {info.Width, info.Height};
}

bool Turned(const TJobState& s, const layout::TPrintPageInfo& info)
{
    return s.Sheet.TurnsLandscapePages() && info.Landscape;
}

/// The margin check: the smallest factor over the listed pages, and the section of the first page,
/// in list order, that needs it. False when the user cancels.
bool CheckMargins(TJobState& s)
{
    double smallest = 1;
    int32_t section = 0;
    // Walks backwards so that the last write to `section` comes from the earliest page. With
    // factors 0.97 on the first page and 0.95 on the third, the result is 0.95 with the first
    // page's section.
    for (size_t i = s.Infos.size(); i-- > 0;) {
        const layout::TPrintPageInfo& info = s.Infos[i];
        const host::TSize sheet = SheetOf(s, info);
        host::TRect border;
        if (!s.Host.MinimumMargins(s.Choices.Printer, sheet.Cx, sheet.Cy, border))
            continue;
        const bool turned = Turned(s, info);
        const double scale = PageScale(s.Sheet, sheet.Cx, sheet.Cy, SizeOf(info), turned);
        // The border is the whole sheet's, while the page is measured against one cell, the sheet
        // divided by its columns and rows.
        const double factor =
            PageMarginFactor(SizeOf(info), {info.Left, info.Top, info.Right, info.Bottom},
                             {border.Left, border.Top, border.Right, border.Bottom},
                             sheet.Cx / s.Sheet.Columns, sheet.Cy / s.Sheet.Rows, scale, turned);
        if (factor < 1) {
            smallest = std::min(smallest, factor);
            section = info.Section;
        }
    }
    if (smallest >= 1)
        return true;
    switch (s.Host.AskShrinkMargins(PagedTogether(s), section)) {
    case TPrintAnswer::Yes:
        s.MarginScale = smallest;
        return true;
    // Goes on at full size: MarginScale keeps its 1.
    case TPrintAnswer::No:
        return true;
    default:
        return false;
    }
}

// Without a duplex unit the printer is told one-sided even for a two-sided job; the plan's prompts
// then deal with the second pass. Otherwise Book on upright paper and Tablet on landscape paper
// turn on the long edge, and the other two pairings on the short edge.
host::TDuplexMode DuplexFor(const TJobState& s, bool landscape)
{
    const TDuplexSettings& d = s.Choices.Duplex;
    if (!s.Choices.TwoSided || !d.DuplexUnit)
        return host::TDuplexMode::Simplex;
    const bool longEdge =
        (d.Binding == TBinding::Book && !landscape) || (d.Binding == TBinding::Tablet && landscape);
    return longEdge ? host::TDuplexMode::LongEdge : host::TDuplexMode::ShortEdge;
}

host::TJobPaper PaperFor(const TJobState& s, host::TSize sheet)
{
    host::TJobPaper paper;
    const bool landscape = sheet.Cx > sheet.Cy;
    // Papers are looked up upright, short side first; the direction travels separately in
    // Landscape.
    const host::TPrinterPaper chosen =
        ChoosePrinterPaper(s.Choices.Printer, std::min(sheet.Cx, sheet.Cy), std::max(sheet.Cx, sheet.Cy));
    paper.Key = chosen.Key;
    paper.Width = chosen.Width;
    paper.Height = chosen.Height;
    paper.Landscape = landscape;
    // An envelope on larger paper lies on it as the feed kind says.
    if (s.Choices.EnvelopeFeed >= 0 && (chosen.Width > std::min(sheet.Cx, sheet.Cy) + EnvelopePaperSlack ||
                                        chosen.Height > std::max(sheet.Cx, sheet.Cy) + EnvelopePaperSlack))
        paper.Landscape = s.Choices.EnvelopeFeed >= 3;
    // Comes last because an envelope's feed may just have changed Landscape, which decides the
    // binding edge.
    paper.Duplex = DuplexFor(s, paper.Landscape);
    return paper;
}

// Reports the first failure only, so one broken job shows one message. The text depends on the
// kind of printer, not on the status. Dropping the job here leaves it unfinished.
void Fail(TJobState& s, const host::TStatus&)
{
    if (s.Failed)
        return;
    s.Failed = true;
    if (s.Choices.Printer.IsPdfFile) {
        std::u16string text = u"Erreur lors de l'écriture du fichier \"";
        text += host::Utf8ToUtf16(s.Choices.FilePath);
        text += u"\".";
        s.Host.ShowError(text);
    } else {
        s.Host.ShowError(CannotStartPrinter);
    }
    s.Job.reset();
}

bool StartJob(TJobState& s, const host::TJobPaper& paper)
{
    s.Job = s.Host.OpenJob(s.Choices, s.Dpi);
    if (!s.Job) {
        Fail(s, host::TError{"no printer"});
        return false;
    }
    if (host::TStatus status = s.Job->Start(s.Title, paper); !status) {
        Fail(s, status);
        return false;
    }
    // Recorded only once the job has started, so that BeginSheet never compares with a paper the
    // printer refused.
    s.Paper = paper;
    return true;
}

// Without an open job there is nothing to finish, and the answer is whether an earlier step
// failed. An open sheet is ended first, and the job is finished only if that succeeded.
bool FinishJob(TJobState& s)
{
    if (!s.Job)
        return !s.Failed;
    host::TStatus status = host::TStatus::Ok();
    if (s.Dc) {
        status = s.Job->EndPage();
        s.Dc = nullptr;
    }
    if (status)
        status = s.Job->Finish();
    s.Job.reset();
    if (!status)
        Fail(s, status);
    return !s.Failed;
}

/// Dotted lines between the pairs of columns and between rows, and around the printed area when it
/// does not fill the sheet.
void DrawCutLines(TJobState& s)
{
    host::TDeviceContext& dc = *s.Dc;
    // Width and Height are those of the upright paper, so they change places on a landscape sheet.
    const host::TSize sheet{Pixels(s.Paper.Landscape ? s.Paper.Height : s.Paper.Width, s.Dpi),
                            Pixels(s.Paper.Landscape ? s.Paper.Width : s.Paper.Height, s.Dpi)};
    const double k = s.MarginScale;
    // The shrunken area is centred: at 0.9 on a sheet 5000 pixels wide it starts at 250 and is
    // 4500 wide.
    const double left = sheet.Cx * (1 - k) / 2, top = sheet.Cy * (1 - k) / 2;
    const double width = sheet.Cx * k, height = sheet.Cy * k;
    // At 600 dpi a dot is 6 pixels square and a new one starts every 18. The minimum of 1 keeps
    // the loop moving below 100 dpi.
    const int32_t dot = std::max(1, s.Dpi / 100);
    const host::TGdiBrush black{0};
    auto dotted = [&](double x0, double y0, double x1, double y1) {
        const double length = std::hypot(x1 - x0, y1 - y0);
        for (double t = 0; t < length; t += 3 * dot) {
            const auto x = int32_t(x0 + (x1 - x0) * t / length), y = int32_t(y0 + (y1 - y0) * t / length);
            dc.FillRect({x, y, x + dot, y + dot}, &black);
        }
    };
    const int32_t columns = s.Sheet.Columns, rows = s.Sheet.Rows;
    // Steps by two so that no line falls inside a pair of facing pages: 4 columns get one line, in
    // the middle.
    if (columns > 3)
        for (int32_t c = 2; c < columns; c += 2)
            dotted(left + width * c / columns, top, left + width * c / columns, top + height);
    for (int32_t r = 1; r < rows; ++r)
        dotted(left, top + height * r / rows, left + width, top + height * r / rows);
    if (k < 1 || (s.Choices.Paper.Cx > 0 && s.Choices.Paper.Cy > 0)) {
        dotted(left, top, left + width, top);
        dotted(left, top + height, left + width, top + height);
        dotted(left, top, left, top + height);
        dotted(left + width, top, left + width, top + height);
    }
}

bool EndSheet(TJobState& s)
{
    if (!s.Dc)
        return true;
    // Drawn before EndPage, while the sheet's device context is still open.
    if (s.CutSide && s.Choices.CutLines && s.Choices.Booklets && s.Sheet.PagesPerSheet > 2)
        DrawCutLines(s);
    s.CutSide = false;
    // Cleared before EndPage so that a later FinishJob does not end the same sheet twice.
    s.Dc = nullptr;
    if (host::TStatus status = s.Job->EndPage(); !status) {
        Fail(s, status);
        return false;
    }
    return true;
}

/// Opens the sheet a page (nullptr: a blank cell) starts, on its paper; a queue that cannot change
/// paper within a job gets a job of its own for the new paper.
bool BeginSheet(TJobState& s, const layout::TPrintPageInfo* info)
{
    host::TJobPaper paper = s.Paper;
    // A blank sheet between pages keeps the paper in use. If it opens the job there is none yet,
    // and the first listed page decides; PrintDocument has made sure that the list is not empty.
    if (info || PagedTogether(s) || !s.Job)
        paper = PaperFor(s, SheetOf(s, info ? *info : s.Infos.front()));
    if (!s.Job) {
        if (!StartJob(s, paper))
            return false;
    } else if (!(paper == s.Paper)) {
        // SetPaper applies within the running job. Otherwise the old job must finish before the
        // next one starts, because TJobState holds a single job.
        if (s.Job->ChangesPaperBetweenPages()) {
            if (host::TStatus status = s.Job->SetPaper(paper); !status) {
                Fail(s, status);
                return false;
            }
            s.Paper = paper;
        } else if (!FinishJob(s) || !StartJob(s, paper)) {
            return false;
        }
    }
    host::TResult<host::TDeviceContext*> dc = s.Job->BeginPage();
    if (!dc) {
        Fail(s, dc.Error());
        return false;
    }
    s.Dc = dc.Value();
    return true;
}

/// Prints position `position` of the page list (a blank cell past it) into the next cell.
bool PrintCell(TJobState& s, int32_t position)
{
    const int32_t perSheet = std::max(1, s.Sheet.PagesPerSheet);
    const bool blank = position < 0 || position >= int32_t(s.Pages.size());
    const layout::TPrintPageInfo* info = blank ? nullptr : &s.Infos[size_t(position)];
    // A blank cell opens a sheet only when it is the first cell or the whole sheet, so a sheet
    // that begins with a blank still keeps its place.
    if (!s.Dc && (info || perSheet == 1 || s.Cells % perSheet == 0))
        if (!BeginSheet(s, info))
            return false;
    if (info) {
        const bool turned = Turned(s, *info);
        // Measured on the paper the printer really got, which can be larger than the sheet asked
        // for.
        const host::TSize paper = host::JobPaperSize(s.Paper);
        const double scale = PageScale(s.Sheet, paper.Cx, paper.Cy, SizeOf(*info), turned);
        const TCellPlacement cell =
            PlaceInCell(s.Sheet, s.Cells % perSheet, Pixels(paper.Cx, s.Dpi), Pixels(paper.Cy, s.Dpi),
                        info->PixelWidth, info->PixelHeight, scale, s.MarginScale, turned);
        host::TPagePlacement placement;
        placement.Scale = cell.Scale;
        placement.QuarterTurn = cell.Turned;
        placement.Left = cell.Left;
        placement.Top = cell.Top;
        placement.Page = {info->PixelWidth, info->PixelHeight};
        if (s.Choices.EnvelopeFeed >= 0 && perSheet == 1) {
            // At its own size, where the feed puts it.
            const host::TPoint at = EnvelopeFeedOffset(s.Choices.EnvelopeFeed, s.Choices.EnvelopeFaceUp,
                                                       {Pixels(paper.Cx, s.Dpi), Pixels(paper.Cy, s.Dpi)},
                                                       {info->PixelWidth, info->PixelHeight});
            placement.Scale = 1;
            placement.QuarterTurn = false;
            placement.Left = at.X;
            placement.Top = at.Y;
        }
        s.Job->PlacePage(&placement);
        s.Layout->PaintPage(s.Pages[size_t(position)], *s.Dc);
        // The placement ends with its page; DrawCutLines later works in pixels of the whole sheet.
        s.Job->PlacePage(nullptr);
        ++s.Printed;
    }
    ++s.Cells;
    if (s.Cells % perSheet == 0)
        return EndSheet(s);
    return true;
}

} // namespace

// Runs the steps of the plan; false when the job failed.
static bool RunPlan(TJobState& s, const std::vector<TPlanStep>& plan)
{
    bool skipping = false;
    for (const TPlanStep& step : plan) {
        if (s.Failed)
            return false;
        switch (step.Kind) {
        case TPlanStepKind::Prompt:
            // Value is the pass about to start. Returning true on a cancelled first pass lets
            // PrintDocument answer Cancelled when nothing has printed.
            if (!s.Host.TwoSidedPrompt(s.Choices.Printer, step.Sheets, step.Value, s.Choices.Duplex)) {
                // Cancel before the first pass prints nothing; before the second, skips it.
                if (step.Value == 1)
                    return true;
                skipping = true;
            }
            break;
        case TPlanStepKind::StartJob:
            // No printer job opens yet: BeginSheet does that with the first sheet, when its paper
            // is known.
            s.Cells = 0;
            break;
        case TPlanStepKind::EndJob:
            if (!skipping && s.Dc) {
                // The last sheet's empty cells.
                const int32_t perSheet = std::max(1, s.Sheet.PagesPerSheet);
                // With 4 cells per sheet and 6 used, two blanks follow; the second closes the
                // sheet through EndSheet, so cut lines are drawn there too. EndSheet clears Dc,
                // which also stops the loop.
                while (s.Dc && s.Cells % perSheet != 0)
                    if (!PrintCell(s, -1))
                        return false;
            }
            if (!skipping && !FinishJob(s))
                return false;
            // A skipped pass lasts until its own EndJob step.
            skipping = false;
            break;
        case TPlanStepKind::CutLines:
            s.CutSide = true;
            break;
        case TPlanStepKind::Page:
            if (!skipping && !PrintCell(s, step.Value == BlankPage ? -1 : step.Value))
                return false;
            s.Host.Progress(s.Printed, int32_t(s.Pages.size()) * s.Choices.Copies);
            break;
        }
    }
    return !s.Failed;
}

TPrintResult PrintDocument(model::TDoc& doc, TPrintHost& host, TPrintChoices choices, bool withDialog)
{
    TJobState s{doc, host, std::move(choices)};
    TJobCleanup cleanup(s);
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // name; "a/b.doc" gives "b.doc".
    s.Title = doc.FileName.substr(std::min(doc.FileName.size(), doc.FileName.find_last_of(u'/') + 1));
    if (s.Title.empty())
        s.Title = u"Corvalen";
    doc.View().SetViewModeValue(model::TViewMode::PageLayout);
    if (host.HideFormattingMarks())
        cleanup.MarksHidden();
    // The fields as the printed pages must show them: every field of the main text when the options
    // ask, the page-dependent ones always.
    editing::RefreshFieldsForPreview(doc);
    s.Dpi = layout::PdfDotsPerInch();
    s.Layout = std::make_unique<layout::TPrintJob>(doc, s.Dpi);
    s.Layout->Paginate(0);
    // Counted on the job's layout, which covers the whole document: a window lays out only the pages
    // it has shown, and a document without one none at all.
    const editing::TEnvelopePages envelopes = editing::FindEnvelopePages(doc);
    s.EnvelopePages = envelopes.Count;
    s.FirstEnvelopeParagraph = envelopes.FirstParagraph;
    const int32_t pageCount = s.Layout->PageCount();
    if (withDialog && !host.ChoosePrint(s.Choices, pageCount, s.EnvelopePages))
        return TPrintResult::Cancelled;
    TPrintChoices& c = s.Choices;
    // The document's layout goes before the copy is made, then the bank gets the same preparation
    // as the document. Ranges are cleared because they number the document's pages, not the
    // bank's.
    if (c.Selection) {
        // The selection prints from a clip bank: a private document holding a copy of it.
        s.Layout.reset();
        s.Bank = files::Services().ClipBanks().CopySelection(doc);
        if (!s.Bank) {
            host.ShowError(CannotCopySelection);
            return TPrintResult::Failed;
        }
        s.Bank->SetStateFlag(model::TStateFlag::BeingPrinted, true);
        s.Bank->View().SetViewModeValue(model::TViewMode::PageLayout);
        editing::RefreshFieldsForPreview(*s.Bank);
        s.EnvelopePages = 0;
        s.FirstEnvelopeParagraph = -1;
        s.Layout = std::make_unique<layout::TPrintJob>(*s.Bank, s.Dpi);
        s.Layout->Paginate(0);
        c.Ranges.clear();
    }
    const int32_t printedCount = s.Layout->PageCount();
    // Envelope pages are held back from a plain print but can be asked for by range: of 10 pages
    // with 1 envelope page, 9 count without ranges and 10 with them.
    const int32_t printedPages = std::max(0, printedCount - s.EnvelopePages);
    if (!withDialog)
        c.TwoSided = false;
    // Tests Booklets as well because TwoSided is switched on for booklets only further down.
    if (!c.TwoSided && !c.Booklets)
        c.Duplex = {};
    c.Copies = std::clamp(c.Copies, 1, MaxCopies);
    if (c.Booklets) {
        c.TwoSided = true;
        // A booklet needs pages in pairs, so one page per sheet and 6 both fall back to 2.
        if (c.PagesPerSheet < 2 || c.PagesPerSheet == 6)
            c.PagesPerSheet = 2;
    }
    // Follows the booklet step, which may just have raised the pages per sheet.
    if (c.PagesPerSheet > 1)
        c.Collate = true;
    cleanup.PrintingStarted();
    // Printing a selection leaves the document's print date as it was.
    if (!s.Bank)
        doc.Properties.Printed = model::NowAsDays();

    s.Pages = ExpandPageRanges(c.Ranges, c.Ranges.empty() ? printedPages : printedCount, c.Set, c.Reverse);
    if (s.Pages.empty())
        return TPrintResult::Nothing;
    std::vector<TJobPageSize> sizes;
    for (int32_t page : s.Pages) {
        s.Infos.push_back(s.Layout->PageInfo(page));
        sizes.push_back(SizeOf(s.Infos.back()));
    }
    s.Sheet = ArrangeSheet(sizes, c.PagesPerSheet, c.Paper);
    // Facing pages lie side by side, so a booklet needs an even number of columns.
    if (c.Booklets && s.Sheet.Columns % 2 != 0) {
        host.ShowInformation(BookletsNeedPortrait);
        return TPrintResult::Cancelled;
    }
    // Needs the finished arrangement, since the scale and the cell size come from it.
    if (!CheckMargins(s))
        return TPrintResult::Cancelled;

    TPlanInput plan;
    plan.Pages = int32_t(s.Pages.size());
    plan.PagesPerSheet = s.Sheet.PagesPerSheet;
    plan.Copies = c.Copies;
    plan.Collate = c.Collate;
    plan.TwoSided = c.TwoSided;
    plan.Booklets = c.Booklets;
    plan.PagesPerBooklet = c.PagesPerBooklet;
    plan.Duplex = c.Duplex;
    plan.Columns = s.Sheet.Columns;
    host.Progress(0, plan.Pages * plan.Copies);
    if (!RunPlan(s, BuildPrintPlan(plan))) {
        if (!s.Failed)
            Fail(s, host::TError{"the job stopped"});
        return TPrintResult::Failed;
    }
    if (s.Printed == 0)
        return TPrintResult::Cancelled;
    // Closed before the envelopes are offered, so the document has its own layout back by then.
    // After a selection EnvelopePages is 0 and nothing is offered.
    s.Job.reset();
    s.Layout.reset();
    if (s.EnvelopePages > 0 && s.FirstEnvelopeParagraph >= 0)
        host.OfferEnvelopes(s.FirstEnvelopeParagraph);
    return TPrintResult::Printed;
}

bool PrintingInProgress()
{
    return g_printing;
}

// The result is in the unit of the sizes passed in. Feeds 1 and 2 lie along the top edge, 3 to 5
// along the left edge, where faceUp swaps top and bottom for 3 and 5. Feed 1 with a page 4961 wide
// and an envelope 2599 wide gives (1181, 0).
host::TPoint EnvelopeFeedOffset(int32_t feed, bool faceUp, host::TSize page, host::TSize envelope)
{
    switch (feed) {
    case 1:
        return {(page.Cx - envelope.Cx) / 2, 0};
    case 2:
        return {page.Cx - envelope.Cx, 0};
    case 3:
        return faceUp ? host::TPoint{0, page.Cy - envelope.Cy} : host::TPoint{0, 0};
    case 4:
        return {0, (page.Cy - envelope.Cy) / 2};
    case 5:
        return faceUp ? host::TPoint{0, 0} : host::TPoint{0, page.Cy - envelope.Cy};
    default:
        return {0, 0};
    }
}

// Expects the short side as `width`. A paper within a millimetre on both sides wins at once, even
// on a printer with custom sizes. Failing that comes a custom size if the printer takes one, then
// the smallest paper that holds the sheet, then the largest there is. For 8391 x 11906 and papers
// of 11906 x 16838 and 16838 x 23811, the sums 28744 and 40649 pick the first.
host::TPrinterPaper ChoosePrinterPaper(const host::TPrinterInfo& printer, int32_t width, int32_t height)
{
    const host::TPrinterPaper* holds = nullptr;
    const host::TPrinterPaper* largest = nullptr;
    for (const host::TPrinterPaper& paper : printer.Papers) {
        if (std::abs(paper.Width - width) <= Millimetre && std::abs(paper.Height - height) <= Millimetre)
            return paper;
        if (paper.Width + Millimetre >= width && paper.Height + Millimetre >= height &&
            (!holds || paper.Width + paper.Height < holds->Width + holds->Height))
            holds = &paper;
        if (!largest || paper.Width + paper.Height > largest->Width + largest->Height)
            largest = &paper;
    }
    // A printer that lists no papers also gets the size as asked, so neither pointer is followed
    // while null.
    if (printer.CustomSizes || (!holds && !largest)) {
        host::TPrinterPaper custom;
        custom.Width = width;
        custom.Height = height;
        return custom;
    }
    return holds ? *holds : *largest;
}

} // namespace docwindow
