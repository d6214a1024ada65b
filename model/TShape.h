#pragma once

#include "host/base/Geometry.h"
#include "model/Handles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {
class TDeviceContext;
}

namespace model {

/// Wrap polygons are given in a square of this side over the shape's width and height.
constexpr int32_t WrapPolygonSpace = 21600;

class TLayoutBox;
class TDoc;
class TPar;
class TField;
class TDocGraphic;

/// OfficeArt property ids the program reads.
namespace ShapeProp {
enum : int32_t {
    ShapeType = 1,
    LockAspectRatio = 120,     // "fLockAspectRatio"
    PictureReference = 260,    // "pib"
    FillColor = 385,           // "fillColor", BGR
    Filled = 443,              // "fFilled"
    Line = 508,                // "fLine"
    WrapPolygonVertices = 899, // "pWrapPolygonVertices"
    WrapDistLeft = 900,        // "dxWrapDistLeft", EMU
    WrapDistTop = 901,         // "dyWrapDistTop", EMU
    WrapDistRight = 902,       // "dxWrapDistRight", EMU
    WrapDistBottom = 903,      // "dyWrapDistBottom", EMU
    PosH = 911,                // "posh": 0 absolute, 1 left, 2 centre, 3 right, 4 inside, 5 outside
    PosRelH = 912,             // "posrelh": 0 margin, 1 page, 2 column, 3 character, 4..7 margin areas
    PosV = 913,                // "posv": 0 absolute, 1 top, 2 centre, 3 bottom, 4 inside, 5 outside
    PosRelV = 914,             // "posrelv": 0 margin, 1 page, 2 paragraph, 3 line, 4..7 margin areas
    BehindDocument = 954,      // "fBehindDocument"
    PercentHR = 915,           // "pctHR": a horizontal rule's width in tenths of a percent
    AlignHR = 916,             // "alignHR": 0 left, 1 centre, 2 right
    HeightHR = 917,            // "dxHeightHR", twips
    WidthHR = 918,             // "dxWidthHR", twips
    LayoutInCell = 944,        // "fLayoutInCell"
    HorizRule = 948,           // "fHorizRule": a horizontal rule when above 0
};
}

/// The value of a property that is not set, and of an unset rectangle edge.
constexpr int32_t ShapeNotSet = int32_t(0x80000000);
/// The shape type of a picture frame, the type every new shape has.
constexpr int32_t PictureFrameShapeType = 75;

/// How text wraps around a shape, as `TShapeProps::WrapType` and the files keep it.
namespace ShapeWrap {
enum : int32_t {
    /// In line with the text: the shape is a character of its paragraph.
    Inline = 0,
    TopAndBottom = 1,
    Square = 2,
    /// No wrapping: the text runs over or under the shape.
    None = 3,
    Tight = 4,
    Through = 5,
};
} // namespace ShapeWrap

/// A shape's properties: its natural size and scales, its wrapping, and OfficeArt
/// property pairs sorted by id, each id once. Owned by its shape.
class TShapeProps {
public:
    int32_t NaturalWidth = 1440; // twips
    int32_t NaturalHeight = 1440;
    int32_t HorizontalScale = 100; // percent
    int32_t VerticalScale = 100;
    bool FitToWidth = false; // scaled to fit the space available
    int32_t FitScale = 100;  // both axes, while FitToWidth
    /// A `ShapeWrap` value.
    int32_t WrapType = ShapeWrap::Inline;
    /// 0 both sides, 1 text on the left only, 2 on the right only, 3 the larger side.
    int32_t WrapSide = 0;
    /// Vertices in the space 0..WrapPolygonSpace of the shape's width and height.
    std::vector<host::TPoint> WrapPolygon;
    int32_t ZOrder = 0;
    /// A floating shape's offsets from its references, twips; all unset when made.
    host::TRect Rect{int32_t(0x80000000), int32_t(0x80000000), int32_t(0x80000000), int32_t(0x80000000)};
    /// Assigned by writers.
    uint32_t ShapeId = 0;

    /// At least three vertices that are not the default square.
    bool HasWrapPolygon() const;

