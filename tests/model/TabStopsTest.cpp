/*
 * Checks how tab stops are packed into single integers, gathered in tables, shared through a
 * manager and turned into the stops a paragraph uses. The first two tests work on free functions
 * and plain tables, and the later ones go through a TTabManager, which hands out an index for a
 * table. PrepareParagraphTabs leaves its result in the manager's scratch table, so the last test
 * prepares the paragraph again after a change to its format and only then reads Scratch.
 */
#include "ModelTestSupport.h"

#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TabStops.h"

#include <gtest/gtest.h>

using namespace model;

TEST(TabStopsTest, KindCodesOutOfRangeReadAsLeftStops)
{
    const struct {
        int Code;
        TabKind Kind;
    } cases[] = {{0, TabKind::Left}, {2, TabKind::Right}, {4, TabKind::Bar},   {6, TabKind::List},
                 {7, TabKind::Left}, {15, TabKind::Left}, {-1, TabKind::Left}, {255, TabKind::Left}};
    for (const auto& c : cases)
        EXPECT_EQ(TabKindFromCode(c.Code), c.Kind) << c.Code;
    // A packed stop whose kind bits hold no kind (a damaged table) is a left stop.
    const uint32_t damaged = (uint32_t(9) << 24) | 1440;
    // The 9 is placed from bit 24 up, clear of the position in the lower bits, so the kind falls
    // back to left while 1440 still reads back unchanged.
    EXPECT_EQ(TabStopKind(damaged), TabKind::Left);
    EXPECT_EQ(UnpackTabStop(damaged).Kind, TabKind::Left);
    EXPECT_EQ(UnpackTabStop(damaged).Position, 1440);
}

TEST(TabStopsTest, PackingAndTables)
{
    // Positions 0 and -40 are both raised to 15 when packed.
    EXPECT_EQ(UnpackTabStop(PackTabStop(0, TabKind::Right, 1)).Position, 15);
    EXPECT_EQ(UnpackTabStop(PackTabStop(-40, TabKind::Left, 0)).Position, 15);
    const TTabStop s = UnpackTabStop(PackTabStop(2000, TabKind::Decimal, 5));
    EXPECT_EQ(s.Position, 2000);
    EXPECT_EQ(s.Kind, TabKind::Decimal);
    EXPECT_EQ(s.Leader, 5);

    TTabTable table;
    for (int i = 1; i <= 51; ++i)
        AddTabStop(table, i * 100, TabKind::Left, 0);
    EXPECT_EQ(table.size(), 50u); // the 51st is ignored
    // Position 100 is already in the full table; adding it again must not make the table grow
    // either.
    AddTabStop(table, 100, TabKind::Left, 0);
    EXPECT_EQ(table.size(), 50u);

    TTabTable t;
    AddTabStop(t, 3000, TabKind::Left, 0);
    AddTabStop(t, 1000, TabKind::Bar, 0);
    AddTabStop(t, 1000, TabKind::Center, 0);
    // Before sorting, the bar stop at 1000 has index 1 and the centre stop index 2: the search
    // answers with the later of the two.
    EXPECT_EQ(FindTabStopAt(t, 1000), 2);
    SortTabStops(t);
    EXPECT_EQ(TabStopKind(t[0]), TabKind::Bar); // equal positions keep their order
    // The bar stop now comes first, yet the next stop from 0 is the centre one: a bar does not
    // catch a tab. The search is strict, so from 1000 it goes on to 3000, and past the last stop
    // it gives 16777215, the largest 24-bit number.
    EXPECT_EQ(TabStopPosition(NextTabStop(t, 0)), 1000);
    EXPECT_EQ(TabStopKind(NextTabStop(t, 0)), TabKind::Center);
    EXPECT_EQ(TabStopPosition(NextTabStop(t, 1000)), 3000);
    EXPECT_EQ(TabStopPosition(NextTabStop(t, 3000)), 16777215);
    // One call removes one stop, so the two stops at 1000 need two calls.
    RemoveTabStopAt(t, 1000);
    EXPECT_TRUE(HasTabStopAt(t, 1000));
    RemoveTabStopAt(t, 1000);
    EXPECT_FALSE(HasTabStopAt(t, 1000));
}

TEST(TabStopsTest, InterningSharesTables)
{
    TTabManager manager;
    EXPECT_EQ(manager.InternTable({}), 0);
    TTabTable a;
    AddTabStop(a, 720, TabKind::Left, 0);
    AddTabStop(a, 1440, TabKind::Left, 0);
    const int32_t first = manager.InternTable(a);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(manager.InternTable(a), first);
    // The order of the stops counts: the same two stops reversed are another table and get the
    // next index.
    TTabTable reversed{a[1], a[0]};
    EXPECT_EQ(manager.InternTable(reversed), 2);
    EXPECT_TRUE(manager.Table(99).empty());
}

TEST(TabStopsTest, EffectiveStopsOfParagraphs)
{
    TDoc doc;
    TPar& par = AddTextParagraph(doc, u"a");
    TTabManager manager;
    manager.PrepareParagraphTabs(par);
    const TTabTable& defaults = manager.Scratch();
    // Default stops fall at multiples of 720, and 44 x 720 = 31680.
    ASSERT_EQ(defaults.size(), 44u);
    EXPECT_EQ(TabStopPosition(defaults.front()), 720);
    EXPECT_EQ(TabStopPosition(defaults.back()), 31680);

    // Index 0 stays "no stops" for the formats that name it, whatever the scratch holds.
    EXPECT_TRUE(manager.Table(0).empty());

    TTabTable bar;
    AddTabStop(bar, 1000, TabKind::Bar, 0);
    par.Format().TabTable = int16_t(manager.InternTable(bar));
    manager.PrepareParagraphTabs(par);
    // A table with nothing but a bar stop leaves the default stops in place from the first one on.
    EXPECT_EQ(TabStopPosition(manager.Scratch().front()), 720);

    TTabTable one;
    AddTabStop(one, 5000, TabKind::Left, 0);
    par.Format().TabTable = int16_t(manager.InternTable(one));
    manager.PrepareParagraphTabs(par);
    ASSERT_GE(manager.Scratch().size(), 3u);
    // Default stops resume at the first multiple of 720 past the paragraph's own stop: 7 x 720 =
    // 5040, then 8 x 720 = 5760.
    EXPECT_EQ(TabStopPosition(manager.Scratch()[0]), 5000);
    EXPECT_EQ(TabStopPosition(manager.Scratch()[1]), 5040);
    EXPECT_EQ(TabStopPosition(manager.Scratch()[2]), 5760);

    // Another right indent with the same table gives other default stops.
    par.Format().RightIndent = 2000;
    manager.PrepareParagraphTabs(par);
    // The right indent takes 2000 off the last default position: 31680 - 2000 = 29680.
    EXPECT_LE(TabStopPosition(manager.Scratch().back()), 29680);
    // A width of 0 is not taken over: the document still answers 720.
    doc.SetDefaultTabWidth(0);
    EXPECT_EQ(doc.DefaultTabWidth(), 720);
}
