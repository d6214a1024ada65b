#pragma once

// Addresses imported from a contact export in CSV: the file split into its
// columns and records, the columns the user chose laid out on up to six address
// lines, and the entries built from the records. The dialog's drawing and
// dragging are answered here, in pixels, from the widths it measures.

#include "dialogs/tools/AddressBooks.h"
#include "host/base/TResult.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// A CSV file: its header's column names and its records.
struct TCsvTable {
    std::vector<std::u16string> Columns;
    std::vector<std::vector<std::u16string>> Records;
    char16_t Separator = u',';
};

/// Splits the text as RFC 4180 says (quoted fields with "" for a quote, line
/// breaks inside quotes kept), with one separator for the whole file: of ",", ";"
/// and the user's list separator, the one the header holds most often (the first
/// met on a tie). Empty lines are skipped. The error (with the file's name
/// without its folder) when there is no header with a separator and a record.
host::TResult<TCsvTable> ParseCsvAddresses(std::u16string_view text, std::u16string_view fileName,
                                           char16_t listSeparator);
/// The same on a file's text (see ReadToolTextFile).
host::TResult<TCsvTable> ReadCsvAddressFile(std::u16string_view fileName, char16_t listSeparator);

/// The chosen columns in their order and the address line of each ('0' to '5',
/// never decreasing along the list).
struct TCsvArrangement {
    std::vector<std::u16string> Names;
    std::u16string Rows;
    bool operator==(const TCsvArrangement&) const = default;
};
/// The most rows an address gets.
constexpr int CsvRowCount = 6;

/// The choice a dialog opens with: the remembered names ("|" between them) with
/// the remembered rows when every name is a column (rows two by two when the
/// remembered ones do not fit), else the known contact exports' home address
/// columns, else nothing.
TCsvArrangement InitialCsvArrangement(const std::vector<std::u16string>& columns,
                                      std::u16string_view storedNames, std::u16string_view storedRows);
/// The remembered names' value: the names with "|" between them.
std::u16string StoredCsvNames(const TCsvArrangement& arrangement);
/// The arrangement after a column was ticked or unticked: the ticked columns in
/// their file order, the first on line 0, the ones between two by two from line
/// 1, the last one line below the one before it, none below line 5.
TCsvArrangement TickedCsvArrangement(const std::vector<std::u16string>& columns,
                                     const std::vector<bool>& ticked);
/// Moves column `dragged` to line `targetRow` before the `position`-th column of
/// that line (counted before the move), then lifts every line so that the first
/// column is on line 0.
void DropCsvColumn(TCsvArrangement& arrangement, size_t dragged, int targetRow, int position);

/// A record's address: the chosen columns' values, one space between values on a
/// line, a line holding one space for each line skipped between two columns,
/// empty lines removed, lines separated by CR LF.
std::u16string BuildCsvAddress(const TCsvTable& table, const std::vector<std::u16string>& record,
                               const TCsvArrangement& arrangement);
/// The record the sample shows (an index into Records).
size_t CsvSampleRecord(const TCsvTable& table, const TCsvArrangement& arrangement);
/// The entries OK makes: one per record, named after the address's first line or
/// "Adresse %d" (the record's number from 1); with more than three columns
/// chosen, records whose other columns are all empty are left out when some
/// records have more. Records that give no address at all are left out.
TEnvAddressList CsvAddressEntries(const TCsvTable& table, const TCsvArrangement& arrangement);

/// A box of the arrangement area, in pixels.
struct TCsvBox {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TCsvBox&) const = default;
};
/// The boxes of the chosen columns; `textWidths` holds each name's width and
/// `textHeight` the font's text height.
std::vector<TCsvBox> LayoutCsvBoxes(const TCsvArrangement& arrangement, const std::vector<int>& textWidths,
                                    int textHeight);
/// Where a drag at (x, y) would drop: the line, the position in it and the marker.
struct TCsvDropTarget {
    int Row = 0;
    int Position = 0;
    TCsvBox Marker;
    bool operator==(const TCsvDropTarget&) const = default;
};
TCsvDropTarget CsvDropTargetAt(const TCsvArrangement& arrangement, const std::vector<TCsvBox>& boxes, int x,
                               int y, int textHeight);

} // namespace dialogs
