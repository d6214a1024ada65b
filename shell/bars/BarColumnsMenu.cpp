// The drop-down of the columns button: the column presets of the columns dialog, a click sets the
// current section's columns.

#include "shell/bars/BarDropDowns.h"
#include "shell/bars/BarMenuDrawing.h"

#include "editing/sections/Sections.h"
#include "graphics/Canvas.h"
#include "layout/PagePreview.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/dialogs/Menus.h"
#include "shell/documents/TDocDispatcher.h"

#include <algorithm>
#include <array>

namespace shell {

namespace {

// Serves as the gap between columns and, for the uneven presets, as the part of the text width
// that no column gets.
constexpr int32_t PresetSpacing = 720;
/// At 96 dots per inch: the preview's longer side, the caption line under it, the inset of the
/// preview in its item and the margin on either side.
constexpr int32_t PreviewSide = 72, CaptionLine = 30, PreviewInset = 3, SideMargin = 8;

// Left and Right tell on which side the narrow column stands.
enum class TPresetKind : uint8_t { Equal, Left, Right };
struct TColumnPreset {
    const char16_t* Name;
    int32_t Count;
    TPresetKind Kind;
};
/// In menu order: the fifth starts the second column.
constexpr std::array<TColumnPreset, ColumnPresetCount> Presets = {{
    {u"1 colonne", 1, TPresetKind::Equal},
    {u"3 colonnes", 3, TPresetKind::Equal},
    {u"5 colonnes", 5, TPresetKind::Equal},
    {u"Gauche", 2, TPresetKind::Left},
    {u"2 colonnes", 2, TPresetKind::Equal},
    {u"4 colonnes", 4, TPresetKind::Equal},
    {u"6 colonnes", 6, TPresetKind::Equal},
    {u"Droite", 2, TPresetKind::Right},
}};

} // namespace

// An index past the table gives an empty name.
std::u16string_view ColumnPresetName(size_t preset)
{
    return preset < Presets.size() ? Presets[preset].Name : std::u16string_view();
}

// Works on a copy of the current format, so settings a preset does not touch survive; an index
// past the table returns that copy unchanged. The text width matters to the uneven presets alone:
// 9720 leaves 9000 after the gap, split into 3000 and 6000.
model::TSectionFormat ColumnPresetFormat(const model::TSectionFormat& current, int32_t textWidth,
                                         size_t preset)
{
    model::TSectionFormat format = current;
    if (preset >= Presets.size())
        return format;
    const TColumnPreset& p = Presets[preset];
    format.ColumnCount = p.Count;
    format.Spacing = PresetSpacing;
    format.EqualColumns = p.Kind == TPresetKind::Equal ? 1 : 0;
    if (p.Kind != TPresetKind::Equal) {
        // A text narrower than the gap gives columns of width 0 instead of negative ones.
        const int32_t room = std::max(0, textWidth - PresetSpacing);
        // Both parts are rounded down on their own, so a unit can be lost: a room of 100 gives 33
        // and 66.
        const int32_t narrow = room / 3, wide = room * 2 / 3;
        // Clearing both entries first drops what the current format held there, such as a space
        // after the second column.
        format.Columns[0] = {};
        format.Columns[1] = {};
        format.Columns[0].Width = p.Kind == TPresetKind::Left ? narrow : wide;
        format.Columns[0].SpaceAfter = PresetSpacing;
        format.Columns[1].Width = p.Kind == TPresetKind::Left ? wide : narrow;
    }
    return format;
}

// The longer side of the paper takes the full preview side and the other follows in proportion:
// paper of 12240 by 15840 gives 55 by 72 at 96 dots per inch. The product is taken in 64 bits so
// that large paper sizes do not overflow, and sizes of zero or less count as 1, which also keeps
// the division valid.
host::TSize ColumnPresetPreviewSize(const model::TPageParams& setup)
{
    const int32_t side = graphics::ScaleFrom96DPI(PreviewSide);
    const int32_t width = std::max(1, setup.PaperWidth), height = std::max(1, setup.PaperHeight);
    if (width >= height)
        return {side, std::max(1, int32_t(int64_t(side) * height / width))};
    return {std::max(1, int32_t(int64_t(side) * width / height)), side};
}

namespace {

void DrawColumnPreset(graphics::TCanvas& canvas, const host::TRect& rect, bool selected,
                      const model::TPageParams& setup, const model::TSectionFormat& format,
                      std::u16string_view name)
{
    // The fill also yields the text colour that suits the item's state; the caption uses it below.
    const host::TColorRef ink = FillBarMenuItem(canvas, rect, selected);
    const host::TSize size = ColumnPresetPreviewSize(setup);
    const int32_t inset = graphics::ScaleFrom96DPI(PreviewInset);
    const int32_t left = (rect.Left + rect.Right - size.Cx) / 2;
    host::TRect preview{left, rect.Top + inset, left + size.Cx, rect.Top + inset + size.Cy};
    // The picture never leaves the item inset by 3.
    preview.Left = std::max(preview.Left, rect.Left + inset);
    // In an item narrower than two insets the edges cross, and the test below then skips the
    // picture.
    preview.Right = std::min(preview.Right, rect.Right - inset);
    preview.Bottom = std::min(preview.Bottom, rect.Bottom - inset);
    if (preview.Right > preview.Left && preview.Bottom > preview.Top)
        layout::PaintPagePreview(canvas, preview, setup, &format, nullptr, model::TApplyTo::ThisSection,
                                 layout::PreviewFlag::Outline);
    // The font style is kept here and put back at the end, since the canvas outlives this item's
    // drawing and the bold caption must not carry over.
    const uint8_t style = canvas.Font().Style();
    canvas.Font().SetStyle(style | graphics::fontstyle::Bold);
    canvas.Font().SetColor(ink);
    // With a clear brush the caption's letters do not paint a box over the item's background.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // The caption gets whatever height remains under the preview, so it moves up with a picture
    // that was cut.
    const host::TRect caption{rect.Left, preview.Bottom, rect.Right, rect.Bottom};
    canvas.TextOutW((rect.Left + rect.Right - canvas.TextWidthW(name)) / 2, canvas.CenteredTextTop(caption),
                    name);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    canvas.Font().SetStyle(style);
}

} // namespace

// Each item draws from copies of the page setup and format taken while the menu is built, but its
// click looks everything up afresh. Without a document no items are added.
void AddColumnPresets(platform::TMenuItem& root, model::TDoc* doc)
{
    if (!doc)
        return;
    const model::TSection* section =
        doc->Sections().SectionOfParagraph(doc->Select().SelectionStartOrCaret().Paragraph);
    model::TPageParams setup{};
    model::TSectionFormat current{};
    // Without a section at the selection, the previews fall back on the default page and format.
    if (section) {
        setup = section->PageParams;
        current = section->Format;
    } else {
        model::DefaultPageParams(setup);
        model::DefaultSectionFormat(current);
    }
    for (size_t i = 0; i < Presets.size(); ++i) {
        auto* item = new platform::TMenuItem(&root);
        item->SetCaptionW(Presets[i].Name);
        // With eight presets this is index 4, the entry that opens the second column in the table.
        if (i == Presets.size() / 2)
            item->SetBreak(platform::menubreak::Column);
        const model::TSectionFormat format = ColumnPresetFormat(current, setup.TextWidth, i);
        item->OnCustomMeasure = [setup](platform::TMenuItem*, graphics::TCanvas&, int32_t& height,
                                        int32_t& width) {
            // Portrait paper of 55 by 72 makes an item 55 + 16 = 71 wide and 72 + 33 = 105 high at
            // 96 dots per inch. The drawing uses the same inset and preview size, so the two have
            // to change together.
            const host::TSize size = ColumnPresetPreviewSize(setup);
            width = size.Cx + 2 * graphics::ScaleFrom96DPI(SideMargin);
            height = size.Cy + graphics::ScaleFrom96DPI(PreviewInset + CaptionLine);
        };
        item->OnCustomDraw = [setup, format, i](platform::TMenuItem*, graphics::TCanvas& canvas,
                                                bool selected, const host::TRect& rect) {
            DrawColumnPreset(canvas, rect, selected, setup, format, Presets[i].Name);
        };
        // Captures the index and no document or section pointer, as either could be gone or no
        // longer active by the time of the click.
        item->OnClick = [i](platform::TMenuItem*) {
            model::TDoc* target = GetActiveDoc();
            if (!target)
                return;
            const model::TDocPosition at = target->Select().SelectionStartOrCaret();
            const model::TSection* own = target->Sections().SectionOfParagraph(at.Paragraph);
            if (!own)
                return;
            // Computed again from the section's present format and text width; the format captured
            // for drawing may be out of date.
            const model::TSectionFormat chosen =
                ColumnPresetFormat(own->Format, own->PageParams.TextWidth, i);
            editing::ApplySectionFormat(*target, model::TApplyTo::ThisSection, chosen);
        };
        root.Insert(root.GetCount(), item);
    }
}

} // namespace shell
