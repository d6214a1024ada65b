#include "LanguageTestSupport.h"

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
        TSpellchecker* checker = manager.GetChecker(1036, true);
        ASSERT_NE(checker, nullptr);
        EXPECT_TRUE(checker->UsesEngine());
        EXPECT_EQ(checker->CheckWord(u"chats", false, nullptr, 1036), 0);
        EXPECT_EQ(checker->CheckWord(u"été", false, nullptr, 1036), 0);
        EXPECT_EQ(checker->CheckWord(u"chien", false, nullptr, 1036), 2);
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
