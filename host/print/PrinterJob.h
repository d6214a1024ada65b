#pragma once

// A print job: pages painted through a device context onto a printer's queue or into a PDF file.

#include "host/base/TResult.h"
#include "host/print/Printers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class TDeviceContext;
struct TPagePlacement;

/// The paper a job's pages go on.
struct TJobPaper {
    /// A paper of the printer (its key); empty for paper of the size below.
    std::string Key;
    /// Portrait size, twips (the shorter side first).
    int32_t Width = 0;
    int32_t Height = 0;
    bool Landscape = false;
    TDuplexMode Duplex = TDuplexMode::Simplex;
    friend bool operator==(const TJobPaper&, const TJobPaper&) = default;
};

/// The paper's size as it lies, twips.
TSize JobPaperSize(const TJobPaper& paper);

/// What a job takes from the printer's properties.
struct TJobOptions {
    /// Grey levels only, when the printer offers both.
    bool Grey = false;
};

/// One job on one printer, from its start to its end. Pages are painted in device pixels at
/// DotsPerInch, from the paper's top left corner (the whole paper, without margins).
class TPrinterJob {
public:
    virtual ~TPrinterJob();

    virtual int32_t DotsPerInch() const = 0;
    /// Whether the paper may change between the pages of one job (a PDF file); a printer's queue
    /// takes one paper a job.
    virtual bool ChangesPaperBetweenPages() const = 0;
    /// Starts the job (its title is the document's name) with the paper of its first pages. The
    /// printer or the file refusing the job is an error.
    virtual TStatus Start(std::u16string_view title, const TJobPaper& paper) = 0;
    /// The paper of the next pages (only between pages, where the job allows it).
    virtual TStatus SetPaper(const TJobPaper& paper) = 0;
    /// Starts a page and gives the context to paint it with (valid until EndPage).
    virtual TResult<TDeviceContext*> BeginPage() = 0;
    /// Draws what follows as a page placed on the sheet (nullptr: the sheet itself again). The
    /// context's clip is reset.
    virtual void PlacePage(const TPagePlacement* placement) = 0;
    virtual TStatus EndPage() = 0;
    /// Ends the job: the queue takes it, or the file is written. An error when that fails.
    virtual TStatus Finish() = 0;
};

/// A job on a queue of the printing system.
std::unique_ptr<TPrinterJob> NewQueueJob(std::u16string_view printer, int32_t dotsPerInch,
                                         const TJobOptions& options);
/// A job into a PDF file, every page on its own paper.
std::unique_ptr<TPrinterJob> NewPdfFileJob(std::string path, int32_t dotsPerInch);

} // namespace host
