#pragma once

#include <cstdint>
#include <string>

namespace host {

/// What the file system says about one path.
struct TFileInfo {
    bool IsFolder = false;
    uint64_t Size = 0;
    /// Seconds since 1970-01-01 UTC.
    int64_t ModifiedUnix = 0;
    /// Birth time where the file system keeps one, else the time of the last status change.
    int64_t CreatedUnix = 0;
};

/// Fills `info` for an existing path (links followed); false when the path does not exist.
bool QueryFileInfo(const std::string& path, TFileInfo* info);

} // namespace host
