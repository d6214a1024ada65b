#pragma once

#include "host/base/TResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Longest socket name (the part after the folder) that InstanceSocketFolder
/// leaves room for in a socket address: "instance-" and a process id fit well.
constexpr size_t MaxInstanceSocketName = 32;

/// The folder that holds the sockets of the running copies of the program: the
/// user's runtime folder + "/Corvalen", else (no private runtime folder, or one so
/// deep that a socket path in it would not fit a socket address) the temporary
/// folder + "/corvalen-<uid>" (/tmp when the temporary folder is too deep as well),
/// created with mode 0700. Empty when that folder is not a folder owned by the
/// user and closed to others.
std::string InstanceSocketFolder();

/// True when `path` is a real folder (no link) owned by the user, with no access
/// for group and others.
bool IsPrivateFolder(const std::string& path);

/// How a request to another copy ended.
enum class TInstanceReply : uint8_t {
    Answered,   ///< the copy answered; the value is its answer
    NoListener, ///< nobody listens on the socket any more (a copy that ended badly)
    Failed,     ///< no answer within the time-out, a refused peer, or a broken exchange
};

struct TInstanceAnswer {
    TInstanceReply Status = TInstanceReply::Failed;
    int32_t Value = 0;
};

/// The listening end of one running copy: a local socket served by a thread of
/// its own. Only processes of the same user are served; the socket is mode 0600
/// inside an owner-only folder. The handler runs on the server's thread, one
/// request at a time. Close waits for a handler call that is running, so a
/// handler must not wait for the thread that closes the server (the
/// user-interface thread) without a time limit; requests read once Close has
/// begun are dropped unanswered.
class TInstanceServer {
public:
    using THandler = std::function<int32_t(uint32_t code, const std::string& payload)>;

    TInstanceServer();
    ~TInstanceServer();
    TInstanceServer(const TInstanceServer&) = delete;
    TInstanceServer& operator=(const TInstanceServer&) = delete;

    /// Creates the socket (replacing a stale one of that name) and starts serving.
    bool Listen(const std::string& socketPath, THandler handler);
    /// Stops serving and removes the socket; returns once the serving thread has
    /// ended (after the handler call that is running, if any).
    void Close();
    bool IsListening() const;
    const std::string& SocketPath() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

/// Longest payload a request may carry.
constexpr size_t MaxInstancePayload = 64 * 1024;

/// A request as it travels over the channel: "CRV1", the 32-bit code and the 32-bit payload
/// length (little-endian), then the payload.
struct TInstanceRequestMessage {
    uint32_t Code = 0;
    std::string Payload;
};
/// What a request says before its payload (InstanceRequestHeaderSize bytes).
struct TInstanceRequestHeader {
    uint32_t Code = 0;
    uint32_t PayloadLength = 0;
};
constexpr size_t InstanceRequestHeaderSize = 12;

/// The request's bytes.
std::string EncodeInstanceRequest(uint32_t code, std::string_view payload);
/// Reads the first InstanceRequestHeaderSize bytes of a request. Fails on a wrong mark or a
/// payload longer than MaxInstancePayload.
TResult<TInstanceRequestHeader> DecodeInstanceRequestHeader(std::string_view bytes);
/// Reads a whole request; fails when the bytes are not exactly one request.
TResult<TInstanceRequestMessage> DecodeInstanceRequest(std::string_view bytes);

/// Sends one request and waits at most `timeoutMs` in all (connecting, sending and
/// the answer); running out of time is Failed. The other end must run under the
/// same user.
TInstanceAnswer SendInstanceRequest(const std::string& socketPath, uint32_t code, std::string_view payload,
                                    int timeoutMs);

/// Sockets in the folder, sorted by name (candidates: some may be stale).
std::vector<std::string> ListInstanceSockets(const std::string& folder);

} // namespace host
