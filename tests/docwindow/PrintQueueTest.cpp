// Printing on a real queue of a private print scheduler (scripts/test-cups.sh, started by the
// test fixture): what the printing system reports of the queue, and the PDF files its jobs become.

#include "docwindow/print/PrintDocument.h"

#include "host/print/PrinterJob.h"
#include "host/print/Printers.h"
#include "layout/FontManager.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace docwindow;
using TOwnedDoc = std::unique_ptr<model::TDoc, void (*)(model::TDoc*)>;

// Prints small RTF documents to a queue of a real CUPS scheduler and judges the outcome from
// outside, by running lpstat and pdfinfo as shell commands. The suite setup points the process at
// the scheduler's socket; the setup of a test then installs the services, finds the queue's
// printer and counts the jobs already completed. Tests fill Host.Chosen, which the host hands back
// when asked for the print choices, and wait for the queue before they read the last job's file.
// Done is the baseline of the waits, so a test that prints and waits twice must refresh it in
// between.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        // The exit status is dropped, so a command that fails is known only by its missing output.
        pclose(pipe);
    }
    return out;
}

/// The scheduler's folder, from the fixture's state file; empty when it did not start.
std::string SchedulerFolder()
{
    std::ifstream in(CORVALEN_CUPS_STATE);
    std::string folder;
    std::getline(in, folder);
    return folder;
}

/// A host that answers like a user who confirms everything.
class TQueueHost final : public TPrintHost {
public:
    TPrintChoices Chosen;
    std::vector<std::u16string> Messages;
    bool ChoosePrint(TPrintChoices& choices, int32_t, int32_t) override
    {
        choices = Chosen;
        return true;
    }
    // The one question answered with No; the choices and the two-sided prompt are accepted.
    TPrintAnswer AskShrinkMargins(bool, int32_t) override { return TPrintAnswer::No; }
    bool TwoSidedPrompt(const host::TPrinterInfo&, int32_t, int32_t, const TDuplexSettings&) override
    {
        return true;
    }
    // Errors and information share one list, in the order shown, so a test that compares the whole
    // list also proves that nothing else was said.
    void ShowError(std::u16string_view text) override { Messages.emplace_back(text); }
    void ShowInformation(std::u16string_view text) override { Messages.emplace_back(text); }
};

class TPrintQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Folder = SchedulerFolder();
        // CUPS clients in this process read the variable, so it must be set before the queues are
        // first listed.
        if (!Folder.empty())
            setenv("CUPS_SERVER", (Folder + "/cups.sock").c_str(), 1);
        graphics::InitEnvironment({});
        graphics::InitGraphics();
    }
    void SetUp() override
    {
        // Skipping here also keeps the test's body from running, so the tests can rely on a live
        // scheduler.
        if (Folder.empty())
            GTEST_SKIP() << "the private print scheduler did not start";
        app::InstallServices();
        Fonts = std::make_unique<layout::TFontManager>();
        host::ClearMinimumMarginsCache();
        for (const host::TPrinterInfo& printer : host::QueuePrinters())
            if (printer.Name == u"CorvalenTest")
                Host.Chosen.Printer = printer;
        ASSERT_EQ(Host.Chosen.Printer.Name, u"CorvalenTest");
        // The scheduler outlives a single test, so jobs of earlier tests are still listed as
        // completed and must be subtracted.
        Done = CompletedJobs();
    }

    static std::string Lp(const std::string& args)
    {
        return RunCommand("CUPS_SERVER='" + Folder + "/cups.sock' " + args + " 2>/dev/null");
    }
    static int32_t CompletedJobs()
    {
        // lpstat writes one line for each job, so the line breaks count the jobs.
        const std::string list = Lp("lpstat -W completed -o CorvalenTest");
        return int32_t(std::count(list.begin(), list.end(), '\n'));
    }
    /// Waits until the queue has printed `count` more jobs; the number it printed.
    int32_t WaitForJobs(int32_t count)
    {
        // At most 300 pauses of 100 ms, 30 seconds besides the commands' own time. On a timeout
        // the real number is still returned, and the caller's comparison fails with it.
        for (int i = 0; i < 300; ++i) {
            // Both conditions are needed: an empty waiting list alone could mean that the job has
            // not arrived yet, and the count alone would miss surplus jobs still being printed.
            if (Lp("lpstat -W not-completed -o CorvalenTest").empty() && CompletedJobs() - Done >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return CompletedJobs() - Done;
    }
    /// The file the last job became: its pages' sizes in points and its text.
    static std::string LastJobInfo()
    {
        // The page range makes pdfinfo print a size line for each page instead of one for the
        // document. The path is the same for every job, so only the latest can be examined.
        return RunCommand("pdfinfo -f 1 -l 99 '" + Folder + "/out/job.pdf' 2>/dev/null");
    }
    static int32_t LastJobPages()
    {
        const std::string info = LastJobInfo();
        const size_t at = info.find("Pages:");
        // Skips the 6 characters of "Pages:"; atoi then passes over the blanks before the number.
        // Without a readable file the result is 0.
        return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
    }

    // Builds one section for each paper, width and height in twips, holding a short paragraph: P1,
    // P2 and so on. Two papers therefore give two sections joined by one \sect, each with its own
    // page size.
    TOwnedDoc Document(const std::vector<std::pair<int32_t, int32_t>>& papers)
    {
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}";
        for (size_t i = 0; i < papers.size(); ++i)
            rtf += std::string(i > 0 ? "\\sect" : "") + "\\sectd\\pgwsxn" + std::to_string(papers[i].first) +
                   "\\pghsxn" + std::to_string(papers[i].second) + " P" + std::to_string(i + 1) + "\\par";
        rtf += "}";
        TOwnedDoc doc(model::CreateDocWithoutWindow(), &model::DestroyDocument);
        model::TDocOpeningOptions options;
        model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(model::Services().Files().LoadDocument(*doc, options));
        return doc;
    }

    // Static because the suite's setup fills it before any fixture object exists.
    static inline std::string Folder;
    std::unique_ptr<layout::TFontManager> Fonts;
    TQueueHost Host;
    int32_t Done = 0;
};

