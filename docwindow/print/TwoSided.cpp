/*
 * Turns the options of a job into an ordered list of steps: prompts, job starts and ends, cut
 * lines and page positions. BuildPrintPlan cleans a copy of its input and hands it to one planning
 * function, which appends steps through a shared TPlanner. Printing both sides by hand takes two
 * jobs, each after a prompt, and the paper path decides which sides go first and in what order.
 * Booklets first get their page order from BookletEntries, then their sides from BookletSides. The
 * remaining functions convert the two-sided settings to and from text and keep them per printer in
 * one string.
 */
#include "docwindow/print/TwoSided.h"

#include "docwindow/print/PageChoice.h"
#include "host/base/Utf.h"

#include <algorithm>

namespace docwindow {

// Reads three digits: duplex unit, binding, paper path. A shorter text counts as all zeros, a
// character that is no digit as 0, and anything after the third is ignored.
TDuplexSettings ParseDuplexSettings(std::string_view text)
{
    if (text.size() < 3)
        text = "000";
    auto digit = [&](size_t i) -> uint8_t {
        return text[i] >= '0' && text[i] <= '9' ? uint8_t(text[i] - '0') : 0;
    };
    TDuplexSettings settings;
    settings.DuplexUnit = digit(0) != 0;
    settings.Binding = digit(1) != 0 ? TBinding::Tablet : TBinding::Book;
    // The mask keeps the path within 0..3, the values the planning functions tell apart; a digit 6
    // becomes 2.
    settings.PaperPath = digit(2) & 3;
    return settings;
}

std::string FormatDuplexSettings(const TDuplexSettings& settings)
{
    return {char('0' + (settings.DuplexUnit ? 1 : 0)), char('0' + (uint8_t(settings.Binding) & 1)),
            char('0' + (settings.PaperPath & 3))};
}

// Names and settings alternate, each followed by the separator, as in "A||000||B||110||".
static constexpr std::string_view ListSeparator = "||";

// The items of the list in order (the empty one after the last separator left out).
static std::vector<std::string_view> ListItems(std::string_view list)
{
    // The items are views into `list`, so its characters must outlive them. Empty items in the
    // middle are kept, or names and settings would fall out of step.
    std::vector<std::string_view> items;
    while (!list.empty()) {
        const size_t at = list.find(ListSeparator);
        items.push_back(list.substr(0, at));
        if (at == std::string_view::npos)
            break;
        list.remove_prefix(at + ListSeparator.size());
    }
    return items;
}

std::optional<std::string> FindPrinterDuplexSettings(std::string_view list, std::u16string_view printer)
{
    const std::string name = host::Utf16ToUtf8(printer);
    const std::vector<std::string_view> items = ListItems(list);
    // Steps over name and settings together; a last name without settings is never read.
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        if (items[i] == name)
            return std::string(items[i + 1]);
    return std::nullopt;
}

// The printer just stored moves to the front, and the others follow in their old order. Storing
// "001" for B in "A||000||B||110||" gives "B||001||A||000||".
std::string StorePrinterDuplexSettings(std::string_view list, std::u16string_view printer,
                                       std::string_view settings)
{
    const std::string name = host::Utf16ToUtf8(printer);
    // A bar inside a name or its settings could be taken for part of a separator, so the list
    // comes back unchanged.
    if (name.empty() || name.find('|') != std::string::npos || settings.find('|') != std::string_view::npos)
        return std::string(list);
    std::string out = name;
    out += ListSeparator;
    out += settings;
    out += ListSeparator;
    // The new entry already counts towards the limit; once it is reached, the entries at the end
    // drop out.
    size_t kept = 1;
    const std::vector<std::string_view> items = ListItems(list);
    for (size_t i = 0; i + 1 < items.size() && kept < MaxDuplexPrinters; i += 2) {
        if (items[i] == name || items[i].empty())
            continue;
        out += items[i];
        out += ListSeparator;
        out += items[i + 1];
        out += ListSeparator;
        ++kept;
    }
    return out;
}

namespace {

/// Collects the steps of a plan.
class TPlanner {
public:
    // The input is kept by reference and must outlive the planner.
    TPlanner(const TPlanInput& input) : m_input(input), m_perSheet(std::max(1, input.PagesPerSheet)) {}

