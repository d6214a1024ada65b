// The paragraph and character commands that step, toggle or reset a format, copy and paste formats,
// or work on the selection's list; and the ones whose dialog or control-board page lives in another
// layer.

#include "shell/commands/CommandFunctions.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/CommandTables.h"

#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/lists/Lists.h"
#include "layout/ParFormatClipboard.h"
#include "model/TAutoList.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "shell/UiRefresh.h"
#include "shell/commands/TCommandManager.h"
#include "dialogs/format/BordersForm.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/ScaleFont.h"
#include "panels/BoardPages.h"

#include <algorithm>
#include <iterator>

namespace shell {

// The paragraph commands whose whole work is a dialog on the document, or an operation of the
// control board's style and list pages; each needs a target document.

void RunParagraphBorders(TCommandManager& manager)
{
    // The armed format painter takes the command, and the document stays as it is.
    if (manager.MouseTool() == TMouseTool::FormatPainter &&
        IsFormatPainterCommand(Id(TCommandId::ParagraphBorders)))
        return;
    // Without a target document the command does nothing, a rule the commands below share.
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowParagraphBordersDialog(*doc);
}

void RunDocumentStyles(TCommandManager&)
{
    // Goes through the shell's own function, which supplies the format dialog host and the hot-key
    // holders the styles dialog needs.
    if (model::TDoc* doc = GetTargetDoc())
        ShowStylesDialog(*doc);
}

void RunListDialog(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowListDialog(*doc);
}

void RunBulletSymbol(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowBulletSymbolDialog(*doc);
}

void RunBulletPicture(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowBulletPictureDialog(*doc);
}

void RunBulletsMenu(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowBulletsDialog(*doc);
}

void RunEditListFormatMenu(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowEditListFormatDialog(*doc);
}

void RunSelectListInDocument(TCommandManager&)
{
    // The panel function takes no document. The target is tested just to make sure there is one,
    // here and in the other commands that call a control-board page.
    if (GetTargetDoc())
        panels::SelectListInDocument();
}

void RunIncludeSelectionInList(TCommandManager&)
{
    if (GetTargetDoc())
        panels::IncludeSelectionInList();
}

void RunNewListFormatForSelection(TCommandManager&)
{
    if (GetTargetDoc())
        panels::NewListFormatForSelection();
}

void RunApplyListFormat(TCommandManager&)
{
    if (GetTargetDoc())
        panels::ApplyListFormat();
}

void RunEditListFormat(TCommandManager&)
{
    if (GetTargetDoc())
        panels::EditListFormat();
}

void RunDeleteListFormat(TCommandManager&)
{
    if (GetTargetDoc())
        panels::DeleteListFormat();
}

void RunApplyStyle(TCommandManager&)
{
    if (GetTargetDoc())
        panels::ApplyStyle();
}

void RunSelectStyleParagraphs(TCommandManager&)
{
    if (GetTargetDoc())
        panels::SelectStyleParagraphs();
}

void RunImportStyles(TCommandManager&)
{
    if (GetTargetDoc())
        panels::ImportStyles();
}

void RunScaleFont(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowScaleFontDialog(*doc);
}

namespace {

/// Unsets what equals the current format and applies the rest to the selection.
void ApplyParagraphRecord(model::TDoc& doc, model::TParFormat record)
{
    // The record is passed by value, so what is unset here does not reach the caller's copy;
    // RunPasteParagraphFormat hands in the clipboard's format and can paste it again.
    model::UnsetEqualParAttrs(record, doc.Select().CurrentParFormat);
    // When everything equals the current format, nothing is left to set and no action is run.
    if (!model::IsParFormatClear(record))
        editing::actions::FormatParagraphs(doc, {}, record);
}

/// The space before, after or both become 0 when they are 240, else 240.
void ToggleParagraphSpacing(bool before, bool after)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    const model::TParFormat& current = doc->Select().CurrentParFormat;
    // Starts true and is narrowed by each side asked for, so both must be 240 before they go to 0.
    // With 240 before and 0 after, toggling both gives 240 and 240; the next run gives 0 and 0. An
    // unset value is not 240 and also leads to 240.
    bool all240 = true;
    if (before)
        all240 = all240 && model::GetParAttr(current, model::ParAttr::SpaceBefore) == 240;
    if (after)
        all240 = all240 && model::GetParAttr(current, model::ParAttr::SpaceAfter) == 240;
    model::TParFormat record;
    model::ClearParFormat(record);
    // A side that was not asked for stays unset in the record, which leaves that spacing of the
    // paragraphs alone.
    if (before)
        model::SetParAttr(record, model::ParAttr::SpaceBefore, all240 ? 0 : 240);
    if (after)
        model::SetParAttr(record, model::ParAttr::SpaceAfter, all240 ? 0 : 240);
    ApplyParagraphRecord(*doc, record);
}

/// One step of the target's paragraphs' format.
void StepParagraphs(editing::TQuickParagraphStep step, int32_t amount = 0)
{
    // The amount matters to the indent steps, which pass a signed value; the spacing and
    // list-level steps name their direction in the step itself and leave it at 0.
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::QuickParagraphFormat(*doc, {}, step, amount);
}

/// Every paragraph of the caret's story with the caret paragraph's list (and, with `sameLevel`, its
/// level) becomes the selection.
void SelectListParagraphs(bool sameLevel)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // With a selection, the paragraph at its start decides which list and level are looked for.
    const int32_t caret = doc->Select().SelectionStartOrCaret().Paragraph;
    const model::TParFormat& format = doc->Paragraph(caret)->Format();
    const model::TListHandle list = model::ListOf(format);
    // Outside a list the present selection is kept. Without this test, every paragraph that has no
    // list would match.
    if (list == model::TListHandle::None)
        return;
    const model::TStory story = doc->StoryOfParagraph(caret);
    std::vector<model::TDocRange> ranges;
    // The last paragraph is included in the walk, and paragraphs between the list's items do not
    // end it, so a list interrupted by plain text is gathered whole.
    for (int32_t p = doc->FirstParagraphOfStory(story); p <= doc->LastParagraphOfStory(story); ++p) {
        const model::TParFormat& other = doc->Paragraph(p)->Format();
        if (model::ListOf(other) != list || (sameLevel && other.ListLevel != format.ListLevel))
            continue;
        model::TDocRange range;
        model::MakeRangeInParagraph(p, 0, doc->ParagraphLength(p), range);
        // Each match becomes a range of its own. The starting paragraph matches itself, so the
        // list of ranges is not empty when it is applied.
        ranges.push_back(range);
    }
    SelectRanges(*doc, ranges);
}

