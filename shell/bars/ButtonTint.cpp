#include "shell/bars/ButtonTint.h"

#include "platform/settings/ColorModes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

/// The per-channel tables of one look; the few looks in use are kept.
struct TTintTables {
    int32_t Lighten = 0;
    bool Enabled = true;
    bool Hot = false;
    bool Pressed = false;
    TPixel InterfaceColor = 0;
    /// Lightened, and (index 1) lightened then tinted as checked.
    uint8_t First[2][3][256];
    /// The mouse effects of a frameless button, then the lean towards the interface colour.
    uint8_t Last[3][256];
};

} // namespace

static const TTintTables& TablesFor(const TButtonLook& look)
{
    static std::vector<std::unique_ptr<TTintTables>> kept;
    const int32_t lighten = (look.LooksEnabled ? 4 : 7) - std::min<int32_t>(look.Brightness, 4);
    const bool hot = look.Frameless && look.Hot && !look.Pressed, pressed = look.Frameless && look.Pressed;
    for (const auto& tables : kept)
        if (tables->Lighten == lighten && tables->Enabled == look.Enabled && tables->Hot == hot &&
            tables->Pressed == pressed && tables->InterfaceColor == look.InterfaceColor)
            return *tables;
    constexpr size_t MaxKept = 32;
    if (kept.size() >= MaxKept)
        kept.erase(kept.begin());
    auto tables = std::make_unique<TTintTables>();
    tables->Lighten = lighten;
    tables->Enabled = look.Enabled;
    tables->Hot = hot;
    tables->Pressed = pressed;
    tables->InterfaceColor = look.InterfaceColor;
    const double d = InterfaceWeight(look.InterfaceColor);
    const bool dark = IsDarkPixel(look.InterfaceColor);
    const TPixel facePixel = BarFaceColor(look.InterfaceColor);
    const int32_t face[3] = {Channel(facePixel, 16), Channel(facePixel, 8), Channel(facePixel, 0)};
    for (int k = 0; k < 3; ++k) {
        const int32_t tint = Channel(look.InterfaceColor, 16 - 8 * k);
        for (int32_t c = 0; c < 256; ++c) {
            const int32_t lightened = c + lighten * (255 - c) / 10;
            tables->First[0][k][c] = uint8_t(std::clamp(lightened, 0, 255));
            tables->First[1][k][c] = uint8_t(std::clamp(
                CheckedTint[k] - (510 - 2 * lightened) / 3 - (look.Enabled ? 0 : DisabledShade[k]), 0, 255));
            int32_t v = c;
            if (pressed)
                v = std::max(0, v - ((v >> 1) ^ 127));
            else if (hot)
                v = std::min(255, v * 10 / 9);
            v = int32_t(std::lround(v * (1.0 - d) + tint * d));
            // On a dark face, what is darker than the face (the pictures' ink) is raised by eight times
            // the difference: black ink shows light grey on the face.
            if (dark && v < face[k])
                v += 8 * (face[k] - v);
            tables->Last[k][c] = uint8_t(std::clamp(v, 0, 255));
        }
    }
    kept.push_back(std::move(tables));
    return *kept.back();
}

bool IsDarkPixel(TPixel colour)
{
    return Channel(colour, 16) <= 80 && Channel(colour, 8) <= 80 && Channel(colour, 0) <= 80;
}

TPixel BarInterfaceColor()
{
    const uint32_t ui = platform::CurrentColorMode().UIColor & 0xFFFFFF; // 0x00BBGGRR
    if (ui == 0xFFFFFF)
        return LightInterfaceColor;
    return Pack(int32_t(ui & 0xFF), int32_t(ui >> 8 & 0xFF), int32_t(ui >> 16 & 0xFF));
}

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
    // Every step but the grey of a disabled button works on one channel at a time: two tables per
    // channel (lightened and, where checked, tinted; then the mouse effects and the interface
    // colour) give each pixel in three look-ups.
    const TTintTables& tables = TablesFor(look);
    const auto& first = tables.First;
    const auto& last = tables.Last;
    const int32_t stripe = std::max(1, look.StripeWidth);
    const size_t rows = pixels.size() / size_t(width);
    for (size_t y = 0; y <= rows; ++y) {
        const size_t begin = y * size_t(width), end = std::min(pixels.size(), begin + size_t(width));
        for (size_t i = begin; i < end; ++i) {
            const int32_t x = int32_t(i - begin);
            const bool tinted = look.Checked == TChecked::Yes ||
                                (look.Checked == TChecked::Mixed && ((x + int32_t(y)) / stripe) % 2 == 0);
            const auto& table = first[tinted ? 1 : 0];
            int32_t c[3] = {table[0][Channel(pixels[i], 16)], table[1][Channel(pixels[i], 8)],
                            table[2][Channel(pixels[i], 0)]};
            if (!look.Enabled)
                c[0] = c[1] = c[2] = (c[0] * 30 + c[1] * 59 + c[2] * 11) / 100;
            pixels[i] = TPixel(last[0][c[0]]) << 16 | TPixel(last[1][c[1]]) << 8 | TPixel(last[2][c[2]]);
        }
    }
}

} // namespace shell