    bool HasProp(int32_t id) const;
    /// The value of a property, or its default (0x80000000 when it has none).
    int32_t GetProp(int32_t id) const;
    /// Sets a property. The not-set value, or the id's default, removes the pair,
    /// except that "fLockAspectRatio" and "fLayoutInCell" keep any value.
    void SetProp(int32_t id, int32_t value);
    void DeleteProp(int32_t id);
    /// The pairs in ascending order of id.
    const std::vector<std::pair<int32_t, int32_t>>& Pairs() const { return m_pairs; }
    void ClearProps() { m_pairs.clear(); }

    /// Equal sizes, scales, fit, wrapping, polygon, z-order, rectangle and pairs;
    /// the shape id is left out.
    bool SameAs(const TShapeProps& other) const;
    void Assign(const TShapeProps& other) { *this = other; }

    /// Each pair whose id has a name as "{\sp{\sn name}{\sv value}}".
    std::string WriteRtfProps() const;
    /// Takes the properties of the picture that RTF property groups (such text as
    /// WriteRtfProps makes) give a picture frame. Reading makes no picture but for a
    /// horizontal rule, so other properties read nothing; false then, unchanged.
    bool ReadRtfProps(std::string_view text);

private:
    std::vector<std::pair<int32_t, int32_t>> m_pairs;
};

/// The default wrap polygon: the square around the whole shape.
const std::vector<host::TPoint>& DefaultWrapPolygon();

/// Where and how a shape paints itself: the target, the rectangle in its pixels,
/// flags (1 the shape is the selected one, 2 its paragraph is dimmed) and the
/// colour of a rule or frame (0xFF000000 its own).
struct TShapePaint {
    host::TDeviceContext* DC = nullptr;
    host::TRect Rect{};
    uint32_t Flags = 0;
    uint32_t Color = 0xFF000000;
};

/// Bits of TShape::Flags: 2 used by page painting, 4 removed with the text of
/// its code (hidden until that comes back), 8 its wrap region is built, 16 it stands for a
/// linked picture not fetched yet (shown as a frame on screen, nothing in print).
namespace ShapeFlag {
enum : uint8_t { Removed = 4, LinkPlaceholder = 16 };
}

/// A picture, horizontal rule or drawing object. An inline shape is named by an
/// inline-shape code, a floating one by a shape-anchor object. Owned by its
/// document's shape list; owns its picture.
class TShape {
public:
    explicit TShape(TDoc* owner);
    ~TShape();
    TShape(const TShape&) = delete;
    TShape& operator=(const TShape&) = delete;

    TShapeHandle Handle() const { return m_handle; }
    TDoc* Owner() const { return m_owner; }
    /// Another document takes the object over (TDoc's hand-over only); the handle stays.
    void ChangeOwner(TDoc* owner) { m_owner = owner; }
    static TShape* FromHandle(TShapeHandle handle);

    /// Carries a horizontal rule's width, height or percentage, or is marked as a rule.
    bool IsHorizontalRule() const;
    /// Marks the shape as a rule ("fHorizRule" 1) or removes the mark.
    void SetHorizontalRule(bool rule);
    /// Bits of ShapeFlag.
    uint8_t Flags = 0;
    TShapeProps& Props() { return m_props; }
    const TShapeProps& Props() const { return m_props; }
    /// The scales that apply: the fit scale on both axes while fitting, else its own.
    void GetScale(int32_t& horizontal, int32_t& vertical) const;

    TDocGraphic& Picture() { return *m_picture; }
    const TDocGraphic& Picture() const { return *m_picture; }
    /// Puts another picture of this shape in place of its own and hands the old one back
    /// (undo keeps it). A null picture changes nothing.
    std::unique_ptr<TDocGraphic> ExchangePicture(std::unique_ptr<TDocGraphic> picture);

    // Placement by layout. Rectangles in twips.
    /// The laid-out rectangle, in the coordinates of its page (or of the box
    /// that holds it while a cell or header is laid out).
    host::TRect LaidOutRect{};
    /// Where the user last put the shape (set by the shape commands, twips):
    /// the next layout takes its offsets from it, and pagination clears it.
    /// All zero: placed from the offsets; equal left and right (or top and
    /// bottom): only the other axis was given.
    host::TRect StoredRect{};
    /// The box it was placed in while that box is being laid out; nullptr
    /// once the rectangle is in page coordinates.
    TLayoutBox* HoldingBox = nullptr;
    /// The role of the box it was last placed in (255 none).
    uint8_t LastBoxRole = 255;
    /// The first position of the anchor line it was placed with, and its page.
    int32_t PlacedLineStart = 0;
    TLayoutBox* PageBox = nullptr;
    /// The alignment the draft views chose for it.
    uint8_t DraftAlignment = 0;

