#pragma once

// The format palette of the control board, as the format painter's menu and the format picker use
// it: its entries, how one is drawn into a menu item, and applying one.

#include "host/base/Geometry.h"

#include <cstdint>

namespace graphics {
class TCanvas;
}
namespace model {
class TDoc;
struct TCharFormat;
struct TParFormat;
} // namespace model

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

namespace palette {
class TPaletteTemplates;
}

/// Draws template `index` as a sample of its format in `rect`: the blue selection frame at
/// `selectionInset` (-1: none), the red triple frame when the painter holds it.
void DrawTemplate(graphics::TCanvas& canvas, palette::TPaletteTemplates& templates, int32_t index,
                  const host::TRect& rect, int32_t selectionInset, bool loaded);

/// The program's format palette: entry 0 is the palette's base format, entries 1 on its templates.
TFormatPalette& FormatPalette();

/// What the palette asks of the program around it: the active document and the format painter.
class TPalettePainter {
public:
    virtual ~TPalettePainter();
    /// The document templates apply to; nullptr when none is open.
    virtual model::TDoc* ActiveDocument() = 0;
    /// The format painter is on.
    virtual bool PainterActive() = 0;
    /// Turns the painter on when it is off; it then holds these formats.
    virtual void LoadPainter(const model::TCharFormat& character, const model::TParFormat& paragraph) = 0;
    /// The formats the painter holds; false when it holds none (or a style).
    virtual bool PainterFormats(model::TCharFormat& character, model::TParFormat& paragraph) = 0;
    /// Gives the keyboard back to the document and asks for a refresh of the interface.
    virtual void FocusDocument() = 0;
};
/// The program installs its painter at start-up (nullptr: none, as in tests).
void InstallPalettePainter(TPalettePainter* painter);
TPalettePainter* PalettePainter();

/// A template's shortcut was pressed, or its entry chosen: applied to the selection when there is
/// one and the painter is off, else loaded into the painter. False when no template has it.
bool UsePaletteTemplate(int32_t templateIndex);
/// The template whose shortcut is `hotKey`; -1 for none.
int32_t PaletteTemplateOfHotKey(uint32_t hotKey);

} // namespace panels
