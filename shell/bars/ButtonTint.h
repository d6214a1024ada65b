#pragma once

// The colours of command-bar buttons: the bar face derived from the interface colour, and the tint
// of a button's pixels from its state (brightness, enabled, checked or mixed, hot or pressed).

#include "shell/commands/CheckedState.h"

#include <cstdint>
#include <span>

namespace shell {

/// Pixels as the bitmaps hold them: 0x00RRGGBB.
using TPixel = uint32_t;

/// The interface colour of the light colour mode.
constexpr TPixel LightInterfaceColor = 0xF0F0F0;

/// The interface colour the bars lean towards in the current colour mode: the light mode's own
/// grey, else the mode's base colour.
TPixel BarInterfaceColor();
/// True when none of red, green and blue exceeds 80.
bool IsDarkPixel(TPixel colour);

/// A pixel as a colour value of the drawing layer (0x00BBGGRR).
constexpr uint32_t ColorRefOfPixel(TPixel pixel)
{
    return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;
}

/// The weight with which buttons lean towards the interface colour: 1 − (r + g + b) / 765.
double InterfaceWeight(TPixel interfaceColor);
/// The bar face: each channel 255 × (1 − d) + channel × d, rounded.
TPixel BarFaceColor(TPixel interfaceColor);

struct TButtonLook {
    uint8_t Brightness = 1; ///< 0..4
    bool LooksEnabled = true;
    bool Enabled = true;
    TChecked Checked = TChecked::No;
    int32_t StripeWidth = 2;
    /// No state frame: the mouse shows on the image itself.
    bool Frameless = false;
    bool Hot = false;
    bool Pressed = false;
    TPixel InterfaceColor = 0xFFFFFF;
};

/// Tints a button face of `width` pixels a row in place.
void TintButtonPixels(std::span<TPixel> pixels, int32_t width, const TButtonLook& look);

} // namespace shell
