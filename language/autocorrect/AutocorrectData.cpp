/*
 * Loads, edits, matches and saves the autocorrect data of each language: sign sets, exception
 * lists, replacement pairs and ordinals. The manager builds a language's options from its store on
 * first request and keeps them for later calls. The settings hold mostly differences from built-in
 * data, so loading merges stored additions and removals into the built-in lists, and Save works
 * the differences out again. The word lists and sign sets must stay sorted, because lookups bisect
 * them. The ligature functions at the end work on plain text, guided by the language and its
 * flags.
 */
#include "language/autocorrect/AutocorrectData.h"

#include "language/autocorrect/AutocorrectInternal.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/CodePage.h"
#include "host/locale/Collation.h"
#include "host/locale/Language.h"
#include "model/NumberText.h"
#include "platform/settings/TSettingsStorage.h"

#include <algorithm>

namespace language {

static constexpr char16_t Tab = u'\t';
static constexpr char16_t NoBreakSpace = 0x00A0;

// Sorting and searching must both go through this collation; a list sorted by code units could not
// be bisected with it.
static int Compare(std::u16string_view a, std::u16string_view b, bool caseSensitive)
{
    return host::CompareLocaleText(a, b,
                                   caseSensitive ? host::TCaseRule::Significant : host::TCaseRule::Ignore);
}

// For "teh", a tab and "the" this gives "teh"; an entry without a tab is returned whole, because
// substr accepts npos as a length.
static std::u16string_view FromPart(std::u16string_view entry)
{
    return entry.substr(0, entry.find(Tab));
}

/// Entries order by their "from" part first, so that a search by "from" can
/// bisect whatever the collation makes of the tab; then by the whole entry.
static bool EntryLess(std::u16string_view a, std::u16string_view b, bool caseSensitive)
{
    const int byFrom = Compare(FromPart(a), FromPart(b), caseSensitive);
    return byFrom != 0 ? byFrom < 0 : Compare(a, b, caseSensitive) < 0;
}

// Duplicates are kept, and entries that compare equal stay in the order given.
void TSortedWords::Assign(std::vector<std::u16string> items)
{
    m_items = std::move(items);
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const std::u16string& a, const std::u16string& b) {
                         return EntryLess(a, b, m_caseSensitive);
                     });
}

// Compares the whole entry, so a replacement pair is found only with its tab and "to" part;
// FindReplacement searches by "from" alone. Gives the index of the first equal entry, or -1.
int32_t TSortedWords::Find(std::u16string_view text) const
{
    const auto it = std::lower_bound(
        m_items.begin(), m_items.end(), text,
        [this](const std::u16string& e, std::u16string_view t) { return EntryLess(e, t, m_caseSensitive); });
    return it != m_items.end() && Compare(*it, text, m_caseSensitive) == 0 ? int32_t(it - m_items.begin())
                                                                           : -1;
}

// Inserts after any equal entries and does not look for duplicates, so callers that want none must
// call Find first, as LoadList and AddException do.
void TSortedWords::Add(std::u16string text)
{
    const auto it = std::upper_bound(m_items.begin(), m_items.end(), text,
                                     [this](const std::u16string& t, const std::u16string& e) {
                                         return EntryLess(t, e, m_caseSensitive);
                                     });
    m_items.insert(it, std::move(text));
}

// --- Sign sets -----------------------------------------------------------------

static void AddRange(TCharSetW& set, char16_t first, char16_t last)
{
    // Both ends are included. `last` must be below 0xFFFF, otherwise `c` would wrap to 0 and the
    // loop would not end.
    for (char16_t c = first; c <= last; ++c)
        set.push_back(c);
}

