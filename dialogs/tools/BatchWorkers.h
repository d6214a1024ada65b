#pragma once

// Batch conversion on every core: worker processes, each the program started without a window, convert
// the files of a run one after another as the run hands them out.

#include "dialogs/tools/BatchConversion.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// The first argument that makes the program a conversion worker.
inline constexpr char BatchWorkerArgument[] = "--convertisseur-par-lots";

/// How a worker is started: a program path and its arguments, never a shell line.
struct TBatchWorkerCommand {
    std::string Program;
    std::vector<std::string> Arguments;
};
/// The program itself (/proc/self/exe) with `BatchWorkerArgument` and the switches that choose its
/// settings file; tests replace it.
/// Stays a global: the worker is this program itself, which tests replace by a stand-in.
std::function<TBatchWorkerCommand()>& BatchWorkerCommand();

struct TBatchWorkerSetup {
    /// Workers at most; fewer when the run has fewer files.
    int32_t Workers = 1;
    int32_t Target = 2;
    /// The password of encrypted targets as typed: sent through the worker's channel only.
    std::string_view Password;
    /// The encoding of plain-text targets, as the run asked it (-1: each document's own).
    TBatchTextEncoding TextEncoding;
    /// A file that takes longer fails and its worker is replaced.
    int32_t TimeoutMs = 300000;
};

/// Called while the run waits for its workers, about every 50 ms; false cancels the run: no further file
/// is handed out and the files being converted are dropped with their workers.
using TBatchIdle = std::function<bool()>;

/// Runs the jobs in worker processes. `progress` is told of each file as it is handed out (its number
/// in the run, 1-based); failures (a worker that crashes, a time-out, what the worker reports) are
/// listed in the order of the jobs and the run goes on.
TBatchReport RunBatchJobsInWorkers(const std::vector<TBatchJob>& jobs, const TBatchWorkerSetup& setup,
                                   const TBatchProgress& progress, const TBatchIdle& idle);

/// The worker's side: reads the run's set-up and then its jobs from the stream socket `channel`,
/// converts each and answers on it; returns 0 when the stream ends.
int ServeBatchJobs(int channel);

/// One field of a message line: backslash, tab, line feed and carriage return escaped.
std::string EscapeBatchField(std::string_view text);
std::string UnescapeBatchField(std::string_view text);

} // namespace dialogs
