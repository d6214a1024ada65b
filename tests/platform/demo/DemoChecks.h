#pragma once

#include "host/gdi/GdiTypes.h"

namespace host {
class TDibSection;
}

namespace demo {

/// Checks the demonstration form's client area as shown: the panel's colour and frame, white text on
/// the panel, and the swatch in `swatch`.
void ExpectDemoLooks(const host::TDibSection& image, host::TColorRef swatch);

} // namespace demo
