// Painting lines, pages and the view with the real line fitting and the
// synthetic font, checked through the draw log and the service bitmap's pixels.

#include "host/base/Exception.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/DrawLog.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Pagination.h"
#include "layout/Painting.h"
#include "layout/Services.h"
#include "layout/SpellingChecks.h"
#include "layout/ViewGeometry.h"
#include "layout/ViewPainter.h"
#include "graphics/ServiceBitmap.h"
#include "model/Colors.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "model/BorderSets.h"
#include "host/base/Numeric.h"
#include "tests/layout/FlowTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>

#include <memory>
#include <string>

#include "model/TCompoundFragment.h"

using namespace model;
using namespace layout;
using namespace graphics;

namespace {

/// A document in the synthetic font at 15 points (20-pixel em), painted line by
/// line into a service bitmap that carries a draw log.
struct TPaintingTest : ::testing::Test {
    // The fakes come before the manager and the document, so they are destroyed after both, since
    // C++ destroys members in reverse order.
    TFakeOptions Options;
    TFakeShell Shell;
    TFakeDocEditing Editing;
    std::unique_ptr<TFontManager> Manager;
    std::unique_ptr<TDoc> Doc;
    TServiceBitmap Bitmap;
    host::TDrawLog Log;
    // The font's handle as a plain integer, the form in which the character attributes store a
    // font. It is looked up afresh for each test, because the manager is rebuilt too.
    int32_t Font = 0;

    // The font manager comes first because the font handle is read from it, and the bitmap needs
    // its size before it is allocated. Paint settings are shared by all tests in the program, so
    // they go back to their defaults here as well as in TearDown.
    void SetUp() override
    {
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<TFontManager>();
        InstallDefaultServices();
        Font = int32_t(uint32_t(Manager->FindFont(host::SyntheticFontName, 0)->Handle));
        Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        // The new document's own paragraph is dropped, so that the first one a test adds has index
        // 0. The selection tests name paragraph 0 directly.
        Doc->RemoveParagraph(0);
        SetUpPages(*Doc);
        Bitmap.SetSize(1000, 800);
        Bitmap.Allocate();
        Bitmap.FillRect({0, 0, 1000, 800}, 0xFFFFFF);
        Bitmap.DC().SetDrawLog(&Log);
        PaintSettings() = TPaintSettings();
    }

    // Log is declared after Bitmap and is therefore destroyed first, so the bitmap's device
    // context has to let go of its pointer here. The document is released before the font manager
    // it was laid out with.
    void TearDown() override
    {
        Bitmap.DC().SetDrawLog(nullptr);
        PaintSettings() = TPaintSettings();
        Doc.reset();
        Manager.reset();
    }

    // Sizes are in twips, 15 to a pixel at full zoom. The width of 12000 less two margins of 1000
    // gives the text width of 10000, and the height leaves 3600 between the margins, ten times
    // 360. TextWidth is stored separately, so it must be changed together with the paper width and
    // the margins.
    static void SetUpPages(TDoc& doc)
    {
        TPageParams& p = doc.Sections().At(0)->PageParams;
        p.PaperWidth = 12000;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 1000;
        p.PaperHeight = 2000 + 10 * 360;
        p.TextWidth = 10000;
        // The view keeps a geometry derived from the page parameters, so it has to be updated
        // after they change and before anything is laid out.
        doc.View().UpdatePageGeometry();
    }

    // Appends a paragraph and hands back a builder that already carries the test font and size.
    // The size is in half-points: 30 is 15 points, and 15 * 96 / 72 is 20 pixels. The caller ends
    // the chain with End before it paints.
    TParBuilder Begin(int32_t size = 30)
    {
        TPar& par = AddParagraph(*Doc);
        // Each paragraph stores its own index, so all are renumbered after one is added. The
        // spelling and heading tests compare these indices with what the painter uses.
        for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
            Doc->Paragraph(i)->SetIndex(i);
        // The new paragraph lies outside the ranges worked out for the sections so far, so they
        // are marked for recalculation.
        Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
        TParBuilder b(par);
        b.Attr(CharAttr::Font, Font).Attr(CharAttr::Size, size);
        return b;
    }
    // Needs at least one paragraph; on an empty document the index would be -1.
    TPar& Last() { return *Doc->Paragraph(Doc->ParagraphCount() - 1); }

    /// Lays the document out and paints a paragraph's first line at (10, 20) into the bitmap.
    TLine& PaintFirstLine(TPar& par, uint8_t pass = PaintPass::All)
    {
        // Layout has to run first, since the line and its box do not exist before it. Running it
        // again on an unchanged paragraph must keep the fitted lines as they are: the hyphen tests
        // alter a line by hand and then come through here.
        Paginate(*Doc, 0, 10);
        TLine& line = *par.GetLine(0);
        if (line.Box)
            TBox::From(line.Box)->Page->UpdatePixelRects(); // no window arranges the pages
        // The paint state belongs to the document and outlives the call. Direct is set back to
        // false each time, so a test of direct painting has to call PaintParagraph itself.
        TDocPaint& paint = DocPaint(*Doc);
        paint.Bitmap = &Bitmap;
        paint.DC = &Bitmap.DC();
        paint.Direct = false;
        // Clearing here leaves only this paint in the log. It also invalidates the record pointers
        // that a test got from FillsOf or GlyphRuns after an earlier paint.
        Log.Clear();
        PaintParagraph(line, Bitmap.DC(), 10, pass, 20);
        return line;
    }

    /// The font the painter uses for a format's size, as the font manager makes it.
    TSharedFont& FontAt(int32_t halfPoints)
    {
        // Only the font and the size differ from the default format, so the result matches a run
        // without bold or other attributes. Tests take their expected ascents and heights from it
        // instead of fixing numbers.
        TCharFormat f = DefaultCharFormatRef();
        f[CharAttr::Font] = Font;
        f[CharAttr::Size] = halfPoints;
        return *Manager->SelectSharedFont(f, Doc->View().FontHeightToPixels(halfPoints), false, nullptr);
    }

    // Returns the records in the order they were painted, which several tests rely on when they
    // index the result. The pointers lead into the log and hold only until it is cleared or grows.
    std::vector<const host::TDrawRecord*> FillsOf(host::TColorRef color) const
    {
        std::vector<const host::TDrawRecord*> fills;
        for (const host::TDrawRecord& r : Log.Records)
            if (r.Kind == host::TDrawKind::Fill && r.Color == color)
                fills.push_back(&r);
        return fills;
    }
};

TEST_F(TPaintingTest, RunsAreGlyphRunsAtTheZoomedPositionsOnTheBaseline)
{
    // The change of colour splits the text into two runs, and the space stays with the first. The
    // line positions count characters through the whole line, so "e", the second letter of the
    // second run, has index 5.
    Begin().Text(u"abc ").Attr(CharAttr::Color, graphics::TestRed).Text(u"de").End();
    TPar& par = Last();
    TLine& line = PaintFirstLine(par);
    const auto runs = Log.GlyphRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->Text, u"abc ");
    EXPECT_EQ(runs[1]->Text, u"de");
    EXPECT_EQ(runs[1]->Color, graphics::TestRed);
    EXPECT_EQ(runs[0]->Face, host::SyntheticFontName);
    // 30 half-points are 15 points, which make 20 pixels at 96 pixels to the inch.
    EXPECT_EQ(runs[0]->PixelSize, 20);
    std::vector<int32_t> xs;
    LineZoomedXs(line, xs);
    EXPECT_EQ(runs[0]->X[0], 10 + xs[0]);
    EXPECT_EQ(runs[1]->X[1], 10 + xs[5]);
    // The baseline: the line's top plus its ascent at the zoom.
    EXPECT_EQ(runs[0]->Baseline, 20 + line.Ascent / 16);
    EXPECT_EQ(runs[1]->Baseline, runs[0]->Baseline);
}

