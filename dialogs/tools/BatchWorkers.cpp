#include "dialogs/tools/BatchWorkers.h"

#include "files/Encryption.h"
#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "host/shell/AtomicFile.h"
#include "host/shell/Process.h"
#include "platform/system/CommandLine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <deque>
#include <memory>
#include <filesystem>
#include <numeric>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace dialogs {

namespace {

using TClock = std::chrono::steady_clock;

/// A file more than the one being converted waits in each worker's input: a worker that ends a file
/// goes on at once with the next rather than waiting for its answer to be read and a new file sent.
constexpr size_t JobsPerWorker = 2;

/// A worker process and the files handed to it, in the order it converts them: the first is being
/// converted since `Since`, the others wait in its input.
struct TWorker {
    host::TChildProcess Process;
    std::deque<int32_t> Jobs;
    TClock::time_point Since;
    std::string Input;
};

enum class TJobState : uint8_t { Waiting, Converted, Failed };

/// The workers leave their targets to the system's write-back, started as each is written (a flush per
/// file and folder in the workers made a run wait on the disk for most of its time): the targets
/// converted reach the disk here, before the run counts them. Each target is flushed, by a few threads
/// since most of that time is spent waiting on the disk, and then each folder that names a target or a
/// folder the run may have made. Flushing the whole file system instead would also wait for whatever
/// else is being written to it, and flushing targets while the workers convert holds them up on the
/// file system's journal. A target that cannot be flushed fails, as do the targets below a folder that
/// cannot.
void FlushConvertedTargets(const std::vector<TBatchJob>& jobs, std::vector<TJobState>& states,
                           std::vector<std::string>& reasons)
{
    namespace fs = std::filesystem;
    std::vector<size_t> converted;
    std::vector<fs::path> targets;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (states[i] != TJobState::Converted)
            continue;
        converted.push_back(i);
        targets.emplace_back(host::Utf16ToUtf8(jobs[i].Target));
    }
    if (converted.empty())
        return;
    std::vector<uint8_t> flushed(converted.size(), 0);
    std::atomic<size_t> taken{0};
    auto flushSome = [&] {
        for (size_t i; (i = taken++) < targets.size();)
            flushed[i] = host::FlushToDisk(targets[i].string(), false).IsOk();
    };
    {
        const size_t helpers = std::min<size_t>(7, targets.size() / 16);
        std::vector<std::thread> threads;
        // A thread the system refuses leaves its share to the others.
        try {
            for (size_t i = 0; i < helpers; ++i)
                threads.emplace_back(flushSome);
        } catch (const std::system_error&) {
        }
        flushSome();
        for (std::thread& thread : threads)
            thread.join();
    }

    // The folders of the targets up to the one that holds them all, and the folder above it: the run
    // made those it did not find.
    fs::path common = targets[0].parent_path();
    for (const fs::path& target : targets) {
        const fs::path folder = target.parent_path();
        fs::path shared;
        for (auto a = common.begin(), b = folder.begin(); a != common.end() && b != folder.end() && *a == *b;
             ++a, ++b)
            shared /= *a;
        common = shared;
    }
    const fs::path top = common.has_relative_path() ? common.parent_path() : common;
    std::vector<std::pair<fs::path, bool>> folders;
    auto folderFlushed = [&](const fs::path& folder) {
        auto known =
            std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
        if (known == folders.end())
            known = folders.insert(
                folders.end(),
                {folder, host::FlushToDisk(folder.empty() ? "." : folder.string(), true).IsOk()});
        return known->second;
    };
    for (size_t i = 0; i < converted.size(); ++i) {
        bool ok = flushed[i] != 0;
        for (fs::path folder = targets[i].parent_path();; folder = folder.parent_path()) {
            ok = folderFlushed(folder) && ok;
            if (folder == top || !folder.has_relative_path())
                break;
        }
        if (!ok) {
            states[converted[i]] = TJobState::Failed;
            reasons[converted[i]] = "impossible d'écrire le fichier converti";
        }
    }
}

} // namespace

