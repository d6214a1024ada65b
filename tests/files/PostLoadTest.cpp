/*
 * Loads small RTF documents and checks the repairs visible once loading is done: bookmark names,
 * old numbering turned into lists, tables left open, and the format of note references. Two ways
 * lead in: LoadRtf for an ordinary load, and Paste for content meant for insertion, which also
 * passes the bookmark names already taken in the target. Paste stores those names in TargetNames,
 * and LoadDocumentInto copies them into the document's settings just before the load that reads
 * them. The fixture destroys pasted documents itself, before the base class tears down.
 */
#include "tests/files/FilesTestSupport.h"

#include "files/Loader.h"

#include "model/DocumentList.h"
#include "model/ContentStream.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TTableRow.h"

using namespace files;
using namespace model;

namespace {

class PostLoadTest : public TFilesTest {
protected:
    /// Loads RTF as pasted content into a document that has these bookmarks.
    TDoc* Paste(std::string_view rtf, std::vector<std::u16string> targetNames)
    {
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        TDoc* doc = CreateDocWithoutWindow();
        // Noted before the load, so a document whose load fails is still destroyed in TearDown.
        m_pasted.push_back(doc);
        // Has to be set before the load, which the flag marks as one for insertion into another
        // document.
        doc->SetStateFlag(TStateFlag::LoadingForInsertion, true);
        TargetNames = std::move(targetNames);
        EXPECT_TRUE(LoadDocumentInto(*doc, options));
        return doc;
    }
    void TearDown() override
    {
        // The pasted documents go first, while what the base fixture set up for them still exists.
        for (TDoc* doc : m_pasted)
            DestroyDocument(doc);
        TFilesTest::TearDown();
    }
    bool LoadDocumentInto(TDoc& doc, TDocOpeningOptions& options)
    {
        doc.Settings.TargetBookmarkNames = TargetNames;
        return LoadDocument(doc, options).IsOk();
    }

    std::vector<std::u16string> TargetNames;

private:
    std::vector<TDoc*> m_pasted;
};

// Keeps the order in which the document holds its fields, so an expected list of several names has
// to follow that order.
std::vector<std::u16string> BookmarkNames(const TDoc& doc)
{
    std::vector<std::u16string> names;
    for (const auto& field : doc.Fields().All())
        if (field->Kind == ObjectKind::Bookmark)
            names.push_back(field->Text);
    return names;
}

// Gives the first match, or null. The document keeps ownership, so the pointer must not be used
// after the field or the document is gone.
const TField* FieldOfCode(const TDoc& doc, uint8_t code)
{
    for (const auto& field : doc.Fields().All())
        if (field->Kind == ObjectKind::Field && field->Code == code)
            return field.get();
    return nullptr;
}

} // namespace

TEST_F(PostLoadTest, PastedBookmarksAreRenamedAwayFromTheTargetsNames)
{
    // "Introduction" begins with "Intro" but names another bookmark. Its reference must stay as it
    // is while the one to "Intro" follows the new name, so names have to be compared whole.
    const std::string rtf = "{\\rtf1 {\\*\\bkmkstart Intro}x{\\*\\bkmkend Intro} "
                            "{\\field{\\*\\fldinst PAGEREF Introduction \\\\h}{\\fldrslt 1}} "
                            "{\\field{\\*\\fldinst PAGEREF Intro \\\\h}{\\fldrslt 1}}\\par}";
    TDoc* first = Paste(rtf, {u"Intro"});
    EXPECT_EQ(BookmarkNames(*first), std::vector<std::u16string>{u"Intro_crv1"});
    std::vector<std::u16string> refs;
    for (const auto& field : first->Fields().All())
        if (field->Code == FieldCode::PageRef)
            refs.push_back(field->Text);
    EXPECT_EQ(refs, (std::vector<std::u16string>{u"PAGEREF Introduction \\h", u"PAGEREF Intro_crv1 \\h"}));

    // With "Intro" and "Intro_crv1" both taken, the number goes up to the first free name,
    // "Intro_crv2".
    TDoc* second = Paste(rtf, {u"Intro", u"Intro_crv1"});
    EXPECT_EQ(BookmarkNames(*second), std::vector<std::u16string>{u"Intro_crv2"});
}

TEST_F(PostLoadTest, RenamedBookmarksKeep40Characters)
{
    // The suffix "_crv1" takes 5 characters, so a name of 40 is cut to 35 before it is added: 35 +
    // 5 = 40.
    const std::string name(40, 'a');
    TDoc* doc = Paste("{\\rtf1 {\\*\\bkmkstart " + name + "}x\\par}", {std::u16string(40, u'a')});
    EXPECT_EQ(BookmarkNames(*doc), std::vector<std::u16string>{std::u16string(35, u'a') + u"_crv1"});
}

TEST_F(PostLoadTest, BookmarkNamesAreMadeValid)
{
    TDoc* doc = LoadRtf("{\\rtf1 {\\*\\bkmkstart 1 mot}x{\\*\\bkmkend 1 mot}"
                        "{\\field{\\*\\fldinst HYPERLINK \\\\l \"1 mot\"}{\\fldrslt lien}}\\par}");
    ASSERT_TRUE(doc);
    // The leading digit and the space each become an underscore, so "1 mot" turns into "__mot".
    // The link to it must take the new name too, or it would lead nowhere.
    EXPECT_EQ(BookmarkNames(*doc), std::vector<std::u16string>{u"__mot"});
    const TField* link = FieldOfCode(*doc, FieldCode::Hyperlink);
    ASSERT_TRUE(link);
    EXPECT_NE(link->Text.find(u"__mot"), std::u16string::npos);
}

