// The cost of a dialog: a stored layout of 60 mixed controls read into a new form, shown with every
// window made and painted once, and freed; and the allocations each control costs on that path.

#include "bench/support/CountingAllocator.h"
#include "host/window/Paint.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
using namespace platform;

namespace {

// Builds the layout text once, then times its whole trip through reader, form, window and paint.
// The text is made before the timed loop, so only its parsing is measured, not its writing. Both
// the builder and each dialog run check themselves against this count and abort on a mismatch,
// since the allocation figure is divided by it.
constexpr int ControlCount = 60;

/// A dialog as the program's option pages are: labels beside fields, boxes, buttons, lists and groups.
std::string DialogLayout()
{
    std::string text = "object BenchDialog: TForm\n  Left = 40\n  Top = 40\n  ClientWidth = 760\n"
                       "  ClientHeight = 560\n  Caption = 'Options de mise en page'\n";
    int count = 0;
    // Each control is closed by its own "end" before the next begins, so all of them are direct
    // children of the form. The extra properties must be empty or end in a line break, because
    // "end" follows them directly.
    auto add = [&](const char* type, int left, int top, int width, int height, const std::string& more) {
        text += "  object C" + std::to_string(count++) + ": " + type +
                "\n    Left = " + std::to_string(left) + "\n    Top = " + std::to_string(top) +
                "\n    Width = " + std::to_string(width) + "\n    Height = " + std::to_string(height) + "\n" +
                more + "  end\n";
    };
    for (int i = 0; i < 10; ++i) {
        // Row 3, for example, has its label at top 100 and its field at top 98 with the text "6,5
        // cm".
        add("TLabel", 10, 10 + 30 * i, 110, 16, "    Caption = '&Marge " + std::to_string(i) + " :'\n");
        add("TEdit", 130, 8 + 30 * i, 120, 22, "    Text = '" + std::to_string(2 * i) + ",5 cm'\n");
    }
    // The accented letter stands in a literal of its own: a hex escape takes every hex digit after
    // it, so the "e" that follows would be read as part of it.
    for (int i = 0; i < 8; ++i)
        add("TCheckBox", 270, 10 + 26 * i, 200, 20,
            "    Caption = 'Option coch"
            "\xC3\xA9"
            "e " +
                std::to_string(i) + "'\n");
    for (int i = 0; i < 6; ++i)
        add("TRadioButton", 490, 10 + 26 * i, 200, 20, "    Caption = 'Choix " + std::to_string(i) + "'\n");
    for (int i = 0; i < 4; ++i)
        add("TListBox", 10 + 185 * i, 320, 175, 90,
            "    Items.Strings = (\n      'un'\n      'deux'\n      'trois'\n      'quatre'\n      "
            "'cinq')\n");
    for (int i = 0; i < 4; ++i)
        add("TComboBox", 10 + 185 * i, 420, 175, 24,
            "    Style = csDropDownList\n    Items.Strings = (\n      'Portrait'\n      'Paysage')\n");
    for (int i = 0; i < 2; ++i)
        add("TGroupBox", 270 + 245 * i, 220, 235, 90, "    Caption = 'Groupe " + std::to_string(i) + "'\n");
    for (int i = 0; i < 2; ++i)
        add("TPanel", 10 + 375 * i, 455, 365, 30, "    Caption = 'Panneau'\n");
    for (int i = 0; i < 2; ++i)
        add("TBevel", 10 + 375 * i, 490, 365, 4, "");
    for (int i = 0; i < 2; ++i)
        add("TSpeedButton", 10 + 30 * i, 500, 26, 24, "    Caption = 'S'\n    Flat = True\n");
    for (int i = 0; i < 2; ++i)
        add("TTrackBar", 100 + 200 * i, 500, 180, 30, "");
    // Three to a row: button 4 falls in column 1 of row 1, at left 585 and top 530.
    for (int i = 0; i < 8; ++i)
        add("TButton", 500 + 85 * (i % 3), 160 + 30 * (i / 3) + 340, 80, 25,
            i == 0 ? "    Caption = 'OK'\n    Default = True\n" : "    Caption = 'Bouton'\n");
    text += "end\n";
    // The loops add 20 + 8 + 6 + 4 + 4 + five pairs + 8 = 60; a changed loop needs the constant
    // changed with it.
    if (count != ControlCount)
        std::abort();
    return text;
}

// The zero keeps a value already set in the environment, so a run can choose another platform or
// style. Both are set before the framework starts, as Qt reads them when its application is made.
void StartFramework()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_STYLE_OVERRIDE", "Fusion", 0);
    InitControlFramework();
}

/// One dialog's life: read, shown with every window made and painted, freed.
void RunDialog(const std::string& layout)
{
    // The owner frees the form when it goes out of scope, so that cost is part of the round.
    TComponent owner(nullptr);
    auto* form = new TForm(&owner);
    TLayoutReader reader(layout, form);
    if (const host::TStatus status = reader.Read(); !status.IsOk()) {
        std::fprintf(stderr, "the layout does not read: %s\n", status.Error().Message.c_str());
        std::abort();
    }
    form->IncludeState(cstate::NoActivateShow);
    form->Show();
    host::RedrawWindowTree(form->Handle());
    App().ProcessMessages();
    // A form with fewer controls would look cheaper than it is.
    if (form->ControlCount() != size_t(ControlCount))
        std::abort();
}

} // namespace

static void BM_DialogOf60Controls(benchmark::State& state)
{
    StartFramework();
    const std::string layout = DialogLayout();
    RunDialog(layout); // the classes and the first fonts are made once, outside the measure
    App().ProcessMessages();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        RunDialog(layout);
    // The form's own allocations and the reader's are shared out too: 12,000 over 4 rounds would
    // give 50 per control.
    state.counters["allocations_per_control"] = benchmark::Counter(double(bench::AllocationCount() - before) /
                                                                   double(state.iterations()) / ControlCount);
}
// Each repetition calls the function anew, with its framework start and its unmeasured first
// dialog.
BENCHMARK(BM_DialogOf60Controls)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
