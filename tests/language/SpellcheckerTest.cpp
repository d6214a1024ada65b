/*
 * Puts words to a spellchecker and compares the verdict and the suggestions: 0 for an accepted
 * word, 1 for one with a forced replacement, 2 for a wrong one. Many tests go through TOwnChecker,
 * which writes a word list and a description to a temporary folder and lets a manager start the
 * checker; others write the files themselves or use the French engine. Options are pinned on the
 * manager before words are checked. Personal dictionaries are written back when a checker shuts
 * down or its manager goes, so the tests read those files only after that.
 */
#include "AutocorrectTestSupport.h"
#include "LanguageTestSupport.h"

#include "language/autocorrect/AutocorrectData.h"
#include "language/spell/SpellLexicon.h"
#include "language/spell/WordCompletion.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "platform/settings/OptionFlags.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace language;
using language::test::TTempFolder;

namespace {

// Pinned on the managers so that verdicts rest on known options. IgnoreOptions adds one flag at a
// time to this value and expects the verdict to go from 2 to 0, so none of the four flags it tries
// may be part of it.
constexpr uint32_t DefaultOptions = 0x1F0 | 0x20;

// A checker of its own lexicons: a fixed word list and a personal dictionary.
struct TOwnChecker {
    // The order of these members matters: Manager is built from Folder's path and, being destroyed
    // before it, can still write personal dictionaries there.
    TTempFolder Folder;
    TSpellcheckManager Manager{Folder.Path16()};
    // Handed out by Manager and not owned here. It is null when no checker could be started, hence
    // the assertion that follows each construction.
    TSpellchecker* Checker = nullptr;

    TOwnChecker(uint32_t language, std::string_view fixedWords, std::string_view personalWords = {})
    {
        // Options are pinned and the files written before the manager scans the folder, since
        // GetChecker at the end starts the checker from what is there by then.
        Manager.PinOptions(DefaultOptions);
        // The byte order mark declares the list as UTF-8, which matters for words such as "école";
        // plain "chat" has the same bytes either way.
        Folder.Write("mots.tlx", "\xEF\xBB\xBF" + std::string(fixedWords));
        std::string description = "[General]\r\nLanguage=" + std::to_string(language) +
                                  "\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=mots.tlx\r\n";
        // Without personal words there is neither a file nor an [Editable Lexicons] section, so
        // the checker starts with no personal dictionary. PersonalDictionaries relies on this when
        // it adds a word with index -1.
        if (!personalWords.empty()) {
            Folder.Write("perso.tlx", "\xEF\xBB\xBF" + std::string(personalWords));
            description += "[Editable Lexicons]\r\nCount=1\r\nLexicon1=perso.tlx\r\n";
        }
        Folder.Write("langue.cvk", description);
        Manager.EnumerateCheckers();
        Checker = Manager.GetChecker(model::LanguageIdOf(language), true);
    }
};

// Joins a suggestion list in UTF-8, so that one comparison covers content, order and count, and a
// failure prints readably. "Bax" and "box" give "Bax|box"; an empty list gives an empty string.
std::string Joined(const std::vector<std::u16string>& list)
{
    std::string out;
    for (const std::u16string& s : list)
        out += (out.empty() ? "" : "|") + host::Utf16ToUtf8(s);
    return out;
}

} // namespace

TEST(SpellcheckerTest, ChecksWordsAgainstItsLexicons)
{
    TOwnChecker own(
        1036,
        "chat\r\nParis\r\nécole\r\nNew York\r\nvoila\r\nMcDonald\r\nporte-manteau\r\naujourd'hui\r\n"
        "iPhone\r\n",
        "-voila\r\n");
    ASSERT_NE(own.Checker, nullptr);
    struct TCase {
        std::u16string Word;
        uint32_t Language;
        int Expected;
    };
    // Case works one way: a lower-case entry passes with a first capital or all in capitals, but
    // "Paris" does not allow "paris", nor "iPhone" allow "iphone". MMD, 2500, passes as a Roman
    // numeral where MMDI, 2501, does not. The personal entry "-voila" bans a word that the fixed
    // list holds, and "New York" does not make "York" a word by itself. "Łódź" is accepted though
    // neither list has it.
    const TCase cases[] = {
        {u"chat", 1036, 0},
        {u"Chat", 1036, 0},
        {u"CHAT", 1036, 0},
        {u"cHAT", 1036, 2},
        {u"Paris", 1036, 0},
        {u"PARIS", 1036, 0},
        {u"paris", 1036, 2},
        {u"XIV", 1036, 0},
        {u"MMD", 1036, 0},
        {u"MMDI", 1036, 2},
        {u"&", 1036, 0},
        {u"12.5-3", 1036, 0},
        {u"voila", 1036, 2},
        {u"-voila", 1036, 2},
        {u"ECOLE", 3084, 0},
        {u"ECOLE", 1036, 2},
        {u"École", 1036, 0},
        {u"MCDONALD", 1036, 0},
        {u"porte\x0Cmanteau", 1036, 0},
        {u"aujourd\u2019hui", 1036, 0},
        {u"iPhone", 1036, 0},
        {u"IPHONE", 1036, 0},
        {u"iphone", 1036, 2},
        {u"York", 1036, 2},
        {u"Łódź", 1036, 0},
    };
    // Switched off explicitly because the table expects "ECOLE" to fail for 1036; 3084 accepts it
    // even so.
    own.Manager.SetUnaccentedFrenchCapitals(false);
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Word) + " in " + std::to_string(c.Language));
        EXPECT_EQ(own.Checker->CheckWord(c.Word, false, nullptr, model::LanguageIdOf(c.Language)),
                  c.Expected);
    }
    // With the setting on, 1036 accepts "ECOLE" too, and also "Ecole", where just the first letter
    // is a capital. "ecole" stays wrong: the accent may be missing from a capital, not from a
    // small letter.
    own.Manager.SetUnaccentedFrenchCapitals(true);
    EXPECT_EQ(own.Checker->CheckWord(u"ECOLE", false, nullptr, model::LanguageIdOf(1036)), 0);
    EXPECT_EQ(own.Checker->CheckWord(u"Ecole", false, nullptr, model::LanguageIdOf(1036)), 0);
    EXPECT_EQ(own.Checker->CheckWord(u"ecole", false, nullptr, model::LanguageIdOf(1036)), 2);
}

