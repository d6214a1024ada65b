/*
 * Converts numbers to and from text: grouped digits, decimals with the host's separator, list
 * letters, Roman numerals, hex, and words in German, English, Spanish and French. For words, the
 * number is cut into groups of three digits; a helper for the language spells one group, and the
 * language's main function joins the groups with their scale words. Where a language has ordinals
 * here, they are made from the finished cardinal words by changing the ending. The capital letter
 * is put on last, since the word tables hold lower case. The remaining functions are small,
 * independent text conversions.
 */
#include "model/NumberText.h"

#include "host/locale/CaseMap.h"
#include "host/locale/Language.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <string>

namespace model {

using std::u16string;

u16string IntegerText(int64_t n)
{
    // The longest int64_t takes 20 characters with its sign, so the buffer suffices. to_chars
    // writes no terminator, hence the end pointer.
    char buffer[24];
    const auto end = std::to_chars(std::begin(buffer), std::end(buffer), n).ptr;
    return u16string(buffer, end);
}

u16string DecimalText(double value, int significantDigits)
{
    char buffer[64];
    // 17 digits are enough to tell any two doubles apart. The general form drops trailing zeros
    // and turns to an exponent when the number is too large for the precision: 1234567 with 3
    // digits gives 1.23e+06, with the host's separator in place of the dot.
    const int precision = std::clamp(significantDigits, 1, 17);
    const auto result =
        std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::general, precision);
    u16string out;
    for (const char* p = buffer; p != result.ptr; ++p)
        out.push_back(*p == '.' ? host::DecimalSeparator() : char16_t(*p));
    return out;
}

u16string FormatThousands(int64_t n)
{
    // The sign is taken off before grouping so that only digits are counted; otherwise -123 would
    // come out as "- 123".
    const u16string digits = IntegerText(n < 0 ? -n : n);
    u16string out;
    if (n < 0)
        out.push_back(u'-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: for 1234567 before index
        // 1 (6 left) and index 4 (3 left), giving 1 234 567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(u' ');
        out.push_back(digits[i]);
    }
    return out;
}

// Scans from left to right without overlap, so with "||" as `what` three bars become one
// replacement and one bar. `what` must not be empty: an empty match would never advance `i`.
template <typename TString, typename TView> static TString ReplaceAll(TView text, TView what, TView with)
{
    TString out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, what.size(), what) == 0) {
            out.append(with);
            i += what.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

std::string BarsToLineBreaks(std::string_view text)
{
    return ReplaceAll<std::string, std::string_view>(text, "||", "\r\n");
}

u16string BarsToLineBreaksW(std::u16string_view text)
{
    return ReplaceAll<u16string, std::u16string_view>(text, u"||", u"\r\n");
}

// Only the pair CR LF is replaced; a lone CR or LF stays. Text that holds a double bar of its own
// does not survive the round trip, as the bar pair comes back as a line break.
std::string LineBreaksToBars(std::string_view text)
{
    return ReplaceAll<std::string, std::string_view>(text, "\r\n", "||");
}

u16string LineBreaksToBarsW(std::u16string_view text)
{
    return ReplaceAll<u16string, std::u16string_view>(text, u"\r\n", u"||");
}

static int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads four digits per character, low byte first: "4100" is 0x41 and 0x00, the letter A. The
// first character that is not a hex digit ends the work with what was decoded so far, and a tail
// of fewer than four digits is dropped.
u16string HexToWideText(std::u16string_view hex)
{
    u16string out;
    for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
        int d[4];
        for (int k = 0; k < 4; ++k) {
            d[k] = HexDigit(hex[i + size_t(k)]);
            if (d[k] < 0)
                return out;
        }
        out.push_back(char16_t((d[0] << 4 | d[1]) | (d[2] << 4 | d[3]) << 8));
    }
    return out;
}

