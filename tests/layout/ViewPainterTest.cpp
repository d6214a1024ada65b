// The view painter and the page painter: documents with a window, painted
// into a service bitmap and copied to the window's back buffer.

#include "host/base/Exception.h"
#include "host/base/Utf.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/DrawLog.h"
#include "host/gdi/TDeviceContext.h"
#include "layout/Box.h"
#include "layout/Caret.h"
#include "layout/CollapsedHeadings.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Pagination.h"
#include "layout/PrinterMargins.h"
#include "layout/Painting.h"
#include "layout/PanelPreview.h"
#include "layout/Services.h"
#include "layout/SplitView.h"
#include "layout/ViewGeometry.h"
#include "layout/ViewPainter.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "graphics/ServiceBitmap.h"
#include "model/BorderSets.h"
#include "model/PictureServices.h"
#include "model/TField.h"
#include "model/Colors.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "tests/layout/FlowTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

using namespace model;
using namespace layout;
using namespace graphics;

namespace {

/// A document with an 800 x 600 window in the synthetic font, painted by the
/// program's view painter into a bitmap of the test's while it runs.
struct TViewPainterTest : ::testing::Test {
    TFakeOptions Options;
    TFakeShell Shell;
    TFakeDocEditing Editing;
    // The factory is held by pointer and made with the fixture, so it already exists when SetUp
    // creates a document that has a window.
    std::unique_ptr<TFakeWindowFactory> Windows = std::make_unique<TFakeWindowFactory>();
    std::unique_ptr<TFontManager> Manager;
    TServiceBitmap Bitmap;
    // A reference to the one painter of the program, so whatever a test sets on it outlives the
    // fixture. TearDown therefore takes the bitmap away and clears the two flags by hand.
    TViewPainter& Painter = ProgramViewPainter();
    std::unique_ptr<TDoc> Doc;
    // Collects what is drawn into the bitmap's device context, which is how the tests count glyph
    // runs and find their baselines. Members are destroyed from the last upwards, so the log goes
    // before the bitmap and has to be detached from it first.
    host::TDrawLog Log;
    // The synthetic font's handle cut to 32 bits, the form in which the character format stores a
    // font.
    int32_t Font = 0;

    // The order matters: the font manager must exist before the font is looked up, and the bitmap
    // must be allocated before its device context takes the log.
    void SetUp() override
    {
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<TFontManager>();
        layout::InstallDefaultServices();
        Painter.SetBitmap(&Bitmap);
        Font = int32_t(uint32_t(Manager->FindFont(host::SyntheticFontName, 0)->Handle));
        Doc = std::make_unique<TDoc>(TDocKind::WithWindow);
        // The new document's own paragraph is dropped, so the first one a test adds has index 0
        // and the indices in the tests count from there.
        Doc->RemoveParagraph(0);
        TPageParams& p = Doc->Sections().At(0)->PageParams;
        // The text width is a value of its own and is not worked out from the others here, so it
        // has to agree with them: 6000 - 1000 - 1000 = 4000 twips. A test that changes a margin
        // must change it too.
        p.PaperWidth = 6000;
        p.PaperHeight = 6000;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 1000;
        p.TextWidth = 4000;
        // The view keeps geometry derived from the page parameters, so this call has to follow
        // every direct change to them.
        Doc->View().UpdatePageGeometry();
        Bitmap.SetSize(820, 620);
        Bitmap.Allocate();
        Bitmap.DC().SetDrawLog(&Log);
        // The paint settings are shared by the whole program. They are reset before and after each
        // test, so that a spotlight or a dimming set by one does not show in the pixels of the
        // next.
        PaintSettings() = TPaintSettings();
    }

    // Undoes SetUp from the inside out: the log leaves the device context first, and the document
    // goes while the painter's bitmap and the font manager still exist.
    void TearDown() override
    {
        Bitmap.DC().SetDrawLog(nullptr);
        PaintSettings() = TPaintSettings();
        Doc.reset();
        Painter.SetBitmap(nullptr);
        Painter.DialogPreview = false;
        Painter.PagesChanged = false;
        Manager.reset();
    }

    // Appends a paragraph in the synthetic font at size 30. It bypasses the editing commands, so
    // it renumbers all paragraphs itself and marks the section ranges stale; without that the
    // layout would work from old indices and ranges.
    TPar& Paragraph(std::u16string_view text)
    {
        TPar& par = AddParagraph(*Doc);
        TParBuilder(par).Attr(CharAttr::Font, Font).Attr(CharAttr::Size, 30).Text(text).End();
        for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
            Doc->Paragraph(i)->SetIndex(i);
        Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
        return par;
    }

    TFakeWindow& Window() { return *static_cast<TFakeWindow*>(Doc->Window()); }
    // Reads one pixel of the service bitmap, whose rows follow each other without padding. The top
    // byte is masked off because only the colour counts. The coordinates are not checked, so the
    // caller must stay inside the bitmap.
    uint32_t BitmapPixel(int32_t x, int32_t y)
    {
        return Bitmap.Bits()[size_t(y) * size_t(Bitmap.Width()) + size_t(x)] & 0xFFFFFF;
    }
    // The same for the fake window's back buffer, so a test can tell what was painted from what
    // was copied.
    uint32_t WindowPixel(int32_t x, int32_t y) { return Window().Pixels->Row(y)[x] & 0xFFFFFF; }

    // Turns a page's bounds from document pixels into view pixels by taking off the scroll origin:
    // a page whose top is at 650 stands at 50 when the view is scrolled to 600. The page must
    // already be laid out.
    host::TRect PageRect(int32_t index)
    {
        const host::TRect b = DocLayout(*Doc).Page(index)->PixelBounds;
        const host::TPoint s = Doc->View().ScrollOrigin();
        return {b.Left - s.X, b.Top - s.Y, b.Right - s.X, b.Bottom - s.Y};
    }
};

// Nothing is paginated beforehand, so the paint itself has to lay out the page. The two null
// arguments ask for the whole view rather than a region or a fragment.
TEST_F(TViewPainterTest, TheVisiblePagesArePaintedAndCopiedToTheWindow)
{
    Paragraph(u"abc def");
    Painter.PaintView(*Doc, nullptr, nullptr);
    ASSERT_GE(DocLayout(*Doc).PageCount(), 1);
    const auto runs = Log.GlyphRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->Text, u"abc def");
    const host::TRect page = PageRect(0);
    const uint32_t paper = host::ColorToPixel(ColorManager().UserPalette().Color(ColorEntry::PageBackground));
    const uint32_t gap = host::ColorToPixel(ColorManager().UserPalette().Color(ColorEntry::PageGap));
    EXPECT_EQ(BitmapPixel(page.Left + 2, page.Top + 2), paper);
    // The gap is looked at only when the page stands more than 3 pixels in; otherwise the point
    // would fall outside the bitmap.
    if (page.Left > 3) {
        EXPECT_EQ(BitmapPixel(page.Left - 3, page.Top + 2), gap);
    }
    for (int32_t y : {page.Top + 2, int32_t(runs[0]->Baseline) - 1})
        for (int32_t x : {page.Left + 2, int32_t(runs[0]->X[0]) + 1})
            EXPECT_EQ(WindowPixel(x, y), BitmapPixel(x, y)) << x << "," << y;
    // A finished paint leaves the painter idle and records in the document's state that it has
    // been painted.
    EXPECT_FALSE(Painter.IsPainting());
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::PaintedSinceHandScroll));
}

