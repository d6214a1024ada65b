// The statistics of the documents selected in the document bar: their counts, file sizes and formats
// added up in one message box.

#include "shell/commands/CommandFunctions.h"
#include "shell/commands/CommandsInternal.h"

#include "editing/Statistics.h"
#include "host/base/Utf.h"
#include "model/NumberText.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/sound/SoundManager.h"

#include <map>

namespace shell {

namespace {

std::u16string Thousands(int64_t n)
{
    return model::FormatThousands(n);
}

std::u16string Number(int64_t n)
{
    return host::Utf8ToUtf16(std::to_string(n));
}

} // namespace

std::u16string CombinedStatisticsText(const std::vector<model::TDoc*>& documents,
                                      const std::function<bool(const model::TDoc&)>& isRecoveredCopy)
{
    editing::TDocStatistics sum;
    bool pagesCounted = false;
    int64_t bytes = 0;
    std::map<int32_t, int32_t> formats;
    for (model::TDoc* doc : documents) {
        if (!doc)
            continue;
        // Each document counts whole, whatever is selected in it.
        const editing::TDocStatistics s = editing::StatisticsOf(*doc, nullptr);
        if (doc->View().GetViewMode() == model::TViewMode::PageLayout) {
            sum.Pages += s.Pages;
            pagesCounted = true;
        }
        sum.Words += s.Words;
        sum.Sentences += s.Sentences;
        sum.CharactersWithoutSpaces += s.CharactersWithoutSpaces;
        sum.CharactersWithSpaces += s.CharactersWithSpaces;
        sum.Paragraphs += s.Paragraphs;
        sum.Lines += s.Lines;
        sum.Footnotes += s.Footnotes;
        sum.Endnotes += s.Endnotes;
        sum.Tables += s.Tables;
        sum.Images += s.Images;
        // A new document and a recovered copy have no file of their own to count.
        if (!editing::IsNeverSaved(*doc) && !(isRecoveredCopy && isRecoveredCopy(*doc)))
            bytes += editing::StatisticsFileSize(*doc, s);
        ++formats[int32_t(s.FileFormat)];
    }
    std::u16string format;
    if (formats.size() == 1)
        format = editing::FileFormatDisplayName(model::DocFormat(formats.begin()->first));
    else
        for (const auto& [code, count] : formats)
            format += (format.empty() ? u"" : u", ") +
                      editing::FileFormatDisplayName(model::DocFormat(code)) + u" (" + Number(count) + u")";
    std::u16string text;
    if (pagesCounted)
        text += u"Pages : " + Thousands(sum.Pages) + u"\r";
    text += u"Mots : " + Thousands(sum.Words) + u"\rPhrases : " + Thousands(sum.Sentences) +
            u"\rCar. (espaces non comprises) : " + Thousands(sum.CharactersWithoutSpaces) +
            u"\rCar. (espaces comprises) : " + Thousands(sum.CharactersWithSpaces) + u"\rParagraphes : " +
            Thousands(sum.Paragraphs) + u"\rLignes : " + Thousands(sum.Lines) + u"\rNotes de bas de page : " +
            Number(sum.Footnotes) + u"\rNotes de fin : " + Number(sum.Endnotes) + u"\rTableaux : " +
            Number(sum.Tables) + u"\rImages : " + Number(sum.Images) + u"\r\r\rTaille du fichier : " +
            Thousands(bytes) + u" octets\rFormat du fichier : " + format;
    return text;
}

void RunCombinedStatistics(TCommandManager& manager)
{
    const std::vector<model::TDoc*> documents = SelectedOpenDocuments(manager);
    if (documents.empty())
        return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    const std::u16string text = CombinedStatisticsText(documents, [dispatcher](const model::TDoc& doc) {
        return dispatcher && dispatcher->IsRecoveredCopy(doc);
    });
    PlaySoundEvent(TSoundId::ShowStatistics);
    platform::MessageDlgInfo().CustomCaption = "Statistiques (documents sélectionnés)";
    platform::ShowMessageBox(host::Utf16ToUtf8(text), platform::TMessageKind::Plain,
                             platform::MessageButtons::Ok);
}

} // namespace shell
