/*
 * Paints command pictures outside the bars' own drawing. A picture is copied from the toolbar
 * strip into a white square, the square is centred in a face of the wanted size, the face is
 * tinted like a bar button, and the result goes to the canvas through a bitmap. The pixels stay in
 * plain vectors until that last step.
 */
#include "shell/bars/CommandPicture.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/gdi/TDibSection.h"
#include "shell/bars/ToolbarImages.h"

#include <algorithm>

namespace shell {

void DrawPictureCell(std::vector<TPixel>& face, int32_t side, int32_t imageSize, int32_t cell,
                     int32_t stripSize)
{
    const host::TDibSection& strip = ToolbarStripFor(stripSize);
    const int32_t stripCell = strip.Height();
    // A cell the strip does not hold leaves the face untouched, as does cell 0. Cells are square,
    // so the strip's height is also their width.
    if (cell <= 0 || stripCell <= 0 || (cell + 1) * stripCell > strip.Width())
        return;
    const int32_t offset = (side - imageSize) / 2;
    for (int32_t y = 0; y < imageSize; ++y) {
        // Scaling picks the nearest source pixel by integer division: with cells of 40 drawn at
        // 20, row 5 reads strip row 10.
        const uint32_t* row = strip.Row(y * stripCell / imageSize);
        for (int32_t x = 0; x < imageSize; ++x) {
            const int32_t fx = offset + x, fy = offset + y;
            // A picture larger than the face has a negative offset; this test crops it evenly
            // instead of writing outside the vector.
            if (fx >= 0 && fy >= 0 && fx < side && fy < side)
                face[size_t(fy * side + fx)] = row[cell * stripCell + x * stripCell / imageSize] & 0xFFFFFF;
        }
    }
}

void PaintCommandButton(graphics::TCanvas& canvas, const host::TRect& rect, int32_t command,
                        int32_t imageSize, bool enabled)
{
    const int32_t width = rect.Width(), height = rect.Height();
    if (width <= 0 || height <= 0)
        return;
    const int32_t side = std::min(width, height);
    std::vector<TPixel> square(size_t(side) * size_t(side), 0xFFFFFF);
    DrawPictureCell(square, side, std::min(side, imageSize), CommandImageIndex(command), imageSize);
    // The square sits in the middle of a longer face.
    std::vector<TPixel> pixels(size_t(width) * size_t(height), 0xFFFFFF);
    const int32_t left = (width - side) / 2, top = (height - side) / 2;
    for (int32_t y = 0; y < side; ++y)
        std::copy_n(&square[size_t(y * side)], side, &pixels[size_t((top + y) * width + left)]);
    TButtonLook look;
    look.Enabled = enabled;
    look.LooksEnabled = enabled;
    look.InterfaceColor = BarInterfaceColor();
    TintButtonPixels(pixels, width, look);
    DrawPixels(canvas, {rect.Left, rect.Top}, pixels, width);
}

bool PaintDialogPicture(graphics::TCanvas& canvas, const host::TRect& rect, int32_t command, bool enabled)
{
    if (CommandImageIndex(command) < 0)
        return false;
    // The largest cells that fit, the smallest strip when none does (its pictures then shrink).
    const int32_t side = std::min(rect.Width(), rect.Height());
    int32_t imageSize = 20;
    // The sizes must stay in ascending order, since the last one that fits wins: a face of 45
    // takes 40. A face of 16 keeps 20, and PaintCommandButton shrinks the picture to 16.
    for (const int32_t size : {24, 28, 40, 48, 56})
        if (size <= side)
            imageSize = size;
    PaintCommandButton(canvas, rect, command, imageSize, enabled);
    return true;
}

void DrawPixels(graphics::TCanvas& canvas, host::TPoint at, const std::vector<TPixel>& pixels, int32_t width)
{
    if (width <= 0 || pixels.empty())
        return;
    // The division drops an incomplete last row.
    const int32_t height = int32_t(pixels.size() / size_t(width));
    graphics::TBitmap bitmap;
    // With 32 bits a pixel, each TPixel can be copied into the bitmap's rows unchanged.
    bitmap.SetPixelFormat(graphics::TPixelFormat::Bit32);
    bitmap.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(&pixels[size_t(y * width)], width, bitmap.ScanLine(y));
    canvas.Draw(at.X, at.Y, &bitmap);
}

} // namespace shell
