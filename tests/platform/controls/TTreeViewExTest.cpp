/*
 * Drives a tree view through its public surface and checks the layout, scrolling, clicks, lifetime
 * and painting that result. The fixture builds a tree on a new form and gives it a height budget
 * counted in lines; a test then attaches its variables or handlers and calls RefreshContent, which
 * lays out the text box and bars that the assertions read. The top line and left offset live in
 * the test's own integers, which the view reads and writes through pointers. Clicks are simulated
 * by handing the text box's link callback a link looked up by number.
 */
#include "platform/controls/TTreeViewEx.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Paint.h"
#include "platform/controls/THyperBox.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <string>

namespace uitest {
namespace {

/// A tree view on a form with `count` top-level nodes "Nœud 0" … (ids 0 …); node 2 holds node 100,
/// which holds node 101.
class TTreeViewExTest : public UiTest {
protected:
    // The tree comes back without a refresh, because the tests still set variables or a selection
    // that the refresh has to see. The height of 50 is only a start: the real one follows from
    // MaxHeight. With more than 2 top-level nodes the nested ones add two lines, so 12 nodes make
    // 14 lines.
    TTreeViewEx* NewTree(int32_t count, int32_t width, int32_t lines)
    {
        auto* tree = new TTreeViewEx(m_owner.get());
        tree->SetParent(NewForm());
        tree->SetBounds(10, 10, width, 50);
        for (int32_t i = 0; i < count; ++i) {
            TTreeNodeEx* node = tree->Root().AddChild();
            node->Text = "Nœud " + std::to_string(i);
            node->Id = i;
            node->Parent = &tree->Root();
            if (i == 2) {
                TTreeNodeEx* child = node->AddChild();
                child->Text = "Sous-nœud";
                child->Id = 100;
                child->Parent = node;
                TTreeNodeEx* grandChild = child->AddChild();
                grandChild->Text = "Petit";
                grandChild->Id = 101;
                grandChild->Parent = child;
            }
        }
        tree->MaxHeight = HeightFor(*tree, lines);
        return tree;
    }
    /// The budget that holds exactly `lines` lines without a horizontal bar.
    static int32_t HeightFor(TTreeViewEx& tree, int32_t lines)
    {
        // The 2 is the frame, one pixel above and one below. The view's own height is summed from
        // the same parts, so without a horizontal bar a budget of 5 lines is used up exactly by 5
        // visible ones.
        return 2 * tree.TextBox()->TopMargin() + 2 + lines * tree.TextBox()->GetLineHeight();
    }
    // The number is a node's id for its caption and -1 - id for its expander, so -3 is the
    // expander of node 2. The result points into the box's link list; look it up again after
    // anything that rebuilds the text.
    static const THyperBoxHLink* LinkNumbered(TTreeViewEx& tree, int32_t number)
    {
        for (const THyperBoxHLink& link : tree.TextBox()->Links())
            if (link.Number1 == number)
                return &link;
        return nullptr;
    }
    // A failed lookup ends this helper but not the calling test, which goes on to its own checks.
    // The x of 7 is the figure that the change events report.
    static void Click(TTreeViewEx& tree, int32_t number, bool doubleClick = false)
    {
        const THyperBoxHLink* link = LinkNumbered(tree, number);
        ASSERT_NE(link, nullptr) << "no link " << number;
        tree.TextBox()->OnLinkClick(link, {7, 9}, doubleClick);
    }
};

} // namespace

TEST_F(TTreeViewExTest, KeepsWholeLinesAndShowsABarOnlyWhereTheTextDoesNotFit)
{
    struct TCase {
        const char* Name;
        int32_t Nodes;
        int32_t Width;
        int32_t BudgetLines;
        bool Vert;
        bool Horz;
        // -1 means that the count depends on the height of the horizontal bar and is worked out in
        // the loop.
        int32_t Visible;
    };
    // Five nodes show six lines (node 2 and its child), seven with the grandchild.
    const TCase cases[] = {
        {"everything fits", 5, 300, 10, false, false, 10},
        {"more lines than the budget", 12, 300, 5, true, false, 5},
        {"too narrow: the horizontal bar takes a line's room", 3, 30, 10, false, true, -1},
        {"too narrow and too long", 12, 30, 5, true, true, -1},
    };
    // Visible counts the lines the box has room for, not the lines of text: the first case has 7
    // lines of text and still gives 10. In the third, 3 nodes make 5 lines, which fit even after
    // the horizontal bar takes its share, so the vertical bar stays hidden.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t top = 0;
        TTreeViewEx* tree = NewTree(c.Nodes, c.Width, c.BudgetLines);
        tree->TopLineVar = &top;
        tree->RefreshContent();
        THyperBox& box = *tree->TextBox();
        const int32_t lineHeight = box.GetLineHeight();
        const int32_t barHeight = HScrollHeight();
        // The division drops the part of a line that is left over. With a line height of 13, a bar
        // of 17 and a budget of 10 lines, 130 - 17 = 113 gives 8 lines, and the view ends up 9
        // pixels lower than its budget allows.
        const int32_t expectedVisible =
            c.Visible >= 0 ? c.Visible : (tree->MaxHeight - 2 * box.TopMargin() - barHeight - 2) / lineHeight;
        EXPECT_EQ(box.VisibleLines, expectedVisible);
        EXPECT_EQ(tree->VertBar()->Visible(), c.Vert);
        EXPECT_EQ(tree->HorzBar()->Visible(), c.Horz);
        EXPECT_EQ(box.Height(), lineHeight * expectedVisible + box.TopMargin());
        EXPECT_EQ(tree->Height(), (c.Horz ? barHeight : 0) + box.Height() + box.TopMargin() + 2);
        EXPECT_LE(tree->Height(), tree->MaxHeight);
        EXPECT_EQ(box.Left(), 1);
        // The frame takes one pixel on either side, so a width of 300 leaves 298 when there is no
        // vertical bar.
        EXPECT_EQ(box.Width(), c.Width - (c.Vert ? VScrollWidth() : 0) - 2);
        if (c.Vert) {
            EXPECT_EQ(tree->VertBar()->Max, int32_t(box.Lines().size()));
            EXPECT_EQ(tree->VertBar()->PageSize, expectedVisible);
            EXPECT_EQ(tree->VertBar()->Left(), c.Width - VScrollWidth() - 1);
        }
        if (c.Horz) {
            // Max covers the text with padding at both ends and PageSize the part that shows, so
            // their difference is the furthest the text can be moved.
            // BarsMoveTheTextAndTheOwnersVariables computes its limit from the same parts.
            EXPECT_EQ(tree->HorzBar()->Max, box.MaxLineWidth() + 2 * InterfaceMetrics().TextPadding);
            EXPECT_EQ(tree->HorzBar()->PageSize, box.Width());
            EXPECT_EQ(tree->HorzBar()->Top(), tree->Height() - barHeight - 1);
        }
    }
}

