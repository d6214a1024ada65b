// The data of a drag out as the desktop's drag protocol reads it: kept when the drag ends, and the
// effect offered when no key is held.

#include "host/dnd/DragDrop.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/// A source whose types render from a table; "image/png" cannot be made.
class TTableSource final : public host::TDragSourceData {
public:
    std::map<std::string, std::string> Made{{"text/plain;charset=utf-8", "Mobile"},
                                            {"text/html", "<b>Mobile</b>"}};
    std::vector<std::string> Types() override
    {
        return {"text/plain;charset=utf-8", "image/png", "text/html"};
    }
    bool Render(std::string_view type, std::string& out) override
    {
        ++Renders;
        const auto it = Made.find(std::string(type));
        if (it == Made.end())
            return false;
        out = it->second;
        return true;
    }
    int Renders = 0;
};

TEST(DragSourceTest, ASnapshotKeepsWhatTheSourceMadeWhenTheDragEnded)
{
    TTableSource source;
    const auto made = host::SnapshotDragData(source);
    // What the source holds afterwards (a move deleted its selection) no longer matters.
    source.Made.clear();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], (std::pair<std::string, std::string>{"text/plain;charset=utf-8", "Mobile"}));
    EXPECT_EQ(made[1], (std::pair<std::string, std::string>{"text/html", "<b>Mobile</b>"}));
    EXPECT_EQ(source.Renders, 3) << "each type made once";
}

TEST(DragSourceTest, WithoutKeysADragMovesWhenItMay)
{
    using namespace host::DropEffect;
    EXPECT_EQ(host::DefaultDragEffect(Copy | Move), Move);
    EXPECT_EQ(host::DefaultDragEffect(Copy | Link), Copy);
    EXPECT_EQ(host::DefaultDragEffect(Link), Link);
    EXPECT_EQ(host::DefaultDragEffect(None), None);
}

} // namespace
