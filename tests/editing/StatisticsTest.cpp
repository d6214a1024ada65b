/*
 * Checks the counting of words, sentences, characters, paragraphs and tables, the typing time kept
 * for each file, the predominant language and the statistics message. The counting tests fill the
 * document through the shared fixture and compare fixed totals, for the whole text, the selection
 * or a given range. Time and dates are passed in as numbers, so results do not depend on the clock
 * except where today's day is read. Typing time records live outside the document, and the test
 * that uses them clears them before and after.
 */
#include "EditingTestSupport.h"

#include "editing/Statistics.h"
#include "model/ModelHelpers.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "host/base/Utf.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace editing;
using namespace model;

namespace {

using TStatisticsTest = TEditingFixture;

} // namespace

// "Un deux." has 8 characters with its space and 7 without. The trailing tab is in neither total.
TEST_F(TStatisticsTest, WordsSentencesAndCharacters)
{
    SetText({u"Un deux.\t"});
    TDocStatistics s;
    ComputeStatistics(*Doc, false, s);
    EXPECT_EQ(s.Words, 2);
    EXPECT_EQ(s.Sentences, 1);
    EXPECT_EQ(s.CharactersWithSpaces, 8);
    EXPECT_EQ(s.CharactersWithoutSpaces, 7);
    EXPECT_EQ(s.Paragraphs, 1);
}

// A paragraph without letters counts as a paragraph but adds no sentence, and the point inside
// 12.5 does not end one.
TEST_F(TStatisticsTest, SentencesWithoutLettersAndQuickCounts)
{
    SetText({u"12.5 %", u"Une phrase. Une autre."});
    TDocStatistics s;
    ComputeStatistics(*Doc, false, s);
    EXPECT_EQ(s.Sentences, 2);
    EXPECT_EQ(s.Paragraphs, 2);

    Doc->SetStateFlag(TStateFlag::QuickWordCount, true);
    // Reuses the structure filled above, so the zeros below show that a quick count clears the old
    // totals. The six words include "12.5" and "%".
    ComputeStatistics(*Doc, false, s);
    EXPECT_EQ(s.Words, 6);
    EXPECT_EQ(s.Sentences, 0);
    EXPECT_EQ(s.Paragraphs, 0);
    EXPECT_EQ(s.Pages, 0);
    EXPECT_EQ(s.Tables, 0);
}

// Three cells and the paragraph "texte" make four paragraphs; the table's own markers add nothing.
TEST_F(TStatisticsTest, TablesCountTheirCellsNotTheirMarkers)
{
    SetText({u"texte"});
    AddTable(*Doc, 1, 3);
    TDocStatistics s;
    ComputeStatistics(*Doc, false, s);
    EXPECT_EQ(s.Paragraphs, 4);
    EXPECT_EQ(s.Tables, 1);
}

TEST_F(TStatisticsTest, ARangeEndingAtAParagraphStartLeavesItOut)
{
    SetText({u"un deux", u"trois quatre"});
    // Ends at offset 0 of the second paragraph, so none of its text is selected and it must not be
    // counted.
    Doc->Select().Ranges().SetSingleRange(0, 0, 1, 0);
    TDocStatistics s;
    ComputeStatistics(*Doc, false, s);
    EXPECT_EQ(s.Words, 2);
    EXPECT_EQ(s.Paragraphs, 1);
    // A selection inside one word counts that word.
    Doc->Select().Ranges().SetSingleRange(1, 1, 1, 3);
    ComputeStatistics(*Doc, false, s);
    EXPECT_EQ(s.Words, 1);
}

// Counts a range different from the selection, then checks that the selection is as it was.
TEST_F(TStatisticsTest, ARangeIsCountedAloneAndTheSelectionComesBack)
{
    SetText({u"un deux trois", u"quatre cinq", u"six"});
    // Selects "six", so a count that used the selection instead of the range would give 1 word and
    // not 3.
    Doc->Select().Ranges().SetSingleRange(2, 0, 2, 3);
    TDocRange lastTwo;
    lastTwo.Start = {1, 0};
    lastTwo.End = {2, 3};
    // The count fields count the main text this way: the first paragraph must not come in too.
    const TDocStatistics s = StatisticsOf(*Doc, &lastTwo);
    EXPECT_EQ(s.Words, 3);
    EXPECT_EQ(s.Paragraphs, 2);
    // Without a range the whole document is counted, 3 + 2 + 1 words, even though "six" is
    // selected.
    EXPECT_EQ(StatisticsOf(*Doc, nullptr).Words, 6);
    EXPECT_EQ(Doc->Select().Ranges().GetCount(), 1);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 2);
}

// A gap of up to 30000 ms is added in full; a longer one, like the first call, adds 1000. So
// 170000, which comes 40000 after the last step, takes the total from 31000 to 32000, the gap of
// exactly 30000 counts whole, and 30001 adds 1000 again.
TEST_F(TStatisticsTest, TypingTimeCountsGapsUpToThirtySeconds)
{
    struct TStep {
        int64_t At;
        double Total;
    };
    const TStep steps[] = {{100000, 1000},  {110000, 11000}, {130000, 31000},
                           {170000, 32000}, {200000, 62000}, {230001, 63000}};
    for (const TStep& step : steps) {
        AccountTypingTime(*Doc, step.At);
        EXPECT_EQ(Doc->TypingTimeMs, step.Total) << step.At;
    }
}

