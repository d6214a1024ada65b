/*
 * Checks the local socket channel through which one running copy sends a request to another. A
 * server listens on a socket path with a handler, and a client call sends a code and a payload and
 * gets back a status and the handler's number. The tests cover the choice of socket folder, whole
 * and malformed requests, and a listener that never accepts. Raw socket helpers stand in for a
 * client or server that does not follow the protocol.
 */
#include "host/shell/InstanceChannel.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// The address starts out all zero and at most 107 bytes are copied, so the path always ends in a
// zero. A longer path is cut, so callers must pass one that fits.
static sockaddr_un SocketAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof(address.sun_path) - 1));
    return address;
}

// Sends raw bytes over a connection of its own and returns what comes back
// before the other end closes it (at most 3 seconds).
static std::string RawExchange(const std::string& path, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = SocketAddress(path);
    std::string received;
    // MSG_NOSIGNAL turns a send to a closed connection into an error return; without it the signal
    // would end the test program.
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size())) {
        // ASSERT macros cannot be used in a function that returns a value. Without this failure,
        // the empty result would look like the unanswered request that callers expect.
        ADD_FAILURE() << "no connection to " << path;
    } else {
        for (;;) {
            pollfd waiter{fd, POLLIN, 0};
            char buffer[64];
            ssize_t got = 0;
            // The loop ends on a time-out, on an error, or when the other end closes and recv
            // gives 0.
            if (::poll(&waiter, 1, 3000) <= 0 || (got = ::recv(fd, buffer, sizeof(buffer), 0)) <= 0)
                break;
            received.append(buffer, size_t(got));
        }
    }
    if (fd >= 0)
        ::close(fd);
    return received;
}

