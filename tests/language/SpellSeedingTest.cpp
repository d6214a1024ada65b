#include "LanguageTestSupport.h"

#include "language/spell/SpellLexicon.h"
#include "language/spell/SpellSeeding.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace language;
using language::test::TTempFolder;

namespace {

// A system folder with a tiny French dictionary of its own: two stems, one plural rule.
void WriteSystemDictionary(const TTempFolder& system)
{
    system.Write("fr_FR.aff", "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n");
    system.Write("fr_FR.dic", "2\nchat/S\nété\n");
}

} // namespace

TEST(SpellSeedingTest, SeedsEachInstalledLanguageOnce)
{
    TTempFolder system;
    TTempFolder user;
    WriteSystemDictionary(system);
    const std::u16string folder = user.Path16() + u"Orthographe/";

    EXPECT_EQ(SeedSpellcheckers(folder, system.Path16()), std::vector<uint32_t>{1036});
    EXPECT_TRUE(user.Exists("Orthographe/Français.cvk"));
    EXPECT_EQ(user.Read("Orthographe/Français.dic"), system.Read("fr_FR.dic"));
    {
        TSpellcheckManager manager(folder);
        manager.EnumerateCheckers();
        TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1036), true);
        ASSERT_NE(checker, nullptr);
        EXPECT_TRUE(checker->UsesEngine());
        EXPECT_EQ(checker->CheckWord(u"chats", false, nullptr, model::LanguageIdOf(1036)), 0);
        EXPECT_EQ(checker->CheckWord(u"été", false, nullptr, model::LanguageIdOf(1036)), 0);
        EXPECT_EQ(checker->CheckWord(u"chien", false, nullptr, model::LanguageIdOf(1036)), 2);
    }

    // A checker the user removed stays removed.
    std::filesystem::remove(user.Path() + "Orthographe/Français.cvk");
    EXPECT_TRUE(SeedSpellcheckers(folder, system.Path16()).empty());
    EXPECT_FALSE(user.Exists("Orthographe/Français.cvk"));

    // A language installed later is seeded then.
    system.Write("en_US.aff", "SET UTF-8\n");
    system.Write("en_US.dic", "1\ncat\n");
    EXPECT_EQ(SeedSpellcheckers(folder, system.Path16()), std::vector<uint32_t>{1033});
    EXPECT_FALSE(user.Exists("Orthographe/Français.cvk"));
}

TEST(SpellSeedingTest, NothingInstalledSeedsNothing)
{
    TTempFolder system;
    TTempFolder user;
    system.Write("fr_FR.dic", "1\nchat\n"); // no affix file
    EXPECT_TRUE(SeedSpellcheckers(user.Path16(), system.Path16()).empty());
    EXPECT_FALSE(user.Exists("Français.cvk"));
    // Still to be seeded once the affix file comes.
    WriteSystemDictionary(system);
    EXPECT_EQ(SeedSpellcheckers(user.Path16(), system.Path16()), std::vector<uint32_t>{1036});
}

// A language met without a checker is offered once; yes names the package to install, and
// nothing is downloaded.
TEST(SpellSeedingTest, MissingDictionariesNameTheirPackage)
{
    EXPECT_EQ(DictionaryPackage(model::LanguageIdOf(1036)), "hunspell-fr");
    EXPECT_EQ(DictionaryPackage(model::LanguageIdOf(3084)), "hunspell-fr"); // by primary language
    EXPECT_EQ(DictionaryPackage(model::LanguageIdOf(2068)), "hunspell-no");
    EXPECT_EQ(DictionaryPackage(model::LanguageIdOf(1142)), ""); // no package brings Latin
    EXPECT_EQ(DictionaryPackage(model::LanguageIdOf(1041)), "");
    std::vector<std::string> asked, told;
    std::vector<bool> answers = {true, false, true};
    auto ask = [&](const std::string& question) {
        asked.push_back(question);
        return answers[asked.size() - 1];
    };
    auto tell = [&](const std::string& text) {
        told.push_back(text);
    };
    size_t offered = 0;
    const std::vector<model::TLanguageId> missing = {model::LanguageIdOf(1031), model::LanguageIdOf(1040),
                                                     model::LanguageIdOf(1142)};
    EXPECT_EQ(OfferMissingDictionaries(missing, offered, ask, tell),
              (std::vector<model::TLanguageId>{model::LanguageIdOf(1031), model::LanguageIdOf(1142)}));
    EXPECT_EQ(offered, 3u);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(asked[0].find("Allemand"), std::string::npos) << asked[0];
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("sudo apt install hunspell-de-de"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("Aucun paquet"), std::string::npos) << told[1];
    // Offered languages are not offered again.
    EXPECT_TRUE(OfferMissingDictionaries(missing, offered, ask, tell).empty());
    EXPECT_EQ(asked.size(), 3u);
}

