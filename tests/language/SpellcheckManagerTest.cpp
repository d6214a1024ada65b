/*
 * Checks which checker a folder of .cvk descriptions yields for a language number, and how the
 * manager treats missing, doubled and broken descriptions. A test lays out its files in a
 * temporary folder, builds a manager on it, calls EnumerateCheckers and then asks GetChecker,
 * whose second argument says whether the checker is to be started. Returned pointers are used only
 * while that manager lives. The queue of message boxes is shared by the tests, so those that count
 * messages empty it first.
 */
#include "LanguageTestSupport.h"

#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace language;
using language::test::TTempFolder;

namespace {

// Builds the text of a checker with a lexicon of its own: leaving out the Engine line is what
// keeps it off hunspell. With 1036 and "mots.tlx" the last line becomes "Lexicon1=mots.tlx".
std::string OwnDescription(uint32_t language, std::string_view lexicon)
{
    return "[General]\r\nLanguage=" + std::to_string(language) +
           "\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=" + std::string(lexicon) + "\r\n";
}

} // namespace

TEST(SpellcheckManagerTest, AnEmptyFolderRecordsEachMissingLanguageOnce)
{
    TTempFolder folder;
    TSpellcheckManager manager(folder.Path16());
    manager.EnumerateCheckers();
    EXPECT_TRUE(manager.Checkers().empty());
    // 1036 is asked again at the end to show that a repeat adds nothing: five questions leave two
    // entries, in the order first asked.
    for (uint32_t language : {1036u, 3084u, 1033u, 1041u, 1036u})
        EXPECT_EQ(manager.GetChecker(model::LanguageIdOf(language), true), nullptr);
    // Japanese cannot be had; French (Canada) shares the French key.
    EXPECT_EQ(manager.MissingLanguages(),
              (std::vector<model::TLanguageId>{model::LanguageIdOf(1036), model::LanguageIdOf(1033)}));
}

TEST(SpellcheckManagerTest, FindsCheckersByLanguageKey)
{
    TTempFolder folder;
    folder.Write("mots.tlx", "chat\r\n");
    std::filesystem::create_directory(folder.Path() + "sous");
    folder.Write("uk.cvk", OwnDescription(2057, "mots.tlx"));
    folder.Write("us.cvk", OwnDescription(1033, "mots.tlx"));
    folder.Write("pt.cvk", OwnDescription(2070, "mots.tlx"));
    // No Language line, so this description yields no checker: five are written and four are
    // counted below.
    folder.Write("sans.cvk", "[General]\r\nEngine=hunspell\r\n");
    folder.Write("sous/fr.cvk", OwnDescription(1036, "mots.tlx"));
    TSpellcheckManager manager(folder.Path16());
    manager.EnumerateCheckers();
    ASSERT_EQ(manager.Checkers().size(), 4u);
    // Files of sub-folders come first.
    EXPECT_EQ(manager.Checkers()[0]->DescriptionPath(), folder.File16("sous/fr.cvk"));
    struct TCase {
        uint32_t Language;
        const char* Description; // nullptr: none
    };
    // Found by key: 3081 falls to 2057, 13321 to 1033 and 3084 to 1036, while 1046 keeps a key of
    // its own, so the description for 2070 does not serve it. Nothing is written for 1031.
    const TCase cases[] = {
        {3081, "uk.cvk"}, {13321, "us.cvk"}, {1033, "us.cvk"}, {3084, "sous/fr.cvk"},
        {2070, "pt.cvk"}, {1046, nullptr},   {1031, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Language);
        TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(c.Language), false);
        if (!c.Description) {
            EXPECT_EQ(checker, nullptr);
            continue;
        }
        ASSERT_NE(checker, nullptr);
        EXPECT_EQ(checker->DescriptionPath(), folder.File16(c.Description));
        // Asked with false, GetChecker must hand the checker out without starting it.
        EXPECT_FALSE(checker->Initialized());
    }
}

TEST(SpellcheckManagerTest, TheLastDescriptionOfALanguageWins)
{
    TTempFolder folder;
    folder.Write("mots.tlx", "chat\r\n");
    folder.Write("a.cvk", OwnDescription(1036, "mots.tlx"));
    folder.Write("b.cvk", OwnDescription(1036, "absent.tlx"));
    platform::ClearQueuedMessageBoxes();
    TSpellcheckManager manager(folder.Path16());
    manager.EnumerateCheckers();
    TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1036), true);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->DescriptionPath(), folder.File16("b.cvk"));
    // Its fixed lexicon is missing: said once, and the checker runs without it.
    EXPECT_EQ(platform::QueuedMessageBoxCount(), 1u);
    // "chat" stands only in the lexicon of a.cvk, so a wrong verdict shows that b.cvk answers
    // alone, with no help from the other description.
    EXPECT_EQ(checker->CheckWord(u"chat", false, nullptr, model::LanguageIdOf(1036)), 2);
    platform::ClearQueuedMessageBoxes();
}

