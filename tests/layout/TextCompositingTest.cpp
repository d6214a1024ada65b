// Pages of text in the real fonts painted by the view painter twice, once with the glyphs
// blended by our own compositing and once by Qt's raster engine: every pixel the same within one
// level per channel.

#include "host/gdi/GlyphCompositing.h"
#include "host/gdi/GdiTypes.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "layout/Caret.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Services.h"
#include "layout/ViewPainter.h"
#include "graphics/Canvas.h"
#include "graphics/ServiceBitmap.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace model;
using namespace layout;
using namespace graphics;

namespace {

// Sets up the program's view painter on an in-memory bitmap with a real font manager and fake
// surroundings, so that one document can be painted twice and the pixels compared.
struct TTextCompositingTest : ::testing::Test {
    TFakeOptions Options;
    TFakeShell Shell;
    TFakeDocEditing Editing;
    std::unique_ptr<TFakeWindowFactory> Windows = std::make_unique<TFakeWindowFactory>();
    std::unique_ptr<TFontManager> Manager;
    TServiceBitmap Bitmap;
    // A reference to the program's shared painter, which outlives the fixture; TearDown therefore
    // has to take Bitmap away from it again.
    TViewPainter& Painter = ProgramViewPainter();
    std::unique_ptr<TDoc> Doc;
    int32_t Serif = 0;
    int32_t Sans = 0;

    void SetUp() override
    {
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<TFontManager>();
        layout::InstallDefaultServices();
        Painter.SetBitmap(&Bitmap);
        // The font handle is passed through uint32_t into an int32_t, the form in which the cases
        // give it as the value of CharAttr::Font.
        Serif = int32_t(uint32_t(Manager->FindFont(u"Times New Roman", 0)->Handle));
        Sans = int32_t(uint32_t(Manager->FindFont(u"Arial", 0)->Handle));
        NewDocument();
        Bitmap.SetSize(820, 620);
        Bitmap.Allocate();
        // These settings are global, so they are put back to their defaults both here and in
        // TearDown, keeping one test from affecting the next.
        PaintSettings() = TPaintSettings();
    }

    // Replaces the document with an empty one on a small page. It runs before each case too, so no
    // text or selection carries over from the case before.
    void NewDocument()
    {
        // The old document is destroyed first; assigning the new one directly would have both
        // alive during construction.
        Doc.reset();
        Doc = std::make_unique<TDoc>(TDocKind::WithWindow);
        // A new document comes with a paragraph of its own. Without it, the first one a case adds
        // gets index 0, which the selection case relies on.
        Doc->RemoveParagraph(0);
        TPageParams& p = Doc->Sections().At(0)->PageParams;
        p.PaperWidth = 8000;
        p.PaperHeight = 6000;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 600;
        // The text width is stored separately and must agree with paper and margins: 8000 - 2 x
        // 600 = 6800. The view's geometry is refreshed only after these values are set.
        p.TextWidth = 6800;
        Doc->View().UpdatePageGeometry();
    }

    void TearDown() override
    {
        // The compositing switch is global and the last painting may have left it either way, so
        // it is set explicitly.
        host::SetOwnGlyphCompositing(true);
        PaintSettings() = TPaintSettings();
        // The document goes while the font manager still exists, and the painter lets go of Bitmap
        // before that member is destroyed.
        Doc.reset();
        Painter.SetBitmap(nullptr);
        Manager.reset();
    }

    // Appends a paragraph and returns a builder for its text. Indexes are renumbered and the
    // section ranges marked stale, since both change with the number of paragraphs.
    TParBuilder Paragraph()
    {
        TPar& par = AddParagraph(*Doc);
        for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
            Doc->Paragraph(i)->SetIndex(i);
        Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
        return TParBuilder(par);
    }