// Works back from the last digit and stops at the first character that is not a hex digit, so a
// prefix is ignored: "0x1F" gives 15 + 16 = 31. The prefix still counts towards the limit of 8
// characters. 0x80000000 is the failure value, for empty or too long text and for a value above
// 0x7FFFFFFF.
int32_t HexToInt(std::u16string_view text)
{
    if (text.empty() || text.size() > 8)
        return int32_t(0x80000000);
    int64_t value = 0;
    int shift = 0;
    for (size_t i = text.size(); i-- > 0;) {
        const int d = HexDigit(text[i]);
        if (d < 0)
            break;
        value += int64_t(d) << shift;
        shift += 4;
    }
    if (value > 0x7FFFFFFF)
        return int32_t(0x80000000);
    return int32_t(value);
}

// Letters repeat and do not combine: 26 is Z, 27 is AA, and 28 is BB, from (28 - 1) / 26 + 1 = 2
// copies of letter (28 - 1) % 26 = 1. Zero and negative numbers give an empty text.
u16string AlphaListNumber(int32_t n)
{
    if (n <= 0)
        return {};
    const int32_t repeats = (n - 1) / 26 + 1;
    // Beyond the limit the number is written in digits, which bounds the length of the text.
    if (repeats > MaxRepeatedSymbols)
        return IntegerText(n);
    return u16string(size_t(repeats), char16_t(u'A' + (n - 1) % 26));
}

u16string IntToRoman(int32_t n)
{
    u16string out;
    if (n <= 0)
        return out;
    if (n / 1000 > MaxRepeatedSymbols)
        return IntegerText(n);
    // Thousands are a run of M, as there is no larger symbol here; the limit above bounds that
    // run.
    out.append(size_t(n / 1000), u'M');
    struct TDigit {
        char16_t One, Five, Ten;
    };
    // Each row serves one decimal place, hundreds first, in step with `divisor`: 1994 gives M,
    // then 9 as CM, 9 as XC and 4 as IV.
    const TDigit digits[] = {{u'C', u'D', u'M'}, {u'X', u'L', u'C'}, {u'I', u'V', u'X'}};
    int divisor = 100;
    for (const TDigit& d : digits) {
        const int v = n / divisor % 10;
        if (v == 9) {
            out += d.One;
            out += d.Ten;
        } else if (v >= 5) {
            out += d.Five;
            out.append(size_t(v - 5), d.One);
        } else if (v == 4) {
            out += d.One;
            out += d.Five;
        } else {
            out.append(size_t(v), d.One);
        }
        divisor /= 10;
    }
    return out;
}

static int RomanValue(char16_t c)
{
    switch (c) {
    case u'C':
        return 100;
    case u'D':
        return 500;
    case u'I':
        return 1;
    case u'L':
        return 50;
    case u'M':
        return 1000;
    case u'V':
        return 5;
    case u'X':
        return 10;
    default:
        return 0;
    }
}

// Each character is checked before any sum, so one that is not an upper-case numeral yields the
// default. Empty text passes the check and gives 0, not the default.
int32_t RomanToInt(std::u16string_view text, int32_t defaultValue)
{
    for (char16_t c : text)
        if (RomanValue(c) == 0)
            return defaultValue;
    int64_t total = 0;
    for (size_t i = 0; i < text.size();) {
        const int current = RomanValue(text[i]);
        // A smaller value directly before a larger one is subtracted, with no check of the
        // classical spelling: XIV is 10 + 4, IC is 99 and IIII is 4.
        if (i + 1 < text.size() && RomanValue(text[i + 1]) > current) {
            total += RomanValue(text[i + 1]) - current;
            i += 2;
        } else {
            total += current;
            ++i;
        }
    }
    return total > 0x7FFFFFFF ? defaultValue : int32_t(total);
}

