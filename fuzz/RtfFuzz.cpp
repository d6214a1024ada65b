// Reads any bytes as a document: as an RTF block from memory, then as a file whose
// format is detected, read through a 64-byte window so that every refill boundary
// falls somewhere. Whatever the bytes, the load ends with a document or a
// refusal, and the document can be freed.

#include "files/Loader.h"
#include "files/ReadWindow.h"
#include "files/Services.h"
#include "files/rtf/RtfPictures.h"

#include "layout/FontManager.h"
#include "layout/Services.h"
#include "layout/graphics/Canvas.h"
#include "layout/graphics/Environment.h"
#include "layout/graphics/ShapePictures.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

/// Messages of a refused file are answered at once, and cancel any question.
class TSilentBoxes final : public platform::TMessageBoxPresenter {
public:
    int ShowMessageBox(std::string_view, platform::TMessageKind, uint16_t) override
    {
        return platform::ModalResult::Cancel;
    }
};

std::string g_file;

bool InitOnce()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    layout::InitEnvironment({});
    layout::InitGraphics();
    new layout::TFontManager;
    // Pictures are read through; without a temporary folder none is attached.
    layout::InstallDefaultServices();
    files::InstallDefaultServices();
    platform::Services().Install(new TSilentBoxes);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvalen-rtf-fuzz-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0)
        ::close(fd);
    g_file = pattern;
    std::atexit([] { ::unlink(g_file.c_str()); });
    return true;
}

void LoadAndFree(model::TDocOpeningOptions& options)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    (void)files::LoadDocument(*doc, options);
    model::DestroyDocument(doc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = InitOnce();
    (void)ready;
    model::TDocOpeningOptions memory;
    model::InitMemoryOpeningOptions(memory, data, size);
    LoadAndFree(memory);

    if (FILE* out = std::fopen(g_file.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
        files::TReadWindow::SetCapacityForTests(64);
        model::TDocOpeningOptions file;
        file.FileName = host::Utf8ToUtf16(g_file);
        LoadAndFree(file);
        files::TReadWindow::SetCapacityForTests(0);
    }
    return 0;
}
