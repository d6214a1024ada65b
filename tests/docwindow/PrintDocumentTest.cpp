// Whole print jobs on a recording printer: which pages go on which sheets, in which jobs, on which
// paper, and what the job asks and reports.

#include "docwindow/print/PrintDocument.h"

#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TVectorSurface.h"
#include "host/print/PrinterJob.h"
#include "layout/FontManager.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "files/Services.h"
#include "shell/clipboard/ClipBanks.h"
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace docwindow;
using TOwnedDoc = std::unique_ptr<model::TDoc, void (*)(model::TDoc*)>;

// One sheet side as the surface saw it: BeginPage adds it, PlacePage adds each placement and its
// bar, and Glyphs adds the words. Two pages side by side read "|P1|P2", and a side on which
// nothing is placed or drawn keeps an empty text.
struct TSheet {
    host::TJobPaper Paper;
    /// The words painted, each page's words after a "|".
    std::string Text;
    // One entry per page placed on the side, in the order of the bars in Text.
    std::vector<host::TPagePlacement> Placements;
};

struct TRecordedJob {
    std::u16string Title;
    std::vector<TSheet> Sheets;
    // Stays false when Finish reports an error, although the sheets recorded before it remain.
    bool Finished = false;
};

/// A vector surface that keeps the text drawn on it.
class TRecordingSurface final : public host::TVectorSurface {
public:
    // Points into the job's Sheets vector, whose elements can move when a sheet is added, so
    // BeginPage sets it again for each sheet.
    TSheet* Sheet = nullptr;
    host::TSize Page{};
    host::TSize PageSize() const override { return Page; }
    void Fill(const host::TRect&, host::TColorRef, const std::vector<host::TRect>&) override {}
    void Line(host::TPoint, host::TPoint, int32_t, host::TColorRef, const std::vector<host::TRect>&) override
    {
    }
    void Glyphs(const host::TFontMetricsSource&, std::u16string_view text, const std::vector<double>&,
                std::span<const uint16_t>, double, host::TColorRef, const std::vector<host::TRect>&) override
    {
        // Runs are joined with nothing between them, so two paragraphs on one page read as one
        // word: "E1" and "A1" become "E1A1".
        Sheet->Text += host::Utf16ToUtf8(text);
    }
    void Image(const host::TRect&, const host::TDibSection&, const host::TRect&, const host::TDibSection*,
               const std::vector<host::TRect>&) override
    {
    }
};

/// A printer that keeps its jobs instead of printing them.
class TRecordingJob final : public host::TPrinterJob {
public:
    // Keeps a reference to the caller's list, which has to outlive the job. The records stay
    // readable after the job object is gone.
    TRecordingJob(std::vector<TRecordedJob>& jobs, bool changesPaper, bool failStart, bool failFinish)
        : m_jobs(jobs), m_changesPaper(changesPaper), m_failStart(failStart), m_failFinish(failFinish)
    {
    }
    // The envelope test converts its expected positions with this same figure, so the two have to
    // change together.
    int32_t DotsPerInch() const override { return 1536; }
    bool ChangesPaperBetweenPages() const override { return m_changesPaper; }
    host::TStatus Start(std::u16string_view title, const host::TJobPaper& paper) override
    {
        // Refusing before the push leaves no record of the job, so a failed start never shows up
        // as an empty job.
        if (m_failStart)
            return host::TError{"refused"};
        m_jobs.push_back({std::u16string(title)});
        // An index rather than a pointer, because the list is shared with later jobs and its
        // elements can move as it grows.
        m_job = m_jobs.size() - 1;
        m_paper = paper;
        return host::TStatus::Ok();
    }
    host::TStatus SetPaper(const host::TJobPaper& paper) override
    {
        // Takes effect with the next BeginPage, which copies the paper into the new sheet; sheets
        // already recorded keep theirs.
        m_paper = paper;
        return host::TStatus::Ok();
    }
    host::TResult<host::TDeviceContext*> BeginPage() override
    {
        m_jobs[m_job].Sheets.push_back({m_paper});
        // Must follow the push: before it there is no such sheet, and a pointer taken earlier
        // could be left dangling.
        m_surface.Sheet = &m_jobs[m_job].Sheets.back();
        // The page size is worked out from the current paper for each sheet, so that a change
        // through SetPaper reaches the surface as well.
        m_surface.Page = host::JobPaperSize(m_paper);
        m_dc.SelectVectorSurface(&m_surface);
        return &m_dc;
    }
    void PlacePage(const host::TPagePlacement* placement) override
    {
        // A null placement adds neither a bar nor an entry, so only real placements count as pages
        // in the expected texts.
        if (placement) {
            m_surface.Sheet->Placements.push_back(*placement);
            m_surface.Sheet->Text += "|";
        }
        m_dc.SelectVectorSurface(&m_surface);
    }
    host::TStatus EndPage() override { return host::TStatus::Ok(); }
    host::TStatus Finish() override
    {
        // Leaves before Finished is set, which lets a test tell a job that was written out from
        // one that was only begun.
        if (m_failFinish)
            return host::TError{"disk full"};
        m_jobs[m_job].Finished = true;
        return host::TStatus::Ok();
    }

private:
    std::vector<TRecordedJob>& m_jobs;
    size_t m_job = 0;
    bool m_changesPaper, m_failStart, m_failFinish;
    host::TJobPaper m_paper;
    TRecordingSurface m_surface;
    host::TDeviceContext m_dc;
};

