// The tab bar's side forms.

#include "shell/tabbar/DocBarSides.h"

#include "graphics/Canvas.h"
#include "platform/settings/OptionRecords.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace shell {

using namespace DocBarMetric;
using host::TRect;

/// The view flag that, cleared, makes a side bar's tabs vertical buttons.
constexpr uint32_t FullWidthSideTabs = 0x800;
/// The height of a side bar's scroll buttons.
constexpr int32_t SideScrollHeight = 32;

TDocBarPosition GetDocBarPosition()
{
    const int32_t position = platform::ViewOptions().DocBar[1];
    return position >= dbpCommandBars && position <= dbpRight ? TDocBarPosition(position) : dbpBottom;
}

bool UsesVerticalButtons()
{
    const TDocBarPosition position = GetDocBarPosition();
    return (position == dbpLeft || position == dbpRight) &&
           !(platform::ViewOptions().Flags & FullWidthSideTabs);
}

int32_t DocBarThickness(int32_t rows)
{
    return std::clamp(rows, 1, 5) * RowHeight + 2 * Edge + Border;
}

host::TRect TabCloseButton(const TRect& tab, bool verticalButtons)
{
    constexpr int32_t size = 12;
    const int32_t top = verticalButtons ? tab.Bottom - Edge - size : tab.Top + Edge;
    return {tab.Right - size - Edge, top, tab.Right - Edge, top + size};
}

uint32_t TabIconColour(std::u16string_view fileName)
{
    const size_t dot = fileName.find_last_of(u'.');
    const size_t slash = fileName.find_last_of(u'/');
    std::string extension;
    if (dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash))
        for (char16_t c : fileName.substr(dot + 1))
            extension += c < 0x80 ? char(std::tolower(int(c))) : '?';
    struct TKind {
        const char* Extension;
        uint32_t Colour;
    };
    static constexpr TKind kinds[] = {
        {"rtf", 0x00C06020},  {"doc", 0x00A03010}, {"docx", 0x00A03010}, {"cod", 0x00209030},
        {"cvdp", 0x00209030}, {"txt", 0x00808080}, {"htm", 0x001080E0},  {"html", 0x001080E0},
    };
    for (const TKind& kind : kinds)
        if (extension == kind.Extension)
            return kind.Colour;
    return 0x00A0A0A0;
}

void PaintTabIcon(graphics::TCanvas& canvas, host::TPoint at, std::u16string_view fileName)
{
    const int32_t x = at.X, y = at.Y, s = TabIconSize;
    // The caption is written after the icon with the brush as the icon found it (clear, so that
    // the tab's face shows behind the text).
    const graphics::TColor brushColor = canvas.Brush().Color();
    const graphics::TBrushStyle brushStyle = canvas.Brush().Style();
    // The page, its folded top-right corner and its frame.
    canvas.FillRectColor(0x00FFFFFF, {x + 2, y, x + s - 5, y + s});
    canvas.FillRectColor(0x00FFFFFF, {x + s - 5, y + 4, x + s - 2, y + s});
    canvas.FillRectColor(0x00D8D8D8, {x + s - 6, y + 1, x + s - 5, y + 5});
    canvas.FillRectColor(0x00D8D8D8, {x + s - 6, y + 4, x + s - 2, y + 5});
    canvas.FillRectColor(0x00606060, {x + 2, y, x + s - 6, y + 1});
    canvas.FillRectColor(0x00606060, {x + 2, y, x + 3, y + s});
    canvas.FillRectColor(0x00606060, {x + 2, y + s - 1, x + s - 2, y + s});
    canvas.FillRectColor(0x00606060, {x + s - 3, y + 4, x + s - 2, y + s});
    // The type's band and three lines of text.
    canvas.FillRectColor(TabIconColour(fileName), {x + 3, y + 6, x + s - 3, y + 9});
    for (int32_t line = 0; line < 2; ++line)
        canvas.FillRectColor(0x00A0A0A0, {x + 4, y + 10 + 2 * line, x + s - 5, y + 11 + 2 * line});
    canvas.Brush().SetColor(brushColor);
    canvas.Brush().SetStyle(brushStyle);
}

TTabLayout LayoutVerticalTabs(int32_t height, int32_t count, int32_t columns, int32_t first, bool centred,
                              bool rightSide)
{
    // Laid out as a top bar along the height, then turned: a top bar's column is our row along the
    // height, its row our column.
    TTabLayout layout = LayoutTopTabs(height, count, columns, first, centred);
    layout.Vertical = true;
    const int32_t shift = (rightSide ? Border : 0) - Border;
    for (TRect& tab : layout.Tabs)
        tab = {tab.Top + shift, tab.Left, tab.Top + shift + RowHeight, tab.Right};
    if (layout.Scrolls) {
        const int32_t n = std::max(1, columns);
        layout.LeftButton = {Edge, Edge, Edge + n * RowHeight, Edge + ScrollWidth};
        layout.RightButton = {Edge, height - Edge - ScrollWidth, Edge + n * RowHeight, height - Edge};
    }
    return layout;
}

TTabLayout LayoutSideTabs(int32_t width, int32_t height, int32_t count, int32_t first, bool leftSide)
{
    TTabLayout layout;
    layout.Vertical = true;
    const int32_t inner = height - 2 * Edge - Border;
    if (count <= 0 || width <= 2 * Edge || inner <= 0)
        return layout;
    layout.TabWidth = width - 2 * Edge - (leftSide ? 1 : 0);
    int32_t top = Edge;
    if (int64_t(count) * RowHeight + 2 * Edge + Border < height) {
        layout.Visible = std::min(count, std::max(1, inner / RowHeight));
        layout.First = 0;
    } else {
        layout.Visible = std::min(count, std::max(1, (inner - 2 * SideScrollHeight) / RowHeight));
        layout.First = std::clamp(first, 0, count - layout.Visible);
        layout.Scrolls = true;
        // The up button takes half of what is left below the last whole row.
        const int32_t upHeight = SideScrollHeight + std::max(0, inner - 2 * SideScrollHeight) % RowHeight / 2;
        layout.LeftButton = {Edge, Edge + Border, width - Edge, Edge + Border + upHeight};
        top += upHeight;
    }
    layout.PerRow = layout.Visible;
    layout.Step = std::max(1, layout.Visible - 1);
    for (int32_t i = layout.First; i < layout.First + layout.Visible; ++i) {
        const int32_t y = top + (i - layout.First) * RowHeight;
        layout.Tabs.push_back({Edge, y, Edge + layout.TabWidth, y + RowHeight});
    }
    if (layout.Scrolls)
        layout.RightButton = {Edge, layout.Tabs.back().Bottom, width - Edge, height - Edge};
    return layout;
}

} // namespace shell
