#pragma once

#include "host/base/Geometry.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/Picture.h"
#include "platform/ui/TCustomControl.h"

namespace graphics {
class TCanvas;
class TGraphic;
} // namespace graphics

namespace platform {

/// Draws `width` rings of one-pixel edges: left and top in `topLeft`, right and bottom in
/// `bottomRight`; the rectangle ends up inside the frame.
void DrawBevelFrame(graphics::TCanvas& canvas, host::TRect& rect, graphics::TColor topLeft,
                    graphics::TColor bottomRight, int32_t width);

/// A windowless area that hands its canvas to OnPaint.
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* owner);
    const char* ClassName() const override;
    TNotifyEvent OnPaint;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void Paint() override;
};

/// A picture, centred or stretched with the bitmap library's resampling.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    const char* ClassName() const override;

    graphics::TPicture& Picture() { return m_picture; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return m_center; }
    void SetCenter(bool value);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    /// Drawn instead of the picture when set (not owned).
    graphics::TGraphic* Icon = nullptr;
    /// Where the picture goes: the client area when stretched, else its own size (centred or at 0, 0).
    host::TRect DestRect();
    void PictureChanged();
    bool Drawing() const { return m_drawing; }
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void Paint() override;

private:
    graphics::TPicture m_picture;
    bool m_autoSize = false, m_center = false, m_stretch = false, m_transparent = false;
    bool m_drawing = false;
};

enum class TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsRect };
/// Whether a bevel's lines look cut into the face or raised from it.
enum class TBevelStyle : uint8_t { bsLowered, bsRaised };

/// Etched lines and frames.
class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* owner);
    const char* ClassName() const override;
    TBevelStyle Style = TBevelStyle::bsLowered;
    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape value);
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void Paint() override;

private:
    TBevelShape m_shape = TBevelShape::bsBox;
};

enum class TPanelBevel : uint8_t { bvNone, bvLowered, bvRaised };
using enum TPanelBevel;

/// A container framed by raised or lowered bevels, with an optional centred caption.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);
    const char* ClassName() const override;

    TPanelBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TPanelBevel value);
    TPanelBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TPanelBevel value);
    int32_t BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int32_t value);
    int32_t BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int32_t value);
    uint8_t BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(uint8_t value);

    void AlignControls(TControl* changed, host::TRect& rect) override;
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    TPanelBevel m_bevelInner = bvNone;
    TPanelBevel m_bevelOuter = bvRaised;
    int32_t m_bevelWidth = 1;
    int32_t m_borderWidth = 0;
    uint8_t m_borderStyle = 0;
};

} // namespace platform
