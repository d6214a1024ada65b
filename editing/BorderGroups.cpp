/*
 * Decides which neighbouring paragraphs are drawn as one bordered or shaded block. The range
 * search starts with the given paragraph and steps outwards, first up and then down, while the
 * next paragraph passes a scope test and a format comparison. Candidates are compared with the
 * starting paragraph, not with the neighbour accepted last, so small indent differences cannot add
 * up along a group. Results are paragraph indexes worked out afresh at each call.
 */
#include "editing/BorderGroups.h"

#include "editing/fields/FieldRegistry.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TParFormat.h"

#include <cstdlib>

namespace editing {

using namespace model;

namespace border_groups_detail {

/// Indents closer than this count as equal.
constexpr int32_t IndentTolerance = 4;

TField* ContainerAt(TDoc& doc, int32_t paragraph)
{
    TDocPosition start;
    StartOfParagraph(paragraph, start);
    return FieldOfKindAt(doc, start, ObjectKind::Container);
}

/// Paragraphs `inside` and `neighbour` (next to each other) lie in the same scope.
bool SameScope(TDoc& doc, int32_t inside, int32_t neighbour)
{
    if (neighbour < 0 || neighbour >= doc.ParagraphCount())
        return false;
    const TStory story = doc.StoryOfParagraph(inside);
    if (doc.StoryOfParagraph(neighbour) != story)
        return false;
    if (doc.IsInTable(inside))
        return doc.IsInTable(neighbour) && doc.InSameCell(inside, neighbour);
    switch (story) {
    case TStory::Main: {
        // A section ends with the paragraph that carries its break.
        const int32_t earlier = std::min(inside, neighbour);
        return doc.Paragraph(earlier)->GetEndedSection() == nullptr;
    }
    case TStory::HeadersFooters:
        return ContainerAt(doc, inside) == ContainerAt(doc, neighbour);
    default:
        return true;
    }
}

bool Matches(const TParFormat& p, const TParFormat& q, uint8_t kind)
{
    if (q.BorderSet != p.BorderSet)
        return false;
    // A candidate with a negative Background is refused for shading; two backgrounds of zero or
    // more need not be equal.
    if (kind == GroupKind::Shading && q.Background < 0)
        return false;
    // The limit itself separates: left indents of 100 and 103 match, 100 and 104 do not.
    if (std::abs(q.LeftIndent - p.LeftIndent) >= IndentTolerance ||
        std::abs(q.RightIndent - p.RightIndent) >= IndentTolerance)
        return false;
    // First-line indents may differ freely while neither is negative: 0 and 300 match, 0 and -200
    // do not.
    return std::abs(q.FirstIndent - p.FirstIndent) < IndentTolerance ||
           (q.FirstIndent >= 0 && p.FirstIndent >= 0);
}

} // namespace border_groups_detail

void ParagraphGroupRange(TDoc& doc, int32_t paragraph, uint8_t kind, int32_t& first, int32_t& last)
{
    using namespace border_groups_detail;
    // Both ends are set before the index check, so an index outside the document comes back as a
    // group of one.
    first = paragraph;
    last = paragraph;
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return;
    const TParFormat& own = doc.Paragraph(paragraph)->Format();
    while (SameScope(doc, paragraph, first - 1) && Matches(own, doc.Paragraph(first - 1)->Format(), kind))
        --first;
    while (SameScope(doc, paragraph, last + 1) && Matches(own, doc.Paragraph(last + 1)->Format(), kind))
        ++last;
}

void BorderGroupRange(TDoc& doc, int32_t paragraph, int32_t& first, int32_t& last)
{
    ParagraphGroupRange(doc, paragraph, GroupKind::Borders, first, last);
}

void ShadingGroupRange(TDoc& doc, int32_t paragraph, int32_t& first, int32_t& last)
{
    ParagraphGroupRange(doc, paragraph, GroupKind::Shading, first, last);
}

bool IsFirstOfBorderGroup(TDoc& doc, int32_t paragraph)
{
    using namespace border_groups_detail;
    // Paragraph 0 has no predecessor to compare with; an index outside the document also answers
    // true.
    if (paragraph <= 0 || paragraph >= doc.ParagraphCount())
        return true;
    return !SameScope(doc, paragraph, paragraph - 1) ||
           !Matches(doc.Paragraph(paragraph)->Format(), doc.Paragraph(paragraph - 1)->Format(),
                    GroupKind::Borders);
}

} // namespace editing
