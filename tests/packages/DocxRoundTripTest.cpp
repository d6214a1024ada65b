#include "tests/files/DocComparer.h"
#include "tests/packages/DocxTestSupport.h"

#include "editing/sections/Sections.h"
#include "files/Save.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace packages;
using namespace model;

namespace {

class DocxRoundTripTest : public TDocxTest {
protected:
    TDoc* LoadFile(const std::string& path)
    {
        TDocOpeningOptions options;
        options.FileName = host::Utf8ToUtf16(path);
        options.Flags |= OpeningFlag::ReadOnly;
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        return loaded ? doc : nullptr;
    }
    /// Saves the document as DOCX, reads it back and compares. Two saves of one
    /// document give the same bytes, and what was read once comes back as it was
    /// read: the second generation's package is the first's.
    void RoundTrip(TDoc& doc, const std::string& name)
    {
        const std::string first = SaveDocx(doc, files::SavingFlag::Copy);
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_EQ(OutsideToolsComplaints(first), "") << name;
        EXPECT_TRUE(SaveDocx(doc, files::SavingFlag::Copy) == first) << name;
        TDoc* again = LoadDocx(first);
        ASSERT_TRUE(again) << name;
        files::TCompareOptions options;
        options.EmptyHeadersFootersDropped = true;
        std::vector<std::string> differences = files::CompareDocuments(doc, *again, options);
        std::erase_if(differences, IsCarriedDifference);
        // The break after the last section: a package has no section after it to say it.
        const std::string lastBreak = "section " + std::to_string(doc.Sections().Count() - 1) + " break:";
        std::erase_if(differences, [&](const std::string& line) { return line.starts_with(lastBreak); });
        for (size_t i = 0; i < std::min<size_t>(differences.size(), 6); ++i)
            ADD_FAILURE() << name << ": " << differences[i];
        again->Settings.StoredDateTime = doc.Settings.StoredDateTime;
        const std::string second = SaveDocx(*again, files::SavingFlag::Copy);
        TDoc* third = LoadDocx(second);
        ASSERT_TRUE(third) << name;
        third->Settings.StoredDateTime = doc.Settings.StoredDateTime;
        EXPECT_TRUE(SaveDocx(*third, files::SavingFlag::Copy) == second) << name;
    }
    /// What DOCX cannot carry: a picture's natural size (a package gives the size
    /// it shows, and the reader measures its pixels), so an inline picture compares
    /// by the size it shows.
    static bool IsCarriedDifference(const std::string& line)
    {
        const size_t became = line.find(" became ");
        if (became == std::string::npos)
            return false;
        const std::string before = line.substr(0, became);
        const std::string after = line.substr(became);
        if (line.find("inline shape") != std::string::npos)
            return ShownSize(before) == ShownSize(after);
        // A floating shape's anchor shows no text: the format where it stands may differ.
        if (line.find("floating shape") != std::string::npos)
            return before.substr(before.find("floating shape"),
                                 before.find(" [") - before.find("floating shape")) ==
                   after.substr(after.find("floating shape"),
                                after.find(" [") - after.find("floating shape"));
        return false;
    }
    /// "inline shape WxH scale a/b ..." as the size shown, within one percent, and the rest of the line.
    static std::string ShownSize(const std::string& text)
    {
        int width = 0, height = 0, horizontal = 0, vertical = 0;
        const size_t at = text.find("inline shape ");
        if (at == std::string::npos || std::sscanf(text.c_str() + at, "inline shape %dx%d scale %d/%d",
                                                   &width, &height, &horizontal, &vertical) != 4)
            return text;
        const size_t rest = text.find(" fit ", at);
        return std::to_string((width * horizontal + 5000) / 10000) + "x" +
               std::to_string((height * vertical + 5000) / 10000) + text.substr(rest);
    }
};

std::vector<std::string> FilesOf(const std::string& folder, const char* extension)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == extension)
            names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(DocxRoundTripTest, SecondSavesAreTheFirst)
{
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rPng\" Type=\"x\" Target=\"media/a.png\"/></Relationships>";
    auto picture = [](int64_t cx, int64_t cy) {
        return "<w:r><w:drawing><wp:inline><wp:extent cx=\"" + std::to_string(cx) + "\" cy=\"" +
               std::to_string(cy) +
               "\"/><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip "
               "r:embed=\"rPng\"/></pic:blipFill>"
               "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    };
    struct TCase {
        const char* Name;
        std::string Body;
        std::string Kept; // in the second save's main part
    };
    const TCase cases[] = {
        {"bookmarks numbered out of order",
         "<w:p><w:hyperlink w:anchor=\"a\"><w:r><w:t>lien</w:t></w:r></w:hyperlink>"
         "<w:bookmarkStart w:id=\"7\" w:name=\"b\"/><w:r><w:t>x</w:t></w:r><w:bookmarkEnd w:id=\"7\"/>"
         "<w:bookmarkStart w:id=\"3\" w:name=\"a\"/><w:r><w:t>y</w:t></w:r><w:bookmarkEnd w:id=\"3\"/></w:p>",
         "<w:bookmarkStart w:id=\"0\" w:name=\"b\"/>"},
        {"pictures of odd sizes", "<w:p>" + picture(1234567, 987654) + picture(95250, 2857500) + "</w:p>",
         "cx="},
        {"an indented table",
         "<w:tbl><w:tblPr><w:tblInd w:w=\"567\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol "
         "w:w=\"2000\"/>"
         "</w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>",
         "<w:tblInd w:w=\"567\" w:type=\"dxa\"/>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadDocx(DocxOfBody(
            c.Body, {{"word/_rels/document.xml.rels", rels}, {"word/media/a.png", PngBytes(40, 30)}}));
        ASSERT_TRUE(doc);
        const std::string first = SaveDocx(*doc, files::SavingFlag::Copy);
        TDoc* again = LoadDocx(first);
        ASSERT_TRUE(again);
        again->Settings.StoredDateTime = doc->Settings.StoredDateTime;
        const std::string second = SaveDocx(*again, files::SavingFlag::Copy);
        const std::string body = PartOf(second, "word/document.xml");
        EXPECT_EQ(PartOf(first, "word/document.xml"), body);
        EXPECT_NE(body.find(c.Kept), std::string::npos) << body;
        RoundTrip(*doc, c.Name);
    }
}