/// The program around the job, as a test answers it.
class TTestHost final : public TPrintHost {
public:
    std::vector<TRecordedJob> Jobs;
    std::vector<std::u16string> Messages;
    // The section number of each margin question in the order asked, so a test can check both how
    // often the job asks and about what.
    std::vector<int32_t> MarginQuestions;
    // Step and sheet count packed into one number, step times 100 plus sheets: step 2 with 3
    // sheets is 203.
    std::vector<int32_t> Prompts;
    TPrintAnswer MarginAnswer = TPrintAnswer::Yes;
    // The step whose prompt is refused. The manual duplex job asks with steps 1 and 2, so 0
    // refuses neither.
    int32_t CancelPrompt = 0;
    bool Confirm = true;
    // What the simulated dialog hands back; it replaces the choices passed in to PrintDocument
    // whenever the dialog is shown.
    TPrintChoices Chosen;
    host::TRect Border{};
    // Read when a job is opened, so a change between two prints applies from the next job on.
    bool ChangesPaper = false, FailStart = false, FailFinish = false;
    // MarksShown starts false and only ShowFormattingMarks sets it, so finding it true after a
    // print proves that the marks were put back.
    bool MarksShown = false, PrintingSeen = false, WindowEnabled = true;
    int32_t DialogPages = 0;
    // Starts at -1 so that a dialog never shown can be told from one told of 0 envelope pages.
    int32_t DialogEnvelopePages = -1;
    /// The first paragraph of each offer to print the envelopes after a job.
    std::vector<int32_t> EnvelopeOffers;
    /// The document whose printing flag the job's start records.
    const model::TDoc* Watched = nullptr;
    bool WatchedBusy = false;

    bool ChoosePrint(TPrintChoices& choices, int32_t pages, int32_t envelopePages) override
    {
        DialogPages = pages;
        DialogEnvelopePages = envelopePages;
        // The choices are overwritten even when Confirm is false, so a cancelled dialog also hands
        // back changed choices.
        choices = Chosen;
        return Confirm;
    }
    std::unique_ptr<host::TPrinterJob> OpenJob(const TPrintChoices&, int32_t) override
    {
        // The state has to be sampled here, in the middle of the print, because both the flag and
        // the window are back to normal once PrintDocument returns. Each job overwrites the value,
        // so the last one opened counts.
        PrintingSeen = PrintingInProgress() && !WindowEnabled;
        // With no watched document this is simply false.
        WatchedBusy = Watched && Watched->GetStateFlag(model::TStateFlag::BeingPrinted);
        return std::make_unique<TRecordingJob>(Jobs, ChangesPaper, FailStart, FailFinish);
    }
    bool MinimumMargins(const host::TPrinterInfo&, int32_t, int32_t, host::TRect& margins) override
    {
        // The same border whatever the printer and paper. It is all zeros unless a test sets it,
        // so ordinary margins raise no question.
        margins = Border;
        return true;
    }
    TPrintAnswer AskShrinkMargins(bool, int32_t section) override
    {
        MarginQuestions.push_back(section);
        return MarginAnswer;
    }
    bool TwoSidedPrompt(const host::TPrinterInfo&, int32_t sheets, int32_t step,
                        const TDuplexSettings&) override
    {
        Prompts.push_back(step * 100 + sheets);
        return step != CancelPrompt;
    }
    void ShowError(std::u16string_view text) override { Messages.emplace_back(text); }
    void ShowInformation(std::u16string_view text) override { Messages.emplace_back(text); }
    bool HideFormattingMarks() override
    {
        MarksShown = false;
        return true;
    }
    void ShowFormattingMarks() override { MarksShown = true; }
    void EnableMainWindow(bool enable) override { WindowEnabled = enable; }
    void OfferEnvelopes(int32_t firstParagraph) override { EnvelopeOffers.push_back(firstParagraph); }

    /// The words of each sheet, per job.
    std::vector<std::vector<std::string>> Sheets() const
    {
        // Builds a plain nested list so that a test can compare jobs, sheets and page order in a
        // single expectation.
        std::vector<std::vector<std::string>> jobs;
        for (const TRecordedJob& job : Jobs) {
            jobs.emplace_back();
            for (const TSheet& sheet : job.Sheets)
                jobs.back().push_back(sheet.Text);
        }
        return jobs;
    }
};

class TPrintDocumentTest : public ::testing::Test {
protected:
    // GoogleTest runs this once per suite, before the first fixture is built, and once more for
    // DocPreviewerTest, which inherits it.
    static void SetUpTestSuite()
    {
        graphics::InitEnvironment({});
        graphics::InitGraphics();
    }
    TPrintDocumentTest()
    {
        // The services go in before the font manager is made and before any test loads a document
        // through them.
        app::InstallServices();
        Fonts = std::make_unique<layout::TFontManager>();
        Host.Chosen.Printer.Name = u"CorvalenTest";
        // Sizes are in twips, 1440 to the inch, upright: 11906 x 16838 is 210 x 297 mm.
        Host.Chosen.Printer.Papers = {{"A4", u"A4", 11906, 16838, 9}, {"A5", u"A5", 8391, 11906, 11}};
        // Lets the printer take a page size missing from its paper list; the envelope test
        // switches this off to force such a page onto A4.
        Host.Chosen.Printer.CustomSizes = true;
    }

