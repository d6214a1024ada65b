/*
 * Holds the working state of a toolbar customisation, from the copies taken at opening to the
 * final keep or restore. Setters write straight into the settings of the active style or into the
 * view options, then go through Changed(), which works out the framed bar again before the rebuild
 * callback runs. State() derives what the dialog shows from those live settings at each call. Bars
 * report clicks, drops and frame drags through the Note functions into file-level variables, and
 * the matching Take functions empty them, so a report is delivered once. RebuildCommandBars
 * carries the customising flag and the framed bar over to the main window's bars.
 */
#include "shell/bars/ToolbarCustomisation.h"

#include "graphics/Canvas.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "shell/UiRefresh.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/bars/ToolbarImages.h"
#include "shell/commands/CommandTables.h"
#include "shell/commands/TCommandManager.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace shell {

using platform::TCommandId;

static int32_t g_customisedBar = -1;
// One slot, not a queue: a second click before the next take replaces the first, and -1 means
// nothing is waiting.
static int32_t g_clickedBar = -1;

void NoteCustomisedBarClicked(int32_t bar)
{
    g_clickedBar = bar;
}

// Empties the slot whatever the result, and writes `bar` even when it returns false. With bar 3
// framed, a click on 3 gives 3 and false, a click on 5 gives 5 and true, and a further call gives
// -1 and false.
bool TakeClickedBar(int32_t& bar)
{
    bar = g_clickedBar;
    g_clickedBar = -1;
    return bar >= 0 && bar != g_customisedBar;
}

static bool g_barsChanged = false;

void NoteCustomisedBarsChanged()
{
    g_barsChanged = true;
}

// Several changes noted between two calls are reported as one.
bool TakeCustomisedBarsChanged()
{
    const bool changed = g_barsChanged;
    g_barsChanged = false;
    return changed;
}

// Holds the latest report only, so a newer frame change overwrites one not yet taken.
static std::optional<TBarFrameChange> g_frameChange;

void NoteBarFrameChanged(const TBarFrameChange& change)
{
    g_frameChange = change;
}

// Leaves `change` untouched when nothing is waiting, so the caller must test the result before
// using it.
bool TakeBarFrameChange(TBarFrameChange& change)
{
    if (!g_frameChange)
        return false;
    change = *g_frameChange;
    g_frameChange.reset();
    return true;
}

int32_t CustomisedBar()
{
    return g_customisedBar;
}

void SetCustomisedBar(int32_t bar)
{
    g_customisedBar = bar;
}

// Works character by character, so the length stays the same and a CR LF pair becomes two spaces.
static std::u16string OneLine(std::u16string_view name)
{
    std::u16string line(name);
    std::replace(line.begin(), line.end(), u'\r', u' ');
    std::replace(line.begin(), line.end(), u'\n', u' ');
    return line;
}

// The same range serves for bar numbers and for category numbers: the constructor uses it to leave
// categories 7 to 9 out of the choice.
static bool IsUserBar(int32_t bar)
{
    return bar >= 7 && bar <= 9;
}

std::vector<int32_t> AvailableBarCommands(const TToolbarSettings& settings, int32_t bar, int32_t category)
{
    // These are offered whatever CommandImageIndex says about them, unlike the other commands of
    // the category.
    static constexpr TCommandId Boxes[] = {TCommandId::ZoomTo, TCommandId::StyleByName,
                                           TCommandId::OutlineLevel, TCommandId::FontName,
                                           TCommandId::FontSize};
    std::vector<int32_t> commands;
    // A bar or category out of range gives a wholly empty list, without even the separator and the
    // line break.
    if (bar < 0 || bar >= BarCount || category < 0 || category >= CategoryCount)
        return commands;
    const std::span<const int32_t> onBar = settings.GetBarCommands(bar);
    for (const int32_t id : CommandCategory(category).Ids) {
        // The second search drops an id that the category itself lists twice; the first drops what
        // the bar already holds.
        if (std::find(onBar.begin(), onBar.end(), id) != onBar.end() ||
            std::find(commands.begin(), commands.end(), id) != commands.end())
            continue;
        const bool box = std::any_of(std::begin(Boxes), std::end(Boxes),
                                     [id](TCommandId boxId) { return platform::Id(boxId) == id; });
        if (box || CommandImageIndex(id) > 0)
            commands.push_back(id);
    }
    // Added without looking at the bar's contents, so both stay on offer however many the bar
    // already has.
    commands.push_back(SeparatorCommand);
    commands.push_back(LineBreakCommand);
    return commands;
}

