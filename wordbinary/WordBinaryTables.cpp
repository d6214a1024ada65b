/*
 * Converts dates and page number formats between the program's values and packed or numbered file
 * values, and supplies two starting states for section properties. One state holds the marker
 * 0x80000000 in every entry, the other holds defaults. Zero means no date in both directions of
 * the date conversion.
 */
#include "wordbinary/WordBinaryTables.h"

#include "host/locale/DateTimeFormat.h"
#include "model/IsoDates.h"

namespace wordbinary {

uint32_t PackDateTime(double dateTime)
{
    if (dateTime == 0)
        return 0;
    host::TLocalTime time;
    model::DecodeDays(dateTime, time);
    // The year gets nine bits counted from 1900, so years outside 1900 to 2411 are stored as no
    // date.
    if (time.Year < 1900 || time.Year > 1900 + 511)
        return 0;
    // Seconds are dropped. For 15 March 2024, 10:30, the fields 124, 3, 15, 10 and 30 pack to
    // 0x07C37A9E.
    return uint32_t(time.Year - 1900) << 20 | uint32_t(time.Month) << 16 | uint32_t(time.Day) << 11 |
           uint32_t(time.Hour) << 6 | uint32_t(time.Minute);
}

double UnpackDateTime(uint32_t dttm)
{
    if (dttm == 0)
        return 0;
    const int minute = int(dttm & 0x3F);
    const int hour = int(dttm >> 6 & 0x1F);
    const int day = int(dttm >> 11 & 0x1F);
    const int month = int(dttm >> 16 & 0xF);
    const int year = int(dttm >> 20 & 0x1FF) + 1900;
    // Fields that form no real date or time give the current moment, not zero, so a damaged value
    // still yields a date.
    if (!model::IsPossibleDate(year, month, day) || hour > 23 || minute > 59)
        return model::NowAsDays();
    return model::EncodeDateDays(year, month, day) + model::EncodeTimeDays(hour, minute, 0, 0);
}

// Swaps 1 with 4 and 2 with 3, so a second pass restores them; other values become 0 and are lost.
int32_t PageNumberFormatToNfc(int32_t format)
{
    switch (format) {
    case 1:
        return 4;
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
        return 1;
    default:
        return 0;
    }
}

int32_t NfcToPageNumberFormat(int32_t nfc)
{
    // The two maps are each other's inverse.
    return PageNumberFormatToNfc(nfc);
}

void ClearSectProps(TWordSectProps& props)
{
    props.Words.fill(int32_t(0x80000000));
    props.ColumnWidths.fill(int32_t(0x80000000));
    props.ColumnSpacings.fill(int32_t(0x80000000));
}

static TWordSectProps MakeDefaultSectionProps()
{
    TWordSectProps props;
    props.Words.fill(0);
    props.ColumnWidths.fill(0);
    props.ColumnSpacings.fill(0);
    using namespace SectWord;
    props.Words[Orientation] = 1;
    props.Words[PageWidth] = 12240;
    props.Words[PageHeight] = 15840;
    props.Words[LeftMargin] = props.Words[RightMargin] = 1800;
    props.Words[TopMargin] = props.Words[BottomMargin] = 1440;
    props.Words[HeaderDistance] = props.Words[FooterDistance] = 720;
    props.Words[BreakKind] = 2;
    props.Words[EvenlySpaced] = 1;
    props.Words[ColumnSpacing] = 720;
    props.Words[PageNumberStart] = 1;
    // Must follow the zero fill, and relies on the constants from FootnotePosition to
    // EndnoteRestart being consecutive.
    for (int w = FootnotePosition; w <= EndnoteRestart; ++w)
        props.Words[size_t(w)] = int32_t(0x80000000);
    props.Words[EndnotesAtEnd] = 1;
    return props;
}

const TWordSectProps& DefaultSectionProps()
{
    // Built on the first call, then shared by later callers, who must copy it to change anything.
    static const TWordSectProps props = MakeDefaultSectionProps();
    return props;
}

} // namespace wordbinary