// Picks the ending by the primary language numbers Windows uses. Some languages test the whole
// number and others its last digits, so 21 takes "st" in English but plain "e" in French.
static u16string SuffixOf(int32_t n, uint32_t primaryLanguage)
{
    // Widened before the negation, as the smallest int32_t has no positive counterpart.
    const int64_t abs = n < 0 ? -int64_t(n) : n;
    const int mod100 = int(abs % 100);
    const int mod10 = int(abs % 10);
    switch (primaryLanguage) {
    // Catalan goes by the number itself, so 21 takes the general ending and not that of 1.
    case 3:
        switch (n) {
        case 1:
            return u".";
        case 2:
            return u"n";
        case 3:
            return u"r";
        case 4:
            return u"t";
        case 14:
            return u"èh";
        default:
            return u"è";
        }
    // Czech, German, Finnish and Norwegian mark an ordinal with a full stop.
    case 5:
    case 7:
    case 11:
    case 20:
        return u".";
    // Danish goes by the last two digits, so 103 ends like 3 and 111 like 11.
    case 6:
        switch (mod100) {
        case 0:
            return u"ende";
        case 1:
            return u"ste";
        case 2:
            return u"nden";
        case 3:
            return u"dje";
        case 4:
            return u"rde";
        case 5:
        case 6:
        case 11:
        case 12:
        case 30:
            return u"te";
        default:
            return u"nde";
        }
    case 9:
        // English teens are caught before the last digit counts: 111 takes "th", 121 takes "st".
        if (mod100 >= 11 && mod100 <= 13)
            return u"th";
        return mod10 == 1 ? u"st" : mod10 == 2 ? u"nd" : mod10 == 3 ? u"rd" : u"th";
    // Spanish, Italian and Portuguese share this sign; Dutch follows with a plain "e".
    case 10:
    case 16:
    case 22:
        return u"º";
    case 19:
        return u"e";
    // In Swedish 1, 2, 21 and 22 take ":a", but 11 and 12 take ":e" like the rest.
    case 29:
        if (mod100 == 11 || mod100 == 12)
            return u":e";
        return (mod10 == 1 || mod10 == 2) ? u":a" : u":e";
    // French, and every language not listed: only 1 itself is special.
    default:
        return n == 1 ? u"er" : u"e";
    }
}

// The result holds the number together with its ending: 3 in English gives 3rd.
u16string OrdinalSuffix(int32_t n, TLanguageId language)
{
    return IntegerText(n) + SuffixOf(n, PrimaryLanguage(language));
}

// The parts of a number's words that are not empty, joined by spaces.
static u16string JoinParts(std::initializer_list<u16string> parts)
{
    u16string out;
    for (const u16string& part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += u' ';
        out += part;
    }
    return out;
}

// ---- German -----------------------------------------------------------------

static const std::array<const char16_t*, 20> GermanUnits = {
    u"null",     u"eins",     u"zwei",     u"drei",     u"vier",     u"fünf",    u"sechs",
    u"sieben",   u"acht",     u"neun",     u"zehn",     u"elf",      u"zwölf",   u"dreizehn",
    u"vierzehn", u"fünfzehn", u"sechzehn", u"siebzehn", u"achtzehn", u"neunzehn"};
// Starts at twenty, so the index is the tens digit less 2.
static const std::array<const char16_t*, 8> GermanTens = {u"zwanzig", u"dreißig", u"vierzig", u"fünfzig",
                                                          u"sechzig", u"siebzig", u"achtzig", u"neunzig"};

// A German unit in front of "und", "hundert" or "tausend" is "ein", not "eins".
static u16string GermanUnitPrefix(int unit)
{
    return unit == 1 ? u"ein" : GermanUnits[size_t(unit)];
}

// 1..999, written as one word.
static u16string GermanBelowThousand(int n, bool leadingOne)
{
    u16string out;
    const int h = n / 100;
    const int r = n % 100;
    // `leadingOne` chooses between "einhundert" and "hundert" for a single hundred; GermanWords
    // passes false and gets the short form.
    if (h > 0)
        out += (h > 1 || leadingOne ? GermanUnitPrefix(h) : u16string()) + u"hundert";
    if (r > 0) {
        // The unit comes before the ten, so 21 is ein + und + zwanzig; below 20 and for round tens
        // one table word is enough.
        if (r < 20)
            out += GermanUnits[size_t(r)];
        else if (r % 10 == 0)
            out += GermanTens[size_t(r / 10 - 2)];
        else
            out += GermanUnitPrefix(r % 10) + u"und" + GermanTens[size_t(r / 10 - 2)];
    }
    return out;
}

