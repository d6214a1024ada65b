/*
 * Reads time through an installed pointer, which its owner must keep alive, or from the host when
 * null.
 */
#include "docwindow/Ticks.h"

#include "host/base/TickClock.h"

namespace docwindow {

static const uint64_t*& TicksSource()
{
    static const uint64_t* source = nullptr;
    return source;
}

uint64_t Ticks()
{
    const uint64_t* source = TicksSource();
    return source ? *source : host::TickCount64();
}

void SetTicksSource(const uint64_t* now)
{
    TicksSource() = now;
}

} // namespace docwindow