// Order is needed by Contains and LoadSignSet. Duplicates must go as well, because toggling a sign
// off erases a single occurrence.
static TCharSetW Sorted(TCharSetW set)
{
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

// Also used by LoadSignSet to refuse these characters, so a stored text cannot switch a space on
// or off.
static TCharSetW SpaceChars()
{
    TCharSetW set{0x000B, 0x0020, 0x00A0, 0x1680, 0x202F, 0x205F, 0x3000, 0xFEFF};
    AddRange(set, 0x2000, 0x200B);
    return Sorted(set);
}

static TCharSetW GeneralSL()
{
    TCharSetW set;
    AddRange(set, 0x0002, 0x0009);
    for (char16_t c :
         std::u16string_view(u"\u000B\u000C #$(*+-/@[^_{~\u00A0¡£«°¿\u1680\u2011“„\u202F\u205F€\u3000\uFEFF"))
        set.push_back(c);
    AddRange(set, 0x2000, 0x200B);
    return Sorted(set);
}

static TCharSetW GeneralSR()
{
    TCharSetW set;
    AddRange(set, 0x0002, 0x0009);
    for (char16_t c : std::u16string_view(
             u"\u000B\u000C\u0010 !%)*+,-./:;?@]^_}~\u00A0°»\u1680\u2011”\u202F\u205F\u3000\uFEFF"))
        set.push_back(c);
    AddRange(set, 0x2000, 0x200B);
    return Sorted(set);
}

// `added` lands at the end of the set, so the result is sorted again before anyone bisects it.
static TCharSetW Without(TCharSetW set, std::u16string_view removed, std::u16string_view added = {})
{
    set.erase(std::remove_if(set.begin(), set.end(),
                             [&](char16_t c) { return removed.find(c) != std::u16string_view::npos; }),
              set.end());
    set.insert(set.end(), added.begin(), added.end());
    return Sorted(set);
}

// The set must be sorted, as Sorted leaves it.
static bool Contains(const TCharSetW& set, char16_t c)
{
    return std::binary_search(set.begin(), set.end(), c);
}

/// The punctuation and control signs and the space characters that a stored
/// sign set may name.
static const TCharSetW& PunctuationSigns()
{
    static const TCharSetW signs = [] {
        TCharSetW set;
        AddRange(set, 0x0002, 0x000A);
        set.push_back(0x000C);
        set.push_back(0x0010);
        AddRange(set, 0x0021, 0x0025);
        AddRange(set, 0x0028, 0x002F);
        AddRange(set, 0x003A, 0x0040);
        AddRange(set, 0x005B, 0x005F);
        AddRange(set, 0x007B, 0x007E);
        for (char16_t c : std::u16string_view(u"¡£©«®°»¿\u2011–—“”„…€™"))
            set.push_back(c);
        const TCharSetW spaces = SpaceChars();
        set.insert(set.end(), spaces.begin(), spaces.end());
        return Sorted(set);
    }();
    return signs;
}

/// The default set toggled by each valid sign of the stored text, last to first.
static TCharSetW LoadSignSet(TCharSetW set, std::u16string_view stored)
{
    static const TCharSetW spaces = SpaceChars();
    // A stored sign found in the set is taken out, and one not found is put in. With "$%" stored
    // and a default that has "$" but not "%", the result loses "$" and gains "%". A sign named
    // twice cancels itself.
    for (size_t i = stored.size(); i-- > 0;) {
        const char16_t c = stored[i];
        // The quote needs its own test because PunctuationSigns covers 0x21 to 0x25 and so
        // includes it.
        if (c < 0x20 || c == u'"' || Contains(spaces, c) || !Contains(PunctuationSigns(), c))
            continue;
        const auto it = std::lower_bound(set.begin(), set.end(), c);
        if (it != set.end() && *it == c)
            set.erase(it);
        else
            set.insert(it, c);
    }
    return set;
}

// The inverse of LoadSignSet: lists the defaults that were dropped, then the signs that were
// added. Toggling the defaults by this text gives the set back, and an unchanged set gives an
// empty text.
static std::u16string SignSetDifference(const TCharSetW& set, const TCharSetW& defaults)
{
    std::u16string text;
    for (char16_t c : defaults)
        if (!Contains(set, c))
            text.push_back(c);
    for (char16_t c : set)
        if (!Contains(defaults, c))
            text.push_back(c);
    return text;
}

// --- Stored lists ----------------------------------------------------------------

static bool HoldsForbidden(std::u16string_view text)
{
    // "||" separates entries in the stored text, so an entry holding it would come back as two.
    return text.find(u"||") != std::u16string_view::npos ||
           text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

std::u16string DecodeHexReplacement(std::u16string_view digits)
{
    auto value = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        return -1;
    };
    std::u16string text;
    // "AC20" gives the bytes AC and 20 and so the unit 0x20AC, the euro sign. A tail of fewer than
    // four digits is ignored, and a bad digit ends the text but keeps what was decoded before it.
    for (size_t i = 0; i + 4 <= digits.size(); i += 4) {
        int d[4];
        for (int k = 0; k < 4; ++k)
            d[k] = value(digits[i + size_t(k)]);
        if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0)
            break;
        // Two digits a byte, the low byte of the unit first.
        text.push_back(char16_t((d[0] << 4 | d[1]) | (d[2] << 4 | d[3]) << 8));
    }
    return text;
}

