// Reads any bytes as the control board's stored settings ("ControlBoard", "CBTab", "DisCBTabs",
// "CBTabs2", 4 bytes each, little-endian) and checks that reading them and making them consistent
// always leaves every page in exactly one of three states, a shown current page on each board, and
// settings that write back and read again as the same pages.

#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace platform;

static int32_t Word(const uint8_t* data, size_t size, size_t index)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        if (index * 4 + i < size)
            value |= uint32_t(data[index * 4 + i]) << (8 * i);
    return int32_t(value);
}

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

static bool In(int32_t set, int32_t page)
{
    return (uint32_t(set) >> page) & 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TViewOptions view;
    const int32_t board = Word(data, size, 0);
    // A byte outside its range reads as its default, as the settings store does.
    view.ControlBoard[0] = uint8_t(board & 0xFF) <= 1 ? uint8_t(board & 0xFF) : 1;
    view.ControlBoard[1] = uint8_t((board >> 8) & 0xFF) <= 2 ? uint8_t((board >> 8) & 0xFF) : 0;
    view.CBTab = Word(data, size, 1);
    view.DisCBTabs = Word(data, size, 2);
    view.CBTabs2 = Word(data, size, 3);
    ControlBoardPagesFromStored(view);
    ValidateControlBoardPages(view);

    constexpr int32_t AllPages = (1 << ControlBoardPageCount) - 1;
    const int32_t hidden = view.DisCBTabs & AllPages;
    Check(hidden != AllPages);
    const int32_t first = view.CBTab & 0xFFFF;
    Check(first >= 0 && first < ControlBoardPageCount && !In(hidden, first));
    if (view.ControlBoard[1] == 2) {
        Check(view.CBTabs2 != 0 && (view.CBTabs2 & ~AllPages) == 0);
        Check((view.CBTabs2 & hidden) == 0 && !In(view.CBTabs2, first));
        const int32_t second = (view.CBTab >> 16) & 0xFFFF;
        Check(second < ControlBoardPageCount && In(view.CBTabs2, second));
    } else {
        Check(view.CBTabs2 == 0);
    }

    // Written and read again, the same pages.
    TViewOptions stored = view;
    ControlBoardPagesToStored(stored);
    ControlBoardPagesFromStored(stored);
    ValidateControlBoardPages(stored);
    Check((stored.DisCBTabs & AllPages) == hidden && stored.CBTabs2 == view.CBTabs2 &&
          stored.CBTab == view.CBTab);
    return 0;
}
