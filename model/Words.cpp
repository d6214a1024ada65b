#include "model/Words.h"

#include "host/locale/CaseMap.h"
#include "model/CharSets.h"
#include "model/DocServices.h"
#include "model/Keywords.h"
#include "model/Services.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace model {

namespace {
// Two states per UTF-16 unit and one for "not asked yet".
enum class TCharClass : uint8_t { WordChar = 0, Delimiter = 1, Unknown = 3 };

struct TDelimiterCache {
    std::array<TCharClass, 65536> State;
    bool PathMode = false;

    TDelimiterCache()
    {
        State.fill(TCharClass::Unknown);
        for (char16_t c : PunctuationChars().Members())
            State[c] = TCharClass::Delimiter;
        State[15] = TCharClass::WordChar; // the optional hyphen stays inside words
        for (char16_t c : {u'\u00B2', u'\u00B3', u'\u00B9', u'\u00BA', u'\u00BC', u'\u00BD', u'\u00BE'})
            State[c] = TCharClass::Delimiter;
    }
};
} // namespace

static TDelimiterCache& Cache()
{
    static auto* cache = new TDelimiterCache;
    return *cache;
}

// The stored class of a character outside path mode, worked out on first use.
static inline bool IsStoredDelimiter(TDelimiterCache& cache, char16_t c)
{
    TCharClass& state = cache.State[c];
    if (state == TCharClass::Unknown) [[unlikely]]
        state = host::IsAlphaNumericChar(c) ? TCharClass::WordChar : TCharClass::Delimiter;
    return state == TCharClass::Delimiter;
}

bool IsWordDelimiter(char16_t c)
{
    TDelimiterCache& cache = Cache();
    if (cache.PathMode)
        return PathDelimiterChars().Contains(c);
    return IsStoredDelimiter(cache, c);
}

void SetDelimiterBit(char16_t c, bool delimiter)
{
    Cache().State[c] = delimiter ? TCharClass::Delimiter : TCharClass::WordChar;
}

void SetApostrophesAsDelimiters(bool delimiters)
{
    for (char16_t c : {u'\u0027', u'\u0060', u'\u2018', u'\u2019'})
        SetDelimiterBit(c, delimiters);
    SetAnsiApostrophesAsDelimiters(delimiters);
}

void SetPathMode(bool on)
{
    Cache().PathMode = on;
}

bool IsApostropheChar(char16_t c)
{
    switch (c) {
    case 39:  // '
    case 96:  // `
    case 145: // the 8-bit code page's quotes, as they come through unconverted text
    case 146:
    case 180: // acute accent
    case 0x2018:
    case 0x2019:
        return true;
    default:
        return false;
    }
}

// --- words and addresses of a paragraph's text ---------------------------------------------------

static bool IsSymbolPosition(const std::vector<int32_t>& symbols, int32_t position)
{
    return std::binary_search(symbols.begin(), symbols.end(), position);
}

// The apostrophes SetApostrophesAsDelimiters sets.
static inline bool IsSwitchedApostrophe(char16_t c)
{
    return c == u'\u0027' || c == u'\u0060' || c == u'\u2018' || c == u'\u2019';
}

// `apostrophesDelimit`: the apostrophes end words as when SetApostrophesAsDelimiters(true) is in force.
static TTextSpan PlainWordAt(const char16_t* text, int32_t length, int32_t offset,
                             const std::vector<int32_t>& symbols, bool apostrophesDelimit = false)
{
    TDelimiterCache& cache = Cache();
    const bool pathMode = cache.PathMode;
    auto inWord = [&](int32_t p) {
        const char16_t c = text[p];
        if (pathMode) {
            if (PathDelimiterChars().Contains(c))
                return false;
        } else if (IsStoredDelimiter(cache, c) || (apostrophesDelimit && IsSwitchedApostrophe(c))) {
            return false;
        }
        return symbols.empty() || !IsSymbolPosition(symbols, p);
    };
    TTextSpan span{offset, 0};
    if (offset < 0 || offset >= length)
        return span;
    while (span.Start + span.Length < length - 1 && inWord(span.Start + span.Length))
        ++span.Length;
    while (span.Start > 0 && inWord(span.Start - 1)) {
        --span.Start;
        ++span.Length;
    }
    return span;
}

TTextSpan GetWordAt(const char16_t* text, int32_t length, int32_t offset, const std::vector<int32_t>& symbols)
{
    if (Services().Options().WebAddressesAsWords()) {
        const TTextSpan address = GetWebAddressAt(text, length, offset);
        if (address.Length > 0)
            return address;
    }
    return PlainWordAt(text, length, offset, symbols);
}

namespace {
// What address scanning asks of a character, looked up for the characters below 256.
struct TAddressChars {
    static constexpr char16_t Size = 256;
    std::array<bool, Size> InAddress{};
    std::array<bool, Size> Trimmed{};
    TAddressChars()
    {
        for (char16_t c = 0; c < Size; ++c) {
            InAddress[c] = UrlChars().Contains(c) || host::IsAlphaNumericChar(c);
            Trimmed[c] = UrlTrimChars().Contains(c);
        }
    }
    /// The character may stand in an address.
    bool In(char16_t c) const
    {
        return c < Size ? InAddress[c] : UrlChars().Contains(c) || host::IsAlphaNumericChar(c);
    }
    /// The character is trimmed off an address's ends.
    bool Trim(char16_t c) const { return c < Size ? Trimmed[c] : UrlTrimChars().Contains(c); }
};
} // namespace

