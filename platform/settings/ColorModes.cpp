/*
 * Holds the three interface colour modes in one static state and keeps the control board's page
 * settings consistent. Loading rebuilds that state from the built-in modes and the stored values,
 * and selecting a mode then passes its colours to the interface and to the registered peers;
 * changing the state alone repaints nothing. Schemes travel as hexadecimal text, both in the
 * built-in table and in the settings. The page functions work on the caller's view options, whose
 * fields hold either stored numbers or page indexes, so they must be converted before they are
 * validated or queried.
 */
#include "platform/settings/ColorModes.h"

#include "platform/settings/OptionRecords.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/ui/InterfaceLook.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace platform {
using namespace model;

// A default colour that stands before a changed one is still written, because a colour's place in
// the text is its index. If index 2 is the last changed colour, `used` is 3 and the text has 24
// digits. An all-default scheme gives an empty text.
std::string ColorSchemeToText(const TColorScheme& scheme)
{
    static const char Digits[] = "0123456789ABCDEF";
    size_t used = TColorScheme::Size;
    while (used > 0 && scheme.Colors[used - 1] == TColorScheme::DefaultColor)
        --used;
    std::string text;
    for (size_t i = 0; i < used; ++i)
        for (int shift = 28; shift >= 0; shift -= 4)
            text.push_back(Digits[(scheme.Colors[i] >> shift) & 15]);
    return text;
}

TColorScheme TextToColorScheme(std::string_view text)
{
    TColorScheme scheme;
    // The bound admits complete groups only: 20 characters set two colours and the last four are
    // ignored. Colours the text does not reach stay default, so the 72 digits of "Vent de
    // l'Atlantique" set nine.
    for (size_t i = 0; i < TColorScheme::Size && (i + 1) * 8 <= text.size(); ++i) {
        uint32_t color;
        // An unreadable group ends the reading: the colours before it are kept, and it and those
        // after it stay default.
        if (!ParseHexNumber(text.substr(i * 8, 8), &color))
            break;
        scheme.Colors[i] = color;
    }
    return scheme;
}

namespace {
struct TNamedScheme {
    const char* Name;
    const char* Text;
};
} // namespace

// The colours, in the order of the interface colour items: automatic text,
// selection, formatting marks, page background, page margin limit, space
// between pages, page outline, ruler background, ruler margins, ruler centre,
// ruler text, tab stops, greyed tab stops, new tab stops, page margin.
static const TNamedScheme BuiltInSchemes[] = {
    {"Standard", ""},
    {"Le Grand Bleu",
     "00E6D8AD000000800060A4F40080000000E0C1B800F1A99400FFFFE000CC741C00B8941600C4B65500000000"
     "0000FFFF00808080"},
    {"Humeur Moutarde",
     "00003366006699CC00336699009EE6F40066A3C00050708000204060008CC8E0006EAAC80099D6EE00203040"},
    {"Salade de Tomates",
     "00101070002020C000606080008CB4F0004060C00040608000202060007080C000506090008CA8E000202040"},
    {"Couleur Concombre",
     "00204020003C783C00608060009ADCB4005C9C6C00405040002040200080C09C006AA880008CCCA400203020"},
    {"Le Silence du Titanic",
     "00F0E8E000806040008070600040302000806858002018100080706800504038006050400040302800E0D8D0"},
    {"Brumes et Lilas",
     "00402040008050800080708000F0E0EC00B090B00060506000806080008C708C00BCA0BC00D8C8D800402840"},
    {"Vent de l'Atlantique", "00402000009060200080786000F8F0E800C0A07000705840008060400090B0C800A89070"},
    {"Fantaisie Somnambulesque",
     "00E0E0E00080503000A0A0A00020202000505050001010100060606000303030004040400028282800C0C0C0"
     "00E0E0E0007070700000C0FF"},
    {"Amours Polaires",
     "0040200000C080400090605000F8F0E800D0A88000E0C8A800B0906000F0DCC400E8C8A000F8E8D800603010"},
    {"Âme du Désert",
     "00204060004080C0006080A000C8E8F4007CA8C8006080A00040607000A0C8E00088B4D000B4D8EC00304860"},
    {"Dans la Gueule du Requin",
     "00F0F0F0006060A0008080800030303000606060001818180080808000484848005858580040404000E0E0E0"},
    {"Rêve Vert", "00104010002080200060806000D8F4D80070B07000506850003050300090D09000A8E0A800C0ECC000103010"},
    {"Noix de Coco",
     "00203040004070A0008090A000E8F4FC00A0B8C8008090980050607000C8D8E400B0C4D400D8E8F000304050"},
    {"Les Derniers Jours de Pompéi",
     "00D0E8F00000408000708090001828400030508000101020004060800020406000304870002838580080C0E0"},
    {"La Vie en Rose",
     "00602060008040C0008070A000F4E8FC00C090D00080608000906080008C6CB400D8B4E800F0D8F800502050"},
    {"Arôme Prune",
     "00F0E0F000804080009070900040204000805080002010200070407000503050006040600048304800E0C8E0"},
};

