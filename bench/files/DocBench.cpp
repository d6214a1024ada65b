// The 300-page French document as a Word 97-2003 file: loading it from a file and
// saving it to memory, beside the same document's RTF load and save. The goal: the
// DOC load and save take no longer than the RTF ones, and a DOC load grows the
// process's peak memory no more than an RTF load.
//
// Peak memory: BM_LoadPeakMemory loads each file once in a child process and reports how
// far the child's peak resident size rose above what it was before the load
// (doc_peak_kb and rtf_peak_kb).

#include "bench/files/BenchFiles.h"
#include "bench/files/FrenchRtf.h"

#include "files/Loader.h"
#include "files/Save.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TBenchFiles {
    std::string Rtf;
    std::string Doc;
    size_t RtfBytes = 0;
    size_t DocBytes = 0;
    model::TDoc* Loaded = nullptr; // the RTF document, for the saves
};

host::TStatus Save(model::TDoc& doc, model::DocFormat format, host::TMemory& memory)
{
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(doc, options);
    options.Format = format;
    options.Target = files::TSaveTarget::Memory;
    options.Memory = &memory;
    options.Flags = files::SavingFlag::Copy;
    return files::SaveDocument(doc, options);
}

TBenchFiles& Files()
{
    static TBenchFiles* files = [] {
        auto* f = new TBenchFiles;
        const std::string rtf = files::GenerateFrenchRtf();
        f->Loaded = files::LoadGeneratedFrenchDocument();
        host::TMemory doc;
        (void)Save(*f->Loaded, model::DocFormat::Doc, doc);
        f->Rtf = files::BenchTempPath("doc-bench", ".rtf");
        f->Doc = files::BenchTempPath("doc-bench", ".doc");
        std::ofstream(f->Rtf, std::ios::binary).write(rtf.data(), std::streamsize(rtf.size()));
        std::ofstream(f->Doc, std::ios::binary)
            .write(reinterpret_cast<const char*>(doc.Data()), std::streamsize(doc.Size()));
        f->RtfBytes = rtf.size();
        f->DocBytes = doc.Size();
        std::atexit([] {
            ::unlink(Files().Rtf.c_str());
            ::unlink(Files().Doc.c_str());
        });
        return f;
    }();
    return *files;
}

} // namespace

static void LoadBench(benchmark::State& state, bool doc)
{
    TBenchFiles& f = Files();
    const std::string& path = doc ? f.Doc : f.Rtf;
    const size_t bytes = doc ? f.DocBytes : f.RtfBytes;
    for (auto _ : state)
        if (!files::LoadIntoNewDocument(path))
            state.SkipWithError("the document did not load");
    state.counters["bytes"] = double(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

static void BM_LoadFrenchDoc(benchmark::State& state)
{
    LoadBench(state, true);
}
BENCHMARK(BM_LoadFrenchDoc)->Unit(benchmark::kMillisecond);

static void BM_LoadFrenchRtfBeside(benchmark::State& state)
{
    LoadBench(state, false);
}
BENCHMARK(BM_LoadFrenchRtfBeside)->Unit(benchmark::kMillisecond);

static void SaveBench(benchmark::State& state, model::DocFormat format)
{
    TBenchFiles& f = Files();
    size_t bytes = 0;
    for (auto _ : state) {
        host::TMemory memory;
        if (!Save(*f.Loaded, format, memory))
            state.SkipWithError("the save failed");
        bytes = memory.Size();
    }
    state.counters["bytes"] = double(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

static void BM_SaveFrenchDocToMemory(benchmark::State& state)
{
    SaveBench(state, model::DocFormat::Doc);
}
BENCHMARK(BM_SaveFrenchDocToMemory)->Unit(benchmark::kMillisecond);

static void BM_SaveFrenchRtfBeside(benchmark::State& state)
{
    SaveBench(state, model::DocFormat::Rtf);
}
BENCHMARK(BM_SaveFrenchRtfBeside)->Unit(benchmark::kMillisecond);

namespace {

/// How far one load in a child process raises its peak resident size, in kB; -1 on failure.
long LoadPeakKb(const std::string& path)
{
    const int64_t rise = files::PeakGrowthOf([&] {
        if (!files::LoadIntoNewDocument(path))
            ::_exit(1); // no answer: the measure fails
    });
    return rise < 0 ? -1 : long(rise / 1024);
}

} // namespace

static void BM_LoadPeakMemory(benchmark::State& state)
{
    TBenchFiles& f = Files();
    long doc = -1, rtf = -1;
    for (auto _ : state) {
        doc = LoadPeakKb(f.Doc);
        rtf = LoadPeakKb(f.Rtf);
    }
    if (doc < 0 || rtf < 0)
        state.SkipWithError("a load in the child process failed");
    state.counters["doc_peak_kb"] = double(doc);
    state.counters["rtf_peak_kb"] = double(rtf);
}
BENCHMARK(BM_LoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
