#pragma once

// The document map's heading list, free of widgets: the headings of a document's main text, which
// of them the map lists, which one holds the caret, and what a click, a drag or a command of the
// map does to the headings and to the document. The map's own marks (collapsed, selected) live on
// the heading paragraphs, so they survive every rebuild of the list.

#include <cstdint>
#include <string>
#include <vector>

#include "model/TCompoundFragment.h"

namespace model {
class TDoc;
}

namespace panels::lists {

/// The text of a heading whose listed text is empty.
extern const char16_t* const UntitledHeading;
/// What the map shows when nothing is listed.
extern const char16_t* const NoHeadings;

/// One heading paragraph of the main text.
struct TDocMapItem {
    std::u16string Text;
    int32_t Paragraph = 0;
    int32_t Level = 0; ///< outline level 0 to 8
};

/// How a click on a heading's text changes the map's selection.
enum class TClickKind : uint8_t { Plain, Toggle, Range };

/// The headings of one document, in document order, with the map's scroll state.
class TDocMapItems {
public:
    std::vector<TDocMapItem> Items;
    int32_t Current = -1; ///< the heading that holds the caret, -1 for none
    int32_t HorizontalScroll = 0;
    int32_t TopRow = 0;
    /// The document the paragraphs belong to; the marks are read through it by index, so a list
    /// that lags behind an edit reads wrong marks at worst, never a freed paragraph.
    model::TDoc* Doc = nullptr;

    /// The headings of the document's main text (paragraphs of outline level 0 to 8).
    static TDocMapItems Build(model::TDoc& doc);
    /// Same paragraphs, levels and texts.
    bool SameHeadings(const TDocMapItems& other) const;

    /// The last heading of a level within the filter at or before the paragraph; when the
    /// paragraph precedes them all, the first heading when its level is within the filter; else -1.
    int32_t FindHeadingAt(int32_t paragraph, int32_t levelFilter) const;
    /// The heading itself, or its outermost collapsed ancestor.
    int32_t ShownHeading(int32_t heading) const;
    /// The listed headings: levels within the filter, none under a collapsed heading.
    std::vector<int32_t> ListedRows(int32_t levelFilter) const;
    /// The heading has a deeper heading within the filter before the next one of its level or above.
    bool HasListedChild(int32_t heading, int32_t levelFilter) const;

    bool IsCollapsed(int32_t heading) const;
    bool IsSelected(int32_t heading) const;
    void SetCollapsed(int32_t heading, bool on);
    void SetSelected(int32_t heading, bool on);
    int32_t CountSelected() const;
    void ClearSelection();
    /// After a click on a row, the selection as the click leaves it (Ctrl toggles, Shift adds the
    /// rows from the current heading's, a plain click clears it); `rows` are the listed rows.
    void ApplyClick(int32_t heading, TClickKind kind, const std::vector<int32_t>& rows);
    /// The selection when the current heading changes: with none selected, or exactly one selected
    /// while the page refreshes, the current heading becomes the selection.
    void FollowCurrent(bool refreshing);

    /// The headings a command or a drag acts on: the selected ones, and everything nested under a
    /// selected collapsed heading.
    std::vector<int32_t> AffectedHeadings() const;
    /// The listed rows as text: a tab per level, lines separated by CR LF, no final break.
    std::u16string OutlineText(int32_t levelFilter) const;
};

/// The document's heading list, made on first use; rebuilt when the document says its paragraphs
/// changed and kept when the rebuild is equal. True when the list was replaced.
bool UpdateHeadingList(model::TDoc& doc);
TDocMapItems& HeadingListOf(model::TDoc& doc);
/// The paragraph of the document's text the caret stands for: its own; in a note, the one of the
/// note's reference mark; while a header or footer is edited, the first paragraph of text on the
/// page it is edited on.
int32_t MapParagraphOfCaret(model::TDoc& doc);
/// Forgets a document's list (the document is going).
void ForgetHeadingList(model::TDoc& doc);
/// Clears the map selection of every list kept (the level filter changed).
void ClearAllMapSelections();

/// Moves the caret to the start of a heading, leaving header and footer editing first.
void GoToHeading(model::TDoc& doc, const TDocMapItem& item);
/// Moves the blocks of the affected headings before the heading on row `dropRow` of `rows` (after
/// the last row when it equals their count) as one undo step; false when nothing moved.
bool MoveHeadingBlocks(model::TDoc& doc, const TDocMapItems& list, const std::vector<int32_t>& rows,
                       int32_t dropRow, int32_t levelFilter);

/// The paragraphs of the affected headings, with their body text when `withBody` (up to the next
/// heading-styled paragraph or the next paragraph of a level the filter lists), normalised.
model::TFragmentPtr HeadingsFragment(model::TDoc& doc, const TDocMapItems& list, bool withBody,
                                     int32_t levelFilter);
/// Deletes the affected headings (with their body text) as one undo step; false when none.
bool DeleteHeadings(model::TDoc& doc, const TDocMapItems& list, bool withBody, int32_t levelFilter);
/// Selects the affected headings (with their body text) in the document; false when none.
bool SelectHeadings(model::TDoc& doc, const TDocMapItems& list, bool withBody, int32_t levelFilter);

/// The level steps a sideways drag may take: `steps` limited so that every affected heading stays
/// between level 1 and the deepest level the filter lists (a heading beyond the filter, reached
/// through a collapsed branch, may go down to level 9).
int32_t ClampLevelSteps(const TDocMapItems& list, int32_t steps, int32_t levelFilter);

/// Moves every affected heading `step` levels (body text when `toBody`) as one undo step; false when
/// some heading would leave the levels the filter lists or nothing is affected.
bool ShiftHeadingLevels(model::TDoc& doc, const TDocMapItems& list, int32_t step, int32_t levelFilter);
bool HeadingsToBodyText(model::TDoc& doc, const TDocMapItems& list);

} // namespace panels::lists