TEST_F(DocxRoundTripTest, ASavedFileOpenedAndSavedAgainGivesTheSameBytes)
{
    // Opened from a file, as a user opens it: the package's entries are dated, and
    // the second save must date them as the first did, not by the file's own time.
    // The 1980-01-01 of other programs, an ordinary date-time, and none at all.
    for (const double stored : {29221.0, 45356.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0, 0.0}) {
        SCOPED_TRACE(stored);
        TDoc* doc = LoadDocx(DocxOfBody("<w:p><w:r><w:t>Un texte.</w:t></w:r></w:p>"));
        ASSERT_TRUE(doc);
        doc->Settings.StoredDateTime = stored;
        const std::string first = SaveDocx(*doc, files::SavingFlag::Copy);
        ASSERT_FALSE(first.empty());
        TDoc* again = LoadFile(host::Utf16ToUtf8(WriteFile("premier.docx", first)));
        ASSERT_TRUE(again);
        EXPECT_TRUE(SaveDocx(*again, files::SavingFlag::Copy) == first);
    }
}

TEST_F(DocxRoundTripTest, ACharacterStyleFollowedByAParagraphStyleSavesAlikeTwice)
{
    // Other formats let a character style name a paragraph style to follow it; a package
    // cannot say so, and a second save must still give the bytes of the first.
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs15 \\additive\\b Fort;}}"
                        "\\pard Un {\\cs15\\b fort}\\par}");
    ASSERT_TRUE(doc);
    int32_t strong = -1;
    for (int32_t i = 0; i < doc->Styles().Count(); ++i)
        if (doc->Styles().At(i).Name == u"Fort")
            strong = i;
    ASSERT_GE(strong, 0);
    doc->Styles().At(strong).Next = doc->Styles().IndexOfBuiltIn(0);
    ASSERT_GE(doc->Styles().At(strong).Next, 0);
    const std::string first = SaveDocx(*doc, files::SavingFlag::Copy);
    TDoc* again = LoadDocx(first);
    ASSERT_TRUE(again);
    EXPECT_TRUE(SaveDocx(*again, files::SavingFlag::Copy) == first) << PartOf(first, "word/styles.xml");
}

