/*
 * Works out where the program keeps its files and supplies the path, folder and drive helpers
 * built around that. Program folders derive from the program location, which is detected once;
 * portable mode moves the main ones into the program's own folder. GetAppFolder computes, creates
 * and caches a folder on first request, so a change of location or user folder shows only after
 * ResetAppFolders. Paths are UTF-16 with '/' separators here and are converted to bytes at the
 * file system boundary. The location, folder cache, directory stack and removable-drive answers
 * are process-wide.
 */
#include "platform/system/AppFolders.h"

#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TSysData.h"

#include "host/base/Utf.h"
#include "host/shell/Drives.h"
#include "host/shell/Folders.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

std::string ToNativePath(std::u16string_view path)
{
    return host::Utf16ToUtf8(path);
}

std::u16string FromNativePath(std::string_view path)
{
    return host::Utf8ToUtf16(path);
}

static std::u16string Native(const std::string& path)
{
    return FromNativePath(path);
}

// An empty slot means not detected yet; SetProgramLocation can fill it first, and then detection
// never runs.
static std::optional<TProgramLocation>& LocationSlot()
{
    static std::optional<TProgramLocation> location;
    return location;
}

static TProgramLocation DetectProgramLocation()
{
    TProgramLocation location;
    const std::string path = host::ProgramFilePath();
    location.Path = Native(path);
    const size_t slash = path.rfind('/');
    // Keeps the slash: "/opt/app/prog" gives "/opt/app/". A path without any slash falls back to
    // the root.
    const std::string folder = slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1);
    location.Folder = Native(folder);
    std::string drive = host::MountRootOf(folder);
    if (drive == "/")
        drive.clear();
    location.Drive = Native(drive);
    location.Portable = host::DriveTypeOf(folder) == host::TDriveType::Removable;
    return location;
}

const TProgramLocation& ProgramLocation()
{
    if (!LocationSlot())
        LocationSlot() = DetectProgramLocation();
    return *LocationSlot();
}

void SetProgramLocation(const TProgramLocation& location)
{
    // The location is replaced before the cache is cleared, so the next GetAppFolder call computes
    // from the new one.
    LocationSlot() = location;
    ResetAppFolders();
}

static std::array<std::u16string, 6>& FolderCache()
{
    // One slot for each TAppFolder value, indexed by that value. A new kind needs a larger array,
    // or GetAppFolder answers it with an empty path.
    static std::array<std::u16string, 6> cache;
    return cache;
}

void ResetAppFolders()
{
    for (std::u16string& folder : FolderCache())
        folder.clear();
}

std::u16string AddTrailingBackslash(std::u16string_view path)
{
    std::u16string out(path);
    if (out.empty() || out.back() != u'/')
        out.push_back(u'/');
    return out;
}

std::u16string RemoveTrailingBackslash(std::u16string_view path)
{
    std::u16string out(path);
    // Stops at one character so that the root "/" survives; "/a//" becomes "/a".
    while (out.size() > 1 && out.back() == u'/')
        out.pop_back();
    return out;
}

static std::u16string ComputeAppFolder(TAppFolder kind)
{
    const TProgramLocation& program = ProgramLocation();
    switch (kind) {
    case TAppFolder::Common:
        if (program.Portable)
            return program.Folder;
        return AddTrailingBackslash(Native(host::DataHomeFolder())) + u"Corvalen/";
    case TAppFolder::CommonHidden:
        // Going through GetAppFolder rather than ComputeAppFolder creates and caches the parent
        // too, and makes the subfolder follow portable mode.
        return GetAppFolder(TAppFolder::Common) + u"Hidden/";
    case TAppFolder::CommonPublic:
        return GetAppFolder(TAppFolder::Common) + u"Public/";
    case TAppFolder::UserData:
        if (program.Portable)
            return program.Folder;
        return AddTrailingBackslash(Native(host::ConfigHomeFolder())) + u"Corvalen/";
    case TAppFolder::User: {
        if (program.Portable)
            return program.Folder;
        const std::u16string recorded = FromNativePath(SystemData().ReadTag(TSysData::UserFolderTag));
        // A recorded folder counts only when it is absolute and already exists. Otherwise the
        // default is used, since GetAppFolder would go on to try to create whatever is returned
        // here.
        if (!recorded.empty() && recorded.front() == u'/' && FolderExists(recorded))
            return AddTrailingBackslash(recorded);
        return AddTrailingBackslash(Native(host::DocumentsFolder())) + u"Corvalen/";
    }
    case TAppFolder::UserSpelling:
        return GetAppFolder(TAppFolder::User) + u"Orthographe/";
    }
    return program.Folder;
}

std::u16string GetAppFolder(TAppFolder kind)
{
    const size_t index = size_t(kind);
    // A negative kind turns into a huge index in the conversion to size_t, so this one test
    // rejects values on both sides.
    if (index >= FolderCache().size())
        return {};
    // The reference stays valid while ComputeAppFolder calls back into GetAppFolder for a parent:
    // the array never moves, and the nested call fills a different slot.
    std::u16string& cached = FolderCache()[index];
    if (cached.empty()) {
        cached = ComputeAppFolder(kind);
        // The result is not checked: the path is cached and returned even when the folder could
        // not be made.
        ForceFolders(cached);
    }
    return cached;
}

std::u16string GetSpecialFolderPath(TSpecialFolder folder)
{
    std::string path;
    switch (folder) {
    case TSpecialFolder::Home:
        path = host::HomeFolder();
        break;
    case TSpecialFolder::Documents:
        path = host::DocumentsFolder();
        break;
    case TSpecialFolder::Pictures:
        path = host::PicturesFolder();
        break;
    case TSpecialFolder::Desktop:
        path = host::DesktopFolder();
        break;
    }
    if (path.empty() || !host::MakeFolders(path))
        return {};
    return AddTrailingBackslash(Native(path));
}

