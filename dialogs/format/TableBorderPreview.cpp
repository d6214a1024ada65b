/*
 * Draws a preview of table borders by writing a tiny RTF document with the chosen borders, loading
 * it without a window and letting the real layout paint it. The page bitmap is tinted under the
 * highlighted border, then copied to the canvas. If that route fails or the area is too small,
 * plain filled lines are drawn instead. Hit testing, tinting and the fallback lines share one band
 * geometry, which agrees with the RTF because both place the table inside the same pixel margin.
 */
#include "dialogs/format/TableBorderPreview.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDibSection.h"
#include "layout/FontManager.h"
#include "layout/PrintPages.h"
#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/Units.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace dialogs {

namespace {

// In pixels. It sets both the table area used for bands and the page margins in the RTF; the two
// must stay equal or the highlight would miss the painted lines.
constexpr int32_t PreviewMargin = 25;
constexpr int32_t BandHalf = 4; // the band is 9 pixels: 4 on each side of the line
constexpr uint32_t MixedGrey = 0x808080;

/// The element drawn on each side of cell (column c, row r).
std::array<int, 4> CellElements(int32_t c, int32_t r, int32_t columns, int32_t rows)
{
    // In the order left, top, right, bottom, which `Sides` in BorderPreviewRtf must follow. In a
    // table of 2 columns and 1 row, cell 0 gets Left, Top, InsideVertical and Bottom. An inside
    // line is named by both cells that share it, so they ask for the same border.
    return {c == 0 ? BorderElement::Left : BorderElement::InsideVertical,
            r == 0 ? BorderElement::Top : BorderElement::InsideHorizontal,
            c == columns - 1 ? BorderElement::Right : BorderElement::InsideVertical,
            r == rows - 1 ? BorderElement::Bottom : BorderElement::InsideHorizontal};
}

host::TRect TableArea(int32_t width, int32_t height)
{
    // A width of 100 gives 25 to 75. Below 52 the right edge stops at 27, so the area is at least
    // 2 pixels wide and never inverted; the height is treated alike.
    return {PreviewMargin, PreviewMargin, std::max(PreviewMargin + 2, width - PreviewMargin),
            std::max(PreviewMargin + 2, height - PreviewMargin)};
}

/// A pixel (blue low) tinted toward the highlight: each channel the highlight's less two thirds of
/// the pixel's distance from white, not below 0.
uint32_t Tint(uint32_t pixel, uint32_t highlight)
{
    // The top byte is carried over unchanged; the three channels are computed separately.
    uint32_t out = pixel & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t own = int32_t((pixel >> shift) & 0xFF), light = int32_t((highlight >> shift) & 0xFF);
        // White (255) becomes the highlight's own value. Black (0) becomes that value less 170, so
        // a highlight channel of 215 gives 45 and one of 100 gives 0. Dark lines thus stay visible
        // within the tint.
        out |= uint32_t(std::max(0, light - (255 - own) * 2 / 3)) << shift;
    }
    return out;
}

/// A colour reference (red low) as a pixel (blue low).
uint32_t PixelOf(uint32_t colour)
{
    // Swaps the outer bytes and keeps green: pure red goes from 0x0000FF to 0xFF0000. The top byte
    // is dropped.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

/// Lines drawn straight on the canvas, for a program without the layout's fonts.
void DrawPreviewLines(graphics::TCanvas& canvas, const TBorderStates& states, int32_t columns, int32_t rows,
                      int32_t width, int32_t height)
{
    const host::TRect area = TableArea(width, height);
    for (int element = 0; element < BorderElement::Count; ++element) {
        const TBorderState& state = states[size_t(element)];
        if (!state.Mixed && !state.HasLine())
            continue;
        const host::TRect band = BorderElementBand(element, columns, rows, width, height);
        // An inside line that the table doesn't have, as with a single row, has an empty band.
        if (band.IsEmpty())
            continue;
        // At least one pixel, so a thin border doesn't vanish when its width rounds down to 0.
        const int32_t thickness = state.Mixed ? 1 : std::max(1, model::TwipsToPixels(state.Border.Width));
        // 0xFF000000 stands for the automatic colour, drawn here as black.
        const uint32_t colour = state.Mixed                                 ? MixedGrey
                                : state.Border.Color == int32_t(0xFF000000) ? 0
                                                                            : uint32_t(state.Border.Color);
        // Direction is read from the shape: a vertical band is 9 pixels wide, so this holds while
        // the table area is taller than that.
        const bool vertical = band.Width() < band.Height();
        // The band's right and bottom edges are exclusive. A left border at 25 has the band 21 to
        // 30, whose halved sum gives 25 again.
        const int32_t centre = vertical ? (band.Left + band.Right) / 2 : (band.Top + band.Bottom) / 2;
        // A thickness of 3 around 25 covers pixels 24 to 26. Even thicknesses put the extra pixel
        // before the centre.
        const host::TRect line = vertical ? host::TRect{centre - thickness / 2, area.Top,
                                                        centre - thickness / 2 + thickness, area.Bottom}
                                          : host::TRect{area.Left, centre - thickness / 2, area.Right,
                                                        centre - thickness / 2 + thickness};
        canvas.FillRectColor(graphics::TColor(colour), line);
    }
}

} // namespace

