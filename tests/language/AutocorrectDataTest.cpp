/*
 * Tests how the autocorrect options of a language are built, changed, matched against and saved.
 * Options start from built-in lists, are adjusted by the section [Autocorrect\N] of an ini store,
 * and save what differs from the built-in state. The tests feed sections in as text and inspect
 * the written text, sometimes through a second load. Languages go by number: 7 German, 9 English,
 * 10 Spanish, 12 French, 22 Portuguese. The settings version decides how old replacement texts are
 * read, so it is set before options are loaded.
 */
#include "language/autocorrect/AutocorrectData.h"

#include "host/base/Utf.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TSettingsStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace language;

namespace {

// The version is shared by the whole process and one test changes it, so it is reset on both sides
// of every test.
struct TAutocorrectFixture : ::testing::Test {
    void SetUp() override { platform::SetSettingsVersions(0); }
    void TearDown() override { platform::SetSettingsVersions(0); }

    std::unique_ptr<platform::TIniFile> Store(std::string_view text)
    {
        return platform::TIniFile::FromText(text, true);
    }
    /// The section a language writes.
    std::string Saved(const TAutocorrectLangOptions& options)
    {
        platform::TIniFile target(host::Utf8ToUtf16(::testing::TempDir()) + u"autocorrect.ini", true,
                                  platform::TIniFile::TMode::Write);
        options.Save(target);
        return target.WrittenText();
    }
};

bool HasEntry(const TSortedWords& list, std::u16string_view entry)
{
    return list.Find(entry) >= 0;
}

} // namespace

TEST_F(TAutocorrectFixture, ALanguageWithoutBuiltInDataGetsTheDefaults)
{
    auto store = Store("");
    TAutocorrectLangOptions portuguese(22, *store);
    EXPECT_EQ(portuguese.CapSentEx.Size(), 0u);
    EXPECT_EQ(portuguese.OtherEx.Size(), 0u);
    EXPECT_EQ(portuguese.RplcTxt.Size(), 8u);
    EXPECT_TRUE(portuguese.OrdinalsEditable);
    EXPECT_TRUE(portuguese.Ordinals.empty());
    EXPECT_EQ(portuguese.Flags, 0x7FFFFFFF);
    EXPECT_EQ(portuguese.MaxReplaceLen, 4); // "(tm)"
    const std::string saved = Saved(portuguese);
    EXPECT_NE(saved.find("[Autocorrect\\22]"), std::string::npos) << saved;
    // No equals sign means that no key was written: untouched defaults leave just the section
    // header.
    EXPECT_EQ(saved.find('='), std::string::npos) << saved;
    // German and Spanish have lists of their own but editable ordinals; French and English not.
    EXPECT_TRUE(TAutocorrectLangOptions(7, *store).OrdinalsEditable);
    EXPECT_TRUE(TAutocorrectLangOptions(10, *store).OrdinalsEditable);
    TAutocorrectLangOptions french(12, *store);
    EXPECT_FALSE(french.OrdinalsEditable);
    EXPECT_EQ(french.Ordinals.size(), 84u);
    EXPECT_EQ(french.Quotes, 1);
    EXPECT_TRUE(HasEntry(french.OtherEx, u"n°"));
}

TEST_F(TAutocorrectFixture, RemovedAndChangedReplacementsSurviveAReload)
{
    auto store = Store("");
    TAutocorrectLangOptions options(22, *store);
    options.RplcTxt.RemoveAt(size_t(options.FindReplacement(u"(c)")));
    ASSERT_TRUE(options.SetReplacement(u"(r)", u"®\u00A0"));
    ASSERT_TRUE(options.SetReplacement(u"teh", u"the"));
    const std::string saved = Saved(options);
    // A changed built-in entry is a removal and an addition; the no-break space is escaped.
    EXPECT_NE(saved.find("RplcTxt_Rmv=(c)\t©||(r)\t®"), std::string::npos) << saved;
    // Entries are joined by || and a tab parts From and To. RplcTxt_Rmv lists the pairs taken out,
    // with their old target, and RplcTxt the pairs added.
    EXPECT_NE(saved.find("RplcTxt=(r)\t®^s^||teh\tthe"), std::string::npos) << saved;

    auto reread = Store(saved);
    TAutocorrectLangOptions again(22, *reread);
    EXPECT_EQ(again.FindReplacement(u"(c)"), -1);
    EXPECT_EQ(again.GetReplacement(size_t(again.FindReplacement(u"(r)"))).To, u"®\u00A0");
    // 8 built in, less (c) and the old (r), plus the new (r) and teh, makes 8 again.
    EXPECT_EQ(again.RplcTxt.Size(), 8u);
}

