#pragma once

// The command bar control: a row (or rows) of command buttons, separators and combo-box places laid
// out from a command list, kept in step with the command manager's enabled and checked states,
// painted from the toolbar image strip with the tints of their state, with the rich hint after the
// delay of the hint style and the drop-down menus of split buttons.

#include "platform/ui/TCustomControl.h"
#include "shell/bars/BarComboBoxes.h"
#include "shell/bars/BarSidePlaces.h"
#include "shell/bars/TBarHover.h"
#include "shell/bars/TBarLayout.h"
#include "shell/commands/CheckedState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace layout {
class TBitmap;
}
namespace platform {
class TAdvComboBox;
enum class TComboBoxStyle : uint8_t;
class TColorPalForm;
class THintWindow;
class TPopupMenu;
} // namespace platform

namespace shell {

/// The "_MENU" a button opens, by command; empty for none.
std::string_view DropDownMenuName(int32_t command);
/// Commands whose whole button opens a menu.
bool OpensMenuOnClick(int32_t command);

class TExtCommandBarForm;
struct TButtonLook;

class TCommandBar final : public platform::TCustomControl {
public:
    TCommandBar(platform::TComponent* owner, int32_t index);
    ~TCommandBar() override;
    const char* ClassName() const override;

    int32_t Index() const { return m_index; }
    /// The width of a combo box on this bar for a command.
    using TComboWidths = std::function<int32_t(int32_t command)>;
    /// (Re)builds the items from the list; the bar takes the width and the height of `rows` rows.
    /// Without `comboWidth` the boxes take their default widths.
    void FillCommands(std::span<const int32_t> commands, const TButtonMetrics& metrics, int32_t rows,
                      int32_t width, bool hasOverflow, TComboWidths comboWidth = {});
    /// Enabled and checked states from the command manager; items that changed repaint.
    void RefreshState();
    const TBarLayout& Layout() const { return m_layout; }

    struct TItemState {
        bool Enabled = true;
        TChecked Checked = TChecked::No;
    };
    const std::vector<TItemState>& States() const { return m_states; }
    void SetItemState(size_t item, TItemState state);
    /// The combo box of a command on this bar, nullptr when it has none.
    platform::TAdvComboBox* ComboBox(int32_t command) const;
    /// Applies what the box of a command holds (its chosen item or typed text), as Enter does.
    void ApplyCombo(int32_t command);
    /// The item under a point of the bar; -1 for none.
    int32_t ItemAt(host::TPoint point) const;
    /// The resizable edges of the selected bar while customising: its length (the right edge at the
    /// top, the lower edge at a side) and, at a side, the column's width (the edge towards the
    /// documents). The help bar keeps its size.
    enum class TEdge : uint8_t { None, Length, Column };
    TEdge EdgeAt(host::TPoint point) const;
    bool OnResizableEdge(host::TPoint point) const { return EdgeAt(point) != TEdge::None; }

    uint8_t Brightness = 1;
    THintStyle HintStyle = THintStyle::Detailed;
    /// Customisation: every item looks enabled and unchecked; the selected bar gets coloured edges
    /// and a drop shows its insertion mark at `DropMarkX` (-1: none).
    bool Customising = false;
    bool SelectedForCustomising = false;
    /// The name the label joined to the open overflow window shows; empty: no label.
    std::u16string Name;
    /// Where a dragged item would be dropped on this bar (-1: nowhere).
    int32_t DropMarkX = -1;
    /// The item being dragged, shown checked (-1: none).
    int32_t DraggedItem = -1;
    const TButtonMetrics& Metrics() const { return m_metrics; }
    /// Where the band stands: the rows' places, the overflow window, the rich hint and the
    /// contextual strip follow it. An overflow bar follows its owner's.
    TBarPlacement Placement = TBarPlacement::Top;
    /// One of the bars shown for what is selected: outside customisation a strip along the band's
    /// outer edge marks it.
    bool Contextual = false;
    /// At a side, the width the overflow bar's items are filled in before it narrows to them.
    int32_t SideOverflowWidth = 0;
    /// The placement this bar's items follow (its owner's for an overflow bar).
    TBarPlacement EffectivePlacement() const { return m_ownerBar ? m_ownerBar->Placement : Placement; }

