#include "shell/bars/ButtonTint.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

int32_t Channel(TPixel pixel, int shift)
{
    return int32_t((pixel >> shift) & 0xFF);
}

TPixel Pack(int32_t red, int32_t green, int32_t blue)
{
    return TPixel(std::clamp(red, 0, 255)) << 16 | TPixel(std::clamp(green, 0, 255)) << 8 |
           TPixel(std::clamp(blue, 0, 255));
}

/// The checked tint, 200, 223, 247, each less 20, 23, 25 when disabled.
constexpr int32_t CheckedTint[3] = {200, 223, 247}, DisabledShade[3] = {20, 23, 25};

} // namespace

double InterfaceWeight(TPixel interfaceColor)
{
    return 1.0 -
           double(Channel(interfaceColor, 16) + Channel(interfaceColor, 8) + Channel(interfaceColor, 0)) /
               765.0;
}

TPixel BarFaceColor(TPixel interfaceColor)
{
    const double d = InterfaceWeight(interfaceColor);
    auto face = [d](int32_t c) {
        return int32_t(std::lround(255.0 * (1.0 - d) + c * d));
    };
    return Pack(face(Channel(interfaceColor, 16)), face(Channel(interfaceColor, 8)),
                face(Channel(interfaceColor, 0)));
}

void TintButtonPixels(std::span<TPixel> pixels, int32_t width, const TButtonLook& look)
{
    if (width <= 0)
        return;
    const int32_t lighten = (look.LooksEnabled ? 4 : 7) - std::min<int32_t>(look.Brightness, 4);
    const double d = InterfaceWeight(look.InterfaceColor);
    const int32_t stripe = std::max(1, look.StripeWidth);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int32_t x = int32_t(i % size_t(width)), y = int32_t(i / size_t(width));
        int32_t c[3] = {Channel(pixels[i], 16), Channel(pixels[i], 8), Channel(pixels[i], 0)};
        for (int32_t& v : c)
            v += lighten * (255 - v) / 10;
        const bool tinted = look.Checked == 1 || (look.Checked == 2 && ((x + y) / stripe) % 2 == 0);
        for (int k = 0; tinted && k < 3; ++k)
            c[k] = std::max(0, CheckedTint[k] - (510 - 2 * c[k]) / 3 - (look.Enabled ? 0 : DisabledShade[k]));
        if (!look.Enabled) {
            const int32_t grey = (c[0] * 30 + c[1] * 59 + c[2] * 11) / 100;
            c[0] = c[1] = c[2] = grey;
        }
        for (int32_t& v : c) {
            if (look.Frameless && look.Pressed)
                v = std::max(0, v - ((v >> 1) ^ 127));
            else if (look.Frameless && look.Hot)
                v = std::min(255, v * 10 / 9);
        }
        for (int k = 0; k < 3; ++k) {
            const int32_t tint = Channel(look.InterfaceColor, 16 - 8 * k);
            c[k] = int32_t(std::lround(c[k] * (1.0 - d) + tint * d));
        }
        pixels[i] = Pack(c[0], c[1], c[2]);
    }
}

} // namespace shell
