#pragma once

// Drag and drop between windows and programs, with MIME types in place of
// clipboard formats (the items of host/clipboard).

#include "host/base/Geometry.h"
#include "host/clipboard/Clipboard.h"
#include "host/window/WindowTypes.h"

#include <cstdint>
#include <vector>

namespace host {

/// What a drop does with the data, a set: 0 nothing.
namespace DropEffect {
constexpr uint32_t None = 0, Copy = 1, Move = 2, Link = 4;
}

/// A window that takes drops. The desktop's drags reach it through the window layer; tests call it
/// directly (there are no drags without a display).
class TDropTarget {
public:
    virtual ~TDropTarget();
    /// A drag enters the window with these items; `keys` holds MK_SHIFT and MK_CONTROL; the answer is
    /// the effect it would have (within `allowed`).
    virtual uint32_t DragEnter(const std::vector<TClipboardItem>& items, TPoint screen, uint32_t keys,
                               uint32_t allowed) = 0;
    virtual uint32_t DragOver(TPoint screen, uint32_t keys, uint32_t allowed) = 0;
    virtual void DragLeave() = 0;
    /// The drop: the effect it had.
    virtual uint32_t Drop(const std::vector<TClipboardItem>& items, TPoint screen, uint32_t keys,
                          uint32_t allowed) = 0;
};

/// Makes a window take drops (nullptr: no more). False when the window has no place on the desktop.
bool RegisterDropTarget(THwnd window, TDropTarget* target);

/// Drags the items out of the program with the effects allowed; the effect the target chose
/// (None when it refused, or without a display).
uint32_t DoDragDrop(const std::vector<TClipboardItem>& items, uint32_t allowed);

} // namespace host