std::string EscapeBatchField(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string UnescapeBatchField(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char next = text[++i];
        out.push_back(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return out;
}

static std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

static int32_t ParseNumber(std::string_view text, int32_t fallback)
{
    int32_t value = fallback;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

std::function<TBatchWorkerCommand()>& BatchWorkerCommand()
{
    static std::function<TBatchWorkerCommand()> command = [] {
        TBatchWorkerCommand result;
        char path[4096];
        const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (length > 0)
            result.Program.assign(path, size_t(length));
        result.Arguments.push_back(BatchWorkerArgument);
        // The workers read the settings this copy read, and never write them.
        if (platform::HasCommandLineSwitch(platform::TSwitch::DontLoadSettings))
            result.Arguments.push_back("-dls");
        if (const auto file = platform::RawSwitchValue(platform::TSwitch::SettingsFileName)) {
            result.Arguments.push_back("-sfn");
            result.Arguments.push_back(host::Utf16ToUtf8(platform::NormalizeLongPath(*file)));
        }
        return result;
    };
    return command;
}

TBatchReport RunBatchJobsInWorkers(const std::vector<TBatchJob>& jobs, const TBatchWorkerSetup& setup,
                                   const TBatchProgress& progress, const TBatchIdle& idle)
{
    const int32_t count = int32_t(jobs.size());
    std::vector<TJobState> states(size_t(count), TJobState::Waiting);
    std::vector<std::string> reasons(static_cast<size_t>(count));
    auto fail = [&](int32_t job, std::string reason) {
        states[size_t(job)] = TJobState::Failed;
        reasons[size_t(job)] = std::move(reason);
    };
    const TBatchWorkerCommand command = BatchWorkerCommand()();
    std::string header = "P\t" + std::to_string(setup.Target) + "\t" + EscapeBatchField(setup.Password) +
                         "\t" + std::to_string(setup.TextEncoding.Encoding) + "\t" +
                         std::to_string(int32_t(setup.TextEncoding.LineEnds)) + "\n";
    std::vector<std::unique_ptr<TWorker>> pool;
    for (int32_t i = 0; i < std::clamp(setup.Workers, 1, std::max(1, count)); ++i)
        pool.push_back(std::make_unique<TWorker>());
    // The workers start together and at once: their start-up overlaps this side's and each other's.
    // One that cannot start is tried again when it is given its first file, which fails then.
    for (auto& slot : pool)
        if (count > 0 &&
            (!slot->Process.Start(command.Program, command.Arguments) || !slot->Process.Send(header)))
            slot->Process.Kill();
    // Files handed to a worker that ended before it began them: they go out again first.
    std::deque<int32_t> again;
    auto drop = [](TWorker& worker) {
        worker.Process.Kill();
        worker.Jobs.clear();
        worker.Input.clear();
    };
    // A worker that ended or was stopped fails the file it was converting; the files waiting behind it
    // were never begun and go to another worker.
    auto lose = [&](TWorker& worker, const char* reason) {
        if (!worker.Jobs.empty()) {
            fail(worker.Jobs.front(), reason);
            again.insert(again.begin(), worker.Jobs.begin() + 1, worker.Jobs.end());
        }
        drop(worker);
    };

    // The largest files go first: a long conversion started last would keep the run waiting on it
    // alone while the other workers have nothing left to do.
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    if (setup.Workers > 1) {
        std::vector<uintmax_t> sizes(static_cast<size_t>(count), 0);
        for (int32_t i = 0; i < count; ++i) {
            std::error_code error;
            const uintmax_t size = std::filesystem::file_size(
                std::filesystem::path(host::Utf16ToUtf8(jobs[size_t(i)].Source)), error);
            sizes[size_t(i)] = error ? 0 : size;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&sizes](int32_t a, int32_t b) { return sizes[size_t(a)] > sizes[size_t(b)]; });
    }

    int32_t next = 0;
    bool cancelled = false;
    for (;;) {
        // Every idle worker gets a file first, then each gets one more to keep in its input.
        for (size_t depth = 1; depth <= JobsPerWorker; ++depth) {
            for (auto& slot : pool) {
                TWorker& worker = *slot;
                while (!cancelled && worker.Jobs.size() < depth && (!again.empty() || next < count)) {
                    int32_t index = -1;
                    if (!again.empty()) {
                        index = again.front();
                        again.pop_front();
                    } else {
                        const TBatchJob& job = jobs[size_t(order[size_t(next)])];
                        if (progress &&
                            !progress(next + 1, count, job.Source.substr(job.Source.rfind(u'/') + 1))) {
                            cancelled = true;
                            break;
                        }
                        index = order[size_t(next++)];
                        if (std::string problem = BatchSourceProblem(job); !problem.empty()) {
                            fail(index, std::move(problem));
                            continue;
                        }
                    }
                    if (!worker.Process.IsStarted() &&
                        (!worker.Process.Start(command.Program, command.Arguments) ||
                         !worker.Process.Send(header))) {
                        drop(worker);
                        fail(index, "impossible de lancer le convertisseur");
                        continue;
                    }
                    const TBatchJob& job = jobs[size_t(index)];
                    const std::string line = "J\t" + std::to_string(index) + "\t" +
                                             EscapeBatchField(host::Utf16ToUtf8(job.Source)) + "\t" +
                                             EscapeBatchField(host::Utf16ToUtf8(job.Target)) + "\n";
                    if (worker.Jobs.empty())
                        worker.Since = TClock::now();
                    worker.Jobs.push_back(index);
                    if (!worker.Process.Send(line)) {
                        // Gone: this file fails only when it would have been the first it converts.
                        lose(worker, "le convertisseur s'est arrêté");
                        break;
                    }
                }
            }
        }
        std::vector<pollfd> waiting;
        for (auto& slot : pool)
            if (!slot->Jobs.empty())
                waiting.push_back({slot->Process.Channel(), POLLIN, 0});
        if (waiting.empty() && (cancelled || (next >= count && again.empty())))
            break;
        if (!waiting.empty())
            (void)::poll(waiting.data(), nfds_t(waiting.size()), 50);
        for (auto& slot : pool) {
            TWorker& worker = *slot;
            if (worker.Jobs.empty())
                continue;
            const bool open = worker.Process.Receive(worker.Input);
            for (size_t end; !worker.Jobs.empty() && (end = worker.Input.find('\n')) != std::string::npos;) {
                const std::string line = worker.Input.substr(0, end);
                worker.Input.erase(0, end + 1);
                const std::vector<std::string_view> fields = SplitFields(line);
                const int32_t job = worker.Jobs.front();
                if (fields.size() < 3 || fields[0] != "R" || ParseNumber(fields[1], -1) != job)
                    continue;
                if (fields[2] == "0")
                    states[size_t(job)] = TJobState::Converted;
                else
                    fail(job, fields.size() > 3 ? UnescapeBatchField(fields[3]) : "échec de la conversion");
                worker.Jobs.pop_front();
                // The next file in its input is begun now.
                worker.Since = TClock::now();
            }
            if (!open)
                lose(worker, "le convertisseur s'est arrêté");
            else if (!worker.Jobs.empty() &&
                     TClock::now() - worker.Since > std::chrono::milliseconds(setup.TimeoutMs))
                lose(worker, "délai dépassé");
        }
        if (!cancelled && idle && !idle()) {
            cancelled = true;
            // The files being converted are dropped: their targets are written whole or not at all.
            for (auto& slot : pool)
                if (!slot->Jobs.empty())
                    drop(*slot);
        }
    }
    // Every worker is told first, so that they wind down together rather than each after the last, and
    // while the targets are flushed: each has answered for every file it was given.
    for (auto& slot : pool)
        slot->Process.EndInput();
    host::WipeBytes(header.data(), header.size());
    FlushConvertedTargets(jobs, states, reasons);
    for (auto& slot : pool)
        slot->Process.Finish(2000);

    TBatchReport report;
    report.Cancelled = cancelled;
    for (int32_t i = 0; i < count; ++i) {
        if (states[size_t(i)] == TJobState::Failed)
            report.Failures.push_back({jobs[size_t(i)].Source, reasons[size_t(i)]});
        if (states[size_t(i)] != TJobState::Converted)
            continue;
        ++report.Converted;
        if (jobs[size_t(i)].Renamed)
            report.Renamed.push_back(jobs[size_t(i)].Target);
    }
    return report;
}

int ServeBatchJobs(int channel)
{
    SetBatchConversionRunning(true);
    // The run flushes the targets to the disk once at its end.
    host::SetCommitsFlushLater(true);
    host::TSecret key;
    int32_t target = 2;
    std::string input;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(channel, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        input.append(buffer, size_t(got));
        for (size_t end; (end = input.find('\n')) != std::string::npos;) {
            std::string line = input.substr(0, end);
            host::WipeBytes(input.data(), end);
            input.erase(0, end + 1);
            const std::vector<std::string_view> fields = SplitFields(line);
            if (fields[0] == "P" && fields.size() >= 3) {
                target = std::clamp(ParseNumber(fields[1], 2), 0, BatchTargetCount - 1);
                std::string password = UnescapeBatchField(fields[2]);
                if (!password.empty())
                    files::GetEncryptionManager().EncipherForMemory(password, key);
                host::WipeBytes(password.data(), password.size());
                if (fields.size() >= 5) {
                    BatchTextEncoding().Encoding = std::clamp(ParseNumber(fields[3], -1), -1, 11);
                    BatchTextEncoding().LineEnds = uint8_t(std::clamp(ParseNumber(fields[4], 0), 0, 3));
                }
            } else if (fields[0] == "J" && fields.size() >= 4) {
                const TBatchJob job{host::Utf8ToUtf16(UnescapeBatchField(fields[2])),
                                    host::Utf8ToUtf16(UnescapeBatchField(fields[3])), false};
                std::string reason;
                try {
                    const host::TStatus status = ConvertBatchFile(job, target, key);
                    if (!status)
                        reason = status.Error().Message.empty() ? "échec de la conversion"
                                                                : status.Error().Message;
                } catch (const std::exception&) {
                    reason = "erreur interne du convertisseur";
                }
                const std::string answer = "R\t" + std::string(fields[1]) + "\t" +
                                           (reason.empty() ? "0" : "1") + "\t" + EscapeBatchField(reason) +
                                           "\n";
                if (!host::SendAllBytes(channel, answer))
                    break;
            }
            host::WipeBytes(line.data(), line.size());
        }
    }
    key.Clear();
    host::SetCommitsFlushLater(false);
    SetBatchConversionRunning(false);
    return 0;
}

} // namespace dialogs
