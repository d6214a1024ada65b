/*
 * Guesses which of the code pages 1250 to 1257 single-byte text is written in, by how common its
 * letters would be in each page's language. The frequency lists are turned once into a table of
 * 256 byte weights per page. Scoring averages those weights over the text, and the guess takes the
 * best average, with the caller's default and then 1252 settling ties. The weight tables are the
 * only shared state and are not written again once built.
 */
#include "files/LetterStatistics.h"

#include "files/CodePages.h"

#include "host/locale/CaseMap.h"

#include <array>
#include <mutex>

namespace files {

namespace {

struct TLetterFrequency {
    // Compared with the lower-cased character of a byte, so a capital entered here would match
    // nothing.
    char16_t Letter; // lower case
    uint16_t PerHundredThousand;
};

struct TCodePageLanguage {
    uint16_t CodePage;
    // The first byte value given a weight; bytes below it stay at 0.
    uint8_t Threshold;
    const TLetterFrequency* Letters;
    size_t Count;
};

// Letter frequencies of each code page's main language, per 100,000 letters,
// from common corpus counts; letters with accents count on their own.

// Polish for Central European.
constexpr TLetterFrequency PolishLetters[] = {
    {u'a', 8910}, {u'i', 8210}, {u'o', 7750}, {u'e', 7660}, {u'z', 5640}, {u'n', 5520}, {u'r', 4690},
    {u'w', 4650}, {u's', 4320}, {u't', 3980}, {u'c', 3960}, {u'y', 3760}, {u'k', 3510}, {u'd', 3250},
    {u'p', 3130}, {u'm', 2800}, {u'u', 2500}, {u'j', 2280}, {u'l', 2100}, {u'ł', 1820}, {u'b', 1470},
    {u'g', 1420}, {u'ę', 1110}, {u'h', 1080}, {u'ą', 990},  {u'ó', 850},  {u'ż', 830},  {u'ś', 660},
    {u'ć', 400},  {u'f', 300},  {u'ń', 200},  {u'ź', 60},   {u'v', 40},   {u'x', 20},   {u'q', 10},
};

// Holds no Latin letters: in a mixed text they weigh 0 under 1251 but still count in the average,
// which lowers its score.
constexpr TLetterFrequency RussianLetters[] = {
    {u'о', 10970}, {u'е', 8450}, {u'а', 8010}, {u'и', 7350}, {u'н', 6700}, {u'т', 6260}, {u'с', 5470},
    {u'р', 4730},  {u'в', 4540}, {u'л', 4400}, {u'к', 3490}, {u'м', 3210}, {u'д', 2980}, {u'п', 2810},
    {u'у', 2620},  {u'я', 2010}, {u'ы', 1900}, {u'ь', 1740}, {u'г', 1700}, {u'з', 1650}, {u'б', 1590},
    {u'ч', 1440},  {u'й', 1210}, {u'х', 970},  {u'ж', 940},  {u'ш', 730},  {u'ю', 640},  {u'ц', 480},
    {u'щ', 360},   {u'э', 320},  {u'ф', 260},  {u'ъ', 40},   {u'ё', 40},
};

// French for Western European.
constexpr TLetterFrequency FrenchLetters[] = {
    {u'e', 14720}, {u's', 7950}, {u'a', 7640}, {u'i', 7530}, {u't', 7240}, {u'n', 7100}, {u'r', 6690},
    {u'u', 6310},  {u'o', 5800}, {u'l', 5460}, {u'd', 3670}, {u'c', 3260}, {u'm', 2970}, {u'p', 2520},
    {u'é', 1900},  {u'v', 1630}, {u'q', 1360}, {u'f', 1070}, {u'b', 900},  {u'g', 870},  {u'h', 740},
    {u'j', 550},   {u'à', 490},  {u'x', 390},  {u'è', 270},  {u'y', 310},  {u'ê', 220},  {u'z', 140},
    {u'ç', 90},    {u'w', 110},  {u'k', 50},   {u'ù', 60},   {u'û', 60},   {u'î', 50},   {u'â', 50},
    {u'ô', 20},    {u'œ', 20},   {u'ë', 10},   {u'ï', 10},
};

// Accented vowels and the final sigma have bytes of their own in the code page, so each needs its
// own entry.
constexpr TLetterFrequency GreekLetters[] = {
    {u'α', 10300}, {u'ο', 8600}, {u'ι', 7700}, {u'ε', 7300}, {u'τ', 7900}, {u'σ', 4600},
    {u'ς', 2800},  {u'ν', 6600}, {u'η', 4400}, {u'υ', 3800}, {u'ρ', 4400}, {u'π', 3900},
    {u'κ', 4000},  {u'μ', 3400}, {u'λ', 2700}, {u'ω', 1600}, {u'δ', 1800}, {u'γ', 1800},
    {u'χ', 1100},  {u'θ', 1200}, {u'φ', 800},  {u'β', 600},  {u'ξ', 400},  {u'ζ', 400},
    {u'ψ', 100},   {u'ά', 1900}, {u'έ', 1500}, {u'ή', 1100}, {u'ί', 1800}, {u'ό', 1700},
    {u'ύ', 800},   {u'ώ', 600},  {u'ϊ', 50},   {u'ϋ', 20},   {u'ΐ', 10},   {u'ΰ', 10},
};

// Dotless ı tells this page from 1252: byte 0xFD weighs 5110 here, but is ý in 1252, which the
// French list lacks, so it weighs 0 there.
constexpr TLetterFrequency TurkishLetters[] = {
    {u'a', 11920}, {u'e', 8910}, {u'i', 8600}, {u'n', 7490}, {u'r', 6720}, {u'l', 5920},
    {u'ı', 5110},  {u'k', 4680}, {u'd', 4700}, {u'm', 3750}, {u'y', 3340}, {u'u', 3240},
    {u't', 3010},  {u's', 3010}, {u'b', 2840}, {u'o', 2480}, {u'ü', 1850}, {u'ş', 1780},
    {u'z', 1500},  {u'g', 1250}, {u'ç', 1160}, {u'ğ', 1130}, {u'h', 1210}, {u'c', 960},
    {u'v', 960},   {u'p', 890},  {u'ö', 780},  {u'f', 460},  {u'j', 30},
};

// Final forms are separate characters with separate bytes, so ם and מ are weighed apart.
constexpr TLetterFrequency HebrewLetters[] = {
    {u'י', 11060}, {u'ו', 10380}, {u'ה', 8760}, {u'ל', 7280}, {u'א', 6340}, {u'מ', 5090}, {u'ם', 2870},
    {u'ת', 5390},  {u'ר', 5580},  {u'ב', 4850}, {u'ש', 4180}, {u'נ', 3110}, {u'ן', 1270}, {u'ע', 3180},
    {u'ד', 2660},  {u'כ', 2680},  {u'ך', 480},  {u'ח', 2400}, {u'ק', 2190}, {u'פ', 1700}, {u'ף', 290},
    {u'ס', 1190},  {u'ג', 1100},  {u'ז', 880},  {u'צ', 1120}, {u'ץ', 200},  {u'ט', 1300},
};

constexpr TLetterFrequency ArabicLetters[] = {
    {u'ا', 12400}, {u'ل', 10900}, {u'ي', 6900}, {u'م', 6200}, {u'و', 5800}, {u'ن', 5600},
    {u'ر', 4500},  {u'ت', 4000},  {u'ب', 3900}, {u'ع', 3600}, {u'ه', 3500}, {u'ة', 2800},
    {u'ف', 2800},  {u'د', 2700},  {u'ق', 2500}, {u'س', 2600}, {u'ك', 2100}, {u'ح', 1900},
    {u'أ', 2800},  {u'إ', 1200},  {u'ج', 1300}, {u'ى', 1500}, {u'ط', 900},  {u'ص', 1000},
    {u'خ', 800},   {u'ش', 900},   {u'ز', 500},  {u'ث', 600},  {u'ذ', 700},  {u'غ', 400},
    {u'ض', 600},   {u'ظ', 200},   {u'ء', 500},  {u'آ', 200},  {u'ؤ', 100},  {u'ئ', 400},
};

// Lithuanian for Baltic.
constexpr TLetterFrequency LithuanianLetters[] = {
    {u'i', 13300}, {u'a', 11500}, {u's', 7900}, {u'o', 6100}, {u'r', 5500}, {u'e', 5500}, {u't', 5600},
    {u'n', 5200},  {u'u', 4500},  {u'k', 4200}, {u'm', 3500}, {u'l', 3200}, {u'p', 2600}, {u'v', 2300},
    {u'd', 2600},  {u'j', 2300},  {u'g', 1700}, {u'ė', 1700}, {u'b', 1300}, {u'y', 1300}, {u'ų', 1000},
    {u'š', 1100},  {u'ž', 800},   {u'c', 500},  {u'į', 600},  {u'ą', 600},  {u'č', 400},  {u'ū', 500},
    {u'ę', 200},   {u'z', 300},   {u'f', 200},  {u'h', 100},
};

#define CORVALEN_LETTERS(table) table, sizeof(table) / sizeof(table[0])
// Row n must describe code page 1250 + n, because the weight tables and scores are indexed by that
// difference.
constexpr TCodePageLanguage CodePageLanguages[8] = {
    {1250, 65, CORVALEN_LETTERS(PolishLetters)},  {1251, 129, CORVALEN_LETTERS(RussianLetters)},
    {1252, 65, CORVALEN_LETTERS(FrenchLetters)},  {1253, 162, CORVALEN_LETTERS(GreekLetters)},
    {1254, 65, CORVALEN_LETTERS(TurkishLetters)}, {1255, 224, CORVALEN_LETTERS(HebrewLetters)},
    {1256, 193, CORVALEN_LETTERS(ArabicLetters)}, {1257, 65, CORVALEN_LETTERS(LithuanianLetters)},
};
#undef CORVALEN_LETTERS

using TWeightTable = std::array<std::array<uint16_t, 256>, 8>;

// Built on the first call; call_once makes concurrent first callers wait until the tables are
// complete. The reference stays valid because the tables are static.
const TWeightTable& LetterWeightTables()
{
    static std::once_flag once;
    static TWeightTable tables{};
    std::call_once(once, [] {
        for (size_t n = 0; n < 8; ++n) {
            const TCodePageLanguage& language = CodePageLanguages[n];
            const std::array<char16_t, 256>& chars = SingleByteTable(language.CodePage);
            for (int b = language.Threshold; b < 256; ++b) {
                // Lower-casing gives a capital the weight of its small letter. Byte 0xE0 shows how
                // pages differ: 8010 as Cyrillic а in 1251, 490 as à in 1252, 6340 as א in 1255.
                // Characters missing from the list keep 0.
                const char16_t lower = host::ToLowerChar(chars[size_t(b)]);
                for (size_t k = 0; k < language.Count; ++k)
                    if (language.Letters[k].Letter == lower)
                        tables[n][size_t(b)] = language.Letters[k].PerHundredThousand;
            }
        }
    });
    return tables;
}

} // namespace

uint16_t LetterWeight(uint16_t codePage, uint8_t byte)
{
    // Keeps the index below within the eight tables; other code pages have no statistics and weigh
    // 0.
    if (codePage < 1250 || codePage > 1257)
        return 0;
    return LetterWeightTables()[size_t(codePage - 1250)][byte];
}

// The average weight per byte above 64, so long and short texts compare alike. For the bytes of
// "été" in 1252, (1900 + 7240 + 1900) / 3 gives 3680; under 1251 the same bytes give (1210 + 0 +
// 1210) / 3 = 806.
int64_t CodePageScore(std::string_view bytes, uint16_t codePage)
{
    if (codePage < 1250 || codePage > 1257)
        return 0;
    const std::array<uint16_t, 256>& weights = LetterWeightTables()[size_t(codePage - 1250)];
    int64_t sum = 0, letters = 0;
    for (const char c : bytes) {
        const uint8_t b = uint8_t(c);
        sum += weights[b];
        // Counts bytes from 'A' up, including those without a weight, so characters foreign to the
        // language pull the average down. Spaces and digits change neither sum nor count.
        letters += b > 64;
    }
    // Text without such bytes, or empty text, scores 0 instead of dividing by zero.
    return letters > 0 ? sum / letters : 0;
}

uint16_t GuessCodePage(std::string_view bytes, uint16_t defaultCodePage)
{
    std::array<int64_t, 8> scores{};
    for (uint16_t codePage = 1250; codePage <= 1257; ++codePage)
        scores[size_t(codePage - 1250)] = CodePageScore(bytes, codePage);
    uint16_t best = 1257;
    // Only a strictly higher score replaces the best, so going downwards leaves the
    // highest-numbered page of a tie.
    for (uint16_t codePage = 1257; codePage >= 1250; --codePage)
        if (scores[size_t(codePage - 1250)] > scores[size_t(best - 1250)])
            best = codePage;
    const int64_t top = scores[size_t(best - 1250)];
    // The default wins only when it equals the top score. Empty text scores 0 everywhere, so a
    // default within the range is returned unchanged.
    if (defaultCodePage >= 1250 && defaultCodePage <= 1257 && scores[size_t(defaultCodePage - 1250)] == top)
        return defaultCodePage;
    // Index 2 is 1252, preferred when the default is out of range or scored lower; empty text with
    // such a default ends here.
    if (scores[2] == top)
        return 1252;
    return best;
}

} // namespace files
