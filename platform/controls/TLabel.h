#pragma once

#include "platform/ui/TCustomControl.h"
#include "platform/ui/TForm.h"

namespace platform {

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

/// A label: a window of the system's STATIC class (so that it sits on themed panels) whose mnemonic
/// hands the focus to its FocusControl, which it also names for assistive technology.
class TLabel : public TWinControl, public TFocusLabel {
public:
    explicit TLabel(TComponent* owner);
    ~TLabel() override;
    const char* ClassName() const override;

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    TWinControl* FocusControl() const override { return m_focusControl; }
    void SetFocusControl(TWinControl* control) override;
    /// Width and height from the caption without its "&" marks.
    void AdjustSize();

    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    TWinControl* m_focusControl = nullptr;
    std::string m_pendingFocusControl;
};

/// A label that shows "&" as itself and has no mnemonic.
class TNonDlgLabel : public TLabel {
public:
    explicit TNonDlgLabel(TComponent* owner) : TLabel(owner) {}
    const char* ClassName() const override;

protected:
    void CreateParams(TCreateParams& params) override;
};

/// A frame with a caption around a group of controls, painted by the program.
class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* owner);
    const char* ClassName() const override;
    void AlignControls(TControl* changed, host::TRect& rect) override;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};

} // namespace platform
