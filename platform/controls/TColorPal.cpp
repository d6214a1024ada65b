/*
 * Lays out, paints and handles a colour palette made of special colours, a grid of stored colours,
 * a row for a current colour found in neither, and two buttons. BuildButtons turns Specials, the
 * stored palette and Color into m_cells, which Paint draws and CellAt searches, so it has to run
 * again when the specials or the stored palette change. A released left button goes through CellAt
 * to ClickCell, which changes Color or the stored palette and reports through the events. The
 * first stored entry is reserved and stays out of the grid. TColorPaletteList keeps a separate
 * list of colours with a selection.
 */
#include "platform/controls/TColorPal.h"

#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "graphics/Canvas.h"
#include "model/Colors.h"
#include "model/Units.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"

#include <algorithm>

namespace platform {

using namespace graphics;
using TCellKind = TColorPalCell::TKind;

TColorPal::TColorPal(TComponent* owner) : TCustomControl(owner) {}

TColorPal::~TColorPal() = default;

const char* TColorPal::ClassName() const
{
    return "TColorPal";
}

// One value shared by all palettes of the process, returned by reference so that ClickCell can
// store the colour chosen last.
uint32_t& TColorPal::LastCustomColour()
{
    static uint32_t colour = 0xFFFFFF;
    return colour;
}

std::vector<uint32_t> TColorPal::GridColours() const
{
    const std::vector<uint32_t>& palette = GetOptionsHolder().Colors.Palette;
    if (palette.size() <= 1)
        return {};
    const size_t count = std::min(palette.size() - 1, MaxPaletteColors);
    return std::vector<uint32_t>(palette.begin() + 1, palette.begin() + 1 + ptrdiff_t(count));
}

// Measures against the screen's device context, so the control needs no window yet. The canvas
// lets go of that context before it is destroyed.
static int32_t ColorPalTextWidth(TFont& font, std::string_view text)
{
    TCanvas canvas;
    canvas.SetHandle(&ScreenDC());
    canvas.SetFont(font);
    const int32_t width = canvas.TextWidthW(host::Utf8ToUtf16(text));
    canvas.SetHandle(nullptr);
    return width;
}

// Sizes follow c, the scaled side of a grid cell. With c = 21, one special and 10 grid colours,
// the control is 8 * 21 + 14 = 182 wide and 25 + 21 * 3 + 18 = 106 high. The two grid rows run
// from 32 to 74 and the bottom buttons from 74 to 99, which leaves a margin of 7.
void TColorPal::BuildButtons()
{
    const int32_t c = model::ScaleByUIFont(21);
    const std::vector<uint32_t> grid = GridColours();
    int32_t specials = 0;
    bool isSpecial = false;
    for (const TColorPalSpecial& special : Specials) {
        if (!special.Shown)
            continue;
        ++specials;
        isSpecial = isSpecial || special.Colour == Color;
    }
    // The extra row appears only for a set colour that neither a visible special nor the grid
    // offers; a hidden special does not count.
    m_customRow =
        Color != ColorPalUnset && !isSpecial && std::find(grid.begin(), grid.end(), Color) == grid.end();
    const int32_t count = int32_t(grid.size());
    m_rows = (count + 7) / 8;
    const int32_t custom = m_customRow ? 1 : 0;
    const int32_t width = 8 * c + 14;
    const int32_t height =
        specials * (c + 4) + (m_customRow ? 2 * c / 3 : 0) + c * (m_rows + custom + 1) + 18;
    m_cells.clear();

    int32_t k = 0;
    for (size_t index = 0; index < Specials.size(); ++index) {
        const TColorPalSpecial& special = Specials[index];
        if (!special.Shown)
            continue;
        TColorPalCell cell;
        cell.Kind = TCellKind::Special;
        cell.Rect = {7, 7 + k * (c + 4), 7 + 8 * c, 7 + k * (c + 4) + c + 4};
        cell.Colour = special.Colour;
        cell.Caption = special.Caption;
        // The position among all Specials, hidden ones included, because Paint uses it to look up
        // DisplayColour there.
        cell.Index = int32_t(index);
        // FIXME: the first special button of the font-colour and highlight palettes shows the hot key
        // of its colour once the hot-key manager can be asked from here.
        m_cells.push_back(cell);
        ++k;
    }
    const int32_t gridTop = 7 + specials * (c + 4);
    for (int32_t i = 0; i < count; ++i) {
        TColorPalCell cell;
        cell.Kind = TCellKind::Grid;
        const int32_t left = 7 + (i % 8) * c;
        const int32_t top = gridTop + (i / 8) * c;
        cell.Rect = {left, top, left + c, top + c};
        cell.Colour = grid[size_t(i)];
        cell.Hint = host::Utf16ToUtf8(model::TColorManager::ColorName(cell.Colour));
        cell.Index = i;
        m_cells.push_back(cell);
    }
    if (m_customRow) {
        const int32_t labelWidth = ColorPalTextWidth(Font(), "Ajouter :");
        // Rounds up to a grid column, so the custom cell lines up with the swatches above. With c
        // = 21 and a label 50 wide, (50 + 14 + 20) / 21 = 4 gives x = 91, the left edge of the
        // fifth column.
        const int32_t x = (labelWidth + 14 + c - 1) / c * c + 7;
        const int32_t y = gridTop + (count == 0 ? 0 : ((count - 1) / 8 + 1) * c) + c / 2;
        TColorPalCell separator;
        separator.Kind = TCellKind::Separator;
        separator.Rect = {7, y - (c / 4 + 1), width - 7, y - (c / 4 + 1) + 2};
        m_cells.push_back(separator);
        TColorPalCell label;
        label.Kind = TCellKind::AddLabel;
        label.Caption = "Ajouter :";
        label.Rect = {14, y, 14 + labelWidth, y + c};
        m_cells.push_back(label);
        TColorPalCell customCell;
        customCell.Kind = TCellKind::Custom;
        customCell.Rect = {x, y, x + c, y + c};
        customCell.Colour = Color;
        customCell.Hint = host::Utf16ToUtf8(model::TColorManager::ColorName(Color));
        m_cells.push_back(customCell);
        TColorPalCell add;
        add.Kind = TCellKind::Add;
        add.Rect = {x + c, y, x + 2 * c, y + c};
        add.Colour = Color;
        add.Hint = "Ajoute cette couleur personnalisée à la palette de base";
        m_cells.push_back(add);
    }
    const int32_t moreWidth = (width - 14) * 60 / 100;
    TColorPalCell more;
    more.Kind = TCellKind::More;
    more.Caption = "Autre couleur...";
    more.Rect = {7, height - c - 11, 7 + moreWidth, height - c - 11 + c + 4};
    m_cells.push_back(more);
    TColorPalCell edit;
    edit.Kind = TCellKind::Edit;
    edit.Caption = "Modifier...";
    edit.Rect = {7 + moreWidth, height - c - 11, width - 7, height - c - 11 + c + 4};
    m_cells.push_back(edit);
    UpdatePressed();
    SetBounds(Left(), Top(), width, height);
    Invalidate();
    if (OnResize)
        OnResize(this);
}

void TColorPal::UpdatePressed()
{
    // The kind test keeps out the Add cell, which also holds the current colour but is a button.
    for (TColorPalCell& cell : m_cells)
        cell.Pressed = (cell.Kind == TCellKind::Special || cell.Kind == TCellKind::Grid ||
                        cell.Kind == TCellKind::Custom) &&
                       cell.Colour == Color;
    Invalidate();
}

int32_t TColorPal::CellAt(int32_t x, int32_t y) const
{
    // Right and bottom edges are excluded, so cells that share an edge never both match: with c =
    // 21, x = 28 belongs to the second column.
    for (size_t index = 0; index < m_cells.size(); ++index) {
        const host::TRect& r = m_cells[index].Rect;
        const TCellKind kind = m_cells[index].Kind;
        if (kind != TCellKind::Separator && kind != TCellKind::AddLabel && x >= r.Left && x < r.Right &&
            y >= r.Top && y < r.Bottom)
            return int32_t(index);
    }
    return -1;
}

void TColorPal::ClickCell(size_t index)
{
    if (index >= m_cells.size())
        return;
    // A copy, because BuildButtons clears m_cells and would leave a reference dangling.
    const TColorPalCell cell = m_cells[index];
    TControlWatch watch(this);
    switch (cell.Kind) {
    case TCellKind::Special:
    case TCellKind::Grid:
    case TCellKind::Custom:
        Color = cell.Colour;
        UpdatePressed();
        if (OnSelect)
            OnSelect(this);
        return;
    case TCellKind::Add: {
        std::vector<uint32_t>& palette = GetOptionsHolder().Colors.Palette;
        // The reserved entry has to exist first, or the added colour would take its place and stay
        // out of the grid.
        if (palette.empty())
            palette.push_back(0xFF000000);
        // The reserved entry is part of size(), so this admits a colour while fewer than
        // MaxPaletteColors others are stored.
        if (palette.size() <= MaxPaletteColors)
            palette.push_back(cell.Colour);
        BuildButtons();
        if (watch.Alive() && OnPaletteChanged)
            OnPaletteChanged(this);
        return;
    }
    case TCellKind::More: {
        if (OnCloseUp)
            OnCloseUp(this);
        if (!watch.Alive() || !OnChooseColour)
            return;
        // The chooser starts from the colour last picked this way, not from Color. If it returns
        // false, both stay as they were.
        uint32_t colour = LastCustomColour();
        if (!OnChooseColour(colour) || !watch.Alive())
            return;
        LastCustomColour() = colour;
        Color = colour;
        BuildButtons();
        if (OnSelect)
            OnSelect(this);
        if (watch.Alive() && LinkedControl)
            LinkedControl->Invalidate();
        return;
    }
    case TCellKind::Edit:
        EditCustomColours(*this);
        if (!watch.Alive())
            return;
        BuildButtons();
        if (OnCloseUp)
            OnCloseUp(this);
        if (watch.Alive() && OnPaletteChanged)
            OnPaletteChanged(this);
        return;
    default:
        return;
    }
}

void TColorPal::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    TControlWatch watch(this);
    TCustomControl::MouseUp(button, shift, x, y);
    if (!watch.Alive() || button != TMouseButton::Left)
        return;
    const int32_t index = CellAt(x, y);
    if (index >= 0)
        ClickCell(size_t(index));
}

