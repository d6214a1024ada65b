/*
 * Edits the interface colour held by the current colour mode and passes the result on with a
 * delay. Radio buttons, track bars and boxes all lead to SetColour, which writes the colour into
 * the shared mode state, brings the controls into line and marks it as pending. A window timer
 * drives Tick, which calls ApplyPending when the pause is over; closing the window or destroying
 * the control flushes what is left. The flag m_enabled is off while the controls are being set by
 * code, so that their events do not come back as user input.
 */
#include "platform/controls/TGUIColorPal.h"

#include "host/base/TickClock.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "graphics/Canvas.h"
#include "model/Units.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TTrackBar.h"
#include "platform/settings/ColorModes.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>

namespace platform {

using namespace graphics;

const std::array<uint32_t, 7> LightInterfacePresets = {0xFFFFFF, 0xFFD0D0, 0xD0FFD0, 0xA0FFFF,
                                                       0xD0D0FF, 0xFFFFB0, 0xC0C0C0};
const std::array<uint32_t, 7> DarkInterfacePresets = {0x505050, 0x483048, 0x304830, 0x202040,
                                                      0x204020, 0x402020, 0x202020};

namespace guicolordetail {
constexpr uintptr_t ApplyTimer = 1;
constexpr uint64_t ApplyPause = 200;

// Channel 0 is red, 1 green and 2 blue: for 0xFFD0D0, channel 2 gives 0xFF.
static uint32_t Channel(uint32_t colour, int channel)
{
    return (colour >> (8 * channel)) & 0xFF;
}

static uint32_t WithChannel(uint32_t colour, int channel, uint32_t value)
{
    const uint32_t shift = uint32_t(8 * channel);
    // Clears the channel's eight bits and puts the new value there, leaving the others alone:
    // 0xFFD0D0 with channel 0 set to 0xA0 becomes 0xFFD0A0.
    return (colour & ~(0xFFu << shift)) | ((value & 0xFF) << shift);
}
} // namespace guicolordetail

TGUIColorPal::TGUIColorPal(TComponent* owner)
    : TCustomControl(owner), Clock([] { return host::TickCount64(); })
{
    m_light = new TRadioButton(this);
    m_light->SetParent(this);
    m_light->SetCaption("Clair");
    m_light->Font().SetStyle(fontstyle::Bold);
    // Returns to the last light colour seen rather than a fixed one. A change time of 0 asks for
    // applying at the next tick.
    m_light->OnClick = [this](TComponent*) {
        if (m_enabled)
            SetColour(m_lastLight, 0);
    };
    m_dark = new TRadioButton(this);
    m_dark->SetParent(this);
    m_dark->SetCaption("Sombre");
    m_dark->Font().SetStyle(fontstyle::Bold);
    m_dark->OnClick = [this](TComponent*) {
        if (m_enabled)
            SetColour(m_lastDark, 0);
    };
    static const char* const captions[] = {"R", "V", "B"};
    for (int channel = 0; channel < 3; ++channel) {
        TLabel* label = new TLabel(this);
        label->SetParent(this);
        label->SetCaption(captions[channel]);
        label->SetAlignment(TAlignment::taCenter);
        label->Font().SetStyle(fontstyle::Bold);
        label->Font().SetSize(10);
        m_labels[size_t(channel)] = label;
        TTrackBar* bar = new TTrackBar(this);
        bar->SetOrientation(trVertical);
        bar->SetParent(this);
        // The channel is captured by value, since the loop variable is gone when the bar moves.
        bar->OnChange = [this, channel](TComponent*) {
            BarChanged(channel);
        };
        m_bars[size_t(channel)] = bar;
    }
    // The boxes and controls get their places first; RefreshControls then fills in the values from
    // the current mode and remembers its colour as the last light or dark one.
    PlaceControls();
    RefreshControls();
}

TGUIColorPal::~TGUIColorPal()
{
    // The window goes with the base class, after this class's handlers are gone: a pending colour is
    // applied here.
    if (HasWindow())
        host::KillTimer(Handle(), guicolordetail::ApplyTimer);
    ApplyPending();
}

const char* TGUIColorPal::ClassName() const
{
    return "TGUIColorPal";
}

uint32_t TGUIColorPal::InterfaceColour()
{
    const TColorModeState& modes = ColorModes();
    // A mode index past the end falls back to the last mode. SetColour uses the same rule, so
    // reading and writing meet the same entry.
    return modes.Modes[std::min<size_t>(modes.Current, modes.Modes.size() - 1)].UIColor;
}

void TGUIColorPal::PlaceControls()
{
    auto scale = [](int32_t n) {
        return model::ScaleByUIFont(n);
    };
    // Everything below follows from these scaled sizes. The examples assume a scale of 1, with
    // size 232, margin 12 and box side 24.
    const int32_t size = scale(232), m = scale(12), s = scale(24);
    SetBounds(Left(), Top(), size, size);
    m_light->SetBounds(m, 3 * m + s, scale(70), scale(17));
    m_dark->SetBounds(m, size - 3 * m - s - scale(17), scale(70), scale(17));
    const int32_t bevelLeft = scale(85), bevelWidth = scale(135);
    const int32_t bevelHeight = size - 4 * m - 2 * s;
    const int32_t bevelTop = (size - bevelHeight) / 2;
    const int32_t column = scale(35);
    // Three columns leave four equal gaps: (135 - 3 * 35) / 4 gives 7, so the columns start at 92,
    // 134 and 176.
    const int32_t gap = (bevelWidth - 3 * column) / 4;
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t left = bevelLeft + gap + channel * (column + gap);
        m_labels[size_t(channel)]->SetBounds(left, bevelTop + scale(4), column, scale(17));
        m_bars[size_t(channel)]->SetBounds(left, bevelTop + scale(22), column, bevelHeight - scale(22));
    }
    // The presets in a row at the top (light) and the bottom (dark), right-aligned to the bevel's edge.
    const int32_t right = bevelLeft + bevelWidth;
    const int32_t rowWidth = right - m;
    // Seven boxes have six steps between them: (208 - 24) / 6 gives 30. Counting back from the
    // right edge leaves the rounding remainder at the left, with the boxes running from 16 to 196.
    const int32_t step = (rowWidth - s) / 6;
    for (int index = 0; index < 7; ++index) {
        const int32_t left = right - s - (6 - index) * step;
        m_boxRects[size_t(index)] = {left, m, left + s, m + s};
        m_boxRects[size_t(index + 7)] = {left, size - m - s, left + s, size - m};
    }
    const int32_t previewTop = 3 * m + s + scale(17) + m;
    const int32_t previewBottom = size - 3 * m - s - scale(17) - m;
    // The preview is the largest square that fits between the two radio buttons and left of the
    // bars, centred vertically. Here the height of 54 is smaller than the width of 61, so it
    // covers 12 to 66 across and 89 to 143 down.
    const int32_t previewSide = std::min(previewBottom - previewTop, bevelLeft - 2 * m);
    const int32_t previewLeft = m;
    const int32_t top = previewTop + (previewBottom - previewTop - previewSide) / 2;
    m_boxRects[PreviewBox] = {previewLeft, top, previewLeft + previewSide, top + previewSide};
}

