// Width measurement through the width caches and text output into the service bitmap.

#include "host/gdi/TDeviceContext.h"
#include "layout/FontManager.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "graphics/ServiceBitmap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
using namespace model;
using namespace layout;
using namespace graphics;

namespace {

// Times character-width lookups with empty and with filled caches, then a screen of text drawn
// with precomputed advances. The benchmarks share the one font manager built here on the first
// call, and CharWidth answers for the font last selected in it. Each benchmark therefore selects
// its own font before it measures. BM_WidthsCold frees every shared font as it runs, so a font
// pointer must not be kept from one benchmark to the next.
TFontManager& Manager()
{
    // Built once and never deleted, so it stays valid until the process ends. The platform
    // variable is set before graphics start, and a value already in the environment wins.
    static TFontManager* manager = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        InitEnvironment({});
        InitGraphics();
        return new TFontManager;
    }();
    return *manager;
}

/// 100,000 characters of French text, with quotes and ligatures above U+00FF.
const std::u16string& SampleText()
{
    static const std::u16string text = [] {
        const std::u16string piece =
            u"L’œuvre « Élégie » fut écrite à Noël ; ça déçoit peu. Qu’en pensez-vous ? ";
        std::u16string t;
        while (t.size() < 100000)
            t += piece;
        // The loop overshoots by up to one piece; the cut makes the length exactly 100,000.
        t.resize(100000);
        return t;
    }();
    return text;
}

TCharFormat LayoutFormat(int32_t height)
{
    TCharFormat a{};
    a[CharAttr::Font] = int32_t(uint32_t(Manager().FindFont(u"Times New Roman", 0)->Handle));
    a[CharAttr::Size] = height;
    a[CharAttr::Scale] = 100;
    return a;
}

int64_t MeasureAll(TFontManager& manager)
{
    int64_t total = 0;
    for (char16_t c : SampleText())
        total += manager.CharWidth(c);
    return total;
}

} // namespace

// Each iteration measures with a font made anew (empty caches): every distinct character is measured once.
static void BM_WidthsCold(benchmark::State& state)
{
    TFontManager& manager = Manager();
    int32_t height = -256;
    for (auto _ : state) {
        state.PauseTiming();
        manager.RefreshFonts(); // frees every shared font
        state.ResumeTiming();
        // The first pass asks for -257, the next for -258, so no two passes of a run share a
        // height. Making the font is inside the timed part; freeing the old ones is not.
        manager.SelectSharedFont(LayoutFormat(0), --height, false, nullptr);
        benchmark::DoNotOptimize(MeasureAll(manager));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(SampleText().size()));
}
BENCHMARK(BM_WidthsCold)->Unit(benchmark::kMillisecond);

// The same font again: every width comes from the caches.
static void BM_WidthsWarm(benchmark::State& state)
{
    TFontManager& manager = Manager();
    manager.SelectSharedFont(LayoutFormat(0), -256, false, nullptr);
    // An untimed pass fills the caches, so the loop below meets no character for the first time.
    MeasureAll(manager);
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasureAll(manager));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(SampleText().size()));
}
BENCHMARK(BM_WidthsWarm)->Unit(benchmark::kMicrosecond);

// A full screen of 16-pixel lines drawn with an advance array into the service bitmap.
static void BM_ScreenOfText(benchmark::State& state)
{
    TFontManager& manager = Manager();
    // Kept across calls, because the library may run this function several times while it settles
    // the iteration count.
    static TServiceBitmap* surface = [] {
        auto* sb = new TServiceBitmap;
        sb->Allocate();
        return sb;
    }();
    TSharedFont* font = manager.SelectSharedFont(LayoutFormat(0), -16, true, &surface->DC());
    host::TDeviceContext& dc = surface->DC();
    dc.SelectFont(&font->Font());
    dc.SetTextColor(0);
    dc.SetBkMode(host::TBkMode::Transparent);
    const int32_t lineHeight = font->Height();
    // Whole lines only: a height of 100 with lines of 18 gives 5.
    const int32_t lines = surface->Height() / lineHeight;
    std::vector<std::u16string> texts;
    std::vector<std::vector<int32_t>> advances;
    size_t at = 0;
    for (int32_t i = 0; i < lines; ++i) {
        std::u16string line;
        std::vector<int32_t> widths;
        int32_t x = 0;
        while (true) {
            const char16_t c = SampleText()[at % SampleText().size()];
            const int32_t w = manager.CharWidth(c);
            // The 16 pixels are the left margin of 8 used when drawing and as much on the right.
            // The character that does not fit is not consumed, as the index moves only after this
            // test, so it opens the next line.
            if (x + w > surface->Width() - 16)
                break;
            line += c;
            widths.push_back(w);
            x += w;
            ++at;
        }
        texts.push_back(std::move(line));
        advances.push_back(std::move(widths));
    }
    int64_t characters = 0;
    for (auto _ : state) {
        // The text background is transparent, so without this fill each pass would draw over the
        // last one's glyphs. The fill counts in the time.
        surface->FillArea(0, 0, surface->Width(), surface->Height(), 0xFFFFFF);
        for (int32_t i = 0; i < lines; ++i) {
            dc.ExtTextOut(8, i * lineHeight, 0, nullptr, texts[size_t(i)], advances[size_t(i)].data());
            characters += int64_t(texts[size_t(i)].size());
        }
    }
    state.SetItemsProcessed(characters);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ScreenOfText)->Unit(benchmark::kMillisecond);
