#pragma once

#include "platform/ui/TForm.h"
#include "platform/ui/TWinControl.h"

#include <cstdint>

namespace platform {

/// The base of buttons, check boxes and radio buttons: focusing one with the mouse never clicks it, and
/// it draws over its parent's themed background.
class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* owner);
    const char* ClassName() const override;
    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

protected:
    bool m_clicksDisabled = false;
};

/// A push button of the system's BUTTON class: it sets its form's modal result when clicked, answers
/// Enter when it is the default and Escape when it is the cancel button, and its mnemonic.
class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* owner);
    const char* ClassName() const override;

    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value) { m_cancel = value; }
    bool Default() const { return m_default; }
    void SetDefault(bool value);
    platform::ModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(platform::ModalResult value) { m_modalResult = value; }
    /// Whether the button shows the default frame now.
    bool Active() const { return m_active; }
    /// Whether the click under way comes from a dialog key (Enter on the default, Escape on the cancel
    /// button) rather than from the mouse or a mnemonic.
    bool InDialogKey() const { return m_inDialogKey; }

    void Click() override;
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    bool m_cancel = false;
    bool m_default = false;
    bool m_active = false;
    bool m_inDialogKey = false;
    platform::ModalResult m_modalResult = platform::ModalResult::None;
};

/// The auto-sizing shared by check boxes and radio buttons.
class TCheckRadBox : public TButtonControl {
public:
    explicit TCheckRadBox(TComponent* owner);
    const char* ClassName() const override;
    /// Width and height from the caption in the control's font, with room for the box.
    void AdjustSize();
    void Dispatch(TMessage& message) override;
    void Loaded() override;
};

enum class TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
using enum TCheckBoxState;

/// A three-state check box whose state changes only through the program (each change fires OnClick).
class TCheckBox : public TCheckRadBox {
public:
    explicit TCheckBox(TComponent* owner);
    const char* ClassName() const override;

    TCheckBoxState State() const { return m_state; }
    void SetState(TCheckBoxState state);
    bool Checked() const { return m_state == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool value) { m_allowGrayed = value; }
    /// Unchecked to grayed (when allowed) or checked, checked to unchecked, grayed to checked.
    void Toggle();

    void Click() override;
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    TCheckBoxState m_state = cbUnchecked;
    bool m_allowGrayed = false;
};

/// A check box that draws itself while visual styles are on, so that its caption takes its font's
/// colour (the desktop's themed caption would keep its own).
class TColorCheckBox : public TCheckBox {
public:
    explicit TColorCheckBox(TComponent* owner) : TCheckBox(owner) {}
    const char* ClassName() const override;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};

/// A radio button: checking it unchecks the other radio buttons of its parent.
class TRadioButton : public TCheckRadBox {
public:
    explicit TRadioButton(TComponent* owner);
    const char* ClassName() const override;

    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    bool m_checked = false;
};

class TColorRadioButton : public TRadioButton {
public:
    explicit TColorRadioButton(TComponent* owner) : TRadioButton(owner) {}
    const char* ClassName() const override;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};

} // namespace platform
