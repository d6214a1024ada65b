#include "fuzz/PackageFuzzSupport.h"

#include "packages/PackageFormats.h"
#include "packages/zip/ZipWriter.h"

#include "files/Loader.h"
#include "files/ReadWindow.h"
#include "files/Save.h"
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
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace packages::fuzz {

namespace {

/// Messages of a refused file are answered at once, and cancel any question.
class TSilentBoxes final : public platform::TMessageBoxPresenter {
public:
    int ShowMessageBox(std::string_view, platform::TMessageKind, uint16_t) override
    {
        return platform::ModalResult::Cancel;
    }
};

std::string g_folder;
std::string g_file;

/// Loads and gives the document, nullptr when it was refused.
model::TDoc* LoadFrom(model::TDocOpeningOptions& options)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    if (files::LoadDocument(*doc, options))
        return doc;
    model::DestroyDocument(doc);
    return nullptr;
}

/// The document saved as DOCX into memory; empty when the save failed.
std::string SavedAsDocx(model::TDoc& doc)
{
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(doc, options);
    host::TMemory memory;
    options.Target = files::TSaveTarget::Memory;
    options.Memory = &memory;
    options.Flags = files::SavingFlag::Copy;
    options.Format = model::DocFormat::Docx;
    if (files::SaveDocument(doc, options) != files::SaveResult::Saved)
        return {};
    return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

/// A document that loaded is saved; what the save wrote loads again.
void SaveAndReload(model::TDoc* doc)
{
    if (!doc)
        return;
    const std::string saved = SavedAsDocx(*doc);
    model::DestroyDocument(doc);
    if (saved.empty())
        return;
    model::TDocOpeningOptions again;
    model::InitMemoryOpeningOptions(again, saved.data(), saved.size());
    again.Format = model::DocFormat::Docx;
    model::TDoc* reloaded = LoadFrom(again);
    if (!reloaded)
        __builtin_trap();
    model::DestroyDocument(reloaded);
}

} // namespace

void InitPackageFuzzing()
{
    static const bool ready = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // The private folders of the packages' pictures go under a folder of this run.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvalen-package-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()))
            g_folder = pattern;
        setenv("XDG_CACHE_HOME", g_folder.c_str(), 1);
        g_file = g_folder + "/input";
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(g_folder, error);
        });
        layout::InitEnvironment({});
        layout::InitGraphics();
        new layout::TFontManager;
        model::Services().Install(&layout::FontFactsService());
        model::Services().Install(&files::FileServices());
        model::Services().Install(&layout::ShapePicturesService());
        files::Services().Install(&files::RtfPicturesService());
        files::Services().Install(&PackageFormatsService());
        platform::Services().Install(new TSilentBoxes);
        return true;
    }();
    (void)ready;
}

std::string PackageOf(const std::map<std::string, std::string>& parts)
{
    TMemoryZipSink sink;
    TZipFile zip(sink);
    for (const auto& [name, bytes] : parts)
        zip.AddEntry(name, bytes, TZipMethod::Deflated, TZipTime{});
    zip.Close();
    return sink.Bytes;
}

void LoadSaveAndReload(const uint8_t* data, size_t size, bool alsoFromFile)
{
    InitPackageFuzzing();
    model::TDocOpeningOptions memory;
    model::InitMemoryOpeningOptions(memory, data, size);
    memory.Format = model::DocFormat::Docx;
    SaveAndReload(LoadFrom(memory));
    if (!alsoFromFile)
        return;
    // From a file, read through a small window so that every refill boundary falls somewhere.
    FILE* out = std::fopen(g_file.c_str(), "wb");
    if (!out)
        return;
    if (size)
        std::fwrite(data, 1, size, out);
    std::fclose(out);
    files::TReadWindow::SetCapacityForTests(64);
    model::TDocOpeningOptions file;
    file.FileName = host::Utf8ToUtf16(g_file);
    model::TDoc* doc = LoadFrom(file);
    files::TReadWindow::SetCapacityForTests(0);
    SaveAndReload(doc);
}

} // namespace packages::fuzz
