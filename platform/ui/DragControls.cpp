/*
 * Runs one mouse drag at a time over the program's controls, with its state in a single record.
 * TControl::BeginDrag marks the control pending, obtains a drag object and opens a utility window
 * that captures the mouse; that window's moves go to MoveDrag and its button release to
 * FinishDrag. Both send XM_DRAG to the window under the pointer, where WindowedDragMessage finds
 * the child control and ControlDragMessage calls DragOver or DragDrop. A handler may end the drag,
 * so MoveDrag checks after sending that the drag object still exists.
 */
#include "platform/ui/DragControls.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TWinControl.h"
#include "platform/ui/UiInternal.h"

namespace platform {
using namespace host;

TDragObject::~TDragObject() = default;

int32_t TDragObject::CursorForDrag(bool accepted, int32_t, int32_t)
{
    return accepted ? 8 : 7;
}

void TDragObject::DragEnded(TControl*, int32_t, int32_t, bool) {}

int32_t TDragControlObject::CursorForDrag(bool accepted, int32_t, int32_t)
{
    // Without its control the object shows 7 even over a target that accepts.
    return accepted && Control ? Control->DragCursor() : 7;
}

void TDragControlObject::DragEnded(TControl* target, int32_t x, int32_t y, bool accepted)
{
    // The dragged control learns of a refusal or cancel through a null target; the flag itself is
    // not passed on.
    if (Control)
        Control->NotifyEndDrag(accepted ? target : nullptr, x, y);
}

namespace {
struct TDragState {
    // Set before the drag object exists and cleared early in FinishDrag; while it is set,
    // BeginDrag does nothing.
    TControl* Pending = nullptr;
    TDragObject* Object = nullptr;
    // True when StartControlDrag made the object itself; only then does FinishDrag delete it.
    bool Owned = false;
    THwnd CaptureWindow{};
    TPoint Start;
    // Not reset when a drag ends, so it means something only together with Object, as DragIsActive
    // tests.
    bool Active = false;
    TControl* Target = nullptr;
    // The window that named Target. It receives the drag messages even when Target is a child
    // inside its control.
    THwnd TargetWindow{};
    TPoint Pos;
    THCursor SavedCursor = 0;
};
} // namespace

static TDragState& Drag()
{
    // Allocated once and never freed, so it stays usable for destructors that run at program exit.
    static auto* state = new TDragState();
    return *state;
}

TControl* DragControl()
{
    return Drag().Pending;
}
TDragObject* CurrentDragObject()
{
    return Drag().Object;
}
TControl* CurrentDragTarget()
{
    return Drag().Target;
}
bool DragIsActive()
{
    return Drag().Object && Drag().Active;
}

/// Sends the drag message of a kind to the current target through its window.
static TLResult SendDragMessage(TDragMessage kind, TPoint pos)
{
    TDragState& d = Drag();
    // The window may have been destroyed since it became the target; the 0 then counts as a
    // refusal.
    if (!d.Target || d.TargetWindow == NullHwnd || !IsWindow(d.TargetWindow))
        return 0;
    TDragRecord record{pos, d.Object, d.Target};
    return SendMessage(d.TargetWindow, XM_DRAG, TWParam(kind), reinterpret_cast<TLParam>(&record));
}

void MoveDrag(TPoint point)
{
    TDragState& d = Drag();
    if (!d.Object)
        return;
    // Until the threshold is passed no target is sought and the cursor stays. Once active, moving
    // back to the start changes nothing.
    if (!d.Active && !DragThresholdExceeded(d.Start, point))
        return;
    d.Active = true;
    // A part window that is no control of its own (a combo box's edit field) stands for its control.
    THwnd window = WindowFromPoint(point);
    // The climb stops at the first window with a control or at one without WS_CHILD, so it does
    // not pass from a popup to its owner.
    while (window != NullHwnd && !ControlOfWindow(window) && (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    TControl* target = nullptr;
    if (window != NullHwnd && ControlOfWindow(window)) {
        TDragRecord record{point, d.Object, nullptr};
        target = reinterpret_cast<TControl*>(SendMessage(window, XM_DRAG, TWParam(TDragMessage::FindTarget),
                                                         reinterpret_cast<TLParam>(&record)));
    }
    if (!d.Object)
        return;
    // Leave goes out before Target is replaced, because SendDragMessage addresses whatever the
    // state holds, and it carries the last position the old target was told.
    if (target != d.Target) {
        SendDragMessage(TDragMessage::Leave, d.Pos);
        d.Target = target;
        d.TargetWindow = window;
        d.Pos = point;
        SendDragMessage(TDragMessage::Enter, point);
    }
    d.Pos = point;
    // A new target gets Move right after Enter. Only the answer to Move chooses the cursor; the
    // answer to Enter is dropped.
    const bool accepted = d.Target && SendDragMessage(TDragMessage::Move, point) != 0;
    if (!d.Object)
        return;
    const TPoint local = d.Target ? d.Target->ScreenToClient(point) : point;
    if (HasApp())
        SetCursor(App().GetCursor(d.Object->CursorForDrag(accepted, local.X, local.Y)));
}

void FinishDrag(bool drop)
{
    TDragState& d = Drag();
    if (!d.Object)
        return;
    d.Pending = nullptr;
    // The state gives up the handle before the window is freed, so a nested call cannot free it
    // again.
    const THwnd capture = d.CaptureWindow;
    d.CaptureWindow = NullHwnd;
    if (capture != NullHwnd) {
        if (GetCapture() == capture)
            ReleaseCapture();
        FreeUtilityWindow(capture);
    }
    SetCursor(d.SavedCursor);
    const TPoint targetPoint = d.Target ? d.Target->ScreenToClient(d.Pos) : d.Pos;
    // The order of the operands matters: `drop` comes last so that an active target hears Leave
    // even when the drag is cancelled. A drop needs both the request and the target's yes to
    // Leave.
    const bool accepted = d.Active && d.Target && SendDragMessage(TDragMessage::Leave, d.Pos) != 0 && drop;
    TDragObject* object = d.Object;
    // Cleared before Drop or Cancel is sent: a handler that calls MoveDrag or FinishDrag then
    // returns at once. The local pointer keeps the object for the record and DragEnded.
    d.Object = nullptr;
    if (d.Target && d.TargetWindow != NullHwnd) {
        TDragRecord record{accepted ? d.Pos : TPoint{}, object, d.Target};
        if (IsWindow(d.TargetWindow))
            SendMessage(d.TargetWindow, XM_DRAG,
                        TWParam(accepted ? TDragMessage::Drop : TDragMessage::Cancel),
                        reinterpret_cast<TLParam>(&record));
    }
    // Read again after the message, since ForgetDragControl clears it when the target goes away
    // during the drop; DragEnded then gets null instead of a stale pointer.
    TControl* target = d.Target;
    d.Target = nullptr;
    d.TargetWindow = NullHwnd;
    const bool owned = d.Owned;
    d.Owned = false;
    object->DragEnded(target, targetPoint.X, targetPoint.Y, accepted);
    if (owned)
        delete object;
    if (HasApp())
        App().UnregisterEscapeKey();
}

static void CaptureWindowProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_MOUSEMOVE:
        MoveDrag(GetCursorScreenPos());
        break;
    case WM_LBUTTONUP:
        FinishDrag(true);
        break;
    default:
        break;
    }
}

static void StartDragWith(TDragObject* object, bool immediate)
{
    TDragState& d = Drag();
    d.Object = object;
    d.Target = nullptr;
    d.TargetWindow = NullHwnd;
    d.Start = GetCursorScreenPos();
    d.Pos = d.Start;
    d.SavedCursor = GetCursor();
    d.Active = immediate;
    d.CaptureWindow = AllocateUtilityWindow(&CaptureWindowProc);
    SetCapture(d.CaptureWindow);
    // Active is already true here, so this finds the first target and sets the cursor without
    // waiting for a mouse move.
    if (immediate)
        MoveDrag(d.Start);
}

static void StartControlDrag(TControl* control, bool immediate)
{
    TDragState& d = Drag();
    d.Pending = control;
    TDragObject* object = nullptr;
    // The OnStartDrag handler may free the control, so the watch is asked before the control is
    // used again.
    TControlWatch watch(control);
    control->NotifyStartDrag(object);
    if (!watch.Alive()) {
        d.Pending = nullptr;
        return;
    }
    // An object supplied by the handler is not deleted here and remains the handler's to free.
    d.Owned = object == nullptr;
    if (!object)
        object = new TDragControlObject(control);
    StartDragWith(object, immediate);
}

void AbortDrag()
{
    if (Drag().Object)
        FinishDrag(false);
    // Also covers a control that is pending before any drag object exists.
    Drag().Pending = nullptr;
}

void ForgetDragControl(TControl* control)
{
    TDragState& d = Drag();
    // The target is dropped without a Leave or Cancel, so no message reaches a control that is
    // going away.
    if (d.Target == control) {
        d.Target = nullptr;
        d.TargetWindow = NullHwnd;
    }
    if (d.Pending == control) {
        // Detached before FinishDrag runs, because its DragEnded would otherwise notify the
        // control being forgotten.
        if (auto* own = dynamic_cast<TDragControlObject*>(d.Object); own && own->Control == control)
            own->Control = nullptr;
        d.Pending = nullptr;
        if (d.Object)
            FinishDrag(false);
    }
}

// ---------------------------------------------------------------------------------------------
// The control's side

void TControl::BeginDrag(bool immediate)
{
    TDragState& d = Drag();
    if (d.Pending)
        return;
    // Set before the release below, so a nested BeginDrag from its handlers has no effect.
    d.Pending = this;
    if (ControlState() & cstate::LButtonDown) {
        // The press is finished first, as a release where the pointer is.
        TControlWatch watch(this);
        Perform(WM_LBUTTONUP, 0, PointToParam(GetCursorClientPos(this)));
        if (!watch.Alive())
            return;
    }
    // Handlers of the release may have ended this drag or begun another.
    if (d.Pending != this || d.Object)
        return;
    StartControlDrag(this, immediate);
    // Registered only when a drag really started; FinishDrag does the unregistering.
    if (d.Object && HasApp())
        App().RegisterEscapeKey();
}

void TControl::EndDrag(bool drop)
{
    if (IsDragged())
        FinishDrag(drop);
}

bool TControl::IsDragged() const
{
    return Drag().Pending == this;
}

void TControl::DragOver(const TDragSource& source, int32_t x, int32_t y, TDragMessage state, bool& accept)
{
    // Without a handler the control refuses. With one the flag starts true, so a handler that
    // leaves it alone accepts.
    accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(const TDragSource& source, int32_t x, int32_t y)
{
    if (OnDragDrop)
        OnDragDrop(this, source, x, y);
}

void TControl::NotifyStartDrag(TDragObject*& object)
{
    if (OnStartDrag)
        OnStartDrag(this, object);
}

void TControl::NotifyEndDrag(TControl* target, int32_t x, int32_t y)
{
    if (OnEndDrag)
        OnEndDrag(this, target, x, y);
}

// Only the standard drag object names a control; for any other the source's control is null and
// handlers must look at the object.
static TDragSource SourceOf(TDragObject* object)
{
    if (auto* own = dynamic_cast<TDragControlObject*>(object))
        return {own->Control, object};
    return {nullptr, object};
}

void ControlDragMessage(TControl& control, TMessage& message)
{
    const auto* record = reinterpret_cast<const TDragRecord*>(message.LParam);
    const auto kind = TDragMessage(message.WParam);
    // Relies on the order of TDragMessage: the kinds up to Drop are meant for a control, the later
    // ones are ignored here.
    if (!record || kind > TDragMessage::Drop)
        return;
    const TPoint p = control.ScreenToClient(record->Pos);
    const TDragSource source = SourceOf(record->Source);
    if (kind == TDragMessage::Drop) {
        control.DragDrop(source, p.X, p.Y);
        return;
    }
    bool accept = true;
    control.DragOver(source, p.X, p.Y, kind, accept);
    // MoveDrag and FinishDrag read any non-zero result as acceptance.
    message.Result = accept ? 1 : 0;
}

void WindowedDragMessage(TWinControl& control, TMessage& message)
{
    const auto* record = reinterpret_cast<const TDragRecord*>(message.LParam);
    const auto kind = TDragMessage(message.WParam);
    if (!record)
        return;
    // Handled before the target is looked at, since this record has none yet. With no child at the
    // point the control names itself, so the answer is not null.
    if (kind == TDragMessage::FindTarget) {
        TControl* child = control.ChildAtPoint(control.ScreenToClient(record->Pos), false);
        message.Result = reinterpret_cast<TLResult>(child ? child : static_cast<TControl*>(&control));
        return;
    }
    // The target already had its Leave from FinishDrag, so DragOver is not called a second time.
    if (kind == TDragMessage::Cancel)
        return;
    // The window received the message on behalf of a child. The record keeps screen coordinates,
    // so the child can convert them to its own.
    if (record->Target && record->Target != &control) {
        message.Result = record->Target->Perform(XM_DRAG, message.WParam, message.LParam);
        return;
    }
    ControlDragMessage(control, message);
}

} // namespace platform
