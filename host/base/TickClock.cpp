/*
 * Reads the steady clock, so setting the system time does not move it.
 */
#include "host/base/TickClock.h"

#include <chrono>

namespace host {

uint64_t TickCount64()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace host
