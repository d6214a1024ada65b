#pragma once

#include "platform/ui/TCustomControl.h"

#include <array>
#include <cstdint>
#include <functional>

namespace platform {

class TRadioButton;
class TTrackBar;
class TLabel;

/// The light and dark presets of the interface colour (red in the low byte).
extern const std::array<uint32_t, 7> LightInterfacePresets;
extern const std::array<uint32_t, 7> DarkInterfacePresets;

/// Lets the user pick the interface colour of the current colour mode: "Clair" and "Sombre", three
/// vertical track bars for red, green and blue within the light or the dark range, seven presets of each
/// kind and a preview. A click applies at once; a track bar applies 200 ms after its last move.
class TGUIColorPal : public TCustomControl {
public:
    explicit TGUIColorPal(TComponent* owner);
    ~TGUIColorPal() override;
    const char* ClassName() const override;

    /// The interface colour of the current colour mode.
    static uint32_t InterfaceColour();
    uint32_t LastLightColour() const { return m_lastLight; }
    uint32_t LastDarkColour() const { return m_lastDark; }
    bool PendingApply() const { return m_pendingApply; }
    TRadioButton* LightButton() const { return m_light; }
    TRadioButton* DarkButton() const { return m_dark; }
    TTrackBar* Bar(int channel) const { return m_bars[size_t(channel)]; }
    /// The boxes: 0 to 6 the light presets, 7 to 13 the dark ones, 14 the preview.
    host::TRect BoxRect(int index) const { return m_boxRects[size_t(index)]; }
    uint32_t BoxColour(int index) const;
    static constexpr int PreviewBox = 14;

    /// Sets the controls from the interface colour.
    void RefreshControls();
    /// A click on a box (a preset or the preview) picks its colour at once.
    void ClickBox(int index);
    /// Applies a pending colour once more than 200 ms passed since the last track-bar move; `now` in
    /// milliseconds of the tick clock.
    void Tick(uint64_t now);
    /// Applies a pending colour now.
    void ApplyPending();
    /// The milliseconds of the tick clock (tests replace it).
    std::function<uint64_t()> Clock;
    TNotifyEvent OnChange;
    /// Repainted after the colour was applied (not owned).
    TControl* LinkedControl = nullptr;

    void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    void CreateWnd() override;

private:
    void SetColour(uint32_t colour, uint64_t changeTime);
    void BarChanged(int channel);
    void PlaceControls();

    TRadioButton* m_light = nullptr;
    TRadioButton* m_dark = nullptr;
    std::array<TLabel*, 3> m_labels{};
    std::array<TTrackBar*, 3> m_bars{};
    std::array<host::TRect, 15> m_boxRects{};
    int m_hotBox = -1;
    uint32_t m_lastLight = 0xFFFFFF;
    uint32_t m_lastDark = 0x000000;
    bool m_enabled = true;
    bool m_pendingApply = false;
    uint64_t m_changeTime = 0;
};

} // namespace platform
