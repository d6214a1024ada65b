/*
 * Answers system metric queries from the desktop settings Qt reports. The constructor reads
 * screen, palette and font once, and the getters return those stored values, so later desktop
 * changes do not show in an existing object. Whatever Qt is not asked for comes from
 * FixedSystemMetrics.
 */
#include "host/gdi/SystemMetrics.h"

#include "host/base/Numeric.h"
#include "host/qt/QtApp.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyleHints>

namespace host {

namespace {

TColorRef FromQColor(const QColor& c)
{
    return Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

class TQtSystemMetrics final : public TSystemMetrics {
public:
    TQtSystemMetrics()
    {
        // Must come first: the screen, palette and font queries below need a running
        // QGuiApplication.
        EnsureGuiApplication();
        // Without a primary screen the field defaults stay: 96 dpi and 1920 by 1080.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            m_dpi = std::max(1, int32_t(Round(screen->logicalDotsPerInchY())));
            m_screen = {screen->size().width(), screen->size().height()};
        }
        m_drag = std::max(1, QGuiApplication::styleHints()->startDragDistance());
        const QPalette palette = QGuiApplication::palette();
        // Fills every index with the fixed colour first; the calls below then replace those with a
        // matching palette role, and the others, such as 1 to 3, keep the fixed value.
        for (int32_t i = 0; i < 31; ++i)
            m_colors[i] = FixedSystemMetrics().SysColor(i);
        auto set = [&](int32_t index, QPalette::ColorRole role) {
            m_colors[index] = FromQColor(palette.color(role));
        };
        set(0, QPalette::Button);
        set(4, QPalette::Window);
        set(5, QPalette::Base);
        set(6, QPalette::Shadow);
        set(7, QPalette::WindowText);
        set(8, QPalette::Text);
        set(12, QPalette::Window);
        set(13, QPalette::Highlight);
        set(14, QPalette::HighlightedText);
        set(15, QPalette::Button);
        set(16, QPalette::Dark);
        set(18, QPalette::ButtonText);
        set(20, QPalette::Light);
        set(21, QPalette::Shadow);
        set(22, QPalette::Midlight);
        set(23, QPalette::ToolTipText);
        set(24, QPalette::ToolTipBase);
        set(26, QPalette::Link);
        set(29, QPalette::Highlight);
        set(30, QPalette::Window);
        // Taken from the Disabled group, which `set` cannot reach as it reads the current one.
        m_colors[17] = FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
        const QFont font = QGuiApplication::font();
        m_font.Face = font.family().toStdU16String();
        // pointSizeF() is -1 for a font sized in pixels, so 9 points stand in.
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
        // Negative, as in a LOGFONT, to mean the em height rather than the cell height: 9 points
        // at 96 dpi give -12. Needs m_dpi, so it follows the screen query.
        m_font.Height = -int32_t(Round(points * m_dpi / 72.0));
    }

    int32_t PixelsPerInch() const override { return m_dpi; }
    int32_t Metric(TSysMetric metric) const override
    {
        switch (metric) {
        case TSysMetric::ScreenWidth:
            return m_screen.Cx;
        case TSysMetric::ScreenHeight:
            return m_screen.Cy;
        case TSysMetric::DragWidth:
        case TSysMetric::DragHeight:
            return m_drag;
        default:
            return FixedSystemMetrics().Metric(metric);
        }
    }
    TColorRef SysColor(int32_t index) const override
    {
        // An index outside 0 to 30 gives 0, which is black.
        return index >= 0 && index < 31 ? m_colors[index] : 0;
    }
    TNonClientMetrics NonClient() const override
    {
        TNonClientMetrics m = FixedSystemMetrics().NonClient();
        // One desktop font serves all five roles; the bold weight is set afterwards so that it
        // reaches the caption alone.
        m.CaptionFont = m.SmCaptionFont = m.MenuFont = m.StatusFont = m.MessageFont = m_font;
        m.CaptionFont.Weight = 700;
        return m;
    }

private:
    int32_t m_dpi = 96;
    TSize m_screen{1920, 1080};
    int32_t m_drag = 10;
    TColorRef m_colors[31] = {};
    TSystemFont m_font;
};

} // namespace

std::unique_ptr<TSystemMetrics> CreateQtSystemMetrics()
{
    return std::make_unique<TQtSystemMetrics>();
}

} // namespace host
