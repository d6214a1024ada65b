// Reads any bytes as a Word binary document from memory; a document read is saved as
// DOC into memory and read back. Whatever the bytes, the load ends with a document or
// a refusal, and every document can be written and freed.

#include "wordbinary/WordBinaryFormats.h"

#include "files/Save.h"
#include "files/Loader.h"
#include "files/Services.h"
#include "files/rtf/RtfPictures.h"

#include "layout/FontManager.h"
#include "layout/Services.h"
#include "layout/graphics/Canvas.h"
#include "layout/graphics/Environment.h"
#include "layout/graphics/ShapePictures.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/TMemory.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

/// Messages of a refused file are answered at once.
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
    files::Services().Install(&files::RtfPicturesService());
    files::Services().Install(&wordbinary::WordBinaryFormatsService());
    platform::Services().Install(new TSilentBoxes);
    return true;
}

/// Reads DOC bytes into a new document; nullptr when the load failed.
model::TDoc* Read(const uint8_t* data, size_t size)
{
    model::TDocOpeningOptions options;
    options.Source = model::TDocSource::Memory;
    options.Block = data;
    options.Length = size;
    options.Format = model::DocFormat::Doc;
    model::TDoc* doc = model::CreateDocWithoutWindow();
    if (files::LoadDocument(*doc, options))
        return doc;
    model::DestroyDocument(doc);
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = InitOnce();
    (void)ready;
    model::TDoc* doc = Read(data, size);
    if (!doc)
        return 0;
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(*doc, options);
    host::TMemory memory;
    options.Target = files::TSaveTarget::Memory;
    options.Memory = &memory;
    options.Flags = files::SavingFlag::Copy;
    options.Format = model::DocFormat::Doc;
    if (files::SaveDocument(*doc, options) == 0) {
        if (model::TDoc* again = Read(memory.Data(), memory.Size()))
            model::DestroyDocument(again);
    }
    model::DestroyDocument(doc);
    return 0;
}
