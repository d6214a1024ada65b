#include "host/fonts/FontMatch.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace host {

namespace {
struct TSubstitute {
    const char16_t* Family;
    const char16_t* Substitute;
};
} // namespace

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
};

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
    return {};
}

static FcConfig* Config()
{
    static FcConfig* config = [] {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return config;
}

static auto& MatchCache()
{
    static auto* cache = new std::map<std::tuple<std::u16string, int32_t, bool>, TFontMatch>;
    return *cache;
}

static auto& FallbackCache()
{
    static auto* cache = new std::map<std::tuple<char32_t, int32_t, bool>, std::u16string>;
    return *cache;
}

void ResetFontMatching()
{
    MatchCache().clear();
    FallbackCache().clear();
    FcConfigBuildFonts(Config());
}

static int FcWeightOf(int32_t weight)
{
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
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

static bool MatchOne(const std::u16string& family, int32_t weight, bool italic, TFontMatch& out)
{
    FcPattern* pattern = FacePattern(family, weight, italic);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    int index = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out.Path = reinterpret_cast<const char*>(file);
        out.FaceIndex = uint32_t(std::max(index, 0) & 0xFFFF);
        out.FamilyFound = false;
        const std::u16string wanted = Folded(family);
        FcChar8* found = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i) {
            const std::u16string f = Utf8ToUtf16(reinterpret_cast<const char*>(found));
            if (i == 0)
                out.Family = f;
            if (Folded(f) == wanted) {
                out.Family = f;
                out.FamilyFound = true;
            }
        }
    }
    FcPatternDestroy(match);
    return ok;
}

TFontMatch MatchFont(std::u16string_view family, int32_t weight, bool italic)
{
    const auto key = std::make_tuple(Folded(family), weight, italic);
    if (auto it = MatchCache().find(key); it != MatchCache().end())
        return it->second;
    TFontMatch match;
    std::u16string wanted(family);
    if (std::u16string_view sub = SubstituteFamily(family); !sub.empty())
        wanted = sub;
    if (!MatchOne(wanted, weight, italic, match) || !match.FamilyFound) {
        TFontMatch fallback;
        if (MatchOne(FallbackFamily, weight, italic, fallback))
            match = fallback;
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
    FcFontSet* sorted = FcFontSort(Config(), pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    for (int i = 0; sorted && i < sorted->nfont && family.empty(); ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* covered = nullptr;
        FcChar8* name = nullptr;
        FcBool outline = FcFalse;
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
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_SYMBOL, nullptr);
    FcFontSet* set = FcFontList(Config(), pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::map<std::u16string, size_t> seen;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch)
            continue;
        TInstalledFamily family;
        family.Name = Utf8ToUtf16(reinterpret_cast<const char*>(name));
        int spacing = FC_PROPORTIONAL;
        if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch)
            family.FixedPitch = spacing >= FC_MONO;
        FcBool symbol = FcFalse;
        if (FcPatternGetBool(font, FC_SYMBOL, 0, &symbol) == FcResultMatch)
            family.Symbol = symbol == FcTrue;
        const std::u16string folded = Folded(family.Name);
        if (auto it = seen.find(folded); it != seen.end()) {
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
    FcStrListDone(list);
    return folders;
}

bool AddApplicationFontFolder(const std::string& folder)
{
    FcFontSet* before = FcConfigGetFonts(Config(), FcSetApplication);
    const int countBefore = before ? before->nfont : 0;
    if (!FcConfigAppFontAddDir(Config(), reinterpret_cast<const FcChar8*>(folder.c_str())))
        return false;
    FcFontSet* after = FcConfigGetFonts(Config(), FcSetApplication);
    MatchCache().clear();
    return after && after->nfont > countBefore;
}

void RemoveApplicationFonts()
{
    FcConfigAppFontClear(Config());
    MatchCache().clear();
}

} // namespace host
