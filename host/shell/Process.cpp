/*
 * Starts other programs by argument list, either to wait for an exit status or to keep as a child
 * reached through a socket pair. A started child is held as a process id and a channel, both -1
 * when there is none. Every way of ending it passes through Reap, which closes the channel and
 * collects the exit status, so Start, Kill and the destructor may be called in any state.
 */
#include "host/shell/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace host {

// The program's name first, then its arguments, as a child's argument vector holds them.
static std::vector<std::string> ArgumentList(const std::string& program,
                                             const std::vector<std::string>& arguments)
{
    std::vector<std::string> owned;
    // One allocation then serves for the name and all the arguments.
    owned.reserve(arguments.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    return owned;
}

// The vector posix_spawn takes, ended by a null pointer; it points into `owned`.
static std::vector<char*> ArgumentPointers(std::vector<std::string>& owned)
{
    // The pointers hold only while `owned` is neither resized nor changed, so callers keep it
    // alive until the spawn has returned.
    std::vector<char*> argv;
    for (std::string& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs)
{
    std::vector<std::string> owned = ArgumentList(program, arguments);
    std::vector<char*> argv = ArgumentPointers(owned);
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The child is looked at before the clock, so a time-out of 0 still gets one look. An exit
    // with status 3 gives 3; an end by a signal gives -1.
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 || std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TChildProcess::~TChildProcess()
{
    Kill();
}

bool TChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments)
{
    // An earlier child is ended first, which also leaves both members at -1 if this start fails.
    Kill();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    std::vector<std::string> owned = ArgumentList(program, arguments);
    std::vector<char*> argv = ArgumentPointers(owned);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy, so only descriptor 0 reaches the child.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    // These opens come after the dup2: the socket may itself have number 1 or 2, and opening first
    // would replace it.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return false;
    }
    // Only the parent's end is kept. Had the child's end stayed open here, Receive would never see
    // the end of the stream after the child ended.
    m_pid = child;
    m_channel = ends[0];
    return true;
}

bool SendAllBytes(int channel, std::string_view bytes)
{
    while (!bytes.empty()) {
        // A stream socket may take only part of the bytes, so the loop drops what was sent and
        // offers the rest.
        const ssize_t sent = ::send(channel, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(size_t(sent));
    }
    return true;
}

bool TChildProcess::Send(std::string_view bytes)
{
    return SendAllBytes(m_channel, bytes);
}

// Reads until nothing is waiting. Bytes that came before the end of the stream are already in
// `into` when this returns false, so a caller should still use them.
bool TChildProcess::Receive(std::string& into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(m_channel, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            into.append(buffer, size_t(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
}

void TChildProcess::Reap()
{
    // Closing comes before the wait without a limit, so a child that reads its input sees the end
    // of it.
    if (m_channel >= 0)
        ::close(m_channel);
    m_channel = -1;
    if (m_pid > 0) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
}

void TChildProcess::Kill()
{
    // The check matters beyond tidiness: kill with -1 would signal every process the user may
    // signal.
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
    Reap();
}

void TChildProcess::EndInput()
{
    // Only the writing side is shut, so answers can still be received.
    if (m_channel >= 0)
        ::shutdown(m_channel, SHUT_WR);
}

void TChildProcess::Finish(int timeoutMs)
{
    EndInput();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_pid > 0) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid || (done < 0 && errno != EINTR)) {
            // The child is already collected; clearing the id leaves Reap only the channel to
            // close.
            m_pid = -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= end) {
            Kill();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Reap();
}

} // namespace host