TEST_F(PostLoadTest, OldStyleNumberingMakesOneList)
{
    TDoc* doc = LoadRtf("{\\rtf1"
                        "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li720 un\\par"
                        "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li720 deux\\par"
                        "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li720 trois\\par"
                        "\\pard fin\\par}");
    ASSERT_TRUE(doc);
    // Three paragraphs that each repeat the same numbering must share one list; a list for each
    // would restart the count at 1.
    ASSERT_EQ(doc->Lists().size(), 1u);
    const TAutoList& list = *doc->Lists()[0];
    for (int32_t p = 0; p < 3; ++p)
        EXPECT_EQ(ListOf(doc->Paragraph(p)->Format()), list.Handle()) << p;
    EXPECT_EQ(ListOf(doc->Paragraph(3)->Format()), TListHandle::None);
    // The zero character is the place of the level's own number and the full stop follows it. The
    // length 2 is needed because the constructor would otherwise stop at the zero.
    EXPECT_EQ(list.Levels[0].LevelText, std::u16string(u"\u0000.", 2));
}

TEST_F(PostLoadTest, TablesEndedByTheStoryGetAParagraphAfterThem)
{
    TDoc* doc = LoadRtf("{\\rtf1\\trowd\\trbrdrt\\brdrs\\brdrw200\\cellx1000\\cellx2003"
                        "\\pard\\intbl a\\cell b\\cell\\row}");
    ASSERT_TRUE(doc);
    // The source ends right after \row, so the last paragraph counted here is one the load has
    // added behind the table.
    const int32_t count = doc->StoryParagraphCount(TStory::Main);
    ASSERT_GE(count, 2);
    EXPECT_EQ(doc->Paragraph(count - 1)->Format().InTable, 0);
    EXPECT_EQ(doc->Paragraph(count - 1)->GetEndChar(), SpecialChar::ParagraphEnd);
    const TTableRow* row = nullptr;
    // The paragraph of the row end carries the row's handle as a code value in its content; the
    // loop stops at the first such row.
    for (int32_t p = 0; p < count && !row; ++p)
        if (doc->Paragraph(p)->GetEndChar() == PlainChar::RowEnd)
            row = TTableRow::FromHandle(TRowHandle(uint32_t(
                CodeValueAt(doc->Paragraph(p)->Content().Data() + doc->Paragraph(p)->StreamOffsetOf(0)))));
    ASSERT_TRUE(row);
    // The top border of the row, normalised: a single line at most 120 twips wide, given to the cells.
    EXPECT_EQ(row->Record.Borders[1].Style, 1);
    EXPECT_EQ(row->Record.Borders[1].Width, 120);
    EXPECT_EQ(row->Record.Cells[0].Borders[1].Width, 120);
    // The source sets only the top border, so index 0 of the cell must stay without a style.
    EXPECT_EQ(row->Record.Cells[0].Borders[0].Style, NoBorderStyle);

    // A cell that no row end closes is closed as a row of its own where its table ends; what
    // follows it in the table leaves it.
    TDoc* loose = LoadRtf("{\\rtf1\\pard\\intbl a\\cell b\\par\\pard c\\par}");
    ASSERT_TRUE(loose);
    // The four paragraphs are "a" with its cell end, the row end that was added, then "b" and "c".
    // Although "b" was marked as in the table, it ends up outside.
    ASSERT_EQ(loose->StoryParagraphCount(TStory::Main), 4);
    EXPECT_EQ(loose->Paragraph(0)->GetEndChar(), PlainChar::CellEnd);
    EXPECT_TRUE(loose->IsRowEndMarker(1));
    ASSERT_NE(loose->TableRowOf(0), nullptr);
    EXPECT_EQ(loose->TableRowOf(0)->Record.CellCount, 1);
    for (int32_t p : {2, 3}) {
        EXPECT_EQ(loose->Paragraph(p)->Format().InTable, 0) << p;
        EXPECT_EQ(loose->Paragraph(p)->GetEndChar(), SpecialChar::ParagraphEnd) << p;
    }
}

TEST_F(PostLoadTest, NoteMarksTakeTheReferenceStyle)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs10\\super footnote reference;}}"
                        "texte{\\cs10\\chftn}{\\footnote \\pard{\\cs10\\chftn} note}\\par}");
    ASSERT_TRUE(doc);
    int marks = 0;
    // Adds 1 for each match. The \chftn in the running text is a note reference, so only the one
    // inside the footnote counts as a note mark.
    for (const auto& field : doc->Fields().All())
        marks += field->Kind == ObjectKind::NoteMark;
    EXPECT_EQ(marks, 1);
    // The value 1 is the superscript that \super gives to the "footnote reference" style in the
    // style sheet.
    EXPECT_EQ(doc->Settings.FootnoteReferenceFormat[CharAttr::VerticalPosition], 1);
}
