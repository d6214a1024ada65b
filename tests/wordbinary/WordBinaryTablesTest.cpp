/*
 * Checks the small conversions and defaults that the Word binary code relies on: packed dates,
 * page-number formats, default section properties and the plain-text character test. The tests
 * call free functions with fixed values, need no document and do not depend on each other.
 */
#include "wordbinary/DocReader.h"
#include "wordbinary/WordBinaryTables.h"

#include "files/LoaderSteps.h"

#include "model/IsoDates.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wordbinary;

TEST(WordBinaryTablesTest, DatesPackToMinutes)
{
    // 13 December 2026, 08:24:45: the seconds are dropped.
    const double date = model::EncodeDateDays(2026, 12, 13) + model::EncodeTimeDays(8, 24, 45, 0);
    // From the low bits up: minute 24 (6 bits), hour 8 (5), day 13 (5), month 12 (4) and year 126,
    // counted from 1900.
    EXPECT_EQ(PackDateTime(date), 0x07EC6A18u);
    const double back = UnpackDateTime(0x07EC6A18);
    EXPECT_NEAR(back, model::EncodeDateDays(2026, 12, 13) + model::EncodeTimeDays(8, 24, 0, 0), 1e-9);
    EXPECT_EQ(PackDateTime(0), 0u);
    EXPECT_EQ(UnpackDateTime(0), 0);
}

TEST(WordBinaryTablesTest, AnImpossibleDateGivesNow)
{
    // The clock is read on both sides of the call, and the bounds are widened by one minute
    // (1/1440 day).
    const double before = model::NowAsDays();
    // Month 0.
    const double read = UnpackDateTime(126u << 20 | 0u << 16 | 13u << 11);
    EXPECT_GE(read, before - 1.0 / 1440);
    EXPECT_LE(read, model::NowAsDays() + 1.0 / 1440);
}

TEST(WordBinaryTablesTest, PageNumberFormatsMapBothWays)
{
    struct TCase {
        int32_t Model;
        int32_t Word;
    };
    const TCase cases[] = {{0, 0}, {1, 4}, {2, 3}, {3, 2}, {4, 1}};
    for (const TCase& c : cases) {
        EXPECT_EQ(PageNumberFormatToNfc(c.Model), c.Word);
        EXPECT_EQ(NfcToPageNumberFormat(c.Word), c.Model);
    }
    // A bullet is no page-number format.
    EXPECT_EQ(NfcToPageNumberFormat(23), 0);
}

TEST(WordBinaryTablesTest, DefaultSectionIsUsLetter)
{
    const TWordSectProps& props = DefaultSectionProps();
    // Sizes are in twips, 1440 to the inch: 12240 is 8.5 inches and 1800 is 1.25.
    EXPECT_EQ(props.Words[SectWord::PageWidth], 12240);
    EXPECT_EQ(props.Words[SectWord::PageHeight], 15840);
    EXPECT_EQ(props.Words[SectWord::LeftMargin], 1800);
    EXPECT_EQ(props.Words[SectWord::RightMargin], 1800);
    EXPECT_EQ(props.Words[SectWord::BreakKind], 2);
    EXPECT_EQ(props.Words[SectWord::FootnoteFormat], int32_t(0x80000000));
}

TEST(WordBinaryTablesTest, PlainTextCharactersAreThoseOfNoSpecialKind)
{
    // The reader's fast path takes these characters as text; every other goes through
    // the character handler.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const bool special = c < 32 || c == 150 || c == 151 || files::SpecialKindOfChar(char16_t(c)) != 0;
        EXPECT_EQ(IsPlainTextChar(char16_t(c)), !special) << c;
    }
}