// The copies are made in the initialiser list, before anything can alter the live settings,
// because Close(false) restores exactly these. Both styles are copied since the user may switch
// style and change each of them.
TToolbarCustomisation::TToolbarCustomisation(TToolbarManager& manager, platform::TViewOptions& view,
                                             std::function<void()> rebuild)
    : m_manager(manager), m_view(view), m_rebuild(std::move(rebuild)),
      m_banded(manager.Settings(TToolbarStyle::Banded)), m_classic(manager.Settings(TToolbarStyle::Classic)),
      m_style(view.Toolbars[1]), m_docBarShown(view.DocBar[0]), m_docBarPosition(view.DocBar[1])
{
    for (int32_t index = 0; index < CategoryCount; ++index)
        if (!IsUserBar(index) && index != DocumentBarIndex)
            m_categories.emplace_back(index, OneLine(CommandCategory(index).Name));
    // Must come before the rebuild at the end: RebuildCommandBars reads this flag to mark the bars
    // as being customised.
    GetCommandManager().SetCustomizing(true);
    const std::vector<TToolbarListItem> items = ListItems();
    const auto checked = std::find_if(items.begin(), items.end(), [](const TToolbarListItem& item) {
        return item.Check != TToolbarCheck::Hidden;
    });
    // The first checked bar is preferred so that a frame is visible at once. With none checked the
    // first item is selected but gets no frame, and an empty list gives -1.
    m_selectedBar = checked != items.end() ? checked->Bar : items.empty() ? -1 : items.front().Bar;
    SetCustomisedBar(SelectedBarNumber());
    if (m_rebuild)
        m_rebuild();
}

// Destruction without an earlier Close counts as a cancel: the opening's settings are put back.
TToolbarCustomisation::~TToolbarCustomisation()
{
    if (!m_closed)
        Close(false);
}

// Looked up at each call and not kept, because SetStyle can change which settings are the active
// ones.
TToolbarSettings& TToolbarCustomisation::Active()
{
    return m_manager.ActiveSettings(m_view.Toolbars[1]);
}

TToolbarCheck TToolbarCustomisation::ToolbarCheckState(int32_t bar) const
{
    const bool classic = m_view.Toolbars[1] == 1;
    if (classic && bar == ClassicBarIndex)
        return TToolbarCheck::AlwaysShown;
    // The document bar has no entry of its own in HiddenBars here; its state lies in the view
    // options. It counts as checked only when shown at position 0, so DocBar {1, 2}, a visible bar
    // placed elsewhere, reads as Hidden.
    if (bar == DocumentBarIndex)
        return m_view.DocBar[0] != 0 && m_view.DocBar[1] == 0 ? TToolbarCheck::Shown : TToolbarCheck::Hidden;
    const TToolbarSettings& settings = m_manager.ActiveSettings(m_view.Toolbars[1]);
    return settings.HiddenBars[size_t(bar)] ? TToolbarCheck::Hidden : TToolbarCheck::Shown;
}

// An item's place in this list is not its bar number, and it moves when the style or the
// contextual option changes. Callers therefore turn an index into a bar number with a fresh list.
std::vector<TToolbarListItem> TToolbarCustomisation::ListItems() const
{
    const TToolbarStyle style = m_view.Toolbars[1] == 1 ? TToolbarStyle::Classic : TToolbarStyle::Banded;
    std::vector<int32_t> bars;
    if (style == TToolbarStyle::Classic) {
        bars = {ClassicBarIndex, DocumentBarIndex};
    } else {
        // Without contextual bars, numbers 10 to 29 are left out: bar 9 is followed by bar 30.
        const bool contextual = m_manager.Settings(TToolbarStyle::Banded).ContextualBars;
        for (int32_t bar = 0; bar < BarCount; ++bar)
            if (contextual || bar < 10 || bar >= 30)
                bars.push_back(bar);
    }
    std::vector<TToolbarListItem> items;
    for (const int32_t bar : bars) {
        std::u16string name = bar == ClassicBarIndex && style == TToolbarStyle::Classic
                                  ? u"Barres d'outils classiques"
                                  : OneLine(BarName(bar, style));
        items.push_back({bar, std::move(name), ToolbarCheckState(bar)});
    }
    return items;
}