uint32_t TGUIColorPal::BoxColour(int index) const
{
    if (index < 7)
        return LightInterfacePresets[size_t(index)];
    if (index < 14)
        return DarkInterfacePresets[size_t(index - 7)];
    return InterfaceColour();
}

void TGUIColorPal::RefreshControls()
{
    // The old value is restored at the end instead of true, so a refresh within another one does
    // not switch the events on too early.
    const bool saved = m_enabled;
    m_enabled = false;
    const uint32_t colour = InterfaceColour();
    const bool dark = IsDarkColour(colour);
    if (dark)
        m_lastDark = colour;
    else
        m_lastLight = colour;
    m_dark->SetChecked(dark);
    m_light->SetChecked(!dark);
    for (int channel = 0; channel < 3; ++channel) {
        TTrackBar* bar = m_bars[size_t(channel)];
        // A vertical track bar has its minimum at the top. Negated values therefore put the
        // brightest setting there: a channel of 208 stands at -208 between -255 and -160.
        const int32_t position = -int32_t(guicolordetail::Channel(colour, channel));
        if (dark)
            bar->SetParams(position, -80, -32);
        else
            bar->SetParams(position, -255, -160);
        bar->SetFrequency(dark ? 3 : 6);
    }
    Invalidate();
    m_enabled = saved;
}

void TGUIColorPal::SetColour(uint32_t colour, uint64_t changeTime)
{
    // Stored even when the colour stays the same. A click on the preview, which picks the present
    // colour, thus makes a pending track-bar change apply at the next tick.
    m_changeTime = changeTime;
    TColorModeState& modes = ColorModes();
    uint32_t& current = modes.Modes[std::min<size_t>(modes.Current, modes.Modes.size() - 1)].UIColor;
    if (current == colour)
        return;
    current = colour;
    // The mode already holds the new colour here, and the controls are refreshed from it. Only the
    // notice to the rest of the program waits.
    RefreshControls();
    m_pendingApply = true;
}

void TGUIColorPal::BarChanged(int channel)
{
    if (!m_enabled)
        return;
    // Undoes the sign used in RefreshControls and keeps the value within one byte.
    const int32_t value = std::clamp(-m_bars[size_t(channel)]->Position(), 0, 255);
    SetColour(guicolordetail::WithChannel(InterfaceColour(), channel, uint32_t(value)),
              std::max<uint64_t>(1, Clock()));
}

