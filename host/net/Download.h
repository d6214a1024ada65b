#pragma once

// Files fetched over HTTPS, and the check of a signed download before anything uses it.

#include "host/base/TResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace host {

/// One file to fetch. Only "https://" addresses are fetched (redirects too), with the server's
/// certificate and host name checked; nothing is ever sent in the clear.
struct TDownloadRequest {
    std::string Url;
    std::string TargetPath;
    /// The largest file the caller accepts: a longer announced length or body fails the download.
    uint64_t MaxBytes = 0;
    /// A file of certificates trusted besides the system's own (empty: the system's only).
    std::string ExtraCaFile;
    /// Called after each block written with the bytes received so far and the announced total
    /// (0 when the server gave none); false stops the download (`Cancelled`).
    std::function<bool(uint64_t received, uint64_t total)> Progress;
    long ConnectTimeoutSeconds = 30;
    /// The transfer stops when fewer than 1 byte a second arrive for this long.
    long StallSeconds = 60;
    std::string UserAgent = "Traitement de texte Corvalen";
};

/// What one attempt leaves for the next: the part of the file already written and the entity
/// tag the server gave it. The next attempt resumes only when the server answers 206 for that
/// same tag; any other answer starts the file over.
struct TDownloadProgress {
    uint64_t Received = 0;
    std::string EntityTag;
    bool Cancelled = false;
    bool Complete = false;
};

/// One attempt at `request`, resuming from `progress` when it holds a part of the file. On
/// failure the part received stays in the target file for a later attempt (the caller deletes
/// it when it gives up); on success `progress.Complete` is set.
TStatus DownloadUrlToFile(const TDownloadRequest& request, TDownloadProgress& progress);

/// True when `url` is an https address on `host` exactly (no user part, any port).
bool IsHttpsUrlOnHost(std::string_view url, std::string_view host);

/// Copies `path` (a regular file, never through a link) into a new folder only the user can
/// reach, checks the copy against the detached Ed25519 `signature` (64 bytes) with the raw
/// 32-byte `publicKey`, and gives the copy's path: whoever installs or runs the download uses
/// that copy, which no other user can swap after the check. A bad signature removes the copy.
TResult<std::string> VerifyDownload(const std::string& path, std::string_view signature,
                                    std::string_view publicKey);

/// Removes the copy `VerifyDownload` gave, and its folder.
void RemoveVerifiedCopy(const std::string& copyPath);

} // namespace host
