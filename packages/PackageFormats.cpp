/*
 * Puts the package readers and writers behind the interface the files library calls. Each override
 * hands its context to the free function of the same name and returns that status unchanged, and
 * one shared object is installed in the files registry.
 */
#include "packages/PackageFormats.h"

#include "packages/docx/DocxReader.h"
#include "packages/docx/DocxWriter.h"
#include "packages/html/HtmlReader.h"
#include "packages/html/HtmlWriter.h"
#include "packages/odt/OdtReader.h"

#include "files/Services.h"

#include "platform/system/MessageBoxes.h"

namespace packages {

namespace {
class TPackageFormatsService final : public files::TPackageFormats {
public:
    host::TStatus ReadDocxPackage(files::TLoadContext& context) override
    {
        // The qualification is needed here and in the methods below: the bare name would find this
        // method and call itself without end.
        return packages::ReadDocxPackage(context);
    }
    host::TStatus ReadOdtPackage(files::TLoadContext& context) override
    {
        return packages::ReadOdtPackage(context);
    }
    host::TStatus ReadHtmlDocument(files::TLoadContext& context) override
    {
        return packages::ReadHtmlDocument(context);
    }
    host::TStatus WriteDocxPackage(files::TSaveContext& context) override
    {
        return packages::WriteDocxPackage(context);
    }
    host::TStatus WriteHtmlDocument(files::TSaveContext& context) override
    {
        return packages::WriteHtmlDocument(context);
    }
};
} // namespace

files::TPackageFormats& PackageFormatsService()
{
    // Not deleted at exit, so the installed pointer stays valid until the process ends.
    static auto* service = new TPackageFormatsService;
    return *service;
}

void InstallDefaultServices()
{
    files::Services().Install(&PackageFormatsService());
}

} // namespace packages