/// The labels of the current list's level, one step smaller (`direction` 0) or bigger (1); a list a
/// style carries is changed only if the user agrees, asked under the name of `command`.
void StepListLabels(TCommandManager& manager, TCommandId command, int32_t direction)
{
    model::TDoc* doc = GetTargetDoc();
    // The order matters: the check that may ask the user comes last, so no question appears
    // without a document or a list to change. A refusal ends the command with the labels as they
    // were.
    if (!doc || !CurrentListOf(*doc) ||
        !editing::CheckListGovernedByStyle(*doc, manager.GetCommandHint(command)))
        return;
    editing::TStepLabelArgs step;
    step.Direction = direction;
    editing::actions::FormatListLevel(*doc, step);
}

/// The current list's numbers become text.
void ListNumbersToText()
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // The list is looked up at the moment of the command; a null result means there is none at the
    // selection, and the text stays as it is.
    if (model::TAutoList* list = CurrentListOf(*doc))
        editing::actions::ListNumbersToText(*doc, *list);
}

/// The selection's paragraphs leave their list; a list a style carries only if the user agrees,
/// asked under the name of `command`.
void RemoveListOfParagraphs(TCommandManager& manager, TCommandId command)
{
    model::TDoc* doc = GetTargetDoc();
    // Same order of tests as in StepListLabels, with the possible question last.
    if (doc && CurrentListOf(*doc) &&
        editing::CheckListGovernedByStyle(*doc, manager.GetCommandHint(command)))
        editing::actions::RemoveListFromParagraphs(*doc);
}

/// One step of a character attribute of the selection.
void StepCharacters(int32_t attribute, int32_t delta)
{
    // Adds a signed delta to one attribute, so each pair of opposite commands below shares this
    // path and differs by the sign.
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::StepCharAttribute(*doc, {}, editing::TStepRecord{attribute, delta});
}

} // namespace

void RunCopyParagraphFormat(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc()) {
        // Fills the clipboard that RunPasteParagraphFormat reads. The selection's current format
        // is taken whole; what the target already has is left out when pasting, not here.
        layout::SetParFormatClipboard(doc->Select().CurrentParFormat, u"");
        // Lets the interface catch up with the clipboard, as the copy itself changes nothing in
        // the document.
        RequestUIUpdate();
    }
}

