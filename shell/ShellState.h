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

/// The time of the last command or input, against which background work waits for the user.
void StampCommandTime();
/// Milliseconds since the last command or input.
int64_t CommandIdleFor();

/// Asks before a modified document closes whether it is saved first; false when the user cancels
/// or the save failed.
bool MayCloseDocument(model::TDoc& doc);

} // namespace shell
