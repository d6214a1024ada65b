#include "host/fonts/FontMatch.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace host {

namespace {
// Both pointers refer to string literals, so nothing is freed and SubstituteFamily can return a
// view of them.
struct TSubstitute {
    const char16_t* Family;
    const char16_t* Substitute;
};
} // namespace

// Names are compared whole, so "Arial Narrow" needs a row of its own. A new row also shows up in
// ListInstalledFamilies when its substitute is installed.
static const TSubstitute Substitutes[] = {
    {u"Arial", u"Liberation Sans"},
    {u"Times New Roman", u"Liberation Serif"},
    {u"Courier New", u"Liberation Mono"},
    {u"Calibri", u"Carlito"},
    {u"Cambria", u"Caladea"},
    {u"Times", u"Liberation Serif"},
    {u"Helvetica", u"Liberation Sans"},
    {u"Courier", u"Liberation Mono"},
    {u"Calibri Light", u"Carlito"},
    {u"Arial Narrow", u"Liberation Sans Narrow"},
    {u"Helvetica Narrow", u"Liberation Sans Narrow"},
};

// Lower-cases one UTF-16 unit at a time, so the length stays the same. Both sides of a comparison
// must be folded, or names that differ only in case will not match.
static std::u16string Folded(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        c = ToLowerChar(c);
    return out;
}

std::u16string_view SubstituteFamily(std::u16string_view family)
{
    const std::u16string folded = Folded(family);
    for (const TSubstitute& s : Substitutes)
        if (Folded(s.Family) == folded)
            return s.Substitute;
    // An empty view means that no row matched; MatchFont then keeps the name it was given.
    return {};
}

