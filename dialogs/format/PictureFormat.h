#pragma once

// What the dialog "Image" edits, without its widgets: copies of the selected pictures' properties,
// the values they share (a value that differs is mixed), and each change applied to every copy.

#include "dialogs/CheckState.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dialogs {

/// A value the pictures do not share.
constexpr int32_t PictureMixed = int32_t(0x80000000);

/// What a picture is besides its properties: its kind, the size of its file and of its pixels.
struct TPictureFacts {
    model::TPictureKind Kind = model::TPictureKind::Png;
    int64_t FileSize = 0;
    /// (0, 0) for a metafile or SVG picture.
    int32_t PixelWidth = 0, PixelHeight = 0;
    /// The file or address the picture is linked to (a save keeps the link, not the picture); empty
    /// for a picture the document holds.
    std::u16string Link;
};

/// The properties the dialog names.
namespace ShapeProp {
constexpr int32_t LockAspectRatio = 120, DistLeft = 900, DistTop = 901, DistRight = 902, DistBottom = 903,
                  PosH = 911, PosRelH = 912, PosV = 913, PosRelV = 914, BehindText = 954;
}
/// Twips to the EMU of the distances.
constexpr int32_t EmuPerTwip = 635;

class TPictureFormatEditor {
public:
    /// `wrapContour` computes a picture's wrap polygon from its pixels (by index) for tight and through
    /// wrapping; nullptr leaves pictures without a polygon as they are.
    TPictureFormatEditor(std::vector<model::TShapeProps> props, std::vector<TPictureFacts> facts,
                         std::function<std::vector<host::TPoint>(size_t picture)> wrapContour = {});

    const std::vector<model::TShapeProps>& Props() const { return m_props; }
    size_t Count() const { return m_props.size(); }
    int32_t InlineCount() const;

    // ---- "Habillage"
    /// The style box shown (a `graphics::WrapStyle`); -1 when the pictures differ.
    int32_t StyleBox() const;
    void ChooseStyle(int32_t box);
    int32_t WrapSide() const;
    void SetWrapSide(int32_t side);
    bool SidesEnabled() const;
    /// Top and bottom distances (1, 3); left and right (0, 2) follow the sides.
    bool DistanceEnabled(int side) const;
    /// Twips; PictureMixed when the floating pictures differ.
    int32_t Distance(int side) const;
    void SetDistance(int side, int32_t twips);

    // ---- "Position" (floating pictures only)
    bool PositionEnabled() const;
    /// `posh`/`posv`, their references, and the offsets of the rectangle.
    int32_t Placement(bool vertical) const;
    int32_t Reference(bool vertical) const;
    int32_t Offset(bool vertical) const;
    /// "&Alignement" (`index` -1: left of the margin unless already aligned) or an alignment index.
    void SetAlignment(bool vertical, int32_t index);
    void SetReference(bool vertical, int32_t reference);
    /// "Position a&bsolue": the placement becomes absolute from `reference` (by default the column, or
    /// the paragraph), the picture kept where it stands.
    void SetAbsolute(bool vertical, int32_t reference = 2);
    /// What keeps a picture (by index) where it stands when its position properties change from
    /// `before` to `after`: it rewrites `after`'s offsets; false when it cannot, and the offsets are
    /// then kept as they are.
    using TPlaceKeeper =
        std::function<bool(size_t picture, const model::TShapeProps& before, model::TShapeProps& after)>;
    void SetPlaceKeeper(TPlaceKeeper keeper) { m_placeKeeper = std::move(keeper); }
    void SetOffset(bool vertical, int32_t twips);

    // ---- "Taille"
    /// Width and height shown, twips; PictureMixed when they differ.
    int32_t ShownWidth() const;
    int32_t ShownHeight() const;
    int32_t ScaleX() const;
    int32_t ScaleY() const;
    TCheckState LockAspect() const;
    TCheckState FitToPage() const;
    void SetWidth(int32_t twips);
    void SetHeight(int32_t twips);
    void SetScaleX(int32_t percent);
    void SetScaleY(int32_t percent);
    void SetLockAspect(bool lock);
    void SetFitToPage(bool fit);
    /// The largest size typed: ten times the largest natural size.
    int32_t SizeLimit() const;

    // ---- linked pictures
    /// The box "Enregistrer l'image dans le document"; none when no picture is linked (a picture
    /// the document holds is saved with it anyway).
    std::optional<TCheckState> SavedInDocument() const;
    /// Ticking the box makes each linked picture the document's own; unticking keeps the links.
    void SetSavedInDocument(bool saved);
    /// The user chose to keep a linked picture (by index) in the document.
    bool KeepsInDocument(size_t picture) const;

    /// "Format graphique : JPEG\r\rTaille du fichier graphique : 1 234 octets\r\r..." for the pictures,
    /// with the link of a linked one.
    std::u16string InfoText() const;

private:
    void ComputeAspectRatios();
    bool IsInline(size_t i) const { return m_props[i].WrapType == model::ShapeWrap::Inline; }
    template <typename F> int32_t Common(F value, bool floatingOnly) const;

    std::vector<model::TShapeProps> m_props;
    std::vector<TPictureFacts> m_facts;
    std::vector<double> m_ratios;
    std::vector<bool> m_keep;
    std::function<std::vector<host::TPoint>(size_t)> m_wrapContour;
    TPlaceKeeper m_placeKeeper;
};

} // namespace dialogs
