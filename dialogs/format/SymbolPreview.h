#pragma once

// The magnified view of the symbols dialog's current character: a small borderless window over the
// map's current cell, five thirds of a cell each way, showing the glyph large in the highlight
// colours. It never takes the focus; the presses it receives belong to the map under it.

#include "host/base/Geometry.h"
#include "platform/ui/TForm.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class TPaintBox;
}
namespace graphics {
class TCanvas;
}

namespace dialogs {

class TSymbolLargePreviewForm : public platform::TForm {
public:
    /// The glyph's size in the magnified view.
    static constexpr int32_t GlyphPoints = 27;

    explicit TSymbolLargePreviewForm(platform::TComponent* owner);
    const char* ClassName() const override { return "TSymbolLargePreviewForm"; }

    /// Where the view goes for a cell at `cell` (screen coordinates): a third of a cell up and left
    /// of it, five thirds of the cell wide and high.
    static host::TRect PlaceOver(const host::TRect& cell);
    /// Shows `code` of `font` over a cell (screen coordinates) without activating the window.
    void ShowOver(const host::TRect& cell, std::u16string_view font, char16_t code);
    void HidePreview();
    bool Shown() const;
    char16_t Code() const { return m_code; }
    const std::u16string& FontName() const { return m_font; }
    /// The cell the view stands over, in the view's own coordinates.
    host::TRect CellArea() const;

    void Paint(graphics::TCanvas& canvas, int32_t width, int32_t height) const;

    /// A mouse event over the view, handed on in screen coordinates (the map's): a press, a move
    /// with the shift state, a release.
    std::function<void(platform::TShiftState shift, host::TPoint screen)> OnPress, OnMove, OnRelease;

private:
    platform::TPaintBox* m_box = nullptr;
    std::u16string m_font;
    char16_t m_code = 0;
};

} // namespace dialogs
