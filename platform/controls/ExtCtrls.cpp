/*
 * Implements four simple visual controls, a paint box, an image, a bevel and a panel, with the
 * ring-drawing helper the panel uses. Their setters store a value and then repaint, realign or
 * recreate the window, depending on what the value affects. SetProperty turns stored layout values
 * into calls of those setters and leaves names it does not know to the base class. The image and
 * the panel also maintain style flags that tell the framework whether they cover their whole area.
 */
#include "platform/controls/ExtCtrls.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/DrawHelpers.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TThemeServices.h"

#include <algorithm>

namespace platform {
using namespace host;
using namespace graphics;

// Draws `width` nested one-pixel rings and shrinks `rect` past each of them, so the caller gets
// back the area inside. A 10 by 10 rectangle with width 2 ends as {2, 2, 8, 8}; drawing stops
// early once nothing is left. The bottom-right colour is laid down second and therefore owns the
// corners where both colours meet.
void DrawBevelFrame(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int32_t width)
{
    for (int32_t ring = 0; ring < width; ++ring) {
        if (rect.Width() <= 0 || rect.Height() <= 0)
            return;
        // Up the left edge from the bottom-left corner and across the top.
        canvas.FillRectColor(topLeft, {rect.Left, rect.Top, rect.Left + 1, rect.Bottom});
        canvas.FillRectColor(topLeft, {rect.Left, rect.Top, rect.Right, rect.Top + 1});
        // Down the right edge from the top-right corner and back along the bottom, one pixel past the left.
        canvas.FillRectColor(bottomRight, {rect.Right - 1, rect.Top, rect.Right, rect.Bottom});
        // On the second ring, with Left at 1, the bottom line starts at 0 and covers one pixel of
        // the outer ring's left edge. The limit of 0 keeps the first ring inside the canvas.
        canvas.FillRectColor(bottomRight,
                             {std::max(rect.Left - 1, 0), rect.Bottom - 1, rect.Right, rect.Bottom});
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
}

// ---------------------------------------------------------------------------------------------
// TPaintBox

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 105, 105);
}

const char* TPaintBox::ClassName() const
{
    return "TPaintBox";
}

void TPaintBox::Paint()
{
    // Font and brush are set anew for each paint, so a handler starts from the control's own
    // settings whatever the last one left behind.
    Canvas().SetFont(Font());
    Canvas().Brush().SetColor(Color());
    if (OnPaint)
        OnPaint(this);
}

bool TPaintBox::SetProperty(std::string_view name, const TLayoutValue& value)
{
    if (name == "OnPaint")
        return BindLayoutEvent(this, name, value);
    return TGraphicControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 105, 105);
    // A change inside the picture takes the same path as a changed property, so size, opacity and
    // display are brought up to date together.
    m_picture.OnChange = [this](TPicture*) {
        PictureChanged();
    };
}

const char* TImage::ClassName() const
{
    return "TImage";
}

void TImage::SetAutoSize(bool value)
{
    // An unchanged value is not filtered out: setting true again fits the control to the picture
    // once more.
    m_autoSize = value;
    PictureChanged();
}

void TImage::SetCenter(bool value)
{
    if (value == m_center)
        return;
    m_center = value;
    PictureChanged();
}

void TImage::SetStretch(bool value)
{
    if (value == m_stretch)
        return;
    m_stretch = value;
    PictureChanged();
}

void TImage::SetTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    PictureChanged();
}

TRect TImage::DestRect()
{
    // Stretch wins over Center.
    if (m_stretch)
        return GetClientRect();
    const int32_t w = m_picture.Width(), h = m_picture.Height();
    if (m_center) {
        // A picture larger than the control gets a negative offset and is cropped evenly: 140
        // pixels in a width of 100 start at -20.
        const int32_t left = (Width() - w) / 2, top = (Height() - h) / 2;
        return {left, top, left + w, top + h};
    }
    return {0, 0, w, h};
}

void TImage::PictureChanged()
{
    TGraphic* graphic = m_picture.Graphic();
    // Resizing comes first because the opacity test below compares the picture with the control's
    // new size. An empty picture leaves the size alone.
    if (m_autoSize && m_picture.Width() > 0 && m_picture.Height() > 0)
        SetBounds(Left(), Top(), m_picture.Width(), m_picture.Height());
    uint16_t style = ControlStyle();
    if (graphic) {
        graphic->SetTransparent(m_transparent);
        // The control is opaque only when the picture hides everything behind it. A 40 by 40
        // picture in a 105 by 105 control is not, unless it is stretched.
        const bool opaque = !graphic->Transparent() &&
                            (m_stretch || (m_picture.Width() >= Width() && m_picture.Height() >= Height()));
        style = opaque ? uint16_t(style | cstyle::Opaque) : uint16_t(style & ~cstyle::Opaque);
    } else {
        style = uint16_t(style & ~cstyle::Opaque);
    }
    SetControlStyle(style);
    // Paint sets m_drawing, so a picture that changes while it is being drawn does not invalidate
    // the control again.
    if (m_drawing)
        Update();
    else
        Invalidate();
}

