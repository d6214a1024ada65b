/*
 * Checks how words get their hyphenation breaks from two sources: the user's exceptions in the
 * [Hyphenation] settings and a pattern file found by checker key. A test installs settings text,
 * writes a pattern file where it needs one, then builds a THyphManager and asks GetLangData for a
 * language's data. The settings storage, the settings version and the queued message boxes are
 * reached through free functions and outlive a test, so the fixture resets them. The later tests
 * cover sharing between languages, older settings forms and saving.
 */
#include "language/hyphenation/HyphManager.h"

#include "language/data/LanguageFiles.h"
#include "host/base/Utf.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace language;

namespace {

using TBreaks = std::vector<int32_t>;

/// Pattern files by checker key, written into the test's folder; records which
/// keys were reported missing.
class TTestHyphFiles final : public THyphFiles {
public:
    std::map<uint16_t, std::u16string> Files;
    std::vector<uint16_t> Missing;

    std::u16string PatternFile(uint16_t key) override
    {
        const auto it = Files.find(key);
        // An empty path stands for "no pattern file"; the sharing test then expects the key in
        // Missing.
        return it == Files.end() ? std::u16string() : it->second;
    }
    // Repeats are kept, so a key reported twice would show up as a longer list.
    void LanguageMissing(uint16_t key) override { Missing.push_back(key); }
};

struct THyphManagerFixture : ::testing::Test {
    void SetUp() override
    {
        // The version selects how stored exceptions are read, so a value left by another test
        // would change the meaning of the settings used here.
        platform::SetSettingsVersions(0);
        platform::ClearQueuedMessageBoxes();
        Folder = host::Utf8ToUtf16(::testing::TempDir());
    }
    void TearDown() override
    {
        // A fresh storage drops the test's exceptions, which later tests in the same process would
        // otherwise find.
        platform::GetOptionsHolder().SetStorage(std::make_unique<platform::TSettingsStorage>());
        platform::SetSettingsVersions(0);
        platform::ClearQueuedMessageBoxes();
    }
    void UseSettings(std::string_view text)
    {
        // The whole storage is replaced, so nothing of an earlier call remains; the loop over
        // older versions counts on this.
        platform::GetOptionsHolder().SetStorage(platform::TIniFile::FromText(text, true));
    }
    std::u16string WritePatterns(std::u16string_view name, std::string_view bytes)
    {
        // TempDir() ends with a separator, so the name can be appended directly.
        const std::u16string path = Folder + std::u16string(name);
        // EXPECT and not ASSERT, because ASSERT leaves with a plain return, which a function with
        // a result cannot use.
        EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
        return path;
    }
    static TBreaks Breaks(const TLangHyphData& data, std::u16string_view word)
    {
        TBreaks breaks;
        data.GetBreaks(word, breaks);
        return breaks;
    }

    std::u16string Folder;
    // Outlives the managers, which are locals of the test bodies, so its records can still be read
    // after the lookups.
    TTestHyphFiles Files;
};

} // namespace

