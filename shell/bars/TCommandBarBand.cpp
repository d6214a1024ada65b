/*
 * Lines up a fixed array of command bars along the top or one side of a window. A fill passes the
 * settings to the bars and records their lengths, then Arrange hands those lengths, the visible
 * mask and the first shown bar to ArrangeBand and applies the places it returns. Scrolling,
 * resizing and showing a bar all end in Arrange, so m_firstShown and m_scrolling always follow
 * from its last run. A bar's bit in m_visible says it is wanted, while its control's Visible()
 * says it has a place now; command dispatch relies on that difference.
 */
#include "shell/bars/TCommandBarBand.h"
#include "platform/ui/InterfaceLook.h"
#include "shell/bars/ToolbarCustomisation.h"
#include "shell/mainwindow/PersonalizeHost.h"

#include "graphics/Canvas.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/ui/TControlCanvas.h"
#include "shell/bars/BandScrolling.h"
#include "shell/bars/BarContextMenus.h"
#include "shell/bars/ButtonTint.h"
#include "shell/bars/ComboPreview.h"
#include "shell/bars/TCommandBar.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>

namespace shell {

namespace {
// Bars 0 to 6 are the standard ones and 7 to 9 the user's.
constexpr int32_t StandardBars = 7, UserBarsEnd = 10;
/// The bars shown for what is selected run from here to the help bar.
constexpr int32_t FirstContextualBar = 10;
/// The scroll buttons' size at 96 dots per inch.
constexpr int32_t ScrollButtonSize = 24;
/// The buttons whose face opens a menu that a command reaching them drops (the colour buttons
/// among them run their command instead).
constexpr platform::TCommandId InvokedMenus[] = {
    platform::TCommandId::ChangeCase,       platform::TCommandId::SplitOptions,
    platform::TCommandId::SpaceBeforeAfter, platform::TCommandId::ChangeSectionBreak,
    platform::TCommandId::TableInsertMenu,  platform::TCommandId::TableSelectMenu,
    platform::TCommandId::CellAlignment};
} // namespace

// All the bars are created here, hidden, so the entries of m_bars can be used without null checks;
// the first Arrange decides which of them show.
TCommandBarBand::TCommandBarBand(platform::TComponent* owner) : platform::TCustomControl(owner)
{
    SetAlign(platform::alTop);
    for (int32_t i = 0; i < BarCount; ++i) {
        m_bars[size_t(i)] = new TCommandBar(this, i);
        m_bars[size_t(i)]->SetParent(this);
        m_bars[size_t(i)]->SetVisible(false);
    }
    AttachBandContextMenu(*this);
}

TCommandBarBand::~TCommandBarBand()
{
    // Ends floating while the band and its bars are still whole, before the base class is torn
    // down.
    SetFloating(false, 0);
}

const char* TCommandBarBand::ClassName() const
{
    return "TCommandBarBand";
}

// Standard bars count unless hidden, user bars must also hold commands, and contextual bars are
// left out. With nothing hidden and commands on user bar 8 alone, the mask is 0x7F | 0x100 = 0x17F
// plus the help bar's bit.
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

// Sets m_side and m_border before its callers set the band's bounds, because SetBounds, TopHeight
// and BandInput read them. It places nothing itself: Fill and FillSide arrange afterwards.
void TCommandBarBand::FillBars(const TToolbarSettings& settings, uint32_t visible, bool side)
{
    m_side = side;
    m_style = settings.Style;
    // The document tab bar's place is shown by the main window, not by the settings.
    m_visible = (visible & ~(1u << DocumentBarIndex)) | (m_visible & (1u << DocumentBarIndex));
    const TButtonMetrics metrics = settings.Metrics();
    m_metrics = metrics;
    // The rows are stored first because the side length below uses them: 2 rows with a button
    // width of 24, margin 2 and border 1 give 2 * 26 + 2 + 1 = 55 pixels.
    m_documentBarRows = side ? settings.GetSideBarRows(DocumentBarIndex) : settings.Rows;
    // Across the top the document bar's place has its own width; down a side, its rows' height.
    m_lengths[DocumentBarIndex] = side ? m_documentBarRows * (metrics.ButtonWidth + metrics.Margin) +
                                             metrics.Margin + metrics.BorderWidth
                                       : settings.GetBarWidth(DocumentBarIndex, 0);
    m_border = metrics.BorderWidth;
    SetComboPreviewsOn(settings.Previews);
    const int32_t sideWidth = side ? settings.GetSideBarWidth() : 0;
    // Every bar is filled, shown or not, so that showing one later needs no refill.
    for (int32_t i = 0; i < BarCount; ++i) {
        if (i == DocumentBarIndex)
            continue;
        TCommandBar& bar = *m_bars[size_t(i)];
        bar.Brightness = settings.Brightness;
        bar.Name = settings.ShowBarNames && i != HelpBarIndex ? std::u16string(BarName(i, settings.Style))
                                                              : std::u16string();
        bar.HintStyle = i == HelpBarIndex ? THintStyle::Concise : settings.HintStyle;
        // The side is taken from Align(), so a side band needs its alignment before it is filled;
        // anything but alRight counts as left.
        bar.Placement = !side                          ? TBarPlacement::Top
                        : Align() == platform::alRight ? TBarPlacement::Right
                                                       : TBarPlacement::Left;
        bar.Contextual = i >= FirstContextualBar && i < HelpBarIndex;
        bar.SideOverflowWidth = settings.DefaultBarWidth(i);
        const int32_t width = side ? sideWidth : settings.GetBarWidth(i, 0);
        // The width callback holds the settings by reference, so it may be called only while they
        // are alive. The bar's height is known once this returns, which is why the side length is
        // read after it.
        bar.FillCommands(settings.GetBarCommands(i), metrics,
                         side ? settings.GetSideBarRows(i) : settings.Rows, width, i != HelpBarIndex,
                         [&settings, i](int32_t command) { return settings.GetComboWidth(i, command); });
        // At a side a bar's length is its height.
        m_lengths[size_t(i)] = side ? bar.Height() : width;
    }
}

void TCommandBarBand::Fill(const TToolbarSettings& settings, uint32_t visible, int32_t width)
{
    FillBars(settings, visible, false);
    SetBounds(Left(), Top(), width, TopHeight());
    // SetBounds arranges only when the width changed; without this call a refill at the same width
    // would leave the bars at their old places.
    Arrange();
}

// Reads the bars' current heights, so they must be filled first. Shown bars of 28 and 54 pixels
// with a border of 1 give 55; with no bar shown only the border remains.
int32_t TCommandBarBand::TopHeight() const
{
    int32_t height = 0;
    for (int32_t i = 0; i < BarCount; ++i)
        if (i != DocumentBarIndex && (m_visible & (1u << i)))
            height = std::max(height, m_bars[size_t(i)]->Height());
    return height + m_border;
}

void TCommandBarBand::ShowBar(int32_t index, bool shown)
{
    if (index < 0 || index >= BarCount || index == DocumentBarIndex)
        return;
    const uint32_t bit = 1u << index;
    m_visible = shown ? m_visible | bit : m_visible & ~bit;
    // The overflow window is separate from the bar, so it is closed explicitly when its bar goes.
    if (!shown)
        m_bars[size_t(index)]->HideOverflow();
    // At the top a change of height alone does not make SetBounds arrange, so the call below is
    // still needed. At a side the band's height does not depend on its bars.
    if (!m_side && TopHeight() != Height())
        SetBounds(Left(), Top(), Width(), TopHeight());
    Arrange(shown ? index : -1);
}

// Takes the band's width from the settings but keeps its height, which limits how many bars fit
// before scrolling starts.
void TCommandBarBand::FillSide(const TToolbarSettings& settings, uint32_t visible)
{
    FillBars(settings, visible, true);
    SetBounds(Left(), Top(), settings.GetSideBarWidth() + m_border, Height());
    Arrange();
}

void TCommandBarBand::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Only the dimension along the band moves bars, and it has to be compared before the base call
    // changes it. Arrange sets the bounds of the children, not of the band, so this does not
    // recurse.
    const bool resized = m_side ? height != Height() : width != Width();
    platform::TCustomControl::SetBounds(left, top, width, height);
    if (resized)
        Arrange();
}

