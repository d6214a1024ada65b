#include "platform/ui/TControlCanvas.h"

#include "host/window/Paint.h"
#include "platform/ui/TControl.h"

#include <algorithm>
#include <vector>

namespace platform {
using namespace graphics;

/// Canvases that hold a device context, oldest first.
static std::vector<TControlCanvas*>& CanvasCache()
{
    static auto* cache = new std::vector<TControlCanvas*>();
    return *cache;
}

constexpr size_t CanvasCacheLimit = 4;

TControlCanvas::TControlCanvas() = default;

TControlCanvas::~TControlCanvas()
{
    FreeHandle();
}

void TControlCanvas::SetControl(TControl* control)
{
    if (control == m_control)
        return;
    FreeHandle();
    m_control = control;
}

void TControlCanvas::CreateHandle()
{
    if (!m_control) {
        TCanvas::CreateHandle();
        return;
    }
    // Painting in the same message lends the canvas its own context and takes it
    // away again; the context still held goes back on the canvas.
    if (m_dc) {
        SetHandle(m_dc);
        return;
    }
    auto& cache = CanvasCache();
    if (cache.size() >= CanvasCacheLimit)
        ReleaseOldestCanvasDC();
    host::THwnd window{};
    host::TDeviceContext* dc = m_control->GetDeviceContext(window);
    if (!dc)
        return;
    m_dc = dc;
    m_window = window;
    cache.push_back(this);
    SetHandle(dc);
}

void TControlCanvas::FreeHandle()
{
    if (!m_dc)
        return;
    SetHandle(nullptr);
    auto& cache = CanvasCache();
    cache.erase(std::remove(cache.begin(), cache.end(), this), cache.end());
    host::ReleaseDC(m_window, m_dc);
    m_dc = nullptr;
    m_window = host::NullHwnd;
}

void ReleaseOldestCanvasDC()
{
    auto& cache = CanvasCache();
    if (!cache.empty())
        cache.front()->FreeHandle();
}

void ReleaseAllCanvasDCs()
{
    auto& cache = CanvasCache();
    while (!cache.empty())
        cache.back()->FreeHandle();
}

size_t HeldCanvasDCCount()
{
    return CanvasCache().size();
}

} // namespace platform