// A whole paint leaves no pixel of the view as it found it, wherever the view stands over pages
// and the gaps between them: the bitmap filled with one colour and then with another before the
// paint, the window shows the same pixels, and neither colour.
TEST_F(TViewPainterTest, AWholePaintCoversEveryPixelBesideBetweenAndOnThePages)
{
    for (int i = 0; i < 60; ++i)
        Paragraph(u"abc def");
    // The page positions are read below before any paint, so the pages have to be laid out and
    // then arranged here.
    PaginateAll(*Doc);
    ArrangePages(*Doc);
    ASSERT_GE(DocLayout(*Doc).PageCount(), 3);
    const host::TRect area = Window().PageArea();
    // Two colours that the view itself does not use. A pixel the paint misses keeps the fill, and
    // so differs between the two rounds.
    const uint32_t stale[] = {0xFF00FF, 0x00FFFF};
    struct TPlace {
        const char* Name;
        int32_t Y;
    };
    const int32_t secondTop = DocLayout(*Doc).Page(1)->PixelBounds.Top;
    // The scroll positions are derived from the second page's top. With that top at 700 and an
    // area 600 high, the second place scrolls to 700 - 300 = 400, and the page's edge appears at
    // row 300, in the middle of the view.
    const TPlace places[] = {
        {"the top", 0},
        {"a gap across the middle", secondTop - area.Height() / 2},
        {"a page's top edge at the view's", secondTop},
        {"a page's bottom one pixel into the view", secondTop - 1},
    };
    for (const TPlace& place : places) {
        SCOPED_TRACE(place.Name);
        Doc->View().ScrollTo({0, place.Y});
        std::vector<uint32_t> shown[2];
        for (int k = 0; k < 2; ++k) {
            // A clip left over from the paint before would keep the fill from reaching the whole
            // bitmap, and missed pixels could go unnoticed.
            Bitmap.ResetClip();
            Bitmap.FillRect({0, 0, Bitmap.Width(), Bitmap.Height()}, stale[k]);
            Painter.PaintView(*Doc, nullptr, nullptr);
            for (int32_t y = area.Top; y < area.Bottom; ++y)
                for (int32_t x = area.Left; x < area.Right; ++x)
                    shown[k].push_back(WindowPixel(x, y));
        }
        // The first count finds pixels that depend on what was there before. The second looks for
        // the first fill colour itself, which also catches a stale pixel that happened to be the
        // same in both rounds.
        size_t differing = 0, staleShown = 0;
        for (size_t i = 0; i < shown[0].size(); ++i) {
            differing += shown[0][i] != shown[1][i];
            staleShown += shown[0][i] == host::ColorToPixel(stale[0]);
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(staleShown, 0u);
    }
}

// All six characters are selected, then one pixel of paper and one of ink are compared with the
// colours the tint should give them.
TEST_F(TViewPainterTest, TheSelectionIsTintedOverTheText)
{
    Paragraph(u"abcdef");
    Doc->Select().SetSelection(0, 0, 0, 6, 1);
    Painter.PaintView(*Doc, nullptr, nullptr);
    const auto runs = Log.GlyphRuns();
    ASSERT_EQ(runs.size(), 1u);
    // The paper between two glyph boxes takes the selection colour itself.
    const int32_t y = int32_t(runs[0]->Baseline) - 2;
    const int32_t x = int32_t(runs[0]->X[1]) - 1;
    // The two expected colours differ by 170 in each channel, which fits a tint that keeps two
    // thirds of what is below and adds 30, 53, 77: white paper becomes 170 + 30, 170 + 53, 170 +
    // 77 = 200, 223, 247, and black ink becomes 30, 53, 77. The literal has red in its lowest
    // byte, hence the conversion to pixel order.
    EXPECT_EQ(BitmapPixel(x, y), host::ColorToPixel(0xF7DFC8));
    EXPECT_EQ(BitmapPixel(int32_t(runs[0]->X[0]) + 1, y), host::ColorToPixel(host::Rgb(30, 53, 77)));
}

// A nested request must neither be lost nor run inside the paint in progress. The fake window's
// notes give the test a hook in the middle of a paint, from which it calls PaintView again.
TEST_F(TViewPainterTest, APaintAskedForDuringAPaintFollowsIt)
{
    Paragraph(u"abc");
    int asked = 0;
    Window().OnNote = [&](const std::string& what) {
        // Only the first note asks, since the second paint sends the same note and would otherwise
        // ask for a third, and so on.
        if (what == "erase tracking" && asked++ == 0)
            Painter.PaintView(*Doc, nullptr, nullptr);
    };
    Painter.PaintView(*Doc, nullptr, nullptr);
    // The hook captures locals of the test, so it is taken off before they go out of scope.
    Window().OnNote = nullptr;
    EXPECT_EQ(Painter.PaintCount, 2);
    EXPECT_EQ(Log.GlyphRuns().size(), 2u);
}

// The exception is thrown from inside the paint and must reach the caller, but every state the
// paint opened has to be closed on the way: the painting mark, the flag stack, the pass bits, the
// invalid area and the window's clip.
TEST_F(TViewPainterTest, AnAbortInThePaintClosesEveryBracket)
{
    Paragraph(u"abc");
    const int depth = Doc->FlagStackDepth();
    Window().OnNote = [&](const std::string& what) {
        if (what == "erase tracking")
            throw host::EAbort();
    };
    EXPECT_THROW(Painter.PaintView(*Doc, nullptr, nullptr), host::EAbort);
    Window().OnNote = nullptr;
    EXPECT_FALSE(Painter.IsPainting());
    EXPECT_EQ(Doc->FlagStackDepth(), depth);
    EXPECT_EQ(DocPaint(*Doc).PassBits, 0);
    EXPECT_FALSE(DocPaint(*Doc).Invalid.has_value());
    host::TRegion clip;
    // GetClipRegion answers false when the device context has no clip, so this shows that the
    // paint's own clip was removed.
    EXPECT_FALSE(Window().DeviceContext()->GetClipRegion(clip));
    Log.Clear();
    Painter.PaintView(*Doc, nullptr, nullptr);
    EXPECT_EQ(Log.GlyphRuns().size(), 1u) << "the next paint runs";
}

// A first full paint fills the back buffer. The second is given a fragment of the sixth paragraph
// only, and a log on the window's device context shows which rectangles were copied.
TEST_F(TViewPainterTest, APartialRepaintCopiesOnlyTheBandsItPainted)
{
    for (int i = 0; i < 6; ++i)
        Paragraph(u"abc def");
    Painter.PaintView(*Doc, nullptr, nullptr);
    host::TDrawLog windowLog;
    Window().DeviceContext()->SetDrawLog(&windowLog);
    Log.Clear();
    TCompoundFragment fragment;
    // Paragraph 5, characters 0 up to 3. The range covers part of a line, yet the line's whole run
    // is painted again.
    fragment.SetSingleRange(5, 0, 5, 3);
    Painter.PaintView(*Doc, nullptr, &fragment);
    Window().DeviceContext()->SetDrawLog(nullptr);
    ASSERT_FALSE(windowLog.Records.empty());
    const TLine& line = *Doc->Paragraph(5)->GetLine(0);
    // Every record must be a copy, because drawing goes to the bitmap and only finished pixels
    // reach the window. The limit of 200 rows is a third of the window's 600, far more than a line
    // needs and far less than a full copy.
    for (const host::TDrawRecord& r : windowLog.Records) {
        EXPECT_EQ(r.Kind, host::TDrawKind::Blit);
        EXPECT_LT(r.Rect.Height(), 200) << "a band, not the window";
    }
    // The line painted again is among the runs, and far lines are not.
    bool found = false;
    for (const host::TDrawRecord* run : Log.GlyphRuns())
        found = found || run->Text == u"abc def";
    EXPECT_TRUE(found);
    EXPECT_LE(Log.GlyphRuns().size(), 6u);
    (void)line;
}

// The corner marks get their colour from the margin's, channel by channel: a dark channel goes up
// by 4 and a brighter one down by 4, so the mark stays faint but visible on either.
TEST_F(TViewPainterTest, MarginCornersAreShiftedByFourAndWhiteStaysWhite)
{
    Paragraph(u"abc");
    struct TCase {
        host::TColorRef Margin, Corner;
    };
    // 0x20 becomes 0x24 while 0x40 becomes 0x3C, so the direction turns somewhere between them.
    // The last case mixes both: 200 to 196, 20 to 24, 64 to 60. White is the exception and gets no
    // visible corner.
    for (const TCase& c : {TCase{0x404040, 0x3C3C3C}, TCase{0x202020, 0x242424}, TCase{0xFFFFFF, 0xFFFFFF},
                           TCase{host::Rgb(200, 20, 64), host::Rgb(196, 24, 60)}}) {
        Options.Scheme.Colors[ColorEntry::PageMargin] = c.Margin;
        Painter.PaintView(*Doc, nullptr, nullptr);
        const host::TRect page = PageRect(0);
        EXPECT_EQ(BitmapPixel(page.Left + 1, page.Top + 1), host::ColorToPixel(c.Corner))
            << std::hex << c.Margin;
        // The middle of the same edge lies away from the corners and must keep the plain margin
        // colour.
        EXPECT_EQ(BitmapPixel((page.Left + page.Right) / 2, page.Top + 1), host::ColorToPixel(c.Margin))
            << std::hex << c.Margin;
    }
}

// The labels are checked by changing the section's settings under a page that is already laid out,
// since they are worked out from the page and its section at each call. The last argument is 0 for
// the header and 1 for the footer.
TEST_F(TViewPainterTest, HeaderAndFooterLabelsNameTheSectionAndInheritance)
{
    Paragraph(u"abc");
    Paginate(*Doc, 0, 5);
    TPage& page = *DocLayout(*Doc).Page(0);
    EXPECT_EQ(HeaderFooterLabel(*Doc, page, 0), u"En-tête");
    EXPECT_EQ(HeaderFooterLabel(*Doc, page, 1), u"Pied de page");
    Doc->Sections().At(0)->PageParams.OddEvenHeaders = 1;
    EXPECT_EQ(HeaderFooterLabel(*Doc, page, 0), u"En-tête de page impaire");
    // The odd and even setting is still on here, so this also shows that a title page takes
    // precedence over it on the first page.
    Doc->Sections().At(0)->PageParams.TitlePage = 1;
    EXPECT_EQ(HeaderFooterLabel(*Doc, page, 1), u"Pied de première page");
    // The first page of a second section.
    TSection* second = Doc->Sections().NewSection();
    // The copy carries over the title page setting, which is why the label below speaks of a first
    // page and the first-page slot is the one that counts.
    second->PageParams = Doc->Sections().At(0)->PageParams;
    second->FirstParagraph = 0;
    TSection* saved = page.Section;
    // The page is moved into the second section by hand, without a new layout. The old section is
    // kept and put back at the end.
    page.Section = second;
    EXPECT_EQ(HeaderFooterLabel(*Doc, page, 0),
              u"En-tête de première page de section " +
                  std::u16string(1, char16_t(u'0' + (Doc->Sections().At(0) == second ? 1 : 2))));
    // A header counts as inherited as long as the page shows a field that the section's own slot
    // does not hold. Storing the same field in that slot makes it the section's own.
    TField* inherited = Doc->Fields().NewField();
    page.HeaderField = inherited;
    EXPECT_TRUE(HeaderFooterInherited(page, 0));
    second->HeadersFooters[HeaderFooterSlot::FirstHeader] = inherited;
    EXPECT_FALSE(HeaderFooterInherited(page, 0));
    page.HeaderField = nullptr;
    page.Section = saved;
}

} // namespace