TEST_F(TPaintingTest, ASuperscriptTopsAtTheFullSizeAscentAndASubscriptHangsBelow)
{
    Begin()
        .Text(u"ab")
        .Attr(CharAttr::VerticalPosition, 1)
        .Text(u"cd")
        .Attr(CharAttr::VerticalPosition, 2)
        .Text(u"ef")
        .End();
    TPar& par = Last();
    PaintFirstLine(par);
    const auto runs = Log.GlyphRuns();
    ASSERT_EQ(runs.size(), 3u);
    // Raised and lowered text is drawn at 65 per cent of the size, so the same reduced font is
    // fetched here to supply the metrics for the expected places.
    TSharedFont& reduced = FontAt(host::MulDiv(30, 65, 100));
    EXPECT_EQ(runs[1]->PixelSize, reduced.Metrics().Height - reduced.Metrics().InternalLeading);
    const int32_t baseline = int32_t(runs[0]->Baseline);
    // The log gives baselines only, so the top of a run is found by subtracting the ascent of the
    // font it was drawn in.
    const int32_t superTop = int32_t(runs[1]->Baseline) - reduced.Ascent();
    // Scaling the reduced ascent by 100 / 65 recovers the full-size one: an ascent of 13 would
    // give 20, so the raised text would top out 20 pixels above the baseline. The expression keeps
    // whole-number division, because a value taken from the full-size font could differ by a
    // pixel.
    EXPECT_EQ(superTop, baseline - reduced.Ascent() * 100 / 65);
    const int32_t subTop = int32_t(runs[2]->Baseline) - reduced.Ascent();
    // The bottom of the lowered text lies at the full-size descent, again recovered from the
    // reduced font. Taking off the reduced height turns that bottom into a top.
    EXPECT_EQ(subTop, baseline + reduced.Descent() * 100 / 65 - reduced.Height());
}

TEST_F(TPaintingTest, CapitalsAreDrawnInUpperCaseAndSmallCapitalsInTwoSizes)
{
    Begin()
        .Attr(CharAttr::AllCaps, 1)
        .Text(u"ab")
        .Attr(CharAttr::AllCaps, 0)
        .Attr(CharAttr::SmallCaps, 1)
        .Text(u"Cd é")
        .End();
    TLine& line = PaintFirstLine(Last());
    const auto runs = Log.GlyphRuns();
    std::vector<std::u16string> texts;
    for (const host::TDrawRecord* run : runs)
        texts.push_back(run->Text);
    // "Cd é" breaks into four pieces because the size changes at each step: the capital is full
    // size, the small d becomes a reduced D, the space is full size again and é becomes a reduced
    // É.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"AB", u"C", u"D", u" ", u"É"}))
        << "drawn as measured: upper case, small capitals cut where the case changes";
    // Stops the test here if the count is wrong, since the checks below index all five runs.
    ASSERT_EQ(runs.size(), 5u);
    const int32_t full = runs[0]->PixelSize;
    // Small capitals are drawn at 80 per cent: 30 half-points become 24, which is 12 points or 16
    // pixels.
    TSharedFont& reduced = FontAt(host::MulDiv(30, 80, 100));
    EXPECT_EQ(runs[1]->PixelSize, full) << "a capital keeps the full size";
    EXPECT_EQ(runs[2]->PixelSize, reduced.Metrics().Height - reduced.Metrics().InternalLeading);
    EXPECT_EQ(runs[3]->PixelSize, full);
    EXPECT_EQ(runs[4]->PixelSize, runs[2]->PixelSize);
    std::vector<int32_t> xs;
    LineZoomedXs(line, xs);
    for (size_t i = 1; i < runs.size(); ++i) {
        // The first run holds characters 0 and 1 and each later run holds one, so run i starts at
        // character 1 + i. The last run, É, is number 4 and character 5.
        EXPECT_EQ(runs[i]->X[0], 10 + xs[1 + i]) << "each piece at its own position";
        EXPECT_EQ(runs[i]->Baseline, runs[0]->Baseline);
    }
}

TEST_F(TPaintingTest, ANoteNumberShowsItsMarksText)
{
    TField* note = Doc->Fields().NewField();
    note->Kind = ObjectKind::Note;
    note->NoteKind = 1;
    TField* mark = Doc->Fields().NewField();
    mark->Kind = ObjectKind::NoteReference;
    mark->NumberText = u"iv";
    // The number's text is kept on the mark, not in the paragraph, which holds only a special
    // character. Note and mark point at each other, and both links are set before the paragraph
    // that uses them is built.
    mark->Partner = note;
    note->Partner = mark;
    Begin().Text(u"ab").Open(*mark).Special(SpecialChar::AutoNoteNumber).Close(*mark).Text(u"c").End();
    TLine& line = PaintFirstLine(Last());
    std::vector<std::u16string> texts;
    for (const host::TDrawRecord* run : Log.GlyphRuns())
        texts.push_back(run->Text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"ab", u"iv", u"c"}));
    std::vector<int32_t> xs;
    LineZoomedXs(line, xs);
    ASSERT_EQ(Log.GlyphRuns().size(), 3u);
    // Index 2 is the place straight after "ab", where the number has to begin although its text
    // "iv" is not stored in the paragraph.
    EXPECT_EQ(Log.GlyphRuns()[1]->X[0], 10 + xs[2]);

    // A number whose mark cannot be found shows "?".
    Begin().Text(u"x").Special(SpecialChar::AutoNoteNumber).End();
    // Last now means the paragraph just added. Its special character has no mark around it, so
    // there is no field to take a number from.
    PaintFirstLine(Last());
    texts.clear();
    for (const host::TDrawRecord* run : Log.GlyphRuns())
        texts.push_back(run->Text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"x", u"?"}));
}

TEST_F(TPaintingTest, ExactLineSpacingPutsTheBaselineAtEightyPercent)
{
    Begin().Text(u"abc").End();
    TPar& par = Last();
    // A negative spacing is the exact height of the line in twips: 600 / 15 is 40 pixels. Of
    // these, 80 per cent lie above the baseline, which gives the 32 expected below whatever the
    // font's own ascent is.
    par.Format().LineSpacing = -600; // exactly 40 pixels
    par.Format().LineSpacingMultiple = 0;
    PaintFirstLine(par);
    const auto runs = Log.GlyphRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0]->Baseline, 20 + 32);
}

TEST_F(TPaintingTest, ASingleUnderlineLiesTwelvePercentBelowTheBaselineSevenPercentThick)
{
    // The small size tests the lower limit of one pixel, the large one the percentages themselves.
    // An ascent of 16 gives 192 / 100 = 1 and 112 / 100 = 1, while an ascent of 106 gives an
    // offset of 12 and a thickness of 7.
    for (int32_t size : {30, 200}) {
        // Each size gets a document of its own, so nothing laid out for the previous size takes
        // part.
        Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        Doc->RemoveParagraph(0);
        SetUpPages(*Doc);
        Begin(size)
            .Attr(CharAttr::Underline, 1)
            .Attr(CharAttr::UnderlineColor, graphics::TestRed)
            .Text(u"ab")
            .End();
        TPar& par = Last();
        PaintFirstLine(par);
        const auto runs = Log.GlyphRuns();
        ASSERT_FALSE(runs.empty());
        const int32_t a = FontAt(size).Ascent();
        const auto fills = FillsOf(graphics::TestRed);
        // One fill and no more: the underline under a run is a single rectangle, not one for each
        // letter.
        ASSERT_EQ(fills.size(), 1u) << size;
        EXPECT_EQ(fills[0]->Rect.Top, int32_t(runs[0]->Baseline) + std::max(1, a * 12 / 100)) << size;
        EXPECT_EQ(fills[0]->Rect.Height(), std::max(1, a * 7 / 100)) << size;
        EXPECT_GE(fills[0]->Rect.Height(), 1);
        EXPECT_EQ(fills[0]->Rect.Left, int32_t(runs[0]->X[0]));
    }
}

/// The spell checker's generation, as paragraphs read it.
struct TFakeSpellcheck final : TSpellcheckFacts {
    // A test raises this number to make the marks and checked spans recorded so far count as
    // outdated, without touching the paragraph.
    uint32_t Current = 7;
    uint32_t Generation() const override { return Current; }
    int32_t DictionaryCount() const override { return 1; }
};

