#pragma once

// How the pages of a print job share a sheet: the grid of several pages per sheet, the scale of a
// page in its cell, where it stands on the sheet, and how much a page must shrink so that its
// margins clear the printer's unprintable border.

#include "host/base/Geometry.h"

#include <cstdint>
#include <vector>

namespace docwindow {

/// A page of the job: its size as it lies (twips) and its orientation.
struct TJobPageSize {
    int32_t Width = 0;
    int32_t Height = 0;
    bool Landscape = false;
};

/// The choices of the pages-per-sheet list, by item index.
constexpr int32_t PagesPerSheetChoices[] = {1, 2, 4, 6, 8, 16};
/// The number of pages on a sheet for an item of that list (1 for an unknown one).
int32_t PagesPerSheetOfItem(int32_t item);

/// The sheet of a job and its grid.
struct TSheetArrangement {
    int32_t PagesPerSheet = 1;
    int32_t Columns = 1;
    int32_t Rows = 1;
    bool SheetLandscape = false;
    /// The sheet as it lies, twips (with one page per sheet: the chosen paper or the first page).
    int32_t SheetWidth = 0;
    int32_t SheetHeight = 0;
    /// Every listed page is landscape.
    bool AllLandscape = false;
    /// Landscape pages are turned a quarter to share a sheet with portrait ones.
    bool TurnsLandscapePages() const { return PagesPerSheet > 1 && !AllLandscape; }
};

/// Chooses the sheet and the grid for the listed pages: the chosen paper (portrait size in twips,
/// empty for none) else the first page's size, in portrait and then in landscape, each grid of
/// that number of pages in turn; the largest page scale wins, the first found on a tie.
TSheetArrangement ArrangeSheet(const std::vector<TJobPageSize>& pages, int32_t pagesPerSheet,
                               host::TSize chosenPaper);

/// The scale of a page (as placed: turned when `turned`) in a cell of a sheet of that size.
double PageScale(const TSheetArrangement& sheet, int32_t sheetWidth, int32_t sheetHeight,
                 const TJobPageSize& page, bool turned);

/// Left, top, right and bottom distances in twips.
struct TSideLengths {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

/// The smallest margin scale a job uses: a page narrower than its borders still prints.
constexpr double MinMarginScale = 1.0 / 16;

/// The factor (MinMarginScale .. 1) by which a page must shrink so that its margins (top and
/// bottom: the header and footer distances where the page has them) clear the sheet's unprintable
/// borders (as the sheet lies), less half the room the page at `scale` leaves in its cell; a
/// turned page meets the borders of the sheet sides its own sides land on. 1 when none is too small.
double PageMarginFactor(const TJobPageSize& page, const TSideLengths& margins, const TSideLengths& borders,
                        int32_t cellWidth, int32_t cellHeight, double scale, bool turned);

/// Where a page stands on the sheet, in sheet device pixels.
struct TCellPlacement {
    double Left = 0;
    double Top = 0;
    double Scale = 1;
    bool Turned = false;
};

/// Places the page of cell `cell` (row by row) on a sheet of `sheetWidth` x `sheetHeight` device
/// pixels: centred in its cell at `scale`, then the whole sheet shrunk about its centre by the
/// margin scale. `pageWidth` and `pageHeight` are the page's own device pixels, unturned.
TCellPlacement PlaceInCell(const TSheetArrangement& sheet, int32_t cell, double sheetWidth,
                           double sheetHeight, double pageWidth, double pageHeight, double scale,
                           double marginScale, bool turned);

} // namespace docwindow
