/*
 * Finds embedded resources by scanning the build's table and hands their bytes to a bitmap, which
 * decodes them itself. Separately, it reads id tables passed in as raw bytes: the entry count is
 * bounded by the table's size first, and the id and text lookups then work from that count.
 * Lookups return views into the caller's or the build's bytes, while ListIdTable copies its texts.
 */
#include "graphics/Resources.h"

#include "graphics/Bitmap.h"
#include "graphics/ResourceTable.h"

#include <algorithm>
#include <string>

namespace graphics {

static bool ResourceNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z, so the result does not depend on the locale and other bytes must
        // match exactly.
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::span<const uint8_t> FindResource(std::string_view name, std::string_view type)
{
    size_t count = 0;
    const resourcedata::TResourceEntry* entries = resourcedata::Entries(count);
    // When two entries share a name and type, the first one listed wins.
    for (size_t i = 0; i < count; ++i)
        if (ResourceNamesEqual(entries[i].Name, name) && ResourceNamesEqual(entries[i].Type, type))
            return {entries[i].Data, entries[i].Size};
    return {};
}

static host::TStatus LoadResourceInto(std::string_view name, std::string_view type, TBitmap& picture)
{
    const std::span<const uint8_t> bytes = FindResource(name, type);
    // A resource of zero size is reported as absent too.
    if (bytes.empty())
        return host::TError{"no resource " + std::string(name) + " of type " + std::string(type)};
    return picture.LoadFromBytes(bytes.data(), bytes.size());
}

host::TStatus LoadPngResource(std::string_view name, TBitmap& picture)
{
    return LoadResourceInto(name, "PNG", picture);
}

host::TStatus LoadBitmapResource(std::string_view name, TBitmap& bitmap)
{
    return LoadResourceInto(name, "BITMAP", bitmap);
}

// Does no bounds check: the caller must ensure that offset + 3 lies inside the table.
static uint32_t IdTableWord(std::span<const uint8_t> table, uint64_t offset)
{
    return uint32_t(table[offset]) | uint32_t(table[offset + 1]) << 8 | uint32_t(table[offset + 2]) << 16 |
           uint32_t(table[offset + 3]) << 24;
}

/// The number of entries the table really holds room for.
static uint64_t IdTableCount(std::span<const uint8_t> table)
{
    // Without this check the unsigned size - 4 below would wrap around.
    if (table.size() < 4)
        return 0;
    // Each entry takes 8 bytes, 4 for the id and 4 for the text: 30 bytes claiming 100 entries
    // give (30 - 4) / 8 = 3.
    return std::min<uint64_t>(IdTableWord(table, 0), (table.size() - 4) / 8);
}

static std::string_view IdTableText(std::span<const uint8_t> table, uint64_t count, uint64_t index)
{
    const uint32_t entry = IdTableWord(table, 4 + 4 * count + 4 * index);
    // An entry of 204805 means offset 200, length 5; a text is at most 1023 bytes long.
    const uint64_t offset = entry / 1024;
    const uint64_t length = entry % 1024;
    if (offset + length > table.size())
        return {};
    return {reinterpret_cast<const char*>(table.data() + offset), size_t(length)};
}

std::string_view LookupIdText(std::span<const uint8_t> table, int32_t id)
{
    const uint64_t count = IdTableCount(table);
    uint64_t low = 0;
    uint64_t high = count;
    while (low < high) {
        const uint64_t middle = (low + high) / 2;
        // Ids compare as signed, so negative ones must come first in the table.
        const int32_t found = int32_t(IdTableWord(table, 4 + 4 * middle));
        if (found == id)
            return IdTableText(table, count, middle);
        if (found < id)
            low = middle + 1;
        else
            high = middle;
    }
    return {};
}

std::vector<std::pair<int32_t, std::string>> ListIdTable(std::span<const uint8_t> table)
{
    const uint64_t count = IdTableCount(table);
    std::vector<std::pair<int32_t, std::string>> list;
    list.reserve(size_t(count));
    // An entry pointing outside the table stays in the list with an empty text.
    for (uint64_t i = 0; i < count; ++i)
        list.emplace_back(int32_t(IdTableWord(table, 4 + 4 * i)), std::string(IdTableText(table, count, i)));
    return list;
}

} // namespace graphics
