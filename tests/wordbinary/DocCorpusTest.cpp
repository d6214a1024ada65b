// The DOC and Write readers on real documents written by other programs.

#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "model/ContentStream.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <filesystem>

using namespace wordbinary;
using namespace model;

namespace {

// Loads real Word and Write documents from a corpus folder and checks either the document model
// that comes out or the message that refuses them. Each test asks Corpus for a path and hands it
// to REQUIRE_CORPUS before loading, then LoadPath gives a document or null. What the user is told
// collects in Boxes.Texts, so a test that goes through several files clears it before each load.
// The expected texts use the form StoryText gives, with '|' between paragraphs.
class DocCorpusTest : public TWordBinaryTest {};

// Gives names without their folder, so the caller joins them to it again. The extension is
// compared whole, with its dot and letter case: "a.DOC" is not taken for ".doc".
std::vector<std::string> CorpusFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened does not throw: the iterator starts at
    // its end and the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == extension)
            names.push_back(entry.path().filename().string());
    // A directory iterator promises no order; sorting makes runs on different machines go through
    // the files alike.
    std::sort(names.begin(), names.end());
    return names;
}

/// The table rows of the main text in order.
std::vector<const TTableRowRecord*> MainRows(const TDoc& doc)
{
    // A row's record is reached through its end marker, so the paragraphs of its cells add nothing
    // here. The pointers lead into the document and last no longer than its rows.
    std::vector<const TTableRowRecord*> rows;
    for (int32_t p = 0; p < doc.StoryParagraphCount(TStory::Main); ++p)
        if (doc.IsRowEndMarker(p))
            if (TTableRow* row = const_cast<TDoc&>(doc).TableRowOf(p))
                rows.push_back(&row->Record);
    return rows;
}

} // namespace

// A null document must come with exactly one message, so both a silent refusal and a doubled box
// fail.
TEST_F(DocCorpusTest, EveryDocFileOpensOrIsRefusedWithAMessage)
{
    const std::string folder = Corpus("tika/doc");
    REQUIRE_CORPUS(folder);
    for (const std::string& name : CorpusFiles(folder, ".doc")) {
        SCOPED_TRACE(name);
        Boxes.Texts.clear();
        TDoc* doc = LoadPath(folder + "/" + name);
        if (!doc) {
            EXPECT_EQ(Boxes.Texts.size(), 1u) << "refused without a message";
        } else {
            // Other messages are allowed on a file that opens. The stem "endommag" matches both
            // "endommagée" and "endommagées".
            EXPECT_GT(doc->ParagraphCount(), 0);
            // Sound files open without a word about damage.
            for (const std::string& text : Boxes.Texts)
                EXPECT_EQ(text.find("endommag"), std::string::npos) << text;
        }
    }
}

TEST_F(DocCorpusTest, AnotherProgramsFileNamedDocIsRefused)
{
    const std::string path = Corpus("tika/doc/testWordPerfect_42.doc");
    REQUIRE_CORPUS(path);
    EXPECT_EQ(LoadPath(path), nullptr);
    // Stops here when the list is empty, since the next check reads its first entry.
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "Le fichier \"testWordPerfect_42.doc\" n'est pas dans un format que Corvalen sait lire.");
}

