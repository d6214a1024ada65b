// The suggestions for a wrong word: forms one edit away that the lexicons accept, beside the system
// engine's, ranked by the user's typing and the language's frequent words, fitted to the typed case.

#include "language/spell/PriorityWords.h"
#include "language/spell/SpellLexicon.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/WordCase.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/CodePage.h"
#include "host/spell/SpellEngine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace language {

namespace {

// Limits the stem that BuildSuggestions edits. The wildcard searches try each letter at each
// position in each lexicon, so their cost grows with the word's length.
constexpr size_t MaxEditLength = 63;
// Applied at the very end, after ranking and the removal of duplicates, so that the best forms are
// the ones kept.
constexpr size_t MaxSuggestions = 6;
/// Look-ups the accent variants may make: a word of seven "e" would otherwise try 78,124 forms.
constexpr int32_t AccentLookupBudget = 4096;

uint32_t Primary(model::TLanguageId language)
{
    return model::PrimaryLanguage(language);
}

bool IsUpper(char16_t c)
{
    return host::ToLowerChar(c) != c;
}

// A character counts as a letter when it has another case. Digits, hyphens and apostrophes have
// none and are refused.
bool IsLetter(char16_t c)
{
    return host::ToLowerChar(c) != c || host::ToUpperChar(c) != c;
}

/// The character with the case of `model`.
char16_t WithCaseOf(char16_t c, char16_t model)
{
    // Keeps the case pattern of the positions when letters move: a letter put where a capital
    // stood becomes a capital. A model without case, such as a digit, gives lower case.
    return IsUpper(model) ? host::ToUpperChar(c) : host::ToLowerChar(c);
}

bool IsAllLower(std::u16string_view word)
{
    return !HasUpperLetter(word);
}

std::u16string InitialCapital(std::u16string word)
{
    if (!word.empty())
        word[0] = host::ToUpperChar(word[0]);
    return word;
}

// Held in capitals because the word is compared in capitals. BuildSuggestions lowers the letters
// again to follow the typed case.
constexpr std::array<std::u16string_view, 8> NegativePrefixes = {u"AB", u"DIS", u"IL",  u"IM",
                                                                 u"IN", u"IR",  u"NON", u"UN"};

/// When a prefix takes a hyphen: only before a doubled vowel, by the language and the case of the
/// rest, or always.
enum class THyphenRule : uint8_t { DoubledVowel, ByLanguage, Always };

// Text is compared with the word in capitals. Space tells whether a form with a space is offered
// too, and Hyphen chooses the rule for the hyphenated form.
struct TCompoundPrefix {
    std::u16string_view Text;
    bool Space;
    THyphenRule Hyphen;
};
// The order matters twice. First letters must ascend, because the search stops at the first row
// beyond the word's initial. A longer prefix must stand before a shorter one that begins it, as
// COUNTER before CO and PROTO before PRO, because the first row that fits ends the search.
constexpr std::array<TCompoundPrefix, 41> CompoundPrefixes = {{
    {u"AGRO", false, THyphenRule::ByLanguage},   {u"ALL", true, THyphenRule::Always},
    {u"ANTI", false, THyphenRule::ByLanguage},   {u"AUTO", false, THyphenRule::Always},
    {u"BACK", true, THyphenRule::Always},        {u"BIO", false, THyphenRule::ByLanguage},
    {u"CON", false, THyphenRule::DoubledVowel},  {u"COUNTER", true, THyphenRule::ByLanguage},
    {u"CO", false, THyphenRule::Always},         {u"DE", false, THyphenRule::ByLanguage},
    {u"ECO", false, THyphenRule::Always},        {u"EX", false, THyphenRule::Always},
    {u"FORE", false, THyphenRule::DoubledVowel}, {u"HALF", true, THyphenRule::Always},
    {u"INTER", false, THyphenRule::ByLanguage},  {u"KILO", false, THyphenRule::DoubledVowel},
    {u"MICRO", false, THyphenRule::ByLanguage},  {u"MID", false, THyphenRule::ByLanguage},
    {u"MINI", false, THyphenRule::ByLanguage},   {u"MONO", false, THyphenRule::ByLanguage},
    {u"MULTI", false, THyphenRule::ByLanguage},  {u"NEO", false, THyphenRule::ByLanguage},
    {u"NEURO", false, THyphenRule::ByLanguage},  {u"NON", false, THyphenRule::ByLanguage},
    {u"OFF", true, THyphenRule::Always},         {u"OUT", true, THyphenRule::Always},
    {u"OVER", true, THyphenRule::ByLanguage},    {u"PRE", false, THyphenRule::ByLanguage},
    {u"PROTO", false, THyphenRule::Always},      {u"PRO", false, THyphenRule::ByLanguage},
    {u"PSEUDO", false, THyphenRule::ByLanguage}, {u"QUARTER", true, THyphenRule::Always},
    {u"QUASI", false, THyphenRule::Always},      {u"RE", false, THyphenRule::ByLanguage},
    {u"SELF", true, THyphenRule::Always},        {u"SEMI", false, THyphenRule::ByLanguage},
    {u"SUB", false, THyphenRule::ByLanguage},    {u"SUPER", false, THyphenRule::ByLanguage},
    {u"TRANS", false, THyphenRule::ByLanguage},  {u"ULTRA", false, THyphenRule::ByLanguage},
    {u"UN", false, THyphenRule::DoubledVowel},
}};

/// English endings that are never offered as a word of their own when a word is split in two.
constexpr std::array<std::u16string_view, 11> EnglishNonWordSuffixes = {
    u"able", u"hood", u"ion", u"ling", u"mania", u"ness", u"ology", u"phobia", u"ship", u"some", u"tropism"};

/// French accented forms of the lower-case vowels, in the order tried.
std::u16string_view AccentAlternatives(char16_t vowel)
{
    // An empty answer also tells SuggestAccents that the position does not vary. Vowels that
    // already carry an accent fall there, so a typed accent is kept.
    switch (vowel) {
    case u'a':
        return u"âà";
    case u'e':
        return u"ëêéè";
    case u'i':
        return u"ïî";
    case u'o':
        return u"ô";
    case u'u':
        return u"üûù";
    default:
        return {};
    }
}

/// Characters that may glue two words together.
constexpr std::u16string_view GluePunctuation = u"!\"(),:;?\u201E\u201C\u201D\u00AB\u00BB";

/// The quotes of a language's usual style: French « », German „ “, the others “ ”.
std::pair<std::u16string_view, std::u16string_view> LanguageQuotes(model::TLanguageId language)
{
    switch (Primary(language)) {
    case 12:
        return {u"\u00AB", u"\u00BB"};
    case 7:
        return {u"\u201E", u"\u201C"};
    default:
        return {u"\u201C", u"\u201D"};
    }
}

/// Accented capitals without their accents (French of Canada may write them so).
std::u16string FoldAccentedCapitals(std::u16string_view word)
{
    // The two strings are paired by position: a character added to one needs its partner at the
    // same index in the other.
    static constexpr std::u16string_view From = u"ÀÁÂÈÉÊÌÍÎÒÓÔÙÚÛ";
    static constexpr std::u16string_view To = u"AAAEEEIIIOOOUUU";
    std::u16string out(word);
    for (char16_t& c : out)
        if (const size_t at = From.find(c); at != std::u16string_view::npos)
            c = To[at];
    return out;
}

/// The letter without its accent, in lower case.
char16_t BaseLetter(char16_t c)
{
    // Paired by position with Bases below, so both must keep the same length and order. The
    // ligatures count as their first vowel.
    static constexpr std::u16string_view Accented = u"àâäáãåçéèêëîïíìñôöóòõùûüúÿœæ";
    static constexpr std::u16string_view Bases = u"aaaaaaceeeeiiiinooooouuuuyoa";
    c = host::ToLowerChar(c);
    const size_t at = Accented.find(c);
    return at == std::u16string_view::npos ? c : Bases[at];
}

bool IsVowelLetter(char16_t c)
{
    // Accents are taken off first, so "é" is a vowel, and "y" counts as one too.
    return std::u16string_view(u"aeiouy").find(BaseLetter(c)) != std::u16string_view::npos;
}

/// How far a suggestion lies from the typed word, in quarters of an edit: a letter's accent or case
/// costs 1, two vowels confused 2, a letter doubled or undoubled 2, two neighbours swapped 3, any
/// other edit 4. Ties of the ranking weights go to the closest form ("apparament": "apparemment"
/// before "appartement").
int32_t SpellingDistance(std::u16string_view typed, std::u16string_view form)
{
    // An edit-distance table filled row by row. Cell j of a row is the cheapest way to turn the
    // typed letters so far into the first j letters of the form. Three rows are enough, because a
    // swap looks back two rows. "leter" to "letter" costs 2 for the doubled t, and "hte" to "the"
    // costs 3 for the swap.
    const size_t n = typed.size(), m = form.size();
    std::vector<int32_t> previous2(m + 1), previous(m + 1), current(m + 1);
    // Inserting or dropping a letter that doubles its neighbour costs less.
    const auto gap = [](std::u16string_view text, size_t i) {
        const char16_t c = BaseLetter(text[i]);
        const bool doubled =
            (i > 0 && BaseLetter(text[i - 1]) == c) || (i + 1 < text.size() && BaseLetter(text[i + 1]) == c);
        return doubled ? 2 : 4;
    };
    const auto substitution = [](char16_t a, char16_t b) {
        if (a == b)
            return 0;
        if (BaseLetter(a) == BaseLetter(b))
            return 1;
        return IsVowelLetter(a) && IsVowelLetter(b) ? 2 : 4;
    };
    // The first row builds the form out of nothing, so it is the sum of the insertion costs.
    for (size_t j = 1; j <= m; ++j)
        previous[j] = previous[j - 1] + gap(form, j - 1);
    for (size_t i = 1; i <= n; ++i) {
        current[0] = previous[0] + gap(typed, i - 1);
        for (size_t j = 1; j <= m; ++j) {
            int32_t best = previous[j - 1] + substitution(typed[i - 1], form[j - 1]);
            best = std::min(best, previous[j] + gap(typed, i - 1));
            best = std::min(best, current[j - 1] + gap(form, j - 1));
            // The swap compares exact characters, unlike the substitution. Neighbours that also
            // differ in case or accent are charged as other edits.
            if (i > 1 && j > 1 && typed[i - 1] == form[j - 2] && typed[i - 2] == form[j - 1])
                best = std::min(best, previous2[j - 2] + 3);
            current[j] = best;
        }
        // After the two swaps previous2 holds the row before, previous the row just filled, and
        // current the oldest row, to be overwritten. The answer is therefore read from previous,
        // which also holds when the typed word is empty.
        std::swap(previous2, previous);
        std::swap(previous, current);
    }
    return previous[m];
}

/// Stable sort of [from, to) by weight, highest first, and by closeness to the typed word among
/// equal weights.
void SortByWeight(std::vector<std::u16string>& list, std::vector<int32_t>& weights, size_t from, size_t to,
                  std::u16string_view typed)
{
    // Needed before the subtraction below, which would wrap round to a huge size when from is
    // greater than to.
    if (from >= to)
        return;
    std::vector<size_t> order(to - from);
    // Sized for the whole list because the comparison uses absolute positions; entries outside the
    // range stay 0 and are not read.
    std::vector<int32_t> distances(list.size(), 0);
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = from + i;
        distances[from + i] = SpellingDistance(typed, list[from + i]);
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return weights[a] != weights[b] ? weights[a] > weights[b] : distances[a] < distances[b];
    });
    // The strings are moved out in sorted order and then moved back, with their weights alongside,
    // so both lists still match by index afterwards.
    std::vector<std::u16string> texts;
    std::vector<int32_t> values;
    for (size_t i : order) {
        texts.push_back(std::move(list[i]));
        values.push_back(weights[i]);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        list[from + i] = std::move(texts[i]);
        weights[from + i] = values[i];
    }
}

} // namespace

