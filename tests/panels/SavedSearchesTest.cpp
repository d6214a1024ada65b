/*
 * Checks saved searches from storage to dialog: lists are written to one string and read back,
 * damaged strings give up the part that can be read, names are compared or refused, and an editor
 * changes a list that Cancel restores. The reader reports through Whole whether it understood
 * everything, and the tests follow that mark from bare paragraphs up to TSavedSearchList, which is
 * checked against the shared general options.
 */
#include "../editing/EditingTestSupport.h"

#include "panels/search/SavedSearches.h"
#include "platform/settings/OptionRecords.h"

using namespace panels::search;

namespace {

class TSavedSearchesTest : public editing::TEditingFixture {};

// Flags holds option bits; by the descriptions tested below, 1 is exact match, 2 whole words and 8
// wildcards.
TSavedSearch Search(std::u16string name, std::u16string find, std::u16string replace = {}, uint8_t flags = 0,
                    bool optionsShown = false)
{
    TSavedSearch s;
    s.Name = std::move(name);
    s.FindText = std::move(find);
    s.ReplaceText = std::move(replace);
    s.Flags = flags;
    s.OptionsShown = optionsShown;
    return s;
}

} // namespace

TEST_F(TSavedSearchesTest, StoredValuesReadBackEqualAndStayOneLine)
{
    // The texts hold what could upset the stored form: braces and backslashes, which mean
    // something in RTF, accents, an emoji beyond 16 bits, and caret codes that must come back
    // unexpanded.
    std::vector<TSavedSearch> list = {
        Search(u"zèbre", u"chat", u"chien", 1 | 8, true),
        Search(u"Accolades {x}", u"\\{a\\}", u"^&^&", 2),
        Search(u"saut", u"a^pb", u"c^ld"),
        Search(u"abc", u"été 😀", u"", 0, true),
    };
    list[1].FindStyle = u"Titre 1";
    list[1].ReplaceStyle = u"Normal";
    SortSavedSearches(list);
    const std::string value = WriteSavedSearches(list);
    EXPECT_EQ(value.find_first_of("\r\n"), std::string::npos);
    const TSavedSearchesRead read = ReadSavedSearches(value);
    EXPECT_TRUE(read.Whole);
    EXPECT_EQ(read.Searches, list);
    // Writing what was read gives the same string, so loading and storing without a change alters
    // nothing.
    EXPECT_EQ(WriteSavedSearches(read.Searches), value);
    // No searches is the empty string, and that string counts as whole, not as damaged.
    EXPECT_EQ(WriteSavedSearches({}), "");
    EXPECT_TRUE(ReadSavedSearches("").Whole);
}

TEST_F(TSavedSearchesTest, LineBreaksInTextsAreStoredAsCodes)
{
    // A replacement pasted with its line ends keeps them as the codes that insert them.
    const std::vector<TSavedSearch> list = {Search(u"lignes", u"a\r\nb\tc", u"x\ry\nz\x0Bw\x01")};
    const TSavedSearchesRead read = ReadSavedSearches(WriteSavedSearches(list));
    ASSERT_EQ(read.Searches.size(), 1u);
    // A CR LF pair gives one ^p, not two, while a lone CR and a lone LF give one each. Other
    // control characters get codes too: 0x0B becomes ^l and 0x01 becomes ^u1.
    EXPECT_EQ(read.Searches[0].FindText, u"a^pb^tc");
    EXPECT_EQ(read.Searches[0].ReplaceText, u"x^py^pz^lw^u1");
}

