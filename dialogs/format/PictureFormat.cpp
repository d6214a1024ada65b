/*
 * Holds the properties of a set of pictures and gives a dialog one value for the whole set.
 * Getters merge the pictures through Common, which answers PictureMixed where they differ; setters
 * write to the pictures a property applies to and skip the rest. An inline picture is sized by
 * percent scales of its natural size, a floating one by its rectangle, so the size code branches
 * on that throughout. m_facts, m_keep and m_ratios run parallel to m_props by index. The ratios
 * are taken at set moments and used by the size setters while the aspect is locked.
 */
#include "dialogs/format/PictureFormat.h"

#include "graphics/SamplePictures.h"
#include "host/base/Utf.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace dialogs {

namespace WrapStyle = graphics::WrapStyle;

namespace {

// The smallest int32_t marks a coordinate or property that was not set. Test for it before doing
// arithmetic; std::max(0, value) also folds it to 0.
constexpr int32_t PictureNotSet = int32_t(0x80000000);
constexpr int32_t MinScale = 5;
/// The shape's wrap type of each wrap style.
constexpr int32_t BoxWrapTypes[] = {model::ShapeWrap::Inline,       model::ShapeWrap::Square,
                                    model::ShapeWrap::Tight,        model::ShapeWrap::Through,
                                    model::ShapeWrap::TopAndBottom, model::ShapeWrap::None,
                                    model::ShapeWrap::None};

bool RectSet(const host::TRect& rect)
{
    // One unset side is enough to make the whole rectangle count as not placed.
    return rect.Left != PictureNotSet && rect.Top != PictureNotSet && rect.Right != PictureNotSet &&
           rect.Bottom != PictureNotSet;
}

/// A floating picture's rectangle; one never placed takes its natural size at its scales.
host::TRect PlacedRect(const model::TShapeProps& props)
{
    if (RectSet(props.Rect) && !props.Rect.IsEmpty())
        return props.Rect;
    // A natural width of 3000 at 50 percent gives 1500. Scales below 1 count as 1 and the result
    // is at least 1, so the rectangle built here is not empty.
    const int32_t width = std::max(1, props.NaturalWidth * std::max(props.HorizontalScale, 1) / 100);
    const int32_t height = std::max(1, props.NaturalHeight * std::max(props.VerticalScale, 1) / 100);
    // A corner already set is kept even when the size has to be worked out.
    const int32_t left = props.Rect.Left == PictureNotSet ? 0 : props.Rect.Left;
    const int32_t top = props.Rect.Top == PictureNotSet ? 0 : props.Rect.Top;
    return {left, top, left + width, top + height};
}

int32_t DistanceProp(int side)
{
    // The four distances have consecutive property numbers from DistLeft on, so the side is used
    // as an offset; the clamp keeps a wrong side within them.
    return ShapeProp::DistLeft + std::clamp(side, 0, 3);
}

/// Side 0 left, 1 top, 2 right, 3 bottom; the properties are left, top, right, bottom too.
int32_t ScaleOf(int32_t size, int32_t natural)
{
    // The product is made in 64 bits, as a size above 21474836 times 100 no longer fits in 32. The
    // result is cut, not rounded: 1000 of 3000 gives 33. Without a natural size the scale reads as
    // 100.
    return natural > 0 ? int32_t(int64_t(size) * 100 / natural) : 100;
}

const char16_t* KindName(model::TPictureKind kind)
{
    switch (kind) {
    case model::TPictureKind::Png:
        return u"PNG";
    case model::TPictureKind::Jpeg:
        return u"JPEG";
    case model::TPictureKind::Svg:
        return u"SVG";
    default:
        return u"métafichier";
    }
}

std::u16string PictureCountText(int64_t n)
{
    return host::Utf8ToUtf16(std::to_string(n));
}

} // namespace

TPictureFormatEditor::TPictureFormatEditor(std::vector<model::TShapeProps> props,
                                           std::vector<TPictureFacts> facts,
                                           std::function<std::vector<host::TPoint>(size_t)> wrapContour)
    : m_props(std::move(props)), m_facts(std::move(facts)), m_wrapContour(std::move(wrapContour))
{
    // Missing facts are filled with defaults and surplus ones dropped, so one index serves all the
    // vectors.
    m_facts.resize(m_props.size());
    m_keep.assign(m_props.size(), false);
    ComputeAspectRatios();
}

