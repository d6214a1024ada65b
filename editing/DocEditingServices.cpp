// What the model asks of the editing layer: re-pagination marks, cell ranges,
// the field registry, operations and section breaks; the rest goes on to the
// parts of this layer that provide it.

#include "editing/Services.h"
#include "editing/BorderGroups.h"

#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/Formatting.h"
#include "editing/FieldRegistry.h"
#include "editing/FieldEvaluation.h"
#include "editing/Insertion.h"
#include "editing/Lists.h"
#include "editing/Sections.h"
#include "editing/ShapePictures.h"
#include "editing/SubOperations.h"
#include "editing/Tables.h"
#include "editing/Undo.h"
#include "editing/LayoutView.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <map>

namespace editing {

using namespace model;

namespace {

class TEditingServices final : public TDocEditingServices {
public:
    void InvalidateFromParagraph(TDoc& doc, int32_t paragraph) override
    {
        editing::InvalidateFromParagraph(doc, paragraph);
    }
    void RefreshCellRange(TDoc& doc, int32_t paragraph) override
    {
        if (!doc.IsInTable(paragraph))
            return;
        TDocRange cell;
        doc.CellRange(paragraph, cell);
        SetCellBoxRange(doc, paragraph, cell);
    }
    TDocRange GetFieldRange(TDoc& doc, TField& field) override { return editing::GetFieldRange(doc, field); }
    void RefreshFieldPositions(TDoc& doc) override { editing::RefreshFieldPositions(doc); }
    TField* FieldOfKindAt(TDoc& doc, const TDocPosition& position, uint8_t kind) override
    {
        return editing::FieldOfKindAt(doc, position, kind);
    }
    TField* FindBookmark(TDoc& doc, std::u16string_view name) override
    {
        return editing::FindBookmark(doc, name);
    }
    int32_t NoteReferenceParagraph(TDoc& doc, int32_t paragraph) override
    {
        return editing::NoteReferenceParagraph(doc, paragraph);
    }
    void RenumberLists(TDoc& doc) override { editing::RenumberLists(doc); }
    bool IsFirstOfBorderGroup(TDoc& doc, int32_t paragraph) override
    {
        return editing::IsFirstOfBorderGroup(doc, paragraph);
    }
    TShape* CopyShape(TDoc& doc, const TShape& shape) override { return editing::CopyShape(doc, shape); }
    void UpdateHeaderFooterFields(TDoc& doc, TField& container, int32_t pageIndex,
                                  const TDocRange& range) override
    {
        editing::UpdateHeaderFooterFields(doc, container, pageIndex, range);
    }
    void RefreshFieldPositionsIn(TDoc& doc, const TDocRange& range) override
    {
        editing::RefreshFieldPositionsIn(doc, range);
    }
    void HiddenRangesRebuilt(TDoc& doc) override
    {
        // The checker skips hidden paragraphs: what it found there, or left
        // unchecked, is out of date.
        Services().Language().RestartSpellcheck(doc);
        // FIXME: the find panel's highlight of its results and the tracked
        // selected word go too, once the control board tells editing of them.
    }
    bool IsEditingHeaderFooter(const TDoc& doc) const override { return editing::IsEditingHeaderFooter(doc); }
    TField* EditedHeaderFooter(TDoc& doc, int32_t& page) override
    {
        page = EditedContainerPage(doc);
        return EditedContainer(doc);
    }
    void SetEditedHeaderFooter(TDoc& doc, TField* container) override { SetEditedContainer(doc, container); }
    TSection* EditedHeaderFooterSection(TDoc& doc) override
    {
        return editing::EditedHeaderFooterSection(doc);
    }
    void LeaveHeaderFooterEditing(TDoc& doc) override { editing::LeaveHeaderFooterEditing(doc); }
    void RefreshFieldsForPreview(TDoc& doc) override { editing::RefreshFieldsForPreview(doc); }

    void BeginOperation(TDoc& doc) override
    {
        doc.BeginCriticalChange();
        m_open[&doc].push_back(editing::BeginOperation(doc, TOperationKind::Command));
    }
    bool EndOperation(TDoc& doc, TOperationKind kind) override
    {
        auto& stack = m_open[&doc];
        if (stack.empty())
            return false;
        std::unique_ptr<TOperation> operation = std::move(stack.back());
        stack.pop_back();
        if (stack.empty())
            m_open.erase(&doc);
        PopOperation(doc);
        operation->Kind = kind;
        const bool changed = operation->SubOperationCount() > 0;
        if (changed && doc.Window()) {
            operation->TakeEndSnapshot();
            ApplyPostActions(doc);
            CommitOperation(doc, std::move(operation));
        } else if (!doc.Window())
            doc.CurrentPostActions().Reset();
        doc.EndCriticalChange();
        return changed;
    }
    TDocRange InsertSectionBreak(TDoc& doc, const TDocPosition& position) override
    {
        const std::vector<TSectionBreak> breaks{{0, TBreakKind::NewPage}};
        doc.UpdateTypingFormat(position, true);
        InsertPlainText(doc, u"", position, 0, &breaks);
        TDocRange inserted;
        MakeRangeFromPositions(position, doc.Caret, inserted);
        return inserted;
    }
    TDocRange SplitTableAt(TDoc& doc, int32_t paragraph) override
    {
        return editing::SplitTableAt(doc, paragraph);
    }
    void WidenToWholeRows(TDoc& doc, TDocRange& range) override
    {
        if (doc.IsInTable(range.Start.Paragraph)) {
            TDocRange row;
            doc.RowRange(range.Start.Paragraph, row);
            range.Start = row.Start;
        }
        if (doc.IsInTable(range.End.Paragraph)) {
            TDocRange row;
            doc.RowRange(range.End.Paragraph, row);
            range.End = row.End;
        }
    }
    void FormatSections(TDoc& doc, const TDocRange& range, const TSectionFormat& format) override
    {
        editing::FormatSections(doc, range, format);
    }
    void FormatNotes(TDoc& doc, const TDocRange& range, const TSection& notes,
                     const model::TNoteMarkFormats* marks) override
    {
        editing::FormatNotes(doc, range, notes, marks);
    }
    void ChangePageSetup(TDoc& doc, const TDocRange& range, const TPageParams& params) override
    {
        editing::ChangePageSetup(doc, range, params);
    }
    void SetSectionBreakKind(TDoc& doc, TSection& section, TBreakKind kind) override
    {
        doc.UpdateSectionRanges();
        const int32_t paragraph = section.LastParagraph;
        if (paragraph >= 0 && paragraph < doc.ParagraphCount() &&
            doc.Paragraph(paragraph)->GetEndedSection() == &section && section.Format.BreakKind != kind)
            RecordSubOperation(std::make_unique<TChangeSectBreakOperation>(doc, paragraph, kind));
    }

private:
    std::map<TDoc*, std::vector<std::unique_ptr<TOperation>>> m_open;
};

} // namespace

TDocEditingServices& EditingServices()
{
    static auto* services = new TEditingServices;
    return *services;
}

void InstallDefaultServices()
{
    model::Services().Install(&EditingServices());
}

} // namespace editing
