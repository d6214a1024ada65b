#pragma once

// Moving the items of the command bars with the mouse. While the bars are customised an item of
// the bar being customised moves within that bar; at any time an item pressed with Alt held moves
// to another place of its bar or to another bar of the band. An item dragged off the bars leaves
// its bar; a command dragged from the customisation dialog's list joins the bar being customised.
// The change goes to the settings of the style the band shows, and the band is filled again from
// them.

#include "platform/ui/DragControls.h"
#include "shell/bars/BarCustomisation.h"

#include <cstdint>
#include <optional>

namespace shell {

class TCommandBar;
class TToolbarSettings;

/// The drag of one bar item (one at a time).
class TCommandBarDragControlObject final : public platform::TDragControlObject {
public:
    /// `bar` shows the item (it may be a bar's overflow bar); `item` is its place in `bar`'s layout.
    TCommandBarDragControlObject(TCommandBar& bar, int32_t item, bool customising);
    /// The drag cursor over a bar that takes the item; the no-drop cursor over the item's own bar
    /// or its overflow bar; elsewhere the removal cursor.
    int32_t CursorForDrag(bool accepted, int32_t x, int32_t y) override;
    /// The item returns to its normal look; dropped nowhere, away from its own bar and overflow bar,
    /// it leaves its bar.
    void DragEnded(platform::TControl* target, int32_t x, int32_t y, bool accepted) override;

    TCommandBar* SourceBar;
    int32_t Item;
    /// The item's command.
    int32_t Command;
    int32_t BarIndex;
    /// The item's place in its bar's whole list (overflow included).
    size_t ListPosition;
    /// Started on the bar being customised: only that bar takes it.
    bool Customising;
    /// The pointer went past the drag distance.
    bool Moved = false;
};

/// A command dragged from "Commandes disponibles" of the customisation dialog: only the bar being
/// customised takes it, as a new item.
class TAvailableCommandDrag final : public platform::TDragObject {
public:
    explicit TAvailableCommandDrag(int32_t command) : Command(command) {}
    int32_t Command;
};

/// Where a dragged item goes on a bar.
struct TBarDrop {
    int32_t Bar = -1;
    /// The place in the bar's whole list; none when the bar refuses the item there.
    std::optional<size_t> Position;
    int32_t MarkX = -1;
};
/// The place that `target` (a bar or an overflow bar) offers the dragged item at a client point.
TBarDrop FindBarDrop(const TCommandBarDragControlObject& drag, TCommandBar& target, int32_t x, int32_t y);

/// The place that `target` offers a command dragged from the list of available commands; none unless
/// `target` is (the overflow bar of) the bar being customised.
TBarDrop FindListDrop(TCommandBar& target, int32_t x, int32_t y);

/// Moves the command at `from` of bar `fromBar` before `to` of bar `toBar` (the same bar or
/// another); false, changing nothing, when the move is refused. A combo box that goes to another
/// bar takes the width the user gave it along.
bool MoveBarCommand(TToolbarSettings& settings, int32_t fromBar, size_t from, int32_t toBar, size_t to);

/// Starts dragging the item pressed on a bar (or on a combo box of the bar) when it may move
/// (customised bar, or Alt held); true when the drag started, and the press is then the drag's alone.
bool StartItemDrag(TCommandBar& bar, uint8_t shift, int32_t item);

/// Makes a bar take the items dragged onto it and show where they would go.
void AttachItemDropping(TCommandBar& bar);

} // namespace shell
