#pragma once

#include "host/base/TResult.h"
#include "host/gdi/TVectorSurface.h"

#include <memory>
#include <string>

namespace host {

/// A PDF file as a paged vector surface: select it into a device context with
/// SelectVectorSurface and draw page by page at the caller's resolution. Each page has its own
/// size and orientation and no margins. Text keeps its glyphs and characters: a face is embedded
/// as a subset of the font file it was measured from.
class TPdfDevice final : public TVectorSurface {
public:
    /// A document for `path` at `dotsPerInch` device pixels per inch; nothing is written yet.
    TPdfDevice(std::string path, int32_t dotsPerInch);
    ~TPdfDevice() override;
    TPdfDevice(const TPdfDevice&) = delete;
    TPdfDevice& operator=(const TPdfDevice&) = delete;

    /// Starts a page of a size in device pixels (landscape when wider than high).
    TStatus BeginPage(TSize pixels);
    /// Ends the document and writes it beside the target, then renames it over the target. On
    /// failure the target is left as it was and nothing else remains.
    TStatus Finish();
    int32_t PageCount() const;

    TSize PageSize() const override;
    void Fill(const TRect& rect, TColorRef color, const std::vector<TRect>& clip) override;
    void Line(TPoint from, TPoint to, int32_t width, TColorRef color,
              const std::vector<TRect>& clip) override;
    void Glyphs(const TFontMetricsSource& font, std::u16string_view text, const std::vector<double>& x,
                std::span<const uint16_t> glyphs, double baseline, TColorRef color,
                const std::vector<TRect>& clip) override;
    void Image(const TRect& target, const TDibSection& source, const TRect& sourceArea,
               const TDibSection* mask, const std::vector<TRect>& clip) override;
    bool PlacePage(const TPagePlacement* placement) override;

    struct TImpl;

private:
    std::unique_ptr<TImpl> m_impl;
};

} // namespace host