// Follows a record through storing, lookup and pruning. Lookup ignores case in the file name, and
// storing the same file again replaces its seconds.
TEST_F(TStatisticsTest, TypingTimeRecordsRoundAndExpire)
{
    ClearTypingTimeRecords();
    Doc->FileName = u"/home/user/a.rtf";
    Doc->TypedCharacters = 12;
    // Halves go to the even second: 2.5 becomes 2 and 3.5 becomes 4.
    for (const auto& [ms, seconds] : std::vector<std::pair<double, int32_t>>{{2500, 2}, {3500, 4}}) {
        Doc->TypingTimeMs = ms;
        StoreTypingTime(*Doc, 20000);
        ASSERT_NE(FindTypingTimeRecord(u"/HOME/USER/A.RTF"), nullptr);
        EXPECT_EQ(FindTypingTimeRecord(u"/home/user/a.rtf")->Seconds, seconds);
    }
    EXPECT_EQ(FindTypingTimeRecord(u"/home/user/a.rtf")->Characters, 12);
    // The day stamp is a day count: a record stored on 31 December is one day
    // old on 1 January and stays.
    auto exists = [](std::u16string_view) {
        return true;
    };
    // Every file is said to exist here, so age alone decides: 180 days is still kept and 181 is
    // not.
    PruneTypingTimeRecords(20000 + 180, exists);
    EXPECT_NE(FindTypingTimeRecord(u"/home/user/a.rtf"), nullptr);
    PruneTypingTimeRecords(20000 + 181, exists);
    EXPECT_EQ(FindTypingTimeRecord(u"/home/user/a.rtf"), nullptr);
    Doc->TypingTimeMs = 1000;
    StoreTypingTime(*Doc, 20000);
    // Only one day old, but the file is reported as gone, so the record goes too.
    PruneTypingTimeRecords(20001, [](std::u16string_view) { return false; });
    EXPECT_EQ(FindTypingTimeRecord(u"/home/user/a.rtf"), nullptr);
    ClearTypingTimeRecords();
}

TEST_F(TStatisticsTest, TheDayCountGoesOnOverNewYear)
{
    // 2025-12-31 and 2026-01-01 as days since 1970-01-01.
    EXPECT_GT(TodayDay(), 20000);
    // An upper bound that a date written as digits, such as 20251231, would exceed by far.
    EXPECT_LT(TodayDay(), 40000);
}

// Three paragraphs in each language make a tie, which goes to the language that comes first in the
// text.
TEST_F(TStatisticsTest, PredominantLanguageBreaksTiesTowardsTheStart)
{
    SetText({u"a", u"b", u"c", u"d", u"e", u"f"});
    for (int32_t p = 0; p < 6; ++p) {
        TPar& par = *Doc->Paragraph(p);
        (void)par.DeleteContent(0, par.Content().Size());
        TParBuilder(par).Attr(CharAttr::Language, p < 3 ? 0x040C : 0x0409).Text(u"x").End();
    }
    EXPECT_EQ(PredominantLanguage(*Doc), model::LanguageIdOf(0x040C));
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    // Changing the first paragraph makes it four to two, so the count now wins over the position.
    TParBuilder(par).Attr(CharAttr::Language, 0x0409).Text(u"x").End();
    EXPECT_EQ(PredominantLanguage(*Doc), model::LanguageIdOf(0x0409));
}

// Reads the text handed to the fake message service. Its lines are separated by carriage returns.
TEST_F(TStatisticsTest, TheStatisticsMessage)
{
    SetText({u"Un deux."});
    Doc->SetStateFlag(TStateFlag::NeverSaved, true);
    ShowStatistics(*Doc);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    const std::u16string& text = Messages.Shown[0];
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // message begins.
    EXPECT_EQ(text.rfind(u"Pages : ", 0), 0u);
    EXPECT_NE(text.find(u"Mots : 2\rPhrases : 1\r"), std::u16string::npos);
    EXPECT_NE(text.find(u"Taille du fichier : (document non enregistré)"), std::u16string::npos);
}

// A saved document shows the size of its file: the size recorded at the last load or save while it
// holds its file open, else the size of the file where it lies.
TEST_F(TStatisticsTest, TheStatisticsShowTheSizeOfTheSavedFile)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("corvalen-statistics-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".rtf");
    {
        // The enclosing block closes the stream, so the file has its full 27648 bytes before it is
        // measured.
        std::ofstream out(file, std::ios::binary);
        out << std::string(27648, 'x');
    }
    struct TCase {
        const char* Name;
        bool HeldOpen;
        // Differs from the real size on purpose in the first case, so the number shown tells which
        // source was used.
        uint64_t Recorded;
        const char16_t* Shown;
    };
    const TCase cases[] = {
        {"the file held open", true, 1234567, u"Taille du fichier : 1 234 567 octets"},
        {"the file measured", false, 0, u"Taille du fichier : 27 648 octets"},
    };
    SetText({u"Un deux."});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc->FileName = host::Utf8ToUtf16(file.string());
        // The document closes a handle it holds when it goes.
        Doc->FileHandle = c.HeldOpen ? ::open(file.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        Doc->Settings.FileSize = c.Recorded;
        // The document is shared by the cases, and the check below expects exactly one message
        // from each.
        Messages.Shown.clear();
        ShowStatistics(*Doc);
        ASSERT_EQ(Messages.Shown.size(), 1u);
        EXPECT_NE(Messages.Shown[0].find(c.Shown), std::u16string::npos)
            << host::Utf16ToUtf8(Messages.Shown[0]);
        if (Doc->FileHandle >= 0)
            ::close(Doc->FileHandle);
        // Marks the handle as no longer held, so the document does not close it a second time.
        Doc->FileHandle = -1;
    }
    std::filesystem::remove(file);
}
