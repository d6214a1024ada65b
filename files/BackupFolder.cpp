// The backup folder as the backup options see it: its backups listed by plain name, deleted by
// name or all, and pruned to a maximum per document. Only stamped regular files are backups; a
// link is neither followed nor touched, and any other file stays.

#include "files/Backup.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace files {

namespace {

// Plain and Stamp are both cut from the file name in Path by SplitBackupStamp; an entry with an
// empty stamp does not enter the list.
struct TBackup {
    std::string Path;
    std::string Plain;
    std::string Stamp;
};

/// The key that groups plain names whatever their case.
std::u16string GroupKey(const std::string& plain)
{
    // Lower-casing goes one UTF-16 unit at a time, so the key keeps the length of the converted
    // name. Keys serve for comparison only, and callers get the names as they are spelled on disk.
    std::u16string key = host::Utf8ToUtf16(plain);
    for (char16_t& c : key)
        c = host::ToLowerChar(c);
    return key;
}

std::vector<TBackup> Backups(const std::string& folder)
{
    std::vector<TBackup> backups;
    std::error_code error;
    // symlink_status looks at the folder itself without following it, so a folder that is a link
    // gives an empty list, just as a missing one does.
    if (folder.empty() || !fs::is_directory(fs::symlink_status(folder, error)))
        return backups;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        if (it->is_symlink(error) || !it->is_regular_file(error))
            continue;
        TBackup backup{it->path().string(), {}, {}};
        SplitBackupStamp(backup.Path, backup.Plain, backup.Stamp);
        if (!backup.Stamp.empty())
            backups.push_back(std::move(backup));
    }
    // Comparing stamps as text is enough for time order, as " 24-12-31 2359" sorts before "
    // 25-01-01 0000". Names are compared with their case, so "Plan.doc" and "plan.doc" need not be
    // neighbours; callers that ignore case must group them on their own.
    std::stable_sort(backups.begin(), backups.end(), [](const TBackup& a, const TBackup& b) {
        return a.Plain != b.Plain ? a.Plain < b.Plain : a.Stamp < b.Stamp;
    });
    return backups;
}

/// The direct subfolders left empty go (never through a link).
void RemoveEmptySubfolders(const std::string& folder)
{
    std::error_code error;
    // The folders are collected first and removed afterwards, so the directory does not change
    // under the iterator. Only direct children are looked at: a folder that holds just an empty
    // folder is not empty and stays.
    std::vector<fs::path> empty;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (!it->is_symlink(error) && it->is_directory(error) && fs::is_empty(it->path(), error))
            empty.push_back(it->path());
    for (const fs::path& path : empty)
        fs::remove(path, error);
}

} // namespace

void SortBackupFiles(std::vector<std::string>& paths)
{
    std::vector<std::pair<std::string, std::string>> named;
    for (const std::string& path : paths) {
        std::string plain, stamp;
        SplitBackupStamp(path, plain, stamp);
        if (!stamp.empty())
            named.emplace_back(std::move(plain), std::move(stamp));
    }
    // Pairs compare by plain name first and by stamp second. Several backups of one document leave
    // its plain name in the list several times.
    std::stable_sort(named.begin(), named.end());
    paths.clear();
    for (auto& [plain, stamp] : named)
        paths.push_back(std::move(plain));
}

std::vector<std::string> ListBackupFiles(const std::string& folder)
{
    std::vector<std::string> paths;
    for (TBackup& backup : Backups(folder))
        paths.push_back(std::move(backup.Path));
    return paths;
}

std::vector<std::string> BackupPlainNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::vector<std::u16string> keys;
    for (const TBackup& backup : Backups(folder)) {
        std::u16string key = GroupKey(backup.Plain);
        // The keys seen so far are searched as a whole because spellings that differ in case may
        // lie apart in the list. The first spelling met is the one returned.
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        keys.push_back(std::move(key));
        names.push_back(backup.Plain);
    }
    return names;
}

int32_t DeleteBackups(const std::string& folder, const std::vector<std::string>* names)
{
    std::vector<std::u16string> keys;
    // A null list and an empty one differ: null deletes every backup, while an empty list matches
    // none.
    if (names)
        for (const std::string& name : *names)
            keys.push_back(GroupKey(name));
    int32_t deleted = 0;
    std::error_code error;
    for (const TBackup& backup : Backups(folder))
        if (!names || std::find(keys.begin(), keys.end(), GroupKey(backup.Plain)) != keys.end())
            deleted += fs::remove(backup.Path, error) ? 1 : 0;
    RemoveEmptySubfolders(folder);
    return deleted;
}

int32_t PruneBackups(const std::string& folder, int32_t maximum)
{
    // Zero or less means no limit, and the empty subfolders are then left alone too.
    if (maximum <= 0)
        return 0;
    std::map<std::u16string, std::vector<TBackup>> groups;
    for (TBackup& backup : Backups(folder))
        groups[GroupKey(backup.Plain)].push_back(std::move(backup));
    int32_t deleted = 0;
    std::error_code error;
    for (auto& [key, backups] : groups) {
        // Oldest first by stamp, whatever the case of the names.
        std::stable_sort(backups.begin(), backups.end(),
                         [](const TBackup& a, const TBackup& b) { return a.Stamp < b.Stamp; });
        // With 5 backups and a maximum of 3, indexes 0 and 1 are deleted. Adding on the left
        // avoids an unsigned subtraction that would wrap when there are fewer backups than the
        // maximum.
        for (size_t i = 0; i + size_t(maximum) < backups.size(); ++i)
            deleted += fs::remove(backups[i].Path, error) ? 1 : 0;
    }
    RemoveEmptySubfolders(folder);
    return deleted;
}

} // namespace files
