// Printing the 300-page French RTF document to the PDF printer without a dialog, one and four pages
// a sheet: the whole job (layout at the printer's resolution, painting, the PDF file), per page.
//
// Instructions per page: run under callgrind, collecting inside RunBenchJob only,
//   valgrind --tool=callgrind --toggle-collect='*RunBenchJob*' bench/print_bench --benchmark_min_time=0.01
// (one command line), and divide the instructions by the calls and the pages the benchmark prints;
// the PDF writer's share is that of host::TPdfDevice and host::TPdfFile in the report.

#include "bench/files/BenchFiles.h"

#include "docwindow/print/PrintDocument.h"
#include "host/print/Printers.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

/// Prints without asking anything.
class TSilentHost final : public docwindow::TPrintHost {
public:
    bool ChoosePrint(docwindow::TPrintChoices&, int32_t, int32_t) override { return true; }
    docwindow::TPrintAnswer AskShrinkMargins(bool, int32_t) override { return docwindow::TPrintAnswer::No; }
    bool TwoSidedPrompt(const host::TPrinterInfo&, int32_t, int32_t,
                        const docwindow::TDuplexSettings&) override
    {
        return true;
    }
    void ShowError(std::u16string_view) override { Failed = true; }
    void ShowInformation(std::u16string_view) override {}
    void Progress(int32_t, int32_t total) override { Pages = total; }
    bool Failed = false;
    int32_t Pages = 0;
};

model::TDoc& Document()
{
    static model::TDoc* doc = files::LoadGeneratedFrenchDocument();
    return *doc;
}

__attribute__((noinline)) docwindow::TPrintResult RunBenchJob(model::TDoc& doc, TSilentHost& host,
                                                              const docwindow::TPrintChoices& choices)
{
    return docwindow::PrintDocument(doc, host, choices, false);
}

void BM_PrintToPdf(benchmark::State& state)
{
    model::TDoc& doc = Document();
    docwindow::TPrintChoices choices;
    choices.Printer = host::PdfFilePrinter();
    choices.FilePath = files::BenchTempPath("print-bench", ".pdf");
    choices.PagesPerSheet = int32_t(state.range(0));
    TSilentHost host;
    for (auto _ : state) {
        if (RunBenchJob(doc, host, choices) != docwindow::TPrintResult::Printed || host.Failed)
            state.SkipWithError("the job failed");
    }
    ::unlink(choices.FilePath.c_str());
    // Seconds per page of the document, shown in milliseconds by the time unit of the counter.
    state.counters["pages"] = double(host.Pages);
    state.counters["per_page"] = benchmark::Counter(
        double(host.Pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintToPdf)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
