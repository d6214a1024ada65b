#include "panels/lists/TBookmarkPanel.h"

#include "../editing/EditingTestSupport.h"
#include "editing/Actions.h"
#include "editing/Undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panels::lists {
namespace {

class TBookmarkPanelTest : public editing::TEditingFixture {
protected:
    void Mark(int32_t paragraph, std::u16string_view name)
    {
        Select(paragraph, 0, paragraph, 2);
        editing::actions::InsertBookmark(*Doc, name);
        Doc->ClearSelection(0);
    }
};

TEST_F(TBookmarkPanelTest, TheCaretChoosesTheLastBookmarkAtOrBeforeIt)
{
    SetText({u"début", u"premier", u"milieu", u"second", u"fin"});
    Mark(1, u"zeta");
    Mark(3, u"alpha");
    const TBookmarkListing byName = ListBookmarks(*Doc, true);
    EXPECT_EQ(byName.Names, (std::vector<std::u16string>{u"alpha", u"zeta"}));
    const TBookmarkListing byPosition = ListBookmarks(*Doc, false);
    EXPECT_EQ(byPosition.Names, (std::vector<std::u16string>{u"zeta", u"alpha"}));
    struct TCase {
        const char* Name;
        int32_t Paragraph;
        const char16_t* Chosen;
    };
    const TCase cases[] = {
        {"before them all: the first by position", 0, u"zeta"},
        {"on a bookmark's start", 1, u"zeta"},
        {"between two", 2, u"zeta"},
        {"after the last", 4, u"alpha"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetCaret(c.Paragraph, 0);
        const int32_t line = BookmarkAtCaret(*Doc, byName);
        ASSERT_GE(line, 0);
        EXPECT_EQ(byName.Names[size_t(line)], c.Chosen);
    }
}

TEST_F(TBookmarkPanelTest, NoBookmarkChoosesNothing)
{
    SetText({u"rien"});
    const TBookmarkListing listing = ListBookmarks(*Doc, true);
    EXPECT_TRUE(listing.Names.empty());
    EXPECT_EQ(BookmarkAtCaret(*Doc, listing), -1);
}

} // namespace
} // namespace panels::lists
