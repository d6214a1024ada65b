#pragma once

// Qt-facing font helpers for host implementation files; never included outside host/.

class QRawFont;

namespace host {

class TFontMetricsSource;

/// The Qt raw font that draws a real font source; nullptr for the synthetic font or an unusable face.
const QRawFont* RawFontOf(const TFontMetricsSource& source);

} // namespace host
