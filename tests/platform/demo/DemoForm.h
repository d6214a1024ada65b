#pragma once

#include "platform/ui/TCustomControl.h"
#include "platform/ui/TForm.h"

#include <string_view>

// A small form that shows the framework at work: a stored layout with a panel, a label on it and a
// square that changes colour when clicked. Not a feature of the program.

namespace demo {

using namespace platform;
using namespace graphics;

/// A panel: its colour and a dark frame.
class TDemoPanel : public TCustomControl {
public:
    explicit TDemoPanel(TComponent* owner);
    const char* ClassName() const override { return "TDemoPanel"; }

protected:
    void Paint() override;
};

/// A windowless label: its caption in its font.
class TDemoLabel : public TGraphicControl {
public:
    explicit TDemoLabel(TComponent* owner);
    const char* ClassName() const override { return "TDemoLabel"; }

protected:
    void Paint() override;
};

/// A square of colour that turns green, then red again, at each click.
class TDemoSwatch : public TCustomControl {
public:
    explicit TDemoSwatch(TComponent* owner) : TCustomControl(owner) {}
    const char* ClassName() const override { return "TDemoSwatch"; }
    void Toggle();

protected:
    void Paint() override;
};

class TDemoForm : public TForm {
public:
    explicit TDemoForm(TComponent* owner);
    const char* ClassName() const override { return "TDemoForm"; }
    bool BindEvent(TComponent* target, std::string_view event, std::string_view handler) override;

    TDemoPanel* TopPanel() const;
    TDemoLabel* Title() const;
    TDemoSwatch* Swatch() const;
    int32_t SwatchClicks = 0;
    host::TStatus LayoutStatus;
};

/// Registers the demonstration classes and layout with the stored-layout reader.
void RegisterDemo();

} // namespace demo

/// Generated from forms/*.lfm.
void RegisterDemoLayouts();