// Tests one candidate form. Forbidden words are refused before the lexicons are asked, and an
// empty form is never found. With matchCase false, "paris" can be accepted through an entry
// "Paris".
bool TSpellchecker::LookupForm(std::u16string_view form, model::TLanguageId language, bool matchCase)
{
    if (form.empty())
        return false;
    // Case matching is a member that the look-up reads, so it is set for this call and put back
    // afterwards. Without that, one loose look-up would loosen the ones that follow.
    const bool was = m_caseMatchingOff;
    m_caseMatchingOff = !matchCase;
    const bool found = !IsForbidden(form) && LookupWithVariants(form, language);
    m_caseMatchingOff = was;
    return found;
}

const std::u16string& TSpellchecker::Letters()
{
    // Built on first use and kept, since WildcardLookup walks the letters for each position it
    // tries.
    if (m_letters.empty()) {
        // The lower-case letters of the checker's code page, in code order.
        for (int byte = 0x41; byte <= 0xFF; ++byte) {
            // Each byte is decoded alone; one that does not give exactly one letter is skipped.
            // Both cases of a letter lead to the same lower-case form, which is stored once.
            const std::u16string text = host::DecodeCodePage(std::string(1, char(byte)), m_codePage);
            if (text.size() != 1 || !IsLetter(text[0]))
                continue;
            const char16_t lower = host::ToLowerChar(text[0]);
            if (m_letters.find(lower) == std::u16string::npos)
                m_letters.push_back(lower);
        }
    }
    return m_letters;
}

