#pragma once

#include "model/Handles.h"

#include <cstdint>

class TDoc;
class TPar;
class TField;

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

    bool IsHorizontalRule() const { return m_horizontalRule; }
    void SetHorizontalRule(bool rule) { m_horizontalRule = rule; }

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
    TPar* m_anchorParagraph = nullptr;
    int32_t m_anchorOffset = 0;
    TField* m_anchorObject = nullptr;
};
