#pragma once

// What the fuzz targets of the Word binary readers share: the services a load needs,
// and message boxes answered at once.

#include "fuzz/DocumentFuzzSupport.h"
#include "wordbinary/WordBinaryFormats.h"

#include "files/Loader.h"

#include "platform/system/MessageBoxes.h"

#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"

namespace fuzzing {

/// The environment, the fonts and the services of loading with the Word binary formats.
inline bool InstallWordBinaryLoading()
{
    // Messages of a refused file are answered at once.
    corvalen_fuzz::InitDocumentFuzzing(platform::ModalResult::Cancel);
    wordbinary::InstallDefaultServices();
    return true;
}

/// Reads bytes of a format from memory into a new document; nullptr when the load failed.
inline model::TDoc* LoadFromMemory(const uint8_t* data, size_t size, model::DocFormat format)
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