// --- the caret ------------------------------------------------------------------------------------

namespace {

struct TCaretTest : TViewPainterTest {
    // Gives the font the caret is measured against, chosen with the same attributes and the same
    // zoomed height as the document's text, so that the expected sizes can be computed from its
    // metrics.
    TSharedFont& FontOf(bool italic)
    {
        TCharFormat f = DefaultCharFormatRef();
        f[CharAttr::Font] = Font;
        f[CharAttr::Size] = 30;
        f[CharAttr::Italic] = italic ? 1 : 0;
        return *Manager->SelectSharedFont(f, Doc->View().FontHeightToPixels(30), false, nullptr);
    }
};

// A bitmap caret cannot be drawn at an angle, so the slant is made of blocks four rows high, each
// shifted by one pixel. The test computes size and hot spot from the font and then reads the steps
// back from the bitmap.
TEST_F(TCaretTest, AnItalicCaretIsAStaircaseOfQuarterHeightBlocks)
{
    TSharedFont& font = FontOf(true);
    ASSERT_TRUE(font.Metrics().Italic);
    TCaretGeometry g;
    MakeCaretShape(TCaretOptions(), font, false, caretshape::Draw, g);
    const int32_t h = font.Height();
    // The height divided by 4, rounded up: a font 21 pixels high gives 24 / 4 = 6 blocks, the top
    // one only a single row high. Each block after the first widens the caret by one pixel, so a
    // 2-pixel caret becomes 2 + 6 - 1 = 7 wide.
    const int32_t steps = (h + 3) / 4;
    EXPECT_EQ(g.Height, h);
    EXPECT_EQ(g.Width, DefaultCaretWidth() + steps - 1);
    // The hot spot moves right by the blocks that lie below the baseline, plus one. With a descent
    // of 5 that is 8 / 4 + 1 = 3.
    EXPECT_EQ(g.HotX, (font.Descent() + 3) / 4 + 1);
    // Each block of four rows starts one pixel further right going up.
    const host::TDibSection& bitmap = CaretBitmap();
    std::vector<int32_t> starts;
    // Samples the lowest row of each block, from the bottom up: for 21 rows these are 20, 16, 12,
    // 8, 4 and 0, which gives six samples for six blocks.
    for (int32_t y = bitmap.Height() - 1; y >= 0; y -= 4) {
        int32_t x = 0;
        // An empty row stops at the bitmap's width rather than reading past it, and then fails the
        // comparison below.
        while (x < bitmap.Width() && (bitmap.Row(y)[x] & 0xFFFFFF) == 0)
            ++x;
        starts.push_back(x);
    }
    ASSERT_EQ(int32_t(starts.size()), steps);
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts[i], int32_t(i));

    TCaretOptions noSlant;
    noSlant.ItalicCaret = false;
    // With the slant turned off an italic font gets the plain upright caret. The drawing flag is
    // left out because only the geometry is looked at.
    MakeCaretShape(noSlant, font, false, 0, g);
    EXPECT_EQ(g.Width, DefaultCaretWidth());
    EXPECT_EQ(g.HotX, 0);
}

// The bitmap holds the complement of the caret's colour, so that the exclusive-or blit that shows it
// gives that colour on white paper; the default (white) caret inverts the page, black on white. Typing
// over takes the overtype width and colour.
TEST_F(TCaretTest, TheCaretShowsItsColourOnWhitePaper)
{
    struct TCase {
        const char* Name;
        host::TColorRef Insert;
        host::TColorRef Overtype;
        uint32_t Flags;
        host::TColorRef Shown;
        int32_t Width;
    };
    // Red is 0x0000FF, its complement 0xFFFF00, and that exclusive-or white gives 0x0000FF again.
    // White cannot follow this rule: its complement is 0, which would change nothing on the
    // screen, so the bitmap holds white and the paper turns black. Each row gives the colour not
    // in use another value, so that taking the wrong one fails.
    const TCase cases[] = {
        {"the default caret inverts the page", 0xFFFFFF, 0x0000FF, 0, 0x000000, DefaultCaretWidth()},
        {"a red caret shows red", 0x0000FF, 0xFFFFFF, 0, 0x0000FF, DefaultCaretWidth()},
        {"a blue caret shows blue", 0xFF0000, 0xFFFFFF, 0, 0xFF0000, DefaultCaretWidth()},
        {"overtype takes its own colour and width", 0xFF0000, 0x00FF00, caretshape::Overtype, 0x00FF00, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCaretOptions options;
        options.ItalicCaret = false;
        options.InsertColor = c.Insert;
        options.OvertypeColor = c.Overtype;
        // Unlike the default width, so the width check can tell which of the two settings was
        // used.
        options.OvertypeWidth = 5;
        TCaretGeometry g;
        MakeCaretShape(options, FontOf(false), false, caretshape::Draw | c.Flags, g);
        EXPECT_EQ(g.Width, c.Width);
        const host::TDibSection& bitmap = CaretBitmap();
        const uint32_t paper = host::ColorToPixel(0xFFFFFF);
        EXPECT_EQ((bitmap.Row(g.Height / 2)[0] ^ paper) & 0xFFFFFF, host::ColorToPixel(c.Shown) & 0xFFFFFF);
    }
}

// Dots wider than the caret set the width of the whole shape, and the caret is centred between
// their edges. No drawing is asked for, only the geometry.
TEST_F(TCaretTest, ACaretNarrowerThanItsDotsIsCentredUnderThem)
{
    TCaretOptions options;
    options.Flags = 1;
    options.DotSize = 3;
    TCaretGeometry g;
    MakeCaretShape(options, FontOf(false), false, 0, g);
    const int32_t d = 12; // 3 x 2 + 5, made even like the 2-pixel caret
    // With the 2-pixel caret the hot spot is (12 - 2) / 2 = 5 pixels in. The dots add 11 rows
    // above and 11 below, one less than their size, so each overlaps the caret by a row, and the
    // hot spot lies 11 rows down at the caret's own top.
    EXPECT_EQ(g.Width, d);
    EXPECT_EQ(g.HotX, (d - DefaultCaretWidth()) / 2);
    EXPECT_EQ(g.HotY, d - 1);
    EXPECT_EQ(g.Height, FontOf(false).Height() + 2 * (d - 1));
}

TEST_F(TCaretTest, TheCaretRectangleGrowsFourteenSidewaysAndTwoUpAndDown)
{
    Paragraph(u"abc def");
    Paginate(*Doc, 0, 5);
    Doc->Select().Caret = {0, 3, 0, 0};
    // The typing format is filled in by hand because the caret takes its height from it; with the
    // same font and size as the text it must match FontOf(false).
    Doc->Select().TypingFormat = DefaultCharFormatRef();
    Doc->Select().TypingFormat[CharAttr::Font] = Font;
    Doc->Select().TypingFormat[CharAttr::Size] = 30;
    ASSERT_TRUE(ComputeCaretPoint(*Doc));
    const host::TPoint p = CaretPoint(*Doc);
    const TCaretGeometry g = CaretShape(*Doc);
    // The rectangle leaves room around the shape on all sides. For a point at 100, 50 and a shape
    // of 2 x 20 it runs from 86 to 116 across and from 48 to 72 down.
    EXPECT_EQ(CaretRect(*Doc),
              (host::TRect{p.X - 14, p.Y - 2, p.X - 14 + g.Width + 28, p.Y - 2 + g.Height + 4}));
    // The caret stands at the boundary before position 3, its top at the font's ascent above the baseline.
    TLine& line = *Doc->Paragraph(0)->GetLine(0);
    std::vector<int32_t> xs;
    // Fills in the zoomed x of every character boundary of the line, so entry 3 is the left edge
    // of the fourth character, where the caret stands.
    LineZoomedXs(line, xs);
    const TBox* box = TBox::From(line.Box);
    // Line positions count from inside the box's padding, so the padding is added before
    // converting to view pixels.
    const host::TPoint origin = box->PixelPointToView({box->PixelPadding.Left, box->PixelPadding.Top});
    EXPECT_EQ(p.X, origin.X + xs[3]);
    // The line's ascent is held in sixteenths of a pixel. Adding a sixteenth of it to the line's
    // top gives the baseline, and taking off the font's ascent gives the top of the caret.
    EXPECT_EQ(p.Y,
              origin.Y + Doc->View().TwipsToPixelsY(line.Top) + line.Ascent / 16 - FontOf(false).Ascent());
}

// The caret is put far down the document, then scrolled into view with placement 1. It must end up
// inside the view and no lower than its middle, for a first jump and for a second one from an
// already scrolled view.
TEST_F(TCaretTest, PlacementOneKeepsTheCaretAtOrAboveTheMiddle)
{
    for (int i = 0; i < 80; ++i)
        Paragraph(u"abc def");
    PaginateAll(*Doc);
    ArrangePages(*Doc);
    Doc->Select().TypingFormat = DefaultCharFormatRef();
    Doc->Select().TypingFormat[CharAttr::Font] = Font;
    Doc->Select().TypingFormat[CharAttr::Size] = 30;
    for (int32_t paragraph : {40, 70}) {
        Doc->Select().Caret = {paragraph, 0, 0, 0};
        ASSERT_TRUE(ComputeCaretPoint(*Doc));
        ScrollCaretIntoView(*Doc, 1);
        const host::TRect r = CaretRect(*Doc);
        EXPECT_GE(r.Top, Doc->View().ScrollOrigin().Y) << paragraph;
        // CaretRect is in document pixels, so the scroll origin is taken off before comparing with
        // half the view. The 4 extra pixels demand a small distance from the middle.
        EXPECT_LE(r.Bottom + 4 - Doc->View().ScrollOrigin().Y, Window().ViewHeight() / 2) << paragraph;
    }
}

// The target lies under a collapsed heading and beyond the pages laid out so far. One call has to
// open the heading, paginate far enough and fill in the position's page.
TEST_F(TCaretTest, MovingIntoACollapsedHeadingOpensItAndPaginatesInGrowingSteps)
{
    TPar& heading = Paragraph(u"titre");
    heading.Format().OutlineLevel = 0;
    for (int i = 0; i < 60; ++i)
        Paragraph(u"abc def").Format().OutlineLevel = 9;
    heading.Format().Collapsed = 1;
    // The heading is collapsed by writing to its format rather than through
    // ToggleHeadingCollapsed, so the stale flag must be set here for the layout to notice.
    Doc->SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
    Paginate(*Doc, 0, 0);
    // Makes sure of the starting point: paragraph 50 has no line placed in a box. Were it already
    // laid out, the checks below would prove nothing.
    ASSERT_EQ(Doc->Paragraph(50)->GetLineCount() > 0 && Doc->Paragraph(50)->GetLine(0)->Box != nullptr,
              false);
    TDocPosition position{50, 0, 0, 0};
    Painter.EnsureLayoutAtPosition(*Doc, position, false);
    EXPECT_EQ(heading.Format().Collapsed, 0);
    const TPar& target = *Doc->Paragraph(50);
    ASSERT_GT(target.GetLineCount(), 0);
    ASSERT_NE(target.GetLine(0)->Box, nullptr);
    const int32_t page = position.Page;
    EXPECT_EQ(page, TBox::From(target.GetLine(0)->Box)->Page->PageIndex);
    // Laid out in steps of 2, 4, 8 ... pages: never twice as far as needed.
    EXPECT_LE(DocLayout(*Doc).PageCount(), 2 * (page + 1) + 2);
    // Fails only if the whole document was paginated although the target lies in its first half,
    // which would mean that the steps were not used.
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::FullyPaginated) && page + 1 < DocLayout(*Doc).PageCount() / 2);
}

} // namespace