static FcConfig* Config()
{
    // The initialiser runs once, on the first call, so FcInit has loaded the configuration before
    // anything uses it.
    static FcConfig* config = [] {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return config;
}

// Keyed by folded name, weight, slant and the packed traits of TraitsKey. The map is never
// deleted, so it stays usable while other static objects are destroyed at exit.
static auto& MatchCache()
{
    static auto* cache = new std::map<std::tuple<std::u16string, int32_t, bool, uint32_t>, TFontMatch>;
    return *cache;
}

// Keyed by character, weight and slant. An empty string is stored when no font was found, so a
// failed search is not repeated either.
static auto& FallbackCache()
{
    static auto* cache = new std::map<std::tuple<char32_t, int32_t, bool>, std::u16string>;
    return *cache;
}

void ResetFontMatching()
{
    MatchCache().clear();
    FallbackCache().clear();
    // Makes fontconfig build its font list again; without this the emptied caches would be
    // refilled from the old list.
    FcConfigBuildFonts(Config());
}

static int FcWeightOf(int32_t weight)
{
    // fontconfig has its own weight scale, where 400 becomes 80 and 700 becomes 200. The clamp
    // keeps the input within OpenType's range, so 1200 counts as 1000.
    return FcWeightFromOpenType(std::clamp(weight, 1, 1000));
}

// What is asked of fontconfig: an outline face of the family, weight and slant, with the
// configuration's substitutions applied. The caller destroys it.
static FcPattern* FacePattern(std::u16string_view family, int32_t weight, bool italic)
{
    FcPattern* pattern = FcPatternCreate();
    const std::string name = Utf16ToUtf8(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightOf(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // The order matters: the configuration's rules work on what was asked, then the default step
    // fills in properties still unset. fontconfig expects both before a pattern is matched or
    // sorted.
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// --- what a document says of a face -------------------------------------------------------

TFaceTraits FaceTraitsOfPanose(const uint8_t (&panose)[10])
{
    using namespace pitchfamily;
    TFaceTraits traits;
    // Only the first four bytes are used. For example 2, 11, 6, 4 gives Swiss with variable pitch,
    // weight 400 and width class 5.
    const uint8_t kind = panose[0], serif = panose[1], weight = panose[2], proportion = panose[3];
    if (kind == 3)
        traits.PitchAndFamily = Script;
    else if (kind == 4)
        traits.PitchAndFamily = Decorative;
    if (kind != 2)
        return traits; // hand-written, decorative, symbol: the rest of the bytes mean other things
    if (serif >= 2 && serif <= 10)
        traits.PitchAndFamily = Roman;
    else if (serif >= 11 && serif <= 15)
        traits.PitchAndFamily = Swiss;
    // Indexed by the weight byte: 6 gives 400 and 8 gives 700. The zeros for 0 and 1 mean that no
    // weight is stated, which lets WithTraitsOfName take one from the name.
    static constexpr uint16_t Weights[12] = {0, 0, 200, 200, 300, 400, 400, 600, 700, 800, 900, 900};
    if (weight < 12)
        traits.Weight = Weights[weight];
    switch (proportion) {
    case 2:
    case 3:
    case 4:
        traits.WidthClass = 5;
        traits.PitchAndFamily |= VariablePitch;
        break;
    case 5:
        traits.WidthClass = 7;
        traits.PitchAndFamily |= VariablePitch;
        break;
    case 6:
        traits.WidthClass = 3;
        traits.PitchAndFamily |= VariablePitch;
        break;
    case 7:
        traits.WidthClass = 8;
        traits.PitchAndFamily |= VariablePitch;
        break;
    case 8:
        traits.WidthClass = 2;
        traits.PitchAndFamily |= VariablePitch;
        break;
    case 9:
        // Plain assignment, unlike the |= above: a monospaced face loses the Roman or Swiss family
        // found from its serif byte, so StandInFamilies picks the monospaced list.
        traits.PitchAndFamily = Modern | FixedPitch;
        break;
    default:
        break;
    }
    return traits;
}

bool ParsePanoseText(std::string_view hex, uint8_t (&panose)[10])
{
    if (hex.size() != 20)
        return false;
    // Digits are gathered here and copied out only after all 20 are read, so a bad last digit
    // still leaves the caller's bytes untouched.
    uint8_t bytes[10] = {};
    for (size_t i = 0; i < 20; ++i) {
        const char c = hex[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        // Two digits make a byte, the high one first: "0B" stores 0, then 0 << 4 | 11, which is
        // 11.
        bytes[i / 2] = uint8_t(bytes[i / 2] << 4 | digit);
    }
    std::copy(std::begin(bytes), std::end(bytes), panose);
    return true;
}

TFaceTraits FaceTraitsOfPanoseText(std::string_view hex)
{
    uint8_t panose[10] = {};
    return ParsePanoseText(hex, panose) ? FaceTraitsOfPanose(panose) : TFaceTraits{};
}

// Fills in only what is still unset, so the document's own statement wins over the name. With
// empty traits, "Foo Sans Narrow Light" gives width class 3, weight 300 and Swiss.
TFaceTraits WithTraitsOfName(std::u16string_view family, TFaceTraits traits)
{
    using namespace pitchfamily;
    // The words of the name, folded, letters only.
    std::vector<std::u16string> words(1);
    const std::u16string folded = Folded(family);
    for (char16_t c : folded) {
        // Units from 0x80 up count as letters, so names in other scripts are not cut apart.
        // Anything else, digits included, ends a word, and a run of such characters makes a single
        // break.
        if ((c >= u'a' && c <= u'z') || c >= 0x80)
            words.back().push_back(c);
        else if (!words.back().empty())
            words.emplace_back();
    }
    auto has = [&](std::initializer_list<std::u16string_view> any) {
        return std::any_of(words.begin(), words.end(), [&](const std::u16string& w) {
            return std::find(any.begin(), any.end(), w) != any.end();
        });
    };
    // Searches inside words too, so a name written without spaces, such as "DejaVuSansMono", is
    // still recognised as fixed pitch.
    auto contains = [&](std::u16string_view part) {
        return folded.find(part) != std::u16string::npos;
    };
    if (traits.WidthClass == 0) {
        if (has({u"narrow", u"condensed", u"cond", u"compressed", u"cn"}))
            traits.WidthClass = 3;
        else if (has({u"semicondensed"}))
            traits.WidthClass = 4;
        else if (has({u"extended", u"expanded", u"wide"}))
            traits.WidthClass = 7;
    }
    if (traits.Weight == 0) {
        if (has({u"thin", u"hairline"}))
            traits.Weight = 100;
        else if (has({u"extralight", u"ultralight"}))
            traits.Weight = 200;
        else if (has({u"light"}))
            traits.Weight = 300;
        else if (has({u"medium"}))
            traits.Weight = 500;
        else if (has({u"semibold", u"demibold", u"demi"}))
            traits.Weight = 600;
        else if (has({u"extrabold", u"ultrabold", u"heavy"}))
            traits.Weight = 800;
        else if (has({u"black"}))
            traits.Weight = 900;
    }
    const bool fixed = contains(u"mono") || contains(u"consol") || contains(u"courier") ||
                       contains(u"typewriter") || has({u"code"});
    // A stated variable pitch is kept even if the name contains "mono". Such a face can still
    // become Modern below, and StandInFamilies then gives it sans faces.
    if ((traits.PitchAndFamily & PitchMask) == DefaultPitch && fixed)
        traits.PitchAndFamily |= FixedPitch;
    if ((traits.PitchAndFamily & FamilyMask) == DontCare) {
        if (fixed)
            traits.PitchAndFamily |= Modern;
        else if (has({u"sans"}))
            traits.PitchAndFamily |= Swiss;
        else if (has({u"serif"}))
            traits.PitchAndFamily |= Roman;
        else if (has({u"script", u"hand", u"handwriting"}))
            traits.PitchAndFamily |= Script;
    }
    return traits;
}

// The installed families to try, best first, for a face that is not installed: metric-compatible
// faces of the set-up before the other faces of the same kind, then fontconfig's generic name.
static std::vector<const char*> StandInFamilies(const TFaceTraits& traits)
{
    using namespace pitchfamily;
    const uint8_t family = traits.PitchAndFamily & FamilyMask;
    const uint8_t pitch = traits.PitchAndFamily & PitchMask;
    // Class 0 means unknown, so it must not pass for a width below 5.
    const bool condensed = traits.WidthClass != 0 && traits.WidthClass < 5;
    if (pitch == FixedPitch || (family == Modern && pitch != VariablePitch))
        return {"Liberation Mono", "DejaVu Sans Mono", "monospace"};
    std::vector<const char*> sans;
    // Narrow faces go in front and the normal-width ones still follow, so the list has candidates
    // when no narrow face is installed.
    if (condensed)
        sans = {"Liberation Sans Narrow", "DejaVu Sans Condensed"};
    for (const char* f : {"Liberation Sans", "DejaVu Sans", "sans-serif"})
        sans.push_back(f);
    std::vector<const char*> serif;
    if (condensed)
        serif = {"DejaVu Serif Condensed"};
    for (const char* f : {"Liberation Serif", "DejaVu Serif", "serif"})
        serif.push_back(f);
    switch (family) {
    case Roman:
        return serif;
    case Swiss:
    case Modern:
        return sans;
    case Script:
        serif.insert(serif.begin(), "cursive");
        return serif;
    case Decorative:
        sans.insert(sans.begin(), "fantasy");
        return sans;
    default:
        break;
    }
    if (condensed)
        return sans;
    // Nothing said of the kind of face: the fallback family, in the width and weight asked.
    return {"DejaVu Sans", "sans-serif"};
}

static int FcWidthOf(uint8_t widthClass)
{
    // Indexed by width class, from 1 for the narrowest to 9 for the widest: 3 gives
    // FC_WIDTH_CONDENSED. An unknown class, 0, gives normal width, and values above 9 are read as
    // 9.
    static constexpr int Widths[10] = {
        FC_WIDTH_NORMAL,        FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED, FC_WIDTH_CONDENSED,
        FC_WIDTH_SEMICONDENSED, FC_WIDTH_NORMAL,         FC_WIDTH_SEMIEXPANDED,   FC_WIDTH_EXPANDED,
        FC_WIDTH_EXTRAEXPANDED, FC_WIDTH_ULTRAEXPANDED};
    return Widths[std::min<uint8_t>(widthClass, 9)];
}

// Reads the face fontconfig found; FamilyFound when its family is `wanted` (folded).
static bool ReadMatch(FcPattern* match, const std::u16string& wanted, TFontMatch& out)
{
    // The strings read below belong to `match`, so they are copied into `out` before the caller
    // destroys it.
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
        return false;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    out.Path = reinterpret_cast<const char*>(file);
    // fontconfig can put a variable font's instance number in the upper 16 bits. Only the face
    // number within the file is kept: 0x20001 becomes 1.
    out.FaceIndex = uint32_t(std::max(index, 0) & 0xFFFF);
    out.FamilyFound = false;
    FcChar8* found = nullptr;
    // A face can carry several family names, for example in different languages. The first is the
    // default; a name equal to `wanted` replaces it, in the font's own spelling.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i) {
        const std::u16string f = Utf8ToUtf16(reinterpret_cast<const char*>(found));
        if (i == 0)
            out.Family = f;
        if (!wanted.empty() && Folded(f) == wanted) {
            out.Family = f;
            out.FamilyFound = true;
        }
    }
    return true;
}

// One question to fontconfig: the family asked first, then the stand-ins of its traits, with the
// pitch, width, weight and slant they say.
static bool MatchOne(const std::u16string& family, int32_t weight, bool italic, const TFaceTraits* traits,
                     TFontMatch& out)
{
    FcPattern* pattern = FcPatternCreate();
    const std::string name = Utf16ToUtf8(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    if (traits) {
        for (const char* standIn : StandInFamilies(*traits))
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(standIn));
        if ((traits->PitchAndFamily & pitchfamily::PitchMask) == pitchfamily::FixedPitch)
            FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
        if (traits->WidthClass != 0)
            FcPatternAddInteger(pattern, FC_WIDTH, FcWidthOf(traits->WidthClass));
        // A request of 600 or more is never made lighter: 700 with a trait of 300 stays 700, and
        // with 900 becomes 900. Below 600 the trait decides, so 400 with 300 becomes 300.
        if (traits->Weight != 0)
            weight = weight >= 600 ? std::max<int32_t>(weight, traits->Weight) : traits->Weight;
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightOf(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    // fontconfig offers its nearest face even when the family is missing, so true here means only
    // that a file was found. FamilyFound tells whether it is the family asked for.
    const bool ok = ReadMatch(match, Folded(family), out);
    FcPatternDestroy(match);
    return ok;
}

static uint32_t TraitsKey(const TFaceTraits& t)
{
    // Pitch and family take the low 8 bits, width class the next 8, weight the upper 16: 0x22, 3
    // and 700 give 0x02BC0322. A new trait that affects matching must be added here, or different
    // requests would share a cache entry.
    return uint32_t(t.PitchAndFamily) | uint32_t(t.WidthClass) << 8 | uint32_t(t.Weight) << 16;
}

TFontMatch MatchFont(std::u16string_view family, int32_t weight, bool italic, const TFaceTraits& traits)
{
    const auto key = std::make_tuple(Folded(family), weight, italic, TraitsKey(traits));
    if (auto it = MatchCache().find(key); it != MatchCache().end())
        return it->second;
    TFontMatch match;
    std::u16string wanted(family);
    if (std::u16string_view sub = SubstituteFamily(family); !sub.empty())
        wanted = sub;
    if (!MatchOne(wanted, weight, italic, nullptr, match) || !match.FamilyFound) {
        // Not installed: the best installed face for what the document and the name say of it.
        const TFaceTraits said = WithTraitsOfName(family, traits);
        TFontMatch standIn;
        // The second answer goes into its own variable, so if this question fails, the nearest
        // face from the first one remains.
        if (MatchOne(wanted, weight, italic, &said, standIn))
            match = standIn;
        match.FamilyFound = false;
    }
    MatchCache()[key] = match;
    return match;
}

std::u16string FallbackFamilyFor(char32_t ch, int32_t weight, bool italic)
{
    const auto key = std::make_tuple(ch, weight, italic);
    if (auto it = FallbackCache().find(key); it != FallbackCache().end())
        return it->second;
    // The fallback family for unknown names first, then the fonts fontconfig ranks after it: the
    // first that has the character.
    std::u16string family;
    FcPattern* pattern = FacePattern(FallbackFamily, weight, italic);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts stay in the list even when earlier ones already cover
    // their characters. The result may be null, which leaves the family empty.
    FcFontSet* sorted = FcFontSort(Config(), pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    for (int i = 0; sorted && i < sorted->nfont && family.empty(); ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* covered = nullptr;
        FcChar8* name = nullptr;
        FcBool outline = FcFalse;
        // A font that does not state this property is kept; only one that says it has no outlines
        // is skipped.
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline)
            continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &covered) == FcResultMatch &&
            FcCharSetHasChar(covered, FcChar32(ch)) &&
            FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
            family = Utf8ToUtf16(reinterpret_cast<const char*>(name));
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    FallbackCache()[key] = family;
    return family;
}

std::vector<TInstalledFamily> ListInstalledFamilies()
{
    std::vector<TInstalledFamily> families;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // The returned patterns carry only these properties, so one that the loop reads must be listed
    // here.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_SYMBOL, nullptr);
    FcFontSet* set = FcFontList(Config(), pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Maps a folded name to its index in `families`, because one family can be listed several
    // times. Indices survive the growth of the vector, but not the sort at the end.
    std::map<std::u16string, size_t> seen;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch)
            continue;
        TInstalledFamily family;
        family.Name = Utf8ToUtf16(reinterpret_cast<const char*>(name));
        int spacing = FC_PROPORTIONAL;
        // Character-cell spacing ranks above FC_MONO and counts as fixed pitch too; dual-width
        // spacing ranks below it and does not.
        if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch)
            family.FixedPitch = spacing >= FC_MONO;
        FcBool symbol = FcFalse;
        if (FcPatternGetBool(font, FC_SYMBOL, 0, &symbol) == FcResultMatch)
            family.Symbol = symbol == FcTrue;
        const std::u16string folded = Folded(family.Name);
        if (auto it = seen.find(folded); it != seen.end()) {
            // One proportional face makes the whole family proportional. Symbol stays as the first
            // listed face had it.
            families[it->second].FixedPitch = families[it->second].FixedPitch && family.FixedPitch;
            continue;
        }
        seen[folded] = families.size();
        families.push_back(std::move(family));
    }
    if (set)
        FcFontSetDestroy(set);
    for (const TSubstitute& s : Substitutes) {
        auto it = std::find_if(families.begin(), families.end(), [&](const TInstalledFamily& f) {
            return Folded(f.Name) == Folded(s.Substitute);
        });
        if (it == families.end() || seen.count(Folded(s.Family)))
            continue;
        // Copied before push_back, which may move the elements and invalidate `it`. The alias
        // keeps the substitute's pitch, so "Courier New" is fixed pitch when Liberation Mono is.
        TInstalledFamily alias = *it;
        alias.Name = s.Family;
        families.push_back(alias);
    }
    std::sort(families.begin(), families.end(), [](const TInstalledFamily& a, const TInstalledFamily& b) {
        return Folded(a.Name) < Folded(b.Name);
    });
    return families;
}

std::vector<std::string> FontFolders()
{
    std::vector<std::string> folders;
    FcStrList* list = FcConfigGetFontDirs(Config());
    while (FcChar8* dir = FcStrListNext(list))
        folders.emplace_back(reinterpret_cast<const char*>(dir));
    // Frees the list together with its strings, which is why the loop copies them.
    FcStrListDone(list);
    return folders;
}

bool AddApplicationFontFolder(const std::string& folder)
{
    FcFontSet* before = FcConfigGetFonts(Config(), FcSetApplication);
    // The count is taken before the call because the same set may grow in place. Adding a folder
    // can succeed without finding a font, so only a higher count afterwards means true.
    const int countBefore = before ? before->nfont : 0;
    if (!FcConfigAppFontAddDir(Config(), reinterpret_cast<const FcChar8*>(folder.c_str())))
        return false;
    FcFontSet* after = FcConfigGetFonts(Config(), FcSetApplication);
    MatchCache().clear();
    return after && after->nfont > countBefore;
}

// Empties the whole application set at once, whichever folder the fonts came from.
void RemoveApplicationFonts()
{
    FcConfigAppFontClear(Config());
    MatchCache().clear();
}

} // namespace host
