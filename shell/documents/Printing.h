#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Printing from the running program: FilePrint, and the files of a command line started with
// "p", "pt" or "npd".

namespace model {
class TDoc;
}

namespace shell {

/// Prints a document through the dialog "Imprimer"; when the program was started to print, as its
/// command line asks: "pt" on the named printer without the dialog, "npd" with the dialog's choices
/// taken at once. The status bar follows the pages, the main window is disabled and the document
/// carries its printing flag for the job. True when pages were printed; when the program was started
/// to print, a file that did not print makes its exit code 1.
/// `offerEnvelopes`: after the job, envelope pages at the document's end are offered for printing.
bool PrintDocumentCommand(model::TDoc& doc, bool offerEnvelopes = true);

/// Prints envelopes through the dialog "Imprimer": pages `firstPage` to `lastPage` (from 0; every page
/// when `firstPage` is -1), each placed on the printer's paper as the feed kind (0..5) and face say.
/// Nothing is offered after the job. True when pages were printed.
bool PrintEnvelopePages(model::TDoc& doc, int32_t firstPage, int32_t lastPage, int32_t feed, bool faceUp);

/// The file the PDF printer writes for a document printed from the command line: beside the document,
/// its extension replaced by ".pdf" (added when it has none), as a native path.
std::string PdfFileBeside(std::u16string_view documentPath);

/// After a job of a document whose last pages are envelopes, the first of them starting with
/// `firstParagraph`: asks whether to print them; Yes runs the envelope command from that paragraph,
/// then leaves the caret at the end of the main text.
void OfferEnvelopePrinting(model::TDoc& doc, int32_t firstParagraph);

} // namespace shell
