/*
 * Lays out, paints and runs a command bar; the bar inside its overflow window is of the same
 * class. FillCommands copies the command list, has it placed and hands what does not fit to that
 * inner bar; item indexes hold until the next fill. RefreshState updates the item states and combo
 * boxes. A window timer drives the hover and overflow trackers. A click acts on mouse up, by
 * executing a command or opening a drop-down. While customising, the mouse methods instead select
 * the bar and drag its items and edges.
 */
#include "shell/bars/TCommandBar.h"
#include "platform/ui/InterfaceLook.h"
#include "shell/bars/ToolbarCustomisation.h"
#include "shell/mainwindow/PersonalizeHost.h"

#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDibSection.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "host/window/WindowTypes.h"
#include "editing/Formatting.h"
#include "host/window/Input.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/controls/TColorPal.h"
#include "model/TCharFormat.h"
#include "shell/bars/ComboPreview.h"
#include "platform/controls/TRichViewer.h"
#include "platform/dialogs/ColorPalForms.h"
#include "host/window/Menu.h"
#include "platform/dialogs/Menus.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/THintWindow.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TControlCanvas.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/bars/BarDropDowns.h"
#include "shell/bars/BarItemDragging.h"
#include "shell/bars/BarNameLabel.h"
#include "shell/bars/BarsInternal.h"
#include "shell/bars/ButtonTint.h"
#include "shell/bars/CommandPicture.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/PopUpWindow.h"
#include "shell/bars/TExtCommandBarForm.h"
#include "shell/bars/ToolbarImages.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/TCommandManager.h"
#include "shell/menus/MenuResources.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>
#include <utility>

namespace shell {

using host::TRect;

namespace {

constexpr uintptr_t HoverTimerId = 1;
// One timer serves the rich hint and the overflow window, so a delay is noticed at the first step
// after it has run out, not at the exact moment.
constexpr uint32_t HoverTimerMs = 50;
/// The arrow glyph of split buttons.
constexpr int32_t ArrowGlyph = Id(TCommandId::SplitButtonArrowPicture);
/// The frame of a hot button, separators and the customisation marks.
constexpr host::TColorRef HotFrame = 0x00D7A04C, SeparatorColor = 0x00C8C8C8, DropMark = 0x00000000;
/// State frames: pressed or dragged, the inner frame of a pressed hot button, checked; the format
/// painter's marks; the selected bar's resizable edge while customising; the colour bar's frame.
constexpr host::TColorRef PressedFrame = 0x008B0000, PressedInnerFrame = 0x00B07830,
                          CheckedFrame = 0x00B0B0B0, PainterFrame = 0x000000FF, ColourBarFrame = 0x00E2E2E2;
constexpr int32_t HighlightCommand = Id(TCommandId::Highlighting),
                  FontColourCommand = Id(TCommandId::FontColourMode);

/// The bar of the current colour under the picture of the highlight and font colour buttons:
/// hatched when there is no colour, black for the automatic font colour.
void PaintColourBar(platform::TControlCanvas& canvas, const TRect& image, int32_t command, uint32_t colour)
{
    const int32_t size = image.Width();
    // The bar is set in 24ths of the picture: at a size of 24 it spans 2 to 22 across and 18 to 22
    // down, and at 48 these numbers double.
    const TRect bar{image.Left + size * 2 / 24, image.Top + size * 18 / 24, image.Left + size * 22 / 24,
                    image.Top + size * 22 / 24};
    const bool none = colour == platform::ColorPalUnset ||
                      (colour == uint32_t(model::AutoColor) && command == HighlightCommand);
    if (!none) {
        canvas.FillRectColor(colour == uint32_t(model::AutoColor) ? 0x000000 : colour & 0xFFFFFF, bar);
    } else {
        canvas.FillRectColor(0xFFFFFF, bar);
        // Marks the pixels where x + y divides by 3, which gives diagonal lines. The sum uses
        // canvas coordinates, so the pattern's start shifts with the button's place.
        for (int32_t y = bar.Top; y < bar.Bottom; ++y)
            for (int32_t x = bar.Left; x < bar.Right; ++x)
                if ((x + y) % 3 == 0)
                    canvas.FillRectColor(0x808080, {x, y, x + 1, y + 1});
    }
    canvas.Brush().SetColor(ColourBarFrame);
    canvas.FrameRect(bar);
}

// Menu names by command. For a command missing here DropDownMenuName returns an empty view, and
// DropDown then opens something only for a colour button or one with a built drop-down. The names
// are literals, so the returned views stay valid.
constexpr std::pair<TCommandId, std::string_view> DropDownMenus[] = {
    {TCommandId::FileNew, "NEW"},
    {TCommandId::FileOpen, "OPEN"},
    {TCommandId::FileSaveAs, "SAVEDOCAS"},
    {TCommandId::SendByEmail, "EMAIL"},
    {TCommandId::Options, "SETTINGS"},
    {TCommandId::AutoCorrect, "AUTOCORRECT"},
    {TCommandId::AddToFavorites, "FAVORITES"},
    {TCommandId::EditPaste, "PASTEOPTIONS"},
    {TCommandId::CollectorStoresEverything, "CLIPPYBANKCOLLECTSDATA"},
    {TCommandId::InsertSpecialCharacter, "SYMBOL"},
    {TCommandId::InsertPicture, "INSPIC"},
    {TCommandId::InsertFile, "INSFILE"},
    {TCommandId::SelectAll, "SELECT"},
    {TCommandId::ChangeCase, "CASE"},
    {TCommandId::SplitOptions, "SPLITSETTINGS"},
    {TCommandId::SpaceBeforeAfter, "SPACEBEFOREAFTER"},
    {TCommandId::TextLanguage, "LNGHIST"},
    {TCommandId::PastePicture, "PICLAYOUT"},
    {TCommandId::ReduceColours, "REDUCEPICTUREQUALITY"},
    {TCommandId::ChangeSectionBreak, "SECTBREAK"},
    {TCommandId::Sections, "INSSECTBREAK"},
    {TCommandId::EditFormatTemplate, "FMTPALEDIT"},
    {TCommandId::TableInsertMenu, "INSERTTABLEITEM"},
    {TCommandId::TableSelectMenu, "TABLESELECT"},
    {TCommandId::CellAlignment, "CELLALIGN"},
    {TCommandId::Help, "HELP"},
    {TCommandId::WebSite, "WEB"},
};

// For these buttons MouseUp opens the drop-down instead of calling Execute. UnderlineColour and
// CellShading have no row in DropDownMenus, so what they open depends on IsColourButton and
// HasBuiltDropDown.
constexpr TCommandId WholeButtonMenus[] = {
    TCommandId::ChangeCase,         TCommandId::SplitOptions,    TCommandId::SpaceBeforeAfter,
    TCommandId::UnderlineColour,    TCommandId::PastePicture,    TCommandId::ReduceColours,
    TCommandId::ChangeSectionBreak, TCommandId::Sections,        TCommandId::EditFormatTemplate,
    TCommandId::TableInsertMenu,    TCommandId::TableSelectMenu, TCommandId::CellAlignment,
    TCommandId::CellShading};

/// How many drop-downs of bars are showing (their menus and palettes run modal loops).
int32_t g_openDropDowns = 0;

// Counts a drop-down as open for the life of a scope, whichever return DropDown leaves by. It is a
// count and not a flag, so that one drop-down ending inside another does not clear the state.
// Copying is barred because a copy would lower the count without having raised it.
class TOpenDropDown {
public:
    TOpenDropDown() { ++g_openDropDowns; }
    ~TOpenDropDown() { --g_openDropDowns; }
    TOpenDropDown(const TOpenDropDown&) = delete;
    TOpenDropDown& operator=(const TOpenDropDown&) = delete;
};

// One function shared by all bars, made on first use and empty until SetMenuTracker fills it;
// DropDown tests for that.
std::function<void(platform::TPopupMenu&, host::TPoint)>& MenuTracker()
{
    static std::function<void(platform::TPopupMenu&, host::TPoint)> tracker;
    return tracker;
}

/// The hint's text without its "^" markup, "^p" as a line end.
std::u16string PlainHintText(std::u16string_view text)
{
    std::u16string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "^" at the end, or before a character that is no known code, stays in the text. "a^pb"
        // becomes two lines, with both characters of the code skipped.
        if (text[i] == u'^' && i + 1 < text.size()) {
            platform::TRichFormat format;
            if (text[i + 1] == u'p') {
                plain += u'\n';
                ++i;
                continue;
            }
            if (platform::ApplyRichCode(text[i + 1], format)) {
                ++i;
                continue;
            }
        }
        plain += text[i];
    }
    return plain;
}

/// Room kept under an overflow window beside a bar at a side, at 96 dots per inch.
constexpr int32_t OverflowBottomRoom = 30;
/// An empty overflow window at a side is as wide as the name label and this, at 96 dots per inch.
constexpr int32_t EmptyOverflowLabelRoom = 50;

/// At a side an overflow bar is as wide as its widest row: the right edge of its last item, its
/// margin and border.
int32_t NarrowedWidth(const TBarLayout& layout, const TButtonMetrics& metrics)
{
    // With no items this stays 0 and the width is just margin and border; FillCommands then widens
    // it when the bar has a name.
    int32_t right = 0;
    for (const TBarItemPlace& item : layout.Items)
        right = std::max(right, item.Left + item.Width);
    return right + metrics.Margin + metrics.BorderWidth;
}

/// The room a combo box keeps for its text beside its arrow: "10,5" and the edit field's frame and
/// margins in the interface font, whatever the size of the pictures.
constexpr int32_t ComboTextRoom = 44;
constexpr uint16_t KeyReturn = 13, KeyEscape = 27;

/// The width of a combo box: the one given, else its default for the metrics; never too narrow for
/// its arrow and a few characters.
int32_t ComboBoxWidth(int32_t command, const TButtonMetrics& metrics, const TCommandBar::TComboWidths& given)
{
    int32_t width = given ? given(command) : 0;
    if (width <= 0) {
        // Gives an index from 0 to 5: pictures of 20, 24 and 28 pixels give a size of 0, 1 and 2,
        // and larger ones stay at 2. The size is doubled, and 1 is added when the button is just 6
        // wider than its picture. A picture of 24 in a button of 30 gives 1 * 2 + 1 = 3.
        const int32_t size = std::clamp((metrics.ImageSize - 20) / 4, 0, 2);
        const bool reduced = metrics.ButtonWidth == metrics.ImageSize + 6;
        width = DefaultComboWidth96(command, size * 2 + (reduced ? 1 : 0));
    }
    const int32_t arrow = host::SystemMetrics().Metric(host::TSysMetric::VScrollWidth);
    // The floor holds for a given width as well as for a default one: with a scroll bar 17 wide,
    // no box is narrower than 61.
    return std::max(width, arrow + ComboTextRoom);
}

/// The focus goes back to the active document's window; with none, to the main window's document area.
void FocusActiveDocument()
{
    if (model::TDoc* doc = GetActiveDoc(); doc && doc->Window())
        doc->Window()->Activate();
    else if (TMainForm* main = GetMainForm())
        main->TakeKeyboardWithoutDocuments();
}

} // namespace

