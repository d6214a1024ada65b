#pragma once

// Printing a document: the choices of the print dialog turned into an ordered list of pages,
// arranged on sheets, checked against the printer's unprintable borders and sent to the printer,
// one-sided, two-sided or as booklets.

#include "docwindow/print/PageChoice.h"
#include "docwindow/print/TwoSided.h"
#include "host/base/Geometry.h"
#include "host/print/Printers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class TPrinterJob;
}

namespace model {
class TDoc;
}

namespace docwindow {

/// What the user chose for a job.
struct TPrintChoices {
    /// The printer, one of host::AllPrinters().
    host::TPrinterInfo Printer;
    /// The file that the PDF printer writes.
    std::string FilePath;
    /// Ranges of pages; none for every page but the envelope pages.
    std::vector<TPageRange> Ranges;
    /// The selection prints (from a clip bank of its own) instead of the document.
    bool Selection = false;
    TPageSet Set = TPageSet::All;
    bool Reverse = false;
    bool TwoSided = false;
    bool Booklets = false;
    /// Pages a booklet (4 to 64, a multiple of 4); 0 for one booklet of every page.
    int32_t PagesPerBooklet = 0;
    bool CutLines = false;
    int32_t Copies = 1;
    bool Collate = true;
    /// 1, 2, 4, 6, 8 or 16.
    int32_t PagesPerSheet = 1;
    /// The paper in the printer (portrait twips); empty for each page's own size.
    host::TSize Paper{};
    /// The printer's two-sided settings, all 0 unless two-sided printing was chosen.
    TDuplexSettings Duplex;
    bool Grey = false;
    /// Envelopes: how they enter the printer (feed kind 0..5, -1 for an ordinary job) and whether face
    /// up. A page printed on paper larger than itself lies where `EnvelopeFeedOffset` puts it, on a sheet
    /// in landscape for kinds 3 to 5 and in portrait otherwise.
    int32_t EnvelopeFeed = -1;
    bool EnvelopeFaceUp = false;
};

/// Where an envelope of `envelope` size lies on a sheet of `page` size for a feed kind (0..5): kind 1
/// centred across the top, 2 at the top right, 3 at the bottom left face up (top left face down), 4
/// centred down the left edge, 5 at the top left face up (bottom left face down), 0 at the top left.
host::TPoint EnvelopeFeedOffset(int32_t feed, bool faceUp, host::TSize page, host::TSize envelope);

/// The most copies a job prints.
constexpr int32_t MaxCopies = 9999;

/// The answers to a question.
enum class TPrintAnswer : uint8_t { Yes, No, Cancel };

/// What a job needs of the program around it: the running program shows its dialogs and opens
/// the printers; tests answer and record.
class TPrintHost {
public:
    virtual ~TPrintHost();
    /// The print dialog for a document of `pages` pages, `envelopePages` of them envelopes at the
    /// end; false when the user cancelled. `choices` comes in with the options kept from the last job.
    virtual bool ChoosePrint(TPrintChoices& choices, int32_t pages, int32_t envelopePages) = 0;
    /// A printer's job (a queue's, or the PDF writer's for `choices.FilePath`) at `dotsPerInch`.
    virtual std::unique_ptr<host::TPrinterJob> OpenJob(const TPrintChoices& choices, int32_t dotsPerInch);
    /// The unprintable borders of a printer for paper of `width` x `height` twips as it lies
    /// (asked once per size of the printer).
    virtual bool MinimumMargins(const host::TPrinterInfo& printer, int32_t width, int32_t height,
                                host::TRect& margins);
    /// The margins question: `severalPerSheet` when a paper was chosen or pages share a sheet,
    /// else about section `section` (from 1).
    virtual TPrintAnswer AskShrinkMargins(bool severalPerSheet, int32_t section) = 0;
    /// The manual two-sided prompt, step 1 (load paper) or 2 (put the stack back); false on cancel.
    virtual bool TwoSidedPrompt(const host::TPrinterInfo& printer, int32_t sheets, int32_t step,
                                const TDuplexSettings& settings) = 0;
    virtual void ShowError(std::u16string_view text) = 0;
    virtual void ShowInformation(std::u16string_view text) = 0;
    /// Hides the formatting marks for the job; true when they were shown.
    virtual bool HideFormattingMarks() { return false; }
    virtual void ShowFormattingMarks() {}
    /// The main window is disabled while a job prints.
    virtual void EnableMainWindow(bool) {}
    virtual void Progress(int32_t, int32_t) {}
    /// After a job that printed pages of a document with envelope pages at its end, the first of
    /// them starting with `firstParagraph`: asks, and prints them on Yes.
    virtual void OfferEnvelopes(int32_t /*firstParagraph*/) {}
};

/// How a job ended.
enum class TPrintResult : uint8_t { Printed, Cancelled, Failed, Nothing };

/// Prints the document. `choices` holds what the dialog starts from; the dialog is skipped when
/// `withDialog` is false (printing to a named printer).
TPrintResult PrintDocument(model::TDoc& doc, TPrintHost& host, TPrintChoices choices, bool withDialog = true);

/// A job is printing: the running program's timers and idle work leave the document alone.
bool PrintingInProgress();

/// The paper a printer is asked for a size (portrait twips): one of its papers within a millimetre,
/// else the size itself when it takes any size, else the smallest of its papers that holds it (the
/// largest when none does).
host::TPrinterPaper ChoosePrinterPaper(const host::TPrinterInfo& printer, int32_t width, int32_t height);

} // namespace docwindow
