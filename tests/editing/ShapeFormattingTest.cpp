/*
 * Drives the editing actions on floating and inline shapes: stacking order, properties, colour
 * reduction, anchors, moving and resizing. The tests build a small document through the shared
 * fixture, set shape properties directly as the starting state, run an action, and compare the
 * result with fixed values. Most then call UndoLast, and some RedoNext, to show that the action
 * left one step which restores the earlier state. Direct edits of Props() are setup and not undo
 * steps, so UndoLast reaches the action under test. Inline shapes sit in the text as a character,
 * floating ones hang on an anchor field, and several tests check the passage between the two.
 */
#include "editing/Actions.h"
#include "editing/ShapeFormatting.h"

#include "EditingTestSupport.h"
#include "editing/EditActions.h"
#include "model/TPar.h"
#include "model/TField.h"
#include "model/ContentStream.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/ShapePictures.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "graphics/PngImage.h"
#include "model/Services.h"
#include "model/TDocGraphic.h"
#include "model/TDoc.h"
#include "model/TShape.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace editing;
using model::TShape;

namespace {

// Shared builders for the tests below. The shapes and fields they return belong to the fixture's
// document, so the references and pointers are good for as long as that document exists.
class ShapeFormattingTest : public TEditingFixture {
protected:
    // Writes wrap type and stacking value straight into a new shape. Wrap type 2 makes it
    // floating, where a new shape starts at 0, which is inline. Equal values of z are accepted, so
    // a test can build ties.
    TShape& Floating(int32_t z)
    {
        TShape& shape = *Doc->Shapes().NewShape();
        shape.Props().WrapType = 2;
        shape.Props().ZOrder = z;
        return shape;
    }
    /// A floating shape anchored between "a" and "bc" of the first of the paragraphs "" and "de".
    std::pair<TShape*, model::TField*> AnchoredInFirstParagraph()
    {
        // SetText comes first because the shape and its anchor are then built into the paragraphs
        // it made. The second paragraph, "de", is the target for tests that move the anchor.
        SetText({u"", u"de"});
        TShape& shape = Floating(0);
        model::TField* anchor = model::NewFieldOfKind(*Doc, model::ObjectKind::ShapeAnchor);
        // Ties the field to the shape. Tests later expect shape.AnchorObject() to give this same
        // field back.
        anchor->Shape = &shape;
        model::TPar& par = *Doc->Paragraph(0);
        (void)par.DeleteContent(0, par.Content().Size());
        // The field is opened and closed with nothing in between, so it marks the point at offset
        // 1, after "a", and adds no text: the paragraph still reads "abc". The old content was
        // deleted just before, so what the builder writes is the whole paragraph.
        model::TParBuilder(par).Text(u"a").Open(*anchor).Close(*anchor).Text(u"bc").End();
        par.NormaliseContent();
        return {&shape, anchor};
    }
    // Reads the values in the order of the given list, not in stacking order, so expected lists
    // can be written shape by shape.
    std::vector<int32_t> ZOrders(const std::vector<TShape*>& shapes)
    {
        std::vector<int32_t> z;
        for (TShape* s : shapes)
            z.push_back(s->Props().ZOrder);
        return z;
    }
};

} // namespace