TEST_F(DocxRoundTripTest, RtfCorpusRoundTrips)
{
    const std::string corpus = files::CorpusFolder();
    REQUIRE_CORPUS(corpus);
    std::vector<std::string> names = FilesOf(corpus + "/pandoc/rtf", ".rtf");
    names.push_back(corpus + "/pandoc/writer.rtf");
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        TDoc* doc = LoadFile(path);
        ASSERT_TRUE(doc);
        RoundTrip(*doc, path);
    }
}

// The DOCX corpus in four shares, so that they run side by side.
class DocxCorpusRoundTripTest : public DocxRoundTripTest, public ::testing::WithParamInterface<int> {};

TEST_P(DocxCorpusRoundTripTest, DocxCorpusRoundTrips)
{
    const std::string corpus = files::CorpusFolder();
    REQUIRE_CORPUS(corpus);
    std::vector<std::string> names = FilesOf(corpus + "/pandoc/docx", ".docx");
    for (const std::string& path : FilesOf(corpus + "/tika/docx", ".docx"))
        names.push_back(path);
    for (size_t i = size_t(GetParam()); i < names.size(); i += 4) {
        const std::string& path = names[i];
        SCOPED_TRACE(path);
        TDoc* doc = LoadFile(path);
        if (!doc)
            continue;
        RoundTrip(*doc, path);
    }
}

INSTANTIATE_TEST_SUITE_P(Share, DocxCorpusRoundTripTest, ::testing::Range(0, 4));

TEST_F(DocxRoundTripTest, EmptyHeadersAndFootersComeBack)
{
    // An empty header still takes its line: the first section's empty header and footer come
    // back beside the one with text, in their slots.
    TDoc* doc = LoadRtf("{\\rtf1{\\header\\pard\\plain\\par}{\\footer\\pard\\plain\\par}"
                        "{\\footerf\\pard\\plain Premi\\'e8re\\par}\\pard Texte\\par}");
    ASSERT_TRUE(doc);
    TDoc* read = LoadDocx(SaveDocx(*doc, files::SavingFlag::Copy));
    ASSERT_TRUE(read);
    for (int slot :
         {HeaderFooterSlot::RightHeader, HeaderFooterSlot::RightFooter, HeaderFooterSlot::FirstFooter}) {
        SCOPED_TRACE(slot);
        EXPECT_NE(doc->Sections().At(0)->HeadersFooters[size_t(slot)], nullptr);
        EXPECT_NE(read->Sections().At(0)->HeadersFooters[size_t(slot)], nullptr);
    }
    EXPECT_EQ(read->StoryParagraphCount(TStory::HeadersFooters),
              doc->StoryParagraphCount(TStory::HeadersFooters));
}

TEST_F(DocxRoundTripTest, ACharacterStyleBasedOnAnotherSavesAlikeTwice)
{
    // A style holding its base's formats as its own, as the DOC reader makes character styles:
    // the file says only what differs from the base, and the second save is the first.
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs15 \\additive\\fs20 Petit;}"
                        "{\\*\\cs16 \\additive\\b\\fs20\\sbasedon15 Petit gras;}}"
                        "\\pard {\\cs16\\b\\fs20 gras} et {\\cs15\\fs20 petit}\\par}");
    ASSERT_TRUE(doc);
    for (int32_t i = 0; i < doc->Styles().Count(); ++i)
        if (doc->Styles().At(i).Name == u"Petit gras")
            doc->Styles().At(i).CharFormat[CharAttr::Size] = 20;
    const std::string first = SaveDocx(*doc, files::SavingFlag::Copy);
    TDoc* again = LoadDocx(first);
    ASSERT_TRUE(again);
    EXPECT_TRUE(SaveDocx(*again, files::SavingFlag::Copy) == first) << PartOf(first, "word/styles.xml");
}