void RunPasteParagraphFormat(TCommandManager&)
{
    model::TDoc* doc = GetTargetDoc();
    const layout::TParFormatClipboard& clipboard = layout::ParFormatClipboard();
    // The Filled flag guards against pasting before anything was copied.
    if (doc && clipboard.Filled)
        ApplyParagraphRecord(*doc, clipboard.Format);
}

void RunIncreaseLeftIndent(TCommandManager&)
{
    // The same step kind serves both directions; RunDecreaseLeftIndent passes the same amount
    // negated, so the two values should be changed together.
    StepParagraphs(editing::TQuickParagraphStep::LeftIndent, 360);
}

void RunDecreaseLeftIndent(TCommandManager&)
{
    StepParagraphs(editing::TQuickParagraphStep::LeftIndent, -360);
}

void RunIncreaseHangingIndent(TCommandManager&)
{
    // Paired with RunDecreaseHangingIndent in the same way, by an amount of opposite sign.
    StepParagraphs(editing::TQuickParagraphStep::HangingIndent, 360);
}

void RunDecreaseHangingIndent(TCommandManager&)
{
    StepParagraphs(editing::TQuickParagraphStep::HangingIndent, -360);
}

void RunToggleFirstLineIndent(TCommandManager&)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    model::TParFormat record;
    model::ClearParFormat(record);
    const int32_t first = model::GetParAttr(doc->Select().CurrentParFormat, model::ParAttr::FirstIndent);
    // The test covers both conditions before the choice: unset, 0 and negative values such as -360
    // all give 720, while any positive indent, be it 300 or 720, gives 0. A hanging first line
    // therefore turns into an indented one at the first run.
    model::SetParAttr(record, model::ParAttr::FirstIndent, first == model::Unset || first < 1 ? 720 : 0);
    ApplyParagraphRecord(*doc, record);
}

void RunToggleSpaceBefore(TCommandManager&)
{
    ToggleParagraphSpacing(true, false);
}

void RunToggleSpaceAfter(TCommandManager&)
{
    ToggleParagraphSpacing(false, true);
}

void RunToggleSpaceBeforeAfter(TCommandManager&)
{
    // Treats the two sides as one switch: if they differ, both are first brought to 240.
    ToggleParagraphSpacing(true, true);
}

void RunDecreaseSpaceBefore(TCommandManager&)
{
    // Unlike the toggles, which set fixed values, the spacing steps leave the size of the change
    // to QuickParagraphFormat.
    StepParagraphs(editing::TQuickParagraphStep::SpaceBeforeDown);
}

void RunIncreaseSpaceBefore(TCommandManager&)
{
    StepParagraphs(editing::TQuickParagraphStep::SpaceBeforeUp);
}

void RunDecreaseSpaceAfter(TCommandManager&)
{
    StepParagraphs(editing::TQuickParagraphStep::SpaceAfterDown);
}

void RunIncreaseSpaceAfter(TCommandManager&)
{
    StepParagraphs(editing::TQuickParagraphStep::SpaceAfterUp);
}

void RunResetParagraphFormat(TCommandManager&)
{
    // Names just the paragraph part of the reset; RunResetFontFormat is the counterpart for the
    // character format.
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::ResetToStyleFormat(*doc, {}, editing::TStyleReset::ParagraphFormat);
}

void RunUpdateStyle(TCommandManager&)
{
    // Passes -1 in place of a style number, so the styles page's pick is not consulted here, as it
    // is in RunRedefineStyleFromSelection.
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::RedefineStyleFromSelection(*doc, -1);
}

void RunIncreaseListLevel(TCommandManager&)
{
    StepParagraphs(editing::TQuickParagraphStep::ListLevelUp);
}

void RunDecreaseListLevel(TCommandManager&)
{
    StepParagraphs(editing::TQuickParagraphStep::ListLevelDown);
}

void RunListLevelUp(TCommandManager&)
{
    // Does the same as RunIncreaseListLevel; a change to one command's step belongs in the other
    // too.
    StepParagraphs(editing::TQuickParagraphStep::ListLevelUp);
}

void RunListLevelDown(TCommandManager&)
{
    StepParagraphs(editing::TQuickParagraphStep::ListLevelDown);
}

void RunShrinkBullets(TCommandManager& manager)
{
    // The command's id serves only to fetch the hint under which the user may be asked; the 0
    // makes the labels smaller.
    StepListLabels(manager, TCommandId::ShrinkBullets, 0);
}

void RunGrowBullets(TCommandManager& manager)
{
    StepListLabels(manager, TCommandId::GrowBullets, 1);
}

