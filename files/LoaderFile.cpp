// Opening the file of a load: a read-write descriptor that holds a lock while
// the document is edited, read-only access, and copies of files in use.

#include "files/LoaderInternal.h"

#include "files/LoadContext.h"
#include "files/Services.h"

#include "platform/system/CommandLine.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/PathDisplay.h"
#include "platform/system/TempFiles.h"

#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/TDoc.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace model;

std::string DisplayFileName(std::u16string_view path)
{
    // Width is estimated at a flat 7 per UTF-16 unit, with no font consulted, so the limit of 420
    // passed below is reached at 60 units.
    const auto width = [](std::u16string_view text) {
        return int(text.size()) * 7;
    };
    return host::Utf16ToUtf8(platform::ShortenPathForDisplay(path, width, 420, false));
}

void ReportFileError(const char* format, std::u16string_view path)
{
    platform::ShowError(platform::FormatMessageText(format, DisplayFileName(path)));
}

/// Opens a regular file; a FIFO, a device or a folder is refused without
/// blocking on it. -1 with errno set on failure.
static int OpenRegularFile(const std::string& path, int access)
{
    // O_NONBLOCK lets the open of a FIFO return at once, and O_NOCTTY keeps a terminal from
    // becoming the controlling one. The file type can only be checked afterwards, on the
    // descriptor; a regular file then gets its blocking mode back.
    const int fd = ::open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno itself. EINVAL is none of the permission codes
        // OpenDocumentFile tests, so a folder or device gets no read-only attempt and is reported
        // with CannotOpen.
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

/// The lock an editing document holds on its file: another copy of the program
/// that asks for it meets a file in use. Readers that take no lock still read.
static bool LockForEditing(int fd)
{
    // The zeroed start and length, with SEEK_SET, cover the whole file however far it grows.
    // F_OFD_SETLK also requires l_pid to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The lock belongs to the open file description, so it lasts while doc.FileHandle stays open.
    // Only EAGAIN and EACCES mean that someone else holds it; on any other error, such as a file
    // system without locks, editing goes on without one.
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

/// Copies a file into a new owner-only temporary file; its path, or empty on failure.
static std::string CopyLockedFile(int source)
{
    const std::string target =
        host::Utf16ToUtf8(platform::NewTempFileNameFor(platform::TTempPurpose::Scratch));
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        return {};
    // A retry after a failed copy passes the same descriptor, whose offset the earlier attempt has
    // moved.
    bool ok = ::lseek(source, 0, SEEK_SET) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(source, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // A write may take fewer bytes than asked: if 65536 were read and 40000 written, the next
        // round writes 25536 from offset 40000.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    // Close comes first in the condition so that it runs even after a failed copy; its own error
    // also makes the copy count as failed.
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(target.c_str());
        return {};
    }
    return target;
}

// Each pass of the outer loop is one complete attempt, and only Retry starts another. On success
// doc.FileHandle owns the descriptor, and CloseLoadedFile later releases it along with any
// temporary copy.
bool OpenDocumentFile(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    const std::u16string& name = context.Options.FileName;
    const std::string path = host::Utf16ToUtf8(name);
    for (;;) {
        errno = 0;
        if (context.Options.Flags & OpeningFlag::ReadOnly) {
            const int fd = OpenRegularFile(path, O_RDONLY);
            if (fd >= 0) {
                doc.FileHandle = fd;
                doc.SetStateFlag(TStateFlag::ReadOnly, true);
                return true;
            }
        } else {
            int fd = OpenRegularFile(path, O_RDWR);
            if (fd >= 0) {
                if (LockForEditing(fd)) {
                    doc.FileHandle = fd;
                    return true;
                }
                // Another program edits the file: read a copy of it.
                const bool silent = doc.GetStateFlag(TStateFlag::CopySilently) ||
                                    doc.GetStateFlag(TStateFlag::LoadingForInsertion) ||
                                    platform::HasCommandLineSwitch(platform::TSwitch::ShutDown);
                if (!silent && platform::AskConfirmation(
                                   platform::FormatMessageText(LoaderText::FileInUse, DisplayFileName(name)),
                                   platform::TMessageKind::Confirmation, 0) == platform::ModalResult::No) {
                    ::close(fd);
                    return false;
                }
                // The original stays open through the retries, so each attempt copies the same
                // file even if its path is renamed meanwhile.
                for (;;) {
                    context.TemporaryCopy = CopyLockedFile(fd);
                    if (!context.TemporaryCopy.empty())
                        break;
                    const platform::ModalResult answer = platform::ShowMessageBox(
                        platform::FormatMessageText(LoaderText::CopyFailed, DisplayFileName(name)),
                        platform::TMessageKind::Error,
                        platform::MessageButtons::Retry | platform::MessageButtons::Cancel);
                    if (answer != platform::ModalResult::Retry) {
                        ::close(fd);
                        return false;
                    }
                }
                ::close(fd);
                fd = OpenRegularFile(context.TemporaryCopy, O_RDONLY);
                // TemporaryCopy stays set on this failure, so CloseLoadedFile can still delete the
                // copy.
                if (fd < 0)
                    return false;
                doc.FileHandle = fd;
                doc.SetStateFlag(TStateFlag::OpenedFromCopy, true);
                return true;
            }
            // errno still comes from the failed read-write open. A missing file gives ENOENT and
            // goes straight to the message below.
            if (errno == EACCES || errno == EPERM || errno == EROFS) {
                fd = OpenRegularFile(path, O_RDONLY);
                if (fd >= 0) {
                    doc.FileHandle = fd;
                    doc.SetStateFlag(TStateFlag::ReadOnly, true);
                    struct stat info;
                    // Records only files whose owner write bit is set although writing was
                    // refused: mode 0644 owned by another user is added, mode 0444 is not.
                    if (::fstat(fd, &info) == 0 && (info.st_mode & S_IWUSR))
                        Services().Shell().AddRefusedAccessFile(name);
                    return true;
                }
            }
        }
        // A file that is there but may not be read is not said to be missing.
        const bool refused = errno == EACCES || errno == EPERM;
        const platform::ModalResult answer = platform::ShowMessageBox(
            platform::FormatMessageText(refused ? LoaderText::CannotRead : LoaderText::CannotOpen,
                                        DisplayFileName(name)),
            platform::TMessageKind::Error,
            platform::MessageButtons::Retry | platform::MessageButtons::Cancel);
        if (answer != platform::ModalResult::Retry)
            return false;
    }
}

// With keepHandle the descriptor, and any lock on it, stays with the document. A temporary copy
// loses its name either way, but its contents remain readable through a descriptor still open.
void CloseLoadedFile(TLoadContext& context, bool keepHandle)
{
    TDoc& doc = context.Doc;
    context.Window.Close();
    if (!keepHandle && doc.FileHandle >= 0) {
        ::close(doc.FileHandle);
        // Marks the handle as gone, so a second call cannot close an unrelated descriptor that has
        // reused the number.
        doc.FileHandle = -1;
    }
    if (!context.TemporaryCopy.empty()) {
        ::unlink(context.TemporaryCopy.c_str());
        context.TemporaryCopy.clear();
    }
}

} // namespace files
