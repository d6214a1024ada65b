#pragma once

// The overflow window of a command bar: a borderless pop-up below the bar holding an inner bar with
// the items that did not fit. A click never activates it.

#include "platform/ui/TCustomControl.h"

#include <cstdint>

namespace shell {

class TCommandBar;

class TExtCommandBarForm final : public platform::TCustomControl {
public:
    /// The inner bar takes the owner bar's index; the window is owned by the main window.
    explicit TExtCommandBarForm(TCommandBar& owner);
    ~TExtCommandBarForm() override;
    const char* ClassName() const override;

    TCommandBar& Bar() const { return *m_bar; }
    TCommandBar& OwnerBar() const { return *m_owner; }
    /// Shows the window at a screen rectangle, on top, without taking the activation.
    void ShowAt(const host::TRect& screenRect);
    void HideWindow();
    bool IsShowing() const;
    /// True when the window holds the keyboard focus (a combo box of the inner bar).
    bool HoldsFocus() const;
    /// A right click in the window opens the menu of the owner bar's band.
    platform::TPopupMenu* GetPopupMenu() const override;

protected:
    void CreateParams(platform::TCreateParams& params) override;
    void Dispatch(platform::TMessage& message) override;
    void Paint() override;

private:
    TCommandBar* m_owner;
    TCommandBar* m_bar;
};

} // namespace shell
