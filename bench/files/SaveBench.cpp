// Writing the 300-page French document, loaded once: as RTF to memory and to a
// file, as UTF-8 text, and one encrypted save. Compare with BM_LoadFrenchRtf:
// writing RTF should take less time than reading it.
//
// Instructions per byte: run under callgrind, collecting inside WriteFrenchRtf only,
//   valgrind --tool=callgrind --toggle-collect='WriteFrenchRtf*' bench/files_bench
//       --benchmark_filter=BM_SaveRtfToMemory --benchmark_min_time=0.01
// and divide its instructions by its calls and by the bytes the benchmark prints.

#include "bench/files/BenchFiles.h"

#include "files/Encryption.h"
#include "files/Loader.h"
#include "files/Save.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct TLoaded {
    model::TDoc* Doc = nullptr;
    std::string Folder;
};

TLoaded& Loaded()
{
    static TLoaded* loaded = [] {
        auto* l = new TLoaded;
        l->Doc = files::LoadGeneratedFrenchDocument();
        l->Folder = files::BenchTempPath("save-bench", "");
        std::atexit([] {
            for (const char* name : {".rtf", ".txt", ".cod"})
                ::unlink((Loaded().Folder + name).c_str());
        });
        return l;
    }();
    return *loaded;
}

host::TStatus SaveTo(model::TDoc& doc, model::DocFormat format, host::TMemory* memory,
                     const std::string& path)
{
    files::TDocSavingOptions options;
    doc.FileName = host::Utf8ToUtf16(path);
    files::InitFileSavingOptions(doc, options);
    options.Format = format;
    options.CodePage = 0;
    if (memory) {
        options.Target = files::TSaveTarget::Memory;
        options.Memory = memory;
    }
    options.Flags = files::SavingFlag::Copy;
    return files::SaveDocument(doc, options);
}

} // namespace

// One write to memory; out of line so that callgrind can collect inside it alone.
[[gnu::noinline]] size_t WriteFrenchRtf(model::TDoc& doc)
{
    host::TMemory memory;
    (void)SaveTo(doc, model::DocFormat::Rtf, &memory, "");
    return memory.Size();
}

static void BM_SaveRtfToMemory(benchmark::State& state)
{
    TLoaded& l = Loaded();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = WriteFrenchRtf(*l.Doc);
    state.counters["bytes"] = double(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_SaveRtfToMemory)->Unit(benchmark::kMillisecond);

static void BM_SaveRtfToFile(benchmark::State& state)
{
    TLoaded& l = Loaded();
    host::TMemory memory;
    (void)SaveTo(*l.Doc, model::DocFormat::Rtf, &memory, "");
    for (auto _ : state)
        if (!SaveTo(*l.Doc, model::DocFormat::Rtf, nullptr, l.Folder + ".rtf"))
            state.SkipWithError("the save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(memory.Size()));
}
BENCHMARK(BM_SaveRtfToFile)->Unit(benchmark::kMillisecond);

static void BM_SaveUtf8Text(benchmark::State& state)
{
    TLoaded& l = Loaded();
    host::TMemory memory;
    for (auto _ : state) {
        memory.Clear();
        (void)SaveTo(*l.Doc, model::DocFormat::PlainText, &memory, "");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(memory.Size()));
}
BENCHMARK(BM_SaveUtf8Text)->Unit(benchmark::kMillisecond);

static void BM_SaveEncrypted(benchmark::State& state)
{
    TLoaded& l = Loaded();
    files::GetEncryptionManager().EncipherForMemory("motdepasse", l.Doc->EncryptionKey);
    for (auto _ : state)
        if (!SaveTo(*l.Doc, model::DocFormat::EncryptedRtf, nullptr, l.Folder + ".cod"))
            state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveEncrypted)->Unit(benchmark::kMillisecond);
