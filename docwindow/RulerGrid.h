#pragma once

// The rulers' grid: the scale of each measurement unit and the snapping of dragged lengths to it.

#include <cstdint>
#include <vector>

namespace docwindow {

/// One unit's scale: the labelled step (hundredths of the unit), the smallest label spacing
/// (pixels), the subdivisions of a step and their smallest spacing (pixels).
struct TRulerScaleRow {
    int32_t Step;
    int32_t LabelSpacing;
    int32_t Subdivisions;
    int32_t SubdivisionSpacing;
};
/// The row of a unit (a `model::MeasureUnit`; centimetres for any other).
const TRulerScaleRow& RulerScaleRow(int32_t unit);

/// The scale at a zoom: the step doubled until its label spacing fits, the subdivisions thinned
/// while they would be too dense (pixels per labelled step and per subdivision).
struct TRulerScale {
    int32_t Step = 100;
    int32_t StepPixels = 0;
    int32_t Subdivisions = 4;
    int32_t SubdivisionPixels = 0;
};
/// `pixelsOf` converts twips to pixels at the ruler's zoom.
TRulerScale ComputeRulerScale(int32_t unit, int32_t (*pixelsOf)(int32_t twips, int32_t zoom), int32_t zoom);

/// A length in twips snapped to half a subdivision of the current unit's labelled step, unless a
/// magnet (`magnet` or an entry of `magnets`, 0x80000000 none) lies nearer than max(96 twips, the
/// distance to that grid value): then the nearest magnet. With `altAllowed` and Alt down the value
/// comes back unchanged.
int32_t SnapToRulerGrid(int32_t value, int32_t magnet, const std::vector<int32_t>& magnets, bool altAllowed);
/// The same in a given unit, for a given Alt state (tests and the hover preview).
int32_t SnapToRulerGridIn(int32_t unit, int32_t value, int32_t magnet, const std::vector<int32_t>& magnets,
                          bool altDisables);

} // namespace docwindow