static const TAddressChars& AddressChars()
{
    static const TAddressChars chars;
    return chars;
}

TTextSpan GetWebAddressAt(const char16_t* text, int32_t length, int32_t offset)
{
    TTextSpan span{offset, 0};
    if (offset < 0 || offset >= length)
        return span;
    const TAddressChars& chars = AddressChars();
    auto inAddress = [&](int32_t p) {
        return chars.In(text[p]);
    };
    auto trimmed = [&](char16_t c) {
        return chars.Trim(c);
    };
    int32_t start = offset;
    while (start > 0 && inAddress(start - 1))
        --start;
    int32_t end = offset;
    while (end < length && inAddress(end))
        ++end;
    while (end > start && trimmed(text[end - 1]))
        --end;
    while (start < end && text[start] != u'+' && trimmed(text[start]))
        ++start;
    if (offset < start || offset > end || start == end)
        return span;
    if (!Services().Platform().IsInternetAddress(std::u16string_view(text + start, size_t(end - start))))
        return span;
    return TTextSpan{start, end - start};
}

TTextSpan GetElidedWordAt(const char16_t* text, int32_t length, int32_t offset,
                          const std::vector<int32_t>& symbols)
{
    if (Services().Options().WebAddressesAsWords()) {
        const TTextSpan address = GetWebAddressAt(text, length, offset);
        if (address.Length > 0)
            return address;
    }
    return PlainWordAt(text, length, offset, symbols, true);
}

// Every character from `a` to `b` (both included, either first) lies inside a web address and is
// never trimmed off its ends: the same run of address characters holds both offsets, and what
// GetWebAddressAt finds at one it finds at the other.
static bool SameWebAddressAt(const char16_t* text, int32_t length, int32_t a, int32_t b)
{
    const int32_t from = std::min(a, b), to = std::max(a, b);
    if (from < 0 || to >= length)
        return false;
    const TAddressChars& chars = AddressChars();
    for (int32_t p = from; p <= to; ++p) {
        if (!chars.In(text[p]) || chars.Trim(text[p]))
            return false;
    }
    return true;
}

void GetWordAndElidedWordAt(const char16_t* text, int32_t length, int32_t offset,
                            const std::vector<int32_t>& symbols, TTextSpan& word, TTextSpan& elided)
{
    const bool addresses = Services().Options().WebAddressesAsWords();
    if (addresses) {
        const TTextSpan address = GetWebAddressAt(text, length, offset);
        if (address.Length > 0) {
            word = address;
            elided = GetElidedWordAt(text, length, address.Start + address.Length - 1, symbols);
            return;
        }
    }
    word = PlainWordAt(text, length, offset, symbols);
    // No address at `offset`: none at the word's last character either when the same run holds both.
    const int32_t last = word.Start + word.Length - 1;
    if (addresses && !SameWebAddressAt(text, length, offset, last)) {
        const TTextSpan address = GetWebAddressAt(text, length, last);
        if (address.Length > 0) {
            elided = address;
            return;
        }
    }
    if (word.Length == 0 || Cache().PathMode) {
        elided = PlainWordAt(text, length, last, symbols, true);
        return;
    }
    // Within the word only an apostrophe ends the elided word: it runs back from the last
    // character to the one after the last apostrophe before it, and holds the last character
    // unless that is an apostrophe itself.
    int32_t start = last;
    while (start > word.Start && !IsSwitchedApostrophe(text[start - 1]))
        --start;
    elided = TTextSpan{start, last - start + (IsSwitchedApostrophe(text[last]) ? 0 : 1)};
}

static bool IsPathTrimChar(char16_t c)
{
    return (c >= 0x21 && c <= 0x2E) || (c >= 0x3A && c <= 0x40) || c == 0x5B || c == 0x5D || c == 0x5E ||
           c == 0x60 || (c >= 0x7B && c <= 0x7D) || QuoteChars().Contains(c);
}

TTextSpan GetFilePathAt(const char16_t* text, int32_t length, int32_t offset,
                        const std::vector<int32_t>& symbols)
{
    TTextSpan none{offset, 0};
    const bool pathMode = Cache().PathMode;
    SetPathMode(true);
    TTextSpan span = PlainWordAt(text, length, offset, symbols);
    SetPathMode(pathMode);
    int32_t start = span.Start;
    int32_t end = span.Start + span.Length;
    while (start < end && IsPathTrimChar(text[start]))
        ++start;
    while (end > start && IsPathTrimChar(text[end - 1]))
        --end;
    const std::u16string_view name(text + start, size_t(end - start));
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos || name.size() - dot < 3 || offset < start || offset > end)
        return none;
    if (!Services().Options().IsSupportedFileType(name.substr(dot + 1)))
        return none;
    return TTextSpan{start, end - start};
}

TTextSpan GetAddressAt(const char16_t* text, int32_t length, int32_t offset,
                       const std::vector<int32_t>& symbols)
{
    const TTextSpan web = GetWebAddressAt(text, length, offset);
    return web.Length > 0 ? web : GetFilePathAt(text, length, offset, symbols);
}

} // namespace model
