#pragma once

// The printers of the desktop: the queues of the printing system, through Qt, and the program's
// own "Fichier PDF" printer, which writes PDF files with our own writer.

#include "host/base/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// How a printer prints both sides of a sheet.
enum class TDuplexMode : uint8_t { Simplex = 0, LongEdge = 1, ShortEdge = 2 };

/// A paper a printer offers.
struct TPrinterPaper {
    /// The printer's own name of the paper ("A4", "Letter"); what a job asks for.
    std::string Key;
    /// The name shown.
    std::u16string Name;
    /// Portrait size, twips.
    int32_t Width = 0;
    int32_t Height = 0;
    /// The system paper code (9 A4, 1 Letter ...), 0 when it has none.
    int32_t Code = 0;
};

/// What the program knows of a printer.
struct TPrinterInfo {
    std::u16string Name;
    /// The program's printer of PDF files.
    bool IsPdfFile = false;
    bool IsDefault = false;
    /// "Prête", "Impression en cours", "Interrompue", "Erreur".
    std::u16string State;
    std::u16string Model;
    std::u16string Location;
    std::u16string Comment;
    std::vector<TPrinterPaper> Papers;
    std::string DefaultPaper;
    /// The printer takes paper of any size between these (portrait twips).
    bool CustomSizes = false;
    TSize MinCustomSize{};
    TSize MaxCustomSize{};
    /// The two-sided modes the printer offers beyond one-sided printing.
    std::vector<TDuplexMode> DuplexModes;
    bool Color = false;
    /// Dots per inch the printer offers, ascending.
    std::vector<int32_t> Resolutions;

    bool HasDuplexUnit() const { return !DuplexModes.empty(); }
};

/// The name of the program's PDF printer.
std::u16string_view PdfFilePrinterName();
/// The PDF printer: any paper size, both sides, no unprintable border.
TPrinterInfo PdfFilePrinter();

/// The queues of the printing system, the default one marked; empty when no scheduler answers.
/// Names are as the system gives them; sizes and margins read from a queue are kept within sane
/// bounds.
std::vector<TPrinterInfo> QueuePrinters();
/// Every printer: the queues, then the PDF printer.
std::vector<TPrinterInfo> AllPrinters();
/// The name of the default queue; empty when there is none.
std::u16string DefaultQueueName();

/// The margins (twips, left, top, right and bottom as the paper lies) a printer cannot print on,
/// for paper of `width` x `height` twips as it lies (landscape when wider than high); false when the
/// printer is not known. Asked of the queue every time; the PDF printer has none.
bool QueryPrinterMinimumMargins(std::u16string_view printer, int32_t width, int32_t height, TRect& margins);

/// One answer of the minimum-margins cache.
struct TCachedMinMargins {
    int32_t PageWidth = 0; ///< twips, as the paper lies
    int32_t PageHeight = 0;
    uint8_t Landscape = 0;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0; ///< twips
};

/// The minimum margins of a printer for a paper size, asked once per size and orientation for the
/// printer last asked about (another printer clears the cache).
bool PrinterMinimumMargins(std::u16string_view printer, int32_t width, int32_t height, TRect& margins);
/// Empties the cache (tests, and when the printers change).
void ClearMinimumMarginsCache();

/// Keeps margins read from a printer within the paper: none negative, the two of an axis leaving at
/// least a tenth of the paper printable.
TRect ClampPrinterMargins(TRect margins, int32_t width, int32_t height);

} // namespace host
