/*
 * Records drawing into an enhanced metafile and hands it over when the canvas is destroyed. The
 * constructor fixes the frame and puts a device context, attached to a recorder, under the canvas;
 * the destructor finishes the recording. The target metafile is held by reference, so it must
 * outlive the canvas.
 */
#include "graphics/MetafileCanvas.h"

#include "host/base/Numeric.h"
#include "host/gdi/TDeviceContext.h"
#include "host/metafile/EmfFormat.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"
#include "graphics/Metafile.h"

namespace graphics {

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, host::TDeviceContext* reference) : m_metafile(metafile)
{
    (void)reference;
    namespace device = host::ReferenceDevice;
    int32_t width = metafile.MMWidth(), height = metafile.MMHeight();
    const host::TSize requested = metafile.Image() ? metafile.Image()->RequestedPixels : host::TSize{};
    if (width == 0)
        width = requested.Cx ? host::MulDiv(requested.Cx, device::WidthMillimetres * 100, device::WidthPixels)
                             : device::WidthMillimetres * 100;
    if (height == 0)
        height = requested.Cy
                     ? host::MulDiv(requested.Cy, device::HeightMillimetres * 100, device::HeightPixels)
                     : device::HeightMillimetres * 100;
    m_recorder = std::make_unique<host::TEmfRecorder>(host::TRect{0, 0, width, height});
    m_dc = std::make_unique<host::TDeviceContext>();
    m_dc->AttachRecorder(m_recorder.get());
    SetHandle(m_dc.get());
}

TMetafileCanvas::~TMetafileCanvas()
{
    // The canvas lets go of the context, and the context is destroyed, before the recording is
    // finished. A null result leaves the metafile as it was.
    SetHandle(nullptr);
    m_dc.reset();
    if (std::unique_ptr<host::TEnhMetafile> recorded = m_recorder->Finish())
        m_metafile.SetHandle(std::move(recorded));
}

} // namespace graphics
