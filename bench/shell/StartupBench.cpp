// startup_bench: how long a word processor takes from its start to a main window
// that holds still, and how much memory it took by then, timed from outside
// alike for Corvalen and a peer on one X display.
//
//   startup_bench [--runs N] FILE.rtf NAME=COMMAND... (the file is appended to each command)
//
// Each run starts the command, grabs the screen every few milliseconds and stops
// at the first moment the screen differs from the empty display and then stays
// the same image for 100 ms: the time is from the start to the first grab of that
// image; the memory is the process's peak resident size (VmHWM) at that moment.
// One warm-up run of each command comes first; the runs are interleaved. It
// prints the runs and, per command, the median time and the largest peak.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TProgram {
    std::string Name;
    std::string Command;
    std::vector<double> Milliseconds;
    std::vector<long> PeakKilobytes;
};

QImage GrabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

/// The peak resident size of a process and all it started (the command runs under a shell), kB.
long PeakKilobytes(pid_t pid)
{
    long peak = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::atol(line.c_str() + 6);
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    long child = 0;
    while (children >> child)
        peak = std::max(peak, PeakKilobytes(pid_t(child)));
    return peak;
}

void Stop(pid_t pid)
{
    ::kill(-pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

/// One run: false when the window never settled within 30 s.
bool TimeOnce(TProgram& program, const std::string& file, const QImage& empty, bool keep)
{
    const std::string command = program.Command + " '" + file + "' >/dev/null 2>&1";
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    QImage last;
    auto lastChange = start;
    bool settled = false;
    while (Clock::now() - start < std::chrono::seconds(30)) {
        const QImage now = GrabScreen();
        const auto when = Clock::now();
        if (now != last) {
            last = now;
            lastChange = when;
        } else if (last != empty && when - lastChange >= std::chrono::milliseconds(100)) {
            settled = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const long peak = PeakKilobytes(pid);
    Stop(pid);
    // Let the display forget the window before the next run.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!settled)
        return false;
    if (keep) {
        program.Milliseconds.push_back(std::chrono::duration<double, std::milli>(lastChange - start).count());
        program.PeakKilobytes.push_back(peak);
    }
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    std::string file;
    std::vector<TProgram> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (file.empty())
            file = argument;
        else if (const size_t equals = argument.find('='); equals != std::string::npos)
            programs.push_back({argument.substr(0, equals), argument.substr(equals + 1), {}, {}});
    }
    if (file.empty() || programs.empty()) {
        std::fprintf(stderr, "usage: startup_bench [--runs N] FILE.rtf NAME=COMMAND...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QImage empty = GrabScreen();
    for (TProgram& program : programs)
        if (!TimeOnce(program, file, empty, false)) {
            std::fprintf(stderr, "startup_bench: %s never showed a settled window\n", program.Name.c_str());
            return 1;
        }
    for (int run = 0; run < runs; ++run)
        for (TProgram& program : programs)
            if (!TimeOnce(program, file, empty, true))
                std::fprintf(stderr, "startup_bench: %s run %d did not settle\n", program.Name.c_str(),
                             run + 1);
    std::printf("%-12s %10s %12s   runs (ms)\n", "program", "median ms", "peak kB");
    for (const TProgram& program : programs) {
        std::printf("%-12s %10.1f %12ld  ", program.Name.c_str(), Median(program.Milliseconds),
                    program.PeakKilobytes.empty()
                        ? 0L
                        : *std::max_element(program.PeakKilobytes.begin(), program.PeakKilobytes.end()));
        for (double ms : program.Milliseconds)
            std::printf(" %.0f", ms);
        std::printf("\n");
    }
    return 0;
}