std::string_view DropDownMenuName(int32_t command)
{
    for (const auto& [id, name] : DropDownMenus)
        if (id == command)
            return name;
    return {};
}

bool OpensMenuOnClick(int32_t command)
{
    return std::find(std::begin(WholeButtonMenus), std::end(WholeButtonMenus), command) !=
           std::end(WholeButtonMenus);
}

// Replaces the tracker for every bar, as the function is shared; an empty one gives the menus back
// to Popup. A tracker gets the filled menu without a popup source, since DropDown returns before
// setting one.
void TCommandBar::SetMenuTracker(std::function<void(platform::TPopupMenu&, host::TPoint)> tracker)
{
    MenuTracker() = std::move(tracker);
}

TCommandBar::TCommandBar(platform::TComponent* owner, int32_t index)
    : platform::TCustomControl(owner), m_index(index)
{
    AttachItemDropping(*this);
}

TCommandBar::~TCommandBar()
{
    if (HasWindow())
        host::KillTimer(Handle(), HoverTimerId);
}

const char* TCommandBar::ClassName() const
{
    return "TCommandBar";
}

void TCommandBar::CreateWnd()
{
    platform::TCustomControl::CreateWnd();
    // The timer is tied to the window handle, so it is set here, where a remade window passes
    // again, and not in the constructor.
    if (HasWindow())
        host::SetTimer(Handle(), HoverTimerId, HoverTimerMs);
}

// Rebuilds the bar from a new list: copies it, lays it out, resets the item states, resizes the
// bar, moves the combo boxes and hands the rest to the overflow bar. `commands` must not point
// into this bar's own m_commands, which is overwritten. The inner call below keeps to that: its
// span lies in the outer bar's list and is copied into the inner bar's.
void TCommandBar::FillCommands(std::span<const int32_t> commands, const TButtonMetrics& metrics, int32_t rows,
                               int32_t width, bool hasOverflow, TComboWidths comboWidth)
{
    m_hover.HideRichHint();
    if (m_hint)
        m_hint->ReleaseHandle();
    m_commands.assign(commands.begin(), commands.end());
    m_metrics = metrics;
    const bool side = EffectivePlacement() != TBarPlacement::Top;
    // At a side the overflow bar's rows are as wide as the bar at the top, then it narrows.
    if (side && IsOverflowBar() && m_ownerBar->SideOverflowWidth > 0)
        width = m_ownerBar->SideOverflowWidth;
    TBarLayoutInput input;
    // The layout reads the stored copy, so the list positions it reports are indexes into
    // m_commands.
    input.Commands = m_commands;
    input.Rows = rows;
    input.WidthPx = width;
    input.Metrics = metrics;
    input.HasOverflow = hasOverflow && !IsOverflowBar();
    input.IsOverflowBar = IsOverflowBar();
    input.Customisable = true;
    input.SidePlacement = side;
    // Both captures refer to the caller's arguments, which is enough because `input` ends with
    // this call.
    input.ComboWidth = [&metrics, &comboWidth](int32_t command) {
        return ComboBoxWidth(command, metrics, comboWidth);
    };
    m_layout = LayoutBarItems(input);
    if (side && IsOverflowBar()) {
        width = NarrowedWidth(m_layout, metrics);
        // Never narrower than the name label joined below it and a button.
        if (!m_ownerBar->Name.empty())
            width = std::max(width, TCommandBarCatHintWindow::Get(m_ownerBar->Owner())
                                            .NaturalWidth(BarNameLabelText(m_ownerBar->m_index,
                                                                           m_ownerBar->Name, Customising)) +
                                        metrics.ButtonWidth);
    }
    // Old indexes mean nothing in the new layout. With the armed item cleared as well, a press
    // begun before a refill does nothing when the button is released.
    m_states.assign(m_layout.Items.size(), TItemState{});
    m_hot = m_armed = -1;
    SetBounds(Left(), Top(), width, m_layout.HeightPx.value_or(Height()));
    MakeComboBoxes();
    if (m_layout.OverflowFrom) {
        // The rest of the list goes to the overflow window, as wide as the bar.
        if (!m_overflow)
            m_overflow = new TExtCommandBarForm(*this);
        TCommandBar& inner = m_overflow->Bar();
        // These are set before the fill, because the label width worked out there depends on
        // Customising.
        inner.Brightness = Brightness;
        inner.HintStyle = HintStyle;
        inner.Customising = Customising;
        // The inner bar counts its positions afresh: with 12 commands and OverflowFrom at 9 it
        // gets the last three as 0 to 2. Passing false for hasOverflow, with unlimited rows, keeps
        // it from needing an overflow window of its own.
        inner.FillCommands(std::span<const int32_t>(m_commands).subspan(*m_layout.OverflowFrom), metrics,
                           UnlimitedRows, width, false, comboWidth);
    } else if (m_overflow && !m_overflow->Bar().Layout().Items.empty()) {
        // Everything fits now: the window is hidden and its bar emptied, but both are kept for the
        // next time the list runs over.
        HideOverflow();
        m_overflow->Bar().FillCommands({}, metrics, UnlimitedRows, width, false, comboWidth);
    }
    Invalidate();
}

