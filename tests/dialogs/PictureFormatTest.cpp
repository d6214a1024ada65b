// The picture format dialog: the wrap style boxes, distances shared or mixed, sizes and scales with
// locked proportions, absolute placement, the information text, and the form's boxes.

#include "dialogs/format/PictureFormatForm.h"
#include "tests/support/DialogRuns.h"

#include "files/LinkedPictures.h"
#include "files/Save.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "layout/Pagination.h"
#include "layout/ShapePlacement.h"
#include "model/TDoc.h"
#include "model/TShape.h"
#include "tests/files/FilesTestSupport.h"

#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TValEdit.h"
#include "platform/ui/TForm.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

// Leaves WrapType at its default, which the editor takes as a picture in line with the text. The
// natural size is the base from which scales are worked out.
model::TShapeProps Inline(int32_t width, int32_t height)
{
    model::TShapeProps props;
    props.NaturalWidth = width;
    props.NaturalHeight = height;
    return props;
}

// The natural size is that of the rectangle, so the picture starts at 100 % both ways. Wrap type 2
// is the square style, box 1 of the dialog.
model::TShapeProps Floating(host::TRect rect)
{
    model::TShapeProps props = Inline(rect.Width(), rect.Height());
    props.WrapType = 2;
    props.Rect = rect;
    return props;
}

// Goes through the style boxes on a single picture, each choice starting from what the one before
// left, so that leftovers of an earlier style would show.
TEST(PictureFormatEditor, StyleBoxesSetTheWrapTypeAndWhetherThePictureIsBehind)
{
    int contours = 0;
    // Stands in for tracing the picture's outline: it returns a triangle and counts how often the
    // editor asks for one.
    TPictureFormatEditor editor({Floating({0, 0, 1000, 1000})}, {}, [&contours](size_t) {
        ++contours;
        return std::vector<host::TPoint>{{0, 0}, {21600, 0}, {10800, 21600}};
    });
    EXPECT_EQ(editor.StyleBox(), 1) << "square";
    // Boxes 5 and 6 share wrap type 3, and only BehindText tells them apart. Box 6 removes the
    // property instead of storing 0.
    editor.ChooseStyle(5);
    EXPECT_EQ(editor.Props()[0].WrapType, 3);
    EXPECT_EQ(editor.Props()[0].GetProp(ShapeProp::BehindText), 1);
    EXPECT_EQ(editor.StyleBox(), 5);
    editor.ChooseStyle(6);
    EXPECT_EQ(editor.Props()[0].WrapType, 3);
    EXPECT_FALSE(editor.Props()[0].HasProp(ShapeProp::BehindText));
    EXPECT_EQ(editor.StyleBox(), 6);
    editor.ChooseStyle(2);
    EXPECT_EQ(editor.Props()[0].WrapType, 4);
    EXPECT_EQ(contours, 1) << "a tight picture without its own polygon gets one from its pixels";
    EXPECT_TRUE(editor.Props()[0].HasWrapPolygon());
    // The tight style sets the flag as well, so BehindText alone does not mean box 5. The wrap
    // type has to be read with it.
    EXPECT_EQ(editor.Props()[0].GetProp(ShapeProp::BehindText), 1);
    editor.ChooseStyle(3);
    EXPECT_EQ(contours, 1) << "the polygon is kept";
    // Rules out one combination only: sides offered while the left distance is disabled.
    EXPECT_FALSE(editor.SidesEnabled() && !editor.DistanceEnabled(0));
    editor.ChooseStyle(4);
    EXPECT_FALSE(editor.SidesEnabled()) << "top and bottom: no sides";
    // Distance 1 is the top and distance 0 the left, so this style keeps the first and loses the
    // second.
    EXPECT_TRUE(editor.DistanceEnabled(1));
    EXPECT_FALSE(editor.DistanceEnabled(0));
}

