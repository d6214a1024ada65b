// Sending documents by e-mail and into Zip archives.

#include "shell/documents/MailAndZip.h"

#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "host/shell/AtomicFile.h"
#include "host/shell/Files.h"
#include "host/shell/Process.h"
#include "model/TDoc.h"
#include "packages/zip/ZipWriter.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TempFiles.h"

#include <algorithm>
#include <filesystem>

namespace shell {

// Turns open documents into files on disk, then packs those files into a Zip archive or hands them
// to the desktop's mail program. Both routes begin with CollectDocumentFiles, whose list has one
// entry per document in the same order, so callers can pair docs[i] with files[i]. The caller must
// pass that list to DeleteTemporaryFiles once the bytes are packed or copied, and after a failed
// collection too. Zipped mail chains the routes: an archive is built in the temporary folder,
// mailed, then removed.
bool CollectDocumentFiles(const std::vector<model::TDoc*>& docs, std::vector<TTransferFile>& files)
{
    for (model::TDoc* doc : docs) {
        const bool needsCopy = doc->FileHandle < 0 || doc->IsModified() ||
                               doc->GetStateFlag(model::TStateFlag::OpenedFromCopy) ||
                               doc->GetStateFlag(model::TStateFlag::NeverSaved);
        if (!needsCopy) {
            files.push_back({doc->FileName, false});
            continue;
        }
        std::u16string path = platform::GetTempFolder() + platform::ExtractFileName(doc->FileName);
        // When two documents named a.rtf from different folders both need a copy, the first takes
        // a.rtf in the temporary folder; the second finds it there and gets a new temporary name
        // with the same extension.
        if (platform::PathExists(path))
            path = platform::NewTempFileName(platform::ExtractFileExt(doc->FileName));
        if (!files::WriteToFile(*doc, path, 0))
            return false;
        // Copies made before a later failure stay in the list, which is how the caller can still
        // delete them.
        files.push_back({path, true});
    }
    return true;
}

void DeleteTemporaryFiles(const std::vector<TTransferFile>& files)
{
    // The documents' own files sit in the same list; the Temporary flag is what keeps them from
    // being deleted here.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (it->Temporary)
            host::RemoveFile(host::Utf16ToUtf8(it->Path));
}

bool AddDocumentsToZip(const std::vector<model::TDoc*>& docs, const std::u16string& archivePath)
{
    // The archive is written beside its place and put there only when complete: a failure leaves no
    // archive, and a file of that name that was there before stays as it was.
    host::TAtomicFileWriter file;
    if (!file.Begin(host::Utf16ToUtf8(archivePath)).IsOk())
        return false;
    packages::TFileZipSink sink(file);
    packages::TZipFile zip(sink);
    std::vector<TTransferFile> files;
    bool added = CollectDocumentFiles(docs, files);
    // A failed collection skips the loop, and the first entry that fails ends it. Entries are
    // named after docs[i] because a temporary copy may bear another name than its document.
    for (size_t i = 0; added && i < files.size(); ++i)
        added = packages::AddFileEntry(zip, host::Utf16ToUtf8(platform::ExtractFileName(docs[i]->FileName)),
                                       host::Utf16ToUtf8(files[i].Path), packages::TZipMethod::Deflated);
    DeleteTemporaryFiles(files);
    // Close has to finish the archive before Commit puts the file in its place; a failure in
    // either, or in an earlier step, leads to Abandon.
    if (added && zip.Close() && file.Commit().IsOk())
        return true;
    file.Abandon();
    return false;
}

std::vector<std::u16string> AttachmentNames(const std::vector<std::u16string>& displayNames)
{
    std::vector<std::u16string> names;
    for (const std::u16string& display : displayNames) {
        const std::u16string name = platform::ExtractFileName(display);
        std::u16string target = name;
        const size_t dot = name.rfind(u'.');
        const std::u16string stem = dot == std::u16string::npos ? name : name.substr(0, dot);
        const std::u16string extension = dot == std::u16string::npos ? u"" : name.substr(dot);
        // Three files named a.rtf become a.rtf, a (1).rtf and a (2).rtf. Each candidate is
        // compared with all the names given so far, so an earlier file really called a (1).rtf is
        // avoided too.
        for (int counter = 1; std::find(names.begin(), names.end(), target) != names.end(); ++counter)
            target = stem + u" (" + host::Utf8ToUtf16(std::to_string(counter)) + u")" + extension;
        names.push_back(target);
    }
    return names;
}

bool SendFilesByMail(const std::vector<std::u16string>& displayNames,
                     const std::vector<std::u16string>& files)
{
    const std::u16string folder = platform::CreateTempSubfolder();
    const std::vector<std::u16string> names = AttachmentNames(displayNames);
    std::vector<std::string> arguments;
    bool copied = !folder.empty();
    for (size_t i = 0; copied && i < files.size() && i < names.size(); ++i) {
        const std::string target = host::Utf16ToUtf8(folder + names[i]);
        std::error_code error;
        // With the error code argument a failed copy is reported instead of thrown; the loop then
        // stops and the mail program is not started.
        std::filesystem::copy_file(host::Utf16ToUtf8(files[i]), target,
                                   std::filesystem::copy_options::overwrite_existing, error);
        copied = !error;
        arguments.push_back("--attach");
        arguments.push_back(target);
    }
    // A mailto: address cannot carry attachments: the desktop's mail program is asked directly.
    if (!copied || host::RunProgramAndWait("xdg-email", arguments, 60000) != 0) {
        platform::ShowInformation("Impossible de lancer votre gestionnaire de courrier électronique.");
        return false;
    }
    return true;
}

bool SendDocumentsByMail(const std::vector<model::TDoc*>& docs)
{
    std::vector<TTransferFile> files;
    bool sent = false;
    if (CollectDocumentFiles(docs, files)) {
        std::vector<std::u16string> displayNames;
        std::vector<std::u16string> paths;
        for (size_t i = 0; i < files.size(); ++i) {
            displayNames.push_back(docs[i]->FileName);
            paths.push_back(files[i].Path);
        }
        sent = SendFilesByMail(displayNames, paths);
    }
    // Needed whether or not the mail went out; the attachments are separate copies made by
    // SendFilesByMail, so they survive this.
    DeleteTemporaryFiles(files);
    return sent;
}

std::u16string ZipArchiveName(const std::vector<model::TDoc*>& docs, bool forMail)
{
    if (docs.size() == 1) {
        const std::u16string name = platform::ExtractFileName(docs[0]->FileName);
        const size_t dot = name.rfind(u'.');
        // "lettre.rtf" gives "lettre.zip"; a name whose only dot comes first, such as ".rtf", is
        // kept whole and gives ".rtf.zip".
        return (dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot)) + u".zip";
    }
    return host::Utf8ToUtf16(std::to_string(docs.size())) + (forMail ? u"_docs.zip" : u"_documents.zip");
}

bool SendDocumentsZipped(const std::vector<model::TDoc*>& docs)
{
    const std::u16string name = ZipArchiveName(docs, true);
    std::u16string archive = platform::GetTempFolder() + name;
    // A name already in use changes only where the archive is built: the attachment is still
    // called `name`, passed separately below.
    if (platform::PathExists(archive))
        archive = platform::NewTempFileName(u".zip");
    if (!AddDocumentsToZip(docs, archive))
        return false;
    // The mail program gets its own copy, kept in the mail folder; this one goes at once.
    const bool sent = SendFilesByMail({name}, {archive});
    host::RemoveFile(host::Utf16ToUtf8(archive));
    return sent;
}

} // namespace shell
