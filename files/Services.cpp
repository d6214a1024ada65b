// The files library's registry and the null object of every interface it holds.

#include "files/Services.h"

namespace files {

TFileShell::~TFileShell() = default;
TWordBinaryFormats::~TWordBinaryFormats() = default;
TPackageFormats::~TPackageFormats() = default;
TRtfPictures::~TRtfPictures() = default;
TEncryptedFormat::~TEncryptedFormat() = default;

static void Missing(const char* call)
{
    host::ReportUninstalledCall(call);
}

namespace {

/// No progress display, no templates, no base address, no downloads.
class TNullShell final : public TFileShell {
public:
    void BeginProgress(uint64_t, std::u16string_view) override
    {
        Missing("files::TFileShell::BeginProgress");
    }
    void SetProgress(uint64_t) override { Missing("files::TFileShell::SetProgress"); }
    void EndProgress(bool) override { Missing("files::TFileShell::EndProgress"); }
    bool IsBatchConversionRunning() const override
    {
        return Missing("files::TFileShell::IsBatchConversionRunning"), false;
    }
    std::u16string FormatTemplateName(int32_t) const override
    {
        return Missing("files::TFileShell::FormatTemplateName"), u"";
    }
    std::u16string ClipboardBaseAddress() const override
    {
        return Missing("files::TFileShell::ClipboardBaseAddress"), u"";
    }
    bool DownloadUrlToFile(std::u16string_view, const std::string&) override
    {
        return Missing("files::TFileShell::DownloadUrlToFile"), false;
    }
    void AddRefusedAccessFile(std::u16string_view) override
    {
        Missing("files::TFileShell::AddRefusedAccessFile");
    }
};

/// Compound files are judged by their signature; their readers fail.
class TNullWordBinary final : public TWordBinaryFormats {
public:
    TFormatTest TestWordBinary(TLoadContext&) override
    {
        return Missing("files::TWordBinaryFormats::TestWordBinary"), TFormatTest::NotTested;
    }
    bool ReadDocFile(TLoadContext&) override
    {
        return Missing("files::TWordBinaryFormats::ReadDocFile"), false;
    }
    bool ReadWriFile(TLoadContext&) override
    {
        return Missing("files::TWordBinaryFormats::ReadWriFile"), false;
    }
};

class TNullPackages final : public TPackageFormats {
public:
    bool ReadDocxPackage(TLoadContext&) override
    {
        return Missing("files::TPackageFormats::ReadDocxPackage"), false;
    }
    bool ReadOdtPackage(TLoadContext&) override
    {
        return Missing("files::TPackageFormats::ReadOdtPackage"), false;
    }
    bool ReadHtmlDocument(TLoadContext&) override
    {
        return Missing("files::TPackageFormats::ReadHtmlDocument"), false;
    }
};

/// Picture and shape destinations are skipped; placeholders stay blank.
class TNullPictures final : public TRtfPictures {
public:
    bool ReadDestination(TRtfReader&, int) override
    {
        return Missing("files::TRtfPictures::ReadDestination"), false;
    }
    model::TShape* CreateShapeFromPictureFile(model::TDoc&, const std::string&) override
    {
        return Missing("files::TRtfPictures::CreateShapeFromPictureFile"), nullptr;
    }
    void MakePlaceholderPicture(model::TShape&) override
    {
        Missing("files::TRtfPictures::MakePlaceholderPicture");
    }
    bool IsBlankPlaceholderPicture(const model::TShape&) override
    {
        return Missing("files::TRtfPictures::IsBlankPlaceholderPicture"), true;
    }
};

/// Encrypted documents cannot be deciphered.
class TNullEncryption final : public TEncryptedFormat {
public:
    bool BeginDecryption(TLoadContext&) override
    {
        return Missing("files::TEncryptedFormat::BeginDecryption"), false;
    }
};

/// The null objects live as long as the program, so that nothing that runs at
/// exit meets a destroyed one.
struct TNulls {
    TNullShell Shell;
    TNullWordBinary WordBinary;
    TNullPackages Packages;
    TNullPictures Pictures;
    TNullEncryption Encryption;
};

} // namespace

static TNulls& Nulls()
{
    static auto* nulls = new TNulls;
    return *nulls;
}

TFilesRegistry::TFilesRegistry()
    : m_shell(Nulls().Shell), m_wordBinary(Nulls().WordBinary), m_packages(Nulls().Packages),
      m_pictures(Nulls().Pictures), m_encryption(Nulls().Encryption)
{
}

TFilesRegistry::~TFilesRegistry() = default;

void TFilesRegistry::Reset()
{
    m_shell.Reset();
    m_wordBinary.Reset();
    m_packages.Reset();
    m_pictures.Reset();
    m_encryption.Reset();
}

TFilesRegistry& Services()
{
    static auto* registry = new TFilesRegistry;
    return *registry;
}

} // namespace files
