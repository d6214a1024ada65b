#include "platform/settings/PortablePaths.h"

#include "platform/system/AppFolders.h"
#include "platform/system/ProgramState.h"

#include <fstream>

namespace platform {

static bool StartsWith(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// True when the path lies on the program's medium; paths compare exactly.
static bool OnProgramDrive(std::u16string_view path)
{
    const std::u16string& drive = ProgramLocation().Drive;
    return !drive.empty() && StartsWith(path, drive) &&
           (path.size() == drive.size() || path[drive.size()] == u'/');
}

std::u16string EncodePortablePath(std::u16string_view path)
{
    const std::u16string user = GetAppFolder(TAppFolder::User);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
    // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
    if (StartsWith(path, user))
        return u"%" + std::u16string(path.substr(user.size()));
#pragma GCC diagnostic pop
    if (IsPortableMode() && !HasProgramState(ProgramState::SavingForInstall) && OnProgramDrive(path))
        return u"%%" + std::u16string(path.substr(ProgramLocation().Drive.size()));
    return std::u16string(path);
}

std::u16string DecodePortablePath(std::u16string_view text)
{
    if (StartsWith(text, u"%%"))
        return ProgramLocation().Drive + std::u16string(text.substr(2));
    if (StartsWith(text, u"%"))
        return GetAppFolder(TAppFolder::User) + std::u16string(text.substr(1));
    return std::u16string(text);
}

void FixPortableDrive(std::u16string& path)
{
    if (!IsPortableMode() || path.empty() || OnProgramDrive(path) || PathExists(path))
        return;
    const std::u16string& drive = ProgramLocation().Drive;
    const size_t depth = SplitPathComponents(drive).size();
    if (depth == 0 || path.front() != u'/')
        return;
    // Skip as many components of the path as the mount point has.
    size_t at = 0;
    for (size_t component = 0; component < depth; ++component) {
        at = path.find(u'/', at + 1);
        if (at == std::u16string::npos)
            return;
    }
    const std::u16string moved = drive + path.substr(at);
    if (PathExists(moved))
        path = moved;
}

bool HasUtf8Bom(std::u16string_view fileName)
{
    std::ifstream in(ToNativePath(fileName), std::ios::binary);
    char bytes[3] = {};
    return in.read(bytes, 3) && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF';
}

} // namespace platform
