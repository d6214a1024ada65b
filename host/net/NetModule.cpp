// The network module: downloads through libcurl and the check of signatures through OpenSSL, loaded
// beside the program the first time either is needed (see host/net/Download.cpp).

#include "host/net/NetModule.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// Global initialisation must happen once per process; downloads starting together on several
// threads wait here until the first has done it.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header values arrive with the space after the colon and the line's CR LF, which would spoil the
// comparison of entity tags.
std::string Trim(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin &&
           (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    // The casts matter: tolower is undefined for the negative values a plain char can hold.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// One request: what the headers of the final answer said, and the file the body goes to.
struct TAttempt {
    const TDownloadRequest* Request = nullptr;
    TDownloadProgress* Progress = nullptr;
    CURL* Handle = nullptr;
    // Offset asked for in the Range header; 0 asks for the whole file.
    uint64_t StartAt = 0;
    std::string EntityTag;
    // Stays -1 without a readable Content-Range, so it cannot match a requested offset.
    int64_t RangeStart = -1;
    // Set only once the target is open, cut to length and positioned.
    bool BodyStarted = false;
    bool RestartNeeded = false;
    // The callbacks' own reason for stopping, reported in preference to libcurl's general write
    // error.
    std::string Failure;
    uint64_t Total = 0;
    int File = -1;
};

// libcurl hands over one header line at a time, not null-terminated. Returning anything but the
// full size would abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto& attempt = *static_cast<TAttempt*>(user);
    const std::string_view line(data, size * count);
    if (StartsWithNoCase(line, "HTTP/")) {
        // A new answer (after a redirect or an interim one): forget the previous headers.
        attempt.EntityTag.clear();
        attempt.RangeStart = -1;
    } else if (StartsWithNoCase(line, "ETag:")) {
        std::string tag = Trim(line.substr(5));
        // A weak tag cannot validate a range.
        attempt.EntityTag = StartsWithNoCase(tag, "W/") ? std::string() : tag;
    } else if (StartsWithNoCase(line, "Content-Range:")) {
        const std::string value = Trim(line.substr(14));
        if (StartsWithNoCase(value, "bytes ")) {
            char* end = nullptr;
            const char* digits = value.c_str() + 6;
            errno = 0;
            const unsigned long long start = std::strtoull(digits, &end, 10);
            if (errno == 0 && end != digits && *end == '-')
                attempt.RangeStart = static_cast<int64_t>(start);
        }
    }
    return size * count;
}

// The first block of the body decides what the answer means for the file.
bool StartBody(TAttempt& attempt)
{
    long code = 0;
    curl_easy_getinfo(attempt.Handle, CURLINFO_RESPONSE_CODE, &code);
    curl_off_t length = -1;
    curl_easy_getinfo(attempt.Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    TDownloadProgress& progress = *attempt.Progress;
    uint64_t keep = 0;
    if (code == 206) {
        // A part is kept only if one was asked for, the tag is the one it came with, and the range
        // begins exactly where it ends. With 500 bytes held, an answer starting at 400 would put
        // its bytes in the wrong place.
        if (attempt.StartAt == 0 || attempt.EntityTag.empty() || attempt.EntityTag != progress.EntityTag ||
            attempt.RangeStart != static_cast<int64_t>(attempt.StartAt)) {
            attempt.RestartNeeded = true;
            return false;
        }
        keep = attempt.StartAt;
    } else if (code != 200) {
        attempt.Failure = "the server answered " + std::to_string(code);
        return false;
    }
    // The length of a 206 answer covers only the rest: 500 bytes kept and 500 announced give a
    // total of 1000. An unknown length gives 0.
    attempt.Total = length >= 0 ? keep + static_cast<uint64_t>(length) : 0;
    if (attempt.Total > attempt.Request->MaxBytes) {
        attempt.Failure = "the file is larger than " + std::to_string(attempt.Request->MaxBytes) + " bytes";
        return false;
    }
    // Opened without O_TRUNC because a resumed download still needs the part on disk; the
    // ftruncate below cuts the file to what is kept, which is nothing after a 200.
    attempt.File =
        ::open(attempt.Request->TargetPath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (attempt.File < 0) {
        attempt.Failure = "cannot write " + attempt.Request->TargetPath + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(attempt.File, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::ftruncate(attempt.File, off_t(keep)) != 0 || ::lseek(attempt.File, off_t(keep), SEEK_SET) < 0) {
        attempt.Failure = "cannot write " + attempt.Request->TargetPath;
        return false;
    }
    progress.Received = keep;
    // Recorded before any byte is written, so that an attempt broken off midway leaves the tag the
    // next one needs to resume.
    progress.EntityTag = attempt.EntityTag;
    attempt.BodyStarted = true;
    return true;
}

// Returning fewer bytes than were offered makes libcurl abort the transfer; RunAttempt then finds
// the cause in RestartNeeded, Cancelled or Failure.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto& attempt = *static_cast<TAttempt*>(user);
    const size_t bytes = size * count;
    if (!attempt.BodyStarted && !StartBody(attempt))
        return 0;
    TDownloadProgress& progress = *attempt.Progress;
    // Checked again at each block, since the length may not have been announced. With a limit of
    // 1000 and 900 received, a block of 200 is refused before any of it is written.
    if (progress.Received + bytes > attempt.Request->MaxBytes) {
        attempt.Failure = "the file is larger than " + std::to_string(attempt.Request->MaxBytes) + " bytes";
        return 0;
    }
    size_t written = 0;
    while (written < bytes) {
        const ssize_t n = ::write(attempt.File, data + written, bytes - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            attempt.Failure = "cannot write " + attempt.Request->TargetPath + ": " + std::strerror(errno);
            return 0;
        }
        written += size_t(n);
    }
    // Counted only when the whole block is on disk. If a write fails midway the file can be longer
    // than Received, and the size check in DownloadUrlToFile then starts it over.
    progress.Received += bytes;
    if (attempt.Request->Progress && !attempt.Request->Progress(progress.Received, attempt.Total)) {
        progress.Cancelled = true;
        return 0;
    }
    return bytes;
}

TStatus RunAttempt(const TDownloadRequest& request, TDownloadProgress& progress, uint64_t startAt,
                   bool& restart)
{
    TAttempt attempt;
    attempt.Request = &request;
    attempt.Progress = &progress;
    attempt.StartAt = startAt;
    CURL* curl = curl_easy_init();
    if (!curl)
        return TError{"cannot start a download"};
    attempt.Handle = curl;
    char errors[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    // If-Range asks for the rest only if the tag still matches, otherwise for the whole file with
    // a 200, which StartBody writes from the beginning.
    if (startAt > 0) {
        headers = curl_slist_append(headers, ("Range: bytes=" + std::to_string(startAt) + "-").c_str());
        headers = curl_slist_append(headers, ("If-Range: " + progress.EntityTag).c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // DownloadUrlToFile checks only the first address; this holds the redirects to https as well.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host; checking the chain alone would accept
    // a valid certificate of another site.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.ExtraCaFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.ExtraCaFile.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.UserAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.StallSeconds);
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable in a program
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &attempt);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &attempt);
    const CURLcode result = curl_easy_perform(curl);
    // An empty body never reaches the body callback: an empty file is still a file.
    if (result == CURLE_OK && !attempt.BodyStarted)
        (void)StartBody(attempt);
    restart = attempt.RestartNeeded;
    if (attempt.File >= 0)
        ::close(attempt.File);
    // libcurl does not copy the header list, so it must live until the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // The causes set by the callbacks come before the result code, because a stop they asked for
    // reaches it only as a write error.
    if (restart)
        return TError{"the server changed the file"};
    if (progress.Cancelled)
        return TError{"the download was cancelled"};
    if (!attempt.Failure.empty())
        return TError{attempt.Failure};
    if (result != CURLE_OK)
        return TError{std::string(errors[0] ? errors : curl_easy_strerror(result))};
    // Without an announced length Total is 0, and libcurl's own result decides whether the file is
    // whole.
    if (attempt.Total != 0 && progress.Received != attempt.Total)
        return TError{"the download ended early"};
    progress.Complete = true;
    return TStatus::Ok();
}

// Download.h declares a function of this name in the enclosing namespace; without this line the
// call below would mean that one instead of the one defined here.
bool IsHttpsUrlOnHost(std::string_view url, std::string_view host);

TStatus DownloadUrlToFile(const TDownloadRequest& request, TDownloadProgress& progress)
{
    // An empty host accepts whatever host the address names.
    if (!IsHttpsUrlOnHost(request.Url, {}))
        return TError{"only https addresses are downloaded: " + request.Url};
    InitCurlOnce();
    progress.Cancelled = false;
    progress.Complete = false;
    uint64_t startAt = 0;
    if (progress.Received > 0 && !progress.EntityTag.empty()) {
        struct stat info {};
        // The part on disk must be exactly as long as recorded: with 500 bytes received but 300 in
        // the file, the download starts from 0. lstat makes a link fail the test.
        if (::lstat(request.TargetPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            uint64_t(info.st_size) == progress.Received)
            startAt = progress.Received;
    }
    bool restart = false;
    TStatus status = RunAttempt(request, progress, startAt, restart);
    if (restart) {
        // The part received belongs to another version of the file: start it over.
        progress.Received = 0;
        progress.EntityTag.clear();
        // Starting at 0 sends no Range header. Should the server ask for a restart again, its
        // error is returned and there is no third attempt.
        status = RunAttempt(request, progress, 0, restart);
    }
    return status;
}

// Uses libcurl's own parser, so the address is read here as the transfer will read it. Once a step
// fails the later ones are skipped, and their pointers stay null, which curl_free accepts.
bool IsHttpsUrlOnHost(std::string_view url, std::string_view host)
{
    CURLU* parsed = curl_url();
    if (!parsed)
        return false;
    bool ok = curl_url_set(parsed, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* name = nullptr;
    char* user = nullptr;
    ok = ok && curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
         std::string_view(scheme) == "https";
    // Text before an @ can look like a host name while the connection goes to what follows it, so
    // only an address without a user part passes.
    ok = ok && curl_url_get(parsed, CURLUPART_USER, &user, 0) == CURLUE_NO_USER;
    ok = ok && curl_url_get(parsed, CURLUPART_HOST, &name, 0) == CURLUE_OK && name[0] != '\0';
    if (ok && !host.empty()) {
        const std::string_view got(name);
        // Comparing the sizes first keeps the index inside both names and refuses a host that
        // merely begins with the expected one.
        ok = got.size() == host.size();
        for (size_t i = 0; ok && i < got.size(); ++i)
            ok = std::tolower(static_cast<unsigned char>(got[i])) ==
                 std::tolower(static_cast<unsigned char>(host[i]));
    }
    curl_free(scheme);
    curl_free(name);
    curl_free(user);
    curl_url_cleanup(parsed);
    return ok;
}

bool SignatureHolds(const std::string& data, std::string_view signature, std::string_view publicKey)
{
    // The calls below read 64 and 32 bytes through bare pointers, so other sizes must be refused
    // first.
    if (signature.size() != 64 || publicKey.size() != 32)
        return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(publicKey.data()), 32);
    if (!key)
        return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing and takes the data in one call. Only
    // 1 means a match; errors can be negative, which a plain truth test would accept.
    bool holds = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
                 EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()), 64,
                                  reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return holds;
}

// The order must follow the fields of TNetModule. The names mean the functions of this unnamed
// namespace, not those declared in Download.h.
constexpr TNetModule Module{NetModuleVersion, DownloadUrlToFile, IsHttpsUrlOnHost, SignatureHolds};

} // namespace
} // namespace host

// C linkage keeps the symbol's name as the program looks it up, and default visibility exports it
// even if the build hides symbols. The table is static, so the caller does not free it.
extern "C" __attribute__((visibility("default"))) const host::TNetModule* CorvalenNetModule()
{
    return &host::Module;
}
