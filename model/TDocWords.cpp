// Word, sentence and address boundaries within a paragraph, and the plain text
// of spans and ranges.

#include "model/TDoc.h"

#include "host/locale/CaseMap.h"
#include "model/CharSets.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/NumberText.h"
#include "model/Services.h"
#include "model/TPar.h"
#include "model/Words.h"

#include <algorithm>

namespace model {

// Finds the boundaries of words, sentences and addresses in a paragraph's characters, and turns
// spans and ranges into plain text. The sentence search is built on the word search: GetSentenceAt
// steps from word to word and asks IsSentenceStart at each stop, which in turn looks at the word
// before. Characters listed as symbols count as delimiters whatever their code, and their
// positions must be sorted for the binary search. Word delimiters come from a table that
// IsSentenceStart changes for a moment and puts back. Text extraction goes through GetPlainText,
// whose flags choose how special characters are written.
static bool IsSymbolAt(const std::vector<int32_t>& symbols, int32_t position)
{
    return std::binary_search(symbols.begin(), symbols.end(), position);
}

// Delimiters other than spaces. The answer follows the delimiter table, so it changes with
// SetDelimiterBit.
static bool IsPunctuationChar(char16_t c)
{
    return IsWordDelimiter(c) && !SpaceChars().Contains(c);
}

static bool IsSentenceEnd(char16_t c)
{
    return c == u'!' || c == u'.' || c == u'?';
}

// The range covers the story that holds the caret, not the position a caller is working on.
// PrevWordStart and NextWordStart use it so as not to step from one story into another.
void TDoc::GetNavigationRange(TDocRange& out)
{
    const TStory story = StoryOfParagraph(m_select->Caret.Paragraph);
    const int32_t first = FirstParagraphOfStory(story);
    // A last paragraph before the first is raised to the first, so the range never runs backwards.
    const int32_t last = std::max(first, LastParagraphOfStory(story));
    MakeRange(first, 0, last, ParagraphLength(std::min(last, ParagraphCount() - 1)), out);
}

// Looks back from the character before the position: over spaces, then over either a run of
// punctuation or the letters of one word. In "foo bar" offset 7 gives 4, and offset 4 gives 0.
TDocPosition TDoc::PrevWordStart(const TDocPosition& position)
{
    TDocRange navigation;
    GetNavigationRange(navigation);
    TDocPosition result = position;
    if (position.Offset <= 0) {
        // From the start of a paragraph the step goes to the last character of the one before. In
        // the first paragraph of the story the position is returned unchanged.
        if (position.Paragraph > navigation.Start.Paragraph)
            MakePosition(position.Paragraph - 1, ParagraphLength(position.Paragraph - 1) - 1, result);
        return result;
    }
    TPar& par = *Paragraph(position.Paragraph);
    const std::vector<int32_t> symbols = par.SymbolCharPositions();
    const TParText text(par);
    auto punct = [&](int32_t k) {
        return IsPunctuationChar(text[k]) || IsSymbolAt(symbols, k);
    };
    int32_t k = std::min(position.Offset, par.Length()) - 1;
    while (k > 0 && SpaceChars().Contains(text[k]))
        --k;
    bool breakMark = false;
    bool moved = false;
    // Punctuation next to punctuation is taken as one run. The run ends early once a break
    // character has been stepped over.
    while (k > 0 && punct(k) && punct(k - 1)) {
        --k;
        moved = true;
        if (BreakChars().Contains(text[k + 1])) {
            breakMark = true;
            break;
        }
    }
    // Only when no run was crossed; otherwise the word before the punctuation would be swallowed
    // too.
    if (!breakMark && !moved)
        while (k > 0 && !IsWordDelimiter(text[k]) && !IsSymbolAt(symbols, k) &&
               host::IsAlphaNumericChar(text[k - 1]))
            --k;
    auto delimiterAt = [&](int32_t i) {
        return IsWordDelimiter(text[i]) || IsSymbolAt(symbols, i);
    };
    // The scan can land on a symbol whose code is a letter. With a symbol at 0 followed by "ab",
    // offset 3 runs back to 0, and this moves the result to 1, where the word begins.
    if (position.Offset - k > 1 && delimiterAt(k) && !delimiterAt(k + 1))
        ++k;
    MakePosition(position.Paragraph, k, result);
    if (Services().Options().WebAddressesAsWords()) {
        // A position inside a web address goes back to the start of the address, so that it counts
        // as one word.
        const TTextSpan address = model::GetWebAddressAt(text.Data(), par.Length(), k);
        if (address.Length > 0 && address.Start < k)
            result.Offset = address.Start;
    }
    return result;
}

// Passes the rest of the current word, or a run of punctuation if it starts on one, and then the
// spaces that follow. With the comma as a delimiter, "foo, bar" gives 3 from offset 0 and 5 from
// offset 3.
TDocPosition TDoc::NextWordStart(const TDocPosition& position)
{
    TDocRange navigation;
    GetNavigationRange(navigation);
    TDocPosition result = position;
    int32_t paragraph = position.Paragraph;
    int32_t k = position.Offset;
    int32_t length = ParagraphLength(paragraph);
    if (paragraph >= navigation.End.Paragraph && k >= length)
        return result;
    // From the paragraph's last character the next stop is the start of the next paragraph, or the
    // very end when the story has no more.
    if (k == length - 1) {
        if (paragraph < navigation.End.Paragraph)
            MakePosition(paragraph + 1, 0, result);
        else
            MakePosition(paragraph, length, result);
        return result;
    }
    // An offset at or past the end counts as the start of the next paragraph. There is one, since
    // the end of the story has returned above.
    if (k >= length) {
        ++paragraph;
        k = 0;
        length = ParagraphLength(paragraph);
    }
    TPar& par = *Paragraph(paragraph);
    const std::vector<int32_t> symbols = par.SymbolCharPositions();
    const TParText text(par);
    const int32_t start = k;
    for (;;) {
        if (k >= length - 1 || IsWordDelimiter(text[k]) || IsSymbolAt(symbols, k))
            break;
        // A character that is neither alphanumeric nor a delimiter is passed and ends the word.
        ++k;
        if (!host::IsAlphaNumericChar(text[k - 1]))
            break;
    }
    // Nothing was passed, so the start was on a delimiter or on the paragraph's last character. A
    // break character is stepped over when it comes first, but stops a run already begun.
    if (k == start) {
        bool passed = false;
        while (k < length - 1 && (IsPunctuationChar(text[k]) || IsSymbolAt(symbols, k))) {
            if (BreakChars().Contains(text[k])) {
                if (!passed)
                    ++k;
                break;
            }
            ++k;
            passed = true;
        }
    }
    while (k < length - 1 && SpaceChars().Contains(text[k]))
        ++k;
    MakePosition(paragraph, k, result);
    // The address is looked up at the original offset, which has no meaning in the text once the
    // scan has moved to another paragraph.
    if (Services().Options().WebAddressesAsWords() && paragraph == position.Paragraph) {
        const TTextSpan address = model::GetWebAddressAt(text.Data(), length, position.Offset);
        if (address.Length > 0 && k < address.Start + address.Length) {
            // The next word after the address's last character, as without the option.
            int32_t j = address.Start + address.Length;
            while (j < length - 1 && SpaceChars().Contains(text[j]))
                ++j;
            result.Offset = j;
        }
    }
    return result;
}

TDocSpan TDoc::GetWordAt(const TDocPosition& position)
{
    TPar& par = *Paragraph(position.Paragraph);
    const std::vector<int32_t> symbols = par.SymbolCharPositions();
    const TParText text(par);
    const TTextSpan span = model::GetWordAt(text.Data(), par.Length(), position.Offset, symbols);
    TDocSpan out;
    MakePosition(position.Paragraph, span.Start, out.Position);
    out.Length = span.Length;
    return out;
}

TDocSpan TDoc::GetWebAddressAt(const TDocPosition& position)
{
    TPar& par = *Paragraph(position.Paragraph);
    const TParText text(par);
    const TTextSpan span = model::GetWebAddressAt(text.Data(), par.Length(), position.Offset);
    TDocSpan out;
    // Without an address the result is an empty span at the position itself, so callers test the
    // length.
    MakePosition(position.Paragraph, span.Length ? span.Start : position.Offset, out.Position);
    out.Length = span.Length;
    return out;
}

TDocSpan TDoc::GetFilePathAt(const TDocPosition& position)
{
    TPar& par = *Paragraph(position.Paragraph);
    const std::vector<int32_t> symbols = par.SymbolCharPositions();
    const TParText text(par);
    const TTextSpan span = model::GetFilePathAt(text.Data(), par.Length(), position.Offset, symbols);
    TDocSpan out;
    MakePosition(position.Paragraph, span.Length ? span.Start : position.Offset, out.Position);
    out.Length = span.Length;
    return out;
}

TDocSpan TDoc::GetAddressAt(const TDocPosition& position)
{
    // A web address wins over a file path covering the same position.
    const TDocSpan web = GetWebAddressAt(position);
    return web.Length > 0 ? web : GetFilePathAt(position);
}

TDocSpan TDoc::GetAddressOrWordAt(const TDocPosition& position)
{
    const TDocSpan address = GetAddressAt(position);
    return address.Length > 0 ? address : GetWordAt(position);
}

// Tells whether the span is a list number such as "3." or "iv)": a single letter, digits or a
// Roman numeral, at the start of the paragraph or after a break character, with a closing mark
// right behind. The mark is not part of the span.
bool TDoc::IsEnumerator(const TDocSpan& span)
{
    if (span.Length <= 0)
        return false;
    TPar& par = *Paragraph(span.Position.Paragraph);
    const TParText text(par);
    const int32_t start = span.Position.Offset;
    if (start > 0 && !BreakChars().Contains(text[start - 1]))
        return false;
    const std::u16string word(text.Data() + start, size_t(span.Length));
    const bool singleLetter = span.Length == 1 && host::IsAlphaChar(word[0]);
    if (!singleLetter) {
        const bool digits =
            std::all_of(word.begin(), word.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
        // Only ASCII letters are raised, which is enough for Roman numerals.
        std::u16string upper = word;
        for (char16_t& c : upper)
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - 32);
        if (!digits && RomanToInt(upper, -1) <= 0)
            return false;
    }
    const int32_t after = start + span.Length;
    return after < par.Length() && (text[after] == u')' || text[after] == u'.');
}

/// A word spelled as single characters each followed by a full stop ("e.g.").
static bool IsDottedAbbreviation(std::u16string_view word)
{
    int dots = 0;
    bool expectDot = true;
    // Runs from the end, where a stop is expected first. "e.g." gives stop, g, stop, e and so two
    // stops; "Mr." fails at the M, where a stop was due. Digits are refused, so "1.2." does not
    // count.
    for (size_t i = word.size(); i-- > 0;) {
        const char16_t c = word[i];
        if (expectDot) {
            if (c != u'.')
                return false;
            ++dots;
        } else if (c == u'.' || (c >= u'0' && c <= u'9'))
            return false;
        expectDot = !expectDot;
    }
    return dots >= 2;
}

// Works through a series of tests in which the first that applies decides. It steps back over
// opening marks and spaces to the end of the previous text, and judges by the word and the
// punctuation found there whether a sentence ended.
bool TDoc::IsSentenceStart(const TDocPosition& position)
{
    TPar& par = *Paragraph(position.Paragraph);
    const int32_t length = par.Length();
    std::u16string text;
    {
        // The text is copied so that this object is gone before the word functions called below
        // create their own.
        const TParText scratch(par);
        text.assign(scratch.Data(), size_t(length));
    }
    // Besides quotes these are the inverted exclamation and question marks, which open a sentence
    // in Spanish.
    auto opener = [](char16_t c) {
        return QuoteChars().Contains(c) || c == 0x00A1 || c == 0x00BF;
    };
    int32_t q = std::min(position.Offset, length);
    while (q > 0 && opener(text[size_t(q - 1)]))
        --q;
    if (q == 0)
        return true;
    // A star or a symbol font character followed by a space or tab at the start of the paragraph
    // is a typed bullet, so the text after it starts a sentence.
    if (q == 2 && length >= 2 && SpaceOrTabChars().Contains(text[1])) {
        TCharFormat first;
        par.CharFormatAt(0, first);
        if (text[0] == u'*' || IsSymbolFont(TFontHandle(uint32_t(first[CharAttr::Font]))))
            return true;
    }
    // Without a space or control character before it, the position is inside running text.
    if (!SpaceOrControlChars().Contains(text[size_t(q - 1)]))
        return false;
    // Afterwards q is just past the last character that is neither space nor quote; the tests
    // below look at that character.
    while (q > 0 && (SpaceOrControlChars().Contains(text[size_t(q - 1)]) ||
                     QuoteChars().Contains(text[size_t(q - 1)])))
        --q;
    if (q == 0)
        return true;
    TDocPosition at;
    MakePosition(position.Paragraph, q, at);
    const TDocPosition p = PrevWordStart(at);
    if (ComparePositions(p, at) >= 0 || p.Paragraph < position.Paragraph)
        return true;

    // The word there, with page breaks, hyphens and full stops as word characters.
    const bool delimiters[3] = {IsWordDelimiter(0x000C), IsWordDelimiter(u'-'), IsWordDelimiter(u'.')};
    // With these as word characters "e.g." comes back as one word. The table is shared with the
    // other word functions, so the old bits must be put back before anything else looks for words,
    // and no return may come in between.
    SetDelimiterBit(0x000C, false);
    SetDelimiterBit(u'-', false);
    SetDelimiterBit(u'.', false);
    const TDocSpan word = GetWordAt(p);
    SetDelimiterBit(0x000C, delimiters[0]);
    SetDelimiterBit(u'-', delimiters[1]);
    SetDelimiterBit(u'.', delimiters[2]);
    int32_t end = word.Position.Offset + word.Length;
    // Extends the word to the next space and takes in its closing punctuation, so that the
    // abbreviation tests see the stops.
    while (end < length && !SpaceOrControlChars().Contains(text[size_t(end)]) &&
           !IsSentenceEnd(text[size_t(end)]))
        ++end;
    while (end < length && IsSentenceEnd(text[size_t(end)]))
        ++end;
    const int32_t wordStart = word.Position.Offset;
    if (end <= wordStart)
        return true;
    // Read again with the normal delimiters: for "2. Text" this gives "2" with the stop behind it,
    // as IsEnumerator needs, while the wider word includes the stop.
    TDocSpan plainWord = GetWordAt(p);
    if (IsEnumerator(plainWord) || IsEnumerator(word))
        return true;
    if (wordStart == 0 && text[0] == 0x0010)
        return true;
    const char16_t before = text[size_t(q - 1)];
    if (!IsSentenceEnd(before))
        return false;
    // In "Stop!" he said, the quote follows an exclamation mark, and the sentence goes on. After a
    // full stop the quote does not prevent a new sentence.
    if (end < length && QuoteChars().Contains(text[size_t(end)]) && before != u'.')
        return false;
    // Three dots are read as a pause, not as an end.
    if (q >= 3 && text.compare(size_t(q - 3), 3, u"...") == 0)
        return false;
    const TLanguageId language = LanguageAt(position.Paragraph, q);
    // The same pause written with spaces, as in ". . .", tested for this primary language alone.
    if (PrimaryLanguage(language) == 9 && q > 4 && text[size_t(q - 1)] == u'.' &&
        SpaceChars().Contains(text[size_t(q - 2)]) && text[size_t(q - 3)] == u'.' &&
        SpaceChars().Contains(text[size_t(q - 4)]) && text[size_t(q - 5)] == u'.')
        return false;
    const std::u16string_view extended(text.data() + wordStart, size_t(end - wordStart));
    if (IsDottedAbbreviation(extended))
        return false;
    // The exception list is asked only about a word that stands free on its left, in the language
    // of that word.
    if ((wordStart == 0 || SpaceOrControlChars().Contains(text[size_t(wordStart - 1)])) &&
        Services().Language().IsAutocorrectException(LanguageAt(position.Paragraph, wordStart + 1), extended))
        return false;
    return true;
}

// Starts from the word at the position, widens it backwards to a sentence start and forwards to
// the next one, then trims the end. The result stays within one paragraph.
void TDoc::GetSentenceAt(const TDocPosition& position, TDocRange& out)
{
    const int32_t paragraph = position.Paragraph;
    const int32_t length = ParagraphLength(paragraph);
    TDocSpan word = GetWordAt(position);
    const TDocSpan firstWord = word;
    if (IsEnumerator(word)) {
        TDocPosition past;
        // Skips the number and its closing mark: for "3. Text" the search goes on at offset 2.
        MakePosition(paragraph, word.Position.Offset + word.Length + 1, past);
        word = GetWordAt(past);
    }
    TDocPosition start;
    TDocPosition end;
    if (word.Length == 0) {
        if (position.Offset < length - 1)
            start = NextWordStart(position);
        else
            MakePosition(paragraph, length - 1, start);
        end = start;
    } else {
        start = word.Position;
        MakePosition(paragraph, word.Position.Offset + word.Length, end);
    }
    // Moves the end past the word's last character, so the forward search does not begin at the
    // sentence's own start.
    end.Offset = std::min(end.Offset + 1, length);
    while (start.Offset > 0 && start.Paragraph == paragraph && !IsSentenceStart(start)) {
        const TDocPosition previous = PrevWordStart(start);
        // Stops if stepping back makes no progress, which would otherwise loop for ever.
        if (previous.Paragraph != paragraph || previous.Offset >= start.Offset)
            break;
        start = previous;
    }
    if (start.Offset > 0) {
        const TDocPosition previous = PrevWordStart(start);
        if (previous.Paragraph == paragraph) {
            const TDocSpan before = GetWordAt(previous);
            // If the position was on a list number, the number becomes part of the sentence again.
            if (IsEnumerator(before) && firstWord.Position.Offset != word.Position.Offset)
                start.Offset = before.Position.Offset;
        }
    }
    if (end.Offset <= start.Offset)
        end.Offset = start.Offset + 1;
    TPar& par = *Paragraph(paragraph);
    std::u16string text;
    {
        const TParText scratch(par);
        text.assign(scratch.Data(), size_t(length));
    }
    auto opener = [](char16_t c) {
        return QuoteChars().Contains(c) || c == 0x00A1 || c == 0x00BF;
    };
    // IsSentenceStart accepts a position behind opening marks, so these are added to the sentence
    // here.
    while (start.Offset > 0 && opener(text[size_t(start.Offset - 1)]))
        --start.Offset;
    while (end.Offset < length && end.Offset > 0 && opener(text[size_t(end.Offset - 1)]))
        ++end.Offset;
    while (end.Offset < length - 1 && !IsSentenceStart(end)) {
        const TDocPosition next = NextWordStart(end);
        if (next.Paragraph != paragraph || next.Offset <= end.Offset) {
            // No further word in this paragraph: the sentence runs up to the paragraph's last
            // character.
            end.Offset = length - 1;
            break;
        }
        end = next;
    }
    // The forward search stops where the next sentence begins, so the spaces in between are
    // dropped, but never past the start.
    while (end.Offset > start.Offset && SpaceOrControlChars().Contains(text[size_t(end.Offset - 1)]))
        --end.Offset;
    MakeRange(paragraph, start.Offset, paragraph, end.Offset, out);
}

// Writes the characters of a span as text. For breaks and tabs bit 2 gives caret codes, then bit
// 0x10 names in brackets, then bit 1 spaces; the first one set wins. A span reaching outside the
// paragraph is cut to it, and an unknown paragraph gives an empty string.
std::u16string TDoc::GetPlainText(const TDocSpan& span, uint32_t flags)
{
    std::u16string out;
    const int32_t paragraph = span.Position.Paragraph;
    if (paragraph < 0 || paragraph >= ParagraphCount())
        return out;
    TPar& par = *Paragraph(paragraph);
    const int32_t from = std::clamp(span.Position.Offset, 0, par.Length());
    const int32_t to = std::clamp(span.Position.Offset + span.Length, from, par.Length());
    std::vector<int32_t> symbols;
    if (flags & 0x40)
        symbols = par.SymbolCharPositions();
    const TParText text(par);
    for (int32_t i = from; i < to; ++i) {
        const char16_t c = text[i];
        // Comes before the switch, because a symbol's code says nothing about what it looks like.
        if ((flags & 0x40) && IsSymbolAt(symbols, i)) {
            out += u'*';
            continue;
        }
        switch (c) {
        case 2:
        case 3:
        case 6:
        case 7:
        case 8:
        case 9: {
            // Both tables are indexed by the code less 2. The null entries belong to 4 and 5,
            // which have a case of their own and never get here.
            static const char16_t* const codes[] = {u"^p", u"^b", nullptr, nullptr,
                                                    u"^n", u"^l", u"^m",   u"^t"};
            static const char16_t* const names[] = {
                u"<marque de paragraphe>", u"<saut de section>", nullptr,           nullptr,
                u"<saut de colonne>",      u"<saut de ligne>",   u"<saut de page>", u"<tabulation>"};
            if (flags & 2)
                out += codes[c - 2];
            else if (flags & 0x10) {
                // A paragraph mark is not named while the output is still empty.
                if (c != 2 || out.empty())
                    out += names[c - 2];
            } else if (flags & 1)
                out += u' ';
            else if (c == 8)
                out += u'\f';
            else if (c == 9)
                out += u'\t';
            else
                out += u"\r\n";
            break;
        }
        case 4:
        case 5:
            out += (flags & 1) ? u" " : u"\r\n";
            break;
        case 10:
            out += (flags & 2) ? u"^g" : (flags & 0x10) ? u"<image>" : u" ";
            break;
        case 11:
            out += (flags & 6) ? u'\u00A0' : u' ';
            break;
        case 12:
            // The mask is decimal 10, so either bit 2 or bit 8 keeps the hyphen non-breaking.
            out += (flags & 10) ? u'\u2011' : u'-';
            break;
        case 15:
            // Without bit 8 or 0x20 the optional hyphen leaves no trace in the text.
            if (flags & 8)
                out += u'\u00AD';
            else if (flags & 0x20)
                out += u' ';
            break;
        case u'^':
            // Doubled where caret codes are written, so that a real caret cannot be taken for the
            // start of a code.
            out += (flags & 2) ? u"^^" : u"^";
            break;
        case 0x2002:
        case 0x2003:
        case 0x2005:
            out += (flags & 1) ? u' ' : c;
            break;
        default:
            // Remaining control characters become spaces under bits 1, 2 and 0x10, and pass
            // unchanged otherwise.
            out += c < 32 && (flags & 0x13) ? u' ' : c;
            break;
        }
    }
    return out;
}

std::u16string TDoc::GetRangeText(const TDocRange& range, uint32_t flags)
{
    const int32_t paragraph = range.Start.Paragraph;
    if (paragraph < 0 || paragraph >= ParagraphCount())
        return {};
    // Only the first paragraph is read. A range that goes on beyond it ends before the paragraph's
    // last character, so no break is added.
    const int32_t end = range.End.Paragraph == paragraph ? range.End.Offset : ParagraphLength(paragraph) - 1;
    TDocSpan span;
    span.Position = range.Start;
    span.Length = std::max(0, end - range.Start.Offset);
    return GetPlainText(span, flags);
}

std::u16string TDoc::GetMultiParagraphText(const TDocRange& range, uint32_t flags)
{
    std::u16string out;
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < ParagraphCount(); ++p) {
        TDocSpan span;
        MakePosition(p, p == range.Start.Paragraph ? range.Start.Offset : 0, span.Position);
        // Here paragraphs before the last are taken in full, and their closing characters supply
        // the separators: with no flags, a paragraph mark between two of them becomes a carriage
        // return and line feed.
        const int32_t end = p == range.End.Paragraph ? range.End.Offset : ParagraphLength(p);
        span.Length = std::max(0, end - span.Position.Offset);
        out += GetPlainText(span, flags);
    }
    return out;
}

} // namespace model
