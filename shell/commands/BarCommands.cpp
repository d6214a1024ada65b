// The commands that reach their control on a command bar: the buttons whose face opens a menu drop
// it, the commands that open a box's list drop the box of the bar (the zoom list falls back on the
// zoom dialog when no bar shows the zoom box).

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/CommandTables.h"

#include "shell/commands/Commands.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/bars/TCommandBarBand.h"

#include <utility>

namespace shell {

namespace {

/// The commands that open the list of a bar's combo box.
constexpr std::pair<TCommandId, TCommandId> BoxLists[] = {{TCommandId::ZoomList, TCommandId::ZoomTo},
                                                          {TCommandId::StyleList, TCommandId::StyleByName},
                                                          {TCommandId::FontList, TCommandId::FontName},
                                                          {TCommandId::FontSizeList, TCommandId::FontSize}};
/// The commands whose bar button drops a menu.
constexpr auto MenuButtons =
    CommandNumbers({TCommandId::ChangeCase, TCommandId::SplitOptions, TCommandId::SpaceBeforeAfter,
                    TCommandId::ChangeSectionBreak, TCommandId::TableInsertMenu, TCommandId::TableSelectMenu,
                    TCommandId::CellAlignment});

TCommandBarBand* ShownBand()
{
    TMainForm* form = GetMainForm();
    TCommandBarBand* band = form ? form->Band() : nullptr;
    // Bars hidden automatically come when a command needs them.
    return band && (band->Visible() || band->Floating()) ? band : nullptr;
}

} // namespace

bool ExecuteBarCommand(TCommandManager& manager, int32_t id)
{
    for (const auto& [command, box] : BoxLists) {
        if (command != id)
            continue;
        TCommandBarBand* band = ShownBand();
        const bool dropped = band && band->InvokeToolbarCommand(Id(box));
        if (!dropped && id == TCommandId::ZoomList)
            manager.Execute(TCommandId::ZoomOptions);
        return true;
    }
    for (const int32_t command : MenuButtons) {
        if (command != id)
            continue;
        if (TCommandBarBand* band = ShownBand())
            band->InvokeToolbarCommand(id);
        return true;
    }
    return false;
}

} // namespace shell