TEST_F(TPaintingTest, SpellingWavesAreWrittenIntoTheScreenBitmapOnlyUnderCurrentMarks)
{
    TFakeSpellcheck spellcheck;
    // The namespace is spelled out because model and layout both have a Services function and both
    // are opened by a using directive. The fake must be in place before marks are added, since
    // they are judged against the generation it reports.
    model::Services().Install(&spellcheck);
    Begin().Text(u"abcd efgh ijkl").End();
    TPar& par = Last();
    par.AddSpellMark(0, 4, 0x800000); // a kind that never shows
    // The end is exclusive, so 5 to 9 covers "efgh". Kind 0 names no colour and falls back to the
    // standard wave colour.
    par.AddSpellMark(5, 9, 0);
    par.AddSpellMark(10, 14, 0x008000);
    // Collects afresh on each call, because every paint clears the log and with it the records
    // found before.
    auto waves = [&] {
        std::vector<const host::TDrawRecord*> found;
        for (const host::TDrawRecord& r : Log.Records)
            if (r.Kind == host::TDrawKind::Wave)
                found.push_back(&r);
        return found;
    };

    PaintFirstLine(par);
    EXPECT_TRUE(waves().empty()) << "the option is off";

    PaintSettings().SpellingWaves = true;
    PaintFirstLine(par);
    const auto runs = Log.GlyphRuns();
    // Spelling marks do not split the text, so one glyph run covers the whole line and its
    // positions can be indexed by character: 5 is the "e" and 9 the space that follows "h".
    ASSERT_EQ(runs.size(), 1u);
    const int32_t baseline = int32_t(runs[0]->Baseline);
    const auto found = waves();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->Rect.Left, int32_t(runs[0]->X[5]));
    EXPECT_EQ(found[0]->Rect.Right, int32_t(runs[0]->X[9]));
    EXPECT_EQ(found[0]->Rect.Top, baseline + TSpellingWave::Offset);
    EXPECT_EQ(found[0]->Color, TSpellingWave::Color);
    EXPECT_EQ(found[1]->Color, 0x008000u) << "a kind that names a colour";
    // A triangle wave anchored at the line's origin (x 10): high on the period, low half-way.
    const uint32_t wave = host::ColorToPixel(TSpellingWave::Color);
    // Reads straight from the bitmap's memory, with rows following one another at the bitmap's
    // width. The top byte is masked off because it is not part of the colour.
    const auto pixel = [&](int32_t x, int32_t y) {
        return Bitmap.Bits()[size_t(y) * size_t(Bitmap.Width()) + size_t(x)] & 0xFFFFFF;
    };
    // The wave's phase counts from the line's origin at 10, not from the marked word, so the test
    // walks right to the first whole period. That takes fewer steps than one period.
    int32_t x = found[0]->Rect.Left;
    while ((x - 10) % TSpellingWave::Period != 0)
        ++x;
    const int32_t high = baseline + TSpellingWave::Offset;
    // Four probes fix the shape: the wave's colour at the high point and at the low one half a
    // period later, and its absence at the opposite height in both columns. Without the two
    // negative checks a solid band would pass as well.
    EXPECT_EQ(pixel(x, high), wave);
    EXPECT_NE(pixel(x, high + 2 * TSpellingWave::Amplitude), wave);
    EXPECT_EQ(pixel(x + TSpellingWave::Period / 2, high + 2 * TSpellingWave::Amplitude), wave);
    EXPECT_NE(pixel(x + TSpellingWave::Period / 2, high), wave);

    // PaintFirstLine would set Direct back to false, so the line is painted here by hand, which
    // also means clearing the log by hand.
    DocPaint(*Doc).Direct = true;
    Log.Clear();
    PaintParagraph(*par.GetLine(0), Bitmap.DC(), 10, PaintPass::All, 20);
    EXPECT_TRUE(waves().empty()) << "none when painted directly (previews, printing)";

    // The marks themselves stay in the paragraph; only the generation they were made under, 7, no
    // longer matches.
    spellcheck.Current = 8;
    PaintFirstLine(par);
    EXPECT_TRUE(waves().empty()) << "marks of an older checker generation are stale";
    // The fake is a local of this test, so the service table must not keep its address after the
    // test ends.
    model::Services().Uninstall(&spellcheck);
}

/// A spell checker that marks the word "efgh" of every range it is asked to check.
struct TFakeSpellingChecks final : TSpellingChecks {
    // One entry for each call, in order: paragraph index, first character and exclusive end.
    std::vector<std::array<int32_t, 3>> Asked;
    void CheckRange(TDoc& doc, int32_t paragraph, int32_t from, int32_t to) override
    {
        Asked.push_back({paragraph, from, to});
        TPar& par = *doc.Paragraph(paragraph);
        // The mark is placed at 5 to 9 whatever range was asked for, so it fits only the text
        // "abcd efgh ijkl" that the test uses.
        par.AddSpellMark(5, 9, 0);
        // Records that the range was looked at, whether or not anything was found. Without it the
        // line would count as unchecked and the next paint would ask again.
        par.AddCheckedSpan(from, to);
    }
};

TEST_F(TPaintingTest, ALineNotYetCheckedIsCheckedBeforeItsWavesArePainted)
{
    TFakeSpellcheck spellcheck;
    model::Services().Install(&spellcheck);
    TFakeSpellingChecks checks;
    layout::Services().Install(&checks);
    Begin().Text(u"abcd efgh ijkl").End();
    TPar& par = Last();
    auto waveCount = [&] {
        return std::count_if(Log.Records.begin(), Log.Records.end(),
                             [](const host::TDrawRecord& r) { return r.Kind == host::TDrawKind::Wave; });
    };

    PaintFirstLine(par);
    EXPECT_TRUE(checks.Asked.empty()) << "spell checking as you type is off";

    PaintSettings().SpellingWaves = true;
    // The waves are switched on by now, so Direct alone has to keep the checker from being asked.
    DocPaint(*Doc).Direct = true;
    PaintParagraph(*par.GetLine(0), Bitmap.DC(), 10, PaintPass::All, 20);
    EXPECT_TRUE(checks.Asked.empty()) << "nothing is checked for a preview or a printer";

    // This call also sets Direct back to false. The check has to run before the waves are drawn,
    // otherwise the mark it adds would show only from the next paint on.
    PaintFirstLine(par);
    ASSERT_EQ(checks.Asked.size(), 1u);
    // The painter asks for the whole line and not word by word. The line's count includes the
    // paragraph mark, so the end lies one past the 14 visible characters.
    EXPECT_EQ(checks.Asked[0], (std::array<int32_t, 3>{par.GetIndex(), 0, par.GetLine(0)->Count}));
    EXPECT_EQ(waveCount(), 1) << "the marks found show in the same paint";

    PaintFirstLine(par);
    EXPECT_EQ(checks.Asked.size(), 1u) << "a checked line is not asked for again";
    EXPECT_EQ(waveCount(), 1);

    spellcheck.Current = 8; // the word lists were reset: every paragraph is unchecked again
    PaintFirstLine(par);
    // The span recorded under generation 7 no longer counts under 8, so the same line is asked for
    // a second time.
    EXPECT_EQ(checks.Asked.size(), 2u);
    layout::Services().Uninstall(&checks);
    model::Services().Uninstall(&spellcheck);
}

