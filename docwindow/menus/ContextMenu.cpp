// The right press over the view: the tools act, else the caret or selection moves onto what was
// clicked and the composed context menu opens.

#include "docwindow/TDocForm.h"

#include "docwindow/Services.h"
#include "docwindow/input/MouseInternal.h"
#include "host/window/Messages.h"
#include "model/TDoc.h"

namespace docwindow {

void TDocForm::RButtonDownMessage(platform::TMessage& message)
{
    const host::TPoint point = MessagePoint(message);
    platform::TCommandForm::Dispatch(message);
    if (Services().Shell().IsCustomizingToolbars() || !IsReady())
        return;
    switch (MouseTool()) {
    case TMouseTool::Magnifier:
        MagnifierZoom(point, false, uint32_t(message.WParam));
        return;
    case TMouseTool::FormatPicker:
        Services().Shell().ExecuteCommand(700);
        return;
    default:
        break;
    }
}

} // namespace docwindow
