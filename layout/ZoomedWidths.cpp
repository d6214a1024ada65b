// The zoomed widths of laid-out lines, the queries painting and hit testing ask
// of lines, and line fitting as the paragraph code calls it.

#include "layout/LineFitting.h"

#include "host/base/Numeric.h"
#include "layout/LineFitterInternal.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/Units.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace layout {

using namespace model;

// --- paragraph fitting ---------------------------------------------------------------------------

void BeginParagraphFitting(TPar& paragraph)
{
    TDoc* doc = paragraph.Owner();
    PrepareParagraphTabs(paragraph);
    TCharFormat& format = RunningCharFormat();
    // The running format is converted in place, so it must hold unconverted values on entry: a
    // second call without reloading it would convert the size twice. MeasureAtZoom reloads the
    // line's format just before it calls this.
    format[CharAttr::Size] = PixelsToLayoutUnitsV(format[CharAttr::Size], doc);
    const int32_t threshold = format[CharAttr::KerningThreshold];
    // Zero and negative thresholds keep their value and are not converted.
    if (threshold > 0 && threshold != int32_t(0x80000000))
        format[CharAttr::KerningThreshold] = PixelsToLayoutUnitsV(threshold, doc);
    TFitState& s = FitState();
    s.Doc = doc;
    SelectRunningFont(s);
}

namespace {
// Passes the paragraph code's calls on to the free functions. The layout:: qualifiers keep each
// method from calling itself.
class TLineFittingService final : public TLineFitting {
public:
    bool BeginParagraphFitting(TPar& paragraph) override
    {
        layout::BeginParagraphFitting(paragraph);
        return true;
    }
    void FitLine(TLine& line, TStreamCursor& cursor, const char16_t* text, TWrapRecord* wrap) override
    {
        layout::FitLine(line, cursor, text, wrap);
    }
    void FinishLine(TLine& line, const char16_t* text) override { layout::FinishLine(line, text); }
};
} // namespace

TLineFitting& LineFittingService()
{
    static auto* service = new TLineFittingService;
    return *service;
}

// --- zoomed widths -------------------------------------------------------------------------------

static constexpr size_t KeyBytes = 4;

static uint32_t ZoomKey(const TDoc& doc)
{
    // Packs both zooms into one value, so a change of either gives a new key: 100 and 150 give
    // 0x00640096. The casts to 16 bits keep the lower half from spilling into the upper one.
    return (uint32_t(uint16_t(doc.View().Zoom())) << 16) | uint16_t(doc.View().HorizontalZoom());
}

static uint16_t* ZoomedWidthsOf(TPar& par)
{
    // The cache holds the key, then one 16-bit width per character, indexed by the character's
    // offset in the paragraph and not in the line. The pointer is good only until the cache is
    // resized, so PrepareCache must have run before.
    return reinterpret_cast<uint16_t*>(par.ScreenPositionCache().Data() + KeyBytes);
}

// The paragraph's cache for the current zoom; a new key makes every line stale.
static void PrepareCache(TPar& par)
{
    host::TMemory& cache = par.ScreenPositionCache();
    const uint32_t key = ZoomKey(*par.Owner());
    // The size doubles as a check on the text length: 10 characters need 24 bytes, and a cache of
    // another size is rebuilt whatever its key.
    const size_t size = KeyBytes + 2 * size_t(std::max(0, par.Length()));
    uint32_t stored = 0;
    // The key is read only when the size fits, since an empty cache has no four bytes to copy.
    if (cache.Size() == size)
        std::memcpy(&stored, cache.Data(), KeyBytes);
    if (cache.Size() == size && stored == key)
        return;
    cache.SetSize(size);
    std::memset(cache.Data(), 0, size);
    std::memcpy(cache.Data(), &key, KeyBytes);
    // The flags must fall together with the zeroed widths. A line still flagged as current would
    // be skipped by BuildZoomedWidths and show all its characters with width 0.
    for (const TLinePtr& line : par.Lines())
        line->Flags &= ~LineFlag::ZoomedWidthsCurrent;
}

// One line reused by every measurement, so MeasureAtZoom must be done with it before another
// measurement starts.
static TLine& ScratchLine()
{
    static auto* line = new TLine;
    return *line;
}

