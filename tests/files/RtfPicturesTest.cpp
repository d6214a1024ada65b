/*
 * Loads small RTF texts holding pictures, shapes, rules and metafiles, and checks the shapes,
 * anchor fields and story text that the reader makes of them. The writing fixture adds the way
 * back: it saves a document to memory, loads the result, compares the two documents and expects a
 * second save to give the same bytes. Picture data is generated here as hexadecimal text, apart
 * from one test that reads a corpus file. Sizes are mostly checked in twips, where one pixel at 96
 * dpi is 15 twips, while \picw and \pich are written in hundredths of a millimetre.
 */
#include "files/rtf/RtfPictures.h"

#include "FilesTestSupport.h"
#include "files/Loader.h"
#include "editing/ShapePictures.h"
#include "files/Save.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"
#include "tests/files/DocComparer.h"
#include "graphics/JpegImage.h"
#include "graphics/PngImage.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TContentCursor.h"
#include "model/TPar.h"
#include "model/TField.h"
#include "model/TShape.h"

#include <gtest/gtest.h>

using namespace files;
using model::TShape;

namespace {

// The base fixture supplies LoadRtf, StoryText and the recorded message boxes; this class adds
// short names for building picture data.
class RtfPicturesTest : public TFilesTest {
protected:
    static std::string Hex(const std::vector<uint8_t>& bytes, size_t lineLength = 0)
    {
        return HexText(bytes, lineLength);
    }
    /// A black picture.
    static std::vector<uint8_t> Png(int32_t width, int32_t height) { return BlackPng(width, height); }
};

} // namespace

