/*
 * Works out how the pages of a job share a sheet, with no state kept between calls. ArrangeSheet
 * settles the sheet's orientation and grid for the job; PageScale then fits one page into a cell
 * of that grid, and PageMarginFactor finds how much smaller it must get for the unprintable
 * borders. PlaceInCell takes both factors and gives the final position. Sizes are in twips, except
 * in PlaceInCell, which works in device pixels. A page needs the same `turned` value in all these
 * calls, or its scale and position disagree.
 */
#include "docwindow/print/SheetArrangement.h"

#include <algorithm>
#include <array>
#include <span>

namespace docwindow {

namespace {

struct TGrid {
    int32_t Columns;
    int32_t Rows;
};

} // namespace

// The grids tried for each number of pages per sheet, in order.
static std::span<const TGrid> GridCandidates(int32_t pagesPerSheet)
{
    static constexpr TGrid one[] = {{1, 1}};
    // Columns come first, then rows. The order within a list decides ties, because ArrangeSheet
    // keeps the first of equal scales.
    static constexpr TGrid two[] = {{1, 2}, {2, 1}};
    static constexpr TGrid four[] = {{2, 2}};
    static constexpr TGrid six[] = {{2, 3}, {3, 2}};
    static constexpr TGrid eight[] = {{2, 4}, {4, 2}};
    static constexpr TGrid sixteen[] = {{2, 8}, {4, 4}, {8, 2}};
    switch (pagesPerSheet) {
    case 2:
        return two;
    case 4:
        return four;
    case 6:
        return six;
    case 8:
        return eight;
    case 16:
        return sixteen;
    // Any unlisted number, such as 0 or 3, gets the single-cell grid.
    default:
        return one;
    }
}

int32_t PagesPerSheetOfItem(int32_t item)
{
    if (item < 0 || item >= int32_t(std::size(PagesPerSheetChoices)))
        return 1;
    return PagesPerSheetChoices[item];
}

// Two A4 portrait pages (11906 x 16838) on A4 paper show the choice: both grids give 0.5 on a
// portrait sheet, while on a landscape one 1 x 2 gives about 0.35 and 2 x 1 about 0.71, so
// landscape with two columns wins.
TSheetArrangement ArrangeSheet(const std::vector<TJobPageSize>& pages, int32_t pagesPerSheet,
                               host::TSize chosenPaper)
{
    TSheetArrangement sheet;
    // Every grid in a list has the same product, so the first one serves; an unlisted number
    // becomes 1 here.
    sheet.PagesPerSheet =
        GridCandidates(pagesPerSheet).front().Columns * GridCandidates(pagesPerSheet).front().Rows;
    // An empty list must be tested apart, since all_of is true for no elements.
    sheet.AllLandscape =
        !pages.empty() &&
        std::all_of(pages.begin(), pages.end(), [](const TJobPageSize& page) { return page.Landscape; });
    // The largest page, a landscape page counted turned unless every page is landscape.
    int32_t widest = 1, tallest = 1;
    // The widest and the tallest may come from different pages; the box they form holds each page,
    // so the chosen grid suits mixed sizes.
    for (const TJobPageSize& page : pages) {
        const bool turned = page.Landscape && !sheet.AllLandscape;
        widest = std::max(widest, turned ? page.Height : page.Width);
        tallest = std::max(tallest, turned ? page.Width : page.Height);
    }
    int32_t shortSide = 0, longSide = 0;
    if (chosenPaper.Cx > 0 && chosenPaper.Cy > 0) {
        shortSide = std::min(chosenPaper.Cx, chosenPaper.Cy);
        longSide = std::max(chosenPaper.Cx, chosenPaper.Cy);
    } else if (!pages.empty()) {
        shortSide = std::min(pages.front().Width, pages.front().Height);
        longSide = std::max(pages.front().Width, pages.front().Height);
    }
    shortSide = std::max(shortSide, 1);
    longSide = std::max(longSide, 1);
    sheet.SheetWidth = shortSide;
    sheet.SheetHeight = longSide;
    if (pagesPerSheet <= 1) {
        // One page per sheet: each page on its own paper; the sheet is only the chosen paper's size.
        sheet.SheetLandscape = !pages.empty() && pages.front().Landscape;
        if (sheet.SheetLandscape)
            std::swap(sheet.SheetWidth, sheet.SheetHeight);
        return sheet;
    }
    // Starting below any possible scale lets the first candidate fill in the fields.
    double best = -1;
    for (const bool landscape : {false, true}) {
        const int32_t width = landscape ? longSide : shortSide;
        const int32_t height = landscape ? shortSide : longSide;
        for (const TGrid& grid : GridCandidates(pagesPerSheet)) {
            const double scale =
                std::min(double(width) / widest / grid.Columns, double(height) / tallest / grid.Rows);
            if (scale > best) {
                best = scale;
                sheet.Columns = grid.Columns;
                sheet.Rows = grid.Rows;
                sheet.SheetLandscape = landscape;
                sheet.SheetWidth = width;
                sheet.SheetHeight = height;
            }
        }
    }
    return sheet;
}

// The result may exceed 1, so a small page is enlarged to fill its cell.
double PageScale(const TSheetArrangement& sheet, int32_t sheetWidth, int32_t sheetHeight,
                 const TJobPageSize& page, bool turned)
{
    const double width = std::max(1, turned ? page.Height : page.Width);
    const double height = std::max(1, turned ? page.Width : page.Height);
    return std::min(double(sheetWidth) / sheet.Columns / width, double(sheetHeight) / sheet.Rows / height);
}

// Each side that falls short asks for a factor that moves the page's edge inwards by the
// shortfall. With length 12000, margin 200 and border 500 it is (12000 + 400 - 1000) / 12000 =
// 0.95, and half of the lost 600 is the missing 300.
double PageMarginFactor(const TJobPageSize& page, const TSideLengths& margins, const TSideLengths& borders,
                        int32_t cellWidth, int32_t cellHeight, double scale, bool turned)
{
    // The borders are divided by the scale below, so it must not be zero.
    scale = std::max(scale, 1e-6);
    const double placedWidth = (turned ? page.Height : page.Width) * scale;
    const double placedHeight = (turned ? page.Width : page.Height) * scale;
    // The sheet's borders less half the room around the scaled page, in the page's twips.
    const double roomX = std::max(0.0, cellWidth - placedWidth) / 2;
    // A page larger than its cell has no room; a negative value would count as extra border.
    const double roomY = std::max(0.0, cellHeight - placedHeight) / 2;
    const double sheetLeft = (borders.Left - roomX) / scale, sheetRight = (borders.Right - roomX) / scale;
    const double sheetTop = (borders.Top - roomY) / scale, sheetBottom = (borders.Bottom - roomY) / scale;
    // A page turned a quarter to the left: its left side lands on the sheet's bottom, its top on
    // the sheet's left.
    const double left = turned ? sheetBottom : sheetLeft;
    const double top = turned ? sheetLeft : sheetTop;
    const double right = turned ? sheetTop : sheetRight;
    const double bottom = turned ? sheetRight : sheetBottom;
    const double width = std::max(1, page.Width), height = std::max(1, page.Height);
    double factor = 1;
    auto side = [&](double margin, double border, double length) {
        if (margin < border)
            factor = std::min(factor, (length + 2 * margin - 2 * border) / length);
    };
    side(margins.Left, left, width);
    side(margins.Right, right, width);
    side(margins.Top, top, height);
    side(margins.Bottom, bottom, height);
    // A border of half the page or more can drive the factor to zero or below; the lower limit
    // keeps it positive.
    return std::clamp(factor, MinMarginScale, 1.0);
}

TCellPlacement PlaceInCell(const TSheetArrangement& sheet, int32_t cell, double sheetWidth,
                           double sheetHeight, double pageWidth, double pageHeight, double scale,
                           double marginScale, bool turned)
{
    const int32_t perSheet = std::max(1, sheet.Columns * sheet.Rows);
    // Cell numbers may run on over several sheets: with four cells, 5 becomes 1, and the added
    // `perSheet` turns -1 into 3.
    const int32_t index = ((cell % perSheet) + perSheet) % perSheet;
    const int32_t column = index % sheet.Columns;
    const int32_t row = index / sheet.Columns;
    const double cellWidth = sheetWidth / sheet.Columns;
    const double cellHeight = sheetHeight / sheet.Rows;
    const double placedWidth = (turned ? pageHeight : pageWidth) * scale;
    const double placedHeight = (turned ? pageWidth : pageHeight) * scale;
    const double left = column * cellWidth + (cellWidth - placedWidth) / 2;
    const double top = row * cellHeight + (cellHeight - placedHeight) / 2;
    // Shrinking for the margins keeps the sheet's layout, smaller, about the sheet's centre.
    TCellPlacement placement;
    // This scales about the sheet's centre, which stays put: on a sheet 1000 wide, a left of 100
    // at margin scale 0.9 becomes 90 + 50 = 140.
    placement.Left = left * marginScale + sheetWidth * (1 - marginScale) / 2;
    placement.Top = top * marginScale + sheetHeight * (1 - marginScale) / 2;
    placement.Scale = scale * marginScale;
    placement.Turned = turned;
    return placement;
}

} // namespace docwindow
