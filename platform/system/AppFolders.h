#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {
enum class TDriveType : uint8_t;
}

namespace platform {

/// Where the program runs from. Portable mode: the program's folder lies on a
/// removable medium; its "drive" is then the mount point of that medium.
struct TProgramLocation {
    std::u16string Path;   ///< the program file
    std::u16string Folder; ///< its folder, with a trailing '/'
    std::u16string Drive;  ///< the mount point that holds the folder, no trailing '/' ("" for "/")
    bool Portable = false;
};

/// The program's location, detected on first use (the running file, its mount
/// point, whether that medium is removable).
const TProgramLocation& ProgramLocation();
/// Replaces the detected location (start-up code that knows better, and tests);
/// forgets the cached folders.
void SetProgramLocation(const TProgramLocation& location);
inline bool IsPortableMode()
{
    return ProgramLocation().Portable;
}

/// The program folders by kind, each with a trailing '/', created when first asked for.
enum class TAppFolder : int {
    Common = 0,       ///< shared program data: $XDG_DATA_HOME/Corvalen/
    CommonHidden = 1, ///< Common + "Hidden/"
    CommonPublic = 2, ///< Common + "Public/"
    UserData = 3,     ///< the user's application data: $XDG_CONFIG_HOME/Corvalen/
    User = 4,         ///< the user folder: the system-data file's choice, else Documents/Corvalen/
    UserSpelling = 5, ///< User + "Orthographe/"
};
std::u16string GetAppFolder(TAppFolder kind);
/// Forgets the cached folders (after the user folder changed, and in tests).
void ResetAppFolders();

/// Folders of the desktop, with a trailing '/'; empty when the system gives none.
enum class TSpecialFolder { Home, Documents, Pictures, Desktop };
std::u16string GetSpecialFolderPath(TSpecialFolder folder);

/// The built-in default of entry `purpose` of the default folders ("Paths"):
/// 0 the user folder, 1 the desktop's documents folder (made when missing), 5 the pictures
/// folder, any other (and 1 when the desktop gives none) the user folder + "Documents/".
std::u16string DefaultFolderFor(int purpose);
/// The user folder + "Tableau par défaut.rtf".
std::u16string GetDefaultTableFileName();
/// A settings file name without a folder part, taken inside the user's
/// application-data folder (the program's folder in portable mode).
std::u16string ResolveSettingsFileName(std::u16string_view name);
/// False, after telling the user "Cet emplacement n'est pas autorisé.", for a name
/// that ends in '/' or '\'.
bool CheckLocationName(std::u16string_view name);

bool FolderExists(std::u16string_view path);
bool FileExists(std::u16string_view path);
/// True when anything has that name: a file, a folder, or a symbolic link (one
/// that names nothing included).
bool PathExists(std::u16string_view path);
/// Creates a folder with its missing parents; true when it exists afterwards.
bool ForceFolders(std::u16string_view path);
bool IsFolderEmpty(std::u16string_view path);
std::u16string AddTrailingBackslash(std::u16string_view path);
std::u16string RemoveTrailingBackslash(std::u16string_view path);
std::u16string GetCurrentFolder();
void PushCurrentDirectory(std::u16string_view path);
/// Does nothing when nothing was pushed.
void PopCurrentDirectory();
/// The components of a path, first to last ("/a/b.rtf" gives "a", "b.rtf").
std::vector<std::u16string> SplitPathComponents(std::u16string_view path);
/// The text after the last '/'.
std::u16string ExtractFileName(std::u16string_view path);
/// The extension with its dot (".rtf"), empty when the file name has none.
std::u16string ExtractFileExt(std::u16string_view path);

/// Lets the user pick a folder: the common dialogs' picker, installed in the
/// platform layer's registry.
class TFolderPicker {
public:
    virtual ~TFolderPicker();
    virtual bool PickFolder(std::u16string_view title, std::u16string& path) = 0;
};
/// The folder picker opened on `path`; true and the chosen folder when the user
/// confirms, false without a picker.
bool BrowseForFolder(std::u16string_view title, std::u16string& path);

/// The mount point that holds a path (its "drive"), no trailing '/'.
std::u16string DriveOf(std::u16string_view path);
/// The kind of storage that holds a path (host/shell/Drives.h).
host::TDriveType GetDriveTypeOf(std::u16string_view path);
/// True when the path's medium is removable; asked once per mount point.
bool IsRemovableDrive(std::u16string_view path);
/// Fixes the answer for a mount point (tests).
void SetRemovableDriveAnswer(std::u16string_view drive, bool removable);
void ResetRemovableDriveCache();

/// UTF-16 path to the file system's bytes and back.
std::string ToNativePath(std::u16string_view path);
std::u16string FromNativePath(std::string_view path);

} // namespace platform
