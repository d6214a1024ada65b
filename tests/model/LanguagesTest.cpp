/*
 * Checks language ids, their names, and the history of recently used languages. An id joins a
 * primary language and a sublanguage in one number, and LanguageName turns it into French text,
 * with a fallback that shows the number. TLangManager keeps the history, newest first, and reads
 * or writes it through callbacks, so a map can stand in for stored settings here. The frequency
 * list at the end is independent of the rest.
 */
#include "model/Languages.h"

#include <gtest/gtest.h>

#include <map>

using namespace model;

TEST(TLanguages, NamesOfKnownAndUnknownIds)
{
    EXPECT_EQ(LanguageName(NoLanguage), u"<aucune>");
    EXPECT_EQ(LanguageName(UnsetLanguage), u"<aucune>");
    // An id outside the table is shown in decimal inside the fallback name.
    EXPECT_EQ(LanguageName(LanguageIdOf(9999)), u"<Autre langue (ID: 9999)>");
    EXPECT_EQ(LanguageName(LanguageIdOf(1142)), u"Latin");
    EXPECT_EQ(LanguageName(LanguageIdOf(0x040C)), u"Français (France)");
    const auto& all = GetLangManager().Languages();
    ASSERT_GT(all.size(), 100u);
    // Sorted by name: "Allemand" comes before "Français".
    size_t german = 0;
    size_t french = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].second == LanguageIdOf(0x0407))
            german = i;
        if (all[i].second == LanguageIdOf(0x040C))
            french = i;
    }
    EXPECT_LT(german, french);
}

TEST(TLanguages, IdsSplitAndJoinAndComeFromFormats)
{
    struct TCase {
        const char* Name;
        TLanguageId Id;
        uint32_t Primary;
        uint32_t Sublanguage;
    };
    // The low ten bits are the primary language and the bits above them the sublanguage: 0x0C0C is
    // 3 * 1024 + 12. No language is 0 with sublanguage 1.
    const TCase cases[] = {
        {"French (France)", LanguageIdOf(0x040C), 12, 1},
        {"French (Canada)", LanguageIdOf(0x0C0C), 12, 3},
        {"English (United Kingdom)", LanguageIdOf(0x0809), 9, 2},
        {"no language", NoLanguage, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PrimaryLanguage(c.Id), c.Primary);
        EXPECT_EQ(Sublanguage(c.Id), c.Sublanguage);
        EXPECT_EQ(MakeLanguageId(c.Primary, c.Sublanguage), c.Id);
    }
    // A primary language alone takes the default sublanguage.
    EXPECT_EQ(MakeLanguageId(12), LanguageIdOf(0x040C));
    // A format that leaves the language unset gives text of no language; any other value is the id.
    EXPECT_EQ(LanguageOfAttribute(AttributeOf(UnsetLanguage)), NoLanguage);
    EXPECT_EQ(LanguageOfAttribute(0x040C), LanguageIdOf(0x040C));
    EXPECT_EQ(LanguageOfAttribute(AttributeOf(NoLanguage)), NoLanguage);
}

// Wraps raw numbers in the id type so that a whole history can be compared at once.
static std::vector<TLanguageId> Ids(std::initializer_list<uint32_t> raw)
{
    std::vector<TLanguageId> ids;
    for (uint32_t id : raw)
        ids.push_back(LanguageIdOf(id));
    return ids;
}

TEST(TLanguages, HistoryKeepsTheEightMostRecent)
{
    TLangManager manager;
    // Nine ids go into a history of eight, so the first one, 0x401, drops out and the newest
    // stands in front.
    for (uint32_t id = 1; id <= 9; ++id)
        manager.AddToHistory(LanguageIdOf(0x0400 + id));
    EXPECT_EQ(manager.History(), Ids({0x409, 0x408, 0x407, 0x406, 0x405, 0x404, 0x403, 0x402}));
    // An id already in the history moves to the front instead of being added twice, so the size
    // stays at eight.
    manager.AddToHistory(LanguageIdOf(0x404));
    EXPECT_EQ(manager.History().front(), LanguageIdOf(0x404));
    EXPECT_EQ(manager.History().size(), 8u);
    // Having no language is not a choice worth remembering, and the history stays as it was.
    manager.AddToHistory(NoLanguage);
    EXPECT_EQ(manager.History().front(), LanguageIdOf(0x404));
}

