#pragma once

#include "model/DocTypes.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <vector>

namespace model {

class TDoc;
class TShape;
class TTableRow;

/// What is selected in a document: the caret and the anchor, the selected ranges (with
/// the copy that keeps hidden paragraphs and the base of a multiple selection), the
/// selected floating shapes, and the formats that follow the selection and typing. The
/// document owns it (`TDoc::Select()`); it reaches back to the document for its
/// paragraphs, tables, state flags and fields.
class TDocSelection {
public:
    explicit TDocSelection(TDoc& doc);
    ~TDocSelection();
    TDocSelection(const TDocSelection&) = delete;
    TDocSelection& operator=(const TDocSelection&) = delete;

    // ---- caret and selected ranges
    TDocPosition Caret;
    TDocPosition SelectionAnchor;
    TCompoundFragment& Ranges() { return *m_ranges; }
    const TCompoundFragment& Ranges() const { return *m_ranges; }
    /// The selected floating shapes.
    std::vector<TShape*>& SelectedShapes() { return m_selectedShapes; }
    /// The selection as the user made it, hidden paragraphs included.
    TFragmentPtr SelectionWithHiddenParts;
    /// The ranges a new range is added to in a multiple selection.
    TFragmentPtr MultiSelectionBase;
    /// Remembered x of vertical caret moves, 0x7FFFFFFF none.
    int32_t VerticalMoveX = 0x7FFFFFFF;

    // ---- setting the selection
    /// Flags of SetSelection: 1 no interface refresh, 2 replace (the old
    /// selection is not repainted), 4 add to the multiple selection, 8 no
    /// SelectionChanged.
    void SetSelection(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset,
                      uint32_t flags);
    void ClearSelection(uint32_t flags);
    void SelectAll();
    /// Recomputes what follows the selection: current formats, shapes, caches.
    void SelectionChanged();
    /// Ranges across cells become blocks of whole cells, or whole rows.
    void AdjustSelectionToTables();
    void FixSelectionAnchor();
    /// The base of a multiple selection becomes a copy of the selection split at cells.
    void KeepSelectionForMultiSelect();
    /// While the caret stands on a row-end marker or in a hidden merged cell it
    /// moves to the start of the next paragraph.
    void CaretOffRowEnd();

    // ---- queries
    bool HasSelection() const;
    bool HasSingleSelection() const;
    TDocPosition SelectionStartOrCaret() const;
    bool IsInSelection(const TDocPosition& position) const;
    bool IsSelectionContiguous();
    int32_t CurrentParagraphIndex() const;
    /// The story of the selection; 255 when its ranges start in different stories.
    int32_t SelectionStory() const;
    bool IsParagraphSelected(int32_t paragraph) const;
    bool IsSelectionInTable();
    bool SelectionCrossesNoteEnd();
    /// The document's TableRows at the start of the selection's first range, or at the caret.
    void SelectionTableRows(std::vector<TTableRow*>& rows, TDocRange& out);

    // ---- formats of the selection and of typing
    /// Common to the selection, or those of the caret.
    TParFormat CurrentParFormat{};
    TCharFormat CurrentCharFormat{};
    /// Around the caret: the codes of the format after it end every inserted
    /// run; plain text starts in the typing format.
    TCharFormat FormatBeforeCaret{};
    TCharFormat FormatAfterCaret{};
    TCharFormat TypingFormat{};
    /// 0xFF000000 none, 0x80000000 mixed.
    int32_t TypingHighlight = AutoColor;
    /// The formats before and after a position and the typing format.
    void UpdateTypingFormat(const TDocPosition& position, bool atPositionOnly);

private:
    TDoc& m_doc;
    TFragmentPtr m_ranges;
    std::vector<TShape*> m_selectedShapes;
};

} // namespace model
