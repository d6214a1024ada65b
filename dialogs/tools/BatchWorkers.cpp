#include "dialogs/tools/BatchWorkers.h"

#include "files/Encryption.h"
#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "host/shell/AtomicFile.h"
#include "host/shell/Process.h"
#include "platform/system/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <memory>
#include <filesystem>
#include <numeric>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dialogs {

namespace {

using TClock = std::chrono::steady_clock;

/// A worker process and the job it converts (-1: none).
struct TWorker {
    host::TChildProcess Process;
    int32_t Job = -1;
    TClock::time_point Since;
    std::string Input;
};

enum class TJobState : uint8_t { Waiting, Converted, Failed };

/// The workers leave their targets to the system's write-back (one flush per file and folder made a run
/// wait on the disk for most of its time): the targets converted reach the disk here, with one flush of
/// each file system the run wrote to, before the run counts them. A flush that fails fails the targets
/// of its file system.
void FlushConvertedTargets(const std::vector<TBatchJob>& jobs, std::vector<TJobState>& states,
                           std::vector<std::string>& reasons)
{
    struct TFlushed {
        dev_t Device;
        bool Ok;
    };
    std::vector<TFlushed> flushed;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (states[i] != TJobState::Converted)
            continue;
        const std::string folder =
            std::filesystem::path(host::Utf16ToUtf8(jobs[i].Target)).parent_path().string();
        struct stat info {};
        bool ok = ::stat(folder.c_str(), &info) == 0;
        if (ok) {
            auto known = std::find_if(flushed.begin(), flushed.end(),
                                      [&](const TFlushed& f) { return f.Device == info.st_dev; });
            if (known == flushed.end())
                known = flushed.insert(flushed.end(), {info.st_dev, host::SyncFileSystemOf(folder).IsOk()});
            ok = known->Ok;
        }
        if (!ok) {
            states[i] = TJobState::Failed;
            reasons[i] = "impossible d'écrire le fichier converti";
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
    auto drop = [](TWorker& worker) {
        worker.Process.Kill();
        worker.Job = -1;
        worker.Input.clear();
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
        // Every idle worker gets the next file.
        for (auto& slot : pool) {
            TWorker& worker = *slot;
            while (!cancelled && worker.Job < 0 && next < count) {
                const TBatchJob& job = jobs[size_t(order[size_t(next)])];
                if (progress && !progress(next + 1, count, job.Source.substr(job.Source.rfind(u'/') + 1))) {
                    cancelled = true;
                    break;
                }
                const int32_t index = order[size_t(next++)];
                if (std::string problem = BatchSourceProblem(job); !problem.empty()) {
                    fail(index, std::move(problem));
                    continue;
                }
                if (!worker.Process.IsStarted() &&
                    (!worker.Process.Start(command.Program, command.Arguments) ||
                     !worker.Process.Send(header))) {
                    drop(worker);
                    fail(index, "impossible de lancer le convertisseur");
                    continue;
                }
                const std::string line = "J\t" + std::to_string(index) + "\t" +
                                         EscapeBatchField(host::Utf16ToUtf8(job.Source)) + "\t" +
                                         EscapeBatchField(host::Utf16ToUtf8(job.Target)) + "\n";
                if (!worker.Process.Send(line)) {
                    drop(worker);
                    fail(index, "le convertisseur s'est arrêté");
                    continue;
                }
                worker.Job = index;
                worker.Since = TClock::now();
            }
        }
        std::vector<pollfd> waiting;
        for (auto& slot : pool)
            if (slot->Job >= 0)
                waiting.push_back({slot->Process.Channel(), POLLIN, 0});
        if (waiting.empty() && (cancelled || next >= count))
            break;
        if (!waiting.empty())
            (void)::poll(waiting.data(), nfds_t(waiting.size()), 50);
        for (auto& slot : pool) {
            TWorker& worker = *slot;
            if (worker.Job < 0)
                continue;
            const bool open = worker.Process.Receive(worker.Input);
            for (size_t end; worker.Job >= 0 && (end = worker.Input.find('\n')) != std::string::npos;) {
                const std::string line = worker.Input.substr(0, end);
                worker.Input.erase(0, end + 1);
                const std::vector<std::string_view> fields = SplitFields(line);
                if (fields.size() < 3 || fields[0] != "R" || ParseNumber(fields[1], -1) != worker.Job)
                    continue;
                if (fields[2] == "0")
                    states[size_t(worker.Job)] = TJobState::Converted;
                else
                    fail(worker.Job,
                         fields.size() > 3 ? UnescapeBatchField(fields[3]) : "échec de la conversion");
                worker.Job = -1;
            }
            if (worker.Job >= 0 && !open) {
                fail(worker.Job, "le convertisseur s'est arrêté");
                drop(worker);
            } else if (worker.Job >= 0 &&
                       TClock::now() - worker.Since > std::chrono::milliseconds(setup.TimeoutMs)) {
                fail(worker.Job, "délai dépassé");
                drop(worker);
            }
        }
        if (!cancelled && idle && !idle()) {
            cancelled = true;
            // The files being converted are dropped: their targets are written whole or not at all.
            for (auto& slot : pool)
                if (slot->Job >= 0)
                    drop(*slot);
        }
    }
    // Every worker is told first, so that they wind down together rather than each after the last.
    for (auto& slot : pool)
        slot->Process.EndInput();
    for (auto& slot : pool)
        slot->Process.Finish(2000);
    host::WipeBytes(header.data(), header.size());
    FlushConvertedTargets(jobs, states, reasons);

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
