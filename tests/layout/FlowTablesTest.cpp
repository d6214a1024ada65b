/*
 * Checks how PrepareTableRows settles the width of borders that table cells share and writes it to
 * the ResolvedWidth entry of each border's Extra. Neighbouring borders take the widest width among
 * them, both along vertical cell edges and where one row meets the next.
 */
#include "layout/FlowInternal.h"

#include "model/BorderSets.h"
#include "model/TTableRow.h"
#include "tests/layout/FlowTestSupport.h"

#include <gtest/gtest.h>

using namespace model;
using namespace layout;

namespace {

using TFlowTablesTest = TLayoutFixture;

TEST_F(TFlowTablesTest, EdgesNearlyTheSameShareTheWidestBorder)
{
    struct TCase {
        const char* Name;
        int32_t SecondRowRight;
        int32_t Expected;
    };
    // Edges count as one up to 3 twips apart. At 1000 and 1003 the thin border takes the 40 of the
    // wide one; at 1004 it keeps its own 20.
    const TCase cases[] = {{"3 twips apart", 1003, 40}, {"4 twips apart", 1004, 20}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TTableRow*> rows = Table(2, 1);
        rows[0]->Record.Cells[0].Right = 1000;
        rows[1]->Record.Cells[0].Right = c.SecondRowRight;
        TBorder& thin = rows[0]->Record.Cells[0].Borders[2];
        thin.Width = 20;
        thin.Style = 1;
        TBorder& wide = rows[1]->Record.Cells[0].Borders[2];
        wide.Width = 40;
        wide.Style = 1;
        PrepareTableRows(*Doc, 9000, rows);
        EXPECT_EQ(thin.Extra[BorderExtra::ResolvedWidth], c.Expected);
        EXPECT_EQ(wide.Extra[BorderExtra::ResolvedWidth], 40);
    }
}

TEST_F(TFlowTablesTest, RowBoundariesTakeTheWidestBorderAboveOrBelow)
{
    std::vector<TTableRow*> rows = Table(2, 1);
    TBorder& bottom = rows[0]->Record.Cells[0].Borders[3];
    bottom.Width = 30;
    bottom.Style = 1;
    TBorder& top = rows[1]->Record.Cells[0].Borders[1];
    top.Width = 10;
    top.Style = 1;
    // This is the widest border of the table, but without a style it resolves to 0. The boundary
    // between the rows takes 30, the larger of 30 and 10, on both sides.
    TBorder& none = rows[1]->Record.Cells[0].Borders[3];
    none.Width = 50;
    none.Style = NoBorderStyle;
    PrepareTableRows(*Doc, 9000, rows);
    EXPECT_EQ(bottom.Extra[BorderExtra::ResolvedWidth], 30);
    EXPECT_EQ(top.Extra[BorderExtra::ResolvedWidth], 30);
    EXPECT_EQ(none.Extra[BorderExtra::ResolvedWidth], 0) << "a border without style counts nothing";
}

} // namespace
