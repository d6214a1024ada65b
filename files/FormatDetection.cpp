// The file formats' table: each format's test, reader and writer, and the order detection tries
// the tests in.

#include "files/FileFormatTable.h"

#include "files/Loader.h"

#include "files/Encryption.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/Save.h"
#include "files/SaveContext.h"
#include "files/FormatNames.h"
#include "files/Services.h"
#include "files/ZipProbe.h"
#include "files/rtf/RtfReader.h"
#include "files/rtf/RtfWriter.h"

#include "model/DocServices.h"
#include "model/FileExtensions.h"
#include "model/TDoc.h"
#include "host/base/Utf.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace files {

using namespace model;

/// The first bytes of the window match.
static bool StartsWith(const TLoadContext& context, const char* bytes, size_t count)
{
    const TReadWindow& window = context.Window;
    return window.Available() >= count && std::memcmp(window.Data() + window.Position(), bytes, count) == 0;
}

static uint16_t WordAt(const TLoadContext& context, size_t offset)
{
    const TReadWindow& window = context.Window;
    return uint16_t(window.Peek(offset) | window.Peek(offset + 1) << 8);
}

// A byte-order mark or white space before the text's first brace is passed over, as the RTF
// reader does: such a file is RTF, never shown as its own source.
static bool IsRtf(TLoadContext& context)
{
    const TReadWindow& window = context.Window;
    if (window.FileSize() < 6)
        return false;
    const uint8_t* data = window.Data() + window.Position();
    const size_t available = window.Available();
    size_t at = available >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (at < available && at < 64 &&
           (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
        ++at;
    return available - at >= 5 && std::memcmp(data + at, "{\\rtf", 5) == 0;
}

// A package may be damaged at its start (its first signature zeroed, bytes cut or put before
// it): when its bytes are no text and its directory still reads, it is opened as its kind.
static bool IsZip(TLoadContext& context)
{
    if (StartsWith(context, "PK\x03\x04", 4))
        return true;
    if (StartsWith(context, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) || !HoldsBinaryBytes(context))
        return false;
    const auto entries = ReadZipDirectory(WholeSourceOf(context));
    return entries && !entries.Value().empty();
}

static bool IsDocxPackage(TLoadContext& context)
{
    if (!IsZip(context))
        return false;
    const auto types = ReadZipEntry(WholeSourceOf(context), "[Content_Types].xml");
    return types && (types->find("document.main") != std::string::npos ||
                     types->find("template.main") != std::string::npos);
}

/// The media type that a package's manifest gives the package itself (its entry for "/").
static std::string_view ManifestPackageType(std::string_view manifest)
{
    const size_t path = manifest.find("full-path=\"/\"");
    if (path == std::string_view::npos)
        return {};
    const size_t open = manifest.rfind('<', path);
    const size_t close = manifest.find('>', path);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return {};
    const std::string_view element = manifest.substr(open, close - open);
    const size_t type = element.find("media-type=\"");
    if (type == std::string_view::npos)
        return {};
    const std::string_view value = element.substr(type + 12);
    return value.substr(0, value.find('"'));
}

static bool IsOdtPackage(TLoadContext& context)
{
    if (!IsZip(context))
        return false;
    constexpr std::string_view TextType = "application/vnd.oasis.opendocument.text";
    const TRandomSource source = WholeSourceOf(context);
    if (const auto type = ReadZipEntry(source, "mimetype", 39))
        return *type == TextType;
    // Without its "mimetype" entry a package is still a text document when its manifest says so and
    // its content is there: other programs open it.
    const auto manifest = ReadZipEntry(source, "META-INF/manifest.xml");
    if (!manifest || ManifestPackageType(*manifest) != TextType)
        return false;
    const auto entries = ReadZipDirectory(source);
    return entries &&
           std::any_of(entries.Value().begin(), entries.Value().end(),
                       [](const TZipDirectoryEntry& entry) { return entry.RawName == "content.xml"; });
}

// A file too short for the header and the check value still bears the signature: the loader
// refuses it as a damaged encrypted document instead of showing its bytes as text.
static bool IsEncryptedDocument(TLoadContext& context)
{
    return StartsWith(context, EncryptedSignature.data(), EncryptedSignature.size());
}

/// Where the bytes hold that sequence.
static bool Contains(const uint8_t* data, size_t size, std::string_view bytes)
{
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
    return std::search(data, data + size, first, first + bytes.size()) != data + size;
}

bool HoldsBinaryBytes(const TLoadContext& context)
{
    const TReadWindow& window = context.Window;
    const uint8_t* data = window.Data() + window.Position();
    const size_t count = window.Available();
    // Text in UTF-16 with its byte-order mark holds NULs of its own.
    if (StartsWith(context, "\xFF\xFE", 2) || StartsWith(context, "\xFE\xFF", 2))
        return false;
    // A package or a compound file behind other bytes (a document after a web page's error text).
    static constexpr std::string_view Signatures[] = {
        {"PK\x03\x04", 4}, {"PK\x01\x02", 4}, {"PK\x05\x06", 4}, {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8}};
    for (std::string_view signature : Signatures)
        if (Contains(data, count, signature))
            return true;
    // NULs: text in UTF-16 without a mark has them on one side of each pair only.
    bool evenNul = false, oddNul = false;
    for (size_t i = 0; i < count; ++i)
        if (data[i] == 0)
            (i % 2 ? oddNul : evenNul) = true;
    if (evenNul && oddNul)
        return true;
    // A file named as a Word document is text only without control characters other than tab,
    // line ends and form feed.
    const std::u16string& name = context.Options.FileName;
    if (name.size() < 4 ||
        model::FormatOfExtension(std::u16string_view(name).substr(name.size() - 4)) != model::DocFormat::Doc)
        return false;
    for (size_t i = 0; i < std::min<size_t>(count, 512); ++i) {
        const uint8_t c = data[i];
        if (c < 32 && c != 9 && c != 10 && c != 12 && c != 13)
            return true;
    }
    return false;
}

/// The first bytes of a Word 1 or Word 2 document (its FIB at the start of the file, with a
/// version below Word 6's).
static bool IsOldWordFile(const TLoadContext& context)
{
    const uint16_t ident = WordAt(context, 0);
    return context.Window.Available() >= 4 && (ident == 0xA59B || ident == 0xA5DB) &&
           WordAt(context, 2) <= 100;
}

// A compound file is never text: the Word reader reads it or refuses it with its reason (an
// encrypted package, another program's storage, damage it cannot get past).
static bool IsWordBinaryFile(TLoadContext& context)
{
    if (!StartsWith(context, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return IsOldWordFile(context);
    (void)Services().WordBinary().TestWordBinary(context);
    return true;
}

static bool IsWriteFile(TLoadContext& context)
{
    const uint64_t size = context.Window.FileSize();
    if (size == 0 || size % 128 != 0 || context.Window.Available() < 6)
        return false;
    const uint16_t identifier = WordAt(context, 0);
    return (identifier == 0xBE31 || identifier == 0xBE32) && WordAt(context, 4) == 0xAB00;
}

static host::TStatus ReadEncrypted(TLoadContext& context)
{
    return ReadRtfDocument(context);
}

static host::TStatus ReadDoc(TLoadContext& context)
{
    return Services().WordBinary().ReadDocFile(context);
}

static host::TStatus ReadDocx(TLoadContext& context)
{
    return Services().Packages().ReadDocxPackage(context);
}

static host::TStatus ReadOdt(TLoadContext& context)
{
    return Services().Packages().ReadOdtPackage(context);
}

static host::TStatus ReadWri(TLoadContext& context)
{
    return Services().WordBinary().ReadWriFile(context);
}

/// Every file passes as plain text.
static bool IsAnyFile(TLoadContext&)
{
    return true;
}

static host::TStatus WriteDocx(TSaveContext& context)
{
    return Services().Packages().WriteDocxPackage(context);
}

static host::TStatus WriteDoc(TSaveContext& context)
{
    host::TStatus result = Services().WordBinary().WriteDocFile(context);
    // The writer shows nothing: a failure that no write error reported is told here.
    if (!result && !context.Aborted())
        platform::ShowError("Erreur lors de l'écriture du fichier " + QuotedName(context.Doc().FileName) +
                            ".");
    return result;
}

static constexpr TFileFormatHandlers Handlers[] = {
    {DocFormat::Rtf, IsRtf, ReadRtfDocument, WriteRtf},
    {DocFormat::Doc, IsWordBinaryFile, ReadDoc, WriteDoc},
    {DocFormat::Docx, IsDocxPackage, ReadDocx, WriteDocx},
    {DocFormat::Odt, IsOdtPackage, ReadOdt, nullptr},
    {DocFormat::EncryptedRtf, IsEncryptedDocument, ReadEncrypted, WriteRtf},
    {DocFormat::Write, IsWriteFile, ReadWri, nullptr},
    {DocFormat::PlainText, IsAnyFile, ReadPlainText, WritePlainText},
};
static_assert(std::size(Handlers) == size_t(FileFormatCount), "a row per file format");

std::span<const TFileFormatHandlers> FileFormatHandlers()
{
    return Handlers;
}

const TFileFormatHandlers* HandlersOf(DocFormat format)
{
    return IsFileFormat(format) ? &Handlers[size_t(format)] : nullptr;
}

namespace {
/// A step of detection: a format and the test that picks it (nullptr: the format's own).
struct TDetectionStep {
    DocFormat Format;
    bool (*Sniff)(TLoadContext&) = nullptr;
};
} // namespace

/// In the order detection tries them; a file that passes none is plain text.
static constexpr TDetectionStep DetectionOrder[] = {
    {DocFormat::Rtf},
    {DocFormat::Docx},
    {DocFormat::EncryptedRtf},
    {DocFormat::Doc},
    {DocFormat::Odt},
    // Any other archive, or one whose directory cannot be read, goes to the DOCX
    // reader, which refuses it: a package is never read as text.
    {DocFormat::Docx, IsZip},
    {DocFormat::Write},
};

DocFormat DetectFileFormat(TLoadContext& context)
{
    for (const TDetectionStep& step : DetectionOrder)
        if ((step.Sniff ? step.Sniff : HandlersOf(step.Format)->Sniff)(context))
            return step.Format;
    return DocFormat::PlainText;
}

bool TestFileFormat(DocFormat format, TLoadContext& context)
{
    const TFileFormatHandlers* handlers = HandlersOf(format);
    return !handlers || handlers->Sniff(context);
}

host::TStatus RunReader(DocFormat format, TLoadContext& context)
{
    if (format == DocFormat::Html)
        return Services().Packages().ReadHtmlDocument(context);
    const TFileFormatHandlers* handlers = HandlersOf(format);
    return handlers ? handlers->Read(context) : ReadPlainText(context);
}

host::TStatus RunWriter(DocFormat format, TSaveContext& context)
{
    if (const TFileFormatHandlers* handlers = HandlersOf(format); handlers && handlers->Write)
        return handlers->Write(context);
    platform::ShowInformation("Corvalen ne peut pas pour le moment enregistrer de document au format " +
                              QuotedName(host::Utf8ToUtf16(FormatDisplayName(format))) +
                              ". Veuillez, s'il vous plaît, choisir un autre format.");
    return host::TError{"no writer of format " + std::to_string(int(format))};
}

} // namespace files
