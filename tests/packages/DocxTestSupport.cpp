/*
 * Makes small DOCX packages out of XML strings and gives tests a fixture that loads and saves such
 * packages in memory. A body text goes through DocxOfBody into MakeDocx, which zips the parts; the
 * bytes go to LoadDocx, and what SaveDocx returns can be taken apart with PartsOf or shown to
 * outside tools. Loads and saves need the services that SetUp installs, so they belong inside a
 * test of this fixture.
 */
#include "tests/packages/DocxTestSupport.h"

#include "packages/PackageFormats.h"
#include "packages/zip/ZipReader.h"
#include "packages/zip/ZipWriter.h"

#include "files/Save.h"
#include "files/Services.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TPar.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <cstdlib>
#include <fstream>

namespace packages {

using namespace model;

// Steps through the content element by element, CodeBytes for a code and CharBytes for a
// character. A step of the wrong width would land inside an element and misread what follows.
std::string Elements(const TDoc& doc, int32_t paragraph, bool attributes)
{
    const host::TMemory& content = doc.Paragraph(paragraph)->Content();
    std::string out;
    std::u16string text; // characters gathered so that surrogate pairs convert whole
    for (size_t q = 0; q < content.Size();) {
        const uint8_t* at = content.Data() + q;
        if (IsCodeAt(at)) {
            // The characters gathered so far go out before the code, so the text keeps its order
            // around it.
            out += host::Utf16ToUtf8(text);
            text.clear();
            // Object codes and the types from SectionEnd up show "x" for their value, so an
            // expected text does not depend on it.
            if (attributes || !IsAttributeCode(CodeTypeAt(at)))
                out += "{" + std::to_string(CodeTypeAt(at)) + ":" +
                       (IsObjectCode(CodeTypeAt(at)) || CodeTypeAt(at) >= CodeType::SectionEnd
                            ? std::string("x")
                            : std::to_string(CodeValueAt(at))) +
                       "}";
            q += CodeBytes;
            continue;
        }
        text += char16_t(ReadWord(at));
        q += CharBytes;
    }
    return out + host::Utf16ToUtf8(text);
}

std::string PngBytes(int32_t width, int32_t height)
{
    const std::vector<uint8_t> bytes = files::BlackPng(width, height);
    return std::string(bytes.begin(), bytes.end());
}

std::string EmfBytes()
{
    const std::vector<uint8_t> bytes = files::RedLineEmf();
    return std::string(bytes.begin(), bytes.end());
}

std::string DocxNamespaces()
{
    return "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
}

std::string MakeDocx(std::map<std::string, std::string> parts)
{
    if (!parts.count("[Content_Types].xml")) {
        // A part covered neither by these defaults nor by the overrides below, such as a header,
        // gets no content type here; a test that needs one passes its own "[Content_Types].xml".
        std::string types = "<?xml version=\"1.0\"?><Types "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                            "<Default Extension=\"rels\" ContentType=\"application/xml\"/>"
                            "<Default Extension=\"png\" ContentType=\"image/png\"/>";
        const std::pair<const char*, const char*> known[] = {
            {"word/document.xml", "document.main"}, {"word/styles.xml", "styles"},
            {"word/numbering.xml", "numbering"},    {"word/footnotes.xml", "footnotes"},
            {"word/endnotes.xml", "endnotes"},      {"word/settings.xml", "settings"}};
        for (const auto& [name, kind] : known)
            if (parts.count(name))
                types += std::string("<Override PartName=\"/") + name +
                         "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." +
                         kind + "+xml\"/>";
        if (parts.count("word/theme/theme1.xml"))
            types += "<Override PartName=\"/word/theme/theme1.xml\" "
                     "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
        types += "</Types>";
        parts["[Content_Types].xml"] = types;
    }
    TMemoryZipSink sink;
    TZipFile zip(sink);
    // The map hands its parts out sorted by name, and "[" sorts before "_" and the small letters,
    // so the content types come first in the package.
    for (const auto& [name, bytes] : parts)
        zip.AddEntry(name, bytes, TZipMethod::Deflated, TZipTime{});
    // A ZIP ends with its directory, so the sink's bytes are complete only after this.
    zip.Close();
    return sink.Bytes;
}

// Walks the central directory and inverts the low byte of the entry's CRC-32, at offset 16 of its
// record; the entry's data and local header stay as they were. The package must end in an end
// record without a comment.
std::string WithWrongChecksum(std::string package, std::string_view entry)
{
    // Little-endian, as ZIP stores its numbers: the bytes 34 12 read as 0x1234. The casts keep a
    // signed char from spreading its sign.
    auto u16 = [&package](size_t at) {
        return size_t(uint8_t(package[at])) | size_t(uint8_t(package[at + 1])) << 8;
    };
    // The end record (22 bytes, no comment) gives the directory's offset at 16.
    const size_t end = package.size() - 22;
    size_t record = u16(end + 16) | u16(end + 18) << 16;
    while (record + 46 <= end) {
        const size_t nameLength = u16(record + 28);
        const size_t extra = u16(record + 30) + u16(record + 32);
        if (package.compare(record + 46, nameLength, entry) == 0) {
            package[record + 16] = char(package[record + 16] ^ 0xFF);
            return package;
        }
        // A record is 46 fixed bytes, then name, extra field and comment: "word/document.xml" with
        // neither of the last two takes 46 + 17 = 63.
        record += 46 + nameLength + extra;
    }
    ADD_FAILURE() << "no entry " << entry;
    return package;
}

// The body goes in as raw XML, so it must be escaped already and use the prefixes that
// DocxNamespaces declares. A main part given in `extraParts` is replaced.
std::string DocxOfBody(std::string_view body, std::map<std::string, std::string> extraParts)
{
    extraParts["word/document.xml"] = "<?xml version=\"1.0\"?><w:document " + DocxNamespaces() + "><w:body>" +
                                      std::string(body) + "</w:body></w:document>";
    return MakeDocx(std::move(extraParts));
}

void TDocxTest::SetUp()
{
    files::TFilesTest::SetUp();
    Platform.Temp = Folder();
    InstallDefaultServices();
}

// The file services are reached through a global function, so formats left installed would still
// be there for later tests in the same process.
void TDocxTest::TearDown()
{
    files::TFilesTest::TearDown();
    files::Services().Uninstall(&PackageFormatsService());
}

TDoc* TDocxTest::LoadDocx(std::string_view bytes, bool mayFail)
{
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, bytes.data(), bytes.size());
    options.Format = DocFormat::Docx;
    bool loaded = false;
    TDoc* doc = Load(options, &loaded);
    if (!mayFail) {
        EXPECT_TRUE(loaded);
    }
    return loaded ? doc : nullptr;
}

