/*
 * Makes dated copies of a document in the backup folder and thins out the older ones. A copy's
 * name carries a fixed 14-character stamp before the extension, and only names with such a stamp
 * are taken as backups when the folder is scanned again. MakeBackupCopy works in a fixed order: it
 * reads the settings, scans the folder and deletes by age, prunes each group of same-named backups
 * by count, removes empty subfolders, and writes the new copy last, if one is due. The stamp
 * helpers also serve the code that lists and deletes backups.
 */
#include "files/Backup.h"

#include "files/Services.h"

#include "host/base/Utf.h"
#include "host/shell/AtomicFile.h"
#include "model/IsoDates.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace files {

using namespace model;

// The settings hold an index into these two tables, not the value itself: MaxFilesIndex 4 means 6
// files and MinDiffIndex 3 means 10 minutes. Reordering or inserting entries changes what a stored
// index means.
static constexpr int32_t MaxFilesCounts[9] = {1, 2, 3, 4, 6, 10, 20, 30, 50};
static constexpr int32_t MinDiffMinutes[17] = {1,   2,   5,   10,  15,  20,  30,  45,  60,
                                               120, 180, 240, 300, 360, 540, 720, 1440};
/// " YY-MM-DD HHMM"
static constexpr size_t StampLength = 14;

// The fields have a fixed width and run from year to minute, so within one century stamps sorted
// as text are sorted by time. 6 May 2024, 07:08 local time has tm_year 124 and gives " 24-05-06
// 0708". IsStamp must accept whatever is written here.
static std::string Stamp(int64_t seconds)
{
    const time_t t = time_t(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    char text[32];
    std::snprintf(text, sizeof text, " %.2d-%.2d-%.2d %.2d%.2d", local.tm_year % 100, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

static void SplitExtension(const std::string& name, std::string& stem, std::string& extension)
{
    const size_t dot = name.rfind('.');
    // The last dot counts, but not one that starts the name: "a.tar.gz" gives "a.tar" and ".gz",
    // while ".profile" is all stem.
    if (dot == std::string::npos || dot == 0) {
        stem = name;
        extension.clear();
    } else {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
}

static bool IsStamp(std::string_view s)
{
    auto digits = [&](size_t at) {
        return std::isdigit(uint8_t(s[at])) && std::isdigit(uint8_t(s[at + 1]));
    };
    // The length is tested first, so the indexes, which go up to 13, stay inside the view. The
    // shape is checked but not the date: " 99-99-99 9999" passes too.
    return s.size() == StampLength && s[0] == ' ' && digits(1) && s[3] == '-' && digits(4) && s[6] == '-' &&
           digits(7) && s[9] == ' ' && digits(10) && digits(12);
}

bool IsBackupStamp(std::string_view characters)
{
    return IsStamp(characters);
}

int32_t BackupMaximumOfIndex(int32_t index)
{
    return index >= 0 && index < 9 ? MaxFilesCounts[index] : 0;
}

void SplitBackupStamp(const std::string& path, std::string& plain, std::string& stamp)
{
    const std::string name = fs::path(path).filename().string();
    std::string stem, extension;
    SplitExtension(name, stem, extension);
    stamp.clear();
    plain = name;
    // "Report 24-05-06 0708.doc" gives the plain name "Report.doc" and the stamp " 24-05-06 0708".
    // Without a stamp, the whole file name stays the plain name.
    if (stem.size() <= StampLength || !IsStamp(std::string_view(stem).substr(stem.size() - StampLength)))
        return;
    stamp = stem.substr(stem.size() - StampLength);
    plain = stem.substr(0, stem.size() - StampLength) + extension;
}

// Removes whole UTF-8 characters from the end of a name.
static void DropLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    size_t at = text.size() - 1;
    // Continuation bytes have the form 10xxxxxx. For a final "é" (C3 A9), A9 is stepped over and
    // the cut falls before C3, so no half character stays behind.
    while (at > 0 && (uint8_t(text[at]) & 0xC0) == 0x80)
        --at;
    text.resize(at);
}

std::string BackupFileName(const std::string& folder, const std::string& fileName, int64_t modifiedSeconds)
{
    std::string stem, extension;
    SplitExtension(fileName, stem, extension);
    const std::string stamp = Stamp(modifiedSeconds);
    std::string path = folder + stem + stamp + extension;
    bool shortened = false;
    // Each round takes one more character off the stem and leaves the stamp and extension whole,
    // so the result can still be recognised as a backup. "Report" becomes "Repor...", then
    // "Repo...": from the second round on, the earlier three dots come off first. Dots that belong
    // to the name itself go too, so they do not pile up before the new ones.
    while (path.size() >= 256 && !stem.empty()) {
        if (shortened)
            stem.resize(stem.size() - 3);
        while (!stem.empty() && stem.back() == '.')
            stem.pop_back();
        DropLastCharacter(stem);
        stem += "...";
        shortened = true;
        path = folder + stem + stamp + extension;
    }
    return path;
}

namespace {
struct TBackupFile {
    fs::path Path;
    std::string Stamp;
    int64_t Modified = 0;
};
} // namespace

static int64_t ModifiedSeconds(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? int64_t(info.st_mtime) : 0;
}

// Copies a file through the atomic writer: the target appears whole or not at all.
static bool CopyFileAtomically(const std::string& source, const std::string& target)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    host::TAtomicFileWriter writer;
    bool ok = bool(writer.Begin(target));
    std::vector<uint8_t> buffer(65536);
    while (ok) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A read of 0 bytes is the end of the file and counts as success. A negative result is
            // a failure, and Commit is then not reached, so a partly read source is not committed.
            ok = got == 0;
            break;
        }
        ok = bool(writer.Write(buffer.data(), size_t(got)));
    }
    ::close(in);
    if (ok)
        ok = bool(writer.Commit());
    return ok;
}