std::vector<std::pair<std::string, TColorScheme>> ListBuiltInColorSchemes()
{
    std::vector<std::pair<std::string, TColorScheme>> list;
    for (const TNamedScheme& scheme : BuiltInSchemes)
        list.emplace_back(scheme.Name, TextToColorScheme(scheme.Text));
    return list;
}

// The name must match exactly. An unknown one silently gives the default scheme, so renaming a
// table entry that `BuiltInColorMode` asks for would change a built-in mode without any error.
static TColorScheme NamedScheme(std::string_view name)
{
    for (const TNamedScheme& scheme : BuiltInSchemes)
        if (name == scheme.Name)
            return TextToColorScheme(scheme.Text);
    return TColorScheme();
}

// The modes are built once, on the first call. Any number outside 0 to 2 gives mode 0, whose
// scheme is left at the default colours.
const TColorMode& BuiltInColorMode(int mode)
{
    static const std::array<TColorMode, 3> modes = [] {
        std::array<TColorMode, 3> built;
        built[0].UIColor = 0xFFFFFF;
        built[1].UIColor = 0x202020;
        built[1].Scheme = NamedScheme("Fantaisie Somnambulesque");
        built[2].UIColor = 0xFFCCA0;
        built[2].Scheme = NamedScheme("Amours Polaires");
        return built;
    }();
    return modes[mode >= 0 && mode <= 2 ? size_t(mode) : 0];
}

void CopyColorMode(TColorMode& to, const TColorMode& from)
{
    to = from;
}

bool ColorModesEqual(const TColorMode& a, const TColorMode& b)
{
    return a == b;
}

static TColorModeState BuiltInState()
{
    TColorModeState state;
    for (int i = 0; i < 3; ++i)
        state.Modes[size_t(i)] = BuiltInColorMode(i);
    return state;
}

TColorModeState& ColorModes()
{
    static TColorModeState state = BuiltInState();
    return state;
}

// Empty until `BackupColorModes` has run; `RestoreColorModes` relies on that to tell whether there
// is something to put back.
static std::optional<TColorModeState>& Backup()
{
    static std::optional<TColorModeState> backup;
    return backup;
}

// The backup goes too, so that a later restore cannot bring back modes from before the reset.
// Neither the interface nor the peers are told; that takes a `SelectColorMode`.
void ResetColorModes()
{
    ColorModes() = BuiltInState();
    Backup().reset();
}

const TColorMode& CurrentColorMode()
{
    return ColorModes().Modes[ColorModes().Current <= 2 ? ColorModes().Current : 0];
}

void BackupColorModes()
{
    Backup() = ColorModes();
}

