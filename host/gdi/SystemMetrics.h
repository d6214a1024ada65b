#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <memory>
#include <string>

namespace host {

enum class TSysMetric : uint8_t {
    ScreenWidth,
    ScreenHeight,
    VScrollWidth,
    HScrollHeight,
    MenuCheckWidth,
    MenuCheckHeight,
    DragWidth,
    DragHeight,
    CaretWidth
};

/// A font of the desktop's interface (height in pixels, negative for a character height).
struct TSystemFont {
    int32_t Height = -12;
    std::u16string Face;
    int32_t Weight = 400;
    bool Italic = false;
};

/// Sizes and fonts of window frames, menus, captions and status bars.
struct TNonClientMetrics {
    int32_t BorderWidth = 1;
    int32_t ScrollWidth = 16;
    int32_t ScrollHeight = 16;
    int32_t CaptionWidth = 22;
    int32_t CaptionHeight = 22;
    TSystemFont CaptionFont;
    int32_t SmCaptionWidth = 17;
    int32_t SmCaptionHeight = 17;
    TSystemFont SmCaptionFont;
    int32_t MenuWidth = 19;
    int32_t MenuHeight = 19;
    TSystemFont MenuFont;
    TSystemFont StatusFont;
    TSystemFont MessageFont;
};

/// Screen metrics, interface fonts and system colours of the desktop. The program installs one read
/// from Qt at start; until then (and in tests) fixed values apply: 96 dots per inch, a 1920 × 1080
/// screen and the colours of Qt's Fusion style.
class TSystemMetrics {
public:
    virtual ~TSystemMetrics();
    virtual int32_t PixelsPerInch() const = 0;
    virtual int32_t Metric(TSysMetric metric) const = 0;
    /// The colour of a system colour index (0..30); black for an unknown index.
    virtual TColorRef SysColor(int32_t index) const = 0;
    virtual TNonClientMetrics NonClient() const = 0;
};

/// The installed metrics, or the fixed ones when none is installed.
const TSystemMetrics& SystemMetrics();
/// Installs metrics (not owned; nullptr goes back to the fixed ones).
void InstallSystemMetrics(const TSystemMetrics* metrics);
/// The fixed metrics used by tests.
const TSystemMetrics& FixedSystemMetrics();
/// Metrics read from the running Qt application's primary screen, palette and font.
std::unique_ptr<TSystemMetrics> CreateQtSystemMetrics();

/// The colour of a system colour index through the installed metrics.
inline TColorRef GetSysColor(int32_t index)
{
    return SystemMetrics().SysColor(index);
}

/// System colour indexes used by the program.
namespace syscolor {
constexpr int32_t Window = 5, WindowText = 8, Highlight = 13, HighlightText = 14, BtnFace = 15,
                  BtnShadow = 16, GrayText = 17, BtnText = 18, BtnHighlight = 20, InfoText = 23, InfoBk = 24;
}

} // namespace host
