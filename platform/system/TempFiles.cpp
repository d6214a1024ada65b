/*
 * Chooses the temporary folder, hands out names in it and cleans it up. The folder is worked out
 * on first use and kept in a static slot, where an empty string means not yet known; the name
 * counter is a second static beside it. Names starting with "~Crv" are the ones CleanTempFolder
 * removes, so the prefix ties naming and cleaning together.
 */
#include "platform/system/TempFiles.h"

#include "platform/system/AppFolders.h"
#include "platform/system/RunningInstances.h"

#include "host/shell/Files.h"
#include "host/shell/Folders.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

static std::u16string& TempFolderSlot()
{
    static std::u16string folder;
    return folder;
}

static int& TempCounter()
{
    static int counter = 0;
    return counter;
}

std::u16string LocalTempFolder()
{
    return AddTrailingBackslash(FromNativePath(host::CacheHomeFolder())) + u"Corvalen/Temp/";
}

void UseLocalTempFolder()
{
    const std::u16string folder = LocalTempFolder();
    host::MakeFolders(ToNativePath(RemoveTrailingBackslash(folder)), true);
    // Filling the slot makes GetTempFolder return this folder from now on, even if another was
    // chosen before. Names already handed out keep their old path.
    TempFolderSlot() = folder;
}

std::u16string GetTempFolder()
{
    std::u16string& folder = TempFolderSlot();
    if (!folder.empty())
        return folder;
    std::u16string candidate;
    if (IsPortableMode())
        candidate = GetAppFolder(TAppFolder::UserData) + u"Temp/";
    else
        candidate = LocalTempFolder();
    host::MakeFolders(ToNativePath(RemoveTrailingBackslash(candidate)), true);
    // The folder itself is checked, not the result of making it; if it is not there, the documents
    // folder serves instead and is remembered likewise.
    if (!FolderExists(candidate))
        candidate = GetSpecialFolderPath(TSpecialFolder::Documents);
    folder = candidate;
    return folder;
}

void ResetTempFolder()
{
    TempFolderSlot().clear();
    TempCounter() = 0;
}

static std::u16string NextName(std::u16string_view prefix, std::u16string_view suffix)
{
    const std::u16string folder = GetTempFolder();
    for (;;) {
        // The counter rises even when the name is taken: if "~Crv5.tmp" exists, the result is
        // "~Crv6.tmp" and the next call starts at 7. No file is created here.
        const std::string number = std::to_string(TempCounter()++);
        std::u16string path =
            folder + std::u16string(prefix) + FromNativePath(number) + std::u16string(suffix);
        if (!PathExists(path))
            return path;
    }
}

std::u16string NewTempFileName(std::u16string_view suffix)
{
    return NextName(u"~Crv", suffix);
}

std::u16string NewTempFileNameFor(TTempPurpose purpose)
{
    // The order must follow the values of TTempPurpose. The ".cvb" entry must also match the
    // suffix that CleanTempFolder spares at start-up.
    static const char16_t* const Suffixes[] = {u".tmp", u".cvb", u".rtf", u".bmp"};
    const int index = int(purpose);
    return NewTempFileName(index >= 0 && index < 4 ? Suffixes[index] : u".tmp");
}

std::u16string NewPlainTempFileName(std::u16string_view suffix)
{
    // Without the tilde these files are not matched by CleanTempFolder and stay until something
    // else removes them.
    return NextName(u"Crv", suffix);
}

std::u16string CreateTempSubfolder()
{
    const std::u16string folder = GetTempFolder();
    // The numbers start at 0 on every call and do not touch the shared counter.
    for (int n = 0; n < 1000000; ++n) {
        const std::u16string path = folder + u"~Crv" + FromNativePath(std::to_string(n));
        if (PathExists(path))
            continue;
        if (host::MakeNewPrivateFolder(ToNativePath(path)))
            return path + u"/";
        // If the path exists now, someone else made it after the check above, and the next number
        // is tried. If it does not, the cause lies elsewhere and further numbers are not tried.
        if (!PathExists(path))
            return {};
    }
    return {};
}

bool TempFileUsable(std::u16string_view name)
{
    const std::string path = ToNativePath(GetTempFolder() + std::u16string(name));
    if (PathExists(FromNativePath(path)))
        return true;
    return host::CanCreateFile(path);
}

void CleanTempFolder(TTempCleanup when)
{
    // Other copies may use the same folder, and their files would be removed with the rest.
    if (IsAnotherInstanceRunning())
        return;
    std::error_code error;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(ToNativePath(GetTempFolder()), error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (name.rfind("~Crv", 0) != 0)
            continue;
        std::error_code kindError;
        // symlink_status does not follow links, so a link to a folder is not taken for a folder.
        const bool isFolder = fs::is_directory(fs::symlink_status(path, kindError));
        if (when == TTempCleanup::AtStart && !isFolder && path.extension() == ".cvb")
            continue;
        doomed.push_back(path);
    }
    // Removal waits until the walk has ended, so the folder does not change under the iterator. An
    // entry that cannot be removed does not stop the others.
    for (const fs::path& path : doomed) {
        std::error_code removeError;
        fs::remove_all(path, removeError);
    }
}

} // namespace platform