    void Start() { m_steps.push_back({TPlanStepKind::StartJob}); }
    void End() { m_steps.push_back({TPlanStepKind::EndJob}); }
    void Prompt(int32_t step, int32_t sheets) { m_steps.push_back({TPlanStepKind::Prompt, step, sheets}); }
    void Cut() { m_steps.push_back({TPlanStepKind::CutLines}); }
    // Blank cells count too. The count runs on through the whole plan and is not reset by Start,
    // which FinishSheet relies on.
    void Page(int32_t position)
    {
        m_steps.push_back({TPlanStepKind::Page, position});
        ++m_cells;
    }
    /// Blank cells up to the end of the sheet being filled.
    void FinishSheet()
    {
        // Page advances the count, which ends the loop. After 6 cells at 4 per sheet it adds 2
        // blanks; on a full sheet it adds none.
        while (m_cells % m_perSheet != 0)
            Page(BlankPage);
    }
    /// A whole blank sheet side.
    void BlankSide()
    {
        for (int32_t i = 0; i < m_perSheet; ++i)
            Page(BlankPage);
    }
    /// The positions of a side when sides are groups of consecutive positions.
    void Side(int32_t side)
    {
        // Positions past the last page go out as they are: with 5 pages at 4 per side, side 1
        // gives 4, 5, 6 and 7.
        for (int32_t i = 0; i < m_perSheet; ++i)
            Page(side * m_perSheet + i);
    }
    /// Each element `Copies` times in a row, or the whole sequence once per copy.
    void Copies(const std::vector<int32_t>& positions, bool collate)
    {
        // For positions 0 and 2 in two copies, collated gives 0 2 0 2, otherwise 0 0 2 2.
        if (collate) {
            for (int32_t copy = 0; copy < m_input.Copies; ++copy)
                for (int32_t position : positions)
                    Page(position);
            return;
        }
        for (int32_t position : positions)
            for (int32_t copy = 0; copy < m_input.Copies; ++copy)
                Page(position);
    }