std::optional<TCheckState> TPictureFormatEditor::SavedInDocument() const
{
    std::optional<TCheckState> state;
    for (size_t i = 0; i < m_facts.size(); ++i) {
        // Pictures without a link have nothing to decide and are skipped; with no linked picture
        // the result stays empty.
        if (m_facts[i].Link.empty())
            continue;
        const TCheckState one = m_keep[i] ? TCheckState::On : TCheckState::Off;
        // Grey is final: the next picture gives On or Off, which never equals Grey, so the state
        // cannot fall back.
        state = !state || *state == one ? one : TCheckState::Grey;
    }
    return state;
}

void TPictureFormatEditor::SetSavedInDocument(bool saved)
{
    for (size_t i = 0; i < m_facts.size(); ++i)
        m_keep[i] = saved && !m_facts[i].Link.empty();
}

bool TPictureFormatEditor::KeepsInDocument(size_t picture) const
{
    return picture < m_keep.size() && m_keep[picture];
}

// Called at construction, after a change of wrap style and when the lock is set, but not by the
// size setters. Rounding in a series of typed sizes therefore does not creep into the ratio.
void TPictureFormatEditor::ComputeAspectRatios()
{
    m_ratios.assign(m_props.size(), 1.0);
    for (size_t i = 0; i < m_props.size(); ++i) {
        const model::TShapeProps& p = m_props[i];
        double width = 0, height = 0;
        if (IsInline(i)) {
            // Both products leave out the division by 100, which cancels in the ratio. A 3000 by
            // 2000 picture at 100 and 50 percent gives 300000 / 100000, so 3.
            width = double(p.NaturalWidth) * p.HorizontalScale;
            height = double(p.NaturalHeight) * p.VerticalScale;
        } else {
            const host::TRect rect = PlacedRect(p);
            width = rect.Width();
            height = rect.Height();
        }
        // No size, no ratio: 1 keeps the other side as it is typed.
        m_ratios[i] = width > 0 && height > 0 ? width / height : 1.0;
    }
}

int32_t TPictureFormatEditor::InlineCount() const
{
    int32_t count = 0;
    for (size_t i = 0; i < m_props.size(); ++i)
        count += IsInline(i) ? 1 : 0;
    return count;
}

// Returns the value the counted pictures share, and PictureMixed as soon as two differ. It also
// returns PictureMixed when no picture counts, for instance when floatingOnly is set and the
// pictures are all inline.
template <typename F> int32_t TPictureFormatEditor::Common(F value, bool floatingOnly) const
{
    bool found = false;
    int32_t common = PictureMixed;
    for (size_t i = 0; i < m_props.size(); ++i) {
        if (floatingOnly && IsInline(i))
            continue;
        const int32_t v = value(i);
        if (!found) {
            common = v;
            found = true;
        } else if (v != common)
            return PictureMixed;
    }
    return common;
}

// ---- "Habillage"

int32_t TPictureFormatEditor::StyleBox() const
{
    const int32_t box = Common(
        [this](size_t i) -> int32_t {
            const model::TShapeProps& p = m_props[i];
            switch (p.WrapType) {
            case model::ShapeWrap::Inline:
                return WrapStyle::InLine;
            case model::ShapeWrap::Square:
                return WrapStyle::Square;
            case model::ShapeWrap::Tight:
                return WrapStyle::Tight;
            case model::ShapeWrap::Through:
                return WrapStyle::Through;
            case model::ShapeWrap::TopAndBottom:
                return WrapStyle::TopAndBottom;
            default:
                // Behind and in front of the text share one wrap type, and the BehindText property
                // tells them apart. Other wrap types not listed above end here too.
                return p.GetProp(ShapeProp::BehindText) == 1 ? WrapStyle::BehindText
                                                             : WrapStyle::InFrontOfText;
            }
        },
        false);
    // Pictures of different styles leave no box chosen.
    return box == PictureMixed ? -1 : box;
}