static std::vector<std::u16string> StoredEntries(std::u16string text, bool decodeHex)
{
    std::u16string unescaped;
    for (size_t i = 0; i < text.size(); ++i) {
        // compare clamps its length at the end of the text, so a "^" near the end is simply no
        // match. Adding 2 here and 1 in the loop header skips the three characters of the mark.
        if (text.compare(i, 3, u"^s^") == 0) {
            unescaped.push_back(NoBreakSpace);
            i += 2;
        } else {
            unescaped.push_back(text[i]);
        }
    }
    std::vector<std::u16string> entries;
    size_t start = 0;
    // `<=` lets the last entry through even when it is empty; the filter below drops it. After the
    // last entry `start` is two past the end, which stops the loop.
    while (start <= unescaped.size()) {
        size_t end = unescaped.find(u"||", start);
        if (end == std::u16string::npos)
            end = unescaped.size();
        std::u16string entry = unescaped.substr(start, end - start);
        start = end + 2;
        if (decodeHex) {
            const size_t tab = entry.find(Tab);
            if (tab != std::u16string::npos && entry.compare(tab + 1, 4, u"^_#U") == 0)
                entry = entry.substr(0, tab + 1) +
                        DecodeHexReplacement(std::u16string_view(entry).substr(tab + 5));
        }
        // Empty entries and entries without a "from" carry nothing.
        if (!entry.empty() && entry.front() != Tab)
            entries.push_back(std::move(entry));
    }
    return entries;
}

static std::u16string ReadStoredList(platform::TSettingsStorage& store, const std::string& name,
                                     uint16_t codePage)
{
    const std::string bytes = store.ReadLongString(name);
    // Nonzero versions below this bound have the bytes in the language's code page. Version 0 is
    // read as UTF-8, like the later ones.
    if (platform::StoredSettingsVersion() != 0 && platform::StoredSettingsVersion() < 10200000)
        return host::DecodeCodePage(bytes, codePage);
    return host::Utf8ToUtf16(bytes);
}

static void LoadList(TSortedWords& list, platform::TSettingsStorage& store, const std::string& name,
                     const std::string& resource, bool decodeHex, uint16_t codePage)
{
    // The user's additions go in first, then each built-in entry that is neither listed under
    // "_Rmv" nor present already. With "foo" added, "etc." removed and "etc." and "approx." built
    // in, the list becomes "approx." and "foo".
    list.Assign(StoredEntries(ReadStoredList(store, name, codePage), decodeHex));
    // The removals must compare with the same case rule as the list, or a removed entry could slip
    // back in.
    TSortedWords removals(list.CaseSensitive());
    removals.Assign(StoredEntries(ReadStoredList(store, name + "_Rmv", codePage), decodeHex));
    std::vector<std::u16string> builtIn;
    (void)GetBuiltInList(resource, builtIn);
    for (size_t i = builtIn.size(); i-- > 0;)
        if (removals.Find(builtIn[i]) < 0 && list.Find(builtIn[i]) < 0)
            list.Add(builtIn[i]);
}

// The inverse of StoredEntries without the hexadecimal form: entries are joined by "||" and each
// no-break space is written as "^s^".
static std::u16string JoinForStore(const std::vector<std::u16string>& entries)
{
    std::u16string text;
    for (const std::u16string& entry : entries) {
        if (!text.empty())
            text += u"||";
        for (char16_t c : entry) {
            if (c == NoBreakSpace)
                text += u"^s^";
            else
                text.push_back(c);
        }
    }
    return text;
}

// Loading and Save both ask here, so the differences are worked out against the same built-in list
// they are later merged with. The list is fetched just to learn whether the language has its own.
static std::string ReplacementResource(int32_t langId)
{
    std::vector<std::u16string> unused;
    const std::string own = "RPLCTXT_" + std::to_string(langId);
    return GetBuiltInList(own, unused) ? own : "RPLCTXT_DEF";
}

// --- The language's options --------------------------------------------------