// What the language's autocorrection knows serves the checker: its exception words are words, a
// typo it corrects gets the correction as first suggestion, and ligatures are read either way.
TEST(SpellcheckerTest, AutocorrectListsAndLigatures)
{
    // The lexicon spells the ligature out, as in "coeur", so the table can tell whether "cœur" is
    // matched against it and whether suggestions come back with the ligature.
    TOwnChecker own(1036, "chat\r\ncoeur\r\nmanoeuvre\r\naccueil\r\nvoeu\r\n");
    ASSERT_NE(own.Checker, nullptr);
    language::test::TFakeAutocorrect autocorrect;
    autocorrect.Options().Flags |= 0x1000; // French ligatures
    // TOwnChecker started the checker before the autocorrect data and its ligature flag were set
    // up, so it is initialised again now that they are in place.
    own.Checker->Initialize();
    struct TCase {
        const char* Name;
        std::u16string Word;
        int Expected;
        std::u16string FirstSuggestion;
    };
    // Case matters for exception words as for entries: "KHZ" passes for "kHz", "khz" does not. A
    // known correction takes the case of the typed word, so "acceuil", "Acceuil" and "ACCEUIL"
    // lead to three forms of one entry.
    const TCase cases[] = {
        {"an exception word", u"kHz", 0, u""},
        {"an exception word in capitals", u"KHZ", 0, u""},
        {"an exception word in another case", u"khz", 2, u""},
        {"an abbreviation with its point", u"cf.", 0, u""},
        {"a known typo's correction first", u"acceuil", 2, u"accueil"},
        {"in the typed word's case", u"Acceuil", 2, u"Accueil"},
        {"in capitals", u"ACCEUIL", 2, u"ACCUEIL"},
        {"a correction of two words", u"quelquechose", 2, u"quelque chose"},
        {"a ligature word of a lexicon that spells it out", u"cœur", 0, u""},
        {"in capitals", u"CŒUR", 0, u""},
        {"a French suggestion takes its ligature", u"manoevre", 2, u"manœuvre"},
        {"a word with the ligature misspelt", u"vœux", 2, u"vœu"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::u16string> suggestions;
        EXPECT_EQ(own.Checker->CheckWord(c.Word, false, &suggestions, model::LanguageIdOf(1036)), c.Expected)
            << Joined(suggestions);
        // An empty FirstSuggestion means that the suggestions are not compared, even for a wrong
        // word such as "khz"; it does not demand that there are none.
        if (!c.FirstSuggestion.empty()) {
            ASSERT_FALSE(suggestions.empty());
            EXPECT_EQ(host::Utf16ToUtf8(suggestions[0]), host::Utf16ToUtf8(c.FirstSuggestion))
                << Joined(suggestions);
        }
    }
    // A replacement added later is known at once.
    ASSERT_TRUE(autocorrect.Options().SetReplacement(u"chta", u"chat"));
    std::vector<std::u16string> suggestions;
    EXPECT_EQ(own.Checker->CheckWord(u"chta", false, &suggestions, model::LanguageIdOf(1036)), 2);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0], u"chat");
}

// The form a word is usually written in, for completion's grouping.
TEST(SpellcheckerTest, CaseForms)
{
    TOwnChecker own(1036, "chat\r\nParis\r\n");
    ASSERT_NE(own.Checker, nullptr);
    // Known words come back in the lexicon's own case, whichever case is asked: small letters for
    // "chat", one capital for "Paris".
    EXPECT_EQ(own.Checker->GetCaseForm(u"CHAT"), u"chat");
    EXPECT_EQ(own.Checker->GetCaseForm(u"paris"), u"Paris");
    // An unknown word: the form with the fewest capitals met so far.
    EXPECT_EQ(own.Checker->GetCaseForm(u"XYZZY"), u"XYZZY");
    // These calls depend on their order, since the checker remembers forms between them. "XYZZY"
    // has five capitals and was returned while it was the one form met; once "Xyzzy" with its
    // single capital is seen, that form is given for both.
    EXPECT_EQ(own.Checker->GetCaseForm(u"Xyzzy"), u"Xyzzy");
    EXPECT_EQ(own.Checker->GetCaseForm(u"XYZZY"), u"Xyzzy");
}