    /// A document of pages reading "P1", "P2" ..., each section's paper as given (twips, as it lies).
    TOwnedDoc Document(const std::vector<host::TSize>& papers, int32_t leftMargin = 1440)
    {
        // Every page is a section with one paragraph. As the section's end is a paragraph of its
        // own, the words of page n stand in paragraph 2 * (n - 1): P1 in 0, P2 in 2, P3 in 4. The
        // selection test counts on this.
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}";
        for (size_t i = 0; i < papers.size(); ++i) {
            // The break goes between sections only; one before the first would add an empty
            // section and shift every page number.
            if (i > 0)
                rtf += "\\sect";
            // A section wider than it is tall is marked landscape, so the caller gives the size as
            // the page lies and needs no separate flag.
            rtf += "\\sectd\\pgwsxn" + std::to_string(papers[i].Cx) + "\\pghsxn" +
                   std::to_string(papers[i].Cy) + "\\marglsxn" + std::to_string(leftMargin) +
                   (papers[i].Cx > papers[i].Cy ? "\\lndscpsxn" : "") + " P" + std::to_string(i + 1) +
                   "\\par";
        }
        rtf += "}";
        TOwnedDoc doc(model::CreateDocWithoutWindow(), &model::DestroyDocument);
        model::TDocOpeningOptions options;
        // The options receive a bare pointer and length, so rtf has to stay alive and unchanged
        // until the load below is over.
        model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return the document.
        EXPECT_TRUE(model::Services().Files().LoadDocument(*doc, options));
        return doc;
    }
    TOwnedDoc A4Pages(int32_t count) { return Document(std::vector<host::TSize>(size_t(count), A4)); }

    static constexpr host::TSize A4{11906, 16838};
    static constexpr host::TSize A5{8391, 11906};
    std::unique_ptr<layout::TFontManager> Fonts;
    TTestHost Host;
};

TEST_F(TPrintDocumentTest, PrintsTheChosenPagesInReverseOrderOnTheirPaper)
{
    TOwnedDoc doc = A4Pages(5);
    // Ranges count pages from 0, so {1, 2} stands for P2 and P3; reversed, P3 comes out first.
    Host.Chosen.Ranges = {{1, 2}};
    Host.Chosen.Reverse = true;
    // The empty choices passed here don't matter: the dialog is shown and puts Host.Chosen in
    // their place.
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    // The dialog is told the page count of the whole document, not of the chosen range.
    EXPECT_EQ(Host.DialogPages, 5);
    EXPECT_EQ(Host.Sheets(), (std::vector<std::vector<std::string>>{{"|P3", "|P2"}}));
    ASSERT_EQ(Host.Jobs.size(), 1u);
    EXPECT_TRUE(Host.Jobs[0].Finished);
    EXPECT_EQ(Host.Jobs[0].Sheets[0].Paper.Key, "A4");
    EXPECT_FALSE(Host.Jobs[0].Sheets[0].Paper.Landscape);
    // These four checks belong together: during the job the flag was set and the window disabled,
    // and afterwards both are undone and the formatting marks are back.
    EXPECT_TRUE(Host.PrintingSeen);
    EXPECT_FALSE(PrintingInProgress());
    EXPECT_TRUE(Host.WindowEnabled);
    EXPECT_TRUE(Host.MarksShown);
    // A full print stamps the document's print date, which is 0 in a document never printed.
    EXPECT_GT(doc->Properties.Printed, 0);
}

TEST_F(TPrintDocumentTest, CollatedCopiesAreJobsOfTheirOwnOnlyOnADuplexUnit)
{
    TOwnedDoc doc = A4Pages(2);
    Host.Chosen.Copies = 3;
    Host.Chosen.Collate = true;
    Host.Chosen.TwoSided = true;
    Host.Chosen.Duplex.DuplexUnit = true;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    // On a duplex unit each copy becomes a job, so 3 copies of 2 pages are three jobs. An entry is
    // one side here, not one piece of paper.
    EXPECT_EQ(Host.Sheets(),
              (std::vector<std::vector<std::string>>{{"|P1", "|P2"}, {"|P1", "|P2"}, {"|P1", "|P2"}}));
    EXPECT_EQ(Host.Jobs[0].Sheets[0].Paper.Duplex, host::TDuplexMode::LongEdge);

    // The host keeps its records between prints, so without this the checks on Jobs[0] would look
    // at the earlier run.
    Host.Jobs.clear();
    Host.Chosen.TwoSided = false;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    // The unit is still there but two-sided printing is off, so the copies follow each other as
    // six simplex sides in one job.
    EXPECT_EQ(Host.Sheets(),
              (std::vector<std::vector<std::string>>{{"|P1", "|P2", "|P1", "|P2", "|P1", "|P2"}}));
    EXPECT_EQ(Host.Jobs[0].Sheets[0].Paper.Duplex, host::TDuplexMode::Simplex);
}