std::u16string DefaultFolderFor(int purpose)
{
    if (purpose == 0)
        return GetAppFolder(TAppFolder::User);
    if (purpose == 5)
        return GetSpecialFolderPath(TSpecialFolder::Pictures);
    // Documents go where the desktop keeps the user's documents (made when missing).
    if (purpose == 1)
        if (std::u16string documents = GetSpecialFolderPath(TSpecialFolder::Documents); !documents.empty())
            return documents;
    // Only the user folder has been created at this point; "Documents/" is just appended to its
    // path.
    return GetAppFolder(TAppFolder::User) + u"Documents/";
}

std::u16string GetDefaultTableFileName()
{
    return GetAppFolder(TAppFolder::User) + u"Tableau par défaut.rtf";
}

std::u16string ResolveSettingsFileName(std::u16string_view name)
{
    // Any slash, even in a relative name such as "sub/a.ini", leaves the name as given.
    if (name.find(u'/') != std::u16string_view::npos)
        return std::u16string(name);
    return GetAppFolder(TAppFolder::UserData) + std::u16string(name);
}

bool CheckLocationName(std::u16string_view name)
{
    if (!name.empty() && (name.back() == u'/' || name.back() == u'\\')) {
        ShowInformation("Cet emplacement n'est pas autorisé.");
        return false;
    }
    return true;
}

bool FolderExists(std::u16string_view path)
{
    // The overload taking an error code reports failure instead of throwing, so a path that cannot
    // be examined simply counts as no folder.
    std::error_code error;
    return !path.empty() && fs::is_directory(ToNativePath(path), error);
}

bool FileExists(std::u16string_view path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(ToNativePath(path), error);
}

bool PathExists(std::u16string_view path)
{
    std::error_code error;
    return !path.empty() && fs::exists(fs::symlink_status(ToNativePath(path), error));
}

bool ForceFolders(std::u16string_view path)
{
    return host::MakeFolders(ToNativePath(RemoveTrailingBackslash(path)));
}

bool IsFolderEmpty(std::u16string_view path)
{
    std::error_code error;
    fs::directory_iterator it(ToNativePath(path), error);
    // A folder that is missing or cannot be listed also answers true, so true does not prove that
    // the folder exists.
    return error || it == fs::directory_iterator();
}

std::u16string GetCurrentFolder()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::u16string() : AddTrailingBackslash(Native(current.string()));
}

static std::vector<std::u16string>& DirectoryStack()
{
    static std::vector<std::u16string> stack;
    return stack;
}

void PushCurrentDirectory(std::u16string_view path)
{
    // The old folder is pushed even if the change below fails, so each push can still be matched
    // by one pop.
    DirectoryStack().push_back(GetCurrentFolder());
    std::error_code error;
    fs::current_path(ToNativePath(path), error);
}

void PopCurrentDirectory()
{
    if (DirectoryStack().empty())
        return;
    std::error_code error;
    fs::current_path(ToNativePath(DirectoryStack().back()), error);
    DirectoryStack().pop_back();
}

std::vector<std::u16string> SplitPathComponents(std::u16string_view path)
{
    std::vector<std::u16string> parts;
    size_t start = 0;
    // The bound includes path.size() so that a path ending in '/' gets one last pass, which adds
    // nothing and leaves the loop. Empty pieces are dropped: "/a//b" gives "a" and "b".
    while (start <= path.size()) {
        const size_t slash = path.find(u'/', start);
        const size_t end = slash == std::u16string_view::npos ? path.size() : slash;
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        if (slash == std::u16string_view::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

std::u16string ExtractFileName(std::u16string_view path)
{
    const size_t slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string ExtractFileExt(std::u16string_view path)
{
    const std::u16string name = ExtractFileName(path);
    const size_t dot = name.rfind(u'.');
    // A dot in first place marks a hidden file, not an extension: ".profile" gives nothing, while
    // "a.tar.gz" gives ".gz". Dots in folder names cannot interfere, as the file name is cut out
    // first.
    return dot == std::u16string::npos || dot == 0 ? std::u16string() : name.substr(dot);
}

TFolderPicker::~TFolderPicker() = default;

bool BrowseForFolder(std::u16string_view title, std::u16string& path)
{
    return Services().FolderPicker().PickFolder(title, path);
}

std::u16string DriveOf(std::u16string_view path)
{
    std::string root = host::MountRootOf(ToNativePath(path));
    // The root mount becomes "", the same convention as TProgramLocation::Drive, so the two can be
    // compared directly.
    if (root == "/")
        root.clear();
    return Native(root);
}

host::TDriveType GetDriveTypeOf(std::u16string_view path)
{
    return host::DriveTypeOf(ToNativePath(path));
}

static std::map<std::u16string, bool>& RemovableCache()
{
    static std::map<std::u16string, bool> cache;
    return cache;
}

bool IsRemovableDrive(std::u16string_view path)
{
    const std::u16string drive = DriveOf(path);
    auto found = RemovableCache().find(drive);
    // The storage type is queried only for a drive not seen before; later paths on the same mount
    // point reuse the answer until the cache is reset.
    if (found == RemovableCache().end())
        found = RemovableCache().emplace(drive, GetDriveTypeOf(path) == host::TDriveType::Removable).first;
    return found->second;
}

void SetRemovableDriveAnswer(std::u16string_view drive, bool removable)
{
    // The key must be spelled as DriveOf returns it, without a trailing '/' and "" for the root,
    // or IsRemovableDrive will not find it.
    RemovableCache()[std::u16string(drive)] = removable;
}

void ResetRemovableDriveCache()
{
    RemovableCache().clear();
}

} // namespace platform
