// What the model asks of the editing layer: re-pagination marks, cell ranges,
// the field registry, list numbers, border groups, shape copies and the header
// or footer being edited; each goes on to the part of this layer that provides it.

#include "editing/Services.h"
#include "editing/BorderGroups.h"

#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/lists/Lists.h"
#include "editing/sections/Sections.h"
#include "editing/ShapePictures.h"
#include "editing/LayoutView.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"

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
    TField* FieldOfKindAt(TDoc& doc, const TDocPosition& position, ObjectKind kind) override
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
