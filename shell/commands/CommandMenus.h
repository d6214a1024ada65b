#pragma once

// Menus bound to commands: each item carries a command id in its tag (0: no command, such as
// separators and sub-menu heads); the command manager gives it its click handler, its state and
// its caption. The favourites, the recent documents and the window list are generated between
// placeholder items, and separators left stray around them are removed.

#include "platform/CommandIds.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class TMenuItem;
}

namespace shell {

class TCommandManager;

/// Placeholders: the first of each pair marks where a generated list starts, the second (never
/// shown) where it ends.
namespace MenuPlaceholder {
using platform::TCommandId;
constexpr int32_t FavoritesStart = platform::Id(TCommandId::FavoritesStart),
                  FavoritesEnd = platform::Id(TCommandId::FavoritesEnd),
                  RecentStart = platform::Id(TCommandId::RecentStart),
                  RecentEnd = platform::Id(TCommandId::RecentEnd),
                  WindowsStart = platform::Id(TCommandId::WindowsStart),
                  WindowsEnd = platform::Id(TCommandId::WindowsEnd);
} // namespace MenuPlaceholder

/// The command of an item; 0 for one that is no command.
int32_t MenuItemCommand(const platform::TMenuItem& item);
/// Makes an item of a command (its tag).
void SetMenuItemCommand(platform::TMenuItem& item, int32_t id);

/// Gives every command item of the tree the manager's click handler and its hot-key text.
void BindMenu(TCommandManager& manager, platform::TMenuItem& root);
/// Sets every command item's enabled, checked, visible and default state and caption; for the main
/// menu (`mainMenu`) the top-level accelerators are then made unique.
void RefreshMenu(TCommandManager& manager, platform::TMenuItem& root, bool mainMenu);
/// Refreshes the items of one head of the main menu's bar as it opens; the letters of the items
/// inside it stay as they are (several may share one), the bar's heads are then made unique.
void RefreshMainMenuHead(TCommandManager& manager, platform::TMenuItem& bar, platform::TMenuItem& head);
/// The click handler of bound and generated items: runs the item's command, marked as coming from a
/// pop-up menu when the item is not in the main menu.
void MenuItemClick(TCommandManager& manager, platform::TMenuItem& sender);

/// Frees the separators among `item`'s sub-items that separate nothing.
void RemoveStraySeparators(platform::TMenuItem& item);
/// The upper-case letter after the first single "&" of the caption; 0 when none.
char16_t GetAcceleratorLetter(const platform::TMenuItem& item);
/// Gives top-level item `index` of `root` an accelerator no other top-level item uses, when its own
/// is taken; the first item never changes.
void MakeAcceleratorUnique(platform::TMenuItem& root, int32_t index);

/// The generated lists, each rebuilt only when its bit of the shell state word says it changed
/// (the bit is then cleared).
void RebuildFavoritesMenu(TCommandManager& manager, platform::TMenuItem& root);
void RebuildRecentFilesMenu(TCommandManager& manager, platform::TMenuItem& root);
void RebuildWindowListMenu(TCommandManager& manager, platform::TMenuItem& root);
/// The clipboard history at the end of the paste button's menu: a separator, one item per entry
/// (newest first; a click pastes it into the target document), a separator and "&Supprimer
/// toutes les entrées" (ClearClipboardHistory). Nothing while the history is empty.
void AppendClipboardHistory(platform::TMenuItem& parent);

/// The text of the label joined to bar `name`'s overflow window (`bar` is its index): its name, or
/// outside customisation for some bars what the target document's selection holds and how many.
std::u16string BarNameLabelText(int32_t bar, std::u16string_view name, bool customising);

} // namespace shell
