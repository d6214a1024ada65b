#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

/// A 32-bit top-down image that device contexts draw on: blue in the low byte of each pixel,
/// then green, red and a fourth byte; rows of Width() pixels with no padding.
/// A monochrome section holds only black (0) and white (0xFFFFFF) pixels and converts
/// colours like a 1-bit bitmap in blits.
class TDibSection {
public:
    /// A black image; an empty one (0 × 0) when the size is not positive or too large.
    TDibSection(int32_t width, int32_t height);
    ~TDibSection();
    TDibSection(const TDibSection&) = delete;
    TDibSection& operator=(const TDibSection&) = delete;

    /// Largest number of pixels an image may have.
    static constexpr int64_t MaxPixels = int64_t(1) << 28;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }
    uint32_t* Bits() { return m_bits; }
    const uint32_t* Bits() const { return m_bits; }
    uint32_t* Row(int32_t y) { return m_bits + size_t(y) * size_t(m_width); }
    const uint32_t* Row(int32_t y) const { return m_bits + size_t(y) * size_t(m_width); }
    size_t ByteSize() const { return size_t(m_width) * size_t(m_height) * 4; }

    bool IsMonochrome() const { return m_monochrome; }
    void SetMonochrome(bool monochrome) { m_monochrome = monochrome; }

    /// The JPEG file the pixels were decoded from, for a PDF to embed as it is: set only by pictures
    /// that never change their pixels afterwards; null otherwise.
    const std::shared_ptr<const std::vector<uint8_t>>& JpegSource() const { return m_jpegSource; }
    void SetJpegSource(std::shared_ptr<const std::vector<uint8_t>> bytes) { m_jpegSource = std::move(bytes); }

    /// The Qt image over the same pixels, for host implementation files.
    struct TImpl;
    TImpl& Impl() { return *m_impl; }

private:
    std::unique_ptr<TImpl> m_impl;
    uint32_t* m_bits = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_monochrome = false;
    std::shared_ptr<const std::vector<uint8_t>> m_jpegSource;
};

} // namespace host
