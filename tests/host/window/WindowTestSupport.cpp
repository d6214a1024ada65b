/*
 * Logs what a window procedure receives and cleans up between tests. Entry, reached through the
 * recorder pointer stored in the class, notes each message first, then lets the handler answer,
 * then falls back to DefWindowProc. Messages and Of pick from that log in arrival order.
 */
#include "tests/host/window/WindowTestSupport.h"

#include <algorithm>

namespace host::testing {

TLResult TRecorder::Entry(void* object, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    auto* self = static_cast<TRecorder*>(object);
    // Recorded before handling, so messages sent from within the handling follow the one that
    // caused them.
    self->Seen.push_back({hwnd, message, wParam, lParam});
    TLResult result = 0;
    if (self->Handler && self->Handler(hwnd, message, wParam, lParam, result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::vector<uint32_t> TRecorder::Messages(THwnd hwnd, std::initializer_list<uint32_t> numbers) const
{
    std::vector<uint32_t> result;
    for (const TSeen& s : Seen)
        if (s.Hwnd == hwnd && std::find(numbers.begin(), numbers.end(), s.Message) != numbers.end())
            result.push_back(s.Message);
    return result;
}

std::vector<TSeen> TRecorder::Of(uint32_t message) const
{
    std::vector<TSeen> result;
    for (const TSeen& s : Seen)
        if (s.Message == message)
            result.push_back(s);
    return result;
}

void RegisterRecordingClass(const std::u16string& name, TRecorder& recorder, uint32_t classStyle)
{
    // An earlier registration would still point at the recorder of a finished test.
    UnregisterClass(name);
    TWndClass windowClass;
    windowClass.ClassName = name;
    windowClass.Proc = recorder.Proc();
    windowClass.Style = classStyle;
    windowClass.BackgroundColorIndex = 5;
    RegisterClass(windowClass);
}

void PumpMessages()
{
    TMsg msg;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessage(msg, NullHwnd, 0, 0, PM_REMOVE)) {
            if (msg.Message == WM_QUIT)
                return;
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    }
}

void DestroyAllWindows()
{
    for (THwnd top : GetTopLevelWindows())
        DestroyWindow(top);
    TMsg msg;
    // Leftover messages are discarded without dispatch so that none reaches the next test.
    while (PeekMessage(msg, NullHwnd, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    }
}

} // namespace host::testing