TEST_F(TPrintDocumentTest, EachRunOfOnePaperIsAJobOnAQueue)
{
    // Only neighbours with the same paper share a job, so the two A4 pages in the middle go
    // together and four pages make three jobs.
    TOwnedDoc doc = Document({A5, A4, A4, {8504, 8504}});
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    EXPECT_EQ(Host.Sheets(), (std::vector<std::vector<std::string>>{{"|P1"}, {"|P2", "|P3"}, {"|P4"}}));
    EXPECT_EQ(Host.Jobs[0].Sheets[0].Paper.Key, "A5");
    EXPECT_EQ(Host.Jobs[1].Sheets[0].Paper.Key, "A4");
    // 150 x 150 mm: no paper of the printer, which takes the size itself.
    EXPECT_EQ(Host.Jobs[2].Sheets[0].Paper.Key, "");
    // With no matching entry in the paper list the key is empty and the page's own width in twips
    // is passed on.
    EXPECT_EQ(Host.Jobs[2].Sheets[0].Paper.Width, 8504);

    // A file keeps every page's paper in one job.
    Host.Jobs.clear();
    // A printer that can change paper between pages doesn't need the split, so the same document
    // becomes one job of four sheets.
    Host.ChangesPaper = true;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    EXPECT_EQ(Host.Sheets(), (std::vector<std::vector<std::string>>{{"|P1", "|P2", "|P3", "|P4"}}));
}

TEST_F(TPrintDocumentTest, TwoPortraitPagesShareALandscapeSheet)
{
    TOwnedDoc doc = A4Pages(3);
    Host.Chosen.PagesPerSheet = 2;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    EXPECT_EQ(Host.Sheets(), (std::vector<std::vector<std::string>>{{"|P1|P2", "|P3"}}));
    const TSheet& sheet = Host.Jobs[0].Sheets[0];
    EXPECT_TRUE(sheet.Paper.Landscape);
    ASSERT_EQ(sheet.Placements.size(), 2u);
    // Half a landscape A4 sheet is 8419 twips wide and 11906 high. An upright page of 11906 x
    // 16838 fits it at about 8419 / 11906 = 0.707, the same ratio as 11906 / 16838.
    EXPECT_NEAR(sheet.Placements[0].Scale, 11906.0 / 16838, 0.01);
    // Reading order runs from left to right: the earlier page takes the left half.
    EXPECT_LT(sheet.Placements[0].Left, sheet.Placements[1].Left);
}

TEST_F(TPrintDocumentTest, MarginsInsideTheBorderAskAboutTheirSection)
{
    // The left margin of 200 twips lies inside the 283-twip border set below, which is what raises
    // the question.
    TOwnedDoc doc = Document({A4, A4}, 200);
    Host.Border = {283, 283, 283, 283};
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    // Both sections break the border, yet the question comes once, for section 1.
    EXPECT_EQ(Host.MarginQuestions, (std::vector<int32_t>{1}));
    ASSERT_EQ(Host.Jobs.size(), 1u);
    // The margin falls 283 - 200 = 83 twips short, and the page loses that much on both sides:
    // (11906 + 400 - 566) / 11906 = 11740 / 11906, about 0.986.
    const double shrink = (A4.Cx + 2.0 * 200 - 2.0 * 283) / A4.Cx;
    EXPECT_NEAR(Host.Jobs[0].Sheets[0].Placements[0].Scale, shrink, 1e-6);

    Host.Jobs.clear();
    Host.MarginAnswer = TPrintAnswer::No;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    // Answering No prints at full size and leaves the margins inside the border.
    EXPECT_DOUBLE_EQ(Host.Jobs[0].Sheets[0].Placements[0].Scale, 1);

    Host.Jobs.clear();
    Host.MarginAnswer = TPrintAnswer::Cancel;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Cancelled);
    // Cancelling the margin question stops the print before a job is opened, and the printing flag
    // still has to be cleared.
    EXPECT_TRUE(Host.Jobs.empty());
    EXPECT_FALSE(PrintingInProgress());
}

TEST_F(TPrintDocumentTest, ManualTwoSidedPromptsAndCancelSkipsThePass)
{
    TOwnedDoc doc = A4Pages(5);
    Host.Chosen.TwoSided = true;
    // No duplex unit is set here, so the job prints in two passes with a prompt for each.
    Host.Chosen.Duplex.PaperPath = 1;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    // The first pass holds the odd pages and the second the even ones from last to first. P5 has
    // no page for its back, which shows as a side with nothing placed on it at the end of the
    // first pass.
    EXPECT_EQ(Host.Sheets(),
              (std::vector<std::vector<std::string>>{{"|P1", "|P3", "|P5", ""}, {"|P4", "|P2"}}));
    // Five pages need three sheets, and both prompts name that count: step 1 gives 103 and step 2
    // gives 203.
    EXPECT_EQ(Host.Prompts, (std::vector<int32_t>{103, 203}));

    Host.Jobs.clear();
    // Refusing the second prompt drops only the second pass. The fronts are already printed, so
    // the result still counts as printed.
    Host.CancelPrompt = 2;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    EXPECT_EQ(Host.Sheets().size(), 1u);

    Host.Jobs.clear();
    // Refusing the first prompt comes before anything is printed, so the whole print is cancelled
    // and no job is recorded.
    Host.CancelPrompt = 1;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Cancelled);
    EXPECT_TRUE(Host.Jobs.empty());
}

