/*
 * Brings the files of an installed update into one user's folders. DistributeUpdatedFiles compares
 * the user's install stamp with the common one and, when the common one is newer, replays the
 * newer sections of the update log from "Public" to the user folder, then copies the "Hidden" tree
 * to the user's data folder. Paths from the log are checked both as text and with links resolved
 * before anything is written. InstalledDataFolder and CopyRegularFile also serve the portable
 * copy.
 */
#include "shell/update/PostUpdate.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "host/shell/AtomicFile.h"
#include "host/shell/Drives.h"
#include "platform/system/AppFolders.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace shell {

namespace fs = std::filesystem;

namespace {

// The version below which a table-of-contents model the update replaces is kept in the trash.
constexpr int32_t TableModelsRenamedVersion = 10308000;

// The stamp of a log header: "*" and the 16 hexadecimal digits of the 8 bytes in memory order;
// nullopt-like false for any other line.
bool ParseHeaderStamp(std::string_view line, double& stamp)
{
    // 17 is the asterisk plus two digits for each of the 8 bytes.
    if (line.size() != 17 || line[0] != '*')
        return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = line[1 + 2 * i + k];
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = unsigned(c - 'A' + 10);
            else
                return false;
            byte = byte * 16 + digit;
        }
        // The first pair of digits is the lowest byte, whatever the machine's own byte order.
        // "*000000000000F03F" gives the bits 3FF0000000000000, which is 1.0.
        bits |= uint64_t(byte) << (8 * i);
    }
    stamp = std::bit_cast<double>(bits);
    // A NaN or an infinity would upset the comparisons of stamps, so it becomes 0. The line still
    // counts as a header and starts a new section.
    if (!std::isfinite(stamp))
        stamp = 0;
    return true;
}

// Only A to Z are folded; accented letters must match exactly.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// A path below a folder as the log gives it: relative, without "." or ".." parts.
bool IsPlainRelativePath(const fs::path& rest)
{
    if (rest.empty() || rest.is_absolute() || rest.has_root_name())
        return false;
    // This is a test of the text alone, links being left to IsInsideFolder. The empty part comes
    // from a trailing slash, so "Modeles/" is refused as naming no file.
    for (const fs::path& part : rest)
        if (part == "." || part == ".." || part.empty())
            return false;
    return true;
}

// The slash makes a prefix test stop at a whole folder name: "/d/Public/" does not match
// "/d/Publicity/a.txt".
std::string WithTrailingSlash(const fs::path& folder)
{
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text.push_back('/');
    return text;
}

// Copies the tree under `source` into `target`, overwriting; links and special files are skipped.
void CopyTree(const fs::path& source, const fs::path& target, TPostUpdateReport& report)
{
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(source, error)))
        return;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        const fs::path rest = it->path().lexically_relative(source);
        const fs::path to = target / rest;
        // A link already present in the target tree could lead elsewhere, so the resolved place is
        // checked for each entry. The target folder itself must exist, or every entry is refused.
        if (!IsInsideFolder(to, target)) {
            ++report.Refused;
            // What lies below a refused folder would land outside as well, so the walk does not
            // enter it and the folder counts once.
            if (fs::is_directory(status))
                it.disable_recursion_pending();
            continue;
        }
        if (fs::is_directory(status)) {
            fs::create_directories(to, error);
            error.clear();
        } else if (fs::is_regular_file(status) && CopyRegularFile(it->path(), to, false)) {
            ++report.Copied;
        } else {
            ++report.Refused;
        }
    }
}

} // namespace

fs::path InstalledDataFolder()
{
    const fs::path program = fs::path(host::Utf16ToUtf8(platform::ProgramLocation().Folder));
    std::error_code error;
    // The folder beside the program comes first, which is how a copy made with its own data finds
    // it. Otherwise, for a program folder given as "/usr/bin/", the first parent_path only drops
    // the slash and the second gives "/usr", hence "/usr/share/corvalen".
    if (fs::is_directory(program / PortableDataFolderName, error))
        return program / PortableDataFolderName;
    return program.parent_path().parent_path() / "share" / "corvalen";
}

double ReadInstallStamp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char bytes[8];
    // A missing file or one shorter than 8 bytes reads as 0, so a user without a stamp is behind
    // any positive common stamp. The bytes are in the order that ParseHeaderStamp expects.
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return 0;
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i)
        bits |= uint64_t(bytes[i]) << (8 * i);
    const double stamp = std::bit_cast<double>(bits);
    return std::isfinite(stamp) ? stamp : 0;
}

