// The mouse moves over the view: without a drag the cursor follows the tool and what lies under
// the mouse; during a drag each move is one step of it.

#include "docwindow/TDocForm.h"

#include "docwindow/RulerGrid.h"
#include "docwindow/Services.h"
#include "docwindow/SplitView.h"
#include "docwindow/input/MouseInternal.h"
#include "files/Encryption.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "layout/Box.h"
#include "layout/Caret.h"
#include "layout/DocLayout.h"
#include "layout/Painting.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TShape.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/TApp.h"

#include <algorithm>
#include <cstdlib>

namespace docwindow {

using host::TPoint;
using host::TRect;
using model::TDoc;
using model::TDocPosition;

/// The bits of the drags a press starts.
static constexpr uint32_t DragBits = mm::TextDragPending | mm::Selecting | mm::BlockSelecting |
                                     mm::InlinePictureResize | mm::TableEdgeDrag | mm::ShapeMove |
                                     mm::ShapeResize | mm::AnchorDrag | mm::WrapPointDrag;

// The choice is recorded even when it cannot be shown, so the stored number is the last one asked
// for and not always the one on screen. A negative number means no choice and leaves both the
// record and the pointer as they are.
void TDocForm::SetMouseCursor(int32_t cursor)
{
    if (cursor < 0)
        return;
    m_mouse->Cursor = cursor;
    // While another window holds the mouse capture the pointer is left to it; a free capture, or
    // one held by this window, lets the cursor change.
    if (HasWindow() && host::GetCapture() != host::NullHwnd && host::GetCapture() != Handle())
        return;
    if (platform::HasApp())
        host::SetCursor(platform::App().GetCursor(cursor));
}

// The spotlight test comes before the tool, so 57 wins over each tool's own cursor. The italic
// variant is the upright number plus one (9 and 10, 13 and 14); the format picker has a single
// cursor.
int32_t TextCursor(TDoc& doc, const TDocHitInfo& hit)
{
    model::TCharFormat format;
    bool italic = false;
    // The character format is looked up only for a hit on a text position and with the option on;
    // otherwise the upright cursor is used.
    if (hit.CaretPos.Paragraph >= 0 &&
        (platform::GeneralOptions().FlagsDOn & platform::FlagsDOn::ItalicCaret)) {
        doc.CharFormatAtPosition(hit.CaretPos, format);
        italic = format[model::CharAttr::Italic] > 0;
    }
    if (hit.OutsideSpotlight)
        return 57;
    switch (MouseTool()) {
    case TMouseTool::FormatPainter:
        return italic ? 14 : 13;
    case TMouseTool::Highlighter:
        return italic ? 22 : 21;
    case TMouseTool::FontColour:
        return italic ? 26 : 25;
    case TMouseTool::FormatPicker:
        return 29;
    default:
        return italic ? 10 : 9;
    }
}

// The cursor of a special object under the mouse; -1 when the hit names none.
static int32_t SpecialCursor(TDoc& doc, const TDocHitInfo& hit, bool ctrl)
{
    // The tests run in order of precedence: the wrap polygon's points and edges, then marks,
    // shapes and table parts, and last the selection strips. Where several hits overlap, the
    // earlier test decides. Only the strips vary with the tool.
    const TMouseTool tool = MouseTool();
    const auto variant = [tool](int32_t normal, int32_t painter, int32_t highlighter, int32_t colour) {
        switch (tool) {
        case TMouseTool::FormatPainter:
            return painter;
        case TMouseTool::Highlighter:
            return highlighter;
        case TMouseTool::FontColour:
            return colour;
        default:
            return normal;
        }
    };
    model::TShape* wrap = layout::DocPaint(doc).WrapPolygonShape;
    if (wrap && hit.WrapVertex >= 0) {
        // Ctrl changes the cursor over a vertex only while the polygon has more than three points:
        // with four points it gives 62, with three it stays 63.
        const bool triangle = wrap->Props().HasWrapPolygon() && wrap->Props().WrapPolygon.size() <= 3;
        return ctrl && !triangle ? 62 : 63;
    }
    // Edges count from 1, so 0 means none here, while vertex 0 is a real vertex in the test above.
    if (wrap && hit.WrapSegment > 0)
        return 61;
    if (hit.OnAnchorMark)
        return 58;
    if (hit.ShapeHandle >= 1 && hit.ShapeHandle <= 8) {
        // Indexed by handle, with entry 0 as filler. Opposite handles share a cursor: 1 and 8 give
        // 4, 3 and 6 give 2, 2 and 7 give 3, 4 and 5 give 5.
        static constexpr int32_t sizing[9] = {0, 4, 3, 2, 5, 5, 2, 3, 4};
        return sizing[hit.ShapeHandle];
    }
    // Reached only when no handle was hit, so a shape's handles win over its body.
    if (hit.Shape)
        return hit.OverSelection ? 1 : 58;
    if (hit.OnTableMoveGrip)
        return 56;
    if (hit.OnTableResizeGrip)
        return 4;
    if (hit.CellBorder == 7)
        return 54;
    if (hit.CellBorder == 4 || hit.CellBorder == 5)
        return 55;
    if (hit.InsertMarker.Kind != 0)
        return 1;
    if (hit.OnColumnStrip)
        return variant(50, 51, 52, 53);
    if (hit.OnCellStrip)
        return variant(46, 47, 48, 49);
    if (hit.OnRowStrip)
        return variant(11, 16, 24, 28);
    return -1;
}

// Modes that need no hit test are settled first. Then the hit is taken, and either the cursor is
// chosen or the one drag in progress gets its step. Each drag branch returns, so if several drag
// bits were set the first tested would win.
void TDocForm::MouseMoveMessage(platform::TMessage& message)
{
    const TPoint point = MessagePoint(message);
    const uint32_t keys = uint32_t(message.WParam);
    // Stands before the early returns, so a move feeds the entropy pool whatever state the window
    // is in.
    files::GetEncryptionManager().AddEntropy(uint8_t(point.X + point.Y));
    platform::TCommandForm::Dispatch(message);
    TDocWindowShell& shell = Services().Shell();
    if (shell.IsCustomizingToolbars()) {
        if (host::GetCapture() == host::NullHwnd)
            SetMouseCursor(1);
        return;
    }
    // Tested after the dispatch, and m_doc is dereferenced only once this has passed.
    if (!IsReady() || (ModeWord & mm::OleDragging))
        return;
    TDoc& doc = *m_doc;
    TMouseState& mouse = *m_mouse;

    if (ModeWord & mm::AutoScroll) {
        // The origin is kept in screen pixels, so the cursor is read from the screen and not from
        // the message's window point.
        TPoint cursor;
        host::GetCursorPos(cursor);
        const int32_t dx = cursor.X - mouse.AutoScrollOrigin.X, dy = cursor.Y - mouse.AutoScrollOrigin.Y;
        const int32_t row = dy < -16 ? 0 : dy > 16 ? 2 : 1;
        // Sideways scrolling is offered only when the document is wider than the view and no zoom
        // mode is set; otherwise the column stays 1 and only 31, 34 and 37 can appear.
        const bool horizontal =
            doc.View().DocumentExtent().Cx > ViewWidth && doc.View().GetZoomMode() == model::TZoomMode::None;
        const int32_t column = !horizontal ? 1 : dx < -16 ? 0 : dx > 16 ? 2 : 1;
        // The nine cursors form a grid of three rows by three columns from 30. An offset of dx 0,
        // dy -20 is row 0, column 1 and gives 31; dx 30, dy 40 gives 30 + 6 + 2 = 38; within 16
        // pixels both ways it is 34.
        SetMouseCursor(30 + 3 * row + column);
        return;
    }
    const TMouseTool tool = MouseTool();
    if (tool == TMouseTool::Hand) {
        Drag().TrackHandScroll(point);
        SetMouseCursor((ModeWord & mm::HandScroll) ? 18 : 17);
        return;
    }
    if (tool == TMouseTool::Magnifier) {
        SetMouseCursor(19);
        return;
    }
    TDocHitInfo hit;
    HitTest(point.X, point.Y, hit);
    const bool ctrl = (keys & host::MK_CONTROL) != 0;
    // Special objects are skipped during a drag: returning here would stop the drag whenever the
    // mouse crossed a border or a handle.
    if (!(ModeWord & DragBits)) {
        const int32_t special = SpecialCursor(doc, hit, ctrl);
        if (special >= 0) {
            SetMouseCursor(special);
            return;
        }
    }
    // Text in a dimmed paragraph does not count as a text hit. Without a drag the move ends below;
    // with one it goes on, since a drag must also follow the mouse off the text.
    const bool textHit = hit.CaretPos.Paragraph >= 0 && !doc.IsParagraphDimmed(hit.CaretPos.Paragraph);
    if (!textHit && !(ModeWord & DragBits)) {
        if (hit.InPageGap)
            SetMouseCursor(44);
        else if (model::Services().Editing().IsEditingHeaderFooter(doc) && hit.Box)
            SetMouseCursor(doc.View().IsSpotlightActive() ? 57 : 9);
        else
            SetMouseCursor(1);
        return;
    }

    // The text part, in this order.
    if ((ModeWord & mm::CollapseOnRelease) &&
        platform::DragThresholdExceeded(mouse.DragStartScreen, ClientToScreen(point)))
        ModeWord &= ~mm::CollapseOnRelease;
    // A zero tick means no double click is remembered, so moving away from its place by the drag
    // distance forgets it.
    if (mouse.LastDoubleClickTick != 0 &&
        platform::DragThresholdExceeded(mouse.LastDoubleClickPoint, ClientToScreen(point)))
        mouse.LastDoubleClickTick = 0;

    if (ModeWord & mm::Selecting) {
        // Only a hit without any text position stops here. A dimmed paragraph fails textHit but
        // still has a position, so the selection step handles it.
        if (!textHit && hit.CaretPos.Paragraph < 0) {
            Drag().StartAutoScroll(point, keys);
            return;
        }
        Drag().SelectionStep(hit, keys, point);
        return;
    }
    if (ModeWord & mm::TextDragPending) {
        TextDragStep(hit, keys, point);
        return;
    }
    if (ModeWord & mm::InlinePictureResize) {
        Drag().StartAutoScroll(point, keys);
        TInlineResize& resize = mouse.InlineResize;
        // The frame is drawn by inversion, so inverting the old rectangle once more takes it off.
        // This has to come before Rect changes.
        if (resize.FrameShown)
            Drag().InvertFocusRect(resize.Rect);
        TRect r = resize.Rect;
        const int32_t h = resize.Handle;
        // The grab offset is taken off so that the edge does not jump to the mouse when the drag
        // begins.
        const TPoint at{point.X - resize.Offset.X, point.Y - resize.Offset.Y};
        // Each edge is limited against the opposite one, which stays put. With Right at 500 and
        // widths from 10 to 300, Left stays within 200 to 490, so the picture cannot turn inside
        // out. Corner handles pass two of these tests, and width and height are limited
        // separately.
        if (h == 1 || h == 4 || h == 6)
            r.Left = std::clamp(at.X, r.Right - resize.MaxWidth, r.Right - resize.MinWidth);
        if (h == 3 || h == 5 || h == 8)
            r.Right = std::clamp(at.X, r.Left + resize.MinWidth, r.Left + resize.MaxWidth);
        if (h == 1 || h == 2 || h == 3)
            r.Top = std::clamp(at.Y, r.Bottom - resize.MaxHeight, r.Bottom - resize.MinHeight);
        if (h == 6 || h == 7 || h == 8)
            r.Bottom = std::clamp(at.Y, r.Top + resize.MinHeight, r.Top + resize.MaxHeight);
        resize.Rect = r;
        Drag().InvertFocusRect(r);
        resize.FrameShown = true;
        return;
    }
    if (ModeWord & mm::TableEdgeDrag) {
        Drag().StartAutoScroll(point, keys);
        TableEdgeStep(point);
        return;
    }
    if (ModeWord & mm::BlockSelecting) {
        Drag().StartAutoScroll(point, keys);
        // Over a place outside the block's context the selection keeps its last extent, while
        // scrolling and the cursor go on.
        if (hit.CaretPos.Paragraph >= 0 && Drag().InSameBlockContext(hit.CaretPos.Paragraph))
            Drag().UpdateBlockSelection(hit.CaretPos, hit.LineX);
        SetMouseCursor(tool == TMouseTool::FormatPainter ? 15
                       : tool == TMouseTool::Highlighter ? 23
                       : tool == TMouseTool::FontColour  ? 27
                                                         : 1);
        return;
    }
    if (ModeWord & mm::ShapeMove) {
        ShapeDragStep(point, false);
        SetMouseCursor(59);
        return;
    }
    if (ModeWord & mm::ShapeResize) {
        ShapeDragStep(point, true);
        return;
    }
    if (ModeWord & mm::AnchorDrag) {
        // Before the drag distance is passed nothing is changed, so a plain click leaves the
        // anchor's place alone.
        if (!mouse.ShapeDrag.Started) {
            if (!platform::DragThresholdExceeded(mouse.DragStartScreen, ClientToScreen(point)))
                return;
            mouse.ShapeDrag.Started = true;
        }
        Drag().StartAutoScroll(point, keys);
        // The page is compared as well as the paragraph, because a paragraph can run over a page
        // break and the view must then be repainted although the paragraph is the same.
        if (hit.CaretPos.Paragraph >= 0 && (hit.CaretPos.Paragraph != mouse.ShapeDrag.AnchorParagraph ||
                                            hit.CaretPos.Page != mouse.ShapeDrag.Page)) {
            mouse.ShapeDrag.AnchorParagraph = hit.CaretPos.Paragraph;
            mouse.ShapeDrag.AnchorOffset = 0;
            mouse.ShapeDrag.Page = hit.CaretPos.Page;
            layout::ProgramViewPainter().RepaintView(doc);
        }
        SetMouseCursor(60);
        return;
    }
    if (ModeWord & mm::WrapPointDrag) {
        model::TShape* shape = layout::DocPaint(doc).WrapPolygonShape;
        // Only the dragged point is updated here, and the view is repainted only when it differs;
        // the shape's own polygon is not written during the move.
        if (shape && hit.WrapPoint != mouse.WrapPoint) {
            mouse.WrapPoint = hit.WrapPoint;
            layout::ProgramViewPainter().RepaintView(doc);
        }
        SetMouseCursor(63);
        return;
    }

    // No drag: the cursor over text.
    const uint32_t editFlags = platform::EditOptions().Flags;
    // The link cursor appears when the state of Ctrl equals this option: with it on Ctrl must be
    // down, with it off Ctrl must be up. A plain web address needs Ctrl in either case.
    const bool followWithCtrl = (editFlags & platform::EditFlags::FollowLinksOnlyWithCtrl) != 0;
    const bool nothingSelected = !doc.Select().HasSelection();
    const bool hyperlink = hit.HyperlinkField || (hit.Field && hit.Field->IsHyperlinkedRef());
    if (hit.InSelectionMargin) {
        // The tool decides first; the list number and the heading button matter only when none of
        // the four tools named here is chosen.
        SetMouseCursor(tool == TMouseTool::FormatPainter  ? 16
                       : tool == TMouseTool::Highlighter  ? 24
                       : tool == TMouseTool::FontColour   ? 28
                       : tool == TMouseTool::FormatPicker ? 29
                       : hit.OnListNumber                 ? 42
                       : hit.OnHeadingButton              ? 1
                                                          : 11);
    } else if (hyperlink && nothingSelected && ctrl == followWithCtrl) {
        SetMouseCursor(20);
    } else if (hit.NoteRefMark || hit.NoteMark) {
        SetMouseCursor(43);
    } else if (hit.OverSelection) {
        // The format picker keeps its cursor over a selection, even on a picture's handles.
        if (tool == TMouseTool::FormatPicker)
            SetMouseCursor(29);
        else if (hit.OverInlineObject && hit.PictureHandle >= 1 && hit.PictureHandle <= 8) {
            static constexpr int32_t sizing[9] = {0, 4, 3, 2, 5, 5, 2, 3, 4};
            SetMouseCursor(sizing[hit.PictureHandle]);
        } else
            SetMouseCursor(1);
    } else if (hit.OverInlineObject) {
        SetMouseCursor(58);
    } else if (hit.OverWebAddress && ctrl && nothingSelected) {
        SetMouseCursor(20);
    } else {
        SetMouseCursor(TextCursor(doc, hit));
    }
}

// A text drag inside the window: the drop caret follows the mouse.
void TDocForm::TextDragStep(const TDocHitInfo& hit, uint32_t keys, TPoint point)
{
    TDoc& doc = *m_doc;
    TMouseState& mouse = *m_mouse;
    // With drag and drop switched off, only a selection of several ranges can still be dragged.
    if (!(platform::EditOptions().Flags & platform::EditFlags::DragAndDrop) &&
        doc.Select().Ranges().GetCount() <= 1)
        return;
    // Once the feedback is shown the distance is not tested again, so coming back near the press
    // does not interrupt the drag.
    if (!(ModeWord & mm::DragFeedbackShown) &&
        !platform::DragThresholdExceeded(mouse.DragStartScreen, ClientToScreen(point)))
        return;
    Drag().StartAutoScroll(point, keys);
    const TRect client = GetClientRect();
    if (!client.Contains(point) && !(ModeWord & mm::OleDragOver)) {
        // Scrolling is stopped and the drop caret taken off before the drag is handed to OLE, so
        // neither is left behind in the window.
        Drag().StopAutoScroll();
        if (ModeWord & mm::CaretInverted)
            Drag().InvertDropCaret();
        StartOleDrag();
        return;
    }
    const bool copy = (ModeWord & mm::TextDragCopy) != 0;
    Drag().ShowStatus(false, copy, false);
    // Over no text, or over dimmed text, the document's caret serves as the drop place.
    TDocPosition drop = doc.Select().Caret;
    if (hit.CaretPos.Paragraph >= 0 && !doc.IsParagraphDimmed(hit.CaretPos.Paragraph))
        drop = hit.CaretPos;
    if (!model::SamePosition(drop, mouse.DropCaret)) {
        model::TStateFlagScope flags(doc, model::TStateFlag::NoCaretScrolling);
        TDocPosition at = drop;
        // When a single selection of whole words is dragged, a drop strictly inside a word goes to
        // its nearer end, and a tie goes to the start. For a word at offset 10 with length 6, a
        // drop at 13 lands at 10 and one at 14 lands at 16. Drops on the word's edges stay as they
        // are.
        if ((platform::EditOptions().Flags & platform::EditFlags::WholeWordSelection) &&
            doc.IsWholeWordsFragment(doc.Select().Ranges()) && doc.Select().Ranges().GetCount() == 1) {
            const model::TDocSpan word = doc.GetWordAt(drop);
            if (word.Length > 0 && drop.Offset > word.Position.Offset &&
                drop.Offset < word.Position.Offset + word.Length) {
                const int32_t end = word.Position.Offset + word.Length;
                at.Offset =
                    drop.Offset - word.Position.Offset <= end - drop.Offset ? word.Position.Offset : end;
            }
        }
        // The old mark has to be inverted away before the caret moves. The normal caret is then
        // hidden, so that only the inverted one shows at the new place.
        if (ModeWord & mm::CaretInverted)
            Drag().InvertDropCaret();
        PlaceCaretAt(at);
        Caret().Hide();
        Drag().InvertDropCaret();
        // The place under the mouse is kept, not the one moved to a word's end. Comparing against
        // the moved place would redraw the mark on every move inside a word.
        mouse.DropCaret = drop;
    }
    SetMouseCursor(copy ? 12 : 8);
    // Deep inside the other pane of a split view, the drag goes on in that view.
    if (InactivePane && InactivePane->Visible() && !model::Services().Editing().IsEditingHeaderFooter(doc)) {
        // The inset is 40 pixels at 96 per inch and grows with the screen: at 144 per inch it is
        // 60.
        const int32_t inset = 40 * host::SystemMetrics().PixelsPerInch() / 96;
        TRect inner = InactivePane->BoundsRect();
        inner = {inner.Left + inset, inner.Top + inset, inner.Right - inset, inner.Bottom - inset};
        if (inner.Contains(point)) {
            if (ModeWord & mm::CaretInverted)
                Drag().InvertDropCaret();
            layout::ProgramViewPainter().SwitchSplitViewPane(doc, true);
            // Forgetting the place makes the next step see a difference and draw the drop caret
            // again in the pane now active.
            mouse.DropCaret.Paragraph = NoValue;
        }
    }
}

// The rectangle of a shape being moved to the mouse (a view point), snapped to its old place and
// the page's box edges (its far edge too); the page under the mouse, else the last one that held
// it, becomes the drag's page.
static TRect MovedShapeRect(TDoc& doc, TShapeDrag& drag, TPoint view)
{
    layout::TDocLayout& layout = layout::DocLayout(doc);
    // When no page contains the point, for example between two pages, drag.Page keeps its value;
    // the caller has made sure it is not negative.
    for (int32_t i = 0; i < layout.PageCount(); ++i)
        if (layout.Page(i)->PixelBounds.Contains(view)) {
            drag.Page = i;
            break;
        }
    const TRect pageRect = layout.Page(drag.Page)->PixelBounds;
    // The size comes from the old rectangle, so a move cannot change it, whatever the position
    // snaps to.
    const int32_t width = drag.OldRect.Width(), height = drag.OldRect.Height();
    int32_t x = doc.View().PixelsToTwips(view.X - pageRect.Left - drag.Offset.X);
    int32_t y = doc.View().PixelsToTwips(view.Y - pageRect.Top - drag.Offset.Y);
    std::vector<int32_t> xs, ys;
    // The lists also hold each edge less the shape's size, which lets the far edge snap. For a
    // width of 2000 and an edge at 9000, a left of 7000 puts the right side on that edge.
    CollectBoxEdges(doc, layout.Page(drag.Page), width, height, xs, ys);
    x = SnapToRulerGrid(x, drag.OldRect.Left, xs, true);
    y = SnapToRulerGrid(y, drag.OldRect.Top, ys, true);
    return {x, y, x + width, y + height};
}

// The rectangle of a shape whose handle is dragged to the mouse (a view point, less the grab's
// offset), at least 72 twips each way.
static TRect ResizedShapeRect(TDoc& doc, const TShapeDrag& drag, TPoint view)
{
    const TRect pageRect = layout::DocLayout(doc).Page(drag.Page)->PixelBounds;
    const int32_t mx = doc.View().PixelsToTwips(view.X - pageRect.Left),
                  my = doc.View().PixelsToTwips(view.Y - pageRect.Top);
    // Each step starts from the old rectangle and not from the last one, so rounding and snapping
    // do not add up over a long drag.
    TRect r = drag.OldRect;
    const int32_t h = drag.Handle;
    const std::vector<int32_t> none;
    // It is the width that snaps, not the edge's position, and the minimum is applied afterwards.
    // With Left at 1000, a snapped width of 40 becomes 72 and Right is 1072. Handles 2 and 7 match
    // neither test and leave the width alone.
    if (h == 3 || h == 5 || h == 8)
        r.Right = r.Left + std::max(SnapToRulerGrid(mx - r.Left, drag.OldRect.Width(), none, true), 72);
    else if (h == 1 || h == 4 || h == 6)
        r.Left = r.Right - std::max(SnapToRulerGrid(r.Right - mx, drag.OldRect.Width(), none, true), 72);
    // Handles 4 and 5 leave the height alone; corners go through both blocks.
    if (h == 6 || h == 7 || h == 8)
        r.Bottom = r.Top + std::max(SnapToRulerGrid(my - r.Top, drag.OldRect.Height(), none, true), 72);
    else if (h == 1 || h == 2 || h == 3)
        r.Top = r.Bottom - std::max(SnapToRulerGrid(r.Bottom - my, drag.OldRect.Height(), none, true), 72);
    return r;
}

// Shared by moving and resizing. Only the frame is changed here: the dragged rectangle is kept in
// NewRect and the shape itself is not written.
void TDocForm::ShapeDragStep(TPoint point, bool resizing)
{
    TDoc& doc = *m_doc;
    TMouseState& mouse = *m_mouse;
    TShapeDrag& drag = mouse.ShapeDrag;
    if (!drag.Started) {
        if (!platform::DragThresholdExceeded(mouse.DragStartScreen, ClientToScreen(point)))
            return;
        drag.Started = true;
        if (resizing) {
            // A resize starts from the shape's place as laid out.
            TRect rect;
            int32_t page = -1;
            if (!drag.Shape || !ShapeRectOnPage(doc, *drag.Shape, rect, page))
                return;
            // Both rectangles start equal, so no frame is drawn until the mouse gives a different
            // size.
            drag.OldRect = drag.NewRect = rect;
            drag.Page = page;
        }
    }
    Drag().StartAutoScroll(point, host::MK_LBUTTON);
    // The rectangle helpers index the layout by this page without testing it, so a drag without a
    // page must stop here.
    if (drag.Page < 0 || !drag.Shape)
        return;
    // The two grab offsets have different units. For a resize it is in window pixels and comes off
    // before the conversion; for a move it is in view pixels and MovedShapeRect takes it off
    // afterwards.
    const TRect r =
        resizing
            ? ResizedShapeRect(doc, drag, WindowToView({point.X - drag.Offset.X, point.Y - drag.Offset.Y}))
            : MovedShapeRect(doc, drag, WindowToView(point));
    if (r == drag.NewRect)
        return;
    // The frames are toggled once with the old NewRect to remove them and once with the new one to
    // draw them. Assigning NewRect before the first toggle would leave the old frame on screen.
    if (drag.FramesShown)
        ToggleShapeFrames();
    drag.NewRect = r;
    ToggleShapeFrames();
}

} // namespace docwindow
