#include "tests/files/FilesTestSupport.h"

#include "files/Loader.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TTableRow.h"

#include <filesystem>

using namespace files;
using namespace model;

namespace {

class CorpusTest : public TFilesTest {
protected:
    void SetUp() override
    {
        TFilesTest::SetUp();
        m_corpus = CorpusFolder();
    }
    /// The path of a corpus file; empty when the corpus is not there.
    std::string Corpus(const std::string& name)
    {
        return m_corpus.empty() ? std::string() : m_corpus + "/pandoc/" + name;
    }
    TDoc* LoadCorpus(const std::string& name, DocFormat format = DocFormat::Rtf)
    {
        TDocOpeningOptions options;
        options.FileName = host::Utf8ToUtf16(Corpus(name));
        // Read-only, as other test processes open the same files at the same time: a file opened for
        // editing is locked, and the next opener would be told it is in use.
        options.Flags |= OpeningFlag::ReadOnly;
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        EXPECT_TRUE(loaded) << name;
        EXPECT_EQ(options.Format, format) << name;
        return loaded ? doc : nullptr;
    }

private:
    std::string m_corpus;
};

/// Every RTF file of the corpus.
std::vector<std::string> CorpusRtfFiles(const std::string& corpus)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(corpus + "/pandoc/rtf", error))
        if (entry.path().extension() == ".rtf")
            names.push_back("rtf/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    names.push_back("tables.rtf");
    names.push_back("writer.rtf");
    return names;
}

} // namespace

TEST_F(CorpusTest, EveryRtfFileLoads)
{
    REQUIRE_CORPUS(CorpusFolder());
    for (const std::string& name : CorpusRtfFiles(CorpusFolder())) {
        SCOPED_TRACE(name);
        // tables.rtf is a fragment without the "{\rtf" header: a file of it is text,
        // and pasted as RTF it reads as RTF.
        const bool fragment = name == "tables.rtf";
        TDoc* doc = LoadCorpus(name, fragment ? DocFormat::PlainText : DocFormat::Rtf);
        ASSERT_TRUE(doc);
        EXPECT_GT(doc->StoryParagraphCount(TStory::Main), 0);
        EXPECT_TRUE(Boxes.Texts.empty());
        if (fragment) {
            TDoc* pasted = LoadRtf("{" + ReadBytes(Corpus(name)) + "}");
            ASSERT_TRUE(pasted);
            EXPECT_NE(StoryText(*pasted, TStory::Main).find(u"Simple table with caption:"),
                      std::u16string::npos);
        }
    }
}

TEST_F(CorpusTest, AccentsAndUnicode)
{
    REQUIRE_CORPUS(CorpusFolder());
    TDoc* accent = LoadCorpus("rtf/accent.rtf");
    ASSERT_TRUE(accent);
    EXPECT_NE(StoryText(*accent, TStory::Main).find(u"le café où on ne fume pas"), std::u16string::npos);
    TDoc* unicode = LoadCorpus("rtf/unicode.rtf");
    ASSERT_TRUE(unicode);
    EXPECT_EQ(StoryText(*unicode, TStory::Main), u"“hi”‘hi’\uF0B7αä");
}

TEST_F(CorpusTest, SimpleTableHasTwoRowsOfFourCells)
{
    REQUIRE_CORPUS(CorpusFolder());
    TDoc* doc = LoadCorpus("rtf/table_simple.rtf");
    ASSERT_TRUE(doc);
    std::vector<const TTableRowRecord*> rows;
    for (int32_t p = 0; p < doc->StoryParagraphCount(TStory::Main); ++p) {
        const TPar& par = *doc->Paragraph(p);
        if (par.GetEndChar() != PlainChar::RowEnd)
            continue;
        const size_t at = par.StreamOffsetOf(par.Length() - 1);
        rows.push_back(
            &TTableRow::FromHandle(TRowHandle(uint32_t(CodeValueAt(par.Content().Data() + at))))->Record);
    }
    ASSERT_EQ(rows.size(), 2u);
    for (const TTableRowRecord* row : rows) {
        ASSERT_EQ(row->CellCount, 4);
        EXPECT_EQ(row->Cells[0].Right, 10836);
        EXPECT_EQ(row->Cells[1].Right, 11556);
        EXPECT_EQ(row->Cells[2].Right, 12276);
        EXPECT_EQ(row->Cells[3].Right, 12996);
    }
}

TEST_F(CorpusTest, FilesCutAnywhereLoadTheirText)
{
    REQUIRE_CORPUS(CorpusFolder());
    for (const std::string name : {"rtf/footnote.rtf", "rtf/list_complex.rtf", "tables.rtf"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(Corpus(name));
        ASSERT_FALSE(bytes.empty());
        TDoc* whole = LoadRtf(bytes);
        ASSERT_TRUE(whole);
        const size_t step = std::max<size_t>(1, bytes.size() / 97);
        for (size_t cut = 6; cut < bytes.size(); cut += step) {
            TDocOpeningOptions options;
            InitMemoryOpeningOptions(options, bytes.data(), cut);
            TDoc* doc = CreateDocWithoutWindow();
            ASSERT_TRUE(LoadDocument(*doc, options)) << cut;
            // The paragraphs the cut file holds whole are those of the whole file; only
            // the last one may end early.
            const int32_t count = doc->StoryParagraphCount(TStory::Main);
            ASSERT_LE(count, whole->StoryParagraphCount(TStory::Main) + 1) << cut;
            for (int32_t p = 0; p + 1 < count; ++p) {
                if (doc->Paragraph(p)->Format().InTable || whole->Paragraph(p)->Format().InTable)
                    continue;
                EXPECT_EQ(ParagraphText(*doc, p), ParagraphText(*whole, p))
                    << "cut at " << cut << ", paragraph " << p;
            }
            DestroyDocument(doc);
        }
        EXPECT_TRUE(Boxes.Texts.empty());
    }
}

TEST_F(CorpusTest, DeepNestingLoads)
{
    // 200,000 groups deep: the reader's stack stays bounded (that the time stays linear is
    // measured by the loading benchmark's BM_LoadDeepNesting).
    std::string rtf = "{\\rtf1 ";
    rtf.append(200000, '{');
    rtf += "profond";
    rtf.append(200000, '}');
    rtf += " fin}";
    TDoc* doc = LoadRtf(rtf);
    ASSERT_TRUE(doc);
    EXPECT_NE(StoryText(*doc, TStory::Main).find(u"fin"), std::u16string::npos);

    std::string open = "{\\rtf1 ";
    open.append(200000, '{');
    EXPECT_TRUE(LoadRtf(open + "sans fin"));
}
