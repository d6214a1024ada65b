// The checked state of the commands: checked, unchecked or mixed, from the selection's formats (or
// the armed format painter's), the selected objects, the view and the options.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandContext.h"
#include "shell/documents/TDocDispatcher.h"

#include "editing/Formatting.h"
#include "layout/SplitView.h"
#include "platform/settings/TOptionsHolder.h"
#include "model/TDoc.h"
#include "model/TShape.h"

namespace shell {

/// 1 when the attribute equals the value, 2 when it is mixed (unset), else 0.
static uint8_t StateOf(int32_t attribute, int32_t value)
{
    if (attribute == model::Unset)
        return Checked::Mixed;
    return attribute == value ? Checked::Yes : Checked::No;
}

/// 1 when the flag attribute is set, 2 when mixed.
static uint8_t FlagState(int32_t attribute)
{
    if (attribute == model::Unset)
        return Checked::Mixed;
    return attribute != 0 ? Checked::Yes : Checked::No;
}

static uint8_t ParagraphState(const model::TParFormat& par, int32_t id)
{
    if (id >= TCommandId::AlignLeft && id <= TCommandId::AlignJustify)
        return StateOf(model::GetParAttr(par, model::ParAttr::Alignment), id - TCommandId::AlignLeft);
    if (id == TCommandId::LineSpacingSingle || id == TCommandId::LineSpacingOneAndHalf ||
        id == TCommandId::LineSpacingDouble) {
        const int32_t multiple = model::GetParAttr(par, model::ParAttr::LineSpacingMultiple);
        const int32_t spacing = model::GetParAttr(par, model::ParAttr::LineSpacing);
        if (multiple == model::Unset || spacing == model::Unset)
            return Checked::Mixed;
        const int32_t wanted = id == TCommandId::LineSpacingSingle       ? 240
                               : id == TCommandId::LineSpacingOneAndHalf ? 360
                                                                         : 480;
        return multiple == 1 && spacing == wanted ? Checked::Yes : Checked::No;
    }
    static constexpr int attributes[] = {model::ParAttr::KeepWithNext, model::ParAttr::KeepTogether,
                                         model::ParAttr::PageBreakBefore, model::ParAttr::WidowControl,
                                         model::ParAttr::ContextualSpacing};
    if (id >= TCommandId::KeepWithNext && id <= TCommandId::NoSpaceBetweenSameStyle)
        return FlagState(model::GetParAttr(par, attributes[id - TCommandId::KeepWithNext]));
    return Checked::No;
}

static uint8_t CharacterState(const model::TCharFormat& format, int32_t id)
{
    using namespace model::CharAttr;
    switch (TCommandId(id)) {
    case TCommandId::Bold:
        return FlagState(format[Bold]);
    case TCommandId::Italic:
        return FlagState(format[Italic]);
    case TCommandId::Strikeout:
        return FlagState(format[Strike]);
    case TCommandId::DoubleStrikeout:
        return FlagState(format[DoubleStrike]);
    case TCommandId::SmallCaps:
        return FlagState(format[SmallCaps]);
    case TCommandId::AllCaps:
        return FlagState(format[AllCaps]);
    case TCommandId::Shadow:
        return FlagState(format[Shadow]);
    case TCommandId::Superscript:
        return StateOf(format[VerticalPosition], 1);
    case TCommandId::Subscript:
        return StateOf(format[VerticalPosition], 2);
    default:
        if (id >= TCommandId::Underline && id <= TCommandId::UnderlineHeavyWave)
            return StateOf(format[Underline], UnderlineKindOfCommand(id));
        return Checked::No;
    }
}

/// The wrap command an object answers to (WrapInline to WrapThrough); none (0) for another wrapping.
static TCommandId WrapCommandOf(const model::TShape& shape)
{
    const model::TShapeProps& props = shape.Props();
    switch (props.WrapType) {
    case 0:
        return TCommandId::WrapInline;
    case 1:
        return TCommandId::WrapTopBottom;
    case 2:
        return TCommandId::WrapSquare;
    case 3:
        return props.GetProp(model::ShapeProp::BehindDocument) > 0 ? TCommandId::WrapBehindText
                                                                   : TCommandId::WrapInFrontOfText;
    case 4:
        return TCommandId::WrapTight;
    case 5:
        return TCommandId::WrapThrough;
    default:
        return TCommandId{};
    }
}

static uint8_t ObjectState(model::TDoc& doc, int32_t id)
{
    const std::vector<model::TShape*>& shapes = doc.SelectedShapes();
    if (shapes.empty())
        return Checked::No;
    if (id >= TCommandId::WrapInline && id <= TCommandId::WrapThrough) {
        const TCommandId first = WrapCommandOf(*shapes.front());
        for (const model::TShape* shape : shapes)
            if (WrapCommandOf(*shape) != first)
                return Checked::Mixed;
        return first == id ? Checked::Yes : Checked::No;
    }
    return Checked::No;
}

uint8_t TestChecked(TCommandManager& manager, const TCommandContext& c, int32_t id)
{
    const bool formatCommand =
        (id >= TCommandId::AlignLeft && id <= TCommandId::AlignJustify) ||
        id == TCommandId::LineSpacingSingle || id == TCommandId::LineSpacingOneAndHalf ||
        id == TCommandId::LineSpacingDouble ||
        (id >= TCommandId::KeepWithNext && id <= TCommandId::NoSpaceBetweenSameStyle) ||
        (id >= TCommandId::Bold && id <= TCommandId::Shadow);
    if (formatCommand) {
        // The armed painter shows what it carries; with no document the formats answer unchecked.
        if (c.PainterArmed && IsFormatPainterCommand(id)) {
            const editing::TFormatPainterState& painter = manager.Painter();
            return id < 12000 ? ParagraphState(painter.ParFormat, id)
                              : CharacterState(painter.CharFormat, id);
        }
        if (!c.Target)
            return Checked::No;
        if (c.SelectedShapes > 0) {
            model::TCharFormat unset;
            model::ClearCharFormat(unset);
            model::TParFormat unsetPar;
            model::ClearParFormat(unsetPar);
            return id < 12000 ? ParagraphState(unsetPar, id) : CharacterState(unset, id);
        }
        return id < 12000 ? ParagraphState(c.ParFormat, id) : CharacterState(c.CharFormat, id);
    }
    if (id >= TCommandId::Bullets && id <= TCommandId::OutlineList)
        return c.Target && !c.PainterArmed ? ListButtonState(*c.Target, id - TCommandId::Bullets)
                                           : Checked::No;
    if (id >= TCommandId::WrapInline && id <= TCommandId::WrapThrough)
        return c.Target ? ObjectState(*c.Target, id) : Checked::No;
    if (id >= TCommandId::MouseNormal && id <= TCommandId::MouseCopyFormat)
        return c.MouseTool == id - TCommandId::MouseNormal ? Checked::Yes : Checked::No;
    auto bit = [](uint32_t flags, int n) {
        return (flags >> n) & 1 ? Checked::Yes : Checked::No;
    };
    auto clear = [](uint32_t flags, int n) {
        return (flags >> n) & 1 ? Checked::No : Checked::Yes;
    };
    switch (TCommandId(id)) {
    case TCommandId::PrintPreview:
        return c.PrintPreview ? Checked::Yes : Checked::No;
    case TCommandId::CollectorStoresEverything:
        return c.CollectorTakesAll ? Checked::Yes : Checked::No;
    case TCommandId::CollectorStoresPlainText:
        return bit(c.EditFlags, 9);
    case TCommandId::FindPriority:
        return bit(c.EditFlags, 21);
    case TCommandId::SortBookmarksByName:
        return bit(c.GeneralFlags, 17);
    case TCommandId::SortBookmarksByPosition:
        return clear(c.GeneralFlags, 17);
    case TCommandId::SortIndexMarksByName:
        return bit(c.GeneralFlags, 18);
    case TCommandId::SortIndexMarksByPosition:
        return clear(c.GeneralFlags, 18);
    case TCommandId::HighlightMatches:
        return clear(c.EditFlags, 16);
    case TCommandId::HighlightMatchCase:
        return bit(c.EditFlags, 17);
    case TCommandId::EnterSelectsMatches:
        return bit(c.EditFlags, 18);
    case TCommandId::HoverPreviews:
        return clear(c.EditFlags, 19);
    case TCommandId::ShowFormattingMarks:
        return bit(c.ViewFlags, 6);
    case TCommandId::ShowMarginBounds:
        return bit(c.ViewFlags, 5);
    case TCommandId::ToggleWhiteSpace:
        return bit(c.ViewFlags, 3);
    case TCommandId::Gridlines:
        return bit(c.ViewFlags, 2);
    case TCommandId::DocBarExtensions:
        return bit(c.ViewFlags, 7);
    case TCommandId::DocBarSortButtons:
        return bit(c.ViewFlags, 10);
    case TCommandId::DocBarVerticalButtons:
        return clear(c.ViewFlags, 11);
    case TCommandId::DocBarCentredButtons:
        return bit(c.ViewFlags, 15);
    case TCommandId::DocBarMaxWidth:
        return bit(c.ViewFlags, 16);
    case TCommandId::StatusBarMaxWidth:
        return bit(c.ViewFlags, 17);
    case TCommandId::ToggleClipCollector:
        return c.CollectorShown ? Checked::Yes : Checked::No;
    case TCommandId::ControlBoard:
        return c.ControlBoardShown ? Checked::Yes : Checked::No;
    case TCommandId::Previews:
        return bit(c.ViewFlags, 9);
    case TCommandId::DimInactivePane:
        return bit(c.ViewFlags, 13);
    case TCommandId::FollowLinksInOtherPane:
        return bit(c.ViewFlags, 14);
    case TCommandId::SideBySideWith:
        return GetDocDispatcher() && GetDocDispatcher()->IsSideBySide() ? Checked::Yes : Checked::No;
    case TCommandId::SynchronousScrolling:
        return bit(c.GeneralFlags, 12);
    case TCommandId::SideBySideHorizontal:
        return bit(c.GeneralFlags, 19);
    case TCommandId::SideBySideVertical:
        return clear(c.GeneralFlags, 19);
    case TCommandId::FullScreen:
        return c.FullScreen ? Checked::Yes : Checked::No;
    case TCommandId::HeaderFooter:
        return c.EditingHeaderFooter ? Checked::Yes : Checked::No;
    case TCommandId::DraftPartialView:
        return c.Target && c.ViewMode == 1 ? Checked::Yes : Checked::No;
    case TCommandId::PageLayoutView:
        return c.Target && c.ViewMode == 0 ? Checked::Yes : Checked::No;
    case TCommandId::DraftView:
        return c.Target && c.ViewMode == 2 ? Checked::Yes : Checked::No;
    case TCommandId::Spot:
        return c.Target && c.Target->IsSpotlightOn() ? Checked::Yes : Checked::No;
    case TCommandId::Split:
        return c.Target && layout::IsSplitOn(*c.Target) ? Checked::Yes : Checked::No;
    case TCommandId::SplitHorizontal:
    case TCommandId::SplitVertical:
        // The direction of the split, or of the next one.
        if (!c.Target)
            return Checked::No;
        return (layout::IsSplitOn(*c.Target)
                    ? layout::DocSplitView(*c.Target).Orientation
                    : layout::SplitOptions().Orientation) == (id == TCommandId::SplitVertical ? 1 : 0)
                   ? Checked::Yes
                   : Checked::No;
    case TCommandId::ShowHorizontalRuler:
        return platform::GetOptionsHolder().LiveViewState().HorizontalRuler ? Checked::Yes : Checked::No;
    case TCommandId::ShowVerticalRuler:
        return platform::GetOptionsHolder().LiveViewState().VerticalRuler ? Checked::Yes : Checked::No;
    case TCommandId::PainterFromTemplate:
        return c.PainterArmed ? Checked::Yes : Checked::No;
    default:
        break;
    }
    if (uint8_t bars = 0; ViewBarChecked(id, bars))
        return bars;
    if (id >= TCommandId::DocBarInToolbars && id <= TCommandId::DocBarRight)
        return c.DocBarPosition == id - TCommandId::DocBarInToolbars ? Checked::Yes : Checked::No;
    if (id >= TCommandId::ToggleBoardPage1 && id <= TCommandId::ToggleBoardPage11) {
        const int32_t page = 1 << (id - TCommandId::ToggleBoardPage1);
        return (c.DisabledBoardPages & page) == 0 && (c.SecondBoardPages & page) == 0 ? Checked::Yes
                                                                                      : Checked::No;
    }
    if (id >= TCommandId::ToggleRightBoardPage1 && id <= 6465)
        return bit(uint32_t(c.SecondBoardPages), id - TCommandId::ToggleRightBoardPage1);
    if (id >= TCommandId::OutlineLevels1 && id <= TCommandId::OutlineLevelsAll)
        return c.DocMapLevels == id - TCommandId::OutlineLevels1 ? Checked::Yes : Checked::No;
    if (id >= TCommandId::BoardsLeft && id <= TCommandId::BoardsBoth)
        return c.BoardPlacement == id - TCommandId::BoardsLeft ? Checked::Yes : Checked::No;
    if (id >= TCommandId::ZoomPageWidth && id <= TCommandId::Zoom100 && c.Target) {
        static constexpr uint8_t fitModes[] = {1, 2, 3, 4, 0};
        const uint8_t fit = fitModes[id - TCommandId::ZoomPageWidth];
        if (c.FitMode != fit)
            return Checked::No;
        return fit != 0 || c.Zoom == 100 ? Checked::Yes : Checked::No;
    }
    return Checked::No;
}

} // namespace shell