void TPictureFormatEditor::ChooseStyle(int32_t box)
{
    if (box < 0 || box >= graphics::WrapSampleKinds)
        return;
    for (size_t i = 0; i < m_props.size(); ++i) {
        model::TShapeProps& p = m_props[i];
        p.WrapType = BoxWrapTypes[box];
        const bool contour = box == WrapStyle::Tight || box == WrapStyle::Through;
        // The contour is asked for only when the picture has no polygon of its own, so an existing
        // one is not overwritten.
        if (contour && !p.HasWrapPolygon() && m_wrapContour)
            p.WrapPolygon = m_wrapContour(i);
        // Tight and Through carry the flag as well. StyleBox reads it only after its listed wrap
        // types, so those two still show as themselves.
        if (contour || box == WrapStyle::BehindText)
            p.SetProp(ShapeProp::BehindText, 1);
        else
            p.DeleteProp(ShapeProp::BehindText);
    }
    // A picture may just have passed between inline and floating, and the two take their size from
    // different fields.
    ComputeAspectRatios();
}

int32_t TPictureFormatEditor::WrapSide() const
{
    return Common([this](size_t i) { return m_props[i].WrapSide; }, true);
}

void TPictureFormatEditor::SetWrapSide(int32_t side)
{
    for (size_t i = 0; i < m_props.size(); ++i)
        if (!IsInline(i))
            m_props[i].WrapSide = side;
}

bool TPictureFormatEditor::SidesEnabled() const
{
    const int32_t box = StyleBox();
    // A negative box means mixed styles, or no pictures, and leaves the setting enabled.
    return box < 0 || box == WrapStyle::Square || box == WrapStyle::Tight || box == WrapStyle::Through;
}

bool TPictureFormatEditor::DistanceEnabled(int side) const
{
    // Left and right follow the wrap side choice; top and bottom have their own list of styles,
    // where Tight and Through are missing and TopAndBottom is added.
    if (side == 0 || side == 2)
        return SidesEnabled();
    const int32_t box = StyleBox();
    return box < 0 || box == WrapStyle::Square || box == WrapStyle::TopAndBottom;
}

int32_t TPictureFormatEditor::Distance(int side) const
{
    const int32_t id = DistanceProp(side);
    return Common(
        [this, id](size_t i) {
            const int32_t emu = m_props[i].GetProp(id);
            // Distances are stored in EMU and shown in twips; one not set is shown as 0.
            return emu == PictureNotSet ? 0 : emu / EmuPerTwip;
        },
        true);
}

void TPictureFormatEditor::SetDistance(int side, int32_t twips)
{
    for (size_t i = 0; i < m_props.size(); ++i)
        if (!IsInline(i))
            m_props[i].SetProp(DistanceProp(side), twips * EmuPerTwip);
}

// ---- "Position"

bool TPictureFormatEditor::PositionEnabled() const
{
    return InlineCount() == 0 && !m_props.empty();
}

int32_t TPictureFormatEditor::Placement(bool vertical) const
{
    const int32_t id = vertical ? ShapeProp::PosV : ShapeProp::PosH;
    // An unset place reads as 0, the same number SetAbsolute stores for an absolute position; 1 to
    // 3 are the alignments.
    return Common([this, id](size_t i) { return std::max(0, m_props[i].GetProp(id)); }, true);
}

int32_t TPictureFormatEditor::Reference(bool vertical) const
{
    const int32_t id = vertical ? ShapeProp::PosRelV : ShapeProp::PosRelH;
    return Common([this, id](size_t i) { return std::max(0, m_props[i].GetProp(id)); }, true);
}

int32_t TPictureFormatEditor::Offset(bool vertical) const
{
    return Common(
        [this, vertical](size_t i) {
            const host::TRect rect = PlacedRect(m_props[i]);
            return vertical ? rect.Top : rect.Left;
        },
        true);
}

// The stored place is the list index plus one, so indexes 0 to 2 become 1 to 3 and 0 stays free
// for an absolute position. A negative index means switching to alignment without naming one.
void TPictureFormatEditor::SetAlignment(bool vertical, int32_t index)
{
    const int32_t place = vertical ? ShapeProp::PosV : ShapeProp::PosH;
    const int32_t reference = vertical ? ShapeProp::PosRelV : ShapeProp::PosRelH;
    for (size_t i = 0; i < m_props.size(); ++i) {
        if (IsInline(i))
            continue;
        model::TShapeProps& p = m_props[i];
        if (index < 0) {
            // Switching to alignment: the first one against the margin, unless already aligned.
            const int32_t current = p.GetProp(place);
            // A picture already aligned keeps both its place and its reference.
            if (current < 1 || current > 3) {
                p.SetProp(place, 1);
                p.SetProp(reference, 0);
            }
        } else
            p.SetProp(place, std::clamp(index, 0, 2) + 1);
    }
}

