/*
 * Draws the palette's templates as samples and applies them, either to the selection or through
 * the format painter. The templates come from palette::PaletteTemplates, and the painter is the
 * one pointer that InstallPalettePainter sets, so it has to be installed before a template can be
 * used. Entries count from 1 for the templates while the templates count from 0, and
 * TTemplatePalette converts between the two. Its entries are drawn by DrawTemplate and applied by
 * UsePaletteTemplate, which other callers reach with template indexes.
 */
#include "panels/FormatPalette.h"

#include "graphics/Canvas.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "panels/palette/PalettePage.h"
#include "panels/palette/PaletteTemplates.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>

namespace panels {

TFormatPalette::~TFormatPalette() = default;
TPalettePainter::~TPalettePainter() = default;

namespace {

// Returns the pointer by reference so that InstallPalettePainter can assign it; it is null until
// then, and each user tests for that.
TPalettePainter*& Painter()
{
    static TPalettePainter* painter = nullptr;
    return painter;
}

/// The height of an entry at 96 dots per inch.
constexpr int32_t EntryHeight = 28;
/// The sample's distance from the entry's left edge.
constexpr int32_t SampleLeft = 10;

void SetSampleFont(graphics::TCanvas& canvas, const palette::TTemplateLook& look)
{
    graphics::TFont& font = canvas.Font();
    font.SetNameW(look.FontName);
    // Half points become pixels at 96 dots per inch, rounded by the added 72, before scaling to
    // the screen: 22 half points (11 points) give (2112 + 72) / 144 = 15.
    font.SetHeight(-graphics::ScaleFrom96DPI((look.HalfPoints * 96 + 72) / 144));
    uint8_t style = 0;
    // Unset is a value of its own, so it is tested apart from 0; both count as off.
    const auto on = [&look](int attribute) {
        const int32_t value = look.Format[attribute];
        return value != model::Unset && value != 0;
    };
    if (on(model::CharAttr::Bold))
        style |= graphics::fontstyle::Bold;
    if (on(model::CharAttr::Italic))
        style |= graphics::fontstyle::Italic;
    if (on(model::CharAttr::Underline))
        style |= graphics::fontstyle::Underline;
    // The font has one strike-out style, so single and double strike look alike in the sample.
    if (on(model::CharAttr::Strike) || on(model::CharAttr::DoubleStrike))
        style |= graphics::fontstyle::StrikeOut;
    font.SetStyle(style);
    // A colour that is unset or automatic is drawn as 0, black, since neither marker is a colour
    // the font could take.
    const int32_t colour = look.Format[model::CharAttr::Color];
    font.SetColor(
        graphics::TColor(colour == model::Unset || colour == model::AutoColor ? 0 : uint32_t(colour)));
}

void Frame(graphics::TCanvas& canvas, const host::TRect& rect, uint32_t colour)
{
    // Set each time, because DrawTemplate leaves the brush clear for its text.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    canvas.Brush().SetColor(graphics::TColor(colour));
    canvas.FrameRect(rect);
}

host::TRect Inset(const host::TRect& rect, int32_t by)
{
    return {rect.Left + by, rect.Top + by, rect.Right - by, rect.Bottom - by};
}

/// The palette's templates as the painter's menu and the shortcuts use them.
class TTemplatePalette final : public TFormatPalette {
public:
    // One more than the templates, for entry 0.
    int32_t EntryCount() override { return palette::PaletteTemplates().Count() + 1; }

    host::TSize MeasureEntry(int32_t index, graphics::TCanvas& canvas) override
    {
        palette::TPaletteTemplates& templates = palette::PaletteTemplates();
        // Entry 0 has no template behind it, so it gets an empty size here and PaintEntry draws
        // nothing for it.
        if (index < 1 || index > templates.Count())
            return {};
        // The font has to be set before the width is measured, as each name is written in its own
        // template's format. The left margin is counted twice to leave the same space on the
        // right.
        SetSampleFont(canvas, templates.Look(index - 1));
        return {canvas.TextWidthW(templates.Name(index - 1)) + SampleLeft * 2,
                graphics::ScaleFrom96DPI(EntryHeight)};
    }

    void PaintEntry(int32_t index, graphics::TCanvas& canvas, const host::TRect& rect, bool selected,
                    bool marked) override
    {
        palette::TPaletteTemplates& templates = palette::PaletteTemplates();
        if (index < 1 || index > templates.Count())
            return;
        DrawTemplate(canvas, templates, index - 1, rect, selected ? 0 : -1, marked);
    }

