/*
 * Finds where the selected text recurs and can turn those places into the selection. Track checks
 * the selection, compiles its text into a matcher and sets the paragraphs to visit; Scan then
 * works through them one at a time and can stop and resume between calls; SelectOccurrences is
 * open once Scan has finished. The next paragraph doubles as the running flag, with -1 meaning
 * idle or done. Word tests in Track and ScanParagraph run with apostrophes switched to delimiters,
 * a setting outside this class that is put back afterwards.
 */
#include "editing/search/OccurrenceMarker.h"

#include "host/locale/CaseMap.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/Words.h"
#include "editing/search/DocumentSearch.h"
#include "editing/search/SearchPattern.h"

namespace editing::search {

namespace {

/// Apostrophes end words while the marker decides; the option's choice comes back after.
class TApostrophesAsDelimiters {
public:
    // The present choice is read by asking about the character itself, and the initialiser runs
    // before the body changes the setting.
    TApostrophesAsDelimiters() : m_were(model::IsWordDelimiter(u'\''))
    {
        model::SetApostrophesAsDelimiters(true);
    }
    // Runs on each way out of the scope, so the early return in Track also restores the choice.
    ~TApostrophesAsDelimiters() { model::SetApostrophesAsDelimiters(m_were); }
    // A copy would restore the choice at its own end, while the first object still counts on the
    // changed one.
    TApostrophesAsDelimiters(const TApostrophesAsDelimiters&) = delete;
    TApostrophesAsDelimiters& operator=(const TApostrophesAsDelimiters&) = delete;

private:
    bool m_were;
};

/// A word boundary lies between the positions `at - 1` and `at` of a paragraph's text (its end mark
/// last).
bool AtBoundary(std::u16string_view text, int32_t at)
{
    // The last index holds the end mark, so in a text of size 4 the positions 0, 3 and 4 are
    // boundaries. This also keeps both lookups below inside the text.
    if (at <= 0 || at >= int32_t(text.size()) - 1)
        return true;
    return model::IsWordDelimiter(text[size_t(at) - 1]) || model::IsWordDelimiter(text[size_t(at)]);
}

/// The first and last characters of a tracked text that count: a ^ code is two characters.
bool FirstIsLetterOrDigit(std::u16string_view text)
{
    return !text.empty() && text[0] != u'^' && host::IsAlphaNumericChar(text[0]);
}

bool LastIsLetterOrDigit(std::u16string_view text)
{
    if (text.empty() || !host::IsAlphaNumericChar(text.back()))
        return false;
    // A letter right behind a ^ is read as the second half of a code: "cat" ends with a letter,
    // "cat^p" does not.
    return text.size() < 2 || text[text.size() - 2] != u'^';
}

bool HasLetterOrDigit(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'^') {
            // Steps over the code's second character too, so "^p^t" holds no letter while "^pa"
            // does.
            ++i;
            continue;
        }
        if (host::IsAlphaNumericChar(text[i]))
            return true;
    }
    return false;
}

} // namespace

TOccurrenceMarker::TOccurrenceMarker() = default;
TOccurrenceMarker::~TOccurrenceMarker() = default;

void TOccurrenceMarker::Clear()
{
    m_tracked.clear();
    m_matcher.reset();
    m_next = -1;
    m_finished = false;
    m_occurrences.clear();
}

bool TOccurrenceMarker::Track(model::TDoc& doc, bool matchCase)
{
    // Clearing first means a refused selection leaves the marker idle, not holding the former
    // text.
    Clear();
    if (!doc.Select().HasSingleSelection() || doc.View().IsSpotlightActive())
        return false;
    model::TDocRange range = doc.Select().Ranges().GetRange(0);
    const int32_t paragraph = range.Start.Paragraph;
    if (range.End.Paragraph != paragraph || range.End.Offset - range.Start.Offset > MaxTrackedLength ||
        range.End.Offset <= range.Start.Offset)
        return false;
    TDocSearchText text(doc);
    const std::u16string_view chars = text.Paragraph(paragraph);
    {
        // The switch lasts for these two tests: in "o'clock" a selected "clock" passes because the
        // apostrophe before it ends a word.
        TApostrophesAsDelimiters apostrophes;
        if (!AtBoundary(chars, range.Start.Offset) || !AtBoundary(chars, range.End.Offset))
            return false;
    }
    // A table cell's or row's end closing the range is not part of the text.
    if (range.End.Offset == int32_t(chars.size()) && chars.back() >= 4 && chars.back() <= 5)
        range.End.Offset -= 1;
    const std::u16string tracked = doc.GetRangeText(range, 2);
    if (!HasLetterOrDigit(tracked))
        return false;
    TFindPattern pattern;
    std::u16string detail;
    if (!CompileFindText(tracked, TPatternOptions{}, pattern, detail))
        return false;
    auto matcher = std::make_unique<TPatternMatcher>(pattern);
    if (!matcher->IsValid())
        return false;
    // Members are set only after the last check that can fail, so a false return leaves everything
    // cleared.
    m_tracked = tracked;
    m_matchCase = matchCase;
    m_letterAtStart = FirstIsLetterOrDigit(tracked);
    m_letterAtEnd = LastIsLetterOrDigit(tracked);
    m_matcher = std::move(matcher);
    model::TDocRange whole;
    doc.DocumentRange(whole);
    // From here Scanning() is true and Scan has work to do.
    m_next = whole.Start.Paragraph;
    m_last = whole.End.Paragraph;
    return true;
}

