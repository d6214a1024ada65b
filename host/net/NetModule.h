#pragma once

// What the network module (built beside the program as "corvalen-net.so") gives the program.

#include "host/net/Download.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// Changes whenever the table below changes; the program refuses a module of another version.
constexpr uint32_t NetModuleVersion = 1;

struct TNetModule {
    uint32_t Version;
    TStatus (*DownloadUrlToFile)(const TDownloadRequest& request, TDownloadProgress& progress);
    bool (*IsHttpsUrlOnHost)(std::string_view url, std::string_view host);
    /// True when `signature` (64 bytes) is the Ed25519 signature of `data` by the raw 32-byte key.
    bool (*SignatureHolds)(const std::string& data, std::string_view signature, std::string_view publicKey);
};

/// The module's one entry point, `CorvalenNetModule`.
using TNetModuleEntry = const TNetModule* (*)();

} // namespace host