void RestoreColorModes()
{
    if (Backup())
        ColorModes() = *Backup();
    // Assigning the state changes no colours on screen, so the mode is selected again, even when
    // there was no backup. The backup is kept and can be restored more than once.
    SelectColorMode(ColorModes().Current);
}

void SelectColorMode(int mode)
{
    // `Current` must be set first, since `CurrentColorMode` reads it. The interface colours
    // follow, and the peers come last, so they are called when the new colours are already in
    // place.
    ColorModes().Current = uint8_t(mode >= 0 && mode <= 2 ? mode : 0);
    const TColorMode& current = CurrentColorMode();
    SetInterfaceColors(InterfaceColorsFor(current.UIColor));
    ForEachOptionsPeer([&](TOptionsPeer& peer) { peer.ColorModeSelected(current); });
}

void ApplyColorMode()
{
    SelectColorMode(ColorModes().Current);
    ForEachOptionsPeer([](TOptionsPeer& peer) { peer.ColorModeApplied(); });
}

void SelectDocColorPalette(bool hasDocument, bool printPreview)
{
    if (!hasDocument)
        return;
    // A null mode tells the peers to use the fixed palette of the print preview. Otherwise the
    // pointer leads into the live state, not to a copy.
    const TColorMode* mode = printPreview ? nullptr : &CurrentColorMode();
    ForEachOptionsPeer([&](TOptionsPeer& peer) { peer.DocumentPaletteSelected(mode); });
}

static std::function<bool()>& DarkProbe()
{
    static std::function<bool()> probe;
    return probe;
}

void SetSystemDarkModeProbe(std::function<bool()> probe)
{
    DarkProbe() = std::move(probe);
}

bool SystemUsesDarkApps()
{
    // A probe, once set, decides alone. Setting an empty function brings the environment variable
    // back into use: "Adwaita:dark" counts as dark, an unset variable as light.
    if (DarkProbe())
        return DarkProbe()();
    // Without the window layer's palette: the GTK theme variable says ":dark".
    const char* theme = std::getenv("GTK_THEME");
    return theme && std::string_view(theme).find(":dark") != std::string_view::npos;
}

static std::string ModeKey(int mode, const char* suffix)
{
    return "Mode" + std::to_string(mode) + suffix;
}

void LoadColorModes(TSettingsStorage& store, uint32_t legacyColor)
{
    TColorModeState& state = ColorModes();
    // Starting from the built-in modes lets every value absent from the settings keep its default,
    // and discards whatever was live before.
    state = BuiltInState();
    store.OpenKey("ColorScheme");
    if (SettingsVersion() >= 10307000) {
        for (int mode = 0; mode < 3; ++mode) {
            TColorMode& target = state.Modes[size_t(mode)];
            target.UIColor =
                uint32_t(store.ReadIntegerDef(ModeKey(mode, "UI"), int32_t(BuiltInColorMode(mode).UIColor)));
            // A missing text keeps the mode's built-in scheme, whereas a text that is present but
            // empty sets all its colours to default. A plain default value could not tell the two
            // apart.
            if (const std::optional<std::string> scheme = store.ReadStringIfPresent(ModeKey(mode, "CS")))
                target.Scheme = TextToColorScheme(*scheme);
        }
        uint8_t bytes[2];
        // Byte 0 is the current mode and byte 1 the follow flag. With byte 0 as the low one, the
        // default 0x0100 means mode 0 following the desktop, the same as a fresh state.
        store.ReadBytes("ColorMode", bytes, 0x0000, 0x0102, 0x0100);
        state.Current = bytes[0];
        state.FollowSystem = bytes[1] != 0;
    } else {
        // One set of custom colours: the user's own mode.
        TColorMode legacy;
        legacy.UIColor = legacyColor;
        legacy.Scheme = TextToColorScheme(store.ReadString("Colors2", ""));
        // Older settings equal to the built-in mode 2 in both base colour and scheme hold nothing
        // of the user's own, so the modes stay built-in and follow the desktop. Anything else
        // becomes mode 2 and is made current.
        if (legacy == BuiltInColorMode(2)) {
            state.FollowSystem = true;
        } else {
            state.Modes[2] = legacy;
            state.Current = 2;
            state.FollowSystem = false;
        }
    }
    // When following, the desktop's present setting replaces the stored mode number, and mode 2 is
    // never chosen this way.
    if (state.FollowSystem)
        state.Current = SystemUsesDarkApps() ? 1 : 0;
    SelectColorMode(state.Current);
}