TEST_F(TAutocorrectFixture, FindingAReplacementMatchesTheWholeFromText)
{
    auto store = Store("[Autocorrect\\22]\nRplcTxt=tehran\tTéhéran||Teh\tThe||ab\tz||abc\ta\n");
    TAutocorrectLangOptions options(22, *store);
    struct TCase {
        std::u16string From;
        std::u16string To; // empty: not found
    };
    // Case is ignored, as in TEHRAN for tehran, but length is not: te finds nothing although teh
    // and tehran begin with it. (tm) comes from the built-in entries, which the stored ones join
    // rather than replace.
    const TCase cases[] = {{u"teh", u"The"}, {u"TEHRAN", u"Téhéran"}, {u"te", u""},
                           {u"ab", u"z"},    {u"abc", u"a"},          {u"(tm)", u"™"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.From));
        const int32_t index = options.FindReplacement(c.From);
        EXPECT_EQ(index >= 0 ? options.GetReplacement(size_t(index)).To : u"", c.To);
    }
}

TEST_F(TAutocorrectFixture, EntriesTheSettingsCannotHoldAreRefused)
{
    auto store = Store("");
    TAutocorrectLangOptions options(12, *store);
    const size_t before = options.RplcTxt.Size();
    // Each refused text would break the stored form: || ends an entry, a tab ends From, a line
    // break ends the key's line, and an entry with an empty From is dropped on loading.
    EXPECT_FALSE(options.SetReplacement(u"a||b", u"c"));
    EXPECT_FALSE(options.SetReplacement(u"ab", u"c||d"));
    EXPECT_FALSE(options.SetReplacement(u"a\tb", u"c"));
    EXPECT_FALSE(options.SetReplacement(u"", u"c"));
    EXPECT_FALSE(options.SetReplacement(u"ab", u"c\r\nd"));
    EXPECT_EQ(options.RplcTxt.Size(), before);
    EXPECT_FALSE(TAutocorrectLangOptions::AddException(options.OtherEx, u"x||y"));
    EXPECT_TRUE(TAutocorrectLangOptions::AddException(options.OtherEx, u"x|y"));
    // What a single bar leaves comes back whole.
    auto reread = Store(Saved(options));
    EXPECT_TRUE(HasEntry(TAutocorrectLangOptions(12, *reread).OtherEx, u"x|y"));
}

TEST_F(TAutocorrectFixture, StoredListsDropWhatCarriesNothing)
{
    // Settings older than the text form of replacements: hexadecimal ones, whole units only.
    platform::SetSettingsVersions(10201001);
    // Four hex digits make one UTF-16 unit, low byte first: A900 is U+00A9, the © sign. A900A
    // loses its odd fifth digit, while A9 and ZZZZ yield no unit and leave an empty To.
    auto store = Store(
        "[Autocorrect\\22]\nRplcTxt=abc\t^_#UA900||de\t^_#UA900A||fg\t^_#UA9||\tnothing||||hi\t^_#UZZZZ\n"
        "OtherEx=caf\xC3\xA9||^s^kg\n");
    TAutocorrectLangOptions options(22, *store);
    struct TCase {
        std::u16string From;
        std::u16string To;
    };
    const TCase cases[] = {{u"abc", u"©"}, {u"de", u"©"}, {u"fg", u""}, {u"hi", u""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.From));
        const int32_t index = options.FindReplacement(c.From);
        ASSERT_GE(index, 0);
        EXPECT_EQ(options.GetReplacement(size_t(index)).To, c.To);
    }
    // 8 defaults plus abc, de, fg and hi. An empty To does not cost an entry its place, but the
    // one without a From and the blank one between the bars are dropped.
    EXPECT_EQ(options.RplcTxt.Size(), 8u + 4u);
    EXPECT_TRUE(HasEntry(options.OtherEx, u"café"));
    EXPECT_TRUE(HasEntry(options.OtherEx, u"\u00A0kg"));
    // Newer settings keep such a line unchanged.
    platform::SetSettingsVersions(10305000);
    auto newer = Store("[Autocorrect\\22]\nRplcTxt=abc\t^_#UA900\n");
    TAutocorrectLangOptions current(22, *newer);
    EXPECT_EQ(current.GetReplacement(size_t(current.FindReplacement(u"abc"))).To, u"^_#UA900");
}