TEST(TLanguages, StoredHistoryIsReadInOrderAndLimited)
{
    TLangManager manager;
    // Each entry is stored under a letter, from A for the most recent; here A to L hold 0x401 to
    // 0x40C.
    std::map<std::string, uint32_t> stored;
    for (int i = 0; i < 12; ++i)
        stored[std::string(1, char('A' + i))] = 0x0400u + uint32_t(i) + 1;
    stored["C"] = 0x401; // a duplicate keeps its first place
    std::vector<std::string> asked;
    manager.ReadHistory(12, [&](const std::string& key, uint32_t) {
        asked.push_back(key);
        return stored[key];
    });
    // Only the keys A to H are asked for, despite the count of 12. The duplicate under C is
    // dropped without reading a ninth key to replace it, which leaves seven entries.
    EXPECT_EQ(asked.size(), 8u);
    EXPECT_EQ(manager.History(), Ids({0x401, 0x402, 0x404, 0x405, 0x406, 0x407, 0x408}));

    std::map<std::string, int32_t> written;
    manager.WriteHistory([&](const std::string& key, int32_t value) { written[key] = value; });
    EXPECT_EQ(written["Count"], 7);
    EXPECT_EQ(written["A"], 0x401);

    // A count of -1 means nothing was ever stored. The reader then takes the fallback it offers
    // the callback, the user's language.
    manager.ReadHistory(-1, [](const std::string&, uint32_t fallback) { return fallback; });
    EXPECT_EQ(manager.History(), Ids({0x040C}));

    // A cleared history is stored empty and comes back empty, not as the user's language.
    manager.ClearHistory();
    written.clear();
    manager.WriteHistory([&](const std::string& key, int32_t value) { written[key] = value; });
    // The count is written even when it is 0, because that is what tells a cleared history from
    // one never stored.
    EXPECT_EQ(written, (std::map<std::string, int32_t>{{"Count", 0}}));
    manager.ReadHistory(written["Count"], [](const std::string&, uint32_t fallback) { return fallback; });
    EXPECT_TRUE(manager.History().empty());
}

TEST(TLanguages, FillingAListAddsTheExtraIdOnlyWhenMissing)
{
    TLangManager& manager = GetLangManager();
    // Makes sure the extra id is already in the history, so that passing it below adds no entry of
    // its own.
    manager.AddToHistory(LanguageIdOf(0x040C));
    std::vector<std::pair<std::u16string, TLanguageId>> list;
    manager.FillLanguageList(list, true, LanguageIdOf(0x040C));
    const size_t expected = manager.History().size() + 1 + manager.Languages().size();
    EXPECT_EQ(list.size(), expected);
    list.clear();
    // The id 9999 is in neither the history nor the table, so it is appended at the end under the
    // fallback name.
    manager.FillLanguageList(list, false, LanguageIdOf(9999));
    EXPECT_EQ(list.back().first, u"<Autre langue (ID: 9999)>");
}

TEST(TLanguages, FrequencyListKeepsTheFirstRecordToReachTheMaximum)
{
    TFrequencyMemList list(4);
    const uint32_t x = 7;
    const uint32_t y = 9;
    // Adding a record again raises its weight rather than making a new entry: the first goes from
    // 3 to 4 and keeps index 0, while the second stays at index 1 with 3.
    list.Add(&x, 3);
    list.Add(&y, 3);
    list.Add(&x, 1);
    EXPECT_EQ(list.MaxIndex(), 0);
    EXPECT_EQ(list.MaxWeight(), 4);
    EXPECT_EQ(list.IndexOf(&y), 1);
}
