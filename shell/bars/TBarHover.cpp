/*
 * Decides, from a clock the caller passes in, when a bar's rich hint shows and when its overflow
 * window opens or closes. Both classes keep start times in which -1 means not running, and compare
 * them with the time of the current step. They touch no window themselves: the caller acts on the
 * bool or the action it gets back.
 */
#include "shell/bars/TBarHover.h"

#include "shell/bars/TToolbarSettings.h"

namespace shell {

int32_t RichHintDelayMs(THintStyle hintStyle)
{
    switch (hintStyle) {
    case THintStyle::Concise:
        return -1;
    case THintStyle::ConciseThenDetailed:
        return 3000;
    case THintStyle::Detailed:
        break;
    }
    return 500;
}

bool TBarHover::Enter(const TEnter& enter, int64_t nowMs)
{
    // Refused before anything changes, so a hover already recorded goes on.
    if (enter.MenuOrComboActive)
        return false;
    m_shown = false;
    m_startMs = -1;
    const int32_t delay = RichHintDelayMs(enter.HintStyle);
    if ((enter.Command == SeparatorCommand && !enter.Customising) || enter.MouseCaptured || delay < 0)
        return true;
    m_command = enter.Command;
    m_startMs = nowMs;
    m_delayMs = delay;
    return true;
}

void TBarHover::Leave()
{
    HideRichHint();
    m_command = 0;
}

void TBarHover::HideRichHint()
{
    m_shown = false;
    m_startMs = -1;
}

bool TBarHover::Tick(const TTick& tick, int64_t nowMs)
{
    if (m_startMs < 0 || m_shown)
        return m_shown;
    // An inactive program or a captured mouse leaves the start time alone: a hover from 1000 with
    // a delay of 500 can still show at the first step after the obstacle goes.
    if (nowMs - m_startMs < m_delayMs || !tick.ProgramActive || tick.MouseCaptured)
        return false;
    if (tick.MenuOrComboActive) {
        // Here the start time goes too, so the hint waits for a new Enter.
        HideRichHint();
        return false;
    }
    m_shown = true;
    return true;
}

TOverflowTracker::TAction TOverflowTracker::Tick(const TTick& tick, int64_t nowMs)
{
    // Tested before the closing conditions, so the selected bar's window stays open even under a
    // menu.
    if (tick.SelectedWhileCustomising) {
        m_hideTickMs = -1;
        if (m_open)
            return TAction::None;
        m_open = true;
        return TAction::Open;
    }
    if (tick.BarMenuOpen || tick.OwnerInactive) {
        m_showTickMs = m_hideTickMs = -1;
        if (!m_open)
            return TAction::None;
        SetClosed();
        return TAction::Close;
    }
    if (tick.MouseOverBar || (m_open && tick.MouseOverOverflow)) {
        m_hideTickMs = -1;
        if (m_open)
            return TAction::None;
        // The first tick over the bar notes the time; a later one opens.
        if (m_showTickMs < 0) {
            m_showTickMs = nowMs;
            return TAction::None;
        }
        if (tick.OtherBarMenuActive || tick.MouseCaptured || tick.DocumentBusy)
            return TAction::None;
        m_showTickMs = -1;
        m_open = true;
        return TAction::Open;
    }
    m_showTickMs = -1;
    if (!m_open || tick.MouseCaptured || tick.FocusInOverflow)
        return TAction::None;
    if (!tick.OtherBarMenuActive) {
        // With steps every 50 ms from 0, 200 is still below 201 and the window closes at 250. A
        // menu of another bar skips this wait.
        if (m_hideTickMs < 0)
            m_hideTickMs = nowMs;
        if (nowMs - m_hideTickMs < CloseDelayMs)
            return TAction::None;
    }
    SetClosed();
    return TAction::Close;
}

void TOverflowTracker::SetOpened()
{
    m_open = true;
    m_showTickMs = m_hideTickMs = -1;
}

void TOverflowTracker::SetClosed()
{
    m_open = false;
    m_showTickMs = -1;
    m_hideTickMs = -1;
}

} // namespace shell
