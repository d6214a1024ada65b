/*
 * Finds the words of a document's paragraphs, checks them and marks the wrong ones. GetCheckWordAt
 * settles the bounds and the language of the word at an offset, and the walks, the caret query and
 * the counts all build on it. The background pass goes through the text in small slices within a
 * time budget, keeps its place in a per-document state and leaves marks and checked spans on the
 * paragraphs. A word being typed is noted in that state and passed over until it is checked by
 * itself. The search for the next marked word reads the marks and first checks paragraphs the pass
 * has not covered.
 */
#include "language/spell/SpellPass.h"

#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "editing/fields/FieldRegistry.h"
#include "model/CharSets.h"
#include "model/TField.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"
#include "model/Words.h"

#include "host/base/TickClock.h"
#include "host/locale/CaseMap.h"
#include "host/locale/Collation.h"
#include "model/LanguageId.h"
#include "platform/settings/OptionFlags.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

namespace language {

namespace {

constexpr int32_t SliceLength = 32;
constexpr int32_t MisspeltKind = 255;
constexpr int32_t NoCheckerKind = 0x800000;

bool IsStripChar(char16_t c)
{
    switch (c) {
    case u'"':
    case u'\'':
    case u'`':
    case 0x201E:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0xAB:
    case 0xBB:
        return true;
    default:
        return false;
    }
}

// This is the wide first cut: hyphens, points and the characters 12 and 15 count as parts of a
// word, and TCutter::Cut takes off what does not belong. CheckText turns 12 into a hyphen and
// drops 15, so no checker gets to see these two.
bool IsWordPart(char16_t c)
{
    return host::IsAlphaNumericChar(c) || c == u'-' || c == 12 || c == u'.' || c == 15 || c == u'_' ||
           IsApostropheCharW(c);
}

// Leaves out hyphens and points. These bounds serve when there is no checker to judge a compound
// or an abbreviation, and when the word before a caret is sought.
bool IsPlainWordPart(char16_t c)
{
    return host::IsAlphaNumericChar(c) || c == 15 || c == u'_' || IsApostropheCharW(c);
}

// Characters 2 to 9 bound a stretch of text just as spaces do.
bool IsWhite(char16_t c)
{
    return model::SpaceChars().Contains(c) || (c >= 2 && c <= 9);
}

bool IsInteger(std::u16string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

/// Strips the characters a word never starts or ends with; `trailingPoints` also takes
/// points off the end.
void StripEnds(std::u16string_view text, int32_t& start, int32_t& end, bool trailingPoints)
{
    // Leading points always go, but trailing ones only on request, because a final point may
    // belong to an abbreviation: without trailingPoints "-etc.-" becomes "etc.", with it "etc".
    auto leading = [](char16_t c) {
        return c == u'-' || c == 12 || c == u'.' || c == 15 || IsStripChar(c);
    };
    auto trailing = [&](char16_t c) {
        return c == u'-' || c == 12 || c == 15 || IsStripChar(c) || (trailingPoints && c == u'.');
    };
    while (start < end && leading(text[size_t(start)]))
        ++start;
    while (end > start && trailing(text[size_t(end - 1)]))
        --end;
}

// Accepts single characters that are each followed by points or hyphens, with a point at the end.
// "e.g." and "J.-P." pass; "etc." fails because a letter follows the 'e', and "e.g" because the
// last point is missing.
bool IsLetterAbbreviation(std::u16string_view word)
{
    int32_t start = 0;
    int32_t end = int32_t(word.size());
    StripEnds(word, start, end, false);
    const std::u16string_view core = word.substr(size_t(start), size_t(end - start));
    if (core.empty() || core.back() != u'.')
        return false;
    size_t i = 0;
    while (i < core.size()) {
        if (core[i] == u'.' || core[i] == u'-')
            return false;
        ++i;
        if (i >= core.size() || (core[i] != u'.' && core[i] != u'-'))
            return false;
        while (i < core.size() && (core[i] == u'.' || core[i] == u'-'))
            ++i;
    }
    return true;
}

/// The segment between separators that holds the offset.
void CutAtSeparators(std::u16string_view text, int32_t& start, int32_t& end, int32_t offset,
                     bool (*isSeparator)(char16_t))
{
    // In "ab-cd-ef" with offset 4, the hyphen at 2 moves the start to 3 and the one at 5 becomes
    // the end, which leaves "cd". A separator at the offset itself closes the piece before it, so
    // offset 2 gives "ab".
    int32_t segmentStart = start;
    for (int32_t i = start; i < end; ++i) {
        if (!isSeparator(text[size_t(i)]))
            continue;
        if (i < offset) {
            segmentStart = i + 1;
        } else {
            end = i;
            break;
        }
    }
    start = std::min(segmentStart, end);
}

/// Whether a piece before an apostrophe is a word that elides its vowel before the next one ("l",
/// "qu", "jusqu"; Italian "dell", "un"). Only there is an elided word cut: a misspelt word that holds an
/// apostrophe elsewhere ("ajourd'hui") stays whole, so that its suggestions are whole words.
bool IsElidedWord(std::u16string_view piece, model::TLanguageId language)
{
    static constexpr std::u16string_view French[] = {u"c",      u"d",      u"j",      u"l",      u"m",
                                                     u"n",      u"s",      u"t",      u"qu",     u"jusqu",
                                                     u"lorsqu", u"puisqu", u"quoiqu", u"presqu", u"quelqu"};
    static constexpr std::u16string_view Italian[] = {
        u"c",     u"d",       u"l",    u"m",    u"n",     u"s",    u"t",     u"v",      u"un",
        u"all",   u"dall",    u"dell", u"nell", u"sull",  u"coll", u"pell",  u"quest",  u"quell",
        u"bell",  u"sant",    u"buon", u"tutt", u"ch",    u"com",  u"dov",   u"nessun", u"ciascun",
        u"alcun", u"qualcun", u"senz", u"anch", u"quand", u"mezz", u"grand", u"nient",  u"cos"};
    // The longest entries of both lists have 7 characters, so a longer piece needs no look-up.
    if (piece.empty() || piece.size() > 7)
        return false;
    std::u16string lower(piece);
    for (char16_t& c : lower)
        c = host::ToLowerChar(c);
    const auto holds = [&](const auto& list) {
        return std::find(std::begin(list), std::end(list), lower) != std::end(list);
    };
    switch (model::PrimaryLanguage(language)) {
    case 12:
        return holds(French);
    case 16:
        return holds(Italian);
    default:
        return true;
    }
}

/// The piece that holds the offset, cut only after the elided words.
void CutAtElisions(std::u16string_view text, int32_t& start, int32_t& end, int32_t offset,
                   model::TLanguageId language)
{
    // In "d'aujourd'hui" with offset 5, the piece "d" is elided and the start moves to 2. The next
    // piece, "aujourd", is not in the list, so its apostrophe is passed over and "aujourd'hui"
    // stays whole.
    int32_t pieceStart = start;
    for (int32_t i = start; i < end; ++i) {
        if (!IsApostropheCharW(text[size_t(i)]))
            continue;
        // Character 15 is left out, as CheckText does, so that it cannot keep an elided word from
        // matching its list entry.
        std::u16string piece;
        for (int32_t k = pieceStart; k < i; ++k)
            if (text[size_t(k)] != 15)
                piece.push_back(text[size_t(k)]);
        if (!IsElidedWord(piece, language))
            continue;
        if (i < offset) {
            pieceStart = i + 1;
        } else {
            end = i;
            break;
        }
    }
    start = std::min(pieceStart, end);
}

bool IsHyphen(char16_t c)
{
    return c == u'-' || c == 12;
}

bool IsPoint(char16_t c)
{
    return c == u'.';
}

// Finds the bounds of the word around one offset. Cut sets Checker, and Correct and
// KeepCompoundWhole use it without a test, so they may run only once Cut has obtained one.
struct TCutter {
    TSpellcheckManager& Manager;
    model::TDoc& Doc;
    std::u16string_view Text;
    int32_t Offset;
    model::TLanguageId Language;
    TSpellchecker* Checker = nullptr;

    // Gives the text as a checker gets it. It can be shorter than the span, so bounds are moved on
    // Text and never derived from this string.
    std::u16string TextOf(int32_t start, int32_t end) const
    {
        TCheckWord word;
        word.Offset = start;
        word.Length = end - start;
        return CheckText(Text, word);
    }

    bool Correct(std::u16string_view word) const
    {
        return !word.empty() && Checker->CheckWord(word, true, nullptr, Language) == CheckResult::Correct;
    }

    // A hyphenated compound stays whole when the checker takes it, or when two of its parts are
    // wrong (it is flagged whole); made of correct parts it is cut, each part checking alone.
    bool KeepCompoundWhole(std::u16string_view word) const
    {
        if (word.size() < 3)
            return Correct(word);
        if (Correct(word))
            return true;
        int wrongParts = 0;
        bool allCorrect = true;
        size_t start = 0;
        while (start <= word.size()) {
            size_t end = word.find(u'-', start);
            if (end == std::u16string_view::npos)
                end = word.size();
            const std::u16string_view part = word.substr(start, end - start);
            // An empty part, left by a double or final hyphen, is not correct, so it rules out the
            // all-correct case, yet it is not counted among the wrong parts either.
            const bool good = Correct(part);
            allCorrect &= good;
            wrongParts += !part.empty() && !good;
            start = end + 1;
        }
        if (allCorrect)
            return false;
        if (wrongParts >= 2)
            return true;
        // At most one part is wrong here. A suggestion for the whole word keeps it together;
        // without one it is cut, and the parts are checked alone.
        std::vector<std::u16string> suggestions;
        (void)Checker->CheckWord(word, false, &suggestions, Language);
        return !suggestions.empty();
    }

    // Takes the widest run of word characters around the offset and narrows it, stopping as soon
    // as the checker accepts what is left. The ends are stripped first, then elisions, hyphens and
    // points are cut. After a cut the text is taken again, because the next step must judge the
    // remaining piece and not the old one. An empty range means there is no word.
    void Cut(int32_t& start, int32_t& end)
    {
        start = end = Offset;
        while (start > 0 && IsWordPart(Text[size_t(start - 1)]))
            --start;
        while (end < int32_t(Text.size()) && IsWordPart(Text[size_t(end)]))
            ++end;
        Checker = Manager.GetChecker(Language, true);
        // Without a checker the narrowing has nothing to ask, so the run is taken again with the
        // narrower set of characters and left as it is.
        if (!Checker) {
            start = end = Offset;
            while (start > 0 && IsPlainWordPart(Text[size_t(start - 1)]))
                --start;
            while (end < int32_t(Text.size()) && IsPlainWordPart(Text[size_t(end)]))
                ++end;
            return;
        }
        // Letters and digits alone: nothing to strip and no separator to cut at, whatever the
        // checker says (most words; no look-up for them, typed or walked).
        if (std::all_of(Text.begin() + start, Text.begin() + end,
                        [](char16_t c) { return host::IsAlphaNumericChar(c) || c == u'_'; }))
            return;
        std::u16string word = TextOf(start, end);
        // A run such as "--" or "..." is no word. The test also holds for an empty text, which a
        // run of nothing but character 15 gives.
        if (std::all_of(word.begin(), word.end(), [](char16_t c) { return c == u'-' || c == u'.'; })) {
            end = start;
            return;
        }
        // A single point after a word ends the sentence: it is not part of the word, even for an
        // engine that takes words with a point after them.
        if (word.size() > 1 && word.back() == u'.' && std::count(word.begin(), word.end(), u'.') == 1 &&
            Correct(word.substr(0, word.size() - 1))) {
            StripEnds(Text, start, end, true);
            return;
        }
        if (Correct(word))
            return;
        const size_t before = word.size();
        StripEnds(Text, start, end, false);
        word = TextOf(start, end);
        // Stripping can leave the offset outside the word, for instance on a quote. GetCheckWordAt
        // then reports no word.
        if (word.empty() || Offset < start || Offset > end)
            return;
        if (word.size() != before && Correct(word))
            return;
        // Accepted with the point it lacks: "e.g" stays whole when the checker knows "e.g.".
        if (Correct(word + u"."))
            return;
        const bool apostrophes = std::any_of(word.begin(), word.end(), IsApostropheCharW);
        const bool hyphens = word.find(u'-') != std::u16string::npos;
        const bool points = word.find(u'.') != std::u16string::npos;
        const uint32_t primary = model::PrimaryLanguage(Language);
        // Apostrophes cut a word only for the primary languages 12 and 16. In others "don't"
        // remains one word even if the checker rejects it.
        if (apostrophes && (primary == 12 || primary == 16)) {
            if (hyphens && KeepCompoundWhole(word))
                return;
            CutAtElisions(Text, start, end, Offset, Language);
            word = TextOf(start, end);
        }
        if (word.find(u'-') != std::u16string::npos) {
            if (KeepCompoundWhole(word))
                return;
            CutAtSeparators(Text, start, end, Offset, IsHyphen);
            word = TextOf(start, end);
        }
        // Counted afresh because the cuts above may have removed points, while the flag set
        // earlier still describes the text before them.
        const auto pointCount = std::count(word.begin(), word.end(), u'.');
        if (points && pointCount == 1 && word.back() == u'.' && !Correct(word)) {
            StripEnds(Text, start, end, true);
        } else if (pointCount > 1 && !Correct(word)) {
            // An ellipsis joins separate words: in "wait...what" with offset 8, the points at 4 to
            // 6 move the start to 7 and leave "what".
            if (word.find(u"...") != std::u16string::npos) {
                CutAtSeparators(Text, start, end, Offset, IsPoint);
            } else {
                int32_t strippedEnd = end;
                int32_t strippedStart = start;
                StripEnds(Text, strippedStart, strippedEnd, true);
                const std::u16string stripped = TextOf(strippedStart, strippedEnd);
                // The final point goes when the checker takes the word without it or when the
                // pattern is no letter abbreviation: "foo.bar." becomes "foo.bar", while an
                // unknown "x.y." keeps its point.
                if ((!stripped.empty() && Correct(stripped)) || !IsLetterAbbreviation(word)) {
                    start = strippedStart;
                    end = strippedEnd;
                }
            }
        }
        // A cut can expose quotes or dashes at the new ends, so these are stripped once more,
        // while a final point that was kept above stays.
        StripEnds(Text, start, end, false);
    }
};

// One state per document, keyed by its construction number and created with defaults on first use.
// References to the map's values survive a rehash, so a pass can hold its state while CheckWords
// asks for the same one.
std::unordered_map<uint32_t, TDocSpellState>& SpellStates()
{
    static std::unordered_map<uint32_t, TDocSpellState> states;
    return states;
}

// Copies the text, so views into it do not depend on the paragraph while marks are being added.
std::u16string ParagraphText(const model::TPar& par)
{
    model::TParText text(par);
    return std::u16string(text.Data(), size_t(par.Length()));
}

/// Up to `count` words before (backward) or after the span, nearest first, separated by spaces.
std::vector<std::u16string> NeighbourWords(std::u16string_view text, int32_t start, int32_t end,
                                           int32_t count, bool backward)
{
    // For "the big red car" with the span on "red", two words backward are "big" and "the", in
    // that order. Anything but a space or a word character, such as a comma, ends the search, so
    // fewer words than asked for may come back.
    std::vector<std::u16string> out;
    int32_t i = backward ? start : end;
    while (int32_t(out.size()) < count) {
        if (backward) {
            while (i > 0 && model::SpaceChars().Contains(text[size_t(i - 1)]))
                --i;
            const int32_t wordEnd = i;
            while (i > 0 && IsWordPart(text[size_t(i - 1)]))
                --i;
            if (i == wordEnd)
                break;
            out.push_back(NormalizeWordW(text.substr(size_t(i), size_t(wordEnd - i))));
        } else {
            while (i < int32_t(text.size()) && model::SpaceChars().Contains(text[size_t(i)]))
                ++i;
            const int32_t wordStart = i;
            while (i < int32_t(text.size()) && IsWordPart(text[size_t(i)]))
                ++i;
            if (i == wordStart)
                break;
            out.push_back(NormalizeWordW(text.substr(size_t(wordStart), size_t(i - wordStart))));
        }
    }
    return out;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b, model::TLanguageId language)
{
    // Texts of different length do not match, even if the collation would treat them as equal.
    return a.size() == b.size() &&
           host::CompareLanguageText(a, b, uint16_t(model::Raw(language)), host::TCaseRule::Ignore) == 0;
}

/// The word before `word` when only spaces (one or more) separate them.
TCheckWord PreviousWord(TSpellcheckManager& manager, model::TDoc& doc, std::u16string_view text,
                        const TCheckWord& word)
{
    int32_t i = word.Offset;
    while (i > 0 && text[size_t(i - 1)] == u' ')
        --i;
    // No space before the word, or nothing but spaces back to the paragraph's start, means there
    // is no previous word.
    if (i == word.Offset || i == 0)
        return {};
    model::TLanguageId language{};
    TCheckWord previous = GetCheckWordAt(manager, doc, word.Paragraph, text, i - 1, language);
    // The word found must end exactly where the spaces begin. In "le, le" the spaces begin at 3
    // but the first "le" ends at 2, so the comma keeps the two from counting as neighbours.
    if (previous.Length == 0 || previous.Address || previous.End() != i)
        return {};
    return previous;
}

/// Words that a language repeats on purpose ("nous nous sommes vus").
bool IsUsualRepetition(std::u16string_view word, model::TLanguageId language)
{
    static constexpr std::u16string_view French[] = {u"nous", u"vous"};
    static constexpr std::u16string_view English[] = {u"had", u"that"};
    auto contains = [&](const auto& list) {
        for (std::u16string_view entry : list)
            if (SameIgnoringCase(entry, word, language))
                return true;
        return false;
    };
    switch (model::PrimaryLanguage(language)) {
    case 12:
        return contains(French);
    case 9:
        return contains(English);
    default:
        return false;
    }
}

/// Whether a correct word repeats the word before it ("le le") in a way the checker rejects.
bool IsDoubledWord(TSpellcheckManager& manager, model::TDoc& doc, std::u16string_view text,
                   const TCheckWord& word, std::u16string_view wordText, TSpellchecker& checker,
                   model::TLanguageId language)
{
    if (!(manager.Options() & platform::SpellFlags::RepeatedWords))
        return false;
    const TCheckWord previous = PreviousWord(manager, doc, text, word);
    if (previous.Length == 0)
        return false;
    const std::u16string previousText = CheckText(text, previous);
    // Repeated numbers, as in "5 5", are not reported, nor are the words the language doubles as a
    // matter of course.
    if (IsInteger(previousText) || !SameIgnoringCase(previousText, wordText, language) ||
        IsUsualRepetition(wordText, language))
        return false;
    // The pair is looked up as one text with its original number of spaces. It counts as doubled
    // only when that look-up fails and the words around the pair do not justify it either.
    const std::u16string joined =
        previousText + std::u16string(size_t(word.Offset - previous.End()), u' ') + std::u16string(wordText);
    if (checker.Lookup(NormalizeWordW(joined), nullptr, language) != CheckResult::Wrong)
        return false;
    return !checker.CheckInContext(
        joined, NeighbourWords(text, previous.Offset, word.End(), checker.ContextWords(), true),
        NeighbourWords(text, previous.Offset, word.End(), checker.ContextWords(), false), language);
}

/// An English "s" or "es" standing in parentheses right after a word ("word(s)", "box(es)") is
/// right when the word with it is. Otherwise, when the word takes the other ending ("box(s)":
/// "boxes"), that ending is the one suggestion. Other words: false, the suggestions untouched.
bool ParenthesisedSuffixIsRight(std::u16string_view text, const TCheckWord& word,
                                std::u16string_view wordText, TSpellchecker& checker,
                                model::TLanguageId language, std::vector<std::u16string>* suggestions)
{
    // In "box(s)" the suffix spans 4 to 5, between the parentheses at 3 and 5, and the root is
    // "box". "boxs" fails, so the other ending is tried, and if "boxes" is correct, "es" becomes
    // the only suggestion.
    const size_t start = size_t(word.Offset);
    const size_t end = size_t(word.End());
    if (model::PrimaryLanguage(language) != 9 || start < 2 || end >= text.size() || text[start - 1] != u'(' ||
        text[end] != u')')
        return false;
    const bool s = wordText == u"s" || wordText == u"S";
    const bool es = wordText.size() == 2 && (wordText[0] == u'e' || wordText[0] == u'E') &&
                    (wordText[1] == u's' || wordText[1] == u'S');
    if (!s && !es)
        return false;
    size_t rootStart = start - 1;
    while (rootStart > 0 && host::IsAlphaChar(text[rootStart - 1]))
        --rootStart;
    // No letter stands directly before the parenthesis, so there is no root to join the ending to.
    if (rootStart == start - 1)
        return false;
    const std::u16string root(text.substr(rootStart, start - 1 - rootStart));
    const auto right = [&](std::u16string_view ending) {
        return checker.Lookup(NormalizeWordW(root + std::u16string(ending)), nullptr, language) ==
               CheckResult::Correct;
    };
    if (right(wordText))
        return true;
    if (suggestions) {
        // The other ending follows the case typed: "ES" gives "S", and "S" gives "ES".
        const std::u16string other = es                 ? std::u16string(1, wordText[1])
                                     : wordText == u"S" ? std::u16string(u"ES")
                                                        : std::u16string(u"es");
        if (right(other))
            *suggestions = {other};
    }
    return false;
}

/// An ordinal with its suffix as the language's autocorrection writes it ("1er", "XIXe", "21st").
bool IsOrdinal(std::u16string_view word, model::TLanguageId language)
{
    // Only a number or a Roman numeral starts one.
    if (word.empty() || !((word[0] >= u'0' && word[0] <= u'9') ||
                          std::u16string_view(u"IVXLCDM").find(word[0]) != std::u16string_view::npos))
        return false;
    int32_t suffixStart = 0, suffixLength = 0;
    return AutocorrectEnvironment().LangOptions(language).MatchOrdinal(word, suffixStart, suffixLength) &&
           suffixLength > 0;
}

/// Walks the words of one paragraph from `from` to `to` and marks the wrong ones.
void CheckWords(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, std::u16string_view text,
                int32_t from, int32_t to)
{
    // Adds marks but removes none and records no checked span. Its callers sync the paragraph's
    // spell state beforehand.
    model::TPar& par = *doc.Paragraph(paragraph);
    TDocSpellState& state = SpellStateOf(doc);
    int32_t cursor = from;
    while (cursor < to) {
        model::TLanguageId language{};
        const TCheckWord word = GetCheckWordAt(manager, doc, paragraph, text, cursor, language);
        if (word.Length == 0) {
            ++cursor;
            continue;
        }
        // A word that starts before the cursor has been dealt with or lies outside the range. With
        // "the" at 0 to 3 and the cursor at 3, the same word is found again with its end at 3, so
        // the cursor must move on by at least one or the loop would never finish.
        if (word.Offset < cursor) {
            cursor = std::max(word.End(), cursor + 1);
            continue;
        }
        cursor = word.End();
        // Tested before the language, because GetCheckWordAt returns an address without setting
        // one.
        if (word.Address)
            continue;
        // Words of unspecified language are recorded in the state but get no mark, which is why
        // FindNextMarkedWord has to look for them separately.
        if (language == model::NoLanguage) {
            state.NoCheckerFound = true;
            continue;
        }
        TSpellchecker* checker = manager.GetChecker(language, true);
        if (!checker) {
            par.AddSpellMark(word.Offset, word.End(), NoCheckerKind);
            state.NoCheckerFound = true;
            continue;
        }
        const std::u16string wordText = CheckText(text, word);
        if (wordText.empty())
            continue;
        // The word being typed waits until the user has moved on from it.
        if (state.PendingWord && state.PendingParagraph == paragraph && state.PendingOffset == word.Offset)
            continue;
        // List numbers and ordinals are recognised by their place or form and are passed over
        // before the checker is asked.
        model::TDocSpan span;
        model::MakePosition(paragraph, word.Offset, span.Position);
        span.Length = word.Length;
        if (doc.IsEnumerator(span) || IsOrdinal(wordText, language))
            continue;
        // The verdict passes through up to four stages. A wrong word can be redeemed by its
        // parenthesised suffix or by its neighbours, and only a word that has come out correct is
        // then tested for repeating the one before it.
        int result = checker->CheckWord(wordText, true, nullptr, language);
        if (result == CheckResult::Wrong &&
            ParenthesisedSuffixIsRight(text, word, wordText, *checker, language, nullptr))
            result = CheckResult::Correct;
        if (result == CheckResult::Wrong &&
            checker->CheckInContext(
                wordText, NeighbourWords(text, word.Offset, word.End(), checker->ContextWords(), true),
                NeighbourWords(text, word.Offset, word.End(), checker->ContextWords(), false), language))
            result = CheckResult::Correct;
        if (result == CheckResult::Correct &&
            IsDoubledWord(manager, doc, text, word, wordText, *checker, language))
            result = CheckResult::Wrong;
        if (result != CheckResult::Correct) {
            par.AddSpellMark(word.Offset, word.End(), MisspeltKind);
            state.MisspeltFound = true;
        }
    }
}

/// The range widened to whole words (white space bounds a word here).
void WidenToWords(std::u16string_view text, int32_t& from, int32_t& to)
{
    // A slice border at 32 that falls inside a word from 28 to 35 would have its halves checked as
    // two words. As a start the border moves back to 28, as an end it moves on to 35. Out-of-range
    // bounds are clamped first, and the end is kept at or above the start.
    const int32_t length = int32_t(text.size());
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    while (from > 0 && !IsWhite(text[size_t(from - 1)]))
        --from;
    while (to < length && !IsWhite(text[size_t(to)]))
        ++to;
}

// Runs a check in its fixed order: sync the paragraph's spell state, mark the words, then record
// the span as checked. The span recorded is the widened one, and its end is returned so that the
// background pass can go on from there. The paragraph number must be valid.
int32_t CheckRangeOf(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t from,
                     int32_t to)
{
    model::TPar* par = doc.Paragraph(paragraph);
    const std::u16string text = ParagraphText(*par);
    WidenToWords(text, from, to);
    par->SyncSpellState();
    CheckWords(manager, doc, paragraph, text, from, to);
    par->AddCheckedSpan(from, to);
    return to;
}

} // namespace

// Gives the word as the checkers see it: character 12 becomes a hyphen and character 15 is
// dropped. The result can therefore be shorter than the word's length, and positions in it are not
// paragraph offsets. A span reaching past the text is cut to it.
std::u16string CheckText(std::u16string_view paragraphText, const TCheckWord& word)
{
    std::u16string out;
    const int32_t end = std::min<int32_t>(word.End(), int32_t(paragraphText.size()));
    for (int32_t i = std::max(word.Offset, 0); i < end; ++i) {
        const char16_t c = paragraphText[size_t(i)];
        if (c == 15)
            continue;
        out.push_back(c == 12 ? u'-' : c);
    }
    return out;
}

/// Whether the text between the spaces around an offset holds a dot.
static bool StretchHasDot(std::u16string_view text, int32_t offset)
{
    // The offset may equal the text's length, so the backward scan starts at the last character at
    // most. An empty text runs neither loop.
    const int32_t length = int32_t(text.size());
    for (int32_t i = std::min(offset, length - 1); i >= 0 && !IsWhite(text[size_t(i)]); --i)
        if (text[size_t(i)] == u'.')
            return true;
    for (int32_t i = offset; i < length && !IsWhite(text[size_t(i)]); ++i)
        if (text[size_t(i)] == u'.')
            return true;
    return false;
}

/// Fields produce their text: a Roman numeral that a page-number field shows is no word, a word
/// inside a field or a note's mark is not checked, and one running into a field stops where it
/// starts.
static void LeaveOutFieldText(model::TDoc& doc, int32_t paragraph, std::u16string_view text, TCheckWord& word)
{
    // The fields that number pages, sections and notes.
    static constexpr uint8_t NumberingCodes[] = {26, 27, 28, 33, 37, 65, 66, 69, 72};
    // Expects a word of positive length, as the position of its last character is used below. A
    // word to be left out gets length 0, which callers treat as no word.
    model::TDocPosition start;
    model::MakePosition(paragraph, word.Offset, start);
    std::u16string upper = CheckText(text, word);
    for (char16_t& c : upper)
        c = host::ToUpperChar(c);
    // Only a text that reads as a Roman numeral needs the look-up of numbering fields.
    if (RomanValue(upper) > 0) {
        const model::TField* field =
            editing::FieldAtPosition(doc, start, nullptr, nullptr, 255, model::ObjectKind::Field);
        if (field && std::find(std::begin(NumberingCodes), std::end(NumberingCodes), field->Code) !=
                         std::end(NumberingCodes)) {
            word.Length = 0;
            return;
        }
    }
    // The last character is tested and not the first, because a word that runs into a field begins
    // outside it.
    model::TDocPosition last;
    model::MakePosition(paragraph, word.End() - 1, last);
    const model::TField* field = editing::FieldOfKindAt(
        doc, last,
        doc.IsNoteParagraph(paragraph) ? model::ObjectKind::NoteMark : model::ObjectKind::NoteReference);
    if (!field)
        field = editing::FieldAtPosition(doc, last, nullptr, nullptr, 255, model::ObjectKind::Field);
    if (!field)
        return;
    // For a word from 10 to 18 and a field starting at 14, the length is cut to 4. A field that
    // starts at or before the word, or in another paragraph, covers it from the beginning.
    if (field->Start.Paragraph == paragraph && field->Start.Offset > word.Offset)
        word.Length = std::min(word.Length, field->Start.Offset - word.Offset);
    else
        word.Length = 0;
}

// Returns the word at an offset, with length 0 when there is none. Addresses are tried first, as a
// whole; otherwise TCutter sets the bounds, and text produced by fields is taken out last. The
// language is set only on the path that is not an address.
TCheckWord GetCheckWordAt(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph,
                          std::u16string_view text, int32_t offset, model::TLanguageId& language)
{
    TCheckWord word;
    word.Paragraph = paragraph;
    offset = std::clamp(offset, 0, int32_t(text.size()));
    if (manager.Options() & platform::SpellFlags::SkipAddresses) {
        // Both an address and a file name hold a dot: most words are never looked at as either.
        const int32_t length = int32_t(text.size());
        model::TTextSpan span{offset, 0};
        if (StretchHasDot(text, offset)) {
            span = model::GetWebAddressAt(text.data(), length, offset);
            if (span.Length == 0)
                span = model::GetFilePathAt(text.data(), length, offset,
                                            doc.Paragraph(paragraph)->SymbolCharPositions());
        }
        if (span.Length > 0) {
            word.Offset = span.Start;
            word.Length = span.Length;
            word.Address = true;
            return word;
        }
    }
    int32_t start = offset;
    while (start > 0 && IsWordPart(text[size_t(start - 1)]))
        --start;
    // The language is read near the start of the run and not at the offset, so each offset within
    // a run gives the same language and is cut by the same checker.
    language = doc.LanguageAt(paragraph, start + 1);
    TCutter cutter{manager, doc, text, offset, language};
    int32_t end = start;
    cutter.Cut(start, end);
    word.Offset = start;
    word.Length = end - start;
    // The end counts as inside, so an offset just behind "the" still finds it. An offset on a
    // stripped quote or dash finds no word.
    if (word.Length > 0 && (offset < word.Offset || offset > word.End()))
        word.Length = 0;
    // Most documents hold no field: nothing to look up then.
    if (word.Length > 0 && !doc.Fields().All().empty())
        LeaveOutFieldText(doc, paragraph, text, word);
    return word;
}

TDocSpellState& SpellStateOf(const model::TDoc& doc)
{
    return SpellStates()[doc.ConstructionNumber()];
}

// A paragraph number out of range is ignored; offsets out of range are clamped further down.
void CheckParagraphRange(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t from,
                         int32_t to)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return;
    (void)CheckRangeOf(manager, doc, paragraph, from, to);
}

// Returns true when nothing is left to do, either because the pass has just ended or because it
// was not running, and false when more calls are needed. A call that comes in while another is at
// work on the document returns false at once. The marked flag is set when a mark is added but is
// not cleared here, so the caller has to initialise it.
bool CheckInBackground(TSpellcheckManager& manager, model::TDoc& doc, uint64_t budgetMs, bool* marked)
{
    TDocSpellState& state = SpellStateOf(doc);
    if (state.State != TSpellProgress::Running || state.Busy)
        return state.State != TSpellProgress::Running;
    // Cleared however the pass ends, so that a failed check never leaves the document busy for good.
    struct TBusyScope {
        bool& Busy;
        explicit TBusyScope(bool& busy) : Busy(busy) { Busy = true; }
        ~TBusyScope() { Busy = false; }
    } busy(state.Busy);
    const uint64_t start = host::TickCount64();
    // The time is looked at after a slice, so even a budget of 0 makes progress, and a call can
    // overrun by the slice in hand.
    do {
        if (state.NextParagraph >= doc.ParagraphCount())
            break;
        model::TPar* par = doc.Paragraph(state.NextParagraph);
        const int32_t length = par->Length();
        // The stored offset may lie past the end of a paragraph that has become shorter since, so
        // it is clamped.
        const int32_t from = std::min(state.NextOffset, length);
        const int32_t to = std::min(length, from + SliceLength);
        int32_t reached = to;
        // One position is enough to test, because checked text is skipped up to its end. In both
        // branches the position reached is at least the slice's end, so the pass cannot stand
        // still.
        if (!par->IsSpellChecked(from, std::min(from + 1, length))) {
            // Marks from another generation count as none, so any mark this check sets is seen as
            // new.
            const size_t before =
                par->SpellGeneration() == manager.Generation() ? par->SpellMarks().size() : 0;
            reached = std::max(to, CheckRangeOf(manager, doc, state.NextParagraph, from, to));
            if (marked && par->SpellMarks().size() > before)
                *marked = true;
        } else
            reached = std::max(to, par->CheckedEnd());
        // The two top bits tell whether the paragraph has misspelt words and words without a
        // checker. They are read for skipped paragraphs too, since a restart clears the flags in
        // the state but leaves the paragraphs' results.
        const uint32_t marks = par->SpellGeneration() == manager.Generation() ? par->SpellMarkWord() : 0;
        state.MisspeltFound |= (marks & 0x80000000u) != 0;
        state.NoCheckerFound |= (marks & 0x40000000u) != 0;
        state.NextOffset = reached;
        // An empty paragraph satisfies this at once, so it cannot hold up the pass.
        if (reached >= length) {
            ++state.NextParagraph;
            state.NextOffset = 0;
        }
    } while (host::TicksBetween(start, host::TickCount64()) < budgetMs);
    if (state.NextParagraph < doc.ParagraphCount())
        return false;
    // Misspelt words take precedence over words without a checker when both were found.
    state.State = state.MisspeltFound    ? TSpellProgress::Misspelt
                  : state.NoCheckerFound ? TSpellProgress::NoChecker
                                         : TSpellProgress::Clean;
    return true;
}

/// Visits, in order and once each, the words of a paragraph that start in [from, to), addresses
/// left out, each with its language; `visit` returns false to stop the walk.
static void ForEachWordStarting(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph,
                                std::u16string_view text, int32_t from, int32_t to,
                                const std::function<bool(const TCheckWord&, model::TLanguageId)>& visit)
{
    to = std::min(to, int32_t(text.size()));
    int32_t cursor = std::max(0, from);
    while (cursor < to) {
        model::TLanguageId language{};
        const TCheckWord word = GetCheckWordAt(manager, doc, paragraph, text, cursor, language);
        if (word.Length == 0) {
            ++cursor;
            continue;
        }
        // A word belongs to the position it starts at: one that started before is passed over.
        const bool startsBefore = word.Offset < cursor;
        // Moves on by at least one position, since a word that ends right at the cursor is found
        // again. Because a word belongs to its start, one from 30 to 36 is visited for the range 0
        // to 32 and passed over for 32 to 64, so adjoining ranges do not count it twice.
        cursor = std::max(word.End(), cursor + 1);
        if (startsBefore || word.Address)
            continue;
        if (!visit(word, language))
            return;
    }
}

// Counts without leaving marks. The words are cut by the rules of the text's own language but
// judged in the given checker's language. Context, parenthesised endings and doubled words play no
// part, so the result can differ from the marks of the background pass.
int32_t CountMisspeltWords(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t from,
                           int32_t to, TSpellchecker& checker)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return 0;
    const std::u16string text = ParagraphText(*doc.Paragraph(paragraph));
    int32_t count = 0;
    ForEachWordStarting(
        manager, doc, paragraph, text, from, to, [&](const TCheckWord& word, model::TLanguageId) {
            const std::u16string wordText = CheckText(text, word);
            if (!wordText.empty() &&
                checker.CheckWord(wordText, true, nullptr, checker.Language()) == CheckResult::Wrong)
                ++count;
            return true;
        });
    return count;
}

