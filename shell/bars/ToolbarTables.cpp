// The bar catalogue: default command lists, default widths and the commands that bars show
// specially.

#include "shell/bars/TToolbarSettings.h"

#include "shell/bars/BarsInternal.h"

#include "shell/commands/CommandTables.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace shell {

namespace defaultbars {
static constexpr int32_t File[] = {100, 120,   180, 1260, 200, 300, 240, 260,  290,  280, 125,
                                   265, 12310, 123, 231,  230, 202, 220, 1311, 1312, 233, 160};
static constexpr int32_t Edit[] = {3840, 3860, 3640, 3420, 3340, 3360, 3200, 3740, 8050,
                                   3920, 3500, 3680, 3925, 3745, 5250, 4040, 3930, 3931,
                                   3880, 3900, 4500, 6400, 3440, 3445, 3460, 3480, 3485};
static constexpr int32_t Font[] = {212100, 212200, 12120, 12140, 12160, 12170, 704,   705,   702,
                                   12180,  12200,  12380, 12400, 12215, 12210, 12150, 12171, 12360,
                                   12340,  12240,  12220, 12020, 12040, 12320, 12000};
static constexpr int32_t Paragraph[] = {209050, 9080, 9081, 9082, 9083, 9320, 9321, 9322, 9120,
                                        9100,   9170, 9235, 9180, 9200, 9220, 9300, 9270, 9271,
                                        9272,   9310, 9020, 9040, 9260, 9285, 9000};
static constexpr int32_t Insert[] = {3580, 3540, 3560, 3620, 3600, 15600, 5050, 4540, 4531,  15900, 3520,
                                     4600, 5300, 5295, 5051, 5052, 3630,  5000, 3590, 15750, 5100,  3595};
static constexpr int32_t View[] = {6000, 7000,  6500,  7200,  6060,  6065, 6020,
                                   8120, 90400, 90000, 90020, 90040, 8125, 8110};
static constexpr int32_t Tools[] = {800, 12440, 870, 850, 863, 600, 1200, 4120};
static constexpr int32_t LinkHistory[] = {4546, 4547, 4548};
static constexpr int32_t Hyperlink[] = {4541, 4545, 4550, 4555, 4560, 4565, 4561};
static constexpr int32_t Contents[] = {4601, 4650, 4640, 4645, 4620, 4655, 4630};
static constexpr int32_t Index[] = {5330, 5334, 5332, 5333, 5331, 5335};
static constexpr int32_t Project[] = {1313, 1314, 1316, 1315};
static constexpr int32_t HeaderFooter[] = {7400, 7401, 7350, 3570, 3571, 15700, 7340, 7300, 7410};
static constexpr int32_t Bullets[] = {9560, 9562, 9564, 9370, 9371, 9380, 9340, 9341, 9535, 9530, 9531, 9532};
static constexpr int32_t Numbers[] = {9561, 9563, 9565, 9372, 9373, 9381, 9342, 9343, 9536, 9350, 9351};
static constexpr int32_t SideBySide[] = {90405, 90401, 90402, 90403, 90406, 90407};
static constexpr int32_t Table[] = {16000, 15950, 16100, 16170, 16110, 15940, 16180,
                                    16111, 16150, 16156, 16155, 16190, 16112, 16160};
static constexpr int32_t Picture[] = {15001, 3700, 15045, 15046, 15049, 15047, 15092, 15093};
static constexpr int32_t Rule[] = {15110, 15115, 15120};
static constexpr int32_t Footnote[] = {5074, 5075, 5080, 5085, 5058, 5063};
static constexpr int32_t Endnote[] = {5074, 5076, 5081, 5086, 5057, 5064};
static constexpr int32_t Notes[] = {5074, 5059, 5080, 5085, 5081, 5086, 5062};
static constexpr int32_t SectionBreak[] = {15640, 15641, 15642, 15643};
static constexpr int32_t Spot[] = {8121, 8122};
static constexpr int32_t Split[] = {8126, 8127, 8128};
static constexpr int32_t DropCap[] = {15130, 15131, 15132};
static constexpr int32_t Preview[] = {703, 291};
static constexpr int32_t Help[] = {100000, 101120, 640};
static constexpr int32_t Classic[] = {
    100,    120,    180,    300,    1260,   150100, 280,   290,    800,   150100, 3420,   3340,
    3360,   702,    150100, 3840,   3860,   150100, 3580,  4540,   15900, 15600,  150100, 6000,
    100000, 150101, 209050, 212100, 212200, 150100, 12120, 12140,  12160, 150100, 9080,   9081,
    9082,   9083,   150100, 9321,   9320,   9120,   9100,  150100, 704,   705};
static_assert(std::size(Classic) == 46);
} // namespace defaultbars