void SaveColorModes(TSettingsStorage& store)
{
    const TColorModeState& state = ColorModes();
    for (int mode = 0; mode < 3; ++mode) {
        const TColorMode& current = state.Modes[size_t(mode)];
        const TColorMode& builtIn = BuiltInColorMode(mode);
        store.WriteIntegerIfChanged(ModeKey(mode, "UI"), int32_t(current.UIColor), int32_t(builtIn.UIColor));
        // Must compare with the same built-in mode that `LoadColorModes` falls back on when it
        // finds no text.
        if (current.Scheme != builtIn.Scheme)
            store.WriteString(ModeKey(mode, "CS"), ColorSchemeToText(current.Scheme));
    }
    const uint8_t bytes[2] = {state.Current, uint8_t(state.FollowSystem ? 1 : 0)};
    store.WriteBytes("ColorMode", bytes, 0x0100);
}

int GetToolbarPosition(const TViewOptions& view)
{
    return view.Toolbars[1] != 0 ? int(BandPosition::Top) : int(view.Toolbars[2]);
}

// `page` must be 0 to 31, or the shift is undefined; callers check a page taken from the settings
// against the page count first.
static bool PageIn(int32_t set, int page)
{
    return (uint32_t(set) >> page) & 1;
}

// `CBTab` packs the first page in its low 16 bits and the second in the high 16. A set bit in
// `DisCBTabs` means the page is disabled. The steps build on each other: one page must be enabled
// before the first is chosen, and the first must be settled before the second set is trimmed.
void ValidateControlBoardPages(TViewOptions& view)
{
    constexpr int32_t AllPages = (1 << ControlBoardPageCount) - 1;
    // With all 11 bits set (0x7FF) page 0 is enabled again, so the search below has a page to
    // find.
    if ((view.DisCBTabs & AllPages) == AllPages)
        view.DisCBTabs &= ~1;
    int first = view.CBTab & 0xFFFF;
    int second = (view.CBTab >> 16) & 0xFFFF;
    // A first page that is out of range or disabled gives way to the enabled page with the highest
    // index: if page 10 is disabled and was first, page 9 takes over.
    if (first >= ControlBoardPageCount || PageIn(view.DisCBTabs, first)) {
        first = 0;
        for (int page = ControlBoardPageCount - 1; page >= 0; --page)
            if (!PageIn(view.DisCBTabs, page)) {
                first = page;
                break;
            }
    }
    if (view.ControlBoard[1] != 2) {
        view.CBTabs2 = 0;
    } else {
        // The second set loses disabled pages, the first page and bits beyond the last page, so no
        // page is shown twice. With `CBTabs2` 0x0C, first page 2 and none disabled, 0x08 remains,
        // and a second page of 2 becomes 3.
        view.CBTabs2 &= ~view.DisCBTabs;
        view.CBTabs2 &= ~(1 << first);
        view.CBTabs2 &= AllPages;
        // Nothing left to show beside the first page, so the second part is switched off.
        if (view.CBTabs2 == 0) {
            view.ControlBoard[1] = 0;
        } else if (second >= ControlBoardPageCount || !PageIn(view.CBTabs2, second)) {
            for (int page = ControlBoardPageCount - 1; page >= 0; --page)
                if (PageIn(view.CBTabs2, page)) {
                    second = page;
                    break;
                }
        }
    }
    view.CBTab = (second << 16) | first;
}