    // Moves the steps out, so it has to be the last call on the planner.
    std::vector<TPlanStep> Take() { return std::move(m_steps); }

private:
    const TPlanInput& m_input;
    const int32_t m_perSheet;
    int32_t m_cells = 0;
    std::vector<TPlanStep> m_steps;
};

} // namespace

// Positions 0 .. count - 1 of one parity (0 even, 1 odd), ascending or descending.
static std::vector<int32_t> Positions(int32_t count, int32_t parity, bool descending)
{
    // For count 5, descending, parity 0 gives 4 2 0 and parity 1 gives 3 1.
    std::vector<int32_t> positions;
    for (int32_t i = parity; i < count; i += 2)
        positions.push_back(i);
    if (descending)
        std::reverse(positions.begin(), positions.end());
    return positions;
}

static int32_t CeilDiv(int32_t a, int32_t b)
{
    // The sum is made in 64 bits so that a large `a` cannot overflow.
    return b <= 0 ? 0 : int32_t((int64_t(a) + b - 1) / b);
}

// Also serves two-sided jobs whose pages all fit on one side. Uncollated copies of a page follow
// each other and may share a sheet.
static void PlanOneSided(TPlanner& plan, const TPlanInput& in)
{
    plan.Start();
    if (in.Collate) {
        // No two copies share a sheet: each copy ends its last sheet.
        for (int32_t copy = 0; copy < in.Copies; ++copy) {
            for (int32_t position = 0; position < in.Pages; ++position)
                plan.Page(position);
            // The last copy needs no filling, as nothing follows it.
            if (copy + 1 < in.Copies)
                plan.FinishSheet();
        }
    } else {
        for (int32_t position = 0; position < in.Pages; ++position)
            for (int32_t copy = 0; copy < in.Copies; ++copy)
                plan.Page(position);
    }
    plan.End();
}

static void PlanDuplexUnit(TPlanner& plan, const TPlanInput& in)
{
    plan.Start();
    if (in.Collate) {
        // Each copy is a job of its own, so that a copy never starts on the back of the last.
        for (int32_t copy = 0; copy < in.Copies; ++copy) {
            if (copy > 0) {
                plan.End();
                plan.Start();
            }
            for (int32_t position = 0; position < in.Pages; ++position)
                plan.Page(position);
        }
    } else {
        // Uncollated copies stay in one job, each position repeated before the next one.
        for (int32_t position = 0; position < in.Pages; ++position)
            for (int32_t copy = 0; copy < in.Copies; ++copy)
                plan.Page(position);
    }
    plan.End();
}

// Two passes by hand, one page a sheet side.
static void PlanManualSingle(TPlanner& plan, const TPlanInput& in)
{
    // Paths 0 and 1 print the even positions first, 2 and 3 the odd ones. Paths 0 and 3 run the
    // first pass from the end backwards, 1 and 2 forwards.
    const int32_t f = in.Duplex.PaperPath;
    // Sheets of paper for all copies: 5 pages in 2 copies need 3 x 2 = 6.
    const int32_t sheets = CeilDiv(in.Pages, 2) * in.Copies;
    const bool odd = in.Pages % 2 != 0;
    std::vector<int32_t> first;
    if (f == 0 || f == 3) {
        if (odd)
            first.push_back(BlankPage);
        const std::vector<int32_t> positions = Positions(in.Pages, f == 0 ? 0 : 1, true);
        first.insert(first.end(), positions.begin(), positions.end());
    } else {
        first = Positions(in.Pages, f == 1 ? 0 : 1, false);
        // With 5 pages and path 2 the first pass is 1, 3, blank and the second 4, 2, 0, so the
        // blank stands for the missing partner of position 4.
        if (odd)
            first.push_back(BlankPage);
    }
    plan.Prompt(1, sheets);
    plan.Start();
    plan.Copies(first, in.Collate);
    plan.End();
    plan.Prompt(2, sheets);
    plan.Start();
    // The second pass takes the parity the first one left, and runs backwards for every path.
    plan.Copies(Positions(in.Pages, f <= 1 ? 1 : 0, true), in.Collate);
    plan.End();
}

// Two passes by hand, several pages a sheet side: side s holds positions s x n .. s x n + n - 1.
static void PlanManualSheets(TPlanner& plan, const TPlanInput& in, int32_t perSheet)
{
    const int32_t f = in.Duplex.PaperPath;
    const int32_t sides = CeilDiv(in.Pages, perSheet);
    // A last sheet filled no further than its front has an empty back. At 2 pages a side, 5 pages
    // leave a remainder of 1 and need the blank, while 7 leave 3 and do not.
    const int32_t remainder = in.Pages % (2 * perSheet);
    const bool blankBack = remainder >= 1 && remainder <= perSheet;
    plan.Prompt(1, CeilDiv(in.Pages, 2 * perSheet) * in.Copies);
    plan.Start();
    // `Collate` is not consulted here: each pass goes through its complete set of sides once per
    // copy.
    for (int32_t copy = 0; copy < in.Copies; ++copy) {
        if (f == 1 || f == 2) {
            for (int32_t side = f == 1 ? 0 : 1; side < sides; side += 2)
                plan.Side(side);
            if (blankBack)
                plan.BlankSide();
        } else {
            if (blankBack)
                plan.BlankSide();
            for (int32_t side : Positions(sides, f == 0 ? 0 : 1, true))
                plan.Side(side);
        }
    }
    plan.End();
    plan.Prompt(2, CeilDiv(in.Pages, 2 * perSheet) * in.Copies);
    plan.Start();
    for (int32_t copy = 0; copy < in.Copies; ++copy)
        for (int32_t side : Positions(sides, f <= 1 ? 1 : 0, true))
            plan.Side(side);
    plan.End();
}

// A duplex unit gets all sides in order in one job; otherwise even and odd sides go out in two
// passes, ordered by the paper path as in the other manual plans. If BookletSides returns nothing,
// the jobs hold no pages.
static void PlanBooklets(TPlanner& plan, const TPlanInput& in, int32_t perSheet)
{
    const std::vector<int32_t> entries = BookletEntries(in.Pages, in.PagesPerBooklet, perSheet);
    const std::vector<std::vector<int32_t>> sides = BookletSides(entries, perSheet, in.Columns);
    const auto count = int32_t(sides.size());
    auto side = [&](int32_t s) {
        for (int32_t position : sides[size_t(s)])
            plan.Page(position);
    };
    if (in.Duplex.DuplexUnit) {
        plan.Start();
        for (int32_t copy = 0; copy < in.Copies; ++copy)
            for (int32_t s = 0; s < count; ++s) {
                // Cut lines go on one side of a sheet: here the even side, and in the manual case
                // each side of the second pass.
                if (s % 2 == 0)
                    plan.Cut();
                side(s);
            }
        plan.End();
        return;
    }
    const int32_t f = in.Duplex.PaperPath;
    const int32_t sheets = int32_t(entries.size() / size_t(2 * perSheet)) * in.Copies;
    plan.Prompt(1, sheets);
    plan.Start();
    for (int32_t copy = 0; copy < in.Copies; ++copy)
        for (int32_t s : Positions(count, (f == 1 || f == 0) ? 0 : 1, f == 0 || f == 3))
            side(s);
    plan.End();
    plan.Prompt(2, sheets);
    plan.Start();
    for (int32_t copy = 0; copy < in.Copies; ++copy)
        for (int32_t s : Positions(count, f <= 1 ? 1 : 0, true)) {
            plan.Cut();
            side(s);
        }
    plan.End();
}

std::vector<TPlanStep> BuildPrintPlan(const TPlanInput& input)
{
    // The limits go into a copy because the planner reads the copy count through its reference:
    // negative page counts become 0, and at least one copy prints.
    TPlanInput in = input;
    in.Pages = std::max(0, in.Pages);
    in.Copies = std::max(1, in.Copies);
    const int32_t perSheet = std::max(1, in.PagesPerSheet);
    TPlanner plan(in);
    // The order of the tests matters: booklets win over two-sided printing, and a duplex unit over
    // the manual passes. At 4 pages a side, 4 pages print one-sided and 5 take the manual way.
    if (in.Booklets)
        PlanBooklets(plan, in, perSheet);
    else if (in.TwoSided && in.Duplex.DuplexUnit)
        PlanDuplexUnit(plan, in);
    else if (in.TwoSided && perSheet == 1 && in.Pages > 1)
        PlanManualSingle(plan, in);
    else if (in.TwoSided && perSheet > 1 && in.Pages > perSheet)
        PlanManualSheets(plan, in, perSheet);
    else
        PlanOneSided(plan, in);
    return plan.Take();
}

// Pairs the outermost remaining pages, working inwards and swapping left and right at every other
// pair. Eight pages give 7 0, 1 6, 5 2, 3 4, two pairs for each folded sheet.
std::vector<int32_t> BookletEntries(int32_t pages, int32_t pagesPerBooklet, int32_t pagesPerSheet)
{
    std::vector<int32_t> entries;
    if (pages <= 0)
        return entries;
    auto roundUp4 = [](int32_t n) {
        return int32_t((int64_t(n) + 3) / 4 * 4);
    };
    const int32_t perBooklet = pagesPerBooklet > 0 ? roundUp4(pagesPerBooklet) : roundUp4(pages);
    for (int32_t start = 0; start < pages; start += perBooklet) {
        // The last booklet is only as long as its pages need: 18 pages in booklets of 16 leave 2,
        // which take 4 entries: blank, 16, 17, blank.
        const int32_t size = std::min(perBooklet, roundUp4(pages - start));
        auto at = [&](int32_t position) {
            return position < pages ? position : BlankPage;
        };
        for (int32_t i = 0; i < size / 2; ++i) {
            const int32_t outer = start + size - 1 - i, inner = start + i;
            entries.push_back(at(i % 2 == 0 ? outer : inner));
            entries.push_back(at(i % 2 == 0 ? inner : outer));
        }
    }
    // Blanks fill up whole sheets, front and back, because BookletSides returns nothing for any
    // other length. At 4 per side, 12 entries grow to 16.
    const size_t sheet = size_t(2 * std::max(2, pagesPerSheet));
    while (entries.size() % sheet != 0)
        entries.push_back(BlankPage);
    return entries;
}

// Deals the pairs out over the grid so that stacked sheets, once cut, give piles of consecutive
// pairs. Eight entries at 4 per side in 2 columns make side 0 from entries 0 1 4 5 and side 1 from
// 2 3 6 7.
std::vector<std::vector<int32_t>> BookletSides(const std::vector<int32_t>& entries, int32_t pagesPerSheet,
                                               int32_t columns)
{
    std::vector<std::vector<int32_t>> sides;
    const int32_t n = std::max(2, pagesPerSheet);
    const int32_t pairsPerSide = n / 2;
    const auto count = int32_t(entries.size());
    // Pairs must stay side by side, so an odd number of columns gives no sides.
    if (count == 0 || count % (2 * n) != 0 || columns < 2 || columns % 2 != 0)
        return sides;
    // The entries fall into one block per pair slot, each as long as the sides need: blocks of the
    // padded entry count's share, so that no two sides take the same pair.
    const int32_t block = count / pairsPerSide;
    const int32_t pairsPerRow = columns / 2;
    for (int32_t s = 0; s < count / n; ++s) {
        std::vector<int32_t> cells;
        for (int32_t i = 0; i < pairsPerSide; ++i) {
            // Odd sides are backs, where left and right are exchanged, so the pairs of each row
            // are taken in reverse: with 4 columns, slots 0 1 2 3 use blocks 1 0 3 2. This puts
            // each pair behind the one it belongs to.
            const int32_t j = s % 2 == 0 ? i : i + pairsPerRow - 2 * (i % pairsPerRow) - 1;
            const int32_t entry = s * 2 + j * block;
            cells.push_back(entries[size_t(entry)]);
            cells.push_back(entries[size_t(entry) + 1]);
        }
        sides.push_back(std::move(cells));
    }
    return sides;
}

} // namespace docwindow
