/*
 * Chooses how a ruler is divided at a given zoom and pulls dragged lengths onto a grid, both from
 * one table with a row per unit. The drawn scale is fitted to pixels, while snapping uses the
 * table's full division whatever the zoom, so a length can settle between two drawn marks. The
 * entry point for the current unit reads the unit and the Alt key, then leaves the work to the
 * variant that takes both as arguments. Nothing is kept between calls.
 */
#include "docwindow/RulerGrid.h"

#include "host/window/Input.h"
#include "model/Units.h"

#include <cmath>
#include <cstdlib>

namespace docwindow {

const TRulerScaleRow& RulerScaleRow(int32_t unit)
{
    static constexpr TRulerScaleRow rows[5] = {
        {100, 16, 4, 6},   // centimetres
        {100, 16, 8, 6},   // inches
        {3600, 20, 6, 6},  // points
        {600, 16, 6, 6},   // picas
        {2000, 16, 10, 6}, // millimetres
    };
    return rows[unit >= 0 && unit < 5 ? unit : 0];
}

TRulerScale ComputeRulerScale(int32_t unit, int32_t (*pixelsOf)(int32_t twips, int32_t zoom), int32_t zoom)
{
    const TRulerScaleRow& row = RulerScaleRow(unit);
    TRulerScale scale;
    scale.Step = row.Step;
    scale.StepPixels = pixelsOf(model::UnitsOfToTwips(unit, scale.Step), zoom);
    // A step too short for its label doubles (at most 20 times: a zoom of nothing stops there).
    for (int i = 0; i < 20 && scale.StepPixels < row.LabelSpacing; ++i) {
        scale.Step *= 2;
        scale.StepPixels = pixelsOf(model::UnitsOfToTwips(unit, scale.Step), zoom);
    }
    scale.Subdivisions = row.Subdivisions;
    while (scale.Subdivisions > 1 && pixelsOf(model::UnitsOfToTwips(unit, row.Step / scale.Subdivisions),
                                              zoom) < row.SubdivisionSpacing) {
        // Six goes to 2 and not to 3; ten goes 5, 2, 1 by whole division. The loop ends at 1 at
        // the latest.
        if (scale.Subdivisions == 4 || scale.Subdivisions == 6)
            scale.Subdivisions = 2;
        else if (scale.Subdivisions == 8)
            scale.Subdivisions = 4;
        else
            scale.Subdivisions /= 2;
    }
    scale.SubdivisionPixels =
        pixelsOf(model::UnitsOfToTwips(unit, scale.Step / std::max(scale.Subdivisions, 1)), zoom);
    return scale;
}

int32_t SnapToRulerGridIn(int32_t unit, int32_t value, int32_t magnet, const std::vector<int32_t>& magnets,
                          bool altDisables)
{
    if (altDisables)
        return value;
    const TRulerScaleRow& row = RulerScaleRow(unit);
    // Half a subdivision, in hundredths of the unit.
    const double half = double(row.Step) / row.Subdivisions / 2;
    const double hundredths = model::TwipsToUnitsOf(unit, value);
    const int32_t grid =
        model::UnitsOfToTwips(unit, int32_t(std::lround(std::round(hundredths / half) * half)));
    int32_t best = grid;
    // Starting from at least 96 lets a magnet 90 twips away win over a grid value only 10 away.
    // The comparison is strict, so on a tie the earlier candidate stays.
    int64_t bestDistance = std::max<int64_t>(96, std::llabs(int64_t(value) - grid));
    const auto consider = [&](int32_t candidate) {
        if (candidate == int32_t(0x80000000))
            return;
        const int64_t distance = std::llabs(int64_t(value) - candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    };
    consider(magnet);
    for (int32_t candidate : magnets)
        consider(candidate);
    return best;
}

int32_t SnapToRulerGrid(int32_t value, int32_t magnet, const std::vector<int32_t>& magnets, bool altAllowed)
{
    // The high bit of the key state means that the key is down.
    const bool alt = altAllowed && (host::GetKeyState(int32_t(host::vk::Menu)) & 0x8000) != 0;
    return SnapToRulerGridIn(model::CurrentUnit(), value, magnet, magnets, alt);
}

} // namespace docwindow
