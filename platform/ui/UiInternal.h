#pragma once

// What the input parts of the framework tell each other, in platform/ui only.

#include "platform/ui/TControl.h"

namespace platform {

class TWinControl;

/// WM_CHANGEUISTATE after the accelerator-underline option.
bool AdjustUiStateMessage(TWinControl& control, TMessage& message);
/// A new form's window starts with the mnemonics the accelerator-underline option asks for.
void ApplyAcceleratorOption(TWinControl& form);

/// The drag message at a control (kinds 0 to 3) and at a windowed control (every kind).
void ControlDragMessage(TControl& control, TMessage& message);
void WindowedDragMessage(TWinControl& control, TMessage& message);
/// A control is being freed: a drag that involves it forgets it (a freed source cancels the drag).
void ForgetDragControl(TControl* control);

/// A left press at a control: true when it starts an edge drag of its grip (the press goes no further).
bool GripPress(TControl& control, TMessage& message);
/// Mouse messages of a windowed control that the grip takes before the ordinary handling (true: no
/// ordinary handling), and after it.
bool GripBeforeMouse(TWinControl& control, TMessage& message);
void GripAfterMouse(TWinControl& control, TMessage& message);

} // namespace platform