TEST_F(DocxRoundTripTest, FontsAreComparedByTheNamesWritten)
{
    // Runs and marks in the style's font under another of its handles (another charset of the
    // family) write no font of their own: the second save is the first.
    TDoc* doc = LoadRtf(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
        "{\\f37\\froman\\fcharset238 Times New Roman CE;}}{\\stylesheet{\\fs24\\lang1036\\snext0 Normal;}}"
        "\\pard\\plain \\fs24\\lang1036 {un}\\par}");
    ASSERT_TRUE(doc);
    const std::string first = SaveDocx(*doc, files::SavingFlag::Copy);
    TDoc* again = LoadDocx(first);
    ASSERT_TRUE(again);
    EXPECT_TRUE(SaveDocx(*again, files::SavingFlag::Copy) == first) << PartOf(first, "word/document.xml");

    // A package's list of names (as web pages give them) is one name in RTF's font table.
    TDoc* listed =
        LoadDocx(DocxOfBody("<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Open Sans;Arial;sans-serif\" "
                            "w:hAnsi=\"Open Sans;Arial;sans-serif\"/></w:rPr><w:t>x</w:t></w:r></w:p>"));
    ASSERT_TRUE(listed);
    auto saveRtf = [](TDoc& d) {
        files::TDocSavingOptions options;
        files::InitFileSavingOptions(d, options);
        host::TMemory memory;
        options.Target = files::TSaveTarget::Memory;
        options.Memory = &memory;
        options.Format = DocFormat::Rtf;
        EXPECT_TRUE(files::SaveDocument(d, options).IsOk());
        return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
    };
    const std::string rtf = saveRtf(*listed);
    EXPECT_NE(rtf.find(" Open Sans;}"), std::string::npos) << rtf.substr(0, 600);
    TDoc* read = LoadRtf(rtf);
    ASSERT_TRUE(read);
    EXPECT_EQ(saveRtf(*read), rtf);
}

TEST_F(DocxRoundTripTest, APicturesNaturalSizeComesBackWithIt)
{
    // A picture whose natural size is not its pixels' (a size another file gave it), scaled by
    // whole percents: read back, it keeps that size, so its extent does not drift by the
    // rounding of a percent at every save.
    const std::string png = PngBytes(37, 23);
    std::string hex;
    for (unsigned char b : png) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    TDoc* doc = LoadRtf("{\\rtf1 a{\\pict\\pngblip\\picw37\\pich23\\picwgoal1234\\pichgoal987"
                        "\\picscalex67\\picscaley71 " +
                        hex + "}b\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    const TShapeProps& props = doc->Shapes().All()[0]->Props();
    const std::string first = SaveDocx(*doc, files::SavingFlag::Copy);
    TDoc* again = LoadDocx(first);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->Shapes().All().size(), 1u);
    const TShapeProps& read = again->Shapes().All()[0]->Props();
    EXPECT_EQ(read.NaturalWidth, props.NaturalWidth);
    EXPECT_EQ(read.NaturalHeight, props.NaturalHeight);
    EXPECT_EQ(read.HorizontalScale, props.HorizontalScale);
    EXPECT_EQ(read.VerticalScale, props.VerticalScale);
    EXPECT_TRUE(SaveDocx(*again, files::SavingFlag::Copy) == first) << PartOf(first, "word/document.xml");
}

// Columns given to a selection come back with their section, which starts on the same page.
TEST_F(DocxRoundTripTest, ColumnsGivenToASelectionComeBack)
{
    TDoc* doc = LoadRtf("{\\rtf1 un\\par deux\\par trois\\par}");
    ASSERT_TRUE(doc);
    doc->Select().SetSelection(1, 0, 1, 5, 0);
    TSectionFormat columns;
    DefaultSectionFormat(columns);
    columns.ColumnCount = 2;
    columns.BreakKind = TBreakKind(Unset);
    ASSERT_TRUE(editing::ApplySectionFormat(*doc, TApplyTo::Selection, columns));
    TDoc* read = LoadDocx(SaveDocx(*doc, files::SavingFlag::Copy));
    ASSERT_TRUE(read);
    read->Sections().UpdateSectionRanges();
    ASSERT_EQ(read->Sections().Count(), 3);
    for (int32_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(read->Sections().At(s)->Format.ColumnCount, s == 1 ? 2 : 1);
        if (s < 2) {
            EXPECT_EQ(read->Sections().At(s)->Format.BreakKind, TBreakKind::Continuous);
        }
    }
}