TEST_F(TPaintingTest, AHeadingsOutlineBoxShowsWhenHoveredOrCollapsedWithAPlusWhenCollapsed)
{
    Begin().Text(u"Titre").End();
    TPar& heading = Last();
    // Level 0 makes the paragraph a heading; the value 9 given to the other paragraph below stands
    // for body text.
    heading.Format().OutlineLevel = 0;
    heading.Format().LeftIndent = 720; // room for the box left of the text
    Begin().Text(u"corps").End();
    TPar& body = Last();
    body.Format().OutlineLevel = 9;
    // The painter adapts the red to the page colour before using it, so the test does the same.
    // The mask removes the top byte, which would spoil the comparison with logged colours.
    const host::TColorRef red = ColorManager().AdaptToPageColor(0x0000FF) & 0xFFFFFF;

    PaintFirstLine(heading);
    EXPECT_TRUE(FillsOf(red).empty()) << "neither hovered nor collapsed";

    // The hovered heading is identified by its paragraph index, and -1 means that none is hovered.
    DocPaint(*Doc).HoveredHeading = heading.GetIndex();
    PaintFirstLine(heading);
    const auto runs = Log.GlyphRuns();
    ASSERT_FALSE(runs.empty());
    auto fills = FillsOf(red);
    ASSERT_EQ(fills.size(), 2u) << "the frame and a minus";
    // The frame is logged first, as one fill with the size of the whole box. The box is copied
    // because the next paint clears the log and the plus is compared with it later.
    const host::TRect box = fills[0]->Rect;
    EXPECT_EQ(box.Width(), OutlineBoxSize);
    EXPECT_EQ(box.Height(), OutlineBoxSize);
    EXPECT_EQ(box.Left, int32_t(runs[0]->X[0]) - 2 * OutlineBoxSize) << "two box sizes left of the text";
    EXPECT_EQ(fills[1]->Rect.Height(), 1);
    // The minus is one pixel high and lies at half the height of the box; the plus adds a bar one
    // pixel wide at half its width.
    EXPECT_EQ(fills[1]->Rect.Top, box.Top + OutlineBoxSize / 2);

    // Hovering is turned off first, so the box seen next is due to the collapsed state alone.
    DocPaint(*Doc).HoveredHeading = -1;
    heading.Format().Collapsed = 1;
    PaintFirstLine(heading);
    fills = FillsOf(red);
    ASSERT_EQ(fills.size(), 3u) << "the frame, a minus and the bar of a plus";
    EXPECT_EQ(fills[2]->Rect.Width(), 1);
    EXPECT_EQ(fills[2]->Rect.Left, box.Left + OutlineBoxSize / 2);

    // The heading is still collapsed here, so only the Printing flag can account for the missing
    // box.
    DocPaint(*Doc).Printing = true;
    PaintFirstLine(heading);
    EXPECT_TRUE(FillsOf(red).empty()) << "not printed";
    DocPaint(*Doc).Printing = false;

    // Hovering over body text is the remaining case: the index matches the paragraph, but its
    // outline level rules the box out.
    DocPaint(*Doc).HoveredHeading = body.GetIndex();
    PaintFirstLine(body);
    EXPECT_TRUE(FillsOf(red).empty()) << "body text has no box";
}

TEST_F(TPaintingTest, DottedUnderlinesOfAdjacentRunsJoinWithoutAPhaseJump)
{
    // Underline value 4 is the dotted one. Turning bold on half-way splits the text into two runs,
    // each painting its own part of the line, which is where a jump could arise.
    Begin()
        .Attr(CharAttr::Underline, 4)
        .Attr(CharAttr::UnderlineColor, graphics::TestRed)
        .Text(u"abc")
        .Attr(CharAttr::Bold, 1)
        .Text(u"def")
        .End();
    TPar& par = Last();
    PaintFirstLine(par);
    const auto fills = FillsOf(graphics::TestRed);
    ASSERT_GT(fills.size(), 4u);
    // The check uses one row of pixels, the top row of the first dot, from the left edge of the
    // first dot to the right edge of the last.
    const int32_t row = fills[0]->Rect.Top;
    const int32_t left = fills.front()->Rect.Left, right = fills.back()->Rect.Right;
    // Pixel runs along the row: every dot and every gap has the same length.
    const uint32_t* line = Bitmap.Bits() + size_t(row) * size_t(Bitmap.Width());
    std::vector<int32_t> lengths;
    // The scan starts on the left edge of a dot, so the first stretch is a coloured one.
    bool on = true;
    int32_t length = 0;
    for (int32_t x = left; x < right; ++x) {
        const bool red = (line[x] & 0xFFFFFF) == host::ColorToPixel(graphics::TestRed);
        if (red == on) {
            ++length;
            continue;
        }
        // A stretch is stored only when the colour changes. The last one is therefore left out,
        // and a final dot cut short by the end of the text does not fail the test.
        lengths.push_back(length);
        on = red;
        length = 1;
    }
    ASSERT_GT(lengths.size(), 4u);
    // Dots and gaps are compared with the same first length. If the second run started its pattern
    // anew, the stretch at the join could come out longer or shorter: with dots of one pixel, two
    // coloured pixels side by side.
    for (int32_t l : lengths)
        EXPECT_EQ(l, lengths[0]);
}

TEST_F(TPaintingTest, AHyphenatedLineEndsWithAHyphenInItsRunsFontAndColour)
{
    Begin().Attr(CharAttr::Color, graphics::TestRed).Text(u"abc").End();
    TPar& par = Last();
    // The line has to exist before its flag can be set. The flag is set by hand because a
    // three-letter text never reaches the right margin, and the layout inside PaintFirstLine
    // leaves it in place.
    Paginate(*Doc, 0, 10);
    par.GetLine(0)->Flags |= LineFlag::AutoHyphen;
    TLine& line = PaintFirstLine(par);
    // The flag is taken off again, so that the line agrees with what layout made of it.
    line.Flags &= ~LineFlag::AutoHyphen;
    const auto runs = Log.GlyphRuns();
    // At least two runs: the text and, painted last, the hyphen, which is not a character of the
    // paragraph.
    ASSERT_GE(runs.size(), 2u);
    const host::TDrawRecord& hyphen = *runs.back();
    EXPECT_EQ(hyphen.Text, u"-");
    EXPECT_EQ(hyphen.Color, graphics::TestRed);
    EXPECT_EQ(hyphen.Face, runs[0]->Face);
    EXPECT_EQ(hyphen.PixelSize, runs[0]->PixelSize);
}

// The hyphen of an automatic break follows the line's last character, on the screen and where layout's
// fractional places are painted (a print, a PDF): the room the line keeps for the hyphen at its end is
// not a gap before it ("remer -").
TEST_F(TPaintingTest, TheHyphenOfABreakFollowsTheLastCharacterWithoutAGap)
{
    // The hyphen's room as layout measures it: a hyphen's width in a line of the same font.
    Begin().Text(u"abc-").End();
    Paginate(*Doc, 0, 10);
    const TLine& measured = *Last().GetLine(0);
    // XPositions holds the left edge of each character in layout units, followed by the end of the
    // line. The hyphen is character 3, so the difference to entry 4 is its width.
    const int32_t hyphenRoom = measured.XPositions[4] - measured.XPositions[3];
    ASSERT_GT(hyphenRoom, 0);
    for (const bool fractional : {false, true}) {
        SCOPED_TRACE(fractional ? "fractional places" : "the screen's pixels");
        // This flag of the document makes the painter use layout's fractional places. It is
        // separate from the Direct member of the paint state, which stays false in both rounds.
        Doc->SetStateFlag(TStateFlag::DirectPainting, fractional);
        Begin().Text(u"abc").End();
        TPar& par = Last();
        Paginate(*Doc, 0, 10);
        TLine& fitted = *par.GetLine(0);
        // As the fitter leaves a line broken inside a word: it ends with the word's last letter,
        // then the hyphen's room (the paragraph's end is left to the next line here).
        const int32_t count = fitted.Count;
        // The count covers the paragraph mark as well, so 3 makes the line end with the letter
        // "c". The original count is kept and put back after painting.
        fitted.Count = 3;
        fitted.Flags |= LineFlag::AutoHyphen;
        // Entry 3 is now the end of the line with the hyphen's room included. A painter that
        // placed the hyphen at this entry would leave a gap as wide as the hyphen before it.
        fitted.XPositions[3] += hyphenRoom;
        // The zoomed positions were worked out from the old entries, so they are marked as
        // outdated. Otherwise the painter would go on using them and never see the added room.
        fitted.Flags &= ~LineFlag::ZoomedWidthsCurrent;
        TLine& line = PaintFirstLine(par, PaintPass::Text);
        line.Flags &= ~LineFlag::AutoHyphen;
        line.Count = count;
        const auto runs = Log.GlyphRuns();
        ASSERT_GE(runs.size(), 2u);
        const host::TDrawRecord& text = *runs.front();
        const host::TDrawRecord& hyphen = *runs.back();
        ASSERT_EQ(hyphen.Text, u"-");
        // One position for each letter, which the next step needs to measure the width of a
        // letter.
        ASSERT_EQ(text.X.size(), 3u);
        // The last letter's right edge: its left plus the width of a letter of the synthetic font.
        const double letter = text.X[2] - text.X[1];
        // The tolerance of 1.5 pixels allows for places rounded to whole pixels on the screen.
        EXPECT_NEAR(hyphen.X[0], text.X[2] + letter, 1.5);
    }
    Doc->SetStateFlag(TStateFlag::DirectPainting, false);
}