// Adds to the caller's totals and does not reset them, so it can be called for one paragraph after
// another.
void CountWordLanguages(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int64_t& words,
                        int64_t& unspecified)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return;
    const std::u16string text = ParagraphText(*doc.Paragraph(paragraph));
    ForEachWordStarting(manager, doc, paragraph, text, 0, int32_t(text.size()),
                        [&](const TCheckWord&, model::TLanguageId language) {
                            ++words;
                            unspecified += language == model::NoLanguage;
                            return true;
                        });
}

// Starts the pass again from the first paragraph without discarding what the paragraphs already
// know. Spans that still count as checked are skipped quickly, so a restart costs little when
// little has changed. A pending word stays pending.
void RestartSpellcheck(model::TDoc& doc)
{
    TDocSpellState& state = SpellStateOf(doc);
    state.MisspeltFound = false;
    state.NoCheckerFound = false;
    if (state.State == TSpellProgress::Off)
        state.RestartedWhileOff = true;
    state.State = TSpellProgress::Running;
    state.NextParagraph = 0;
    state.NextOffset = 0;
}

// Remembers the word at the offset so that CheckWords leaves it alone. It replaces any word noted
// earlier, which is not checked here; a caller that wants it checked calls CheckPendingWord first.
void NoteTypedWord(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t offset)
{
    if (!(manager.Options() & platform::SpellFlags::AsYouType) || paragraph < 0 ||
        paragraph >= doc.ParagraphCount())
        return;
    const std::u16string text = ParagraphText(*doc.Paragraph(paragraph));
    model::TLanguageId language{};
    const TCheckWord word = GetCheckWordAt(manager, doc, paragraph, text, offset, language);
    TDocSpellState& state = SpellStateOf(doc);
    // When the offset holds no word, an earlier pending word is given up as well.
    state.PendingWord = word.Length > 0;
    if (!state.PendingWord)
        return;
    state.PendingParagraph = paragraph;
    state.PendingOffset = word.Offset;
    state.PendingLength = word.Length;
    state.PendingTime = host::TickCount64();
}

