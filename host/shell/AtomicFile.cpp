#include "host/shell/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {
struct TFaultPlan {
    TWriteFault Fault = TWriteFault::None;
    int WriteIndex = 0;
    int WritesSeen = 0;
};
} // namespace

static TFaultPlan& FaultPlan()
{
    static TFaultPlan plan;
    return plan;
}

void InjectWriteFault(TWriteFault fault, int writeIndex)
{
    TFaultPlan& plan = FaultPlan();
    plan.Fault = fault;
    plan.WriteIndex = writeIndex;
}

void ClearWriteFault()
{
    FaultPlan() = TFaultPlan{};
}

static std::atomic<bool> s_commitsFlushLater{false};

void SetCommitsFlushLater(bool later)
{
    s_commitsFlushLater = later;
}

bool CommitsFlushLater()
{
    return s_commitsFlushLater;
}

// True (once) when the plan makes this step fail.
static bool FaultHits(TWriteFault step)
{
    TFaultPlan& plan = FaultPlan();
    if (plan.Fault != step)
        return false;
    plan.Fault = TWriteFault::None;
    return true;
}

static TError SystemError(const std::string& what, const std::string& path, int error)
{
    return TError{what + " \"" + path + "\": " + std::strerror(error)};
}

// Saving through a symbolic link replaces the file the link names and keeps the
// link. A link that names nothing is replaced by the file.
static std::string LinkTarget(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

TAtomicFileWriter::~TAtomicFileWriter()
{
    Abandon();
}

TStatus TAtomicFileWriter::Begin(const std::string& path)
{
    Abandon();
    m_target = LinkTarget(path);
    m_temporary = m_target + ".XXXXXX";
    m_written = 0;
    FaultPlan().WritesSeen = 0;
    if (FaultHits(TWriteFault::Create)) {
        m_temporary.clear();
        return SystemError("cannot create a temporary file for", m_target, EACCES);
    }
    // mkstemp makes the file exclusively and owner-only: nobody else can read the
    // new content before it is in place.
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        return SystemError("cannot create a temporary file for", m_target, error);
    }
    return TStatus::Ok();
}

TStatus TAtomicFileWriter::Write(const void* bytes, size_t count)
{
    if (m_fd < 0)
        return TError{"no file is being written"};
    TFaultPlan& plan = FaultPlan();
    const int index = plan.WritesSeen++;
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    if ((plan.Fault == TWriteFault::Write || plan.Fault == TWriteFault::DiskFull) &&
        plan.WriteIndex == index) {
        const bool full = plan.Fault == TWriteFault::DiskFull;
        plan.Fault = TWriteFault::None;
        if (full && count > 1) {
            // Part of the bytes reaches the file before the disk is full.
            const ssize_t n = ::pwrite(m_fd, p, count / 2, off_t(m_written));
            (void)n;
        }
        return SystemError("cannot write", m_temporary, full ? ENOSPC : EIO);
    }
    // Each write starts where the bytes before it ended, so that a retry after
    // a partial write puts the same bytes in the same place.
    while (done < count) {
        const ssize_t n = ::pwrite(m_fd, p + done, count - done, off_t(m_written + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return SystemError("cannot write", m_temporary, n < 0 ? errno : ENOSPC);
        done += size_t(n);
    }
    m_written += count;
    return TStatus::Ok();
}

TStatus TAtomicFileWriter::PatchAt(uint64_t offset, const void* bytes, size_t count)
{
    if (m_fd < 0)
        return TError{"no file is being written"};
    if (offset > m_written || count > m_written - offset)
        return TError{"a patch of " + std::to_string(count) + " bytes at " + std::to_string(offset) +
                      " lies outside the bytes written"};
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(m_fd, p + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return SystemError("cannot write", m_temporary, n < 0 ? errno : ENOSPC);
        done += size_t(n);
    }
    return TStatus::Ok();
}

TStatus TAtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return TError{"no file is being written"};
    errno = 0;
    // Keep the mode of the file replaced; a new file gets the usual mode.
    struct stat old;
    mode_t mode = 0666;
    if (::stat(m_target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    // Bytes of a failed write beyond the end stay out of the file.
    const bool flushNow = !CommitsFlushLater();
    if (::ftruncate(m_fd, off_t(m_written)) != 0 || FaultHits(TWriteFault::Flush) ||
        (flushNow && ::fsync(m_fd) != 0)) {
        const int error = errno ? errno : EIO;
        TError failure = SystemError("cannot flush", m_temporary, error);
        Abandon();
        return failure;
    }
    // Flushed later: the system starts writing the file now, so that little is left for that flush.
    if (!flushNow)
        (void)::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::fchmod(m_fd, mode);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) {
        TError failure = SystemError("cannot flush", m_temporary, errno);
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return failure;
    }
    if (FaultHits(TWriteFault::Rename) || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        TError failure = SystemError("cannot replace", m_target, errno ? errno : EACCES);
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return failure;
    }
    m_temporary.clear();
    if (!flushNow)
        return TStatus::Ok();
    // The rename itself reaches the disk with the folder.
    const size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : m_target.substr(0, slash + 1);
    (void)FlushToDisk(folder, true);
    return TStatus::Ok();
}

TStatus FlushToDisk(const std::string& path, bool folder)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0 && errno == EACCES && !folder)
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return folder && errno == EACCES ? TStatus::Ok() : TStatus(SystemError("cannot open", path, errno));
    const int synced = ::fsync(fd);
    const int error = errno;
    if (::close(fd) != 0 && synced == 0)
        return SystemError("cannot flush", path, errno);
    if (synced != 0)
        return SystemError("cannot flush", path, error);
    return TStatus::Ok();
}

void TAtomicFileWriter::Abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace host
