#include "host/gdi/SystemMetrics.h"

namespace host {

TSystemMetrics::~TSystemMetrics() = default;

namespace {

/// The colours of the Fusion style's light palette, by system colour index.
constexpr TColorRef FusionColors[31] = {
    Rgb(0xEF, 0xEF, 0xEF), // 0 scroll bar
    Rgb(0x30, 0x8C, 0xC6), // 1 desktop
    Rgb(0x30, 0x8C, 0xC6), // 2 active caption
    Rgb(0xEF, 0xEF, 0xEF), // 3 inactive caption
    Rgb(0xEF, 0xEF, 0xEF), // 4 menu
    Rgb(0xFF, 0xFF, 0xFF), // 5 window
    Rgb(0x76, 0x76, 0x76), // 6 window frame
    Rgb(0x00, 0x00, 0x00), // 7 menu text
    Rgb(0x00, 0x00, 0x00), // 8 window text
    Rgb(0xFF, 0xFF, 0xFF), // 9 caption text
    Rgb(0xB8, 0xB8, 0xB8), // 10 active border
    Rgb(0xB8, 0xB8, 0xB8), // 11 inactive border
    Rgb(0xEF, 0xEF, 0xEF), // 12 application workspace
    Rgb(0x30, 0x8C, 0xC6), // 13 highlight
    Rgb(0xFF, 0xFF, 0xFF), // 14 highlight text
    Rgb(0xEF, 0xEF, 0xEF), // 15 button face
    Rgb(0x9F, 0x9F, 0x9F), // 16 button shadow
    Rgb(0xBE, 0xBE, 0xBE), // 17 grey text
    Rgb(0x00, 0x00, 0x00), // 18 button text
    Rgb(0x00, 0x00, 0x00), // 19 inactive caption text
    Rgb(0xFF, 0xFF, 0xFF), // 20 button highlight
    Rgb(0x76, 0x76, 0x76), // 21 dark 3-D shadow
    Rgb(0xCA, 0xCA, 0xCA), // 22 3-D light
    Rgb(0x00, 0x00, 0x00), // 23 tooltip text
    Rgb(0xFF, 0xFF, 0xDC), // 24 tooltip background
    Rgb(0x00, 0x00, 0x00), // 25 unused
    Rgb(0x00, 0x00, 0xFF), // 26 hot tracking
    Rgb(0x30, 0x8C, 0xC6), // 27 active caption gradient
    Rgb(0xEF, 0xEF, 0xEF), // 28 inactive caption gradient
    Rgb(0x30, 0x8C, 0xC6), // 29 menu highlight
    Rgb(0xEF, 0xEF, 0xEF), // 30 menu bar
};

class TFixedSystemMetrics final : public TSystemMetrics {
public:
    int32_t PixelsPerInch() const override { return 96; }
    int32_t Metric(TSysMetric metric) const override
    {
        switch (metric) {
        case TSysMetric::ScreenWidth:
            return 1920;
        case TSysMetric::ScreenHeight:
            return 1080;
        case TSysMetric::VScrollWidth:
        case TSysMetric::HScrollHeight:
            return 16;
        case TSysMetric::MenuCheckWidth:
        case TSysMetric::MenuCheckHeight:
            return 15;
        case TSysMetric::DragWidth:
        case TSysMetric::DragHeight:
            return 10;
        case TSysMetric::CaretWidth:
            return 1;
        }
        return 0;
    }
    TColorRef SysColor(int32_t index) const override
    {
        return index >= 0 && index < 31 ? FusionColors[index] : 0;
    }
    TNonClientMetrics NonClient() const override
    {
        TNonClientMetrics m;
        const TSystemFont font{-12, u"DejaVu Sans", 400, false};
        m.CaptionFont = font;
        m.CaptionFont.Weight = 700;
        m.SmCaptionFont = font;
        m.MenuFont = font;
        m.StatusFont = font;
        m.MessageFont = font;
        return m;
    }
};

const TSystemMetrics* g_installed = nullptr;

} // namespace

const TSystemMetrics& FixedSystemMetrics()
{
    static const TFixedSystemMetrics* fixed = new TFixedSystemMetrics;
    return *fixed;
}

const TSystemMetrics& SystemMetrics()
{
    return g_installed ? *g_installed : FixedSystemMetrics();
}

void InstallSystemMetrics(const TSystemMetrics* metrics)
{
    g_installed = metrics;
}

} // namespace host
