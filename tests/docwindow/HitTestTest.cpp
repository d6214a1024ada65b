// What lies under a point of the document window.

#include "DocWindowTestSupport.h"

#include "docwindow/view/LineGeometry.h"
#include "host/window/Input.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/LineFitting.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TShape.h"

namespace dwtest {
namespace {

using docwindow::TDocHitInfo;
using host::TPoint;

// Checks what a document window's hit test reports for a point: the caret's place, the text and
// margin flags, and any hyperlink, shape or row marker found there. Points come from the laid-out
// lines and boxes, not from fixed pixels, so they follow the fonts and the zoom. Most tests turn a
// character boundary into a window point with BoundaryPoint, shift it by a few pixels, and pass it
// to Hit, which fills a fresh record. The caret mode test calls the form itself, because there the
// point must not matter.
class HitTestTest : public TDocWindowTest {
protected:
    /// The window point of a boundary of a paragraph's first line, at the line's middle height.
    TPoint BoundaryPoint(model::TDoc& doc, int32_t paragraph, int32_t offset, int32_t dx = 0)
    {
        model::TLine& line = *doc.Paragraph(paragraph)->GetLine(0);
        std::vector<int32_t> xs;
        layout::LineZoomedXs(line, xs);
        const TPoint origin = docwindow::ContentOrigin(layout::TBox::From(line.Box));
        // The boundaries are indexed from the line's first character, so the offset must lie in
        // the paragraph's first line. The shift is added after the lookup and may lead outside the
        // text.
        const TPoint view{origin.X + xs[size_t(offset - line.First)] + dx,
                          origin.Y + doc.View().TwipsToPixelsY(line.Top) + line.PixelHeight() / 2};
        return Form(doc).ViewToWindow(view);
    }
    /// The x of a boundary in the window.
    int32_t BoundaryX(model::TDoc& doc, int32_t paragraph, int32_t offset)
    {
        return BoundaryPoint(doc, paragraph, offset).X;
    }
    TDocHitInfo Hit(model::TDoc& doc, TPoint point)
    {
        TDocHitInfo info;
        Form(doc).HitTest(point.X, point.Y, info);
        return info;
    }
};

TEST_F(HitTestTest, APointBetweenTwoBoundariesGivesTheNearerOne)
{
    model::TDoc& doc = Open(Rtf({"Mmmm mmmm"}));
    const int32_t left = BoundaryX(doc, 0, 1), right = BoundaryX(doc, 0, 2);
    // Narrower letters would leave too few pixels to tell the two halves apart.
    ASSERT_GE(right - left, 4);
    const int32_t y = BoundaryPoint(doc, 0, 1).Y;
    struct TCase {
        const char* Name;
        int32_t X;
        int32_t Offset;
    };
    // Rounded up, so that an odd width also lands on the right half: for 9 pixels, 5 is nearer the
    // right boundary; for 8, 4 is the exact middle. The second case then gives 3 for both widths,
    // nearer the left.
    const int32_t half = (right - left + 1) / 2;
    const TCase cases[] = {
        {"exactly halfway gives the right boundary", left + half, 2},
        {"one pixel nearer the left boundary", left + half - 1 - (right - left) % 2, 1},
        {"on the left boundary", left, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDocHitInfo info = Hit(doc, {c.X, y});
        EXPECT_EQ(info.CaretPos.Paragraph, 0);
        EXPECT_EQ(info.CaretPos.Offset, c.Offset);
        EXPECT_EQ(info.InLineText, 1);
        EXPECT_EQ(info.InLineHeight, 1);
    }
}

TEST_F(HitTestTest, PastALinesEndTheCaretTakesItsLastPlace)
{
    model::TDoc& doc = Open(Rtf({"Court", "deux"}));
    // Offset 5 is the boundary after the last letter of "Court"; 40 pixels more lead into the
    // empty space beside it.
    const TPoint end = BoundaryPoint(doc, 0, 5, 40);
    const TDocHitInfo info = Hit(doc, end);
    EXPECT_EQ(info.CaretPos.Paragraph, 0);
    EXPECT_EQ(info.CaretPos.Offset, 5) << "before the paragraph mark";
    EXPECT_EQ(info.InLineText, 0);
}

TEST_F(HitTestTest, BesideThePageNothingIsFound)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    // At half size the page leaves a gap beside it in the view. The pages must be arranged again
    // before their pixel bounds are read.
    doc.View().SetZoom(50);
    model::Services().View().ArrangePages(doc);
    const host::TRect page = layout::DocLayout(doc).Page(0)->PixelBounds;
    // Keeps the point 3 pixels left of the page inside the view.
    ASSERT_GT(page.Left, 4);
    const TPoint beside = Form(doc).ViewToWindow({page.Left - 3, (page.Top + page.Bottom) / 2});
    const TDocHitInfo info = Hit(doc, beside);
    EXPECT_EQ(info.CaretPos.Page, -1);
    // The lowest 32-bit integer stands for no paragraph, since 0 is a real one.
    EXPECT_EQ(info.CaretPos.Paragraph, int32_t(0x80000000));
    EXPECT_EQ(info.TextBox, nullptr);
}

TEST_F(HitTestTest, TheSelectionMarginBeginsEightPixelsLeftOfTheText)
{
    const std::string lists = NumberedListTable();
    model::TDoc& doc = Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + lists +
                            "\\pard\\li1440\\f0 texte\\par\\pard\\ls1\\li1440\\fi-360 un\\par}");
    struct TCase {
        const char* Name;
        int32_t Paragraph;
        int32_t Distance;
        uint8_t Margin;
    };
    // Each pair brackets a threshold: plain text changes between 8 and 9 pixels, a numbered line
    // already between 4 and 5.
    const TCase cases[] = {
        {"8 pixels left of plain text", 0, 8, 0},
        {"9 pixels left of plain text", 0, 9, 1},
        {"4 pixels left of a numbered line", 1, 4, 0},
        {"5 pixels left of a numbered line", 1, 5, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TLine& line = *doc.Paragraph(c.Paragraph)->GetLine(0);
        const TPoint start = BoundaryPoint(doc, c.Paragraph, line.First, -c.Distance);
        const TDocHitInfo info = Hit(doc, start);
        EXPECT_EQ(info.InSelectionMargin, c.Margin);
        // Zero in all four cases: the strip between the text and the margin belongs to neither.
        EXPECT_EQ(info.InLineText, 0);
    }
}

TEST_F(HitTestTest, AHyperlinkCountsOnlyRightOfItsFirstCharactersLeftEdge)
{
    model::TDoc& doc =
        Open(Rtf({"voir {\\field{\\*\\fldinst HYPERLINK \"https://exemple.fr\"}{\\fldrslt lien}} ici"}));
    int32_t start = -1;
    for (const auto& field : doc.Fields().All())
        if (field->Kind == model::ObjectKind::Field && field->Code == model::FieldCode::Hyperlink)
            start = field->Start.Offset;
    // Makes sure the link was read as a field; the points below are found from the text instead.
    ASSERT_GE(start, 0);
    // The field's first visible character follows its instruction; find the boundary of "l".
    const std::u16string text = Text(doc, 0);
    const int32_t l = int32_t(text.find(u"lien"));
    ASSERT_GE(l, 0);
    // The same boundary twice, on the edge and 2 pixels to its right: only the second is on the
    // link.
    const TDocHitInfo onEdge = Hit(doc, BoundaryPoint(doc, 0, l));
    const TDocHitInfo inside = Hit(doc, BoundaryPoint(doc, 0, l, 2));
    EXPECT_NE(inside.HyperlinkField, nullptr);
    EXPECT_EQ(onEdge.HyperlinkField, nullptr);
    EXPECT_EQ(Hit(doc, BoundaryPoint(doc, 0, 1)).HyperlinkField, nullptr);
}

TEST_F(HitTestTest, APictureBehindAWordGivesTheWordAndWithAltThePicture)
{
    const std::string png = "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                            "0000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082";
    // The shape is 2880 by 1440 twips, two inches by one, set behind the text and without
    // wrapping, so the word and the picture share the same point.
    const std::string shape =
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2880\\shpbottom1440\\shpwr3"
        "\\shpfblwtxt1{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fBehindDocument}{\\sv 1}}"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " +
        png + "}}}}}";
    model::TDoc& doc = Open(Rtf({shape + "Bonjour tout le monde"}));
    // Without this, a picture that failed to load would let the check without Alt pass for
    // nothing, and the last line would read past the end.
    ASSERT_EQ(doc.Shapes().All().size(), 1u);
    const int32_t o = int32_t(Text(doc, 0).find(u"jour"));
    const TPoint word = BoundaryPoint(doc, 0, o, 2);
    const TDocHitInfo plain = Hit(doc, word);
    EXPECT_EQ(plain.Shape, nullptr);
    EXPECT_EQ(plain.CaretPos.Paragraph, 0);
    // The key goes through the input queue, so it must be pumped before the hit test can see Alt
    // down. It is released before the result is checked, so that it does not stay down for later
    // tests.
    host::SendKeyInput(host::vk::Menu, true);
    Pump();
    const TDocHitInfo alt = Hit(doc, word);
    host::SendKeyInput(host::vk::Menu, false);
    Pump();
    EXPECT_EQ(alt.Shape, doc.Shapes().All()[0].get());
}

TEST_F(HitTestTest, TwoPixelsLeftOfARowsFirstCellAtItsTopOffersANewRow)
{
    const std::string table =
        "\\trowd\\trleft1440\\cellx3000\\cellx6000\\pard\\intbl Un\\cell Deux\\cell\\row"
        "\\trowd\\trleft1440\\cellx3000\\cellx6000\\pard\\intbl Trois\\cell Quatre\\cell\\row";
    model::TDoc& doc = Open(Rtf({"Avant", "Apres"}, table));
    int32_t third = -1;
    // Each cell holds a paragraph of its own, so the second row's first cell is found by its text
    // rather than by a counted index.
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        if (Text(doc, p) == u"Trois")
            third = p;
    ASSERT_GE(third, 0);
    layout::TBox* box = layout::TBox::From(doc.Paragraph(third)->GetLine(0)->Box);
    layout::TBox* cell = box->EnclosingCell();
    ASSERT_NE(cell, nullptr);
    const host::TRect r = docwindow::ViewRectOf(cell);
    const TDocHitInfo info = Hit(doc, Form(doc).ViewToWindow({r.Left - 2, r.Top}));
    EXPECT_EQ(info.InsertMarker.Kind, 1);
    EXPECT_EQ(info.InsertMarker.Row, static_cast<layout::TCellBox*>(cell)->Row);
    // The counterpart, well within the same cell, where no new row is offered.
    const TDocHitInfo inside = Hit(doc, Form(doc).ViewToWindow({r.Left + 10, r.Top + 5}));
    EXPECT_EQ(inside.InsertMarker.Kind, 0);
}

TEST_F(HitTestTest, InCaretModeTheRecordDescribesTheCaret)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    docwindow::TDocForm& form = Form(doc);
    doc.Select().Caret = {0, 3, 0, 0};
    form.ModeWord |= docwindow::mm::CaretHitTest;
    TDocHitInfo info;
    // The point is far outside the window: only the caret can supply offset 3.
    form.HitTest(-500, -500, info);
    EXPECT_EQ(info.CaretPos.Offset, 3);
    EXPECT_EQ(info.OverSelection, 0);
    doc.Select().SetSelection(0, 1, 0, 4, 0);
    // Same point and same record; only the selection from offset 1 to 4 is new, so it alone turns
    // the flag on.
    form.HitTest(-500, -500, info);
    EXPECT_EQ(info.OverSelection, 1);
    form.ModeWord &= ~docwindow::mm::CaretHitTest;
}

} // namespace
} // namespace dwtest
