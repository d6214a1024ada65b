// Paragraph and character commands that step, toggle or reset a format, copy and paste formats, or
// work on the selection's list; and the ones whose dialog or control-board page lives in another
// layer.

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

/// Paragraph commands whose whole work is a dialog on the document, or an operation of the control
/// board's style and list pages.
bool OpenParagraphDialogOrPage(model::TDoc& doc, int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::FindParagraphFormat:
    case TCommandId::ReplaceParagraphFormat:
    case TCommandId::FindStyle:
    case TCommandId::ReplaceStyle:
        EditSearchFormat(doc, id);
        return true;
    case TCommandId::ParagraphBorders:
        dialogs::ShowParagraphBordersDialog(doc);
        return true;
    case TCommandId::DocumentStyles:
        ShowStylesDialog(doc);
        return true;
    case TCommandId::ListDialog:
        dialogs::ShowListDialog(doc);
        return true;
    case TCommandId::BulletSymbol:
        dialogs::ShowBulletSymbolDialog(doc);
        return true;
    case TCommandId::BulletPicture:
        dialogs::ShowBulletPictureDialog(doc);
        return true;
    case TCommandId::BulletsMenu:
        dialogs::ShowBulletsDialog(doc);
        return true;
    case TCommandId::EditListFormatMenu:
        dialogs::ShowEditListFormatDialog(doc);
        return true;
    case TCommandId::SelectListInDocument:
        panels::SelectListInDocument();
        return true;
    case TCommandId::IncludeSelectionInList:
        panels::IncludeSelectionInList();
        return true;
    case TCommandId::NewListFormatForSelection:
        panels::NewListFormatForSelection();
        return true;
    case TCommandId::ApplyListFormat:
        panels::ApplyListFormat();
        return true;
    case TCommandId::EditListFormat:
        panels::EditListFormat();
        return true;
    case TCommandId::DeleteListFormat:
        panels::DeleteListFormat();
        return true;
    case TCommandId::ApplyStyle:
        panels::ApplyStyle();
        return true;
    case TCommandId::SelectStyleParagraphs:
        panels::SelectStyleParagraphs();
        return true;
    case TCommandId::ImportStyles:
        panels::ImportStyles();
        return true;
    default:
        return false;
    }
}

/// Character commands whose whole work is a dialog on the document.
bool OpenCharacterDialog(model::TDoc& doc, int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::FindFontFormat:
    case TCommandId::ReplaceFontFormat:
    case TCommandId::FindLanguage:
    case TCommandId::ReplaceLanguage:
        EditSearchFormat(doc, id);
        return true;
    case TCommandId::ScaleFont:
        dialogs::ShowScaleFontDialog(doc);
        return true;
    default:
        return false;
    }
}

namespace {

/// Unsets what equals the current format and applies the rest to the selection.
void ApplyParagraphRecord(model::TDoc& doc, model::TParFormat record)
{
    model::UnsetEqualParAttrs(record, doc.Select().CurrentParFormat);
    if (!model::IsParFormatClear(record))
        editing::actions::FormatParagraphs(doc, {}, record);
}

/// ToggleSpaceBefore, ToggleSpaceAfter, ToggleSpaceBeforeAfter: the space before, after or both become 0 when
/// they are 240, else 240.
void ToggleParagraphSpacing(model::TDoc& doc, int32_t id)
{
    const model::TParFormat& current = doc.Select().CurrentParFormat;
    const bool before = id != TCommandId::ToggleSpaceAfter, after = id != TCommandId::ToggleSpaceBefore;
    bool all240 = true;
    if (before)
        all240 = all240 && model::GetParAttr(current, model::ParAttr::SpaceBefore) == 240;
    if (after)
        all240 = all240 && model::GetParAttr(current, model::ParAttr::SpaceAfter) == 240;
    model::TParFormat record;
    model::ClearParFormat(record);
    if (before)
        model::SetParAttr(record, model::ParAttr::SpaceBefore, all240 ? 0 : 240);
    if (after)
        model::SetParAttr(record, model::ParAttr::SpaceAfter, all240 ? 0 : 240);
    ApplyParagraphRecord(doc, record);
}

/// BulletFormat to SelectListLevel: every paragraph of the caret's story with the caret paragraph's list (and
/// level).
void SelectListParagraphs(model::TDoc& doc, bool sameLevel)
{
    const int32_t caret = doc.Select().SelectionStartOrCaret().Paragraph;
    const model::TParFormat& format = doc.Paragraph(caret)->Format();
    const model::TListHandle list = model::ListOf(format);
    if (list == model::TListHandle::None)
        return;
    const model::TStory story = doc.StoryOfParagraph(caret);
    std::vector<model::TDocRange> ranges;
    for (int32_t p = doc.FirstParagraphOfStory(story); p <= doc.LastParagraphOfStory(story); ++p) {
        const model::TParFormat& other = doc.Paragraph(p)->Format();
        if (model::ListOf(other) != list || (sameLevel && other.ListLevel != format.ListLevel))
            continue;
        model::TDocRange range;
        model::MakeRangeInParagraph(p, 0, doc.ParagraphLength(p), range);
        ranges.push_back(range);
    }
    SelectRanges(doc, ranges);
}

} // namespace

