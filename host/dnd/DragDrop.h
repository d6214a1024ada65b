#pragma once

// Drag and drop between programs: drop targets on windows and the drag of data out of one. The
// data of a drop is offered by MIME type and read only at the drop; the data of a drag out is
// made only when a target asks for a type.

#include "host/base/Geometry.h"
#include "host/window/WindowTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

/// What a drop does: copy, move or link the data, or nothing.
namespace DropEffect {
constexpr uint32_t None = 0, Copy = 1, Move = 2, Link = 4;
}

/// A drag over a drop target as the target sees it. Nothing of the data is read here.
struct TDragInfo {
    /// The MIME types the source offers, in its order.
    std::vector<std::string> Types;
    /// MK_SHIFT, MK_CONTROL and the buttons held (the MK_ bits).
    uint32_t KeyState = 0;
    /// The effects the source allows (DropEffect bits).
    uint32_t Allowed = 0;
    /// Screen pixels.
    TPoint Point{};
    /// The source is a drag of this program.
    bool FromThisProgram = false;
};

/// The data of a drop, read once at the drop.
class TDropData {
public:
    virtual ~TDropData();
    virtual std::vector<std::string> Types() const = 0;
    /// The bytes of a type; false when it is not offered or holds more than `limit` bytes.
    virtual bool Read(std::string_view type, size_t limit, std::string& out) = 0;
};

/// A window's part in drops; each answer is the effect the drop would have (DropEffect bits).
class TDropTarget {
public:
    virtual ~TDropTarget();
    virtual uint32_t DragEnter(const TDragInfo& drag) = 0;
    virtual uint32_t DragOver(const TDragInfo& drag) = 0;
    virtual void DragLeave() = 0;
    virtual uint32_t Drop(const TDragInfo& drag, TDropData& data) = 0;
};

/// The window takes drops through the target (not owned); nullptr: no more. Always true: a window
/// mapped later takes drops once it shows.
bool RegisterDropTarget(THwnd hwnd, TDropTarget* target);
/// The target registered for a window, nullptr when none (tests play a drag through it).
TDropTarget* DropTargetOf(THwnd hwnd);

/// The data of a drag out, made on request.
class TDragSourceData {
public:
    virtual ~TDragSourceData();
    /// The MIME types offered, in order.
    virtual std::vector<std::string> Types() = 0;
    /// The bytes of one of them; false when it cannot be made.
    virtual bool Render(std::string_view type, std::string& out) = 0;
};

/// Every type of a drag's data made at once, in order; types that cannot be made are left out. A
/// drag keeps them when it ends: the X drag protocol lets the target read the data after the drop,
/// when the source may have changed or gone.
std::vector<std::pair<std::string, std::string>> SnapshotDragData(TDragSourceData& data);

/// The effect a drag offers when no key is held: a move when the source allows one, else a copy,
/// else a link.
uint32_t DefaultDragEffect(uint32_t allowed);

/// Drags the data from a window with the mouse until the button is released over a target or the
/// drag is cancelled (modal); the effect the target chose, DropEffect::None when it was cancelled or
/// refused. Without a desktop that carries drags (offscreen) it answers None at once.
uint32_t DoDragDrop(THwnd source, TDragSourceData& data, uint32_t allowed);

/// The MIME type that marks data dragged from this program.
constexpr const char* OwnDragMime = "application/x-corvalen-drag";

} // namespace host
