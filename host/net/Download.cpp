/*
 * Passes downloads, address checks and signature checks on to a table of functions taken from a
 * separately loaded module, and does the copying of a signed download itself. Without that table a
 * download reports an error and both checks answer false. VerifyDownload reads the source once,
 * sending the same bytes to a private copy and to memory, then has the signature checked over the
 * bytes in memory. The path it returns goes to RemoveVerifiedCopy once the copy has served.
 */
#include "host/net/Download.h"

#include "host/base/OwnModule.h"
#include "host/net/NetModule.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// libcurl and OpenSSL (with Kerberos, LDAP, GnuTLS… behind them) are loaded only when the program
// first needs the network or a signature: a start that needs neither does not pay for them.
const TNetModule* NetModule()
{
    // The static keeps the first outcome for the life of the process, a null one too: a module
    // that failed to load is not tried again.
    static const TNetModule* const module = [] {
        const auto entry =
            reinterpret_cast<TNetModuleEntry>(OwnModuleSymbol("corvalen-net.so", "CorvalenNetModule"));
        const TNetModule* got = entry ? entry() : nullptr;
        return got && got->Version == NetModuleVersion ? got : nullptr;
    }();
    return module;
}

bool SignatureHolds(const std::string& data, std::string_view signature, std::string_view publicKey)
{
    const TNetModule* module = NetModule();
    return module && module->SignatureHolds(data, signature, publicKey);
}

} // namespace

TStatus DownloadUrlToFile(const TDownloadRequest& request, TDownloadProgress& progress)
{
    const TNetModule* module = NetModule();
    if (!module)
        return TError{"the network module corvalen-net.so is missing beside the program"};
    return module->DownloadUrlToFile(request, progress);
}

bool IsHttpsUrlOnHost(std::string_view url, std::string_view host)
{
    const TNetModule* module = NetModule();
    return module && module->IsHttpsUrlOnHost(url, host);
}

TResult<std::string> VerifyDownload(const std::string& path, std::string_view signature,
                                    std::string_view publicKey)
{
    const int source = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return TError{"cannot read " + path + ": " + std::strerror(errno)};
    struct stat info {};
    // The type is asked of the open descriptor, not of the path, so it describes the very file
    // read below even if the path is replaced meanwhile.
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(source);
        return TError{path + " is not a regular file"};
    }
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "corvalen-verified-XXXXXX").string();
    if (error || !::mkdtemp(folder.data())) {
        ::close(source);
        return TError{"cannot make a private folder for " + path};
    }
    const std::string copyPath = folder + "/" + std::filesystem::path(path).filename().string();
    const int copy = ::open(copyPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::string data;
    bool copied = copy >= 0;
    char block[65536];
    while (copied) {
        const ssize_t n = ::read(source, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            copied = false;
        if (n <= 0)
            break;
        data.append(block, size_t(n));
        // A write may take less than it was given: of 65536 bytes it may take 40000, and the next
        // turn writes the other 25536. A result of 0 counts as a failure, so the loop cannot spin.
        for (ssize_t done = 0; copied && done < n;) {
            const ssize_t w = ::write(copy, block + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            copied = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    ::close(source);
    if (copy >= 0)
        ::close(copy);
    if (!copied) {
        // Also right when the copy could not be created: the unlink then finds nothing and the
        // empty folder still goes.
        RemoveVerifiedCopy(copyPath);
        return TError{"cannot copy " + path};
    }
    if (!SignatureHolds(data, signature, publicKey)) {
        RemoveVerifiedCopy(copyPath);
        return TError{"the signature of " + path + " does not match"};
    }
    return copyPath;
}

void RemoveVerifiedCopy(const std::string& copyPath)
{
    ::unlink(copyPath.c_str());
    ::rmdir(std::filesystem::path(copyPath).parent_path().c_str());
}

} // namespace host
