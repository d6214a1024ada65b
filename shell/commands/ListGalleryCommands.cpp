// The bullets, numbers and multilevel-list buttons (Bullets, Numbering, OutlineList): each switches the list
// of the selection off, or applies the current entry of its kind in the list gallery.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"

#include "editing/Actions.h"
#include "editing/lists/Lists.h"
#include "model/DocumentList.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TParFormat.h"
#include "shell/documents/DocumentResources.h"
#include "shell/bars/BarDropDowns.h"
#include "shell/sound/SoundManager.h"

#include <memory>

namespace shell {

namespace {

/// A list of the document with the entry's levels that no style carries; nullptr when none.
model::TAutoList* EquivalentList(model::TDoc& doc, const model::TAutoList& entry)
{
    for (const auto& list : doc.Lists())
        if (list->SameLevels(entry, 0) && !editing::ListUsedByStyle(doc, *list))
            return list.get();
    return nullptr;
}

} // namespace

TChecked ListButtonState(const model::TDoc& doc, model::ListKind kind)
{
    const model::TParFormat& format = doc.Select().CurrentParFormat;
    // Over a selection the common format leaves a list that differs between paragraphs unset.
    if (doc.Select().HasSelection() && model::IsParAttrUnset(format, model::ParAttr::List))
        return TChecked::Mixed;
    const model::TListHandle handle = model::ListOf(format);
    const model::TAutoList* list =
        handle == model::TListHandle::None ? nullptr : model::TAutoList::FromHandle(handle);
    if (!list)
        return TChecked::No;
    if (kind == model::ListKind::Multilevel)
        return list->IsSimple() ? TChecked::No : TChecked::Yes;
    if (model::IsParAttrUnset(format, model::ParAttr::ListLevel))
        return TChecked::Mixed;
    const int32_t level = format.ListLevel;
    return (kind == model::ListKind::SimpleBullets ? list->IsBulletLevel(level) : list->IsNumberLevel(level))
               ? TChecked::Yes
               : TChecked::No;
}

void ToggleGalleryList(TCommandManager& manager, model::TDoc& doc, model::ListKind kind)
{
    if (!editing::CheckStyleListControl(doc))
        return;
    model::TDoc* gallery = LoadListGalleryDocument();
    const std::vector<const model::TAutoList*> entries =
        gallery ? GalleryEntries(*gallery, kind) : std::vector<const model::TAutoList*>{};
    const int32_t chosen = CurrentGalleryEntry(kind, entries.size());
    const bool picked = manager.StateWord() & ShellState::GalleryPick;
    if (chosen < 0 || (!picked && ListButtonState(doc, kind) != TChecked::No)) {
        editing::actions::RemoveListFromParagraphs(doc);
        // The list commands that follow read the format at the caret.
        doc.Select().SelectionChanged();
        return;
    }
    const model::TAutoList& entry = *entries[size_t(chosen)];
    model::TAutoList* list = EquivalentList(doc, entry);
    if (!list) {
        list = doc.NewList();
        list->AssignToDocument(entry, doc);
    }
    editing::actions::ApplyList(doc, *list);
    doc.Select().SelectionChanged();
    if (kind == model::ListKind::SimpleBullets)
        PlaySoundEvent(TSoundId::InsertBullets);
}

} // namespace shell
