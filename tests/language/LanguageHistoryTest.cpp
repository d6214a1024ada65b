// The recently used languages as the settings keep them across runs.

#include "language/Services.h"

#include "LanguageTestSupport.h"

#include "host/locale/Language.h"
#include "model/Languages.h"
#include "platform/settings/TIniFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// The process's history, put back as it was after the test.
class TLanguageHistoryTest : public ::testing::Test {
protected:
    // The history is copied before a test changes it, since the manager is shared by the whole
    // process.
    TLanguageHistoryTest() : Saved(model::GetLangManager().History()) {}
    ~TLanguageHistoryTest() override
    {
        model::TLangManager& manager = model::GetLangManager();
        manager.ClearHistory();
        // AddToHistory puts a language at the front, so adding from the last to the first restores
        // the order. To get 1036, 1033, 1031 the calls run 1031, 1033, 1036.
        for (auto it = Saved.rbegin(); it != Saved.rend(); ++it)
            manager.AddToHistory(*it);
    }
    /// The history read from the settings, as the numbers stored.
    static std::vector<uint32_t> Read(const std::string& ini)
    {
        auto store = platform::TIniFile::FromText(ini, true);
        // Reading replaces the current history, so entries of the previous case do not mix with
        // those of the next.
        language::ReadLanguageHistory(*store);
        std::vector<uint32_t> read;
        for (model::TLanguageId id : model::GetLangManager().History())
            read.push_back(model::Raw(id));
        return read;
    }
    std::vector<model::TLanguageId> Saved;
};

TEST_F(TLanguageHistoryTest, IsReadAsStored)
{
    // Depends on the machine, so the expected lists are built from it and not from a fixed number.
    const uint32_t user = host::UserDefaultLanguageId();
    struct TCase {
        const char* Name;
        std::string Ini;
        std::vector<uint32_t> History;
    };
    const TCase cases[] = {
        {"nothing stored: the user's language", "", {user}},
        {"in order, a repeated id at its first place",
         "[LangHistory]\nCount=3\nA=1031\nB=1036\nC=1031\n",
         {1031, 1036}},
        {"a missing key: the user's language", "[LangHistory]\nCount=2\nA=1031\n", {1031, user}},
        {"cleared: stays empty", "[LangHistory]\nCount=0\n", {}},
        {"no language is never recorded", "[LangHistory]\nCount=2\nA=1024\nB=1040\n", {1040}},
        {"a count past eight reads eight",
         "[LangHistory]\nCount=99\nA=1\nB=2\nC=3\nD=4\nE=5\nF=6\nG=7\nH=8\nI=9\n",
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Read(c.Ini), c.History);
    }
}

TEST_F(TLanguageHistoryTest, ClearedOrNotItComesBackAsWritten)
{
    model::TLangManager& manager = model::GetLangManager();
    const language::test::TTempFolder folder;
    for (const std::vector<uint32_t>& history :
         {std::vector<uint32_t>{1036, 1033, 1031}, std::vector<uint32_t>{}}) {
        // Entries of the previous round would otherwise be written along with this one's.
        manager.ClearHistory();
        for (auto it = history.rbegin(); it != history.rend(); ++it)
            manager.AddToHistory(model::LanguageIdOf(*it));
        platform::TIniFile written(folder.File16("written.ini"), true, platform::TIniFile::TMode::Write);
        language::WriteLanguageHistory(written);
        const std::string text = written.WrittenText();
        // The section must be written for an empty history too; without it the next read would
        // fall back to the user's language.
        EXPECT_NE(text.find("[LangHistory]"), std::string::npos) << text;
        manager.AddToHistory(model::LanguageIdOf(1040)); // changed meanwhile: what was written wins
        // The text is read back through the same path as stored settings, so this covers the key
        // names and the order on both sides.
        EXPECT_EQ(Read(text), history) << text;
    }
}

} // namespace