void TPictureFormatEditor::SetReference(bool vertical, int32_t value)
{
    const int32_t reference = vertical ? ShapeProp::PosRelV : ShapeProp::PosRelH;
    for (size_t i = 0; i < m_props.size(); ++i)
        if (!IsInline(i))
            m_props[i].SetProp(reference, value);
}

void TPictureFormatEditor::SetAbsolute(bool vertical, int32_t value)
{
    const int32_t place = vertical ? ShapeProp::PosV : ShapeProp::PosH;
    const int32_t reference = vertical ? ShapeProp::PosRelV : ShapeProp::PosRelH;
    for (size_t i = 0; i < m_props.size(); ++i) {
        if (IsInline(i))
            continue;
        model::TShapeProps& p = m_props[i];
        // A picture never placed gets its size first.
        p.Rect = PlacedRect(p);
        // This copy has the settled rectangle but still the old place and reference, so the keeper
        // can compare the two states.
        const model::TShapeProps before = p;
        p.SetProp(place, 0);
        p.SetProp(reference, value);
        model::TShapeProps kept = p;
        // With no keeper, or when it declines, the offsets keep their numbers and simply count
        // from the new reference.
        if (!m_placeKeeper || !m_placeKeeper(i, before, kept))
            continue;
        // Only this direction moves to its new reference; the other one stays as it was set.
        if (vertical) {
            p.Rect.Top = kept.Rect.Top;
            p.Rect.Bottom = kept.Rect.Bottom;
        } else {
            p.Rect.Left = kept.Rect.Left;
            p.Rect.Right = kept.Rect.Right;
        }
        // The reference is read back from the keeper's copy, as the keeper may have altered it.
        p.SetProp(reference, kept.GetProp(reference));
    }
}

void TPictureFormatEditor::SetOffset(bool vertical, int32_t twips)
{
    for (size_t i = 0; i < m_props.size(); ++i) {
        if (IsInline(i))
            continue;
        host::TRect rect = PlacedRect(m_props[i]);
        if (vertical) {
            // The far edge moves first, while the old near edge is still known. In the other
            // direction, Left 100 and Right 400 moved to 250 give Right 550, then Left 250, and
            // the width stays 300.
            rect.Bottom += twips - rect.Top;
            rect.Top = twips;
        } else {
            rect.Right += twips - rect.Left;
            rect.Left = twips;
        }
        m_props[i].Rect = rect;
    }
}

// ---- "Taille"

int32_t TPictureFormatEditor::ShownWidth() const
{
    return Common(
        [this](size_t i) {
            const model::TShapeProps& p = m_props[i];
            // An inline width is worked out from its scale: 3000 at 50 percent shows as 1500.
            return IsInline(i) ? p.NaturalWidth * p.HorizontalScale / 100 : PlacedRect(p).Width();
        },
        false);
}

int32_t TPictureFormatEditor::ShownHeight() const
{
    return Common(
        [this](size_t i) {
            const model::TShapeProps& p = m_props[i];
            return IsInline(i) ? p.NaturalHeight * p.VerticalScale / 100 : PlacedRect(p).Height();
        },
        false);
}

int32_t TPictureFormatEditor::ScaleX() const
{
    return Common(
        [this](size_t i) {
            const model::TShapeProps& p = m_props[i];
            // A floating picture's scale is derived from its rectangle and the stored one is
            // ignored, so it follows whatever last changed the size.
            return IsInline(i) ? p.HorizontalScale : ScaleOf(PlacedRect(p).Width(), p.NaturalWidth);
        },
        false);
}

int32_t TPictureFormatEditor::ScaleY() const
{
    return Common(
        [this](size_t i) {
            const model::TShapeProps& p = m_props[i];
            return IsInline(i) ? p.VerticalScale : ScaleOf(PlacedRect(p).Height(), p.NaturalHeight);
        },
        false);
}

TCheckState TPictureFormatEditor::LockAspect() const
{
    const int32_t lock = Common(
        [this](size_t i) { return int32_t(m_props[i].GetProp(ShapeProp::LockAspectRatio) == 1); }, false);
    return lock == PictureMixed ? TCheckState::Grey : lock != 0 ? TCheckState::On : TCheckState::Off;
}

