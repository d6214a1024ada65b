#pragma once

// "Personnaliser les barres d'outils" without its widgets: the live toolbar settings of both styles
// changed at once while the user rearranges the bars in place, with copies taken at opening to put
// back on Annuler. Each change ends with a rebuild of the bars.

#include "host/base/Geometry.h"
#include "shell/bars/TToolbarSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace graphics {
class TCanvas;
}
namespace platform {
struct TViewOptions;
}

namespace shell {

class TToolbarManager;

/// The check state of a bar in "Barres d'outils &actives :", the check list's own values.
enum class TToolbarCheck : uint8_t {
    Hidden = 0,
    Shown = 1,
    /// Always shown and greyed.
    AlwaysShown = 2,
};

/// An item of "Barres d'outils &actives :": a bar and its check state.
struct TToolbarListItem {
    int32_t Bar = 0;
    std::u16string Name;
    TToolbarCheck Check = TToolbarCheck::Hidden;
    bool operator==(const TToolbarListItem&) const = default;
};

/// The state the form shows.
struct TToolbarCustomisationState {
    TToolbarStyle Style = TToolbarStyle::Banded;
    std::vector<TToolbarListItem> Toolbars;
    int32_t SelectedItem = -1;
    /// The bar drawn with the red frame: the selected one when it is checked, else -1.
    int32_t SelectedBar = -1;
    std::vector<std::u16string> Hints;
    /// "Ca&tégorie :" (for the user's own bars) and its choice.
    bool CategoryShown = false;
    int32_t Category = 0;
    bool CommandsShown = false;
    std::vector<int32_t> Commands;
    bool ContextualBars = false;
    TButtonSize ButtonSize = TButtonSize::Small;
    uint8_t Rows = 1;
    bool RowsShown = true;
    uint8_t Brightness = 0;
    bool InitialEnabled = false;
    /// The checked states of the menu "Plus d'options", commands ReducedButtonSpacing to BarPreviewsLast.
    std::vector<bool> MenuChecks;
};

/// What a bar of the main window reports of its frame while customising; the open customisation
/// takes it at the next idle moment (`TakeBarFrameChange`).
struct TBarFrameChange {
    enum class TKind : uint8_t {
        Width,        ///< the end of a resize: `Value` the bar's width, at a side the column's
        DefaultWidth, ///< a double-click on the frame: back to the default width
        Rows,         ///< a vertical bar's lower edge dragged: `Value` its length in rows, 0 automatic
    };
    TKind Kind = TKind::Width;
    int32_t Bar = -1;
    int32_t Value = 0;
    /// At a side, the column's present automatic width.
    int32_t AutomaticWidthPx = 0;
};
void NoteBarFrameChanged(const TBarFrameChange& change);
/// The change noted last, once; false when none is waiting.
bool TakeBarFrameChange(TBarFrameChange& change);

class TToolbarCustomisation {
public:
    /// Takes the copies, sets the customisation flag and rebuilds; `rebuild` rebuilds the bars.
    TToolbarCustomisation(TToolbarManager& manager, platform::TViewOptions& view,
                          std::function<void()> rebuild);
    ~TToolbarCustomisation();
    TToolbarCustomisation(const TToolbarCustomisation&) = delete;
    TToolbarCustomisation& operator=(const TToolbarCustomisation&) = delete;

    /// The categories offered for the user's own bars: every command category but the user's bars and
    /// the document bar, names on one line.
    const std::vector<std::pair<int32_t, std::u16string>>& Categories() const { return m_categories; }
    TToolbarCustomisationState State() const;

    void SetStyle(TToolbarStyle style);
    void SelectToolbar(int32_t item);
    /// Selects a bar by its number when the list holds it; false otherwise.
    bool SelectBar(int32_t bar);
    void CheckToolbar(int32_t item, bool checked);
    void SelectCategory(int32_t index);
    void SetContextualBars(bool on);
    void SetButtonSize(TButtonSize size);
    /// 1..5; false, changing nothing, outside.
    bool SetRows(int32_t rows);
    void SetBrightness(uint8_t brightness);
    /// The items of "Plus d'options" (ReducedButtonSpacing to BarPreviewsLast).
    void MenuCommand(int32_t command);
    /// "Configuration &initiale", after the question.
    void InitialConfiguration();

    /// The end of a bar's resize reported by the bar, in pixels: at a side the column's width, at
    /// the top the bar's width (0 when it is the default). `automaticWidthPx` is the column's present
    /// automatic width.
    void BarResized(int32_t bar, int32_t widthPx, int32_t automaticWidthPx);
    /// A double-click on the bar's frame: back to the default width.
    void ResetBarWidth(int32_t bar);
    /// A vertical bar's length in rows (0 automatic, at most 255).
    void SetSideBarRows(int32_t bar, int32_t rows);
    /// A change a bar reported: the width kept between 0 and the screen's width.
    void ApplyFrameChange(const TBarFrameChange& change);

    /// OK keeps everything, Annuler puts the opening's settings back; both end the customisation.
    void Close(bool keep);
    bool Closed() const { return m_closed; }
    /// The bars are not rebuilt any more (the main window is going).
    void DropRebuild() { m_rebuild = nullptr; }

private:
    TToolbarSettings& Active();
    std::vector<TToolbarListItem> ListItems() const;
    TToolbarCheck ToolbarCheckState(int32_t bar) const;
    int32_t SelectedBarNumber() const;
    void Changed();

    TToolbarManager& m_manager;
    platform::TViewOptions& m_view;
    std::function<void()> m_rebuild;
    TToolbarSettings m_banded;
    TToolbarSettings m_classic;
    uint8_t m_style = 0;
    uint8_t m_docBarShown = 1;
    uint8_t m_docBarPosition = 2;
    std::vector<std::pair<int32_t, std::u16string>> m_categories;
    int32_t m_selectedBar = -1;
    int32_t m_category = 0;
    bool m_closed = false;
};

/// The commands a bar may take from "Commandes disponibles :": those of `category` that are not on
/// the bar and have a picture or are one of the boxes, then the separator and the line break.
std::vector<int32_t> AvailableBarCommands(const TToolbarSettings& settings, int32_t bar, int32_t category);

/// The bar drawn with the red frame while customising; -1 for none.
int32_t CustomisedBar();
void SetCustomisedBar(int32_t bar);

/// A bar of the main window was clicked while customising: it is selected in the dialog at the next
/// idle moment (`CustomisationIdle`).
void NoteCustomisedBarClicked(int32_t bar);
/// The idle work of the customisation: the bar clicked last becomes the selected one. True when it
/// changed.
bool TakeClickedBar(int32_t& bar);

/// A bar's commands changed by a drop or a removal while customising: the dialog shows its lists again
/// at the next idle moment (`TakeCustomisedBarsChanged`, once).
void NoteCustomisedBarsChanged();
bool TakeCustomisedBarsChanged();

/// Rebuilds every command bar of the main window from the active settings, with the customisation
/// state (every bar's frame, the selected one red).
void RebuildCommandBars();

} // namespace shell
