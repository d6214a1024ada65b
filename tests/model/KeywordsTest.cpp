/*
 * Checks the program's constant tables: the startup state derived from the screen, the names of
 * styles, fields and shape properties, and the classes of characters. InitConstantTables fills the
 * state that StartupState returns, and each call replaces the result of the one before. Lookups
 * that find nothing answer with a fallback such as -1, "?" or an empty name.
 */
#include "model/CharSets.h"
#include "model/Keywords.h"

#include <gtest/gtest.h>

using namespace model;

TEST(KeywordsTest, ScreenWidthWidensThePanels)
{
    InitConstantTables(TScreenFacts{1280, 96});
    EXPECT_EQ(StartupState().StatusBarPanelsWidening, 0x20Au);
    EXPECT_EQ(StartupState().RecentPathWidth, 640);
    InitConstantTables(TScreenFacts{1440, 96});
    EXPECT_EQ(StartupState().StatusBarPanelsWidening, 0x1A0Au);
    // The two results use different widths: the panels go by logical pixels, 1920 * 96 / 192 =
    // 960, while the path width is half the physical 1920.
    InitConstantTables(TScreenFacts{1920, 192}); // 960 logical pixels
    EXPECT_EQ(StartupState().StatusBarPanelsWidening, 0u);
    EXPECT_EQ(StartupState().RecentPathWidth, 960);
}

TEST(KeywordsTest, NameLookups)
{
    EXPECT_EQ(BuiltInStyleName(36), u"Envelope Address");
    EXPECT_EQ(BuiltInStyleDisplayName(84), u"Normal centré");
    // Names are looked up without regard to case, but English names and French display names are
    // separate sets: "Titre" is unknown to the first and style 62 in the second.
    EXPECT_EQ(BuiltInStyleIdOfDisplayName(u"titre 9"), 9);
    EXPECT_EQ(BuiltInStyleIdOfName(u"LIST BULLET 3"), 54);
    EXPECT_EQ(BuiltInStyleIdOfName(u"Titre"), -1);
    EXPECT_EQ(BuiltInStyleIdOfDisplayName(u"Titre"), 62);
    EXPECT_EQ(FieldCodeName(88), u"HYPERLINK");
    EXPECT_EQ(FieldCodeName(36), u"?");
    EXPECT_EQ(FieldCodeOfName(u"hyperlink"), 88);
    EXPECT_EQ(FieldCodeOfName(u"EX"), 4);
    EXPECT_EQ(FieldCodeOfName(u"="), 34);
    EXPECT_EQ(FieldCodeOfName(u"NOPE"), -1);
    // Numbering words, unlike style and field names, must match in case.
    EXPECT_EQ(NumberingWordGroup(u"Arabe"), 2);
    EXPECT_EQ(NumberingWordGroup(u"arabe"), -1);
    EXPECT_EQ(NumberingWordGroup(u"ALFABÉTICO"), 1);
    EXPECT_EQ(NumberingWordEnglish(4), u"FirstCap");
    EXPECT_EQ(WebSchemes().size(), 5u);
}

TEST(KeywordsTest, Characters)
{
    EXPECT_EQ(SpecialCharKind(u'\u000E'), 0);
    EXPECT_EQ(SpecialCharKind(u'\u2011'), 12);
    EXPECT_EQ(SpecialCharKind(u'\t'), 9);
    EXPECT_EQ(SpecialCharKind(u'\u00AD'), 15);
    EXPECT_FALSE(IsCjkChar(u'\u2FE5'));
    EXPECT_FALSE(IsCjkChar(u'\uFB00'));
    EXPECT_TRUE(IsCjkChar(u'\u4E2D'));
    // The result is the character drawn for the mark; 0x20, a space, is the answer for characters
    // that have none.
    EXPECT_EQ(FormattingMarkGlyph(2), 0xB6);
    EXPECT_EQ(FormattingMarkGlyph(u'\u000C'), 0x2D);
    EXPECT_EQ(FormattingMarkGlyph(u'\u00A0'), 0xB0);
    EXPECT_EQ(FormattingMarkGlyph(u'a'), 0x20);
    EXPECT_EQ(FormattingMarkGlyph(u'\u00A1'), 0x20);
    EXPECT_TRUE(FileNameInvalidChars().Contains(u'/'));
    EXPECT_TRUE(PathDelimiterChars().Contains(u' '));
    EXPECT_TRUE(NonBreakingSpaceChars().Contains(u'\u202F'));
    EXPECT_TRUE(SpellTrimChars().Contains(u'\u00AB'));
    EXPECT_TRUE(FormattingMarkChars().Contains(u'\u00A0'));

    EXPECT_EQ(AnsiDelimiterTable()[u','], 1);
    EXPECT_EQ(AnsiDelimiterTable()[u'a'], 0);
    EXPECT_EQ(AnsiDelimiterTable()[161], 0); // French user: no inverted marks
    SetAnsiApostrophesAsDelimiters(true);
    EXPECT_EQ(AnsiDelimiterTable()[39], 1);
    // Nothing here undoes the setting by itself, so it is switched off again before the test ends.
    SetAnsiApostrophesAsDelimiters(false);
    EXPECT_EQ(RtfPlainCharTable()[u'{'], 0);
    EXPECT_EQ(RtfPlainCharTable()[u'x'], 1);
    // One table both tests and folds: a letter gives its lower case, and anything that is no
    // letter, such as a digit, gives 0.
    EXPECT_EQ(RtfKeywordLetterTable()[u'Q'], u'q');
    EXPECT_EQ(RtfKeywordLetterTable()[u'1'], 0);
}

TEST(KeywordsTest, ShapeProperties)
{
    // Shape property names are found whatever their case; an unknown name gives -1 and an unknown
    // id an empty name.
    EXPECT_EQ(ShapePropIdOfName("POSH"), 911);
    EXPECT_EQ(ShapePropIdOfName("shapetype"), 1);
    EXPECT_EQ(ShapePropIdOfName("posx"), -1);
    EXPECT_EQ(ShapePropNameOfId(948), "fHorizRule");
    EXPECT_EQ(ShapePropNameOfId(2), "");
    EXPECT_EQ(ShapePropDefault(900), 114305);
    EXPECT_EQ(ShapePropDefault(1), int32_t(0x80000000));
}
