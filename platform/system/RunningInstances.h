#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct TStartupCommandLine;

/// The requests one copy of the program sends another.
enum class TInstanceRequest : uint32_t {
    Restore = 0,             ///< restore the main window and bring it to the front
    CanOpen = 1,             ///< non-zero when a document can be opened now
    OpenFile = 2,            ///< open the named file; non-zero when it was opened
    OpenAndPrint = 3,        ///< open and print the named file; non-zero when it was opened
    IsMinimised = 4,         ///< 1 when the main window is minimised
    Minimise = 5,            ///< minimise the main window again
    RunsWithoutSettings = 6, ///< non-zero when running with "DontLoadSettings" and "DontSaveSettings"
};

/// Answers the requests of other copies. The application shell installs it when
/// its main window exists. It is called on the channel's own thread, one request
/// at a time; the implementation hands the work to the user-interface thread
/// and answers 0 to everything while it shuts down or reports a fatal error.
/// `StopInstanceChannel`, called on the user-interface thread, waits for a call
/// that is running: the implementation must not wait for that thread without a
/// time limit.
class TInstanceRequestHandler {
public:
    virtual ~TInstanceRequestHandler();
    virtual int32_t AnswerInstanceRequest(TInstanceRequest request, const std::u16string& fileName) = 0;
};

/// Makes this copy findable by others (the marker of a running copy): listens on
/// a socket of its own in the owner-only instance folder. False when no private
/// folder or socket could be had.
bool StartInstanceChannel(TInstanceRequestHandler* handler);
/// Stops answering and removes this copy's socket; returns once a request that is
/// being answered has been answered.
void StopInstanceChannel();

/// Another running copy, as found by `FindRunningInstance`.
struct TRunningInstance {
    std::string SocketPath;
};

/// Which other copy a search wants: any that answers, one that can open a document now, or one
/// that runs without loading and saving its settings.
enum class TInstanceSearch : uint8_t { Any, CanOpen, WithoutSettings };
/// The first other copy that answers and is of the kind wanted.
std::optional<TRunningInstance> FindRunningInstance(TInstanceSearch wanted);
/// The number of copies that answer, this one included once its channel runs.
int CountRunningInstances();
/// True when a copy other than this one answers.
bool IsAnotherInstanceRunning();
/// Sends one request; nullopt when the copy did not answer.
std::optional<int32_t> SendInstanceRequest(const TRunningInstance& instance, TInstanceRequest request,
                                           const std::u16string& fileName = {});

/// The result of handing the command line's files to a running copy.
struct THandOverResult {
    /// A running copy took part; this copy may end when no file is left.
    bool HandedOver = false;
    /// Files this copy must open (or print) itself: all of them when nothing was
    /// handed over, else those the other copy did not take.
    std::vector<std::u16string> FilesLeft;
};
/// Offers the files to open or print to a running copy (never a document
/// project, which this copy opens itself).
THandOverResult HandOverToRunningInstance(const TStartupCommandLine& commandLine);

/// Time a copy has to answer a question, and to open a file.
constexpr int InstanceQueryTimeoutMs = 3000;
constexpr int InstanceOpenTimeoutMs = 60000;

} // namespace platform
