#pragma once

#include "graphics/Canvas.h"

#include <memory>

namespace host {
class TDeviceContext;
class TEmfRecorder;
} // namespace host

namespace graphics {

class TMetafile;

/// A canvas whose drawing is recorded into a new enhanced metafile; destroying it hands the
/// recording to the metafile it was made for. Owned by whoever draws.
class TMetafileCanvas final : public TCanvas {
public:
    /// The recording's frame is (0, 0, width, height) in 0.01 mm: the metafile's size or, when its
    /// width (height) is 0, its requested pixel size or else the whole reference device. Recording
    /// always happens on the fixed 96-dpi reference device, whatever `reference` is, so that
    /// pictures made here are the same on every machine.
    explicit TMetafileCanvas(TMetafile& metafile, host::TDeviceContext* reference = nullptr);
    ~TMetafileCanvas() override;

private:
    TMetafile& m_metafile;
    std::unique_ptr<host::TEmfRecorder> m_recorder;
    std::unique_ptr<host::TDeviceContext> m_dc;
};

} // namespace graphics
