/*
 * Builds the marked-up text that shows a search occurrence within its surroundings.
 * BuildResultSnippet picks the spans before, in and after the match; SnippetText reads each from
 * at most two paragraphs, TrimSnippet shortens it, and Escaped prepares it for the markup. The
 * side tells which end survives a cut: the context before the match keeps its end, the other two
 * keep their start.
 */
#include "panels/search/ResultSnippets.h"

#include "host/locale/CaseMap.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "platform/controls/THyperBox.h"

#include <algorithm>

namespace panels::search {

using namespace editing::search;

namespace {

/// A whole word is cut only while at least this many characters stand before it (after it when the
/// end is kept).
constexpr size_t MinimumKept = 9;
/// Breaks as spaces, inline objects as an asterisk.
constexpr uint32_t SnippetTextFlags = 0x01 | 0x40;

bool IsWordChar(char16_t c)
{
    return host::IsAlphaNumericChar(c);
}

std::u16string RangeText(model::TDoc& doc, TSearchPosition from, TSearchPosition to)
{
    // Equal or reversed positions give an empty text, so callers may pass a span that begins at or
    // past the end of a paragraph's text.
    if (!(from < to))
        return {};
    model::TDocRange range;
    model::MakeRange(from.Paragraph, from.Offset, to.Paragraph, to.Offset, range);
    return doc.GetRangeText(range, SnippetTextFlags);
}

/// The paragraph's length without its end mark.
int32_t TextLength(model::TDoc& doc, int32_t paragraph)
{
    return std::max(0, doc.ParagraphLength(paragraph) - 1);
}

// Trims the end away from the kept side. Text made only of spaces becomes empty, and SnippetText
// then adds no line break for it.
std::u16string TrimmedSpaces(std::u16string text, TSnippetSide side)
{
    if (side == TSnippetSide::KeepStart) {
        while (!text.empty() && text.back() == u' ')
            text.pop_back();
    } else {
        const size_t first = text.find_first_not_of(u' ');
        text.erase(0, first == std::u16string::npos ? text.size() : first);
    }
    return text;
}

/// The document's text made safe for the markup; the carriage returns joining paragraphs stay the
/// line ends they stand for.
std::u16string Escaped(std::u16string_view text)
{
    // The loop below uses one index for both strings, so it relies on escaping that replaces
    // characters one for one.
    std::u16string safe = platform::EscapeHyperText(text);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\r')
            safe[i] = platform::hyper::LineEnd;
    return safe;
}

} // namespace

std::u16string TrimSnippet(std::u16string_view text, TSnippetSide side)
{
    if (text.size() <= SnippetPieceLength)
        return std::u16string(text);
    std::u16string out(text);
    const bool keepStart = side == TSnippetSide::KeepStart;
    while (out.size() > SnippetPieceLength) {
        const char16_t edge = keepStart ? out.back() : out.front();
        size_t drop = 1;
        if (IsWordChar(edge)) {
            // The word at the cut edge and the character that parts it from the rest go together.
            size_t run = 0;
            // Were 60 characters still too many, a word of 5 at the edge would leave 55, at least
            // 9, so 6 characters go. A word of 55 would leave only 5, so a single character goes
            // and the loop looks again.
            while (run < out.size() && IsWordChar(keepStart ? out[out.size() - 1 - run] : out[run]))
                ++run;
            if (out.size() - run >= MinimumKept)
                drop = run + 1;
        }
        if (keepStart)
            out.erase(out.size() - drop);
        else
            out.erase(0, drop);
    }
    // The marker comes after the cut, so a shortened text may exceed the piece length by up to
    // five characters.
    return keepStart ? out + u" ... " : u"\u00A0...\u00A0" + out;
}

std::u16string SnippetText(model::TDoc& doc, const TSearchSpan& span, TSnippetSide side)
{
    if (span.Start.Paragraph == span.End.Paragraph)
        return TrimSnippet(RangeText(doc, span.Start, span.End), side);
    if (side == TSnippetSide::KeepStart) {
        const int32_t paragraph = span.Start.Paragraph;
        std::u16string first = RangeText(doc, span.Start, {paragraph, TextLength(doc, paragraph)});
        // A first paragraph that is already too long is cut by itself, so the next one need not be
        // read.
        if (first.size() > SnippetPieceLength)
            return TrimSnippet(first, side);
        const int32_t next = paragraph + 1;
        const TSearchPosition nextEnd =
            next == span.End.Paragraph ? span.End : TSearchPosition{next, TextLength(doc, next)};
        const std::u16string more = TrimmedSpaces(RangeText(doc, {next, 0}, nextEnd), side);
        // Even after nothing, a line break keeps the next paragraph's words from joining the last.
        if (!more.empty())
            first += u'\r' + more;
        return TrimSnippet(first, side);
    }
    // The mirror of the branch above: the last paragraph comes first, and the one before it is put
    // in front only when there is room.
    const int32_t paragraph = span.End.Paragraph;
    std::u16string last = RangeText(doc, {paragraph, 0}, span.End);
    if (last.size() > SnippetPieceLength)
        return TrimSnippet(last, side);
    const int32_t previous = paragraph - 1;
    const TSearchPosition previousStart =
        previous == span.Start.Paragraph ? span.Start : TSearchPosition{previous, 0};
    const std::u16string more =
        TrimmedSpaces(RangeText(doc, previousStart, {previous, TextLength(doc, previous)}), side);
    if (!more.empty())
        last = more + u'\r' + last;
    return TrimSnippet(last, side);
}

std::u16string BuildResultSnippet(model::TDoc& doc, const TSearchSpan& occurrence)
{
    using namespace platform::hyper;
    const TSearchPosition start = occurrence.Start;
    const TSearchPosition end = occurrence.End;
    const model::TStory story = doc.StoryOfParagraph(start.Paragraph);
    // At a paragraph's start the context comes from the previous paragraph, but never from before
    // the story's first one. At the very start of a story the span is empty.
    const int32_t before =
        start.Offset > 0 ? start.Paragraph : std::max(start.Paragraph - 1, doc.FirstParagraphOfStory(story));
    const int32_t lastOfStory = doc.LastParagraphOfStory(doc.StoryOfParagraph(end.Paragraph));
    // Likewise, a match that reaches the end of its paragraph's text takes its context from the
    // next one, up to the story's last.
    const int32_t after = end.Offset < TextLength(doc, end.Paragraph)
                              ? end.Paragraph
                              : std::min(end.Paragraph + 1, lastOfStory);
    // Trimming comes before escaping, and the codes below are added after it, so escaping cannot
    // alter them.
    const std::u16string match = Escaped(SnippetText(doc, occurrence, TSnippetSide::KeepStart));
    const std::u16string contextBefore =
        Escaped(SnippetText(doc, {{before, 0}, start}, TSnippetSide::KeepEnd));
    const std::u16string contextAfter =
        Escaped(SnippetText(doc, {end, {after, TextLength(doc, after)}}, TSnippetSide::KeepStart));
    std::u16string text;
    // The same code stands before and after each piece, and the pairs are written even around an
    // empty context.
    text += char16_t(Grey);
    text += contextBefore;
    text += char16_t(Grey);
    text += char16_t(Bold);
    text += match;
    text += char16_t(Bold);
    text += char16_t(Grey);
    text += contextAfter;
    text += char16_t(Grey);
    return text;
}

} // namespace panels::search
