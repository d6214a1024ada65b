/*
 * Checks the property list of a shape and the geometry worked out from it: scaling to fit, sizing
 * handles, resizing, the wrap polygon in view pixels and the paint order. Properties are kept as
 * sorted pairs from which most defaults are left out, so a read falls back to the default when no
 * pair is found. Handles are indexed from 0 in the rectangle array but numbered from 1 when a
 * resize is asked for. Wrap polygon points use a scale of 0 to 21600 across the shape, whatever
 * its size.
 */
#include "DocTestSupport.h"

#include "model/PictureServices.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <gtest/gtest.h>

using namespace model;

TEST(TShapeTest, PropertiesDropTheirDefaultsButKeepTheAlwaysStoredOnes)
{
    TDoc doc;
    TShape& shape = *doc.Shapes().NewShape();
    TShapeProps& props = shape.Props();
    // A new shape stores just its type, which the checks on stored ids further down count on.
    ASSERT_EQ(props.Pairs().size(), 1u);
    EXPECT_EQ(props.GetProp(ShapeProp::ShapeType), PictureFrameShapeType);

    struct TCase {
        const char* Name;
        int32_t Id;
        int32_t Value;
        bool Stored;
        int32_t Read;
    };
    // The cases run in order on the same property list, so what one case stores is still there for
    // the next and for the check of the sorted ids.
    const TCase cases[] = {
        {"posrelh 2 is the default", ShapeProp::PosRelH, 2, false, 2},
        {"posrelh 1 is stored", ShapeProp::PosRelH, 1, true, 1},
        {"fLayoutInCell 1 stays though it is the default", ShapeProp::LayoutInCell, 1, true, 1},
        {"fLockAspectRatio 0 stays", ShapeProp::LockAspectRatio, 0, true, 0},
        {"the not-set value removes", ShapeProp::PosH, ShapeNotSet, false, 0},
        {"an id without default answers not set", ShapeProp::PercentHR, ShapeNotSet, false, ShapeNotSet},
        {"the wrap distance default", ShapeProp::WrapDistLeft, 114305, false, 114305},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        props.SetProp(c.Id, c.Value);
        EXPECT_EQ(props.HasProp(c.Id), c.Stored);
        EXPECT_EQ(props.GetProp(c.Id), c.Read);
    }
    // Pairs stay sorted by id, each id once.
    props.SetProp(ShapeProp::FillColor, 0x123456);
    // Zero is stored because the default here is 2. A zero value does not by itself mean not set.
    props.SetProp(ShapeProp::PosRelH, 0);
    std::vector<int32_t> ids;
    for (const auto& pair : props.Pairs())
        ids.push_back(pair.first);
    // Five ids remain: the shape type, the aspect lock, the fill colour, PosRelH and LayoutInCell.
    // The other three ids from the table left no pair behind.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 120, 385, 912, 944}));
    props.DeleteProp(ShapeProp::LayoutInCell);
    EXPECT_FALSE(props.HasProp(ShapeProp::LayoutInCell));
}

TEST(TShapeTest, ComparingAndWritingProperties)
{
    TShapeProps a, b;
    a.SetProp(ShapeProp::FillColor, 255);
    a.SetProp(ShapeProp::PosRelV, 1);
    a.WrapPolygon = {{0, 0}, {21600, 0}, {0, 21600}};
    b.Assign(a);
    b.ShapeId = 7;
    // Assign carries over the properties and the polygon. The ids of two shapes may differ while
    // they still count as the same, but one more polygon point or another z-order makes them
    // different.
    EXPECT_TRUE(a.SameAs(b)) << "the shape id is not compared";
    b.WrapPolygon.push_back({0, 0});
    EXPECT_FALSE(a.SameAs(b));
    b.Assign(a);
    b.ZOrder = 3;
    EXPECT_FALSE(a.SameAs(b));

    a.SetProp(4000, 9); // an id without a name is not written
    // Each property becomes an RTF group with its name and value. The wrap polygon is still set on
    // this list, yet it does not show up in this text.
    EXPECT_EQ(a.WriteRtfProps(), "{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn posrelv}{\\sv 1}}");
}