TEST(SpellcheckerTest, IgnoreOptions)
{
    TOwnChecker own(1036, "chat\r\n");
    ASSERT_NE(own.Checker, nullptr);
    struct TCase {
        const char* Name;
        uint32_t Option;
        std::u16string Word;
    };
    // Each word is absent from the lexicon and shaped for the flag beside it, so that the flag
    // alone can turn its verdict.
    const TCase cases[] = {
        {"initial capital", platform::SpellFlags::IgnoreInitialCapital, u"Zorglub"},
        {"capitals", platform::SpellFlags::IgnoreCapitals, u"ZORGLUB"},
        {"digits", platform::SpellFlags::IgnoreDigits, u"zorg2"},
        {"mixed case", platform::SpellFlags::IgnoreMixedCase, u"ZorGlub"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Pinned afresh each round, or the flag of the round before would still be on and the word
        // might pass without its own. Both questions are asked with the cache off (false), so the
        // second is not answered from the first.
        own.Manager.PinOptions(DefaultOptions);
        EXPECT_EQ(own.Checker->CheckWord(c.Word, false, nullptr, model::LanguageIdOf(1036)), 2);
        own.Manager.PinOptions(DefaultOptions | c.Option);
        EXPECT_EQ(own.Checker->CheckWord(c.Word, false, nullptr, model::LanguageIdOf(1036)), 0);
    }
}

TEST(SpellcheckerTest, LanguageVariants)
{
    TOwnChecker german(1031, "Straße\r\n");
    ASSERT_NE(german.Checker, nullptr);
    // The language passed with the word decides, not the checker's own: 2055 lets "ss" stand for
    // "ß", 1031 does not. "sstrasse" fails in 2055 too, because no reading of its "ss" as "ß"
    // gives "Straße".
    EXPECT_EQ(german.Checker->CheckWord(u"Strasse", false, nullptr, model::LanguageIdOf(2055)), 0);
    EXPECT_EQ(german.Checker->CheckWord(u"Strasse", false, nullptr, model::LanguageIdOf(1031)), 2);
    EXPECT_EQ(german.Checker->CheckWord(u"sstrasse", false, nullptr, model::LanguageIdOf(2055)), 2);
}

TEST(SpellcheckerTest, SuggestsGluedWordsWithTheirSpace)
{
    TOwnChecker own(1036, "fin\r\ndébut\r\nchat\r\nchien\r\n");
    ASSERT_NE(own.Checker, nullptr);
    std::vector<std::u16string> suggestions;
    // The mark stays with the first word and the space goes behind it. After "!" a sentence
    // begins, so "début" gets a capital; after the comma "chien" keeps its small letter. The same
    // vector is passed twice and holds just the second answer afterwards, so CheckWord replaces
    // its content.
    EXPECT_EQ(own.Checker->CheckWord(u"fin!début", false, &suggestions, model::LanguageIdOf(1036)), 2);
    EXPECT_EQ(Joined(suggestions), "fin! Début");
    EXPECT_EQ(own.Checker->CheckWord(u"chat,chien", false, &suggestions, model::LanguageIdOf(1036)), 2);
    EXPECT_EQ(Joined(suggestions), "chat, chien");
}

// Each kind of edit finds its word among the lexicon's; the first suggestion is the one expected.
TEST(SpellcheckerTest, SuggestionsOneEditAway)
{
    // The list holds "babies" so that the empty result for "babys" comes from the rule on endings
    // and not from a missing word; "été" does the same for "ete" in the French list.
    TOwnChecker english(1033, "the\r\nimpossible\r\nbasically\r\nparties\r\nhappy\r\nbabies\r\nand\r\n"
                              "phone\r\nchild\r\nchildren\r\nmarks\r\nJeannebaptiste\r\nbook\r\ncase\r\n");
    TOwnChecker french(1036, "école\r\nété\r\nchien\r\nchat\r\nfin\r\ndébut\r\nParis\r\n");
    ASSERT_NE(english.Checker, nullptr);
    ASSERT_NE(french.Checker, nullptr);
    struct TCase {
        TSpellchecker* Checker;
        std::u16string Word;
        uint32_t Language;
        std::string Expected; ///< the first suggestion, "" for none at all
    };
    // The expected text need not be an entry: "book case" is put together from two, "XIV" is in
    // neither list, and "THE" and "The" are "the" in the typed case. A sentence mark such as "."
    // or "?" makes the next word start with a capital, while "(" leaves it small and takes its
    // space in front.
    const TCase cases[] = {
        {english.Checker, u"teh", 1033, "the"},               // two neighbours swapped
        {english.Checker, u"TEH", 1033, "THE"},               // the typed capitals kept
        {english.Checker, u"Teh", 1033, "The"},               // the swapped letters keep their places' case
        {english.Checker, u"inpossible", 1033, "impossible"}, // another negative prefix
        {english.Checker, u"basicly", 1033, "basically"},
        {english.Checker, u"partys", 1033, "parties"},
        {english.Checker, u"happie", 1033, "happy"},
        {english.Checker, u"babys", 1033, ""},                         // too short for the English endings
        {english.Checker, u"dna", 1033, "and"},                        // three letters in another order
        {english.Checker, u"fone", 1033, "phone"},                     // "ph" written "f"
        {english.Checker, u"chiild", 1033, "child"},                   // a letter too many
        {english.Checker, u"chld", 1033, "child"},                     // a letter missing
        {english.Checker, u"marka", 1033, "marks"},                    // a wrong letter
        {english.Checker, u"Jeanne-Baptiste", 1033, "Jeannebaptiste"}, // the name joined
        {english.Checker, u"bookcase", 1033, "book case"},             // two words glued
        {english.Checker, u"xiv", 1033, "XIV"},                        // a Roman numeral in capitals
        {french.Checker, u"ecole", 1036, "école"},                     // accents
        {french.Checker, u"ete", 1036, ""},                            // the last letter keeps its form
        {french.Checker, u"paris", 1036, "Paris"},                     // the word in another case
        {french.Checker, u"chat.chien", 1036, "chat. Chien"},          // glued at a period
        {french.Checker, u"chat(chien", 1036, "chat (chien"},
        {french.Checker, u"fin\"début", 1036, "fin «début"}, // a straight quote becomes the language's
        {french.Checker, u"fin?début", 1036, "fin? Début"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Word));
        std::vector<std::u16string> suggestions;
        EXPECT_EQ(c.Checker->CheckWord(c.Word, false, &suggestions, model::LanguageIdOf(c.Language)), 2);
        // Here, unlike in AutocorrectListsAndLigatures, an empty expectation demands that there
        // are no suggestions at all; comparing through Joined prints the unwanted ones on failure.
        if (c.Expected.empty()) {
            EXPECT_EQ(Joined(suggestions), "");
        } else {
            ASSERT_FALSE(suggestions.empty());
            EXPECT_EQ(host::Utf16ToUtf8(suggestions[0]), c.Expected) << Joined(suggestions);
        }
        // The limit of six has to hold for each kind of edit; SuggestionsRankedAndCut shows the
        // cut itself with eleven candidates.
        EXPECT_LE(suggestions.size(), 6u);
    }
    // The closing form of the quote is offered too.
    std::vector<std::u16string> suggestions;
    // A straight quote does not tell whether it opens or closes, so both readings are expected.
    // The table has the opening one first; the closing one may stand anywhere in the list.
    EXPECT_EQ(french.Checker->CheckWord(u"fin\"début", false, &suggestions, model::LanguageIdOf(1036)), 2);
    EXPECT_NE(Joined(suggestions).find("fin» début"), std::string::npos) << Joined(suggestions);
}