// Every entry of the own lexicons that equals the form, case ignored, with some letter at `at`.
// (The system engine has no such search: only the word lists are searched beside it.)
void TSpellchecker::WildcardLookup(std::u16string_view form, size_t at, std::vector<std::u16string>& out)
{
    std::u16string probe(form);
    for (char16_t letter : Letters()) {
        // Overwrites the placeholder that the caller put at this position, so `at` must lie inside
        // the form.
        probe[at] = letter;
        for (TSpellcheckLexicon* lexicon : m_lexicons) {
            if (lexicon->Kind() == TLexiconKind::Engine)
                continue;
            if (m_usesEngine && !lexicon->IsWordList())
                continue;
            for (const TLexiconMatch& match : lexicon->FindAll(probe))
                if (match.Replacements.empty() && match.Entry.size() == probe.size() &&
                    !match.Entry.starts_with(u'-') && !IsForbidden(match.Entry))
                    AddUnique(out, match.Entry);
        }
    }
}

// Tries the accented spellings of a word typed without accents. For "ecole" the first "e" has five
// forms and the "o" two, which makes 5 × 2 - 1 = 9 look-ups. The word must not be empty, since its
// first letter is read for the case.
void TSpellchecker::SuggestAccents(std::u16string_view word, std::vector<std::u16string>& out,
                                   model::TLanguageId language)
{
    std::u16string form = ToLower(word);
    // The last character keeps its form; at most seven vowels vary.
    std::vector<size_t> vowels;
    for (size_t i = 0; i + 1 < form.size() && vowels.size() < 7; ++i)
        if (!AccentAlternatives(form[i]).empty())
            vowels.push_back(i);
    const size_t first = out.size();
    int32_t budget = AccentLookupBudget;
    auto vary = [&](auto& self, size_t k) -> void {
        if (k == vowels.size() || budget <= 0)
            return;
        const size_t at = vowels[k];
        const char16_t vowel = form[at];
        // Goes on with the plain vowel first, so forms with accents further right come before
        // those that change this vowel.
        self(self, k + 1);
        for (char16_t alternative : AccentAlternatives(vowel)) {
            // The budget counts look-ups across the whole recursion. When it runs out, the loops
            // end and the forms found so far are kept.
            if (--budget < 0)
                break;
            form[at] = alternative;
            if (LookupForm(form, language, false))
                AddUnique(out, form);
            self(self, k + 1);
        }
        // The form is shared by all levels of the recursion, so the vowel must be put back before
        // returning, or the outer levels would vary a changed word.
        form[at] = vowel;
    };
    vary(vary, 0);
    // Only the forms added here are recased, because the search ran in lower case; entries already
    // in the list keep their case.
    for (size_t i = first; i < out.size(); ++i) {
        if (IsAllCapitals(word))
            out[i] = ToUpper(out[i]);
        else if (IsUpper(word[0]) && IsAllLower(out[i]))
            out[i] = InitialCapital(out[i]);
    }
}