// Checks the word that was held back. The pass may have walked over it and recorded its span as
// checked, so a restart alone would not look at it again. Returns true whenever a word was
// pending, even if its paragraph no longer exists.
bool CheckPendingWord(TSpellcheckManager& manager, model::TDoc& doc)
{
    TDocSpellState& state = SpellStateOf(doc);
    if (!state.PendingWord)
        return false;
    // Must be cleared before CheckWords runs, which would otherwise skip this very word.
    state.PendingWord = false;
    if (state.PendingParagraph < doc.ParagraphCount()) {
        model::TPar* par = doc.Paragraph(state.PendingParagraph);
        // The text may have changed since the word was noted, so both ends are clamped to the
        // paragraph's present length.
        const int32_t from = std::min(state.PendingOffset, par->Length());
        const int32_t to = std::min(state.PendingOffset + state.PendingLength, par->Length());
        // The span already counts as checked: only this word is looked at again.
        par->SyncSpellState();
        const std::u16string text = ParagraphText(*par);
        CheckWords(manager, doc, state.PendingParagraph, text, from, std::max(from + 1, to));
    }
    // The document's overall result may have changed with this word, so the pass runs again to
    // collect it.
    RestartSpellcheck(doc);
    return true;
}

/// The first word of unspecified language of a paragraph that ends in (after, before); length 0
/// when there is none. Such words carry no mark: the pass leaves them alone.
static TCheckWord FirstUnspecifiedWord(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph,
                                       int32_t after, int32_t before)
{
    const std::u16string text = ParagraphText(*doc.Paragraph(paragraph));
    TCheckWord found;
    ForEachWordStarting(manager, doc, paragraph, text, 0, int32_t(text.size()),
                        [&](const TCheckWord& word, model::TLanguageId language) {
                            // Words come in order, so the walk can stop at the first one that
                            // reaches the upper bound.
                            if (word.End() >= before)
                                return false;
                            if (language == model::NoLanguage && word.End() > after) {
                                found = word;
                                return false;
                            }
                            return true;
                        });
    return found;
}

