/*
 * Keeps the registry of font names and the cache of realised GDI fonts that layout measures text
 * with. A name lookup yields a registered record with a handle; a character format carrying that
 * handle, together with a height, selects a shared font, which remembers the widths it has
 * measured. The manager tracks one current shared font, the device context last known to hold it
 * and one current kerning table, and emptying the cache resets them together. Free functions reach
 * the manager through a global pointer that its constructor sets and its destructor clears, so
 * they cope with there being none.
 */
#include "layout/FontManager.h"

#include "host/base/Numeric.h"
#include "host/base/THandleTable.h"
#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/locale/CaseMap.h"
#include "layout/Services.h"
#include "graphics/Environment.h"

#include <algorithm>

namespace layout {

using namespace model;

// Marks a width slot that has not been filled. It is the lowest int32, so a measured width of zero
// still counts as cached.
static constexpr int32_t NotMeasured = int32_t(0x80000000);
// SelectSharedFont may grow the cache past this number; TrimCache cuts it back.
static constexpr size_t MaxSharedFonts = 128;
/// Registered names keep their first 32 UTF-16 units; lookups cut the same way.
static constexpr size_t MaxFontNameLength = 32;

static std::u16string_view KeptFontName(std::u16string_view name)
{
    return name.substr(0, MaxFontNameLength);
}

static TFontManager* g_manager = nullptr;

TFontNameQuestions::~TFontNameQuestions() = default;
TFontChangeListener::~TFontChangeListener() = default;

// --- shared fonts -----------------------------------------------------------------------------

bool TSharedFont::SameKey(const TCharFormat& a, const TCharFormat& b)
{
    // Formats that differ in other attributes, such as small caps or the kerning threshold, share
    // one font. In the manager's keys, Size holds the requested height and not the format's own
    // size.
    return a[CharAttr::Font] == b[CharAttr::Font] && a[CharAttr::Size] == b[CharAttr::Size] &&
           a[CharAttr::Bold] == b[CharAttr::Bold] && a[CharAttr::Italic] == b[CharAttr::Italic] &&
           a[CharAttr::Scale] == b[CharAttr::Scale];
}

static void FaceOfKey(const TCharFormat& key, host::TLogFont& lf)
{
    // This face stands when there is no manager, or when neither the key's handle nor the default
    // format font leads to a record.
    lf.FaceName = u"Times New Roman";
    TFontManager* manager = TFontManager::Instance();
    if (!manager)
        return;
    TRegFont* font = manager->FontOf(TFontHandle(uint32_t(key[CharAttr::Font])));
    if (!font)
        font = manager->FontOf(manager->DefaultFormatFont());
    if (font) {
        lf.FaceName = font->Name;
        lf.Face = font->Face;
    }
}

TSharedFont::TSharedFont(const TCharFormat& key, host::TDeviceContext& dc, host::TFontQuality quality)
    : m_key(key)
{
    host::TLogFont lf;
    lf.Height = key[CharAttr::Size];
    // Only the value 1 means bold, so an unset attribute gives normal weight; italic below follows
    // the same rule.
    lf.Weight = key[CharAttr::Bold] == 1 ? 700 : 400;
    lf.Italic = key[CharAttr::Italic] == 1;
    lf.CharSet = 1;
    lf.Quality = quality;
    FaceOfKey(key, lf);
    m_font = std::make_unique<host::TGdiFont>(lf);
    const int32_t scale = key[CharAttr::Scale];
    // Horizontal scaling takes two passes: the font is first made at its natural width to learn
    // its average character width, then made again with that width scaled. An average of 8 at
    // scale 150 asks for 12. The minimum of 1 matters because GDI reads a width of 0 as a request
    // for the natural proportions.
    if (scale != 100 && scale != model::Unset && scale > 0) {
        lf.Width = std::max(1, host::MulDiv(m_font->TextMetrics().AveCharWidth, scale, 100));
        m_font = std::make_unique<host::TGdiFont>(lf);
    }
    dc.SelectFont(m_font.get());
    m_metrics = m_font->TextMetrics();
    const host::TOutlineMetrics& outline = m_font->Source().OutlineMetrics();
    // The line gap is split between ascent and descent, and the descent takes the odd unit so that
    // nothing is lost: a gap of 5 adds 2 above and 3 below. MacDescent is negated to turn it into
    // a distance below the baseline.
    const int32_t gap = outline.MacLineGap;
    m_ascent = outline.MacAscent + gap / 2;
    m_descent = -outline.MacDescent + (gap - gap / 2);
    m_lowWidths.fill(NotMeasured);
    m_plainRunWidths.fill(-1);
}

TSharedFont::~TSharedFont() = default;

int32_t TSharedFont::Measure(char32_t ch) const
{
    return m_font->Source().Advance(ch);
}

bool TSharedFont::HasGlyph(char32_t ch) const
{
    return m_font->Source().HasGlyph(ch);
}

bool TSharedFont::IsSymbol() const
{
    return m_font->Source().IsSymbol();
}

int32_t TSharedFont::MeasureWidth(char32_t ch)
{
    // Low characters index a fixed array directly; the others live in two parallel vectors ordered
    // by character, so that a repeated look-up is a binary search.
    if (ch < 256) {
        int32_t& w = m_lowWidths[ch];
        if (w == NotMeasured)
            w = Measure(ch);
        return w;
    }
    auto it = std::lower_bound(m_highChars.begin(), m_highChars.end(), ch);
    // The position is kept as an index because the insertion into m_highChars below invalidates
    // the iterator, and the width must go to the same place in m_highWidths.
    const size_t at = size_t(it - m_highChars.begin());
    if (it != m_highChars.end() && *it == ch)
        return m_highWidths[at];
    // The en, four-per-em and em spaces are computed from the em height and not measured: an em of
    // 20 gives 10, 5 and 20.
    const int32_t em = m_metrics.Height - m_metrics.InternalLeading;
    int32_t width = 0;
    if (ch == 0x2002)
        width = host::MulDiv(em, 50, 100);
    else if (ch == 0x2005)
        width = host::MulDiv(em, 25, 100);
    else if (ch == 0x2003)
        width = em;
    else
        width = Measure(ch);
    m_highChars.insert(it, ch);
    m_highWidths.insert(m_highWidths.begin() + std::ptrdiff_t(at), width);
    return width;
}

void IndexKerningPairs(TKerningPairs& table)
{
    // The pairs must already be sorted by first character, since the scan below moves forward
    // only.
    const auto& pairs = table.Pairs;
    // FirstStart[c] is the index of the first pair whose first character is c or higher. Pairs
    // beginning with 65, 65 and 86 give 0 at 65, 2 from 66 to 86 and 3 at 87. The extra entry at
    // 256 closes the range of character 255.
    table.FirstStart.assign(257, 0);
    size_t i = 0;
    for (uint32_t c = 0; c <= 256; ++c) {
        while (i < pairs.size() && uint32_t(pairs[i].First) < c)
            ++i;
        table.FirstStart[c] = uint32_t(i);
    }
    // One bit for each pair of low characters, in rows of four 64-bit words. The pair 65, 86 sets
    // bit 22 of word 261, as 65 * 4 + 86 / 64 is 261 and 86 % 64 is 22.
    table.PairBits.assign(256 * 4, 0);
    for (const host::TKerningPair& pair : pairs)
        if (pair.First < 256 && pair.Second < 256)
            table.PairBits[size_t(pair.First) * 4 + pair.Second / 64] |= uint64_t(1) << (pair.Second % 64);
}

int32_t KerningAmount(const TKerningPairs* table, char16_t first, char16_t second)
{
    if (!table)
        return 0;
    const auto& pairs = table->Pairs;
    auto begin = pairs.begin();
    auto end = pairs.end();
    // A first character of 256 or more, or a table without its index, is searched over the whole
    // pair list.
    if (first < 256 && !table->FirstStart.empty()) {
        // Most characters begin few pairs or none: the look-up stays among the first's own.
        begin = pairs.begin() + table->FirstStart[first];
        end = pairs.begin() + table->FirstStart[size_t(first) + 1];
        if (begin == end)
            return 0;
    }
    auto it = std::lower_bound(begin, end, std::make_pair(first, second),
                               [](const host::TKerningPair& p, const std::pair<char16_t, char16_t>& k) {
                                   return p.First != k.first ? p.First < k.first : p.Second < k.second;
                               });
    // The search stops at the first pair not below the one wanted, so both characters must be
    // compared before its amount counts; a missing pair gives 0.
    return it != end && it->First == first && it->Second == second ? it->Amount : 0;
}

// --- the manager ------------------------------------------------------------------------------

TFontManager* TFontManager::Instance()
{
    return g_manager;
}

TFontManager::TFontManager() : m_measuring(std::make_unique<host::TDeviceContext>())
{
    g_manager = this;
    // In portable mode the program's own fonts folder serves this process only.
    if (graphics::ProgramOnRemovableDrive() && !graphics::ProgramFolder().empty())
        m_privateFonts =
            host::AddApplicationFontFolder(host::Utf16ToUtf8(graphics::ProgramFolder()) + "fonts");
    // Enumeration comes after the private folder is added, so that its fonts are listed too, and
    // before the FindFont calls, which would otherwise register installed faces as missing ones.
    EnumerateFonts();
    if (TRegFont* unicode = FindFontIfRegistered(u"Arial Unicode MS"); unicode && unicode->Installed)
        m_fallbackName = u"Arial Unicode MS";
    // FindFont registers a name it cannot find, so its result is never null and can be
    // dereferenced here.
    m_arial = FindFont(u"Arial", 1)->Handle;
    m_times = FindFont(u"Times New Roman", 1)->Handle;
    // Symbol faces whether installed or not: their text keeps its glyph codes, and files written
    // say so of them.
    m_symbol = FindFont(u"Symbol", 2)->Handle;
    m_wingdings = FindFont(u"Wingdings", 2)->Handle;
    SetDefaultFormatFont(m_arial);
}

TFontManager::~TFontManager()
{
    FreeSharedFonts();
    // The handle table holds plain pointers to these records, so the entries go before m_fonts
    // frees what they point to.
    for (auto& font : m_fonts)
        FontHandles().Remove(uint32_t(font->Handle));
    if (m_privateFonts)
        host::RemoveApplicationFonts();
    // A manager constructed later has taken over the global pointer, and destroying this one must
    // not clear it.
    if (g_manager == this)
        g_manager = nullptr;
}

TRegFont* TFontManager::FindFontIfRegistered(std::u16string_view name) const
{
    auto it = m_byName.find(std::u16string(KeptFontName(name)));
    return it == m_byName.end() ? nullptr : it->second;
}

TRegFont* TFontManager::Register(std::u16string_view name, uint8_t charSet, bool installed)
{
    // m_fonts owns the record, while the name map and the handle table point to it. Each record
    // has its own allocation, so those pointers survive the growth of the vector.
    auto font = std::make_unique<TRegFont>();
    font->Name = std::u16string(KeptFontName(name));
    font->CharSet = charSet;
    font->Installed = installed;
    font->Symbol = charSet == 2;
    font->Handle = TFontHandle(FontHandles().Add(font.get()));
    TRegFont* raw = font.get();
    m_byName[raw->Name] = raw;
    m_fonts.push_back(std::move(font));
    return raw;
}

void TFontManager::EnumerateFonts()
{
    for (const host::TInstalledFamily& family : host::ListInstalledFamilies()) {
        // GDI lists the vertical-writing variant of a family under the same name with a leading @;
        // these are left out.
        if (family.Name.empty() || family.Name[0] == u'@')
            continue;
        const std::u16string name(KeptFontName(family.Name));
        // A record that exists but is not installed is filled in again and not replaced, so
        // handles already stored in formats stay valid. When two families share the same first 32
        // units, the first one listed wins.
        TRegFont* font = FindFontIfRegistered(name);
        if (!font)
            font = Register(name, 0, true);
        else if (font->Installed)
            continue;
        font->CharSet = family.Symbol ? 2 : 0;
        font->Face.PitchAndFamily =
            family.FixedPitch ? host::pitchfamily::FixedPitch : host::pitchfamily::VariablePitch;
        font->Installed = true;
        font->Symbol = family.Symbol;
    }
}

TRegFont* TFontManager::FindFont(std::u16string_view name, uint8_t charSet)
{
    // The look-up has three steps: the name itself, then the name without a script suffix, then a
    // new record marked as not installed. The charSet argument matters only in the last step.
    name = KeptFontName(name);
    if (TRegFont* font = FindFontIfRegistered(name))
        return font;
    static const char16_t* const suffixes[] = {u" CE", u" Cyr", u" Greek", u" Tur", u" Baltic"};
    const size_t space = name.rfind(u' ');
    // Requiring a space after the first position leaves a non-empty base name once the suffix is
    // cut off.
    if (space != std::u16string_view::npos && space > 0) {
        // The word keeps its leading space, as the suffixes do. "Arial cyr" gives " cyr", which
        // matches " Cyr" regardless of case, and the record of "Arial" is returned if there is
        // one.
        const std::u16string_view word = name.substr(space);
        const bool printable =
            std::all_of(word.begin() + 1, word.end(), [](char16_t c) { return c >= 33 && c <= 128; });
        for (const char16_t* suffix : suffixes) {
            const std::u16string_view s(suffix);
            if (!printable || word.size() != s.size())
                continue;
            bool equal = true;
            for (size_t i = 0; i < s.size(); ++i)
                equal = equal && host::ToUpperChar(word[i]) == host::ToUpperChar(s[i]);
            if (equal)
                if (TRegFont* font = FindFontIfRegistered(name.substr(0, space)))
                    return font;
        }
    }
    // The record keeps the full name asked for, so NameOfFont can give it back although the face
    // is absent.
    return Register(name, charSet, false);
}

bool TFaceDescription::HasPanose() const
{
    // Ten zero bytes count as no description at all, which lets a later one fill the field.
    return std::any_of(Panose.begin(), Panose.end(), [](uint8_t b) { return b != 0; });
}

TRegFont* TFontManager::FindFont(std::u16string_view name, uint8_t charSet, const host::TFaceTraits& face,
                                 const std::array<uint8_t, 10>& panose)
{
    TRegFont* font = FindFont(name, charSet, face);
    // The first non-zero description is kept; later ones do not overwrite it.
    if (!font->Said.HasPanose())
        font->Said.Panose = panose;
    return font;
}

TRegFont* TFontManager::FindFont(std::u16string_view name, uint8_t charSet, const host::TFaceTraits& face)
{
    TRegFont* font = FindFont(name, charSet);
    // Kept for the writers, also for an installed face, whose own traits are not all known here.
    TFaceDescription& said = font->Said;
    // Pitch and family are filled separately, so a source that gives only the pitch leaves the
    // family open for a later one. Combining with OR is enough because the masked bits are known
    // to be zero.
    if ((said.PitchAndFamily & host::pitchfamily::PitchMask) == 0)
        said.PitchAndFamily |= face.PitchAndFamily & host::pitchfamily::PitchMask;
    if ((said.PitchAndFamily & host::pitchfamily::FamilyMask) == 0)
        said.PitchAndFamily |= face.PitchAndFamily & host::pitchfamily::FamilyMask;
    if (font->Installed || !face.Said())
        return font;
    // What a document says of a face that is not installed chooses the face shown in its place:
    // the first document to say a thing of it is kept.
    host::TFaceTraits described = font->Face;
    if ((described.PitchAndFamily & host::pitchfamily::PitchMask) == 0)
        described.PitchAndFamily |= face.PitchAndFamily & host::pitchfamily::PitchMask;
    if ((described.PitchAndFamily & host::pitchfamily::FamilyMask) == 0)
        described.PitchAndFamily |= face.PitchAndFamily & host::pitchfamily::FamilyMask;
    if (described.WidthClass == 0)
        described.WidthClass = face.WidthClass;
    if (described.Weight == 0)
        described.Weight = face.Weight;
    // Shared fonts were made from the old traits, so a change drops the whole cache, along with
    // every TSharedFont pointer handed out before. A description that adds nothing new leaves the
    // cache alone.
    if (!(described == font->Face)) {
        font->Face = described;
        FreeSharedFonts();
    }
    return font;
}

TFaceDescription DescriptionOfFont(TFontHandle font)
{
    const TFontManager* manager = TFontManager::Instance();
    const TRegFont* reg = manager ? manager->FontOf(font) : nullptr;
    return reg ? reg->Said : TFaceDescription{};
}

TRegFont* TFontManager::FontOf(TFontHandle handle) const
{
    return static_cast<TRegFont*>(FontHandles().Get(uint32_t(handle)));
}

std::u16string TFontManager::NameOfFont(TFontHandle font) const
{
    const TRegFont* reg = FontOf(font);
    return reg ? reg->Name : std::u16string();
}

TFontHandle TFontManager::FontOfName(std::u16string_view name) const
{
    const TRegFont* reg = FindFontIfRegistered(name);
    return reg ? reg->Handle : TFontHandle::None;
}

bool TFontManager::IsSymbolFont(TFontHandle font) const
{
    const TRegFont* f = FontOf(font);
    return f && f->Symbol;
}

std::vector<std::pair<std::u16string, TRegFont*>> TFontManager::FillFontList() const
{
    std::vector<std::pair<std::u16string, TRegFont*>> list;
    // Favourites come first, in their own order, and need only be registered; the remaining fonts
    // must be installed.
    for (const std::u16string& name : m_favourites)
        if (TRegFont* font = FindFontIfRegistered(name))
            list.emplace_back(font->Name, font);
    if (m_onlyFavourites)
        return list;
    for (const auto& font : m_fonts) {
        if (!font->Installed ||
            std::find(m_favourites.begin(), m_favourites.end(), font->Name) != m_favourites.end())
            continue;
        list.emplace_back(font->Name, font.get());
    }
    return list;
}

bool TFontManager::CheckFontName(int32_t& reference, std::u16string_view name, void* control)
{
    // An empty name is accepted only while the reference is unset, and the reference then stays
    // unset. On refusal it is left untouched too.
    if (name.empty()) {
        if (reference == model::Unset)
            return true;
        Services().FontQuestions().ShowError(u"Cette valeur ne peut pas être vide", control);
        return false;
    }
    if (!FindFontIfRegistered(name)) {
        std::u16string message =
            u"La police \"" + std::u16string(name) +
            u"\" est indisponible sur ce système. Voulez-vous utiliser cette police quand même ?";
        if (!Services().FontQuestions().Confirm(message, control))
            return false;
    }
    // After the user agrees to a missing font, FindFont registers it, so the reference receives a
    // real handle.
    reference = int32_t(uint32_t(FindFont(name, 0)->Handle));
    return true;
}

void TFontManager::FreeSharedFonts()
{
    // GDI must not delete a font that is still selected into a context, so the fonts are
    // deselected before the list is cleared.
    m_measuring->SelectFont(nullptr);
    // The holder is used here long after it was passed to SelectSharedFont, so such a context must
    // live until another takes its place or the cache is emptied.
    if (m_holder)
        m_holder->SelectFont(nullptr);
    m_holder = nullptr;
    m_current = nullptr;
    m_shared.clear();
    m_currentKerning = nullptr;
    m_kerning.clear();
}

void TFontManager::RefreshFonts()
{
    host::ResetFontMatching();
    // Every record is marked as missing and the enumeration marks again those it finds. Records
    // are never removed here, so handles survive when a font is uninstalled.
    for (auto& font : m_fonts)
        font->Installed = false;
    EnumerateFonts();
    FreeSharedFonts();
    // Listeners are told last, when the registry is up to date and no stale shared font can be
    // selected.
    Services().FontChanges().FontsRefreshed();
}

TSharedFont* TFontManager::SelectSharedFont(const TCharFormat& format, int32_t height, bool select,
                                            host::TDeviceContext* dc)
{
    // The caller's height replaces the format's size in the key. The current font is tried first,
    // then the cached list, and only then is a new font made.
    TCharFormat key = format;
    key[CharAttr::Size] = height;
    if (m_current && TSharedFont::SameKey(m_current->Key(), key)) {
        // Selecting is skipped when this context is already recorded as the holder.
        if (select && dc && dc != m_holder) {
            dc->SelectFont(&m_current->Font());
            m_holder = dc;
        }
        ++m_current->UseCount;
        return m_current;
    }
    for (auto& shared : m_shared) {
        if (TSharedFont::SameKey(shared->Key(), key)) {
            m_current = shared.get();
            // The font has changed, so the former holder no longer counts. Without a selection the
            // holder stays null, and CharWidth selects the font itself when it needs it.
            m_holder = nullptr;
            if (select && dc) {
                dc->SelectFont(&m_current->Font());
                m_holder = dc;
            }
            ++m_current->UseCount;
            return m_current;
        }
    }
    // The TSharedFont constructor selects the new font into the context it is given, so even a
    // request without selection needs one; the measuring context serves and becomes the holder.
    host::TDeviceContext& target = select && dc ? *dc : *m_measuring;
    auto created = std::make_unique<TSharedFont>(key, target, m_quality);
    if (m_entropy)
        m_entropy(uint8_t(reinterpret_cast<uintptr_t>(created.get()) >> 4));
    m_current = created.get();
    m_holder = &target;
    // Insertion at the front moves only the owning pointers, so m_current stays valid.
    m_shared.insert(m_shared.begin(), std::move(created));
    return m_current;
}

void TFontManager::LoadKerningPairs(const TCharFormat& format, int32_t height)
{
    TCharFormat key = format;
    key[CharAttr::Size] = height;
    if (m_currentKerning && TSharedFont::SameKey(m_currentKerning->Key, key))
        return;
    // The newest tables are at the back and are tried first.
    for (auto it = m_kerning.rbegin(); it != m_kerning.rend(); ++it) {
        if (TSharedFont::SameKey((*it)->Key, key)) {
            m_currentKerning = it->get();
            return;
        }
    }
    // Making the table needs a realised font. If the current one does not match, this call changes
    // m_current as a side effect.
    TSharedFont* font = m_current && TSharedFont::SameKey(m_current->Key(), key)
                            ? m_current
                            : SelectSharedFont(format, height, false, nullptr);
    auto table = std::make_unique<TKerningPairs>();
    table->Key = key;
    // Sorted by first then second character without duplicates, as KerningAmount's binary search needs.
    table->Pairs = font->Font().Source().KerningPairs();
    IndexKerningPairs(*table);
    m_currentKerning = table.get();
    m_kerning.push_back(std::move(table));
}

int32_t TFontManager::CharWidth(char32_t ch)
{
    // Measures with whichever font SelectSharedFont made current last; without one the width is 0.
    if (!m_current)
        return 0;
    // The font moves to the measuring context, which is recorded as holder, so a later selection
    // for another context is carried out and not skipped.
    if (m_holder != m_measuring.get()) {
        m_measuring->SelectFont(&m_current->Font());
        m_holder = m_measuring.get();
    }
    return m_current->CharWidth(ch);
}

void TFontManager::TrimCache()
{
    // Sorting happens even below the limit, so that often-used fonts are found early in the linear
    // search. Being stable, it keeps the existing order among equal counts.
    std::stable_sort(m_shared.begin(), m_shared.end(),
                     [](const auto& a, const auto& b) { return a->UseCount > b->UseCount; });
    if (m_shared.size() <= MaxSharedFonts)
        return;
    std::vector<std::unique_ptr<TSharedFont>> kept;
    for (size_t i = 0; i < m_shared.size(); ++i) {
        // The current font survives whatever its rank, since m_current points to it; the list can
        // thus end with 129 entries.
        if (i < MaxSharedFonts || m_shared[i].get() == m_current) {
            kept.push_back(std::move(m_shared[i]));
        } else {
            // A freed font must not stay selected anywhere.
            if (m_measuring->Font() == &m_shared[i]->Font())
                m_measuring->SelectFont(nullptr);
        }
    }
    m_shared = std::move(kept);
}

bool TFontManager::FontHasChar(std::u16string_view family, char32_t ch)
{
    // Coverage is held in 16-bit codes, so a character beyond the basic plane cannot be looked up
    // and would be cut to a wrong code.
    if (ch > 0xFFFF)
        return false;
    host::TLogFont lf;
    lf.FaceName = std::u16string(family);
    host::TGdiFont font(lf);
    host::TDeviceContext dc;
    dc.SelectFont(&font);
    bool found = false;
    const std::vector<uint16_t> codes = GetFontCharCoverage(dc, found);
    dc.SelectFont(nullptr);
    // The search relies on the coverage codes being in ascending order.
    return std::binary_search(codes.begin(), codes.end(), uint16_t(ch));
}

void TFontManager::SetRenderingOption(int32_t option)
{
    // Quality is not part of the cache key: the setting reaches fonts made from now on, while
    // cached ones keep theirs until FreeSharedFonts. Any value other than 0 or 1 selects
    // ClearType.
    switch (option) {
    case 0:
        m_quality = host::TFontQuality::Default;
        break;
    case 1:
        m_quality = host::TFontQuality::NonAntialiased;
        break;
    default:
        m_quality = host::TFontQuality::ClearType;
        break;
    }
}

// --- screen fonts -----------------------------------------------------------------------------

TSharedFont* SelectScreenFont(const TCharFormat& format, uint32_t flags,
                              const std::function<int32_t(int32_t)>& fontHeight)
{
    TFontManager* manager = TFontManager::Instance();
    if (!manager)
        return nullptr;
    const bool smallCaps = (flags & screenfont::SmallCaps) && format[CharAttr::SmallCaps] == 1;
    int32_t size = format[CharAttr::Size];
    if (smallCaps)
        size = host::MulDiv(size, 80, 100);
    const bool select = (flags & screenfont::SelectIntoMeasuring) != 0;
    TSharedFont* font = manager->SelectSharedFont(format, fontHeight(size), select, &manager->MeasuringDC());
    // Ascent and descent are taken before the raised or lowered size replaces the font, so they
    // remain those of the unreduced text.
    manager->CurrentAscent = font->Ascent();
    manager->CurrentDescent = font->Descent();
    if ((flags & screenfont::RaisedLowered) && format[CharAttr::VerticalPosition] != 0) {
        // The reduction starts from the format's own size, so small caps are folded into the
        // factor: 52 is 80 percent of 65. A size of 20 becomes 13, or 10 with small caps.
        const int32_t reduced = host::MulDiv(format[CharAttr::Size], smallCaps ? 52 : 65, 100);
        font = manager->SelectSharedFont(format, fontHeight(reduced), select, &manager->MeasuringDC());
    }
    // The threshold is compared with the format's own size, before any reduction. The table is
    // then loaded under the selected font's key, whose Size is already a height, so it matches the
    // current font.
    const int32_t threshold = format[CharAttr::KerningThreshold];
    if ((flags & screenfont::Kerning) && threshold > 0 && threshold != model::Unset &&
        format[CharAttr::Size] >= threshold)
        manager->LoadKerningPairs(font->Key(), font->Key()[CharAttr::Size]);
    return font;
}

// --- the model's font facts ---------------------------------------------------------------------

namespace {
/// The font manager's answers while one lives; before it is made and after it is
/// freed no font is registered.
class TFontFactsService final : public model::TFontFacts {
public:
    bool IsSymbolFont(TFontHandle font) const override
    {
        const TFontManager* manager = Manager("layout::FontFactsService::IsSymbolFont");
        return manager && manager->IsSymbolFont(font);
    }
    std::u16string NameOfFont(TFontHandle font) const override
    {
        const TFontManager* manager = Manager("layout::FontFactsService::NameOfFont");
        return manager ? manager->NameOfFont(font) : std::u16string();
    }
    TFontHandle FontOfName(std::u16string_view name) const override
    {
        const TFontManager* manager = Manager("layout::FontFactsService::FontOfName");
        return manager ? manager->FontOfName(name) : TFontHandle::None;
    }

private:
    static const TFontManager* Manager(const char* call)
    {
        // A call made without a manager is reported under the caller's name, and the null result
        // makes each method return its neutral answer.
        if (!g_manager)
            host::ReportUninstalledCall(call);
        return g_manager;
    }
};
} // namespace

const model::TFontFacts& FontFactsService()
{
    // The service holds no state and looks up the manager on each call, so the reference stays
    // valid when the manager is replaced or freed.
    static const TFontFactsService service;
    return service;
}

} // namespace layout
