// The PDF device: page contents in device pixels under one scale, written page by page beside
// the target; fonts and the shared resources at the end.

#include "host/print/PdfDevice.h"

#include "host/base/Utf.h"
#include "host/fonts/RealFont.h"
#include "host/gdi/TDibSection.h"
#include "host/print/PdfFile.h"
#include "host/print/PdfFonts.h"
#include "host/print/PdfImages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace host {

static bool Holds(const TRect& outer, const TRect& inner)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

struct TPdfDevice::TImpl {
    std::string Path;
    int32_t Dpi = 600;
    TPdfFile File;
    TPdfFonts Fonts;
    TPdfImages Images;
    bool Started = false;
    uint32_t Catalog = 0, PageTree = 0, Resources = 0, Info = 0;
    std::vector<uint32_t> PageObjects;

    // The page being drawn: its content and the graphics state the content has set. `Page` is the
    // space drawings come in: the sheet, or the page placed on it.
    TSize Sheet{};
    TSize Page{};
    bool Placed = false;
    bool PageOpen = false;
    std::string Content;
    bool Clipped = false;
    std::vector<TRect> Clip;
    int64_t FillColor = -1;
    int64_t StrokeColor = -1;
    int32_t LineWidth = -1;
    const TPdfFonts::TSized* Font = nullptr;

    /// The codes and adjustments of the run being drawn, written before what goes ahead of them
    /// is known; its room is kept from run to run.
    std::string RunCodes;

    /// A text object is open: runs that follow one another without other drawings between them
    /// share it, each moving from the start of the one before (in hundredths of a device pixel,
    /// as written, so that the moves add up exactly). After a stretched run the start is set
    /// whole again.
    bool TextOpen = false;
    bool TextStretched = false;
    int64_t TextX = 0;
    int64_t TextY = 0;

    /// Closes the open text object, before anything but text is drawn.
    void EndText()
    {
        if (!TextOpen)
            return;
        Content += "ET\n";
        TextOpen = false;
    }
    /// Writes a coordinate given in hundredths of a device pixel.
    void Hundredths(int64_t v)
    {
        // As AppendPdfNumber writes v / 100 at two decimals, without going through a double.
        if (v < 0) {
            Content += '-';
            v = -v;
        }
        AppendPdfInteger(Content, v / 100);
        if (const int64_t fraction = v % 100; fraction != 0) {
            Content += '.';
            Content += char('0' + fraction / 10);
            if (fraction % 10 != 0)
                Content += char('0' + fraction % 10);
        }
        Content += ' ';
    }

    void X(int64_t x)
    {
        AppendPdfInteger(Content, x);
        Content += ' ';
    }
    /// A device y, from the page's top, as PDF counts it from the bottom.
    void Y(int64_t y)
    {
        AppendPdfInteger(Content, int64_t(Page.Cy) - y);
        Content += ' ';
    }
    void Number(double v)
    {
        AppendPdfNumber(Content, v, 2);
        Content += ' ';
    }

    void ForgetState()
    {
        FillColor = StrokeColor = -1;
        LineWidth = -1;
        Font = nullptr;
    }

    /// Writes a colour's components, one for a grey; true for a grey.
    bool Color(TColorRef c)
    {
        const uint8_t r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
        const bool grey = r == g && g == b;
        for (uint8_t v : {r, g, b}) {
            AppendPdfNumber(Content, v / 255.0, 3);
            Content += ' ';
            if (grey)
                break;
        }
        return grey;
    }
    void SetFill(TColorRef c)
    {
        c &= 0xFFFFFF;
        if (FillColor == int64_t(c))
            return;
        Content += Color(c) ? "g\n" : "rg\n";
        FillColor = c;
    }
    void SetStroke(TColorRef c, int32_t width)
    {
        c &= 0xFFFFFF;
        if (StrokeColor != int64_t(c)) {
            Content += Color(c) ? "G\n" : "RG\n";
            StrokeColor = c;
        }
        if (LineWidth != width) {
            X(width);
            Content += "w\n";
            LineWidth = width;
        }
    }

    void PopClip()
    {
        if (!Clipped)
            return;
        EndText();
        Content += "Q\n";
        Clipped = false;
        Clip.clear();
        ForgetState();
    }

