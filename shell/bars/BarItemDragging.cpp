#include "shell/bars/BarItemDragging.h"

#include "platform/controls/TAdvComboBox.h"
#include "shell/bars/BarComboBoxes.h"

#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/bars/TToolbarSettings.h"
#include "shell/bars/ToolbarCustomisation.h"

#include <algorithm>
#include <memory>

namespace shell {

namespace {

/// The drag cursors: an item that a bar takes, an item over its own bar, an item that leaves.
constexpr int32_t DragCursor = 8, NoDropCursor = 7, RemoveCursor = 40;

/// The drag under way; the next drag replaces it.
std::unique_ptr<TCommandBarDragControlObject>& CurrentItemDrag()
{
    static std::unique_ptr<TCommandBarDragControlObject> drag;
    return drag;
}

/// The bar of the band that an overflow bar belongs to, else the bar itself.
TCommandBar& BandBarOf(TCommandBar& bar)
{
    return bar.OwnerBar() ? *bar.OwnerBar() : bar;
}

TCommandBarBand* BandOf(TCommandBar& bar)
{
    return dynamic_cast<TCommandBarBand*>(BandBarOf(bar).Parent());
}

/// Whether `control` is `bar` or its overflow bar, or lies on one of them.
bool IsOnBarOrOverflow(platform::TControl* control, TCommandBar& bar)
{
    const TCommandBar* overflow = bar.OverflowBar();
    for (; control; control = control->Parent())
        if (control == &bar || (overflow && control == overflow))
            return true;
    return false;
}

/// The bar (a band bar or its overflow bar) whose box shows a command, or nullptr.
TCommandBar* HolderOfCombo(TCommandBar& bar, int32_t command)
{
    if (bar.ComboBox(command))
        return &bar;
    TCommandBar* overflow = bar.OverflowBar();
    return overflow && overflow->ComboBox(command) ? overflow : nullptr;
}

} // namespace

TCommandBarDragControlObject::TCommandBarDragControlObject(TCommandBar& bar, int32_t item, bool customising)
    : platform::TDragControlObject(&bar), SourceBar(&bar), Item(item),
      Command(bar.Layout().Items[size_t(item)].Command), BarIndex(BandBarOf(bar).Index()),
      Customising(customising)
{
    const TCommandBar& owner = BandBarOf(bar);
    ListPosition = bar.Layout().Items[size_t(item)].ListPosition;
    if (bar.IsOverflowBar())
        ListPosition += owner.Layout().OverflowFrom.value_or(0);
}

int32_t TCommandBarDragControlObject::CursorForDrag(bool accepted, int32_t, int32_t)
{
    // The framework asks for a cursor only once the pointer went past the drag distance.
    Moved = true;
    if (accepted)
        return DragCursor;
    return IsOnBarOrOverflow(platform::CurrentDragTarget(), BandBarOf(*SourceBar)) ? NoDropCursor
                                                                                   : RemoveCursor;
}

void TCommandBarDragControlObject::DragEnded(platform::TControl* target, int32_t, int32_t, bool accepted)
{
    TCommandBar& bar = *SourceBar;
    bar.DraggedItem = -1;
    bar.Invalidate();
    // A box that stayed on its bar looks as before; one that moved was made anew.
    if (platform::TAdvComboBox* box = bar.ComboBox(Command))
        ShowComboDragged(*box, false);
    if (accepted || !Moved || !Control)
        return;
    TCommandBar& owner = BandBarOf(bar);
    TCommandBarBand* band = BandOf(owner);
    if (!band || IsOnBarOrOverflow(target, owner))
        return;
    RemoveDraggedCommand(GetToolbarManager().Settings(band->FilledStyle()), BarIndex, ListPosition);
    RefillBand(*band);
    if (Customising)
        NoteCustomisedBarsChanged();
}

/// The place a drop at a client point of `target` takes in its bar's whole list: `drag` for an item of
/// a bar, none for a command of the list.
static TBarDrop PlaceOnBar(const TCommandBarDragControlObject* drag, TCommandBar& target, int32_t x,
                           int32_t y)
{
    TBarDrop drop;
    TCommandBar& owner = BandBarOf(target);
    TCommandBarBand* band = BandOf(owner);
    if (!band)
        return drop;
    const TBarLayout& layout = target.Layout();
    TDropPlace place;
    if (layout.Items.empty()) {
        // An empty bar takes the item as its first.
        if (x >= 0 && y >= 0 && x < target.ClientWidth() && y < target.ClientHeight())
            place = {0, target.Metrics().Margin / 2};
    } else {
        place = FindDropPosition(layout, target.Metrics(), target.ClientWidth(), target.ClientHeight(), x, y);
    }
    if (!place.Position)
        return drop;
    size_t position = *place.Position;
    if (target.IsOverflowBar() && position != AtEnd)
        position += owner.Layout().OverflowFrom.value_or(0);
    const TToolbarSettings& settings = GetToolbarManager().Settings(band->FilledStyle());
    position = std::min(position, settings.GetBarCommands(owner.Index()).size());
    if (drag && owner.Index() == drag->BarIndex && !IsDropAccepted(drag->ListPosition, position))
        return drop;
    drop.Bar = owner.Index();
    drop.Position = position;
    drop.MarkX = place.MarkX;
    return drop;
}

TBarDrop FindBarDrop(const TCommandBarDragControlObject& drag, TCommandBar& target, int32_t x, int32_t y)
{
    TCommandBar& owner = BandBarOf(target);
    TCommandBarBand* band = BandOf(owner);
    if (!band || band != BandOf(*drag.SourceBar) || owner.Index() == DocumentBarIndex)
        return {};
    // The bar being customised takes only its own items.
    if (drag.Customising != (owner.Customising && owner.SelectedForCustomising) ||
        (drag.Customising && owner.Index() != drag.BarIndex))
        return {};
    return PlaceOnBar(&drag, target, x, y);
}

TBarDrop FindListDrop(TCommandBar& target, int32_t x, int32_t y)
{
    TCommandBar& owner = BandBarOf(target);
    if (!owner.Customising || !owner.SelectedForCustomising || owner.Index() == DocumentBarIndex)
        return {};
    return PlaceOnBar(nullptr, target, x, y);
}

bool MoveBarCommand(TToolbarSettings& settings, int32_t fromBar, size_t from, int32_t toBar, size_t to)
{
    if (fromBar == toBar)
        return DropCommand(settings, toBar, 0, from, to, 0);
    if (fromBar < 0 || fromBar >= BarCount || toBar < 0 || toBar >= BarCount)
        return false;
    const auto list = settings.GetBarCommands(fromBar);
    if (from >= list.size())
        return false;
    const int32_t command = list[from];
    // The width the user gave a box goes with it.
    std::optional<int32_t> width;
    const int32_t fromId = StoredBarId(fromBar);
    for (const TToolbarSettings::TComboWidth& combo : settings.ComboWidths)
        if (combo.StoredBarId == fromId && combo.Command == command)
            width = combo.WidthPx;
    RemoveDraggedCommand(settings, fromBar, from);
    if (width) {
        settings.SetComboWidth(fromBar, command, 0);
        settings.SetComboWidth(toBar, command, *width);
    }
    return DropCommand(settings, toBar, command, std::nullopt, to, 0);
}

bool StartItemDrag(TCommandBar& bar, uint8_t shift, int32_t item)
{
    if (item < 0 || size_t(item) >= bar.Layout().Items.size() || platform::DragControl())
        return false;
    TCommandBar& owner = BandBarOf(bar);
    if (!BandOf(owner) || owner.Index() == DocumentBarIndex)
        return false;
    const bool customising = owner.Customising && owner.SelectedForCustomising;
    if (!customising && !(shift & platform::shift::Alt))
        return false;
    // An arrow part moves with its button.
    if (bar.Layout().Items[size_t(item)].IsArrowPart && item > 0)
        --item;
    CurrentItemDrag() = std::make_unique<TCommandBarDragControlObject>(bar, item, customising);
    bar.DraggedItem = item;
    bar.Invalidate();
    platform::TAdvComboBox* box = bar.ComboBox(CurrentItemDrag()->Command);
    if (box)
        ShowComboDragged(*box, true);
    bar.BeginDrag(false);
    if (!platform::DragControl()) {
        bar.DraggedItem = -1;
        if (box)
            ShowComboDragged(*box, false);
        return false;
    }
    return true;
}

void AttachItemDropping(TCommandBar& bar)
{
    bar.OnStartDrag = [](platform::TComponent*, platform::TDragObject*& object) {
        object = CurrentItemDrag().get();
    };
    bar.OnDragOver = [&bar](platform::TComponent*, const platform::TDragSource& source, int32_t x, int32_t y,
                            platform::TDragMessage state, bool& accept) {
        const auto* drag = dynamic_cast<const TCommandBarDragControlObject*>(source.Object);
        const bool fromList = dynamic_cast<const TAvailableCommandDrag*>(source.Object) != nullptr;
        const TBarDrop drop = drag       ? FindBarDrop(*drag, bar, x, y)
                              : fromList ? FindListDrop(bar, x, y)
                                         : TBarDrop{};
        accept = drop.Position.has_value();
        const int32_t mark = state == platform::TDragMessage::Leave ? -1 : drop.MarkX;
        if (mark != bar.DropMarkX) {
            bar.DropMarkX = mark;
            bar.Invalidate();
        }
    };
    bar.OnDragDrop = [&bar](platform::TComponent*, const platform::TDragSource& source, int32_t x,
                            int32_t y) {
        bar.DropMarkX = -1;
        bar.Invalidate();
        if (const auto* listed = dynamic_cast<const TAvailableCommandDrag*>(source.Object)) {
            // A new item from the customisation dialog's list.
            const TBarDrop drop = FindListDrop(bar, x, y);
            TCommandBarBand* band = BandOf(bar);
            if (!drop.Position || !band ||
                !DropCommand(GetToolbarManager().Settings(band->FilledStyle()), drop.Bar, listed->Command,
                             std::nullopt, *drop.Position, 0))
                return;
            RefillBand(*band);
            NoteCustomisedBarsChanged();
            return;
        }
        const auto* drag = dynamic_cast<const TCommandBarDragControlObject*>(source.Object);
        if (!drag)
            return;
        const TBarDrop drop = FindBarDrop(*drag, bar, x, y);
        TCommandBarBand* band = BandOf(bar);
        if (!drop.Position || !band)
            return;
        // A box keeps what it shows when it moves to another bar or window.
        std::optional<TComboShown> shown;
        if (platform::TAdvComboBox* box = drag->SourceBar->ComboBox(drag->Command))
            shown = ComboShown(*box);
        if (!MoveBarCommand(GetToolbarManager().Settings(band->FilledStyle()), drag->BarIndex,
                            drag->ListPosition, drop.Bar, *drop.Position))
            return;
        RefillBand(*band);
        TCommandBar* holder = shown ? HolderOfCombo(*band->Bar(drop.Bar), drag->Command) : nullptr;
        if (holder && holder != drag->SourceBar)
            ShowInCombo(*holder->ComboBox(drag->Command), *shown);
    };
}

} // namespace shell
