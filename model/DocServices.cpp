/*
 * Gives the service interfaces their out-of-line destructors and fills in opening options for the
 * two common ways to load a document.
 */
#include "model/DocServices.h"

#include "model/Services.h"

namespace model {

TModelOptions::~TModelOptions() = default;
TPlatformServices::~TPlatformServices() = default;
TDocWindow::~TDocWindow() = default;
TDocWindowFactory::~TDocWindowFactory() = default;
TShellServices::~TShellServices() = default;
TControlBoardServices::~TControlBoardServices() = default;
TFormatDialogs::~TFormatDialogs() = default;
TViewServices::~TViewServices() = default;
TDocEditingServices::~TDocEditingServices() = default;
TFileServices::~TFileServices() = default;
TLanguageFacts::~TLanguageFacts() = default;

void InitMemoryOpeningOptions(TDocOpeningOptions& options, const void* block, size_t length)
{
    // Resetting first keeps a reused object's old file name, flags and result out of this load.
    // The block is not copied, so it must outlive the load.
    options = TDocOpeningOptions();
    options.Source = TDocSource::Memory;
    options.Format = DocFormat::Rtf;
    options.Block = static_cast<const uint8_t*>(block);
    options.Length = length;
}

host::TStatus LoadDocumentFile(TDoc& doc, std::u16string_view fileName)
{
    // The defaults already ask for a file source and format detection.
    TDocOpeningOptions options;
    options.FileName = std::u16string(fileName);
    return Services().Files().LoadDocument(doc, options);
}

} // namespace model