TEST_F(RtfPicturesTest, InlinePicturesTakeTheirSizeFromTheGoalOrThePicture)
{
    const std::string png = Hex(Png(100, 50), 37);
    model::TDoc* doc = LoadRtf(
        "{\\rtf1 a{\\pict\\pngblip\\picw100\\pich50\\picwgoal0\\pichgoal0 " + png +
        "}b{\\pict\\jpegblip\\picwgoal300\\pichgoal200\\picscalex50\\picscaley2000\\bin3 abc}c\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 2u);
    const TShape& first = *doc->Shapes().All()[0];
    EXPECT_EQ(first.Picture().Kind(), model::TPictureKind::Png);
    // A goal of 0 counts as no goal, so the size comes from the PNG itself: 100 pixels * 15 = 1500
    // twips, and 50 * 15 = 750.
    EXPECT_EQ(first.Props().NaturalWidth, 1500);
    EXPECT_EQ(first.Props().NaturalHeight, 750);
    EXPECT_EQ(first.Props().HorizontalScale, 100);
    EXPECT_EQ(first.Props().WrapType, 0);

    const TShape& second = *doc->Shapes().All()[1];
    EXPECT_EQ(second.Picture().Kind(), model::TPictureKind::Jpeg);
    // \bin3 takes the three raw bytes after its delimiting space. They are no real JPEG, so the
    // size of this picture can only come from its goal words.
    EXPECT_EQ(second.Picture().ReadBackingBytes(), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(second.Props().NaturalWidth, 300);
    EXPECT_EQ(second.Props().HorizontalScale, 50);
    // The \picscaley2000 of the input is held to 1000, while the 50 of the other direction passes
    // unchanged.
    EXPECT_EQ(second.Props().VerticalScale, 1000);
    // An inline picture takes one character position in the story, so two pictures and three
    // letters make five.
    EXPECT_EQ(StoryText(*doc, model::TStory::Main).size(), 5u) << "a, b, c and two pictures";
}

TEST_F(RtfPicturesTest, PicturesWithoutDataOrSizeLeaveNothing)
{
    // The first four cases must leave no shape at all. The last asks for far more bytes than the
    // stream has and also never closes its groups, yet the document still loads.
    const char* const cases[] = {
        "{\\rtf1 x{\\pict\\pngblip\\picwgoal100\\pichgoal100}y\\par}",         // no data
        "{\\rtf1 x{\\pict\\picwgoal100\\pichgoal100 0102}y\\par}",             // no kind
        "{\\rtf1 x{\\pict\\pngblip 00112233}y\\par}",                          // no size, no picture
        "{\\rtf1 x{\\pict\\jpegblip\\picwgoal9\\pichgoal9\\bin-5 }y\\par}",    // a negative length
        "{\\rtf1 x{\\pict\\jpegblip\\picwgoal9\\pichgoal9\\bin2000000000 abc", // beyond the end
    };
    for (const char* rtf : cases) {
        SCOPED_TRACE(rtf);
        model::TDoc* doc = LoadRtf(rtf);
        ASSERT_TRUE(doc);
        if (std::string_view(rtf).find("2000000000") != std::string_view::npos) {
            // The data ends with the stream: the picture holds what there was.
            ASSERT_EQ(doc->Shapes().All().size(), 1u);
            EXPECT_EQ(doc->Shapes().All()[0]->Picture().ReadBackingBytes(),
                      (std::vector<uint8_t>{'a', 'b', 'c'}));
            // The cut-off text has no "y", so the checks for an empty picture list and for "xy" do
            // not apply to it.
            continue;
        }
        EXPECT_TRUE(doc->Shapes().All().empty());
        // The letters close up: a dropped picture leaves no placeholder character between them.
        EXPECT_EQ(StoryText(*doc, model::TStory::Main), u"xy");
    }
}

// A rule is drawn from its properties: it needs no picture of its own, as the program's own rule
// insertion writes it.
TEST_F(RtfPicturesTest, ARuleWithoutPictureDataIsRead)
{
    // These properties travel inside the \pict group, which has neither a picture kind nor data.
    // The same group without them would be dropped.
    const std::string props =
        "{\\*\\picprop{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}"
        "{\\sp{\\sn dxHeightHR}{\\sv 30}}{\\sp{\\sn fStandardHR}{\\sv 1}}{\\sp{\\sn fNoshadeHR}{\\sv 1}}"
        "{\\sp{\\sn fHorizRule}{\\sv 1}}}";
    // The second case has no text and no \par, so the rule must survive as the only content of the
    // document.
    const std::string cases[] = {
        "{\\rtf1 x{\\pict" + props + "}y\\par}",
        "{\\rtf1{\\pict" + props + "}}",
    };
    for (const std::string& rtf : cases) {
        SCOPED_TRACE(rtf);
        model::TDoc* doc = LoadRtf(rtf);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Shapes().All().size(), 1u);
        EXPECT_TRUE(doc->Shapes().All()[0]->IsHorizontalRule());
    }
}

TEST_F(RtfPicturesTest, FloatingPictureFramesAreAnchoredAndOtherShapesDropped)
{
    const std::string png = Hex(Png(4, 4));
    // The unknown property name must be passed over without losing those after it, and the
    // metafile in \shprslt must not become a second picture.
    const std::string shape =
        "{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright1100\\shpbottom900\\shpwr0\\shpwrk3\\shpz4"
        "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn unknownName}{\\sv 9}}"
        "{\\sp{\\sn pWrapPolygonVertices}{\\sv 8;4;(0,0);(21600,0);(0,21600);(0,0)}}"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal60\\pichgoal60 " +
        png +
        "}}}}"
        "{\\shprslt {\\pict\\wmetafile8 0102}}}";
    // A shape without a picture, placed right after the one that has one, so that dropping it must
    // not disturb its neighbour.
    const std::string rectangle = "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}}}";
    model::TDoc* doc = LoadRtf("{\\rtf1 a" + shape + rectangle + "b\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    const TShape& s = *doc->Shapes().All()[0];
    // The rectangle keeps the four edges as given, in the order left, top, right, bottom, and not
    // as a width and height.
    EXPECT_EQ(s.Props().Rect, (host::TRect{100, 200, 1100, 900}));
    EXPECT_EQ(s.Props().WrapType, 2) << "a floating shape never counts as inline";
    EXPECT_EQ(s.Props().WrapSide, 3);
    EXPECT_EQ(s.Props().ZOrder, 4);
    EXPECT_EQ(s.Props().GetProp(model::ShapeProp::PosRelH), 1);
    // The text lists four points and the fourth repeats (0,0), so three distinct corners remain.
    EXPECT_EQ(s.Props().WrapPolygon.size(), 3u) << "the closing point is not read as a fourth";
    EXPECT_EQ(s.Picture().Kind(), model::TPictureKind::Png);
    // A floating shape is tied to the text by a ShapeAnchor field. Exactly one must exist, and it
    // must point to this very object and not to a copy.
    int anchors = 0;
    for (const auto& field : doc->Fields().All())
        anchors += field->Kind == model::ObjectKind::ShapeAnchor && field->Shape == &s;
    EXPECT_EQ(anchors, 1);
}

TEST_F(RtfPicturesTest, ShapesOfHeadersBelongToTheirStory)
{
    const std::string png = Hex(Png(4, 4));
    const std::string shape =
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright600\\shpbottom600\\shpwr2\\shpz1"
        "{\\sp{\\sn shapeType}{\\sv 75}}"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal60\\pichgoal60 " +
        png + "}}}}}";
    // The same shape text goes into the header and the body, so the two shapes differ only in the
    // story they belong to.
    model::TDoc* doc = LoadRtf("{\\rtf1{\\header\\pard\\plain h" + shape + "\\par}a" + shape + "b\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 2u);
    int inHeaders = 0;
    for (const auto& s : doc->Shapes().All())
        inHeaders += editing::StoryOfShape(*doc, *s) == model::TStory::HeadersFooters;
    // One shape in the header story leaves the other for the main text, since there are two in
    // total.
    EXPECT_EQ(inHeaders, 1);
    // Both shapes carry \shpz1, so the next free place is 2 in either story.
    EXPECT_EQ(editing::NextZOrder(*doc, model::TStory::HeadersFooters), 2);
    EXPECT_EQ(editing::NextZOrder(*doc, model::TStory::Main), 2);
}

TEST_F(RtfPicturesTest, WrapPolygonsWriteTheirClosingPointAndReadBackAsWritten)
{
    const std::vector<host::TPoint> three{{1, 2}, {300, -4}, {5, 21600}};
    const std::string text = WriteWrapPolygon(three);
    // The second number counts the points as written: three corners plus the repeated first one
    // make 4.
    EXPECT_EQ(text, "8;4;(1,2);(300,-4);(5,21600);(1,2)");
    EXPECT_EQ(ParseWrapPolygon(text), three);
    // Reading takes off the closing point that writing adds. If either side stopped doing so, the
    // polygon would grow or shrink with each save.
    EXPECT_EQ(ParseWrapPolygon(WriteWrapPolygon(ParseWrapPolygon(text))), three)
        << "no point gained per round";
    // The point with a letter in it and the one cut off at the end are skipped. The stated count
    // of 3 does not stop the one good point from being kept.
    EXPECT_EQ(ParseWrapPolygon("8;3;(1,x);(2,3);(4"), (std::vector<host::TPoint>{{2, 3}}));

    std::string many = "8;5000";
    for (int i = 0; i < 5000; ++i)
        many += ";(" + std::to_string(i) + ",1)";
    // The 5000 points differ from one another, so none is taken for a closing point and only the
    // cap limits the result.
    EXPECT_EQ(ParseWrapPolygon(many).size(), MaxWrapPolygonPoints);
}

TEST_F(RtfPicturesTest, PlaceholdersAreBlankPicturesOfTheirOwn)
{
    model::TDoc* doc = LoadRtf("{\\rtf1 x\\par}");
    ASSERT_TRUE(doc);
    TShape& shape = *doc->Shapes().NewShape();
    MakePlaceholderPicture(shape);
    EXPECT_TRUE(IsBlankPlaceholderPicture(shape));
    // The name is copied before the picture is replaced, because the comparison below needs the
    // old one.
    const std::u16string first = shape.Picture().BackingFileName();
    ASSERT_TRUE(MakeSolidFillPicture(shape, 0x0000FF));
    // A picture file could still be in use by another shape or document, which is why replacing
    // the picture has to give a new name.
    EXPECT_NE(shape.Picture().BackingFileName(), first) << "a new file, never the old one written over";

    const std::u16string empty = WriteFile("empty.png", "");
    const std::vector<uint8_t> bytes = Png(8, 6);
    // PNG bytes stored under a .jpg name show that the content decides the kind.
    const std::u16string path = WriteFile("picture.jpg", std::string(bytes.begin(), bytes.end()));
    TShape* inserted = files::CreateShapeFromPictureFile(*doc, host::Utf16ToUtf8(path));
    ASSERT_TRUE(inserted) << "a PNG named .jpg is read as what it is";
    EXPECT_EQ(inserted->Picture().Kind(), model::TPictureKind::Png);
    // 8 pixels * 15 twips = 120.
    EXPECT_EQ(inserted->Props().NaturalWidth, 120);
    // The placeholder check looks at the picture and not only at how the shape was made: a black
    // one does not count as blank.
    EXPECT_FALSE(IsBlankPlaceholderPicture(*inserted)) << "black rows";
    // A file with no bytes gives a null shape instead of an empty picture.
    EXPECT_FALSE(files::CreateShapeFromPictureFile(*doc, host::Utf16ToUtf8(empty)));
}

TEST_F(RtfPicturesTest, CorpusPicturesLoad)
{
    const std::string path = CorpusFolder() + "/pandoc/writer.rtf";
    // Without a corpus folder the path would begin at the root of the disk, so an empty string is
    // passed in its place.
    REQUIRE_CORPUS(CorpusFolder().empty() ? std::string() : path);
    const std::string rtf = ReadBytes(path);
    ASSERT_FALSE(rtf.empty());
    model::TDoc* doc = LoadRtf(rtf);
    ASSERT_TRUE(doc);
    for (const auto& shape : doc->Shapes().All())
        EXPECT_EQ(shape->Picture().Kind(), model::TPictureKind::Jpeg);
}

namespace {

/// Pictures written and read back: the RTF of a document, and the document read from it.
class RtfPictureWritingTest : public RtfPicturesTest {
protected:
    std::string Write(model::TDoc& doc, bool metafilePictures = false,
                      TSavePurpose purpose = TSavePurpose::Save)
    {
        TDocSavingOptions options;
        // The defaults are filled in from the document first; the settings below must come after
        // this call, or it could replace them.
        InitFileSavingOptions(doc, options);
        options.MetafilePictures = metafilePictures;
        options.Purpose = purpose;
        host::TMemory memory;
        // Target and Memory belong together: the save writes through the pointer, so the buffer
        // has to live until SaveDocument has returned.
        options.Target = TSaveTarget::Memory;
        options.Memory = &memory;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // has to return a string.
        EXPECT_TRUE(SaveDocument(doc, options).IsOk());
        // The bytes are copied by length out of the local buffer, so they outlive it and may
        // contain zeros.
        return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
    }
    /// Writes, reads back, compares, and expects a second write to give the same bytes.
    std::string RoundTrip(model::TDoc& doc)
    {
        // Saves with the default options, so pictures go out in their native form and not as
        // metafiles.
        const std::string first = Write(doc);
        // Loading a second document leaves the first usable, which the comparison below depends
        // on.
        model::TDoc* again = LoadRtf(first);
        if (!again)
            return first;
        EXPECT_EQ(again->Shapes().All().size(), doc.Shapes().All().size()) << first;
        // One failure is added per difference, so a broken property is named instead of hidden
        // behind a single mismatch.
        for (const std::string& difference : CompareDocuments(doc, *again))
            ADD_FAILURE() << difference;
        // The second save is made from the document that was read back. Anything the reader adds
        // or the writer normalises only halfway would show here as changed bytes.
        EXPECT_EQ(Write(*again), first);
        return first;
    }
    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
    static std::string HexOf(std::string_view bytes) { return HexText(bytes); }
    static std::vector<uint8_t> Emf() { return RedLineEmf(); }
};

} // namespace

TEST_F(RtfPictureWritingTest, InlinePicturesOfEveryKindComeBack)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='20'>"
                            "<rect width='30' height='20' fill='blue'/></svg>";
    const std::string png = Hex(Png(100, 50));
    struct TCase {
        const char* Name;
        std::string Pict;
        const char* Written; ///< in the output
        model::TPictureKind Kind;
    };
    // Written holds the part of the output that matters for the case. \picw is the natural width
    // in hundredths of a millimetre: 1500 twips * 2540 / 1440 = 2645.8, written as 2646, and 300
    // twips give 529. Scaling stays in its own words and never changes the goal. The JPEG case
    // holds no decodable image, yet its bytes come back as 616263, so they are copied and not
    // encoded again.
    const TCase cases[] = {
        {"png with its own size", "{\\pict\\pngblip\\picwgoal0 " + png + "}",
         "{\\pict{\\*\\picprop{\\sp{\\sn shapeType}{\\sv 75}}}\\pngblip"
         "\\picw2646\\pich1323\\picwgoal1500\\pichgoal750 ",
         model::TPictureKind::Png},
        {"png scaled", "{\\pict\\pngblip\\picwgoal300\\pichgoal200\\picscalex50\\picscaley120 " + png + "}",
         "\\picwgoal300\\pichgoal200\\picscalex50\\picscaley120 ", model::TPictureKind::Png},
        {"png scaled without a goal", "{\\pict\\pngblip\\picscalex50\\picscaley40 " + png + "}",
         "\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley40 ", model::TPictureKind::Png},
        {"png fitted",
         "{\\pict\\pngblip\\picwgoal300\\pichgoal200\\picscalex40\\picscaley40\\zoomtofitpage " + png + "}",
         "\\picscalex40\\picscaley40\\zoomtofitpage ", model::TPictureKind::Png},
        {"jpeg bytes as they are", "{\\pict\\jpegblip\\picwgoal300\\pichgoal200\\bin3 abc}",
         "\\jpegblip\\picw529\\pich353\\picwgoal300\\pichgoal200 616263}", model::TPictureKind::Jpeg},
        {"metafile as it is", "{\\pict\\emfblip " + Hex(Emf()) + "}", "\\emfblip\\picw2540\\pich1270",
         model::TPictureKind::Emf},
        {"svg with its source",
         "{\\pict{\\*\\svgdata " + HexOf(host::DeflateZlib(svg)) + "}\\picwgoal450\\pichgoal300 00}",
         "{\\*\\svgdata ", model::TPictureKind::Svg},
    };
    // A failed ASSERT ends the whole test, so later cases do not run; the trace names the case
    // that stopped it.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc* doc = LoadRtf("{\\rtf1 a" + c.Pict + "b\\par}");
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Shapes().All().size(), 1u);
        const std::string rtf = RoundTrip(*doc);
        EXPECT_TRUE(Contains(rtf, c.Written)) << rtf;
        // The lock a reader gives every picture is not written: a file saved again stays as it was.
        EXPECT_FALSE(Contains(rtf, "fLockAspectRatio")) << rtf;
        model::TDoc* again = LoadRtf(rtf);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->Shapes().All().size(), 1u);
        EXPECT_EQ(again->Shapes().All()[0]->Picture().Kind(), c.Kind);
        if (c.Kind == model::TPictureKind::Svg) {
            // The source text has to come back exactly after being deflated into \svgdata and
            // inflated again, with the "00" fallback data playing no part.
            EXPECT_EQ(again->Shapes().All()[0]->Picture().ReadBackingBytes(),
                      std::vector<uint8_t>(svg.begin(), svg.end()));
        }
        if (c.Kind == model::TPictureKind::Emf) {
            // The metafile is kept byte for byte, not recorded anew.
            EXPECT_EQ(again->Shapes().All()[0]->Picture().ReadBackingBytes(), Emf());
        }
    }
}

