// Playing enhanced metafiles on a device context: the records that change the state (mapping,
// objects, clipping, the state stack) and the dispatch of the drawing records.

#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/metafile/EmfFormat.h"
#include "host/metafile/EmfPlayerInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace host {

namespace emfplay {

// Composes two transforms so that the result applies this one first and n second, so order
// matters. This one's offset passes through n's linear part: a shift of Dx 10 followed by a scale
// of 2 gives Dx 20, while the scale followed by the shift gives Dx 10.
TXform TXform::Then(const TXform& n) const
{
    TXform r;
    r.M11 = M11 * n.M11 + M12 * n.M21;
    r.M12 = M11 * n.M12 + M12 * n.M22;
    r.M21 = M21 * n.M11 + M22 * n.M21;
    r.M22 = M21 * n.M12 + M22 * n.M22;
    r.Dx = Dx * n.M11 + Dy * n.M21 + n.Dx;
    r.Dy = Dx * n.M12 + Dy * n.M22 + n.Dy;
    return r;
}

// The length of the image of a unit step along x. It also holds for a rotated axis, but the sign
// is lost: a mirrored axis gives a positive scale.
double TXform::ScaleX() const
{
    return std::sqrt(M11 * M11 + M12 * M12);
}
double TXform::ScaleY() const
{
    return std::sqrt(M21 * M21 + M22 * M22);
}

// Builds one string out of the face name and nine numbers, so that fonts with the same values get
// the same key. The separator keeps neighbouring numbers apart: 1 and 23 give "|1|23", not the
// text of 12 and 3.
std::u16string FontKey(const TLogFont& f)
{
    std::u16string key = f.FaceName;
    for (int32_t v :
         {f.Height, f.Width, f.Weight, int32_t(f.Italic), int32_t(f.Underline), int32_t(f.StrikeOut),
          int32_t(f.CharSet), int32_t(f.Quality), int32_t(f.Face.PitchAndFamily)}) {
        key += u'|';
        // to_string gives only ASCII digits and a minus sign, so widening each char yields valid
        // UTF-16.
        for (char c : std::to_string(v))
            key += char16_t(c);
    }
    return key;
}

/// Device coordinates stay far inside 32 bits, whatever a metafile's numbers.
static constexpr double CoordinateLimit = double(1 << 26);

// Rounds to the nearest integer, halves going up (2.5 gives 3, -2.5 gives -2), and clamps to the
// limit on both sides. Clamping comes before the cast, because converting an out-of-range double
// to int32_t is undefined.
static int32_t RoundCoordinate(double v)
{
    // The comparison is negated on purpose: a not-a-number fails every comparison, so it leaves
    // here with the lower limit and never reaches the cast.
    if (!(v > -CoordinateLimit))
        return -(1 << 26);
    if (!(v < CoordinateLimit))
        return 1 << 26;
    return int32_t(std::floor(v + 0.5));
}

// Builds a stock object from its number, with the stock flag already removed. Numbers without a
// case of their own end up as a font, so callers must either refuse them first, as SelectObject
// does, or check the Kind of the result, as the FillRgn record does.
static TObject StockObject(uint32_t index)
{
    TObject o;
    auto brush = [&](TColorRef color, bool hollow) {
        o.Kind = TObjectKind::Brush;
        o.Color = color;
        o.Style = hollow ? brushstyle::Null : brushstyle::Solid;
    };
    auto pen = [&](TColorRef color, bool null) {
        o.Kind = TObjectKind::Pen;
        o.Color = color;
        o.Style = null ? penstyle::Null : penstyle::Solid;
    };
    switch (index) {
    case stock::WhiteBrush:
    case stock::DcBrush:
        brush(0xFFFFFF, false);
        break;
    case stock::LtGrayBrush:
        brush(0xC0C0C0, false);
        break;
    case stock::GrayBrush:
        brush(0x808080, false);
        break;
    case stock::DkGrayBrush:
        brush(0x404040, false);
        break;
    case stock::BlackBrush:
        brush(0, false);
        break;
    case stock::NullBrush:
        brush(0, true);
        break;
    case stock::WhitePen:
        pen(0xFFFFFF, false);
        break;
    case stock::BlackPen:
    case stock::DcPen:
        pen(0, false);
        break;
    case stock::NullPen:
        pen(0, true);
        break;
    // No colours are added here; ResolveColor answers black for an index beyond the palette's
    // entries.
    case stock::DefaultPalette:
        o.Kind = TObjectKind::Palette;
        break;
    case stock::OemFixedFont:
    case stock::AnsiFixedFont:
    case stock::SystemFixedFont:
        o.Kind = TObjectKind::Font;
        o.Font.FaceName = u"Courier New";
        o.Font.Height = 16;
        break;
    default: // the proportional system fonts
        o.Kind = TObjectKind::Font;
        o.Font.FaceName = u"Arial";
        o.Font.Height = 16;
        break;
    }
    return o;
}

// Works out m_playback, which takes pixels of the device the metafile was recorded for to the
// target rectangle. The frame is in hundredths of a millimetre: on a device of 1920 pixels and 480
// mm, a frame from 1000 to 11000 spans pixels 40 to 440. Drawn into a rectangle from 10 to 210
// that gives a scale of 0.5 and Dx = 10 - 40 * 0.5 = -10, so pixel 40 lands on 10.
TPlayer::TPlayer(TDeviceContext& dc, const TEnhMetafile& metafile, const TRect& rect)
    : m_dc(dc), m_metafile(metafile), m_rect(rect)
{
    const TEmfHeader& h = metafile.Header();
    auto toPixels = [](int32_t hundredths, int32_t pixels, int32_t millimetres) {
        return double(hundredths) * pixels / (double(millimetres) * 100.0);
    };
    const double fl = toPixels(h.Frame.Left, h.DevicePixels.Cx, h.DeviceMillimetres.Cx);
    const double fr = toPixels(h.Frame.Right, h.DevicePixels.Cx, h.DeviceMillimetres.Cx);
    const double ft = toPixels(h.Frame.Top, h.DevicePixels.Cy, h.DeviceMillimetres.Cy);
    const double fb = toPixels(h.Frame.Bottom, h.DevicePixels.Cy, h.DeviceMillimetres.Cy);
    // A frame without width or height keeps scale 1 instead of dividing by zero. A rectangle whose
    // Right is less than its Left gives a negative scale, which mirrors the picture.
    const double sx = fr != fl ? double(rect.Right - rect.Left) / (fr - fl) : 1.0;
    const double sy = fb != ft ? double(rect.Bottom - rect.Top) / (fb - ft) : 1.0;
    m_playback.M11 = sx;
    m_playback.M22 = sy;
    m_playback.Dx = rect.Left - fl * sx;
    m_playback.Dy = rect.Top - ft * sy;
    // Slot 0 is never used for an object, hence at least one slot. The upper bound keeps the
    // header's handle count from deciding how much memory is taken; records that name an index
    // beyond the table are ignored.
    m_objects.resize(std::min<uint32_t>(std::max<uint32_t>(h.Handles, 1), EmfMaxHandles));
    m_state.Pen = StockObject(stock::BlackPen);
    m_state.Brush = StockObject(stock::WhiteBrush);
    m_state.Font = StockObject(stock::SystemFont);
    m_state.Palette = StockObject(stock::DefaultPalette);
    // Must come after m_playback is set, since the combined transform includes it.
    UpdateTransform();
}

TPlayer::~TPlayer() = default;

// Runs the records in file order until an Eof record or the end of the metafile. SaveState and
// RestoreState bracket the whole playback, so the caller gets the device context back with its own
// settings.
void TPlayer::Play()
{
    m_dc.SaveState();
    // The caller's clip must be fetched before the first ApplyClip, which replaces the clip of the
    // device context and needs the original to intersect with.
    m_hadClip = m_dc.GetClipRegion(m_originalClip);
    // The pen and brush are selected once, by address; SelectState later edits m_pen and m_brush
    // in place.
    m_dc.SelectPen(&m_pen);
    m_dc.SelectBrush(&m_brush);
    // A picture stays inside its frame (both edges of the rectangle included).
    const TRect frame{std::min(m_rect.Left, m_rect.Right), std::min(m_rect.Top, m_rect.Bottom),
                      std::max(m_rect.Left, m_rect.Right) + 1, std::max(m_rect.Top, m_rect.Bottom) + 1};
    // The frame enters the play state as an ordinary clip region, so later clip records combine
    // with it and SaveDC copies it along with everything else.
    m_state.HasClip = true;
    m_state.Clip = TRegion(frame);
    ApplyClip();
    uint64_t at = 0;
    TEmfRecordView record;
    while (m_metafile.NextRecord(at, record)) {
        TByteCursor cur(record.Data, record.Size);
        // The cursor spans the whole record, so the type and size fields, four bytes each, are
        // stepped over here. PlayRecord also gets the raw record, because offsets to strings and
        // bitmaps in the EMF format count from the record's start.
        cur.Skip(8);
        if (!PlayRecord(record.Type, cur, record.Data, record.Size))
            break;
    }
    m_dc.RestoreState();
}

// Rebuilds m_transform from the world transform, the mapping mode with its extents and origins,
// and the playback transform, applied in that order. It has to run after each change to one of
// these, as m_transform is a cached product and is not part of the saved state.
void TPlayer::UpdateTransform()
{
    const TPlayState& s = m_state;
    // These are copies: the fixed modes below overwrite them without touching the stored extents,
    // which count again once the mode is isotropic or anisotropic.
    TPointF wext = s.WindowExt, vext = s.ViewportExt;
    const TEmfHeader& h = m_metafile.Header();
    const double pxX = h.DevicePixels.Cx, pxY = h.DevicePixels.Cy;
    const double mmX = h.DeviceMillimetres.Cx, mmY = h.DeviceMillimetres.Cy;
    // For a metric or English mode the window extent is the recording device's size in the mode's
    // unit and the viewport extent is its size in pixels. With 480 mm and 1920 pixels, LoMetric
    // (tenths of a millimetre) gives 1920 / 4800 = 0.4 pixels a unit. The negative y extent makes
    // y grow upwards.
    switch (s.MapMode) {
    case mapmode::LoMetric:
        wext = {mmX * 10, mmY * 10};
        vext = {pxX, -pxY};
        break;
    case mapmode::HiMetric:
        wext = {mmX * 100, mmY * 100};
        vext = {pxX, -pxY};
        break;
    case mapmode::LoEnglish:
        wext = {mmX * 100 / 25.4, mmY * 100 / 25.4};
        vext = {pxX, -pxY};
        break;
    case mapmode::HiEnglish:
        wext = {mmX * 1000 / 25.4, mmY * 1000 / 25.4};
        vext = {pxX, -pxY};
        break;
    case mapmode::Twips:
        wext = {mmX * 1440 / 25.4, mmY * 1440 / 25.4};
        vext = {pxX, -pxY};
        break;
    case mapmode::Isotropic:
    case mapmode::Anisotropic:
        break;
    // Text mode: one unit is one pixel and y grows downwards.
    default:
        wext = vext = {1, 1};
        break;
    }
    // A zero extent would divide by zero just below.
    if (wext.X == 0)
        wext.X = 1;
    if (wext.Y == 0)
        wext.Y = 1;
    double sx = vext.X / wext.X, sy = vext.Y / wext.Y;
    // Example: scales of 2 and -0.5 become 0.5 and -0.5.
    if (s.MapMode == mapmode::Isotropic) {
        // Equal units on both axes: the smaller scale wins, each axis keeping its direction.
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = sx < 0 ? -m : m;
        sy = sy < 0 ? -m : m;
    }
    TXform page;
    page.M11 = sx;
    page.M22 = sy;
    // The offset places the window origin exactly on the viewport origin. With scale 0.5, window
    // origin 100 and viewport origin 0, Dx is -50, so logical 300 goes to 100 and logical 100 to
    // 0.
    page.Dx = s.ViewportOrg.X - s.WindowOrg.X * sx;
    page.Dy = s.ViewportOrg.Y - s.WindowOrg.Y * sy;
    m_transform = s.World.Then(page).Then(m_playback);
}

TPoint TPlayer::ToDevice(TPointF logical) const
{
    const TPointF d = m_transform.Apply(logical);
    return {RoundCoordinate(d.X), RoundCoordinate(d.Y)};
}

// Maps two opposite corners and sorts them, because a mirroring transform, such as a mode with y
// upwards, would otherwise return Top greater than Bottom.
TRect TPlayer::ToDeviceRect(const TRect& logical) const
{
    const TPoint a = ToDevice(logical.Left, logical.Top);
    const TPoint b = ToDevice(logical.Right, logical.Bottom);
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// For rectangles already in the recording device's pixels, such as region data: only the playback
// transform applies, and the world transform and mapping mode are left out. The corners are sorted
// in case the playback mirrors.
TRect TPlayer::FromMetafileDevice(const TRect& r) const
{
    const TPointF a = m_playback.Apply({double(r.Left), double(r.Top)});
    const TPointF b = m_playback.Apply({double(r.Right), double(r.Bottom)});
    const int32_t l = RoundCoordinate(a.X), t = RoundCoordinate(a.Y);
    const int32_t rr = RoundCoordinate(b.X), bb = RoundCoordinate(b.Y);
    return {std::min(l, rr), std::min(t, bb), std::max(l, rr), std::max(t, bb)};
}

// A top byte of 1 marks a palette index in the low 16 bits: 0x01000003 is entry 3 of the selected
// palette, or black if the palette is shorter. For any other value the top byte is dropped, so
// 0x02112233 gives 0x112233.
TColorRef TPlayer::ResolveColor(TColorRef color) const
{
    if ((color >> 24) == 1) {
        const std::vector<TColorRef>& palette = m_state.Palette.Palette;
        const uint32_t index = color & 0xFFFF;
        return index < palette.size() ? palette[index] : 0;
    }
    return color & 0xFFFFFF;
}

// Stores the object in the slot the record names and replaces whatever was there. Index 0 and
// indices outside the table are ignored; the table does not grow.
void TPlayer::CreateObject(uint32_t index, TObject object)
{
    if (index == 0 || index >= m_objects.size())
        return;
    m_objects[index] = std::move(object);
}

// Copies an object into the play state, where its kind decides which of the four selections it
// replaces. Because it is a copy, deleting or replacing the table slot later does not affect what
// is selected.
void TPlayer::SelectObject(uint32_t index)
{
    TObject object;
    if (index & stock::Flag) {
        const uint32_t number = index & ~stock::Flag;
        // Stock number 9 does not exist. Without this test, it and numbers past the last one would
        // reach the default case of StockObject and select a font.
        if (number > stock::DcPen || number == 9)
            return;
        object = StockObject(number);
    } else {
        if (index == 0 || index >= m_objects.size())
            return;
        object = m_objects[index];
    }
    switch (object.Kind) {
    case TObjectKind::Pen:
        m_state.Pen = std::move(object);
        break;
    case TObjectKind::Brush:
        m_state.Brush = std::move(object);
        break;
    case TObjectKind::Font:
        m_state.Font = std::move(object);
        break;
    case TObjectKind::Palette:
        m_state.Palette = std::move(object);
        break;
    case TObjectKind::None:
        break;
    }
}

// Passes the clip of the play state on to the device context, and has to follow each change to
// that clip. The state's region does not include the viewport origin, so the offset is added here,
// to a copy: shifting the stored region would add the offset again on each call.
void TPlayer::ApplyClip()
{
    const TPoint o = m_dc.ViewportOrigin();
    // Without a clip of its own the picture is limited only by the clip the caller had, if there
    // was one.
    if (!m_state.HasClip) {
        m_dc.SelectClipRegion(m_hadClip ? &m_originalClip : nullptr);
        return;
    }
    TRegion clip = m_state.Clip;
    clip.Offset(o.X, o.Y);
    if (m_hadClip)
        clip.Combine(m_originalClip, TCombineMode::And);
    m_dc.SelectClipRegion(&clip);
}

// Combines a region in target coordinates, without the viewport origin, with the current clip.
// Modes 1 to 4 combine, 5 replaces, and an unknown mode returns without changing anything.
void TPlayer::CombineClip(const TRegion& region, int mode)
{
    switch (mode) {
    case 1:   // and
    case 2:   // or
    case 3:   // xor
    case 4: { // diff
        // The order must match the mode numbers, as the table is read at mode - 1: mode 4 takes
        // the last entry, Diff.
        static const TCombineMode modes[] = {TCombineMode::And, TCombineMode::Or, TCombineMode::Xor,
                                             TCombineMode::Diff};
        if (!m_state.HasClip) {
            // No clip region stands for the whole picture.
            m_state.Clip = TRegion(TRect{-(1 << 26), -(1 << 26), 1 << 26, 1 << 26});
            m_state.HasClip = true;
        }
        m_state.Clip.Combine(region, modes[mode - 1]);
        break;
    }
    case 5:
        m_state.Clip = region;
        m_state.HasClip = true;
        break;
    default:
        return;
    }
    ApplyClip();
}

// Transfers the play state to the device context. The state records mostly just store their values
// in m_state, so drawing code has to call this before it draws. The flags say whether the pen and
// the brush are needed; one that is not asked for keeps its earlier settings.
void TPlayer::SelectState(bool pen, bool brush)
{
    m_dc.SetTextColor(ResolveColor(m_state.Text));
    m_dc.SetBkColor(ResolveColor(m_state.Bk));
    m_dc.SetBkMode(m_state.BkMode);
    m_dc.SetRop2(m_state.Rop2);
    m_dc.SetPolyFillMode(m_state.Fill);
    m_dc.SetStretchMode(m_state.Stretch);
    // The brush origin is in the recording device's pixels, so it goes through the playback
    // transform alone and then gets the viewport origin added.
    const TPointF bo = m_playback.Apply({double(m_state.BrushOrg.X), double(m_state.BrushOrg.Y)});
    const TPoint o = m_dc.ViewportOrigin();
    m_dc.SetBrushOrigin({RoundCoordinate(bo.X) + o.X, RoundCoordinate(bo.Y) + o.Y});
    if (pen) {
        const TObject& p = m_state.Pen;
        const uint32_t style = p.Style & penstyle::StyleMask;
        m_pen.Null = style == penstyle::Null;
        m_pen.Color = ResolveColor(p.Color);
        // Pens that are not geometric, or have no width, stay one pixel wide at any scale.
        int32_t width = 1;
        if (p.Geometric && p.Width > 0) {
            // The square root of the determinant is a mean scale of both axes, unaffected by
            // rotation. Scales of 2 and 8 give 4, so a pen of width 3 becomes 12 pixels; the
            // result is held between 1 and 4096.
            const double scale =
                std::sqrt(std::fabs(m_transform.M11 * m_transform.M22 - m_transform.M12 * m_transform.M21));
            width = std::max(1, RoundCoordinate(p.Width * scale));
            width = std::min(width, 4096);
        }
        m_pen.Width = width;
        // Styles beyond DashDotDot are drawn solid. The null style does not depend on this, as
        // m_pen.Null is set separately above.
        m_pen.Style = style <= penstyle::DashDotDot ? TPenStyle(style) : TPenStyle::Solid;
    }
    if (brush) {
        const TObject& b = m_state.Brush;
        m_brush.Color = ResolveColor(b.Color);
        m_brush.Hollow = b.Style == brushstyle::Null;
        m_brush.Hatch = b.Style == brushstyle::Hatched ? b.Hatch : THatch::None;
    }
}

// ---- records ------------------------------------------------------------------------------------

static TPointF ReadPointF(TByteCursor& cur)
{
    // A read past the end of the record shows up in cur.Failed(), so callers read their fields
    // first and test once before using them.
    const int32_t x = cur.ReadI32();
    const int32_t y = cur.ReadI32();
    return {double(x), double(y)};
}

static double ReadFloat(TByteCursor& cur)
{
    const uint32_t bits = cur.ReadU32();
    float f;
    // Copying the bytes reinterprets the bits as a float without breaking the aliasing rules.
    std::memcpy(&f, &bits, 4);
    // A transform of infinities or not-a-numbers draws nothing sensible: it counts as 0.
    return std::isfinite(f) ? double(f) : 0.0;
}

static TXform ReadXform(TByteCursor& cur)
{
    TXform x;
    x.M11 = ReadFloat(cur);
    x.M12 = ReadFloat(cur);
    x.M21 = ReadFloat(cur);
    x.M22 = ReadFloat(cur);
    x.Dx = ReadFloat(cur);
    x.Dy = ReadFloat(cur);
    return x;
}

// Reads the fields in the order in which the record stores them; the skips must stay in place or
// the following fields shift. The escapement goes into the object itself, since it is not part of
// TLogFont here.
static TObject ReadLogFont(TByteCursor& cur)
{
    TObject o;
    o.Kind = TObjectKind::Font;
    o.Font.Height = cur.ReadI32();
    o.Font.Width = cur.ReadI32();
    o.Escapement = cur.ReadI32();
    cur.Skip(4); // orientation
    o.Font.Weight = cur.ReadI32();
    o.Font.Italic = cur.ReadU8() != 0;
    o.Font.Underline = cur.ReadU8() != 0;
    o.Font.StrikeOut = cur.ReadU8() != 0;
    o.Font.CharSet = cur.ReadU8();
    cur.Skip(2);
    const uint8_t quality = cur.ReadU8();
    o.Font.Quality = quality == 3 ? TFontQuality::NonAntialiased : TFontQuality::Default;
    // Pitch and family choose the face drawn in place of one that is not installed.
    const uint8_t pitchAndFamily = cur.ReadU8();
    // A family value above Decorative is not taken over, and the font keeps its default pitch and
    // family.
    if ((pitchAndFamily & pitchfamily::FamilyMask) <= pitchfamily::Decorative)
        o.Font.Face.PitchAndFamily =
            uint8_t(pitchAndFamily & (pitchfamily::FamilyMask | pitchfamily::PitchMask));
    // The name field holds 32 UTF-16 units. A shorter name ends at its zero, while one that fills
    // the field has no terminator.
    for (int i = 0; i < 32; ++i) {
        const char16_t c = char16_t(cur.ReadU16());
        if (c == 0)
            break;
        o.Font.FaceName += c;
    }
    return o;
}

// Plays one record and returns false only for Eof, so a malformed or unknown record is passed over
// and playback goes on. The cursor starts just after the type and size. State records write to s,
// which is m_state itself, and then call UpdateTransform or ApplyClip if a derived value depends
// on the change.
bool TPlayer::PlayRecord(uint32_t type, TByteCursor& cur, const uint8_t* record, uint32_t size)
{
    TPlayState& s = m_state;
    switch (type) {
    case emr::Header:
    case emr::GdiComment: // EMF+ and other comments: the records after them carry the picture
        break;
    case emr::Eof:
        return false;
    case emr::SetMapMode: {
        const int32_t mode = cur.ReadI32();
        if (mode >= mapmode::Text && mode <= mapmode::Anisotropic) {
            s.MapMode = mode;
            UpdateTransform();
        }
        break;
    }
    case emr::SetWindowExtEx:
    case emr::SetViewportExtEx: {
        const TPointF ext = ReadPointF(cur);
        // Extents count only in the two modes with free scaling; in the others the record is
        // ignored. Zero extents are refused because the scale divides by the window extent and a
        // zero viewport extent would flatten the picture.
        if (cur.Failed() || ext.X == 0 || ext.Y == 0 ||
            (s.MapMode != mapmode::Isotropic && s.MapMode != mapmode::Anisotropic))
            break;
        (type == emr::SetWindowExtEx ? s.WindowExt : s.ViewportExt) = ext;
        UpdateTransform();
        break;
    }
    case emr::SetWindowOrgEx:
    case emr::SetViewportOrgEx: {
        const TPointF org = ReadPointF(cur);
        if (cur.Failed())
            break;
        (type == emr::SetWindowOrgEx ? s.WindowOrg : s.ViewportOrg) = org;
        UpdateTransform();
        break;
    }
    case emr::ScaleWindowExtEx:
    case emr::ScaleViewportExtEx: {
        const int32_t xn = cur.ReadI32(), xd = cur.ReadI32(), yn = cur.ReadI32(), yd = cur.ReadI32();
        if (cur.Failed() || xd == 0 || yd == 0 || xn == 0 || yn == 0 ||
            (s.MapMode != mapmode::Isotropic && s.MapMode != mapmode::Anisotropic))
            break;
        TPointF& ext = type == emr::ScaleWindowExtEx ? s.WindowExt : s.ViewportExt;
        // The extents are doubles, so no fraction is lost: 5 scaled by 1 / 2 is 2.5. Zero
        // numerators were refused above, which keeps the extents from becoming zero here.
        ext = {ext.X * xn / xd, ext.Y * yn / yd};
        UpdateTransform();
        break;
    }
    case emr::SetWorldTransform: {
        const TXform x = ReadXform(cur);
        if (!cur.Failed()) {
            s.World = x;
            UpdateTransform();
        }
        break;
    }
    case emr::ModifyWorldTransform: {
        const TXform x = ReadXform(cur);
        const uint32_t mode = cur.ReadU32();
        if (cur.Failed())
            break;
        // Mode 1 resets, 2 applies the new transform before the current one, 3 applies it after,
        // and 4 replaces. With a current shift of 10 and a new scale of 2, mode 2 leaves Dx at 10
        // and mode 3 makes it 20.
        if (mode == 1)
            s.World = TXform();
        else if (mode == 2)
            s.World = x.Then(s.World);
        else if (mode == 3)
            s.World = s.World.Then(x);
        else if (mode == 4)
            s.World = x;
        UpdateTransform();
        break;
    }
    case emr::SaveDC:
        // Each entry is a copy of the full play state, so the limit bounds the memory that
        // repeated SaveDC records can take. Saves beyond it are ignored.
        if (m_saved.size() < 4096)
            m_saved.push_back(s);
        break;
    case emr::RestoreDC: {
        const int32_t relative = cur.ReadI32();
        // A negative number counts back from the newest save, a positive one is an absolute level
        // starting at 1. With three saves, -1 gives entry 2 and 1 gives entry 0; a value of 0
        // becomes -1 and is refused below. 64-bit arithmetic keeps extreme values from
        // overflowing.
        const int64_t depth = relative < 0 ? int64_t(m_saved.size()) + relative : int64_t(relative) - 1;
        if (cur.Failed() || depth < 0 || depth >= int64_t(m_saved.size()))
            break;
        s = m_saved[size_t(depth)];
        // The restored level and those saved after it are gone, so they cannot be restored again.
        m_saved.resize(size_t(depth));
        // The transform and the clip in the device context are derived from the state and not
        // saved with it, so both must be brought up to date.
        UpdateTransform();
        ApplyClip();
        break;
    }
    case emr::SetBkMode: {
        const uint32_t mode = cur.ReadU32();
        // The range is checked before the cast so that the enum never holds a value without a
        // meaning; the fill mode and the raster operation below follow the same pattern.
        if (mode == 1 || mode == 2)
            s.BkMode = TBkMode(mode);
        break;
    }
    case emr::SetPolyFillMode: {
        const uint32_t mode = cur.ReadU32();
        if (mode == 1 || mode == 2)
            s.Fill = TPolyFillMode(mode);
        break;
    }
    case emr::SetRop2: {
        const uint32_t mode = cur.ReadU32();
        if (mode >= 1 && mode <= 16)
            s.Rop2 = TRop2(mode);
        break;
    }
    case emr::SetStretchBltMode: {
        const uint32_t mode = cur.ReadU32();
        s.Stretch = mode == 4 ? TStretchMode::Halftone : TStretchMode::ColorOnColor;
        break;
    }
    case emr::SetTextAlign:
        s.TextAlign = cur.ReadU32();
        break;
    case emr::SetTextColor:
        // The raw value is kept, including a palette marker. SelectState resolves it, so the
        // colour follows the palette selected at that time.
        s.Text = cur.ReadU32();
        break;
    case emr::SetBkColor:
        s.Bk = cur.ReadU32();
        break;
    case emr::SetBrushOrgEx: {
        const int32_t x = cur.ReadI32(), y = cur.ReadI32();
        s.BrushOrg = {x, y};
        break;
    }
    case emr::SetArcDirection:
        s.Clockwise = cur.ReadU32() == 2;
        break;
    case emr::MoveToEx: {
        const TPointF p = ReadPointF(cur);
        if (cur.Failed())
            break;
        s.Position = p;
        // Inside a path a move starts a new open figure. Path points are stored in device
        // coordinates, so later changes to the transform do not move them, while the current
        // position stays logical.
        if (m_inPath)
            m_path.push_back({{ToDevice(p)}, false});
        break;
    }
    case emr::LineTo: {
        const TPointF p = ReadPointF(cur);
        if (!cur.Failed())
            LineTo(p);
        break;
    }
    case emr::CreatePen: {
        const uint32_t index = cur.ReadU32();
        TObject o;
        o.Kind = TObjectKind::Pen;
        o.Style = cur.ReadU32();
        o.Width = cur.ReadI32();
        cur.Skip(4);
        o.Color = cur.ReadU32();
        // A width of 0 means a one-pixel pen at any scale; only a positive width is scaled with
        // the transform.
        o.Geometric = o.Width > 0;
        if (!cur.Failed())
            CreateObject(index, o);
        break;
    }
    case emr::ExtCreatePen: {
        const uint32_t index = cur.ReadU32();
        cur.Skip(16); // the pattern bitmap of a pattern pen is not drawn: its colour stands in
        TObject o;
        o.Kind = TObjectKind::Pen;
        o.Style = cur.ReadU32();
        o.Width = cur.ReadI32();
        const uint32_t brushStyle = cur.ReadU32();
        o.Color = cur.ReadU32();
        // Here a bit in the style decides whether the width scales, not the width itself as in
        // CreatePen.
        o.Geometric = (o.Style & penstyle::Geometric) != 0;
        // A pen with a null brush draws nothing, so its line style is replaced by the null style
        // while the other style bits are kept.
        if (brushStyle == brushstyle::Null)
            o.Style = (o.Style & ~penstyle::StyleMask) | penstyle::Null;
        if (!cur.Failed())
            CreateObject(index, o);
        break;
    }
    case emr::CreateBrushIndirect: {
        const uint32_t index = cur.ReadU32();
        TObject o;
        o.Kind = TObjectKind::Brush;
        o.Style = cur.ReadU32();
        o.Color = cur.ReadU32();
        const uint32_t hatch = cur.ReadU32();
        o.Hatch = hatch <= 5 ? THatch(hatch) : THatch::Horizontal;
        // Brush styles other than null and hatched are filled solid with the colour from the
        // record.
        if (o.Style != brushstyle::Null && o.Style != brushstyle::Hatched)
            o.Style = brushstyle::Solid;
        if (!cur.Failed())
            CreateObject(index, o);
        break;
    }
    case emr::CreateDIBPatternBrushPt:
    case emr::CreateMonoBrush: {
        // A pattern brush fills with its pattern's average colour (monochrome: grey between the
        // text and background colours).
        const uint32_t index = cur.ReadU32();
        TObject o;
        o.Kind = TObjectKind::Brush;
        o.Style = brushstyle::Solid;
        o.Color = 0x808080;
        CreateObject(index, o);
        break;
    }
    case emr::ExtCreateFontIndirectW: {
        const uint32_t index = cur.ReadU32();
        TObject o = ReadLogFont(cur);
        if (!cur.Failed())
            CreateObject(index, o);
        break;
    }
    case emr::CreatePalette: {
        const uint32_t index = cur.ReadU32();
        cur.Skip(2);
        const uint16_t count = cur.ReadU16();
        TObject o;
        o.Kind = TObjectKind::Palette;
        // Checked up front so that the loop cannot run off the end of the record: each entry takes
        // four bytes, red, green, blue and a flag byte that is skipped.
        if (!cur.Has(uint64_t(count) * 4))
            break;
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t r = cur.ReadU8(), g = cur.ReadU8(), b = cur.ReadU8();
            cur.Skip(1);
            o.Palette.push_back(Rgb(r, g, b));
        }
        CreateObject(index, o);
        break;
    }
    case emr::SelectObject:
    case emr::SelectPalette:
        SelectObject(cur.ReadU32());
        break;
    case emr::DeleteObject: {
        const uint32_t index = cur.ReadU32();
        // Only the table slot is emptied. A selected object lives on as a copy in the play state.
        if (index > 0 && index < m_objects.size())
            m_objects[index] = TObject();
        break;
    }
    case emr::IntersectClipRect:
    case emr::ExcludeClipRect: {
        const TRect r = ReadEmfRect(cur);
        if (cur.Failed())
            break;
        CombineClip(TRegion(ToDeviceRect(r)), type == emr::IntersectClipRect ? 1 : 4);
        break;
    }
    case emr::OffsetClipRgn: {
        const TPointF p = ReadPointF(cur);
        if (cur.Failed() || !s.HasClip)
            break;
        // Mapping both the origin and the offset and subtracting cancels the translation. With
        // scale 0.5 and Dx 20, 0 goes to 20 and 40 goes to 40, so the region moves by 20.
        const TPoint a = ToDevice(TPointF{0, 0}), b = ToDevice(p);
        s.Clip.Offset(b.X - a.X, b.Y - a.Y);
        ApplyClip();
        break;
    }
    case emr::ExtSelectClipRgn: {
        const uint32_t dataSize = cur.ReadU32();
        const int32_t mode = cur.ReadI32();
        if (cur.Failed())
            break;
        // Without region data, only the replacing mode 5 has an effect: it removes the picture's
        // clip. The other modes have nothing to combine and are ignored.
        if (dataSize == 0) {
            if (mode == 5) {
                s.HasClip = false;
                s.Clip = TRegion();
                ApplyClip();
            }
            break;
        }
        // The region data: a 32-byte header, then its rectangles in the metafile's device units.
        if (!cur.Has(dataSize) || dataSize < 32)
            break;
        cur.Skip(8);
        const uint32_t count = cur.ReadU32();
        cur.Skip(20);
        // The product is taken in 64 bits: in 32 bits a count of 0x10000001 would wrap to 16 bytes
        // and pass. The subtraction cannot wrap, as dataSize is at least 32 here.
        if (uint64_t(count) * 16 > dataSize - 32)
            break;
        TRegion region;
        for (uint32_t i = 0; i < count; ++i)
            region.CombineRect(FromMetafileDevice(ReadEmfRect(cur)), TCombineMode::Or);
        CombineClip(region, mode);
        break;
    }
    case emr::SelectClipPath:
        SelectClipPath(cur.ReadI32());
        break;
    case emr::BeginPath:
        m_inPath = true;
        m_path.clear();
        break;
    case emr::EndPath:
        // Only the recording stops. The points stay for the fill, stroke or clip record that
        // follows.
        m_inPath = false;
        break;
    case emr::AbortPath:
        m_inPath = false;
        m_path.clear();
        break;
    case emr::CloseFigure:
        // Closes only the figure begun last; earlier figures keep their own flag.
        if (m_inPath && !m_path.empty())
            m_path.back().Closed = true;
        break;
    case emr::FillPath:
        // The first argument asks for the outline and the second for the interior, as the three
        // path records show.
        FillPath(false, true);
        break;
    case emr::StrokePath:
        FillPath(true, false);
        break;
    case emr::StrokeAndFillPath:
        FillPath(true, true);
        break;
    case emr::FlattenPath:
    case emr::WidenPath:
        // Paths are kept flat; a widened path is stroked as it stands.
        break;
    case emr::SetPixelV: {
        const TPointF p = ReadPointF(cur);
        const TColorRef color = cur.ReadU32();
        if (!cur.Failed())
            m_dc.SetPixel(ToDevice(p).X, ToDevice(p).Y, ResolveColor(color));
        break;
    }
    case emr::Rectangle:
        // An empty corner size stands for square corners; RoundRect uses the same method with a
        // real one.
        RectangleShape(ReadEmfRect(cur), {});
        break;
    case emr::RoundRect: {
        const TRect box = ReadEmfRect(cur);
        TSize corner;
        corner.Cx = cur.ReadI32();
        corner.Cy = cur.ReadI32();
        if (!cur.Failed())
            RectangleShape(box, corner);
        break;
    }
    case emr::Ellipse: {
        const TRect box = ReadEmfRect(cur);
        if (!cur.Failed())
            EllipseShape(box);
        break;
    }
    case emr::Arc:
    case emr::ArcTo:
    case emr::Chord:
    case emr::Pie: {
        const TRect box = ReadEmfRect(cur);
        const TPointF start = ReadPointF(cur);
        const TPointF end = ReadPointF(cur);
        if (!cur.Failed())
            ArcShape(box, start, end,
                     type == emr::Arc     ? 0
                     : type == emr::Chord ? 1
                     : type == emr::Pie   ? 2
                                          : 3);
        break;
    }
    case emr::AngleArc: {
        const TPointF centre = ReadPointF(cur);
        const uint32_t radius = cur.ReadU32();
        const double startAngle = ReadFloat(cur), sweep = ReadFloat(cur);
        if (cur.Failed() || radius > (1u << 26))
            break;
        const double r = radius;
        // Angles are in degrees and run counterclockwise from the x axis, which is why the sine is
        // subtracted from y. With centre (100, 100), radius 50, start 0 and sweep 90 the arc goes
        // from (150, 100) to (100, 50).
        const double a0 = startAngle * std::numbers::pi / 180,
                     a1 = (startAngle + sweep) * std::numbers::pi / 180;
        const TRect box{int32_t(centre.X - r), int32_t(centre.Y - r), int32_t(centre.X + r),
                        int32_t(centre.Y + r)};
        const TPointF p0{centre.X + r * std::cos(a0), centre.Y - r * std::sin(a0)};
        const TPointF p1{centre.X + r * std::cos(a1), centre.Y - r * std::sin(a1)};
        // The sign of the sweep gives the direction for this arc alone. ArcShape has no argument
        // for it, so the state is changed for the call and then put back, keeping the direction
        // set by SetArcDirection.
        const bool clockwise = s.Clockwise;
        s.Clockwise = sweep < 0;
        ArcShape(box, p0, p1, 3);
        s.Clockwise = clockwise;
        break;
    }
    case emr::Polyline:
    case emr::Polyline16:
    case emr::PolylineTo:
    case emr::PolylineTo16:
    case emr::Polygon:
    case emr::Polygon16:
    case emr::PolyBezier:
    case emr::PolyBezier16:
    case emr::PolyBezierTo:
    case emr::PolyBezierTo16: {
        cur.Skip(16);
        const uint32_t count = cur.ReadU32();
        // Relies on the numbering of the record types: the 16-bit variants come after the 32-bit
        // ones and in the same order.
        const bool sixteen = type >= emr::PolyBezier16;
        std::vector<TPointF> points;
        ReadPoints(cur, count, sixteen, points);
        if (cur.Failed())
            break;
        // Turns a 16-bit type into its 32-bit counterpart, so one chain of tests serves both.
        // Polygon16 is 86, and 86 - 85 + 2 = 3 is Polygon.
        const uint32_t base = sixteen ? type - emr::PolyBezier16 + emr::PolyBezier : type;
        if (base == emr::Polygon)
            DrawPolygons(points, {int32_t(points.size())});
        else if (base == emr::Polyline)
            DrawPolyline(points);
        else if (base == emr::PolylineTo) {
            for (const TPointF& p : points)
                LineTo(p);
        } else {
            Beziers(points, base == emr::PolyBezierTo);
        }
        break;
    }
    case emr::PolyPolyline:
    case emr::PolyPolyline16:
    case emr::PolyPolygon:
    case emr::PolyPolygon16: {
        cur.Skip(16);
        const uint32_t polygons = cur.ReadU32();
        const uint32_t total = cur.ReadU32();
        // Ties the number of polygons to the bytes really present before the loop collects their
        // counts.
        if (!cur.Has(uint64_t(polygons) * 4))
            break;
        std::vector<int32_t> counts;
        uint64_t sum = 0;
        for (uint32_t i = 0; i < polygons; ++i) {
            const uint32_t n = cur.ReadU32();
            sum += n;
            counts.push_back(int32_t(std::min<uint32_t>(n, INT32_MAX)));
        }
        // The counts must add up to the total, since the polylines below are cut out of the point
        // list by these counts. The sum is 64 bits wide so that it cannot wrap round to a matching
        // value.
        if (sum != total)
            break;
        const bool sixteen = type == emr::PolyPolyline16 || type == emr::PolyPolygon16;
        std::vector<TPointF> points;
        ReadPoints(cur, total, sixteen, points);
        if (cur.Failed())
            break;
        if (type == emr::PolyPolygon || type == emr::PolyPolygon16) {
            DrawPolygons(points, counts);
        } else {
            // Each count cuts the next run from the shared list: counts of 3 and 2 draw points 0
            // to 2 and then 3 to 4 as separate lines.
            size_t first = 0;
            for (int32_t n : counts) {
                DrawPolyline(std::vector<TPointF>(points.begin() + std::ptrdiff_t(first),
                                                  points.begin() + std::ptrdiff_t(first + size_t(n))));
                first += size_t(n);
            }
        }
        break;
    }
    case emr::PolyDraw:
    case emr::PolyDraw16: {
        cur.Skip(16);
        const uint32_t count = cur.ReadU32();
        std::vector<TPointF> points;
        ReadPoints(cur, count, type == emr::PolyDraw16, points);
        // One type byte per point follows the points. The check comes before the vector is
        // allocated, so the record's size limits the allocation.
        if (!cur.Has(count))
            break;
        std::vector<uint8_t> types(count);
        cur.ReadBytes(types.data(), count);
        if (!cur.Failed())
            PolyDraw(points, types);
        break;
    }
    case emr::FillRgn: {
        cur.Skip(16);
        const uint32_t dataSize = cur.ReadU32();
        const uint32_t index = cur.ReadU32();
        TObject brush;
        // The record names its own brush, stock or from the table, and the selected brush is not
        // changed. The Kind test below drops pens, fonts and empty slots.
        if (index & stock::Flag)
            brush = StockObject(index & ~stock::Flag);
        else if (index > 0 && index < m_objects.size())
            brush = m_objects[index];
        if (brush.Kind == TObjectKind::Brush)
            FillRegionData(cur, dataSize, &brush, 0);
        break;
    }
    case emr::PaintRgn:
    case emr::InvertRgn: {
        cur.Skip(16);
        const uint32_t dataSize = cur.ReadU32();
        // PaintRgn fills with the selected brush. InvertRgn needs no brush, so it passes null and
        // sets the last argument to 1.
        FillRegionData(cur, dataSize, type == emr::PaintRgn ? &s.Brush : nullptr,
                       type == emr::PaintRgn ? 0 : 1);
        break;
    }
    case emr::ExtTextOutW:
    case emr::ExtTextOutA:
        Text(cur, record, size, type == emr::ExtTextOutW);
        break;
    case emr::BitBlt:
    case emr::StretchBlt:
        BitBlt(cur, record, size, type == emr::StretchBlt);
        break;
    case emr::StretchDIBits:
    case emr::SetDIBitsToDevice:
        StretchDIBits(cur, record, size, type == emr::SetDIBitsToDevice);
        break;
    case emr::MaskBlt:
        MaskBlt(cur, record, size);
        break;
    case emr::TransparentBlt:
    case emr::AlphaBlend:
        TransparentBlt(cur, record, size, type == emr::AlphaBlend);
        break;
    case emr::GradientFill:
        GradientFill(cur, size);
        break;
    default:
        // Palettes' entries, colour adjustment, colour management, mapper flags, layout, the
        // miter limit and flood fills change nothing that this player draws.
        break;
    }
    return true;
}

} // namespace emfplay

// Each call uses a fresh player, so objects, saved states and paths do not carry over from one
// playback to the next.
void PlayEnhMetafile(TDeviceContext& dc, const TEnhMetafile& metafile, const TRect& rect)
{
    emfplay::TPlayer player(dc, metafile, rect);
    player.Play();
}

} // namespace host
