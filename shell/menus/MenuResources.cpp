/*
 * Turns stored menu bytes into a tree of menu items and finds items in that tree by command id.
 * Loading goes from a name to its bytes and then through ReadInto, where ReadLevel walks the
 * records and calls itself for submenus. Some commands take their submenu from another named menu,
 * so ReadLevel and InsertResourceItems call each other, passing the depth along to stop a menu
 * that holds itself.
 */
#include "shell/menus/MenuResources.h"

#include "platform/CommandIds.h"
#include "platform/dialogs/Menus.h"

#include <memory>
#include <vector>

namespace shell {

namespace menudata {
std::span<const uint8_t> MenuBytes(std::string_view name);
}

using platform::TMenuItem;

namespace {

// A record starts with its caption's length, so these two values of that byte are marks and a
// caption has at most 253 bytes.
constexpr uint8_t SubmenuMark = 254, LevelEnd = 255;
/// Submenus inside submenus, generated ones included: deeper means a menu that holds itself.
constexpr int MaxDepth = 12;

struct TGeneratedSubmenu {
    platform::TCommandId Command;
    const char* Caption;
    const char* Source;
};
constexpr TGeneratedSubmenu GeneratedSubmenus[] = {
    {platform::TCommandId::PasteOptions, "Options de colla&ge", "PASTEOPTIONS"},
    {platform::TCommandId::CellAlignmentSubmenu, "Alignement des cellules", "CELLALIGN"},
};

struct TReader {
    std::span<const uint8_t> Data;
    bool Damaged = false;
    /// The generated items with the number of sub-items made for them.
    std::vector<std::pair<TMenuItem*, int32_t>> Generated;
};

void InsertResourceItems(TMenuItem& item, std::string_view name, int depth);

/// Reads one level from `at` into `parent`; returns the offset of its terminator (or the end).
size_t ReadLevel(TReader& reader, size_t at, TMenuItem& parent, int depth)
{
    // A submenu mark belongs to the item read just before it on the same level; a mark with no
    // such item counts as damage.
    TMenuItem* last = nullptr;
    const size_t size = reader.Data.size();
    while (at < size && !reader.Damaged) {
        const uint8_t lead = reader.Data[at];
        if (lead == LevelEnd)
            return at;
        if (lead == SubmenuMark) {
            if (!last || depth >= MaxDepth) {
                reader.Damaged = true;
                break;
            }
            at = ReadLevel(reader, at + 1, *last, depth + 1);
            // Steps over the inner level's terminator; data that stops without one leaves `at` at
            // the end, which closes the outer levels too.
            at = at < size ? at + 1 : at;
            continue;
        }
        // A record takes the length byte, the caption and four id bytes: a caption of 4 bytes
        // needs 9, so 8 left is damage.
        if (size - at < size_t(lead) + 5) {
            reader.Damaged = true;
            break;
        }
        const auto* caption = reinterpret_cast<const char*>(reader.Data.data() + at + 1);
        const uint8_t* idBytes = reader.Data.data() + at + 1 + lead;
        // The id is stored lowest byte first: 1, 2, 0, 0 gives 513.
        const auto id = int32_t(uint32_t(idBytes[0]) | uint32_t(idBytes[1]) << 8 |
                                uint32_t(idBytes[2]) << 16 | uint32_t(idBytes[3]) << 24);
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(std::string_view(caption, lead));
        item->SetTag(id);
        for (const TGeneratedSubmenu& generated : GeneratedSubmenus) {
            if (generated.Command != id)
                continue;
            item->SetCaption(generated.Caption);
            if (depth < MaxDepth)
                InsertResourceItems(*item, generated.Source, depth + 1);
            // A stored submenu that follows is added behind these: with 3 made and 2 stored,
            // ReadInto drops indexes 4 and 3.
            reader.Generated.emplace_back(item, item->GetCount());
        }
        parent.Add(item);
        last = item;
        at += size_t(lead) + 5;
    }
    return at;
}

/// Reads the whole data into `root`; true when a stored submenu of a generated item was dropped.
bool ReadInto(TMenuItem& root, std::span<const uint8_t> data, int depth)
{
    TReader reader{data};
    ReadLevel(reader, 0, root, depth);
    bool discarded = false;
    for (const auto& [item, made] : reader.Generated) {
        for (int32_t i = item->GetCount() - 1; i >= made; --i) {
            delete item->GetItem(i);
            discarded = true;
        }
    }
    return discarded;
}

void InsertResourceItems(TMenuItem& item, std::string_view name, int depth)
{
    // Built apart and moved over, so that the moved items keep their submenus.
    TMenuItem built(nullptr);
    ReadInto(built, FindMenuResource(name), depth);
    // Taking the first and inserting at a rising index keeps the order: A and B go ahead of an
    // existing X as A, B, X.
    for (int32_t i = 0; built.GetCount() > 0; ++i) {
        TMenuItem* moved = built.GetItem(0);
        built.Delete(0);
        item.Insert(i, moved);
    }
}

TMenuItem* FindIn(TMenuItem& item, int32_t id)
{
    for (int32_t i = item.GetCount() - 1; i >= 0; --i)
        if (TMenuItem* found = FindIn(*item.GetItem(i), id))
            return found;
    return item.Tag() == id ? &item : nullptr;
}

} // namespace

std::span<const uint8_t> FindMenuResource(std::string_view name)
{
    return menudata::MenuBytes(name);
}

bool ReadMenuItems(TMenuItem& root, std::span<const uint8_t> data)
{
    return ReadInto(root, data, 0);
}

bool LoadMenuResource(platform::TMenu& menu, std::string_view name)
{
    return ReadInto(*menu.Items(), FindMenuResource(name), 0);
}

void AddMenuResourceItems(TMenuItem& item, std::string_view name)
{
    InsertResourceItems(item, name, 0);
}

TMenuItem* FindMenuItemByCommand(const platform::TMenu& menu, int32_t id)
{
    // The root only holds the items: its own tag is not compared with the id.
    TMenuItem& root = *menu.Items();
    for (int32_t i = root.GetCount() - 1; i >= 0; --i)
        if (TMenuItem* found = FindIn(*root.GetItem(i), id))
            return found;
    return nullptr;
}

} // namespace shell
