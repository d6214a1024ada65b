#pragma once

#include "model/Handles.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace model {

class TDoc;
class TPar;
class TField;

/// OfficeArt property ids the program reads.
namespace ShapeProp {
enum : int32_t {
    ShapeType = 1,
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
};

} // namespace model
