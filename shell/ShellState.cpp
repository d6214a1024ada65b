#include "shell/ShellState.h"

#include "host/base/TickClock.h"

namespace shell {

namespace {
struct TRunFlags {
    bool Terminating = false;
    bool Emergency = false;
    bool PrintingCommandLine = false;
    bool CommandLinePrintFailed = false;
    bool ClosingForDriveRemoval = false;
    bool DriveRemoved = false;
    int64_t LastCommandTime = 0;
};
} // namespace

static TRunFlags& Flags()
{
    static TRunFlags flags;
    return flags;
}

bool IsTerminating()
{
    return Flags().Terminating;
}
void SetTerminating(bool terminating)
{
    Flags().Terminating = terminating;
}
bool IsHandlingEmergency()
{
    return Flags().Emergency;
}
void SetHandlingEmergency(bool on)
{
    Flags().Emergency = on;
}
bool PrintingCommandLine()
{
    return Flags().PrintingCommandLine;
}
void SetPrintingCommandLine(bool on)
{
    Flags().PrintingCommandLine = on;
}
bool CommandLinePrintFailed()
{
    return Flags().CommandLinePrintFailed;
}
void SetCommandLinePrintFailed()
{
    Flags().CommandLinePrintFailed = true;
}
bool ClosingForDriveRemoval()
{
    return Flags().ClosingForDriveRemoval;
}
bool DriveRemoved()
{
    return Flags().DriveRemoved;
}
void SetDriveRemoval(bool closing, bool removed)
{
    Flags().ClosingForDriveRemoval = closing;
    Flags().DriveRemoved = removed;
}

void StampCommandTime()
{
    Flags().LastCommandTime = int64_t(host::TickCount64());
}

int64_t CommandIdleFor()
{
    return int64_t(host::TickCount64()) - Flags().LastCommandTime;
}

} // namespace shell
