// The deletion commands by key (3200, 3220), the deletion of the selection that the editing and
// file groups share, the breaks (3000 to 3002, 3022), and the editing group's step after a
// deletion that re-attaches a table to the one above.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/Insertion.h"
#include "editing/Undo.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/Words.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"

namespace shell {

using editing::DeleteFlag::BackspaceKey;
using editing::DeleteFlag::DeleteKey;
using model::TDoc;

/// "Autocorrect" "Flags": correct while typing, re-attach a table to the one above.
constexpr int32_t CorrectWhileTyping = 0x1, ReattachTables = 0x800;
/// "Edit" "Flags": smart spacing on cut, delete and duplicate.
constexpr uint32_t SmartSpacing = 0x20;

static bool IsEmptyParagraph(TDoc& doc, int32_t paragraph)
{
    return paragraph >= 0 && paragraph < doc.ParagraphCount() && doc.ParagraphLength(paragraph) == 1;
}

static bool IsLastOfItsStory(TDoc& doc, int32_t paragraph)
{
    return paragraph == doc.LastParagraphOfStory(doc.StoryOfParagraph(paragraph));
}

/// Marks the deletion's operation like typing, so that deletions one after another undo together.
static void MarkKeyDeletion(TDoc& doc, char16_t deleted)
{
    if (!doc.GetStateFlag(model::TStateFlag::LastActionRecorded))
        return;
    editing::TOperation* operation = editing::OperationAt(doc, doc.UndoIndex);
    if (!operation)
        return;
    operation->KeyDeletion = 1;
    if (deleted == u' ' || deleted == 0x0B)
        operation->Flags |= editing::OperationFlag::TypedSpace;
    else if (deleted > u' ')
        operation->Flags |= editing::OperationFlag::TypedCharacter;
}

void DeleteSelectionCommand(TCommandManager& manager, TDoc& doc, bool cut)
{
    const model::TCompoundFragment& selection = doc.Selection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& range = selection.GetRange(i);
        const model::TStory story = doc.StoryOfParagraph(range.End.Paragraph);
        if ((story == model::TStory::Footnotes || story == model::TStory::Endnotes) &&
            range.End.Paragraph == doc.LastParagraphOfStory(story) &&
            range.End.Offset >= doc.ParagraphLength(range.End.Paragraph)) {
            platform::ShowInformation("Désolé, mais il n'est pas possible de supprimer la dernière marque de "
                                      "paragraphe d'une note de bas "
                                      "de page ou de fin.\rPour retirer une note de bas de page ou de fin "
                                      "complètement, il vous faut "
                                      "supprimer l'appel de note correspondant dans le corps du texte "
                                      "principal. La note sera alors "
                                      "automatiquement supprimée.");
            return;
        }
    }
    if (selection.GetCount() == 1) {
        // Whole paragraphs between two tables: the editing group re-attaches the tables afterwards.
        const model::TDocRange& range = selection.GetRange(0);
        const bool wholeParagraphs = range.Start.Offset == 0 && range.End.Offset == 0 &&
                                     range.End.Paragraph > range.Start.Paragraph &&
                                     range.Start.Paragraph > 0 && range.End.Paragraph < doc.ParagraphCount();
        if (wholeParagraphs && doc.IsInTable(range.Start.Paragraph - 1) &&
            doc.IsInTable(range.End.Paragraph) && !doc.IsInTable(range.Start.Paragraph))
            manager.SetFollowUp(true);
    }
    editing::TDeleteFlags flags = 256;
    if (platform::EditOptions().Flags & SmartSpacing)
        flags |= editing::DeleteFlag::SmartPerRange;
    if (cut)
        flags |= editing::DeleteFlag::WithShapes;
    editing::actions::DeleteRange(doc, selection, flags);
}