// The editor shows distances in twips while the properties hold EMU, hence the factor. A value
// that differs between the pictures reads as PictureMixed, and setting one distance writes it to
// all the pictures without touching the others.
TEST(PictureFormatEditor, DistancesOfSeveralPicturesAndAbsolutePlacement)
{
    model::TShapeProps a = Floating({100, 200, 1100, 700}), b = Floating({0, 0, 500, 500});
    a.SetProp(ShapeProp::DistLeft, 10 * EmuPerTwip);
    b.SetProp(ShapeProp::DistLeft, 20 * EmuPerTwip);
    // Only the first picture gets a horizontal alignment, which makes the placement mixed too.
    a.SetProp(ShapeProp::PosH, 2);
    TPictureFormatEditor editor({a, b}, {});
    EXPECT_EQ(editor.Distance(0), PictureMixed);
    editor.SetDistance(1, 144);
    EXPECT_EQ(editor.Props()[0].GetProp(ShapeProp::DistTop), 144 * EmuPerTwip);
    EXPECT_EQ(editor.Props()[1].GetProp(ShapeProp::DistTop), 144 * EmuPerTwip);
    EXPECT_EQ(editor.Distance(0), PictureMixed) << "the left distances stay their own";
    EXPECT_EQ(editor.Placement(false), PictureMixed);

    TPictureFormatEditor single({a}, {});
    // The first argument, or the only one here, picks the axis: false for horizontal, true for
    // vertical. Without a place keeper, making the position absolute changes the properties and
    // leaves the rectangle alone.
    single.SetAbsolute(false);
    EXPECT_EQ(single.Props()[0].GetProp(ShapeProp::PosH), 0);
    EXPECT_EQ(single.Props()[0].GetProp(ShapeProp::PosRelH), 2) << "from the column";
    EXPECT_EQ(single.Props()[0].Rect, (host::TRect{100, 200, 1100, 700})) << "the rectangle stays";
    // Moves the picture without resizing it: left goes from 100 to 300 and right from 1100 to
    // 1300, so the width stays 1000.
    single.SetOffset(false, 300);
    EXPECT_EQ(single.Props()[0].Rect, (host::TRect{300, 200, 1300, 700}));
    // An alignment is stored as one more than its index: 2 reads back as 3. For -1 that would give
    // 0, which stands for an absolute position, so the result is held at 1.
    single.SetAlignment(true, -1);
    EXPECT_EQ(single.Props()[0].GetProp(ShapeProp::PosV), 1);
    single.SetAlignment(true, 2);
    EXPECT_EQ(single.Placement(true), 3);
}

TEST(PictureFormatEditor, SizesAndScalesKeepTheProportionsWhenLocked)
{
    model::TShapeProps picture = Inline(1000, 500);
    picture.SetProp(ShapeProp::LockAspectRatio, 1);
    TPictureFormatEditor editor({picture}, {});
    EXPECT_EQ(editor.LockAspect(), TCheckState::On);
    // Half of 1000 is 50 %, and the lock carries the same scale over to the height. The lock works
    // from either side, as the vertical scale below shows.
    editor.SetWidth(500);
    EXPECT_EQ(editor.ScaleX(), 50);
    EXPECT_EQ(editor.ScaleY(), 50);
    editor.SetScaleY(200);
    EXPECT_EQ(editor.ScaleX(), 200);
    // The 1 % asked for is raised to the lower limit instead of being refused.
    editor.SetScaleX(1);
    EXPECT_EQ(editor.ScaleX(), 5) << "scales never go below 5 %";

    model::TShapeProps floating = Floating({0, 0, 2000, 1000});
    floating.SetProp(ShapeProp::LockAspectRatio, 1);
    TPictureFormatEditor placed({floating}, {});
    // Half the height of 1000 halves the width of 2000 as well. For a floating picture the new
    // size shows in the rectangle.
    placed.SetHeight(500);
    EXPECT_EQ(placed.ShownWidth(), 1000);
    EXPECT_EQ(placed.ShownHeight(), 500);
    EXPECT_EQ(placed.FitToPage(), TCheckState::Off);
    EXPECT_EQ(placed.InlineCount(), 0);

    // No natural size: nothing divides by zero and the sizes stay.
    TPictureFormatEditor empty({Inline(0, 0)}, {});
    empty.SetWidth(500);
    empty.SetHeight(500);
    EXPECT_EQ(empty.Props()[0].HorizontalScale, 100);
    EXPECT_EQ(empty.ScaleX(), 100);
}

