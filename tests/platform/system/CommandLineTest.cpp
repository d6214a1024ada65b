/*
 * Exercises the reading of the command line, from a single switch up to the parsed start-up
 * request. Tests set the argument list with SetCommandLineArguments, and the queries then read
 * that shared list, so the list must be set before anything is asked. The usage text and the
 * arguments that ask for it are checked separately, without the shared list.
 */
#include "platform/system/CommandLine.h"

#include "platform/system/AppFolders.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
using namespace platform;

class CommandLineTest : public ::testing::Test {
protected:
    // The list outlives a test, so it is emptied to keep one test's switches from reaching the
    // next.
    void TearDown() override { SetCommandLineArguments({}); }
};

TEST_F(CommandLineTest, SwitchesAreOneDashAndAName)
{
    struct TCase {
        const char16_t* Argument;
        uint8_t Switch;
    };
    // The short and the long name lead to the same index, whatever their case. Two dashes, a
    // slash, no dash, or a dash alone give NoSwitch.
    const TCase cases[] = {
        {u"-dls", 6},         {u"-DONTLOADSETTINGS", 6}, {u"-DontLoadSettings", 6},
        {u"--dls", NoSwitch}, {u"/dls", NoSwitch},       {u"-p", 0},
        {u"-pt", 1},          {u"-PrintTo", 1},          {u"-x", NoSwitch},
        {u"dls", NoSwitch},   {u"-", NoSwitch},          {u"-ui", 11},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Argument, c.Argument + std::char_traits<char16_t>::length(c.Argument)));
        EXPECT_EQ(SwitchIndexOf(c.Argument), c.Switch);
    }
}

TEST_F(CommandLineTest, SwitchValuesFollowTheirSwitch)
{
    SetCommandLineArguments({u"/home/u/a.rtf", u"-Maximized", u"-sfn"});
    EXPECT_TRUE(HasCommandLineSwitch(TSwitch::Maximized));
    EXPECT_FALSE(HasCommandLineSwitch(TSwitch::Restored));
    // Positions count from 1, and 0 means absent. The whole name must match: "m" does not find
    // -Maximized, although the argument starts with it.
    EXPECT_EQ(FindSwitchArgument("m"), 0u);
    EXPECT_EQ(FindSwitchArgument("maximized"), 2u);
    // Here -sfn is the last argument, so no value follows it and the default is returned.
    EXPECT_EQ(GetSwitchValue(TSwitch::SettingsFileName, "Corvalen.ini"), u"Corvalen.ini");
    SetCommandLineArguments({u"-sfn", u"/etc/corvalen.ini", u"a.rtf"});
    EXPECT_EQ(GetSwitchValue(TSwitch::SettingsFileName, "Corvalen.ini"), u"/etc/corvalen.ini");
    SetCommandLineArguments({});
    EXPECT_EQ(GetSwitchValue(TSwitch::SettingsFileName, "Corvalen.ini"), u"Corvalen.ini");
}

TEST_F(CommandLineTest, FilesAreAbsolutePathsAndValuesAreNoFiles)
{
    const std::u16string cwd = FromNativePath(std::filesystem::current_path().string());
    // The switch -sfn takes my.ini with it, so that name is not a file. The unknown -x and --y,
    // and -n, take nothing: the arguments after them are still read on their own.
    SetCommandLineArguments(
        {u"/home/u/a.rtf", u"-sfn", u"my.ini", u"b.rtf", u"-x", u"--y", u"-n", u"../c.rtf"});
    const TStartupCommandLine line = ParseStartupArguments();
    EXPECT_EQ(line.Files, (std::vector<std::u16string>{u"/home/u/a.rtf", cwd + u"/b.rtf",
                                                       NormalizeLongPath(u"../c.rtf")}));
    // Switches keep their order and spelling, each after a space, and a value is put in quotes.
    EXPECT_EQ(line.SwitchText, u" -sfn \"my.ini\" -x --y -n");
    EXPECT_EQ(line.OpenMode, TStartupOpenMode::Open);
    EXPECT_FALSE(line.PrintTo);
}

TEST_F(CommandLineTest, PrintingModes)
{
    SetCommandLineArguments({u"-p", u"/d/a.rtf"});
    EXPECT_EQ(ParseStartupArguments().OpenMode, TStartupOpenMode::Print);
    // After -pt the first plain argument is the document, and the rest describe the printer
    // instead of naming more files.
    SetCommandLineArguments({u"-pt", u"/d/a.rtf", u"Imprimante", u"pilote"});
    const TStartupCommandLine line = ParseStartupArguments();
    EXPECT_TRUE(line.PrintTo);
    EXPECT_EQ(line.Files, (std::vector<std::u16string>{u"/d/a.rtf"}));
    EXPECT_EQ(line.PrinterArguments, (std::vector<std::u16string>{u"Imprimante", u"pilote"}));
    EXPECT_EQ(line.OpenMode, TStartupOpenMode::Print);
    // With nothing to print, the missing file outweighs the print switch.
    SetCommandLineArguments({u"-p"});
    EXPECT_EQ(ParseStartupArguments().OpenMode, TStartupOpenMode::NoFiles);
}

TEST_F(CommandLineTest, UsageNamesEverySwitchAndIsAskedForByItsOwnArguments)
{
    const std::string usage = UsageText();
    // Searching backwards from position 0 can only match at the start, so this tests a prefix.
    EXPECT_EQ(usage.rfind("Utilisation : corvalen", 0), 0u);
    for (uint8_t n = 0; n < SwitchCount; ++n) {
        SCOPED_TRACE(SwitchLongName(TSwitch(n)));
        EXPECT_NE(
            usage.find(std::string("-") + SwitchShortName(TSwitch(n)) + ", -" + SwitchLongName(TSwitch(n))),
            std::string::npos);
    }
    EXPECT_NE(usage.find("--help"), std::string::npos);
    // The arguments that ask for it, wherever they stand; a file named like one does not.
    EXPECT_TRUE(AsksForUsage({u"--help"}));
    EXPECT_TRUE(AsksForUsage({u"/home/u/a.rtf", u"-h"}));
    EXPECT_TRUE(AsksForUsage({u"-?"}));
    EXPECT_FALSE(AsksForUsage({}));
    // The whole argument has to match: a word without dashes or a path that contains --help is not
    // a request.
    EXPECT_FALSE(AsksForUsage({u"help", u"-m", u"/home/u/--help.rtf"}));
}
