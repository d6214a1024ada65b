#pragma once

// The Qt side of a TDibSection; included by host implementation files only.

#include "host/gdi/TDibSection.h"

#include <QImage>

namespace host {

struct TDibSection::TImpl {
    QImage Image; ///< Format_RGB32 over the section's pixels
};

} // namespace host
