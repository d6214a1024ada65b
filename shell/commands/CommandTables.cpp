/*
 * Holds the fixed tables behind the command categories, their bars and the format painter. A
 * category is known by its index, which is also its TCategory value; names and bar numbers are
 * arrays in that same order, and the command lists are fetched by it from the command rows.
 * Lookups run both ways, from index to category or bar number and from command or bar back to
 * index. The tables are constant once built, and the spans and references handed out point into
 * static storage.
 */
#include "shell/commands/CommandTables.h"

#include "shell/commands/CommandCategories.h"

#include "shell/commands/TCommandManager.h"

#include <algorithm>
#include <array>

namespace shell {

// Ties the count to the last enumerator, so DocumentBar must stay last and a new category needs a
// new count.
static_assert(CategoryCount == int32_t(TCategory::DocumentBar) + 1,
              "one name per category of the command rows");

// In the order of TCategory, since the index is cast to it. A missing name would still compile and
// leave an empty one at the end, while one too many fails to compile.
static constexpr std::u16string_view CategoryNames[CategoryCount] = {
    u"Fichier",
    u"Édition",
    u"Police",
    u"Paragraphe",
    u"Insertion",
    u"Affichage",
    u"Outils",
    u"Perso 1",
    u"Perso 2",
    u"Perso 3",
    u"Historique\rdes hyperliens",
    u"Hyperlien",
    u"Table\rdes matières",
    u"Index",
    u"Projet\rde documents",
    u"En-tête &\rpied de page",
    u"Liste à puces",
    u"Liste numérotée",
    u"Côte à côte",
    u"Tableau",
    u"Image",
    u"Ligne\rhorizontale",
    u"Note de\rbas de page",
    u"Note de fin",
    u"Note de bas de page\r& Note de fin",
    u"Saut de section",
    u"Spot",
    u"Fractionner",
    u"Lettrine",
    u"Aperçu avant\rimpression",
    u"Aide",
    u"Barre des documents",
};

static const std::array<TCommandCategory, CategoryCount>& Categories()
{
    // Built on the first call and kept; initialisation of a local static is thread-safe. The
    // entries hold views and spans, not copies, so what they point to must last as long as the
    // program.
    static const std::array<TCommandCategory, CategoryCount> categories = [] {
        std::array<TCommandCategory, CategoryCount> all;
        for (int32_t i = 0; i < CategoryCount; ++i)
            all[size_t(i)] = {CategoryNames[i], CategoryCommands(TCategory(i)),
                              CategoryDefaultBar(TCategory(i))};
        return all;
    }();
    return categories;
}

const TCommandCategory& CommandCategory(int32_t index)
{
    // An index out of range is clamped rather than refused: -1 gives the first category, 40 gives
    // the last one, 31.
    return Categories()[size_t(std::clamp(index, 0, CategoryCount - 1))];
}

int32_t CategoryOfCommand(int32_t id)
{
    // A command listed in several categories counts for the first one only. None becomes -1, so
    // that it can't be taken for an index.
    const TCategory category = FirstCategoryOf(id);
    return category == TCategory::None ? -1 : int32_t(category);
}

// By category index, and not simply index + 1: index 12 has bar 13, but 13 has 28 and 14 has 14.
// The numbers are stored, so changing one would make saved bars point to another category. Each of
// 1 to 32 appears exactly once, which lets CommandBarCategory invert the table.
static constexpr std::array<int32_t, CategoryCount> BarNumbers = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                                  12, 13, 28, 14, 15, 16, 17, 18, 19, 20, 29,
                                                                  21, 22, 23, 24, 30, 31, 32, 25, 26, 27};

int32_t CategoryBarNumber(int32_t index)
{
    return BarNumbers[size_t(std::clamp(index, 0, CategoryCount - 1))];
}

