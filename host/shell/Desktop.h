#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Hands an address to the desktop (xdg-open behind Qt's desktop services): a web page to the browser, a
/// "mailto:" address to the mail program, a "file:" address to the application of its type. Nothing is
/// ever run as a program by this call itself. False when the desktop refused or found no handler.
bool OpenUrlOnDesktop(std::string_view url);

/// Whether one of the desktop's applications declares that it opens files of a type (a file manager
/// for "inode/directory"), by the desktop entries in those folders (each searched two levels deep).
bool DesktopHasApplicationFor(std::string_view type, const std::vector<std::string>& applicationFolders);
/// The folders of the desktop's application entries: the user's, then the system's (XDG).
std::vector<std::string> DesktopApplicationFolders();

/// Rings the desktop's bell.
void RingDesktopBell();

/// The name of the desktop theme's icon for a file's type, found by the file's name (and its
/// content when it exists): the type's own icon when the theme has one, else its generic icon.
std::string FileTypeIconName(std::u16string_view fileName);
/// The desktop theme's icon of that name drawn `side` pixels square: side × side pixels row by row,
/// 0xAARRGGBB (not premultiplied); empty when the theme has no such icon.
std::vector<uint32_t> ThemeIconPixels(std::string_view iconName, int32_t side);

} // namespace host