namespace {

// A shape that does not push the text aside can overlap lines outside the band being repainted, so
// copying the band alone is not enough. One such shape on the page must turn a fragment's repaint
// into one of the whole page.
TEST_F(TViewPainterTest, AShapeWithoutWrappingMakesAPartialRepaintWhole)
{
    for (int i = 0; i < 6; ++i)
        Paragraph(u"abc def");
    Painter.PaintView(*Doc, nullptr, nullptr);
    TShape* shape = Doc->Shapes().NewShape();
    shape->Props().WrapType = 3;
    // The shape has no anchor in the text, so the layout would not place it. The test gives it a
    // rectangle and adds it to the page itself, and takes it off again before the document is torn
    // down.
    shape->LaidOutRect = {200, 200, 800, 800};
    TPage& page = *DocLayout(*Doc).Page(0);
    page.Shapes.push_back(shape);
    Options.PicturePlaceholders = true; // a picture without data then paints a frame and its name
    Log.Clear();
    host::TDrawLog windowLog;
    Window().DeviceContext()->SetDrawLog(&windowLog);
    TCompoundFragment fragment;
    fragment.SetSingleRange(5, 0, 5, 3);
    Painter.PaintView(*Doc, nullptr, &fragment);
    Window().DeviceContext()->SetDrawLog(nullptr);
    page.Shapes.clear();
    int placeholders = 0;
    // Exactly one placeholder is expected: none would mean that the shape was left out, two that
    // it was painted again with a band.
    for (const host::TDrawRecord* run : Log.GlyphRuns())
        placeholders += run->Text == u"Image" ? 1 : 0;
    EXPECT_EQ(placeholders, 1) << "painted with the page";
    // The page may reach past the window, and a copy need not, so the page is cut to the window's
    // 800 x 600 first.
    const host::TRect pageRect = host::Intersect(PageRect(0), {0, 0, 800, 600});
    bool whole = false;
    for (const host::TDrawRecord& r : windowLog.Records)
        whole = whole || (r.Kind == host::TDrawKind::Blit && r.Rect.Top <= pageRect.Top &&
                          r.Rect.Bottom >= pageRect.Bottom);
    EXPECT_TRUE(whole) << "the whole page reaches the window";
}

} // namespace

namespace {

// The band follows the caret's line, which is lower than the minimum height, and has to grow
// equally above and below. The expected rows are computed from the layout and compared with the
// pixels at and just beyond the edges.
TEST_F(TViewPainterTest, ASpotlightBandGrowsEquallyToItsMinimumHeight)
{
    Paragraph(u"abc def");
    Paragraph(u"ghi jkl");
    Paginate(*Doc, 0, 5);
    Doc->Select().Caret = {1, 0, 0, 0};
    Doc->View().SetSpotlight(true);
    PaintSettings().SpotlightOptions = 0x10; // the strongest dimming
    PaintSettings().SpotlightMinHeight = 40;
    Painter.PaintView(*Doc, nullptr, nullptr);
    Doc->View().SetSpotlight(false);
    const TLine& line = *Doc->Paragraph(1)->GetLine(0);
    TBox* box = TBox::From(line.Box);
    const host::TPoint origin = box->PixelPointToView({box->PixelPadding.Left, box->PixelPadding.Top});
    // The natural band is the line plus one pixel above and one below, hence the -1 here and the
    // +2 in the next line.
    const int32_t top = origin.Y + Doc->View().TwipsToPixelsY(line.Top) - Doc->View().ScrollOrigin().Y - 1;
    const int32_t bottom = top + line.PixelHeight() + 2;
    // If the line were already 40 high the band would not grow, and the growth would go untested.
    ASSERT_LT(bottom - top, 40);
    // A natural band from 100 to 124 is 24 high, so it starts (24 - 40) / 2 = -8 pixels away, at
    // 92, and ends at 132. For an odd difference the division rounds towards zero: 25 rows give
    // -7, so the extra pixel goes below.
    const int32_t bandTop = top + (bottom - top - 40) / 2, bandBottom = bandTop + 40;
    // Plain paper right of the text inside the column: white inside the band, 85 outside it.
    const TBox* column = box->EnclosingColumn();
    ASSERT_NE(column, nullptr);
    // Three pixels inside the column's right edge, where this short line has no ink, so only paper
    // and dimming are seen.
    const int32_t x = column->PixelPointToView({0, 0}).X - Doc->View().ScrollOrigin().X +
                      (column->PixelBounds.Right - column->PixelBounds.Left) - 3;
    EXPECT_EQ(BitmapPixel(x, bandTop), 0xFFFFFFu);
    // The row at the band's bottom is itself still lit, so the first dimmed row is the one after
    // it.
    EXPECT_EQ(BitmapPixel(x, bandBottom), 0xFFFFFFu);
    // White dimmed at this strength is 2 x (255 + 255 + 255) / 18 = 85, which is 0x55 in each
    // channel.
    EXPECT_EQ(BitmapPixel(x, bandTop - 1), 0x555555u);
    EXPECT_EQ(BitmapPixel(x, bandBottom + 1), 0x555555u);
}

} // namespace