// m_selectedBar remembers the list's selection even when that bar is unchecked or no longer
// listed; this narrows it to a bar that can carry the frame. An unchecked bar 4 stays selected in
// the list while this returns -1.
int32_t TToolbarCustomisation::SelectedBarNumber() const
{
    if (m_selectedBar < 0)
        return -1;
    const std::vector<TToolbarListItem> items = ListItems();
    const auto item = std::find_if(items.begin(), items.end(),
                                   [this](const TToolbarListItem& it) { return it.Bar == m_selectedBar; });
    return item != items.end() && item->Check != TToolbarCheck::Hidden ? m_selectedBar : -1;
}

TToolbarCustomisationState TToolbarCustomisation::State() const
{
    TToolbarCustomisationState state;
    const TToolbarSettings& settings = m_manager.ActiveSettings(m_view.Toolbars[1]);
    state.Style = m_view.Toolbars[1] == 1 ? TToolbarStyle::Classic : TToolbarStyle::Banded;
    state.Toolbars = ListItems();
    for (size_t i = 0; i < state.Toolbars.size(); ++i)
        if (state.Toolbars[i].Bar == m_selectedBar)
            state.SelectedItem = int32_t(i);
    state.SelectedBar = SelectedBarNumber();
    const bool top = platform::GetToolbarPosition(m_view) == 0;
    if (state.SelectedBar >= 0) {
        // With the toolbars at the top the help bar gets no resizing hint; at a side it does.
        if (!(state.SelectedBar == HelpBarIndex && top))
            state.Hints.push_back(
                u"Pour redimensionner la barre d'outils, saisissez et déplacez sa bordure rouge.");
        if (state.SelectedBar != DocumentBarIndex) {
            state.Hints.push_back(
                u"Pour réordonner les boutons de la barre d'outils, utilisez le glisser-déplacer.");
            state.Hints.push_back(
                u"Pour enlever un bouton de la barre d'outils, glissez-le hors de celle-ci.");
            state.Hints.push_back(u"Utilisez la liste des commandes disponibles pour glisser des boutons "
                                  u"jusqu'à la barre d'outils.");
            state.CommandsShown = true;
            state.CategoryShown = IsUserBar(state.SelectedBar) && state.Style == TToolbarStyle::Banded;
            state.Category = m_category;
            // m_category is a position in m_categories, not a category number, since the user's
            // bars and the document bar were skipped when that list was filled. Any other bar uses
            // the category bearing its own number, clamped to the valid range.
            const int32_t category = state.CategoryShown
                                         ? m_categories[size_t(m_category)].first
                                         : std::clamp(state.SelectedBar, 0, CategoryCount - 1);
            state.Commands = AvailableBarCommands(settings, state.SelectedBar, category);
        }
    }
    state.ContextualBars = settings.ContextualBars;
    state.ButtonSize = settings.ButtonSize;
    state.Rows = settings.Rows;
    state.RowsShown = top;
    state.Brightness = settings.Brightness;
    state.InitialEnabled = settings.Modified;
    // The order must follow the command ids from ReducedButtonSpacing to BarPreviewsLast. The
    // three hint entries exclude one another, and the two preview entries mirror one setting.
    state.MenuChecks = {settings.ReducedSpacing,
                        settings.ShowBarNames,
                        settings.HintStyle == THintStyle::Concise,
                        settings.HintStyle == THintStyle::Detailed,
                        settings.HintStyle == THintStyle::ConciseThenDetailed,
                        settings.Previews,
                        settings.Previews};
    return state;
}

// The framed bar is stored before the rebuild, which reads it; the other way round, the bars would
// be drawn with the previous frame.
void TToolbarCustomisation::Changed()
{
    SetCustomisedBar(SelectedBarNumber());
    if (m_rebuild)
        m_rebuild();
}

void TToolbarCustomisation::SetStyle(TToolbarStyle style)
{
    m_view.Toolbars[1] = style == TToolbarStyle::Classic ? 1 : 0;
    const std::vector<TToolbarListItem> items = ListItems();
    // The selection survives a change of style when the new list also holds that bar; otherwise it
    // falls back to the first item.
    if (std::none_of(items.begin(), items.end(),
                     [this](const TToolbarListItem& it) { return it.Bar == m_selectedBar; }))
        m_selectedBar = items.empty() ? -1 : items.front().Bar;
    Changed();
}

// An index out of range keeps the selection but still rebuilds.
void TToolbarCustomisation::SelectToolbar(int32_t item)
{
    const std::vector<TToolbarListItem> items = ListItems();
    if (item >= 0 && item < int32_t(items.size()))
        m_selectedBar = items[size_t(item)].Bar;
    Changed();
}

