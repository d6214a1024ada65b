#pragma once

// What a panel needs of the program around it, given to the panel when it is made (no global): the
// commands, the context menus and the docking places. The shell implements it.

#include "host/base/Geometry.h"
#include "platform/CommandIds.h"

#include <cstdint>
#include <string_view>

namespace model {
class TDoc;
}

namespace panels {

/// Where a panel stands.
enum class TDockPlace : uint8_t { Floating, Left, Right, Bottom };

class TPanelHost {
public:
    virtual ~TPanelHost();
    /// Runs a command as the menus and the bars run it; false when it could not run.
    virtual bool RunCommand(platform::TCommandId id) = 0;
    /// The document the panel works on; nullptr when none is open.
    virtual model::TDoc* ActiveDocument() = 0;
    /// Shows the program's context menu of that name at a screen point.
    virtual void ShowContextMenu(std::string_view menuName, host::TPoint screenPoint) = 0;
    /// Docks the panel at a place (or lets it float).
    virtual void Dock(TDockPlace place) = 0;
};

} // namespace panels