TEST_F(TPrintDocumentTest, BookletsImposePairsAndRefuseLandscape)
{
    TOwnedDoc doc = A4Pages(6);
    Host.Chosen.Booklets = true;
    Host.Chosen.PagesPerSheet = 2;
    Host.Chosen.Duplex.DuplexUnit = true;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    // A folded sheet carries four pages, and six don't fill two of them. P1 and P2 therefore stand
    // alone on two sides, and P3 to P6 share one folded sheet: P6 and P3 outside, P4 and P5
    // inside.
    EXPECT_EQ(Host.Sheets(), (std::vector<std::vector<std::string>>{{"|P1", "|P2", "|P6|P3", "|P4|P5"}}));

    Host.Jobs.clear();
    TOwnedDoc wide = Document({{16838, 11906}, {16838, 11906}});
    // The booklet settings are still in force, so landscape pages are turned down with a message
    // and no job is opened.
    EXPECT_EQ(PrintDocument(*wide, Host, {}), TPrintResult::Cancelled);
    EXPECT_TRUE(Host.Jobs.empty());
    ASSERT_EQ(Host.Messages.size(), 1u);
    // The text searched for spans the end of one sentence and the start of the next, so it also
    // checks that the two are joined by a single space.
    EXPECT_NE(Host.Messages[0].find(u"brochures. Pour"), std::u16string::npos);
}

TEST_F(TPrintDocumentTest, AJobThatCannotStartOrFinishSaysSo)
{
    TOwnedDoc doc = A4Pages(1);
    Host.FailStart = true;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Failed);
    EXPECT_EQ(Host.Messages, (std::vector<std::u16string>{u"Impossible d'initialiser l'imprimante."}));

    Host.Messages.clear();
    Host.FailStart = false;
    // The job now starts and records its page, and only the closing step fails.
    Host.FailFinish = true;
    Host.Chosen.Printer = host::PdfFilePrinter();
    // Nothing is written here, since the test host hands out a recording job for this printer too;
    // the path only has to turn up in the message.
    Host.Chosen.FilePath = "/nowhere/out.pdf";
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Failed);
    // The user is told which file failed; the job's own error text, "disk full", doesn't appear.
    EXPECT_EQ(Host.Messages,
              (std::vector<std::u16string>{u"Erreur lors de l'écriture du fichier \"/nowhere/out.pdf\"."}));
    EXPECT_FALSE(PrintingInProgress());
}

TEST_F(TPrintDocumentTest, ACancelledDialogPutsEverythingBack)
{
    TOwnedDoc doc = A4Pages(2);
    // Puts the view in a state other than page layout, so that a print which changed it and failed
    // to restore it would be noticed.
    doc->View().SetViewModeValue(model::TViewMode::Draft);
    const int32_t zoom = doc->View().Zoom();
    Host.Confirm = false;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Cancelled);
    EXPECT_EQ(doc->View().GetViewMode(), model::TViewMode::Draft);
    EXPECT_EQ(doc->View().Zoom(), zoom);
    // The marks have to come back on the cancel path too, not just after a finished job.
    EXPECT_TRUE(Host.MarksShown);
    EXPECT_TRUE(Host.Jobs.empty());
    EXPECT_EQ(doc->Properties.Printed, 0);
}

