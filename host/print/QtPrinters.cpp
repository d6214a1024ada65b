/*
 * Describes the system's print queues, plus a built-in printer that stands for a PDF file, and
 * answers how small the margins may be on a given sheet. Qt's queue data is copied into plain
 * structures, with lengths turned from points into twips. Margin requests go through a cache
 * guarded by a mutex, which holds the sizes of one printer at a time; a miss asks Qt, and the
 * answer is clamped to the paper before it is stored. Functions that reach Qt's printer classes
 * first make sure the application object exists.
 */
#include "host/print/Printers.h"

#include "host/base/Utf.h"
#include "host/qt/QtApp.h"
#include "host/print/PrinterMargins.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace host {

namespace {

constexpr int32_t TwipsPerPoint = 20;
// Paper sizes read from a queue stay within these (twips): 1 cm to 5 m.
constexpr int32_t MinPaperSide = 567;
constexpr int32_t MaxPaperSide = 2834646;

// Rounds to the nearest twip instead of truncating: 595.3 points give 11906.
int32_t Twips(qreal points)
{
    return int32_t(std::lround(points * TwipsPerPoint));
}

int32_t ClampSide(int32_t twips)
{
    return std::clamp(twips, MinPaperSide, MaxPaperSide);
}

// The length is passed along, so the copy does not depend on a terminating null.
std::u16string PrinterText(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

QString PrinterQtName(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

std::u16string StateText(QPrinter::PrinterState state)
{
    switch (state) {
    case QPrinter::Idle:
        return u"Prête";
    case QPrinter::Active:
        return u"Impression en cours";
    case QPrinter::Aborted:
        return u"Interrompue";
    default:
        return u"Erreur";
    }
}

// Width is always the shorter side, whichever way Qt reports the size: Letter, 612 × 792 points,
// becomes 12240 × 15840 twips. Both sides are clamped, so a nonsensical size from a driver still
// gives a usable paper.
TPrinterPaper PaperOf(const QPageSize& size)
{
    TPrinterPaper paper;
    paper.Key = size.key().toStdString();
    paper.Name = PrinterText(size.name());
    const QSizeF points = size.size(QPageSize::Point);
    paper.Width = ClampSide(Twips(std::min(points.width(), points.height())));
    paper.Height = ClampSide(Twips(std::max(points.width(), points.height())));
    paper.Code = size.windowsId();
    return paper;
}

// The caller looks up the default printer's name once and passes it in, so listing many queues
// does not repeat that lookup.
TPrinterInfo InfoOf(const QPrinterInfo& queue, const QString& defaultName)
{
    TPrinterInfo info;
    info.Name = PrinterText(queue.printerName());
    info.IsDefault = queue.printerName() == defaultName;
    info.State = StateText(queue.state());
    info.Model = PrinterText(queue.makeAndModel());
    info.Location = PrinterText(queue.location());
    info.Comment = PrinterText(queue.description());
    for (const QPageSize& size : queue.supportedPageSizes())
        info.Papers.push_back(PaperOf(size));
    info.DefaultPaper = queue.defaultPageSize().key().toStdString();
    info.CustomSizes = queue.supportsCustomPageSizes();
    // The limits are read only when the queue takes custom sizes. Each side is clamped by itself,
    // and width and height keep the order Qt gives, unlike in PaperOf.
    if (info.CustomSizes) {
        const QSizeF low = queue.minimumPhysicalPageSize().size(QPageSize::Point);
        const QSizeF high = queue.maximumPhysicalPageSize().size(QPageSize::Point);
        info.MinCustomSize = {ClampSide(Twips(low.width())), ClampSide(Twips(low.height()))};
        info.MaxCustomSize = {ClampSide(Twips(high.width())), ClampSide(Twips(high.height()))};
    }
    // Only the two explicit duplex modes are kept; Qt's "none" and "auto" are dropped, so a queue
    // without two-sided printing adds nothing here.
    for (QPrinter::DuplexMode mode : queue.supportedDuplexModes()) {
        if (mode == QPrinter::DuplexLongSide)
            info.DuplexModes.push_back(TDuplexMode::LongEdge);
        else if (mode == QPrinter::DuplexShortSide)
            info.DuplexModes.push_back(TDuplexMode::ShortEdge);
    }
    info.Color = queue.supportedColorModes().contains(QPrinter::Color);
    for (int dpi : queue.supportedResolutions())
        if (dpi > 0)
            info.Resolutions.push_back(dpi);
    // Sorted ascending, after zero and negative values were left out above.
    std::sort(info.Resolutions.begin(), info.Resolutions.end());
    return info;
}

} // namespace

std::u16string_view PdfFilePrinterName()
{
    return u"Fichier PDF";
}

// Built by hand in the same shape as a real queue, so callers can list both alike. Its custom
// sizes span the whole range that ClampSide allows.
TPrinterInfo PdfFilePrinter()
{
    TPrinterInfo info;
    info.Name = std::u16string(PdfFilePrinterName());
    info.IsPdfFile = true;
    info.State = u"Prête";
    info.Model = u"Corvalen";
    EnsureGuiApplication();
    for (QPageSize::PageSizeId id :
         {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A5})
        info.Papers.push_back(PaperOf(QPageSize(id)));
    info.DefaultPaper = "A4";
    info.CustomSizes = true;
    info.MinCustomSize = {MinPaperSide, MinPaperSide};
    info.MaxCustomSize = {MaxPaperSide, MaxPaperSide};
    info.DuplexModes = {TDuplexMode::LongEdge, TDuplexMode::ShortEdge};
    info.Color = true;
    return info;
}

std::vector<TPrinterInfo> QueuePrinters()
{
    EnsureGuiApplication();
    std::vector<TPrinterInfo> printers;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& queue : QPrinterInfo::availablePrinters())
        printers.push_back(InfoOf(queue, defaultName));
    return printers;
}

// The PDF printer comes last, so the list has an entry even on a system without queues.
std::vector<TPrinterInfo> AllPrinters()
{
    std::vector<TPrinterInfo> printers = QueuePrinters();
    printers.push_back(PdfFilePrinter());
    return printers;
}

// Empty when the system has no default printer; DefaultPrinterMinimumMargins relies on that.
std::u16string DefaultQueueName()
{
    EnsureGuiApplication();
    return PrinterText(QPrinterInfo::defaultPrinterName());
}

// Each margin is first brought between 0 and the paper's length, then each opposite pair is
// limited together. Width and height are those of the sheet as it lies, matching the margins'
// orientation.
TRect ClampPrinterMargins(TRect margins, int32_t width, int32_t height)
{
    // A zero or negative length would give std::clamp an upper bound below its lower one, which is
    // undefined.
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto axis = [](int32_t& a, int32_t& b, int32_t length) {
        a = std::clamp(a, 0, length);
        b = std::clamp(b, 0, length);
        // With a length of 1000 and margins of 600 and 600, the most is 900 and the factor 900 /
        // 1200 = 0.75, so each becomes 450. Converting back to integers rounds down, which keeps
        // the pair from exceeding the limit.
        const int32_t most = length - length / 10;
        if (a + b > most) {
            // Both shrink in proportion, so that a tenth of the paper stays printable.
            const double k = double(most) / (int64_t(a) + b);
            a = int32_t(a * k);
            b = int32_t(b * k);
        }
    };
    axis(margins.Left, margins.Right, width);
    axis(margins.Top, margins.Bottom, height);
    return margins;
}

// Asks Qt every time, without the cache. Margins are written only on success; a size that isn't
// positive or an unknown queue name returns false.
bool QueryPrinterMinimumMargins(std::u16string_view name, int32_t width, int32_t height, TRect& margins)
{
    if (width <= 0 || height <= 0)
        return false;
    // Answered before Qt is involved: no queue has to exist for this name, and a file has no
    // unprintable border.
    if (name == PdfFilePrinterName()) {
        margins = {};
        return true;
    }
    EnsureGuiApplication();
    const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterQtName(name));
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    const bool landscape = width > height;
    // Qt takes the upright size and turns it by the orientation set below, so the shorter side
    // goes first. A square sheet counts as portrait.
    const QSizeF portrait(std::min(width, height) / double(TwipsPerPoint),
                          std::max(width, height) / double(TwipsPerPoint));
    printer.setPageSize(QPageSize(portrait, QPageSize::Point));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // This is a copy of the printer's layout, so switching its units to points changes only how
    // the margins are read here.
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    // The minimum margins follow the orientation: they are the paper's as it lies.
    const QMarginsF m = layout.minimumMargins();
    margins = ClampPrinterMargins({Twips(m.left()), Twips(m.top()), Twips(m.right()), Twips(m.bottom())},
                                  width, height);
    return true;
}

