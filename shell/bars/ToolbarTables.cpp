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

// The classic style's bar 7; every other bar's default list is its category's (shell/commands).
namespace defaultbars {
// The order is the order on the bar. The separator and line-break entries are ordinary members of
// the list, so code that walks it meets them as commands. BarLineBreak, the 26th entry, divides
// the list: 25 entries from FileNew to Help come before it and 20 from StyleByName to
// FontColourMode after it. The array has static storage, so the span that DefaultBarCommands
// returns over it stays valid for the whole run.
static constexpr auto Classic = CommandNumbers({TCommandId::FileNew,
                                                TCommandId::FileOpen,
                                                TCommandId::FileSave,
                                                TCommandId::SendByEmail,
                                                TCommandId::AddToFavorites,
                                                TCommandId::BarSeparator,
                                                TCommandId::FilePrint,
                                                TCommandId::PrintPreview,
                                                TCommandId::SpellCheck,
                                                TCommandId::BarSeparator,
                                                TCommandId::EditCut,
                                                TCommandId::EditCopy,
                                                TCommandId::EditPaste,
                                                TCommandId::FormatPainter,
                                                TCommandId::BarSeparator,
                                                TCommandId::Undo,
                                                TCommandId::Redo,
                                                TCommandId::BarSeparator,
                                                TCommandId::InsertSpecialCharacter,
                                                TCommandId::InsertHyperlink,
                                                TCommandId::InsertTable,
                                                TCommandId::Columns,
                                                TCommandId::BarSeparator,
                                                TCommandId::ShowFormattingMarks,
                                                TCommandId::Help,
                                                TCommandId::BarLineBreak,
                                                TCommandId::StyleByName,
                                                TCommandId::FontName,
                                                TCommandId::FontSize,
                                                TCommandId::BarSeparator,
                                                TCommandId::Bold,
                                                TCommandId::Italic,
                                                TCommandId::Underline,
                                                TCommandId::BarSeparator,
                                                TCommandId::AlignLeft,
                                                TCommandId::AlignCentre,
                                                TCommandId::AlignRight,
                                                TCommandId::AlignJustify,
                                                TCommandId::BarSeparator,
                                                TCommandId::Numbering,
                                                TCommandId::Bullets,
                                                TCommandId::DecreaseLeftIndent,
                                                TCommandId::IncreaseLeftIndent,
                                                TCommandId::BarSeparator,
                                                TCommandId::Highlighting,
                                                TCommandId::FontColourMode});
// Counts separators and the line break too. Adding or removing an entry stops the build until the
// number here is changed with it.
static_assert(std::size(Classic) == 46);
} // namespace defaultbars

// Indexed by bar, as DefaultSideRows reads it: bar 0 has 3 rows, bar 5 has 2, bar 7 has 1. A list
// longer than BarCount does not compile, but a shorter one is silently filled with zeros, so a new
// bar needs its own value here and in WidthGroupOfBar.
static constexpr std::array<int32_t, BarCount> SideRowDefaults = {
    3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 2, 1, 2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 2};

// Default widths at 96 dots per inch, by width group, in the columns small, small reduced,
// normal, normal reduced, large, large reduced.
using TWidthRow = std::array<int16_t, 6>;
// A row's position is its group number, which WidthGroupOfBar stores; a row put in the middle
// would therefore shift the group of every bar that points past it. Groups 5 and 9 have no
// narrower reduced widths, and group 9 keeps 270 in all six columns.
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
// Bar index to row of WidthGroups: bars 0 and 3 share group 0, bars 7 to 9 share group 5. Every
// value must be an existing row, as DefaultBarWidth96 uses it without a check. A missing last
// entry would become 0 and quietly give that bar the widths of group 0.
static constexpr std::array<uint8_t, BarCount> WidthGroupOfBar = {
    0, 1, 2, 0, 2, 3, 4, 5, 5, 5, 6, 3, 3, 3, 6, 7, 7, 7, 3, 7, 3, 6, 3, 3, 3, 6, 6, 6, 6, 6, 8, 9};
// One row for all bars, in the same columns as WidthGroups. The numbers equal those of group 2 but
// are a separate copy, so changing one leaves the other as it was.
static constexpr TWidthRow SideWidths = {146, 126, 163, 143, 181, 161};

