// The 300-page French document as DOCX: saved into memory and loaded from a file.
//
// What to read in the output:
//  - BM_LoadDocxFromFile: bytes_per_second is the speed over the XML the package
//    holds once inflated (xml_bytes); the aim is 40 MB/s or more. peak_memory is
//    how far the load raises the resident memory at its peak, and over_rtf_load
//    compares it with the same measure of loading the RTF the document came from
//    (BM_LoadFrenchRtfPeak); the aim is at most 2.
//  - BM_ParseDocumentXml/streamed: bytes_per_second is the XML parser alone over the
//    document's "word/document.xml", read as the DOCX reader reads it (blanks trimmed, the
//    reader's namespaces, each element of the body handed over and freed as soon as it is
//    complete); /whole keeps the whole tree. The aim is 150 MB/s or more.
//  - BM_LayOutDocxBesideRtf: the document loaded from its DOCX file laid out from scratch (every
//    line broken again, every page built), each time beside the same text loaded from RTF;
//    over_rtf is the DOCX layout's time over the RTF's, taken pair by pair so that the machine's
//    load weighs on both alike. The aim is at most 1.2. Instructions: collect inside
//    'LayOutFromScratch*' under callgrind (two calls an iteration, the DOCX one first).
//  - BM_SaveDocxToMemory: over_deflate is the save's time over the time zlib alone
//    takes to deflate the same parts at the same settings (BM_DeflatePartsOnly);
//    the aim is at most 1.3, that is, the writing of the XML and of the archive
//    costs less than a third of the compression.
//
// Instructions per byte of XML: run under callgrind, collecting inside LoadIntoNewDocument only,
//   valgrind --tool=callgrind --toggle-collect='files::LoadIntoNewDocument*' bench/docx_bench
//       --benchmark_filter=BM_LoadDocxFromFile --benchmark_min_time=0.01
// (one command line), and divide the instructions of LoadIntoNewDocument by its calls and by
// xml_bytes.

#include "bench/files/BenchFiles.h"
#include "bench/files/FrenchRtf.h"

#include "packages/docx/DocxVocabulary.h"
#include "packages/xml/Xml.h"
#include "packages/zip/ZipReader.h"

#include "files/Loader.h"
#include "files/Save.h"
#include "files/ZipProbe.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct TBenchDocx {
    std::string Rtf;
    model::TDoc* Doc = nullptr;
    std::string Package;
    std::string Path;
    /// The XML parts (and relationships) as the package holds them once inflated.
    std::vector<std::string> Parts;
    size_t XmlBytes = 0;
    /// "word/document.xml" once inflated.
    std::string MainXml;
};

std::string SaveDocx(model::TDoc& doc)
{
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(doc, options);
    host::TMemory memory;
    options.Format = model::DocFormat::Docx;
    options.Target = files::TSaveTarget::Memory;
    options.Memory = &memory;
    options.Flags = files::SavingFlag::Copy;
    if (!files::SaveDocument(doc, options))
        return {};
    return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

TBenchDocx& Bench()
{
    static TBenchDocx* bench = [] {
        files::InitFileBenchmarks();
        auto* b = new TBenchDocx;
        b->Rtf = files::GenerateFrenchRtf();
        b->Doc = files::LoadGeneratedFrenchDocument();
        b->Package = SaveDocx(*b->Doc);
        b->Path = files::BenchTempPath("docx-bench", ".docx");
        std::ofstream(b->Path, std::ios::binary).write(b->Package.data(), std::streamsize(b->Package.size()));
        std::atexit([] { ::unlink(Bench().Path.c_str()); });
        files::TRandomSource source;
        source.Block = reinterpret_cast<const uint8_t*>(b->Package.data());
        source.Size = b->Package.size();
        packages::TUnpackedZip zip;
        if (zip.Open(source))
            for (const packages::TUnpackedZip::TEntry& entry : zip.Entries())
                if (entry.Name.ends_with(".xml") || entry.Name.ends_with(".rels"))
                    if (auto bytes = zip.Read(entry.Name)) {
                        b->XmlBytes += bytes.Value().size();
                        if (entry.Name == "word/document.xml")
                            b->MainXml = bytes.Value();
                        b->Parts.push_back(bytes.TakeValue());
                    }
        return b;
    }();
    return *bench;
}

bool LoadRtf(const std::string& rtf)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    const bool loaded = files::LoadDocument(*doc, options).IsOk();
    model::DestroyDocument(doc);
    return loaded;
}

/// Deflates each part as the ZIP writer does (raw, level 9, 15-bit window, memory level 9), zlib alone.
size_t DeflateParts(const std::vector<std::string>& parts)
{
    size_t total = 0;
    std::vector<uint8_t> out;
    for (const std::string& part : parts) {
        z_stream stream{};
        deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        out.resize(deflateBound(&stream, uLong(part.size())));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
        stream.avail_in = uInt(part.size());
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        deflate(&stream, Z_FINISH);
        total += stream.total_out;
        deflateEnd(&stream);
    }
    return total;
}

