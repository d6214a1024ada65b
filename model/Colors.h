#pragma once

#include "model/ColorScheme.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace model {

// Colours are COLORREF values (0x00BBGGRR); 0xFF000000 is automatic.

/// Entries of the interface palette.
namespace ColorEntry {
enum : int {
    AutoText = 0,
    Selection = 1,
    FormattingMarks = 2,
    PageBackground = 3,
    MarginLimits = 4,
    PageGap = 5,
    PageOutline = 6,
    RulerBackground = 7,
    RulerMargins = 8,
    RulerCentre = 9,
    RulerText = 10,
    TabStops = 11,
    GreyedTabStops = 12,
    NewTabStops = 13,
    PageMargin = 14, // -1 in a scheme: no margin colouring
    Count = 15
};
}

/// The name of an entry shown to the user ("Arrière-plan de page").
std::u16string_view ColorEntryName(int entry);

/// What the palette asks of the graphics layer (installed in the model's registry).
class TPaletteGraphics {
public:
    virtual ~TPaletteGraphics();
    /// A system colour by its index (5 window, 8 window text).
    virtual uint32_t SystemColor(int index) const = 0;
    /// A solid brush; 0 when none could be made.
    virtual uint32_t CreateSolidBrush(uint32_t color) = 0;
    virtual void DeleteBrush(uint32_t brush) = 0;
    /// A document colour made readable on a background.
    virtual uint32_t AdaptColorToBackground(uint32_t color, uint32_t background) const = 0;
};

/// The built-in scheme of printing and previews.
const TColorScheme& BuiltInDefaultScheme();
/// An entry of a scheme resolved: an unset entry 14 takes entry 3, an unset
/// entry its default (a fixed colour or a system colour).
uint32_t SchemeColor(const TColorScheme& scheme, int entry);

/// A colour and its solid brush, made on first use.
class TPaletteColor {
public:
    TPaletteColor() = default;
    ~TPaletteColor();
    TPaletteColor(const TPaletteColor&) = delete;
    TPaletteColor& operator=(const TPaletteColor&) = delete;

    uint32_t Color() const { return m_color; }
    /// Drops the brush; the next request makes one of the new colour.
    void SetColor(uint32_t color);
    uint32_t Brush();

private:
    uint32_t m_color = 0;
    uint32_t m_brush = 0;
};

/// The 15 colours of the interface.
class TColorPalette {
public:
    TPaletteColor& Entry(int index) { return m_entries[size_t(index)]; }
    uint32_t Color(int index) const { return m_entries[size_t(index)].Color(); }
    void AssignScheme(const TColorScheme& scheme);

private:
    std::array<TPaletteColor, ColorEntry::Count> m_entries;
};

/// The user's palette and the built-in default one; one of them is active.
class TColorManager {
public:
    TColorManager();
    ~TColorManager();

    TColorPalette& GetDefaultPalette();
    TColorPalette& UserPalette() { return *m_user; }
    TColorPalette& ActivePalette() { return m_activeIsUser ? *m_user : GetDefaultPalette(); }
    /// The user palette takes the current colour mode's scheme and the windows repaint.
    void ApplyColorMode();
    void UseUserPalette() { m_activeIsUser = true; }
    void UseDefaultPalette() { m_activeIsUser = false; }
    /// A document colour against the active page colour.
    uint32_t AdaptToPageColor(uint32_t color);
    /// Against a background; 0xFF000000 means the active page colour.
    uint32_t AdaptToBackground(uint32_t color, uint32_t background);
    /// "Automatique", the French name of a named colour, or "RGB(r,g,b)".
    static std::u16string ColorName(uint32_t color);

private:
    std::unique_ptr<TColorPalette> m_default;
    std::unique_ptr<TColorPalette> m_user;
    bool m_activeIsUser = true;
};

/// The French name of a named colour (exact value); empty for any other colour.
std::u16string_view NamedColorName(uint32_t color);

TColorManager& ColorManager();

} // namespace model
