#include "host/base/OwnModule.h"

#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

std::string ProgramFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || size_t(length) >= path.size())
        return {};
    path.resize(size_t(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A module is trusted like the program beside it: a regular file (not a link that could lead
// elsewhere) owned by the program's owner or the administrator, that no one may change who could not
// change the program itself.
bool MayLoad(const std::string& path)
{
    struct stat module {};
    struct stat program {};
    if (::lstat(path.c_str(), &module) != 0 || !S_ISREG(module.st_mode) ||
        ::stat("/proc/self/exe", &program) != 0)
        return false;
    if (module.st_uid != 0 && module.st_uid != program.st_uid)
        return false;
    if (module.st_mode & S_IWOTH)
        return false;
    return !(module.st_mode & S_IWGRP) || ((program.st_mode & S_IWGRP) && module.st_gid == program.st_gid);
}

void* Load(const char* fileName)
{
    const std::string name(fileName);
    if (name.empty() || name.find('/') != std::string::npos)
        return nullptr;
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return nullptr;
    const std::string path = folder + "/" + name;
    if (!MayLoad(path))
        return nullptr;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        std::fprintf(stderr, "corvalen: %s\n", ::dlerror());
    return handle;
}

} // namespace

void* OwnModuleSymbol(const char* fileName, const char* symbol)
{
    static std::mutex lock;
    static std::map<std::string, void*> loaded;
    const std::lock_guard<std::mutex> hold(lock);
    auto found = loaded.find(fileName);
    if (found == loaded.end())
        found = loaded.emplace(fileName, Load(fileName)).first;
    return found->second ? ::dlsym(found->second, symbol) : nullptr;
}

} // namespace host
