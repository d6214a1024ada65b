#pragma once

// The default printer's unprintable margins, which print preview leaves out of
// each page (printing provides them through layout's registry).

#include "host/base/Geometry.h"

#include <cstdint>

namespace layout {

/// Answers the unprintable margins of the default printer for a paper size.
/// Without a printer there are none.
class TPrinterMargins {
public:
    virtual ~TPrinterMargins();
    /// Left, top, right and bottom distances (twips) the printer cannot reach on
    /// paper of that size (twips, landscape when wider than high); false when
    /// there is no printer.
    virtual bool UnprintableMargins(int32_t paperWidth, int32_t paperHeight, host::TRect& margins) = 0;
};

} // namespace layout
