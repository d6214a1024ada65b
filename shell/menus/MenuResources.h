#pragma once

// The program's menus, stored by name as trees of captions and command ids (the build compiles
// them from resources/menus/), turned into menu items at run time.

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {
class TMenu;
class TMenuItem;
} // namespace platform

namespace shell {

/// The stored bytes of a menu by name (without regard to case); empty when there is none.
std::span<const uint8_t> FindMenuResource(std::string_view name);

/// Appends the items of the named menu (with their submenus) to the menu's root. The paste options
/// and cell alignment items get their submenus from "PASTEOPTIONS" and "CELLALIGN"; true when a
/// submenu stored under one of them was thrown away. An unknown name adds nothing.
bool LoadMenuResource(platform::TMenu& menu, std::string_view name);
/// Inserts the items of the named menu ahead of the item's own sub-items.
void AddMenuResourceItems(platform::TMenuItem& item, std::string_view name);
/// Appends the items of stored menu bytes to `root`; a damaged record ends the reading there (what
/// was read before it stays). True when a stored submenu of a generated item was thrown away.
bool ReadMenuItems(platform::TMenuItem& root, std::span<const uint8_t> data);

/// The item whose command id (tag) is `id`: depth first, sub-items from the last to the first, an
/// item after its sub-items; nullptr when none.
platform::TMenuItem* FindMenuItemByCommand(const platform::TMenu& menu, int32_t id);

} // namespace shell
