// The drop-down of the format painter's button (FormatPainter): the entries of the format palette, drawn by
// the palette itself, in columns; a click applies the entry.

#include "shell/bars/BarDropDowns.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "platform/dialogs/Menus.h"
#include "panels/FormatPalette.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>

namespace shell {

namespace {
/// The width of an entry's item at 96 dots per inch, and the room kept off the screen's edge.
constexpr int32_t MinPaletteItemWidth = 50, MaxPaletteItemWidth = 300, PaletteMenuReserve = 6;
} // namespace

host::TSize FormatPaletteItemSize(host::TSize entry)
{
    return {std::clamp(entry.Cx, graphics::ScaleFrom96DPI(MinPaletteItemWidth),
                       graphics::ScaleFrom96DPI(MaxPaletteItemWidth)),
            std::max(entry.Cy, 1)};
}

void AddFormatPaletteEntries(platform::TMenuItem& root, const TDropDownPlace& place,
                             panels::TFormatPalette& palette)
{
    const int32_t count = palette.EntryCount();
    if (count <= 1) {
        auto* empty = new platform::TMenuItem(&root);
        empty->SetCaptionW(u"(vide)");
        empty->SetEnabled(false);
        root.Insert(root.GetCount(), empty);
        return;
    }
    graphics::TBitmap scratch;
    scratch.SetSize(1, 1);
    int32_t itemHeight = 1;
    // The default entry (the first) is not offered.
    for (int32_t index = 1; index < count; ++index) {
        itemHeight =
            std::max(itemHeight, FormatPaletteItemSize(palette.MeasureEntry(index, scratch.Canvas())).Cy);
        auto* item = new platform::TMenuItem(&root);
        item->SetTag(-index);
        item->OnCustomMeasure = [index, &palette](platform::TMenuItem*, graphics::TCanvas& canvas,
                                                  int32_t& height, int32_t& width) {
            const host::TSize size = FormatPaletteItemSize(palette.MeasureEntry(index, canvas));
            width = size.Cx;
            height = size.Cy;
        };
        item->OnCustomDraw = [index, &palette](platform::TMenuItem*, graphics::TCanvas& canvas, bool selected,
                                               const host::TRect& rect) {
            const bool painting = GetCommandManager().MouseTool() == TMouseTool::FormatPainter;
            palette.PaintEntry(index, canvas, rect, selected, painting && palette.PainterEntry() == index);
        };
        item->OnClick = [index, &palette](platform::TMenuItem*) {
            palette.ApplyEntry(index);
        };
        root.Insert(root.GetCount(), item);
    }
    BreakIntoColumns(root, MenuRowsPerColumn(place.ScreenBottom - place.ButtonBottom,
                                             place.ButtonTop - place.ScreenTop,
                                             graphics::ScaleFrom96DPI(PaletteMenuReserve), itemHeight));
}

} // namespace shell