TEST(SpellcheckManagerTest, ACheckerThatCannotStartIsOffForTheSessionOnly)
{
    TTempFolder folder;
    folder.Write("mots.tlx", "chat\r\n");
    folder.Write("a.cvk", OwnDescription(1036, "mots.tlx"));
    // An engine description whose dictionary is missing cannot start.
    folder.Write("b.cvk", "[General]\r\nLanguage=1036\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                          "Lexicon1=absent.dic\r\n");
    platform::ClearQueuedMessageBoxes();
    {
        // The manager ends with this block, so what it remembers of the failed start cannot reach
        // the second manager below.
        TSpellcheckManager manager(folder.Path16());
        manager.EnumerateCheckers();
        EXPECT_TRUE(manager.SupportsLanguage(model::LanguageIdOf(1036)));
        // b.cvk comes last and is tried first. Its failure gives null for this call instead of
        // a.cvk at once; a caller gets the next description by asking again.
        EXPECT_EQ(manager.GetChecker(model::LanguageIdOf(1036), true), nullptr);
        EXPECT_EQ(platform::QueuedMessageBoxCount(), 1u);
        // Now the other description serves; no second message.
        TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1036), true);
        ASSERT_NE(checker, nullptr);
        EXPECT_EQ(checker->DescriptionPath(), folder.File16("a.cvk"));
        // Scanning again must not bring b.cvk back for this manager: one checker of two stays,
        // with no second message.
        manager.EnumerateCheckers();
        EXPECT_EQ(manager.Checkers().size(), 1u);
        EXPECT_EQ(platform::QueuedMessageBoxCount(), 1u);
    }
    platform::ClearQueuedMessageBoxes();
    // The file is kept as it was: once its dictionary is there it starts.
    EXPECT_TRUE(folder.Exists("b.cvk"));
    EXPECT_FALSE(folder.Exists("b._vk"));
    ASSERT_TRUE(language::test::AddFrenchEngine(folder, "c.cvk"));
    // The working engine description takes the name b.cvk, so it again comes after a.cvk and wins;
    // c.cvk is removed to leave just these two.
    folder.Write("b.cvk", folder.Read("c.cvk"));
    std::filesystem::remove(folder.Path() + "c.cvk");
    TSpellcheckManager next(folder.Path16());
    next.EnumerateCheckers();
    TSpellchecker* checker = next.GetChecker(model::LanguageIdOf(1036), true);
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->UsesEngine());
    EXPECT_EQ(platform::QueuedMessageBoxCount(), 0u);
}

TEST(SpellcheckManagerTest, CheckersShareLexiconsByPath)
{
    TTempFolder folder;
    folder.Write("mots.tlx", "chat\r\n");
    folder.Write("a.cvk", OwnDescription(1036, "mots.tlx"));
    folder.Write("b.cvk", OwnDescription(1031, "mots.tlx"));
    TSpellcheckManager manager(folder.Path16());
    manager.EnumerateCheckers();
    TSpellchecker* french = manager.GetChecker(model::LanguageIdOf(1036), true);
    TSpellchecker* german = manager.GetChecker(model::LanguageIdOf(1031), true);
    ASSERT_TRUE(french && german);
    // Both descriptions name the same path, so both must hold the same lexicon. The count below
    // follows its users: 1 while either checker is started, 0 once both have shut down.
    EXPECT_EQ(french->FixedLexicons()[0].Lexicon, german->FixedLexicons()[0].Lexicon);
    EXPECT_EQ(manager.SharedLexiconCount(), 1u);
    french->Shutdown();
    EXPECT_EQ(manager.SharedLexiconCount(), 1u);
    EXPECT_EQ(german->CheckWord(u"chat", false, nullptr, model::LanguageIdOf(1031)), 0);
    german->Shutdown();
    EXPECT_EQ(manager.SharedLexiconCount(), 0u);
}

TEST(SpellcheckManagerTest, InvalidationEmptiesTheWordCache)
{
    TTempFolder folder;
    folder.Write("mots.tlx", "chat\r\n");
    folder.Write("a.cvk", OwnDescription(1036, "mots.tlx"));
    TSpellcheckManager manager(folder.Path16());
    manager.EnumerateCheckers();
    int told = 0;
    manager.OnInvalidate = [&] {
        ++told;
    };
    TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1036), true);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->CheckWord(u"chat", true, nullptr, model::LanguageIdOf(1036)), 0);
    // Read after the word check, so the step of exactly one comes from Invalidate alone.
    const uint32_t generation = manager.Generation();
    manager.Invalidate();
    EXPECT_EQ(manager.Generation(), generation + 1);
    EXPECT_EQ(told, 1);
}
