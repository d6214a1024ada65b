#include "platform/controls/ControlsInternal.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "layout/graphics/Canvas.h"
#include "platform/controls/THotKey.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TForm.h"

namespace platform {
using namespace host;

TRect MeasureText(layout::TFont& font, std::u16string_view text, uint32_t flags, int32_t width)
{
    layout::TCanvas canvas;
    canvas.SetHandle(&layout::ScreenDC());
    canvas.SetFont(font);
    TRect r{0, 0, width, 0};
    DrawText(*canvas.Handle(), text, r, flags | DT_CALCRECT);
    canvas.SetHandle(nullptr);
    return r;
}

int32_t TextHeightOf(layout::TFont& font)
{
    layout::TCanvas canvas;
    canvas.SetHandle(&layout::ScreenDC());
    canvas.SetFont(font);
    const int32_t height = canvas.TextHeight();
    canvas.SetHandle(nullptr);
    return height;
}

bool HotKeyBoxIsActive(const TControl* control)
{
    const TForm* form = control ? control->GetParentForm() : nullptr;
    return form && dynamic_cast<THotKey*>(form->ActiveControl()) != nullptr;
}

bool FormIsLoading(const TControl* control)
{
    if (!control)
        return false;
    if (control->IsLoading() || (control->ControlState() & cstate::ReadingState))
        return true;
    const TForm* form = control->GetParentForm();
    return form && (form->IsLoading() || (form->FormState() & formstate::Reading));
}

bool LayoutBool(const TLayoutValue& value, bool& out) { return value.AsBool(out); }
bool LayoutInt(const TLayoutValue& value, int32_t& out) { return value.AsInt32(out); }

} // namespace platform
