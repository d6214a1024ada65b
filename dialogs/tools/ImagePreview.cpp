/*
 * Shows a picture, or a document's pages as one tall picture, in a modal window. The free
 * functions work out sizes, rectangles, captions and scroll positions from plain numbers, and the
 * form applies them. A resizable window fits the picture into its client area and places it again
 * on each size message, with the zoom in the caption; the other kind covers the screen and scrolls
 * the picture at full size. The picture is borrowed throughout, so it has to outlive the modal
 * run. A click on the picture or Escape closes the window.
 */
#include "dialogs/tools/ImagePreview.h"

#include "dialogs/tools/ToolDialogs.h"
#include "platform/ui/ModalRun.h"
#include "docwindow/print/DocPreviewer.h"
#include "host/gdi/TDeviceContext.h"
#include "model/Colors.h"
#include "model/Units.h"
#include "platform/settings/ColorModes.h"
#include "graphics/Bitmap.h"
#include "graphics/Picture.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/ui/TForm.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace dialogs {

using namespace platform;

namespace {

// Rounds to the nearest pixel, halves away from zero: 101 at 0.5 is 50.5 and gives 51.
int32_t Scaled(int32_t length, double factor)
{
    return int32_t(std::lround(length * factor));
}

/// The client size at a scale: the picture scaled plus the border, never narrower than the minimum.
host::TSize ClientAtScale(host::TSize picture, double scale)
{
    return {std::max(ImagePreviewMinClientWidth, Scaled(picture.Cx, scale) + 2 * ImagePreviewBorder),
            Scaled(picture.Cy, scale) + 2 * ImagePreviewBorder};
}

bool Empty(host::TSize size)
{
    return size.Cx <= 0 || size.Cy <= 0;
}

} // namespace

// The result is a divisor, not a scale. A picture of 2000 x 1000 in a room of 1000 x 800 gives 2
// and 1.25, so 2 is returned and both sides fit. The floor of 1 keeps small pictures from being
// enlarged.
double PreviewShrinkFactor(host::TSize picture, host::TSize room)
{
    if (Empty(picture))
        return 1;
    // With no room at all the picture's own side becomes the factor, which shrinks that side to
    // one pixel and avoids dividing by zero.
    const double wide = room.Cx > 0 ? double(picture.Cx) / room.Cx : double(picture.Cx);
    const double tall = room.Cy > 0 ? double(picture.Cy) / room.Cy : double(picture.Cy);
    return std::max({wide, tall, 1.0});
}

// The room is the screen less the window frame, the picture's border on both sides and 50 pixels
// to spare. A picture that must shrink to fit it starts maximised.
TImagePreviewStart ImagePreviewStartSize(host::TSize picture, host::TSize screen, host::TSize frame)
{
    TImagePreviewStart start;
    if (Empty(picture)) {
        start.Client = {ImagePreviewMinClientWidth, 2 * ImagePreviewBorder};
        return start;
    }
    const host::TSize room{screen.Cx - frame.Cx - 50 - 2 * ImagePreviewBorder,
                           screen.Cy - frame.Cy - 50 - 2 * ImagePreviewBorder};
    start.Factor = PreviewShrinkFactor(picture, room);
    start.Client = ClientAtScale(picture, 1 / start.Factor);
    start.Maximised = start.Factor > 1;
    return start;
}

std::u16string ImagePreviewZoomCaption(int32_t shownWidth, int32_t pictureWidth)
{
    if (pictureWidth <= 0)
        return u"Zoom";
    // Multiplying before dividing keeps the percentage from falling to 0 below full size, and 64
    // bits keep the product from overflowing. The division truncates: 2 of 3 pixels gives 66%.
    return host::Utf8ToUtf16("Zoom " + std::to_string(int64_t(shownWidth) * 100 / pictureWidth) + "%");
}

