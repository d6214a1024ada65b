#pragma once

#include "host/gdi/GdiTypes.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host {
class TDeviceContext;
class TGdiFont;
} // namespace host

namespace layout {

/// What documents said of a face besides its name, as their font tables hold it: the writers give
/// it back, so that a face not installed here keeps its own description, not its substitute's.
struct TFaceDescription {
    uint8_t PitchAndFamily = 0;       ///< see host::pitchfamily; 0 not said
    std::array<uint8_t, 10> Panose{}; ///< the PANOSE classification; all zero not said
    bool HasPanose() const;
};

/// A font family the program knows: installed, or named by a document. Owned by the font manager,
/// never removed; registered in FontHandles() so that formats refer to it by handle.
struct TRegFont {
    std::u16string Name;
    uint8_t CharSet = 0;
    /// Pitch and family of an installed family; for another, what documents said of the face.
    host::TFaceTraits Face;
    /// What the first documents to say something of the face said (item by item).
    TFaceDescription Said;
    bool Installed = false;
    bool Symbol = false;
    model::TFontHandle Handle = model::TFontHandle::None;
};

/// A created font for one key (family, height, bold, italic, scale) with its width caches.
class TSharedFont {
public:
    TSharedFont(const model::TCharFormat& key, host::TDeviceContext& dc, host::TFontQuality quality);
    ~TSharedFont();
    TSharedFont(const TSharedFont&) = delete;
    TSharedFont& operator=(const TSharedFont&) = delete;

    /// True when two keys make the same font: family, height (attribute 1), bold, italic and scale.
    static bool SameKey(const model::TCharFormat& a, const model::TCharFormat& b);

    const model::TCharFormat& Key() const { return m_key; }
    host::TGdiFont& Font() const { return *m_font; }
    const host::TTextMetrics& Metrics() const { return m_metrics; }
    /// Layout ascent and descent: the typographic values with the line gap shared out; Height = sum.
    int32_t Ascent() const { return m_ascent; }
    int32_t Descent() const { return m_descent; }
    int32_t Height() const { return m_ascent + m_descent; }
    int32_t AscentGrowth() const { return m_ascent - m_metrics.Ascent; }
    uint32_t UseCount = 1;

    /// True when the font has a glyph of its own for the character.
    bool HasGlyph(char32_t ch) const;
    /// Text in the font is symbol text: its characters are glyph codes.
    bool IsSymbol() const;

    /// The advance of a character (see TFontManager::CharWidth); cached widths inline.
    int32_t CharWidth(char32_t ch)
    {
        if (ch < 256 && m_lowWidths[ch] != int32_t(0x80000000))
            return m_lowWidths[ch];
        return MeasureWidth(ch);
    }
    /// Line fitting's own table of the advances of characters 0 to 255 that continue a run of
    /// plain text; negative where not known yet or where a character ends such a run.
    int32_t* PlainRunWidths() { return m_plainRunWidths.data(); }

private:
    int32_t Measure(char32_t ch) const;
    int32_t MeasureWidth(char32_t ch);

