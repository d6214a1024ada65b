#pragma once

// The enhanced metafile player, shared by its implementation files only.

#include "host/base/Geometry.h"
#include "host/base/TByteCursor.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/GdiTypes.h"
#include "host/gdi/TRegion.h"
#include "host/metafile/EnhMetafile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {

class TDeviceContext;
class TDibSection;

namespace emfplay {

/// A point in floating-point device or logical units.
struct TPointF {
    double X = 0;
    double Y = 0;
};

/// An affine transform: x' = x M11 + y M21 + Dx, y' = x M12 + y M22 + Dy (GDI's XFORM).
struct TXform {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
    TPointF Apply(TPointF p) const { return {p.X * M11 + p.Y * M21 + Dx, p.X * M12 + p.Y * M22 + Dy}; }
    /// This transform, then `next`.
    TXform Then(const TXform& next) const;
    bool Rotates() const { return M12 != 0 || M21 != 0; }
    /// How long a unit on each axis becomes.
    double ScaleX() const;
    double ScaleY() const;
};

enum class TObjectKind : uint8_t { None, Pen, Brush, Font, Palette };

/// An object of the metafile's table, as created (logical sizes).
struct TObject {
    TObjectKind Kind = TObjectKind::None;
    TColorRef Color = 0;
    uint32_t Style = 0;
    int32_t Width = 0;      ///< pen width, logical units (0: one pixel)
    bool Geometric = false; ///< the width scales with the picture
    THatch Hatch = THatch::None;
    TLogFont Font;
    int32_t Escapement = 0;
    std::vector<TColorRef> Palette;
};

/// A figure of a path, in device units.
struct TFigure {
    std::vector<TPoint> Points;
    bool Closed = false;
};

/// The drawing state a metafile changes: saved and restored by SaveDC and RestoreDC.
struct TPlayState {
    int32_t MapMode = 1;
    TPointF WindowOrg, ViewportOrg;
    TPointF WindowExt{1, 1}, ViewportExt{1, 1};
    TXform World;
    TObject Pen, Brush, Font, Palette;
    TColorRef Text = 0;
    TColorRef Bk = 0xFFFFFF;
    TBkMode BkMode = TBkMode::Opaque;
    TRop2 Rop2 = TRop2::CopyPen;
    uint32_t TextAlign = 0;
    TPolyFillMode Fill = TPolyFillMode::Alternate;
    TStretchMode Stretch = TStretchMode::ColorOnColor;
    TPointF Position; ///< logical
    TPoint BrushOrg;
    bool Clockwise = false;
    bool HasClip = false;
    TRegion Clip; ///< in the destination's logical coordinates
};

class TPlayer {
public:
    TPlayer(TDeviceContext& dc, const TEnhMetafile& metafile, const TRect& rect);
    ~TPlayer();
    void Play();

private:
    // Records and state (EmfPlayer.cpp).
    bool PlayRecord(uint32_t type, TByteCursor& cur, const uint8_t* record, uint32_t size);
    void UpdateTransform();
    TPointF ToDeviceF(TPointF logical) const { return m_transform.Apply(logical); }
    TPoint ToDevice(TPointF logical) const;
    TPoint ToDevice(int32_t x, int32_t y) const { return ToDevice(TPointF{double(x), double(y)}); }
    /// A logical rectangle as a destination rectangle, edges sorted.
    TRect ToDeviceRect(const TRect& logical) const;
    /// A rectangle in the metafile's device units (the reference device) as a destination one.
    TRect FromMetafileDevice(const TRect& r) const;
    TColorRef ResolveColor(TColorRef color) const;
    void SelectObject(uint32_t index);
    void CreateObject(uint32_t index, TObject object);
    void ApplyClip();
    void CombineClip(const TRegion& region, int mode);
    /// Prepares the context: pen, brush, colours and modes of the state.
    void SelectState(bool pen, bool brush);

    // Drawing (EmfPlayerDraw.cpp).
    void ReadPoints(TByteCursor& cur, uint32_t count, bool sixteen, std::vector<TPointF>& out) const;
    void DrawPolyline(const std::vector<TPointF>& logical);
    void DrawPolygons(const std::vector<TPointF>& logical, const std::vector<int32_t>& counts);
    void DrawDevicePolygons(const std::vector<TPoint>& device, const std::vector<int32_t>& counts, bool pen,
                            bool brush);
    void DrawDevicePolyline(const std::vector<TPoint>& device);
    void LineTo(TPointF to);
    void AddToPath(const std::vector<TPointF>& logical, bool startNewFigure, bool close);
    void RectangleShape(const TRect& box, TSize corner);
    void EllipseShape(const TRect& box);
    /// Arcs, chords and pies: 0 arc, 1 chord, 2 pie, 3 arc continuing the current position.
    void ArcShape(const TRect& box, TPointF start, TPointF end, int kind);
    void Beziers(const std::vector<TPointF>& logical, bool fromCurrent);
    void PolyDraw(const std::vector<TPointF>& logical, const std::vector<uint8_t>& types);
    void FillPath(bool stroke, bool fill);
    void SelectClipPath(int mode);
    void FillRegionData(TByteCursor& cur, uint32_t size, const TObject* brush, int op);
    void Text(TByteCursor& cur, const uint8_t* record, uint32_t size, bool wide);
    void BitBlt(TByteCursor& cur, const uint8_t* record, uint32_t size, bool stretch);
    void StretchDIBits(TByteCursor& cur, const uint8_t* record, uint32_t size, bool toDevice);
    void MaskBlt(TByteCursor& cur, const uint8_t* record, uint32_t size);
    void TransparentBlt(TByteCursor& cur, const uint8_t* record, uint32_t size, bool alpha);
    void GradientFill(TByteCursor& cur, uint32_t size);
    /// Draws a source bitmap area stretched onto a destination rectangle with a raster operation.
    void BlitImage(const TDibSection& image, TRect source, const TRect& dest, uint32_t rop);

    TDeviceContext& m_dc;
    const TEnhMetafile& m_metafile;
    TRect m_rect;
    TXform m_playback;  ///< metafile device units to the destination's logical units
    TXform m_transform; ///< logical units to the destination's logical units
    TPlayState m_state;
    std::vector<TPlayState> m_saved;
    std::vector<TObject> m_objects;
    // The context's own state, restored at the end.
    bool m_hadClip = false;
    TRegion m_originalClip; ///< device coordinates of the context
    // Objects handed to the context while a record draws.
    TGdiPen m_pen;
    TGdiBrush m_brush;
    std::map<std::u16string, std::unique_ptr<TGdiFont>> m_fonts;
    // The path being built, and the one ended.
    bool m_inPath = false;
    std::vector<TFigure> m_path;
};

/// The key a logical font is cached under.
std::u16string FontKey(const TLogFont& font);

} // namespace emfplay
} // namespace host