TCheckState TPictureFormatEditor::FitToPage() const
{
    bool any = false;
    TCheckState fit = TCheckState::Off;
    for (size_t i = 0; i < m_props.size(); ++i) {
        if (!IsInline(i))
            continue;
        const TCheckState own = m_props[i].FitToWidth ? TCheckState::On : TCheckState::Off;
        // The first inline picture sets the answer and one that differs makes it grey. Common
        // cannot do this, as it is able to leave out inline pictures but not floating ones. With
        // no inline picture the answer is Off.
        if (any && own != fit)
            return TCheckState::Grey;
        fit = own;
        any = true;
    }
    return fit;
}

int32_t TPictureFormatEditor::SizeLimit() const
{
    int32_t largest = 0;
    for (const model::TShapeProps& p : m_props)
        largest = std::max({largest, p.NaturalWidth, p.NaturalHeight});
    // Ten times the largest natural side, at most 316800: a 3000 by 2000 picture may grow to
    // 30000. The product is made in 64 bits so that it cannot overflow before the cap.
    return int32_t(std::min<int64_t>(int64_t(largest) * 10, 31680 * 10));
}

namespace {

bool Locked(const model::TShapeProps& p)
{
    return p.GetProp(ShapeProp::LockAspectRatio) == 1;
}

// Takes 64 bits so that a large product is brought into range before it is narrowed.
int32_t ClampScale(int64_t percent)
{
    return int32_t(std::clamp<int64_t>(percent, MinScale, 100000));
}

} // namespace

void TPictureFormatEditor::SetWidth(int32_t twips)
{
    for (size_t i = 0; i < m_props.size(); ++i) {
        model::TShapeProps& p = m_props[i];
        const double ratio = m_ratios[i];
        if (IsInline(i)) {
            // With no natural width there is nothing to scale, and the division below would be by
            // zero.
            if (p.NaturalWidth <= 0)
                continue;
            // For a 3000 by 2000 picture with ratio 1.5, a width of 1500 gives 50 percent. When
            // locked, the height follows as 3000 * 50 / (2000 * 1.5), again 50.
            p.HorizontalScale = ClampScale(int64_t(twips) * 100 / p.NaturalWidth);
            // The other scale is worked out from the clamped one, so the two agree even when the
            // typed width was out of range.
            if (Locked(p) && p.NaturalHeight > 0)
                p.VerticalScale = ClampScale(
                    std::llround(double(p.NaturalWidth) * p.HorizontalScale / (p.NaturalHeight * ratio)));
        } else {
            host::TRect rect = PlacedRect(p);
            rect.Right = rect.Left + twips;
            // The top left corner stays put and the bottom edge follows: 1500 at ratio 1.5 gives a
            // height of 1000. The ratio is above zero, as ComputeAspectRatios replaces a missing
            // size by 1.
            if (Locked(p))
                rect.Bottom = rect.Top + int32_t(std::lround(twips / ratio));
            p.Rect = rect;
        }
    }
}

// The mirror of SetWidth. The ratio is width over height, so here it multiplies where SetWidth
// divides: a height of 1000 at ratio 1.5 gives a width of 1500.
void TPictureFormatEditor::SetHeight(int32_t twips)
{
    for (size_t i = 0; i < m_props.size(); ++i) {
        model::TShapeProps& p = m_props[i];
        const double ratio = m_ratios[i];
        if (IsInline(i)) {
            if (p.NaturalHeight <= 0)
                continue;
            p.VerticalScale = ClampScale(int64_t(twips) * 100 / p.NaturalHeight);
            if (Locked(p) && p.NaturalWidth > 0)
                p.HorizontalScale = ClampScale(
                    std::llround(double(p.NaturalHeight) * p.VerticalScale * ratio / p.NaturalWidth));
        } else {
            host::TRect rect = PlacedRect(p);
            rect.Bottom = rect.Top + twips;
            if (Locked(p))
                rect.Right = rect.Left + int32_t(std::lround(twips * ratio));
            p.Rect = rect;
        }
    }
}