// The inverse of CategoryBarNumber: bar 28 gives 13 and bar 25 gives 29. A number in no category,
// such as 0 or 33, gives 255, which lies outside the indexes 0 to 31 and must be tested before use
// as one.
uint8_t CommandBarCategory(int32_t bar)
{
    // The numbers are unique, so searching from the end finds the same entry as searching from the
    // start.
    for (int32_t i = CategoryCount - 1; i >= 0; --i)
        if (BarNumbers[size_t(i)] == bar)
            return uint8_t(i);
    return 255;
}

// The order is visible to callers through FormatPainterCommands(). CommandNumbers turns the list
// into plain numbers at compile time.
static constexpr auto PainterCommands = CommandNumbers({TCommandId::FormatPainter,
                                                        TCommandId::ParagraphFormat,
                                                        TCommandId::AlignLeft,
                                                        TCommandId::AlignCentre,
                                                        TCommandId::AlignRight,
                                                        TCommandId::AlignJustify,
                                                        TCommandId::LineSpacingSingle,
                                                        TCommandId::LineSpacingOneAndHalf,
                                                        TCommandId::LineSpacingDouble,
                                                        TCommandId::KeepWithNext,
                                                        TCommandId::KeepLinesTogether,
                                                        TCommandId::PageBreakBefore,
                                                        TCommandId::WidowControl,
                                                        TCommandId::NoSpaceBetweenSameStyle,
                                                        TCommandId::ParagraphBorders,
                                                        TCommandId::FontFormat,
                                                        TCommandId::Highlighting,
                                                        TCommandId::FontColourMode,
                                                        TCommandId::Bold,
                                                        TCommandId::Italic,
                                                        TCommandId::Underline,
                                                        TCommandId::UnderlineWords,
                                                        TCommandId::UnderlineDouble,
                                                        TCommandId::UnderlineDotted,
                                                        TCommandId::UnderlineDash,
                                                        TCommandId::UnderlineDashDot,
                                                        TCommandId::UnderlineWave,
                                                        TCommandId::UnderlineLongDash,
                                                        TCommandId::UnderlineDoubleWave,
                                                        TCommandId::UnderlineHeavyWave,
                                                        TCommandId::Strikeout,
                                                        TCommandId::DoubleStrikeout,
                                                        TCommandId::Superscript,
                                                        TCommandId::Subscript,
                                                        TCommandId::SmallCaps,
                                                        TCommandId::AllCaps,
                                                        TCommandId::FontColourPen,
                                                        TCommandId::UnderlineColour,
                                                        TCommandId::FontName,
                                                        TCommandId::FontSize,
                                                        TCommandId::Shadow,
                                                        TCommandId::StyleByName,
                                                        TCommandId::UnderlineKind,
                                                        TCommandId::UnderlineColourValue});
// Stops a command from being added or dropped unnoticed, as the count is part of what the header
// promises.
static_assert(std::size(PainterCommands) == 44);

std::span<const int32_t> FormatPainterCommands()
{
    return PainterCommands;
}

bool IsFormatPainterCommand(int32_t id)
{
    // A linear search, since the list is in its own order and not sorted by id.
    return std::find(std::begin(PainterCommands), std::end(PainterCommands), id) != std::end(PainterCommands);
}

// Turns an underline command into the number of its underline kind: Underline gives 1,
// UnderlineDouble, two further on, gives 3.
int32_t UnderlineKindOfCommand(int32_t id)
{
    static constexpr int32_t kinds[] = {1, 2, 3, 4, 7, 9, 11, 39, 43, 27};
    // The ids from Underline to UnderlineHeavyWave must stay consecutive and in the order of
    // `kinds`, because their distance from Underline is the index. Ten entries cover distances 0
    // to 9; an id inserted between them would shift the kinds after it and read past the end.
    if (id >= TCommandId::Underline && id <= TCommandId::UnderlineHeavyWave)
        return kinds[id - TCommandId::Underline];
    // Any other id gets the same kind as UnderlineHeavyWave, so the result alone doesn't show
    // whether the id was an underline command.
    return 27;
}

} // namespace shell