namespace {

// Entries all belong to the one printer named in Printer; Lock guards both fields, which must
// change together.
struct TMarginsCache {
    std::mutex Lock;
    std::u16string Printer;
    std::vector<TCachedMinMargins> Entries;
};

TMarginsCache& MarginsCache()
{
    static TMarginsCache cache;
    return cache;
}

} // namespace

// Looks in the cache first and asks the printer only on a miss. Failures are not stored, so a
// queue that could not be found is asked for again on the next call.
bool PrinterMinimumMargins(std::u16string_view printer, int32_t width, int32_t height, TRect& margins)
{
    TMarginsCache& cache = MarginsCache();
    const uint8_t landscape = width > height ? 1 : 0;
    {
        std::lock_guard lock(cache.Lock);
        if (cache.Printer == printer)
            for (const TCachedMinMargins& e : cache.Entries)
                if (e.PageWidth == width && e.PageHeight == height && e.Landscape == landscape) {
                    margins = {e.Left, e.Top, e.Right, e.Bottom};
                    return true;
                }
    }
    // The lock is not held during this query, so a slow printer does not block threads whose
    // answer is already cached.
    if (!QueryPrinterMinimumMargins(printer, width, height, margins))
        return false;
    std::lock_guard lock(cache.Lock);
    // Compared again under the new lock, because another thread may have switched the cache to a
    // different printer meanwhile. Entries of the former printer must go before the new one is
    // added, since they do not record whose they are.
    if (cache.Printer != printer) {
        cache.Printer = std::u16string(printer);
        cache.Entries.clear();
    }
    cache.Entries.push_back(
        {width, height, landscape, margins.Left, margins.Top, margins.Right, margins.Bottom});
    return true;
}

// Makes the next request for any size ask the printer again, as needed when a queue's settings may
// have changed.
void ClearMinimumMarginsCache()
{
    TMarginsCache& cache = MarginsCache();
    std::lock_guard lock(cache.Lock);
    cache.Printer.clear();
    cache.Entries.clear();
}

bool DefaultPrinterMinimumMargins(int32_t paperWidth, int32_t paperHeight, TRect& margins)
{
    const std::u16string name = DefaultQueueName();
    if (name.empty())
        return false;
    return PrinterMinimumMargins(name, paperWidth, paperHeight, margins);
}

} // namespace host
