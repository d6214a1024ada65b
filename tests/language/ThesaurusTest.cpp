#include "language/thesaurus/Thesaurus.h"

#include "language/data/LanguageFiles.h"
#include "host/base/Utf.h"
#include "platform/controls/THyperBox.h"
#include "platform/system/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace language;

namespace {

const std::string Bom = "\xEF\xBB\xBF";

/// A small thesaurus: "maison" with two meanings (a blank line between them),
/// "logis" linked from it, and "demeure" whose last line has no line break.
const std::string Small = Bom + "maison|2\r\n"
                                "(Nom)|logis|demeure (vieilli)|abri\r\n"
                                "\r\n"
                                "(Nom)|famille|\r\n"
                                "logis|1\n"
                                "(Nom)|maison\n"
                                "demeure|1\n"
                                "(Nom)|maison|séjour";

std::vector<std::u16string> Words(const TThesData& data, const std::vector<size_t>& indexes)
{
    std::vector<std::u16string> words;
    for (size_t i : indexes)
        words.push_back(data.HeadWord(i));
    return words;
}

/// The markup with its codes spelled out: links as [n:m text], bold as *, line ends as /.
std::string Readable(std::u16string_view markup)
{
    std::u16string out;
    for (size_t i = 0; i < markup.size(); ++i) {
        const char16_t c = markup[i];
        if (c == platform::hyper::LineEnd)
            out += u'/';
        else if (c == platform::hyper::Bold)
            out += u'*';
        else if (c == platform::hyper::Link)
            out += i + 1 < markup.size() && markup[i + 1] == platform::hyper::HeaderStart ? u"" : u"]";
        else if (c == platform::hyper::HeaderStart)
            out += u'[';
        else if (c == platform::hyper::HeaderEnd)
            out += u' ';
        else
            out += c;
    }
    return host::Utf16ToUtf8(out);
}

} // namespace

TEST(ThesaurusTest, ReadsEntriesAndTheirMeaningLines)
{
    TThesData data;
    ASSERT_TRUE(data.Load(Small));
    ASSERT_EQ(data.Count(), 3u);
    // Sorted, found whatever the case and surrounding blanks.
    EXPECT_EQ(data.HeadWord(0), u"demeure");
    EXPECT_EQ(data.Find(u" MAISON "), 2);
    EXPECT_EQ(data.Find(u"mais"), -1);
    EXPECT_EQ(data.MeaningLines(2),
              (std::vector<std::u16string_view>{u"(Nom)|logis|demeure (vieilli)|abri", u"(Nom)|famille|"}));
    // The last line, without a line break after it, is kept whole.
    EXPECT_EQ(data.MeaningLines(0), (std::vector<std::u16string_view>{u"(Nom)|maison|séjour"}));
}

TEST(ThesaurusTest, DamagedFilesAreRefusedKeepingWhatCameBefore)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        size_t Kept;
    };
    const TCase cases[] = {
        {"no byte-order mark", "maison|1\n(Nom)|logis\n", 0},
        {"shorter than the mark", "\xEF\xBB", 0},
        {"head line without a bar", Bom + "maison|1\n(Nom)|logis\nlogis\n(Nom)|maison\n", 1},
        {"empty head word", Bom + "|1\n(Nom)|logis\n", 0},
        {"count of zero", Bom + "zèbre|1\n(Nom)|âne\nmaison|0\n(Nom)|logis\n", 1},
        {"no count", Bom + "maison|\n(Nom)|logis\n", 0},
        {"count past the end", Bom + "zèbre|1\n(Nom)|âne\nmaison|3\n(Nom)|logis\n", 1},
        {"huge count", Bom + "maison|99999999999999999999999\n(Nom)|logis\n", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TThesData data;
        EXPECT_FALSE(data.Load(c.Bytes));
        EXPECT_EQ(data.Count(), c.Kept);
    }
    // Entries read before a fault are sorted, so every one of them is found.
    TThesData data;
    EXPECT_FALSE(data.Load(Bom + "zèbre|1\n(Nom)|âne\nabri|1\n(Nom)|logis\nmaison|x\n"));
    EXPECT_EQ(data.Find(u"zèbre"), 1);
    EXPECT_EQ(data.Find(u"abri"), 0);
}

TEST(ThesaurusTest, SuggestionsShareTheFirstCharacters)
{
    TThesData data;
    ASSERT_TRUE(
        data.Load(Bom + "maison|1\nx|a\nmaisonnette|1\nx|a\nmais|1\nx|a\nmaire|1\nx|a\nmari|1\nx|a\n"));
    // "maison" itself is left out; words sharing all six characters come first,
    // then those sharing five and four.
    EXPECT_EQ(Words(data, data.Suggestions(u"maison")),
              (std::vector<std::u16string>{u"maisonnette", u"mais"}));
    EXPECT_EQ(Words(data, data.Suggestions(u"MAIRIE")), (std::vector<std::u16string>{u"maire"}));
    EXPECT_TRUE(data.Suggestions(u"zèbre").empty());
    EXPECT_EQ(data.Suggestions(u"ma", 2).size(), 2u);
}

TEST(ThesaurusTest, DefinitionsLinkTheHeadWordsAmongTheSynonyms)
{
    TThesData data;
    ASSERT_TRUE(data.Load(Small));
    const std::u16string markup = ThesaurusDefinitions(data, u"maison", false);
    EXPECT_EQ(Readable(markup), "/*1. *(Nom) [0:1 logis], [0:0 demeure] (vieilli), abri//"
                                "*2. *(Nom) famille//");
    // The links carry the head word's index; "abri" and "famille" are no head words.
    const std::vector<platform::THyperBoxHLink> links = platform::ParseHyperLinks(markup);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].Number2, 1);
    EXPECT_EQ(links[1].Number2, 0);
    // One meaning: no number; the word itself is not linked; the back link comes first.
    EXPECT_EQ(Readable(ThesaurusDefinitions(data, u"logis", true)),
              "/*[1:0 <-- Retour]*//(Nom) [0:2 maison]//");
    EXPECT_EQ(Readable(ThesaurusDefinitions(data, u"zèbre", false)), "Pas de définition pour \"zèbre\".");
    EXPECT_EQ(Readable(ThesaurusDefinitions(data, u" ", false)), "Spécifiez le texte à rechercher.");
}

TEST(ThesaurusTest, SystemThesaurusIsConvertedAndRead)
{
    const std::optional<std::string> dat = platform::ReadWholeFile(u"/usr/share/mythes/th_fr_FR_v2.dat");
    if (!dat)
        GTEST_SKIP() << "mythes-fr is not installed";
    host::TResult<std::string> converted = ConvertThesaurusData(*dat);
    ASSERT_TRUE(converted);
    TThesData data;
    EXPECT_TRUE(data.Load(converted.Value()));
    EXPECT_GT(data.Count(), 10000u);
    const int32_t entry = data.Find(u"Abaissable");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(data.MeaningLines(size_t(entry)).front(), u"(Adjectif)|abattable|inclinable");
    // The character set line is refused when it names what the reader does not know.
    EXPECT_FALSE(ConvertThesaurusData("KOI8-R\nmot|1\n"));
}