// English compound prefixes: the hyphen depends on the prefix, the checker's language and the rest.
TEST(SpellcheckerTest, EnglishPrefixSplits)
{
    // The list has only the words that follow the prefixes. "anti", "self" and "pre" are not
    // entries, so the splits rest on what the checker itself knows of prefixes.
    const char* words = "war\r\ncontrol\r\nelection\r\n";
    TOwnChecker american(1033, words);
    TOwnChecker british(2057, words);
    ASSERT_NE(american.Checker, nullptr);
    ASSERT_NE(british.Checker, nullptr);
    struct TCase {
        TSpellchecker* Checker;
        std::u16string Word;
        std::string Expected; ///< every suggestion
    };
    // The same word gives different results by variant: 2057 hyphenates after "anti" and "pre"
    // here, while 1033 offers nothing for either. "self" takes its hyphen in 1033 as well, with
    // the open form second.
    const TCase cases[] = {
        {british.Checker, u"antiwar", "anti-war"},
        {american.Checker, u"antiwar", ""},
        {american.Checker, u"selfcontrol", "self-control|self control"},
        {american.Checker, u"preelection", ""},
        {british.Checker, u"preelection", "pre-election"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Word));
        std::vector<std::u16string> suggestions;
        // Asked in the checker's own language. Both checkers have the same list, so the language
        // is what separates the rows that share a word.
        EXPECT_EQ(c.Checker->CheckWord(c.Word, false, &suggestions, c.Checker->Language()), 2);
        EXPECT_EQ(Joined(suggestions), c.Expected);
    }
}

// Past the direct suggestions, frequent words and the user's typing come first, then the closest
// forms (a vowel confused before another letter); six remain.
TEST(SpellcheckerTest, SuggestionsRankedAndCut)
{
    // All eleven entries lie one letter or one capital away from "bax", so five of them have to be
    // dropped.
    TOwnChecker own(1033, "bag\r\nbat\r\nbay\r\nwax\r\nmax\r\nfax\r\nbad\r\nbar\r\nbox\r\ntax\r\nBax\r\n");
    ASSERT_NE(own.Checker, nullptr);
    std::vector<std::u16string> suggestions;
    EXPECT_EQ(own.Checker->CheckWord(u"bax", false, &suggestions, model::LanguageIdOf(1033)), 2);
    // "Bax" matches without case but is capitalised: it goes before the edits, never after.
    EXPECT_EQ(Joined(suggestions), "Bax|box|tax|bad|bar|fax");
    // A count of 10 for "wax" and zero for the rest brings it from outside the six to second
    // place. "Bax" still leads as a direct match, and "fax", sixth before, drops out.
    own.Checker->TypedCount = [](std::u16string_view word) {
        return word == u"wax" ? 10 : 0;
    };
    EXPECT_EQ(own.Checker->CheckWord(u"bax", false, &suggestions, model::LanguageIdOf(1033)), 2);
    EXPECT_EQ(Joined(suggestions), "Bax|wax|box|tax|bad|bar");
    // All capitals are a valid form of the entry "Bax", so this is not a wrong word.
    EXPECT_EQ(own.Checker->CheckWord(u"BAX", false, &suggestions, model::LanguageIdOf(1033)), 0);
}

// Without a history given, the user's typing is the checker's completion lists, read from its cache.
TEST(SpellcheckerTest, SuggestionsFollowTheWordsTheUserTyped)
{
    TTempFolder folder;
    folder.Write("mots.tlx", "bag\r\nwax\r\nbox\r\ntax\r\n");
    folder.Write("langue.cvk",
                 "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=mots.tlx\r\n");
    TCompletionLists typed;
    // Single words with their counts come first, then a pair of words with its own. Twelve against
    // one puts "wax" before "bag", and it must also pass "box", which leads the plain edits in the
    // test above.
    typed.Assign({{u"wax", 12}, {u"bag", 1}}, {{u"a wax", 2}});
    // The cache goes by the base name of the description, langue.cvk, and is written before the
    // checker starts so that the counts are there to read.
    folder.Write("langue.cache", WriteCompletionCache(typed));
    TSpellcheckManager manager(folder.Path16());
    manager.PinOptions(DefaultOptions);
    manager.EnumerateCheckers();
    TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1033), true);
    ASSERT_NE(checker, nullptr);
    std::vector<std::u16string> suggestions;
    EXPECT_EQ(checker->CheckWord(u"bax", false, &suggestions, model::LanguageIdOf(1033)), 2);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0], u"wax") << Joined(suggestions);
}

// French text whose capitals may lack accents gets both forms of an accented capital.
TEST(SpellcheckerTest, UnaccentedCapitalsOfferedBeside)
{
    TOwnChecker own(1036, "école\r\n");
    ASSERT_NE(own.Checker, nullptr);
    std::vector<std::u16string> suggestions;
    // The surplus "L" makes the word wrong; the correction keeps the capitals and comes first with
    // its accent, then without. The test does not set the option for unaccented capitals, so the
    // result rests on the value a new manager starts with.
    EXPECT_EQ(own.Checker->CheckWord(u"ÉCOLLE", false, &suggestions, model::LanguageIdOf(1036)), 2);
    EXPECT_EQ(Joined(suggestions), "ÉCOLE|ECOLE");
}

TEST(SpellcheckerTest, ChangeAllAndForbiddenWords)
{
    TOwnChecker own(1036, "voila\r\nvoilà\r\n", "-voila\r\n");
    ASSERT_NE(own.Checker, nullptr);
    // Neither word is in the lexicon: a forced replacement is offered as given, alone, and the
    // verdict is 1 instead of 2.
    own.Checker->AddChangeAll(u"biblio", u"bibliothèque");
    std::vector<std::u16string> suggestions;
    EXPECT_EQ(own.Checker->CheckWord(u"biblio", false, &suggestions, model::LanguageIdOf(1036)), 1);
    EXPECT_EQ(Joined(suggestions), "bibliothèque");
    // "voila" is in the fixed list and banned by the personal one. The ban has to hold twice, for
    // the verdict and for the suggestions, which must not offer the banned form back.
    EXPECT_EQ(own.Checker->CheckWord(u"voila", false, &suggestions, model::LanguageIdOf(1036)), 2);
    for (const std::u16string& s : suggestions)
        EXPECT_NE(s, u"voila");
}

