/*
 * Asks Qt for the default printer's unprintable borders on a sheet of the given size and returns
 * them in twips, twenty to a point. Without a positive size or a default printer it returns false
 * and leaves the margins untouched.
 */
#include "host/print/PrinterMargins.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace host {

bool DefaultPrinterMinimumMargins(int32_t paperWidth, int32_t paperHeight, TRect& margins)
{
    if (paperWidth <= 0 || paperHeight <= 0)
        return false;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    const bool landscape = paperWidth > paperHeight;
    // The page size is given upright and the orientation then turns it: 16838 × 11906 twips
    // becomes 595.3 × 841.9 points, set to landscape.
    const QSizeF portrait(std::min(paperWidth, paperHeight) / 20.0, std::max(paperWidth, paperHeight) / 20.0);
    printer.setPageSize(QPageSize(portrait, QPageSize::Point));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    // The minimum margins follow the orientation: they are the paper's as it lies.
    const QMarginsF m = layout.minimumMargins();
    auto twips = [](qreal points) {
        return int32_t(std::lround(points * 20.0));
    };
    margins = {twips(m.left()), twips(m.top()), twips(m.right()), twips(m.bottom())};
    return true;
}

} // namespace host