TEST(SavedSearchParagraphs, HeadersAndGroupsOfFive)
{
    // A search takes five paragraphs. The first is its header: a digit saying how many flag
    // characters follow, the flags, then the name, so 40000a is four flags, 0000, and the name a.
    // A refused second header clears Whole, but the group before it is still loaded; four
    // paragraphs alone load nothing.
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Paragraphs;
        std::vector<std::u16string> Names;
        bool Whole;
    } cases[] = {
        {"two searches", {u"40000a", u"", u"", u"", u"", u"40000b", u"", u"", u"", u""}, {u"a", u"b"}, true},
        {"second header begins with 3",
         {u"40000a", u"", u"", u"", u"", u"3000b", u"", u"", u"", u""},
         {u"a"},
         false},
        {"not a multiple of five", {u"40000a", u"", u"", u""}, {}, false},
        {"header too short", {u"4000", u"", u"", u"", u""}, {}, false},
        {"five flag characters", {u"511111nom", u"x", u"", u"", u""}, {u"nom"}, true},
        {"nine flags and no name", {u"9000000000", u"x", u"", u"", u""}, {}, false},
        {"a bar in the name", {u"40000a|b", u"x", u"", u"", u""}, {}, false},
        {"nothing", {}, {}, true},
    };
    for (const TCase& c : cases) {
        const TSavedSearchesRead read = ReadSavedSearchParagraphs(c.Paragraphs);
        std::vector<std::u16string> names;
        for (const TSavedSearch& s : read.Searches)
            names.push_back(s.Name);
        EXPECT_EQ(names, c.Names) << c.Name;
        EXPECT_EQ(read.Whole, c.Whole) << c.Name;
    }
    // 5 announces the flags 11011. The first two set the bits 1 and 2; the last two add nothing to
    // Flags, and OptionsShown comes from them.
    const TSavedSearchesRead five = ReadSavedSearchParagraphs({u"511011nom", u"x", u"", u"", u""});
    ASSERT_EQ(five.Searches.size(), 1u);
    EXPECT_EQ(five.Searches[0].Flags, 1 | 2);
    EXPECT_TRUE(five.Searches[0].OptionsShown);
}

TEST_F(TSavedSearchesTest, AValueWrittenByLineLoads)
{
    // Values of earlier versions held the writer's line ends, a backslash before one standing for
    // a paragraph end.
    const std::string value = "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}}\r\n\\pard\\plain 41000a\\\r\n"
                              "chat\\\r\n\\\r\nchien\\\r\n\\\r\n}";
    // Five paragraphs come out: 41000a, chat, an empty one, chien, an empty one. The flags 1000
    // give Flags 1, the second paragraph is the text to find and the fourth the replacement.
    const TSavedSearchesRead read = ReadSavedSearches(value);
    EXPECT_TRUE(read.Whole);
    ASSERT_EQ(read.Searches.size(), 1u);
    EXPECT_EQ(read.Searches[0], Search(u"a", u"chat", u"chien", 1));
}

TEST_F(TSavedSearchesTest, DamagedValuesLoadTheirReadablePartAndStayUntilStored)
{
    const std::string good = WriteSavedSearches({Search(u"a", u"x"), Search(u"b", u"y")});
    struct TCase {
        const char* Name;
        std::string Value;
        size_t Loaded;
    } cases[] = {
        {"cut in the middle", good.substr(0, good.size() / 2), 0},
        {"not RTF", "bonjour", 0},
        {"a bad second header",
         [&] {
             std::string v = good;
             // Both strings have six characters, so just the announced flag count changes, from 4
             // to 3. Search a, stored before it, must still load.
             v.replace(v.rfind("40000b"), 6, "30000b");
             return v;
         }(),
         1},
    };
    for (const TCase& c : cases) {
        platform::GeneralOptions().SavedSearches = c.Value;
        // The option and the list get the same damaged string; building the list must not touch
        // the option.
        TSavedSearchList list(c.Value, false);
        EXPECT_FALSE(list.ReadWhole()) << c.Name;
        EXPECT_EQ(list.Searches().size(), c.Loaded) << c.Name;
        EXPECT_EQ(platform::GeneralOptions().SavedSearches, c.Value) << c.Name;
        // Saving replaces the damaged value by a whole one. The name c matches no loaded search,
        // so the count grows by exactly one.
        list.Save(Search(u"c", u"z"));
        const TSavedSearchesRead read = ReadSavedSearches(platform::GeneralOptions().SavedSearches);
        EXPECT_TRUE(read.Whole) << c.Name;
        EXPECT_EQ(read.Searches.size(), c.Loaded + 1) << c.Name;
    }
    // The options outlive the loop and would otherwise keep the last value stored.
    platform::GeneralOptions().SavedSearches.clear();
}

TEST(SavedSearchNames, SameNamesIgnoreCaseAndRefusalsAreSaid)
{
    std::vector<TSavedSearch> list = {Search(u"abc", u"x"), Search(u"Zed", u"y", u"r", 8)};
    EXPECT_EQ(FindSavedSearch(list, u"ABC"), std::optional<size_t>(0));
    EXPECT_EQ(FindSavedSearch(list, u"abd"), std::nullopt);
    // The options state is not compared.
    EXPECT_EQ(FindSameSavedSearch(list, Search(u"autre", u"y", u"r", 8, true)), std::optional<size_t>(1));
    EXPECT_EQ(FindSameSavedSearch(list, Search(u"autre", u"y", u"r", 1)), std::nullopt);
    // Spaces alone count as an empty name, yet spaces around a name are accepted. The bar is
    // refused here as it is in a stored header.
    EXPECT_EQ(SavedSearchNameFault(u"   "), "Cette valeur ne peut pas être vide");
    EXPECT_EQ(SavedSearchNameFault(u"a|b"), "'|' n'est pas autorisé.");
    EXPECT_EQ(SavedSearchNameFault(u" nom "), "");
}

