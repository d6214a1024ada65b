/*
 * Opens the DOCX files of a test corpus and compares what the user would see with what the files
 * hold. The first test takes the whole corpus: a file must either load, with no message but the
 * notice about tracked changes, or be refused with one well-formed message. The second loads a few
 * files by name and checks the feature each stands for, such as notes, tables, headings or a
 * picture. Messages are collected in Boxes.Texts, which the first test empties before a load so
 * that they can be told apart by file.
 */
#include "tests/packages/DocxTestSupport.h"

#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "model/TDocGraphic.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace packages;
using namespace model;

namespace {

/// Every DOCX file of the corpus: the converter's files, its own output and the toolkit's.
std::vector<std::string> CorpusDocxFiles(const std::string& corpus)
{
    std::vector<std::string> names;
    // The iterator does not go down into subfolders, so the golden folder is listed beside its
    // parent.
    for (const char* folder : {"/pandoc/docx", "/pandoc/docx/golden", "/tika/docx"}) {
        // With an error code a folder that is not there gives an empty range instead of an
        // exception, and the other folders are still read.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(corpus + folder, error))
            if (entry.path().extension() == ".docx")
                names.push_back(entry.path().string());
    }
    // The order of a directory's entries is not specified; sorting makes the runs go through the
    // files in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

// Adds to the DOCX fixture the loading of a file by its path, and a look into the package that
// does not go through the document reader. The tests can therefore tell independently which
// message to expect.
class DocxCorpusTest : public TDocxTest {
protected:
    /// Loads a corpus file read-only, as other test processes read the same files.
    TDoc* LoadFile(const std::string& path, bool& loaded)
    {
        // The path is UTF-8 while the options take UTF-16, hence the conversion; accented file
        // names would not survive a plain widening.
        TDocOpeningOptions options;
        options.FileName = host::Utf8ToUtf16(path);
        options.Flags |= OpeningFlag::ReadOnly;
        return Load(options, &loaded);
    }
    /// The main part of a package holds tracked changes.
    static bool HoldsTrackedChanges(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        const std::string package((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string main = PartOf(package, "word/document.xml");
        // The space after the names keeps "<w:ins " from matching longer ones such as w:instrText
        // or w:insideH. It also means that an element is found only when attributes follow its
        // name.
        for (const char* element :
             {"<w:ins ", "<w:del ", "<w:moveFrom ", "<w:moveTo ", "<w:rPrChange ", "<w:pPrChange "})
            if (main.find(element) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

TEST_F(DocxCorpusTest, EveryFileOpensOrIsRefusedWithTheMessage)
{
    const std::string corpus = files::CorpusFolder();
    REQUIRE_CORPUS(corpus);
    const std::vector<std::string> files = CorpusDocxFiles(corpus);
    // Without a minimum, an empty or half-copied corpus would pass, as the loop would have little
    // or nothing to check.
    ASSERT_GT(files.size(), 100u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        // Messages pile up from one load to the next, and the checks below count those of a single
        // file.
        Boxes.Texts.clear();
        bool loaded = false;
        TDoc* doc = LoadFile(path, loaded);
        if (loaded) {
            // A document that loads must have at least one paragraph in its main text, even when
            // the file's body is empty.
            EXPECT_GT(doc->StoryParagraphCount(TStory::Main), 0);
            // A sound file opens without a word, but for the notice that its tracked changes were accepted.
            if (HoldsTrackedChanges(path)) {
                // The whole list is compared, so a second message, or the same notice given twice,
                // fails as well.
                EXPECT_EQ(Boxes.Texts,
                          std::vector<std::string>{"Les modifications suivies de ce document ont "
                                                   "été acceptées à l'ouverture."});
                EXPECT_TRUE(doc->GetStateFlag(TStateFlag::OpenedWithLosses));
            } else {
                EXPECT_TRUE(Boxes.Texts.empty()) << Boxes.Texts.front();
                EXPECT_FALSE(doc->GetStateFlag(TStateFlag::OpenedWithLosses));
            }
        } else {
            // The messages quote the bare file name, not the path.
            const std::string name = std::filesystem::path(path).filename().string();
            // An assertion rather than an expectation, because the lines below read the first
            // message.
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            // An encrypted package is a compound file, which goes to the Word reader: this test
            // program has none, and says no more.
            std::ifstream file(path, std::ios::binary);
            // Filled with zeros beforehand, so that a file shorter than eight bytes compares as
            // different from the signature.
            std::string signature(8, '\0');
            file.read(signature.data(), 8);
            if (signature == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") {
                // This message ends with a full stop right after the name, where the others go on
                // with a colon and a reason; the loop then moves on before the checks for a
                // reason.
                EXPECT_EQ(Boxes.Texts[0],
                          "Une erreur s'est produite lors de l'ouverture du document \"" + name + "\".");
                continue;
            }
            // The package readers give the reason after the file's name.
            const std::string start =
                "Une erreur s'est produite lors de l'ouverture du document \"" + name + "\" : ";
            // Searching backwards from position 0 can match only at the very beginning, so a
            // result of 0 means that the message starts with this text.
            EXPECT_EQ(Boxes.Texts[0].rfind(start, 0), 0u) << Boxes.Texts[0];
            // More than one character must follow the colon: the closing full stop alone would be
            // a message without a reason.
            EXPECT_GT(Boxes.Texts[0].size(), start.size() + 1) << Boxes.Texts[0];
            EXPECT_EQ(Boxes.Texts[0].back(), '.') << Boxes.Texts[0];
            // One file with a known defect pins the wording in full; for the others the form of
            // the message is enough.
            if (name == "testWORD_truncated.docx") {
                EXPECT_EQ(Boxes.Texts[0], start + "le fichier est coupé ou endommagé : le répertoire de son "
                                                  "archive ne peut pas être lu.");
            }
        }
    }
}

TEST_F(DocxCorpusTest, FilesShowWhatTheyAreNamedFor)
{
    const std::string corpus = files::CorpusFolder();
    REQUIRE_CORPUS(corpus);
    struct TCase {
        const char* Name;
        std::function<void(const TDoc&)> Check;
    };
    // On failure the whole story is printed, which shows whether the text is absent or merely
    // spelt or spaced differently.
    auto contains = [](const TDoc& doc, TStory story, std::u16string_view text) {
        const std::u16string all = files::StoryText(doc, story);
        EXPECT_NE(all.find(text), std::u16string::npos) << host::Utf16ToUtf8(all);
    };
    // The paragraph's format holds an index into the style list, and the name is read through it,
    // so a wrong index shows as a wrong name.
    auto styleName = [](const TDoc& doc, int32_t paragraph) {
        return doc.Styles().At(doc.Paragraph(paragraph)->Format().Style).Name;
    };
    const TCase cases[] = {
        {"notes.docx",
         [&](const TDoc& doc) {
             contains(doc, TStory::Main, u"Test footnote");
             contains(doc, TStory::Main, u"Test endnote");
             contains(doc, TStory::Footnotes, u"My note.");
             contains(doc, TStory::Endnotes, u"This is an endnote at the end of the document.");
         }},
        {"tables.docx",
         [&](const TDoc& doc) {
             contains(doc, TStory::Main, u"Lebron James");
             int32_t rows = 0, cells = 0;
             // Character 4 at the end of a paragraph closes a cell, and a row is closed by an end
             // character of its own. Cells with several paragraphs are thus counted once, and 24
             // cells in 8 rows make three to a row. An empty text is tested first, since back()
             // needs a character.
             for (int32_t p = 0; p < doc.StoryParagraphCount(TStory::Main); ++p) {
                 const std::u16string text = files::ParagraphText(doc, p);
                 cells += !text.empty() && text.back() == 4;
                 rows += doc.Paragraph(p)->GetEndChar() == PlainChar::RowEnd;
             }
             EXPECT_EQ(rows, 8);
             EXPECT_EQ(cells, 24);
         }},
        {"headers.docx",
         [&](const TDoc& doc) {
             EXPECT_EQ(files::ParagraphText(doc, 1), u"Second Level");
             EXPECT_EQ(styleName(doc, 1), u"Heading 2");
             EXPECT_EQ(styleName(doc, 5), u"Heading 4");
             // Both paragraphs stand below headings; they must share a style, whatever it is
             // called.
             EXPECT_EQ(styleName(doc, 2), styleName(doc, 4)); // body text
         }},
        {"image.docx",
         [&](const TDoc& doc) {
             // Stops the check here if the count is wrong, as the next line takes the first shape.
             ASSERT_EQ(doc.Shapes().All().size(), 1u);
             const TShape& shape = *doc.Shapes().All()[0];
             EXPECT_NE(shape.Picture().Kind(), TPictureKind::None);
             EXPECT_GT(shape.Props().NaturalWidth, 0);
             EXPECT_GT(shape.Props().NaturalHeight, 0);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool loaded = false;
        TDoc* doc = LoadFile(corpus + "/pandoc/docx/" + c.Name, loaded);
        // The check gets a reference, so a failed load must end the test before the pointer is
        // followed.
        ASSERT_TRUE(loaded);
        c.Check(*doc);
    }
}