// Offers a known prefix and the rest of the word with a hyphen or a space between them. The result
// is the length of the prefix that fitted, even when the rest is unknown, or npos when none did.
// BuildSuggestions skips its own split at that place, so "anti body" is not offered beside the
// prefix forms.
size_t TSpellchecker::SuggestPrefixSplits(std::u16string_view word, size_t length,
                                          std::vector<std::u16string>& out, model::TLanguageId language)
{
    const std::u16string upper = ToUpper(word.substr(0, length));
    for (const TCompoundPrefix& row : CompoundPrefixes) {
        if (upper[0] < row.Text[0])
            break;
        // At least three characters must follow the prefix: "redo" is not cut after "re", as its
        // length 4 is not above 2 + 2.
        if (!upper.starts_with(row.Text) || length <= row.Text.size() + 2)
            continue;
        const std::u16string prefix(word.substr(0, row.Text.size()));
        std::u16string rest(word.substr(row.Text.size()));
        bool found = LookupForm(rest, language, true);
        if (!found && LookupForm(rest, language, false)) {
            // Found only in another case: the entry's spelling replaces the typed one.
            std::vector<std::u16string> direct;
            (void)LookupInLexicons(rest, &direct);
            // "antiamerican" leaves "american". When the lexicon holds "American", that spelling
            // is taken over, and its capital then asks for a hyphen: "anti-American".
            if (!direct.empty())
                rest = direct.front();
            found = true;
        }
        if (found) {
            const bool capitalised = IsUpper(rest[0]) && !IsAllCapitals(rest);
            bool hyphen = row.Hyphen == THyphenRule::Always;
            // Depends on the checker's language, not the text's. Outside United States English the
            // hyphen is used; within it, only before a capitalised rest or one in capitals that is
            // unknown in lower case. "antiNATO" gives "anti-NATO" when "nato" is no word.
            if (row.Hyphen == THyphenRule::ByLanguage)
                hyphen = m_language != model::EnglishUnitedStates || capitalised ||
                         (IsAllCapitals(rest) && !LookupForm(ToLower(rest), language, true));
            if (!hyphen) {
                static constexpr std::u16string_view Vowels = u"AEIOUaeiou";
                const bool excluded = row.Text == u"CO" || row.Text == u"DE" || row.Text == u"PRE" ||
                                      row.Text == u"PRO" || row.Text == u"RE";
                // Without a hyphen so far, one is still put between two equal vowels:
                // "antiinflammatory" gives "anti-inflammatory". The listed prefixes are exempt
                // from this.
                hyphen = Vowels.find(rest[0]) != std::u16string_view::npos && rest[0] == prefix.back() &&
                         !excluded;
            }
            if (hyphen)
                AddUnique(out, prefix + u'-' + rest);
            if (row.Space)
                AddUnique(out, prefix + u' ' + rest);
        }
        return row.Text.size();
    }
    return std::u16string_view::npos;
}

