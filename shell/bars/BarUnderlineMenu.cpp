// The drop-down of the underline button: one owner-drawn item per underline kind, each drawn as a
// sample line of its kind; the kind at the selection is checked and a click applies the kind.

#include "shell/bars/BarDropDowns.h"
#include "shell/bars/BarMenuDrawing.h"

#include "editing/Formatting.h"
#include "graphics/Canvas.h"
#include "graphics/DrawHelpers.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "platform/dialogs/Menus.h"
#include "shell/commands/TCommandManager.h"

#include <array>

namespace shell {

namespace {

constexpr int32_t ApplyUnderline = Id(TCommandId::UnderlineKind);
/// The size of an item at 96 dots per inch, and the margin of its sample line.
constexpr int32_t ItemWidth = 150, ItemHeight = 22, SampleMargin = 8;

// The order is that of the menu, and each number is both the item's tag and the parameter of the
// command. A list shorter than UnderlineKindCount would still compile, its missing places filled
// with kind 0.
constexpr std::array<int32_t, UnderlineKindCount> Kinds = {0,  2,  1, 3,  6,  4,  20, 7,  23,
                                                           39, 55, 9, 25, 10, 26, 11, 27, 43};

} // namespace

// The returned colour belongs to the background just filled, so content drawn in it suits both
// states. The brush keeps the background's colour, and a caller that goes on drawing has to set
// its own.
host::TColorRef FillBarMenuItem(graphics::TCanvas& canvas, const host::TRect& rect, bool selected)
{
    const platform::TMenuHooks::TColors colours = platform::MenuHooks().Colors();
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    canvas.Brush().SetColor(selected ? colours.Highlight : colours.Background);
    canvas.FillRect(rect);
    return selected ? colours.HighlightText : colours.Text;
}

// The frame is drawn with the brush, which keeps `colour` afterwards.
void FrameBarMenuItem(graphics::TCanvas& canvas, const host::TRect& rect, host::TColorRef colour)
{
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    canvas.Brush().SetColor(colour);
    canvas.FrameRect(rect);
}

// `index` is a place in the menu, not a kind: 4 gives kind 6, and 18, one past the last, gives -1.
int32_t UnderlineMenuKind(size_t index)
{
    return index < Kinds.size() ? Kinds[index] : -1;
}

// While the format painter is the mouse tool, the kind comes from the format it carries and not
// from the selection.
int32_t UnderlineKindToCheck(const model::TDoc& doc)
{
    TCommandManager& manager = GetCommandManager();
    const model::TCharFormat& format = manager.MouseTool() == TMouseTool::FormatPainter
                                           ? manager.Painter().CharFormat
                                           : doc.Select().CurrentCharFormat;
    return int32_t(format[model::CharAttr::Underline]);
}

void AddUnderlineKinds(platform::TMenuItem& root, model::TDoc* doc)
{
    // Without a document there is no format to compare with, and the menu stays as it was.
    if (!doc)
        return;
    const int32_t current = UnderlineKindToCheck(*doc);
    for (const int32_t kind : Kinds) {
        auto* item = new platform::TMenuItem(&root);
        item->SetTag(kind);
        // When the current kind is not in the table, no item is checked.
        item->SetChecked(kind == current);
        // The size is scaled when the menu asks for it, not when the item is made.
        item->OnCustomMeasure = [](platform::TMenuItem*, graphics::TCanvas&, int32_t& height,
                                   int32_t& width) {
            width = graphics::ScaleFrom96DPI(ItemWidth);
            height = graphics::ScaleFrom96DPI(ItemHeight);
        };
        item->OnCustomDraw = [](platform::TMenuItem* sender, graphics::TCanvas& canvas, bool selected,
                                const host::TRect& rect) {
            const host::TColorRef ink = FillBarMenuItem(canvas, rect, selected);
            // The frame takes the ink of the item's state, so the check stays visible on the
            // highlight too.
            if (sender->Checked())
                FrameBarMenuItem(canvas, {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, ink);
            const int32_t margin = graphics::ScaleFrom96DPI(SampleMargin);
            // Set again because filling left the background's colour in the brush, in which the
            // sample would not show.
            canvas.Brush().SetColor(ink);
            canvas.Font().SetColor(ink);
            graphics::DrawUnderlineSample(canvas,
                                          {rect.Left + margin, rect.Top, rect.Right - margin, rect.Bottom},
                                          int32_t(sender->Tag()), true);
        };
        // `kind` is captured by value, since the click comes long after the loop has ended.
        item->OnClick = [kind](platform::TMenuItem*) {
            GetCommandManager().ExecuteParam(TCommandId(ApplyUnderline), kind);
        };
        root.Insert(root.GetCount(), item);
    }
}

} // namespace shell