void TImage::Paint()
{
    TGraphic* graphic = Icon ? Icon : m_picture.Graphic();
    if (!graphic)
        return;
    m_drawing = true;
    // Drawing may free the control; m_drawing is reset only if it still exists.
    TControlWatch watch(this);
    const TRect d = DestRect();
    const int32_t gw = graphic->Width(), gh = graphic->Height();
    // Only a differing target size needs resampling. Icon is always drawn at its own size, and so
    // is a picture whose target is under two pixels in either direction.
    if ((d.Width() != gw || d.Height() != gh) && d.Width() >= 2 && d.Height() >= 2 && !Icon) {
        std::unique_ptr<TBitmap> copy;
        TBitmap* source = dynamic_cast<TBitmap*>(graphic);
        if (!source) {
            // Resampling works on bitmaps, so any other kind of graphic is first drawn at its own
            // size into a temporary one.
            copy = NewBitmapOfSize(gw, gh);
            graphic->Draw(copy->Canvas(), {0, 0, gw, gh});
            source = copy.get();
        }
        std::unique_ptr<TBitmap> resampled = source->CreateResampled(d.Width(), d.Height(), false);
        if (resampled)
            Canvas().Draw(d.Left, d.Top, resampled.get());
    } else {
        graphic->Draw(Canvas(), {d.Left, d.Top, d.Left + gw, d.Top + gh});
    }
    if (watch.Alive())
        m_drawing = false;
}

bool TImage::SetProperty(std::string_view name, const TLayoutValue& value)
{
    bool flag = false;
    // A value that is not a boolean fails the test and falls through to the base class, as for the
    // three properties below.
    if (name == "AutoSize" && value.AsBool(flag)) {
        SetAutoSize(flag);
        return true;
    }
    if (name == "Center" && value.AsBool(flag)) {
        SetCenter(flag);
        return true;
    }
    if (name == "Stretch" && value.AsBool(flag)) {
        SetStretch(flag);
        return true;
    }
    if (name == "Transparent" && value.AsBool(flag)) {
        SetTransparent(flag);
        return true;
    }
    return TGraphicControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 50, 50);
    SetCursor(1);
}

const char* TBevel::ClassName() const
{
    return "TBevel";
}

void TBevel::SetShape(TBevelShape value)
{
    if (value == m_shape)
        return;
    m_shape = value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas& canvas = Canvas();
    // Raised is lowered with the two colours exchanged; c1 is the upper or left one.
    const TColor c1 = Style == TBevelStyle::bsLowered ? ClBtnShadow : ClBtnHighlight;
    const TColor c2 = Style == TBevelStyle::bsLowered ? ClBtnHighlight : ClBtnShadow;
    const int32_t w = Width(), h = Height();
    switch (m_shape) {
    case TBevelShape::bsRect:
        // This shape uses neither c1 nor c2, so Style has no effect on it.
        canvas.FrameRect(GetClientRect());
        break;
    case TBevelShape::bsBox:
        DrawTwoToneFrame(canvas, {0, 0, w, h}, c1, c2);
        break;
    case TBevelShape::bsFrame:
        // Two single-colour frames, one pixel apart, form a groove or a ridge. At 50 by 50 the c2
        // frame covers 1 to 49 and the c1 frame 0 to 48; c1 is drawn last and wins where they
        // cross.
        DrawTwoToneFrame(canvas, {1, 1, w, h}, c2, c2);
        DrawTwoToneFrame(canvas, {0, 0, w - 1, h - 1}, c1, c1);
        break;
    case TBevelShape::bsTopLine:
        canvas.FillRectColor(c1, {0, 0, w, 1});
        canvas.FillRectColor(c2, {0, 1, w, 2});
        break;
    }
}

bool TBevel::SetProperty(std::string_view name, const TLayoutValue& value)
{
    if (name == "Shape") {
        // The index found is cast straight to TBevelShape, so the names must stay in the order of
        // that enumeration.
        static constexpr std::string_view names[] = {"bsBox", "bsFrame", "bsTopLine", "bsRect"};
        size_t index = 0;
        if (!LayoutEnumIndex(value, names, index))
            return false;
        SetShape(TBevelShape(index));
        return true;
    }
    if (name == "Style") {
        if (value.IsIdentifier("bsLowered") || value.IsIdentifier("bsRaised")) {
            // Style is a plain field, so setting it here does not repaint, unlike SetShape.
            Style = value.IsIdentifier("bsRaised") ? TBevelStyle::bsRaised : TBevelStyle::bsLowered;
            return true;
        }
        return false;
    }
    return TGraphicControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(SystemColor(15));
    SetParentColor(false);
    uint16_t style =
        cstyle::AcceptsControls | cstyle::CaptureMouse | cstyle::ClickEvents | cstyle::DoubleClicks;
    // Without themes Paint fills the whole client area, which is what Opaque promises; with themes
    // the interior is left to the parent's background.
    style |= ThemeServices().GetThemesEnabled() ? cstyle::ParentBackground : cstyle::Opaque;
    SetControlStyle(style);
}