// Kinds are grouped with their counts and the bytes added up: 1000 + 234 + 0 + 0 gives 1 234, with
// a space between the thousands. The pixel size appears once, since the four pictures agree on it.
TEST(PictureFormatEditor, TheInformationNamesTheKindsTheSizesAndThePixels)
{
    using K = model::TPictureKind;
    TPictureFormatEditor four(
        {Inline(1, 1), Inline(1, 1), Inline(1, 1), Inline(1, 1)},
        {{K::Jpeg, 1000, 10, 10}, {K::Png, 234, 10, 10}, {K::Jpeg, 0, 10, 10}, {K::Jpeg, 0, 10, 10}});
    EXPECT_EQ(four.InfoText(), u"Formats graphiques : JPEG (3), PNG (1)\r\rTaille totale des images : 1 234 "
                               u"octets\r\rTaille originale en pixels : 10 x 10");
    // A single picture gets the wording in the singular, and a pixel size of 0 x 0 leaves that
    // paragraph out.
    TPictureFormatEditor one({Inline(1, 1)}, {{K::Svg, 2048, 0, 0}});
    EXPECT_EQ(one.InfoText(), u"Format graphique : SVG\r\rTaille du fichier graphique : 2 048 octets");
}

// The fifth value of a picture's information is its link. Entries that give four values have none,
// which marks a picture the document already holds.
TEST(PictureFormatEditor, ALinkedPictureShowsItsLinkAndMayBeKeptInTheDocument)
{
    using K = model::TPictureKind;
    TPictureFormatEditor linked({Inline(1, 1)}, {{K::Png, 10, 1, 1, u"/images/plan.png"}});
    EXPECT_EQ(linked.InfoText(), u"Format graphique : PNG\r\rTaille du fichier graphique : 10 octets\r\r"
                                 u"Taille originale en pixels : 1 x 1\r\rImage liée à : /images/plan.png");
    EXPECT_EQ(linked.SavedInDocument(), TCheckState::Off)
        << "a link stays a link unless the user says otherwise";
    linked.SetSavedInDocument(true);
    EXPECT_EQ(linked.SavedInDocument(), TCheckState::On);
    EXPECT_TRUE(linked.KeepsInDocument(0));

    TPictureFormatEditor two({Inline(1, 1), Inline(1, 1)},
                             {{K::Png, 10, 1, 1, u"a.png"}, {K::Png, 10, 1, 1}});
    EXPECT_EQ(two.SavedInDocument(), TCheckState::Off) << "only the linked picture counts";
    // Applies to the linked pictures of the selection only, so the choice for the second one stays
    // false.
    two.SetSavedInDocument(true);
    EXPECT_TRUE(two.KeepsInDocument(0));
    EXPECT_FALSE(two.KeepsInDocument(1)) << "the document holds the other already";
    TPictureFormatEditor held({Inline(1, 1)}, {{K::Png, 10, 1, 1}});
    // Without a linked picture there is nothing to choose. That is a different answer from Off,
    // which means a link that will stay.
    EXPECT_EQ(held.SavedInDocument(), std::nullopt);
}

class PictureFormatFormTest : public uitest::UiTest {
protected:
    // Receives the message boxes, so a refused value can be checked by counting their texts.
    dialogstest::TRecordedBoxes Boxes;
};

// Drives the form's controls directly and reads the result from the editor, which shows that the
// handlers pass each choice on at once, before OK.
TEST_F(PictureFormatFormTest, BoxesFollowTheChoicesAndZoomNeedsAnInlinePicture)
{
    TPictureFormatEditor editor({Floating({0, 0, 1000, 1000}), Floating({0, 0, 1000, 1000})}, {});
    // Handed to its owner, which is why nothing here deletes it.
    auto* form = new TShpFormatForm(m_owner.get(), editor);
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    EXPECT_EQ(form->GetWideCaption(), u"Format des images (2)");
    EXPECT_FALSE(form->Find<platform::TCheckBox>("ZoomPageBox")->Enabled());
    EXPECT_EQ(form->Find<platform::TLabel>("StyleLabel5")->GetWideCaption(), u"&Derrière\rle texte");
    // The labels act as buttons for the style boxes. The handler is called with the label itself
    // as sender, as a real click would do.
    form->Find<platform::TLabel>("StyleLabel5")->OnClick(form->FindComponent("StyleLabel5"));
    EXPECT_EQ(editor.StyleBox(), 5);
    form->Find<platform::TRadioButton>("LSideBtn")->SetChecked(true);
    EXPECT_EQ(editor.WrapSide(), 1);
    form->Find<platform::TValEdit>("ScaleXEdit")->SetWideCaption(u"50");
    EXPECT_EQ(editor.ShownWidth(), 500) << "half the natural size";
    // 2000 is out of range for a scale: Accept() has to refuse it and explain why in exactly one
    // box.
    form->Find<platform::TValEdit>("ScaleXEdit")->SetWideCaption(u"2000");
    EXPECT_FALSE(form->Accept());
    EXPECT_EQ(Boxes.Texts.size(), 1u);

    TPictureFormatEditor inlineEditor({Inline(1440, 1440)}, {});
    auto* inlineForm = new TShpFormatForm(m_owner.get(), inlineEditor);
    EXPECT_TRUE(inlineForm->Find<platform::TCheckBox>("ZoomPageBox")->Enabled());
    EXPECT_FALSE(inlineForm->Find<platform::TControl>("HorAlignBtn")->Enabled()) << "no position in line";
}