TEST_F(THyphManagerFixture, ExceptionsWinOverThePatterns)
{
    // "x|y" and "--" cannot be kept: dropped.
    UseSettings("[Hyphenation]\n1036=com-bi-nai-son||crème||a-b||Ta-PIS||x|y||--\n");
    // "1c" allows a break before c and "p1" one after p. In "escompte" these are the gaps after 2
    // and 6 letters.
    Files.Files[1036] = WritePatterns(u"fr.hyph", "\xEF\xBB\xBF"
                                                  "1c\np1\n");
    THyphManager manager(Files);
    const TLangHyphData& french = manager.GetLangData(model::LanguageIdOf(1036));
    // The setting splits at "||" into six entries, of which four are kept.
    EXPECT_EQ(french.ExceptionCount(), 4u);
    EXPECT_GT(french.PatternCount(), 0u);
    struct TCase {
        const char* Name;
        std::u16string Word;
        TBreaks Expected;
    };
    // An exception replaces the pattern breaks and does not add to them: "p1" alone would break
    // "tapis" after 3 letters, but the stored Ta-PIS gives 2. Exceptions also ignore the minima,
    // so a-b breaks after one letter. The offsets count letters without hyphens: com-bi-nai-son
    // gives 3, 3+2=5 and 5+3=8.
    const TCase cases[] = {
        {"the form's hyphens", u"combinaison", {3, 5, 8}},
        {"a form without hyphens has no breaks", u"crème", {}},
        {"shorter than the two minima", u"ab", {1}},
        {"case does not matter", u"COMBINAISON", {3, 5, 8}},
        {"the stored form's case does not matter", u"tapis", {2}},
        {"other words take the patterns", u"escompte", {2, 6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Breaks(french, c.Word), c.Expected);
    }
    // The words are sorted case-insensitively, each with its own form.
    EXPECT_EQ(french.ExceptionWords(),
              (std::vector<std::u16string>{u"ab", u"combinaison", u"crème", u"TaPIS"}));
    // Forms run parallel to the words, index by index, and keep the case in which they were
    // stored.
    EXPECT_EQ(french.ExceptionForms(),
              (std::vector<std::u16string>{u"a-b", u"com-bi-nai-son", u"crème", u"Ta-PIS"}));
}

TEST_F(THyphManagerFixture, LineFittingGetsThePatternsBreaksOfWordsAskedAgainUntilTheExceptionsChange)
{
    Files.Files[1036] = WritePatterns(u"fr.hyph", "\xEF\xBB\xBF"
                                                  "1c\np1\n");
    THyphManager manager(Files);
    TLangHyphData& french = manager.GetLangData(model::LanguageIdOf(1036));
    // The same object seen through the layout's interface, so a change made through french must
    // show in forLayout.
    const layout::TLangHyphData& forLayout = french;
    auto points = [&](std::u16string_view word) {
        TBreaks out{99}; // whatever the vector held before goes
        forLayout.HyphenatePoints(word, out);
        return out;
    };
    // Many words, each asked twice, many sharing a slot of the memory: each gets its own breaks.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3000; ++i) {
            // The number at the end makes all 3000 words distinct, while the 0 to 6 extra letters
            // vary their length. The second round repeats the same words, so remembered answers
            // are compared with GetBreaks too.
            const std::u16string word =
                u"escompte" + std::u16string(size_t(i % 7), u'e') + host::Utf8ToUtf16(std::to_string(i));
            ASSERT_EQ(points(word), Breaks(french, word)) << host::Utf16ToUtf8(word) << " round " << round;
        }
    EXPECT_EQ(points(u"escompte"), (TBreaks{2, 6}));
    EXPECT_EQ(points(u"Escompte"), (TBreaks{2, 6}));
    EXPECT_EQ(points(u"escompté"), Breaks(french, u"escompté"));
    // A word the user hyphenates otherwise: its new breaks at once.
    french.SetExceptionForms({u"escomp-te"});
    // Only the form's own break is left; the pattern break after 2 letters must not survive from
    // the earlier answer.
    EXPECT_EQ(points(u"escompte"), (TBreaks{6}));
    french.SetExceptionForms({});
    // Removing the exception must also drop the remembered {6}, or the word would not return to
    // its pattern breaks.
    EXPECT_EQ(points(u"escompte"), (TBreaks{2, 6}));
}

TEST_F(THyphManagerFixture, LanguagesShareTheDataOfTheirCheckerKey)
{
    THyphManager manager(Files);
    struct TCase {
        uint16_t Language;
        uint16_t Key;
    };
    // Eight languages fall on six keys: 3084 joins 1036 and 3081 joins 2057, while 13321 and 2064
    // go to 1033 and 1040, which are not asked for themselves.
    const TCase cases[] = {{3084, 1036},  {1036, 1036}, {3081, 2057}, {2057, 2057},
                           {13321, 1033}, {2064, 1040}, {1044, 1044}, {2068, 2068}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Language);
        EXPECT_EQ(manager.GetLangData(model::LanguageIdOf(c.Language)).Lang(), c.Key);
    }
    // One data per key, each made once: the missing pattern files are reported once.
    EXPECT_EQ(manager.Count(), 6u);
    // The order is that of the first request for each key.
    EXPECT_EQ(Files.Missing, (std::vector<uint16_t>{1036, 2057, 1033, 1040, 1044, 2068}));
    // A missing pattern file is told through LanguageMissing and not by a message box.
    EXPECT_EQ(platform::QueuedMessageBoxCount(), 0u);
}

