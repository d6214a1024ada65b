#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/SystemMetrics.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace host {
class TDeviceContext;
}

namespace graphics {

/// What the start-up of the environment is given by the layers above it: where the program runs
/// from (the platform layer finds it) and the loading of the system-data file, which sets the
/// interface scale percentage.
struct TEnvironmentSetup {
    std::u16string ProgramFileName;
    std::u16string ProgramFolder; ///< with its trailing "/"
    std::u16string ProgramDrive;  ///< the mount point of the program's medium
    bool ProgramOnRemovableDrive = false;
    /// Loads the system-data file and returns the interface scale percentage; unset means 100.
    std::function<int32_t()> LoadSystemData;
};

/// Prepares the process-wide environment values, in order: default font names, program location,
/// the system-data file (interface percentage), the scaled system metrics, the scaled non-client
/// fonts and the caret width. Reads the installed host::SystemMetrics().
void InitEnvironment(const TEnvironmentSetup& setup);
void DoneEnvironment();

extern const char16_t DefaultSymbolFontName[]; ///< "Symbol"
extern const char16_t DefaultFontName[];       ///< "Arial"

const std::u16string& ProgramFileName();
const std::u16string& ProgramFolder();
const std::u16string& ProgramDrive();
bool ProgramOnRemovableDrive();

/// The interface scale percentage, 100..150.
int32_t InterfaceScalePercent();
/// Scales a value by the interface percentage, or by `capPercent` when that is smaller and not 0.
/// Values are left alone at 100 %.
void ApplyInterfaceScale(int32_t& value, int32_t capPercent);

/// The six scaled system metrics, in order: vertical scroll bar width, horizontal scroll bar height,
/// menu check-mark width and height, drag threshold width and height.
const int32_t* SystemMetricValues();
/// The desktop's non-client metrics, fonts and menu height scaled as the interface asks.
const host::TNonClientMetrics& NonClientMetrics();
int32_t MessageFontHeightUnscaled();
int32_t CaretWidth();
/// Size of the screen in pixels: the primary screen's at start-up; the main window later keeps
/// them at the size of its own monitor.
int32_t ScreenWidth();
int32_t ScreenHeight();
void SetScreenSize(int32_t width, int32_t height);

/// Ordinal comparison of UTF-16 strings (a negative length runs to the terminating zero; null is
/// empty). With `ignoreCase`, units are compared after simple upper-casing. Returns -1, 0 or 1.
int32_t CompareOrdinal(const char16_t* a, int32_t lengthA, const char16_t* b, int32_t lengthB,
                       bool ignoreCase);

/// The desktop's "snap the mouse to the default button" setting; Linux desktops have none.
bool GetSnapToDefaultButton();
/// Milliseconds of the monotonic clock in 31 bits: never negative; wraps after 24.8 days, so
/// compare two of them with TicksElapsed.
int32_t GetTicks();
/// Milliseconds from `earlier` to `later` of GetTicks, correct across one wrap of the 31-bit value.
int32_t TicksElapsed(int32_t earlier, int32_t later);

/// `LineWidth` nested one-pixel frames with the brush colour, the first on the rectangle.
void FrameRectThick(host::TDeviceContext& dc, const host::TRect& rect, uint32_t brushColor);
void InflateRectBy(host::TRect& rect, int32_t amount);

/// Thickness of frames and separator lines in pixels: 1 at 96 dots per inch; the interface-metrics
/// start-up scales it with the screen.
int32_t LineWidth();
void SetLineWidth(int32_t width);

} // namespace graphics