TEST(SpellcheckerTest, MultiWordEntriesHoldInContext)
{
    TOwnChecker own(1033, "New York\r\na priori\r\n");
    ASSERT_NE(own.Checker, nullptr);
    EXPECT_EQ(own.Checker->CheckWord(u"York", false, nullptr, model::LanguageIdOf(1033)), 2);
    // The two lists are the words before and the words after. "York" holds with "New" in front and
    // "a" with "priori" behind; a neighbour that fits no entry, such as "Old", does not help.
    EXPECT_TRUE(own.Checker->CheckInContext(u"York", {u"New"}, {}, model::LanguageIdOf(1033)));
    EXPECT_FALSE(own.Checker->CheckInContext(u"York", {u"Old"}, {}, model::LanguageIdOf(1033)));
    EXPECT_TRUE(own.Checker->CheckInContext(u"a", {}, {u"priori"}, model::LanguageIdOf(1033)));
    EXPECT_EQ(own.Checker->ContextWords(), 3);
}

TEST(SpellcheckerTest, DescriptionValues)
{
    TTempFolder folder;
    TSpellcheckManager manager(folder.Path16());
    folder.Write(
        "a.cvk",
        "[General]\r\nEngine=autre\r\n[Fixed Lexicons]\r\nCount=2\r\nLexicon1=C:\\Autre\\mots.tlx\r\n"
        "Lexicon2=../../etc/liste.tlx\r\n");
    // Built directly instead of through the manager, which lets the test look at the values read
    // from the description before any start.
    TSpellchecker checker(manager, folder.File16("a.cvk"));
    ASSERT_TRUE(checker.LoadDescription());
    // With no Language line the value is 0. Loading succeeds all the same, even with an engine
    // name such as "autre"; it is Initialize at the end that refuses.
    EXPECT_EQ(model::Raw(checker.Language()), 0u);
    ASSERT_EQ(checker.FixedLexicons().size(), 2u);
    // Just the file name of an entry counts: the folders before it, with either slash, are dropped
    // and the name is placed in the description's own folder. So "../../etc/liste.tlx" becomes
    // liste.tlx beside a.cvk.
    EXPECT_EQ(checker.FixedLexicons()[0].Path, folder.File16("mots.tlx"));
    EXPECT_EQ(checker.FixedLexicons()[1].Path, folder.File16("liste.tlx"));
    EXPECT_FALSE(checker.Initialize());
}

TEST(SpellcheckerTest, SavedDescriptionKeepsOnlyWhatDiffersFromDefaults)
{
    TOwnChecker own(1036, "chat\r\n");
    ASSERT_NE(own.Checker, nullptr);
    ASSERT_TRUE(own.Checker->SaveDescription());
    const std::string text = own.Folder.Read("langue.cvk");
    // Language and lexicons are written out, while Engine, UTF and VazorUzedCollectsWords are left
    // out at their defaults. A missing key therefore stands for the default and not for off:
    // collecting is on below without a line for it.
    EXPECT_NE(text.find("Language=1036"), std::string::npos);
    EXPECT_EQ(text.find("Engine"), std::string::npos);
    EXPECT_EQ(text.find("UTF"), std::string::npos);
    EXPECT_NE(text.find("Lexicon1=mots.tlx"), std::string::npos);
    EXPECT_EQ(text.find("VazorUzedCollectsWords"), std::string::npos);

    // Collecting typed words switched off is a change the description keeps.
    EXPECT_TRUE(own.Checker->CollectsWords());
    own.Checker->SetCollectsWords(false);
    EXPECT_TRUE(own.Checker->Modified());
    ASSERT_TRUE(own.Checker->SaveDescription());
    EXPECT_NE(own.Folder.Read("langue.cvk").find("VazorUzedCollectsWords=0"), std::string::npos);
}

TEST(SpellcheckerTest, EngineDescriptionWithTwoDictionariesNeverStarts)
{
    TTempFolder folder;
    // AddFrenchEngine is called to set up the dictionary; its description is then overwritten by
    // one that lists fr_FR.dic twice. What stops the start is the count, since an engine
    // description takes a single dictionary.
    ASSERT_TRUE(language::test::AddFrenchEngine(folder, "a.cvk"));
    folder.Write("a.cvk", "[General]\r\nLanguage=1036\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=2\r\n"
                          "Lexicon1=fr_FR.dic\r\nLexicon2=fr_FR.dic\r\n");
    TSpellcheckManager manager(folder.Path16());
    TSpellchecker checker(manager, folder.File16("a.cvk"));
    EXPECT_FALSE(checker.Initialize());
}

