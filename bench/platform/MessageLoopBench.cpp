// The cost of the message path: posting, taking and dispatching one message, through the window layer
// alone and through the application object's loop step; and the allocations of an idle pass.

#include "bench/support/CountingAllocator.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TCustomControl.h"
#include "platform/ui/TForm.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
using namespace graphics;
using namespace platform;

// Four benchmarks time the message path at different depths, each calling StartFramework before it
// touches a window or the application object. The first drives the host queue directly with its
// own window class and counts arrivals in CountingProc; the second posts the same message to a
// control and lets the application object take it. The last two time an idle pass and a check of a
// drained queue, and report allocations as the growth of a shared counter divided by the
// iterations.
static void StartFramework()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_STYLE_OVERRIDE", "Fusion", 0);
    InitControlFramework();
}

static host::TLResult CountingProc(void* object, host::THwnd hwnd, uint32_t msg, host::TWParam wParam,
                                   host::TLParam lParam)
{
    if (msg != host::WM_USER)
        return host::DefWindowProc(hwnd, msg, wParam, lParam);
    // The object pointer is the one registered beside the procedure, here the running benchmark's
    // local counter.
    ++*static_cast<int64_t*>(object);
    return 0;
}

static void BM_PostTakeDispatch(benchmark::State& state)
{
    StartFramework();
    int64_t dispatched = 0;
    host::TWndClass windowClass;
    windowClass.ClassName = u"BenchWindow";
    windowClass.Proc = {&CountingProc, &dispatched};
    // The library may call this function several times while it settles the iteration count. A
    // class left from an earlier call would still point at that call's dead counter, so it is
    // dropped before registering again.
    host::UnregisterClass(windowClass.ClassName);
    host::RegisterClass(windowClass);
    host::THwnd window = host::CreateWindowEx(0, u"BenchWindow", u"", host::WS_POPUP, 0, 0, 10, 10,
                                              host::NullHwnd, 0, nullptr);
    host::TMsg msg;
    for (auto _ : state) {
        host::PostMessage(window, host::WM_USER, 1, 2);
        host::PeekMessage(msg, host::NullHwnd, 0, 0, host::PM_REMOVE | host::PM_NOYIELD);
        host::DispatchMessage(msg);
    }
    // Gives 1 when each posted message reached CountingProc: 1000 dispatched over 1000 iterations.
    state.counters["dispatched_per_iteration"] = double(dispatched) / double(state.iterations());
    host::DestroyWindow(window);
}
BENCHMARK(BM_PostTakeDispatch);

static void BM_PostAndApplicationStep(benchmark::State& state)
{
    StartFramework();
    TComponent owner(nullptr);
    auto* form = new TForm(&owner);
    auto* control = new TCustomControl(&owner);
    control->SetBounds(0, 0, 50, 50);
    control->SetParent(form);
    // Window creation stays outside the timed loop.
    form->HandleNeeded();
    const host::THwnd window = control->GetHandle();
    for (auto _ : state) {
        host::PostMessage(window, host::WM_USER, 1, 2);
        App().ProcessMessage();
    }
}
BENCHMARK(BM_PostAndApplicationStep);

static void BM_IdlePass(benchmark::State& state)
{
    StartFramework();
    TComponent owner(nullptr);
    auto* form = new TForm(&owner);
    form->SetBounds(0, 0, 200, 200);
    auto* control = new TCustomControl(&owner);
    control->SetBounds(10, 10, 50, 50);
    control->SetParent(form);
    form->Show();
    App().ProcessMessages();
    host::SetCursorPos(20, 20);
    // One pass before counting keeps first-time work out of the figures.
    App().Idle();
    int idles = 0;
    App().OnIdle = [&idles] {
        ++idles;
    };
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        App().Idle();
    state.counters["allocations_per_pass"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
    // The handler captures a local by reference and the application object outlives this function,
    // so it must be cleared before returning.
    App().OnIdle = nullptr;
}
BENCHMARK(BM_IdlePass);

static void BM_EmptyQueueCheck(benchmark::State& state)
{
    StartFramework();
    // Empties the queue first, so that start-up messages are not timed.
    App().ProcessMessages();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(App().ProcessMessage());
    state.counters["allocations_per_check"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_EmptyQueueCheck);