void TColorPal::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.FillRectColor(SystemColor(15), GetClientRect());
    const TColor shadow = SystemColor(16);
    canvas.Handle()->SetBkMode(host::TBkMode::Transparent);
    auto frame = [&canvas](const host::TRect& r, TColor colour) {
        canvas.FillRectColor(colour, {r.Left, r.Top, r.Right, r.Top + 1});
        canvas.FillRectColor(colour, {r.Left, r.Bottom - 1, r.Right, r.Bottom});
        canvas.FillRectColor(colour, {r.Left, r.Top, r.Left + 1, r.Bottom});
        canvas.FillRectColor(colour, {r.Right - 1, r.Top, r.Right, r.Bottom});
    };
    const int32_t swatch = model::ScaleByUIFont(15);
    for (const TColorPalCell& cell : m_cells) {
        const host::TRect& r = cell.Rect;
        if (cell.Pressed)
            frame(r, SystemColor(21));
        switch (cell.Kind) {
        case TCellKind::Separator:
            canvas.FillRectColor(shadow, r);
            break;
        case TCellKind::AddLabel:
        case TCellKind::More:
        case TCellKind::Edit:
            if (cell.Kind != TCellKind::AddLabel)
                frame(r, shadow);
            canvas.Font().SetColor(SystemColor(18));
            canvas.TextOutW(r.Left + 4, r.Top + 3, host::Utf8ToUtf16(cell.Caption));
            break;
        case TCellKind::Add: {
            // A small arrow pointing at the palette.
            const int32_t size = model::ScaleByUIFont(7);
            const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
            // Row k is 2k + 1 pixels wide, so a size of 7 gives rows of 1, 3, 5 and 7 with the
            // point at the top.
            for (int32_t k = 0; k < size / 2 + 1; ++k)
                canvas.FillRectColor(SystemColor(18),
                                     {cx - k, cy - size / 2 + k, cx + k + 1, cy - size / 2 + k + 1});
            break;
        }
        case TCellKind::Special: {
            frame(r, shadow);
            int32_t textLeft = r.Left + 4;
            if (cell.Colour != ColorPalNoSwatch) {
                const int32_t top = r.Top + (r.Height() - swatch) / 2;
                const host::TRect box{r.Left + 4, top, r.Left + 4 + swatch, top + swatch};
                // The swatch shows DisplayColour, which is held apart from the Colour that a click
                // selects. The mask drops the high byte.
                canvas.FillRectColor(TColor(Specials[size_t(cell.Index)].DisplayColour & 0xFFFFFF), box);
                frame(box, shadow);
                textLeft = box.Right;
            }
            const std::u16string caption = host::Utf8ToUtf16(cell.Caption);
            const int32_t textWidth = canvas.TextWidthW(caption);
            canvas.TextOutW(textLeft + (r.Right - textLeft - textWidth) / 2,
                            r.Top + (r.Height() - canvas.TextHeight()) / 2, caption);
            break;
        }
        default: {
            // Grid and custom cells land here. A swatch of 15 in a cell of 21 leaves 3 pixels on
            // each side, so the pressed frame around the cell stays visible.
            const int32_t left = r.Left + (r.Width() - swatch) / 2, top = r.Top + (r.Height() - swatch) / 2;
            const host::TRect box{left, top, left + swatch, top + swatch};
            canvas.FillRectColor(TColor(cell.Colour & 0xFFFFFF), box);
            frame(box, shadow);
            break;
        }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The palette editor's list

void TColorPaletteList::Add(uint32_t colour)
{
    // A colour already in the list is selected rather than added twice. A new one is refused when
    // the list is full, and the selection then stays where it was.
    auto found = std::find(m_colours.begin(), m_colours.end(), colour);
    if (found == m_colours.end()) {
        if (m_colours.size() >= MaxPaletteColors)
            return;
        m_colours.push_back(colour);
        // Adding may move the storage, so the iterator is taken afresh.
        found = m_colours.end() - 1;
    }
    m_selected = int32_t(found - m_colours.begin());
}

void TColorPaletteList::ModifySelected(uint32_t colour)
{
    if (m_selected >= 0 && m_selected < int32_t(m_colours.size()))
        m_colours[size_t(m_selected)] = colour;
}

// The index is kept, so the selection falls on the colour that followed. Deleting index 4 of 5
// steps back to 3, and deleting the only colour gives -1.
void TColorPaletteList::DeleteSelected()
{
    if (m_selected < 0 || m_selected >= int32_t(m_colours.size()))
        return;
    m_colours.erase(m_colours.begin() + m_selected);
    if (m_colours.empty())
        m_selected = -1;
    else if (m_selected >= int32_t(m_colours.size()))
        m_selected = int32_t(m_colours.size()) - 1;
}

// A negative direction moves the colour towards the front, any other value towards the end,
// without wrapping. The selection needs its own test because -1 + 1 would give the valid index 0.
void TColorPaletteList::MoveSelected(int32_t direction)
{
    const int32_t other = m_selected + (direction < 0 ? -1 : 1);
    if (m_selected < 0 || other < 0 || other >= int32_t(m_colours.size()))
        return;
    std::swap(m_colours[size_t(m_selected)], m_colours[size_t(other)]);
    m_selected = other;
}

void TColorPaletteList::SetDefault()
{
    m_colours = DefaultPaletteColors();
    m_selected = m_colours.empty() ? -1 : 0;
}

// The handler edits a copy without the reserved entry, and returning false leaves the stored
// palette untouched. Rebuilding the cells is left to the caller.
bool EditCustomColours(TColorPal& palette)
{
    if (!palette.OnEditColours)
        return false;
    std::vector<uint32_t> colours = palette.GridColours();
    if (!palette.OnEditColours(colours))
        return false;
    std::vector<uint32_t>& stored = GetOptionsHolder().Colors.Palette;
    // Taken by value before assign overwrites the entry. An empty palette gets the same reserved
    // value as in ClickCell.
    const uint32_t reserved = stored.empty() ? 0xFF000000 : stored.front();
    if (colours.size() > MaxPaletteColors)
        colours.resize(MaxPaletteColors);
    stored.assign(1, reserved);
    stored.insert(stored.end(), colours.begin(), colours.end());
    return true;
}

} // namespace platform