namespace {

// Caret, selection, scroll position and marks are all given values that the preview has to change,
// so that each check after the end shows a real restoration.
TEST_F(TViewPainterTest, LeavingAPanelPreviewRestoresOriginCaretSelectionAndMarks)
{
    for (int i = 0; i < 80; ++i)
        Paragraph(u"abc def");
    PaginateAll(*Doc);
    ArrangePages(*Doc);
    Doc->Select().TypingFormat = DefaultCharFormatRef();
    Doc->Select().TypingFormat[CharAttr::Font] = Font;
    Doc->Select().TypingFormat[CharAttr::Size] = 30;
    Doc->Select().Caret = {1, 2, 0, 0};
    Doc->Select().SetSelection(1, 1, 1, 3, 1);
    Doc->View().ScrollTo({0, 40});
    const host::TPoint origin = Doc->View().ScrollOrigin();
    ASSERT_EQ(Doc->Select().Ranges().GetCount(), 1);

    // Paragraph 70 is far below the starting view, so showing the item has to scroll.
    TDocRange item;
    item.Start = {70, 0, 0, 0};
    item.End = {70, 3, 0, 0};
    // Starting only puts the preview in stage 1; caret, selection and view move with the first
    // step.
    StartPanelPreview(*Doc, nullptr, item, true);
    EXPECT_EQ(PanelPreviewStage(*Doc), 1);
    StepPanelPreview(*Doc);
    EXPECT_EQ(PanelPreviewStage(*Doc), 2);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 70);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 70);
    EXPECT_NE(Doc->View().ScrollOrigin().Y, origin.Y) << "the item is scrolled into view";
    EXPECT_TRUE(PaintSettings().ShowMarks) << "marks wanted";
    // Stepping goes round in a cycle, so five further steps come back to stage 2 with the preview
    // still running.
    for (int step = 0; step < 5; ++step)
        StepPanelPreview(*Doc);
    EXPECT_EQ(PanelPreviewStage(*Doc), 2) << "a cycle of five steps";

    // Ends the preview in the middle of its cycle, so the saved state must be restorable from
    // there too.
    EndPanelPreview(*Doc);
    EXPECT_EQ(PanelPreviewStage(*Doc), 0);
    EXPECT_EQ(Doc->View().ScrollOrigin(), origin);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1);
    EXPECT_EQ(Doc->Select().Caret.Offset, 2);
    ASSERT_EQ(Doc->Select().Ranges().GetCount(), 1);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Offset, 1);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).End.Offset, 3);
    EXPECT_FALSE(PaintSettings().ShowMarks);
}

} // namespace

namespace {

// Collapsing hides what follows a heading up to the next one of the same level. The test works
// through the public calls only and does not paginate again itself, so both calls must bring the
// layout up to date.
TEST_F(TViewPainterTest, CollapsingAHeadingTakesItsTextOutOfThePagesAndExpandingPutsItBack)
{
    TPar& heading = Paragraph(u"titre");
    heading.Format().OutlineLevel = 0;
    for (int i = 0; i < 5; ++i)
        Paragraph(u"abc def").Format().OutlineLevel = 9;
    TPar& next = Paragraph(u"suite");
    next.Format().OutlineLevel = 0;
    Paginate(*Doc, 0, 5);
    // Tells whether a paragraph stands on a page: it has a line, and that line lies in a box. The
    // count is asked first because a hidden paragraph may have no line to fetch.
    auto placed = [&](int32_t p) {
        const TPar& par = *Doc->Paragraph(p);
        return par.GetLineCount() > 0 && par.GetLine(0)->Box != nullptr;
    };
    ASSERT_TRUE(placed(3));
    ToggleHeadingCollapsed(*Doc, {0, 0, 0, 0});
    EXPECT_EQ(heading.Format().Collapsed, 1);
    EXPECT_FALSE(placed(3));
    EXPECT_TRUE(placed(6)) << "the next heading of the same level stays";
    TCompoundFragment inside;
    // A fragment inside the hidden text. The heading above it has to be found from there, and the
    // result says whether anything was opened.
    inside.SetSingleRange(3, 0, 3, 2);
    EXPECT_TRUE(ExpandCollapsedAround(*Doc, inside));
    EXPECT_EQ(heading.Format().Collapsed, 0);
    EXPECT_TRUE(placed(3));
    EXPECT_FALSE(ExpandCollapsedAround(*Doc, inside)) << "nothing left to open";
}

} // namespace

namespace {

/// A split document of 80 numbered paragraphs ("p0" ...), the live view at the top.
struct TSplitViewTest : TViewPainterTest {
    // The base must run first, since it makes the document. The split is still off afterwards;
    // each test of this fixture turns it on with ToggleSplitView, which then saves the state set
    // here.
    void SetUp() override
    {
        TViewPainterTest::SetUp();
        for (int i = 0; i < 80; ++i) {
            const std::string text = "p" + std::to_string(i);
            // Copies char by char into UTF-16 units, which is right only because the text is plain
            // ASCII.
            Paragraph(std::u16string(text.begin(), text.end()));
        }
        PaginateAll(*Doc);
        ArrangePages(*Doc);
        // A caret, a selection and an origin that differ from the defaults, so the tests can
        // recognise this state when it turns up in the other pane.
        Doc->Select().Caret = {1, 1, 0, 0};
        Doc->Select().SetSelection(1, 0, 1, 2, 1);
        Doc->View().ScrollTo({0, 10});
    }

    // The document's split state, the same object the painter changes, so the tests both read it
    // and set it.
    TSplitView& Split() { return DocSplitView(*Doc); }

    /// The texts of the glyph runs a log holds.
    static std::vector<std::u16string> Texts(const host::TDrawLog& log)
    {
        std::vector<std::u16string> texts;
        for (const host::TDrawRecord* run : log.GlyphRuns())
            texts.push_back(run->Text);
        return texts;
    }
    static bool Holds(const std::vector<std::u16string>& texts, std::u16string_view text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// A pure computation on rectangles that needs no document. Each orientation is tried with either
// pane live.
TEST(SplitPaneAreas, TheFirstPaneTakesItsShareOfWhatTheSplitterLeaves)
{
    struct TCase {
        TSplitOrientation Orientation;
        uint8_t LivePane;
        host::TRect Live, Splitter, Other;
    };
    // 804 x 604 with a 4-pixel splitter: 800 or 600 pixels shared, the first pane a quarter.
    const TCase cases[] = {
        {TSplitOrientation::Stacked, 0, {0, 0, 804, 150}, {0, 150, 804, 154}, {0, 154, 804, 604}},
        {TSplitOrientation::Stacked, 1, {0, 154, 804, 604}, {0, 150, 804, 154}, {0, 0, 804, 150}},
        {TSplitOrientation::SideBySide, 0, {0, 0, 200, 604}, {200, 0, 204, 604}, {204, 0, 804, 604}},
        {TSplitOrientation::SideBySide, 1, {204, 0, 804, 604}, {200, 0, 204, 604}, {0, 0, 200, 604}},
    };
    for (const TCase& c : cases) {
        TSplitView split;
        split.On = true;
        split.Orientation = c.Orientation;
        split.LivePane = c.LivePane;
        // The position is in ten-thousandths: 2500 is a quarter, so stacked panes get 600 x 2500 /
        // 10000 = 150 and 450 rows. The share belongs to the first pane on the screen, whichever
        // is live; the live pane only decides which rectangle is reported under which name.
        split.Position = 2500;
        const TSplitPaneAreas areas = SplitPaneAreas(split, {0, 0, 804, 604}, 4);
        const std::string what =
            std::to_string(static_cast<int>(c.Orientation)) + "/" + std::to_string(c.LivePane);
        EXPECT_EQ(areas.Live, c.Live) << what;
        EXPECT_EQ(areas.Splitter, c.Splitter) << what;
        EXPECT_EQ(areas.Other, c.Other) << what;
    }
    TSplitView off;
    off.Position = 2500;
    EXPECT_EQ(SplitPaneAreas(off, {0, 0, 804, 604}, 4).Live, (host::TRect{0, 0, 804, 604}))
        << "no split: one pane";
}

// Turning the split on saves the current view as the other pane and paints that pane's bitmap at
// once. To do so the painter exchanges the panes for a moment, so the test also checks that
// nothing of the exchange is left.
TEST_F(TSplitViewTest, TurningTheSplitOnKeepsTheViewAsTheOtherPaneAndPaintsItsPicture)
{
    SplitOptions().Orientation = TSplitOrientation::SideBySide;
    const int depth = Doc->FlagStackDepth();
    Painter.ToggleSplitView(*Doc);
    // The options are shared by the whole program and are put back as soon as they have been used.
    SplitOptions() = TSplitOptions();
    EXPECT_TRUE(Painter.IsSplitViewOn(*Doc));
    EXPECT_EQ(Split().Orientation, TSplitOrientation::SideBySide) << "from the option";
    EXPECT_EQ(Split().Other.Caret.Paragraph, 1);
    // The saved origin keeps the vertical scroll but starts at the left edge.
    EXPECT_EQ(Split().Other.Origin, (host::TPoint{0, Doc->View().ScrollOrigin().Y}));
    ASSERT_TRUE(Split().Other.Selection);
    EXPECT_EQ(Split().Other.Selection->GetRange(0).End.Offset, 2);
    ASSERT_TRUE(Split().PaneBitmap && Split().PaneBitmap->Bits());
    EXPECT_FALSE(PaintingOtherPane());
    EXPECT_EQ(Doc->FlagStackDepth(), depth);
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::NoViewPainting));
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::OtherPaneStale));
    EXPECT_EQ(Split().LivePane, 0) << "the live pane is back";

    // Closing also frees the other pane's bitmap.
    Painter.CloseSplitView(*Doc);
    EXPECT_FALSE(Painter.IsSplitViewOn(*Doc));
    EXPECT_FALSE(Split().PaneBitmap);
    Painter.CloseSplitView(*Doc);
    EXPECT_FALSE(Painter.IsSplitViewOn(*Doc)) << "closing a closed split leaves it closed";
}