TEST_F(TPaintingTest, BreakMarksAreLabelledAndAtLeastTheLabelsWidthAndThirty)
{
    PaintSettings().ShowMarks = true;
    struct TCase {
        int32_t Kind;
        std::u16string Label;
    };
    // The two kinds of break share the same checks and differ only in the label. Each gets a new
    // document, so its break stands on the first page.
    for (const TCase& c : {TCase{SpecialChar::PageBreak, u"Saut de page"},
                           TCase{SpecialChar::ColumnBreak, u"Saut de colonne"}}) {
        Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        Doc->RemoveParagraph(0);
        SetUpPages(*Doc);
        Begin().Text(u"ab").Special(c.Kind).End();
        TPar& par = Last();
        // Only the pass beneath the text is painted, which keeps the letters "ab" out of the log;
        // the label and its lines belong to that pass.
        PaintFirstLine(par, PaintPass::Under);
        const host::TDrawRecord* label = nullptr;
        for (const host::TDrawRecord* r : Log.GlyphRuns())
            if (r->Text == c.Label)
                label = r;
        ASSERT_NE(label, nullptr);
        // The label's font is rebuilt from what the log recorded, and the width is measured in a
        // separate device context. In a GDI font description a negative height asks for the size
        // of the em, which is what PixelSize gives.
        host::TLogFont lf;
        lf.FaceName = label->Face;
        lf.Height = -label->PixelSize;
        host::TGdiFont font(lf);
        host::TDeviceContext measure;
        measure.SelectFont(&font);
        const int32_t labelWidth = measure.TextExtent(c.Label).Cx;
        // The extremes are chosen so that the first record replaces both. If nothing but text was
        // logged, left stays greater than right and the assertion below stops the test.
        int32_t left = INT32_MAX, right = INT32_MIN;
        for (const host::TDrawRecord& r : Log.Records)
            if (r.Kind != host::TDrawKind::GlyphRun) {
                // Takes the smaller and the larger of both sides, so a line logged from right to
                // left counts the same as one logged from left to right.
                left = std::min(left, std::min(r.Rect.Left, r.Rect.Right));
                right = std::max(right, std::max(r.Rect.Left, r.Rect.Right));
            }
        ASSERT_LT(left, right);
        EXPECT_GE(right - left, labelWidth + 30) << std::string(c.Label.begin(), c.Label.end());
    }
}

// "Champs avec trame" as the options keep it: 0 never, 1 while the marks show, 2 always but in print
// preview.
TEST_F(TPaintingTest, FieldShadingFollowsTheOption)
{
    struct TCase {
        const char* Name;
        int32_t Option;
        bool Marks;
        bool Preview;
        bool Shaded;
    };
    const TCase cases[] = {
        {"never", 0, true, false, false},
        {"with the marks, marks shown", 1, true, false, true},
        {"with the marks, marks hidden", 1, false, false, false},
        {"always", 2, false, false, true},
        {"always, but not in print preview", 2, false, true, false},
    };
    // The shading is found in the log by its colour, so the grey has to go through the same
    // adaptation to the page colour that the painter applies.
    const host::TColorRef grey = ColorManager().AdaptToPageColor(0xC0C0C0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PaintSettings().FieldShading = c.Option;
        PaintSettings().ShowMarks = c.Marks;
        Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        Doc->RemoveParagraph(0);
        SetUpPages(*Doc);
        TField* field = Doc->Fields().NewField();
        field->Kind = ObjectKind::Field;
        field->Code = 3;
        Begin().Text(u"a").Open(*field).Text(u"bc").Close(*field).Text(u"d").End();
        // Preview is a state of the view, which belongs to the document, so it is set after the
        // document of this case has been made.
        Doc->View().SetPrintPreview(c.Preview);
        Log.Clear();
        PaintFirstLine(Last(), PaintPass::Under);
        // Compares presence with expectation, so a case fails both when shading is missing and
        // when it shows without being wanted.
        EXPECT_EQ(!FillsOf(grey).empty(), c.Shaded);
        Doc->View().SetPrintPreview(false);
    }
}

TEST_F(TPaintingTest, FieldShadingSkipsSymbolsAndHyperlinksAndDropsTheHintWhenNothingShows)
{
    PaintSettings().FieldShading = 2;
    const host::TColorRef grey = ColorManager().AdaptToPageColor(0xC0C0C0);
    // The option asks for shading at all times, so any difference between the three rounds comes
    // from the field's code alone: 3 is shaded, 57 and 88 are not.
    for (int32_t code : {3, 57, 88}) {
        Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        Doc->RemoveParagraph(0);
        SetUpPages(*Doc);
        TField* field = Doc->Fields().NewField();
        field->Kind = ObjectKind::Field;
        field->Code = uint8_t(code);
        Begin().Text(u"a").Open(*field).Text(u"bc").Close(*field).Text(u"d").End();
        TPar& par = Last();
        TLine& line = PaintFirstLine(par, PaintPass::Under);
        const bool shaded = !FillsOf(grey).empty();
        EXPECT_EQ(shaded, code == 3) << code;
        // The line's New flag makes the painter look for things to draw beneath the text. A pass
        // that finds nothing clears it; where shading was drawn it has to stay, or the next paint
        // would leave the shading out.
        EXPECT_EQ((line.Flags & LineFlag::New) != 0, code == 3) << code;
    }
}

TEST_F(TPaintingTest, TheSelectionGoesToTheOverlayNotIntoThePixels)
{
    Begin().Text(u"abcdef").End();
    TPar& par = Last();
    // Selects from character 1 up to, but not including, character 3 of paragraph 0, which is
    // "bc".
    Doc->Select().SetSelection(0, 1, 0, 3, 1);
    TLine& line = PaintFirstLine(par);
    std::vector<int32_t> xs;
    LineZoomedXs(line, xs);
    const host::TRegion& overlay = DocPaint(*Doc).Overlays[0];
    // The overlay collects device rectangles: from the left edge of character 1 to that of
    // character 3, over the full height of the line.
    EXPECT_EQ(overlay.Box(), (host::TRect{10 + xs[1], 20, 10 + xs[3], 20 + line.PixelHeight()}));
    // The selection colour must not appear among the fills, since the tint is laid over the
    // finished pixels in a later step.
    EXPECT_TRUE(FillsOf(host::TColorRef(0xF7DFC8)).empty());
}