TEST(TShapeTest, ShrinkingToFitTakesOnePercentageNeverAbove100)
{
    TFakeOptions options;
    TDoc doc;
    TShape& shape = *doc.Shapes().NewShape();
    shape.Props().NaturalWidth = 4000;
    shape.Props().NaturalHeight = 2000;

    // The last argument forces the shrinking. Without it the shared option decides, which is off
    // at this point.
    shape.ShrinkToFit(1000, 1000, false);
    EXPECT_EQ(shape.Props().HorizontalScale, 100) << "the option is off";
    shape.ShrinkToFit(1000, 1000, true);
    // The ratios are 1000 / 4000 = 25% and 1000 / 2000 = 50%. The smaller one is used on both
    // axes, so the picture fits and keeps its proportions.
    EXPECT_EQ(shape.Props().HorizontalScale, 25);
    EXPECT_EQ(shape.Props().VerticalScale, 25);
    options.ShrinkPictures = true;
    shape.ShrinkToFit(8000, 8000, false);
    // The room would allow 200%, but the scale stops at 100. It also rises again from 25, so it is
    // worked out from the natural size and not from the previous scale.
    EXPECT_EQ(shape.Props().HorizontalScale, 100);

    // A picture without a size counts as 1440 twips instead of dividing by zero.
    shape.Props().NaturalWidth = 0;
    shape.Props().NaturalHeight = 0;
    shape.ShrinkToFit(720, 2880, true);
    // With 1440 on both sides the ratios are 720 / 1440 = 50% and 2880 / 1440 = 200%, and the
    // smaller is taken.
    EXPECT_EQ(shape.Props().VerticalScale, 50);

    shape.Props().NaturalWidth = 90000;
    shape.Props().NaturalHeight = 30;
    // Extreme proportions are not kept: 90000 by 30 is 3000 to 1, while the result of 4000 by 2 is
    // 2000 to 1.
    EXPECT_EQ(shape.GetRenderSize(), (host::TSize{4000, 2}));
}

TEST(TShapeTest, SizingHandlesAndResizing)
{
    host::TRect handles[8];
    TShape::GetSizingHandles({100, 100, 200, 150}, handles);
    // Handles are squares of 8 pixels. Corner ones reach 3 pixels outside the rectangle and 5
    // inside. Middle ones are centred on their side, as in 150 - 4 = 146. They run row by row:
    // index 1 is the top middle, 3 the left middle and 7 the bottom right.
    EXPECT_EQ(handles[0], (host::TRect{97, 97, 105, 105}));
    EXPECT_EQ(handles[1], (host::TRect{146, 97, 154, 105}));
    EXPECT_EQ(handles[7], (host::TRect{195, 145, 203, 153}));
    EXPECT_EQ(handles[3], (host::TRect{97, 121, 105, 129}));

    // A small rectangle: the corners move apart and the middle handles go.
    TShape::GetSizingHandles({100, 100, 110, 110}, handles);
    // At 10 pixels a side the corner handles would overlap, so they stand wholly outside, 3 pixels
    // off the rectangle: the first ends at 97 and the last starts at 113.
    EXPECT_EQ(handles[0], (host::TRect{89, 89, 97, 97}));
    EXPECT_EQ(handles[7], (host::TRect{113, 113, 121, 121}));
    for (int i : {1, 3, 4, 6})
        EXPECT_TRUE(handles[i].IsEmpty()) << "handle " << i + 1;

    TDoc doc;
    TShape& shape = *doc.Shapes().NewShape();
    const host::TRect rect{1000, 1000, 3000, 2000};
    // The last two arguments are the wanted width and height, and the side opposite the handle
    // stays put. Handle 8 moves the right and bottom edges. Handle 1 moves the left and top ones,
    // so the corner at 3000, 2000 is kept.
    EXPECT_EQ(shape.ComputeResizeRect(rect, 8, 3000, 1500), (host::TRect{1000, 1000, 4000, 2500}));
    EXPECT_EQ(shape.ComputeResizeRect(rect, 1, 1000, 1000), (host::TRect{2000, 1000, 3000, 2000}));
    // The wanted height of 10 is raised to 72, so the top edge lands at 2000 - 72 = 1928.
    EXPECT_EQ(shape.ComputeResizeRect(rect, 2, 9999, 10), (host::TRect{1000, 1928, 3000, 2000}))
        << "no side below 72 twips; a middle handle keeps the width";
    shape.Props().SetProp(ShapeProp::LockAspectRatio, 1);
    // The ratios are 3000 / 2000 = 1.5 and 1200 / 1000 = 1.2. Using 1.5 for both gives 3000 by
    // 1500.
    EXPECT_EQ(shape.ComputeResizeRect(rect, 8, 3000, 1200), (host::TRect{1000, 1000, 4000, 2500}))
        << "the larger ratio on both axes";
    // Handle 5 is the middle of the right side. It changes the width alone, even with the aspect
    // ratio locked.
    EXPECT_EQ(shape.ComputeResizeRect(rect, 5, 3000, 1200), (host::TRect{1000, 1000, 4000, 2000}));
}

