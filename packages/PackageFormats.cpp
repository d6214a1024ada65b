#include "packages/PackageFormats.h"

#include "packages/docx/DocxReader.h"
#include "packages/docx/DocxWriter.h"

#include "files/Services.h"

#include "platform/system/MessageBoxes.h"

namespace packages {

namespace {
class TPackageFormatsService final : public files::TPackageFormats {
public:
    bool ReadDocxPackage(files::TLoadContext& context) override { return packages::ReadDocxPackage(context); }
    // FIXME: OpenDocument text and clipboard HTML are read once their readers are built.
    bool ReadOdtPackage(files::TLoadContext&) override { return false; }
    bool ReadHtmlDocument(files::TLoadContext&) override { return false; }
    int WriteDocxPackage(files::TSaveContext& context) override
    {
        return packages::WriteDocxPackage(context);
    }
    int WriteHtmlDocument(files::TSaveContext&) override
    {
        // FIXME: web pages are written once the HTML writer is built.
        platform::ShowError(
            "Corvalen ne peut pas pour le moment enregistrer de document au format \"HTML\".");
        return 2;
    }
};
} // namespace

files::TPackageFormats& PackageFormatsService()
{
    static auto* service = new TPackageFormatsService;
    return *service;
}

void InstallDefaultServices()
{
    files::Services().Install(&PackageFormatsService());
}

} // namespace packages
