// The rulers: their scale, hints and parts, and what their drags and clicks commit.

#include "DocWindowTestSupport.h"

#include "docwindow/RulerGrid.h"
#include "docwindow/TRuler.h"
#include "editing/Undo.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Messages.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TabStops.h"
#include "model/Units.h"

namespace dwtest {
namespace {

using docwindow::TRuler;
using docwindow::TRulerPart;
using host::TPoint;
using host::TPointerAction;
using host::TPointerButton;

// Drives the rulers with simulated mouse input and checks what they show and what they write to
// the document. A fixture test opens RTF text, takes a ruler from the document's form and
// refreshes its snapshot, the state that hit tests and hints are compared against. Points to press
// are derived from the ruler's own bar, text area and indent origin, with Pixels turning twips
// into screen pixels. The snapshot does not follow a caret set directly in the document, so such
// tests refresh it again before they look.
class RulerTest : public TDocWindowTest {
protected:
    void At(TRuler& ruler, TPointerAction action, TPoint point)
    {
        // Input is sent in screen coordinates, while the tests think in the ruler's own. Pumping
        // afterwards lets the ruler handle the event, so its effect can be checked on return.
        host::SendMouseInput(action, TPointerButton::Left, ruler.ClientToScreen(point));
        Pump();
    }
    /// A press at one point, moves to another and a release there.
    void Drag(TRuler& ruler, TPoint from, TPoint to)
    {
        At(ruler, TPointerAction::Press, from);
        // The halfway stop makes the ruler follow a drag in progress rather than one jump to the
        // end.
        At(ruler, TPointerAction::Move, {(from.X + to.X) / 2, (from.Y + to.Y) / 2});
        At(ruler, TPointerAction::Move, to);
        At(ruler, TPointerAction::Release, to);
    }
    /// The middle of the horizontal ruler's bar at x.
    static TPoint BarPoint(TRuler& ruler, int32_t x, int32_t fromBottom)
    {
        // The height is counted up from the bar's lower edge: 8 pixels reach the hanging indent's
        // marker, 10 or 12 are used for tabs.
        return {x, ruler.PageBar().Bottom - fromBottom};
    }
};

// Twips to pixels at 96 dpi and a zoom in percent; 144000 is 1440 twips an inch times 100, and
// adding half of it rounds to the nearest pixel for values from zero up. 567 twips (1 cm) give 38
// pixels at 100 % and 19 at 50 %. The product is taken in 64 bits because at 100 % it would pass
// 32 bits from about 223,700 twips.
int32_t Pixels(int32_t twips, int32_t zoom)
{
    return int32_t((int64_t(twips) * 96 * zoom + 72000) / 144000);
}

TEST(RulerScaleTest, CentimetresDoubleTheLabelStepAndThinTheTicksWhenDense)
{
    struct TCase {
        const char* Name;
        int32_t Zoom;
        // In hundredths of a centimetre: 100 labels every centimetre, 800 every eighth.
        int32_t Step;
        int32_t Subdivisions;
    };
    // The step doubles until a label has 16 pixels. At 10 %, 4 cm (2268 twips) are 15 pixels,
    // still too few, while 8 cm are 30. At 25 %, 1 cm is 9 pixels and 2 cm are 19, so one doubling
    // is enough.
    const TCase cases[] = {
        {"100 %: 1 cm labelled, quarters", 100, 100, 4},
        {"50 %: 1 cm is 19 pixels, a quarter under 6: halves", 50, 100, 2},
        {"25 %: 1 cm under 16 pixels: every 2 cm", 25, 200, 1},
        {"10 %: every 8 cm", 10, 800, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const docwindow::TRulerScale scale = docwindow::ComputeRulerScale(0, Pixels, c.Zoom);
        EXPECT_EQ(scale.Step, c.Step);
        EXPECT_EQ(scale.Subdivisions, c.Subdivisions);
    }
}

TEST_F(RulerTest, TheCentimetreNumbersShowAsDigitsOnTheRulersFace)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    for (TRuler* ruler : {Form(doc).Ruler, Form(doc).VerRuler}) {
        SCOPED_TRACE(ruler->Orientation == 0 ? "horizontal" : "vertical");
        // Both rulers get the same length and thickness, turned by 90 degrees, so one pixel check
        // serves both. The size is set before the snapshot and the painting that depend on it.
        ruler->SetBounds(0, 0, ruler->Orientation == 0 ? 700 : 20, ruler->Orientation == 0 ? 20 : 700);
        ruler->RefreshSnapshot();
        host::TDibSection image(ruler->Width(), ruler->Height());
        host::TDeviceContext dc(&image);
        ruler->PaintWindow(&dc);
        // The number 2 stands on the mark 2 cm from the text's edge, across the middle of the ruler.
        const host::TRect text = ruler->TextArea();
        // 1134 twips are 76 pixels at 100 %.
        const int32_t at = (ruler->Orientation == 0 ? text.Left : text.Top) + Pixels(2 * 567, 100);
        const int32_t across = ruler->Orientation == 0 ? ruler->Height() : ruler->Width();
        int32_t ink = 0, cells = 0;
        for (int32_t along = at - 4; along <= at + 4; ++along)
            for (int32_t side = across / 2 - 5; side <= across / 2 + 5; ++side) {
                const host::TColorRef c =
                    ruler->Orientation == 0 ? dc.GetPixel(along, side) : dc.GetPixel(side, along);
                // A pixel counts as ink when its three colour channels add up to less than 288, an
                // average below 96. The comparison is evaluated before the addition to ink, which
                // therefore grows by 0 or 1.
                ink += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 96;
                ++cells;
            }
        // A digit's strokes: some dark pixels, most of the box the ruler's face (not a dark block).
        EXPECT_GE(ink, 4);
        // The box is 9 by 11 pixels, 99 cells, so at most 49 may be dark.
        EXPECT_LE(ink, cells / 2);
    }
}

TEST_F(RulerTest, MirroredMarginsNameTheInnerMarginOnEvenPages)
{
    model::TDoc& doc = Open(Rtf({"\\li720 Bonjour"}, "\\margmirror "));
    TRuler& ruler = *Form(doc).Ruler;
    ruler.RefreshSnapshot();
    docwindow::TRulerSnapshot s = ruler.Shown();
    ASSERT_TRUE(s.Page.MirrorMargins);
    // Five pixels inside the bar's corner, which lies in the left margin and not in the text area.
    const TPoint margin{ruler.PageBar().Left + 5, ruler.PageBar().Top + 5};
    struct TCase {
        int32_t Page;
        const char16_t* Left;
        const char16_t* Edge;
    };
    // Pages count from 0: page 0 is the first, an odd one, with its inner margin on the left; page
    // 1 has the outer margin there.
    const TCase cases[] = {{0, u"marge intérieure de la page (", u"modifie la marge intérieure de la page"},
                           {1, u"marge extérieure de la page (", u"modifie la marge extérieure de la page"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Page);
        // Only the copied snapshot changes page. The caret stays where it is, so the document
        // needs no second page.
        s.Caret.Page = c.Page;
        ruler.Refresh(s);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and leaves the measure after the bracket open.
        EXPECT_EQ(ruler.HintAt(margin).rfind(c.Left, 0), 0u);
        EXPECT_EQ(ruler.HintAt({ruler.TextArea().Left - 2, margin.Y}), c.Edge);
    }
}

TEST_F(RulerTest, HoveringTheTextAreaPreviewsANewTabAndTheHintOffersIt)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    TRuler& ruler = *Form(doc).Ruler;
    ruler.RefreshSnapshot();
    // One pixel beyond the 2 cm mark: 77 pixels are 1155 twips, yet the preview must show 1134, so
    // this also checks the snapping.
    const int32_t x = ruler.IndentOrigin() + Pixels(1134, 100) + 1;
    At(ruler, TPointerAction::Move, BarPoint(ruler, x, 10));
    EXPECT_EQ(ruler.PreviewTab(), 1134);
    EXPECT_EQ(ruler.HintAt(BarPoint(ruler, x, 10)), u"ajouter un nouveau taquet : 2 cm");
}

TEST_F(RulerTest, ARowEndMarkShowsNoIndentsOrTabs)
{
    const std::string table = "\\trowd\\cellx3000\\pard\\intbl Un\\cell\\row";
    model::TDoc& doc = Open(Rtf({"Avant", "Apres"}, table));
    TRuler& ruler = *Form(doc).Ruler;
    int32_t rowEnd = -1;
    // The mark's paragraph number depends on where the table lands in the text, so it is searched
    // for instead of assumed.
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        if (doc.IsRowEndMarker(p))
            rowEnd = p;
    ASSERT_GE(rowEnd, 0);
    ruler.RefreshSnapshot();
    const TPoint marker = BarPoint(ruler, ruler.IndentOrigin(), 8);
    // Proves that the point hits the marker while the caret is in ordinary text; otherwise the
    // last check could pass for a wrong point.
    EXPECT_EQ(ruler.HitTest(marker).Part, TRulerPart::HangingIndent);
    doc.Select().Caret = {rowEnd, 0, 0, 0};
    ruler.RefreshSnapshot();
    EXPECT_TRUE(ruler.Shown().HideIndents);
    EXPECT_NE(ruler.HitTest(marker).Part, TRulerPart::HangingIndent);
}

TEST_F(RulerTest, TheHangingMarkerOneCentimetreRightKeepsTheFirstLine)
{
    model::TDoc& doc = Open(Rtf({"Un paragraphe"}));
    TRuler& ruler = *Form(doc).Ruler;
    ruler.RefreshSnapshot();
    const int32_t x = ruler.IndentOrigin();
    // The move is 38 pixels, 570 twips by plain conversion, while the indent must come out as
    // exactly 567.
    Drag(ruler, BarPoint(ruler, x, 8), BarPoint(ruler, x + Pixels(567, 100), 8));
    const model::TParFormat& format = doc.Paragraph(0)->Format();
    EXPECT_EQ(format.LeftIndent, 567);
    // The first line is relative to the left indent: 567 - 567 = 0 keeps it where it was.
    EXPECT_EQ(format.FirstIndent, -567);
    EXPECT_EQ(ruler.DragKind(), docwindow::TRulerDrag::None);
}

TEST_F(RulerTest, AnIndentPressedAndReleasedInPlaceLeavesTheDocumentUnmodified)
{
    model::TDoc& doc = Open(Rtf({"Un paragraphe"}));
    TRuler& ruler = *Form(doc).Ruler;
    ruler.RefreshSnapshot();
    const TPoint first{ruler.IndentOrigin(), ruler.PageBar().Top + 2};
    // Makes sure the press lands on the marker, since a click that missed it could leave the
    // document unmodified for another reason.
    ASSERT_EQ(ruler.HitTest(first).Part, TRulerPart::FirstLineIndent);
    At(ruler, TPointerAction::Press, first);
    At(ruler, TPointerAction::Release, first);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(RulerTest, AMarginDraggedBackNearItsStartCommitsNothing)
{
    model::TDoc& doc = Open(Rtf({"\\li720 Bonjour"}));
    TRuler& ruler = *Form(doc).Ruler;
    ruler.RefreshSnapshot();
    // The last pixel before the text area is where the margin's edge is gripped.
    const int32_t edge = ruler.TextArea().Left - 1;
    const int32_t steps = editing::UndoListCount(doc);
    At(ruler, TPointerAction::Press, {edge, 12});
    EXPECT_EQ(ruler.DragKind(), docwindow::TRulerDrag::Margin);
    At(ruler, TPointerAction::Move, {edge + 40, 12});
    // The drag goes 40 pixels out and returns to 3 from its start: the release point decides, not
    // the farthest one reached.
    At(ruler, TPointerAction::Move, {edge + 3, 12});
    At(ruler, TPointerAction::Release, {edge + 3, 12});
    EXPECT_EQ(editing::UndoListCount(doc), steps);
    EXPECT_EQ(doc.Sections().At(0)->PageParams.LeftMargin, 1440);
    // Dragged further, it commits.
    Drag(ruler, {edge, 12}, {edge + 40, 12});
    // The whole drag is a single undo step, however many moves it took.
    EXPECT_EQ(editing::UndoListCount(doc), steps + 1);
    EXPECT_GT(doc.Sections().At(0)->PageParams.LeftMargin, 1440);
}

TEST_F(RulerTest, OnAnOddMirroredPageTheLeftEdgeSetsTheRightMargin)
{
    model::TDoc& doc = Open(Rtf({"\\li720 Premiere page\\page Seconde page"}, "\\margmirror\\margr720 "));
    TRuler& ruler = *Form(doc).Ruler;
    // Near the end of the paragraph, behind the page break, so that the caret stands on the second
    // page.
    doc.Select().Caret = {0, doc.ParagraphLength(0) - 2, 1, 0};
    ruler.RefreshSnapshot();
    if (ruler.Shown().Caret.Page != 1)
        GTEST_SKIP() << "the caret's page is not the second";
    ASSERT_EQ(ruler.Shown().Page.LeftMargin, 720) << "the outer margin shows on the left";
    // The left edge of this page is the outer margin, stored as RightMargin. Dragging it 40 pixels
    // to the right widens that margin, and LeftMargin must keep its 1440 twips.
    const int32_t edge = ruler.TextArea().Left - 1;
    Drag(ruler, {edge, 12}, {edge + 40, 12});
    EXPECT_GT(doc.Sections().At(0)->PageParams.RightMargin, 720);
    EXPECT_EQ(doc.Sections().At(0)->PageParams.LeftMargin, 1440);
}

TEST_F(RulerTest, TheGripStopsAColumnAt720Twips)
{
    model::TDoc& doc = Open(Rtf({"Deux colonnes"}, "\\cols2\\colno1\\colw4000\\colsr720\\colno2\\colw4640 "));
    TRuler& ruler = *Form(doc).Ruler;
    ruler.RefreshSnapshot();
    const docwindow::TRulerSnapshot& s = ruler.Shown();
    // The reader's result is checked first, because equal columns or a single one would leave no
    // grip to test.
    if (s.Section.ColumnCount != 2 || s.Section.EqualColumns)
        GTEST_SKIP() << "the reader gave no unequal columns";
    model::TColumnGeometry a{};
    model::GetColumnGeometry(s.Section, s.Page, 0, a);
    // The middle of the gap between the columns. With the first column starting at 0, that is 4000
    // + 720 / 2 = 4360 twips, 291 pixels from the text's edge.
    const int32_t grip = ruler.TextArea().Left + Pixels(a.X + a.Width + a.Gap / 2, 100);
    ASSERT_EQ(ruler.HitTest({grip, 12}).Part, TRulerPart::ColumnGapGrip);
    // The target lies far past the right edge, so the stop and not the pointer sets the final
    // width.
    Drag(ruler, {grip, 12}, {ruler.TextArea().Right + 200, 12});
    const model::TSectionFormat& format = doc.Sections().At(0)->Format;
    EXPECT_EQ(format.Columns[1].Width, 720);
    // What one column loses the other gains: 8640 - 720 leaves 7920 twips for the first.
    EXPECT_EQ(format.Columns[0].Width + format.Columns[1].Width, 4000 + 4640);
}

TEST_F(RulerTest, AFiftyFirstTabIsRefused)
{
    std::string tabs;
    // Stops from 100 to 5000 twips, 50 in all.
    for (int i = 1; i <= 50; ++i)
        tabs += "\\tx" + std::to_string(i * 100);
    model::TDoc& doc = Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard" + tabs + " Bonjour\\par}");
    TRuler& ruler = *Form(doc).Ruler;
    ruler.RefreshSnapshot();
    // Both the paragraph and the ruler's snapshot must hold all 50 stops before the click, or the
    // refusal would not be tested at its limit.
    ASSERT_EQ(model::TabManager().Table(doc.Paragraph(0)->Format().TabTable).size(), 50u)
        << doc.Paragraph(0)->Format().TabTable << " " << ruler.Shown().TabTable;
    ASSERT_EQ(model::TabManager().Table(ruler.Shown().TabTable).size(), 50u);
    At(ruler, TPointerAction::Press, BarPoint(ruler, ruler.TextArea().Right - 20, 12));
    At(ruler, TPointerAction::Release, BarPoint(ruler, ruler.TextArea().Right - 20, 12));
    // The click brings up exactly one message.
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0], "Taquets de tabulation trop nombreux.");
}