const char* TPanel::ClassName() const
{
    return "TPanel";
}

void TPanel::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    if (m_borderStyle == 1) {
        // The sunken client edge replaces the thin border, so the panel does not get both.
        params.Style &= ~WS_BORDER;
        params.ExStyle |= WS_EX_CLIENTEDGE;
    }
    // The window class does not redraw on resizing; Dispatch invalidates the panel instead.
    params.WindowClass.Style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TPanel::SetBevelInner(TPanelBevel value)
{
    m_bevelInner = value;
    // Bevels and border take room from the child controls, so a change must lay them out again as
    // well as repaint. The setters below do the same.
    Realign();
    Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel value)
{
    m_bevelOuter = value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int32_t value)
{
    m_bevelWidth = value;
    Realign();
    Invalidate();
}

void TPanel::SetBorderWidth(int32_t value)
{
    m_borderWidth = value;
    Realign();
    Invalidate();
}

void TPanel::SetBorderStyle(uint8_t value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    // CreateParams reads the border style only while a window is being created, so a change needs
    // a new window.
    RecreateWindow();
}

void TPanel::AlignControls(TControl* changed, TRect& rect)
{
    // The inset matches what Paint draws around the edge. With a border of 2, both bevels shown
    // and a bevel width of 1 it is 4, so children in a 185 by 41 client area get {4, 4, 181, 37}.
    int32_t inset = m_borderWidth;
    if (m_bevelOuter != bvNone)
        inset += m_bevelWidth;
    if (m_bevelInner != bvNone)
        inset += m_bevelWidth;
    rect = {rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
    TCustomControl::AlignControls(changed, rect);
}

void TPanel::Paint()
{
    TCanvas& canvas = Canvas();
    TRect r = GetClientRect();
    auto bevel = [&](TPanelBevel kind) {
        if (kind == bvNone)
            return;
        if (kind == bvRaised)
            DrawBevelFrame(canvas, r, ClBtnHighlight, ClBtnShadow, m_bevelWidth);
        else
            DrawBevelFrame(canvas, r, ClBtnShadow, ClBtnHighlight, m_bevelWidth);
    };
    // The order matters because each call shrinks r: outer bevel, border in the panel's colour,
    // inner bevel. What remains is the area for the fill and the caption.
    bevel(m_bevelOuter);
    DrawBevelFrame(canvas, r, Color(), Color(), m_borderWidth);
    bevel(m_bevelInner);
    if (!ThemeServices().GetThemesEnabled())
        canvas.FillRectColor(Color(), r);
    const std::u16string caption = GetWideCaption();
    if (caption.empty())
        return;
    canvas.SetFont(Font());
    // The clear brush and transparent mode let the background show between the letters.
    canvas.Brush().SetStyle(TBrushStyle::Clear);
    TDeviceContext* dc = canvas.Handle();
    dc->SetBkMode(TBkMode::Transparent);
    DrawText(*dc, caption, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_EXPANDTABS);
}

void TPanel::Dispatch(TMessage& message)
{
    if (message.Msg == XM_TEXTCHANGED || message.Msg == WM_WINDOWPOSCHANGED) {
        // The base class handles the new text or position first, and the repaint is requested
        // afterwards.
        TCustomControl::Dispatch(message);
        Invalidate();
        return;
    }
    TCustomControl::Dispatch(message);
}

bool TPanel::SetProperty(std::string_view name, const TLayoutValue& value)
{
    int32_t number = 0;
    auto bevelOf = [&](TPanelBevel& out) {
        // The index becomes a TPanelBevel directly, so the order of the names must follow that
        // type. `out` is written only on success.
        static constexpr std::string_view names[] = {"bvNone", "bvLowered", "bvRaised"};
        size_t index = 0;
        if (!LayoutEnumIndex(value, names, index))
            return false;
        out = TPanelBevel(index);
        return true;
    };
    TPanelBevel bevel = bvNone;
    if (name == "BevelInner" && bevelOf(bevel)) {
        SetBevelInner(bevel);
        return true;
    }
    if (name == "BevelOuter" && bevelOf(bevel)) {
        SetBevelOuter(bevel);
        return true;
    }
    if (name == "BevelWidth" && value.AsInt32(number)) {
        SetBevelWidth(number);
        return true;
    }
    if (name == "BorderWidth" && value.AsInt32(number)) {
        SetBorderWidth(number);
        return true;
    }
    if (name == "BorderStyle") {
        if (value.IsIdentifier("bsNone") || value.IsIdentifier("bsSingle")) {
            SetBorderStyle(value.IsIdentifier("bsSingle") ? 1 : 0);
            return true;
        }
        // An unknown border style is refused here, whereas an unknown bevel name still goes to the
        // base class.
        return false;
    }
    return TCustomControl::SetProperty(name, value);
}

} // namespace platform
