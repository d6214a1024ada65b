#include "shell/bars/BarCustomisation.h"

#include "shell/bars/TToolbarSettings.h"

#include <algorithm>
#include <vector>

namespace shell {

static std::vector<int32_t>& OwnList(TToolbarSettings& settings, int32_t bar)
{
    auto& list = settings.BarCommands[size_t(bar)];
    if (!list) {
        const auto defaults = DefaultBarCommands(bar, settings.Style);
        list.emplace(defaults.begin(), defaults.end());
    }
    return *list;
}

bool IsDropAccepted(std::optional<size_t> itemPosition, std::optional<size_t> dropPosition)
{
    if (!dropPosition)
        return false;
    if (!itemPosition)
        return true;
    return *dropPosition != *itemPosition && *dropPosition != *itemPosition + 1;
}

bool DropCommand(TToolbarSettings& settings, int32_t bar, int32_t command, std::optional<size_t> itemPosition,
                 size_t dropPosition, int32_t documentBarWidthPx)
{
    if (bar < 0 || bar >= BarCount)
        return false;
    std::vector<int32_t>& list = OwnList(settings, bar);
    size_t to = std::min(dropPosition, list.size());
    if (itemPosition) {
        const size_t from = *itemPosition;
        if (from >= list.size() || !IsDropAccepted(from, to))
            return false;
        command = list[from];
        list.erase(list.begin() + ptrdiff_t(from));
        if (from < to)
            --to;
    }
    list.insert(list.begin() + ptrdiff_t(to), command);
    if (!itemPosition) {
        int32_t& width = settings.BarWidths[size_t(bar)];
        const int32_t natural = settings.GetBarNaturalWidth(bar, documentBarWidthPx);
        if ((width != 0 ? width : settings.DefaultBarWidth(bar)) < natural)
            width = natural;
    }
    settings.Modified = true;
    return true;
}

void RemoveDraggedCommand(TToolbarSettings& settings, int32_t bar, size_t itemPosition)
{
    if (bar < 0 || bar >= BarCount)
        return;
    std::vector<int32_t>& list = OwnList(settings, bar);
    if (itemPosition >= list.size())
        return;
    list.erase(list.begin() + ptrdiff_t(itemPosition));
    settings.Modified = true;
}

} // namespace shell
