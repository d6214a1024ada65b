#include "model/TShape.h"

#include "host/base/THandleTable.h"

#include <algorithm>

namespace model {

static constexpr int32_t NotSet = int32_t(0x80000000);

static int32_t ShapePropDefaultValue(int32_t id)
{
    switch (id) {
    case ShapeProp::WrapDistLeft:
    case ShapeProp::WrapDistRight:
        return 114305;
    case ShapeProp::PosRelH:
    case ShapeProp::PosRelV:
        return 2;
    case ShapeProp::AlignHR:
    case ShapeProp::WrapDistTop:
    case ShapeProp::WrapDistBottom:
    case ShapeProp::PosH:
    case ShapeProp::PosV:
    case ShapeProp::BehindDocument:
        return 0;
    default:
        return NotSet;
    }
}

bool TShapeProps::HasProp(int32_t id) const
{
    return std::any_of(m_pairs.begin(), m_pairs.end(), [id](const auto& p) { return p.first == id; });
}

int32_t TShapeProps::GetProp(int32_t id) const
{
    for (auto it = m_pairs.rbegin(); it != m_pairs.rend(); ++it)
        if (it->first == id)
            return it->second;
    return ShapePropDefaultValue(id);
}

void TShapeProps::SetProp(int32_t id, int32_t value)
{
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), id,
                               [](const auto& p, int32_t key) { return p.first < key; });
    const bool present = it != m_pairs.end() && it->first == id;
    if (value == NotSet) {
        if (present)
            m_pairs.erase(it);
    } else if (present) {
        it->second = value;
    } else {
        m_pairs.insert(it, {id, value});
    }
}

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

bool TShape::IsHorizontalRule() const
{
    return m_horizontalRule || m_props.HasProp(ShapeProp::PercentHR) || m_props.HasProp(ShapeProp::HeightHR) ||
           m_props.HasProp(ShapeProp::WidthHR) ||
           (m_props.HasProp(ShapeProp::HorizRule) && m_props.GetProp(ShapeProp::HorizRule) > 0);
}

void TShape::GetScale(int32_t& horizontal, int32_t& vertical) const
{
    if (m_props.FitToWidth) {
        horizontal = vertical = m_props.FitScale;
    } else {
        horizontal = m_props.HorizontalScale;
        vertical = m_props.VerticalScale;
    }
}

} // namespace model