TEST_F(TPaintingTest, HighlightedRangesGoToTheirOverlayExceptTheSelectedOne)
{
    Begin().Text(u"ab ab ab").End();
    TPar& par = Last();
    // The selection matches the second of the three occurrences exactly, so that one must appear
    // in overlay 0 and be left out of overlay 2.
    Doc->Select().SetSelection(0, 3, 0, 5, 1);
    TFragmentPtr occurrences = AcquireFragment();
    occurrences->SetCount(0);
    for (const int32_t start : {0, 3, 6}) {
        TDocRange range;
        MakeRange(0, start, 0, start + 2, range);
        occurrences->InsertRangeAt(occurrences->GetCount(), range);
    }
    // The entry is a plain pointer to the fragment, which this test owns. It is cleared at the
    // end, before the fragment is released. Ranges under index 2 come out in the overlay of the
    // same index.
    DocPaint(*Doc).OverlayRanges[2] = occurrences.get();
    TLine& line = PaintFirstLine(par);
    std::vector<int32_t> xs;
    LineZoomedXs(line, xs);
    const int32_t bottom = 20 + line.PixelHeight();
    const host::TRegion& selection = DocPaint(*Doc).Overlays[0];
    const host::TRegion& others = DocPaint(*Doc).Overlays[2];
    EXPECT_EQ(selection.Box(), (host::TRect{10 + xs[3], 20, 10 + xs[5], bottom}));
    const std::vector<host::TRect> rects = others.Rects();
    ASSERT_EQ(rects.size(), 2u) << "the selected occurrence keeps the selection's look alone";
    EXPECT_EQ(rects[0], (host::TRect{10 + xs[0], 20, 10 + xs[2], bottom}));
    EXPECT_EQ(rects[1], (host::TRect{10 + xs[6], 20, 10 + xs[8], bottom}));
    // Painting the ranges switches the current overlay for a while; it has to be back at 0
    // afterwards, or later painting would go to the wrong one.
    EXPECT_EQ(DocPaint(*Doc).CurrentOverlay, 0);
    DocPaint(*Doc).OverlayRanges = {};
}

TEST_F(TPaintingTest, AnInlinePictureSitsOnTheBaselineAtItsPosition)
{
    // The placeholder frames the picture's rectangle on the painting context.
    Options.PicturePlaceholders = true;
    TShape* shape = Doc->Shapes().NewShape();
    shape->Props().NaturalWidth = 600;  // 40 pixels
    shape->Props().NaturalHeight = 300; // 20 pixels
    // The picture takes one character in the text and refers to its shape by handle. It is
    // character 2, so its left edge is found at that index.
    Begin().Text(u"ab").Code(CodeType::InlineShape, int32_t(uint32_t(shape->Handle()))).Text(u"c").End();
    TPar& par = Last();
    TLine& line = PaintFirstLine(par);
    std::vector<int32_t> xs;
    LineZoomedXs(line, xs);
    const auto runs = Log.GlyphRuns();
    ASSERT_FALSE(runs.empty());
    int placeholders = 0;
    // The placeholder writes "Image" once for each time it is painted, so counting that text shows
    // whether the picture was painted more than once.
    for (const host::TDrawRecord* run : runs)
        placeholders += run->Text == u"Image" ? 1 : 0;
    ASSERT_EQ(placeholders, 1) << "painted once";
    // The natural size of 600 by 300 twips is 40 by 20 pixels. The bottom lies on the baseline, so
    // the top is 20 pixels above it.
    const host::TRect r{10 + xs[2], int32_t(runs[0]->Baseline) - 20, 10 + xs[2] + 40,
                        int32_t(runs[0]->Baseline)};
    // Looks for a fill with exactly this rectangle. The edges of the frame are logged as separate
    // fills one pixel thick.
    auto filled = [&](const host::TRect& band) {
        for (const host::TDrawRecord& record : Log.Records)
            if (record.Kind == host::TDrawKind::Fill && record.Rect == band)
                return true;
        return false;
    };
    EXPECT_TRUE(filled({r.Left, r.Top, r.Right, r.Top + 1})) << "top edge";
    EXPECT_TRUE(filled({r.Left, r.Bottom - 1, r.Right, r.Bottom})) << "bottom edge";
}

// --- the overlays and the spotlight ---------------------------------------------------------------