TEST(SpellcheckerTest, FrenchThroughTheSystemEngine)
{
    TTempFolder folder;
    ASSERT_TRUE(language::test::AddFrenchEngine(folder));
    TSpellcheckManager manager(folder.Path16());
    manager.PinOptions(DefaultOptions);
    manager.EnumerateCheckers();
    TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1036), true);
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->UsesEngine());
    struct TCase {
        std::u16string Word;
        int Expected;
        std::u16string FirstSuggestion;
    };
    // The verdicts differ from those of own lexicons: "paris" passes here, while
    // ChecksWordsAgainstItsLexicons refuses it. "l'homme" is accepted with either apostrophe, and
    // Roman numerals such as MMXXIV, 2024, pass as well.
    const TCase cases[] = {
        {u"bonjour", 0, u""},
        {u"Bonjour", 0, u""},
        {u"tecxte", 2, u"texte"},
        {u"ecole", 2, u"école"},
        // The closest form first: vowels confused and a doubled letter weigh least.
        {u"apparament", 2, u"apparemment"},
        {u"confience", 2, u"confiance"},
        {u"ajourd\u2019hui", 2, u"aujourd\u2019hui"},
        {u"œuvre", 0, u""},
        {u"l'homme", 0, u""},
        {u"l\u2019homme", 0, u""},
        {u"Paris", 0, u""},
        {u"paris", 0, u""},
        {u"MMXXIV", 0, u""},
        {u"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", 0, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Word));
        std::vector<std::u16string> suggestions;
        // The cache is on here (true), but each word of the table is new to the checker, so its
        // answer still has to be worked out.
        EXPECT_EQ(checker->CheckWord(c.Word, true, &suggestions, model::LanguageIdOf(1036)), c.Expected);
        if (!c.FirstSuggestion.empty()) {
            ASSERT_FALSE(suggestions.empty());
            EXPECT_EQ(suggestions[0], c.FirstSuggestion) << Joined(suggestions);
        }
    }
    std::vector<std::u16string> suggestions;
    // With the engine the ligature is part of the word: "œuvre" is accepted above, while the
    // spelled-out form is wrong and leads to it.
    EXPECT_EQ(checker->CheckWord(u"oeuvre", true, &suggestions, model::LanguageIdOf(1036)), 2);
    EXPECT_NE(Joined(suggestions).find("œuvre"), std::string::npos) << Joined(suggestions);
    // The typed apostrophe comes back in the suggestions.
    EXPECT_EQ(checker->CheckWord(u"l\u2019homrne", true, &suggestions, model::LanguageIdOf(1036)), 2);
    EXPECT_NE(Joined(suggestions).find("l\u2019"), std::string::npos) << Joined(suggestions);
    // Finding one curly apostrophe is not enough: this search makes sure that no suggestion in the
    // list comes with a straight one after "l".
    EXPECT_EQ(Joined(suggestions).find("l'"), std::string::npos) << Joined(suggestions);
}

TEST(SpellcheckerTest, PersonalDictionaries)
{
    TOwnChecker own(1036, "chat\r\n");
    ASSERT_NE(own.Checker, nullptr);
    // Number 2 is taken and 1 is free, so the lowest free number is given; with 1 and 2 taken it
    // is 3. Asking does not create the file, which is why the test writes number 1 itself.
    own.Folder.Write("Mon dictionnaire 2.tlx", "");
    EXPECT_EQ(own.Checker->NewPersonalLexiconName(), own.Folder.File16("Mon dictionnaire 1.tlx"));
    own.Folder.Write("Mon dictionnaire 1.tlx", "");
    EXPECT_EQ(own.Checker->NewPersonalLexiconName(), own.Folder.File16("Mon dictionnaire 3.tlx"));

    const uint32_t generation = own.Manager.Generation();
    EXPECT_EQ(own.Checker->CheckWord(u"Zorglub", false, nullptr, model::LanguageIdOf(1036)), 2);
    // There is no personal dictionary yet and -1 names none, so the word goes to a new one, Mon
    // dictionnaire 3.tlx. The manager's generation grows with it, as it does on Invalidate.
    ASSERT_TRUE(own.Checker->AddToLexicon(u"Zorglub", -1));
    EXPECT_GT(own.Manager.Generation(), generation);
    EXPECT_EQ(own.Checker->CheckWord(u"Zorglub", false, nullptr, model::LanguageIdOf(1036)), 0);
    EXPECT_EQ(own.Checker->CheckWord(u"zorglub", false, nullptr, model::LanguageIdOf(1036)), 2);
    EXPECT_EQ(own.Checker->CheckWord(u"ZORGLUB", false, nullptr, model::LanguageIdOf(1036)), 0);
    ASSERT_TRUE(own.Checker->AddToLexicon(u"Łódź", -1));
    own.Checker->Shutdown();
    // Shutdown has written the file. "Łódź" comes before "Zorglub" though it was added later, and
    // the last line has no line end. The literal is split before "d" because a hex escape takes in
    // the hex digits that follow: without the break, B3 and d would be read as one number.
    EXPECT_EQ(own.Folder.Read("Mon dictionnaire 3.tlx"), "\xEF\xBB\xBF\xC5\x81\xC3\xB3"
                                                         "d\xC5\xBA\r\nZorglub");
    ASSERT_TRUE(own.Checker->SaveDescription());
    EXPECT_NE(own.Folder.Read("langue.cvk").find("Lexicon1=Mon dictionnaire 3.tlx"), std::string::npos);
}

TEST(SpellcheckerTest, IgnoredWordsSurviveReloadNotRestart)
{
    TOwnChecker own(1036, "chat\r\n");
    ASSERT_NE(own.Checker, nullptr);
    // Ignoring the small form covers "Zorglub" too. Ignored words live with the started checker:
    // ReloadLexicons keeps them, while Shutdown followed by Initialize begins without them.
    own.Checker->IgnoreAll(u"zorglub");
    EXPECT_EQ(own.Checker->CheckWord(u"Zorglub", false, nullptr, model::LanguageIdOf(1036)), 0);
    own.Checker->ReloadLexicons();
    EXPECT_EQ(own.Checker->CheckWord(u"zorglub", false, nullptr, model::LanguageIdOf(1036)), 0);
    own.Checker->Shutdown();
    ASSERT_TRUE(own.Checker->Initialize());
    EXPECT_EQ(own.Checker->CheckWord(u"zorglub", false, nullptr, model::LanguageIdOf(1036)), 2);
}

