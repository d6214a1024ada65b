#pragma once

// What the fuzz targets of the Word binary readers share: the services a load needs,
// and message boxes answered at once.

#include "wordbinary/WordBinaryFormats.h"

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

#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <cstdlib>

namespace fuzzing {

/// Messages of a refused file are answered at once.
class TSilentBoxes final : public platform::TMessageBoxPresenter {
public:
    int ShowMessageBox(std::string_view, platform::TMessageKind, uint16_t) override
    {
        return platform::ModalResult::Cancel;
    }
};

/// The environment, the fonts and the services of loading with the Word binary formats.
inline bool InstallWordBinaryLoading()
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

/// Reads bytes of a format from memory into a new document; nullptr when the load failed.
inline model::TDoc* LoadFromMemory(const uint8_t* data, size_t size, int32_t format)
{
    model::TDocOpeningOptions options;
    options.Source = model::TDocSource::Memory;
    options.Block = data;
    options.Length = size;
    options.Format = format;
    model::TDoc* doc = model::CreateDocWithoutWindow();
    if (files::LoadDocument(*doc, options))
        return doc;
    model::DestroyDocument(doc);
    return nullptr;
}

} // namespace fuzzing