TEST_F(TPrintDocumentTest, AnEmptyPageListPrintsAllButTheEnvelopePages)
{
    // Three pages of text, then two envelopes, each on a section of its own; the document has no
    // window, so nothing of it is laid out before the job.
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}"
        "{\\stylesheet{\\s0 Normal;}{\\s1 Adresse destinataire;}{\\s2 Adresse exp\\'e9diteur;}}"
        "\\sectd P1\\par\\sect\\sectd P2\\par\\sect\\sectd P3\\par"
        "\\sect\\sectd\\pgwsxn12474\\pghsxn6237\\lndscpsxn\\pard\\s2 E1\\par\\pard\\s1 A1\\par"
        "\\sect\\sectd\\pgwsxn12474\\pghsxn6237\\lndscpsxn\\pard\\s2 E2\\par\\pard\\s1 A2\\par}";
    // Loaded by hand rather than through Document, which can't write the two address styles that
    // this text needs.
    TOwnedDoc doc(model::CreateDocWithoutWindow(), &model::DestroyDocument);
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    ASSERT_TRUE(model::Services().Files().LoadDocument(*doc, options));

    // Want lists the sheets of the one expected job; Dialog says whether the choices come through
    // ChoosePrint.
    struct TCase {
        const char* Name;
        std::vector<TPageRange> Ranges;
        bool Dialog;
        std::vector<std::string> Want;
    };
    const TCase cases[] = {
        {"an empty list in the dialog", {}, true, {"|P1", "|P2", "|P3"}},
        {"an empty list without the dialog", {}, false, {"|P1", "|P2", "|P3"}},
        {"envelope pages asked for by number", {{3, 4}}, true, {"|E1A1", "|E2A2"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Host.Jobs.clear();
        Host.EnvelopeOffers.clear();
        // Set back to -1 so that a count left by an earlier case can't satisfy the check below.
        Host.DialogEnvelopePages = -1;
        // Keeps a case in one job whatever papers its pages have, as the size check below expects.
        Host.ChangesPaper = true;
        Host.Chosen.Ranges = c.Ranges;
        Host.Chosen.Printer.Name = u"CorvalenTest";
        // The choices are passed as an argument as well, because in the case without the dialog
        // nothing else supplies them.
        EXPECT_EQ(PrintDocument(*doc, Host, Host.Chosen, c.Dialog), TPrintResult::Printed);
        ASSERT_EQ(Host.Jobs.size(), 1u);
        EXPECT_EQ(Host.Sheets()[0], c.Want);
        if (c.Dialog) {
            // The page count includes the envelopes: three pages of text and two envelopes make 5.
            EXPECT_EQ(Host.DialogPages, 5);
            EXPECT_EQ(Host.DialogEnvelopePages, 2);
        }
        // The offer names the paragraph the first envelope starts with (after "P3" and its section's
        // end, a paragraph of its own).
        EXPECT_EQ(Host.EnvelopeOffers, (std::vector<int32_t>{6}));
    }
}

TEST_F(TPrintDocumentTest, AnEnvelopeOnLargerPaperLiesWhereItsFeedPutsIt)
{
    // A C6 envelope (9184 x 6463 twips, landscape) on a printer that has A4 only, at 1536 dots an inch.
    TOwnedDoc doc = Document({{9184, 6463}});
    // Each length is rounded to whole dots before any subtraction: 11906 twips give 12700 dots,
    // 9184 give 9796 and 6463 give 6894.
    const auto px = [](int32_t twips) {
        return double(std::lround(double(twips) * 1536 / 1440));
    };
    struct TCase {
        int32_t Feed;
        bool FaceUp;
        bool Landscape;
        double Left, Top;
    };
    // On upright A4 the feeds 0, 1 and 2 set the left edge at 0, 1452 or 2904 dots. On landscape
    // A4 the top moves instead: 2903 for feed 4 and 5806 at the far edge. Face matters as well:
    // feed 5 lies at the far edge face down and at the top face up.
    const TCase cases[] = {
        {0, false, false, 0, 0},
        {1, false, false, (px(11906) - px(9184)) / 2, 0},
        {2, true, false, px(11906) - px(9184), 0},
        {3, true, true, 0, px(11906) - px(6463)},
        {4, false, true, 0, (px(11906) - px(6463)) / 2},
        {5, false, true, 0, px(11906) - px(6463)},
        {5, true, true, 0, 0},
    };
    Host.Chosen.Printer.Papers = {{"A4", u"A4", 11906, 16838, 9}};
    // Without custom sizes the envelope has to go on a listed paper, and A4 is the only one left.
    Host.Chosen.Printer.CustomSizes = false;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "feed " << c.Feed << (c.FaceUp ? " face up" : " face down"));
        Host.Jobs.clear();
        Host.Chosen.EnvelopeFeed = c.Feed;
        Host.Chosen.EnvelopeFaceUp = c.FaceUp;
        ASSERT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
        ASSERT_EQ(Host.Jobs.size(), 1u);
        const TSheet& sheet = Host.Jobs[0].Sheets.at(0);
        EXPECT_EQ(sheet.Paper.Key, "A4");
        EXPECT_EQ(sheet.Paper.Landscape, c.Landscape);
        ASSERT_EQ(sheet.Placements.size(), 1u);
        // The envelope is moved into place on the larger sheet but never resized.
        EXPECT_DOUBLE_EQ(sheet.Placements[0].Scale, 1);
        EXPECT_NEAR(sheet.Placements[0].Left, c.Left, 1.0);
        EXPECT_NEAR(sheet.Placements[0].Top, c.Top, 1.0);
    }
    // A printer that takes the envelope's own size prints it on that size, as it lies.
    Host.Jobs.clear();
    Host.Chosen.Printer.CustomSizes = true;
    // Feed 1 centred the envelope on A4; on paper of its own size there is no room to shift it, so
    // both offsets stay near 0.
    Host.Chosen.EnvelopeFeed = 1;
    ASSERT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    const TSheet& own = Host.Jobs.at(0).Sheets.at(0);
    EXPECT_TRUE(own.Paper.Landscape);
    EXPECT_NEAR(own.Placements.at(0).Left, 0, 1.0);
    EXPECT_NEAR(own.Placements.at(0).Top, 0, 1.0);
}