    /// What a tick of the bar's timer does (tests call it with their own clock).
    void Tick(int64_t nowMs);
    /// One step of the overflow window with the mouse at `cursor` (screen coordinates): it opens on
    /// a later tick over the bar and closes once the mouse has been away from both 201 ms.
    void TrackOverflow(int64_t nowMs, host::TPoint cursor);
    void ShowOverflow();
    void HideOverflow();
    bool IsOverflowShown() const;
    /// The inner bar of the overflow window; nullptr until items first overflowed.
    TCommandBar* OverflowBar() const;
    TExtCommandBarForm* OverflowForm() const { return m_overflow; }
    bool IsOverflowBar() const { return m_ownerBar != nullptr; }
    /// The bar whose overflow window holds this bar; nullptr for a bar of the band.
    TCommandBar* OwnerBar() const { return m_ownerBar; }
    /// Makes this bar the inner bar of `owner`'s overflow window.
    void MakeOverflowBar(TCommandBar& owner) { m_ownerBar = &owner; }
    bool IsRichHintShown() const { return m_hover.IsRichHintShown(); }
    /// Opens the menu of an item's drop-down below it; the menu shows until a choice or Escape.
    /// Every overflow window of the band closes first, and none opens while a drop-down shows.
    void DropDown(int32_t item);
    /// A drop-down menu or colour palette of a bar is showing.
    static bool IsDropDownOpen();
    /// The item of a command (its main part for a split button); -1 for none.
    int32_t ItemOfCommand(int32_t command) const;
    /// Replaces the tracking of drop-down menus (tests look at the menu); empty: shown on screen.
    static void SetMenuTracker(std::function<void(platform::TPopupMenu&, host::TPoint)> tracker);

protected:
    void Paint() override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void WndProc(platform::TMessage& message) override;
    void CreateWnd() override;

private:
    struct TBarCombo {
        platform::TAdvComboBox* Box = nullptr;
        int32_t Command = 0;
        std::vector<TBarComboItem> Items;
        /// While customising the box only lists its command's name.
        bool ShowsName = false;
    };
    void PaintItem(size_t item);
    void MakeComboBoxes();
    void RefreshCombo(TBarCombo& combo, bool enabled);
    void SetComboStyle(platform::TAdvComboBox& box, platform::TComboBoxStyle style);
    void ShowBoxInOverflow(platform::TAdvComboBox& box);
    TBarCombo* ComboOf(const platform::TComponent* box);
    /// The item of a box of this bar; -1 for none.
    int32_t ItemOfCombo(const platform::TAdvComboBox& box) const;
    void ComboKey(platform::TComponent* box, uint16_t& key);
    void SetHot(int32_t item);
    void ShowRichHint();
    void ShowNameLabel();
    /// While customising, the selected bar's window stays open for its name label, even empty.
    bool KeepsEmptyOverflowOpen() const;
    void PaintStateFrame(size_t item, const host::TRect& rect, bool pressedOrDragged,
                         const TButtonLook& look);
    void HideOverflowsOfBand();
    /// While the resizable edge is dragged: the size it gives, "%d pixels", beside the pointer.
    void ShowEdgeDragSize(int32_t pixels);
    /// The size the edge dragged gives with the pointer at `point`: a width or, for a side bar's
    /// length, its distance from the bar's top.
    int32_t EdgeDragSize(host::TPoint point) const;

    int32_t m_index;
    std::vector<int32_t> m_commands;
    TBarLayout m_layout;
    TButtonMetrics m_metrics;
    std::vector<TItemState> m_states;
    int32_t m_hot = -1;
    int32_t m_armed = -1;
    /// The drag of the resizable edge while customising: where it started and the bar's size then.
    bool m_edgeDrag = false;
    TEdge m_edgeKind = TEdge::None;
    host::TPoint m_edgeDragStart{};
    int32_t m_edgeDragSize = 0;
    TBarHover m_hover;
    std::unique_ptr<platform::THintWindow> m_hint;
    std::vector<TBarCombo> m_combos;
    bool m_settingCombos = false;
    TExtCommandBarForm* m_overflow = nullptr;
    TCommandBar* m_ownerBar = nullptr;
    TOverflowTracker m_tracker;
    platform::TColorPalForm* m_palette = nullptr;
    /// The last drop-down menu: its choice arrives as a posted command after the menu loop ends, so
    /// it lives until the next drop-down of the bar.
    std::unique_ptr<platform::TPopupMenu> m_dropDown;
    std::vector<uint32_t> m_facePixels;
    std::vector<uint32_t> m_faceSquare;
    std::unique_ptr<graphics::TBitmap> m_faceBitmap;
};

} // namespace shell
