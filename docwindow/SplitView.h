#pragma once

// The split view of a document window: the picture of the other view state beside the live pane,
// and the splitter between them.

#include "host/base/Geometry.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <memory>

namespace platform {
class THintWindow;
}

namespace docwindow {

class TDocForm;
class TPaneDropTarget;

/// The splitter's thickness at 96 dots per inch.
constexpr int32_t SplitterThickness = 4;
/// The ratio's range and step, in 1/10000 of the extent left for the panes.
constexpr int32_t MinSplitRatio = 2000, MaxSplitRatio = 8000, SplitRatioStep = 50;

/// A ratio rounded to the nearest step (halves up) and held in its range.
int32_t RoundSplitRatio(int64_t ratio);

/// The pane that shows the other view state's picture; a press or the wheel over it makes it live.
class TSVInactivePane final : public platform::TCustomControl {
public:
    explicit TSVInactivePane(platform::TComponent* owner, TDocForm& form);
    ~TSVInactivePane() override;
    const char* ClassName() const override;
    void Dispatch(platform::TMessage& message) override;

protected:
    void Paint() override;
    void CreateWindowHandle(const platform::TCreateParams& params) override;
    void DestroyWindowHandle() override;

private:
    TDocForm& m_form;
    std::unique_ptr<TPaneDropTarget> m_dropTarget;
};

/// The bar between the panes: dragged it changes their shares, double-clicked it ends the split.
class TSVResizer final : public platform::TCustomControl {
public:
    explicit TSVResizer(platform::TComponent* owner, TDocForm& form);
    ~TSVResizer() override;
    const char* ClassName() const override;
    void Dispatch(platform::TMessage& message) override;

    /// The ratio a drag offset gives (pixels along the drag axis from the splitter's place).
    int32_t RatioAtOffset(int32_t offset) const;
    /// Draws or erases the drag bar at an offset (a thin window over everything) and its hint.
    void ToggleDragBar(int32_t offset);
    bool Dragging() const { return m_dragging; }
    int32_t Offset() const { return m_offset; }
    /// The hint's text while the bar is drawn.
    const std::u16string& HintText() const { return m_hintText; }

protected:
    void Paint() override;

private:
    bool SideBySide() const;
    TDocForm& m_form;
    bool m_dragging = false;
    int32_t m_press = 0;
    int32_t m_offset = 0;
    bool m_drawn = false;
    std::u16string m_hintText;
    std::unique_ptr<platform::TCustomControl> m_bar;
    std::unique_ptr<platform::THintWindow> m_hint;
};

} // namespace docwindow