bool MakeBackupCopy(TDoc& doc, const std::u16string& givenPath, uint32_t flags)
{
    const TBackupSettings settings = Services().Shell().BackupSettings();
    // With backups switched off, a manual copy and a prune-only call still go through.
    if (!settings.Enabled && !(flags & (BackupFlag::Manual | BackupFlag::PruneOnly)))
        return true;
    std::string folder = host::Utf16ToUtf8(settings.Folder);
    if (folder.empty())
        return true;
    if (folder.back() != '/')
        folder += '/';
    std::error_code error;
    if (!(flags & BackupFlag::PruneOnly))
        fs::create_directories(folder, error);

    const std::string source = host::Utf16ToUtf8(givenPath.empty() ? doc.FileName : givenPath);
    // The copy is named after the document unless the given file names it (or the document has no name).
    const bool namedByPath = (flags & BackupFlag::NamedByPath) || givenPath.empty() || doc.FileName.empty();
    const std::string sourceName =
        fs::path(namedByPath ? source : host::Utf16ToUtf8(doc.FileName)).filename().string();
    std::string ownStem, ownExtension;
    SplitExtension(sourceName, ownStem, ownExtension);
    const int64_t now = int64_t(std::time(nullptr));

    // Only stamped names are backups; links are neither followed nor touched.
    std::map<std::string, std::vector<TBackupFile>> groups;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        // is_regular_file follows links, so the link test has to come first.
        if (it->is_symlink(error) || !it->is_regular_file(error))
            continue;
        std::string stem, extension;
        SplitExtension(it->path().filename().string(), stem, extension);
        if (stem.size() <= StampLength || !IsStamp(std::string_view(stem).substr(stem.size() - StampLength)))
            continue;
        TBackupFile file{it->path(), stem.substr(stem.size() - StampLength),
                         ModifiedSeconds(it->path().string())};
        // Age is counted from the file's modification time, not from its stamp: 30 days are
        // 2,592,000 seconds. A file removed here joins no group, so it counts neither for the
        // limit nor for the interval.
        if (settings.RemoveOld && now - file.Modified > int64_t(settings.RemoveAfterDays) * 86400) {
            fs::remove(file.Path, error);
            continue;
        }
        groups[stem.substr(0, stem.size() - StampLength) + extension].push_back(std::move(file));
    }

    const int32_t limit = settings.MaxFilesIndex >= 0 && settings.MaxFilesIndex < 9
                              ? MaxFilesCounts[settings.MaxFilesIndex]
                              : 0;
    // An index outside this table is clamped to its nearest end, whereas one outside
    // MaxFilesCounts gives 0, which switches the limit off.
    const int64_t interval = int64_t(MinDiffMinutes[std::clamp(settings.MinDiffIndex, 0, 16)]) * 60;
    const int64_t sourceModified = ModifiedSeconds(source);
    bool due = !(flags & BackupFlag::PruneOnly) && fs::is_regular_file(source, error);
    for (auto& [name, files] : groups) {
        // The newest file must come last: the interval test looks at the back and pruning deletes
        // from the front.
        std::sort(files.begin(), files.end(), [](const TBackupFile& a, const TBackupFile& b) {
            return a.Modified != b.Modified ? a.Modified < b.Modified : a.Stamp < b.Stamp;
        });
        const bool own = name == ownStem + ownExtension;
        // With a 10-minute interval and a newest backup modified at 12:00, a source modified at
        // 12:09 needs no copy, while one modified at 12:10 does. This must be settled before the
        // pruning below, which depends on it.
        if (own && !(flags & BackupFlag::IgnoreInterval) && !files.empty() &&
            sourceModified < files.back().Modified + interval)
            due = false;
        if (limit > 0) {
            // When a copy is about to be added, one place is kept free for it. With a limit of 6
            // and 6 files, 5 are kept and the new copy makes 6 again; without a new copy all 6
            // stay.
            const size_t keep = size_t(own && due ? limit - 1 : limit);
            for (size_t i = 0; i + keep < files.size(); ++i)
                fs::remove(files[i].Path, error);
        }
    }
    // Empty subfolders go.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (!it->is_symlink(error) && it->is_directory(error) && fs::is_empty(it->path(), error))
            fs::remove(it->path(), error);

    if (!due || (flags & BackupFlag::PruneOnly))
        return true;
    std::string targetFolder = folder;
    if (settings.SubfolderPerDocument && limit > 0)
        targetFolder += ownStem + "/";
    // The stamp takes the source's modification time, not the moment of copying, so it tells how
    // old the content is.
    const std::string target = BackupFileName(targetFolder, sourceName, sourceModified);
    fs::create_directories(targetFolder, error);
    doc.BackupUndoIndex = doc.UndoIndex;
    doc.LastBackupTime = NowAsDays();
    for (;;) {
        bool done = false;
        // A rename cannot cross file systems. When it fails, the file is copied instead and the
        // source is deleted afterwards, and the move counts as done only if both succeed.
        if (flags & BackupFlag::Move)
            done = ::rename(source.c_str(), target.c_str()) == 0;
        if (!done)
            done = CopyFileAtomically(source, target) &&
                   (!(flags & BackupFlag::Move) || ::unlink(source.c_str()) == 0);
        if (done)
            return true;
        const std::string text =
            "Erreur lors de la création d'une copie de sauvegarde\r\r" + target +
            ".\r\rS'il vous plaît, veuillez vérifier que le fichier n'est pas en cours "
            "d'utilisation dans une autre application ou qu'il y a assez d'espace libre sur le "
            "lecteur de destination.";
        if (platform::ShowMessageBox(text, platform::TMessageKind::Error,
                                     platform::MessageButtons::Retry | platform::MessageButtons::Cancel) !=
            platform::ModalResult::Retry)
            return false;
    }
}

} // namespace files
