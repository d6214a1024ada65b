// The command bars of the main window: the 32 bars filled from the default settings (banded, normal
// buttons, reduced spacing, a screen 1920 pixels wide at 96 dots per inch), the picture strip loaded,
// and the visible bars painted once. Cold is the first time in the process (the strip is decoded
// then); warm repeats it with the strip loaded. Allocations are those of a warm run.

#include "bench/support/CountingAllocator.h"
#include "host/window/Paint.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarSettings.h"
#include "shell/bars/ToolbarImages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

/// Fills every bar, arranges the band and paints the bars it shows; the number painted.
int32_t FillAndPaint(shell::TCommandBarBand& band, const shell::TToolbarSettings& settings)
{
    band.Fill(settings, shell::TCommandBarBand::DefaultVisibleMask(settings), 1920);
    int32_t painted = 0;
    for (int32_t i = 0; i < shell::BarCount; ++i) {
        shell::TCommandBar& bar = *band.Bar(i);
        if (!bar.Visible() || !bar.HasWindow())
            continue;
        bar.Invalidate();
        host::UpdateWindow(bar.Handle());
        ++painted;
    }
    return painted;
}

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

static void BM_CommandBars(benchmark::State& state)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_STYLE_OVERRIDE", "Fusion", 0);
    platform::InitControlFramework();
    platform::TComponent owner(nullptr);
    auto* form = new platform::TForm(&owner);
    form->SetBounds(0, 0, 1920, 400);
    form->IncludeState(platform::cstate::NoActivateShow);
    form->Show();
    auto* band = new shell::TCommandBarBand(&owner);
    band->SetParent(form);
    const shell::TToolbarSettings settings(shell::TToolbarStyle::Banded, shell::TBarScreen{96, 1920, 17});
    platform::App().ProcessMessages();

    const auto coldStart = std::chrono::steady_clock::now();
    shell::ToolbarStripFor(settings.Metrics().ImageSize);
    const double strip = Milliseconds(coldStart);
    const int32_t painted = FillAndPaint(*band, settings);
    const double cold = Milliseconds(coldStart);
    if (painted < 4)
        std::abort();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        FillAndPaint(*band, settings);
    state.counters["cold_ms"] = cold;
    state.counters["cold_strip_ms"] = strip;
    state.counters["bars_painted"] = painted;
    state.counters["allocations"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_CommandBars)->Unit(benchmark::kMillisecond)->Iterations(20);