    int32_t PainterEntry() override
    {
        TPalettePainter* painter = Painter();
        model::TCharFormat character;
        model::TParFormat paragraph;
        // No painter, or one that holds no formats, means no entry can be marked.
        if (!painter || !painter->PainterFormats(character, paragraph))
            return -1;
        palette::TPaletteTemplates& templates = palette::PaletteTemplates();
        // The first template that matches both formats wins; template 0 is reported as entry 1.
        for (int32_t i = 0; i < templates.Count(); ++i)
            if (templates.IsLoadedInPainter(i, &character, &paragraph))
                return i + 1;
        return -1;
    }

    void ApplyEntry(int32_t index) override { (void)UsePaletteTemplate(index - 1); }

    void AddPickedFormat(const model::TCharFormat& format) override
    {
        // The index of the added template goes straight on to the selection, so the picked format
        // ends up selected in the palette.
        palette::SelectPaletteTemplate(palette::PaletteTemplates().Add(&format));
    }
};

} // namespace

void DrawTemplate(graphics::TCanvas& canvas, palette::TPaletteTemplates& templates, int32_t index,
                  const host::TRect& rect, int32_t selectionInset, bool loaded)
{
    const uint32_t page = 0xFFFFFF;
    // Painted first, and two pixels in, so the text and the frames that follow lie on top of it.
    canvas.FillRectColor(graphics::TColor(page), Inset(rect, 2));
    const palette::TTemplateLook look = templates.Look(index);
    SetSampleFont(canvas, look);
    // With a clear brush the text leaves the page colour behind it as it is.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    const std::u16string name = templates.Name(index);
    // In a rectangle 100 wide the name has 100 - 10 - 3 = 87 left, the 3 matching the thickness of
    // the red frame. A rectangle too narrow gives 0 and not a negative width.
    const int32_t room = std::max(0, rect.Right - rect.Left - SampleLeft - 3);
    canvas.TextOutW(rect.Left + SampleLeft, canvas.CenteredTextTop(rect), canvas.TruncateText(name, room));
    Frame(canvas, Inset(rect, 1), platform::InterfaceColors().FrameBrush);
    // Three frames, each one pixel further out, make a single thick red one.
    if (loaded)
        for (const int32_t inset : {2, 1, 0})
            Frame(canvas, Inset(rect, inset), 0x0000FF);
    // Drawn last, so the selection shows over the red frame. With neither, the outermost ring is
    // painted in the page colour, since nothing above covers it and an earlier frame would remain
    // visible.
    if (selectionInset >= 0)
        Frame(canvas, Inset(rect, selectionInset), 0xFF0000);
    else if (!loaded)
        Frame(canvas, rect, page);
}

TFormatPalette& FormatPalette()
{
    // Kept to the end of the program, so that nothing that runs at exit meets a destroyed one.
    static auto* entries = new TTemplatePalette;
    return *entries;
}

// Only the pointer is kept, so the caller still owns the painter and has to install nullptr before
// destroying it.
void InstallPalettePainter(TPalettePainter* painter)
{
    Painter() = painter;
}

TPalettePainter* PalettePainter()
{
    return Painter();
}

bool UsePaletteTemplate(int32_t templateIndex)
{
    palette::TPaletteTemplates& templates = palette::PaletteTemplates();
    TPalettePainter* painter = Painter();
    // The range check also refuses -1, so the result of PaletteTemplateOfHotKey can be passed on
    // untested.
    if (templateIndex < 0 || templateIndex >= templates.Count() || !painter)
        return false;
    model::TDoc* doc = painter->ActiveDocument();
    // The document is tested first, as none may be open. When the painter is already on, a
    // selection does not count and the template replaces what the painter holds.
    if (doc && doc->Select().HasSelection() && !painter->PainterActive())
        palette::ApplyPaletteTemplate(*doc, templateIndex);
    else
        painter->LoadPainter(templates.Template(templateIndex).CharFormat,
                             templates.PainterParFormat(templateIndex));
    // Both paths end here: the palette is told of the change before the keyboard goes back to the
    // document.
    palette::PaletteChanged();
    painter->FocusDocument();
    return true;
}

int32_t PaletteTemplateOfHotKey(uint32_t hotKey)
{
    return palette::PaletteTemplates().FindByHotKey(hotKey);
}

} // namespace panels
