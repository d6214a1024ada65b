#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/TControl.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class THintWindow;
}

namespace docwindow {

class TDocForm;

/// How the document window scrolls: its two bars' ranges and steps, the thumb hint with the page
/// and its heading path, the browse buttons, the mouse wheel, and the pages laid out ahead of the
/// reader in idle time. The form owns it (`TDocForm::Scroll()`); the bars themselves are the form's.
class TDocFormScrolling {
public:
    explicit TDocFormScrolling(TDocForm& form);
    ~TDocFormScrolling();
    TDocFormScrolling(const TDocFormScrolling&) = delete;
    TDocFormScrolling& operator=(const TDocFormScrolling&) = delete;

    /// The thumb hint: the page it shows (0x80000000 none), its text and width high-water mark.
    int32_t ThumbHintPage = int32_t(0x80000000);
    std::string ThumbHintText;
    int32_t ThumbHintWidth = 0;
    /// The view was last scrolled by the wheel.
    bool ScrolledByWheel = false;

    void UpdateScrollPageSizes();
    /// The bars take the document's extent, origin and page sizes.
    void UpdateScrollRanges();

    void OnScrollBarScroll(platform::TComponent* bar);
    void OnThumbTrack();
    void OnThumbRelease();
    void OnScrollBarButton(uint8_t button);
    void OnScrollBarButtonHint(platform::TMessage& message);
    void OnMouseWheelEvent(platform::TShiftState shift, int32_t delta, int32_t direction, int32_t lines);

    /// Whether the pages below the view are laid out short of what the next scroll step down
    /// would lay out itself: two views below the view's bottom, and enough that the vertical
    /// bar's next page step stays short of nine tenths of its range.
    bool NeedsPagesAhead() const;
    /// Lays out one more page when the view needs pages ahead; false when it needs none (the
    /// timer then stops). Idle time calls it between scroll steps.
    bool LayOutPageAhead();
    /// Starts the look-ahead timer when the view needs pages ahead; its next tick waits for one
    /// more, so that pages are laid out only once the view has stayed put for a tick.
    void ScheduleLayOutAhead();
    /// The look-ahead timer runs.
    bool LayingOutAhead() const { return m_layOutAheadTimer; }
    /// One tick of the look-ahead timer.
    void LayOutAheadTick();
    /// The window goes, and its timers with it.
    void ForgetTimers() { m_layOutAheadTimer = false; }
    /// The form goes: the thumb hint's window goes first.
    void CloseThumbHint();

private:
    TDocForm& m_form;
    std::unique_ptr<platform::THintWindow> m_thumbHint;
    bool m_layOutAheadTimer = false;
    /// The view moved or was painted since the look-ahead timer's last tick.
    bool m_viewBusySinceTick = false;
};

} // namespace docwindow