// Null until the bar first needed an overflow window. Later the inner bar can exist without items,
// so RefreshState tests for both.
TCommandBar* TCommandBar::OverflowBar() const
{
    return m_overflow ? &m_overflow->Bar() : nullptr;
}

bool TCommandBar::IsOverflowShown() const
{
    return m_overflow && m_overflow->IsShowing();
}

// The one case in which an overflow window opens with nothing in it: its name label hangs on that
// window.
bool TCommandBar::KeepsEmptyOverflowOpen() const
{
    return Customising && SelectedForCustomising && !Name.empty();
}

// Opens the overflow window, or does nothing when the bar has no window or there is nothing to
// show. The order matters at the end: the name label is placed from the window's position, so the
// window has to be showing first.
void TCommandBar::ShowOverflow()
{
    if (!HasWindow() ||
        !(KeepsEmptyOverflowOpen() || (m_overflow && !m_overflow->Bar().Layout().Items.empty())))
        return;
    if (!m_overflow) {
        // The selected bar's name label shows while customising, joined to an empty window.
        m_overflow = new TExtCommandBarForm(*this);
        m_overflow->Bar().Customising = Customising;
        m_overflow->Bar().FillCommands({}, m_metrics, UnlimitedRows, Width(), false);
    }
    TOverflowPlaceInput place;
    host::GetWindowRect(Handle(), place.Bar);
    place.Placement = Placement;
    // At the top the window takes the bar's width; at a side that of its narrowed bar.
    place.Width = Placement == TBarPlacement::Top ? place.Bar.Width() : m_overflow->Bar().Width();
    place.Height = m_overflow->Bar().Height();
    place.Screen = platform::ScreenArea();
    place.BottomRoom = graphics::ScaleFrom96DPI(OverflowBottomRoom);
    place.NamesShown = !Name.empty();
    place.Empty = m_overflow->Bar().Layout().Items.empty();
    // The label is measured just for a named bar with an empty window, where no items give a
    // width.
    if (place.NamesShown && place.Empty)
        place.LabelWidth =
            TCommandBarCatHintWindow::Get(Owner()).NaturalWidth(BarNameLabelText(m_index, Name, Customising));
    place.LabelRoom = graphics::ScaleFrom96DPI(EmptyOverflowLabelRoom);
    m_overflow->ShowAt(OverflowWindowRect(place));
    ShowNameLabel();
    // Needed when the opening did not come from the timer: a tracker that believed the window
    // closed would not close it once the mouse is away.
    m_tracker.SetOpened();
}

// Places the label from the overflow window's screen rectangle, so it does nothing until that
// window shows. RefreshState calls it again when the label's text changes.
void TCommandBar::ShowNameLabel()
{
    if (Name.empty() || !IsOverflowShown())
        return;
    TRect shown;
    host::GetWindowRect(m_overflow->Handle(), shown);
    // At a side, with no items above it, the label draws its own top line.
    const bool topLine = Placement != TBarPlacement::Top && m_overflow->Bar().Layout().Items.empty();
    TCommandBarCatHintWindow::Get(Owner()).ShowFor(*this, BarNameLabelText(m_index, Name, Customising), shown,
                                                   topLine);
}

// May be called whether or not the window is open. Resetting the tracker also drops an opening
// that was pending, so the pointer has to be seen over the bar afresh.
void TCommandBar::HideOverflow()
{
    m_tracker.SetClosed();
    if (m_overflow)
        m_overflow->HideWindow();
    if (TCommandBarCatHintWindow* label = TCommandBarCatHintWindow::Existing())
        label->HideFor(*this);
    Invalidate();
}

// Gathers the facts of one step for the overflow tracker, which then calls ShowOverflow or
// HideOverflow. The inner bar leaves at once, since its owner tracks the window for both.
void TCommandBar::TrackOverflow(int64_t nowMs, host::TPoint cursor)
{
    if (IsOverflowBar() || (!m_overflow && !KeepsEmptyOverflowOpen()) || !HasWindow())
        return;
    // With nothing to show, or the bar itself hidden, the tracker is not asked and a window still
    // open is closed directly.
    if (((!m_overflow || m_overflow->Bar().Layout().Items.empty()) && !KeepsEmptyOverflowOpen()) ||
        !host::IsWindowVisible(Handle())) {
        if (m_tracker.IsOpen() || IsOverflowShown())
            HideOverflow();
        return;
    }
    auto inside = [&cursor](const TRect& r) {
        return cursor.X >= r.Left && cursor.X < r.Right && cursor.Y >= r.Top && cursor.Y < r.Bottom;
    };
    TRect bar;
    host::GetWindowRect(Handle(), bar);
    const int32_t margin = m_metrics.Margin;
    TOverflowTracker::TTick tick;
    // The margin around the bar does not count: with a margin of 2, a bar from 100 to 126 reacts
    // to a pointer from 102 to 123.
    tick.MouseOverBar =
        inside({bar.Left + margin, bar.Top + margin, bar.Right - margin, bar.Bottom - margin});
    if (IsOverflowShown()) {
        TRect shown;
        host::GetWindowRect(m_overflow->Handle(), shown);
        tick.MouseOverOverflow = inside(shown);
        // The name label counts as part of the overflow window.
        if (const TCommandBarCatHintWindow* label = TCommandBarCatHintWindow::Existing();
            label && label->IsShowingFor(*this))
            tick.MouseOverOverflow = tick.MouseOverOverflow || inside(label->ScreenRect());
    }
    tick.MouseCaptured = host::GetCapture() != host::NullHwnd;
    tick.FocusInOverflow = m_overflow && m_overflow->HoldsFocus();
    tick.SelectedWhileCustomising = Customising && SelectedForCustomising;
    // The window may not have been made yet; the null handle then matches no active window.
    tick.OwnerInactive = PopUpOwnerInactive(
        Handle(), m_overflow && m_overflow->HasWindow() ? m_overflow->Handle() : host::NullHwnd);
    // Any open menu closes the overflow window, which would stand over it.
    tick.BarMenuOpen = IsDropDownOpen() || host::IsInMenuLoop();
    StepPopUpTracker(
        m_tracker, tick, nowMs, [this] { ShowOverflow(); }, [this] { HideOverflow(); });
}

