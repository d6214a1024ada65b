// The sizes of a shape: shrinking to fit, the size it is rendered at, the
// switch to inline, and the sizing handles and mouse resizing.

#include "model/TShape.h"

#include "host/base/Numeric.h"
#include "model/DocServices.h"
#include "model/Keywords.h"
#include "model/Services.h"
#include "model/TDocGraphic.h"
#include "model/Units.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {
constexpr int32_t MaxRenderPixels = 4000;
constexpr int32_t MinResizedTwips = 72;
// A pixel is counted at 96 to the inch, so 1440 twips / 96 = 15.
constexpr int32_t TwipsPerPixel = 15;
/// What a picture without a size counts as, per axis, in pixels.
constexpr int32_t SizelessPicturePixels = 1440;
} // namespace

void TShape::ShrinkToFit(int32_t width, int32_t height, bool forced)
{
    if (!forced && !Services().Options().ShrinksInsertedPictures())
        return;
    // A natural size of 0 would divide by zero: such a picture counts as 1440 twips.
    const int32_t naturalWidth = m_props.NaturalWidth > 0 ? m_props.NaturalWidth : 1440;
    const int32_t naturalHeight = m_props.NaturalHeight > 0 ? m_props.NaturalHeight : 1440;
    // The smaller ratio wins so that both sides fit, and the 100 keeps a small picture from being
    // enlarged. A 2880 x 1440 picture in a 1440 x 1440 space gives min(100, 50, 100) = 50 on both
    // axes.
    const int32_t scale =
        std::min({100, host::MulDiv(width, 100, naturalWidth), host::MulDiv(height, 100, naturalHeight)});
    m_props.HorizontalScale = m_props.VerticalScale = scale;
}

host::TSize TShape::GetRenderSize() const
{
    // Each axis is clamped on its own, so a picture with one side over the limit is rendered out
    // of proportion.
    return {std::clamp(TwipsToPixels(m_props.NaturalWidth), 0, MaxRenderPixels),
            std::clamp(TwipsToPixels(m_props.NaturalHeight), 0, MaxRenderPixels)};
}

void TShape::MakeInline()
{
    if (m_props.WrapType == ShapeWrap::Inline)
        return;
    // The ids are gathered first because DeleteProp changes the list that Pairs() refers to, which
    // must not happen while the loop walks it.
    std::vector<int32_t> named;
    for (const auto& [id, value] : m_props.Pairs())
        if (id != ShapeProp::LockAspectRatio && !ShapePropNameOfId(id).empty())
            named.push_back(id);
    for (int32_t id : named)
        m_props.DeleteProp(id);
    const host::TSize pixels = m_picture->GetPixelSize();
    // The natural size has to be in place before the scales, which are percentages of it. The
    // fallback for a sizeless picture also keeps the divisor above 0.
    m_props.NaturalWidth = (pixels.Cx > 0 ? pixels.Cx : SizelessPicturePixels) * TwipsPerPixel;
    m_props.NaturalHeight = (pixels.Cy > 0 ? pixels.Cy : SizelessPicturePixels) * TwipsPerPixel;
    // This is a reference to the stored rectangle, not a copy, so the scales have to be worked out
    // before the rectangle is cleared at the end.
    const host::TRect& r = m_props.Rect;
    if (r.Left != ShapeNotSet && r.Right != ShapeNotSet && r.Top != ShapeNotSet && r.Bottom != ShapeNotSet) {
        // A picture 200 pixels wide has a natural width of 3000 twips; in a rectangle 1500 twips
        // wide it gets a scale of 50. With an edge unset, the old scales stay.
        m_props.HorizontalScale = host::MulDiv(r.Right - r.Left, 100, m_props.NaturalWidth);
        m_props.VerticalScale = host::MulDiv(r.Bottom - r.Top, 100, m_props.NaturalHeight);
    }
    m_props.Rect = {ShapeNotSet, ShapeNotSet, ShapeNotSet, ShapeNotSet};
}

void TShape::GetSizingHandles(const host::TRect& rect, host::TRect (&handles)[8])
{
    constexpr int32_t s = HandleSize;
    const int32_t midX = rect.Left + (rect.Right - rect.Left) / 2;
    const int32_t midY = rect.Top + (rect.Bottom - rect.Top) / 2;
    // The outer squares sit on the edges but are pushed outwards on a small rectangle, so that
    // they keep clear of the middle. For edges 100 and 200 the columns start at 97, 146 and 195;
    // for 100 and 110 they start at 89, 101 and 113.
    const int32_t xs[3] = {std::min(rect.Left - s / 2 + 1, midX - 2 * s), midX - s / 2,
                           std::max(rect.Right - s / 2 - 1, midX + s)};
    const int32_t ys[3] = {std::min(rect.Top - s / 2 + 1, midY - 2 * s), midY - s / 2,
                           std::max(rect.Bottom - s / 2 - 1, midY + s)};
    const bool wide = rect.Right - rect.Left >= 3 * s, high = rect.Bottom - rect.Top >= 3 * s;
    // Handle numbers by column and row: 1 2 3 / 4 - 5 / 6 7 8.
    const int placement[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (int i = 0; i < 8; ++i) {
        const int column = placement[i][0], row = placement[i][1];
        // Handles 2 and 7 depend on the width, 4 and 5 on the height; the corners are shown at any
        // size.
        const bool shown = (column != 1 || wide) && (row != 1 || high);
        handles[i] = shown ? host::TRect{xs[column], ys[row], xs[column] + s, ys[row] + s} : host::TRect{};
    }
}

host::TRect TShape::ComputeResizeRect(const host::TRect& rect, int handle, int32_t newWidth,
                                      int32_t newHeight) const
{
    // At least 1, because both are divisors below.
    const int32_t oldWidth = std::max(rect.Right - rect.Left, 1),
                  oldHeight = std::max(rect.Bottom - rect.Top, 1);
    double ratioX = double(newWidth) / oldWidth, ratioY = double(newHeight) / oldHeight;
    const bool corner = handle == 1 || handle == 3 || handle == 6 || handle == 8;
    if (corner && m_props.GetProp(ShapeProp::LockAspectRatio) > 0 &&
        m_props.GetProp(ShapeProp::LockAspectRatio) != ShapeNotSet)
        ratioX = ratioY = std::max(ratioX, ratioY);
    // The lower limit is applied after the ratios, so a side held at 72 no longer follows the
    // other one. Under the lock, 1000 x 500 dragged to 1500 x 600 has ratios 1.5 and 1.2; the
    // larger gives 1500 x 750.
    const int32_t width = std::max(MinResizedTwips, int32_t(std::lround(oldWidth * ratioX)));
    const int32_t height = std::max(MinResizedTwips, int32_t(std::lround(oldHeight * ratioY)));
    // Only the edges the handle lies on move, and the opposite ones stay as anchors. Handle 2
    // moves just the top, so the new width has no effect there.
    host::TRect out = rect;
    if (handle == 1 || handle == 4 || handle == 6)
        out.Left = out.Right - width;
    if (handle == 3 || handle == 5 || handle == 8)
        out.Right = out.Left + width;
    if (handle == 1 || handle == 2 || handle == 3)
        out.Top = out.Bottom - height;
    if (handle == 6 || handle == 7 || handle == 8)
        out.Bottom = out.Top + height;
    return out;
}

} // namespace model