// Changes the stacking of some of three shapes at 0, 1 and 2, then undoes it. The outcomes show
// that shapes which are not moved keep their values, so ties can arise.
TEST_F(ShapeFormattingTest, ZOrderChangesAndTheirUndo)
{
    SetText({u"abc"});
    TShape& a = Floating(0);
    TShape& b = Floating(1);
    TShape& c = Floating(2);
    const std::vector<TShape*> all{&a, &b, &c};

    struct TCase {
        const char* Name;
        std::vector<TShape*> Moved;
        TZOrderChange Change;
        std::vector<int32_t> Expected;
    };
    // From 0, 1, 2 the next free value is 3, so bringing a to the front gives 2, level with c.
    // Sending c to the back gives 0, level with a. Moving a and b forward together adds one to
    // each, so b also ends level with c. Moving a back leaves it at 0, the lowest value.
    const TCase cases[] = {
        {"to the front takes the next free value less one", {&a}, TZOrderChange::ToFront, {2, 1, 2}},
        {"to the back", {&c}, TZOrderChange::ToBack, {0, 1, 0}},
        {"one step forward", {&a, &b}, TZOrderChange::Forward, {1, 2, 2}},
        {"one step back never below 0", {&a}, TZOrderChange::Backward, {0, 1, 2}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        actions::ChangeShapesZOrder(*Doc, t.Moved, t.Change);
        EXPECT_EQ(ZOrders(all), t.Expected);
        // The undo also resets the shapes to 0, 1, 2 for the next case, since the cases share
        // them.
        UndoLast(*Doc);
        EXPECT_EQ(ZOrders(all), (std::vector<int32_t>{0, 1, 2}));
    }
}

// Applies two sets of properties one after the other and undoes them one at a time, so each call
// has to be its own step.
TEST_F(ShapeFormattingTest, NewPropertiesAreRecordedForUndo)
{
    SetText({u"abc"});
    TShape& shape = Floating(0);
    // The polygon is set before the copies below are taken, so both sets of new properties carry
    // its three points into the action.
    shape.Props().WrapPolygon = {{0, 0}, {100, 0}, {0, 100}};
    model::TShapeProps next = shape.Props();
    next.WrapType = 4;
    next.SetProp(model::ShapeProp::PosH, 2);
    // Copied from the shape before the first action, so this set lacks PosH. It still holds the
    // polygon, which means that an empty one after the second action was cleared by the action and
    // not by the caller.
    model::TShapeProps square = shape.Props();
    square.WrapType = 2;
    square.HorizontalScale = 50;

    // Shapes and properties are parallel lists: the entry at an index in one belongs to the same
    // index in the other.
    std::vector<TShape*> shapes{&shape};
    std::vector<model::TShapeProps> props{next};
    actions::SetShapeProperties(*Doc, shapes, props);
    EXPECT_EQ(shape.Props().WrapType, 4);
    EXPECT_EQ(shape.Props().WrapPolygon.size(), 3u) << "tight wrapping keeps its polygon";
    EXPECT_EQ(shape.Props().GetProp(model::ShapeProp::PosH), 2);

    props = {square};
    actions::SetShapeProperties(*Doc, shapes, props);
    EXPECT_TRUE(shape.Props().WrapPolygon.empty()) << "square wrapping has no polygon";
    EXPECT_EQ(shape.Props().HorizontalScale, 50);
    UndoLast(*Doc);
    EXPECT_EQ(shape.Props().WrapType, 4);
    // The second undo goes back past the first action. PosH has to be absent again, not merely
    // zero, because the shape did not have it at the start.
    UndoLast(*Doc);
    EXPECT_EQ(shape.Props().WrapType, 2);
    EXPECT_FALSE(shape.Props().HasProp(model::ShapeProp::PosH));
}

// Reduces the colours of a selected picture, then undoes and redoes it. The picture lives in a
// backing file, so the test compares file names and bytes as well as the colour count.
TEST_F(ShapeFormattingTest, ReducingTheColoursOfSelectedPicturesIsUndone)
{
    // mkdtemp replaces the six X characters in the buffer it is given, so the pattern must be a
    // writable string, which afterwards holds the real folder name.
    std::string folder = (std::filesystem::temp_directory_path() / "crvreduceXXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    Platform.Temp = host::Utf8ToUtf16(folder + "/");
    {
        SetText({u"abc"});
        auto bitmap = graphics::NewBitmap24OfSize(40, 20);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                // The 800 pixels run through 200 different colours, since i goes from 0 to 199 and
                // the red part is i itself. That is well above the 16 left after the reduction, so
                // the action has something to do.
                const int i = (y * 40 + x) % 200;
                bitmap->ScanLine(y)[x] =
                    host::ColorToPixel(host::Rgb(uint8_t(i), uint8_t(255 - i), uint8_t(i * 37)));
            }
        graphics::TPNGImage png;
        png.Assign(bitmap.get());
        std::vector<uint8_t> bytes;
        png.SaveToBytes(bytes);
        ASSERT_TRUE(host::WritePrivateFile(folder + "/many.png", bytes.data(), bytes.size()));
        TShape* shape =
            CreateShapeFromPictureFile(*Doc, host::Utf8ToUtf16(folder + "/many.png"), TPictureKind::Png, 0);
        ASSERT_TRUE(shape);
        // ProcessPictures is given no list of shapes, so the selection is what tells it which
        // pictures to work on.
        Doc->Select().SelectedShapes() = {shape};
        // Kept to tell the two backing files apart. The reduction must write a new file and leave
        // this one untouched, because undo goes back to it and expects the original bytes.
        const std::u16string before = shape->Picture().BackingFileName();

        actions::ProcessPictures(*Doc, 3);
        EXPECT_EQ(shape->Picture().ColorCount(), 16);
        EXPECT_NE(shape->Picture().BackingFileName(), before);
        UndoLast(*Doc);
        EXPECT_EQ(shape->Picture().BackingFileName(), before);
        EXPECT_EQ(shape->Picture().ReadBackingBytes(), bytes);
        RedoNext(*Doc);
        EXPECT_EQ(shape->Picture().ColorCount(), 16);
    }
    // The document goes before the folder that holds its backing files. The plain pointer is
    // cleared too, so that it does not point to a destroyed document.
    DocPtr.reset();
    Doc = nullptr;
    std::filesystem::remove_all(folder);
}

// Takes a shape from inline to floating and back, then undoes both steps and redoes both. At each
// stop the wrap type, the text, the anchor and the Removed flag have to agree with each other.
TEST_F(ShapeFormattingTest, AnInlinePictureFloatsAndComesBackInline)
{
    SetText({u""});
    // Stands at 0, so the picture must get stacking value 1 when it starts to float.
    TShape& other = Floating(0);
    TShape& shape = *Doc->Shapes().NewShape();
    model::TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    // The inline character carries the shape's handle as its value, which is how the text refers
    // to the shape. It stands at offset 1, between "a" and "bc", and the anchor is expected at
    // that same offset later.
    model::TParBuilder(par)
        .Text(u"a")
        .Code(model::CodeType::InlineShape, int32_t(uint32_t(shape.Handle())))
        .Text(u"bc")
        .End();
    par.NormaliseContent();
    const std::u16string original = Text(0);
    const int32_t length = Doc->ParagraphLength(0);
    std::vector<TShape*> shapes{&shape};

    std::vector<model::TShapeProps> props{shape.Props()};
    // Going from 0 to 2 is the whole request. The action itself has to take out the character, add
    // the anchor, set the stacking value and select the shape.
    props[0].WrapType = 2;
    actions::SetShapeProperties(*Doc, shapes, props);
    EXPECT_EQ(shape.Props().WrapType, 2);
    EXPECT_EQ(Doc->ParagraphLength(0), length - 1) << "the inline character goes";
    ASSERT_NE(shape.AnchorObject(), nullptr);
    EXPECT_EQ(shape.AnchorObject()->Kind, model::ObjectKind::ShapeAnchor);
    EXPECT_EQ(shape.AnchorObject()->Shape, &shape);
    EXPECT_EQ(GetFieldRange(*Doc, *shape.AnchorObject()).Start.Offset, 1) << "anchored where it stood";
    EXPECT_EQ(shape.Props().ZOrder, other.Props().ZOrder + 1) << "on top of the others";
    EXPECT_EQ(Doc->Select().SelectedShapes(), std::vector<TShape*>{&shape});
    EXPECT_EQ(shape.Flags & ShapeFlag::Removed, 0);

    props = {shape.Props()};
    // Back to inline: the anchor goes and the character returns at its old place, so the text
    // matches the original exactly. Dropping the anchor must not mark the shape as removed, as the
    // character refers to it again.
    props[0].WrapType = 0;
    actions::SetShapeProperties(*Doc, shapes, props);
    // Brings the paragraph into the same normal form as when the original text was read, so that
    // the two can be compared.
    Doc->Paragraph(0)->NormaliseContent();
    EXPECT_EQ(shape.Props().WrapType, 0);
    EXPECT_EQ(Text(0), original);
    EXPECT_EQ(shape.AnchorObject(), nullptr);
    EXPECT_EQ(shape.Flags & ShapeFlag::Removed, 0) << "the shape lives on inline";
    EXPECT_TRUE(Doc->Select().SelectedShapes().empty());

    // Undoes the return to inline, so the shape is floating again; the next UndoLast undoes the
    // first change and brings back the starting text.
    UndoLast(*Doc);
    Doc->Paragraph(0)->NormaliseContent();
    EXPECT_EQ(shape.Props().WrapType, 2);
    ASSERT_NE(shape.AnchorObject(), nullptr);
    EXPECT_EQ(Doc->ParagraphLength(0), length - 1);
    EXPECT_EQ(shape.Flags & ShapeFlag::Removed, 0) << "floating again, the shape is not removed";
    UndoLast(*Doc);
    Doc->Paragraph(0)->NormaliseContent();
    EXPECT_EQ(shape.Props().WrapType, 0);
    EXPECT_EQ(Text(0), original);
    EXPECT_EQ(shape.AnchorObject(), nullptr);
    EXPECT_EQ(shape.Flags & ShapeFlag::Removed, 0);

    // Two redos replay both changes in order, ending inline as after the second action.
    RedoNext(*Doc);
    RedoNext(*Doc);
    Doc->Paragraph(0)->NormaliseContent();
    EXPECT_EQ(shape.Props().WrapType, 0);
    EXPECT_EQ(Text(0), original);
    EXPECT_EQ(shape.AnchorObject(), nullptr);
    EXPECT_EQ(shape.Flags & ShapeFlag::Removed, 0) << "redone, inline again";
}

// A picture in a footnote cannot be made to float. The request also asks for a scale of 50, and
// the check for 100 shows that the whole set of properties is refused, not just the wrap type.
TEST_F(ShapeFormattingTest, AnInlinePictureOfANoteStaysInline)
{
    SetText({u"texte"});
    TShape& shape = *Doc->Shapes().NewShape();
    model::TPar& note = model::AddParagraph(*Doc, model::TStory::Footnotes);
    model::TParBuilder(note)
        .Text(u"n")
        .Code(model::CodeType::InlineShape, int32_t(uint32_t(shape.Handle())))
        .End();
    // The note was added to the document directly, so paragraph numbers are brought up to date
    // before the action runs.
    Doc->RenumberParagraphs(0);
    note.NormaliseContent();
    const int32_t length = note.Length();
    std::vector<TShape*> shapes{&shape};
    std::vector<model::TShapeProps> props{shape.Props()};
    props[0].WrapType = 2;
    props[0].HorizontalScale = 50;
    actions::SetShapeProperties(*Doc, shapes, props);
    EXPECT_EQ(shape.Props().WrapType, 0);
    EXPECT_EQ(shape.Props().HorizontalScale, 100) << "the old properties stay";
    EXPECT_EQ(note.Length(), length);
    EXPECT_EQ(shape.AnchorObject(), nullptr);
}

// Moves an anchor to another paragraph and undoes it. The text and the shape's properties must
// come through unchanged.
TEST_F(ShapeFormattingTest, AnAnchorMovesAndComesBack)
{
    auto [shapePointer, anchor] = AnchoredInFirstParagraph();
    TShape& shape = *shapePointer;
    ASSERT_EQ(shape.AnchorObject(), anchor);

    std::vector<TShape*> shapes{&shape};
    // Offset 9 lies beyond the two characters of "de", so the anchor is expected at offset 2.
    model::TDocPosition to{1, 9}; // past the end: before the paragraph's end
    const model::TShapeProps before = shape.Props();
    actions::MoveShapeAnchors(*Doc, shapes, to);
    const model::TDocRange moved = GetFieldRange(*Doc, *anchor);
    EXPECT_EQ(moved.Start.Paragraph, 1);
    EXPECT_EQ(moved.Start.Offset, 2);
    EXPECT_EQ(Text(), u"abc|de");
    EXPECT_TRUE(shape.Props().SameAs(before)) << "the properties stay";
    // The anchor leaves one paragraph and enters another, which must not count as deleting the
    // shape.
    EXPECT_EQ(shape.Flags & ShapeFlag::Removed, 0);
    UndoLast(*Doc);
    const model::TDocRange back = GetFieldRange(*Doc, *anchor);
    EXPECT_EQ(back.Start.Paragraph, 0);
    EXPECT_EQ(back.Start.Offset, 1);
    EXPECT_EQ(anchor->Owner(), Doc);
}

// Runs the operation object directly, without an action or the undo list. Taking out b at 1 lowers
// c from 2 to 1 and d from 3 to 2, while b keeps its own value.
TEST_F(ShapeFormattingTest, AShapeLeavingTheZOrderMovesTheOnesAboveAndComesBack)
{
    SetText({u"abc"});
    TShape& a = Floating(0);
    TShape& b = Floating(1);
    TShape& c = Floating(2);
    TShape& d = Floating(3);
    TShape& inlineShape = *Doc->Shapes().NewShape();
    // Higher than b's value, so it would drop to 6 if inline shapes were renumbered as well.
    inlineShape.Props().ZOrder = 7;
    const std::vector<TShape*> all{&a, &b, &c, &d, &inlineShape};

    TRemoveShapeFromZOrderOperation removal(*Doc, b);
    removal.Redo();
    EXPECT_EQ(ZOrders(all), (std::vector<int32_t>{0, 1, 1, 2, 7}))
        << "the shapes above move down; inline ones keep theirs";
    // No undo command is running here, so the test sets the state flag around the call by hand.
    Doc->SetStateFlag(model::TStateFlag::Undoing, true);
    removal.Undo();
    Doc->SetStateFlag(model::TStateFlag::Undoing, false);
    EXPECT_EQ(ZOrders(all), (std::vector<int32_t>{0, 1, 2, 3, 7}));
}

// Checks how the rectangle left by the mouse becomes properties. The outcome depends on the view,
// on moving or resizing, and on how each axis was aligned before; undo must restore the properties
// exactly.
TEST_F(ShapeFormattingTest, MovedAndResizedShapesTakeThePlaceTheViewGives)
{
    namespace prop = model::ShapeProp;
    using model::TViewMode;
    SetText({u"abc"});
    // 1000 wide and 700 high, so any size taken from the stored rectangle, 2000 by 1500, shows up
    // in the result.
    const host::TRect offsets{100, 200, 1100, 900};
    const host::TRect stored{3000, 4000, 5000, 5500}; // 2000 x 1500 where the mouse left it
    struct TCase {
        const char* Name;
        TViewMode View;
        TFormatShapeMode Mode;
        // Alignment before the action. Going by the cases, 0 is an absolute place; horizontally 1
        // is left, 2 centred and 3 right.
        int32_t PosH, PosV;
        host::TRect Rect; // the properties' rectangle after
        int32_t NewPosH, NewPosV;
        host::TRect Stored; // what the next layout is left to place
    };
    // In page layout an aligned axis takes the new size at once and its stored part is cleared:
    // left 100 plus width 2000 gives right 2100, top 200 plus height 1500 gives bottom 1700. An
    // absolute axis keeps its old property values and leaves the stored ones for layout. In draft
    // the rectangle moves to the top and nothing stays stored: a resize gives 3000, 0, 5000, 1500,
    // a move keeps the old 1000 by 700.
    const TCase cases[] = {
        {"page, move: both axes absolute", TViewMode::PageLayout, TFormatShapeMode::Move, 2, 3, offsets, 0, 0,
         stored},
        {"page, resize centred: new width, only y stored",
         TViewMode::PageLayout,
         TFormatShapeMode::Resize,
         2,
         0,
         {100, 200, 2100, 900},
         2,
         0,
         {0, 4000, 0, 5500}},
        {"page, resize top-aligned: new height, only x stored",
         TViewMode::PageLayout,
         TFormatShapeMode::Resize,
         0,
         1,
         {100, 200, 1100, 1700},
         0,
         1,
         {3000, 0, 5000, 0}},
        {"page, resize aligned both ways: sizes only",
         TViewMode::PageLayout,
         TFormatShapeMode::Resize,
         3,
         2,
         {100, 200, 2100, 1700},
         3,
         2,
         {}},
        {"draft, resize absolute: left-aligned, stored size at the top",
         TViewMode::Draft,
         TFormatShapeMode::Resize,
         0,
         0,
         {3000, 0, 5000, 1500},
         1,
         0,
         {}},
        {"draft, resize right-aligned stays right",
         TViewMode::DraftPartial,
         TFormatShapeMode::Resize,
         3,
         1,
         {3000, 0, 5000, 1500},
         3,
         1,
         {}},
        {"draft, move: the chosen alignment, at the top",
         TViewMode::Draft,
         TFormatShapeMode::Move,
         0,
         2,
         {100, 0, 1100, 700},
         2,
         2,
         {}},
    };
    TShapeMoveData data;
    // Shows in the result of the draft move alone, which ends with PosH 2. Page moves end at 0 and
    // draft resizes at 1 or 3, although they are given the same data.
    data.Alignment = 2;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc->View().SetViewModeValue(c.View);
        // A new shape for each case, so nothing carries over from the one before.
        TShape& shape = Floating(0);
        shape.Props().Rect = offsets;
        shape.Props().SetProp(prop::PosH, c.PosH);
        shape.Props().SetProp(prop::PosV, c.PosV);
        shape.StoredRect = stored;
        const model::TShapeProps before = shape.Props();
        std::vector<TShape*> shapes{&shape};
        if (c.Mode == TFormatShapeMode::Move)
            actions::MoveShapes(*Doc, shapes, data);
        else
            actions::ResizeShapes(*Doc, shapes, data);
        EXPECT_EQ(shape.Props().Rect, c.Rect);
        EXPECT_EQ(shape.Props().GetProp(prop::PosH), c.NewPosH);
        EXPECT_EQ(shape.Props().GetProp(prop::PosV), c.NewPosV);
        EXPECT_EQ(shape.StoredRect, c.Stored);
        UndoLast(*Doc);
        EXPECT_TRUE(shape.Props().SameAs(before)) << "undone";
    }
    Doc->View().SetViewModeValue(TViewMode::PageLayout);

    // Inline shapes are not moved, and a resize without the window's data takes the stored size.
    TShape& inlineShape = *Doc->Shapes().NewShape();
    inlineShape.StoredRect = stored;
    TShape& floating = Floating(1);
    floating.Props().Rect = offsets;
    // With an aligned horizontal axis the width is taken over at once: left 100 plus the stored
    // width 2000 gives the 2100 checked below.
    floating.Props().SetProp(prop::PosH, 1);
    floating.StoredRect = stored;
    std::vector<TShape*> both{&inlineShape, &floating};
    actions::ResizeShapes(*Doc, both, TShapeMoveData{});
    EXPECT_EQ(inlineShape.StoredRect, stored);
    EXPECT_EQ(floating.Props().Rect.Right, 2100);
}

