/*
 * Decides from a language's sign sets whether two neighbouring characters want a space between
 * them, and corrects the spaces at the seam of an edit. SignSetsFor adjusts the sets to the quote
 * style, MapQuote reduces quotes to an opening or closing form, and ClassifyAroundPosition gives
 * each side a class that SpaceWanted combines. AdjustPunctuationSpacing uses these classes first
 * to insert a missing space, otherwise to remove extra ones, never both in one call. The
 * classifier itself does not touch the document; the time separator is passed to it by the caller.
 */
#include "language/autocorrect/PunctuationSpacing.h"

#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"

#include "editing/EditingServices.h"
#include "editing/Insertion.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include "host/locale/CaseMap.h"
#include "host/locale/DateTimeFormat.h"
#include "host/locale/Language.h"

#include <algorithm>
#include <array>

namespace language {

namespace {

// Must stay in ascending order, since IsSpacingSpace searches it by halves.
constexpr std::array<char16_t, 20> SpaceSet = {0x000B, 0x0020, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002,
                                               0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009,
                                               0x200A, 0x200B, 0x202F, 0x205F, 0x3000, 0xFEFF};

/// The sign sets of one classification: the language's, adjusted for quote styles 2 and 3.
struct TSignSets {
    // Both must be sorted before InSL or InSR is called, because these use a binary search;
    // SignSetsFor sees to it.
    TCharSetW SL, SR;