int32_t TAutocorrectLangOptions::DefaultFlags() const
{
    // For French (12) the bit 0x2 starts cleared; the other bits are the same for every language.
    return LangId == 12 ? 0x7FFFFFFD : 0x7FFFFFFF;
}

uint8_t TAutocorrectLangOptions::DefaultQuotes() const
{
    // German (7) gets 2, which makes U+201C a closing quote; see IsOpeningQuote and
    // IsClosingQuote.
    return LangId == 7 ? 2 : LangId == 12 ? 1 : 0;
}

static bool FrenchSigns(int32_t langId)
{
    // 0x0C0C is Canadian French. The test has to use the user's language, because LangId keeps
    // just the primary language and cannot tell the French variants apart.
    return langId == 12 && host::UserDefaultLanguageId() != 0x0C0C;
}

TCharSetW TAutocorrectLangOptions::DefaultSL() const
{
    return FrenchSigns(LangId) ? Without(GeneralSL(), u"$«€") : GeneralSL();
}

TCharSetW TAutocorrectLangOptions::DefaultSR() const
{
    return FrenchSigns(LangId) ? Without(GeneralSR(), u"!%:;?°»", u"…") : GeneralSR();
}

// The mask drops the sublanguage: 0x040C becomes 12. LangId is set before the body runs, because
// the defaults read there depend on it.
TAutocorrectLangOptions::TAutocorrectLangOptions(int32_t langId, platform::TSettingsStorage& store)
    : LangId(langId & 0x3FF)
{
    // Adding 0x400 restores the default sublanguage, so 12 becomes 0x040C, a full language id with
    // a code page.
    const uint16_t codePage = host::AnsiCodePageOf(uint16_t(LangId + 0x400));
    SpecificIndex = LangId == 12 ? 0 : LangId == 10 ? 1 : -1;
    // The store has one current key and this constructor moves it. The caller may be in the middle
    // of another section, so the key is put back at the end.
    const std::string previous = store.CurrentKey();
    const std::string section = "Autocorrect\\" + std::to_string(LangId);
    store.OpenKey(section);
    Flags = store.ReadIntegerDef("Flags", DefaultFlags());
    AllowQuotes = store.ReadBool("AllowQuotes", true);
    Quotes = uint8_t(store.ReadInteger("Quotes", 0, DefaultQuotes(), 3));
    SL = LoadSignSet(DefaultSL(), store.ReadWideString("SL", u""));
    SR = LoadSignSet(DefaultSR(), store.ReadWideString("SR", u""));
    TwoSentSpcs = store.ReadBool("TwoSentSpcs", true);
    NonbrSpcs = store.ReadBool("NonbrSpcs", true);
    const std::string id = std::to_string(LangId);
    // Just the replacement list is decoded this way; the other lists never have a hexadecimal part
    // looked for.
    const bool oldHex =
        platform::StoredSettingsVersion() != 0 && platform::StoredSettingsVersion() < 10201002;
    LoadList(CapSentEx, store, "CapSentEx", "CAPSENTEX_" + id, false, codePage);
    LoadList(OtherEx, store, "OtherEx", "OTHEREX_" + id, false, codePage);
    LoadList(RplcTxt, store, "RplcTxt", ReplacementResource(LangId), oldHex, codePage);
    UpdateMaxReplaceLen();
    // A built-in ordinal list replaces the stored one altogether and is not editable, so Save does
    // not write it. Otherwise the user's own entries are read.
    if (GetBuiltInList("ORDINALS_" + id, Ordinals)) {
        OrdinalsEditable = false;
    } else {
        OrdinalsEditable = true;
        Ordinals.clear();
        for (std::u16string& entry : StoredEntries(ReadStoredList(store, "Ordinals", codePage), false))
            Ordinals.push_back(std::move(entry));
    }
    // Sorting waits until MatchOrdinal first needs it. Code that changes Ordinals must clear this
    // flag again, because the matching depends on the order.
    OrdinalsSorted = false;
    store.OpenKey(previous);
}

// Must follow every change of RplcTxt. The longest "from" is counted in UTF-16 units, and the flag
// and the revision number let users of the list notice that it changed.
void TAutocorrectLangOptions::UpdateMaxReplaceLen()
{
    MaxReplaceLen = 0;
    for (const std::u16string& entry : RplcTxt.Items())
        MaxReplaceLen = std::max(MaxReplaceLen, int32_t(FromPart(entry).size()));
    ReplacementsChanged = true;
    ++ReplacementsRevision;
}

