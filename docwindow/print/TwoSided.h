#pragma once

// Two-sided printing: what is known of each printer (duplex unit, binding, paper path), kept in
// the print options, and the order in which a job prints its pages one-sided, on a duplex unit, by
// hand in two passes, and as booklets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace docwindow {

/// How a duplex unit's sheets are bound (the second stored digit).
enum class TBinding : uint8_t {
    /// Bound on the long side in portrait.
    Book = 0,
    /// Bound on the short side.
    Tablet = 1,
};

/// What two-sided printing needs to know of a printer. Stored as three digits.
struct TDuplexSettings {
    /// The printer prints both sides by itself.
    bool DuplexUnit = false;
    /// With a duplex unit: how the sheets are bound.
    TBinding Binding = TBinding::Book;
    /// Printing by hand, two bits: bit 0 the printer prints on the upper face of the sheets it
    /// takes from the feed tray; bit 1 the sheets arrive in the output tray printed face up.
    uint8_t PaperPath = 0;
    friend bool operator==(const TDuplexSettings&, const TDuplexSettings&) = default;
};

/// Reads the three digits; a text shorter than three characters reads "000" and a character that
/// is no digit 0.
TDuplexSettings ParseDuplexSettings(std::string_view text);
std::string FormatDuplexSettings(const TDuplexSettings& settings);

/// The per-printer list of the print options: printer names and their settings, alternating, the
/// printer configured last first, each item followed by "||".
/// The settings of a printer in the list; nothing when the list has none for it.
std::optional<std::string> FindPrinterDuplexSettings(std::string_view list, std::u16string_view printer);
/// The list with the printer's settings first and its older entry gone. A printer whose name
/// cannot be kept in the list (it holds "||") leaves the list as it is.
std::string StorePrinterDuplexSettings(std::string_view list, std::u16string_view printer,
                                       std::string_view settings);
/// The most printers the list remembers.
constexpr size_t MaxDuplexPrinters = 32;

/// One step of printing a job's ordered page list.
enum class TPlanStepKind : uint8_t {
    StartJob,
    EndJob,
    /// Asks the user to load paper (Value 1) or to put the printed stack back (Value 2); Sheets
    /// is the number of sheets. Cancel at 1 prints nothing; at 2 the second pass is skipped.
    Prompt,
    /// Prints position Value of the page list in the next cell (a blank cell past the list or for
    /// BlankPage).
    Page,
    /// The sheet side being printed gets cut lines.
    CutLines,
};

struct TPlanStep {
    TPlanStepKind Kind = TPlanStepKind::Page;
    int32_t Value = 0;
    int32_t Sheets = 0;
    friend bool operator==(const TPlanStep&, const TPlanStep&) = default;
};

/// What the order of printing depends on.
struct TPlanInput {
    /// Entries of the ordered page list.
    int32_t Pages = 0;
    int32_t PagesPerSheet = 1;
    int32_t Copies = 1;
    bool Collate = true;
    bool TwoSided = false;
    bool Booklets = false;
    /// Pages in each booklet (a multiple of 4); 0 for one booklet of every page.
    int32_t PagesPerBooklet = 0;
    /// The printer's settings (all 0 unless two-sided printing was chosen).
    TDuplexSettings Duplex;
    /// Columns of the sheet's grid (booklets place pairs side by side).
    int32_t Columns = 1;
};

/// The steps of a whole job, from its first job start to its last end.
std::vector<TPlanStep> BuildPrintPlan(const TPlanInput& input);

/// The booklet imposition: pairs of positions of the page list (BlankPage where a booklet runs
/// past the list), all booklets in order, padded with blank entries to whole sheets (2 x n entries).
std::vector<int32_t> BookletEntries(int32_t pages, int32_t pagesPerBooklet, int32_t pagesPerSheet);
/// The cells of each booklet sheet side, row by row: n entries a side, odd sides mirrored within
/// each row of pairs so that the back of a pair is the front of its fold.
std::vector<std::vector<int32_t>> BookletSides(const std::vector<int32_t>& entries, int32_t pagesPerSheet,
                                               int32_t columns);

} // namespace docwindow