    /// Makes the clip in force right for drawing inside `bounds`: none when one rectangle of `clip`
    /// holds them, else `clip` itself. False when nothing of the drawing can show.
    bool ClipFor(const TRect& bounds, const std::vector<TRect>& clip)
    {
        bool meets = false;
        for (const TRect& r : clip) {
            if (Holds(r, bounds)) {
                if (Clipped &&
                    std::none_of(Clip.begin(), Clip.end(), [&](const TRect& c) { return Holds(c, bounds); }))
                    PopClip();
                return true;
            }
            meets = meets || !Intersect(r, bounds).IsEmpty();
        }
        if (!meets)
            return false;
        if (Clipped && Clip == clip)
            return true;
        PopClip();
        EndText();
        Content += "q\n";
        for (const TRect& r : clip) {
            X(r.Left);
            Y(r.Bottom);
            X(r.Width());
            X(r.Height());
            Content += "re\n";
        }
        Content += "W n\n";
        Clipped = true;
        Clip = clip;
        return true;
    }

    /// Leaves the placed page's coordinates, if any.
    void Unplace()
    {
        PopClip();
        EndText();
        if (Placed)
            Content += "Q\n";
        Placed = false;
        Page = Sheet;
        ForgetState();
    }

    /// Writes the page being drawn, if any.
    void EndPage()
    {
        if (!PageOpen)
            return;
        Unplace();
        const uint32_t content = File.Reserve();
        File.DeferDeflatedStream(content, Content);
        const uint32_t page = File.Reserve();
        std::string d = "<</Type/Page/Parent ";
        AppendPdfInteger(d, PageTree);
        d += " 0 R/MediaBox[0 0 ";
        AppendPdfNumber(d, Sheet.Cx * 72.0 / Dpi, 3);
        d += ' ';
        AppendPdfNumber(d, Sheet.Cy * 72.0 / Dpi, 3);
        d += "]/Resources ";
        AppendPdfInteger(d, Resources);
        d += " 0 R/Contents ";
        AppendPdfInteger(d, content);
        d += " 0 R>>";
        File.DeferObject(page, std::move(d));
        PageObjects.push_back(page);
        PageOpen = false;
        Content.clear();
    }

    void GlyphOutlines(const TFontMetricsSource& font, std::u16string_view text, const std::vector<double>& x,
                       double baseline);
};

TPdfDevice::TPdfDevice(std::string path, int32_t dotsPerInch) : m_impl(std::make_unique<TImpl>())
{
    m_impl->Path = std::move(path);
    m_impl->Dpi = std::max(1, dotsPerInch);
}

TPdfDevice::~TPdfDevice()
{
    m_impl->File.Abandon();
}

TStatus TPdfDevice::BeginPage(TSize pixels)
{
    if (pixels.Cx <= 0 || pixels.Cy <= 0)
        return TError{"empty page"};
    TImpl& d = *m_impl;
    if (!d.Started) {
        if (TStatus status = d.File.Begin(d.Path); !status)
            return status;
        d.Started = true;
        d.Catalog = d.File.Reserve();
        d.PageTree = d.File.Reserve();
        d.Resources = d.File.Reserve();
        d.Info = d.File.Reserve();
    }
    d.EndPage();
    d.Sheet = d.Page = pixels;
    d.PageOpen = true;
    d.Content.clear();
    d.ForgetState();
    d.TextOpen = false;
    // Everything below is in device pixels from the page's bottom left.
    const double scale = 72.0 / d.Dpi;
    AppendPdfNumber(d.Content, scale, 6);
    d.Content += " 0 0 ";
    AppendPdfNumber(d.Content, scale, 6);
    d.Content += " 0 0 cm\n";
    return TStatus::Ok();
}

