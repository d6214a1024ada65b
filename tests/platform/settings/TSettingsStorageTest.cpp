/*
 * Tests the typed readers and writers of a settings store. Ini stores are built from text, a key
 * is opened and each reader's result is compared with the stored value or its default; the base
 * store, used on its own, stands for settings that hold nothing. Ini reads and writes are relative
 * to the open key, so OpenKey comes first. The settings version is set outside the stores and
 * decides how long strings and wide strings are decoded, so it has to be set before such a read.
 */
#include "platform/settings/TSettingsStorage.h"

#include "platform/settings/TIniFile.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
using namespace platform;

// The settings version outlives the store objects, so state is reset on both sides of a test;
// otherwise one test's version would change how the next one decodes strings.
class TSettingsStorageTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
};

TEST_F(TSettingsStorageTest, IntegersFallBackToTheDefaultAndClamp)
{
    struct TCase {
        const char* Name;
        const char* Stored;
        int32_t Expected;
    };
    // ReadInteger is called below with minimum 10, default 100 and maximum 500. A number that
    // parses is clamped, so 5 becomes 10, while text that does not parse gives the default. A
    // number too large for 32 bits counts as unparsed: 2147483648 gives 100, not 500.
    const TCase cases[] = {
        {"not a number", "abc", 100},
        {"below the range", "5", 10},
        {"above the range", "999", 500},
        {"the default", "100", 100},
        {"hexadecimal", "$1F", 31},
        {"trailing blank", "12 ", 100},
        {"leading blank", " 12", 12},
        {"empty", "", 100},
        {"bare sign", "-", 100},
        {"bare dollar", "$", 100},
        {"nine hex digits", "$123456789", 100},
        {"beyond 32 bits", "2147483648", 100},
        {"plus sign", "+20", 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto ini = TIniFile::FromText(std::string("[S]\r\nValue=") + c.Stored, true);
        ini->OpenKey("S");
        EXPECT_EQ(ini->ReadInteger("Value", 10, 100, 500), c.Expected);
    }
    // A default outside the range is returned unclamped.
    auto ini = TIniFile::FromText("[S]\r\n", true);
    ini->OpenKey("S");
    EXPECT_EQ(ini->ReadInteger("Missing", 10, 1000, 500), 1000);
}

TEST_F(TSettingsStorageTest, EmptyValuesReadAsEmptyNotAsDefault)
{
    auto ini = TIniFile::FromText("[S]\r\nKey=\r\n", true);
    ini->OpenKey("S");
    // A present but empty value reads as false even though the default is true. The integer reader
    // differs: empty text is not a number, so it returns its default, 7.
    EXPECT_FALSE(ini->ReadBool("Key", true));
    EXPECT_EQ(ini->ReadInteger("Key", 0, 7, 10), 7);
    EXPECT_EQ(ini->ReadString("Key", "x"), "");
    EXPECT_EQ(ini->ReadWideString("Key", u"x"), u"");
    EXPECT_EQ(ini->ReadWideString("Absent", u"x"), u"x");
    EXPECT_EQ(ini->ReadStringIfPresent("Key"), std::optional<std::string>(""));
    EXPECT_EQ(ini->ReadStringIfPresent("Absent"), std::nullopt);
    TSettingsStorage null;
    EXPECT_EQ(null.ReadStringIfPresent("Key"), std::nullopt);
}

TEST_F(TSettingsStorageTest, NoStoredValueIsTakenForAnAbsentKey)
{
    // The value imitates a marker for a missing key. Absence has to be signalled apart from the
    // text, or this read would return the default x.
    auto ini = TIniFile::FromText("[S]\r\nName=\x01\x02<absent>\x02\x01\r\n", true);
    ini->OpenKey("S");
    EXPECT_EQ(ini->ReadWideString("Name", u"x"), u"\x01\x02<absent>\x02\x01");
}

TEST_F(TSettingsStorageTest, PackedBytesTakeTheDefaultByteOutsideTheirRange)
{
    // Bytes are packed lowest first, so 0x4B4B0901 holds 1, 9, 75 and 75. Minimum, maximum and
    // default are packed the same way. A byte outside its range takes its own default byte, not
    // the nearest bound: 9 becomes 1, not 3.
    auto ini = TIniFile::FromText("[S]\r\nB=" + std::to_string(0x4B4B0901) + "\r\nZero=0\r\n", true);
    ini->OpenKey("S");
    uint8_t bytes[4];
    ini->ReadBytes("B", bytes, 0, 0x5F5F0303, 0x4B4B0101);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 1); // 9 is above 3
    EXPECT_EQ(bytes[2], 75);
    EXPECT_EQ(bytes[3], 75);
    // Fewer destinations than four: only those are filled.
    uint8_t three[3];
    // Each stored byte is 0, below its minimum of 1, so the default 0x010205 supplies 5, 2 and 1
    // from the low end.
    ini->ReadBytes("Zero", three, 0x010101, 0x3F3F3F, 0x010205);
    EXPECT_EQ(three[0], 5);
    EXPECT_EQ(three[1], 2);
    EXPECT_EQ(three[2], 1);
}

