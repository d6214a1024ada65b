#include "layout/Flow.h"

#include "layout/DocLayout.h"
#include "layout/LayoutCheck.h"
#include "layout/Pagination.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "tests/layout/FlowTestSupport.h"

#include <gtest/gtest.h>

using namespace model;
using namespace layout;

namespace {

using TFlowTest = TLayoutFixture;

TEST_F(TFlowTest, LinesFillPagesInOrder)
{
    SetBodyLines(8);
    Lines(5);
    Lines(5);
    Lines(5);
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(MainLinesOf(0), "0.0 0.1 0.2 0.3 0.4 1.0 1.1 1.2");
    EXPECT_EQ(MainLinesOf(1), "1.3 1.4 2.0 2.1 2.2 2.3 2.4");
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::FullyPaginated));
    EXPECT_TRUE(IsLayoutComplete(*Doc));
}

struct TWidowCase {
    const char* Name;
    int32_t Before;    // lines of the paragraph before
    bool Widow;
    bool KeepTogether;
    const char* FirstPage;
};

TEST_F(TFlowTest, WidowsOrphansAndParagraphsKeptTogether)
{
    const TWidowCase cases[] = {
        {"one of five fits: with widow control the paragraph moves", 7, true, false, "0.0 0.1 0.2 0.3 0.4 0.5 0.6"},
        {"one of five fits: without widow control it stays", 7, false, false, "0.0 0.1 0.2 0.3 0.4 0.5 0.6 1.0"},
        {"four of five fit: three stay, two go on", 4, true, false, "0.0 0.1 0.2 0.3 1.0 1.1 1.2"},
        {"four of five fit without widow control", 4, false, false, "0.0 0.1 0.2 0.3 1.0 1.1 1.2 1.3"},
        {"kept together: moves whole", 4, false, true, "0.0 0.1 0.2 0.3"},
    };
    for (const TWidowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        SetBodyLines(8);
        Lines(c.Before);
        TPar& par = Lines(5);
        par.Format().WidowControl = c.Widow ? 1 : 0;
        par.Format().KeepTogether = c.KeepTogether ? 1 : 0;
        Paginate(*Doc, 0, 100);
        EXPECT_EQ(MainLinesOf(0), c.FirstPage);
        EXPECT_EQ(PageOfLine(1, 4), 1);
    }
}

TEST_F(TFlowTest, KeepingTogetherInAnEmptyBoxLeavesTheParagraphThere)
{
    SetBodyLines(3);
    TPar& par = Lines(5);
    par.Format().KeepTogether = 1;
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(MainLinesOf(0), "0.0 0.1 0.2");
    EXPECT_EQ(MainLinesOf(1), "0.3 0.4");
}

TEST_F(TFlowTest, AHeadingKeptWithTheNextParagraphFollowsIt)
{
    SetBodyLines(8);
    Lines(7);
    TPar& heading = Lines(1);
    heading.Format().KeepWithNext = 1;
    Lines(3);
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(PageOfLine(1, 0), 1) << "the heading goes to the next page with the paragraph";
    EXPECT_EQ(MainLinesOf(1), "1.0 2.0 2.1 2.2");
}

TEST_F(TFlowTest, AHeadingFirstOnItsPageStaysThere)
{
    SetBodyLines(3);
    TPar& heading = Lines(3);
    heading.Format().KeepWithNext = 1;
    Lines(2);
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(MainLinesOf(0), "0.0 0.1 0.2");
    EXPECT_EQ(MainLinesOf(1), "1.0 1.1");
}

} // namespace