// Fits the line's stream span again at the view zoom; the scratch widths, pixels. `text` is the
// paragraph's plain text.
static void MeasureAtZoom(TLine& line, const char16_t* text, std::vector<int32_t>& widths)
{
    TPar& par = *line.Paragraph;
    TDoc& doc = *par.Owner();
    TLine& scratch = ScratchLine();
    // The fit runs on the scratch line so that the real line keeps its layout positions, which the
    // drift correction later compares against. Only what the fit starts from is copied.
    scratch.Reset();
    scratch.Paragraph = &par;
    scratch.Width = line.Width;
    scratch.FormatIndex = line.FormatIndex;
    scratch.StreamOffset = line.StreamOffset;
    scratch.First = line.First;
    scratch.LineIndex = line.LineIndex;
    scratch.Flags = line.Flags;
    scratch.Row = line.Row;

    // The running format and the two view switches are shared with other fitting, so they are
    // saved here and put back once the line is measured.
    const TCharFormat saved = RunningCharFormat();
    const bool fixed = doc.View().IsFixedMeasure();
    const bool atZoom = doc.View().IsMeasuringAtZoom();
    doc.View().SetFixedMeasure(true);
    doc.View().SetMeasuringAtZoom(true);
    TCharFormat& format = RunningCharFormat();
    doc.GetInternedCharFormat(format, line.FormatIndex);
    BeginParagraphFitting(par);
    // The cursor covers just this line's bytes, so the fit cannot run on into the next line.
    TStreamCursor cursor{par.Content().Data() + line.StreamOffset, size_t(line.StreamBytes)};
    FitLine(scratch, cursor, text, nullptr);
    FinishLine(scratch, text);
    doc.View().SetFixedMeasure(fixed);
    doc.View().SetMeasuringAtZoom(atZoom);
    RunningCharFormat() = saved;

    // Entry k is the width of the k-th character and entry 0 stays 0: positions 0, 7, 15 give 0,
    // 7, 8. When the scratch fit yields fewer positions, the remaining widths stay 0.
    widths.assign(size_t(line.Count) + 1, 0);
    const std::vector<int32_t>& x = scratch.XPositions;
    for (int32_t k = 1; k <= line.Count && size_t(k) < x.size(); ++k)
        widths[size_t(k)] = HeldX(int64_t(x[size_t(k)]) - x[size_t(k) - 1]);
}

static bool HasPositions(const TLine& line)
{
    // A line of Count characters has Count + 1 boundaries, the start included.
    return line.XPositions.size() >= size_t(line.Count) + 1;
}

static void BuildLineZoomedWidths(TLine& line, const char16_t* paragraphText);

void BuildZoomedWidths(TLine& line)
{
    if (!line.Paragraph || !line.Paragraph->Owner() || !HasPositions(line))
        return;
    TPar& par = *line.Paragraph;
    PrepareCache(par);
    // Tested only after PrepareCache, which may have just cleared the flag because of a new zoom
    // or text length.
    if (line.Flags & LineFlag::ZoomedWidthsCurrent)
        return;
    // Every line of the paragraph in one go: they share its text, and painting goes on to them.
    const TParText text(par);
    for (const TLinePtr& each : par.Lines())
        if (!(each->Flags & LineFlag::ZoomedWidthsCurrent) && HasPositions(*each))
            BuildLineZoomedWidths(*each, text.Data());
    // Reached when the line is not among the paragraph's own lines, so the loop did not build it.
    if (!(line.Flags & LineFlag::ZoomedWidthsCurrent))
        BuildLineZoomedWidths(line, text.Data());
}