void TCommandBar::MakeComboBoxes()
{
    // A refill keeps the boxes of the commands still shown (their lists and text with them) and
    // only moves them; the others go, and new commands get new boxes.
    std::vector<TBarCombo> kept = std::move(m_combos);
    m_combos.clear();
    for (const TBarItemPlace& place : m_layout.Items) {
        if (!place.IsCombo)
            continue;
        // A match is erased from `kept`, so a box is used at most once: a command listed twice
        // does not put the same box in two places.
        const auto found = std::find_if(kept.begin(), kept.end(), [&place](const TBarCombo& combo) {
            return combo.Command == place.Command;
        });
        if (found != kept.end()) {
            m_combos.push_back(std::move(*found));
            kept.erase(found);
        } else {
            // A press that starts the item's drag is the drag's alone.
            platform::TAdvComboBox* box =
                MakeBarComboBox(*this, [this](platform::TAdvComboBox& pressed, uint8_t shift) {
                    return StartItemDrag(*this, shift, ItemOfCombo(pressed));
                });
            box->SetStyle(IsListOnlyCombo(place.Command) ? platform::csDropDownList : platform::csDropDown);
            box->DropDownCount = 16;
            box->SetParent(this);
            box->SetHint(host::Utf16ToUtf8(GetCommandManager().GetCommandHint(TCommandId(place.Command))));
            // RefreshCombo raises m_settingCombos while it changes a box, so that its own changes
            // are not applied as the user's choice.
            box->OnClick = [this](platform::TComponent* sender) {
                if (TBarCombo* combo = ComboOf(sender); combo && !m_settingCombos)
                    ApplyCombo(combo->Command);
            };
            box->OnKeyDown = [this](platform::TComponent* sender, uint16_t& key, platform::TShiftState) {
                ComboKey(sender, key);
            };
            AttachComboPreview(*box, place.Command);
            ShowBoxInOverflow(*box);
            // The item list starts empty, so the first list RefreshCombo builds with anything in
            // it counts as changed and fills the box.
            m_combos.push_back({box, place.Command, {}});
        }
        // Both branches have just added the box at the end, which also keeps m_combos in the item
        // order that ItemOfCombo relies on.
        platform::TAdvComboBox& box = *m_combos.back().Box;
        const int32_t height = box.Height();
        box.SetBounds(place.Left, place.Top + (place.Height - height) / 2, place.Width, height);
    }
    for (TBarCombo& combo : kept)
        delete combo.Box;
}

// Looks at this bar's own boxes; one whose item went to the overflow window is found through
// OverflowBar().
platform::TAdvComboBox* TCommandBar::ComboBox(int32_t command) const
{
    for (const TBarCombo& combo : m_combos)
        if (combo.Command == command)
            return combo.Box;
    return nullptr;
}

int32_t TCommandBar::ItemOfCombo(const platform::TAdvComboBox& box) const
{
    // The boxes stand in the order of their items.
    size_t combo = 0;
    while (combo < m_combos.size() && m_combos[combo].Box != &box)
        ++combo;
    // Counts down at the combo items: for the second box the counter is 1 at the first of them and
    // 0 at the second, whose index is returned. A box not on this bar starts the count one too
    // high to reach 0, so the result is -1.
    for (size_t i = 0; i < m_layout.Items.size(); ++i)
        if (m_layout.Items[i].IsCombo && combo-- == 0)
            return int32_t(i);
    return -1;
}

TCommandBar::TBarCombo* TCommandBar::ComboOf(const platform::TComponent* box)
{
    for (TBarCombo& combo : m_combos)
        if (combo.Box == box)
            return &combo;
    return nullptr;
}

// Return applies the box; Escape gives the keyboard back to the document without applying. While
// the list is dropped down both keys are left to the box.
void TCommandBar::ComboKey(platform::TComponent* sender, uint16_t& key)
{
    TBarCombo* combo = ComboOf(sender);
    if (!combo || (key != KeyReturn && key != KeyEscape) || combo->Box->DroppedDown())
        return;
    // Passes 0 back in place of the key, so that it counts as handled.
    const uint16_t pressed = std::exchange(key, 0);
    if (pressed == KeyReturn)
        ApplyCombo(combo->Command);
    else
        FocusActiveDocument();
}

void TCommandBar::ApplyCombo(int32_t command)
{
    for (TBarCombo& combo : m_combos) {
        if (combo.Command != command)
            continue;
        const std::u16string typed = combo.Box->GetWideCaption();
        // Typed text that names an item of the list counts as that item.
        int32_t chosen = -1;
        // The first exact match wins. Text that is in no item leaves -1, and ApplyComboValue gets
        // the typed text beside it.
        for (size_t i = 0; i < combo.Items.size() && chosen < 0; ++i)
            if (combo.Items[i].Text == typed)
                chosen = int32_t(i);
        ApplyComboValue(command, combo.Items, chosen, typed);
        // The focus leaves the box before the update is asked for: RefreshCombo passes over a
        // focused box, which would go on showing what was typed.
        FocusActiveDocument();
        RequestUIUpdate();
        return;
    }
}

void TCommandBar::SetComboStyle(platform::TAdvComboBox& box, platform::TComboBoxStyle style)
{
    // Read before the style changes, since that can remake the window. A box that had none needs
    // no showing here.
    const bool had = box.HasWindow();
    box.SetStyle(style);
    if (had)
        ShowBoxInOverflow(box);
}

void TCommandBar::ShowBoxInOverflow(platform::TAdvComboBox& box)
{
    // The framework shows new children only under a form: in the overflow window, a pop-up of its
    // own, the bar shows a box that arrives there or is remade.
    if (!IsOverflowBar() || !HasWindow())
        return;
    // The window has to exist before it can be shown. SW_SHOWNA shows it without activating it.
    box.HandleNeeded();
    if (box.HasWindow())
        host::ShowWindow(box.Handle(), host::SW_SHOWNA);
}