    bool InSL(char16_t c) const { return std::binary_search(SL.begin(), SL.end(), c); }
    bool InSR(char16_t c) const { return std::binary_search(SR.begin(), SR.end(), c); }
};

void SortSignSet(TCharSetW& set)
{
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
}

TSignSets SignSetsFor(const TAutocorrectLangOptions& options)
{
    // Copies, so the language's own options keep their sets.
    TSignSets sets{options.SL, options.SR};
    for (TCharSetW* set : {&sets.SL, &sets.SR}) {
        const bool hasOpen = std::find(set->begin(), set->end(), u'«') != set->end();
        const bool hasClose = std::find(set->begin(), set->end(), u'»') != set->end();
        if (options.Quotes == 2) {
            // „ “ quotes: the left double quote closes, so it goes with the closing one.
            const bool hasRight = std::find(set->begin(), set->end(), u'”') != set->end();
            // Taken out of both sets and put back only where ” is: with “ in SL and ” in SR, SR
            // ends up holding both.
            std::erase(*set, u'“');
            if (hasRight)
                set->push_back(u'“');
        } else if (options.Quotes == 3 && hasOpen != hasClose) {
            // Style 3 turns the guillemets round: a set with only « gets », and the reverse. A set
            // with both or neither needs no exchange.
            std::erase(*set, hasOpen ? u'«' : u'»');
            set->push_back(hasOpen ? u'»' : u'«');
        }
        SortSignSet(*set);
    }
    return sets;
}

// True at the start of the text, after a space or after a sign of SL. The quote test comes before
// the set test, so a quote right after another opening quote is not taken as opening, even if SL
// contains that one.
bool IsOpeningContext(std::u16string_view text, int32_t before, const TAutocorrectLangOptions& options,
                      const TSignSets& sets)
{
    if (before < 0)
        return true;
    const char16_t c = text[size_t(before)];
    if (IsSpacingSpace(c))
        return true;
    if (c == u'"' || c == u'\'' || c == u'‘' || options.IsOpeningQuote(c))
        return false;
    return sets.InSL(c);
}

/// Straight and single typographic quotes stand for the double typographic ones.
char16_t MapQuote(std::u16string_view text, int32_t index, const TAutocorrectLangOptions& options,
                  const TSignSets& sets)
{
    // In `dit "oui"`, the quote at 4 follows a space and becomes “, while the one at 8 follows a
    // letter and becomes ”. The typographic single quotes need no context, so ’ is classed as a
    // closing quote even when it serves as an apostrophe.
    const char16_t c = text[size_t(index)];
    if (c == u'"' || c == u'\'')
        return IsOpeningContext(text, index - 1, options, sets) ? u'“' : u'”';
    if (c == u'‘')
        return u'“';
    if (c == u'’')
        return u'”';
    return c;
}

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

/// A field or bookmark opens or closes between the position's two characters.
bool IsFieldBoundary(model::TDoc& doc, int32_t paragraph, int32_t offset)
{
    // Scans the content stream from the end of the character before to the start of the character
    // at the offset. Plain codes are passed over, an object code gives true, and the first item
    // that is not a code ends the search.
    const model::TPar& par = *doc.Paragraph(paragraph);
    const size_t size = par.Content().Size();
    const size_t from = offset > 0 ? par.StreamOffsetAfter(offset - 1) : 0;
    const size_t to = std::min(size, par.StreamOffsetOf(offset));
    for (const model::TContentItem& item : model::TContentCursor(par.Content().Data(), from, to)) {
        if (!item.IsCode())
            return false;
        if (item.IsObject())
            return true;
    }
    return false;
}

} // namespace

bool IsSpacingSpace(char16_t c)
{
    return std::binary_search(SpaceSet.begin(), SpaceSet.end(), c);
}

bool IsPunctuationSign(char16_t c)
{
    if ((c >= 0x0002 && c <= 0x000A) || c == 0x000C || c == 0x0010)
        return true;
    // The ASCII signs left out are &, ' and `. Unless a language puts it in a set, & is therefore
    // classed Other, and "R&D" gets no spaces.
    if ((c >= 0x21 && c <= 0x25) || (c >= 0x28 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) ||
        (c >= 0x5B && c <= 0x5F) || (c >= 0x7B && c <= 0x7E))
        return true;
    static constexpr char16_t Others[] = {u'¡', u'£', u'©', u'«', u'®', u'°', u'»', u'¿', 0x2011,
                                          u'–', u'—', u'“', u'”', u'„', u'…', u'€', u'™'};
    // Spaces count as signs here, so the classifier tests for a space before it asks this.
    return std::find(std::begin(Others), std::end(Others), c) != std::end(Others) || IsSpacingSpace(c);
}

char16_t UserTimeSeparator()
{
    // Read from the locale once per language: the autocorrection asks it at every typed sign.
    static uint16_t language = 0xFFFF;
    static char16_t cached = u':';
    const uint16_t current = host::UserDefaultLanguageId();
    if (current != language) {
        const std::string separator = host::TimeSeparator(current);
        // Only the first byte is kept. The cast to unsigned char stops a byte from 0x80 up from
        // being sign-extended into another character.
        cached = separator.empty() ? u':' : char16_t(static_cast<unsigned char>(separator[0]));
        language = current;
    }
    return cached;
}

// The order of the set tests differs by side: SL first before the position, SR first after it. A
// sign present in both sets thus refuses the space on either side.
TSpacingAround ClassifyAroundPosition(std::u16string_view text, int32_t p,
                                      const TAutocorrectLangOptions& options, char16_t timeSeparator)
{
    const TSignSets sets = SignSetsFor(options);
    const int32_t n = int32_t(text.size());
    auto digitAt = [&](int32_t i) {
        return i >= 0 && i < n && IsAsciiDigit(text[size_t(i)]);
    };
    auto wordOrSign = [](char16_t c) {
        return host::IsAlphaNumericChar(c) || IsPunctuationSign(c);
    };
    TSpacingAround out;
    p = std::clamp(p, 0, n);
    if (p == 0) {
        out.Before = TSpacingClass::NoSpaceAfter;
    } else {
        const char16_t raw = text[size_t(p - 1)];
        if (IsSpacingSpace(raw)) {
            out.Before = TSpacingClass::Space;
        } else if (raw == timeSeparator && digitAt(p - 2) && digitAt(p) && p > 1 && p < n - 1) {
            // Inside a time: in "12:30" at p = 3 the separator is at 2 with digits at 1 and 3, so
            // no space may follow it, whatever the sets say.
            out.Before = TSpacingClass::NoSpaceAfter;
        } else {
            const char16_t c = MapQuote(text, p - 1, options, sets);
            out.Before = sets.InSL(c)    ? TSpacingClass::NoSpaceAfter
                         : sets.InSR(c)  ? TSpacingClass::NoSpaceBefore
                         : wordOrSign(c) ? TSpacingClass::Spaced
                                         : TSpacingClass::Other;
        }
    }
    // No character stands at p, so this returns before the reads below.
    if (p >= n) {
        out.After = TSpacingClass::NoSpaceBefore;
        out.AfterInSR = true;
        return out;
    }
    // The same time seen from the other side: at p = 2 the separator follows the digit at 1 and
    // precedes the one at 3.
    if (text[size_t(p)] == timeSeparator && p > 0 && p < n - 2 && digitAt(p - 1) && digitAt(p + 1)) {
        out.After = TSpacingClass::NoSpaceBefore;
    } else {
        const char16_t d = MapQuote(text, p, options, sets);
        out.After = IsSpacingSpace(d) ? TSpacingClass::Space
                    : sets.InSR(d)    ? TSpacingClass::NoSpaceBefore
                    : sets.InSL(d)    ? TSpacingClass::NoSpaceAfter
                    : wordOrSign(d)   ? TSpacingClass::Spaced
                                      : TSpacingClass::Other;
    }
    // These flags describe the sign alone, so within a time AfterInSR can be false although After
    // is NoSpaceBefore.
    const char16_t d = MapQuote(text, p, options, sets);
    out.AfterInSL = sets.InSL(d);
    out.AfterInSR = sets.InSR(d);
    out.AfterNeither = !out.AfterInSL && !out.AfterInSR;
    return out;
}

bool SpaceWanted(const TSpacingAround& around)
{
    // Space and Other on either side refuse, so a seam that already has a space gets no second
    // one.
    return (around.Before == TSpacingClass::NoSpaceBefore || around.Before == TSpacingClass::Spaced) &&
           (around.After == TSpacingClass::NoSpaceAfter || around.After == TSpacingClass::Spaced);
}

editing::TSpacingAdjustment AdjustPunctuationSpacing(model::TDoc& doc, const model::TDocPosition& position)
{
    editing::TSpacingAdjustment result;
    doc.CurrentPostActions().Caret = position;
    if (position.Paragraph < 0 || position.Paragraph >= doc.ParagraphCount())
        return result;
    // Stays set until the function returns, and so covers both the insertion and the deletion
    // below.
    model::TStateFlagScope adjusting(doc, model::TStateFlag::AdjustingPunctuation);
    const int32_t paragraph = position.Paragraph;
    // A copy, so that the offsets below all refer to the text before the edit.
    std::u16string text;
    {
        const model::TParText scratch(*doc.Paragraph(paragraph));
        text.assign(scratch.Data(), size_t(doc.ParagraphLength(paragraph)));
    }
    const int32_t n = int32_t(text.size());
    const int32_t p = std::clamp(position.Offset, 0, n);
    const TAutocorrectLangOptions& options =
        AutocorrectEnvironment().LangOptions(doc.LanguageAt(paragraph, std::max(0, p - 1)));
    const char16_t separator = UserTimeSeparator();
    const auto at = [&](int32_t offset) {
        model::TDocPosition out;
        model::MakePosition(paragraph, offset, out);
        return out;
    };
    const auto boundary = [&](int32_t offset) {
        return IsFieldBoundary(doc, paragraph, offset);
    };
    if (SpaceWanted(ClassifyAroundPosition(text, p, options, separator))) {
        if (boundary(p))
            return result;
        doc.Select().UpdateTypingFormat(at(p), true);
        editing::InsertPlainText(doc, u" ", at(p), 0);
        result.Inserted = 1;
        return result;
    }
    // Counts the run of spaces on each side of the seam; from here on the two numbers say how many
    // to remove.
    int32_t before = 0, after = 0;
    while (p - before > 0 && IsSpacingSpace(text[size_t(p - before - 1)]))
        ++before;
    while (p + after < n && IsSpacingSpace(text[size_t(p + after)]))
        ++after;
    const auto sentenceEnd = [&](int32_t offset) {
        return offset >= 0 && offset < n &&
               (text[size_t(offset)] == u'!' || text[size_t(offset)] == u'.' || text[size_t(offset)] == u'?');
    };
    // The classes are taken at the outer ends of the run. If either neighbour refuses a space, the
    // counts stay whole and every space goes; if both accept, one is spared. With one space on
    // each side of the seam, before drops to 0 and after stays 1, so the second goes.
    const TSpacingClass left = ClassifyAroundPosition(text, p - before, options, separator).Before;
    if (left == TSpacingClass::NoSpaceBefore || left == TSpacingClass::Spaced) {
        const TSpacingClass right = ClassifyAroundPosition(text, p + after, options, separator).After;
        if (right == TSpacingClass::NoSpaceAfter || right == TSpacingClass::Spaced) {
            // One space stays between the two.
            if (before == 0) {
                if (after == 2 && sentenceEnd(p - 1) && options.TwoSentSpcs)
                    after = 0;
                else
                    after = std::max(0, after - 1);
            } else {
                // In "fin.  suite" with p = 6, the full stop is at p - 3 = 3. Setting before to 0
                // spares both spaces; any after the seam still go.
                if (before == 2 && sentenceEnd(p - 3) && options.TwoSentSpcs)
                    before = 0;
                else
                    --before;
            }
        }
    }
    // A field or bookmark code at either end of the span cancels the whole removal.
    if (before + after == 0 || boundary(p - before) || boundary(p + after))
        return result;
    editing::DeleteRange(doc, nullptr, at(p - before), 0, at(p + after));
    result.RemovedBefore = before;
    result.RemovedAfter = after;
    return result;
}

} // namespace language