static void BuildLineZoomedWidths(TLine& line, const char16_t* paragraphText)
{
    TPar& par = *line.Paragraph;
    const TDoc& doc = *par.Owner();
    std::vector<int32_t> zoomed;
    MeasureAtZoom(line, paragraphText, zoomed);
    const std::vector<int32_t>& x = line.XPositions;
    // The start is kept in pixels at 100 %, where 16 layout units make a pixel: 160 becomes 10.
    line.ZoomedStartX = host::MulDiv(x[0], 1, 16);

    // Whole pixels drift from the layout widths: keep the sum within one pixel at
    // 100 % (two in left and centred text) and snap back at tabs and stretched spaces.
    const char16_t* text = paragraphText;
    const int64_t zoom = doc.View().HorizontalZoom();
    const ParAlign alignment = par.Format().Alignment;
    const bool justified = alignment == ParAlign::Justify;
    const bool noBreakStretch = justified && JustifyNoBreakSpaces();
    // Drift is counted in 1/1600 of a zoomed pixel. One pixel at 100 % is 1600 at zoom 100 and
    // 3200, two zoomed pixels, at zoom 200.
    const int64_t onePixel = zoom * 16;
    const int64_t loose =
        alignment == ParAlign::Left || alignment == ParAlign::Center ? 2 * onePixel : onePixel;
    int64_t h = host::MulDiv(x[0], int32_t(zoom), 1600);
    // The rounding error of the start is taken out of every later drift, so only the widths are
    // corrected. With x[0] = 40 at 150 %, a start of 3.75 rounded to 4 leaves 6400 - 6000 = 400.
    const int64_t residue = h * 1600 - int64_t(x[0]) * zoom;
    std::vector<int64_t> stored(size_t(line.Count) + 1, 0);
    for (int32_t k = 1; k <= line.Count; ++k) {
        const char16_t c = text[line.First + k - 1];
        int64_t before = h;
        if (c == SpecialChar::Tab ||
            (justified &&
             (c == u' ' || (noBreakStretch && (c == SpecialChar::NoBreakSpace || c == 0x00A0))))) {
            // The character ends where layout put it, which drops the drift gathered so far. The
            // maximum keeps the position from moving back, so the width cannot become negative.
            h = std::max<int64_t>(h, host::MulDiv(x[size_t(k)], int32_t(zoom), 1600));
        } else {
            h += zoomed[size_t(k)];
            // The correction goes to the character before this one, so the first character of the
            // line has nothing to correct.
            if (k >= 2) {
                const int64_t drift = h * 1600 - int64_t(x[size_t(k)]) * zoom - residue;
                const char16_t previous = text[line.First + k - 2];
                const bool afterSpace =
                    previous == u' ' || previous == SpecialChar::NoBreakSpace || previous == 0xA0;
                // In left text at 100 %, h = 18 against a layout position of 320 (20 pixels) with
                // no residue gives 28800 - 32000 = -3200, which is the limit, so the previous
                // character gains a pixel and h becomes 19.
                if (drift <= -loose) {
                    ++stored[size_t(k) - 1];
                    ++h;
                    // `before` moves along with h, so this character's own width stays as
                    // measured.
                    ++before;
                } else if (drift >= (afterSpace ? onePixel : loose) && stored[size_t(k) - 1] > 0) {
                    --stored[size_t(k) - 1];
                    --h;
                    --before;
                }
            }
        }
        stored[size_t(k)] = h - before;
    }
    uint16_t* widths = ZoomedWidthsOf(par);
    for (int32_t k = 1; k <= line.Count; ++k)
        if (line.First + k - 1 < par.Length())
            widths[line.First + k - 1] = uint16_t(std::clamp<int64_t>(stored[size_t(k)], 0, 0xFFFF));
    // Set last, when the widths are in the cache, as the flag lets later calls skip the work.
    line.Flags |= LineFlag::ZoomedWidthsCurrent;
}

// --- queries -------------------------------------------------------------------------------------

static bool IsParagraphLastLine(const TLine& line)
{
    return line.First + line.Count >= line.Paragraph->Length();
}

// The x of every boundary 0..Count of the line, pixels at 100 %.
static void BoundaryXs(TLine& line, std::vector<int32_t>& xs)
{
    // The result has an entry for every boundary even when the line cannot be measured, so callers
    // may index it without a check; all entries are then 0.
    xs.assign(size_t(line.Count) + 1, 0);
    const TDoc* doc = line.Paragraph ? line.Paragraph->Owner() : nullptr;
    if (!doc || line.XPositions.size() < size_t(line.Count) + 1)
        return;
    if (UsesFractionalPositions(*doc)) {
        for (int32_t n = 0; n <= line.Count; ++n)
            xs[size_t(n)] = host::MulDiv(line.XPositions[size_t(n)], 1, 16);
        return;
    }
    BuildZoomedWidths(line);
    const uint16_t* widths = ZoomedWidthsOf(*line.Paragraph);
    const int64_t zoom = doc->View().HorizontalZoom();
    int64_t sum = 0;
    for (int32_t n = 0; n <= line.Count; ++n) {
        if (n > 0)
            sum += widths[line.First + n - 1];
        int64_t back = sum;
        if (zoom != 100 && zoom > 0) {
            back = sum * 100 / zoom;
            if (sum * 100 % zoom >= 50)
                ++back;
        }
        // ZoomedStartX is already in pixels at 100 %, so it is added after the widths have been
        // scaled back.
        xs[size_t(n)] = int32_t(std::clamp<int64_t>(back + line.ZoomedStartX, INT32_MIN, INT32_MAX));
    }
}

