/*
 * Checks the reader and writer of settings files: how text becomes sections and values, which
 * encoding is assumed, and what a commit leaves on disk. Writing gathers text in memory under the
 * section last opened, and Commit or else the destructor puts it into the file. A failed commit
 * must leave what was there before.
 */
#include "platform/settings/TIniFile.h"

#include "platform/system/AppFolders.h"
#include "platform/system/FolderTrees.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
using namespace platform;

class TIniFileTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
};

TEST_F(TIniFileTest, ReadsSectionsAsTheyStand)
{
    // A carriage return, a line feed or both end a line, so j=2 is cut off before ab. A heading
    // loses its first and last character, which is why a trailing blank leaves the bracket in the
    // name.
    auto ini =
        TIniFile::FromText("before=1\r\n[General] \r\n  x=1\r\n[B]\nk=a=b\r\nno equals\n\r[B]\r\nj=2\rab\r\n"
                           "[C]\r\n =v\r\nz=\"q\" ; c\r\n",
                           true);
    // "[General] " keeps its bracket; a line before any section is dropped.
    EXPECT_EQ(ini->SectionNames(), (std::vector<std::string>{"B", "C", "General]"}));
    ini->OpenKey("General]");
    // Blanks before a key belong to its name, so x without them is not found and gives the
    // default.
    EXPECT_EQ(ini->ReadIntegerDef("  x"), 1);
    EXPECT_EQ(ini->ReadIntegerDef("x", -1), -1);
    ini->OpenKey("B");
    // The line is split at its first equals sign; later ones belong to the value.
    EXPECT_EQ(ini->ReadString("k", ""), "a=b");
    EXPECT_EQ(ini->ReadIntegerDef("j"), 2); // a repeated section continues the first
    ini->OpenKey("C");
    EXPECT_EQ(ini->ReadString(" ", ""), "v");
    EXPECT_EQ(ini->ReadString("z", ""), "\"q\" ; c"); // no unquoting, no comments
    ini->OpenKey("Missing");
    EXPECT_EQ(ini->ReadIntegerDef("j", 9), 9);
}

TEST_F(TIniFileTest, TheFirstOfTwoEqualKeysIsRead)
{
    auto ini = TIniFile::FromText("[S]\r\nk=first\r\nk=second\r\n", true);
    ini->OpenKey("S");
    EXPECT_EQ(ini->ReadString("k", ""), "first");
}

TEST_F(TIniFileTest, ByteOrderMarkAndAnsiFiles)
{
    struct TCase {
        const char* Name;
        const char* Bytes;
        bool AcceptAnsi;
        const char* Expected;
    };
    // The flag matters only without a byte order mark: false converts the byte E9 to the UTF-8
    // pair C3 A9, true hands it on unchanged.
    const TCase cases[] = {
        {"mark", "\xEF\xBB\xBF[S]\r\nName=\xC3\xA9t\xC3\xA9\r\n", false, "\xC3\xA9t\xC3\xA9"},
        {"mark, options file", "\xEF\xBB\xBF[S]\r\nName=\xC3\xA9t\xC3\xA9\r\n", true, "\xC3\xA9t\xC3\xA9"},
        {"ansi", "[S]\r\nName=\xE9t\xE9\r\n", false, "\xC3\xA9t\xC3\xA9"},
        {"ansi, options file keeps the bytes", "[S]\r\nName=\xE9t\xE9\r\n", true, "\xE9t\xE9"},
    };
    TScratchFolder folder;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TIniFile file(folder.Write(u"case.ini", c.Bytes), c.AcceptAnsi, TIniFile::TMode::Read);
        file.OpenKey("S");
        EXPECT_EQ(file.ReadString("Name", ""), c.Expected) << "from a file";
        auto text = TIniFile::FromText(c.Bytes, c.AcceptAnsi);
        text->OpenKey("S");
        EXPECT_EQ(text->ReadString("Name", ""), c.Expected) << "from text";
    }
}

