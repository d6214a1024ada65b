/*
 * Compares texts with ICU collators, for the user's locale or for a given language, and makes sort
 * keys for the user's locale. Collators are configured once and stay owned by two static caches,
 * so callers must not close them. The user's pair is replaced when the user's language id changes,
 * while those opened by language are kept. Sort keys and case-blind comparisons for the user's
 * locale share one collator, which is what makes them agree on equality.
 */
#include "host/locale/Collation.h"

#include "host/locale/Language.h"

#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <map>
#include <utility>

#include <string>

namespace host {

// Opened once per locale and case rule; the user's locale rarely changes.
static UCollator* CollatorFor(TCaseRule caseRule)
{
    struct TCache {
        uint16_t LanguageId = 0;
        UCollator* Collators[2] = {nullptr, nullptr};
    };
    static TCache cache;
    // Compared by identifier, which costs nothing: every comparison of text comes here.
    const uint16_t languageId = UserDefaultLanguageId();
    // Both case rules are dropped together, since either collator may belong to the previous
    // language. A pointer returned before the change is then dead, so callers fetch the collator
    // for each operation instead of storing it.
    if (cache.LanguageId != languageId) {
        for (UCollator*& c : cache.Collators) {
            if (c)
                ucol_close(c);
            c = nullptr;
        }
        cache.LanguageId = languageId;
    }
    UCollator*& collator = cache.Collators[caseRule == TCaseRule::Ignore ? 0 : 1];
    if (!collator) {
        UErrorCode status = U_ZERO_ERROR;
        std::string icuName = UserLocaleTag();
        // Tags use hyphens, ICU locale names underscores: "en-US" becomes "en_US".
        for (char& ch : icuName)
            if (ch == '-')
                ch = '_';
        collator = ucol_open(icuName.c_str(), &status);
        if (U_FAILURE(status) || !collator) {
            // The failed status must be cleared first, because ICU functions return at once when
            // handed an error. The empty name opens the root collation order.
            status = U_ZERO_ERROR;
            collator = ucol_open("", &status);
        }
        // Symbols and punctuation sort as characters of their own, as in a string sort.
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        // Secondary strength sees accents but not case: "a" equals "A" and differs from "á".
        // Tertiary strength tells "a" from "A" as well.
        ucol_setStrength(collator, caseRule == TCaseRule::Ignore ? UCOL_SECONDARY : UCOL_TERTIARY);
    }
    return collator;
}

// Opened once per language and case rule; an index sorts in few languages.
static UCollator* CollatorForLanguage(uint16_t languageId, TCaseRule caseRule)
{
    static std::map<std::pair<uint16_t, int>, UCollator*> cache;
    const auto key = std::make_pair(languageId, caseRule == TCaseRule::Ignore ? 0 : 1);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    std::string icuName = LanguageIdToTag(languageId);
    for (char& ch : icuName)
        if (ch == '-')
            ch = '_';
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(icuName.c_str(), &status);
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator = ucol_open("", &status);
    }
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setStrength(collator, caseRule == TCaseRule::Ignore ? UCOL_SECONDARY : UCOL_TERTIARY);
    // The root collator that stands in for a failed open is cached under the requested language
    // too, so the open is not tried again.
    cache.emplace(key, collator);
    return collator;
}

static int CompareWithCollator(UCollator* collator, std::u16string_view a, std::u16string_view b,
                               TCaseRule caseRule)
{
    const UCollationResult r =
        ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.data()), int32_t(a.size()),
                     reinterpret_cast<const UChar*>(b.data()), int32_t(b.size()));
    // Collation can call differently spelled texts equal; code unit order then decides. U+00E9
    // against "e" plus U+0301 compares 0xE9 with 0x65 and gives 1.
    if (r == UCOL_EQUAL && caseRule == TCaseRule::Significant && a != b)
        return a < b ? -1 : 1;
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int CompareLanguageText(std::u16string_view a, std::u16string_view b, uint16_t languageId, TCaseRule caseRule)
{
    return CompareWithCollator(CollatorForLanguage(languageId, caseRule), a, b, caseRule);
}

char16_t UpperBaseLetter(char16_t c)
{
    const UChar32 upper = u_toupper(c);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status) || upper > 0xFFFF)
        return char16_t(upper <= 0xFFFF ? upper : c);
    UChar decomposed[8];
    // The result is negative when the character has no decomposition, and the upper-cased letter
    // is then returned whole. For "é", upper is U+00C9, which decomposes to U+0045 U+0301, and the
    // first unit is "E".
    const int32_t n = unorm2_getDecomposition(nfd, upper, decomposed, 8, &status);
    if (U_FAILURE(status) || n <= 0)
        return char16_t(upper);
    return char16_t(decomposed[0]);
}

int CompareLocaleText(std::u16string_view a, std::u16string_view b, TCaseRule caseRule)
{
    UCollator* collator = CollatorFor(caseRule);
    const UCollationResult r =
        ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.data()), int32_t(a.size()),
                     reinterpret_cast<const UChar*>(b.data()), int32_t(b.size()));
    if (r == UCOL_EQUAL && caseRule == TCaseRule::Significant && a != b) {
        // Canonically equivalent spellings are still different texts when case counts.
        return a < b ? -1 : 1;
    }
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string LocaleSortKeyIgnoringCase(std::u16string_view text)
{
    UCollator* collator = CollatorFor(TCaseRule::Ignore);
    const UChar* source = reinterpret_cast<const UChar*>(text.data());
    std::string key(32, '\0');
    for (;;) {
        // ICU returns the full length needed even when the buffer is too small. A key of 40 bytes
        // fails the first pass with 32, the string grows to 40, and the second pass fits. The
        // length includes ICU's closing zero byte, which therefore stays in the key. A result of 0
        // gives an empty key.
        const int32_t needed = ucol_getSortKey(collator, source, int32_t(text.size()),
                                               reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
        if (needed <= int32_t(key.size())) {
            key.resize(size_t(std::max(needed, 0)));
            return key;
        }
        key.resize(size_t(needed));
    }
}

} // namespace host