// Brings one box into line with the document, or with the format painter while that is the mouse
// tool. A box has two forms, its command's name while customising and its list and current text
// otherwise; ShowsName tells which one it holds now.
void TCommandBar::RefreshCombo(TBarCombo& combo, bool enabled)
{
    platform::TAdvComboBox& box = *combo.Box;
    // Set ahead of the early return, so a box being edited is still enabled or disabled.
    box.SetEnabled(enabled);
    // A box being edited keeps what the user typed.
    const host::THwnd focus = host::GetFocus();
    // Without the null test, a box with no edit window could match when nothing has the focus.
    if (box.DroppedDown() ||
        (focus != host::NullHwnd && (focus == box.Handle() || focus == box.EditWindow())))
        return;
    // Tells OnClick that the changes below are not the user's. Both ways out further down clear
    // it; a new return has to do the same, or the boxes stop answering choices.
    m_settingCombos = true;
    if (Customising) {
        // Customising: a list-only box that shows just its command's name.
        if (!combo.ShowsName) {
            combo.ShowsName = true;
            // Forgets the real list, as the box no longer holds it. Otherwise the comparison after
            // customising could find the list unchanged and leave the box empty.
            combo.Items.clear();
            SetComboStyle(box, platform::csDropDownList);
            box.Items().Clear();
            box.Items().AddW(GetCommandManager().GetCommandHint(TCommandId(combo.Command)));
            box.SetItemIndex(0);
        }
        m_settingCombos = false;
        return;
    }
    if (std::exchange(combo.ShowsName, false)) {
        SetComboStyle(box, IsListOnlyCombo(combo.Command) ? platform::csDropDownList : platform::csDropDown);
        box.Items().Clear();
    }
    model::TDoc* doc = GetTargetDoc();
    // The list is built anew at each refresh but goes into the box only when its length, a text or
    // a value differs, so an unchanged box is not cleared and refilled.
    std::vector<TBarComboItem> items = BarComboItems(combo.Command, doc);
    bool same = items.size() == combo.Items.size();
    for (size_t i = 0; same && i < items.size(); ++i)
        same = items[i].Text == combo.Items[i].Text && items[i].Value == combo.Items[i].Value;
    if (!same) {
        combo.Items = std::move(items);
        box.Items().Clear();
        for (const TBarComboItem& item : combo.Items)
            box.Items().AddW(item.Text);
    }
    TCommandManager& manager = GetCommandManager();
    std::u16string text;
    if (manager.MouseTool() == TMouseTool::FormatPainter) {
        const TBarComboPainter painter{&manager.Painter().CharFormat, manager.Painter().StyleName};
        text = BarComboText(combo.Command, doc, &painter);
    } else {
        text = BarComboText(combo.Command, doc);
    }
    // Stays -1 when no item has the text; an editable box still gets the text below. The index is
    // set first so that the text has the last word.
    int32_t index = -1;
    for (size_t i = 0; i < combo.Items.size() && index < 0; ++i)
        if (combo.Items[i].Text == text)
            index = int32_t(i);
    if (box.ItemIndex() != index)
        box.SetItemIndex(index);
    if (box.GetWideCaption() != text && box.Style() == platform::csDropDown)
        box.SetWideCaption(text);
    m_settingCombos = false;
}

// Ignores an index past the end and repaints just on a real change, so a refresh of the whole bar
// in which nothing differs causes no repaint here.
void TCommandBar::SetItemState(size_t item, TItemState state)
{
    if (item >= m_states.size())
        return;
    if (m_states[item].Enabled != state.Enabled || m_states[item].Checked != state.Checked) {
        m_states[item] = state;
        Invalidate();
    }
}

// Takes the item states from the command manager, then goes on to the combo boxes, the inner bar
// and the name label. Separators and line breaks are skipped and keep the state the fill gave
// them.
void TCommandBar::RefreshState()
{
    TCommandManager& manager = GetCommandManager();
    for (size_t i = 0; i < m_layout.Items.size(); ++i) {
        const TBarItemPlace& place = m_layout.Items[i];
        if (place.Command == SeparatorCommand || place.Command == LineBreakCommand)
            continue;
        TItemState state;
        state.Enabled = Customising || manager.IsEnabled(TCommandId(place.Command));
        // Outside customising an arrow part keeps the checked state it has, so a checked button
        // does not check its arrow.
        state.Checked = Customising         ? TChecked::No
                        : place.IsArrowPart ? m_states[i].Checked
                                            : manager.GetChecked(TCommandId(place.Command));
        // The favourites arrow stays enabled even where its command is not, so its menu can still
        // be opened.
        if (place.IsArrowPart && place.Command == TCommandId::AddToFavorites)
            state.Enabled = true;
        SetItemState(i, state);
    }
    for (TBarCombo& combo : m_combos)
        RefreshCombo(combo, Customising || manager.IsEnabled(TCommandId(combo.Command)));
    if (TCommandBar* inner = OverflowBar(); inner && !inner->Layout().Items.empty())
        inner->RefreshState();
    // The label's counts follow the selection: it is placed again when its text changes.
    if (const TCommandBarCatHintWindow* label = TCommandBarCatHintWindow::Existing();
        label && label->IsShowingFor(*this) && label->Text() != BarNameLabelText(m_index, Name, Customising))
        ShowNameLabel();
}

// The right and bottom edges lie outside the item: a button at 2 with a width of 26 takes 2 to 27.
// The margins between items give -1. Separators and line breaks do count as items, so callers have
// to sort them out.
int32_t TCommandBar::ItemAt(host::TPoint point) const
{
    for (size_t i = 0; i < m_layout.Items.size(); ++i) {
        const TBarItemPlace& place = m_layout.Items[i];
        if (point.X >= place.Left && point.X < place.Left + place.Width && point.Y >= place.Top &&
            point.Y < place.Top + place.Height)
            return int32_t(i);
    }
    return -1;
}

// Paints from back to front: the face, the border or contextual strips, the items, then the
// customisation frame and the marks. Items painted after the frame would cover parts of it.
void TCommandBar::Paint()
{
    platform::TControlCanvas& canvas = Canvas();
    const TRect client = GetClientRect();
    const TPixel face = BarFaceColor(BarInterfaceColor());
    canvas.FillRectColor(ColorRefOfPixel(face), client);
    const int32_t border = m_metrics.BorderWidth;
    if (IsOverflowBar()) {
        // Left, right and bottom border strips; at a side the window stands apart: a top one too.
        canvas.FillRectColor(BandColor, {0, 0, border, client.Bottom});
        canvas.FillRectColor(BandColor, {client.Right - border, 0, client.Right, client.Bottom});
        // The bar's name label joins below: no bottom strip then.
        if (m_ownerBar->Name.empty())
            canvas.FillRectColor(BandColor, {0, client.Bottom - border, client.Right, client.Bottom});
        if (EffectivePlacement() != TBarPlacement::Top)
            canvas.FillRectColor(BandColor, {0, 0, client.Right, border});
    } else if (Contextual && !Customising) {
        canvas.FillRectColor(ContextualStripColor, ContextualStripRect(client, Placement, m_metrics.Margin));
    }
    for (size_t i = 0; i < m_layout.Items.size(); ++i)
        PaintItem(i);
    if (Customising && SelectedForCustomising) {
        // Half as thick again as the border and at least 2: a border of 1 gives 2, one of 4 gives
        // 6.
        const int32_t edge = std::max(2, m_metrics.BorderWidth * 3 / 2);
        canvas.FillRectColor(SelectedBarEdgeColor, {0, 0, client.Right, edge});
        canvas.FillRectColor(SelectedBarEdgeColor, {0, client.Bottom - edge, client.Right, client.Bottom});
        canvas.FillRectColor(SelectedBarEdgeColor, {0, 0, edge, client.Bottom});
        canvas.FillRectColor(SelectedBarEdgeColor, {client.Right - edge, 0, client.Right, client.Bottom});
        // The help bar keeps its size.
        if (m_index != HelpBarIndex && !IsOverflowBar()) {
            canvas.FillRectColor(ResizableEdgeColor, ResizableEdgeRect(client, Placement, edge));
            // At a side, the edge towards the documents sets the column's width.
            if (Placement == TBarPlacement::Left)
                canvas.FillRectColor(ResizableEdgeColor,
                                     {client.Right - edge, 0, client.Right, client.Bottom});
            else if (Placement == TBarPlacement::Right)
                canvas.FillRectColor(ResizableEdgeColor, {0, 0, edge, client.Bottom});
        }
    }
    // A negative position means no mark; otherwise the two pixel columns that meet at it are
    // filled.
    if (DropMarkX >= 0)
        canvas.FillRectColor(DropMark, {DropMarkX - 1, 0, DropMarkX + 1, client.Bottom});
    // The wizard's frame around the whole band, the part of it over this bar.
    if (!IsOverflowBar() && Parent() && (PersonalizeHighlight() & PersonalizeHighlightBits::Toolbars)) {
        // Turned into this bar's own coordinates below: for a bar 100 from the band's left edge
        // the frame starts at -100.
        const TRect band = Parent()->GetClientRect();
        platform::PaintBarHighlightFrame(
            canvas, {band.Left - Left(), band.Top - Top(), band.Right - Left(), band.Bottom - Top()},
            graphics::ScreenPixelsPerInch());
    }
}