TStatus TPdfDevice::Finish()
{
    TImpl& d = *m_impl;
    if (!d.Started)
        return TError{"no page was printed"};
    d.EndPage();
    std::string resources = "<</Font<<";
    resources += d.Fonts.Write(d.File);
    resources += ">>/XObject<<";
    resources += d.Images.Entries();
    resources += ">>>>";
    d.File.Object(d.Resources, resources);
    std::string tree = "<</Type/Pages/Kids[";
    for (size_t i = 0; i < d.PageObjects.size(); ++i) {
        if (i > 0)
            tree += ' ';
        AppendPdfInteger(tree, d.PageObjects[i]);
        tree += " 0 R";
    }
    tree += "]/Count ";
    AppendPdfInteger(tree, int64_t(d.PageObjects.size()));
    tree += ">>";
    d.File.Object(d.PageTree, tree);
    std::string catalog = "<</Type/Catalog/Pages ";
    AppendPdfInteger(catalog, d.PageTree);
    catalog += " 0 R>>";
    d.File.Object(d.Catalog, catalog);
    d.File.Object(d.Info, "<</Creator(Corvalen)/Producer(Corvalen)>>");
    d.Started = false;
    return d.File.Finish(d.Catalog, d.Info);
}

int32_t TPdfDevice::PageCount() const
{
    return int32_t(m_impl->PageObjects.size()) + (m_impl->PageOpen ? 1 : 0);
}

TSize TPdfDevice::PageSize() const
{
    return m_impl->Page;
}

bool TPdfDevice::PlacePage(const TPagePlacement* placement)
{
    TImpl& d = *m_impl;
    if (!d.PageOpen)
        return false;
    d.Unplace();
    d.EndText();
    if (!placement || placement->Page.Cx <= 0 || placement->Page.Cy <= 0)
        return true;
    // From the placed page's space (device pixels from its bottom left) to the sheet's.
    const double s = placement->Scale, w = placement->Page.Cx, h = placement->Page.Cy;
    const double top = d.Sheet.Cy - placement->Top;
    const std::array<double, 6> m =
        placement->QuarterTurn ? std::array<double, 6>{0, s, -s, 0, placement->Left + s * h, top - s * w}
                               : std::array<double, 6>{s, 0, 0, s, placement->Left, top - s * h};
    d.Content += "q\n";
    for (double v : m) {
        AppendPdfNumber(d.Content, v, 6);
        d.Content += ' ';
    }
    d.Content += "cm\n";
    d.Placed = true;
    d.Page = placement->Page;
    return true;
}

void TPdfDevice::Fill(const TRect& rect, TColorRef color, const std::vector<TRect>& clip)
{
    TImpl& d = *m_impl;
    if (!d.PageOpen || rect.IsEmpty() || !d.ClipFor(rect, clip))
        return;
    d.EndText();
    d.SetFill(color);
    d.X(rect.Left);
    d.Y(rect.Bottom);
    d.X(rect.Width());
    d.X(rect.Height());
    d.Content += "re f\n";
}

void TPdfDevice::Line(TPoint from, TPoint to, int32_t width, TColorRef color, const std::vector<TRect>& clip)
{
    TImpl& d = *m_impl;
    if (!d.PageOpen)
        return;
    width = std::max(1, width);
    const TRect bounds{std::min(from.X, to.X) - width, std::min(from.Y, to.Y) - width,
                       std::max(from.X, to.X) + width + 1, std::max(from.Y, to.Y) + width + 1};
    if (!d.ClipFor(bounds, clip))
        return;
    d.EndText();
    d.SetStroke(color, width);
    // Through the middles of the end pixels, with flat ends.
    d.Number(from.X + 0.5);
    d.Number(d.Page.Cy - (from.Y + 0.5));
    d.Content += "m ";
    d.Number(to.X + 0.5);
    d.Number(d.Page.Cy - (to.Y + 0.5));
    d.Content += "l S\n";
}

void TPdfDevice::TImpl::GlyphOutlines(const TFontMetricsSource& font, std::u16string_view text,
                                      const std::vector<double>& x, double baseline)
{
    using K = TOutlinePoint::TKind;
    EndText();
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsLowSurrogate(text[i]) && i > 0 && IsHighSurrogate(text[i - 1]))
            continue;
        size_t units = 1;
        const std::vector<TOutlinePoint> points = font.Outline(CodePointAt(text, i, &units));
        for (size_t k = 0; k < points.size(); ++k) {
            const TOutlinePoint& p = points[k];
            if (p.Kind == K::CurveTo && k + 2 < points.size()) {
                for (size_t j = k; j < k + 3; ++j) {
                    Number(x[i] + points[j].X);
                    Number(Page.Cy - (baseline + points[j].Y));
                }
                Content += "c\n";
                k += 2;
                continue;
            }
            Number(x[i] + p.X);
            Number(Page.Cy - (baseline + p.Y));
            Content += p.Kind == K::MoveTo ? "m\n" : "l\n";
        }
        any = any || !points.empty();
    }
    if (any)
        Content += "f\n";
}

