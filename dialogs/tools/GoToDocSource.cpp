// The go-to window's answers over a real document: its pages and lines once laid out, its
// sections, its counted paragraphs (visible, with more than their end mark), its notes in the
// order of their stories and its tables, and the caret moves to each.

#include "dialogs/tools/GoToDialog.h"

#include "editing/EditingInternal.h"
#include "editing/LayoutView.h"
#include "editing/fields/FieldRegistry.h"
#include "layout/Caret.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <algorithm>

namespace dialogs {

namespace {

// Answers each question afresh from the document and keeps no list between calls, so line and
// field pointers are used only within the call that gathered them. Item numbers are 0-based
// indexes, while `Maximum` gives counts. `GoTo` and most of `GoToPrevious` turn an index into a
// position through `PositionOf`, and both end in `MoveTo`.
class TDocGoToSource final : public TGoToSource {
public:
    TDocGoToSource(model::TDoc& doc, bool paginate) : m_doc(doc), m_paginate(paginate) {}

    bool PageLayout() override { return m_doc.View().GetViewMode() == model::TViewMode::PageLayout; }

    int32_t Maximum(TGoToKind kind) override
    {
        switch (kind) {
        case TGoToKind::Page:
            // Only a source made for an action lays out the rest; otherwise the count below covers
            // just the pages laid out so far.
            if (m_paginate)
                layout::PaginateAll(m_doc);
            // At least one page is reported, even when none is laid out yet.
            return std::max(1, model::Services().View().LaidOutPageCount(m_doc));
        case TGoToKind::Section: {
            // The section ranges are brought up to date first, because `SectionIndex` finds a
            // section by paragraph number. The count is the index of the section holding the last
            // main-text paragraph, plus one.
            m_doc.Sections().UpdateSectionRanges();
            model::TDocRange main;
            m_doc.MainTextRange(main);
            return SectionIndex(main.End.Paragraph) + 1;
        }
        case TGoToKind::Paragraph:
            // One more than the counted paragraphs, matching `Current`, which gives the index past
            // the end when the caret stands after the last of them. With paragraphs 0, 2 and 5
            // counted, the maximum is 4, and `PositionOf` brings item index 3 back to paragraph 5.
            return int32_t(CountedParagraphs().size()) + 1;
        case TGoToKind::Line:
            if (m_paginate)
                layout::PaginateAll(m_doc);
            return int32_t(Lines().size());
        case TGoToKind::Footnote:
        case TGoToKind::Endnote:
            return int32_t(Notes(kind).size());
        case TGoToKind::Table:
            return int32_t(TableStarts().size());
        case TGoToKind::Bookmark:
            // Bookmarks are reached by name, so they have no count here and the result is 0.
            break;
        }
        return 0;
    }

