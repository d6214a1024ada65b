// The paragraphs that collapsed headings hide, and the questions layout,
// painting and editing ask about hidden paragraphs.

#include "model/TDoc.h"

#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <algorithm>

namespace model {

// Levels below this one are headings, and a smaller number stands higher, so a paragraph belongs
// under the nearest heading before it with a smaller level.
constexpr int8_t BodyTextLevel = 9;
constexpr int32_t CollapseDisabled = 2;

bool TDoc::IsCollapsibleHeading(int32_t paragraph) const
{
    if (Services().Options().CollapseOption() == CollapseDisabled)
        return false;
    // The last paragraph has nothing below it to hide, and leaving it out lets the code below read
    // paragraph + 1.
    if (paragraph < 0 || paragraph >= LastParagraphOfStory(TStory::Main) || IsInTable(paragraph))
        return false;
    const int8_t level = Paragraph(paragraph)->Format().OutlineLevel;
    const int8_t next = Paragraph(paragraph + 1)->Format().OutlineLevel;
    if (next > level)
        return true;
    // A table hides whole whatever levels its cells carry: a level 2 heading before a table whose
    // first cell has level 1 fails the test above but can still collapse.
    return level < BodyTextLevel && IsInTable(paragraph + 1);
}

int32_t TDoc::CollapsedRanges()
{
    if (!GetStateFlag(TStateFlag::CollapsedHeadingsStale))
        return int32_t(m_hiddenRanges.size());
    // The flag is cleared and the list filled before HiddenRangesRebuilt is called, so a query
    // made during that call gets the finished list and starts no second rebuild.
    SetStateFlag(TStateFlag::CollapsedHeadingsStale, false);
    m_hiddenRanges.clear();
    const int32_t mainCount = StoryParagraphCount(TStory::Main);
    for (int32_t i = 0; i < mainCount;) {
        const TParFormat& heading = Paragraph(i)->Format();
        if (heading.Collapsed <= 0 || heading.OutlineLevel >= BodyTextLevel || IsInTable(i)) {
            ++i;
            continue;
        }
        // n ends one past the last hidden paragraph. With levels 0 (collapsed), 1, 9, 0 it stops
        // at 3, and the range stored is 1 to 2.
        int32_t n = i + 1;
        while (n < mainCount) {
            if (IsInTable(n)) {
                TDocRange table;
                TableRange(n, table);
                // The lower bound n + 1 keeps the loop moving even if the table range comes back
                // empty.
                n = std::max(n + 1, table.End.Paragraph + 1); // a whole table hides with its heading
            } else if (Paragraph(n)->Format().OutlineLevel > heading.OutlineLevel) {
                ++n;
            } else {
                break;
            }
        }
        n = std::min(n, mainCount);
        if (n - i > 1)
            m_hiddenRanges.push_back({i + 1, n - 1});
        // The scan resumes after the hidden stretch, so a collapsed heading inside it gets no
        // range of its own. The ranges are therefore ascending and never overlap.
        i = n;
    }
    Services().Editing().HiddenRangesRebuilt(*this);
    return int32_t(m_hiddenRanges.size());
}

void TDoc::CollapsedRangeOf(int32_t paragraph, int32_t& first, int32_t& last)
{
    first = -1;
    last = -1;
    if (!m_window || CollapsedRanges() == 0)
        return;
    for (auto it = m_hiddenRanges.rbegin(); it != m_hiddenRanges.rend(); ++it)
        if (it->First <= paragraph && paragraph <= it->Last) {
            first = it->First;
            last = it->Last;
            return;
        }
}

bool TDoc::IsNoteHiddenByCollapse(int32_t paragraph)
{
    if (CollapsedRanges() == 0 || !IsNoteParagraph(paragraph))
        return false;
    TDocPosition start;
    StartOfParagraph(paragraph, start);
    TDocEditingServices& editing = Services().Editing();
    TField* note = editing.FieldOfKindAt(*this, start, ObjectKind::Note);
    if (!note || !note->Partner)
        return false;
    // A note's text lies outside the main story, so it hides when the paragraph holding its
    // reference does.
    const int32_t reference = editing.GetFieldRange(*this, *note->Partner).Start.Paragraph;
    int32_t first = 0;
    int32_t last = 0;
    CollapsedRangeOf(reference, first, last);
    return first >= 0;
}

int32_t TDoc::VisibleParagraphAtOrBefore(int32_t paragraph)
{
    int32_t first = 0;
    int32_t last = 0;
    CollapsedRangeOf(paragraph, first, last);
    // The paragraph just before a range is the collapsed heading itself, which stays visible.
    if (first >= 0)
        return first - 1;
    while (paragraph > 0 && IsNoteHiddenByCollapse(paragraph))
        --paragraph;
    return paragraph;
}

void TDoc::VisiblePositionAtOrBefore(const TDocPosition& position, TDocPosition& out)
{
    out = position;
    const int32_t visible = VisibleParagraphAtOrBefore(position.Paragraph);
    // A position in a hidden paragraph moves to the end of the visible one; any other keeps its
    // offset.
    if (visible != position.Paragraph)
        MakePosition(visible, ParagraphLength(visible), out);
}

bool TDoc::IsParagraphHidden(int32_t paragraph)
{
    if (IsHiddenCellParagraph(paragraph))
        return true;
    int32_t first = 0;
    int32_t last = 0;
    CollapsedRangeOf(paragraph, first, last);
    return first >= 0 || IsNoteHiddenByCollapse(paragraph);
}

} // namespace model