std::string BorderPreviewRtf(const TBorderStates& states, int32_t columns, int32_t rows, int32_t width,
                             int32_t height, int32_t dotsPerInch)
{
    // The preview has at most one inside line each way, so larger tables are shown as 2 by 2.
    columns = std::clamp(columns, 1, 2);
    rows = std::clamp(rows, 1, 2);
    const int32_t dpi = std::max(dotsPerInch, 1);
    const auto twips = [dpi](int32_t pixels) {
        // Multiplied in 64 bits before dividing, to avoid overflow and keep precision. At 96 dots
        // per inch, 25 pixels are 375 twips.
        return int32_t(int64_t(pixels) * 1440 / dpi);
    };
    // The colour table: automatic first, then the borders' own colours.
    std::vector<int32_t> colours;
    // Each colour is listed once. Automatic ones are left out because they need no entry of their
    // own.
    for (const TBorderState& state : states)
        if (state.HasLine() && state.Border.Color != int32_t(0xFF000000) &&
            std::find(colours.begin(), colours.end(), state.Border.Color) == colours.end())
            colours.push_back(state.Border.Color);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;";
    for (int32_t colour : colours)
        rtf += "\\red" + std::to_string(colour & 0xFF) + "\\green" + std::to_string((colour >> 8) & 0xFF) +
               "\\blue" + std::to_string((colour >> 16) & 0xFF) + ";";
    rtf += "\\red128\\green128\\blue128;}";
    // Entry 0 is the empty one written by the leading semicolon, so the borders' colours start at
    // 1 and grey follows them: with two colours it is 3.
    const int32_t greyIndex = int32_t(colours.size()) + 1;
    const int32_t margin = twips(PreviewMargin);
    // At least 52 pixels, which leaves 2 between the margins and keeps the cell widths positive.
    const int32_t paperWidth = twips(std::max(width, 2 * PreviewMargin + 2));
    const int32_t textWidth = paperWidth - 2 * margin;
    // The height between the margins is shared by the rows: 150 pixels with 2 rows gives 50 each,
    // or 750 twips at 96 dots per inch.
    const int32_t rowHeight = twips(std::max(1, (height - 2 * PreviewMargin) / rows));
    rtf += "\\paperw" + std::to_string(paperWidth) + "\\paperh" +
           std::to_string(twips(std::max(height, 60))) + "\\margl" + std::to_string(margin) + "\\margr" +
           std::to_string(margin) + "\\margt" + std::to_string(margin) + "\\margb0\\fs4 ";
    const auto border = [&](const TBorderState& state) -> std::string {
        // Tested first, so a mixed element shows the dotted grey line whatever border it also
        // holds.
        if (state.Mixed)
            return "\\brdrdot\\brdrw10\\brdrcf" + std::to_string(greyIndex);
        if (!state.HasLine())
            return "\\brdrnone";
        // Border widths are already in twips, the unit of \brdrw, so they are clamped but not
        // converted.
        std::string out = "\\brdrs\\brdrw" + std::to_string(std::clamp(state.Border.Width, 1, 255));
        const auto at = std::find(colours.begin(), colours.end(), state.Border.Color);
        // An automatic colour isn't in the list; leaving out \brdrcf lets the default colour
        // apply.
        if (at != colours.end())
            out += "\\brdrcf" + std::to_string(at - colours.begin() + 1);
        return out;
    };
    static constexpr const char* Sides[] = {"\\clbrdrl", "\\clbrdrt", "\\clbrdrr", "\\clbrdrb"};
    for (int32_t r = 0; r < rows; ++r) {
        // In RTF a negative \trrh is an exact height, so the text can't stretch the row away from
        // the computed bands. Width type 2 counts fiftieths of a percent: 5000 is the full text
        // width.
        rtf += "\\trowd\\trgaph0\\trleft0\\trrh-" + std::to_string(rowHeight) + "\\trftsWidth2\\trwWidth5000";
        for (int32_t c = 0; c < columns; ++c) {
            const std::array<int, 4> elements = CellElements(c, r, columns, rows);
            for (int side = 0; side < 4; ++side)
                rtf += Sides[side] + border(states[size_t(elements[size_t(side)])]);
            // \cellx is the cell's right edge, not its width. Multiplying first makes the last
            // edge exactly the text width: 1500 twips in 2 columns gives 750 and 1500.
            rtf += "\\cellx" + std::to_string(textWidth * (c + 1) / columns);
        }
        rtf += "\\pard\\intbl";
        // The cells are empty, but each \cellx above needs its matching \cell.
        for (int32_t c = 0; c < columns; ++c)
            rtf += "\\cell";
        rtf += "\\row\n";
    }
    return rtf + "\\pard\\par}";
}

