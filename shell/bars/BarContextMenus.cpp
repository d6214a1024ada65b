// The context menus of the band, the document tab bar and the status bar.

#include "shell/bars/BarContextMenus.h"

#include "platform/dialogs/Menus.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/TCommandManager.h"
#include "shell/menus/MenuResources.h"

#include <string>

namespace shell {

namespace {

/// The bars of the banded style that the user may show or hide: the main and user bars, then help.
constexpr int32_t BandUserBarsEnd = 10;

int32_t MarkPosition(const platform::TMenuItem& root)
{
    for (int32_t i = 0; i < root.GetCount(); ++i)
        if (MenuItemCommand(*root.GetItem(i)) == BandMenuBarListMark)
            return i;
    return -1;
}

/// The catalogue's name on one line.
std::u16string OneLineName(int32_t bar, TToolbarStyle style)
{
    std::u16string name(BarName(bar, style));
    for (char16_t& c : name)
        if (c == u'\r')
            c = u' ';
    return name;
}

} // namespace

platform::TPopupMenu* MakeBarContextMenu(platform::TComponent* owner, std::string_view name,
                                         std::function<void(platform::TMenuItem& root)> refresh)
{
    auto* menu = new platform::TPopupMenu(owner);
    LoadMenuResource(*menu, name);
    BindMenu(GetCommandManager(), *menu->Items());
    menu->OnBeforePopup = [refresh = std::move(refresh)](platform::TPopupMenu* sender) {
        if (refresh)
            refresh(*sender->Items());
        RefreshMenu(GetCommandManager(), *sender->Items(), false);
    };
    return menu;
}

void FillBandBarList(platform::TMenuItem& root, TCommandBarBand& band)
{
    int32_t mark = MarkPosition(root);
    if (mark < 0)
        return;
    while (mark > 0) {
        delete root.GetItem(0);
        --mark;
    }
    if (band.FilledStyle() == TToolbarStyle::Banded) {
        for (int32_t bar = 0; bar < BarCount; ++bar) {
            if (bar >= BandUserBarsEnd && bar != HelpBarIndex)
                continue;
            auto* item = new platform::TMenuItem(nullptr);
            item->SetCaptionW(OneLineName(bar, TToolbarStyle::Banded));
            const bool shown = (band.VisibleMask() & (1u << bar)) != 0;
            item->SetChecked(shown);
            item->OnClick = [&band, bar, shown](platform::TMenuItem*) {
                band.ShowBar(bar, !shown);
                // The user's choice, kept with the style's settings (saved with the options), so
                // that the band placed or filled again shows it.
                TToolbarSettings& settings = GetToolbarManager().Settings(band.FilledStyle());
                settings.HiddenBars[size_t(bar)] = shown;
                settings.Modified = true;
            };
            root.Insert(mark++, item);
        }
    }
    // The mark separates the list from the rest; with no list there is nothing to separate.
    root.GetItem(mark)->SetVisible(mark > 0);
}

platform::TPopupMenu* AttachBandContextMenu(TCommandBarBand& band)
{
    platform::TPopupMenu* menu = MakeBarContextMenu(&band, "TBAR", [&band](platform::TMenuItem& root) {
        // The overflow windows stay above every other window: they would hide the menu.
        band.HideAllOverflows();
        FillBandBarList(root, band);
    });
    band.SetPopupMenu(menu);
    return menu;
}

} // namespace shell