TEST(SpellcheckerTest, AnUnreadableDictionaryIsNeverOverwritten)
{
    TTempFolder folder;
    folder.Write("mots.tlx", "chat\r\n");
    // A folder where the dictionary should be: it cannot be read, and must not be replaced.
    std::filesystem::create_directory(folder.Path() + "perso.tlx");
    // The file inside makes the folder non-empty, so that a plain remove would fail on it, and its
    // text shows afterwards whether it was touched.
    folder.Write("perso.tlx/garde", "trésor");
    folder.Write("a.cvk", "[General]\r\nLanguage=1036\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=mots.tlx\r\n"
                          "[Editable Lexicons]\r\nCount=1\r\nLexicon1=perso.tlx\r\n");
    platform::ClearQueuedMessageBoxes();
    {
        // The block matters: the additions have to be written by the time the manager is gone, and
        // the files are looked at after that.
        TSpellcheckManager manager(folder.Path16());
        manager.PinOptions(DefaultOptions);
        manager.EnumerateCheckers();
        TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1036), true);
        ASSERT_NE(checker, nullptr);
        EXPECT_EQ(platform::QueuedMessageBoxCount(), 1u);
        // Index 0 is the dictionary that could not be read. The word is taken all the same and
        // valid at once, but it ends up in "perso (ajouts).tlx" beside it, and the description
        // goes on naming perso.tlx.
        ASSERT_TRUE(checker->AddToLexicon(u"Zorglub", 0));
        EXPECT_EQ(checker->CheckWord(u"Zorglub", false, nullptr, model::LanguageIdOf(1036)), 0);
    }
    platform::ClearQueuedMessageBoxes();
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "perso.tlx"));
    EXPECT_EQ(folder.Read("perso.tlx/garde"), "trésor");
    EXPECT_EQ(folder.Read("perso (ajouts).tlx"), "Zorglub");
    EXPECT_NE(folder.Read("a.cvk").find("Lexicon1=perso.tlx"), std::string::npos);
}

TEST(SpellcheckerTest, AFailedWriteKeepsTheFileAndTheWords)
{
    TTempFolder folder;
    folder.Write("mots.tlx", "chat\r\n");
    folder.Write("perso.tlx", "\xEF\xBB\xBFtrésor\r\n");
    folder.Write("a.cvk", "[General]\r\nLanguage=1036\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=mots.tlx\r\n"
                          "[Editable Lexicons]\r\nCount=1\r\nLexicon1=perso.tlx\r\n");
    platform::ClearQueuedMessageBoxes();
    // Not in a block this time: the manager has to outlive the shutdown, because it holds the
    // words that could not be written.
    TSpellcheckManager manager(folder.Path16());
    manager.PinOptions(DefaultOptions);
    manager.EnumerateCheckers();
    TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1036), true);
    ASSERT_NE(checker, nullptr);
    ASSERT_TRUE(checker->AddToLexicon(u"Zorglub", 0));
    // The file cannot be replaced: a folder stands in its place when it is written.
    std::filesystem::rename(folder.Path() + "perso.tlx", folder.Path() + "gardé.tlx");
    // The dictionary was readable at the start and is moved aside only now, so the failure comes
    // when writing; in AnUnreadableDictionaryIsNeverOverwritten it comes when reading.
    std::filesystem::create_directory(folder.Path() + "perso.tlx");
    checker->Shutdown();
    EXPECT_EQ(platform::QueuedMessageBoxCount(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "perso.tlx"));
    // The words stay with the manager and are written once the file can be replaced.
    std::filesystem::remove(folder.Path() + "perso.tlx");
    std::filesystem::rename(folder.Path() + "gardé.tlx", folder.Path() + "perso.tlx");
    ASSERT_TRUE(checker->Initialize());
    EXPECT_EQ(checker->CheckWord(u"Zorglub", false, nullptr, model::LanguageIdOf(1036)), 0);
    checker->Shutdown();
    // "trésor" comes from the file put back and "Zorglub" from the manager: the held words are
    // added to what the file has and do not replace it.
    EXPECT_EQ(folder.Read("perso.tlx"), "\xEF\xBB\xBFtr\xC3\xA9sor\r\nZorglub");
    platform::ClearQueuedMessageBoxes();
}

TEST(SpellcheckerTest, LanguageKeys)
{
    struct TCase {
        uint32_t Language;
        uint32_t Key;
        int32_t Supported;
    };
    // Key and index group languages differently. 1033 and 2057 have separate keys but share index
    // 4, and 1046 and 2070 do likewise with 18, while 3084 shares both with 1036. 3098 has a key
    // and an index of its own, and so have 1044 and 2068. Index -1 marks a language that is not
    // supported; its key still comes back unchanged.
    const TCase cases[] = {
        {1033, 1033, 4},  {2057, 2057, 4},  {3081, 2057, 4},  {13321, 1033, 4}, {3098, 3098, 20},
        {1040, 1040, 11}, {2064, 1040, 11}, {1036, 1036, 6},  {3084, 1036, 6},  {1044, 1044, 15},
        {2068, 2068, 16}, {20, 20, -1},     {1046, 1046, 18}, {2070, 2070, 18}, {1041, 1041, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Language);
        EXPECT_EQ(CheckerLanguageKey(model::LanguageIdOf(c.Language)), model::LanguageIdOf(c.Key));
        EXPECT_EQ(SupportedLanguageIndex(model::LanguageIdOf(c.Language)), c.Supported);
    }
}

// A wrong word asked again gives the same suggestions from the cache, until the lexicons or the
// forced replacements change.
TEST(SpellcheckerTest, WrongWordsAskedAgainKeepTheirSuggestionsUntilAChange)
{
    TOwnChecker own(1036, "chat\r\nchien\r\n");
    ASSERT_NE(own.Checker, nullptr);
    std::vector<std::u16string> suggestions;
    EXPECT_EQ(own.Checker->CheckWord(u"chta", true, &suggestions, model::LanguageIdOf(1036)), 2);
    EXPECT_EQ(Joined(suggestions), "chat");
    EXPECT_EQ(own.Checker->CheckWord(u"chta", true, &suggestions, model::LanguageIdOf(1036)), 2);
    EXPECT_EQ(Joined(suggestions), "chat");
    // "chta" has been answered as wrong twice with the cache on, so verdict 1 shows that a forced
    // replacement wins over the kept answer.
    own.Checker->AddChangeAll(u"chta", u"chien");
    EXPECT_EQ(own.Checker->CheckWord(u"chta", true, &suggestions, model::LanguageIdOf(1036)), 1);
    EXPECT_EQ(Joined(suggestions), "chien");
    // A new entry must count for suggestions at once: "chtb" is one letter away from "chtc".
    // IgnoreAll then has to turn the verdict of "chtc" right after it was given as wrong.
    ASSERT_TRUE(own.Checker->AddToLexicon(u"chtb", -1));
    EXPECT_EQ(own.Checker->CheckWord(u"chtc", true, &suggestions, model::LanguageIdOf(1036)), 2);
    EXPECT_EQ(Joined(suggestions), "chtb");
    own.Checker->IgnoreAll(u"chtc");
    EXPECT_EQ(own.Checker->CheckWord(u"chtc", true, &suggestions, model::LanguageIdOf(1036)), 0);
}