TEST_F(TPaintingTest, ALightSelectionColourTintsWhitePaperAndKeepsBlackTextReadable)
{
    // Four white pixels stand for paper and the next four, black, for text, so one tinted row
    // shows the effect on both.
    Bitmap.FillRect({0, 0, 4, 1}, 0xFFFFFF);
    Bitmap.FillRect({4, 0, 8, 1}, 0x000000);
    const host::TColorRef light = 0xF7DFC8;
    TintOverlayRect(Bitmap, {0, 0, 8, 1}, 0, light, false, {});
    // White takes the tint colour unchanged, here red 200, green 223 and blue 247. Black is lifted
    // only to 30, 53, 77, which keeps it dark enough to read.
    EXPECT_EQ(Bitmap.Bits()[0] & 0xFFFFFF, host::ColorToPixel(light));
    EXPECT_EQ(Bitmap.Bits()[5] & 0xFFFFFF, host::ColorToPixel(host::Rgb(30, 53, 77)));

    Bitmap.FillRect({0, 0, 4, 1}, 0xFFFFFF);
    Bitmap.FillRect({4, 0, 8, 1}, 0x000000);
    const host::TColorRef dark = host::Rgb(40, 40, 120);
    TintOverlayRect(Bitmap, {0, 0, 8, 1}, 0, dark, true, {});
    EXPECT_EQ(Bitmap.Bits()[0] & 0xFFFFFF, host::ColorToPixel(dark));
    // With a dark colour and the flag set, black text turns white, since it would be hard to read
    // on the dark tint.
    EXPECT_EQ(Bitmap.Bits()[5] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(TPaintingTest, HighlightPatternsStayFixedToTheDocument)
{
    Bitmap.FillRect({0, 0, 12, 2}, 0xFFFFFF);
    // The last argument is the scroll position. The pattern depends on it as well as on x, so it
    // moves with the document and not with the window.
    TintOverlayRect(Bitmap, {0, 0, 12, 2}, 2, 0x808080, false, {1, 0});
    int tinted = 0;
    for (int32_t x = 0; x < 12; ++x)
        tinted += (Bitmap.Bits()[x] & 0xFFFFFF) != 0xFFFFFF;
    // Every second of the 12 pixels in the row is tinted. With a scroll of 1, pixel 0 counts as 1
    // and is one of them.
    EXPECT_EQ(tinted, 6);
    EXPECT_NE(Bitmap.Bits()[0] & 0xFFFFFF, 0xFFFFFFu) << "x + scroll odd is tinted";
}

TEST_F(TPaintingTest, TheStrongestDimmingTurnsWhiteIntoEightyFiveAndBlurKeepsFullBrightness)
{
    Bitmap.FillRect({0, 0, 40, 10}, 0xFFFFFF);
    // The band starts at row 4, so pixel 0 in row 0 is dimmed while the start of row 4 keeps its
    // white.
    DimOutsideBand(Bitmap, {0, 4, 39, 5}, 0, 9, 40, 4, false);
    EXPECT_EQ(Bitmap.Bits()[0] & 0xFFFFFF, 0x555555u); // 2 x 765 / 18 = 85
    EXPECT_EQ(Bitmap.Bits()[size_t(4) * size_t(Bitmap.Width())] & 0xFFFFFF, 0xFFFFFFu) << "inside the band";

    Bitmap.FillRect({0, 0, 40, 10}, 0xFFFFFF);
    // Strength 0 leaves the brightness alone, so only the blur acts. Averaging white with white
    // has to give exactly white again; a divisor that did not match the weights would change it.
    DimOutsideBand(Bitmap, {0, 4, 39, 5}, 0, 9, 40, 0, true);
    EXPECT_EQ(Bitmap.Bits()[20] & 0xFFFFFF, 0xFFFFFFu) << "blurred white at full brightness: T / 33";
}

} // namespace

// --- table borders --------------------------------------------------------------------------------

namespace {

/// A table laid out by the flow's fake line fitting, painted into a logging service bitmap.
struct TTableBorderTest : TLayoutFixture {
    TServiceBitmap Bitmap;
    host::TDrawLog Log;

    void SetUp() override
    {
        // The base fixture sets up the document and its services first, and TearDown undoes the
        // steps in the opposite order.
        TLayoutFixture::SetUp();
        graphics::InitGraphicsForTests();
        Bitmap.SetSize(1000, 1200);
        Bitmap.Allocate();
        Bitmap.DC().SetDrawLog(&Log);
        PaintSettings() = TPaintSettings();
        // Gridlines are off, so what the log shows along the cell edges comes from the borders
        // alone. The gridline test turns them on itself.
        PaintSettings().ShowGridlines = false;
    }
    void TearDown() override
    {
        Bitmap.DC().SetDrawLog(nullptr);
        PaintSettings() = TPaintSettings();
        TLayoutFixture::TearDown();
    }

    // Gives every side of every cell in the row the same border. The edge between two cells is
    // thus described twice, once by each neighbour, and the painter has to draw it once.
    static void SetBorders(TTableRow& row, int32_t width, int32_t style, host::TColorRef color)
    {
        for (int32_t c = 0; c < row.Record.CellCount; ++c)
            for (TBorder& b : row.Record.Cells[size_t(c)].Borders)
                b = TBorder{width, style, int32_t(color), 0, {0, 0, 0}};
    }

    /// Paints page 0 on screen (or directly) at (0, 0) and returns the table box.
    TTableBox& PaintTable(bool direct)
    {
        // Layout and the page's pixel rectangles have to be up to date before painting, because
        // PaintBox works from those rectangles.
        Paginate(*Doc, 0, 5);
        TPage& page = Page(0);
        page.UpdatePixelRects(); // no window arranges the pages
        TDocPaint& paint = DocPaint(*Doc);
        paint.Direct = direct;
        // Direct painting gets no service bitmap. The output still goes to this bitmap's device
        // context, so both modes end up in the same log.
        paint.Bitmap = direct ? nullptr : &Bitmap;
        Log.Clear();
        PaintBox(page, Bitmap.DC(), 0, 0, nullptr);
        paint.Bitmap = nullptr;
        paint.Direct = false;
        TTableBox* table = nullptr;
        // Walks the tree of boxes with a stack until it meets a table. Which table comes first
        // does not matter, as each test here makes only one.
        std::vector<TBox*> stack{&page};
        while (!stack.empty() && !table) {
            TBox* b = stack.back();
            stack.pop_back();
            if (b->Kind == TBoxKind::Table)
                table = static_cast<TTableBox*>(b);
            for (TBox* child : b->Children())
                stack.push_back(child);
        }
        EXPECT_NE(table, nullptr);
        return *table;
    }

    // Returns copies of the rectangles, so they remain valid when the log is cleared for another
    // paint.
    std::vector<host::TRect> FillsOf(host::TColorRef color) const
    {
        std::vector<host::TRect> fills;
        for (const host::TDrawRecord& r : Log.Records)
            if (r.Kind == host::TDrawKind::Fill && r.Color == color)
                fills.push_back(r.Rect);
        return fills;
    }
};

TEST_F(TTableBorderTest, EqualNeighboursMakeOnePieceAndCrossingsGrowByHalfTheSmallerWidth)
{
    std::vector<TTableRow*> rows = Table(1, 2);
    // 60 twips are 4 pixels, so half of a crossing border is 2 pixels. The numbers 4 and 2 in the
    // checks below come from this.
    SetBorders(*rows[0], 60, 1, graphics::TestRed); // 4 pixels
    TTableBox& table = PaintTable(false);
    const host::TPoint origin = table.PixelPointToView({0, 0});
    const host::TPoint page = Page(0).PixelPointToView({0, 0});
    // The page is painted at (0, 0), so the table's offset from the page turns places within the
    // table into places in the log.
    const int32_t dx = origin.X - page.X, dy = origin.Y - page.Y;
    const std::vector<host::TRect> fills = FillsOf(graphics::TestRed);
    // Horizontal pieces: one along the top and one along the bottom, across both cells.
    int horizontal = 0;
    TCellBox* first = nullptr;
    TCellBox* second = nullptr;
    // The first real cell goes to first and the next to second. Children that are not real cells
    // are passed over.
    for (TBox* child : table.Children())
        if (child->Kind == TBoxKind::Cell && static_cast<TCellBox*>(child)->IsRealCell())
            (first ? second : first) = static_cast<TCellBox*>(child);
    ASSERT_TRUE(first && second);
    const int32_t tw = table.PixelBounds.Right - table.PixelBounds.Left;
    for (const host::TRect& r : fills) {
        // A horizontal piece is exactly as high as the border and longer than it. This leaves out
        // the vertical pieces and any square at a crossing.
        if (r.Height() != 4 || r.Width() <= 4)
            continue;
        ++horizontal;
        // From half the crossing border left of the first cell to half right of the second.
        EXPECT_EQ(r.Left, dx + std::max(0, first->PixelBounds.Left - 2));
        // The piece reaches half a border width, 2 pixels, past the cell but no further than the
        // table's own edge.
        EXPECT_EQ(r.Right, dx + std::min(tw, second->PixelBounds.Right + 2));
    }
    EXPECT_EQ(horizontal, 2);
    // Three vertical pieces: left, the shared middle edge drawn once, right.
    int vertical = 0;
    for (const host::TRect& r : fills)
        if (r.Width() == 4 && r.Height() > 4) {
            ++vertical;
            // Vertical pieces grow upwards by the same 2 pixels, limited by the top of the table.
            EXPECT_EQ(r.Top, dy + std::max(0, first->PixelBounds.Top - 2));
        }
    EXPECT_EQ(vertical, 3);
}

TEST_F(TTableBorderTest, AnUnsetBorderStyleDrawsNothingEvenWhenPaintedDirectly)
{
    std::vector<TTableRow*> rows = Table(1, 2);
    // The width and the colour are valid, so only the unset style can keep the border from being
    // drawn.
    SetBorders(*rows[0], 60, Unset, graphics::TestRed);
    for (bool direct : {false, true}) {
        PaintTable(direct);
        EXPECT_TRUE(FillsOf(graphics::TestRed).empty()) << direct;
        // Also rules out thin light lines: one pixel thick, red equal to green, at least 228 but
        // not white.
        for (const host::TDrawRecord& r : Log.Records)
            EXPECT_FALSE(r.Kind == host::TDrawKind::Fill && host::RedOf(r.Color) >= 228 &&
                         host::RedOf(r.Color) == host::GreenOf(r.Color) && r.Color != 0xFFFFFF &&
                         (r.Rect.Height() == 1 || r.Rect.Width() == 1))
                << "no grey ladder of the dialogs' previews";
    }
}

TEST_F(TTableBorderTest, GridlinesShowOnlyWhenAskedFor)
{
    std::vector<TTableRow*> rows = Table(1, 2);
    // Width 0 with style 255 leaves the cells without visible borders, so the gridlines have no
    // border to give way to.
    SetBorders(*rows[0], 0, 255, graphics::TestRed);
    PaintTable(false);
    const host::TColorRef grid = ColorManager().AdaptToPageColor(0x808080);
    int lines = 0;
    for (const host::TDrawRecord& r : Log.Records)
        lines += r.Kind == host::TDrawKind::Line && r.Color == grid;
    EXPECT_EQ(lines, 0);
    PaintSettings().ShowGridlines = true;
    PaintTable(false);
    for (const host::TDrawRecord& r : Log.Records)
        lines += r.Kind == host::TDrawKind::Line && r.Color == grid;
    // A table of one row and two cells has five edges, two across and three down. The test asks
    // for at least that many, because an edge may be drawn in several lines. The count is still 0
    // from the first paint.
    EXPECT_GE(lines, 5);
}

} // namespace

namespace {

// Adds nothing to the table fixture; it only gives the header tests a suite name of their own.
struct THeaderLabelTest : TTableBorderTest {};

TEST_F(THeaderLabelTest, LabelsOfAnEditedHeaderAreEightPointsAboveHalfZoomAndSevenAtHalf)
{
    UseWindow();
    Bitmap.DC().SetDrawLog(&Log);
    Lines(1);
    TField* header = Doc->Fields().NewField();
    header->Kind = ObjectKind::Container;
    TPar& par = Lines(1, TStory::HeadersFooters);
    // The header field spans its whole paragraph, from 0 to the length of the text, in the story
    // kept for headers and footers. Hanging it into the section's slot is what gives the page a
    // header box.
    MakePosition(par.GetIndex(), 0, header->Start);
    MakePosition(par.GetIndex(), par.Length(), header->End);
    Doc->Sections().At(0)->HeadersFooters[HeaderFooterSlot::RightHeader] = header;
    struct TCase {
        int32_t Zoom, Em;
    };
    // Above half zoom the label has 8 points, which is 10.67 and so 11 pixels. At 50 per cent, 85
    // per cent of 8 is 6.8, rounded to 7 points, which is 9.33 and so 9 pixels. The label does not
    // shrink with the zoom in any other way.
    for (const TCase& c :
         {TCase{51, host::MulDiv(8, 96, 72)}, TCase{50, host::MulDiv(host::MulDiv(8, 85, 100), 96, 72)}}) {
        Doc->View().SetZoom(c.Zoom);
        // Makes sure the view took the zoom as given, since 51 and 50 lie on either side of the
        // limit under test.
        ASSERT_EQ(Doc->View().Zoom(), c.Zoom);
        Paginate(*Doc, 0, 5);
        TPage& page = Page(0);
        ASSERT_NE(page.HeaderBox, nullptr);
        page.UpdatePixelRects();
        TDocPaint& paint = DocPaint(*Doc);
        paint.Bitmap = &Bitmap;
        paint.Direct = false;
        // The label belongs to the page whose header is being edited, here page 0. The value -1
        // set after painting means that none is.
        paint.EditedHeaderFooterPage = 0;
        PaintSettings().ShowMarginLimits = false;
        Log.Clear();
        PaintBox(page, Bitmap.DC(), 0, 0, nullptr);
        paint.EditedHeaderFooterPage = -1;
        paint.Bitmap = nullptr;
        const host::TDrawRecord* label = nullptr;
        for (const host::TDrawRecord* r : Log.GlyphRuns())
            if (r->Text == u"En-tête")
                label = r;
        ASSERT_NE(label, nullptr) << c.Zoom;
        EXPECT_EQ(label->PixelSize, c.Em) << c.Zoom;
    }
}

} // namespace

namespace {

TEST_F(TPaintingTest, AListNumberEndsWhereTheTextBegins)
{
    Begin().Text(u"abc def").End();
    TPar& par = Last();
    // The label is a paragraph of its own outside the document's list, so it needs its own font
    // and size.
    std::unique_ptr<TPar> label = Doc->CreateParagraph();
    TParBuilder(*label).Attr(CharAttr::Font, Font).Attr(CharAttr::Size, 30).Text(u"12.").End();
    label->SetFlag(ParFlag::ListLabel);
    // The plain pointer is kept because ownership moves to the paragraph in SetListLabel, and the
    // label's lines are still needed below.
    TPar* labelPar = label.get();
    par.SetListLabel(std::move(label));
    par.Format().LeftIndent = 1440;
    Paginate(*Doc, 0, 10);
    // Breaks the label into lines here if pagination has not done so, since its zoomed positions
    // can only be read from a line.
    if (labelPar->GetLineCount() == 0)
        BreakParagraphIntoLines(*labelPar, 0, 100000, nullptr);
    ASSERT_GT(labelPar->GetLineCount(), 0);
    ASSERT_TRUE(par.GetLine(0)->ShowsListNumber());
    TLine& line = PaintFirstLine(par);
    const auto runs = Log.GlyphRuns();
    // Painting the paragraph's first line paints the label too, and before the text, so run 0 is
    // the number.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->Text, u"12.");
    EXPECT_EQ(runs[1]->Text, u"abc def");
    std::vector<int32_t> labelXs, xs;
    LineZoomedXs(*labelPar->GetLine(0), labelXs);
    LineZoomedXs(line, xs);
    const double labelEnd = runs[0]->X[0] + (labelXs.back() - labelXs.front()); // its mark included
    EXPECT_EQ(labelEnd, runs[1]->X[0]) << "the label ends where the text begins";
    EXPECT_EQ(runs[0]->Baseline, runs[1]->Baseline);
}

} // namespace

namespace {

TEST_F(TPaintingTest, ParagraphBordersFrameTheParagraphsAreaOutsideItsIndents)
{
    Begin().Text(u"abc def").End();
    TPar& par = Last();
    TBorderSet set;
    InitBorderSet(set);
    // Each side takes 4 pixels of width and 5 of spacing, so the frame's outer edge lies 9 pixels
    // outside the text area.
    for (TBorder* b : {&set.Left, &set.Top, &set.Right, &set.Bottom}) {
        b->Style = 1;
        b->Width = 60; // 4 pixels
        b->Color = int32_t(graphics::TestRed);
        b->Spacing = 75; // 5 pixels
    }
    // The format holds only the number of a shared border set, so the set is filled in completely
    // before it is interned.
    par.Format().BorderSet = int16_t(InternBorderSet(set));
    par.Format().LeftIndent = 300;  // 20 pixels
    par.Format().RightIndent = 150; // 10 pixels
    TLine& line = PaintFirstLine(par, PaintPass::Over);
    const TBox* box = TBox::From(line.Box);
    // The width of the box inside its padding, the space from which the paragraph's indents are
    // taken.
    const int32_t inner =
        box->PixelBounds.Right - box->PixelBounds.Left - box->PixelPadding.Left - box->PixelPadding.Right;
    // On the left 10 + 20 - 9 is 21: the origin, plus the indent, less the border's reach. On the
    // right the indent of 10 is taken off and the 9 added back.
    const int32_t left = 10 + 20 - 9, right = 10 + inner - 10 + 9;
    const int32_t bottom = 20 + line.PixelHeight();
    std::vector<host::TRect> fills;
    for (const host::TDrawRecord* r : FillsOf(graphics::TestRed))
        fills.push_back(r->Rect);
    // The order is top, bottom, left, right, and the comparison depends on it. The side pieces run
    // the full height, so they overlap the other two at the corners.
    EXPECT_EQ(fills, (std::vector<host::TRect>{{left, 20, right, 24},
                                               {left, bottom - 4, right, bottom},
                                               {left, 20, left + 4, bottom},
                                               {right - 4, 20, right, bottom}}));
}

// A shaded paragraph is shaded over the box its borders frame, not over its text alone, with its
// borders or without them.
TEST_F(TPaintingTest, ParagraphShadingFillsTheBorderedBox)
{
    constexpr host::TColorRef shade = 0x00E0C0;
    for (const bool bordered : {true, false}) {
        SCOPED_TRACE(bordered ? "bordered" : "without borders");
        Begin().Text(u"abc def").End();
        TPar& par = Last();
        TBorderSet set;
        InitBorderSet(set);
        for (TBorder* b : {&set.Left, &set.Top, &set.Right, &set.Bottom}) {
            b->Style = 1;
            b->Width = 60;   // 4 pixels
            b->Spacing = 75; // 5 pixels
        }
        // The set is filled in both rounds but assigned in only one, so the rounds differ in
        // nothing but the presence of borders.
        if (bordered)
            par.Format().BorderSet = int16_t(InternBorderSet(set));
        par.Format().Background = int32_t(shade);
        par.Format().LeftIndent = 300;  // 20 pixels
        par.Format().RightIndent = 150; // 10 pixels
        TLine& line = PaintFirstLine(par, PaintPass::Under);
        const TBox* box = TBox::From(line.Box);
        const int32_t inner =
            box->PixelBounds.Right - box->PixelBounds.Left - box->PixelPadding.Left - box->PixelPadding.Right;
        // With borders the shading reaches 4 + 5 = 9 pixels beyond the indents, up to the outer
        // edge of the frame. Without them it stops at the indents.
        const int32_t outer = bordered ? 9 : 0;
        const host::TRect area{10 + 20 - outer, 20, 10 + inner - 10 + outer, 20 + line.PixelHeight()};
        std::vector<host::TRect> fills;
        for (const host::TDrawRecord* r : FillsOf(shade))
            fills.push_back(r->Rect);
        // Exactly one rectangle is expected, so shading painted in several pieces or twice over
        // would fail too.
        EXPECT_EQ(fills, std::vector<host::TRect>{area});
    }
}

} // namespace