TEST(TShapeTest, TheEditedWrapPolygonIsClosedInViewPixels)
{
    using TPoints = std::vector<host::TPoint>;
    TDoc doc;
    TShape& shape = *doc.Shapes().NewShape();
    shape.LaidOutRect = {0, 0, 2000, 1000};
    shape.Props().WrapType = 4;
    const host::TRect view{100, 50, 300, 150};
    // A shape without a polygon of its own gets its rectangle as outline, starting at the top
    // right corner. The first point is repeated at the end to close it.
    const TPoints square{{300, 50}, {300, 150}, {100, 150}, {100, 50}, {300, 50}};
    EXPECT_EQ(shape.GetEditingWrapPolygon(view, 0, {}), square) << "the default square, closed";

    shape.Props().WrapPolygon = {{0, 0}, {21600, 0}, {10800, 21600}};
    struct TCase {
        const char* Name;
        int32_t Vertex;
        TPoints Expected;
    };
    // A positive vertex number, counted from 1, replaces that point; a negative one inserts before
    // it; 0 changes nothing. The point 7, 8 is already in view pixels and is used unscaled. The
    // others are mapped, so 10800 of 21600 becomes 100 + 200 / 2 = 200.
    const TCase cases[] = {
        {"nothing dragged", 0, {{100, 50}, {300, 50}, {200, 150}, {100, 50}}},
        {"the dragged point replaces vertex 2", 2, {{100, 50}, {7, 8}, {200, 150}, {100, 50}}},
        {"the first vertex moved closes the outline too", 1, {{7, 8}, {300, 50}, {200, 150}, {7, 8}}},
        {"inserted before vertex 3", -3, {{100, 50}, {300, 50}, {7, 8}, {200, 150}, {100, 50}}},
        {"a vertex past the end is ignored", 9, {{100, 50}, {300, 50}, {200, 150}, {100, 50}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(shape.GetEditingWrapPolygon(view, c.Vertex, {7, 8}), c.Expected);
    }

    shape.Props().WrapType = 2;
    EXPECT_TRUE(shape.GetEditingWrapPolygon(view, 0, {}).empty()) << "square wrapping has no polygon to edit";
    // The wrap type is changed back from 2 first, so that the empty layout rectangle is what
    // decides here.
    shape.Props().WrapType = 5;
    shape.LaidOutRect = {};
    EXPECT_TRUE(shape.GetEditingWrapPolygon(view, 0, {}).empty()) << "not laid out";
}

TEST(TShapeTest, FloatingShapesPaintHeaderShapesFirstThenByZOrder)
{
    TDoc doc;
    TShape& a = *doc.Shapes().NewShape();
    TShape& b = *doc.Shapes().NewShape();
    a.Props().ZOrder = 5;
    b.Props().ZOrder = 2;
    // A positive result paints a after b, because 5 lies above 2.
    EXPECT_GT(CompareFloatingShapes(a, b), 0);
    a.LastBoxRole = 3;
    // A last box role of 3 outranks the z-order, so a now comes first despite its higher value.
    // Once b has the same role, the z-order decides again.
    EXPECT_LT(CompareFloatingShapes(a, b), 0);
    b.LastBoxRole = 3;
    EXPECT_GT(CompareFloatingShapes(a, b), 0);
    EXPECT_EQ(CompareFloatingShapes(a, a), 0);
}
