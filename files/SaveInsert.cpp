/*
 * Saves the selected text, or one picture, as a file under the inserts folder. SaveAsInsert reads
 * that folder from the shell, creates two standard subfolders and hands over to the picture or the
 * text saver. Both savers propose a name, show the save dialog until the chosen path passes
 * IsInInsertsFolder, write the file, then record the path in InsertMemory and notify the shell.
 * The remembered subfolders decide where the next proposal starts. Subfolder names are appended
 * directly to the folder string, so it must end in "/".
 */
#include "files/SaveSelection.h"

#include "files/Save.h"
#include "files/SaveCommands.h"
#include "files/Services.h"
#include "files/PictureWriter.h"

#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "model/DocNaming.h"
#include "model/DocTypes.h"
#include "model/FileExtensions.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/Words.h"
#include "platform/system/MessageBoxes.h"

#include <sys/stat.h>

namespace files {

using namespace model;

TInsertMemory& InsertMemory()
{
    static TInsertMemory memory;
    return memory;
}

// A path that stat cannot read, for whatever reason, counts as no folder. Links are followed, so a
// link to a folder counts as one.
static bool IsFolder(const std::u16string& path)
{
    struct stat info;
    return ::stat(host::Utf16ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::u16string_view DocumentExtension(DocFormat format)
{
    return model::FormatExtension(format);
}

// The comparison is on text alone and leans on the folder's final "/": without it, "/a/Inserts"
// would also accept "/a/InsertsOld/x.rtf". The folder itself is refused, since the path must be
// longer than it.
bool IsInInsertsFolder(std::u16string_view insertsFolder, std::u16string_view path)
{
    if (insertsFolder.empty() || path.size() <= insertsFolder.size() ||
        path.substr(0, insertsFolder.size()) != insertsFolder)
        return false;
    // A name such as "a/../../b" would leave the folder while it starts with it.
    const std::u16string_view rest = path.substr(insertsFolder.size());
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = rest.size();
        const std::u16string_view part = rest.substr(start, end - start);
        // Only a whole part is tested, so a name such as "a..b" is accepted.
        if (part == u"..")
            return false;
        start = end + 1;
    }
    return true;
}

std::u16string InsertSubfolderOf(std::u16string_view insertsFolder, std::u16string_view path)
{
    if (!IsInInsertsFolder(insertsFolder, path))
        return u"";
    const std::u16string_view rest = path.substr(insertsFolder.size());
    // With the folder "/i/" and the path "/i/Textes/a/x.rtf", the rest is "Textes/a/x.rtf", its
    // last slash is at 8 and the result is "Textes/a".
    const size_t slash = rest.rfind(u'/');
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(rest.substr(0, slash));
}

std::u16string SuggestInsertName(TDoc& doc)
{
    if (!doc.Select().HasSelection() || doc.Select().Ranges().GetCount() == 0)
        return u"";
    std::u16string text = doc.GetRangeText(doc.Select().Ranges().GetRange(0), 1);
    while (!text.empty() && IsWordDelimiter(text.back()))
        text.pop_back();
    // The limit counts UTF-16 units. When a surrogate pair occupies units 49 and 50, the cut
    // leaves its first half at the end, and dropping that gives 49 units.
    if (text.size() > 50) {
        text.resize(50);
        // Half a surrogate pair cannot end a name.
        if (text.back() >= 0xD800 && text.back() < 0xDC00)
            text.pop_back();
    }
    SanitizeFileName(text, false);
    return text;
}

static void ShowOutsideInsertsFolder(std::u16string_view insertsFolder)
{
    // The view is a copy, so the caller's folder keeps its final "/". The size test leaves the
    // root "/" as it is.
    if (insertsFolder.size() > 1 && insertsFolder.back() == u'/')
        insertsFolder.remove_suffix(1);
    platform::ShowInformation(platform::FormatMessageText(
        "Les inserts doivent être placés dans le dossier \"%s\", ou dans un de ses sous-dossiers.",
        host::Utf16ToUtf8(insertsFolder)));
}

static CommandResult SavePictureInsert(TDoc& doc, TShape& picture, const std::u16string& inserts)
{
    TInsertMemory& memory = InsertMemory();
    std::u16string folder = inserts + memory.PictureSubfolder + u"/";
    // An empty memory means that the last picture went directly into the inserts folder; the next
    // proposal then returns to "Images", as it does when the remembered folder has disappeared.
    if (memory.PictureSubfolder.empty() || !IsFolder(folder))
        folder = inserts + u"Images/";
    TSaveDialogRequest request;
    request.Title = u"Enregistrer comme insert";
    request.PictureFormats = true;
    request.PictureFormat = 5;
    request.FileName =
        FreeInsertName(folder + u"Insert %d" + std::u16string(PictureExtension(request.PictureFormat)));
    // The same request serves each turn, so after a refused path the dialog starts from what the
    // request then holds.
    for (;;) {
        if (!Services().Dialogs().AskSaveFileName(doc, request))
            return CommandResult::Cancelled;
        if (IsInInsertsFolder(inserts, request.FileName))
            break;
        ShowOutsideInsertsFolder(inserts);
    }
    if (!SavePictureAs(picture, request.FileName, request.PictureFormat)) {
        platform::ShowError("Erreur lors de l'écriture du fichier \"" + host::Utf16ToUtf8(request.FileName) +
                            "\".");
        return CommandResult::Failed;
    }
    // Reached only after a successful write: a cancelled or failed save leaves the memory as it
    // was.
    memory.LastPath = request.FileName;
    memory.PictureSubfolder = InsertSubfolderOf(inserts, request.FileName);
    Services().Shell().InsertsChanged();
    return CommandResult::Saved;
}

static CommandResult SaveTextInsert(TDoc& doc, const std::u16string& inserts)
{
    TInsertMemory& memory = InsertMemory();
    std::u16string folder = inserts;
    // Unlike for pictures, an empty subfolder here means the inserts folder itself, and a
    // subfolder that no longer exists is forgotten.
    if (!memory.TextSubfolder.empty()) {
        if (IsFolder(inserts + memory.TextSubfolder))
            folder = inserts + memory.TextSubfolder + u"/";
        else
            memory.TextSubfolder.clear();
    }
    TSaveDialogRequest request;
    request.Title = u"Enregistrer comme insert";
    request.Format = DocFormat::Rtf;
    const std::u16string extension(DocumentExtension(request.Format));
    const std::u16string suggestion = SuggestInsertName(doc);
    // A name taken from the text is proposed even if a file has it already; only the numbered
    // names are tested.
    request.FileName = suggestion.empty() ? FreeInsertName(folder + u"Insert %d" + extension)
                                          : folder + suggestion + extension;
    // AskEncryptionKeyForSaving works on the document's own key. The loop is therefore left by
    // break, never by return, so that the old key is put back below.
    host::TSecret oldPassword;
    (void)oldPassword.Assign(doc.EncryptionKey.View());
    CommandResult result = CommandResult::Cancelled;
    for (;;) {
        if (!Services().Dialogs().AskSaveFileName(doc, request))
            break;
        if (!IsInInsertsFolder(inserts, request.FileName)) {
            ShowOutsideInsertsFolder(inserts);
            continue;
        }
        const TDocRange* range = doc.Select().HasSelection() && doc.Select().Ranges().GetCount() > 0
                                     ? &doc.Select().Ranges().GetRange(0)
                                     : nullptr;
        // The dialog opens again with RTF set, and the chosen subfolder is remembered although
        // nothing has been written.
        if (CheckFormatLoss(doc, range, request.Format)) {
            request.Format = DocFormat::Rtf;
            memory.TextSubfolder = InsertSubfolderOf(inserts, request.FileName);
            continue;
        }
        if (request.Format == DocFormat::EncryptedRtf && !AskEncryptionKeyForSaving(doc))
            break;
        if (SaveSelectionToFile(doc, request.FileName, request.Format)) {
            Services().Shell().PlaySoundEvent(TSoundId::SaveDocument);
            memory.LastPath = request.FileName;
            memory.TextSubfolder = InsertSubfolderOf(inserts, request.FileName);
            Services().Shell().InsertsChanged();
            result = CommandResult::Saved;
        } else {
            result = CommandResult::Failed;
        }
        break;
    }
    (void)doc.EncryptionKey.Assign(oldPassword.View());
    return result;
}

CommandResult SaveAsInsert(TDoc& doc, TShape* picture)
{
    const std::u16string inserts = Services().Shell().InsertsFolder();
    // Without this exit, the relative names "Images" and "Tableaux" would be created in the
    // current directory.
    if (inserts.empty())
        return CommandResult::Cancelled;
    // The result is dropped because mkdir fails on each later call, when the folders already
    // exist.
    for (const char16_t* sub : {u"Images", u"Tableaux"})
        (void)::mkdir(host::Utf16ToUtf8(inserts + sub).c_str(), 0777);
    return picture ? SavePictureInsert(doc, *picture, inserts) : SaveTextInsert(doc, inserts);
}

} // namespace files