// One row serves two questions: being in the table makes a command a combo for IsComboCommand, and
// Widths, in the columns of WidthGroups, is what DefaultComboWidth96 answers.
struct TComboDefault {
    TCommandId Command;
    TWidthRow Widths;
};
// Every width is above zero, which keeps the 0 that DefaultComboWidth96 returns for other commands
// unambiguous. OutlineLevel has the same width in all six columns.
static constexpr TComboDefault ComboDefaults[] = {
    {TCommandId::ZoomTo, {60, 54, 68, 62, 76, 70}},
    {TCommandId::StyleByName, {128, 112, 143, 128, 161, 145}},
    {TCommandId::OutlineLevel, {95, 95, 95, 95, 95, 95}},
    // Wide enough for "Times New Roman" whole in the interface font (DejaVu Sans, 12 pixels) beside
    // the arrow, whatever the size of the pictures.
    {TCommandId::FontName, {143, 143, 153, 143, 166, 158}},
    {TCommandId::FontSize, {44, 42, 46, 42, 51, 45}},
};

// Only membership counts, as HasArrowPart searches the whole list; the order has no effect.
static constexpr auto ArrowPartCommands = CommandNumbers({TCommandId::FileNew,
                                                          TCommandId::FileOpen,
                                                          TCommandId::FileSaveAs,
                                                          TCommandId::SendByEmail,
                                                          TCommandId::Options,
                                                          TCommandId::AutoCorrect,
                                                          TCommandId::AddToFavorites,
                                                          TCommandId::EditPaste,
                                                          TCommandId::CollectorStoresEverything,
                                                          TCommandId::ConvertKeyboardLayout,
                                                          TCommandId::InsertDate,
                                                          TCommandId::InsertTime,
                                                          TCommandId::InsertSpecialCharacter,
                                                          TCommandId::InsertPicture,
                                                          TCommandId::InsertFile,
                                                          TCommandId::SelectAll,
                                                          TCommandId::FormatPainter,
                                                          TCommandId::Highlighting,
                                                          TCommandId::FontColourMode,
                                                          TCommandId::TextLanguage,
                                                          TCommandId::Columns,
                                                          TCommandId::InsertTable,
                                                          TCommandId::Bullets,
                                                          TCommandId::Numbering,
                                                          TCommandId::OutlineList,
                                                          TCommandId::Underline,
                                                          TCommandId::Help,
                                                          TCommandId::WebSite});
static_assert(std::size(ArrowPartCommands) == 28);

int32_t StoredBarId(int32_t index)
{
    return CategoryBarNumber(index);
}

int32_t BarIndexOfStoredId(int32_t storedId)
{
    // The category comes back as an unsigned byte, so it cannot be negative, and one comparison
    // with BarCount is enough to turn away every value that is no bar.
    const uint8_t index = CommandBarCategory(storedId);
    // Callers have to test for -1 before using the result as an index: DefaultSideRows and
    // DefaultBarWidth96 would clamp it to bar 0 and answer with that bar's values.
    return index < BarCount ? int32_t(index) : -1;
}

std::u16string_view BarName(int32_t index, TToolbarStyle style)
{
    // Only the pair of classic style and ClassicBarIndex has a name of its own; the same index in
    // another style takes its category's name, as DefaultBarCommands does with the list.
    if (style == TToolbarStyle::Classic && index == ClassicBarIndex)
        return u"Barres d'outils classiques";
    return CommandCategory(index).Name;
}

int32_t DefaultSideRows(int32_t index)
{
    // An index outside the table takes the nearest end: -1 gives the 3 rows of bar 0, and anything
    // from BarCount on gives the last bar's value.
    return SideRowDefaults[size_t(std::clamp(index, 0, BarCount - 1))];
}

std::span<const int32_t> DefaultBarCommands(int32_t index, TToolbarStyle style)
{
    if (style == TToolbarStyle::Classic && index == ClassicBarIndex)
        return defaultbars::Classic;
    // Unlike the size lookups, which clamp, an index out of range gives an empty list here, so a
    // wrong index never shows another bar's commands. The test has to stand before CommandCategory
    // is asked.
    if (index < 0 || index >= BarCount)
        return {};
    return CommandCategory(index).DefaultBar;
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
    // Two lookups, bar to group and group to width: bar 10 is in group 6, so column 4 (large)
    // gives 46. The bar index is clamped, but the column is not and must be 0 to 5.
    return WidthGroups[WidthGroupOfBar[size_t(std::clamp(index, 0, BarCount - 1))]][size_t(column)];
}

int32_t DefaultSideWidth96(int32_t column)
{
    // The column must be 0 to 5; it is not checked.
    return SideWidths[size_t(column)];
}

int32_t DefaultComboWidth96(int32_t command, int32_t column)
{
    // For FontSize and column 2 (normal) this gives 46. The column is used only once a command
    // matches, and must then be 0 to 5.
    for (const TComboDefault& combo : ComboDefaults)
        if (combo.Command == command)
            return combo.Widths[size_t(column)];
    // No combo of that command: 0 stands for "no default width", in step with IsComboCommand
    // returning false.
    return 0;
}

} // namespace shell