TEST_F(RtfPictureWritingTest, FloatingShapesKeepTheirPlaceWrappingAndProperties)
{
    const std::string png = Hex(Png(4, 4));
    const std::string shape =
        "{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright1100\\shpbottom900\\shpwr4\\shpwrk3\\shpz4"
        "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 1}}"
        "{\\sp{\\sn pWrapPolygonVertices}{\\sv 8;4;(0,0);(21600,0);(0,21600);(0,0)}}"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal60\\pichgoal60 " +
        png + "}}}}}";
    // One copy stands in the header and one in the body, so a single output shows both values of
    // \shpfhdr.
    model::TDoc* doc = LoadRtf("{\\rtf1{\\header\\pard\\plain h" + shape + "\\par}a" + shape + "b\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 2u);
    const std::string rtf = RoundTrip(*doc);
    EXPECT_TRUE(Contains(rtf,
                         "{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright1100\\shpbottom900\\shpfhdr0"
                         "\\shpwr4\\shpwrk3\\shpz4\\shpbxignore\\shpbyignore{\\sp{\\sn shapeType}{\\sv 75}}"
                         "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip"))
        << rtf;
    // The polygon is held as three points, and the writer puts the closing one back, which gives
    // the input text again.
    EXPECT_TRUE(Contains(rtf, "{\\sp{\\sn pWrapPolygonVertices}{\\sv 8;4;(0,0);(21600,0);(0,21600);(0,0)}}"))
        << rtf;
    // The input has posrelh before the polygon and the output has it after, so the order is set by
    // the writer and not remembered from the file.
    EXPECT_TRUE(Contains(rtf, "(0,0)}}{\\sp{\\sn posrelh}{\\sv 1}}")) << "in id order";
    EXPECT_TRUE(Contains(rtf, "\\shpfhdr1")) << "the shape of the header";
    EXPECT_FALSE(Contains(rtf, "\\picprop")) << "floating shapes carry their properties in the shape";
}

TEST_F(RtfPictureWritingTest, RulesAndListPicturesComeBack)
{
    const std::string png = Hex(Png(2, 2));
    // The goal height of 20 and the rule height of 45 disagree on purpose, so the output shows
    // which of them is used.
    model::TDoc* rule = LoadRtf("{\\rtf1 a{\\pict{\\*\\picprop{\\sp{\\sn fHorizRule}{\\sv 1}}"
                                "{\\sp{\\sn dxHeightHR}{\\sv 45}}}\\pngblip\\picwgoal3000\\pichgoal20 " +
                                png + "}b\\par}");
    ASSERT_TRUE(rule);
    ASSERT_EQ(rule->Shapes().All().size(), 1u);
    ASSERT_TRUE(rule->Shapes().All()[0]->IsHorizontalRule());
    EXPECT_TRUE(Contains(RoundTrip(*rule), "\\pichgoal45 ")) << "a rule's height is its own";

    // \levelpicture0 points to the first picture of \listpicture. The two have to survive
    // together, or the bullet would refer to nothing.
    model::TDoc* bullets = LoadRtf(
        "{\\rtf1{\\*\\listtable{\\*\\listpicture{\\*\\shppict{\\pict\\pngblip\\picwgoal200\\pichgoal200 " +
        png +
        "}}}{\\list\\listsimple{\\listlevel\\levelnfc23\\levelpicture0\\levelstartat1{\\leveltext\\'"
        "01\\u8226 ?;}"
        "{\\levelnumbers;}\\fi-360\\li720}\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5"
        "\\listoverridecount0\\ls1}}\\pard\\ls1\\fi-360\\li720 one\\par}");
    ASSERT_TRUE(bullets);
    const std::string rtf = RoundTrip(*bullets);
    EXPECT_TRUE(Contains(rtf, "{\\*\\listtable{\\*\\listpicture{\\*\\shppict{\\pict")) << rtf;
    EXPECT_TRUE(Contains(rtf, "\\levelpicture0")) << rtf;
}

TEST_F(RtfPicturesTest, PropertyGroupsReadIntoRules)
{
    // No document is loaded in this test, so the services are installed directly before the
    // properties are read.
    files::InstallDefaultServices();
    model::TShapeProps rule;
    // True is returned for groups that describe a horizontal rule; the values can then be read
    // through GetProp.
    EXPECT_TRUE(rule.ReadRtfProps("{\\sp{\\sn dxHeightHR}{\\sv 45}}{\\sp{\\sn fHorizRule}{\\sv 1}}"));
    EXPECT_EQ(rule.GetProp(model::ShapeProp::HeightHR), 45);
    EXPECT_EQ(rule.GetProp(model::ShapeProp::HorizRule), 1);

    model::TShapeProps other;
    other.NaturalWidth = 777;
    // The groups here describe no rule, so the result is false and the natural width set
    // beforehand is left alone.
    EXPECT_FALSE(other.ReadRtfProps("{\\sp{\\sn posh}{\\sv 2}}"))
        << "no picture is made for other properties";
    EXPECT_EQ(other.NaturalWidth, 777);
}

TEST_F(RtfPicturesTest, AShapeInASHAPEFieldResultStandsInlineUnlessItLiesOverTheText)
{
    struct TCase {
        const char* Name;
        std::string Words; // wrapping and properties of the shape
        bool Inline;
    };
    // The first and last cases share \shpwr3, so only fPseudoInline tells them apart. The middle
    // one turns inline through its wrap type alone, without that property.
    const TCase cases[] = {
        // Word marks the shapes that stand in the line of a SHAPE field.
        {"in the line", "\\shpwr3{\\sp{\\sn fPseudoInline}{\\sv 1}}", true},
        {"wrapped around", "\\shpwr2", true},
        // Other writers put floating shapes there too: one lying over the text keeps floating.
        {"over the text", "\\shpwr3", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The shape has a position and posrelh in all cases, so the inline ones show that
        // placement is removed and not merely absent from the input.
        const std::string shape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright3000\\shpbottom1500" +
                                  c.Words +
                                  "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 1}}"
                                  "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " +
                                  Hex(Png(4, 4)) + "}}}}}";
        // The lone picture after the shape is the result's fallback for readers without shapes.
        const std::string fallback = "{\\pict\\pngblip " + Hex(Png(2, 2)) + "}";
        model::TDoc* doc = LoadRtf("{\\rtf1 a{\\field{\\*\\fldinst SHAPE  \\\\* MERGEFORMAT }{\\fldrslt " +
                                   shape + fallback + "}}b\\par}");
        ASSERT_TRUE(doc);
        // The shape and the fallback picture are two pictures in the input, but just one may reach
        // the document, or the reader would show the same image twice.
        ASSERT_EQ(doc->Shapes().All().size(), 1u);
        const TShape& s = *doc->Shapes().All()[0];
        bool anchored = false;
        for (const auto& field : doc->Fields().All())
            anchored = anchored || field->Kind == model::ObjectKind::ShapeAnchor;
        if (c.Inline) {
            EXPECT_EQ(s.Props().WrapType, 0);
            EXPECT_FALSE(s.Props().HasProp(model::ShapeProp::PosRelH)) << "placement goes with floating";
            EXPECT_FALSE(anchored) << "an inline shape has no anchor";
            // The inline picture takes a character of its own, while a floating shape leaves only
            // the letters in the text.
            EXPECT_EQ(StoryText(*doc, model::TStory::Main).size(), 3u) << "a, the picture and b";
        } else {
            EXPECT_EQ(s.Props().WrapType, 3);
            EXPECT_TRUE(anchored);
            // The anchor of a floating shape does not appear in the story text.
            EXPECT_EQ(StoryText(*doc, model::TStory::Main), u"ab");
        }
    }
}

TEST_F(RtfPicturesTest, ShapesInNotesBecomeInlineAndTextBoxesLeaveTheirText)
{
    // \shpwr2 would make this shape float in the body text; inside a footnote it has to be turned
    // inline.
    const std::string shape =
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright600\\shpbottom600\\shpwr2"
        "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal60\\pichgoal60 " +
        Hex(Png(4, 4)) + "}}}}}";
    model::TDoc* doc =
        LoadRtf("{\\rtf1 a{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} n" + shape + "}}b\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    EXPECT_EQ(doc->Shapes().All()[0]->Props().WrapType, 0);
    // The width comes from \picwgoal60 and not from the 600 twips of the shape's frame.
    EXPECT_EQ(doc->Shapes().All()[0]->Props().NaturalWidth, 60);
    for (const auto& field : doc->Fields().All())
        EXPECT_NE(field->Kind, model::ObjectKind::ShapeAnchor) << "no floating shape in a note";
    // One character for the note mark, two for " n" and one for the picture make four.
    EXPECT_EQ(StoryText(*doc, model::TStory::Footnotes).size(), 4u) << "the mark, \" n\" and the picture";

    // Shape type 202 is a text box. Its \shptxt text joins the paragraph around it, and the
    // \shprslt alternative is dropped so that the content does not appear twice.
    model::TDoc* box = LoadRtf("{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}"
                               "{\\shptxt inside}}{\\shprslt dropped}}b\\par}");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->Shapes().All().empty());
    EXPECT_EQ(StoryText(*box, model::TStory::Main), u"ainsideb");
}

TEST_F(RtfPicturesTest, WindowsMetafilesAreReadAsEnhancedOnesOfTheirExtent)
{
    // A Windows metafile filling its window of 100 x 50 units with a blue rectangle.
    std::vector<uint8_t> wmf;
    // Metafile words are stored low byte first, whatever the byte order of the machine.
    auto word = [&](uint16_t w) {
        wmf.push_back(uint8_t(w));
        wmf.push_back(uint8_t(w >> 8));
    };
    // The header is nine words long. It announces one object, the brush, and leaves the total size
    // and the largest record size at zero, so the reader has to manage without them.
    for (uint16_t w : {1, 9, 0x300, 0, 0, 1, 0, 0, 0})
        word(w);
    const std::vector<std::vector<uint16_t>> records = {
        {0x020C, 50, 100},         // window extent: y, x
        {0x02FC, 0, 0, 0x00FF, 0}, // blue brush
        {0x012D, 0},               // selected
        {0x041B, 50, 100, 0, 0},   // rectangle: bottom, right, top, left
        {0x0000},
    };
    for (const std::vector<uint16_t>& r : records) {
        // A record's size counts words and includes its own two size words: the window extent has
        // three words in the list, so 5 is written.
        word(uint16_t(2 + r.size()));
        word(0);
        for (uint16_t w : r)
            word(w);
    }
    struct TCase {
        const char* Name;
        std::string Words;
        int32_t Width, Height; ///< twips
    };
    // 2540 hundredths of a millimetre are one inch, or 1440 twips. The first case shows that goal
    // words win over that extent when both are given.
    const TCase cases[] = {
        {"goal size", "\\picw2540\\pich1270\\picwgoal1000\\pichgoal500", 1000, 500},
        {"own extent of 1 x 0.5 inch", "\\picw2540\\pich1270", 1440, 720},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc* doc =
            LoadRtf("{\\rtf1 a{\\pict\\wmetafile8" + c.Words + " " + Hex(wmf, 40) + "}b\\par}");
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Shapes().All().size(), 1u);
        model::TDocGraphic& picture = doc->Shapes().All()[0]->Picture();
        EXPECT_EQ(picture.Kind(), model::TPictureKind::Emf);
        EXPECT_EQ(doc->Shapes().All()[0]->Props().NaturalWidth, c.Width);
        EXPECT_EQ(doc->Shapes().All()[0]->Props().NaturalHeight, c.Height);
        // The pixel size follows the extent of one inch by half an inch at 96 dpi, so it is the
        // same in both cases whatever the goal says.
        EXPECT_EQ(picture.GetPixelSize(), (host::TSize{96, 48}));
        std::unique_ptr<host::TDibSection> pixels = picture.CreateBitmap();
        ASSERT_TRUE(pixels);
        // The brush words 0 and 0x00FF join, low word first, to the colour 0x00FF0000, which is
        // blue with red in the lowest byte. The mask leaves out the top byte, which is no part of
        // the colour.
        EXPECT_EQ(host::PixelToColor(pixels->Row(pixels->Height() / 2)[pixels->Width() / 2]) & 0xFFFFFF,
                  0xFF0000u)
            << "the rectangle fills the picture";
    }
    // Data cut inside a record leaves no picture, as for any other kind.
    model::TDoc* doc =
        LoadRtf("{\\rtf1 a{\\pict\\wmetafile8\\picw2540\\pich1270 " + Hex(wmf).substr(0, 70) + "}b\\par}");
    // 70 digits are 35 bytes: 18 of header, 10 of the window extent and the first 7 of the 14
    // bytes of the brush record.
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->Shapes().All().empty());
}