    int32_t Current(TGoToKind kind) override
    {
        const model::TDocPosition caret = m_doc.Select().Caret;
        // A caret outside the document's paragraphs reads as item 0 whatever the kind, before any
        // paragraph is looked up with it.
        if (caret.Paragraph < 0 || caret.Paragraph >= m_doc.ParagraphCount())
            return 0;
        switch (kind) {
        case TGoToKind::Page:
            // A negative page number is raised to the first page.
            return std::max(0, editing::PageOfPosition(m_doc, caret));
        case TGoToKind::Section:
            m_doc.Sections().UpdateSectionRanges();
            return SectionIndex(caret.Paragraph);
        case TGoToKind::Paragraph: {
            const std::vector<int32_t> counted = CountedParagraphs();
            // A caret in an uncounted paragraph (hidden or empty) takes the index of the next
            // counted one. With 0, 2 and 5 counted, a caret in paragraph 2 gives 1 and a caret in
            // paragraph 3 gives 2.
            return int32_t(std::lower_bound(counted.begin(), counted.end(), caret.Paragraph) -
                           counted.begin());
        }
        case TGoToKind::Line: {
            const std::vector<const model::TLine*> lines = Lines();
            const model::TLine* line = editing::PlacedLineAt(m_doc, caret);
            const auto at = std::find(lines.begin(), lines.end(), line);
            // Lines are matched by address. A caret whose line is not among the main text's lines
            // reads as the first line.
            return at == lines.end() ? 0 : int32_t(at - lines.begin());
        }
        case TGoToKind::Footnote:
        case TGoToKind::Endnote: {
            const std::vector<model::TField*> notes = Notes(kind);
            // Stays -1 when the caret is in no note of this kind. The loop does not stop at a
            // match, so if two ranges both take in the caret, the later note wins.
            int32_t current = -1;
            for (size_t i = 0; i < notes.size(); ++i) {
                const model::TDocRange range = editing::GetFieldRange(m_doc, *notes[i]);
                if (model::PositionInRangeInclusive(caret, range))
                    current = int32_t(i);
            }
            return current;
        }
        case TGoToKind::Table: {
            const std::vector<int32_t> tables = TableStarts();
            // The last table that starts at or before the caret, even when the caret is already
            // past its end. With tables starting at 4 and 10, a caret in paragraph 7 gives 0 and
            // one in paragraph 2 gives -1.
            return int32_t(std::upper_bound(tables.begin(), tables.end(), caret.Paragraph) - tables.begin()) -
                   1;
        }
        case TGoToKind::Bookmark:
            break;
        }
        return 0;
    }

    void GoTo(TGoToKind kind, int32_t index) override
    {
        model::TDocPosition target;
        // When the item has no position, the caret and the selection stay as they are.
        if (PositionOf(kind, index, target))
            MoveTo(target);
    }

    void GoToPrevious(TGoToKind kind) override
    {
        const model::TDocPosition caret = m_doc.Select().Caret;
        model::TDocPosition target;
        switch (kind) {
        case TGoToKind::Page: {
            // The nearest earlier page that has lines.
            const int32_t page = Current(kind);
            const model::TLine* found = nullptr;
            // The lines come in text order, so the walk can stop at the first one on the caret's
            // page or later.
            for (const model::TLine* line : Lines()) {
                const int32_t at = editing::PageOfPlacedLine(line);
                if (at >= page)
                    break;
                // Replaced only when the page changes, so `found` is the first line of its page.
                // For lines on pages 0, 0, 1, 1 and 3 with the caret on page 3, it ends as the
                // first line of page 1.
                if (!found || editing::PageOfPlacedLine(found) != at)
                    found = line;
            }
            if (!found)
                return;
            target = StartOf(found);
            break;
        }
        case TGoToKind::Section:
            // From the first section the index is -1, which `PositionOf` refuses, so the caret
            // does not move.
            if (!PositionOf(kind, Current(kind) - 1, target))
                return;
            break;
        case TGoToKind::Paragraph: {
            const std::vector<int32_t> counted = CountedParagraphs();
            // `at` is the first counted paragraph at or after the caret, so the one before it is
            // the target even from an uncounted paragraph. With 0, 2 and 5 counted, a caret in
            // paragraph 3 goes to 2 and a caret in paragraph 2 goes to 0.
            const auto at = std::lower_bound(counted.begin(), counted.end(), caret.Paragraph);
            if (at == counted.begin())
                return;
            target = {*(at - 1), 0};
            break;
        }
        default:
            // Lines, notes and tables step back by index. A current item of 0 or -1 gives a
            // negative index, and nothing moves.
            if (!PositionOf(kind, Current(kind) - 1, target))
                return;
            break;
        }
        MoveTo(target);
    }

    /// The order is the program's flag, which the window keeps in step with its sort buttons.
    std::vector<std::u16string> Bookmarks(bool) override
    {
        // Positions are refreshed before the list is asked for, as it may be ordered by position.
        editing::RefreshFieldPositions(m_doc);
        return editing::GetBookmarkList(m_doc);
    }

