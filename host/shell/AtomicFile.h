#pragma once

#include "host/base/TResult.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

/// Writes a file's new content as a stream and puts it in place in one step: the
/// bytes go to a temporary file beside the target (made exclusively, owner-only),
/// which Commit flushes to the disk, gives the old file's mode (or the usual mode
/// of a new file) and renames over the target. Until then the target is untouched;
/// a writer abandoned or destroyed without Commit deletes its temporary file. A
/// symbolic link stays: the file it names is replaced.
class TAtomicFileWriter {
public:
    TAtomicFileWriter() = default;
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    /// Makes the temporary file for `path`; an open writer is abandoned first.
    TStatus Begin(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }

    /// Appends bytes after those written so far. On failure nothing counts as
    /// written: calling Write again with the same bytes retries from the same
    /// place, over whatever part of them reached the file.
    TStatus Write(const void* bytes, size_t count);
    /// Bytes written so far.
    uint64_t Written() const { return m_written; }
    /// Rewrites bytes already written, from `offset` (the range must lie inside them).
    TStatus PatchAt(uint64_t offset, const void* bytes, size_t count);

    /// Flushes, sets the mode and renames over the target; on failure the
    /// temporary file is deleted and the target stays as it was.
    TStatus Commit();
    /// Deletes the temporary file; the target stays as it was.
    void Abandon();

    /// The file the writer will replace (a link's target) and its temporary file.
    const std::string& TargetPath() const { return m_target; }
    const std::string& TemporaryPath() const { return m_temporary; }

private:
    int m_fd = -1;
    uint64_t m_written = 0;
    std::string m_target;
    std::string m_temporary;
};

/// While on, `TAtomicFileWriter::Commit` leaves flushing to the disk to its caller, who flushes a whole
/// series of files at once (a batch of conversions, at its end): a target is still replaced
/// whole or not at all when the program stops, but only that flush makes it outlast a power cut. Off by
/// default: each commit flushes its file and its folder.
void SetCommitsFlushLater(bool later);
bool CommitsFlushLater();
/// Flushes one file or folder (`folder`) to the disk; the error when the system cannot open it or
/// reports a failed write-back. A file only its owner may write is opened for writing; a folder that
/// may not be read cannot be flushed on its own and is left to the system (no error).
TStatus FlushToDisk(const std::string& path, bool folder);

/// Where a test makes an atomic write fail.
enum class TWriteFault : uint8_t {
    None,
    Create,   // the temporary file cannot be made
    Write,    // a write fails before any byte reaches the file
    DiskFull, // a write stores part of its bytes, then the disk is full
    Flush,    // flushing to the disk fails
    Rename,   // the rename over the target fails
};

/// Test seam: the next atomic write meets `fault`; for Write and DiskFull, at
/// the write call numbered `writeIndex` (0 the first since Begin) of the file. The fault
/// happens once and the plan is forgotten.
void InjectWriteFault(TWriteFault fault, int writeIndex = 0);
void ClearWriteFault();

} // namespace host