// One move changes both the anchor and the position. A single UndoLast has to bring back the two
// together.
TEST_F(ShapeFormattingTest, AMovedShapeTakesItsNewAnchorInTheSameUndoStep)
{
    // Paragraphs without lines: layout leaves the shape where the move put it.
    Fitting.Refuses = true;
    auto [shapePointer, anchor] = AnchoredInFirstParagraph();
    TShape& shape = *shapePointer;
    shape.Props().SetProp(model::ShapeProp::PosH, 2);
    shape.StoredRect = {10, 20, 30, 40};
    const model::TShapeProps before = shape.Props();

    std::vector<TShape*> shapes{&shape};
    TShapeMoveData data;
    // Between "d" and "e" of the second paragraph.
    data.Anchor = {1, 1};
    actions::MoveShapes(*Doc, shapes, data);
    EXPECT_EQ(GetFieldRange(*Doc, *anchor).Start.Paragraph, 1);
    EXPECT_EQ(GetFieldRange(*Doc, *anchor).Start.Offset, 1);
    EXPECT_EQ(shape.Props().GetProp(model::ShapeProp::PosH), 0);
    EXPECT_EQ(shape.StoredRect, (host::TRect{10, 20, 30, 40})) << "left for layout to place";
    UndoLast(*Doc);
    EXPECT_EQ(GetFieldRange(*Doc, *anchor).Start.Paragraph, 0);
    EXPECT_EQ(GetFieldRange(*Doc, *anchor).Start.Offset, 1);
    EXPECT_TRUE(shape.Props().SameAs(before));
    // The stored rectangle is not part of the properties. If undo left it filled, the next layout
    // could still place the shape where the undone move had put it.
    EXPECT_EQ(shape.StoredRect, host::TRect{}) << "undone before it was laid out, the move is not placed";
}
