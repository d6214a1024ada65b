// Every RTF file of the corpus, as a user would treat it: opened, saved as RTF,
// opened again and saved again. Nothing may fail, the second save must give the
// bytes of the first, the text and the list labels must stay, and the pages of
// the saved copy must paint as those of the original did (the pages the render
// tool writes with --png). No file is left out of the page comparison: what the
// model does not keep of these files (nested tables, drawing objects other than
// pictures, hidden text as such) is gone from the original as it opens already.

#include "app/Startup.h"
#include "tests/shell/ShellTestSupport.h"

#include "files/Loader.h"
#include "files/Save.h"
#include "layout/FontManager.h"
#include "layout/PrintPages.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "host/gdi/TDibSection.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace model;

/// The corpus of real documents: the folder CORVALEN_CORPUS names, else tests/corpus of the source tree.
std::string RoundTripCorpusFolder()
{
    if (const char* folder = std::getenv("CORVALEN_CORPUS"); folder && *folder)
        return folder;
    const char* source = std::getenv("CORVALEN_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/corpus";
}

bool HasCorpus(const std::string& corpus)
{
    std::error_code error;
    return std::filesystem::is_directory(corpus, error);
}

/// The corpus's RTF files, as paths below the corpus folder.
std::vector<std::string> CorpusRtfFiles()
{
    std::vector<std::string> names;
    const std::string corpus = RoundTripCorpusFolder();
    if (!HasCorpus(corpus))
        return {"(no corpus)"};
    std::error_code error;
    for (const char* folder : {"pandoc/rtf", "tika/rtf"})
        for (const auto& entry : std::filesystem::directory_iterator(corpus + "/" + folder, error))
            if (entry.path().extension() == ".rtf")
                names.push_back(std::string(folder) + "/" + entry.path().filename().string());
    names.push_back("pandoc/tables.rtf");
    names.push_back("pandoc/writer.rtf");
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using TDocPtr = std::unique_ptr<TDoc, void (*)(TDoc*)>;

class CorpusRoundTripTest : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite()
    {
        graphics::InitEnvironment({});
        graphics::InitGraphics();
    }
    void SetUp() override
    {
        app::InstallServices();
        m_fonts = std::make_unique<layout::TFontManager>();
        m_folder = std::filesystem::temp_directory_path() /
                   ("corpus-round-trip-" + std::to_string(::getpid()) + "-" +
                    std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        std::error_code error;
        // CORVALEN_KEEP_ROUND_TRIPS names a folder that keeps the saved copies, for a look at a failure.
        if (const char* keep = std::getenv("CORVALEN_KEEP_ROUND_TRIPS"); keep && *keep) {
            std::string name = GetParam();
            std::replace(name.begin(), name.end(), '/', '_');
            const std::filesystem::path target = std::filesystem::path(keep) / name;
            std::filesystem::create_directories(target, error);
            for (const char* file : {"first.rtf", "second.rtf"})
                std::filesystem::copy_file(m_folder / file, target / file,
                                           std::filesystem::copy_options::overwrite_existing, error);
        }
        std::filesystem::remove_all(m_folder, error);
        m_fonts.reset();
    }

    /// A document opened from a file as the program opens one; null when the load failed.
    TDocPtr Open(const std::string& path)
    {
        TDocPtr doc(CreateDocWithoutWindow(), &DestroyDocument);
        TDocOpeningOptions options;
        options.FileName = host::Utf8ToUtf16(path);
        options.Flags |= OpeningFlag::ReadOnly;
        if (!files::LoadDocument(*doc, options) || options.Format != DocFormat::Rtf)
            return TDocPtr(nullptr, &DestroyDocument);
        return doc;
    }

    /// Saves the document as RTF under a new name in the test's folder and returns the file's bytes.
    std::string SaveAs(TDoc& doc, const std::string& name)
    {
        const std::string path = (m_folder / name).string();
        doc.FileName = host::Utf8ToUtf16(path);
        doc.SetStateFlag(TStateFlag::ReadOnly, false);
        files::TDocSavingOptions options;
        files::InitFileSavingOptions(doc, options);
        options.Format = DocFormat::Rtf;
        EXPECT_TRUE(files::SaveDocument(doc, options).IsOk()) << name;
        return ReadFileBytes(path);
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
    std::unique_ptr<layout::TFontManager> m_fonts;
    shell::TBoxLog m_boxes;
};

/// Every paragraph of every story with its list label, one line each.
std::vector<std::string> TextAndLabels(const TDoc& doc)
{
    std::vector<std::string> lines;
    for (int s = 0; s < StoryCount; ++s) {
        const TStory story = TStory(s);
        const int32_t first = doc.FirstParagraphOfStory(story);
        for (int32_t i = 0; i < doc.StoryParagraphCount(story); ++i) {
            const TPar& par = *doc.Paragraph(first + i);
            std::u16string text;
            {
                TParText plain(par);
                text.assign(plain.Data(), size_t(par.Length()));
            }
            std::string line = std::to_string(s) + ": ";
            if (par.HasListNumber())
                line += "[" + host::Utf16ToUtf8(par.GetListNumberText()) + "] ";
            lines.push_back(line + host::Utf16ToUtf8(text));
        }
    }
    return lines;
}

/// A fingerprint of each page painted as for printing at 96 dots per inch.
std::vector<std::string> PagePrints(TDoc& doc)
{
    std::vector<std::string> prints;
    const host::TStatus status =
        layout::PaintPagesToBitmaps(doc, 96, 0, [&](int32_t, graphics::TBitmap& page) -> host::TStatus {
            // The colours only, as a PNG file keeps them: the fourth byte of a pixel shows nothing.
            const host::TDibSection* pixels = page.PixelsForReading();
            uint32_t crc = 0;
            std::vector<uint32_t> row;
            if (pixels)
                for (int32_t y = 0; y < pixels->Height(); ++y) {
                    row.assign(pixels->Row(y), pixels->Row(y) + pixels->Width());
                    for (uint32_t& pixel : row)
                        pixel &= 0xFFFFFF;
                    crc = host::Crc32(reinterpret_cast<const uint8_t*>(row.data()), row.size() * 4, crc);
                }
            prints.push_back(std::to_string(page.Width()) + "x" + std::to_string(page.Height()) + ":" +
                             std::to_string(crc));
            return host::TStatus::Ok();
        });
    EXPECT_TRUE(status) << (status ? "" : status.Error().Message);
    return prints;
}

/// Where two texts first differ, with some bytes of each around it.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const size_t at = size_t(mismatch.first - a.begin());
    const size_t from = at > 60 ? at - 60 : 0;
    std::ostringstream out;
    out << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << at << ":\n  "
        << a.substr(from, 160) << "\n  " << b.substr(from, 160);
    return out.str();
}

} // namespace

TEST_P(CorpusRoundTripTest, SavesWhatItReads)
{
    const std::string corpus = RoundTripCorpusFolder();
    if (!HasCorpus(corpus))
        GTEST_FAIL()
            << "the corpus of real documents is missing: no folder " << corpus
            << " (it is kept in the repository under tests/corpus; CORVALEN_CORPUS names another folder)";
    const std::string& name = GetParam();
    std::string source = corpus + "/" + name;
    if (name == "pandoc/tables.rtf") {
        // A fragment without the RTF header: it is read as the RTF it holds.
        source = PathOf("fragment.rtf");
        std::ofstream(source, std::ios::binary) << "{\\rtf1 " << ReadFileBytes(corpus + "/" + name) << "}";
    }

    // Each copy is painted before it is saved, as a document in a window is laid out before the
    // user saves it (laying out may normalise what a paragraph holds).
    TDocPtr original = Open(source);
    ASSERT_TRUE(original) << name;
    const std::vector<std::string> pages = PagePrints(*original);
    const std::string first = SaveAs(*original, "first.rtf");
    ASSERT_FALSE(first.empty());
    TDocPtr copy = Open(PathOf("first.rtf"));
    ASSERT_TRUE(copy) << name;
    const std::vector<std::string> pagesAfter = PagePrints(*copy);
    const std::string second = SaveAs(*copy, "second.rtf");
    EXPECT_TRUE(first == second) << "the second save differs from the first: "
                                 << FirstDifference(first, second);

    const std::vector<std::string> before = TextAndLabels(*original);
    const std::vector<std::string> after = TextAndLabels(*copy);
    EXPECT_EQ(before.size(), after.size()) << "paragraphs";
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i]) {
            ADD_FAILURE() << "paragraph " << i << " was\n  " << before[i] << "\nand became\n  " << after[i];
            break;
        }

    EXPECT_EQ(pages.size(), pagesAfter.size()) << "pages";
    for (size_t p = 0; p < std::min(pages.size(), pagesAfter.size()); ++p)
        EXPECT_EQ(pages[p], pagesAfter[p]) << "page " << p + 1;
    EXPECT_TRUE(m_boxes.Texts.empty()) << m_boxes.Texts.front();
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRoundTripTest, ::testing::ValuesIn(CorpusRtfFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

namespace {

/// Small documents saved and read back in memory with the program's services.
class RoundTripLabelsTest : public ::testing::Test {
protected:
    RoundTripLabelsTest() { app::InstallServices(); }

    static TDocPtr Read(const std::string& rtf)
    {
        TDocPtr doc(CreateDocWithoutWindow(), &DestroyDocument);
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        EXPECT_TRUE(files::LoadDocument(*doc, options));
        return doc;
    }
    static std::string Write(TDoc& doc)
    {
        files::TDocSavingOptions options;
        files::InitFileSavingOptions(doc, options);
        host::TMemory memory;
        options.Target = files::TSaveTarget::Memory;
        options.Memory = &memory;
        EXPECT_TRUE(files::SaveDocument(doc, options).IsOk());
        return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
    }
    static std::vector<std::u16string> Labels(const TDoc& doc)
    {
        std::vector<std::u16string> labels;
        for (int32_t p = 0; p < doc.StoryParagraphCount(TStory::Main); ++p)
            labels.push_back(doc.Paragraph(p)->HasListNumber() ? doc.Paragraph(p)->GetListNumberText()
                                                               : u"-");
        return labels;
    }
    shell::TBoxLog m_boxes;
};

} // namespace

TEST_F(RoundTripLabelsTest, ListLabelsOfThreeLevelsStayAfterAParagraphOutsideTheList)
{
    const std::string rtf =
        "{\\rtf1{\\*\\listtable{\\list"
        "{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers"
        "\\'01\\'03;}}"
        "{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow1{\\leveltext\\'06\\'00.\\'01.\\'02.;}"
        "{\\levelnumbers\\'01\\'03\\'05;}}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "\\pard\\ls1\\ilvl0 Chapitre\\par \\pard\\ls1\\ilvl1 Section\\par \\pard\\ls1\\ilvl2 Sous-section "
        "A\\par "
        "\\pard\\ilvl2 Texte ordinaire\\par \\pard\\ls1\\ilvl2 Sous-section B\\par}";
    TDocPtr doc = Read(rtf);
    const std::vector<std::u16string> expected = {u"1. ", u"1.1. ", u"1.1.1. ", u"-", u"1.1.2. "};
    EXPECT_EQ(Labels(*doc), expected);
    const std::string first = Write(*doc);
    TDocPtr again = Read(first);
    EXPECT_EQ(Labels(*again), expected);
    EXPECT_EQ(Write(*again), first);
}