void TPictureFormatEditor::SetScaleX(int32_t percent)
{
    // Clamped once before the loop, so floating pictures, which store no percentage here, obey the
    // same limits.
    percent = ClampScale(percent);
    for (size_t i = 0; i < m_props.size(); ++i) {
        model::TShapeProps& p = m_props[i];
        if (IsInline(i)) {
            p.HorizontalScale = percent;
            if (Locked(p) && p.NaturalHeight > 0)
                p.VerticalScale = ClampScale(
                    std::llround(double(p.NaturalWidth) * percent / (p.NaturalHeight * m_ratios[i])));
        } else {
            host::TRect rect = PlacedRect(p);
            // The percentage is turned into a width from the natural size and kept only in that
            // form; ScaleX works it out again from the rectangle.
            rect.Right = rect.Left + int32_t(int64_t(percent) * p.NaturalWidth / 100);
            // Width() already reflects the new right edge, so the height follows the new width.
            if (Locked(p))
                rect.Bottom = rect.Top + int32_t(std::lround(rect.Width() / m_ratios[i]));
            p.Rect = rect;
        }
    }
}

void TPictureFormatEditor::SetScaleY(int32_t percent)
{
    percent = ClampScale(percent);
    for (size_t i = 0; i < m_props.size(); ++i) {
        model::TShapeProps& p = m_props[i];
        if (IsInline(i)) {
            p.VerticalScale = percent;
            if (Locked(p) && p.NaturalWidth > 0)
                p.HorizontalScale = ClampScale(
                    std::llround(double(p.NaturalHeight) * percent * m_ratios[i] / p.NaturalWidth));
        } else {
            host::TRect rect = PlacedRect(p);
            rect.Bottom = rect.Top + int32_t(int64_t(percent) * p.NaturalHeight / 100);
            // Height() is the new height here, and the ratio turns it into the matching width.
            if (Locked(p))
                rect.Right = rect.Left + int32_t(std::lround(rect.Height() * m_ratios[i]));
            p.Rect = rect;
        }
    }
}

void TPictureFormatEditor::SetLockAspect(bool lock)
{
    for (model::TShapeProps& p : m_props)
        p.SetProp(ShapeProp::LockAspectRatio, lock ? 1 : 0);
    // Locking holds the proportions the picture has at this moment, which need not be the natural
    // ones.
    ComputeAspectRatios();
}

void TPictureFormatEditor::SetFitToPage(bool fit)
{
    for (size_t i = 0; i < m_props.size(); ++i)
        if (IsInline(i))
            m_props[i].FitToWidth = fit;
}

std::u16string TPictureFormatEditor::InfoText() const
{
    if (m_facts.empty())
        return {};
    std::map<model::TPictureKind, int32_t> kinds;
    int64_t total = 0;
    for (const TPictureFacts& facts : m_facts) {
        // Kinds past Svg in the enum are counted together as Emf, so the metafile types form one
        // entry in the text.
        const model::TPictureKind kind =
            facts.Kind <= model::TPictureKind::Svg ? facts.Kind : model::TPictureKind::Emf;
        ++kinds[kind];
        // A negative file size adds nothing to the total.
        total += std::max<int64_t>(facts.FileSize, 0);
    }
    std::u16string text;
    // The map has one entry per kind, so several pictures of one kind get the singular heading
    // without a count.
    if (kinds.size() == 1)
        text = u"Format graphique : " + std::u16string(KindName(kinds.begin()->first));
    else {
        text = u"Formats graphiques : ";
        bool first = true;
        // From SVG back to metafile.
        for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
            text += (first ? u"" : u", ") + std::u16string(KindName(it->first)) + u" (" +
                    PictureCountText(it->second) + u")";
            first = false;
        }
    }
    text += m_facts.size() == 1 ? u"\r\rTaille du fichier graphique : " : u"\r\rTaille totale des images : ";
    text += model::FormatThousands(total) + u" octets";
    const TPictureFacts& front = m_facts.front();
    // The pixel line is shown when the first picture has a pixel width and the others match it in
    // both directions; a mixed set leaves it out.
    const bool sameRaster =
        front.PixelWidth > 0 && std::all_of(m_facts.begin(), m_facts.end(), [&](const TPictureFacts& f) {
            return f.PixelWidth == front.PixelWidth && f.PixelHeight == front.PixelHeight;
        });
    if (sameRaster)
        text += u"\r\rTaille originale en pixels : " + model::FormatThousands(front.PixelWidth) + u" x " +
                model::FormatThousands(front.PixelHeight);
    // A link is named only for a single picture.
    if (m_facts.size() == 1 && !front.Link.empty())
        text += u"\r\rImage liée à : " + front.Link;
    return text;
}

} // namespace dialogs
