#pragma once

// The print job's host in the running program: the dialog "Imprimer", the two-sided wizard and
// prompt, the margins questions and the messages as message boxes, the print options kept between
// jobs. What belongs to the main window (formatting marks, the window's state, the progress, the
// envelopes) comes through the callbacks the shell sets.

#include "docwindow/print/PrintDocument.h"

#include <functional>

namespace docwindow {

/// Bits of the print options' flag byte.
namespace printflags {
constexpr uint8_t Collate = 1, TwoSided = 2, CutLines = 4;
}

/// The name the PDF file of a document is first offered under: the document's own name with the
/// extension ".pdf", in its folder; "Document.pdf" for a document without a file.
std::u16string ProposedPdfName(std::u16string_view documentFile);

class TDesktopPrintHost : public TPrintHost {
public:
    /// The printed document's file (empty for a new document): the PDF file is offered beside it.
    std::u16string DocumentFile;
    /// The page the caret is on (from 0) and whether the document has a selection.
    int32_t CurrentPage = 0;
    bool HasSelection = false;
    /// The first section's paper (twips, as it lies).
    host::TSize FirstPaper{};
    /// The printer to print on without a dialog (the command line's), empty for the default one.
    std::u16string NamedPrinter;
    /// The dialog's OK is pressed as soon as it opens ("NoPrintDialog").
    bool AcceptAtOnce = false;

    std::function<bool()> OnHideFormattingMarks;
    std::function<void()> OnShowFormattingMarks;
    std::function<void(bool)> OnEnableMainWindow;
    std::function<void(int32_t, int32_t)> OnProgress;
    std::function<void(int32_t)> OnOfferEnvelopes;

    bool ChoosePrint(TPrintChoices& choices, int32_t pages, int32_t envelopePages) override;
    TPrintAnswer AskShrinkMargins(bool severalPerSheet, int32_t section) override;
    bool TwoSidedPrompt(const host::TPrinterInfo& printer, int32_t sheets, int32_t step,
                        const TDuplexSettings& settings) override;
    void ShowError(std::u16string_view text) override;
    void ShowInformation(std::u16string_view text) override;
    bool HideFormattingMarks() override { return OnHideFormattingMarks && OnHideFormattingMarks(); }
    void ShowFormattingMarks() override
    {
        if (OnShowFormattingMarks)
            OnShowFormattingMarks();
    }
    void EnableMainWindow(bool enable) override
    {
        if (OnEnableMainWindow)
            OnEnableMainWindow(enable);
    }
    void Progress(int32_t done, int32_t total) override
    {
        if (OnProgress)
            OnProgress(done, total);
    }
    void OfferEnvelopes(int32_t firstParagraph) override
    {
        if (OnOfferEnvelopes)
            OnOfferEnvelopes(firstParagraph);
    }
};

/// The choices of a job that prints without a dialog on a printer (the default queue when the name
/// is empty or unknown): every page, one copy, one-sided.
TPrintChoices NamedPrinterChoices(std::u16string_view printer);

} // namespace docwindow
