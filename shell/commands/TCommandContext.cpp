/*
 * Copies the state that the command tests depend on into one flat context, so that a test can read
 * plain fields instead of asking the dispatcher, the option records or the document.
 * BuildCommandContext fills the program-wide fields first, as they hold with or without a
 * document, and then those of the target document. The same context object is filled again and
 * again, so both ways through the function write every field; one left out would keep the answer
 * of an earlier document. The two tests above it serve it, one judging the selection's ranges, the
 * other whether a document may be deleted.
 */
#include "shell/commands/TCommandContext.h"

#include "editing/Formatting.h"
#include "editing/sections/Sections.h"
#include "editing/Undo.h"
#include "layout/ParFormatClipboard.h"
#include "model/DocTypes.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"
#include "platform/settings/OptionRecords.h"
#include "shell/clipboard/ClipBanks.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/documents/DocProject.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "panels/BoardPages.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>

namespace shell {

/// Every range of the selection covers nothing but table end-of-row marks.
static bool SelectionIsRowEndsOnly(model::TDoc& doc)
{
    // Empty ranges are passed over, and the first paragraph that is not a row end settles the
    // answer as false. For the ranges that remain, the test goes by whole paragraphs.
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    bool any = false;
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& range = selection.GetRange(i);
        if (range.Start.Paragraph == range.End.Paragraph && range.Start.Offset == range.End.Offset)
            continue;
        any = true;
        // A range that ends at offset 0 of a later paragraph takes in nothing of that paragraph,
        // so it is left out: from paragraph 4 to offset 0 of paragraph 6, paragraphs 4 and 5 are
        // tested.
        const int32_t last = range.End.Offset == 0 && range.End.Paragraph > range.Start.Paragraph
                                 ? range.End.Paragraph - 1
                                 : range.End.Paragraph;
        for (int32_t p = range.Start.Paragraph; p <= last; ++p)
            if (p < 0 || p >= doc.ParagraphCount() || !doc.IsRowEndMarker(p))
                return false;
    }
    // With no ranges, or with empty ones alone, nothing was tested and the answer is false.
    return any;
}

// Every condition must hold, so a document without a file name is refused whatever its state flags
// say. The dispatcher is asked last and may be null; then no document counts as a recovered copy.
bool IsDeletableDocument(const model::TDoc& doc)
{
    const TDocDispatcher* dispatcher = GetDocDispatcher();
    return doc.FileHandle >= 0 && !doc.FileName.empty() && !doc.GetStateFlag(model::TStateFlag::ReadOnly) &&
           !doc.GetStateFlag(model::TStateFlag::OpenedFromCopy) &&
           !doc.GetStateFlag(model::TStateFlag::ClipBankDocument) &&
           !doc.GetStateFlag(model::TStateFlag::ClipCollectorDocument) &&
           !(dispatcher && dispatcher->IsRecoveredCopy(doc));
}