// Shared by Arrange and Scroll so that both work from the same measures. With a width of 1000, a
// document bar of 300 and a border of 1, the other bars get a length of 701, and Arrange puts the
// document bar at 701 - 1 = 700, ending exactly at 1000.
TBandInput TCommandBarBand::BandInput() const
{
    TBandInput input;
    input.Lengths = m_lengths;
    input.Visible = m_visible;
    input.Length = m_side ? Height() : Width();
    input.Border = m_border;
    // At a side the buttons keep clear of the border too.
    input.ButtonSize = graphics::ScaleFrom96DPI(ScrollButtonSize) + (m_side ? m_border : 0);
    input.FirstShown = m_firstShown;
    if (DocumentBarShown()) {
        // The document tab bar keeps its place at the band's end: the others share the rest.
        input.Visible &= ~(1u << DocumentBarIndex);
        input.Length = input.Length - DocumentBarLength() + m_border;
    }
    return input;
}

void TCommandBarBand::Arrange(int32_t requested)
{
    // Along the band's length: its width at the top, its height at a side, where the bars are
    // stacked in index order (the help bar last).
    TBandInput input = BandInput();
    input.Requested = requested;
    const TBandPlaces places = ArrangeBand(input);
    // Kept for the next BandInput, so a later resize or refill starts from the same scroll
    // position.
    m_firstShown = places.FirstShown;
    m_scrolling = places.Scrolling;
    // A band at the right has its edge on the left.
    const int32_t across = m_side && Align() == platform::alRight ? m_border : 0;
    // The document tab bar's place starts where the other bars' length ends.
    const int32_t documentBar = input.Length - m_border;
    for (int32_t i = 0; i < BarCount; ++i) {
        TCommandBar& bar = *m_bars[size_t(i)];
        const int32_t position = places.Position[size_t(i)];
        // Handled before the position is looked at, because BandInput removed this bar from the
        // mask given to ArrangeBand.
        if (i == DocumentBarIndex && DocumentBarShown()) {
            if (m_side)
                bar.SetBounds(across, documentBar, Width() - m_border, DocumentBarLength());
            else
                bar.SetBounds(documentBar, 0, DocumentBarLength(), DocumentBarHeight());
            bar.SetVisible(true);
            continue;
        }
        // The bar has no place now, but its bit in m_visible stays set, so it can come back when
        // the band scrolls or grows.
        if (position < 0) {
            bar.SetVisible(false);
            continue;
        }
        const int32_t extent = places.Extent[size_t(i)];
        if (m_side) {
            bar.SetBounds(across, position, Width() - m_border, extent);
        } else {
            // With a length of 1000 and a help bar 200 wide, a position of 650 moves right to 800,
            // while 850 stays, so the help bar never overlaps the bars before it. While scrolling
            // it keeps its place in the sequence.
            int32_t left = position;
            if (i == HelpBarIndex && !m_scrolling) // its buttons at the right end, before the document bar
                left = std::max(position, input.Length - extent);
            bar.SetBounds(left, 0, extent, bar.Height());
        }
        bar.SetVisible(true);
    }
    // Both buttons are made together on the first need and then kept, so testing m_back covers
    // m_on as well.
    if (m_scrolling && !m_back) {
        m_back = new TBandScrollButton(*this, true);
        m_on = new TBandScrollButton(*this, false);
    }
    if (m_back) {
        // The forward button stands at the end of the bars' length, before the document bar.
        const int32_t size = graphics::ScaleFrom96DPI(ScrollButtonSize);
        if (m_side) {
            // Centres the buttons across the band: a width of 61 with a border of 1 and a size of
            // 24 gives (61 - 1 - 24) / 2 = 18. The lower limit of 0 keeps them from starting
            // outside a band narrower than the button.
            const int32_t left = across + std::max(0, (Width() - m_border - size) / 2);
            m_back->SetBounds(left, 0, size, size);
            m_on->SetBounds(left, input.Length - size, size, size);
        } else {
            const int32_t top = std::max(0, (Height() - m_border - size) / 2);
            m_back->SetBounds(0, top, size, size);
            m_on->SetBounds(input.Length - size, top, size, size);
        }
        m_back->SetEnabled(places.BackEnabled);
        m_on->SetEnabled(places.OnEnabled);
        m_back->SetVisible(m_scrolling);
        m_on->SetVisible(m_scrolling);
        m_back->Invalidate();
        m_on->Invalidate();
    }
    Invalidate();
}

