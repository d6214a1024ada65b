// The command that saves a document as an e-book: the book's file, its first
// metadata, the export and the MOBI step.

#include "packages/epub/EpubExport.h"
#include "platform/ui/ModalRun.h"

#include "packages/epub/EbookDialogs.h"

#include "files/SaveCommands.h"
#include "files/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/IsoDates.h"
#include "model/Services.h"
#include "model/TDoc.h"

namespace packages {

// Leads a document through saving as an e-book: it asks for a file name, lets the user edit
// metadata and options, exports the book and passes it on to the MOBI conversion.
// DefaultEbookMetadata supplies metadata from the document's properties, with substitutes for an
// empty title or author.
TSaveDocAsEbookOptions DefaultEbookMetadata(const model::TDoc& doc)
{
    TSaveDocAsEbookOptions metadata;
    std::u16string title = doc.Properties.Title;
    if (title.empty()) {
        // Without a slash rfind returns npos, and adding 1 wraps to 0, so the whole name is used.
        title = files::WithExtension(doc.FileName.substr(doc.FileName.rfind(u'/') + 1), u"");
        if (!title.empty() && title.back() == u'.')
            title.pop_back();
    }
    metadata[TSaveDocAsEbookOptions::Title] = title;
    metadata[TSaveDocAsEbookOptions::Author] =
        doc.Properties.Author.empty() ? model::Services().Options().UserName() : doc.Properties.Author;
    metadata[TSaveDocAsEbookOptions::Subject] = doc.Properties.Subject;
    metadata[TSaveDocAsEbookOptions::Description] = doc.Properties.Comments;
    // The first ten characters of an ISO date and time are the date, as in 2024-05-31.
    metadata[TSaveDocAsEbookOptions::Date] =
        host::Utf8ToUtf16(model::FormatIsoDateTime(model::NowAsDays()).substr(0, 10));
    return metadata;
}

// Returns false on a cancelled dialog or a failed export. The result of the MOBI step does not
// change the return value.
bool SaveDocumentAsEbook(model::TDoc& doc)
{
    files::TSaveDialogRequest request;
    request.Title = u"Enregistrer comme eBook...";
    request.FileName = files::WithExtension(doc.FileName, u".epub");
    if (!files::Services().Dialogs().AskSaveFileName(doc, request) || request.FileName.empty())
        return false;
    // The dialog changes the live options; Cancel puts them back.
    platform::TGlobalDynamicOptions kept;
    platform::CopyOptionSet(platform::LiveOptions(), kept);
    TEbookForm form(nullptr);
    form.Init(doc);
    if (!platform::RunModalAccepted(form)) {
        platform::CopyOptionSet(kept, platform::LiveOptions());
        return false;
    }
    // The cover choice is applied before the options are read and the book is exported.
    form.ApplyCoverChoice();
    const TSaveDocAsEbookOptions metadata = form.GetOptions();
    if (!ExportEbook(doc, request.FileName, metadata, EbookOptionsFromRecords())) {
        platform::ShowErrorFmtW("Erreur lors de l'écriture du fichier \"%s\".", request.FileName);
        return false;
    }
    // Reached just after a successful export, so a failed one leaves the remembered metadata
    // alone.
    RememberEbookMetadata(EbookMetadataKey(doc), metadata);
    const std::string& parameters = platform::LoadSaveOptions().KindlegenCmdline;
    ConvertEbookToMobi(request.FileName,
                       parameters.empty() ? std::string_view(DefaultConverterParameters) : parameters);
    return true;
}

} // namespace packages
