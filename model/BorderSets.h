#pragma once

#include <cstdint>
#include <vector>

namespace model {

/// Border styles: the Word border type codes; 255 is no border.
constexpr int32_t NoBorderStyle = 255;

/// One border of a paragraph, cell or table. Lengths in twips.
struct TBorder {
    int32_t Width;
    int32_t Style;    // 0x80000000 unset (a format over a selection)
    int32_t Color;    // 0xFF000000 automatic
    int32_t Spacing;  // between border and text
    int32_t Extra[3]; // carried along, never compared; in table cells what layout fills (BorderExtra)
};
static_assert(sizeof(TBorder) == 28);

/// What the table layout keeps in a cell border's Extra words.
namespace BorderExtra {
enum : int {
    ResolvedWidth = 0,  // the widest border meeting at this edge anywhere in the table
    EffectiveWidth = 1, // the border's own width, 0 without a style
    PixelWidth = 2,     // the resolved width at the zoom, at least 1 when there is one
};
}

/// A paragraph's five borders, interned once in a shared table.
struct TBorderSet {
    TBorder Left;
    TBorder Top;
    TBorder Right;
    TBorder Bottom;
    TBorder Between; // drawn between paragraphs of one border group
};
static_assert(sizeof(TBorderSet) == 140);

/// Every field 0, then each border without style, automatic colour, spacing 80.
void InitBorderSet(TBorderSet& set);
/// The spacing a border set keeps: the magnitude, at most 620 twips.
int32_t NormaliseBorderSpacing(int32_t spacing);
/// The index of an equal set in the shared table, appended when new. Index 0
/// is the set without borders.
int32_t InternBorderSet(const TBorderSet& set);
/// An entry of the shared table; an index out of range gives entry 0.
const TBorderSet& BorderSetAt(int32_t index);
int32_t BorderSetCount();
/// Empties the table back to entry 0 (tests).
void ResetBorderSets();

/// 1 when border a wins where two borders meet, -1 when b wins, 0 when they
/// are the same. The flags (both or none) let a border whose flag is 0 win a tie.
int CompareBorderPriority(const TBorder& a, const TBorder& b, const uint8_t* flagA = nullptr,
                          const uint8_t* flagB = nullptr);

// Tolerances of table geometry, twips.
/// a - b when they differ by more than 3, else 0.
int32_t DiffBeyondTolerance(int32_t a, int32_t b);
/// They differ by less than 4.
bool NearlyEqual(int32_t a, int32_t b);
/// The last value of the list nearly equal to a, else a.
int32_t SnapToNearValue(int32_t a, const std::vector<int32_t>& values);

} // namespace model
