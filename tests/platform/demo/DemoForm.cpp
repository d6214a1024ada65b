/*
 * Implements a small form whose controls come from a stored layout. RegisterDemo makes the control
 * classes and the layout known, so it has to run before the form's constructor loads them.
 * BindEvent ties a handler name to code that counts clicks and toggles the swatch.
 */
#include "tests/platform/demo/DemoForm.h"

#include "host/base/Utf.h"
#include "platform/ui/StoredLayout.h"
using namespace graphics;
using namespace platform;

namespace demo {

TDemoPanel::TDemoPanel(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle(ControlStyle() | cstyle::AcceptsControls | cstyle::Opaque);
}

void TDemoPanel::Paint()
{
    TControlCanvas& canvas = Canvas();
    canvas.FillRectColor(Color(), GetClientRect());
    // FrameRect draws with the brush, so its colour is set first; framing after the fill keeps the
    // edge visible.
    canvas.Brush().SetColor(0x00202020);
    canvas.FrameRect(GetClientRect());
}

TDemoLabel::TDemoLabel(TComponent* owner) : TGraphicControl(owner) {}

void TDemoLabel::Paint()
{
    TControlCanvas& canvas = Canvas();
    canvas.SetFont(Font());
    // A clear brush leaves the panel's colour showing behind the letters.
    canvas.Brush().SetStyle(TBrushStyle::Clear);
    canvas.TextOutW(0, 0, GetWideCaption());
}

void TDemoSwatch::Toggle()
{
    // The low byte is red, so the two values are full red and a green of 192. Any colour but that
    // red turns red.
    SetColor(Color() == 0x000000FF ? 0x0000C000 : 0x000000FF);
}

void TDemoSwatch::Paint()
{
    Canvas().FillRectColor(Color(), GetClientRect());
}

TDemoForm::TDemoForm(TComponent* owner) : TForm(owner)
{
    LayoutStatus = LoadStoredLayout();
}

bool TDemoForm::BindEvent(TComponent* target, std::string_view event, std::string_view handler)
{
    if (event == "OnClick" && handler == "SwatchClick") {
        // The casts are unchecked, so a layout may give this handler name to a TDemoSwatch only.
        static_cast<TControl*>(target)->OnClick = [this](TComponent* sender) {
            ++SwatchClicks;
            static_cast<TDemoSwatch*>(sender)->Toggle();
        };
        return true;
    }
    return false;
}

TDemoPanel* TDemoForm::TopPanel() const
{
    // The result is null when the component is absent or of another class.
    return dynamic_cast<TDemoPanel*>(FindComponent("TopPanel"));
}
TDemoLabel* TDemoForm::Title() const
{
    return dynamic_cast<TDemoLabel*>(FindComponent("Title"));
}
TDemoSwatch* TDemoForm::Swatch() const
{
    return dynamic_cast<TDemoSwatch*>(FindComponent("Swatch"));
}

void RegisterDemo()
{
    RegisterComponentClass("TDemoPanel",
                           [](TComponent* owner) -> TComponent* { return new TDemoPanel(owner); });
    RegisterComponentClass("TDemoLabel",
                           [](TComponent* owner) -> TComponent* { return new TDemoLabel(owner); });
    RegisterComponentClass("TDemoSwatch",
                           [](TComponent* owner) -> TComponent* { return new TDemoSwatch(owner); });
    RegisterDemoLayouts();
}

} // namespace demo
