#pragma once

#include "host/base/Geometry.h"
#include "model/TDocPosition.h"
#include "model/TSection.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>

namespace docwindow {

class TDocForm;

/// Every value a ruler shows, taken from the document when it or the view changes; the ruler
/// paints from it alone.
struct TRulerSnapshot {
    model::TPageParams Page{};
    model::TDocPosition Caret{};
    /// The caret page's rectangle, view pixels.
    host::TRect PageRect{};
    int32_t Zoom = 0;
    host::TRect ViewRect{};
    host::TPoint ScrollOrigin{};
    uint8_t Unit = 0;
    bool PrintPreview = false;
};

/// Whether two snapshots show the same ruler of an orientation (0 horizontal, 1 vertical).
bool SameRuler(const TRulerSnapshot& a, const TRulerSnapshot& b, uint8_t orientation);

/// The rulers' program-wide snapshots, one per orientation, that the active window fills.
TRulerSnapshot& RulerSnapshot(uint8_t orientation);

/// One of the two rulers of a document window: 24 pixels along the top or the left edge of the
/// view, painted from its snapshot: the page bar with the margins.
class TRuler : public platform::TCustomControl {
public:
    explicit TRuler(platform::TComponent* owner);
    ~TRuler() override;
    const char* ClassName() const override;

    static constexpr int32_t Thickness = 24;

    /// 0 horizontal, 1 vertical.
    uint8_t Orientation = 0;
    TDocForm* Window = nullptr;
    /// What the ruler shows; painted at least once.
    const TRulerSnapshot& Shown() const { return m_shown; }
    bool Painted() const { return m_painted; }
    /// Takes a new snapshot; repaints only when it shows differently. True when it changed.
    bool Refresh(const TRulerSnapshot& snapshot);
    /// The page bar, ruler pixels: the page's extent along the ruler.
    host::TRect PageBar() const;
    /// The text area between the margins, ruler pixels.
    host::TRect TextArea() const;

    bool SetProperty(std::string_view name, const platform::TLayoutValue& value) override;

protected:
    void Paint() override;

private:
    TRulerSnapshot m_shown{};
    bool m_painted = false;
};

} // namespace docwindow