void TOccurrenceMarker::ScanParagraph(model::TDoc& doc, int32_t paragraph)
{
    // A fresh reader each time, because a reader keeps the text it last read and the document may
    // change between two calls of Scan.
    TDocSearchText text(doc);
    const std::u16string_view chars = text.Paragraph(paragraph);
    const int32_t length = int32_t(chars.size());
    const TSearchSpan scope{{paragraph, 0}, {paragraph, length}};
    TMatchOptions options;
    options.MatchCase = m_matchCase;
    TApostrophesAsDelimiters apostrophes;
    TSearchPosition at = scope.Start;
    while (at < scope.End) {
        const TMatchResult found = m_matcher->FindForward(text, at, scope, options);
        if (!found.Found || found.Occurrence.Start.Paragraph != paragraph)
            break;
        const int32_t start = found.Occurrence.Start.Offset;
        const int32_t end = found.Occurrence.End.Offset;
        // A tracked text that begins or ends with a letter or digit is found only as a whole word there.
        const bool cutBefore =
            m_letterAtStart && start > 0 && !model::IsWordDelimiter(chars[size_t(start) - 1]);
        const bool cutAfter =
            m_letterAtEnd && end < length - 1 && !model::IsWordDelimiter(chars[size_t(end)]);
        if (cutBefore || cutAfter) {
            // Goes on one position later, not at the end of the refused find. Tracking "a a" in
            // "xa a a", the find at 1 is cut by the x, and the whole one at 3 overlaps it.
            at = {paragraph, start + 1};
            continue;
        }
        m_occurrences.push_back(found.Occurrence);
        // After an accepted find the search goes on at its end, so the occurrences do not overlap.
        at = end > start ? found.Occurrence.End : TSearchPosition{paragraph, start + 1};
    }
}

bool TOccurrenceMarker::Scan(model::TDoc& doc, const std::function<bool()>& goOn)
{
    while (m_next >= 0) {
        if (m_next > m_last || m_next >= doc.ParagraphCount()) {
            m_next = -1;
            m_finished = true;
            return true;
        }
        // Moved on before the scan, so a stopped run resumes with the following paragraph and adds
        // nothing twice.
        const int32_t paragraph = m_next++;
        if (!doc.IsParagraphHidden(paragraph))
            ScanParagraph(doc, paragraph);
        // Asked after the paragraph, so each call gets at least one paragraph further. A stop
        // after the last one still returns false; the next call notices the end.
        if (!goOn())
            break;
    }
    return m_finished;
}

bool TOccurrenceMarker::SelectOccurrences(model::TDoc& doc)
{
    // One occurrence alone would be just the text the user selected.
    if (!m_finished || m_occurrences.size() < 2)
        return false;
    model::TCompoundFragment& selection = doc.Select().Ranges();
    selection.Reset();
    selection.SetCount(0);
    for (size_t i = 0; i < m_occurrences.size(); ++i) {
        const TSearchSpan& o = m_occurrences[i];
        model::TDocRange range;
        model::MakeRange(o.Start.Paragraph, o.Start.Offset, o.End.Paragraph, o.End.Offset, range);
        selection.InsertRangeAt(int32_t(i), range);
    }
    model::MakePosition(m_occurrences[0].Start.Paragraph, m_occurrences[0].Start.Offset, doc.Select().Caret);
    doc.Select().SelectionChanged();
    // Comes last, since the loop and the caret read the occurrences that this drops.
    Clear();
    return true;
}

} // namespace editing::search
