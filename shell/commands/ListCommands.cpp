// Starting a new list or continuing the previous one, the list buttons and the tabs dialog of the
// paragraph.

#include "shell/commands/CommandFunctions.h"
#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "model/TAutoList.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"

namespace shell {

namespace {

model::TAutoList* ListOfParagraph(const model::TDoc& doc, int32_t paragraph)
{
    const model::TListHandle handle = model::ListOf(doc.Paragraph(paragraph)->Format());
    return handle == model::TListHandle::None ? nullptr : model::TAutoList::FromHandle(handle);
}

} // namespace

model::TAutoList* CurrentListOf(const model::TDoc& doc)
{
    const model::TListHandle handle = model::ListOf(doc.Select().CurrentParFormat);
    return handle == model::TListHandle::None ? nullptr : model::TAutoList::FromHandle(handle);
}

model::TAutoList* ListToContinue(model::TDoc& doc, const model::TAutoList& current)
{
    const int32_t caret = doc.Select().SelectionStartOrCaret().Paragraph;
    const int32_t first = doc.FirstParagraphOfStory(doc.StoryOfParagraph(caret));
    for (int32_t p = caret - 1; p >= first; --p) {
        model::TAutoList* list = ListOfParagraph(doc, p);
        if (list && list != &current && list->SameLevels(current, model::SameLevelsFlag::FormatsOnly))
            return list;
    }
    return nullptr;
}

bool ListUsedBefore(model::TDoc& doc, const model::TAutoList& current)
{
    const int32_t caret = doc.Select().SelectionStartOrCaret().Paragraph;
    const int32_t first = doc.FirstParagraphOfStory(doc.StoryOfParagraph(caret));
    for (int32_t p = caret - 1; p >= first; --p)
        if (ListOfParagraph(doc, p) == &current)
            return true;
    return false;
}

/// StartNewList: the current list's paragraphs from the caret's on (or the selected paragraphs) go into a
/// copy of the list, so their numbers start again; ContinuePreviousList: they join the nearest earlier list
/// of the same formats, so their numbers go on from it.
void RestartOrContinueList(model::TDoc& doc, bool restart)
{
    model::TAutoList* current = CurrentListOf(doc);
    if (!current)
        return;
    model::TAutoList* chosen = restart ? nullptr : ListToContinue(doc, *current);
    if (!restart && !chosen)
        return;
    if (restart) {
        chosen = doc.NewList();
        chosen->AssignToDocument(*current, doc);
    }
    model::TParFormat record;
    model::ClearParFormat(record);
    model::SetParAttr(record, model::ParAttr::List, int32_t(uint32_t(chosen->Handle())));

    const model::TDocPosition start = doc.Select().SelectionStartOrCaret();
    if (doc.Select().HasSelection()) {
        model::TDocRange span;
        doc.Select().Ranges().GetSpan(span);
        if (span.End.Paragraph > span.Start.Paragraph) {
            editing::actions::FormatParagraphs(doc, editing::TEditTarget{&doc.Select().Ranges(), nullptr},
                                               record);
            return;
        }
    }
    // Every paragraph of the current list in the story, from the caret's (StartNewList) or
    // from the story's start (ContinuePreviousList) to the story's end.
    const model::TStory story = doc.StoryOfParagraph(start.Paragraph);
    const int32_t from = restart ? start.Paragraph : doc.FirstParagraphOfStory(story);
    model::TCompoundFragment paragraphs;
    for (int32_t p = from; p <= doc.LastParagraphOfStory(story); ++p) {
        if (ListOfParagraph(doc, p) != current)
            continue;
        model::TDocRange range;
        model::MakeRangeInParagraph(p, 0, doc.ParagraphLength(p), range);
        paragraphs.InsertRangeAt(paragraphs.GetCount(), range);
    }
    if (paragraphs.GetCount() > 0)
        editing::actions::FormatParagraphs(doc, editing::TEditTarget{&paragraphs, nullptr}, record);
}

void RunTabs(TCommandManager& manager)
{
    if (GetTargetDoc())
        manager.ExecuteParam(TCommandId::TabStopsDialog, TCommandArg{});
}

void ToggleListButton(TCommandManager& manager, int32_t index)
{
    // The buttons follow one another in the order of the kinds.
    if (model::TDoc* doc = GetTargetDoc())
        ToggleGalleryList(manager, *doc, model::ListKind(index));
}

void RunStartNewList(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        RestartOrContinueList(*doc, true);
}

void RunContinuePreviousList(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        RestartOrContinueList(*doc, false);
}

void RunCopyBulletPicture(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        CopyBulletPicture(manager, *doc);
}

} // namespace shell
