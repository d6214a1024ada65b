// The checked state of the commands: checked, unchecked or mixed, from the selection's formats (or
// the armed format painter's), the selected objects, the view and the options.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandContext.h"
#include "shell/TDocDispatcher.h"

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
    if (id >= 9080 && id <= 9083)
        return StateOf(model::GetParAttr(par, model::ParAttr::Alignment), id - 9080);
    if (id == 9180 || id == 9200 || id == 9220) {
        const int32_t multiple = model::GetParAttr(par, model::ParAttr::LineSpacingMultiple);
        const int32_t spacing = model::GetParAttr(par, model::ParAttr::LineSpacing);
        if (multiple == model::Unset || spacing == model::Unset)
            return Checked::Mixed;
        const int32_t wanted = id == 9180 ? 240 : id == 9200 ? 360 : 480;
        return multiple == 1 && spacing == wanted ? Checked::Yes : Checked::No;
    }
    static constexpr int attributes[] = {model::ParAttr::KeepWithNext, model::ParAttr::KeepTogether,
                                         model::ParAttr::PageBreakBefore, model::ParAttr::WidowControl,
                                         model::ParAttr::ContextualSpacing};
    if (id >= 9270 && id <= 9274)
        return FlagState(model::GetParAttr(par, attributes[id - 9270]));
    return Checked::No;
}

static uint8_t CharacterState(const model::TCharFormat& format, int32_t id)
{
    using namespace model::CharAttr;
    switch (id) {
    case 12120:
        return FlagState(format[Bold]);
    case 12140:
        return FlagState(format[Italic]);
    case 12170:
        return FlagState(format[Strike]);
    case 12171:
        return FlagState(format[DoubleStrike]);
    case 12210:
        return FlagState(format[SmallCaps]);
    case 12215:
        return FlagState(format[AllCaps]);
    case 12285:
        return FlagState(format[Shadow]);
    case 12180:
        return StateOf(format[VerticalPosition], 1);
    case 12200:
        return StateOf(format[VerticalPosition], 2);
    default:
        if (id >= 12160 && id <= 12169)
            return StateOf(format[Underline], UnderlineKindOfCommand(id));
        return Checked::No;
    }
}

/// The wrap command an object answers to (15081 to 15087).
static int32_t WrapCommandOf(const model::TShape& shape)
{
    const model::TShapeProps& props = shape.Props();
    switch (props.WrapType) {
    case 0:
        return 15081;
    case 1:
        return 15083;
    case 2:
        return 15082;
    case 3:
        return props.GetProp(model::ShapeProp::BehindDocument) > 0 ? 15084 : 15085;
    case 4:
        return 15086;
    case 5:
        return 15087;
    default:
        return 0;
    }
}

static uint8_t ObjectState(model::TDoc& doc, int32_t id)
{
    const std::vector<model::TShape*>& shapes = doc.SelectedShapes();
    if (shapes.empty())
        return Checked::No;
    if (id >= 15081 && id <= 15087) {
        const int32_t first = WrapCommandOf(*shapes.front());
        for (const model::TShape* shape : shapes)
            if (WrapCommandOf(*shape) != first)
                return Checked::Mixed;
        return first == id ? Checked::Yes : Checked::No;
    }
    return Checked::No;
}

