// file_preview_bench: the open dialog's preview of the generated French document (300 pages, written
// as an RTF file once), from the file chosen to its first page painted into the preview's box.
//
//   BM_PreviewFirstPageFitted   read the file into the previewer, lay out page one, paint it fitted
//                               into a 280 x 360 box (the layout mode); target under 150 ms on one core.
//   BM_PreviewFullPagination    the same file read and every page laid out, for comparison.
// For instructions:
//   valgrind --tool=callgrind bench/file_preview_bench --benchmark_filter=Fitted --benchmark_min_time=0.01

#include "bench/files/BenchFiles.h"
#include "bench/files/FrenchRtf.h"
#include "docwindow/print/DocPreviewer.h"
#include "graphics/Bitmap.h"
#include "host/base/Utf.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <fstream>

namespace {

const std::string& FrenchFile()
{
    static const std::string path = [] {
        files::InitFileBenchmarks();
        std::string file = files::BenchTempPath("preview", ".rtf");
        std::ofstream(file, std::ios::binary) << files::GenerateFrenchRtf();
        return file;
    }();
    return path;
}

void BM_PreviewFirstPageFitted(benchmark::State& state)
{
    const std::u16string name = host::Utf8ToUtf16(FrenchFile());
    for (auto _ : state) {
        docwindow::TDocPreviewer previewer;
        if (!previewer.Load(name, model::DocFormat::Detect)) {
            state.SkipWithError("the file was not read");
            break;
        }
        graphics::TBitmap page;
        page.SetSize(280, 360);
        previewer.RenderFirstPage(page, true);
        benchmark::DoNotOptimize(page.Empty());
    }
}

void BM_PreviewFullPagination(benchmark::State& state)
{
    const std::u16string name = host::Utf8ToUtf16(FrenchFile());
    int32_t pages = 0;
    for (auto _ : state) {
        docwindow::TDocPreviewer previewer;
        if (!previewer.Load(name, model::DocFormat::Detect)) {
            state.SkipWithError("the file was not read");
            break;
        }
        model::TDoc& doc = const_cast<model::TDoc&>(*previewer.Document());
        layout::Paginate(doc, 0, INT32_MAX);
        pages = model::Services().View().LaidOutPageCount(doc);
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(BM_PreviewFirstPageFitted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PreviewFullPagination)->Unit(benchmark::kMillisecond)->Iterations(3);