TEST_F(RtfPicturesTest, HexadecimalDataPassesOverWordsAndGroups)
{
    // "\deff0" is made of hexadecimal letters, and the nested group's brace does not end the data.
    model::TDoc* doc = LoadRtf("{\\rtf1 a{\\pict\\jpegblip\\picwgoal300\\pichgoal200{\\*\\jpegdata "
                               "61\r\n62\\deff0{\\*\\x 99}63}}b\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    // The digits 61, 62 and 63 join across the line break, the control word and the nested group.
    // Taking letters of \deff0 or the 99 of the group as data would add bytes or shift the digit
    // pairs.
    EXPECT_EQ(doc->Shapes().All()[0]->Picture().ReadBackingBytes(), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(StoryText(*doc, model::TStory::Main).size(), 3u) << "a, the picture and b";
}

namespace {

/// The records of a Windows metafile (no placeable header) filling its window of 100 x 50 units
/// with a blue rectangle.
std::vector<uint8_t> RtfPicturesTestWmf()
{
    std::vector<uint8_t> wmf;
    auto word = [&wmf](uint16_t w) {
        wmf.push_back(uint8_t(w));
        wmf.push_back(uint8_t(w >> 8));
    };
    for (uint16_t w : {1, 9, 0x300, 0, 0, 1, 0, 0, 0})
        word(w);
    const std::vector<std::vector<uint16_t>> records = {
        {0x020C, 50, 100}, {0x02FC, 0, 0, 0x00FF, 0}, {0x012D, 0}, {0x041B, 50, 100, 0, 0}, {0x0000},
    };
    for (const std::vector<uint16_t>& r : records) {
        word(uint16_t(2 + r.size()));
        // The high word of the record size, zero because these records are only a few words long.
        word(0);
        for (uint16_t w : r)
            word(w);
    }
    return wmf;
}

} // namespace

TEST_F(RtfPictureWritingTest, PicturesForReadersWithoutNativePicturesGoAsWindowsMetafiles)
{
    const std::vector<uint8_t> wmf = RtfPicturesTestWmf();
    // Declared outside the block so that the encoded bytes outlive the image that made them. This
    // has to be a real JPEG, since the writer must draw it into a metafile.
    std::vector<uint8_t> jpegBytes;
    {
        graphics::TJPEGImage jpeg;
        jpeg.AssignBitmap(*graphics::NewBitmap24OfSize(16, 8));
        jpeg.SaveToBytes(jpegBytes);
    }
    struct TCase {
        const char* Name;
        std::string Pict;
        std::string Written;        ///< in the output
        model::TPictureKind ReadAs; ///< the kind read back
    };
    // Metafile sources keep their records and their mapping mode, 7 or 8, while other pictures are
    // converted. A JPEG is the only one read back in its old kind, because its bytes travel along
    // in \jpegdata. Its 16 x 8 pixels are 240 x 120 twips, which gives \picw423 and \pich212.
    const TCase cases[] = {
        {"a windows metafile goes back as its own records",
         "{\\pict\\wmetafile8\\picw2540\\pich1270 " + Hex(wmf) + "}", "\\wmetafile8\\picw",
         model::TPictureKind::Emf},
        {"in its own mapping mode", "{\\pict\\wmetafile7\\picw2540\\pich1270 " + Hex(wmf) + "}",
         "\\wmetafile7\\picw", model::TPictureKind::Emf},
        {"an enhanced metafile is converted", "{\\pict\\emfblip " + Hex(Emf()) + "}",
         "\\wmetafile8\\picw2540", model::TPictureKind::Emf},
        {"a png is drawn into a metafile", "{\\pict\\pngblip " + Hex(Png(8, 4)) + "}", "\\wmetafile8",
         model::TPictureKind::Emf},
        {"a jpeg copied in memory also carries its bytes", "{\\pict\\jpegblip " + Hex(jpegBytes) + "}",
         "\\wmetafile8\\picw423\\pich212\\picwgoal240\\pichgoal120 {\\*\\jpegdata " + Hex(jpegBytes, 64) +
             "}",
         model::TPictureKind::Jpeg},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc* doc = LoadRtf("{\\rtf1 a" + c.Pict + "b\\par}");
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Shapes().All().size(), 1u);
        const std::string native = Write(*doc);
        EXPECT_FALSE(Contains(native, "\\wmetafile")) << "ordinary saves keep native pictures";
        // The metafile option is switched on here, yet the purpose overrides it: converting a
        // picture would lose its original data in the recovery copy.
        EXPECT_FALSE(Contains(Write(*doc, true, TSavePurpose::RecoveryCopy), "\\wmetafile"))
            << "recovery copies keep native pictures";

        // The same option with the ordinary Save purpose does convert the pictures.
        const std::string rtf = Write(*doc, true);
        EXPECT_TRUE(Contains(rtf, c.Written)) << rtf;
        // "blip" is the common ending of \pngblip, \jpegblip and \emfblip, so one search rules out
        // the native kinds.
        EXPECT_FALSE(Contains(rtf, "blip")) << rtf;
        model::TDoc* again = LoadRtf(rtf);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->Shapes().All().size(), 1u);
        model::TDocGraphic& picture = again->Shapes().All()[0]->Picture();
        EXPECT_EQ(picture.Kind(), c.ReadAs);
        // Going through hundredths of a millimetre rounds the size, but the goal words are in
        // twips and bring back the exact value.
        EXPECT_EQ(again->Shapes().All()[0]->Props().NaturalWidth,
                  doc->Shapes().All()[0]->Props().NaturalWidth);
        EXPECT_EQ(again->Shapes().All()[0]->Props().NaturalHeight,
                  doc->Shapes().All()[0]->Props().NaturalHeight);
        if (c.ReadAs == model::TPictureKind::Emf) {
            // The picture is an enhanced metafile in memory but remembers that it came from a
            // Windows one, and this lets the next save reuse the source records.
            EXPECT_TRUE(picture.FromWindowsMetafile());
            EXPECT_EQ(Write(*again, true), rtf) << "a metafile read back is written the same";
        }
        EXPECT_TRUE(picture.CreateBitmap()) << "the picture read back draws";
    }
    // The source records survive unchanged, and a copy of the shape keeps them.
    model::TDoc* doc = LoadRtf("{\\rtf1 a{\\pict\\wmetafile8\\picw2540\\pich1270 " + Hex(wmf) + "}b\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    // The space before and the brace after the digits show that the data is complete, with nothing
    // added at either end.
    EXPECT_TRUE(Contains(Write(*doc, true), " " + Hex(wmf, 64) + "}"));
    EXPECT_EQ(doc->Shapes().All()[0]->Picture().WindowsMetafileSource(), wmf);
}

TEST_F(RtfPictureWritingTest, PictureBulletsStayNativeForReadersWithoutNativePictures)
{
    const std::string png = Hex(Png(2, 2));
    model::TDoc* bullets = LoadRtf(
        "{\\rtf1{\\*\\listtable{\\*\\listpicture{\\*\\shppict{\\pict\\pngblip\\picwgoal200\\pichgoal200 " +
        png +
        "}}}{\\list\\listsimple{\\listlevel\\levelnfc23\\levelpicture0\\levelstartat1{\\leveltext\\'"
        "01\\u8226 ?;}"
        "{\\levelnumbers;}\\fi-360\\li720}\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5"
        "\\listoverridecount0\\ls1}}\\pard\\ls1\\fi-360\\li720 one{\\pict\\pngblip " +
        png + "}\\par}");
    ASSERT_TRUE(bullets);
    // One document holds a bullet in the list table and a picture in the text, so a single save
    // shows that the option treats them differently.
    const std::string rtf = Write(*bullets, true);
    // The three braces close the picture's property group. The goal of 200 identifies the bullet,
    // since the picture in the text has no goal and is only 2 pixels wide.
    EXPECT_TRUE(Contains(rtf, "}}}\\pngblip\\picw353\\pich353\\picwgoal200")) << rtf;
    EXPECT_TRUE(Contains(rtf, "\\wmetafile8")) << "the picture of the text";
}

TEST_F(RtfPictureWritingTest, PicturesInShapeFieldResultsStayPictures)
{
    const std::string png = Hex(Png(53, 53));
    const std::string pict = "{\\pict\\pngblip\\picw53\\pich53\\picwgoal300\\pichgoal300 " + png + "}";
    const std::string shape =
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright300\\shpbottom300{\\sp{\\sn shapeType}{\\sv 75}}"
        "{\\sp{\\sn pib}{\\sv " +
        pict + "}}}}";
    struct TCase {
        const char* Name;
        std::string Result;
    };
    // The three results describe one visible picture in different ways, and they must all end up
    // as a single shape. The last holds two copies, of which the second is meant for readers
    // without shapes.
    const TCase cases[] = {
        {"a picture alone", pict},
        {"a picture in a shape", shape},
        {"a shape with a picture after it for other readers", shape + pict},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc* doc = LoadRtf("{\\rtf1 Avant {\\field{\\*\\fldinst SHAPE }{\\fldrslt " + c.Result +
                                   "}} apr\\'e8s\\par}");
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Shapes().All().size(), 1u);
        const std::u16string text = StoryText(*doc, model::TStory::Main);
        EXPECT_EQ(text.find(u'?'), std::u16string::npos) << host::Utf16ToUtf8(text);
        // "Avant" and "après" keep a space each on their side of the field, which makes 12
        // characters, and the picture adds one.
        EXPECT_EQ(text.size(), std::u16string(u"Avant  après").size() + 1) << "the text and the picture";
        const std::string rtf = RoundTrip(*doc);
        model::TDoc* again = LoadRtf(rtf);
        ASSERT_TRUE(again);
        // The text is compared again after the save, so neither the field nor its picture may add
        // or lose a character on the way through the file.
        EXPECT_EQ(StoryText(*again, model::TStory::Main), text);
    }
}

