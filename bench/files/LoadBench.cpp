// Loading the 300-page French RTF document from a file, passes included.
//
// Instructions per byte: run under callgrind, collecting inside LoadIntoNewDocument only,
//   valgrind --tool=callgrind --toggle-collect='files::LoadIntoNewDocument*' bench/files_bench
//       --benchmark_filter=BM_LoadFrenchRtf --benchmark_min_time=0.01
// (one command line), and divide the instructions of LoadIntoNewDocument by its calls and
// by the bytes the benchmark prints.

#include "bench/files/BenchFiles.h"
#include "bench/files/FrenchRtf.h"

#include "files/Loader.h"

#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct TBenchFile {
    std::string Path;
    size_t Bytes = 0;
};

TBenchFile& File()
{
    static TBenchFile* file = [] {
        files::InitFileBenchmarks();
        auto* f = new TBenchFile;
        const std::string rtf = files::GenerateFrenchRtf();
        f->Path = files::BenchTempPath("bench", ".rtf");
        std::ofstream(f->Path, std::ios::binary).write(rtf.data(), std::streamsize(rtf.size()));
        f->Bytes = rtf.size();
        std::atexit([] { ::unlink(File().Path.c_str()); });
        return f;
    }();
    return *file;
}

} // namespace

static void BM_LoadFrenchRtf(benchmark::State& state)
{
    TBenchFile& f = File();
    for (auto _ : state) {
        if (!files::LoadIntoNewDocument(f.Path))
            state.SkipWithError("the document did not load");
    }
    state.counters["bytes"] = double(f.Bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes));
}
BENCHMARK(BM_LoadFrenchRtf)->Unit(benchmark::kMillisecond);

// Groups nested N deep around one word: each group costs the same, so the load grows linearly with
// N (reported as the complexity) and the reader's stack stays bounded.
static void BM_LoadDeepNesting(benchmark::State& state)
{
    File(); // the environment and services
    const size_t depth = size_t(state.range(0));
    std::string rtf = "{\\rtf1 ";
    rtf.append(depth, '{');
    rtf += "profond";
    rtf.append(depth, '}');
    rtf += " fin}";
    for (auto _ : state) {
        model::TDoc* doc = model::CreateDocWithoutWindow();
        model::TDocOpeningOptions options;
        model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        if (!files::LoadDocument(*doc, options))
            state.SkipWithError("the nested groups did not load");
        model::DestroyDocument(doc);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadDeepNesting)
    ->RangeMultiplier(10)
    ->Range(2000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Bookmarks closed in the order they were opened, N of them: each end finds its start at once, so the
// load grows linearly with N (reported as the complexity).
static void BM_LoadManyOpenBookmarks(benchmark::State& state)
{
    File(); // the environment and services
    const int count = int(state.range(0));
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < count; ++i)
        rtf += "{\\*\\bkmkstart b" + std::to_string(i) + "}";
    rtf += "x";
    for (int i = 0; i < count; ++i)
        rtf += "{\\*\\bkmkend b" + std::to_string(i) + "}";
    rtf += "\\par}";
    for (auto _ : state) {
        model::TDoc* doc = model::CreateDocWithoutWindow();
        model::TDocOpeningOptions options;
        model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        if (!files::LoadDocument(*doc, options) || doc->Fields().BookmarkNames().size() != size_t(count))
            state.SkipWithError("the bookmarks did not all load");
        model::DestroyDocument(doc);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_LoadManyOpenBookmarks)->Arg(2000)->Arg(20000)->Complexity()->Unit(benchmark::kMillisecond);

// N paragraph styles that all carry one name, half of them none at all: loading gives each but the
// first a free "Style n" name. Free names come from a set, so the load grows linearly with N.
static void BM_LoadLikeNamedStyles(benchmark::State& state)
{
    File(); // the environment and services
    const int count = int(state.range(0));
    std::string rtf = "{\\rtf1{\\stylesheet{\\s0 Normal;}";
    for (int i = 1; i <= count; ++i)
        rtf += "{\\s" + std::to_string(i) + "\\sbasedon0\\b " + (i % 2 ? "Titre" : "") + ";}";
    rtf += "}\\pard\\s1 x\\par}";
    for (auto _ : state) {
        model::TDoc* doc = model::CreateDocWithoutWindow();
        model::TDocOpeningOptions options;
        model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        if (!files::LoadDocument(*doc, options))
            state.SkipWithError("the styles did not load");
        model::DestroyDocument(doc);
    }
    state.counters["bytes"] = double(rtf.size());
    state.SetComplexityN(count);
}
BENCHMARK(BM_LoadLikeNamedStyles)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
