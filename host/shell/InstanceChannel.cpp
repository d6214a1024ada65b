/*
 * Lets one running copy of the program pass a coded request to another over a Unix socket and get
 * a 32-bit number back. The server polls its socket on a worker thread, takes one connection at a
 * time, checks that the peer runs as the same user, reads a header and payload, calls the handler
 * and answers. The client makes the matching steps under a single deadline. Closing the server
 * wakes the worker through a pipe and joins it before any descriptor is closed.
 */
#include "host/shell/InstanceChannel.h"

#include "host/shell/Folders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace host {

// Wire format, little-endian: a request is "CRV1", the 32-bit code, the 32-bit
// payload length and the payload; the answer is "CRV1" and a 32-bit value.
static const char Magic[4] = {'C', 'R', 'V', '1'};
// Covers the reading of header and payload together; the handler's own running time is not limited
// by it.
static constexpr int ServeTimeoutMs = 5000;

bool IsPrivateFolder(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    // Mode 0755 leaves 055 under the mask and is refused, while 0700 leaves 0. Because lstat does
    // not follow links, a link to a private folder is refused too.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// A socket's path must fit the address with its closing zero.
static bool LeavesRoomForSocketName(const std::string& folder)
{
    return folder.size() + 1 + MaxInstanceSocketName < sizeof(sockaddr_un::sun_path);
}

std::string InstanceSocketFolder()
{
    const std::string base = RuntimeFolder();
    const std::string ownName = "/corvalen-" + std::to_string(::geteuid());
    std::string folder = base + "/Corvalen";
    if (base.empty() || !IsPrivateFolder(base) || !LeavesRoomForSocketName(folder)) {
        // Without a runtime folder, or with one too deep for a socket address: a
        // folder of our own in the shared temporary folder, refused when someone
        // else made it first. Every copy in the same environment takes the same
        // turn here, so they still find each other.
        folder = SystemTempFolder() + ownName;
        // A long TMPDIR can be too deep as well, so the short fixed path is the last resort.
        if (!LeavesRoomForSocketName(folder))
            folder = "/tmp" + ownName;
    }
    // An existing folder is no error yet; the check that follows decides whether its owner and
    // mode are acceptable.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

static bool FillAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    // A path that fills the whole array is refused, since the zero left by the memset must remain
    // as its end.
    if (path.empty() || path.size() >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.data(), path.size());
    return true;
}

// The kernel supplies these credentials, so they do not depend on anything the peer sends.
static bool PeerIsSameUser(int fd)
{
    struct ucred credentials;
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

// Reads exactly `count` bytes before the deadline.
static bool ReadAll(int fd, void* out, size_t count, std::chrono::steady_clock::time_point deadline)
{
    char* bytes = static_cast<char*>(out);
    while (count > 0) {
        // The time left is worked out anew for each wait, so a peer that sends single bytes cannot
        // stretch the deadline. Less than one whole millisecond counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiter{fd, POLLIN, 0};
        const int ready = ::poll(&waiter, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t got = ::recv(fd, bytes, count, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that the peer closed the connection before sending all the bytes.
        if (got <= 0)
            return false;
        bytes += got;
        count -= size_t(got);
    }
    return true;
}

static bool WriteAll(int fd, const void* data, size_t count)
{
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        // MSG_NOSIGNAL turns a peer that has gone away into an error return; otherwise SIGPIPE
        // could end the process.
        const ssize_t sent = ::send(fd, bytes, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        count -= size_t(sent);
    }
    return true;
}

static void PutU32(char* out, uint32_t value)
{
    // The lowest byte goes first whatever the machine's own order: 0x01020304 is stored as 04 03
    // 02 01.
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
}

static uint32_t GetU32(const char* in)
{
    uint32_t value = 0;
    // The cast to uint8_t stops a negative char from spreading its sign: 0x80 would otherwise
    // become 0xFFFFFF80 and spoil the higher bytes.
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(in[i])) << (8 * i);
    return value;
}

// The length limit is not checked here; the sending function tests it before it calls this.
std::string EncodeInstanceRequest(uint32_t code, std::string_view payload)
{
    std::string request(Magic, 4);
    request.resize(InstanceRequestHeaderSize);
    PutU32(request.data() + 4, code);
    PutU32(request.data() + 8, uint32_t(payload.size()));
    request.append(payload);
    return request;
}

TResult<TInstanceRequestHeader> DecodeInstanceRequestHeader(std::string_view bytes)
{
    if (bytes.size() < InstanceRequestHeaderSize || std::memcmp(bytes.data(), Magic, 4) != 0)
        return TError{"instance request does not start with its mark"};
    TInstanceRequestHeader header;
    header.Code = GetU32(bytes.data() + 4);
    header.PayloadLength = GetU32(bytes.data() + 8);
    // The length comes from the peer, and the server allocates that many bytes next, so it is
    // bounded first.
    if (header.PayloadLength > MaxInstancePayload)
        return TError{"instance request payload of " + std::to_string(header.PayloadLength) +
                      " bytes is too long"};
    return header;
}

TResult<TInstanceRequestMessage> DecodeInstanceRequest(std::string_view bytes)
{
    const TResult<TInstanceRequestHeader> header = DecodeInstanceRequestHeader(bytes);
    if (!header)
        return header.Error();
    // The header check has shown that at least a header is present, so the subtraction cannot
    // wrap. Missing and surplus bytes are both refused.
    if (bytes.size() - InstanceRequestHeaderSize != header.Value().PayloadLength)
        return TError{"instance request of " + std::to_string(bytes.size()) +
                      " bytes does not hold one payload of " + std::to_string(header.Value().PayloadLength) +
                      " bytes"};
    TInstanceRequestMessage request;
    request.Code = header.Value().Code;
    request.Payload.assign(bytes.substr(InstanceRequestHeaderSize));
    return request;
}

struct TInstanceServer::TImpl {
    std::string Path;
    // Runs on the worker thread, one call at a time. It must not close its own server, because the
    // join would then wait for the calling thread itself.
    THandler Handler;
    // Doubles as the state of the server: below zero means that it is not listening.
    int ListenFd = -1;
    // A pipe: the worker polls the first end, and Close writes to the second.
    int WakeFds[2] = {-1, -1};
    std::thread Worker;
    /// Set when Close begins: a request read after that is dropped unanswered,
    /// so that Close waits for at most the handler call already running.
    std::atomic<bool> Stopping{false};

    void Serve();
    void ServeOne(int fd);
};

void TInstanceServer::TImpl::Serve()
{
    for (;;) {
        pollfd waiters[2] = {{ListenFd, POLLIN, 0}, {WakeFds[0], POLLIN, 0}};
        const int ready = ::poll(waiters, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The wake pipe is looked at before the socket, so a waiting connection cannot delay the
        // stop.
        if (ready < 0 || (waiters[1].revents & (POLLIN | POLLHUP)))
            return;
        if (!(waiters[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        if (PeerIsSameUser(fd) && !Stopping)
            ServeOne(fd);
        ::close(fd);
    }
}

// Returning without an answer is how each failure is reported: the caller closes the connection,
// and the client's read then fails.
void TInstanceServer::TImpl::ServeOne(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ServeTimeoutMs);
    char bytes[InstanceRequestHeaderSize];
    if (!ReadAll(fd, bytes, sizeof(bytes), deadline))
        return;
    const TResult<TInstanceRequestHeader> header =
        DecodeInstanceRequestHeader(std::string_view(bytes, sizeof(bytes)));
    if (!header)
        return;
    const uint32_t length = header.Value().PayloadLength;
    std::string payload(length, '\0');
    if (length > 0 && !ReadAll(fd, payload.data(), length, deadline))
        return;
    // Looked at again because Close may have begun while the payload was being read.
    if (Stopping)
        return;
    const int32_t value = Handler ? Handler(header.Value().Code, payload) : 0;
    char answer[8];
    std::memcpy(answer, Magic, 4);
    PutU32(answer + 4, uint32_t(value));
    WriteAll(fd, answer, sizeof(answer));
}

// The state object exists from the start, so the methods can use it without a null check.
TInstanceServer::TInstanceServer() : m_impl(std::make_unique<TImpl>()) {}

TInstanceServer::~TInstanceServer()
{
    Close();
}

bool TInstanceServer::Listen(const std::string& socketPath, THandler handler)
{
    // A second call first ends the earlier server, whose worker and descriptors would otherwise be
    // overwritten.
    Close();
    sockaddr_un address;
    if (!FillAddress(socketPath, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::unlink(socketPath.c_str());
    // The bind would fail on a socket file left behind, hence the unlink before it. The mode is
    // set before listen, so no client can connect while the file still has its default mode.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(fd, 8) != 0 ||
        ::pipe2(m_impl->WakeFds, O_CLOEXEC) != 0) {
        ::close(fd);
        ::unlink(socketPath.c_str());
        return false;
    }
    // The fields must be set before the thread starts, because the worker reads them without a
    // lock.
    m_impl->Path = socketPath;
    m_impl->Handler = std::move(handler);
    m_impl->ListenFd = fd;
    m_impl->Stopping = false;
    m_impl->Worker = std::thread([impl = m_impl.get()] { impl->Serve(); });
    return true;
}

void TInstanceServer::Close()
{
    // Makes repeated calls harmless, including the one from the destructor.
    if (m_impl->ListenFd < 0)
        return;
    // Set before the wake-up and the join, so that a request still being read is dropped and not
    // handled.
    m_impl->Stopping = true;
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(m_impl->WakeFds[1], &stop, 1);
    // The descriptors are closed only after the join; otherwise the worker could poll a number
    // that has already been reused for something else.
    if (m_impl->Worker.joinable())
        m_impl->Worker.join();
    ::close(m_impl->ListenFd);
    ::close(m_impl->WakeFds[0]);
    ::close(m_impl->WakeFds[1]);
    m_impl->ListenFd = m_impl->WakeFds[0] = m_impl->WakeFds[1] = -1;
    ::unlink(m_impl->Path.c_str());
    m_impl->Path.clear();
}

bool TInstanceServer::IsListening() const
{
    return m_impl->ListenFd >= 0;
}

// The reference is to the server's own string, which Close empties, so a caller that needs the
// path longer must copy it.
const std::string& TInstanceServer::SocketPath() const
{
    return m_impl->Path;
}

// Bounds the wait of a blocking connect and of the writes. A time-out of 0
// would mean no limit, so at least one millisecond is set.
static bool SetSendTimeout(int fd, std::chrono::milliseconds timeout)
{
    const long ms = std::max<long>(long(timeout.count()), 1);
    timeval limit{};
    // 2500 milliseconds become 2 seconds and 500000 microseconds.
    limit.tv_sec = ms / 1000;
    limit.tv_usec = (ms % 1000) * 1000;
    return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit)) == 0;
}

// Negative once the deadline has passed.
static std::chrono::milliseconds TimeLeft(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

TInstanceAnswer SendInstanceRequest(const std::string& socketPath, uint32_t code, std::string_view payload,
                                    int timeoutMs)
{
    TInstanceAnswer result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_un address;
    if (payload.size() > MaxInstancePayload || !FillAddress(socketPath, &address))
        return result;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return result;
    // A local connect waits while the other copy's queue of pending connections
    // is full (a copy that hangs); the send time-out bounds that wait, and the
    // connect then fails with EAGAIN.
    for (;;) {
        // Worked out again on each turn, so that interrupted connects do not extend the total
        // wait.
        const std::chrono::milliseconds left = TimeLeft(deadline);
        if (left.count() <= 0 || !SetSendTimeout(fd, left)) {
            ::close(fd);
            return result;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            break;
        if (errno == EINTR)
            continue;
        // Either a socket file without a listener or no file at all. Other failures keep the
        // default status, because a copy may still be running there.
        if (errno == ECONNREFUSED || errno == ENOENT)
            result.Status = TInstanceReply::NoListener;
        ::close(fd);
        return result;
    }
    const std::string request = EncodeInstanceRequest(code, payload);
    char answer[8];
    // The order matters: the peer's user is checked before any of the payload leaves, and the send
    // limit is renewed because connecting has used up some of the time.
    if (PeerIsSameUser(fd) && SetSendTimeout(fd, TimeLeft(deadline)) &&
        WriteAll(fd, request.data(), request.size()) && ReadAll(fd, answer, sizeof(answer), deadline) &&
        std::memcmp(answer, Magic, 4) == 0) {
        result.Status = TInstanceReply::Answered;
        // The cast restores negative answers: -1 travels as 0xFFFFFFFF.
        result.Value = int32_t(GetU32(answer + 4));
    }
    ::close(fd);
    return result;
}

// An entry shows only that a socket file of this user exists; whether a copy still listens on it
// comes out when a request is sent.
std::vector<std::string> ListInstanceSockets(const std::string& folder)
{
    std::vector<std::string> sockets;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return sockets;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind("instance-", 0) != 0)
            continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid())
            sockets.push_back(path);
    }
    ::closedir(dir);
    // readdir promises no order, so sorting gives callers a stable one.
    std::sort(sockets.begin(), sockets.end());
    return sockets;
}

} // namespace host