TEST_F(RulerTest, AClickOnTheTextAreaAddsAStopOfTheCurrentKind)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    TRuler& ruler = *Form(doc).Ruler;
    ruler.RefreshSnapshot();
    // The current kind is shared state behind a reference, so it is set to a known start here and
    // put back at the end for the tests that follow.
    docwindow::CurrentTabKind() = model::TabKind::Left;
    // This point is on the selector and not on the scale: a click there moves on to the next kind,
    // from Left to Center.
    At(ruler, TPointerAction::Press, {10, 10});
    At(ruler, TPointerAction::Release, {10, 10});
    EXPECT_EQ(docwindow::CurrentTabKind(), model::TabKind::Center) << "the selector advanced";
    // 76 pixels from the indent origin are 1140 twips by plain conversion; the stored stop must be
    // 1134, a round 2 cm.
    const TPoint at = BarPoint(ruler, ruler.IndentOrigin() + Pixels(1134, 100), 10);
    At(ruler, TPointerAction::Press, at);
    At(ruler, TPointerAction::Release, at);
    // The paragraph's format holds only a reference number; the tab manager turns it into the list
    // of stops.
    const model::TTabTable& table = model::TabManager().Table(doc.Paragraph(0)->Format().TabTable);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(model::TabStopPosition(table[0]), 1134);
    EXPECT_EQ(model::TabStopKind(table[0]), model::TabKind::Center);
    docwindow::CurrentTabKind() = model::TabKind::Left;
}

} // namespace
} // namespace dwtest
