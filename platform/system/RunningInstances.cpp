/*
 * Lets running copies of the program find and ask each other things over sockets in a common
 * folder. StartInstanceChannel opens this process's socket and passes incoming requests to a
 * handler; the other functions list the remaining sockets and send requests through Ask, which
 * also clears away dead ones. HandOverToRunningInstance builds on these to give the files of a
 * command line to a copy that can open them, and reports the files it could not pass on.
 */
#include "platform/system/RunningInstances.h"

#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"

#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "host/shell/InstanceChannel.h"

#include <memory>
#include <filesystem>
#include <system_error>

namespace platform {

TInstanceRequestHandler::~TInstanceRequestHandler() = default;

// Empty while no channel is open; the other functions read that as having no socket of their own.
static std::unique_ptr<host::TInstanceServer>& Server()
{
    static std::unique_ptr<host::TInstanceServer> server;
    return server;
}

bool StartInstanceChannel(TInstanceRequestHandler* handler)
{
    // The old channel goes first, so after a failed start no channel is open at all.
    StopInstanceChannel();
    const std::string folder = host::InstanceSocketFolder();
    if (folder.empty() || !handler)
        return false;
    auto server = std::make_unique<host::TInstanceServer>();
    // The process id keeps the names of running copies apart: process 4711 listens on
    // "instance-4711".
    const std::string path = folder + "/instance-" + std::to_string(host::ProcessId());
    // The lambda keeps the bare handler pointer, so the handler must outlive the channel or
    // StopInstanceChannel must come first.
    const bool listening =
        server->Listen(path, [handler](uint32_t code, const std::string& payload) -> int32_t {
            // A code above the last known request gets 0 and never reaches the handler, so the
            // cast below stays within the known range.
            if (code > uint32_t(TInstanceRequest::RunsWithoutSettings))
                return 0;
            return handler->AnswerInstanceRequest(TInstanceRequest(code), host::Utf8ToUtf16(payload));
        });
    if (!listening)
        return false;
    Server() = std::move(server);
    return true;
}

void StopInstanceChannel()
{
    Server().reset();
}

static std::string OwnSocket()
{
    return Server() ? Server()->SocketPath() : std::string();
}

static host::TInstanceAnswer Ask(const std::string& socket, TInstanceRequest request,
                                 const std::string& payload, int timeoutMs)
{
    const host::TInstanceAnswer answer =
        host::SendInstanceRequest(socket, uint32_t(request), payload, timeoutMs);
    // A copy that ended without closing its channel leaves its socket behind.
    if (answer.Status == host::TInstanceReply::NoListener) {
        // With an error code, remove reports a failure instead of throwing; a socket already gone
        // is no problem here.
        std::error_code error;
        std::filesystem::remove(socket, error);
    }
    return answer;
}

static std::vector<std::string> OtherSockets()
{
    const std::string folder = host::InstanceSocketFolder();
    std::vector<std::string> sockets;
    if (folder.empty())
        return sockets;
    for (std::string& socket : host::ListInstanceSockets(folder))
        if (socket != OwnSocket())
            sockets.push_back(std::move(socket));
    return sockets;
}

// Returns the first copy in list order that fits. Copies are asked one after another, so each
// silent one can cost a full query timeout.
std::optional<TRunningInstance> FindRunningInstance(TInstanceSearch wanted)
{
    for (const std::string& socket : OtherSockets()) {
        host::TInstanceAnswer answer;
        if (wanted == TInstanceSearch::CanOpen)
            answer = Ask(socket, TInstanceRequest::CanOpen, {}, InstanceQueryTimeoutMs);
        else if (wanted == TInstanceSearch::WithoutSettings)
            answer = Ask(socket, TInstanceRequest::RunsWithoutSettings, {}, InstanceQueryTimeoutMs);
        else
            answer = Ask(socket, TInstanceRequest::IsMinimised, {}, InstanceQueryTimeoutMs);
        if (answer.Status != host::TInstanceReply::Answered)
            continue;
        // For Any the answer's value doesn't matter: IsMinimised merely proves that the copy
        // responds. CanOpen looks at the low byte alone, so 0x100 counts as no and 0x101 as yes.
        if (wanted == TInstanceSearch::Any ||
            (wanted == TInstanceSearch::WithoutSettings && answer.Value != 0) ||
            (wanted == TInstanceSearch::CanOpen && (answer.Value & 0xFF) != 0))
            return TRunningInstance{socket};
    }
    return std::nullopt;
}

int CountRunningInstances()
{
    // This process counts only while its channel is open; OtherSockets leaves it out, so it isn't
    // counted twice.
    int count = Server() ? 1 : 0;
    for (const std::string& socket : OtherSockets())
        if (Ask(socket, TInstanceRequest::IsMinimised, {}, InstanceQueryTimeoutMs).Status ==
            host::TInstanceReply::Answered)
            ++count;
    return count;
}

bool IsAnotherInstanceRunning()
{
    return FindRunningInstance(TInstanceSearch::Any).has_value();
}

std::optional<int32_t> SendInstanceRequest(const TRunningInstance& instance, TInstanceRequest request,
                                           const std::u16string& fileName)
{
    const bool opens = request == TInstanceRequest::OpenFile || request == TInstanceRequest::OpenAndPrint;
    const host::TInstanceAnswer answer = Ask(instance.SocketPath, request, host::Utf16ToUtf8(fileName),
                                             opens ? InstanceOpenTimeoutMs : InstanceQueryTimeoutMs);
    // An empty result means that no answer came, which callers can tell from an answer of 0.
    if (answer.Status != host::TInstanceReply::Answered)
        return std::nullopt;
    return answer.Value;
}

static bool IsDocumentProject(const std::u16string& file)
{
    return ExtractFileExt(file) == u".cvdp";
}

THandOverResult HandOverToRunningInstance(const TStartupCommandLine& commandLine)
{
    THandOverResult result;
    // Starts with every file, so each early return below leaves them all to the caller.
    result.FilesLeft = commandLine.Files;
    const TStartupOpenMode mode = commandLine.OpenMode;
    // Printing is handed over only in its plain form; a PrintTo or the NoPrintDialog switch keeps
    // the job in this process.
    const bool tryIt =
        mode == TStartupOpenMode::Open || (mode == TStartupOpenMode::Print && !commandLine.PrintTo &&
                                           !HasCommandLineSwitch(TSwitch::NoPrintDialog));
    if (!tryIt)
        return result;
    // One document project among the files keeps the whole list here, not just that file.
    for (const std::u16string& file : commandLine.Files)
        if (IsDocumentProject(file))
            return result;
    const std::optional<TRunningInstance> other = FindRunningInstance(TInstanceSearch::CanOpen);
    if (!other)
        return result;
    // Asked before Restore, which would change the answer needed at the end.
    const std::optional<int32_t> minimised = SendInstanceRequest(*other, TInstanceRequest::IsMinimised);
    SendInstanceRequest(*other, TInstanceRequest::Restore);
    result.HandedOver = true;
    result.FilesLeft.clear();
    const TInstanceRequest request =
        mode == TStartupOpenMode::Print ? TInstanceRequest::OpenAndPrint : TInstanceRequest::OpenFile;
    // Files that are refused or get no answer go back to the caller. If the second of three is
    // refused, HandedOver is true and FilesLeft holds just that one.
    for (const std::u16string& file : commandLine.Files) {
        const std::optional<int32_t> taken = SendInstanceRequest(*other, request, file);
        if (!taken || *taken == 0)
            result.FilesLeft.push_back(file);
    }
    // Puts the window back as it was after printing, but only if the copy clearly answered 1
    // before; no answer leaves it restored.
    if (mode == TStartupOpenMode::Print && minimised && *minimised == 1)
        SendInstanceRequest(*other, TInstanceRequest::Minimise);
    return result;
}

} // namespace platform