TEST_F(DocCorpusTest, ReadsTheStoriesOfAWordDocument)
{
    const std::string path = Corpus("tika/doc/testWORD_various.doc");
    REQUIRE_CORPUS(path);
    DocFormat format = DocFormat::None;
    TDoc* doc = LoadPath(path, &format);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(format, DocFormat::Doc);
    const std::u16string main = files::StoryText(*doc, TStory::Main);
    // The '|' in the expected piece also proves that a paragraph ends between the two texts.
    EXPECT_NE(main.find(u"Suddenly some Japanese text:|ゾルゲと尾崎"), std::u16string::npos);
    // Characters beyond the basic plane are read as their surrogate pairs.
    EXPECT_NE(main.find(u"𐌲𐌿𐍄𐌹𐍃𐌺"), std::u16string::npos);

    // The text box stands where its shape was anchored.
    EXPECT_EQ(main.rfind(u"Here is a text box", 0), 0u) << host::Utf16ToUtf8(main.substr(0, 40));

    const std::vector<TField*> notes = ObjectsOf(*doc, ObjectKind::Note);
    ASSERT_EQ(notes.size(), 1u);
    const std::u16string note = ObjectText(*doc, *notes[0]);
    ASSERT_FALSE(note.empty());
    // The end is compared, not the whole, because the note's number stands before its text.
    EXPECT_TRUE(note.ends_with(u" This is a footnote.")) << host::Utf16ToUtf8(note);
    // Note and reference point at each other; both directions are checked, as either link could be
    // missing alone.
    ASSERT_NE(notes[0]->Partner, nullptr);
    EXPECT_EQ(notes[0]->Partner->Kind, ObjectKind::NoteReference);
    EXPECT_EQ(notes[0]->Partner->Partner, notes[0]);

    // A section's slots may be null, which the loop skips before asking for the text.
    std::vector<std::u16string> headers;
    for (int32_t s = 0; s < doc->Sections().Count(); ++s)
        for (TField* container : doc->Sections().At(s)->HeadersFooters)
            if (container)
                headers.push_back(ObjectText(*doc, *container));
    // Each container holds the paragraphs of its story but the mark that ends the story.
    EXPECT_NE(std::find(headers.begin(), headers.end(), u"This is the header text.|"), headers.end());
    EXPECT_NE(std::find(headers.begin(), headers.end(), u"This is the footer text.|"), headers.end());

    const std::vector<TField*> links = ObjectsOf(*doc, ObjectKind::Field, FieldCode::Hyperlink);
    ASSERT_EQ(links.size(), 1u);
    // The target lies in the field's own Text, the words shown in its content, so each is checked
    // apart.
    EXPECT_NE(links[0]->Text.find(u"http://tika.apache.org/"), std::u16string::npos);
    EXPECT_EQ(ObjectText(*doc, *links[0]), u"This is a hyperlink");

    const std::vector<const TTableRowRecord*> rows = MainRows(*doc);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0]->CellCount, 3);
    EXPECT_EQ(rows[1]->CellCount, 3);
}

TEST_F(DocCorpusTest, ReadsAPngPicture)
{
    const std::string path = Corpus("tika/doc/testWORD_1img.doc");
    REQUIRE_CORPUS(path);
    TDoc* doc = LoadPath(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    TShape& shape = *doc->Shapes().All()[0];
    EXPECT_EQ(shape.Picture().Kind(), TPictureKind::Png);
    // These are the pixels of the stored picture, not the size it takes on the page.
    const host::TSize size = shape.Picture().GetPixelSize();
    EXPECT_EQ(size.Cx, 189);
    EXPECT_EQ(size.Cy, 55);
}

TEST_F(DocCorpusTest, ReadsAFileSavedFastWithItsZeroTable)
{
    const std::string path = Corpus("tika/doc/testWPSAttachment.doc");
    REQUIRE_CORPUS(path);
    DocFormat format = DocFormat::None;
    EXPECT_NE(LoadPath(path, &format), nullptr);
    EXPECT_EQ(format, DocFormat::Doc);
}

TEST_F(DocCorpusTest, CommentsAreNotRead)
{
    const std::string path = Corpus("tika/doc/testComment.doc");
    REQUIRE_CORPUS(path);
    TDoc* doc = LoadPath(path);
    ASSERT_NE(doc, nullptr);
    // The match is exact and over AllText, so a comment's words showing up in the text would fail
    // it.
    EXPECT_EQ(AllText(*doc), u"Here is some text.\n\n\n");
}

TEST_F(DocCorpusTest, ReadsTheWriteFile)
{
    const std::string path = Corpus("tika/wri/testMSWriteFile.wri");
    REQUIRE_CORPUS(path);
    DocFormat format = DocFormat::None;
    TDoc* doc = LoadPath(path, &format);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(format, DocFormat::Write);
    // The running heads are not imported.
    EXPECT_EQ(files::ParagraphText(*doc, 0), u"ISO/IEC JTC1/SC18/WG8 N");
    EXPECT_EQ(doc->Paragraph(0)->Format().Alignment, ParAlign::Right);
    const std::u16string third = files::ParagraphText(*doc, 2);
    // The ± is outside ASCII, so this match also covers how the file's characters are converted.
    EXPECT_NE(third.find(u"Document Register, N588\u00B1588"), std::u16string::npos)
        << host::Utf16ToUtf8(third);
    EXPECT_EQ(doc->Paragraph(2)->Format().Alignment, ParAlign::Center);
    EXPECT_EQ(files::FormatAt(*doc, 2, 3)[CharAttr::Bold], 1);
    // The lines of the register are broken lines of one paragraph, not one long line.
    int32_t breaks = 0;
    // Each comparison adds 0 or 1. The count is held to a floor, not to an exact number.
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
        for (char16_t c : files::ParagraphText(*doc, p))
            breaks += c == SpecialChar::LineBreak;
    EXPECT_GT(breaks, 20);
}