// Separators, line breaks and combo boxes are dealt with first and return. For a button the
// picture is drawn in a square buffer, copied into one of the item's size, tinted, put on the
// canvas and then framed, so that the tint does not touch the frames.
void TCommandBar::PaintItem(size_t item)
{
    const TBarItemPlace& place = m_layout.Items[item];
    platform::TControlCanvas& canvas = Canvas();
    const TRect rect{place.Left, place.Top, place.Left + place.Width, place.Top + place.Height};
    if (place.Command == SeparatorCommand) {
        const int32_t x = rect.Left + rect.Width() / 2;
        canvas.FillRectColor(SeparatorColor, {x, rect.Top + 3, x + 1, rect.Bottom - 3});
        return;
    }
    if (place.Command == LineBreakCommand && !Customising)
        return;
    // Just a ground with a one-pixel frame, as the child box stands over it. The format painter's
    // mark is made here because this return comes before PaintStateFrame.
    if (place.IsCombo) {
        const bool painter = GetCommandManager().MouseTool() == TMouseTool::FormatPainter &&
                             IsFormatPainterCommand(place.Command);
        canvas.FillRectColor(painter ? PainterFrame : SeparatorColor, rect);
        canvas.FillRectColor(0x00FFFFFF, {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
        return;
    }
    const int32_t width = std::max(1, rect.Width()), height = std::max(1, rect.Height());
    // The face is built in scratch buffers the bar keeps, so painting allocates nothing per item.
    std::vector<TPixel>& pixels = m_facePixels;
    pixels.assign(size_t(width) * size_t(height), 0xFFFFFF);
    const int32_t side = std::min(width, height);
    std::vector<TPixel>& square = m_faceSquare;
    square.assign(size_t(side) * size_t(side), 0xFFFFFF);
    // The press shows while the pointer is still on the item; sliding off shows the button at rest
    // again. A pressed picture shrinks to five sixths, for instance from 24 to 20.
    const bool pressed = int32_t(item) == m_armed && int32_t(item) == m_hot;
    const int32_t imageSize = pressed ? m_metrics.ImageSize * 5 / 6 : m_metrics.ImageSize;
    const int32_t cell = CommandImageIndex(place.IsArrowPart ? ArrowGlyph : place.Command);
    if (place.IsArrowPart) {
        // The glyph is centred in the narrow arrow part.
        DrawPictureCell(square, side, std::min(side, m_metrics.ImageSize), cell, m_metrics.ImageSize);
    } else {
        DrawPictureCell(square, side, std::min(side, imageSize), cell, m_metrics.ImageSize);
    }
    // Copied row by row, because the item can be wider than the square; the spare width is split
    // between the two sides.
    for (int32_t y = 0; y < side; ++y)
        std::copy_n(&square[size_t(y * side)], side, &pixels[size_t(y * width + (width - side) / 2)]);

    TButtonLook look;
    look.Brightness = Brightness;
    look.Enabled = m_states[item].Enabled;
    look.LooksEnabled = look.Enabled || Customising;
    // A dragged item (with the arrow part after it) shows the checked look.
    const bool dragged = DraggedItem >= 0 && (int32_t(item) == DraggedItem ||
                                              (int32_t(item) == DraggedItem + 1 && place.IsArrowPart));
    look.Checked = dragged ? TChecked::Yes : Customising ? TChecked::No : m_states[item].Checked;
    look.StripeWidth = 2 * std::max(1, m_metrics.BorderWidth);
    look.InterfaceColor = BarInterfaceColor();
    TintButtonPixels(pixels, width, look);

    if (!m_faceBitmap) {
        m_faceBitmap = std::make_unique<graphics::TBitmap>();
        m_faceBitmap->SetPixelFormat(graphics::TPixelFormat::Bit32);
    }
    graphics::TBitmap& bitmap = *m_faceBitmap;
    // The bitmap is shared by the bar's items and resized just when the size differs, for instance
    // between a button and its arrow part.
    if (bitmap.Width() != width || bitmap.Height() != height)
        bitmap.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(&pixels[size_t(y * width)], width, bitmap.ScanLine(y));
    canvas.Draw(rect.Left, rect.Top, &bitmap);
    // Painted after the tint, so that the current colour itself is not changed by it.
    if (!Customising && look.LooksEnabled && !place.IsArrowPart &&
        (place.Command == HighlightCommand || place.Command == FontColourCommand)) {
        const int32_t image = std::min(side, m_metrics.ImageSize);
        // The same centring as the picture at rest: a side of 30 and a picture of 24 start it 3
        // further in. It keeps this size while a pressed button's picture shrinks.
        const int32_t left = rect.Left + (width - side) / 2 + (side - image) / 2,
                      top = rect.Top + (side - image) / 2;
        PaintColourBar(canvas, {left, top, left + image, top + image}, place.Command,
                       LastButtonColour(place.Command));
    }
    PaintStateFrame(item, rect, pressed || dragged, look);
}

// At most one outer state frame is chosen: pressed or dragged comes before hot, and hot before
// checked. A disabled item gets no hot frame.
void TCommandBar::PaintStateFrame(size_t item, const TRect& rect, bool pressedOrDragged,
                                  const TButtonLook& look)
{
    platform::TControlCanvas& canvas = Canvas();
    const bool hot = int32_t(item) == m_hot && look.Enabled;
    if (pressedOrDragged || hot || look.Checked != TChecked::No) {
        canvas.Brush().SetColor(pressedOrDragged ? PressedFrame : hot ? HotFrame : CheckedFrame);
        canvas.FrameRect(rect);
    }
    if (pressedOrDragged && hot) {
        canvas.Brush().SetColor(PressedInnerFrame);
        canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
    }
    // The formats the format painter carries are marked on their buttons.
    const int32_t command = m_layout.Items[item].Command;
    // Comes after the state frame and replaces it at the item's edge, with a second frame two
    // pixels further in.
    if (GetCommandManager().MouseTool() == TMouseTool::FormatPainter && IsFormatPainterCommand(command)) {
        canvas.Brush().SetColor(PainterFrame);
        canvas.FrameRect(rect);
        canvas.FrameRect({rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2});
    }
}

// Takes an index from ItemAt, or -1 when the mouse leaves. The same item again changes nothing, so
// moving about within a button does not restart its hint delay.
void TCommandBar::SetHot(int32_t item)
{
    if (item == m_hot)
        return;
    m_hot = item;
    if (item < 0) {
        m_hover.Leave();
        if (m_hint)
            m_hint->ReleaseHandle();
    } else {
        TBarHover::TEnter enter;
        enter.Command = m_layout.Items[size_t(item)].Command;
        enter.HintStyle = HintStyle;
        enter.Customising = Customising;
        // The old hover is cleared first, because Enter may record nothing, as for a separator,
        // and the former command would then remain.
        m_hover.Leave();
        if (m_hint)
            m_hint->ReleaseHandle();
        // The time has to come from the clock that WndProc gives to Tick, as the delay is the
        // difference between the two.
        m_hover.Enter(enter, int64_t(host::TickCount64()));
    }
    Invalidate();
}

// The overflow window is tracked before the test for an open menu: that step is what closes the
// window when a menu opens, and the return below would skip it.
void TCommandBar::Tick(int64_t nowMs)
{
    if (host::TPoint cursor; m_overflow && host::GetCursorPos(cursor))
        TrackOverflow(nowMs, cursor);
    // No hint comes up over an open menu (a context menu of the bars, the main menu), nor stays over
    // another program's windows.
    if (host::IsInMenuLoop() || !host::IsProgramActive()) {
        m_hover.HideRichHint();
        if (m_hint)
            m_hint->ReleaseHandle();
        return;
    }
    // The hint window is shown or hidden on a change between two steps; otherwise it would be
    // built again at each one.
    const bool wasShown = m_hover.IsRichHintShown();
    TBarHover::TTick tick;
    tick.ProgramActive = host::IsProgramActive();
    tick.MouseCaptured = host::GetCapture() != host::NullHwnd;
    const bool show = m_hover.Tick(tick, nowMs);
    if (show && !wasShown)
        ShowRichHint();
    else if (!show && wasShown && m_hint)
        m_hint->ReleaseHandle();
}

// Does nothing without a hot item or without a text; a command with no rich text falls back to its
// short hint. For an item in the overflow window the place is worked out from the owner bar, so
// both bars follow the same rule.
void TCommandBar::ShowRichHint()
{
    if (m_hot < 0)
        return;
    const TBarItemPlace& place = m_layout.Items[size_t(m_hot)];
    uint32_t topic = 0;
    std::u16string text = GetCommandManager().GetRichHint(place.Command, topic);
    if (text.empty())
        text = GetCommandManager().GetCommandHint(TCommandId(place.Command));
    if (text.empty())
        return;
    if (!m_hint)
        m_hint = platform::THintWindow::Make(this);
    std::string utf8 = host::Utf16ToUtf8(PlainHintText(text));
    TRect rect = m_hint->CalcHintRect(400, utf8);
    const int32_t gap = 2 * m_metrics.EdgeWidth;
    TCommandBar& bar = m_ownerBar ? *m_ownerBar : *this;
    if (!bar.HasWindow())
        return;
    // Beside a bar at a side, under its overflow window while that shows; at the top, below the bar
    // and clear of its overflow window and name label.
    THintPlaceInput in;
    host::GetWindowRect(bar.Handle(), in.Bar);
    in.Placement = bar.Placement;
    in.Width = rect.Width();
    in.Height = rect.Height();
    in.Gap = gap;
    if (bar.IsOverflowShown()) {
        in.Overflow.emplace();
        host::GetWindowRect(bar.m_overflow->Handle(), *in.Overflow);
    }
    if (const TCommandBarCatHintWindow* label = TCommandBarCatHintWindow::Existing();
        label && label->IsShowingFor(bar))
        in.Label = label->ScreenRect();
    host::GetCursorPos(in.Cursor);
    in.Screen = platform::ScreenArea();
    m_hint->ActivateHint(bar.Placement == TBarPlacement::Top ? TopHintRect(in) : SideHintRect(in), utf8);
}

// Opens the palette or menu of an item, whether it is an arrow part or a whole button. An index
// out of range, or a command with no drop-down, leaves before any sound is played or window
// hidden.
void TCommandBar::DropDown(int32_t item)
{
    if (item < 0 || size_t(item) >= m_layout.Items.size())
        return;
    const TBarItemPlace& place = m_layout.Items[size_t(item)];
    // The menu opens below the bottom-left corner of the button (of the main part for an arrow).
    const int32_t left = place.IsArrowPart && item > 0 ? m_layout.Items[size_t(item - 1)].Left : place.Left;
    // Worked out while the bar is still on the screen: when this is the inner bar, the call below
    // hides its window.
    const host::TPoint at = ClientToScreen({left, place.Top + place.Height});
    const bool colour = IsColourButton(place.Command);
    if (!colour && DropDownMenuName(place.Command).empty() && !HasBuiltDropDown(place.Command))
        return;
    // The overflow windows stay above every other window: they would hide the menu.
    HideOverflowsOfBand();
    PlaySoundEvent(TSoundId::ToolbarMenuOpen);
    // Lives to the end of the method, so IsDropDownOpen answers true while the palette or menu
    // runs inside it, and TrackOverflow then keeps the overflow windows shut.
    const TOpenDropDown open;
    if (colour) {
        if (!m_palette)
            m_palette = new platform::TColorPalForm(this);
        DropDownColourPalette(*m_palette, place.Command, at);
        return;
    }
    // A new menu for each opening, so no items are left from the last one. The bar holds it, so it
    // outlives this call and goes when the next menu replaces it.
    m_dropDown = std::make_unique<platform::TPopupMenu>(nullptr);
    platform::TPopupMenu& menu = *m_dropDown;
    // `at` lies at the button's bottom, so the top is one height above it: 130 with a height of 26
    // gives 104.
    TDropDownPlace where;
    where.ButtonTop = at.Y - place.Height;
    where.ButtonBottom = at.Y;
    const TRect screen = platform::ScreenArea();
    where.ScreenTop = screen.Top;
    where.ScreenBottom = screen.Bottom;
    where.ScreenWidth = screen.Width();
    BuildBarDropDown(menu, place.Command, where);
    if (MenuTracker()) {
        MenuTracker()(menu, at);
        return;
    }
    menu.SetPopupSource(this);
    menu.Popup(at.X, at.Y);
}

// Counts for the whole program: a drop-down of another bar makes this true as well.
bool TCommandBar::IsDropDownOpen()
{
    return g_openDropDowns > 0;
}

// Gives the main part and not the arrow after it, and the first place when the command stands
// twice. A command in the overflow window gives -1 here.
int32_t TCommandBar::ItemOfCommand(int32_t command) const
{
    for (size_t i = 0; i < m_layout.Items.size(); ++i)
        if (m_layout.Items[i].Command == command && !m_layout.Items[i].IsArrowPart)
            return int32_t(i);
    return -1;
}

// The inner bar goes through its owner, whose parent can be the band. A bar with no band as its
// parent, or no parent at all, hides just its own window.
void TCommandBar::HideOverflowsOfBand()
{
    TCommandBar& owner = m_ownerBar ? *m_ownerBar : *this;
    if (auto* band = dynamic_cast<TCommandBarBand*>(owner.Parent()))
        band->HideAllOverflows();
    else
        owner.HideOverflow();
}

// Names the draggable edge under the pointer, which only the selected bar has while customising.
// The length edge is tested first and so wins in the corner where it meets the column edge. With a
// border of 1 the painted edge is 2 wide and the zone 4.
TCommandBar::TEdge TCommandBar::EdgeAt(host::TPoint point) const
{
    if (!Customising || !SelectedForCustomising || m_index == HelpBarIndex || IsOverflowBar())
        return TEdge::None;
    // The painted edge, and as much again inside it, takes the mouse.
    const int32_t edge = 2 * std::max(2, m_metrics.BorderWidth * 3 / 2);
    const TRect client = GetClientRect();
    const TRect length = ResizableEdgeRect(client, Placement, edge);
    if (point.X >= length.Left && point.X < length.Right && point.Y >= length.Top && point.Y < length.Bottom)
        return TEdge::Length;
    if (point.Y < client.Top || point.Y >= client.Bottom)
        return TEdge::None;
    if ((Placement == TBarPlacement::Left && point.X >= client.Right - edge && point.X < client.Right) ||
        (Placement == TBarPlacement::Right && point.X >= client.Left && point.X < client.Left + edge))
        return TEdge::Column;
    return TEdge::None;
}

// The size the drag stands at, at least 1. A column on the right grows as the pointer goes left,
// hence the turned sign: a width of 200 and a move of 30 to the left give 230. The length at a
// side is simply the pointer's y, measured from the bar's top.
int32_t TCommandBar::EdgeDragSize(host::TPoint point) const
{
    const int32_t dx = point.X - m_edgeDragStart.X;
    if (m_edgeKind == TEdge::Column)
        return std::max(1, m_edgeDragSize + (Placement == TBarPlacement::Right ? -dx : dx));
    if (EffectivePlacement() == TBarPlacement::Top)
        return std::max(1, m_edgeDragSize + dx);
    return std::max(1, point.Y);
}

// Sorts a left press: the resizable edge comes first, then the start of an item's drag, and last
// the arming of the item that MouseUp acts on.
void TCommandBar::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    if (button != platform::TMouseButton::Left)
        return;
    m_hover.HideRichHint();
    if (m_hint)
        m_hint->ReleaseHandle();
    if (Customising)
        NoteCustomisedBarClicked(m_index);
    if (const TEdge edge = EdgeAt({x, y}); edge != TEdge::None) {
        // At a side the length edge stands for a number of rows; in the other cases an edge stands
        // for a width.
        const bool rows = edge == TEdge::Length && EffectivePlacement() != TBarPlacement::Top;
        if (shift & platform::shift::Double) {
            // Back to the default: the width (the column's at a side), or the automatic length.
            NoteBarFrameChanged(
                {rows ? TBarFrameChange::TKind::Rows : TBarFrameChange::TKind::DefaultWidth, m_index, 0, 0});
            return;
        }
        // MouseMove and MouseUp read these until the button is released. The size at the start is
        // what EdgeDragSize adds the movement to, so the size does not jump by the pointer's
        // distance from the edge.
        m_edgeDrag = true;
        m_edgeKind = edge;
        m_edgeDragStart = {x, y};
        m_edgeDragSize = rows ? Height() : Width();
        return;
    }
    // A press that starts an item's drag arms nothing.
    const int32_t item = ItemAt({x, y});
    if (StartItemDrag(*this, shift, item))
        return;
    m_armed = item;
    Invalidate();
}

void TCommandBar::MouseMove(platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseMove(shift, x, y);
    // The sizing cursor over the resizable edge and while it is dragged.
    const TEdge edge = m_edgeDrag ? m_edgeKind : EdgeAt({x, y});
    // The value 3 goes with the length edge at a side, which is dragged up and down; 5 goes with
    // the edges dragged sideways.
    const int32_t cursor = edge == TEdge::None                                                   ? 0
                           : edge == TEdge::Length && EffectivePlacement() != TBarPlacement::Top ? 3
                                                                                                 : 5;
    // Changed just on a difference, and then also set at once rather than at a later mouse
    // message.
    if (Cursor() != cursor) {
        SetCursor(cursor);
        if (cursor != 0 && platform::HasApp())
            host::SetCursor(platform::App().GetCursor(cursor));
    }
    // No item becomes hot during an edge drag; the hint window shows the size instead.
    if (m_edgeDrag) {
        ShowEdgeDragSize(EdgeDragSize({x, y}));
        return;
    }
    SetHot(ItemAt({x, y}));
}

void TCommandBar::ShowEdgeDragSize(int32_t pixels)
{
    if (!HasWindow())
        return;
    // This is the same window the rich hint uses; MouseDown has put that hint away before a drag
    // begins.
    if (!m_hint)
        m_hint = platform::THintWindow::Make(this);
    std::string text = std::to_string(pixels) + " pixels";
    TRect rect = m_hint->CalcHintRect(400, text);
    // Below and to the right of the pointer, clear of the cursor.
    host::TPoint cursor{};
    host::GetCursorPos(cursor);
    // Two thirds of a button: a width of 30 sets the text 20 away from the pointer in both
    // directions.
    const int32_t offset = 2 * m_metrics.ButtonWidth / 3;
    rect = {cursor.X + offset, cursor.Y + offset, cursor.X + offset + rect.Width(),
            cursor.Y + offset + rect.Height()};
    m_hint->ActivateHint(rect, text);
}

// Ends an edge drag or completes a click. The drag flag is cleared for any button, so a right
// button released in the middle of a drag ends it without storing a size.
void TCommandBar::MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseUp(button, shift, x, y);
    if (std::exchange(m_edgeDrag, false)) {
        if (m_hint)
            m_hint->ReleaseHandle();
        if (button != platform::TMouseButton::Left)
            return;
        // The customisation stores it and rebuilds the bars at the next idle moment.
        const int32_t size = EdgeDragSize({x, y});
        if (m_edgeKind == TEdge::Column) {
            // The column is at most a third of the main window wide.
            const TMainForm* main = GetMainForm();
            // A main window 1200 wide allows 400. Without a main form the size passes as it is.
            const int32_t most = main ? std::max(1, main->ClientWidth() / 3) : size;
            NoteBarFrameChanged({TBarFrameChange::TKind::Width, m_index, std::min(size, most), 0});
        } else if (EffectivePlacement() == TBarPlacement::Top) {
            NoteBarFrameChanged({TBarFrameChange::TKind::Width, m_index, size, 0});
        } else {
            // Whole rows count, rounded down: with a pitch of 28 a pointer at 100 gives 3, and
            // less than one row still gives 1.
            const int32_t row = std::max(1, m_metrics.ButtonWidth + m_metrics.Margin);
            NoteBarFrameChanged({TBarFrameChange::TKind::Rows, m_index, std::max(1, size / row), 0});
        }
        return;
    }
    // Disarmed ahead of the returns below, so that one press cannot act twice.
    const int32_t armed = std::exchange(m_armed, -1);
    Invalidate();
    // A click counts when it ends on the item where it began; sliding off before the release calls
    // it off.
    if (button != platform::TMouseButton::Left || armed < 0 || armed != ItemAt({x, y}))
        return;
    const TBarItemPlace& place = m_layout.Items[size_t(armed)];
    // While customising a click runs no command. Combo boxes apply their values through their own
    // events.
    if (Customising || !m_states[size_t(armed)].Enabled || place.Command == SeparatorCommand ||
        place.Command == LineBreakCommand || place.IsCombo)
        return;
    if (place.IsArrowPart || OpensMenuOnClick(place.Command)) {
        DropDown(armed);
        return;
    }
    // Nothing may use `place` after this: a command can lead to a refill, which replaces the items
    // it refers to.
    GetCommandManager().Execute(TCommandId(place.Command));
}

// The bar's own timer ends here; timers with another id go on to the base class with the other
// messages. A mouse leave clears the hot item and is passed on as well.
void TCommandBar::WndProc(platform::TMessage& message)
{
    if (message.Msg == host::WM_TIMER && message.WParam == HoverTimerId) {
        Tick(int64_t(host::TickCount64()));
        return;
    }
    if (message.Msg == host::XM_MOUSELEAVE)
        SetHot(-1);
    platform::TCustomControl::WndProc(message);
}

} // namespace shell
