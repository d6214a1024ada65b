/*
 * Keeps the flags, the command clock and the start-up timing of one run in function-local statics,
 * each made on first use. Two clocks serve different ends: ShellTicks, which can be replaced,
 * measures idle time in milliseconds, while MonotonicMicros times the start-up. MarkProgramStart
 * has to run before ReportStartupIdle, or the reported start is 0.
 */
#include "shell/ShellState.h"

#include "host/base/TickClock.h"
#include "host/shell/Files.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace shell {

namespace {
struct TRunFlags {
    bool Terminating = false;
    bool Emergency = false;
    bool PrintingCommandLine = false;
    bool CommandLinePrintFailed = false;
    bool ClosingForDriveRemoval = false;
    bool DriveRemoved = false;
    // Stays 0 until the first stamp, so CommandIdleFor then gives the clock's whole reading.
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
// A latch: no call sets it back, so one failed file marks the whole run.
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

// Gives a reference to the stored function pointer, so that SetShellTickSource can assign through
// it; null selects the host's clock.
static int64_t (*&TickSource())()
{
    static int64_t (*source)() = nullptr;
    return source;
}

int64_t ShellTicks()
{
    return TickSource() ? TickSource()() : int64_t(host::TickCount64());
}

// The last stamp is not converted: after a change of source, call StampCommandTime before relying
// on CommandIdleFor, or it subtracts readings of two clocks.
void SetShellTickSource(int64_t (*source)())
{
    TickSource() = source;
}

static int64_t MonotonicMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

static int64_t& ProgramStart()
{
    static int64_t start = 0;
    return start;
}

void MarkProgramStart()
{
    ProgramStart() = MonotonicMicros();
}

int64_t ProgramStartMicros()
{
    return ProgramStart();
}

void ReportStartupIdle()
{
    static bool reported = false;
    const char* file = std::getenv("CORVALEN_STARTUP_TIME_FILE");
    if (reported || !file || !*file)
        return;
    // Set before the write, so a write that fails is not tried again at the next idle moment.
    reported = true;
    (void)host::ReplaceFileContents(file, std::to_string(ProgramStartMicros()) + " " +
                                              std::to_string(MonotonicMicros()) + "\n");
}

void StampCommandTime()
{
    Flags().LastCommandTime = ShellTicks();
}

int64_t CommandIdleFor()
{
    return ShellTicks() - Flags().LastCommandTime;
}

} // namespace shell
