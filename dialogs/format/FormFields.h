#pragma once

// What the font and paragraph dialogs share in handling their fields: the menu "Valeur non
// définie" on the controls of an attribute that may stay unset, a number shown unless the user is
// typing it, and the page shown.

#include <cstdint>
#include <functional>
#include <span>

namespace platform {
class TComponent;
class TControl;
class TForm;
class TPopupMenu;
class TValEdit;
} // namespace platform

namespace dialogs {

/// A control that carries "Valeur non définie", and the attribute or slot it unsets.
struct TUnsetControl {
    const char* Name;
    int Value;
};

/// The menu "Valeur non &définie" on each control of the list found on the form; its item calls
/// `unset` with the control the menu was opened on. Owned by the form.
platform::TPopupMenu* AttachUnsetMenu(platform::TForm& form, std::span<const TUnsetControl> controls,
                                      std::function<void(platform::TControl* control)> unset);
/// The value of the list's entry for a control of the form; false when it has none.
bool FindUnsetValue(const platform::TComponent& form, std::span<const TUnsetControl> controls,
                    const platform::TControl* control, int& value);

/// Shows a number in a box, unless the user is typing in it; `empty` leaves it undefined.
void ShowNumberUnlessTyping(platform::TValEdit* box, const platform::TComponent* typing, int32_t value,
                            bool empty);
/// Makes page `index` of the form's page control "Pages" the active one; out of range does nothing.
void ShowPageOf(const platform::TComponent& form, int32_t index);

} // namespace dialogs
