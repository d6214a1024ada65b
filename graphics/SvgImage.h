#pragma once

#include "graphics/Bitmap.h"

#include <memory>
#include <vector>

namespace host {
class TDibSection;
class TSvgDocument;
} // namespace host

namespace graphics {

/// An SVG picture: its bytes, rendered through the host's SVG renderer. Its natural size comes
/// from the root's width and height (100 when missing); a document the renderer refuses draws a
/// notice and measures 200 x 200.
class TSVGImage final : public TGraphic {
public:
    TSVGImage();
    ~TSVGImage() override;

    /// Takes the bytes (at most 32 MB; a larger document fails and leaves the picture as it was).
    host::TStatus LoadFromBytes(const uint8_t* data, size_t size) override;
    /// Writes nothing: writers take the bytes or a rendition.
    void SaveToBytes(std::vector<uint8_t>& out) const override;
    void Draw(TCanvas& canvas, const host::TRect& rect) override;
    bool Empty() const override { return m_bytes.empty(); }
    int32_t Width() const override;
    int32_t Height() const override;

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    /// Whether the renderer took the document (parses it once per load).
    bool IsRenderable() const;
    /// A new picture of the given size (each side at most 4000) on white, the document stretched
    /// over all of it.
    std::unique_ptr<host::TDibSection> Render(int32_t width, int32_t height) const;

private:
    void Parse() const;

    std::vector<uint8_t> m_bytes;
    mutable bool m_parsed = false;
    mutable std::unique_ptr<host::TSvgDocument> m_document;
};

} // namespace graphics
