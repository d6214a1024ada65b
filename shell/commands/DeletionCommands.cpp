// The deletion commands by key (EditClear, DeleteBackward) and by word (DeletePreviousWord, DeleteNextWord),
// the deletion of the selection that the editing and file groups share, the breaks (InsertParagraphMark to
// InsertPageBreak, InsertColumnBreak), and the editing group's step after a deletion that re-attaches a table
// to the one above.

#include "shell/commands/CommandsInternal.h"

#include "docwindow/Services.h"
#include "editing/Actions.h"
#include "editing/Insertion.h"
#include "editing/LayoutView.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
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

/// The range takes the last paragraph mark of a note story, which only deleting the note's reference
/// mark may remove: the user is told so.
static bool RefusedAtNoteEnd(TDoc& doc, const model::TDocRange& range)
{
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
        return true;
    }
    return false;
}

void DeleteSelectionCommand(TCommandManager& manager, TDoc& doc, bool cut)
{
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i)
        if (RefusedAtNoteEnd(doc, selection.GetRange(i)))
            return;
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
    if (platform::EditOptions().Flags & platform::EditFlags::SmartSpacing)
        flags |= editing::DeleteFlag::SmartPerRange;
    if (cut)
        flags |= editing::DeleteFlag::WithShapes;
    editing::actions::DeleteRange(doc, selection, flags);
}