    model::TCharFormat m_key;
    std::unique_ptr<host::TGdiFont> m_font;
    host::TTextMetrics m_metrics;
    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    std::array<int32_t, 256> m_lowWidths;
    std::array<int32_t, 256> m_plainRunWidths;
    std::vector<char32_t> m_highChars; ///< sorted, parallel to m_highWidths
    std::vector<int32_t> m_highWidths;
};

/// The kerning pairs of one font key and height, sorted by first then second character.
struct TKerningPairs {
    model::TCharFormat Key{};
    std::vector<host::TKerningPair> Pairs;
    /// For a first character below 256, its pairs are Pairs[FirstStart[c]] to Pairs[FirstStart[c + 1]]
    /// (IndexKerningPairs); empty: not indexed.
    std::vector<uint32_t> FirstStart;
    /// Bit `second` of row `first` (both below 256, rows of 256 bits) is set when the pair is in
    /// Pairs: HasPairBelow256 tells it without a search. Empty: not indexed.
    std::vector<uint64_t> PairBits;
};

/// Fills the table's indexes of characters below 256 from its sorted pairs.
void IndexKerningPairs(TKerningPairs& table);

/// The amount of a pair (pixels of the font it was loaded for), 0 when absent or without a table.
int32_t KerningAmount(const TKerningPairs* table, char16_t first, char16_t second);

/// False when an indexed table holds no pair of these two characters below 256 (true otherwise:
/// KerningAmount answers).
inline bool MayHavePair(const TKerningPairs& table, char16_t first, char16_t second)
{
    if (first >= 256 || second >= 256 || table.PairBits.empty())
        return true;
    return (table.PairBits[size_t(first) * 4 + second / 64] >> (second % 64) & 1) != 0;
}

/// What the font manager asks of the user interface (message boxes of the platform layer).
class TFontNameQuestions {
public:
    virtual ~TFontNameQuestions();
    /// Shows a yes/no confirmation about `control`; true for yes.
    virtual bool Confirm(std::u16string_view message, void* control) = 0;
    /// Shows an error and gives the control the focus.
    virtual void ShowError(std::u16string_view message, void* control) = 0;
};

/// Told when the installed fonts changed and every font was made again (documents lay out again,
/// the symbol dialog refreshes its list).
class TFontChangeListener {
public:
    virtual ~TFontChangeListener();
    virtual void FontsRefreshed() = 0;
};

/// The one font manager: registered families, the shared-font cache with the current font, the
/// kerning tables and the measuring context. Made at start-up (after InitGraphics), freed at exit.
/// It answers the model's questions about registered fonts while it lives.
class TFontManager final : public model::TFontFacts {
public:
    TFontManager();
    ~TFontManager() override;
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    /// The manager while it lives, else nullptr.
    static TFontManager* Instance();

    void EnumerateFonts();
    /// The family of a name, registered (not installed) when unknown.
    TRegFont* FindFont(std::u16string_view name, uint8_t charSet);
    /// The same, noting what a document's font table says of a face that is not installed (what no
    /// earlier document said of it): the face shown in its place follows it.
    TRegFont* FindFont(std::u16string_view name, uint8_t charSet, const host::TFaceTraits& face);
    /// The same with the PANOSE classification the font table gives (all zero: none), kept with
    /// what is said of the face (TRegFont::Said), installed or not.
    TRegFont* FindFont(std::u16string_view name, uint8_t charSet, const host::TFaceTraits& face,
                       const std::array<uint8_t, 10>& panose);
    /// The family a handle names, nullptr for none.
    TRegFont* FontOf(model::TFontHandle handle) const;
    size_t RegisteredCount() const { return m_fonts.size(); }
    bool IsSymbolFont(model::TFontHandle font) const override;
    std::u16string NameOfFont(model::TFontHandle font) const override;
    model::TFontHandle FontOfName(std::u16string_view name) const override;

    /// The favourite families first (registered ones, in their order), then every other installed family.
    std::vector<std::pair<std::u16string, TRegFont*>> FillFontList() const;
    void SetFavouriteFonts(std::vector<std::u16string> names) { m_favourites = std::move(names); }
    void SetShowOnlyFavourites(bool only) { m_onlyFavourites = only; }
    /// Validates a name typed in a font box; false keeps the dialog open. `reference` keeps the
    /// not-set value 0x80000000 for an empty name (a mixed selection).
    bool CheckFontName(int32_t& reference, std::u16string_view name, void* control);
    /// After the installed fonts changed: enumerate again and free every shared font and table.
    void RefreshFonts();

    /// Makes the font of (format, height) current, creating it when needed; `select` also selects
    /// it into `dc`.
    TSharedFont* SelectSharedFont(const model::TCharFormat& format, int32_t height, bool select,
                                  host::TDeviceContext* dc);
    /// Makes the kerning table of (format, height) current.
    void LoadKerningPairs(const model::TCharFormat& format, int32_t height);
    TSharedFont* CurrentFont() const { return m_current; }
    TKerningPairs* CurrentKerning() const { return m_currentKerning; }
    /// The advance of a character in the current font (0 without one).
    int32_t CharWidth(char32_t ch);
    /// Sorts the cache by use, most used first, and frees all but the first 128 (never the current one).
    void TrimCache();
    /// Frees every shared screen font and kerning table (when the last document has closed).
    void EmptyCache() { FreeSharedFonts(); }
    size_t SharedFontCount() const { return m_shared.size(); }
    host::TDeviceContext& MeasuringDC() { return *m_measuring; }

    /// True when the family's character map covers the character.
    bool FontHasChar(std::u16string_view family, char32_t ch);