int32_t TAutocorrectLangOptions::FindReplacement(std::u16string_view from) const
{
    const auto& items = RplcTxt.Items();
    // Bisecting by "from" alone works because EntryLess orders by that part first. Case is
    // ignored, so "Teh" finds the entry for "teh".
    const auto it = std::lower_bound(
        items.begin(), items.end(), from,
        [](const std::u16string& e, std::u16string_view f) { return Compare(FromPart(e), f, false) < 0; });
    return it != items.end() && Compare(FromPart(*it), from, false) == 0 ? int32_t(it - items.begin()) : -1;
}

TReplaceTextPair TAutocorrectLangOptions::GetReplacement(size_t index) const
{
    const std::u16string& entry = RplcTxt.Items()[index];
    // Only the first tab divides the entry, so a "to" part may hold tabs itself. Without a tab the
    // replacement is empty.
    const size_t tab = entry.find(Tab);
    if (tab == std::u16string::npos)
        return {entry, {}};
    return {entry.substr(0, tab), entry.substr(tab + 1)};
}

bool TAutocorrectLangOptions::SetReplacement(std::u16string_view from, std::u16string_view to)
{
    // A tab in `from` would move the dividing point, and the forbidden signs would not survive
    // being stored.
    if (from.empty() || from.find(Tab) != std::u16string_view::npos || HoldsForbidden(from) ||
        HoldsForbidden(to))
        return false;
    const int32_t found = FindReplacement(from);
    // The old pair goes first, so that one "from" does not end up with two replacements. Neither
    // argument may be a view into the removed entry, because they are copied after this.
    if (found >= 0)
        RplcTxt.RemoveAt(size_t(found));
    RplcTxt.Add(std::u16string(from) + Tab + std::u16string(to));
    UpdateMaxReplaceLen();
    return true;
}

bool TAutocorrectLangOptions::AddException(TSortedWords& list, std::u16string_view word)
{
    // StoredEntries drops empty entries and those starting with a tab, so such a word would be
    // lost at the next load. A word already in the list counts as success.
    if (word.empty() || word.front() == Tab || HoldsForbidden(word))
        return false;
    if (list.Find(word) < 0)
        list.Add(std::u16string(word));
    return true;
}

// Leaves the store on the language's section; unlike the constructor, it does not restore the
// previous key.
void TAutocorrectLangOptions::Save(platform::TSettingsStorage& store) const
{
    store.OpenKey("Autocorrect\\" + std::to_string(LangId));
    store.WriteIntegerIfChanged("Flags", Flags, DefaultFlags());
    // Only false is written, because the constructor reads a missing value as true. The same holds
    // for the two space options below.
    if (!AllowQuotes)
        store.WriteBool("AllowQuotes", false);
    store.WriteIntegerIfChanged("Quotes", Quotes, DefaultQuotes());
    store.WriteWideStringNonEmpty("SL", SignSetDifference(SL, DefaultSL()));
    store.WriteWideStringNonEmpty("SR", SignSetDifference(SR, DefaultSR()));
    if (!TwoSentSpcs)
        store.WriteBool("TwoSentSpcs", false);
    if (!NonbrSpcs)
        store.WriteBool("NonbrSpcs", false);
    const std::string id = std::to_string(LangId);
    const std::pair<const TSortedWords*, std::pair<const char*, std::string>> lists[] = {
        {&CapSentEx, {"CapSentEx", "CAPSENTEX_" + id}},
        {&OtherEx, {"OtherEx", "OTHEREX_" + id}},
        {&RplcTxt, {"RplcTxt", ReplacementResource(LangId)}},
    };
    for (const auto& [list, names] : lists) {
        std::vector<std::u16string> builtInLines;
        (void)GetBuiltInList(names.second, builtInLines);
        // Sorted under the list's own case rule so that both directions can bisect. Changing the
        // "to" part of a built-in pair yields one addition, the new pair, and one removal, the old
        // pair.
        TSortedWords builtIn(list->CaseSensitive());
        builtIn.Assign(builtInLines);
        std::vector<std::u16string> additions, removals;
        for (const std::u16string& entry : list->Items())
            if (builtIn.Find(entry) < 0)
                additions.push_back(entry);
        for (const std::u16string& entry : builtIn.Items())
            if (list->Find(entry) < 0)
                removals.push_back(entry);
        store.WriteWideStringNonEmpty(names.first, JoinForStore(additions));
        store.WriteWideStringNonEmpty(std::string(names.first) + "_Rmv", JoinForStore(removals));
    }
    if (OrdinalsEditable)
        store.WriteWideStringNonEmpty("Ordinals", JoinForStore(Ordinals));
}

