#include "platform/system/ProgramState.h"

uint32_t& ProgramStateFlags()
{
    static uint32_t flags = 0;
    return flags;
}
