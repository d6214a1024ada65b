#include "bench/files/BenchFiles.h"

#include "bench/files/FrenchRtf.h"

#include "files/Loader.h"
#include "host/base/Utf.h"
#include "layout/FontManager.h"
#include "layout/graphics/Canvas.h"
#include "layout/graphics/Environment.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "shell/Startup.h"

#include <cstdlib>
#include <unistd.h>

namespace files {

void InitFileBenchmarks()
{
    static const bool done = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        layout::InitEnvironment({});
        layout::InitGraphics();
        new layout::TFontManager;
        shell::InstallServices();
        return true;
    }();
    (void)done;
}

model::TDoc* LoadGeneratedFrenchDocument()
{
    InitFileBenchmarks();
    const std::string rtf = GenerateFrenchRtf();
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    if (!LoadDocument(*doc, options))
        std::abort();
    return doc;
}

std::string BenchTempPath(const char* stem, const char* extension)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/corvalen-" + stem + "-" + std::to_string(::getpid()) +
           extension;
}

[[gnu::noinline]] bool LoadIntoNewDocument(const std::string& path)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    options.FileName = host::Utf8ToUtf16(path);
    const bool loaded = LoadDocument(*doc, options);
    model::DestroyDocument(doc);
    return loaded;
}

} // namespace files