void TCommandBarBand::Scroll(bool back)
{
    // The new first bar must be stored before Arrange, which reads it back through BandInput.
    // Arrange then gets no requested bar, so nothing pulls the view elsewhere.
    m_firstShown = ScrollBand(BandInput(), back);
    HideAllOverflows();
    Arrange();
}

// Goes by the control's visibility, not the mask, so bars scrolled out of view are skipped too.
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

// Searches the bars in index order and stops at the first that holds the command, either directly
// or in its overflow bar. A disabled command returns before anything is revealed, scrolled or
// opened.
bool TCommandBarBand::InvokeToolbarCommand(int32_t command)
{
    if (!GetCommandManager().IsEnabled(TCommandId(command)))
        return false;
    RevealFloating();
    for (int32_t index = 0; index < BarCount; ++index) {
        TCommandBar* bar = m_bars[size_t(index)];
        if (!(m_visible & (1u << index)) || index == DocumentBarIndex)
            continue;
        // The bar's bit is set at this point, so an invisible control means that Arrange found no
        // place for it.
        const bool scrolledAway = !bar->Visible();
        // Checks that the bar holds the command before scrolling to it; otherwise the search would
        // move the band for bars that cannot serve it.
        if (scrolledAway &&
            (!m_scrolling || (bar->ItemOfCommand(command) < 0 &&
                              (!bar->OverflowBar() || bar->OverflowBar()->ItemOfCommand(command) < 0))))
            continue;
        if (scrolledAway)
            Arrange(index); // the bar scrolled out of view comes in
        TCommandBar* holder = bar;
        int32_t item = bar->ItemOfCommand(command);
        if (item < 0) {
            TCommandBar* overflow = bar->OverflowBar();
            if (!overflow || (item = overflow->ItemOfCommand(command)) < 0)
                continue;
            // The window opens before the item is used, since the focus, the list or the menu
            // below belongs to a control inside it. From here on the holder is the overflow bar,
            // and the item index refers to that bar.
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
            GetCommandManager().Execute(TCommandId(command));
        }
        return true;
    }
    return false;
}

