/*
 * Looks up resources in a built-in table by name and type, and loads the bytes found into a bitmap
 * the caller supplies, passing back the status of the load.
 */
#include "layout/graphics/Resources.h"

#include "layout/graphics/Bitmap.h"
#include "layout/graphics/ResourceTable.h"

#include <string>

namespace layout {

// Folds ASCII letters only: "Logo" equals "LOGO", while bytes above 127 must match exactly.
static bool ResourceNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A linear scan in which the first match wins; the span points at the table's own bytes, nothing
// is copied.
std::span<const uint8_t> FindResource(std::string_view name, std::string_view type)
{
    size_t count = 0;
    const resourcedata::TResourceEntry* entries = resourcedata::Entries(count);
    for (size_t i = 0; i < count; ++i)
        if (ResourceNamesEqual(entries[i].Name, name) && ResourceNamesEqual(entries[i].Type, type))
            return {entries[i].Data, entries[i].Size};
    return {};
}

static host::TStatus LoadResourceInto(std::string_view name, std::string_view type, TBitmap& picture)
{
    const std::span<const uint8_t> bytes = FindResource(name, type);
    // An entry of size 0 is reported as missing too.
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

} // namespace layout