// --- Ordinals ------------------------------------------------------------------

bool ParseOrdinal(std::u16string_view word, bool allowRoman, std::u16string& number, bool& isRoman,
                  std::u16string& suffix)
{
    // "21st" gives the number "21" and the suffix "st"; with Roman numbers allowed, "XIVe" gives
    // "14" and "e". A word that lacks either part fails, though the outputs may be partly filled.
    number.clear();
    suffix.clear();
    isRoman = false;
    if (word.empty())
        return false;
    // Capitals only, so "mix" is never read as a Roman number.
    static constexpr std::u16string_view RomanLetters = u"CDILMVX";
    size_t run = 0;
    if (allowRoman && RomanLetters.find(word[0]) != std::u16string_view::npos) {
        while (run < word.size() && RomanLetters.find(word[run]) != std::u16string_view::npos)
            ++run;
        // Long runs of letters are words, not numbers: nothing past a few thousand.
        const int32_t value = run <= 15 ? model::RomanToInt(word.substr(0, run), 0) : 0;
        if (value > 0) {
            number = host::Utf8ToUtf16(std::to_string(value));
            isRoman = true;
        }
    } else {
        while (run < word.size() && word[run] >= u'0' && word[run] <= u'9')
            ++run;
        number = std::u16string(word.substr(0, run));
    }
    suffix = std::u16string(word.substr(run));
    return !number.empty() && !suffix.empty();
}

static bool OrdinalLess(const std::u16string& a, const std::u16string& b)
{
    std::u16string numberA, numberB, suffix;
    bool roman = false;
    (void)ParseOrdinal(a, true, numberA, roman, suffix);
    (void)ParseOrdinal(b, true, numberB, roman, suffix);
    // Longer numbers come first, so that an entry like "11th" is tried before "1st"; MatchOrdinal
    // relies on this.
    if (numberA.size() != numberB.size())
        return numberA.size() > numberB.size();
    return Compare(a, b, false) < 0;
}

void TAutocorrectLangOptions::SortOrdinals()
{
    std::stable_sort(Ordinals.begin(), Ordinals.end(), OrdinalLess);
    OrdinalsSorted = true;
}

bool TAutocorrectLangOptions::MatchOrdinal(std::u16string_view word, int32_t& suffixStart,
                                           int32_t& suffixLength)
{
    suffixStart = 0;
    suffixLength = 0;
    if (Ordinals.empty())
        return false;
    if (!OrdinalsSorted)
        SortOrdinals();
    std::u16string number, suffix;
    bool roman = false;
    // Roman numbers are accepted in English (9) and French (12) words alone.
    if (!ParseOrdinal(word, LangId == 9 || LangId == 12, number, roman, suffix))
        return false;
    if (roman) {
        for (char16_t c : suffix)
            if (host::ToLowerChar(c) != c)
                return false;
        // Roman ordinals stop at 30. The length test comes first and keeps the conversion to two
        // digits.
        if (number.size() > 2 || std::stoi(host::Utf16ToUtf8(number)) > 30)
            return false;
        if (LangId == 12)
            for (size_t i = 0; i < FrenchNonOrdinalCount; ++i)
                if (Compare(word, host::Utf8ToUtf16(FrenchNonOrdinals[i]), false) == 0)
                    return false;
    }
    size_t best = 0;
    for (const std::u16string& entry : Ordinals) {
        std::u16string entryNumber, entrySuffix;
        bool entryRoman = false;
        // An entry applies when the word's number ends with the entry's number: "1st" covers
        // "21st", giving a suffix start of 2 and a length of 2.
        if (!ParseOrdinal(entry, true, entryNumber, entryRoman, entrySuffix) ||
            number.size() < entryNumber.size() ||
            number.compare(number.size() - entryNumber.size(), entryNumber.size(), entryNumber) != 0)
            continue;
        // A longer ending has already matched with another suffix, so shorter ones no longer
        // count. With "11th" and "1st" listed, "11st" fits the first by number but not by suffix,
        // and is refused here before "1st" could accept it.
        if (entryNumber.size() < best)
            return false;
        // In French the suffix must match in case as well.
        const bool same = Compare(suffix, entrySuffix, false) == 0 &&
                          (LangId != 12 || Compare(suffix, entrySuffix, true) == 0);
        if (same && OtherEx.Find(word) < 0) {
            suffixLength = int32_t(suffix.size());
            suffixStart = int32_t(word.size()) - suffixLength;
            return true;
        }
        best = entryNumber.size();
    }
    return false;
}

