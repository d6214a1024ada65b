#pragma once

// The dialog "Imprimer": the printer, which pages, how many copies, two-sided printing and
// booklets, pages per sheet and the paper in the printer.

#include "docwindow/print/PrintDocument.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TRadioButton;
} // namespace platform

namespace docwindow {

/// What the dialog shows of the document.
struct TPrintDialogInput {
    int32_t Pages = 0;
    int32_t EnvelopePages = 0;
    /// From 0.
    int32_t CurrentPage = 0;
    bool HasSelection = false;
    /// The paper of the first section (twips, as it lies).
    host::TSize FirstPaper{};
    /// The printers offered, the one to select first.
    std::vector<host::TPrinterInfo> Printers;
    std::u16string Printer;
    /// The print options kept between jobs.
    bool TwoSided = false;
    bool Collate = true;
    bool CutLines = false;
    /// 4 .. 64, or 0 for no limit.
    int32_t PagesPerBooklet = 0;
    /// The per-printer two-sided settings list of the print options.
    std::string DuplexList;
};

class TPrintDlg : public platform::TFormEx {
public:
    explicit TPrintDlg(platform::TComponent* owner);
    ~TPrintDlg() override;
    const char* ClassName() const override { return "TPrintDlg"; }

    /// Whether the stored layout was read.
    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// Fills the controls.
    void Init(const TPrintDialogInput& input);
    /// The control of a dialog id (1056 all pages ... 1039 OK), nullptr for an unknown id.
    platform::TControl* Item(int32_t id) const;

    /// Checks the choices as OK does; false (the dialog stays) when they are not valid.
    bool Accept();
    const TPrintChoices& Choices() const { return m_choices; }
    /// The per-printer settings list as the wizard left it.
    const std::string& DuplexList() const { return m_input.DuplexList; }
    /// Whether the user chose to print the selection.
    bool PrintSelection() const;

    /// Asks the two-sided settings of a printer (the wizard); false on cancel.
    std::function<bool(const std::u16string& printer, TDuplexSettings& settings)> RunWizard;
    /// Shows a message (information, warning) with OK.
    std::function<void(std::u16string_view text, bool warning)> Message;
    /// The numbered question about the page size for two-sided printing: true goes on ("Ignorer").
    std::function<bool()> AskPaperForTwoSided;
    /// Asks the PDF file's name; empty when the user cancelled.
    std::function<std::string()> AskPdfName;

    void BookletsClicked();
    void TwoSidedClicked();
    void PerSheetChanged();
    void PrinterChanged();

protected:
    bool BindEvent(platform::TComponent* target, std::string_view event, std::string_view handler) override;

private:
    template <typename T> T* Find(const char* name) const;
    void FillPerSheet(bool booklets);
    int32_t PerSheet() const;
    void UpdateCollate();
    const host::TPrinterInfo* SelectedPrinter() const;

    TPrintDialogInput m_input;
    TPrintChoices m_choices;
    bool m_bookletMode = false;
    bool m_savedTwoSided = false;
    int32_t m_savedPerSheet = 1;
    bool m_collateForced = false;
    bool m_savedCollate = true;
};

/// What "P&ropriétés..." shows of a printer: its papers, two-sided printing, colour and resolutions.
std::u16string PrinterProperties(const host::TPrinterInfo& printer);

/// Registers the stored layouts of the print dialogs (once).
void RegisterPrintLayouts();

} // namespace docwindow
