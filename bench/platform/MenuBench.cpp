// The cost of the main window's bar: a bar shaped like the program's (12 drop-down menus, about 500
// items on three levels, with shortcut texts) built, attached to a form, measured and painted; and the
// allocations that takes.

#include "bench/support/CountingAllocator.h"
#include "host/window/Menu.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/StdControls.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "platform/dialogs/Menus.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
using namespace platform;

namespace {

constexpr int MenuCount = 12;

const char* const MenuNames[MenuCount] = {"&Fichier", "&Edition", "&Affichage", "&Insertion",
                                          "F&ormat",  "&Tableau", "&Outils",    "&Listes",
                                          "&Styles",  "F&enêtre", "&Projets",   "&Aide"};

/// Builds the bar: each menu holds 24 items, every eighth a separator, three sub-menus of four
/// items of which the first holds two more; most items carry a shortcut text.
int32_t BuildBar(TMainMenu& menu)
{
    int32_t items = 0;
    auto add = [&](TMenuItem* parent, const std::string& caption) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(caption);
        parent->Add(item);
        ++items;
        return item;
    };
    for (int m = 0; m < MenuCount; ++m) {
        TMenuItem* top = add(menu.Items(), MenuNames[m]);
        for (int i = 0; i < 24; ++i) {
            if (i % 8 == 7) {
                add(top, "-");
                continue;
            }
            std::string caption = "&Commande " + std::to_string(m) + "." + std::to_string(i);
            if (i % 3 != 2)
                caption += "\t" + ShortcutKeyText(MakeShortcut(uint16_t('A' + i % 26), uint8_t(4 | (i & 1))));
            TMenuItem* item = add(top, caption);
            if (i % 8 == 4) {
                for (int k = 0; k < 4; ++k) {
                    TMenuItem* sub = add(item, "É&lément " + std::to_string(k));
                    if (k == 0) {
                        add(sub, "&Premier");
                        add(sub, "&Second");
                    }
                }
            }
            if (i % 5 == 1)
                item->SetChecked(true);
            if (i % 7 == 3)
                item->SetEnabled(false);
        }
    }
    return items;
}

void StartFramework()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_STYLE_OVERRIDE", "Fusion", 0);
    InitControlFramework();
}

/// One bar's life on a form that exists: built, attached (laid out), every drop-down measured, the bar
/// painted, freed.
void RunBar(TForm& form)
{
    TMainMenu menu(nullptr);
    const int32_t items = BuildBar(menu);
    if (items < 450 || items > 550)
        std::abort();
    form.SetMenu(&menu);
    for (int m = 0; m < MenuCount; ++m) {
        const host::THMenu dropDown = menu.Items()->GetItem(m)->GetHandle();
        for (int32_t i = 0; i < host::GetMenuItemCount(dropDown); ++i) {
            host::TMeasureItemStruct measure;
            measure.CtlType = host::ODT_MENU;
            measure.ItemId = host::GetMenuItemID(dropDown, i);
            if (measure.ItemId != 0xFFFFFFFFu)
                host::SendMessage(form.Handle(), host::WM_MEASUREITEM, 0,
                                  reinterpret_cast<host::TLParam>(&measure));
        }
    }
    host::DrawMenuBar(form.Handle());
    if (!host::MenuBarImage(form.Handle()))
        std::abort();
    form.SetMenu(nullptr);
}

} // namespace

static void BM_MainMenuBar(benchmark::State& state)
{
    StartFramework();
    TComponent owner(nullptr);
    auto* form = new TForm(&owner);
    form->SetBounds(0, 0, 1000, 700);
    form->IncludeState(cstate::NoActivateShow);
    form->Show();
    RunBar(*form); // the classes, the fonts and the menu window are made once, outside the measure
    App().ProcessMessages();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        RunBar(*form);
    state.counters["allocations"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_MainMenuBar)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
