#pragma once

// The control board's pages by name. A page's value is its index: it fixes the page's place on the
// page selector, its bit in the settings' page sets ("DisCBTabs", "CBTabs2") and the command that
// shows it (the first page's command plus the index). The settings file stores pages under numbers
// of their own (see ColorModes.h).

#include <cstdint>

namespace platform {

enum class TBoardPageId : int32_t {
    DocumentMap,
    Bookmarks,
    IndexMarks,
    Sections,
    Styles,
    Lists,
    RevealFormatting,
    Selection,
    Find,
    FormatPalette,
    Inserts,
};

/// The number of pages, one per `TBoardPageId`.
constexpr int ControlBoardPageCount = int(TBoardPageId::Inserts) + 1;

/// The page's index (its place on the selector and its bit in a page set).
constexpr int32_t BoardPageIndex(TBoardPageId page)
{
    return int32_t(page);
}
/// The page of an index from 0 to `ControlBoardPageCount` - 1.
constexpr TBoardPageId BoardPageAt(int32_t index)
{
    return TBoardPageId(index);
}
/// The page's bit in a page set.
constexpr int32_t BoardPageBit(TBoardPageId page)
{
    return int32_t(1) << BoardPageIndex(page);
}

} // namespace platform