bool TToolbarCustomisation::SelectBar(int32_t bar)
{
    const std::vector<TToolbarListItem> items = ListItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Bar == bar) {
            SelectToolbar(int32_t(i));
            return true;
        }
    return false;
}

void TToolbarCustomisation::CheckToolbar(int32_t item, bool checked)
{
    const std::vector<TToolbarListItem> items = ListItems();
    if (item < 0 || item >= int32_t(items.size()) || items[size_t(item)].Check == TToolbarCheck::AlwaysShown)
        return;
    const int32_t bar = items[size_t(item)].Bar;
    m_selectedBar = bar;
    if (bar == DocumentBarIndex) {
        if (checked) {
            m_view.DocBar[0] = 1;
            m_view.DocBar[1] = 0;
        } else if (m_docBarPosition == 0) {
            // The two ways of unchecking depend on the position at opening. If that was 2,
            // checking writes {1, 0} and unchecking writes {1, 2}: the bar goes back where it was
            // and stays visible, though the list shows it unchecked.
            m_view.DocBar[0] = 0; // it was inside the toolbars at opening: hidden
        } else {
            m_view.DocBar[0] = 1;
            m_view.DocBar[1] = m_docBarPosition;
        }
    } else {
        TToolbarSettings& settings = Active();
        // HiddenBars holds the opposite of the check mark, so equal values mean a real change.
        // Hidden true with checked true becomes false; a repeated check leaves Modified alone.
        if (settings.HiddenBars[size_t(bar)] == checked) {
            settings.HiddenBars[size_t(bar)] = !checked;
            settings.Modified = true;
        }
    }
    Changed();
}

// Does not rebuild: the category affects only the list of commands that State() returns.
void TToolbarCustomisation::SelectCategory(int32_t index)
{
    if (index >= 0 && index < int32_t(m_categories.size()))
        m_category = index;
}

void TToolbarCustomisation::SetContextualBars(bool on)
{
    Active().ContextualBars = on;
    Active().Modified = true;
    Changed();
}

void TToolbarCustomisation::SetButtonSize(TButtonSize size)
{
    // A larger value is lowered to Large, where SetRows refuses what is out of range.
    Active().ButtonSize = std::min(size, TButtonSize::Large);
    Active().Modified = true;
    Changed();
}

bool TToolbarCustomisation::SetRows(int32_t rows)
{
    if (rows < 1 || rows > 5)
        return false;
    Active().Rows = uint8_t(rows);
    Active().Modified = true;
    Changed();
    return true;
}

void TToolbarCustomisation::SetBrightness(uint8_t brightness)
{
    Active().Brightness = std::min<uint8_t>(brightness, 4);
    Active().Modified = true;
    Changed();
}

void TToolbarCustomisation::MenuCommand(int32_t command)
{
    TToolbarSettings& settings = Active();
    switch (TCommandId(command)) {
    case TCommandId::ReducedButtonSpacing:
        settings.ReducedSpacing = !settings.ReducedSpacing;
        // A set column width is raised to what every shown bar now needs.
        if (settings.SideWidth != 0)
            settings.SideWidth = std::max(settings.SideWidth, settings.GetSideBarWidth());
        break;
    case TCommandId::ShowBarNames:
        settings.ShowBarNames = !settings.ShowBarNames;
        break;
    case TCommandId::HintsConcise:
    case TCommandId::HintsDetailed:
    case TCommandId::HintsDelayedDetail:
        // The distance from HintsConcise is taken as the enum value, so the three ids must stay
        // consecutive and in the order of THintStyle.
        settings.HintStyle = THintStyle(command - platform::Id(TCommandId::HintsConcise));
        break;
    case TCommandId::BarPreviews:
    case TCommandId::BarPreviewsLast:
        settings.Previews = !settings.Previews;
        break;
    default:
        return;
    }
    settings.Modified = true;
    Changed();
}

void TToolbarCustomisation::InitialConfiguration()
{
    if (platform::ShowMessageBox(
            "Voulez-vous revenir à la configuration initiale des barres d'outils de Corvalen ?",
            platform::TMessageKind::Confirmation,
            platform::MessageButtons::Yes | platform::MessageButtons::No) != platform::ModalResult::Yes)
        return;
    // Resets the active style only. The document bar returns to its state at opening, not to a
    // default, and the chosen style stays.
    Active().SetDefaults();
    m_view.DocBar[0] = m_docBarShown;
    m_view.DocBar[1] = m_docBarPosition;
    Changed();
}