void TPdfDevice::Glyphs(const TFontMetricsSource& font, std::u16string_view text,
                        const std::vector<double>& x, std::span<const uint16_t> glyphs, double baseline,
                        TColorRef color, const std::vector<TRect>& clip)
{
    TImpl& d = *m_impl;
    if (!d.PageOpen || text.empty() || x.size() < text.size())
        return;
    if (glyphs.size() < text.size())
        glyphs = {};
    const TTextMetrics& tm = font.TextMetrics();
    const int32_t em = std::max(1, font.OutlineMetrics().PixelsPerEm);
    // Generous bounds: glyphs may reach past their advance and above the ascent.
    const TRect bounds{int32_t(std::floor(x.front())) - em,
                       int32_t(baseline) - std::max(tm.Ascent, em) - em / 2,
                       int32_t(std::ceil(x.back())) + 2 * em, int32_t(baseline) + tm.Descent + em / 2};
    if (!d.ClipFor(bounds, clip))
        return;
    d.SetFill(color);

    const auto* real = dynamic_cast<const TRealFontSource*>(&font);
    if (!real) {
        // The synthetic font: boxes, as on screen.
        d.EndText();
        const int32_t gap = std::max(1, em / 10);
        bool any = false;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] != u' ' && font.HasGlyph(text[i])) {
                any = true;
                const auto left = int32_t(std::lround(x[i]));
                const TRect box{left, int32_t(baseline) - tm.Ascent,
                                left + std::max(1, font.Advance(text[i]) - gap), int32_t(baseline)};
                d.X(box.Left);
                d.Y(box.Bottom);
                d.X(box.Width());
                d.X(box.Height());
                d.Content += "re\n";
            }
        if (any)
            d.Content += "f\n";
        return;
    }
    TPdfFonts::TSized* sized = d.Fonts.Use(*real);
    if (!sized) {
        d.GlyphOutlines(font, text, x, baseline);
        return;
    }

    // The codes first, into room made for the longest the run can take: a run whose glyphs do
    // not all give their characters back (the missing-glyph box, a glyph drawn for another
    // character before) carries its text along, ahead of them. The pen follows the widths the font
    // object gives; an adjustment moves it where layout put the next glyph, only when the two
    // differ. Codes are one byte (or two) in a literal string.
    const double stretch = sized->Stretch;
    const double unit = double(sized->PixelsPerEm) * stretch / 1000.0; // device pixels per thousandth
    double pen = x.front();
    bool givesBack = true;
    std::string& codes = d.RunCodes;
    if (codes.size() < text.size() * (4 + 24) + 16)
        codes.resize(text.size() * (4 + 24) + 16);
    char* const codesStart = codes.data();
    char* to = codesStart;
    // What the loop reads is held in locals: the codes are written through a char pointer, which
    // could alias anything the loop would otherwise read again at every glyph. A glyph given by the
    // caller and used before at this size, the most of a run's, takes the short way.
    const char16_t* const chars = text.data();
    const size_t count = text.size();
    const double* const xs = x.data();
    const uint16_t* const given = glyphs.empty() ? nullptr : glyphs.data();
    const size_t known = sized->Advances.size();
    const int32_t* const advances = sized->Advances.data();
    const double* const widths = sized->Widths.data();
    const char32_t* const firstShown = sized->Face->Unicode.data();
    const uint32_t* const faceCodes = sized->Face->Codes.data();
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit16 = chars[i];
        uint32_t code = 0;
        double width = 0;
        const uint16_t glyph = given ? given[i] : 0;
        if (given && (unit16 < 0xD800 || unit16 > 0xDFFF) && glyph < known && advances[glyph] >= 0) {
            const char32_t extracted = TPdfFonts::ExtractedChar(real->ShownChar(unit16));
            if (extracted != 0 && (glyph == 0 || firstShown[glyph] != extracted))
                givesBack = false;
            code = faceCodes[glyph];
            width = widths[glyph];
        } else {
            if (IsLowSurrogate(unit16) && i > 0 && IsHighSurrogate(chars[i - 1]))
                continue;
            size_t units = 1;
            const char32_t shown = real->ShownChar(CodePointAt(text, i, &units));
            bool back = givesBack;
            width = d.Fonts.UseGlyph(*sized, *real, given ? glyph : real->File().GlyphOf(shown), shown, back,
                                     code);
            givesBack = back;
        }
        const double gap = (pen - xs[i]) / unit;
        if (gap >= 0.5 || gap <= -0.5) {
            const int64_t adjustment = std::llround(gap);
            *to++ = ')';
            to = std::to_chars(to, to + 24, adjustment).ptr;
            *to++ = '(';
            pen -= double(adjustment) * unit;
        }
        if (code & TPdfFonts::TwoBytes) {
            to = WritePdfStringByte(to, uint8_t(code >> 8));
            to = WritePdfStringByte(to, uint8_t(code));
        } else {
            // One-byte codes are never bytes a string escapes.
            *to++ = char(code);
        }
        pen += width * unit;
    }

    std::string& out = d.Content;
    if (!givesBack) {
        d.EndText();
        std::u16string actual;
        for (size_t i = 0; i < text.size(); ++i) {
            if (IsLowSurrogate(text[i]) && i > 0 && IsHighSurrogate(text[i - 1]))
                continue;
            size_t units = 1;
            if (const char32_t c = TPdfFonts::ExtractedChar(real->ShownChar(CodePointAt(text, i, &units)));
                c > 0xFFFF) {
                actual += char16_t(0xD800 + ((c - 0x10000) >> 10));
                actual += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else if (c != 0) {
                actual += char16_t(c);
            }
        }
        std::string bytes = "\xFE\xFF";
        for (char16_t u : actual) {
            bytes += char(u >> 8);
            bytes += char(u & 0xFF);
        }
        out += "/Span<</ActualText";
        AppendPdfHexString(out, bytes);
        out += ">>BDC\n";
    }
    if (!d.TextOpen) {
        out += "BT\n";
        d.TextOpen = true;
        d.TextStretched = false;
        d.TextX = d.TextY = 0;
    }
    if (d.Font != sized) {
        out += '/';
        out += sized->Resource;
        out += ' ';
        AppendPdfInteger(out, sized->PixelsPerEm);
        out += " Tf\n";
        d.Font = sized;
    }
    const int64_t startX = std::llround(x.front() * 100.0);
    const int64_t startY = std::llround((d.Page.Cy - baseline) * 100.0);
    if (stretch != 1 || d.TextStretched) {
        AppendPdfNumber(out, stretch, 4);
        out += " 0 0 1 ";
        d.Hundredths(startX);
        d.Hundredths(startY);
        out += "Tm\n[(";
        d.TextStretched = stretch != 1;
    } else {
        d.Hundredths(startX - d.TextX);
        d.Hundredths(startY - d.TextY);
        out += "Td\n[(";
    }
    d.TextX = startX;
    d.TextY = startY;
    out.append(codesStart, size_t(to - codesStart));
    out += ")]TJ\n";
    if (!givesBack) {
        d.EndText();
        out += "EMC\n";
    }
}

void TPdfDevice::Image(const TRect& target, const TDibSection& source, const TRect& sourceArea,
                       const TDibSection* mask, const std::vector<TRect>& clip)
{
    TImpl& d = *m_impl;
    const TRect area = Intersect(sourceArea, {0, 0, source.Width(), source.Height()});
    if (!d.PageOpen || area.IsEmpty() || target.IsEmpty() || !d.ClipFor(target, clip))
        return;
    d.EndText();
    const std::string name = d.Images.Use(d.File, source, area, mask);
    d.Content += "q ";
    d.X(target.Width());
    d.Content += "0 0 ";
    d.X(target.Height());
    d.X(target.Left);
    d.Y(target.Bottom);
    d.Content += "cm /";
    d.Content += name;
    d.Content += " Do Q\n";
}

} // namespace host