/// 3200 and 3220 without a selection: the character after or before the caret.
static void DeleteByKey(TCommandManager& manager, TDoc& doc, bool forward)
{
    const model::TDocPosition caret = doc.Caret;
    model::TDocRange range{caret, caret};
    const int32_t paragraph = caret.Paragraph;
    if (forward) {
        if (IsLastOfItsStory(doc, paragraph) && caret.Offset >= doc.ParagraphLength(paragraph) - 1)
            return;
        if (caret.Offset == 0 && IsEmptyParagraph(doc, paragraph) && paragraph > 0 &&
            !IsLastOfItsStory(doc, paragraph) && !doc.IsInTable(paragraph) && doc.IsInTable(paragraph - 1) &&
            doc.IsInTable(paragraph + 1))
            manager.SetFollowUp(true);
        if (caret.Offset + 1 < doc.ParagraphLength(paragraph)) {
            ++range.End.Offset;
        } else {
            range.End.Paragraph = paragraph + 1;
            range.End.Offset = 0;
        }
    } else {
        const int32_t storyStart = doc.FirstParagraphOfStory(doc.StoryOfParagraph(paragraph));
        if (caret.Offset == 0 && paragraph <= storyStart)
            return;
        if (caret.Offset == 0 && doc.IsInTable(paragraph) && IsEmptyParagraph(doc, paragraph - 1) &&
            !doc.IsInTable(paragraph - 1) && paragraph - 2 >= storyStart && doc.IsInTable(paragraph - 2))
            manager.SetFollowUp(true);
        if (caret.Offset > 0) {
            --range.Start.Offset;
        } else {
            range.Start.Paragraph = paragraph - 1;
            range.Start.Offset = doc.ParagraphLength(paragraph - 1) - 1;
        }
    }
    const bool joining = range.Start.Paragraph != range.End.Paragraph;
    const char16_t deleted =
        joining ? 0 : doc.Paragraph(range.Start.Paragraph)->GetCharAt(range.Start.Offset);
    editing::actions::DeleteRange(doc, range, forward ? DeleteKey : BackspaceKey);
    MarkKeyDeletion(doc, deleted);
}

void ExecuteDeletionCommand(TCommandManager& manager, int32_t id)
{
    TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    if (doc->HasSelection() || !doc->SelectedShapes().empty())
        DeleteSelectionCommand(manager, *doc, id == 3200);
    else
        DeleteByKey(manager, *doc, id == 3200);
}

void AlignTableAfterDeletion(TCommandManager& manager)
{
    TDoc* doc = GetTargetDoc();
    if (!doc || !manager.FollowUp() || doc->HasSelection() ||
        !(platform::GetOptionsHolder().Autocorrect.Flags & ReattachTables))
        return;
    const int32_t paragraph = doc->Caret.Paragraph;
    if (doc->Caret.Offset != 0 || paragraph <= 0 || !doc->IsInTable(paragraph) ||
        !doc->IsInTable(paragraph - 1))
        return;
    model::TDocRange row;
    doc->RowRange(paragraph, row);
    if (row.Start.Paragraph == paragraph)
        editing::actions::AlignWithTableAbove(*doc, paragraph);
}

void InsertBreak(TCommandManager& manager, int32_t id)
{
    TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    const char16_t character = id == 3000 ? u'\r' : id == 3001 ? 0x0B : id == 3002 ? 0x0C : 0x0E;
    if (id == 3000 && !doc->HasSelection() && doc->Caret.Offset == 0 &&
        doc->IsInTable(doc->Caret.Paragraph) &&
        (doc->Caret.Paragraph == 0 || !doc->IsInTable(doc->Caret.Paragraph - 1))) {
        // At the very start of a table Enter splits it off: an empty paragraph comes before it.
        manager.Execute(16112);
        return;
    }
    const bool pageOrColumn = id == 3002 || id == 3022;
    if (pageOrColumn && doc->IsInTable(doc->SelectionStartOrCaret().Paragraph)) {
        // The table is split first, and the break then goes into the paragraph the split leaves.
        manager.Execute(16112);
    }
    const model::TDocPosition start = doc->SelectionStartOrCaret();
    std::u16string run;
    if (pageOrColumn && start.Offset > 0)
        run += u'\r';
    run += character;
    if (id == 3002)
        run += u'\r';
    editing::actions::TypeText(*doc, run);
}

} // namespace shell
