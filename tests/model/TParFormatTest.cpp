/*
 * Checks paragraph formats, in which an attribute may be unset, and the operations that compare
 * and combine them. Fields have different widths, each with its own reserved value for unset,
 * while GetParAttr and SetParAttr translate between these and the one wide Unset. Most tests start
 * from a default or a cleared format, change a few fields and read them back by attribute number.
 * The later ones build on this to reduce, overlay, fill and intersect whole formats.
 */
#include "model/TParFormat.h"

#include "model/TCharFormat.h"

#include <gtest/gtest.h>

using namespace model;

TEST(TParFormatTest, NarrowUnsetValuesReadAsTheWideOne)
{
    TParFormat f;
    DefaultParFormat(f);
    f.Alignment = ParAlign::Unset;
    // The byte's reserved value is widened to Unset, so callers need to test for one value only.
    EXPECT_EQ(GetParAttr(f, ParAttr::Alignment), Unset);
    EXPECT_TRUE(IsParAttrUnset(f, ParAttr::Alignment));
    f.FirstIndent = -360;
    // Negative numbers must survive the widening, since a hanging indent is stored as one.
    EXPECT_EQ(GetParAttr(f, ParAttr::FirstIndent), -360);
    f.SpaceAfter = AutoParagraphSpacing;
    EXPECT_EQ(GetParAttr(f, ParAttr::SpaceAfter), -20); // automatic, not a negative spacing
    EXPECT_FALSE(IsParAttrUnset(f, ParAttr::SpaceAfter));
}

TEST(TParFormatTest, StoredAlignmentCodesOutsideTheFourFallBack)
{
    struct TCase {
        int Code;
        ParAlign Otherwise;
        ParAlign Want;
    };
    // Codes 0 to 3 are taken and others give the fallback. The range is checked on the full
    // integer: cut to a byte, 0x10002 would be 2 and pass for Right.
    const TCase cases[] = {
        {0, ParAlign::Left, ParAlign::Left},           {1, ParAlign::Left, ParAlign::Center},
        {2, ParAlign::Left, ParAlign::Right},          {3, ParAlign::Left, ParAlign::Justify},
        {4, ParAlign::Left, ParAlign::Left},           {-1, ParAlign::Left, ParAlign::Left},
        {255, ParAlign::Left, ParAlign::Left},         {-128, ParAlign::Left, ParAlign::Left},
        {2, ParAlign::Unset, ParAlign::Right},         {7, ParAlign::Unset, ParAlign::Unset},
        {0x10002, ParAlign::Center, ParAlign::Center}, // not truncated to a byte first
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(ParAlignFromCode(c.Code, c.Otherwise), c.Want);
    }
    // Set and get keep moving the raw byte.
    TParFormat f;
    DefaultParFormat(f);
    SetParAttr(f, ParAttr::Alignment, 3);
    EXPECT_EQ(f.Alignment, ParAlign::Justify);
    EXPECT_EQ(GetParAttr(f, ParAttr::Alignment), 3);
}

TEST(TParFormatTest, SetStoresTheReservedValueOfEachWidth)
{
    TParFormat f;
    DefaultParFormat(f);
    SetParAttr(f, ParAttr::Style, Unset);
    // The wide Unset does not fit a 16-bit or an 8-bit field, so the setter stores UnsetWord or
    // UnsetByte instead.
    EXPECT_EQ(f.Style, UnsetWord);
    EXPECT_TRUE(IsParAttrUnset(f, ParAttr::Style));
    SetParAttr(f, ParAttr::KeepWithNext, Unset);
    EXPECT_EQ(f.KeepWithNext, UnsetByte);
    // The list and the tab table lie at odd offsets: they are read by value, never through a
    // reference as the comparisons of the test framework would take one.
    SetParAttr(f, ParAttr::List, Unset);
    EXPECT_EQ(GetParAttr(f, ParAttr::List), Unset);
    // An unset list reads as no list, so callers of ListOf need no separate test for it.
    EXPECT_EQ(ListOf(f), TListHandle::None);
    SetParAttr(f, ParAttr::TabTable, 0x12345); // truncated to its 16 bits
    EXPECT_EQ(GetParAttr(f, ParAttr::TabTable), 0x2345);
    SetParAttr(f, ParAttr::Background, 0x00FF00);
    EXPECT_EQ(f.Background, 0x00FF00);
}