    void GoToBookmark(std::u16string_view name) override
    {
        editing::GoToBookmark(m_doc, name, true, nullptr);
    }

private:
    // Finds the section's index by comparing addresses, and gives 0 when no section matches.
    // Callers run `UpdateSectionRanges` first.
    int32_t SectionIndex(int32_t paragraph)
    {
        const model::TSection* section = m_doc.Sections().SectionOfParagraph(paragraph);
        for (int32_t i = 0; i < m_doc.Sections().Count(); ++i)
            if (m_doc.Sections().At(i) == section)
                return i;
        return 0;
    }

    /// The paragraphs of the document range that are not hidden and hold more than their end mark.
    std::vector<int32_t> CountedParagraphs()
    {
        model::TDocRange range;
        m_doc.DocumentRange(range);
        std::vector<int32_t> counted;
        // Both ends are held within the existing paragraphs, so `Paragraph(p)` gets a valid index.
        // With no paragraphs, `last` is -1 and the loop does not run.
        const int32_t last = std::min(range.End.Paragraph, m_doc.ParagraphCount() - 1);
        for (int32_t p = std::max(0, range.Start.Paragraph); p <= last; ++p)
            if (m_doc.Paragraph(p)->Length() > 1 && !m_doc.IsParagraphHidden(p))
                counted.push_back(p);
        return counted;
    }

    /// The laid-out lines of the main text, in order.
    std::vector<const model::TLine*> Lines()
    {
        model::TDocRange main;
        m_doc.MainTextRange(main);
        std::vector<const model::TLine*> lines;
        const int32_t last = std::min(main.End.Paragraph, m_doc.ParagraphCount() - 1);
        for (int32_t p = std::max(0, main.Start.Paragraph); p <= last; ++p) {
            const model::TPar* paragraph = m_doc.Paragraph(p);
            for (int32_t i = 0; i < paragraph->GetLineCount(); ++i)
                lines.push_back(paragraph->GetLine(i));
        }
        return lines;
    }

    // Searches the main text for the paragraph that holds the line, to pair its number with the
    // line's first offset.
    model::TDocPosition StartOf(const model::TLine* line)
    {
        model::TDocRange main;
        m_doc.MainTextRange(main);
        const int32_t last = std::min(main.End.Paragraph, m_doc.ParagraphCount() - 1);
        for (int32_t p = std::max(0, main.Start.Paragraph); p <= last; ++p) {
            const model::TPar* paragraph = m_doc.Paragraph(p);
            for (int32_t i = 0; i < paragraph->GetLineCount(); ++i)
                if (paragraph->GetLine(i) == line)
                    return {p, line->First};
        }
        // A line that is not found yields the caret's own position, so a move to it leaves the
        // caret in place.
        return m_doc.Select().Caret;
    }

    /// The notes of a kind, in the order of their story.
    std::vector<model::TField*> Notes(TGoToKind kind)
    {
        // Anything but `Footnote` is taken as an endnote, so callers pass only the two note kinds.
        const uint8_t noteKind = kind == TGoToKind::Footnote ? 0 : 1;
        std::vector<std::pair<model::TDocPosition, model::TField*>> notes;
        for (const auto& field : m_doc.Fields().All())
            if (field->Kind == model::ObjectKind::Note && field->NoteKind == noteKind)
                notes.emplace_back(editing::GetFieldStart(m_doc, *field), field.get());
        // The document's field list need not be in text order, so the notes are sorted by where
        // they start. Equal positions keep the order of the field list.
        std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) {
            return model::ComparePositions(a.first, b.first) < 0;
        });
        std::vector<model::TField*> fields;
        for (const auto& note : notes)
            fields.push_back(note.second);
        return fields;
    }

