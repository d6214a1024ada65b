#pragma once

// Process-wide states of one run of the program that the shell's parts read.

#include <cstdint>
#include <string>

namespace model {
class TDoc;
}

namespace shell {

/// The application's title.
inline constexpr const char* ApplicationTitle = "Traitement de texte Corvalen";

/// The program is ending: timers, idle work and most handlers do nothing.
bool IsTerminating();
void SetTerminating(bool terminating);
/// Raised while the exception handler deals with a document that was half changed.
bool IsHandlingEmergency();
void SetHandlingEmergency(bool on);
/// This copy was started to print the files of its command line.
bool PrintingCommandLine();
void SetPrintingCommandLine(bool on);
/// A file of that command line was not printed: the program ends with exit code 1.
bool CommandLinePrintFailed();
void SetCommandLinePrintFailed();
/// The program closes because its medium is going, and the medium went.
bool ClosingForDriveRemoval();
bool DriveRemoved();
void SetDriveRemoval(bool closing, bool removed);

/// Milliseconds of the monotonic clock that the background work measures its slices and the
/// user's quiet time with.
int64_t ShellTicks();
/// Tests put a clock of their own in its place; nullptr brings the real one back.
void SetShellTickSource(int64_t (*source)());
/// The time of the last command or input, against which background work waits for the user.
void StampCommandTime();
/// Milliseconds since the last command or input.
int64_t CommandIdleFor();

/// The moment the program started (microseconds of the system's monotonic clock), noted first thing.
void MarkProgramStart();
int64_t ProgramStartMicros();
/// With CORVALEN_STARTUP_TIME_FILE set (the start-up benchmark), the first idle moment with the main
/// window shown writes there the start and that moment, microseconds of the system's monotonic
/// clock, on one line.
void ReportStartupIdle();

/// Asks before a modified document closes whether it is saved first; false when the user cancels
/// or the save failed.
bool MayCloseDocument(model::TDoc& doc);

} // namespace shell