// "Position absolue" keeps a laid-out picture where it stands, whatever placed it: the offsets come
// from its rectangle on the page, not from the stored ones.
class PicturePlaceTest : public files::TFilesTest {
protected:
    // Loads a document with six paragraphs before a floating picture of 2880 by 1440 twips, so
    // that the picture is not at the very top of the text. `placement` is RTF that goes in among
    // the shape's properties. Returns null when loading fails or does not give exactly one shape.
    // The document owns the shape returned.
    model::TShape* LoadPicture(const std::string& placement)
    {
        const std::string png = "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                                "0000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082";
        std::string text;
        for (int i = 0; i < 6; ++i)
            text += "Un paragraphe de texte qui occupe quelques lignes avant l'image.\\par ";
        m_doc = LoadRtf("{\\rtf1\\ansi " + text + "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2880" +
                        "\\shpbottom1440\\shpwr3{\\sp{\\sn shapeType}{\\sv 75}}" + placement +
                        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png + "}}}}}Bonjour\\par}");
        if (!m_doc || m_doc->Shapes().All().size() != 1)
            return nullptr;
        return m_doc->Shapes().All()[0].get();
    }
    // Drops the layout before paginating, so the rectangle comes from the shape's present
    // properties and not from an earlier pass. Needs a document loaded by LoadPicture().
    host::TRect LaidOut(model::TShape& shape)
    {
        layout::DiscardLayout(*m_doc);
        layout::PaginateAll(*m_doc);
        return shape.LaidOutRect;
    }
    model::TDoc* m_doc = nullptr;
};

// Ticking "Enregistrer l'image dans le document" makes a linked picture the document's own: its link
// goes, and a save then holds the picture. Left unticked, the link stays.
TEST_F(PicturePlaceTest, ALinkedPictureKeptInTheDocumentIsSavedWithIt)
{
    const std::string png = "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                            "0000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082";
    std::string bytes;
    // Turns each pair of hex digits into one byte: "89" becomes 0x89. The test on i + 1 keeps a
    // lone last digit from being read as a pair.
    for (size_t i = 0; i + 1 < png.size(); i += 2)
        bytes.push_back(char(std::stoi(png.substr(i, 2), nullptr, 16)));
    const std::string path = host::Utf16ToUtf8(WriteFile("plan.png", bytes));
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "ticked" : "left as it was");
        model::TDoc* doc =
            LoadRtf("{\\rtf1 A {\\field{\\*\\fldinst INCLUDEPICTURE \"" + path + "\"}{\\fldrslt }} B\\par}");
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Shapes().All().size(), 1u);
        model::TShape* shape = doc->Shapes().All()[0].get();
        // Both runs have to start from a linked picture, otherwise the check on the link after the
        // dialog would prove nothing.
        ASSERT_NE(files::LinkOfPicture(*doc, *shape), nullptr);
        // The dialog is given the document alone and takes its pictures from the selection.
        doc->Select().SelectedShapes() = {shape};
        std::u16string info;
        // Acts in place of the user once the form is ready: it reads the text, ticks the box if
        // the case asks for it, and returns true for OK.
        dialogruns::AcceptRun<dialogs::TShpFormatForm>() = [&](TShpFormatForm& form) {
            info = form.Find<platform::TLabel>("InfoLbl2")->GetWideCaption();
            auto* box = form.Find<platform::TCheckBox>("SaveInDocBox");
            EXPECT_TRUE(box->Enabled());
            EXPECT_FALSE(box->Checked());
            if (tick)
                box->SetState(platform::cbChecked);
            return true;
        };
        EXPECT_TRUE(ShowPictureFormatDialog(*doc));
        // The hook outlives this loop and its function refers to local variables, so it is cleared
        // as soon as the dialog has closed.
        dialogruns::AcceptRun<dialogs::TShpFormatForm>() = nullptr;
        EXPECT_NE(info.find(u"Image liée à : " + host::Utf8ToUtf16(path)), std::u16string::npos);
        // The link must be gone exactly when the box was ticked. Accepting the dialog with the box
        // untouched leaves it in place.
        EXPECT_EQ(files::LinkOfPicture(*doc, *shape) == nullptr, tick);
        ASSERT_EQ(doc->Shapes().All().size(), 1u) << "the picture stays";
        files::TDocSavingOptions options;
        files::InitFileSavingOptions(*doc, options);
        // Saving to memory lets the test search the bytes written without reading a file back.
        host::TMemory memory;
        options.Target = files::TSaveTarget::Memory;
        options.Memory = &memory;
        ASSERT_TRUE(files::SaveDocument(*doc, options).IsOk());
        const std::string saved(reinterpret_cast<const char*>(memory.Data()), memory.Size());
        // `\pict` introduces picture data in RTF. An unticked picture is saved as a link, without
        // that data.
        EXPECT_EQ(saved.find("\\pict") != std::string::npos, tick);
    }
}