static const std::array<std::span<const int32_t>, BarCount>& DefaultLists()
{
    using namespace defaultbars;
    static const std::array<std::span<const int32_t>, BarCount> lists = {{
        File,    Edit,         Font,        Paragraph, Insert,   View,    Tools,    {},
        {},      {},           LinkHistory, Hyperlink, Contents, Index,   Project,  HeaderFooter,
        Bullets, Numbers,      SideBySide,  Table,     Picture,  Rule,    Footnote, Endnote,
        Notes,   SectionBreak, Spot,        Split,     DropCap,  Preview, Help,     {},
    }};
    return lists;
}

static constexpr std::array<int32_t, BarCount> SideRowDefaults = {
    3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 2, 1, 2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 2};

// Default widths at 96 dots per inch, by width group, in the columns small, small reduced,
// normal, normal reduced, large, large reduced.
using TWidthRow = std::array<int16_t, 6>;
static constexpr TWidthRow WidthGroups[] = {
    {138, 118, 153, 134, 171, 151}, // 0: files, paragraph
    {114, 98, 127, 111, 141, 125},  // 1: editing
    {146, 126, 163, 143, 181, 161}, // 2: font, insertion
    {70, 60, 78, 68, 86, 76},       // 3: view and the middle-sized contextual bars
    {82, 70, 91, 79, 101, 89},      // 4: tools
    {125, 125, 150, 150, 180, 180}, // 5: the user bars
    {38, 32, 42, 36, 46, 40},       // 6: the small contextual bars
    {102, 88, 114, 100, 126, 112},  // 7: the larger contextual bars
    {50, 42, 55, 47, 61, 53},       // 8: help
    {270, 270, 270, 270, 270, 270}, // 9: the document bar
};
static constexpr std::array<uint8_t, BarCount> WidthGroupOfBar = {
    0, 1, 2, 0, 2, 3, 4, 5, 5, 5, 6, 3, 3, 3, 6, 7, 7, 7, 3, 7, 3, 6, 3, 3, 3, 6, 6, 6, 6, 6, 8, 9};
static constexpr TWidthRow SideWidths = {146, 126, 163, 143, 181, 161};

struct TComboDefault {
    int32_t Command;
    TWidthRow Widths;
};
static constexpr TComboDefault ComboDefaults[] = {
    {206100, {60, 54, 68, 62, 76, 70}}, {209050, {128, 112, 143, 128, 161, 145}},
    {209150, {95, 95, 95, 95, 95, 95}}, {212100, {88, 75, 103, 93, 116, 108}},
    {212200, {44, 42, 46, 42, 51, 45}},
};

static constexpr int32_t ArrowPartCommands[] = {
    100,  120,  200, 300, 640, 850,   1260,  3360,  3485, 3960, 3540, 3560,  3580,   3600,
    3620, 3740, 702, 704, 705, 12440, 15600, 15900, 9320, 9321, 9322, 12160, 100000, 101120};
static_assert(std::size(ArrowPartCommands) == 28);

int32_t StoredBarId(int32_t index)
{
    return CategoryBarNumber(index);
}

int32_t BarIndexOfStoredId(int32_t storedId)
{
    const uint8_t index = CommandBarCategory(storedId);
    return index < BarCount ? int32_t(index) : -1;
}

std::u16string_view BarName(int32_t index, TToolbarStyle style)
{
    if (style == TToolbarStyle::Classic && index == ClassicBarIndex)
        return u"Barres d'outils classiques";
    return CommandCategory(index).Name;
}

int32_t DefaultSideRows(int32_t index)
{
    return SideRowDefaults[size_t(std::clamp(index, 0, BarCount - 1))];
}

std::span<const int32_t> DefaultBarCommands(int32_t index, TToolbarStyle style)
{
    if (style == TToolbarStyle::Classic && index == ClassicBarIndex)
        return defaultbars::Classic;
    if (index < 0 || index >= BarCount)
        return {};
    return DefaultLists()[size_t(index)];
}

bool HasArrowPart(int32_t command)
{
    return std::find(std::begin(ArrowPartCommands), std::end(ArrowPartCommands), command) !=
           std::end(ArrowPartCommands);
}

bool IsComboCommand(int32_t command)
{
    return std::any_of(std::begin(ComboDefaults), std::end(ComboDefaults),
                       [command](const TComboDefault& combo) { return combo.Command == command; });
}

int32_t DefaultBarWidth96(int32_t index, int32_t column)
{
    return WidthGroups[WidthGroupOfBar[size_t(std::clamp(index, 0, BarCount - 1))]][size_t(column)];
}

int32_t DefaultSideWidth96(int32_t column)
{
    return SideWidths[size_t(column)];
}

int32_t DefaultComboWidth96(int32_t command, int32_t column)
{
    for (const TComboDefault& combo : ComboDefaults)
        if (combo.Command == command)
            return combo.Widths[size_t(column)];
    return 0;
}

} // namespace shell
