#pragma once

// The control board's arithmetic, free of widgets: which board shows which page, the width rules
// and the page selector's rows. The pages themselves are rows of BoardPageTable.h.

#include "host/base/Geometry.h"
#include "platform/CommandIds.h"
#include "platform/settings/BoardPageId.h"

#include <cstdint>
#include <vector>

namespace platform {
struct TViewOptions;
}

namespace panels::board {

constexpr int32_t PageCount = platform::ControlBoardPageCount;
/// The page selector's buttons carry these ids: the first page's, then one a page.
constexpr int32_t FirstPageButtonId = platform::Id(platform::TCommandId::BoardPageFirstElement);
/// The most commands a page shows under it.
constexpr int32_t PageCommandSlots = 7;

/// The pages a board lists on its selector, in index order: not hidden, and on the second board
/// exactly when `board` is 1.
std::vector<int32_t> PagesOfBoard(const platform::TViewOptions& view, int32_t board);
/// The board's current page as the settings keep it.
int32_t CurrentPageOfBoard(const platform::TViewOptions& view, int32_t board);
/// The extra width of a board beyond the least width, pixels (never negative).
int32_t BoardExtraWidth(const platform::TViewOptions& view, int32_t board);
void SetBoardExtraWidth(platform::TViewOptions& view, int32_t board, int32_t extra);
/// Two boards are shown.
bool HasTwoBoards(const platform::TViewOptions& view);
/// The board stands on the right of the documents.
bool BoardOnRight(const platform::TViewOptions& view, int32_t board);

/// The narrowest board: seven command buttons of the bars' button size and their gaps.
int32_t LeastBoardWidth(int32_t buttonSize, int32_t gap);
/// A board's width: the least width plus its extra width, at most half the screen, never less than
/// the least width.
int32_t BoardWidth(int32_t extra, int32_t buttonSize, int32_t gap, int32_t screenWidth);

/// The top row of a list that shows `rows` rows from `top` once it keeps row `current` in view,
/// moving as little as it can; `top` itself when `current` is -1.
int32_t KeepInView(int32_t current, int32_t top, int32_t rows);

/// The page selector laid out for `count` buttons in `usableWidth` pixels: the bar's width and
/// each button's rectangle relative to the bar. Rows are balanced (the bar is made just wide enough
/// for the longest row) and each row is centred in the bar.
struct TSelectorLayout {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<host::TRect> Buttons;
};
TSelectorLayout LayoutSelector(int32_t count, int32_t usableWidth, int32_t buttonSize, int32_t gap);

} // namespace panels::board
