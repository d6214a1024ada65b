/*
 * Turns the built-in SVG drawings into graphics and composes the installation window's picture
 * from three of them. InstallPicture gets each drawing through WindowPicture and paints it on a
 * white bitmap; the caller owns what either returns.
 */
#include "shell/update/WindowPictures.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/SvgImage.h"

#include <algorithm>

namespace shell {

std::unique_ptr<graphics::TGraphic> WindowPicture(std::string_view name)
{
    const std::string_view svg = WindowPictureSvg(name);
    if (svg.empty())
        return nullptr;
    auto picture = std::make_unique<graphics::TSVGImage>();
    // A drawing that cannot be loaded gives null, just as an unknown name does.
    if (!picture->LoadFromBytes(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()).IsOk())
        return nullptr;
    return picture;
}

std::unique_ptr<graphics::TBitmap> InstallPicture(TCopyDirection direction, int32_t width, int32_t height)
{
    if (width < 1 || height < 1)
        return nullptr;
    auto bitmap = std::make_unique<graphics::TBitmap>();
    bitmap->SetPixelFormat(graphics::TPixelFormat::Bit32);
    bitmap->SetSize(width, height);
    graphics::TCanvas& canvas = bitmap->Canvas();
    canvas.FillRectColor(0xFFFFFF, {0, 0, width, height});
    const int32_t margin = std::max(1, height / 12);
    // For 300 × 120 the margin is 10 and the side is min(100, 60) = 60, so the pictures start at
    // 30 from the top and at 20, 120 and 220 from the left.
    const int32_t side = std::max(1, std::min(height - 2 * margin, width / 5));
    const int32_t top = (height - side) / 2;
    const bool toRemovable = direction == TCopyDirection::ToRemovable;
    // Source, arrow and target share the width in three equal parts, each picture in the middle of
    // its part.
    const char* names[] = {toRemovable ? "PC" : "FLASHDRIVE", "DOWNARROW", toRemovable ? "FLASHDRIVE" : "PC"};
    for (int32_t part = 0; part < 3; ++part) {
        const std::unique_ptr<graphics::TGraphic> picture = WindowPicture(names[part]);
        // A picture that is not available leaves its third white.
        if (!picture)
            continue;
        const int32_t left = width * part / 3 + (width / 3 - side) / 2;
        picture->Draw(canvas, {left, top, left + side, top + side});
    }
    return bitmap;
}

} // namespace shell