// Lowest byte first, whatever the machine's own order: 65537 is 0x00010001 and becomes 01 00 01
// 00.
static std::string LittleEndian(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(InstanceChannelTest, RequestsAndAnswersTravelWhole)
{
    const std::string folder = host::InstanceSocketFolder();
    ASSERT_FALSE(folder.empty());
    host::TInstanceServer server;
    const std::string socket = folder + "/instance-channel-test";
    // The handler's number combines the code and the payload size, so one comparison shows that
    // both arrived intact.
    ASSERT_TRUE(server.Listen(socket, [](uint32_t code, const std::string& payload) {
        return int32_t(code * 1000 + payload.size());
    }));
    EXPECT_TRUE(server.IsListening());
    // The size counts bytes, not characters: in UTF-8 each é takes two, so these 23 characters
    // make 25 bytes and the answer is 2025.
    const std::string name = "/home/u/Lettres/été.rtf";
    host::TInstanceAnswer answer = host::SendInstanceRequest(socket, 2, name, 2000);
    EXPECT_EQ(answer.Status, host::TInstanceReply::Answered);
    EXPECT_EQ(answer.Value, int32_t(2000 + name.size()));
    const std::string big(host::MaxInstancePayload, 'x');
    EXPECT_EQ(host::SendInstanceRequest(socket, 1, big, 2000).Value, int32_t(1000 + big.size()));
    // One byte over the limit fails while the server is still listening. That is a different
    // status from NoListener, which is expected once the server is closed.
    EXPECT_EQ(host::SendInstanceRequest(socket, 1, big + "x", 2000).Status, host::TInstanceReply::Failed);
    // The list must match exactly, so no other instance socket may be in this folder while the
    // test runs.
    EXPECT_EQ(host::ListInstanceSockets(folder), (std::vector<std::string>{socket}));
    struct stat info;
    ASSERT_EQ(::stat(socket.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    server.Close();
    EXPECT_EQ(host::SendInstanceRequest(socket, 1, "", 500).Status, host::TInstanceReply::NoListener);
    EXPECT_TRUE(host::ListInstanceSockets(folder).empty());
}

namespace {
// Removes a folder tree at the end of a test, however the test ends.
struct TFolderRemover {
    std::string Path;
    ~TFolderRemover()
    {
        std::error_code error;
        std::filesystem::remove_all(Path, error);
    }
};
} // namespace

// Makes a private folder whose path is exactly `length` bytes long.
static std::string MakeFolderOfLength(const std::string& parent, size_t length)
{
    // The "/r" comes first so that the padding lengthens a name inside the parent. The length must
    // be at least that of the parent plus 2, or resize would cut into the parent's path.
    std::string path = parent + "/r";
    path.resize(length, 'r');
    ::mkdir(path.c_str(), 0700);
    return path;
}

TEST(InstanceChannelTest, ARuntimeFolderTooDeepForASocketAddressGivesWayToTheTemporaryOne)
{
    // A short base of its own, so that every length below can be made.
    std::string base = "/tmp/crv-XXXXXX";
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    // Declared before the environment objects and so destroyed after them: the variables are
    // restored before the folders go.
    const TFolderRemover remover{base};
    const std::string temp = base + "/tmp";
    ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
    TScopedEnvironment tempFolder("TMPDIR", temp.c_str());
    const std::string fallback = temp + "/corvalen-" + std::to_string(::geteuid());

    // "<runtime>/Corvalen/" and a name of the longest length fill a socket path
    // (107 bytes) exactly at this runtime folder length.
    const size_t longest =
        sizeof(sockaddr_un::sun_path) - 1 - std::strlen("/Corvalen/") - host::MaxInstanceSocketName;
    struct TCase {
        const char* Name;
        size_t Length;
        bool InRuntimeFolder;
    };
    // The first two lengths lie on either side of the limit. The third is longer than a socket
    // address by itself, whatever name follows.
    const TCase cases[] = {
        {"the deepest runtime folder that fits", longest, true},
        {"one byte deeper", longest + 1, false},
        {"a runtime folder of 120 bytes", 120, false},
    };
    std::string name = "instance-" + std::to_string(::getpid());
    // The name is padded to the longest allowed length, because only then does the deepest case
    // use all 107 bytes: the runtime folder, 10 for "/Corvalen/" and the name.
    name.resize(host::MaxInstanceSocketName, 'x');
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string runtime = MakeFolderOfLength(base, c.Length);
        TScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.c_str());
        const std::string folder = host::InstanceSocketFolder();
        EXPECT_EQ(folder, c.InRuntimeFolder ? runtime + "/Corvalen" : fallback);
        const std::string socket = folder + "/" + name;
        host::TInstanceServer server;
        ASSERT_TRUE(server.Listen(socket, [](uint32_t code, const std::string& payload) {
            return int32_t(code * 1000 + payload.size());
        }));
        // A full exchange shows that the chosen path can really be bound and connected to. Code 3
        // and the 10 bytes of "lettre.rtf" give 3010.
        const host::TInstanceAnswer answer = host::SendInstanceRequest(socket, 3, "lettre.rtf", 2000);
        EXPECT_EQ(answer.Status, host::TInstanceReply::Answered);
        EXPECT_EQ(answer.Value, 3010);
    }

    // The fallback is still refused when it is open to others.
    {
        // The fallback folder already exists from the cases above, so its mode is the only thing
        // that changes. With no usable folder left, the result is empty.
        TScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", MakeFolderOfLength(base, 120).c_str());
        ::chmod(fallback.c_str(), 0755);
        EXPECT_EQ(host::InstanceSocketFolder(), "");
    }
}

TEST(InstanceChannelTest, GarbageIsNotAnswered)
{
    host::TInstanceServer server;
    const std::string socket = host::InstanceSocketFolder() + "/instance-garbage";
    // The handler returns the new count, so an answer's value also tells how many requests have
    // reached it.
    int calls = 0;
    ASSERT_TRUE(server.Listen(socket, [&](uint32_t, const std::string&) { return ++calls; }));
    // A path too long for a socket address cannot be used.
    EXPECT_EQ(host::SendInstanceRequest(std::string(200, 'a'), 1, "", 100).Status,
              host::TInstanceReply::Failed);
    // The header is 12 bytes: mark, code and payload length, 4 each. This one is complete and only
    // its mark is wrong.
    EXPECT_EQ(RawExchange(socket, "XXXX" + std::string(8, '\0')), "") << "wrong magic";
    // Just the header is sent, announcing 65537 bytes, so the refusal has to rest on the announced
    // length.
    EXPECT_EQ(RawExchange(socket, "CRV1" + LittleEndian(1) + LittleEndian(host::MaxInstancePayload + 1)), "")
        << "payload too long";
    EXPECT_EQ(calls, 0);
    // The server still works after the bad requests, and the value 1 shows that this is the first
    // one to reach the handler.
    EXPECT_EQ(host::SendInstanceRequest(socket, 0, "", 2000).Value, 1);
    EXPECT_EQ(calls, 1);
}

TEST(InstanceChannelTest, RequestsDecodeOnlyWhenWhole)
{
    const std::string good = host::EncodeInstanceRequest(2, "/a/b.rtf");
    const auto request = host::DecodeInstanceRequest(good);
    ASSERT_TRUE(request.IsOk());
    EXPECT_EQ(request.Value().Code, 2u);
    EXPECT_EQ(request.Value().Payload, "/a/b.rtf");

    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Error;
    };
    // The good request has 12 bytes of header and 8 of payload, 20 in all. Dropping one byte gives
    // the 19 in the message and adding one gives 21, so a request must match its announced length
    // exactly. Eleven bytes are less than a header and are reported like a wrong mark.
    const TCase cases[] = {
        {"empty", "", "instance request does not start with its mark"},
        {"a header cut short", good.substr(0, 11), "instance request does not start with its mark"},
        {"a wrong mark", "CRV2" + good.substr(4), "instance request does not start with its mark"},
        {"a payload cut short", good.substr(0, good.size() - 1),
         "instance request of 19 bytes does not hold one payload of 8 bytes"},
        {"bytes after the payload", good + "x",
         "instance request of 21 bytes does not hold one payload of 8 bytes"},
        {"a payload beyond the limit", "CRV1" + LittleEndian(1) + LittleEndian(host::MaxInstancePayload + 1),
         "instance request payload of 65537 bytes is too long"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto decoded = host::DecodeInstanceRequest(c.Bytes);
        ASSERT_FALSE(decoded.IsOk());
        EXPECT_EQ(decoded.Error().Message, c.Error);
    }
}

TEST(InstanceChannelTest, AHungCopyRunsTheRequestOutOfTime)
{
    // A copy that never accepts, with its queue of pending connections full.
    const std::string socket = host::InstanceSocketFolder() + "/instance-hung";
    ::unlink(socket.c_str());
    const sockaddr_un address = SocketAddress(socket);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> queued;
    // The sockets do not block, so connect fails at once when the queue is full instead of
    // waiting. Those that got in stay open to keep it full.
    for (int i = 0; i < 16; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            break;
        }
        queued.push_back(fd);
    }
    // If all 16 connections got in, the queue may still have room, and the request below would not
    // meet a blocked connect.
    ASSERT_LT(queued.size(), 16u) << "the queue never filled";

    // The request's own time-out is 300 ms; the wait below only keeps a hung connect from hanging
    // the test, far above any delay of a loaded machine.
    auto request =
        std::async(std::launch::async, [&] { return host::SendInstanceRequest(socket, 1, "", 300); });
    const bool ended = request.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!ended)
        ::close(listener); // wakes the blocked connect, so that the test itself ends
    EXPECT_TRUE(ended) << "the connect waited past the time-out";
    EXPECT_EQ(request.get().Status, host::TInstanceReply::Failed);
    for (int fd : queued)
        ::close(fd);
    // The listener was already closed if the request hung. A second close could hit a descriptor
    // that has since been given to something else.
    if (ended)
        ::close(listener);
    ::unlink(socket.c_str());
}

TEST(InstanceChannelTest, OnlyPrivateFoldersAreTrusted)
{
    // The chmod after mkdir is needed because the umask can narrow the mode given to mkdir, and
    // the test depends on the folder being open to others.
    const std::string folder = std::string(std::getenv("HOME")) + "/open-" + std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0755);
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(host::IsPrivateFolder(folder));
    ::chmod(folder.c_str(), 0700);
    EXPECT_TRUE(host::IsPrivateFolder(folder));
    const std::string link = folder + "-link";
    ::symlink(folder.c_str(), link.c_str());
    // The link leads to the folder that was just accepted, yet it is refused: the path itself must
    // be a folder, not a link to one.
    EXPECT_FALSE(host::IsPrivateFolder(link));
    ::unlink(link.c_str());
    ::rmdir(folder.c_str());
}