double SecondsOf(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

static void BM_LoadDocxFromFile(benchmark::State& state)
{
    TBenchDocx& b = Bench();
    if (b.Package.empty()) {
        state.SkipWithError("the document did not save as DOCX");
        return;
    }
    for (auto _ : state) {
        if (!files::LoadIntoNewDocument(b.Path))
            state.SkipWithError("the package did not load");
    }
    const int64_t docxPeak = files::PeakGrowthOf([&] { files::LoadIntoNewDocument(b.Path); });
    const int64_t rtfPeak = files::PeakGrowthOf([&] { LoadRtf(b.Rtf); });
    state.counters["package_bytes"] = double(b.Package.size());
    state.counters["xml_bytes"] = double(b.XmlBytes);
    state.counters["peak_memory"] = double(docxPeak);
    state.counters["over_rtf_load"] = rtfPeak > 0 ? double(docxPeak) / double(rtfPeak) : 0.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.XmlBytes));
}
BENCHMARK(BM_LoadDocxFromFile)->Unit(benchmark::kMillisecond);

// The same measure of the RTF load the document comes from, for comparison.
static void BM_LoadFrenchRtfPeak(benchmark::State& state)
{
    TBenchDocx& b = Bench();
    for (auto _ : state) {
        if (!LoadRtf(b.Rtf))
            state.SkipWithError("the document did not load");
    }
    state.counters["peak_memory"] = double(files::PeakGrowthOf([&] { LoadRtf(b.Rtf); }));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.Rtf.size()));
}
BENCHMARK(BM_LoadFrenchRtfPeak)->Unit(benchmark::kMillisecond);

// The parser alone on the main part: range(0) is 1 when each element of the body is handed
// over and freed as the reader has it, 0 when the whole tree is kept.
static void BM_ParseDocumentXml(benchmark::State& state)
{
    TBenchDocx& b = Bench();
    if (b.MainXml.empty()) {
        state.SkipWithError("the package has no word/document.xml");
        return;
    }
    const bool streamed = state.range(0) != 0;
    size_t elements = 0;
    packages::TXmlParseOptions options;
    options.TrimText = true;
    options.Namespaces = packages::DocxKnownNamespaces();
    if (streamed) {
        options.StreamDepth = 2;
        options.OnElement = [&](const packages::TXML& parent, const packages::TXML& element, size_t) {
            if (parent.Name() != "w:body")
                return false;
            elements += element.ChildCount();
            return true;
        };
    }
    for (auto _ : state) {
        packages::TXmlDocument document;
        const packages::TXML& root = document.Parse(b.MainXml, options);
        benchmark::DoNotOptimize(root.ChildCount());
        elements += document.ElementCount();
    }
    benchmark::DoNotOptimize(elements);
    state.counters["xml_bytes"] = double(b.MainXml.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.MainXml.size()));
}
BENCHMARK(BM_ParseDocumentXml)->ArgName("streamed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

static void BM_SaveDocxToMemory(benchmark::State& state)
{
    TBenchDocx& b = Bench();
    std::chrono::steady_clock::duration saving{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (SaveDocx(*b.Doc).empty())
            state.SkipWithError("the document did not save");
        saving += std::chrono::steady_clock::now() - start;
    }
    // zlib alone on the same parts, as many times.
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i)
        benchmark::DoNotOptimize(DeflateParts(b.Parts));
    const double deflating = SecondsOf(std::chrono::steady_clock::now() - start);
    state.counters["package_bytes"] = double(b.Package.size());
    state.counters["xml_bytes"] = double(b.XmlBytes);
    state.counters["over_deflate"] = deflating > 0 ? SecondsOf(saving) / deflating : 0.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.XmlBytes));
}
BENCHMARK(BM_SaveDocxToMemory)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] void LayOutFromScratch(model::TDoc& doc)
{
    layout::DiscardLayout(doc);
    layout::PaginateAll(doc);
}

static void BM_LayOutDocxBesideRtf(benchmark::State& state)
{
    TBenchDocx& b = Bench();
    static model::TDoc* docx = [&] {
        model::TDoc* doc = model::CreateDocWithoutWindow();
        model::TDocOpeningOptions options;
        options.FileName = host::Utf8ToUtf16(b.Path);
        if (!files::LoadDocument(*doc, options))
            std::abort();
        return doc;
    }();
    double docxSeconds = 0, rtfSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LayOutFromScratch(*docx);
        const auto between = std::chrono::steady_clock::now();
        LayOutFromScratch(*b.Doc);
        const auto end = std::chrono::steady_clock::now();
        docxSeconds += SecondsOf(between - start);
        rtfSeconds += SecondsOf(end - between);
        state.SetIterationTime(SecondsOf(between - start));
    }
    state.counters["over_rtf"] = rtfSeconds > 0 ? docxSeconds / rtfSeconds : 0;
    state.counters["rtf_ms"] = 1000 * rtfSeconds / double(std::max<int64_t>(1, int64_t(state.iterations())));
}
BENCHMARK(BM_LayOutDocxBesideRtf)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_DeflatePartsOnly(benchmark::State& state)
{
    TBenchDocx& b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(DeflateParts(b.Parts));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.XmlBytes));
}
BENCHMARK(BM_DeflatePartsOnly)->Unit(benchmark::kMillisecond);