host::TRect BorderElementBand(int element, int32_t columns, int32_t rows, int32_t width, int32_t height)
{
    const host::TRect area = TableArea(width, height);
    const auto vertical = [&](int32_t x) {
        // The far edge is exclusive, hence the + 1: the line's own pixel plus 4 on each side makes
        // 9.
        return host::TRect{x - BandHalf, area.Top, x + BandHalf + 1, area.Bottom};
    };
    const auto horizontal = [&](int32_t y) {
        return host::TRect{area.Left, y - BandHalf, area.Right, y + BandHalf + 1};
    };
    switch (element) {
    case BorderElement::Left:
        return vertical(area.Left);
    case BorderElement::Top:
        return horizontal(area.Top);
    case BorderElement::Right:
        return vertical(area.Right);
    case BorderElement::Bottom:
        return horizontal(area.Bottom);
    case BorderElement::InsideHorizontal:
        // Without a second row there is no inside line, and the empty rectangle tells callers to
        // skip it.
        return rows == 2 ? horizontal((area.Top + area.Bottom) / 2) : host::TRect{};
    case BorderElement::InsideVertical:
        return columns == 2 ? vertical((area.Left + area.Right) / 2) : host::TRect{};
    default:
        return {};
    }
}

int BorderElementAt(int32_t x, int32_t y, int32_t columns, int32_t rows, int32_t width, int32_t height)
{
    for (int element = 0; element < BorderElement::Count; ++element) {
        const host::TRect band = BorderElementBand(element, columns, rows, width, height);
        // Bands overlap where lines meet, so near a corner the element with the lowest number is
        // returned.
        if (!band.IsEmpty() && x >= band.Left && x < band.Right && y >= band.Top && y < band.Bottom)
            return element;
    }
    return -1;
}

std::u16string BorderElementHint(const TBorderState& state)
{
    if (state.Mixed)
        return u"Mélange de différentes bordures";
    if (!state.HasLine())
        return u"Sans bordure";
    // The carriage return puts width and colour on separate lines of the hint.
    return u"Largeur : " + BorderPoints(state.Border.Width) + u" pt\rCouleur : " +
           model::TColorManager::ColorName(uint32_t(state.Border.Color));
}

