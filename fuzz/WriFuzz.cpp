// Reads any bytes as a Windows Write document from memory. Whatever the bytes, the
// load ends with a document or a refusal, and the document can be freed.

#include "wordbinary/WordBinaryFormats.h"

#include "files/Loader.h"
#include "files/Services.h"

#include "layout/FontManager.h"
#include "layout/Services.h"
#include "layout/graphics/Canvas.h"
#include "layout/graphics/Environment.h"
#include "layout/graphics/ShapePictures.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class TSilentBoxes final : public platform::TMessageBoxPresenter {
public:
    int ShowMessageBox(std::string_view, platform::TMessageKind, uint16_t) override
    {
        return platform::ModalResult::Cancel;
    }
};

bool InitOnce()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    layout::InitEnvironment({});
    layout::InitGraphics();
    new layout::TFontManager;
    model::Services().Install(&layout::FontFactsService());
    model::Services().Install(&files::FileServices());
    model::Services().Install(&layout::ShapePicturesService());
    files::Services().Install(&wordbinary::WordBinaryFormatsService());
    platform::Services().Install(new TSilentBoxes);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = InitOnce();
    (void)ready;
    model::TDocOpeningOptions options;
    options.Source = model::TDocSource::Memory;
    options.Block = data;
    options.Length = size;
    options.Format = model::DocFormat::Write;
    model::TDoc* doc = model::CreateDocWithoutWindow();
    (void)files::LoadDocument(*doc, options);
    model::DestroyDocument(doc);
    return 0;
}
