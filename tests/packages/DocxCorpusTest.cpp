#include "tests/packages/DocxTestSupport.h"

#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TStyle.h"

#include <algorithm>
#include <filesystem>

using namespace packages;
using namespace model;

namespace {

/// Every DOCX file of the corpus: the converter's files, its own output and the toolkit's.
std::vector<std::string> CorpusDocxFiles(const std::string& corpus)
{
    std::vector<std::string> names;
    for (const char* folder : {"/pandoc/docx", "/pandoc/docx/golden", "/tika/docx"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(corpus + folder, error))
            if (entry.path().extension() == ".docx")
                names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DocxCorpusTest : public TDocxTest {
protected:
    /// Loads a corpus file read-only, as other test processes read the same files.
    TDoc* LoadFile(const std::string& path, bool& loaded)
    {
        TDocOpeningOptions options;
        options.FileName = host::Utf8ToUtf16(path);
        options.Flags |= OpeningFlag::ReadOnly;
        return Load(options, &loaded);
    }
};

} // namespace

TEST_F(DocxCorpusTest, EveryFileOpensOrIsRefusedWithTheMessage)
{
    const std::string corpus = files::CorpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "the corpus of real documents is missing";
    const std::vector<std::string> files = CorpusDocxFiles(corpus);
    ASSERT_GT(files.size(), 100u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        Boxes.Texts.clear();
        bool loaded = false;
        TDoc* doc = LoadFile(path, loaded);
        std::printf("%s %s\n", loaded ? "loaded" : "refused", path.c_str());
        if (loaded) {
            EXPECT_GT(doc->StoryParagraphCount(TStory::Main), 0);
            EXPECT_TRUE(Boxes.Texts.empty()) << Boxes.Texts.front();
        } else {
            const std::string name = std::filesystem::path(path).filename().string();
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            EXPECT_EQ(Boxes.Texts[0],
                      "Une erreur s'est produite lors de l'ouverture du document \"" + name + "\".");
        }
    }
}

TEST_F(DocxCorpusTest, DISABLED_Dump)
{
    const std::string corpus = files::CorpusFolder();
    for (const char* name : {"notes.docx", "tables.docx", "headers.docx", "image.docx", "lists.docx",
                             "drop_cap.docx", "links.docx"}) {
        bool loaded = false;
        TDoc* doc = LoadFile(corpus + "/pandoc/docx/" + name, loaded);
        std::printf("== %s %d\n", name, loaded);
        if (!loaded)
            continue;
        for (int s = 0; s < 4; ++s)
            std::printf("story %d: %s\n", s, host::Utf16ToUtf8(files::StoryText(*doc, TStory(s))).c_str());
        std::printf("shapes %zu fields %zu sections %d styles %d\n", doc->Shapes().size(),
                    doc->Fields().size(), doc->SectionCount(), doc->Styles().Count());
    }
}
