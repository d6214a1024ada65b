#pragma once

// Evaluating typed fields and bringing their shown results up to date: the
// results of the codes the program computes, the update of a range, of listed
// fields, of a header or footer for one page, of the whole document, and of
// the page-dependent fields after pagination.

#include "editing/fields/FieldRegistry.h"
#include "model/DocTypes.h"
#include "model/TCharFormat.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace model {
class TDoc;
class TField;
class TSection;
class TCompoundFragment;
} // namespace model

namespace editing {

class TFieldEvaluation;

/// The result of evaluating one field.
struct TField_UpdatedValue_Info {
    model::TField* Field = nullptr;
    std::u16string Text;
    /// Attributes the result is to carry; all unset unless the code sets some.
    model::TCharFormat Format{};
    /// The field's range when it was evaluated.
    model::TDocRange Range{};
    /// Old and new texts have the same length and hold only ASCII letters and
    /// digits: the characters are exchanged where they stand.
    bool InPlace = false;
};

/// One update run: what it updates, what it computed once, and the results
/// it queued in evaluation order.
struct TFieldUpdateContext {
    explicit TFieldUpdateContext(model::TDoc& doc) : Doc(doc) {}
    model::TDoc& Doc;
    TFieldCodeSet Codes;
    /// The story of the first range updated.
    model::TStory Story{};
    bool StatisticsComputed = false;
    int64_t Words = 0;
    int64_t Characters = 0;
    std::vector<TField_UpdatedValue_Info> Queue;
};

/// What evaluation keeps per document between runs.
struct TFieldEvaluationState {
    /// The page number a header or footer is evaluated for; 0 outside that.
    int32_t EvaluatedPage = 0;
    /// Set while a header or footer is evaluated for one page.
    bool HeaderFooterEvaluation = false;
    /// The section in force for evaluation; nullptr: the field's own.
    model::TSection* SectionInForce = nullptr;
    /// Counts cached for the per-page evaluation of headers and footers.
    bool UseCachedCounts = false;
    int32_t CachedPages = 0;
    int64_t CachedWords = 0;
    int64_t CachedCharacters = 0;
    /// (section handle, page count) of every section, cached with the others.
    std::vector<std::pair<uint32_t, int32_t>> CachedSectionPages;
    /// The last operation of the undo list when the page-dependent fields were
    /// last updated: another one means the content changed since (-1 never).
    int32_t OperationAtPageUpdate = -1;
    /// A background task (printing, saving) runs: page-dependent updates wait.
    bool BackgroundTask = false;
    /// Milliseconds of the tick clock at the last update of page-dependent fields.
    int64_t LastPageUpdateTick = 0;
};
TFieldEvaluationState& FieldEvaluationState(model::TDoc& doc);

/// The codes the program evaluates; all others keep their shown text.
const TFieldCodeSet& EvaluatedFieldCodes();
/// The codes whose results need the document paginated first.
const TFieldCodeSet& PageDependentFieldCodes();
/// The codes of an update request word: 0 every evaluated code, otherwise
/// the bits of codes 32 to 63 (32 page references, 34 pages and page references).
TFieldCodeSet FieldCodesOfUpdateFlags(uint32_t flags);

/// Longest result a field shows, UTF-16 units; a cut never splits a surrogate pair.
constexpr size_t MaxFieldResultLength = 256;

/// What evaluation asks of the laid-out pages. The program's answers come from
/// layout's box tree; tests install their own.
class TFieldLayoutFacts {
public:
    virtual ~TFieldLayoutFacts();
    virtual void PaginateAll(model::TDoc& doc) = 0;
    virtual int32_t PagesLaidOut(model::TDoc& doc) = 0;
    /// The paragraph has lines (it is laid out, maybe not yet on a page).
    virtual bool IsParagraphLaidOut(model::TDoc& doc, int32_t paragraph) = 0;
    /// The page, from 0, of the line holding the position; -1 when none.
    virtual int32_t PageOfPosition(model::TDoc& doc, const model::TDocPosition& position) = 0;
    /// Twips from the page's top to the top of the line holding the position.
    virtual int32_t LineTopOnPage(model::TDoc& doc, const model::TDocPosition& position) = 0;
    /// The first and last main-text paragraphs with a line on the page; false when none.
    virtual bool MainParagraphsOfPage(model::TDoc& doc, int32_t page, int32_t& first, int32_t& last) = 0;
};
/// Replaces the layout facts (nullptr: layout's own again); for tests.
void SetFieldLayoutFacts(TFieldLayoutFacts* facts);
TFieldLayoutFacts& FieldLayoutFacts();

/// Fills the result record of one field.
void EvaluateField(model::TField& field, TField_UpdatedValue_Info& result, TFieldUpdateContext& context);
/// Compares a result with the shown text and queues it when it differs.
void QueueFieldResult(TField_UpdatedValue_Info& result, TFieldUpdateContext& context);

/// Updates the fields of the codes over the fragment's ranges (when given)
/// or the range, recording the changes in the open operation.
void UpdateFieldsInRange(model::TDoc& doc, const model::TCompoundFragment* fragment,
                         const model::TDocRange* range, const TFieldCodeSet& codes);
/// Each listed field takes the code and the instruction made of the code's
/// name and its argument text, then its result is updated.
void UpdateListedFields(model::TDoc& doc, const std::vector<model::TField*>& fields, uint8_t code,
                        const std::vector<std::u16string>& arguments);
/// Evaluates a header or footer container's range for one page (index from 0),
/// recording nothing.
void UpdateHeaderFooterFields(model::TDoc& doc, model::TField& container, int32_t pageIndex,
                              const model::TDocRange& range);
/// Paginates, updates every evaluated field of the fragment or range as one
/// edit action and paginates again; nothing when the document has no fields.
void UpdateAllFields(model::TDoc& doc, const model::TCompoundFragment* fragment,
                     const model::TDocRange* range);
/// After full pagination: page-dependent results that went stale are
/// evaluated again (long documents only after a rest unless forced).
void UpdatePageDependentFields(model::TDoc& doc, bool force);
/// Entering print preview: the main text's fields when the options ask, then
/// the page-dependent ones.
void RefreshFieldsForPreview(model::TDoc& doc);

} // namespace editing
