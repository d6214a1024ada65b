/*
 * Gives the controls their common helpers: text measuring, questions about the form around a
 * control, owner-drawn item painting and layout value conversion. The measuring functions borrow
 * the screen's device context through a temporary canvas and detach it again before returning. The
 * item painter borrows the context carried by the message and runs the caller's callbacks on it.
 */
#include "platform/controls/ControlsInternal.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/StdControls.h"
#include "graphics/Canvas.h"
#include "platform/controls/THotKey.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TControlCanvas.h"
#include "platform/ui/TForm.h"

namespace platform {
using namespace host;
using graphics::SystemColor;

TRect MeasureText(graphics::TFont& font, std::u16string_view text, uint32_t flags, int32_t width)
{
    graphics::TCanvas canvas;
    canvas.SetHandle(&graphics::ScreenDC());
    canvas.SetFont(font);
    TRect r{0, 0, width, 0};
    // With DT_CALCRECT the call only measures: it writes the text's extent into r.
    DrawText(*canvas.Handle(), text, r, flags | DT_CALCRECT);
    canvas.SetHandle(nullptr);
    return r;
}

int32_t TextHeightOf(graphics::TFont& font)
{
    graphics::TCanvas canvas;
    canvas.SetHandle(&graphics::ScreenDC());
    canvas.SetFont(font);
    const int32_t height = canvas.TextHeight();
    canvas.SetHandle(nullptr);
    return height;
}

bool HotKeyBoxIsActive(const TControl* control)
{
    // A null control, or one that is on no form, answers false.
    const TForm* form = control ? control->GetParentForm() : nullptr;
    return form && dynamic_cast<THotKey*>(form->ActiveControl()) != nullptr;
}

bool FormIsLoading(const TControl* control)
{
    if (!control)
        return false;
    // The control's own loading state is tested first, so a control that has no parent form yet
    // can still answer true.
    if (control->IsLoading() || (control->ControlState() & cstate::ReadingState))
        return true;
    const TForm* form = control->GetParentForm();
    return form && (form->IsLoading() || (form->FormState() & formstate::Reading));
}

void PaintOwnerDrawnItem(TWinControl& control, TControlCanvas& canvas, TMessage& message,
                         const std::function<void(int32_t index, const TRect& rect, uint32_t state)>& draw,
                         const std::function<bool(uint32_t state)>& wantsFocusRect)
{
    auto* item = reinterpret_cast<TDrawItemStruct*>(message.LParam);
    if (!item || !item->Hdc)
        return;
    canvas.SetHandle(item->Hdc);
    canvas.SetFont(control.Font());
    canvas.SetBrush(control.Brush());
    const int32_t index = int32_t(item->ItemId);
    if ((item->ItemState & ODS_SELECTED) && index >= 0) {
        canvas.Brush().SetColor(SystemColor(13));
        canvas.Font().SetColor(SystemColor(14));
    }
    // The callback may free the control, so the watch is asked before the canvas or the message is
    // touched again.
    TControlWatch watch(&control);
    if (index >= 0)
        draw(index, item->RcItem, item->ItemState);
    else
        canvas.FillRect(item->RcItem);
    if (!watch.Alive())
        return;
    if (wantsFocusRect(item->ItemState))
        canvas.DrawFocusRect(item->RcItem);
    canvas.SetHandle(nullptr);
    // A result of 1 marks the message as handled; the early returns leave the result unchanged.
    message.Result = 1;
}

bool LayoutBool(const TLayoutValue& value, bool& out)
{
    return value.AsBool(out);
}
bool LayoutInt(const TLayoutValue& value, int32_t& out)
{
    return value.AsInt32(out);
}

} // namespace platform
