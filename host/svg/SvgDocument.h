#pragma once

// SVG documents rendered by Qt's SVG module; the program does not parse SVG itself beyond a
// pre-pass that keeps the document from reading anything but itself.

#include "host/base/Geometry.h"
#include "host/base/TResult.h"

#include <memory>
#include <string>
#include <string_view>

namespace host {

class TDibSection;

/// The largest SVG document read, and the largest rendering made of one.
constexpr size_t MaxSvgBytes = size_t(32) << 20;
constexpr int32_t MaxSvgRenderPixels = 4000;

/// The document with every reference that does not point inside it ("#...") or carry its data
/// ("data:...") emptied, so that rendering never opens a file or an address.
std::string RemoveOutsideReferences(std::string_view svg);

/// The natural size the root element's "width" and "height" give, whole pixels: a number with or
/// without "px"; a size below 1, a percentage or a value that does not read counts as 100.
TSize SvgNaturalSize(std::string_view svg);

/// A parsed SVG document.
class TSvgDocument {
public:
    ~TSvgDocument();
    /// Fails on a document above MaxSvgBytes or one the renderer refuses.
    static TResult<std::unique_ptr<TSvgDocument>> Parse(std::string_view svg);

    TSize NaturalSize() const { return m_size; }
    /// Draws the document's box (its viewBox, else 0 0 width height) into the rectangle, over what
    /// is there.
    void Render(TDibSection& target, const TRect& rect) const;

private:
    TSvgDocument() = default;
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
    TSize m_size;
};

} // namespace host