bool PaintSampleDocument(graphics::TCanvas& canvas, const std::string& rtf, int32_t width, int32_t height,
                         const host::TRect& band)
{
    // Layout needs the font manager; returning false makes PaintBorderPreview draw its own lines.
    if (!layout::TFontManager::Instance())
        return false;
    // The custom deleter hands the document back to the model on every return path, including a
    // failed load.
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> doc(model::CreateDocWithoutWindow(),
                                                             model::DestroyDocument);
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    // Loading happens during painting, where a message box would be disruptive. The earlier
    // setting is restored, before the result is tested, so muting by an outer caller survives.
    const bool wasMuted = platform::MessageBoxesMuted();
    platform::SetMessageBoxesMuted(true);
    const bool loaded = doc && model::Services().Files().LoadDocument(*doc, options);
    platform::SetMessageBoxesMuted(wasMuted);
    if (!loaded)
        return false;
    bool painted = false;
    // System colours have red in the low byte and bitmap pixels blue, so the highlight is
    // converted once, before the loops.
    const uint32_t highlight = PixelOf(host::GetSysColor(host::syscolor::Highlight));
    (void)layout::PaintPagesToBitmaps(*doc, model::ScreenDpi(), 1, [&](int32_t, graphics::TBitmap& page) {
        host::TDibSection* pixels = page.Pixels();
        // `painted` stays false here, so a page without pixels ends in the fallback drawing.
        if (!pixels)
            return host::TStatus::Ok();
        // The band is clipped to the bitmap. With no highlight it is empty and the loops don't
        // run.
        for (int32_t y = std::max(0, band.Top); y < std::min(band.Bottom, pixels->Height()); ++y)
            for (int32_t x = std::max(0, band.Left); x < std::min(band.Right, pixels->Width()); ++x) {
                uint32_t& pixel = pixels->Bits()[size_t(y) * size_t(pixels->Width()) + size_t(x)];
                pixel = Tint(pixel, highlight);
            }
        const int32_t w = std::min(width, pixels->Width()), h = std::min(height, pixels->Height());
        // Copied after the tint, so the canvas receives the highlighted version, and limited to
        // the smaller of the page and the preview.
        canvas.CopyRect({0, 0, w, h}, page.Canvas(), {0, 0, w, h});
        painted = true;
        return host::TStatus::Ok();
    });
    return painted;
}

void PaintBorderPreview(graphics::TCanvas& canvas, const TBorderStates& states, int32_t columns, int32_t rows,
                        int32_t width, int32_t height, int highlighted)
{
    const uint32_t window = host::GetSysColor(host::syscolor::Window);
    canvas.FillRectColor(graphics::TColor(window), {0, 0, width, height});
    const host::TRect band =
        highlighted >= 0 ? BorderElementBand(highlighted, columns, rows, width, height) : host::TRect{};
    // Both sizes must exceed 50 pixels, or the margins would leave no room for a table; the sample
    // is then not even built.
    const bool painted =
        width > 2 * PreviewMargin && height > 2 * PreviewMargin &&
        PaintSampleDocument(canvas,
                            BorderPreviewRtf(states, columns, rows, width, height, model::ScreenDpi()), width,
                            height, band);
    if (!painted) {
        // The order matters: white area, then highlight, then lines, so that the borders stay
        // visible on top of the highlight.
        canvas.FillRectColor(0xFFFFFF, TableArea(width, height));
        if (highlighted >= 0)
            canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::Highlight)),
                                 BorderElementBand(highlighted, columns, rows, width, height));
        DrawPreviewLines(canvas, states, columns, rows, width, height);
    }
    const graphics::TColor frame(host::GetSysColor(host::syscolor::GrayText));
    // Drawn last because the copied page starts at 0, 0 and would cover the one-pixel frame.
    canvas.FillRectColor(frame, {0, 0, width, 1});
    canvas.FillRectColor(frame, {0, height - 1, width, height});
    canvas.FillRectColor(frame, {0, 0, 1, height});
    canvas.FillRectColor(frame, {width - 1, 0, width, height});
}

int32_t BorderPresetPictureId(TBorderPreset preset, int32_t columns, int32_t rows)
{
    constexpr int32_t First = 1000000001;
    // A single cell has no inside lines, so two pictures suffice: one for All and one for every
    // other preset.
    if (columns < 2 && rows < 2)
        return First + (preset == TBorderPreset::All ? 1 : 0);
    // 2 × 1 from 1000000003, 1 × 2 from 1000000007, 2 × 2 from 1000000011: none, inside, outside, all.
    const int32_t layout = columns == 2 && rows == 2 ? 2 : rows == 2 ? 1 : 0;
    // Four pictures per layout follow the first two, so the preset's numeric order must match the
    // pictures. A preset of value 3 in a 2 × 2 table gives 1000000001 + 2 + 8 + 3 = 1000000014.
    return First + 2 + layout * 4 + int32_t(preset);
}

} // namespace dialogs
