// Painting a generated 300-page document with the real fonts (the line-fitting
// benchmark's prose, headings, tables with borders and a header holding a PAGE
// field): every page into the service bitmap at 100 %, as the view painter does,
// and every page into a PDF file.
//
// Build in Release. The figures:
//   BM_PaintPagesIntoBitmap   every page painted into the service bitmap (ms per page: the time
//                             divided by the "pages" counter);
//   BM_PrintPdf               the whole document laid out at the PDF's resolution and printed
//                             into a PDF file (ms and bytes per page);
// The share of the PDF writer is the inclusive cost of host::TPdfDevice's drawing calls and of
// TPdfDevice::Finish in a callgrind profile of BM_PrintPdf.
// Instructions: run under callgrind, collecting inside one step only, for example
//   valgrind --tool=callgrind --toggle-collect='PaintAllPages*' bench/paint_bench
//       --benchmark_filter=BM_PaintPagesIntoBitmap --benchmark_min_time=0.01
// or --toggle-collect='PrintAllPages*' with --benchmark_filter=BM_PrintPdf.

#include "bench/support/BenchDocument.h"
#include "bench/support/FrenchProse.h"
#include "host/gdi/TDeviceContext.h"
#include "editing/Services.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/Pagination.h"
#include "layout/Painting.h"
#include "layout/PrintPages.h"
#include "layout/Services.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "graphics/ServiceBitmap.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TTableRow.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace model;
using namespace layout;
using namespace graphics;

namespace {

constexpr int32_t TargetPages = 300;

struct TBenchDocument {
    std::unique_ptr<TDoc> Doc;
    int32_t Font = 0;
    int32_t HeadingFont = 0;
};

void Generate(TBenchDocument& d)
{
    TDoc& doc = *d.Doc;
    doc.RemoveParagraph(0);
    DefaultPageParams(doc.Sections().At(0)->PageParams);
    doc.View().UpdatePageGeometry();
    uint32_t seed = 7;
    const int64_t chars = int64_t(TargetPages) * 3900;
    int64_t written = 0;
    for (int32_t n = 0; written < chars; ++n) {
        if (n % 12 == 0) {
            TPar& heading = bench::AppendParagraph(doc, TStory::Main);
            heading.Format().KeepWithNext = 1;
            heading.Format().SpaceBefore = 240;
            heading.AppendCode(CharAttr::Font, d.HeadingFont);
            heading.AppendCode(CharAttr::Size, 32);
            heading.AppendCode(CharAttr::Bold, 1);
            heading.AppendText(bench::FrenchProse(seed, 40, bench::TProse::Rich));
            heading.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        }
        if (n % 60 == 30)
            bench::AppendProseTable(doc, d.Font, seed, false);
        seed = seed * 1103515245u + 12345u;
        TPar& par = bench::AppendParagraph(doc, TStory::Main);
        par.Format().Alignment = n % 3 == 0 ? ParAlign::Left : ParAlign::Justify;
        par.Format().SpaceAfter = 120;
        par.AppendCode(CharAttr::Font, d.Font);
        par.AppendText(bench::FrenchProse(seed, 300 + (seed >> 16) % 900, bench::TProse::Rich));
        par.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        written += par.Length();
    }
    TField* header = doc.Fields().NewField();
    header->Kind = ObjectKind::Container;
    TField* page = doc.Fields().NewField();
    page->Code = FieldCode::Page;
    TPar& headerText = bench::AppendParagraph(doc, TStory::HeadersFooters);
    headerText.AppendCode(CharAttr::Font, d.Font);
    headerText.AppendText(u"Page ");
    headerText.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(page->Handle())));
    headerText.AppendText(u"1");
    headerText.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(page->Handle())));
    headerText.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    const int32_t headerIndex = doc.LastParagraphOfStory(TStory::HeadersFooters);
    MakePosition(headerIndex, 0, header->Start);
    MakePosition(headerIndex, headerText.Length(), header->End);
    doc.Sections().At(0)->HeadersFooters[HeaderFooterSlot::RightHeader] = header;
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
        doc.Paragraph(i)->SetIndex(i);
    doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    doc.View().UpdatePageGeometry();
}

TBenchDocument& Document()
{
    static TBenchDocument* document = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        InitEnvironment({});
        InitGraphics();
        auto* manager = new TFontManager;
        auto* d = new TBenchDocument;
        InstallDefaultServices();
        editing::InstallDefaultServices();
        d->Font = int32_t(uint32_t(manager->FindFont(u"Times New Roman", 0)->Handle));
        d->HeadingFont = int32_t(uint32_t(manager->FindFont(u"Arial", 0)->Handle));
        d->Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        Generate(*d);
        PaginateAll(*d->Doc);
        return d;
    }();
    return *document;
}

int32_t PageCount(TDoc& doc)
{
    return DocLayout(doc).PageCount();
}

TServiceBitmap& Bitmap()
{
    static TServiceBitmap* bitmap = [] {
        auto* b = new TServiceBitmap;
        b->SetSize(900, 1200);
        b->Allocate();
        return b;
    }();
    return *bitmap;
}

} // namespace

// Every page into the service bitmap at 100 %: the page's background, then the page painted as
// the view painter paints it.
[[gnu::noinline]] void PaintAllPages(TDoc& doc, TServiceBitmap& bitmap)
{
    TDocPaint& paint = DocPaint(doc);
    paint.Direct = false;
    paint.Bitmap = &bitmap;
    for (int32_t i = 0; i < PageCount(doc); ++i) {
        TPage& page = *DocLayout(doc).Page(i);
        page.UpdatePixelRects();
        bitmap.ResetClip();
        bitmap.FillRect({0, 0, page.PixelBounds.Right - page.PixelBounds.Left,
                         page.PixelBounds.Bottom - page.PixelBounds.Top},
                        0xFFFFFF);
        PaintBox(page, bitmap.DC(), 0, 0, nullptr);
    }
    paint.Bitmap = nullptr;
}

static void BM_PaintPagesIntoBitmap(benchmark::State& state)
{
    TBenchDocument& d = Document();
    PaginateAll(*d.Doc);
    for (auto _ : state)
        PaintAllPages(*d.Doc, Bitmap());
    state.counters["pages"] = double(PageCount(*d.Doc));
    state.counters["time/page"] =
        benchmark::Counter(double(PageCount(*d.Doc)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaintPagesIntoBitmap)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] bool PrintAllPages(TDoc& doc, const std::string& path)
{
    return PrintToPdf(doc, path, PdfDotsPerInch()).IsOk();
}

static void BM_PrintPdf(benchmark::State& state)
{
    TBenchDocument& d = Document();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("paint-bench-" + std::to_string(getpid()) + ".pdf"))
            .string();
    int32_t pages = 0;
    for (auto _ : state) {
        if (!PrintAllPages(*d.Doc, path))
            state.SkipWithError("the PDF could not be written");
        state.PauseTiming();
        PaginateAll(*d.Doc);
        pages = PageCount(*d.Doc);
        state.ResumeTiming();
    }
    const double bytes = std::filesystem::exists(path) ? double(std::filesystem::file_size(path)) : 0;
    std::filesystem::remove(path);
    state.counters["pages"] = pages;
    state.counters["bytes/page"] = pages ? bytes / pages : 0;
    state.counters["time/page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond);