TEST_F(TTreeViewExTest, ScrollsTheOwnersTopLineIntoView)
{
    TTreeViewEx* tree = NewTree(12, 300, 4);
    int32_t top = 0;
    tree->TopLineVar = &top;
    tree->RefreshContent();
    ASSERT_EQ(tree->TextBox()->VisibleLines, 4);
    struct TStep {
        const char* Name;
        int32_t Id;
        int32_t Top;
    };
    // Lines: 0 1 2 100 101 3 4 … 11 (14 lines).
    const TStep steps[] = {
        {"a visible line stays", 1, 0},
        {"below: it becomes the last visible line", 4, 3},
        {"the grandchild", 101, 3},
        {"an absent id changes nothing", 77, 3},
        {"above: it becomes the first", 0, 0},
        {"the last node", 11, 10},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Name);
        tree->ScrollIntoView(s.Id);
        EXPECT_EQ(top, s.Top);
        EXPECT_EQ(tree->TextBox()->TopLine(), s.Top);
    }
    // Hiding nodes 100 and 101 leaves 12 lines, so the largest top is 12 - 4 = 8, down from 10.
    // The refresh rebuilds the lines and writes the corrected top back to the variable.
    tree->Root().FindById(2)->Collapsed = true;
    tree->RefreshContent();
    EXPECT_EQ(top, 8) << "the top line is clamped to the shorter tree";
    tree->ScrollIntoView(101);
    EXPECT_EQ(top, 8) << "a node under a collapsed node is not scrolled to";

    TTreeViewEx* fixed = NewTree(12, 300, 4);
    fixed->RefreshContent();
    fixed->ScrollIntoView(11);
    EXPECT_EQ(fixed->TextBox()->TopLine(), 0) << "without the owner's variable the view never scrolls";
}

TEST_F(TTreeViewExTest, BarsMoveTheTextAndTheOwnersVariables)
{
    TTreeViewEx* tree = NewTree(12, 40, 5);
    int32_t top = 0, left = 0;
    tree->TopLineVar = &top;
    tree->LeftOffsetVar = &left;
    tree->RefreshContent();
    ASSERT_TRUE(tree->VertBar()->Visible());
    ASSERT_TRUE(tree->HorzBar()->Visible());
    // Moving a bar reaches both the owner's variable and the text box without a refresh in
    // between.
    tree->VertBar()->SetPosition(3);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(tree->TextBox()->TopLine(), 3);
    tree->HorzBar()->SetPosition(10);
    // The offset is the negated bar position: moving the bar to 10 shifts the text 10 pixels to
    // the left.
    EXPECT_EQ(left, -10);
    EXPECT_EQ(tree->TextBox()->XOffset, -10);
    EXPECT_EQ(tree->HorzBar()->SmallChange, 2 * InterfaceMetrics().PaddingUnit);

    // An offset past the text's end is limited to what the text needs.
    left = -100000;
    // The refresh takes the offset from the variable, limits it and writes it back, so that
    // variable, box and bar agree. With, say, 90 pixels of text, a padding of 4 and a box 21 wide,
    // the limit is 98 - 21 = 77.
    tree->RefreshContent();
    const int32_t limit =
        2 * InterfaceMetrics().TextPadding + tree->TextBox()->MaxLineWidth() - tree->TextBox()->Width();
    EXPECT_EQ(left, -limit);
    EXPECT_EQ(tree->TextBox()->XOffset, -limit);
    EXPECT_EQ(tree->HorzBar()->Position, limit);
}

