/*
 * Carries out a pending change of the user folder, with the platform services doing the asking and
 * the copying. The files of the old folder are copied, each copy is compared byte by byte with its
 * source, and only for a move are the compared sources deleted. The record of the current folder
 * is written last, so an early return leaves it unchanged and the request still pending.
 */
#include "model/UserFolder.h"

#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "model/DocServices.h"
#include "model/Services.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace model {

namespace fs = std::filesystem;

// The folder without a final separator, so that paths below it compare by element.
static fs::path PathOf(std::u16string_view text)
{
    // A lone "/" keeps its character, as the root would otherwise become an empty path.
    while (text.size() > 1 && text.back() == u'/')
        text.remove_suffix(1);
    return fs::path(host::Utf16ToUtf8(text)).lexically_normal();
}

// True when `inner` is `outer` or lies below it.
static bool IsSameOrInside(const fs::path& inner, const fs::path& outer)
{
    std::error_code error;
    const fs::path a = fs::weakly_canonical(inner, error);
    const fs::path b = fs::weakly_canonical(outer, error);
    auto ia = a.begin();
    // Comparing element by element keeps /data/user2 from counting as inside /data/user, which a
    // plain text prefix would allow.
    for (auto ib = b.begin(); ib != b.end(); ++ib, ++ia) {
        if (ib->empty())
            continue; // a trailing separator
        if (ia == a.end() || *ia != *ib)
            return false;
    }
    return true;
}

static bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // A failed size query returns the largest value: one failure makes the sizes differ, and two
    // leave the error set, so neither passes.
    if (fs::file_size(a, error) != fs::file_size(b, error) || error)
        return false;
    return host::SameFileContents(a.string(), b.string());
}

// Every file of the source has an identical copy in the target.
static bool CopyIsComplete(const fs::path& source, const fs::path& target, std::vector<fs::path>& files)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const fs::path copy = target / fs::relative(it->path(), source, error);
        if (error || !SameBytes(it->path(), copy))
            return false;
        // Only files whose copies matched enter the list, so a file that turns up in the source
        // later is not deleted.
        files.push_back(it->path());
    }
    return !error;
}

static void DeleteSources(const fs::path& source, const std::vector<fs::path>& files)
{
    std::error_code error;
    for (const fs::path& file : files)
        fs::remove(file, error);
    // Folders emptied by the move go too, deepest first; the folder itself stays.
    std::vector<fs::path> folders;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error))
            folders.push_back(it->path());
    // The iterator lists a folder before its contents, so the reverse order reaches children
    // first; a folder that still holds something is kept.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if (fs::is_empty(*it, error))
            fs::remove(*it, error);
}

void RelocateUserFolder()
{
    TPlatformServices* platform = &Services().Platform();
    if (platform->IsPortableMode())
        return;
    constexpr int CurrentRecord = 6;
    constexpr int RequestedRecord = 7;
    constexpr int UninstallSwitch = 11;
    const std::u16string current = platform->SystemDataRecord(CurrentRecord);
    if (platform->HasCommandLineSwitch(UninstallSwitch))
        return;
    const std::u16string requested = platform->SystemDataRecord(RequestedRecord);
    if (requested.empty() || requested == current)
        return;
    TShellServices& shell = Services().Shell();
    shell.SetApplicationTitle();
    if (shell.IsOtherInstanceRunning())
        return;

    const std::u16string from = platform->UserFolder();
    const std::u16string& to = requested;
    if (!platform->IsFolderEmpty(from)) {
        FolderChoice choice = FolderChoice::Move;
        bool overwrite = true;
        if (!platform->AskUserFolderChange(choice, overwrite))
            return;
        // Ignore skips the copying but still goes on to record the new folder.
        if (choice != FolderChoice::Ignore) {
            const fs::path source = PathOf(from);
            const fs::path target = PathOf(to);
            // A folder copied into itself would copy its own copies.
            if (IsSameOrInside(target, source))
                return;
            if (!platform->CopyFolderTree(from, to, overwrite))
                return;
            std::vector<fs::path> copied;
            // A file in the target that differs from its source ends the change here, for a copy
            // as well as for a move.
            if (!CopyIsComplete(source, target, copied))
                return;
            if (choice == FolderChoice::Move)
                DeleteSources(source, copied);
        }
    }
    platform->SetSystemDataRecord(CurrentRecord, requested);
    platform->ResetUserFolder();
}

} // namespace model
