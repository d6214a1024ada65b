// Measuring and drawing menu items in the interface colours, and what the menus ask of the shell.

#include "platform/dialogs/Menus.h"

#include "host/base/Numeric.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Window.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Glyphs.h"
#include "graphics/GraphicsObjects.h"
#include "model/Units.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TControl.h"

#include <algorithm>
#include <memory>

namespace platform {
using namespace host;

// ---------------------------------------------------------------------------------------------
// The shell's side

TMenuHooks::~TMenuHooks() = default;

// Read at each call, so changed system colours show at the next drawing.
TMenuHooks::TColors TMenuHooks::Colors()
{
    return {GetSysColor(4), GetSysColor(7), GetSysColor(syscolor::GrayText), GetSysColor(syscolor::Highlight),
            GetSysColor(syscolor::HighlightText)};
}

// Draws nothing by default; hooks that have toolbar pictures override it.
void TMenuHooks::DrawToolbarImage(graphics::TCanvas&, int32_t, const TRect&, bool) {}

void TMenuHooks::DrawSharedGlyph(graphics::TCanvas& canvas, int32_t index, const TRect& rect)
{
    // Centred in the item's picture cell, on the item's background.
    const std::unique_ptr<graphics::TBitmap> glyph =
        graphics::CutSharedGlyph(index, graphics::ResolveColor(canvas.Brush().Color()));
    if (!glyph)
        return;
    // A glyph larger than the cell is cropped at its right and bottom, not shrunk: 20 pixels in a
    // cell of 18 show the first 18, while 16 pixels are set in by 1.
    const int32_t width = std::min(glyph->Width(), rect.Width());
    const int32_t height = std::min(glyph->Height(), rect.Height());
    const int32_t left = rect.Left + (rect.Width() - width) / 2;
    const int32_t top = rect.Top + (rect.Height() - height) / 2;
    canvas.CopyRect({left, top, left + width, top + height}, glyph->Canvas(), {0, 0, width, height});
}

void TMenuHooks::PopupClosed(TControl* source)
{
    if (source)
        source->Invalidate();
}

TRect TMenuHooks::MainWindowWorkArea(TPoint near)
{
    return GetMonitorWorkArea(near);
}

// Holding the pointer in a function makes it ready at its first use, whatever the order in which
// static objects are built.
static TMenuHooks*& InstalledMenuHooks()
{
    static TMenuHooks* hooks = nullptr;
    return hooks;
}

TMenuHooks& MenuHooks()
{
    // The default hooks are never freed, so menus can use them until the program ends.
    static TMenuHooks* defaults = new TMenuHooks();
    return InstalledMenuHooks() ? *InstalledMenuHooks() : *defaults;
}

// Ownership stays with the caller, who must keep the hooks alive while installed; null brings the
// defaults back.
void InstallMenuHooks(TMenuHooks* hooks)
{
    InstalledMenuHooks() = hooks;
}

// ---------------------------------------------------------------------------------------------
// Measuring

static int32_t ScreenDpi()
{
    return SystemMetrics().PixelsPerInch();
}

static int32_t MenuHeightMetric()
{
    return SystemMetrics().NonClient().MenuHeight;
}

static int32_t TextWidthOf(TDeviceContext& dc, std::u16string_view text)
{
    TRect rect{0, 0, 0, 0};
    // With DT_CALCRECT the text is not drawn; the rectangle is only widened to fit it.
    DrawText(dc, text, rect, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
    return rect.Width();
}

/// The default item is measured and drawn bold; the canvas's style comes back afterwards.
namespace {
class TBoldScope {
public:
    // The style is saved before it is changed, and the destructor sets it again only if it
    // differs.
    TBoldScope(graphics::TCanvas& canvas, bool bold) : m_canvas(canvas), m_style(canvas.Font().Style())
    {
        if (bold)
            canvas.Font().SetStyle(uint8_t(m_style | graphics::fontstyle::Bold));
    }
    ~TBoldScope()
    {
        if (m_canvas.Font().Style() != m_style)
            m_canvas.Font().SetStyle(m_style);
    }
    TBoldScope(const TBoldScope&) = delete;
    TBoldScope& operator=(const TBoldScope&) = delete;

private:
    graphics::TCanvas& m_canvas;
    uint8_t m_style;
};
} // namespace

// Adds up the picture column, the text and the padding. At 96 dpi and the interface font's
// reference size, a drop-down item with an image and a text of 100 pixels is 24 + 2 + 15 + 100 + 7
// = 148 wide.
void TMenuItem::MeasureItem(graphics::TCanvas& canvas, int32_t& width, int32_t& height, bool topLevel)
{
    const std::u16string caption = CaptionW();
    // Must come before the text is measured, as bold letters are wider.
    TBoldScope bold(canvas, m_default && !IsSeparator());
    TDeviceContext* dc = canvas.Handle();
    if (IsSeparator()) {
        height = model::ScaleByUIFont(8);
        width = -2;
    } else {
        height = MenuHeightMetric();
        const bool image = m_toolbarImage >= 0, glyph = m_sharedGlyph >= 0;
        if (topLevel && !image && !glyph) {
            // Cancels the padding of 7 added below, so at the reference size a plain top-level
            // item is as wide as its text.
            width = -7;
        } else {
            width = MulDiv(image ? 24 : 16, ScreenDpi(), 96) + 2;
            if (!topLevel)
                width += model::ScaleByUIFont(15);
        }
    }
    if (topLevel) {
        width += (dc ? TextWidthOf(*dc, caption) : 0) + model::ScaleByUIFont(7);
    } else {
        height += 1;
        // A tab separates the caption from its shortcut; both are measured, with 15 pixels between
        // them. Without a device context the text counts as 0.
        const size_t tab = caption.find(u'\t');
        if (!dc)
            ;
        else if (tab == std::u16string::npos)
            width += TextWidthOf(*dc, caption);
        else
            width += TextWidthOf(*dc, std::u16string_view(caption).substr(0, tab)) + 15 +
                     TextWidthOf(*dc, std::u16string_view(caption).substr(tab + 1));
        width += model::ScaleByUIFont(7);
    }
    // Runs last, so the handler receives the computed size and can replace it. Note the order:
    // height before width.
    if (OnCustomMeasure)
        OnCustomMeasure(this, canvas, height, width);
}

// ---------------------------------------------------------------------------------------------
// Drawing

static TColorRef Scaled80(TColorRef color)
{
    // Each channel is scaled on its own so that none spills into the next; 255 becomes 204.
    const uint32_t r = (color & 0xFF) * 8 / 10, g = ((color >> 8) & 0xFF) * 8 / 10,
                   b = ((color >> 16) & 0xFF) * 8 / 10;
    return r | (g << 8) | (b << 16);
}

void TMenuItem::DrawItem(graphics::TCanvas& canvas, const TRect& rect, bool topLevel, uint32_t state)
{
    const TMenuHooks::TColors colors = MenuHooks().Colors();
    const bool selected = (state & menustate::Selected) != 0, hot = (state & menustate::Hot) != 0;
    // A disabled item keeps the plain background even when it is selected or under the pointer.
    const bool plain = (!selected && !hot) || !m_enabled;
    TColorRef background = plain ? colors.Background : colors.Highlight;
    TColorRef text = !m_enabled ? colors.DisabledText : plain ? colors.Text : colors.HighlightText;
    const bool image = m_toolbarImage >= 0, glyph = m_sharedGlyph >= 0;
    if (m_checked && (image || OnCustomDraw) && !selected) {
        background = Scaled80(colors.Highlight);
        text = colors.HighlightText;
    }
    // A custom drawing replaces everything below, including the background fill.
    if (OnCustomDraw) {
        OnCustomDraw(this, canvas, selected, rect);
        return;
    }
    TDeviceContext* dc = canvas.Handle();
    if (!dc)
        return;
    TGdiBrush fill;
    fill.Color = background;
    dc->FillRect(rect, &fill);

    const int32_t margin = MulDiv(2, ScreenDpi(), 96);
    const std::u16string caption = CaptionW();
    TRect column{rect.Left + margin, rect.Top + 1, 0, rect.Top + 1 + rect.Height() - 3};
    // The picture column is square when the item has no caption; otherwise its width follows the
    // menu height, so that captions line up.
    column.Right = column.Left + (caption.empty() ? rect.Height() - 3 : MenuHeightMetric() - 2);
    const bool collapsed = topLevel && !image && !glyph;
    if (!collapsed && !IsSeparator()) {
        TRect cell = column;
        // A checked item's picture moves one pixel down and right, as if pressed in.
        if (m_checked) {
            cell.Left += 1;
            cell.Top += 1;
            cell.Right += 1;
            cell.Bottom += 1;
        }
        // The image wins over the glyph, and both over the tick, so a checked item with a picture
        // shows no tick.
        if (image) {
            const int32_t side = MulDiv(MenuHooks().ToolbarImageSize(), ScreenDpi(), 96);
            const TRect square{cell.Left + (cell.Width() - side) / 2, cell.Top + (cell.Height() - side) / 2,
                               cell.Left + (cell.Width() - side) / 2 + side,
                               cell.Top + (cell.Height() - side) / 2 + side};
            MenuHooks().DrawToolbarImage(canvas, m_toolbarImage, square, m_enabled);
        } else if (glyph) {
            MenuHooks().DrawSharedGlyph(canvas, m_sharedGlyph, cell);
        } else if (m_checked) {
            DrawMarlettGlyph(*dc, cell, u'a', text);
        }
    }
    const int32_t columnRight = collapsed ? rect.Left + margin : column.Right;
    // With a menu height of 20 at 96 dpi, the column of a captioned drop-down item runs from 2 to
    // 20 and its text starts at 26, or at 25 when checked.
    TRect captionRect{columnRight + (topLevel ? 4 : 6) - (m_checked && !collapsed ? 1 : 0), rect.Top,
                      rect.Right - 1, rect.Bottom};
    // Handled only now because the line starts where the captions do.
    if (IsSeparator()) {
        TRect line{captionRect.Left, rect.Top + 2 * margin, captionRect.Right, rect.Top + 2 * margin + 2};
        DrawEdge(*dc, line, EDGE_ETCHED, BF_TOP);
        return;
    }
    uint32_t prefix = 0;
    // 2 hides the underlined letters everywhere; 0 hides them only for top-level items drawn with
    // NoAccel; other values show them.
    const uint8_t option = GeneralOptions().KAccels;
    if (option == 2 || (option == 0 && topLevel && (state & menustate::NoAccel)))
        prefix = DT_HIDEPREFIX;
    TBoldScope bold(canvas, m_default);
    // Fetched again after the font may have turned bold, so that the text is drawn in the current
    // font.
    dc = canvas.Handle();
    dc->SetBkMode(TBkMode::Transparent);
    dc->SetTextColor(text);
    const size_t tab = caption.find(u'\t');
    TRect left = captionRect;
    // Without a tab, `tab` is npos and substr yields the whole caption.
    DrawText(*dc, std::u16string_view(caption).substr(0, tab), left,
             DT_SINGLELINE | DT_VCENTER | DT_LEFT | prefix);
    if (tab != std::u16string::npos) {
        // The shortcut ends 20 pixels before the right edge. DT_NOPREFIX keeps an "&" in it as a
        // plain character.
        TRect right{captionRect.Left, rect.Top, rect.Right - 20, rect.Bottom};
        DrawText(*dc, std::u16string_view(caption).substr(tab + 1), right,
                 DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    // Only drop-down items with children get the arrow, in a square at the right end as wide as
    // the row is high.
    if (!topLevel && GetCount() > 0) {
        const TRect arrow{rect.Right - rect.Height(), rect.Top, rect.Right, rect.Bottom};
        DrawMarlettGlyph(*dc, arrow, u'8', text);
    }
}

} // namespace platform
