#pragma once

// What the Word binary reader and writer share: the packing of dates, the page-number
// formats and the default section properties.

#include <array>
#include <cstdint>

namespace wordbinary {

/// A date-time (days since 30 December 1899, local time; 0 none) as a DTTM:
/// minutes, hours, day, month and years since 1900 in bits 0-5, 6-10, 11-15, 16-19
/// and 20-28; seconds are dropped and the weekday bits stay 0.
uint32_t PackDateTime(double dateTime);
/// The date-time of a DTTM: 0 for 0; a date that cannot be gives the current date
/// and time.
double UnpackDateTime(uint32_t dttm);

/// Page-number formats (0 arabic, 1 lower letters, 2 upper letters, 3 lower roman,
/// 4 upper roman) to Word's number-format codes and back; others give arabic.
int32_t PageNumberFormatToNfc(int32_t format);
int32_t NfcToPageNumberFormat(int32_t nfc);

/// Words of the section properties (32 bits each; 0x80000000 unset).
namespace SectWord {
enum : int {
    Orientation = 0, // 1 portrait, 2 landscape
    PageWidth = 1,
    PageHeight = 2,
    LeftMargin = 3,
    RightMargin = 4,
    TopMargin = 5,
    BottomMargin = 6,
    HeaderDistance = 7,
    FooterDistance = 8,
    TitlePage = 9,
    HeaderFlags = 10,
    Columns = 11,   // sprmSCcolumns + 1; 0 counts as one column
    BreakKind = 12, // Word's bkc
    EvenlySpaced = 13,
    ColumnSpacing = 14,
    LineBetween = 15,
    PageNumberFormat = 16, // Word's nfc
    PageNumberStart = 17,
    PageNumberRestart = 18,
    FootnotePosition = 19,
    FootnoteFormat = 20,
    FootnoteStart = 21,
    FootnoteRestart = 22,
    EndnoteFormat = 23,
    EndnoteStart = 24,
    EndnoteRestart = 25,
    EndnotesAtEnd = 26, // fEndnote
    LineNumberRestart = 27,
    LineNumberCountBy = 28,
    LineNumberDistance = 29,
    LineNumberStart = 30, // lnnMin: the first number less one
    Count = 31
};
}

constexpr int SectionColumns = 64;

/// Section properties as the reader gathers them and the writer compares them.
struct TWordSectProps {
    std::array<int32_t, SectWord::Count> Words;
    std::array<int32_t, SectionColumns> ColumnWidths;
    std::array<int32_t, SectionColumns> ColumnSpacings;
};

/// Every word unset.
void ClearSectProps(TWordSectProps& props);
/// US Letter 12240 x 15840, side margins 1800, top and bottom 1440, header and
/// footer at 720, a new-page break, evenly spaced columns 720 apart, page numbers
/// from 1; note settings unset (the document's apply), endnotes at the section's end.
const TWordSectProps& DefaultSectionProps();

} // namespace wordbinary