static u16string GermanWords(int64_t n)
{
    if (n == 0)
        return u"null";
    if (n < 0)
        return u"minus " + GermanWords(-n);
    // Larger numbers are given in digits, which also keeps `millions` below 1000, the limit of
    // GermanBelowThousand.
    if (n >= 1000000000)
        return IntegerText(n);
    const int millions = int(n / 1000000);
    const int thousands = int(n / 1000 % 1000);
    const int rest = int(n % 1000);
    u16string belowMillion;
    // Everything below a million runs together as one word: 2345 is
    // zweitausenddreihundertfünfundvierzig. The millions stay apart and are joined with a space.
    if (thousands > 0)
        belowMillion =
            (thousands == 1 ? u16string(u"ein") : GermanBelowThousand(thousands, false)) + u"tausend";
    if (rest > 0)
        belowMillion += GermanBelowThousand(rest, false);
    return JoinParts({millions == 0   ? u16string()
                      : millions == 1 ? u16string(u"eine Million")
                                      : GermanBelowThousand(millions, false) + u" Millionen",
                      belowMillion});
}

static u16string GermanOrdinal(u16string text)
{
    if (!text.empty())
        text[0] = host::ToLowerChar(text[0]);
    // A whole number of millions is an ordinal of one word, without the article: "millionste",
    // "zweimillionste".
    for (std::u16string_view noun : {std::u16string_view(u" Million"), std::u16string_view(u" Millionen")}) {
        if (text.size() > noun.size() && text.compare(text.size() - noun.size(), noun.size(), noun) == 0) {
            const u16string count = text.substr(0, text.size() - noun.size());
            return (count == u"eine" ? u16string() : count) + u"millionste";
        }
    }
    struct TEnding {
        const char16_t* Ending;
        const char16_t* Replacement;
    };
    // Irregular endings, matched against the end of the whole word: 3 gives dritte, 21
    // einundzwanzigste, 101 hunderterste. A word that matches none takes "te", as zwölfte does.
    static const TEnding endings[] = {
        {u"null", u"nullte"}, {u"eins", u"erste"}, {u"drei", u"dritte"},        {u"sieben", u"siebte"},
        {u"acht", u"achte"},  {u"ig", u"igste"},   {u"hundert", u"hundertste"}, {u"tausend", u"tausendste"}};
    for (const TEnding& e : endings) {
        const std::u16string_view ending(e.Ending);
        if (text.size() >= ending.size() &&
            text.compare(text.size() - ending.size(), ending.size(), ending) == 0)
            return text.substr(0, text.size() - ending.size()) + e.Replacement;
    }
    return text + u"te";
}

// ---- English ----------------------------------------------------------------