// Turns the window rectangle being dragged into one that keeps the picture's proportions. Frame
// and border are taken off to find the scale and added again afterwards, since only the picture
// itself scales.
host::TRect ProportionalSizingRect(const host::TRect& dragged, TSizingEdge edge, host::TSize picture,
                                   host::TSize frame, host::TSize maxTrack)
{
    if (Empty(picture))
        return dragged;
    const double byWidth = double(dragged.Width() - frame.Cx - 2 * ImagePreviewBorder) / picture.Cx;
    const double byHeight = double(dragged.Height() - frame.Cy - 2 * ImagePreviewBorder) / picture.Cy;
    double scale = byWidth;
    switch (edge) {
    case TSizingEdge::Left:
    // A side edge follows the width alone; the height is then derived from it, whatever the
    // dragged rectangle had.
    case TSizingEdge::Right:
        break;
    case TSizingEdge::Top:
    case TSizingEdge::Bottom:
        scale = byHeight;
        break;
    default:
        // A corner follows the direction that asks for more. For a 400 x 200 picture with 800 x
        // 300 left for it, the scales are 2 and 1.5, so 2 wins and the height becomes 400.
        scale = std::max(byWidth, byHeight);
    }
    // A rectangle smaller than frame and border gives a negative scale; at 0 the client shrinks to
    // its minimum width and the bare borders.
    scale = std::max(scale, 0.0);
    host::TSize client = ClientAtScale(picture, scale);
    // Past the largest window size the scale itself is lowered to the tighter of the two limits.
    // Cutting only the side that is too long would break the proportions.
    if (client.Cx + frame.Cx > maxTrack.Cx || client.Cy + frame.Cy > maxTrack.Cy) {
        const double widest = double(maxTrack.Cx - frame.Cx - 2 * ImagePreviewBorder) / picture.Cx;
        const double tallest = double(maxTrack.Cy - frame.Cy - 2 * ImagePreviewBorder) / picture.Cy;
        scale = std::max(0.0, std::min({scale, widest, tallest}));
        client = ClientAtScale(picture, scale);
        // The minimum width may still exceed what maxTrack allows. The limit never drops below
        // that minimum, so the minimum wins.
        client.Cx = std::min(client.Cx, std::max(ImagePreviewMinClientWidth, maxTrack.Cx - frame.Cx));
    }
    const int32_t width = client.Cx + frame.Cx, height = client.Cy + frame.Cy;
    // The dragged edge moves and the opposite one stays: with Right at 900 and a width of 500,
    // Left becomes 400. For edges that don't touch a direction, the right or bottom side gives
    // way.
    const bool leftMoves =
        edge == TSizingEdge::Left || edge == TSizingEdge::TopLeft || edge == TSizingEdge::BottomLeft;
    const bool topMoves =
        edge == TSizingEdge::Top || edge == TSizingEdge::TopLeft || edge == TSizingEdge::TopRight;
    host::TRect rect = dragged;
    if (leftMoves)
        rect.Left = rect.Right - width;
    else
        rect.Right = rect.Left + width;
    if (topMoves)
        rect.Top = rect.Bottom - height;
    else
        rect.Bottom = rect.Top + height;
    return rect;
}

// Gives the largest centred rectangle with the picture's proportions, enlarging if need be. A 400
// x 200 picture in a 1000 x 400 area scales by 2 to 800 x 400 and starts 100 from the left.
host::TRect ProportionalImageRect(host::TSize picture, const host::TRect& area)
{
    if (Empty(picture) || area.Width() <= 0 || area.Height() <= 0)
        return area;
    const double scale = std::min(double(area.Width()) / picture.Cx, double(area.Height()) / picture.Cy);
    // The lower bound keeps a thin picture visible: 1000 x 1 in 100 x 100 scales by 0.1, and its
    // height would round to 0. The area was checked to be positive above, as clamp needs its
    // bounds in order.
    const int32_t width = std::clamp(Scaled(picture.Cx, scale), 1, area.Width());
    const int32_t height = std::clamp(Scaled(picture.Cy, scale), 1, area.Height());
    const int32_t left = area.Left + (area.Width() - width) / 2,
                  top = area.Top + (area.Height() - height) / 2;
    return {left, top, left + width, top + height};
}

