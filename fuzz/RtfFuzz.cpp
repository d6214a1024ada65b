// Reads any bytes as a document: as an RTF block from memory, then as a file whose
// format is detected, read through a 64-byte window so that every refill boundary
// falls somewhere. Whatever the bytes, the load ends with a document or a
// refusal, and the document can be freed.

#include "fuzz/DocumentFuzzSupport.h"

#include "files/Loader.h"
#include "files/ReadWindow.h"
#include "files/Services.h"

#include "layout/Services.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void LoadAndFree(model::TDocOpeningOptions& options)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    (void)files::LoadDocument(*doc, options);
    model::DestroyDocument(doc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Messages of a refused file are answered at once, and cancel any question.
    corvalen_fuzz::InitDocumentFuzzing(platform::ModalResult::Cancel);
    model::TDocOpeningOptions memory;
    model::InitMemoryOpeningOptions(memory, data, size);
    LoadAndFree(memory);

    if (corvalen_fuzz::WriteFuzzInputFile(data, size)) {
        files::TReadWindow::SetCapacityForTests(64);
        model::TDocOpeningOptions file;
        file.FileName = host::Utf8ToUtf16(corvalen_fuzz::FuzzInputFile());
        LoadAndFree(file);
        files::TReadWindow::SetCapacityForTests(0);
    }
    return 0;
}