bool ExecuteParagraphStepCommand(model::TDoc& doc, int32_t id)
{
    using Step = editing::TQuickParagraphStep;
    switch (TCommandId(id)) {
    case TCommandId::CopyParagraphFormat:
        layout::SetParFormatClipboard(doc.Select().CurrentParFormat, u"");
        RequestUIUpdate();
        return true;
    case TCommandId::PasteParagraphFormat: {
        const layout::TParFormatClipboard& clipboard = layout::ParFormatClipboard();
        if (clipboard.Filled)
            ApplyParagraphRecord(doc, clipboard.Format);
        return true;
    }
    case TCommandId::IncreaseLeftIndent:
    case TCommandId::DecreaseLeftIndent:
        editing::actions::QuickParagraphFormat(doc, {}, Step::LeftIndent,
                                               id == TCommandId::IncreaseLeftIndent ? 360 : -360);
        return true;
    case TCommandId::IncreaseHangingIndent:
    case TCommandId::DecreaseHangingIndent:
        editing::actions::QuickParagraphFormat(doc, {}, Step::HangingIndent,
                                               id == TCommandId::IncreaseHangingIndent ? 360 : -360);
        return true;
    case TCommandId::ToggleFirstLineIndent: {
        model::TParFormat record;
        model::ClearParFormat(record);
        const int32_t first = model::GetParAttr(doc.Select().CurrentParFormat, model::ParAttr::FirstIndent);
        model::SetParAttr(record, model::ParAttr::FirstIndent, first == model::Unset || first < 1 ? 720 : 0);
        ApplyParagraphRecord(doc, record);
        return true;
    }
    case TCommandId::ToggleSpaceBefore:
    case TCommandId::ToggleSpaceAfter:
    case TCommandId::ToggleSpaceBeforeAfter:
        ToggleParagraphSpacing(doc, id);
        return true;
    case TCommandId::DecreaseSpaceBefore:
    case TCommandId::IncreaseSpaceBefore:
    case TCommandId::DecreaseSpaceAfter:
    case TCommandId::IncreaseSpaceAfter: {
        static constexpr Step steps[] = {Step::SpaceBeforeDown, Step::SpaceBeforeUp, Step::SpaceAfterDown,
                                         Step::SpaceAfterUp};
        editing::actions::QuickParagraphFormat(doc, {},
                                               steps[(id - TCommandId::DecreaseSpaceBefore) / 5 * 2 +
                                                     (id - TCommandId::DecreaseSpaceBefore) % 5]);
        return true;
    }
    case TCommandId::ResetParagraphFormat:
        editing::actions::ResetToStyleFormat(doc, {}, editing::TStyleReset::ParagraphFormat);
        return true;
    case TCommandId::UpdateStyle:
        editing::actions::RedefineStyleFromSelection(doc, -1);
        return true;
    case TCommandId::IncreaseListLevel:
    case TCommandId::ListLevelUp:
        editing::actions::QuickParagraphFormat(doc, {}, Step::ListLevelUp);
        return true;
    case TCommandId::DecreaseListLevel:
    case TCommandId::ListLevelDown:
        editing::actions::QuickParagraphFormat(doc, {}, Step::ListLevelDown);
        return true;
    case TCommandId::ShrinkBullets:
    case TCommandId::GrowBullets:
    case TCommandId::ShrinkNumbers:
    case TCommandId::GrowNumbers: {
        if (!CurrentListOf(doc) ||
            !editing::CheckListGovernedByStyle(doc, GetCommandManager().GetCommandHint(TCommandId(id))))
            return true;
        editing::TStepLabelArgs step;
        step.Direction = (id - TCommandId::ShrinkBullets) % 2;
        editing::actions::FormatListLevel(doc, step);
        return true;
    }
    case TCommandId::RemoveList:
    case TCommandId::ConvertToManualList:
        if (model::TAutoList* list = CurrentListOf(doc))
            editing::actions::ListNumbersToText(doc, *list);
        return true;
    case TCommandId::RemoveBullets:
    case TCommandId::RemoveNumbers:
        if (CurrentListOf(doc) &&
            editing::CheckListGovernedByStyle(doc, GetCommandManager().GetCommandHint(TCommandId(id))))
            editing::actions::RemoveListFromParagraphs(doc);
        return true;
    case TCommandId::BulletFormat:
    case TCommandId::SelectList:
    case TCommandId::RestartBulletList:
    case TCommandId::SelectListLevel:
        SelectListParagraphs(doc, id >= TCommandId::RestartBulletList);
        return true;
    default:
        return false;
    }
}

