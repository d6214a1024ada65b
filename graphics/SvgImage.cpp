/*
 * Keeps the bytes of an SVG document and renders them on demand. Loading only stores the bytes;
 * the first question about size or renderability, or the first rendering, runs Parse, whose
 * outcome is kept until the next load. Draw goes through Render and stretches the result onto the
 * canvas.
 */
#include "graphics/SvgImage.h"

#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/svg/SvgDocument.h"
#include "graphics/Canvas.h"

#include <algorithm>

namespace graphics {

namespace {
// Width and height reported while there is no parsed document, which includes empty bytes.
constexpr int32_t RefusedSize = 200;
}

// Defined here, where TSvgDocument is complete, because the unique_ptr member needs the full type
// to delete it.
TSVGImage::TSVGImage() = default;
TSVGImage::~TSVGImage() = default;

host::TStatus TSVGImage::LoadFromBytes(const uint8_t* data, size_t size)
{
    // Tested before any member changes, so a refused load keeps the earlier picture.
    if (size > host::MaxSvgBytes)
        return host::TError{"svg document of " + std::to_string(size) + " bytes"};
    m_bytes.assign(data, data + size);
    // The old document and the flag go together; otherwise Parse would keep answering for the
    // previous bytes.
    m_document.reset();
    m_parsed = false;
    Changed();
    return host::TStatus::Ok();
}

void TSVGImage::SaveToBytes(std::vector<uint8_t>& out) const
{
    out.clear();
}

void TSVGImage::Parse() const
{
    if (m_parsed)
        return;
    // Set before the attempt, so a document that fails is not parsed again on each call.
    m_parsed = true;
    if (m_bytes.empty())
        return;
    host::TResult<std::unique_ptr<host::TSvgDocument>> document = host::TSvgDocument::Parse(
        std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()));
    if (document)
        m_document = document.TakeValue();
}

bool TSVGImage::IsRenderable() const
{
    Parse();
    return m_document != nullptr;
}

int32_t TSVGImage::Width() const
{
    Parse();
    return m_document ? m_document->NaturalSize().Cx : RefusedSize;
}

int32_t TSVGImage::Height() const
{
    Parse();
    return m_document ? m_document->NaturalSize().Cy : RefusedSize;
}

std::unique_ptr<host::TDibSection> TSVGImage::Render(int32_t width, int32_t height) const
{
    // Sizes below 1 become 1.
    width = std::clamp(width, 1, host::MaxSvgRenderPixels);
    height = std::clamp(height, 1, host::MaxSvgRenderPixels);
    auto pixels = std::make_unique<host::TDibSection>(width, height);
    std::fill(pixels->Bits(), pixels->Bits() + size_t(width) * size_t(height), 0xFFFFFFFFu);
    Parse();
    if (m_document)
        m_document->Render(*pixels, {0, 0, width, height});
    // FIXME: the notice of a document the renderer refuses.
    return pixels;
}

void TSVGImage::Draw(TCanvas& canvas, const host::TRect& rect)
{
    host::TDeviceContext* dc = canvas.Handle();
    if (!dc || rect.IsEmpty())
        return;
    std::unique_ptr<host::TDibSection> pixels = Render(rect.Right - rect.Left, rect.Bottom - rect.Top);
    host::TDeviceContext source(pixels.get());
    // Source and destination differ in size when Render has limited a side: a 5000-pixel width is
    // stretched from 4000.
    dc->StretchBlt(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, source, 0, 0,
                   pixels->Width(), pixels->Height(), host::rop::SrcCopy);
}

} // namespace graphics