// A failed save reports nothing to the test framework: the caller sees it only as an empty string.
// The bytes are copied out because the memory target ends with this call.
std::string TDocxTest::SaveDocx(TDoc& doc, uint8_t flags)
{
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(doc, options);
    host::TMemory memory;
    options.Target = files::TSaveTarget::Memory;
    options.Memory = &memory;
    options.Flags = flags;
    options.Format = DocFormat::Docx;
    if (!files::SaveDocument(doc, options))
        return {};
    return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

std::string TDocxTest::PartOf(const std::string& package, const std::string& name)
{
    std::map<std::string, std::string> parts = PartsOf(package);
    return parts.count(name) ? parts[name] : std::string();
}

// An entry that cannot be read, as after WithWrongChecksum, is left out of the map without a
// failure. The source points into `package`, which must stay alive while the entries are read.
std::map<std::string, std::string> TDocxTest::PartsOf(const std::string& package)
{
    files::TRandomSource source;
    source.Block = reinterpret_cast<const uint8_t*>(package.data());
    source.Size = package.size();
    TUnpackedZip zip;
    std::map<std::string, std::string> parts;
    if (!zip.Open(source))
        return parts;
    for (const TUnpackedZip::TEntry& entry : zip.Entries())
        if (auto bytes = zip.Read(entry.Name))
            parts[entry.Name] = bytes.TakeValue();
    return parts;
}

std::string TDocxTest::OutsideToolsComplaints(const std::string& package)
{
    // Asked once per process, since each check starts two programs.
    static const bool present =
        std::system("unzip -v >/dev/null 2>&1") == 0 && std::system("xmllint --version >/dev/null 2>&1") == 0;
    if (!present)
        return {};
    const std::string folder = host::Utf16ToUtf8(Folder());
    const std::string path = folder + "/checked.docx";
    // The unnamed stream closes at the end of the statement, so the file is whole before unzip
    // opens it.
    std::ofstream(path, std::ios::binary) << package;
    std::string complaints;
    if (std::system(("unzip -tqq '" + path + "' >/dev/null 2>&1").c_str()) != 0)
        complaints += "unzip refuses the package. ";
    std::string parts;
    int32_t count = 0;
    for (const auto& [name, bytes] : PartsOf(package)) {
        if (!name.ends_with(".xml") && !name.ends_with(".rels"))
            continue;
        // Parts are written under numbers because their own names hold folders, such as "word/",
        // that do not exist here.
        const std::string part = folder + "/part" + std::to_string(count++) + ".xml";
        std::ofstream(part, std::ios::binary) << bytes;
        parts += " '" + part + "'";
    }
    if (count > 0 && std::system(("xmllint --noout --nonet" + parts + " >/dev/null 2>&1").c_str()) != 0)
        complaints += "xmllint refuses a part";
    return complaints;
}

} // namespace packages
