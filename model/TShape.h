#pragma once

#include "host/base/Geometry.h"
#include "model/Handles.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace model {

class TLayoutBox;
class TDoc;
class TPar;
class TField;

/// OfficeArt property ids the program reads.
namespace ShapeProp {
enum : int32_t {
    ShapeType = 1,
    WrapDistLeft = 900,   // "dxWrapDistLeft", EMU
    WrapDistTop = 901,    // "dyWrapDistTop", EMU
    WrapDistRight = 902,  // "dxWrapDistRight", EMU
    WrapDistBottom = 903, // "dyWrapDistBottom", EMU
    PosH = 911,           // "posh": 0 absolute, 1 left, 2 centre, 3 right, 4 inside, 5 outside
    PosRelH = 912,        // "posrelh": 0 margin, 1 page, 2 column, 3 character, 4..7 margin areas
    PosV = 913,           // "posv": 0 absolute, 1 top, 2 centre, 3 bottom, 4 inside, 5 outside
    PosRelV = 914,        // "posrelv": 0 margin, 1 page, 2 paragraph, 3 line, 4..7 margin areas
    BehindDocument = 954, // "fBehindDocument"
    PercentHR = 915,  // "pctHR": a horizontal rule's width in tenths of a percent
    AlignHR = 916,    // "alignHR": 0 left, 1 centre, 2 right
    HeightHR = 917,   // "dxHeightHR", twips
    WidthHR = 918,    // "dxWidthHR", twips
    HorizRule = 948,  // "fHorizRule": a horizontal rule when above 0
};
}

/// A shape's properties: its natural size and scales, and OfficeArt property
/// pairs sorted by id. Owned by its shape.
class TShapeProps {
public:
    int32_t NaturalWidth = 1440;  // twips
    int32_t NaturalHeight = 1440;
    int32_t HorizontalScale = 100; // percent
    int32_t VerticalScale = 100;
    bool FitToWidth = false;       // scaled to fit the space available
    int32_t FitScale = 100;        // both axes, while FitToWidth
    /// 0 inline, 1 top and bottom, 2 square, 3 none, 4 tight, 5 through.
    int32_t WrapType = 0;
    /// 0 both sides, 1 text on the left only, 2 on the right only, 3 the larger side.
    int32_t WrapSide = 0;
    /// Vertices in the space 0..21600 of the shape's width and height.
    std::vector<host::TPoint> WrapPolygon;
    int32_t ZOrder = 0;
    /// A floating shape's offsets from its references, twips; all unset when made.
    host::TRect Rect{int32_t(0x80000000), int32_t(0x80000000), int32_t(0x80000000), int32_t(0x80000000)};

    /// At least three vertices that are not the default square.
    bool HasWrapPolygon() const;

    bool HasProp(int32_t id) const;
    /// The value of a property, or its default (0x80000000 when it has none).
    int32_t GetProp(int32_t id) const;
    /// Sets a property; the not-set value removes it.
    void SetProp(int32_t id, int32_t value);

private:
    std::vector<std::pair<int32_t, int32_t>> m_pairs;
};

/// A picture, horizontal rule or drawing object. An inline shape is named by an
/// inline-shape code, a floating one by a shape-anchor object. Owned by its
/// document's shape list.
class TShape {
public:
    explicit TShape(TDoc* owner);
    ~TShape();
    TShape(const TShape&) = delete;
    TShape& operator=(const TShape&) = delete;

    TShapeHandle Handle() const { return m_handle; }
    TDoc* Owner() const { return m_owner; }
    static TShape* FromHandle(TShapeHandle handle);

    /// Carries a horizontal rule's width, height or percentage, or is marked as a rule.
    bool IsHorizontalRule() const;
    void SetHorizontalRule(bool rule) { m_horizontalRule = rule; }
    /// Bits: 4 removed with the text of its code (hidden until that comes back),
    /// 8 its solid-fill picture is current.
    uint8_t Flags = 0;
    TShapeProps& Props() { return m_props; }
    const TShapeProps& Props() const { return m_props; }
    /// The scales that apply: the fit scale on both axes while fitting, else its own.
    void GetScale(int32_t& horizontal, int32_t& vertical) const;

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

    /// Where the shape is anchored: the paragraph, the position of its code and,
    /// for a floating shape, the anchor object. Kept by paragraph normalisation.
    void SetAnchor(TPar* paragraph, int32_t offset, TField* anchorObject);
    TPar* AnchorParagraph() const { return m_anchorParagraph; }
    int32_t AnchorOffset() const { return m_anchorOffset; }
    TField* AnchorObject() const { return m_anchorObject; }

private:
    TDoc* m_owner;
    TShapeHandle m_handle;
    bool m_horizontalRule = false;
    TShapeProps m_props;
    TPar* m_anchorParagraph = nullptr;
    int32_t m_anchorOffset = 0;
    TField* m_anchorObject = nullptr;
    bool m_wrapRegionBuilt = false;
    std::vector<host::TRect> m_wrapRegion;
};

} // namespace model
