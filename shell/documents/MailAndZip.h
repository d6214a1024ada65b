#pragma once

// Open documents sent by e-mail (through the desktop's mail program) and packed into Zip archives.

#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace shell {

/// A file that stands for a document in a transfer: its own file, or a temporary copy made for it.
struct TTransferFile {
    std::u16string Path;
    bool Temporary = false;
};

/// The files of the documents, in their order: a document never saved, modified or opened as a copy is
/// written to a temporary copy (its own name and state unchanged). False at the first copy that fails.
bool CollectDocumentFiles(const std::vector<model::TDoc*>& docs, std::vector<TTransferFile>& files);
/// Deletes the temporary copies, from the last.
void DeleteTemporaryFiles(const std::vector<TTransferFile>& files);
/// Writes the documents' files into a new Zip archive, each under its document's file name (a repeated
/// name takes " (2)", " (3)" ... before its extension). False, with no archive left at the path, when a file
/// cannot be made or added.
bool AddDocumentsToZip(const std::vector<model::TDoc*>& docs, const std::u16string& archivePath);
/// The names attachments take: each display name's file name, a repeated one as "%s (%d)%s".
std::vector<std::u16string> AttachmentNames(const std::vector<std::u16string>& displayNames);
/// Copies the files under their attachment names into a new folder of the temporary folder (kept for
/// the mail program) and hands them to the desktop's mail program ("xdg-email", one "--attach" each).
/// Says so and answers false when no mail program could be started.
bool SendFilesByMail(const std::vector<std::u16string>& displayNames,
                     const std::vector<std::u16string>& files);
/// Sends the documents' files under their own names; temporary copies go afterwards.
bool SendDocumentsByMail(const std::vector<model::TDoc*>& docs);
/// The name of an archive of the documents: one document's file name with ".zip" for its extension;
/// for several "%d_docs.zip" when it is mailed, else "%d_documents.zip".
std::u16string ZipArchiveName(const std::vector<model::TDoc*>& docs, bool forMail);
/// Packs the documents into an archive in the temporary folder and sends it by e-mail under its
/// proposed name; the archive in the temporary folder goes afterwards (the mail folder keeps its copy).
bool SendDocumentsZipped(const std::vector<model::TDoc*>& docs);

} // namespace shell
