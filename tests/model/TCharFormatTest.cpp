/*
 * Checks character formats, arrays of attributes in which Unset means that the format says nothing
 * about an attribute. A format starts out either with defaults or cleared, and is then overlaid,
 * filled or reduced against another one. The later tests write formats as codes into memory,
 * leaving out what a base already has, and store them in a document's table, where equal formats
 * share one index.
 */
#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"

#include "host/base/TMemory.h"

#include <gtest/gtest.h>

using namespace model;

TEST(TCharFormatTest, DefaultIsTwelvePointAutomaticInTheUsersLanguage)
{
    TCharFormat f;
    DefaultCharFormat(f);
    // Sizes are in half-points, so twelve points are 24.
    EXPECT_EQ(f[CharAttr::Size], 24);
    EXPECT_EQ(f[CharAttr::Color], AutoColor);
    EXPECT_EQ(f[CharAttr::Highlight], AutoColor);
    EXPECT_EQ(f[CharAttr::UnderlineColor], AutoColor);
    EXPECT_EQ(f[CharAttr::CharStyle], -1);
    EXPECT_EQ(f[CharAttr::Scale], 100);
    EXPECT_EQ(f[CharAttr::Language], 0x040C); // tests run in French
    EXPECT_EQ(f[CharAttr::Font], 0);
    EXPECT_EQ(f[CharAttr::Bold], 0);

    // The default font is shared by the process, so the end of the test sets it back to None for
    // the tests that follow.
    SetDefaultFormatFont(TFontHandle(77));
    TCharFormat withFont, bold;
    DefaultCharFormatWithFont(withFont);
    DefaultBoldCharFormat(bold);
    EXPECT_EQ(withFont[CharAttr::Font], 77);
    EXPECT_EQ(bold[CharAttr::Font], 77);
    EXPECT_EQ(bold[CharAttr::Bold], 1);
    SetDefaultFormatFont(TFontHandle::None);
}

TEST(TCharFormatTest, CombiningFormats)
{
    TCharFormat base;
    DefaultCharFormat(base);
    TCharFormat partial;
    ClearCharFormat(partial);
    EXPECT_TRUE(IsCharFormatClear(partial));
    partial[CharAttr::Bold] = 1;
    EXPECT_TRUE(CharFormatHasUnset(partial));

    TCharFormat overlaid = base;
    // Attributes set in the second format win, and its Unset ones leave the first unchanged: bold
    // becomes 1 while the size stays 24.
    OverlayCharFormat(overlaid, partial);
    EXPECT_EQ(overlaid[CharAttr::Bold], 1);
    EXPECT_EQ(overlaid[CharAttr::Size], 24);

    TCharFormat filled = partial;
    // This works from the other side, completing the partial format from the base. Both ways must
    // meet in the same format.
    FillUnsetCharAttrs(filled, base);
    EXPECT_TRUE(SameCharFormat(filled, overlaid));

    TCharFormat common = base;
    TCharFormat other = base;
    other[CharAttr::Color] = 0x0000FF;
    // Keeps what two formats have in common: an attribute with different values becomes Unset,
    // here the colour alone.
    UnsetDifferentCharAttrs(common, other);
    for (int i = 0; i < CharAttr::Count; ++i)
        EXPECT_EQ(common[i] == Unset, i == CharAttr::Color) << "attribute " << i;

    TCharFormat diff = overlaid;
    // The reverse of the overlay: removing what equals the base leaves just the bold that was laid
    // over it.
    UnsetEqualCharAttrs(diff, base);
    EXPECT_TRUE(SameCharFormat(diff, partial));
}

TEST(TCharFormatTest, FormatCodesSkipWhatTheBaseAlreadyHas)
{
    TCharFormat f;
    ClearCharFormat(f);
    f[CharAttr::Bold] = 1;
    host::TMemory m;
    AppendCharFormatCodes(m, f, nullptr);
    // Unset attributes write nothing, so one set attribute gives exactly one code. ASSERT guards
    // the reads below, which need that many bytes.
    ASSERT_EQ(m.Size(), CodeBytes);
    EXPECT_EQ(CodeTypeAt(m.Data()), CharAttr::Bold);
    EXPECT_EQ(CodeValueAt(m.Data()), 1);
    EXPECT_EQ(ReadWord(m.Data() + 7), 1);

    host::TMemory none;
    AppendCharFormatCodes(none, f, &f);
    EXPECT_EQ(none.Size(), 0u);

    TCharFormat full;
    DefaultCharFormat(full);
    full[CharAttr::Italic] = 1;
    TCharFormat base;
    DefaultCharFormat(base);
    host::TMemory one;
    // Every attribute has a value here, but only italic differs from the base, so a single code is
    // written.
    AppendCharFormatCodes(one, full, &base);
    ASSERT_EQ(one.Size(), CodeBytes);
    EXPECT_EQ(CodeTypeAt(one.Data()), CharAttr::Italic);
}

TEST(TCharFormatTest, InterningFindsEqualRecordsAndConvertsBack)
{
    TDoc doc;
    TCharFormat f;
    DefaultCharFormat(f);
    // InternCharFormat expects these two attributes in sixteenths of a half-point, and reading
    // back gives whole half-points. 24 * 16 = 384 returns as 24, and 328 / 16 = 20.5 returns as
    // 21.
    f[CharAttr::Size] = 24 * 16;
    f[CharAttr::KerningThreshold] = 20 * 16 + 8; // 20.5 half-points rounds up
    // The count is compared with its earlier value, so records a new document may already hold do
    // not disturb the check.
    const int32_t before = doc.CharFormats().Count();
    const int32_t a = InternCharFormat(doc, f);
    const int32_t b = InternCharFormat(doc, f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(doc.CharFormats().Count(), before + 1);
    f[CharAttr::Bold] = 1;
    EXPECT_NE(InternCharFormat(doc, f), a);

    TCharFormat back;
    doc.GetInternedCharFormat(back, a);
    EXPECT_EQ(back[CharAttr::Size], 24);
    EXPECT_EQ(back[CharAttr::KerningThreshold], 21);
}
