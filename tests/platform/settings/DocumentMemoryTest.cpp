/*
 * Checks the list that remembers a block of data per document path and stores it as one compact
 * blob. Encode drops entries that are too old, too long or whose file is missing, and writes the
 * rest; Decode replaces the list's content with what it can read. The tests therefore create real
 * files before encoding. The two kinds differ in layout: WritingData has records of one fixed
 * size, EbookMeta has data of varying length.
 */
#include "platform/settings/DocumentMemory.h"

#include "platform/settings/TSettingsStorage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/SystemHelpers.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
using namespace platform;

class DocumentMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPlatformState();
        SetSettingsVersions(10310001);
    }
    void TearDown() override { ResetPlatformState(); }

    // Builds a 12-byte record with the day of last use in the four bytes from offset 8, where
    // Encode looks for it to judge the age.
    static std::vector<uint8_t> Record(int32_t lastUse)
    {
        std::vector<uint8_t> record(12, 0);
        record[0] = 7;
        std::memcpy(record.data() + 8, &lastUse, 4);
        return record;
    }
};

TEST_F(DocumentMemoryTest, EntriesSurviveAWriteAndARead)
{
    TScratchFolder folder;
    const std::u16string a = folder.Write(u"Lettres/alpha.rtf", "x");
    const std::u16string b = folder.Write(u"Lettres/alphabet.rtf", "x");
    const int32_t today = TodayDayNumber();
    TDocumentMemoryList list(TDocumentMemoryList::TKind::WritingData);
    // Added in reverse order on purpose: the entries come back sorted by path, which also lets
    // neighbours share their beginnings.
    list.Set(b, Record(today));
    list.Set(a, Record(today - 10));
    const std::vector<uint8_t> blob = list.Encode(today);
    ASSERT_FALSE(blob.empty());
    // For this kind the blob starts with the record size, here 12.
    EXPECT_EQ(blob[0], 12);
    // The second path is front-coded against the first.
    EXPECT_LT(blob.size(), 2 + 2 * 12 + 2 + a.size() + b.size());

    TDocumentMemoryList read(TDocumentMemoryList::TKind::WritingData);
    EXPECT_TRUE(read.Decode(blob));
    ASSERT_EQ(read.Entries().size(), 2u);
    EXPECT_EQ(read.Entries()[0].Path, a);
    EXPECT_EQ(read.Entries()[1].Path, b);
    EXPECT_EQ(read.Find(b)->Data, Record(today));
}

TEST_F(DocumentMemoryTest, OldUnusedMissingAndOverlongEntriesAreLeftOut)
{
    TScratchFolder folder;
    const int32_t today = TodayDayNumber();
    TDocumentMemoryList list(TDocumentMemoryList::TKind::WritingData);
    // The limit is 180 days: 181 is dropped, and exactly 180 in the next line is kept.
    list.Set(folder.Write(u"old.rtf", "x"), Record(today - 181));
    list.Set(folder.Write(u"recent.rtf", "x"), Record(today - 180));
    // This file is never created, so the entry is dropped although it was used today. The kept
    // entry below has no file either but is exempt from that check.
    list.Set(folder / u"gone.rtf", Record(today));
    list.Set(TDocumentMemoryList::KeptEntryName, Record(today));
    std::u16string longName(120, u'é'); // 240 bytes of UTF-8 and more
    // The name comes to 244 bytes, within the usual limit of 255 for a file name, so the file can
    // exist and the entry is dropped for its length alone.
    longName += u".rtf";
    list.Set(folder.Write(longName, "x"), Record(today));
    TDocumentMemoryList read(TDocumentMemoryList::TKind::WritingData);
    EXPECT_TRUE(read.Decode(list.Encode(today)));
    EXPECT_EQ(read.Entries().size(), 2u);
    EXPECT_NE(read.Find(TDocumentMemoryList::KeptEntryName), nullptr);
    EXPECT_NE(read.Find(folder / u"recent.rtf"), nullptr);
}

TEST_F(DocumentMemoryTest, DayNumbersOfOlderSettingsAgeCorrectly)
{
    TScratchFolder folder;
    const int32_t today = TodayDayNumber();
    TDocumentMemoryList list(TDocumentMemoryList::TKind::WritingData);
    // Written by an older version as year × 365 + month × 31 + day, long ago.
    list.Set(folder.Write(u"a.rtf", "x"), Record(2001 * 365 + 5 * 31 + 3));
    // The old formula gives 730523 for that date. It must be recognised as long past the limit;
    // with no entry left, the blob is empty.
    EXPECT_TRUE(list.Encode(today).empty());
}

TEST_F(DocumentMemoryTest, DamageKeepsTheEntriesReadBeforeIt)
{
    TScratchFolder folder;
    TDocumentMemoryList list(TDocumentMemoryList::TKind::EbookMeta);
    list.Set(folder.Write(u"a.rtf", "x"), {1, 2, 3});
    list.Set(folder.Write(u"b.rtf", "x"), {4, 5});
    std::vector<uint8_t> blob = list.Encode(TodayDayNumber());
    // Cutting one byte damages only the last entry, so a.rtf before it can still be read.
    blob.resize(blob.size() - 1);
    TDocumentMemoryList read(TDocumentMemoryList::TKind::EbookMeta);
    EXPECT_FALSE(read.Decode(blob));
    ASSERT_EQ(read.Entries().size(), 1u);
    EXPECT_EQ(read.Entries()[0].Data, (std::vector<uint8_t>{1, 2, 3}));

    // A length claiming far more than the blob holds.
    const std::vector<uint8_t> lying = {1, 'x', 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_FALSE(read.Decode(lying));
    // The list still held a.rtf from the call before; a failed Decode must not leave old entries
    // behind.
    EXPECT_TRUE(read.Entries().empty());
    // An empty blob is a valid empty list, not damage.
    EXPECT_TRUE(read.Decode({}));
}

TEST_F(DocumentMemoryTest, PathsUnderTheUserFolderAreStoredShort)
{
    const std::u16string path = GetAppFolder(TAppFolder::User) + u"memo-test.rtf";
    const std::string native = ToNativePath(path);
    FILE* file = std::fopen(native.c_str(), "w"); // only existing files are written
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    TDocumentMemoryList list(TDocumentMemoryList::TKind::EbookMeta);
    list.Set(path, {9});
    // Encode checks that the file exists, so the file may be removed only after this call.
    const std::vector<uint8_t> blob = list.Encode(TodayDayNumber());
    std::remove(native.c_str());
    // Guarantees that the range up to byte 15 read below lies inside the blob.
    ASSERT_GT(blob.size(), 15u);
    // For this kind the blob starts with the path length: one percent sign plus the 13 characters
    // of the file name make 14.
    EXPECT_EQ(blob[0], 14);
    EXPECT_EQ(std::string(blob.begin() + 1, blob.begin() + 15), "%memo-test.rtf");
}