// --- Quotes ------------------------------------------------------------------

bool TAutocorrectLangOptions::IsOpeningQuote(char16_t c) const
{
    switch (c) {
    case 0x201E:
        return true;
    case 0x201C:
        // Quotes decides the signs that can serve on either side. IsClosingQuote gives the
        // opposite answer for U+201C and both angle quotes, so in a given mode none of them both
        // opens and closes.
        return Quotes != 2;
    case 0x00BB:
        return Quotes == 3;
    case 0x00AB:
        return Quotes != 3;
    default:
        return false;
    }
}

bool TAutocorrectLangOptions::IsClosingQuote(char16_t c) const
{
    switch (c) {
    case 0x201D:
        return true;
    case 0x201C:
        return Quotes == 2;
    case 0x00AB:
        return Quotes == 3;
    case 0x00BB:
        return Quotes != 3;
    default:
        return false;
    }
}

bool TAutocorrectLangOptions::IsOpeningMark(char16_t c) const
{
    return c == u'(' || c == u'[' || c == u'{' || IsOpeningQuote(c);
}

bool TAutocorrectLangOptions::IsClosingMark(char16_t c) const
{
    return c == u')' || c == u']' || c == u'}' || IsClosingQuote(c);
}

// --- Ligatures and folding -----------------------------------------------------

std::u16string UpperCaseForCompare(const TAutocorrectLangOptions& options, std::u16string_view text)
{
    std::u16string upper;
    // One unit in, one unit out: the length stays the same, which lets SameWordFolded rule out
    // words by size first.
    for (char16_t c : text)
        upper.push_back(host::ToUpperChar(c));
    // With flag 4 set, French ignores the accents listed here, so "état" equals "ETAT". Other
    // marked capitals, such as Ç or Ë, stay distinct.
    if (options.LangId == 12 && (options.Flags & 4)) {
        for (char16_t& c : upper) {
            switch (c) {
            case u'À':
            case u'Á':
            case u'Â':
                c = u'A';
                break;
            case u'È':
            case u'É':
            case u'Ê':
                c = u'E';
                break;
            case u'Ì':
            case u'Í':
            case u'Î':
                c = u'I';
                break;
            case u'Ò':
            case u'Ó':
            case u'Ô':
                c = u'O';
                break;
            case u'Ù':
            case u'Ú':
            case u'Û':
                c = u'U';
                break;
            default:
                break;
            }
        }
    }
    return upper;
}

bool SameWordFolded(const TAutocorrectLangOptions& options, std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && UpperCaseForCompare(options, a) == UpperCaseForCompare(options, b);
}

bool WordInTable(const char* const* table, size_t count, std::u16string_view word,
                 const TAutocorrectLangOptions& options)
{
    for (size_t i = 0; i < count; ++i) {
        const std::u16string entry = host::Utf8ToUtf16(table[i]);
        if (entry.size() == word.size() && SameWordFolded(options, entry, word))
            return true;
    }
    return false;
}