TEST_F(TAutocorrectFixture, SignSetsToggleTheirDefaults)
{
    // SL and SR list signs to flip against the language's default set, so one « changes its
    // membership and two restore it. The bytes C2 AB are « in UTF-8.
    auto store = Store("[Autocorrect\\12]\nSL=\xC2\xAB\nSR=\xC2\xAB\xC2\xAB\n");
    TAutocorrectLangOptions french(12, *store);
    const auto has = [](const TCharSetW& set, char16_t c) {
        return std::find(set.begin(), set.end(), c) != set.end();
    };
    EXPECT_TRUE(has(french.SL, u'«'));
    EXPECT_EQ(french.SR, french.DefaultSR()); // two « cancel out
    EXPECT_FALSE(has(french.DefaultSR(), u'!'));
    EXPECT_TRUE(has(french.DefaultSR(), u'…'));
    EXPECT_NE(Saved(french).find("SL=\xC2\xAB"), std::string::npos);
    // Characters that are no signs are ignored: letters, the double quote, spaces.
    auto odd = Store("[Autocorrect\\22]\nSL=a\" \xE2\x80\x83\n");
    TAutocorrectLangOptions other(22, *odd);
    EXPECT_EQ(other.SL, other.DefaultSL());
    EXPECT_EQ(other.DefaultSL().size(), 51u);
    EXPECT_EQ(other.DefaultSR().size(), 52u);
    EXPECT_EQ(french.DefaultSL().size(), 48u);
    EXPECT_EQ(french.DefaultSR().size(), 46u);
}

