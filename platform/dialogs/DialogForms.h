#pragma once

// The form classes between the framework's TForm and the program's windows: the help and cancel
// rules of every dialog, the standard button row, pop-ups that vanish when they lose the activation,
// the floating tool window and the edit messages of the command windows.

#include "platform/controls/TButton.h"
#include "platform/ui/TForm.h"

#include <array>
#include <functional>
#include <memory>

namespace platform {

/// A control whose contents a dialog checks before it accepts (the value edits): an empty,
/// undefined box passes; an invalid one shows its own warning and fails.
class TValidatedControl {
public:
    virtual ~TValidatedControl();
    virtual bool ValidateAllowUndefined() = 0;
};

/// A form with a help topic, F1 and the caption's help button, keyboard cues shown only once the
/// keyboard is used, and a close that runs the dialog's own Annuler path.
class TFormEx : public TForm {
public:
    explicit TFormEx(TComponent* owner);
    ~TFormEx() override;
    const char* ClassName() const override;

    uint32_t HelpContext() const { return m_helpContext; }
    /// A topic other than 0 adds the caption's help button.
    void SetHelpContext(uint32_t topic);
    /// True when every value edit among the form's components accepts its contents.
    virtual bool ValidateValues();

    bool WantChildKey(TControl* control, TMessage& message) override;
    void Dispatch(TMessage& message) override;

private:
    void CloseQueryHandler(bool& canClose);
    uint32_t m_helpContext = 0;
};

/// The kinds of the standard row's buttons, also their bits in a button set.
enum class TDlgButtonKind : uint8_t { Ok = 0, Apply = 1, Cancel = 2 };
namespace dlgbuttons {
constexpr uint8_t Ok = 1, Apply = 2, Cancel = 4;
}

/// One button of the standard row.
class TDlgButton : public TButton {
public:
    TDlgButton(TComponent* owner, TDlgButtonKind kind);
    const char* ClassName() const override;
    TDlgButtonKind ButtonKind() const { return m_kind; }

private:
    TDlgButtonKind m_kind;
};

/// The row of OK, Appliquer and Annuler along the bottom right of a standard dialog, owned by it.
class TDlgButtons : public TComponent {
public:
    explicit TDlgButtons(TComponent* owner);
    ~TDlgButtons() override;
    const char* ClassName() const override;

    /// Pixels; the standard dialog scales them once by the interface font.
    int32_t ButtonWidth = 74, ButtonHeight = 22, RightMargin = 8, BottomMargin = 8, Spacing = 6;
    uint8_t ButtonSet = dlgbuttons::Ok | dlgbuttons::Cancel;
    std::function<void(TComponent* sender, TDlgButtonKind kind)> OnButtonClick;
    /// The button of a kind, nullptr where the set has none.
    TDlgButton* ButtonCtl(TDlgButtonKind kind) const { return m_buttons[size_t(kind)]; }
    /// The kind of the last pressed button; 255 before any.
    uint8_t LastClicked = 255;

    /// Frees the buttons and makes those of the set, right-aligned along the form's bottom edge.
    void RebuildButtons();

private:
    std::array<TDlgButton*, 3> m_buttons{};
};

/// The base of the program's standard dialogs: a TFormEx with its button row.
class TStdDlgForm : public TFormEx {
public:
    explicit TStdDlgForm(TComponent* owner);
    ~TStdDlgForm() override;
    const char* ClassName() const override;

    TDlgButtons& Buttons() const { return *m_buttons; }
    /// Every click in the row, and what a dialog wires to it. A sender that is not a row button
    /// accepts (modal result 1). Descendants refuse by setting the modal result to 0.
    virtual void DlgButtonClick(TComponent* sender);

protected:
    /// The click of a dialog that checks its values before it closes: Annuler is left alone, without
    /// a check (false); otherwise the dialog closes as accepted when `valuesHold` answers true (true),
    /// else it stays open, the check having said why (false).
    bool CloseIfValuesHold(TComponent* sender, const std::function<bool()>& valuesHold);

private:
    TDlgButtons* m_buttons = nullptr;
};

/// Shows a form modally and frees it; true when it was accepted (modal result 1).
bool ExecuteModalForm(std::unique_ptr<TForm> form);

/// The floating tool window (find and replace): placed once over the main window, later where the
/// user left it.
class TFloatingNonModalForm : public TFormEx {
public:
    explicit TFloatingNonModalForm(TComponent* owner);
    const char* ClassName() const override;
    uint8_t BottomOffset = 0; ///< in status-bar heights above the main window's bottom edge
    bool Placed = false;
    /// Nothing when visible; placed the first time; shown when `activate`.
    void ShowFloating(bool activate);
};

/// A pop-up with the desktop's drop shadow.
class TShadowedForm : public TForm {
public:
    explicit TShadowedForm(TComponent* owner);
    const char* ClassName() const override;

protected:
    void CreateParams(TCreateParams& params) override;
};

/// A pop-up that frees itself once it loses the activation or a mode is cancelled.
class TPopupStayOnTopForm : public TShadowedForm {
public:
    explicit TPopupStayOnTopForm(TComponent* owner);
    const char* ClassName() const override;
    void Deactivate() override;
    void Dispatch(TMessage& message) override;
};

/// The main and document windows: the edit messages become the commands Couper, Copier, Coller and
/// Effacer before the form's own handling.
class TCommandForm : public TForm {
public:
    explicit TCommandForm(TComponent* owner);
    const char* ClassName() const override;
    void WndProc(TMessage& message) override;
};

} // namespace platform