/// The number the settings file stores a page under (a page added later takes the next number).
static int StoredPageNumber(TBoardPageId page)
{
    // These numbers are in users' settings and must stay as they are, unique and below the page
    // count. They differ from the indexes: Sections has index 3 but is stored as 2, IndexMarks has
    // index 2 but is stored as 7.
    switch (page) {
    case TBoardPageId::DocumentMap:
        return 0;
    case TBoardPageId::Bookmarks:
        return 1;
    case TBoardPageId::Sections:
        return 2;
    case TBoardPageId::Styles:
        return 3;
    case TBoardPageId::Lists:
        return 4;
    case TBoardPageId::FormatPalette:
        return 5;
    case TBoardPageId::Inserts:
        return 6;
    case TBoardPageId::IndexMarks:
        return 7;
    case TBoardPageId::Selection:
        return 8;
    case TBoardPageId::RevealFormatting:
        return 9;
    case TBoardPageId::Find:
        return 10;
    }
    return 0;
}

// Searches `StoredPageNumber` rather than keeping a second table, so both directions always agree.
int ControlBoardPageOfStoredNumber(int number)
{
    for (int page = ControlBoardPageCount - 1; page >= 0; --page)
        if (StoredPageNumber(BoardPageAt(page)) == number)
            return page;
    return 0;
}

int ControlBoardStoredNumberOfPage(int page)
{
    return page >= 0 && page < ControlBoardPageCount ? StoredPageNumber(BoardPageAt(page)) : 0;
}

/// Each set bit n of a set over one numbering sets the bit of `map(n)` in the other.
template <typename TMap> static int32_t RenumberPageSet(int32_t set, TMap map)
{
    // Collected in a fresh value, since renumbering in place would overwrite bits not yet read.
    // Stored bits 2 and 7 (0x84) become indexes 3 and 2 (0x0C); bits beyond the page count are
    // dropped.
    int32_t result = 0;
    for (int bit = ControlBoardPageCount - 1; bit >= 0; --bit)
        if (PageIn(set, bit))
            result |= 1 << map(bit);
    return result;
}

// Run once after reading and before `ValidateControlBoardPages`, which tests indexes. Nothing
// marks a converted view, and a second run would scramble it: stored 2 becomes index 3, which
// would then be taken for stored 3 and become 4.
void ControlBoardPagesFromStored(TViewOptions& view)
{
    const int first = ControlBoardPageOfStoredNumber(view.CBTab & 0xFFFF);
    const int second = ControlBoardPageOfStoredNumber((view.CBTab >> 16) & 0xFFFF);
    view.CBTab = (second << 16) | first;
    view.DisCBTabs = RenumberPageSet(view.DisCBTabs, ControlBoardPageOfStoredNumber);
    view.CBTabs2 = RenumberPageSet(view.CBTabs2, ControlBoardPageOfStoredNumber);
}

// Converts in place, so afterwards the view no longer suits `IsControlBoardPageActive` until it is
// converted back.
void ControlBoardPagesToStored(TViewOptions& view)
{
    const int first = ControlBoardStoredNumberOfPage(view.CBTab & 0xFFFF);
    const int second = ControlBoardStoredNumberOfPage((view.CBTab >> 16) & 0xFFFF);
    view.CBTab = (second << 16) | first;
    view.DisCBTabs = RenumberPageSet(view.DisCBTabs, ControlBoardStoredNumberOfPage);
    view.CBTabs2 = RenumberPageSet(view.CBTabs2, ControlBoardStoredNumberOfPage);
}

bool IsControlBoardPageActive(const TViewOptions& view, int page)
{
    if ((view.CBTab & 0xFFFF) == page)
        return true;
    // `CBTab` may still carry a second page while `ControlBoard[1]` is not 2, so that page counts
    // only in this state.
    return view.ControlBoard[1] == 2 && ((view.CBTab >> 16) & 0xFFFF) == page;
}

} // namespace platform
