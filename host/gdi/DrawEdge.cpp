// Edges, frame controls and the glyphs of the symbol font, drawn as shapes.

#include "host/gdi/DrawText.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"

#include <algorithm>

namespace host {

namespace {
constexpr int32_t Color3DDarkShadow = 21, Color3DLight = 22, ColorWindowFrame = 6;
} // namespace

static void Fill(TDeviceContext& dc, const TRect& r, TColorRef color)
{
    if (r.IsEmpty())
        return;
    // The brush lives on the stack for this one call and is never selected, so the context's own
    // brush stays as it was.
    TGdiBrush brush{color, false};
    dc.FillRect(r, &brush);
}

/// One ring: left and top edges in `topLeft` (their last pixel left to the other colour), right and
/// bottom edges in `bottomRight`.
static void Ring(TDeviceContext& dc, const TRect& r, uint32_t sides, TColorRef topLeft, TColorRef bottomRight)
{
    if (r.IsEmpty())
        return;
    // Right and bottom are painted last and at full length, so they own the corners they share
    // with left and top. On a 10 by 10 rectangle at the origin, the left edge covers rows 0 to 8
    // and the bottom edge covers row 9 from column 0 to 9.
    if (sides & BF_LEFT)
        Fill(dc, {r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
    if (sides & BF_TOP)
        Fill(dc, {r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
    if (sides & BF_RIGHT)
        Fill(dc, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
    if (sides & BF_BOTTOM)
        Fill(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
}

// Moves in by one pixel only the sides that were asked for, so the next ring or the middle fill
// still reaches the border where no edge was drawn.
static TRect Shrunk(const TRect& r, uint32_t sides)
{
    return {r.Left + ((sides & BF_LEFT) ? 1 : 0), r.Top + ((sides & BF_TOP) ? 1 : 0),
            r.Right - ((sides & BF_RIGHT) ? 1 : 0), r.Bottom - ((sides & BF_BOTTOM) ? 1 : 0)};
}

// Works from the outside in: an outer ring, an inner ring, then the middle, with `r` shrunk after
// each ring so that the next step starts inside it. The caller's rectangle stays untouched unless
// BF_ADJUST is set.
bool DrawEdge(TDeviceContext& dc, TRect& rect, uint32_t edge, uint32_t flags)
{
    const uint32_t sides = flags & BF_RECT;
    const bool soft = (flags & BF_SOFT) != 0;
    TRect r = rect;
    // The raised and sunken bits are split by ring, so an edge can have one ring or both. The flat
    // branch draws a ring for any bit set, while the shaded branch compares for exactly one bit:
    // with both bits of a ring set it draws no ring and does not shrink.
    const uint32_t outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    const uint32_t inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    if (flags & (BF_FLAT | BF_MONO)) {
        const TColorRef ring =
            (flags & BF_MONO) ? GetSysColor(ColorWindowFrame) : GetSysColor(syscolor::BtnShadow);
        const TColorRef innerColor =
            (flags & BF_MONO) ? GetSysColor(syscolor::Window) : GetSysColor(syscolor::BtnFace);
        if (outer) {
            Ring(dc, r, sides, ring, ring);
            r = Shrunk(r, sides);
        }
        if (inner) {
            Ring(dc, r, sides, innerColor, innerColor);
            r = Shrunk(r, sides);
        }
        if (flags & BF_MIDDLE)
            Fill(dc, r, innerColor);
    } else {
        // A raised ring is light at the top left and dark at the bottom right, and a sunken one
        // the other way round. BF_SOFT changes only the top and left colour; the bottom and right
        // colour is the same with and without it.
        if (outer == BDR_RAISEDOUTER) {
            Ring(dc, r, sides, GetSysColor(soft ? syscolor::BtnHighlight : Color3DLight),
                 GetSysColor(Color3DDarkShadow));
            r = Shrunk(r, sides);
        } else if (outer == BDR_SUNKENOUTER) {
            Ring(dc, r, sides, GetSysColor(soft ? Color3DDarkShadow : syscolor::BtnShadow),
                 GetSysColor(syscolor::BtnHighlight));
            r = Shrunk(r, sides);
        }
        if (inner == BDR_RAISEDINNER) {
            Ring(dc, r, sides, GetSysColor(soft ? Color3DLight : syscolor::BtnHighlight),
                 GetSysColor(syscolor::BtnShadow));
            r = Shrunk(r, sides);
        } else if (inner == BDR_SUNKENINNER) {
            Ring(dc, r, sides, GetSysColor(soft ? syscolor::BtnShadow : Color3DDarkShadow),
                 GetSysColor(Color3DLight));
            r = Shrunk(r, sides);
        }
        if (flags & BF_MIDDLE)
            Fill(dc, r, GetSysColor(syscolor::BtnFace));
    }
    // Hands back what is left inside the rings, so that the caller can fill or draw there without
    // touching the edge.
    if (flags & BF_ADJUST)
        rect = r;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The symbol font's glyphs

/// A triangle pointing to one side: `size` pixels across its base (odd), size / 2 + 1 deep.
static void Triangle(TDeviceContext& dc, const TRect& rect, int32_t size, char16_t glyph, TColorRef color)
{
    // An odd base lets the rows lose one pixel at each end and finish in a single-pixel tip. Size
    // 8 becomes 9, with depth 5 and spans of 9, 7, 5, 3 and 1.
    size |= 1;
    const int32_t depth = size / 2 + 1;
    const bool vertical = glyph == u'5' || glyph == u'6';
    // The bounding box is centred, not the visual weight: the base runs along x for the up and
    // down glyphs and along y for the others, so width and height swap roles.
    const int32_t cx = rect.Left + (rect.Width() - (vertical ? size : depth)) / 2;
    const int32_t cy = rect.Top + (rect.Height() - (vertical ? depth : size)) / 2;
    for (int32_t i = 0; i < depth; ++i) {
        const int32_t span = size - 2 * i;
        switch (glyph) {
        case u'6': // down: widest at the top
            Fill(dc, {cx + i, cy + i, cx + i + span, cy + i + 1}, color);
            break;
        case u'5': // up: widest at the bottom
            Fill(dc, {cx + i, cy + depth - 1 - i, cx + i + span, cy + depth - i}, color);
            break;
        case u'4':
        case u'8': // right: widest at the left
            Fill(dc, {cx + i, cy + i, cx + i + 1, cy + i + span}, color);
            break;
        default: // left: widest at the right
            Fill(dc, {cx + depth - 1 - i, cy + i, cx + depth - i, cy + i + span}, color);
            break;
        }
    }
}

static void Disc(TDeviceContext& dc, const TRect& rect, int32_t diameter, TColorRef color)
{
    // Draws one horizontal run per row, covering the pixels whose centres lie within the radius.
    // Diameter 4 gives runs of 2, 4, 4 and 2 pixels; the smallest, 2, fills a whole 2 by 2 square.
    diameter = std::max(2, diameter);
    const int32_t left = rect.Left + (rect.Width() - diameter) / 2;
    const int32_t top = rect.Top + (rect.Height() - diameter) / 2;
    const double r = diameter / 2.0;
    for (int32_t y = 0; y < diameter; ++y) {
        const double dy = y + 0.5 - r;
        // Starting with `from` past `to` marks the row as empty until a pixel is found, and an
        // empty row is then skipped.
        int32_t from = diameter, to = 0;
        for (int32_t x = 0; x < diameter; ++x) {
            const double dx = x + 0.5 - r;
            if (dx * dx + dy * dy <= r * r) {
                from = std::min(from, x);
                to = std::max(to, x + 1);
            }
        }
        if (from < to)
            Fill(dc, {left + from, top + y, left + to, top + y + 1}, color);
    }
}

static void CheckMark(TDeviceContext& dc, const TRect& rect, int32_t size, TColorRef color)
{
    // A stroke three pixels high: down from the left to a third of the width, then up to the right.
    size = std::max(5, size);
    const int32_t left = rect.Left + (rect.Width() - size) / 2;
    const int32_t top = rect.Top + (rect.Height() - size) / 2;
    // For size 9 the knee is at column 3. The centre line starts at row 3, reaches row 6 at the
    // knee and climbs to row 1 in the last column.
    const int32_t knee = size / 3;
    for (int32_t x = 0; x < size; ++x) {
        const int32_t y = x <= knee ? (size / 2 - 1) + x : (size / 2 - 1) + knee - (x - knee);
        // The stroke's top row is held between 0 and size - 3, so its three pixels stay inside the
        // square. Small sizes need this: at size 5 the last column would otherwise start at row
        // -2.
        const int32_t yy = std::clamp(y - 1, 0, size - 3);
        Fill(dc, {left + x, top + yy, left + x + 1, top + yy + 3}, color);
    }
}

// Draws one glyph centred in `rect` and leaves the background alone. Returns false, with nothing
// drawn, for an empty rectangle or a character it has no shape for.
bool DrawMarlettGlyph(TDeviceContext& dc, const TRect& rect, char16_t glyph, TColorRef color)
{
    const int32_t side = std::min(rect.Width(), rect.Height());
    if (side <= 0)
        return false;
    // The font's glyphs fill about half of their cell.
    const int32_t size = std::max(3, side / 2);
    switch (glyph) {
    case u'3':
    case u'4':
    case u'5':
    case u'6':
        Triangle(dc, rect, size, glyph, color);
        return true;
    // The same arrows at two thirds of the size. A size of 10 gives 6, which Triangle then makes
    // odd, so the base is 7 pixels.
    case u'7':
    case u'8':
        Triangle(dc, rect, std::max(3, size * 2 / 3), glyph == u'7' ? u'3' : u'4', color);
        return true;
    case u'a':
        CheckMark(dc, rect, size + size / 3, color);
        return true;
    case u'h':
        Disc(dc, rect, size / 2 + 1, color);
        return true;
    case u'i':
    case u'n':
        Disc(dc, rect, size * 2 / 3 + 1, color);
        return true;
    // Two diagonals, each two pixels wide per row, in an odd square so that they cross evenly.
    // With n = 5 the first row covers columns 0 to 1 and 3 to 4. In the last row both runs narrow
    // to one pixel, which keeps them inside the square.
    case u'r': {
        const int32_t n = size | 1;
        const int32_t left = rect.Left + (rect.Width() - n) / 2, top = rect.Top + (rect.Height() - n) / 2;
        for (int32_t i = 0; i < n; ++i) {
            Fill(dc, {left + i, top + i, left + std::min(n, i + 2), top + i + 1}, color);
            Fill(dc, {left + n - 1 - i - (i + 2 <= n ? 1 : 0), top + i, left + n - i, top + i + 1}, color);
        }
        return true;
    }
    case u'0': {
        // The bar is two pixels high and sits on the bottom of the centred square, not in its
        // middle.
        const int32_t left = rect.Left + (rect.Width() - size) / 2,
                      top = rect.Top + (rect.Height() + size) / 2 - 2;
        Fill(dc, {left, top, left + size, top + 2}, color);
        return true;
    }
    case u'1':
    case u'2': {
        // The double box uses two squares of three quarters of the size, set in opposite corners.
        // For size 12 each is 9 wide: the back one starts 3 pixels to the right, the front one 3
        // pixels down.
        const int32_t n = glyph == u'1' ? size : size * 3 / 4;
        const int32_t left = rect.Left + (rect.Width() - size) / 2,
                      top = rect.Top + (rect.Height() - size) / 2;
        auto box = [&](int32_t x, int32_t y) {
            Fill(dc, {x, y, x + n, y + 2}, color);
            Fill(dc, {x, y, x + 1, y + n}, color);
            Fill(dc, {x + n - 1, y, x + n, y + n}, color);
            Fill(dc, {x, y + n - 1, x + n, y + n}, color);
        };
        if (glyph == u'2') {
            box(left + size - n, top);
            // Clears the part of the back box that the front box covers, so this must come between
            // the two box calls. It paints the button face colour, so the glyph suits that
            // background only.
            Fill(dc, {left, top + size - n, left + n, top + size}, GetSysColor(syscolor::BtnFace));
            box(left, top + size - n);
        } else {
            box(left, top);
        }
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Frame controls

static TRect CenteredSquare(const TRect& rect)
{
    // An odd leftover pixel goes to the right or bottom: a 20 by 13 rectangle gives a 13 pixel
    // square starting 3 pixels in.
    const int32_t side = std::min(rect.Width(), rect.Height());
    const int32_t left = rect.Left + (rect.Width() - side) / 2, top = rect.Top + (rect.Height() - side) / 2;
    return {left, top, left + side, top + side};
}

static void DrawButtonFace(TDeviceContext& dc, TRect r, uint32_t state)
{
    // DFCS_FLAT is tested first, so a flat button looks the same whether pushed or not. Checked
    // and pushed buttons share the sunken look.
    if (state & DFCS_FLAT) {
        Ring(dc, r, BF_RECT, GetSysColor(syscolor::BtnShadow), GetSysColor(syscolor::BtnShadow));
        Fill(dc, Shrunk(r, BF_RECT), GetSysColor(syscolor::BtnFace));
    } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
        DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_SOFT);
    } else {
        DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
    }
}

bool DrawFrameControl(TDeviceContext& dc, const TRect& rect, uint32_t kind, uint32_t state)
{
    // The low byte says which control of the kind is meant, the higher bits hold its state.
    // Buttons test that byte as bits, while the scroll and caption kinds use it as a table index.
    const uint32_t what = state & 0xFF;
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    const TColorRef ink = GetSysColor(inactive ? syscolor::GrayText : syscolor::BtnText);
    switch (kind) {
    case DFC_BUTTON: {
        if (what & DFCS_BUTTONPUSH) {
            DrawButtonFace(dc, rect, state);
            return true;
        }
        TRect box = CenteredSquare(rect);
        const TColorRef inside =
            GetSysColor((state & DFCS_PUSHED) || inactive ? syscolor::BtnFace : syscolor::Window);
        if (what & DFCS_BUTTONRADIO) {
            // The border is what remains of a larger disc after a smaller one is painted over it,
            // so the order matters. In a 13 pixel box the discs are 13 and 11 wide, and the mark
            // is 4.
            Disc(dc, box, box.Width(), GetSysColor(syscolor::BtnShadow));
            Disc(dc, box, box.Width() - 2, inside);
            if (state & DFCS_CHECKED)
                Disc(dc, box, std::max(2, box.Width() / 3),
                     GetSysColor(inactive ? syscolor::GrayText : syscolor::WindowText));
            return true;
        }
        if (state & DFCS_FLAT) {
            Ring(dc, box, BF_RECT, GetSysColor(syscolor::BtnShadow), GetSysColor(syscolor::BtnShadow));
            box = Shrunk(box, BF_RECT);
            Fill(dc, box, inside);
        } else {
            // BF_ADJUST moves `box` inside the sunken edge, so the fill below cannot paint over
            // it. The edge has two rings, which turns a 13 pixel box into 9 and gives a check mark
            // of size 5.
            DrawEdge(dc, box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            Fill(dc, box, inside);
        }
        if (state & DFCS_CHECKED) {
            const bool grey = inactive || (what & DFCS_BUTTON3STATE);
            CheckMark(dc, box, std::max(5, box.Width() - 4),
                      GetSysColor(grey ? syscolor::GrayText : syscolor::WindowText));
        }
        return true;
    }
    case DFC_SCROLL: {
        DrawButtonFace(dc, rect, state);
        static const char16_t glyphs[] = {u'5', u'6', u'3', u'4', 0, u'6'};
        // An index past the table, or the zero entry, gives a plain button face with no arrow.
        const char16_t glyph = what < std::size(glyphs) ? glyphs[what] : 0;
        TRect inner = rect;
        // The arrow moves one pixel right and down with the pressed look; the button face itself
        // keeps its place.
        if (state & DFCS_PUSHED)
            inner = {inner.Left + 1, inner.Top + 1, inner.Right + 1, inner.Bottom + 1};
        if (glyph)
            DrawMarlettGlyph(dc, inner, glyph, ink);
        return true;
    }
    case DFC_MENU: {
        Fill(dc, rect, GetSysColor(syscolor::Window));
        // Whatever is neither a check nor a bullet is drawn as the right-pointing arrow of a
        // submenu.
        const char16_t glyph = what == DFCS_MENUCHECK ? u'a' : what == DFCS_MENUBULLET ? u'h' : u'8';
        DrawMarlettGlyph(dc, rect, glyph, 0);
        return true;
    }
    case DFC_CAPTION: {
        DrawButtonFace(dc, rect, state);
        static const char16_t glyphs[] = {u'r', u'0', u'1', u'2', u's'};
        DrawMarlettGlyph(dc, rect, what < std::size(glyphs) ? glyphs[what] : u'r', ink);
        return true;
    }
    default:
        return false;
    }
}

} // namespace host
