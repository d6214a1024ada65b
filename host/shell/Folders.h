#pragma once

#include <string>

namespace host {

/// Folders of the XDG base-directory and user-dirs conventions, absolute,
/// UTF-8, without a trailing '/'. Each is read from the environment on every
/// call, so tests and the program see the same rules.

/// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHomeFolder();
/// $XDG_DATA_HOME, else ~/.local/share.
std::string DataHomeFolder();
/// $XDG_CACHE_HOME, else ~/.cache.
std::string CacheHomeFolder();
/// $XDG_RUNTIME_DIR; empty when unset.
std::string RuntimeFolder();
/// The user's home folder ($HOME, else the password database).
std::string HomeFolder();
/// The user's documents folder (XDG_DOCUMENTS_DIR of user-dirs, else ~/Documents).
std::string DocumentsFolder();
/// The user's pictures folder (XDG_PICTURES_DIR of user-dirs, else ~/Pictures).
std::string PicturesFolder();
/// The user's desktop folder (XDG_DESKTOP_DIR of user-dirs, else ~/Desktop).
std::string DesktopFolder();
/// $TMPDIR, else /tmp.
std::string SystemTempFolder();

/// Creates a folder and its missing parents; `ownerOnly` gives the folders it
/// creates mode 0700. True when the folder exists afterwards.
bool MakeFolders(const std::string& path, bool ownerOnly = false);

/// The user's login name, empty when it cannot be read.
std::string LoginName();
/// The user's full name from the password database (the text before the first ","),
/// else the login name.
std::string UserFullName();

} // namespace host
