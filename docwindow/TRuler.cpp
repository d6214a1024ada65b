#include "docwindow/TRuler.h"

#include "layout/graphics/Canvas.h"
#include "platform/ui/StoredLayout.h"

#include <algorithm>

namespace docwindow {

bool SameRuler(const TRulerSnapshot& a, const TRulerSnapshot& b, uint8_t orientation)
{
    if (a.Caret.Page != b.Caret.Page || !(a.PageRect == b.PageRect) || !(a.ViewRect == b.ViewRect) ||
        a.Zoom != b.Zoom || a.Unit != b.Unit || a.PrintPreview != b.PrintPreview)
        return false;
    if (orientation == 0)
        return a.Page.PaperWidth == b.Page.PaperWidth && a.Page.LeftMargin == b.Page.LeftMargin &&
               a.Page.RightMargin == b.Page.RightMargin && a.Page.MirrorMargins == b.Page.MirrorMargins &&
               a.ScrollOrigin.X == b.ScrollOrigin.X;
    return a.Page.PaperHeight == b.Page.PaperHeight && a.Page.TopMargin == b.Page.TopMargin &&
           a.Page.BottomMargin == b.Page.BottomMargin && a.ScrollOrigin.Y == b.ScrollOrigin.Y &&
           a.Page.HeaderDistance == b.Page.HeaderDistance && a.Page.FooterDistance == b.Page.FooterDistance;
}

TRulerSnapshot& RulerSnapshot(uint8_t orientation)
{
    static TRulerSnapshot snapshots[2];
    return snapshots[orientation ? 1 : 0];
}

TRuler::TRuler(platform::TComponent* owner) : platform::TCustomControl(owner)
{
    SetBounds(0, 0, Thickness, Thickness);
}

TRuler::~TRuler() = default;

const char* TRuler::ClassName() const
{
    return "TRuler";
}

bool TRuler::Refresh(const TRulerSnapshot& snapshot)
{
    if (m_painted && SameRuler(m_shown, snapshot, Orientation))
        return false;
    m_shown = snapshot;
    if (Visible())
        Invalidate();
    return true;
}

// Twips of the page at the snapshot's zoom, pixels.
static int32_t ZoomedPixels(const TRulerSnapshot& s, int32_t twips)
{
    return int32_t(int64_t(twips) * 96 * std::max(s.Zoom, 1) / (1440 * 100));
}

host::TRect TRuler::PageBar() const
{
    const TRulerSnapshot& s = m_shown;
    if (Orientation == 0) {
        const int32_t left = s.PageRect.Left - s.ScrollOrigin.X;
        return {left, 4, left + (s.PageRect.Right - s.PageRect.Left), Height() - 4};
    }
    const int32_t top = s.PageRect.Top - s.ScrollOrigin.Y;
    return {4, top, Width() - 4, top + (s.PageRect.Bottom - s.PageRect.Top)};
}

host::TRect TRuler::TextArea() const
{
    host::TRect bar = PageBar();
    const TRulerSnapshot& s = m_shown;
    if (Orientation == 0) {
        bar.Left += ZoomedPixels(s, s.Page.LeftMargin);
        bar.Right -= ZoomedPixels(s, s.Page.RightMargin);
    } else {
        bar.Top += ZoomedPixels(s, s.Page.TopMargin);
        bar.Bottom -= ZoomedPixels(s, s.Page.BottomMargin);
    }
    return bar;
}

void TRuler::Paint()
{
    m_painted = true;
    layout::TCanvas& canvas = Canvas();
    const host::TRect all{0, 0, Width(), Height()};
    canvas.FillRectColor(layout::SystemColor(15), all);
    if (m_shown.PageRect.Right <= m_shown.PageRect.Left)
        return;
    // The margins grey, the text area white, as the page bar shows them.
    canvas.FillRectColor(layout::SystemColor(16), PageBar());
    canvas.FillRectColor(layout::SystemColor(5), TextArea());
}

bool TRuler::SetProperty(std::string_view name, const platform::TLayoutValue& value)
{
    if (name == "Orientation") {
        int32_t orientation = 0;
        if (!value.AsInt32(orientation) || orientation < 0 || orientation > 1)
            return false;
        Orientation = uint8_t(orientation);
        return true;
    }
    return platform::TCustomControl::SetProperty(name, value);
}

} // namespace docwindow