TEST_F(PicturePlaceTest, AbsolutePositionKeepsTheLaidOutRectangle)
{
    struct TCase {
        const char* Name;
        std::string Placement;
    };
    // Writes one shape property as RTF: prop("posh", 2) gives {\sp{\sn posh}{\sv 2}}.
    const auto prop = [](const char* name, int value) {
        return std::string("{\\sp{\\sn ") + name + "}{\\sv " + std::to_string(value) + "}}";
    };
    // Two cases start from alignments, whose place is known only after layout. The last is
    // absolute already but measured from the page, so its offsets have to be converted too.
    const TCase cases[] = {
        {"centred on the margin, at the page's middle",
         prop("posh", 2) + prop("posrelh", 0) + prop("posv", 2) + prop("posrelv", 1)},
        {"right of the page, bottom margin",
         prop("posh", 3) + prop("posrelh", 1) + prop("posv", 3) + prop("posrelv", 0)},
        {"absolute from the page",
         prop("posh", 0) + prop("posrelh", 1) + prop("posv", 0) + prop("posrelv", 1)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TShape* shape = LoadPicture(c.Placement);
        ASSERT_NE(shape, nullptr);
        const host::TRect before = LaidOut(*shape);
        // Two empty rectangles would agree below without proving anything, so the picture must
        // have been laid out first.
        ASSERT_FALSE(before.IsEmpty());
        // A copy, since it is compared with the shape's properties after the editor has worked.
        const model::TShapeProps stored = shape->Props();
        TPictureFormatEditor editor({stored}, {});
        // Lets the editor ask the layout for offsets that keep the picture in place. It works out
        // `to` from the laid-out document while the shape itself stays unchanged.
        editor.SetPlaceKeeper([&](size_t, const model::TShapeProps& from, model::TShapeProps& to) {
            return layout::KeepShapePlace(*m_doc, *shape, from, to);
        });
        // One call for each axis, horizontal first.
        editor.SetAbsolute(false);
        editor.SetAbsolute(true);
        EXPECT_TRUE(shape->Props().SameAs(stored)) << "the document waits for OK";
        EXPECT_EQ(editor.Placement(false), 0);
        // Placement 0 is absolute and reference 2 is the column, or the paragraph for the vertical
        // axis. None of the cases starts from that reference, so the offsets must have been worked
        // out anew.
        EXPECT_EQ(editor.Reference(false), 2);
        EXPECT_EQ(editor.Placement(true), 0);
        EXPECT_EQ(editor.Reference(true), 2);
        // Does by hand what OK would do, then lays the document out again. The new place has to
        // equal the old one, though it is now described by other properties.
        shape->Props() = editor.Props()[0];
        const host::TRect after = LaidOut(*shape);
        EXPECT_EQ(after.Left, before.Left);
        EXPECT_EQ(after.Top, before.Top);
        EXPECT_EQ(after.Width(), before.Width());
        EXPECT_EQ(after.Height(), before.Height());
    }
}

} // namespace
} // namespace dialogs
