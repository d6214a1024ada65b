#include "fuzz/PackageFuzzSupport.h"
#include "fuzz/DocumentFuzzSupport.h"

#include "packages/PackageFormats.h"
#include "packages/zip/ZipWriter.h"

#include "files/Loader.h"
#include "files/ReadWindow.h"
#include "files/Save.h"
#include "files/Services.h"

#include "layout/Services.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"

namespace packages::fuzz {

namespace {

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
    if (!files::SaveDocument(doc, options))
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
    // Messages of a refused file are answered at once, and cancel any question.
    corvalen_fuzz::InitDocumentFuzzing(platform::ModalResult::Cancel);
    static const bool ready = [] {
        packages::InstallDefaultServices();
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

void LoadSaveAndReload(const uint8_t* data, size_t size, bool alsoFromFile, model::DocFormat format)
{
    InitPackageFuzzing();
    model::TDocOpeningOptions memory;
    model::InitMemoryOpeningOptions(memory, data, size);
    memory.Format = format;
    SaveAndReload(LoadFrom(memory));
    if (!alsoFromFile)
        return;
    // From a file, read through a small window so that every refill boundary falls somewhere.
    if (!corvalen_fuzz::WriteFuzzInputFile(data, size))
        return;
    files::TReadWindow::SetCapacityForTests(64);
    model::TDocOpeningOptions file;
    file.FileName = host::Utf8ToUtf16(corvalen_fuzz::FuzzInputFile());
    model::TDoc* doc = LoadFrom(file);
    files::TReadWindow::SetCapacityForTests(0);
    SaveAndReload(doc);
}

} // namespace packages::fuzz