// Searches in a circle: the rest of the starting paragraph, the paragraphs after it, those before
// it, and last the start of the starting paragraph up to the offset. The kind sought is either
// misspelt words or words without a checker. On false, nothing was found in the whole circle.
bool FindNextMarkedWord(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t offset,
                        bool noChecker, TCheckWord& found)
{
    const int32_t count = doc.ParagraphCount();
    if (count <= 0)
        return false;
    paragraph = std::clamp(paragraph, 0, count - 1);
    // The first mark of the kind in a paragraph that ends in (after, before] (any end when unset).
    auto firstIn = [&](int32_t p, int32_t after, int32_t before) {
        model::TPar& par = *doc.Paragraph(p);
        // A paragraph that the background pass has not finished is checked here and now, so the
        // answer does not depend on how far the pass has come.
        if (!par.IsSpellChecked(0, par.Length()))
            CheckParagraphRange(manager, doc, p, 0, par.Length());
        const model::TSpellMark* best = nullptr;
        for (const model::TSpellMark& mark : par.SpellMarks()) {
            if ((mark.Kind == NoCheckerKind) != noChecker || mark.End <= after || mark.End >= before)
                continue;
            // The marks are not assumed to be in text order, so the one that starts first is
            // picked.
            if (!best || mark.Start < best->Start)
                best = &mark;
        }
        if (best) {
            found.Paragraph = p;
            found.Offset = best->Start;
            found.Length = best->End - best->Start;
            found.Address = false;
        }
        // Text of unspecified language has no checker either.
        if (noChecker) {
            // The end of the mark just found becomes the upper bound, so a word of unspecified
            // language replaces it only when it ends earlier.
            const TCheckWord unspecified =
                FirstUnspecifiedWord(manager, doc, p, after, best ? std::min(before, best->End) : before);
            if (unspecified.Length > 0) {
                found = unspecified;
                return true;
            }
        }
        return best != nullptr;
    };
    constexpr int32_t Unbounded = std::numeric_limits<int32_t>::max();
    if (firstIn(paragraph, offset, Unbounded))
        return true;
    // A lower bound of -1 admits a word at the very start of a paragraph.
    for (int32_t p = paragraph + 1; p < count; ++p)
        if (firstIn(p, -1, Unbounded))
            return true;
    for (int32_t p = 0; p < paragraph; ++p)
        if (firstIn(p, -1, Unbounded))
            return true;
    return firstIn(paragraph, -1, offset);
}

