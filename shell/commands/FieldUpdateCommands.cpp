// Updating the table of contents and the fields at the caret, centring the document window on the
// page, and the picture collections.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/fields/TocIndex.h"
#include "files/Services.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "platform/system/AppFolders.h"

#include <algorithm>

namespace shell {

namespace {

/// The codes whose result depends on where the pages break (the heading a page shows, the page
/// count, the page, page references, the section's pages, note references).
bool NeedsPagination(uint8_t code)
{
    return editing::HasCode(editing::PageDependentFieldCodes(), code);
}

/// UpdateContents: the first table of contents of the selection is built again from its own instruction,
/// keeping the look it has.
void RebuildTableOfContents(model::TDoc& doc)
{
    const std::vector<model::TField*> tables =
        FieldsOfSelection(doc, model::FieldCode::Toc, model::ObjectKind::Field);
    if (tables.empty())
        return;
    const model::TDocRange range = editing::GetFieldRange(doc, *tables.front());
    model::TTOC_Options options;
    model::ParseTocInstruction(tables.front()->Text, options);
    editing::InspectTocLook(doc, range, options);
    options.KeepExistingSettings = true;
    // The table is rebuilt in place when the position before the caret lies in it.
    doc.Select().ClearSelection(1);
    doc.Select().Caret = range.End;
    doc.Select().SelectionChanged();
    editing::actions::BuildTableOfContents(doc, options);
}

/// UpdateContentsPageNumbers: the page references of the first table of contents of the selection, after a
/// full pagination.
void UpdateTocPageNumbers(model::TDoc& doc)
{
    const std::vector<model::TField*> tables =
        FieldsOfSelection(doc, model::FieldCode::Toc, model::ObjectKind::Field);
    if (tables.empty())
        return;
    const model::TDocRange range = editing::GetFieldRange(doc, *tables.front());
    layout::PaginateAll(doc);
    editing::TFieldCodeSet codes;
    codes.set(model::FieldCode::PageRef);
    editing::actions::UpdateFields(doc, editing::TEditTarget{nullptr, &range}, codes);
}

/// FieldUpdate: the fields of the first field's code, over the selection, or over that field at the caret.
void UpdateFieldsAtCaret(model::TDoc& doc)
{
    const std::vector<model::TField*> fields =
        FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::Field);
    if (fields.empty())
        return;
    model::TField& first = *fields.front();
    if (NeedsPagination(first.Code))
        layout::PaginateAll(doc);
    editing::TFieldCodeSet codes;
    codes.set(first.Code);
    if (doc.Select().HasSelection()) {
        editing::actions::UpdateFields(doc, editing::TEditTarget{&doc.Select().Ranges(), nullptr}, codes);
        return;
    }
    const model::TDocRange range = editing::GetFieldRange(doc, first);
    editing::actions::UpdateFields(doc, editing::TEditTarget{nullptr, &range}, codes);
}

/// CentreDocumentWindow: the page area centred across the window, the vertical position kept.
void CentreWindowHorizontally(model::TDoc& doc)
{
    const model::TDocWindow* window = doc.Window();
    if (!window)
        return;
    const int32_t x = (doc.View().DocumentExtent().Cx - window->ViewWidth()) / 2;
    doc.View().ScrollTo(host::TPoint{x, doc.View().ScrollOrigin().Y});
}

/// ClipartCollections: the picture dialog opens in the "Images" folder of the insert collections, made when
/// missing; without a collections folder it opens where `InsertPicture` opens it.
void OpenPictureCollections(TCommandManager& manager)
{
    const std::u16string collections = files::Services().Shell().InsertsFolder();
    if (collections.empty()) {
        manager.ExecuteParam(TCommandId::InsertPictureDialog, TCommandArg{});
        return;
    }
    const std::u16string folder = collections + u"Images/";
    if (!platform::FolderExists(folder))
        platform::ForceFolders(folder);
    manager.ExecuteParam(TCommandId::InsertPictureDialog, TCommandArg{folder});
}

} // namespace

void RunClipartCollections(TCommandManager& manager)
{
    if (GetTargetDoc())
        OpenPictureCollections(manager);
}

void RunCentreDocumentWindow(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        CentreWindowHorizontally(*doc);
}

void RunUpdateContents(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        RebuildTableOfContents(*doc);
}

void RunUpdateContentsPageNumbers(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        UpdateTocPageNumbers(*doc);
}

void RunFieldUpdate(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        UpdateFieldsAtCaret(*doc);
}

} // namespace shell
