#include "shell/bars/TCommandBarBand.h"

#include "platform/controls/TAdvComboBox.h"
#include "platform/ui/TControlCanvas.h"
#include "shell/bars/ButtonTint.h"
#include "shell/bars/ComboPreview.h"
#include "shell/bars/TCommandBar.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>

namespace shell {

namespace {
/// The band's edge colour.
constexpr host::TColorRef BandEdge = 0x00D0D0D0;
constexpr int32_t StandardBars = 7, UserBarsEnd = 10;
/// The buttons whose face opens a menu that a command reaching them drops (the colour buttons
/// among them run their command instead).
constexpr int32_t InvokedMenus[] = {4040, 8127, 9235, 15640, 15940, 15950, 16170};
} // namespace

TCommandBarBand::TCommandBarBand(platform::TComponent* owner) : platform::TCustomControl(owner)
{
    SetAlign(platform::alTop);
    for (int32_t i = 0; i < BarCount; ++i) {
        m_bars[size_t(i)] = new TCommandBar(this, i);
        m_bars[size_t(i)]->SetParent(this);
        m_bars[size_t(i)]->SetVisible(false);
    }
}

TCommandBarBand::~TCommandBarBand() = default;

const char* TCommandBarBand::ClassName() const
{
    return "TCommandBarBand";
}

uint32_t TCommandBarBand::DefaultVisibleMask(const TToolbarSettings& settings)
{
    uint32_t mask = 0;
    for (int32_t i = 0; i < UserBarsEnd; ++i)
        if (!settings.HiddenBars[size_t(i)] && (i < StandardBars || !settings.GetBarCommands(i).empty()))
            mask |= 1u << i;
    if (!settings.HiddenBars[HelpBarIndex])
        mask |= 1u << HelpBarIndex;
    return mask;
}

void TCommandBarBand::Fill(const TToolbarSettings& settings, uint32_t visible, int32_t width)
{
    m_visible = visible & ~(1u << DocumentBarIndex);
    const TButtonMetrics metrics = settings.Metrics();
    m_border = metrics.BorderWidth;
    SetComboPreviewsOn(settings.Previews);
    int32_t height = 0;
    // Every bar is filled, shown or not, so that showing one later needs no refill.
    for (int32_t i = 0; i < BarCount; ++i) {
        if (i == DocumentBarIndex)
            continue;
        TCommandBar& bar = *m_bars[size_t(i)];
        bar.Brightness = settings.Brightness;
        bar.HintStyle = i == HelpBarIndex ? 0 : settings.HintStyle;
        m_lengths[size_t(i)] = settings.GetBarWidth(i, 0);
        bar.FillCommands(settings.GetBarCommands(i), metrics, settings.Rows, m_lengths[size_t(i)],
                         i != HelpBarIndex,
                         [&settings, i](int32_t command) { return settings.GetComboWidth(i, command); });
        if (m_visible & (1u << i))
            height = std::max(height, bar.Height());
    }
    SetBounds(Left(), Top(), width, height + m_border);
    Arrange();
}

void TCommandBarBand::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    const bool resized = width != Width();
    platform::TCustomControl::SetBounds(left, top, width, height);
    if (resized)
        Arrange();
}

void TCommandBarBand::Arrange()
{
    const int32_t available = Width();
    int32_t position = 0;
    bool full = false;
    const bool help = m_visible & (1u << HelpBarIndex);
    const int32_t helpLength = help ? m_lengths[HelpBarIndex] : 0;
    for (int32_t i = 0; i < BarCount; ++i) {
        TCommandBar& bar = *m_bars[size_t(i)];
        if (!(m_visible & (1u << i)) || i == HelpBarIndex) {
            if (i != HelpBarIndex)
                bar.SetVisible(false);
            continue;
        }
        const int32_t length = m_lengths[size_t(i)];
        full = full || position + length > available - (help ? helpLength - m_border : 0);
        if (full) {
            bar.SetVisible(false);
            continue;
        }
        bar.SetBounds(position, 0, length, bar.Height());
        bar.SetVisible(true);
        position += length - m_border;
    }
    if (help) {
        // The help bar ends at the band's right edge, its buttons there.
        TCommandBar& bar = *m_bars[HelpBarIndex];
        const int32_t left = std::max(position, available - helpLength);
        bar.SetBounds(left, 0, std::min(helpLength, available - left), bar.Height());
        bar.SetVisible(left < available);
    }
    Invalidate();
}

void TCommandBarBand::RefreshAllBars()
{
    for (TCommandBar* bar : m_bars)
        if (bar->Visible())
            bar->RefreshState();
}

void TCommandBarBand::HideAllOverflows()
{
    for (TCommandBar* bar : m_bars)
        if (bar->IsOverflowShown())
            bar->HideOverflow();
}

bool TCommandBarBand::InvokeToolbarCommand(int32_t command)
{
    if (!GetCommandManager().IsEnabled(command))
        return false;
    for (TCommandBar* bar : m_bars) {
        if (!bar->Visible())
            continue;
        TCommandBar* holder = bar;
        int32_t item = bar->ItemOfCommand(command);
        if (item < 0) {
            TCommandBar* overflow = bar->OverflowBar();
            if (!overflow || (item = overflow->ItemOfCommand(command)) < 0)
                continue;
            bar->ShowOverflow();
            holder = overflow;
        }
        if (platform::TAdvComboBox* box = holder->ComboBox(command)) {
            box->SetFocus();
            box->SetDroppedDown(true);
        } else if (std::find(std::begin(InvokedMenus), std::end(InvokedMenus), command) !=
                   std::end(InvokedMenus)) {
            holder->DropDown(item);
        } else {
            GetCommandManager().Execute(command);
        }
        return true;
    }
    return false;
}

void TCommandBarBand::Paint()
{
    platform::TControlCanvas& canvas = Canvas();
    const host::TRect client = GetClientRect();
    const TPixel face = BarFaceColor(LightInterfaceColor);
    canvas.FillRectColor(ColorRefOfPixel(face), client);
    canvas.FillRectColor(BandEdge, {0, client.Bottom - m_border, client.Right, client.Bottom});
}

} // namespace shell