// Answers for one scroll bar at a time. No value means that the key isn't for this bar; a value
// may equal the present position when the bar is already at its end.
std::optional<int32_t> ImagePreviewScrollKey(uint16_t key, bool vertical, int32_t position,
                                             int32_t maxPosition, int32_t step)
{
    // A negative maximum would put the bounds of the final clamp in the wrong order.
    maxPosition = std::max(0, maxPosition);
    int32_t wanted = position;
    switch (key) {
    case host::vk::Prior:
    case host::vk::Home:
        if (!vertical)
            return std::nullopt;
        wanted = 0;
        break;
    case host::vk::Next:
    // Page keys go all the way to the end, like Home and End, and act on the vertical bar only.
    case host::vk::End:
        if (!vertical)
            return std::nullopt;
        wanted = maxPosition;
        break;
    case host::vk::Up:
    case host::vk::Left:
        // Up must meet the vertical bar and Left the horizontal one; the mixed pairs give no
        // value.
        if (vertical != (key == host::vk::Up))
            return std::nullopt;
        wanted = position - step;
        break;
    case host::vk::Down:
    case host::vk::Right:
        if (vertical != (key == host::vk::Down))
            return std::nullopt;
        wanted = position + step;
        break;
    default:
        return std::nullopt;
    }
    // Steps stop at the ends: Up from position 5 with a step of 20 gives 0, not -15.
    return std::clamp(wanted, 0, maxPosition);
}

namespace {

/// The caller's picture lent to the image control, which wants one it owns. It reports the size it
/// is shown at, so that the control leaves the stretching to the picture itself, which keeps its
/// transparency.
class TLentGraphic : public graphics::TGraphic {
public:
    explicit TLentGraphic(graphics::TGraphic& graphic)
        : m_graphic(graphic), m_shown{graphic.Width(), graphic.Height()}
    {
        m_transparent = graphic.Transparent();
    }
    void SetShownSize(host::TSize size) { m_shown = size; }
    void Draw(graphics::TCanvas& canvas, const host::TRect& rect) override { m_graphic.Draw(canvas, rect); }
    bool Empty() const override { return m_graphic.Empty(); }
    int32_t Width() const override { return m_shown.Cx; }
    int32_t Height() const override { return m_shown.Cy; }
    host::TStatus LoadFromBytes(const uint8_t*, size_t) override
    {
        return host::TError{"a lent picture cannot be loaded"};
    }
    void SaveToBytes(std::vector<uint8_t>& out) const override { m_graphic.SaveToBytes(out); }

private:
    // Held by reference and never freed here: the image control owns this wrapper, not the picture
    // behind it.
    graphics::TGraphic& m_graphic;
    host::TSize m_shown;
};

/// The window itself: keeps its caption on the zoom as it is resized.
class TImagePreviewForm : public TForm {
public:
    TImagePreviewForm(graphics::TGraphic& graphic, bool resizable);
    const char* ClassName() const override { return "TImagePreviewForm"; }
    void WndProc(TMessage& message) override;

private:
    /// Escape and the scroll keys; true when the key was used.
    bool KeyDown(uint16_t key);
    void PlaceImage();

