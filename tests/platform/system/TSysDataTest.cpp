/*
 * Exercises a store of tagged records, each made of a 4-byte tag, a 4-byte length and the data.
 * Record builds such bytes by hand, so a test can load damaged or duplicated input from a scratch
 * file and compare the buffer byte for byte with what it expects. The other direction goes through
 * WriteTag and Save, then a second object or LoadSystemData reads the file back. Platform state is
 * shared by the tests, so the fixture resets it before and after each one.
 */
#include "platform/system/TSysData.h"

#include "platform/system/AppFolders.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
using namespace platform;

// A record; `length` overrides the stored length.
static std::string Record(uint32_t tag, std::string_view data, std::optional<int32_t> length = std::nullopt)
{
    // The header is tag then length, both copied in the machine's own byte order. Record(8, "120")
    // is 8 + 3 = 11 bytes.
    std::string bytes(8, '\0');
    // An explicit length goes into the header alone. The data keeps its real size, which is how a
    // record can claim 50 bytes and carry 3.
    const int32_t stored = length.value_or(int32_t(data.size()));
    std::memcpy(bytes.data(), &tag, 4);
    std::memcpy(bytes.data() + 4, &stored, 4);
    return bytes + std::string(data);
}

class TSysDataTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
    TScratchFolder m_folder;
};

TEST_F(TSysDataTest, DamagedFilesKeepTheirCompleteRecords)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        // Size expected after Load: the bytes up to the end of the last complete record.
        size_t Kept;
    };
    const std::string good = Record(6, "/home/u/Docs");
    // The good record takes 8 + 12 = 20 bytes, so a damaged tail must leave exactly 20. The intact
    // file ends at 20 + 11 = 31.
    const TCase cases[] = {
        {"seven bytes", std::string(7, 'x'), 0},
        {"a last record claiming more", good + Record(8, "150", 50), good.size()},
        {"a negative length", good + Record(8, "", -4), good.size()},
        {"a header cut short", good + std::string(5, '\0'), good.size()},
        {"intact", good + Record(0x1208, "120"), good.size() + 11},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSysData data(m_folder.Write(u"crv.dat", c.Bytes));
        data.Load();
        EXPECT_EQ(data.Size(), c.Kept);
        if (c.Kept > 0) {
            EXPECT_EQ(data.ReadTag(6), "/home/u/Docs");
        }
    }
}

TEST_F(TSysDataTest, RecordsOfTheSameLengthStayInPlace)
{
    TSysData data(m_folder / u"crv.dat");
    data.WriteTag(6, "/a/b");
    data.WriteTag(8, "120");
    // Four bytes replace four, so the record keeps its place ahead of tag 8.
    data.WriteTag(6, "/c/d");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Data()), data.Size()),
              Record(6, "/c/d") + Record(8, "120"));
    // Seven bytes do not fit the place of four: the old record goes and the new one is added at
    // the end, after tag 8.
    data.WriteTag(6, "/longer");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Data()), data.Size()),
              Record(8, "120") + Record(6, "/longer"));
    EXPECT_EQ(data.ReadTag(7), "");
}

TEST_F(TSysDataTest, ATagHeldTwiceIsWrittenOnceAndReadBackNew)
{
    // The first record of a tag is the one read; a later one is a leftover that a repair drops.
    TSysData data(m_folder.Write(u"crv.dat", Record(8, "125") + Record(6, "/a") + Record(0x108, "1500")));
    // The low byte of 0x108 is 8, so the third record repeats the first one's tag and Load drops
    // it.
    data.Load();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Data()), data.Size()),
              Record(8, "125") + Record(6, "/a"));
    EXPECT_EQ(data.InterfaceScale(), 125);

    // Written over a buffer that still holds the tag twice, the new value is the one read.
    for (const char* text : {"110", "12", "1500"}) {
        SCOPED_TRACE(text);
        TSysData twice;
        const std::string bytes = Record(8, "125") + Record(8, "1500");
        // Append puts the raw bytes in without the repair that Load makes, which keeps the
        // duplicate for WriteTag to meet.
        twice.Append(bytes.data(), bytes.size());
        twice.WriteTag(8, text);
        EXPECT_EQ(twice.ReadTag(8), text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(twice.Data()), twice.Size()), Record(8, text));
    }
}

TEST_F(TSysDataTest, OnlyTheLowByteOfATagCounts)
{
    // 0x4506 has the low byte 6 and is read as tag 6.
    TSysData data(m_folder.Write(u"crv.dat", Record(0x4506, "/x") + Record(99, "unknown")));
    data.Load();
    EXPECT_EQ(data.ReadTag(6), "/x");
    data.WriteTag(8, "110");
    ASSERT_TRUE(data.Save());
    TSysData again(data.FileName());
    again.Load();
    EXPECT_EQ(again.ReadTag(99), "unknown") << "records the program does not use are kept";
    EXPECT_EQ(again.InterfaceScale(), 110);
}

TEST_F(TSysDataTest, TheInterfaceScaleIsOneHundredUnlessSaidOtherwise)
{
    struct TCase {
        const char* Text;
        int Scale;
    };
    // Values from 100 to 150 are taken. 99 and 151 lie just outside and give 100, as does text
    // that is not plain digits: "+120" is refused for its sign although 120 is in range.
    for (const TCase& c : {TCase{"151", 100}, TCase{"abc", 100}, TCase{"150", 150}, TCase{"99", 100},
                           TCase{"", 100}, TCase{"125", 125}, TCase{"+120", 100}}) {
        SCOPED_TRACE(c.Text);
        TSysData data;
        data.WriteTag(8, c.Text);
        EXPECT_EQ(data.InterfaceScale(), c.Scale);
    }
}

TEST_F(TSysDataTest, TheRecordedUserFolderIsTheUserFolder)
{
    const std::u16string chosen = m_folder / u"Mes documents";
    ForceFolders(chosen);
    // LoadSystemData is given no path, so the file has to lie in the user data folder under this
    // name.
    TSysData file(GetAppFolder(TAppFolder::UserData) + u"crv.dat");
    file.WriteTag(TSysData::UserFolderTag, ToNativePath(chosen));
    file.WriteTag(TSysData::InterfaceScaleTag, "125");
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(LoadSystemData(), 125);
    EXPECT_EQ(GetAppFolder(TAppFolder::User), chosen + u"/");
    // This file was not made through m_folder, so the test removes it itself.
    std::remove(ToNativePath(file.FileName()).c_str());
}