void BuildCommandContext(TCommandManager& manager, TCommandContext& context)
{
    const TDocDispatcher* dispatcher = GetDocDispatcher();
    model::TDoc* doc = GetTargetDoc();
    context.Target = doc;
    context.MouseTool = uint8_t(manager.MouseTool());
    context.PainterArmed = manager.MouseTool() == TMouseTool::FormatPainter;
    context.CharFormatCopied = manager.HasCopiedCharFormat();
    context.ParFormatCopied = layout::ParFormatClipboard().Filled;
    context.FullScreen = manager.IsFullScreen();
    context.EditFlags = platform::EditOptions().Flags;
    context.ViewFlags = platform::ViewOptions().Flags;
    context.GeneralFlags = platform::GeneralOptions().Flags;
    const platform::TViewOptions& view = platform::ViewOptions();
    context.ControlBoardShown = view.ControlBoard[0] != 0;
    context.BoardPlacement = view.ControlBoard[1];
    context.DocBarPosition = view.DocBar[1];
    context.DisabledBoardPages = view.DisCBTabs;
    context.SecondBoardPages = view.CBTabs2;
    context.DocMapLevels = view.DocMapLvls;
    // Without a main form the answer is true, the same as the field's default.
    context.MainWindowEnabled = !GetMainForm() || GetMainForm()->Enabled();
    context.ProjectOpen = dispatcher && dispatcher->Project();

    // These start from zero because the context may still hold an earlier count, and without a
    // dispatcher nothing below would set them.
    context.OpenDocuments = 0;
    context.AnyNeedsSaving = false;
    context.HasDeletable = false;
    if (dispatcher) {
        context.OpenDocuments = int32_t(dispatcher->OpenDocuments().size());
        for (const model::TDoc* open : dispatcher->OpenDocuments())
            context.AnyNeedsSaving = context.AnyNeedsSaving || open->NeedsSaving();
    }
    // Only the target document is asked here; the documents chosen on the bar get their own answer
    // in SelectedDeletable.
    if (doc)
        context.HasDeletable = IsDeletableDocument(*doc);
    context.SelectedDocuments = 0;
    context.SelectedDeletable = false;
    // A chosen document counts only if the dispatcher has it open, so three chosen of which two
    // are open give 2. One deletable document among them is enough for SelectedDeletable.
    for (const model::TDoc* selected : manager.SelectedDocuments())
        if (dispatcher && dispatcher->IsOpen(*selected)) {
            ++context.SelectedDocuments;
            context.SelectedDeletable = context.SelectedDeletable || IsDeletableDocument(*selected);
        }
    context.InsertSelected = !panels::SelectedInsert().empty();
    const TClipboardManager* clipboard = GetClipboardManager();
    // The bank can be null, and then it counts as empty and not shown. Whether everything copied
    // is collected is asked of the clipboard manager and does not depend on the bank.
    const TClippyBank* collector = clipboard ? clipboard->ClippyBankIfMade() : nullptr;
    context.CollectorHasContent = collector && collector->HasContent();
    context.CollectorTakesAll = clipboard && clipboard->CollectsEverything();
    context.CollectorShown = collector && dispatcher && dispatcher->IsOpen(collector->Doc());

    // Without a target the document fields get neutral values and the function returns, since
    // everything below dereferences the document. Clearing both formats keeps an earlier
    // document's formatting from showing as checked.
    if (!doc) {
        context.HasSelection = context.MultipleSelection = context.RowEndsOnly = context.OnRowEnds = false;
        context.SelectedShapes = 0;
        context.MostPictureColors = 0;
        context.SelectionInTable = context.SelectionInNotes = context.EditingHeaderFooter = false;
        context.PrintPreview = context.NeedsSaving = context.IsClipCollector = false;
        context.CanUndo = context.CanRedo = context.HasFile = false;
        context.ViewMode = 0;
        context.FitMode = model::TZoomMode::None;
        context.Zoom = 100;
        model::ClearCharFormat(context.CharFormat);
        model::ClearParFormat(context.ParFormat);
        return;
    }
    context.HasSelection = doc->Select().HasSelection();
    context.MultipleSelection = context.HasSelection && !doc->Select().HasSingleSelection();
    context.RowEndsOnly = context.HasSelection && SelectionIsRowEndsOnly(*doc);
    // With a selection this repeats RowEndsOnly; with a bare caret, its paragraph is checked
    // against both ends of the document before the marker is asked for.
    context.OnRowEnds = context.HasSelection ? context.RowEndsOnly
                                             : doc->Select().Caret.Paragraph >= 0 &&
                                                   doc->Select().Caret.Paragraph < doc->ParagraphCount() &&
                                                   doc->IsRowEndMarker(doc->Select().Caret.Paragraph);
    context.SelectedShapes = int32_t(doc->Select().SelectedShapes().size());
    // The maximum grows from 0, which is also the answer when no shape is selected; pictures of 16
    // and 256 colours give 256.
    context.MostPictureColors = 0;
    for (model::TShape* shape : doc->Select().SelectedShapes())
        context.MostPictureColors = std::max(context.MostPictureColors, shape->Picture().ColorCount());
    context.SelectionInTable = doc->Select().IsSelectionInTable();
    // The paragraph where the selection starts, or the caret's without one, decides the story;
    // where the selection ends plays no part.
    const model::TDocPosition start = doc->Select().SelectionStartOrCaret();
    const model::TStory story = doc->StoryOfParagraph(start.Paragraph);
    context.SelectionInNotes = story == model::TStory::Footnotes || story == model::TStory::Endnotes;
    context.EditingHeaderFooter = editing::IsEditingHeaderFooter(*doc);
    context.CharFormat = doc->Select().CurrentCharFormat;
    context.ParFormat = doc->Select().CurrentParFormat;
    context.PrintPreview = doc->View().IsPrintPreview();
    context.ViewMode = uint8_t(doc->View().GetViewMode());
    context.FitMode = doc->View().GetZoomMode();
    context.Zoom = doc->View().Zoom();
    context.NeedsSaving = doc->NeedsSaving();
    context.IsClipCollector = doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument);
    // UndoIndex is the entry to undo next, and the one after it is the entry to redo. With three
    // entries, index 2 allows undo but no redo (3 < 3 fails), and index -1 allows redo only.
    context.CanUndo = doc->UndoIndex >= 0;
    context.CanRedo = doc->UndoIndex + 1 < editing::UndoListCount(*doc);
    context.HasFile = !doc->FileName.empty();
}

} // namespace shell
