/*
 * Clones the program in three stages: ProgramCopyFolders says where things come from and go to,
 * BuildCopyList turns that into an ordered list of source and target paths, and RunCopyList works
 * through the list. FinishPortableCopy comes after a complete copy, since it writes settings into
 * the folders just filled and names the copied program. RunCopyList shows nothing itself: it
 * reports through the shared status record and leaves questions and pauses to its two callbacks,
 * so it can run on a thread of its own. Settings are kept out of the list towards the computer
 * because they are written afresh at the end.
 */
#include "shell/update/PortableCopy.h"

#include "host/base/Utf.h"
#include "host/shell/Drives.h"
#include "host/shell/Folders.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/ProgramState.h"
#include "shell/update/PostUpdate.h"

#include <algorithm>
#include <fstream>
#include <sys/statvfs.h>

namespace shell {

namespace fs = std::filesystem;

namespace {

// Folds only the ASCII letters, byte by byte, so the bytes of an accented letter in UTF-8 pass
// through unchanged.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return text;
}

// symlink_status looks at the path itself, so a link to a file answers false, and so does a
// missing file; the error code keeps either from throwing.
bool IsRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

// Every regular file below `folder` (never through a link), to the same relative path below
// `target`; `keep` chooses among them by their path relative to `folder`.
void AddTree(std::vector<TCopyEntry>& list, const fs::path& folder, const fs::path& target,
             const std::function<bool(const fs::path& relative)>& keep = {})
{
    std::error_code error;
    // The starting folder gets the same test as its contents: a missing folder, or a link to one,
    // adds nothing to the list.
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        return;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->symlink_status(error).type() == fs::file_type::regular)
            files.push_back(it->path());
    // Directory order depends on the file system; sorting gives the same list, and so the same
    // order of copying, for the same files.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const fs::path relative = file.lexically_relative(folder);
        if (!keep || keep(relative))
            list.push_back({file, target / relative});
    }
}

// A missing source adds no entry and raises no error, so callers can name optional files without
// testing for them first.
void AddFile(std::vector<TCopyEntry>& list, const fs::path& source, const fs::path& targetFolder)
{
    if (IsRegularFile(source))
        list.push_back({source, targetFolder / source.filename()});
}

// A desktop entry's string value: backslashes doubled.
std::string EscapeValue(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

} // namespace

std::vector<TCopyEntry> BuildCopyList(TCopyDirection direction, const TPortableCopyFolders& folders)
{
    std::vector<TCopyEntry> list;
    const fs::path& destination = folders.Destination;
    // The empty source marks a folder to make. It stands first so that the destination exists even
    // when nothing else is listed.
    list.push_back({{}, destination});
    AddFile(list, folders.Program, destination);
    AddTree(list, folders.ProgramFolder / HelpFolderName, destination / HelpFolderName);
    // The target takes the name that InstalledDataFolder looks for beside the program, whatever
    // the source folder is called; under another name the copy would not find its data there.
    AddTree(list, folders.DataFolder, destination / PortableDataFolderName);
    if (direction == TCopyDirection::ToRemovable) {
        AddFile(list, folders.ProgramFolder / "Licence.txt", destination);
        // The user's files land directly in the destination, not in a sub-folder. Where two
        // entries share a target the later one wins, because RunCopyList overwrites: the "crv.dat"
        // listed next replaces one found at the top of the user folder.
        AddTree(list, folders.User, destination);
        AddFile(list, folders.UserData / "crv.dat", destination);
        return list;
    }
    // The portable folder holds the program, its help and data, and the user's files and settings.
    const std::string programName = Lower(folders.Program.filename().string());
    // The path's first part decides whether a whole sub-folder is left out: "Temp/a.txt" is
    // dropped, while "Lettres/Temp/a.txt" starts with "lettres" and is kept.
    AddTree(list, folders.ProgramFolder, folders.User, [&](const fs::path& relative) {
        const std::string first = Lower(relative.begin()->string());
        // The portable program's temporary folder is its folder's "Temp/".
        if (first == Lower(HelpFolderName) || first == Lower(PortableDataFolderName) || first == "temp")
            return false;
        // The names tested below matter only at the top of the program's folder; "Lettres/crv.dat"
        // is a user's file and is copied.
        if (relative.has_parent_path())
            return true;
        const std::string name = Lower(relative.filename().string());
        return name != programName && name != "corvalen.ini" && name != "crv.dat" && name != "licence.txt" &&
               !(name.size() >= 4 && name.ends_with(".tmp"));
    });
    // The filter above held this file back because it belongs in the user data folder, not among
    // the user's documents.
    AddFile(list, folders.ProgramFolder / "crv.dat", folders.UserData);
    return list;
}

bool CanRunProgramsFrom(const fs::path& folder)
{
    struct statvfs facts {};
    // A failing statvfs also leads to the message and false, so the folder has to exist before
    // this is asked.
    if (::statvfs(folder.c_str(), &facts) == 0 && !(facts.f_flag & ST_NOEXEC))
        return true;
    platform::ShowMessageBoxFmt("Impossible d'exécuter un programme depuis le dossier \"%s\".",
                                folder.string(), platform::TMessageKind::Error, platform::MessageButtons::Ok);
    return false;
}

