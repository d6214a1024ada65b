#include "model/TShape.h"

#include "host/base/THandleTable.h"

TShape::TShape(TDoc* owner) : m_owner(owner), m_handle(TShapeHandle(ShapeHandles().Add(this))) {}

TShape::~TShape()
{
    ShapeHandles().Remove(uint32_t(m_handle));
}

TShape* TShape::FromHandle(TShapeHandle handle)
{
    return static_cast<TShape*>(ShapeHandles().Get(uint32_t(handle)));
}

void TShape::SetAnchor(TPar* paragraph, int32_t offset, TField* anchorObject)
{
    m_anchorParagraph = paragraph;
    m_anchorOffset = offset;
    m_anchorObject = anchorObject;
}