std::u16string LigatureWord(const TAutocorrectLangOptions& options, std::u16string_view word)
{
    std::u16string result(word);
    // Most words hold no "ae" or "oe": nothing to look up.
    bool pair = false;
    for (size_t i = 1; i < word.size() && !pair; ++i)
        pair = (word[i] == u'e' || word[i] == u'E') &&
               (word[i - 1] == u'a' || word[i - 1] == u'A' || word[i - 1] == u'o' || word[i - 1] == u'O');
    if (!pair)
        return result;
    const bool french = options.LangId == 12;
    if (french && WordInTable(FrenchLigatureExceptions, FrenchLigatureExceptionCount, word, options))
        return result;
    // Words in this table get their ligature even before a doubled consonant.
    const bool checkDoubles = !(french && WordInTable(FrenchDoubledOe, FrenchDoubledOeCount, word, options));
    static constexpr std::u16string_view Doubles = u"LFTSNMlftsnm";
    // Running backwards keeps the positions still to be visited valid when a letter is erased.
    for (size_t i = result.size(); i-- > 1;) {
        if (result[i] != u'e' && result[i] != u'E')
            continue;
        const char16_t before = result[i - 1];
        if (before == u'a' || before == u'A') {
            result[i - 1] = before == u'a' ? u'æ' : u'Æ';
            result.erase(i, 1);
        } else if (before == u'o' || before == u'O') {
            // "oe" before a doubled consonant is normally two sounds and stays: in "moelle" the
            // "e" at 2 is followed by "l" at 3 and 4. In "coeur" the letters differ, giving
            // "cœur".
            if (checkDoubles && i + 2 < result.size() && result[i + 1] == result[i + 2] &&
                Doubles.find(result[i + 1]) != std::u16string_view::npos)
                continue;
            result[i - 1] = before == u'o' ? u'œ' : u'Œ';
            result.erase(i, 1);
        }
    }
    return result;
}

std::u16string ApplyLigatures(const TAutocorrectLangOptions& options, std::u16string_view text)
{
    // The flag 0x1000 is asked for French alone; other languages get here without a test.
    if (options.LangId == 12 && !(options.Flags & 0x1000))
        return std::u16string(text);
    std::u16string result;
    size_t i = 0;
    while (i < text.size()) {
        // Units below 0x20 are copied unchanged and end a run. A space does not end one.
        if (text[i] < 0x20) {
            result.push_back(text[i++]);
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] >= 0x20)
            ++end;
        result += LigatureWord(options, text.substr(i, end - i));
        i = end;
    }
    return result;
}

bool ExpandLigaturesW(std::u16string& word)
{
    bool changed = false;
    // Backwards, because each replacement lengthens the word and would shift the positions after
    // it.
    for (size_t i = word.size(); i-- > 0;) {
        const char16_t c = word[i];
        if (c != u'Œ' && c != u'œ' && c != u'Æ' && c != u'æ')
            continue;
        changed = true;
        // Matters for a capital ligature at the start: "Œuvre" becomes "Oeuvre" but "ŒUVRE"
        // becomes "OEUVRE". Further inside a word a capital ligature gives two capitals.
        const bool restLower = i == 0 && std::all_of(word.begin() + 1, word.end(),
                                                     [](char16_t r) { return host::ToLowerChar(r) == r; });
        std::u16string spelled;
        if (c == u'Œ')
            spelled = restLower ? u"Oe" : u"OE";
        else if (c == u'œ')
            spelled = u"oe";
        else if (c == u'Æ')
            spelled = restLower ? u"Ae" : u"AE";
        else
            spelled = u"ae";
        word.replace(i, 1, spelled);
    }
    return changed;
}

// --- The manager ---------------------------------------------------------------

TAutocorrectLangOptions& TAutocorrectManager::GetLangOptions(int32_t langId)
{
    const int32_t key = langId & 0x3FF;
    for (size_t i = m_languages.size(); i-- > 0;)
        if (m_languages[i]->LangId == key)
            return *m_languages[i];
    // Each language sits in its own allocation, so references handed out earlier stay valid when
    // the vector grows.
    m_languages.push_back(std::make_unique<TAutocorrectLangOptions>(key, m_store));
    return *m_languages.back();
}

void TAutocorrectManager::SaveAll(platform::TSettingsStorage& target)
{
    for (int32_t id = 0; id <= 146; ++id) {
        const auto it = std::find_if(m_languages.begin(), m_languages.end(),
                                     [&](const auto& l) { return l->LangId == id; });
        // Loaded languages write their present state, including changes made in this run, instead
        // of what m_store holds.
        if (it != m_languages.end()) {
            (*it)->Save(target);
            continue;
        }
        // A language not used in this run keeps its section as it stands.
        const std::string section = "Autocorrect\\" + std::to_string(id);
        if (!m_store.KeyExists(section))
            continue;
        m_store.OpenKey(section);
        target.OpenKey(section);
        // Values are copied as raw strings without being interpreted, so names this code does not
        // know are carried over too.
        for (const std::string& name : m_store.ValueNames())
            if (std::optional<std::string> value = m_store.ReadStringIfPresent(name))
                target.WriteString(name, *value);
    }
}

} // namespace language
