/*
 * Gives the Word binary tests their way in and out of documents: the fixture loads from a path,
 * from bytes written to a file or straight from memory, and saves to memory, so a test can make a
 * round trip with SaveDoc and LoadDoc. The free functions turn a loaded document into plain
 * strings and lists that are easy to compare, or make picture data to embed.
 */
#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "wordbinary/WordBinaryFormats.h"

#include "files/Loader.h"
#include "files/Save.h"
#include "files/Services.h"
#include "files/rtf/RtfPictures.h"

#include "graphics/Bitmap.h"
#include "graphics/PngImage.h"
#include "graphics/ShapePictures.h"
#include "model/Services.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TField.h"

#include <filesystem>
#include <fstream>

namespace wordbinary {

using namespace model;

void TWordBinaryTest::SetUp()
{
    TFilesTest::SetUp();
    Platform.Temp = Folder();
    InstallDefaultServices();
}

void TWordBinaryTest::TearDown()
{
    TFilesTest::TearDown();
}

TDoc* TWordBinaryTest::LoadPath(const std::string& path, DocFormat* format)
{
    TDocOpeningOptions options;
    options.FileName = host::Utf8ToUtf16(path);
    // Read-only: other test processes open the same corpus files at the same time.
    options.Flags |= OpeningFlag::ReadOnly;
    bool loaded = false;
    TDoc* doc = Load(options, &loaded);
    // Handed out before the result is checked, so the caller gets the format even when nullptr is
    // returned.
    if (format)
        *format = options.Format;
    return loaded ? doc : nullptr;
}

TDoc* TWordBinaryTest::LoadBytes(const std::string& name, const std::vector<uint8_t>& bytes,
                                 DocFormat* format)
{
    // The view carries an explicit length, so zero bytes in the data do not cut it short.
    const std::u16string path =
        WriteFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return LoadPath(host::Utf16ToUtf8(path), format);
}

std::string TWordBinaryTest::Corpus(const std::string& relative) const
{
    const std::string folder = files::CorpusFolder();
    // An empty result, rather than "/" and the name, lets a test recognise a missing corpus.
    return folder.empty() ? std::string() : folder + "/" + relative;
}

std::vector<uint8_t> TWordBinaryTest::SaveDoc(TDoc& doc)
{
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(doc, options);
    host::TMemory memory;
    options.Target = files::TSaveTarget::Memory;
    options.Memory = &memory;
    options.Flags = files::SavingFlag::Copy;
    options.Format = DocFormat::Doc;
    // A failed save marks the test as failed but does not stop it; whatever reached the memory is
    // still returned.
    EXPECT_TRUE(files::SaveDocument(doc, options).IsOk());
    return std::vector<uint8_t>(memory.Data(), memory.Data() + memory.Size());
}

TDoc* TWordBinaryTest::LoadDoc(const std::vector<uint8_t>& bytes, DocFormat format)
{
    TDocOpeningOptions options;
    options.Source = TDocSource::Memory;
    // Only a pointer to the caller's bytes is passed, so they must stay alive during the load.
    options.Block = bytes.data();
    options.Length = bytes.size();
    options.Format = format;
    bool loaded = false;
    TDoc* doc = Load(options, &loaded);
    return loaded ? doc : nullptr;
}

std::u16string AllText(const TDoc& doc)
{
    std::u16string text;
    for (int story = 0; story < StoryCount; ++story) {
        // Empty stories before the first text add no line, but later ones do: "a", "" and "b" give
        // "a\n\nb".
        if (!text.empty())
            text += u"\n";
        text += files::StoryText(doc, TStory(story));
    }
    return text;
}

std::u16string ObjectText(const TDoc& doc, const TField& field)
{
    std::u16string text;
    for (int32_t p = field.Start.Paragraph; p <= field.End.Paragraph && p < doc.ParagraphCount(); ++p) {
        const std::u16string paragraph = files::ParagraphText(doc, p);
        // Offsets limit only the first and last paragraphs; those between are taken whole. From
        // paragraph 2, offset 3, to paragraph 3, offset 4, the result is the rest of paragraph 2,
        // "|" and four characters of paragraph 3.
        const size_t from = p == field.Start.Paragraph ? size_t(std::max(field.Start.Offset, 0)) : 0;
        const size_t to = p == field.End.Paragraph ? size_t(std::max(field.End.Offset, 0)) : paragraph.size();
        if (p != field.Start.Paragraph)
            text += u"|";
        // substr throws if the start lies beyond the string, but shortens a length that is too
        // long, so only the start needs checking.
        if (from < to && from <= paragraph.size())
            text += paragraph.substr(from, to - from);
    }
    return text;
}

std::vector<uint8_t> SolidPng(int32_t width, int32_t height, uint8_t grey)
{
    auto bitmap = graphics::NewBitmap24OfSize(width, height);
    // Repeats the grey in three colour bytes: 0x80 gives 0x808080.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = uint32_t(grey) * 0x010101u;
    graphics::TPNGImage png;
    png.Assign(bitmap.get());
    std::vector<uint8_t> bytes;
    png.SaveToBytes(bytes);
    return bytes;
}

std::string HexBytes(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::vector<TField*> ObjectsOf(const TDoc& doc, ObjectKind kind, uint8_t code)
{
    std::vector<TField*> found;
    // The pointers still belong to the document and are valid only as long as it keeps the fields.
    for (const auto& field : doc.Fields().All())
        if (field->Kind == kind && (code == 255 || field->Code == code))
            found.push_back(field.get());
    return found;
}

} // namespace wordbinary