// Collects candidates in stages, then ranks and shapes them. The stage order is the starting
// order: direct forms, stored corrections, the engine's, then the edits. The list is cleared
// before the word is copied, so the word must not be a view into it.
void TSpellchecker::BuildSuggestions(std::u16string_view word, std::vector<std::u16string>& out,
                                     model::TLanguageId language)
{
    out.clear();
    if (word.empty())
        return;
    const std::u16string w(word);
    // A closing period is set aside: "helo." is edited as the stem "helo" with the tail ".", and
    // the edits that look up the bare stem put the tail back. Characters beyond the length limit
    // fall into the tail as well.
    size_t length = w.size() - (w.back() == u'.' ? 1 : 0);
    length = std::min(length, MaxEditLength);
    const std::u16string tail = w.substr(length);
    const std::u16string_view stem = std::u16string_view(w).substr(0, length);
    const bool englishText = Primary(language) == 9;
    const bool englishChecker = Primary(m_language) == 9;
    // Exact case is asked for by default. The looser test below serves the edits that insert
    // letters in a fixed case.
    auto found = [&](std::u16string_view form) {
        return LookupForm(form, language, true);
    };
    auto foundAnyCase = [&](std::u16string_view form) {
        return LookupForm(form, language, false);
    };
    auto add = [&](std::u16string text) {
        AddUnique(out, std::move(text));
    };

    // The word in another case and a known misspelling's corrections; French accents.
    std::vector<std::u16string> direct;
    std::vector<std::u16string> stored;
    (void)LookupInLexicons(w, &direct, &stored);
    // A typo autocorrection knows: its correction, in the typed word's case.
    if (std::u16string correction; KnownTypo(w, correction)) {
        // A single capital is left out because it may just as well begin a capitalised word; the
        // next step gives it an initial capital.
        if (IsAllCapitals(w) && w.size() > 1)
            correction = ToUpper(correction);
        AddUnique(direct, std::move(correction));
    }
    if (IsUpper(w[0]))
        for (auto* list : {&direct, &stored})
            for (std::u16string& s : *list)
                if (IsAllLower(s))
                    s = InitialCapital(s);
    if (Primary(language) == 12)
        SuggestAccents(w, direct, language);
    for (const std::u16string& s : direct)
        add(s);
    // Counted on the finished list, where repeated forms have merged. The ranking later leaves
    // this leading group in its order.
    const size_t directCount = out.size();
    for (const std::u16string& s : stored)
        add(s);
    // Holds only the corrections that were not among the direct forms. A result above zero also
    // switches off the search for two glued words.
    const size_t storedCount = out.size() - directCount;

    // The system engine's own suggestions.
    if (m_engine) {
        // The same flag must govern both directions: the engine takes and returns either UTF-8 or
        // text in the checker's code page.
        const std::string text =
            m_utfDictionaries ? host::Utf16ToUtf8(w) : host::EncodeCodePage(w, m_codePage);
        for (const std::string& s : m_engine->Suggest(text))
            add(m_utfDictionaries ? host::Utf8ToUtf16(s) : host::DecodeCodePage(s, m_codePage));
    }

    // English: another negative prefix; endings often mistyped.
    if (englishText && length >= 6) {
        const std::u16string upper = ToUpper(stem);
        for (std::u16string_view prefix : NegativePrefixes) {
            // At least four letters must follow the prefix. "unpossible" passes with 10 against 2
            // + 4, and trading "un" for "im" gives "impossible".
            if (!upper.starts_with(prefix) || length < prefix.size() + 4)
                continue;
            for (std::u16string_view other : NegativePrefixes) {
                if (other == prefix)
                    continue;
                std::u16string candidate;
                for (size_t i = 0; i < other.size(); ++i) {
                    // The first letter follows the case of the typed first letter, the others that
                    // of the second, so "Un" is replaced by "Im" and "UN" by "IM".
                    const bool capital = i == 0 ? IsUpper(w[0]) : IsUpper(w[1]);
                    candidate += capital ? other[i] : host::ToLowerChar(other[i]);
                }
                candidate += stem.substr(prefix.size());
                if (found(candidate))
                    add(candidate + tail);
            }
        }
        const bool capitals = IsAllCapitals(stem);
        std::u16string candidate;
        // The tests are ordered: a word in "cly" also ends in "y" and must be caught first.
        // "basicly" gives "basically", "athlety" gives "athletics" and "countrys" gives
        // "countries".
        if (upper.ends_with(u"CLY"))
            candidate = std::u16string(stem.substr(0, length - 2)) + (capitals ? u"AL" : u"al") +
                        std::u16string(stem.substr(length - 2));
        else if (stem.back() == u'y' || stem.back() == u'Y')
            candidate = std::u16string(stem.substr(0, length - 1)) + (capitals ? u"ICS" : u"ics");
        else if (upper.ends_with(u"YS"))
            candidate = std::u16string(stem.substr(0, length - 2)) + (capitals ? u"IES" : u"ies");
        if (!candidate.empty() && found(candidate))
            add(candidate + tail);
    }

    // Two neighbours swapped, each position keeping its case.
    for (size_t k = 0; k + 1 < length; ++k) {
        std::u16string candidate(stem);
        // "Htis" becomes "This": the t takes the capital of the first place and the h the lower
        // case of the second. Two equal neighbours give the stem again and are dropped below.
        candidate[k] = WithCaseOf(stem[k + 1], stem[k]);
        candidate[k + 1] = WithCaseOf(stem[k], stem[k + 1]);
        if (candidate != stem && found(candidate))
            add(candidate + tail);
    }

    // One character too many; a hyphenated name may be offered joined.
    if (length > 2) {
        for (size_t k = 0; k < length; ++k) {
            std::u16string candidate = std::u16string(stem.substr(0, k)) + std::u16string(stem.substr(k + 1));
            if (found(candidate)) {
                add(candidate + tail);
                // The plain removal was a word, so the joined form with changed case is not tried
                // as well.
                continue;
            }
            const char16_t removed = stem[k];
            if (k < 1 || k + 1 >= length || (removed != u'\'' && removed != u'-'))
                continue;
            if (!IsLetter(stem[k - 1]) || !IsLetter(stem[k + 1]))
                continue;
            // The letter after next must match the case of the letter before the mark, which shows
            // that the second part is ordinary running text and not, for example, capitals after a
            // small letter.
            if (k + 2 != length && (!IsLetter(stem[k + 2]) || IsUpper(stem[k + 2]) != IsUpper(stem[k - 1])))
                continue;
            // After the removal, index k holds the letter that followed the mark. "Mac-Donald" is
            // first tried as "MacDonald" and then, with the case of the "c", as "Macdonald".
            candidate[k] = WithCaseOf(candidate[k], stem[k - 1]);
            if (found(candidate))
                add(candidate + tail);
        }
    }

    // One character missing or wrong: every letter at once per position.
    for (size_t k = 0; k <= length; ++k) {
        const std::u16string form = std::u16string(stem.substr(0, k)) + u'?' + std::u16string(stem.substr(k));
        WildcardLookup(form, k, out);
    }
    // Replacing the only letter of a one-letter word would offer every other one-letter word.
    if (length > 1)
        for (size_t k = 0; k < length; ++k) {
            std::u16string form(stem);
            form[k] = u'?';
            WildcardLookup(form, k, out);
        }

    // "ph" written "f".
    for (size_t k = 0; k < length; ++k) {
        if (stem[k] != u'f' && stem[k] != u'F')
            continue;
        const std::u16string candidate = std::u16string(stem.substr(0, k)) +
                                         (IsUpper(stem[k]) ? u"Ph" : u"ph") +
                                         std::u16string(stem.substr(k + 1));
        // Case is ignored because the inserted "h" is small: "ELEFANT" gives "ELEPhANT", which the
        // final shaping turns into capitals.
        if (foundAnyCase(candidate))
            add(candidate + tail);
    }

    // English "y" and "ie" exchanged.
    if (englishChecker && length >= 4) {
        static constexpr std::u16string_view Endings[2] = {u"y", u"ie"};
        const std::u16string lower = ToLower(stem);
        for (int e = 0; e < 2; ++e) {
            const std::u16string_view ending = Endings[e];
            // At least four letters must stand before the ending. "cooky" passes with 1 + 3 below
            // 5 and gives "cookie"; "storie" passes with 2 + 3 below 6 and gives "story".
            if (ending.size() + 3 >= length || !lower.ends_with(ending))
                continue;
            const std::u16string candidate =
                std::u16string(stem.substr(0, length - ending.size())) + std::u16string(Endings[1 - e]);
            if (foundAnyCase(candidate))
                add(candidate + tail);
        }
    }

    // Three neighbours in another order.
    for (size_t k = 0; k + 2 < length; ++k) {
        const char16_t a = stem[k], b = stem[k + 1], c = stem[k + 2];
        // Of the six orders, one is the typed one and two are plain neighbour swaps tried above,
        // which leaves these three. "eth" reaches "the" through the second.
        const std::array<std::array<char16_t, 3>, 3> orders = {{{c, b, a}, {b, c, a}, {c, a, b}}};
        for (const auto& order : orders) {
            std::u16string candidate(stem);
            for (size_t i = 0; i < 3; ++i)
                candidate[k + i] = WithCaseOf(order[i], stem[k + i]);
            if (candidate != stem && found(candidate))
                add(candidate + tail);
        }
    }

    // Two words glued together.
    if (storedCount == 0 && stem.find_first_of(u"'-") == std::u16string_view::npos) {
        size_t skip = std::u16string_view::npos;
        if (englishChecker)
            skip = SuggestPrefixSplits(w, length, out, language);
        for (size_t k = 1; k < length; ++k) {
            // When no prefix fitted, skip is npos, which k cannot reach, so no cut is left out.
            if (k == skip)
                continue;
            const std::u16string_view left = std::u16string_view(w).substr(0, k);
            const std::u16string_view right = std::u16string_view(w).substr(k);
            if (englishChecker && std::find(EnglishNonWordSuffixes.begin(), EnglishNonWordSuffixes.end(),
                                            ToLower(right)) != EnglishNonWordSuffixes.end())
                continue;
            if (found(left) && found(right))
                add(std::u16string(left) + u' ' + std::u16string(right));
        }
    }

    // Two words glued at a period, then at other punctuation.
    auto capitaliseIfLower = [](std::u16string text) {
        return IsAllLower(text) ? InitialCapital(text) : text;
    };
    if (length >= 5 && std::count(stem.begin(), stem.end(), u'.') == 1) {
        const size_t p = stem.find(u'.');
        // Asks for two characters or more on each side, so that abbreviations such as "e.g" are
        // not cut. "end.then" gives "end. Then".
        if (p > 1 && p + 2 < length) {
            const std::u16string_view left = std::u16string_view(w).substr(0, p);
            const std::u16string_view right = std::u16string_view(w).substr(p + 1);
            if (found(left) && found(right))
                add(std::u16string(left) + u". " + capitaliseIfLower(std::u16string(right)));
        }
    }
    if (length >= 3) {
        size_t marks = 0, p = 0;
        for (size_t i = 0; i < length; ++i)
            if (GluePunctuation.find(stem[i]) != std::u16string_view::npos) {
                ++marks;
                // With exactly one mark, p is its place; with more, the test below refuses the
                // word and p is not used.
                p = i;
            }
        if (marks == 1 && p > 0 && p + 1 < w.size()) {
            const char16_t mark = w[p];
            const std::u16string left = w.substr(0, p);
            const std::u16string right = w.substr(p + 1);
            if (found(left) && found(right)) {
                // The mark decides where the space goes. After "!" or "?" a new sentence may
                // begin, so "what?then" gives "what? Then". An opening mark takes the space before
                // it, and the remaining ones take it after, as in "yes, but".
                if (mark == u'!' || mark == u'?') {
                    add(left + mark + u' ' + capitaliseIfLower(right));
                } else if (mark == u'(' || mark == u'\u201E' || mark == u'\u201C' || mark == u'\u00AB') {
                    add(left + u' ' + mark + right);
                } else if (mark == u'"') {
                    // Straight quotes become the language's own.
                    const auto quotes = LanguageQuotes(language);
                    // A straight quote does not tell whether it opens or closes, so both readings
                    // are offered.
                    add(left + u' ' + std::u16string(quotes.first) + right);
                    add(left + std::u16string(quotes.second) + u' ' + right);
                } else {
                    add(left + mark + u' ' + right);
                }
            }
        }
    }

    // A Roman numeral typed in lower case.
    if (!IsAllCapitals(w)) {
        const int32_t roman = RomanValue(ToUpper(w));
        // RomanValue gives 0 for a word that is no numeral. "xiv" has the value 14 and gives
        // "XIV"; values above 2500 are not offered.
        if (roman > 0 && roman <= 2500)
            add(ToUpper(w));
    }

    // Ranking and shaping.
    std::erase(out, std::u16string());
    std::erase(out, w);
    const size_t d = std::min(directCount, out.size());
    // Both bounds are clamped because the two erasures may leave fewer entries than were counted.
    const size_t p = std::min(directCount + storedCount, out.size());
    const std::u16string lowerWord = ToLower(w);
    const bool wordAllLower = IsAllLower(w);
    const bool wordAllCapitals = IsAllCapitals(w);
    // Forms whose case the typed word does not suggest go last.
    if (out.size() >= 2)
        for (size_t i = out.size() - 1; i-- > p;) {
            const std::u16string& s = out[i];
            if (ToLower(s) == lowerWord)
                continue;
            const bool capitalised = !s.empty() && IsUpper(s[0]);
            if ((capitalised && wordAllLower) || (IsAllCapitals(s) && !wordAllCapitals)) {
                std::u16string moved = std::move(out[i]);
                out.erase(out.begin() + std::ptrdiff_t(i));
                out.push_back(std::move(moved));
            }
        }
    if (out.size() > p + 1 || (storedCount > 1 && out.size() > d + 1)) {
        std::vector<int32_t> weights(out.size(), 0);
        for (size_t i = d; i < out.size(); ++i) {
            // A frequent word of the language is worth five typings: one typed 3 times weighs 8
            // and goes before an ordinary word typed 7 times.
            weights[i] += TypingHistoryCount(out[i]);
            if (IsPriorityWord(m_language, out[i]))
                weights[i] += 5;
        }
        SortByWeight(out, weights, p, out.size(), w);
        // The stored corrections are sorted apart from the rest, so they stay ahead of the guesses
        // whatever the weights say.
        if (storedCount > 1)
            SortByWeight(out, weights, d, p, w);
    }
    // The direct forms were fitted to the typed case when they were collected, so the shaping
    // starts behind them.
    for (size_t i = d; i < out.size(); ++i) {
        if (wordAllCapitals)
            out[i] = ToUpper(out[i]);
        else if (IsUpper(w[0]) && IsAllLower(out[i]))
            out[i] = InitialCapital(out[i]);
    }
    if (language == model::FrenchCanada)
        for (size_t i = out.size(); i-- > 0;) {
            std::u16string folded = FoldAccentedCapitals(out[i]);
            if (std::find(out.begin(), out.end(), folded) == out.end())
                out.insert(out.begin() + std::ptrdiff_t(i + 1), std::move(folded));
        }
    // Shaping can make two forms equal, as "Paris" and "paris" both become "PARIS", or recreate
    // the typed word. Both cases are cleared before the cut, so they take no place among the six.
    std::vector<std::u16string> unique;
    for (std::u16string& s : out)
        if (s != w)
            AddUnique(unique, std::move(s));
    out = std::move(unique);
    if (out.size() > MaxSuggestions)
        out.resize(MaxSuggestions);
}

} // namespace language