TEST_F(TPrintQueueTest, TheQueueShowsItsPapersMarginsAndTwoSidedModes)
{
    const host::TPrinterInfo& printer = Host.Chosen.Printer;
    EXPECT_TRUE(printer.IsDefault);
    std::vector<std::string> keys;
    for (const host::TPrinterPaper& paper : printer.Papers)
        keys.push_back(paper.Key);
    for (const char* key : {"A4", "Letter", "A5"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    EXPECT_TRUE(printer.CustomSizes);
    EXPECT_TRUE(printer.HasDuplexUnit());
    host::TRect margins;
    // 11906 x 16838 twips is A4. The 283 twips expected below are 5 mm (5 / 25.4 x 1440 = 283.5),
    // with 2 twips allowed for rounding.
    ASSERT_TRUE(host::PrinterMinimumMargins(printer.Name, 11906, 16838, margins));
    EXPECT_NEAR(margins.Left, 283, 2);
    EXPECT_NEAR(margins.Bottom, 283, 2);
    EXPECT_FALSE(host::QueryPrinterMinimumMargins(u"NoSuchQueue", 11906, 16838, margins));
}

TEST_F(TPrintQueueTest, ChosenPagesLandAsAPdfOfThePrintedPages)
{
    TOwnedDoc doc = Document(std::vector<std::pair<int32_t, int32_t>>(5, {11906, 16838}));
    // Five pages are offered and two chosen, so a page count of 2 proves that the range was
    // applied. In points the paper is 11906 / 20 = 595 by 16838 / 20 = 842.
    Host.Chosen.Ranges = {{1, 2}};
    Host.Chosen.Reverse = true;
    ASSERT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    ASSERT_EQ(WaitForJobs(1), 1);
    EXPECT_EQ(LastJobPages(), 2);
    EXPECT_NE(LastJobInfo().find("595 x 842"), std::string::npos) << LastJobInfo();
}

TEST_F(TPrintQueueTest, CollatedCopiesAreJobsOnlyWithADuplexUnit)
{
    TOwnedDoc doc = Document({{11906, 16838}, {11906, 16838}});
    Host.Chosen.Copies = 3;
    Host.Chosen.TwoSided = true;
    Host.Chosen.Duplex.DuplexUnit = true;
    ASSERT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    EXPECT_EQ(WaitForJobs(3), 3);
    // A new baseline: otherwise the three jobs above would already satisfy the next wait.
    Done = CompletedJobs();
    Host.Chosen.TwoSided = false;
    ASSERT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    EXPECT_EQ(WaitForJobs(1), 1);
    // Without two-sided printing the copies share one job: 3 copies of 2 pages are 6 pages.
    EXPECT_EQ(LastJobPages(), 6);
}

TEST_F(TPrintQueueTest, EachPaperIsAJobAndTheQueueKeepsItsOwn)
{
    // A5, A4 and a square of 8504 twips, which is 150 mm or 8504 / 20 = 425 points.
    TOwnedDoc doc = Document({{8391, 11906}, {11906, 16838}, {8504, 8504}});
    ASSERT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Printed);
    EXPECT_EQ(WaitForJobs(3), 3);
    // The last job: 150 x 150 mm, as a size of its own.
    EXPECT_NE(LastJobInfo().find("425"), std::string::npos) << LastJobInfo();
    // The queues are listed afresh after printing, to see that the jobs' papers did not replace
    // the queue's default.
    for (const host::TPrinterInfo& printer : host::QueuePrinters()) {
        if (printer.Name == u"CorvalenTest") {
            EXPECT_EQ(printer.DefaultPaper, "A4");
        }
    }
}

TEST_F(TPrintQueueTest, AQueueThatIsGoneFailsTheJobAloud)
{
    TOwnedDoc doc = Document({{11906, 16838}});
    // Only the name changes; the rest of the printer's description stays that of the real queue,
    // so the failure comes from the missing queue.
    Host.Chosen.Printer.Name = u"NoSuchQueue";
    EXPECT_EQ(PrintDocument(*doc, Host, {}), TPrintResult::Failed);
    EXPECT_EQ(Host.Messages, (std::vector<std::u16string>{u"Impossible d'initialiser l'imprimante."}));
}

} // namespace
