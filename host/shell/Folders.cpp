/*
 * Works out the user's standard folders from environment variables, with fixed places under the
 * home folder or /tmp as fallbacks, and creates folder chains on request. The home folder and the
 * user's names can also come from the password database. Values are looked up anew on each call,
 * and an unset variable is treated like an empty one.
 */
#include "host/shell/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host {

static std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

static std::string WithoutTrailingSlash(std::string path)
{
    // The size test keeps "/" itself from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// XDG says a relative value is invalid and must be ignored.
static std::string XdgFolder(const char* variable, const char* fallbackUnderHome)
{
    const std::string value = Environment(variable);
    if (!value.empty() && value.front() == '/')
        return WithoutTrailingSlash(value);
    return HomeFolder() + fallbackUnderHome;
}

std::string HomeFolder()
{
    const std::string home = Environment("HOME");
    if (!home.empty())
        return WithoutTrailingSlash(home);
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return WithoutTrailingSlash(found->pw_dir);
    return "/";
}

std::string ConfigHomeFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string DataHomeFolder()
{
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string CacheHomeFolder()
{
    return XdgFolder("XDG_CACHE_HOME", "/.cache");
}

std::string RuntimeFolder()
{
    const std::string value = Environment("XDG_RUNTIME_DIR");
    // There is no fallback here: an empty result tells the caller to choose another place.
    return !value.empty() && value.front() == '/' ? WithoutTrailingSlash(value) : std::string();
}

std::string SystemTempFolder()
{
    const std::string value = Environment("TMPDIR");
    if (!value.empty() && value.front() == '/')
        return WithoutTrailingSlash(value);
    return "/tmp";
}

bool MakeFolders(const std::string& path, bool ownerOnly)
{
    if (path.empty())
        return false;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // Parents are made first, by recursion. For "/a/b/c" with only "/a" present, the call for
    // "/a/b" finds "/a", makes "b", and then "c" follows.
    const size_t slash = WithoutTrailingSlash(path).rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), ownerOnly))
        return false;
    // Another process may make the folder after the first check, so EEXIST is accepted and the
    // last stat decides whether it is a folder.
    if (::mkdir(path.c_str(), ownerOnly ? 0700 : 0777) != 0 && errno != EEXIST)
        return false;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The strings of the entry point into the buffer, so the caller must keep the buffer alive and
// unchanged while using them.
static bool PasswordEntry(struct passwd* entry, std::vector<char>& buffer)
{
    struct passwd* found = nullptr;
    buffer.resize(16384);
    return ::getpwuid_r(::getuid(), entry, buffer.data(), buffer.size(), &found) == 0 && found;
}

std::string LoginName()
{
    struct passwd entry;
    std::vector<char> buffer;
    if (PasswordEntry(&entry, buffer) && entry.pw_name)
        return entry.pw_name;
    return Environment("USER");
}

std::string UserFullName()
{
    struct passwd entry;
    std::vector<char> buffer;
    if (PasswordEntry(&entry, buffer) && entry.pw_gecos) {
        std::string gecos = entry.pw_gecos;
        // "Full Name,Room 5" gives "Full Name"; without a comma the whole text is kept.
        gecos = gecos.substr(0, gecos.find(','));
        if (!gecos.empty())
            return gecos;
    }
    return LoginName();
}

} // namespace host