TEST(SavedSearchDescription, LinesInOrder)
{
    // Parts are separated by an empty line, and an absent part leaves no trace. Flags 2 | 8
    // mention the wildcards alone, without whole words. Flags 1 | 2 put whole words first, so the
    // wording does not follow the order of the bits.
    struct TCase {
        const char* Name;
        TSavedSearch Search;
        std::u16string Text;
    } cases[] = {
        {"whole words and wildcards", Search(u"n", u"a?b", u"", 2 | 8),
         u"Rechercher :\r\na?b\r\n\r\nOptions : caractères génériques."},
        {"all parts",
         [] {
             TSavedSearch s = Search(u"n", u"chat", u"chien", 1 | 2);
             s.FindStyle = u"Titre";
             s.ReplaceStyle = u"Corps";
             return s;
         }(),
         u"Rechercher :\r\nchat\r\n\r\nStyle à rechercher : Titre.\r\n\r\nRemplacer par :\r\nchien\r\n\r\n"
         u"Style à appliquer au texte trouvé : Corps.\r\n\r\nOptions : mots entiers, correspondance exacte."},
        {"only options", Search(u"n", u"", u"", 1), u"Options : correspondance exacte."},
        {"nothing", Search(u"n", u""), u""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DescribeSavedSearch(c.Search), c.Text) << c.Name;
}

TEST(SavedSearchEditor, RenameDeleteAndCancel)
{
    std::vector<TSavedSearch> list = {Search(u"b", u"2"), Search(u"a", u"1"), Search(u"c", u"3")};
    {
        TSavedSearchEditor editor(list, TSavedSearchEditor::TMode::Edit);
        // The editor sorts the names and starts on the first: a, whose text is 1.
        EXPECT_EQ(editor.Names(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
        EXPECT_EQ(editor.Selected(), std::optional<size_t>(0));
        EXPECT_EQ(editor.Description(), u"Rechercher :\r\n1");
        std::string fault;
        // B differs from the existing b by case alone, which makes it the same name. The entry
        // being renamed is left out of that comparison, so a may become A.
        EXPECT_FALSE(editor.Rename(u"B", &fault));
        EXPECT_EQ(fault, "Ce nom est déjà utilisé par une autre recherche enregistrée.");
        EXPECT_TRUE(editor.Rename(u"A", &fault)) << fault; // its own name in capitals
        EXPECT_TRUE(editor.Rename(u"z", &fault));
        // The new name moves the entry to its sorted place and the selection goes with it, from 0
        // to 2.
        EXPECT_EQ(editor.Names(), (std::vector<std::u16string>{u"b", u"c", u"z"}));
        EXPECT_EQ(editor.Selected(), std::optional<size_t>(2));
        editor.Delete(); // the last: the one before is selected
        EXPECT_EQ(editor.Selected(), std::optional<size_t>(1));
        editor.Select(0);
        editor.Delete(); // the next one is selected
        EXPECT_EQ(editor.Names(), std::vector<std::u16string>{u"c"});
        EXPECT_EQ(editor.Selected(), std::optional<size_t>(0));
        editor.Delete();
        EXPECT_FALSE(editor.ButtonsEnabled());
        EXPECT_EQ(editor.Description(), u"");
        EXPECT_EQ(editor.Close(false), std::nullopt);
    }
    EXPECT_EQ(list.size(), 3u); // Cancel brought everything back
    {
        TSavedSearchEditor chooser(list, TSavedSearchEditor::TMode::Choose);
        chooser.Select(1);
        EXPECT_EQ(chooser.Close(true), std::optional<size_t>(1));
    }
    {
        TSavedSearchEditor editor(list, TSavedSearchEditor::TMode::Edit);
        editor.Delete();
        // In Edit mode OK returns no index, unlike Choose mode, but the deletion stays in the
        // list.
        EXPECT_EQ(editor.Close(true), std::nullopt);
    }
    EXPECT_EQ(list.size(), 2u);
}
