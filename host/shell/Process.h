#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Runs a program found on the PATH with its arguments as a list (no shell
/// reads them) and waits at most `timeoutMs` for it to end. Its exit status, or
/// -1 when it could not be started, was killed by a signal or outlived the wait
/// (it is left running then).
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs);

/// A program started with an argument list (no shell reads it) whose standard input is one end of a
/// local stream socket: the child reads and writes its messages on descriptor 0, its standard output
/// and error go nowhere. Writing to a child that has ended fails rather than raising a signal. The
/// destructor ends the child and waits for it.
class TChildProcess {
public:
    TChildProcess() = default;
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    /// Starts `program` (a path, not searched on the PATH) with `arguments` after its own name.
    bool Start(const std::string& program, const std::vector<std::string>& arguments);
    bool IsStarted() const { return m_pid > 0; }
    /// The parent's end of the socket, to wait on with poll; -1 before a start.
    int Channel() const { return m_channel; }
    /// Writes every byte; false when the child is gone.
    bool Send(std::string_view bytes);
    /// Appends what has arrived without waiting; false at the end of the stream or on an error.
    bool Receive(std::string& into);
    /// Ends the child at once (SIGKILL) and waits for it.
    void Kill();
    /// Tells the child that its input has ended (it may still answer); several children told first and
    /// then finished one by one end at the same time rather than one after another.
    void EndInput();
    /// Closes the channel, so that the child sees the end of its input, and waits at most `timeoutMs`
    /// for it to end, then kills it.
    void Finish(int timeoutMs);

private:
    void Reap();
    int m_pid = -1;
    int m_channel = -1;
};

/// Writes every byte to a connected socket, without SIGPIPE when the other end has gone; false when
/// the other end no longer reads.
bool SendAllBytes(int channel, std::string_view bytes);

} // namespace host