bool IsInsideFolder(const fs::path& path, const fs::path& root)
{
    std::error_code error;
    // canonical needs the root to exist, and a missing root answers false. The path may still be
    // missing in part, since weakly_canonical resolves the parts that exist and tidies the rest as
    // text.
    const fs::path canonicalRoot = fs::canonical(root, error);
    if (error)
        return false;
    const fs::path canonicalPath = fs::weakly_canonical(path, error);
    if (error)
        return false;
    const fs::path relative = canonicalPath.lexically_relative(canonicalRoot);
    // The root itself does not count as inside. With root "/a/b", the path "/a/bc" gives "../bc"
    // and is refused, though a plain comparison of prefixes would accept it.
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

bool CopyRegularFile(const fs::path& source, const fs::path& target, bool keepExisting)
{
    struct stat targetStatus {};
    // lstat sees a link as a link, so a target that is one is refused instead of being written
    // through. With keepExisting an existing file is a success and nothing is copied.
    if (::lstat(target.c_str(), &targetStatus) == 0) {
        if (!S_ISREG(targetStatus.st_mode))
            return false;
        if (keepExisting)
            return true;
    }
    // O_NOFOLLOW refuses a source that is a link, and O_NONBLOCK keeps the open from hanging on a
    // named pipe. The type is then checked on the open descriptor, so the file tested is the file
    // read.
    const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat sourceStatus {};
    bool ok = ::fstat(in, &sourceStatus) == 0 && S_ISREG(sourceStatus.st_mode);
    host::TAtomicFileWriter writer;
    ok = ok && writer.Begin(target.string());
    std::vector<char> buffer(64 * 1024);
    while (ok) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0)
            ok = false;
        // Zero is the end of the file and leaves `ok` true, so an empty file is copied too; a
        // negative count has already cleared it.
        if (got <= 0)
            break;
        ok = bool(writer.Write(buffer.data(), size_t(got)));
    }
    ::close(in);
    // Also reached without Begin having been called, when the source turns out not to be a regular
    // file.
    if (!ok) {
        writer.Abandon();
        return false;
    }
    return bool(writer.Commit());
}

TPostUpdateReport DistributeUpdatedFiles(const TPostUpdateFolders& folders, int32_t lastRunVersion)
{
    TPostUpdateReport report;
    const double userStamp = ReadInstallStamp(folders.UserData / "install_stamp");
    const double commonStamp = ReadInstallStamp(folders.Data / "Hidden" / "install_stamp");
    // Equal stamps mean that this user already has the update, and nothing is touched.
    if (!(commonStamp > userStamp))
        return report;
    report.Ran = true;

    const fs::path publicFolder = folders.Data / "Public";
    const std::string publicPrefix = WithTrailingSlash(publicFolder);
    std::ifstream log(folders.Data / "Update.log", std::ios::binary);
    std::string line;
    bool sectionIsNew = false;
    while (std::getline(log, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        double stamp = 0;
        if (ParseHeaderStamp(line, stamp)) {
            // Each section is judged by its own stamp, so a user who missed several updates gets
            // them all in one run: with a user stamp of 5, sections 4, 6 and 7 yield the files of
            // 6 and 7. Lines before the first header are ignored.
            sectionIsNew = stamp > userStamp;
            continue;
        }
        if (!sectionIsNew || line.empty())
            continue;
        // The log is in Windows-1252 while paths here are UTF-8; without the conversion an
        // accented name would match no file.
        std::string path = host::Utf16ToUtf8(host::DecodeCodePage(line, 1252));
        const bool keepExisting = path.back() == '!';
        // The mark is cut together with the character before it: "a.txt !" becomes "a.txt". A lone
        // "!" becomes empty and fails the prefix test.
        if (keepExisting)
            path.resize(path.size() >= 2 ? path.size() - 2 : 0);
        // Lines about files outside "Public" are passed over without counting as refused.
        if (path.compare(0, publicPrefix.size(), publicPrefix) != 0)
            continue;
        const fs::path rest(path.substr(publicPrefix.size()));
        const fs::path source = publicFolder / rest;
        const fs::path target = folders.User / rest;
        if (!IsPlainRelativePath(rest) || !IsInsideFolder(source, publicFolder) ||
            !IsInsideFolder(target, folders.User)) {
            ++report.Refused;
            continue;
        }
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        // Checked again because the earlier test could resolve only the folders that existed then;
        // now the whole parent path is there to be resolved.
        if (error || !IsInsideFolder(target, folders.User)) {
            ++report.Refused;
            continue;
        }
        const std::u16string targetText = host::Utf8ToUtf16(target.string());
        // The last 24 units must begin with the 9 of "Table des", as in "Table des matières
        // 1.abc". The count is in UTF-16 because "è" is one unit there but two bytes in UTF-8.
        if (lastRunVersion < TableModelsRenamedVersion && targetText.size() >= 24 &&
            EqualsIgnoringAsciiCase(std::u16string_view(targetText).substr(targetText.size() - 24, 9),
                                    u"Table des")) {
            struct stat status {};
            // The old model goes to the trash before the copy below takes its place; a link or a
            // folder of that name is left alone.
            if (::lstat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode))
                host::MoveToTrash(target.string());
        }
        // Copied also counts a file that was kept because its line carried the mark.
        if (CopyRegularFile(source, target, keepExisting))
            ++report.Copied;
        else
            ++report.Refused;
    }

    // This comes after the log because "Hidden" holds the new install_stamp: copying it marks the
    // update as done for this user. Copied earlier, an interrupted run would not be taken up again
    // at the next start.
    CopyTree(folders.Data / "Hidden", folders.UserData, report);
    return report;
}

} // namespace shell
