/*
 * Tests the lists behind the overused-word check: merging the user's word groups, the defaults of
 * a language, the built-in English groups, and the stored blob. A blob is a zlib stream of
 * records, each a language number followed by four length-prefixed texts. TOverusedWords takes the
 * blob and hands out a language's data through GetLangData, and StoredBlob gives back what is
 * worth keeping. The tests go through both the parser and that class, since a damaged blob is an
 * error for the first and an empty start for the second.
 */
#include "language/data/OverusedWords.h"

#include "language/data/EnglishWordGroups.h"

#include "host/base/Zlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace language;

namespace {

using TTagged = std::vector<std::pair<std::string, int32_t>>;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Lowest byte first, as the blob stores its numbers: 12 becomes 0C 00 00 00.
std::string Le32(uint32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(char(uint8_t(value >> (8 * i))));
    return out;
}

} // namespace

// Groups are joined when they share a word in whatever case: "went" in the first line meets "Went"
// in the third. The third line is appended whole, so both spellings stay, and "be,was" moves from
// place 3 to place 2. The index has to follow that move, which the lookup of "was" shows.
TEST(OverusedWordsTest, UserGroupsSharingAWordAreMerged)
{
    TOverusedLangData data;
    data.CustomInflected = {"go,went", "run,ran", "Went,gone", "be,was"};
    data.CustomHomophones = {"there,their", "to,too"};
    data.BuildIndexes();
    // The third line joined the first; the line after it is still indexed.
    EXPECT_EQ(data.CustomInflected, (std::vector<std::string>{"go,went,Went,gone", "run,ran", "be,was"}));
    TTagged related;
    // The lookup ignores case, so "GONE" finds "gone". The number 7 comes back with every word of
    // the group, the looked-up word included, and results are appended, hence the clear() between
    // lookups.
    TOverusedLangData::AddRelatedWords("GONE", 7, related, data.CustomInflectedIndex, data.CustomInflected);
    EXPECT_EQ(related, (TTagged{{"go", 7}, {"went", 7}, {"Went", 7}, {"gone", 7}}));
    related.clear();
    TOverusedLangData::AddRelatedWords("was", 1, related, data.CustomInflectedIndex, data.CustomInflected);
    EXPECT_EQ(related, (TTagged{{"be", 1}, {"was", 1}}));
    related.clear();
    TOverusedLangData::AddRelatedWords("too", 2, related, data.CustomHomophoneIndex, data.CustomHomophones);
    EXPECT_EQ(related, (TTagged{{"to", 2}, {"too", 2}}));
    related.clear();
    TOverusedLangData::AddRelatedWords("absent", 2, related, data.CustomInflectedIndex, data.CustomInflected);
    EXPECT_TRUE(related.empty());
}

// Data is kept by primary language, the low ten bits of the identifier: 1036 is 0x40C and gives
// 12, while 2057 (0x809) and 1033 (0x409) both give 9.
TEST(OverusedWordsTest, LanguagesStartEmptyAndEnglishWithItsPairs)
{
    TOverusedWords words({}, nullptr, u"");
    const TOverusedLangData& french = words.GetLangData(1036);
    EXPECT_EQ(french.Lang, 12);
    EXPECT_TRUE(french.UserPairs.empty());
    EXPECT_TRUE(french.InflectedForms.empty());
    const TOverusedLangData& english = words.GetLangData(2057);
    EXPECT_EQ(english.UserPairs,
              (std::vector<std::string>{"a,a", "a,an", "an,an", "as,as", "of,of", "the,the", "to,to"}));
    // Comparing addresses proves that British and American English share one object, not just
    // equal contents.
    EXPECT_EQ(&words.GetLangData(1033), &english);
    // Nothing differs from the start: nothing is stored.
    EXPECT_TRUE(words.StoredBlob().empty());
}