    graphics::TGraphic& m_graphic;
    bool m_resizable;
    TImage* m_image = nullptr;
    // Owned by the image's picture; kept here so that PlaceImage can tell it the shown size.
    TLentGraphic* m_lent = nullptr;
    // Stays null in a resizable window, which is how KeyDown knows there is nothing to scroll.
    TScrollBox* m_box = nullptr;
};

TImagePreviewForm::TImagePreviewForm(graphics::TGraphic& graphic, bool resizable)
    : TForm(nullptr), m_graphic(graphic), m_resizable(resizable)
{
    const host::TSize picture{graphic.Width(), graphic.Height()};
    const host::TSize screen{host::SystemMetrics().Metric(host::TSysMetric::ScreenWidth),
                             host::SystemMetrics().Metric(host::TSysMetric::ScreenHeight)};
    SetKeyPreview(true);
    // The image and its lent picture are made before the window is sized, because a size message
    // leads to PlaceImage, which uses both.
    m_image = new TImage(this);
    m_image->SetTransparent(graphic.Transparent());
    auto lent = std::make_unique<TLentGraphic>(graphic);
    // The pointer is taken before the move below, which leaves the unique_ptr empty.
    m_lent = lent.get();
    m_image->Picture().SetGraphic(std::move(lent));
    m_image->OnClick = [this](TComponent*) {
        SetModalResult(platform::ModalResult::Cancel);
    };
    OnKeyDown = [this](TComponent*, uint16_t& key, TShiftState) {
        // A key that was used is set to 0 so that it has no further effect.
        if (KeyDown(key))
            key = 0;
    };
    if (resizable) {
        SetBorderStyle(bsSizeable);
        SetBorderIcons(bordericon::biSystemMenu | bordericon::biMaximize);
        auto* panel = new TPanel(this);
        panel->SetParent(this);
        panel->SetAlign(TAlign::alClient);
        panel->SetBevelOuter(bvNone);
        panel->SetBorderWidth(ImagePreviewBorder);
        m_image->SetParent(panel);
        m_image->SetStretch(true);
        const host::TNonClientMetrics metrics = host::SystemMetrics().NonClient();
        const host::TSize frame{2 * metrics.BorderWidth, metrics.CaptionHeight + 2 * metrics.BorderWidth};
        const TImagePreviewStart start = ImagePreviewStartSize(picture, screen, frame);
        SetClientSize(start.Client.Cx, start.Client.Cy);
        // Width() and Height() now include the frame, so the whole window is centred: 1000 wide on
        // a 1920 screen starts at 460.
        SetBounds((screen.Cx - Width()) / 2, (screen.Cy - Height()) / 2, Width(), Height());
        if (start.Maximised)
            SetWindowState(wsMaximized);
        PlaceImage();
    } else {
        SetBorderStyle(bsNone);
        SetBounds(0, 0, screen.Cx, screen.Cy);
        SetWindowState(wsMaximized);
        m_box = new TScrollBox(this);
        m_box->SetParent(this);
        m_box->SetAlign(TAlign::alClient);
        m_box->SetBorderStyle(0);
        m_box->SetColor(graphics::TColor(host::GetSysColor(host::syscolor::Window)));
        m_image->SetParent(m_box);
        m_image->SetBounds(0, 0, std::max(1, picture.Cx), std::max(1, picture.Cy));
        // KeyDown takes its step from this increment, so Up and Down move twice as far as they
        // would by default.
        m_box->VertScrollBar().SetIncrement(2 * m_box->VertScrollBar().Increment());
    }
}

void TImagePreviewForm::WndProc(TMessage& message)
{
    // The base class handles the message first, so that PlaceImage works with the new client size.
    TForm::WndProc(message);
    if (message.Msg == host::WM_SIZE && m_resizable)
        PlaceImage();
}

void TImagePreviewForm::PlaceImage()
{
    // However the window was sized (by a drag, maximised), the picture keeps its proportions.
    const host::TRect area{ImagePreviewBorder, ImagePreviewBorder, ClientWidth() - ImagePreviewBorder,
                           ClientHeight() - ImagePreviewBorder};
    const host::TRect place = ProportionalImageRect({m_graphic.Width(), m_graphic.Height()}, area);
    // Width and height of the lent picture have to match the bounds set next; otherwise the
    // control would do the stretching itself.
    m_lent->SetShownSize({place.Width(), place.Height()});
    m_image->SetBounds(place.Left, place.Top, place.Width(), place.Height());
    m_image->Invalidate();
    // The real width comes from m_graphic. The lent picture reports the shown width by now, and
    // the zoom would come out as 100% whatever the size.
    SetWideCaption(ImagePreviewZoomCaption(m_image->Width(), m_graphic.Width()));
}

bool TImagePreviewForm::KeyDown(uint16_t key)
{
    if (key == host::vk::Escape) {
        SetModalResult(platform::ModalResult::Cancel);
        return true;
    }
    if (!m_box)
        return false;
    bool used = false;
    // Both bars are asked, but a key gets a position from at most one of them. It counts as used
    // even if that bar can't move further.
    for (const bool vertical : {true, false}) {
        TControlScrollBar& bar = vertical ? m_box->VertScrollBar() : m_box->HorzScrollBar();
        if (const std::optional<int32_t> position =
                ImagePreviewScrollKey(key, vertical, bar.Position(), bar.MaxPosition(), bar.Increment())) {
            bar.SetPosition(*position);
            used = true;
        }
    }
    return used;
}

} // namespace

