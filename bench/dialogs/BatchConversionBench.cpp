// batch_conversion_bench: the corpus documents of tests/corpus (RTF, DOC, DOCX, OpenDocument, text)
// converted by the batch conversion's worker processes, the real program started as the workers.
//
//   BM_BatchConversion/<target>/<workers>   target 0 RTF, 2 DOCX; workers 1 or one per processor.
//   Counters: docs_per_s, the documents converted a second of wall time; cpu_use, the workers' user
//   and system time over the wall time (1.0 is one processor kept busy); failed, the files the run
//   lists as failures (damaged or misnamed corpus files). The corpus is converted three times over in
//   one run, so that its one long file does not decide the run's length on many workers.
//
// Compare one worker with one per processor: the run should reach at least 0.7 x processors x the
// one-worker figure on a quiet machine. Run with the tests' fonts for figures that compare:
//   FONTCONFIG_FILE=build/tests/fonts.conf build/bench/batch_conversion_bench

#include "dialogs/tools/BatchWorkers.h"

#include "host/base/Utf.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::u16string> CorpusFiles()
{
    std::vector<std::u16string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(CORVALEN_CORPUS_DIR, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".rtf" || extension == ".doc" || extension == ".docx" ||
                                        extension == ".odt" || extension == ".txt"))
            files.push_back(host::Utf8ToUtf16(entry.path().string()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

double ChildrenCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_BatchConversion(benchmark::State& state)
{
    const int32_t target = int32_t(state.range(0));
    const int32_t workers = state.range(1) == 0 ? int32_t(std::max(1u, std::thread::hardware_concurrency()))
                                                : int32_t(state.range(1));
    dialogs::BatchWorkerCommand() = [] {
        return dialogs::TBatchWorkerCommand{CORVALEN_PROGRAM, {dialogs::BatchWorkerArgument, "-dls"}};
    };
    // The corpus three times over: one long file (1.2 s of 7.5 s) would otherwise bound a run on many
    // workers by itself.
    std::vector<std::u16string> files;
    for (int32_t round = 0; round < 3; ++round)
        for (const std::u16string& file : CorpusFiles())
            files.push_back(file);
    const fs::path out = fs::temp_directory_path() / ("batch-bench-" + std::to_string(::getpid()));
    std::vector<dialogs::TBatchJob> jobs;
    for (size_t i = 0; i < files.size(); ++i)
        jobs.push_back(
            {files[i],
             host::Utf8ToUtf16((out / (std::to_string(i) + (target == 0 ? ".rtf" : ".docx"))).string()),
             false});
    dialogs::TBatchWorkerSetup setup;
    setup.Workers = workers;
    setup.Target = target;
    double wall = 0, cpu = 0;
    size_t failed = 0, converted = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        const double cpuBefore = ChildrenCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const dialogs::TBatchReport report = dialogs::RunBatchJobsInWorkers(jobs, setup, nullptr, nullptr);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        cpu += ChildrenCpuSeconds() - cpuBefore;
        failed = report.Failures.size();
        converted += size_t(report.Converted);
    }
    fs::remove_all(out);
    state.counters["docs_per_s"] = double(converted) / wall;
    state.counters["cpu_use"] = cpu / wall;
    state.counters["failed"] = double(failed);
    state.counters["files"] = double(files.size());
    state.counters["workers"] = double(workers);
}

} // namespace

BENCHMARK(BM_BatchConversion)
    ->ArgsProduct({{0, 2}, {1, 0}})
    ->ArgNames({"target", "workers"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
