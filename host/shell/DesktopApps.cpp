// What the desktop's applications declare they open, read from their desktop entries: no program is
// run to ask.

#include "host/shell/Desktop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace host {

/// A desktop entry whose "MimeType" key lists `type`.
static bool EntryOpens(const std::filesystem::path& entry, std::string_view type)
{
    // An entry that cannot be opened leaves the stream failed, so the loop never runs and the
    // answer is false.
    std::ifstream in(entry);
    std::string line;
    // The line limit bounds the time spent on an oversized file.
    for (int lines = 0; lines < 2000 && std::getline(in, line); ++lines) {
        if (line.rfind("MimeType=", 0) != 0)
            continue;
        const std::string_view types = std::string_view(line).substr(9);
        // Compares whole items between semicolons, so "text/x" does not match "text/x-c". For
        // "text/plain;text/html" the first item ends at 10 and the next starts at 11; with no
        // further semicolon, the end becomes the string's length and the following start passes
        // it, ending the loop.
        for (size_t start = 0; start <= types.size();) {
            const size_t end = std::min(types.find(';', start), types.size());
            if (types.substr(start, end - start) == type)
                return true;
            start = end + 1;
        }
    }
    return false;
}

bool DesktopHasApplicationFor(std::string_view type, const std::vector<std::string>& applicationFolders)
{
    for (const std::string& folder : applicationFolders) {
        std::error_code error;
        // The error code replaces exceptions: a folder that does not exist sets it, the loop below
        // is skipped and the next folder is tried.
        auto it = std::filesystem::recursive_directory_iterator(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        // Counts every entry visited, folders included, and starts afresh for each application
        // folder.
        size_t seen = 0;
        for (; !error && it != std::filesystem::recursive_directory_iterator() && seen < 5000;
             it.increment(error), ++seen) {
            if (it.depth() > 2)
                it.disable_recursion_pending();
            const std::filesystem::path& path = it->path();
            // The cheap name test comes first, so only regular files with the right extension are
            // opened and read.
            if (path.extension() == ".desktop" && it->is_regular_file(error) && EntryOpens(path, type))
                return true;
        }
    }
    return false;
}

std::vector<std::string> DesktopApplicationFolders()
{
    std::vector<std::string> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset. With neither variable usable, the user's
    // folder is left out.
    if (dataHome && *dataHome)
        folders.push_back(std::string(dataHome) + "/applications");
    else if (home && *home)
        folders.push_back(std::string(home) + "/.local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    // Empty parts are skipped: "/a::/b" gives "/a/applications" and "/b/applications". The folders
    // are not checked for existence.
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start)
            folders.push_back(dirs.substr(start, end - start) + "/applications");
        start = end + 1;
    }
    return folders;
}

} // namespace host
