#pragma once

// What the editing layer keeps per document, in the slot the document keeps
// for it (model::TDoc::EditingState): the undo list and the open operations,
// the dispatcher's requests and the field registry's lists. Shared by the
// editing layer's own sources.

#include "editing/fields/FieldEvaluation.h"
#include "editing/Undo.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace model {
class TField;
}

namespace editing {

/// The objects of a document's text in the order of their open codes, and the
/// lists the commands ask about.
struct TFieldLists {
    /// Every object in start-position order.
    std::vector<model::TField*> Fields;
    /// Bookmarks that are not hidden, by position and sorted by name.
    std::vector<std::pair<std::u16string, model::TField*>> BookmarksByPosition;
    std::vector<std::pair<std::u16string, model::TField*>> BookmarksByName;
    std::vector<model::TField*> Protections;
    model::TFragmentPtr ProtectedRanges;
    model::TFragmentPtr NormalisedProtectedRanges;
    /// The paragraphs to walk at the next refresh: 0x80000000 all, with the
    /// lists rebuilt; a last paragraph of INT32_MAX: to the end.
    int32_t StaleFirst = int32_t(0x80000000);
    int32_t StaleLast = INT32_MAX;
    std::vector<model::TField*> IndexEntries;
    bool IndexEntriesValid = false;

    // The objects of the selection, valid until the selection or the document changes.
    bool SelectionListsValid = false;
    std::vector<model::TField*> RequestedCode;
    std::vector<model::TField*> Hyperlinks;
    std::vector<model::TField*> Footnotes;
    std::vector<model::TField*> Endnotes;
    std::vector<model::TField*> AllNotes;
    std::vector<model::TField*> TocFields;
    std::vector<model::TField*> IndexFields;
    std::vector<int32_t> Headings;
    std::vector<model::TField*> DropCaps;

    /// A code lifted out while text is removed: the object, which code (1
    /// begin, 2 end) and where it stood.
    struct TSavedCode {
        model::TField* Field;
        uint8_t Which;
        model::TDocPosition Was;
    };
    std::vector<TSavedCode> SavedCodes;
    int32_t LiftNesting = 0;

    /// Followed hyperlinks, by handle: a deleted one resolves to nothing.
    std::vector<uint32_t> HyperlinkHistory;
    int32_t HistoryIndex = -1;
    bool NavigatingHistory = false;
    uint32_t LastBookmark = 0;
};

/// A drop cap taken off while its letters are replaced, to be made again
/// over as many letters of the new text; paragraph -1 when none.
struct TSavedDropCap {
    int32_t Paragraph = -1;
    int32_t Letters = 0;
    model::TDropCapData Data;
    model::TCharFormat Format{};
};

struct TEditingState final : model::TDoc::TExtension {
    TEditingState();
    ~TEditingState() override;

    std::vector<std::unique_ptr<TOperation>> UndoList;
    /// Open operations, not owned; nullptr entries make changes unrecorded.
    std::vector<TOperation*> OpenStack;
    /// The kind the operation of the next action takes, 255 none.
    uint8_t KindOverride = 255;
    TFieldLists FieldLists;
    /// Tab into a covered cell lands in the merge start covering it; the next
    /// Tab there goes on from the covered cell (first paragraphs, -1 none).
    int32_t TabCoveredCell = -1;
    int32_t TabMergeStart = -1;
    TSavedDropCap SavedDropCap;
    TFieldEvaluationState FieldEvaluation;

    /// The header or footer being edited (nullptr when none), the page it is
    /// edited on and the caret of the text when the mode was entered.
    model::TField* EditedContainer = nullptr;
    int32_t EditedPage = -1;
    model::TDocPosition SavedCaret;
    int32_t SavedCaretX = 0x7FFFFFFF;
};

/// The document's editing state, made on first use.
TEditingState& State(model::TDoc& doc);

} // namespace editing