TEST_F(TTreeViewExTest, LinkClicksSelectExpandAndReport)
{
    TTreeViewEx* tree = NewTree(4, 300, 10);
    std::vector<std::string> events;
    // SelectedId already holds the new id when this handler runs, which is why the event text can
    // be built from it.
    tree->OnChange = [&](TComponent*, host::TPoint point) {
        events.push_back("change " + std::to_string(tree->SelectedId) + " at " + std::to_string(point.X));
    };
    tree->OnDblClick = [&](TComponent*) {
        events.push_back("double");
    };
    tree->OnExpand = [&](TComponent*) {
        events.push_back("expand");
    };
    // The selection starts two levels below node 2, so collapsing that node hides it.
    tree->SelectedId = 101;
    tree->RefreshContent();

    // Collapsing an ancestor of the selection selects the collapsed node without a change event.
    Click(*tree, -2 - 1);
    EXPECT_TRUE(tree->Root().FindById(2)->Collapsed);
    EXPECT_EQ(tree->SelectedId, 2);
    EXPECT_EQ(events, std::vector<std::string>{"expand"});
    EXPECT_EQ(LinkNumbered(*tree, 100), nullptr) << "the text was rebuilt";

    events.clear();
    // The second click on node 3 finds it selected and reports nothing. A double click on an
    // unselected node reports the change first and the double click after it; on a selected node
    // it reports just the double click.
    Click(*tree, 3);
    Click(*tree, 3);
    Click(*tree, 1, true);
    Click(*tree, 1, true);
    EXPECT_EQ(events, (std::vector<std::string>{"change 3 at 7", "change 1 at 7", "double", "double"}));

    // Expanding again leaves the selection where it is.
    events.clear();
    Click(*tree, -2 - 1);
    EXPECT_FALSE(tree->Root().FindById(2)->Collapsed);
    EXPECT_EQ(tree->SelectedId, 1);
    EXPECT_EQ(events, std::vector<std::string>{"expand"});
    EXPECT_EQ(tree->LineOfNode(101), 4);
}

TEST_F(TTreeViewExTest, AHandlerMayFreeTheViewOnADoubleClick)
{
    TTreeViewEx* tree = NewTree(3, 300, 10);
    tree->RefreshContent();
    bool freed = false;
    tree->OnDblClick = [&](TComponent*) {
        delete tree;
        freed = true;
    };
    const THyperBoxHLink* link = LinkNumbered(*tree, 1);
    ASSERT_NE(link, nullptr);
    THyperBox* box = tree->TextBox();
    // The view is freed inside this call. Nothing after it may touch tree, link or box; the local
    // flag alone tells that the handler ran.
    box->OnLinkClick(link, {1, 1}, true);
    EXPECT_TRUE(freed);
}

TEST_F(TTreeViewExTest, PaintsAFrameInTheModesFrameColour)
{
    TTreeViewEx* tree = NewTree(3, 200, 10);
    tree->SetColor(graphics::TColor(0x123456));
    tree->RefreshContent();
    ASSERT_TRUE(tree->HasWindow());
    // Painting is forced here so that the grab does not depend on the message loop having run.
    host::UpdateWindow(tree->Handle());
    const auto shown = host::GrabWindow(tree->Handle());
    ASSERT_NE(shown, nullptr);
    const uint32_t frame = InterfaceColors().FrameBrush;
    // The four samples lie on the outermost rows and columns, away from the corners; with a width
    // of 200 the last column is 199.
    EXPECT_EQ(host::PixelToColor(shown->Row(0)[50]), frame);
    EXPECT_EQ(host::PixelToColor(shown->Row(tree->Height() - 1)[50]), frame);
    EXPECT_EQ(host::PixelToColor(shown->Row(5)[0]), frame);
    EXPECT_EQ(host::PixelToColor(shown->Row(5)[199]), frame);
    // Inside the frame the height is that of the text box plus one TopMargin. The box leaves that
    // margin uncovered, so the row just above the bottom frame shows the view's own colour.
    EXPECT_EQ(host::PixelToColor(shown->Row(tree->Height() - 2)[50]), 0x123456u) << "below the text box";
}

} // namespace uitest