    /// The wrap type that counts: in the draft views every type but 1 counts as 2.
    int32_t GetWrapType() const;
    /// Behind the text, or tight and through around a custom polygon.
    bool IsBackLayer() const;
    /// Paints the picture into the rectangle (see TDocGraphic::Paint); a context
    /// that draws on a vector surface prints.
    void PaintPicture(const TShapePaint& paint);
    /// Moves the laid-out rectangle vertically when its vertical reference is
    /// paragraph or line and no box holds it.
    void ShiftVerticalOffset(int32_t d);
    /// A rectangle widened by the wrap distances and the wrap side, in a column
    /// `columnWidth` twips wide.
    host::TRect GetWrapRect(const host::TRect& rect, int32_t columnWidth) const;
    /// The laid-out rectangle widened to hold every vertex of a custom polygon.
    host::TRect GetWrapBounds() const;
    /// The rectangles of the wrap polygon, in units of 8 twips from the shape's
    /// top-left corner; built once until ClearWrapRegion.
    const std::vector<host::TRect>& BuildWrapRegion();
    void ClearWrapRegion() { m_wrapRegionBuilt = false; }
    /// The wrap polygon as the window shows it while it is edited: only for
    /// tight and through wrapping on a laid-out shape (else empty); the custom
    /// polygon or the default square mapped into `viewRect` (view pixels),
    /// closed by repeating its first vertex. A dragged point (view pixels)
    /// replaces vertex `draggedVertex` (from 1), or goes in before vertex
    /// -`draggedVertex` when negative; 0: nothing is dragged.
    std::vector<host::TPoint> GetEditingWrapPolygon(const host::TRect& viewRect, int32_t draggedVertex,
                                                    host::TPoint dragged) const;

    /// Where the shape is anchored: the paragraph, the position of its code and,
    /// for a floating shape, the anchor object. Kept by paragraph normalisation.
    void SetAnchor(TPar* paragraph, int32_t offset, TField* anchorObject);
    TPar* AnchorParagraph() const { return m_anchorParagraph; }
    int32_t AnchorOffset() const { return m_anchorOffset; }
    TField* AnchorObject() const { return m_anchorObject; }

    // Sizing (TShapeSizing.cpp).
    /// When forced or while the option to shrink inserted pictures is on: both
    /// scales become one percentage, never above 100, that fits the natural size
    /// into width x height twips.
    void ShrinkToFit(int32_t width, int32_t height, bool forced);
    /// The natural size in screen pixels, each axis at most 4000.
    host::TSize GetRenderSize() const;
    /// Makes a floating shape inline: its named properties but "fLockAspectRatio"
    /// go, its natural size becomes its picture's and its scales keep the size
    /// its rectangle had; the rectangle is cleared. Nothing for an inline shape.
    /// The caller sets the wrap type.
    void MakeInline();
    /// The sizing handles (1 top left to 8 bottom right) around a rectangle in
    /// view pixels: squares of HandleSize, the middle ones only on a rectangle
    /// large enough. Handle number i is at index i - 1; absent ones are empty.
    static void GetSizingHandles(const host::TRect& rect, host::TRect (&handles)[8]);
    static constexpr int32_t HandleSize = 8;
    /// The rectangle (twips) after dragging handle 1..8 to a new width and height:
    /// corner handles keep the proportions under "fLockAspectRatio"; no side below 72.
    host::TRect ComputeResizeRect(const host::TRect& rect, int handle, int32_t newWidth,
                                  int32_t newHeight) const;

private:
    TDoc* m_owner;
    TShapeHandle m_handle;
    TShapeProps m_props;
    std::unique_ptr<TDocGraphic> m_picture;
    TPar* m_anchorParagraph = nullptr;
    int32_t m_anchorOffset = 0;
    TField* m_anchorObject = nullptr;
    bool m_wrapRegionBuilt = false;
    std::vector<host::TRect> m_wrapRegion;
};

/// Orders floating shapes for painting: those last placed in a header or footer
/// box first, then by ascending z-order. Negative, 0 or positive.
int CompareFloatingShapes(const TShape& a, const TShape& b);

} // namespace model