TEST_F(TAutocorrectFixture, OrdinalsMatchTheLongestKnownEnding)
{
    auto store = Store("");
    TAutocorrectLangOptions french(12, *store), english(9, *store), spanish(10, *store);
    spanish.Ordinals = {u"1o", u"2e"};
    struct TCase {
        const char* Name;
        TAutocorrectLangOptions* Options;
        std::u16string Word;
        int32_t SuffixStart; // -1: no ordinal
        int32_t SuffixLength;
    };
    // Start and length locate the ending inside the word: in 21st, st begins at index 2 and is 2
    // long. The ending has to suit the number, so 11th matches and 11st does not. Roman numerals
    // count too, yet Le and Des stay plain words although L and D are Roman digits. 1ER shows that
    // case matters.
    const TCase cases[] = {
        {"1er", &french, u"1er", 1, 2},        {"21er", &french, u"21er", -1, 0},
        {"XXe", &french, u"XXe", 2, 1},        {"XXXIe", &french, u"XXXIe", -1, 0},
        {"Le", &french, u"Le", -1, 0},         {"Des", &french, u"Des", -1, 0},
        {"1ER", &french, u"1ER", -1, 0},       {"IIe Spanish", &spanish, u"IIe", -1, 0},
        {"2e Spanish", &spanish, u"2e", 1, 1}, {"11th", &english, u"11th", 2, 2},
        {"11st", &english, u"11st", -1, 0},    {"XIth", &english, u"XIth", 2, 2},
        {"21st", &english, u"21st", 2, 2},     {"no number", &english, u"th", -1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting at -5 proves that length is written even when nothing matches, as the table
        // then expects 0; start is looked at only after a match.
        int32_t start = -5, length = -5;
        const bool found = c.Options->MatchOrdinal(c.Word, start, length);
        EXPECT_EQ(found, c.SuffixStart >= 0);
        EXPECT_EQ(found ? start : -1, c.SuffixStart);
        EXPECT_EQ(length, c.SuffixLength);
    }
    // A word listed among the other exceptions is no ordinal.
    ASSERT_TRUE(TAutocorrectLangOptions::AddException(english.OtherEx, u"3rd"));
    int32_t start = 0, length = 0;
    EXPECT_FALSE(english.MatchOrdinal(u"3rd", start, length));
}

TEST_F(TAutocorrectFixture, TheLigatureRuleAndItsExceptions)
{
    auto store = Store("");
    TAutocorrectLangOptions french(12, *store);
    struct TCase {
        std::u16string Word;
        std::u16string Expected;
    };
    // The pair is joined unless the word is an exception, as coefficient, coexister, Paella and
    // GROENLAND are. The case of the pair's first letter carries over to the sign: Oedipe gives
    // Œdipe and soeur gives sœur.
    const TCase cases[] = {{u"oeuvre", u"œuvre"},  {u"soeur", u"sœur"},   {u"coefficient", u"coefficient"},
                           {u"Oedipe", u"Œdipe"},  {u"loess", u"lœss"},   {u"coexister", u"coexister"},
                           {u"Paella", u"Paella"}, {u"caecum", u"cæcum"}, {u"GROENLAND", u"GROENLAND"},
                           {u"COEUR", u"CŒUR"},    {u"e", u"e"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Word));
        EXPECT_EQ(LigatureWord(french, c.Word), c.Expected);
    }
    // The rule is applied word by word: the blank, the tab and the apostrophe separate words and
    // come through unchanged.
    EXPECT_EQ(ApplyLigatures(french, u"le coeur\tet l'oeil"), u"le cœur\tet l'œil");
    french.Flags &= ~0x1000;
    EXPECT_EQ(ApplyLigatures(french, u"coeur"), u"coeur");

    struct TExpand {
        std::u16string Word;
        std::u16string Expected;
        bool Changed;
    };
    // What a capital ligature opens into depends on the rest of the word: ŒUVRE gives OEUVRE, but
    // Œuvre gives Oeuvre and a lone Æ gives Ae.
    const TExpand expansions[] = {{u"Œuvre", u"Oeuvre", true}, {u"ŒUVRE", u"OEUVRE", true},
                                  {u"cæcum", u"caecum", true}, {u"sœur", u"soeur", true},
                                  {u"Æ", u"Ae", true},         {u"chat", u"chat", false}};
    for (const TExpand& c : expansions) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Word));
        std::u16string word = c.Word;
        EXPECT_EQ(ExpandLigaturesW(word), c.Changed);
        EXPECT_EQ(word, c.Expected);
    }
}

TEST_F(TAutocorrectFixture, FrenchCapitalsCompareWithoutTheirAccents)
{
    auto store = Store("");
    TAutocorrectLangOptions french(12, *store);
    static const char* const table[] = {"été", "ÛBER"};
    // Case and accents may differ on either side: ETE and ÉTÉ both find été, and uber finds ÛBER.
    // The whole word has to fit, so ete! fails. The flag of value 4 permits the missing accents;
    // once it is cleared, ETE is no longer found.
    EXPECT_TRUE(WordInTable(table, 2, u"ETE", french));
    EXPECT_TRUE(WordInTable(table, 2, u"ÉTÉ", french));
    EXPECT_TRUE(WordInTable(table, 2, u"uber", french));
    EXPECT_FALSE(WordInTable(table, 2, u"ete!", french));
    french.Flags &= ~4;
    EXPECT_FALSE(WordInTable(table, 2, u"ETE", french));
}

TEST_F(TAutocorrectFixture, QuoteStylesClassifyTheMarks)
{
    auto store = Store("");
    TAutocorrectLangOptions options(22, *store);
    struct TCase {
        uint8_t Style;
        char16_t Mark;
        bool Opening, Closing;
    };
    // The same mark changes sides with the style: “ opens in style 0 and closes in style 2, while
    // « and » swap roles between styles 1 and 3.
    const TCase cases[] = {{0, u'“', true, false}, {2, u'“', false, true}, {0, u'„', true, false},
                           {3, u'»', true, false}, {3, u'«', false, true}, {1, u'«', true, false},
                           {1, u'»', false, true}, {0, u'”', false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Style) + " " + host::Utf16ToUtf8(std::u16string(1, c.Mark)));
        options.Quotes = c.Style;
        EXPECT_EQ(options.IsOpeningQuote(c.Mark), c.Opening);
        EXPECT_EQ(options.IsClosingQuote(c.Mark), c.Closing);
    }
    EXPECT_TRUE(options.IsOpeningMark(u'['));
    EXPECT_TRUE(options.IsClosingMark(u'}'));
}