TEST(TParFormatTest, AccessByIndexReachesEveryField)
{
    TParFormat f;
    ClearParFormat(f);
    EXPECT_TRUE(IsParFormatClear(f));
    for (int i = 0; i < ParAttr::Count; ++i) {
        SCOPED_TRACE(i);
        TParFormat g;
        ClearParFormat(g);
        // 5 fits every width and is no reserved value. Writing it to one attribute and finding the
        // others still unset shows that no two fields overlap and that none is written too wide.
        SetParAttr(g, i, 5);
        EXPECT_EQ(GetParAttr(g, i), 5);
        for (int j = 0; j < ParAttr::Count; ++j)
            if (j != i) {
                EXPECT_TRUE(IsParAttrUnset(g, j)) << "attribute " << j;
            }
    }
    EXPECT_EQ(ParAttrOffset(ParAttr::List), 27);
    EXPECT_EQ(ParAttrWidth(ParAttr::List), 4);
}

TEST(TParFormatTest, DifferencesTakeIndentsAndSpacingInPairs)
{
    TParFormat base;
    DefaultParFormat(base);
    TParFormat f = base;
    f.LeftIndent = 720; // first-line 0 in both: only the first-line indent goes
    // An attribute equal to the base is unset, but the first-line indent pulls the left indent
    // with it: if the first-line indent differs, both stay. Here it is 0 in both formats, so it
    // goes, and 720 stays because it differs by itself.
    UnsetEqualParAttrs(f, base);
    EXPECT_TRUE(IsParAttrUnset(f, ParAttr::FirstIndent));
    EXPECT_EQ(GetParAttr(f, ParAttr::LeftIndent), 720);
    EXPECT_TRUE(IsParAttrUnset(f, ParAttr::LineSpacing));
    EXPECT_TRUE(IsParAttrUnset(f, ParAttr::LineSpacingMultiple));
    EXPECT_TRUE(IsParAttrUnset(f, ParAttr::Alignment));

    TParFormat hanging = base;
    hanging.FirstIndent = -360;
    hanging.LineSpacing = 360; // multiple flag equal, spacing not: both stay
    UnsetEqualParAttrs(hanging, base);
    EXPECT_EQ(GetParAttr(hanging, ParAttr::FirstIndent), -360);
    // The left indent equals the base and would go on its own; the differing first-line indent of
    // -360 keeps it.
    EXPECT_EQ(GetParAttr(hanging, ParAttr::LeftIndent), 0);
    EXPECT_EQ(GetParAttr(hanging, ParAttr::LineSpacing), 360);
    // A line spacing means nothing without the flag that says how to read it, so the equal flag
    // stays beside 360.
    EXPECT_EQ(GetParAttr(hanging, ParAttr::LineSpacingMultiple), 1);
}

TEST(TParFormatTest, CombiningFormats)
{
    TParFormat base;
    DefaultParFormat(base);
    TParFormat partial;
    ClearParFormat(partial);
    partial.Alignment = ParAlign::Justify;
    TParFormat overlaid = base;
    // Only attributes set in the second format are written, so the line spacing of 240 remains.
    OverlayParFormat(overlaid, partial);
    EXPECT_EQ(overlaid.Alignment, ParAlign::Justify);
    EXPECT_EQ(overlaid.LineSpacing, 240);
    TParFormat filled = partial;
    FillUnsetParAttrs(filled, base);
    // Filling the gaps of the partial format from the base gives the same result as laying the
    // partial format over the base.
    EXPECT_TRUE(SameParFormat(filled, overlaid));
    TParFormat common = overlaid;
    // Keeps what both formats agree on: Justify against the default alignment becomes unset, and
    // the equal spacing of 240 stays.
    UnsetDifferentParAttrs(common, base);
    EXPECT_TRUE(IsParAttrUnset(common, ParAttr::Alignment));
    EXPECT_EQ(common.LineSpacing, 240);
}

TEST(TParFormatTest, Templates)
{
    TParFormat table;
    TableParFormat(table);
    EXPECT_EQ(table.InTable, 1);
    EXPECT_EQ(table.OutlineLevel, 9);
    EXPECT_EQ(table.Background, AutoColor);
    TParFormat writer;
    WriterParFormat(writer, true);
    // This template is partly unset on purpose of its values: indents and alignment stay open
    // while widow control is fixed at 1. The character template likewise leaves the size open and
    // sets the scale to 100.
    EXPECT_TRUE(IsParAttrUnset(writer, ParAttr::LeftIndent));
    EXPECT_TRUE(IsParAttrUnset(writer, ParAttr::Alignment));
    EXPECT_EQ(writer.WidowControl, 1);
    TCharFormat writerChars;
    WriterCharFormat(writerChars);
    EXPECT_EQ(writerChars[CharAttr::Size], Unset);
    EXPECT_EQ(writerChars[CharAttr::Scale], 100);
}
