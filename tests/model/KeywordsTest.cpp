#include "DocTestSupport.h"

#include "model/CharSets.h"
#include "model/Keywords.h"

#include <gtest/gtest.h>

TEST(KeywordsTest, CommandLineSwitchesBeginWithAMinus)
{
    EXPECT_EQ(FindCommandLineSwitch(u"-p"), 0);
    EXPECT_EQ(FindCommandLineSwitch(u"-P"), 0);
    EXPECT_EQ(FindCommandLineSwitch(u"-printto"), 1);
    EXPECT_EQ(FindCommandLineSwitch(u"-SFN"), 9);
    EXPECT_EQ(FindCommandLineSwitch(u"/p"), -1); // a path
    EXPECT_EQ(FindCommandLineSwitch(u"-"), -1);
    EXPECT_EQ(FindCommandLineSwitch(u"-x"), -1);
    EXPECT_TRUE(CommandLineSwitch(11).TakesValue);
}

TEST(KeywordsTest, StartupStateFromTheCommandLine)
{
    TFakePlatform platform;
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Arguments;
        uint8_t Mode;
        std::vector<std::u16string> Files;
        std::u16string SwitchText;
    };
    const TCase cases[] = {
        {"print a file", {u"corvalen", u"-p", u"lettre.rtf"}, 2, {u"/home/user/lettre.rtf"}, u" -p"},
        {"case ignored", {u"corvalen", u"-P", u"lettre.rtf"}, 2, {u"/home/user/lettre.rtf"}, u" -P"},
        {"a file alone", {u"corvalen", u"/tmp/a.rtf"}, 1, {u"/tmp/a.rtf"}, u""},
        {"nothing", {u"corvalen"}, 0, {}, u""},
        {"settings file", {u"corvalen", u"-sfn", u"/tmp/c.ini"}, 0, {}, u" -sfn \"/tmp/c.ini\""},
        {"value switch last", {u"corvalen", u"-sfn"}, 0, {}, u" -sfn"},
        {"print to", {u"corvalen", u"-pt", u"b.rtf", u"imprimante"}, 2, {u"/home/user/b.rtf"}, u""},
        {"minus alone", {u"corvalen", u"-", u"", u"c.txt"}, 1, {u"/home/user/c.txt"}, u" -"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        InitConstantTables(c.Arguments, TScreenFacts{});
        EXPECT_EQ(StartupState().Mode, c.Mode);
        EXPECT_EQ(StartupState().Files, c.Files);
        EXPECT_EQ(StartupState().SwitchText, c.SwitchText);
    }
    InitConstantTables({u"corvalen", u"-pt", u"b.rtf"}, TScreenFacts{});
    EXPECT_TRUE(StartupState().PrintTo);
}

TEST(KeywordsTest, ScreenWidthWidensThePanels)
{
    InitConstantTables({u"corvalen"}, TScreenFacts{1280, 96});
    EXPECT_EQ(StartupState().StatusBarPanelsWidening, 0x20Au);
    EXPECT_EQ(StartupState().RecentPathWidth, 640);
    InitConstantTables({u"corvalen"}, TScreenFacts{1440, 96});
    EXPECT_EQ(StartupState().StatusBarPanelsWidening, 0x1A0Au);
    InitConstantTables({u"corvalen"}, TScreenFacts{1920, 192}); // 960 logical pixels
    EXPECT_EQ(StartupState().StatusBarPanelsWidening, 0u);
    EXPECT_EQ(StartupState().RecentPathWidth, 960);
}

TEST(KeywordsTest, NameLookups)
{
    EXPECT_EQ(BuiltInStyleName(36), u"Envelope Address");
    EXPECT_EQ(BuiltInStyleDisplayName(84), u"Normal centré");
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
    EXPECT_EQ(FormattingMarkGlyph(2), 0xB6);
    EXPECT_EQ(FormattingMarkGlyph(u'a'), 0x20);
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
    SetAnsiApostrophesAsDelimiters(false);
    EXPECT_EQ(RtfPlainCharTable()[u'{'], 0);
    EXPECT_EQ(RtfPlainCharTable()[u'x'], 1);
    EXPECT_EQ(RtfKeywordLetterTable()[u'Q'], u'q');
    EXPECT_EQ(RtfKeywordLetterTable()[u'1'], 0);
}

TEST(KeywordsTest, ShapeProperties)
{
    EXPECT_EQ(ShapePropIdOfName("POSH"), 911);
    EXPECT_EQ(ShapePropIdOfName("shapetype"), 1);
    EXPECT_EQ(ShapePropIdOfName("posx"), -1);
    EXPECT_EQ(ShapePropNameOfId(948), "fHorizRule");
    EXPECT_EQ(ShapePropNameOfId(2), "");
    EXPECT_EQ(ShapePropDefault(900), 114305);
    EXPECT_EQ(ShapePropDefault(1), int32_t(0x80000000));
}