/// Clip banks that fail, or the shell's own.
class TClipBanksForTest final : public files::TClipBanks {
public:
    // Makes CopySelection return null, as when no clip bank can be made.
    bool Fail = false;
    // Adds up over the whole test, so a second print is expected to bring it to 2.
    int32_t Freed = 0;
    // Installing in the constructor and uninstalling in the destructor ties the replacement to the
    // test's scope, so it is removed even when an ASSERT ends the test early.
    TClipBanksForTest() { files::Services().Install(this); }
    ~TClipBanksForTest() override { files::Services().Uninstall(this); }
    /// The main text's paragraphs of the last clip bank.
    std::vector<std::u16string> Paragraphs;
    model::TDoc* CopySelection(model::TDoc& doc) override
    {
        model::TDoc* bank = Fail ? nullptr : shell::ShellClipBanks().CopySelection(doc);
        Paragraphs.clear();
        // A null bank skips the loop and leaves the list empty instead of showing the paragraphs
        // of the print before.
        for (int32_t p = 0; bank && p < bank->StoryParagraphCount(model::TStory::Main); ++p) {
            model::TDocSpan span;
            span.Position.Paragraph = p;
            // The length counts the paragraph's end mark, which is left out here; the floor of 0
            // keeps an empty length from turning negative.
            span.Length = std::max(0, bank->ParagraphLength(p) - 1);
            Paragraphs.push_back(bank->GetPlainText(span, 0));
        }
        return bank;
    }
    void Free(model::TDoc* bank) override
    {
        ++Freed;
        shell::ShellClipBanks().Free(bank);
    }
};

TEST_F(TPrintDocumentTest, TheSelectionPrintsFromAClipBankWhileTheDocumentIsBusy)
{
    TClipBanksForTest banks;
    TOwnedDoc doc = A4Pages(3);
    // The job records this document's flag when it opens, which shows that the original is marked
    // busy while its copy prints.
    Host.Watched = doc.get();
    Host.Chosen.Selection = true;
    // "P2" alone (each page's paragraph is followed by the paragraph of its section's end).
    doc->Select().SetSelection(2, 0, 2, 2, 1);
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    EXPECT_EQ(Host.Sheets(), (std::vector<std::vector<std::string>>{{"|P2"}}));
    EXPECT_TRUE(Host.WatchedBusy);
    EXPECT_FALSE(doc->GetStateFlag(model::TStateFlag::BeingPrinted));
    // The bank belongs to the print job, which has to give it back once per print.
    EXPECT_EQ(banks.Freed, 1);
    // Printing a selection leaves the document's print date alone.
    EXPECT_EQ(doc->Properties.Printed, 0);

    // Two ranges print one after the other, each starting its own paragraph.
    Host.Jobs.clear();
    doc->Select().SetSelection(0, 0, 0, 2, 1);
    model::TDocRange third;
    // Paragraph 4, offsets 0 to 2, is "P3"; with the range set above, the selection is P1 and P3
    // without P2.
    third.Start.Paragraph = third.End.Paragraph = 4;
    third.End.Offset = 2;
    doc->Select().Ranges().InsertRangeAt(1, third);
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    ASSERT_EQ(Host.Jobs.size(), 1u);
    std::string text;
    // Joins the texts of all sheets, so the single bar expected below proves that both ranges
    // landed on one page.
    for (const TSheet& sheet : Host.Jobs[0].Sheets)
        text += sheet.Text;
    EXPECT_EQ(text, "|P1P3");
    // The painted text "P1P3" would look the same if the ranges had run together in one paragraph,
    // so the bank's paragraphs are checked too.
    EXPECT_EQ(banks.Paragraphs, (std::vector<std::u16string>{u"P1", u"P3"}));
    EXPECT_EQ(banks.Freed, 2);

    // No clip bank: the job says so and prints nothing.
    Host.Jobs.clear();
    banks.Fail = true;
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Failed);
    EXPECT_TRUE(Host.Jobs.empty());
    // The two good prints left no message, so the one found here comes from the failed copy. The
    // busy flags have to be cleared on this path as well.
    ASSERT_EQ(Host.Messages.size(), 1u);
    EXPECT_FALSE(doc->GetStateFlag(model::TStateFlag::BeingPrinted));
    EXPECT_FALSE(PrintingInProgress());
}

