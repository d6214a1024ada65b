#include "panels/search/FindPanelResults.h"

#include "model/NumberText.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "editing/search/DocumentSearch.h"
#include "panels/search/FindPanelText.h"
#include "panels/search/ResultSnippets.h"
#include "platform/controls/THyperBox.h"

#include <algorithm>

namespace panels::search {

using namespace editing::search;

void TPanelResults::Restart()
{
    Live = true;
    Next = {0, 0};
    Occurrences.clear();
    Wholes.clear();
    CollapsedParts.clear();
    // Snippets beyond the count are stale; they are overwritten as occurrences come.
}

void TPanelResults::Drop()
{
    Live = false;
    Next = {-1, 0};
}

/// The paragraph after the collapsed part that hides the position's paragraph (or the note text
/// whose reference such a part hides); -1 when nothing hides it.
static int32_t PastCollapsedPart(model::TDoc& doc, int32_t paragraph)
{
    int32_t first = -1, last = -1;
    doc.CollapsedRangeOf(paragraph, first, last);
    if (first >= 0)
        return last + 1;
    return doc.IsNoteHiddenByCollapse(paragraph) ? paragraph + 1 : -1;
}

/// Keeps each collapsed part of the searched paragraphs.
static void NoteCollapsedParts(model::TDoc& doc, const TSearchSpan& scope, TPanelResults& results)
{
    results.CollapsedParts.clear();
    if (doc.CollapsedRanges() == 0)
        return;
    for (int32_t p = scope.Start.Paragraph; p <= scope.End.Paragraph;) {
        int32_t first = -1, last = -1;
        doc.CollapsedRangeOf(p, first, last);
        if (first > 0 && last >= first) {
            results.CollapsedParts.push_back({{first, 0}, {last, doc.ParagraphLength(last)}});
            p = last + 1;
        } else {
            ++p;
        }
    }
}

bool SearchPanelSlice(model::TDoc& doc, const TPatternMatcher& matcher, bool matchCase,
                      TPanelResults& results, const std::function<bool()>& goOn, const TFindFormat* format)
{
    if (!results.Live)
        results.Restart();
    if (results.Next.Paragraph < 0)
        return true;
    model::TDocRange range;
    doc.DocumentRange(range);
    TSearchSpan scope{{range.Start.Paragraph, range.Start.Offset}, {range.End.Paragraph, range.End.Offset}};
    scope.End.Offset = std::max(scope.End.Offset, doc.ParagraphLength(scope.End.Paragraph));
    TDocSearchText text(doc);
    if (format)
        text.SetFormats(*format);
    TMatchOptions options;
    options.MatchCase = matchCase;
    TSearchPosition at = std::max(results.Next, scope.Start);
    const bool someCollapsed = doc.CollapsedRanges() > 0;
    while (true) {
        const TMatchResult found = matcher.FindForward(text, at, scope, options);
        if (!found.Found || !(at < found.Occurrence.End)) {
            results.Next = {-1, 0};
            NoteCollapsedParts(doc, scope, results);
            return true;
        }
        if (someCollapsed) {
            // The search goes on after the hidden part the occurrence reaches into.
            // An end at a paragraph's start takes no character of it.
            const TSearchSpan& o = found.Occurrence;
            const int32_t lastParagraph = o.End.Offset == 0 && o.End.Paragraph > o.Start.Paragraph
                                              ? o.End.Paragraph - 1
                                              : o.End.Paragraph;
            int32_t past = -1;
            for (int32_t p = o.Start.Paragraph; p <= lastParagraph && past < 0; ++p)
                past = PastCollapsedPart(doc, p);
            if (past >= 0) {
                at = std::max(found.Occurrence.End, TSearchPosition{past, 0});
                if (at.Paragraph > scope.End.Paragraph) {
                    results.Next = {-1, 0};
                    NoteCollapsedParts(doc, scope, results);
                    return true;
                }
                continue;
            }
        }
        const size_t index = results.Occurrences.size();
        results.Occurrences.push_back(found.Occurrence);
        results.Wholes.push_back(found.Whole);
        std::u16string snippet = BuildResultSnippet(doc, found.Occurrence);
        if (index < results.Snippets.size())
            results.Snippets[index] = std::move(snippet);
        else
            results.Snippets.push_back(std::move(snippet));
        at = found.Occurrence.End;
        if (!goOn()) {
            results.Next = at;
            return false;
        }
    }
}

int64_t TotalResults(const std::vector<TPanelDocument>& documents)
{
    int64_t total = 0;
    for (const TPanelDocument& document : documents)
        if (document.Results && document.Results->Live)
            total += int64_t(document.Results->Occurrences.size());
    return total;
}

static std::u16string ColourCode(char16_t code, uint32_t colour)
{
    return code + model::IntegerText(colour) + code;
}

std::u16string FindResultsText(const std::vector<TPanelDocument>& documents, const TResultsTextStyle& style,
                               bool& someListed)
{
    using namespace platform::hyper;
    someListed = false;
    std::u16string text;
    for (const TPanelDocument& document : documents) {
        const TPanelResults* results = document.Results;
        if (!results || !results->Live || (results->Occurrences.empty() && results->CollapsedParts.empty()))
            continue;
        const int32_t count = int32_t(results->Occurrences.size());
        const bool folded = style.MultiDocument && results->Folded;
        if (style.MultiDocument) {
            if (!text.empty())
                text += Rule;
            text += LineEnd;
            text += platform::FormatLink2(FindLink::Fold, document.Index,
                                          std::u16string(1, folded ? Expand : Collapse));
            std::u16string name = std::u16string(1, Bold) + platform::EscapeHyperText(document.Name) + Bold +
                                  u" " + Grey + u"(" + model::FormatThousands(count) + u")" + Grey;
            if (!folded)
                name += u"\u00A0:";
            text += std::u16string(1, SilentLink) + HeaderStart + model::IntegerText(FindLink::Fold) + u":" +
                    model::IntegerText(document.Index) + HeaderEnd + name + SilentLink;
            text += LineEnd;
            if (!folded)
                text += LineEnd;
        }
        if (count > 0 && count <= MaxListedResults)
            someListed = true;
        if (!folded && !results->CollapsedParts.empty()) {
            text += std::u16string(1, Bold) + u"Note :" + Bold + u" La recherche a omis les " +
                    platform::FormatLink2(FindLink::SelectCollapsed, document.Index,
                                          u"parties de document réduites (" +
                                              model::IntegerText(int32_t(results->CollapsedParts.size())) +
                                              u")") +
                    u"." + LineEnd +
                    platform::FormatLink2(FindLink::ExpandCollapsed, document.Index,
                                          u"Développer les parties de document réduites") +
                    u" (pour les inclure dans la recherche)." + LineEnd + LineEnd;
        }
        if (!folded && count > 0) {
            if (count <= MaxListedResults) {
                for (int32_t i = 0; i < count; ++i) {
                    text += ColourCode(Background, i % 2 == 0 ? style.BandColour : style.PanelColour);
                    text += model::IntegerText(i + 1) + u".\u00A0";
                    const std::u16string& snippet = size_t(i) < results->Snippets.size()
                                                        ? results->Snippets[size_t(i)]
                                                        : std::u16string();
                    text += platform::FormatLink2(FindLink::Occurrence + document.Index, i, snippet);
                    if (style.ReplaceLinks)
                        text += u" " + platform::FormatLink2(FindLink::Replace + document.Index, i,
                                                             ColourCode(Glyph, 21));
                    text += LineEnd;
                }
                if (style.MultiDocument)
                    text += ColourCode(Background, style.PanelColour) + u" ";
            } else {
                text += TooManyResultsText;
                text += LineEnd;
            }
        }
        text += LineEnd;
    }
    return text;
}

} // namespace panels::search