static const std::array<const char16_t*, 20> EnglishUnits = {
    u"zero",     u"one",     u"two",     u"three",     u"four",     u"five",    u"six",
    u"seven",    u"eight",   u"nine",    u"ten",       u"eleven",   u"twelve",  u"thirteen",
    u"fourteen", u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
static const std::array<const char16_t*, 8> EnglishTens = {u"twenty", u"thirty",  u"forty",  u"fifty",
                                                           u"sixty",  u"seventy", u"eighty", u"ninety"};

// Spells 1 to 999 without "and": 342 is three hundred forty-two.
static u16string EnglishGroup(int n)
{
    u16string out;
    const int h = n / 100;
    const int r = n % 100;
    if (h > 0)
        out = u16string(EnglishUnits[size_t(h)]) + u" hundred";
    if (r > 0) {
        if (!out.empty())
            out += u' ';
        if (r < 20) {
            out += EnglishUnits[size_t(r)];
        } else {
            out += EnglishTens[size_t(r / 10 - 2)];
            if (r % 10)
                out += u16string(u"-") + EnglishUnits[size_t(r % 10)];
        }
    }
    return out;
}

static u16string EnglishWords(int64_t n)
{
    if (n == 0)
        return u"zero";
    if (n < 0)
        return {};
    struct TScale {
        int64_t Value;
        const char16_t* Name;
    };
    static const TScale scales[] = {{1000000000000000000, u" quintillion"},
                                    {1000000000000000, u" quadrillion"},
                                    {1000000000000, u" trillion"},
                                    {1000000000, u" billion"},
                                    {1000000, u" million"},
                                    {1000, u" thousand"},
                                    {1, u""}};
    u16string out;
    // Each scale takes three digits, and a group of zero is skipped with its name: 1000042 is one
    // million forty-two. The largest int64_t is about 9.2 quintillion, so the first scale is high
    // enough.
    for (const TScale& s : scales) {
        const int group = int(n / s.Value % 1000);
        if (group == 0)
            continue;
        if (!out.empty())
            out += u' ';
        out += EnglishGroup(group) + s.Name;
    }
    return out;
}

// Only the word after the last space or hyphen changes, so forty-two becomes forty-second. Lower
// case serves the comparison alone; a word that is not listed keeps its letters and takes "th".
static u16string EnglishOrdinal(const u16string& text)
{
    size_t start = text.size();
    while (start > 0 && text[start - 1] != u' ' && text[start - 1] != u'-')
        --start;
    u16string last = text.substr(start);
    for (char16_t& c : last)
        c = host::ToLowerChar(c);
    struct TWord {
        const char16_t* Word;
        const char16_t* Ordinal;
    };
    static const TWord words[] = {
        {u"one", u"first"},          {u"two", u"second"},       {u"three", u"third"},
        {u"five", u"fifth"},         {u"eight", u"eighth"},     {u"nine", u"ninth"},
        {u"twelve", u"twelfth"},     {u"twenty", u"twentieth"}, {u"thirty", u"thirtieth"},
        {u"forty", u"fortieth"},     {u"fifty", u"fiftieth"},   {u"sixty", u"sixtieth"},
        {u"seventy", u"seventieth"}, {u"eighty", u"eightieth"}, {u"ninety", u"ninetieth"}};
    for (const TWord& w : words)
        if (last == w.Word)
            return text.substr(0, start) + w.Ordinal;
    return text + u"th";
}

// ---- Spanish ----------------------------------------------------------------

static const std::array<const char16_t*, 30> SpanishUnits = {
    u"cero",         u"uno",         u"dos",        u"tres",        u"cuatro",     u"cinco",
    u"seis",         u"siete",       u"ocho",       u"nueve",       u"diez",       u"once",
    u"doce",         u"trece",       u"catorce",    u"quince",      u"dieciséis",  u"diecisiete",
    u"dieciocho",    u"diecinueve",  u"veinte",     u"veintiuno",   u"veintidós",  u"veintitrés",
    u"veinticuatro", u"veinticinco", u"veintiséis", u"veintisiete", u"veintiocho", u"veintinueve"};
// Starts at thirty, because SpanishUnits holds 0 to 29 as single words; the index is the tens
// digit less 3.
static const std::array<const char16_t*, 7> SpanishTens = {u"treinta", u"cuarenta", u"cincuenta", u"sesenta",
                                                           u"setenta", u"ochenta",  u"noventa"};
// The empty first entry keeps the index equal to the hundreds digit.
static const std::array<const char16_t*, 10> SpanishHundreds = {
    u"",           u"ciento",      u"doscientos",  u"trescientos", u"cuatrocientos",
    u"quinientos", u"seiscientos", u"setecientos", u"ochocientos", u"novecientos"};

// 1..999; "cien" alone, "ciento" before more.
static u16string SpanishBelowThousand(int n)
{
    const int h = n / 100;
    const int r = n % 100;
    u16string out;
    if (h > 0)
        out = (h == 1 && r == 0) ? u16string(u"cien") : u16string(SpanishHundreds[size_t(h)]);
    if (r > 0) {
        if (!out.empty())
            out += u' ';
        if (r < 30) {
            out += SpanishUnits[size_t(r)];
        } else {
            // From 30 on, ten and unit are joined by "y": 31 is treinta y uno.
            out += SpanishTens[size_t(r / 10 - 3)];
            if (r % 10)
                out += u16string(u" y ") + SpanishUnits[size_t(r % 10)];
        }
    }
    return out;
}

// Before a noun ("mil", "millones") "uno" shortens: veintiún mil, treinta y un mil.
static u16string SpanishApocope(u16string words)
{
    // Tested before the plain "uno", in which this word also ends, because the shortened form
    // needs an accent: veintiún.
    if (words.size() >= 9 && words.compare(words.size() - 9, 9, u"veintiuno") == 0)
        return words.substr(0, words.size() - 3) + u"ún";
    if (words.size() >= 3 && words.compare(words.size() - 3, 3, u"uno") == 0)
        return words.substr(0, words.size() - 1);
    return words;
}

static u16string SpanishWords(int64_t n)
{
    if (n == 0)
        return u"cero";
    if (n < 0)
        return u"menos " + SpanishWords(-n);
    if (n >= 1000000000)
        return IntegerText(n);
    const int millions = int(n / 1000000);
    const int thousands = int(n / 1000 % 1000);
    const int rest = int(n % 1000);
    // Only the counts before "millones" and "mil" are shortened, so 21021 is veintiún mil
    // veintiuno. A single thousand is "mil" without a count.
    return JoinParts({millions == 0   ? u16string()
                      : millions == 1 ? u16string(u"un millón")
                                      : SpanishApocope(SpanishBelowThousand(millions)) + u" millones",
                      thousands == 0   ? u16string()
                      : thousands == 1 ? u16string(u"mil")
                                       : SpanishApocope(SpanishBelowThousand(thousands)) + u" mil",
                      rest > 0 ? SpanishBelowThousand(rest) : u16string()});
}

// ---- French -----------------------------------------------------------------

static const std::array<const char16_t*, 20> FrenchUnits = {
    u"zéro",     u"un",     u"deux",  u"trois",    u"quatre",   u"cinq",    u"six",
    u"sept",     u"huit",   u"neuf",  u"dix",      u"onze",     u"douze",   u"treize",
    u"quatorze", u"quinze", u"seize", u"dix-sept", u"dix-huit", u"dix-neuf"};

// 1..99. "quatre-vingts" takes its s only at the end of the number.
static u16string FrenchBelowHundred(int r, bool final)
{
    // The table runs to 19 because the seventies and nineties count on from 60 and 80: 75 is
    // soixante-quinze.
    if (r < 20)
        return FrenchUnits[size_t(r)];
    if (r < 60) {
        static const char16_t* tens[] = {u"vingt", u"trente", u"quarante", u"cinquante"};
        u16string out = tens[r / 10 - 2];
        const int unit = r % 10;
        if (unit == 1)
            out += u" et un";
        else if (unit)
            out += u16string(u"-") + FrenchUnits[size_t(unit)];
        return out;
    }
    if (r < 80) {
        const int rest = r - 60;
        if (rest == 0)
            return u"soixante";
        // 61 and 71 take "et" (soixante et onze), while 81 and 91 further down do not
        // (quatre-vingt-onze).
        if (rest == 1 || rest == 11)
            return u16string(u"soixante et ") + FrenchUnits[size_t(rest)];
        return u16string(u"soixante-") + FrenchUnits[size_t(rest)];
    }
    if (r == 80)
        return final ? u"quatre-vingts" : u"quatre-vingt";
    return u16string(u"quatre-vingt-") + FrenchUnits[size_t(r - 80)];
}

// 1..999; `final` when nothing but a noun of its own may follow ("millions"):
// "cents" and "vingts" lose their s before "mille" and before more digits.
static u16string FrenchBelowThousand(int n, bool final)
{
    // With `final`, 200 is deux cents and 280 is deux cent quatre-vingts; without it both lose the
    // s, as in deux cent mille.
    const int h = n / 100;
    const int r = n % 100;
    u16string out;
    if (h == 1)
        out = u"cent";
    else if (h > 1)
        out = u16string(FrenchUnits[size_t(h)]) + (r == 0 && final ? u" cents" : u" cent");
    if (r > 0) {
        if (!out.empty())
            out += u' ';
        out += FrenchBelowHundred(r, final);
    }
    return out;
}

static u16string FrenchWords(int64_t n)
{
    if (n == 0)
        return u"zéro";
    if (n < 0)
        return u"moins " + FrenchWords(-n);
    if (n >= 1000000000)
        return IntegerText(n);
    const int millions = int(n / 1000000);
    const int thousands = int(n / 1000 % 1000);
    const int rest = int(n % 1000);
    // The millions pass true because "million" is a noun, the thousands false because "mille" is
    // not: 1200300 is un million deux cent mille trois cents.
    return JoinParts({millions > 0
                          ? FrenchBelowThousand(millions, true) + (millions == 1 ? u" million" : u" millions")
                          : u16string(),
                      thousands == 0   ? u16string()
                      : thousands == 1 ? u16string(u"mille")
                                       : FrenchBelowThousand(thousands, false) + u" mille",
                      rest > 0 ? FrenchBelowThousand(rest, true) : u16string()});
}

static u16string FrenchOrdinal(int64_t n, u16string text)
{
    if (n == 0)
        return u"zéro";
    if (n == 1)
        return u"premier";
    // The ordinal of a million has no article, as that of a thousand ("millième").
    if (n == 1000000)
        return u"millionième";
    // "deux cents" and "quatre-vingts" lose their s: deux centième, quatre-vingtième.
    auto endsWith = [&text](std::u16string_view e) {
        return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
    };
    // Only these plural marks go; trois keeps its s and gives troisième.
    if (endsWith(u"cents") || endsWith(u"vingts") || endsWith(u"millions"))
        text.pop_back();
    // At most one of these applies: quatre gives quatrième, neuf gives neuvième, cinq gives
    // cinquième.
    if (endsWith(u"e"))
        text.pop_back();
    else if (endsWith(u"f"))
        text.back() = u'v';
    else if (endsWith(u"q"))
        text += u'u';
    return text + u"ième";
}

static u16string CapitaliseFirst(u16string text)
{
    if (!text.empty())
        text[0] = host::ToUpperChar(text[0]);
    return text;
}

// German, English and Spanish have words of their own; every other language gets the French ones.
u16string CardinalWords(int64_t n, TLanguageId language)
{
    switch (PrimaryLanguage(language)) {
    case 7:
        return CapitaliseFirst(GermanWords(n));
    case 9:
        return CapitaliseFirst(EnglishWords(n));
    case 10:
        return CapitaliseFirst(SpanishWords(n));
    default:
        return CapitaliseFirst(FrenchWords(n));
    }
}

u16string OrdinalWords(int64_t n, TLanguageId language)
{
    switch (PrimaryLanguage(language)) {
    case 7:
        return CapitaliseFirst(GermanOrdinal(GermanWords(n)));
    case 9:
        return CapitaliseFirst(EnglishOrdinal(EnglishWords(n)));
    // Spanish returns its cardinal words here as well.
    case 10:
        return CapitaliseFirst(SpanishWords(n));
    default:
        return CapitaliseFirst(FrenchOrdinal(n, FrenchWords(n)));
    }
}

static int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Decodes in place. A length that is not a multiple of four, a character outside the alphabet or
// misplaced padding empties the text, so an empty result does not tell a failure from empty input.
// Spaces and line breaks count as outside the alphabet.
void Base64Decode(std::string& text)
{
    if (text.size() % 4 != 0) {
        text.clear();
        return;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool lastGroup = i + 4 == text.size();
        int v[4];
        int count = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + size_t(k)];
            if (c == '=') {
                // Padding may only end the last group, and nothing but padding may follow it.
                if (!lastGroup || k < 2) {
                    text.clear();
                    return;
                }
                for (int j = k + 1; j < 4; ++j)
                    if (text[i + size_t(j)] != '=') {
                        text.clear();
                        return;
                    }
                break;
            }
            v[k] = Base64Value(c);
            if (v[k] < 0) {
                text.clear();
                return;
            }
            ++count;
        }
        // `count` says how many entries of `v` were filled, and a byte is written only when all
        // its bits are there: "QUI=" fills 16, 20 and 8, which give 65 and 66, the text AB.
        if (count >= 2)
            out.push_back(char(v[0] << 2 | v[1] >> 4));
        if (count >= 3)
            out.push_back(char((v[1] & 15) << 4 | v[2] >> 2));
        if (count == 4)
            out.push_back(char((v[2] & 3) << 6 | v[3]));
    }
    text = std::move(out);
}

// Each comma and dot is replaced, so the text should carry no thousands marks: with a comma as
// separator 1.5 becomes 1,5, but 1.234,5 becomes 1,234,5.
void NormalizeDecimalSeparator(std::u16string& text)
{
    const char16_t separator = host::DecimalSeparator();
    for (char16_t& c : text)
        if (c == u',' || c == u'.')
            c = separator;
}

} // namespace model
