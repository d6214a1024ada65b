/*
 * Checks what a print run would send to the printer without printing anything. The duplex settings
 * are read from and written to short texts, kept in a list by printer; their fields also go into
 * the plan input. BuildPrintPlan turns that input into a flat list of prompts, job starts, pages,
 * cut lines and job ends, which Jobs reduces to the page positions of each job. For booklets,
 * BookletEntries first puts the pages in folding order and BookletSides then groups that order
 * into printed sides. Positions count from 0, and BlankPage stands for a place left empty.
 */
#include "docwindow/print/PageChoice.h"
#include "docwindow/print/TwoSided.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace docwindow;

namespace {

// Kept to one letter so that the tables of expected positions stay readable.
constexpr int32_t B = BlankPage;

TEST(DuplexSettings, ReadsThreeDigitsAndShortTextsAsNone)
{
    struct TCase {
        std::string Text;
        TDuplexSettings Settings;
    };
    // The digits stand for the duplex unit, the binding and the paper path, in that order. Fewer
    // than three characters give the defaults, so "10" does not even set the unit. In "0x2" the
    // unreadable middle reads as Book while the 2 still counts, and a last digit of 7 comes out as
    // 3.
    const TCase cases[] = {
        {"", {}},
        {"1", {}},
        {"10", {}},
        {"000", {}},
        {"110", {true, TBinding::Tablet, 0}},
        {"003", {false, TBinding::Book, 3}},
        {"0x2", {false, TBinding::Book, 2}},
        {"107", {true, TBinding::Book, 3}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseDuplexSettings(c.Text), c.Settings) << c.Text;
    EXPECT_EQ(FormatDuplexSettings({true, TBinding::Tablet, 2}), "112");
}

TEST(DuplexSettings, ListKeepsTheLastConfiguredPrinterFirst)
{
    std::string list = StorePrinterDuplexSettings("", u"Bureau", "001");
    list = StorePrinterDuplexSettings(list, u"Atelier", "100");
    // Storing a printer again replaces its entry and moves it to the front: Bureau appears once,
    // with 003 in place of 001.
    list = StorePrinterDuplexSettings(list, u"Bureau", "003");
    EXPECT_EQ(list, "Bureau||003||Atelier||100||");
    EXPECT_EQ(FindPrinterDuplexSettings(list, u"Atelier"), "100");
    EXPECT_EQ(FindPrinterDuplexSettings(list, u"Cave"), std::nullopt);
    // A name that would break the list leaves it alone.
    EXPECT_EQ(StorePrinterDuplexSettings(list, u"A||B", "100"), list);
}

// The page positions the plan prints between its job starts and ends, one list per job.
std::vector<std::vector<int32_t>> Jobs(const std::vector<TPlanStep>& plan)
{
    // Prompts, cut lines and job ends are passed over. A page is added to the last list, so a plan
    // must start a job before its first page; without one, back() would have no list to return.
    std::vector<std::vector<int32_t>> jobs;
    for (const TPlanStep& step : plan) {
        if (step.Kind == TPlanStepKind::StartJob)
            jobs.emplace_back();
        else if (step.Kind == TPlanStepKind::Page)
            jobs.back().push_back(step.Value);
    }
    return jobs;
}

TEST(PrintPlan, PrintsByHandInTwoPassesByPaperPath)
{
    struct TCase {
        uint8_t Path;
        std::vector<int32_t> First, Second;
    };
    // Five pages: positions 0 .. 4 are pages 1 .. 5.
    const TCase cases[] = {
        {0, {B, 4, 2, 0}, {3, 1}},
        {1, {0, 2, 4, B}, {3, 1}},
        {2, {1, 3, B}, {4, 2, 0}},
        {3, {B, 3, 1}, {4, 2, 0}},
    };
    for (const TCase& c : cases) {
        TPlanInput in;
        in.Pages = 5;
        in.TwoSided = true;
        in.Duplex.PaperPath = c.Path;
        const std::vector<TPlanStep> plan = BuildPrintPlan(in);
        EXPECT_EQ(Jobs(plan), (std::vector<std::vector<int32_t>>{c.First, c.Second})) << int(c.Path);
        // The plan opens with a prompt, ahead of the first job; its 3 matches the three sheets
        // that five pages take.
        EXPECT_EQ(plan.front(), (TPlanStep{TPlanStepKind::Prompt, 1, 3}));
    }
}

TEST(PrintPlan, CopiesMakeJobsOnlyOnADuplexUnit)
{
    struct TCase {
        bool TwoSided, DuplexUnit, Collate;
        std::vector<std::vector<int32_t>> Jobs;
    };
    // On a duplex unit each collated copy is a job of its own. Uncollated copies repeat each page
    // within one job, and without two-sided printing even collated copies share a single job.
    const TCase cases[] = {
        {true, true, true, {{0, 1}, {0, 1}, {0, 1}}},
        {true, true, false, {{0, 0, 0, 1, 1, 1}}},
        {false, false, true, {{0, 1, 0, 1, 0, 1}}},
        {false, false, false, {{0, 0, 0, 1, 1, 1}}},
    };
    for (const TCase& c : cases) {
        TPlanInput in;
        in.Pages = 2;
        in.Copies = 3;
        in.Collate = c.Collate;
        in.TwoSided = c.TwoSided;
        in.Duplex.DuplexUnit = c.DuplexUnit;
        EXPECT_EQ(Jobs(BuildPrintPlan(in)), c.Jobs);
    }
}

TEST(PrintPlan, ManualSidesOfSeveralPagesLeaveTheLastBackBlank)
{
    TPlanInput in;
    in.Pages = 5;
    // Two pages a side make three sides out of five pages. Three sides need two sheets, so the
    // fourth side is filled with two blanks.
    in.PagesPerSheet = 2;
    in.TwoSided = true;
    in.Duplex.PaperPath = 1;
    // Sides (0,1), (2,3), (4,5): the front sides 0 and 2, then the blank back of the last sheet.
    EXPECT_EQ(Jobs(BuildPrintPlan(in)), (std::vector<std::vector<int32_t>>{{0, 1, 4, 5, B, B}, {2, 3}}));
    // All pages on one side: one-sided.
    in.Pages = 2;
    // TwoSided is still set, but a single side has no back to print, so one pass and one job
    // remain.
    EXPECT_EQ(Jobs(BuildPrintPlan(in)), (std::vector<std::vector<int32_t>>{{0, 1}}));
}

TEST(PrintPlan, ManualPassesAreEachPromptedAndAJobOfTheirOwn)
{
    TPlanInput in;
    in.Pages = 4;
    in.TwoSided = true;
    const std::vector<TPlanStep> plan = BuildPrintPlan(in);
    std::vector<TPlanStepKind> kinds;
    for (const TPlanStep& step : plan)
        if (step.Kind != TPlanStepKind::Page)
            kinds.push_back(step.Kind);
    // Each pass closes its job before the next prompt, so the paper can be turned over while no
    // job is open.
    EXPECT_EQ(kinds, (std::vector<TPlanStepKind>{TPlanStepKind::Prompt, TPlanStepKind::StartJob,
                                                 TPlanStepKind::EndJob, TPlanStepKind::Prompt,
                                                 TPlanStepKind::StartJob, TPlanStepKind::EndJob}));
}

// A folded sheet carries four pages, so six pages are filled up to eight. A booklet size of 0
// folds them all together; a size of 4 starts again after page 4, and pages 5 and 6 get two blanks
// of their own.
TEST(Booklets, SixPagesFoldIntoOneSheetPairs)
{
    // Pairs (8,1), (2,7), (6,3), (4,5) in page numbers; pages 7 and 8 are blank.
    EXPECT_EQ(BookletEntries(6, 0, 2), (std::vector<int32_t>{B, 0, 1, B, 5, 2, 3, 4}));
    const auto sides = BookletSides(BookletEntries(6, 0, 2), 2, 2);
    EXPECT_EQ(sides, (std::vector<std::vector<int32_t>>{{B, 0}, {1, B}, {5, 2}, {3, 4}}));
    // Booklets of 4 pages: each one folds on its own.
    EXPECT_EQ(BookletEntries(6, 4, 2), (std::vector<int32_t>{3, 0, 1, 2, B, 4, 5, B}));
}

TEST(Booklets, EveryPagePrintsOnceWhateverTheCount)
{
    struct TCase {
        int32_t Pages, PerSheet, Columns, PerBooklet;
    };
    // Many of these counts do not fill their last sheet, where a page is most easily dropped or
    // printed twice.
    const TCase cases[] = {
        {36, 16, 4, 0},  {33, 16, 4, 0}, {35, 16, 8, 0}, {68, 16, 4, 0}, {36, 16, 4, 8},
        {70, 16, 4, 12}, {9, 4, 2, 0},   {13, 8, 4, 4},  {1, 2, 2, 0},   {100, 8, 2, 0},
    };
    for (const TCase& c : cases) {
        const std::vector<int32_t> entries = BookletEntries(c.Pages, c.PerBooklet, c.PerSheet);
        // A multiset keeps repeats, so a page printed twice fails the comparison; a plain set
        // would hide it.
        std::multiset<int32_t> printed;
        for (const std::vector<int32_t>& side : BookletSides(entries, c.PerSheet, c.Columns))
            for (int32_t position : side)
                if (position != B)
                    printed.insert(position);
        std::multiset<int32_t> expected;
        for (int32_t i = 0; i < c.Pages; ++i)
            expected.insert(i);
        EXPECT_EQ(printed, expected) << c.Pages << " pages, " << c.PerSheet << " a side";
    }
}

TEST(Booklets, OnADuplexUnitEachFrontSideGetsCutLines)
{
    TPlanInput in;
    in.Pages = 8;
    in.PagesPerSheet = 4;
    in.Columns = 2;
    in.Booklets = true;
    in.TwoSided = true;
    in.Duplex.DuplexUnit = true;
    int32_t cuts = 0, pages = 0;
    // Eight pages at four a side fill one front and one back, so a single step of cut lines is
    // expected. The comparisons add 1 for a match and 0 otherwise.
    for (const TPlanStep& step : BuildPrintPlan(in)) {
        cuts += step.Kind == TPlanStepKind::CutLines;
        pages += step.Kind == TPlanStepKind::Page;
    }
    EXPECT_EQ(pages, 8);
    EXPECT_EQ(cuts, 1);
}

} // namespace