TEST_F(THyphManagerFixture, AnUnsupportedLanguageIsSaidOnceAndUsesItsExceptions)
{
    UseSettings("[Hyphenation]\n1041=ka-na\n");
    THyphManager manager(Files);
    EXPECT_EQ(Breaks(manager.GetLangData(model::LanguageIdOf(1041)), u"kana"), TBreaks{2});
    // The second request must not queue another box.
    manager.GetLangData(model::LanguageIdOf(1041));
    EXPECT_EQ(platform::QueuedMessageBoxCount(), 1u);
    // An unsupported language is not reported as a missing pattern file; the message box takes the
    // place of that report.
    EXPECT_TRUE(Files.Missing.empty());
}

TEST_F(THyphManagerFixture, OlderSettingsAreReadInTheirOwnForm)
{
    struct TCase {
        const char* Name;
        int32_t Version;
        std::string Settings;
    };
    // Each of the first two cases stores the wanted form under the key its version uses and x-y
    // under the other. The primary language is the low ten bits of the id: 1036 is 0x40C, which
    // gives 12.
    const TCase cases[] = {
        {"by checker key", 10305000, "[Hyphenation]\n1036=cou-pe\n12=x-y\n"},
        {"by primary language", 10300000, "[Hyphenation]\n1036=x-y\n12=cou-pe\n"},
        // Split into parts under a key of its own, in the language's code page.
        {"split long string", 10200003, "[Hyphenation\\12]\nCount=2\n0=cou-\n1=pe||cr\xE8me\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before any exceptions are read, since the same text means different things under
        // different versions.
        platform::SetSettingsVersions(c.Version);
        UseSettings(c.Settings);
        THyphManager manager(Files);
        const TLangHyphData& french = manager.GetLangData(model::LanguageIdOf(1036));
        EXPECT_EQ(Breaks(french, u"coupe"), TBreaks{3});
        // A break after 1 would show that x-y had been read from the wrong key.
        EXPECT_EQ(Breaks(french, u"xy"), TBreaks{});
    }
    // The last case's settings and version are still in force. Its parts join to "cou-pe||crème"
    // before the split at "||", so a form may run across two parts.
    EXPECT_EQ(ReadStoredHyphExceptions(platform::GetOptionsHolder().GetStorage(), 1036),
              (std::vector<std::u16string>{u"cou-pe", u"crème"}));
}

TEST_F(THyphManagerFixture, SavingKeepsTheWordsOfLanguagesNotUsedInTheRun)
{
    UseSettings("[Hyphenation]\n1031=Stra-sse\n1036=a-b\n1040=\n");
    THyphManager manager(Files);
    // Replaces the stored a-b as a whole; the saved line must hold the new forms.
    manager.GetLangData(model::LanguageIdOf(1036)).SetExceptionForms({u"com-bi-nai-son", u"crème"});
    manager.GetLangData(model::LanguageIdOf(1033)); // no words: nothing written for it
    platform::TIniFile target(Folder + u"saved.ini", true, platform::TIniFile::TMode::Write);
    // The current storage is passed as the source because 1031 was not loaded in this run and its
    // words can come only from there.
    manager.SaveExceptions(platform::GetOptionsHolder().GetStorage(), target);
    const std::string text = target.WrittenText();
    EXPECT_NE(text.find("1036=com-bi-nai-son||crème"), std::string::npos) << text;
    EXPECT_NE(text.find("1031=Stra-sse"), std::string::npos) << text;
    EXPECT_EQ(text.find("1033="), std::string::npos) << text;
    // A language stored with an empty list is not carried over.
    EXPECT_EQ(text.find("1040="), std::string::npos) << text;
}