void TToolbarCustomisation::BarResized(int32_t bar, int32_t widthPx, int32_t automaticWidthPx)
{
    if (bar < 0 || bar >= BarCount)
        return;
    TToolbarSettings& settings = Active();
    if (platform::GetToolbarPosition(m_view) != 0) {
        if (widthPx != automaticWidthPx)
            settings.SideWidth = widthPx;
    } else {
        // The default is stored as 0. If a bar's default is 200 pixels, a drag to 200 stores 0 and
        // a drag to 240 stores 240.
        settings.BarWidths[size_t(bar)] = widthPx == settings.DefaultBarWidth(bar) ? 0 : widthPx;
    }
    settings.Modified = true;
    Changed();
}

void TToolbarCustomisation::ResetBarWidth(int32_t bar)
{
    if (bar < 0 || bar >= BarCount)
        return;
    TToolbarSettings& settings = Active();
    if (platform::GetToolbarPosition(m_view) != 0)
        settings.SideWidth = 0;
    else
        settings.BarWidths[size_t(bar)] = 0;
    settings.Modified = true;
    Changed();
}

void TToolbarCustomisation::SetSideBarRows(int32_t bar, int32_t rows)
{
    if (bar < 0 || bar >= BarCount)
        return;
    TToolbarSettings& settings = Active();
    settings.SideRows[size_t(bar)] = std::clamp(rows, 0, 255);
    settings.Modified = true;
    Changed();
}

void TToolbarCustomisation::ApplyFrameChange(const TBarFrameChange& change)
{
    switch (change.Kind) {
    case TBarFrameChange::TKind::Width: {
        TToolbarSettings& settings = Active();
        // On a screen 1920 pixels wide, a reported 3000 becomes 1920 and a reported -15 becomes 0.
        int32_t width = std::clamp(change.Value, 0, settings.Screen().WidthPx);
        int32_t automatic = change.AutomaticWidthPx;
        if (platform::GetToolbarPosition(m_view) != 0) {
            // The column: at least what its widest shown bar needs; its automatic width is the one
            // it has with no width stored.
            const int32_t stored = std::exchange(settings.SideWidth, 0);
            automatic = settings.GetSideBarWidth();
            // The stored width has to be back before BarResized runs, because that leaves
            // SideWidth as it finds it when the new width equals the automatic one.
            settings.SideWidth = stored;
            for (int32_t bar = 0; bar < BarCount; ++bar)
                if (!settings.HiddenBars[size_t(bar)] && bar != HelpBarIndex && bar != DocumentBarIndex)
                    width = std::max(width, settings.GetBarNaturalWidth(bar, 0));
        }
        BarResized(change.Bar, width, automatic);
        break;
    }
    case TBarFrameChange::TKind::DefaultWidth:
        ResetBarWidth(change.Bar);
        break;
    case TBarFrameChange::TKind::Rows:
        SetSideBarRows(change.Bar, change.Value);
        break;
    }
}

void TToolbarCustomisation::Close(bool keep)
{
    if (m_closed)
        return;
    // Set first, so a second Close or the destructor does nothing, and settings kept by OK are not
    // overwritten by the copies.
    m_closed = true;
    if (!keep) {
        m_manager.Settings(TToolbarStyle::Banded).Assign(m_banded);
        m_manager.Settings(TToolbarStyle::Classic).Assign(m_classic);
        m_view.Toolbars[1] = m_style;
        m_view.DocBar[0] = m_docBarShown;
        m_view.DocBar[1] = m_docBarPosition;
    }
    // The flag and the framed bar are both cleared before the last rebuild, which draws the bars
    // without customising marks. After DropRebuild that rebuild is skipped, but the restore above
    // still happens.
    GetCommandManager().SetCustomizing(false);
    SetCustomisedBar(-1);
    if (m_rebuild)
        m_rebuild();
}

void RebuildCommandBars()
{
    TMainForm* main = GetMainForm();
    TCommandBarBand* band = main ? main->Band() : nullptr;
    const bool customizing = GetCommandManager().IsCustomizing();
    if (band) {
        // The band is refilled before the loop so that the flags are set on the bars it holds
        // afterwards, and the refresh at the end comes once those flags and the UI update are
        // done.
        RefillBand(*band);
        for (int32_t index = 0; index < BarCount; ++index)
            if (TCommandBar* bar = band->Bar(index)) {
                bar->Customising = customizing;
                bar->SelectedForCustomising = customizing && index == g_customisedBar;
            }
    }
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        dispatcher->RequestBarRebuild();
    UpdateUINow();
    if (band)
        band->RefreshAllBars();
}

} // namespace shell
