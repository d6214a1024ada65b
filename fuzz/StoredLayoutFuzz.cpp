// Reads any text as the stored layout of a form, then creates and shows the form headless: a bad
// layout must stop at its first error, and whatever a layout manages to set must be a form that can
// be created, scaled, aligned, shown and freed.

#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TCustomControl.h"
#include "platform/ui/TForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace platform;

namespace {

/// A panel that holds children, as the dialogs' group boxes and panels do.
class TFuzzPanel final : public TCustomControl {
public:
    explicit TFuzzPanel(TComponent* owner) : TCustomControl(owner)
    {
        SetControlStyle(ControlStyle() | cstyle::AcceptsControls);
    }
    const char* ClassName() const override { return "TFuzzPanel"; }

protected:
    void Paint() override { Canvas().FillRectColor(Color(), GetClientRect()); }
};

/// A windowed control without children.
class TFuzzBox final : public TCustomControl {
public:
    explicit TFuzzBox(TComponent* owner) : TCustomControl(owner) {}
    const char* ClassName() const override { return "TFuzzBox"; }

protected:
    void Paint() override { Canvas().FillRectColor(Color(), GetClientRect()); }
};

/// A windowless control that writes its caption.
class TFuzzLabel final : public TGraphicControl {
public:
    explicit TFuzzLabel(TComponent* owner) : TGraphicControl(owner) {}
    const char* ClassName() const override { return "TFuzzLabel"; }

protected:
    void Paint() override
    {
        Canvas().SetFont(Font());
        Canvas().TextOutW(0, 0, GetWideCaption());
    }
};

/// The form whose layout is the fuzzer's text; every event handler name is accepted.
class TFuzzForm final : public TForm {
public:
    explicit TFuzzForm(TComponent* owner) : TForm(owner) { Status = LoadStoredLayout(); }
    const char* ClassName() const override { return "TFuzzForm"; }
    bool BindEvent(TComponent*, std::string_view, std::string_view handler) override
    {
        return !handler.empty();
    }
    host::TStatus Status;
};

} // namespace

static bool InitOnce()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
    InitControlFramework();
    // Not the 13 pixels the layouts are written for, so that every layout is scaled.
    TForm::SetScreenTextHeight(16);
    App().ShowErrorBox = [](const std::u16string&) {
    };
    // The demonstration form's classes under their names, so that its layout serves as a seed.
    const auto panel = [](TComponent* owner) -> TComponent* {
        return new TFuzzPanel(owner);
    };
    const auto box = [](TComponent* owner) -> TComponent* {
        return new TFuzzBox(owner);
    };
    const auto label = [](TComponent* owner) -> TComponent* {
        return new TFuzzLabel(owner);
    };
    RegisterComponentClass("TFuzzPanel", panel);
    RegisterComponentClass("TDemoPanel", panel);
    RegisterComponentClass("TFuzzBox", box);
    RegisterComponentClass("TDemoSwatch", box);
    RegisterComponentClass("TFuzzLabel", label);
    RegisterComponentClass("TDemoLabel", label);
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = InitOnce();
    (void)ready;
    // The registry keeps a view of the text: it lives until the next input.
    static std::string text;
    text.assign(reinterpret_cast<const char*>(data), size);
    RegisterStoredLayout("TFuzzForm", text);

    auto owner = std::make_unique<TComponent>(nullptr);
    auto* form = new TFuzzForm(owner.get());
    if (form->Status) {
        form->IncludeState(cstate::NoActivateShow);
        form->Show();
        form->ExcludeState(cstate::NoActivateShow);
        App().ProcessMessages();
        form->Hide();
    }
    owner.reset();
    App().ProcessMessages();
    return 0;
}
