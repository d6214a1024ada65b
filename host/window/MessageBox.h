#pragma once

#include "host/window/WindowTypes.h"

#include <string_view>

namespace host {

/// The desktop's own message box, modal; MB_ flags choose the icon. An empty caption takes the
/// desktop's default ("Erreur" for an error icon). Returns the button pressed (1 for OK).
int32_t MessageBox(THwnd owner, std::u16string_view text, std::u16string_view caption, uint32_t flags);

} // namespace host