bool ExecuteCharacterStepCommand(TCommandManager& manager, model::TDoc& doc, int32_t id)
{
    struct TStep {
        TCommandId Command;
        int32_t Attribute;
        int32_t Delta;
    };
    static constexpr TStep steps[] = {
        {TCommandId::ShrinkFontOnePoint, model::CharAttr::Size, -2},
        {TCommandId::GrowFontOnePoint, model::CharAttr::Size, 2},
        {TCommandId::ShrinkFont, model::CharAttr::Size, -2000},
        {TCommandId::GrowFont, model::CharAttr::Size, 2000},
        {TCommandId::CondenseText, model::CharAttr::Spacing, -2},
        {TCommandId::ExpandText, model::CharAttr::Spacing, 2},
        {TCommandId::RaiseText, model::CharAttr::Raise, 1},
        {TCommandId::LowerText, model::CharAttr::Raise, -1},
    };
    for (const TStep& step : steps)
        if (step.Command == id) {
            editing::actions::StepCharAttribute(doc, {}, editing::TStepRecord{step.Attribute, step.Delta});
            return true;
        }
    switch (TCommandId(id)) {
    case TCommandId::CopyFontFormat:
        manager.Painter().CharFormat = doc.Select().CurrentCharFormat;
        manager.SetCopiedCharFormat(true);
        RequestUIUpdate();
        return true;
    case TCommandId::PasteFontFormat: {
        if (!manager.HasCopiedCharFormat())
            return true;
        editing::TCharFormatChange change;
        change.Format = manager.Painter().CharFormat;
        model::UnsetEqualCharAttrs(change.Format, doc.Select().CurrentCharFormat);
        change.Format[model::CharAttr::Language] = model::Unset;
        if (!model::IsCharFormatClear(change.Format))
            editing::actions::ApplyCharFormat(doc, {}, change);
        return true;
    }
    case TCommandId::ShrinkToFewerPages:
        editing::actions::ShrinkOnePage(doc);
        return true;
    case TCommandId::ResetFontFormat:
        editing::actions::ResetToStyleFormat(doc, {}, editing::TStyleReset::CharFormat);
        return true;
    default:
        return false;
    }
}

} // namespace shell
