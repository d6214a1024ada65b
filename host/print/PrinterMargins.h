#pragma once

#include "host/base/Geometry.h"

#include <cstdint>

namespace host {

/// The default printer's unprintable margins for paper of a size (twips; landscape when wider
/// than high), as left, top, right and bottom distances in twips; false when the desktop has no
/// default printer.
bool DefaultPrinterMinimumMargins(int32_t paperWidth, int32_t paperHeight, TRect& margins);

} // namespace host
