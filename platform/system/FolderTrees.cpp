/*
 * Walks folder trees to list, delete, copy, move and measure them, and decides whether a folder
 * may serve as one of the program's own. Most walks read a folder through SortedEntries, which
 * takes a complete list before anything is changed, and use IsRealFolder to stay out of symbolic
 * links. Copying keeps its progress in a TTreeCopy, from which a move later learns what it may
 * delete. File system errors are mostly passed over; a file that fails to copy is put to the user
 * instead.
 */
#include "platform/system/FolderTrees.h"

#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/shell/Drives.h"
#include "host/shell/Folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

static bool SameIgnoringCase(char16_t a, char16_t b)
{
    return host::ToLowerChar(a) == host::ToLowerChar(b);
}

static bool Glob(std::u16string_view name, std::u16string_view mask)
{
    // Iterative matching with one backtrack point for the last '*'.
    size_t n = 0, m = 0, starMask = std::u16string_view::npos, starName = 0;
    while (n < name.size()) {
        // A '*' in the mask is kept out of this branch even when the name itself holds a '*' at
        // this place, so that it still acts as a wildcard.
        if (m < mask.size() && (mask[m] == u'?' || (mask[m] != u'*' && SameIgnoringCase(mask[m], name[n])))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            // The star first stands for nothing: the mask moves on while the name stays where it
            // is. An earlier star can be forgotten, since giving it more characters would not
            // allow a match that the later star cannot reach.
            starMask = m++;
            starName = n;
        } else if (starMask != std::u16string_view::npos) {
            // Mismatch after a star: let the star take one more character and try again behind it.
            // For "aab" and "*ab", the star first takes nothing, 'b' fails against the second 'a',
            // then the star takes the first 'a' and "ab" matches.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the mask may only be stars, which can stand for
    // nothing.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

static std::u16string LowerText(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    return out;
}

bool MatchesFileMask(std::u16string_view fileName, std::u16string_view mask)
{
    if (mask.empty() || mask == u"*" || mask == u"*.*")
        return true;
    if (!Glob(fileName, mask))
        return false;
    // A mask with an open end, such as "report.*", fixes no extension to compare.
    if (mask.back() == u'*')
        return true;
    return LowerText(ExtractFileExt(fileName)) == LowerText(ExtractFileExt(mask));
}

// The entries of one folder, sorted by name, without "." and "..".
static std::vector<fs::directory_entry> SortedEntries(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, and an error on the way ends it early;
    // the caller cannot see either.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return entries;
}

static bool IsRealFolder(const fs::directory_entry& entry)
{
    std::error_code error;
    // is_directory follows links, so a link to a folder needs the second test. Treating it as a
    // file keeps recursion from leaving the tree or running in circles, and makes deletion remove
    // the link and not its target.
    return entry.is_directory(error) && !entry.is_symlink(error);
}

// True when the folder holds a subfolder or a matching file.
static bool ListInto(const fs::path& folder, std::u16string_view mask, std::vector<std::u16string>& list,
                     bool addLeafFolders, bool isStart)
{
    const std::vector<fs::directory_entry> entries = SortedEntries(folder);
    bool holdsSomething = false;
    for (const fs::directory_entry& entry : entries) {
        if (!IsRealFolder(entry))
            continue;
        // Any subfolder counts, even one in which nothing matched, so a folder with subfolders is
        // not itself listed as a leaf.
        holdsSomething = true;
        ListInto(entry.path(), mask, list, addLeafFolders, false);
    }
    for (const fs::directory_entry& entry : entries) {
        if (IsRealFolder(entry))
            continue;
        const std::u16string name = FromNativePath(entry.path().filename().string());
        if (MatchesFileMask(name, mask)) {
            list.push_back(FromNativePath(entry.path().string()));
            holdsSomething = true;
        }
    }
    // The start folder is left out even when nothing was found in it.
    if (!holdsSomething && addLeafFolders && !isStart)
        list.push_back(FromNativePath(folder.string()));
    return holdsSomething;
}

void ListFilesRecursive(std::u16string_view folder, std::u16string_view mask,
                        std::vector<std::u16string>& list, bool addLeafFolders)
{
    ListInto(fs::path(ToNativePath(RemoveTrailingBackslash(folder))), mask, list, addLeafFolders, true);
}

void DeleteFolderTree(std::u16string_view folder)
{
    const fs::path root(ToNativePath(RemoveTrailingBackslash(folder)));
    // The contents go first because fs::remove deletes a folder only when it is empty. If an entry
    // could not be removed, the removal of the root below fails as well and the folder stays.
    for (const fs::directory_entry& entry : SortedEntries(root)) {
        std::error_code error;
        if (IsRealFolder(entry))
            DeleteFolderTree(FromNativePath(entry.path().string()));
        else
            fs::remove(entry.path(), error);
    }
    std::error_code error;
    fs::remove(root, error);
}

void RemoveEmptySubfolders(std::u16string_view folder)
{
    for (const fs::directory_entry& entry : SortedEntries(fs::path(ToNativePath(folder)))) {
        std::error_code error;
        // Looks one level deep: a subfolder that holds only an empty folder is not empty and
        // stays.
        if (IsRealFolder(entry) && fs::is_empty(entry.path(), error) && !error)
            fs::remove(entry.path(), error);
    }
}

bool DeleteToRecycleBin(std::u16string_view path)
{
    return host::MoveToTrash(ToNativePath(RemoveTrailingBackslash(path)));
}

namespace {
// One copy of a tree: what was listed before copying, what was copied.
struct TTreeCopy {
    // Overwrite is set by the caller before Copy. Cancelled is set in CopyFile and ends the loops
    // at all levels of the recursion.
    bool Overwrite = false;
    bool Cancelled = false;
    std::vector<fs::path> CopiedFiles;
    // A parent is entered before its subfolders; the clean-up after a move depends on this order.
    std::vector<fs::path> SourceFolders;

    void Copy(const fs::path& source, const fs::path& destination)
    {
        // Listed before anything is made, so that entries that appear meanwhile
        // (a destination inside the source) are not copied again.
        const std::vector<fs::directory_entry> entries = SortedEntries(source);
        std::error_code error;
        fs::create_directories(destination, error);
        for (const fs::directory_entry& entry : entries) {
            // Also reached after a nested Copy that was cancelled. What has been copied up to then
            // stays in the destination.
            if (Cancelled)
                return;
            const fs::path target = destination / entry.path().filename();
            if (IsRealFolder(entry)) {
                SourceFolders.push_back(entry.path());
                Copy(entry.path(), target);
                continue;
            }
            std::error_code existsError;
            // symlink_status looks at the link itself, so a link whose target is gone still counts
            // as an existing file and is skipped.
            if (!Overwrite && fs::exists(fs::symlink_status(target, existsError)))
                continue;
            CopyFile(entry.path(), target);
        }
    }

    void CopyFile(const fs::path& from, const fs::path& to)
    {
        for (;;) {
            std::error_code error;
            // Overwriting can be allowed here because Copy has already skipped existing targets
            // where they must be kept.
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
            if (!error) {
                // Recorded only after success, since a move deletes the files in this list.
                CopiedFiles.push_back(from);
                return;
            }
            const std::string text = FormatMessageText("Impossible de créer le fichier \"%s\".", to.string());
            // Any answer but Retry cancels the whole copy, not just this file.
            if (ShowMessageBox(text, TMessageKind::Error, MessageButtons::Retry | MessageButtons::Cancel) !=
                ModalResult::Retry) {
                Cancelled = true;
                return;
            }
        }
    }
};
} // namespace

bool CopyFolderTree(std::u16string_view source, std::u16string_view destination, bool overwrite, bool move)
{
    TTreeCopy copy;
    copy.Overwrite = overwrite;
    const fs::path from(ToNativePath(RemoveTrailingBackslash(source)));
    copy.Copy(from, fs::path(ToNativePath(RemoveTrailingBackslash(destination))));
    if (copy.Cancelled)
        return false;
    if (move) {
        // Only what was copied goes: a file skipped because its target existed
        // has no copy and stays, and so does its folder.
        for (const fs::path& file : copy.CopiedFiles) {
            std::error_code error;
            fs::remove(file, error);
        }
        // Backwards, so that children go before their parents: with a, a/b and c recorded, the
        // order is c, a/b, a, and a can be empty by the time it is tested.
        for (auto it = copy.SourceFolders.rbegin(); it != copy.SourceFolders.rend(); ++it) {
            std::error_code error;
            if (fs::is_empty(*it, error) && !error)
                fs::remove(*it, error);
        }
    }
    return true;
}

uint64_t FolderSizeOnDisk(std::u16string_view folder)
{
    const uint64_t unit = DriveClusterSize(folder);
    uint64_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(ToNativePath(folder), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kindError;
        if (!it->is_regular_file(kindError))
            continue;
        const uint64_t size = it->file_size(kindError);
        // Rounds up to whole units: with a unit of 4096, 5000 bytes take 8192, and an empty file
        // takes 0.
        if (!kindError)
            total += (size + unit - 1) / unit * unit;
    }
    return total;
}

uint32_t DriveClusterSize(std::u16string_view folder)
{
    return host::AllocationUnitOf(ToNativePath(folder));
}

std::u16string FolderSizeText(std::u16string_view folder)
{
    return FormatByteSize(FolderSizeOnDisk(folder));
}

} // namespace platform

namespace platform {

bool IsAllowedFolder(std::u16string_view folder)
{
    std::string path = host::Utf16ToUtf8(folder);
    if (path.empty() || path.front() != '/')
        return false;
    // Resolves "." and ".." in the text first, so that "/usr/../etc" is compared as "/etc".
    const fs::path normal = fs::path(path).lexically_normal();
    std::string text = normal.string();
    // Trailing slashes would defeat the comparisons below; the length test keeps the root as "/".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (text == "/")
        return false;
    std::string home = host::HomeFolder();
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    // Only the home folder itself is refused; folders under it can pass.
    if (!home.empty() && text == home)
        return false;
    for (const char* system : {"/proc", "/sys", "/dev", "/usr", "/etc"}) {
        const std::string_view prefix(system);
        // The character after the prefix has to be a slash, so "/usr/lib" is refused while
        // "/usrdata" is not.
        if (text == prefix ||
            (text.size() > prefix.size() && text.starts_with(prefix) && text[prefix.size()] == '/'))
            return false;
    }
    // Writable where it stands, or in the nearest folder that exists above it.
    std::error_code error;
    fs::path probe = normal;
    // Climbs until something exists: for "/data/a/b" with only "/data" present, "/data" is tested.
    // Finding a file there refuses the folder, since nothing can be made under it.
    while (!probe.empty() && !fs::exists(probe, error))
        probe = probe.parent_path();
    if (probe.empty() || !fs::is_directory(probe, error))
        return false;
    // Making an entry in a folder takes both write and search permission.
    return ::access(probe.c_str(), W_OK | X_OK) == 0;
}

} // namespace platform
