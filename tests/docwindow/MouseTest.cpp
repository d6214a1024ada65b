// Presses, moves, releases and selection drags of the document window's mouse.

#include "DocWindowTestSupport.h"

#include "docwindow/input/MouseInternal.h"

#include "docwindow/RulerGrid.h"
#include "docwindow/input/Mouse.h"
#include "docwindow/input/TableDrags.h"
#include "docwindow/view/LineGeometry.h"
#include "editing/Undo.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Painting.h"
#include "model/TCompoundFragment.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "model/Units.h"
#include "platform/CommandIds.h"
#include "editing/SoundIds.h"

namespace dwtest {
namespace {

using platform::TCommandId;

using docwindow::TDocForm;
using host::TPoint;
using host::TPointerAction;
using host::TPointerButton;

// Plays mouse input into the document window and checks the selection, text, scroll position and
// recorded commands that result. Most tests take a window point from PointOf or a layout
// rectangle, send presses, moves and releases with MouseAt, and look at the form's ModeWord to see
// which kind of drag has begun. Some call a handler or a scroll tick directly, so that no timer or
// exact hit is needed. The tests at the end need no window: they check the snapping and table
// border arithmetic on plain numbers.
class MouseTest : public TDocWindowTest {
protected:
    void Click(TDocForm& form, TPoint point, uint32_t modifiers = 0)
    {
        MouseAt(form, TPointerAction::Press, point, modifiers);
        MouseAt(form, TPointerAction::Release, point, modifiers);
    }
    /// A paragraph's index by its text.
    static int32_t Find(model::TDoc& doc, std::u16string_view text)
    {
        for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
            if (Text(doc, p) == text)
                return p;
        // No paragraph has this text. Callers assert on the result before using it as an index.
        return -1;
    }
};

// One click must give one ZoomStep command, press and release together. The keys choose the step,
// 25, 10 or 100, with Ctrl deciding when Shift is down too; the button chooses the direction, 1
// for left and -1 for right.
TEST_F(MouseTest, TheMagnifierZoomsByTheStepOfTheKeysHeld)
{
    model::TDoc& doc = Open(Rtf({"Bonjour tout le monde"}));
    TDocForm& form = Form(doc);
    docwindow::SetMouseTool(docwindow::TMouseTool::Magnifier);
    struct TCase {
        const char* Name;
        uint32_t Modifiers;
        int32_t Step;
    };
    const TCase cases[] = {
        {"plain", 0, 25},
        {"Ctrl", host::MOD_CONTROL, 10},
        {"Shift", host::MOD_SHIFT, 100},
        {"Ctrl wins over Shift", host::MOD_CONTROL | host::MOD_SHIFT, 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MouseShell.ParamCommands.clear();
        Click(form, PointOf(doc, 0, 2), c.Modifiers);
        ASSERT_EQ(MouseShell.ParamCommands.size(), 1u);
        EXPECT_EQ(MouseShell.ParamCommands[0].first, TCommandId::ZoomStep);
        EXPECT_EQ(MouseShell.ParamCommands[0].second.Step, c.Step);
        EXPECT_EQ(MouseShell.ParamCommands[0].second.Direction, 1);
        EXPECT_EQ(MouseShell.ParamCommands[0].second.Page, 0);
    }
    MouseShell.ParamCommands.clear();
    MouseAt(form, TPointerAction::Press, PointOf(doc, 0, 2), 0, TPointerButton::Right);
    MouseAt(form, TPointerAction::Release, PointOf(doc, 0, 2), 0, TPointerButton::Right);
    ASSERT_EQ(MouseShell.ParamCommands.size(), 1u);
    EXPECT_EQ(MouseShell.ParamCommands[0].second.Direction, -1);
    EXPECT_EQ(Shell.Sounds.back(), editing::TSoundId::MagnifierZoomOut);
}

TEST_F(MouseTest, ThePickerAddsTheFormatUnderThePointAndReturnsToTheNormalTool)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    TDocForm& form = Form(doc);
    docwindow::SetMouseTool(docwindow::TMouseTool::FormatPicker);
    // Two pixels inside the view's lower right corner there is no text. The miss must also leave
    // the picker active, since the next click still has to pick.
    Click(form, {form.ViewRect.Right - 2, form.ViewRect.Bottom - 2});
    EXPECT_EQ(MouseShell.PickedFormats, 0) << "no text under the point";
    Click(form, PointOf(doc, 0, 3));
    EXPECT_EQ(MouseShell.PickedFormats, 1);
    ASSERT_FALSE(Shell.Commands.empty());
    EXPECT_EQ(Shell.Commands.back(), TCommandId::MouseNormal);
}

// A polygon needs three corners to enclose an area. The default outline goes from four points to
// three, while a triangle refuses the deletion and keeps its points. In both cases the press must
// not start dragging the vertex either.
TEST_F(MouseTest, CtrlOnAWrapVertexDeletesItOnlyWhileThreeRemain)
{
    const std::string png = "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                            "0000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082";
    const std::string shape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2880\\shpbottom1440\\shpwr4"
                              "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " +
                              png + "}}}}}";
    model::TDoc& doc = Open(Rtf({shape + "Bonjour tout le monde"}));
    ASSERT_EQ(doc.Shapes().All().size(), 1u);
    model::TShape* s = doc.Shapes().All()[0].get();
    layout::DocPaint(doc).WrapPolygonShape = s;
    TDocForm& form = Form(doc);
    docwindow::TDocHitInfo hit;
    // The hit is built by hand: no paragraph, just a vertex of the wrap outline. This avoids
    // having to find the vertex's exact pixel in the window.
    hit.CaretPos.Paragraph = docwindow::NoParagraph;
    hit.WrapVertex = 1;
    struct TCase {
        const char* Name;
        std::vector<host::TPoint> Polygon;
        size_t After;
    };
    const TCase cases[] = {
        {"the default square loses one", {}, 3},
        {"a triangle keeps its three", {{0, 0}, {21600, 0}, {0, 21600}}, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        s->Props().WrapPolygon = c.Polygon;
        form.DispatchLeftPress(hit, host::MK_LBUTTON | host::MK_CONTROL, {0, 0}, false);
        // An empty polygon means that the default one applies, so the default is measured when the
        // shape has none of its own.
        const std::vector<host::TPoint>& after =
            s->Props().HasWrapPolygon() ? s->Props().WrapPolygon : model::DefaultWrapPolygon();
        EXPECT_EQ(after.size(), c.After);
        EXPECT_EQ(form.ModeWord & docwindow::mm::WrapPointDrag, 0u);
    }
}

TEST_F(MouseTest, ThreePressesSelectTheParagraphTheStoryOrTheTable)
{
    const std::string table = "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Un\\cell Deux\\cell\\row";
    model::TDoc& doc = Open(Rtf({"Premier paragraphe assez long", "Second", "Fin"}, table));
    TDocForm& form = Form(doc);
    // The double click stands for the first two presses and the press after it is the third. What
    // gets selected depends on the point alone.
    const auto triple = [&](TPoint point) {
        MouseAt(form, TPointerAction::DoubleClick, point);
        MouseAt(form, TPointerAction::Press, point);
        MouseAt(form, TPointerAction::Release, point);
    };
    const int32_t first = Find(doc, u"Premier paragraphe assez long");
    ASSERT_GE(first, 0);
    triple(PointOf(doc, first, 3));
    EXPECT_EQ(SelectionText(doc), std::to_string(first) + ":0-" + std::to_string(first) + ":" +
                                      std::to_string(doc.ParagraphLength(first)));
    // The selection bar: the whole story.
    triple(PointOf(doc, first, 0, -20));
    model::TDocRange story;
    doc.CurrentStoryRange(story);
    ASSERT_TRUE(doc.Select().HasSelection());
    EXPECT_TRUE(model::SamePosition(doc.Select().Ranges().GetRange(0).Start, story.Start));
    EXPECT_TRUE(model::SamePosition(doc.Select().Ranges().LastRange().End, story.End));
    // The cell strip: the table.
    const int32_t un = Find(doc, u"Un");
    ASSERT_GE(un, 0);
    auto* cell = static_cast<layout::TCellBox*>(
        layout::TBox::From(doc.Paragraph(un)->GetLine(0)->Box)->EnclosingCell());
    ASSERT_NE(cell, nullptr);
    const host::TRect r = docwindow::ViewRectOf(cell);
    // Three pixels in from the cell's left edge, at half its height, lies the strip before the
    // cell's text. A point on the text itself would select the paragraph instead.
    triple(form.ViewToWindow({r.Left + 3, r.Top + r.Height() / 2}));
    model::TDocRange tableRange;
    doc.TableRange(un, tableRange);
    ASSERT_TRUE(doc.Select().HasSelection());
    EXPECT_EQ(doc.Select().Ranges().GetRange(0).Start.Paragraph, tableRange.Start.Paragraph);
    EXPECT_EQ(doc.Select().Ranges().LastRange().End.Paragraph, tableRange.End.Paragraph);
}

TEST_F(MouseTest, AMiddlePressScrollsATwentiethOfTheOffsetBeyondSixteenPixels)
{
    std::vector<std::string> paragraphs(120, "Une ligne de texte pour remplir les pages du document.");
    model::TDoc& doc = Open(Rtf(paragraphs));
    TDocForm& form = Form(doc);
    const TPoint origin{form.ViewRect.Left + 200, form.ViewRect.Top + 200};
    MouseAt(form, TPointerAction::Press, origin, 0, TPointerButton::Middle);
    EXPECT_NE(form.ModeWord & docwindow::mm::AutoScroll, 0u);
    struct TCase {
        const char* Name;
        TPoint Offset;
        TPoint Step;
    };
    // The step is a twentieth of the whole offset, not of the part beyond 16: 40 / 20 = 2 and 100
    // / 20 = 5. Each axis is judged by itself, so 10 to the right adds nothing while 40 down
    // scrolls. An offset of exactly 16 still counts as within the limit.
    const TCase cases[] = {
        {"40 below, 10 right: down by 2, not sideways", {10, 40}, {0, 2}},
        {"within 16 pixels: nothing", {16, -16}, {0, 0}},
        {"100 below: down by 5", {0, 100}, {0, 5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The step takes the cursor's position on the screen, so the cursor itself is moved and no
        // mouse message is sent.
        host::SetCursorPos(form.ClientToScreen(origin).X + c.Offset.X,
                           form.ClientToScreen(origin).Y + c.Offset.Y);
        // Scrolling adds up from case to case, so each step is measured from where the view stood
        // just before it.
        const TPoint before = doc.View().ScrollOrigin();
        form.MiddleButtonScrollStep();
        EXPECT_EQ(doc.View().ScrollOrigin().X - before.X, c.Step.X);
        EXPECT_EQ(doc.View().ScrollOrigin().Y - before.Y, c.Step.Y);
    }
    MouseAt(form, TPointerAction::Release, origin, 0, TPointerButton::Middle);
    EXPECT_EQ(form.ModeWord & docwindow::mm::AutoScroll, 0u);
}

// A press on selected text may be the start of a drag, so the selection is kept until the release
// tells. After a move of one pixel it counts as a click: the selection goes and the caret lands at
// the pressed character, offset 3.
TEST_F(MouseTest, AReleaseUnderTheDragDistanceCollapsesTheSelection)
{
    model::TDoc& doc = Open(Rtf({"Bonjour tout le monde"}));
    TDocForm& form = Form(doc);
    doc.Select().SetSelection(0, 0, 0, 7, 0);
    doc.Select().SelectionAnchor = {0, 0, 0, 0};
    const TPoint inside = PointOf(doc, 0, 3);
    MouseAt(form, TPointerAction::Press, inside);
    EXPECT_NE(form.ModeWord & docwindow::mm::TextDragPending, 0u);
    MouseAt(form, TPointerAction::Move, {inside.X + 1, inside.Y});
    MouseAt(form, TPointerAction::Release, {inside.X + 1, inside.Y});
    EXPECT_FALSE(doc.Select().HasSelection());
    EXPECT_EQ(doc.Select().Caret.Offset, 3);
}

// "tout" covers offsets 8 to 12 and is dropped at 11, inside itself. The text stays as it was and
// no undo step may appear. The caret goes to 12, one character away, and not to 8, which is three
// away.
TEST_F(MouseTest, AWordDroppedInsideItselfChangesNothing)
{
    model::TDoc& doc = Open(Rtf({"Bonjour tout le monde"}));
    TDocForm& form = Form(doc);
    doc.Select().SetSelection(0, 8, 0, 12, 0);
    doc.Select().SelectionAnchor = {0, 8, 0, 0};
    const int32_t steps = editing::UndoListCount(doc);
    const TPoint from = PointOf(doc, 0, 9), to = PointOf(doc, 0, 11);
    MouseAt(form, TPointerAction::Press, from);
    // Eight pixels each way takes the pointer beyond the drag distance, so the pending press
    // becomes a real drag before it reaches the target.
    MouseAt(form, TPointerAction::Move, {from.X + 8, from.Y + 8});
    MouseAt(form, TPointerAction::Move, to);
    MouseAt(form, TPointerAction::Release, to);
    EXPECT_EQ(Text(doc, 0), u"Bonjour tout le monde");
    EXPECT_EQ(editing::UndoListCount(doc), steps);
    EXPECT_FALSE(doc.Select().HasSelection());
    EXPECT_EQ(doc.Select().Caret.Offset, 12) << "the drop point, taken to the nearer end of the word";
}

TEST_F(MouseTest, AWordDraggedElsewhereMovesAndCtrlCopies)
{
    model::TDoc& doc = Open(Rtf({"Bonjour tout le monde"}));
    TDocForm& form = Form(doc);
    doc.Select().SetSelection(0, 0, 0, 8, 0);
    doc.Select().SelectionAnchor = {0, 0, 0, 0};
    // The selection is "Bonjour " with its space, and offset 16 is where "monde" starts, so the
    // move gives "tout le Bonjour monde" with the spacing intact.
    const TPoint from = PointOf(doc, 0, 2), to = PointOf(doc, 0, 16);
    MouseAt(form, TPointerAction::Press, from);
    MouseAt(form, TPointerAction::Move, {from.X + 8, from.Y + 8});
    MouseAt(form, TPointerAction::Move, to);
    MouseAt(form, TPointerAction::Release, to);
    EXPECT_EQ(Text(doc, 0), u"tout le Bonjour monde");
    EXPECT_EQ(Shell.Sounds.back(), editing::TSoundId::DragEnd);
    // With Ctrl held at the press the word is copied.
    doc.Select().SetSelection(0, 8, 0, 16, 0);
    doc.Select().SelectionAnchor = {0, 8, 0, 0};
    // "Bonjour " now covers 8 to 16, and offset 21 is the paragraph's end. Inserted as it stands,
    // it would give "mondeBonjour " with the space on the wrong side; the spacing has to be moved
    // in front of the word.
    const TPoint word = PointOf(doc, 0, 10), end = PointOf(doc, 0, 21);
    MouseAt(form, TPointerAction::Press, word, host::MOD_CONTROL);
    MouseAt(form, TPointerAction::Move, {word.X + 8, word.Y + 8});
    MouseAt(form, TPointerAction::Move, end);
    MouseAt(form, TPointerAction::Release, end);
    // Smart spacing: one space between the words, none before the paragraph's end.
    EXPECT_EQ(Text(doc, 0), u"tout le Bonjour monde Bonjour");
}

TEST_F(MouseTest, DoubleClickingTheGapOrBeyondThePageRunsItsCommand)
{
    std::vector<std::string> paragraphs(80, "Une ligne de texte pour remplir les pages du document.");
    model::TDoc& doc = Open(Rtf(paragraphs));
    TDocForm& form = Form(doc);
    // Layout is asked for at the caret, so the caret is put in the last paragraph to have the
    // later pages laid out too.
    doc.Select().Caret = {doc.ParagraphCount() - 1, 0, 0, 0};
    model::Services().View().EnsureLayoutAtCaret(doc);
    model::Services().View().ArrangePages(doc);
    layout::TDocLayout& layout = layout::DocLayout(doc);
    ASSERT_GE(layout.PageCount(), 2);
    const host::TRect second = layout.Page(1)->PixelBounds;
    // Brings the top of the second page 100 pixels below the top of the view, so both points
    // clicked below are visible.
    doc.View().ScrollTo({0, second.Top - 100});
    Shell.Commands.clear();
    // Three pixels above the second page is the gap between pages, which toggles the white space.
    // The next point, five pixels left of that page, is beside the paper and opens the page setup.
    MouseAt(form, TPointerAction::DoubleClick, form.ViewToWindow({second.Left + 50, second.Top - 3}));
    MouseAt(form, TPointerAction::DoubleClick, form.ViewToWindow({second.Left - 5, second.Top + 50}));
    EXPECT_EQ(Shell.Commands,
              (std::vector<int32_t>{Id(TCommandId::ToggleWhiteSpace), Id(TCommandId::PageSetup)}));
}

// "beta" covers 6 to 10 and "gamma" 11 to 16. The double click at 13 selects "gamma"; dragging
// back to 7, inside "beta", moves the start to 6. The end must stay at 16, or the word first
// chosen would drop out of the selection.
TEST_F(MouseTest, ADoubleClickAndADragLeftAddWholeWords)
{
    model::TDoc& doc = Open(Rtf({"alpha beta gamma delta"}));
    TDocForm& form = Form(doc);
    const TPoint gamma = PointOf(doc, 0, 13);
    // The second press of a double click, held.
    form.Perform(host::WM_LBUTTONDBLCLK, host::MK_LBUTTON, host::MakeLParam(gamma.X, gamma.Y));
    EXPECT_EQ(SelectionText(doc), "0:11-0:16");
    MouseAt(form, TPointerAction::Move, PointOf(doc, 0, 7));
    EXPECT_EQ(SelectionText(doc), "0:6-0:16");
    MouseAt(form, TPointerAction::Release, PointOf(doc, 0, 7));
}

// The same gesture has two meanings. On the field's character it selects 4 to 5 and runs the
// symbol command; on "mot" it selects 0 to 3, without the space after it, and runs nothing.
TEST_F(MouseTest, ADoubleClickOnASymbolFieldSelectsItAndOpensTheSymbolsWindow)
{
    model::TDoc& doc =
        Open(Rtf({"mot {\\field{\\*\\fldinst SYMBOL 66 \\\\f \"Liberation Serif\"}{\\fldrslt B}} fin"}));
    TDocForm& form = Form(doc);
    Shell.Commands.clear();
    // The field's one character stands at offset 4.
    const TPoint symbol = PointOf(doc, 0, 4);
    form.Perform(host::WM_LBUTTONDBLCLK, host::MK_LBUTTON, host::MakeLParam(symbol.X, symbol.Y));
    MouseAt(form, TPointerAction::Release, symbol);
    EXPECT_EQ(Shell.Commands, std::vector<int32_t>{Id(TCommandId::InsertSpecialCharacter)});
    EXPECT_EQ(SelectionText(doc), "0:4-0:5");

    // A double click on a word still selects the word.
    Shell.Commands.clear();
    const TPoint word = PointOf(doc, 0, 1);
    form.Perform(host::WM_LBUTTONDBLCLK, host::MK_LBUTTON, host::MakeLParam(word.X, word.Y));
    MouseAt(form, TPointerAction::Release, word);
    EXPECT_TRUE(Shell.Commands.empty());
    EXPECT_EQ(SelectionText(doc), "0:0-0:3");
}

// The block lies between the horizontal places of offset 10 in the first line and offset 15 in the
// third. "Court" has five characters and ends before the block begins, so it gives no range: two
// ranges come from three lines.
TEST_F(MouseTest, AnAltDragOverLinesOfDifferentLengthsGivesOneRangeALine)
{
    model::TDoc& doc = Open(Rtf({"Une ligne assez longue", "Court", "Encore une ligne longue"}));
    TDocForm& form = Form(doc);
    const TPoint start = PointOf(doc, 0, 10), end = PointOf(doc, 2, 15);
    MouseAt(form, TPointerAction::Press, start, host::MOD_ALT);
    EXPECT_NE(form.ModeWord & docwindow::mm::BlockSelecting, 0u);
    // The move below is sent without modifiers, so Alt is held down as a real key for the drag to
    // go on as a block.
    host::SendKeyInput(host::vk::Menu, true);
    Pump();
    MouseAt(form, TPointerAction::Move, end);
    host::SendKeyInput(host::vk::Menu, false);
    MouseAt(form, TPointerAction::Release, end);
    ASSERT_EQ(doc.Select().Ranges().GetCount(), 2) << SelectionText(doc);
    EXPECT_EQ(doc.Select().Ranges().GetRange(0).Start.Paragraph, 0);
    EXPECT_EQ(doc.Select().Ranges().GetRange(1).Start.Paragraph, 2);
    EXPECT_TRUE(doc.Select().Ranges().IsBlock());
}

// The pointer rests 32 pixels below the view with the button held. The ticks are called by hand,
// and each scrolls 27 pixels, the value AutoScrollStep gives for 48.
TEST_F(MouseTest, HeldBelowTheViewEachTickScrolls27Pixels)
{
    std::vector<std::string> paragraphs(200, "Une ligne de texte pour remplir les pages du document.");
    model::TDoc& doc = Open(Rtf(paragraphs));
    TDocForm& form = Form(doc);
    const TPoint start = PointOf(doc, 0, 2);
    MouseAt(form, TPointerAction::Press, start);
    const TPoint below{start.X + 20, form.ViewRect.Bottom + 32};
    MouseAt(form, TPointerAction::Move, below);
    EXPECT_EQ(docwindow::AutoScrollStep(48), 27);
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        const int32_t before = doc.View().ScrollOrigin().Y;
        form.Drag().AutoScrollTick();
        EXPECT_EQ(doc.View().ScrollOrigin().Y - before, 27);
    }
    // Scrolling alone is not enough: the selection's end has to follow the text that comes into
    // view.
    EXPECT_GT(doc.Select().Ranges().LastRange().End.Paragraph, 10);
    MouseAt(form, TPointerAction::Release, below);
}

TEST_F(MouseTest, HeldBelowTheViewTheSelectionRunsIntoPagesNotLaidOutYet)
{
    std::vector<std::string> paragraphs(600, "Une ligne de texte pour remplir les pages du document.");
    model::TDoc& doc = Open(Rtf(paragraphs));
    TDocForm& form = Form(doc);
    // The goal is a scroll position of twice this height. At 27 pixels a tick that takes 2 *
    // laidOut / 27 ticks; the loop allows double that, so a drag that gets stuck ends in a failed
    // check and not in an endless loop. With a height of 2700, that is 200 ticks needed and 400
    // allowed.
    const int32_t laidOut = doc.View().DocumentExtent().Cy;
    const int32_t pagesAtStart = layout::DocLayout(doc).PageCount();
    const TPoint start = PointOf(doc, 0, 2);
    MouseAt(form, TPointerAction::Press, start);
    const TPoint below{start.X + 20, form.ViewRect.Bottom + 32};
    MouseAt(form, TPointerAction::Move, below);
    // Enough ticks to scroll twice past what was laid out at the start.
    for (int tick = 0; tick < 4 * laidOut / 27 && doc.View().ScrollOrigin().Y < 2 * laidOut; ++tick)
        form.Drag().AutoScrollTick();
    EXPECT_GE(doc.View().ScrollOrigin().Y, 2 * laidOut) << pagesAtStart << " pages at the start";
    EXPECT_GT(layout::DocLayout(doc).PageCount(), pagesAtStart);
    EXPECT_GT(doc.Select().Ranges().LastRange().End.Paragraph, 100);
    MouseAt(form, TPointerAction::Release, below);
}

TEST_F(MouseTest, AShapeMovedNearABoxEdgeJumpsToItButNotWithAlt)
{
    const std::string png = "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                            "0000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082";
    const std::string shape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2880\\shpbottom1440\\shpwr3"
                              "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " +
                              png + "}}}}}";
    model::TDoc& doc = Open(Rtf({shape + "Bonjour tout le monde"}));
    ASSERT_EQ(doc.Shapes().All().size(), 1u);
    TDocForm& form = Form(doc);
    model::TShape* s = doc.Shapes().All()[0].get();
    host::TRect rect;
    int32_t page = -1;
    ASSERT_TRUE(docwindow::ShapeRectOnPage(doc, *s, rect, page));
    const host::TRect pageRect = layout::DocLayout(doc).Page(page)->PixelBounds;
    // The shape is gripped 10 pixels inside its top left corner, clear of its edges.
    const TPoint grab = form.ViewToWindow({pageRect.Left + doc.View().TwipsToPixelsX(rect.Left) + 10,
                                           pageRect.Top + doc.View().TwipsToPixelsY(rect.Top) + 10});
    // The right edge of the text lies 1440 twips inside the page's; the shape's far edge snaps to it.
    const int32_t edge = 12240 - 1440 - rect.Width();
    // Aims 50 twips past the snapping place. The text ends at 12240 - 1440 = 10800, so a shape
    // 2880 wide snaps with its left at 7920. Unsnapped it would stand near 7970, which tells the
    // two cases apart.
    const int32_t dx = doc.View().TwipsToPixelsX(edge + 50 - rect.Left);
    struct TCase {
        const char* Name;
        uint32_t Modifiers;
        bool Snapped;
    };
    for (const TCase& c : {TCase{"plain", 0, true}, TCase{"Alt", host::MOD_ALT, false}}) {
        SCOPED_TRACE(c.Name);
        MouseAt(form, TPointerAction::Press, grab);
        ASSERT_NE(form.ModeWord & docwindow::mm::ShapeMove, 0u);
        // A first move of 10 pixels gets the drag going; the second one carries it to the place
        // being tested.
        MouseAt(form, TPointerAction::Move, {grab.X + 10, grab.Y});
        MouseAt(form, TPointerAction::Move, {grab.X + dx, grab.Y}, c.Modifiers);
        // Read while the button is still down: this is the rectangle the drag proposes, not yet
        // the shape's own.
        const int32_t left = form.Mouse().ShapeDrag.NewRect.Left;
        if (c.Snapped)
            EXPECT_EQ(left, edge);
        else
            EXPECT_NE(left, edge);
        // The drag is cancelled and not dropped, so the next case finds the shape where it was.
        // The release that follows keeps the button from counting as held.
        form.Perform(host::WM_CANCELMODE);
        host::SendMouseInput(TPointerAction::Release, TPointerButton::Left, form.ClientToScreen(grab));
        Pump();
    }
}

// A recorded height of 0 means automatic. Dragging up cannot make such a row smaller than its
// text, so it must leave both the record and the undo list alone. Dragging down sets a positive
// height, a minimum, as a single undo step.
TEST_F(MouseTest, ARowsBottomBorderDraggedDownGivesAMinimumHeightAndUpNothing)
{
    const std::string table = "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Un\\cell Deux\\cell\\row"
                              "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Trois\\cell Quatre\\cell\\row";
    model::TDoc& doc = Open(Rtf({"Avant", "Apres"}, table));
    TDocForm& form = Form(doc);
    const int32_t un = Find(doc, u"Un");
    ASSERT_GE(un, 0);
    auto* cell = static_cast<layout::TCellBox*>(
        layout::TBox::From(doc.Paragraph(un)->GetLine(0)->Box)->EnclosingCell());
    ASSERT_NE(cell, nullptr);
    model::TTableRow* row = cell->Row;
    ASSERT_EQ(row->Record.Height, 0);
    const host::TRect r = docwindow::ViewRectOf(cell);
    // One pixel above the cell's lower edge, at half its width, which keeps clear of the borders
    // at its sides. The point serves both drags, since the first leaves the row's height as it
    // was.
    const TPoint border = form.ViewToWindow({r.Left + r.Width() / 2, r.Bottom - 1});
    const auto drag = [&](int32_t dy) {
        MouseAt(form, TPointerAction::Press, border);
        EXPECT_NE(form.ModeWord & docwindow::mm::TableEdgeDrag, 0u);
        MouseAt(form, TPointerAction::Move, {border.X, border.Y + dy});
        MouseAt(form, TPointerAction::Release, {border.X, border.Y + dy});
    };
    const int32_t steps = editing::UndoListCount(doc);
    drag(-5);
    EXPECT_EQ(row->Record.Height, 0);
    drag(30);
    EXPECT_GT(row->Record.Height, 0);
    EXPECT_EQ(editing::UndoListCount(doc), steps + 1);
}

// 1000 twips is 14.1 grid steps and goes to the 14th, 1.75 cm. 1060 goes to the old value 1000, 60
// away, although the grid line at 1063 is nearer. For 2000, a box edge at 2090 is near enough to
// win, but one at 2200 is not, and the grid gives 3.50 cm.
TEST(RulerGridTest, AMagnetWithin96TwipsWinsOverTheGridAndAltTurnsSnappingOff)
{
    struct TCase {
        const char* Name;
        int32_t Value;
        // The value before the drag, which attracts like a box edge. The smallest int32_t is used
        // where there is none.
        int32_t Magnet;
        std::vector<int32_t> Magnets;
        bool Alt;
        int32_t Expected;
    };
    // Centimetres: the grid is an eighth of a centimetre (70.875 twips).
    const TCase cases[] = {
        {"the grid", 1000, int32_t(0x80000000), {}, false, model::UnitsOfToTwips(0, 175)},
        {"the old value within 96 twips", 1060, 1000, {}, false, 1000},
        {"a box edge within 96 twips beats a nearer grid value",
         2000,
         int32_t(0x80000000),
         {2090},
         false,
         2090},
        {"a box edge further than 96 twips loses",
         2000,
         int32_t(0x80000000),
         {2200},
         false,
         model::UnitsOfToTwips(0, 350)},
        {"Alt: the value itself", 1061, 1000, {}, true, 1061},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(docwindow::SnapToRulerGridIn(0, c.Value, c.Magnet, c.Magnets, c.Alt), c.Expected);
    }
}

// The sign of the record tells the kind of height: 0 is automatic, positive a minimum, negative
// exact. The row stands at 400 in each case. An automatic row dragged to 200 stays at 0, while one
// dragged to 600 becomes a minimum of 600; an exact row dragged to 700 becomes -700. Where the
// cells are all merged, 100 is raised to the limit of 180.
TEST(TableDragsTest, ARowBottomDraggedUpOrDownKeepsItsKindOfHeight)
{
    struct TCase {
        const char* Name;
        int32_t Record;
        int32_t NewHeight;
        bool AllMerged;
        int32_t Expected;
    };
    const TCase cases[] = {
        {"automatic, up: unchanged", 0, 200, false, 0},    {"automatic, down: a minimum", 0, 600, false, 600},
        {"minimum stays a minimum", 400, 300, false, 300}, {"exact stays exact", -400, 700, false, -700},
        {"merged cells keep 180", 400, 100, true, 180},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(docwindow::DraggedRowHeight(c.Record, 400, c.NewHeight, c.AllMerged, 180), c.Expected);
    }
}

// The border at 2000 moves by 400 to 2400 while the outer edges stay. On the left, 1000 becomes
// 1000 * 2400 / 2000 = 1200. On the right, 3000 twips shrink to 2600, so the first cell there goes
// from 1000 to 867 wide and ends at 3267.
TEST(TableDragsTest, CtrlAtACellBorderRescalesBothSidesKeepingTheWidth)
{
    model::TTableRowRecord record{};
    record.Left = 0;
    record.CellCount = 4;
    record.Cells[0].Right = 1000;
    record.Cells[1].Right = 2000;
    record.Cells[2].Right = 3000;
    record.Cells[3].Right = 5000;
    std::vector<model::TTableRowRecord> rows{record};
    // The rows are changed in place, and the result is the variant that was really applied, which
    // may differ from the one asked for.
    EXPECT_EQ(docwindow::MoveCellBorder(rows, 2000, 400, docwindow::TBorderVariant::Ctrl, 180),
              docwindow::TBorderVariant::Ctrl);
    EXPECT_EQ(rows[0].Cells[0].Right, 1200);
    EXPECT_EQ(rows[0].Cells[1].Right, 2400);
    EXPECT_EQ(rows[0].Cells[2].Right, 3267) << "the right side's cells narrow in proportion";
    EXPECT_EQ(rows[0].Cells[3].Right, 5000);

    // With Shift, the borders to the right move along: the row's end goes from 5000 to 5400 and
    // those cells keep their widths.
    std::vector<model::TTableRowRecord> shifted{record};
    docwindow::MoveCellBorder(shifted, 2000, 400, docwindow::TBorderVariant::Shift, 180);
    EXPECT_EQ(shifted[0].Cells[1].Right, 2400);
    EXPECT_EQ(shifted[0].Cells[3].Right, 5400);

    // A row of zero width on one side cannot be rescaled: the border moves alone.
    model::TTableRowRecord flat = record;
    // Two cells of no width put the border at 0 with nothing on its left. Rescaling would divide
    // by that width, so the call falls back to moving the border by itself and reports Plain.
    flat.Cells[0].Right = 0;
    flat.Cells[1].Right = 0;
    std::vector<model::TTableRowRecord> zero{flat};
    EXPECT_EQ(docwindow::MoveCellBorder(zero, 0, 300, docwindow::TBorderVariant::Ctrl, 180),
              docwindow::TBorderVariant::Plain);
}

} // namespace
} // namespace dwtest