// English checks with the lexicons made with the program once they are there: at once for a
// language seeded now, and for one seeded earlier for the system's engine, its personal
// dictionaries kept; a language the user removed stays removed.
TEST(SpellSeedingTest, EnglishMovesToTheProgramsLexicons)
{
    TTempFolder system;
    TTempFolder user;
    TTempFolder lexicons;
    system.Write("en_US.aff", "SET UTF-8\n");
    system.Write("en_US.dic", "1\ncat\n");
    system.Write("en_GB.aff", "SET UTF-8\n");
    system.Write("en_GB.dic", "1\ncat\n");
    const std::u16string folder = user.Path16() + u"Orthographe/";

    // No lexicons yet: the system's engine for both variants.
    EXPECT_EQ(SeedSpellcheckers(folder, system.Path16(), lexicons.Path16()),
              (std::vector<uint32_t>{1033, 2057}));
    user.Write("Orthographe/Anglais (États-Unis).cvk",
               "[General]\r\nLanguage=1033\r\nEngine=hunspell\r\n"
               "[Fixed Lexicons]\r\nCount=1\r\nLexicon1=Anglais (États-Unis).dic\r\n"
               "[Editable Lexicons]\r\nCount=1\r\nLexicon1=Mots.tlx\r\n");
    std::filesystem::remove(user.Path() + "Orthographe/Anglais (Royaume-Uni).cvk");

    lexicons.Write("english.zlx",
                   language::MakeLexiconFromLists({"house\ncat\n"}, model::LanguageIdOf(1033)));
    lexicons.Write("us.zlx", language::MakeLexiconFromLists({"color\n"}, model::LanguageIdOf(1033)));
    lexicons.Write("uk.zlx", language::MakeLexiconFromLists({"colour\n"}, model::LanguageIdOf(2057)));
    EXPECT_EQ(SeedSpellcheckers(folder, system.Path16(), lexicons.Path16()), std::vector<uint32_t>{1033});
    EXPECT_EQ(user.Read("Orthographe/english.zlx"), lexicons.Read("english.zlx"));
    EXPECT_FALSE(user.Exists("Orthographe/Anglais (Royaume-Uni).cvk"));
    {
        TSpellcheckManager manager(folder);
        manager.EnumerateCheckers();
        TSpellchecker* american = manager.GetChecker(model::LanguageIdOf(1033), true);
        ASSERT_NE(american, nullptr);
        EXPECT_FALSE(american->UsesEngine());
        EXPECT_EQ(american->CheckWord(u"house", false, nullptr, model::LanguageIdOf(1033)), 0);
        EXPECT_EQ(american->CheckWord(u"color", false, nullptr, model::LanguageIdOf(1033)), 0);
        EXPECT_EQ(american->CheckWord(u"colour", false, nullptr, model::LanguageIdOf(1033)), 2);
        ASSERT_EQ(american->EditableLexicons().size(), 1u);
        EXPECT_EQ(american->EditableLexicons()[0].Path, folder + u"Mots.tlx");
    }
    // Moved once: nothing more to seed.
    EXPECT_TRUE(SeedSpellcheckers(folder, system.Path16(), lexicons.Path16()).empty());

    // A first start with the lexicons there seeds English on them straight away.
    TTempFolder fresh;
    EXPECT_EQ(SeedSpellcheckers(fresh.Path16(), system.Path16(), lexicons.Path16()),
              (std::vector<uint32_t>{1033, 2057}));
    EXPECT_EQ(fresh.Read("uk.zlx"), lexicons.Read("uk.zlx"));
    EXPECT_FALSE(fresh.Exists("Anglais (Royaume-Uni).dic"));
}
