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

// Adds up the statistics of several documents and shows them as one text. The handler takes the
// documents selected in the bar, stops when there are none, and passes them to the text builder
// with a test for recovered copies. The builder skips null entries, adjusts pages and file size
// for each document before adding its record to the sum, and leaves the wording of the lines to
// the statistics code.
std::u16string CombinedStatisticsText(const std::vector<model::TDoc*>& documents,
                                      const std::function<bool(const model::TDoc&)>& isRecoveredCopy)
{
    editing::TDocStatistics sum;
    bool pagesCounted = false;
    std::map<int32_t, int32_t> formats;
    for (model::TDoc* doc : documents) {
        if (!doc)
            continue;
        // Each document counts whole, whatever is selected in it.
        editing::TDocStatistics s = editing::StatisticsOf(*doc, nullptr);
        // Pages count only in page layout view: with 4 pages in one such document and a second one
        // in another view, the sum is 4 and the flag is set.
        if (doc->View().GetViewMode() == model::TViewMode::PageLayout)
            pagesCounted = true;
        else
            s.Pages = 0;
        // A new document and a recovered copy have no file of their own to count.
        s.FileSize = editing::IsNeverSaved(*doc) || (isRecoveredCopy && isRecoveredCopy(*doc))
                         ? 0
                         : editing::StatisticsFileSize(*doc, s);
        sum += s;
        ++formats[int32_t(s.FileFormat)];
    }
    // A single format is named alone. Several are listed with their counts in ascending code
    // order, as the map sorts them: two documents of X and one of Y give "X (2), Y (1)" when X has
    // the lower code.
    std::u16string format;
    if (formats.size() == 1)
        format = editing::FileFormatDisplayName(model::DocFormat(formats.begin()->first));
    else
        for (const auto& [code, count] : formats)
            format += (format.empty() ? u"" : u", ") +
                      editing::FileFormatDisplayName(model::DocFormat(code)) + u" (" +
                      host::Utf8ToUtf16(std::to_string(count)) + u")";
    return editing::StatisticsLines(sum, pagesCounted, model::FormatThousands(sum.FileSize) + u" octets",
                                    format);
}

void RunCombinedStatistics(TCommandManager& manager)
{
    const std::vector<model::TDoc*> documents = SelectedOpenDocuments(manager);
    if (documents.empty())
        return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // With a null dispatcher every document counts as not recovered.
    const std::u16string text = CombinedStatisticsText(documents, [dispatcher](const model::TDoc& doc) {
        return dispatcher && dispatcher->IsRecoveredCopy(doc);
    });
    PlaySoundEvent(TSoundId::ShowStatistics);
    platform::MessageDlgInfo().CustomCaption = "Statistiques (documents sélectionnés)";
    platform::ShowMessageBox(host::Utf16ToUtf8(text), platform::TMessageKind::Plain,
                             platform::MessageButtons::Ok);
}

} // namespace shell
