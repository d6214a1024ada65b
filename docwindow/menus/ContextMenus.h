#pragma once

// The spelling menu of a rejected word and the context menu opened from the keyboard.

#include "docwindow/Services.h"
#include "host/base/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class TPopupMenu;
}

namespace docwindow {

class TDocForm;

/// The spelling menu built around a word, before it is shown.
struct TSpellingMenu {
    std::unique_ptr<platform::TPopupMenu> Menu;
    TCheckedWord Word;
    /// Where it opens (screen) and the rectangle it never covers (the word's line).
    host::TPoint Position{};
    host::TRect Exclusion{};
};

/// Builds the spelling menu of the word at the caret for a window.
TSpellingMenu BuildSpellingMenu(TDocForm& form, const TCheckedWord& word);

/// Replaces the tracking of menus opened by the window (tests look at them and choose); empty:
/// the menu is tracked on the screen.
void SetSpellingMenuTracker(std::function<void(TSpellingMenu&)> tracker);

/// The groups of the context menu, one bit each in this order; each is also the name of the
/// popup menu (a _MENU resource) that holds the group's commands.
namespace ContextGroup {
enum : uint16_t {
    Clipboard = 1 << 0,
    TextFormat = 1 << 1,
    Picture = 1 << 2,
    HorizontalRule = 1 << 3,
    Field = 1 << 4,
    Hyperlink = 1 << 5,
    Toc = 1 << 6,
    Footnote = 1 << 7,
    Endnote = 1 << 8,
    FootAndEndnote = 1 << 9,
    BulletList = 1 << 10,
    NumberList = 1 << 11,
    Table = 1 << 12,
    Index = 1 << 13,
    Heading = 1 << 14,
    DropCap = 1 << 15,
};
}
constexpr int32_t ContextGroupCount = 16;
extern const char* const ContextGroupNames[ContextGroupCount];

/// The popup menus of the groups joined in bit order, a separator between groups (none before
/// the links after the fields, none before a table of contents after either).
std::unique_ptr<platform::TPopupMenu> JoinContextMenus(uint16_t groups);
/// Replaces the tracking of the context menu (tests read the menu and its groups); empty: tracked
/// on the screen.
void SetContextMenuTracker(std::function<void(platform::TPopupMenu&, uint16_t)> tracker);

} // namespace docwindow
