/*
 * Wraps the system's file calls so that callers get whole contents, a status or a plain yes or no.
 * Reads and writes through descriptors go on after short transfers and interrupted calls, and a
 * read that fails midway yields nothing instead of a part. Replacing a file is handed to the
 * atomic writer, while the private write goes straight to the named file. Descriptors given out by
 * the opening function belong to the caller, who gives them back through the closing one.
 */
#include "host/shell/Files.h"

#include "host/shell/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

// Reads a whole file into a string or a byte vector made the file's size at once;
// a file that grows while it is read is read to its end all the same.
template <typename TBuffer> static std::optional<TBuffer> ReadWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    TBuffer buffer;
    struct stat info;
    // The size is only a first guess. Files that report 0, as many under /proc do, are read wholly
    // through the chunks below.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        buffer.resize(size_t(info.st_size));
    size_t used = 0;
    for (;;) {
        ssize_t got = 0;
        // With a reported size of 10 and 15 bytes really there, the first read fills the 10, the
        // next brings 5 through the local chunk, and the last returns 0 and ends the loop.
        if (used < buffer.size()) {
            got = ::read(fd, buffer.data() + used, buffer.size() - used);
        } else {
            char more[65536];
            got = ::read(fd, more, sizeof(more));
            if (got > 0)
                buffer.insert(buffer.end(), more, more + got);
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Opening a folder read-only succeeds, but reading it fails, so a folder ends up here.
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        used += size_t(got);
    }
    ::close(fd);
    // Cuts off the unused tail when the file turned out shorter than its reported size.
    buffer.resize(used);
    return buffer;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path)
{
    return ReadWholeFile<std::vector<uint8_t>>(path);
}

std::optional<std::string> ReadFileString(const std::string& path)
{
    return ReadWholeFile<std::string>(path);
}

bool SameFileContents(const std::string& first, const std::string& second)
{
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    if (!a || !b)
        return false;
    std::vector<char> bufferA(65536);
    std::vector<char> bufferB(65536);
    for (;;) {
        a.read(bufferA.data(), std::streamsize(bufferA.size()));
        b.read(bufferB.data(), std::streamsize(bufferB.size()));
        const std::streamsize got = a.gcount();
        if (got != b.gcount() || !std::equal(bufferA.begin(), bufferA.begin() + got, bufferB.begin()))
            return false;
        // A short block means the end or an error, and only the end on both sides counts as equal.
        // Files of exactly 65536 bytes take a second round, in which both reads return 0.
        if (got < std::streamsize(bufferA.size()))
            return a.eof() && b.eof() && !a.bad() && !b.bad();
    }
}

TStatus ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    TAtomicFileWriter writer;
    // Commit is reached only after Begin and Write have succeeded; an earlier failure returns its
    // own status.
    if (TStatus begun = writer.Begin(path); !begun)
        return begun;
    if (TStatus written = writer.Write(bytes.data(), bytes.size()); !written)
        return written;
    return writer.Commit();
}

bool CanCreateFile(const std::string& path)
{
    // O_EXCL fails on a taken name, so an existing file is neither opened nor removed by this
    // probe.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(path.c_str());
    return true;
}

bool MakeNewPrivateFolder(const std::string& path)
{
    return ::mkdir(path.c_str(), 0700) == 0;
}

// Reads errno, so it must be called before any other system call can change it.
static TError SystemError(const std::string& what, const std::string& path)
{
    return TError{what + " \"" + path + "\": " + std::strerror(errno)};
}

TStatus WritePrivateFile(const std::string& path, const uint8_t* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return SystemError("cannot create", path);
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // The message is built before the close, which could overwrite errno.
            TError error = SystemError("cannot write", path);
            ::close(fd);
            return error;
        }
        done += size_t(put);
    }
    // Some file systems report a failed write only at the close, so its result counts too.
    if (::close(fd) != 0)
        return SystemError("cannot write", path);
    return {};
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors say that the flag or the call is unsupported; others, such as a taken
    // name, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link fails on a taken name just the same.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

bool RemoveFile(const std::string& path)
{
    struct stat info;
    // lstat looks at the link itself, so a link to a folder counts as a file and only the link is
    // removed.
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0;
}

int OpenForReading(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    // The check is made on the open descriptor, so it concerns the very file that will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::vector<uint8_t>> ReadDescriptorBytes(int fileDescriptor)
{
    struct stat info;
    if (fileDescriptor < 0 || ::fstat(fileDescriptor, &info) != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(size_t(std::max<off_t>(info.st_size, 0)));
    size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(used + 65536);
        // pread takes its own offset and leaves the descriptor's position alone. Once the buffer
        // is full it grows by 65536 so that the end can be seen: a 10-byte file is read, the next
        // read returns 0, and the result is cut back to 10.
        const ssize_t got = ::pread(fileDescriptor, bytes.data() + used, bytes.size() - used, off_t(used));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        used += size_t(got);
    }
    bytes.resize(used);
    return bytes;
}

void CloseDescriptor(int fileDescriptor)
{
    if (fileDescriptor >= 0)
        ::close(fileDescriptor);
}

bool RewindFileDescriptor(int fileDescriptor)
{
    return ::lseek(fileDescriptor, 0, SEEK_SET) == 0;
}

int ProcessId()
{
    return int(::getpid());
}

} // namespace host
