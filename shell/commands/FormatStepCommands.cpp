// Paragraph and character commands that step, toggle or reset a format, copy and paste formats, or
// work on the selection's list; and the ones whose dialog or control-board page lives in another
// layer.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/lists/Lists.h"
#include "layout/ParFormatClipboard.h"
#include "model/TAutoList.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "shell/TMainForm.h"
#include "shell/commands/CommandServices.h"

#include <algorithm>
#include <iterator>

namespace shell {

namespace {

/// Paragraph commands whose whole work is a dialog of the formatting layer.
constexpr int32_t ParagraphDialogs[] = {9001, 9002, 9285, 9300, 9301, 9302, 9315, 9530, 9531, 9560, 9561};
/// Paragraph commands that are operations of the control board's style and list pages.
constexpr int32_t ParagraphPages[] = {9330, 9331, 9332, 9333, 9334, 9335, 9600,
                                      9601, 9609, 9610, 9615, 9620, 9625};
/// Character commands whose whole work is a dialog of the formatting layer.
constexpr int32_t CharacterDialogs[] = {12001, 12002, 12300, 12441, 12442};

template <size_t N> bool IdIn(const int32_t (&ids)[N], int32_t id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

/// Unsets what equals the current format and applies the rest to the selection.
void ApplyParagraphRecord(model::TDoc& doc, model::TParFormat record)
{
    model::UnsetEqualParAttrs(record, doc.CurrentParFormat);
    if (!model::IsParFormatClear(record))
        editing::actions::FormatParagraphs(doc, {}, record);
}

/// 9240, 9243, 9246: the space before, after or both become 0 when they are 240, else 240.
void ToggleParagraphSpacing(model::TDoc& doc, int32_t id)
{
    const model::TParFormat& current = doc.CurrentParFormat;
    const bool before = id != 9243, after = id != 9240;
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

/// 9562 to 9565: every paragraph of the caret's story with the caret paragraph's list (and level).
void SelectListParagraphs(model::TDoc& doc, bool sameLevel)
{
    const int32_t caret = doc.SelectionStartOrCaret().Paragraph;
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
    if (IdIn(ParagraphDialogs, id)) {
        CommandServices().FormatDialogs().RunCommandDialog(doc, id);
        return true;
    }
    if (IdIn(ParagraphPages, id)) {
        CommandServices().Panels().RunPageCommand(id);
        return true;
    }
    using Step = editing::TQuickParagraphStep;
    switch (id) {
    case 9020:
        layout::SetParFormatClipboard(doc.CurrentParFormat, u"");
        RequestUIUpdate();
        return true;
    case 9040: {
        const layout::TParFormatClipboard& clipboard = layout::ParFormatClipboard();
        if (clipboard.Filled)
            ApplyParagraphRecord(doc, clipboard.Format);
        return true;
    }
    case 9100:
    case 9120:
        editing::actions::QuickParagraphFormat(doc, {}, Step::LeftIndent, id == 9100 ? 360 : -360);
        return true;
    case 9140:
    case 9160:
        editing::actions::QuickParagraphFormat(doc, {}, Step::HangingIndent, id == 9140 ? 360 : -360);
        return true;
    case 9170: {
        model::TParFormat record;
        model::ClearParFormat(record);
        const int32_t first = model::GetParAttr(doc.CurrentParFormat, model::ParAttr::FirstIndent);
        model::SetParAttr(record, model::ParAttr::FirstIndent, first == model::Unset || first < 1 ? 720 : 0);
        ApplyParagraphRecord(doc, record);
        return true;
    }
    case 9240:
    case 9243:
    case 9246:
        ToggleParagraphSpacing(doc, id);
        return true;
    case 9250:
    case 9251:
    case 9255:
    case 9256: {
        static constexpr Step steps[] = {Step::SpaceBeforeDown, Step::SpaceBeforeUp, Step::SpaceAfterDown,
                                         Step::SpaceAfterUp};
        editing::actions::QuickParagraphFormat(doc, {}, steps[(id - 9250) / 5 * 2 + (id - 9250) % 5]);
        return true;
    }
    case 9260:
        editing::actions::ResetToStyleFormat(doc, {}, editing::TStyleReset::ParagraphFormat);
        return true;
    case 9310:
        editing::actions::RedefineStyleFromSelection(doc, -1);
        return true;
    case 9340:
    case 9342:
        editing::actions::QuickParagraphFormat(doc, {}, Step::ListLevelUp);
        return true;
    case 9341:
    case 9343:
        editing::actions::QuickParagraphFormat(doc, {}, Step::ListLevelDown);
        return true;
    case 9370:
    case 9371:
    case 9372:
    case 9373: {
        if (!CurrentListOf(doc) || !editing::CheckStyleListControl(doc))
            return true;
        editing::TStepLabelArgs step;
        step.Direction = (id - 9370) % 2;
        editing::actions::FormatListLevel(doc, step);
        return true;
    }
    case 9380:
    case 9381:
        if (model::TAutoList* list = CurrentListOf(doc))
            editing::actions::ListNumbersToText(doc, *list);
        return true;
    case 9535:
    case 9536:
        if (CurrentListOf(doc) && editing::CheckStyleListControl(doc))
            editing::actions::RemoveListFromParagraphs(doc);
        return true;
    case 9562:
    case 9563:
    case 9564:
    case 9565:
        SelectListParagraphs(doc, id >= 9564);
        return true;
    default:
        return false;
    }
}

bool ExecuteCharacterStepCommand(TCommandManager& manager, model::TDoc& doc, int32_t id)
{
    if (IdIn(CharacterDialogs, id)) {
        CommandServices().FormatDialogs().RunCommandDialog(doc, id);
        return true;
    }
    struct TStep {
        int32_t Id;
        int32_t Attribute;
        int32_t Delta;
    };
    static constexpr TStep steps[] = {
        {12220, model::CharAttr::Size, -2},    {12240, model::CharAttr::Size, 2},
        {12260, model::CharAttr::Size, -2000}, {12280, model::CharAttr::Size, 2000},
        {12340, model::CharAttr::Spacing, -2}, {12360, model::CharAttr::Spacing, 2},
        {12380, model::CharAttr::Raise, 1},    {12400, model::CharAttr::Raise, -1},
    };
    for (const TStep& step : steps)
        if (step.Id == id) {
            editing::actions::StepCharAttribute(doc, {}, editing::TStepRecord{step.Attribute, step.Delta});
            return true;
        }
    switch (id) {
    case 12020:
        manager.Painter().CharFormat = doc.CurrentCharFormat;
        manager.SetCopiedCharFormat(true);
        RequestUIUpdate();
        return true;
    case 12040: {
        if (!manager.HasCopiedCharFormat())
            return true;
        editing::TCharFormatChange change;
        change.Format = manager.Painter().CharFormat;
        model::UnsetEqualCharAttrs(change.Format, doc.CurrentCharFormat);
        change.Format[model::CharAttr::Language] = model::Unset;
        if (!model::IsCharFormatClear(change.Format))
            editing::actions::ApplyCharFormat(doc, {}, change);
        return true;
    }
    case 12310:
        editing::actions::ShrinkOnePage(doc);
        return true;
    case 12320:
        editing::actions::ResetToStyleFormat(doc, {}, editing::TStyleReset::CharFormat);
        return true;
    default:
        return false;
    }
}

} // namespace shell