void TGUIColorPal::ClickBox(int index)
{
    if (m_enabled && index >= 0 && index <= PreviewBox)
        SetColour(BoxColour(index), 0);
}

void TGUIColorPal::Tick(uint64_t now)
{
    // A bar moved at 5000 is applied by the first tick after 5200, and every further change
    // restarts the pause.
    if (m_pendingApply && (m_changeTime == 0 || now > m_changeTime + guicolordetail::ApplyPause))
        ApplyPending();
}

void TGUIColorPal::ApplyPending()
{
    if (!m_pendingApply)
        return;
    // Cleared before anything is called, so a nested call does not apply twice, and a colour
    // chosen in a handler stays pending for a later tick.
    m_pendingApply = false;
    Services().InterfaceColourHost().ApplyInterfaceColour();
    TControlWatch watch(this);
    if (OnChange)
        OnChange(this);
    // OnChange may free this control, so LinkedControl is read only while it is alive.
    if (watch.Alive() && LinkedControl)
        LinkedControl->Invalidate();
}

void TGUIColorPal::CreateWnd()
{
    TCustomControl::CreateWnd();
    // The timer belongs to the window, so each new window starts its own. Its 10 ms period is only
    // how often the pause is checked.
    host::SetTimer(Handle(), guicolordetail::ApplyTimer, 10);
}

void TGUIColorPal::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case host::WM_TIMER:
        if (message.WParam == guicolordetail::ApplyTimer) {
            Tick(Clock());
            // The control may have been freed by a handler run from Tick, so nothing may follow
            // here.
            return;
        }
        break;
    case host::WM_DESTROY:
        host::KillTimer(Handle(), guicolordetail::ApplyTimer);
        // The pending colour is applied while the window still exists. The destructor's later call
        // then finds the flag cleared and does nothing.
        ApplyPending();
        break;
    case host::XM_MOUSELEAVE:
        if (m_hotBox >= 0) {
            m_hotBox = -1;
            Invalidate();
        }
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(message);
}

void TGUIColorPal::MouseMove(TShiftState shift, int32_t x, int32_t y)
{
    TCustomControl::MouseMove(shift, x, y);
    int hot = -1;
    for (int index = 0; index <= PreviewBox; ++index) {
        const host::TRect& r = m_boxRects[size_t(index)];
        // Right and bottom edges are exclusive, the same as when filling the rectangles.
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            hot = index;
    }
    // Repainting only when another box becomes hot keeps plain mouse movement from redrawing the
    // control.
    if (hot != m_hotBox) {
        m_hotBox = hot;
        Invalidate();
    }
}

void TGUIColorPal::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    TControlWatch watch(this);
    TCustomControl::MouseUp(button, shift, x, y);
    // The base class runs the mouse handlers, which may free the control; the boxes are read only
    // after this check.
    if (!watch.Alive() || button != TMouseButton::Left)
        return;
    for (int index = 0; index <= PreviewBox; ++index) {
        const host::TRect& r = m_boxRects[size_t(index)];
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
            ClickBox(index);
            return;
        }
    }
}

void TGUIColorPal::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.FillRectColor(TColor(InterfaceColors().Face), GetClientRect());
    const uint32_t current = InterfaceColour();
    auto frame = [&canvas](host::TRect r, uint32_t colour) {
        canvas.FillRectColor(TColor(colour), {r.Left, r.Top, r.Right, r.Top + 1});
        canvas.FillRectColor(TColor(colour), {r.Left, r.Bottom - 1, r.Right, r.Bottom});
        canvas.FillRectColor(TColor(colour), {r.Left, r.Top, r.Left + 1, r.Bottom});
        canvas.FillRectColor(TColor(colour), {r.Right - 1, r.Top, r.Right, r.Bottom});
    };
    for (int index = 0; index <= PreviewBox; ++index) {
        host::TRect r = m_boxRects[size_t(index)];
        const uint32_t colour = BoxColour(index);
        // The box shows the face colour derived from the preset, while the comparison below uses
        // the preset itself.
        canvas.FillRectColor(TColor(FaceColourOf(colour)), r);
        if (index != PreviewBox && colour == current) {
            // The current colour gets four nested one-pixel frames in red, as red is the low byte.
            // A box of 24 keeps a centre of 16.
            for (int k = 0; k < 4; ++k, r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1})
                frame(r, 0x0000FF);
        } else if (index != PreviewBox && index == m_hotBox) {
            frame(r, 0x0000FF);
        } else {
            // A light outline around dark colours and a darker one around light colours keep the
            // box's edge visible.
            frame(r, IsDarkColour(colour) ? 0xF0F0F0 : 0xA0A0A0);
        }
    }
}

} // namespace platform
