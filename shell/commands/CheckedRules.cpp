// The checked state of the commands: checked, unchecked or mixed, from the selection's formats (or
// the armed format painter's), the selected objects, the view and the options.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/CommandRows.h"
#include "shell/commands/TCommandContext.h"
#include "shell/documents/TDocDispatcher.h"

#include "editing/Formatting.h"
#include "layout/SplitView.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "model/TDoc.h"
#include "model/TShape.h"

namespace shell {

/// Yes when the attribute equals the value, mixed when it is unset.
static TChecked StateOf(int32_t attribute, int32_t value)
{
    // Tested first, because an unset attribute would otherwise just compare unequal and show as
    // unchecked.
    if (attribute == model::Unset)
        return TChecked::Mixed;
    return attribute == value ? TChecked::Yes : TChecked::No;
}

/// Yes when the flag attribute is set, mixed when it is unset.
static TChecked FlagState(int32_t attribute)
{
    // Without this test the unset value would be read as plain on or off, and a mixed state could
    // not show.
    if (attribute == model::Unset)
        return TChecked::Mixed;
    return attribute != 0 ? TChecked::Yes : TChecked::No;
}

// Tests the id against runs of neighbouring commands and turns its distance from the first into a
// value or table index. The order of the command ids is therefore part of the logic: a command
// inserted into a run shifts the ones after it.
static TChecked ParagraphState(const model::TParFormat& par, int32_t id)
{
    // The distance is the alignment value itself: AlignLeft asks for 0, the command after it for
    // 1.
    if (id >= TCommandId::AlignLeft && id <= TCommandId::AlignJustify)
        return StateOf(model::GetParAttr(par, model::ParAttr::Alignment), id - TCommandId::AlignLeft);
    if (id == TCommandId::LineSpacingSingle || id == TCommandId::LineSpacingOneAndHalf ||
        id == TCommandId::LineSpacingDouble) {
        const int32_t multiple = model::GetParAttr(par, model::ParAttr::LineSpacingMultiple);
        const int32_t spacing = model::GetParAttr(par, model::ParAttr::LineSpacing);
        // Both attributes decide the answer, so one unset is enough for mixed.
        if (multiple == model::Unset || spacing == model::Unset)
            return TChecked::Mixed;
        // A single line is 240, so one and a half is 360 and double 480.
        const int32_t wanted = id == TCommandId::LineSpacingSingle       ? 240
                               : id == TCommandId::LineSpacingOneAndHalf ? 360
                                                                         : 480;
        // The number alone is not enough: a spacing of 360 with a multiple of 0 is no line
        // multiple and leaves the one-and-a-half command unchecked.
        return multiple == 1 && spacing == wanted ? TChecked::Yes : TChecked::No;
    }
    // Must keep the order of the commands from KeepWithNext to NoSpaceBetweenSameStyle: distance 2
    // reads PageBreakBefore.
    static constexpr int attributes[] = {model::ParAttr::KeepWithNext, model::ParAttr::KeepTogether,
                                         model::ParAttr::PageBreakBefore, model::ParAttr::WidowControl,
                                         model::ParAttr::ContextualSpacing};
    if (id >= TCommandId::KeepWithNext && id <= TCommandId::NoSpaceBetweenSameStyle)
        return FlagState(model::GetParAttr(par, attributes[id - TCommandId::KeepWithNext]));
    return TChecked::No;
}

static TChecked CharacterState(const model::TCharFormat& format, int32_t id)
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
        // Superscript and subscript share one attribute, 1 and 2, so they are never both checked;
        // when it is unset both show mixed.
        return StateOf(format[VerticalPosition], 1);
    case TCommandId::Subscript:
        return StateOf(format[VerticalPosition], 2);
    default:
        // The underline commands form a run of ids, tested here instead of by a case each. An id
        // outside it has no character state and is unchecked.
        if (id >= TCommandId::Underline && id <= TCommandId::UnderlineHeavyWave)
            return StateOf(format[Underline], UnderlineKindOfCommand(id));
        return TChecked::No;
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
        // Wrap type 3 serves two commands; the shape's property tells them apart, and a value of 0
        // or less means in front.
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

// Answers for the wrap commands only, and from all the selected shapes; any other id, or no shape,
// is unchecked.
static TChecked ObjectState(model::TDoc& doc, int32_t id)
{
    const std::vector<model::TShape*>& shapes = doc.Select().SelectedShapes();
    if (shapes.empty())
        return TChecked::No;
    if (id >= TCommandId::WrapInline && id <= TCommandId::WrapThrough) {
        const TCommandId first = WrapCommandOf(*shapes.front());
        // One shape that differs from the first makes each wrap command mixed: with one square and
        // one tight shape, the inline command is mixed too, though neither uses it.
        for (const model::TShape* shape : shapes)
            if (WrapCommandOf(*shape) != first)
                return TChecked::Mixed;
        // Shapes that all have an unlisted wrapping agree on 0, which is no wrap command, so none
        // is checked.
        return first == id ? TChecked::Yes : TChecked::No;
    }
    return TChecked::No;
}

/// The paragraph block's commands come before the character block, which FontFormat opens.
static bool IsParagraphCommand(int32_t id)
{
    return id < TCommandId::FontFormat;
}

/// The checked state of a format command: the armed painter shows what it carries; with no
/// document the formats answer unchecked.
static TChecked FormatState(TCommandManager& manager, const TCommandContext& c, int32_t id)
{
    // Comes before the test for a document, so an armed painter shows its formats even without
    // one. Commands the painter does not cover go on to the selection.
    if (c.PainterArmed && IsFormatPainterCommand(id)) {
        const editing::TFormatPainterState& painter = manager.Painter();
        return IsParagraphCommand(id) ? ParagraphState(painter.ParFormat, id)
                                      : CharacterState(painter.CharFormat, id);
    }
    if (!c.Target)
        return TChecked::No;
    // While shapes are selected, cleared formats stand in for the text formats held in the
    // context, which then have no say in the answer.
    if (c.SelectedShapes > 0) {
        model::TCharFormat unset;
        model::ClearCharFormat(unset);
        model::TParFormat unsetPar;
        model::ClearParFormat(unsetPar);
        return IsParagraphCommand(id) ? ParagraphState(unsetPar, id) : CharacterState(unset, id);
    }
    return IsParagraphCommand(id) ? ParagraphState(c.ParFormat, id) : CharacterState(c.CharFormat, id);
}

// The command's row names the rule, and the rule picks the test. The row's argument is a bit
// number for the flag rules and a value to compare for the view mode and split direction. Other
// rules take the distance of the id from the first command of its run, so those runs must keep
// their order.
TChecked TestChecked(TCommandManager& manager, const TCommandContext& c, int32_t id)
{
    const TCommandRow row = CommandRowOf(id);
    auto yes = [](bool on) {
        return on ? TChecked::Yes : TChecked::No;
    };
    // The argument is a bit number, not a mask: 3 tests the value 8.
    auto bit = [&row](uint32_t flags) {
        return (flags >> row.CheckArg) & 1 ? TChecked::Yes : TChecked::No;
    };
    // For commands whose flag means the opposite: a set bit shows as unchecked.
    auto clear = [&row](uint32_t flags) {
        return (flags >> row.CheckArg) & 1 ? TChecked::No : TChecked::Yes;
    };
    switch (row.Checked) {
    case TCheckRule::None:
        return TChecked::No;
    case TCheckRule::Format:
        return FormatState(manager, c, id);
    case TCheckRule::ListButton:
        // An armed painter leaves the list buttons unchecked whatever the selection holds. The
        // distance from Bullets must match the order of the list kinds.
        return c.Target && !c.PainterArmed
                   ? ListButtonState(*c.Target, model::ListKind(id - TCommandId::Bullets))
                   : TChecked::No;
    case TCheckRule::Wrap:
        return c.Target ? ObjectState(*c.Target, id) : TChecked::No;
    case TCheckRule::MouseTool:
        return yes(c.MouseTool == id - TCommandId::MouseNormal);
    case TCheckRule::PrintPreview:
        return yes(c.PrintPreview);
    case TCheckRule::AutoHyphenation:
        return yes(c.Target && c.Target->Hyphenation.Automatic);
    case TCheckRule::SpellFlag:
        // Read straight from the options, while the edit, general and view flags come from the
        // context.
        return bit(uint32_t(platform::GeneralOptions().SCFlags));
    case TCheckRule::CollectorTakesAll:
        return yes(c.CollectorTakesAll);
    case TCheckRule::EditFlag:
        return bit(c.EditFlags);
    case TCheckRule::EditFlagClear:
        return clear(c.EditFlags);
    case TCheckRule::GeneralFlag:
        return bit(c.GeneralFlags);
    case TCheckRule::GeneralFlagClear:
        return clear(c.GeneralFlags);
    case TCheckRule::ViewFlag:
        return bit(c.ViewFlags);
    case TCheckRule::ViewFlagClear:
        return clear(c.ViewFlags);
    case TCheckRule::CollectorShown:
        return yes(c.CollectorShown);
    case TCheckRule::ControlBoardShown:
        return yes(c.ControlBoardShown);
    case TCheckRule::SideBySide:
        return yes(GetDocDispatcher() && GetDocDispatcher()->IsSideBySide());
    case TCheckRule::FullScreen:
        return yes(c.FullScreen);
    case TCheckRule::EditingHeaderFooter:
        return yes(c.EditingHeaderFooter);
    case TCheckRule::ViewMode:
        // Needs a document as well, since the context's view mode alone would check a command with
        // nothing open.
        return yes(c.Target && c.ViewMode == row.CheckArg);
    case TCheckRule::Spotlight:
        return yes(c.Target && c.Target->View().IsSpotlightOn());
    case TCheckRule::Split:
        return yes(c.Target && layout::IsSplitOn(*c.Target));
    case TCheckRule::SplitDirection:
        // The direction of the split, or of the next one.
        if (!c.Target)
            return TChecked::No;
        return yes((layout::IsSplitOn(*c.Target) ? layout::DocSplitView(*c.Target).Orientation
                                                 : layout::SplitOptions().Orientation) ==
                   static_cast<layout::TSplitOrientation>(row.CheckArg));
    case TCheckRule::HorizontalRuler:
        return yes(platform::GetOptionsHolder().LiveViewState().HorizontalRuler);
    case TCheckRule::VerticalRuler:
        return yes(platform::GetOptionsHolder().LiveViewState().VerticalRuler);
    case TCheckRule::PainterArmed:
        return yes(c.PainterArmed);
    case TCheckRule::ViewBar: {
        // The call answers through its argument; unchecked stands if it leaves that alone.
        TChecked bars = TChecked::No;
        ViewBarChecked(id, bars);
        return bars;
    }
    case TCheckRule::DocBarPlace:
        return yes(c.DocBarPosition == id - TCommandId::DocBarInToolbars);
    case TCheckRule::BoardPage: {
        // Page 1 has bit value 1, page 3 has 4. The page is checked only when it is neither
        // disabled nor on the second board.
        const int32_t page = 1 << (id - TCommandId::ToggleBoardPage1);
        return yes((c.DisabledBoardPages & page) == 0 && (c.SecondBoardPages & page) == 0);
    }
    case TCheckRule::RightBoardPage:
        // Looks at the second board's bits alone: with the value 4, page 3 is checked here and
        // unchecked under the rule above.
        return (uint32_t(c.SecondBoardPages) >> (id - TCommandId::ToggleRightBoardPage1)) & 1 ? TChecked::Yes
                                                                                              : TChecked::No;
    case TCheckRule::MapLevels:
        // Counts from 0: the first outline command is checked when the context holds 0.
        return yes(c.DocMapLevels == id - TCommandId::OutlineLevels1);
    case TCheckRule::BoardPlacement:
        return yes(c.BoardPlacement == id - TCommandId::BoardsLeft);
    case TCheckRule::Zoom: {
        if (!c.Target)
            return TChecked::No;
        using model::TZoomMode;
        // Follows the order of the zoom commands from ZoomPageWidth; the fifth has no fit mode.
        static constexpr TZoomMode fitModes[] = {TZoomMode::PageWidth, TZoomMode::TextWidth,
                                                 TZoomMode::WholePage, TZoomMode::TwoPages, TZoomMode::None};
        const TZoomMode fit = fitModes[id - TCommandId::ZoomPageWidth];
        if (c.FitMode != fit)
            return TChecked::No;
        // A fit mode is checked at whatever zoom it gives. Without one, only exactly 100 is
        // checked, so a zoom of 120 leaves all five commands unchecked.
        return yes(fit != TZoomMode::None || c.Zoom == 100);
    }
    }
    return TChecked::No;
}

} // namespace shell
