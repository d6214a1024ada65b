/*
 * Sorts a combo box's notifications into real choices and cancelled ones, and shows a preview
 * window beside the open list. TAdvComboBox does the sorting in Dispatch: m_cancel marks a
 * cancelled list and, while set, keeps new text out of the edit part of a csDropDown box. Opening
 * and closing go out through OnListOpened and OnListClosed, which a TComboBoxHint takes over in
 * its constructor. Previews with an open list share one chain, walked by a single hook in the
 * application's OnIdle; a pass repaints a preview when the combo box's item has changed.
 */
#include "platform/controls/TAdvComboBox.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "model/Colors.h"
#include "platform/Services.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/TApp.h"

#include <algorithm>
#include <vector>

namespace platform {

using namespace host;

/// The sound event of a command-bar list that opens.
static constexpr int32_t AdvComboOpenSound = editing::Id(editing::TSoundId::ToolbarListOpen);

TAdvComboBox::TAdvComboBox(TComponent* owner) : TComboBox(owner) {}

TAdvComboBox::~TAdvComboBox() = default;

const char* TAdvComboBox::ClassName() const
{
    return "TAdvComboBox";
}

void TAdvComboBox::Dispatch(TMessage& message)
{
    if (message.Msg == XN_COMMAND) {
        switch (HighWordU(TLParam(message.WParam))) {
        case CBN_SELENDCANCEL:
            m_cancel = true;
            return;
        case CBN_SELCHANGE:
            // A change that follows a cancel is swallowed once and uses up the mark, so the next
            // real change gets through.
            if (m_cancel) {
                m_cancel = false;
                return;
            }
            // While the list is down this only reports a moving highlight; the inherited handling
            // must not take it for a choice.
            if (DroppedDown())
                return;
            break;
        case CBN_DROPDOWN: {
            m_cancel = false;
            Services().ShellHooks().PlaySoundEvent(AdvComboOpenSound);
            // Handlers run by the inherited dispatch may free this control, so OnListOpened is
            // touched only after the watch confirms it still exists.
            TControlWatch watch(this);
            TComboBox::Dispatch(message);
            if (watch.Alive() && OnListOpened)
                OnListOpened();
            return;
        }
        case CBN_CLOSEUP: {
            TControlWatch watch(this);
            // m_cancel is still set here and during the inherited dispatch, so texts that handlers
            // write to the edit part are refused until both are done.
            if (OnCloseUp)
                OnCloseUp(this);
            if (!watch.Alive())
                return;
            TComboBox::Dispatch(message);
            // The cancel guarded the typed text while the list closed; once it is closed the
            // program's texts show again (the bars show the font at the caret).
            if (watch.Alive())
                m_cancel = false;
            if (watch.Alive() && OnListClosed)
                OnListClosed();
            return;
        }
        default:
            break;
        }
    }
    TComboBox::Dispatch(message);
}

TLResult TAdvComboBox::ComboWndProc(TMessage& message, THwnd part, TWndProc previous)
{
    if (part == EditWindow() && message.Msg == WM_SETTEXT && Style() == csDropDown && m_cancel)
        return 0;
    // The key is swallowed after opening the list, so the selection stays where it was.
    // WM_SYSKEYDOWN covers the same keys with Alt held.
    if ((message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN) &&
        (message.WParam == vk::Up || message.WParam == vk::Down) && !DroppedDown()) {
        SetDroppedDown(true);
        return 0;
    }
    return TComboBox::ComboWndProc(message, part, previous);
}

// ---------------------------------------------------------------------------------------------
// TComboBoxHint

/// The previews in the idle chain. Each one leaves it when its list closes and when it is freed, so a
/// preview freed with its list open leaves nothing behind.
static std::vector<TComboBoxHint*>& ComboHintChain()
{
    // The vector is never deleted, so a preview destroyed during program exit can still erase
    // itself from it.
    static auto* chain = new std::vector<TComboBoxHint*>;
    return *chain;
}

// Set once and never cleared: a second hook would wrap the first and run the chain twice per idle
// call.
static bool g_comboHintIdleInstalled = false;

TComboBoxHint::TComboBoxHint(TAdvComboBox* combo, TPaintCallback paint, void* data, int32_t height,
                             int32_t width)
    : THintWindow(combo), m_combo(combo), m_paint(std::move(paint)), m_data(data), m_height(height),
      m_width(width)
{
    if (!m_combo)
        return;
    // Asks to be told when the combo box goes away; Notification then clears m_combo, so the
    // destructor won't reach into a freed control.
    m_combo->FreeNotification(this);
    m_combo->OnListOpened = [this] {
        ShowPreview();
    };
    m_combo->OnListClosed = [this] {
        HidePreview();
    };
}

TComboBoxHint::~TComboBoxHint()
{
    std::erase(ComboHintChain(), this);
    if (m_combo) {
        m_combo->RemoveFreeNotification(this);
        // Both callbacks captured this preview and would call into freed memory if the combo box
        // kept them.
        m_combo->OnListOpened = nullptr;
        m_combo->OnListClosed = nullptr;
    }
}

const char* TComboBoxHint::ClassName() const
{
    return "TComboBoxHint";
}

void TComboBoxHint::Notification(TComponent* component, TOperation operation)
{
    THintWindow::Notification(component, operation);
    if (component == m_combo && operation == TOperation::Remove) {
        m_combo = nullptr;
        std::erase(ComboHintChain(), this);
        m_inChain = false;
    }
}

TRect TComboBoxHint::PlacePreview(const TRect& combo, int32_t droppedWidth, int32_t width, int32_t height,
                                  const TRect& screen)
{
    // A combo box at 1500 to 1600 with a 200 wide list on a 0 to 1920 screen puts a 300 wide
    // preview at 1700. That would end at 2000, and the centre 1550 lies past 960, so it moves to
    // 1200. In the left half it stays on the right even when it overruns.
    int32_t left = combo.Left + droppedWidth;
    if (left + width > screen.Right && (combo.Left + combo.Right) / 2 > (screen.Left + screen.Right) / 2)
        left = combo.Left - width;
    const int32_t top = combo.Top + combo.Height();
    return {left, top, left + width, top + height};
}

// Needs a live m_combo; both callers check it first. A size measured here is kept, so PreviewSize
// reports the latest one.
void TComboBoxHint::Place()
{
    if (OnMeasure) {
        const TSize size = OnMeasure(m_combo->ItemIndex());
        m_width = size.Cx;
        m_height = size.Cy;
    }
    if (m_width <= 0 || m_height <= 0) {
        if (HasWindow())
            ShowWindow(Handle(), SW_HIDE);
        return;
    }
    const TPoint origin = m_combo->ClientToScreen({0, 0});
    const TRect comboRect{origin.X, origin.Y, origin.X + m_combo->Width(), origin.Y + m_combo->Height()};
    // Without a dropped width of its own, the list is taken to be as wide as the combo box.
    const int32_t dropped = m_combo->DroppedWidth() > 0 ? m_combo->DroppedWidth() : m_combo->Width();
    const TRect rect = PlacePreview(comboRect, dropped, m_width, m_height, ScreenArea());
    HandleNeeded();
    // SWP_NOACTIVATE leaves the activation where it is while the list is open. SWP_SHOWWINDOW also
    // brings back a window hidden earlier for an empty size.
    if (HasWindow())
        SetWindowPos(Handle(), HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void TComboBoxHint::ShowPreview()
{
    if (!m_combo)
        return;
    SetColor(
        graphics::TColor(model::ColorManager().ActivePalette().Color(model::ColorEntry::PageBackground)));
    Place();
    // Makes the first idle pass see a change for any item from 0 up. A paint before that pass
    // hands -1 to the callback.
    m_lastItem = -1;
    auto& chain = ComboHintChain();
    if (std::find(chain.begin(), chain.end(), this) == chain.end())
        chain.insert(chain.begin(), this);
    m_inChain = true;
    if (!g_comboHintIdleInstalled && HasApp()) {
        // The previews join the application's idle work in front of what was there before.
        g_comboHintIdleInstalled = true;
        std::function<void()> previous = App().OnIdle;
        App().OnIdle = [previous] {
            RunIdleChain();
            if (previous)
                previous();
        };
    }
}

void TComboBoxHint::HidePreview()
{
    std::erase(ComboHintChain(), this);
    m_inChain = false;
    if (HasWindow())
        ShowWindow(Handle(), SW_HIDE);
}

void TComboBoxHint::IdlePass()
{
    if (!m_combo)
        return;
    const int32_t item = m_combo->ItemIndex();
    if (item != m_lastItem) {
        m_lastItem = item;
        // Without OnMeasure the size can't change, so a repaint is enough.
        if (OnMeasure)
            Place();
        Invalidate();
    }
}

void TComboBoxHint::RunIdleChain()
{
    // A pass may open or close lists: walk a copy.
    const std::vector<TComboBoxHint*> chain = ComboHintChain();
    // An earlier pass may have freed a preview in the copy, so each pointer is looked up in the
    // live chain before it is used.
    for (TComboBoxHint* hint : chain)
        if (std::find(ComboHintChain().begin(), ComboHintChain().end(), hint) != ComboHintChain().end())
            hint->IdlePass();
}

size_t TComboBoxHint::IdleChainLength()
{
    return ComboHintChain().size();
}

void TComboBoxHint::Paint()
{
    if (!m_paint) {
        THintWindow::Paint();
        return;
    }
    Canvas().FillRectColor(Color(), GetClientRect());
    m_paint(this, m_lastItem, m_data);
}

} // namespace platform
