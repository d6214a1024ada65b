/*
 * Fills a record from one statx call, which can report a birth time where plain stat cannot.
 */
#include "host/shell/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace host {

bool QueryFileInfo(const std::string& path, TFileInfo* info)
{
    struct statx data;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &data) != 0)
        return false;
    info->IsFolder = S_ISDIR(data.stx_mode);
    info->Size = data.stx_size;
    info->ModifiedUnix = data.stx_mtime.tv_sec;
    // The mask tells whether the file system really supplied a birth time.
    info->CreatedUnix = (data.stx_mask & STATX_BTIME) ? data.stx_btime.tv_sec : data.stx_ctime.tv_sec;
    return true;
}

} // namespace host
