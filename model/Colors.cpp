/*
 * Resolves colour schemes into concrete interface colours, keeps them with their brushes in a user
 * palette and a default palette, and gives French names to colours. A scheme passes through
 * SchemeColor, which fills in unset entries, and AssignScheme stores the results in a palette;
 * brushes are made later, when first requested. TColorManager owns both palettes and rebuilds them
 * when the colour mode changes. System colours, brushes, options and window refreshes all come
 * through Services(), which must therefore be able to supply them before the manager is first
 * used.
 */
#include "model/Colors.h"

#include "model/DocServices.h"
#include "model/NumberText.h"
#include "model/Services.h"

#include <algorithm>
#include <string>

namespace model {

TPaletteGraphics::~TPaletteGraphics() = default;

// Indexed by ColorEntry, so the order must follow that enum. A missing name at the end would leave
// a null pointer, which ColorEntryName cannot turn into a view.
static const char16_t* const EntryNames[ColorEntry::Count] = {
    u"Texte Auto",
    u"Sélection",
    u"Marques de mise en forme",
    u"Arrière-plan de page",
    u"Limite de marge de page",
    u"Espace intercalaire entre 2 pages",
    u"Contour des pages",
    u"Arrière-plan de la règle",
    u"Marges de la règle",
    u"Centre de la règle",
    u"Texte de la règle",
    u"Taquets de tabulation",
    u"Taquets de tabulation grisés",
    u"Nouveaux taquets de tabulation",
    u"Marge de page",
};

std::u16string_view ColorEntryName(int entry)
{
    return entry >= 0 && entry < ColorEntry::Count ? EntryNames[entry] : u"";
}

// A word with a non-zero top byte is a fixed colour, else a system colour index.
constexpr uint32_t Fixed = 0x01000000;
constexpr uint32_t SysWindow = 5;
constexpr uint32_t SysWindowText = 8;
// The marker byte tells the two kinds apart: entry 13 is 0x010000FF, a fixed red, where a bare
// 0x0000FF would read as system colour index 255. PageMargin has no default here, hence one
// element fewer than there are entries.
static const uint32_t EntryDefaults[ColorEntry::Count - 1] = {
    SysWindowText,    Fixed | 0xF7DFC8, SysWindowText,    SysWindow,        Fixed | 0xB0B0B0,
    Fixed | 0xF8F8F8, Fixed | 0xA0A0A0, Fixed | 0xF0F0F0, Fixed | 0xC0C0C0, SysWindow,
    SysWindowText,    SysWindowText,    Fixed | 0xA0A0A0, Fixed | 0x0000FF,
};

static uint32_t SystemColor(int index)
{
    return Services().Palette().SystemColor(index);
}

const TColorScheme& BuiltInDefaultScheme()
{
    // Entry 14 is unset: printing and previews draw no margin colour.
    static const TColorScheme scheme = [] {
        TColorScheme s;
        const uint32_t fixed[] = {0x000000, 0xF1CDA8, 0x000000, 0xFFFFFF, 0xB0B0B0, 0x808080, 0x000000};
        // Only entries 0 to 6 are set. The rest keep DefaultColor and are resolved by SchemeColor,
        // so the ruler background becomes 0xF0F0F0 and the ruler centre the system window colour.
        for (size_t i = 0; i < std::size(fixed); ++i)
            s.Colors[i] = fixed[i];
        return s;
    }();
    return scheme;
}

// The scheme's own colour comes first, then the entry's default. An index out of range gives 0,
// which is black. White is 0x00FFFFFF and so cannot be mistaken for the unset mark 0xFFFFFFFF.
uint32_t SchemeColor(const TColorScheme& scheme, int entry)
{
    if (entry < 0 || entry >= ColorEntry::Count)
        return 0;
    if (scheme.Colors[size_t(entry)] != TColorScheme::DefaultColor)
        return scheme.Colors[size_t(entry)];
    // Has to come before the table access below, since EntryDefaults ends at entry 13. The
    // recursion goes one level deep, and if the page background is unset as well, the result is
    // the system window colour.
    if (entry == ColorEntry::PageMargin)
        return SchemeColor(scheme, ColorEntry::PageBackground);
    const uint32_t word = EntryDefaults[entry];
    return (word & 0xFF000000u) ? (word & 0xFFFFFF) : SystemColor(int(word));
}

// The object owns its brush, with 0 meaning none, which is why copying is disabled: two copies
// would delete the same brush.
TPaletteColor::~TPaletteColor()
{
    if (m_brush)
        Services().Palette().DeleteBrush(m_brush);
}

// The brush goes even when the colour stays the same, so a handle obtained earlier from Brush()
// must not be kept across this call.
void TPaletteColor::SetColor(uint32_t color)
{
    if (m_brush)
        Services().Palette().DeleteBrush(m_brush);
    m_brush = 0;
    m_color = color;
}

uint32_t TPaletteColor::Brush()
{
    // A failed creation leaves 0 behind, so the next call tries again.
    if (!m_brush)
        m_brush = Services().Palette().CreateSolidBrush(m_color);
    return m_brush;
}

// Stores resolved values, not the scheme. A system colour is read at this moment, and a later
// change to it shows only after the scheme is assigned again.
void TColorPalette::AssignScheme(const TColorScheme& scheme)
{
    for (int i = 0; i < ColorEntry::Count; ++i)
        m_entries[size_t(i)].SetColor(SchemeColor(scheme, i));
}

static TColorScheme CurrentScheme()
{
    return Services().Options().CurrentColorScheme();
}

TColorManager::TColorManager() : m_user(std::make_unique<TColorPalette>())
{
    m_user->AssignScheme(CurrentScheme());
}

TColorManager::~TColorManager() = default;

// Built on first request. The reference ends at the next ApplyColorMode, which replaces the
// object.
TColorPalette& TColorManager::GetDefaultPalette()
{
    if (!m_default) {
        m_default = std::make_unique<TColorPalette>();
        m_default->AssignScheme(BuiltInDefaultScheme());
    }
    return *m_default;
}

// The user palette is refilled in place, so references to it survive although its brushes do not.
// An existing default palette is built anew, because its unset entries may depend on system
// colours; one not yet requested stays unbuilt. The windows are refreshed last, so that they
// repaint with the new colours.
void TColorManager::ApplyColorMode()
{
    m_user->AssignScheme(CurrentScheme());
    if (m_default) {
        m_default.reset();
        GetDefaultPalette();
    }
    Services().Shell().RefreshAllDocWindows();
}

uint32_t TColorManager::AdaptToPageColor(uint32_t color)
{
    return AdaptToBackground(color, 0xFF000000u);
}

uint32_t TColorManager::AdaptToBackground(uint32_t color, uint32_t background)
{
    // The automatic mark is replaced by a real colour before the call; the colour to adapt is
    // handed on as it is.
    if (background == 0xFF000000u)
        background = ActivePalette().Color(ColorEntry::PageBackground);
    return Services().Palette().AdaptColorToBackground(color, background);
}

namespace {
struct TNamedColor {
    uint32_t Value;
    const char16_t* Name;
};
} // namespace

// Must stay in ascending order of Value, without duplicates, for the binary search in
// NamedColorName. Values have blue in the high byte, so 0x0000FF is red. A name must not be empty,
// as ColorName takes that to mean "not found".
static const TNamedColor NamedColors[] = {
    {0x000000, u"Noir"},
    {0x000080, u"Bordeaux"},
    {0x00008B, u"Rouge foncé"},
    {0x0000FF, u"Rouge"},
    {0x0045FF, u"Rouge orangé"},
    {0x006400, u"Vert foncé"},
    {0x008000, u"Vert"},
    {0x008080, u"Olive"},
    {0x008CFF, u"Orange foncé"},
    {0x00A5FF, u"Orange"},
    {0x00D7FF, u"Or"},
    {0x00FC7C, u"Vert pelouse"},
    {0x00FF00, u"Citron vert pur"},
    {0x00FF7F, u"Chartreuse"},
    {0x00FFFF, u"Jaune"},
    {0x0B86B8, u"Verge d'or foncé"},
    {0x13458B, u"Brun selle"},
    {0x1E69D2, u"Chocolat"},
    {0x20A5DA, u"Verge d'or"},
    {0x2222B2, u"Brique feu"},
    {0x228B22, u"Vert forêt"},
    {0x238E6B, u"Olive terne"},
    {0x2A2AA5, u"Brun"},
    {0x2D52A0, u"Terre de Sienne"},
    {0x2F6B55, u"Vert olive foncé"},
    {0x2FFFAD, u"Jaune-vert"},
    {0x32CD32, u"Citron vert"},
    {0x32CD9A, u"Jaune vert"},
    {0x3C14DC, u"Cramoisi"},
    {0x3F85CD, u"Pérou"},
    {0x4763FF, u"Tomate"},
    {0x4F4F2F, u"Gris ardoise foncé"},
    {0x507FFF, u"Corail"},
    {0x578B2E, u"Vert marin"},
    {0x5C5CCD, u"Rouge indien"},
    {0x60A4F4, u"Brun sable"},
    {0x696969, u"Gris pâle"},
    {0x6BB7BD, u"Kaki foncé"},
    {0x701919, u"Bleu nuit moyen"},
    {0x71B33C, u"Vert marin moyen"},
    {0x7280FA, u"Saumon"},
    {0x7A96E9, u"Saumon foncé"},
    {0x7AA0FF, u"Saumon clair"},
    {0x7FFF00, u"Vert printemps"},
    {0x800000, u"Marine"},
    {0x800080, u"Pourpre"},
    {0x808000, u"Sarcelle"},
    {0x808080, u"Gris"},
    {0x8080F0, u"Corail clair"},
    {0x82004B, u"Indigo"},
    {0x8515C7, u"Rouge violet moyen"},
    {0x87B8DE, u"Bois brut"},
    {0x8B0000, u"Bleu foncé"},
    {0x8B008B, u"Magenta foncé"},
    {0x8B3D48, u"Bleu ardoise foncé"},
    {0x8B8B00, u"Cyan foncé"},
    {0x8CB4D2, u"Tanin"},
    {0x8CE6F0, u"Kaki"},
    {0x8F8FBC, u"Brun rose"},
    {0x8FBC8F, u"Vert marin foncé"},
    {0x908070, u"Gris ardoise"},
    {0x90EE90, u"Vert clair"},
    {0x9314FF, u"Rose soutenu"},
    {0x9370DB, u"Rouge violet pâle"},
    {0x98FB98, u"Vert pâle"},
    {0x993366, u"Violet soutenu"},
    {0x998877, u"Gris ardoise clair"},
    {0x9AFA00, u"Vert printemps moyen"},
    {0xA09E5F, u"Bleu cadet"},
    {0xA9A9A9, u"Gris foncé"},
    {0xAAB220, u"Vert marin clair"},
    {0xAACD66, u"Bleu vert moyen"},
    {0xAAE8EE, u"Verge d'or pâle"},
    {0xADDEFF, u"Blanc navajo"},
    {0xB3DEF5, u"Froment"},
    {0xB469FF, u"Rose chaud"},
    {0xB48246, u"Bleu acier"},
    {0xB5E4FF, u"Mocassin"},
    {0xB9DAFF, u"Fleur de pêcher"},
    {0xC0C0C0, u"Argent"},
    {0xC1B6FF, u"Rose clair"},
    {0xC4E4FF, u"Bisque"},
    {0xCBC0FF, u"Rose"},
    {0xCC3299, u"Orchidée foncée"},
    {0xCCD148, u"Turquoise moyen"},
    {0xCD0000, u"Bleu moyen"},
    {0xCD5A6A, u"Bleu ardoise"},
    {0xCDEBFF, u"Amande blanchie"},
    {0xCDFAFF, u"Mousseline citron"},
    {0xD0E040, u"Turquoise"},
    {0xD1CE00, u"Turquoise foncée"},
    {0xD2FAFA, u"Verge d'or jaunâtre"},
    {0xD30094, u"Violet foncé"},
    {0xD355BA, u"Orchidée moyen"},
    {0xD3D3D3, u"Gris clair"},
    {0xD4FF7F, u"Bleu vert"},
    {0xD5EFFF, u"Mousse à la papaye"},
    {0xD670DA, u"Orchidée"},
    {0xD7EBFA, u"Blanc antique"},
    {0xD8BFD8, u"Chardon"},
    {0xDB7093, u"Pourpre moyen"},
    {0xDCDCDC, u"Gainsborough (gris léger)"},
    {0xDCF5F5, u"Beige"},
    {0xDCF8FF, u"Barbe de maïs"},
    {0xDDA0DD, u"Prune"},
    {0xDEC4B0, u"Bleu acier clair"},
    {0xE0FFFF, u"Jaune pâle"},
    {0xE16941, u"Bleu royal"},
    {0xE1E4FF, u"Rose fané"},
    {0xE22B8A, u"Bleu violet"},
    {0xE6D8AD, u"Bleu pâle"},
    {0xE6E0B0, u"Bleu léger"},
    {0xE6F0FA, u"Limon"},
    {0xE6F5FD, u"Vieille dentelle"},
    {0xEBCE87, u"Bleu ciel"},
    {0xED9564, u"Bleu barbeau"},
    {0xEE687B, u"Bleu ardoise moyen"},
    {0xEE82EE, u"Violet"},
    {0xEEEEAF, u"Turquoise pâle"},
    {0xEEF5FF, u"Coquillage"},
    {0xF0FAFF, u"Blanc floral"},
    {0xF0FFF0, u"Miel"},
    {0xF0FFFF, u"Ivoire"},
    {0xF5F0FF, u"Lavande pâle"},
    {0xF5F5F5, u"Fumée blanche"},
    {0xFACE87, u"Bleu ciel clair"},
    {0xFAE6E6, u"Lavande"},
    {0xFAFAFF, u"Neige"},
    {0xFAFFF5, u"Crème de menthe"},
    {0xFF0000, u"Bleu"},
    {0xFF00FF, u"Magenta"},
    {0xFF901E, u"Bleuté"},
    {0xFFBF00, u"Bleu ciel intense"},
    {0xFFF8F0, u"Bleu Alice"},
    {0xFFF8F8, u"Blanc spectral"},
    {0xFFFF00, u"Vert d'eau"},
    {0xFFFFE0, u"Cyan clair"},
    {0xFFFFF0, u"Bleu azur"},
    {0xFFFFFF, u"Blanc"},
};

std::u16string_view NamedColorName(uint32_t color)
{
    int low = 0;
    int high = int(std::size(NamedColors)) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (NamedColors[mid].Value == color)
            return NamedColors[mid].Name;
        if (NamedColors[mid].Value < color)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return {};
}

std::u16string TColorManager::ColorName(uint32_t color)
{
    // Tested first, since the text built below ignores the top byte and would show automatic as
    // RGB(0,0,0).
    if (color == 0xFF000000u)
        return u"Automatique";
    if (const std::u16string_view name = NamedColorName(color); !name.empty())
        return std::u16string(name);
    // Red is the lowest byte: 0x123456 gives "RGB(86,52,18)".
    return u"RGB(" + IntegerText(color & 0xFF) + u"," + IntegerText(color >> 8 & 0xFF) + u"," +
           IntegerText(color >> 16 & 0xFF) + u")";
}

TColorManager& ColorManager()
{
    // Never deleted, so the palettes' destructors do not call Services() while the program shuts
    // down.
    static TColorManager* manager = new TColorManager;
    return *manager;
}

} // namespace model