TEST_F(TPrintDocumentTest, ThePdfPrinterWritesEverySheetIntoItsFile)
{
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("print-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "out.pdf").string();
    TOwnedDoc doc = Document({A4, A5, A4});
    // Uses the base host for the dialog and the messages but opens a real file job, so this test
    // covers the path from the document to the bytes on disk.
    class TFileHost final : public TPrintHost {
    public:
        TTestHost& Base;
        std::string Path;
        TFileHost(TTestHost& base, std::string path) : Base(base), Path(std::move(path)) {}
        bool ChoosePrint(TPrintChoices& c, int32_t p, int32_t e) override
        {
            return Base.ChoosePrint(c, p, e);
        }
        std::unique_ptr<host::TPrinterJob> OpenJob(const TPrintChoices& c, int32_t dpi) override
        {
            return host::NewPdfFileJob(c.FilePath, dpi);
        }
        bool MinimumMargins(const host::TPrinterInfo&, int32_t, int32_t, host::TRect& m) override
        {
            m = {};
            return true;
        }
        TPrintAnswer AskShrinkMargins(bool, int32_t) override { return TPrintAnswer::Yes; }
        bool TwoSidedPrompt(const host::TPrinterInfo&, int32_t, int32_t, const TDuplexSettings&) override
        {
            return true;
        }
        void ShowError(std::u16string_view text) override { Base.Messages.emplace_back(text); }
        void ShowInformation(std::u16string_view text) override { Base.Messages.emplace_back(text); }
    } fileHost(Host, path);
    Host.Chosen.Printer = host::PdfFilePrinter();
    Host.Chosen.FilePath = path;
    // Three pages at two per sheet make two sheets, which is the page count expected of the file.
    Host.Chosen.PagesPerSheet = 2;
    auto pdfPages = [&] {
        std::ifstream in(path, std::ios::binary);
        const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t pages = 0;
        // The slash after "Page" matters: it counts page objects and passes over the "/Type/Pages"
        // node that holds them. It relies on the writer putting another key straight after the
        // type.
        for (size_t at = pdf.find("/Type/Page/"); at != std::string::npos;
             at = pdf.find("/Type/Page/", at + 1))
            ++pages;
        return pages;
    };
    EXPECT_EQ(PrintDocument(*doc, fileHost, {}), TPrintResult::Printed);
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_EQ(pdfPages(), 2u);

    // A landscape page beside a portrait one turns a quarter into the right half of a landscape sheet,
    // its top to the left: its first words land near the cell's bottom left corner.
    TOwnedDoc mixed = Document({A4, {A4.Cy, A4.Cx}});
    EXPECT_EQ(PrintDocument(*mixed, fileHost, {}), TPrintResult::Printed);
    EXPECT_EQ(pdfPages(), 1u);
    // The position check needs an outside tool and is skipped where that isn't installed; the page
    // counts above are checked regardless.
    if (std::system("pdftotext -v >/dev/null 2>&1") == 0) {
        const std::string out = path + ".html";
        ASSERT_EQ(std::system(("pdftotext -bbox '" + path + "' '" + out + "'").c_str()), 0);
        std::ifstream in(out);
        const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Finds the word's text, steps back to the opening of its element, then reads the number
        // between the quotes after the key.
        auto box = [&](const std::string& word, const char* key) {
            const size_t at = html.rfind("<word", html.find(">" + word + "<"));
            const size_t k = html.find(key, at);
            return std::atof(html.c_str() + html.find('"', k) + 1);
        };
        // Coordinates are in points from the top left. Landscape A4 is about 842 x 595, so 421 and
        // 297 are its halves: P1 has to start in the upper left quarter and the turned P2 in the
        // lower right.
        EXPECT_LT(box("P1", "xMin"), 421);
        EXPECT_LT(box("P1", "yMin"), 297);
        EXPECT_GT(box("P2", "xMin"), 421);
        EXPECT_GT(box("P2", "yMin"), 297);
    }
    std::filesystem::remove_all(folder);
}

} // namespace

#include "docwindow/print/DocPreviewer.h"
#include "host/gdi/TDibSection.h"
#include "graphics/Bitmap.h"

namespace {

// Adds nothing of its own; it takes over the graphics setup, the services and the font manager
// that the previewer test needs.
class DocPreviewerTest : public TPrintDocumentTest {};

/// The box holding every pixel that is not white; empty when there is none.
host::TRect InkBox(graphics::TBitmap& bitmap)
{
    host::TDibSection& pixels = *bitmap.Pixels();
    // Starts inside out, with the left and top edges at the far side and the others at 0. The
    // first inked pixel then sets all four edges, and a blank bitmap leaves a box that counts as
    // empty.
    host::TRect box{pixels.Width(), pixels.Height(), 0, 0};
    for (int32_t y = 0; y < pixels.Height(); ++y)
        for (int32_t x = 0; x < pixels.Width(); ++x)
            if ((pixels.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                // Right and bottom are exclusive: a single inked pixel at (10, 20) gives the box
                // 10, 20, 11, 21.
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

TEST_F(DocPreviewerTest, PaintsTheFirstPageOfAFileAtFitAndNothingWhenEmpty)
{
    // The macro has to be a string literal, because the path is joined to it at compile time.
    const std::string file = CORVALEN_CORPUS_DIR "/pandoc/rtf/accent.rtf";
    ASSERT_TRUE(std::filesystem::exists(file)) << "the corpus of real documents is missing: no " << file
                                               << " (it is kept in the repository under tests/corpus)";
    auto bitmap = graphics::NewBitmap24OfSize(200, 300);
    // InkBox counts everything that isn't white, so the bitmap has to be filled with white before
    // anything is painted.
    bitmap->Canvas().Brush().SetColor(graphics::TColor(0xFFFFFF));
    bitmap->Canvas().FillRect({0, 0, 200, 300});
    TDocPreviewer previewer;
    // An empty previewer paints nothing.
    previewer.RenderFirstPage(*bitmap, true);
    EXPECT_TRUE(InkBox(*bitmap).IsEmpty());
    ASSERT_TRUE(previewer.Load(host::Utf8ToUtf16(file), model::DocFormat::Detect));
    previewer.RenderFirstPage(*bitmap, true);
    const host::TRect ink = InkBox(*bitmap);
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_LE(ink.Right, 200);
    // The page's margins keep its ink off the left and top edges; ink at 0 would mean that the
    // page was shifted or cut.
    EXPECT_GT(ink.Left, 0);
    EXPECT_GT(ink.Top, 0);

    EXPECT_FALSE(previewer.Load(u"/nowhere/missing.rtf", model::DocFormat::Detect));
    // The failed load also drops the file loaded before it, so the previewer can't go on showing
    // an old page under a new name.
    EXPECT_FALSE(previewer.Loaded());
    // Unloading with nothing loaded has to be harmless.
    previewer.Unload();
}

} // namespace
