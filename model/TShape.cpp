/*
 * Keeps a shape's properties as a list of id and value pairs beside a few plain fields, and ties
 * them to the shape's picture, anchor and handle. Values equal to the default are mostly not
 * stored, so the presence of a pair is itself information that other methods here test. Properties
 * go to RTF as text and come back by loading that text into a temporary document. The rest paints
 * or exchanges the picture, reports its scale and orders floating shapes.
 */
#include "model/TShape.h"

#include "host/base/THandleTable.h"
#include "host/gdi/TDeviceContext.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Keywords.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"

#include <algorithm>

namespace model {

// These two are stored even at their default value, so that a value set on purpose can be told
// from one not set and is written out too.
static bool AlwaysKept(int32_t id)
{
    return id == ShapeProp::LockAspectRatio || id == ShapeProp::LayoutInCell;
}

bool TShapeProps::HasProp(int32_t id) const
{
    return std::any_of(m_pairs.begin(), m_pairs.end(), [id](const auto& p) { return p.first == id; });
}

// An id without a pair gives its default, so the result alone does not show whether the property
// was set; HasProp does.
int32_t TShapeProps::GetProp(int32_t id) const
{
    for (auto it = m_pairs.rbegin(); it != m_pairs.rend(); ++it)
        if (it->first == id)
            return it->second;
    return ShapePropDefault(id);
}

// Keeps the pairs sorted by id with one pair for each id, which the binary search relies on.
// Setting the not-set value, or the default of an ordinary property, removes the pair instead of
// storing it.
void TShapeProps::SetProp(int32_t id, int32_t value)
{
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), id,
                               [](const auto& p, int32_t key) { return p.first < key; });
    const bool present = it != m_pairs.end() && it->first == id;
    if (value == ShapeNotSet || (value == ShapePropDefault(id) && !AlwaysKept(id))) {
        if (present)
            m_pairs.erase(it);
    } else if (present) {
        it->second = value;
    } else {
        m_pairs.insert(it, {id, value});
    }
}

void TShapeProps::DeleteProp(int32_t id)
{
    std::erase_if(m_pairs, [id](const auto& p) { return p.first == id; });
}

bool TShapeProps::SameAs(const TShapeProps& other) const
{
    // The pairs are compared in sequence. As they are sorted by id, two shapes match even if their
    // properties were set in a different order.
    return NaturalWidth == other.NaturalWidth && NaturalHeight == other.NaturalHeight &&
           HorizontalScale == other.HorizontalScale && VerticalScale == other.VerticalScale &&
           FitToWidth == other.FitToWidth && FitScale == other.FitScale && WrapType == other.WrapType &&
           WrapSide == other.WrapSide && WrapPolygon == other.WrapPolygon && ZOrder == other.ZOrder &&
           Rect == other.Rect && m_pairs == other.m_pairs;
}

std::string TShapeProps::WriteRtfProps() const
{
    std::string out;
    for (const auto& [id, value] : m_pairs) {
        const std::string_view name = ShapePropNameOfId(id);
        // A property without an RTF name cannot be written and is left out, so it does not survive
        // a round trip.
        if (name.empty())
            continue;
        out += "{\\sp{\\sn ";
        out += name;
        out += "}{\\sv ";
        out += std::to_string(value);
        out += "}}";
    }
    return out;
}

// Wraps the text in a minimal document with one picture, loads it and takes over the first shape's
// properties. On success the whole object is replaced, sizes and wrapping included; on failure it
// stays as it was.
bool TShapeProps::ReadRtfProps(std::string_view text)
{
    const std::string rtf = "{\\rtf1\\ansi{\\pict{\\*\\picprop" + std::string(text) + "}}}";
    TDoc* scratch = CreateDocWithoutWindow();
    if (!scratch)
        return false;
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    bool read = false;
    // The properties are copied before the temporary document is destroyed, since its shapes go
    // with it. The RTF string lives until the function ends and so outlasts the load that reads
    // it.
    if (Services().Files().LoadDocument(*scratch, options) && !scratch->Shapes().All().empty()) {
        *this = scratch->Shapes().All().front()->Props();
        read = true;
    }
    DestroyDocument(scratch);
    return read;
}

const std::vector<host::TPoint>& DefaultWrapPolygon()
{
    static const std::vector<host::TPoint> square{{21600, 0}, {21600, 21600}, {0, 21600}, {0, 0}};
    return square;
}

TShape::TShape(TDoc* owner)
    : m_owner(owner), m_handle(TShapeHandle(ShapeHandles().Add(this))),
      m_picture(std::make_unique<TDocGraphic>(this))
{
    m_props.SetProp(ShapeProp::ShapeType, PictureFrameShapeType);
}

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

// For three of the properties being stored is enough, whatever the value. The fourth must also be
// above 0, so a stored 0 does not make a rule.
bool TShape::IsHorizontalRule() const
{
    return m_props.HasProp(ShapeProp::PercentHR) || m_props.HasProp(ShapeProp::HeightHR) ||
           m_props.HasProp(ShapeProp::WidthHR) ||
           (m_props.HasProp(ShapeProp::HorizRule) && m_props.GetProp(ShapeProp::HorizRule) > 0);
}

void TShape::SetHorizontalRule(bool rule)
{
    if (rule)
        m_props.SetProp(ShapeProp::HorizRule, 1);
    else
        m_props.DeleteProp(ShapeProp::HorizRule);
}

void TShape::PaintPicture(const TShapePaint& paint)
{
    TDocGraphic::TPaintContext context;
    context.Dc = paint.DC;
    context.Rect = paint.Rect;
    context.Flags = paint.Flags;
    context.Color = paint.Color;
    // A device context with a vector surface is treated as printing; without a device context it
    // is not.
    context.Printing = paint.DC && paint.DC->VectorSurface();
    m_picture->Paint(context);
}

// On success the shape's former picture is returned. A null picture, or one made for another
// shape, is refused and handed straight back, so the caller owns whatever is returned in either
// case.
std::unique_ptr<TDocGraphic> TShape::ExchangePicture(std::unique_ptr<TDocGraphic> picture)
{
    if (!picture || picture->Shape() != this)
        return picture;
    std::swap(m_picture, picture);
    // The wrap region belonged to the former picture and has to be built again.
    m_wrapRegionBuilt = false;
    return picture;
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

// Shapes last placed in a box of role 3 come before all others, whatever their order: such a shape
// with ZOrder 9 precedes another with ZOrder 1. Within each group the lower ZOrder comes first.
// Comparing instead of subtracting avoids overflow with extreme values.
int CompareFloatingShapes(const TShape& a, const TShape& b)
{
    const bool aHeader = a.LastBoxRole == 3, bHeader = b.LastBoxRole == 3;
    if (aHeader != bHeader)
        return aHeader ? -1 : 1;
    const int32_t za = a.Props().ZOrder, zb = b.Props().ZOrder;
    return za < zb ? -1 : (za > zb ? 1 : 0);
}

} // namespace model