/// EditClear and DeleteBackward without a selection: the character after or before the caret.
static void DeleteByKey(TCommandManager& manager, TDoc& doc, bool forward)
{
    const model::TDocPosition caret = doc.Select().Caret;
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

/// A selection gives way to a caret at the start of its first range.
static void CaretToSelectionStart(TDoc& doc)
{
    if (!doc.Select().HasSelection())
        return;
    const model::TDocPosition start = doc.Select().Ranges().GetRange(0).Start;
    doc.Select().ClearSelection(0);
    doc.Select().Caret = start;
    doc.Select().SelectionAnchor = start;
}

/// DeletePreviousWord and DeleteNextWord: from the start of the word before the position, or to the start of
/// the next.
static void DeleteWord(TDoc& doc, bool forward)
{
    CaretToSelectionStart(doc);
    const model::TDocPosition at = doc.Select().Caret;
    model::TDocRange range{at, at};
    if (forward)
        range.End = doc.NextWordStart(at);
    else
        range.Start = doc.PrevWordStart(at);
    if (model::ComparePositions(range.Start, range.End) >= 0)
        return;
    editing::TDeleteFlags flags = forward ? editing::TDeleteFlags(DeleteKey) : 0;
    if (platform::EditOptions().Flags & platform::EditFlags::SmartSpacing)
        flags |= editing::DeleteFlag::SmartSpacing;
    editing::actions::DeleteRange(doc, range, flags);
}

static bool IsBreakCharacter(char16_t c)
{
    return c == model::SpecialChar::LineBreak || c == model::SpecialChar::PageBreak ||
           c == model::SpecialChar::ColumnBreak;
}

/// The part of the laid-out line at the caret a deletion takes.
enum class TLinePart : uint8_t { Whole, BeforeCaret, AfterCaret };

/// The laid-out line at the caret, or its part before or after the caret (the paragraph mark or a
/// closing break stays).
static void DeleteLinePart(TDoc& doc, TLinePart part)
{
    CaretToSelectionStart(doc);
    const model::TDocPosition at = doc.Select().Caret;
    model::TDocRange line;
    if (!LineRangeAt(doc, at, line))
        return;
    const int32_t paragraph = at.Paragraph;
    const int32_t length = doc.ParagraphLength(paragraph);
    const model::TStory story = doc.StoryOfParagraph(paragraph);
    // The last paragraph mark of the main text or a header cannot go; a note's is refused aloud.
    if (story != model::TStory::Footnotes && story != model::TStory::Endnotes &&
        IsLastOfItsStory(doc, paragraph) && line.End.Offset >= length)
        line.End.Offset = length - 1;
    model::TDocRange range = line;
    if (part == TLinePart::BeforeCaret)
        range.End = at;
    else if (part == TLinePart::AfterCaret) {
        range.Start = at;
        const int32_t end = line.End.Offset;
        if (end > range.Start.Offset &&
            (end >= length || IsBreakCharacter(doc.Paragraph(paragraph)->GetCharAt(end - 1))))
            range.End.Offset = end - 1;
    }
    if (model::ComparePositions(range.Start, range.End) >= 0 || RefusedAtNoteEnd(doc, range))
        return;
    editing::TDeleteFlags flags = DeleteKey;
    if (platform::EditOptions().Flags & platform::EditFlags::SmartSpacing)
        flags |= editing::DeleteFlag::SmartSpacing;
    editing::actions::DeleteRange(doc, range, flags);
    if (part != TLinePart::AfterCaret) {
        doc.Select().ClearSelection(0);
        doc.Select().Caret = range.Start;
        doc.Select().SelectionAnchor = range.Start;
        editing::PlaceCaret(doc);
    }
}

void DeleteSelectionOrCharacter(TCommandManager& manager, TDoc& doc, bool forward)
{
    if (doc.Select().HasSelection() || !doc.Select().SelectedShapes().empty())
        DeleteSelectionCommand(manager, doc, forward);
    else
        DeleteByKey(manager, doc, forward);
}

void RunEditClear(TCommandManager& manager)
{
    if (TDoc* doc = GetTargetDoc()) {
        DeleteSelectionOrCharacter(manager, *doc, true);
        AlignTableAfterDeletion(manager);
    }
}

void RunDeleteBackward(TCommandManager& manager)
{
    if (TDoc* doc = GetTargetDoc()) {
        DeleteSelectionOrCharacter(manager, *doc, false);
        AlignTableAfterDeletion(manager);
    }
}

void RunDeletePreviousWord(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        DeleteWord(*doc, false);
}

void RunDeleteNextWord(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        DeleteWord(*doc, true);
}

void RunDeleteLine(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        DeleteLinePart(*doc, TLinePart::Whole);
}

void RunDeleteToLineStart(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        DeleteLinePart(*doc, TLinePart::BeforeCaret);
}

void RunDeleteToLineEnd(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        DeleteLinePart(*doc, TLinePart::AfterCaret);
}

void AlignTableAfterDeletion(TCommandManager& manager)
{
    TDoc* doc = GetTargetDoc();
    if (!doc || !manager.FollowUp() || doc->Select().HasSelection() ||
        !(platform::GetOptionsHolder().Autocorrect.Flags & ReattachTables))
        return;
    const int32_t paragraph = doc->Select().Caret.Paragraph;
    if (doc->Select().Caret.Offset != 0 || paragraph <= 0 || !doc->IsInTable(paragraph) ||
        !doc->IsInTable(paragraph - 1))
        return;
    model::TDocRange row;
    doc->RowRange(paragraph, row);
    if (row.Start.Paragraph == paragraph)
        editing::actions::AlignWithTableAbove(*doc, paragraph);
}

void InsertBreak(TCommandManager& manager, int32_t value)
{
    TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    const auto character = char16_t(value);
    const bool paragraph = character == u'\r', page = character == 0x0C;
    if (paragraph && !doc->Select().HasSelection() && doc->Select().Caret.Offset == 0 &&
        doc->IsInTable(doc->Select().Caret.Paragraph) &&
        (doc->Select().Caret.Paragraph == 0 || !doc->IsInTable(doc->Select().Caret.Paragraph - 1))) {
        // At the very start of a table Enter splits it off: an empty paragraph comes before it.
        manager.Execute(TCommandId::SplitTable);
        return;
    }
    const bool pageOrColumn = page || character == 0x0E;
    if (pageOrColumn && doc->IsInTable(doc->Select().SelectionStartOrCaret().Paragraph)) {
        // The table is split first, and the break then goes into the paragraph the split leaves.
        manager.Execute(TCommandId::SplitTable);
    }
    const model::TDocPosition start = doc->Select().SelectionStartOrCaret();
    std::u16string run;
    if (pageOrColumn && start.Offset > 0)
        run += u'\r';
    run += character;
    if (page)
        run += u'\r';
    editing::actions::TypeText(*doc, run);
    // The paragraph Enter closed may become a list, a table or a rule.
    if (paragraph && !doc->Select().HasSelection())
        (void)docwindow::Services().Language().AutocorrectTyped(*doc, u'\r');
}

} // namespace shell
