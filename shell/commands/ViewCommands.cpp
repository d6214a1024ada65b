// The view commands (6000 to 8999) and the zoom commands with an argument.

#include "shell/commands/CommandsInternal.h"

#include "model/TDoc.h"
#include "shell/TMainForm.h"

#include <algorithm>

namespace shell {

void ExecuteViewGroup(TCommandManager& manager, int32_t id)
{
    model::TDoc* doc = GetTargetDoc();
    switch (id) {
    case 6195:
    case 6196:
        if (doc)
            manager.ExecuteParam(206200, TZoomStepArg{id == 6196, false, 0, 0, 10});
        break;
    case 7000:
        manager.SetFullScreen(!manager.IsFullScreen());
        RequestUIUpdate();
        break;
    default:
        break;
    }
}

void SetZoom(model::TDoc& doc, const TZoomArg& zoom)
{
    if (zoom.FitMode != 0 && zoom.FitMode <= 4) {
        doc.SetZoomMode(model::TZoomMode(zoom.FitMode));
        doc.SetZoom(doc.ComputeFitZoom());
    } else {
        doc.SetZoomMode(model::TZoomMode::None);
        doc.SetZoom(std::clamp(zoom.Percent, 10, 500));
    }
    UpdateUINow();
}

void StepZoom(model::TDoc& doc, const TZoomStepArg& step)
{
    const int32_t zoom = std::clamp(doc.Zoom() + (step.ZoomIn ? step.Step : -step.Step), 10, 500);
    if (zoom == doc.Zoom())
        return;
    doc.SetZoomMode(model::TZoomMode::None);
    if (step.HasAnchor) {
        const host::TPoint anchor{step.AnchorX, step.AnchorY};
        doc.SetZoomAt(zoom, &anchor);
    } else {
        doc.SetZoomAt(zoom, nullptr);
    }
    UpdateUINow();
}

} // namespace shell