// Answers for the caret what CheckWords decides for the walk, but with suggestions and without
// setting marks. An empty result means no word or an address; a word without a checker comes back
// with its text and language but no verdict.
TCaretWord CheckWordAt(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t offset)
{
    TCaretWord out;
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return out;
    const std::u16string text = ParagraphText(*doc.Paragraph(paragraph));
    model::TLanguageId language{};
    TCheckWord word = GetCheckWordAt(manager, doc, paragraph, text, offset, language);
    if (word.Length == 0) {
        // The caret may stand behind punctuation. In "word, " with the caret at 6, the scan steps
        // back over the space and the comma to 4, where "word" is found. Nothing is tried when the
        // scan did not move or reached the paragraph's start.
        int32_t back = offset;
        while (back > 0 && !IsPlainWordPart(text[size_t(back - 1)]))
            --back;
        if (back < offset && back > 0)
            word = GetCheckWordAt(manager, doc, paragraph, text, back, language);
    }
    if (word.Length == 0 || word.Address)
        return out;
    out.Word = word;
    out.Text = CheckText(text, word);
    out.Language = language;
    if (out.Language == model::NoLanguage)
        return out;
    TSpellchecker* checker =
        manager.SupportsLanguage(language) ? manager.GetChecker(language, true) : nullptr;
    out.HasChecker = checker != nullptr;
    if (!checker)
        return out;
    // The order matters: CheckWord fills in the suggestions, the suffix test may replace them with
    // the other ending, and the context is asked only if the word is still wrong.
    out.Misspelt =
        checker->CheckWord(out.Text, true, &out.Suggestions, language) == CheckResult::Wrong &&
        !ParenthesisedSuffixIsRight(text, word, out.Text, *checker, language, &out.Suggestions) &&
        !checker->CheckInContext(
            out.Text, NeighbourWords(text, word.Offset, word.End(), checker->ContextWords(), true),
            NeighbourWords(text, word.Offset, word.End(), checker->ContextWords(), false), language);
    // A doubled word is spelt correctly, so respellings would not help: the suggestions are
    // emptied and the flag tells the caller which kind of error it is.
    if (!out.Misspelt && IsDoubledWord(manager, doc, text, word, out.Text, *checker, language)) {
        out.Misspelt = true;
        out.Doubled = true;
        out.Suggestions.clear();
    }
    // The suggestions may have been filled before the suffix or the context redeemed the word, and
    // a word that is right must not carry any.
    if (!out.Misspelt)
        out.Suggestions.clear();
    return out;
}

} // namespace language
