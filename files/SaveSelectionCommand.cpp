/*
 * Saves the selection to a file of its own by lending the document a title, properties and a key
 * for the new file, then putting its own back. The loop runs from the save dialog through the
 * checks of name and format to the key, the properties and the write by SaveSelectionToFile.
 * SelectionSaveMemory carries the format and folder into the next proposal.
 */
#include "files/SaveSelectionCommand.h"

#include "files/SaveCommands.h"
#include "files/Save.h"
#include "files/SaveSelection.h"
#include "files/Services.h"

#include "host/base/TSecret.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"

namespace files {

using namespace model;

TSelectionSaveMemory& SelectionSaveMemory()
{
    static TSelectionSaveMemory memory;
    return memory;
}

std::u16string SelectionTitle(TDoc& doc, const std::u16string& oldTitle)
{
    if (!doc.Select().HasSelection() || doc.Select().Ranges().GetCount() == 0)
        return oldTitle;
    std::u16string title = doc.GetRangeText(doc.Select().Ranges().GetRange(0), 1);
    // "Vraiment?!" gives "Vraiment"; a text made only of these marks becomes empty and yields the
    // old title.
    while (!title.empty() && (title.back() == u'.' || title.back() == u'!' || title.back() == u'?'))
        title.pop_back();
    return title.empty() ? oldTitle : title;
}

/// The proposed name: an untitled document's name in the format's extension, in the folder used last.
static std::u16string ProposedName(TDoc& doc, DocFormat format)
{
    std::u16string name = WithExtension(doc.UntitledDocumentName(), DocumentExtension(format));
    const std::u16string& folder = SelectionSaveMemory().Folder;
    // Without a slash, rfind returns npos, and npos + 1 is 0, so the whole name is kept.
    if (!folder.empty())
        name = folder + name.substr(name.rfind(u'/') + 1);
    return name;
}

CommandResult SaveSelectionCommand(TDoc& doc)
{
    TSelectionSaveMemory& memory = SelectionSaveMemory();
    // The properties asked for describe the new file; the document keeps its own.
    const TDocProperties oldProperties = doc.Properties;
    host::TSecret oldPassword;
    (void)oldPassword.Assign(doc.EncryptionKey.View());
    TSaveDialogRequest request;
    request.Title = u"Enregistrer la sélection dans un fichier";
    request.Format = memory.Format;
    request.FileName = ProposedName(doc, request.Format);
    CommandResult result = CommandResult::Cancelled;
    // Each way out of the loop is a break: a return inside it would skip the restoring of the key
    // and the properties below.
    for (;;) {
        if (!Services().Dialogs().AskSaveFileName(doc, request))
            break;
        if (RefusedAsOpenElsewhere(doc, request.FileName))
            continue;
        const TDocRange* range = doc.Select().HasSelection() && doc.Select().Ranges().GetCount() > 0
                                     ? &doc.Select().Ranges().GetRange(0)
                                     : nullptr;
        if (CheckFormatLoss(doc, range, request.Format)) {
            // The default format from the options replaces the remembered one at once, even if the
            // user then cancels. The proposed name takes the matching extension.
            memory.Format = DocFormatFromCode(platform::LiveOptions().DefDocTemplates.DefDocFmt);
            request.Format = memory.Format;
            request.FileName = WithExtension(request.FileName, DocumentExtension(request.Format));
            continue;
        }
        if (request.Format == DocFormat::EncryptedRtf && !AskEncryptionKeyForSaving(doc))
            break;
        doc.NormaliseFragment(doc.Select().Ranges());
        // Set before the properties dialog, so that the dialog receives the document with the
        // selection's title.
        doc.Properties.Title = SelectionTitle(doc, oldProperties.Title);
        if (!Services().Dialogs().AskSelectionProperties(doc))
            break;
        if (SaveSelectionToFile(doc, request.FileName, request.Format)) {
            memory.Format = request.Format;
            // The slash is kept: "/d/x/a.rtf" gives "/d/x/". A name without a slash gives an empty
            // folder, which ProposedName ignores.
            memory.Folder = request.FileName.substr(0, request.FileName.rfind(u'/') + 1);
            Services().Shell().PlaySoundEvent(TSoundId::SaveDocument);
            result = CommandResult::Saved;
        } else {
            result = CommandResult::Failed;
        }
        break;
    }
    (void)doc.EncryptionKey.Assign(oldPassword.View());
    doc.Properties = oldProperties;
    // The file may lie among the inserts.
    Services().Shell().InsertsChanged();
    return result;
}

} // namespace files