namespace {

/// A document's pages at 100 %, one under the other, as one tall picture that paints only what the
/// window shows of it.
class TDocPagesGraphic final : public graphics::TGraphic {
public:
    explicit TDocPagesGraphic(model::TDoc& doc) : m_pages(doc, model::ScreenDpi(), 10) {}
    // Paints only the part of rect inside the clip box, given relative to the top of the pages:
    // with rect.Top at -500 and the clip starting at 0, painting begins 500 pixels down. Without a
    // device context the whole rectangle is painted.
    void Draw(graphics::TCanvas& canvas, const host::TRect& rect) override
    {
        host::TRect shown = rect;
        if (host::TDeviceContext* dc = canvas.Handle()) {
            const host::TRect clip = dc->ClipBox();
            shown = {std::max(rect.Left, clip.Left), std::max(rect.Top, clip.Top),
                     std::min(rect.Right, clip.Right), std::min(rect.Bottom, clip.Bottom)};
        }
        if (shown.Right <= shown.Left || shown.Bottom <= shown.Top)
            return;
        const model::TColorScheme& scheme = platform::CurrentColorMode().Scheme;
        m_pages.Paint(
            canvas, {rect.Left, rect.Top},
            {shown.Left - rect.Left, shown.Top - rect.Top, shown.Right - rect.Left, shown.Bottom - rect.Top},
            graphics::TColor(model::SchemeColor(scheme, model::ColorEntry::PageGap)),
            graphics::TColor(model::SchemeColor(scheme, model::ColorEntry::PageOutline)));
    }
    bool Empty() const override { return m_pages.PageCount() == 0; }
    int32_t Width() const override { return m_pages.Size().Cx; }
    int32_t Height() const override { return m_pages.Size().Cy; }
    host::TStatus LoadFromBytes(const uint8_t*, size_t) override
    {
        return host::TError{"a document's pages cannot be loaded as a picture"};
    }
    void SaveToBytes(std::vector<uint8_t>&) const override {}

private:
    docwindow::TDocPages m_pages;
};

} // namespace

void ShowDocPreviewWindow(model::TDoc& doc)
{
    // A local is enough here, since the call below returns only after the window has closed. A
    // document without pages opens no window.
    TDocPagesGraphic pages(doc);
    ShowImagePreviewWindow(pages, u"", false);
}

// The window keeps the desktop's own icon: the file name gives none here.
void ShowImagePreviewWindow(graphics::TGraphic& graphic, std::u16string_view, bool resizable)
{
    // An empty picture is turned away before a window exists, so the form starts with positive
    // sizes.
    if (graphic.Empty() || graphic.Width() <= 0 || graphic.Height() <= 0)
        return;
    TImagePreviewForm window(graphic, resizable);
    platform::RunModal(window);
}

} // namespace dialogs