    /// The rendering option 0..4 (GDI default, no smoothing, ClearType, DirectWrite grey, DirectWrite
    /// ClearType).
    void SetRenderingOption(int32_t option);
    /// Receives one byte of each new font, for the encryption entropy pool.
    void SetEntropySink(std::function<void(uint8_t)> sink) { m_entropy = std::move(sink); }

    model::TFontHandle ArialFont() const { return m_arial; }
    model::TFontHandle TimesNewRomanFont() const { return m_times; }
    model::TFontHandle SymbolFont() const { return m_symbol; }
    model::TFontHandle WingdingsFont() const { return m_wingdings; }
    /// The family used where a format names no font.
    model::TFontHandle DefaultFormatFont() const { return m_times; }
    /// The family other code falls back to when a font lacks a character.
    const std::u16string& FallbackFontName() const { return m_fallbackName; }

    /// Current ascent and descent (layout), set by SelectScreenFont.
    int32_t CurrentAscent = 0;
    int32_t CurrentDescent = 0;

private:
    TRegFont* FindFontIfRegistered(std::u16string_view name) const;
    TRegFont* Register(std::u16string_view name, uint8_t charSet, bool installed);
    void FreeSharedFonts();

    std::vector<std::unique_ptr<TRegFont>> m_fonts;
    std::unordered_map<std::u16string, TRegFont*> m_byName;
    std::vector<std::u16string> m_favourites;
    bool m_onlyFavourites = false;
    std::vector<std::unique_ptr<TSharedFont>> m_shared; ///< most recently created first
    TSharedFont* m_current = nullptr;
    host::TDeviceContext* m_holder = nullptr; ///< the context holding the current font
    std::vector<std::unique_ptr<TKerningPairs>> m_kerning;
    TKerningPairs* m_currentKerning = nullptr;
    std::unique_ptr<host::TDeviceContext> m_measuring;
    std::function<void(uint8_t)> m_entropy;
    host::TFontQuality m_quality = host::TFontQuality::Default;
    bool m_privateFonts = false;
    model::TFontHandle m_arial = model::TFontHandle::None, m_times = model::TFontHandle::None,
                       m_symbol = model::TFontHandle::None, m_wingdings = model::TFontHandle::None;
    std::u16string m_fallbackName = u"Arial";
};

/// Selection flags of SelectScreenFont.
namespace screenfont {
constexpr uint32_t ZoomedHeight = 1, Kerning = 2, RaisedLowered = 4, SmallCaps = 8,
                   SelectIntoMeasuring = 0x10;
}

/// Makes the font for a character format current in the font manager. `fontHeight` turns a size in
/// half-points into a font height (the document's zoomed rule with flag ZoomedHeight, else the
/// half-points rule). Returns the font current afterwards.
TSharedFont* SelectScreenFont(const model::TCharFormat& format, uint32_t flags,
                              const std::function<int32_t(int32_t)>& fontHeight);

/// The characters the font selected in a context covers (see host::CmapCoverage).
std::vector<uint16_t> GetFontCharCoverage(host::TDeviceContext& dc, bool& found);

/// Index of the Unicode block of a code point in the table of 120 blocks of the BMP, or 0x80000000.
uint32_t UnicodeBlockOf(uint32_t codePoint);
/// First and last code of a block of UnicodeBlockOf.
std::pair<uint32_t, uint32_t> UnicodeBlockRange(uint32_t index);

/// One style of a family in the font-file table.
struct TFontFileEntry {
    std::string Path;
    uint8_t Style = 0; ///< 0 regular, 1 bold, 2 italic, 3 bold italic
};
/// The installed font files by family and style, for e-book font embedding: `families` holds
/// (family name, index into `files`), sorted by name, with every family given all four styles
/// (a missing style repeats the file of the family's lowest style).
void BuildFontFileTable(std::vector<std::pair<std::u16string, size_t>>& families,
                        std::vector<TFontFileEntry>& files);
/// Gives every family of the table all four styles: a missing one is added as a new entry of
/// `files` with the path of the family's lowest style. Sorts `families` by name (stable).
void FillMissingFontStyles(std::vector<std::pair<std::u16string, size_t>>& families,
                           std::vector<TFontFileEntry>& files);

/// What documents said of a font (TRegFont::Said); nothing without a font manager or for no font.
TFaceDescription DescriptionOfFont(model::TFontHandle font);

} // namespace layout