void TCommandBarBand::Paint()
{
    platform::TControlCanvas& canvas = Canvas();
    const host::TRect client = GetClientRect();
    const TPixel face = BarFaceColor(BarInterfaceColor());
    canvas.FillRectColor(ColorRefOfPixel(face), client);
    // The edge towards the documents.
    if (!m_side)
        canvas.FillRectColor(BandColor, {0, client.Bottom - m_border, client.Right, client.Bottom});
    else if (Align() == platform::alRight)
        canvas.FillRectColor(BandColor, {0, 0, m_border, client.Bottom});
    else
        canvas.FillRectColor(BandColor, {client.Right - m_border, 0, client.Right, client.Bottom});
    // Drawn last so that the frame lies over the face and the edge strip.
    if (PersonalizeHighlight() & PersonalizeHighlightBits::Toolbars)
        platform::PaintBarHighlightFrame(canvas, client, graphics::ScreenPixelsPerInch());
}

TBandScrollButton::TBandScrollButton(TCommandBarBand& band, bool back)
    : platform::TCustomControl(&band), m_band(band), m_back(back)
{
    SetParent(&band);
}

const char* TBandScrollButton::ClassName() const
{
    return "TBandScrollButton";
}

// Checks the enabled state itself, so a click on a greyed button leaves the band where it is.
void TBandScrollButton::Click()
{
    platform::TCustomControl::Click();
    if (Enabled())
        m_band.Scroll(m_back);
}

void TBandScrollButton::Paint()
{
    platform::TControlCanvas& canvas = Canvas();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(ColorRefOfPixel(BarFaceColor(BarInterfaceColor())), client);
    // A triangle pointing back or on (left and right at the top, up and down at a side), grey when
    // it cannot scroll.
    const host::TColorRef ink = Enabled() ? 0x00404040 : 0x00B0B0B0;
    // The triangle is built from one-pixel strips that widen by a pixel on each side per step from
    // the tip. In a 24 by 24 button half is 6, so the back arrow's tip is at 12 - 3 = 9 and its
    // base, 13 pixels wide, at 15; the forward arrow runs from 15 down to 9.
    const bool down = m_band.AtSide();
    const int32_t length = down ? client.Height() : client.Width();
    const int32_t middle = (down ? client.Width() : client.Height()) / 2;
    const int32_t half = std::max(2, (down ? client.Width() : client.Height()) / 4);
    const int32_t tip = m_back ? length / 2 - half / 2 : length / 2 + half / 2;
    for (int32_t d = 0; d <= half; ++d) {
        const int32_t along = m_back ? tip + d : tip - d;
        if (down)
            canvas.FillRectColor(ink, {middle - d, along, middle + d + 1, along + 1});
        else
            canvas.FillRectColor(ink, {along, middle - d, along + 1, middle + d + 1});
    }
}

} // namespace shell
