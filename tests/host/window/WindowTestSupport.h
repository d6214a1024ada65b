#pragma once

#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace host::testing {

/// One message as a window procedure received it.
struct TSeen {
    THwnd Hwnd{};
    uint32_t Message = 0;
    TWParam WParam = 0;
    TLParam LParam = 0;
};

/// A window procedure that records what it receives and answers through an optional handler
/// (returning true when it handled the message), else through the default handling.
class TRecorder {
public:
    std::vector<TSeen> Seen;
    std::function<bool(THwnd, uint32_t, TWParam, TLParam, TLResult&)> Handler;

    TWndProc Proc() { return {&Entry, this}; }
    /// The messages of a window with a number in `numbers`, in order.
    std::vector<uint32_t> Messages(THwnd hwnd, std::initializer_list<uint32_t> numbers) const;
    std::vector<TSeen> Of(uint32_t message) const;
    void Clear() { Seen.clear(); }

private:
    static TLResult Entry(void* object, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
};

/// Registers (once per name) a class whose windows start on the recorder's procedure.
void RegisterRecordingClass(const std::u16string& name, TRecorder& recorder,
                            uint32_t classStyle = CS_DBLCLKS);
/// Takes and dispatches every queued message (lets Qt deliver what is pending first).
void PumpMessages();
/// Destroys every top-level window left by a test.
void DestroyAllWindows();

} // namespace host::testing