    /// The view painted whole, with whatever `after` draws over it, as pixels.
    std::vector<uint32_t> Paint(bool own, const std::function<void()>& after)
    {
        host::SetOwnGlyphCompositing(own);
        // Both paintings must start from the same pixels, so the clip and the contents left by the
        // previous one are cleared.
        Bitmap.ResetClip();
        Bitmap.FillRect({0, 0, Bitmap.Width(), Bitmap.Height()}, 0);
        Painter.PaintView(*Doc, nullptr, nullptr);
        if (after)
            after();
        // A copy is returned because the next call paints over the same bitmap.
        return std::vector<uint32_t>(Bitmap.Bits(),
                                     Bitmap.Bits() + size_t(Bitmap.Width()) * size_t(Bitmap.Height()));
    }
};

// Extracts one 8-bit channel as a signed int, so that two channels can be subtracted:
// Channel(0x2050C0, 8) is 0x50, or 80.
int Channel(uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

TEST_F(TTextCompositingTest, PagesPaintTheSameThroughOurCompositingAsThroughQt)
{
    // Accents, a ligature, quotation marks and the euro sign take the text beyond plain ASCII
    // glyphs.
    const std::u16string text =
        u"Le cœur à l'été, « où » va‑t‑il ? Voilà qu'il fuit, gai et léger : 1 234,5 € !";
    struct TCase {
        const char* Name;
        std::function<void(TTextCompositingTest&)> Make;
        // Runs after the view is painted, in both passes; null where a case has nothing to draw on
        // top.
        std::function<void(TTextCompositingTest&)> After;
    };
    const TCase cases[] = {
        {"plain text",
         [&](TTextCompositingTest& t) {
             t.Paragraph().Attr(CharAttr::Font, t.Serif).Attr(CharAttr::Size, 24).Text(text).End();
             t.Paragraph()
                 .Attr(CharAttr::Font, t.Sans)
                 .Attr(CharAttr::Size, 19)
                 .Attr(CharAttr::Bold, 1)
                 .Text(u"Gras ")
                 .Attr(CharAttr::Italic, 1)
                 .Text(u"et italique ")
                 .Attr(CharAttr::Bold, 0)
                 .Text(text)
                 .End();
             t.Paragraph().Attr(CharAttr::Font, t.Serif).Attr(CharAttr::Size, 14).Text(text).End();
         },
         nullptr},
        {"underlines",
         [&](TTextCompositingTest& t) {
             TParBuilder b = t.Paragraph();
             b.Attr(CharAttr::Font, t.Serif).Attr(CharAttr::Size, 24);
             // The words are full of descenders, so glyphs and underlines meet in the same pixels
             // for each kind.
             for (int32_t kind : {1, 3, 4, 7, 11, 6})
                 b.Attr(CharAttr::Underline, kind).Text(u"jambage gypse ");
             b.End();
         },
         nullptr},
        {"highlight",
         [&](TTextCompositingTest& t) {
             // The highlight changes inside a word, between "sur", "lign" and "é", so glyph edges
             // fall where two backgrounds meet. Colours hold red in the low byte: 0x00FFFF is
             // yellow and 0xFF0000 blue.
             t.Paragraph()
                 .Attr(CharAttr::Font, t.Serif)
                 .Attr(CharAttr::Size, 24)
                 .Text(u"avant sur")
                 .Attr(CharAttr::Highlight, 0x00FFFF)
                 .Text(u"lign")
                 .Attr(CharAttr::Highlight, 0xFF0000)
                 .Attr(CharAttr::Color, 0xFFFFFF)
                 .Text(u"é en bleu")
                 .Attr(CharAttr::Highlight, int32_t(AutoColor))
                 .Attr(CharAttr::Color, int32_t(AutoColor))
                 .Text(u" après")
                 .End();
         },
         nullptr},
        {"selection",
         [&](TTextCompositingTest& t) {
             t.Paragraph().Attr(CharAttr::Font, t.Serif).Attr(CharAttr::Size, 24).Text(text).End();
             // The selection begins and ends within the paragraph, from position 3 to 30, leaving
             // normal and selected text side by side.
             t.Doc->Select().SetSelection(0, 3, 0, 30, 1);
         },
         nullptr},
        {"inverted caret",
         [&](TTextCompositingTest& t) {
             t.Paragraph().Attr(CharAttr::Font, t.Sans).Attr(CharAttr::Size, 24).Text(text).End();
         },
         [](TTextCompositingTest& t) {
             // The caret inverts what lies under it, over a glyph of the first line.
             TCharFormat f = DefaultCharFormatRef();
             // Font and size repeat those of the paragraph, so the caret gets the shape it would
             // have in that text.
             f[CharAttr::Font] = t.Sans;
             f[CharAttr::Size] = 24;
             TSharedFont& font =
                 *t.Manager->SelectSharedFont(f, t.Doc->View().FontHeightToPixels(24), false, nullptr);
             TCaretGeometry g;
             MakeCaretShape(TCaretOptions(), font, false, caretshape::Draw, g);
             host::TDeviceContext shape(&CaretBitmap());
             // Ten carets, at x 60, 97 and so on to 393, cut the glyphs at varied places.
             // Inverting carries a difference in the pixels beneath into the result.
             for (int32_t x = 60; x < 400; x += 37)
                 t.Bitmap.DC().BitBlt(x, 40, g.Width, g.Height, shape, 0, 0, host::rop::SrcInvert);
         }},
        {"small capitals",
         [&](TTextCompositingTest& t) {
             t.Paragraph()
                 .Attr(CharAttr::Font, t.Serif)
                 .Attr(CharAttr::Size, 28)
                 .Attr(CharAttr::SmallCaps, 1)
                 .Text(u"Petites Capitales, Été")
                 .Attr(CharAttr::SmallCaps, 0)
                 .Attr(CharAttr::AllCaps, 1)
                 .Text(u" et capitales")
                 .End();
         },
         nullptr},
        {"text drawn over itself: shadow, outline, emboss",
         [&](TTextCompositingTest& t) {
             // An attribute stays in force until it is changed, so each effect is switched off
             // before the next. Blending onto pixels that already hold text could let rounding
             // differences add up.
             t.Paragraph()
                 .Attr(CharAttr::Font, t.Sans)
                 .Attr(CharAttr::Size, 32)
                 .Attr(CharAttr::Shadow, 1)
                 .Text(u"Ombré ")
                 .Attr(CharAttr::Shadow, 0)
                 .Attr(CharAttr::Outline, 1)
                 .Text(u"Contour ")
                 .Attr(CharAttr::Outline, 0)
                 .Attr(CharAttr::Emboss, 1)
                 .Text(u"Relief")
                 .End();
         },
         nullptr},
        {"coloured text, superscript and subscript",
         [&](TTextCompositingTest& t) {
             // The three channels of this colour differ, so a channel blended wrongly or exchanged
             // with another would show up in the comparison.
             t.Paragraph()
                 .Attr(CharAttr::Font, t.Serif)
                 .Attr(CharAttr::Size, 24)
                 .Attr(CharAttr::Color, 0x2050C0)
                 .Text(u"E = mc")
                 .Attr(CharAttr::VerticalPosition, 1)
                 .Text(u"2")
                 .Attr(CharAttr::VerticalPosition, 2)
                 .Attr(CharAttr::Color, 0x00A000)
                 .Text(u"0")
                 .End();
         },
         nullptr},
        {"condensed and very large text, which Qt draws on either way",
         [&](TTextCompositingTest& t) {
             // The scale returns to 100 before the size rises, so that narrow and large text are
             // tested separately.
             t.Paragraph()
                 .Attr(CharAttr::Font, t.Serif)
                 .Attr(CharAttr::Size, 24)
                 .Attr(CharAttr::Scale, 80)
                 .Text(u"Étroit ")
                 .Attr(CharAttr::Scale, 100)
                 .Attr(CharAttr::Size, 110)
                 .Text(u"Grand")
                 .End();
         },
         nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        NewDocument();
        c.Make(*this);
        // A null After must stay null: wrapped in a lambda it would pass the check in Paint, and
        // calling the empty function would throw.
        const std::function<void()> after =
            c.After ? std::function<void()>([&] { c.After(*this); }) : nullptr;
        const std::vector<uint32_t> qt = Paint(false, after);
        const std::vector<uint32_t> own = Paint(true, after);
        ASSERT_EQ(qt.size(), own.size());
        int worst = 0;
        size_t worstAt = 0;
        size_t differing = 0;
        // Only the three colour channels are compared; the top byte of a pixel is left out.
        for (size_t i = 0; i < qt.size(); ++i)
            for (int shift : {0, 8, 16}) {
                const int d = std::abs(Channel(qt[i], shift) - Channel(own[i], shift));
                // Adds 0 or 1 for a channel, so a single pixel can count up to three times.
                differing += d > 0;
                if (d > worst) {
                    worst = d;
                    worstAt = i;
                }
            }
        // The index is turned back into a position for the message: with a width of 820, index
        // 1650 is x 10, y 2.
        EXPECT_LE(worst, 1) << "at x " << worstAt % size_t(Bitmap.Width()) << ", y "
                            << worstAt / size_t(Bitmap.Width()) << "; " << differing << " channels differ";
        // Text was drawn: its smoothed edges give the page many shades.
        std::vector<uint32_t> shades;
        for (uint32_t pixel : own)
            shades.push_back(pixel & 0xFFFFFF);
        // std::unique drops only neighbouring duplicates, so the shades are sorted first. The
        // count guards against two blank pages, which would match perfectly.
        std::sort(shades.begin(), shades.end());
        EXPECT_GT(std::unique(shades.begin(), shades.end()) - shades.begin(), 40);
    }
}

} // namespace