// The live view is moved to the end while the other pane still holds the state saved at the top.
// Painting one must not disturb the other, which is shown by the texts in two separate logs.
TEST_F(TSplitViewTest, TheOtherPaneIsPaintedFromItsOwnOriginAndTheLiveStateStays)
{
    Painter.ToggleSplitView(*Doc);
    Doc->Select().Caret = {70, 1, 0, 0};
    Doc->Select().SetSelection(70, 0, 70, 1, 1);
    Doc->View().ScrollTo({0, DocLayout(*Doc).Page(DocLayout(*Doc).PageCount() - 1)->PixelBounds.Top});
    const host::TPoint live = Doc->View().ScrollOrigin();
    // Makes sure that the two origins really differ; otherwise both panes would show the same
    // paragraphs.
    ASSERT_GT(live.Y, 100);

    host::TDrawLog paneLog;
    // The other pane has a bitmap of its own, so it needs its own log. That log is a local and is
    // detached right after the paint.
    Split().PaneBitmap->DC().SetDrawLog(&paneLog);
    Log.Clear();
    Painter.PaintInactivePane(*Doc);
    Split().PaneBitmap->DC().SetDrawLog(nullptr);
    const auto pane = Texts(paneLog);
    EXPECT_TRUE(Holds(pane, u"p1")) << "the other pane shows the top";
    EXPECT_FALSE(Holds(pane, u"p79"));
    EXPECT_EQ(Log.GlyphRuns().size(), 0u) << "the live bitmap is left alone";
    EXPECT_EQ(Doc->View().ScrollOrigin(), live);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 70);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 70);

    Log.Clear();
    Painter.PaintView(*Doc, nullptr, nullptr);
    EXPECT_TRUE(Holds(Texts(Log), u"p79")) << "the live pane paints its own origin";
    EXPECT_FALSE(Holds(Texts(Log), u"p1"));
}

// With false the switch exchanges everything: caret, selection and origin. With true only the
// views change places, and the caret and selection stay with the live view.
TEST_F(TSplitViewTest, SwitchingPanesExchangesTheLiveAndTheSavedState)
{
    Painter.ToggleSplitView(*Doc);
    const host::TPoint top = Doc->View().ScrollOrigin();
    Doc->Select().Caret = {70, 1, 0, 0};
    Doc->Select().SetSelection(70, 0, 70, 1, 1);
    Doc->View().ScrollTo({0, top.Y + 300});
    const host::TPoint below = Doc->View().ScrollOrigin();

    Painter.SwitchSplitViewPane(*Doc, false);
    EXPECT_EQ(Split().LivePane, 1);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 1);
    EXPECT_EQ(Doc->View().ScrollOrigin(), top);
    EXPECT_EQ(Split().Other.Caret.Paragraph, 70);
    EXPECT_EQ(Split().Other.Origin, below);
    EXPECT_FALSE(PaintingOtherPane());

    // Goes back to the lower origin while the caret remains in paragraph 1, although the saved
    // state holds paragraph 70.
    Painter.SwitchSplitViewPane(*Doc, true);
    EXPECT_EQ(Split().LivePane, 0);
    EXPECT_EQ(Doc->View().ScrollOrigin(), below);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1) << "the selection and caret were kept";
}

TEST_F(TSplitViewTest, SwappingMovesTheAreasAndDimmingDarkensTheOtherPane)
{
    Painter.ToggleSplitView(*Doc);
    Split().Position = 3000;
    Painter.SwapSplitPanes(*Doc);
    // Swapping moves the live pane to the other side without changing its size: 3000 of 10000 for
    // the first pane becomes 10000 - 3000 = 7000, which leaves the live pane, now second, its
    // 3000.
    EXPECT_EQ(Split().Position, 7000);
    EXPECT_EQ(Split().LivePane, 1);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1) << "the live view keeps its state";

    PaintSettings().DimInactivePane = true;
    Painter.PaintInactivePane(*Doc);
    TServiceBitmap& pane = *Split().PaneBitmap;
    const TSplitPaneAreas areas = SplitPaneAreas(Split(), Window().PageArea());
    // Both panes still have the same origin here, so the live view's page rectangle is valid for
    // the other pane's bitmap too.
    const host::TRect page = PageRect(0);
    ASSERT_LT(page.Left + 2, areas.Other.Right);
    const auto at = [&](int32_t x, int32_t y) {
        return pane.Bits()[size_t(y) * size_t(pane.Width()) + size_t(x)];
    };
    const uint32_t paper = host::ColorToPixel(ColorManager().UserPalette().Color(ColorEntry::PageBackground));
    const uint32_t dimmed = at(page.Left + 2, areas.Other.Top + 2) & 0xFFFFFF;
    // Each channel is scaled by 10 / 12 in integers, so 255 becomes 2550 / 12 = 212.
    EXPECT_EQ(dimmed >> 16 & 0xFF, (paper >> 16 & 0xFF) * 10 / 12);
    EXPECT_EQ(dimmed & 0xFF, (paper & 0xFF) * 10 / 12);
    // The bitmap uses the coordinates of the whole page area, so it can be read under the live
    // pane too. This is done only if the page reaches that far, and there the paper must not be
    // dimmed.
    if (areas.Live.Top + 2 < page.Bottom) {
        EXPECT_EQ(at(page.Left + 2, areas.Live.Top + 2) & 0xFFFFFF, paper & 0xFFFFFF)
            << "outside the other pane";
    }
}

// While the other pane is painted its state stands in for the live one, so an exception at that
// point would leave the document with the wrong caret and origin unless both are put back on the
// way out.
TEST_F(TSplitViewTest, AnAbortWhileTheOtherPaneIsPaintedPutsTheLiveStateBack)
{
    Painter.ToggleSplitView(*Doc);
    Doc->Select().Caret = {70, 1, 0, 0};
    Doc->View().ScrollTo({0, 300});
    const host::TPoint live = Doc->View().ScrollOrigin();
    const int depth = Doc->FlagStackDepth();
    Window().OnNote = [&](const std::string& what) {
        if (what == "erase tracking")
            throw host::EAbort();
    };
    EXPECT_THROW(Painter.PaintInactivePane(*Doc), host::EAbort);
    Window().OnNote = nullptr;
    EXPECT_EQ(Doc->FlagStackDepth(), depth);
    EXPECT_FALSE(PaintingOtherPane());
    EXPECT_EQ(Split().LivePane, 0);
    EXPECT_EQ(Doc->View().ScrollOrigin(), live);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 70);
    Log.Clear();
    // A normal paint must land in the fixture's bitmap again, which shows that the painter no
    // longer draws into the other pane's.
    Painter.PaintView(*Doc, nullptr, nullptr);
    EXPECT_GT(Log.GlyphRuns().size(), 0u) << "the live view paints into its own bitmap again";
}

} // namespace

namespace {

// Each case asks for a redraw, tries one tick too early, then at the due tick, and once more much
// later. Scheduling takes the time as an argument, so the test needs no waiting.
TEST_F(TViewPainterTest, ADeferredRedrawRunsOnceWhenItsDelayHasPassedAcrossATickWrap)
{
    Paragraph(u"abc");
    struct TCase {
        int32_t AskedAt, Delay, Early, Due;
    };
    // In the second row 0x7FFFFFF0 + 100 is 0x80000054; keeping 31 bits gives 0x54, so the redraw
    // is due at a number far smaller than the one it was asked at. A plain comparison of the two
    // would run it at once.
    const TCase cases[] = {
        {1000, 100, 1099, 1100},
        {0x7FFFFFF0, 100, 0x53, 0x54}, // the tick count wraps at 31 bits
        {500, 0, -1, 500},             // the next idle moment
    };
    for (const TCase& c : cases) {
        Painter.ScheduleRedraw(*Doc, c.Delay, c.AskedAt);
        const int32_t before = Painter.PaintCount;
        // A negative value stands for no early try, because a redraw without delay is due from the
        // moment it is asked for.
        if (c.Early >= 0) {
            EXPECT_FALSE(Painter.RunDueRedraw(*Doc, c.Early)) << c.AskedAt;
            EXPECT_EQ(Painter.PaintCount, before);
        }
        EXPECT_TRUE(Painter.RunDueRedraw(*Doc, c.Due)) << c.AskedAt;
        EXPECT_EQ(Painter.PaintCount, before + 1);
        EXPECT_FALSE(Painter.RunDueRedraw(*Doc, c.Due + 1000)) << "once";
    }
}

} // namespace