void LineZoomedXs(TLine& line, std::vector<int32_t>& xs)
{
    xs.assign(size_t(std::max(0, line.Count)) + 1, 0);
    const TDoc* doc = line.Paragraph ? line.Paragraph->Owner() : nullptr;
    if (!doc || line.XPositions.size() < size_t(line.Count) + 1)
        return;
    const int32_t zoom = doc->View().HorizontalZoom();
    if (UsesFractionalPositions(*doc)) {
        // At layout's own scale (printing) the positions are the pixels already.
        if (zoom == 1600) {
            std::copy_n(line.XPositions.begin(), xs.size(), xs.begin());
            return;
        }
        // Each boundary is scaled on its own, so rounding errors do not add up along the line.
        for (int32_t n = 0; n <= line.Count; ++n)
            xs[size_t(n)] = host::MulDiv(line.XPositions[size_t(n)], zoom, 1600);
        return;
    }
    BuildZoomedWidths(line);
    const uint16_t* widths = ZoomedWidthsOf(*line.Paragraph);
    // The start is scaled from the layout position because ZoomedStartX is for 100 %: a start of
    // 160 at zoom 200 is 20 here, while ZoomedStartX holds 10.
    int64_t sum = host::MulDiv(line.XPositions[0], zoom, 1600);
    for (int32_t n = 0; n <= line.Count; ++n) {
        if (n > 0 && line.First + n - 1 < line.Paragraph->Length())
            sum += widths[line.First + n - 1];
        // Half the range is kept free so that the difference of two results still fits 32 bits.
        xs[size_t(n)] = int32_t(std::clamp<int64_t>(sum, INT32_MIN / 2, INT32_MAX / 2));
    }
}

int32_t LineXAtPosition(TLine& line, int32_t n)
{
    std::vector<int32_t> xs;
    BoundaryXs(line, xs);
    // An index outside the line gives the x of its nearest end.
    return xs[size_t(std::clamp(n, 0, line.Count))];
}

int32_t LineIndexAtX(TLine& line, int32_t x)
{
    std::vector<int32_t> xs;
    BoundaryXs(line, xs);
    // On the paragraph's last line the result stops before the final character; on other lines the
    // boundary behind the last character is allowed.
    const int32_t last = IsParagraphLastLine(line) ? std::max(0, line.Count - 1) : line.Count;
    for (int32_t b = 0; b <= line.Count; ++b) {
        if (xs[size_t(b)] < x)
            continue;
        // Picks the nearer boundary, and the later one on a tie: with boundaries 0, 8, 16 an x of
        // 3 gives 0 and 4 gives 1. An x beyond the last boundary falls out of the loop and gives
        // `last`.
        if (b > 0 && x - xs[size_t(b) - 1] < xs[size_t(b)] - x)
            return std::min(b - 1, last);
        return std::min(b, last);
    }
    return last;
}

void LineColumnSpan(TLine& line, int32_t x1, int32_t x2, int32_t& first, int32_t& last)
{
    first = last = 0;
    if (x1 == x2)
        return;
    const int32_t left = std::min(x1, x2);
    const int32_t right = std::max(x1, x2);
    std::vector<int32_t> xs;
    BoundaryXs(line, xs);
    const int32_t end = IsParagraphLastLine(line) ? std::max(0, line.Count - 1) : line.Count;
    auto x = [&](int32_t b) {
        return int64_t(xs[size_t(b)]);
    };
    int32_t f = 0;
    // Moves on while the next boundary is still left of the edge or at least as near to it. With
    // boundaries 0, 8, 16 a left edge of 4 is a tie and gives 1.
    while (f < end &&
           (x(f + 1) < left || (x(f) < left && std::llabs(x(f + 1) - left) <= std::llabs(x(f) - left))))
        ++f;
    // Starts at the first index, so the span cannot turn negative. Here a tie stays left: a right
    // edge of 12 between 8 and 16 gives 1, so a character covered exactly by half is left out at
    // either edge.
    int32_t l = f;
    while (l < end && x(l) <= right &&
           (x(l + 1) <= right || std::llabs(x(l + 1) - right) < std::llabs(x(l) - right)))
        ++l;
    first = f;
    last = l;
}

// --- helpers -------------------------------------------------------------------------------------

int32_t CountCharsBeforeCode(const uint8_t* p, size_t bytes)
{
    int32_t count = 0;
    // The length is tested before the code check, so an incomplete character at the end is neither
    // examined nor counted.
    for (size_t i = 0; i + CharBytes <= bytes && !IsCodeAt(p + i); i += CharBytes)
        ++count;
    return count;
}

void PositionsToWidths(const int32_t* positions, int32_t count, uint16_t* widths)
{
    // Reads count + 1 positions. A step backwards becomes 0: positions 100, 130, 120 give widths
    // 30 and 0.
    for (int32_t k = 0; k < count; ++k)
        widths[k] = uint16_t(std::clamp<int64_t>(int64_t(positions[k + 1]) - positions[k], 0, 0xFFFF));
}

void WidenWidths(const uint16_t* widths, int32_t count, int32_t startX, int32_t* positions)
{
    // Fills count + 1 positions. Steps that PositionsToWidths clamped do not come back: 100 with
    // widths 30 and 0 gives 100, 130, 130.
    positions[0] = startX;
    for (int32_t k = 0; k < count; ++k)
        positions[k + 1] = HeldX(int64_t(positions[k]) + widths[k]);
}

} // namespace layout
