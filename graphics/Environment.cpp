/*
 * Holds the process-wide values that drawing and layout read: program location, interface scale,
 * scaled system metrics, screen size and line width. They live in one object behind Env(), filled
 * by InitEnvironment and handed out by plain getters. InitEnvironment resets the whole object, so
 * SetScreenSize and SetLineWidth must be called after it. The rest are small helpers for string
 * comparison, tick arithmetic and frames.
 */
#include "graphics/Environment.h"

#include "host/base/Numeric.h"
#include "host/base/TickClock.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/locale/CaseMap.h"

#include <algorithm>

namespace graphics {

const char16_t DefaultSymbolFontName[] = u"Symbol";
const char16_t DefaultFontName[] = u"Arial";

namespace {
struct TEnvironment {
    std::u16string ProgramFileName, ProgramFolder, ProgramDrive;
    bool ProgramOnRemovableDrive = false;
    int32_t InterfaceScalePercent = 100;
    int32_t Metrics[6] = {};
    host::TNonClientMetrics NonClient;
    int32_t MessageFontHeightUnscaled = 0;
    int32_t CaretWidth = 2;
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    int32_t LineWidth = 1;
};
} // namespace

// Created on first use, so getters called before InitEnvironment see the defaults; never deleted,
// so references stay valid until the process ends.
static TEnvironment& Env()
{
    static TEnvironment* env = new TEnvironment;
    return *env;
}

void InitEnvironment(const TEnvironmentSetup& setup)
{
    TEnvironment& env = Env();
    env = TEnvironment();
    env.ProgramFileName = setup.ProgramFileName;
    env.ProgramFolder = setup.ProgramFolder;
    env.ProgramDrive = setup.ProgramDrive;
    env.ProgramOnRemovableDrive = setup.ProgramOnRemovableDrive;

    // Runs after the program location is stored, so the callback can already use ProgramFolder(),
    // but before the scale is known: ApplyInterfaceScale does nothing during it.
    const int32_t percent = setup.LoadSystemData ? setup.LoadSystemData() : 100;
    // A value out of range counts as unusable and is not clamped: 160 gives 100, not 150. The
    // scale must be stored before the calls below, which read it from Env().
    env.InterfaceScalePercent = percent >= 100 && percent <= 150 ? percent : 100;

    const host::TSystemMetrics& system = host::SystemMetrics();
    env.ScreenWidth = system.Metric(host::TSysMetric::ScreenWidth);
    env.ScreenHeight = system.Metric(host::TSysMetric::ScreenHeight);
    const host::TSysMetric metrics[6] = {host::TSysMetric::VScrollWidth,   host::TSysMetric::HScrollHeight,
                                         host::TSysMetric::MenuCheckWidth, host::TSysMetric::MenuCheckHeight,
                                         host::TSysMetric::DragWidth,      host::TSysMetric::DragHeight};
    for (int i = 0; i < 6; ++i) {
        env.Metrics[i] = system.Metric(metrics[i]);
        ApplyInterfaceScale(env.Metrics[i], 0);
    }

    env.NonClient = system.NonClient();
    ApplyInterfaceScale(env.NonClient.MenuFont.Height, 120);
    ApplyInterfaceScale(env.NonClient.CaptionFont.Height, 0);
    ApplyInterfaceScale(env.NonClient.StatusFont.Height, 0);
    // Taken before the next line scales the height in place.
    env.MessageFontHeightUnscaled = env.NonClient.MessageFont.Height;
    ApplyInterfaceScale(env.NonClient.MessageFont.Height, 0);
    ApplyInterfaceScale(env.NonClient.MenuHeight, 125);

    env.CaretWidth = system.Metric(host::TSysMetric::CaretWidth);
    // A desktop that reports no usable caret width gets 2 pixels, which are then scaled like a
    // reported one.
    if (env.CaretWidth <= 0)
        env.CaretWidth = 2;
    ApplyInterfaceScale(env.CaretWidth, 0);
}

void DoneEnvironment() {}

const std::u16string& ProgramFileName()
{
    return Env().ProgramFileName;
}
const std::u16string& ProgramFolder()
{
    return Env().ProgramFolder;
}
const std::u16string& ProgramDrive()
{
    return Env().ProgramDrive;
}
bool ProgramOnRemovableDrive()
{
    return Env().ProgramOnRemovableDrive;
}

int32_t InterfaceScalePercent()
{
    return Env().InterfaceScalePercent;
}

void ApplyInterfaceScale(int32_t& value, int32_t capPercent)
{
    const int32_t percent = Env().InterfaceScalePercent;
    if (percent == 100)
        return;
    // With the scale at 150 and a cap of 120, a value of 20 becomes 24; with cap 0 it becomes 30.
    const int32_t used = capPercent != 0 && capPercent < percent ? capPercent : percent;
    value = host::MulDiv(value, used, 100);
}

const int32_t* SystemMetricValues()
{
    return Env().Metrics;
}
const host::TNonClientMetrics& NonClientMetrics()
{
    return Env().NonClient;
}
int32_t MessageFontHeightUnscaled()
{
    return Env().MessageFontHeightUnscaled;
}
int32_t CaretWidth()
{
    return Env().CaretWidth;
}
int32_t ScreenWidth()
{
    return Env().ScreenWidth;
}
int32_t ScreenHeight()
{
    return Env().ScreenHeight;
}

// Changes only the two sizes; the metrics and fonts are not scaled again.
void SetScreenSize(int32_t width, int32_t height)
{
    Env().ScreenWidth = width;
    Env().ScreenHeight = height;
}

int32_t CompareOrdinal(const char16_t* a, int32_t lengthA, const char16_t* b, int32_t lengthB,
                       bool ignoreCase)
{
    // Null counts as empty even when a positive length comes with it.
    auto length = [](const char16_t* s, int32_t n) -> size_t {
        if (!s)
            return 0;
        if (n >= 0)
            return size_t(n);
        return std::char_traits<char16_t>::length(s);
    };
    const size_t na = length(a, lengthA), nb = length(b, lengthB);
    for (size_t i = 0; i < std::min(na, nb); ++i) {
        char16_t ca = a[i], cb = b[i];
        if (ignoreCase) {
            ca = host::ToUpperChar(ca);
            cb = host::ToUpperChar(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With a common prefix the shorter string sorts first: "ab" before "abc".
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

bool GetSnapToDefaultButton()
{
    return false;
}

int32_t GetTicks()
{
    return int32_t(host::TickCount64() & 0x7FFFFFFF);
}

int32_t TicksElapsed(int32_t earlier, int32_t later)
{
    // Unsigned subtraction avoids signed overflow and the mask folds the wrap: from 0x7FFFFFF0 to
    // 0x10 is 0x80000020, masked to 32 ms.
    return int32_t((uint32_t(later) - uint32_t(earlier)) & 0x7FFFFFFF);
}

void FrameRectThick(host::TDeviceContext& dc, const host::TRect& rect, uint32_t brushColor)
{
    host::TGdiBrush brush{brushColor & 0xFFFFFF, false};
    host::TRect r = rect;
    for (int32_t i = 0; i < LineWidth(); ++i) {
        dc.FrameRect(r, &brush);
        // Each round moves the frame one pixel inwards, so the thickness grows into the rectangle
        // and not out of it.
        InflateRectBy(r, -1);
    }
}

void InflateRectBy(host::TRect& rect, int32_t amount)
{
    rect.Left -= amount;
    rect.Top -= amount;
    rect.Right += amount;
    rect.Bottom += amount;
}

int32_t LineWidth()
{
    return Env().LineWidth;
}
void SetLineWidth(int32_t width)
{
    // Never below 1: frame and dot loops would draw nothing at 0, and the underline samples divide
    // by multiples of it.
    Env().LineWidth = std::max(1, width);
}

} // namespace graphics