namespace {

// The same view is painted without and with the spotlight, so that each pixel can be compared with
// its own undimmed value rather than a fixed colour.
TEST_F(TViewPainterTest, TheSpotlightBandSpansItsColumnOrTheWholeWidthAcrossATable)
{
    Paragraph(u"abc def");
    Paragraph(u"ghi jkl");
    AddTable(*Doc, 1, 1);
    Paragraph(u"fin");
    Paginate(*Doc, 0, 5);
    Doc->Select().Caret = {1, 0, 0, 0};
    Painter.PaintView(*Doc, nullptr, nullptr);
    // A copy, since the next paint overwrites the bitmap.
    std::vector<uint32_t> unlit(Bitmap.Bits(),
                                Bitmap.Bits() + size_t(Bitmap.Width()) * size_t(Bitmap.Height()));
    // "Très forte": each channel 2 x (r + g + b) / 18 of the pixel as painted.
    auto dimmed = [&](int32_t x, int32_t y) {
        const uint32_t p = unlit[size_t(y) * size_t(Bitmap.Width()) + size_t(x)];
        const uint32_t grey = 2 * (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 18;
        return (grey << 16) | (grey << 8) | grey;
    };
    auto asPainted = [&](int32_t x, int32_t y) {
        return unlit[size_t(y) * size_t(Bitmap.Width()) + size_t(x)] & 0xFFFFFF;
    };
    Doc->View().SetSpotlight(true);
    PaintSettings().SpotlightOptions = 0x10;
    Painter.PaintView(*Doc, nullptr, nullptr);
    const TLine& line = *Doc->Paragraph(1)->GetLine(0);
    TBox* box = TBox::From(line.Box);
    const TBox* column = box->EnclosingColumn();
    ASSERT_NE(column, nullptr);
    const int32_t columnLeft = column->PixelPointToView({0, 0}).X - Doc->View().ScrollOrigin().X;
    const int32_t columnRight = columnLeft + (column->PixelBounds.Right - column->PixelBounds.Left);
    // One pixel below the top of the caret's line, so the row is inside the band whatever the
    // line's height.
    const int32_t y = box->PixelPointToView({0, box->PixelPadding.Top}).Y - Doc->View().ScrollOrigin().Y +
                      Doc->View().TwipsToPixelsY(line.Top) + 1;
    EXPECT_EQ(BitmapPixel(columnRight - 2, y), asPainted(columnRight - 2, y)) << "lit inside the column";
    EXPECT_EQ(BitmapPixel(columnRight + 5, y), dimmed(columnRight + 5, y))
        << "the margin beside the line is dimmed";
    EXPECT_EQ(BitmapPixel(columnLeft - 5, y), dimmed(columnLeft - 5, y));
    // Guards the two checks above: on a pixel that dimming left unchanged they would hold without
    // any spotlight.
    EXPECT_NE(dimmed(columnRight + 5, y), asPainted(columnRight + 5, y));

    // A selection from the text into the table: the band runs across the whole page area.
    Doc->Select().SetSelection(1, 0, 2, 1, 1);
    // Without a selection the band would follow the caret's line as before, and the checks below
    // would say nothing about tables.
    ASSERT_TRUE(Doc->Select().HasSelection());
    Painter.PaintView(*Doc, nullptr, nullptr);
    EXPECT_EQ(BitmapPixel(columnRight + 5, y), asPainted(columnRight + 5, y));
    EXPECT_EQ(BitmapPixel(columnLeft - 5, y), asPainted(columnLeft - 5, y));
    Doc->View().SetSpotlight(false);
}

/// A picture that fails while it is drawn, as a JPEG that turns out damaged when decoded.
class TAbortingPicture final : public TLoadedPicture {
public:
    host::TSize PixelSize() const override { return {10, 10}; }
    // 10 x 10 pixels at 4 bytes each, in agreement with PixelSize.
    int64_t MemorySize() const override { return 400; }
    void Paint(host::TDeviceContext&, const host::TRect&, bool) override { throw host::EAbort(); }
    std::unique_ptr<host::TDibSection> CreateBitmap(host::TSize) override { return nullptr; }
};

// Hands out a failing picture whatever the data, and counts the requests so the test can tell a
// picture that failed from one that was not tried.
class TAbortingPictures final : public TPictureServices {
public:
    std::unique_ptr<TLoadedPicture> LoadPicture(TPictureKind, const std::vector<uint8_t>&) override
    {
        ++Loads;
        return std::make_unique<TAbortingPicture>();
    }
    int Loads = 0;
};

// Unlike an abort of the paint itself, a failing picture must not end it: PaintView returns
// normally, the text is still drawn, and the clips, flags and pass bits are as they were before.
TEST_F(TViewPainterTest, APictureAbortingMidPaintLeavesItsPlaceEmptyAndClosesEveryBracket)
{
    TAbortingPictures pictures;
    model::Services().Install(&pictures);
    // mkdtemp writes the name it chose over the six X characters, so it needs a writable buffer
    // that ends in them.
    std::string pattern = (std::filesystem::temp_directory_path() / "crvabortXXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    TFakePlatform platform;
    platform.Temp = host::Utf8ToUtf16(folder + "/");
    for (int i = 0; i < 4; ++i)
        Paragraph(u"abc def");
    // A first paint lays out the page, so that the shape can be put on it below.
    Painter.PaintView(*Doc, nullptr, nullptr);
    TShape* shape = Doc->Shapes().NewShape();
    // The content does not matter, since the installed service does not look at it.
    const uint8_t bytes[] = {0xFF, 0xD8, 0xFF};
    ASSERT_TRUE(shape->Picture().AttachFile(u"", bytes, sizeof bytes, false));
    shape->Picture().SetKind(TPictureKind::Jpeg);
    shape->LaidOutRect = {200, 200, 800, 800};
    TPage& page = *DocLayout(*Doc).Page(0);
    page.Shapes.push_back(shape);
    const int depth = Doc->FlagStackDepth();
    const host::TRect bitmapClip = Bitmap.ClipRect;
    Log.Clear();
    const int32_t paints = Painter.PaintCount;
    EXPECT_NO_THROW(Painter.PaintView(*Doc, nullptr, nullptr));
    EXPECT_EQ(pictures.Loads, 1) << "the picture was drawn and failed";
    EXPECT_EQ(Log.GlyphRuns().size(), 4u) << "the text after the picture is painted";
    EXPECT_FALSE(Painter.IsPainting());
    EXPECT_EQ(Doc->FlagStackDepth(), depth);
    EXPECT_EQ(DocPaint(*Doc).PassBits, 0);
    EXPECT_FALSE(DocPaint(*Doc).Invalid.has_value());
    EXPECT_EQ(Bitmap.ClipRect, bitmapClip);
    host::TRegion clip;
    EXPECT_FALSE(Window().DeviceContext()->GetClipRegion(clip));
    EXPECT_FALSE(Bitmap.DC().GetClipRegion(clip));
    // Its place is left as the page was: white paper.
    const host::TRect pageRect = PageRect(0);
    // 500 twips is the centre of the shape's 200 to 800 in both directions.
    EXPECT_EQ(BitmapPixel(pageRect.Left + Doc->View().TwipsToPixelsX(500),
                          pageRect.Top + Doc->View().TwipsToPixelsY(500)),
              0xFFFFFFu);
    Log.Clear();
    Painter.PaintView(*Doc, nullptr, nullptr);
    EXPECT_EQ(Painter.PaintCount, paints + 2) << "the next paint runs";
    EXPECT_EQ(Log.GlyphRuns().size(), 4u);
    page.Shapes.clear();
    model::Services().Uninstall(&pictures);
    // The document goes before its folder is deleted. TearDown resets the pointer again, which
    // does nothing on an empty one.
    Doc.reset();
    std::filesystem::remove_all(folder);
}

/// A printer that cannot reach an inch at the left and right of the paper.
class TInchPrinter final : public TPrinterMargins {
public:
    // Reports 1440 twips, one inch, at the left and right and nothing above and below, and
    // remembers the paper size it was asked about.
    bool UnprintableMargins(int32_t width, int32_t height, host::TRect& margins) override
    {
        Asked = {width, height};
        margins = {1440, 0, 1440, 0};
        return true;
    }
    std::pair<int32_t, int32_t> Asked{};
};

TEST_F(TViewPainterTest, PrintPreviewLeavesOutWhatTheDefaultPrinterCannotReach)
{
    // The left margin is cut to 100 twips so that the text starts inside the first inch of paper.
    // The text width follows: 6000 - 100 - 1000 = 4900.
    TPageParams& p = Doc->Sections().At(0)->PageParams;
    p.LeftMargin = 100;
    p.TextWidth = 4900;
    Doc->View().UpdatePageGeometry();
    Paragraph(u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    Doc->View().SetPrintPreview(true);
    // Paints the view and counts the pixels that are not white along the first line, from the
    // page's edge to one pixel short of an inch, so that rounding at the limit does not matter.
    auto inkLeftOfAnInch = [&] {
        Painter.PaintView(*Doc, nullptr, nullptr);
        const host::TRect page = PageRect(0);
        const TLine& line = *Doc->Paragraph(0)->GetLine(0);
        const TBox* box = TBox::From(line.Box);
        const int32_t top =
            box->PixelPointToView({0, box->PixelPadding.Top}).Y - Doc->View().ScrollOrigin().Y;
        int ink = 0;
        for (int32_t y = top; y < top + line.PixelHeight(); ++y)
            for (int32_t x = page.Left; x < page.Left + Doc->View().TwipsToPixelsX(1440) - 1; ++x)
                ink += BitmapPixel(x, y) != 0xFFFFFFu;
        return ink;
    };
    EXPECT_GT(inkLeftOfAnInch(), 0) << "no printer: the whole page shows";
    TInchPrinter printer;
    layout::Services().Install(&printer);
    EXPECT_EQ(inkLeftOfAnInch(), 0);
    EXPECT_EQ(printer.Asked, std::make_pair(6000, 6000)) << "asked for the section's paper";
    // The printer stays installed, so the ink that comes back is due to leaving print preview
    // alone.
    Doc->View().SetPrintPreview(false);
    EXPECT_GT(inkLeftOfAnInch(), 0) << "outside print preview the margins do not count";
    layout::Services().Uninstall(&printer);
}

/// The first table box of a page's subtree.
TTableBox* FirstTableBox(TBox& box)
{
    // The search goes depth first and tests a box before its children, so an outer table is found
    // before one nested in it. The kind decides whether the cast is valid, and a subtree without a
    // table gives null.
    if (box.Kind == TBoxKind::Table)
        return static_cast<TTableBox*>(&box);
    for (TBox* child : box.Children())
        if (TTableBox* found = FirstTableBox(*child))
            return found;
    return nullptr;
}

// The paint reads the window's table state, so the test changes that state between paints and
// looks for red pixels at places computed from the layout. Each stage adds to the one before.
TEST_F(TViewPainterTest, TheCurrentTableShowsItsHandlesAndADraggedBorderItsDoubleLine)
{
    Paragraph(u"avant");
    const std::vector<TTableRow*> rows = AddTable(*Doc, 2, 2);
    Paragraph(u"après");
    Painter.PaintView(*Doc, nullptr, nullptr);
    TTableBox* table = FirstTableBox(*DocLayout(*Doc).Page(0));
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->MoveHandle.IsEmpty());
    ASSERT_FALSE(table->SizeHandle.IsEmpty());
    const uint32_t red = host::ColorToPixel(ColorManager().AdaptToPageColor(graphics::TestRed)) & 0xFFFFFF;
    const host::TRect page = PageRect(0);
    // The handles are given relative to the table. Their corners are taken to page pixels and then
    // moved by the page's place in the view.
    auto onWindow = [&](const host::TRect& r) {
        const host::TPoint a = table->PixelPointToPage({r.Left, r.Top});
        const host::TPoint z = table->PixelPointToPage({r.Right, r.Bottom});
        return host::TRect{a.X + page.Left, a.Y + page.Top, z.X + page.Left, z.Y + page.Top};
    };
    const host::TRect move = onWindow(table->MoveHandle);
    const host::TRect size = onWindow(table->SizeHandle);
    EXPECT_NE(BitmapPixel(move.Left, move.Top), red) << "no current table: no handles";

    Window().Table.CurrentTable = table;
    Painter.PaintView(*Doc, nullptr, nullptr);
    EXPECT_EQ(BitmapPixel(move.Left, move.Top), red);
    // The right and bottom edges of a rectangle are exclusive, so its last pixel is one less each
    // way.
    EXPECT_EQ(BitmapPixel(move.Right - 1, move.Bottom - 1), red);
    EXPECT_EQ(BitmapPixel((move.Left + move.Right) / 2, (move.Top + move.Bottom) / 2), red)
        << "the bar through the middle";
    EXPECT_EQ(BitmapPixel(size.Left, size.Top), red);

    // A row border dragged: the handle is framed and a double line runs right of it along the row.
    const int32_t lw = LineWidth();
    const int32_t s = ScaleFrom96DPI(20);
    Window().Table.DragKind = 1;
    // The dragged handle is in document pixels, so the scroll origin is taken off below to find it
    // in the bitmap.
    Window().Table.DragRect = {20, 300, 20 + s, 300 + s};
    Window().Table.DraggedRow = rows[0];
    const uint32_t paper =
        host::ColorToPixel(ColorManager().ActivePalette().Color(ColorEntry::PageBackground)) & 0xFFFFFF;
    Painter.PaintView(*Doc, nullptr, nullptr);
    const host::TPoint S = Doc->View().ScrollOrigin();
    const host::TRect D{20 - S.X, 300 - S.Y, 20 + s - S.X, 300 + s - S.Y};
    EXPECT_EQ(BitmapPixel(D.Left, D.Top), red);
    EXPECT_EQ(BitmapPixel(D.Left + s / 2, D.Top + s / 2), red) << "the plus sign";
    EXPECT_EQ(BitmapPixel(D.Left + 2 * lw + 1, D.Top + 2 * lw + 1), paper);
    const int32_t middle = (D.Top + D.Bottom) / 2;
    const int32_t x = D.Right + 4;
    std::vector<uint32_t> across;
    // Sorts the pixels across the line into red, paper and anything else. With a line width of 1
    // it looks at 8 rows, and 4 must be red: two lines of 2 rows each.
    for (int32_t y = middle - 3 * lw - 1; y <= middle + 3 * lw; ++y)
        across.push_back(BitmapPixel(x, y) == red ? 1u : BitmapPixel(x, y) == paper ? 0u : 2u);
    EXPECT_EQ(std::count(across.begin(), across.end(), 1u), 4 * lw) << "two red lines";
    // The row has two cells of 1000 twips, so the line ends 2000 twips to the right of the handle.
    const int32_t end = D.Right + Doc->View().TwipsToPixelsX(2000);
    EXPECT_EQ(BitmapPixel(end - 1, middle - 2 * lw), red) << "to the row's right edge";
    EXPECT_NE(BitmapPixel(end + 2, middle - 2 * lw), red);

    // A cell that continues a vertical merge interrupts the line.
    rows[0]->Record.Cells[0].Merged = 1;
    Painter.PaintView(*Doc, nullptr, nullptr);
    EXPECT_NE(BitmapPixel(x, middle - 2 * lw), red);
    // The second cell is not merged, so the line resumes past its left edge at 1000 twips.
    EXPECT_EQ(BitmapPixel(D.Right + Doc->View().TwipsToPixelsX(1000) + 3, middle - 2 * lw), red);
    rows[0]->Record.Cells[0].Merged = 0;

    // A column border dragged: vertical double lines over the cells whose edge it is.
    Window().Table.DragKind = 2;
    Window().Table.DraggedRow = nullptr;
    // The edge at 1000 twips is the border between the two cells, so both rows have a cell that
    // ends there.
    Window().Table.DraggedEdge = 1000;
    Painter.PaintView(*Doc, nullptr, nullptr);
    TCellBox* cell = nullptr;
    for (TBox* child : table->Children())
        if (child->Kind == TBoxKind::Cell && static_cast<TCellBox*>(child)->IsRealCell()) {
            cell = static_cast<TCellBox*>(child);
            break;
        }
    ASSERT_NE(cell, nullptr);
    const int32_t cellMiddle =
        cell->PixelPointToView({0, 0}).Y - S.Y + (cell->PixelBounds.Bottom - cell->PixelBounds.Top) / 2;
    // The vertical lines run through the middle of the drag handle, not at the edge's own position
    // in the table.
    const int32_t lineX = D.Left + s / 2;
    int redColumns = 0;
    for (int32_t cx = lineX - 3 * lw - 1; cx <= lineX + 3 * lw; ++cx)
        redColumns += BitmapPixel(cx, cellMiddle) == red;
    EXPECT_EQ(redColumns, 4 * lw);
    // The state points to a box and a row of this document, so it is cleared before the document
    // goes.
    Window().Table = {};
}

// The marker appears when the shape is selected. The view is painted before and after, and within
// the marker and a rim of two pixels around it each pixel must be either unchanged or exactly
// inverted.
TEST_F(TViewPainterTest, TheAnchorMarkerIsInvertedBesideTheAnchorLine)
{
    Paragraph(u"abc");
    TPar& par = AddParagraph(*Doc);
    TShape* shape = Doc->Shapes().NewShape();
    shape->Props().WrapType = 2;
    shape->Props().Rect = host::TRect{2000, 0, 3000, 600};
    TField* anchor = Doc->Fields().NewField();
    anchor->Kind = ObjectKind::ShapeAnchor;
    anchor->Shape = shape;
    // The anchor is a field that opens and closes without content before the text. Paragraph()
    // cannot build that, so its renumbering and its stale flag are repeated below.
    TParBuilder(par)
        .Attr(CharAttr::Font, Font)
        .Attr(CharAttr::Size, 30)
        .Open(*anchor)
        .Close(*anchor)
        .Text(u"def")
        .End();
    for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
        Doc->Paragraph(i)->SetIndex(i);
    Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
    Painter.PaintView(*Doc, nullptr, nullptr);
    std::vector<uint32_t> before(Bitmap.Bits(),
                                 Bitmap.Bits() + size_t(Bitmap.Width()) * size_t(Bitmap.Height()));

    Doc->Select().SelectedShapes().push_back(shape);
    Painter.PaintView(*Doc, nullptr, nullptr);
    ASSERT_TRUE(DocLayout(*Doc).HasAnchorMarker);
    const host::TRect m = DocLayout(*Doc).AnchorMarker;
    const host::TPoint S = Doc->View().ScrollOrigin();
    int inverted = 0, other = 0;
    for (int32_t y = m.Top - S.Y - 2; y < m.Bottom - S.Y + 2; ++y)
        for (int32_t x = m.Left - S.X - 2; x < m.Right - S.X + 2; ++x) {
            const uint32_t was = before[size_t(y) * size_t(Bitmap.Width()) + size_t(x)] & 0xFFFFFF;
            const uint32_t now = BitmapPixel(x, y);
            const bool inside =
                x >= m.Left - S.X && x < m.Right - S.X && y >= m.Top - S.Y && y < m.Bottom - S.Y;
            if (now == (was ^ 0xFFFFFFu))
                inverted += inside ? 1 : 1000;
            else if (now != was)
                ++other;
        }
    EXPECT_GT(inverted, 10) << "a symbol inverted inside the marker, nothing outside it";
    EXPECT_LT(inverted, 1000);
    EXPECT_EQ(other, 0) << "only inverted";
    Doc->Select().SelectedShapes().clear();
}

} // namespace