void RunShrinkNumbers(TCommandManager& manager)
{
    // Works on the same labels as RunShrinkBullets, whatever their kind; the difference is the
    // name shown in the question.
    StepListLabels(manager, TCommandId::ShrinkNumbers, 0);
}

void RunGrowNumbers(TCommandManager& manager)
{
    StepListLabels(manager, TCommandId::GrowNumbers, 1);
}

void RunRemoveList(TCommandManager&)
{
    // The numbers stay in the document as text, whereas RunRemoveNumbers takes the paragraphs out
    // of their list. No question about a style's list is asked on this path.
    ListNumbersToText();
}

void RunConvertToManualList(TCommandManager&)
{
    ListNumbersToText();
}

void RunRemoveBullets(TCommandManager& manager)
{
    // Shares its work with RunRemoveNumbers and does not test whether the list has bullets or
    // numbers.
    RemoveListOfParagraphs(manager, TCommandId::RemoveBullets);
}

void RunRemoveNumbers(TCommandManager& manager)
{
    RemoveListOfParagraphs(manager, TCommandId::RemoveNumbers);
}

void RunBulletFormat(TCommandManager&)
{
    // Selects the list's paragraphs at all levels, exactly as RunSelectList does.
    SelectListParagraphs(false);
}

void RunSelectList(TCommandManager&)
{
    SelectListParagraphs(false);
}

void RunRestartBulletList(TCommandManager&)
{
    // Selects just the paragraphs at the starting paragraph's level, exactly as RunSelectListLevel
    // does.
    SelectListParagraphs(true);
}

void RunSelectListLevel(TCommandManager&)
{
    SelectListParagraphs(true);
}

void RunShrinkFontOnePoint(TCommandManager&)
{
    // A change of one point is passed as 2, so the size is counted in half points here.
    StepCharacters(model::CharAttr::Size, -2);
}

void RunGrowFontOnePoint(TCommandManager&)
{
    StepCharacters(model::CharAttr::Size, 2);
}

void RunShrinkFont(TCommandManager&)
{
    // Differs from RunShrinkFontOnePoint in nothing but the delta; StepCharAttribute decides how a
    // value this large is applied.
    StepCharacters(model::CharAttr::Size, -2000);
}

void RunGrowFont(TCommandManager&)
{
    StepCharacters(model::CharAttr::Size, 2000);
}

void RunCondenseText(TCommandManager&)
{
    // Changes the character spacing and leaves the font size alone; RunExpandText is its inverse.
    StepCharacters(model::CharAttr::Spacing, -2);
}

void RunExpandText(TCommandManager&)
{
    StepCharacters(model::CharAttr::Spacing, 2);
}

void RunRaiseText(TCommandManager&)
{
    // Raising and lowering change the Raise attribute, which is separate from the VerticalPosition
    // that RunSuperscript and RunSubscript set.
    StepCharacters(model::CharAttr::Raise, 1);
}

void RunLowerText(TCommandManager&)
{
    StepCharacters(model::CharAttr::Raise, -1);
}

void RunCopyFontFormat(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc()) {
        // The painter's record doubles as the clipboard for character formats, so copying replaces
        // whatever the painter carried.
        manager.Painter().CharFormat = doc->Select().CurrentCharFormat;
        // RunPasteFontFormat refuses to run until this flag is set, so it must go with the record.
        manager.SetCopiedCharFormat(true);
        RequestUIUpdate();
    }
}

void RunPasteFontFormat(TCommandManager& manager)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc || !manager.HasCopiedCharFormat())
        return;
    editing::TCharFormatChange change;
    // Works on a copy, so the attributes unset below remain in the painter's record for the next
    // paste.
    change.Format = manager.Painter().CharFormat;
    model::UnsetEqualCharAttrs(change.Format, doc->Select().CurrentCharFormat);
    // The language of the text is not pasted. This has to come before the test below: a format
    // that differs in language alone then counts as clear, and no action is run.
    change.Format[model::CharAttr::Language] = model::Unset;
    if (!model::IsCharFormatClear(change.Format))
        editing::actions::ApplyCharFormat(*doc, {}, change);
}

void RunShrinkToFewerPages(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::ShrinkOnePage(*doc);
}

void RunResetFontFormat(TCommandManager&)
{
    // Concerns the character format alone; the paragraph format has its own command,
    // RunResetParagraphFormat.
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::ResetToStyleFormat(*doc, {}, editing::TStyleReset::CharFormat);
}

} // namespace shell
