#include "model/Words.h"

#include "host/locale/CaseMap.h"
#include "model/CharSets.h"
#include "model/Keywords.h"

#include <array>
#include <cstdint>

namespace {
// Two states per UTF-16 unit and one for "not asked yet".
enum : uint8_t { WordChar = 0, Delimiter = 1, Unknown = 3 };

struct TDelimiterCache {
    std::array<uint8_t, 65536> State;
    bool PathMode = false;

    TDelimiterCache()
    {
        State.fill(Unknown);
        for (char16_t c : PunctuationChars().Members())
            State[c] = Delimiter;
        State[15] = WordChar; // the optional hyphen stays inside words
        for (char16_t c : {u'\u00B2', u'\u00B3', u'\u00B9', u'\u00BA', u'\u00BC', u'\u00BD', u'\u00BE'})
            State[c] = Delimiter;
    }
};
} // namespace

static TDelimiterCache& Cache()
{
    static auto* cache = new TDelimiterCache;
    return *cache;
}

bool IsWordDelimiter(char16_t c)
{
    TDelimiterCache& cache = Cache();
    if (cache.PathMode)
        return PathDelimiterChars().Contains(c);
    uint8_t& state = cache.State[c];
    if (state == Unknown)
        state = host::IsAlphaNumericChar(c) ? WordChar : Delimiter;
    return state == Delimiter;
}

void SetDelimiterBit(char16_t c, bool delimiter)
{
    Cache().State[c] = delimiter ? Delimiter : WordChar;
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
