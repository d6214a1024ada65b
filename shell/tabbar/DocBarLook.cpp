// The looks of the document tab bar's tabs and close button.

#include "shell/tabbar/DocBarLook.h"

#include "shell/bars/CommandPicture.h"
#include "shell/bars/ToolbarImages.h"

#include <algorithm>
#include <vector>

namespace shell {

void TintBandTab(std::span<TPixel> pixels, int32_t width, const TBandTabLook& look)
{
    if (width <= 0 || pixels.empty())
        return;
    TButtonLook button;
    button.Brightness = look.Brightness;
    button.Checked = look.Active ? TChecked::Yes : TChecked::No;
    button.StripeWidth = std::max(1, look.StripeWidth);
    button.InterfaceColor = LightInterfaceColor;
    if (!look.Picked) {
        TintButtonPixels(pixels, width, button);
        return;
    }
    // The ring takes its pixels from the face tinted as a mixed button (stripes) and, for the line
    // one pixel in, as a checked one.
    std::vector<TPixel> striped(pixels.begin(), pixels.end()), solid(pixels.begin(), pixels.end());
    TintButtonPixels(pixels, width, button);
    TButtonLook mixed = button;
    mixed.Checked = look.Active ? TChecked::Yes : TChecked::Mixed;
    TintButtonPixels(striped, width, mixed);
    TButtonLook checked = button;
    checked.Checked = TChecked::Yes;
    TintButtonPixels(solid, width, checked);
    const int32_t height = int32_t(pixels.size() / size_t(width));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int32_t fromEdge = std::min({x, y, width - 1 - x, height - 1 - y});
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (fromEdge == 1)
                pixels[i] = solid[i];
            else if (fromEdge < look.RingWidth)
                pixels[i] = striped[i];
        }
}

uint32_t BandTabFrame(bool pressed, bool hot, bool active)
{
    // Dark blue while pressed, the command bars' hot frame under the pointer, grey when checked,
    // else the light frame of a tab.
    constexpr uint32_t Pressed = 0x008B0000, Hot = 0x00D7A04C, Checked = 0x00B0B0B0, Normal = 0x00C8C8C8;
    return pressed ? Pressed : hot ? Hot : active ? Checked : Normal;
}

std::vector<TPixel> CloseButtonFace(int32_t side, bool pressedAndHot)
{
    if (side <= 0)
        return {};
    std::vector<TPixel> face(size_t(side) * size_t(side), 0xFFFFFF);
    const int32_t imageSize = pressedAndHot ? side * 5 / 6 : side;
    DrawPictureCell(face, side, imageSize, CommandImageIndex(CloseTabPicture), side);
    TButtonLook look;
    look.InterfaceColor = LightInterfaceColor;
    TintButtonPixels(face, side, look);
    return face;
}

} // namespace shell