// English comes with its inflected forms and homophones; other languages with none.
TEST(OverusedWordsTest, EnglishBuiltInGroups)
{
    // The built-in groups come in through this argument; the tests that pass nullptr start without
    // them.
    TOverusedWords words({}, BuiltInWordGroups, u"");
    const TOverusedLangData& english = words.GetLangData(1033);
    struct TCase {
        std::string Word;
        std::vector<std::string> Related; ///< the inflected group
    };
    // The group comes back in its stored order and lower case, even for "Carried". An unknown word
    // adds nothing to the result.
    const TCase cases[] = {
        {"boxes", {"box", "boxes", "boxed", "boxing"}},
        {"Carried", {"carry", "carries", "carried", "carrying"}},
        {"zzzz", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Word);
        TTagged related;
        TOverusedLangData::AddRelatedWords(c.Word, 1, related, english.InflectedIndex,
                                           english.InflectedForms);
        std::vector<std::string> texts;
        for (const auto& entry : related)
            texts.push_back(entry.first);
        EXPECT_EQ(texts, c.Related);
    }
    // Looks for the exact key in the index instead of calling AddRelatedWords, so it tells whether
    // a word is indexed without depending on its group.
    auto inHomophones = [&](std::string_view word) {
        return std::any_of(english.HomophoneIndex.begin(), english.HomophoneIndex.end(),
                           [&](const auto& entry) { return entry.first == word; });
    };
    EXPECT_TRUE(inHomophones("their"));
    EXPECT_TRUE(inHomophones("they're"));
    EXPECT_FALSE(inHomophones("house"));
    EXPECT_TRUE(words.GetLangData(1036).InflectedForms.empty());
    // Built-in groups are not the user's: nothing is stored.
    EXPECT_TRUE(words.StoredBlob().empty());
}

TEST(OverusedWordsTest, TheStoredBlobRoundTrips)
{
    // English whose lists are the default is not written back; French with a group is.
    const std::string blob =
        BuildOverusedBlob({{9, "", "", "a,a\r\na,an\r\nan,an\r\nas,as\r\nof,of\r\nthe,the\r\nto,to", ""},
                           {12, "œil,yeux\r\nciel,cieux", "vert,verre,vers", "", "en fait"}});
    // The texts of a record are, in order, inflected groups, homophones, pairs and phrases, with
    // CRLF between the lines of one text. The English record spells out the seven default pairs.
    TOverusedWords words(Bytes(blob), nullptr, u"");
    // The primary language number 12 is accepted as it is, like the full identifier 1036
    // elsewhere.
    TOverusedLangData& french = words.GetLangData(12);
    EXPECT_EQ(french.CustomInflected, (std::vector<std::string>{"œil,yeux", "ciel,cieux"}));
    EXPECT_EQ(french.UserPhrases, (std::vector<std::string>{"en fait"}));
    // The English record was read with the blob.
    EXPECT_EQ(words.GetLangData(9).UserPairs.size(), 7u);
    // Both languages have been asked for by now, so the blob is built anew from their data.
    // English equals its defaults and drops out, which leaves the French record alone.
    const std::vector<uint8_t> stored = words.StoredBlob();
    host::TResult<std::vector<TOverusedRecord>> records =
        ParseOverusedBlob(std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()));
    ASSERT_TRUE(records);
    ASSERT_EQ(records.Value().size(), 1u);
    EXPECT_EQ(records.Value()[0].Lang, 12u);
    EXPECT_EQ(records.Value()[0].Homophones, "vert,verre,vers");
    // No language asked for: the stored blob goes back as it came.
    TOverusedWords untouched(Bytes(blob), nullptr, u"");
    // Here the default English record survives, because without a GetLangData call nothing is
    // rebuilt.
    EXPECT_EQ(untouched.StoredBlob(), Bytes(blob));
}

TEST(OverusedWordsTest, DamagedBlobsAreRefused)
{
    // One whole record of 4 + 4 + 3 + 4 + 4 + 4 = 23 bytes. That is why a damaged second record is
    // reported at offset 23.
    const std::string record = Le32(12) + Le32(3) + "a,b" + Le32(0) + Le32(0) + Le32(0);
    struct TCase {
        const char* Name;
        std::string Blob;
        const char* Error;
    };
    // Six bytes hold the language and only half of the first length. In the third case the length
    // is whole but far greater than the three bytes after it. In the last, the good first record
    // does not save the blob: the parser refuses it all.
    const TCase cases[] = {
        {"not a zlib stream", "garbage", "overused-word data"},
        {"cut inside a length", host::DeflateZlib(record.substr(0, 6)),
         "record at offset 0 runs past the end"},
        {"a length past the end", host::DeflateZlib(Le32(12) + Le32(0xFFFFFFF0) + "abc"),
         "record at offset 0 runs past the end"},
        {"second record cut", host::DeflateZlib(record + record.substr(0, 10)),
         "record at offset 23 runs past the end"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        host::TResult<std::vector<TOverusedRecord>> records = ParseOverusedBlob(c.Blob);
        ASSERT_FALSE(records);
        EXPECT_NE(records.Error().Message.find(c.Error), std::string::npos) << records.Error().Message;
        // The same bytes given to the class must not stop the program: the language starts with
        // empty lists, and the damage can be asked for afterwards.
        TOverusedWords words(Bytes(c.Blob), nullptr, u"");
        EXPECT_TRUE(words.GetLangData(12).CustomInflected.empty());
        EXPECT_TRUE(words.BlobWasDamaged());
    }
}
