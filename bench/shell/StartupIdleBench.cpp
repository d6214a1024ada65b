// startup_idle_bench: the program started on a one-paragraph RTF letter without a display
// (offscreen), timed until its main window is shown and the message loop first finds nothing to do.
//
//   BM_StartToIdle   the time from main() to that first idle moment (manual time, as the program
//                    itself measures it); counters: exec_to_main_ms, the process's own start before
//                    main() (loading the program and its libraries), and exec_to_idle_ms, the whole.
//
// Each run is a fresh process with its own settings, data and runtime folders (made once, so that
// every run after the first finds the settings the first one wrote, as a user's start does). The
// program writes the two moments into CORVALEN_STARTUP_TIME_FILE; the run then ends it.
// Run with the tests' fonts for figures that compare:
//   FONTCONFIG_FILE=build/tests/fonts.conf build/bench/startup_idle_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// The folders and the letter of every run.
struct TWorkplace {
    fs::path Root;
    fs::path Letter;
    fs::path Report;

    TWorkplace()
    {
        char pattern[] = "/tmp/corvalen-startup-idle-XXXXXX";
        Root = ::mkdtemp(pattern);
        for (const char* folder : {"home", "config", "data", "cache"})
            fs::create_directories(Root / folder);
        fs::create_directories(Root / "runtime");
        ::chmod((Root / "runtime").c_str(), 0700);
        Letter = Root / "lettre.rtf";
        std::ofstream(Letter)
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 Une lettre "
               "d\\u233?une seule phrase, pour voir le programme s\\u8217?ouvrir.\\par}\n";
        Report = Root / "idle.txt";
    }
    ~TWorkplace()
    {
        std::error_code error;
        fs::remove_all(Root, error);
    }
};

struct TRun {
    bool Done = false;
    int64_t Exec = 0, Main = 0, Idle = 0;
};

/// One start of the program, ended once it reported its first idle moment (30 s at most).
TRun StartOnce(const TWorkplace& place)
{
    std::error_code error;
    fs::remove(place.Report, error);
    TRun run;
    run.Exec = NowMicros();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("CORVALEN_STARTUP_TIME_FILE", place.Report.c_str(), 1);
        ::setenv("HOME", (place.Root / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (place.Root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (place.Root / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (place.Root / "cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (place.Root / "runtime").c_str(), 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(CORVALEN_PROGRAM, CORVALEN_PROGRAM, place.Letter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
        std::ifstream report(place.Report);
        if (report >> run.Main >> run.Idle) {
            run.Done = true;
            break;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return run;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return run;
}

void BM_StartToIdle(benchmark::State& state)
{
    TWorkplace place;
    // The first start writes the settings that every later one reads.
    if (!StartOnce(place).Done) {
        state.SkipWithError("the program never reported its first idle moment");
        return;
    }
    double execToMain = 0, execToIdle = 0;
    for (auto _ : state) {
        const TRun run = StartOnce(place);
        if (!run.Done) {
            state.SkipWithError("the program never reported its first idle moment");
            return;
        }
        state.SetIterationTime(double(run.Idle - run.Main) / 1e6);
        execToMain += double(run.Main - run.Exec) / 1000;
        execToIdle += double(run.Idle - run.Exec) / 1000;
    }
    state.counters["exec_to_main_ms"] = benchmark::Counter(execToMain, benchmark::Counter::kAvgIterations);
    state.counters["exec_to_idle_ms"] = benchmark::Counter(execToIdle, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToIdle)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