    /// The first paragraph of every table of the main text.
    std::vector<int32_t> TableStarts()
    {
        model::TDocRange main;
        m_doc.MainTextRange(main);
        std::vector<int32_t> starts;
        const int32_t last = std::min(main.End.Paragraph, m_doc.ParagraphCount() - 1);
        for (int32_t p = std::max(0, main.Start.Paragraph); p <= last; ++p) {
            if (!m_doc.IsInTable(p))
                continue;
            starts.push_back(p);
            model::TDocRange table;
            m_doc.TableRange(p, table);
            // Jumps to the table's last paragraph, and the loop's own step then leaves the table:
            // for a table in paragraphs 4 to 9, only 4 is recorded and the search resumes at 10.
            // The `max` keeps the loop from going backwards.
            p = std::max(p, table.End.Paragraph);
        }
        return starts;
    }

    // Gives the position of an item, or returns false with `out` untouched when there is none. The
    // callers take false as "do not move".
    bool PositionOf(TGoToKind kind, int32_t index, model::TDocPosition& out)
    {
        // Stepping back from the first item, or from no item at all, arrives here as a negative
        // index.
        if (index < 0)
            return false;
        switch (kind) {
        case TGoToKind::Page:
            // The first line of the first page from that one on that has lines.
            for (const model::TLine* line : Lines())
                if (editing::PageOfPlacedLine(line) >= index) {
                    // Pages without lines are passed over: with lines on pages 0, 1 and 3, index 2
                    // leads to the first line of page 3.
                    out = StartOf(line);
                    return true;
                }
            return false;
        case TGoToKind::Section:
            m_doc.Sections().UpdateSectionRanges();
            if (index >= m_doc.Sections().Count())
                return false;
            out = {m_doc.Sections().At(index)->FirstParagraph, 0};
            return true;
        case TGoToKind::Paragraph: {
            const std::vector<int32_t> counted = CountedParagraphs();
            if (counted.empty())
                return false;
            // An index past the end is brought back to the last counted paragraph, because
            // `Maximum` allows one more than the list holds. The empty list is refused above, or
            // the clamped index would be -1.
            out = {counted[size_t(std::min<int32_t>(index, int32_t(counted.size()) - 1))], 0};
            return true;
        }
        case TGoToKind::Line: {
            const std::vector<const model::TLine*> lines = Lines();
            if (index >= int32_t(lines.size()))
                return false;
            out = StartOf(lines[size_t(index)]);
            return true;
        }
        case TGoToKind::Footnote:
        case TGoToKind::Endnote: {
            const std::vector<model::TField*> notes = Notes(kind);
            if (index >= int32_t(notes.size()))
                return false;
            out = editing::GetFieldStart(m_doc, *notes[size_t(index)]);
            return true;
        }
        case TGoToKind::Table: {
            const std::vector<int32_t> tables = TableStarts();
            if (index >= int32_t(tables.size()))
                return false;
            out = {tables[size_t(index)], 0};
            return true;
        }
        case TGoToKind::Bookmark:
            break;
        }
        return false;
    }

    void MoveTo(const model::TDocPosition& target)
    {
        {
            // The flag is held only while the caret and the selection change, and it is released
            // at the closing brace, so the explicit scroll below runs without it.
            model::TStateFlagScope keep(m_doc, model::TStateFlag::NoCaretScrolling);
            m_doc.Select().Caret = target;
            m_doc.Select().ClearSelection(0);
        }
        layout::ScrollCaretIntoView(m_doc, 0);
        editing::PlaceCaret(m_doc);
    }

    // Held by reference and not owned: the document must outlive the source.
    model::TDoc& m_doc;
    /// Pages and lines are counted after paginating to the end (the actions), or as laid out so far
    /// (the refreshes, which follow every keystroke).
    bool m_paginate;
};

} // namespace

// The caller owns the source and must drop it before the document goes. The window makes a new one
// for every refresh and action, so it never holds on to a document that is no longer active.
std::unique_ptr<TGoToSource> MakeDocGoToSource(model::TDoc& doc, bool paginate)
{
    return std::make_unique<TDocGoToSource>(doc, paginate);
}

} // namespace dialogs