TEST_F(TAutocorrectFixture, SavingKeepsTheSectionsOfLanguagesNotUsed)
{
    auto store = Store("[Autocorrect\\7]\nQuotes=0\nOtherEx=kWh\n[Autocorrect\\12]\nQuotes=2\n");
    TAutocorrectManager manager(*store);
    TAutocorrectLangOptions& french = manager.GetLangOptions(1036);
    // Both locale numbers have 12 in their low 10 bits, the primary language: 1036 = 1024 + 12 and
    // 3084 = 3072 + 12. They share one object, so an edit made through either is seen through the
    // other.
    EXPECT_EQ(&manager.GetLangOptions(3084), &french);
    EXPECT_EQ(french.Quotes, 2);
    // 1 is the built-in French value, so this takes back the stored 2, which must not show up in
    // the saved text.
    french.Quotes = 1;
    platform::TIniFile target(host::Utf8ToUtf16(::testing::TempDir()) + u"all.ini", true,
                              platform::TIniFile::TMode::Write);
    manager.SaveAll(target);
    const std::string text = target.WrittenText();
    // Language 7 was never asked for, so its section has to be carried over from the store rather
    // than dropped. OtherEx comes out ahead of Quotes, the reverse of the input.
    EXPECT_NE(text.find("[Autocorrect\\7]\r\nOtherEx=kWh\r\nQuotes=0\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Quotes=2"), std::string::npos) << text;
    EXPECT_NE(text.find("[Autocorrect\\12]"), std::string::npos) << text;
}

TEST_F(TAutocorrectFixture, BuiltInListsHoldTheirEntriesAndOnlyStorableOnes)
{
    auto store = Store("");
    TAutocorrectLangOptions french(12, *store), english(9, *store), spanish(10, *store);
    struct TCase {
        TAutocorrectLangOptions* Options;
        std::u16string From;
        std::u16string To;
    };
    // Blanks belong to the From text: the space before the colon is matched and becomes a no-break
    // space, and the one after 1er is part of the key.
    const TCase cases[] = {
        {&french, u"exigeance", u"exigence"},   {&french, u" :", u"\u00A0:"},
        {&french, u"1er ", u"1^^er "},          {&english, u"m3", u"m^^3"},
        {&spanish, u"la hambre", u"el hambre"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.From));
        const int32_t index = c.Options->FindReplacement(c.From);
        ASSERT_GE(index, 0);
        EXPECT_EQ(c.Options->GetReplacement(size_t(index)).To, c.To);
    }
    EXPECT_TRUE(HasEntry(french.CapSentEx, u"cf."));
    // The number in a list name is the language. RPLCTXT lines hold From, one tab and To;
    // CAPSENTEX lines hold a bare entry without a tab.
    for (const char* name : {"CAPSENTEX_7", "CAPSENTEX_9", "CAPSENTEX_10", "CAPSENTEX_12", "RPLCTXT_7",
                             "RPLCTXT_9", "RPLCTXT_10", "RPLCTXT_12"}) {
        SCOPED_TRACE(name);
        std::vector<std::u16string> lines;
        ASSERT_TRUE(GetBuiltInList(name, lines));
        EXPECT_FALSE(lines.empty());
        const bool pairs = std::string_view(name).substr(0, 7) == "RPLCTXT";
        for (const std::u16string& line : lines) {
            // What the settings could not store back, and patterns, are never built in.
            EXPECT_EQ(line.find(u"||"), std::u16string::npos);
            EXPECT_EQ(line.find(u".*"), std::u16string::npos);
            EXPECT_EQ(std::count(line.begin(), line.end(), u'\t'), pairs ? 1 : 0) << host::Utf16ToUtf8(line);
            EXPECT_NE(line.front(), u'\t');
        }
    }
}