TEST_F(RtfPicturesTest, PicturesPastTheSizeCapLeaveABlankFrameAndTheUserIsTold)
{
    // An SVG picture that inflates past the most an SVG may have.
    const std::string huge = host::DeflateZlib(std::string((size_t(32) << 20) + 1024, ' '));
    model::TDoc* doc =
        LoadRtf("{\\rtf1 a{\\pict{\\*\\svgdata " + Hex(std::vector<uint8_t>(huge.begin(), huge.end())) +
                "}\\picwgoal900\\pichgoal600 00}b\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    const TShape& frame = *doc->Shapes().All()[0];
    EXPECT_TRUE(IsBlankPlaceholderPicture(frame));
    // The frame takes its size from the goal words, because no picture could be read to supply
    // one; the layout stays as it was meant to be.
    EXPECT_EQ(frame.Props().NaturalWidth, 900);
    EXPECT_EQ(frame.Props().NaturalHeight, 600);
    EXPECT_EQ(StoryText(*doc, model::TStory::Main).size(), 3u) << "a, the frame and b";
    // One message appears for the load; without it the blank frame would be the only sign of the
    // lost picture.
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("des images trop grandes"), std::string::npos) << Boxes.Texts[0];
}

TEST_F(RtfPicturesTest, APictureJustBeforeAnEmptyLinkBecomesTheLinksResult)
{
    using model::TContentKind;
    const std::string picture = "{\\pict\\pngblip\\picw4\\pich4 " + Hex(Png(4, 4)) + "}";
    const std::string link = "{\\field{\\*\\fldinst HYPERLINK \"http://a.fr\"}{\\fldrslt }}";
    struct TCase {
        const char* Name;
        std::string Body;
        size_t Links;
        std::vector<TContentKind> Codes;
    };
    // The picture must stand directly before the link to be moved into it; a single letter between
    // them is enough to prevent that. An empty link that gains no picture is removed, so the last
    // two cases count no links.
    const TCase cases[] = {
        {"the picture moves inside the link",
         picture + link,
         1,
         {TContentKind::ObjectOpen, TContentKind::InlineShape, TContentKind::ObjectClose}},
        {"text between them: the empty link goes", picture + "x" + link, 0, {TContentKind::InlineShape}},
        {"no picture: the empty link goes", "x" + link, 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc* doc = LoadRtf("{\\rtf1 " + c.Body + "\\par}");
        ASSERT_TRUE(doc);
        size_t links = 0;
        for (const auto& field : doc->Fields().All())
            links += field->Kind == model::ObjectKind::Field && field->Code == model::FieldCode::Hyperlink;
        EXPECT_EQ(links, c.Links);
        // The codes show where the picture stands in relation to the link, which counting fields
        // cannot. Attributes and Special items are left out, so only object boundaries and inline
        // shapes are compared.
        std::vector<TContentKind> codes;
        for (const model::TContentItem& item : model::TContentCursor(*doc->Paragraph(0)))
            if (item.IsCode() && !item.IsAttribute() && item.Kind != TContentKind::Special)
                codes.push_back(item.Kind);
        // Order matters: the shape has to lie between the opening and closing codes, since a
        // picture still in front of the link would give the same three codes in another order.
        EXPECT_EQ(codes, c.Codes);
    }
}
