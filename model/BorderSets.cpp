/*
 * Keeps one shared, growing table of paragraph border sets, so that equal sets share a single
 * index, and holds the rules for comparing borders and table positions. InternBorderSet searches
 * the table and appends a normalised copy when nothing matches; BorderSetAt turns the index back
 * into a set. An index holds until ResetBorderSets, but a reference from BorderSetAt only until
 * the next append, which may move the entries.
 */
#include "model/BorderSets.h"

#include <cstdlib>
#include <cstring>

namespace model {

void InitBorderSet(TBorderSet& set)
{
    std::memset(&set, 0, sizeof set);
    for (TBorder* b : {&set.Left, &set.Top, &set.Right, &set.Bottom, &set.Between}) {
        b->Style = NoBorderStyle;
        b->Color = int32_t(0xFF000000);
        b->Spacing = 80;
    }
}

int32_t NormaliseBorderSpacing(int32_t spacing)
{
    // The magnitude is limited, so a large negative spacing cannot slip past.
    const int64_t magnitude = std::llabs(int64_t(spacing));
    return int32_t(magnitude < 620 ? magnitude : 620);
}

static std::vector<TBorderSet>& Table()
{
    // Entry 0 exists from the first use on, which lets BorderSetAt fall back to it without
    // checking for an empty table.
    static auto* table = [] {
        auto* t = new std::vector<TBorderSet>(1);
        InitBorderSet(t->front());
        return t;
    }();
    return *table;
}

static bool SameBorder(const TBorder& entry, const TBorder& given, int32_t givenSpacing)
{
    if (entry.Style != given.Style)
        return false;
    // Two borders without a style match whatever their width, colour and spacing hold.
    if (given.Style == NoBorderStyle)
        return true;
    return entry.Width == given.Width && entry.Color == given.Color &&
           entry.Spacing == NormaliseBorderSpacing(givenSpacing);
}

int32_t InternBorderSet(const TBorderSet& set)
{
    std::vector<TBorderSet>& table = Table();
    for (size_t i = 0; i < table.size(); ++i) {
        const TBorderSet& e = table[i];
        if (SameBorder(e.Left, set.Left, set.Left.Spacing) && SameBorder(e.Top, set.Top, set.Top.Spacing) &&
            SameBorder(e.Right, set.Right, set.Right.Spacing) &&
            SameBorder(e.Bottom, set.Bottom, set.Bottom.Spacing) &&
            SameBorder(e.Between, set.Between, set.Top.Spacing))
            return int32_t(i);
    }
    TBorderSet stored = set;
    for (TBorder* b : {&stored.Left, &stored.Top, &stored.Right, &stored.Bottom})
        b->Spacing = NormaliseBorderSpacing(b->Spacing);
    // Between takes the spacing of Top, just as the search above compares it; otherwise a stored
    // set might not be found again and would be appended twice.
    stored.Between.Spacing = stored.Top.Spacing;
    table.push_back(stored);
    return int32_t(table.size() - 1);
}

const TBorderSet& BorderSetAt(int32_t index)
{
    const std::vector<TBorderSet>& table = Table();
    return table[index >= 0 && size_t(index) < table.size() ? size_t(index) : 0];
}

int32_t BorderSetCount()
{
    return int32_t(Table().size());
}

void ResetBorderSets()
{
    Table().resize(1);
}

// Brightness on the usual luminance weights; automatic reads as black.
static int32_t Brightness(int32_t color)
{
    if (color == int32_t(0xFF000000))
        return 0;
    const uint32_t c = uint32_t(color);
    return int32_t((c & 0xFF) * 299 + (c >> 8 & 0xFF) * 587 + (c >> 16 & 0xFF) * 114);
}

int CompareBorderPriority(const TBorder& a, const TBorder& b, const uint8_t* flagA, const uint8_t* flagB)
{
    const int32_t unset = int32_t(0x80000000);
    if (a.Style == unset || b.Style == unset) {
        if (a.Style == unset && b.Style == unset)
            return 0;
        return a.Style != unset ? 1 : -1;
    }
    if (a.Style != b.Style)
        return a.Style == 1 ? 1 : -1;
    if (a.Style == NoBorderStyle)
        return 0;
    if (a.Width != b.Width)
        return a.Width > b.Width ? 1 : -1;
    if (flagA && flagB && (*flagA != 0) != (*flagB != 0))
        return *flagA == 0 ? 1 : -1;
    if (a.Color == b.Color)
        return 0;
    // The darker colour wins: pure blue weighs 255 * 114 = 29070 and pure red 255 * 299 = 76245,
    // so blue beats red.
    return Brightness(a.Color) < Brightness(b.Color) ? 1 : -1;
}

int32_t DiffBeyondTolerance(int32_t a, int32_t b)
{
    const int32_t d = a - b;
    return (d > 3 || d < -3) ? d : 0;
}

bool NearlyEqual(int32_t a, int32_t b)
{
    // Widened to 64 bits so that distant values cannot overflow the subtraction.
    const int64_t d = int64_t(a) - b;
    return d > -4 && d < 4;
}

int32_t SnapToNearValue(int32_t a, const std::vector<int32_t>& values)
{
    // Searched from the back: with 100 and 102 in the list, 101 snaps to 102.
    for (size_t i = values.size(); i-- > 0;)
        if (NearlyEqual(a, values[i]))
            return values[i];
    return a;
}

} // namespace model