uint8_t TestChecked(TCommandManager& manager, const TCommandContext& c, int32_t id)
{
    const bool formatCommand = (id >= 9080 && id <= 9083) || id == 9180 || id == 9200 || id == 9220 ||
                               (id >= 9270 && id <= 9274) || (id >= 12120 && id <= 12285);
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
    if (id >= 9320 && id <= 9322)
        return c.Target && !c.PainterArmed ? ListButtonState(*c.Target, id - 9320) : Checked::No;
    if (id >= 15081 && id <= 15087)
        return c.Target ? ObjectState(*c.Target, id) : Checked::No;
    if (id >= 700 && id <= 706)
        return c.MouseTool == id - 700 ? Checked::Yes : Checked::No;
    auto bit = [](uint32_t flags, int n) {
        return (flags >> n) & 1 ? Checked::Yes : Checked::No;
    };
    auto clear = [](uint32_t flags, int n) {
        return (flags >> n) & 1 ? Checked::No : Checked::Yes;
    };
    switch (id) {
    case 290:
        return c.PrintPreview ? Checked::Yes : Checked::No;
    case 3485:
        return c.CollectorTakesAll ? Checked::Yes : Checked::No;
    case 3486:
        return bit(c.EditFlags, 9);
    case 3675:
        return bit(c.EditFlags, 21);
    case 4534:
        return bit(c.GeneralFlags, 17);
    case 4535:
        return clear(c.GeneralFlags, 17);
    case 5315:
        return bit(c.GeneralFlags, 18);
    case 5316:
        return clear(c.GeneralFlags, 18);
    case 5800:
        return clear(c.EditFlags, 16);
    case 5801:
        return bit(c.EditFlags, 17);
    case 5802:
        return bit(c.EditFlags, 18);
    case 5803:
        return clear(c.EditFlags, 19);
    case 6000:
        return bit(c.ViewFlags, 6);
    case 6020:
        return bit(c.ViewFlags, 5);
    case 8110:
        return bit(c.ViewFlags, 3);
    case 16100:
        return bit(c.ViewFlags, 2);
    case 6131:
        return bit(c.ViewFlags, 7);
    case 6132:
        return bit(c.ViewFlags, 10);
    case 6133:
        return clear(c.ViewFlags, 11);
    case 6134:
        return bit(c.ViewFlags, 15);
    case 6135:
        return bit(c.ViewFlags, 16);
    case 6141:
        return bit(c.ViewFlags, 17);
    case 6400:
        return c.CollectorShown ? Checked::Yes : Checked::No;
    case 6500:
        return c.ControlBoardShown ? Checked::Yes : Checked::No;
    case 6510:
        return bit(c.ViewFlags, 9);
    case 8131:
        return bit(c.ViewFlags, 13);
    case 8132:
        return bit(c.ViewFlags, 14);
    case 90400:
        return GetDocDispatcher() && GetDocDispatcher()->IsSideBySide() ? Checked::Yes : Checked::No;
    case 90401:
        return bit(c.GeneralFlags, 12);
    case 90402:
        return bit(c.GeneralFlags, 19);
    case 90403:
        return clear(c.GeneralFlags, 19);
    case 7000:
        return c.FullScreen ? Checked::Yes : Checked::No;
    case 7200:
        return c.EditingHeaderFooter ? Checked::Yes : Checked::No;
    case 8100:
        return c.Target && c.ViewMode == 1 ? Checked::Yes : Checked::No;
    case 8101:
        return c.Target && c.ViewMode == 0 ? Checked::Yes : Checked::No;
    case 8102:
        return c.Target && c.ViewMode == 2 ? Checked::Yes : Checked::No;
    case 8120:
        return c.Target && c.Target->IsSpotlightOn() ? Checked::Yes : Checked::No;
    case 8125:
        return c.Target && layout::IsSplitOn(*c.Target) ? Checked::Yes : Checked::No;
    case 8129:
    case 8130:
        // The direction of the split, or of the next one.
        if (!c.Target)
            return Checked::No;
        return (layout::IsSplitOn(*c.Target) ? layout::DocSplitView(*c.Target).Orientation
                                             : layout::SplitOptions().Orientation) == (id == 8130 ? 1 : 0)
                   ? Checked::Yes
                   : Checked::No;
    case 6060:
        return platform::GetOptionsHolder().LiveViewState().HorizontalRuler ? Checked::Yes : Checked::No;
    case 6065:
        return platform::GetOptionsHolder().LiveViewState().VerticalRuler ? Checked::Yes : Checked::No;
    case 15830:
        return c.PainterArmed ? Checked::Yes : Checked::No;
    default:
        break;
    }
    if (uint8_t bars = 0; ViewBarChecked(id, bars))
        return bars;
    if (id >= 6120 && id <= 6124)
        return c.DocBarPosition == id - 6120 ? Checked::Yes : Checked::No;
    if (id >= 6420 && id <= 6430) {
        const int32_t page = 1 << (id - 6420);
        return (c.DisabledBoardPages & page) == 0 && (c.SecondBoardPages & page) == 0 ? Checked::Yes
                                                                                      : Checked::No;
    }
    if (id >= 6450 && id <= 6465)
        return bit(uint32_t(c.SecondBoardPages), id - 6450);
    if (id >= 6520 && id <= 6528)
        return c.DocMapLevels == id - 6520 ? Checked::Yes : Checked::No;
    if (id >= 6505 && id <= 6507)
        return c.BoardPlacement == id - 6505 ? Checked::Yes : Checked::No;
    if (id >= 6170 && id <= 6174 && c.Target) {
        static constexpr uint8_t fitModes[] = {1, 2, 3, 4, 0};
        const uint8_t fit = fitModes[id - 6170];
        if (c.FitMode != fit)
            return Checked::No;
        return fit != 0 || c.Zoom == 100 ? Checked::Yes : Checked::No;
    }
    return Checked::No;
}

} // namespace shell
