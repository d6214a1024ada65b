/*
 * Keeps one flag word, zero at first, handed out by reference.
 */
#include "platform/system/ProgramState.h"

namespace platform {

uint32_t& ProgramStateFlags()
{
    static uint32_t flags = 0;
    return flags;
}

} // namespace platform