TEST_F(TIniFileTest, TheWriterLeavesNoEmptySectionNoBomForAsciiAndNoFinalLineBreak)
{
    TScratchFolder folder;
    const std::u16string file = folder / u"out.ini";
    {
        TIniFile ini(file, false, TIniFile::TMode::Write);
        ini.OpenKey("Empty");
        ini.OpenKey("A");
        ini.WriteString("k", "v");
        ini.OpenKey("B");
        ini.WriteInteger("n", 1);
        ini.OpenKey("Trailing");
        ASSERT_TRUE(ini.Commit());
    }
    // A section without keys vanishes when another is opened after it, but the last one opened
    // keeps its heading.
    EXPECT_EQ(ReadFileBytes(file), "[A]\r\nk=v\r\n\r\n[B]\r\nn=1\r\n\r\n[Trailing]");

    {
        TIniFile ini(file, false, TIniFile::TMode::Write);
        ini.OpenKey("A");
        ini.WriteWideString("k", u"été");
    } // the destructor writes
    // The first letter outside ASCII brings in the byte order mark, without which a reader would
    // take the text for ANSI.
    EXPECT_EQ(ReadFileBytes(file), "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9t\xC3\xA9");
}

TEST_F(TIniFileTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    // The superuser may write in spite of the mode set below, so the commit would not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TScratchFolder folder;
    const std::u16string file = folder.Write(u"keep.ini", "[Old]\r\nk=1");
    // The folder loses its write permission, not the file. Writing into the existing file would
    // still work, so the failure expected here rests on a new file being made beside it first.
    ASSERT_EQ(::chmod(folder.NativePath().c_str(), 0500), 0);
    TIniFile ini(file, false, TIniFile::TMode::Write);
    ini.OpenKey("New");
    ini.WriteString("k", "2");
    // The result is kept and the permission given back before the checks, so the scratch folder
    // can be removed whatever they find.
    const host::TStatus status = ini.Commit();
    ::chmod(folder.NativePath().c_str(), 0700);
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.Error().Message.empty());
    EXPECT_EQ(ReadFileBytes(file), "[Old]\r\nk=1");
}

TEST_F(TIniFileTest, AFileThatCannotBeReplacedStaysAndNoTemporaryFileIsLeft)
{
    TScratchFolder folder;
    // A folder in the file's place cannot be replaced by a file.
    folder.Write(u"taken.ini/inside", "x");
    TIniFile ini(folder / u"taken.ini", false, TIniFile::TMode::Write);
    ini.OpenKey("S");
    ini.WriteString("k", "v");
    EXPECT_FALSE(ini.Commit());
    EXPECT_EQ(ReadFileBytes(folder / u"taken.ini/inside"), "x");
    std::vector<std::u16string> left;
    ListFilesRecursive(folder.Path(), u"*", left, false);
    EXPECT_EQ(left, (std::vector<std::u16string>{folder / u"taken.ini/inside"}));
}

TEST_F(TIniFileTest, AWriteToAMissingFolderFailsAndLeavesNothing)
{
    TScratchFolder folder;
    TIniFile ini(folder / u"no/such/folder/x.ini", false, TIniFile::TMode::Write);
    ini.OpenKey("S");
    ini.WriteString("k", "v");
    EXPECT_FALSE(ini.Commit());
    // The first commit uses up the write even if it fails, so a caller has to keep its result; a
    // later true says nothing about the file.
    EXPECT_TRUE(ini.Commit()) << "only the first commit writes";
    EXPECT_FALSE(FileExists(folder / u"no/such/folder/x.ini"));
}

TEST_F(TIniFileTest, LineEndsInAValueCannotPlantKeysOrSections)
{
    struct TCase {
        const char* Value;
        const char* Written;
    };
    // Each line-end character turns into one blank, so a carriage return with a line feed gives
    // two.
    const TCase cases[] = {
        {"a\r\nInjected=1", "a  Injected=1"},
        {"a\n[Other]\nk=v", "a [Other] k=v"},
        {"a\rb", "a b"},
        {"plain", "plain"},
    };
    TScratchFolder folder;
    for (const TCase& c : cases) {
        TIniFile ini(folder / u"planted.ini", false, TIniFile::TMode::Write);
        ini.OpenKey("S");
        ini.WriteString("k", c.Value);
        ini.WriteString("after", "1");
        const std::string text = ini.WrittenText();
        EXPECT_EQ(text, std::string("[S]\r\nk=") + c.Written + "\r\nafter=1") << c.Value;
        const auto reader = TIniFile::FromText(text, true);
        // Reading the text back proves the point: one section and two keys, listed in sorted order
        // and not as written.
        EXPECT_EQ(reader->SectionNames(), std::vector<std::string>{"S"}) << c.Value;
        reader->OpenKey("S");
        EXPECT_EQ(reader->ValueNames(), (std::vector<std::string>{"after", "k"})) << c.Value;
    }
}
