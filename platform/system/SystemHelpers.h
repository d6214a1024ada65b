#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "host/base/Geometry.h"

namespace host {
struct TLocalTime;
class TDeviceContext;
} // namespace host

namespace platform {

/// The program's own version, 1.3.10.1, packed as `VersionStringToNumber` packs it.
constexpr int32_t ProgramVersionNumber = 10310001;

/// A version text a.b.c.d as a × 10,000,000 + b × 100,000 + c × 1,000 + d; a part
/// that is no number counts 0, parts after the fourth are added as they are.
int32_t VersionStringToNumber(std::string_view text);

/// A real day count (days since 1970-01-01), so that the age of a stored day
/// number is a plain difference, also across New Year.
int32_t DayNumber(const host::TLocalTime& date);
/// Today's day number.
int32_t TodayDayNumber();
/// A stored day number as a real day count. Settings of older versions stored
/// year × 365 + month × 31 + day (700,000 and more); those are converted to the
/// day count they stand for, within the month.
int32_t DayNumberFromStored(int32_t stored);

/// The user's name as the system knows it (the full name, else the login name).
std::u16string GetUserName();

/// Seconds since the start of the year 1: days × 86,400 + the time of day in whole seconds.
int64_t DateTimeToSeconds(const host::TLocalTime& dateTime);
/// A new random GUID in its registry form without braces (upper case); the current date-time in ISO form
/// when none can be made.
std::string NewGuidString();

/// The program is never elevated on this system.
inline bool IsProcessElevated()
{
    return false;
}
/// Remembers the running program and its arguments for a restart at the very end of the program.
void PrepareRestart();
/// Forgets a prepared restart (the program closes without starting again).
void CancelPreparedRestart();
/// Starts the program again with the remembered arguments, directly (no shell), when a restart was
/// prepared; false when it was not prepared or could not start.
bool RunPreparedRestart();
/// The prepared restart runs with these arguments instead of this run's own.
void SetRestartArguments(const std::vector<std::u16string>& arguments);
/// Starts another copy of the program's own file with these arguments, each passed as it stands
/// (no shell reads them); false when it could not start.
bool StartProgramCopy(const std::vector<std::u16string>& arguments);
/// Asks whether the program may restart for a configuration change (unless `skipQuestion`), then asks
/// to close the other copies while there are any, and prepares the restart; false when the user declined.
bool AskRestartForConfigurationChange(bool skipQuestion);

/// The work area of the screen that holds the main window (the primary screen when none does); before
/// the main window exists, the primary screen's.
host::TRect GetWorkArea();
/// The primary screen's height less the height of the work area.
int32_t TaskbarHeight();
/// The styles' padded border of windows; 0 without visual styles.
int32_t ThemePaddedBorder();
/// The full advance of a character in the context's font (its A, B and C widths together); 0 without a
/// context.
int32_t GetCharAdvance(const host::TDeviceContext* dc, char32_t ch);
/// A block of bytes for the clipboard, which takes its bytes as a string (a clipboard item's data).
std::string CopyToGlobalMemory(const void* bytes, size_t count);
/// A copy of another block.
std::string DuplicateGlobalMemory(std::string_view block);

/// The taskbar leaves the work area alone here: the rectangle stays as it is.
inline void AllowForAutoHideTaskbar(int32_t&, int32_t&, int32_t&, int32_t&) {}

/// The desktop's bell for the message-box icon types 16, 32, 48 and 64 and any other type.
void PlaySystemBeep(uint32_t type);
/// The key is down now (asynchronous state).
bool IsKeyDown(int32_t virtualKey);
/// Bit 0 Shift, bit 2 Control, bit 3 the left mouse button, bit 4 the right one.
uint32_t GetInputStateBits();

/// Every "&" doubled; a lone "-" becomes "- " so that it is no separator.
std::string EscapeMenuCaption(std::string_view text);
/// Writes 0x80000000 ("not set") into `count` values.
void FillUndefined(int32_t* values, size_t count);

/// Moves the rectangle's edges in over a uniform background, keeping a 5-pixel margin round the content:
/// the top while the row five pixels below it is background, the bottom while at least 10 rows remain,
/// then the left and the right likewise. `pixel` gives the colour at a point inside `width` × `height`.
host::TRect TrimBitmapMargins(int32_t width, int32_t height,
                              const std::function<uint32_t(int32_t x, int32_t y)>& pixel,
                              uint32_t background);

} // namespace platform
