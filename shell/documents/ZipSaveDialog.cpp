// The Zip save dialog and the commands' saving of documents into an archive.

#include "shell/documents/ZipSaveDialog.h"

#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/system/MessageBoxes.h"
#include "shell/documents/MailAndZip.h"

namespace shell {

namespace {

/// ".zip" after a last part that has no extension of its own.
std::u16string WithZipExtension(const std::u16string& path)
{
    const size_t slash = path.rfind(u'/');
    const size_t dot = path.rfind(u'.');
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash + 1) &&
        dot + 1 < path.size())
        return path;
    std::u16string result = path;
    if (!result.empty() && result.back() == u'.')
        result.pop_back();
    return result + u".zip";
}

/// The folder of the first document that has a file of its own, with its slash; empty when none.
std::u16string FolderOfDocuments(const std::vector<model::TDoc*>& docs)
{
    for (const model::TDoc* doc : docs) {
        if (doc->GetStateFlag(model::TStateFlag::NeverSaved) || doc->FileName.empty() ||
            doc->FileName.front() != u'/')
            continue;
        return doc->FileName.substr(0, doc->FileName.rfind(u'/') + 1);
    }
    return {};
}

} // namespace

bool AskZipArchivePath(std::u16string& path)
{
    platform::TSaveDialog dialog(nullptr);
    dialog.Options |= platform::openoption::ofOverwritePrompt;
    dialog.Title = "Enregistrer au format Zip";
    dialog.Filter = "Archives Zip (*.zip)|*.zip";
    dialog.FilterIndex = 1;
    dialog.FileName = path;
    if (!dialog.Execute() || dialog.FileName.empty())
        return false;
    path = WithZipExtension(dialog.FileName);
    return true;
}

bool SaveDocumentsIntoZip(const std::vector<model::TDoc*>& docs)
{
    if (docs.empty())
        return false;
    std::u16string path = FolderOfDocuments(docs) + ZipArchiveName(docs, false);
    if (!AskZipArchivePath(path))
        return false;
    if (AddDocumentsToZip(docs, path))
        return true;
    platform::ShowError("Impossible d'enregistrer l'archive \"" + host::Utf16ToUtf8(path) + "\".");
    return false;
}

} // namespace shell
