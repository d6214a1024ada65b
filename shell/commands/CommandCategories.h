#pragma once

// The command categories: the commands each lists, in display order, and those of its default
// command bar, in bar order (CommandCategories.cpp).

#include "platform/CommandIds.h"

#include <cstdint>
#include <span>

namespace shell {

using platform::TCommandId;

/// The command categories, in the order the bar settings and the customisation dialog list them.
enum class TCategory : uint8_t {
    File,
    Edit,
    Font,
    Paragraph,
    Insert,
    View,
    Tools,
    Custom1,
    Custom2,
    Custom3,
    LinkHistory,
    Hyperlink,
    Contents,
    Index,
    Project,
    HeaderFooter,
    Bullets,
    Numbers,
    SideBySide,
    Table,
    Picture,
    Rule,
    Footnote,
    Endnote,
    Notes,
    SectionBreak,
    Spot,
    Split,
    DropCap,
    Preview,
    Help,
    DocumentBar,
    None = 255,
};

/// The commands a category lists, in display order.
std::span<const int32_t> CategoryCommands(TCategory category);
/// The commands of a category's default command bar, in bar order.
std::span<const int32_t> CategoryDefaultBar(TCategory category);
/// The first category (in category order) that lists the command; None for an id no category lists.
TCategory FirstCategoryOf(int32_t id);

} // namespace shell