void RunCopyList(const std::vector<TCopyEntry>& list, TInstallThreadStatus& status,
                 const std::function<platform::ModalResult(const std::string& message)>& ask,
                 const std::function<void()>& wait)
{
    for (const TCopyEntry& entry : list) {
        std::error_code error;
        if (entry.Source.empty()) {
            fs::create_directories(entry.Target, error);
        } else {
            fs::create_directories(entry.Target.parent_path(), error);
            // The source is tested again on each turn, so a file that vanishes while the question
            // is open ends the loop without a further question.
            while (IsRegularFile(entry.Source) && !CopyRegularFile(entry.Source, entry.Target, false)) {
                // Message is a plain string, unlike the atomic fields beside it, so it is complete
                // before `ask` hands the question on.
                status.Message = "Erreur lors de l'écriture du fichier \"" + entry.Target.string() + "\".";
                const platform::ModalResult answer = ask(status.Message);
                if (answer == platform::ModalResult::Abort) {
                    status.State = 4;
                    return;
                }
                // Any answer but Abort and Retry, a closed box included, skips this file and goes
                // on with the next entry.
                if (answer != platform::ModalResult::Retry)
                    break;
            }
        }
        // Counts entries rather than files: folders made and files skipped are included, so a list
        // of 12 entries that runs to its end gives 12.
        ++status.FilesCopied;
        // State is read only between entries, so a pause or a stop takes effect once the current
        // file is finished. A stop given during the pause ends this loop too, and the test after
        // it then returns before state 3 can be set.
        while (status.State == 2)
            wait();
        if (status.State == 4)
            return;
    }
    status.State = 3;
}

bool WriteDesktopEntry(const fs::path& applications, const fs::path& program)
{
    std::string quoted = "\"";
    // The path is escaped for two readings, first as a string value, then as a quoted argument.
    // One backslash becomes four, which the first reading halves to two and the second to one;
    // "a$b" becomes "a\\$b". A percent sign is doubled because a single one starts a field code
    // such as %F.
    for (char c : program.string()) {
        // A line break would end the Exec line early, so such a path is refused before anything is
        // written.
        if (c == '\n' || c == '\r')
            return false;
        // Inside the quotes these take a backslash, which the value's own escaping doubles.
        if (c == '\\')
            quoted += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\" + std::string(1, c);
        else
            quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    quoted += "\"";
    std::error_code error;
    fs::create_directories(applications, error);
    // %F stays outside the quotes, where the desktop puts the files to open. Path is a plain
    // string and not a command line, so it needs only EscapeValue.
    const std::string text = "[Desktop Entry]\nType=Application\nName=Traitement de texte Corvalen\n"
                             "Comment=Traitement de texte clair, rapide et fiable\nExec=" +
                             quoted + " %F\nPath=" + EscapeValue(program.parent_path().string()) +
                             "\nIcon=corvalen\nTerminal=false\nCategories=Office;WordProcessor;\n";
    // Written beside its final place so that the rename stays on one file system and replaces an
    // older entry in one step; the ".tmp" ending keeps the desktop from taking it for an entry.
    const fs::path temporary = applications / "corvalen-portable.desktop.tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing here brings out a write error, such as a full disk, before the rename can
        // replace a good entry. The enclosing block then closes the stream.
        if (!out.flush())
            return false;
    }
    fs::rename(temporary, applications / "corvalen-portable.desktop", error);
    return !error;
}

TPortableCopyFolders ProgramCopyFolders(TCopyDirection direction, const fs::path& destination)
{
    TPortableCopyFolders folders;
    folders.Program = host::ProgramFilePath();
    folders.ProgramFolder = folders.Program.parent_path();
    folders.DataFolder = InstalledDataFolder();
    folders.Destination = destination;
    // User and UserData change roles with the direction: BuildCopyList writes into them towards
    // the computer and reads from them towards a removable medium.
    if (direction == TCopyDirection::ToComputer) {
        folders.UserData = fs::path(host::ConfigHomeFolder()) / "Corvalen";
        folders.User = fs::path(host::DocumentsFolder()) / "Corvalen";
    } else {
        folders.UserData = host::Utf16ToUtf8(platform::GetAppFolder(platform::TAppFolder::UserData));
        folders.User = host::Utf16ToUtf8(platform::GetAppFolder(platform::TAppFolder::User));
    }
    return folders;
}

void FinishPortableCopy(TCopyDirection direction, const TPortableCopyFolders& folders)
{
    using platform::MessageButtons::Ok;
    const bool toComputer = direction == TCopyDirection::ToComputer;
    // The settings of the copy: beside a portable program, or the installed copy's own file, with
    // paths on this medium written in full.
    const fs::path settings =
        toComputer ? folders.UserData / "Corvalen.ini" : folders.Destination / "Corvalen.ini";
    // This state belongs to the whole running program, so it is raised just for this one write and
    // cleared before any message box opens.
    platform::SetProgramState(platform::ProgramState::SavingForInstall, toComputer);
    (void)platform::GetOptionsHolder().WriteOptionsFile(platform::LiveOptions(),
                                                        host::Utf8ToUtf16(settings.string()));
    platform::SetProgramState(platform::ProgramState::SavingForInstall, false);
    // BuildCopyList keeps the program's file name, so this is the path the copy was given.
    const fs::path program = folders.Destination / folders.Program.filename();
    if (toComputer) {
        WriteDesktopEntry(fs::path(host::DataHomeFolder()) / "applications", program);
        platform::ShowMessageBox(
            "Une copie non nomade de votre exemplaire de Corvalen a été installée avec succès "
            "sur votre PC.\r\rPour la lancer, choisissez « Traitement de texte Corvalen » "
            "parmi les applications de votre bureau.",
            platform::TMessageKind::Information, Ok);
        return;
    }
    // A portable copy gets no desktop entry, so the message gives the full path of the file to
    // run.
    platform::ShowMessageBox(
        "Une copie nomade de votre exemplaire de Corvalen a été installée avec succès sur le "
        "lecteur \"" +
            host::MountRootOf(folders.Destination.string()) +
            "\".\r\rPour la lancer, exécutez le fichier suivant :\r\r" + program.string(),
        platform::TMessageKind::Information, Ok);
}

} // namespace shell
