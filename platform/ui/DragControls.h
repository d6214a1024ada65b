#pragma once

#include "host/base/Geometry.h"
#include "platform/ui/TControl.h"

#include <cstdint>

// Dragging a control over the program's other controls with the mouse. One drag at a time; its state
// is the program's. Documents and files are dragged by the desktop's drag and drop instead.

namespace platform {

/// What is being dragged: it chooses the cursor and hears how the drag ended.
class TDragObject {
public:
    virtual ~TDragObject();
    /// A cursor number: 8 when the control under the pointer accepts, else 7 (no entry).
    virtual int32_t CursorForDrag(bool accepted, int32_t x, int32_t y);
    virtual void DragEnded(TControl* target, int32_t x, int32_t y, bool accepted);
};

/// The drag object of a dragged control (made by the framework when the control's OnStartDrag makes
/// none).
class TDragControlObject : public TDragObject {
public:
    explicit TDragControlObject(TControl* control) : Control(control) {}
    int32_t CursorForDrag(bool accepted, int32_t x, int32_t y) override;
    void DragEnded(TControl* target, int32_t x, int32_t y, bool accepted) override;
    /// Null once the control is freed.
    TControl* Control;
};

/// The record the drag message (0xB02F) carries.
struct TDragRecord {
    host::TPoint Pos; ///< the pointer on the screen
    TDragObject* Source = nullptr;
    TControl* Target = nullptr;
};

/// Ends the drag in progress without a drop and forgets the pending control (a modal run starts).
void AbortDrag();
/// The control being dragged (pending until the pointer moved far enough), or null.
TControl* DragControl();
TDragObject* CurrentDragObject();
/// The control the pointer is over during the drag (null when none).
TControl* CurrentDragTarget();
/// Whether the pointer has moved far enough for the drag to be under way.
bool DragIsActive();
/// The drag follows a pointer position on the screen (what the drag's capture window does for moves).
void MoveDrag(host::TPoint screenPoint);
/// Ends the drag: with a drop on the target when `drop` and the target accepts.
void FinishDrag(bool drop);

} // namespace platform
