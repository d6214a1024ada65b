#pragma once

// Saving open documents into a Zip archive the user names.

#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace shell {

/// The save dialog of archives: proposes `path` (its folder and name) and lists Zip archives; a name
/// typed without extension takes ".zip". Asks before replacing a file. False when cancelled.
bool AskZipArchivePath(std::u16string& path);
/// Proposes the documents' archive name ("X.zip" for one, "%d_documents.zip" for several) in the folder
/// of the first saved document, then writes the documents into the chosen archive. False when cancelled,
/// or, after a message naming it, when the archive could not be written (no file is left then, and a
/// file it was to replace stays as it was).
bool SaveDocumentsIntoZip(const std::vector<model::TDoc*>& docs);

} // namespace shell
