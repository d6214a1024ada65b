#pragma once

// The format palette of the control board, as the format painter's menu and the format picker use
// it: its entries, how one is drawn into a menu item, and applying one.

#include "host/base/Geometry.h"

#include <cstdint>

namespace graphics {
class TCanvas;
}
namespace model {
struct TCharFormat;
}

namespace panels {

class TFormatPalette {
public:
    virtual ~TFormatPalette();
    /// The number of entries, the first (the default entry) included.
    virtual int32_t EntryCount() = 0;
    /// The size an entry's menu item needs.
    virtual host::TSize MeasureEntry(int32_t index, graphics::TCanvas& canvas) = 0;
    /// Draws an entry into its menu item; `marked`: the format painter holds it.
    virtual void PaintEntry(int32_t index, graphics::TCanvas& canvas, const host::TRect& rect, bool selected,
                            bool marked) = 0;
    /// The entry the format painter holds; -1 for none.
    virtual int32_t PainterEntry() = 0;
    /// Applies an entry to the selection of the active document.
    virtual void ApplyEntry(int32_t index) = 0;
    /// The format picker's pick: a new entry holding the format ("Modèle de format %d").
    virtual void AddPickedFormat(const model::TCharFormat& format) = 0;
};

/// The program's format palette. Until its page is built, a palette with no entries whose applying
/// and picking say that the format painter's palette is not available yet.
TFormatPalette& FormatPalette();

} // namespace panels