TEST_F(TSettingsStorageTest, OldLongStringsAreJoinedAndTheKeyIsRestored)
{
    // At this version a long string is a subkey holding Count and numbered parts; at 10310001,
    // used further down, it is one plain value.
    SetSettingsVersions(10200003);
    auto ini =
        TIniFile::FromText("[General]\r\nOther=1\r\n[General\\Long]\r\nCount=2\r\n0=ab\r\n1=cd\r\n", true);
    ini->OpenKey("General");
    EXPECT_EQ(ini->ReadLongString("Long"), "abcd");
    EXPECT_EQ(ini->ReadLongString("Missing", "def"), "def");
    // The parts sit under General\Long, but the caller's key must still be current afterwards,
    // also when the string is missing, or the read of Other would look in the wrong section.
    EXPECT_EQ(ini->CurrentKey(), "General");
    EXPECT_EQ(ini->ReadIntegerDef("Other"), 1);

    SetSettingsVersions(10310001);
    auto plain = TIniFile::FromText("[General]\r\nLong=xyz\r\n", true);
    plain->OpenKey("General");
    EXPECT_EQ(plain->ReadLongString("Long"), "xyz");
}

TEST_F(TSettingsStorageTest, OldLongStringsTakeOnlyThePartsTheFileHolds)
{
    SetSettingsVersions(10200003);
    struct TCase {
        const char* Name;
        const char* Parts;
        const char* Expected;
    };
    // Count is only an upper limit: with Count=2, parts 0 and 1 are joined and 2 is left out.
    // Parts are joined by index, not by file order, and gaps are skipped. Stepping through every
    // index up to the first case's Count would take over two billion lookups. Names such as 00 or
    // +1 are not indexes.
    const TCase cases[] = {
        {"a count far beyond the parts", "Count=2147483647\r\n0=ab\r\n1=cd\r\n", "abcd"},
        {"a part beyond the count", "Count=2\r\n0=ab\r\n2=zz\r\n1=cd\r\n", "abcd"},
        {"a gap in the parts", "Count=2147483647\r\n2147483646=z\r\n0=ab\r\n", "abz"},
        {"names that are not plain numbers", "Count=9\r\n00=x\r\n+1=y\r\n 2=w\r\n3=ok\r\n", "ok"},
        {"a negative count", "Count=-7\r\n0=ab\r\n", "default"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto ini = TIniFile::FromText(std::string("[General\\Long]\r\n") + c.Parts, true);
        ini->OpenKey("General");
        EXPECT_EQ(ini->ReadLongString("Long", "default"), c.Expected);
    }
}

TEST_F(TSettingsStorageTest, HexBlobsHoldOnlyTheBytesDecoded)
{
    SetSettingsVersions(10310001);
    // Decoding accepts both letter cases and stops at the first incomplete or invalid pair,
    // keeping what came before: 01zz02 gives one byte, and abc loses its last digit.
    auto ini = TIniFile::FromText(
        "[S]\r\nGood=00ff7A\r\nBroken=01zz02\r\nOdd=abc\r\nFixed=0102\r\nBad=01G2\r\n", true);
    ini->OpenKey("S");
    EXPECT_EQ(ini->ReadHexBlob("Good"), (std::vector<uint8_t>{0x00, 0xFF, 0x7A}));
    EXPECT_EQ(ini->ReadHexBlob("Broken"), (std::vector<uint8_t>{0x01}));
    EXPECT_EQ(ini->ReadHexBlob("Odd"), (std::vector<uint8_t>{0xAB}));
    EXPECT_TRUE(ini->ReadHexBlob("Absent").empty());

    const uint8_t fallback[2] = {9, 9};
    uint8_t dest[2];
    ini->ReadHexFixed("Fixed", dest, fallback);
    EXPECT_EQ(dest[0], 1);
    EXPECT_EQ(dest[1], 2);
    // The decoded length must match the destination exactly. Good decodes to 00 FF 7A, so the
    // fallback is used rather than its first two bytes.
    ini->ReadHexFixed("Good", dest, fallback); // three bytes for two
    EXPECT_EQ(dest[0], 9);
    ini->ReadHexFixed("Bad", dest, fallback);
    EXPECT_EQ(dest[1], 9);
}

TEST_F(TSettingsStorageTest, WideStringsOfOldSettingsComeFromTheAnsiCodePage)
{
    auto ini = TIniFile::FromText("[S]\r\nName=caf\xE9\r\n", true);
    ini->OpenKey("S");
    // The same letter é is the single byte E9 in the older settings and the UTF-8 pair C3 A9 in
    // the later ones.
    SetSettingsVersions(10100000);
    EXPECT_EQ(ini->ReadWideString("Name", u""), u"café");
    SetSettingsVersions(10310001);
    auto utf8 = TIniFile::FromText("[S]\r\nName=caf\xC3\xA9\r\n", true);
    utf8->OpenKey("S");
    EXPECT_EQ(utf8->ReadWideString("Name", u""), u"café");
}

TEST_F(TSettingsStorageTest, TheNullStoreGivesDefaultsAndKeepsNothing)
{
    TSettingsStorage store;
    EXPECT_FALSE(store.KeyExists("General"));
    store.OpenKey("General");
    // The write is accepted without effect, so the read below returns its default 3 and not 5.
    store.WriteInteger("A", 5);
    EXPECT_EQ(store.ReadInteger("A", 0, 3, 10), 3);
    EXPECT_TRUE(store.ReadBool("B", true));
    EXPECT_EQ(store.ReadString("C", "d"), "d");
}

TEST_F(TSettingsStorageTest, KeyStackCutsTheRootPathBack)
{
    TSettingsStorage store;
    store.SetRootPath("R\\");
    // PushKey appends its text unchanged, so the caller supplies the trailing backslash. Each
    // PopKey removes what the latest remaining push added.
    store.PushKey("A\\");
    store.PushKey("B\\");
    EXPECT_EQ(store.RootPath(), "R\\A\\B\\");
    store.PopKey();
    EXPECT_EQ(store.RootPath(), "R\\A\\");
    store.PopKey();
    store.PopKey(); // nothing pushed: no change
    EXPECT_EQ(store.RootPath(), "R\\");
}

TEST_F(TSettingsStorageTest, WritersSkipDefaultsAndEncodeHexInLowerCase)
{
    TScratchFolder folder;
    {
        TIniFile ini(folder / u"w.ini", false, TIniFile::TMode::Write);
        ini.OpenKey("S");
        ini.WriteIntegerIfChanged("Same", 3, 3);
        ini.WriteIntegerIfChanged("Other", 4, 3);
        ini.WriteIntegerNonZero("Zero", 0);
        ini.WriteStringNonEmpty("Empty", "");
        const uint8_t bytes[3] = {1, 2, 3};
        // Packed lowest first, 1, 2, 3 is 0x030201, which equals the default, so nothing is
        // written. Against a default of 0 it is written in decimal: 3*65536 + 2*256 + 1 = 197121.
        ini.WriteBytes("Packed", bytes, 0x030201);
        ini.WriteBytes("Changed", bytes, 0);
        const uint8_t blob[2] = {0xAB, 0x0F};
        ini.WriteHexBlob("Blob", blob);
        ini.WriteBool("Flag", true);
        ini.WriteInteger("Negative", -12);
        // Skipped values leave no line at all, and the last line carries no line break.
        EXPECT_EQ(ini.WrittenText(),
                  "[S]\r\nOther=4\r\nChanged=197121\r\nBlob=ab0f\r\nFlag=1\r\nNegative=-12");
    }
}