// The English lexicons made from SCOWL's lists: American and British spellings apart, common words
// in both, and suggestions from the own edits.
TEST(SpellcheckerTest, EnglishLexiconsFromTheWordLists)
{
    // The path comes from the build and has to end with a slash, since file names are appended to
    // it directly.
    const std::string built = CORVALEN_LEXICONS_DIR;
    if (!std::filesystem::exists(built + "english.zlx"))
        GTEST_SKIP() << "the English lexicons were not built (no SCOWL lists)";
    TTempFolder folder;
    for (const char* name : {"english.zlx", "us.zlx", "uk.zlx"})
        std::filesystem::copy_file(built + name, folder.Path() + name);
    // These descriptions name no lexicons, so the checkers have to find the files copied beside
    // them on their own.
    folder.Write("Anglais (États-Unis).cvk", "[General]\r\nLanguage=1033\r\n");
    folder.Write("Anglais (Royaume-Uni).cvk", "[General]\r\nLanguage=2057\r\n");
    TSpellcheckManager manager(folder.Path16());
    manager.PinOptions(DefaultOptions);
    manager.EnumerateCheckers();
    TSpellchecker* american = manager.GetChecker(model::LanguageIdOf(1033), true);
    TSpellchecker* british = manager.GetChecker(model::LanguageIdOf(2057), true);
    ASSERT_NE(american, nullptr);
    ASSERT_NE(british, nullptr);
    struct TCase {
        std::u16string Word;
        int American;
        int British;
    };
    // "color" and "colour" get opposite verdicts, which could not be if both checkers read the
    // same lists; "london" shows that the case rule holds for these lexicons too.
    const TCase cases[] = {
        {u"house", 0, 0},  {u"color", 0, 2},  {u"colour", 2, 0},
        {u"London", 0, 0}, {u"london", 2, 2}, {u"teh", 2, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Word));
        EXPECT_EQ(american->CheckWord(c.Word, false, nullptr, model::LanguageIdOf(1033)), c.American);
        EXPECT_EQ(british->CheckWord(c.Word, false, nullptr, model::LanguageIdOf(2057)), c.British);
    }
    std::vector<std::u16string> suggestions;
    EXPECT_EQ(american->CheckWord(u"teh", false, &suggestions, model::LanguageIdOf(1033)), 2);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0], u"the") << Joined(suggestions);
    EXPECT_EQ(american->CheckWord(u"inpossible", false, &suggestions, model::LanguageIdOf(1033)), 2);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0], u"impossible") << Joined(suggestions);
}

TEST(SpellcheckerTest, FrenchReplacementsLeadToAcceptedWords)
{
    TTempFolder folder;
    ASSERT_TRUE(language::test::AddFrenchEngine(folder));
    TSpellcheckManager manager(folder.Path16());
    manager.PinOptions(DefaultOptions);
    manager.EnumerateCheckers();
    TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1036), true);
    ASSERT_NE(checker, nullptr);
    std::vector<std::u16string> lines;
    ASSERT_TRUE(GetBuiltInList("RPLCTXT_12", lines));
    // The check for emptiness is needed because all_of is true for an empty range. Spaces are
    // allowed here for replacements of several words; the loop refuses them separately in the
    // typed form.
    const auto isWordText = [](std::u16string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) {
            return c == u'\'' || c == u'\u2019' || c == u'-' || c == u' ' || host::IsAlphaChar(c);
        });
    };
    // Collects the typed forms that passed the filter, so that the last loop can tell whether its
    // typos were really covered.
    std::set<std::u16string> checked;
    for (const std::u16string& line : lines) {
        // A line is the typed form, a tab and the replacement. Without a tab, find gives npos:
        // from is then the whole line, and tab + 1 wraps to 0, so to is the whole line as well.
        const size_t tab = line.find(u'\t');
        const std::u16string from = line.substr(0, tab);
        const std::u16string to = line.substr(tab + 1);
        // Symbols, units and phrases are no spelling matter.
        if (!isWordText(from) || !isWordText(to) || from.find(u' ') != std::u16string::npos)
            continue;
        SCOPED_TRACE(host::Utf16ToUtf8(from) + " -> " + host::Utf16ToUtf8(to));
        checked.insert(from);
        size_t start = 0;
        while (start <= to.size()) {
            // Cuts the replacement at its spaces, as words are checked singly. For "quelque
            // chose", 13 characters, the first space is at 7 and start moves to 8; the next search
            // finds none, min turns npos into 13, and start becomes 14, which ends the loop.
            const size_t space = std::min(to.find(u' ', start), to.size());
            EXPECT_EQ(checker->CheckWord(to.substr(start, space - start), false, nullptr,
                                         model::LanguageIdOf(1036)),
                      CheckResult::Correct);
            start = space + 1;
        }
    }
    // The common misspellings are corrected, and are not words that autocorrection would spoil.
    for (std::u16string_view typo : {u"acceuil", u"apparament", u"quelquechose", u"parmis", u"ajourd'hui",
                                     u"developpement", u"occurence", u"interessant", u"remerciment"}) {
        SCOPED_TRACE(host::Utf16ToUtf8(typo));
        // A count of 1 says that the typo is in the built-in list and passed the filter, so its
        // replacement was checked above. The engine must then refuse the typo itself, or
        // autocorrection would alter a correct word.
        EXPECT_EQ(checked.count(std::u16string(typo)), 1u);
        EXPECT_EQ(checker->CheckWord(typo, false, nullptr, model::LanguageIdOf(1036)), CheckResult::Wrong);
    }
}
